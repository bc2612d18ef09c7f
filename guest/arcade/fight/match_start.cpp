// The start of a match: the versus set-up before a fight, the fight's set-up in the fight state's first
// sub-state (fighter art, presence contexts, fight defaults, stage objects, the first task), and the fight
// state with its intro and round phases.
#include "guest/arcade/core/prepare_fight.h"
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace match_start_detail {

using namespace arcade::fight;
using arcade::Size;

// The versus set-up.
inline constexpr uint32_t kSoundSettings = 0x83C2A6E4u;
inline constexpr uint32_t kResetRequest = 0x83A3876Fu, kSelectDone = 0x83A2D05Au;
inline constexpr uint32_t kFightFighters = 0x83CD628Cu, kFightOptions = 0x83CD6288u;
// Defaults for side 0 and side 1, written to two neighbouring bytes when a reset is requested.
inline constexpr uint8_t kDefaultFighters[] = {0, 4};
inline constexpr uint32_t kRememberedStage = 0x83CA290Fu;
inline constexpr uint32_t kRememberedCells[] = {0x83C133C6u, 0x83C133C5u, 0x83C133C4u, 0x83C133C9u, 0x83C133C8u};
inline constexpr uint32_t kResetTo16[] = {0x83CD5219u, 0x83CD529Cu};
inline constexpr uint8_t kReset16 = 16;

// The fight set-up.
inline constexpr uint32_t kWordCleared = 0x83BE849Cu;
// Match_ExitAfterEffect clears these same three bytes when the fight is left.
inline constexpr uint32_t kSetUpFlags[] = {0x83C1A2DFu, 0x83C1A2E1u, 0x83C1A2E0u};
inline constexpr uint32_t kGateFlag = 0x83C1A2E3u;
inline constexpr uint32_t kOwnFighterSide = 0x83C9FFE7u;
inline constexpr uint32_t kPresenceChoiceA = 0x83C24DACu, kPresenceChoiceB = 0x83C31F68u;
inline constexpr uint32_t kWordA000 = 0x83C19DE0u;
inline constexpr uint16_t kValueA000 = 0xA000;
inline constexpr uint32_t kMatchFighters[] = {0x83C133F0u, 0x83C133ECu};
inline constexpr uint64_t kPresence = 0x8001;
inline constexpr uint16_t kFightVideo4E = 0x12CF, kFightVideo54 = 0x4570, kFightDisplayFlags = 0xC000;
inline constexpr uint16_t kFightBackground = 0x11, kFightSpawnList = 0x12, kBackdropY = 0x20;
inline constexpr uint16_t kIntroFrames = 10;
inline constexpr uint16_t kOpeningVoice = 0x35;
inline constexpr uint16_t kFirstTask = 2;
inline constexpr uint8_t kExtraFighter = 16;

// The fight state.
inline constexpr arcade::StateTable kFightSubStates{0x83A2D620u, 0};
inline constexpr uint32_t kFightTextKey = 0x820064C0u;
inline constexpr uint32_t kClearedLongs[] = {0x83E09DD0u, 0x83E09DCCu};
inline constexpr uint32_t kScreenCode = 0x83A2130Cu;
inline constexpr uint32_t kFightScreen = 3;
// The timed screen in exits.cpp counts down this same word, so a value left by one screen is what
// the other finds until it is stored afresh.
inline constexpr uint32_t kIntroCountdown = 0x83CA6C98u;
inline constexpr uint32_t kReadError = 0x83E37F67u, kReadErrorSource = 0x82006504u;
inline constexpr uint64_t kReadErrorLine = 0x19A;
// While this byte is zero the intro cannot end. It is cleared on leaving, so something has to set
// it again before the next intro can finish.
inline constexpr uint32_t kIntroMayEnd = 0x83C1A290u;
inline constexpr uint16_t kFightTask = 0x0C1C;
inline constexpr uint32_t kComputerSides[] = {0x83C133ACu, 0x83C133ADu};
inline constexpr uint16_t kRoundTask = 0x2400, kPhase5Parameter = 0x008B, kPhase6Parameter = 0x808B;
// Bits of kSelectInput: 0x10 belongs to side 0 and 0x20 to side 1.
inline constexpr uint8_t kStartBits[] = {0x10, 0x20};
inline constexpr uint8_t kPhase4 = 4, kPhase5 = 5, kPhase6 = 6;
inline constexpr uint16_t kRoundOverSubState = 14;
inline constexpr uint8_t kRoundMarkerType = 0x98;
inline constexpr uint16_t kTimeOverWait = 180, kTimeOverMessage = 0x12, kNextRoundMessage = 0x92;
inline constexpr uint16_t kRoundEndCommand = 0xDA;
inline constexpr uint16_t kStage30 = 30;
inline constexpr uint16_t kSubStateBack4 = 4, kSubStateBack6 = 6;
// The intro's object.
inline constexpr uint32_t kIntroByte24 = 0x24, kIntroByte25 = 0x25, kIntroY = 0x0C;


// F(side): 16 for an extra fighter, else the fighter id sign-extended.
inline int32_t FighterValue(const Ram& ram, int side) {
  // The extra-fighter byte wins over the fighter id. Without it the id is read as signed, so 0xFF
  // becomes -1 and not 255.
  if (ram.Player8(side, player::kExtraFighter) != 0) return kExtraFighter;
  return int8_t(ram.Player8(side, player::kFighter));
}

// A word countdown as the program tests it; true when it reaches 0.
inline bool CountDown(Arc& arc, const Ram& ram, uint32_t word) {
  // True only on the step from 1 to 0. A word already at 0 wraps to 0xFFFF and returns false, so a
  // caller that stays in its state must store a new count.
  const uint16_t old = ram.U16(word), now = uint16_t(old - 1);
  ram.Set16(word, now);
  arcade::SetCounterFlags(arc, old, now, Size::Word, false);
  return now == 0;
}

// D0 receives a word and D1 a full long. The routine is passed in because some requests go to
// Task_Request and others to TaskQueue_Push.
inline void RequestTask(Caller& call, Arc& arc, uint16_t d0, uint32_t d1, uint32_t routine) {
  arc.SetDW(0, d0);
  arc.SetDL(1, d1);
  call(routine);
}

// The presence contexts of the signed-in users for the fighters they play.
void SetPresence(Caller& call, uint8_t* base, const Ram& ram) {
  // Both values are worked out before the first context call, since the two-user and online cases
  // give each user the opponent's fighter too.
  const int32_t f[2] = {FighterValue(ram, 0), FighterValue(ram, 1)};
  const auto user = [&](int side) { return vela::Load32(base, GA(kSidePorts[side])); };
  const auto signed_in = [&](uint32_t u) { return call(addr::Console_XamUserGetSigninState, {u}) != 0; };
  // The signed value is widened to 64 bits with its sign, so a fighter value of -1 is passed as
  // all ones.
  const auto context = [&](uint32_t u, uint64_t id, int64_t value) {
    call(addr::Sdk_SetUserContext, {u, id, uint64_t(value)});
  };
  switch (GameMode(base)) {
    case 0:
      for (int side : {0, 1}) {
        const uint32_t u = user(side);
        if (!signed_in(u)) continue;
        // In mode 0 a signed-in user whose side is inactive gets presence 2 and no fighter
        // context. An active one gets the fighter first and then presence 1.
        if (ram.Player8(side, player::kSideActive) == 0) {
          context(u, kPresence, 2);
        } else {
          context(u, 0, f[side]);
          context(u, kPresence, 1);
        }
      }
      break;
    case kModeOneBoth:
      for (int side : {0, 1}) {
        const uint32_t u = user(side);
        if (!signed_in(u)) continue;
        context(u, 0, f[side]);
        // The index 1 - side picks the other side's fighter: side 0 reports f[1] and side 1
        // reports f[0].
        context(u, 1, f[1 - side]);
        context(u, kPresence, 3);
      }
      break;
    case kModeOnePad:
      if (const uint32_t u = user(0); signed_in(u)) {
        context(u, 0, f[0]);
        context(u, kPresence, 13);
      }
      break;
    case kModeOnline: {
      const uint32_t u = user(0);
      if (!signed_in(u)) break;
      const int8_t own = int8_t(Byte(base, kOwnFighterSide));
      // The byte counts sides from 1. A value of 1 gives f[0] as own and f[1] as opponent, and 2
      // gives them the other way round. Other values would index outside f, so they set no
      // fighter.
      if (own == 1 || own == 2) {
        context(u, 0, f[own - 1]);
        context(u, 1, f[2 - own]);
      }
      if (own > 0) {
        // 7 stands unless a choice word overrides it. A nonzero choice A gives 12 whatever choice
        // B holds; otherwise a B of exactly 1 gives 9.
        int64_t presence = 7;
        if (vela::Load32(base, GA(kPresenceChoiceA)) != 0) {
          presence = 12;
        } else if (vela::Load32(base, GA(kPresenceChoiceB)) == 1) {
          presence = 9;
        }
        context(u, kPresence, presence);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace match_start_detail

// Drops sound banks where needed, then takes one of two paths. Online, or mode 0 with a rule set,
// clears the selection flag and leaves a pending reset request alone; other cases carry that
// request out.
void arcade::PrepareFightB(vela::PPCContext& ctx, uint8_t* base, const arcade::FightSoundDrop& sounds) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Match_PrepareFightB);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // The test mask decides whether to act, and the drop mask decides which loaded bits are passed
  // on. With loaded 0x06, test 0x02 and drop 0x04, the request gets 0x04.
  if (const uint32_t loaded = vela::Load32(base, GA(kSoundSettings)); (loaded & sounds.test) != 0) {
    call(addr::SoundBank_Request, {loaded & sounds.drop});
  }
  ram.Set8(ram::kSideRequest, 0);
  const uint8_t mode = GameMode(base);
  if (mode == kModeOnline || (mode == 0 && Byte(base, kRuleSetByte) != 0)) {
    SetByte(base, kSelectDone, 0);
    if (mode == kModeOnline) call(addr::ArcadeOnlineBridge_Update);
  } else if (Byte(base, kResetRequest) != 0) {
    SetByte(base, kFightFighters, kDefaultFighters[0]);
    SetByte(base, kFightFighters + 1, kDefaultFighters[1]);
    SetByte(base, kFightOptions + 1, 0);
    SetByte(base, kFightOptions, 0);
    SetByte(base, kRememberedStage, 0);
    // Cleared here so the defaults are applied once per request and later selections survive the
    // next preparation.
    SetByte(base, kResetRequest, 0);
    for (uint32_t cell : kRememberedCells) SetByte(base, cell, 0);
    for (uint32_t at : kResetTo16) SetByte(base, at, kReset16);
  }
  ram.Set8(ram::kRoundByte6D9, 0);
}

PPC_FUNC(Match_PrepareFightB) { arcade::PrepareFightB(ctx, base, arcade::kReleaseFightSounds); }

// While a console net session runs, only the art set-up and the latch run, and the step repeats.
PPC_FUNC(Match_SetUpFight) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Match_SetUpFight);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  vela::Store16(base, GA(kWordCleared), 0);
  call(addr::FighterArt_SetupSlots, {1});
  for (int side : {0, 1}) {
    // FighterArt_RunSetup works on the player record in A6, so the register is loaded anew for
    // each side.
    arc.SetA(6, ram.Player(side));
    call(addr::FighterArt_RunSetup);
  }
  for (uint32_t flag : kSetUpFlags) SetByte(base, flag, 1);
  // Checked before the sub-sub-state moves on, which is what makes the step repeat. The three
  // flags above are already set by then, on each repetition.
  if (call(addr::NetMatch_IsRunning) != 0) {
    call(addr::NetMatch_SetLatch);
    return;
  }
  if (Byte(base, kGateFlag) == 0) call(addr::StreamThread_StartOnce);
  SetPresence(call, base, ram);
  ram.Add16(ram::kSubSubState, 2);
  // Fight_RunIntroStep counts these 10 frames down.
  ram.Set16(ram::kCountdown0E, kIntroFrames);
  ram.Set16(ram::kVideoWord4E, kFightVideo4E);
  ram.Set16(ram::kVideoWord54, kFightVideo54);
  ram.Set16(ram::kVideoWord56, 0);
  ram.Set16(ram::kDisplayFlags, kFightDisplayFlags);
  call(addr::FighterArt_ApplyState, {1});
  vela::Store16(base, GA(kWordA000), kValueA000);
  ram.Set16(ram::kBackground, kFightBackground);
  // The reset comes before the spawn list is used; in the other order the newly spawned objects
  // would be exposed to it.
  call(addr::ObjSystem_Reset);
  ram.Set16(ram::kSpawnList, kFightSpawnList);
  call(addr::Stage_SpawnObjectsFromList);
  call(addr::Fight_ApplyGlobal49A);
  const uint32_t backdrop = ram.at() + ram::kBackdrop;
  arc.SetA(6, backdrop);
  vela::Store16(base, backdrop + 0x08, 0);
  // The intro lowers this word by 2 on each frame it stays in. If it may end on its tenth call,
  // nine steps have taken 0x20 down by 18 to 0x0E.
  vela::Store16(base, backdrop + 0x0C, kBackdropY);
  ram.Set16(ram::kDisplayWord34, 0);
  ram.Set16(ram::kDisplayWord36, 0);
  for (uint32_t step : {addr::BackgroundPlanes_Update21, addr::Match_SumWord49A, addr::VideoRam_WriteCells,
                        addr::NamePlate_DrawBothForFight}) {
    call(step);
  }
  // Stored as a sign-extended long, so an extra fighter appears as 16.
  for (int side : {0, 1}) vela::Store32(base, GA(kMatchFighters[side]), uint32_t(FighterValue(ram, side)));
  // The voice and the task request both pass their number in D0, so each is loaded just before its
  // own call.
  arc.SetDW(0, kOpeningVoice);
  call(addr::SoundCmd_PlayVoice5000);
  RequestTask(call, arc, kFirstTask, kFirstTask, addr::Task_Request);
}

// Runs the work shared by the fight's steps, then hands over to the step chosen by the
// sub-sub-state. The steps move on by adding 2 to that word or by storing a new value.
PPC_FUNC(Fight_RunState) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Fight_RunState);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::Text_ShowKey, {GA(kFightTextKey), 0});
  for (uint32_t at : kClearedLongs) vela::Store32(base, GA(at), 0);
  vela::Store32(base, GA(kScreenCode), kFightScreen);
  call(addr::Arcade_CheckAttackButtons);
  // WordSelectorOffset takes the selector from the register state, so D0 has to be loaded before
  // the dispatch. No call may come between them.
  arc.SetDW(0, ram.U16(ram::kSubSubState));
  arcade::DispatchInTable(call, base, kFightSubStates, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(Fight_RunIntroStep) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Fight_RunIntroStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  const uint16_t free_running = uint16_t(vela::Load16(base, GA(kIntroCountdown)) - 1);
  vela::Store16(base, GA(kIntroCountdown), free_running);
  if (int16_t(free_running) < 1) call(addr::DebugOutputSink);
  if (CountDown(arc, ram, ram::kCountdown0E)) {
    if (Byte(base, kReadError) != 0) call(addr::HandleDiscReadError, {GA(kReadErrorSource), kReadErrorLine});
    // Two conditions end the intro: the permission byte is set and the low byte of the storage
    // query is zero. If either fails, the intro goes on drawing.
    if (Byte(base, kIntroMayEnd) != 0 && (call(addr::OnlineMode_QueryStorage) & 0xFF) == 0) {
      if (GameMode(base) == kModeOnline && call(addr::NetMatch_PresentationGate) != 0) {
        call(addr::Lobby_SendKind3Message);
      }
      SetByte(base, kIntroMayEnd, 0);
      ram.Add16(ram::kSubSubState, 2);
      // Raised before the request so that Fight_WaitFightOver holds until the byte has gone back
      // to zero.
      ram.Set8(ram::kTaskDone, 1);
      RequestTask(call, arc, kFightTask, 2, addr::Task_Request);
      return;
    }
    // Makes the next call reach zero and test again. Left at 0, the word would wrap to 0xFFFF and
    // the next test would come 65536 calls later.
    ram.Set16(ram::kCountdown0E, 1);
  }
  const uint32_t intro = ram.at() + ram::kBackdrop;
  arc.SetA(6, intro);
  vela::Store8(base, intro + kIntroByte24, 4);
  vela::Store8(base, intro + kIntroByte25, 8);
  vela::Store16(base, intro + kIntroY, uint16_t(vela::Load16(base, intro + kIntroY) - 2));
  call(addr::Fight_UpdateBackgroundPlanes);
  call(addr::Fight_CheckSideRequest);
  // Zero means no side request was acted on, so objects and helpers run as usual. Otherwise only
  // the flag routine is called for this frame.
  if (arc.FR() == 0) {
    call(addr::ObjPool_Run);
    call(addr::Match_RunFrameHelpers);
  } else {
    call(addr::Match_SetFlags416);
  }
}

