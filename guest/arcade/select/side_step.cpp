// One side's frame of the character select, from its arrival to a locked choice, with the code-entry watch
// and the per-side option stage of the lobby modes.
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace side_step_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

// Player fields.
constexpr uint32_t kConfirmBlocked = 0x81, kCodeState = 0xA0, kCodeWindow = 0xA2;
// SideFrame's kLocked is the same offset that Select_FinishStep reads as kFinished, so the lock
// written here is what lets the select screen end.
constexpr uint32_t kSideIndex = 0x381, kLocked = 0x383, kFighter = 0x39D, kCountdown = 0x3AC;
constexpr uint32_t kConfirmed = 0x3B5, kChoiceStagePassed = 0x3C5;
constexpr uint8_t kCodeWindowOpen = 2, kConfirmFrames = 90, kLadderFighters = 16;
// Work RAM fields.
constexpr uint32_t kDemoPlay = 0x398, kSelectCounters = 0x3D0, kSelectSetting = 0x45A;
constexpr uint32_t kMatchConfirmed = 0x492, kLadderFighter = 0x493;
constexpr uint32_t kTimeUp = 0x5C66, kJoinedSides = 0x5C67, kJoinedFighter = 0x5C6A;
constexpr uint32_t kConfirmBlockCount = 0x5C6B, kStartDelay = 0x5C6C;
// Guest globals.
constexpr uint32_t kCpuRuleByte = 0x83A2D05Au, kLastLockedSide = 0x83C133AAu, kDemoConfirm = 0x83C133CCu;
constexpr uint32_t kCodeStates = 0x83A2D3E4u, kSideStages = 0x83A2D53Cu, kCodeSessionLong = 0x83C24DB0u;
// VersusOptions_StepSide writes these same bytes under other names: kStoreResults is its
// kRowActive, kStageValue its kChoice and kStageNumber its kRow. Both sets of constants have to
// change together.
constexpr uint32_t kStageFinished = 0x83C133A4u, kStoreResults = 0x83C133A6u, kStageValue = 0x83C133BCu;
constexpr uint32_t kStageNumber = 0x83C133C0u, kStageRunning = 0x83C133D8u, kResultFirstRules = 0x83C133E0u;
constexpr uint32_t kResultStageBit = 0x83C133E4u, kResultValueZero = 0x83C133E8u, kLobbyValue = 0x83CD6288u;

// Return is given only on a frame that ran the choice stage; each other path ends in a preview
// refresh.
enum class After { Refresh, Return };

// Steps 3 to 9 of the side's frame; the caller refreshes the preview unless the choice stage ran.
After SideFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t side = arc.A(4);
  auto p8 = [&](uint32_t field) { return vela::Load8(base, side + field); };
  auto set8 = [&](uint32_t field, uint8_t v) { vela::Store8(base, side + field, v); };

  // This has to come before the locked test below, which would end the frame first and leave the
  // option stage unreached.
  if (p8(kChoiceStagePassed) != 0 && p8(kLocked) != 0 && Setting(base, setting::kLobbyFighters) != 0) {
    call(addr::Select_RunSideStage, {p8(kSideIndex)});
    return After::Refresh;
  }
  {
    const WorkRam ram(base);
    if (ram.U16(kSelectSetting) == 0x00FF && ram.U8(kDemoPlay) == 0 && p8(kChoiceStagePassed) == 0) {
      call(addr::Select_RunChoiceStage);
      return After::Return;
    }
    // Select_FinishStep counts the start delay down once a frame before the sides step, so a delay
    // of 1 is already 0 here and the side can act on that frame.
    if (ram.U8(kStartDelay) != 0 || p8(kLocked) != 0) return After::Refresh;
  }
  // A nonzero countdown means the side has confirmed but is not locked yet. Cursor and confirm are
  // skipped from here on, while the code and held-button calls still run.
  if (p8(kCountdown) != 0) {
    call(addr::Select_ExtraFighterCode);
    call(addr::Select_CheckHeldButtons);
    call(addr::Select_RunFighterRoutine);
    // Starting from 90, the 90th pass takes 1 to 0 and falls through to the lock, if nothing else
    // writes the field.
    set8(kCountdown, uint8_t(p8(kCountdown) - 1));
    if (p8(kCountdown) != 0) return After::Refresh;
    if (Setting(base, setting::kLobbyFighters) == 0) call(addr::FighterArt_PatchSelect, {p8(kSideIndex) + 4u});
    set8(kLocked, 1);
    SetGlobal8(base, kLastLockedSide, p8(kSideIndex) != 0 ? 1 : 0);
    return After::Refresh;
  }
  call(addr::Select_RunCodeEntry);
  call(addr::SelectCursor_StepPlayer);
  arc.SetDB(0, p8(kFighter));
  // Once time is up the confirm check is skipped, and whatever fighter the side holds is confirmed
  // at once.
  if (WorkRam(base).U8(kTimeUp) == 0) {
    const WorkRam ram(base);
    // Blocked is the default and demo play keeps it. Otherwise a running block count keeps the
    // block: a count of 2 blocks two checks, storing 1 and then 0. The count lies in work RAM, not
    // in the player record, so two choosing sides both use it up.
    set8(kConfirmBlocked, 1);
    if (ram.U8(kDemoPlay) == 0) {
      set8(kConfirmBlocked, 0);
      if (ram.U8(kConfirmBlockCount) != 0) {
        ram.Set8(kConfirmBlockCount, uint8_t(ram.U8(kConfirmBlockCount) - 1));
        set8(kConfirmBlocked, 1);
      }
    }
    call(addr::Select_CheckConfirm);
    // The check answers through the flag result, where zero means no confirm this frame.
    if (Arc(base).FR() == 0) return After::Refresh;
  }
  // The confirm.
  call(addr::Select_ResolveSamePalette);
  set8(kConfirmed, 1);
  call(addr::Select_PlayConfirmSound);
  {
    const WorkRam ram(base);
    arc.SetDB(0, p8(kSideIndex));
    arc.SetDB(1, ram.U8(kJoinedSides));
    // kJoinedSides is a bit mask by side: for side 1 a mask of 2 gives 2 >> 1 & 1 = 1, and the
    // fighter is recorded.
    if (arc.DB(1) != 0 && (arc.DB(1) >> (arc.DB(0) & 31) & 1) != 0) ram.Set8(kJoinedFighter, p8(kFighter));
  }
  if (p8(kCodeWindow) != kCodeWindowOpen) call(addr::FighterArt_PatchSelect, {p8(kSideIndex) + 2u});
  set8(kCountdown, kConfirmFrames);
  const WorkRam ram(base);
  if (ram.U8(kDemoPlay) != 0) {
    flow::SetGlobal16(base, kDemoConfirm, uint16_t(int16_t(int8_t(p8(kFighter)))));
  } else {
    // Counters are 16-bit words, so fighter 5 is counted at 0x3D0 + 10 = 0x3DA. This runs before
    // the clamp below and so uses the id as chosen.
    const uint32_t counter = kSelectCounters + 2u * p8(kFighter);
    ram.Set16(counter, uint16_t(ram.U16(counter) + 1));
  }
  if (ram.U8(kMatchConfirmed) == 0) {
    ram.Set8(kMatchConfirmed, 1);
    // Only the first confirm of the match gets here. An id of 16 or more is replaced by 0 in the
    // player record itself, not just in the ladder copy, and this must precede the building of the
    // opponent lists.
    if (int8_t(p8(kFighter)) >= kLadderFighters) set8(kFighter, 0);
    ram.Set8(kLadderFighter, p8(kFighter));
    call(addr::Ladder_BuildOpponentLists);
  }
  return After::Refresh;
}

}  // namespace side_step_detail

