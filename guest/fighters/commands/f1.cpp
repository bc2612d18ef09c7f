// Fighter file F1 (fighter id 0): the command input of its five special moves. Each command is a record of
// the recogniser; its routines are registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f1_commands {

namespace cmd = fighters::commands;

// The moves' trackers: state and timer bytes, clear routine, window loader, last direction, buttons and
// start decision.
inline constexpr cmd::Command kMove0{.state = 0x94, .timer = 0x95, .clear = addr::CurObj_ClearByte94,
                                     .window = addr::F1_Move0ReloadWindow, .last = addr::F1_Move0LastStick,
                                     .last_state = 4, .buttons = cmd::kPunches,
                                     .rule_set_buttons = cmd::kPunches | 0x0100, .decide = addr::F1_Move0Decide};
// Move 2 owns four consecutive player bytes: state 0x90 and timer 0x91 here, candidate 0x92 and
// committed 0x93 in its decision. The other moves are laid out alike from 0x94, 0x98, 0xA0 and
// 0xE0. The window, detector, decision, starter and latched start repeat these offsets as plain
// numbers, so a change here must be made there too.
inline constexpr cmd::Command kMove2{.state = 0x90, .timer = 0x91, .clear = addr::CurObj_ClearByte90,
                                     .window = addr::F1_Move2ReloadWindow, .last = addr::F1_Move2LastStick,
                                     .last_state = 4, .buttons = cmd::kKicks, .rule_set_buttons = 0,
                                     .decide = addr::F1_Move2Decide};
// A last_state of 4 fits states that go up by two: first direction 0, middle one 2, last one 4,
// button window 6. Those are the four entries that kTrackMove4 has room for, so a further
// direction needs both a higher last_state and a longer jump table.
inline constexpr cmd::Command kMove4{.state = 0x98, .timer = 0x99, .clear = addr::CurObj_ClearByte98,
                                     .window = addr::F1_Move4ReloadWindow, .last = addr::F1_Move4LastStick,
                                     .last_state = 4, .buttons = cmd::kPunches, .rule_set_buttons = 0,
                                     .decide = addr::F1_Move4Decide};
// Three middle directions instead of one put the last direction two steps later: 4 + 2 * 2 = 8.
// The button window then falls on state 10, the sixth of the six entries in kTrackMove6.
inline constexpr cmd::Command kMove6{.state = 0xE0, .timer = 0xE1, .clear = addr::CurObj_ClearByteE0,
                                     .window = addr::F1_Move6ReloadWindow, .last = addr::F1_Move6LastStick,
                                     .last_state = 8, .buttons = cmd::kPunches, .rule_set_buttons = 0,
                                     .decide = addr::F1_Move6Decide};
// State 10 for the last direction leaves four middle states, 2, 4, 6 and 8, while three middle
// routines are defined for this move. One routine therefore has to serve two states, and the jump
// table of kTrackMove8, not the order of the records below, fixes which one runs when.
inline constexpr cmd::Command kMove8{.state = 0xA0, .timer = 0xA1, .clear = addr::CurObj_ClearByteA0,
                                     .window = addr::F1_Move8ReloadWindow, .last = addr::F1_Move8LastStick,
                                     .last_state = 10, .buttons = cmd::kPunches, .rule_set_buttons = 0,
                                     .decide = addr::F1_Move8Decide};

// The window loaders: timer byte, table of base windows, the window of the alternative rules, the extra.
inline constexpr cmd::Window kMove2Window{.self = addr::F1_Move2ReloadWindow, .timer = 0x91, .table = 0x83A2E428};
// The 15 belongs with rule_set_threshold 7 in kMove4Decision: under the alternative rules the
// window opens at 15, and the start decision wants at least 7 of it left. Lowering the 15 towards
// 7 leaves hardly any time for the button.
inline constexpr cmd::Window kMove4Window{.self = addr::F1_Move4ReloadWindow, .timer = 0x99, .table = 0x83A2E448,
                                          .rule_set = 15};
