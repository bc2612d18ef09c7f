// The three-way choice a side makes before it selects, the per-side option stage of the lobby modes and the
// two routines that move a side's stage on; the select screen's memory helpers and its two markers.
#include "guest/arcade/flow/objects.h"
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace choice_stage_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

// Player fields of the choice stage.
constexpr uint32_t kChoiceState = 0x88, kChoiceRunning = 0x89, kChoiceTimer = 0x1A, kChoiceDone = 0x3C5;
constexpr uint32_t kShownFighter = 0xA3, kShownColour = 0xA4, kSideIndex = 0x381;
constexpr uint32_t kButtons = 0x390, kButtonsPrevious = 0x392;
// The timers count calls, so an open choice runs for 600 and the hold after it for 20. The button
// mask covers bits 4 to 6 and 8 to 10.
constexpr uint16_t kChoiceFrames = 600, kHoldFrames = 20, kAttackButtons = 0x0770;
// Per-side stage state.
constexpr uint32_t kStageInput = 0x83C133B0u, kOptionTimer = 0x83C133B4u, kCountDown = 0x83C133B8u;
constexpr uint32_t kStageNumber = 0x83C133C0u, kStageRunning = 0x83C133D8u, kConfirmed = 0x83C133DCu;
constexpr uint32_t kFirstRules = 0x83C133E0u, kStageBit = 0x83C133E4u, kConfirmedSides = 0x83C133A7u;
// Side 0's option byte lies at offset 129 and side 1's at 131 + 129 = 260.
constexpr uint32_t kOptionRecords = 0x83CD5198u, kOptionRecordSize = 131, kOptionByte = 129;
constexpr uint32_t kModeTwoSide = 0x83CA294Eu, kStepUp = 0x83A2D3C4u, kStepDown = 0x83A2D3A4u;
constexpr uint32_t kStartPresses = 0x490;
constexpr uint8_t kNoOption = 16, kNoOptionStage = 7;
constexpr uint16_t kOptionFrames = 300;
// Screen memory.
constexpr uint32_t kVideoBase = 0x83E09CC4u, kHeaderCell = 16, kSideArea[2] = {0x200, 0x300}, kSideLongs = 64;
constexpr uint16_t kHeaderWords[4] = {0xE0C5, 0x6011, 0x0110, 0x070D};
constexpr uint8_t kMarkerType = 0x1E;

// The result has already been through GA, so it goes straight to vela::Load8 and Store8; the
// Global8 helpers take the plain address instead.
uint32_t OptionValue(uint32_t side) { return GA(kOptionRecords) + kOptionRecordSize * side + kOptionByte; }
void SideSound(Caller& call, uint8_t* base, uint32_t side, uint16_t sound) {
  Arc(base).SetDW(1, sound);
  call(side ? addr::SoundCmd_PlayRight : addr::SoundCmd_PlayLeft);
}
void FirstRulesMark(uint8_t* base, uint32_t side) {
  if (Global8(base, flow::kRuleSet) == 0) SetGlobal8(base, kFirstRules + side, 1);
}
uint32_t SideCellBase(const uint8_t* base, uint32_t side) {
  return Global32(base, kVideoBase) + kSideArea[side != 0 ? 1 : 0];
}

}  // namespace choice_stage_detail

