// Fighter file F16: the input of its five charge commands (moves 0, 2, 4, 6 and 8: a direction held for a
// hold count, let go, then a finishing direction and a button inside windows), their runners and the check
// list, the completions, the entries into the moves and the pending start, written as records of the
// recogniser and registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f16_commands {

namespace cmd = fighters::commands;
using cmd::Set;
using fighters::Player;

inline constexpr uint32_t kStick = fighters::field::kStickInput, kHeld = fighters::field::kButtons;
inline constexpr uint32_t kMoveByte = 0x90;  // the running special move of this file
inline constexpr uint32_t kRuleCheck = addr::Player_VersionRuleCheckEntry;

// The command bytes: state and timer of each tracker.
inline constexpr uint32_t kState0 = 0x92, kTimer0 = 0x93;  // move 0, the leap
inline constexpr uint32_t kState2 = 0x96, kTimer2 = 0x97;  // move 2, the flurry
inline constexpr uint32_t kState4 = 0xA2, kTimer4 = 0xA3;  // move 4, the projectile
inline constexpr uint32_t kState6 = 0xAB, kTimer6 = 0xAC;  // move 6, the rising leap
inline constexpr uint32_t kState8 = 0xAF, kTimer8 = 0xB0;  // move 8, the super move

// A first step: the held direction moves it on with the hold count from the byte a pointer long of the
// game's data addresses, chosen by the rule set and replaced by the version's own pointer where the command
// has one (move 6 has none).
constexpr cmd::ChargeLoad Begin(uint32_t self, uint32_t state, uint32_t timer, uint32_t word, uint16_t bit,
                                uint32_t first_rules, uint32_t other_rules, uint32_t version) {
  return cmd::ChargeLoad{.self = self, .hold = timer, .window = 0,
                         .pointers = {first_rules, version != 0 ? version : first_rules, other_rules},
                         .clear_d0 = false, .word = word, .bit = bit, .advances = state,
                         .version_first = version != 0};
}
inline constexpr cmd::ChargeLoad kBegin0 = Begin(addr::F16_LeapCmdChargeStart, kState0, kTimer0, kStick, 0x0001,
                                                 0x83B41B38, 0x83B41C60, 0x83B41BB4);
inline constexpr cmd::ChargeLoad kBegin2 = Begin(addr::F16_Move2Command_Begin, kState2, kTimer2, kHeld, 0x0004,
                                                 0x83B41B3C, 0x83B41C64, 0x83B41BB8);
inline constexpr cmd::ChargeLoad kBegin4 = Begin(addr::F16_Move4Command_Begin, kState4, kTimer4, kStick, 0x0001,
                                                 0x83B41B40, 0x83B41C68, 0x83B41BBC);
inline constexpr cmd::ChargeLoad kBegin6 = Begin(addr::F16_Move6Command_Begin, kState6, kTimer6, kHeld, 0x0004,
                                                 0x83B41B3C, 0x83B41C64, 0);

// The charges: moves 0 and 4 (and the super move, which reloads its count when the bit is let go) on the
// stick, moves 2 and 6 on the buttons-held word.
inline constexpr cmd::ChargeHold kCharge0{.self = addr::F16_Move0Command_Charge, .state = kState0, .hold = kTimer0,
                                          .bit = 0x0001, .load = addr::CurObj_ClearByte92};
inline constexpr cmd::ChargeHold kCharge4{.self = addr::F16_Move4Command_Charge, .state = kState4, .hold = kTimer4,
                                          .bit = 0x0001, .load = addr::CurObj_ClearByteA2};
inline constexpr cmd::ChargeHold kCharge8{.self = addr::F16_SuperCmdCharge, .state = kState8, .hold = kTimer8,
                                          .bit = 0x0001, .load = addr::F16_Move8Command_LoadHoldTime};
// The buttons-held charges end the command when let go, and leave the flags.
inline constexpr cmd::ChargeHold kCharge2{.self = addr::F16_Move2Command_Charge, .state = kState2, .hold = kTimer2,
                                          .bit = 0x0004, .load = addr::CurObj_ClearByte96, .word = kHeld,
                                          .sets_flags = false};
inline constexpr cmd::ChargeHold kCharge6{.self = addr::F16_RisingLeapCmdCharge, .state = kState6, .hold = kTimer6,
                                          .bit = 0x0004, .load = addr::CurObj_ClearByteAB, .word = kHeld,
                                          .sets_flags = false};

