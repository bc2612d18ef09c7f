// The fight's object pass with its player freeze and slow motion, and the states after a fight: the wait,
// the end of the results, the continue countdown, the side of the next stage scene and the sequence after
// the last stage.
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace fight_pass_detail {

using namespace arcade::flow;

// Offsets of the two player records from the start of work RAM. The player fields below are added
// to one of these, so `kExtraFighter` and the work RAM field `kDividerCount` can both be 0x3C1
// without touching the same byte.
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
// Player fields.
constexpr uint32_t kFreezeRequest = 0x1FA, kWaiting = 0x380, kSideIndex = 0x381, kFighter = 0x39D;
constexpr uint32_t kPalette = 0x3B1, kVersion = 0x3B6, kExtraFighter = 0x3C1;
// Work RAM fields.
constexpr uint32_t kFrameCounter = 0x1C, kNoStageScene = 0x38C, kEveryFrameExtraPass = 0x39F;
constexpr uint32_t kSlowMotion = 0x3A4, kClearFlag3AA = 0x3AA, kDividerCount = 0x3C1, kDivider = 0x3C2;
constexpr uint32_t kStageNumber = 0x480, kStartPresses = 0x490, kClearFlag494 = 0x494, kFreeze = 0x496;
constexpr uint32_t kPlayerFighter = 0x49C, kClearFighter = 0x49E, kSkipReportCheck = 0x4AF;
constexpr uint32_t kPlayerOnSide2 = 0x4B1, kSideSelector = 0x4B2, kClearPlayer = 0x4CC, kClearSide = 0x4CE;
constexpr uint32_t kReportAsExtra = 0x4FD, kOpponentFixedVoice = 0x4FE, kClearReport = 0x4FF;
constexpr uint32_t kAlternativeFinal = 0x501, kNextSceneSide = 0x54C, kSlowMotionEnded = 0x59D;
constexpr uint32_t kEffectBusy = 0x667;
constexpr uint16_t kStageWithFixedObjects = 12;

// Guest globals.
constexpr uint32_t kStatusSenderOn = 0x83E09DB0u;
constexpr uint32_t kUserIndex = 0x83A37C08u;  // side 1, then side 2
constexpr uint32_t kResultsObject = 0x8480BD30u;
constexpr uint32_t kResultsKey = 0x820064CCu;
constexpr uint32_t kRuleSwitches = 0x83CD518Cu, kFighterCells = 0x83CD5184u;
constexpr uint32_t kNoText = 0xFFFFFFFFu;
constexpr uint16_t kRoundTask = 0x0C1C;

uint32_t Player(const WorkRam& ram, bool side2) { return ram.at(side2 ? kSide2 : kSide1); }

// The full object phase of a pass.
void FullPass(Caller& call) {
  call(addr::Fight_RunObjectPhase);
  call(addr::Fight_RunPlayerPass);
  call(addr::Match_RunFrameHelpers);
}

// The results' user mask: bit n + 1 for each side's user index n of 0..3.
uint32_t UserMask(const uint8_t* base) {
  uint32_t mask = 0;
  for (uint32_t side = 0; side < 2; ++side) {
    // The sum is unsigned, so a stored index of 0xFFFFFFFF wraps to 0 and fails the range test,
    // just as index 4 fails it with 5.
    const uint32_t n = Global32(base, kUserIndex + 4 * side) + 1;
    // User indexes 0 and 2 give bits 1 and 3, a mask of 0x0A. Two sides with the same index set
    // one bit, and with no valid index the mask is 0.
    if (n >= 1 && n <= 4) mask |= 1u << n;
  }
  return mask;
}

void ShowNoMoveListText(Caller& call) { call(addr::MoveListText_Set, {kNoText}); }

void CallHookByKey(Caller& call) {
  const uint32_t hash = call(addr::HashName, {GA(kResultsKey)});
  call(addr::CallRegisteredHook, {hash, 0, 0});
}

}  // namespace fight_pass_detail

