// The scene between two fights of an arcade run: the scrolling background, the start of the stage scene
// with its background and voice, the opponent's voice, the banner, the blinking prompt, the scene timers,
// and the check for a second player who presses start.
#include "guest/arcade/flow/objects.h"
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace stage_scene_detail {

using namespace arcade::flow;

// kVoiceRequested is used from two bases: as 0x3A9 of the work RAM and as a field of a player
// record. These are different bytes, so setting one does not set the other.
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00, kVoiceRequested = 0x3A9;
constexpr uint32_t kBlinkPhase = 0x12, kEffectBusy = 0x39E, kEveryFrameExtraPass = 0x39F, kByte3A3 = 0x3A3;
constexpr uint32_t kSceneSkip = 0x380, kStartPresses = 0x490, kCpuSetupDone = 0x491, kOpponentFighter = 0x49D;
constexpr uint32_t kGlobal49A = 0x49A, kSideBits = 0x4B6, kBannerReady = 0x4B8, kOpponentPalette = 0x4DA;
constexpr uint32_t kBannerShown = 0x4E4, kFixedVoice = 0x4FE, kByte501 = 0x501, kByte502 = 0x502;
constexpr uint32_t kSceneSide = 0x54C, kTaskBusy = 0x667, kTask36Done = 0x680;
constexpr uint32_t kBackgroundObject = 0x1000, kSceneRecord = 0x5CA0;
constexpr uint32_t kVoiceTable = 0x83A2CF20u, kVoiceStepTable = 0x83A2CF54u;
constexpr uint32_t kBannerByte = 0x83CA6C9Bu, kPaletteMemory = 0x83E09CE8u;
constexpr uint16_t kFixedVoiceId = 365, kFixedStepVoiceId = 350;
constexpr uint8_t kSceneObjectType = 0x1B, kPaletteChoices = 10;

// The background of the stage scene: background words, art state 3 and the fixed background object.
void SetUpBackground(Caller& call, uint8_t* base) {
  {
    const WorkRam ram(base);
    ram.Set16(0x4E, 2497);
    ram.Set16(0x54, 18000);
    ram.Set16(0x56, 4);
    ram.Set16(0x318, 0xE000);
  }
  call(addr::FighterArt_ApplyState, {3});
}

// Leaves A6 on the background object, so callers that need another object there must load A6
// again.
void PlaceBackgroundObject(Caller& call, uint8_t* base) {
  const uint32_t background = WorkRam(base).at(kBackgroundObject);
  Arc(base).SetA(6, background);
  vela::Store16(base, background + 0x08, 32);
  vela::Store16(base, background + 0x0C, 0);
  call(addr::BackgroundPlanes_Update21);
}

void ApplyGlobal49A(Caller& call, uint8_t* base) {
  WorkRam(base).Set16(kGlobal49A, 18);
  call(addr::Fight_ApplyGlobal49A);
  call(addr::Match_SumWord49A);
}

// The number travels in D0.w with 2 in D1, and the target decides whether it goes to Task_Request
// or TaskQueue_Push.
void RequestTask(Caller& call, uint8_t* base, uint16_t number, uint32_t target) {
  Arc arc(base);
  arc.SetDW(0, number);
  arc.SetDL(1, 2);
  call(target);
}

void Voice(Caller& call, uint8_t* base, uint16_t sound) {
  Arc(base).SetDW(0, sound);
  call(addr::SoundCmd_PlayVoice5000);
}

// The opponent's voice from a table by fighter id, or the fixed id when the opponent's voice is fixed.
void OpponentVoice(Caller& call, uint8_t* base, uint32_t table, uint16_t fixed) {
  // The save and restore bracket the whole request, which uses D0 to D3 for its own values; an
  // early return between them would skip the restore.
  call(addr::SaveArcadeRegisters);
  const WorkRam ram(base);
  Arc arc(base);
  // D0 is cleared first so that the id loaded into its low byte is a clean unsigned word. Doubled,
  // it indexes a table of 16-bit sounds: fighter 5 reads at offset 10.
  arc.SetDL(0, 0);
  arc.SetDB(0, ram.U8(kOpponentFighter));
  arc.SetDW(0, uint16_t(2 * arc.DW(0)));
  arc.SetDW(1, vela::Load16(base, GA(table) + arc.DW(0)));
  // The table is read in either case and the fixed id then replaces the result. The fixed id
  // applies when the loser's extra-fighter byte was not zero.
  if (ram.U8(kFixedVoice) != 0) arc.SetDW(1, fixed);
  arc.SetDL(2, 0x00071000);
  arc.SetDL(3, 0);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

// Ends with Match_EnterState12, so its mode and stage are the last ones written; a caller must
// return without advancing the state again.
void Challenger(Caller& call) {
  call(addr::TaskQueue_Reset);
  call(addr::Arcade_RunNativeRoutine);
  call(addr::Arcade_RunTask0036UntilSignalled);
  call(addr::Match_EnterState12);
}

}  // namespace stage_scene_detail

PPC_FUNC(Versus_ScrollStep) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Versus_ScrollStep);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  // Both the task word and the effect byte must be zero before the stage moves on. The scrolling
  // and the objects below still run in that frame.
  if (ram.U16(kTask36Done) == 0 && ram.U8(kEffectBusy) == 0) {
    ram.Advance(state::kStage);
    ram.Set16(state::kTimer0E, 180);
    ram.Set8(kByte501, 0);
    ram.Set8(kByte502, 0);
  }
  call(addr::Backdrop_ScrollStep);
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

