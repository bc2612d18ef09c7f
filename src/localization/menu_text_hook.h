// The game's menu texts that speak of the console's services, rewritten in every language the game has: leaving
// quits the program, online matches are made with friends, and the lobby has no players list or gamer cards. The
// hook stands in front of the text-file loader's next-line routine and rewrites the current line in place, never
// changing its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil {

struct MenuTextReplacement {
  const char* from;
  const char* to;  // never longer than `from`, in bytes
};

struct MenuTextImage {
  const char* label;
  uint32_t next_line;  // the text-file loader's next-line routine (r3 the line, r4 the end of the buffer)
};
inline constexpr MenuTextImage Base013MenuText = {"base013", 0x82439830u};
inline constexpr MenuTextImage TitleUpdate023MenuText = {"tu023", 0x82439FA0u};

// The pass tables.
extern const MenuTextReplacement kReturnToArcadeTexts[15];
extern const MenuTextReplacement kPlayerMatchTexts[16];
extern const MenuTextReplacement kQuickMatchTexts[20];
extern const MenuTextReplacement kLobbyButtonTexts[20];

// One pass over a span of text: each segment (a run ended by a NUL or an LF) that equals a row's from text becomes
// its to text, filled up with spaces. Bytes after the span's last NUL or LF are not examined.
void ReplaceMenuTexts(uint8_t* text, size_t length, std::span<const MenuTextReplacement> table);
void ReplaceReturnToArcadeTexts(uint8_t* text, size_t length);
void ReplacePlayerMatchTexts(uint8_t* text, size_t length);

// The hook: the four passes over the current line (up to and including its LF, or up to r4), then the routine.
void MenuTextHook(vela::PPCContext& ctx, uint8_t* base, const MenuTextImage& image, vela::PPCFunc* replaced);

// Places the hook in the running image's function table.
void RegisterMenuTextHook(uint8_t* base, guest::Image image);

}  // namespace pugil
