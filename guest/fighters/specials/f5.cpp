// Fighter file F5 (fighter 4): its seven stick-motion commands with their clear, window and start
// routines, the completions and deferred starts, the check list and the command dispatchers, the
// special-move state routine, the two attack entries and the file's small dispatchers.
#include "guest/fighters/specials/f5.h"

#include <array>

#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/commands/recogniser.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f5 {

namespace {

using attacks::Width;
using commands::AlternativeRules;
using commands::kButtonWindow;
using commands::kSimpleWindow;
using commands::SimpleMode;
using commands::StickValue;
using specials::field::kButtons;
using specials::field::kFrameFlag169;
using specials::field::kOwnedObjectA;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;
using specials::field::kPendingStrength;

// The lowest bit of each button group. Strength takes the one that fits the buttons in D0 and
// doubles the rank that StrengthOf gives, so strengths come out as 0, 2 or 4 and can serve
// directly as byte offsets into tables of words.
inline constexpr uint16_t kLowerLightest = 0x0010, kUpperLightest = 0x0100;
// The two heavier buttons of a group without its lightest: 0x0600 is 0x0200 | 0x0400, and 0x0060
// is 0x0020 | 0x0040.
inline constexpr uint16_t kCloseUpper = 0x0600, kCloseLower = 0x0060;
// The 15 replaces the random draw, the 8 is added to a draw, and the 2 is the least window byte a
// completion accepts when its move has no table of floors.
inline constexpr uint8_t kWindow98Rules = 15, kWindowA0Extra = 8, kFloor = 2;
// Move numbers go up in twos because they are also state values: table entry k serves the value
// 2k, so move 6 is entry 3 and move 12 is entry 6.
inline constexpr uint8_t kMove0 = 0, kMove2 = 2, kMove4 = 4, kMove6 = 6, kMove8 = 8, kMove10 = 10, kMove12 = 12;
// A bit number handed to RuleFlags_TestBit, not a mask.
inline constexpr uint32_t kRuleBitKeepMove = 5;
inline constexpr uint8_t kCloseVariantState = 10;
inline constexpr uint16_t kStrengthAnimation = 0x4A;
// Both are in pixels. The reach is applied to both sides of the object, which is why the walk
// compares with twice this value.
inline constexpr uint16_t kWalkStep = 2, kSequenceReach = 0x30;


// A window routine: the window byte, its random table, 15 under the rule set, 8 more on a drawn window.
struct WindowLoad {
  // The window is an offset in the player record, whereas the table is an address in the guest's
  // memory; both are plain uint32_t, so their order in the initialisers matters.
  uint32_t window;
  uint32_t table;
  bool rules_fixed;
  bool extra;
};
constexpr WindowLoad kLoadE6 = {field::kWindowE6, kWindowsE6, false, false};
constexpr WindowLoad kLoadE8 = {field::kWindowE8, kWindowsE8, false, false};
constexpr WindowLoad kLoadEA = {field::kWindowEA, kWindowsEA, false, false};
constexpr WindowLoad kLoad90 = {field::kWindow90, kWindows90, false, false};
// The one window with rules_fixed: under the alternative rules it becomes 15 without a draw.
constexpr WindowLoad kLoad98 = {field::kWindow98, kWindows98, true, false};
// The one window with extra: a drawn 10, for example, is stored as 18. The simple window does not
// get the 8.
constexpr WindowLoad kLoadA0 = {field::kWindowA0, kWindowsA0, false, true};
constexpr WindowLoad kLoad94 = {field::kWindow94, kWindows94, false, false};

// Fills a machine's window byte for its next direction. The simple mode is tested first and so
// wins over the rule set, and both shortcuts return before DrawWindow is called.
void LoadWindow(Caller& call, uint8_t* base, const WindowLoad& w) {
  const Player p(base);
  if (SimpleMode(base, p)) {
    p.Set8(w.window, kSimpleWindow);
    return;
  }
  if (w.rules_fixed && AlternativeRules(base)) {
    p.Set8(w.window, kWindow98Rules);
    return;
  }
  uint8_t window = DrawWindow(call, base, w.table);
  if (w.extra) window = uint8_t(window + kWindowA0Extra);
  p.Set8(w.window, window);
}

// A start routine: the player into the special-move state, its machine cleared, the start counted, the
// super meter (none: 0) and the event counter; D0 = FR = 1.
struct Start {
  // The offset of the state byte that the start resets, which is the state of the command that led
  // to the move.
  uint32_t machine;
  uint8_t meter;
};
constexpr Start kStart0 = {field::kCmd94, 2}, kStart2 = {field::kCmd90, 6}, kStart4 = {field::kCmd98, 8};
constexpr Start kStart8 = {field::kCmdE6, 6}, kStart10 = {field::kCmdE8, 6}, kStart12 = {field::kCmdEA, 6};
// A meter of 0 skips the call of Player_AddSuperMeter altogether; this start adds nothing to the
// meter.
constexpr Start kStartA0 = {field::kCmdA0, 0};

// The common end of a successful command, immediate or deferred. It stores neither the move number
// nor the strength, so a caller must have written what its move needs beforehand. Zeroing the
// machine sends its next dispatch to the first direction again.
void RunStart(Caller& call, uint8_t* base, const Start& s) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(s.machine, 0);
  CountAction(base);
  if (s.meter != 0) {
    // The amount is passed in D0, so it has to be loaded directly before the call.
    Arc(base).SetDL(0, s.meter);
    call(addr::Player_AddSuperMeter);
  }
  call(addr::Match_BumpEventCounter);
  // The answer comes last because D0 was used for the meter and the calls before it may leave
  // other values in D0 and FR.
  Answer(base, 1);
}

// A command machine: its bytes, its directions by step (and under the rule set), its buttons and routines.
inline constexpr std::size_t kMaxSteps = 5;
// One command described as data, walked by the step routines below. The state byte counts in twos:
// 0 waits for the first direction, middle values for the next ones, final_step for the last
// direction, and final_step + 2 for the button. With final_step 4 the path is 0, 2, 4, 6; with 8
// it is 0, 2, 4, 6, 8, 10.
struct Machine {
  uint32_t state;
  uint32_t window;
  // Used in three ways: halved, it is the index of the last direction; it is the state that the
  // simple mode jumps to; and it is the state that the simple mode falls back to when the button
  // wait runs out.
  uint8_t final_step;                         // 4, or 8 for the five-direction machines
  // Machines with three directions leave the last two places zero. They are not read, because the
  // highest index asked for is final_step / 2.
  std::array<uint8_t, kMaxSteps> directions;  // by step value / 2
  std::array<uint8_t, kMaxSteps> rule_directions;
  // Usually 2, the next step. A larger value skips directions: 6 goes from the first direction
  // straight to index 3.
  uint8_t rule_first;                         // the state the first direction leads to under the rule set
  uint16_t buttons, rule_buttons;
  // Set for kA0 alone.
  bool wait_sink;                             // a waiting middle step calls the empty sink
  // Plain function pointers of the common signature, so a machine's own window, clear and finish
  // can be plugged into the shared steps.
  HostRoutine load_window, clear, finish;
};

// These four adapt a guest address to the HostRoutine type that Machine needs. They go through the
// address and do not write the byte here, so whatever stands at that address takes effect.
void Clear90(Caller& call, uint8_t*) { call(addr::CurObj_ClearByte90); }
void Clear94(Caller& call, uint8_t*) { call(addr::CurObj_ClearByte94); }
void Clear98(Caller& call, uint8_t*) { call(addr::CurObj_ClearByte98); }
void ClearA0(Caller& call, uint8_t*) { call(addr::CurObj_ClearByteA0); }

// Traced: stick 4 moves the state from 0 to 2, stick 6 to 4, stick 2 to 6, and then a button of
// the lower group finishes the command.
constexpr Machine k94 = {field::kCmd94, field::kWindow94, 4, {4, 6, 2}, {4, 6, 2}, 2, kLowerGroup, kLowerGroup,
                         false, F5_Command94Window, Clear94, F5_Command94Finish};
constexpr Machine k90 = {field::kCmd90, field::kWindow90, 4, {4, 5, 1}, {4, 5, 1}, 2, kUpperGroup, kUpperGroup,
                         false, F5_Command90Window, Clear90, F5_Command90Finish};
// The same three stick values as k94 in another order, 2, 4, 6, with the same button group.
constexpr Machine k98 = {field::kCmd98, field::kWindow98, 4, {2, 4, 6}, {2, 4, 6}, 2, kLowerGroup, kLowerGroup,
                         false, F5_Command98Window, Clear98, F5_Command98Finish};
// Its five directions begin with those of k94 (4, 6, 2) and end with those of k98 (2, 4, 6), so
// the shorter machines can advance on the same input.
constexpr Machine kA0 = {field::kCmdA0, field::kWindowA0, 8, {4, 6, 2, 4, 6}, {4, 6, 2, 4, 6}, 2,
                         kLowerGroup, kLowerGroup, true, F5_CommandA0Window, ClearA0, F5_CommandA0Finish};
// Under the rule set kE6, kE8 and kEA share the sequence 4, 6, 2, and a single button tells them
// apart: 0x0200 here, 0x0100 for kE8 and 0x0400 for kEA. Changing one of these masks can make two
// commands answer to the same input.
constexpr Machine kE6 = {field::kCmdE6, field::kWindowE6, 4, {4, 6, 2}, {4, 6, 2}, 2, kUpperGroup, 0x0200,
                         false, F5_CommandE6Window, F5_CommandE6Clear, F5_CommandE6Finish};
constexpr Machine kE8 = {field::kCmdE8, field::kWindowE8, 4, {2, 6, 4}, {4, 6, 2}, 2, kUpperGroup, 0x0100,
                         false, F5_CommandE8Window, F5_CommandE8Clear, F5_CommandE8Finish};
// Under the rule set the first direction 4 leads to state 6, whose index 3 is 6, and then to state
// 8, whose index 4 is 2. The five directions thus shrink to 4, 6, 2, and the entries at index 1
// and 2 are passed over.
constexpr Machine kEA = {field::kCmdEA, field::kWindowEA, 8, {1, 5, 4, 6, 2}, {4, 5, 4, 6, 2}, 6,
                         kUpperGroup, 0x0400, false, F5_CommandEAWindow, F5_CommandEAClear, F5_CommandEAFinish};

// The step is an index, half the state value. The rule set is asked at each call, so no choice is
// stored in the player record.
uint8_t Direction(uint8_t* base, const Machine& m, std::size_t step) {
  return AlternativeRules(base) ? m.rule_directions[step] : m.directions[step];
}
uint16_t Buttons(uint8_t* base, const Machine& m) { return AlternativeRules(base) ? m.rule_buttons : m.buttons; }

// The buttons of the machine newly pressed, else newly released, complete the command (buttons in D0).
void TestButtons(Caller& call, uint8_t* base, const Machine& m) {
  // FindButtons leaves the buttons it found in D0, and a finish that needs a strength reads it
  // from there. Nothing that changes D0 may come between the two calls.
  if (FindButtons(call, base, Buttons(base, m))) m.finish(call, base);
}

// The last direction. Outside the simple mode its window runs out first and the stick is looked at
// afterwards, so a direction that arrives on the expiring frame is too late.
void FinalStep(Caller& call, uint8_t* base, const Machine& m) {
  const Player p(base);
  // The order of the two conditions matters: in the simple mode CountDown is not reached, so
  // waiting for the direction has no time limit there.
  if (!SimpleMode(base, p) && CountDown(p, m.window)) {
    m.clear(call, base);
    return;
  }
  // Another direction is no failure; the machine stays in this state and looks again at the next
  // call.
  if (StickValue(p) != Direction(base, m, m.final_step / 2u)) return;
  StepOn(p, m.state);
  // The button gets a fixed window in place of a drawn one.
  p.Set8(m.window, kButtonWindow);
  // Tested in the same call, so a button pressed together with the last direction completes the
  // command at once.
  TestButtons(call, base, m);
}