// Picks one of three passes: the reduced one while a player asks for a freeze, the full one when
// no slow motion is running, and otherwise a full pass only each time the divider count runs down
// to zero.
PPC_FUNC(Fight_ObjectPassWithSlowMotion) {
  using namespace fight_pass_detail;
  Caller call(ctx, base, addr::Fight_ObjectPassWithSlowMotion);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    Arc arc(base);
    // A request from either side is enough to freeze the pass for both.
    arc.SetDB(0, uint8_t(ram.U8(kSide1 + kFreezeRequest) | ram.U8(kSide2 + kFreezeRequest)));
    if (arc.DB(0) != 0) {
      // A freeze cancels slow motion instead of pausing it, so the first pass after the freeze is
      // a full one unless something starts slow motion again. The divider count is left as it was.
      ram.Set8(kSlowMotion, 0);
      ram.Set8(kSlowMotionEnded, 0);
      call(addr::Fight_UpdatePlayerInteraction);
      call(addr::SuperFlash_RunBoth);
      call(addr::Fight_RunCompanions);
      // The freeze byte is read after the three calls above, so a change made by them already
      // decides whether the pool runs in this pass.
      if (WorkRam(base).U8(kFreeze) != 0) call(addr::ObjPool_Run16At1900);
      call(addr::Grid_SetUpBase);
      return;
    }
  }
  const WorkRam ram(base);
  if (ram.U8(kSlowMotion) == 0) {
    FullPass(call);
    return;
  }
  // The length of the slow motion is counted in passes, skipped ones included. The pass that
  // brings it to 0 is still subject to the divider below.
  ram.Set8(kSlowMotion, uint8_t(ram.U8(kSlowMotion) - 1));
  if (ram.U8(kSlowMotion) == 0) ram.Set8(kSlowMotionEnded, 0);
  // With a divider of 3 the count goes 2, 1, 0: two passes are skipped and the third is full. A
  // divider of 1 skips nothing. A count of 0 wraps to 255 here and so begins a long run of skipped
  // passes.
  ram.Set8(kDividerCount, uint8_t(ram.U8(kDividerCount) - 1));
  if (ram.U8(kDividerCount) != 0) {
    // A skipped pass: the frame counter takes back its advance.
    if (ram.U16(kStageNumber) == kStageWithFixedObjects) call(addr::Fight_RunFixedObjects);
    const WorkRam after(base);
    after.Set8(kFrameCounter, uint8_t(after.U8(kFrameCounter) - 1));
    call(addr::Match_SetFlags416);
    return;
  }
  // The reload comes before the full pass, so the routines in it already see the new count.
  ram.Set8(kDividerCount, ram.U8(kDivider));
  FullPass(call);
}

PPC_FUNC(Match_CountDownToState6) {
  using namespace fight_pass_detail;
  Caller call(ctx, base, addr::Match_CountDownToState6);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  // Nothing is changed until `CountDown` reports true. The state words are then written before the
  // side request check, so whatever that call writes to them stands.
  if (!ram.CountDown(state::kTimer0E)) return;
  ram.Set16(state::kStage, 6);
  ram.Set16(state::kSub, 0);
  call(addr::Fight_CheckSideRequestWithSound);
}

PPC_FUNC(Match_ResultsTimeout) {
  using namespace fight_pass_detail;
  Caller call(ctx, base, addr::Match_ResultsTimeout);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    // While the timer runs, the side request check is the only work done. Everything after this
    // block belongs to the one pass in which the countdown ends.
    if (!ram.CountDown(state::kTimer0E)) {
      call(addr::Fight_CheckSideRequestWithSound);
      return;
    }
  }
  SetPhase(base, 10);
  SetGlobal8(base, kStatusSenderOn, 0);
  ShowNoMoveListText(call);
  const uint8_t mode = GameMode(base);
  // Online play moves the two outer state words to 2 and 14 and clears the four words below them,
  // so the new state starts from its first step.
  if (mode == kOnlineMode) {
    const WorkRam ram(base);
    ram.Set16(state::kGame, 2);
    ram.Set16(state::kMode, 14);
    for (const uint32_t word : {state::kStage, state::kSub, state::kSub2, state::kWord14}) ram.Set16(word, 0);
    call(addr::ObjSystem_Reset);
    return;
  }
  // In mode 1 no state word is written here directly. The same hook is called on both sides of the
  // update, and the user mask is built only after `Results_UpdateSelectState` has returned, from
  // the user indexes as they stand then.
  if (mode == 1) {
    CallHookByKey(call);
    call(addr::Results_UpdateSelectState);
    call(addr::UserInput_SetActiveMask, {Global32(base, kResultsObject), UserMask(base)});
    CallHookByKey(call);
    call(addr::ObjSystem_Reset);
    return;
  }
  // The remaining modes go back to the first stage and sub-state of the current mode; `kGame` and
  // `kMode` keep their values.
  WorkRam(base).Set16(state::kStage, 0);
  WorkRam(base).Set16(state::kSub, 0);
  call(addr::ObjSystem_Reset);
}

