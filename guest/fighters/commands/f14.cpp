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
inline constexpr cmd::Path kSuperPath{0x9E, 0x9F, 0xA0, kStick, addr::F14_SuperThrowCmdReset,
                                      addr::F14_SuperThrowCmdSetTimer};
inline constexpr cmd::Path kAltPath{0xA5, 0xA4, 0xA6, kStick, addr::F14_ThrowAltCmdReset,
                                    addr::F14_ThrowAltCmdSetTimer};
inline constexpr cmd::Path kThrowPath{0x92, 0x91, 0x93, kStick, addr::F14_ThrowCmdReset, addr::F14_ThrowCmdSetTimer};
inline constexpr cmd::Path kLeapPath{0x8D, 0, 0x8E, kFacingStick, addr::F14_LeapCmdReset, addr::F14_LeapCmdSetTimer};

// The window loaders: window byte, table of base windows, the window of the alternative rules, the extra;
// none reads the shortened commands.
inline constexpr cmd::Window kSuperWindow{addr::F14_SuperThrowCmdSetTimer, 0xA0, 0x83A30EB4, 0, 8, 0, false};
inline constexpr cmd::Window kThrowWindow{addr::F14_ThrowCmdSetTimer, 0x93, 0x83A30EF4, 15, 0, 0, false};
inline constexpr cmd::Window kLeapWindow{addr::F14_LeapCmdSetTimer, 0x8E, 0x83A30ED4, 20, 0, 0, false};
inline constexpr cmd::Window kAltWindow{addr::F14_ThrowAltCmdSetTimer, 0xA6, 0, 0, 0, 0, false, false, 15};

// The first steps: the codes and the path index each gives; the super throw takes its last two only
// without the alternative rules, the leap resets on every code but forward.
inline constexpr cmd::PathFirst kSuperStep1{addr::F14_SuperThrowCmdStep1, kSuperPath,
                                            {PathCode{1, 0}, PathCode{2, 2}, PathCode{8, 4}, PathCode{4, 6}}, 2};
inline constexpr cmd::PathFirst kAltStep1{addr::F14_ThrowAltCmdStep1, kAltPath,
                                          {PathCode{1, 0}, PathCode{5, 0}, PathCode{2, 2}, PathCode{6, 2}}, 4};
inline constexpr cmd::PathFirst kThrowStep1{addr::F14_ThrowCmdStep1, kThrowPath,
                                            {PathCode{1, 0}, PathCode{2, 2}, PathCode{8, 4}, PathCode{4, 6}}, 4};
inline constexpr cmd::PathFirst kLeapStep1{addr::F14_LeapCmdStep1, kLeapPath, {PathCode{2, 0}}, 1, true};

// The pair steps: the pair tables by rule set.
inline constexpr cmd::PathPair kSuperStep2{addr::F14_SuperThrowCmdStep2, kSuperPath, 0x83A30F48, 0x83A30F50};
inline constexpr cmd::PathPair kAltStep2{addr::F14_ThrowAltCmdStep2, kAltPath, 0x83A30F88, 0};
inline constexpr cmd::PathPair kThrowStep2{addr::F14_ThrowCmdStep2, kThrowPath, 0x83A30F94, 0};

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
inline constexpr cmd::ButtonWindow kLeapWait{addr::F14_LeapCmdButtonWait, 0x8E, addr::F14_LeapCmdReset, 0,
                                             cmd::kPunches, addr::F14_LeapCmdButton};

// The leap's completion: the least window left by strength from the words at 0x83A30F80.
inline constexpr cmd::Decision kLeapButton{addr::F14_LeapCmdButton, 0, 0x8E, 0x90, 0x8F, cmd::Strength::Lightest,
                                           0x0010, 0x83A30F80, 0, 0, false, false, 0,
                                           addr::Player_VersionRuleCheckEntry, addr::F14_LeapStart, 0, {}, kMove,
                                           false};

// The throw: the reach test of box 3 (the function table's throw reach check, which the port's boss fix
// hooks as GorrathFixMoveHelperHook); caught, the running strength +0x95; missed, under the alternative
// rules the miss start. Both throw commands complete here and count the throw command's window.
inline constexpr cmd::Reach kThrowReach{addr::Player_GrabReachCheck, 3, 0xA7, addr::F14_ThrowMissBegin};
inline constexpr cmd::Catch kThrowCatch{kThrowReach, 0x95, Set{kMove, 4}, addr::F14_ThrowBegin};
inline constexpr cmd::CatchDecision kThrowStart{addr::F14_ThrowStart, 4, 0x94, addr::Player_VersionRuleCheckEntry,
                                                kThrowCatch, 0x93, 14, addr::F14_ThrowCmdReset};
