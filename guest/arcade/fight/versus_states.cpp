// Between the character select and the running fight: the match rules copied for the round, the step
// speed control that lets a frame run a second logic step, and the state routines of the versus set-up and
// the round start and change (the fighters recorded, online seeding, the super meters carried across
// rounds, the camera settled).
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace versus_states_detail {

using namespace arcade::fight;
using arcade::Size;

// Match rules.
inline constexpr uint32_t kSetupRecord = 0x83CD5158u;
// Byte offsets in the set-up record. Match_PrepareRound reads the first and writes the other three
// back from work RAM.
inline constexpr uint32_t kSetupSetting = 0x10, kSetupTimerStop = 0x12, kSetupSelect = 0x13, kSetupWins = 0x14;
inline constexpr uint32_t kOnlineWins = 0x83C24D94u, kOnlineSelect = 0x83C24D98u, kOnlineTimerStop = 0x83C24DA8u;
// One 100-byte record per option index: index 3 is found 300 bytes past the start.
inline constexpr uint32_t kOptionIndex = 0x83A38628u, kOptionRecords = 0x83C31DD8u, kOptionRecordSize = 100;
inline constexpr uint32_t kOptionSelect = 0x04, kOptionWins = 0x08, kOptionTimerStop = 0x0C;
inline constexpr uint32_t kSetting385 = 0x385, kSelectSetting = 0x45A, kRoundWinsLess1 = 0x6DA;

// Step speed.
inline constexpr uint32_t kLogicCounter = 0x1C, kSpeedLevel = 0x505, kExtraSteps = 0x50C, kExtraStep = 0x50E;
// One 32-bit pattern per speed level, each 4 bytes after the last, with one bit for each value of
// the counter's low five bits.
inline constexpr uint32_t kSpeedPatterns = 0x83A2CED8u;
inline constexpr uint16_t kOneMoreStep = 0x00FF;
// Keeps a value in 0 to 31, which suits both the pattern's index and the bit number within a long.
inline constexpr uint8_t kMask5 = 0x1F;

// The versus and round states.
inline constexpr uint32_t kWinStreaks[] = {0x83CA6C69u, 0x83CA6C68u};
inline constexpr uint32_t kVersusLongs[] = {0x83E37F90u, 0x83E37F94u};
inline constexpr uint32_t kScreenCode = 0x83A2130Cu;
inline constexpr uint32_t kVersusScreen = 9;
// The pairs here are indexed by side. Addresses fall from side 0 to side 1 in the four copies and
// rise in kSavedMeter and kMeterSetting, so take them from the arrays and don't work one out from
// the other.
inline constexpr uint32_t kFighterCode[] = {0x83C133A0u, 0x83C1339Cu};
inline constexpr uint32_t kSideActiveCopy[] = {0x83C13398u, 0x83C13397u};
inline constexpr uint32_t kVersionCopy[] = {0x83C13396u, 0x83C13393u};
inline constexpr uint32_t kPaletteCopy[] = {0x83C13392u, 0x83C13391u};
inline constexpr uint32_t kSavedMeter[] = {0x83C13394u, 0x83C13395u};
inline constexpr uint32_t kMeterSetting[] = {0x83CA6C84u, 0x83CA6C85u};
inline constexpr uint32_t kPressStartSide = 0x83CD512Cu, kPressStartText = 0x820064A8u;
inline constexpr uint32_t kRecorded = 0x83E09DB0u, kWinTextShown = 0x83E384CCu;
inline constexpr uint32_t kStorageSelector = 0x83C24DACu;
inline constexpr uint32_t kSeedTag = 0x82006498u;
inline constexpr uint64_t kVersusSeedTag = 696, kRoundSeedTag = 757;
inline constexpr uint32_t kRoundSeed = 0x83BEA670u;
inline constexpr uint32_t kOnlineBase320 = 0x83E09CD0u, kOnlineBaseBC = 0x83E09CC8u;
inline constexpr uint32_t kOnlineCleared[] = {0x3A, 0x66, 0x7C};
inline constexpr uint32_t kMeter = 0x2B4, kMeterCopy = 0x2B3, kOpponentExtra = 0x3C6, kVersion = 0x3B6;
inline constexpr uint32_t kSideSelect = 0x3A2, kFinalRule = 0x3CC, kVersusWaitEnd = 0x3A8, kRoundByte541 = 0x541;
inline constexpr uint32_t kCameraX = 0xF88;
inline constexpr uint32_t kCameraRunLimit = 4096;
inline constexpr uint8_t kBothSides = 3, kExtraFighter = 16;
inline constexpr uint16_t kSaveWait = 5;
inline constexpr uint32_t kNoUser = 0xFFFFFFFFu;


// N round wins: the match is won above N - 1 and lasts at most 2N - 1 rounds (stored without a check).
inline void SetRounds(const Ram& ram, uint16_t wins) {
  // Two wins store 1 here and 3 as the round limit; three wins store 2 and 5. A count of 0 would
  // put 0xFFFF in both words.
  ram.Set16(kRoundWinsLess1, uint16_t(wins - 1));
  ram.Set16(ram::kRoundLimit, uint16_t(2 * wins - 1));
}

inline void Seed(Caller& call, uint32_t seed, uint64_t tag) { call(addr::ArcadeRandom_Seed, {seed, GA(kSeedTag), tag}); }

}  // namespace versus_states_detail

