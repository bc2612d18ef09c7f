// The states between the character select and the first round: the versus screen with its portraits and
// name plates, the task requests the versus and round presentations wait for, and the round set-up.
#include "guest/arcade/flow/objects.h"
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/logging.h"

namespace guest {

namespace flow_match_start_detail {

using namespace arcade::flow;

// Work RAM fields.
constexpr uint32_t kPlaneWords[] = {0x34, 0x36, 0x30, 0x32};
constexpr uint32_t kBackgroundA = 0x4E, kBackgroundB = 0x54, kBackgroundC = 0x56, kDisplayFlags = 0x318;
constexpr uint32_t kEveryFrameExtraPass = 0x39F, kByte3A3 = 0x3A3;
constexpr uint32_t kStageNumber = 0x480, kCpuSetupDone = 0x491, kFreeze = 0x496, kGlobal49A = 0x49A;
constexpr uint32_t kPlayerFighter = 0x49C, kOpponentFighter = 0x49D, kPlayerOnSide2 = 0x4B1;
constexpr uint32_t kSkipVersus = 0x4B7, kOpponentPalette = 0x4DA, kReportAsExtra = 0x4FD;
constexpr uint32_t kRoundObjectsReady = 0x541, kAlwaysSpawn22 = 0x542, kRoundClock = 0x580;
constexpr uint32_t kEffectBusy = 0x667, kTask36Done = 0x680;
constexpr uint32_t kBackgroundObject = 0x1000;
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
// These offsets are relative to a side's block, not to work RAM as a whole: kSide1 + kPalette is
// 0x700 + 0x3B1 = 0xAB1, and the same field of side 2 is at 0xEB1.
constexpr uint32_t kPadControlled = 0x382, kPalette = 0x3B1, kExtraFighter = 0x3C1;

// Guest globals.
constexpr uint32_t kCpuRuleByte = 0x83A2D05Au;
constexpr uint32_t kFrozenStageClocks = 0x83A2CF18u;  // words for the stage numbers 29 to 32
// A stage number becomes a table index by subtracting 29, so stage 29 reads entry 0 and stage 32
// reads entry 3, the last one.
constexpr uint16_t kFirstFrozenStage = 29, kFrozenStages = 4;
constexpr uint16_t kRoundStartClock = 0x9928;
constexpr uint32_t kSpawn22Byte = 0x83CA0A92u;
constexpr uint32_t kFighterNameKey = 0x820064C0u;  // a text key of the game's data
constexpr uint32_t kEffectScene = 0x847FAFB8u;
constexpr uint32_t kStatusSenderOn = 0x83E09DB0u;
constexpr uint32_t kSelectBytes[] = {0x83C1A2DFu, 0x83C1A2E1u, 0x83C1A2E0u, 0x83C1A2E2u, 0x83C1A2E5u, 0x83C1A2E4u};
constexpr uint32_t kLong849C = 0x83BE849Cu, kVersusWord = 0x83C19DE0u;
constexpr uint32_t kReportedFighter = 0x83BE5904u, kSecondReport = 0x83C13326u;
// Indexed by side, 0 for side 1 and 1 for side 2. The marker and user index arrays below use the
// same order.
constexpr uint32_t kShownFighter[2] = {0x83A21374u, 0x83A21378u};
constexpr uint32_t kShownMarker[2] = {0x83C1338Eu, 0x83C1338Fu};
constexpr uint32_t kUserIndex[2] = {0x83A37C08u, 0x83A37C0Cu};
constexpr uint32_t kKeepUsers = 0x83C19C29u, kPaletteSide = 0x83BE5BD4u;
constexpr uint32_t kPresenceContext = 0x8001, kUsers = 4;
constexpr uint32_t kNoUser = 0xFFFFFFFFu, kExtraFighterId = 16;
constexpr uint8_t kPortraitFighter = 8, kPortraitType = 0x6B;

// Task requests.
constexpr uint16_t kRoundTask = 0x0C1C, kVersusTask = 0x0036, kVersusScreenTask = 2;

// The request takes its arguments from the arcade registers, the task number in D0.w and 2 in D1.
// The flag chooses whether all of D1 is written or its low word alone, so keep each caller's
// choice as it is.
void Task(Caller& call, uint8_t* base, uint16_t number, bool whole_d1) {
  Arc arc(base);
  arc.SetDW(0, number);
  if (whole_d1) arc.SetDL(1, 2); else arc.SetDW(1, 2);
  call(addr::Task_Request);
}

// The shown fighter of a side that plays the extra fighter becomes 16, its marker byte set when it changed.
void MarkExtraFighters(uint8_t* base) {
  const WorkRam ram(base);
  for (int side = 0; side < 2; ++side) {
    if (ram.U8((side ? kSide2 : kSide1) + kExtraFighter) == 0) continue;
    // A side already at 16 is left alone, so the second plate of a screen does not raise the
    // marker again for a side the first plate has handled.
    if (Global32(base, kShownFighter[side]) == kExtraFighterId) continue;
    SetGlobal32(base, kShownFighter[side], kExtraFighterId);
    SetGlobal8(base, kShownMarker[side], 1);
  }
}

// The opponent's portrait object, when the opponent plays fighter 8.
void SpawnPortrait(Caller& call, uint8_t* base, uint16_t x, uint16_t y) {
  if (WorkRam(base).U8(kOpponentFighter) != kPortraitFighter) return;
  const uint32_t object = SpawnObject(call, base, kPortraitType, kNoSubByte);
  // With no free object the portrait is simply left out; the caller is not told and carries on
  // with the plates.
  if (object == 0) return;
  vela::Store16(base, object + 0x08, x);
  vela::Store16(base, object + 0x0C, y);
}

// A plate takes three steps in order: this cell address, the registers from PlayerPlate or
// OpponentPlate, then a palette call. Both plates sit at y 192 and differ in x only.
void PlateAt(Caller& call, uint8_t* base, uint16_t x) {
  Arc arc(base);
  arc.SetDW(0, x);
  arc.SetDW(1, 192);
  call(addr::VideoRam_CellAddress);
}

// The player's plate: D3.b = the fighter, D2.b = the side's colour, D1 = the plate's side.
void PlayerPlate(uint8_t* base, uint32_t side, uint32_t plate_side) {
  const WorkRam ram(base);
  Arc arc(base);
  arc.SetDL(1, plate_side);
  arc.SetDB(3, ram.U8(kPlayerFighter));
  arc.SetDB(2, ram.U8(side + kPalette));
  // This must run before ShowText, which reads the shown fighter that may just have become 16.
  MarkExtraFighters(base);
}

// The opponent's plate: D3.b = the opponent's fighter, D1.b = its palette, D2 = the plate's side.
void OpponentPlate(uint8_t* base, uint32_t plate_side) {
  const WorkRam ram(base);
  Arc arc(base);
  arc.SetDL(2, plate_side);
  arc.SetDB(3, ram.U8(kOpponentFighter));
  // The opponent's palette comes from one shared byte, while PlayerPlate reads the palette from
  // the side's own block. The registers differ too: here the plate side goes in D2 and the palette
  // in D1.b.
  arc.SetDB(1, ram.U8(kOpponentPalette));
  MarkExtraFighters(base);
}

// The argument is the address of a guest long, and its content is read at the time of the call, so
// the shown fighter has to be settled by then.
void ShowText(Caller& call, uint8_t* base, uint32_t shown_fighter_long) {
  call(addr::MoveListText_Set, {Global32(base, shown_fighter_long)});
}

}  // namespace flow_match_start_detail

// This step repeats the select frame until kCpuSetupDone is set. The byte is read after the frame
// has run, so a set-up that finishes in this frame advances the mode at once.
PPC_FUNC(Match_CpuSetupStep) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Match_CpuSetupStep);
  StackFrame<0x60> frame(ctx, base);
  SetPhase(base, 2);
  if (GameMode(base) == 0 && Global8(base, kRuleSet) != 0) SetGlobal8(base, kCpuRuleByte, 0);
  call(addr::Select_RunFrame);
  const WorkRam ram(base);
  if (ram.U8(kCpuSetupDone) != 0) ram.Advance(state::kMode);
}

