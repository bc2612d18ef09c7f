// Fighter file F19, the hidden boss: the input of his five special moves and of his super move, named by
// the number their start writes into +0x88: the projectile throw (0, its +0x94 command), the air spin (2,
// +0x90), the leap (4, +0x98), the second projectile throw (6, +0xE0), the directional dash (8, +0x9E)
// and the dashing barrage (10, the shared super command record at +0xE8). Written as records of the
// recogniser where one fits, and registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f19_commands {

namespace cmd = fighters::commands;
namespace field = fighters::field;
using fighters::Player;

inline constexpr uint32_t kMove = field::kSpecialMove;
inline constexpr uint32_t kBossAltVersion = 0x83CA6C88u;  // one byte per side
inline constexpr uint32_t kSuperCommand = 0xE8;           // the super command's record in the player
inline constexpr uint32_t kMove0Air = 0xE6, kMove2Air = 0x9C;
inline constexpr uint32_t kDashWindow = 0x9F;
inline constexpr uint32_t kDashDirection = 0xA0, kDashCode = 0xA4;  // move 8: how it began, the code it asks next
inline constexpr uint16_t kAirSpinHeight = 0x38;                    // move 2 in the air: the least height
inline constexpr int16_t kAirThrowLow = 71, kRuleSetAirThrowLow = 17;  // move 0: too low up to this height

// The window loaders: timer byte, table of base windows, the window under the alternative rules (whether
// the random byte is still drawn then); none reads the shortened commands.
inline constexpr cmd::Window kCmd9EWindow{.self = addr::F19_Cmd9E_LoadWindow, .timer = 0x9F, .table = 0x83A31DF8,
                                          .rule_set = 15, .extra = 0, .simple = 0, .reads_simple = false,
                                          .draws_always = true};
