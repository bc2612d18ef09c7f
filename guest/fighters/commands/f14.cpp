// Fighter file F14: the input of its four special moves, named by the number their start writes into
// +0x8B: the leap (0), the air dive (2), the command throw (4, and its second command under the
// alternative rules) and the super throw (6). The throw commands follow one of several direction paths
// (a path index picks the codes of the later steps from the game's tables); their button windows count
// up. Written as records of the recogniser and registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f14_commands {

namespace cmd = fighters::commands;
using cmd::PathCode;
using cmd::Set;

inline constexpr uint32_t kStick = fighters::field::kButtons, kFacingStick = fighters::field::kStickInput;
inline constexpr uint32_t kMove = 0x8B;

// The detectors: state, path index, window, the stick word, the reset and the window loader.
inline constexpr cmd::Path kSuperPath{.state = 0x9E, .index = 0x9F, .timer = 0xA0, .word = kStick,
                                      .reset = addr::F14_SuperThrowCmdReset, .loader = addr::F14_SuperThrowCmdSetTimer};
inline constexpr cmd::Path kAltPath{.state = 0xA5, .index = 0xA4, .timer = 0xA6, .word = kStick,
                                    .reset = addr::F14_ThrowAltCmdReset, .loader = addr::F14_ThrowAltCmdSetTimer};
inline constexpr cmd::Path kThrowPath{.state = 0x92, .index = 0x91, .timer = 0x93, .word = kStick,
                                      .reset = addr::F14_ThrowCmdReset, .loader = addr::F14_ThrowCmdSetTimer};
inline constexpr cmd::Path kLeapPath{.state = 0x8D, .index = 0, .timer = 0x8E, .word = kFacingStick,
                                     .reset = addr::F14_LeapCmdReset, .loader = addr::F14_LeapCmdSetTimer};

