// Fighter file F10: the input of its five special moves (trackers on the bytes +0x9A, +0x80, +0x88, +0x84 and
// +0x8C), their completions, entries and latched starts, the check list, and the clears and the button
// window that the command input of many files shares.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f10_commands {

namespace cmd = fighters::commands;
namespace field = fighters::field;
using fighters::Player;

// The player bytes of this file besides the trackers'.
inline constexpr uint32_t kMoveCode = 0x98;            // the running special move: 0, 2, 4, 6 or 8
inline constexpr uint32_t kWindow8B = 0x8B;            // the shared button window's frames at this level
inline constexpr uint32_t kLevel8C = 0x8C;             // and its level (6, 4, 2)
inline constexpr uint8_t kLevelStep = 2, kLevelFrames = 2;
inline constexpr uint8_t kWindowAfterDirection = cmd::kButtonWindow;
inline constexpr uint8_t kKeepMoveCodeRule = 2;        // rule bit: move 8's entry keeps the move code
inline constexpr uint8_t kKickWindowRule = 3;          // rule bit: move 8's stick-6 step takes kicks
inline constexpr uint8_t kMove8 = 8;

// The trackers: state and timer bytes, clear, window loader, the button group and the completion.
inline constexpr cmd::Command kTrack9A{.state = 0x9A, .timer = 0x9B, .clear = addr::CurObj_ClearByte9A,
                                       .window = addr::F10_RollWindow9B, .last = 0, .last_state = 0,
                                       .buttons = cmd::kPunches, .rule_set_buttons = 0, .decide = addr::F10_Accept9A};
inline constexpr cmd::Command kTrack80{.state = 0x80, .timer = 0x81, .clear = addr::CurObj_ClearByte80,
                                       .window = addr::F10_Cmd3ReloadTimer, .last = 0, .last_state = 0,
                                       .buttons = cmd::kPunches, .rule_set_buttons = 0, .decide = addr::F10_Accept80};
inline constexpr cmd::Command kTrack88{.state = 0x88, .timer = 0x89, .clear = addr::CurObj_ClearByte88,
                                       .window = addr::F10_RollWindow89, .last = 0, .last_state = 0,
                                       .buttons = cmd::kPunches, .rule_set_buttons = 0, .decide = addr::F10_Move4Shell};
inline constexpr cmd::Command kTrack84{.state = 0x84, .timer = 0x85, .clear = addr::CurObj_ClearByte84,
                                       .window = addr::F10_RollWindow85, .last = 0, .last_state = 0,
                                       .buttons = cmd::kKicks, .rule_set_buttons = 0, .decide = addr::F10_Accept84};
inline constexpr cmd::Command kTrack8C{.state = 0x8C, .timer = 0x8D, .clear = addr::CurObj_ClearByte8C,
                                       .window = addr::F10_Cmd5ReloadTimer, .last = 0, .last_state = 0,
                                       .buttons = cmd::kKicks, .rule_set_buttons = 0, .decide = addr::F10_Move5Shell};

// The window loaders (this file's commands have no simple mode).
inline constexpr cmd::Window kWindow9B{.self = addr::F10_RollWindow9B, .timer = 0x9B, .table = 0x83A30224,
                                       .rule_set = 0, .extra = 8, .simple = cmd::kSimpleWindow, .reads_simple = false};
inline constexpr cmd::Window kWindow85{.self = addr::F10_RollWindow85, .timer = 0x85, .table = 0x83A30244,
                                       .rule_set = 15, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};
inline constexpr cmd::Window kWindow81{.self = addr::F10_Cmd3ReloadTimer, .timer = 0x81, .table = 0x83A30264,
                                       .rule_set = 20, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};
inline constexpr cmd::Window kWindow89{.self = addr::F10_RollWindow89, .timer = 0x89, .table = 0x83A30284,
                                       .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};
inline constexpr cmd::Window kWindow8D{.self = addr::F10_Cmd5ReloadTimer, .timer = 0x8D, .table = 0x83A302A4,
                                       .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};

