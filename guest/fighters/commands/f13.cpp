// Fighter file F13: the input of its five commands, named by the kind their move starts (6, 8, 0, 2, 4). A
// last direction takes the button in its own frame before it opens the button window. Written as records
// of the recogniser and registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f13_commands {

namespace cmd = fighters::commands;
using cmd::Match;

// The window loaders: window byte, table of base windows, the window of the alternative rules, the extra.
inline constexpr cmd::Window kWindow8{addr::F13_Kind8CmdLoadWindow, 0xAA, 0x83A30AAC, 0, 0, 0, false};
inline constexpr cmd::Window kWindow6{addr::F13_Kind6CmdLoadWindow, 0xA7, 0x83A30ACC, 0, 8, 0, false};
inline constexpr cmd::Window kWindow0{addr::F13_Kind0CmdLoadWindow, 0x93, 0x83A30AEC, 15, 0, 0, false};
inline constexpr cmd::Window kWindow2{addr::F13_Kind2CmdLoadWindow, 0x97, 0x83A30B0C, 0, 0, 0, false};
inline constexpr cmd::Window kWindow4{addr::F13_Kind4CmdLoadWindow, 0xA3, 0x83A30B2C, 0, 0, 0, false};

inline constexpr cmd::Advance kAdvance8{addr::F13_Kind8CmdAdvance, 0xA9, addr::F13_Kind8CmdLoadWindow};
inline constexpr cmd::Advance kAdvance6{addr::F13_Kind6CmdAdvance, 0xA6, addr::F13_Kind6CmdLoadWindow};

// Direction steps: state, window (0: a first step), reset (0: the state cleared here, kind 8's), the code,
// the code under the alternative rules, the advances, the loader or the advance routine, and what a frame
// without the code does; a last direction has, instead of the advances, its group, completion and button
// window.
using cmd::Code;
inline constexpr cmd::Miss kWaits = cmd::Miss::Waits, kSinks = cmd::Miss::Sinks;
inline constexpr Match kSame{0, 0};