PPC_FUNC(Fight_StartStageScene) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_StartStageScene);
  StackFrame<0x60> frame(ctx, base);
  SetPhase(base, 6);
  {
    const WorkRam ram(base);
    Arc arc(base);
    arc.SetDB(2, ram.U8(kSceneSide));
    const uint8_t side = arc.DB(2);
    // Waits, call after call, until the bit numbered by the scene side is set: side 0 needs bit 0,
    // side 1 needs bit 1. A side value with 0x20 in it counts as a clear bit. Phase 6 has been set
    // by then, even when nothing else happens.
    if ((side & 0x20) != 0 || (ram.U8(kSideBits) >> (side & 31) & 1) == 0) return;
    ram.Advance(state::kStage);
  }
  ApplyGlobal49A(call, base);
  WorkRam(base).Set8(kEveryFrameExtraPass, 0);
  SetUpBackground(call, base);
  WorkRam(base).Set16(state::kTimer0A, 8);
  // The spawn can return 0, and the byte at 0x25 is written only when there is an object.
  if (const uint32_t object = SpawnObject(call, base, kSceneObjectType, kNoSubByte); object != 0)
    vela::Store8(base, object + 0x25, 0);
  PlaceBackgroundObject(call, base);
  call(addr::Winner_ShowFighter);
  // The low byte of the pointer is dropped before the offset is added: a pointer ending in 0x1234
  // leads to a store at 0x1342.
  vela::Store16(base, (Global32(base, kPaletteMemory) & 0xFFFFFF00u) + 0x142, 0);
  {
    const WorkRam ram(base);
    // The scene record is set up only for a palette of 0 to 9 and with the skip word at zero. A6
    // and the record's first byte are prepared before the call.
    if (ram.U8(kOpponentPalette) < kPaletteChoices && ram.U16(kSceneSkip) == 0) {
      const uint32_t record = ram.at(kSceneRecord);
      Arc(base).SetA(6, record);
      vela::Store8(base, record, 1);
      call(addr::SceneRecord_SetUp);
    }
  }
  RequestTask(call, base, 2, addr::Task_Request);
  call(addr::Backdrop_ScrollStep);
  call(addr::ObjPool_Run);
  call(addr::Arcade_InitGridFA8);
  Voice(call, base, 0x0037);
}

// One frame of the scene without any state change; the waiting steps use it to keep the picture
// moving.
PPC_FUNC(Fight_RunScenePass) {
  Caller call(ctx, base, addr::Fight_RunScenePass);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Backdrop_ScrollStep);
  call(addr::ObjPool_Run);
  call(addr::Arcade_InitGridFA8);
}

PPC_FUNC(Fight_PlayOpponentVoice) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_PlayOpponentVoice);
  StackFrame<0x60> frame(ctx, base);
  SetPhase(base, 7);
  call(addr::StreamThread_StartOnce);
  OpponentVoice(call, base, kVoiceTable, kFixedVoiceId);
}

PPC_FUNC(Match_EnterState12) {
  const arcade::flow::WorkRam ram(base);
  ram.Set16(arcade::flow::state::kMode, 12);
  ram.Set16(arcade::flow::state::kStage, 4);
  Arc(base).SetDL(0, 0);
  ram.Set16(arcade::flow::state::kSub, 0);
}

PPC_FUNC(Fight_StartBannerWhenReady) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_StartBannerWhenReady);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    // Only the exact value 2 starts the banner; with any other value the call does nothing, so it
    // can be repeated each frame.
    if (ram.U8(kBannerReady) != 2) return;
    SetGlobal8(base, kBannerByte, 1);
    ram.Advance(state::kStage);
    ram.Set16(state::kTimer0E, 150);
    ram.Set8(kBannerShown, 1);
  }
  Arc(base).SetDW(0, 21);
  call(addr::Grid_SelectSource);
  Voice(call, base, 0x0039);
}