inline constexpr cmd::Window kMove8Window{.self = addr::F1_Move8ReloadWindow, .timer = 0xA1, .table = 0x83A2E468,
                                          .rule_set = 0, .extra = 8};
// The five window tables lie 0x20 bytes apart, from 0x83A2E428 for move 2 to 0x83A2E4A8 for move
// 6, in the move order 2, 4, 8, 0, 6. An index that ran past its 0x20 bytes would read the windows
// of the next move.
inline constexpr cmd::Window kMove0Window{.self = addr::F1_Move0ReloadWindow, .timer = 0x95, .table = 0x83A2E488};
// The self and timer values repeat kMove6.window and kMove6.timer. If they drifted apart, the
// tracker would reload one byte while the rest of the move looked at another.
inline constexpr cmd::Window kMove6Window{.self = addr::F1_Move6ReloadWindow, .timer = 0xE1, .table = 0x83A2E4A8};

// The first directions.
inline constexpr cmd::StickStep kMove0First = cmd::TrackerFirst(addr::F1_Move0FirstStick, kMove0, 4);
// Moves 0, 2 and 8 open on the same code 4, so one stick movement can start three trackers at
// once. They don't disturb each other because each keeps its progress in its own state and timer
// bytes.
inline constexpr cmd::StickStep kMove2First = cmd::TrackerFirst(addr::F1_Move2FirstStick, kMove2, 4);
inline constexpr cmd::StickStep kMove4First = cmd::TrackerFirst(addr::F1_Move4FirstStick, kMove4, 2);
// Code 1 opens move 6 and is also its last code in simple mode, see kMove6Last.
inline constexpr cmd::StickStep kMove6First = cmd::TrackerFirst(addr::F1_Move6FirstStick, kMove6, 1);
inline constexpr cmd::StickStep kMove8First = cmd::TrackerFirst(addr::F1_Move8FirstStick, kMove8, 4);

// The directions inside the windows (moves 8 and 6 call the debug sink on a frame without theirs).
inline constexpr cmd::Miss kSinks = cmd::Miss::Sinks;
// Move 2 runs through the codes 4, 5, 1 and move 0 through 4, 6, 2. The middle code is the two
// outer ones combined, 5 = 4 | 1 and 6 = 4 | 2, so the two inputs part at their second direction.
inline constexpr cmd::StickStep kMove2Stick5 = cmd::TrackerStep(addr::F1_Move2Stick5, kMove2, cmd::Code(5));
// Move 4 runs through 2, 4, 6: here the combined code 6 comes last, not in the middle as in move
// 0.
inline constexpr cmd::StickStep kMove4Stick4 = cmd::TrackerStep(addr::F1_Move4Stick4, kMove4, cmd::Code(4));
inline constexpr cmd::StickStep kMove8Stick6 = cmd::TrackerStep(addr::F1_Move8Stick6, kMove8, cmd::Code(6), kSinks);
inline constexpr cmd::StickStep kMove8Stick2 = cmd::TrackerStep(addr::F1_Move8Stick2, kMove8, cmd::Code(2), kSinks);
// This is the same code 4 as kMove8First, but the two can't be merged: the first direction opens
// the tracker, while this one counts only inside a window that is already running.
inline constexpr cmd::StickStep kMove8Stick4 = cmd::TrackerStep(addr::F1_Move8Stick4, kMove8, cmd::Code(4), kSinks);
inline constexpr cmd::StickStep kMove0Stick6 = cmd::TrackerStep(addr::F1_Move0Stick6, kMove0, cmd::Code(6));
inline constexpr cmd::StickStep kMove6Stick5 = cmd::TrackerStep(addr::F1_Move6Stick5, kMove6, cmd::Code(5), kSinks);
inline constexpr cmd::StickStep kMove6Stick4 = cmd::TrackerStep(addr::F1_Move6Stick4, kMove6, cmd::Code(4), kSinks);
inline constexpr cmd::StickStep kMove6Stick6 = cmd::TrackerStep(addr::F1_Move6Stick6, kMove6, cmd::Code(6), kSinks);

