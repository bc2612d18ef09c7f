// States and per-player routines of the select screen (the screen objects, the ready wait, the select
// clock, the three-way cursor, fighter 13's idle counter, the per-fighter select routine, two sides on the
// same palette) and the versus screen's states (set-up, marker, ready wait, countdown and exit task).
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/select_screen/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace screen_states_detail {

using namespace arcade::fight;

// Values below 0x10000 here are offsets from the work RAM base and go through ram. The 0x83...
// constants further down are whole addresses and go through GA() or Byte().
inline constexpr uint32_t kSelectSubState = 0x5C61, kClockFrames = 0x5C64, kClockCounts = 0x5C65;
inline constexpr uint32_t kClockDone = 0x5C66, kSelectCountdown = 0x5C68, kThreeWay = 0x506, kSecondWord = 0x4BA;
inline constexpr uint32_t kDemoStage = 0x83C133CCu, kMarkerSide2 = 0x83C133AAu;
inline constexpr uint32_t kOptionChecks = 0x83CA6C74u, kOptionStage = 0x83CA6C79u, kOptionClock = 0x83CA6C7Au;
inline constexpr uint32_t kOptionRow2On = 0x83CA6C76u, kOptionRow2Off = 0x83CA6C7Du;
inline constexpr uint32_t kSelectTimer = 0x83CA6C98u;
inline constexpr uint16_t kSelectTime = 300, kSelectWait = 60;
inline constexpr uint8_t kClockFramesPerCount = 60;
inline constexpr uint8_t kReady = 0xFF;
inline constexpr uint8_t kMarkerType = 0x2E, kDisplayType = 0x1E;
inline constexpr uint32_t kObjType = 0x20, kObjPart = 0x21, kObjByte25 = 0x25, kObjValue = 0x46;
inline constexpr uint32_t kObjX = 0x08, kObjY = 0x0C, kMarkerFighter = 0x80, kMarkerStage = 0x81;
struct Display {
  uint8_t kind;
  uint16_t x, y;
};
inline constexpr Display kSelectDisplays[] = {{8, 192, 208}, {10, 192, 192}, {12, 192, 229}};
inline constexpr uint64_t kPatchSide2 = 8, kPatchSide1 = 9, kPatchAlways = 7;
inline constexpr uint8_t kSideBit1 = 1, kSideBit2 = 2;
inline constexpr uint16_t kCursorSound = 0x42;
inline constexpr uint8_t kIdleFighter = 13, kIdleFrames = 60;
// Plain stepping gives palettes 0 to 6. Palette 8 is reached only when the rule set byte is on,
// where a step to 9 goes back to 1.
inline constexpr uint8_t kPaletteCount = 7, kRebalancedFirst = 8, kRebalancedWrap = 9;

// The versus screen.
inline constexpr uint32_t kPlatePosition = 0x83CA290Eu, kPlateCodes[] = {0x83A21374u, 0x83A21378u};
inline constexpr uint32_t kSetUpFlag = 0x83C1A2DFu, kWordA000 = 0x83C19DE0u, kPlatePalette = 0x83C133ABu;
inline constexpr uint32_t kNoSubstitute = 0x83CA0A92u;
inline constexpr uint16_t kVersusVideo4E = 0x06C1, kVersusVideo54 = 0x4560, kVersusDisplay = 0xE000, kValueA000 = 0xA000;
inline constexpr uint16_t kVersusBackground = 16, kVersusBackdropY = 0x0010, kMarkerDelay = 60, kReadyCount = 90;
inline constexpr uint16_t kSpawnListDemo = 74, kSpawnListPlain = 17;
inline constexpr uint8_t kPictureType = 0x92;
inline constexpr uint16_t kPictureX[] = {48, 336}, kPictureY = 112;
inline constexpr Display kVersusDisplaysL[] = {{8, 128, 208}, {10, 128, 192}};
inline constexpr Display kVersusDisplaysR[] = {{8, 256, 208}, {10, 256, 192}};
inline constexpr Display kVersusDisplaysEqual[] = {{8, 192, 208}, {10, 192, 192}};
inline constexpr uint16_t kSideTexts[] = {23, 24};
inline constexpr uint16_t kExitTask = 0x0C1C;


// A new pool object (A4) made active with its type, or 0 when the pool is empty.
inline uint32_t NewObject(Caller& call, uint8_t* base, uint8_t type) {
  Arc arc(base);
  // Obj_Alloc answers in two registers, D0 for success and A4 for the object. A caller that still
  // needs its own A4 has to save it first.
  call(addr::Obj_Alloc);
  if (arc.DL(0) == 0) return 0;
  const uint32_t object = arc.A(4);
  // Only the active byte and the type are written here. Part, position and value are up to the
  // caller.
  vela::Store8(base, object, 1);
  vela::Store8(base, object + kObjType, type);
  return object;
}

// Returns false only when the pool is empty, so callers can chain calls with && and stop at the
// first failure. Without with_value the value byte stays as the allocation left it.
inline bool NewDisplay(Caller& call, uint8_t* base, const Display& d, bool with_value, uint8_t value) {
  const uint32_t object = NewObject(call, base, kDisplayType);
  if (object == 0) return false;
  vela::Store8(base, object + kObjPart, d.kind);
  vela::Store16(base, object + kObjX, d.x);
  vela::Store16(base, object + kObjY, d.y);
  if (with_value) vela::Store8(base, object + kObjValue, value);
  return true;
}

// The ready byte's test: negative when ready.
inline bool Ready(Arc& arc, const Ram& ram) {
  // The test is on bit 7, not on nonzero: 0xFF is ready, 1 is not. It also overwrites the arcade
  // result flags.
  arcade::SetResultFlags(arc, ram.U8(ram::kReady), arcade::Size::Byte);
  return arcade::Minus(arc);
}

}  // namespace screen_states_detail

