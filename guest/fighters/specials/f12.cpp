// Fighter file F12's command side: the support region at the head of the file (the first states of the five
// charge commands, their clears, the move starts and the hit-stop dispatcher) and the command region at its
// end (the later states of the command machines, the shells, the button combinations, the deferred starts,
// the check list, and the dispatch stubs of the file's programs). The move states are in f12_moves.cpp.
#include "guest/fighters/specials/f12.h"

#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"

namespace guest::fighters::specials::f12 {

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

inline constexpr uint8_t kDownBack = 5, kBack = 2;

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
                                            {addr::F12_Cmd2ChargeBegin, kCharges[1]}};
inline constexpr ChargeRoutine kHolds[] = {{addr::F12_Cmd1ChargeHold, kCharges[0]},
                                           {addr::F12_Cmd2ChargeHold, kCharges[1]}};
inline constexpr ChargeRoutine kReleases[] = {{addr::F12_Cmd1Release, kCharges[0]}};
// Moves 3 to 5 begin, hold and let go one bit of one word: their states are the recogniser's (the bit into
// D0.w without its flags; the charge time from the long of the array the rule set or the version chooses;
// the release window drawn here).
constexpr commands::ChargeLoad OneBitBegin(uint32_t self, const Charge& c, uint32_t word) {
  const uint32_t entry = 4u * c.time.entry;
  return commands::ChargeLoad{.self = self, .hold = c.timer, .window = 0,
                              .pointers = {kChargeSlots + entry, kChargeSlotsVersion + entry,
                                           kChargeSlotsRules + entry},
                              .clear_d0 = false, .word = word, .bit = c.begin_bit, .advances = c.command,
                              .bit_in_d0 = true};
}
constexpr commands::ChargeHold OneBitHold(uint32_t self, const Charge& c, uint32_t word) {
  return commands::ChargeHold{.self = self, .state = c.command, .hold = c.timer, .bit = c.hold_bit,
                              .load = c.clear, .word = word, .sets_flags = false};
}
constexpr commands::ChargeRelease OneBitRelease(uint32_t self, const Charge& c, uint32_t word) {
  return commands::ChargeRelease{.self = self, .state = c.command, .word = word, .bit = c.begin_bit,
                                 .window = c.timer, .table = c.windows, .advance = 0};
}
inline constexpr commands::ChargeLoad kOneBitBegins[] = {
    OneBitBegin(addr::F12_Cmd3ChargeBegin, kCharges[2], kStickInput),
    OneBitBegin(addr::F12_Cmd4ChargeBegin, kCharges[3], kStickInput),
    OneBitBegin(addr::F12_Cmd5ChargeBegin, kCharges[4], kButtons),
};
inline constexpr commands::ChargeHold kOneBitHolds[] = {
    OneBitHold(addr::F12_Cmd3ChargeHold, kCharges[2], kStickInput),
    OneBitHold(addr::F12_Cmd4ChargeHold, kCharges[3], kButtons),
    OneBitHold(addr::F12_Cmd5ChargeHold, kCharges[4], kButtons),
};
inline constexpr commands::ChargeRelease kOneBitReleases[] = {
    OneBitRelease(addr::F12_Cmd3Release, kCharges[2], kStickInput),
    OneBitRelease(addr::F12_Cmd4Release, kCharges[3], kStickInput),
    OneBitRelease(addr::F12_Cmd5Release, kCharges[4], kButtons),
};

// Move 2's window (the recogniser's loader, no simple mode): drawn from its table with the side's bonus, then
// 8 frames more.
inline constexpr uint8_t kWindow2Extra = 8;
inline constexpr commands::Window kWindow2{.self = addr::F12_Cmd2ReloadTimer, .timer = field::kTimer2,
                                           .table = kWindows2, .extra = kWindow2Extra, .reads_simple = false};
