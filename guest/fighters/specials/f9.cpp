// Fighter file F9: the support region at the head of the file (the commands' charge holds, releases,
// charge-time loads, window loads, button window and state clears, the move entries and the starts from
// the pending strength) and the screen-band test the file's moves and two attack programs share.
#include "guest/fighters/specials/f9.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f9 {

namespace {

using fighters::field::kX;
using specials::field::kPendingStrength;
using specials::field::kSideIndex;
using specials::field::kButtons;
using specials::field::kStickInput;
using specials::field::kVersion;

bool SecondRuleSet(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }

// The charge time of one command: the entry `entry` of the value table the rules choose (the version
// table only where `version_counts`), the byte it points to stored in `timer`. A0 keeps the pointer.
void LoadChargeTime(uint8_t* base, uint32_t entry, uint32_t timer, bool version_counts) {
  const Player p(base);
  uint32_t table = kValuesFirst;
  if (SecondRuleSet(base)) {
    table = kValuesSecond;
  } else if (version_counts && p.U8(kVersion) != 0) {
    table = kValuesVersion;
  }
  const uint32_t pointer = vela::Load32(base, GA(table + entry));
  Arc(base).SetA(0, pointer);
  p.Set8(timer, vela::Load8(base, pointer));
}

// D0.w = the input word AND `bit`, FA = 0, FR = D0.w. True while the bit is held.
bool TestInput(uint8_t* base, uint32_t word, uint16_t bit) {
  Arc arc(base);
  const uint16_t held = Player(base).U16(word) & bit;
  arc.SetDW(0, held);
  arc.SetFA(0);
  arc.SetFR(int16_t(held));
  return held != 0;
}

// One frame of a charge hold: while the bit is held the charge time counts down and the command steps on
// when it runs out. False when the bit was let go (the caller reloads or clears).
bool ChargeHeld(uint8_t* base, uint32_t word, uint16_t bit, uint32_t state, uint32_t timer) {
  if (!TestInput(base, word, bit)) return false;
  const Player p(base);
  Arc arc(base);
  const uint8_t before = p.U8(timer);
  arc.SetFA(int8_t(before));
  const uint8_t left = uint8_t(before - 1);
  p.Set8(timer, left);
  arc.SetFR(int8_t(left));
  if (left == 0) StepOn(p, state);
  return true;
}

// A release: once the bit is let go the command steps on and its window is drawn.
void Release(Caller& call, uint8_t* base, uint32_t word, uint16_t bit, uint32_t state, uint32_t window,
             uint32_t table) {
  if (TestInput(base, word, bit)) return;
  const Player p(base);
  StepOn(p, state);
  p.Set8(window, DrawWindow(call, base, table));
}

// The move entries' shared tail: the start counted, the event counter bumped and the meter gain added
// (none for a gain of 0).
void CountStartAndGain(Caller& call, uint8_t* base, uint8_t gain) {
  CountAction(base);
  call(addr::Match_BumpEventCounter);
  if (gain == 0) return;
  Arc(base).SetDL(0, gain);
  call(addr::Player_AddSuperMeter);
}

}  // namespace

// The object's band of the visible screen: 0 left of camera x + 96 (only D0.b written), -1 from there to
// camera x + 288, 1 beyond.
void ClassifyScreenX(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t x = p.U16(kX);
  const uint16_t camera = vela::Load16(base, arc.A(5) + arcade::work_ram::kCameraX);
  const uint16_t start = uint16_t(camera + kBandStart);
  arc.SetDW(0, start);
  arc.SetFA(0);
  if (x < start) {
    arc.SetDB(0, 0);
    arc.SetFR(0);
    return;
  }
  const uint16_t end = uint16_t(start + kBandWidth);
  const int32_t band = x > end ? 1 : -1;
  arc.SetDL(0, uint32_t(band));
  arc.SetFR(band);
}

void ReloadChargeTimerC6(uint8_t* base) { LoadChargeTime(base, kChargeC5Entry, field::kChargeC6, false); }
void ReloadChargeTimer81(uint8_t* base) { LoadChargeTime(base, kCharge80Entry, field::kCharge81, true); }
void ReloadChargeTimer92(uint8_t* base) {
  Arc(base).SetDL(0, 0);
  LoadChargeTime(base, kCharge91Entry, field::kCharge92, true);
}
void Cmd2LoadChargeTime(uint8_t* base) { LoadChargeTime(base, kCharge88Entry, field::kCharge89, true); }

void ResetDetectorAC(uint8_t* base) { Player(base).Set8(field::kCmdAC, 0); }
void ClearByteC5(uint8_t* base) { Player(base).Set8(field::kCmdC5, 0); }
void ClearByte91(uint8_t* base) { Player(base).Set8(field::kCmd91, 0); }

// The move entries: one record each (move 8's entry writes no move code, its callers do, and gives no meter).
struct MoveEntry {
  uint32_t self;
  uint32_t command;     // the command's state byte, cleared
  int move_code;        // -1: not written
  bool clears_pause;    // +0xA6 cleared
  uint8_t gain;         // 0: no meter
};
inline constexpr MoveEntry kMoveEntries[] = {
    {addr::F9_EnterMove0, field::kCmd80, kMove0, false, 6},
    {addr::F9_EnterMove2, field::kCmd88, kMove2, false, 6},
    {addr::F9_EnterMove4, field::kCmd91, kMove4, true, 8},
    {addr::F9_EnterMove8, field::kCmdC5, -1, false, 0},
};

void EnterMove(Caller& call, uint8_t* base, const MoveEntry& e) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(e.command, 0);
  if (e.clears_pause) p.Set8(field::kPauseCopy, 0);
  if (e.move_code >= 0) p.Set8(field::kMoveCode, uint8_t(e.move_code));
  CountStartAndGain(call, base, e.gain);
  Answer(base, 1);
}

// Move 6's start: the command's strength becomes the move's; no move code (the shells write it); D0.b = 1.
void Move6Start(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(specials::field::kState, kSpecialMoveState);
  p.Copy8(field::kMove6Running, field::kMove6Strength);
  p.Set8(field::kCmdAC, 0);
  p.Set8(specials::field::kSubState, 0);
  p.Set8(specials::field::kSubSubState, 0);
  p.Set8(specials::field::kSpecialStarted, 1);
  CountStartAndGain(call, base, 8);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDB(0, 1);
  arc.SetFR(1);
}

// The starts from the pending strength: the strength bytes, then the entry (whose answer stands).
void StartMove8(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kMoveCode, kMove8);
  p.Copy8(field::kMove8Running, kPendingStrength);
  call(addr::F9_EnterMove8);
}
void StartPendingMove2(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(field::kMove2Strength, kPendingStrength);
  p.Copy8(field::kMove2Running, kPendingStrength);
  call(addr::F9_EnterMove2);
}
void StartPendingMove4(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(field::kMove4Strength, kPendingStrength);
  p.Copy8(field::kMove4Running, kPendingStrength);
  call(addr::F9_EnterMove4);
}

// Move 8's window after its release: 12 under the second rule set, else drawn (no further bonus).
void Cmd8LoadWindow(Caller& call, uint8_t* base) {
  const uint8_t drawn = DrawWindow(call, base, kWindowsC7);
  Player(base).Set8(field::kWindowC7, SecondRuleSet(base) ? kRuleSetWindowC7 : drawn);
}

// Move 6's hold: letting go of the stick's bit 0x0004 drops the command back to its first state.
void Cmd6ChargeHold(Caller& call, uint8_t* base) {
  if (!ChargeHeld(base, kStickInput, 0x0004, field::kCmdAC, field::kChargeAD)) call(addr::F9_ResetDetectorAC);
}
// Move 2's hold: letting go reloads the full charge time and the command stays.
void Cmd2ChargeHold(Caller& call, uint8_t* base) {
  if (!ChargeHeld(base, kStickInput, 0x0001, field::kCmd88, field::kCharge89)) {
    call(addr::F9_Cmd2LoadChargeTime);
  }
}

void Cmd0Release(Caller& call, uint8_t* base) {
  Release(call, base, kStickInput, 0x0001, field::kCmd80, field::kWindow82, kWindows82);
}
void Cmd2Release(Caller& call, uint8_t* base) {
  Release(call, base, kStickInput, 0x0001, field::kCmd88, field::kWindow8A, kWindows8A);
}
void Cmd4Release(Caller& call, uint8_t* base) {
  Release(call, base, kButtons, 0x0004, field::kCmd91, field::kWindow93, kWindows93);
}

// Move 4's button window: each run-out of the frames takes the strongest version away; the last clears
// the command.
void Cmd4ButtonWindow(Caller& call, uint8_t* base) {
  if (ButtonWindowRunOut(Player(base), field::kButtons94, field::kLevel95)) call(addr::CurObj_ClearByte91);
}

// The command machines: their check routines, the check list and their states.
namespace {

using specials::field::kFrameFlag169;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;

// D0 = 0, D0.b = the state byte, then the state's routine from the game's table.
void RunMachine(Caller& call, uint8_t* base, uint32_t state, uint32_t table, uint32_t entries) {
  Arc(base).SetDL(0, 0);
  DispatchState(call, base, {table, entries}, Player(base).U8(state), Selector::WordKept);
}

// A window byte one less (FR = the new value, FA = old XOR new); at 0 the command is given up.
bool WindowRanOut(Caller& call, uint8_t* base, uint32_t window, uint32_t clear) {
  Arc arc(base);
  return commands::WindowRanOut(call, Player(base), window, clear, &arc);
}

// The last direction taken: the command steps on and its button window opens at full level.
void OpenButtonWindow(const Player& p, uint32_t state, uint32_t frames, uint32_t level) {
  StepOn(p, state);
  p.Set8(frames, kButtonFrames);
  p.Set8(level, kButtonLevel);
}

// The freeze of the work RAM holds the machines outside mode 3.
bool FreezeHolds(uint8_t* base) {
  const uint32_t ram = Arc(base).A(5);
  return vela::Load8(base, ram + fighters::ram::kControlMode) != 3 &&
         vela::Load8(base, ram + fighters::ram::kStageFlag) != 0;
}

bool StickValueIs2(uint8_t* base) { return (Player(base).U16(kStickInput) & 0x000F) == 0x0002; }
bool ButtonsWordUp(uint8_t* base) { return TestInput(base, kButtons, 0x0008); }

// The last direction of moves 0, 2 and 4: the window counts down (its end gives the command up); once the
// direction is `taken`, the button window opens and a button of `group` on this frame goes to the shell.
struct LastDirection {
  uint32_t window, clear, state, frames, level;
  uint16_t group;
  uint32_t shell;
  bool (*taken)(uint8_t* base);
};
void TakeLastDirection(Caller& call, uint8_t* base, const LastDirection& d) {
  if (WindowRanOut(call, base, d.window, d.clear)) return;
  if (!d.taken(base)) return;
  OpenButtonWindow(Player(base), d.state, d.frames, d.level);
  commands::TestButtons(call, base, d.group, d.shell);
}

}  // namespace