// Runs once per pass of the countdown. While time is left it looks for a start press, then for a
// side request; when the timer reaches 0 it advances the stage and pushes the round task, whose
// end `Match_PickSideAfterTask` waits for through `kEffectBusy`.
PPC_FUNC(Match_ContinueCountdown) {
  using namespace fight_pass_detail;
  Caller call(ctx, base, addr::Match_ContinueCountdown);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_CheckAttackButtons);
  {
    const WorkRam ram(base);
    // This is a plain 16-bit decrement: a timer of 1 ends in this pass, while a timer of 0 wraps
    // to 65535 and goes on counting.
    ram.Set16(state::kTimer0E, uint16_t(ram.U16(state::kTimer0E) - 1));
  }
  if (WorkRam(base).U16(state::kTimer0E) != 0) {
    const WorkRam ram(base);
    Arc arc(base);
    // A selector of 0 makes side 2 `waiting` and side 1 `other`; any other value exchanges them.
    const bool swapped = ram.U8(kSideSelector) != 0;
    const uint32_t waiting = Player(ram, !swapped);   // A1
    const uint32_t other = Player(ram, swapped);      // A2
    arc.SetA(1, waiting);
    arc.SetA(2, other);
    arc.SetDB(0, vela::Load8(base, waiting + kSideIndex));
    const uint8_t side = arc.DB(0);
    // Bit n of the start presses belongs to side index n: index 1 with presses 0x02 passes. An
    // index with bit 5 set fails at once, and the mask keeps the shift within 0..31.
    if ((side & 0x20) == 0 && (ram.U8(kStartPresses) >> (side & 31) & 1) != 0) {
      // The waiting side pressed start: it joins for the next fight.
      vela::Store8(base, other + kWaiting, 0);
      ram.Set8(kNextSceneSide, side);
      call(addr::TaskQueue_Reset);
      call(addr::Arcade_RunNativeRoutine);
      call(addr::Arcade_RunTaskUntilDone);
      const WorkRam after(base);
      // The state words are written after the queue reset and the two routine calls, so these
      // values replace anything those calls left there.
      after.Set16(state::kMode, 12);
      after.Set16(state::kStage, 4);
      Arc(base).SetDL(0, 0);
      after.Set16(state::kSub, 0);
      call(addr::Match_SetFlags416);
      return;
    }
    call(addr::Fight_CheckSideRequest);
    // The answer of the side request check arrives in FR, so no step that sets flags may be put
    // between the call and this test.
    if (Arc(base).FR() != 0) {
      call(addr::Grid_Fill200);
      call(addr::Match_SetFlags416);
    } else {
      call(addr::Backdrop_ScrollStep);
      call(addr::ObjPool_Run);
      call(addr::Match_RunFrameHelpers);
    }
    return;
  }
  {
    const WorkRam ram(base);
    // The byte is only ever set here. When the condition fails it keeps its earlier value and is
    // not cleared.
    if (ram.U8(kSkipReportCheck) == 0 && ram.U8(kReportAsExtra) != 0) ram.Set8(kAlternativeFinal, 1);
  }
  call(addr::Presentation_ResetSceneWords);
  {
    const WorkRam ram(base);
    ram.Advance(state::kStage);
    ram.Set8(kEveryFrameExtraPass, 0);
  }
  call(addr::Arcade_RunNativeRoutine);
  // `Match_PickSideAfterTask` does nothing while this byte is nonzero. It is set before the push
  // so that a later clear cannot be overwritten from here.
  WorkRam(base).Set8(kEffectBusy, 1);
  Arc arc(base);
  // `TaskQueue_Push` is called without arguments; the task number is placed in D0 and the value 2
  // in D1 beforehand.
  arc.SetDW(0, kRoundTask);
  arc.SetDL(1, 2);
  call(addr::TaskQueue_Push);
  call(addr::Match_SetFlags416);
}

