// Fighter file F7: the services its command detectors share at the head of the file: the detectors'
// failure exits, the input-window loaders, the move entries (the player into special-move state 12 with
// the move number in +0x96) and the deferred starts the check list calls for a command recorded earlier.
// The moves: 0 three punches, 2 the punch command throw (taken or missed), 4 the kick command throw
// (taken or missed), 6 three kicks, 8 the super throw, 10 move 10.
#include "guest/fighters/commands/recogniser.h"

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
// alternative rules without drawing.
inline constexpr cmd::Window kMove10Roll{.self = addr::F7_RollWindowB4, .timer = kMove10Window,
                                         .table = 0x83A2F710, .reads_simple = false};
inline constexpr cmd::Window kMove8Roll{.self = addr::F7_RollWindowAE, .timer = kMove8Window, .table = 0x83A2F730,
                                        .extra = 8, .reads_simple = false};
inline constexpr cmd::Window kPunchBRoll{.self = addr::F7_RollWindow82, .timer = kPunchBWindow,
                                         .table = 0x83A2F750, .rule_set = 15, .reads_simple = false};
inline constexpr cmd::Window kPunchAWindowSet{.self = addr::F7_SetWindowB9, .timer = kPunchAWindow, .table = 0,
                                              .reads_simple = false, .fixed = 15};
inline constexpr cmd::Window kKickRoll{.self = addr::F7_RollWindow9D, .timer = kKickWindow, .table = 0x83A2F770,
                                       .reads_simple = false};

// Move 10 (meter 6 after the event count, +0xB5 from +0xB6) and the super throw (no meter: its first
// state empties the meter; answered -1).
inline constexpr cmd::Starter kMove10{.self = addr::F7_EnterMove10, .tracker = kMove10Step, .meter = 6,
                                      .meter_first = false, .move = Set{kMove, 10}, .committed = kMove10Copy,
                                      .candidate = kMove10Source};
inline constexpr cmd::Starter kMove8{.self = addr::F7_EnterMove8, .tracker = kMove8Step, .meter = 0,
                                     .meter_first = false, .move = Set{kMove, 8}, .also = Set{kThrowFlag, 1},
                                     .answer = 0xFFFFFFFFu};

// The kick throw's window: drawn, doubled under the alternative rules.
inline void RollKickWindow(Caller& call, uint8_t* base) {
  const Player p(base);
  cmd::LoadWindow(call, base, kKickRoll);
  if (cmd::AlternativeRules(base)) p.Set8(kKickWindow, uint8_t(p.U8(kKickWindow) << 1));
}

// D0 = FR = `value`, FA cleared.
inline void Answer(uint8_t* base, uint32_t value) {
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDL(0, value);
  arc.SetFR(int32_t(value));
}
inline void Meter(Caller& call, uint8_t* base, uint8_t gain) {
  Arc(base).SetDL(0, gain);
  call(addr::Player_AddSuperMeter);
}
// 1 unless the right stick bit of the buttons word is held.
inline uint8_t Forward(const Player& p) { return (p.U16(field::kButtons) & 0x0001) == 0 ? 1 : 0; }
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
inline void StartThreeMove(Caller& call, uint8_t* base, uint32_t entry) {
  call(entry);
  Answer(base, 1);
}

// The punch throw taken, from detector A (step +0xB7) or B (+0x80): meter 20.
inline void EnterPunchThrow(Caller& call, uint8_t* base, uint32_t detector) {
  const Player p(base);
  p.Set8(kMissed, 0);
  p.Set8(kThrowA1, 0);
  p.Set8(kPunchForward, Forward(p));
  p.Set8(kMove, 2);
  p.Copy8(kPunchStrength, kPunchLatched);
  p.Set8(detector, 0);
  EnterState(p);
  p.Set8(field::kSpecialStarted, 1);
  p.Set8(kThrowFlag, 1);
  cmd::CountStart(base);
  call(addr::Match_BumpEventCounter);
  Meter(call, base, 20);
  Answer(base, 0xFFFFFFFFu);
}
// The punch throw missed: counted in work RAM only (no start mark, no meter, no event).
inline void EnterPunchThrowMiss(uint8_t* base) {
  const Player p(base);
  p.Set8(kMissForward, Forward(p));
  p.Set8(kMissA8, 0);
  p.Copy8(kMissCount, kPunchBWindow);
  p.Set8(kMissed, 1);
  p.Set8(kThrowA1, 0);
  p.Set8(kMove, 2);
  p.Copy8(kPunchStrength, kPunchLatched);
  p.Set8(kPunchBStep, 0);
  EnterState(p);
  cmd::CountStart(base);
  Answer(base, 0xFFFFFFFFu);
}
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