inline constexpr cmd::Window kCmd90Window{.self = addr::F19_Cmd90_LoadWindow, .timer = 0x91, .table = 0x83A31E18,
                                          .rule_set = 0, .extra = 0, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kCmd98Window{.self = addr::F19_Cmd98_LoadWindow, .timer = 0x99, .table = 0x83A31E38,
                                          .rule_set = 15, .extra = 0, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kCmd94Window{.self = addr::F19_Cmd94_LoadWindow, .timer = 0x95, .table = 0x83A31E58,
                                          .rule_set = 0, .extra = 0, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kCmdE0Window{.self = addr::F19_CmdE0_LoadWindow, .timer = 0xE1, .table = 0x83A31E78,
                                          .rule_set = 0, .extra = 0, .simple = 0, .reads_simple = false};

// The starts: the command they end, the meter they add (only under the alternative rules), the further
// byte cleared, the move number move 10 writes itself, the answer.
inline constexpr cmd::Starter kMove10Start{.self = addr::F19_Move10_Start, .tracker = 0, .meter = {},
                                           .move = cmd::Set{.byte = kMove, .value = 10}, .answer = 0xFFFFFFFFu};
// Only under the alternative rules does a start add meter.
inline constexpr cmd::Starter kMove8Start{.self = addr::F19_Move8_Start, .tracker = 0x98, .meter = {}};
inline constexpr cmd::Starter kMove2Start{.self = addr::F19_Move2_Start, .tracker = 0x90, .meter = {.rule_set = 4}};
inline constexpr cmd::Starter kMove4Start{.self = addr::F19_Move4_Start, .tracker = 0x98, .meter = {.rule_set = 5}};
inline constexpr cmd::Starter kMove0Start{.self = addr::F19_Move0_Start, .tracker = 0x94, .meter = {.rule_set = 2}};
inline constexpr cmd::Starter kMove6Start{.self = addr::F19_Move6_Start, .tracker = 0xE0, .meter = {.rule_set = 4},
                                          .clears = {kMove0Air}};

// The first directions: state, reset, window loader, code (and the alternative rules' code and advance).
inline constexpr cmd::StickStep kCmd90Step0 =
    cmd::FirstDirection(addr::F19_Cmd90_Step0, 0x90, addr::CurObj_ClearByte90, addr::F19_Cmd90_LoadWindow, 4);
inline constexpr cmd::StickStep kCmd98Step0 =
    cmd::FirstDirection(addr::F19_Cmd98_Step0, 0x98, addr::CurObj_ClearByte98, addr::F19_Cmd98_LoadWindow, 2);
inline constexpr cmd::StickStep kCmd94Step0 =
    cmd::FirstDirection(addr::F19_Cmd94_Step0, 0x94, addr::CurObj_ClearByte94, addr::F19_Cmd94_LoadWindow, 4);
inline constexpr cmd::StickStep kCmdE0Step0 = cmd::FirstDirection(addr::F19_CmdE0_Step0, 0xE0, addr::CurObj_ClearByteE0,
                                                                  addr::F19_CmdE0_LoadWindow, 1, 4, 2, 4);

// The directions inside the windows: state, timer, reset, code (the alternative rules' code), advances,
// window loader, and whether a frame without the code calls the debug sink.
using cmd::Code;
inline constexpr cmd::Miss kSinks = cmd::Miss::Sinks;
inline constexpr cmd::StickStep kCmd90Step2 =
    cmd::Direction(addr::F19_Cmd90_Step2, 0x90, 0x91, addr::CurObj_ClearByte90, Code(5), {0, 0}, 2, 2,
                   addr::F19_Cmd90_LoadWindow, 0);
inline constexpr cmd::StickStep kCmd98Step2 =
    cmd::Direction(addr::F19_Cmd98_Step2, 0x98, 0x99, addr::CurObj_ClearByte98, Code(4), {0, 0}, 2, 2,
                   addr::F19_Cmd98_LoadWindow, 0);
inline constexpr cmd::StickStep kCmd94Step2 =
    cmd::Direction(addr::F19_Cmd94_Step2, 0x94, 0x95, addr::CurObj_ClearByte94, Code(6), {0, 0}, 2, 2,
                   addr::F19_Cmd94_LoadWindow, 0);
inline constexpr cmd::StickStep kCmd9EStep2 =
    cmd::Direction(addr::F19_Cmd9E_Step2, 0x9E, 0x9F, addr::CurObj_ClearByte9E, Code(4), {0, 0}, 2, 2,
                   addr::F19_Cmd9E_LoadWindow, 0);
inline constexpr cmd::StickStep kCmdE0Step2 =
    cmd::Direction(addr::F19_CmdE0_Step2, 0xE0, 0xE1, addr::CurObj_ClearByteE0, Code(5), {0, 0}, 2, 2,
                   addr::F19_CmdE0_LoadWindow, 0, kSinks);
inline constexpr cmd::StickStep kCmdE0Step4 =
    cmd::Direction(addr::F19_CmdE0_Step4, 0xE0, 0xE1, addr::CurObj_ClearByteE0, Code(4), Code(5), 2, 4,
                   addr::F19_CmdE0_LoadWindow, 0, kSinks);
inline constexpr cmd::StickStep kCmdE0Step6 =
    cmd::Direction(addr::F19_CmdE0_Step6, 0xE0, 0xE1, addr::CurObj_ClearByteE0, Code(6), {0, 0}, 2, 2,
                   addr::F19_CmdE0_LoadWindow, 0, kSinks);

// The dash's first direction: forward (its code 6 next) or back (5 next); the way it began in +0xA0.
inline void Cmd9EStep0(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, p.U8(field::kStickInput + 1) & 0x0F);
  arc.SetDL(1, 0);
  p.Set16(kDashCode, 6);
  if (arc.DB(0) != 2) {
    arc.SetDL(1, 2);
    p.Set16(kDashCode, 5);
    if (arc.DB(0) != 1) {
      call(addr::CurObj_ClearByte9E);
      return;
    }
  }
  fighters::Advance(p, 0x9E);
  p.Set8(kDashDirection, arc.DB(1));
  call(addr::F19_Cmd9E_LoadWindow);
}

// The last directions: the code (another under the alternative rules), then the button window of 12 frames
// and the buttons in the same frame. The +0x94 command does not go on in the air with the meter's top bit
// set under the alternative rules.
inline bool MeterHolds(uint8_t* base) {
  const Player p(base);
  return cmd::AlternativeRules(base) && p.U8(field::kSuperMeter) >= 0x80 && p.U8(field::kAirborne) != 0;
}
inline constexpr cmd::StickStep kCmd98Step4{.self = addr::F19_Cmd98_Step4, .state = 0x98, .timer = 0x99,
                                            .clear = addr::CurObj_ClearByte98, .match = Code(6), .rule_set_match = {},
                                            .last = {.buttons = cmd::kPunches, .decide = addr::F19_Cmd98_Complete}};
inline constexpr cmd::StickStep kCmd94Step4{.self = addr::F19_Cmd94_Step4, .state = 0x94, .timer = 0x95,
                                            .clear = addr::CurObj_ClearByte94, .match = Code(2), .rule_set_match = {},
                                            .last = {.buttons = cmd::kPunches, .decide = addr::F19_Cmd94_Complete},
                                            .holds = MeterHolds};
inline constexpr cmd::StickStep kCmdE0Step8{.self = addr::F19_CmdE0_Step8, .state = 0xE0, .timer = 0xE1,
                                            .clear = addr::CurObj_ClearByteE0, .match = Code(2),
                                            .rule_set_match = Code(1),
                                            .last = {.buttons = cmd::kPunches, .decide = addr::F19_CmdE0_Complete}};
inline constexpr cmd::StickStep kCmd90Step4{.self = addr::F19_Cmd90_Step4, .state = 0x90, .timer = 0x91,
                                            .clear = addr::CurObj_ClearByte90, .match = Code(1), .rule_set_match = {},
                                            .last = {.buttons = cmd::kKicks, .decide = addr::F19_Cmd90_Complete}};

// The button windows: counted down first, then a new press or release of the group.
inline constexpr cmd::ButtonWindow kCmd98Step6{.self = addr::F19_Cmd98_Step6, .timer = 0x99,
                                               .clear = addr::CurObj_ClearByte98, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F19_Cmd98_Complete};
inline constexpr cmd::ButtonWindow kCmd94Step6{.self = addr::F19_Cmd94_Step6, .timer = 0x95,
                                               .clear = addr::CurObj_ClearByte94, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F19_Cmd94_Complete};
inline constexpr cmd::ButtonWindow kCmdE0Step10{.self = addr::F19_CmdE0_Step10, .timer = 0xE1,
                                                .clear = addr::CurObj_ClearByteE0, .counter = 0,
                                                .buttons = cmd::kPunches, .decide = addr::F19_CmdE0_Complete};
inline constexpr cmd::ButtonWindow kCmd90Step6{.self = addr::F19_Cmd90_Step6, .timer = 0x91,
                                               .clear = addr::CurObj_ClearByte90, .counter = 0, .buttons = cmd::kKicks,
                                               .decide = addr::F19_Cmd90_Complete};

// The dash's last direction (the code its first step chose), with a fresh window for the chord, and its
// chord window. The chord: any two buttons of a group under the alternative rules, all three otherwise.
inline constexpr cmd::ChordStep kCmd9EStep4{.self = addr::F19_Cmd9E_Step4, .state = 0x9E, .timer = kDashWindow,
                                            .clear = addr::CurObj_ClearByte9E, .code = kDashCode,
                                            .reload = addr::F19_Cmd9E_LoadWindow,
                                            .test = addr::F8_TestButtonSetPressOrRelease,
                                            .complete = addr::F19_Cmd9E_Complete};
inline constexpr cmd::ChordStep kCmd9EStep6{.self = addr::F19_Cmd9E_Step6, .state = 0x9E, .timer = kDashWindow,
                                            .clear = addr::CurObj_ClearByte9E, .code = 0, .reload = 0,
                                            .test = addr::F8_TestButtonSetPressOrRelease,
                                            .complete = addr::F19_Cmd9E_Complete};

// The completions of the leap (4) and of the air spin (2): the least window left by strength, the strength
// bytes, the air spin's air check, then the rule check; refused, the move waits when the rules say so.
inline constexpr cmd::Decision kCmd98Complete{.self = addr::F19_Cmd98_Complete, .move = 4, .timer = 0x99,
                                              .candidate = 0x9A, .committed = 0x9B, .strength = cmd::Strength::Lightest,
                                              .lightest = 0x0010, .thresholds = 0x83A31ED0, .fixed_threshold = 0,
                                              .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                              .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F19_Move4_Start, .air = 0, .clears = {},
                                              .move_byte = kMove, .reads_simple = false};
inline constexpr cmd::Decision kCmd90Complete{.self = addr::F19_Cmd90_Complete, .move = 2, .timer = 0x91,
                                              .candidate = 0x92, .committed = 0x93, .strength = cmd::Strength::Lightest,
                                              .lightest = 0x0100, .thresholds = 0x83A32034, .fixed_threshold = 0,
                                              .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                              .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F19_Move2_Start, .air = addr::F19_Cmd90_AirCheck,
                                              .clears = {kMove2Air}, .move_byte = kMove, .reads_simple = false};

// The projectile throws' completions (0 and 6): as above, but refused while the player owns either linked
// object; move 0 in the air, high enough and allowed by the air check, starts as the air throw unrecorded.
struct LinkedDecision {
  uint32_t self;
  uint8_t move;
  uint32_t timer, thresholds, candidate, committed;
  uint32_t start;
  bool air;  // the air throw, and on the ground the air byte cleared at the start
};
inline constexpr LinkedDecision kCmd94Complete{addr::F19_Cmd94_Complete, 0, 0x95, 0x83A31ED8, 0x96, 0x97,
                                               addr::F19_Move0_Start, true};
inline constexpr LinkedDecision kCmdE0Complete{addr::F19_CmdE0_Complete, 6, 0xE1, 0x83A31EE0, 0xE2, 0xE3,
                                               addr::F19_Move6_Start, false};
inline void DecideLinked(Caller& call, uint8_t* base, const LinkedDecision& d) {
  const Player p(base);
  Arc arc(base);
  const uint8_t strength = cmd::StrengthOf(arc.DW(0), 0x0010);
  arc.SetDL(1, strength);
  arc.SetDW(0, vela::Load16(base, GA(d.thresholds) + strength));
  if (p.U8(d.timer) < arc.DB(0)) return;
  if (p.U16(field::kOwnedObjectB) != 0 || p.U16(field::kOwnedObjectA) != 0) return;
  p.Set8(d.candidate, strength);
  const auto start = [&](uint8_t air) {
    if (d.air) p.Set8(kMove0Air, air);
    p.Set8(kMove, d.move);
    p.Copy8(d.committed, d.candidate);
    call(d.start);
  };
  if (d.air && p.U8(field::kAirborne) != 0) {
    const int16_t height = p.S16(field::kY);
    if (height >= 0 && height <= (cmd::AlternativeRules(base) ? kRuleSetAirThrowLow : kAirThrowLow)) return;
    call(addr::Player_VersionRuleCheckB);
    if (arc.FR() == 0) start(1);
    return;
  }
  cmd::RecordPending(p, d.move, strength);
  call(addr::Player_VersionRuleCheckEntry);
  if (arc.FR() != 0) return cmd::LatchIfPending(p);
  start(0);
}

// The dash's completion: the group joins the way it began; no least window.
inline void Cmd9EComplete(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kDashDirection, uint8_t(p.U8(kDashDirection) | arc.DB(4)));
  cmd::RecordPending(p, 8, p.U8(kDashDirection));
  call(addr::Player_VersionRuleCheckEntry);
  if (arc.FR() != 0) return cmd::LatchIfPending(p);
  p.Set8(kMove, 8);
  p.Copy8(0xA1, kDashDirection);
  call(addr::F19_Move8_Start);
}

// Move 2 in the air: high enough and allowed, it starts with its air byte set; nothing is recorded.
inline void Cmd90AirCheck(Caller& call, uint8_t* base) {
  if (Player(base).U16(field::kY) < kAirSpinHeight) return;
  call(addr::Player_VersionRuleCheckB);
  if (Arc(base).FR() == 0) call(addr::F19_StartMove2);
}
inline void StartMove2(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kMove2Air, 1);
  p.Set8(kMove, 2);
  p.Copy8(0x93, 0x92);
  call(addr::F19_Move2_Start);
}