// The rules come from the online longs or from the chosen option record, go into work RAM, and are
// then copied from there to the set-up record, so both places hold the same values whatever the
// source.
PPC_FUNC(Match_PrepareRound) {
  using namespace versus_states_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  const uint32_t setup = GA(kSetupRecord);
  ram.Set8(kSetting385, vela::Load8(base, setup + kSetupSetting));
  if (GameMode(base) == kModeOnline) {
    // The source is a long and the target a byte, so just the low eight bits count: 0x100 would be
    // stored as 0.
    ram.Set8(ram::kTimerStop393, uint8_t(vela::Load32(base, GA(kOnlineTimerStop))));
    SetRounds(ram, uint16_t(vela::Load32(base, GA(kOnlineWins))));
    ram.Set8(kSelectSetting, uint8_t(vela::Load32(base, GA(kOnlineSelect))));
  } else {
    const uint32_t record = GA(kOptionRecords) + kOptionRecordSize * vela::Load32(base, GA(kOptionIndex));
    ram.Set8(ram::kTimerStop393, uint8_t(vela::Load32(base, record + kOptionTimerStop)));
    SetRounds(ram, uint16_t(vela::Load32(base, record + kOptionWins)));
    ram.Set8(kSelectSetting, uint8_t(vela::Load32(base, record + kOptionSelect)));
    // Overrides the value the option record just gave. It must stay ahead of the copy to the
    // set-up record, which reads this byte back.
    if (GameMode(base) == kModeOnePad) ram.Set8(ram::kTimerStop393, 0);
  }
  // The record gets the wins less one, cut to a byte: a match of two wins is stored as 1.
  vela::Store8(base, setup + kSetupWins, uint8_t(ram.U16(kRoundWinsLess1)));
  vela::Store8(base, setup + kSetupTimerStop, ram.U8(ram::kTimerStop393));
  vela::Store8(base, setup + kSetupSelect, ram.U8(kSelectSetting));
}

// A frame runs at most two logic steps: the normal one, which may ask for one more, and that extra one.
PPC_FUNC(Fight_StepSpeedControl) {
  using namespace versus_states_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  // Cleared on each call, so the mark is nonzero just during an extra step.
  ram.Set8(kExtraStep, 0);
  arcade::SetResultFlags(arc, ram.U16(kExtraSteps), Size::Word);
  // A waiting request means that this call is the extra step. It is used up and the routine
  // returns before the turbo and pattern tests; if those ran here too, turbo would ask again each
  // time and the frame's steps would have no end.
  if (ram.U16(kExtraSteps) != 0) {
    ram.Set8(kExtraStep, 0xFF);
    ram.Set16(kExtraSteps, 0);
    return;
  }
  arcade::SetResultFlags(arc, ram.U8(ram::kTurbo), Size::Byte);
  // Turbo is tested ahead of the speed enable byte, so it asks for the extra step even when the
  // speed patterns are off.
  if (ram.U8(ram::kTurbo) != 0) {
    ram.Set16(kExtraSteps, kOneMoreStep);
    return;
  }
  arcade::SetResultFlags(arc, ram.U8(ram::kSpeedEnable), Size::Byte);
  if (ram.U8(ram::kSpeedEnable) == 0) return;
  const uint32_t level = ram.U8(kSpeedLevel) & kMask5;
  // The level picks the pattern and the counter picks its bit: level 3 loads the long at +12, and
  // a counter of 33 tests bit 1. The pattern therefore repeats every 32 counts.
  arc.SetDL(0, vela::Load32(base, GA(kSpeedPatterns) + 4 * level));
  arc.SetDW(1, ram.U8(kLogicCounter) & kMask5);
  arcade::SetBitTestFlags(arc, arc.DL(0), arc.DW(1));
  if (arc.FR() != 0) ram.Set16(kExtraSteps, kOneMoreStep);
}