// Moves the select to its next sub-state, then creates the marker and up to three displays, and
// last patches the select art. With the stage flag set there is nothing to wait for, so it raises
// the ready byte itself instead of making a marker.
PPC_FUNC(Select_SpawnScreenObjects) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Select_SpawnScreenObjects);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Sub-states go in steps of 2 because the byte is the selector for the sub-state tables. The
  // step comes first, so it happens even when the pool has no object left.
  ram.Set8(kSelectSubState, uint8_t(ram.U8(kSelectSubState) + 2));
  // The demo's stage has to be in the stage word before Stage_UpdateFromWords runs, and before the
  // marker and displays copy its low byte.
  if (ram.U8(ram::kDemo) != 0) ram.Set16(ram::kStage, vela::Load16(base, GA(kDemoStage)));
  call(addr::Stage_UpdateFromWords);
  if (ram.U8(ram::kStageFlag) != 0) {
    ram.Set8(ram::kReady, kReady);
  } else if (const uint32_t marker = NewObject(call, base, kMarkerType); marker != 0) {
    // The word is stored high byte first, so the byte at +1 is the low half: stage word 0x0005
    // gives 5.
    const uint8_t stage = ram.U8(ram::kStage + 1);
    vela::Store8(base, marker + kMarkerStage, stage);
    const int side = Byte(base, kMarkerSide2) != 0 ? 1 : 0;
    vela::Store8(base, marker + kMarkerFighter, ram.Player8(side, player::kFighter));
    vela::Store8(base, marker + kObjPart, uint8_t(side));
    // With kOptionChecks at 0 all three displays are made. With it set and kOptionStage at 0 only
    // the first two are made, and with both set none. A failed allocation does not stop the later
    // ones here, unlike in Versus_SetUpScreen.
    if (Byte(base, kOptionStage) == 0 || Byte(base, kOptionChecks) == 0) {
      NewDisplay(call, base, kSelectDisplays[0], true, stage);
      NewDisplay(call, base, kSelectDisplays[1], true, stage);
      if (Byte(base, kOptionChecks) == 0) NewDisplay(call, base, kSelectDisplays[2], false, 0);
    }
  }
  if (ram.U8(ram::kDemo) == 0 && GameMode(base) == 0 && ram.U8(ram::kStageFlag) == 0) {
    // Exactly 2 or exactly 1 decides the patch alone. Any other value, such as 0 or 3, falls back
    // to the players' active bytes, and then both patches run if neither side is active. The patch
    // for side 2 goes with side 1 being absent, and the reverse.
    const uint8_t sides = ram.U8(0x3A2);
    if (sides == kSideBit2) {
      call(addr::FighterArt_PatchSelect, {kPatchSide2});
    } else if (sides == kSideBit1) {
      call(addr::FighterArt_PatchSelect, {kPatchSide1});
    } else {
      if (ram.Player8(0, player::kSideActive) == 0) call(addr::FighterArt_PatchSelect, {kPatchSide2});
      if (ram.Player8(1, player::kSideActive) == 0) call(addr::FighterArt_PatchSelect, {kPatchSide1});
    }
  }
  call(addr::FighterArt_PatchSelect, {kPatchAlways});
}

