// Fighter file F8: the window reloads and move entries its five commands share, the button-set test, and
// its check list with the five detectors' runners and their direction and button steps.
#include "guest/fighters/commands/recogniser.h"
#include "guest/fighters/commands/title_update_steps.h"

namespace guest::f8_commands {

namespace cmd = fighters::commands;
using fighters::Player;

// The window reloads: the detector's timer byte, its table of 32 windows, the fixed window of the
// alternative rules (the random byte still drawn), the bonus of detector 96.
inline constexpr cmd::Window kWindow89{.self = addr::F8_ReloadStepTimer89, .timer = 0x89, .table = 0x83A2FB70,
                                       .rule_set = 15, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false,
                                       .draws_always = true};
inline constexpr cmd::Window kWindow9B{.self = addr::F8_ReloadStepTimer9B, .timer = 0x9B, .table = 0x83A2FB90,
                                       .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};
inline constexpr cmd::Window kWindow85{.self = addr::F8_ReloadStepTimer85, .timer = 0x85, .table = 0x83A2FBB0,
                                       .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};
inline constexpr cmd::Window kWindow97{.self = addr::F8_ReloadStepTimer97, .timer = 0x97, .table = 0x83A2FBD0,
                                       .rule_set = 18, .extra = 8, .simple = cmd::kSimpleWindow, .reads_simple = false,
                                       .draws_always = true};
inline constexpr cmd::Window kWindow81{.self = addr::F8_ReloadStepTimer81, .timer = 0x81, .table = 0x83A2FBF0,
                                       .rule_set = 0, .extra = 0, .simple = cmd::kSimpleWindow, .reads_simple = false};

// The move entries: the detector ended, the start counted, the meter (which for two of them depends on
// the rule set).
inline constexpr cmd::Starter Starter(uint32_t self, uint32_t detector, uint8_t meter, uint8_t rule_set_meter) {
  return cmd::Starter{.self = self, .tracker = detector, .meter = {meter, rule_set_meter}};
}
inline constexpr cmd::Starter kEnter88 = Starter(addr::F8_EnterSpecialFrom88, 0x88, 6, 6);
inline constexpr cmd::Starter kEnter9A = Starter(addr::F8_EnterSpecialFrom9A, 0x9A, 8, 6);
inline constexpr cmd::Starter kEnter84 = Starter(addr::F8_EnterSpecialFrom84, 0x84, 8, 6);
inline constexpr cmd::Starter kEnter96 = Starter(addr::F8_EnterSpecialFrom96, 0x96, 0, 0);
inline constexpr cmd::Starter kEnter80 = Starter(addr::F8_EnterSpecialFrom80, 0x80, 3, 3);

// The flags of a 16-bit compare of D0.w with D1.w: FR the signed difference, FA all ones when D1.w is
// the higher (unsigned).
inline void CompareWords(Arc& arc, uint16_t found, uint16_t set) {
  arc.SetDW(0, found);
  arc.SetFR(int32_t(int16_t(uint16_t(found - set))));
  arc.SetFA(set > found ? -1 : 0);
}
// Every button of the set in D1.w newly pressed, or failing that every one newly released: FR = 0.
inline void TestButtonSet(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t now = p.U16(fighters::field::kButtons), before = p.U16(fighters::field::kButtonsPrevious);
  const uint16_t set = arc.DW(1);
  CompareWords(arc, uint16_t(now & ~before & set), set);
  if (arc.FR() == 0) return;
  CompareWords(arc, uint16_t(before & ~now & set), set);
}

// The detectors' steps: the first direction (a wrong code resets the detector), the directions inside the
// window, counted down first (a wrong code waits), the last direction, which opens the button window of 12
// frames and tests the buttons at once, and the button window. The stick code and the advance depend on
// the rule set.
inline constexpr cmd::StickStep First(uint32_t self, uint32_t state, uint32_t clear, uint8_t code, uint8_t rules_code,
                                      uint8_t jump, uint8_t rules_jump, uint32_t reload) {
  return cmd::FirstDirection(self, state, clear, reload, code, rules_code, jump, rules_jump);
}
inline constexpr cmd::StickStep Direction(uint32_t self, uint32_t state, uint32_t clear, uint8_t code,
                                          uint8_t rules_code, uint8_t jump, uint8_t rules_jump, uint32_t reload) {
  return cmd::StickStep{.self = self, .state = state, .timer = state + 1, .clear = clear, .match = cmd::Code(code),
                        .rule_set_match = cmd::Code(rules_code), .jump = jump, .rule_set_jump = rules_jump,
                        .reload = reload};
}
inline constexpr cmd::StickStep Last(uint32_t self, uint32_t state, uint32_t clear, uint8_t code, uint8_t rules_code,
                                     uint16_t buttons, uint32_t accept) {
  return cmd::StickStep{self, state, state + 1, clear, cmd::Code(code), cmd::Code(rules_code), {buttons, accept}};
}
inline constexpr cmd::ButtonWindow Buttons(uint32_t self, uint32_t state, uint32_t clear, uint16_t buttons,
                                           uint32_t accept) {
  return cmd::ButtonWindow{.self = self, .timer = state + 1, .clear = clear, .counter = 0, .buttons = buttons,
                           .decide = accept};
}

inline constexpr uint32_t kClear9A = addr::CurObj_ClearByte9A, kClear84 = addr::CurObj_ClearByte84;
inline constexpr uint32_t kClear96 = addr::CurObj_ClearByte96, kClear80 = addr::CurObj_ClearByte80;
// Detectors 9A and 84 take the same codes: 1, 5, 4, 6, 2; under the alternative rules 4, 5, 1 (steps 2 and
// 6 jumped over).
inline constexpr std::array<cmd::StickStep, 4> SameCodeSteps(const std::array<uint32_t, 4>& selves, uint32_t state,
                                                             uint32_t clear, uint32_t reload, uint16_t buttons,
                                                             uint32_t accept) {
  return {Direction(selves[0], state, clear, 5, 5, 2, 2, reload),
          Direction(selves[1], state, clear, 4, 5, 2, 4, reload),
          Direction(selves[2], state, clear, 6, 6, 2, 2, reload), Last(selves[3], state, clear, 2, 1, buttons, accept)};
}
inline constexpr auto kFirst9A =
    First(addr::F8_Detector9A_Step0, 0x9A, kClear9A, 1, 4, 2, 4, addr::F8_ReloadStepTimer9B);
inline constexpr std::array<cmd::StickStep, 4> kSteps9A =
    SameCodeSteps({addr::F8_Detector9A_Step2, addr::F8_Detector9A_Step4, addr::F8_Detector9A_Step6,
                   addr::F8_Detector9A_Step8},
                  0x9A, kClear9A, addr::F8_ReloadStepTimer9B, cmd::kKicks, addr::F8_Accept9A);
inline constexpr auto kButtons9A = Buttons(addr::F8_Detector9A_Step10, 0x9A, kClear9A, cmd::kKicks, addr::F8_Accept9A);
inline constexpr auto kFirst84 =
    First(addr::F8_Detector84_Step0, 0x84, kClear84, 1, 4, 2, 4, addr::F8_ReloadStepTimer85);
inline constexpr std::array<cmd::StickStep, 4> kSteps84 =
    SameCodeSteps({addr::F8_Detector84_Step2, addr::F8_Detector84_Step4, addr::F8_Detector84_Step6,
                   addr::F8_Detector84_Step8},
                  0x84, kClear84, addr::F8_ReloadStepTimer85, cmd::kPunches, addr::F8_Accept84);
inline constexpr auto kButtons84 =
    Buttons(addr::F8_Detector84_Step10, 0x84, kClear84, cmd::kPunches, addr::F8_Accept84);
inline constexpr auto kFirst96 =
    First(addr::F8_Detector96_StepA, 0x96, kClear96, 1, 2, 2, 2, addr::F8_ReloadStepTimer97);
inline constexpr std::array<cmd::StickStep, 5> kSteps96{
    Direction(addr::F8_Detector96_StepB, 0x96, kClear96, 4, 4, 2, 2, addr::F8_ReloadStepTimer97),
    Direction(addr::F8_Detector96_StepC, 0x96, kClear96, 6, 5, 2, 2, addr::F8_ReloadStepTimer97),
    Direction(addr::F8_Detector96_StepD, 0x96, kClear96, 1, 2, 2, 2, addr::F8_ReloadStepTimer97),
    Direction(addr::F8_Detector96_StepE, 0x96, kClear96, 5, 6, 2, 2, addr::F8_ReloadStepTimer97),
    Last(addr::F8_Detector96_StepF, 0x96, kClear96, 2, 1, cmd::kPunches, addr::F8_Accept96)};
inline constexpr auto kButtons96 =
    Buttons(addr::F8_Detector96_StepG, 0x96, kClear96, cmd::kPunches, addr::F8_Accept96);
// The Title Update's fifth step of detector 96 takes the codes the other way round: 6, 5 under the
// alternative rules.
inline constexpr cmd::StickStep kStepE96TitleUpdate =
    Direction(addr::F8_Detector96_StepE, 0x96, kClear96, 6, 5, 2, 2, addr::F8_ReloadStepTimer97);
inline constexpr auto kFirst80 =
    First(addr::F8_Detector80_Step0, 0x80, kClear80, 4, 4, 2, 2, addr::F8_ReloadStepTimer81);
inline constexpr std::array<cmd::StickStep, 2> kSteps80{
    Direction(addr::F8_Detector80_Step2, 0x80, kClear80, 6, 6, 2, 2, addr::F8_ReloadStepTimer81),
    Last(addr::F8_Detector80_Step4, 0x80, kClear80, 2, 2, cmd::kPunches, addr::F8_Accept80)};
inline constexpr auto kButtons80 =
    Buttons(addr::F8_Detector80_Step6, 0x80, kClear80, cmd::kPunches, addr::F8_Accept80);

// Every code of the alternative rules is its own (never 0, which would mean the other rules' code and
// advance).
template <std::size_t N>
constexpr bool RuleSetCodesGiven(const std::array<cmd::StickStep, N>& steps) {
  for (const cmd::StickStep& s : steps)
    if (s.rule_set_match.value == 0) return false;
  return true;
}
static_assert(RuleSetCodesGiven(kSteps9A) && RuleSetCodesGiven(kSteps84) && RuleSetCodesGiven(kSteps96) &&
              RuleSetCodesGiven(kSteps80) && RuleSetCodesGiven(std::array{kStepE96TitleUpdate}));
static_assert(kFirst9A.rule_set_match.value != 0 && kFirst84.rule_set_match.value != 0 &&
              kFirst96.rule_set_match.value != 0 && kFirst80.rule_set_match.value != 0);

// The runners: D0 cleared, the step byte into D0.b, the routine of the detector's jump table.
inline constexpr cmd::Detector kRun88{.self = addr::F8_RunDetector88, .state = 0x88, .table = 0x83A2FD94, .room = 4};
inline constexpr cmd::Detector kRun9A{.self = addr::F8_RunDetector9A, .state = 0x9A, .table = 0x83A2FDA4, .room = 6};
inline constexpr cmd::Detector kRun84{.self = addr::F8_RunDetector84, .state = 0x84, .table = 0x83A2FDBC, .room = 6};
inline constexpr cmd::Detector kRun96{.self = addr::F8_RunDetector96, .state = 0x96, .table = 0x83A2FDD4, .room = 10};
inline constexpr cmd::Detector kRun80{.self = addr::F8_RunDetector80, .state = 0x80, .table = 0x83A2FDFC, .room = 4};

// The check list: the check byte cleared, then the runners; 9A only while the version byte is clear, 96
// only while the byte and the version flag are both clear.
inline constexpr cmd::CheckList kChecks{.self = addr::F8_CheckSpecialMoves,
                                        .detectors = {addr::F8_RunDetector88, addr::F8_RunDetector9A,
                                                      addr::F8_RunDetector96, addr::F8_RunDetector84,
                                                      addr::F8_RunDetector80},
                                        .gates = {cmd::CheckGate::Always, cmd::CheckGate::VersionByte,
                                                  cmd::CheckGate::VersionUnflagged, cmd::CheckGate::Always,
                                                  cmd::CheckGate::Always}};

// The file's move code and the rule checks' refusal.
inline constexpr uint32_t kMoveCode = 0x92;
inline bool Refused(Caller& call, uint8_t* base, uint32_t check) {
  call(check);
  return Arc(base).FR() != 0;
}

// Detector 88: one horizontal code alone, down alone, down with the same horizontal, then two or three
// buttons of one group together.
inline constexpr uint32_t kState88 = 0x88, kTimer88 = 0x89, kDirection88 = 0x8A, kMoveDirection88 = 0x8B;
inline constexpr uint32_t kAwaited88 = 0x8C, kSide88 = 0x90;
inline uint8_t Stick88(const Player& p) { return uint8_t(p.U8(fighters::field::kStickInput + 1) & 0x0F); }
inline void Detector88Step0(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t code = Stick88(p);
  arc.SetDB(0, code);
  arc.SetDL(1, 0);
  p.Set16(kAwaited88, 6);
  if (code != 2) {
    arc.SetDL(1, 1);
    p.Set16(kAwaited88, 5);
    if (code != 1) {
      call(addr::CurObj_ClearByte88);
      return;
    }
  }
  p.Set8(kState88, uint8_t(p.U8(kState88) + 2));
  arc.SetDB(1, uint8_t(arc.DB(1) ^ p.U8(fighters::field::kFacing)));
  p.Set8(kSide88, arc.DB(1));
  call(addr::F8_ReloadStepTimer89);
}
inline constexpr cmd::StickStep kStep88Down{.self = addr::F8_Detector88_Step2, .state = kState88, .timer = kTimer88,
                                           .clear = addr::CurObj_ClearByte88, .match = cmd::Code(4),
                                           .reload = addr::F8_ReloadStepTimer89};
// The last direction (the code the first step chose) and the button window: the button sets of each
// group, D4 = the group; the first set that passes completes the command.
inline constexpr cmd::ChordStep kStep88Last{.self = addr::F8_Detector88_Step4, .state = kState88, .timer = kTimer88,
                                            .clear = addr::CurObj_ClearByte88, .code = kAwaited88,
                                            .reload = addr::F8_ReloadStepTimer89,
                                            .test = addr::F8_TestButtonSetPressOrRelease,
                                            .complete = addr::F8_Accept88};
inline constexpr cmd::ChordStep kStep88Buttons{.self = addr::F8_Detector88_Step6, .state = kState88, .timer = kTimer88,
                                               .clear = addr::CurObj_ClearByte88, .code = 0, .reload = 0,
                                               .test = addr::F8_TestButtonSetPressOrRelease,
                                               .complete = addr::F8_Accept88};
// The direction code from the side recorded at the first step and the opponent's side now, by group.
inline void Accept88(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetA(0, p.Opponent());
  const uint16_t opponent_x = vela::Load16(base, p.Opponent() + fighters::field::kX);
  arc.SetDW(0, opponent_x);
  const bool on_left = p.U16(fighters::field::kX) > opponent_x;
  const bool kicks = arc.DB(4) != 0;
  const uint8_t code = (on_left == (p.U8(kSide88) == 0)) ? (kicks ? 6 : 4) : (kicks ? 0 : 2);
  arc.SetDL(1, code);
  p.Set8(kDirection88, code);
  p.Set8(fighters::field::kPendingMove, 4);
  p.Set8(fighters::field::kPendingStrength, code);
  if (Refused(call, base, addr::Player_VersionRuleCheckEntry)) {
    cmd::LatchIfPending(p);
    return;
  }
  p.Copy8(kMoveDirection88, kDirection88);
  p.Set8(kMoveCode, 4);
  call(addr::F8_EnterSpecialFrom88);
}

// The acceptance of the other four detectors: the strength from the buttons in D0.w (the lightest wins;
// detector 96: always 4), fast enough for the least window left of that strength, no command while the
// word +0x1D4 stands, the pending move recorded, then the rule check and the entry; a refusal sets the
// latch while a pending move exists.
inline constexpr cmd::Decision Acceptance(uint32_t self, cmd::Strength strength, uint16_t lightest, uint32_t least,
                                          uint8_t least_fixed, uint32_t window, uint32_t first, uint32_t second,
                                          uint8_t code, uint32_t check, uint32_t entry) {
  return cmd::Decision{.self = self, .move = code, .timer = window, .candidate = first, .committed = second,
                       .strength = strength, .lightest = lightest, .thresholds = least,
                       .fixed_threshold = least_fixed, .rule_set_threshold = 0, .simple_guard = false,
                       .own_object = true, .no_shot_flags = 0, .rule_check = check, .start = entry,
                       .move_byte = kMoveCode, .reads_simple = false, .latches_outright = true};
}
inline constexpr cmd::Decision kAccept9A =
    Acceptance(addr::F8_Accept9A, cmd::Strength::Lightest, 0x0100, 0x83A2FC20, 0, 0x9B, 0x9C, 0x9D, 8,
               addr::Player_VersionRuleCheckEntry, addr::F8_EnterSpecialFrom9A);
inline constexpr cmd::Decision kAccept84 =
    Acceptance(addr::F8_Accept84, cmd::Strength::Lightest, 0x0010, 0x83A2FC28, 0, 0x85, 0x86, 0x87, 2,
               addr::Player_VersionRuleCheckEntry, addr::F8_EnterSpecialFrom84);
inline constexpr cmd::Decision kAccept96 =
    Acceptance(addr::F8_Accept96, cmd::Strength::Heaviest, 0, 0, 8, 0x97, 0x98, 0x99, 6,
               addr::VezovRosterValueHook, addr::F8_EnterSpecialFrom96);
inline constexpr cmd::Decision kAccept80 =
    Acceptance(addr::F8_Accept80, cmd::Strength::Lightest, 0x0010, 0x83A2FC30, 0, 0x81, 0x82, 0x83, 0,
               addr::Player_VersionRuleCheckEntry, addr::F8_EnterSpecialFrom80);

// The pending starts: the pending strength into the byte the move reads, then the entry.
inline constexpr cmd::Resume kPending88{.self = addr::F8_StartPending88, .committed = kMoveDirection88,
                                        .start = addr::F8_EnterSpecialFrom88};
inline constexpr cmd::Resume kPending9A{.self = addr::F8_StartPending9A, .committed = 0x9D,
                                        .start = addr::F8_EnterSpecialFrom9A};
inline constexpr cmd::Resume kPending84{.self = addr::F8_StartPending84, .committed = 0x87,
                                        .start = addr::F8_EnterSpecialFrom84};
inline constexpr cmd::Resume kPending80{.self = addr::F8_StartPending80, .committed = 0x83,
                                        .start = addr::F8_EnterSpecialFrom80};
// Move 6 keeps the move code it had while rule bit 4 is set.
inline void StartPending96(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(0x99, fighters::field::kPendingStrength);
  if (call(addr::RuleFlags_TestBit, {4}) == 0) p.Copy8(kMoveCode, fighters::field::kPendingMove);
  call(addr::F8_EnterSpecialFrom96);
}
// The pending move started when the player core allows it: move 6 of a player of the first version asks
// the marked rule check and goes straight to its start; the others ask the rule check and go through the
// table of pending starts by their code.
inline constexpr cmd::PendingStart kPendingStart{.self = addr::F8_StartPendingSpecial, .meter_move = 6,
                                                 .meter_check = addr::VezovRosterValueHook,
                                                 .rule_check = addr::Player_VersionRuleCheckEntry,
                                                 .table = 0x83A2FD08, .room = 5, .move_byte = kMoveCode,
                                                 .meter_check_needs_version_zero = true,
                                                 .meter_start = addr::F8_StartPending96};

void RunTitleUpdateStepE96(Caller& call, uint8_t* base) { cmd::Run(call, base, kStepE96TitleUpdate); }

}  // namespace guest::f8_commands