// Move 2's timed steps (the recogniser's stick steps): the window counted first; the bit of the stick word
// (into D0.w) inside it moves on with a new window.
constexpr commands::StickStep Cmd2Step(uint32_t self, uint16_t bit) {
  return commands::StickStep{.self = self, .state = field::kCmd2, .timer = field::kTimer2,
                             .clear = addr::CurObj_ClearByte99, .match = commands::Bit(bit),
                             .reload = addr::F12_Cmd2ReloadTimer};
}
inline constexpr commands::StickStep kCmd2Steps[] = {Cmd2Step(addr::F12_Cmd2StepBit1, kBit1),
                                                     Cmd2Step(addr::F12_Cmd2StepBit0, kBit0)};
// Move 2's release (state 4): bit 0x0002 pressed or bit 0x0004 let go leaves the charge.
void Cmd2Release(Caller& call, uint8_t* base) {
  if (IsHeld(base, Held::kDownWithoutBack, 0)) return;
  StepOn(Player(base), field::kCmd2);
  call(addr::F12_Cmd2ReloadTimer);
}

// A move start (the recogniser's starter): the special-move state with the move's id, the command ended,
// +0x95 cleared, the start counted (all but the button-combination moves) and the meter gain added, the event
// counter bumped before the start is marked. The answer is D0 = FR = 1. Move 5 bumps the counter after the
// start is marked and answers in D0.b only.
constexpr commands::Starter MoveStart(uint32_t self, uint32_t command, uint8_t id, uint8_t started, bool counted,
                                      uint8_t gain, bool late_bump = false) {
  return commands::Starter{.self = self, .tracker = command, .meter = {gain},
                           .order = late_bump ? commands::Order::BumpThenMeter : commands::Order::BumpFirst,
                           .clears = {field::kMoveByte95}, .move = {field::kMoveId, id}, .answer_byte = late_bump,
                           .counts = counted,
                           .started = started != 0 ? commands::Started::Set : commands::Started::Cleared};
}
inline constexpr commands::Starter kStarts[] = {
    MoveStart(addr::F12_Move1Start, field::kCmd1, 12, 1, true, 10),
    MoveStart(addr::F12_Move2Start, field::kCmd4, 10, 0, true, 0),
    MoveStart(addr::F12_Move3Start, field::kCmd3, 0, 1, true, 10),
    MoveStart(addr::F12_Move6Start, 0, 4, 0, false, 5),
    MoveStart(addr::F12_Move7Start, 0, 8, 0, false, 5),
    MoveStart(addr::F12_Move4Start, field::kCmd4, 2, 0, true, 0),
    MoveStart(addr::F12_Move5Start, field::kCmd5, 6, 1, true, 0, true),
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

// A check routine (the recogniser's tracker stub): D0 cleared, the state byte into D0.b and the routine of the
// machine's table, read as a word. Moves 1 and 2 stand still for a player of the other version; moves 2 and
// 4 while the work RAM freeze holds outside mode 3.
inline constexpr uint8_t kFreeMode = 3;
inline bool FreezeHolds(uint8_t* base) {
  const Player p(base);
  return p.Ram8(fighters::ram::kControlMode) != kFreeMode && p.Ram8(fighters::ram::kStageFlag) != 0;
}
inline constexpr commands::Detector kMachines[] = {
    {addr::F12_CheckMove1Command, field::kCmd1, kStates1, 5, commands::Gate::Byte, Selector::WordKept},
    {addr::F12_CheckMove2Command, field::kCmd2, kStates2, 7, commands::Gate::Byte, Selector::WordKept, FreezeHolds},
    {addr::F12_CheckMove3Command, field::kCmd3, kStates3, 5, commands::Gate::None, Selector::WordKept},
    {addr::F12_CheckMove4Command, field::kCmd4, kStates4, 5, commands::Gate::None, Selector::WordKept, FreezeHolds},
    {addr::F12_CheckMove5Command, field::kCmd5, kStates5, 5, commands::Gate::None, Selector::WordKept},
};

// The check list (the recogniser's): the pending byte cleared, then the checks in the version's order:
// for the first version moves 2, 5, 3, 6, 7, 4 and 1; for the other 3, 6, 7, 5 and 4.
using commands::CheckGate;
inline constexpr commands::CheckList kCheckList{
    addr::F12_CheckList,
    {addr::F12_CheckMove2Command, addr::F12_CheckMove5Command, addr::F12_CheckMove3Command, addr::F12_Move6Check,
     addr::F12_Move7Check, addr::F12_CheckMove5Command, addr::F12_CheckMove4Command, addr::F12_CheckMove1Command},
    {CheckGate::VersionByte, CheckGate::VersionByte, CheckGate::Always, CheckGate::Always, CheckGate::Always,
     CheckGate::OtherVersion, CheckGate::Always, CheckGate::VersionByte}};

// The last direction: the window counted first (its end gives the command up); the direction (the stick
// value exactly, or bit 0x0008) moves on, opens the button window (the side's bonus + 12, move 2: + 16) and
// takes a button in the same frame.
constexpr commands::StickStep LastStick(uint32_t self, uint32_t command, uint32_t timer, uint32_t clear,
                                        uint8_t value, uint8_t window, uint16_t group, uint32_t shell) {
  return commands::StickStep{.self = self, .state = command, .timer = timer, .clear = clear,
                             .match = value == 0 ? commands::Bit(kBit3) : commands::Code(value),
                             .last = {.buttons = group, .decide = shell,
                                      .opens = {.frames = window, .side_bonus = true}}};
}
inline constexpr uint8_t kButtonWindow = 12, kButtonWindow2 = 16;
inline constexpr commands::StickStep kLastSticks[] = {
    LastStick(addr::F12_Cmd1LastStick, field::kCmd1, field::kTimer1, addr::CurObj_ClearByte9D, kBack, kButtonWindow,
     kUpperGroup, addr::F12_Move1Shell),
    LastStick(addr::F12_Cmd2LastStick, field::kCmd2, field::kTimer2, addr::CurObj_ClearByte99, 0, kButtonWindow2,
     kUpperGroup, addr::F12_Move2Shell),
    LastStick(addr::F12_Cmd3LastStick, field::kCmd3, field::kTimer3, addr::CurObj_ClearByte88, kBack, kButtonWindow,
     kLowerGroup, addr::F12_Move3Shell),
    LastStick(addr::F12_Cmd4LastStick, field::kCmd4, field::kTimer4, addr::CurObj_ClearByte8C, 0, kButtonWindow,
     kUpperGroup, addr::F12_Cmd4PickStrength),
    LastStick(addr::F12_Cmd5LastStick, field::kCmd5, field::kTimer5, addr::CurObj_ClearByte90, 0, kButtonWindow,
     kLowerGroup, addr::F12_Move5Shell),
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

// The deferred starts (the recogniser's latched starts): the recorded strength into the move's copy byte
// (0: none), then the start.
inline constexpr commands::Resume kDeferred[] = {
    {addr::F12_Move1DeferredStart, field::kCopy1, addr::F12_Move1Start},
    {addr::F12_Move2DeferredStart, 0, addr::F12_Move2Start},
    {addr::F12_Move3DeferredStart, field::kCopy3, addr::F12_Move3Start},
    {addr::F12_Move6DeferredStart, 0, addr::F12_Move6Start},
    {addr::F12_Move7DeferredStart, 0, addr::F12_Move7Start},
    {addr::F12_Move4DeferredStart, field::kCopy4, addr::F12_Move4Start},
    {addr::F12_Move5DeferredStart, field::kCopy5, addr::F12_Move5Start},
};

// The deferred move (the recogniser's pending start): with +0x169 set and the rule check allowing it (the
// super-move form for move 2 of a first-version player), the recorded move, read where it is recorded as a
// word, through the table of deferred starts, whose start answers. Nothing started answers D0 = FR = 0.
inline constexpr uint32_t kDeferredRoom = 7;
inline constexpr commands::PendingStart kDeferredMove{
    .self = addr::F12_RunDeferredMove, .meter_move = kMove2Code, .meter_check = addr::Player_VersionRuleCheckMarked,
    .rule_check = addr::Player_VersionRuleCheckEntry, .table = kDeferredStarts, .room = kDeferredRoom,
    .move_byte = 0, .meter_check_needs_version_zero = true, .selector = Selector::WordKept};

// The dispatch stubs of the file's programs: the byte into D0.b (the rest of D0 kept), the entry at
// 2 x D0.w; the variant dispatchers double D0.w first (4 bytes an entry per value).
using specials::field::kKind;
using specials::field::kStrength;
using specials::field::kSubIndex;
using specials::field::kSubState;
using specials::field::kSubSubState;
using field::kClass;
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
inline constexpr FlagOrStates kAttackByKind{kKind, addr::F12_AttackByStrength3, kLowerKindAttacks};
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

}  // namespace f12_detail

}  // namespace guest::fighters::specials::f12