// Move 6's machine: not run on stage 31, nor while the freeze holds outside mode 3.
void RunDetectorAC(Caller& call, uint8_t* base) {
  if (FreezeHolds(base)) return;
  if (vela::Load16(base, Arc(base).A(5) + arcade::work_ram::global::kStage) == kStageWithoutAC) return;
  RunMachine(call, base, field::kCmdAC, kStatesAC, 5);
}
void CheckMove0Command(Caller& call, uint8_t* base) { RunMachine(call, base, field::kCmd80, kStates80, 5); }
void CheckMove2Command(Caller& call, uint8_t* base) { RunMachine(call, base, field::kCmd88, kStates88, 5); }
// Move 8 exists only without the version flag.
void CheckMove8Command(Caller& call, uint8_t* base) {
  call(addr::Player_HasFlag3B6);
  if (Arc(base).FR() != 0) return;
  RunMachine(call, base, field::kCmdC5, kStatesC5, 7);
}
// Move 4's machine stands still while the freeze holds outside mode 3.
void CheckMove4Command(Caller& call, uint8_t* base) {
  if (FreezeHolds(base)) return;
  RunMachine(call, base, field::kCmd91, kStates91, 5);
}

// The check list: with the version flag moves 0, 2, 6, 4; without it 6, 0, 8, 2, 4.
void CheckList(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kPendingLatch, 0);
  if (p.U8(kVersion) != 0) {
    for (uint32_t check : {addr::F9_CheckMove0Command, addr::F9_CheckMove2Command, addr::F9_RunDetectorAC,
                           addr::F9_CheckMove4Command}) {
      call(check);
    }
    return;
  }
  for (uint32_t check : {addr::F9_RunDetectorAC, addr::F9_CheckMove0Command, addr::F9_CheckMove8Command,
                         addr::F9_CheckMove2Command, addr::F9_CheckMove4Command}) {
    call(check);
  }
}

// Move 6: the hold of the stick's bit 0x0004 begins the charge; its release opens the window; bit 0x0008
// (the horizontal bits kept without the version flag) opens 12 frames for a lower button.
void DetectorACAwaitHold(uint8_t* base) {
  if (!TestInput(base, kStickInput, 0x0004)) return;
  StepOn(Player(base), field::kCmdAC);
  LoadChargeTime(base, kChargeACEntry, field::kChargeAD, true);
}
void DetectorACAwaitRelease(Caller& call, uint8_t* base) {
  Release(call, base, kStickInput, 0x0004, field::kCmdAC, field::kChargeAD, kWindowsAD);
}
void DetectorACAwaitDirection(Caller& call, uint8_t* base) {
  if (WindowRanOut(call, base, field::kChargeAD, addr::F9_ResetDetectorAC)) return;
  if (!TestInput(base, kStickInput, 0x0008)) return;
  const Player p(base);
  StepOn(p, field::kCmdAC);
  p.Set8(field::kChargeAD, kWindowAfterAC);
  if (p.U8(kVersion) == 0) {
    const uint16_t horizontal = p.U16(kStickInput) & 0x0003;
    Arc(base).SetDW(0, horizontal);
    p.Set8(field::kMove6Strength, uint8_t(horizontal));
  }
  commands::TestButtons(call, base, kLowerGroup, addr::F9_Move6Shell);
}
void DetectorACAwaitButton(Caller& call, uint8_t* base) {
  if (WindowRanOut(call, base, field::kChargeAD, addr::F9_ResetDetectorAC)) return;
  commands::TestButtons(call, base, kLowerGroup, addr::F9_Move6Shell);
}

// Move 0: a charge of the stick's bit 0x0001, its release, the stick value 2, a lower button.
void Detector80Begin(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd80);
  call(addr::F9_ReloadChargeTimer81);
}
void Detector80Charge(Caller& call, uint8_t* base) {
  if (!ChargeHeld(base, kStickInput, 0x0001, field::kCmd80, field::kCharge81)) call(addr::F9_ReloadChargeTimer81);
}
void Detector80AwaitDirection(Caller& call, uint8_t* base) {
  TakeLastDirection(call, base,
                    {field::kWindow82, addr::CurObj_ClearByte80, field::kCmd80, field::kButtons83, field::kLevel84,
                     kLowerGroup, addr::F9_Move0Shell, StickValueIs2});
}
void Cmd0Buttons(Caller& call, uint8_t* base) {
  if (!commands::TestButtons(call, base, kLowerGroup, addr::F9_Move0Shell)) call(addr::CurObj_UpdateState83);
}

// Move 2: the same charge and direction with an upper button; its shell takes the strength the level allows.
void Detector88Begin(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd88);
  call(addr::F9_Cmd2LoadChargeTime);
}
void Cmd2LastStick(Caller& call, uint8_t* base) {
  TakeLastDirection(call, base,
                    {field::kWindow8A, addr::CurObj_ClearByte88, field::kCmd88, field::kButtons8B, field::kLevel8C,
                     kUpperGroup, addr::F9_Accept88, StickValueIs2});
}
void Detector88AwaitButton(Caller& call, uint8_t* base) {
  if (!commands::TestButtons(call, base, kUpperGroup, addr::F9_Accept88)) call(addr::CurObj_TickCountdown8B);
}
// Move 4: a charge of the buttons word's bit 0x0004, its release, its bit 0x0008, an upper button.
void Detector91Begin(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd91);
  call(addr::F9_ReloadChargeTimer92);
}
void Detector91Charge(Caller& call, uint8_t* base) {
  if (!ChargeHeld(base, kButtons, 0x0004, field::kCmd91, field::kCharge92)) call(addr::F9_ReloadChargeTimer92);
}
void Detector91AwaitDirection(Caller& call, uint8_t* base) {
  TakeLastDirection(call, base,
                    {field::kWindow93, addr::CurObj_ClearByte91, field::kCmd91, field::kButtons94, field::kLevel95,
                     kUpperGroup, addr::F9_Move4Shell, ButtonsWordUp});
}
void Cmd4Buttons(Caller& call, uint8_t* base) {
  if (!commands::TestButtons(call, base, kUpperGroup, addr::F9_Move4Shell)) call(addr::F9_Cmd4ButtonWindow);
}

// Move 8: a charge of the stick's bit 0x0001, its release, bits 0x0002 then 0x0001 each inside a drawn
// window, then bit 0x0002 and an upper button within 14 frames.
void Cmd8ChargeBegin(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmdC5);
  call(addr::F9_ReloadChargeTimerC6);
}
void DetectorC5Charge(Caller& call, uint8_t* base) {
  if (!ChargeHeld(base, kStickInput, 0x0001, field::kCmdC5, field::kChargeC6)) call(addr::F9_ReloadChargeTimerC6);
}
void DetectorC5AwaitRelease(Caller& call, uint8_t* base) {
  call(TestInput(base, kStickInput, 0x0001) ? addr::DebugOutputSink : addr::F9_Cmd8Advance);
}
void Cmd8Advance(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmdC5);
  call(addr::F9_Cmd8LoadWindow);
}
void Cmd8Step(Caller& call, uint8_t* base, uint16_t bit) {
  if (WindowRanOut(call, base, field::kWindowC7, addr::CurObj_ClearByteC5)) return;
  call((Player(base).U16(kStickInput) & bit) != 0 ? addr::F9_Cmd8Advance : addr::DebugOutputSink);
}
void Cmd8LastStick(Caller& call, uint8_t* base) {
  if (WindowRanOut(call, base, field::kWindowC7, addr::CurObj_ClearByteC5)) return;
  const Player p(base);
  if ((p.U16(kStickInput) & 0x0002) == 0) {
    call(addr::DebugOutputSink);
    return;
  }
  StepOn(p, field::kCmdC5);
  p.Set8(field::kButtonsC8, kWindowAfterC5);
  commands::TestButtons(call, base, kUpperGroup, addr::F9_Move8Shell);
}
void Cmd8Buttons(Caller& call, uint8_t* base) {
  if (WindowRanOut(call, base, field::kButtonsC8, addr::CurObj_ClearByteC5)) return;
  commands::TestButtons(call, base, kUpperGroup, addr::F9_Move8Shell);
}