// The first direction. In the simple mode the earlier directions are skipped and the last one is
// tested in the same call.
void FirstStep(Caller& call, uint8_t* base, const Machine& m) {
  const Player p(base);
  if (SimpleMode(base, p)) {
    // This step runs for state 0, so the sum is final_step itself: 4 for the short machines and 8
    // for the long ones.
    p.Set8(m.state, uint8_t(p.U8(m.state) + m.final_step));
    FinalStep(call, base, m);
    return;
  }
  if (StickValue(p) != Direction(base, m, 0)) {
    m.clear(call, base);
    return;
  }
  // The state is written before the window is loaded. Under the rule set kEA goes to 6 here, the
  // other machines go to 2.
  p.Set8(m.state, AlternativeRules(base) ? m.rule_first : 2);
  m.load_window(call, base);
}

// A direction between the first and the last, with step as its index. A match reloads the window,
// so the time allowed counts per direction and not for the whole motion. A stick value that does
// not match merely waits, and the machine resets when the window runs out.
void MiddleStep(Caller& call, uint8_t* base, const Machine& m, std::size_t step) {
  const Player p(base);
  if (CountDown(p, m.window)) {
    m.clear(call, base);
    return;
  }
  if (StickValue(p) == Direction(base, m, step)) {
    StepOn(p, m.state);
    m.load_window(call, base);
    return;
  }
  if (m.wait_sink) call(addr::DebugOutputSink);
}

// The motion is complete and a button is awaited. In the simple mode a spent window leads back to
// the last direction, which is tested at once: while the stick is still held there, the button
// window is filled again and the command stays ready.
void ButtonWait(Caller& call, uint8_t* base, const Machine& m) {
  const Player p(base);
  if (CountDown(p, m.window)) {
    if (SimpleMode(base, p)) {
      // Written as a fixed value and not as a step back, so FinalStep finds the state from which
      // its StepOn leads here again.
      p.Set8(m.state, m.final_step);
      FinalStep(call, base, m);
    } else {
      m.clear(call, base);
    }
    return;
  }
  // Reached only while the window still runs; a press on the frame of expiry is not tested here.
  TestButtons(call, base, m);
}

// The completions' shared steps.

// With the shortened commands on, a press of the close buttons with the opponent in reach 0 cancels.
bool CloseCancels(Caller& call, uint8_t* base, uint16_t close, bool keep_d0) {
  const Player p(base);
  Arc arc(base);
  // Outside the simple mode the function touches no register and leaves the command to go on.
  if (!SimpleMode(base, p)) return false;
  // D0 still holds the buttons that completed the command, and the reach test below overwrites it.
  // The completions with a strength need it back.
  const uint32_t d0 = arc.DL(0);
  // Player_TestNewPress takes the button mask in D1 and leaves its answer in FR.
  arc.SetDW(1, close);
  call(addr::Player_TestNewPress);
  bool cancel = false;
  if (arc.FR() != 0) {
    // The reach record number, 0, goes in D0. The reach test is made only after a matching press.
    arc.SetDL(0, 0);
    call(addr::Player_ReachCheckIfAllowed);
    cancel = arc.FR() != 0;
  }
  // Completions without a strength pass false, since they do not read D0 again.
  if (keep_d0) arc.SetDL(0, d0);
  return cancel;
}

// The strength 0, 2 or 4 of the buttons in D0.w.
uint8_t Strength(uint8_t* base, uint16_t lightest) { return uint8_t(2 * StrengthOf(Arc(base).DW(0), lightest)); }

// The window at least the floor: 2, or the low byte of the strength's word of a table (shortened: passes).
bool FloorPasses(uint8_t* base, uint32_t window, uint32_t table, uint8_t strength) {
  // The window counts down, so a higher floor demands an earlier button. With a floor of 6, for
  // instance, a window of 6 passes and one of 5 does not.
  const Player p(base);
  if (SimpleMode(base, p)) return true;
  // The table holds big-endian words and the strength is already a byte offset, so the + 1 picks
  // the low byte: strength 0 reads byte 1, strength 2 byte 3, strength 4 byte 5.
  const uint8_t floor = table == 0 ? kFloor : vela::Load8(base, GA(table) + strength + 1u);
  return p.U8(window) >= floor;
}

// The rule check: zero allows.
bool Allowed(Caller& call, uint8_t* base, uint32_t check) {
  // FR has the opposite sense here from the reach and press tests: nonzero refuses.
  call(check);
  return Arc(base).FR() == 0;
}

// A refused start marks the check byte, unless a record of this frame stands, while deferral is allowed.
void MarkRefused(const Player& p) {
  // Together with the tests at the pending writes, this keeps the first refused command. Once the
  // latch is 1, later completions that honour it leave the pending move and strength alone.
  if (p.U8(kPendingLatch) == 0 && p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
}

// The completions of moves 8, 10 and 12: no strength.
struct PlainFinish {
  // The window is a record offset for the floor test, and start is the routine run when the rules
  // allow the move.
  uint32_t window;
  uint8_t move;
  HostRoutine start;
};
constexpr PlainFinish kFinishE6 = {field::kWindowE6, kMove8, F5_StartMove8};
constexpr PlainFinish kFinishE8 = {field::kWindowE8, kMove10, F5_StartMove10};
constexpr PlainFinish kFinishEA = {field::kWindowEA, kMove12, F5_StartMove12};

// Completes a command that has no strength. The pending move is recorded before the rule check,
// because a refusal may turn it into a deferred start that reads the record. A refusal does not
// touch the machine's state, so its button wait can go on.
void RunPlainFinish(Caller& call, uint8_t* base, const PlainFinish& f) {
  const Player p(base);
  if (CloseCancels(call, base, kCloseUpper, false)) return;
  if (!FloorPasses(base, f.window, 0, 0)) return;
  if (p.U8(kPendingLatch) == 0) p.Set8(kPendingMove, f.move);
  if (Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    // The state routine selects by kMove, so it has to be in place when the start puts the player
    // into the special-move state.
    p.Set8(field::kMove, f.move);
    f.start(call, base);
    return;
  }
  MarkRefused(p);
}

// The completions of moves 0, 4 and 6: a strength, a floor, the first record of the frame kept.
struct StrengthFinish {
  // Found and strength are separate on purpose of use: found receives the strength of the latest
  // completion even if it is refused, while strength changes only with a start. A running move
  // thus keeps its own strength.
  uint32_t window, found, strength;
  uint8_t move;
  uint32_t floors;  // 0: the fixed floor
  uint16_t close;   // 0: no close test
  // Refuses the command while the kOwnedObjectA word is nonzero.
  bool one_projectile;
  uint32_t check;
  HostRoutine start;
};
// The one record that uses both the close test and the limit of one projectile. Its buttons are in
// the lower group, hence the close mask of that group.
constexpr StrengthFinish kFinish94 = {field::kWindow94, field::kFound94, field::kStrength94, kMove0, kFloors94,
                                      kCloseLower, true, addr::Player_VersionRuleCheckEntry, F5_StartMove0};
constexpr StrengthFinish kFinish98 = {field::kWindow98, field::kFound98, field::kStrength98, kMove4, kFloors98,
                                      0, false, addr::Player_VersionRuleCheckEntry, F5_StartMove4};
// The table address 0 selects the fixed floor of 2, and the check is the super rule check in place
// of the version check used by the other two.
constexpr StrengthFinish kFinishA0 = {field::kWindowA0, field::kFoundA0, field::kStrengthA0, kMove6, 0,
                                      0, false, addr::Player_SuperRuleCheckEntry,
                                      Player_EnterSpecialMoveClearA0};

// Completes a command whose button decides the strength. The tests that can drop it come before
// the writes, so a dropped command leaves neither a found strength nor a pending record.
void RunStrengthFinish(Caller& call, uint8_t* base, const StrengthFinish& f) {
  const Player p(base);
  if (f.close != 0 && CloseCancels(call, base, f.close, true)) return;
  // D0 must still hold the found buttons here, which is why the close test above was asked to
  // restore it. The moves handled here use the lower group, so the lightest bit is 0x0010.
  const uint8_t strength = Strength(base, kLowerLightest);
  if (!FloorPasses(base, f.window, f.floors, strength)) return;
  if (f.one_projectile && p.U16(kOwnedObjectA) != 0) return;
  p.Set8(f.found, strength);
  // The move and the strength are written together under one test, so the pending pair cannot mix
  // two commands.
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, f.move);
    p.Set8(kPendingStrength, strength);
  }
  if (Allowed(call, base, f.check)) {
    p.Set8(field::kMove, f.move);
    p.Copy8(f.strength, f.found);
    f.start(call, base);
    return;
  }
  MarkRefused(p);
}

// Move 2 from the ground or from the air: its variant byte, its strength, the start.
void StartMove2As(Caller& call, uint8_t* base, uint8_t air) {
  // The variant byte must be written before the state routine first runs, since it selects between
  // the ground and the air table of sub-states.
  const Player p(base);
  p.Set8(field::kAirVariant, air);
  p.Set8(field::kMove, kMove2);
  p.Copy8(field::kStrength90, field::kFound90);
  F5_StartMove2(call, base);
}

// The dispatchers' tables of the file's own: entry k serves the value 2k. The moves and attacks that are
// not carried over yet hold no routine there and run nothing.
constexpr HostTable<4> kTable90 = {F5_Command90Step0, F5_Command90Step2, F5_Command90Step4, F5_Command90Step6};
constexpr HostTable<4> kTable94 = {F5_Command94Step0, F5_Command94Step2, F5_Command94Step4, F5_Command94Step6};
constexpr HostTable<4> kTable98 = {F5_Command98Step0, F5_Command98Step2, F5_Command98Step4, F5_Command98Step6};
// Six entries for states 0 to 10, as final_step 8 requires: five directions and the button wait.
constexpr HostTable<6> kTableA0 = {F5_CommandA0Step0, F5_CommandA0Step2, F5_CommandA0Step4,
                                   F5_CommandA0Step6, F5_CommandA0Step8, F5_CommandA0Step10};
constexpr HostTable<4> kTableE6 = {F5_CommandE6Step0, F5_CommandE6Step2, F5_CommandE6Step4, F5_CommandE6Step6};
constexpr HostTable<4> kTableE8 = {F5_CommandE8Step0, F5_CommandE8Step2, F5_CommandE8Step4, F5_CommandE8Step6};
constexpr HostTable<6> kTableEA = {F5_CommandEAStep0, F5_CommandEAStep2, F5_CommandEAStep4,
                                   F5_CommandEAStep6, F5_CommandEAStep8, F5_CommandEAStep10};
// Selected by the move number. Entry 3 keeps the place of move 6, so that moves 8, 10 and 12 fall
// on entries 4, 5 and 6.
constexpr HostTable<7> kDeferredStarts = {F5_Command94Deferred, F5_Command90Deferred, F5_Command98Deferred,
                                          F5_CommandA0Deferred, F5_CommandE6Deferred, F5_CommandE8Deferred,
                                          F5_CommandEADeferred};
// Moves 8, 10 and 12 share one routine; the states it reaches read kMove again to find their own
// animations and distances.
constexpr HostTable<7> kMoves = {nullptr, F5_Move2State, nullptr, nullptr, F5_DispatchSubState, F5_DispatchSubState,
                                 F5_DispatchSubState};
// Move 2's sub-states: the take-off (or the air entry), the rise, the fall to the landing.
constexpr HostTable<4> kLeapGround = {F5_LeapStart, F5_LeapRise, F5_LeapLand, nullptr};
// Entries 1 and 2 are the same routines as on the ground, so the sub-states 2 and 4 must keep one
// meaning in both tables.
constexpr HostTable<3> kLeapAir = {F5_LeapAirBoost, F5_LeapRise, F5_LeapLand};
constexpr HostTable<4> kTableA5 = {F5_FollowUp8Start, F5_FollowUp8Tap6, F5_FollowUp8Tap2, F5_FollowUp8Button};
constexpr HostTable<4> kTableA7 = {F5_FollowUp10Start, F5_FollowUp10Tap6, F5_FollowUp10Tap4,
                                   F5_FollowUp10Button};