// The last directions (normal and simple mode).
inline constexpr cmd::StickStep kMove0Last = cmd::TrackerLast(addr::F1_Move0LastStick, kMove0, 2, 2);
inline constexpr cmd::StickStep kMove2Last = cmd::TrackerLast(addr::F1_Move2LastStick, kMove2, 1, 1);
inline constexpr cmd::StickStep kMove4Last = cmd::TrackerLast(addr::F1_Move4LastStick, kMove4, 6, 6);
// The last two arguments differ for this move alone: code 2 ends the input in normal mode and code
// 1 in simple mode. For the other moves both modes end on the same code.
inline constexpr cmd::StickStep kMove6Last = cmd::TrackerLast(addr::F1_Move6LastStick, kMove6, 2, 1);
// The last direction of move 8 passes kSinks like its middle ones; the last directions of the
// other four moves leave the miss handling at its default.
inline constexpr cmd::StickStep kMove8Last = cmd::TrackerLast(addr::F1_Move8LastStick, kMove8, 2, 2, kSinks);

// The button windows.
inline constexpr cmd::ButtonWindow kMove0Buttons = cmd::ButtonStep(addr::F1_Move0ButtonWindow, kMove0);
// The button step takes its mask and its decide address from the tracker record, so a change of
// buttons is made in kMove2 and not here. The decision has to follow, since its lightest bit must
// be one of the buttons accepted.
inline constexpr cmd::ButtonWindow kMove2Buttons = cmd::ButtonStep(addr::F1_Move2ButtonWindow, kMove2);
inline constexpr cmd::ButtonWindow kMove4Buttons = cmd::ButtonStep(addr::F1_Move4ButtonWindow, kMove4);
inline constexpr cmd::ButtonWindow kMove6Buttons = cmd::ButtonStep(addr::F1_Move6ButtonWindow, kMove6);
inline constexpr cmd::ButtonWindow kMove8Buttons = cmd::ButtonStep(addr::F1_Move8ButtonWindow, kMove8);

// The tracker stubs: state byte, jump table and its states; move 8 is not followed for a player whose
// version flag is set.
inline constexpr cmd::Detector kTrackMove2{.self = addr::F1_TrackMove2Command, .state = 0x90, .table = 0x83A2E688,
                                           .room = 4};
// The room of 7 matches the data: seven four-byte entries from 0x83A2E628 end at 0x83A2E644, where
// the table of move 0 begins. The gate sits in this record, so the check list can name move 8 for
// every player.
inline constexpr cmd::Detector kTrackMove8{.self = addr::F1_TrackMove8Command, .state = 0xA0, .table = 0x83A2E628,
                                           .room = 7, .gate = cmd::Gate::Version};
// Four entries of four bytes from 0x83A2E618 end at 0x83A2E628, the start of move 8's table. A
// larger room would let a bad state pick a routine of another move.
inline constexpr cmd::Detector kTrackMove4{.self = addr::F1_TrackMove4Command, .state = 0x98, .table = 0x83A2E618,
                                           .room = 4};
inline constexpr cmd::Detector kTrackMove6{.self = addr::F1_TrackMove6Command, .state = 0xE0, .table = 0x83A2E654,
                                           .room = 6};
inline constexpr cmd::Detector kTrackMove0{.self = addr::F1_TrackMove0Command, .state = 0x94, .table = 0x83A2E644,
                                           .room = 4};

// The entries must be the self addresses of the detectors above. In normal mode moves 8, 6 and 0
// all end on code 2 with a punch, so one input may complete more than one of them; the list names
// them in the order 8, 6, 0, which is not the order of their numbers and should be kept.
inline constexpr cmd::CheckList kChecks{.self = addr::F1_RunCommandChecks,
                                        .detectors = {addr::F1_TrackMove2Command, addr::F1_TrackMove8Command,
                                                      addr::F1_TrackMove4Command, addr::F1_TrackMove6Command,
                                                      addr::F1_TrackMove0Command}};