PPC_FUNC(GameState_ResetForNext) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::GameState_ResetForNext);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  for (uint32_t at : kWinStreaks) SetByte(base, at, 0);
  ram.Add16(ram::kMainState, 2);
  // The rule byte becomes 1 when the select byte is exactly 3, and 0 for all other values.
  ram.Set8(kFinalRule, ram.U8(kSideSelect) == kBothSides ? 1 : 0);
  // With this byte at 0, and turbo off, Fight_StepSpeedControl asks for no extra steps.
  ram.Set8(ram::kSpeedEnable, 0);
  // The state words are written first, then the four calls run in list order.
  for (uint32_t step : {addr::SoundCmd_SendFF00, addr::ObjSystem_Reset, addr::Arcade_ResetAll, addr::Arcade_ClearVideoRam}) {
    call(step);
  }
}

PPC_FUNC(Versus_StartSequence) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::Versus_StartSequence);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  for (uint32_t at : kVersusLongs) vela::Store32(base, GA(at), 0);
  Ram(arc, base).Add16(ram::kSubState, 2);
  call(addr::Match_ResetRoundState);
}

PPC_FUNC(Versus_WaitReady) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::Versus_WaitReady);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Either byte ends the wait. The wait byte is then cleared so that it can't end the next wait at
  // once; the stage flag is left as it is.
  if (ram.U8(ram::kStageFlag) != 0 || ram.U8(kVersusWaitEnd) != 0) {
    ram.Add16(ram::kSubState, 2);
    ram.Set8(kVersusWaitEnd, 0);
    return;
  }
  // Written on each waiting call, so the screen code is back at 9 before the select states run.
  vela::Store32(base, GA(kScreenCode), kVersusScreen);
  call(addr::Select_DispatchSubState);
}

PPC_FUNC(Versus_RecordFighters) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::Versus_RecordFighters);
  StackFrame<0x60> frame(ctx, base, 0x10);  // the session word
  Arc arc(base);
  const Ram ram(arc, base);
  for (int side : {0, 1}) {
    // The extra fighter has no number of its own in the fighter field: its flag takes precedence
    // and 16 is recorded in place of that field.
    const uint32_t code = ram.Player8(side, player::kExtraFighter) != 0 ? kExtraFighter : ram.Player8(side, player::kFighter);
    vela::Store32(base, GA(kFighterCode[side]), code);
    SetByte(base, kSideActiveCopy[side], ram.Player8(side, player::kSideActive));
    SetByte(base, kVersionCopy[side], ram.Player8(side, kVersion));
    SetByte(base, kPaletteCopy[side], ram.Player8(side, player::kPalette));
  }
  if (GameMode(base) == kModeOnePad) {
    call(addr::Versus_MarkSidesActive);
    // Picks the side opposite the pad's: a pad side byte of 0 gives k = 1, a nonzero one gives 0.
    // The text is shown for that side if its port has no user and the press-start byte is still 0.
    const uint32_t k = Byte(base, kPadSideByte) == 0 ? 1 : 0;
    if (vela::Load32(base, GA(kSidePorts[0]) + 4 * k) == kNoUser && Byte(base, kPressStartSide) == 0) {
      call(addr::PressStartText_Show, {k, GA(kPressStartText)});
    }
  }
  SetByte(base, kRecorded, 1);
  SetByte(base, kWinTextShown, 0);
  vela::Store32(base, GA(kScreenCode), 0);
  if (vela::Load32(base, GA(kStorageSelector)) != 0) call(addr::Lobby_StoreExtraFlags);
  call(addr::LobbyScreen_UpdatePlayerGauges);
  // The mode is tested first, so NetMatch_IsRunning is called online only. The seeding below is
  // done just when no match is running yet.
  if (GameMode(base) == kModeOnline && call(addr::NetMatch_IsRunning) == 0) {
    call(addr::NetSync_Begin);
    const uint32_t seed = frame.Local(0);
    // Zeroed before the call, so the seed is a definite 0 if the call stores nothing in it.
    vela::Store32(base, seed, 0);
    call(addr::Lobby_GetSessionWord, {seed});
    Seed(call, vela::Load32(base, seed), kVersusSeedTag);
    // A word store: it clears the counter byte that the speed pattern reads and the byte after it.
    ram.Set16(kLogicCounter, 0);
    ram.Set32(0x320, vela::Load32(base, GA(kOnlineBase320)));
    // The low byte is dropped, leaving an address on a 256-byte boundary.
    ram.Set32(ram::kVideoBaseBC, vela::Load32(base, GA(kOnlineBaseBC)) & 0xFFFFFF00u);
    for (uint32_t word : kOnlineCleared) ram.Set16(word, 0);
    ram.Set8(ram::kSideNumber, 1);
  }
  call(addr::Match_SetSpeedBytes);
  ram.Add16(ram::kSubSubState, 2);
  // Crossed over: each player's record gets the other player's extra-fighter flag.
  ram.SetPlayer8(1, kOpponentExtra, ram.Player8(0, player::kExtraFighter));
  ram.SetPlayer8(0, kOpponentExtra, ram.Player8(1, player::kExtraFighter));
  // Before the first round there is nothing to carry over, so both saved meters start at 0. In
  // later rounds they keep what Round_SaveMeters stored.
  if (ram.U16(ram::kRoundsPlayed) == 0) {
    SetByte(base, kSavedMeter[1], 0);
    SetByte(base, kSavedMeter[0], 0);
  }
  call(addr::ObjSystem_Reset);
  call(addr::Match_ResetFightState);
}

