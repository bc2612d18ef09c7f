// Fighter file F15: the input of its four special moves, named by the number their entry writes into
// +0x98: the rush (0), the rising kick (2), the super move (4) and the flying kick (6), and of the rush's
// follow-up, which only the running rush steps. A last direction takes the button in its own frame before
// it opens the button window; a first step that misses waits. Written as records of the recogniser and
// registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f15_commands {

namespace cmd = fighters::commands;
using cmd::Match;

inline constexpr uint32_t kMove = 0x98;
inline constexpr uint32_t kSuperState = 0xB0, kSuperWindow = 0xB1;
inline constexpr uint32_t kRushState = 0x90, kRushWindow = 0x91;
inline constexpr uint32_t kKickState = 0xB4, kKickWindow = 0xB5, kKickButtonWindow = 0xB6;
inline constexpr uint32_t kRisingState = 0x94, kRisingWindow = 0x95;
inline constexpr uint32_t kFollowState = 0xA0, kFollowWindow = 0xA1, kFollowStrength = 0xA2, kFollowRequest = 0xA3;
inline constexpr uint8_t kFollowHeld = 10;  // frames a follow-up request stays open
inline constexpr uint32_t kFollowWindows = 0x83A312AC, kFollowThresholds = 0x83A312A4;

// The window loaders: window byte, table of base windows, the window of the alternative rules, the extra;
// the rush and rising-kick loaders draw nothing under the alternative rules.
inline constexpr cmd::Window kKickLoad{.self = addr::F15_AirLaunchCmd_LoadWindow, .timer = kKickWindow,
                                       .table = 0x83A31204, .rule_set = 0, .extra = 0, .simple = 0,
                                       .reads_simple = false};
inline constexpr cmd::Window kSuperLoad{.self = addr::F15_SuperRushCmd_LoadWindow, .timer = kSuperWindow,
                                        .table = 0x83A31224, .rule_set = 0, .extra = 8, .simple = 0,
                                        .reads_simple = false};
inline constexpr cmd::Window kRushLoad{.self = addr::F15_RushCmdLoadWindow, .timer = kRushWindow, .table = 0x83A31244,
                                       .rule_set = 15, .extra = 0, .simple = 0, .reads_simple = false};
inline constexpr cmd::Window kRisingLoad{.self = addr::F15_RisingKickCmdLoadWindow, .timer = kRisingWindow,
                                         .table = 0x83A31264, .rule_set = 20, .extra = 0, .simple = 0,
                                         .reads_simple = false};

// Direction steps: state, window (0: a first step), reset, the code, the code under the alternative rules,
// the advances and the loader; a last direction has, instead of the advances, what a frame without the code
// does, its group, completion and button window.
using cmd::Code;
inline constexpr cmd::Miss kWaits = cmd::Miss::Waits;
inline constexpr Match kSame{0, 0};