// The start decisions: move number, window byte, strength bytes, how the strength is found, the least
// window left, the guards, the rule check and the starter.
inline constexpr uint32_t kMove0NoShotFlags = 0x83C19C40u;  // one byte per side
// Under the alternative rules kMove0 also accepts button 0x0100, the bit that move 2 treats as its
// lightest kick. The NoShotKick strength covers that case, and kMove0Start names the same flag
// bytes for its meter, so decision and starter must keep pointing at one address.
inline constexpr cmd::Decision kMove0Decision{.self = addr::F1_Move0Decide, .move = 0, .timer = 0x95, .candidate = 0x96,
                                              .committed = 0x97, .strength = cmd::Strength::NoShotKick,
                                              .lightest = 0x0010, .thresholds = 0x83A2E4F0, .fixed_threshold = 0,
                                              .rule_set_threshold = 0, .simple_guard = true, .own_object = true,
                                              .no_shot_flags = kMove0NoShotFlags,
                                              .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F1_Move0Start};
// This is the one decision with simple_guard off and with a threshold for the alternative rules.
// That 7 is measured against the window of 15 from kMove4Window.
inline constexpr cmd::Decision kMove4Decision{.self = addr::F1_Move4Decide, .move = 4, .timer = 0x99, .candidate = 0x9A,
                                              .committed = 0x9B, .strength = cmd::Strength::Lightest,
                                              .lightest = 0x0010, .thresholds = 0x83A2E4E8, .fixed_threshold = 0,
                                              .rule_set_threshold = 7, .simple_guard = false, .own_object = false,
                                              .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F1_Move4Start};
// The threshold tables of moves 4, 0 and 6 follow each other 8 bytes apart, at 0x83A2E4E8,
// 0x83A2E4F0 and 0x83A2E4F8.
inline constexpr cmd::Decision kMove6Decision{.self = addr::F1_Move6Decide, .move = 6, .timer = 0xE1, .candidate = 0xE2,
                                              .committed = 0xE3, .strength = cmd::Strength::Lightest,
                                              .lightest = 0x0010, .thresholds = 0x83A2E4F8, .fixed_threshold = 0,
                                              .rule_set_threshold = 0, .simple_guard = true, .own_object = true,
                                              .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F1_Move6Start};
// There is no threshold table here: the address is 0 and the fixed 2 stands in for it. The rule
// check also differs from the other moves; it is the routine that kPending uses as its meter
// check, so a direct start and a pending one ask the same question.
inline constexpr cmd::Decision kMove8Decision{.self = addr::F1_Move8Decide, .move = 8, .timer = 0xA1, .candidate = 0xA2,
                                              .committed = 0xA3, .strength = cmd::Strength::Heaviest,
                                              .lightest = 0x0010, .thresholds = 0, .fixed_threshold = 2,
                                              .rule_set_threshold = 0, .simple_guard = true, .own_object = true,
                                              .no_shot_flags = 0, .rule_check = addr::VezovRosterValueHook,
                                              .start = addr::F1_Move8Start};

// Move 2 is a kick move, so its lightest button is 0x0100 where the punch moves have 0x0010. The
// decision has a separate branch for the air, and it clears 0x9C, the version byte that the air
// decision uses, so that a ground start does not inherit an air version. The other cleared byte,
// 0x9B, is also the committed byte of move 4, so the two moves are not independent there.
inline constexpr cmd::Decision kMove2Decision{.self = addr::F1_Move2Decide, .move = 2, .timer = 0x91, .candidate = 0x92,
                                              .committed = 0x93, .strength = cmd::Strength::Lightest,
                                              .lightest = 0x0100, .thresholds = 0x83A2E578, .fixed_threshold = 0,
                                              .rule_set_threshold = 0, .simple_guard = true, .own_object = false,
                                              .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F1_Move2Start, .air = addr::F1_Move2DecideAir,
                                              .clears = {0x9C, 0x9B}};