PPC_FUNC(Fight_BlinkPromptStep) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_BlinkPromptStep);
  StackFrame<0x60> frame(ctx, base);
  // CountDown lowers the word before testing it, so a timer of 1 ends now, while 0 would wrap to
  // 65535. When this overall timer ends, the blink timer is not stepped any more.
  if (WorkRam(base).CountDown(state::kTimer0A)) {
    WorkRam(base).Advance(state::kStage);
    call(addr::TaskQueue_Reset);
    call(addr::Arcade_RunNativeRoutine);
    WorkRam(base).Set8(kTaskBusy, 1);
    RequestTask(call, base, 0x0C1C, addr::TaskQueue_Push);
    return;
  }
  if (!WorkRam(base).CountDown(state::kTimer0E)) return;
  const WorkRam ram(base);
  ram.Set16(state::kTimer0E, 6);
  // The phase flips between 0 and 1 every 6 calls, selecting sources 27 and 28 for 1 and 25 and 26
  // for 0, so a full blink takes 12 calls. Its word is the one state.h calls kTimer12.
  ram.Set16(kBlinkPhase, ram.U16(kBlinkPhase) ^ 1);
  const uint16_t first = ram.U16(kBlinkPhase) != 0 ? 27 : 25;
  for (const uint16_t source : {first, uint16_t(first + 1)}) {
    // D0 and D1 are loaded again for each source, so the second call does not depend on what the
    // first left in them.
    Arc arc(base);
    arc.SetDW(1, 0);
    arc.SetDW(0, source);
    call(addr::Grid_SelectSource);
  }
}

PPC_FUNC(Match_CpuSetupReset) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Match_CpuSetupReset);
  StackFrame<0x60> frame(ctx, base);
  // The selection frame runs first, so a setup finished within it is noticed in the same call.
  call(addr::Select_RunFrame);
  const WorkRam ram(base);
  if (ram.U8(kCpuSetupDone) == 0) return;
  SetPhase(base, 0);
  ram.Set16(state::kMode, 4);
  Arc(base).SetDL(0, 0);
  ram.Set16(state::kStage, 0);
  ram.Set16(state::kSub, 0);
}

PPC_FUNC(Round_RequestTask0C1C) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Round_RequestTask0C1C);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  ram.Advance(state::kSub);
  ram.Set8(kTaskBusy, 1);
  RequestTask(call, base, 0x0C1C, addr::Task_Request);
}

PPC_FUNC(Fight_CountDownSceneTimer) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_CountDownSceneTimer);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  if (!ram.CountDown(state::kTimer0A)) {
    call(addr::Fight_RunScenePass);
    return;
  }
  ram.Advance(state::kStage);
  // This is the work RAM byte that round_end.cpp sets as kRoundEnded, cleared here for the fight
  // to come.
  ram.Set8(kByte3A3, 0);
}

PPC_FUNC(Fight_NextStageSetUp) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_NextStageSetUp);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    ram.Advance(state::kMode);
    ram.Set16(state::kStage, 0);
    ram.Set16(state::kSub, 0);
  }
  call(addr::Fight_CheckSideRequestWithSound);
  // A non-zero FR after the check ends the set-up here, but the mode, stage and sub-state written
  // above stay changed.
  if (Arc(base).FR() != 0) return;
  ApplyGlobal49A(call, base);
  WorkRam(base).Set8(kVoiceRequested, 1);
  SetUpBackground(call, base);
  PlaceBackgroundObject(call, base);
  call(addr::Fight_SpawnOpponentFigure);
  RequestTask(call, base, 2, addr::Task_Request);
  Voice(call, base, 0x0037);
}

// Decides in a fixed order: set side bits hold the scene until start is pressed, then a requested
// voice moves the stage on, then a start press brings in the challenger. If none applies, the mode
// advances with the second voice table.
PPC_FUNC(Fight_OpponentVoiceStep) {
  using namespace stage_scene_detail;
  Caller call(ctx, base, addr::Fight_OpponentVoiceStep);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  Arc arc(base);
  arc.SetDB(2, ram.U8(kSceneSide));
  // The scene side picks the player by zero or non-zero, and A2 is left pointing at that record.
  const uint32_t player = ram.at(arc.DB(2) != 0 ? kSide2 : kSide1);
  arc.SetA(2, player);
  if (ram.U8(kSideBits) != 0) {
    if (ram.U8(kStartPresses) != 0) Challenger(call); else call(addr::Fight_RunScenePass);
    return;
  }
  if (vela::Load8(base, player + kVoiceRequested) != 0) {
    ram.Advance(state::kStage);
    // The stage and timer are set before the voice starts. A start press is not looked at on this
    // path.
    ram.Set16(state::kTimer0E, 64);
    call(addr::Fight_PlayOpponentVoice);
    call(addr::Fight_RunScenePass);
    return;
  }
  if (ram.U8(kStartPresses) != 0) {
    Challenger(call);
    return;
  }
  ram.Advance(state::kMode);
  ram.Set16(state::kStage, 0);
  ram.Set16(state::kSub, 0);
  ram.Set8(kVoiceRequested, 1);
  OpponentVoice(call, base, kVoiceStepTable, kFixedStepVoiceId);
  call(addr::Fight_RunScenePass);
}

}  // namespace guest