PPC_FUNC(Fight_WaitFightOver) {
  using namespace match_start_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.U8(ram::kTaskDone) != 0) return;
  ram.Add16(ram::kSubState, 2);
  // The inner step returns to 0 because the next sub-state counts its own steps from the start.
  ram.Set16(ram::kSubSubState, 0);
  ram.Set8(ram::kTurbo, 0);
  if (GameMode(base) == kModeOneBoth) {
    // Mode 1 takes each side's active flag from a stored byte once the wait is over; other modes
    // keep the flags they have.
    for (int side : {0, 1}) ram.SetPlayer8(side, player::kSideActive, Byte(base, kComputerSides[side]));
  }
}

PPC_FUNC(Round_Begin) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Round_Begin);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  ram.Add16(ram::kSubSubState, 2);
  ram.Set8(ram::kReady, 0);
  // Music is skipped only when the stage flag is zero, a round has been played and the win text
  // command is zero. With no round played it starts; with one played and the other two zero it
  // does not.
  if (!(ram.U8(ram::kStageFlag) == 0 && ram.U16(ram::kRoundsPlayed) != 0 && ram.U8(ram::kWinTextCommand) == 0)) {
    call(addr::SoundCmd_PlayStageMusic);
  }
  ram.Set8(ram::kAnimateFight, 1);
  ram.Set8(ram::kRoundStarted, 1);
  ram.Set8(ram::kRoundPhase, 1);
  // The task numbers are the same in every mode, but online play puts them in the queue instead of
  // requesting the task directly.
  RequestTask(call, arc, kFirstTask, kFirstTask,
              GameMode(base) == kModeOnline ? addr::TaskQueue_Push : addr::Task_Request);
  for (int side : {0, 1}) {
    // The start mode is common to both sides, so a nonzero value rules out both. The player byte
    // rules out its own side.
    if (ram.U16(ram::kRoundStartMode) != 0 || ram.Player8(side, player::kTakesPartInStart) == 0) continue;
    arc.SetDB(0, ram.U8(ram::kSelectInput));
    if (arc.DB(0) & kStartBits[side]) ram.SetPlayer8(side, player::kStartPressed, 1);
  }
}