// The super command: not for a player of the other version; the shared command step on the player's
// record, recorded as move 10, and the super's own permission.
inline void CheckSuperCommand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::Player_HasFlag3B6);
  if (arc.FR() != 0) return cmd::AnswerNothing(arc);
  arc.SetA(4, p.at() + kSuperCommand);
  call(addr::Player_CmdSeqRunFixedList);
  if (arc.FR() == 0) return cmd::AnswerNothing(arc);
  if (p.U8(field::kPendingLatch) == 0) p.Set8(field::kPendingMove, 10);
  call(addr::Player_FullMeterRuleCheck);
  if (arc.FR() == 0) {
    call(addr::F19_Move10_Start);
    return;
  }
  cmd::LatchIfPending(p);
  cmd::AnswerNothing(arc);
}

// The buffered starts: the recorded strength into the move's copy (move 2 on the ground), then the start.
inline constexpr cmd::Resume kBuffered8{.self = addr::F19_StartBufferedMove8, .committed = 0xA1,
                                        .start = addr::F19_Move8_Start};
inline constexpr cmd::Resume kBuffered2{.self = addr::F19_StartBufferedMove2, .committed = 0x93,
                                        .start = addr::F19_Move2_Start, .clears = {kMove2Air}};
inline constexpr cmd::Resume kBuffered4{.self = addr::F19_StartBufferedMove4, .committed = 0x9B,
                                        .start = addr::F19_Move4_Start};