PPC_FUNC(Match_PickSideAfterTask) {
  using namespace fight_pass_detail;
  Caller call(ctx, base, addr::Match_PickSideAfterTask);
  StackFrame<0x60> frame(ctx, base);
  // The stage advances only below this test, so the routine can be run on every pass and still
  // acts once, after the busy byte has been cleared.
  if (WorkRam(base).U8(kEffectBusy) != 0) return;
  WorkRam(base).Advance(state::kStage);
  call(addr::ObjSystem_Reset);
  ShowNoMoveListText(call);
  // Mode 1 picks no side: the state words are reset after the advance above, and the player's
  // waiting byte and `kNextSceneSide` stay untouched.
  if (GameMode(base) == 1) {
    call(addr::Match_ResetStateWords16);
    return;
  }
  const WorkRam ram(base);
  Arc arc(base);
  arc.SetDB(0, ram.U8(kSideSelector));
  const uint8_t side = arc.DB(0);
  // Selector 0 means side 1 here, the same player that `Match_ContinueCountdown` calls `other`.
  const uint32_t player = Player(ram, side != 0);
  arc.SetA(2, player);
  vela::Store8(base, player + kWaiting, 0);
  ram.Set8(kNextSceneSide, side);
  // The flag suppresses only the scene set-up; the side and the waiting byte have been recorded by
  // then.
  if (ram.U8(kNoStageScene) == 0) call(addr::Fight_NextStageSetUp);
}

PPC_FUNC(Match_StartClearSequence) {
  using namespace fight_pass_detail;
  Caller call(ctx, base, addr::Match_StartClearSequence);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    ram.Advance(state::kMode);
    // The fighter, report and side bytes are copied to fields of their own, and the code below
    // picks the player from the copied side, not from the original byte.
    ram.Set8(kClearFighter, ram.U8(kPlayerFighter));
    ram.Set8(kClearReport, ram.U8(kReportAsExtra));
    ram.Set8(kClearSide, ram.U8(kPlayerOnSide2));
    const uint32_t chosen = Player(ram, ram.U8(kClearSide) != 0);
    Arc(base).SetA(0, chosen);
    // Only the low 16 bits of the player's address are kept. After the screen effect call the word
    // is passed to `ram.at` as an offset to get the full address back.
    ram.Set16(kClearPlayer, uint16_t(chosen));
  }
  call(addr::Grid_Fill200);
  {
    const WorkRam ram(base);
    ram.Set8(kClearFlag494, 1);
    ram.Set8(kClearFlag3AA, 1);
    ram.Set8(kSide1 + kWaiting, 0);
    ram.Set8(kSide2 + kWaiting, 0);
    ram.Set16(state::kStage, 0);
    ram.Set16(state::kSub, 0);
  }
  call(addr::ScreenEffect_Start, {5});
  const WorkRam ram(base);
  const uint32_t player = ram.at(ram.U16(kClearPlayer));
  Arc(base).SetA(6, player);
  const bool fixed_voice = ram.U8(kOpponentFixedVoice) != 0;
  // Exactly one of the two bits is added, and the other is not cleared if it was already set.
  SetGlobal32(base, kRuleSwitches, Global32(base, kRuleSwitches) | (fixed_voice ? 0x40u : 0x80u));
  if (vela::Load8(base, player + kExtraFighter) == 0 && fixed_voice) {
    // A nonzero version moves the fighter up by 16: fighter 3 gives bit 3 without it and bit 19
    // with it.
    const uint32_t b = vela::Load8(base, player + kFighter) + (vela::Load8(base, player + kVersion) != 0 ? 16u : 0u);
    // A number with bit 5 set marks no cell: fighter 20 with a version gives 36, and 36 & 32 is
    // nonzero. Without this test the mask would turn it into bit 4, another fighter's cell.
    if ((b & 32) == 0) SetGlobal32(base, kFighterCells, Global32(base, kFighterCells) | (1u << (b & 31)));
  }
  call(addr::FighterArt_RunSetup);
  // The player is taken from A6 again, not from `player`, so a change of A6 by the art set-up is
  // followed. The palette byte is passed sign-extended: 0xFF arrives as -1.
  const uint8_t palette = vela::Load8(base, Arc(base).A(6) + kPalette);
  call(addr::Select_StoreByte3328, {uint64_t(int64_t(int8_t(palette)))});
}

}  // namespace guest
