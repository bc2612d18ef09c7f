// The state steps around the end of a round and of a match: the fight scene step, the time-over text, the
// round-start objects, the winner's announcement, figure and result marks, and the hand-over to the next
// stage.
#include "guest/arcade/flow/objects.h"
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace match_steps_detail {

using namespace arcade::flow;

constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
// kEffectBusy is byte 0x39E here, a different byte from the 0x667 that carries the same name in
// match_start.cpp.
constexpr uint32_t kEffectBusy = 0x39E, kEveryFrameExtraPass = 0x39F, kKeepStage = 0x3A5, kStartObjects = 0x3C4;
constexpr uint32_t kEventBlock10 = 0x393, kGameType = 0x397, kStageNumber = 0x480, kMarksDone = 0x497;
// Word 0x542 is the one match_start.cpp calls kAlwaysSpawn22, so a nonzero value here also brings
// the type 22 object into the round set-up.
constexpr uint32_t kRoundsPlayed = 0x542, kWinnerFighter = 0x544, kWinnerTookPart = 0x548, kWinnerSide = 0x54A;
constexpr uint32_t kWinnerExtra = 0x55F, kRoundResult = 0x584, kDrawResult = 0x586, kTimeOver = 0x587;
constexpr uint32_t kJudgedBySecondEnd = 0x598, kWinnerShown = 0x59C, kClockTicks = 0x5A2;
constexpr uint32_t kBackground = 0x1000;
// These three are added to a side's block, so the fighter of side 2 is at 0xB00 + 0x39D = 0xE9D.
constexpr uint32_t kWord2C = 0x2C, kPadControlled = 0x382, kFighter = 0x39D;
constexpr uint16_t kJoinMode = 12, kSpecialMove = 0x0090;
constexpr uint8_t kStartObjectsReady = 7, kExtraFighterId = 16, kNoPartFigure = 17;

constexpr uint32_t kSceneTable = 0x83A2D658u, kTable10A = 0x83A2D640u, kTable10B = 0x83A2D67Cu;
constexpr uint32_t kSelectCountdown = 0x83CA6C98u, kOptionA92 = 0x83CA0A92u, kByte9CD4 = 0x83C19CD4u;
constexpr uint32_t kByte83D0 = 0x83C983D0u, kWord83D4 = 0x83C983D4u, kSpecialWins = 0x83E09DB4u;
constexpr uint32_t kEventBlock7 = 0x83E37F56u;
constexpr uint32_t kTimeOverKey = 0x82006514u, kDrawKey = 0x82006628u, kDoubleDrawKey = 0x82006618u;
constexpr uint32_t kNameKey = 0x820064C0u;

constexpr uint8_t kType3B = 0x3B, kWinnerFigure = 0x48, kResultMark = 0x71, kMark72 = 0x72;

// The state word goes through D0.w, is turned into a table offset and selects the routine to run.
// It must name an entry of the table that is passed in.
void Dispatch(Caller& call, uint8_t* base, uint32_t word, uint32_t table) {
  Arc arc(base);
  arc.SetDW(0, WorkRam(base).U16(word));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

void ShowKey(Caller& call, uint32_t key, uint32_t flag) { call(addr::Text_ShowKey, {GA(key), flag}); }

// Both inner step words go back to 0 so the next stage begins at its first step. The two timers
// keep their values, and a step that needs one has to set it.
void NextStage(uint8_t* base) {
  const WorkRam ram(base);
  ram.Advance(state::kStage);
  ram.Set16(state::kSub, 0);
  ram.Set16(state::kSub2, 0);
  ram.Set8(kEveryFrameExtraPass, 0);
}

void SpawnStartObjects(Caller& call, uint8_t* base) {
  WorkRam(base).Advance(state::kSub);
  call(addr::SpawnObjectType21Once);
  call(addr::Arcade_NoOp);
  SetGlobal8(base, kByte9CD4, 0);
  // Round_SpawnWhen3C4Is7 waits for this byte to read 7, so clearing it keeps the same count from
  // triggering a second spawn.
  WorkRam(base).Set8(kStartObjects, 0);
  // The type 22 object is made without a condition here, while Round_SetUpClockAndObjects tests
  // for it first.
  call(addr::SpawnObjectType22Thunk);
}

// The winner's figure: fighter 16 for a winner who plays the extra fighter.
uint8_t WinnerFigure(const WorkRam& ram) {
  return ram.U8(kWinnerExtra) != 0 ? kExtraFighterId : ram.U8(kWinnerFighter);
}

}  // namespace match_steps_detail

PPC_FUNC(Fight_SceneStepA) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Fight_SceneStepA);
  StackFrame<0x60> frame(ctx, base);
  // The handler runs before the mode and kKeepStage are read, so a change it makes to either takes
  // effect in the same frame.
  Dispatch(call, base, state::kSub, kSceneTable);
  const WorkRam ram(base);
  const bool joining = ram.U16(state::kMode) == kJoinMode;
  // The stage moves on after one pass unless kKeepStage is set or the mode is 12. The object phase
  // and frame helpers below still run in the frame that advances.
  if (ram.U8(kKeepStage) == 0 && !joining) {
    ram.Advance(state::kStage);
    ram.Set16(state::kSub, 0);
  }
  // In mode 12 the pass ends after the flags are set, without the object phase or the frame
  // helpers.
  if (joining) {
    call(addr::Match_SetFlags416);
    return;
  }
  call(addr::Fight_RunObjectPhase);
  call(addr::Match_RunFrameHelpers);
}

