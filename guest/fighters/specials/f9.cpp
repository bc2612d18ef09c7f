// Fighter file F9: the support region at the head of the file (the commands' charge holds, releases,
// charge-time loads, window loads, button window and state clears, the move entries and the starts from
// the pending strength) and the screen-band test the file's moves and two attack programs share.
#include "guest/fighters/specials/f9.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/fighters/common/routine.h"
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

void EnterMove0(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(field::kCmd80, 0);
  p.Set8(field::kMoveCode, kMove0);
  CountStartAndGain(call, base, 6);
  Answer(base, 1);
}

void EnterMove2(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(field::kCmd88, 0);
  p.Set8(field::kMoveCode, kMove2);
  CountStartAndGain(call, base, 6);
  Answer(base, 1);
}

void EnterMove4(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(field::kCmd91, 0);
  p.Set8(field::kPauseCopy, 0);
  p.Set8(field::kMoveCode, kMove4);
  CountStartAndGain(call, base, 8);
  Answer(base, 1);
}

// Move 8's entry writes no move code (its callers do) and gives no meter.
void EnterMove8(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(field::kCmdC5, 0);
  CountStartAndGain(call, base, 0);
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
PUGIL_FIGHTER_ROUTINE(F9_EnterMove0, f9s::EnterMove0)
PUGIL_FIGHTER_ROUTINE(F9_EnterMove2, f9s::EnterMove2)
PUGIL_FIGHTER_ROUTINE(F9_EnterMove4, f9s::EnterMove4)
PUGIL_FIGHTER_ROUTINE(F9_EnterMove8, f9s::EnterMove8)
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
}  // namespace guest
