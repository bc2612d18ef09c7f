// Fighter file F2 (fighter id 1): the command input of its special moves that the recogniser's records
// carry: the three motion states of move 8 with their window and button window, the hold, release, last
// direction and button window routines of the charge commands of moves 6, 4 and 0, the tracker stubs and
// the latched starts of moves 8, 4, 2 and 0 and the check list. Each is a record of the recogniser, registered
// one per line.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f2_commands {

namespace cmd = fighters::commands;

// Move 8's motion command: state +0x96, timer +0x97; its last direction and start decision follow it.
inline constexpr cmd::Command kMove8{.state = 0x96, .timer = 0x97, .clear = addr::CurObj_ClearByte96,
                                     .window = addr::F2_ReloadMove8Window, .last = addr::F2_Move8LastStep,
                                     .last_state = 6, .buttons = cmd::kPunches, .rule_set_buttons = 0,
                                     .decide = addr::F2_DecideMove8};
inline constexpr cmd::StickStep kMove8Step2 = cmd::TrackerStep(addr::F2_Move8Step2, kMove8, cmd::Code(2));
inline constexpr cmd::StickStep kMove8Step6 = cmd::TrackerStep(addr::F2_Move8Step6, kMove8, cmd::Code(6));
inline constexpr cmd::StickStep kMove8Step4 = cmd::TrackerStep(addr::F2_Move8Step4, kMove8, cmd::Code(4));

// The windows: a table value drawn at random plus the side's bonus; move 6 takes 12 frames under the
// alternative rule set and draws the random byte all the same. No shortened commands in this file.
inline constexpr cmd::Window kMove8Window{.self = addr::F2_ReloadMove8Window, .timer = 0x97, .table = 0x83A2E6A4,
                                          .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow,
                                          .reads_simple = false};
inline constexpr cmd::Window kMove6Window{.self = addr::F2_ReloadMove6Window, .timer = 0x95, .table = 0x83A2E6C4,
                                          .rule_set = 12, .extra = 0, .simple = cmd::kSimpleWindow,
                                          .reads_simple = false, .draws_always = true};

// The charges: move 6 on stick bit 0x0001, move 4 on 0x0004 (both restart through their reset, which puts
// the tracker back at state 2), move 0 on 0x0001 (its count starts again in the same state).
inline constexpr uint32_t kMove0ChargeTime = 0x83B41AB8u;  // the long addressing the charge time
inline constexpr cmd::ChargeLoad kMove0Load{.self = addr::F2_LoadMove0ChargeTime, .hold = 0x89, .window = 0,
                                            .pointers = {kMove0ChargeTime, kMove0ChargeTime, kMove0ChargeTime},
                                            .clear_d0 = false};
inline constexpr cmd::ChargeHold kMove6Hold{.self = addr::F2_HoldMove6Charge, .state = 0x94, .hold = 0x95,
                                            .bit = 0x0001, .load = addr::F2_ResetMove6Charge};
inline constexpr cmd::ChargeHold kMove4Hold{.self = addr::F2_HoldMove4Charge, .state = 0x90, .hold = 0x91,
                                            .bit = 0x0004, .load = addr::F2_ResetMove4Charge};
inline constexpr cmd::ChargeHold kMove0Hold{.self = addr::F2_HoldMove0Charge, .state = 0x88, .hold = 0x89,
                                            .bit = 0x0001, .load = addr::F2_LoadMove0ChargeTime};
inline constexpr cmd::ChargeRelease kMove4Release{.self = addr::F2_ReleaseMove4Charge, .state = 0x90,
                                                  .word = fighters::field::kStickInput, .bit = 0x0004, .window = 0x91,
                                                  .table = 0x83A2E6E4, .advance = 0};
inline constexpr cmd::ChargeRelease kMove0Release{.self = addr::F2_ReleaseMove0Charge, .state = 0x88,
                                                  .word = fighters::field::kStickInput, .bit = 0x0001, .window = 0x89,
                                                  .table = 0x83A2E704, .advance = 0};

// The last directions of moves 4 and 0: the bit 0x0008, or the stick value 2 exactly, inside the window;
// the state moves on, the button window opens with 12 frames and the buttons are tested at once.
inline constexpr cmd::StickStep kMove4Last = cmd::WindowLast(addr::F2_Move4LastStep, 0x90, 0x91,
                                                             addr::F2_ResetMove4Charge, cmd::Bit(0x0008),
                                                             cmd::OpenWindow(0x91, 12), cmd::kKicks,
                                                             addr::F2_DecideMove4);
