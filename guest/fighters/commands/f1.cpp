// Fighter file F1 (fighter id 0): the command input of its five special moves. Each command is a record of
// the recogniser; its routines are registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f1_commands {

namespace cmd = fighters::commands;

// The moves' trackers: state and timer bytes, clear routine, window loader, last direction, buttons and
// start decision.
inline constexpr cmd::Command kMove0{0x94, 0x95, addr::CurObj_ClearByte94, addr::F1_Move0ReloadWindow,
                                     addr::F1_Move0LastStick, 4, cmd::kPunches, cmd::kPunches | 0x0100,
                                     addr::F1_Move0Decide};
inline constexpr cmd::Command kMove2{0x90, 0x91, addr::CurObj_ClearByte90, addr::F1_Move2ReloadWindow,
                                     addr::F1_Move2LastStick, 4, cmd::kKicks, 0, addr::F1_Move2Decide};
inline constexpr cmd::Command kMove4{0x98, 0x99, addr::CurObj_ClearByte98, addr::F1_Move4ReloadWindow,
                                     addr::F1_Move4LastStick, 4, cmd::kPunches, 0, addr::F1_Move4Decide};
inline constexpr cmd::Command kMove6{0xE0, 0xE1, addr::CurObj_ClearByteE0, addr::F1_Move6ReloadWindow,
                                     addr::F1_Move6LastStick, 8, cmd::kPunches, 0, addr::F1_Move6Decide};
inline constexpr cmd::Command kMove8{0xA0, 0xA1, addr::CurObj_ClearByteA0, addr::F1_Move8ReloadWindow,
                                     addr::F1_Move8LastStick, 10, cmd::kPunches, 0, addr::F1_Move8Decide};

// The window loaders: timer byte, table of base windows, the window of the alternative rules, the extra.
inline constexpr cmd::Window kMove2Window{addr::F1_Move2ReloadWindow, 0x91, 0x83A2E428};
inline constexpr cmd::Window kMove4Window{addr::F1_Move4ReloadWindow, 0x99, 0x83A2E448, 15};
inline constexpr cmd::Window kMove8Window{addr::F1_Move8ReloadWindow, 0xA1, 0x83A2E468, 0, 8};
inline constexpr cmd::Window kMove0Window{addr::F1_Move0ReloadWindow, 0x95, 0x83A2E488};
inline constexpr cmd::Window kMove6Window{addr::F1_Move6ReloadWindow, 0xE1, 0x83A2E4A8};

// The first directions.
inline constexpr cmd::StickStep kMove0First = cmd::TrackerFirst(addr::F1_Move0FirstStick, kMove0, 4);
inline constexpr cmd::StickStep kMove2First = cmd::TrackerFirst(addr::F1_Move2FirstStick, kMove2, 4);
inline constexpr cmd::StickStep kMove4First = cmd::TrackerFirst(addr::F1_Move4FirstStick, kMove4, 2);
inline constexpr cmd::StickStep kMove6First = cmd::TrackerFirst(addr::F1_Move6FirstStick, kMove6, 1);
inline constexpr cmd::StickStep kMove8First = cmd::TrackerFirst(addr::F1_Move8FirstStick, kMove8, 4);

// The directions inside the windows (moves 8 and 6 call the debug sink on a frame without theirs).
inline constexpr cmd::Miss kSinks = cmd::Miss::Sinks;
inline constexpr cmd::StickStep kMove2Stick5 = cmd::TrackerStep(addr::F1_Move2Stick5, kMove2, cmd::Code(5));
inline constexpr cmd::StickStep kMove4Stick4 = cmd::TrackerStep(addr::F1_Move4Stick4, kMove4, cmd::Code(4));
inline constexpr cmd::StickStep kMove8Stick6 = cmd::TrackerStep(addr::F1_Move8Stick6, kMove8, cmd::Code(6), kSinks);
inline constexpr cmd::StickStep kMove8Stick2 = cmd::TrackerStep(addr::F1_Move8Stick2, kMove8, cmd::Code(2), kSinks);
inline constexpr cmd::StickStep kMove8Stick4 = cmd::TrackerStep(addr::F1_Move8Stick4, kMove8, cmd::Code(4), kSinks);
inline constexpr cmd::StickStep kMove0Stick6 = cmd::TrackerStep(addr::F1_Move0Stick6, kMove0, cmd::Code(6));
inline constexpr cmd::StickStep kMove6Stick5 = cmd::TrackerStep(addr::F1_Move6Stick5, kMove6, cmd::Code(5), kSinks);
inline constexpr cmd::StickStep kMove6Stick4 = cmd::TrackerStep(addr::F1_Move6Stick4, kMove6, cmd::Code(4), kSinks);
inline constexpr cmd::StickStep kMove6Stick6 = cmd::TrackerStep(addr::F1_Move6Stick6, kMove6, cmd::Code(6), kSinks);