PPC_FUNC(Match_ClearPhaseAndAdvance) {
  using namespace flow_match_start_detail;
  SetPhase(base, 0);
  WorkRam(base).Advance(state::kMode);
}

PPC_FUNC(Match_RunPhase3OrAdvance) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Match_RunPhase3OrAdvance);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  // The freeze byte ends this phase, except online, where the fight state goes on running even
  // while the byte is set.
  if (ram.U8(kFreeze) == 0 || GameMode(base) == kOnlineMode) {
    call(addr::Fight_RunState);
    return;
  }
  ram.Advance(state::kStage);
  SetPhase(base, 0);
}

PPC_FUNC(Round_SetUpClockAndObjects) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Round_SetUpClockAndObjects);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    // The step word moves on before anything is spawned, so the routines called below already see
    // the next step's number.
    ram.Advance(state::kSub);
    ram.Set16(kRoundClock, kRoundStartClock);
    if (ram.U8(kFreeze) != 0) {
      Arc arc(base);
      // The subtraction wraps in 16 bits, so one comparison rejects stages on both sides of the
      // range. Stage 30 gives index 1 and reads the word at table + 2; stage 28 gives 65535 and
      // stage 33 gives 4, and both fail.
      const uint16_t index = uint16_t(ram.U16(kStageNumber) - kFirstFrozenStage);
      arc.SetDW(0, uint16_t(2 * index));
      // The clock table serves the four frozen stages only; another stage keeps the usual clock.
      if (index < kFrozenStages)
        ram.Set16(kRoundClock, vela::Load16(base, GA(kFrozenStageClocks) + 2u * index));
      else
        vela::LogWarn("arcade", "Frozen round on stage {} has no clock entry", ram.U16(kStageNumber));
    }
  }
  call(addr::Round_SpawnObjects);
  // match_steps.cpp reads the same word 0x542 as kRoundsPlayed and the same global byte as
  // kOptionA92. Round_AdvanceOrSkipTo6 tests the opposite of this whole condition, so a change to
  // one needs a look at the other.
  bool spawn = WorkRam(base).U16(kAlwaysSpawn22) != 0 || (GameMode(base) == 0 && Global8(base, kSpawn22Byte) != 0);
  if (!spawn) {
    call(addr::Match_IsModeFlagA82);
    // The answer comes back in FR and has to be read before a further call can change it.
    spawn = Arc(base).FR() != 0;
  }
  if (spawn) call(addr::SpawnObjectType22Thunk);
  call(addr::Stage_SpawnStageObjects);
}