PPC_FUNC(Select_RunSideStep) {
  using namespace side_step_detail;
  Caller call(ctx, base, addr::Select_RunSideStep);
  StackFrame<0x60> frame(ctx, base);
  flow::SetPhase(base, 2);
  // Select_FinishStep sets this same byte to 1 as kSelectDone, later in the frame, once both sides
  // are finished.
  if (flow::GameMode(base) == 0 && Global8(base, flow::kRuleSet) != 0) SetGlobal8(base, kCpuRuleByte, 0);
  call(addr::LobbyScreen_UpdatePlayerGauges);
  if (SideFrame(call, base) == After::Return) return;
  call(addr::Select_RefreshPreview);
}

PPC_FUNC(Select_RunCodeEntry) {
  using namespace side_step_detail;
  Caller call(ctx, base, addr::Select_RunCodeEntry);
  StackFrame<0x60> frame(ctx, base);
  if (Setting(base, setting::kCodeEntry) != 0 || Global8(base, flow::kRuleSet) != 0) return;
  // In online mode code entry also needs a nonzero session long.
  if (flow::GameMode(base) == flow::kOnlineMode && Global32(base, kCodeSessionLong) == 0) return;
  Arc arc(base);
  // Only the low byte of D0 is loaded next, so the rest is cleared to keep old bits out of the
  // word selector.
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, arc.A(4) + kCodeState));
  arcade::DispatchAt(call, base, kCodeStates, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(Select_RunSideStage) {
  using namespace side_step_detail;
  Caller call(ctx, base, addr::Select_RunSideStage);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32 & 1;
  SetGlobal8(base, kStageRunning + side, 0);
  // The number must be a valid index of the table of 4-byte routine addresses; stage 2 reads the
  // entry at offset 8.
  const uint32_t stage = Global8(base, kStageNumber + side);
  call.At(vela::Load32(base, GA(kSideStages) + 4 * stage), {side});
}

PPC_FUNC(Select_FinishSideStage) {
  using namespace side_step_detail;
  Caller call(ctx, base, addr::Select_FinishSideStage);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32 & 1;
  // With this gate at 0 the store call only clears the side's cells and returns, so no result is
  // written for a finished side.
  SetGlobal8(base, kStoreResults, 0);
  call(addr::Select_StoreSideStageResult, {side});
  SetGlobal8(base, kResultStageBit + side, 0);
  SetGlobal8(base, kStageFinished + side, 1);
  // The latch is set by whichever side finishes second, since both marks are needed.
  if (Global8(base, kStageFinished) != 0 && Global8(base, kStageFinished + 1) != 0) call(addr::NetMatch_SetLatch);
}

PPC_FUNC(Select_StoreSideStageResult) {
  using namespace side_step_detail;
  Caller call(ctx, base, addr::Select_StoreSideStageResult);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32 & 1;
  call(addr::Select_ClearSideCells, {side});
  if (Global8(base, kStoreResults) == 0) return;
  if (Global8(base, flow::kRuleSet) == 0) SetGlobal8(base, kResultFirstRules + side, 1);
  // Only the low bit of the number is kept: stage 2 gives 0 and stage 3 gives 1.
  // VersusOptions_StepSide advances the number before calling here, so a row confirmed as 2 is
  // recorded as 3.
  SetGlobal8(base, kResultStageBit + side, Global8(base, kStageNumber + side) & 1);
  const uint8_t value = Global8(base, kStageValue + side);
  SetGlobal8(base, kResultValueZero + side, value == 0 ? 1 : 0);
  SetGlobal8(base, kLobbyValue + side, value);
}

}  // namespace guest