// Holds the select in this sub-state until the ready byte is negative. The object pool and the
// frame helpers run on each call, ready or not, including the one that moves on.
PPC_FUNC(Select_WaitReadyByte) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Select_WaitReadyByte);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (Ready(arc, ram)) {
    // The timer and the countdown are loaded together with the sub-state step, so the following
    // sub-state starts with both full and this one loads them just once.
    vela::Store16(base, GA(kSelectTimer), kSelectTime);
    ram.Set8(kSelectSubState, uint8_t(ram.U8(kSelectSubState) + 2));
    ram.Set16(kSelectCountdown, kSelectWait);
  }
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

// A two-stage counter: 60 calls make one count, and the last count sets the done byte. Starting
// from 60 frames and 10 counts it takes 600 calls. Once done, it stays still until that byte is
// cleared.
PPC_FUNC(Select_TickClock) {
  using namespace screen_states_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  if (Byte(base, kOptionClock) == 0 || ram.U8(kClockDone) != 0) return;
  // The decrement comes before the test, so a frame byte of 0 wraps to 255 and the first count
  // then lasts 256 calls. The count byte below behaves the same way.
  const uint8_t frames = uint8_t(ram.U8(kClockFrames) - 1);
  ram.Set8(kClockFrames, frames);
  if (frames != 0) return;
  ram.Set8(kClockFrames, kClockFramesPerCount);
  const uint8_t counts = uint8_t(ram.U8(kClockCounts) - 1);
  ram.Set8(kClockCounts, counts);
  if (counts == 0) ram.Set8(kClockDone, 1);
}

// Takes the input bits in D0 and moves a cursor that wraps over 0, 1 and 2. A4 must point to the
// player's record, as its side index picks the side of the sound.
PPC_FUNC(Menu_StepThreeWayCursor) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Menu_StepThreeWayCursor);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  const uint32_t input = arc.DL(0);
  // Bit 1 is tested first, so with both bits held the cursor steps back.
  const int16_t step = (input & 0x0002) ? -1 : (input & 0x0001) ? 1 : 0;
  arc.SetDW(1, uint16_t(step));
  // From 0 a step back gives -1, which becomes 2; from 2 a step forward gives 3, which becomes 0.
  // The range check also runs without input, so a stored 7 turns into 0.
  int16_t cursor = int16_t(ram.U16(kThreeWay) + step);
  if (cursor < 0) {
    cursor = 2;
  } else if (cursor >= 3) {
    cursor = 0;
  }
  ram.Set16(kThreeWay, uint16_t(cursor));
  // D1 still holds the step: 0 means no movement and no sound, while -1 has 0xFF in its low byte
  // and passes. After this test D1 is reused for the sound number.
  if (arc.DB(1) == 0) return;
  arc.SetDW(1, kCursorSound);
  call(vela::Load8(base, arc.A(4) + player::kSideIndex) != 0 ? addr::SoundCmd_PlayRight : addr::SoundCmd_PlayLeft);
}