PPC_FUNC(Round_RestoreMeters) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::Round_RestoreMeters);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  ram.Add16(ram::kSubSubState, 2);
  const uint8_t mode = GameMode(base);
  if (mode == 0 || mode == kModeOneBoth || mode == kModeOnline) {
    for (int side : {0, 1}) {
      // The setting is read for each side by itself, and a value other than 1 leaves that side's
      // meter alone, so one side can carry its meter over while the other doesn't.
      if (Byte(base, kMeterSetting[side]) != 1) continue;
      ram.SetPlayer8(side, kMeter, Byte(base, kSavedMeter[side]));
      ram.SetPlayer8(side, kMeterCopy, Byte(base, kSavedMeter[side]));
    }
  }
  if (mode == kModeOnline) {
    // The seed word is sign-extended to 32 bits: 0x8000 is passed as 0xFFFF8000. A plain
    // zero-extended load would give a different seed.
    Seed(call, uint32_t(int32_t(int16_t(vela::Load16(base, GA(kRoundSeed))))), kRoundSeedTag);
    // Starts the speed pattern again from bit 0.
    ram.Set8(kLogicCounter, 0);
  }
  for (uint32_t step : {addr::Stage_RunSetups, addr::VideoRam_WriteCells, addr::Stage_SetBackdropWord,
                        addr::Palette_LoadFightPalettes}) {
    call(step);
  }
}

PPC_FUNC(Round_SaveMeters) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::Round_SaveMeters);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (GameMode(base) == kModeOnline) {
    // Online the wait is a count of calls and doesn't look at the task byte. Unlike
    // CountDownToZero it goes on below zero: from 5, the values 4 to 0 still wait and 0xFFFF, read
    // as -1, goes through.
    const uint16_t now = ram.CountDown16(ram::kCountdown0E);
    if (int16_t(now) >= 0) return;
  } else if (ram.U8(ram::kTaskDone) != 0) {
    return;
  }
  ram.Add16(ram::kSubSubState, 2);
  call(addr::SoundCmd_SendFF01);
  // The meters are read before the object system is reset below, and Round_RestoreMeters puts them
  // back for the next round.
  for (int side : {0, 1}) SetByte(base, kSavedMeter[side], ram.Player8(side, kMeter));
  ram.Set16(ram::kCountdown0E, kSaveWait);
  ram.Set8(ram::kRoundOver, 0);
  ram.Set8(kRoundByte541, 0);
  call(addr::VideoRam_ClearPlanes);
  call(addr::ObjSystem_Reset);
}

PPC_FUNC(Round_WaitTaskDone) {
  using namespace versus_states_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.U8(ram::kTaskDone) != 0) return;
  ram.Add16(ram::kSubSubState, 2);
  // Loads the word that the online branch of Round_SaveMeters counts down.
  ram.Set16(ram::kCountdown0E, kSaveWait);
  ram.Set8(ram::kTurbo, 0);
}

// The fixed objects run until the camera stays put within one logic step; a camera that never settles is
// given up on after as many runs as it could take to cross the whole fight area.
PPC_FUNC(Round_SettleCamera) {
  using namespace versus_states_detail;
  Caller call(ctx, base, addr::Round_SettleCamera);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  uint32_t runs = 0;
  do {
    // The countdown word serves as scratch space for the camera's x before the run. A count held
    // there is lost, and the word still holds a camera position when the routine ends.
    ram.Set16(ram::kCountdown0E, ram.U16(kCameraX));
    // Runs at least once. Just the x word is compared, and one run that leaves it unchanged ends
    // the loop; otherwise it stops after 4096 runs.
    call(addr::Fight_RunFixedObjects);
  } while (ram.U16(kCameraX) != ram.U16(ram::kCountdown0E) && ++runs < kCameraRunLimit);
  ram.Add16(ram::kSubState, 2);
  // The next sub-state begins with its own first step, so the inner state word goes back to 0.
  ram.Set16(ram::kSubSubState, 0);
}

PPC_FUNC(FightPhase_RunRoundSubState) { arcade::Forward(ctx, base, addr::FightPhase_RunRoundSubState, addr::Fight_RunStateFrameC); }

}  // namespace guest