// The shells a completed command calls with the buttons it found in D0.w, the deferred starts and the
// start of a recorded move.
namespace {

// The strength the buttons give in the group whose lightest button is `lightest`, in steps of `step`.
uint8_t ShellStrength(uint8_t* base, uint16_t lightest, uint8_t step) {
  Arc arc(base);
  const uint8_t strength = uint8_t(StrengthOf(arc.DW(0), lightest) * step);
  arc.SetDL(1, strength);
  return strength;
}

// The record of the move, unless this run of the check list has one already.
void Record(const Player& p, uint8_t move, uint8_t strength) {
  if (p.U8(kPendingLatch) != 0) return;
  p.Set8(kPendingMove, move);
  p.Set8(kPendingStrength, strength);
}

// After a refusal: the latch set when the record may be started later.
void LatchWhenKept(const Player& p) {
  if (p.U8(kPendingLatch) == 0 && p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
}

bool Refused(Caller& call, uint8_t* base, uint32_t check) {
  call(check);
  return Arc(base).FR() != 0;
}

// A shell's decision once its strength is taken: the record, the rule check, then either the move (its
// code written when `move_code` is 0 or more, the strength copied for the move, its start) or the latch.
// True when the move started.
struct Decision {
  uint8_t record;       // the pending code
  uint32_t check;       // the rule check asked
  int move_code;        // -1: left to the start
  uint32_t command, move;  // the strength byte of the command and of the move
  uint32_t start;
};
bool Decide(Caller& call, uint8_t* base, const Decision& d) {
  const Player p(base);
  Record(p, d.record, p.U8(d.command));
  if (Refused(call, base, d.check)) {
    LatchWhenKept(p);
    return false;
  }
  if (d.move_code >= 0) p.Set8(field::kMoveCode, uint8_t(d.move_code));
  p.Copy8(d.move, d.command);
  call(d.start);
  return true;
}

// The shells of moves 2 and 4: the strength in the upper group, refused above the button window's level;
// a refusal counts the window down.
void LimitedUpperShell(Caller& call, uint8_t* base, uint32_t level, uint32_t countdown, const Decision& d) {
  const Player p(base);
  Arc arc(base);
  const uint8_t strength = StrengthOf(arc.DW(0), 0x0100);
  p.Set8(d.command, strength);
  const uint8_t needed = uint8_t(2 * strength + 2);
  arc.SetDL(1, needed);
  if (needed > p.U8(level)) {
    call(countdown);
    return;
  }
  arc.SetFA(0);
  if (!Decide(call, base, d)) call(countdown);
}

}  // namespace

void Move8Shell(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = ShellStrength(base, 0x0100, 1);
  p.Set8(field::kMove8Strength, strength);
  Decide(call, base, {kMove8, addr::Player_VersionRuleCheckMarked, kMove8, field::kMove8Strength,
                      field::kMove8Running, addr::F9_EnterMove8});
}

// Move 6's strengths are 0, 2, 4; each needs at least its least window left.
void Move6Shell(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t strength = ShellStrength(base, 0x0010, 2);
  const uint16_t least = vela::Load16(base, GA(kMove6LeastWindow + strength));
  arc.SetDW(0, least);
  if (p.U8(field::kChargeAD) < uint8_t(least)) return;
  p.Set8(field::kMove6Command, strength);
  Decide(call, base, {kMove6, addr::Player_VersionRuleCheckEntry, kMove6, field::kMove6Command, field::kMove6Move,
                      addr::F9_Move6Start});
}

// Move 0's record is written with the version flag even over this run's record.
void Move0Shell(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = ShellStrength(base, 0x0010, 1);
  p.Set8(field::kMove0Strength, strength);
  const uint8_t needed = uint8_t(2 * strength + 2);
  Arc(base).SetDL(1, needed);
  if (p.U8(field::kLevel84) < needed) {
    call(addr::CurObj_UpdateState83);
    return;
  }
  const bool version = p.U8(kVersion) != 0;
  if (version || p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMove0);
    p.Set8(kPendingStrength, strength);
  }
  if (!Refused(call, base, addr::Player_VersionRuleCheckEntry)) {
    p.Copy8(field::kMove0Running, field::kMove0Strength);
    call(addr::F9_EnterMove0);
    return;
  }
  if (!version && p.U8(kPendingLatch) != 0) {
    call(addr::CurObj_UpdateState83);
    return;
  }
  if (p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
  call(addr::CurObj_UpdateState83);
}

// Move 2's shell, reached from its command's last states.
void Accept88(Caller& call, uint8_t* base) {
  LimitedUpperShell(call, base, field::kLevel8C, addr::CurObj_TickCountdown8B,
                    {kMove2, addr::Player_VersionRuleCheckEntry, -1, field::kMove2Strength, field::kMove2Running,
                     addr::F9_EnterMove2});
}

void Move4Shell(Caller& call, uint8_t* base) {
  LimitedUpperShell(call, base, field::kLevel95, addr::F9_Cmd4ButtonWindow,
                    {kMove4, addr::Player_VersionRuleCheckEntry, -1, field::kMove4Strength, field::kMove4Running,
                     addr::F9_EnterMove4});
}

// With the version flag and the rule bit 0 set only the record's code is written, not the move code.
void Move6DeferredStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kVersion) == 0) {
    p.Set8(field::kMoveCode, kMove6);
  } else {
    const bool bit = call(addr::RuleFlags_TestBit, {0}) != 0;
    if (!bit) p.Set8(field::kMoveCode, kMove6);
    p.Set8(kPendingMove, kMove6);
  }
  p.Copy8(field::kMove6Move, kPendingStrength);
  call(addr::F9_Move6Start);
}

void Move0DeferredStart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(field::kMove0Strength, kPendingStrength);
  p.Copy8(field::kMove0Running, kPendingStrength);
  call(addr::F9_EnterMove0);
}

// The recorded move, when one waits and the rules allow it now (move 8 by the super check unless the
// version flag is set): D0 = FR = 1 when it started, 0 otherwise.
void RunDeferredMove(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kFrameFlag169) == 0) {
    Answer(base, 0);
    return;
  }
  if (p.U8(kVersion) == 0 && p.U8(kPendingMove) == kMove8) {
    if (Refused(call, base, addr::Player_VersionRuleCheckMarked)) {
      Answer(base, 0);
      return;
    }
    call(addr::F9_StartMove8);
    return;
  }
  if (Refused(call, base, addr::Player_VersionRuleCheckEntry)) {
    Answer(base, 0);
    return;
  }
  arc.SetDL(0, 0);
  DispatchState(call, base, {kDeferredStarts, 5}, p.U8(kPendingMove), Selector::WordKept);
}

// The dispatchers: a state byte of the player into D0.b (the rest of D0 kept) and the routine of the
// game's table there, some after the hit pause.
namespace {

void Dispatch(Caller& call, uint8_t* base, uint32_t table, uint32_t byte) {
  DispatchState(call, base, {table, 0}, Player(base).U8(byte), Selector::WordKept);
}

// The hit pause one frame less: FA = 0, FR = the pause, then (when it runs) FA = old XOR new and FR = the
// new count, mirrored into +0xA6 while it is not 0 when `mirror`. True when the pause was 0.
bool PauseWasZero(uint8_t* base, bool mirror, uint8_t* left_out) {
  const Player p(base);
  Arc arc(base);
  const uint8_t pause = p.U8(specials::field::kHitPause);
  arc.SetFA(0);
  arc.SetFR(int8_t(pause));
  if (pause == 0) return true;
  const uint8_t left = uint8_t(pause - 1);
  p.Set8(specials::field::kHitPause, left);
  arc.SetFA(int8_t(pause ^ left));
  arc.SetFR(int8_t(left));
  if (mirror && left != 0) p.Set8(field::kPauseCopy, left);
  *left_out = left;
  return false;
}

// The pause with the state resumed on the frame it runs out.
void ResumeWithPause(Caller& call, uint8_t* base, uint32_t table) {
  uint8_t left = 0;
  if (!PauseWasZero(base, true, &left) && left != 0) return;
  Dispatch(call, base, table, specials::field::kSubState);
}

// The pause with the state resumed a frame after it ran out.
void DispatchAfterPause(Caller& call, uint8_t* base, uint32_t table, uint32_t byte, bool mirror) {
  uint8_t left = 0;
  if (!PauseWasZero(base, mirror, &left)) return;
  Dispatch(call, base, table, byte);
}

}  // namespace

void DispatchMoveCode(Caller& call, uint8_t* base) { Dispatch(call, base, kByMoveCode, field::kMoveCode); }
void SubStateStubA(Caller& call, uint8_t* base) { Dispatch(call, base, kSubStatesA, specials::field::kSubState); }
void SubStateStubB(Caller& call, uint8_t* base) { Dispatch(call, base, kSubStatesB, specials::field::kSubState); }
void DispatchButtonIndex(Caller& call, uint8_t* base) {
  Dispatch(call, base, kByButtonIndex, specials::field::kStrength);
}
void DispatchStateA(Caller& call, uint8_t* base) { Dispatch(call, base, kStatesA, specials::field::kSubState); }
void DispatchFlightStep(Caller& call, uint8_t* base) { Dispatch(call, base, kFlightSteps, field::kFlightStep); }
void HitStopThenDispatch(Caller& call, uint8_t* base, uint32_t table) { ResumeWithPause(call, base, table); }
void HitStopOrDispatch05(Caller& call, uint8_t* base) {
  DispatchAfterPause(call, base, kPausedSubSubStates, specials::field::kSubSubState, false);
}
void RunMoveStatesA(Caller& call, uint8_t* base) {
  DispatchAfterPause(call, base, kPausedStatesVersion, specials::field::kSubState, true);
}
// With the version flag the player's states are the twin's table.
void HitStopDispatchByVersion(Caller& call, uint8_t* base) {
  if (Player(base).U8(kVersion) != 0) {
    call(addr::F9_RunMoveStatesA);
    return;
  }
  DispatchAfterPause(call, base, kPausedStatesFirst, specials::field::kSubState, true);
}

// The normal attacks' states after the hit pause (counted down one a frame): the routine of the attack
// stance, D0 cleared first; the routine of +0x92, D0's upper bytes left as the caller had them.
void HitStopThenDispatch188(Caller& call, uint8_t* base) {
  uint8_t left = 0;
  if (!PauseWasZero(base, false, &left)) return;
  Arc(base).SetDL(0, 0);
  Dispatch(call, base, kAttacksByStance, field::kAttackStance);
}
void HitStopThenDispatch92(Caller& call, uint8_t* base) {
  DispatchAfterPause(call, base, kStatesBy92, field::kAttackState92, false);
}

// The attack of the button's kind by the sub-index: 4 bytes per sub-index, the upper group's table for kind 2.
void AttackByKindAndStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t kind = p.U8(specials::field::kKind);
  arc.SetFA(0);
  arc.SetFR(int8_t(kind));
  const uint32_t table = kind != 0 ? kUpperAttacks : kLowerAttacks;
  arc.SetA(1, table);
  DispatchState(call, base, {table, 0}, p.U8(specials::field::kSubIndex), Selector::WordDoubledKept);
}

// A new attack button starts the attack of `start`, whose answer stands; without one D0 = FR = 0.
void AttackOnNewButton(Caller& call, uint8_t* base, uint32_t start) {
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() != 0) {
    call(start);
    return;
  }
  Answer(base, 0);
}
void AttackButtonEntry(Caller& call, uint8_t* base) { AttackOnNewButton(call, base, addr::F9_Stance2AttackEntry); }
void AttackEntryStanding(Caller& call, uint8_t* base) { AttackOnNewButton(call, base, addr::F9_StandingAttack); }
void AttackEntryAirborne(Caller& call, uint8_t* base) { AttackOnNewButton(call, base, addr::F9_AirAttackEntry); }

// The standing attack: the buttons-now word in D6.w for the entries, stance 0, the entry of the button's
// kind (D0 cleared first), the start counted. D0 = FR = 1.
void StandingAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  p.Set8(field::kAttackStance, 0);
  Dispatch(call, base, kStandingByKind, specials::field::kKind);
  CountAction(base);
  Answer(base, 1);
}

// The attack step: the hit pause counted down, else the routine of the attack stance (the rest of D0 kept).
void AttackStep(Caller& call, uint8_t* base) {
  DispatchAfterPause(call, base, kAttackSteps, field::kAttackStance, false);
}
void DispatchStrengthB(Caller& call, uint8_t* base) {
  Dispatch(call, base, kStrengthsB, specials::field::kStrength);
}
void DispatchAttackState(Caller& call, uint8_t* base) {
  Dispatch(call, base, kAttackStates, specials::field::kSubState);
}
// The attack's variant: 4 bytes per attack index.
void DispatchAttackVariant(Caller& call, uint8_t* base) {
  DispatchState(call, base, {kAttackVariants, 0}, Player(base).U8(specials::field::kSubIndex),
                Selector::WordDoubledKept);
}

// The motion steps the file's move states share.
namespace {
using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kAirborne;
using fighters::field::kFacing;
using fighters::field::kFrameTimer;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;
using fighters::field::kWallContact;
using fighters::field::kY;

uint32_t Long(uint8_t* base, uint32_t off) { return vela::Load32(base, Player(base).at() + off); }

// The stick steers the air 5 pixels a frame (bit 0x0002 tested first).
void SteerFivePixels(uint8_t* base) {
  const Player p(base);
  const uint16_t buttons = p.U16(kButtons);
  uint32_t x = Long(base, kX);
  if ((buttons & 2) != 0) {
    x -= kAirSteer;
  } else if ((buttons & 1) != 0) {
    x += kAirSteer;
  }
  if ((buttons & 3) != 0) p.Set32(kX, x);
}
}  // namespace

