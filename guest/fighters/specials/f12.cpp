// Fighter file F12: the support region at the head of the file (the first states of the five charge
// commands, their clears, the move starts and the hit-stop dispatcher) and the command region at its end
// (the later states of the command machines, the shells, the button combinations, the deferred starts and
// the check list).
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f12 {

// The file's fields of the player record (offsets from A6). Moves 1 to 5 are the charge moves.
namespace field {
inline constexpr uint32_t kCmd3 = 0x88, kTimer3 = 0x89, kStrength3 = 0x8A, kCopy3 = 0x8B;
inline constexpr uint32_t kCmd4 = 0x8C, kTimer4 = 0x8D, kStrength4 = 0x8E, kCopy4 = 0x8F;
inline constexpr uint32_t kCmd5 = 0x90, kTimer5 = 0x91, kStrength5 = 0x92, kCopy5 = 0x93;
inline constexpr uint32_t kMoveId = 0x94, kMoveByte95 = 0x95;
inline constexpr uint32_t kCmd2 = 0x99, kTimer2 = 0x9A, kStrength2 = 0x9B;
inline constexpr uint32_t kCmd1 = 0x9D, kTimer1 = 0x9E, kStrength1 = 0x9F, kCopy1 = 0xA0;
inline constexpr uint32_t kStateSelect = 0x87;  // the byte the hit-stop dispatcher runs by
}  // namespace field

// The game's data the file reads.
inline constexpr uint32_t kChargeSlots = 0x83B41B24u, kChargeSlotsVersion = 0x83B41BA8u;
inline constexpr uint32_t kChargeSlotsRules = 0x83B41C4Cu;
inline constexpr uint32_t kCharge1 = 0x83B41B34u, kCharge2 = 0x83B41B30u;
inline constexpr uint32_t kWindows1 = 0x83A30798u, kWindows2 = 0x83A307B8u, kWindows3 = 0x83A307D8u;
inline constexpr uint32_t kWindows4 = 0x83A307F8u, kWindows5 = 0x83A30818u;
inline constexpr uint32_t kStateRoutines87 = 0x83A3077Cu;
inline constexpr uint32_t kStates1 = 0x83A309C8u, kStates2 = 0x83A309DCu, kStates3 = 0x83A309F8u;
inline constexpr uint32_t kStates4 = 0x83A30A70u, kStates5 = 0x83A30A0Cu;
inline constexpr uint32_t kGate1 = 0x83A30868u, kGate3 = 0x83A30870u, kGate4 = 0x83A30878u, kGate5 = 0x83A30880u;
inline constexpr uint32_t kDeferredStarts = 0x83A30888u;

namespace f12_detail {

using specials::field::kButtons;
using specials::field::kFrameFlag169;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;
using specials::field::kPendingStrength;
using specials::field::kSideIndex;
using specials::field::kStickInput;
using specials::field::kVersion;

inline constexpr uint16_t kBit0 = 0x0001, kBit1 = 0x0002, kBit2 = 0x0004, kBit3 = 0x0008;
inline constexpr uint8_t kDownBack = 5, kBack = 2;

bool RuleSet(uint8_t* base) { return commands::AlternativeRules(base); }

// What a charge state reads as held: the stick value exactly, a bit of the stick word or of the buttons
// word, or (move 2) bit 0x0004 of the stick word without bit 0x0002. D0.w is left with what was tested.
enum class Held : uint8_t { kStickValue5, kStickBit, kButtonsBit, kDownWithoutBack };
bool IsHeld(uint8_t* base, Held held, uint16_t bit) {
  const Player p(base);
  Arc arc(base);
  const uint16_t stick = p.U16(kStickInput);
  switch (held) {
    case Held::kStickValue5:
      arc.SetDW(0, uint16_t(stick & commands::kStickBits));
      return arc.DW(0) == kDownBack;
    case Held::kStickBit:
      arc.SetDW(0, uint16_t(stick & bit));
      return arc.DW(0) != 0;
    case Held::kButtonsBit:
      arc.SetDW(0, uint16_t(p.U16(kButtons) & bit));
      return arc.DW(0) != 0;
    case Held::kDownWithoutBack:
      arc.SetDW(0, uint16_t(stick & kBit1));
      if (arc.DW(0) != 0) return false;
      arc.SetDW(0, uint16_t(stick & kBit2));
      return arc.DW(0) != 0;
  }
  return false;
}

// The charge time: the byte behind a pointer long, one fixed long or the long of the array the rule set
// (first) or the version flag chooses, at the move's entry.
struct ChargeTime {
  uint32_t fixed;  // 0: chosen from the three arrays by `entry`
  uint32_t entry;
};
uint8_t LoadChargeTime(uint8_t* base, const ChargeTime& c) {
  uint32_t slot = c.fixed;
  if (slot == 0) {
    const uint32_t array = RuleSet(base)                            ? kChargeSlotsRules
                           : Player(base).U8(kVersion) != 0 ? kChargeSlotsVersion
                                                            : kChargeSlots;
    slot = array + 4u * c.entry;
  }
  const uint32_t at = vela::Load32(base, GA(slot));
  Arc(base).SetA(0, at);
  return vela::Load8(base, at);
}

// The first three states of a charge command.
struct Charge {
  uint32_t command, timer;
  uint32_t clear;
  Held begin_held, hold_held;
  uint16_t begin_bit, hold_bit;
  ChargeTime time;
  uint32_t windows;  // the release window table
};
struct ChargeRoutine {
  uint32_t self;
  const Charge& charge;
};

// State 0: the held input starts the charge with its time; without it the command stays at rest.
void ChargeBegin([[maybe_unused]] Caller& call, uint8_t* base, const ChargeRoutine& r) {
  const Charge& c = r.charge;
  if (!IsHeld(base, c.begin_held, c.begin_bit)) return;
  const Player p(base);
  StepOn(p, c.command);
  p.Set8(c.timer, LoadChargeTime(base, c.time));
}
// State 2: the input let go loses the charge; held, the time counts down and its end moves on.
void ChargeHold(Caller& call, uint8_t* base, const ChargeRoutine& r) {
  const Charge& c = r.charge;
  if (!IsHeld(base, c.hold_held, c.hold_bit)) {
    call(c.clear);
    return;
  }
  const Player p(base);
  if (CountDown(p, c.timer)) StepOn(p, c.command);
}
// State 4: the charge may be kept as long as it is held; let go, the command moves on with a window drawn
// from the move's table. Move 1 is held on its exact stick value only under the second rule set.
void ChargeRelease(Caller& call, uint8_t* base, const ChargeRoutine& r) {
  const Charge& c = r.charge;
  bool held = false;
  if (c.begin_held == Held::kStickValue5) {
    held = RuleSet(base) ? IsHeld(base, Held::kStickValue5, 0) : IsHeld(base, Held::kStickBit, kBit0);
  } else {
    held = IsHeld(base, c.begin_held, c.begin_bit);
  }
  if (held) return;
  const Player p(base);
  StepOn(p, c.command);
  p.Set8(c.timer, DrawWindow(call, base, c.windows));
}

inline constexpr Charge kCharges[] = {
    {field::kCmd1, field::kTimer1, addr::CurObj_ClearByte9D, Held::kStickValue5, Held::kStickValue5, 0, 0,
     {kCharge1, 0}, kWindows1},
    {field::kCmd2, field::kTimer2, addr::CurObj_ClearByte99, Held::kDownWithoutBack, Held::kDownWithoutBack, 0, 0,
     {kCharge2, 0}, kWindows2},
    {field::kCmd3, field::kTimer3, addr::CurObj_ClearByte88, Held::kStickBit, Held::kStickBit, kBit0, kBit0,
     {0, 0}, kWindows3},
    {field::kCmd4, field::kTimer4, addr::CurObj_ClearByte8C, Held::kStickBit, Held::kButtonsBit, kBit2, kBit2,
     {0, 1}, kWindows4},
    {field::kCmd5, field::kTimer5, addr::CurObj_ClearByte90, Held::kButtonsBit, Held::kButtonsBit, kBit2, kBit2,
     {0, 2}, kWindows5},
};
inline constexpr ChargeRoutine kBegins[] = {{addr::F12_Cmd1ChargeBegin, kCharges[0]},
                                            {addr::F12_Cmd2ChargeBegin, kCharges[1]},
                                            {addr::F12_Cmd3ChargeBegin, kCharges[2]},
                                            {addr::F12_Cmd4ChargeBegin, kCharges[3]},
                                            {addr::F12_Cmd5ChargeBegin, kCharges[4]}};
inline constexpr ChargeRoutine kHolds[] = {{addr::F12_Cmd1ChargeHold, kCharges[0]},
                                           {addr::F12_Cmd2ChargeHold, kCharges[1]},
                                           {addr::F12_Cmd3ChargeHold, kCharges[2]},
                                           {addr::F12_Cmd4ChargeHold, kCharges[3]},
                                           {addr::F12_Cmd5ChargeHold, kCharges[4]}};
inline constexpr ChargeRoutine kReleases[] = {{addr::F12_Cmd1Release, kCharges[0]},
                                              {addr::F12_Cmd3Release, kCharges[2]},
                                              {addr::F12_Cmd4Release, kCharges[3]},
                                              {addr::F12_Cmd5Release, kCharges[4]}};

// Move 2's window: drawn from its table with the side's bonus, then 8 frames more.
inline constexpr uint8_t kWindow2Extra = 8;
void Cmd2ReloadTimer(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kTimer2, DrawWindow(call, base, kWindows2));
  p.Set8(field::kTimer2, uint8_t(p.U8(field::kTimer2) + kWindow2Extra));
}
// Move 2's timed steps: the window counted first; the bit inside it moves on with a new window.
void Cmd2Step(Caller& call, uint8_t* base, uint16_t bit) {
  const Player p(base);
  if (CountDown(p, field::kTimer2)) {
    call(addr::CurObj_ClearByte99);
    return;
  }
  if (!IsHeld(base, Held::kStickBit, bit)) return;
  StepOn(p, field::kCmd2);
  call(addr::F12_Cmd2ReloadTimer);
}
// Move 2's release (state 4): bit 0x0002 pressed or bit 0x0004 let go leaves the charge.
void Cmd2Release(Caller& call, uint8_t* base) {
  if (IsHeld(base, Held::kDownWithoutBack, 0)) return;
  StepOn(Player(base), field::kCmd2);
  call(addr::F12_Cmd2ReloadTimer);
}

void ClearByte(uint8_t* base, uint32_t byte) { Player(base).Set8(byte, 0); }

// A move start: the special-move state with the move's id, the command ended, the start counted (all but
// the button-combination moves) and the meter gain added. The answer is D0 = FR = 1 (move 5 sets only
// D0.b).
struct MoveStart {
  uint32_t self;
  uint32_t command;  // 0: the move has no command byte
  uint8_t id;
  uint8_t started;   // +0x18B
  bool counted;
  int8_t gain;       // 0: no meter
  bool late_bump;    // the event counter bumped after the id is set
};
void MoveStartRoutine(Caller& call, uint8_t* base, const MoveStart& r) {
  const Player p(base);
  Arc arc(base);
  p.Set8(specials::field::kState, kSpecialMoveState);
  p.Set8(specials::field::kSubState, 0);
  p.Set8(specials::field::kSubSubState, 0);
  if (r.command != 0) p.Set8(r.command, 0);
  p.Set8(field::kMoveByte95, 0);
  if (!r.late_bump) call(addr::Match_BumpEventCounter);
  if (r.counted) CountAction(base);
  p.Set8(field::kMoveId, r.id);
  p.Set8(specials::field::kSpecialStarted, r.started);
  if (r.late_bump) call(addr::Match_BumpEventCounter);
  if (r.gain != 0) {
    arc.SetDL(0, uint32_t(int32_t(r.gain)));
    call(addr::Player_AddSuperMeter);
  }
  arc.SetFA(0);
  if (r.late_bump) {
    arc.SetDB(0, 1);
  } else {
    arc.SetDL(0, 1);
  }
  arc.SetFR(1);
}
inline constexpr MoveStart kStarts[] = {
    {addr::F12_Move1Start, field::kCmd1, 12, 1, true, 10, false},
    {addr::F12_Move2Start, field::kCmd4, 10, 0, true, 0, false},
    {addr::F12_Move3Start, field::kCmd3, 0, 1, true, 10, false},
    {addr::F12_Move6Start, 0, 4, 0, false, 5, false},
    {addr::F12_Move7Start, 0, 8, 0, false, 5, false},
    {addr::F12_Move4Start, field::kCmd4, 2, 0, true, 0, false},
    {addr::F12_Move5Start, field::kCmd5, 6, 1, true, 0, true},
};

// The hit stop counted down first; then the routine of +0x87's entry (4 bytes each).
inline constexpr uint32_t kStateRoutines87Room = 7;
void HitStopThenDispatch87(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kHitPause)));
  if (HitPauseHolds(base)) return;
  DispatchState(call, base, SwitchTable{field::kStateSelect, kStateRoutines87, kStateRoutines87Room,
                                        Selector::WordKept});
}