inline constexpr cmd::StickStep kSuperDown = cmd::Direction(addr::F15_SuperRushCmd_Stick4, kSuperState, 0, 0, Code(4),
                                                            kSame, 2, 2, addr::F15_SuperRushCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kSuperDownForward =
    cmd::Direction(addr::F15_SuperCmdDownForward, kSuperState, kSuperWindow, addr::CurObj_ClearByteB0, Code(6), kSame,
                   2, 2, addr::F15_SuperRushCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kSuperForward =
    cmd::Direction(addr::F15_SuperCmdForward, kSuperState, kSuperWindow, addr::CurObj_ClearByteB0, Code(2), kSame, 2, 2,
                   addr::F15_SuperRushCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kSuperForwardButton =
    cmd::DirectionLast(addr::F15_SuperCmdForwardButton, kSuperState, kSuperWindow, addr::CurObj_ClearByteB0, Code(2),
                       kSame, kWaits, cmd::kPunches, addr::F15_SuperRushCmd_Fire);

inline constexpr cmd::StickStep kRushDown = cmd::Direction(addr::F15_ChainRushCmd_Stick4, kRushState, 0, 0, Code(4),
                                                           kSame, 2, 2, addr::F15_RushCmdLoadWindow, 0);
inline constexpr cmd::StickStep kRushDownForward =
    cmd::Direction(addr::F15_ChainRushCmd_Stick6, kRushState, kRushWindow, addr::CurObj_ClearByte90, Code(6), kSame, 2,
                   2, addr::F15_RushCmdLoadWindow, 0);
inline constexpr cmd::StickStep kRushForward =
    cmd::DirectionLast(addr::F15_ChainRushCmd_Stick2Button, kRushState, kRushWindow, addr::CurObj_ClearByte90, Code(2),
                       kSame, kWaits, cmd::kPunches, addr::F15_RushCmdComplete);

// The flying kick's first step takes any code with the back bit, or under the alternative rules down, which
// then jumps over the down step.
inline constexpr cmd::StickStep kKickFirst =
    cmd::Direction(addr::F15_AirLaunchCmd_Begin, kKickState, 0, 0, Match{0x0001, 0}, Code(4), 2, 4,
                   addr::F15_AirLaunchCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kKickDown =
    cmd::Direction(addr::F15_AirLaunchCmd_Stick4, kKickState, kKickWindow, addr::F15_FlyingKickCmdReset, Code(4), kSame,
                   2, 2, addr::F15_AirLaunchCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kKickDownForward =
    cmd::Direction(addr::F15_FlyingKickCmdDownForward, kKickState, kKickWindow, addr::F15_FlyingKickCmdReset, Code(6),
                   kSame, 2, 2, addr::F15_AirLaunchCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kKickLast =
    cmd::DirectionLast(addr::F15_FlyingKickCmdLast, kKickState, kKickWindow, addr::F15_FlyingKickCmdReset, Code(10),
                       Code(2), kWaits, cmd::kKicks, addr::F15_AirLaunchCmd_Fire, kKickButtonWindow);

inline constexpr cmd::StickStep kRisingBack =
    cmd::Direction(addr::F15_RisingLeapCmd_Stick1, kRisingState, 0, 0, Code(1), kSame, 2, 2,
                   addr::F15_RisingKickCmdLoadWindow, 0);
inline constexpr cmd::StickStep kRisingDown =
    cmd::Direction(addr::F15_RisingLeapCmd_Stick4, kRisingState, kRisingWindow, addr::CurObj_ClearByte94, Code(4),
                   kSame, 2, 2, addr::F15_RisingKickCmdLoadWindow, 0);
inline constexpr cmd::StickStep kRisingDownBack =
    cmd::DirectionLast(addr::F15_RisingLeapCmd_Stick5Button, kRisingState, kRisingWindow, addr::CurObj_ClearByte94,
                       Code(5), kSame, kWaits, cmd::kKicks, addr::F15_RisingKickCmdComplete);

inline constexpr cmd::StickStep kFollowDown = cmd::Direction(addr::F15_FollowUpCmdDown, kFollowState, 0, 0, Code(4),
                                                             kSame, 2, 2, addr::F15_ChainRushRepeatCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kFollowDownForward =
    cmd::Direction(addr::F15_FollowUpCmdDownForward, kFollowState, kFollowWindow, addr::CurObj_ClearByteA0, Code(6),
                   kSame, 2, 2, addr::F15_ChainRushRepeatCmd_LoadWindow, 0);
inline constexpr cmd::StickStep kFollowForward =
    cmd::DirectionLast(addr::F15_FollowUpCmdForward, kFollowState, kFollowWindow, addr::CurObj_ClearByteA0, Code(2),
                       kSame, kWaits, cmd::kPunches, addr::F15_ChainRushRepeatCmd_Fire);

// The button steps: window, reset, group, completion.
inline constexpr cmd::ButtonWindow kSuperButton{.self = addr::F15_SuperCmdButtonWait, .timer = kSuperWindow,
                                                .clear = addr::CurObj_ClearByteB0, .counter = 0,
                                                .buttons = cmd::kPunches, .decide = addr::F15_SuperRushCmd_Fire};
inline constexpr cmd::ButtonWindow kRushButton{.self = addr::F15_ChainRushCmd_Button, .timer = kRushWindow,
                                               .clear = addr::CurObj_ClearByte90, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F15_RushCmdComplete};
inline constexpr cmd::ButtonWindow kKickButton{.self = addr::F15_FlyingKickCmdButtonWait, .timer = kKickButtonWindow,
                                               .clear = addr::F15_FlyingKickCmdReset, .counter = 0,
                                               .buttons = cmd::kKicks, .decide = addr::F15_AirLaunchCmd_Fire};
inline constexpr cmd::ButtonWindow kRisingButton{.self = addr::F15_RisingKickCmdButtonWait, .timer = kRisingWindow,
                                                 .clear = addr::CurObj_ClearByte94, .counter = 0,
                                                 .buttons = cmd::kKicks, .decide = addr::F15_RisingKickCmdComplete};
inline constexpr cmd::ButtonWindow kFollowButton{.self = addr::F15_ChainRushRepeatCmd_Button, .timer = kFollowWindow,
                                                 .clear = addr::CurObj_ClearByteA0, .counter = 0,
                                                 .buttons = cmd::kPunches, .decide = addr::F15_ChainRushRepeatCmd_Fire};

// The runners: state byte, table, its states; the super move's not while the version byte or flag is set,
// the flying kick's not while the version byte is set.
inline constexpr cmd::Detector kSuperRun{.self = addr::F15_SuperRushCmd_Run, .state = kSuperState, .table = 0x83A315B0,
                                         .room = 7, .gate = cmd::Gate::VersionByte};
inline constexpr cmd::Detector kRushRun{.self = addr::F15_RushCmdRun, .state = kRushState, .table = 0x83A315CC,
                                        .room = 4};
inline constexpr cmd::Detector kKickRun{.self = addr::F15_FlyingKickCmdRun, .state = kKickState, .table = 0x83A3159C,
                                        .room = 5, .gate = cmd::Gate::Byte};
inline constexpr cmd::Detector kRisingRun{.self = addr::F15_RisingLeapCmd_Run, .state = kRisingState,
                                          .table = 0x83A315DC, .room = 4};
inline constexpr cmd::Detector kFollowRun{.self = addr::F15_FollowUpCmdRun, .state = kFollowState, .table = 0x83A3157C,
                                          .room = 5};

inline constexpr cmd::CheckList kChecks{.self = addr::F15_CheckList,
                                        .detectors = {addr::F15_SuperRushCmd_Run, addr::F15_RushCmdRun,
                                                      addr::F15_FlyingKickCmdRun, addr::F15_RisingLeapCmd_Run}};

// The completions: move, the window compared with the strength's least window, the strength bytes, the
// lightest button of the group, the table of least windows; the super move has no strength and needs four
// frames left, and the flying kick's entry writes the move and its strength itself. The rush records its
// command over this frame's latch for a player of the other version.
inline constexpr cmd::Decision kRushComplete{.self = addr::F15_RushCmdComplete, .move = 0, .timer = kRushWindow,
                                             .candidate = 0x92, .committed = 0x93, .strength = cmd::Strength::Lightest,
                                             .lightest = 0x0010, .thresholds = 0x83A31420, .fixed_threshold = 0,
                                             .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                             .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                             .start = addr::F15_ChainRush_Start, .air = 0, .clears = {},
                                             .move_byte = kMove, .reads_simple = false, .candidate_first = false,
                                             .threshold_bytes = false, .records = cmd::Records::OverForVersion};
inline constexpr cmd::Decision kRisingComplete{.self = addr::F15_RisingKickCmdComplete, .move = 2,
                                               .timer = kRisingWindow, .candidate = 0x96, .committed = 0x97,
                                               .strength = cmd::Strength::Lightest, .lightest = 0x0100,
                                               .thresholds = 0x83A31428, .fixed_threshold = 0, .rule_set_threshold = 0,
                                               .simple_guard = false, .own_object = false, .no_shot_flags = 0,
                                               .rule_check = addr::Player_VersionRuleCheckEntry,
                                               .start = addr::F15_EnterRisingKick, .air = 0, .clears = {},
                                               .move_byte = kMove, .reads_simple = false};
inline constexpr cmd::Decision kKickComplete{.self = addr::F15_AirLaunchCmd_Fire, .move = 6, .timer = kKickButtonWindow,
                                             .candidate = 0xB8, .committed = 0, .strength = cmd::Strength::Lightest,
                                             .lightest = 0x0100, .thresholds = 0x83A31418, .fixed_threshold = 0,
                                             .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                             .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                             .start = addr::F15_AirLaunch_Start, .air = 0, .clears = {}, .move_byte = 0,
                                             .reads_simple = false};
inline constexpr cmd::Decision kSuperComplete{.self = addr::F15_SuperRushCmd_Fire, .move = 4, .timer = kSuperWindow,
                                              .candidate = 0, .committed = 0, .strength = cmd::Strength::None,
                                              .lightest = 0, .thresholds = 0, .fixed_threshold = 4,
                                              .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                              .no_shot_flags = 0, .rule_check = addr::VezovRosterValueHook,
                                              .start = addr::F15_EnterSuper, .air = 0, .clears = {}, .move_byte = kMove,
                                              .reads_simple = false};


// The entries: the detector they end, the bytes cleared with it, the move and strength they write, and
// the super meter gained by rule set (0: none), after the event counter and the answer.
inline constexpr auto kAfterAnswer = cmd::Order::MeterAfterAnswer;
inline constexpr cmd::Starter kEnterKick{.self = addr::F15_AirLaunch_Start, .tracker = kKickState,
                                         .meter = {.fixed = 7, .rule_set = 6}, .order = kAfterAnswer,
                                         .move = {.byte = kMove, .value = 6}, .committed = 0xB7, .candidate = 0xB8};
inline constexpr cmd::Starter kEnterSuper{.self = addr::F15_EnterSuper, .tracker = kSuperState, .meter = {},
                                          .order = kAfterAnswer, .clears = {kFollowState, kFollowRequest}};
inline constexpr cmd::Starter kEnterRush{.self = addr::F15_ChainRush_Start, .tracker = kRushState,
                                         .meter = {.fixed = 6, .rule_set = 4}, .order = kAfterAnswer,
                                         .clears = {kFollowState, kFollowRequest}};
inline constexpr cmd::Starter kEnterRising{.self = addr::F15_EnterRisingKick, .tracker = kRisingState,
                                           .meter = {.fixed = 8, .rule_set = 6}, .order = kAfterAnswer};

// The pending starters: the recorded strength into the move's strength byte, then the entry.
inline constexpr cmd::Resume kKickPending{.self = addr::F15_AirLaunch_StartPending, .committed = 0xB8,
                                          .start = addr::F15_AirLaunch_Start};
inline constexpr cmd::Resume kRushPending{.self = addr::F15_ChainRush_StartPending, .committed = 0x93,
                                          .start = addr::F15_ChainRush_Start};
inline constexpr cmd::Resume kRisingPending{.self = addr::F15_EnterRisingKickPending, .committed = 0x97,
                                            .start = addr::F15_EnterRisingKick};

// The pending start: the super move asks the meter's check while the version byte is clear.
inline constexpr cmd::PendingStart kPending{.self = addr::F15_PendingSpecialStart, .meter_move = 4,
                                            .meter_check = addr::VezovRosterValueHook,
                                            .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A314C4,
                                            .room = 4, .move_byte = kMove, .meter_check_needs_version_zero = true};

// The super command's second down: its window counted, then the first step's test.
inline void SuperDownAgain(Caller& call, uint8_t* base) {
  const fighters::Player p(base);
  const uint8_t left = uint8_t(p.U8(kSuperWindow) - 1);
  p.Set8(kSuperWindow, left);
  call(left == 0 ? addr::CurObj_ClearByteB0 : addr::F15_SuperRushCmd_Stick4);
}

// The follow-up's window: a drawn table byte, without the side's bonus.
inline void FollowLoadWindow(Caller& call, uint8_t* base) {
  fighters::Player(base).Set8(kFollowWindow, cmd::DrawFromTable(call, base, kFollowWindows));
}

// The follow-up's completion: no move starts; in time for its strength, the request stands for ten frames.
inline void FollowComplete(uint8_t* base) {
  const fighters::Player p(base);
  Arc arc(base);
  const uint8_t strength = cmd::StrengthOf(uint16_t(arc.DB(0)), 0x0010);
  arc.SetDL(1, strength);
  arc.SetDW(0, vela::Load16(base, GA(kFollowThresholds) + strength));
  if (uint8_t(arc.DW(0)) > p.U8(kFollowWindow)) return;
  p.Set8(kFollowState, uint8_t(p.U8(kFollowState) + 2));
  p.Set8(kFollowWindow, kFollowHeld);
  p.Set8(kFollowRequest, 1);
  p.Set8(kFollowStrength, strength);
}

// The follow-up's hold: the request and the detector end with the window.
inline void FollowHold(Caller& call, uint8_t* base) {
  const fighters::Player p(base);
  const uint8_t left = uint8_t(p.U8(kFollowWindow) - 1);
  p.Set8(kFollowWindow, left);
  if (left != 0) return;
  p.Set8(kFollowRequest, 0);
  call(addr::CurObj_ClearByteA0);
}

}  // namespace guest::f15_commands

namespace guest {

PUGIL_COMMAND(F15_AirLaunch_Start, f15_commands::kEnterKick)
PUGIL_FIGHTER_LEAF(F15_FlyingKickCmdReset, fighters::commands::ClearByte<0xB4>)
PUGIL_COMMAND(F15_AirLaunchCmd_LoadWindow, f15_commands::kKickLoad)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteB0, fighters::commands::ClearByte<0xB0>)
PUGIL_COMMAND(F15_SuperRushCmd_LoadWindow, f15_commands::kSuperLoad)
PUGIL_COMMAND(F15_EnterSuper, f15_commands::kEnterSuper)
PUGIL_COMMAND(F15_RushCmdLoadWindow, f15_commands::kRushLoad)
PUGIL_COMMAND(F15_ChainRush_Start, f15_commands::kEnterRush)
PUGIL_COMMAND(F15_RisingKickCmdLoadWindow, f15_commands::kRisingLoad)
PUGIL_COMMAND(F15_EnterRisingKick, f15_commands::kEnterRising)
PUGIL_FIGHTER_LEAF(F15_ChainRushRepeatCmd_Fire, f15_commands::FollowComplete)
PUGIL_FIGHTER_ROUTINE(F15_ChainRushRepeatCmd_Hold, f15_commands::FollowHold)
PUGIL_FIGHTER_ROUTINE(F15_ChainRushRepeatCmd_LoadWindow, f15_commands::FollowLoadWindow)
PUGIL_COMMAND(F15_AirLaunchCmd_Begin, f15_commands::kKickFirst)
PUGIL_COMMAND(F15_AirLaunchCmd_Stick4, f15_commands::kKickDown)
PUGIL_COMMAND(F15_FlyingKickCmdDownForward, f15_commands::kKickDownForward)
PUGIL_COMMAND(F15_AirLaunchCmd_Fire, f15_commands::kKickComplete)
PUGIL_COMMAND(F15_AirLaunch_StartPending, f15_commands::kKickPending)
PUGIL_COMMAND(F15_SuperRushCmd_Stick4, f15_commands::kSuperDown)
PUGIL_COMMAND(F15_SuperCmdDownForward, f15_commands::kSuperDownForward)
PUGIL_COMMAND(F15_SuperCmdForward, f15_commands::kSuperForward)
PUGIL_COMMAND(F15_SuperRushCmd_Fire, f15_commands::kSuperComplete)
PUGIL_COMMAND(F15_ChainRushCmd_Stick4, f15_commands::kRushDown)
PUGIL_COMMAND(F15_ChainRushCmd_Stick6, f15_commands::kRushDownForward)
PUGIL_COMMAND(F15_RushCmdComplete, f15_commands::kRushComplete)
PUGIL_COMMAND(F15_ChainRush_StartPending, f15_commands::kRushPending)
PUGIL_COMMAND(F15_RisingLeapCmd_Stick1, f15_commands::kRisingBack)
PUGIL_COMMAND(F15_RisingLeapCmd_Stick4, f15_commands::kRisingDown)
PUGIL_COMMAND(F15_RisingKickCmdComplete, f15_commands::kRisingComplete)
PUGIL_COMMAND(F15_EnterRisingKickPending, f15_commands::kRisingPending)
PUGIL_COMMAND(F15_FollowUpCmdDown, f15_commands::kFollowDown)
PUGIL_COMMAND(F15_FollowUpCmdDownForward, f15_commands::kFollowDownForward)
PUGIL_COMMAND(F15_FollowUpCmdForward, f15_commands::kFollowForward)
PUGIL_COMMAND(F15_ChainRushRepeatCmd_Button, f15_commands::kFollowButton)
PUGIL_COMMAND(F15_PendingSpecialStart, f15_commands::kPending)
PUGIL_COMMAND(F15_FlyingKickCmdLast, f15_commands::kKickLast)
PUGIL_COMMAND(F15_FlyingKickCmdButtonWait, f15_commands::kKickButton)
PUGIL_FIGHTER_ROUTINE(F15_SuperCmdDownAgain, f15_commands::SuperDownAgain)
PUGIL_COMMAND(F15_SuperCmdForwardButton, f15_commands::kSuperForwardButton)
PUGIL_COMMAND(F15_SuperCmdButtonWait, f15_commands::kSuperButton)
PUGIL_COMMAND(F15_ChainRushCmd_Stick2Button, f15_commands::kRushForward)
PUGIL_COMMAND(F15_ChainRushCmd_Button, f15_commands::kRushButton)
PUGIL_COMMAND(F15_RisingLeapCmd_Stick5Button, f15_commands::kRisingDownBack)
PUGIL_COMMAND(F15_RisingKickCmdButtonWait, f15_commands::kRisingButton)
PUGIL_COMMAND(F15_FollowUpCmdRun, f15_commands::kFollowRun)
PUGIL_COMMAND(F15_FlyingKickCmdRun, f15_commands::kKickRun)
PUGIL_COMMAND(F15_SuperRushCmd_Run, f15_commands::kSuperRun)
PUGIL_COMMAND(F15_RushCmdRun, f15_commands::kRushRun)
PUGIL_COMMAND(F15_RisingLeapCmd_Run, f15_commands::kRisingRun)
PUGIL_COMMAND(F15_CheckList, f15_commands::kChecks)

}  // namespace guest