inline constexpr cmd::StickStep kMove0Last = cmd::WindowLast(addr::F2_Move0LastStep, 0x88, 0x89,
                                                             addr::CurObj_ClearByte88, cmd::Code(2),
                                                             cmd::OpenWindow(0x89, 12), cmd::kPunches,
                                                             addr::F2_DecideMove0);
// Move 0's first state: the state moved on and the charge time loaded.
inline constexpr cmd::Advance kMove0Begin{.self = addr::F2_BeginMove0Charge, .state = 0x88,
                                          .load = addr::F2_LoadMove0ChargeTime};

// The button windows: counted down first; run out, the try ends (moves 8 and 0) or the charge starts again
// (moves 6 and 4).
inline constexpr cmd::ButtonWindow kMove8Buttons{.self = addr::F2_Move8ButtonWindow, .timer = 0x97,
                                                 .clear = addr::CurObj_ClearByte96, .counter = 0,
                                                 .buttons = cmd::kPunches, .decide = addr::F2_DecideMove8};
inline constexpr cmd::ButtonWindow kMove6Buttons{.self = addr::F2_Move6ButtonWindow, .timer = 0x95,
                                                 .clear = addr::F2_ResetMove6Charge, .counter = 0,
                                                 .buttons = cmd::kPunches, .decide = addr::F2_DecideMove6};
inline constexpr cmd::ButtonWindow kMove4Buttons{.self = addr::F2_Move4ButtonWindow, .timer = 0x91,
                                                 .clear = addr::F2_ResetMove4Charge, .counter = 0,
                                                 .buttons = cmd::kKicks, .decide = addr::F2_DecideMove4};
inline constexpr cmd::ButtonWindow kMove0Buttons{.self = addr::F2_Move0ButtonWindow, .timer = 0x89,
                                                 .clear = addr::CurObj_ClearByte88, .counter = 0,
                                                 .buttons = cmd::kPunches, .decide = addr::F2_DecideMove0};

// The latched starts: the latched strength committed, then the move's entry.
inline constexpr cmd::Resume kMove8Resume{.self = addr::F2_ResumeMove8, .committed = 0x99,
                                          .start = addr::F2_StartMove8};
inline constexpr cmd::Resume kMove4Resume{.self = addr::F2_ResumeMove4, .committed = 0x93,
                                          .start = addr::F2_StartMove4};
inline constexpr cmd::Resume kMove2Resume{.self = addr::F2_ResumeMove2, .committed = 0x8F,
                                          .start = addr::F2_StartMove2};
inline constexpr cmd::Resume kMove0Resume{.self = addr::F2_ResumeMove0, .committed = 0x8B,
                                          .start = addr::F2_StartMove0};

// The tracker stubs (move 6's asks the version flag first) and the check list in its fixed order.
inline constexpr cmd::Detector kTrackMove8{.self = addr::F2_TrackMove8Command, .state = 0x96, .table = 0x83A2E8AC,
                                           .room = 5};
inline constexpr cmd::Detector kTrackMove6{.self = addr::F2_TrackMove6Command, .state = 0x94, .table = 0x83A2E8C0,
                                           .room = 7, .gate = cmd::Gate::Version};
inline constexpr cmd::Detector kTrackMove0{.self = addr::F2_TrackMove0Command, .state = 0x88, .table = 0x83A2E8F0,
                                           .room = 5};
inline constexpr cmd::Detector kTrackMove2{.self = addr::F2_TrackMove2Command, .state = 0x8C, .table = 0x83A2E820,
                                           .room = 2};
inline constexpr cmd::Detector kTrackMove4{.self = addr::F2_TrackMove4Command, .state = 0x90, .table = 0x83A2E8DC,
                                           .room = 5};
inline constexpr cmd::CheckList kChecks{.self = addr::F2_RunCommandChecks,
                                        .detectors = {addr::F2_TrackMove8Command, addr::F2_TrackMove6Command,
                                                      addr::F2_TrackMove0Command, addr::F2_TrackMove2Command,
                                                      addr::F2_TrackMove4Command}};

// What the rest of the file's command input adds: the charge restarts, the mash counters, the starters,
// the start decisions, the pending start, and the last states of moves 8 and 6 with move 6's middle steps.
inline constexpr uint32_t kMoveByte = 0x80;      // the file's special-move number
inline constexpr uint32_t kAnswerStarted = 0xFFFFFFFFu;  // D0 = -1 from the starters of moves 8, 6 and 4
inline constexpr uint8_t kReachBox = 3;