constexpr HostTable<6> kTableA9 = {F5_FollowUp12Start, F5_FollowUp12Tap5, F5_FollowUp12Tap4,
                                   F5_FollowUp12Tap6,  F5_FollowUp12Tap2, F5_FollowUp12Button};
constexpr HostTable<2> kSetups = {nullptr, nullptr};
constexpr HostTable<3> kPostures = {nullptr, nullptr, nullptr};
constexpr HostTable<2> kByKind = {nullptr, nullptr};
// The chain moves' sub-states: the start, the run, the recovery and the follow-up attack.
constexpr HostTable<4> kSubStates = {F5_ChainMoveStart, F5_ChainMoveRun, F5_ChainMoveEnd, F5_StepWithCueDrift};
constexpr std::array<HostRoutine, 8> kBySubIndex = {};

// The file's own table by a byte, D0 cleared first.
template <std::size_t N>
void Dispatch(Caller& call, uint8_t* base, uint32_t byte, const HostTable<N>& table) {
  // The long is cleared, not only its low byte, so nothing from an earlier routine remains in its
  // upper part. The direct RunByState calls elsewhere in this file do not have this step.
  Arc(base).SetDL(0, 0);
  RunByState(call, base, byte, table);
}

// The dispatchers whose tables stand in the game's data.
constexpr SwitchTable kSetups0 = {specials::field::kKind, kAttackSetups0, 2};
constexpr SwitchTable kByStrength = {specials::field::kStrength, kStrengthSetups, 3};
// The sub-index counts in ones, as the set-ups show by writing values such as 1, 2 and 3, whereas
// states and strengths count in twos. That is why this table and the next name another selector.
constexpr SwitchTable kBySubIndexA = {specials::field::kSubIndex, kSubIndexA, 7, Selector::WordTwice};
constexpr SwitchTable kBySubIndexB = {specials::field::kSubIndex, kSubIndexB, 3, Selector::WordTwice};
constexpr SwitchTable kBySubStateA = {specials::field::kSubState, kSubStateA, 3};
constexpr SwitchTable kBySubStateB = {specials::field::kSubState, kSubStateB, 6};
constexpr SwitchTable kBySubStateC = {specials::field::kSubState, kSubStateC, 2};
constexpr SwitchTable kBySubStateD = {specials::field::kSubState, kSubStateD, 5};
constexpr SwitchTable kBySubStateE = {specials::field::kSubState, kSubStateE, 6};
// Eleven entries take the sub-states 0 to 20.
constexpr SwitchTable kBySubStateF = {specials::field::kSubState, kSubStateF, 11};
constexpr SwitchTable kBySubSubState = {specials::field::kSubSubState, kSubSubState, 5};

// An attack entry: a newly pressed attack button runs the start, none answers 0.
void AttackEntryWith(Caller& call, uint8_t* base, HostRoutine start) { AttackOnNewPress(call, base, start); }

}  // namespace

// The clear, window and start routines.

void F5_CommandE6Clear(Caller&, uint8_t* base) { Player(base).Set8(field::kCmdE6, 0); }
void F5_CommandE8Clear(Caller&, uint8_t* base) { Player(base).Set8(field::kCmdE8, 0); }
void F5_CommandEAClear(Caller&, uint8_t* base) { Player(base).Set8(field::kCmdEA, 0); }
// These wrappers bind one WindowLoad each, because a Machine calls its window routine with the two
// common parameters alone.
void F5_CommandE6Window(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoadE6); }
void F5_CommandE8Window(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoadE8); }
void F5_CommandEAWindow(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoadEA); }
void F5_Command90Window(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoad90); }
void F5_Command98Window(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoad98); }
void F5_CommandA0Window(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoadA0); }
void F5_Command94Window(Caller& call, uint8_t* base) { LoadWindow(call, base, kLoad94); }
// Likewise for the starts: the bound record says which machine is reset and how much meter is
// added.
void F5_StartMove0(Caller& call, uint8_t* base) { RunStart(call, base, kStart0); }
void F5_StartMove2(Caller& call, uint8_t* base) { RunStart(call, base, kStart2); }
void F5_StartMove4(Caller& call, uint8_t* base) { RunStart(call, base, kStart4); }
void F5_StartMove8(Caller& call, uint8_t* base) { RunStart(call, base, kStart8); }
void F5_StartMove10(Caller& call, uint8_t* base) { RunStart(call, base, kStart10); }
void F5_StartMove12(Caller& call, uint8_t* base) { RunStart(call, base, kStart12); }
// Shared by the immediate and the deferred start of this command; both callers settle the strength
// first.
void Player_EnterSpecialMoveClearA0(Caller& call, uint8_t* base) { RunStart(call, base, kStartA0); }

// The machines' steps.

void F5_Command94Step0(Caller& call, uint8_t* base) { FirstStep(call, base, k94); }
// The last argument is half of the state in the name: state 2 tests index 1. The machine's last
// direction is handled by FinalStep, which works out its own index.
void F5_Command94Step2(Caller& call, uint8_t* base) { MiddleStep(call, base, k94, 1); }
void F5_Command94Step4(Caller& call, uint8_t* base) { FinalStep(call, base, k94); }
void F5_Command94Step6(Caller& call, uint8_t* base) { ButtonWait(call, base, k94); }
void F5_Command90Step0(Caller& call, uint8_t* base) { FirstStep(call, base, k90); }
void F5_Command90Step2(Caller& call, uint8_t* base) { MiddleStep(call, base, k90, 1); }
void F5_Command90Step4(Caller& call, uint8_t* base) { FinalStep(call, base, k90); }
void F5_Command90Step6(Caller& call, uint8_t* base) { ButtonWait(call, base, k90); }
void F5_Command98Step0(Caller& call, uint8_t* base) { FirstStep(call, base, k98); }
void F5_Command98Step2(Caller& call, uint8_t* base) { MiddleStep(call, base, k98, 1); }
void F5_Command98Step4(Caller& call, uint8_t* base) { FinalStep(call, base, k98); }
void F5_Command98Step6(Caller& call, uint8_t* base) { ButtonWait(call, base, k98); }
void F5_CommandA0Step0(Caller& call, uint8_t* base) { FirstStep(call, base, kA0); }
void F5_CommandA0Step2(Caller& call, uint8_t* base) { MiddleStep(call, base, kA0, 1); }
void F5_CommandA0Step4(Caller& call, uint8_t* base) { MiddleStep(call, base, kA0, 2); }
void F5_CommandA0Step6(Caller& call, uint8_t* base) { MiddleStep(call, base, kA0, 3); }
void F5_CommandA0Step8(Caller& call, uint8_t* base) { FinalStep(call, base, kA0); }
void F5_CommandA0Step10(Caller& call, uint8_t* base) { ButtonWait(call, base, kA0); }
void F5_CommandE6Step0(Caller& call, uint8_t* base) { FirstStep(call, base, kE6); }
void F5_CommandE6Step2(Caller& call, uint8_t* base) { MiddleStep(call, base, kE6, 1); }
void F5_CommandE6Step4(Caller& call, uint8_t* base) { FinalStep(call, base, kE6); }
void F5_CommandE6Step6(Caller& call, uint8_t* base) { ButtonWait(call, base, kE6); }
void F5_CommandE8Step0(Caller& call, uint8_t* base) { FirstStep(call, base, kE8); }
void F5_CommandE8Step2(Caller& call, uint8_t* base) { MiddleStep(call, base, kE8, 1); }
void F5_CommandE8Step4(Caller& call, uint8_t* base) { FinalStep(call, base, kE8); }
void F5_CommandE8Step6(Caller& call, uint8_t* base) { ButtonWait(call, base, kE8); }
void F5_CommandEAStep0(Caller& call, uint8_t* base) { FirstStep(call, base, kEA); }
// Under the rule set this step and the next are skipped, because the first direction leads
// directly to state 6.
void F5_CommandEAStep2(Caller& call, uint8_t* base) { MiddleStep(call, base, kEA, 1); }
void F5_CommandEAStep4(Caller& call, uint8_t* base) { MiddleStep(call, base, kEA, 2); }
void F5_CommandEAStep6(Caller& call, uint8_t* base) { MiddleStep(call, base, kEA, 3); }
void F5_CommandEAStep8(Caller& call, uint8_t* base) { FinalStep(call, base, kEA); }
void F5_CommandEAStep10(Caller& call, uint8_t* base) { ButtonWait(call, base, kEA); }

// The completions.

void F5_Command94Finish(Caller& call, uint8_t* base) { RunStrengthFinish(call, base, kFinish94); }
void F5_Command98Finish(Caller& call, uint8_t* base) { RunStrengthFinish(call, base, kFinish98); }
void F5_CommandA0Finish(Caller& call, uint8_t* base) { RunStrengthFinish(call, base, kFinishA0); }
void F5_CommandE6Finish(Caller& call, uint8_t* base) { RunPlainFinish(call, base, kFinishE6); }
void F5_CommandE8Finish(Caller& call, uint8_t* base) { RunPlainFinish(call, base, kFinishE8); }
void F5_CommandEAFinish(Caller& call, uint8_t* base) { RunPlainFinish(call, base, kFinishEA); }

// Move 2 completed in the air starts at once or not at all; on the ground it may be deferred.
void F5_Command90Finish(Caller& call, uint8_t* base) {
  // Close to RunStrengthFinish, with a branch for the air. The branch stands before the pending
  // writes, so an airborne completion leaves nothing to be deferred.
  const Player p(base);
  if (CloseCancels(call, base, kCloseUpper, true)) return;
  // This command uses the upper group, so its lightest bit is 0x0100.
  const uint8_t strength = Strength(base, kUpperLightest);
  if (!FloorPasses(base, field::kWindow90, kFloors90, strength)) return;
  p.Set8(field::kFound90, strength);
  if (p.U8(fighters::field::kAirborne) != 0) {
    F5_Command90AirStart(call, base);
    return;
  }
  // Written without asking the latch, unlike in the shared completions: a new completion of this
  // command replaces a pending record that already stands.
  p.Set8(kPendingMove, kMove2);
  p.Set8(kPendingStrength, strength);
  if (Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    StartMove2As(call, base, 0);
    return;
  }
  if (p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
}
// The air has a rule check of its own. A refusal is simply dropped, and the 1 passed on makes the
// move use the air table.
void F5_Command90AirStart(Caller& call, uint8_t* base) {
  if (Allowed(call, base, addr::Player_VersionRuleCheckB)) StartMove2As(call, base, 1);
}

// The deferred starts.

void F5_Command94Deferred(Caller& call, uint8_t* base) {
  // The strength comes from the pending byte and not from the found byte, which a later completion
  // may have changed in the meantime.
  Player(base).Copy8(field::kStrength94, kPendingStrength);
  F5_StartMove0(call, base);
}
void F5_Command90Deferred(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(field::kStrength90, kPendingStrength);
  // Only a ground completion records this move as pending, so the deferred start takes the ground
  // variant and overwrites an old 1.
  p.Set8(field::kAirVariant, 0);
  F5_StartMove2(call, base);
}
void F5_Command98Deferred(Caller& call, uint8_t* base) {
  Player(base).Copy8(field::kStrength98, kPendingStrength);
  F5_StartMove4(call, base);
}
void F5_CommandA0Deferred(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(field::kStrengthA0, kPendingStrength);
  // With rule bit 5 set, kMove keeps the value it had. The other deferred moves get their kMove in
  // F5_DeferredMoveStart, which leaves this one to do it here.
  if (call(addr::RuleFlags_TestBit, {kRuleBitKeepMove}) == 0) p.Copy8(field::kMove, kPendingMove);
  Player_EnterSpecialMoveClearA0(call, base);
}
void F5_CommandE6Deferred(Caller& call, uint8_t* base) { F5_StartMove8(call, base); }
void F5_CommandE8Deferred(Caller& call, uint8_t* base) { F5_StartMove10(call, base); }
void F5_CommandEADeferred(Caller& call, uint8_t* base) { F5_StartMove12(call, base); }

// Starts the move that a refused completion recorded, once the rules let it. The answer is 0 when
// nothing starts and the 1 of the start routine otherwise.
void F5_DeferredMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kFrameFlag169) == 0) {
    Answer(base, 0);
    return;
  }
  // Move 6 is taken out first because it needs the super rule check and writes its own kMove.
  if (p.U8(kPendingMove) == kMove6) {
    if (!Allowed(call, base, addr::Player_SuperRuleCheckEntry)) {
      Answer(base, 0);
      return;
    }
    F5_CommandA0Deferred(call, base);
    return;
  }
  if (!Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    Answer(base, 0);
    return;
  }
  // Copied only after the check, so a refusal leaves the current move number alone. The copy is
  // also the selector of the next line: a pending 8 picks entry 4, F5_CommandE6Deferred.
  p.Copy8(field::kMove, kPendingMove);
  Dispatch(call, base, field::kMove, kDeferredStarts);
}