// A direction step on a tracker's bytes: timed or not, the stick value (another under the alternative rule
// set), what a wrong value does, and how a match moves on (0: state + 2 and the window loader).
inline constexpr cmd::StickStep Stick(uint32_t self, const cmd::Command& c, uint8_t value, uint8_t rule_set_value,
                                      bool timed, cmd::Miss miss, uint32_t advance = 0) {
  return cmd::StickStep{.self = self, .state = c.state, .timer = c.timer, .clear = c.clear, .match = cmd::Code(value),
                        .rule_set_match = rule_set_value != 0 ? cmd::Code(rule_set_value) : cmd::Match{},
                        .reload = c.window, .timed = timed, .miss = miss, .advance = advance};
}
// The stick value into D0.w, as the arcade program reads it.
inline uint8_t ReadStick(uint8_t* base, const Player& p) {
  const uint8_t stick = cmd::StickValue(p);
  Arc(base).SetDW(0, stick);
  return stick;
}

// The last direction with the buttons (a match moves on, opens the button window and tests the buttons in
// the same frame), and the button window (counted, then a new press or release of the group completes the
// command), on a tracker's bytes.
inline constexpr cmd::StickStep LastStick(uint32_t self, const cmd::Command& c, uint8_t value,
                                          uint8_t rule_set_value = 0) {
  return cmd::StickStep{self, c.state, c.timer, c.clear, cmd::Code(value),
                        rule_set_value != 0 ? cmd::Code(rule_set_value) : cmd::Match{}, {c.buttons, c.decide}};
}
inline constexpr cmd::ButtonWindow ButtonWait(uint32_t self, const cmd::Command& c) {
  return cmd::ButtonWindow{self, c.timer, c.clear, 0, c.buttons, c.decide};
}

inline constexpr uint32_t kCmd1Advance = addr::F10_Cmd1Advance;
inline constexpr cmd::Miss kWaits = cmd::Miss::Waits, kEnds = cmd::Miss::EndsTry;
inline constexpr cmd::StickStep kCmd1FirstStick4 =
    Stick(addr::F10_Cmd1FirstStick4, kTrack9A, 4, 0, false, kWaits, kCmd1Advance);
inline constexpr cmd::StickStep kCmd1TimedStick6 =
    Stick(addr::F10_Cmd1TimedStick6, kTrack9A, 6, 0, true, kWaits, kCmd1Advance);
inline constexpr cmd::StickStep kDetector9AStick2 =
    Stick(addr::F10_Detector9A_WaitStick2, kTrack9A, 2, 0, true, kWaits, kCmd1Advance);
inline constexpr cmd::StickStep kCmd1TimedStick4 =
    Stick(addr::F10_Cmd1TimedStick4, kTrack9A, 4, 0, true, kWaits, kCmd1Advance);
inline constexpr cmd::StickStep kCmd2FirstStick = Stick(addr::F10_Cmd2FirstStick, kTrack84, 4, 2, false, kEnds);
inline constexpr cmd::StickStep kCmd2TimedStick = Stick(addr::F10_Cmd2TimedStick, kTrack84, 2, 4, true, kWaits);
inline constexpr cmd::StickStep kDetector80Start = Stick(addr::F10_Detector80_Start, kTrack80, 2, 0, false, kEnds);
inline constexpr cmd::StickStep kDetector80Stick4 =
    Stick(addr::F10_Detector80_WaitStick4, kTrack80, 4, 0, true, kWaits);
inline constexpr cmd::StickStep kCmd4FirstStick4 = Stick(addr::F10_Cmd4FirstStick4, kTrack88, 4, 0, false, kEnds);
inline constexpr cmd::StickStep kCmd4TimedStick6 = Stick(addr::F10_Cmd4TimedStick6, kTrack88, 6, 0, true, kWaits);
inline constexpr cmd::StickStep kDetector8CStart = Stick(addr::F10_Detector8C_Start, kTrack8C, 4, 0, false, kEnds);
inline constexpr cmd::StickStep kCmd5TimedStick6 = Stick(addr::F10_Cmd5TimedStick6, kTrack8C, 6, 0, true, kWaits);

inline constexpr cmd::StickStep kDetector84Stick = LastStick(addr::F10_Detector84_WaitStick, kTrack84, 10, 6);
inline constexpr cmd::StickStep kCmd3TimedStick6 = LastStick(addr::F10_Cmd3TimedStick6, kTrack80, 6);
inline constexpr cmd::StickStep kDetector88Stick2 = LastStick(addr::F10_Detector88_WaitStick2, kTrack88, 2);
inline constexpr cmd::StickStep kDetector8CStick2 = LastStick(addr::F10_Detector8C_WaitStick2, kTrack8C, 2);

