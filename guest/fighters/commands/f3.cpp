// Fighter file F3: the input of its charge commands A to D (a direction held for a hold count, let go,
// then a direction and a button inside windows) and of command E (quick presses of one punch), the start
// decisions, the starters and the buffered start, written as records of the recogniser and registered one
// per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f3_commands {

namespace cmd = fighters::commands;

inline constexpr uint32_t kStick = fighters::field::kStickInput, kHeld = fighters::field::kButtons;

// Hold counts: hold byte, window cleared with it, the pointer longs by rule set and version.
inline constexpr cmd::ChargeLoad kLoadA{.self = addr::F3_CmdA_LoadChargeTime, .hold = 0xC2, .window = 0xC3,
                                        .pointers = {0x83B41AD8, 0x83B41AD8, 0x83B41AD8}};
inline constexpr cmd::ChargeLoad kLoadB{.self = addr::F3_CmdB_LoadChargeTime, .hold = 0xB4, .window = 0,
                                        .pointers = {0x83B41AD0, 0x83B41B70, 0x83B41BF8}, .clear_d0 = false};
inline constexpr cmd::ChargeLoad kLoadC{.self = addr::F3_CmdC_LoadChargeTime, .hold = 0xBA, .window = 0xBB,
                                        .pointers = {0x83B41AD4, 0x83B41B74, 0x83B41BFC}};
inline constexpr cmd::ChargeLoad kLoadD{.self = addr::F3_CmdD_LoadChargeTime, .hold = 0x81, .window = 0x82,
                                        .pointers = {0x83B41ACC, 0x83B41B6C, 0x83B41BF4}};

// The charges: step byte, hold count, the stick bit held, the loader.
inline constexpr cmd::ChargeHold kHoldA{.self = addr::F3_CmdA_HoldCharge, .state = 0xC1, .hold = 0xC2, .bit = 0x0001,
                                        .load = addr::F3_CmdA_LoadChargeTime};
inline constexpr cmd::ChargeHold kHoldB{.self = addr::F3_CmdB_HoldCharge, .state = 0xB0, .hold = 0xB4, .bit = 0x0004,
                                        .load = addr::F3_CmdB_LoadChargeTime};
inline constexpr cmd::ChargeHold kHoldC{.self = addr::F3_CmdC_HoldCharge, .state = 0xB9, .hold = 0xBA, .bit = 0x0001,
                                        .load = addr::F3_CmdC_LoadChargeTime};
inline constexpr cmd::ChargeHold kHoldD{.self = addr::F3_CmdD_HoldCharge, .state = 0x80, .hold = 0x81, .bit = 0x0001,
                                        .load = addr::F3_CmdD_LoadChargeTime};

// Command A's direction window: drawn, or 12 under the alternative rules (the byte drawn all the same).
inline constexpr cmd::Window kWaitA{.self = addr::F3_CmdA_LoadWait, .timer = 0xC3, .table = 0x83A2E994, .rule_set = 12,
                                    .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false,
                                    .draws_always = true};

// The releases: step byte, the word and bit let go, the window and its table, or A's advance.
inline constexpr cmd::ChargeRelease kReleaseA{.self = addr::F3_CmdA_WaitRelease, .state = 0xC1, .word = kStick,
                                              .bit = 0x0001, .window = 0, .table = 0,
                                              .advance = addr::F3_CmdA_AdvanceLoadWindow};
inline constexpr cmd::ChargeRelease kReleaseB{.self = addr::F3_CmdB_WaitRelease, .state = 0xB0, .word = kHeld,
                                              .bit = 0x0004, .window = 0xB5, .table = 0x83A2E9B4, .advance = 0};
inline constexpr cmd::ChargeRelease kReleaseC{.self = addr::F3_CmdC_WaitRelease, .state = 0xB9, .word = kStick,
                                              .bit = 0x0001, .window = 0xBB, .table = 0x83A2E9D4, .advance = 0};