// The releases: the direction window drawn from the command's table, or the super move's advance.
inline constexpr cmd::ChargeRelease kRelease0{.self = addr::F16_LeapCmdReleaseWait, .state = kState0, .word = kStick,
                                              .bit = 0x0001, .window = kTimer0, .table = 0x83A316D4, .advance = 0};
inline constexpr cmd::ChargeRelease kRelease2{.self = addr::F16_Move2Command_Release, .state = kState2, .word = kHeld,
                                              .bit = 0x0004, .window = kTimer2, .table = 0x83A31714, .advance = 0};
inline constexpr cmd::ChargeRelease kRelease4{.self = addr::F16_ProjectileCmdReleaseWait, .state = kState4,
                                              .word = kStick, .bit = 0x0001, .window = kTimer4, .table = 0x83A31734,
                                              .advance = 0};
inline constexpr cmd::ChargeRelease kRelease6{.self = addr::F16_Move6Command_Release, .state = kState6, .word = kHeld,
                                              .bit = 0x0004, .window = kTimer6, .table = 0x83A316F4, .advance = 0};
inline constexpr cmd::ChargeRelease kRelease8{.self = addr::F16_SuperCmdReleaseWait, .state = kState8, .word = kStick,
                                              .bit = 0x0001, .window = 0, .table = 0,
                                              .advance = addr::F16_SuperCmdAdvanceWindow};

// The super move's hold count, its windows (12 under the alternative rules, the byte drawn all the same)
// and its two advances.
inline constexpr cmd::ChargeLoad kHoldTime8{.self = addr::F16_Move8Command_LoadHoldTime, .hold = kTimer8, .window = 0,
                                            .pointers = {0x83B41B44, 0x83B41B44, 0x83B41C6C}, .clear_d0 = false};
inline constexpr cmd::Window kWindow8{.self = addr::F16_Move8Command_LoadWindow, .timer = kTimer8, .table = 0x83A316B4,
                                      .rule_set = 12, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false,
                                      .draws_always = true};
inline constexpr cmd::Advance kReload8{.self = addr::F16_SuperCmdAdvanceReload, .state = kState8,
                                       .load = addr::F16_Move8Command_LoadHoldTime};
inline constexpr cmd::Advance kAdvance8{.self = addr::F16_SuperCmdAdvanceWindow, .state = kState8,
                                        .load = addr::F16_Move8Command_LoadWindow};

// The directions inside the windows: the super move's toward and away steps on one bit each, the last
// directions (the whole stick value 2 for moves 0 and 4, the up bit for moves 2 and 6) with their button
// windows of 12.
inline constexpr cmd::StickStep kToward8 = cmd::WindowStep(addr::F16_SuperCmdTowardStep, kState8, kTimer8,
                                                           addr::CurObj_ClearByteAF, cmd::Bit(0x0002),
                                                           addr::F16_SuperCmdAdvanceWindow);
inline constexpr cmd::StickStep kAway8 = cmd::WindowStep(addr::F16_SuperCmdAwayStep, kState8, kTimer8,
                                                         addr::CurObj_ClearByteAF, cmd::Bit(0x0001),
                                                         addr::F16_SuperCmdAdvanceWindow);
inline constexpr cmd::StickStep kLast0 =
    cmd::WindowLast(addr::F16_Move0Command_WaitDirection, kState0, kTimer0, addr::CurObj_ClearByte92, cmd::Code(2),
                    cmd::OpenWindow(kTimer0, cmd::kButtonWindow), cmd::kKicks, addr::F16_LeapCmdComplete);
inline constexpr cmd::StickStep kLast2 =
    cmd::WindowLast(addr::F16_FlurryCmdUpStep, kState2, kTimer2, addr::CurObj_ClearByte96, cmd::Bit(0x0008),
                    cmd::OpenWindow(kTimer2, cmd::kButtonWindow), cmd::kPunches, addr::F16_Move2Command_Trigger);
inline constexpr cmd::StickStep kLast4 =
    cmd::WindowLast(addr::F16_ProjectileCmdTowardStep, kState4, kTimer4, addr::CurObj_ClearByteA2, cmd::Code(2),
                    cmd::OpenWindow(kTimer4, cmd::kButtonWindow), cmd::kPunches, addr::F16_Move4Command_Trigger);
inline constexpr cmd::StickStep kLast6 =
    cmd::WindowLast(addr::F16_Move6Command_WaitDirection, kState6, kTimer6, addr::CurObj_ClearByteAB, cmd::Bit(0x0008),
                    cmd::OpenWindow(kTimer6, cmd::kButtonWindow), cmd::kKicks, addr::F16_Move6Command_Trigger);