namespace guest {

namespace f12s = fighters::specials::f12::f12_detail;
namespace f12f = fighters::specials::f12::field;

PUGIL_FIGHTER_ROUTINE(F12_HitStopThenDispatch87, f12s::HitStopThenDispatch87)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte9D, fighters::commands::ClearByte<f12f::kCmd1>)
PUGIL_FIGHTER_MEMBER(F12_Cmd1ChargeBegin, f12s::kBegins, 0, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd1ChargeHold, f12s::kHolds, 0, f12s::ChargeHold)
PUGIL_FIGHTER_MEMBER(F12_Cmd1Release, f12s::kReleases, 0, f12s::ChargeRelease)
PUGIL_COMMAND(F12_Move1Start, f12s::kStarts[0])
PUGIL_FIGHTER_LEAF(CurObj_ClearByte99, fighters::commands::ClearByte<f12f::kCmd2>)
PUGIL_FIGHTER_MEMBER(F12_Cmd2ChargeBegin, f12s::kBegins, 1, f12s::ChargeBegin)
PUGIL_FIGHTER_MEMBER(F12_Cmd2ChargeHold, f12s::kHolds, 1, f12s::ChargeHold)
PUGIL_COMMAND(F12_Cmd2ReloadTimer, f12s::kWindow2)
PUGIL_COMMAND(F12_Cmd2StepBit1, f12s::kCmd2Steps[0])
PUGIL_COMMAND(F12_Cmd2StepBit0, f12s::kCmd2Steps[1])
PUGIL_COMMAND(F12_Move2Start, f12s::kStarts[1])
PUGIL_COMMAND(F12_Cmd3ChargeBegin, f12s::kOneBitBegins[0])
PUGIL_COMMAND(F12_Cmd3ChargeHold, f12s::kOneBitHolds[0])
PUGIL_COMMAND(F12_Cmd3Release, f12s::kOneBitReleases[0])
PUGIL_COMMAND(F12_Move3Start, f12s::kStarts[2])
PUGIL_COMMAND(F12_Move6Start, f12s::kStarts[3])
PUGIL_COMMAND(F12_Move7Start, f12s::kStarts[4])
PUGIL_COMMAND(F12_Cmd4ChargeBegin, f12s::kOneBitBegins[1])
PUGIL_COMMAND(F12_Cmd4ChargeHold, f12s::kOneBitHolds[1])
PUGIL_COMMAND(F12_Cmd4Release, f12s::kOneBitReleases[1])
PUGIL_COMMAND(F12_Move4Start, f12s::kStarts[5])
PUGIL_COMMAND(F12_Cmd5ChargeBegin, f12s::kOneBitBegins[2])
PUGIL_COMMAND(F12_Cmd5ChargeHold, f12s::kOneBitHolds[2])
PUGIL_COMMAND(F12_Cmd5Release, f12s::kOneBitReleases[2])
PUGIL_COMMAND(F12_Move5Start, f12s::kStarts[6])
PUGIL_FIGHTER_MEMBER(F12_Move1Shell, f12s::kShells, 0, f12s::ShellRoutine)
PUGIL_COMMAND(F12_Move1DeferredStart, f12s::kDeferred[0])
PUGIL_FIGHTER_ROUTINE(F12_Cmd2Release, f12s::Cmd2Release)
PUGIL_FIGHTER_MEMBER(F12_Move2Shell, f12s::kShells, 1, f12s::ShellRoutine)
PUGIL_COMMAND(F12_Move2DeferredStart, f12s::kDeferred[1])
PUGIL_FIGHTER_MEMBER(F12_Move3Shell, f12s::kShells, 2, f12s::ShellRoutine)
PUGIL_COMMAND(F12_Move3DeferredStart, f12s::kDeferred[2])
PUGIL_FIGHTER_MEMBER(F12_Move6Check, f12s::kCombinations, 0, f12s::CombinationRoutine)
PUGIL_COMMAND(F12_Move6DeferredStart, f12s::kDeferred[3])
PUGIL_FIGHTER_MEMBER(F12_Move7Check, f12s::kCombinations, 1, f12s::CombinationRoutine)
PUGIL_COMMAND(F12_Move7DeferredStart, f12s::kDeferred[4])
PUGIL_FIGHTER_MEMBER(F12_Move4Shell, f12s::kShells, 3, f12s::ShellRoutine)
PUGIL_COMMAND(F12_Move4DeferredStart, f12s::kDeferred[5])
PUGIL_FIGHTER_MEMBER(F12_Move5Shell, f12s::kShells, 4, f12s::ShellRoutine)
PUGIL_COMMAND(F12_Move5DeferredStart, f12s::kDeferred[6])
PUGIL_COMMAND(F12_RunDeferredMove, f12s::kDeferredMove)
PUGIL_COMMAND(F12_Cmd1LastStick, f12s::kLastSticks[0])
PUGIL_COMMAND(F12_Cmd1Buttons, f12s::kButtonWaits[0])
PUGIL_COMMAND(F12_Cmd2LastStick, f12s::kLastSticks[1])
PUGIL_COMMAND(F12_Cmd2Buttons, f12s::kButtonWaits[1])
PUGIL_COMMAND(F12_Cmd3LastStick, f12s::kLastSticks[2])
PUGIL_COMMAND(F12_Cmd3Buttons, f12s::kButtonWaits[2])
PUGIL_FIGHTER_ROUTINE(F12_Cmd4PickStrength, f12s::Cmd4PickStrength)
PUGIL_COMMAND(F12_Cmd5LastStick, f12s::kLastSticks[4])
PUGIL_COMMAND(F12_Cmd5Buttons, f12s::kButtonWaits[4])
PUGIL_COMMAND(F12_CheckMove1Command, f12s::kMachines[0])
PUGIL_COMMAND(F12_CheckMove2Command, f12s::kMachines[1])
PUGIL_COMMAND(F12_CheckMove3Command, f12s::kMachines[2])
PUGIL_COMMAND(F12_Cmd4LastStick, f12s::kLastSticks[3])
PUGIL_COMMAND(F12_Cmd4Buttons, f12s::kButtonWaits[3])
PUGIL_COMMAND(F12_CheckMove5Command, f12s::kMachines[4])
PUGIL_COMMAND(F12_CheckMove4Command, f12s::kMachines[3])
PUGIL_COMMAND(F12_CheckList, f12s::kCheckList)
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
PUGIL_FIGHTER_ROUTINE(F12_AttackByKindAndStrength, fighters::RunFlagOrStates, f12s::kAttackByKind)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubG, f12s::kStubs, 11)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubH, f12s::kStubs, 12)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubI, f12s::kStubs, 13)
PUGIL_FIGHTER_SWITCH(F12_SubStateStubJ, f12s::kStubs, 14)
PUGIL_FIGHTER_ROUTINE(F12_HitStopThenDispatch188, f12s::HitStopThenDispatch188)
PUGIL_FIGHTER_ROUTINE(F12_HitStopThenDispatchMoveId, f12s::HitStopThenDispatchMoveId)

}  // namespace guest