// The last directions (normal and simple mode).
inline constexpr cmd::StickStep kMove0Last = cmd::TrackerLast(addr::F1_Move0LastStick, kMove0, 2, 2);
inline constexpr cmd::StickStep kMove2Last = cmd::TrackerLast(addr::F1_Move2LastStick, kMove2, 1, 1);
inline constexpr cmd::StickStep kMove4Last = cmd::TrackerLast(addr::F1_Move4LastStick, kMove4, 6, 6);
inline constexpr cmd::StickStep kMove6Last = cmd::TrackerLast(addr::F1_Move6LastStick, kMove6, 2, 1);
inline constexpr cmd::StickStep kMove8Last = cmd::TrackerLast(addr::F1_Move8LastStick, kMove8, 2, 2, kSinks);

// The button windows.
inline constexpr cmd::ButtonWindow kMove0Buttons = cmd::ButtonStep(addr::F1_Move0ButtonWindow, kMove0);
inline constexpr cmd::ButtonWindow kMove2Buttons = cmd::ButtonStep(addr::F1_Move2ButtonWindow, kMove2);
inline constexpr cmd::ButtonWindow kMove4Buttons = cmd::ButtonStep(addr::F1_Move4ButtonWindow, kMove4);
inline constexpr cmd::ButtonWindow kMove6Buttons = cmd::ButtonStep(addr::F1_Move6ButtonWindow, kMove6);
inline constexpr cmd::ButtonWindow kMove8Buttons = cmd::ButtonStep(addr::F1_Move8ButtonWindow, kMove8);

// The tracker stubs: state byte, jump table and its states; move 8 is not followed for a player whose
// version flag is set.
inline constexpr cmd::Detector kTrackMove2{addr::F1_TrackMove2Command, 0x90, 0x83A2E688, 4};
inline constexpr cmd::Detector kTrackMove8{addr::F1_TrackMove8Command, 0xA0, 0x83A2E628, 7, cmd::Gate::Version};
inline constexpr cmd::Detector kTrackMove4{addr::F1_TrackMove4Command, 0x98, 0x83A2E618, 4};
inline constexpr cmd::Detector kTrackMove6{addr::F1_TrackMove6Command, 0xE0, 0x83A2E654, 6};
inline constexpr cmd::Detector kTrackMove0{addr::F1_TrackMove0Command, 0x94, 0x83A2E644, 4};

inline constexpr cmd::CheckList kChecks{
    addr::F1_RunCommandChecks,
    {addr::F1_TrackMove2Command, addr::F1_TrackMove8Command, addr::F1_TrackMove4Command,
     addr::F1_TrackMove6Command, addr::F1_TrackMove0Command}};

// The start decisions: move number, window byte, strength bytes, how the strength is found, the least
// window left, the guards, the rule check and the starter.
inline constexpr uint32_t kMove0NoShotFlags = 0x83C19C40u;  // one byte per side
inline constexpr cmd::Decision kMove0Decision{addr::F1_Move0Decide, 0, 0x95, 0x96, 0x97,
                                              cmd::Strength::NoShotKick, 0x0010, 0x83A2E4F0, 0, 0, true, true,
                                              kMove0NoShotFlags, addr::Player_VersionRuleCheckEntry,
                                              addr::F1_Move0Start};
inline constexpr cmd::Decision kMove4Decision{addr::F1_Move4Decide, 4, 0x99, 0x9A, 0x9B,
                                              cmd::Strength::Lightest, 0x0010, 0x83A2E4E8, 0, 7, false, false,
                                              0, addr::Player_VersionRuleCheckEntry, addr::F1_Move4Start};