// The command region.

// A check routine: D0 cleared, the state byte into D0.b and the routine of the machine's table. Moves 1 and
// 2 stand still for a player of the other version; moves 2 and 4 while the work RAM freeze holds outside
// mode 3.
inline constexpr uint8_t kFreeMode = 3;
bool FreezeHolds(uint8_t* base) {
  const Player p(base);
  return p.Ram8(fighters::ram::kControlMode) != kFreeMode && p.Ram8(fighters::ram::kStageFlag) != 0;
}
struct Machine {
  uint32_t self;
  uint32_t command, table, room;
  bool version_gate, freeze_gate;
};
void RunMachine(Caller& call, uint8_t* base, const Machine& m) {
  if (m.version_gate && Player(base).U8(kVersion) != 0) return;
  if (m.freeze_gate && FreezeHolds(base)) return;
  DispatchState(call, base, SwitchTable{m.command, m.table, m.room, Selector::WordKept, true});
}
inline constexpr Machine kMachines[] = {
    {addr::F12_CheckMove1Command, field::kCmd1, kStates1, 5, true, false},
    {addr::F12_CheckMove2Command, field::kCmd2, kStates2, 7, true, true},
    {addr::F12_CheckMove3Command, field::kCmd3, kStates3, 5, false, false},
    {addr::F12_CheckMove4Command, field::kCmd4, kStates4, 5, false, true},
    {addr::F12_CheckMove5Command, field::kCmd5, kStates5, 5, false, false},
};

// The check list: the pending byte cleared, then every check in the version's order.
inline constexpr uint32_t kChecksOfVersion[] = {addr::F12_CheckMove3Command, addr::F12_Move6Check,
                                                addr::F12_Move7Check, addr::F12_CheckMove5Command,
                                                addr::F12_CheckMove4Command};
inline constexpr uint32_t kChecks[] = {addr::F12_CheckMove2Command, addr::F12_CheckMove5Command,
                                       addr::F12_CheckMove3Command, addr::F12_Move6Check,
                                       addr::F12_Move7Check,        addr::F12_CheckMove4Command,
                                       addr::F12_CheckMove1Command};
void CheckList(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool version = p.U8(kVersion) != 0;
  p.Set8(kPendingLatch, 0);
  if (version) {
    for (uint32_t check : kChecksOfVersion) call(check);
  } else {
    for (uint32_t check : kChecks) call(check);
  }
}

// The last direction: the window counted first (its end gives the command up); the direction (the stick
// value exactly, or one bit) moves on, opens the button window and takes a button in the same frame.
struct LastStick {
  uint32_t self;
  uint32_t command, timer, clear;
  uint16_t value;  // the stick value wanted; 0: bit 0x0008 of the stick word
  uint8_t window;  // added to the side's bonus
  uint16_t group;
  uint32_t shell;
};
void LastStickRoutine(Caller& call, uint8_t* base, const LastStick& r) {
  const Player p(base);
  Arc arc(base);
  if (CountDown(p, r.timer)) {
    call(r.clear);
    return;
  }
  const uint16_t stick = p.U16(kStickInput);
  if (r.value != 0) {
    arc.SetDW(0, uint16_t(stick & commands::kStickBits));
    if (arc.DW(0) != r.value) return;
  } else {
    arc.SetDW(0, uint16_t(stick & kBit3));
    if (arc.DW(0) == 0) return;
  }
  StepOn(p, r.command);
  p.Set8(r.timer, uint8_t(vela::Load8(base, GA(kWindowBonus) + p.U8(kSideIndex)) + r.window));
  commands::TestButtons(call, base, r.group, r.shell);
}
inline constexpr uint8_t kButtonWindow = 12, kButtonWindow2 = 16;
inline constexpr LastStick kLastSticks[] = {
    {addr::F12_Cmd1LastStick, field::kCmd1, field::kTimer1, addr::CurObj_ClearByte9D, kBack, kButtonWindow,
     kUpperGroup, addr::F12_Move1Shell},
    {addr::F12_Cmd2LastStick, field::kCmd2, field::kTimer2, addr::CurObj_ClearByte99, 0, kButtonWindow2,
     kUpperGroup, addr::F12_Move2Shell},
    {addr::F12_Cmd3LastStick, field::kCmd3, field::kTimer3, addr::CurObj_ClearByte88, kBack, kButtonWindow,
     kLowerGroup, addr::F12_Move3Shell},
    {addr::F12_Cmd4LastStick, field::kCmd4, field::kTimer4, addr::CurObj_ClearByte8C, 0, kButtonWindow,
     kUpperGroup, addr::F12_Cmd4PickStrength},
    {addr::F12_Cmd5LastStick, field::kCmd5, field::kTimer5, addr::CurObj_ClearByte90, 0, kButtonWindow,
     kLowerGroup, addr::F12_Move5Shell},
};
// The button waits: the window counted first, then a button of the group to the shell.
inline constexpr commands::ButtonWindow kButtonWaits[] = {
    {addr::F12_Cmd1Buttons, field::kTimer1, addr::CurObj_ClearByte9D, 0, kUpperGroup, addr::F12_Move1Shell},
    {addr::F12_Cmd2Buttons, field::kTimer2, addr::CurObj_ClearByte99, 0, kUpperGroup, addr::F12_Move2Shell},
    {addr::F12_Cmd3Buttons, field::kTimer3, addr::CurObj_ClearByte88, 0, kLowerGroup, addr::F12_Move3Shell},
    {addr::F12_Cmd4Buttons, field::kTimer4, addr::CurObj_ClearByte8C, 0, kUpperGroup, addr::F12_Cmd4PickStrength},
    {addr::F12_Cmd5Buttons, field::kTimer5, addr::CurObj_ClearByte90, 0, kLowerGroup, addr::F12_Move5Shell},
};

// Move 4's strength (0, 2, 4 in D1) from the buttons found in D0.w, then its shell.
void Cmd4PickStrength(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDL(1, uint32_t(2 * StrengthOf(arc.DW(0), 0x0100)));
  call(addr::F12_Move4Shell);
}