inline constexpr cmd::ChargeRelease kReleaseD{.self = addr::F3_CmdD_WaitRelease, .state = 0x80, .word = kStick,
                                              .bit = 0x0001, .window = 0x82, .table = 0x83A2E9F4, .advance = 0};

// The advances.
inline constexpr cmd::Advance kAdvanceHoldA{.self = addr::F3_CmdA_AdvanceLoadHold, .state = 0xC1,
                                            .load = addr::F3_CmdA_LoadChargeTime};
inline constexpr cmd::Advance kAdvanceWindowA{.self = addr::F3_CmdA_AdvanceLoadWindow, .state = 0xC1,
                                              .load = addr::F3_CmdA_LoadWait};
inline constexpr cmd::Advance kAdvanceHoldB{.self = addr::F3_CmdB_AdvanceLoadHold, .state = 0xB0,
                                            .load = addr::F3_CmdB_LoadChargeTime};
inline constexpr cmd::Advance kAdvanceHoldC{.self = addr::F3_CmdC_AdvanceLoadHold, .state = 0xB9,
                                            .load = addr::F3_CmdC_LoadChargeTime};
inline constexpr cmd::Advance kAdvanceHoldD{.self = addr::F3_CmdD_AdvanceLoadHold, .state = 0x80,
                                            .load = addr::F3_CmdD_LoadChargeTime};

// The directions inside the windows: command A's waits on one bit each, the last steps and what they open.
inline constexpr cmd::StickStep kWaitDir2A = cmd::WindowStep(addr::F3_CmdA_WaitDir2, 0xC1, 0xC3, addr::F3_CmdA_Reset,
                                                             cmd::Bit(0x0002), addr::F3_CmdA_AdvanceLoadWindow);
inline constexpr cmd::StickStep kWaitDir1A = cmd::WindowStep(addr::F3_CmdA_WaitDir1, 0xC1, 0xC3, addr::F3_CmdA_Reset,
                                                             cmd::Bit(0x0001), addr::F3_CmdA_AdvanceLoadWindow);
inline constexpr cmd::StickStep kLastA =
    cmd::WindowLast(addr::F3_CmdA_LastStep, 0xC1, 0xC3, addr::F3_CmdA_Reset, cmd::Bit(0x0002),
                    cmd::OpenWindow(0xC4, 16, {0x84, 6}), cmd::kPunches, addr::F3_DecideMove8);
inline constexpr cmd::StickStep kLastB =
    cmd::WindowLast(addr::F3_CmdB_LastStep, 0xB0, 0xB5, addr::CurObj_ClearByteB0, cmd::Bit(0x0008, kHeld),
                    cmd::OpenWindow(0xB6, 12), cmd::kKicks, addr::F3_DecideMove4);
inline constexpr cmd::StickStep kLastC =
    cmd::WindowLast(addr::F3_CmdC_LastStep, 0xB9, 0xBB, addr::F3_CmdC_Reset, cmd::Code(2),
                    cmd::OpenWindow(0xBC, 8, {0xBD, 6}), cmd::kKicks, addr::F3_DecideMove6);
inline constexpr cmd::StickStep kLastD =
    cmd::WindowLast(addr::F3_CmdD_LastStep, 0x80, 0x82, addr::CurObj_ClearByte80, cmd::Code(2),
                    cmd::OpenWindow(0x83, 8, {0x84, 6}), cmd::kPunches, addr::F3_DecideMove0);

// The button windows: A and B counted before the test, C and D in a pair after a failed test.
inline constexpr cmd::ButtonWindow kButtonsA{.self = addr::F3_CmdA_ButtonWindow, .timer = 0xC4,
                                             .clear = addr::F3_CmdA_Reset, .counter = 0, .buttons = cmd::kPunches,
                                             .decide = addr::F3_DecideMove8};