inline constexpr cmd::Resume kBuffered0{.self = addr::F19_StartBufferedMove0, .committed = 0x97,
                                        .start = addr::F19_Move0_Start, .clears = {kMove0Air}};
inline constexpr cmd::Resume kBuffered6{.self = addr::F19_StartBufferedMove6, .committed = 0xE3,
                                        .start = addr::F19_Move6_Start};

// The release of a buffered move: the super through its own permission, the others through the rule
// check; the buffered start by the move number.
inline constexpr cmd::PendingStart kRelease{.self = addr::F19_ReleaseBufferedMove, .meter_move = 10,
                                            .meter_check = addr::Player_FullMeterRuleCheck,
                                            .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A31F74,
                                            .room = 6, .move_byte = kMove};

// The dispatchers: state byte, table, its states.
inline constexpr cmd::Detector kCmd9EDispatch{.self = addr::F19_Cmd9E_Dispatch, .state = 0x9E, .table = 0x83A32024,
                                              .room = 4};
inline constexpr cmd::Detector kCmd98Dispatch{.self = addr::F19_Cmd98_Dispatch, .state = 0x98, .table = 0x83A3203C,
                                              .room = 4};
inline constexpr cmd::Detector kCmd94Dispatch{.self = addr::F19_Cmd94_Dispatch, .state = 0x94, .table = 0x83A3204C,
                                              .room = 4};