// Move 2 in the air: its version byte, the byte cleared, the least height.
inline constexpr cmd::AirDecision kMove2Air{.self = addr::F1_Move2DecideAir, .move = 2, .candidate = 0x92,
                                            .committed = 0x93, .version = 0x9C, .cleared = 0x9B, .min_height = 0x38,
                                            .rule_check = addr::Player_VersionRuleCheckB, .start = addr::F1_Move2Start};
// The pending move: move 8 asks for a full meter; the latched starts by move number.
inline constexpr cmd::PendingStart kPending{.self = addr::F1_StartPendingMove, .meter_move = 8,
                                            .meter_check = addr::VezovRosterValueHook,
                                            .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A2E564,
                                            .room = 5};

// The starters: the tracker they end, the meter they add and in which order.
inline constexpr cmd::Starter kMove0Start{.self = addr::F1_Move0Start, .tracker = 0x94,
                                          .meter = {.fixed = 2, .no_meter_flags = kMove0NoShotFlags}};
// Three paths end in this starter: the ground decision, the air decision and the latched start. A
// change to its meter or tracker therefore reaches all three.
inline constexpr cmd::Starter kMove2Start{.self = addr::F1_Move2Start, .tracker = 0x90, .meter = {.fixed = 6}};
inline constexpr cmd::Starter kMove4Start{.self = addr::F1_Move4Start, .tracker = 0x98, .meter = {.fixed = 7}};
// Move 0 adds the same fixed 2, but this starter alone sets an order, with the meter coming before
// the bump. Dropping the field would fall back to the order the other starters use.
inline constexpr cmd::Starter kMove6Start{.self = addr::F1_Move6Start, .tracker = 0xE0, .meter = {.fixed = 2},
                                          .order = cmd::Order::MeterThenBump};
// The empty meter record names no amount to add, which suits a move that asks for a full meter
// before it starts.
inline constexpr cmd::Starter kMove8Start{.self = addr::F1_Move8Start, .tracker = 0xA0, .meter = {}};

// The latched starts.
inline constexpr cmd::Resume kMove0Resume{.self = addr::F1_Move0Resume, .committed = 0x97,
                                          .start = addr::F1_Move0Start};
// The latched start clears the same two bytes as the ground decision. Keep both lists equal, or a
// version left in 0x9C could survive on one path and not on the other.
inline constexpr cmd::Resume kMove2Resume{.self = addr::F1_Move2Resume, .committed = 0x93, .start = addr::F1_Move2Start,
                                          .clears = {0x9C, 0x9B}};
// The strength comes from the committed byte 0x9B, which the ground decision and the latched start
// of move 2 clear. A move 4 strength latched there does not outlast a start of move 2 by those
// paths.
inline constexpr cmd::Resume kMove4Resume{.self = addr::F1_Move4Resume, .committed = 0x9B,
                                          .start = addr::F1_Move4Start};
inline constexpr cmd::Resume kMove6Resume{.self = addr::F1_Move6Resume, .committed = 0xE3,
                                          .start = addr::F1_Move6Start};
// Move numbers go up by two, so move 8 is the fifth and last of the five entries that kPending has
// room for. Five four-byte entries from 0x83A2E564 end at 0x83A2E578, where the thresholds of move
// 2 begin.
inline constexpr cmd::Resume kMove8Resume{.self = addr::F1_Move8Resume, .committed = 0xA3,
                                          .start = addr::F1_Move8Start};

// The move-6 tracker's clear routine, which other files use as well: +0xE0 = 0, nothing else.
inline void ClearByteE0(uint8_t* base) { fighters::Player(base).Set8(kMove6.state, 0); }

}  // namespace guest::f1_commands

namespace guest {

// The first argument of each line must be the routine whose address stands in the record's self
// field, because the records refer to each other by address and not by C++ name. The clear routine
// for 0xE0 uses another macro since it is a plain function and not a record.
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