// A shell: the strength (0, 2, 4) of the buttons found in D0.w (move 4's comes ready in D1), held against
// the move's gate of the window left; recorded for a deferred start, the rule check, then the start.
enum class Latch : uint8_t {
  kRefused,         // a refusal sets the pending byte whenever +0x169 allows it
  kUnlessLatched,   // ... only while the pending byte is still 0
};
struct Shell {
  uint32_t self;
  uint8_t code;
  uint16_t lightest;  // 0: the strength comes in D1
  uint32_t strength, copy;  // copy 0: none
  uint32_t gate, timer;     // gate 0: none
  bool records_strength;
  bool version_overwrites;  // the record is written for a player of the other version whatever is latched
  uint32_t rule_check;
  Latch latch;
  uint32_t start;
};
void ShellRoutine(Caller& call, uint8_t* base, const Shell& r) {
  const Player p(base);
  Arc arc(base);
  if (r.lightest != 0) arc.SetDL(1, uint32_t(2 * StrengthOf(arc.DW(0), r.lightest)));
  const uint8_t strength = arc.DB(1);
  if (r.gate != 0) {
    arc.SetDW(0, vela::Load16(base, GA(r.gate) + arc.DW(1)));
    if (arc.DB(0) > p.U8(r.timer)) return;
  }
  p.Set8(r.strength, strength);
  arc.SetFA(0);
  if (p.U8(kPendingLatch) == 0 || (r.version_overwrites && p.U8(kVersion) != 0)) {
    p.Set8(kPendingMove, r.code);
    if (r.records_strength) p.Copy8(kPendingStrength, r.strength);
  }
  call(r.rule_check);
  if (arc.FR() == 0) {
    if (r.copy != 0) p.Copy8(r.copy, r.strength);
    call(r.start);
    return;
  }
  if (r.latch == Latch::kRefused) {
    if (p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
  } else {
    commands::LatchIfPending(p);
  }
}
inline constexpr Shell kShells[] = {
    {addr::F12_Move1Shell, 12, 0x0100, field::kStrength1, field::kCopy1, kGate1, field::kTimer1, true, false,
     addr::Player_VersionRuleCheckEntry, Latch::kRefused, addr::F12_Move1Start},
    {addr::F12_Move2Shell, 10, 0x0100, field::kStrength2, 0, 0, 0, false, false, addr::Player_VersionRuleCheckMarked,
     Latch::kUnlessLatched, addr::F12_Move2Start},
    {addr::F12_Move3Shell, 0, 0x0010, field::kStrength3, field::kCopy3, kGate3, field::kTimer3, true, true,
     addr::Player_VersionRuleCheckEntry, Latch::kRefused, addr::F12_Move3Start},
    {addr::F12_Move4Shell, 2, 0, field::kStrength4, field::kCopy4, kGate4, field::kTimer4, true, false,
     addr::Player_VersionRuleCheckEntry, Latch::kUnlessLatched, addr::F12_Move4Start},
    {addr::F12_Move5Shell, 6, 0x0010, field::kStrength5, field::kCopy5, kGate5, field::kTimer5, true, false,
     addr::Player_VersionRuleCheckEntry, Latch::kUnlessLatched, addr::F12_Move5Start},
};

// The button combinations: all three buttons of a group newly pressed in one frame (or, under the second
// rule set, one of the pairs of a button of each group), recorded, the rule check, then the start.
struct Combination {
  uint32_t self;
  uint16_t all;
  std::array<uint16_t, 2> pairs;  // 0: none
  uint8_t code;
  uint32_t start;
};
bool NewlyPressed(Caller& call, uint8_t* base, uint16_t mask) {
  Arc arc(base);
  arc.SetDW(1, mask);
  call(addr::Player_TestNewPress);
  return arc.DW(0) == mask;
}
void CombinationRoutine(Caller& call, uint8_t* base, const Combination& r) {
  const Player p(base);
  Arc arc(base);
  bool accepted = NewlyPressed(call, base, r.all);
  if (!accepted) {
    if (!RuleSet(base)) return;
    for (uint16_t pair : r.pairs) {
      if (pair != 0 && NewlyPressed(call, base, pair)) {
        accepted = true;
        break;
      }
    }
    if (!accepted) return;
  }
  arc.SetFA(0);
  commands::RecordPending(p, r.code, 0);
  call(addr::Player_VersionRuleCheckEntry);
  if (arc.FR() == 0) {
    call(r.start);
    return;
  }
  commands::LatchIfPending(p);
}
inline constexpr Combination kCombinations[] = {
    {addr::F12_Move6Check, kLowerGroup, {0x0220, 0x0440}, 4, addr::F12_Move6Start},
    {addr::F12_Move7Check, kUpperGroup, {0x0110, 0}, 8, addr::F12_Move7Start},
};

// The deferred starts: the recorded strength into the move's copy byte, then the start.
struct DeferredStart {
  uint32_t self;
  uint32_t copy;  // 0: none
  uint32_t start;
};
void DeferredStartRoutine(Caller& call, uint8_t* base, const DeferredStart& r) {
  if (r.copy != 0) Player(base).Copy8(r.copy, kPendingStrength);
  call(r.start);
}
inline constexpr DeferredStart kDeferred[] = {
    {addr::F12_Move1DeferredStart, field::kCopy1, addr::F12_Move1Start},
    {addr::F12_Move2DeferredStart, 0, addr::F12_Move2Start},
    {addr::F12_Move3DeferredStart, field::kCopy3, addr::F12_Move3Start},
    {addr::F12_Move6DeferredStart, 0, addr::F12_Move6Start},
    {addr::F12_Move7DeferredStart, 0, addr::F12_Move7Start},
    {addr::F12_Move4DeferredStart, field::kCopy4, addr::F12_Move4Start},
    {addr::F12_Move5DeferredStart, field::kCopy5, addr::F12_Move5Start},
};

// The deferred move: with +0x169 set and the rule check allowing it (the super-move form for move 2 of a
// first-version player), the recorded move through the table of deferred starts, whose start answers.
// Nothing started answers D0 = FR = 0.
inline constexpr uint8_t kMove2Code = 10;
inline constexpr uint32_t kDeferredRoom = 7;
void RunDeferredMove(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kFrameFlag169) == 0) {
    Answer(base, 0);
    return;
  }
  const bool super = p.U8(kVersion) == 0 && p.U8(kPendingMove) == kMove2Code;
  call(super ? addr::Player_VersionRuleCheckMarked : addr::Player_VersionRuleCheckEntry);
  if (arc.FR() != 0) {
    Answer(base, 0);
    return;
  }
  DispatchState(call, base, SwitchTable{kPendingMove, kDeferredStarts, kDeferredRoom, Selector::WordKept, true});
}

// The dispatch stubs of the file's programs: the byte into D0.b (the rest of D0 kept), the entry at
// 2 x D0.w; the variant dispatchers double D0.w first (4 bytes an entry per value).
using specials::field::kKind;
using specials::field::kStrength;
using specials::field::kSubIndex;
using specials::field::kSubState;
using specials::field::kSubSubState;
inline constexpr uint32_t kClass = 0x188;
inline constexpr SwitchRoutine kStubs[] = {
    {addr::F12_SubStateStubA, {kSubState, 0x83A308BCu, 2, Selector::WordKept}},
    {addr::F12_SubStateStubB, {kSubState, 0x83A308C4u, 3, Selector::WordKept}},
    {addr::F12_SubStateStubC, {kSubState, 0x83A308D0u, 4, Selector::WordKept}},
    {addr::F12_SubStateStubD, {kSubState, 0x83A308E0u, 3, Selector::WordKept}},
    {addr::F12_SubStateStubE, {kSubState, 0x83A308ECu, 4, Selector::WordKept}},
    {addr::F12_SubSubStateStubA, {kSubSubState, 0x83A30938u, 5, Selector::WordKept}},
    {addr::F12_SubSubStateStubB, {kSubSubState, 0x83A3094Cu, 5, Selector::WordKept}},
    {addr::F12_SubSubStateStubC, {kSubSubState, 0x83A30960u, 6, Selector::WordKept}},
    {addr::F12_SubSubStateStubD, {kSubSubState, 0x83A30978u, 12, Selector::WordKept}},
    {addr::F12_SubSubStateStubE, {kSubSubState, 0x83A309A8u, 4, Selector::WordKept}},
    {addr::F12_SubStateStubF, {kSubState, 0x83A309B8u, 4, Selector::WordKept}},
    {addr::F12_SubStateStubG, {kSubState, 0x83A30A2Cu, 4, Selector::WordKept}},
    {addr::F12_SubStateStubH, {kSubState, 0x83A30A3Cu, 4, Selector::WordKept}},
    {addr::F12_SubStateStubI, {kSubState, 0x83A30A4Cu, 2, Selector::WordKept}},
    {addr::F12_SubStateStubJ, {kSubState, 0x83A30A54u, 7, Selector::WordKept}},
    {addr::F12_DispatchButtonIndexA, {kStrength, 0x83A308A4u, 3, Selector::WordKept}},
    {addr::F12_DispatchButtonIndexB, {kStrength, 0x83A308B0u, 3, Selector::WordKept}},
    {addr::F12_AttackByStrength8, {kSubIndex, 0x83A3090Cu, 8, Selector::WordDoubledKept}},
    {addr::F12_AttackByStrength3, {kSubIndex, 0x83A3092Cu, 3, Selector::WordDoubledKept}},
};
// The upper button kind runs the three-variant dispatcher; the lower its own table.
inline constexpr SwitchTable kLowerKindAttacks{kSubIndex, 0x83A30A20u, 3, Selector::WordDoubledKept};
void AttackByKindAndStrength(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  if (Player(base).U8(kKind) != 0) {
    call(addr::F12_AttackByStrength3);
    return;
  }
  DispatchState(call, base, kLowerKindAttacks);
}
// The attack program of the attack family, once the hit stop has run out.
inline constexpr SwitchTable kFamilyPrograms{kClass, 0x83A30A84u, 3, Selector::WordKept};
void HitStopThenDispatch188(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  if (HitPauseHolds(base)) return;
  DispatchState(call, base, kFamilyPrograms);
}
// The program of the running special move, once the hit stop has run out; +0x95 keeps the last count.
inline constexpr SwitchTable kMovePrograms{field::kMoveId, 0x83A30A90u, 7, Selector::WordKept};
void HitStopThenDispatchMoveId(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  const uint8_t pause = p.U8(specials::field::kHitPause);
  if (pause != 0) p.Set8(field::kMoveByte95, pause);
  if (HitPauseHolds(base)) return;
  DispatchState(call, base, kMovePrograms);
}