// This routine and the next dispatch on kSub2, the step inside a kSub step, and differ only in
// their table.
PPC_FUNC(WorkRam_DispatchWord10A) {
  Caller call(ctx, base, addr::WorkRam_DispatchWord10A);
  StackFrame<0x60> frame(ctx, base);
  match_steps_detail::Dispatch(call, base, arcade::flow::state::kSub2, match_steps_detail::kTable10A);
}

PPC_FUNC(WorkRam_DispatchWord10B) {
  Caller call(ctx, base, addr::WorkRam_DispatchWord10B);
  StackFrame<0x60> frame(ctx, base);
  match_steps_detail::Dispatch(call, base, arcade::flow::state::kSub2, match_steps_detail::kTable10B);
}

PPC_FUNC(Match_ScrollPlaneStep) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_ScrollPlaneStep);
  StackFrame<0x60> frame(ctx, base);
  // When the timer runs out, the next step and its count of 130 are set, but the scroll below
  // still happens in this frame, so the movement has no gap.
  if (WorkRam(base).CountDown(state::kTimer0E)) {
    const WorkRam ram(base);
    ram.Advance(state::kSub);
    ram.Set16(state::kTimer0E, 130);
    SetGlobal16(base, kSelectCountdown, 600);
  }
  const uint32_t plane = WorkRam(base).at(kBackground);
  Arc(base).SetA(6, plane);
  vela::Store8(base, plane + 0x24, 4);
  vela::Store8(base, plane + 0x25, 8);
  // The position at +0x0C drops by 2 a frame and wraps in 16 bits: 32 becomes 30, and 0 becomes
  // 0xFFFE.
  vela::Store16(base, plane + 0x0C, uint16_t(vela::Load16(base, plane + 0x0C) - 2));
  call(addr::Fight_UpdateBackgroundPlanes);
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

PPC_FUNC(Round_AdvanceOrSkipTo6) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Round_AdvanceOrSkipTo6);
  StackFrame<0x60> frame(ctx, base);
  // The advance has to come first: done after the jump below, it would turn step 6 into 7.
  WorkRam(base).Advance(state::kSub);
  call(addr::Match_IsModeFlagA82);
  const WorkRam ram(base);
  // The jump to step 6 needs all three reasons to be absent: no mode flag, a zero round word, and
  // no option byte in mode 0. In other modes the option byte is ignored.
  if (Arc(base).DL(0) == 0 && ram.U16(kRoundsPlayed) == 0 && (GameMode(base) != 0 || Global8(base, kOptionA92) == 0))
    ram.Set16(state::kSub, 6);
}

// The step changes no state word itself, so any move onward has to come from the call.
PPC_FUNC(Match_JoinCheckStep) {
  Caller call(ctx, base, addr::Match_JoinCheckStep);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Fight_CheckSideRequest);
}

PPC_FUNC(Match_WaitEffectThenTimer60) {
  using namespace match_steps_detail;
  const WorkRam ram(base);
  // The count of 60 is set only once the busy byte is clear, so it starts after the effect and
  // does not overlap it.
  if (ram.U8(kEffectBusy) != 0) return;
  ram.Advance(state::kSub);
  ram.Set16(state::kTimer0E, 60);
}

PPC_FUNC(Round_SpawnStartObjects) {
  Caller call(ctx, base, addr::Round_SpawnStartObjects);
  StackFrame<0x60> frame(ctx, base);
  match_steps_detail::SpawnStartObjects(call, base);
}