// The horizontal speed stopped at the edge the object faces. FR = 0 exactly when it stopped.
void StopXAtFacingEdge(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t facing_edge = uint8_t(p.U8(kFacing) + 1);
  arc.SetDB(0, facing_edge);
  arc.SetFA(int8_t(facing_edge));
  const int8_t difference = int8_t(facing_edge - p.U8(kWallContact));
  arc.SetFR(difference);
  if (difference == 0) p.Set16(kVelocityX, 0);
}

// Both velocities, then the swing: up with a speed that drops by 64 each frame, then down with one that
// grows by 64.
void MoveWithVerticalSwing(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set32(kX, Long(base, kX) + uint32_t(int32_t(p.S16(kVelocityX)) * 256));
  p.Set32(kY, Long(base, kY) + uint32_t(int32_t(p.S16(kVelocityY)) * 256));
  arc.SetFA(0);
  const uint16_t speed = p.U16(kAccelerationY);
  const uint32_t swing = uint32_t(speed) * 256;
  arc.SetDL(0, swing);
  if (p.U8(field::kSwingPhase) != 0) {
    p.Set32(kY, Long(base, kY) - swing);
    p.Set16(kAccelerationY, uint16_t(speed + kSwingStep));
    return;
  }
  p.Set32(kY, Long(base, kY) + swing);
  arc.SetFA(int16_t(speed));
  const int16_t next = int16_t(speed - kSwingStep);
  p.Set16(kAccelerationY, uint16_t(next));
  arc.SetFR(next);
  if (next >= 0) return;
  p.Set16(kAccelerationY, 0);
  p.Set8(field::kSwingPhase, uint8_t(p.U8(field::kSwingPhase) + 1));
}

// A fall that stops the horizontal speed on any contact; the landing test's answer is the routine's.
void FallStopAtEdge(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(kWallContact) != 0) p.Set16(kVelocityX, 0);
  call(addr::CurObj_CheckLanding);
}

// The animation held on a cued frame, the motion in every case.
void StepUnlessMarkerAndMove(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  if (Player(base).U8(specials::field::kCue) == 0) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
}

// Falling: a landing stops all motion and moves to the next state and animation frame at once; otherwise
// the cue-gated step.
void FallThenLand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (attacks::FallingAndLanded(call, base)) {
    StepOn(p, specials::field::kSubState);
    p.Set8(kAirborne, 0);
    for (uint32_t word : {kVelocityX, kAccelerationX, kVelocityY, kAccelerationY}) p.Set16(word, 0);
    p.Set16(kFrameTimer, 1);
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::F9_StepUnlessMarkerAndMove);
}

// The standing attack entries: one record each of the repeat block (none: only its enable cleared), the
// far and near index by the distance, the strength sound, and whether a held direction tries the throw.
struct RepeatBlock {
  uint8_t bit, near, far;
  uint16_t distance, animation;
};
void SetRepeatBlock(const Player& p, const RepeatBlock& r) {
  p.Set8(field::kRepeatOn, 1);
  p.Set8(field::kRepeatBit, r.bit);
  p.Set8(field::kRepeatNear, r.near);
  p.Set8(field::kRepeatFar, r.far);
  p.Set16(field::kRepeatDistance, r.distance);
  p.Set16(field::kRepeatAnimation, r.animation);
}

struct StandingEntry {
  uint32_t self;
  bool repeats;
  RepeatBlock repeat;
  uint8_t far, near;
  uint16_t threshold;
  uint8_t strength;
  bool tries_throw;
  uint8_t throw_index = 0;
};
inline constexpr StandingEntry kStandingEntries[] = {
    {addr::F9_StandKind0Strength0, true, {4, 0, 1, 42, 68}, 1, 0, 42, 0, false},
    {addr::F9_ChooseMediumVariant, false, {}, 3, 2, 29, 1, true, kMediumThrowIndex},
    {addr::F9_StandKind0Strength2, false, {}, 5, 4, 53, 2, true, kThrowIndex},
    {addr::F9_StandKind2Strength0, true, {8, 0, 1, 24, 70}, 1, 0, 24, 0, false},
    {addr::F9_StandKind2Strength1, false, {}, 3, 2, 16, 1, false},
    {addr::F9_ChooseHeavyVariant, false, {}, 5, 4, 53, 2, false},
};

void StandingEntryRun(Caller& call, uint8_t* base, const StandingEntry& e) {
  const Player p(base);
  Arc arc(base);
  if (e.repeats) {
    SetRepeatBlock(p, e.repeat);
  } else {
    p.Set8(field::kRepeatOn, 0);
  }
  if (e.tries_throw) {
    // With direction bit 0 or 1 held (D6.w, the buttons-now word) the close throw of reach record 0.
    arc.SetFA(0);
    const uint16_t held = arc.DW(6) & 3;
    arc.SetDW(6, held);
    arc.SetFR(int16_t(held));
    if (held != 0) {
      arc.SetDL(0, 0);
      call(addr::GorrathFixMoveHelperHook);
      if (arc.FR() != 0) {
        p.Set8(specials::field::kSubIndex, e.throw_index);
        p.Set8(kFacing, 0);
        if ((p.U16(kButtons) & 2) != 0) p.Set8(kFacing, 1);
        return;
      }
    }
  }
  p.Set8(specials::field::kSubIndex, e.far);
  if (p.U16(field::kDistance) < e.threshold) p.Set8(specials::field::kSubIndex, e.near);
  arc.SetDL(0, e.strength);
  call(addr::SoundCmd_PlayStrengthSound);
}

// The stance-2 attack entry: the stance and the attack index of the strength, then the upper group's heavy
// attack's side sound (index 3 with stick bit 1 under the second rule set) or the strength sound, the light
// kick-group attack repeating. D0 = FR = 1.
void Stance2AttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(field::kAttackStance, kStance2);
  arc.SetDB(0, p.U8(specials::field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  const uint8_t strength = arc.DB(0);
  p.Set8(specials::field::kSubIndex, strength);
  const uint8_t kind = p.U8(specials::field::kKind);
  if (strength == 2 && kind != 0) {
    if (SecondRuleSet(base)) {
      const uint16_t up = p.U16(kStickInput) & 2;
      arc.SetDW(6, up);
      if (up != 0) p.Set8(specials::field::kSubIndex, kStance2VariantIndex);
    }
    arc.SetDB(0, uint8_t(p.U8(kFacing) ^ 1));
    arc.SetDL(1, kStance2HeavySounds);
    arc.SetDW(3, kStance2HeavySoundParameter);
    call(addr::SoundCmd_PlaySideVariant);
  } else {
    call(addr::SoundCmd_PlayStrengthSound);
    p.Set8(field::kRepeatOn, 0);
    if (kind == 0 && p.U8(specials::field::kStrength) == 0) SetRepeatBlock(p, {4, 0, 0, 0, 72});
  }
  Answer(base, 1);
}

// The airborne attack entry: the stance, the attack index of the strength (3 more while moving), the strength
// sound and the animation of the kind. A moving kind-0 medium attack without the version flag
// turns into state 10 and answers -1; every other answers 1.
void AirAttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(field::kAttackStance, kAirborneStance);
  arc.SetDB(0, uint8_t(p.U8(specials::field::kStrength) >> 1));
  p.Set8(specials::field::kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  const uint8_t kind = p.U8(specials::field::kKind);
  arc.SetDW(1, kind != 0 ? kAirAttackAnimationKind2 : kAirAttackAnimation);
  const bool moving = p.U16(kVelocityX) != 0;
  if (moving) p.Set8(specials::field::kSubIndex, uint8_t(p.U8(specials::field::kSubIndex) + 3));
  arc.SetDB(0, p.U8(specials::field::kSubIndex));
  call(addr::Player_SetAnimation);
  if (p.U8(kVersion) == 0 && moving && kind == 0 && p.U8(specials::field::kStrength) == 2) {
    p.Set8(fighters::field::kState, kAirAttackTurnState);
    Answer(base, -1);
    return;
  }
  Answer(base, 1);
}

// The airborne attack falls until it lands, which ends it in state 4; until then its animation runs.
void AirAttackFall(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::Landed(call, base)) {
    call(addr::Player_EnterState4);
    return;
  }
  call(addr::AnimationStep_Call);
}

// The next sub-state and the attack animation `animation` at the attack index.
void StartAttackAt(Caller& call, uint8_t* base, uint16_t animation) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  attacks::Animate(call, base, animation, p.U8(specials::field::kSubIndex), attacks::Width::Word);
}

// A ground attack's first sub-state: the animation of its stance and button kind at its attack index.
void GroundAttackStartAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool kind2 = p.U8(specials::field::kKind) != 0;
  uint16_t animation = kind2 ? kStance2AttackAnimationKind2 : kStance2AttackAnimation;
  if (p.U8(field::kAttackStance) == 0) animation = kind2 ? kStandingAttackAnimationKind2 : kStandingAttackAnimation;
  StartAttackAt(call, base, animation);
}
// The single-button attack's start: always the standing lower-group animation.
void StartAttackAnimation(Caller& call, uint8_t* base) { StartAttackAt(call, base, kStandingAttackAnimation); }

// A ground attack's run: the last frame ends it; on a cue frame of a repeatable attack a new press of the
// repeat button hands the player to the guard and input state when that state asks (the kick group's repeat
// keeping only the directions and its own group), or restarts the attack at the index of the distance.
void AttackRunWithRepeat(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t bit = p.U8(field::kRepeatBit);
  const bool gate = p.S16(specials::field::kFrameWord) >= 0 && p.U8(field::kRepeatOn) != 0 &&
                    p.U8(specials::field::kCue) != 0;
  if (gate) {
    arc.SetDW(0, uint16_t(~p.U16(specials::field::kButtonsPrevious) & p.U16(kButtons)));
    arc.SetDB(1, bit);
  }
  const uint16_t mask = (bit & 31u) < 16 ? uint16_t(1u << (bit & 31u)) : 0;
  if (!PressRepeatWanted(call, base, mask, gate, bit == kKickRepeatBit)) return;
  p.Set8(field::kRepeatCleared, 0);
  arc.SetDB(0, p.U8(field::kRepeatNear));
  if (p.U16(field::kDistance) >= p.U16(field::kRepeatDistance)) arc.SetDB(0, p.U8(field::kRepeatFar));
  p.Set8(specials::field::kSubIndex, arc.DB(0));
  arc.SetDB(0, uint8_t(p.U8(specials::field::kStrength) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDB(0, p.U8(specials::field::kSubIndex));
  arc.SetDW(1, p.U16(field::kRepeatAnimation));
  call(addr::Player_SetAnimation);
}

// Move 4's rise: a landing ends the move in state 4 (the hit pause kept only under rule flag 25); in the air
// an edge stops the x motion, and the move's contact takes the next state at once with the opponent's facing.
void Move4Rise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::F9_MoveWithVerticalSwing);
  if (attacks::Landed(call, base)) {
    if (call(addr::RuleFlags_TestBit, {kRuleKeepsHitPause}) == 0) p.Set8(specials::field::kHitPause, 0);
    call(addr::Player_EnterState4);
    return;
  }
  if (p.U8(kWallContact) != 0) p.Set16(kVelocityX, 0);
  if (p.U8(field::kMove4Contact) == 0) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(field::kOpponentFacingA9, vela::Load8(base, p.Opponent() + kFacing));
  p.Set16(kFrameTimer, 1);
  p.Set8(specials::field::kHitPause, 0);
  call(addr::CurObj_StepAnimation);
}