// The command dispatchers and the check list.

void F5_Dispatch90(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmd90, kTable90); }
// A dispatcher runs one step for the current state value: state 4 is entry 2, F5_Command98Step4.
void F5_Dispatch98(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmd98, kTable98); }
void F5_Dispatch94(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmd94, kTable94); }
void F5_DispatchEA(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmdEA, kTableEA); }
void F5_DispatchE6(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmdE6, kTableE6); }
void F5_DispatchE8(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmdE8, kTableE8); }
// The super command waits while the other version's flag is set.
void F5_DispatchA0(Caller& call, uint8_t* base) {
  // While the flag is set the machine is neither advanced nor cleared, so its state and its window
  // stand still until the flag is gone.
  call(addr::Player_HasFlag3B6);
  if (Arc(base).FR() != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  Dispatch(call, base, field::kCmdA0, kTableA0);
}

// The last three dispatchers are called at their own addresses, where the port's hooks may stand.
void F5_CheckList(Caller& call, uint8_t* base) {
  // The order matters when one input completes several commands, because the first refused one can
  // latch the pending record. The sequence of kEA ends in that of kE6 (4, 6, 2) with the same
  // button group, and kA0 ends in that of k98; in both cases the longer command comes first.
  RunCheckList(call, base,
               std::array<HostRoutine, 7>{F5_Dispatch90, F5_DispatchA0, F5_Dispatch98, F5_Dispatch94,
                                          [](Caller& c, uint8_t*) { c(addr::F5_DispatchEA); },
                                          [](Caller& c, uint8_t*) { c(addr::F5_DispatchE6); },
                                          [](Caller& c, uint8_t*) { c(addr::F5_DispatchE8); }});
}

// The special-move state routine and move 2's two variants.

void F5_SpecialMoveState(Caller& call, uint8_t* base) {
  // During the pause no move routine runs, so the move's counters and motion stay as they are.
  if (HitPauseHolds(base)) return;
  RunByState(call, base, field::kMove, kMoves);
}
// Both variants use the same sub-state byte and differ in the first entry and in the table's
// length.
void F5_Move2State(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kAirVariant) != 0) {
    RunByState(call, base, specials::field::kSubState, kLeapAir);
    return;
  }
  F5_DispatchLeapGround(call, base);
}
void F5_DispatchLeapGround(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kLeapGround);
}

// The leaping move: a jump whose speed follows the strength and the rule set, or a boost of the flight
// when it starts in the air; it ends on the landing.

namespace {
inline constexpr uint16_t kLeapAnimation = 0x50;
// Upward speed is positive, and the rise is over when it falls below zero; gravity is stored as a
// positive amount that works against it.
inline constexpr uint16_t kLeapRiseSpeed = 0x0400, kLeapGravity = 0x0060, kLeapHighGravity = 0x0020;
inline constexpr uint16_t kLeapHighGround = 0x0050;
inline constexpr uint32_t kLeapSoundSide0 = 0x67, kLeapSoundSide1 = 0x13D;
inline constexpr uint32_t kSoundPlace = 0x00062010u, kSoundPlaceFacing = 0x00050010u;
inline constexpr uint32_t kLeapSoundParameter = 0x0180004Cu;

uint8_t LeapStrength(const Player& p) { return p.U8(field::kStrength90); }
// Gives 2, 3 or 4 for strengths 0, 2 and 4. The number serves twice: as the frame countdown, and
// as the sub-index of the falling animation in F5_LeapRise.
uint8_t LeapCount(const Player& p) { return uint8_t((LeapStrength(p) >> 1) + 2); }
}  // namespace

void F5_LeapSound(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // The sound request takes its arguments in D1 to D3, so the registers are saved around it and
  // the callers need not expect a change. A return added between the save and the restore would
  // leave the pair unbalanced.
  call(addr::SaveArcadeRegisters);
  if (p.U8(specials::field::kSideIndex) == 0) {
    arc.SetDL(1, kLeapSoundSide0);
  } else {
    // A word write: the upper half of D1 keeps what it held, where the other branch sets the whole
    // long.
    arc.SetDW(1, uint16_t(kLeapSoundSide1));
  }
  arc.SetDL(2, p.U8(fighters::field::kFacing) == 0 ? kSoundPlace : kSoundPlaceFacing);
  arc.SetDL(3, kLeapSoundParameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

void F5_LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  // The sub-state moves on before anything else, so the next frame runs the rise and this set-up
  // happens once.
  StepOn(p, specials::field::kSubState);
  F5_LeapSound(call, base);
  p.Set8(fighters::field::kFrameCountdown, LeapCount(p));
  const uint32_t speeds = AlternativeRules(base) ? kLeapSpeedsRules : kLeapSpeeds;
  // The strength is the byte offset of the word: strength 4 reads the third word of the table that
  // the rule set selected.
  uint16_t speed = vela::Load16(base, GA(speeds) + LeapStrength(p));
  p.Set16(fighters::field::kAccelerationX, 0);
  // The table holds forward speeds as positive numbers. Facing 0 means forward is towards smaller
  // x, so the sign is turned for that side.
  if (p.U8(fighters::field::kFacing) == 0) speed = uint16_t(-speed);
  p.Set16(fighters::field::kVelocityX, speed);
  p.Set16(fighters::field::kVelocityY, kLeapRiseSpeed);
  p.Set16(fighters::field::kAccelerationY, kLeapGravity);
  p.Set16(field::kHeightFraction, 0);
  p.Set8(fighters::field::kAirborne, 1);
  attacks::Animate(call, base, kLeapAnimation, 0, Width::Long, Width::Long);
}

// Starts the move in mid-air without replacing the flight: the vertical speed is kept, and the
// sideways speed is increased, not set.
void F5_LeapAirBoost(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  p.Set8(field::kLeapClearE4, 0);
  p.Set8(field::kLeapClear9D, 0);
  // A vertical speed of exactly 0, the top of the flight, still counts as rising.
  const bool rising = p.S16(fighters::field::kVelocityY) >= 0;
  // High and rising, the player gets the lighter gravity 0x0020. In the other cases the gravity of
  // the present flight stays.
  if (rising && p.U16(fighters::field::kY) >= kLeapHighGround) {
    p.Set16(fighters::field::kAccelerationY, kLeapHighGravity);
  }
  // A falling player gets no boost, so the addition below leaves the speed as it is.
  uint16_t boost = 0;
  if (rising) {
    boost = vela::Load16(base, GA(kLeapBoosts) + LeapStrength(p));
    const int16_t speed = p.S16(fighters::field::kVelocityX);
    // The boost follows the present travel; facing decides only at a standstill. A speed of
    // -0x0100 with a boost of 0x0080 becomes -0x0180, also when the player faces the other way.
    const bool backwards = speed != 0 ? speed < 0 : p.U8(fighters::field::kFacing) == 0;
    if (backwards) boost = uint16_t(-boost);
  }
  arc.SetDW(1, boost);
  p.Set16(fighters::field::kVelocityX, uint16_t(p.U16(fighters::field::kVelocityX) + boost));
  p.Set8(fighters::field::kFrameCountdown, LeapCount(p));
  // The first movement happens in this same frame, with the new speed and gravity already in
  // place.
  call(addr::CurObj_AccelerateAndMove);
  F5_LeapSound(call, base);
  // Sub-indexes 5, 6 and 7 of the animation, clear of the ground take-off at 0 and the falls at 2
  // to 4.
  attacks::Animate(call, base, kLeapAnimation, uint8_t((LeapStrength(p) >> 1) + 5), Width::Long, Width::Long);
  call(addr::Player_SideMatchesRam3F0);
}

// Movement comes before the test, so the change to the fall is seen on the frame in which the
// speed turns negative.
void F5_LeapRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_MoveUnlessFrozen);
  if (p.S16(fighters::field::kVelocityY) < 0) {
    StepOn(p, specials::field::kSubState);
    attacks::Animate(call, base, kLeapAnimation, LeapCount(p), Width::Long, Width::Long);
    // Leaves before the animation step, so the animation just started is not advanced in the same
    // frame.
    return;
  }
  call(addr::CurObj_StepAnimation);
}

// The last sub-state of both variants. The player moves first and is tested for the ground
// afterwards.
void F5_LeapLand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_MoveUnlessFrozen);
  if (!fighters::Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(fighters::field::kAirborne, 0);
  call(addr::Arcade_RandomByte);
  // The address holds a pointer, not the table: the table's guest address is loaded first and then
  // indexed with a random number from 0 to 15.
  const uint32_t table = vela::Load32(base, GA(kLandingParameters));
  p.Set8(field::kLandingParameter, vela::Load8(base, table + (arc.DL(0) & 0x0F)));
  // Comes after the landing parameter and the airborne byte are written, so the new state begins
  // with both in place.
  call(addr::Player_EnterState4);
}

// The attack set-ups: the attack's parameters, a close variant when a stick side is held with the
// opponent in reach, else the far variant by the distance and its strength sound.