inline constexpr cmd::ButtonWindow kButtonsB{.self = addr::F3_CmdB_ButtonWindow, .timer = 0xB6,
                                             .clear = addr::CurObj_ClearByteB0, .counter = 0, .buttons = cmd::kKicks,
                                             .decide = addr::F3_DecideMove4};
inline constexpr cmd::ButtonWindow kButtonsC{.self = addr::F3_CmdC_ButtonWindow, .timer = 0, .clear = 0,
                                             .counter = addr::F3_CmdC_CountWindow, .buttons = cmd::kKicks,
                                             .decide = addr::F3_DecideMove6, .counted = cmd::Counted::ByCounter};
inline constexpr cmd::ButtonWindow kButtonsD{.self = addr::F3_CmdD_ButtonWindow, .timer = 0, .clear = 0,
                                             .counter = addr::CurObj_UpdateState83, .buttons = cmd::kPunches,
                                             .decide = addr::F3_DecideMove0, .counted = cmd::Counted::ByCounter};
inline constexpr cmd::PairWindow kPairC{.self = addr::F3_CmdC_CountWindow, .frames = 0xBC, .remaining = 0xBD,
                                        .reset = addr::F3_CmdC_Reset};

// The dispatchers: step byte, table and its room; command A does not run for a player of the other version.
inline constexpr cmd::Detector kRunA{.self = addr::F3_RunCommandA, .state = 0xC1, .table = 0x83A2EBBC, .room = 7,
                                     .gate = cmd::Gate::VersionByte};
inline constexpr cmd::Detector kRunB{.self = addr::F3_RunCommandB, .state = 0xB0, .table = 0x83A2EBD8, .room = 5};
inline constexpr cmd::Detector kRunC{.self = addr::F3_RunCommandC, .state = 0xB9, .table = 0x83A2EBEC, .room = 5};
inline constexpr cmd::Detector kRunD{.self = addr::F3_RunCommandD, .state = 0x80, .table = 0x83A2EC00, .room = 5};
inline constexpr cmd::Detector kRunE{.self = addr::F3_RunCommandE, .state = 0x96, .table = 0x83A2EB04, .room = 2};

inline constexpr cmd::CheckList kChecks{.self = addr::F3_RunCommandChecks,
                                        .detectors = {addr::F3_CheckButtonCombo, addr::F3_RunCommandA,
                                                      addr::F3_RunCommandD, addr::F3_RunCommandE, addr::F3_RunCommandB,
                                                      addr::F3_RunCommandC}};

// The starters: move code, strength and its source (0: D0.b), the command bytes cleared, the count and the
// meter. Every one hands the hit freeze to the move's delay, bumps no event counter and answers -1; move 2
// keeps the contact byte and the start count.
inline constexpr uint32_t kMoveCode = 0x86, kDelay = 0xAE, kContact = 0xAC;
constexpr cmd::Starter FreezeStart(uint32_t self, uint8_t code, uint32_t strength, uint32_t from, uint32_t contact,
                                   std::array<uint32_t, 2> steps, bool counts, uint8_t meter) {
  return cmd::Starter{.self = self, .tracker = steps[0], .meter = {meter}, .order = cmd::Order::NoBump,
                      .clears = {steps[1], 0}, .move = {kMoveCode, code}, .committed = strength, .candidate = from,
                      .answer = 0xFFFFFFFFu, .counts = counts, .freeze = {kDelay, contact}};
}
inline constexpr auto kStart0 = FreezeStart(addr::F3_StartMove0, 0, 0x87, 0x88, kContact, {0x80, 0}, true, 7);
inline constexpr auto kStart2 = FreezeStart(addr::F3_StartMove2, 2, 0x98, 0, 0, {0, 0}, false, 5);
inline constexpr auto kStart4 = FreezeStart(addr::F3_StartMove4, 4, 0xB3, 0xB2, kContact, {0xB0, 0}, true, 7);
inline constexpr auto kStart6 = FreezeStart(addr::F3_StartMove6, 6, 0xBE, 0xBF, kContact, {0xB9, 0}, true, 7);
inline constexpr auto kStart8 = FreezeStart(addr::F3_StartMove8, 8, 0xC6, 0xC5, kContact, {0xC1, 0xC7}, true, 0);
// The combination entry: its move code stands already; the event counter is bumped before the start is
// counted, and the started flag is cleared.
inline constexpr cmd::Starter kComboStart{.self = addr::F3_StartComboMove, .tracker = 0, .meter = {},
                                          .order = cmd::Order::BumpFirst, .answer = 0xFFFFFFFFu, .started = cmd::Started::Cleared};