// The normal-attack set-ups: the chain window closed, the variant by range (a medium or heavy attack with a
// horizontal direction held may become a grab of the opponent in reach), then the strength's swing sound.
// D6.w holds the input word.
inline constexpr uint32_t kChainEnable = 0x80, kChainBit = 0x81, kChainNear = 0x82, kChainFar = 0x83;
inline constexpr uint32_t kChainRange = 0x84, kChainAnimation = 0x86, kOwnHitMark = 0x4A;
inline constexpr uint32_t kRange = 0x182, kFacing = fighters::field::kFacing;
inline constexpr uint16_t kHorizontal = 0x0003;
inline constexpr uint8_t kNoGrab = 0xFF;
struct AttackSetUp {
  uint32_t self;
  uint8_t strength;
  uint8_t far_index, near_index;
  uint16_t near_below;
  uint8_t grab_index;  // kNoGrab: none
};
void AttackSetUpRoutine(Caller& call, uint8_t* base, const AttackSetUp& r) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kChainEnable, 0);
  if (r.grab_index != kNoGrab) {
    arc.SetFA(0);
    arc.SetDW(6, uint16_t(arc.DW(6) & kHorizontal));
    arc.SetFR(int16_t(arc.DW(6)));
    if (arc.DW(6) != 0) {
      arc.SetDL(0, 0);
      call(addr::GorrathFixMoveHelperHook);
      if (arc.FR() != 0) {
        p.Set8(kSubIndex, r.grab_index);
        p.Set8(kFacing, 0);
        arc.SetDW(0, uint16_t(p.U16(kButtons) & kBit1));
        arc.SetFA(0);
        arc.SetFR(int16_t(arc.DW(0)));
        if (arc.DW(0) == 0) p.Set8(kFacing, 1);
        return;
      }
    }
  }
  p.Set8(kSubIndex, r.far_index);
  if (p.U16(kRange) < r.near_below) p.Set8(kSubIndex, r.near_index);
  arc.SetDL(0, r.strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
inline constexpr AttackSetUp kAttackSetUps[] = {
    {addr::F12_AttackSetupLightA, 0, 1, 0, 42, kNoGrab},
    {addr::F12_AttackSetupMediumOrGrab, 1, 3, 2, 49, 6},
    {addr::F12_AttackSetupHeavyOrGrab, 2, 5, 4, 53, 7},
    {addr::F12_AttackSetupLightB, 0, 1, 0, 41, kNoGrab},
    {addr::F12_AttackSetupMedium, 1, 3, 2, 49, kNoGrab},
    {addr::F12_AttackSetupHeavy, 2, 5, 4, 33, kNoGrab},
};
// The button attack (family 2): counted, the strength as the variant and its swing sound.
inline constexpr uint8_t kButtonFamily = 2;
void AttackStartFromButton(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(kClass, kButtonFamily);
  p.Set8(kChainEnable, 0);
  arc.SetDB(0, p.U8(kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  p.Set8(kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  Answer(base, 1);
}
// The attack's run: its last frame ends it; on a cue frame of an open chain window a new press of the chain
// button (a bit number) cancels into the guard and input state or chains into the near or far attack.
inline constexpr uint8_t kChainDropsLower = 8;
void AttackRunChainWindow(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  const uint8_t bit = uint8_t(p.U8(kChainBit) & 63);
  const uint16_t mask = bit < 16 ? uint16_t(1u << bit) : uint16_t(0);
  if (!PressRepeatWanted(call, base, mask, p.U8(kChainEnable) != 0, p.U8(kChainBit) == kChainDropsLower)) return;
  p.Set8(kOwnHitMark, 0);
  arc.SetDB(0, p.U8(kChainNear));
  arc.SetDW(1, p.U16(kRange));
  if (p.U16(kRange) >= p.U16(kChainRange)) arc.SetDB(0, p.U8(kChainFar));
  p.Set8(kSubIndex, arc.DB(0));
  arc.SetDB(0, uint8_t(p.U8(kStrength) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDB(0, p.U8(kSubIndex));
  arc.SetDW(1, p.U16(kChainAnimation));
  call(addr::Player_SetAnimation);
}

// The button attacks' strikes: the strike animation, the hit on the cue frame, the dash with its braking.
inline constexpr uint16_t kStrikeAnimation = 0x44, kDashAnimation = 0x4A;
inline constexpr uint32_t kStrikeVoice = 0x0162008Cu, kDashSound = 0x01A30195u;
inline constexpr uint16_t kDashSoundLevel = 0x00C0;
inline constexpr uint16_t kDashSpeed = 0x0E00, kDashBraking = 0x0100;
inline constexpr int16_t kStrikeSparkX = 64;
inline constexpr uint16_t kStrikeDamage = 0x000B;
void StrikeAnimation44(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, kStrikeAnimation, p.U8(kSubIndex), attacks::Width::Word);
  attacks::PlayPair(call, base, kStrikeVoice);
}
void StrikeHitOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kSubState);
  const uint8_t facing = p.U8(kFacing);
  arc.SetDL(0, 2);
  arc.SetDB(1, facing);
  arc.SetDW(2, kStrikeDamage);
  arc.SetDB(3, 2);
  arc.SetFA(0);
  arc.SetFR(int8_t(facing));
  arc.SetDW(4, uint16_t(facing != 0 ? kStrikeSparkX : -kStrikeSparkX));
  arc.SetDW(5, 0);
  arc.SetDL(6, attacks::kHitSound);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}
void DashStrikeStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  attacks::SetMotion(p, kDashSpeed, kDashBraking, 0, 0);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceX(p);
  attacks::Animate(call, base, kDashAnimation, p.U8(kSubIndex), attacks::Width::Word);
  attacks::PanAwayFromFacing(call, base, kDashSound, kDashSoundLevel);
}
void AdvanceSubStateOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) != 0) {
    StepOn(p, kSubState);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
void DashBrakeUntilTurned(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  const int16_t speed = p.S16(fighters::field::kVelocityX);
  arc.SetFR(speed);
  const bool turned = p.U8(kFacing) == 0 ? speed >= 0 : speed < 0;
  if (turned) StepOn(p, kSubState);
}

// The airborne steps the leaps, jumps and hops share.
inline constexpr uint32_t kLeapRows = 0x83A30838u;
inline constexpr uint16_t kLeapAnimation = 0x5C, kLandingAnimation = 0x54;
inline constexpr uint16_t kJumpSpeedX = 0x0500, kJumpSpeedY = 0x0800, kJumpGravity = 0x0100;
inline constexpr uint16_t kReboundRise = 0x0500;
inline constexpr uint8_t kReleaseReaction = 12, kReboundCue = 2, kReboundCountdown = 10;
inline constexpr uint16_t kReleaseDamage = 0x000B;
inline constexpr uint32_t kCountdown1A = 0x1A;
using attacks::kAirborne;
using attacks::kMoveFlag213;
using fighters::field::kVelocityY;
void LeapAnimation5C(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, kLeapAnimation, uint8_t(p.U8(field::kCopy1) >> 1), attacks::Width::Word);
}
void LeapLaunchByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) != 0) return;
  StepOn(p, kSubState);
  p.Set8(kAirborne, 1);
  const uint32_t row = GA(kLeapRows) + 4u * p.U8(field::kCopy1);
  attacks::SetMotion(p, vela::Load16(base, row), vela::Load16(base, row + 2), vela::Load16(base, row + 4),
                     vela::Load16(base, row + 6));
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceX(p);
  attacks::PlayPair(call, base, kStrikeVoice);
}
void SetJumpVelocity(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  attacks::SetMotion(p, kJumpSpeedX, 0, kJumpSpeedY, kJumpGravity);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceX(p);
}
void AirReleaseOpponent(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_AccelerateAndMove);
    if (!attacks::Landed(call, base)) {
      call(addr::CurObj_StepAnimation);
      return;
    }
    p.Set8(kAirborne, 0);
    p.Set8(kMoveFlag213, 0);
    attacks::Animate(call, base, kLandingAnimation, 1, attacks::Width::Word, attacks::Width::Long);
    call(addr::SoundCmd_PlayCommonSound);
  }
  StepOn(p, kSubState);
  arc.SetDL(0, kReleaseReaction);
  arc.SetDB(1, p.U8(kFacing));
  arc.SetDW(2, kReleaseDamage);
  call(addr::Opponent_EnterState20);
}
void FallToStanding(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kAirborne)));
  if (p.U8(kAirborne) != 0) call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kMoveFlag213, 0);
  call(addr::Player_EnterState4);
}
void HopMoveAdvanceOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) != 0) StepOn(p, kSubState);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_CheckLanding);
}
void LandStopRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) return;
  StepOn(p, kSubState);
  p.Set16(kVelocityY, 0);
  call(addr::SoundCmd_PlayCommonSound);
}
void AdvanceOnCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  const uint8_t cue = p.U8(specials::field::kCue);
  arc.SetFA(int8_t(cue));
  arc.SetFR(int8_t(uint8_t(cue - kReboundCue)));
  if (cue != kReboundCue) return;
  StepOn(p, kSubState);
  p.Set16(kVelocityY, kReboundRise);
  p.Set8(kCountdown1A, kReboundCountdown);
  p.Set8(specials::field::kCue, 0);
}
void LandAndAdvance(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  attacks::StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) return;
  StepOn(p, kSubState);
  call(addr::SoundCmd_PlayCommonSound);
  attacks::AdvanceFrameNow(call, base);
}

// The wall jumps: the launch at a screen edge, the side choice, the hold, the dive at the opponent, the
// rebound after landing and the steering in the air. The view spans 384 pixels from the camera x; an
// aim covers its distance in a fixed number of frames (a division by a constant, which cannot fault).
using fighters::field::kX;
using fighters::field::kY;
using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kVelocityX;
inline constexpr uint32_t kCameraX = 0xF88, kCameraY = 0xF8C, kGround = 0x48E, kFacingCopy = 0x1BE;
inline constexpr uint32_t kAirFlags = 0x83C19C48u;
inline constexpr uint16_t kViewWidth = 0x180, kViewHalf = 0xC0, kWallAnimation = 0x58, kDropAnimation = 0x5A;
inline constexpr uint16_t kLaunchRise = 0x80, kLaunchLift = 0x0080, kLaunchGravity = 0x0030;
inline constexpr int32_t kLaunchFrames = 20, kDiveFrames = 40;
inline constexpr uint16_t kDiveGravity = 0x0070, kDiveLift = 0x08C0;
inline constexpr uint16_t kLowWall = 64;
inline constexpr uint8_t kWallHoldState = 6, kNearGroundState = 2, kDropState = 4, kNearGroundCountdown = 8;
inline constexpr uint32_t kDiveSound = 139, kDiveSoundSide1 = 353;
inline constexpr uint32_t kDivePanFacing0 = 0x00062020u, kDivePanFacing1 = 0x00050020u, kDiveLevel = 0x00B00210u;
inline constexpr uint32_t kSteer = 0x40000;  // 4 pixels, 16.16
inline constexpr uint16_t kSteerBits = 0x0007;

uint16_t RamWord(uint8_t* base, uint32_t offset) { return attacks::RamWord(base, offset); }
// The speed that covers `distance` pixels in `frames` frames (8.8).
uint16_t Aim(int16_t distance, int32_t frames) { return uint16_t(int16_t((int32_t(distance) * 256) / frames)); }
// The far edge is chosen by bit 0 of the horizontal input alone, or with no direction held by the half
// of the view the player stands in.
bool FarEdge(uint8_t* base, const Player& p, uint16_t horizontal) {
  if (horizontal != 0) return (horizontal & kBit1) == 0;
  return uint16_t(p.U16(kX) - RamWord(base, kCameraX)) >= kViewHalf;
}
void FaceFlight(const Player& p) { p.Set8(kFacing, p.S16(kVelocityX) >= 0 ? 1 : 0); }

void WallJumpLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) == 0) {
    StepOn(p, kSubSubState);
    p.Set8(kAirborne, 1);
    const uint16_t horizontal = uint16_t(p.U16(kButtons) & kHorizontal);
    arc.SetDW(0, horizontal);
    uint16_t edge = RamWord(base, kCameraX);
    if (FarEdge(base, p, horizontal)) edge = uint16_t(edge + kViewWidth);
    p.Set16(kVelocityX, Aim(int16_t(edge - p.U16(kX)), kLaunchFrames));
    const uint16_t rise = uint16_t(RamWord(base, kCameraY) + kLaunchRise - p.U16(kY));
    p.Set16(kVelocityY, Aim(int16_t(rise), kLaunchFrames));
    p.Set16(kAccelerationX, 0);
    p.Set16(kAccelerationY, kLaunchGravity);
    p.Set16(kVelocityY, uint16_t(p.U16(kVelocityY) + kLaunchLift));
    FaceFlight(p);
  }
  call(addr::CurObj_StepAnimation);
}
void WallSideChoice(Caller& call, uint8_t* base, uint8_t sub_index) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kSubSubState, kWallHoldState);
  const uint16_t horizontal = uint16_t(p.U16(kButtons) & kHorizontal);
  arc.SetDW(0, horizontal);
  arc.SetFA(0);
  p.Set8(kFacing, FarEdge(base, p, horizontal) ? 1 : 0);
  p.Copy8(kFacingCopy, kFacing);
  if (p.U16(kY) < kLowWall) {
    p.Set16(kY, RamWord(base, kGround));
    p.Set8(kSubSubState, kNearGroundState);
    attacks::SetMotion(p, 0x0010, 0, 0x0600, 0x0080);
    p.Set8(kCountdown1A, kNearGroundCountdown);
    if (int8_t(p.U8(kFacing)) >= 0) attacks::FlipX(p);
  }
  attacks::Animate(call, base, kWallAnimation, sub_index, attacks::Width::Word, attacks::Width::Long);
  attacks::PlayPair(call, base, kStrikeVoice);
}
void HoldUntilCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  attacks::SetMotion(p, 0, 0, 0, 0x0080);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) != 0) {
    StepOn(p, kSubSubState);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
void DiveAtOpponent(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubSubState);
  const uint32_t opponent = p.Opponent();
  arc.SetA(4, opponent);
  p.Set16(kVelocityX, Aim(int16_t(vela::Load16(base, opponent + kX) - p.U16(kX)), kDiveFrames));
  p.Set16(kVelocityY, Aim(int16_t(vela::Load16(base, opponent + kY) - p.U16(kY)), kDiveFrames));
  p.Set16(kAccelerationX, 0);
  p.Set16(kAccelerationY, kDiveGravity);
  p.Set16(kVelocityY, uint16_t(p.U16(kVelocityY) + kDiveLift));
  FaceFlight(p);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(1, kDiveSound);
  if (p.U8(kSideIndex) != 0) arc.SetDW(1, kDiveSoundSide1);
  arc.SetDL(2, p.U8(kFacing) == 0 ? kDivePanFacing0 : kDivePanFacing1);
  arc.SetDL(3, kDiveLevel);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
  attacks::Animate(call, base, kWallAnimation, 1, attacks::Width::Word, attacks::Width::Long);
}
void LandingRebound(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::SoundCmd_PlayCommonSound);
  StepOn(p, kSubSubState);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  p.Set8(kFacing, vela::Load16(base, opponent + kX) >= p.U16(kX) ? 1 : 0);
  attacks::SetMotion(p, 0x0300, 0, 0x0800, 0x0200);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  if (p.U8(kFacing) != 0) p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  arc.SetDL(0, 5);
  arc.SetDW(1, kWallAnimation);
  call(addr::Player_SetAnimationFirst);
}
void AirSteer(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  uint16_t input = p.U16(kButtons);
  arc.SetDW(0, input);
  if (RuleSet(base)) {
    const uint32_t flag = GA(kAirFlags) + p.U8(kSideIndex);
    arc.SetDW(1, kSteerBits);
    call(addr::Player_TestNewPress);
    if (arc.FR() != 0 && p.U8(kSubSubState) != kDropState) {
      p.Set8(kSubSubState, kDropState);
      vela::Store8(base, flag, 1);
      attacks::SetMotion(p, 0, 0, 0x0360, 0x0056);
    }
    if (vela::Load8(base, flag) != 0) input = 0;
    arc.SetDW(0, input);
  }
  const uint32_t x = vela::Load32(base, p.at() + kX);
  if (input & kBit1) {
    p.Set32(kX, x - kSteer);
  } else if (input & kBit0) {
    p.Set32(kX, x + kSteer);
  }
}

// The wall arrival: high enough and at a screen edge the wall animation and a 4-frame hold start; move 2
// (id 10) under rule bit 46 first takes a super move's flash and waits for its end.
using attacks::kSuperFlash;
using attacks::kSuperWait;
inline constexpr uint32_t kEdgeContact = 0x48, kFlashEnded = 0x2B5;
inline constexpr uint16_t kWallHeight = 64, kArrivalAnimation = 0x50;
inline constexpr uint8_t kHoldFrames = 4, kFlashWaitState = 8, kHoldState = 6, kMove5Id = 6;
inline constexpr uint32_t kFlashRuleBit = 46;
void WallArrivalCheck(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  arc.SetFR(p.S16(kVelocityY));
  if (attacks::Falling(p) && attacks::Landed(call, base)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  const uint16_t height = p.U16(kY);
  arc.SetFA(int16_t(height));
  arc.SetFR(int16_t(height - kWallHeight));
  if (height < kWallHeight || p.U8(kEdgeContact) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kSubSubState);
  p.Set8(kCountdown1A, kHoldFrames);
  arc.SetDL(0, 0);
  if (p.U8(field::kMoveId) == kMove5Id) arc.SetDB(0, 1);
  arc.SetDW(1, kArrivalAnimation);
  call(addr::Player_SetAnimation);
  if (call(addr::RuleFlags_TestBit, {kFlashRuleBit}) != 0 && p.U8(field::kMoveId) == kMove2Code) {
    p.Set8(kSubSubState, kFlashWaitState);
    p.Set8(kSuperWait, 1);
    call(addr::Player_StartSuperMove);
  }
}
void CountHold1A(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t before = p.U8(kCountdown1A);
  arc.SetFA(int8_t(before));
  p.Set8(kCountdown1A, uint8_t(before - 1));
  arc.SetFR(int8_t(uint8_t(before - 1)));
  if (uint8_t(before - 1) != 0) return;
  StepOn(p, kSubState);
  p.Set8(kSubSubState, 0);
  p.Set8(specials::field::kSpecialStarted, 1);
}
void WaitFlashThenHold(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kSuperFlash)));
  if (p.U8(kSuperFlash) != 0) return;
  p.Set8(kSubSubState, kHoldState);
  p.Set8(kSuperWait, 0);
  p.Set8(kFlashEnded, 1);
  call(addr::F12_CountHold1A);
}

// The super start on the phase byte: the flash started, its end marked on both players, then the player
// held still until the cue.
inline constexpr uint32_t kSuperPhase = 0x9C;
inline constexpr uint8_t kPhaseFlash = 2, kPhaseAfter = 0xFF;
// The first two phases of a super start: the flash started (phase 0), then its end awaited and marked on
// both players. True while one of them ran this frame; false once the phase byte is past the flash.
bool SuperFlashPhases(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const int8_t phase = int8_t(p.U8(kSuperPhase));
  arc.SetFA(0);
  arc.SetFR(phase);
  if (phase == 0) {
    p.Set8(kSuperPhase, kPhaseFlash);
    p.Set8(kSuperWait, 1);
    call(addr::Player_StartSuperMove);
    return true;
  }
  if (phase < 0) return false;
  arc.SetFR(int8_t(p.U8(kSuperFlash)));
  if (p.U8(kSuperFlash) != 0) return true;
  p.Set8(kSuperPhase, kPhaseAfter);
  p.Set8(kSuperWait, 0);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  vela::Store8(base, opponent + kFlashEnded, 1);
  p.Set8(kFlashEnded, 1);
  return true;
}
void SuperStartHoldToCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (SuperFlashPhases(call, base)) return;
  attacks::SetMotion(p, 0, 0, 0, 0x0080);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  if (p.U8(specials::field::kCue) != 0) {
    StepOn(p, kSubSubState);
    p.Set8(specials::field::kCue, 0);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

// The landing strikes: landed, the player is put on the ground and the opponent is hit.
inline constexpr uint32_t kDamageCode = 0x150, kFinalMarkA = 0x28F, kFinalMarkB = 0x290;
inline constexpr uint8_t kStrikeFreeze = 6;
enum class LandingHit : uint8_t { kC, kD, kFinal };
struct StrikeOnLanding {
  LandingHit hit;
  uint16_t damage;
  int16_t x;  // for a non-zero facing (negated for facing 0)
  int16_t y;
};
inline constexpr StrikeOnLanding kStrikeC{LandingHit::kC, 0x008C, 64, 0};
inline constexpr StrikeOnLanding kStrikeD{LandingHit::kD, 0x0084, 32, -8};
inline constexpr StrikeOnLanding kStrikeFinal{LandingHit::kFinal, 0x00CC, 32, -8};
void LandOnGround(uint8_t* base, const Player& p) {
  StepOn(p, kSubSubState);
  p.Set16(kY, RamWord(base, kGround));
}
void LandingHitOf(Caller& call, uint8_t* base, const StrikeOnLanding& r) {
  const Player p(base);
  Arc arc(base);
  const uint8_t facing = p.U8(kFacing);
  if (r.hit == LandingHit::kD) {
    p.Set8(kDamageCode, 0xFF);
    arc.SetDL(2, r.damage);
  } else {
    arc.SetDL(0, 2);
    arc.SetDB(1, facing);
    arc.SetDW(2, r.damage);
  }
  arc.SetDB(3, 2);
  arc.SetDL(6, attacks::kHitSound);
  if (r.hit == LandingHit::kFinal) {
    p.Set8(kFinalMarkA, 1);
    p.Set8(kFinalMarkB, 1);
  }
  arc.SetFA(0);
  arc.SetFR(int8_t(facing));
  arc.SetDW(4, uint16_t(facing != 0 ? r.x : -r.x));
  arc.SetDW(5, uint16_t(r.y));
  switch (r.hit) {
    case LandingHit::kC:
      call(addr::Player_ApplyHitCEntry);
      call(addr::SpawnObjectType36);
      break;
    case LandingHit::kD:
      call(addr::Player_ApplyHitDEntry);
      p.Set8(specials::field::kHitPause, kStrikeFreeze);
      break;
    case LandingHit::kFinal: {
      call(addr::Player_ApplyHitCEntryB);
      const uint32_t opponent = p.Opponent();
      arc.SetA(0, opponent);
      vela::Store8(base, opponent + kFlashEnded, 0);
      call(addr::SpawnObjectType36);
      break;
    }
  }
}
// The landing tested before the motion.
void LandingStrike(Caller& call, uint8_t* base, const StrikeOnLanding& r) {
  const Player p(base);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  LandOnGround(base, p);
  LandingHitOf(call, base, r);
}
// The motion first; the landing looked for only while falling.
void FallLandingStrike(Caller& call, uint8_t* base, const StrikeOnLanding& r) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kCue)));
  attacks::StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  arc.SetFR(p.S16(kVelocityY));
  if (!attacks::FallingAndLanded(call, base)) return;
  LandOnGround(base, p);
  p.Set8(specials::field::kCue, 0);
  LandingHitOf(call, base, r);
}