inline constexpr cmd::StickStep kKind6Step0 = cmd::Direction(addr::F13_Kind6CmdStep0, 0xA6, 0, 0, Code(4), kSame, 2, 2,
                                                             0, addr::F13_Kind6CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind6Step2 =
    cmd::Direction(addr::F13_Kind6CmdStep2, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(6), kSame, 2, 2, 0,
                   addr::F13_Kind6CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind6Step4 =
    cmd::Direction(addr::F13_Kind6CmdStep4, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(2), kSame, 2, 2, 0,
                   addr::F13_Kind6CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind6Step6 =
    cmd::Direction(addr::F13_Kind6CmdStep6, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(4), kSame, 2, 2, 0,
                   addr::F13_Kind6CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind6Step8 =
    cmd::DirectionLast(addr::F13_Kind6CmdStep8, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(6), kSame, kSinks,
                       cmd::kKicks, addr::F13_Kind6CmdComplete);

inline constexpr cmd::StickStep kKind8Step0 =
    cmd::Direction(addr::F13_Kind8CmdStep0, 0xA9, 0, 0, Match{0x0001, 0}, Code(4), 2, 4, addr::F13_Kind8CmdLoadWindow,
                   addr::F13_Kind8CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind8Step2 = cmd::Direction(addr::F13_Kind8CmdStep2, 0xA9, 0xAA, 0, Code(4), kSame, 2,
                                                             2, 0, addr::F13_Kind8CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind8Step4 = cmd::Direction(addr::F13_Kind8CmdStep4, 0xA9, 0xAA, 0, Code(6), kSame, 2,
                                                             2, 0, addr::F13_Kind8CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind8Step6 =
    cmd::DirectionLast(addr::F13_Kind8CmdStep6, 0xA9, 0xAA, 0, Code(10), Code(2), kSinks, cmd::kPunches,
                       addr::F13_Kind8CmdComplete, 0xAB);

inline constexpr cmd::StickStep kKind0Step0 = cmd::Direction(addr::F13_Kind0CmdStep0, 0x92, 0, 0, Code(2), kSame, 2, 2,
                                                             addr::F13_Kind0CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind0Step2 =
    cmd::Direction(addr::F13_Kind0CmdStep2, 0x92, 0x93, addr::CurObj_ClearByte92, Code(4), kSame, 2, 2,
                   addr::F13_Kind0CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind0Step4 =
    cmd::DirectionLast(addr::F13_Kind0CmdStep4, 0x92, 0x93, addr::CurObj_ClearByte92, Code(6), kSame, kWaits,
                       cmd::kKicks, addr::F13_Kind0CmdComplete);

inline constexpr cmd::StickStep kKind2Step0 = cmd::Direction(addr::F13_Kind2CmdStep0, 0x96, 0, 0, Code(4), kSame, 2, 2,
                                                             addr::F13_Kind2CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind2Step2 =
    cmd::Direction(addr::F13_Kind2CmdStep2, 0x96, 0x97, addr::CurObj_ClearByte96, Code(6), kSame, 2, 2,
                   addr::F13_Kind2CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind2Step4 =
    cmd::DirectionLast(addr::F13_Kind2CmdStep4, 0x96, 0x97, addr::CurObj_ClearByte96, Code(2), kSame, kWaits,
                       cmd::kKicks, addr::F13_Kind2CmdComplete);

inline constexpr cmd::StickStep kKind4Step0 = cmd::Direction(addr::F13_Kind4CmdStep0, 0xA2, 0, 0, Code(1), Code(4), 2,
                                                             2, addr::F13_Kind4CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind4Step2 =
    cmd::Direction(addr::F13_Kind4CmdStep2, 0xA2, 0xA3, addr::CurObj_ClearByteA2, Code(5), kSame, 2, 2,
                   addr::F13_Kind4CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind4Step4 =
    cmd::DirectionLast(addr::F13_Kind4CmdStep4, 0xA2, 0xA3, addr::CurObj_ClearByteA2, Code(2), Code(1), kWaits,
                       cmd::kPunches, addr::F13_Kind4CmdComplete);

// The button steps: window, reset, group, completion (kind 8 clears its state here).
inline constexpr cmd::ButtonWindow kKind6Step10{addr::F13_Kind6CmdStep10, 0xA7, addr::CurObj_ClearByteA6, 0,
                                                cmd::kKicks, addr::F13_Kind6CmdComplete};
inline constexpr cmd::ButtonWindow kKind8Step8{addr::F13_Kind8CmdStep8, 0xAB, 0, 0, cmd::kPunches,
                                               addr::F13_Kind8CmdComplete, 0xA9};
inline constexpr cmd::ButtonWindow kKind0Step6{addr::F13_Kind0CmdStep6, 0x93, addr::CurObj_ClearByte92, 0,
                                               cmd::kKicks, addr::F13_Kind0CmdComplete};
inline constexpr cmd::ButtonWindow kKind2Step6{addr::F13_Kind2CmdStep6, 0x97, addr::CurObj_ClearByte96, 0,
                                               cmd::kKicks, addr::F13_Kind2CmdComplete};
inline constexpr cmd::ButtonWindow kKind4Step6{addr::F13_Kind4CmdStep6, 0xA3, addr::CurObj_ClearByteA2, 0,
                                               cmd::kPunches, addr::F13_Kind4CmdComplete};

// The detectors: state byte, table, its states; kinds 6 and 8 do not run while the version byte is set.
inline constexpr cmd::Detector kRun8{addr::F13_Kind8CmdRun, 0xA9, 0x83A30E0C, 5, cmd::Gate::Byte};
inline constexpr cmd::Detector kRun6{addr::F13_Kind6CmdRun, 0xA6, 0x83A30E20, 6, cmd::Gate::Byte};
inline constexpr cmd::Detector kRun0{addr::F13_Kind0CmdRun, 0x92, 0x83A30E38, 4};
inline constexpr cmd::Detector kRun2{addr::F13_Kind2CmdRun, 0x96, 0x83A30E48, 4};
inline constexpr cmd::Detector kRun4{addr::F13_Kind4CmdRun, 0xA2, 0x83A30E58, 4};

inline constexpr cmd::CheckList kChecks{addr::F13_CheckList,
                                        {addr::F13_Kind6CmdRun, addr::F13_Kind8CmdRun, addr::F13_Kind0CmdRun,
                                         addr::F13_Kind2CmdRun, addr::F13_Kind4CmdRun}};

// The completions: kind, the window compared with the strength's limit, the strength bytes, the lightest
// button of the group, the limit table; kind 6 has no limit and no strength byte of its own, and kind 8's
// entry writes the kind itself.
inline constexpr uint32_t kKind = 0x90;
inline constexpr cmd::Decision kComplete8{addr::F13_Kind8CmdComplete, 8, 0xAB, 0xAD, 0, cmd::Strength::Lightest,
                                          0x0010, 0x83A30C28, 0, 0, false, false, 0,
                                          addr::Player_VersionRuleCheckEntry, addr::F13_EnterKind8, 0, {}, 0, false};
inline constexpr cmd::Decision kComplete6{addr::F13_Kind6CmdComplete, 6, 0xA7, 0, 0, cmd::Strength::Lightest,
                                          0x0100, 0, 0, 0, false, false, 0, addr::VezovRosterValueHook,
                                          addr::F13_EnterKind6, 0, {}, kKind, false};
inline constexpr cmd::Decision kComplete0{addr::F13_Kind0CmdComplete, 0, 0x93, 0x94, 0x95, cmd::Strength::Lightest,
                                          0x0100, 0x83A30C30, 0, 0, false, false, 0,
                                          addr::Player_VersionRuleCheckEntry, addr::F13_EnterKind0, 0, {}, kKind,
                                          false};
inline constexpr cmd::Decision kComplete2{addr::F13_Kind2CmdComplete, 2, 0x97, 0x98, 0x99, cmd::Strength::Lightest,
                                          0x0100, 0x83A30C38, 0, 0, false, false, 0,
                                          addr::Player_VersionRuleCheckEntry, addr::F13_EnterKind2, 0, {}, kKind,
                                          false};
inline constexpr cmd::Decision kComplete4{addr::F13_Kind4CmdComplete, 4, 0xA3, 0xA5, 0xA4, cmd::Strength::Lightest,
                                          0x0010, 0x83A30C40, 0, 0, false, false, 0,
                                          addr::Player_VersionRuleCheckEntry, addr::F13_EnterKind4, 0, {}, kKind,
                                          false};

// The entries: the detector they end, the meter, and their own writes.
inline constexpr uint32_t kContact = 0xA0;
inline constexpr cmd::Starter kEnter8{.self = addr::F13_EnterKind8, .tracker = 0xA9, .meter = {}, .move = {kKind, 8},
                                      .committed = 0xAC, .candidate = 0xAD};
inline constexpr cmd::Starter kEnter6{addr::F13_EnterKind6, 0xA6, {}, cmd::Order::BumpThenMeter, {kContact, 0}};
inline constexpr cmd::Starter kEnter0{addr::F13_EnterKind0, 0x92, {6}, cmd::Order::BumpThenMeter, {kContact, 0}};
inline constexpr cmd::Starter kEnter2{addr::F13_EnterKind2, 0x96, {.fixed = 7, .plus = 0x99}};
inline constexpr cmd::Starter kEnter4{addr::F13_EnterKind4, 0xA2, {4}, cmd::Order::BumpThenMeter, {kContact, 0}};

// The pending start and the pending starters of each kind.
inline constexpr cmd::PendingStart kPending{addr::F13_PendingSpecialStart, 6, addr::VezovRosterValueHook,
                                            addr::Player_VersionRuleCheckEntry, 0x83A30D18, 5, kKind, true};
inline constexpr cmd::Resume kPending8{addr::F13_PendingStartKind8, 0xAD, addr::F13_EnterKind8};
inline constexpr cmd::Resume kPending6{addr::F13_PendingStartKind6, 0x95, addr::F13_EnterKind6};
inline constexpr cmd::Resume kPending0{addr::F13_PendingStartKind0, 0x95, addr::F13_EnterKind0};
inline constexpr cmd::Resume kPending2{addr::F13_PendingStartKind2, 0x99, addr::F13_EnterKind2};
inline constexpr cmd::Resume kPending4{addr::F13_PendingStartKind4, 0xA4, addr::F13_EnterKind4};

}  // namespace guest::f13_commands

namespace guest {

PUGIL_COMMAND(F13_Kind8CmdLoadWindow, f13_commands::kWindow8)
// The resets of kinds 6, 0, 2 and 4 (file F16 uses the last three too).
PUGIL_FIGHTER_LEAF(CurObj_ClearByteA6, fighters::commands::ClearByte<0xA6>)
PUGIL_COMMAND(F13_Kind6CmdLoadWindow, f13_commands::kWindow6)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte92, fighters::commands::ClearByte<0x92>)
PUGIL_COMMAND(F13_Kind0CmdLoadWindow, f13_commands::kWindow0)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte96, fighters::commands::ClearByte<0x96>)
PUGIL_COMMAND(F13_Kind2CmdLoadWindow, f13_commands::kWindow2)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteA2, fighters::commands::ClearByte<0xA2>)
PUGIL_COMMAND(F13_Kind4CmdLoadWindow, f13_commands::kWindow4)
PUGIL_COMMAND(F13_Kind8CmdAdvance, f13_commands::kAdvance8)
PUGIL_COMMAND(F13_Kind8CmdStep2, f13_commands::kKind8Step2)
PUGIL_COMMAND(F13_Kind8CmdStep4, f13_commands::kKind8Step4)
PUGIL_COMMAND(F13_Kind6CmdAdvance, f13_commands::kAdvance6)
PUGIL_COMMAND(F13_Kind6CmdStep2, f13_commands::kKind6Step2)
PUGIL_COMMAND(F13_Kind6CmdStep4, f13_commands::kKind6Step4)
PUGIL_COMMAND(F13_Kind6CmdStep6, f13_commands::kKind6Step6)
PUGIL_COMMAND(F13_Kind0CmdStep0, f13_commands::kKind0Step0)
PUGIL_COMMAND(F13_Kind0CmdStep2, f13_commands::kKind0Step2)
PUGIL_COMMAND(F13_Kind2CmdStep0, f13_commands::kKind2Step0)
PUGIL_COMMAND(F13_Kind2CmdStep2, f13_commands::kKind2Step2)
PUGIL_COMMAND(F13_Kind4CmdStep0, f13_commands::kKind4Step0)
PUGIL_COMMAND(F13_Kind4CmdStep2, f13_commands::kKind4Step2)
PUGIL_COMMAND(F13_Kind8CmdStep0, f13_commands::kKind8Step0)
PUGIL_COMMAND(F13_Kind8CmdStep6, f13_commands::kKind8Step6)
PUGIL_COMMAND(F13_Kind8CmdStep8, f13_commands::kKind8Step8)
PUGIL_COMMAND(F13_Kind6CmdStep0, f13_commands::kKind6Step0)
PUGIL_COMMAND(F13_Kind6CmdStep8, f13_commands::kKind6Step8)
PUGIL_COMMAND(F13_Kind6CmdStep10, f13_commands::kKind6Step10)
PUGIL_COMMAND(F13_Kind0CmdStep4, f13_commands::kKind0Step4)
PUGIL_COMMAND(F13_Kind0CmdStep6, f13_commands::kKind0Step6)
PUGIL_COMMAND(F13_Kind2CmdStep4, f13_commands::kKind2Step4)
PUGIL_COMMAND(F13_Kind2CmdStep6, f13_commands::kKind2Step6)
PUGIL_COMMAND(F13_Kind4CmdStep4, f13_commands::kKind4Step4)
PUGIL_COMMAND(F13_Kind4CmdStep6, f13_commands::kKind4Step6)
PUGIL_COMMAND(F13_Kind8CmdRun, f13_commands::kRun8)
PUGIL_COMMAND(F13_Kind6CmdRun, f13_commands::kRun6)
PUGIL_COMMAND(F13_Kind0CmdRun, f13_commands::kRun0)
PUGIL_COMMAND(F13_Kind2CmdRun, f13_commands::kRun2)
PUGIL_COMMAND(F13_Kind4CmdRun, f13_commands::kRun4)
PUGIL_COMMAND(F13_CheckList, f13_commands::kChecks)
PUGIL_COMMAND(F13_EnterKind8, f13_commands::kEnter8)
PUGIL_COMMAND(F13_EnterKind6, f13_commands::kEnter6)
PUGIL_COMMAND(F13_EnterKind0, f13_commands::kEnter0)
PUGIL_COMMAND(F13_EnterKind2, f13_commands::kEnter2)
PUGIL_COMMAND(F13_EnterKind4, f13_commands::kEnter4)
PUGIL_COMMAND(F13_Kind8CmdComplete, f13_commands::kComplete8)
PUGIL_COMMAND(F13_PendingStartKind8, f13_commands::kPending8)
PUGIL_COMMAND(F13_Kind6CmdComplete, f13_commands::kComplete6)
PUGIL_COMMAND(F13_PendingStartKind6, f13_commands::kPending6)
PUGIL_COMMAND(F13_Kind0CmdComplete, f13_commands::kComplete0)
PUGIL_COMMAND(F13_PendingStartKind0, f13_commands::kPending0)
PUGIL_COMMAND(F13_Kind2CmdComplete, f13_commands::kComplete2)
PUGIL_COMMAND(F13_PendingStartKind2, f13_commands::kPending2)
PUGIL_COMMAND(F13_Kind4CmdComplete, f13_commands::kComplete4)
PUGIL_COMMAND(F13_PendingStartKind4, f13_commands::kPending4)
PUGIL_COMMAND(F13_PendingSpecialStart, f13_commands::kPending)

}  // namespace guest