// The start decisions: move, how the strength is kept (an index, move 8 the button itself), the strength
// byte, the limit and what a late button runs (and a refusal after the latch); move 0 records for a player of
// the other version whatever stands. No simple mode, no move byte written here.
constexpr cmd::Decision LatchingOverForVersion(cmd::Decision d) {
  d.records = cmd::Records::OverForVersion;
  d.latches_outright = true;
  return d;
}
constexpr cmd::Decision WithTable(cmd::Decision d, uint32_t table) {
  d.thresholds = table;
  return d;
}
inline constexpr uint32_t kEntryCheck = addr::Player_VersionRuleCheckEntry;
inline constexpr cmd::Decision kDecide0 = LatchingOverForVersion(
    cmd::OwnDecision(addr::F3_DecideMove0, 0, cmd::Strength::Index, 0x0010, 0x88, 0x84,
                     {cmd::Limit::Pair, addr::CurObj_UpdateState83, true}, kEntryCheck, addr::F3_StartMove0));
inline constexpr cmd::Decision kDecide4 =
    WithTable(cmd::OwnDecision(addr::F3_DecideMove4, 4, cmd::Strength::Index, 0x0100, 0xB2, 0xB6,
                               {cmd::Limit::Table, addr::CurObj_ClearByteB0, false}, kEntryCheck,
                               addr::F3_StartMove4),
              0x83A2EAAC);
inline constexpr cmd::Decision kDecide6 =
    cmd::OwnDecision(addr::F3_DecideMove6, 6, cmd::Strength::Index, 0x0100, 0xBF, 0xBD,
                     {cmd::Limit::Pair, addr::F3_CmdC_CountWindow, true}, kEntryCheck, addr::F3_StartMove6);
inline constexpr cmd::Decision kDecide8 = [] {
  cmd::Decision d = cmd::OwnDecision(addr::F3_DecideMove8, 8, cmd::Strength::Button, 0x0010, 0xC5, 0,
                                     {cmd::Limit::None}, addr::VezovRosterValueHook, addr::F3_StartMove8);
  d.latches_outright = true;
  return d;
}();

// The button combination: all three kicks, or under the alternative rules a punch and the kick of its
// strength alone; the direction 0x0002 gives move 0x0A, else 0x0001 move 0x0C.
inline constexpr cmd::Combination kCombination{.self = addr::F3_CheckButtonCombo, .all = cmd::kKicks,
                                               .rule_set = {0x0110, 0x0220, 0x0440}, .chosen = 0xD1,
                                               .move_byte = kMoveCode, .moves = {0x0A, 0x0C},
                                               .rule_check = addr::Player_VersionRuleCheckEntry,
                                               .start = addr::F3_StartComboMove};

// Command E's second step: the punches' press counters, reloaded from the side's byte at 0x83CA6C90 plus
// 15, 12 and 9 (11 under the alternative rules), and move 2 at the fifth quick press (the third under the
// alternative rules); a refusal goes to the latch routine.
inline constexpr cmd::MashDecision kDecide2{.self = addr::F3_DecideMove2, .presses = 0x94,
                                            .update = addr::MashCounter_Update, .bonus = 0x83CA6C90,
                                            .counters = {cmd::MashCounter{.timer = 0x99, .bit = 0x0010, .reload = 15,
                                                                          .rule_set_extra = 0},
                                                         cmd::MashCounter{.timer = 0x9B, .bit = 0x0020, .reload = 12,
                                                                          .rule_set_extra = 0},
                                                         cmd::MashCounter{.timer = 0x9D, .bit = 0x0040, .reload = 9,
                                                                          .rule_set_extra = 2}},
                                            .needed = 5, .rule_set_needed = 3, .move = 2,
                                            .rule_check = addr::Player_VersionRuleCheckEntry,
                                            .start = addr::F3_StartMove2, .refusal = addr::CurObj_LatchByte16D};