// The leap's direction: the horizontal stick when held (bit 1 wins), else the random byte's bit of `pattern`
// (its low four bits choosing it), facing 1 when that bit is `set_faces_one`.
void LeapDirectionByStickOrChance(Caller& call, uint8_t* base, uint16_t pattern, bool set_faces_one) {
  const Player p(base);
  Arc arc(base);
  const uint16_t held = p.U16(kButtons) & 3;
  if (held != 0) {
    p.Set8(kFacing, (held & 2) != 0 ? 1 : 0);
    return;
  }
  call(addr::Arcade_RandomByte);
  arc.SetDW(1, pattern);
  const bool set = ((pattern >> (arc.DB(0) & 15)) & 1) != 0;
  p.Set8(kFacing, set == set_faces_one ? 1 : 0);
}

// The motion words of a leap, the x ones negated for the leap toward falling x (`away`) unless
// `negate_acceleration` is false, which keeps the x acceleration's sign.
void SetLeapMotion(const Player& p, const LeapMotion& m, bool away, bool negate_acceleration) {
  p.Set16(kVelocityX, away ? uint16_t(-m.vx) : m.vx);
  p.Set16(kAccelerationX, away && negate_acceleration ? uint16_t(-m.ax) : m.ax);
  p.Set16(kVelocityY, m.vy);
  p.Set16(kAccelerationY, m.ay);
}

// Move 4's leap at the end of the rise: the high leap when the contact's bit 7 is clear, the player is 64 or
// more high and the opponent's +0x123 is clear, its direction by the screen band unless the stick or the
// middle band leaves it free, its flatter motion when the opponent faced the same way at contact; else the
// low leap by the stick or chance. Then the leap's animation.
void Move4LeapDecision(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if ((p.U16(specials::field::kFrameWord) & 0x8000) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  p.Set8(specials::field::kSubSubState, 0);
  const bool high = (p.U8(field::kMove4Contact) & 0x80) == 0 && p.U16(kY) >= kHighLeapLeastY &&
                    vela::Load8(base, p.Opponent() + kOpponentBlocksHighLeap) == 0;
  if (high) {
    call(addr::CurObj_ClassifyScreenX);
    const int32_t band = arc.FR();
    if (band == -1 || (p.U16(kButtons) & 3) != 0) {
      LeapDirectionByStickOrChance(call, base, 0xAAAA, false);
    } else if (p.U8(kFacing) != uint8_t(band)) {
      p.Set8(kFacing, uint8_t(p.U8(kFacing) ^ 1));
    }
    p.Set8(field::kFlightStep, kHighLeap);
    const bool flatter = p.U8(field::kOpponentFacingA9) == p.U8(kFacing);
    SetLeapMotion(p, flatter ? kHighLeapFlatter : kHighLeapMotion, p.U8(kFacing) != 0, true);
    arc.SetDB(0, uint8_t(p.U8(field::kLeapStrength) + 3));
  } else {
    LeapDirectionByStickOrChance(call, base, 0x5555, true);
    p.Set8(field::kFlightStep, kLowLeap);
    SetLeapMotion(p, kLowLeapMotion, p.U8(kFacing) != 0, false);
    arc.SetDL(0, kLowLeapIndex);
  }
  arc.SetDW(1, kMove4Animation);
  call(addr::Player_SetAnimation);
}

// Move 6's descent: a flight frame; 24 or less above the ground the landing strike of the strength starts,
// facing the opponent's side; until then the animation steps and its first cue turns the player once, 24
// pixels over.
void Move6Descent(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::F9_Move6FlightStep);
  const uint16_t ground = vela::Load16(base, arc.A(5) + arcade::work_ram::global::kGroundLevel);
  if (int16_t(p.U16(kY) - kLandingStrikeHeight - ground) <= 0) {
    StepOn(p, specials::field::kSubState);
    p.Set8(specials::field::kSubSubState, 0);
    arc.SetDB(0, uint8_t((p.U8(field::kMove6Move) >> 1) + kLandingStrikeFirstIndex));
    arc.SetDW(1, kMove6Animation);
    p.Copy8(kFacing, fighters::field::kOpponentSide);
    call(addr::Player_SetAnimation);
    return;
  }
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kMove6Turned) != 0 || p.U8(specials::field::kCue) == 0) return;
  p.Set8(field::kMove6Turned, 1);
  const uint8_t facing = uint8_t(p.U8(kFacing) ^ 1);
  p.Set8(kFacing, facing);
  const uint16_t x = p.U16(kX);
  p.Set16(kX, facing == 1 ? uint16_t(x + kTurnShift) : uint16_t(x - kTurnShift));
}

// Move 6 in the air: the swinging flight until it lands (state 4); while the follow-up window runs a new
// lower-group press (the window's last frame counting) starts the follow-up strike toward the opponent's
// side, its sub-index from the lowest button held now.
void Move6AirFollowUp(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::F9_MoveWithVerticalSwing);
  call(addr::CurObj_StepAnimation);
  if (attacks::Landed(call, base)) {
    call(addr::Player_EnterState4);
    return;
  }
  call(addr::CurObj_StopXAtFacingEdge);
  arc.SetFA(0);
  const uint8_t window = p.U8(field::kFollowUpWindow);
  if (window == 0) return;
  p.Set8(field::kFollowUpWindow, uint8_t(window - 1));
  arc.SetDW(1, 0x0070);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) return;
  StepOn(p, specials::field::kSubState);
  const uint16_t held = p.U16(kButtons);
  uint32_t index = 5;
  if ((held & 0x0010) != 0) {
    index = 3;
  } else if ((held & 0x0020) != 0) {
    index = 4;
  }
  arc.SetDL(0, index);
  p.Copy8(kFacing, fighters::field::kOpponentSide);
  SetLeapMotion(p, kFollowUpMotion, p.U8(kFacing) == 0, true);
  arc.SetDW(1, kMove6Animation);
  call(addr::Player_SetAnimation);
}

// Move 6's cue step: the animation steps; on a frame without a cue the descent starts in the same frame.
void Move6CueStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) != 0) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(specials::field::kSubSubState, 0);
  call(addr::F9_Move6Descent);
}

// Move 0's sound step: the move's side sound, then its leap state in the same frame.
void Move0SoundStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  arc.SetDB(0, uint8_t(p.U8(kFacing) ^ 1));
  arc.SetDL(1, kMove0Sounds);
  arc.SetDW(3, kMove0SoundParameter);
  call(addr::SoundCmd_PlaySideVariant);
  call(addr::F9_Move0Leap);
}

// Move 2's jump start: the jump animation of the strength, then the launch step in the same frame.
void Move2JumpStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  arc.SetDB(0, p.U8(field::kMove2Running));
  arc.SetDW(1, kMove2JumpAnimation);
  call(addr::Player_SetAnimation);
  call(addr::F9_Move2Launch);
}

// Move 4 in the air: the stick steers it 5 pixels a frame, a held lower-group button starts the air strike
// (the lowest button held choosing the sub-index), and a landing ends the move in state 4.
void Move4AirControl(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  SteerFivePixels(base);
  call(addr::CurObj_StepAnimation);
  arc.SetFA(0);
  const uint16_t held = p.U16(kButtons) & 0x0070;
  arc.SetDW(1, held);
  if (held != 0) {
    StepOn(p, specials::field::kSubSubState);
    CountAction(base);
    uint8_t index = 6;
    if ((held & 0x0010) == 0) index = 7;
    if ((held & 0x0030) == 0) index = 8;
    arc.SetDL(0, index);
    arc.SetDW(1, kMove4Animation);
    call(addr::Player_SetAnimation);
  }
  call(addr::F9_FallStopAtEdge);
  if (arc.FR() != 0) call(addr::Player_EnterState4);
}

// The upper-group heavy attack of stance 2: its animation (the variant's when the entry chose index 3),
// then on the first cued frame its launch speeds.
void Stance2Kind2Strength2Start(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  const uint8_t strength = uint8_t(p.U8(specials::field::kStrength) >> 1);
  arc.SetDB(0, strength);
  if (p.U8(specials::field::kSubIndex) == kLungeIndex) {
    p.Set8(field::kLungeVariant, 0);
    p.Set8(specials::field::kSubIndex, strength);
    arc.SetDW(1, kLungeAnimation);
  } else {
    p.Set8(field::kLungeVariant, 1);
    p.Set8(specials::field::kSubIndex, kLungeIndex);
    arc.SetDL(0, 0);
    arc.SetDW(1, kLungeVariantAnimation);
  }
  call(addr::Player_SetAnimation);
}

void Stance2Kind2Strength2Launch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(specials::field::kCue) != 0) {
    StepOn(p, specials::field::kSubState);
    arc.SetDB(0, p.U8(specials::field::kStrength));
    const uint16_t offset = uint16_t(arc.DW(0) * 2);
    arc.SetDW(0, offset);
    uint16_t velocity = vela::Load16(base, GA(kLungeSpeeds + offset));
    uint16_t deceleration = vela::Load16(base, GA(kLungeSpeeds + 2 + offset));
    if (p.U8(field::kLungeVariant) != 0) deceleration = kLungeVariantDeceleration;
    arc.SetFA(0);
    if (p.U8(kFacing) == 0) {
      velocity = uint16_t(-velocity);
      deceleration = uint16_t(-deceleration);
    }
    p.Set16(kVelocityX, velocity);
    p.Set16(kAccelerationX, deceleration);
  }
  call(addr::CurObj_StepAnimation);
}