// The wall rebound: the bounce off by strength, the endings of the rise (drop, hop back), the follow-up
// punch while rising, the landing, the placement at the opponent and the end at the move's last frame.
inline constexpr uint32_t kReboundRows = 0x83A30850u, kPlacementBlock = 0x83B3D740u, kPlacementLists = 0x2C;
inline constexpr uint32_t kFollowUpTaken = 0x98, kFrameRow = 0x10;
inline constexpr uint32_t kFighterId = fighters::field::kFighter, kFramePointer = 0x1C;
inline constexpr uint16_t kBounceLift = 32;
inline constexpr uint8_t kBounceMeter = 8, kAfterRiseState = 4, kLandedState = 6;
void WallBounceByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubSubState);
  arc.SetDL(0, kBounceMeter);
  call(addr::Player_AddSuperMeter);
  p.Set8(field::kMoveByte95, 0);
  attacks::TurnRound(p);
  p.Set16(kY, uint16_t(p.U16(kY) + kBounceLift));
  p.Set8(kFollowUpTaken, 0);
  const uint32_t row = GA(kReboundRows) + 4u * p.U8(field::kCopy5);
  attacks::SetMotion(p, vela::Load16(base, row), vela::Load16(base, row + 4), vela::Load16(base, row + 2),
                     vela::Load16(base, row + 6));
  attacks::Animate(call, base, kDropAnimation, 0, attacks::Width::Word, attacks::Width::Long);
}
void StopAndDrop(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSubSubState, kAfterRiseState);
  attacks::SetMotion(p, 0, 0, 0, 0x0048);
  attacks::Animate(call, base, kDropAnimation, 6, attacks::Width::Word, attacks::Width::Long);
}
void HopBack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kSubSubState, kAfterRiseState);
  attacks::SetMotion(p, 0x0100, 0, 0x0600, 0x0048);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceXBackward(p);
  attacks::Animate(call, base, kDropAnimation, 4, attacks::Width::Word, attacks::Width::Long);
}
void FollowUpButtonPress(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFollowUpTaken)));
  if (p.U8(kFollowUpTaken) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetDW(1, kLowerGroup);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) return;
  arc.SetDL(0, 0);
  p.Set8(kFollowUpTaken, 1);
  const uint8_t strength = uint8_t(p.U8(field::kCopy5) >> 1);
  arc.SetDB(0, strength);
  arc.SetDW(0, uint16_t(arc.DW(0) + 1));
  arc.SetDW(1, kDropAnimation);
  call(addr::Player_SetAnimation);
  arc.SetDL(0, strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
void LandAnimation5A(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSubSubState, kLandedState);
  p.Set8(kAirborne, 0);
  attacks::Animate(call, base, kDropAnimation, 5, attacks::Width::Word, attacks::Width::Long);
  call(addr::CurObj_StepAnimation);
  call(addr::SoundCmd_PlayCommonSound);
}
void PlaceRelativeToOpponent(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  const uint16_t id_offset = uint16_t(2 * int16_t(int8_t(vela::Load8(base, opponent + kFighterId))));
  const uint32_t lists = vela::Load32(base, vela::Load32(base, GA(kPlacementBlock)) + kPlacementLists);
  arc.SetA(1, lists);
  const uint32_t rows = lists + uint32_t(int32_t(int16_t(vela::Load16(base, lists + int16_t(id_offset)))));
  arc.SetA(2, rows);
  const uint32_t frame = vela::Load32(base, p.at() + kFramePointer);
  arc.SetA(1, frame);
  const uint16_t row = uint16_t(vela::Load8(base, frame + kFrameRow) * 8u);
  arc.SetDW(0, row);
  uint16_t dx = vela::Load16(base, rows + row);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  if (p.U8(kFacing) != 0) dx = uint16_t(-int16_t(dx));
  p.Set16(kX, uint16_t(vela::Load16(base, opponent + kX) - dx));
  const uint16_t dy = vela::Load16(base, rows + row + 2);
  arc.SetDW(1, dy);
  p.Set16(kY, uint16_t(vela::Load16(base, opponent + kY) - dy));
}
void EndAtLastFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kFrameWord)));
  if (p.U8(specials::field::kFrameWord) != 0) {
    p.Copy8(kFacingCopy, kFacing);
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

// The attack-button entries: the new attack button decoded, then the entry's set-up, whose answer stands;
// no button answers 0.
void AttackButtonEntry(Caller& call, uint8_t* base, uint32_t set_up) {
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() == 0) {
    Answer(base, 0);
    return;
  }
  call(set_up);
}
// A medium or heavy lower button with a horizontal direction, near the ground and with the opponent in
// reach, grabs (state 10, the answer -1); otherwise the attack of the strength, 3 variants further while
// moving.
inline constexpr uint8_t kGrabState = 10, kGroundFamily = 4, kMovingVariants = 3;
inline constexpr uint16_t kGrabAnimation = 0x54, kLowerAttack = 0x4C, kUpperAttack = 0x4E;
bool GrabTaken(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kKind) != 0 || p.U8(kStrength) == 0) return false;
  p.Set8(kSubIndex, uint8_t(p.U8(kStrength) / 2 + kMovingVariants));
  arc.SetDW(6, uint16_t(p.U16(kButtons) & kHorizontal));
  if (arc.DW(6) == 0) return false;
  call(addr::CurObj_NearGroundTest);
  if (arc.FR() == 0) return false;
  arc.SetDL(0, 1);
  call(addr::Player_ReachCheckMode1);
  return arc.FR() != 0;
}
void AttackOrGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(kClass, kGroundFamily);
  if (GrabTaken(call, base)) {
    p.Set8(specials::field::kState, kGrabState);
    const uint16_t horizontal = uint16_t(p.U16(kButtons) & kHorizontal);
    if (horizontal != 0) p.Set8(kFacing, (horizontal & kBit0) != 0 ? 1 : 0);
    arc.SetDW(1, kGrabAnimation);
    call(addr::Player_SetAnimationFirst);
    Answer(base, -1);
    return;
  }
  uint8_t variant = uint8_t(p.U8(kStrength) >> 1);
  if (p.U16(kVelocityX) != 0) variant = uint8_t(variant + kMovingVariants);
  p.Set8(kSubIndex, variant);
  attacks::Animate(call, base, p.U8(kKind) == 0 ? kLowerAttack : kUpperAttack, variant, attacks::Width::Word,
                   attacks::Width::Long);
  attacks::StrengthSound(call, base, uint8_t(p.U8(kStrength) >> 1));
  Answer(base, 1);
}
// The set-up of the button's kind (D6.w = the input word for it), counted.
inline constexpr uint32_t kSetUpsByKind = 0x83A30904u;
void AttackByKind(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(kButtons));
  p.Set8(kClass, 0);
  DispatchState(call, base, SwitchTable{kKind, kSetUpsByKind, 2, Selector::WordKept, true});
  CountAction(base);
  Answer(base, 1);
}

// Move 3: the animation of its strength, then the take-off on the first frame without cue.
inline constexpr uint32_t kStrengthHalf3 = 0x96;
inline constexpr uint16_t kMove3Animation = 0x56;
void Move3FlagStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    StepOn(p, kSubState);
    call(addr::F12_SetJumpVelocity);
    p.Set8(kAirborne, 1);
  }
  call(addr::CurObj_StepAnimation);
}
void Move3AnimationStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  const uint8_t half = uint8_t(p.U8(field::kCopy3) >> 1);
  p.Set8(kStrengthHalf3, half);
  attacks::Animate(call, base, kMove3Animation, half, attacks::Width::Word);
  call(addr::F12_Move3FlagStep);
}

// Moves 4 and 5: the wall animation (sub-index 7 for move 5), the side's air flag cleared under the second
// rule set, and the launch in the same frame.
inline constexpr uint8_t kMove5WallIndex = 7;
void StrikeAnimation58(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubSubState);
  if (RuleSet(base)) vela::Store8(base, GA(kAirFlags) + p.U8(kSideIndex), 0);
  const uint8_t sub_index = p.U8(field::kMoveId) == kMove5Id ? kMove5WallIndex : 0;
  attacks::Animate(call, base, kWallAnimation, sub_index, attacks::Width::Word, attacks::Width::Long);
  call(addr::F12_WallJumpLaunch);
}