// The super move's last direction: toward within the window opens a button window of 14 and tests the
// kicks at once; without it the debug sink.
inline constexpr uint8_t kSuperButtonWindow = 14;
inline void WaitFinal8(Caller& call, uint8_t* base) {
  const Player p(base);
  if (cmd::WindowRanOut(call, p, kTimer8, addr::CurObj_ClearByteAF)) return;
  Arc(base).SetDW(0, p.U16(kStick) & 0x0002);
  if (Arc(base).DW(0) == 0) {
    call(addr::DebugOutputSink);
    return;
  }
  p.Set8(kState8, uint8_t(p.U8(kState8) + 2));
  p.Set8(kTimer8, kSuperButtonWindow);
  cmd::TestButtons(call, base, cmd::kKicks, addr::F16_SuperCmdComplete);
}

// The button windows.
inline constexpr cmd::ButtonWindow kButtons0{.self = addr::F16_Move0Command_WaitButton, .timer = kTimer0,
                                             .clear = addr::CurObj_ClearByte92, .counter = 0, .buttons = cmd::kKicks,
                                             .decide = addr::F16_LeapCmdComplete};
inline constexpr cmd::ButtonWindow kButtons2{.self = addr::F16_Move2Command_WaitButton, .timer = kTimer2,
                                             .clear = addr::CurObj_ClearByte96, .counter = 0, .buttons = cmd::kPunches,
                                             .decide = addr::F16_Move2Command_Trigger};
inline constexpr cmd::ButtonWindow kButtons4{.self = addr::F16_Move4Command_WaitButton, .timer = kTimer4,
                                             .clear = addr::CurObj_ClearByteA2, .counter = 0, .buttons = cmd::kPunches,
                                             .decide = addr::F16_Move4Command_Trigger};
inline constexpr cmd::ButtonWindow kButtons6{.self = addr::F16_RisingLeapCmdButtonWait, .timer = kTimer6,
                                             .clear = addr::CurObj_ClearByteAB, .counter = 0, .buttons = cmd::kKicks,
                                             .decide = addr::F16_Move6Command_Trigger};
inline constexpr cmd::ButtonWindow kButtons8{.self = addr::F16_SuperCmdButtonWait, .timer = kTimer8,
                                             .clear = addr::CurObj_ClearByteAF, .counter = 0, .buttons = cmd::kKicks,
                                             .decide = addr::F16_SuperCmdComplete};

// The runners: the super move's only while neither the version byte nor the version flag is set, the
// rising leap's only while the version byte is clear.
inline constexpr cmd::Detector kRun8{.self = addr::F16_SuperCmdRun, .state = kState8, .table = 0x83A318FC, .room = 7,
                                     .gate = cmd::Gate::VersionByte};
inline constexpr cmd::Detector kRun6{.self = addr::F16_RisingLeapCmdRun, .state = kState6, .table = 0x83A3192C,
                                     .room = 5, .gate = cmd::Gate::Byte};
inline constexpr cmd::Detector kRun0{.self = addr::F16_Move0Command_Step, .state = kState0, .table = 0x83A31918,
                                     .room = 5};
inline constexpr cmd::Detector kRun2{.self = addr::F16_Move2Command_Step, .state = kState2, .table = 0x83A31940,
                                     .room = 5};
inline constexpr cmd::Detector kRun4{.self = addr::F16_Move4Command_Step, .state = kState4, .table = 0x83A31954,
                                     .room = 5};

inline constexpr cmd::CheckList kChecks{.self = addr::F16_SpecialMoveCheckList,
                                        .detectors = {addr::F16_SuperCmdRun, addr::F16_RisingLeapCmdRun,
                                                      addr::F16_Move0Command_Step, addr::F16_Move2Command_Step,
                                                      addr::F16_Move4Command_Step}};

// The completions: the lightest button gives the strength 0, 2 or 4; the least window left is the low byte
// of the strength's word; the pending move is recorded unless this run's latch stands; the projectile is
// refused while its object lives.
inline constexpr cmd::Decision Completion(uint32_t self, uint8_t move, uint32_t timer, uint32_t candidate,
                                          uint32_t committed, uint16_t lightest, uint32_t thresholds,
                                          bool own_object, uint32_t start,
                                          cmd::Records records = cmd::Records::UnlessLatched) {
  cmd::Decision d{self,     move,  timer, candidate, committed, cmd::Strength::Lightest, lightest, thresholds, 0, 0,
                  false,    own_object, 0, kRuleCheck, start};
  d.move_byte = kMoveByte;
  d.reads_simple = false;
  d.records = records;
  return d;
}
// A player of the other version records move 0 over this run's latch.
inline constexpr cmd::Decision kDecide0 = Completion(addr::F16_LeapCmdComplete, 0, kTimer0, 0x94, 0x95, 0x0100,
                                                     0x83A317B4, false, addr::F16_Move0_Start,
                                                     cmd::Records::OverForVersion);