inline constexpr cmd::Detector kCmdE0Dispatch{.self = addr::F19_CmdE0_Dispatch, .state = 0xE0, .table = 0x83A3205C,
                                              .room = 6};
inline constexpr cmd::Detector kCmd90Dispatch{.self = addr::F19_Cmd90_Dispatch, .state = 0x90, .table = 0x83A320AC,
                                              .room = 4};

// The check list: the super command first for a side whose alternative version byte has its top bit set
// (a started super ends the check), then the five commands.
inline constexpr std::array<uint32_t, 5> kDispatchers{addr::F19_Cmd9E_Dispatch, addr::F19_Cmd90_Dispatch,
                                                      addr::F19_Cmd98_Dispatch, addr::F19_CmdE0_Dispatch,
                                                      addr::F19_Cmd94_Dispatch};
inline void SpecialMoveCheckList(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kPendingLatch, 0);
  const int32_t side = int8_t(p.U8(field::kSideIndex));
  if ((vela::Load8(base, GA(kBossAltVersion) + uint32_t(side)) & 0x80) != 0) {
    call(addr::F19_CheckSuperCommand);
    if (Arc(base).FR() != 0) return;
  }
  for (uint32_t dispatcher : kDispatchers) call(dispatcher);
}

}  // namespace guest::f19_commands