PPC_FUNC(Round_WaitPhase5) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Round_WaitPhase5);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // The phase is compared through the register flags, which stay set on the early return as well.
  // This routine does not advance the phase itself; it waits for 5 to appear.
  arcade::SetCompareFlags(arc, ram.U8(ram::kRoundPhase), kPhase5, Size::Byte, false);
  if (!arcade::Equal(arc)) return;
  ram.Add16(ram::kSubSubState, 2);
  // TimedScreen_Begin does not start its counters until this byte is zero again.
  ram.Set8(ram::kPhase5Reached, 1);
  arc.SetDW(0, kRoundTask);
  arc.SetDW(1, kPhase5Parameter);
  call(addr::Task_Request);
}

PPC_FUNC(Round_CountdownPhase6) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Round_CountdownPhase6);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // The countdown must have been loaded by an earlier step. On the call that takes it to zero, the
  // task is requested with the phase 5 parameter plus its top bit, and then phase 6 is stored.
  if (!CountDown(arc, ram, ram::kCountdown0E)) return;
  ram.Add16(ram::kSubSubState, 2);
  arc.SetDW(0, kRoundTask);
  arc.SetDW(1, kPhase6Parameter);
  call(addr::Task_Request);
  ram.Set8(ram::kRoundPhase, kPhase6);
}