PPC_FUNC(Round_WaitThenSpawn) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Round_WaitThenSpawn);
  StackFrame<0x60> frame(ctx, base);
  // Until the ready byte is set, each pass runs only the fixed objects and stays in this step; the
  // planes and start positions are set up once, on the pass that finds it set.
  if (WorkRam(base).U8(kRoundObjectsReady) == 0) {
    call(addr::Fight_RunFixedObjects);
    return;
  }
  call(addr::Planes_SetUpFromTables);
  WorkRam(base).Advance(state::kSub);
  call(addr::SpawnObjectType21Once);
  call(addr::Arcade_NoOp);
  call(addr::Round_StartPositions);
}

PPC_FUNC(Fight_RunSceneStepA) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Fight_RunSceneStepA);
  StackFrame<0x60> frame(ctx, base);
  if (GameMode(base) == 2) call(addr::Mode2_UpdateSideInput);
  call(addr::Text_ShowKey, {GA(kFighterNameKey), 0});
  // The flag is raised before the scene step because Fight_SceneStepA dispatches on kSub at once,
  // and the handler it picks then finds the flag in place.
  SetGlobal8(base, kFightSceneFlag, 1);
  call(addr::Fight_SceneStepA);
}

PPC_FUNC(Fight_RunSceneStepB) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Fight_RunSceneStepB);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kFightSceneFlag, 1);
  call(addr::Match_SelectOutcomeRoutine);
  // The recorders run after the outcome routine and in the order listed. No result is checked, so
  // none of them can stop the ones that follow.
  for (const uint32_t recorder : {addr::Match_AddPressBonus, addr::Match_RecordEvent91128, addr::Match_AddRatioGrade,
                                  addr::Match_RecordEvent90648, addr::Match_RecordEvent909B8})
    call(recorder);
}