// Byte 0xA1 of A4's record counts consecutive calls with fighter 13 under the cursor. The 60th
// call adds 2 to byte 0xA0 and restarts the count.
PPC_FUNC(Select_TickIdle13) {
  using namespace screen_states_detail;
  Arc arc(base);
  const uint32_t p = arc.A(4);
  arc.SetDB(0, vela::Load8(base, p + player::kFighter));
  if (arc.DB(0) == kIdleFighter) {
    const uint8_t frames = uint8_t(vela::Load8(base, p + 0xA1) + 1);
    vela::Store8(base, p + 0xA1, frames);
    if (frames != kIdleFrames) return;
    vela::Store8(base, p + 0xA0, uint8_t(vela::Load8(base, p + 0xA0) + 2));
  }
  // Reached both after a full count and with any other fighter, so leaving fighter 13 at 59 loses
  // the whole count.
  vela::Store8(base, p + 0xA1, 0);
}

PPC_FUNC(Select_RunFighterRoutine) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Select_RunFighterRoutine);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t p = arc.A(4);
  // All five bytes must be 0: three global ones and two in A4's record. One nonzero byte skips the
  // routine for this call.
  if (Byte(base, kOptionRow2Off) == 0 && Byte(base, kOptionRow2On) == 0 && Byte(base, kRuleSetByte) == 0 &&
      vela::Load8(base, p + player::kExtraFighter) == 0 && vela::Load8(base, p + 0x2A5) == 0) {
    call(addr::Player_RunFighterSelectRoutine);
  }
}

// A4 has just set its palette; when A3 has finished with the same fighter and palette, A4 steps on.
PPC_FUNC(Select_ResolveSamePalette) {
  using namespace screen_states_detail;
  // Expects A4 and A3 to be the two player records already. Only A4's palette is ever changed.
  Arc arc(base);
  const uint32_t a4 = arc.A(4), a3 = arc.A(3);
  const auto b = [&](uint32_t p, uint32_t off) { return vela::Load8(base, p + off); };
  // A3 counts as present if it is active or has a stage end request. Otherwise its fighter and
  // palette are not compared.
  if ((b(a3, player::kSideActive) | b(a3, player::kStageEndRequest)) == 0) return;
  if (b(a3, player::kFighter) != b(a4, player::kFighter)) return;
  if ((b(a3, 0x383) | b(a3, 0x3B5)) == 0) return;
  if (b(a4, player::kPalette) != b(a3, player::kPalette)) return;
  // One step is enough, since A4 starts on A3's palette and every outcome differs from it. With
  // both on 3, A4 gets 4.
  const uint8_t next = uint8_t(b(a4, player::kPalette) + 1);
  vela::Store8(base, a4 + player::kPalette, next);
  if (next < kPaletteCount) return;
  uint8_t palette = 0;
  // With the rule set byte on, 6 steps to 7 and becomes 8, while 8 steps to 9 and becomes 1. With
  // it off, anything that reaches 7 or more becomes 0.
  if (Byte(base, kRuleSetByte) != 0) palette = next == kRebalancedWrap ? 1 : kRebalancedFirst;
  vela::Store8(base, a4 + player::kPalette, palette);
}

