// Fighter file F7: the services its command detectors share at the head of the file: the detectors'
// failure exits, the input-window loaders, the move entries (the player into special-move state 12 with
// the move number in +0x96) and the deferred starts the check list calls for a command recorded earlier.
// The moves: 0 three punches, 2 the punch command throw (taken or missed), 4 the kick command throw
// (taken or missed), 6 three kicks, 8 the super throw, 10 move 10.
#include <array>

#include "guest/fighters/commands/recogniser.h"
#include "guest/fighters/commands/title_update_steps.h"
#include "guest/fighters/common/switch.h"

namespace guest::f7_commands {

namespace cmd = fighters::commands;
namespace field = fighters::field;
using fighters::Player;
using cmd::Set;

inline constexpr uint32_t kMove = 0x96;
// The detectors' step bytes and windows.
inline constexpr uint32_t kMove10Step = 0xB3, kMove10Window = 0xB4, kMove10Copy = 0xB5, kMove10Source = 0xB6;
inline constexpr uint32_t kMove8Step = 0xAC, kMove8Window = 0xAE;
inline constexpr uint32_t kPunchAStep = 0xB7, kPunchAWindow = 0xB9;
inline constexpr uint32_t kPunchBStep = 0x80, kPunchBWindow = 0x82;
inline constexpr uint32_t kKickStep = 0x9B, kKickWindow = 0x9D;
// The throws' own bytes.
inline constexpr uint32_t kPunchStrength = 0x84, kPunchForward = 0x87, kKickStrength = 0x99, kKickForward = 0x9A;
inline constexpr uint32_t kPunchLatched = 0x9E, kKickLatched = 0x9F, kMissed = 0xA0, kThrowA1 = 0xA1;
inline constexpr uint32_t kMissCount = 0xA6, kMissForward = 0xA7, kMissA8 = 0xA8, kStrengthCopy = 0xA9;
inline constexpr uint32_t kReachRecord = 0xAA, kLatchedWindow = 0xAB, kThreeMoveFlag = 0x95, kThrowFlag = 0x2BF;
inline constexpr uint32_t kReachRecords = 0x83A2F6E8u;  // one reach record per punch-throw strength

// The window loaders: none reads the simple mode; the punch throw's detector B takes 15 under the
// alternative rules without drawing, and the kick throw's window is doubled under them.
inline constexpr cmd::Window kMove10Roll{.self = addr::F7_RollWindowB4, .timer = kMove10Window,
                                         .table = 0x83A2F710, .reads_simple = false};
inline constexpr cmd::Window kMove8Roll{.self = addr::F7_RollWindowAE, .timer = kMove8Window, .table = 0x83A2F730,
                                        .extra = 8, .reads_simple = false};
inline constexpr cmd::Window kPunchBRoll{.self = addr::F7_RollWindow82, .timer = kPunchBWindow,
                                         .table = 0x83A2F750, .rule_set = 15, .reads_simple = false};
inline constexpr cmd::Window kPunchAWindowSet{.self = addr::F7_SetWindowB9, .timer = kPunchAWindow, .table = 0,
                                              .reads_simple = false, .fixed = 15};
inline constexpr cmd::Window kKickRoll{.self = addr::F7_RollWindow9D, .timer = kKickWindow, .table = 0x83A2F770,
                                       .reads_simple = false, .rule_set_doubles = true};

// Move 10 (meter 6 after the event count, +0xB5 from +0xB6) and the super throw (no meter: its first
// state empties the meter; answered -1).
inline constexpr cmd::Starter kMove10{.self = addr::F7_EnterMove10, .tracker = kMove10Step, .meter = {.fixed = 6},
                                      .move = Set{.byte = kMove, .value = 10}, .committed = kMove10Copy,
                                      .candidate = kMove10Source};
inline constexpr cmd::Starter kMove8{.self = addr::F7_EnterMove8, .tracker = kMove8Step, .meter = {},
                                     .move = Set{.byte = kMove, .value = 8},
                                     .also = Set{.byte = kThrowFlag, .value = 1}, .answer = 0xFFFFFFFFu};

// D0 = FR = `value`, FA cleared.
inline void Answer(uint8_t* base, uint32_t value) {
  Arc arc(base);
  cmd::AnswerWith(arc, value);
}
inline void Meter(Caller& call, uint8_t* base, uint8_t gain) {
  Arc(base).SetDL(0, gain);
  call(addr::Player_AddSuperMeter);
}
// The special-move state with its sub-states cleared.
inline void EnterState(const Player& p) {
  p.Set8(field::kState, cmd::kSpecialMoveState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
}

// The three-punch (0) and three-kick (6) moves: full starts with a sound, meter 6; the kick's sound pair
// changes with the rule set.
inline void EnterThreeMove(Caller& call, uint8_t* base, uint8_t move) {
  const Player p(base);
  EnterState(p);
  p.Set8(field::kSpecialStarted, 1);
  cmd::CountStart(base);
  call(addr::Match_BumpEventCounter);
  p.Set8(kThreeMoveFlag, 0);
  const bool kick_sound = move == 6 && cmd::AlternativeRules(base);
  Arc(base).SetDL(1, kick_sound ? 0x015A0084u : 0x01570081u);
  call(addr::SoundCmd_PlayObjectSound);
  Meter(call, base, 6);
  p.Set8(kMove, move);
  Answer(base, 0xFFFFFFFFu);
}
// Their latched starts answer 1 over the entry's answer.
inline constexpr cmd::Resume kThreePunchStart{.self = addr::F7_StartThreePunchMove, .committed = 0,
                                              .start = addr::F7_EnterThreePunchMove, .answer = 1};
inline constexpr cmd::Resume kThreeKickStart{.self = addr::F7_StartThreeKickMove, .committed = 0,
                                             .start = addr::F7_EnterThreeKickMove, .answer = 1};

// The throws taken: the punch throw from detector A (step +0xB7) or B (+0x80), meter 20 after the event
// count; the kick throw, meter 24 before it. The strength from the button step's, the direction flag.
constexpr cmd::Starter ThrowStart(uint32_t self, uint32_t detector, cmd::Order order, uint8_t meter, uint8_t move,
                                  uint32_t strength, uint32_t latched, uint32_t forward) {
  return cmd::Starter{.self = self, .tracker = detector, .meter = {meter}, .order = order,
                      .clears = {kMissed, kThrowA1}, .move = Set{.byte = kMove, .value = move}, .committed = strength,
                      .candidate = latched, .also = Set{.byte = kThrowFlag, .value = 1}, .answer = 0xFFFFFFFFu,
                      .forward = forward};
}
inline constexpr auto kBumpThenMeter = cmd::Order::BumpThenMeter, kMeterThenBump = cmd::Order::MeterThenBump;
inline constexpr cmd::Starter kPunchThrowA = ThrowStart(addr::F7_EnterPunchThrowA, kPunchAStep, kBumpThenMeter, 20, 2,
                                                        kPunchStrength, kPunchLatched, kPunchForward);
inline constexpr cmd::Starter kPunchThrowB = ThrowStart(addr::F7_EnterPunchThrowB, kPunchBStep, kBumpThenMeter, 20, 2,
                                                        kPunchStrength, kPunchLatched, kPunchForward);
inline constexpr cmd::Starter kKickThrow = ThrowStart(addr::F7_EnterKickThrow, kKickStep, kMeterThenBump, 24, 4,
                                                      kKickStrength, kKickLatched, kKickForward);
// The throws missed: counted in work RAM only (no start mark, no meter, no event); the punch throw's miss
// also keeps the window of detector B, with its own direction flag.
inline constexpr cmd::Starter kPunchThrowMiss{.self = addr::F7_EnterPunchThrowMiss, .tracker = kPunchBStep, .meter = {},
                                              .order = cmd::Order::NoBump, .clears = {kMissA8, kThrowA1},
                                              .move = Set{.byte = kMove, .value = 2}, .committed = kPunchStrength,
                                              .candidate = kPunchLatched, .also = Set{.byte = kMissed, .value = 1},
                                              .answer = 0xFFFFFFFFu, .forward = kMissForward,
                                              .started = cmd::Started::Left, .kept = kMissCount,
                                              .kept_from = kPunchBWindow};
inline constexpr cmd::Starter kKickThrowMiss{.self = addr::F7_EnterKickThrowMiss, .tracker = kKickStep, .meter = {},
                                             .order = cmd::Order::NoBump, .clears = {kThrowA1},
                                             .move = Set{.byte = kMove, .value = 4}, .committed = kKickStrength,
                                             .candidate = kKickLatched, .also = Set{.byte = kMissed, .value = 1},
                                             .answer = 0xFFFFFFFFu, .started = cmd::Started::Left};
// The punch throw's deferred start: the reach record of the recorded strength decides taken or missed.
inline void StartPunchThrow(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetA(0, kReachRecords);
  p.Copy8(kPunchStrength, field::kPendingStrength);
  arc.SetDB(0, vela::Load8(base, GA(kReachRecords) + p.U8(kPunchStrength)));
  p.Set8(kReachRecord, arc.DB(0));
  p.Copy8(kStrengthCopy, kPunchStrength);
  call(addr::Player_GrabReachCheck);
  if (arc.FR() != 0) {
    call(addr::F7_EnterPunchThrowB);
  } else {
    call(addr::F7_EnterPunchThrowMiss);
    p.Copy8(kMissCount, kLatchedWindow);
  }
  Answer(base, 1);
}

// The super throw when the opponent is inside reach record 15, answering 1; refused, the zero answer.
inline constexpr cmd::Resume kMove8InReach{.self = addr::F7_TryMove8InReach, .committed = 0,
                                           .start = addr::F7_EnterMove8,
                                           .reach = {.check = addr::Player_ReachCheckIfAllowed, .box = 15},
                                           .answer = 1, .missed = addr::Arcade_ClearD0};

// The check list and the detectors' runners, last direction steps and button steps.
inline constexpr uint32_t kMove8Variant = 0xAD, kMove8Strength = 0xB1, kPunchAVariant = 0xB8;
inline constexpr uint32_t kPunchBVariant = 0x81, kKickVariant = 0x9C;
inline constexpr uint32_t kRawStick = 0x391, kBlockedWord = 0x480;
inline constexpr uint16_t kBlocked = 31;

// The runners: D0 cleared, the step byte in D0.b, the routine of the detector's table at twice it. Move 8's
// and move 10's stop for a player of the other version; move 8's then asks the version flag.
inline constexpr auto kByWord = fighters::Selector::WordKept;
inline constexpr cmd::Detector kMove8Steps{.self = addr::F7_RunDetectorAC, .state = kMove8Step, .table = 0x83A2FA80u,
                                           .room = 9, .gate = cmd::Gate::ByteAsking, .selector = kByWord};
inline constexpr cmd::Detector kPunchASteps{.self = addr::F7_RunDetectorB7, .state = kPunchAStep,
                                            .table = 0x83A2FA18u, .room = 5, .selector = kByWord};
inline constexpr cmd::Detector kPunchBSteps{.self = addr::F7_RunDetector80, .state = kPunchBStep,
                                            .table = 0x83A2FA2Cu, .room = 5, .selector = kByWord};
inline constexpr cmd::Detector kKickSteps{.self = addr::F7_RunDetector9B, .state = kKickStep, .table = 0x83A2FA40u,
                                          .room = 5, .selector = kByWord};
inline constexpr cmd::Detector kMove10Steps{.self = addr::F7_RunDetectorB3, .state = kMove10Step,
                                            .table = 0x83A2F9FCu, .room = 4, .gate = cmd::Gate::Byte,
                                            .selector = kByWord};
// The deferred starts by move code.
inline constexpr fighters::SwitchTable kDeferredStarts{kMove, 0x83A2F8E0u, 6, fighters::Selector::WordKept, true};

inline bool Version(const Player& p) { return p.U8(field::kVersion) != 0; }

inline void CheckSpecialMoves(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kPendingLatch, 0);
  call(addr::F7_CheckThreePunchCommand);
  call(addr::F7_CheckThreeKickCommand);
  if (vela::Load16(base, Arc(base).A(5) + kBlockedWord) != kBlocked) {
    call(addr::F7_RunDetectorAC);
    if (cmd::AlternativeRules(base)) call(addr::F7_RunDetectorB7);
    call(addr::F7_RunDetector80);
    call(addr::F7_RunDetector9B);
  }
  call(addr::F7_RunDetectorB3);
}

inline uint8_t RawStick(const Player& p) { return p.U8(kRawStick) & 0x0F; }
inline uint16_t StickCode(const Player& p) { return p.U16(field::kStickInput) & 0x000F; }

// Move 10: codes 2, 6, 4 (4, 6, 2 under the alternative rules) and a punch.
inline constexpr cmd::StickStep kMove10First{.self = addr::F7_DetectorB3_Step0, .state = kMove10Step,
                                            .timer = kMove10Window, .clear = addr::F7_ResetDetectorB3,
                                            .match = cmd::Code(2), .rule_set_match = cmd::Code(4), .timed = false,
                                            .miss = cmd::Miss::EndsTry, .advance = addr::F7_DetectorB3_Advance,
                                            .leaves_d0 = true};
inline constexpr cmd::StickStep kMove10Last{.self = addr::F7_DetectorB3_Step4, .state = kMove10Step,
                                           .timer = kMove10Window, .clear = addr::F7_ResetDetectorB3,
                                           .match = cmd::Code(4), .rule_set_match = cmd::Code(2),
                                           .last = {.buttons = cmd::kPunches, .decide = addr::F7_DetectorB3_Accept},
                                           .leaves_d0 = true};
inline constexpr cmd::ButtonWindow kMove10Buttons{.self = addr::F7_DetectorB3_Step6, .timer = kMove10Window,
                                                  .clear = addr::F7_ResetDetectorB3, .counter = 0,
                                                  .buttons = cmd::kPunches, .decide = addr::F7_DetectorB3_Accept};

// Move 8's full turn as a path of the raw stick (the low four bits of the word before it) with the
// direction record as its index.
inline constexpr cmd::Path kMove8Turn{.state = kMove8Step, .index = kMove8Variant, .timer = kMove8Window,
                                      .word = kRawStick - 1, .reset = addr::F7_FailDetectorAC,
                                      .loader = addr::F7_RollWindowAE};
// Move 8, the last direction of the full turn (any stick with up too under the alternative rules).
inline constexpr cmd::StickStep kMove8Step14 =
    cmd::PathLast(addr::F7_DetectorAC_Step14, kMove8Turn, 0x83A2FA0Cu, 0x83A2FA14u, 0, cmd::UpBit::RuleSet, 18, 0,
                  addr::F7_DetectorAC_Step16);
// Move 8, the punch: recorded as pending, the super check, then the opponent inside reach record 15.
inline void Move8Step16(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (cmd::WindowRanOut(call, p, kMove8Window, addr::F7_FailDetectorAC)) return;
  if (!cmd::FindButtons(call, base, cmd::kPunches)) {
    call(addr::Arcade_ClearD0);
    return;
  }
  const uint16_t found = arc.DW(0);
  if ((found & cmd::kPunches) == 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  const uint8_t strength = (found & 0x0010) ? 0 : (found & 0x0020) ? 1 : 2;
  p.Set8(kMove8Strength, strength);
  cmd::RecordPending(p, 8, strength);
  call(addr::Player_VersionRuleCheckMarked);
  if (arc.FR() != 0) {
    call(addr::F7_LatchPendingAndFail);
    return;
  }
  arc.SetDL(0, 15);
  call(addr::Player_ReachCheckIfAllowed);
  call(arc.FR() != 0 ? addr::F7_EnterMove8 : addr::Arcade_ClearD0);
}

// The deferred start of the pending move: move 8 through the super check, the others through the rule
// check and the table of starts by move code.
inline void StartPendingSpecialMove(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kFrameFlag169) == 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  if (!Version(p) && p.U8(field::kPendingMove) == 8) {
    call(addr::Player_VersionRuleCheckMarked);
    call(arc.FR() == 0 ? addr::F7_TryMove8InReach : addr::Arcade_ClearD0);
    return;
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (arc.FR() != 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  p.Copy8(kMove, field::kPendingMove);
  fighters::DispatchState(call, base, kDeferredStarts);
}

// The three-button commands: all three buttons of a group newly pressed in one frame, or under the
// alternative rules a pair of one strength that is the frame's only new bits (medium or heavy for the
// punches' move, light for the kicks'). Refused, the command is latched for the deferred start while the
// rule check allows a later one.
struct ThreeButtons {
  uint32_t self;
  uint16_t group;
  std::array<uint16_t, 2> pairs;  // the exact pairs of the alternative rules (0: none)
  uint8_t move;
  uint32_t enter;
};
inline constexpr ThreeButtons kThreePunches{addr::F7_CheckThreePunchCommand, cmd::kPunches, {0x0220, 0x0440}, 0,
                                            addr::F7_EnterThreePunchMove};
inline constexpr ThreeButtons kThreeKicks{addr::F7_CheckThreeKickCommand, cmd::kKicks, {0x0110, 0}, 6,
                                          addr::F7_EnterThreeKickMove};
inline void CheckThreeButtons(Caller& call, uint8_t* base, const ThreeButtons& t) {
  const Player p(base);
  Arc arc(base);
  const uint16_t fresh = uint16_t(~p.U16(field::kButtonsPrevious)) & p.U16(field::kButtons);
  arc.SetDW(0, fresh);
  bool found = (fresh & t.group) == t.group;
  if (cmd::AlternativeRules(base)) {
    for (uint16_t pair : t.pairs) found = found || (pair != 0 && fresh == pair);
  }
  if (!found) return;
  const bool kicks = t.move != 0;
  if (kicks) arc.SetFA(0);
  if ((!kicks && Version(p)) || p.U8(field::kPendingLatch) == 0) {
    p.Set8(field::kPendingMove, t.move);
    p.Set8(field::kPendingStrength, 0);
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (arc.FR() == 0) {
    call(t.enter);
    return;
  }
  if (!kicks) arc.SetFA(0);
  if (p.U8(field::kFrameFlag169) != 0 && (!kicks || p.U8(field::kPendingLatch) == 0)) {
    p.Set8(field::kPendingLatch, 1);
  }
}

// The command throws' detectors: paths of the raw stick with the variant as their path index. Under the
// alternative rules the kick's steps read the facing-relative stick code instead.
inline constexpr uint32_t kRawWord = kRawStick - 1;
inline constexpr cmd::Path kPunchA{.state = kPunchAStep, .index = kPunchAVariant, .timer = kPunchAWindow,
                                   .word = kRawWord, .reset = addr::F7_FailDetectorB7, .loader = addr::F7_SetWindowB9};
inline constexpr cmd::Path kPunchB{.state = kPunchBStep, .index = kPunchBVariant, .timer = kPunchBWindow,
                                   .word = kRawWord, .reset = addr::F7_FailDetector80, .loader = addr::F7_RollWindow82};
inline constexpr cmd::Path kKick{.state = kKickStep, .index = kKickVariant, .timer = kKickWindow, .word = kRawWord,
                                 .reset = addr::F7_FailDetector9B, .loader = addr::F7_RollWindow9D};

inline void AcceptDirection(Caller& call, const Player& p, const cmd::Path& d) {
  p.Set8(d.state, uint8_t(p.U8(d.state) + 2));
  call(d.loader);
}

// Step 0: the first direction gives the variant and moves the step on by 2; the raw stick at rest resets
// (the kick's stick codes 1 and 2 of the alternative rules do not).
constexpr cmd::PathFirst ThrowFirst(uint32_t self, const cmd::Path& path, std::array<cmd::PathCode, 4> codes) {
  return cmd::PathFirst{.self = self, .path = path, .codes = codes, .always = 4, .adds = true};
}
inline constexpr cmd::PathFirst kPunchAFirst =
    ThrowFirst(addr::F7_DetectorB7_Step0, kPunchA, {{{1, 0}, {5, 0}, {2, 2}, {6, 2}}});
inline constexpr cmd::PathFirst kPunchBFirst =
    ThrowFirst(addr::F7_Detector80_Step0, kPunchB, {{{1, 0}, {2, 2}, {8, 4}, {4, 6}}});
inline constexpr cmd::PathFirst kKickFirst =
    ThrowFirst(addr::F7_Detector9B_Step0, kKick, {{{1, 0}, {2, 2}, {8, 4}, {4, 6}}});
inline void RunKickFirst(Caller& call, uint8_t* base) {
  if (!cmd::AlternativeRules(base)) return cmd::Run(call, base, kKickFirst);
  const Player p(base);
  const uint16_t code = StickCode(p);
  if (code != 1 && code != 2) return;
  p.Set8(kKickVariant, code == 1 ? 0 : 2);
  AcceptDirection(call, p, kKick);
}

// Step 6, the last direction: the raw stick against the table at the variant (detector A: or any stick with
// up); matched, the window byte cleared and the button step run in the same frame; a frame without it calls
// the debug sink. The kick under the alternative rules wants code 1 for a variant other than 0, else 2.
constexpr cmd::StickStep ThrowLast(uint32_t self, const cmd::Path& path, uint32_t table, cmd::UpBit up,
                                   uint32_t buttons) {
  cmd::StickStep s = cmd::PathLast(self, path, table, 0, 0, up, 0, 0, buttons);
  s.miss = cmd::Miss::Sinks;
  return s;
}
inline constexpr cmd::StickStep kPunchALast =
    ThrowLast(addr::F7_DetectorB7_Step6, kPunchA, 0x83A2F8F8u, cmd::UpBit::Always, addr::F7_DetectorB7_Step8);
inline constexpr cmd::StickStep kPunchBLast =
    ThrowLast(addr::F7_Detector80_Step6, kPunchB, 0x83A2F900u, cmd::UpBit::Never, addr::F7_Detector80_Step8);
inline constexpr cmd::StickStep kKickLast =
    ThrowLast(addr::F7_Detector9B_Step6, kKick, 0x83A2F908u, cmd::UpBit::Never, addr::F7_Detector9B_Step8);
inline void RunKickLast(Caller& call, uint8_t* base) {
  if (!cmd::AlternativeRules(base)) return cmd::Run(call, base, kKickLast);
  const Player p(base);
  if (cmd::WindowRanOut(call, p, kKickWindow, kKick.reset)) return;
  if (StickCode(p) != (p.U8(kKickVariant) != 0 ? 1 : 2)) {
    call(addr::DebugOutputSink);
    return;
  }
  p.Set8(kKickStep, uint8_t(p.U8(kKickStep) + 2));
  p.Set8(kKickWindow, 0);
  call(addr::F7_Detector9B_Step8);
}

// Steps 2 and 4: the window counted first; the raw stick against the table at the variant (step 2: the
// pair at the variant, the second adding the sense bit); the kick under the alternative rules takes stick
// codes instead (step 2: 4; step 4: 6 for variant 0, else 5).
struct ThrowTurn {
  uint32_t self;
  const cmd::Path& detector;
  uint32_t table;
  bool pair;  // step 2
  bool kick;
};
inline constexpr ThrowTurn kPunchAStep2{addr::F7_DetectorB7_Step2, kPunchA, 0x83A2F82Cu, true, false};
inline constexpr ThrowTurn kPunchAStep4{addr::F7_DetectorB7_Step4, kPunchA, 0x83A2F830u, false, false};
inline constexpr ThrowTurn kPunchBStep2{addr::F7_Detector80_Step2, kPunchB, 0x83A2F838u, true, false};
inline constexpr ThrowTurn kPunchBStep4{addr::F7_Detector80_Step4, kPunchB, 0x83A2F840u, false, false};
inline constexpr ThrowTurn kKickStep2{addr::F7_Detector9B_Step2, kKick, 0x83A2F848u, true, true};
inline constexpr ThrowTurn kKickStep4{addr::F7_Detector9B_Step4, kKick, 0x83A2F850u, false, true};
inline void RunThrowTurn(Caller& call, uint8_t* base, const ThrowTurn& s) {
  const Player p(base);
  Arc arc(base);
  const cmd::Path& d = s.detector;
  const uint8_t old = p.U8(d.timer), left = uint8_t(old - 1);
  p.Set8(d.timer, left);
  arc.SetFA(int32_t(old ^ left));
  arc.SetFR(int8_t(left));
  if (left == 0) {
    call(d.reset);
    return;
  }
  const uint8_t variant = p.U8(d.index);
  uint8_t sense = 0;
  bool match;
  if (s.kick && cmd::AlternativeRules(base)) {
    match = StickCode(p) == (s.pair ? 4 : (variant == 0 ? 6 : 5));
  } else {
    const uint8_t raw = RawStick(p);
    const uint8_t first = vela::Load8(base, GA(s.table) + variant);
    arc.SetDB(3, first);
    if (s.pair) arc.SetDB(4, vela::Load8(base, GA(s.table) + variant + 1));
    match = raw != 0 && raw == first;
    if (raw != 0 && !match && s.pair && raw == arc.DB(4)) {
      match = true;
      sense = 1;
    }
  }
  if (!match) {
    call(addr::DebugOutputSink);
    return;
  }
  if (s.pair) p.Set8(d.index, uint8_t(variant + sense));
  AcceptDirection(call, p, d);
}

// Step 8: the button of the group counted up from the last direction: light while the count is at most
// 13, medium at most 10, heavy at most 8; reset at 14. Taken, the pending record, the rule check, and the
// throw's reach record for the caught or missed entry.
struct ThrowButton {
  uint32_t self;
  const cmd::Path& detector;
  uint16_t lightest;
  uint32_t strength;  // the strength byte
  uint8_t move;
  bool punch;         // the punch's latched window, reach record, strength copy and retry count
  uint32_t reach_table;
  uint32_t caught, missed;
};
inline constexpr uint32_t kKickReachRecords = 0x83A2F6ACu;
inline constexpr ThrowButton kPunchAButton{addr::F7_DetectorB7_Step8, kPunchA, 0x0010, kPunchLatched, 2, true,
                                           kReachRecords, addr::F7_EnterPunchThrowA, addr::F7_EnterPunchThrowMiss};
inline constexpr ThrowButton kPunchBButton{addr::F7_Detector80_Step8, kPunchB, 0x0010, kPunchLatched, 2, true,
                                           kReachRecords, addr::F7_EnterPunchThrowB, addr::F7_EnterPunchThrowMiss};
inline constexpr ThrowButton kKickButton{addr::F7_Detector9B_Step8, kKick, 0x0100, kKickLatched, 4, false,
                                         kKickReachRecords, addr::F7_EnterKickThrow, addr::F7_EnterKickThrowMiss};
inline void RunThrowButton(Caller& call, uint8_t* base, const ThrowButton& b) {
  const Player p(base);
  Arc arc(base);
  const cmd::Path& d = b.detector;
  const uint8_t count = p.U8(d.timer);
  bool taken = false;
  if (cmd::FindButtons(call, base, uint16_t(b.lightest * 7))) {
    const uint16_t found = arc.DW(0);
    arc.SetDL(6, 0);
    taken = (found & b.lightest) != 0;
    if (!taken) {
      arc.SetDL(6, 1);
      taken = count <= 10 && (found & uint16_t(b.lightest << 1)) != 0;
    }
    if (!taken) {
      arc.SetDL(6, 2);
      if (count > 8) return cmd::AnswerNothing(arc);
      taken = (found & uint16_t(b.lightest << 2)) != 0;
    }
  }
  if (!taken) {
    const uint8_t next = uint8_t(count + 1);
    p.Set8(d.timer, next);
    if (next >= 14) {
      call(d.reset);
      return;
    }
    return cmd::AnswerNothing(arc);
  }
  const uint8_t strength = arc.DB(6);
  p.Set8(b.strength, strength);
  arc.SetFA(0);
  if (p.U8(field::kPendingLatch) == 0) {
    p.Set8(field::kPendingMove, b.move);
    p.Set8(field::kPendingStrength, strength);
    if (b.punch) p.Set8(kLatchedWindow, count);
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (arc.FR() != 0) {
    call(addr::CurObj_LatchByte16D);
    return;
  }
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, GA(b.reach_table) + strength));
  if (b.punch) {
    p.Set8(kReachRecord, arc.DB(0));
    p.Copy8(kStrengthCopy, kPunchLatched);
    p.Copy8(kMissCount, kPunchBWindow);
  }
  call(addr::Player_GrabReachCheck);
  call(arc.FR() != 0 ? b.caught : b.missed);
}

// The kick throw's deferred start: the reach record of the recorded strength decides caught or missed.
inline void StartKickThrow(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetA(0, kKickReachRecords);
  p.Copy8(kKickStrength, field::kPendingStrength);
  arc.SetDB(0, vela::Load8(base, GA(kKickReachRecords) + p.U8(kKickStrength)));
  call(addr::Player_GrabReachCheck);
  call(arc.FR() != 0 ? addr::F7_EnterKickThrow : addr::F7_EnterKickThrowMiss);
  Answer(base, 1);
}

// Move 8's full turn of the raw stick, steps 0 to 12: a start direction (only right under the alternative
// rules), a second direction that fixes the sense, then one direction per step from the step's table at
// the direction record; under the alternative rules step 4 leads to step 8.
inline void AcceptTurn(Caller& call, const Player& p, uint8_t advance) {
  p.Set8(kMove8Step, uint8_t(p.U8(kMove8Step) + advance));
  call(addr::F7_RollWindowAE);
}
// The first direction: D2.b the raw stick, each value compared as the arcade program's byte compare leaves
// FR and FA, D1 the record of the value being tried. The release image tests the rule set before the value 2
// (only 1 counts under the alternative rules), the Title Update after it (1 and 2 count).
inline bool ByteCompare(Arc& arc, uint8_t value, uint8_t k) {
  arc.SetFR(int8_t(uint8_t(value - k)));
  arc.SetFA(value < k ? -1 : 0);
  return value == k;
}
inline void RunMove8Step0(Caller& call, uint8_t* base, bool rules_test_after_two) {
  const Player p(base);
  Arc arc(base);
  const uint8_t raw = RawStick(p);
  arc.SetDB(2, raw);
  arc.SetFA(0);
  arc.SetFR(int8_t(raw));
  if (raw == 0) {
    call(addr::F7_FailDetectorAC);
    return;
  }
  const auto tried = [&](uint8_t record, uint8_t value) {
    arc.SetDL(1, record);
    return ByteCompare(arc, raw, value);
  };
  bool match = tried(0, 1);
  if (!match) {
    arc.SetDL(1, 2);
    if (rules_test_after_two) match = ByteCompare(arc, raw, 2);
    if (!match && cmd::AlternativeRules(base)) return;
    if (!match && !rules_test_after_two) match = ByteCompare(arc, raw, 2);
  }
  if (!match) match = tried(4, 8);
  if (!match && !tried(6, 4)) return;
  p.Set8(kMove8Variant, uint8_t(arc.DL(1)));
  AcceptTurn(call, p, 2);
}
// The second direction fixes the sense: the pair is read at D0.w as the runner leaves it (the step value
// 2), whatever the start direction.
inline constexpr cmd::PathPair kMove8Step2{.self = addr::F7_DetectorAC_Step2, .path = kMove8Turn,
                                           .table = 0x83A2F7F4u, .rule_set_table = 0x83A2F7FCu,
                                           .at = cmd::PairAt::D0};
// Steps 4 to 12: the direction of the step's table (under the alternative rules step 4 skips step 6).
constexpr cmd::StickStep TurnStep(uint32_t self, uint32_t table, uint32_t rule_set_table = 0,
                                  uint8_t rule_set_jump = 2) {
  return cmd::PathStep(self, kMove8Turn, table, rule_set_table, 0, 2, rule_set_jump);
}
inline constexpr cmd::StickStep kMove8Step4 = TurnStep(addr::F7_DetectorAC_Step4, 0x83A2F800u, 0, 4);
inline constexpr cmd::StickStep kMove8Step6 = TurnStep(addr::F7_DetectorAC_Step6, 0x83A2F808u);
inline constexpr cmd::StickStep kMove8Step8 = TurnStep(addr::F7_DetectorAC_Step8, 0x83A2F810u);
inline constexpr cmd::StickStep kMove8Step10 = TurnStep(addr::F7_DetectorAC_Step10, 0x83A2F818u, 0x83A2F820u);
inline constexpr cmd::StickStep kMove8Step12 = TurnStep(addr::F7_DetectorAC_Step12, 0x83A2F824u);
// The latch of a refused command, at most once per check list; always false.
inline void LatchPendingAndFail(Caller& call, uint8_t* base) {
  cmd::LatchIfPending(Player(base));
  call(addr::Arcade_ClearD0);
}

// Move 10's second code (6 under both rule sets), the advance that steps 0 and 2 share, the button's
// acceptance with the least window its strength needs left, and the deferred start.
inline constexpr cmd::Advance kMove10Advance{.self = addr::F7_DetectorB3_Advance, .state = kMove10Step,
                                             .load = addr::F7_RollWindowB4};
inline constexpr cmd::StickStep kMove10Second{.self = addr::F7_DetectorB3_Step2, .state = kMove10Step,
                                             .timer = kMove10Window, .clear = addr::F7_ResetDetectorB3,
                                             .match = cmd::Code(6), .advance = addr::F7_DetectorB3_Advance,
                                             .leaves_d0 = true};
inline constexpr uint32_t kMove10Thresholds = 0x83A2F7ECu;  // a word per strength index, its low byte used
inline constexpr cmd::Decision kMove10Accept{.self = addr::F7_DetectorB3_Accept, .move = 10, .timer = kMove10Window,
                                             .candidate = kMove10Source, .committed = 0,
                                             .strength = cmd::Strength::Lightest, .lightest = 0x0010,
                                             .thresholds = kMove10Thresholds, .fixed_threshold = 0,
                                             .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                             .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                             .start = addr::F7_EnterMove10, .move_byte = 0, .reads_simple = false,
                                             .keeps_d1 = true};
inline constexpr cmd::Resume kMove10Resume{.self = addr::F7_StartMove10, .committed = kMove10Source,
                                           .start = addr::F7_EnterMove10};

void RunTitleUpdateMove8Step0(Caller& call, uint8_t* base) { RunMove8Step0(call, base, true); }

}  // namespace guest::f7_commands

namespace guest {

PUGIL_FIGHTER_LEAF(F7_ResetDetectorB3, fighters::commands::ClearByte<f7_commands::kMove10Step>)
PUGIL_COMMAND(F7_RollWindowB4, f7_commands::kMove10Roll)
PUGIL_COMMAND(F7_EnterMove10, f7_commands::kMove10)
PUGIL_FIGHTER_LEAF(F7_FailDetectorAC, fighters::commands::ClearByteAnswering<f7_commands::kMove8Step>)
PUGIL_COMMAND(F7_EnterMove8, f7_commands::kMove8)
PUGIL_COMMAND(F7_TryMove8InReach, f7_commands::kMove8InReach)
PUGIL_COMMAND(F7_RollWindowAE, f7_commands::kMove8Roll)
PUGIL_FIGHTER_ROUTINE(F7_EnterThreePunchMove, f7_commands::EnterThreeMove, 0)
PUGIL_FIGHTER_ROUTINE(F7_EnterThreeKickMove, f7_commands::EnterThreeMove, 6)
PUGIL_COMMAND(F7_StartThreePunchMove, f7_commands::kThreePunchStart)
PUGIL_COMMAND(F7_StartThreeKickMove, f7_commands::kThreeKickStart)
PUGIL_FIGHTER_LEAF(F7_FailDetectorB7, fighters::commands::ClearByteAnswering<f7_commands::kPunchAStep>)
PUGIL_COMMAND(F7_EnterPunchThrowA, f7_commands::kPunchThrowA)
PUGIL_COMMAND(F7_SetWindowB9, f7_commands::kPunchAWindowSet)
PUGIL_FIGHTER_LEAF(F7_FailDetector80, fighters::commands::ClearByteAnswering<f7_commands::kPunchBStep>)
PUGIL_COMMAND(F7_EnterPunchThrowB, f7_commands::kPunchThrowB)
PUGIL_COMMAND_LEAF(F7_EnterPunchThrowMiss, f7_commands::kPunchThrowMiss)
PUGIL_FIGHTER_ROUTINE(F7_StartPunchThrow, f7_commands::StartPunchThrow)
PUGIL_COMMAND(F7_RollWindow82, f7_commands::kPunchBRoll)
PUGIL_FIGHTER_LEAF(F7_FailDetector9B, fighters::commands::ClearByteAnswering<f7_commands::kKickStep>)
PUGIL_COMMAND(F7_EnterKickThrow, f7_commands::kKickThrow)
PUGIL_COMMAND_LEAF(F7_EnterKickThrowMiss, f7_commands::kKickThrowMiss)
PUGIL_COMMAND(F7_RollWindow9D, f7_commands::kKickRoll)
PUGIL_COMMAND(F7_DetectorB3_Advance, f7_commands::kMove10Advance)
PUGIL_COMMAND(F7_DetectorB3_Step2, f7_commands::kMove10Second)
PUGIL_COMMAND(F7_DetectorB3_Accept, f7_commands::kMove10Accept)
PUGIL_COMMAND(F7_StartMove10, f7_commands::kMove10Resume)
PUGIL_FIGHTER_ROUTINE(F7_DetectorAC_Step0, f7_commands::RunMove8Step0, false)
PUGIL_COMMAND(F7_DetectorAC_Step2, f7_commands::kMove8Step2)
PUGIL_COMMAND(F7_DetectorAC_Step4, f7_commands::kMove8Step4)
PUGIL_COMMAND(F7_DetectorAC_Step6, f7_commands::kMove8Step6)
PUGIL_COMMAND(F7_DetectorAC_Step8, f7_commands::kMove8Step8)
PUGIL_COMMAND(F7_DetectorAC_Step10, f7_commands::kMove8Step10)
PUGIL_COMMAND(F7_DetectorAC_Step12, f7_commands::kMove8Step12)
PUGIL_FIGHTER_ROUTINE(F7_LatchPendingAndFail, f7_commands::LatchPendingAndFail)
PUGIL_FIGHTER_ROUTINE(F7_StartKickThrow, f7_commands::StartKickThrow)
PUGIL_COMMAND(F7_DetectorB7_Step0, f7_commands::kPunchAFirst)
PUGIL_FIGHTER_RECORD(F7_DetectorB7_Step2, f7_commands::kPunchAStep2, f7_commands::RunThrowTurn)
PUGIL_FIGHTER_RECORD(F7_DetectorB7_Step4, f7_commands::kPunchAStep4, f7_commands::RunThrowTurn)
PUGIL_FIGHTER_RECORD(F7_DetectorB7_Step8, f7_commands::kPunchAButton, f7_commands::RunThrowButton)
PUGIL_COMMAND(F7_Detector80_Step0, f7_commands::kPunchBFirst)
PUGIL_FIGHTER_RECORD(F7_Detector80_Step2, f7_commands::kPunchBStep2, f7_commands::RunThrowTurn)
PUGIL_FIGHTER_RECORD(F7_Detector80_Step4, f7_commands::kPunchBStep4, f7_commands::RunThrowTurn)
PUGIL_FIGHTER_RECORD(F7_Detector80_Step8, f7_commands::kPunchBButton, f7_commands::RunThrowButton)
PUGIL_FIGHTER_ROUTINE(F7_Detector9B_Step0, f7_commands::RunKickFirst)
PUGIL_FIGHTER_RECORD(F7_Detector9B_Step2, f7_commands::kKickStep2, f7_commands::RunThrowTurn)
PUGIL_FIGHTER_RECORD(F7_Detector9B_Step4, f7_commands::kKickStep4, f7_commands::RunThrowTurn)
PUGIL_FIGHTER_RECORD(F7_Detector9B_Step8, f7_commands::kKickButton, f7_commands::RunThrowButton)
PUGIL_FIGHTER_RECORD(F7_CheckThreePunchCommand, f7_commands::kThreePunches, f7_commands::CheckThreeButtons)
PUGIL_FIGHTER_RECORD(F7_CheckThreeKickCommand, f7_commands::kThreeKicks, f7_commands::CheckThreeButtons)
PUGIL_COMMAND(F7_DetectorB3_Step0, f7_commands::kMove10First)
PUGIL_COMMAND(F7_DetectorB3_Step4, f7_commands::kMove10Last)
PUGIL_COMMAND(F7_DetectorB3_Step6, f7_commands::kMove10Buttons)
PUGIL_FIGHTER_ROUTINE(F7_DetectorAC_Step16, f7_commands::Move8Step16)
PUGIL_FIGHTER_ROUTINE(F7_StartPendingSpecialMove, f7_commands::StartPendingSpecialMove)
PUGIL_COMMAND(F7_DetectorB7_Step6, f7_commands::kPunchALast)
PUGIL_COMMAND(F7_Detector80_Step6, f7_commands::kPunchBLast)
PUGIL_FIGHTER_ROUTINE(F7_Detector9B_Step6, f7_commands::RunKickLast)
PUGIL_COMMAND(F7_RunDetectorB3, f7_commands::kMove10Steps)
PUGIL_COMMAND(F7_DetectorAC_Step14, f7_commands::kMove8Step14)
PUGIL_COMMAND(F7_RunDetectorB7, f7_commands::kPunchASteps)
PUGIL_COMMAND(F7_RunDetector80, f7_commands::kPunchBSteps)
PUGIL_COMMAND(F7_RunDetector9B, f7_commands::kKickSteps)
PUGIL_COMMAND(F7_RunDetectorAC, f7_commands::kMove8Steps)
PUGIL_FIGHTER_ROUTINE(F7_CheckSpecialMoves, f7_commands::CheckSpecialMoves)

}  // namespace guest