namespace guest {

PUGIL_COMMAND(F8_ReloadStepTimer89, f8_commands::kWindow89)
PUGIL_FIGHTER_LEAF(F8_TestButtonSetPressOrRelease, f8_commands::TestButtonSet)
PUGIL_COMMAND(F8_EnterSpecialFrom88, f8_commands::kEnter88)
PUGIL_COMMAND(F8_ReloadStepTimer9B, f8_commands::kWindow9B)
PUGIL_COMMAND(F8_EnterSpecialFrom9A, f8_commands::kEnter9A)
PUGIL_COMMAND(F8_ReloadStepTimer85, f8_commands::kWindow85)
PUGIL_COMMAND(F8_EnterSpecialFrom84, f8_commands::kEnter84)
PUGIL_COMMAND(F8_ReloadStepTimer97, f8_commands::kWindow97)
PUGIL_COMMAND(F8_EnterSpecialFrom96, f8_commands::kEnter96)
PUGIL_COMMAND(F8_ReloadStepTimer81, f8_commands::kWindow81)
PUGIL_COMMAND(F8_EnterSpecialFrom80, f8_commands::kEnter80)
PUGIL_FIGHTER_ROUTINE(F8_Detector88_Step0, f8_commands::Detector88Step0)
PUGIL_COMMAND(F8_Detector88_Step2, f8_commands::kStep88Down)
PUGIL_FIGHTER_ROUTINE(F8_Accept88, f8_commands::Accept88)
PUGIL_COMMAND(F8_StartPending88, f8_commands::kPending88)
PUGIL_COMMAND(F8_Detector9A_Step0, f8_commands::kFirst9A)
PUGIL_COMMAND(F8_Detector9A_Step2, f8_commands::kSteps9A[0])
PUGIL_COMMAND(F8_Detector9A_Step4, f8_commands::kSteps9A[1])
PUGIL_COMMAND(F8_Detector9A_Step6, f8_commands::kSteps9A[2])
PUGIL_COMMAND(F8_Accept9A, f8_commands::kAccept9A)
PUGIL_COMMAND(F8_StartPending9A, f8_commands::kPending9A)
PUGIL_COMMAND(F8_Detector84_Step0, f8_commands::kFirst84)
PUGIL_COMMAND(F8_Detector84_Step2, f8_commands::kSteps84[0])
PUGIL_COMMAND(F8_Detector84_Step4, f8_commands::kSteps84[1])
PUGIL_COMMAND(F8_Detector84_Step6, f8_commands::kSteps84[2])
PUGIL_COMMAND(F8_Accept84, f8_commands::kAccept84)
PUGIL_COMMAND(F8_StartPending84, f8_commands::kPending84)
PUGIL_COMMAND(F8_Detector96_StepA, f8_commands::kFirst96)
PUGIL_COMMAND(F8_Detector96_StepB, f8_commands::kSteps96[0])
PUGIL_COMMAND(F8_Detector96_StepC, f8_commands::kSteps96[1])
PUGIL_COMMAND(F8_Detector96_StepD, f8_commands::kSteps96[2])
PUGIL_COMMAND(F8_Detector96_StepE, f8_commands::kSteps96[3])
PUGIL_COMMAND(F8_Accept96, f8_commands::kAccept96)
PUGIL_FIGHTER_ROUTINE(F8_StartPending96, f8_commands::StartPending96)
PUGIL_COMMAND(F8_Detector80_Step0, f8_commands::kFirst80)
PUGIL_COMMAND(F8_Detector80_Step2, f8_commands::kSteps80[0])
PUGIL_COMMAND(F8_Accept80, f8_commands::kAccept80)
PUGIL_COMMAND(F8_StartPending80, f8_commands::kPending80)
PUGIL_COMMAND(F8_StartPendingSpecial, f8_commands::kPendingStart)
PUGIL_COMMAND(F8_Detector88_Step4, f8_commands::kStep88Last)
PUGIL_COMMAND(F8_Detector88_Step6, f8_commands::kStep88Buttons)
PUGIL_COMMAND(F8_Detector9A_Step8, f8_commands::kSteps9A[3])
PUGIL_COMMAND(F8_Detector9A_Step10, f8_commands::kButtons9A)
PUGIL_COMMAND(F8_Detector84_Step8, f8_commands::kSteps84[3])
PUGIL_COMMAND(F8_Detector84_Step10, f8_commands::kButtons84)
PUGIL_COMMAND(F8_Detector96_StepF, f8_commands::kSteps96[4])
PUGIL_COMMAND(F8_Detector96_StepG, f8_commands::kButtons96)
PUGIL_COMMAND(F8_Detector80_Step4, f8_commands::kSteps80[1])
PUGIL_COMMAND(F8_Detector80_Step6, f8_commands::kButtons80)
PUGIL_COMMAND(F8_RunDetector88, f8_commands::kRun88)
PUGIL_COMMAND(F8_RunDetector9A, f8_commands::kRun9A)
PUGIL_COMMAND(F8_RunDetector84, f8_commands::kRun84)
PUGIL_COMMAND(F8_RunDetector96, f8_commands::kRun96)
PUGIL_COMMAND(F8_RunDetector80, f8_commands::kRun80)
PUGIL_COMMAND(F8_CheckSpecialMoves, f8_commands::kChecks)

}  // namespace guest