inline constexpr cmd::Decision kMove6Decision{addr::F1_Move6Decide, 6, 0xE1, 0xE2, 0xE3,
                                              cmd::Strength::Lightest, 0x0010, 0x83A2E4F8, 0, 0, true, true,
                                              0, addr::Player_VersionRuleCheckEntry, addr::F1_Move6Start};
inline constexpr cmd::Decision kMove8Decision{addr::F1_Move8Decide, 8, 0xA1, 0xA2, 0xA3,
                                              cmd::Strength::Heaviest, 0x0010, 0, 2, 0, true, true,
                                              0, addr::VezovRosterValueHook, addr::F1_Move8Start};

inline constexpr cmd::Decision kMove2Decision{addr::F1_Move2Decide, 2, 0x91, 0x92, 0x93,
                                              cmd::Strength::Lightest, 0x0100, 0x83A2E578, 0, 0, true, false,
                                              0, addr::Player_VersionRuleCheckEntry, addr::F1_Move2Start,
                                              addr::F1_Move2DecideAir, {0x9C, 0x9B}};
// Move 2 in the air: its version byte, the byte cleared, the least height.
inline constexpr cmd::AirDecision kMove2Air{addr::F1_Move2DecideAir, 2, 0x92, 0x93, 0x9C, 0x9B, 0x38,
                                            addr::Player_VersionRuleCheckB, addr::F1_Move2Start};
// The pending move: move 8 asks for a full meter; the latched starts by move number.
inline constexpr cmd::PendingStart kPending{addr::F1_StartPendingMove, 8, addr::VezovRosterValueHook,
                                            addr::Player_VersionRuleCheckEntry, 0x83A2E564, 5};

// The starters: the tracker they end, the meter they add and in which order.
inline constexpr cmd::Starter kMove0Start{addr::F1_Move0Start, 0x94, {.fixed = 2, .no_meter_flags = kMove0NoShotFlags}};
inline constexpr cmd::Starter kMove2Start{addr::F1_Move2Start, 0x90, {6}};
inline constexpr cmd::Starter kMove4Start{addr::F1_Move4Start, 0x98, {7}};
inline constexpr cmd::Starter kMove6Start{addr::F1_Move6Start, 0xE0, {2}, cmd::Order::MeterThenBump};
inline constexpr cmd::Starter kMove8Start{addr::F1_Move8Start, 0xA0, {}};

// The latched starts.
inline constexpr cmd::Resume kMove0Resume{addr::F1_Move0Resume, 0x97, addr::F1_Move0Start};
inline constexpr cmd::Resume kMove2Resume{addr::F1_Move2Resume, 0x93, addr::F1_Move2Start, {0x9C, 0x9B}};
inline constexpr cmd::Resume kMove4Resume{addr::F1_Move4Resume, 0x9B, addr::F1_Move4Start};
inline constexpr cmd::Resume kMove6Resume{addr::F1_Move6Resume, 0xE3, addr::F1_Move6Start};
inline constexpr cmd::Resume kMove8Resume{addr::F1_Move8Resume, 0xA3, addr::F1_Move8Start};

// The move-6 tracker's clear routine, which other files use as well: +0xE0 = 0, nothing else.
inline void ClearByteE0(uint8_t* base) { fighters::Player(base).Set8(kMove6.state, 0); }

}  // namespace guest::f1_commands