// The buffered start: move 8 through the meter's check for a player of the first version, the others by
// their number with the latched strength into their own byte (move 2 in D0.b), the combination moves only
// for a player of the first version.
using cmd::BufferedChoice;
using cmd::Carry;
using cmd::Pick;
inline constexpr cmd::BufferedStart kBuffered{.self = addr::F3_StartBufferedMove, .meter_move = 8,
                                              .meter_check = addr::VezovRosterValueHook,
                                              .meter_start = addr::F3_StartMove8,
                                              .rule_check = addr::Player_VersionRuleCheckEntry, .move_byte = kMoveCode,
                                              .choices = {BufferedChoice{.pick = Pick::Equal, .code = 0,
                                                                         .version_zero = false, .carry = Carry::Byte,
                                                                         .strength = 0x88,
                                                                         .start = addr::F3_StartMove0},
                                                          BufferedChoice{.pick = Pick::AtLeast, .code = 10,
                                                                         .version_zero = true, .carry = Carry::None,
                                                                         .strength = 0,
                                                                         .start = addr::F3_StartComboMove},
                                                          BufferedChoice{.pick = Pick::Equal, .code = 6,
                                                                         .version_zero = false, .carry = Carry::Byte,
                                                                         .strength = 0xBF,
                                                                         .start = addr::F3_StartMove6},
                                                          BufferedChoice{.pick = Pick::Equal, .code = 4,
                                                                         .version_zero = false, .carry = Carry::Byte,
                                                                         .strength = 0xB2,
                                                                         .start = addr::F3_StartMove4},
                                                          BufferedChoice{.pick = Pick::Any, .code = 0,
                                                                         .version_zero = false, .carry = Carry::D0,
                                                                         .strength = 0, .start = addr::F3_StartMove2}}};

// Command E's first step: its step on, the three press counters (timer, count) armed.
inline constexpr cmd::MashSetup kSetupE{.self = addr::F3_CmdE_InitCounters, .state = 0x96,
                                        .timers = {0x99, 0x9B, 0x9D}};

}  // namespace guest::f3_commands