inline constexpr cmd::ButtonWindow kDetector9AButton = ButtonWait(addr::F10_Detector9A_WaitButton, kTrack9A);
inline constexpr cmd::ButtonWindow kCmd2Button = ButtonWait(addr::F10_Cmd2Button, kTrack84);
inline constexpr cmd::ButtonWindow kCmd3Button = ButtonWait(addr::F10_Cmd3Button, kTrack80);
inline constexpr cmd::ButtonWindow kCmd4Button = ButtonWait(addr::F10_Cmd4Button, kTrack88);
inline constexpr cmd::ButtonWindow kCmd5Button = ButtonWait(addr::F10_Cmd5Button, kTrack8C);

// Move 8's stick-6 step: the buttons tested at once (kicks under the rule bit); without a button it moves
// on to the button window.
void Detector9AStick6(Caller& call, uint8_t* base) {
  const Player p(base);
  if (cmd::WindowRanOut(call, p, kTrack9A.timer, kTrack9A.clear)) return;
  if (ReadStick(base, p) != 6) return;
  const uint16_t mask = call(addr::RuleFlags_TestBit, {kKickWindowRule}) != 0 ? cmd::kKicks : cmd::kPunches;
  if (cmd::TestButtons(call, base, mask, kTrack9A.decide)) return;
  p.Set8(kTrack9A.state, uint8_t(p.U8(kTrack9A.state) + 2));
  p.Set8(kTrack9A.timer, kWindowAfterDirection);
}

// Move 8's advance: the state on by 2 and a new window.
void Cmd1Advance(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kTrack9A.state, uint8_t(p.U8(kTrack9A.state) + 2));
  call(kTrack9A.window);
}

// The tracker stubs and the check list (move 8 is not followed for a player whose version byte is set).
inline constexpr cmd::Detector kCheck1{.self = addr::F10_Check1, .state = 0x9A, .table = 0x83A303F0, .room = 6,
                                       .gate = cmd::Gate::Byte};
inline constexpr cmd::Detector kCheck2{.self = addr::F10_RunDetector84, .state = 0x84, .table = 0x83A30408, .room = 4};
inline constexpr cmd::Detector kCheck3{.self = addr::F10_Check3, .state = 0x80, .table = 0x83A30418, .room = 4};
inline constexpr cmd::Detector kCheck4{.self = addr::F10_Check4, .state = 0x88, .table = 0x83A30428, .room = 4};
inline constexpr cmd::Detector kCheck5{.self = addr::F10_RunDetector8C, .state = 0x8C, .table = 0x83A30438, .room = 4};
inline constexpr cmd::CheckList kChecks{.self = addr::F10_CheckList,
                                        .detectors = {addr::F10_Check1, addr::F10_Check3, addr::F10_Check4,
                                                      addr::F10_RunDetector84, addr::F10_RunDetector8C}};

// The completions: move code, window byte, strength bytes, the lightest button, the least windows by
// strength, whether the move's own object blocks it, the rule check and the entry.
inline constexpr cmd::Decision Completion(uint32_t self, uint8_t move, uint32_t timer, uint32_t candidate,
                                          uint32_t committed, uint16_t lightest, uint32_t thresholds,
                                          bool own_object, uint32_t rule_check, uint32_t start) {
  return cmd::Decision{self, move, timer, candidate, committed, cmd::Strength::Lightest, lightest, thresholds,
                       0, 0, false, own_object, 0, rule_check, start, 0, {}, kMoveCode, false};
}
inline constexpr cmd::Decision kAccept9A = Completion(addr::F10_Accept9A, kMove8, 0x9B, 0, 0, 0x0010, 0, false,
                                                      addr::VezovRosterValueHook, addr::F10_Move1Start);
inline constexpr cmd::Decision kAccept84 = Completion(addr::F10_Accept84, 6, 0x85, 0x86, 0x87, 0x0100, 0x83A302DC,
                                                      false, addr::Player_VersionRuleCheckEntry,
                                                      addr::F10_Move2Start);
inline constexpr cmd::Decision kAccept80 = Completion(addr::F10_Accept80, 2, 0x81, 0x82, 0x83, 0x0010, 0x83A302E4,
                                                      false, addr::Player_VersionRuleCheckEntry,
                                                      addr::F10_Move3Start);
inline constexpr cmd::Decision kMove4Shell = Completion(addr::F10_Move4Shell, 0, 0x89, 0x8A, 0x8B, 0x0010,
                                                        0x83A302EC, true, addr::Player_VersionRuleCheckEntry,
                                                        addr::F10_Move4Start);
inline constexpr cmd::Decision kMove5Shell = Completion(addr::F10_Move5Shell, 4, 0x8D, 0x8E, 0x8F, 0x0100,
                                                        0x83A302F4, true, addr::Player_VersionRuleCheckEntry,
                                                        addr::F10_Move5Start);

