/*
 * Wraps the game's whole-file reader and exchanges the text it returns for a rewritten copy in
 * guest memory. Each table entry binds one image's record to ReadTextTableFor, which notes the
 * call's registers, runs the reader, edits a host copy of the text and then hands back the new
 * address and size together. Calls from elsewhere keep the reader's result, as does a text with
 * translation off and no line patched.
 */
#include "src/localization/game_text_hook.h"

#include <cstring>
#include <string>

#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/character_moves_text.h"
#include "src/localization/game_text_table.h"
#include "src/localization/lobby_help_lines.h"
#include "src/port_flags.h"
#include "src/settings.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/localization/game_text_hook";

void LogLine(spdlog::level::level_enum level, int line, const std::string& text) {
  spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
  if (core && core->should_log(level)) {
    core->log(spdlog::source_loc{kSource, line, "(anonymous namespace)::ReadTextTable"}, level, "{}", text);
  }
}

// A function table entry takes only the context and the base, so the image record comes in as a
// template argument.
template <const GameTextHookImage& Image>
void ReadTextTable(vela::PPCContext& ctx, uint8_t* base) {
  ReadTextTableFor(ctx, base, Image, &guest::File_LoadText);
}

}  // namespace

void ReadTextTableFor(vela::PPCContext& ctx, uint8_t* base, const GameTextHookImage& image, vela::PPCFunc* replaced) {
  // r4 is the guest address of the word that receives the size. It is read before the call, like
  // lr and r28, because the reader may overwrite registers.
  const uint32_t sizeWord = ctx.r4.u32;
  const bool fromLoader = uint32_t(ctx.lr) == image.loader_return;
  // r28 holds the slot number only inside the loader, so it counts only once the return address
  // has matched.
  const bool translate = fromLoader && ctx.r28.u32 == 0 && PtBrTextActive.load();
  const bool vezov_lines = fromLoader && ctx.r28.u32 == 0 && cvars::pugil_enable_vezov_fighters;
  replaced(ctx, base);
  const uint32_t buffer = ctx.r3.u32;
  if (!fromLoader || buffer == 0) return;
  const uint32_t size = vela::Load32(base, sizeWord);
  std::string text(reinterpret_cast<const char*>(vela::GuestPtr(base, buffer)), size);
  TranslatedText translated;
  if (translate) {
    // Translation comes before the line patches because its rows are matched by the CRC of the
    // English line; a line patched first would no longer match.
    translated = ApplyGameTextTable(text, PtBrGameTextTable());
    text = std::move(translated.text);
  }
  const uint32_t helpLines = PatchLobbyHelpLines(text);
  const uint32_t movesLines = vezov_lines ? character::PatchCharacterMovesText(text) : 0;
  if (!translate && helpLines == 0 && movesLines == 0) return;
  vela::system::KernelState* kernel = vela::system::kernel_state();
  // One byte is added for the terminator. A size of 0xFFFFFFFF would wrap to 0 there, so it is
  // refused.
  const uint32_t copy = text.size() < 0xFFFFFFFFu && kernel && kernel->memory()
                            ? kernel->memory()->SystemHeapAlloc(uint32_t(text.size()) + 1, 32, 1)
                            : 0;
  // Neither r3 nor the size word has been changed yet, so the game goes on with its own text.
  if (copy == 0) {
    LogLine(spdlog::level::warn, __LINE__,
            fmt::format("Language: game text not applied, out of guest memory guest={}", image.label));
    return;
  }
  std::memcpy(vela::GuestPtr(base, copy), text.c_str(), text.size() + 1);
  // The size leaves out the terminator. It must change along with r3, or the loader would cut the
  // new text at the old length.
  vela::Store32(base, sizeWord, uint32_t(text.size()));
  ctx.r3.u64 = copy;
  if (movesLines != 0) {
    LogLine(spdlog::level::info, __LINE__,
            fmt::format("character moves text lines={} guest={}", movesLines, image.label));
  }
  if (translate) {
    LogLine(spdlog::level::info, __LINE__,
            fmt::format("Language: pt-BR game text replaced={} kept={} stale={} guest={}", translated.replaced,
                        translated.kept, translated.stale, image.label));
  }
}

PPC_FUNC(ReadTextTable_base013) { ReadTextTable<kGameTextHookBase013>(ctx, base); }
PPC_FUNC(ReadTextTable_tu023) { ReadTextTable<kGameTextHookTu023>(ctx, base); }

}  // namespace pugil