namespace guest {

PUGIL_COMMAND(F19_Move10_Start, f19_commands::kMove10Start)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte9E, fighters::commands::ClearByte<0x9E>)
PUGIL_COMMAND(F19_Cmd9E_LoadWindow, f19_commands::kCmd9EWindow)
PUGIL_COMMAND(F19_Move8_Start, f19_commands::kMove8Start)
PUGIL_COMMAND(F19_Cmd90_LoadWindow, f19_commands::kCmd90Window)
PUGIL_COMMAND(F19_Move2_Start, f19_commands::kMove2Start)
PUGIL_COMMAND(F19_Cmd98_LoadWindow, f19_commands::kCmd98Window)
PUGIL_COMMAND(F19_Move4_Start, f19_commands::kMove4Start)
PUGIL_COMMAND(F19_Cmd94_LoadWindow, f19_commands::kCmd94Window)
PUGIL_COMMAND(F19_Move0_Start, f19_commands::kMove0Start)
PUGIL_COMMAND(F19_CmdE0_LoadWindow, f19_commands::kCmdE0Window)
PUGIL_COMMAND(F19_Move6_Start, f19_commands::kMove6Start)
PUGIL_FIGHTER_ROUTINE(F19_CheckSuperCommand, f19_commands::CheckSuperCommand)
PUGIL_FIGHTER_ROUTINE(F19_StartBufferedMove10, fighters::Forward, addr::F19_Move10_Start)
PUGIL_FIGHTER_ROUTINE(F19_Cmd9E_Step0, f19_commands::Cmd9EStep0)
PUGIL_COMMAND(F19_Cmd9E_Step2, f19_commands::kCmd9EStep2)
PUGIL_FIGHTER_ROUTINE(F19_Cmd9E_Complete, f19_commands::Cmd9EComplete)
PUGIL_COMMAND(F19_StartBufferedMove8, f19_commands::kBuffered8)
PUGIL_COMMAND(F19_Cmd90_Step0, f19_commands::kCmd90Step0)
PUGIL_COMMAND(F19_Cmd90_Step2, f19_commands::kCmd90Step2)
PUGIL_FIGHTER_ROUTINE(F19_StartMove2, f19_commands::StartMove2)
PUGIL_COMMAND(F19_StartBufferedMove2, f19_commands::kBuffered2)
PUGIL_COMMAND(F19_Cmd98_Step0, f19_commands::kCmd98Step0)
PUGIL_COMMAND(F19_Cmd98_Step2, f19_commands::kCmd98Step2)
PUGIL_COMMAND(F19_Cmd98_Complete, f19_commands::kCmd98Complete)
PUGIL_COMMAND(F19_StartBufferedMove4, f19_commands::kBuffered4)
PUGIL_COMMAND(F19_Cmd94_Step0, f19_commands::kCmd94Step0)
PUGIL_COMMAND(F19_Cmd94_Step2, f19_commands::kCmd94Step2)
PUGIL_FIGHTER_RECORD(F19_Cmd94_Complete, f19_commands::kCmd94Complete, f19_commands::DecideLinked)
PUGIL_COMMAND(F19_StartBufferedMove0, f19_commands::kBuffered0)
PUGIL_COMMAND(F19_CmdE0_Step0, f19_commands::kCmdE0Step0)
PUGIL_COMMAND(F19_CmdE0_Step2, f19_commands::kCmdE0Step2)
PUGIL_COMMAND(F19_CmdE0_Step4, f19_commands::kCmdE0Step4)
PUGIL_COMMAND(F19_CmdE0_Step6, f19_commands::kCmdE0Step6)
PUGIL_FIGHTER_RECORD(F19_CmdE0_Complete, f19_commands::kCmdE0Complete, f19_commands::DecideLinked)
PUGIL_COMMAND(F19_StartBufferedMove6, f19_commands::kBuffered6)
PUGIL_COMMAND(F19_ReleaseBufferedMove, f19_commands::kRelease)
PUGIL_COMMAND(F19_Cmd9E_Step4, f19_commands::kCmd9EStep4)
PUGIL_COMMAND(F19_Cmd9E_Step6, f19_commands::kCmd9EStep6)
PUGIL_FIGHTER_ROUTINE(F19_Cmd90_AirCheck, f19_commands::Cmd90AirCheck)
PUGIL_COMMAND(F19_Cmd98_Step4, f19_commands::kCmd98Step4)
PUGIL_COMMAND(F19_Cmd98_Step6, f19_commands::kCmd98Step6)
PUGIL_COMMAND(F19_Cmd94_Step4, f19_commands::kCmd94Step4)
PUGIL_COMMAND(F19_Cmd94_Step6, f19_commands::kCmd94Step6)
PUGIL_COMMAND(F19_CmdE0_Step8, f19_commands::kCmdE0Step8)
PUGIL_COMMAND(F19_CmdE0_Step10, f19_commands::kCmdE0Step10)
PUGIL_COMMAND(F19_Cmd9E_Dispatch, f19_commands::kCmd9EDispatch)
PUGIL_COMMAND(F19_Cmd90_Complete, f19_commands::kCmd90Complete)
PUGIL_COMMAND(F19_Cmd98_Dispatch, f19_commands::kCmd98Dispatch)
PUGIL_COMMAND(F19_Cmd94_Dispatch, f19_commands::kCmd94Dispatch)
PUGIL_COMMAND(F19_CmdE0_Dispatch, f19_commands::kCmdE0Dispatch)
PUGIL_COMMAND(F19_Cmd90_Step4, f19_commands::kCmd90Step4)
PUGIL_COMMAND(F19_Cmd90_Step6, f19_commands::kCmd90Step6)
PUGIL_COMMAND(F19_Cmd90_Dispatch, f19_commands::kCmd90Dispatch)
PUGIL_FIGHTER_ROUTINE(F19_SpecialMoveCheckList, f19_commands::SpecialMoveCheckList)

}  // namespace guest
