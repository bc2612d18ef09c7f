// The side panels (13 entries, a two-digit number and its label, two texts per side) that the arcade
// program's panel object drives, and the lobby overlay's group of elements and its two further pairs.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/screen_elements.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"

namespace guest {

namespace game_side_panels_detail {

constexpr uint32_t kEntries = 13, kDigits = 10;
// The addresses of one side's name tables and label names. The tables lie back to back with four
// bytes a name: for side 0, 13 entries from 0x83A37A04 end at 0x83A37A38, where ten units names
// begin, and ten tens names follow from 0x83A37A60.
struct Panel {
  uint32_t entries;  // name tables of the executable's data
  uint32_t units;
  uint32_t tens;
  uint32_t screen_name;
  uint32_t labels[2][2];  // [first flag][second flag]
};
constexpr Panel kPanels[2] = {
    {0x83A37A04u, 0x83A37A38u, 0x83A37A60u, 0x820094ACu, {{0x82008BC4u, 0x82008BB0u}, {0x82008B9Cu, 0x82008B84u}}},
    {0x83A37A88u, 0x83A37ABCu, 0x83A37AE4u, 0x820094C0u, {{0x820089ACu, 0x82008998u}, {0x82008984u, 0x8200896Cu}}},
};
// Indexed as j + 2 * side, so side 0 has names 0 and 1 and side 1 has names 2 and 3.
constexpr uint32_t kPanelTexts = 0x83A379ACu;  // two per side
constexpr uint32_t kLobbyGroup = 0x83A379D4u, kLobbyGroupSize = 12;
constexpr uint32_t kLobbyPairs[2][2] = {{0x820097E4u, 0x820097D8u}, {0x820097C4u, 0x820097B0u}};

// Only sides 0 and 1 have panels; a call for another side does nothing.
bool IsSide(uint32_t side) { return side < 2; }

// Shows one listed element and skips a name the screen lacks. The index is not checked here, so
// callers must keep it inside the table.
void ShowListed(game_natives::ScreenElements& elements, uint32_t table, uint32_t i) {
  if (const uint32_t e = elements.FindListed(table, i); e != 0) elements.ColourMarked(e, game_text::kShown);
}

}  // namespace game_side_panels_detail

// Clears one side's panel: entries and digits get the hidden colour, while the two texts are
// blanked instead. The other panel functions call it first, so whatever was shown before does not
// stay beside the new choice.
PPC_FUNC(SidePanel_HideAll) {
  namespace d = game_side_panels_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::SidePanel_HideAll);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32;
  if (!d::IsSide(side) || !t::PresentationOpen(call)) return;
  const uint32_t screen = t::CurrentScreen(call);
  if (screen == 0) return;
  game_natives::ScreenElements elements(call, base, screen);
  const d::Panel& panel = d::kPanels[side];
  // One pass serves tables of two lengths: indices 0 to 9 reach entries, units and tens, while 10
  // to 12 reach entries only.
  for (uint32_t i = 0; i < d::kEntries; ++i) {
    if (const uint32_t e = elements.FindListed(panel.entries, i); e != 0) elements.ColourMarked(e, t::kHidden);
    if (i >= d::kDigits) continue;
    if (const uint32_t e = elements.FindListed(panel.units, i); e != 0) elements.ColourMarked(e, t::kHidden);
    if (const uint32_t e = elements.FindListed(panel.tens, i); e != 0) elements.ColourMarked(e, t::kHidden);
  }
  for (uint32_t j = 0; j < 2; ++j)
    if (const uint32_t e = elements.FindListed(d::kPanelTexts, j + 2 * side); e != 0) elements.SetText(e, GA(t::kBlankText));
}