// The state byte of the player in A4 drives this: 0 arms the timer and returns, 1 waits for a
// button or the time limit, and 0xFF holds the finished choice for 20 more calls before the done
// byte is set and the state returns to 0.
PPC_FUNC(Select_RunChoiceStage) {
  using namespace choice_stage_detail;
  Caller call(ctx, base, addr::Select_RunChoiceStage);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t p = Arc(base).A(4);
  auto p8 = [&](uint32_t f) { return vela::Load8(base, p + f); };
  auto set8 = [&](uint32_t f, uint8_t v) { vela::Store8(base, p + f, v); };
  // Counts one call and reports true only on the step that reaches 0, so a timer set to 20 ends on
  // the 20th call. A timer already at 0 would wrap to 0xFFFF and run on, so it must be set before
  // the state that uses it.
  auto timer_out = [&]() {
    const uint16_t left = uint16_t(vela::Load16(base, p + kChoiceTimer) - 1);
    vela::Store16(base, p + kChoiceTimer, left);
    return left == 0;
  };
  if (p8(kChoiceState) == 0) {
    set8(kChoiceState, 1);
    set8(kChoiceRunning, 1);
    vela::Store16(base, p + kChoiceTimer, kChoiceFrames);
    return;
  }
  // 0xFF reads as -1 here. The hold counts down whether or not time limits are on.
  if (int8_t(p8(kChoiceState)) < 0) {
    if (!timer_out()) return;
    set8(kChoiceState, 0);
    set8(kChoiceRunning, 0);
    set8(kChoiceDone, 1);
    // Select_RefreshPreview skips its drawing when the shown fighter and colour match the
    // player's; 0xFF in both makes them differ from ordinary values, so the name plate is drawn
    // again.
    set8(kShownFighter, 0xFF);
    set8(kShownColour, 0xFF);
    call(addr::Select_RefreshPreview);
    return;
  }
  // The order matters: with time limits off, timer_out is not called and the timer stays where it
  // is.
  const bool timed_out = Setting(base, setting::kTimeLimits) != 0 && timer_out();
  if (!timed_out) {
    // Keeps only the buttons that went down this frame: previous 0x0010 and current 0x0030 give
    // 0x0020. The attack test below reads D0.w again after the cursor step, so it sees what that
    // routine leaves there.
    Arc(base).SetDW(0, uint16_t(~vela::Load16(base, p + kButtonsPrevious) & vela::Load16(base, p + kButtons)));
    call(addr::Menu_StepThreeWayCursor);
    if ((Arc(base).DW(0) & kAttackButtons) == 0) return;
  }
  // A timeout and a button press both end here, and the one timer field is reused for the hold.
  vela::Store16(base, p + kChoiceTimer, kHoldFrames);
  set8(kChoiceState, 0xFF);
  call(addr::Select_PlayConfirmSound);
}

// Bit 0 of r3 picks the side. The stage is either skipped at once or run one step per call, and a
// side's bit in the confirmed mask is what ends it. The running and confirmed bytes are written
// anew on each call that is not skipped.
PPC_FUNC(Select_SideOptionStage) {
  using namespace choice_stage_detail;
  Caller call(ctx, base, addr::Select_SideOptionStage);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32 & 1;
  bool no_option = false;
  if (flow::GameMode(base) == 2) {
    const uint8_t chosen = Global8(base, kModeTwoSide);
    // Only the player whose side index equals the chosen side writes the start presses: 1 for side
    // 0, 2 for any other.
    if (vela::Load8(base, Arc(base).A(4) + kSideIndex) == chosen) WorkRam(base).Set8(kStartPresses, chosen == 0 ? 1 : 2);
    no_option = true;
  } else if (Setting(base, setting::kOptionStage) == 0) {
    vela::Store8(base, OptionValue(side), kNoOption);
    no_option = true;
  }
  if (no_option) {
    // A skipped side goes straight to stage 7 and counts as confirmed. In mode 2 its option byte
    // is left as it was, while the disabled setting stores 16 in it first.
    SetGlobal8(base, kStageNumber + side, kNoOptionStage);
    SetGlobal8(base, kConfirmedSides, uint8_t(Global8(base, kConfirmedSides) | (1u << side)));
    return;
  }
  const uint32_t input = GA(kStageInput) + 2 * side, timer = GA(kOptionTimer) + 2 * side;
  if (Setting(base, setting::kTimeLimits) != 0) {
    const int16_t left = int16_t(vela::Load16(base, timer) - 1);
    vela::Store16(base, timer, uint16_t(left));
    // A run-out timer sets bit 4 of the side's input, which belongs to the attack mask, so the
    // code below confirms the current option as if a button had been pressed. The signed test also
    // catches a timer that was already 0 and has gone to -1.
    if (left < 1) vela::Store16(base, input, vela::Load16(base, input) | 0x0010);
  }
  SetGlobal8(base, kStageBit + side, 0);
  SetGlobal8(base, kStageRunning + side, 1);
  SetGlobal8(base, kConfirmed + side, 0);
  // Once the side's bit is set the option can no longer change; the call only reports the confirm
  // again.
  if ((Global8(base, kConfirmedSides) >> side & 1) != 0) {
    SetGlobal8(base, kConfirmed + side, 1);
    return;
  }
  const uint16_t w = vela::Load16(base, input);
  const uint8_t v0 = vela::Load8(base, OptionValue(side));
  uint8_t v = v0;
  // The tables give the next option for the current one, so limits and wrapping lie in their data.
  // With both bits set the second lookup starts from the result of the first, and the sound plays
  // only if the final value differs.
  if (w & 2) v = vela::Load8(base, GA(kStepUp) + v);
  if (w & 1) v = vela::Load8(base, GA(kStepDown) + v);
  vela::Store8(base, OptionValue(side), v);
  if (v != v0) SideSound(call, base, side, 0x42);
  // The option is stored before this test, so a step and a confirm in the same input both count.
  if ((w & kAttackButtons) != 0) {
    SetGlobal8(base, kConfirmedSides, uint8_t(Global8(base, kConfirmedSides) | (1u << side)));
    SetGlobal8(base, kConfirmed + side, 1);
    SideSound(call, base, side, 0x43);
  }
}