// The charge restarts of moves 6 and 4: the tracker back at state 2 with the full charge time (move 6's
// by rule set).
inline constexpr cmd::ChargeLoad kMove6Reset{.self = addr::F2_ResetMove6Charge, .hold = 0x95, .window = 0,
                                             .pointers = {0x83B41AC0u, 0x83B41AC0u, 0x83B41BE8u}, .clear_d0 = false,
                                             .state = {.byte = 0x94, .value = 2}};
inline constexpr cmd::ChargeLoad kMove4Reset{.self = addr::F2_ResetMove4Charge, .hold = 0x91, .window = 0,
                                             .pointers = {0x83B41ABCu, 0x83B41ABCu, 0x83B41ABCu}, .clear_d0 = false,
                                             .state = {.byte = 0x90, .value = 2}};

// Move 6's long charge command: after the release, stick bits 0x0002 and 0x0001 each inside its window,
// then bit 0x0002 and a punch; a run-out window starts the charge again.
inline constexpr cmd::Command kMove6{.state = 0x94, .timer = 0x95, .clear = addr::F2_ResetMove6Charge,
                                     .window = addr::F2_ReloadMove6Window, .last = addr::F2_Move6LastStep,
                                     .last_state = 10, .buttons = cmd::kPunches, .rule_set_buttons = 0,
                                     .decide = addr::F2_DecideMove6};
inline constexpr cmd::ChargeRelease kMove6Release{.self = addr::F2_ReleaseMove6Charge, .state = 0x94,
                                                  .word = fighters::field::kStickInput, .bit = 0x0001, .window = 0,
                                                  .table = 0, .advance = 0, .loader = addr::F2_ReloadMove6Window};
inline constexpr cmd::StickStep kMove6StepBit2 = cmd::TrackerStep(addr::F2_Move6StepBit2, kMove6, cmd::Bit(0x0002));
inline constexpr cmd::StickStep kMove6StepBit1 = cmd::TrackerStep(addr::F2_Move6StepBit1, kMove6, cmd::Bit(0x0001));

// The last directions of moves 8 and 6: the bit inside the window reloads the button window (12 and 16
// frames) and tests the punches at once; the state moves on to the button window only under its rule bit.
inline constexpr cmd::StickStep kMove8Last = cmd::WindowLast(addr::F2_Move8LastStep, 0x96, 0x97,
                                                             addr::CurObj_ClearByte96, cmd::Bit(0x0001),
                                                             cmd::OpenWindow(0x97, 12), cmd::kPunches,
                                                             addr::F2_DecideMove8, 18);
inline constexpr cmd::StickStep kMove6Last = cmd::WindowLast(addr::F2_Move6LastStep, 0x94, 0x95,
                                                             addr::F2_ResetMove6Charge, cmd::Bit(0x0002),
                                                             cmd::OpenWindow(0x95, 16), cmd::kPunches,
                                                             addr::F2_DecideMove6, 17);

// Move 2's mash command: three press counters, set up once, counted every frame.
inline constexpr cmd::MashSetup kMove2Setup{.self = addr::F2_InitMove2Counters, .state = 0x8C,
                                            .timers = {0xC5, 0xC7, 0xC9}};
inline constexpr cmd::MashCount kMashCount{.self = addr::F2_UpdateMashCounter, .presses = 0xC0};

// The starters: the tracker ended, the meter and the event counter, the move's flag bytes, the answer.
inline constexpr cmd::Starter kStart8{.self = addr::F2_StartMove8, .tracker = 0x96, .meter = {.fixed = 12},
                                      .order = cmd::Order::MeterThenBump, .clears = {0x9A, 0},
                                      .also = {.byte = 0x2BF, .value = 1}, .answer = kAnswerStarted};
inline constexpr cmd::Starter kStart6{.self = addr::F2_StartMove6, .tracker = 0x94, .meter = {}, .clears = {0x9A, 0},
                                      .move = {.byte = kMoveByte, .value = 6}, .answer = kAnswerStarted};
inline constexpr cmd::Starter kStart4{.self = addr::F2_StartMove4, .tracker = 0x90, .meter = {.fixed = 9},
                                      .order = cmd::Order::NoBump, .clears = {0x9A, 0},
                                      .move = {.byte = kMoveByte, .value = 4}, .answer = kAnswerStarted};
inline constexpr cmd::Starter kStart2{.self = addr::F2_StartMove2, .tracker = 0, .meter = {.fixed = 6}};
inline constexpr cmd::Starter kStart0{.self = addr::F2_StartMove0, .tracker = 0x88, .meter = {.fixed = 9},
                                      .clears = {0x9A, 0x9B}, .move = {.byte = kMoveByte, .value = 0}};