namespace {
// Names the comparison that switches from far_index to other_index. Both limits are strict, so a
// distance equal to the limit keeps far_index.
enum class DistanceTest : uint8_t { None, Below, NonZero, Above };
// The parameters of one attack. Two different sub-indexes occur: sub_index is stored in
// kAttackSubIndex, while close_index, far_index and other_index compete for kSubIndex.
struct Setup {
  uint8_t permission;
  uint16_t mask;
  uint8_t sub_index;
  uint16_t threshold;
  // Any value from 0 up is also the reach record number handed to the reach test.
  int8_t close_record;  // -1: no close variant
  uint8_t close_index;
  // For a set-up where kSubIndex must already hold the close value while the reach test runs. If
  // the test fails, the far choice overwrites it.
  bool close_first;     // the close sub-index written before the reach test
  uint8_t far_index;
  DistanceTest test;
  uint16_t limit;
  uint8_t other_index;
  bool clear_permission;  // the other sub-index clears the permission byte
  bool lunge;             // the drift accumulator armed
  uint8_t strength;
};
// At a distance of 20 the other index 0 is taken and the permission is cleared to 0; at 25 the
// index is 1 and the permission stays 1.
constexpr Setup kLower0 = {1, 0x0010, 1, 25, -1, 0, false, 1, DistanceTest::Below, 25, 0, true, false, 0};
// Distance 0 gives index 0 and a greater distance gives 1. The limit is not used by this test.
constexpr Setup kUpper0 = {1, 0x0100, 1, 0, -1, 0, false, 0, DistanceTest::NonZero, 0, 1, false, false, 0};
// At a distance of 32 the index is 2, from 33 on it is 3. Reaching the opponent with a side held
// gives 7 instead.
constexpr Setup kUpper1 = {0, 0x0200, 3, 0, 3, 7, true, 2, DistanceTest::Above, 32, 3, false, false, 1};
constexpr Setup kUpper2 = {0, 0x0400, 5, 41, 0, 6, false, 5, DistanceTest::Below, 41, 4, false, false, 2};
// Without a distance test the far path gives index 5. It also prepares the drift total, which the
// plain version leaves alone.
constexpr Setup kUpper2Lunge = {0, 0x0400, 5, 40, 1, 6, false, 5, DistanceTest::None, 0, 0, false, true, 2};
inline constexpr uint16_t kStickSides = 0x0003;
inline constexpr uint16_t kMovingAttackAnimation = 0x48;

// Expects the button word in D6, where the attack starts put it. The four attack fields are
// written first and so hold for the close variant as well.
void RunSetup(Caller& call, uint8_t* base, const Setup& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kAttackPermission, s.permission);
  p.Set16(field::kAttackMask, s.mask);
  p.Set8(field::kAttackSubIndex, s.sub_index);
  p.Set16(field::kAttackThreshold, s.threshold);
  if (s.close_record >= 0) {
    // D6 stays reduced to the two side bits after this, so the full button word is no longer there
    // for a later reader.
    arc.SetDW(6, uint16_t(arc.DW(6) & kStickSides));
    if (arc.DW(6) != 0) {
      if (s.close_first) p.Set8(specials::field::kSubIndex, s.close_index);
      arc.SetDL(0, uint32_t(s.close_record));
      call(addr::Player_ReachCheckMode0);
      if (arc.FR() != 0) {
        p.Set8(specials::field::kSubIndex, s.close_index);
        // The close variant leaves here, without the strength sound and without the drift set-up
        // below.
        return;
      }
    }
  }
  uint8_t index = s.far_index;
  const uint16_t distance = p.U16(attacks::field::kDistance);
  bool other = false;
  switch (s.test) {
    case DistanceTest::None: break;
    case DistanceTest::Below: other = distance < s.limit; break;
    case DistanceTest::NonZero: other = distance != 0; break;
    case DistanceTest::Above: other = distance > s.limit; break;
  }
  if (other) {
    index = s.other_index;
    if (s.clear_permission) p.Set8(field::kAttackPermission, 0);
  }
  // Replaces whatever close_first put there before a failed reach test.
  p.Set8(specials::field::kSubIndex, index);
  if (s.lunge) {
    // The flag and a zero total, as the start of the chain moves also sets them.
    p.Set8(fighters::field::kPendingShiftFlag, 1);
    p.Set16(fighters::field::kPendingShift, 0);
  }
  // The strength here is 0, 1 or 2, not the doubled form of the player's strength byte.
  arc.SetDL(0, s.strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
}  // namespace

void F5_SetupLower0(Caller& call, uint8_t* base) { RunSetup(call, base, kLower0); }
void F5_SetupUpper0(Caller& call, uint8_t* base) { RunSetup(call, base, kUpper0); }
void F5_SetupUpper1(Caller& call, uint8_t* base) { RunSetup(call, base, kUpper1); }
void F5_SetupUpper2(Caller& call, uint8_t* base) { RunSetup(call, base, kUpper2); }
void F5_SetupUpper2Lunge(Caller& call, uint8_t* base) { RunSetup(call, base, kUpper2Lunge); }

void F5_MovingAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  uint8_t index = p.U8(specials::field::kStrength);
  // Strengths 0, 2 and 4 leave the odd numbers free for the moving versions: strength 2 gives 2 at
  // a standstill and 3 while moving sideways.
  if (p.U16(fighters::field::kVelocityX) != 0) ++index;
  p.Set8(specials::field::kSubIndex, index);
  attacks::Animate(call, base, kMovingAttackAnimation, index, Width::Long, Width::Long);
  // Halved, because the sound routine is given 0, 1 or 2 in this file.
  arc.SetDL(0, uint32_t(p.U8(specials::field::kStrength) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
}

void F5_AttackAnimationStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  // The result is a byte offset into a table of words, arranged by posture and then by kind:
  // posture 4 with kind 2 gives 10, the sixth word.
  arc.SetDB(0, uint8_t(p.U8(specials::field::kPosture) * 2 + p.U8(specials::field::kKind)));
  const uint16_t animation = vela::Load16(base, GA(kAttackAnimations) + arc.DB(0));
  arc.SetDW(1, animation);
  // The number is kept in the record as well as passed in D1; the sub-index follows in D0.
  p.Set16(field::kAttackAnimation, animation);
  arc.SetDL(0, p.U8(specials::field::kSubIndex));
  call(addr::Player_SetAnimation);
}

// The dash move: it rises, glides forwards until its speed is spent, falls and lands with a hop or a stop;
// the super version starts with fixed speeds and waits out the super flash.

namespace {
inline constexpr uint16_t kDashAnimation = 0x4E;
inline constexpr uint32_t kDashSoundId = 101, kDashSoundParameter = 0x01800054u;
inline constexpr uint32_t kReleaseSoundId = 102, kReleaseSoundParameter = 0x01500078u;
// The sub-states for the hop and the stop are written as absolute values, so they depend on the
// positions in the sub-state table: 10 is entry 5 and 18 is entry 9.
inline constexpr uint8_t kTrailStrength = 4, kHopSubState = 10, kStopSubState = 18;
// These follow the strength-dependent sub-indexes of the dash animation, which are 0 to 2 for the
// start and 3 to 5 for the landing.
inline constexpr uint8_t kSuperSubIndex = 6, kRecoverSubIndex = 7, kStopSubIndex = 8, kHopSubIndex = 9;
inline constexpr uint8_t kLandSubIndex = 3;
inline constexpr uint8_t kSuperFreezeAttacker = 8, kSuperFreezeDefender = 10;
// Speeds and their changes for the two axes, written together by SetMotion.
struct Motion {
  uint16_t vx, dx, vy, dy;
};
constexpr Motion kSuperMotion = {0x0800, 0x0080, 0x0400, 0x00A0};
constexpr Motion kHopMotion = {0x0C00, 0x0078, 0x0A00, 0x0060};

// The values are stored as given, without regard to facing. The dash keeps forward as positive and
// leaves the turning to Glide, while the air throw passes a speed that already has its sign.
void SetMotion(const Player& p, const Motion& m) {
  p.Set16(fighters::field::kVelocityX, m.vx);
  p.Set16(fighters::field::kAccelerationX, m.dx);
  p.Set16(fighters::field::kVelocityY, m.vy);
  p.Set16(fighters::field::kAccelerationY, m.dy);
}
uint8_t DashStrength(const Player& p) { return p.U8(field::kStrength98); }
// Falling onto the ground: a landing is tested only while the fighter moves down.
void Glide(Caller& call, uint8_t* base, bool trail) {
  // Moves forwards until the speed is spent. Speed and acceleration are stored with forward as
  // positive for both facings, so one test for a negative speed finds the end on either side.
  const Player p(base);
  if (p.S16(fighters::field::kVelocityX) < 0) {
    // Speed and acceleration are both cleared, so the following fall has no sideways movement.
    p.Set16(fighters::field::kVelocityX, 0);
    p.Set16(fighters::field::kAccelerationX, 0);
    StepOn(p, specials::field::kSubState);
  } else if (p.U8(fighters::field::kFacing) == 0) {
    // For facing 0 the pair is turned around just for the movement call and turned back after it.
    // Without the second turn the next frame would read a negative speed and end the glide.
    const auto negate = [&p] {
      p.Set16(fighters::field::kVelocityX, uint16_t(-p.U16(fighters::field::kVelocityX)));
      p.Set16(fighters::field::kAccelerationX, uint16_t(-p.U16(fighters::field::kAccelerationX)));
    };
    negate();
    call(addr::CurObj_MoveUnlessFrozen);
    negate();
  } else {
    call(addr::CurObj_MoveUnlessFrozen);
  }
  call(addr::CurObj_ClampToGlobalLimit);
  call(addr::CurObj_StepAnimation);
  if (trail) F5_DashTrail(call, base);
}
// The landing routine takes the place of the animation step on the frame of contact, because it
// starts an animation itself.
void FallTo(Caller& call, uint8_t* base, HostRoutine landing) {
  call(addr::CurObj_MoveUnlessFrozen);
  if (fighters::FallingAndLanded(call, base)) {
    landing(call, base);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
}  // namespace

void F5_DashSound(Caller& call, uint8_t* base) {
  attacks::RequestVoice(call, base, kDashSoundId, kDashSoundParameter, true);
}

void F5_DashStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  F5_DashSound(call, base);
  const uint32_t table = AlternativeRules(base) ? kDashMotionsRules : kDashMotions;
  // Strengths 0, 2 and 4 give 0, 8 and 16, steps of eight bytes, the size of four motion words.
  attacks::LoadMotion(base, p, attacks::StrengthRecord(table, 4 * int32_t(DashStrength(p))));
  attacks::Animate(call, base, kDashAnimation, uint8_t(DashStrength(p) >> 1), Width::Long, Width::Long);
  if (DashStrength(p) == kTrailStrength) call(addr::Player_SideMatchesRam3F0);
}

// Takes its speeds from constants, not from the strength. They are already loaded here, but the
// wait that follows makes no movement, so they take effect after the flash.
void F5_DashSuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  p.Set8(attacks::kHitFreezeAttacker, kSuperFreezeAttacker);
  p.Set8(attacks::kHitFreezeDefender, kSuperFreezeDefender);
  SetMotion(p, kSuperMotion);
  // Stays 1 until F5_DashSuperFlashWait sees the flash end and sets it back to 0.
  p.Set8(attacks::kSuperWait, 1);
  call(addr::Player_StartSuperMove);
  attacks::Animate(call, base, kDashAnimation, kSuperSubIndex, Width::Long, Width::Long);
}

// Polls the flash once per frame and does nothing else meanwhile. The sound of the dash is asked
// for here, so it comes with the movement and not with the flash.
void F5_DashSuperFlashWait(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(attacks::kSuperFlash) != 0) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(attacks::kSuperWait, 0);
  p.Set8(field::kSuperLeft, 1);
  F5_DashSound(call, base);
}

// Waits for an animation frame whose cue is 0, then marks the player airborne. The animation and
// the trail go on in either case.
void F5_DashRise(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(specials::field::kCue) == 0) {
    StepOn(p, specials::field::kSubState);
    p.Set8(fighters::field::kAirborne, 1);
    call(addr::CurObj_ClampToGlobalLimit);
  }
  call(addr::CurObj_StepAnimation);
  F5_DashTrail(call, base);
}

void F5_DashGlide(Caller& call, uint8_t* base) { Glide(call, base, true); }
void F5_DashGlidePlain(Caller& call, uint8_t* base) { Glide(call, base, false); }

// Unlike the two falls below, it moves on with StepOn and picks the landing animation by strength.
void F5_DashFall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_MoveUnlessFrozen);
  if (fighters::FallingAndLanded(call, base)) {
    StepOn(p, specials::field::kSubState);
    p.Set8(fighters::field::kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    // Sub-index 3, 4 or 5 for strengths 0, 2 and 4.
    attacks::Animate(call, base, kDashAnimation, uint8_t((DashStrength(p) >> 1) + kLandSubIndex), Width::Long,
                     Width::Long);
    return;
  }
  call(addr::CurObj_StepAnimation);
  F5_DashTrail(call, base);
}

void F5_DashFallToHop(Caller& call, uint8_t* base) { FallTo(call, base, F5_DashLandHop); }
void F5_DashFallToStop(Caller& call, uint8_t* base) { FallTo(call, base, F5_DashLandStop); }