PPC_FUNC(Round_SyncAndRequestTask) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Round_SyncAndRequestTask);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    ram.Set8(kEveryFrameExtraPass, 0);
    ram.Advance(state::kSub);
  }
  // The effects are cleared before the mode is tested, so both the online path and the other one
  // start with an empty effect scene.
  call(addr::EffectSystem_Clear, {GA(kEffectScene)});
  Arc arc(base);
  // Online play starts a count of 32 and pushes an entry on the task queue instead of requesting
  // the round task, and it does not raise kEffectBusy.
  if (GameMode(base) == kOnlineMode) {
    WorkRam(base).Set16(state::kTimer0E, 32);
    arc.SetDW(0, 0);
    arc.SetDL(1, 2);
    call(addr::TaskQueue_Push);
    return;
  }
  // The byte is raised before the request, so the task cannot start while it still reads 0.
  WorkRam(base).Set8(kEffectBusy, 1);
  Task(call, base, kRoundTask, true);
}

PPC_FUNC(Round_RequestTask36) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Round_RequestTask36);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kFightSceneFlag, 1);
  const WorkRam ram(base);
  ram.Advance(state::kSub);
  // Versus_Start waits for this word to become nonzero. A value left from an earlier match would
  // let it go on at once, and clearing the word after the request could wipe out the answer.
  ram.Set16(kTask36Done, 0);
  Task(call, base, kVersusTask, false);
}

PPC_FUNC(Versus_Start) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Versus_Start);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kFightSceneFlag, 1);
  // While the task is pending, every pass ends here with the scene flag raised and nothing else
  // changed. The flag is lowered below once the wait is over.
  if (WorkRam(base).U16(kTask36Done) == 0) return;
  SetGlobal8(base, kStatusSenderOn, 0);
  for (const uint32_t byte : kSelectBytes) SetGlobal8(base, byte, 0);
  SetPhase(base, 10);
  SetGlobal8(base, kFightSceneFlag, 0);
  const uint8_t mode = GameMode(base);
  if (mode == 0) {
    const WorkRam ram(base);
    // In mode 0 without a freeze, patch 8 goes with side 1 and patch 9 with side 2, each only when
    // that side is not pad controlled. Patch 7 is applied in mode 0 either way.
    if (ram.U8(kFreeze) == 0) {
      if (ram.U8(kSide1 + kPadControlled) == 0) call(addr::FighterArt_PatchSelect, {8});
      if (WorkRam(base).U8(kSide2 + kPadControlled) == 0) call(addr::FighterArt_PatchSelect, {9});
    }
    call(addr::FighterArt_PatchSelect, {7});
  }
  SetGlobal32(base, kLong849C, 0);
  if (mode == 1 || mode == kOnlineMode) call(addr::Grid_MapPositions);
  WorkRam(base).Advance(state::kSub);
  call(addr::ObjSystem_Reset);
  call(addr::SoundCmd_SendFF00);
  {
    const WorkRam ram(base);
    ram.Set8(kByte3A3, 0);
    if (ram.U8(kSkipVersus) != 0) {
      // The skip path replaces the step just advanced to with 12 and sets a timer of 5. It leaves
      // before the background, portraits and screen task, but after the object reset and the sound
      // command.
      ram.Set16(state::kSub, 12);
      ram.Set16(state::kTimer0E, 5);
      ram.Set8(kEveryFrameExtraPass, 0);
      return;
    }
    ram.Set16(kGlobal49A, 18);
  }
  call(addr::Match_SumWord49A);
  call(addr::Fight_ApplyGlobal49A);
  call(addr::VideoRam_WriteCells);
  {
    const WorkRam ram(base);
    for (const uint32_t word : kPlaneWords) ram.Set16(word, 0);
    ram.Set16(kBackgroundA, 2497);
    ram.Set16(kBackgroundB, 18000);
    ram.Set16(kBackgroundC, 0);
    ram.Set16(kDisplayFlags, 0xE000);
  }
  call(addr::FighterArt_ApplyState, {3});
  // The constant serves here only for its value 0x36, loaded into D0.w ahead of the voice call; no
  // task is requested at this point.
  Arc(base).SetDW(0, kVersusTask);
  call(addr::SoundCmd_PlayVoice5000);
  {
    const WorkRam ram(base);
    const uint32_t background = ram.at(kBackgroundObject);
    // A6 has to point at the background object before the plane update below, as it also does in
    // Match_ScrollPlaneStep.
    Arc(base).SetA(6, background);
    vela::Store16(base, background + 0x08, 32);
    vela::Store16(base, background + 0x0C, 0);
  }
  call(addr::BackgroundPlanes_Update21);
  SetGlobal16(base, kVersusWord, 0xA000);
  call(addr::Fight_SpawnObjectsBy4B1);
  call(addr::Versus_SetUpPortraits);
  call(addr::Versus_ScreenRoutine);
  // The screen task is requested last, when the objects, portraits and screen are already set up.
  Task(call, base, kVersusScreenTask, true);
}