PPC_FUNC(Round_SpawnWhen3C4Is7) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Round_SpawnWhen3C4Is7);
  StackFrame<0x60> frame(ctx, base);
  if (WorkRam(base).U8(kStartObjects) == kStartObjectsReady) call(addr::Round_SpawnStartObjects);
}

PPC_FUNC(Round_ShowTimeOver) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Round_ShowTimeOver);
  StackFrame<0x60> frame(ctx, base);
  // Only a round that ran out of time gets the text and the timer of 400. Both cases go to step 4.
  if (WorkRam(base).U8(kTimeOver) != 0) {
    WorkRam(base).Set16(state::kTimer0E, 400);
    ShowKey(call, kTimeOverKey, 1);
  }
  const WorkRam ram(base);
  ram.Set16(state::kSub, 4);
  ram.Set8(kEveryFrameExtraPass, 0);
}

PPC_FUNC(Match_CountDown0E) {
  using namespace match_steps_detail;
  if (!WorkRam(base).CountDown(state::kTimer0E)) return;
  const WorkRam ram(base);
  ram.Advance(state::kSub);
  ram.Set8(kEveryFrameExtraPass, 0);
}

PPC_FUNC(Match_Start10Chain) {
  using namespace match_steps_detail;
  const WorkRam ram(base);
  // The chain moves on through kSub2 and times itself with kTimer12, leaving kSub where it is
  // until Match_Count12ThenNext0C ends the chain.
  ram.Advance(state::kSub2);
  SetGlobal8(base, kByte83D0, 0);
  SetGlobal16(base, kWord83D4, 0);
  ram.Set16(state::kTimer12, 120);
}

PPC_FUNC(Match_SpawnObject3B) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_SpawnObject3B);
  StackFrame<0x60> frame(ctx, base);
  // The grid source is selected only when an object was free. The step and its timer go on either
  // way, so a full pool cannot hold up the chain.
  if (SpawnObject(call, base, kType3B, 2) != 0) {
    Arc(base).SetDL(0, 15);
    call(addr::Grid_SelectSource);
  }
  const WorkRam ram(base);
  ram.Advance(state::kSub2);
  ram.Set16(state::kTimer12, 50);
}

PPC_FUNC(Match_SoundIf480Is30) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_SoundIf480Is30);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  ram.Advance(state::kSub2);
  ram.Set16(state::kTimer12, 64);
  // The sound belongs to stage 30 alone, but the step and its timer of 64 apply on every stage.
  if (ram.U16(kStageNumber) == 30) RoundEndSound(call, base);
}

PPC_FUNC(Match_SpawnResultMarks) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_SpawnResultMarks);
  StackFrame<0x60> frame(ctx, base);
  if (!WorkRam(base).CountDown(state::kTimer12)) return;
  {
    const WorkRam ram(base);
    ram.Advance(state::kSub2);
    // Cleared before any mark exists, because Match_WaitResultMarks compares this byte with the
    // number of marks it expects.
    ram.Set8(kMarksDone, 0);
  }
  Arc(base).SetDW(0, 0x009D);
  call(addr::Grid_SelectSource);
  const uint8_t result = WorkRam(base).U8(kRoundResult);
  Arc(base).SetDB(0, result);
  // The result is read as a signed byte. A negative one is a draw and gives a mark to both sides,
  // the second only if the first found a free object.
  if (int8_t(result) < 0) {
    if (SpawnObject(call, base, kResultMark, 0) != 0) SpawnObject(call, base, kResultMark, 1);
    return;
  }
  // A result of 1 gives side 0 and a result of 2 gives side 1. The index serves both as the mark's
  // sub-byte and as the value in D6.
  const uint8_t side = uint8_t(result - 1) != 0 ? 1 : 0;
  Arc(base).SetDL(6, side);
  SpawnObject(call, base, kResultMark, side);
}

PPC_FUNC(Match_WaitResultMarks) {
  using namespace match_steps_detail;
  const WorkRam ram(base);
  Arc arc(base);
  // A draw has to reach 2 finished marks and any other result 1. The test is for equality, so this
  // number has to match what Match_SpawnResultMarks made.
  arc.SetDB(0, int8_t(ram.U8(kRoundResult)) < 0 ? 2 : 1);
  if (ram.U8(kMarksDone) != arc.DB(0)) return;
  ram.Advance(state::kSub2);
  ram.Set16(state::kTimer12, 60);
}

