// The game's HUD and screen element routines: the fight HUD's set-up and its element table, the lobby
// screen's two player panels every frame, one side's press-start message, the highlight of the screen's
// element pairs, the set-up step native and a table accessor that lives among them.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/hud_setup.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "guest/game/natives/screen_elements.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_hud_detail {

// Word 0 of this table is the screen stack and words 1 to 27 are the elements found for
// kHudElementHashes, so it spans 28 words, 112 bytes of guest memory.
constexpr uint32_t HudElementTable = 0x83C27568u;
// The position of a hash fixes its table word: index n goes to word n + 1. Inserting or reordering
// hashes moves elements to other words, and a longer list writes past the 112 bytes.
constexpr uint32_t kHudElementHashes[] = {
    0x37B529F2u, 0xD7E46F0Fu, 0x74068F03u, 0xD5B6EC08u, 0x4CBFBDB2u, 0x3BB88D24u, 0xA5DC1887u, 0x4E06090Eu, 0x4D7E2243u,
    0xAEA86EEBu, 0x37A13F51u, 0x40A60FC7u, 0xDEC29A64u, 0x9800AF13u, 0x72867271u, 0x7C4316B7u, 0x6D3E7CCEu, 0xE384CFDAu,
    0xF2F9A5A3u, 0x71273689u, 0x9A108D8Au, 0xA2852EC7u, 0xE4B1F321u, 0x3B6748C6u, 0x4B18BEEBu, 0x360C5D3Du, 0x56AECEBEu,
};
constexpr uint32_t kModeWord = 0x83A2130Cu, kModeWithoutMoveTexts = 5;
constexpr uint32_t kMoveNameKeys = 0x820064C0u;
constexpr uint32_t kAllMoveTexts = 0xFFFFFFFFu;

// The lobby panels.
constexpr uint32_t kFrames[] = {0x820097E4u, 0x820097D8u};
constexpr uint32_t kTexts[] = {0x82009800u, 0x820097F0u};
constexpr uint32_t kTextValues[] = {0x83C24DC8u, 0x83C24DC9u};  // bytes
constexpr uint32_t kBars[] = {0x820097C4u, 0x820097B0u};
// The two values are neighbouring halfwords, two bytes apart, so a 32-bit load at the first would
// take in both.
constexpr uint32_t kBarValues[] = {0x83C24DC4u, 0x83C24DC6u};  // signed 16-bit
constexpr uint32_t kBarScale = 0x82000C08u;
// The two lists lie 12 bytes apart, exactly three pointers, so a fourth pip for panel 0 would read
// the first name of panel 1.
constexpr uint32_t kPipNames[] = {0x83A379BCu, 0x83A379C8u};   // three name pointers per panel
constexpr uint32_t kPipCounts[] = {0x83C24DCCu, 0x83C24DCDu};  // bytes
constexpr uint32_t kPips = 3;

// The press-start message of side 0 and side 1.
constexpr uint32_t kPressTextNames[] = {0x82008D48u, 0x82008D28u};
constexpr uint32_t kPressSecondNames[] = {0x82008D38u, 0x82008D18u};
constexpr uint32_t kPressSecondText = 0x820BCE48u;
constexpr uint32_t kPressEvents[] = {0x820094ACu, 0x820094C0u};

// Each list has room for two names: they lie 8 bytes apart, and the word after the second list,
// 0x83A379A4, is the count of switch A in interface_natives.cpp.
constexpr uint32_t kHighlightNames[] = {0x83A37994u, 0x83A3799Cu};

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = 0;

constexpr uint32_t kTable256 = 0x83C27C40u;

// The screen-stack object: the current view of the display object.
uint32_t ScreenStack(Caller& call) { return call(addr::UIObject_GetField136, {call(addr::GetGameGlobal847FAF4C)}); }

using Elements = game_natives::ScreenElements;

}  // namespace game_hud_detail

// Sets up both sides and the move texts, then rebuilds the element table from the current screen
// stack, and runs the fight HUD update last, when the table already holds this stack's elements.
void game_natives::SetUpHud(Caller& call, uint8_t* base) {
  namespace d = game_hud_detail;
  call(addr::Hud_SetupSide, {0});
  call(addr::Hud_SetupSide, {1});
  call(addr::MoveName_SetKeys, {GA(d::kMoveNameKeys), 0});
  // In mode 5 both move text calls are skipped, but the move name keys above are set in every
  // mode.
  if (guest_values::Word(base, d::kModeWord) != d::kModeWithoutMoveTexts) {
    call(addr::MoveList_PrepareTexts);
    call(addr::MoveList_SetTexts, {d::kAllMoveTexts});
  }
  const uint32_t stack = d::ScreenStack(call);
  guest_values::SetWord(base, d::HudElementTable, stack);
  // 108 bytes of hashes give 27 rounds: n = 0 writes 0x83C2756C and n = 26 writes 0x83C275D4.
  // Whatever the lookup returns is stored, so no entry of an earlier screen stays behind.
  for (uint32_t n = 0; n < sizeof(d::kHudElementHashes) / 4; ++n)
    guest_values::SetWord(base, d::HudElementTable + 4 * (n + 1),
                          call(addr::UIObject_FindChild, {stack, d::kHudElementHashes[n]}));
  call(addr::HudNative_UpdateFightHud);
}

PPC_FUNC(HudNative_Setup) {
  Caller call(ctx, base, addr::HudNative_Setup);
  // SetUpHud opens no frame of its own, so this one must exist before it makes its guest calls.
  StackFrame<0x60> frame(ctx, base);
  game_natives::SetUpHud(call, base);
}

