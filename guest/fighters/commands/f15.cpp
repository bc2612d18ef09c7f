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
inline constexpr cmd::Window kKickLoad{addr::F15_AirLaunchCmd_LoadWindow, kKickWindow, 0x83A31204, 0, 0, 0, false};
inline constexpr cmd::Window kSuperLoad{addr::F15_SuperRushCmd_LoadWindow, kSuperWindow, 0x83A31224, 0, 8, 0,
                                        false};
inline constexpr cmd::Window kRushLoad{addr::F15_RushCmdLoadWindow, kRushWindow, 0x83A31244, 15, 0, 0, false};
inline constexpr cmd::Window kRisingLoad{addr::F15_RisingKickCmdLoadWindow, kRisingWindow, 0x83A31264, 20, 0, 0,
                                         false};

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
inline constexpr cmd::ButtonWindow kSuperButton{addr::F15_SuperCmdButtonWait, kSuperWindow, addr::CurObj_ClearByteB0,
                                                0, cmd::kPunches, addr::F15_SuperRushCmd_Fire};
inline constexpr cmd::ButtonWindow kRushButton{addr::F15_ChainRushCmd_Button, kRushWindow, addr::CurObj_ClearByte90, 0,
                                               cmd::kPunches, addr::F15_RushCmdComplete};
inline constexpr cmd::ButtonWindow kKickButton{addr::F15_FlyingKickCmdButtonWait, kKickButtonWindow,
                                               addr::F15_FlyingKickCmdReset, 0, cmd::kKicks,
                                               addr::F15_AirLaunchCmd_Fire};
inline constexpr cmd::ButtonWindow kRisingButton{addr::F15_RisingKickCmdButtonWait, kRisingWindow,
                                                 addr::CurObj_ClearByte94, 0, cmd::kKicks,
                                                 addr::F15_RisingKickCmdComplete};
inline constexpr cmd::ButtonWindow kFollowButton{addr::F15_ChainRushRepeatCmd_Button, kFollowWindow,
                                                 addr::CurObj_ClearByteA0, 0, cmd::kPunches,
                                                 addr::F15_ChainRushRepeatCmd_Fire};

// The runners: state byte, table, its states; the super move's not while the version byte or flag is set,
// the flying kick's not while the version byte is set.
inline constexpr cmd::Detector kSuperRun{addr::F15_SuperRushCmd_Run, kSuperState, 0x83A315B0, 7,
                                         cmd::Gate::VersionByte};
inline constexpr cmd::Detector kRushRun{addr::F15_RushCmdRun, kRushState, 0x83A315CC, 4};
inline constexpr cmd::Detector kKickRun{addr::F15_FlyingKickCmdRun, kKickState, 0x83A3159C, 5, cmd::Gate::Byte};
inline constexpr cmd::Detector kRisingRun{addr::F15_RisingLeapCmd_Run, kRisingState, 0x83A315DC, 4};
inline constexpr cmd::Detector kFollowRun{addr::F15_FollowUpCmdRun, kFollowState, 0x83A3157C, 5};

inline constexpr cmd::CheckList kChecks{addr::F15_CheckList,
                                        {addr::F15_SuperRushCmd_Run, addr::F15_RushCmdRun, addr::F15_FlyingKickCmdRun,
                                         addr::F15_RisingLeapCmd_Run}};

// The completions: move, the window compared with the strength's least window, the strength bytes, the
// lightest button of the group, the table of least windows; the super move has no strength and needs four
// frames left, and the flying kick's entry writes the move and its strength itself. The rush records its
// command over this frame's latch for a player of the other version.
inline constexpr cmd::Decision kRushComplete{addr::F15_RushCmdComplete, 0, kRushWindow, 0x92, 0x93,
                                             cmd::Strength::Lightest, 0x0010, 0x83A31420, 0, 0, false, false, 0,
                                             addr::Player_VersionRuleCheckEntry, addr::F15_ChainRush_Start, 0, {},
                                             kMove, false, false, false, cmd::Records::OverForVersion};
inline constexpr cmd::Decision kRisingComplete{addr::F15_RisingKickCmdComplete, 2, kRisingWindow, 0x96, 0x97,
                                               cmd::Strength::Lightest, 0x0100, 0x83A31428, 0, 0, false, false, 0,
                                               addr::Player_VersionRuleCheckEntry, addr::F15_EnterRisingKick, 0,
                                               {}, kMove, false};
inline constexpr cmd::Decision kKickComplete{addr::F15_AirLaunchCmd_Fire, 6, kKickButtonWindow, 0xB8, 0,
                                             cmd::Strength::Lightest, 0x0100, 0x83A31418, 0, 0, false, false, 0,
                                             addr::Player_VersionRuleCheckEntry, addr::F15_AirLaunch_Start, 0, {},
                                             0, false};
inline constexpr cmd::Decision kSuperComplete{addr::F15_SuperRushCmd_Fire, 4, kSuperWindow, 0, 0,
                                              cmd::Strength::None, 0, 0, 4, 0, false, false, 0,
                                              addr::VezovRosterValueHook, addr::F15_EnterSuper, 0, {}, kMove, false};


// The entries: the detector they end, the bytes cleared with it, the move and strength they write, and
// the super meter gained by rule set (0: none), after the event counter and the answer.
inline constexpr auto kAfterAnswer = cmd::Order::MeterAfterAnswer;
inline constexpr cmd::Starter kEnterKick{.self = addr::F15_AirLaunch_Start, .tracker = kKickState,
                                         .meter = {7, 6}, .order = kAfterAnswer, .move = {kMove, 6},
                                         .committed = 0xB7, .candidate = 0xB8};
inline constexpr cmd::Starter kEnterSuper{.self = addr::F15_EnterSuper, .tracker = kSuperState, .meter = {},
                                          .order = kAfterAnswer, .clears = {kFollowState, kFollowRequest}};
inline constexpr cmd::Starter kEnterRush{.self = addr::F15_ChainRush_Start, .tracker = kRushState,
                                         .meter = {6, 4}, .order = kAfterAnswer,
                                         .clears = {kFollowState, kFollowRequest}};
inline constexpr cmd::Starter kEnterRising{.self = addr::F15_EnterRisingKick, .tracker = kRisingState,
                                           .meter = {8, 6}, .order = kAfterAnswer};

// The pending starters: the recorded strength into the move's strength byte, then the entry.
inline constexpr cmd::Resume kKickPending{addr::F15_AirLaunch_StartPending, 0xB8, addr::F15_AirLaunch_Start};
inline constexpr cmd::Resume kRushPending{addr::F15_ChainRush_StartPending, 0x93, addr::F15_ChainRush_Start};
inline constexpr cmd::Resume kRisingPending{addr::F15_EnterRisingKickPending, 0x97, addr::F15_EnterRisingKick};

// The pending start: the super move asks the meter's check while the version byte is clear.
inline constexpr cmd::PendingStart kPending{addr::F15_PendingSpecialStart, 4, addr::VezovRosterValueHook,
                                            addr::Player_VersionRuleCheckEntry, 0x83A314C4, 4, kMove, true};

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