PPC_FUNC(Select_SideStageAdvance) {
  using namespace choice_stage_detail;
  const uint32_t side = ctx.r3.u32 & 1;
  SetGlobal8(base, kStageNumber + side, uint8_t(Global8(base, kStageNumber + side) + 1));
  FirstRulesMark(base, side);
}

// The count is signed and ends below 1: a count of 2 goes to 1 and stays, then to 0 and moves the
// stage on. It is left at 0, so another call without a new count moves the stage again.
PPC_FUNC(Select_SideStageCountDown) {
  using namespace choice_stage_detail;
  const uint32_t side = ctx.r3.u32 & 1;
  const int8_t count = int8_t(Global8(base, kCountDown + side) - 1);
  SetGlobal8(base, kCountDown + side, uint8_t(count));
  if (count < 1) {
    SetGlobal8(base, kStageNumber + side, uint8_t(Global8(base, kStageNumber + side) + 1));
    SetGlobal8(base, kCountDown + side, 0);
    // Gives the option stage its full 300 counts at the moment the stage number moves on.
    flow::SetGlobal16(base, kOptionTimer + 2 * side, kOptionFrames);
  }
  FirstRulesMark(base, side);
}

PPC_FUNC(Select_WriteHeaderWords) {
  using namespace choice_stage_detail;
  Caller call(ctx, base, addr::Select_WriteHeaderWords);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cell = Global32(base, kVideoBase) + kHeaderCell;
  call(addr::ArcadePosToCell, {cell, 1});
  for (uint32_t i = 0; i < 4; ++i) vela::Store16(base, cell + 2 * i, kHeaderWords[i]);
}

PPC_FUNC(Select_SideCellBase) { ctx.r3.u64 = choice_stage_detail::SideCellBase(base, ctx.r3.u32); }

// 64 longs are 0x100 bytes, exactly the distance between the two side areas, so clearing side 0
// stops where side 1 begins.
PPC_FUNC(Select_ClearSideCells) {
  using namespace choice_stage_detail;
  Caller call(ctx, base, addr::Select_ClearSideCells);
  StackFrame<0x60> frame(ctx, base);
  uint32_t at = call(addr::Select_SideCellBase, {ctx.r3.u32});
  for (uint32_t i = 0; i < kSideLongs; ++i) {
    vela::Store32(base, at, 0);
    at += 4;
    // The address is stepped before this call, so the routine gets the next long's address, and
    // after the last store the one just past the area.
    call(addr::ArcadePosToCell, {at, 0});
  }
}

PPC_FUNC(Select_SpawnMarkers) {
  using namespace choice_stage_detail;
  Caller call(ctx, base, addr::Select_SpawnMarkers);
  StackFrame<0x60> frame(ctx, base);
  for (const auto& [sub, y] : {std::pair<uint8_t, uint16_t>{16, 208}, std::pair<uint8_t, uint16_t>{18, 192}}) {
    const uint32_t marker = flow::SpawnObject(call, base, kMarkerType, sub);
    // With no object there is no address to write to, and if the first marker fails the second is
    // not tried.
    if (marker == 0) return;
    vela::Store16(base, marker + 0x08, 192);
    vela::Store16(base, marker + 0x0C, y);
  }
}

}  // namespace guest