// In the air: a new lower button tries a grab (a direction held and the opponent in reach; move 2 of a
// first-version player then takes its super start) or makes an air attack; without one the player steers,
// moves and rebounds on landing.
inline constexpr uint32_t kAirGrab = 0x2BF;
inline constexpr uint16_t kDirections = 0x000F;
inline constexpr uint8_t kSuperStartState = 6, kAirAttackMeter = 8, kAirAttackIndex = 2, kLandedAirState = 4;
void AirFlightStep(Caller& call, uint8_t* base, bool marks_landing) {
  const Player p(base);
  call(addr::F12_AirSteer);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (marks_landing) p.Set8(kSubSubState, kLandedAirState);
  call(addr::F12_BounceBack);
}
void AirAttackOrGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(1, kLowerGroup);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) {
    AirFlightStep(call, base, true);
    return;
  }
  const uint8_t strength = StrengthOf(arc.DW(0), 0x0010);
  arc.SetDL(1, strength);
  CountAction(base);
  p.Set8(field::kCopy4, strength);
  arc.SetFA(0);
  if ((p.U16(kButtons) & kDirections) != 0) {
    arc.SetDL(0, 2);
    call(addr::Player_ReachCheckMode1);
    if (arc.FR() != 0) {
      StepOn(p, kSubState);
      p.Set8(kAirGrab, 1);
      if (p.U8(kVersion) == 0 && p.U8(field::kMoveId) == kMove2Code) {
        p.Set8(kSubState, kSuperStartState);
        p.Set8(kSuperPhase, 0);
      }
      p.Set8(kSubSubState, 0);
      return;
    }
  }
  StepOn(p, kSubSubState);
  arc.SetDL(0, kAirAttackMeter);
  call(addr::Player_AddSuperMeter);
  arc.SetDB(0, uint8_t(p.U8(field::kCopy4) + kAirAttackIndex));
  arc.SetDW(1, kWallAnimation);
  p.Set8(kFacing, p.S16(kVelocityX) < 0 ? 1 : 0);
  call(addr::Player_SetAnimation);
}
void AirStep(Caller& call, uint8_t* base) { AirFlightStep(call, base, false); }

// Move 2's super start: the flash phases, then the countdown +0x1A to the rise.
void SuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (SuperFlashPhases(call, base)) return;
  if (attacks::CountDown(p, kCountdown1A) != 0) return;
  StepOn(p, kSubSubState);
  call(addr::M10_RiseToApex);
}

// The grab hold: the player follows the opponent until the cue, then stands on the ground.
void LandSnapStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::F12_PlaceRelativeToOpponent);
    return;
  }
  StepOn(p, kSubSubState);
  p.Set16(kY, RamWord(base, kGround));
  p.Set8(specials::field::kCue, 0);
}

// Move 5 after the bounce: the rise stops at the strength's height; the follow-up punch; the motion (by the
// facing); the rise ends in a hop back after a hit, a drop at the stop word or at a blocked side, or the
// hop once the speed falls below 0x0500.
inline constexpr uint32_t kRiseHeights = 0x83A308FCu, kStopWord = 0x6D0, kBlockedSides = 0x5B;
inline constexpr int16_t kHopSpeed = 0x0500;
void RisingMoveStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, p.U8(field::kCopy5));
  const uint16_t stop = vela::Load16(base, GA(kRiseHeights) + arc.DW(0));
  arc.SetDW(1, stop);
  if (int16_t(stop - p.U16(kY)) >= 0) {
    p.Set16(kVelocityY, 0);
    p.Set16(kAccelerationY, 0);
  }
  call(addr::F12_FollowUpButtonPress);
  if (p.U8(kFacing) != 0) {
    call(addr::CurObj_AccelerateAndMove);
  } else {
    attacks::FlipX(p);
    call(addr::CurObj_AccelerateAndMove);
    attacks::FlipX(p);
  }
  const uint8_t side_bit = uint8_t(p.U8(kFacing) + 1);
  if (p.U8(field::kMoveByte95) != 0) {
    call(addr::F12_HopBack);
  } else if (RamWord(base, kStopWord) != 0 ||
             ((p.U8(kEdgeContact) | p.U8(kBlockedSides)) & side_bit) != 0) {
    call(addr::F12_StopAndDrop);
  } else if (int16_t(p.U16(kVelocityX) - kHopSpeed) < 0) {
    call(addr::M10_DriftFallStart);
  }
}
void FallUntilLanding(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  call(attacks::Landed(call, base) ? addr::F12_LandAnimation5A : addr::CurObj_StepAnimation);
}

// The hops: the take-off waits for the first frame without cue; the starts go against the facing.
void HopWaitFlag(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) != 0) return;
  StepOn(p, kSubState);
  attacks::PlayPair(call, base, kStrikeVoice);
  call(addr::F12_HopMoveAdvanceOnCue);
}
inline constexpr uint16_t kHopAnimation = 0x42, kHopGravity = 0x00A0;
struct HopStart {
  uint32_t self;
  uint16_t speed, rise;
  bool first_frame;  // the animation from its first frame (the long hop)
  uint32_t then;
};
void HopStartRoutine(Caller& call, uint8_t* base, const HopStart& r) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  attacks::SetMotion(p, r.speed, 0, r.rise, kHopGravity);
  if (p.U8(kFacing) != 0) p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  arc.SetDW(1, kHopAnimation);
  if (r.first_frame) {
    call(addr::Player_SetAnimationFirst);
  } else {
    arc.SetDL(0, 1);
    call(addr::Player_SetAnimation);
  }
  call(r.then);
}
inline constexpr HopStart kHopStarts[] = {
    {addr::F12_HopStartLow, 0x01C0, 0x08C0, false, addr::M10_WaitUnmarkedFrame},
    {addr::F12_HopStartHigh, 0x0300, 0x0A00, true, addr::F12_HopWaitFlag},
};

}  // namespace f12_detail

}  // namespace guest::fighters::specials::f12

namespace guest {

namespace f12s = fighters::specials::f12::f12_detail;
namespace f12f = fighters::specials::f12::field;

PUGIL_FIGHTER_ROUTINE(F12_HitStopThenDispatch87, f12s::HitStopThenDispatch87)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte9D, f12s::ClearByte, f12f::kCmd1)
PUGIL_FIGHTER_MEMBER(F12_Cmd1ChargeBegin, f12s::kBegins, 0, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd1ChargeHold, f12s::kHolds, 0, f12s::ChargeHold)
PUGIL_FIGHTER_MEMBER(F12_Cmd1Release, f12s::kReleases, 0, f12s::ChargeRelease)
PUGIL_FIGHTER_MEMBER(F12_Move1Start, f12s::kStarts, 0, f12s::MoveStartRoutine)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte99, f12s::ClearByte, f12f::kCmd2)
PUGIL_FIGHTER_MEMBER(F12_Cmd2ChargeBegin, f12s::kBegins, 1, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd2ChargeHold, f12s::kHolds, 1, f12s::ChargeHold)
PUGIL_FIGHTER_ROUTINE(F12_Cmd2ReloadTimer, f12s::Cmd2ReloadTimer)
PUGIL_FIGHTER_ROUTINE(F12_Cmd2StepBit1, f12s::Cmd2Step, f12s::kBit1)
PUGIL_FIGHTER_ROUTINE(F12_Cmd2StepBit0, f12s::Cmd2Step, f12s::kBit0)
PUGIL_FIGHTER_MEMBER(F12_Move2Start, f12s::kStarts, 1, f12s::MoveStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Cmd3ChargeBegin, f12s::kBegins, 2, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd3ChargeHold, f12s::kHolds, 2, f12s::ChargeHold)
PUGIL_FIGHTER_MEMBER(F12_Cmd3Release, f12s::kReleases, 1, f12s::ChargeRelease)
PUGIL_FIGHTER_MEMBER(F12_Move3Start, f12s::kStarts, 2, f12s::MoveStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move6Start, f12s::kStarts, 3, f12s::MoveStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move7Start, f12s::kStarts, 4, f12s::MoveStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Cmd4ChargeBegin, f12s::kBegins, 3, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd4ChargeHold, f12s::kHolds, 3, f12s::ChargeHold)
PUGIL_FIGHTER_MEMBER(F12_Cmd4Release, f12s::kReleases, 2, f12s::ChargeRelease)
PUGIL_FIGHTER_MEMBER(F12_Move4Start, f12s::kStarts, 5, f12s::MoveStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Cmd5ChargeBegin, f12s::kBegins, 4, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd5ChargeHold, f12s::kHolds, 4, f12s::ChargeHold)
PUGIL_FIGHTER_MEMBER(F12_Cmd5Release, f12s::kReleases, 3, f12s::ChargeRelease)
PUGIL_FIGHTER_MEMBER(F12_Move5Start, f12s::kStarts, 6, f12s::MoveStartRoutine)

PUGIL_FIGHTER_MEMBER(F12_AttackSetupLightA, f12s::kAttackSetUps, 0, f12s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupMediumOrGrab, f12s::kAttackSetUps, 1, f12s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupHeavyOrGrab, f12s::kAttackSetUps, 2, f12s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupLightB, f12s::kAttackSetUps, 3, f12s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupMedium, f12s::kAttackSetUps, 4, f12s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupHeavy, f12s::kAttackSetUps, 5, f12s::AttackSetUpRoutine)
PUGIL_FIGHTER_ROUTINE(F12_AttackStartFromButton, f12s::AttackStartFromButton)
PUGIL_FIGHTER_ROUTINE(F12_AttackRunChainWindow, f12s::AttackRunChainWindow)
PUGIL_FIGHTER_ROUTINE(F12_StrikeAnimation44, f12s::StrikeAnimation44)
PUGIL_FIGHTER_ROUTINE(F12_StrikeHitOnCue, f12s::StrikeHitOnCue)
PUGIL_FIGHTER_ROUTINE(F12_DashStrikeStart, f12s::DashStrikeStart)
PUGIL_FIGHTER_ROUTINE(F12_AdvanceSubStateOnCue, f12s::AdvanceSubStateOnCue)
PUGIL_FIGHTER_ROUTINE(F12_DashBrakeUntilTurned, f12s::DashBrakeUntilTurned)

PUGIL_FIGHTER_ROUTINE(F12_AirReleaseOpponent, f12s::AirReleaseOpponent)
PUGIL_FIGHTER_ROUTINE(F12_FallToStanding, f12s::FallToStanding)
PUGIL_FIGHTER_ROUTINE(F12_LeapAnimation5C, f12s::LeapAnimation5C)
PUGIL_FIGHTER_ROUTINE(F12_LeapLaunchByStrength, f12s::LeapLaunchByStrength)
PUGIL_FIGHTER_LEAF(F12_SetJumpVelocity, f12s::SetJumpVelocity)
PUGIL_FIGHTER_ROUTINE(F12_HopMoveAdvanceOnCue, f12s::HopMoveAdvanceOnCue)
PUGIL_FIGHTER_ROUTINE(F12_LandStopRise, f12s::LandStopRise)
PUGIL_FIGHTER_ROUTINE(F12_AdvanceOnCue2, f12s::AdvanceOnCue2)
PUGIL_FIGHTER_ROUTINE(F12_LandAndAdvance, f12s::LandAndAdvance)