PPC_FUNC(Match_ReportFighter) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Match_ReportFighter);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Text_ShowKey, {GA(kFighterNameKey), 0});
  const WorkRam ram(base);
  // The fighter byte is sign-extended, so 5 is reported as 5 but 0xFF would become 0xFFFFFFFF. A
  // set kReportAsExtra replaces it with 16.
  SetGlobal32(base, kReportedFighter,
              ram.U8(kReportAsExtra) != 0 ? kExtraFighterId : uint32_t(int32_t(int8_t(ram.U8(kPlayerFighter)))));
  call(addr::PlayerEvent_ReportFlaggedSide, {1});
  if (Global8(base, kSecondReport) != 0) call(addr::PlayerEvent_ReportFlaggedSide, {2});
  call(addr::Game_AfterFighterReport);
}

PPC_FUNC(Versus_SetUpPortraits) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Versus_SetUpPortraits);
  StackFrame<0x60> frame(ctx, base);
  SetPhase(base, 5);
  for (uint32_t user = 0; user < kUsers; ++user) {
    // A sign-in state of 0 means that nobody is signed in at that index, so the presence context
    // is set only for users who are.
    if (call(addr::Console_XamUserGetSigninState, {user}) != 0)
      call(addr::Sdk_SetUserContext, {user, kPresenceContext, 0});
  }
  WorkRam(base).Set16(0x30, 0);
  WorkRam(base).Set16(0x32, 0);
  const bool player_on_side2 = WorkRam(base).U8(kPlayerOnSide2) != 0;
  // In a one-player game, the side that is not the player's gives up its controller unless both are kept.
  const int player = player_on_side2 ? 1 : 0;
  // The player's own side must hold a real user first. With the player on side 2, index 1 is
  // checked and index 0 is set to no user.
  if (GameMode(base) == 0 && Global32(base, kUserIndex[player]) != kNoUser && Global8(base, kKeepUsers) == 0)
    SetGlobal32(base, kUserIndex[1 - player], kNoUser);
  // Side 1's plate is at x 16 with plate side 1, and side 2's is at x 240 with plate side 0. The
  // branch only decides which of them is the player's and keeps the left plate first.
  if (player_on_side2) {
    PlateAt(call, base, 16);
    OpponentPlate(base, 1);
    // This is 1 when the opponent's plate is on the left and 2 when it is on the right, and it is
    // written before the palette update that follows.
    SetGlobal32(base, kPaletteSide, 1);
    call(addr::Palette_UpdateFromRegisters);
    SpawnPortrait(call, base, 16, 200);
    PlateAt(call, base, 240);
    PlayerPlate(base, kSide2, 0);
    ShowText(call, base, kShownFighter[1]);
    call(addr::Palette_LoadRecord);
  } else {
    PlateAt(call, base, 16);
    PlayerPlate(base, kSide1, 1);
    call(addr::Palette_LoadRecord);
    SpawnPortrait(call, base, 240, 200);
    PlateAt(call, base, 240);
    OpponentPlate(base, 0);
    // The text follows the player, here side 1, although the opponent's plate registers were the
    // last to be loaded.
    ShowText(call, base, kShownFighter[0]);
    SetGlobal32(base, kPaletteSide, 2);
    call(addr::Palette_UpdateFromRegisters);
  }
}

PPC_FUNC(Fight_SpawnOpponentFigure) {
  using namespace flow_match_start_detail;
  Caller call(ctx, base, addr::Fight_SpawnOpponentFigure);
  StackFrame<0x60> frame(ctx, base);
  WorkRam(base).Set16(0x30, 0);
  WorkRam(base).Set16(0x32, 0);
  SpawnPortrait(call, base, 160, 184);
  const WorkRam ram(base);
  Arc arc(base);
  // The registers are loaded after the portrait is spawned because the allocation works through
  // the same register set. The palette goes in D2.b here, not in D1.b as for the opponent's plate.
  arc.SetDB(3, ram.U8(kOpponentFighter));
  arc.SetDB(2, ram.U8(kOpponentPalette));
  call(addr::VideoRam_LoadPaletteBlock20);
  call(addr::Obj_SpawnFigure1D);
}

}  // namespace guest