// Move 0: at the last frame of the start animation the leap by the move's strength, with the start
// animation's sub-index 1.
void Move0Leap(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(p.S16(specials::field::kFrameWord));
  if (p.S16(specials::field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  p.Set16(kVelocityY, kLeapRise);
  p.Set16(kAccelerationY, kLeapGravity);
  p.Set16(kAccelerationX, 0);
  arc.SetDB(0, p.U8(field::kMove0Running));
  const uint16_t offset = uint16_t(arc.DW(0) << 2);
  arc.SetDW(0, offset);
  uint16_t speed = vela::Load16(base, GA(kLeapSpeeds + offset));
  p.Set16(field::kLeapValueA2, vela::Load16(base, GA(kLeapSpeeds + 2 + offset)));
  p.Set16(field::kLeapValueAA, vela::Load16(base, GA(kLeapValuesAA + offset)));
  if (p.U8(kFacing) == 0) speed = uint16_t(-speed);
  p.Set16(kVelocityX, speed);
  p.Set8(kAirborne, 1);
  p.Copy16(field::kLeapStartX, kX);
  arc.SetDL(0, 1);
  arc.SetDW(1, p.U16(field::kLeapAnimation));
  call(addr::Player_SetAnimation);
}


// The single-button attacks' throw, slide and end states.
namespace {
using fighters::field::kAnimFrame;
using fighters::field::kBlockContact;
using fighters::field::kOpponentSide;
using fighters::field::kFighter;

// A landing ends the move in state 4; the hit pause is kept only under rule flag 25.
void EndAtLanding(Caller& call, uint8_t* base) {
  if (call(addr::RuleFlags_TestBit, {kRuleKeepsHitPause}) == 0) Player(base).Set8(specials::field::kHitPause, 0);
  call(addr::Player_EnterState4);
}

// The aim at a point of the opponent: the x velocity covering the distance (plus `x_offset`) in 32 frames,
// the y velocity to the body point of the opponent's fighter id in the table of its state (no more than 144
// above); the flight bytes cleared.
struct AimTables {
  uint32_t airborne, flagged, standing;
};
void AimAtOpponent(uint8_t* base, uint16_t x_offset, const AimTables& t) {
  const Player p(base);
  Arc arc(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  const uint16_t dx = uint16_t(vela::Load16(base, opponent + kX) + x_offset - p.U16(kX));
  p.Set16(kVelocityX, uint16_t(dx << 3));
  uint32_t table = t.airborne;
  if (vela::Load8(base, opponent + kAirborne) == 0) {
    table = t.flagged;
    const uint32_t frame = vela::Load32(base, opponent + kAnimFrame);
    arc.SetA(2, frame);
    if (vela::Load8(base, frame + field::kAnimFrameFlag) == 0) table = t.standing;
  }
  arc.SetA(1, table);
  arc.SetDL(0, uint32_t(vela::Load8(base, opponent + kFighter)) * 2);
  const uint16_t height = vela::Load16(base, GA(table + arc.DW(0)));
  arc.SetDW(1, height);
  uint16_t dy = uint16_t(vela::Load16(base, opponent + kY) + height - p.U16(kY));
  if (dy > kAimMostHeight) dy = kAimMostHeight;
  dy = uint16_t(dy << 3);
  arc.SetDW(0, dy);
  p.Set16(kVelocityY, dy);
  p.Set8(field::kMove4Contact, 0);
  p.Set8(field::kSwingPhase, 0);
  p.Set8(field::kFlightStep, 0);
}

// The animation of the strength byte `strength` halved plus `first`, in animation `animation`.
void AnimationOfStrength(Caller& call, uint8_t* base, uint32_t strength, uint8_t first, uint16_t animation) {
  Arc arc(base);
  arc.SetDW(1, animation);
  arc.SetDB(0, uint8_t((Player(base).U8(strength) >> 1) + first));
  call(addr::Player_SetAnimation);
}

}  // namespace

// The throw: on the cued frame the grab sound and the opponent thrown (state 20) toward the player's back.
void ThrowGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  arc.SetDL(1, kThrowGrabSounds);
  call(addr::SoundCmd_PlayObjectSound);
  arc.SetDL(0, 0);
  arc.SetDL(1, 0);
  arc.SetDB(1, uint8_t(p.U8(kFacing) ^ 1));
  arc.SetDW(2, kThrowGrabParameter);
  call(addr::Opponent_EnterState20);
}

// The slide: pushed on until the x speed is 0, then the next animation frame at once.
void SlideUntilStopped(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_PushForward);
  arc.SetFA(0);
  if (p.U16(kVelocityX) != 0) return;
  StepOn(p, specials::field::kSubState);
  const uint32_t next = vela::Load32(base, p.at() + kAnimFrame) + kAnimFrameSize;
  arc.SetA(0, next);
  p.Set32(kAnimFrame, next);
  p.Set16(kFrameTimer, vela::Load16(base, next));
  p.Set16(specials::field::kFrameWord, vela::Load16(base, next + 2));
}

// The last frame ends the attack in state 2; before it the animation steps.
void FinishAtEndFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetFA(0);
  const int16_t image = Player(base).S16(specials::field::kFrameWord);
  arc.SetFR(image);
  call(image < 0 ? addr::Player_ResetToState2 : addr::CurObj_StepAnimation);
}

// Move 6's leap: the target x (the opponent's now), the x motion by the gap, the y motion by the strength
// and the leap animation of the strength.
void Move6Launch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  p.Set16(field::kLeapStartX, vela::Load16(base, opponent + kX));
  const uint16_t gap = uint16_t((p.U16(field::kDistance) >> 4) & 0x1E);
  arc.SetDW(1, gap);
  p.Set16(kVelocityX, vela::Load16(base, GA(kMove6SpeedX + gap)));
  p.Set16(kAccelerationX, vela::Load16(base, GA(kMove6AccelX + gap)));
  arc.SetDB(0, p.U8(field::kMove6Move));
  const uint16_t strength = arc.DW(0);
  p.Set16(kVelocityY, vela::Load16(base, GA(kMove6SpeedY + strength)));
  p.Set16(kAccelerationY, vela::Load16(base, GA(kMove6AccelY + strength)));
  AnimationOfStrength(call, base, field::kMove6Move, 0, kMove6Animation);
}

// Move 6's rise (the tables give facing 1's motion): the edge it moves toward ends the move; once the
// forward speed runs out it turns toward the target, 32 pixels short of it, covered in 20 frames.
void Move6Rise(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(kFacing) == 0) {
    p.Set16(kVelocityX, uint16_t(-p.U16(kVelocityX)));
    p.Set16(kAccelerationX, uint16_t(-p.U16(kAccelerationX)));
    call(addr::CurObj_AccelerateAndMove);
    p.Set16(kVelocityX, uint16_t(-p.U16(kVelocityX)));
    p.Set16(kAccelerationX, uint16_t(-p.U16(kAccelerationX)));
  } else {
    call(addr::CurObj_AccelerateAndMove);
  }
  const uint8_t edge = uint8_t((p.U8(kFacing) + 1) & p.U8(kBlockContact));
  arc.SetDB(0, edge);
  if (edge != 0) {
    call(addr::Player_ResetMoveFields);
    return;
  }
  if (p.S16(kVelocityX) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  const uint16_t short_of = p.U8(kFacing) != 0 ? uint16_t(-kTurnShort) : kTurnShort;
  arc.SetDW(1, short_of);
  const int16_t distance = int16_t(p.U16(field::kLeapStartX) - p.U16(kX) - short_of);
  const int16_t quotient = int16_t(distance / kTurnFrames), remainder = int16_t(distance % kTurnFrames);
  arc.SetDL(0, uint32_t(uint16_t(remainder)) << 16 | uint16_t(quotient));
  const uint16_t speed = uint16_t(uint16_t(quotient) << 8);
  arc.SetDW(0, speed);
  p.Set16(kVelocityX, speed);
  p.Set16(kAccelerationX, 0);
  AnimationOfStrength(call, base, field::kMove6Move, kTurnFirstIndex, kMove6Animation);
}

// Move 6's descent: the animation held on a cued frame, the motion, and at the landing the next sub-state.
void Move6Descend(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(kAirborne, 0);
}

// Move 6's recovery: at the last frame the common sound and the end of the move.
void Move6Recover(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if ((Player(base).U8(specials::field::kFrameWord) & 0x80) == 0) return;
  call(addr::SoundCmd_PlayCommonSound);
  call(addr::Player_ResetByFrameFlag);
}

// Move 0's start: without the version flag the flag +0x29D and the word +0x29E = 104; the start animation
// of the strength at its first sub-index.
void Move0Start(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  if (p.U8(kVersion) == 0) {
    p.Set8(field::kMove0StartFlag, 1);
    p.Set16(field::kMove0StartWord29E, kMove0StartWord);
  }
  arc.SetDL(0, uint32_t(p.U8(field::kMove0Running)) * 2);
  const uint16_t animation = vela::Load16(base, GA(kMove0Animations + arc.DW(0)));
  arc.SetDW(1, animation);
  p.Set16(field::kLeapAnimation, animation);
  call(addr::Player_SetAnimationFirst);
}

// Move 4's start (the hit pause first counted out without the version flag, going on in the frame it runs
// out): the animation of the strength, then the aim.
void Move4Start(Caller& call, uint8_t* base) {
  const Player p(base);
  uint8_t left = 0;
  if (p.U8(kVersion) == 0 && !PauseWasZero(base, true, &left) && left != 0) return;
  StepOn(p, specials::field::kSubState);
  Arc arc(base);
  arc.SetDB(0, p.U8(field::kLeapStrength));
  arc.SetDW(1, kMove4StartAnimation);
  call(addr::Player_SetAnimation);
  call(addr::F9_Move4AimAtOpponent);
}

// Move 4's aim at the opponent's body point, with the flight's arc term.
void Move4AimAtOpponent(uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  AimAtOpponent(base, 0, {kMove4BodyAirborne, kMove4BodyFlagged, kMove4BodyStanding});
  p.Set16(kAccelerationY, kMove4ArcTerm);
}

// The flight to its apex: a landing ends the move; past the apex the follow-up window opens.
void FlightToApex(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::F9_MoveWithVerticalSwing);
  call(addr::CurObj_StepAnimation);
  if (attacks::Landed(call, base)) {
    call(addr::Player_EnterState4);
    return;
  }
  call(addr::CurObj_StopXAtFacingEdge);
  Arc(base).SetFA(0);
  if (p.U8(field::kSwingPhase) == 0) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(field::kFollowUpWindow, kFollowUpFrames);
}

// The flight against a wall: the landing ends the move; either contact of the faced side stops the x motion;
// the cued frame holds the animation and takes the next sub-state.
void FlightWallStop(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::F9_MoveWithVerticalSwing);
  if (attacks::Landed(call, base)) {
    EndAtLanding(call, base);
    return;
  }
  const uint8_t faced = uint8_t(p.U8(kFacing) + 1);
  arc.SetDB(0, faced);
  if (faced == p.U8(kWallContact) || faced == p.U8(kBlockContact)) p.Set16(kVelocityX, 0);
  arc.SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
}

void StepUntilLanded(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  call(addr::F9_FallStopAtEdge);
  if (Arc(base).FR() != 0) call(addr::Player_EnterState4);
}