// Builds the versus screen in one call: fighter art, video words, backdrop, stage objects, then
// plates, pictures and displays for the sides. It also loads the countdown and clears the ready
// byte that the following versus states work from.
PPC_FUNC(Versus_SetUpScreen) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Versus_SetUpScreen);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  vela::Store8(base, GA(kPlatePosition), 0);
  vela::Store32(base, GA(kPlateCodes[1]), 0xFFFFFFFFu);
  vela::Store32(base, GA(kPlateCodes[0]), vela::Load32(base, GA(kPlateCodes[1])));
  call(addr::FighterArt_SetupSlots, {1});
  // FighterArt_RunSetup gets its player record in A6, so the caller's A6 is kept and put back
  // after both sides are done.
  const uint32_t a6 = arc.A(6);
  for (int side : {0, 1}) {
    arc.SetA(6, ram.Player(side));
    call(addr::FighterArt_RunSetup);
  }
  arc.SetA(6, a6);
  vela::Store8(base, GA(kSetUpFlag), 0);
  call(addr::StreamThread_StartOnce);
  ram.Add16(ram::kSubSubState, 2);
  // This is the delay that Versus_SpawnMarkerAfterDelay counts down.
  ram.Set16(ram::kCountdown12, kMarkerDelay);
  // Select_SpawnScreenObjects can leave 0xFF in this same byte. Without the clear,
  // Versus_WaitReadyByte would pass on its first call.
  ram.Set8(ram::kReady, 0);
  ram.Set8(ram::kRoundOver, 0);
  ram.Set16(ram::kVideoWord4E, kVersusVideo4E);
  ram.Set16(ram::kVideoWord54, kVersusVideo54);
  ram.Set16(ram::kVideoWord56, 0);
  ram.Set16(ram::kDisplayFlags, kVersusDisplay);
  call(addr::FighterArt_ApplyState, {1});
  vela::Store16(base, GA(kWordA000), kValueA000);
  ram.Set16(ram::kBackground, kVersusBackground);
  call(addr::Match_SumWord49A);
  call(addr::VideoRam_WriteCells);
  call(addr::Fight_ApplyGlobal49A);
  ram.Set16(ram::kDisplayWord34, 0);
  ram.Set16(ram::kDisplayWord36, 0);
  // From here A6 points at the backdrop for BackgroundPlanes_Update21, and this method does not
  // restore it.
  const uint32_t backdrop = ram.at() + ram::kBackdrop;
  arc.SetA(6, backdrop);
  vela::Store16(base, backdrop + kObjX, 0);
  vela::Store16(base, backdrop + kObjY, kVersusBackdropY);
  call(addr::BackgroundPlanes_Update21);
  // List 74 needs both game mode 0 and the option byte; otherwise it is 17. The number must be
  // stored before Stage_SpawnObjectsFromList is called.
  const bool demo_list = GameMode(base) == 0 && Byte(base, kNoSubstitute) != 0;
  ram.Set16(ram::kSpawnList, demo_list ? kSpawnListDemo : kSpawnListPlain);
  call(addr::Stage_SpawnObjectsFromList);
  for (int side : {0, 1}) {
    if (ram.Player8(side, player::kSideActive) == 0) continue;
    // The plate's inputs are split: side index in D0, fighter in D3, and the palette in a global
    // byte. All three must be set before the call.
    arc.SetDB(0, ram.Player8(side, player::kSideIndex));
    arc.SetDB(3, ram.Player8(side, player::kFighter));
    vela::Store8(base, GA(kPlatePalette), ram.Player8(side, player::kPalette));
    call(addr::NamePlate_DrawBySide);
    if (const uint32_t picture = NewObject(call, base, kPictureType); picture != 0) {
      vela::Store8(base, picture + kObjPart, 0);
      vela::Store8(base, picture + kObjValue, uint8_t(side));
      vela::Store8(base, picture + kObjByte25, 0xFF);
      vela::Store16(base, picture + kObjX, kPictureX[side]);
      vela::Store16(base, picture + kObjY, kPictureY);
    }
  }
  // D1 becomes the left display's value and D2 the right one's. With stage 5 and second word 2,
  // the left shows 2 and the right 5. If side 0 is not active they are swapped, giving 5 and 2.
  arc.SetDW(2, ram.U16(ram::kStage));
  arc.SetDW(1, ram.U16(kSecondWord));
  if (ram.Player8(0, player::kSideActive) == 0) {
    const uint32_t d1 = arc.DL(1);
    arc.SetDL(1, arc.DL(2));
    arc.SetDL(2, d1);
  }
  const uint8_t left = arc.DB(1), right = arc.DB(2);
  // Only the low bytes are compared, so words 0x0105 and 0x0005 count as equal.
  arcade::SetCompareFlags(arc, right, left, arcade::Size::Byte, false);
  if (!arcade::Equal(arc)) {
    // The && chain stops at the first display the pool cannot supply, and the rest are left out.
    // Equal values need one pair only, placed at x 192, midway between 128 and 256.
    NewDisplay(call, base, kVersusDisplaysL[0], true, left) && NewDisplay(call, base, kVersusDisplaysL[1], true, left) &&
        NewDisplay(call, base, kVersusDisplaysR[0], true, right) && NewDisplay(call, base, kVersusDisplaysR[1], true, right);
  } else {
    NewDisplay(call, base, kVersusDisplaysEqual[0], true, left) && NewDisplay(call, base, kVersusDisplaysEqual[1], true, left);
  }
  for (int side : {0, 1}) {
    if (ram.Player8(side, player::kSideActive) == 0) continue;
    arc.SetDW(0, kSideTexts[side]);
    call(addr::Grid_SelectSourceShifted);
  }
  // D0 and D1 still hold values from the steps above, so both are loaded anew for the task
  // request.
  arc.SetDW(0, 2);
  arc.SetDW(1, 1);
  call(addr::Task_Request);
}