namespace guest {

PUGIL_COMMAND(F3_CmdA_LoadChargeTime, f3_commands::kLoadA)
PUGIL_COMMAND(F3_CmdA_HoldCharge, f3_commands::kHoldA)
PUGIL_FIGHTER_LEAF(F3_CmdA_Reset, fighters::commands::ClearByte<f3_commands::kHoldA.state>)
PUGIL_COMMAND(F3_CmdA_LoadWait, f3_commands::kWaitA)
PUGIL_COMMAND(F3_CmdB_LoadChargeTime, f3_commands::kLoadB)
PUGIL_COMMAND(F3_CmdB_HoldCharge, f3_commands::kHoldB)
PUGIL_COMMAND(F3_CmdB_WaitRelease, f3_commands::kReleaseB)
PUGIL_COMMAND(F3_CmdC_LoadChargeTime, f3_commands::kLoadC)
PUGIL_COMMAND(F3_CmdC_HoldCharge, f3_commands::kHoldC)
PUGIL_COMMAND(F3_CmdC_WaitRelease, f3_commands::kReleaseC)
PUGIL_FIGHTER_LEAF(F3_CmdC_Reset, fighters::commands::ClearByte<f3_commands::kHoldC.state>)
PUGIL_COMMAND(F3_CmdC_CountWindow, f3_commands::kPairC)
PUGIL_COMMAND(F3_CmdD_LoadChargeTime, f3_commands::kLoadD)
PUGIL_COMMAND(F3_CmdD_HoldCharge, f3_commands::kHoldD)
PUGIL_COMMAND(F3_CmdD_WaitRelease, f3_commands::kReleaseD)
PUGIL_COMMAND_LEAF(F3_CmdE_InitCounters, f3_commands::kSetupE)
PUGIL_COMMAND(F3_CmdA_AdvanceLoadHold, f3_commands::kAdvanceHoldA)
PUGIL_COMMAND(F3_CmdA_AdvanceLoadWindow, f3_commands::kAdvanceWindowA)
PUGIL_COMMAND(F3_CmdA_WaitDir2, f3_commands::kWaitDir2A)
PUGIL_COMMAND(F3_CmdA_WaitDir1, f3_commands::kWaitDir1A)
PUGIL_COMMAND(F3_CmdB_AdvanceLoadHold, f3_commands::kAdvanceHoldB)
PUGIL_COMMAND(F3_CmdC_AdvanceLoadHold, f3_commands::kAdvanceHoldC)
PUGIL_COMMAND(F3_CmdD_AdvanceLoadHold, f3_commands::kAdvanceHoldD)
PUGIL_COMMAND(F3_CmdA_WaitRelease, f3_commands::kReleaseA)
PUGIL_COMMAND(F3_CmdA_LastStep, f3_commands::kLastA)
PUGIL_COMMAND(F3_CmdA_ButtonWindow, f3_commands::kButtonsA)
PUGIL_COMMAND(F3_CmdB_LastStep, f3_commands::kLastB)
PUGIL_COMMAND(F3_CmdB_ButtonWindow, f3_commands::kButtonsB)
PUGIL_COMMAND(F3_CmdC_LastStep, f3_commands::kLastC)
PUGIL_COMMAND(F3_CmdC_ButtonWindow, f3_commands::kButtonsC)
PUGIL_COMMAND(F3_CmdD_LastStep, f3_commands::kLastD)
PUGIL_COMMAND(F3_CmdD_ButtonWindow, f3_commands::kButtonsD)
PUGIL_COMMAND(F3_RunCommandE, f3_commands::kRunE)
PUGIL_COMMAND(F3_RunCommandA, f3_commands::kRunA)
PUGIL_COMMAND(F3_RunCommandB, f3_commands::kRunB)
PUGIL_COMMAND(F3_RunCommandC, f3_commands::kRunC)
PUGIL_COMMAND(F3_RunCommandD, f3_commands::kRunD)
PUGIL_COMMAND(F3_RunCommandChecks, f3_commands::kChecks)
PUGIL_COMMAND(F3_CheckButtonCombo, f3_commands::kCombination)
PUGIL_COMMAND(F3_DecideMove0, f3_commands::kDecide0)
PUGIL_COMMAND(F3_StartBufferedMove, f3_commands::kBuffered)
PUGIL_COMMAND(F3_DecideMove2, f3_commands::kDecide2)
PUGIL_COMMAND(F3_DecideMove4, f3_commands::kDecide4)
PUGIL_COMMAND(F3_DecideMove6, f3_commands::kDecide6)
PUGIL_COMMAND(F3_DecideMove8, f3_commands::kDecide8)
PUGIL_COMMAND(F3_StartComboMove, f3_commands::kComboStart)
PUGIL_COMMAND(F3_StartMove8, f3_commands::kStart8)
PUGIL_COMMAND(F3_StartMove4, f3_commands::kStart4)
PUGIL_COMMAND(F3_StartMove6, f3_commands::kStart6)
PUGIL_COMMAND(F3_StartMove0, f3_commands::kStart0)
PUGIL_COMMAND(F3_StartMove2, f3_commands::kStart2)
PUGIL_FIGHTER_LEAF(CurObj_LatchByte16D, fighters::commands::LatchPending)

}  // namespace guest