PUGIL_FIGHTER_ROUTINE(F12_WallJumpLaunch, f12s::WallJumpLaunch)
PUGIL_FIGHTER_ROUTINE(F12_DiveAtOpponent, f12s::DiveAtOpponent)
PUGIL_FIGHTER_ROUTINE(F12_BounceBack, f12s::LandingRebound)
PUGIL_FIGHTER_ROUTINE(F12_AirSteer, f12s::AirSteer)
PUGIL_FIGHTER_ROUTINE(F12_WallSideChoice6, f12s::WallSideChoice, 6)
PUGIL_FIGHTER_ROUTINE(F12_HoldUntilCue, f12s::HoldUntilCue)
PUGIL_FIGHTER_ROUTINE(F12_WallSideChoice8, f12s::WallSideChoice, 8)

PUGIL_FIGHTER_ROUTINE(F12_WallArrivalCheck, f12s::WallArrivalCheck)
PUGIL_FIGHTER_LEAF(F12_CountHold1A, f12s::CountHold1A)
PUGIL_FIGHTER_ROUTINE(F12_WaitFlashThenHold, f12s::WaitFlashThenHold)
PUGIL_FIGHTER_ROUTINE(F12_LandingStrikeC, f12s::LandingStrike, f12s::kStrikeC)
PUGIL_FIGHTER_ROUTINE(F12_SuperStartHoldToCue, f12s::SuperStartHoldToCue)
PUGIL_FIGHTER_ROUTINE(F12_LandingStrikeD, f12s::LandingStrike, f12s::kStrikeD)
PUGIL_FIGHTER_ROUTINE(F12_FallLandingStrikeD, f12s::FallLandingStrike, f12s::kStrikeD)
PUGIL_FIGHTER_ROUTINE(F12_FallLandingStrikeFinal, f12s::FallLandingStrike, f12s::kStrikeFinal)

PUGIL_FIGHTER_ROUTINE(F12_EndAtLastFrame, f12s::EndAtLastFrame)
PUGIL_FIGHTER_LEAF(F12_PlaceRelativeToOpponent, f12s::PlaceRelativeToOpponent)
PUGIL_FIGHTER_ROUTINE(F12_WallBounceByStrength, f12s::WallBounceByStrength)
PUGIL_FIGHTER_ROUTINE(F12_StopAndDrop, f12s::StopAndDrop)
PUGIL_FIGHTER_ROUTINE(F12_HopBack, f12s::HopBack)
PUGIL_FIGHTER_ROUTINE(F12_FollowUpButtonPress, f12s::FollowUpButtonPress)
PUGIL_FIGHTER_ROUTINE(F12_LandAnimation5A, f12s::LandAnimation5A)

PUGIL_FIGHTER_MEMBER(F12_Move1Shell, f12s::kShells, 0, f12s::ShellRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move1DeferredStart, f12s::kDeferred, 0, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_ROUTINE(F12_Cmd2Release, f12s::Cmd2Release)
PUGIL_FIGHTER_MEMBER(F12_Move2Shell, f12s::kShells, 1, f12s::ShellRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move2DeferredStart, f12s::kDeferred, 1, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move3Shell, f12s::kShells, 2, f12s::ShellRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move3DeferredStart, f12s::kDeferred, 2, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move6Check, f12s::kCombinations, 0, f12s::CombinationRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move6DeferredStart, f12s::kDeferred, 3, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move7Check, f12s::kCombinations, 1, f12s::CombinationRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move7DeferredStart, f12s::kDeferred, 4, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move4Shell, f12s::kShells, 3, f12s::ShellRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move4DeferredStart, f12s::kDeferred, 5, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move5Shell, f12s::kShells, 4, f12s::ShellRoutine)
PUGIL_FIGHTER_MEMBER(F12_Move5DeferredStart, f12s::kDeferred, 6, f12s::DeferredStartRoutine)
PUGIL_FIGHTER_ROUTINE(F12_RunDeferredMove, f12s::RunDeferredMove)
PUGIL_FIGHTER_MEMBER(F12_Cmd1LastStick, f12s::kLastSticks, 0, f12s::LastStickRoutine)
PUGIL_COMMAND_BUTTON_WINDOW(F12_Cmd1Buttons, f12s::kButtonWaits[0])
PUGIL_FIGHTER_MEMBER(F12_Cmd2LastStick, f12s::kLastSticks, 1, f12s::LastStickRoutine)
PUGIL_COMMAND_BUTTON_WINDOW(F12_Cmd2Buttons, f12s::kButtonWaits[1])
PUGIL_FIGHTER_MEMBER(F12_Cmd3LastStick, f12s::kLastSticks, 2, f12s::LastStickRoutine)
PUGIL_COMMAND_BUTTON_WINDOW(F12_Cmd3Buttons, f12s::kButtonWaits[2])
PUGIL_FIGHTER_ROUTINE(F12_Cmd4PickStrength, f12s::Cmd4PickStrength)
PUGIL_FIGHTER_MEMBER(F12_Cmd5LastStick, f12s::kLastSticks, 4, f12s::LastStickRoutine)
PUGIL_COMMAND_BUTTON_WINDOW(F12_Cmd5Buttons, f12s::kButtonWaits[4])
PUGIL_FIGHTER_MEMBER(F12_CheckMove1Command, f12s::kMachines, 0, f12s::RunMachine)
PUGIL_FIGHTER_MEMBER(F12_CheckMove2Command, f12s::kMachines, 1, f12s::RunMachine)
PUGIL_FIGHTER_MEMBER(F12_CheckMove3Command, f12s::kMachines, 2, f12s::RunMachine)
PUGIL_FIGHTER_MEMBER(F12_Cmd4LastStick, f12s::kLastSticks, 3, f12s::LastStickRoutine)
PUGIL_COMMAND_BUTTON_WINDOW(F12_Cmd4Buttons, f12s::kButtonWaits[3])
PUGIL_FIGHTER_MEMBER(F12_CheckMove5Command, f12s::kMachines, 4, f12s::RunMachine)
PUGIL_FIGHTER_MEMBER(F12_CheckMove4Command, f12s::kMachines, 3, f12s::RunMachine)
PUGIL_FIGHTER_ROUTINE(F12_AttackButtonPlain, f12s::AttackButtonEntry, addr::F12_AttackStartFromButton)
PUGIL_FIGHTER_ROUTINE(F12_AttackOrGrab, f12s::AttackOrGrab)
PUGIL_FIGHTER_ROUTINE(F12_Move3FlagStep, f12s::Move3FlagStep)
PUGIL_FIGHTER_ROUTINE(F12_StrikeAnimation58, f12s::StrikeAnimation58)
PUGIL_FIGHTER_ROUTINE(F12_AirAttackOrGrab, f12s::AirAttackOrGrab)
PUGIL_FIGHTER_ROUTINE(F12_AirStep, f12s::AirStep)
PUGIL_FIGHTER_ROUTINE(F12_SuperStart, f12s::SuperStart)
PUGIL_FIGHTER_ROUTINE(F12_LandSnapStep, f12s::LandSnapStep)
PUGIL_FIGHTER_ROUTINE(F12_RisingMoveStep, f12s::RisingMoveStep)
PUGIL_FIGHTER_ROUTINE(F12_FallUntilLanding, f12s::FallUntilLanding)
PUGIL_FIGHTER_ROUTINE(F12_HopWaitFlag, f12s::HopWaitFlag)
PUGIL_FIGHTER_MEMBER(F12_HopStartLow, f12s::kHopStarts, 0, f12s::HopStartRoutine)
PUGIL_FIGHTER_ROUTINE(F12_AttackButtonReach, f12s::AttackButtonEntry, addr::F12_AttackOrGrab)
PUGIL_FIGHTER_ROUTINE(F12_AttackByKind, f12s::AttackByKind)
PUGIL_FIGHTER_ROUTINE(F12_Move3AnimationStart, f12s::Move3AnimationStart)
PUGIL_FIGHTER_MEMBER(F12_HopStartHigh, f12s::kHopStarts, 1, f12s::HopStartRoutine)
PUGIL_FIGHTER_ROUTINE(F12_AttackButtonByKind, f12s::AttackButtonEntry, addr::F12_AttackByKind)
PUGIL_FIGHTER_ROUTINE(F12_CheckList, f12s::CheckList)
PUGIL_FIGHTER_SWITCH(F12_DispatchButtonIndexA, f12s::kStubs, 15)
PUGIL_FIGHTER_SWITCH(F12_DispatchButtonIndexB, f12s::kStubs, 16)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubA, f12s::kStubs, 0)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubB, f12s::kStubs, 1)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubC, f12s::kStubs, 2)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubD, f12s::kStubs, 3)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubE, f12s::kStubs, 4)
PUGIL_FIGHTER_SWITCH(F12_AttackByStrength8, f12s::kStubs, 17)
PUGIL_FIGHTER_SWITCH(F12_AttackByStrength3, f12s::kStubs, 18)
PUGIL_FIGHTER_SWITCH(F12_SubSubStateStubA, f12s::kStubs, 5)
PUGIL_FIGHTER_SWITCH(F12_SubSubStateStubB, f12s::kStubs, 6)
PUGIL_FIGHTER_SWITCH(F12_SubSubStateStubC, f12s::kStubs, 7)
PUGIL_FIGHTER_SWITCH(F12_SubSubStateStubD, f12s::kStubs, 8)
PUGIL_FIGHTER_SWITCH(F12_SubSubStateStubE, f12s::kStubs, 9)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubF, f12s::kStubs, 10)
PUGIL_FIGHTER_ROUTINE(F12_AttackByKindAndStrength, f12s::AttackByKindAndStrength)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubG, f12s::kStubs, 11)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubH, f12s::kStubs, 12)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubI, f12s::kStubs, 13)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubJ, f12s::kStubs, 14)
PUGIL_FIGHTER_ROUTINE(F12_HitStopThenDispatch188, f12s::HitStopThenDispatch188)
PUGIL_FIGHTER_ROUTINE(F12_HitStopThenDispatchMoveId, f12s::HitStopThenDispatchMoveId)

}  // namespace guest