// The latched throw: the same reach test, with the latched strength.
inline constexpr cmd::Resume kThrowPending{addr::F14_ThrowPendingStart, 0x95, addr::F14_ThrowBegin, {}, kThrowReach};

// The air dive: three punches together, or under the alternative rules a punch and the kick of its
// strength, newly pressed or released, at least 0x38 high.
inline constexpr cmd::AirCombination kAirDive{addr::F14_AirDiveCheck, 0x38, 0x0770, cmd::kPunches,
                                              {0x0110, 0x0220, 0x0440}, addr::Player_VersionRuleCheckB,
                                              Set{kMove, 2}, addr::F14_AirDiveStart};

// The starts: the detector they end, the meter and when, and their own writes.
inline constexpr uint32_t kCaught = 0x1F5, kThrowFlag = 0x2BF;
inline constexpr cmd::Starter kLeapStart{addr::F14_LeapStart, 0x8D, {6}, cmd::Order::MeterThenBump};
inline constexpr cmd::Starter kAirDiveStart{addr::F14_AirDiveStart, 0x8C, {8}};
inline constexpr cmd::Starter kThrowBegin{.self = addr::F14_ThrowBegin, .tracker = 0x92, .meter = {20},
                                          .opponent = Set{kCaught, 1}, .also = Set{kThrowFlag, 1}};
inline constexpr cmd::Starter kSuperThrowStart{.self = addr::F14_SuperThrowStart, .tracker = 0x9E, .meter = {},
                                               .move = Set{kMove, 6}, .opponent = Set{kCaught, 1},
                                               .also = Set{kThrowFlag, 1}, .answer = 0xFFFFFFFFu};

// The super throw's latched start: the opponent within reach box 4.
inline constexpr cmd::Resume kSuperPending{addr::F14_SuperThrowPendingStart, 0, addr::F14_SuperThrowStart, {},
                                          {addr::Player_ReachCheckIfAllowed, 4}};

// The pending start: the super throw asks the meter's check while the version byte is clear.
inline constexpr cmd::PendingStart kPending{addr::F14_PendingSpecialStart, 6, addr::VezovRosterValueHook,
                                            addr::Player_VersionRuleCheckEntry, 0x83A31048, 4, kMove, true};

// The runners: state byte, table, its states; the super throw's does not run while the version byte is set.
inline constexpr cmd::Detector kSuperRun{addr::F14_SuperThrowCmdRun, 0x9E, 0x83A31100, 9, cmd::Gate::Byte};
inline constexpr cmd::Detector kAltRun{addr::F14_ThrowAltCmdRun, 0xA5, 0x83A31190, 5};
inline constexpr cmd::Detector kThrowRun{addr::F14_ThrowCmdRun, 0x92, 0x83A311A4, 5};
inline constexpr cmd::Detector kLeapRun{addr::F14_LeapCmdRun, 0x8D, 0x83A31124, 4};

// The check list: the second throw command only under the alternative rules, the leap not while work RAM
// word +0x480 is 0x1F.
inline constexpr cmd::CheckList kChecks{
    addr::F14_CheckList,
    {addr::F14_SuperThrowCmdRun, addr::F14_ThrowAltCmdRun, addr::F14_ThrowCmdRun, addr::F14_LeapCmdRun,
     addr::F14_AirDiveCheck},
    {cmd::CheckGate::Always, cmd::CheckGate::RuleSet, cmd::CheckGate::Always, cmd::CheckGate::RamWordNot,
     cmd::CheckGate::Always},
    0x480,
    0x1F};

// The throw's start without a catch: the miss follow-up's fields (the side it was entered from, the
// throw window reached), the move and its strength, counted; no meter, the opponent and the started flag
// untouched.
inline constexpr cmd::Starter kThrowMissBegin{.self = addr::F14_ThrowMissBegin, .tracker = kThrowPath.state,
                                              .meter = {}, .order = cmd::Order::NoBump, .clears = {0xAE, 0xA8},
                                              .move = Set{kMove, 4}, .committed = 0x95,
                                              .candidate = kThrowStart.candidate, .also = Set{0xA7, 1},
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