// The window loaders: window byte, table of base windows, the window of the alternative rules, the extra;
// none reads the shortened commands.
inline constexpr cmd::Window kSuperWindow{.self = addr::F14_SuperThrowCmdSetTimer, .timer = 0xA0, .table = 0x83A30EB4,
                                          .rule_set = 0, .extra = 8, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kThrowWindow{.self = addr::F14_ThrowCmdSetTimer, .timer = 0x93, .table = 0x83A30EF4,
                                          .rule_set = 15, .extra = 0, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kLeapWindow{.self = addr::F14_LeapCmdSetTimer, .timer = 0x8E, .table = 0x83A30ED4,
                                         .rule_set = 20, .extra = 0, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kAltWindow{.self = addr::F14_ThrowAltCmdSetTimer, .timer = 0xA6, .table = 0, .rule_set = 0,
                                        .extra = 0, .simple = 0, .reads_simple = false, .draws_always = false,
                                        .fixed = 15};

// The first steps: the codes and the path index each gives; the super throw takes its last two only
// without the alternative rules, the leap resets on every code but forward.
inline constexpr cmd::PathFirst kSuperStep1{.self = addr::F14_SuperThrowCmdStep1, .path = kSuperPath,
                                            .codes = {PathCode{.code = 1, .index = 0}, PathCode{.code = 2, .index = 2},
                                                      PathCode{.code = 8, .index = 4}, PathCode{.code = 4, .index = 6}},
                                            .always = 2};
inline constexpr cmd::PathFirst kAltStep1{.self = addr::F14_ThrowAltCmdStep1, .path = kAltPath,
                                          .codes = {PathCode{.code = 1, .index = 0}, PathCode{.code = 5, .index = 0},
                                                    PathCode{.code = 2, .index = 2}, PathCode{.code = 6, .index = 2}},
                                          .always = 4};
inline constexpr cmd::PathFirst kThrowStep1{.self = addr::F14_ThrowCmdStep1, .path = kThrowPath,
                                            .codes = {PathCode{.code = 1, .index = 0}, PathCode{.code = 2, .index = 2},
                                                      PathCode{.code = 8, .index = 4}, PathCode{.code = 4, .index = 6}},
                                            .always = 4};
inline constexpr cmd::PathFirst kLeapStep1{.self = addr::F14_LeapCmdStep1, .path = kLeapPath,
                                           .codes = {PathCode{.code = 2, .index = 0}}, .always = 1,
                                           .any_miss_resets = true};

// The pair steps: the pair tables by rule set.
inline constexpr cmd::PathPair kSuperStep2{.self = addr::F14_SuperThrowCmdStep2, .path = kSuperPath,
                                           .table = 0x83A30F48, .rule_set_table = 0x83A30F50};
inline constexpr cmd::PathPair kAltStep2{.self = addr::F14_ThrowAltCmdStep2, .path = kAltPath, .table = 0x83A30F88,
                                         .rule_set_table = 0};
inline constexpr cmd::PathPair kThrowStep2{.self = addr::F14_ThrowCmdStep2, .path = kThrowPath, .table = 0x83A30F94,
                                           .rule_set_table = 0};

// The single and last steps: the code tables by rule set (or a fixed code), the advances by rule set; a
// last step has instead the up bit, its button window, and its group and completion (group 0: its button
// step).
using cmd::PathLast;
using cmd::PathStep;
inline constexpr cmd::StickStep kSuperStep3 =
    PathStep(addr::F14_SuperThrowCmdStep3, kSuperPath, 0x83A30F54, 0, 0, 2, 4);
inline constexpr cmd::StickStep kSuperStep4 = PathStep(addr::F14_SuperThrowCmdStep4, kSuperPath, 0x83A30F5C, 0);
inline constexpr cmd::StickStep kSuperStep5 = PathStep(addr::F14_SuperThrowCmdStep5, kSuperPath, 0x83A30F64, 0);
inline constexpr cmd::StickStep kSuperStep6 =
    PathStep(addr::F14_SuperThrowCmdStep6, kSuperPath, 0x83A30F6C, 0x83A30F74);
inline constexpr cmd::StickStep kSuperStep7 = PathStep(addr::F14_SuperThrowCmdStep7, kSuperPath, 0x83A30F78, 0);
inline constexpr cmd::StickStep kSuperStep8 = PathLast(addr::F14_SuperThrowCmdStep8, kSuperPath, 0x83A31058,
                                                       0x83A31060, 0, cmd::UpBit::RuleSet, 18, 0,
                                                       addr::F14_SuperThrowCmdButton);
inline constexpr cmd::StickStep kAltStep3 = PathStep(addr::F14_ThrowAltCmdStep3, kAltPath, 0x83A30F8C, 0);
inline constexpr cmd::StickStep kAltStep4 = PathLast(addr::F14_ThrowAltCmdStep4, kAltPath, 0x83A31134, 0, 0,
                                                     cmd::UpBit::Always, 0, 0, addr::F14_ThrowAltCmdButton);
inline constexpr cmd::StickStep kThrowStep3 = PathStep(addr::F14_ThrowCmdStep3, kThrowPath, 0x83A30F9C, 0);
inline constexpr cmd::StickStep kThrowStep4 = PathLast(addr::F14_ThrowCmdStep4, kThrowPath, 0x83A31138, 0, 0,
                                                       cmd::UpBit::Never, 0, 0, addr::F14_ThrowCmdButton);
inline constexpr cmd::StickStep kLeapStep2 = PathStep(addr::F14_LeapCmdStep2, kLeapPath, 0, 0, 4);
inline constexpr cmd::StickStep kLeapStep3 = PathLast(addr::F14_LeapCmdStep3, kLeapPath, 0, 0, 6, cmd::UpBit::Never,
                                                      12, cmd::kPunches, addr::F14_LeapCmdButton);

// The button steps: the super throw's in one routine with its reach test (box 4), the throws' counting
// up, the leap's counted down.
inline constexpr cmd::Decision kSuperDecision = [] {
  cmd::Decision d = cmd::OwnDecision(addr::F14_SuperThrowCmdButton, 6, cmd::Strength::Index, 0x0010, 0xA1, 0,
                                     {cmd::Limit::None}, addr::VezovRosterValueHook, addr::F14_SuperThrowStart);
  d.reach = addr::Player_ReachCheckIfAllowed;
  d.reach_box = 4;
  d.answers_refusal = true;
  return d;
}();
inline constexpr cmd::ButtonWindow kSuperButton{.self = addr::F14_SuperThrowCmdButton, .timer = 0xA0,
                                                .clear = addr::F14_SuperThrowCmdReset, .counter = 0,
                                                .buttons = cmd::kPunches, .decide = 0, .in_place = &kSuperDecision};
inline constexpr cmd::ButtonWindow kThrowButton{.self = addr::F14_ThrowCmdButton, .timer = 0x93,
                                                .clear = addr::F14_ThrowCmdReset, .counter = 0,
                                                .buttons = cmd::kPunches, .decide = addr::F14_ThrowStart,
                                                .counted = cmd::Counted::Up};
inline constexpr cmd::ButtonWindow kAltButton{.self = addr::F14_ThrowAltCmdButton, .timer = 0xA6,
                                              .clear = addr::F14_ThrowAltCmdReset, .counter = 0,
                                              .buttons = cmd::kPunches, .decide = addr::F14_ThrowStart,
                                              .counted = cmd::Counted::Up};
inline constexpr cmd::ButtonWindow kLeapWait{.self = addr::F14_LeapCmdButtonWait, .timer = 0x8E,
                                             .clear = addr::F14_LeapCmdReset, .counter = 0, .buttons = cmd::kPunches,
                                             .decide = addr::F14_LeapCmdButton};

// The leap's completion: the least window left by strength from the words at 0x83A30F80.
inline constexpr cmd::Decision kLeapButton{.self = addr::F14_LeapCmdButton, .move = 0, .timer = 0x8E, .candidate = 0x90,
                                           .committed = 0x8F, .strength = cmd::Strength::Lightest, .lightest = 0x0010,
                                           .thresholds = 0x83A30F80, .fixed_threshold = 0, .rule_set_threshold = 0,
                                           .simple_guard = false, .own_object = false, .no_shot_flags = 0,
                                           .rule_check = addr::Player_VersionRuleCheckEntry,
                                           .start = addr::F14_LeapStart, .air = 0, .clears = {}, .move_byte = kMove,
                                           .reads_simple = false};

// The throw: the reach test of box 3 (the function table's throw reach check, which the port's boss fix
// hooks as GorrathFixMoveHelperHook); caught, the running strength +0x95; missed, under the alternative
// rules the miss start. Both throw commands complete here and count the throw command's window.
inline constexpr cmd::Reach kThrowReach{.check = addr::Player_GrabReachCheck, .box = 3, .rule_set_clear = 0xA7,
                                        .miss_start = addr::F14_ThrowMissBegin};
inline constexpr cmd::Catch kThrowCatch{.reach = kThrowReach, .committed = 0x95, .move = Set{.byte = kMove, .value = 4},
                                        .start = addr::F14_ThrowBegin};
inline constexpr cmd::CatchDecision kThrowStart{.self = addr::F14_ThrowStart, .move = 4, .candidate = 0x94,
                                                .rule_check = addr::Player_VersionRuleCheckEntry, .grab = kThrowCatch,
                                                .window = 0x93, .end = 14, .reset = addr::F14_ThrowCmdReset};
// The latched throw: the same reach test, with the latched strength.
inline constexpr cmd::Resume kThrowPending{.self = addr::F14_ThrowPendingStart, .committed = 0x95,
                                           .start = addr::F14_ThrowBegin, .clears = {}, .reach = kThrowReach};

// The air dive: three punches together, or under the alternative rules a punch and the kick of its
// strength, newly pressed or released, at least 0x38 high.
inline constexpr cmd::AirCombination kAirDive{.self = addr::F14_AirDiveCheck, .min_height = 0x38, .mask = 0x0770,
                                              .all = cmd::kPunches, .rule_set = {0x0110, 0x0220, 0x0440},
                                              .rule_check = addr::Player_VersionRuleCheckB,
                                              .move = Set{.byte = kMove, .value = 2}, .start = addr::F14_AirDiveStart};

// The starts: the detector they end, the meter and when, and their own writes.
inline constexpr uint32_t kCaught = 0x1F5, kThrowFlag = 0x2BF;
inline constexpr cmd::Starter kLeapStart{.self = addr::F14_LeapStart, .tracker = 0x8D, .meter = {.fixed = 6},
                                         .order = cmd::Order::MeterThenBump};
inline constexpr cmd::Starter kAirDiveStart{.self = addr::F14_AirDiveStart, .tracker = 0x8C, .meter = {.fixed = 8}};
inline constexpr cmd::Starter kThrowBegin{.self = addr::F14_ThrowBegin, .tracker = 0x92, .meter = {.fixed = 20},
                                          .opponent = Set{.byte = kCaught, .value = 1},
                                          .also = Set{.byte = kThrowFlag, .value = 1}};
inline constexpr cmd::Starter kSuperThrowStart{.self = addr::F14_SuperThrowStart, .tracker = 0x9E, .meter = {},
                                               .move = Set{.byte = kMove, .value = 6},
                                               .opponent = Set{.byte = kCaught, .value = 1},
                                               .also = Set{.byte = kThrowFlag, .value = 1}, .answer = 0xFFFFFFFFu};

// The super throw's latched start: the opponent within reach box 4.
inline constexpr cmd::Resume kSuperPending{.self = addr::F14_SuperThrowPendingStart, .committed = 0,
                                           .start = addr::F14_SuperThrowStart, .clears = {},
                                           .reach = {.check = addr::Player_ReachCheckIfAllowed, .box = 4}};

// The pending start: the super throw asks the meter's check while the version byte is clear.
inline constexpr cmd::PendingStart kPending{.self = addr::F14_PendingSpecialStart, .meter_move = 6,
                                            .meter_check = addr::VezovRosterValueHook,
                                            .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A31048,
                                            .room = 4, .move_byte = kMove, .meter_check_needs_version_zero = true};

// The runners: state byte, table, its states; the super throw's does not run while the version byte is set.
inline constexpr cmd::Detector kSuperRun{.self = addr::F14_SuperThrowCmdRun, .state = 0x9E, .table = 0x83A31100,
                                         .room = 9, .gate = cmd::Gate::Byte};
inline constexpr cmd::Detector kAltRun{.self = addr::F14_ThrowAltCmdRun, .state = 0xA5, .table = 0x83A31190, .room = 5};
inline constexpr cmd::Detector kThrowRun{.self = addr::F14_ThrowCmdRun, .state = 0x92, .table = 0x83A311A4, .room = 5};
inline constexpr cmd::Detector kLeapRun{.self = addr::F14_LeapCmdRun, .state = 0x8D, .table = 0x83A31124, .room = 4};

// The check list: the second throw command only under the alternative rules, the leap not while work RAM
// word +0x480 is 0x1F.
inline constexpr cmd::CheckList kChecks{.self = addr::F14_CheckList,
                                        .detectors = {addr::F14_SuperThrowCmdRun, addr::F14_ThrowAltCmdRun,
                                                      addr::F14_ThrowCmdRun, addr::F14_LeapCmdRun,
                                                      addr::F14_AirDiveCheck},
                                        .gates = {cmd::CheckGate::Always, cmd::CheckGate::RuleSet,
                                                  cmd::CheckGate::Always, cmd::CheckGate::RamWordNot,
                                                  cmd::CheckGate::Always},
                                        .ram_word = 0x480, .ram_value = 0x1F};

// The throw's start without a catch: the miss follow-up's fields (the side it was entered from, the
// throw window reached), the move and its strength, counted; no meter, the opponent and the started flag
// untouched.
inline constexpr cmd::Starter kThrowMissBegin{.self = addr::F14_ThrowMissBegin, .tracker = kThrowPath.state,
                                              .meter = {}, .order = cmd::Order::NoBump, .clears = {0xAE, 0xA8},
                                              .move = Set{.byte = kMove, .value = 4}, .committed = 0x95,
                                              .candidate = kThrowStart.candidate, .also = Set{.byte = 0xA7, .value = 1},
                                              .answer = 0xFFFFFFFFu, .forward = 0xAD, .started = cmd::Started::Left,
                                              .kept = 0xAC, .kept_from = kThrowPath.timer};

}  // namespace guest::f14_commands

namespace guest {

PUGIL_FIGHTER_LEAF(F14_SuperThrowCmdReset, fighters::commands::ClearByteAnswering<0x9E>)
PUGIL_COMMAND(F14_SuperThrowStart, f14_commands::kSuperThrowStart)
PUGIL_COMMAND(F14_SuperThrowPendingStart, f14_commands::kSuperPending)
PUGIL_COMMAND(F14_SuperThrowCmdSetTimer, f14_commands::kSuperWindow)
PUGIL_FIGHTER_LEAF(F14_LeapCmdReset, fighters::commands::ClearByte<0x8D>)
PUGIL_COMMAND(F14_LeapStart, f14_commands::kLeapStart)
PUGIL_COMMAND(F14_LeapCmdSetTimer, f14_commands::kLeapWindow)
PUGIL_COMMAND(F14_AirDiveStart, f14_commands::kAirDiveStart)
PUGIL_FIGHTER_LEAF(F14_ThrowAltCmdReset, fighters::commands::ClearByteAnswering<0xA5>)
PUGIL_COMMAND(F14_ThrowAltCmdSetTimer, f14_commands::kAltWindow)
PUGIL_FIGHTER_LEAF(F14_ThrowCmdReset, fighters::commands::ClearByteAnswering<0x92>)
PUGIL_COMMAND(F14_ThrowCmdSetTimer, f14_commands::kThrowWindow)
PUGIL_COMMAND(F14_ThrowBegin, f14_commands::kThrowBegin)
PUGIL_COMMAND_LEAF(F14_ThrowMissBegin, f14_commands::kThrowMissBegin)
PUGIL_COMMAND(F14_SuperThrowCmdStep1, f14_commands::kSuperStep1)
PUGIL_COMMAND(F14_SuperThrowCmdStep2, f14_commands::kSuperStep2)
PUGIL_COMMAND(F14_SuperThrowCmdStep3, f14_commands::kSuperStep3)
PUGIL_COMMAND(F14_SuperThrowCmdStep4, f14_commands::kSuperStep4)
PUGIL_COMMAND(F14_SuperThrowCmdStep5, f14_commands::kSuperStep5)
PUGIL_COMMAND(F14_SuperThrowCmdStep6, f14_commands::kSuperStep6)
PUGIL_COMMAND(F14_SuperThrowCmdStep7, f14_commands::kSuperStep7)
PUGIL_COMMAND(F14_SuperThrowCmdButton, f14_commands::kSuperButton)
PUGIL_COMMAND(F14_LeapCmdStep1, f14_commands::kLeapStep1)
PUGIL_COMMAND(F14_LeapCmdStep2, f14_commands::kLeapStep2)
PUGIL_COMMAND(F14_LeapCmdButton, f14_commands::kLeapButton)
PUGIL_COMMAND(F14_AirDiveCheck, f14_commands::kAirDive)
PUGIL_COMMAND(F14_ThrowAltCmdStep1, f14_commands::kAltStep1)
PUGIL_COMMAND(F14_ThrowAltCmdStep2, f14_commands::kAltStep2)
PUGIL_COMMAND(F14_ThrowAltCmdStep3, f14_commands::kAltStep3)
PUGIL_COMMAND(F14_ThrowCmdStep1, f14_commands::kThrowStep1)
PUGIL_COMMAND(F14_ThrowCmdStep2, f14_commands::kThrowStep2)
PUGIL_COMMAND(F14_ThrowCmdStep3, f14_commands::kThrowStep3)
PUGIL_COMMAND(F14_ThrowStart, f14_commands::kThrowStart)
PUGIL_COMMAND(F14_ThrowPendingStart, f14_commands::kThrowPending)
PUGIL_COMMAND(F14_PendingSpecialStart, f14_commands::kPending)
PUGIL_COMMAND(F14_SuperThrowCmdStep8, f14_commands::kSuperStep8)
PUGIL_COMMAND(F14_LeapCmdStep3, f14_commands::kLeapStep3)
PUGIL_COMMAND(F14_LeapCmdButtonWait, f14_commands::kLeapWait)
PUGIL_COMMAND(F14_ThrowAltCmdButton, f14_commands::kAltButton)
PUGIL_COMMAND(F14_ThrowCmdButton, f14_commands::kThrowButton)
PUGIL_COMMAND(F14_SuperThrowCmdRun, f14_commands::kSuperRun)
PUGIL_COMMAND(F14_LeapCmdRun, f14_commands::kLeapRun)
PUGIL_COMMAND(F14_ThrowAltCmdStep4, f14_commands::kAltStep4)
PUGIL_COMMAND(F14_ThrowCmdStep4, f14_commands::kThrowStep4)
PUGIL_COMMAND(F14_ThrowAltCmdRun, f14_commands::kAltRun)
PUGIL_COMMAND(F14_ThrowCmdRun, f14_commands::kThrowRun)
PUGIL_COMMAND(F14_CheckList, f14_commands::kChecks)

}  // namespace guest