inline constexpr cmd::Decision kDecide6 = Completion(addr::F16_Move6Command_Trigger, 6, kTimer6, 0xAD, 0xAE, 0x0100,
                                                     0x83A317BC, false, addr::F16_Move6_Start);
inline constexpr cmd::Decision kDecide2 = Completion(addr::F16_Move2Command_Trigger, 2, kTimer2, 0x98, 0x99, 0x0010,
                                                     0x83A317C4, false, addr::F16_EnterFlurry);
inline constexpr cmd::Decision kDecide4 = Completion(addr::F16_Move4Command_Trigger, 4, kTimer4, 0xA8, 0xA9, 0x0010,
                                                     0x83A317CC, true, addr::F16_Move4_Start);

// The super move's completion: no strength and no least window; move 8 recorded unless this run's latch
// stands, then the super move's rule check.
inline constexpr cmd::Decision kDecideSuper =
    cmd::OwnDecision(addr::F16_SuperCmdComplete, 8, cmd::Strength::None, 0, 0, 0, {cmd::Limit::None},
                     addr::VezovRosterValueHook, addr::F16_Move8_Start);

// The entries: the command's tracker ended, the start counted and the meter gained (the super move writes
// its move number and gains nothing).
inline constexpr cmd::Starter kStart0{.self = addr::F16_Move0_Start, .tracker = kState0, .meter = {.fixed = 8}};
inline constexpr cmd::Starter kStart2{.self = addr::F16_EnterFlurry, .tracker = kState2, .meter = {.fixed = 7}};
inline constexpr cmd::Starter kStart4{.self = addr::F16_Move4_Start, .tracker = kState4, .meter = {.fixed = 4}};
inline constexpr cmd::Starter kStart6{.self = addr::F16_Move6_Start, .tracker = kState6, .meter = {.fixed = 9}};
inline constexpr cmd::Starter kStart8{.self = addr::F16_Move8_Start, .tracker = kState8, .meter = {},
                                      .move = Set{.byte = kMoveByte, .value = 8}};

// The pending starts: the latched strength into the move's own byte, then the entry.
inline constexpr cmd::Resume kResume0{.self = addr::F16_Move0_StartPending, .committed = 0x95,
                                      .start = addr::F16_Move0_Start};
inline constexpr cmd::Resume kResume2{.self = addr::F16_Move2_StartPending, .committed = 0x99,
                                      .start = addr::F16_EnterFlurry};
inline constexpr cmd::Resume kResume4{.self = addr::F16_Move4_StartPending, .committed = 0xA9,
                                      .start = addr::F16_Move4_Start};
inline constexpr cmd::Resume kResume6{.self = addr::F16_Move6_StartPending, .committed = 0xAE,
                                      .start = addr::F16_Move6_Start};
inline constexpr cmd::Resume kResume8{.self = addr::F16_Move8_StartPending, .committed = 0,
                                      .start = addr::F16_Move8_Start};

// The pending start: move 8 through the super move's rule check for a player of the first version.
inline constexpr cmd::PendingStart kPending{.self = addr::F16_PendingSpecialStart, .meter_move = 8,
                                            .meter_check = addr::VezovRosterValueHook, .rule_check = kRuleCheck,
                                            .table = 0x83A3185C, .room = 5, .move_byte = kMoveByte,
                                            .meter_check_needs_version_zero = true};

}  // namespace guest::f16_commands