// Waits out the delay loaded by Versus_SetUpScreen, then makes the marker and moves to the next
// step. The step advances even if the pool had no object.
PPC_FUNC(Versus_SpawnMarkerAfterDelay) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Versus_SpawnMarkerAfterDelay);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.CountDown16(ram::kCountdown12) == 0) {
    if (const uint32_t marker = NewObject(call, base, kMarkerType); marker != 0) {
      vela::Store8(base, marker + kMarkerStage, ram.U8(ram::kStage + 1));
      vela::Store8(base, marker + kMarkerFighter, ram.U8(kSecondWord + 1));
      // Parts 2 and 3 belong to the versus marker; the select's marker uses 0 and 1. Part 3 means
      // side 0 is not active.
      vela::Store8(base, marker + kObjPart, ram.Player8(0, player::kSideActive) == 0 ? 3 : 2);
    }
    ram.Add16(ram::kStep, 2);
  }
  // The same condition is returned whether the delay is still running or has just ended.
  arcade::ReturnCondition(arc, 0, false);
}

PPC_FUNC(Versus_WaitReadyByte) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Versus_WaitReadyByte);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (Ready(arc, ram)) {
    ram.Add16(ram::kStep, 2);
    // Reuses the word of the marker delay, which has already run out, for the 90 that
    // Versus_CountdownToNext counts.
    ram.Set16(ram::kCountdown12, kReadyCount);
  }
  call(addr::Fight_CheckSideRequest);
}

PPC_FUNC(Versus_CountdownToNext) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Versus_CountdownToNext);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.CountDown16(ram::kCountdown12) == 0) {
    ram.Add16(ram::kSubSubState, 2);
    // The step word is shared by successive sub-sub-states, so it goes back to 0 for the next one
    // to start at its first step.
    ram.Set16(ram::kStep, 0);
  }
  call(addr::Fight_CheckSideRequest);
}

PPC_FUNC(Versus_StartExitTask) {
  using namespace screen_states_detail;
  Caller call(ctx, base, addr::Versus_StartExitTask);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Advancing the step first keeps this state from pushing the task again on the next frame.
  ram.Add16(ram::kStep, 2);
  call(addr::Match_SetFlags416);
  ram.Set8(ram::kTaskDone, 1);
  arc.SetDW(0, kExitTask);
  arc.SetDL(1, 2);
  call(addr::TaskQueue_Push);
}

}  // namespace guest