// The entries: the tracker ended, the start counted, then the meter.
inline constexpr cmd::Starter kMove3Start{.self = addr::F10_Move3Start, .tracker = 0x80, .meter = {.fixed = 7}};
inline constexpr cmd::Starter kMove4Start{.self = addr::F10_Move4Start, .tracker = 0x88, .meter = {.fixed = 3}};
inline constexpr cmd::Starter kMove5Start{.self = addr::F10_Move5Start, .tracker = 0x8C, .meter = {.fixed = 3}};
// Move 6's entry: its meter gain depends on the rule set and comes after the answer.
inline constexpr cmd::Starter kMove2Start{.self = addr::F10_Move2Start, .tracker = 0x84,
                                          .meter = {.fixed = 6, .rule_set = 5}, .order = cmd::Order::MeterAfterAnswer};

// Move 8's entry: no meter; the move code is written unless the rule bit is set; only D0.b answers.
void Move1Start(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kState, cmd::kSpecialMoveState);
  p.Set8(kTrack9A.state, 0);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  if (call(addr::RuleFlags_TestBit, {kKeepMoveCodeRule}) == 0) p.Set8(kMoveCode, kMove8);
  p.Set8(field::kSpecialStarted, 1);
  cmd::CountStart(base);
  call(addr::Match_BumpEventCounter);
  arc.SetFA(0);
  arc.SetDB(0, 1);
  arc.SetFR(1);
}

// The latched starts: the latched strength into the byte the move reads, then its entry.
inline constexpr cmd::Resume kPending84{.self = addr::F10_StartPending84, .committed = 0x87,
                                        .start = addr::F10_Move2Start};
inline constexpr cmd::Resume kPending80{.self = addr::F10_StartPending80, .committed = 0x83,
                                        .start = addr::F10_Move3Start};
inline constexpr cmd::Resume kMove4Deferred{.self = addr::F10_Move4DeferredStart, .committed = 0x8B,
                                            .start = addr::F10_Move4Start};
inline constexpr cmd::Resume kPending8C{.self = addr::F10_StartPending8C, .committed = 0x8F,
                                        .start = addr::F10_Move5Start};

inline constexpr uint32_t kLatchedStarts = 0x83A30364;  // one latched start per move code
inline constexpr uint32_t kLatchedStartsRoom = 5;

// The pending start: nothing while the buffer flag is clear; move 8 of a first-version player through the
// roster check and its entry; every other move through the rule check and the table of latched starts.
inline constexpr cmd::PendingStart kPending{.self = addr::F10_StartPendingSpecial, .meter_move = kMove8,
                                            .meter_check = addr::VezovRosterValueHook,
                                            .rule_check = addr::Player_VersionRuleCheckEntry,
                                            .table = kLatchedStarts, .room = kLatchedStartsRoom,
                                            .move_byte = kMoveCode, .meter_check_needs_version_zero = true,
                                            .meter_start = addr::F10_Move1Start};

// The shared button window of the tracker +0x88: one frame less; at its end one level less (two frames
// each), and at level 0 the command is lost.
void TickCountdown8B(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t frames = uint8_t(p.U8(kWindow8B) - 1);
  p.Set8(kWindow8B, frames);
  if (frames != 0) return;
  const uint8_t level = uint8_t(p.U8(kLevel8C) - kLevelStep);
  p.Set8(kLevel8C, level);
  if (level != 0) {
    p.Set8(kWindow8B, kLevelFrames);
    return;
  }
  call(addr::CurObj_ClearByte88);
}

}  // namespace guest::f10_commands

