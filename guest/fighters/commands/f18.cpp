// Fighter file F18: the input of its three special moves, named by the number their start writes into
// +0x86: the charge dash (0, back charged then forward and a punch), the rapid-press attack (2, four quick
// presses of one punch) and the rising arc (4, down charged then up and a kick); the rapid-press counter
// other files share, the pending start and the check list. The charge commands are records of the
// recogniser, registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f18_commands {

namespace cmd = fighters::commands;
using cmd::Set;
namespace field = fighters::field;
using fighters::Player;

// The commands' bytes: the up charge's state and count, the forward charge's state, count, window, button
// frames and level, and the strengths they complete with.
inline constexpr uint32_t kUpState = 0xAA, kUpCount = 0xAB, kUpStrength = 0xAC, kArcStrength = 0xAD;
inline constexpr uint32_t kForwardState = 0x80, kForwardCount = 0x81, kForwardWindow = 0x82;
inline constexpr uint32_t kForwardFrames = 0x83, kForwardLevel = 0x84, kDashStrength = 0x87, kForwardStrength = 0x88;
inline constexpr uint32_t kMoveByte = 0x86, kMoveFlagA8 = 0xA8, kMoveFlagA9 = 0xA9;
// The rapid-press command: the new presses of this run, its state, the attack's strength and the three
// counters (timer, count) of the punches.
inline constexpr uint32_t kNewPresses = 0x94, kMashState = 0x96, kMashStrength = 0x98;
inline constexpr uint8_t kMashPresses = 4;
inline constexpr uint32_t kMashWindowBonus = 0x83CA6C90u;  // one byte per side
// The moves' numbers.
inline constexpr uint8_t kChargeDash = 0, kMashAttack = 2, kRisingArc = 4;
// The game's data: the charge-time pointers, the windows drawn at the release, the up charge's least window
// left by strength, and the state tables.
inline constexpr uint32_t kUpChargeTime = 0x83B41B68u, kForwardChargeTime = 0x83B41B64u;
inline constexpr uint32_t kUpWindows = 0x83A31C48u, kForwardWindows = 0x83A31C68u, kUpThresholds = 0x83A31CA8u;
inline constexpr uint32_t kUpStates = 0x83A31D70u, kForwardStates = 0x83A31D84u, kMashStates = 0x83A31D0Cu;
// The started move's answer.
inline constexpr uint32_t kStarted = 0xFFFFFFFFu;

// The charge loads: the one charge time whatever the rules; the up charge's state set back to 2, the forward
// charge's window cleared.
inline constexpr cmd::ChargeLoad kUpReset{.self = addr::F18_UpChargeCmd_Reset, .hold = kUpCount, .window = 0,
                                          .pointers = {kUpChargeTime, kUpChargeTime, kUpChargeTime}, .clear_d0 = false,
                                          .state = Set{.byte = kUpState, .value = 2}};
inline constexpr cmd::ChargeLoad kForwardReset{.self = addr::F18_ForwardChargeCmd_Reset, .hold = kForwardCount,
                                               .window = kForwardWindow,
                                               .pointers = {kForwardChargeTime, kForwardChargeTime, kForwardChargeTime},
                                               .clear_d0 = false};
inline constexpr cmd::Advance kForwardBegin{.self = addr::F18_ForwardChargeCmd_Begin, .state = kForwardState,
                                            .load = addr::F18_ForwardChargeCmd_Reset};
// The holds: down (any down diagonal) and back (any back diagonal).
inline constexpr cmd::ChargeHold kUpCharge{.self = addr::F18_UpChargeCmd_Charge, .state = kUpState, .hold = kUpCount,
                                           .bit = 0x0004, .load = addr::F18_UpChargeCmd_Reset};
inline constexpr cmd::ChargeHold kForwardCharge{.self = addr::F18_ForwardChargeCmd_Charge, .state = kForwardState,
                                                .hold = kForwardCount, .bit = 0x0001,
                                                .load = addr::F18_ForwardChargeCmd_Reset};
// The releases draw the window.
inline constexpr cmd::ChargeRelease kUpRelease{.self = addr::F18_UpChargeCmd_AwaitRelease, .state = kUpState,
                                               .word = field::kStickInput, .bit = 0x0004, .window = kUpCount,
                                               .table = kUpWindows, .advance = 0};
inline constexpr cmd::ChargeRelease kForwardRelease{.self = addr::F18_ForwardChargeCmd_AwaitRelease,
                                                    .state = kForwardState, .word = field::kStickInput, .bit = 0x0001,
                                                    .window = kForwardWindow, .table = kForwardWindows, .advance = 0};
// The last directions: up (any up diagonal) with 12 frames for a kick; forward alone with the punch window
// of 8 frames at level 6.
inline constexpr cmd::StickStep kUpStep =
    cmd::WindowLast(addr::F18_UpChargeCmd_Up, kUpState, kUpCount, addr::F18_UpChargeCmd_Reset, cmd::Bit(0x0008),
                    cmd::OpenWindow(kUpCount, cmd::kButtonWindow), cmd::kKicks, addr::F18_UpChargeCmd_Fire);