// The start decisions: the strength written before the window is tested against the least window left
// by strength; move 8 needs the opponent in reach, move 6 has no strength, move 0 always records its move.
// The committed strength byte follows the one found.
constexpr cmd::Decision StrengthDecision(uint32_t self, uint8_t move, uint32_t timer, uint32_t candidate,
                                         uint16_t lightest, uint32_t thresholds, uint32_t start) {
  cmd::Decision d{};
  d.self = self;
  d.move = move;
  d.timer = timer;
  d.candidate = candidate;
  d.committed = candidate + 1;
  d.strength = cmd::Strength::Lightest;
  d.lightest = lightest;
  d.thresholds = thresholds;
  d.rule_check = addr::Player_VersionRuleCheckEntry;
  d.start = start;
  d.move_byte = kMoveByte;
  d.reads_simple = false;
  d.candidate_first = true;
  return d;
}
constexpr cmd::Decision WithReach(cmd::Decision d) {
  d.reach = addr::Player_GrabReachCheck;
  d.reach_box = kReachBox;
  return d;
}
constexpr cmd::Decision ByteThresholdsAlwaysRecorded(cmd::Decision d) {
  d.threshold_bytes = true;
  d.records = cmd::Records::Always;
  return d;
}
constexpr cmd::Decision WithoutStrength(uint32_t self, uint8_t move, uint32_t timer, uint8_t least,
                                        uint32_t rule_check, uint32_t start) {
  cmd::Decision d = StrengthDecision(self, move, timer, 0, 0, 0, start);
  d.committed = 0;
  d.strength = cmd::Strength::None;
  d.fixed_threshold = least;
  d.rule_check = rule_check;
  d.candidate_first = false;
  return d;
}
inline constexpr cmd::Decision kDecide8 =
    WithReach(StrengthDecision(addr::F2_DecideMove8, 8, 0x97, 0x98, 0x0010, 0x83A2E78C, addr::F2_StartMove8));
inline constexpr cmd::Decision kDecide6 =
    WithoutStrength(addr::F2_DecideMove6, 6, 0x95, 2, addr::VezovRosterValueHook, addr::F2_StartMove6);
inline constexpr cmd::Decision kDecide4 =
    StrengthDecision(addr::F2_DecideMove4, 4, 0x91, 0x92, 0x0100, 0x83A2E794, addr::F2_StartMove4);
inline constexpr cmd::Decision kDecide0 = ByteThresholdsAlwaysRecorded(
    StrengthDecision(addr::F2_DecideMove0, 0, 0x89, 0x8A, 0x0010, 0x83A2E79C, addr::F2_StartMove0));
// Move 2's detector and decision: the punch pressed the fourth time (the third under the alternative
// rules) inside its window; the windows are the side's byte plus 15, 12 and 9 (11 under the alternative
// rules).
inline constexpr cmd::MashDecision kDecide2{.self = addr::F2_DecideMove2, .presses = 0xC0,
                                            .update = addr::F2_UpdateMashCounter, .bonus = 0x83CA6C90,
                                            .counters = {{{0xC5, 0x0010, 15, 0}, {0xC7, 0x0020, 12, 0},
                                                          {0xC9, 0x0040, 9, 2}}},
                                            .needed = 4, .rule_set_needed = 3, .move = 2,
                                            .rule_check = addr::Player_VersionRuleCheckEntry,
                                            .start = addr::F2_StartMove2, .refusal = 0, .even_strength = true,
                                            .candidate = 0x8E, .committed = 0x8F, .move_byte = kMoveByte};

// The pending start: move 6 through its own check, move 8 in reach; the latched starts by move number.
inline constexpr cmd::PendingStart kPending{.self = addr::F2_StartPendingMove, .meter_move = 6,
                                            .meter_check = addr::VezovRosterValueHook,
                                            .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A2E80C,
                                            .room = 5, .move_byte = kMoveByte, .meter_check_needs_version_zero = false,
                                            .reach_move = 8, .reach = addr::Player_GrabReachCheck,
                                            .reach_box = kReachBox};
inline constexpr cmd::Resume kMove6Resume{.self = addr::F2_ResumeMove6, .committed = 0, .start = addr::F2_StartMove6};

}  // namespace guest::f2_commands