void F5_DashLandHop(Caller& call, uint8_t* base) {
  const Player p(base);
  // An absolute value, so the routine leads to the hop no matter which sub-state called it.
  p.Set8(specials::field::kSubState, kHopSubState);
  p.Set8(fighters::field::kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  // The hop gets a new upward and forward speed. Like the other dash speeds it is positive for
  // both facings.
  SetMotion(p, kHopMotion);
  attacks::Animate(call, base, kDashAnimation, kHopSubIndex, Width::Long, Width::Long);
}

// The counterpart of the hop: it gives no new speed and asks for no landing sound.
void F5_DashLandStop(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(specials::field::kSubState, kStopSubState);
  p.Set8(fighters::field::kAirborne, 0);
  attacks::Animate(call, base, kDashAnimation, kStopSubIndex, Width::Long, Width::Long);
}

void F5_DashRecoverEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  // The top bit of the frame word marks the last frame of an animation, so a value read as signed
  // is negative just there.
  if (p.S16(specials::field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  attacks::Animate(call, base, kDashAnimation, kRecoverSubIndex, Width::Long, Width::Long);
}

// As above, but no new animation is started, so the next sub-state finds the finished one.
void F5_WaitSequenceEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(specials::field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
}

void F5_DashTrail(Caller& call, uint8_t* base) {
  // The trail belongs to strength 4 alone; for 0 and 2 the call does nothing.
  if (DashStrength(Player(base)) == kTrailStrength) call(addr::SpawnObjectType50);
}

// The projectile release: at the last frame of the throw the projectile object, linked from the player.
void F5_ProjectileRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  // Until the last frame of the throw just the animation advances.
  if (p.S16(specials::field::kFrameWord) < 0) {
    StepOn(p, specials::field::kSubState);
    // On success the new object is in A4. On failure the strength and the sound are left out, but
    // the sub-state has already moved on, so the move continues without a projectile.
    if (attacks::ReleaseObject(call, base, 0)) {
      vela::Store8(base, Arc(base).A(4) + attacks::object::kStrength, p.U8(field::kStrength94));
      attacks::RequestVoice(call, base, kReleaseSoundId, kReleaseSoundParameter, true);
    }
    call(addr::Player_PickTableByRulesB);
  }
  call(addr::CurObj_StepAnimation);
}

// The file's shared move states.

namespace {
// Heights above the ground, which lies at y = 40 for this test. A rising player must be 8 higher
// than a falling one.
inline constexpr uint16_t kGroundOffset = 40, kHighFalling = 48, kHighRising = 56;
inline constexpr uint8_t kTurnPause = 8, kGrabSubState = 8, kNextAnimationSubIndex = 8;
inline constexpr uint32_t kGrabSound = 0x013E0068u;
inline constexpr uint16_t kGrabSoundParameter = 0x80;
inline constexpr uint8_t kGrabHitTable = 11;
inline constexpr uint16_t kHeldHitKind = 10, kHeldHitObject = 2, kHeldHitX = 51, kHeldHitY = 0x43;
inline constexpr uint32_t kHeldHitParameters = 0x0111004Du;
inline constexpr int16_t kDriftShift = 43;
inline constexpr uint16_t kChainAnimation = 0x56;
// Sub-state 6 is entry 3 of kSubStates, F5_StepWithCueDrift. The offset 3 goes with it: the chain
// animation has sub-indexes 0 to 2 for the run and 3 to 5 for the attack.
inline constexpr uint8_t kChainAttackSubState = 6, kChainAttackCue = 2, kChainAttackOffset = 3;
// The recovery takes sub-indexes 6 to 8, after those of the run and the attack.
inline constexpr uint8_t kChainRecoveryOffset = 6;
// Removes the top bit of the byte, which is the last-frame mark of the frame word.
inline constexpr uint16_t kCueBits = 0x7F;

bool LastFrame(const Player& p) { return p.S16(specials::field::kFrameWord) < 0; }
// The x word moved by `shift`, the other way for facing 0.
void ShiftX(const Player& p, uint16_t shift) {
  // Callers pass the distance with forward as positive. Negating an unsigned word wraps, which
  // gives the right result when it is added modulo 65536.
  if (p.U8(fighters::field::kFacing) == 0) shift = uint16_t(-shift);
  p.Set16(fighters::field::kX, uint16_t(p.U16(fighters::field::kX) + shift));
}
void AddCueStep(const Player& p) {
  // The cue is read as signed here, so 0xFE takes 2 off the total and 0x02 adds 2.
  const int8_t step = int8_t(p.U8(specials::field::kCue));
  p.Set16(fighters::field::kPendingShift, uint16_t(p.U16(fighters::field::kPendingShift) + step));
}
// The chain move's number 0, 1, 2 (moves 8, 10, 12) and its byte offset 0, 2, 4.
uint8_t ChainOffset(const Player& p) { return uint8_t(p.U8(field::kMove) - kMove8); }
// Valid for moves 8, 10 and 12 only. Move 10 gives the offset 2, for tables of words, and the
// index 1, for animations.
uint8_t ChainIndex(const Player& p) { return uint8_t(ChainOffset(p) >> 1); }
// An animation of the chain moves, then the strength sound with D0 as the animation start leaves it.
void ChainAnimation(Caller& call, uint8_t* base, uint8_t sub_index, bool sound) {
  Arc arc(base);
  attacks::Animate(call, base, kChainAnimation, sub_index);
  if (!sound) return;
  // D2 is cleared for the sound call, and D0 must not be set here: the sound takes what the
  // animation start left in it.
  arc.SetDL(2, 0);
  call(addr::SoundCmd_PlayStrengthSound);
}
}  // namespace

void F5_HighAboveGroundTest(Caller&, uint8_t* base) {
  const Player p(base);
  const uint16_t height = uint16_t(p.U16(fighters::field::kY) - kGroundOffset);
  // At y = 90 the height is 50: enough for a falling player (48), not for a rising one (56).
  const uint16_t limit = p.S16(fighters::field::kVelocityY) < 0 ? kHighFalling : kHighRising;
  Answer(base, height >= limit ? 1 : 0);
}

void F5_TurnToMotion(Caller&, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  p.Set8(specials::field::kHitPause, kTurnPause);
  const int16_t speed = p.S16(fighters::field::kVelocityX);
  // A negative speed gives facing 1, whose forward direction is towards larger x in this file, so
  // the player ends up facing against the travel. At speed 0 the facing is kept.
  if (speed != 0) p.Set8(fighters::field::kFacing, speed < 0 ? 1 : 0);
}

// Moves, then tests the ground. On contact the state is left through the reset and the animation
// is not advanced any more.
void F5_AirLandingStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) {
    p.Set8(fighters::field::kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::AnimationStep_Call);
}

void F5_AirGrabStep(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  // A negative cue byte marks the frame of the grab.
  if (int8_t(Player(base).U8(specials::field::kCue)) < 0) {
    Player_GrabToSubState8(call, base);
    return;
  }
  call(addr::AnimationStep_Call);
}

namespace {
void GrabSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDL(1, kGrabSound);
  arc.SetDW(3, kGrabSoundParameter);
  call(addr::SoundCmd_PlayAtObjectFacing);
}
// The opponent into its thrown state, facing `side`.
void GrabOpponent(Caller& call, uint8_t* base, uint8_t side) {
  // The three registers are the arguments of the call: D0 is zero, the low byte of D1 is the side
  // and D2 is the hit table number.
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(1, side);
  arc.SetDL(2, kGrabHitTable);
  call(addr::Opponent_EnterState20);
}
// Facing is 0 or 1, so the exclusive or gives the other side.
uint8_t BackSide(const Player& p) { return uint8_t(p.U8(fighters::field::kFacing) ^ 1); }
}  // namespace

void Player_GrabToSubState8(Caller& call, uint8_t* base) {
  const Player p(base);
  // An absolute sub-state, because the routine is reached from different ones, in the air and on
  // landing.
  p.Set8(specials::field::kSubState, kGrabSubState);
  GrabSound(call, base);
  GrabOpponent(call, base, BackSide(p));
}

void F5_NextAnimation4A(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrame(p)) {
    call(addr::AnimationStep_Call);
    return;
  }
  StepOn(p, specials::field::kSubState);
  attacks::Animate(call, base, kStrengthAnimation, kNextAnimationSubIndex, Width::Long, Width::Long);
}

// The hold on the opponent, run once per frame. It ends when the player's own countdown runs out,
// when the opponent's counter does, or when a hit reports an end.
void F5_HeldHitState(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  bool ends = CountDown(p, fighters::field::kFrameCountdown);
  if (!ends) {
    // The opponent's counter is not counted on the frame in which the player's own time is up.
    call(addr::Opponent_CountDownWord7C);
    ends = arc.FR() != 0;
  }
  if (ends) {
    arc.SetDB(1, p.U8(fighters::field::kFacing));
    call(addr::Opponent_EnterHeldState);
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::CurObj_CountDownWord7C);
  // The value 1 that the countdown leaves in D0 shortens the running animation frame by setting
  // its timer to 1.
  if (arc.DL(0) == 1) p.Set16(fighters::field::kFrameTimer, 1);
  if (p.U8(specials::field::kCue) != 0) {
    // Cleared before the hit, so one marked frame gives one hit even if it is shown for several
    // frames.
    p.Set8(specials::field::kCue, 0);
    arc.SetDW(2, kHeldHitKind);
    arc.SetDW(3, kHeldHitObject);
    // The offset is turned for facing 0, like the other forward distances. All of D2 to D6 are
    // arguments of the hit.
    arc.SetDW(4, p.U8(fighters::field::kFacing) != 0 ? kHeldHitX : uint16_t(-kHeldHitX));
    arc.SetDW(5, kHeldHitY);
    arc.SetDL(6, kHeldHitParameters);
    call(addr::Player_ApplyHeldHit);
    // This end resets the player without putting the opponent into the held state, in contrast to
    // the end by a counter.
    if (arc.FR() != 0) {
      call(addr::Player_ResetByFrameFlag);
      return;
    }
  }
  call(addr::CurObj_StepAnimation);
}

void F5_StepWithCueDrift(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrame(p)) {
    // The animation advances first, and the cue added after it is the one that stands in the
    // record then.
    call(addr::CurObj_StepAnimation);
    AddCueStep(p);
    return;
  }
  // At the end the position itself moves 43 pixels forwards: +43 for facing 1, -43 for facing 0.
  ShiftX(p, uint16_t(kDriftShift));
  call(addr::Player_ResetByFrameFlag);
}

void F5_ChainMoveEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrame(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // The distance is a word chosen by the move: move 8 reads offset 0, move 10 offset 2, move 12
  // offset 4.
  ShiftX(p, vela::Load16(base, GA(kChainShifts) + ChainOffset(p)));
  call(addr::Player_ResetByFrameFlag);
}

// The air attack set-ups and the throws.

namespace {
inline constexpr uint16_t kInputSides = 0x0007;
inline constexpr uint32_t kAirThrowRecord = 2;
inline constexpr uint8_t kAirThrowIndex = 6, kSlideSubState = 6, kAirGrabSubIndex = 7;
inline constexpr uint16_t kSlideSpeed = 0x0400;
inline constexpr uint16_t kHoldAnimation = 0x42;
inline constexpr uint8_t kHoldDuration = 120;
inline constexpr uint16_t kHoldOpponentTimer = 48, kHoldTimer = 12, kHoldHits = 7, kHoldHitsRules = 5;
struct AirSetup {
  uint8_t index;  // standing still; one more while moving sideways
  uint8_t strength;
};
// The first gives index 2 or 3, the second 4 or 5, where the odd one is for sideways movement. The
// throw takes the free 6.
constexpr AirSetup kAirSetup1 = {2, 1}, kAirSetup2 = {4, 2};

void RunAirSetup(Caller& call, uint8_t* base, const AirSetup& s) {
  const Player p(base);
  Arc arc(base);
  // Copied before the height test, so the input does not depend on D6 surviving later calls.
  const uint16_t sides = arc.DW(6);
  F5_HighAboveGroundTest(call, base);
  // The throw is tried only high above the ground and with one of the three input bits set, and it
  // still needs the opponent in reach.
  if (arc.FR() != 0 && (sides & kInputSides) != 0) {
    arc.SetDL(0, kAirThrowRecord);
    call(addr::Player_ReachCheckMode1);
    if (arc.FR() != 0) {
      // The throw leaves without the strength sound, like the close variant on the ground.
      p.Set8(field::kCloseVariant, 1);
      p.Set8(specials::field::kSubIndex, kAirThrowIndex);
      return;
    }
  }
  p.Set8(specials::field::kSubIndex,
         uint8_t(s.index + (p.U16(fighters::field::kVelocityX) != 0 ? 1 : 0)));
  arc.SetDL(0, s.strength);
  call(addr::SoundCmd_PlayStrengthSound);
}

constexpr HostTable<3> kByStrengthA = {nullptr, nullptr, nullptr};
constexpr HostTable<3> kByStrengthB = {nullptr, nullptr, nullptr};
constexpr HostTable<3> kSubStatesA = {nullptr, nullptr, nullptr};
constexpr HostTable<2> kSubStatesB = {nullptr, nullptr};
constexpr HostTable<2> kSubStatesC = {nullptr, nullptr};
}  // namespace

