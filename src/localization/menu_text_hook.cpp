/*
 * Rewrites the current text line in guest memory and only then runs the routine it stands in for,
 * so that routine meets the new wording. Registration picks the guest address by image and binds
 * that image's description to the entry function at compile time.
 */
#include "src/localization/menu_text_hook.h"

#include <cstring>

#include "runtime/vela/ppc/memory.h"
#include "src/guest_hooks.h"

namespace pugil {

namespace menu_text_hook {

template <const MenuTextImage& Image>
void Entry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  MenuTextHook(ctx, base, Image, replaced);
}

}  // namespace menu_text_hook

void MenuTextHook(vela::PPCContext& ctx, uint8_t* base, const MenuTextImage&, vela::PPCFunc* replaced) {
  const uint32_t line = ctx.r3.u32, end = ctx.r4.u32;
  if (line < end) {
    // The line up to and including its LF, within one host run of guest memory.
    uint32_t length = vela::ContiguousBytes(line, end - line);
    uint8_t* text = vela::GuestPtr(base, line);
    // The LF must be counted, because ReplaceMenuTexts only tests a segment whose terminator lies
    // inside the span: "QUICK MATCH" plus LF gives 11 + 1 = 12.
    if (const void* lf = std::memchr(text, '\n', length)) length = uint32_t(static_cast<const uint8_t*>(lf) - text) + 1;
    ReplaceReturnToArcadeTexts(text, length);
    ReplacePlayerMatchTexts(text, length);
    ReplaceMenuTexts(text, length, kQuickMatchTexts);
    ReplaceMenuTexts(text, length, kLobbyButtonTexts);
  }
  replaced(ctx, base);
}

void RegisterMenuTextHook(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    GuestHook<&menu_text_hook::Entry<TitleUpdate023MenuText>, TitleUpdate023MenuText.next_line>::Place(base);
  } else {
    GuestHook<&menu_text_hook::Entry<Base013MenuText>, Base013MenuText.next_line>::Place(base);
  }
}

}  // namespace pugil