namespace guest {

PUGIL_COMMAND(F2_ReloadMove8Window, f2_commands::kMove8Window)
PUGIL_COMMAND(F2_HoldMove6Charge, f2_commands::kMove6Hold)
PUGIL_COMMAND(F2_ReloadMove6Window, f2_commands::kMove6Window)
PUGIL_COMMAND(F2_HoldMove4Charge, f2_commands::kMove4Hold)
PUGIL_COMMAND(F2_ReleaseMove4Charge, f2_commands::kMove4Release)
PUGIL_COMMAND(F2_LoadMove0ChargeTime, f2_commands::kMove0Load)
PUGIL_COMMAND(F2_HoldMove0Charge, f2_commands::kMove0Hold)
PUGIL_COMMAND(F2_ReleaseMove0Charge, f2_commands::kMove0Release)
PUGIL_COMMAND(F2_Move8Step2, f2_commands::kMove8Step2)
PUGIL_COMMAND(F2_Move8Step6, f2_commands::kMove8Step6)
PUGIL_COMMAND(F2_Move8Step4, f2_commands::kMove8Step4)
PUGIL_COMMAND(F2_ResumeMove8, f2_commands::kMove8Resume)
PUGIL_COMMAND(F2_ResumeMove4, f2_commands::kMove4Resume)
PUGIL_COMMAND(F2_BeginMove0Charge, f2_commands::kMove0Begin)
PUGIL_COMMAND(F2_ResumeMove2, f2_commands::kMove2Resume)
PUGIL_COMMAND(F2_ResumeMove0, f2_commands::kMove0Resume)
PUGIL_COMMAND(F2_Move8ButtonWindow, f2_commands::kMove8Buttons)
PUGIL_COMMAND(F2_Move6ButtonWindow, f2_commands::kMove6Buttons)
PUGIL_COMMAND(F2_Move4LastStep, f2_commands::kMove4Last)
PUGIL_COMMAND(F2_Move4ButtonWindow, f2_commands::kMove4Buttons)
PUGIL_COMMAND(F2_TrackMove2Command, f2_commands::kTrackMove2)
PUGIL_COMMAND(F2_Move0LastStep, f2_commands::kMove0Last)
PUGIL_COMMAND(F2_Move0ButtonWindow, f2_commands::kMove0Buttons)
PUGIL_COMMAND(F2_TrackMove8Command, f2_commands::kTrackMove8)
PUGIL_COMMAND(F2_TrackMove6Command, f2_commands::kTrackMove6)
PUGIL_COMMAND(F2_TrackMove4Command, f2_commands::kTrackMove4)
PUGIL_COMMAND(F2_TrackMove0Command, f2_commands::kTrackMove0)
PUGIL_COMMAND(F2_RunCommandChecks, f2_commands::kChecks)
PUGIL_COMMAND(F2_StartMove8, f2_commands::kStart8)
PUGIL_COMMAND(F2_ResetMove6Charge, f2_commands::kMove6Reset)
PUGIL_COMMAND(F2_StartMove6, f2_commands::kStart6)
PUGIL_COMMAND(F2_ResetMove4Charge, f2_commands::kMove4Reset)
PUGIL_COMMAND(F2_StartMove4, f2_commands::kStart4)
PUGIL_COMMAND(F2_InitMove2Counters, f2_commands::kMove2Setup)
PUGIL_COMMAND(F2_UpdateMashCounter, f2_commands::kMashCount)
PUGIL_COMMAND(F2_StartMove2, f2_commands::kStart2)
PUGIL_COMMAND(F2_StartMove0, f2_commands::kStart0)
PUGIL_COMMAND(F2_DecideMove8, f2_commands::kDecide8)
PUGIL_COMMAND(F2_ReleaseMove6Charge, f2_commands::kMove6Release)
PUGIL_COMMAND(F2_Move6StepBit2, f2_commands::kMove6StepBit2)
PUGIL_COMMAND(F2_Move6StepBit1, f2_commands::kMove6StepBit1)
PUGIL_COMMAND(F2_DecideMove6, f2_commands::kDecide6)
PUGIL_COMMAND(F2_ResumeMove6, f2_commands::kMove6Resume)
PUGIL_COMMAND(F2_DecideMove4, f2_commands::kDecide4)
PUGIL_COMMAND(F2_DecideMove2, f2_commands::kDecide2)
PUGIL_COMMAND(F2_DecideMove0, f2_commands::kDecide0)
PUGIL_COMMAND(F2_StartPendingMove, f2_commands::kPending)
PUGIL_COMMAND(F2_Move8LastStep, f2_commands::kMove8Last)
PUGIL_COMMAND(F2_Move6LastStep, f2_commands::kMove6Last)

}  // namespace guest
