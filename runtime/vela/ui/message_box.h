// Simple message boxes for start-up errors and notices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vela {

enum class SimpleMessageBoxType : int {
  kHelp = 0,
  kWarning = 1,
  kError = 2,
};

// Notes the box at debug level (callers log the text themselves at its own level), then hands it to the hook when
// one is set, or else shows it with SDL when a real video driver is running; it never shows (nor blocks) without a
// display or under SDL's "dummy" and "offscreen" drivers. A shown box blocks the calling thread until the user
// dismisses it.
void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text);

// The text as the box shows it: SDL's box keeps each line of its text on one line however long it is, so the text
// is broken at blanks into lines of at most `width` characters (UTF-8 characters counted once each; a word longer
// than that stays whole on its own line). A figure and the unit written after it ("28.7 kB", "40 %", "12 ms") are
// never parted. Line breaks of the text are kept.
std::string WrapMessageBoxText(std::string_view text, size_t width = 72);

// A process-wide replacement for the box (tests capture the calls with it); an empty hook restores the box.
// Returns the previous hook.
using MessageBoxHook = std::function<void(SimpleMessageBoxType type, std::string_view text)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// What draws a shown box: SDL's simple message box (flags as SDL's, no parent window), 0 when it was shown. Tests
// put their own in its place to make the desktop's order of events happen; unlike the hook, a drawer runs where
// SDL's box would, under the box's signal handling, and is used whatever video driver is up. Null puts SDL's back.
using MessageBoxDrawer = int (*)(uint32_t flags, const char* title, const char* message);
void SetMessageBoxDrawerForTesting(MessageBoxDrawer drawer);

}  // namespace vela