PPC_FUNC(SidePanel_HighlightEntry) {
  namespace d = game_side_panels_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::SidePanel_HighlightEntry);
  StackFrame<0x60> frame(ctx, base);
  // Arguments are copied out before the first guest call, since r3 and r4 are volatile registers
  // that a call may overwrite.
  const uint32_t side = ctx.r3.u32, entry = ctx.r4.u32;
  if (!d::IsSide(side) || !t::PresentationOpen(call)) return;
  const uint32_t screen = t::CurrentScreen(call);
  if (screen == 0) return;
  call(addr::SidePanel_HideAll, {side});
  game_natives::ScreenElements elements(call, base, screen);
  const d::Panel& panel = d::kPanels[side];
  // The panel has 13 entries; another index shows none.
  if (entry < d::kEntries) d::ShowListed(elements, panel.entries, entry);
  // Runs even when the entry was out of range, so the panel then comes up with no entry lit.
  call(addr::ScreenStack_SendToTop, {elements.Hash(GA(panel.screen_name))});
}

PPC_FUNC(SidePanel_ShowNumber) {
  namespace d = game_side_panels_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::SidePanel_ShowNumber);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32;
  const int32_t number = ctx.r4.s32;
  // Only the low byte of each flag register counts, so 0x100 reads as false.
  const bool first = (ctx.r5.u32 & 0xFF) != 0, second = (ctx.r6.u32 & 0xFF) != 0;
  if (!d::IsSide(side)) return;
  const uint32_t screen = t::CurrentScreen(call);
  if (screen == 0 || !t::PresentationOpen(call)) return;
  call(addr::SidePanel_HideAll, {side});
  game_natives::ScreenElements elements(call, base, screen);
  const d::Panel& panel = d::kPanels[side];
  // The panel shows 0..99; a digit past its ten elements (a number outside that range) is not shown.
  const int32_t tens = number / 10, units = number % 10;
  // Below ten the tens place stays hidden, without a leading zero: 7 shows only 7, while 42 gives
  // tens 4 and units 2.
  if (number > 9 && tens < int32_t(d::kDigits)) d::ShowListed(elements, panel.tens, uint32_t(tens));
  // C++ division truncates toward zero, so -5 leaves units -5, which must not index the table.
  if (units >= 0) d::ShowListed(elements, panel.units, uint32_t(units));
  if (const uint32_t e = elements.FindNamed(panel.labels[first][second]); e != 0) elements.ColourMarked(e, t::kShown);
  call(addr::ScreenStack_SendToTop, {elements.Hash(GA(panel.screen_name))});
}

// A non-zero second argument hides the group and zero shows it, the reverse of what the name
// suggests. The container is used unchecked, so the caller must pass a valid one.
PPC_FUNC(LobbyHud_SetGroupVisible) {
  namespace d = game_side_panels_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::LobbyHud_SetGroupVisible);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t container = ctx.r3.u32;
  const bool hide = (ctx.r4.u32 & 0xFF) != 0;
  game_natives::ScreenElements elements(call, base, container);
  for (uint32_t i = 0; i < d::kLobbyGroupSize; ++i)
    if (const uint32_t e = elements.FindListed(d::kLobbyGroup, i); e != 0) elements.Colour(e, hide ? t::kHidden : t::kShown);
}

PPC_FUNC(LobbyHud_Reset) {
  namespace d = game_side_panels_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::LobbyHud_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t screen = t::CurrentScreen(call);
  if (screen == 0) return;
  // Zero means shown here: the reset brings the twelve group elements back before hiding the
  // pairs.
  call(addr::LobbyHud_SetGroupVisible, {screen, 0});
  game_natives::ScreenElements elements(call, base, screen);
  for (const auto& pair : d::kLobbyPairs) {
    // Both elements are looked up before either is coloured, so a pair is never left half hidden.
    const uint32_t a = elements.FindNamed(pair[0]), b = elements.FindNamed(pair[1]);
    // Leaves the whole function: if the first pair is incomplete, the second keeps its colours
    // too.
    if (a == 0 || b == 0) return;
    elements.Colour(a, t::kHidden);
    elements.Colour(b, t::kHidden);
  }
}

}  // namespace guest