PPC_FUNC(Match_Count12ThenNext0C) {
  using namespace match_steps_detail;
  if (!WorkRam(base).CountDown(state::kTimer12)) return;
  const WorkRam ram(base);
  ram.Advance(state::kSub);
  ram.Set16(state::kSub2, 0);
}

PPC_FUNC(Match_SpawnWinnerFigure) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_SpawnWinnerFigure);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    // The figure is made only in game type 3, for a round with a winner that was not judged by the
    // second end. Anything else jumps to inner step 4.
    if (ram.U8(kGameType) != 3 || ram.U8(kJudgedBySecondEnd) != 0 || int8_t(ram.U8(kRoundResult)) < 0) {
      ram.Set16(state::kSub2, 4);
      return;
    }
  }
  const uint32_t object = SpawnObject(call, base, kWinnerFigure, kNoSubByte);
  // Without a free object the step does not advance, so the spawn is tried again on the next pass.
  // Match_AnnounceWinner goes on without the figure instead.
  if (object == 0) return;
  const WorkRam ram(base);
  // The low bit picks the side: result 1 is odd and gives side 1, result 2 is even and gives side
  // 2. Negative results have already left above.
  const uint32_t winner = ram.at((ram.U8(kRoundResult) & 1) != 0 ? kSide1 : kSide2);
  Arc(base).SetA(0, winner);
  vela::Store8(base, object + 0x21, vela::Load8(base, winner + kFighter));
  if (ram.U8(kWinnerExtra) != 0) vela::Store8(base, object + 0x21, kExtraFighterId);
  ram.Advance(state::kSub2);
  ram.Set16(state::kTimer0E, 60);
  ram.Set8(kWinnerShown, 0);
}

PPC_FUNC(Match_SpawnMark72Side0) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_SpawnMark72Side0);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_CheckAttackButtons);
  const WorkRam ram(base);
  ram.Advance(state::kSub2);
  // Clearing the byte before the spawn makes Match_SpawnMark72Side1 wait until it is set anew, so
  // the second mark follows the first.
  ram.Set8(kMarksDone, 0);
  SpawnObject(call, base, kMark72, 0);
}

PPC_FUNC(Match_SpawnMark72Side1) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_SpawnMark72Side1);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_CheckAttackButtons);
  const WorkRam ram(base);
  // The button check above runs on every waiting pass; the second mark is held back until the byte
  // is nonzero.
  if (ram.U8(kMarksDone) == 0) return;
  ram.Advance(state::kSub2);
  ram.Set8(kMarksDone, 0);
  SpawnObject(call, base, kMark72, 1);
}

PPC_FUNC(Match_Count12ThenNextStage) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_Count12ThenNextStage);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_CheckAttackButtons);
  if (WorkRam(base).CountDown(state::kTimer12)) NextStage(base);
}

PPC_FUNC(Match_Count12ThenNextStageB) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_Count12ThenNextStageB);
  StackFrame<0x60> frame(ctx, base);
  if (!WorkRam(base).CountDown(state::kTimer12)) return;
  WorkRam(base).Advance(state::kSub2);
  call(addr::Match_NextStage);
}

// This gives the helper a routine of its own, so a step can reach it by a call, as
// Match_Count12ThenNextStageB does.
PPC_FUNC(Match_NextStage) { match_steps_detail::NextStage(base); }

PPC_FUNC(Match_AnnounceWinner) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_AnnounceWinner);
  StackFrame<0x60> frame(ctx, base);
  if (int8_t(WorkRam(base).U8(kRoundResult)) < 0) {
    const WorkRam ram(base);
    ram.Advance(state::kSub);
    ram.Set16(state::kTimer0E, 120);
    ShowKey(call, kDrawKey, 1);
    // A negative kDrawResult adds a second text after the plain draw text.
    if (int8_t(WorkRam(base).U8(kDrawResult)) < 0) ShowKey(call, kDoubleDrawKey, 1);
  }
  {
    const WorkRam ram(base);
    ram.Advance(state::kSub);
    ram.Set16(state::kTimer0E, 90);
    ram.Set8(kWinnerShown, 0);
  }
  if (const uint32_t object = SpawnObject(call, base, kWinnerFigure, kNoSubByte); object != 0) {
    const WorkRam ram(base);
    uint8_t figure;
    // In mode 0 outside game type 3 the figure is 17 when kWinnerTookPart is 0 and 16 otherwise.
    // Every other case shows the winner, so fighter 5 without the extra fighter gives figure 5.
    if (GameMode(base) == 0 && ram.U8(kGameType) != 3)
      figure = ram.U8(kWinnerTookPart) == 0 ? kNoPartFigure : kExtraFighterId;
    else
      figure = WinnerFigure(ram);
    vela::Store8(base, object + 0x21, figure);
  }
  // The win text is shown even when no object was free for the figure.
  call(addr::Round_ShowWinText);
}