namespace guest {


PUGIL_FIGHTER_ROUTINE(CurObj_TickCountdown8B, f10_commands::TickCountdown8B)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte9A, fighters::commands::ClearByte<0x9A>)
PUGIL_FIGHTER_ROUTINE(F10_Move1Start, f10_commands::Move1Start)
PUGIL_COMMAND(F10_RollWindow9B, f10_commands::kWindow9B)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte84, fighters::commands::ClearByte<0x84>)
PUGIL_COMMAND(F10_RollWindow85, f10_commands::kWindow85)
PUGIL_COMMAND(F10_Move2Start, f10_commands::kMove2Start)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte80, fighters::commands::ClearByte<0x80>)
PUGIL_COMMAND(F10_Cmd3ReloadTimer, f10_commands::kWindow81)
PUGIL_COMMAND(F10_Move3Start, f10_commands::kMove3Start)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte88, fighters::commands::ClearByte<0x88>)
PUGIL_COMMAND(F10_RollWindow89, f10_commands::kWindow89)
PUGIL_COMMAND(F10_Move4Start, f10_commands::kMove4Start)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte8C, fighters::commands::ClearByte<0x8C>)
PUGIL_COMMAND(F10_Cmd5ReloadTimer, f10_commands::kWindow8D)
PUGIL_COMMAND(F10_Move5Start, f10_commands::kMove5Start)
PUGIL_FIGHTER_ROUTINE(F10_Cmd1Advance, f10_commands::Cmd1Advance)
PUGIL_COMMAND(F10_Cmd1TimedStick6, f10_commands::kCmd1TimedStick6)
PUGIL_COMMAND(F10_Detector9A_WaitStick2, f10_commands::kDetector9AStick2)
PUGIL_COMMAND(F10_Cmd1TimedStick4, f10_commands::kCmd1TimedStick4)
PUGIL_COMMAND(F10_Accept9A, f10_commands::kAccept9A)
PUGIL_COMMAND(F10_Cmd2FirstStick, f10_commands::kCmd2FirstStick)
PUGIL_COMMAND(F10_Cmd2TimedStick, f10_commands::kCmd2TimedStick)
PUGIL_COMMAND(F10_Accept84, f10_commands::kAccept84)
PUGIL_COMMAND(F10_StartPending84, f10_commands::kPending84)
PUGIL_COMMAND(F10_Detector80_Start, f10_commands::kDetector80Start)
PUGIL_COMMAND(F10_Detector80_WaitStick4, f10_commands::kDetector80Stick4)
PUGIL_COMMAND(F10_Accept80, f10_commands::kAccept80)
PUGIL_COMMAND(F10_StartPending80, f10_commands::kPending80)
PUGIL_COMMAND(F10_Cmd4FirstStick4, f10_commands::kCmd4FirstStick4)
PUGIL_COMMAND(F10_Cmd4TimedStick6, f10_commands::kCmd4TimedStick6)
PUGIL_COMMAND(F10_Move4Shell, f10_commands::kMove4Shell)
PUGIL_COMMAND(F10_Move4DeferredStart, f10_commands::kMove4Deferred)
PUGIL_COMMAND(F10_Detector8C_Start, f10_commands::kDetector8CStart)
PUGIL_COMMAND(F10_Cmd5TimedStick6, f10_commands::kCmd5TimedStick6)
PUGIL_COMMAND(F10_Move5Shell, f10_commands::kMove5Shell)
PUGIL_COMMAND(F10_StartPending8C, f10_commands::kPending8C)
PUGIL_COMMAND(F10_Cmd1FirstStick4, f10_commands::kCmd1FirstStick4)
PUGIL_FIGHTER_ROUTINE(F10_Detector9A_WaitStick6, f10_commands::Detector9AStick6)
PUGIL_COMMAND(F10_Detector9A_WaitButton, f10_commands::kDetector9AButton)
PUGIL_COMMAND(F10_StartPendingSpecial, f10_commands::kPending)
PUGIL_COMMAND(F10_Detector84_WaitStick, f10_commands::kDetector84Stick)
PUGIL_COMMAND(F10_Cmd2Button, f10_commands::kCmd2Button)
PUGIL_COMMAND(F10_Cmd3TimedStick6, f10_commands::kCmd3TimedStick6)
PUGIL_COMMAND(F10_Cmd3Button, f10_commands::kCmd3Button)
PUGIL_COMMAND(F10_Detector88_WaitStick2, f10_commands::kDetector88Stick2)
PUGIL_COMMAND(F10_Cmd4Button, f10_commands::kCmd4Button)
PUGIL_COMMAND(F10_Detector8C_WaitStick2, f10_commands::kDetector8CStick2)
PUGIL_COMMAND(F10_Cmd5Button, f10_commands::kCmd5Button)
PUGIL_COMMAND(F10_Check1, f10_commands::kCheck1)
PUGIL_COMMAND(F10_RunDetector84, f10_commands::kCheck2)
PUGIL_COMMAND(F10_Check3, f10_commands::kCheck3)
PUGIL_COMMAND(F10_Check4, f10_commands::kCheck4)
PUGIL_COMMAND(F10_RunDetector8C, f10_commands::kCheck5)
PUGIL_COMMAND(F10_CheckList, f10_commands::kChecks)

}  // namespace guest