void F5_AttackByStrengthA(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kStrength, kByStrengthA);
}
void F5_AttackByStrengthB(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kStrength, kByStrengthB);
}
void F5_SubStateDispatchA(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kSubStatesA);
}
void F5_SubStateDispatchB(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kSubStatesB);
}
void F5_SubStateDispatchC(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kSubStatesC);
}
void F5_AirAttackSetup1(Caller& call, uint8_t* base) { RunAirSetup(call, base, kAirSetup1); }
void F5_AirAttackSetup2(Caller& call, uint8_t* base) { RunAirSetup(call, base, kAirSetup2); }

void F5_AirThrowState(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // Read once, after the movement and before the landing calls. The sign sorts three cases:
  // negative grabs, zero falls on, positive is a marked frame without a grab.
  const int8_t cue = int8_t(p.U8(specials::field::kCue));
  if (fighters::FallingAndLanded(call, base)) {
    p.Set8(fighters::field::kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::SpawnObjectType36);
    if (cue == 0) {
      p.Set8(specials::field::kSubState, kSlideSubState);
      // Landing without a grab slides the player away from the facing: minus 0x0400 for facing 1,
      // plus for facing 0, with no acceleration or vertical speed.
      SetMotion(p, {p.U8(fighters::field::kFacing) != 0 ? uint16_t(-kSlideSpeed) : kSlideSpeed, 0, 0, 0});
    } else if (cue < 0) {
      Player_GrabToSubState8(call, base);
    } else {
      // A positive cue leaves the sub-state alone on landing and just advances the animation.
      call(addr::AnimationStep_Call);
    }
    return;
  }
  if (cue >= 0) {
    call(addr::AnimationStep_Call);
    return;
  }
  StepOn(p, specials::field::kSubState);
  GrabSound(call, base);
  // The player turns round first. The side copy and the side given to the opponent below therefore
  // both use the new facing, and a change of order would split them.
  p.Set8(fighters::field::kFacing, BackSide(p));
  p.Copy8(fighters::field::kOpponentSide, fighters::field::kFacing);
  GrabOpponent(call, base, p.U8(fighters::field::kFacing));
  attacks::Animate(call, base, kStrengthAnimation, kAirGrabSubIndex, Width::Long, Width::Long);
}

void F5_HoldAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  attacks::Animate(call, base, kHoldAnimation, p.U8(specials::field::kSubIndex), Width::Long, Width::Long);
  // The limit that F5_HeldHitState counts down if neither the opponent's counter nor a hit ends
  // the hold earlier.
  p.Set8(fighters::field::kFrameCountdown, kHoldDuration);
  arc.SetDW(0, kHoldOpponentTimer);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDW(0, kHoldTimer);
  // Seven for the normal rules and five for the alternative ones, passed in D1 beside the timer in
  // D0. D0 is loaded anew for each of the two calls.
  arc.SetDW(1, AlternativeRules(base) ? kHoldHitsRules : kHoldHits);
  call(addr::CurObj_SetRandomTimer);
  // The hold begins in this same frame, so the countdown of 120 is already reduced once when the
  // routine returns.
  F5_HeldHitState(call, base);
}

void F5_ThrowTravel(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_MoveUnlessFrozen);
  fighters::FallingAndLanded(call, base);  // holds the player at the ground
  const int8_t cue = int8_t(p.U8(specials::field::kCue));
  if (cue < 0) {
    // The cue is consumed, so the sound is asked for once per marked frame. A positive cue needs
    // no clearing, because it leads on to the next sub-state.
    p.Set8(specials::field::kCue, 0);
    GrabSound(call, base);
  } else if (cue > 0) {
    StepOn(p, specials::field::kSubState);
    GrabOpponent(call, base, BackSide(p));
  }
  call(addr::CurObj_StepAnimation);
}

// The scripted sequence: a random variant of animation 0x52, the sequence object with the fighter turned
// to the screen's centre, and animation 0 at the end.

namespace {
inline constexpr uint16_t kVariantAnimation = 0x52, kCentreAnimation = 0x54;
// Sixteen yes-or-no bits each, read by a random bit number. 0x5555 has 8 bits set, 0xEF7D has 13
// and 0x1082 has 3, so variant 1 comes up 8, 13 or 3 times in 16.
inline constexpr uint16_t kEvenOdds = 0x5555, kGoodOdds = 0xEF7D, kPoorOdds = 0x1082;
inline constexpr uint8_t kSequenceObjectType = 0x25, kSequenceObjectKind = 9, kCentreGo = 2;
inline constexpr uint16_t kScreenHalf = 0xC0;
inline constexpr uint32_t kObjectKind = 0x21;

bool AheadInRank(const Player& p) {
  // The difference is taken as a signed byte, so the order survives a wrap of the counter: 5
  // against 250 gives 11 and counts as ahead. Equal ranks do not.
  return int8_t(uint8_t(p.U8(field::kSequenceRank) - p.Ram8(ram::kSequenceRank))) > 0;
}
}  // namespace

void F5_RandomVariantStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Waits without changing anything while the global byte is nonzero.
  if (p.Ram8(arcade::work_ram::global::kFightFrameTest3A4) != 0) return;
  StepOn(p, specials::field::kSubSubState);
  p.Set8(fighters::field::kSettled, 1);
  p.Copy8(fighters::field::kFacing, fighters::field::kOpponentSide);
  p.SetRam8(ram::kSequenceStarted, 1);
  // The stage flag comes before the rank: when it is set the odds are even whatever the rank is.
  const uint16_t odds = p.Ram8(fighters::ram::kStageFlag) != 0 ? kEvenOdds : AheadInRank(p) ? kGoodOdds : kPoorOdds;
  call(addr::Arcade_RandomByte);
  // Four bits select one of the sixteen positions in the odds word.
  const uint32_t r = arc.DL(0) & 0x0F;
  attacks::Animate(call, base, kVariantAnimation, uint8_t((odds >> r) & 1), Width::Long, Width::Long);
}

void F5_CentreFacingStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const bool centre_go = p.Ram8(arcade::work_ram::global::kBgAnimGo) == kCentreGo;
  // The three conditions must hold on the same frame; until then the present animation runs on.
  if (!AheadInRank(p) || p.Ram8(ram::kSequenceCentre) == 0 || !centre_go) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubSubState);
  call(addr::Obj_AllocFromList6D8);
  // If no object is free, the two links keep their old values, and the turn and the animation
  // still follow.
  if (arc.FR() != 0) {
    const uint32_t obj = arc.A(4);
    vela::Store8(base, obj + attacks::object::kActive, 1);
    vela::Store8(base, obj + attacks::object::kType, kSequenceObjectType);
    vela::Store8(base, obj + kObjectKind, kSequenceObjectKind);
    // Just the low 16 bits of the address fit the record. F5_WalkToSequenceObject restores the
    // rest from the work RAM base.
    p.Set16(field::kSequenceObject, uint16_t(obj));
    p.Set16(field::kSequenceObjectCopy, uint16_t(obj));
  }
  const uint16_t centre =
      uint16_t(vela::Load16(base, arcade::work_ram::Base(base) + arcade::work_ram::kCameraX) + kScreenHalf);
  // Right of the centre the player faces towards smaller x (0); left of it or exactly on it,
  // towards larger x (1).
  const uint8_t facing = p.U16(fighters::field::kX) > centre ? 0 : 1;
  p.Set8(fighters::field::kFacing, facing);
  p.Set8(fighters::field::kOpponentSide, facing);
  attacks::Animate(call, base, kCentreAnimation, 0, Width::Long, Width::Long);
}

void F5_SequenceEndAnim0(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(specials::field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubSubState);
  attacks::Animate(call, base, 0, 0, Width::Long, Width::Long);
}

// The chain moves: the start clears the follow-up machines; the run steps the animation, takes a
// follow-up command, offers the follow-up attack at a marked frame and at the last frame chains into the
// recorded move or goes on to the recovery.

void F5_ChainMoveStart(Caller& call, uint8_t* base) {
  // Also the way into a chained move, since F5_ChainMoveRun sets the sub-state back to 0.
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  // Leftovers of the previous chain move would otherwise count: a stale follow-up would stop the
  // machines and chain again at the end.
  for (uint32_t byte : {field::kCmdA5, field::kCmdA7, field::kCmdA9, field::kFollowUp, field::kFollowUpLatch}) {
    p.Set8(byte, 0);
  }
  p.Set8(fighters::field::kPendingShiftFlag, 1);
  p.Set16(fighters::field::kPendingShift, 0);
  ChainAnimation(call, base, ChainIndex(p), true);
}

// Handles one frame of the run. The branches return early, so their order decides what a frame
// does: follow-up input, then the marked frames, then the last frame.
void F5_ChainMoveRun(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // Once a follow-up is recorded the machines rest, so later input cannot replace it.
  if (p.U8(field::kFollowUp) == 0) F5_RunFollowUpMachines(call, base);
  // The cue is the high byte without its top bit: a frame word of 0x8200 is a last frame with cue
  // 2.
  const uint8_t cue = uint8_t((p.U16(specials::field::kFrameWord) >> 8) & kCueBits);
  if (cue != 0) {
    if (p.U8(field::kFollowUpLatch) == 0) {
      // Without a button of the upper group the marked frame merely adds its drift and returns,
      // before the attack and the last-frame test.
      if ((p.U16(kButtons) & kUpperGroup) == 0) {
        AddCueStep(p);
        return;
      }
      // The latch keeps the press, so the button may be released before the frame with cue 2
      // arrives.
      p.Set8(field::kFollowUpLatch, 1);
    }
    if (cue == kChainAttackCue) {
      // Goes straight to the attack and skips the recovery; a recorded follow-up is not used then.
      p.Set8(specials::field::kSubState, kChainAttackSubState);
      ChainAnimation(call, base, uint8_t(ChainIndex(p) + kChainAttackOffset), true);
      return;
    }
  }
  if (!LastFrame(p)) {
    AddCueStep(p);
    return;
  }
  const uint16_t step = vela::Load16(base, GA(kChainEndSteps) + ChainOffset(p));
  ShiftX(p, step);
  Arc(base).SetDW(1, p.U8(fighters::field::kFacing) == 0 ? uint16_t(-step) : step);
  // The forward step was put into the position directly, so the drift total starts again from
  // zero.
  p.Set16(fighters::field::kPendingShift, 0);
  if (p.U8(field::kFollowUp) != 0) {
    p.Copy8(field::kMove, field::kFollowUp);
    // Sub-state 0 with the new kMove makes the next run of the state routine begin that move in
    // F5_ChainMoveStart. It does not pass through RunStart, so no meter is added and no action is
    // counted by this path.
    p.Set8(specials::field::kSubState, 0);
    return;
  }
  StepOn(p, specials::field::kSubState);
  ChainAnimation(call, base, uint8_t(ChainIndex(p) + kChainRecoveryOffset), false);
}

// The follow-up command machines: while a chain move runs, the first to complete names the next.