namespace guest {

PUGIL_COMMAND(F1_Move2ReloadWindow, f1_commands::kMove2Window)
PUGIL_COMMAND(F1_Move4ReloadWindow, f1_commands::kMove4Window)
PUGIL_COMMAND(F1_Move8ReloadWindow, f1_commands::kMove8Window)
PUGIL_COMMAND(F1_Move0ReloadWindow, f1_commands::kMove0Window)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteE0, f1_commands::ClearByteE0)
PUGIL_COMMAND(F1_Move6ReloadWindow, f1_commands::kMove6Window)
PUGIL_COMMAND(F1_Move2Stick5, f1_commands::kMove2Stick5)
PUGIL_COMMAND(F1_Move4Stick4, f1_commands::kMove4Stick4)
PUGIL_COMMAND(F1_Move8Stick6, f1_commands::kMove8Stick6)
PUGIL_COMMAND(F1_Move8Stick2, f1_commands::kMove8Stick2)
PUGIL_COMMAND(F1_Move8Stick4, f1_commands::kMove8Stick4)
PUGIL_COMMAND(F1_Move0Stick6, f1_commands::kMove0Stick6)
PUGIL_COMMAND(F1_Move6Stick5, f1_commands::kMove6Stick5)
PUGIL_COMMAND(F1_Move6Stick4, f1_commands::kMove6Stick4)
PUGIL_COMMAND(F1_Move6Stick6, f1_commands::kMove6Stick6)
PUGIL_COMMAND(F1_Move4LastStick, f1_commands::kMove4Last)
PUGIL_COMMAND(F1_Move4ButtonWindow, f1_commands::kMove4Buttons)
PUGIL_COMMAND(F1_Move8LastStick, f1_commands::kMove8Last)
PUGIL_COMMAND(F1_Move8ButtonWindow, f1_commands::kMove8Buttons)
PUGIL_COMMAND(F1_Move0LastStick, f1_commands::kMove0Last)
PUGIL_COMMAND(F1_Move0ButtonWindow, f1_commands::kMove0Buttons)
PUGIL_COMMAND(F1_Move6LastStick, f1_commands::kMove6Last)
PUGIL_COMMAND(F1_Move6ButtonWindow, f1_commands::kMove6Buttons)
PUGIL_COMMAND(F1_Move2LastStick, f1_commands::kMove2Last)
PUGIL_COMMAND(F1_Move2ButtonWindow, f1_commands::kMove2Buttons)
PUGIL_COMMAND(F1_Move4FirstStick, f1_commands::kMove4First)
PUGIL_COMMAND(F1_Move8FirstStick, f1_commands::kMove8First)
PUGIL_COMMAND(F1_Move0FirstStick, f1_commands::kMove0First)
PUGIL_COMMAND(F1_Move6FirstStick, f1_commands::kMove6First)
PUGIL_COMMAND(F1_Move2FirstStick, f1_commands::kMove2First)
PUGIL_COMMAND(F1_TrackMove4Command, f1_commands::kTrackMove4)
PUGIL_COMMAND(F1_TrackMove8Command, f1_commands::kTrackMove8)
PUGIL_COMMAND(F1_TrackMove0Command, f1_commands::kTrackMove0)
PUGIL_COMMAND(F1_TrackMove6Command, f1_commands::kTrackMove6)
PUGIL_COMMAND(F1_TrackMove2Command, f1_commands::kTrackMove2)
PUGIL_COMMAND(F1_RunCommandChecks, f1_commands::kChecks)
PUGIL_COMMAND(F1_Move2Start, f1_commands::kMove2Start)
PUGIL_COMMAND(F1_Move2DecideAir, f1_commands::kMove2Air)
PUGIL_COMMAND(F1_Move2Resume, f1_commands::kMove2Resume)
PUGIL_COMMAND(F1_StartPendingMove, f1_commands::kPending)
PUGIL_COMMAND(F1_Move2Decide, f1_commands::kMove2Decision)
PUGIL_COMMAND(F1_Move4Start, f1_commands::kMove4Start)
PUGIL_COMMAND(F1_Move8Start, f1_commands::kMove8Start)
PUGIL_COMMAND(F1_Move0Start, f1_commands::kMove0Start)
PUGIL_COMMAND(F1_Move6Start, f1_commands::kMove6Start)
PUGIL_COMMAND(F1_Move4Decide, f1_commands::kMove4Decision)
PUGIL_COMMAND(F1_Move4Resume, f1_commands::kMove4Resume)
PUGIL_COMMAND(F1_Move8Decide, f1_commands::kMove8Decision)
PUGIL_COMMAND(F1_Move8Resume, f1_commands::kMove8Resume)
PUGIL_COMMAND(F1_Move0Decide, f1_commands::kMove0Decision)
PUGIL_COMMAND(F1_Move0Resume, f1_commands::kMove0Resume)
PUGIL_COMMAND(F1_Move6Decide, f1_commands::kMove6Decision)
PUGIL_COMMAND(F1_Move6Resume, f1_commands::kMove6Resume)

}  // namespace guest