inline constexpr cmd::StickStep kForwardStep =
    cmd::WindowLast(addr::F18_ForwardChargeCmd_Forward, kForwardState, kForwardWindow, addr::CurObj_ClearByte80,
                    cmd::Code(2), cmd::OpenWindow(kForwardFrames, 8, {kForwardLevel, 6}), cmd::kPunches,
                    addr::F18_ForwardChargeCmd_Fire);
// The button windows: the up charge's counted before the test, the forward charge's stepped after a miss.
inline constexpr cmd::ButtonWindow kUpButton{.self = addr::F18_UpChargeCmd_Button, .timer = kUpCount,
                                             .clear = addr::F18_UpChargeCmd_Reset, .counter = 0, .buttons = cmd::kKicks,
                                             .decide = addr::F18_UpChargeCmd_Fire};
inline constexpr cmd::ButtonWindow kForwardButton{.self = addr::F18_ForwardChargeCmd_Button, .timer = 0, .clear = 0,
                                                  .counter = addr::CurObj_UpdateState83, .buttons = cmd::kPunches,
                                                  .decide = addr::F18_ForwardChargeCmd_Fire,
                                                  .counted = cmd::Counted::ByCounter};
// The starts: the command's state ended, the strength committed, the start counted; no event counter, no
// meter; D0 = FR = -1.
inline constexpr cmd::Starter kRisingArcBegin{.self = addr::F18_RisingArc_Begin, .tracker = kUpState, .meter = {},
                                              .order = cmd::Order::NoBump, .clears = {kMoveFlagA8, 0},
                                              .move = Set{.byte = kMoveByte, .value = kRisingArc},
                                              .committed = kArcStrength, .candidate = kUpStrength, .opponent = {},
                                              .also = {}, .answer = kStarted};
inline constexpr cmd::Starter kChargeDashBegin{.self = addr::F18_ChargeDash_Begin, .tracker = kForwardState,
                                               .meter = {}, .order = cmd::Order::NoBump,
                                               .clears = {kMoveFlagA8, kMoveFlagA9},
                                               .move = Set{.byte = kMoveByte, .value = kChargeDash},
                                               .committed = kDashStrength, .candidate = kForwardStrength,
                                               .opponent = {}, .also = {}, .answer = kStarted};
// The trackers and the check list: forward charge, up charge, rapid press.
inline constexpr cmd::Detector kUpRun{.self = addr::F18_UpChargeCmd_Run, .state = kUpState, .table = kUpStates,
                                      .room = 5};
inline constexpr cmd::Detector kForwardRun{.self = addr::F18_ForwardChargeCmd_Run, .state = kForwardState,
                                           .table = kForwardStates, .room = 5};
inline constexpr cmd::Detector kMashRun{.self = addr::F18_MashCmd_Run, .state = kMashState, .table = kMashStates,
                                        .room = 2};
// The rapid presses: the counters of the three punches (timer, count) with their timeouts, four presses
// needed; a refusal latches and answers 0.
inline constexpr cmd::MashCount kMashCount{.self = addr::MashCounter_Update, .presses = kNewPresses};
inline constexpr cmd::MashDecision kMashCheck{.self = addr::F18_MashCmd_Check, .presses = kNewPresses,
                                              .update = addr::MashCounter_Update, .bonus = kMashWindowBonus,
                                              .counters = {cmd::MashCounter{.timer = 0x99, .bit = 0x0010, .reload = 15,
                                                                            .rule_set_extra = 0},
                                                           cmd::MashCounter{.timer = 0x9B, .bit = 0x0020, .reload = 12,
                                                                            .rule_set_extra = 0},
                                                           cmd::MashCounter{.timer = 0x9D, .bit = 0x0040, .reload = 9,
                                                                            .rule_set_extra = 0}},
                                              .needed = kMashPresses, .rule_set_needed = 0, .move = kMashAttack,
                                              .rule_check = addr::Player_VersionRuleCheckEntry,
                                              .start = addr::F18_MashAttack_Begin, .refusal = 0};
// The up charge's completion: the strength (0, 1, 2) too late for its least window left (the low byte of its
// word, which goes to D0.w) does nothing; otherwise the pending record (unless this run's latch stands) and
// the rising arc, or the latch.
inline constexpr cmd::Decision kUpFire = [] {
  cmd::Decision d = cmd::OwnDecision(addr::F18_UpChargeCmd_Fire, kRisingArc, cmd::Strength::Index, 0x0100,
                                     kUpStrength, kUpCount, {cmd::Limit::LeastInD0},
                                     addr::Player_VersionRuleCheckEntry, addr::F18_RisingArc_Begin);
  d.thresholds = kUpThresholds;
  return d;
}();
// The forward charge's completion: the strength (0, 1, 2) needs its level of the button window (2, 4, 6); the
// record is written whatever this run's latch; a refusal, or a strength above the level, steps the window.
inline constexpr cmd::Decision kForwardFire = [] {
  cmd::Decision d = cmd::OwnDecision(addr::F18_ForwardChargeCmd_Fire, kChargeDash, cmd::Strength::Index, 0x0010,
                                     kForwardStrength, kForwardLevel,
                                     {cmd::Limit::Pair, addr::CurObj_UpdateState83, true},
                                     addr::Player_VersionRuleCheckEntry, addr::F18_ChargeDash_Begin);
  d.records = cmd::Records::Always;
  return d;
}();
inline constexpr cmd::CheckList kChecks{.self = addr::F18_SpecialMoveCheckList,
                                        .detectors = {addr::F18_ForwardChargeCmd_Run, addr::F18_UpChargeCmd_Run,
                                                      addr::F18_MashCmd_Run}};