namespace {
struct FollowUp {
  // Two record offsets and a guest table address; there are no variants for the rules or the
  // simple mode in these machines.
  uint32_t state, window, table;
  std::array<uint8_t, kMaxSteps> directions;
  uint8_t result;
};
// The motions equal the normal directions of kE6, kE8 and kEA, and the results are the moves those
// commands start.
constexpr FollowUp kFollowUp8 = {field::kCmdA5, field::kWindowA5, kWindowsA5, {4, 6, 2}, kMove8};
constexpr FollowUp kFollowUp10 = {field::kCmdA7, field::kWindowA7, kWindowsA7, {2, 6, 4}, kMove10};
constexpr FollowUp kFollowUp12 = {field::kCmdA9, field::kWindowA9, kWindowsA9, {1, 5, 4, 6, 2}, kMove12};

// A window drawn from the machine's table alone.
void FollowUpWindow(Caller& call, uint8_t* base, const FollowUp& f) {
  // Leaves out the simple window and the fixed 15 that LoadWindow knows.
  Player(base).Set8(f.window, DrawFromTable(call, base, f.table));
}
void FollowUpAdvance(Caller& call, uint8_t* base, const FollowUp& f) {
  StepOn(Player(base), f.state);
  FollowUpWindow(call, base, f);
}
void FollowUpButtons(Caller& call, uint8_t* base, const FollowUp& f) {
  // Names the next move and leaves the machine in its state. The next chain move's start resets
  // it.
  if (FindButtons(call, base, kUpperGroup)) Player(base).Set8(field::kFollowUp, f.result);
}
void FollowUpStart(Caller& call, uint8_t* base, const FollowUp& f) {
  const Player p(base);
  // No window runs yet; the state stays 0 until the first direction appears.
  if (StickValue(p) == f.directions[0]) {
    FollowUpAdvance(call, base, f);
  } else {
    p.Set8(f.state, 0);
  }
}
// A step's window counted down; false (the machine reset) when it ran out.
bool FollowUpCounts(const Player& p, const FollowUp& f) {
  // CountDown answers true when the time is up, and this function turns the sense round, so
  // callers go on with true.
  if (!CountDown(p, f.window)) return true;
  p.Set8(f.state, 0);
  return false;
}
// A direction between the first and the last. The time is tested before the stick, as in
// MiddleStep.
void FollowUpTap(Caller& call, uint8_t* base, const FollowUp& f, std::size_t step) {
  const Player p(base);
  if (!FollowUpCounts(p, f)) return;
  if (StickValue(p) == f.directions[step]) FollowUpAdvance(call, base, f);
}
void FollowUpLastTap(Caller& call, uint8_t* base, const FollowUp& f, std::size_t step) {
  const Player p(base);
  if (!FollowUpCounts(p, f)) return;
  // A direction that does not match waits for the window to run out; it does not reset the
  // machine.
  if (StickValue(p) != f.directions[step]) return;
  StepOn(p, f.state);
  p.Set8(f.window, kButtonWindow);
  // A button pressed together with the last direction is accepted in the same frame.
  FollowUpButtons(call, base, f);
}
void FollowUpButton(Caller& call, uint8_t* base, const FollowUp& f) {
  // An expired window resets to 0. There is no way back to the last direction, as ButtonWait has
  // for the simple mode.
  if (FollowUpCounts(Player(base), f)) FollowUpButtons(call, base, f);
}
}  // namespace

// The three run within one frame, so two can complete together: the motion for move 12, 1, 5, 4,
// 6, 2, ends in the motion for move 8, 4, 6, 2. The last write stands, so the order here lets move
// 12 win.
void F5_RunFollowUpMachines(Caller& call, uint8_t* base) {
  F5_DispatchA5(call, base);
  F5_DispatchA7(call, base);
  F5_DispatchA9(call, base);
}
void F5_DispatchA5(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmdA5, kTableA5); }
void F5_DispatchA7(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmdA7, kTableA7); }
void F5_DispatchA9(Caller& call, uint8_t* base) { Dispatch(call, base, field::kCmdA9, kTableA9); }
void F5_FollowUp8Start(Caller& call, uint8_t* base) { FollowUpStart(call, base, kFollowUp8); }
void F5_FollowUp8Tap6(Caller& call, uint8_t* base) { FollowUpTap(call, base, kFollowUp8, 1); }
// The last direction uses FollowUpLastTap with the highest index of its machine, which is 2 here
// and 4 for the machine of five directions.
void F5_FollowUp8Tap2(Caller& call, uint8_t* base) { FollowUpLastTap(call, base, kFollowUp8, 2); }
void F5_FollowUp8Button(Caller& call, uint8_t* base) { FollowUpButton(call, base, kFollowUp8); }
void F5_FollowUp10Start(Caller& call, uint8_t* base) { FollowUpStart(call, base, kFollowUp10); }
void F5_FollowUp10Tap6(Caller& call, uint8_t* base) { FollowUpTap(call, base, kFollowUp10, 1); }
void F5_FollowUp10Tap4(Caller& call, uint8_t* base) { FollowUpLastTap(call, base, kFollowUp10, 2); }
void F5_FollowUp10Button(Caller& call, uint8_t* base) { FollowUpButton(call, base, kFollowUp10); }
void F5_FollowUp12Start(Caller& call, uint8_t* base) { FollowUpStart(call, base, kFollowUp12); }
void F5_FollowUp12Tap5(Caller& call, uint8_t* base) { FollowUpTap(call, base, kFollowUp12, 1); }
void F5_FollowUp12Tap4(Caller& call, uint8_t* base) { FollowUpTap(call, base, kFollowUp12, 2); }
void F5_FollowUp12Tap6(Caller& call, uint8_t* base) { FollowUpTap(call, base, kFollowUp12, 3); }
void F5_FollowUp12Tap2(Caller& call, uint8_t* base) { FollowUpLastTap(call, base, kFollowUp12, 4); }
void F5_FollowUp12Button(Caller& call, uint8_t* base) { FollowUpButton(call, base, kFollowUp12); }
void F5_FollowUp8Reset(Caller&, uint8_t* base) { Player(base).Set8(field::kCmdA5, 0); }
void F5_FollowUp10Reset(Caller&, uint8_t* base) { Player(base).Set8(field::kCmdA7, 0); }
void CurObj_ClearByteA9(Caller&, uint8_t* base) { Player(base).Set8(field::kCmdA9, 0); }
void F5_FollowUp8Window(Caller& call, uint8_t* base) { FollowUpWindow(call, base, kFollowUp8); }
void F5_FollowUp10Window(Caller& call, uint8_t* base) { FollowUpWindow(call, base, kFollowUp10); }
void F5_FollowUp12Window(Caller& call, uint8_t* base) { FollowUpWindow(call, base, kFollowUp12); }
void F5_FollowUp8Done(Caller&, uint8_t* base) { Player(base).Set8(field::kFollowUp, kMove8); }
void F5_FollowUp10Done(Caller&, uint8_t* base) { Player(base).Set8(field::kFollowUp, kMove10); }
void F5_FollowUp12Done(Caller&, uint8_t* base) { Player(base).Set8(field::kFollowUp, kMove12); }

// The attack entries: posture 4 (its close variant turns the player to state 10) and posture 0.

void F5_AttackEntry(Caller& call, uint8_t* base) { AttackEntryWith(call, base, F5_AttackStart); }
void F5_AttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Cleared before the set-up runs, because the set-up may set both bytes and the test below must
  // see its result, not an old value.
  p.Set8(field::kCloseVariant, 0);
  p.Set8(field::kAttackPermission, 0);
  p.Set8(specials::field::kPosture, 4);
  // The set-ups look for held directions in D6, so the button word is loaded before the dispatch.
  arc.SetDW(6, p.U16(kButtons));
  Dispatch(call, base, specials::field::kKind, kSetups);
  CountAction(base);
  if (p.U8(field::kCloseVariant) != 0) {
    // The close variant overrides the state and gives an answer of its own: D0's low byte 0xFF and
    // FR negative. With the 0 of no attack and the 1 of a normal one, the caller can tell three
    // results apart.
    p.Set8(specials::field::kState, kCloseVariantState);
    arc.SetFA(0);
    arc.SetDB(0, 0xFF);
    arc.SetFR(-1);
    return;
  }
  Answer(base, 1);
}
void F5_AttackEntry0(Caller& call, uint8_t* base) { AttackEntryWith(call, base, F5_AttackStart0); }
void F5_AttackStart0(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // D6 and the posture are set before the dispatch. This start does not look at the close variant
  // byte, so its answer is 1 on return.
  arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  p.Set8(specials::field::kPosture, 0);
  DispatchState(call, base, kSetups0);
  CountAction(base);
  Answer(base, 1);
}
void F5_AttackState(Caller& call, uint8_t* base) {
  // The same gate as for the special moves: while the pause holds, the posture routines do not
  // run.
  if (HitPauseHolds(base)) return;
  RunByState(call, base, specials::field::kPosture, kPostures);
}

// The small dispatchers.

void F5_DispatchByKind(Caller& call, uint8_t* base) { RunByState(call, base, specials::field::kKind, kByKind); }
void F5_DispatchSubState(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kSubStates);
}
// The sub-index itself is the entry: its table holds one routine per value.
void F5_DispatchBySubIndex(Caller& call, uint8_t* base) {
  const uint8_t value = Player(base).U8(specials::field::kSubIndex);
  Arc(base).SetDB(0, value);
  // The value is not halved, unlike in the tables for states. A value of 8 or more, or an empty
  // entry, runs nothing, and D0's low byte has been set by then.
  if (value < kBySubIndex.size() && kBySubIndex[value] != nullptr) kBySubIndex[value](call, base);
}
void F5_AttackByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  // The set-up has to come first: the kSubIndex read in the next statement is its result.
  DispatchState(call, base, kByStrength);
  attacks::Animate(call, base, kStrengthAnimation, p.U8(specials::field::kSubIndex), attacks::Width::Word,
                   attacks::Width::Byte);
}
void F5_DispatchBySubIndexA(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubIndexA); }
void F5_DispatchBySubIndexB(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubIndexB); }
void F5_DispatchSubStateA(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubStateA); }
void F5_DispatchSubStateB(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubStateB); }
void F5_DispatchSubStateC(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubStateC); }
void F5_DispatchSubStateD(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubStateD); }
void F5_DispatchSubStateE(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubStateE); }
void F5_DispatchSubStateF(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubStateF); }
void F5_DispatchSubSubState(Caller& call, uint8_t* base) { DispatchState(call, base, kBySubSubState); }

// The walk up to the sequence object: 2 pixels a frame until it is less than 0x30 pixels away.
void F5_WalkToSequenceObject(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Facing 0 walks towards smaller x, facing 1 towards larger x.
  const uint16_t step = p.U8(fighters::field::kFacing) != 0 ? kWalkStep : uint16_t(-kWalkStep);
  arc.SetDW(1, step);
  p.Set16(fighters::field::kX, uint16_t(p.U16(fighters::field::kX) + step));
  // The link is a 16-bit address, extended with its sign before it is added to the work RAM base.
  // A word of 0x8000 or more therefore points below the base, and the sum wraps in 32 bits.
  const uint32_t object = arcade::work_ram::Base(base) + uint32_t(int32_t(p.S16(field::kSequenceObject)));
  arc.SetA(1, object);
  // Adding 0x30 turns a test on both sides into one unsigned comparison. With the object at 100
  // and the player at 130 the result is 18, below 0x60, and the walk ends. With the player at 160
  // it is -12, which wraps to 65524, and the walk goes on.
  const uint16_t gap = uint16_t(vela::Load16(base, object + fighters::field::kX) - p.U16(fighters::field::kX) +
                                kSequenceReach);
  arc.SetDW(0, gap);
  if (gap < 2 * kSequenceReach) {
    // The distance was measured after this frame's step, so the player stops where the step has
    // taken him; the animation is not advanced on this frame.
    StepOn(p, specials::field::kSubSubState);
    call(addr::DebugOutputSink);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest::fighters::specials::f5

namespace guest {
namespace fighters::specials::f5 {
namespace {
// Takes the guest base alone, the form that the leaf registration below is given, while the
// machines' clears have the two-parameter form.
void ClearByteA0(uint8_t* base) { Player(base).Set8(field::kCmdA0, 0); }
}  // namespace
}  // namespace fighters::specials::f5
// ClearA0 above calls this same name through addr::CurObj_ClearByteA0, and F5_CheckList reaches
// the three dispatchers below in that way, so the names must agree in both places.
PUGIL_FIGHTER_LEAF(CurObj_ClearByteA0, fighters::specials::f5::ClearByteA0)
PUGIL_FIGHTER_ROUTINE(F5_DispatchE6, fighters::specials::f5::F5_DispatchE6)
PUGIL_FIGHTER_ROUTINE(F5_DispatchE8, fighters::specials::f5::F5_DispatchE8)
PUGIL_FIGHTER_ROUTINE(F5_DispatchEA, fighters::specials::f5::F5_DispatchEA)
PUGIL_FIGHTER_ROUTINE(F5_CheckList, fighters::specials::f5::F5_CheckList)
PUGIL_FIGHTER_ROUTINE(F5_SpecialMoveState, fighters::specials::f5::F5_SpecialMoveState)
}  // namespace guest