PPC_FUNC(Match_ShowWinnerThenContinue) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_ShowWinnerThenContinue);
  StackFrame<0x60> frame(ctx, base);
  if (!WorkRam(base).CountDown(state::kTimer0E)) return;
  // A draw has no winner to show, so the stage ends here; a decided round stays in the stage and
  // goes to step 8.
  if (int8_t(WorkRam(base).U8(kRoundResult)) < 0) {
    ShowKey(call, kNameKey, 0);
    const WorkRam ram(base);
    ram.Advance(state::kStage);
    ram.Set16(state::kSub, 0);
  } else {
    const uint8_t mode = GameMode(base);
    if (mode != 0) call(addr::Match_WinnerSoundCheck);
    if (mode == 0 || mode == kOnlineMode) {
      const WorkRam ram(base);
      const bool side2 = ram.U8(kWinnerSide) != 0;
      const uint32_t winner = side2 ? kSide2 : kSide1, loser = side2 ? kSide1 : kSide2;
      // The two counters are adjacent longs, so side 1 counts at the base and side 2 at base + 4.
      const uint32_t wins = kSpecialWins + 4 * (side2 ? 1 : 0);
      // A win counts when the winner's word at +0x2C is 0x90. In mode 0 the loser must also not be
      // pad controlled; online that condition is dropped.
      if (ram.U16(winner + kWord2C) == kSpecialMove && (mode == kOnlineMode || ram.U8(loser + kPadControlled) == 0)) {
        // Replayed frames of an online fight do not count.
        if (call(addr::NetMatch_PresentationGate) != 0) SetGlobal32(base, wins, Global32(base, wins) + 1);
      }
      if (mode == 0) {
        const WorkRam now(base);
        // The count is compared as a signed number and passes from the fifth win on. A nonzero
        // event byte stops the report, and the next check treats event 10 in the same way.
        if (int32_t(Global32(base, wins)) > 4 && Global8(base, kEventBlock7) == 0) call(addr::PlayerEvent_ReportFlaggedSide, {7});
        // The tick word is signed, so 15 passes and 16 does not, while a word with its top bit set
        // counts as negative and passes.
        if (int16_t(now.U16(kClockTicks)) < 16 && now.U8(loser + kPadControlled) == 0 && now.U8(kEventBlock10) == 0)
          call(addr::PlayerEvent_ReportFlaggedSide, {10});
      }
    }
    const WorkRam ram(base);
    ram.Set16(state::kSub, 8);
    ram.Set8(kWinnerShown, 1);
  }
  WorkRam(base).Set8(kEveryFrameExtraPass, 0);
}

PPC_FUNC(Match_RecordAndShowWinner) {
  using namespace match_steps_detail;
  Caller call(ctx, base, addr::Match_RecordAndShowWinner);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    ram.Advance(state::kSub);
    ram.Set16(state::kTimer0E, 120);
  }
  Arc(base).SetDW(0, 0x00DA);
  call(addr::SoundCmd_SendFF06);
  // The winner is stored before the result is read, so the value tested and the figure chosen
  // below come from after that call.
  call(addr::Round_StoreWinner);
  const uint8_t result = WorkRam(base).U8(kRoundResult);
  // Zero counts as no winner here along with the negative results: -1 is recorded and no figure is
  // made.
  if (int8_t(result) < 1) {
    call(addr::MatchStats_RecordResult, {uint64_t(int64_t(-1))});
    Arc(base).SetDW(0, 0x000A);
    call(addr::Grid_SelectSource);
    return;
  }
  // The recorded value is a side index, so result 1 records 0 for side 1 and result 2 records 1
  // for side 2.
  call(addr::MatchStats_RecordResult, {(result & 1) != 0 ? 0u : 1u});
  if (const uint32_t object = SpawnObject(call, base, kWinnerFigure, kNoSubByte); object != 0)
    vela::Store8(base, object + 0x21, WinnerFigure(WorkRam(base)));
}

}  // namespace guest