PPC_FUNC(LobbyHud_Update) {
  namespace d = game_hud_detail;
  Caller call(ctx, base, addr::LobbyHud_Update);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t stack = d::ScreenStack(call);
  if (stack == 0) return;
  // This runs before the frames are looked up, so it happens even on a screen where the rest of
  // the update stops.
  call(addr::LobbyHud_ColourElements, {stack, 1});
  d::Elements e(call, base, stack);
  const uint32_t frame1 = e.FindNamed(d::kFrames[0]), frame2 = e.FindNamed(d::kFrames[1]);
  // Both frames are required: with either one missing, the texts, bars and pips are left
  // untouched. The elements after this point are optional.
  if (frame1 == 0 || frame2 == 0) return;
  e.Colour(frame1, d::kWhite);
  e.Colour(frame2, d::kWhite);
  const uint32_t texts[] = {e.FindNamed(d::kTexts[0]), e.FindNamed(d::kTexts[1])};
  for (uint32_t i = 0; i < 2; ++i) {
    if (texts[i] == 0) continue;
    e.Colour(texts[i], d::kBlack);
    e.SetText(texts[i], call(addr::SessionValue_GetText, {guest_values::Byte(base, d::kTextValues[i])}));
  }
  const uint32_t bars[] = {e.FindNamed(d::kBars[0]), e.FindNamed(d::kBars[1])};
  // The colour needs both bars, while the value loop below tests each bar by itself.
  if (bars[0] != 0 && bars[1] != 0) {
    e.Colour(bars[0], d::kWhite);
    e.Colour(bars[1], d::kWhite);
  }
  const float scale = vela::LoadFloat(base, GA(d::kBarScale));
  for (uint32_t i = 0; i < 2; ++i) {
    if (bars[i] == 0) continue;
    // The load is signed, so 0xFFFF counts as -1 and not 65535. Converting to float before the
    // division keeps the fraction, and the result is widened to double for the call.
    const float value = float(vela::LoadS16(base, GA(d::kBarValues[i]))) / scale;
    call(addr::UIElement_SetClampedValue, {bars[i], 1}, {double(value)});
  }
  for (uint32_t panel = 0; panel < 2; ++panel) {
    // With a count of 2, pips 0 and 1 turn white and pip 2 is cleared. A count of 0 clears the
    // three, and a count above 3 lights the three.
    const uint32_t lit = guest_values::Byte(base, d::kPipCounts[panel]);
    for (uint32_t i = 0; i < d::kPips; ++i) {
      const uint32_t pip = e.FindListed(d::kPipNames[panel], i);
      if (pip == 0) continue;
      // Unlit pips are coloured too: the colour set in an earlier frame would otherwise remain
      // after the count drops.
      e.Colour(pip, i < lit ? d::kWhite : d::kClear);
      e.Mark(pip);
    }
  }
}

// Nothing is shown while rollback frames are re-simulated (the presentation gate answers 0).
PPC_FUNC(PressStart_SetText) {
  namespace d = game_hud_detail;
  Caller call(ctx, base, addr::PressStart_SetText);
  StackFrame<0x60> frame(ctx, base);
  // Both arguments are copied before the first guest call, because calls reuse r3 and r4.
  const uint32_t side = ctx.r3.u32, text = ctx.r4.u32;
  if (call(addr::NetMatch_PresentationGate) == 0) return;
  const uint32_t stack = d::ScreenStack(call);
  if (stack == 0) return;
  call(addr::Hud_SetupSide, {side});
  d::Elements e(call, base, stack);
  // Any side other than 1 takes the names of side 0, which keeps the index inside the two-entry
  // arrays. Hud_SetupSide above still gets the side as it was passed.
  const uint32_t s = side == 1 ? 1 : 0;
  const uint32_t message = e.FindNamed(d::kPressTextNames[s]);
  if (message != 0) e.SetText(message, text);
  const uint32_t second = e.FindNamed(d::kPressSecondNames[s]);
  if (second != 0) e.SetText(second, GA(d::kPressSecondText));
  // The event goes out even when neither text element was found.
  call(addr::ScreenStack_SendToTop, {call(addr::HashName, {GA(d::kPressEvents[s])})});
}

PPC_FUNC(ScreenNative_HighlightPairs) {
  namespace d = game_hud_detail;
  Caller call(ctx, base, addr::ScreenNative_HighlightPairs);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t stack = d::ScreenStack(call);
  if (stack == 0 || call(addr::UIObject_GetSlotValue, {stack}) == 0) return;
  d::Elements e(call, base, stack);
  for (uint32_t i = 0; i < 2; ++i) {
    // The index is the outer loop, so entry 0 of both lists comes before entry 1 of either. A
    // missing element skips just itself.
    for (uint32_t table : d::kHighlightNames) {
      const uint32_t element = e.FindListed(table, i);
      if (element == 0) continue;
      e.Colour(element, d::kWhite);
      e.Mark(element);
    }
  }
}

PPC_FUNC(Native_RunSetupStep) {
  Caller call(ctx, base, addr::Native_RunSetupStep);
  // As a tail call this hands control over for good, so the routine opens no stack frame.
  call.Tail(addr::ButtonConfig_Update);
}

// Entries are 256 bytes apart: index 3 gives 0x83C27F40. The 32-bit cast wraps the sum and leaves
// the upper half of r3 zero.
PPC_FUNC(Table256_GetEntry) { ctx.r3.u64 = uint32_t(GA(game_hud_detail::kTable256) + 256 * ctx.r3.u32); }

}  // namespace guest