// With no free object the sub-state has moved on all the same, without the marker (or with the first only).
PPC_FUNC(Round_CheckPhase4) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Round_CheckPhase4);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  const uint8_t phase = ram.U8(ram::kRoundPhase);
  const auto round_over = [&] {
    // An absolute jump to 14, used for phase 0 and for phase 4 with a nonzero start mode. Other
    // phases leave the step waiting.
    ram.Set16(ram::kSubSubState, kRoundOverSubState);
    call(addr::Round_SpawnStartObjects);
  };
  if (phase == 0) return round_over();
  if (phase != kPhase4) return;
  if (ram.U16(ram::kRoundStartMode) != 0) return round_over();
  ram.Add16(ram::kSubSubState, 2);
  for (uint8_t part : {0, 1}) {
    call(addr::Obj_Alloc);
    // The allocator reports failure through the equal flag, so it must be tested before anything
    // else changes the flags. On success A4 holds the new object.
    if (arcade::Equal(arc)) return;
    const uint32_t marker = arc.A(4);
    vela::Store8(base, marker, 1);
    vela::Store8(base, marker + 0x20, kRoundMarkerType);
    vela::Store8(base, marker + 0x21, part);
  }
}

PPC_FUNC(Round_AfterEnd) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Round_AfterEnd);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  arc.SetDW(0, kRoundEndCommand);
  call(addr::SoundCmd_SendFF06);
  // Stage 30 does not take the time-over wait, even if the time ran out. It falls through to the
  // direct return to step 4 or 6.
  if (ram.U16(ram::kStage) != kStage30 && ram.U8(ram::kTimeOver) != 0) {
    ram.Add16(ram::kSubSubState, 2);
    ram.Set8(ram::kRoundEndedByTime, 1);
    ram.Set16(ram::kCountdown0E, kTimeOverWait);
    arc.SetDW(0, kTimeOverMessage);
    call(addr::Grid_SelectSource);
    return;
  }
  ram.Set16(ram::kSubSubState, kSubStateBack4);
  // A zero stage score replaces the 4 just stored with 6 and marks the round as ended by time; a
  // nonzero one keeps 4.
  if (ram.U8(ram::kStageScore) == 0) {
    ram.Set16(ram::kSubSubState, kSubStateBack6);
    ram.Set8(ram::kRoundEndedByTime, 1);
  }
}

// Finishes the 180-frame wait started by Round_AfterEnd, so the time-over path also reaches step
// 6. Its message 0x92 is the earlier 0x12 with the top bit of the byte added.
PPC_FUNC(Round_CountdownToState6) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Round_CountdownToState6);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (!CountDown(arc, ram, ram::kCountdown0E)) return;
  ram.Set16(ram::kSubSubState, kSubStateBack6);
  arc.SetDW(0, kNextRoundMessage);
  call(addr::Grid_SelectSource);
}

}  // namespace guest