// The steered air step: the landing is tested only while falling.
void SteerInAir(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  SteerFivePixels(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (p.U8(kWallContact) != 0) p.Set16(kVelocityX, 0);
  arc.SetFA(0);
  if (!attacks::FallingAndLanded(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  EndAtLanding(call, base);
}

// The airborne attack: the landing ends it; on a cued frame a new press of 0x0020 starts its follow-up.
void AirAttackFollowUp(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::Landed(call, base)) {
    call(addr::Player_EnterState4);
    return;
  }
  arc.SetFA(0);
  if (p.U8(specials::field::kCue) != 0) {
    const uint16_t pressed = uint16_t(~p.U16(specials::field::kButtonsPrevious) & p.U16(kButtons));
    arc.SetDW(0, pressed);
    if ((pressed & kFollowUpButton) != 0) {
      StepOn(p, specials::field::kSubState);
      arc.SetDL(0, kFollowUpIndex);
      arc.SetDW(1, kFollowUpAnimation);
      call(addr::Player_SetAnimation);
      return;
    }
  }
  call(addr::AnimationStep_Call);
}

// A landing while falling turns into the bounce with the strength-2 sound and the next frame at once; until
// then the cue-gated step.
void LandAndBounce(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (!attacks::FallingAndLanded(call, base)) {
    call(addr::F9_StepUnlessMarkerAndMove);
    return;
  }
  StepOn(p, specials::field::kSubState);
  SetLeapMotion(p, kBounceMotion, p.U8(kFacing) == 0, true);
  arc.SetDL(0, 2);
  call(addr::SoundCmd_PlayStrengthSound);
  p.Set16(kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

// Move 6's aim at a point beside the opponent: the x offset of the recorded direction (for facing 1), the
// body point of the opponent's state, the flight's gravity, the turn flag cleared, the leap animation.
void Move6Aim(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  arc.SetDB(0, p.U8(field::kMove6Running));
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  uint16_t offset = vela::Load16(base, GA(kMove6AimOffsetX + arc.DW(0)));
  if (p.U8(kFacing) == 0) offset = uint16_t(-offset);
  AimAtOpponent(base, offset, {kMove6AimAirborne, kMove6AimFlagged, kMove6AimStanding});
  p.Set16(kAccelerationX, 0);
  p.Set8(field::kMove6Turned, 0);
  p.Set16(kAccelerationY, kMove6AimGravity);
  AnimationOfStrength(call, base, field::kMove6Move, 0, kMove6Animation);
}

// One frame of move 6's flight: rising until the apex, braking 8 frames, then steered by the stick.
void Move6FlightStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  const int8_t phase = int8_t(p.U8(specials::field::kSubSubState));
  arc.SetFR(phase);
  if (phase == 0) {
    if (p.S16(kVelocityY) >= 0) return;
    p.Set8(specials::field::kSubSubState, 2);
    p.Set8(fighters::field::kFrameCountdown, kBrakeFrames);
    p.Set16(kAccelerationX, uint16_t(p.S16(kVelocityX) >> 3));
    return;
  }
  if (phase > 0) {
    const uint8_t left = uint8_t(p.U8(fighters::field::kFrameCountdown) - 1);
    p.Set8(fighters::field::kFrameCountdown, left);
    if (left != 0) return;
    p.Set8(specials::field::kSubSubState, uint8_t(phase - 4));
    p.Set16(kVelocityX, 0);
    p.Set16(kAccelerationX, 0);
    return;
  }
  const uint16_t buttons = p.U16(kButtons);
  arc.SetDW(0, buttons);
  uint32_t x = Long(base, kX);
  if ((buttons & 1) != 0) x += kAirSteer;
  if ((buttons & 2) != 0) x -= kAirSteer;
  p.Set32(kX, x);
}

// Move 6 near the ground: once it rises no more or is within 24 pixels of the ground, it faces the opponent
// and takes the landing animation of its strength.
void Move6GroundApproach(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (p.S16(kVelocityY) < 0) {
    const uint16_t ground = vela::Load16(base, arc.A(5) + arcade::work_ram::global::kGroundLevel);
    if (int16_t(p.U16(kY) - kLandingStrikeHeight - ground) > 0) {
      call(addr::CurObj_StepAnimation);
      return;
    }
  }
  StepOn(p, specials::field::kSubState);
  p.Copy8(kFacing, kOpponentSide);
  AnimationOfStrength(call, base, field::kMove6Move, kLandingStrikeFirstIndex, kMove6Animation);
}

// Move 0's rise: the motion until the apex, then it hangs there (sub-index 2 of its animation).
void Move0Rise(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.S16(kVelocityY) >= 0) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  StepOn(p, specials::field::kSubState);
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
  arc.SetDL(0, 2);
  arc.SetDW(1, p.U16(field::kLeapAnimation));
  call(addr::Player_SetAnimation);
}

// Move 0's hover: its time, or a contact on the faced side, ends it with gravity (sub-index 1); the drift
// goes on every frame.
void Move0Hover(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t time = p.U16(field::kLeapValueAA);
  arc.SetFA(int16_t(time));
  const uint16_t left = uint16_t(time - 1);
  p.Set16(field::kLeapValueAA, left);
  bool ends = left == 0;
  if (!ends) {
    const uint8_t contact = uint8_t(p.U8(kWallContact) | p.U8(kBlockContact));
    arc.SetDB(1, contact);
    const uint8_t faced = uint8_t((p.U8(kFacing) + 1) & contact);
    arc.SetDB(0, faced);
    ends = faced != 0;
    if (!ends) call(addr::CurObj_StepAnimation);
  }
  if (ends) {
    StepOn(p, specials::field::kSubState);
    p.Set16(kAccelerationY, kHoverEndGravity);
    arc.SetDL(0, 1);
    arc.SetDW(1, p.U16(field::kLeapAnimation));
    call(addr::Player_SetAnimation);
  }
  call(addr::CurObj_AccelerateAndMove);
}

// Move 0's fall: the landing takes the next sub-state with an animation step, otherwise the motion.
void Move0Fall(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  StepOn(p, specials::field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::CurObj_StepAnimation);
}

// Move 2's launch on the first uncued frame: the motion of its strength (for facing 1), airborne, an extra
// animation step and the strength-2 sound.
void Move2Launch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    StepOn(p, specials::field::kSubState);
    arc.SetDB(0, p.U8(field::kMove2Running));
    const uint16_t at = uint16_t(arc.DW(0) << 3);
    arc.SetDW(0, at);
    const uint32_t record = kMove2Launches + at;
    const LeapMotion m{vela::Load16(base, GA(record)), vela::Load16(base, GA(record + 2)),
                       vela::Load16(base, GA(record + 4)), vela::Load16(base, GA(record + 6))};
    SetLeapMotion(p, m, p.U8(kFacing) == 0, true);
    p.Set8(kAirborne, 1);
    call(addr::CurObj_StepAnimation);
    arc.SetDL(0, 2);
    call(addr::SoundCmd_PlayStrengthSound);
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest::fighters::specials::f9

namespace guest {
namespace f9s = fighters::specials::f9;
PUGIL_FIGHTER_LEAF(CurObj_ClassifyScreenX, f9s::ClassifyScreenX)
PUGIL_FIGHTER_LEAF(F9_ReloadChargeTimerC6, f9s::ReloadChargeTimerC6)
PUGIL_FIGHTER_LEAF(F9_ReloadChargeTimer81, f9s::ReloadChargeTimer81)
PUGIL_FIGHTER_LEAF(F9_ReloadChargeTimer92, f9s::ReloadChargeTimer92)
PUGIL_FIGHTER_LEAF(F9_Cmd2LoadChargeTime, f9s::Cmd2LoadChargeTime)
PUGIL_FIGHTER_LEAF(F9_ResetDetectorAC, f9s::ResetDetectorAC)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteC5, f9s::ClearByteC5)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte91, f9s::ClearByte91)
PUGIL_FIGHTER_MEMBER(F9_EnterMove0, f9s::kMoveEntries, 0, f9s::EnterMove)
PUGIL_FIGHTER_MEMBER(F9_EnterMove2, f9s::kMoveEntries, 1, f9s::EnterMove)
PUGIL_FIGHTER_MEMBER(F9_EnterMove4, f9s::kMoveEntries, 2, f9s::EnterMove)
PUGIL_FIGHTER_MEMBER(F9_EnterMove8, f9s::kMoveEntries, 3, f9s::EnterMove)
PUGIL_FIGHTER_ROUTINE(F9_Move6Start, f9s::Move6Start)
PUGIL_FIGHTER_ROUTINE(F9_StartMove8, f9s::StartMove8)
PUGIL_FIGHTER_ROUTINE(F9_StartPendingMove2, f9s::StartPendingMove2)
PUGIL_FIGHTER_ROUTINE(F9_StartPendingMove4, f9s::StartPendingMove4)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8LoadWindow, f9s::Cmd8LoadWindow)
PUGIL_FIGHTER_ROUTINE(F9_Cmd6ChargeHold, f9s::Cmd6ChargeHold)
PUGIL_FIGHTER_ROUTINE(F9_Cmd2ChargeHold, f9s::Cmd2ChargeHold)
PUGIL_FIGHTER_ROUTINE(F9_Cmd0Release, f9s::Cmd0Release)
PUGIL_FIGHTER_ROUTINE(F9_Cmd2Release, f9s::Cmd2Release)
PUGIL_FIGHTER_ROUTINE(F9_Cmd4Release, f9s::Cmd4Release)
PUGIL_FIGHTER_ROUTINE(F9_Cmd4ButtonWindow, f9s::Cmd4ButtonWindow)
PUGIL_FIGHTER_ROUTINE(F9_RunDetectorAC, f9s::RunDetectorAC)
PUGIL_FIGHTER_ROUTINE(F9_CheckMove0Command, f9s::CheckMove0Command)
PUGIL_FIGHTER_ROUTINE(F9_CheckMove2Command, f9s::CheckMove2Command)
PUGIL_FIGHTER_ROUTINE(F9_CheckMove8Command, f9s::CheckMove8Command)
PUGIL_FIGHTER_ROUTINE(F9_CheckMove4Command, f9s::CheckMove4Command)
PUGIL_FIGHTER_ROUTINE(F9_CheckList, f9s::CheckList)
PUGIL_FIGHTER_LEAF(F9_DetectorAC_AwaitHold, f9s::DetectorACAwaitHold)
PUGIL_FIGHTER_ROUTINE(F9_DetectorAC_AwaitRelease, f9s::DetectorACAwaitRelease)
PUGIL_FIGHTER_ROUTINE(F9_DetectorAC_AwaitDirection, f9s::DetectorACAwaitDirection)
PUGIL_FIGHTER_ROUTINE(F9_DetectorAC_AwaitButton, f9s::DetectorACAwaitButton)
PUGIL_FIGHTER_ROUTINE(F9_Detector80_Begin, f9s::Detector80Begin)
PUGIL_FIGHTER_ROUTINE(F9_Detector80_Charge, f9s::Detector80Charge)
PUGIL_FIGHTER_ROUTINE(F9_Detector80_AwaitDirection, f9s::Detector80AwaitDirection)
PUGIL_FIGHTER_ROUTINE(F9_Cmd0Buttons, f9s::Cmd0Buttons)
PUGIL_FIGHTER_ROUTINE(F9_Detector88_Begin, f9s::Detector88Begin)
PUGIL_FIGHTER_ROUTINE(F9_Cmd2LastStick, f9s::Cmd2LastStick)
PUGIL_FIGHTER_ROUTINE(F9_Detector88_AwaitButton, f9s::Detector88AwaitButton)
PUGIL_FIGHTER_ROUTINE(F9_Accept88, f9s::Accept88)
PUGIL_FIGHTER_ROUTINE(F9_Detector91_Begin, f9s::Detector91Begin)
PUGIL_FIGHTER_ROUTINE(F9_Detector91_Charge, f9s::Detector91Charge)
PUGIL_FIGHTER_ROUTINE(F9_Detector91_AwaitDirection, f9s::Detector91AwaitDirection)
PUGIL_FIGHTER_ROUTINE(F9_Cmd4Buttons, f9s::Cmd4Buttons)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8ChargeBegin, f9s::Cmd8ChargeBegin)
PUGIL_FIGHTER_ROUTINE(F9_DetectorC5_Charge, f9s::DetectorC5Charge)
PUGIL_FIGHTER_ROUTINE(F9_DetectorC5_AwaitRelease, f9s::DetectorC5AwaitRelease)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8Advance, f9s::Cmd8Advance)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8StepBit1, f9s::Cmd8Step, 0x0002)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8StepBit0, f9s::Cmd8Step, 0x0001)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8LastStick, f9s::Cmd8LastStick)
PUGIL_FIGHTER_ROUTINE(F9_Cmd8Buttons, f9s::Cmd8Buttons)
PUGIL_FIGHTER_ROUTINE(F9_Move8Shell, f9s::Move8Shell)
PUGIL_FIGHTER_ROUTINE(F9_Move6Shell, f9s::Move6Shell)
PUGIL_FIGHTER_ROUTINE(F9_Move0Shell, f9s::Move0Shell)
PUGIL_FIGHTER_ROUTINE(F9_Move4Shell, f9s::Move4Shell)
PUGIL_FIGHTER_ROUTINE(F9_Move6DeferredStart, f9s::Move6DeferredStart)
PUGIL_FIGHTER_ROUTINE(F9_Move0DeferredStart, f9s::Move0DeferredStart)
PUGIL_FIGHTER_ROUTINE(F9_RunDeferredMove, f9s::RunDeferredMove)
PUGIL_FIGHTER_ROUTINE(F9_DispatchMoveCode, f9s::DispatchMoveCode)
PUGIL_FIGHTER_ROUTINE(F9_SubStateStubA, f9s::SubStateStubA)
PUGIL_FIGHTER_ROUTINE(F9_SubStateStubB, f9s::SubStateStubB)
PUGIL_FIGHTER_ROUTINE(F9_DispatchButtonIndex, f9s::DispatchButtonIndex)
PUGIL_FIGHTER_ROUTINE(F9_DispatchStateA, f9s::DispatchStateA)
PUGIL_FIGHTER_ROUTINE(F9_DispatchFlightStep, f9s::DispatchFlightStep)
PUGIL_FIGHTER_ROUTINE(F9_HitStopThenDispatchA, f9s::HitStopThenDispatch, f9s::kPausedStatesA)
PUGIL_FIGHTER_ROUTINE(F9_HitStopThenDispatchB, f9s::HitStopThenDispatch, f9s::kPausedStatesB)
PUGIL_FIGHTER_ROUTINE(F9_HitStopThenDispatchC, f9s::HitStopThenDispatch, f9s::kPausedStatesC)
PUGIL_FIGHTER_ROUTINE(F9_HitStopOrDispatch05, f9s::HitStopOrDispatch05)
PUGIL_FIGHTER_ROUTINE(F9_RunMoveStatesA, f9s::RunMoveStatesA)
PUGIL_FIGHTER_ROUTINE(F9_HitStopDispatchByVersion, f9s::HitStopDispatchByVersion)
PUGIL_FIGHTER_ROUTINE(F9_AttackByKindAndStrength, f9s::AttackByKindAndStrength)
PUGIL_FIGHTER_ROUTINE(F9_AttackButtonEntry, f9s::AttackButtonEntry)
PUGIL_FIGHTER_ROUTINE(F9_AttackEntryStanding, f9s::AttackEntryStanding)
PUGIL_FIGHTER_ROUTINE(F9_AttackEntryAirborne, f9s::AttackEntryAirborne)
PUGIL_FIGHTER_ROUTINE(F9_StandingAttack, f9s::StandingAttack)
PUGIL_FIGHTER_ROUTINE(F9_AttackStep, f9s::AttackStep)
PUGIL_FIGHTER_ROUTINE(F9_DispatchStrengthB, f9s::DispatchStrengthB)
PUGIL_FIGHTER_ROUTINE(F9_DispatchAttackState, f9s::DispatchAttackState)
PUGIL_FIGHTER_ROUTINE(F9_DispatchAttackVariant, f9s::DispatchAttackVariant)
PUGIL_FIGHTER_LEAF(CurObj_StopXAtFacingEdge, f9s::StopXAtFacingEdge)
PUGIL_FIGHTER_LEAF(F9_MoveWithVerticalSwing, f9s::MoveWithVerticalSwing)
PUGIL_FIGHTER_ROUTINE(F9_FallStopAtEdge, f9s::FallStopAtEdge)
PUGIL_FIGHTER_ROUTINE(F9_StepUnlessMarkerAndMove, f9s::StepUnlessMarkerAndMove)
PUGIL_FIGHTER_ROUTINE(F9_FallThenLand, f9s::FallThenLand)
PUGIL_FIGHTER_ROUTINE(F9_Stance2Kind2Strength2Start, f9s::Stance2Kind2Strength2Start)
PUGIL_FIGHTER_ROUTINE(F9_Stance2Kind2Strength2Launch, f9s::Stance2Kind2Strength2Launch)
PUGIL_FIGHTER_ROUTINE(F9_Move0Leap, f9s::Move0Leap)
PUGIL_FIGHTER_ROUTINE(F9_HitStopThenDispatch188, f9s::HitStopThenDispatch188)
PUGIL_FIGHTER_ROUTINE(F9_HitStopThenDispatch92, f9s::HitStopThenDispatch92)
PUGIL_FIGHTER_MEMBER(F9_StandKind0Strength0, f9s::kStandingEntries, 0, f9s::StandingEntryRun)
PUGIL_FIGHTER_MEMBER(F9_ChooseMediumVariant, f9s::kStandingEntries, 1, f9s::StandingEntryRun)
PUGIL_FIGHTER_MEMBER(F9_StandKind0Strength2, f9s::kStandingEntries, 2, f9s::StandingEntryRun)
PUGIL_FIGHTER_MEMBER(F9_StandKind2Strength0, f9s::kStandingEntries, 3, f9s::StandingEntryRun)
PUGIL_FIGHTER_MEMBER(F9_StandKind2Strength1, f9s::kStandingEntries, 4, f9s::StandingEntryRun)
PUGIL_FIGHTER_MEMBER(F9_ChooseHeavyVariant, f9s::kStandingEntries, 5, f9s::StandingEntryRun)
PUGIL_FIGHTER_ROUTINE(F9_Stance2AttackEntry, f9s::Stance2AttackEntry)
PUGIL_FIGHTER_ROUTINE(F9_AirAttackEntry, f9s::AirAttackEntry)
PUGIL_FIGHTER_ROUTINE(F9_AirAttackFall, f9s::AirAttackFall)
PUGIL_FIGHTER_ROUTINE(F9_AttackRunWithRepeat, f9s::AttackRunWithRepeat)
PUGIL_FIGHTER_ROUTINE(F9_Move4Rise, f9s::Move4Rise)
PUGIL_FIGHTER_ROUTINE(F9_Move4LeapDecision, f9s::Move4LeapDecision)
PUGIL_FIGHTER_ROUTINE(F9_Move4AirControl, f9s::Move4AirControl)
PUGIL_FIGHTER_ROUTINE(F9_Move6AirFollowUp, f9s::Move6AirFollowUp)
PUGIL_FIGHTER_ROUTINE(F9_Move6Descent, f9s::Move6Descent)
PUGIL_FIGHTER_ROUTINE(F9_Move6CueStep, f9s::Move6CueStep)
PUGIL_FIGHTER_ROUTINE(F9_Move0SoundStep, f9s::Move0SoundStep)
PUGIL_FIGHTER_ROUTINE(F9_Move2JumpStart, f9s::Move2JumpStart)
PUGIL_FIGHTER_ROUTINE(F9_GroundAttackStartAnimation, f9s::GroundAttackStartAnimation)
PUGIL_FIGHTER_ROUTINE(F9_StartAttackAnimation, f9s::StartAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F9_ThrowGrab, f9s::ThrowGrab)
PUGIL_FIGHTER_ROUTINE(F9_SlideUntilStopped, f9s::SlideUntilStopped)
PUGIL_FIGHTER_ROUTINE(F9_FinishAtEndFrame, f9s::FinishAtEndFrame)
PUGIL_FIGHTER_ROUTINE(F9_Move6Launch, f9s::Move6Launch)
PUGIL_FIGHTER_ROUTINE(F9_Move6Rise, f9s::Move6Rise)
PUGIL_FIGHTER_ROUTINE(F9_Move6Descend, f9s::Move6Descend)
PUGIL_FIGHTER_ROUTINE(F9_Move6Recover, f9s::Move6Recover)
PUGIL_FIGHTER_ROUTINE(F9_Move0Start, f9s::Move0Start)
PUGIL_FIGHTER_ROUTINE(F9_Move4Start, f9s::Move4Start)
PUGIL_FIGHTER_LEAF(F9_Move4AimAtOpponent, f9s::Move4AimAtOpponent)
PUGIL_FIGHTER_ROUTINE(F9_FlightToApex, f9s::FlightToApex)
PUGIL_FIGHTER_ROUTINE(F9_FlightWallStop, f9s::FlightWallStop)
PUGIL_FIGHTER_ROUTINE(F9_StepUntilLanded, f9s::StepUntilLanded)
PUGIL_FIGHTER_ROUTINE(F9_SteerInAir, f9s::SteerInAir)
PUGIL_FIGHTER_ROUTINE(F9_AirAttackFollowUp, f9s::AirAttackFollowUp)
PUGIL_FIGHTER_ROUTINE(F9_LandAndBounce, f9s::LandAndBounce)
PUGIL_FIGHTER_ROUTINE(F9_Move6Aim, f9s::Move6Aim)
PUGIL_FIGHTER_ROUTINE(F9_Move6FlightStep, f9s::Move6FlightStep)
PUGIL_FIGHTER_ROUTINE(F9_Move6GroundApproach, f9s::Move6GroundApproach)
PUGIL_FIGHTER_ROUTINE(F9_Move0Rise, f9s::Move0Rise)
PUGIL_FIGHTER_ROUTINE(F9_Move0Hover, f9s::Move0Hover)
PUGIL_FIGHTER_ROUTINE(F9_Move0Fall, f9s::Move0Fall)
PUGIL_FIGHTER_ROUTINE(F9_Move2Launch, f9s::Move2Launch)
}  // namespace guest
