// XGetLanguage: the console's language setting, which the game turns into its own language index at start-up.
#include "runtime/console/kernel/language.h"

#include <atomic>

#include "guest/console/kernel/routines.h"

namespace guest::console {

namespace {
std::atomic<uint32_t> g_console_language{kConsoleLanguageEnglish};
}  // namespace

uint32_t ConsoleLanguage() { return g_console_language.load(); }
void SetConsoleLanguage(uint32_t language) { g_console_language.store(language); }

}  // namespace guest::console

namespace vela::imports {

// XGetLanguage: no arguments; r3 = the console's language (1 English, 2 Japanese, 3 German, 4 French,
// 5 Spanish, 6 Italian, ...).
PPC_FUNC(__imp__XGetLanguage) { ctx.r3.u64 = guest::console::ConsoleLanguage(); }

}  // namespace vela::imports