namespace {

// D0 = FR = `answer`, FA = 0.
void Answer(uint8_t* base, uint32_t answer) {
  Arc arc(base);
  cmd::AnswerWith(arc, answer);
}

}  // namespace

// The rapid-press attack's start with the strength in D0.b: not counted, no command state ended.
void MashAttackBegin(uint8_t* base) {
  const Player p(base);
  p.Set8(kMashStrength, Arc(base).DB(0));
  p.Set8(field::kState, cmd::kSpecialMoveState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  p.Set8(field::kSpecialStarted, 1);
  p.Set8(kMoveByte, kMashAttack);
  Answer(base, kStarted);
}

// The pending start: with the buffer flag set and the rule check allowing it (FA cleared before it), the
// recorded move with the recorded strength (any number but 0 and 4 the rapid-press attack, its strength in
// D0.b). D0 = FR = 1 when it started, else 0.
using cmd::BufferedChoice;
using cmd::Carry;
using cmd::Pick;
inline constexpr cmd::BufferedStart kPending{.self = addr::F18_StartDeferredMove, .meter_move = 0, .meter_check = 0,
                                             .meter_start = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                             .move_byte = kMoveByte,
                                             .choices = {BufferedChoice{.pick = Pick::Equal, .code = kChargeDash,
                                                                        .version_zero = false, .carry = Carry::Byte,
                                                                        .strength = kForwardStrength,
                                                                        .start = addr::F18_ChargeDash_Begin},
                                                         BufferedChoice{.pick = Pick::Equal, .code = kRisingArc,
                                                                        .version_zero = false, .carry = Carry::Byte,
                                                                        .strength = kUpStrength,
                                                                        .start = addr::F18_RisingArc_Begin},
                                                         BufferedChoice{.pick = Pick::Any, .code = 0,
                                                                        .version_zero = false, .carry = Carry::D0,
                                                                        .strength = 0,
                                                                        .start = addr::F18_MashAttack_Begin}},
                                             .clears_fa = true};

}  // namespace guest::f18_commands

namespace guest {
PUGIL_COMMAND(F18_UpChargeCmd_Reset, f18_commands::kUpReset)
PUGIL_COMMAND(F18_UpChargeCmd_Charge, f18_commands::kUpCharge)
PUGIL_COMMAND(F18_UpChargeCmd_AwaitRelease, f18_commands::kUpRelease)
PUGIL_COMMAND(F18_RisingArc_Begin, f18_commands::kRisingArcBegin)
PUGIL_COMMAND(F18_ForwardChargeCmd_Reset, f18_commands::kForwardReset)
PUGIL_COMMAND(F18_ForwardChargeCmd_Charge, f18_commands::kForwardCharge)
PUGIL_COMMAND(F18_ForwardChargeCmd_AwaitRelease, f18_commands::kForwardRelease)
PUGIL_COMMAND(F18_ChargeDash_Begin, f18_commands::kChargeDashBegin)
PUGIL_COMMAND(MashCounter_Update, f18_commands::kMashCount)
PUGIL_FIGHTER_LEAF(F18_MashAttack_Begin, f18_commands::MashAttackBegin)
PUGIL_COMMAND(F18_UpChargeCmd_Fire, f18_commands::kUpFire)
PUGIL_COMMAND(F18_ForwardChargeCmd_Begin, f18_commands::kForwardBegin)
PUGIL_COMMAND(F18_ForwardChargeCmd_Fire, f18_commands::kForwardFire)
PUGIL_COMMAND(F18_StartDeferredMove, f18_commands::kPending)
PUGIL_COMMAND(F18_MashCmd_Check, f18_commands::kMashCheck)
PUGIL_COMMAND(F18_UpChargeCmd_Up, f18_commands::kUpStep)
PUGIL_COMMAND(F18_UpChargeCmd_Button, f18_commands::kUpButton)
PUGIL_COMMAND(F18_ForwardChargeCmd_Forward, f18_commands::kForwardStep)
PUGIL_COMMAND(F18_ForwardChargeCmd_Button, f18_commands::kForwardButton)
PUGIL_COMMAND(F18_UpChargeCmd_Run, f18_commands::kUpRun)
PUGIL_COMMAND(F18_ForwardChargeCmd_Run, f18_commands::kForwardRun)
PUGIL_COMMAND(F18_MashCmd_Run, f18_commands::kMashRun)
PUGIL_COMMAND(F18_SpecialMoveCheckList, f18_commands::kChecks)
}  // namespace guest