namespace guest {

PUGIL_COMMAND(F16_Move8Command_LoadHoldTime, f16_commands::kHoldTime8)
PUGIL_COMMAND(F16_SuperCmdCharge, f16_commands::kCharge8)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteAF, fighters::commands::ClearByte<f16_commands::kState8>)
PUGIL_COMMAND(F16_Move8Command_LoadWindow, f16_commands::kWindow8)
PUGIL_COMMAND(F16_Move8_Start, f16_commands::kStart8)
PUGIL_COMMAND(F16_LeapCmdChargeStart, f16_commands::kBegin0)
PUGIL_COMMAND(F16_Move0Command_Charge, f16_commands::kCharge0)
PUGIL_COMMAND(F16_LeapCmdReleaseWait, f16_commands::kRelease0)
PUGIL_COMMAND(F16_Move0_Start, f16_commands::kStart0)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteAB, fighters::commands::ClearByte<f16_commands::kState6>)
PUGIL_COMMAND(F16_Move6Command_Begin, f16_commands::kBegin6)
PUGIL_COMMAND(F16_RisingLeapCmdCharge, f16_commands::kCharge6)
PUGIL_COMMAND(F16_Move6Command_Release, f16_commands::kRelease6)
PUGIL_COMMAND(F16_Move6_Start, f16_commands::kStart6)
PUGIL_COMMAND(F16_Move2Command_Begin, f16_commands::kBegin2)
PUGIL_COMMAND(F16_Move2Command_Charge, f16_commands::kCharge2)
PUGIL_COMMAND(F16_Move2Command_Release, f16_commands::kRelease2)
PUGIL_COMMAND(F16_EnterFlurry, f16_commands::kStart2)
PUGIL_COMMAND(F16_Move4Command_Begin, f16_commands::kBegin4)
PUGIL_COMMAND(F16_Move4Command_Charge, f16_commands::kCharge4)
PUGIL_COMMAND(F16_ProjectileCmdReleaseWait, f16_commands::kRelease4)
PUGIL_COMMAND(F16_Move4_Start, f16_commands::kStart4)
PUGIL_COMMAND(F16_SuperCmdAdvanceReload, f16_commands::kReload8)
PUGIL_COMMAND(F16_SuperCmdAdvanceWindow, f16_commands::kAdvance8)
PUGIL_COMMAND(F16_SuperCmdTowardStep, f16_commands::kToward8)
PUGIL_COMMAND(F16_SuperCmdAwayStep, f16_commands::kAway8)
PUGIL_COMMAND(F16_SuperCmdComplete, f16_commands::kDecideSuper)
PUGIL_COMMAND(F16_Move8_StartPending, f16_commands::kResume8)
PUGIL_COMMAND(F16_LeapCmdComplete, f16_commands::kDecide0)
PUGIL_COMMAND(F16_Move0_StartPending, f16_commands::kResume0)
PUGIL_COMMAND(F16_Move6Command_Trigger, f16_commands::kDecide6)
PUGIL_COMMAND(F16_Move6_StartPending, f16_commands::kResume6)
PUGIL_COMMAND(F16_Move2Command_Trigger, f16_commands::kDecide2)
PUGIL_COMMAND(F16_Move2_StartPending, f16_commands::kResume2)
PUGIL_COMMAND(F16_Move4Command_Trigger, f16_commands::kDecide4)
PUGIL_COMMAND(F16_Move4_StartPending, f16_commands::kResume4)
PUGIL_COMMAND(F16_PendingSpecialStart, f16_commands::kPending)
PUGIL_COMMAND(F16_SuperCmdReleaseWait, f16_commands::kRelease8)
PUGIL_FIGHTER_ROUTINE(F16_Move8Command_WaitFinal, f16_commands::WaitFinal8)
PUGIL_COMMAND(F16_SuperCmdButtonWait, f16_commands::kButtons8)
PUGIL_COMMAND(F16_Move0Command_WaitDirection, f16_commands::kLast0)
PUGIL_COMMAND(F16_Move0Command_WaitButton, f16_commands::kButtons0)
PUGIL_COMMAND(F16_Move6Command_WaitDirection, f16_commands::kLast6)
PUGIL_COMMAND(F16_RisingLeapCmdButtonWait, f16_commands::kButtons6)
PUGIL_COMMAND(F16_FlurryCmdUpStep, f16_commands::kLast2)
PUGIL_COMMAND(F16_Move2Command_WaitButton, f16_commands::kButtons2)
PUGIL_COMMAND(F16_ProjectileCmdTowardStep, f16_commands::kLast4)
PUGIL_COMMAND(F16_Move4Command_WaitButton, f16_commands::kButtons4)
PUGIL_COMMAND(F16_SuperCmdRun, f16_commands::kRun8)
PUGIL_COMMAND(F16_Move0Command_Step, f16_commands::kRun0)
PUGIL_COMMAND(F16_RisingLeapCmdRun, f16_commands::kRun6)
PUGIL_COMMAND(F16_Move2Command_Step, f16_commands::kRun2)
PUGIL_COMMAND(F16_Move4Command_Step, f16_commands::kRun4)
PUGIL_COMMAND(F16_SpecialMoveCheckList, f16_commands::kChecks)

}  // namespace guest