// The kick throw, taken (meter 24 before the event count) or missed (counted in work RAM only).
inline void EnterKickThrow(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kKickForward, Forward(p));
  p.Set8(kMissed, 0);
  p.Set8(kThrowA1, 0);
  p.Set8(kMove, 4);
  p.Copy8(kKickStrength, kKickLatched);
  p.Set8(kKickStep, 0);
  EnterState(p);
  p.Set8(field::kSpecialStarted, 1);
  p.Set8(kThrowFlag, 1);
  cmd::CountStart(base);
  Meter(call, base, 24);
  call(addr::Match_BumpEventCounter);
  Answer(base, 0xFFFFFFFFu);
}
inline void EnterKickThrowMiss(uint8_t* base) {
  const Player p(base);
  p.Set8(kMissed, 1);
  p.Set8(kThrowA1, 0);
  p.Set8(kMove, 4);
  p.Copy8(kKickStrength, kKickLatched);
  p.Set8(kKickStep, 0);
  EnterState(p);
  cmd::CountStart(base);
  Answer(base, 0xFFFFFFFFu);
}

// The super throw when the opponent is inside reach record 15; refused, the zero answer.
inline void TryMove8InReach(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDL(0, 15);
  call(addr::Player_ReachCheckIfAllowed);
  if (arc.FR() == 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  call(addr::F7_EnterMove8);
  Answer(base, 1);
}

}  // namespace guest::f7_commands

namespace guest {

PUGIL_FIGHTER_LEAF(F7_ResetDetectorB3, fighters::commands::ClearByte<f7_commands::kMove10Step>)
PUGIL_COMMAND_WINDOW(F7_RollWindowB4, f7_commands::kMove10Roll)
PUGIL_COMMAND_START(F7_EnterMove10, f7_commands::kMove10)
PUGIL_FIGHTER_LEAF(F7_FailDetectorAC, fighters::commands::ClearByteAnswering<f7_commands::kMove8Step>)
PUGIL_COMMAND_START(F7_EnterMove8, f7_commands::kMove8)
PUGIL_FIGHTER_ROUTINE(F7_TryMove8InReach, f7_commands::TryMove8InReach)
PUGIL_COMMAND_WINDOW(F7_RollWindowAE, f7_commands::kMove8Roll)
PUGIL_FIGHTER_ROUTINE(F7_EnterThreePunchMove, f7_commands::EnterThreeMove, 0)
PUGIL_FIGHTER_ROUTINE(F7_EnterThreeKickMove, f7_commands::EnterThreeMove, 6)
PUGIL_FIGHTER_ROUTINE(F7_StartThreePunchMove, f7_commands::StartThreeMove, addr::F7_EnterThreePunchMove)
PUGIL_FIGHTER_ROUTINE(F7_StartThreeKickMove, f7_commands::StartThreeMove, addr::F7_EnterThreeKickMove)
PUGIL_FIGHTER_LEAF(F7_FailDetectorB7, fighters::commands::ClearByteAnswering<f7_commands::kPunchAStep>)
PUGIL_FIGHTER_ROUTINE(F7_EnterPunchThrowA, f7_commands::EnterPunchThrow, f7_commands::kPunchAStep)
PUGIL_COMMAND_WINDOW(F7_SetWindowB9, f7_commands::kPunchAWindowSet)
PUGIL_FIGHTER_LEAF(F7_FailDetector80, fighters::commands::ClearByteAnswering<f7_commands::kPunchBStep>)
PUGIL_FIGHTER_ROUTINE(F7_EnterPunchThrowB, f7_commands::EnterPunchThrow, f7_commands::kPunchBStep)
PUGIL_FIGHTER_LEAF(F7_EnterPunchThrowMiss, f7_commands::EnterPunchThrowMiss)
PUGIL_FIGHTER_ROUTINE(F7_StartPunchThrow, f7_commands::StartPunchThrow)
PUGIL_COMMAND_WINDOW(F7_RollWindow82, f7_commands::kPunchBRoll)
PUGIL_FIGHTER_LEAF(F7_FailDetector9B, fighters::commands::ClearByteAnswering<f7_commands::kKickStep>)
PUGIL_FIGHTER_ROUTINE(F7_EnterKickThrow, f7_commands::EnterKickThrow)
PUGIL_FIGHTER_LEAF(F7_EnterKickThrowMiss, f7_commands::EnterKickThrowMiss)
PUGIL_FIGHTER_ROUTINE(F7_RollWindow9D, f7_commands::RollKickWindow)

}  // namespace guest
