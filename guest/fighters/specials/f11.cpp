// Fighter file F11: the support region at the head of the file (charge-time loads, charge holds, releases,
// button windows, command-state clears, move starts and deferred starts) and the button tests that leave
// out a group held too long, the button-hold machines, and the dispatch stubs of the moves' programs.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f11 {

// The file's fields of the player record (offsets from A6).
namespace field {
inline constexpr uint32_t kCmd0 = 0x80, kCharge0 = 0x81, kWindow0 = 0x82, kSteps0 = 0x83, kLevel0 = 0x84;
inline constexpr uint32_t kShellStrength0 = 0x85, kStrength0 = 0x86;
inline constexpr uint32_t kMoveCode = 0x87;
inline constexpr uint32_t kCmd2 = 0x88, kCharge2 = 0x89, kWindow2 = 0x8A, kSteps2 = 0x8B, kLevel2 = 0x8C;
inline constexpr uint32_t kShellStrength2 = 0x8D, kStrength2 = 0x8E;
inline constexpr uint32_t kHoldCmd70 = 0xB0, kHoldCmd700 = 0xB1, kHoldTimer70 = 0xB2, kHoldTimer700 = 0xB3;
inline constexpr uint32_t kHoldWord70 = 0xB6, kHoldWord700 = 0xB8, kHoldLevel70 = 0xBA, kHoldLevel700 = 0xBB;
inline constexpr uint32_t kHoldLevel = 0xBC, kHeldSet70 = 0xE8, kHeldSet700 = 0xEA;
inline constexpr uint32_t kCmd6 = 0xC0, kCharge6 = 0xC1, kWindow6 = 0xC2, kSteps6 = 0xC3, kLevel6 = 0xC4;
inline constexpr uint32_t kShellStrength6 = 0xC5, kStrength6 = 0xC6;
inline constexpr uint32_t kVariant8 = 0xC9, kStrength8 = 0xCA, kCmd8 = 0xD4, kCharge8 = 0xD5;
inline constexpr uint32_t kCmd10 = 0xD6, kCharge10 = 0xD7, kWindow10 = 0xD8, kSteps10 = 0xD9, kLevel10 = 0xDA;
inline constexpr uint32_t kShellStrength10 = 0xDB, kStrength10 = 0xDC;
inline constexpr uint32_t kCmd12 = 0xDD, kCharge12 = 0xDE, kWindow12 = 0xDF, kSteps12 = 0xE0, kLevel12 = 0xE1;
inline constexpr uint32_t kShellStrength12 = 0xE2, kStrength12 = 0xE3;
}  // namespace field

// The game's data the support region reads: charge-time pointer longs, release windows, the meter of code 4.
inline constexpr uint32_t kCharge0 = 0x83B41B0Cu, kCharge2 = 0x83B41B10u, kCharge6 = 0x83B41B14u;
inline constexpr uint32_t kCharge8 = 0x83B41B18u, kCharge10 = 0x83B41B1Cu, kCharge12 = 0x83B41B20u;
inline constexpr uint32_t kCharge0Version = 0x83B41B9Cu, kCharge2Version = 0x83B41BA0u, kCharge6Version = 0x83B41BA4u;
inline constexpr uint32_t kCharge0Rules = 0x83B41C34u, kCharge2Rules = 0x83B41C38u, kCharge6Rules = 0x83B41C3Cu;
inline constexpr uint32_t kWindows12 = 0x83A30464u, kWindows10 = 0x83A30484u, kWindows8 = 0x83A304A4u;
inline constexpr uint32_t kWindows6 = 0x83A304C4u, kWindows0 = 0x83A304E4u, kWindows2 = 0x83A30504u;
inline constexpr uint32_t kMeter4 = 0x83A30524u, kMeter4Rules = 0x83A3052Cu;

namespace f11_detail {

using specials::field::kButtons;
using specials::field::kPendingStrength;
using specials::field::kStickInput;
using specials::field::kVersion;
using specials::field::kFrameFlag169;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;
using specials::field::kSideIndex;

inline constexpr uint16_t kChargeBit = 0x0001, kButtonChargeBit = 0x0004;
inline constexpr uint8_t kRuleSetWindow8 = 12, kWindow8Extra = 8;

bool RuleSet(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }

// D0.w = the input word AND `bit`, FA = 0, FR = D0.w sign-extended: whether the bit is held.
bool TestInput(uint8_t* base, uint32_t word, uint16_t bit) {
  Arc arc(base);
  const uint16_t held = uint16_t(Player(base).U16(word) & bit);
  arc.SetDW(0, held);
  arc.SetFA(0);
  arc.SetFR(int16_t(held));
  return held != 0;
}

// The charge-time loads (the recogniser's loader, D0 and no window touched): one fixed long, or the long the
// rule set or the version flag chooses.
constexpr commands::ChargeLoad Load(uint32_t self, uint32_t timer, uint32_t slot, uint32_t version_slot,
                                    uint32_t rules_slot) {
  return commands::ChargeLoad{.self = self, .hold = timer, .window = 0,
                              .pointers = {slot, version_slot, rules_slot}, .clear_d0 = false};
}
constexpr commands::ChargeLoad FixedLoad(uint32_t self, uint32_t timer, uint32_t slot) {
  return Load(self, timer, slot, slot, slot);
}
inline constexpr auto kLoad12 = FixedLoad(addr::F11_Cmd12LoadChargeTime, field::kCharge12, kCharge12);
inline constexpr auto kLoad10 = FixedLoad(addr::F11_Cmd10LoadChargeTime, field::kCharge10, kCharge10);
inline constexpr auto kLoad8 = FixedLoad(addr::F11_Cmd8LoadChargeTime, field::kCharge8, kCharge8);
// The charge begin of code 6 loads its timer itself: its slots have no routine of their own.
inline constexpr auto kLoad6 = Load(0, field::kCharge6, kCharge6, kCharge6Version, kCharge6Rules);
inline constexpr auto kLoad0 =
    Load(addr::F11_Cmd0LoadChargeTime, field::kCharge0, kCharge0, kCharge0Version, kCharge0Rules);
inline constexpr auto kLoad2 =
    Load(addr::F11_Cmd2LoadChargeTime, field::kCharge2, kCharge2, kCharge2Version, kCharge2Rules);

// A charge hold (the recogniser's, its count leaving the flags): while the bit stays held the timer counts
// down and its end moves the command on; a bit let go calls the charge-time load again, or the command's clear.
constexpr commands::ChargeHold Hold(uint32_t self, uint32_t word, uint16_t bit, uint32_t timer, uint32_t command,
                                    uint32_t on_release) {
  return commands::ChargeHold{.self = self, .state = command, .hold = timer, .bit = bit, .load = on_release,
                              .word = word, .count_flags = true};
}

// A release (the recogniser's, its bit test leaving the flags): once the bit is let go the command moves on
// and a window is drawn into `window`.
constexpr commands::ChargeRelease Release(uint32_t self, uint32_t word, uint16_t bit, uint32_t command,
                                          uint32_t window, uint32_t table) {
  return commands::ChargeRelease{.self = self, .state = command, .word = word, .bit = bit, .window = window,
                                 .table = table, .advance = 0, .loader = 0, .sets_flags = true};
}

// The move starts (the recogniser's starters, the event counter bumped before the start is marked): the
// player into the special-move state with the move's code, the command ended, the start counted and the meter
// gain added. The answer is D0 = FR = -1.
constexpr commands::Starter MoveStart(uint32_t self, uint8_t code, uint32_t command, uint8_t meter,
                                      uint8_t meter_with_rules) {
  return commands::Starter{.self = self, .tracker = command, .meter = {meter, meter_with_rules},
                           .order = commands::Order::BumpFirst, .move = {field::kMoveCode, code},
                           .answer = 0xFFFFFFFFu};
}
inline constexpr auto kStart12 = MoveStart(addr::F11_Move12Start, 12, field::kCmd12, 5, 5);
inline constexpr auto kStart10 = MoveStart(addr::F11_Move10Start, 10, field::kCmd10, 6, 6);
// Code 8 gains nothing and takes its variant from the strength.
inline constexpr commands::Starter kStart8{.self = addr::F11_Move8Start, .tracker = field::kCmd8, .meter = {},
                                           .order = commands::Order::BumpFirst, .move = {field::kMoveCode, 8},
                                           .committed = field::kVariant8, .candidate = field::kStrength8,
                                           .answer = 0xFFFFFFFFu};
inline constexpr auto kStart6 = MoveStart(addr::F11_Move6Start, 6, field::kCmd6, 5, 3);
inline constexpr auto kStart0 = MoveStart(addr::F11_Move0Start, 0, field::kCmd0, 6, 6);
inline constexpr auto kStart2 = MoveStart(addr::F11_Move2Start, 2, field::kCmd2, 5, 5);
// Code 4 (the hold move) has no command byte; its gain comes from a table by the level of the hold.
inline constexpr commands::Starter kStart4{.self = addr::F11_Move4Start, .tracker = 0,
                                           .meter = {.table = kMeter4, .rule_set_table = kMeter4Rules,
                                                     .level = field::kHoldLevel},
                                           .order = commands::Order::BumpFirst, .move = {field::kMoveCode, 4},
                                           .answer = 0xFFFFFFFFu};

// The charge begin of code 6: bit 0x0004 of the buttons word starts the charge, without it the command
// stays at rest.
void Cmd6ChargeBegin(Caller& call, uint8_t* base) {
  if (!TestInput(base, kButtons, kButtonChargeBit)) {
    call(addr::CurObj_ClearByteC0);
    return;
  }
  StepOn(Player(base), field::kCmd6);
  commands::Run(call, base, kLoad6);
}

// The window of code 8 (the recogniser's loader; code 8 has no release state here): 12 under the second
// rule set (the random byte drawn all the same), else a drawn window; then 8 frames more.
inline constexpr commands::Window kWindow8{.self = addr::F11_Cmd8LoadWindow, .timer = field::kCharge8,
                                           .table = kWindows8, .rule_set = kRuleSetWindow8 + kWindow8Extra,
                                           .extra = kWindow8Extra, .reads_simple = false, .draws_always = true};


// The button tests that leave out a group held past the limit in a button-hold command.
inline constexpr int16_t kHoldLimit = 121;
uint16_t HoldFiltered(uint8_t* base, uint16_t buttons) {
  const Player p(base);
  if (p.S16(field::kHoldWord70) > kHoldLimit) buttons &= uint16_t(~kLowerGroup);
  if (p.S16(field::kHoldWord700) > kHoldLimit) buttons &= uint16_t(~kUpperGroup);
  return buttons;
}
// D0.w = the filtered buttons, FA = 0, FR = D0.w sign-extended.
uint16_t AnswerButtons(uint8_t* base, uint16_t buttons) {
  Arc arc(base);
  const uint16_t kept = HoldFiltered(base, buttons);
  arc.SetDW(0, kept);
  arc.SetFA(0);
  arc.SetFR(int16_t(kept));
  return kept;
}
void TestNewPressHoldFiltered(uint8_t* base) {
  const Player p(base);
  AnswerButtons(base, uint16_t(p.U16(kButtons) & ~p.U16(specials::field::kButtonsPrevious) & Arc(base).DW(1)));
}
void TestNewReleaseHoldFiltered(uint8_t* base) {
  const Player p(base);
  AnswerButtons(base, uint16_t(p.U16(specials::field::kButtonsPrevious) & ~p.U16(kButtons) & Arc(base).DW(1)));
}
// The attack-button decode on the filtered new presses: the lowest button wins, the lower group first.
void ReadAttackButtonHoldFiltered(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t pressed = AnswerButtons(
      base, uint16_t(p.U16(kButtons) & ~p.U16(specials::field::kButtonsPrevious) & (kLowerGroup | kUpperGroup)));
  if (pressed == 0) return;
  arc.SetDW(5, pressed);
  const bool lower = (pressed & kLowerGroup) != 0;
  const uint16_t group = lower ? uint16_t(pressed >> 4) : uint16_t(pressed >> 8);
  const uint8_t index = (group & 1) ? 0 : (group & 2) ? 2 : 4;
  p.Set8(specials::field::kKind, lower ? 0 : 2);
  arc.SetDL(1, index);
  p.Set8(specials::field::kStrength, index);
  Answer(base, 1);
}

// The button-hold machines: a group's buttons (all three, or two of them under the second rule set) held
// for the count timer, counting the hold word as they go.
struct HoldGroup {
  uint16_t all;
  uint16_t pairs[3];  // in the order the game tests them
  uint32_t command, timer, word, level, held_set;
  bool begins_without_rules;  // the first rule set lets the begin state pass whatever is held
  uint32_t reset_on_break;    // 0: a broken hold pauses the count
  uint32_t reset, level_of_count, start;
};
inline constexpr uint8_t kHoldCount = 30;
inline constexpr HoldGroup kHoldGroups[] = {
    {kLowerGroup, {0x0050, 0x0030, 0x0060}, field::kHoldCmd70, field::kHoldTimer70, field::kHoldWord70,
     field::kHoldLevel70, field::kHeldSet70, true, addr::F11_Hold70Reset, addr::F11_Hold70Reset,
     addr::F11_Hold70Level, addr::F11_Hold70Start},
    {kUpperGroup, {0x0300, 0x0500, 0x0600}, field::kHoldCmd700, field::kHoldTimer700, field::kHoldWord700,
     field::kHoldLevel700, field::kHeldSet700, false, 0, addr::F11_Hold700Reset, addr::F11_Hold700Level,
     addr::F11_Hold700Start},
};
// A machine's routine: its address and the group it serves.
struct HoldRoutine {
  uint32_t self;
  const HoldGroup& group;
};
bool IsPair(const HoldGroup& g, uint16_t held) {
  for (uint16_t pair : g.pairs)
    if (held == pair) return true;
  return false;
}
// D0.w = the group's buttons held now.
uint16_t GroupHeld(uint8_t* base, const HoldGroup& g) {
  const uint16_t held = uint16_t(Player(base).U16(kButtons) & g.all);
  Arc(base).SetDW(0, held);
  return held;
}
void HoldBegin([[maybe_unused]] Caller& call, uint8_t* base, const HoldRoutine& r) {
  const HoldGroup& g = r.group;
  const uint16_t held = GroupHeld(base, g);
  if (held != g.all) {
    if (RuleSet(base) ? !IsPair(g, held) : !g.begins_without_rules) return;
  }
  const Player p(base);
  StepOn(p, g.command);
  p.Set8(g.timer, kHoldCount);
  p.Set16(g.word, 0);
}
void HoldResetRoutine([[maybe_unused]] Caller& call, uint8_t* base, const HoldRoutine& r) {
  const Player p(base);
  p.Set8(r.group.command, 0);
  if (RuleSet(base)) p.Set16(r.group.word, 0);
}
void HoldCountRoutine(Caller& call, uint8_t* base, const HoldRoutine& r) {
  const HoldGroup& g = r.group;
  const Player p(base);
  Arc arc(base);
  const uint16_t held = GroupHeld(base, g);
  if (held != g.all && !(RuleSet(base) && IsPair(g, held))) {
    if (g.reset_on_break != 0) call(g.reset_on_break);
    return;
  }
  p.Set16(g.word, uint16_t(p.U16(g.word) + 1));
  const uint8_t before = p.U8(g.timer);
  arc.SetFA(int8_t(before));
  p.Set8(g.timer, uint8_t(before - 1));
  arc.SetFR(int8_t(before - 1));
  if (before != 1) return;
  if (RuleSet(base)) p.Set16(g.held_set, held);
  StepOn(p, g.command);
  p.Set8(g.level, 0);
}
inline constexpr HoldRoutine kHoldBegins[] = {{addr::F11_Hold70Begin, kHoldGroups[0]},
                                              {addr::F11_Hold700Begin, kHoldGroups[1]}};
inline constexpr HoldRoutine kHoldResets[] = {{addr::F11_Hold70Reset, kHoldGroups[0]},
                                              {addr::F11_Hold700Reset, kHoldGroups[1]}};
inline constexpr HoldRoutine kHoldCounts[] = {{addr::F11_Hold70Count, kHoldGroups[0]},
                                              {addr::F11_Hold700Count, kHoldGroups[1]}};

// State 4: the hold counts on (up to 0x7FFF) while the set stays held; on release the count's level is
// taken, recorded, and the move starts when the rule check allows it. The hold ends either way.
inline constexpr uint16_t kHoldCountTop = 0x7FFF;
void HoldShellRoutine(Caller& call, uint8_t* base, const HoldRoutine& r) {
  const HoldGroup& g = r.group;
  const Player p(base);
  const uint16_t held = GroupHeld(base, g);
  if (held == g.all || (RuleSet(base) && held == p.U16(g.held_set))) {
    const uint16_t count = uint16_t(p.U16(g.word) + 1);
    p.Set16(g.word, count >= 0x8000 ? kHoldCountTop : count);
    return;
  }
  call(g.level_of_count);
  p.Set8(g.level, Arc(base).DB(0));
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, 4);
    p.Copy8(kPendingStrength, g.level);
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (Arc(base).FR() != 0) {
    commands::LatchIfPending(p);
    call(g.reset);
    return;
  }
  p.Set8(g.command, 0);
  call(g.start);
}
// The level of the group's count: D1.w = the count, then the shared level routine.
void HoldLevelRoutine(Caller& call, uint8_t* base, const HoldRoutine& r) {
  Arc(base).SetDW(1, Player(base).U16(r.group.word));
  call(addr::F11_HoldLevelFromCount);
}
// The move start of a hold: the group's level handed over (the count cleared under the second rule set).
void HoldStartRoutine(Caller& call, uint8_t* base, const HoldRoutine& r) {
  const Player p(base);
  p.Copy8(field::kHoldLevel, r.group.level);
  if (RuleSet(base)) p.Set16(r.group.word, 0);
  call(addr::F11_Move4Start);
}
inline constexpr HoldRoutine kHoldShells[] = {{addr::F11_Hold70Shell, kHoldGroups[0]},
                                              {addr::F11_Hold700Shell, kHoldGroups[1]}};
inline constexpr HoldRoutine kHoldLevels[] = {{addr::F11_Hold70Level, kHoldGroups[0]},
                                              {addr::F11_Hold700Level, kHoldGroups[1]}};
inline constexpr HoldRoutine kHoldStarts[] = {{addr::F11_Hold70Start, kHoldGroups[0]},
                                              {addr::F11_Hold700Start, kHoldGroups[1]}};

// The hold level of the count in D1.w: 0 below 121, 7 from 2401 on.
inline constexpr uint16_t kLevelLimits[] = {121, 241, 481, 961, 1441, 1921, 2401};
void HoldLevelFromCount(uint8_t* base) {
  Arc arc(base);
  const uint16_t count = arc.DW(1);
  arc.SetFA(int16_t(count));
  uint32_t level = 0;
  for (uint16_t limit : kLevelLimits) {
    arc.SetDL(0, level);
    arc.SetFR(int16_t(count - limit));
    if (count < limit) return;
    ++level;
  }
  arc.SetDL(0, level);
}

inline constexpr commands::ChargeHold kHolds[] = {
    Hold(addr::F11_Cmd12ChargeHold, kStickInput, kChargeBit, field::kCharge12, field::kCmd12,
         addr::F11_Cmd12LoadChargeTime),
    Hold(addr::F11_Cmd10ChargeHold, kStickInput, kChargeBit, field::kCharge10, field::kCmd10,
         addr::F11_Cmd10LoadChargeTime),
    Hold(addr::F11_Cmd8ChargeHold, kStickInput, kChargeBit, field::kCharge8, field::kCmd8,
         addr::F11_Cmd8LoadChargeTime),
    Hold(addr::F11_Cmd6ChargeHold, kButtons, kButtonChargeBit, field::kCharge6, field::kCmd6, addr::CurObj_ClearByteC0),
    Hold(addr::F11_Cmd0ChargeHold, kStickInput, kChargeBit, field::kCharge0, field::kCmd0,
         addr::F11_Cmd0LoadChargeTime),
    Hold(addr::F11_Cmd2ChargeHold, kStickInput, kChargeBit, field::kCharge2, field::kCmd2,
         addr::F11_Cmd2LoadChargeTime),
};
inline constexpr commands::ChargeRelease kReleases[] = {
    Release(addr::F11_Cmd12Release, kStickInput, kChargeBit, field::kCmd12, field::kWindow12, kWindows12),
    Release(addr::F11_Cmd10Release, kStickInput, kChargeBit, field::kCmd10, field::kWindow10, kWindows10),
    Release(addr::F11_Cmd6Release, kButtons, kButtonChargeBit, field::kCmd6, field::kWindow6, kWindows6),
    Release(addr::F11_Cmd0Release, kStickInput, kChargeBit, field::kCmd0, field::kWindow0, kWindows0),
    Release(addr::F11_Cmd2Release, kStickInput, kChargeBit, field::kCmd2, field::kWindow2, kWindows2),
};
// The button windows: one frame less; at its end the level drops by one strength, and the last level lost
// ends the command.
inline constexpr commands::PairWindow kButtonWindows[] = {
    {addr::F11_Cmd12ButtonWindow, field::kSteps12, field::kLevel12, addr::CurObj_ClearByteDD},
    {addr::F11_Cmd10ButtonWindow, field::kSteps10, field::kLevel10, addr::CurObj_ClearByteD6},
    {addr::F11_Cmd6ButtonWindow, field::kSteps6, field::kLevel6, addr::CurObj_ClearByteC0},
};
// The deferred entries (the recogniser's latched starts): the strength recorded with the command into the
// move's strength byte, then the start (whose answer stands).
inline constexpr commands::Resume kDeferredStarts[] = {
    {addr::F11_Move0DeferredStart, field::kStrength0, addr::F11_Move0Start},
    {addr::F11_Move2DeferredStart, field::kStrength2, addr::F11_Move2Start},
    {addr::F11_Move4DeferredStart, field::kHoldLevel, addr::F11_Move4Start},
    {addr::F11_Move6DeferredStart, field::kStrength6, addr::F11_Move6Start},
    {addr::F11_Move8DeferredStart, field::kStrength8, addr::F11_Move8Start},
    {addr::F11_Move10DeferredStart, field::kStrength10, addr::F11_Move10Start},
    {addr::F11_Move12DeferredStart, field::kStrength12, addr::F11_Move12Start},
};

// The dispatch stubs of the special moves' programs: +0x04 into D0.b (the rest of D0 kept), the entry at
// 2 x D0.w.
inline constexpr uint32_t kLastTableRoom = 0;  // the file's last table: what follows it is not the file's
inline constexpr SwitchRoutine kSubStateStubs[] = {
    {addr::F11_SubStateStubA, {specials::field::kSubState, 0x83A30650u, 2, Selector::WordKept}},
    {addr::F11_SubStateStubB, {specials::field::kSubState, 0x83A30658u, 2, Selector::WordKept}},
    {addr::F11_SubStateStubC, {specials::field::kSubState, 0x83A30660u, 5, Selector::WordKept}},
    {addr::F11_SubStateStubD, {specials::field::kSubState, 0x83A306A4u, 4, Selector::WordKept}},
    {addr::F11_SubStateStubE, {specials::field::kSubState, 0x83A306B4u, 3, Selector::WordKept}},
    {addr::F11_SubStateStubF, {specials::field::kSubState, 0x83A306C0u, 3, Selector::WordKept}},
    {addr::F11_SubStateStubG, {specials::field::kSubState, 0x83A30764u, kLastTableRoom, Selector::WordKept}},
};

// The command region: the check list, the checks, and the direction, button and shell states of the
// charge commands.
inline constexpr uint8_t kButtonWindowExtra = 8, kButtonLevel = 6, kSuperButtonExtra = 12;
inline constexpr uint16_t kStickValue = 0x000F, kBothGroups = 0x0770;
inline constexpr arcade::StateTable kDeferredStartTable{0x83A30628u, 7};

// State 0 of codes 12, 10, 8, 0 and 2 (the recogniser's advances): on at once, with the charge time loaded.

// The direction after the release: the release window counted first; the direction (the stick value, or a
// bit of the buttons word) opens the button window (the side's bonus + 8, at level 6) and takes a button in
// the same run, through the hold-filtered tests under the rule set.
constexpr commands::StickStep Direction(uint32_t self, uint32_t command, uint32_t window, uint32_t word,
                                        uint8_t value, uint16_t bit, uint32_t frames, uint32_t level,
                                        uint16_t buttons, uint32_t shell, uint32_t clear) {
  return commands::StickStep{.self = self, .state = command, .timer = window, .clear = clear,
                             .match = bit != 0 ? commands::Bit(bit, word) : commands::Code(value),
                             .last = {.buttons = buttons, .decide = shell,
                                      .opens = {kButtonWindowExtra, true, frames, {level, kButtonLevel}},
                                      .rule_set_press = addr::F11_TestNewPressHoldFiltered,
                                      .rule_set_release = addr::F11_TestNewReleaseHoldFiltered}};
}

// The button state: a button (through the hold-filtered tests under the rule set) goes to the shell, none
// counts the button window.
constexpr commands::ButtonWindow Button(uint32_t self, uint16_t buttons, uint32_t shell, uint32_t countdown) {
  return commands::ButtonWindow{.self = self, .timer = 0, .clear = 0, .counter = countdown, .buttons = buttons,
                                .decide = shell, .rule_set_press = addr::F11_TestNewPressHoldFiltered,
                                .rule_set_release = addr::F11_TestNewReleaseHoldFiltered,
                                .counted = commands::Counted::ByCounter};
}

// The shell (the recogniser's decision, D1 left as it was): the strength (0, 1, 2) of the buttons found in
// D0.w into the shell's byte, held against the window's level (2 x strength + 2 at most); recorded for a
// deferred start, the rule check, then the strength copied into the start's byte and the move's start. A
// button too strong or a refused start (latched outright) costs one step of the button window.
constexpr commands::Decision Shell(uint32_t self, uint8_t code, uint16_t lightest, uint32_t strength,
                                   uint32_t start_strength, uint32_t level, uint32_t countdown, uint32_t start) {
  commands::Decision d = commands::OwnDecision(self, code, commands::Strength::Index, lightest, strength, level,
                                               {commands::Limit::Pair, countdown, true},
                                               addr::Player_VersionRuleCheckEntry, start);
  d.committed = start_strength;
  d.latches_outright = true;
  d.keeps_d1 = true;
  return d;
}

inline constexpr commands::Advance kBegins[] = {
    {addr::F11_Cmd12Begin, field::kCmd12, addr::F11_Cmd12LoadChargeTime},
    {addr::F11_Cmd10Begin, field::kCmd10, addr::F11_Cmd10LoadChargeTime},
    {addr::F11_Cmd8Begin, field::kCmd8, addr::F11_Cmd8LoadChargeTime},
    {addr::F11_Cmd0Begin, field::kCmd0, addr::F11_Cmd0LoadChargeTime},
    {addr::F11_Cmd2Begin, field::kCmd2, addr::F11_Cmd2LoadChargeTime},
};
inline constexpr commands::StickStep kDirections[] = {
    Direction(addr::F11_Cmd12Direction, field::kCmd12, field::kWindow12, kStickInput, 6, 0, field::kSteps12,
              field::kLevel12, kUpperGroup, addr::F11_Cmd12Shell, addr::CurObj_ClearByteDD),
    Direction(addr::F11_Cmd10Direction, field::kCmd10, field::kWindow10, kStickInput, 6, 0, field::kSteps10,
              field::kLevel10, kLowerGroup, addr::F11_Cmd10Shell, addr::CurObj_ClearByteD6),
    Direction(addr::F11_Cmd6Direction, field::kCmd6, field::kWindow6, kButtons, 0, 0x0008, field::kSteps6,
              field::kLevel6, kLowerGroup, addr::F11_Cmd6Shell, addr::CurObj_ClearByteC0),
    Direction(addr::F11_Cmd0Direction, field::kCmd0, field::kWindow0, kStickInput, 2, 0, field::kSteps0,
              field::kLevel0, kLowerGroup, addr::F11_Cmd0Shell, addr::CurObj_ClearByte80),
    Direction(addr::F11_Cmd2Direction, field::kCmd2, field::kWindow2, kStickInput, 2, 0, field::kSteps2,
              field::kLevel2, kUpperGroup, addr::F11_Cmd2Shell, addr::CurObj_ClearByte88),
};
inline constexpr commands::ButtonWindow kButtonStates[] = {
    Button(addr::F11_Cmd12Button, kUpperGroup, addr::F11_Cmd12Shell, addr::F11_Cmd12ButtonWindow),
    Button(addr::F11_Cmd10Button, kLowerGroup, addr::F11_Cmd10Shell, addr::F11_Cmd10ButtonWindow),
    Button(addr::F11_Cmd6Button, kLowerGroup, addr::F11_Cmd6Shell, addr::F11_Cmd6ButtonWindow),
    Button(addr::F11_Cmd0Button, kLowerGroup, addr::F11_Cmd0Shell, addr::CurObj_UpdateState83),
    Button(addr::F11_Cmd2Button, kUpperGroup, addr::F11_Cmd2Shell, addr::CurObj_TickCountdown8B),
};
inline constexpr commands::Decision kShells[] = {
    Shell(addr::F11_Cmd12Shell, 12, 0x0100, field::kShellStrength12, field::kStrength12, field::kLevel12,
          addr::F11_Cmd12ButtonWindow, addr::F11_Move12Start),
    Shell(addr::F11_Cmd10Shell, 10, 0x0010, field::kShellStrength10, field::kStrength10, field::kLevel10,
          addr::F11_Cmd10ButtonWindow, addr::F11_Move10Start),
    Shell(addr::F11_Cmd6Shell, 6, 0x0010, field::kShellStrength6, field::kStrength6, field::kLevel6,
          addr::F11_Cmd6ButtonWindow, addr::F11_Move6Start),
    Shell(addr::F11_Cmd0Shell, 0, 0x0010, field::kShellStrength0, field::kStrength0, field::kLevel0,
          addr::CurObj_UpdateState83, addr::F11_Move0Start),
    Shell(addr::F11_Cmd2Shell, 2, 0x0100, field::kShellStrength2, field::kStrength2, field::kLevel2,
          addr::CurObj_TickCountdown8B, addr::F11_Move2Start),
};

// The super-move command: single countdowns in +0xD5 between its steps, then both groups' buttons.
inline constexpr commands::Advance kCmd8Advance{addr::F11_Cmd8Advance, field::kCmd8, addr::F11_Cmd8LoadWindow};
// The release (the recogniser's): the bit let go runs the advance; held, it waits without a call.
inline constexpr commands::ChargeRelease kCmd8Release{.self = addr::F11_Cmd8Release, .state = field::kCmd8,
                                                      .word = kStickInput, .bit = kChargeBit, .window = 0,
                                                      .table = 0, .advance = addr::F11_Cmd8Advance, .sinks = false};
// The later steps (the recogniser's): the window counted first. Bit 1 clear, then bit 0 (each into D0.w) runs
// the advance; bit 1 then moves on, opens the button window (the side's bonus + 12) and takes a button of
// both groups in the same run, as the button state does, through the hold-filtered tests under the rule set.
inline constexpr commands::StickStep kCmd8StepBit1Clear{
    .self = addr::F11_Cmd8StepBit1Clear, .state = field::kCmd8, .timer = field::kCharge8,
    .clear = addr::CurObj_ClearByteD4, .match = {.mask = 0x0002, .clear = true}, .advance = addr::F11_Cmd8Advance};
inline constexpr commands::StickStep kCmd8StepBit0{.self = addr::F11_Cmd8StepBit0, .state = field::kCmd8,
                                                   .timer = field::kCharge8, .clear = addr::CurObj_ClearByteD4,
                                                   .match = commands::Bit(kChargeBit),
                                                   .advance = addr::F11_Cmd8Advance};
inline constexpr commands::StickStep kCmd8Direction{
    .self = addr::F11_Cmd8Direction, .state = field::kCmd8, .timer = field::kCharge8,
    .clear = addr::CurObj_ClearByteD4, .match = commands::Bit(0x0002),
    .last = {.buttons = kBothGroups, .decide = addr::F11_Cmd8Shell,
             .opens = {.frames = kSuperButtonExtra, .side_bonus = true},
             .rule_set_press = addr::F11_TestNewPressHoldFiltered,
             .rule_set_release = addr::F11_TestNewReleaseHoldFiltered}};
inline constexpr commands::ButtonWindow kCmd8Button{
    .self = addr::F11_Cmd8Button, .timer = field::kCharge8, .clear = addr::CurObj_ClearByteD4, .counter = 0,
    .buttons = kBothGroups, .decide = addr::F11_Cmd8Shell, .rule_set_press = addr::F11_TestNewPressHoldFiltered,
    .rule_set_release = addr::F11_TestNewReleaseHoldFiltered};
// The super shell (the recogniser's decision, D1 left as it was): 0 for a button of the lower group, 1 for
// an upper one, into the strength byte; recorded, the super-move rule check, then the start.
inline constexpr commands::Decision kCmd8Shell = [] {
  commands::Decision d = commands::OwnDecision(addr::F11_Cmd8Shell, 8, commands::Strength::Group, 0x0010,
                                               field::kStrength8, 0, {commands::Limit::None},
                                               addr::Player_VersionRuleCheckMarked, addr::F11_Move8Start);
  d.keeps_d1 = true;
  return d;
}();

// The deferred start: a command left pending starts through the table of deferred starts once the rule
// check allows it. D0 = FR = 1 when it started one.
void TryDeferredMove(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kPendingLatch) == 0) {
    Answer(base, 0);
    return;
  }
  const bool super = p.U8(kVersion) == 0 && p.U8(kPendingMove) == 8;
  call(super ? addr::Player_VersionRuleCheckMarked : addr::Player_VersionRuleCheckEntry);
  if (arc.FR() != 0) {
    Answer(base, 0);
    return;
  }
  arc.SetDL(0, 0);
  DispatchState(call, base, kDeferredStartTable, p.U8(kPendingMove), Selector::WordKept);
  Answer(base, 1);
}

// The checks and the check list.
inline constexpr commands::Detector kChecks[] = {
    {addr::F11_CheckCmd12, field::kCmd12, 0x83A306CCu, 5, commands::Gate::Byte},
    {addr::F11_CheckCmd10, field::kCmd10, 0x83A306E0u, 5, commands::Gate::Byte},
    {addr::F11_CheckCmd8, field::kCmd8, 0x83A306F4u, 7, commands::Gate::VersionByte},
    {addr::F11_CheckCmd6, field::kCmd6, 0x83A30710u, 5},
    {addr::F11_CheckCmd0, field::kCmd0, 0x83A30724u, 5},
    {addr::F11_CheckCmd2, field::kCmd2, 0x83A30738u, 5},
    {addr::F11_CheckHold70, field::kHoldCmd70, 0x83A3074Cu, 3},
    {addr::F11_CheckHold700, field::kHoldCmd700, 0x83A30758u, 3},
};
inline constexpr commands::CheckList kCheckList{
    addr::F11_CheckList,
    {addr::F11_CheckCmd8, addr::F11_CheckCmd0, addr::F11_CheckCmd2, addr::F11_CheckCmd10, addr::F11_CheckCmd12,
     addr::F11_CheckCmd6, addr::F11_CheckHold70, addr::F11_CheckHold700}};

using specials::field::kHitPause;
using specials::field::kKind;
using specials::field::kStrength;
using specials::field::kSubIndex;
inline constexpr uint32_t kClass = 0x188, kChainEnable = 0xA0, kVelocityX = 0x3C;

// The normal-attack set-ups: the chain window, the sub-index by strength and range (a close attack may
// become a grab while a direction is held and the opponent is within reach), then the strength sound.
inline constexpr uint32_t kChainAnimation = 0xA2, kChainButtons = 0xA4, kRange = 0x182;
inline constexpr uint16_t kChainButton = 0x0010, kLightAnimation = 0x40, kButtonChainAnimation = 0x44;
inline constexpr uint16_t kGrabDirections = 0x0003, kGrabDirectionsWide = 0x000B;
inline constexpr uint32_t kRuleNarrowGrab = 6;
enum class Grab : uint8_t { kNone, kNarrow, kByRule };
struct AttackSetUp {
  uint32_t self;
  uint8_t strength;
  uint8_t far_index, close_index, grab_index;
  uint16_t close_below;  // 0: no range test
  Grab grab;
};
void LightSetUp(Caller& call, uint8_t* base, bool chain) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kChainEnable, chain ? 1 : 0);
  if (chain) p.Set16(kChainButtons, kChainButton);
  p.Set16(kChainAnimation, kLightAnimation);
  arc.SetDL(0, 0);
  p.Set8(kSubIndex, 0);
  call(addr::SoundCmd_PlayStrengthSound);
}
void AttackSetUpRoutine(Caller& call, uint8_t* base, const AttackSetUp& r) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kChainEnable, 0);
  p.Set8(kSubIndex, r.far_index);
  if (p.U16(kRange) < r.close_below) {
    p.Set8(kSubIndex, r.close_index);
    if (r.grab != Grab::kNone) {
      const bool narrow = r.grab == Grab::kNarrow || call(addr::RuleFlags_TestBit, {kRuleNarrowGrab}) != 0;
      const uint16_t held = uint16_t(p.U16(kButtons) & (narrow ? kGrabDirections : kGrabDirectionsWide));
      arc.SetDW(0, held);
      if (held != 0) {
        arc.SetDL(0, 0);
        call(addr::GorrathFixMoveHelperHook);
        if (arc.FR() != 0) {
          p.Set8(kSubIndex, r.grab_index);
          return;
        }
      }
    }
  }
  arc.SetDB(0, r.strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
inline constexpr AttackSetUp kAttackSetUps[] = {
    {addr::F11_AttackSetupHeavyOrGrab, 2, 4, 2, 5, 41, Grab::kByRule},
    {addr::F11_AttackSetupMediumOrGrab, 1, 3, 1, 6, 31, Grab::kNarrow},
    {addr::F11_AttackSetupMedium, 1, 3, 1, 0, 31, Grab::kNone},
    {addr::F11_AttackSetupHeavy, 2, 4, 2, 0, 41, Grab::kNone},
};
// The class 2 attack of a decoded button: counted, the chain window of the lightest lower button, the
// strength as the sub-index.
void AttackStartFromButton(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(kClass, 2);
  if (p.U8(kKind) == 0) {
    p.Set8(kChainEnable, 0);
    if (p.U8(kStrength) == 0) {
      p.Set8(kChainEnable, 1);
      p.Set16(kChainButtons, kChainButton);
      p.Set16(kChainAnimation, kButtonChainAnimation);
    }
  }
  arc.SetDB(0, uint8_t(p.U8(kStrength) >> 1));
  p.Set8(kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  Answer(base, 1);
}
// The strongest lower button while standing still starts its own attack (state 10): the answer is -1.
inline constexpr uint16_t kStandingHeavyAnimation = 0x48;
inline constexpr uint8_t kStandingHeavySubIndex = 2, kStandingHeavyState = 10, kStrongestIndex = 4;
void AttackStandingHeavyCheck(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U16(kVelocityX) != 0 || p.U8(kKind) != 0 || p.U8(kStrength) != kStrongestIndex) {
    Answer(base, 0);
    return;
  }
  arc.SetDW(1, kStandingHeavyAnimation);
  arc.SetDB(0, kStandingHeavySubIndex);
  call(addr::Player_SetAnimation);
  p.Set8(specials::field::kState, kStandingHeavyState);
  Answer(base, -1);
}

// The attack states: sub-state 0 starts the animation by kind and class; the run state steps it, ends the
// attack on its last frame and, on flagged frames of an open chain window, cancels into a common state or
// chains into the next attack on a new press of the chain button.
inline constexpr uint16_t kAttackAnimation = 0x40, kUpperKindStep = 2, kClassStep = 4;
inline constexpr uint16_t kCancelDropsInput = 0x0100;
inline constexpr uint32_t kOpponentHitMark = 0x4A, kLandingClears[] = {0x181, 0x18B, 0x1B2};
inline constexpr uint32_t kAirSteer = 0x18000;  // 1.5 pixels a frame, 16.16
void AttackAnimationStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  uint16_t animation = kAttackAnimation;
  if (p.U8(kKind) != 0) animation = uint16_t(animation + kUpperKindStep);
  if (p.U8(kClass) != 0) animation = uint16_t(animation + kClassStep);
  arc.SetDW(1, animation);
  arc.SetDB(0, p.U8(kSubIndex));
  call(addr::Player_SetAnimation);
}
void AttackRunChainWindow(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  const uint16_t chain = p.U16(kChainButtons);
  if (!PressRepeatWanted(call, base, chain, p.U8(kChainEnable) != 0, chain == kCancelDropsInput)) return;
  vela::Store8(base, p.Opponent() + kOpponentHitMark, 0);
  arc.SetDB(0, uint8_t(p.U8(kStrength) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDW(1, p.U16(kChainAnimation));
  arc.SetDB(0, p.U8(kSubIndex));
  call(addr::Player_SetAnimation);
}
// The air attack: landed while falling it ends in the landing state; otherwise the animation steps and the
// stick steers the player sideways (bit 1 before bit 0, whatever the facing).
void AirAttackSteerAndLand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (FallingAndLanded(call, base)) {
    for (uint32_t byte : kLandingClears) p.Set8(byte, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::Player_EnterState4);
    return;
  }
  call(addr::CurObj_StepAnimation);
  if (p.S16(specials::field::kFrameWord) >= 0) {
    const uint16_t input = p.U16(kButtons);
    arc.SetDW(6, input);
    const uint32_t x = vela::Load32(base, Arc(base).A(6) + fighters::field::kX);
    if (input & 0x0002) p.Set32(fighters::field::kX, x - kAirSteer);
    else if (input & 0x0001) p.Set32(fighters::field::kX, x + kAirSteer);
  }
  call(addr::CurObj_AccelerateAndMove);
}

// The grab hold: both players' random timers and the hold length set and the hold animation started; then
// each frame the hold counts, the opponent may break free, and a flagged frame deals one held hit.
inline constexpr uint32_t kHoldLength = 0x94, kFrameTimer = 0x18, kReleaseSide = 0x1BE;
inline constexpr uint16_t kGrabEscape = 0x23, kGrabAnimation = 0x40;
inline constexpr uint8_t kGrabPacing = 12, kGrabHits = 8, kGrabHitsRules = 5;
inline constexpr uint16_t kGrabLength = 210, kGrabLengthVersion = 300;
inline constexpr uint16_t kGrabDamage = 10;
inline constexpr int16_t kGrabSparkX = -23, kGrabSparkY = 84;
inline constexpr uint32_t kGrabHitSound = 0x0111004Du, kGrabVoice = 0x015F0089u;
void GrabHoldStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  arc.SetDW(0, kGrabEscape);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDB(0, kGrabPacing);
  arc.SetDW(1, RuleSet(base) ? kGrabHitsRules : kGrabHits);
  call(addr::CurObj_SetRandomTimer);
  p.Set16(kHoldLength, p.U8(kVersion) != 0 ? kGrabLengthVersion : kGrabLength);
  arc.SetDB(0, p.U8(kSubIndex));
  arc.SetDW(1, kGrabAnimation);
  call(addr::Player_SetAnimation);
}
void GrabHoldEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(kReleaseSide, fighters::field::kFacing);
  call(addr::Player_ResetByFrameFlag);
}
void GrabHoldRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t before = p.U16(kHoldLength);
  const uint16_t left = uint16_t(before - 1);
  p.Set16(kHoldLength, left);
  arc.SetFA(int16_t(before) ^ int16_t(left));
  arc.SetFR(int16_t(left));
  bool release = left == 0;
  if (!release) {
    call(addr::Opponent_CountDownWord7C);
    release = arc.FR() != 0;
  }
  if (release) {
    arc.SetDB(1, p.U8(fighters::field::kFacing));
    p.Copy8(kReleaseSide, fighters::field::kFacing);
    call(addr::Opponent_EnterHeldState);
    GrabHoldEnd(call, base);
    return;
  }
  call(addr::CurObj_CountDownWord7C);
  if (arc.FR() != 0) p.Set16(kFrameTimer, 1);
  arc.SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(specials::field::kCue, 0);
  arc.SetDW(2, kGrabDamage);
  arc.SetDB(3, uint8_t(p.U8(kStrength) >> 1));
  arc.SetDW(4, uint16_t(p.U8(fighters::field::kFacing) != 0 ? -kGrabSparkX : kGrabSparkX));
  arc.SetDW(5, uint16_t(kGrabSparkY));
  arc.SetDL(6, kGrabHitSound);
  arc.SetFA(0);
  call(addr::Player_ApplyHeldHit);
  if (arc.FR() != 0) {
    GrabHoldEnd(call, base);
    return;
  }
  arc.SetDL(1, kGrabVoice);
  call(addr::SoundCmd_PlayObjectSound);
}

// The jump move (code 6): the motion row of its strength and the animation; the take-off waits for a
// flagged frame; the rise moves the player up to the apex, where all motion stops and the fall begins.
inline constexpr uint32_t kJumpRows = 0x83A305A8u, kJumpRowsRules = 0x83A305C0u;
inline constexpr uint16_t kJumpAnimation = 0x54, kFallAcceleration = 0x0070;
inline constexpr uint32_t kAirborne = 0x181;
void JumpMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  arc.SetDB(0, p.U8(field::kStrength6));
  arc.SetDW(0, uint16_t(arc.DW(0) << 3));
  const uint32_t row = GA(RuleSet(base) ? kJumpRowsRules : kJumpRows) + arc.DW(0);
  p.Set16(fighters::field::kVelocityX, vela::Load16(base, row));
  p.Set16(fighters::field::kVelocityY, vela::Load16(base, row + 2));
  p.Set16(fighters::field::kAccelerationX, vela::Load16(base, row + 4));
  p.Set16(fighters::field::kAccelerationY, vela::Load16(base, row + 6));
  arc.SetFA(0);
  attacks::FaceX(p);
  arc.SetDB(0, p.U8(field::kStrength6));
  arc.SetDW(1, kJumpAnimation);
  call(addr::Player_SetAnimation);
}
void JumpMoveTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(kAirborne, 1);
}
void JumpMoveRise(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (int8_t(p.U8(specials::field::kCue)) >= 0) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (p.S16(fighters::field::kVelocityY) >= 0) return;
  StepOn(p, specials::field::kSubState);
  attacks::SetMotion(p, 0, 0, 0, kFallAcceleration);
  p.Set16(kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

// The lunge move (code 4): the wind-up of its level with a drawn launch delay and the level's voice; the
// launch holds the first flagged frame for the delay, then sets the level's velocity.
inline constexpr uint32_t kLaunchDelays = 0x83A305E8u, kLungeRows = 0x83A30608u;
inline constexpr uint32_t kLaunchDelay = 0x1A, kSpawnCountdown = 0xB4, kSpawnFacing = 0xB5;
inline constexpr uint16_t kLungeAnimation = 0x4C;
inline constexpr uint8_t kTopLevel = 7, kLaunchSound = 2;
inline constexpr uint32_t kTopLevelVoice = 0x01FC00BEu, kLevelVoices = 0x01F301E9u;
void LungeMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  p.Set8(kSpawnCountdown, 0);
  p.Set8(kLaunchDelay, DrawFromTable(call, base, kLaunchDelays));
  arc.SetDB(0, p.U8(field::kHoldLevel));
  arc.SetDW(1, kLungeAnimation);
  call(addr::Player_SetAnimation);
  call(addr::CurObj_StepAnimation);
  uint32_t voice = kTopLevelVoice;
  const uint8_t level = p.U8(field::kHoldLevel);
  if (level != kTopLevel) {
    uint32_t step = level;
    arc.SetFA(0);
    if (p.U8(kSideIndex) != 0) step <<= 16;
    arc.SetDL(0, step);
    voice = kLevelVoices + step;
  }
  arc.SetDL(1, voice);
  call(addr::SoundCmd_PlayObjectSound);
}
// A launch waits for the first flagged frame (the animation steps until then) and holds it for the
// delay in `delay`; true when it waits this frame, else the sub-state has moved on.
bool LaunchWaits(Caller& call, uint8_t* base, uint32_t delay) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return true;
  }
  if (p.U8(delay) != 0) {
    p.Set8(delay, uint8_t(p.U8(delay) - 1));
    return true;
  }
  StepOn(p, specials::field::kSubState);
  return false;
}
// The launch velocity set for facing 1 turned by the facing, with the facing the spawned objects take.
void FaceLaunch(uint8_t* base) {
  const Player p(base);
  p.Set8(kSpawnFacing, 1);
  Arc(base).SetFA(0);
  if (p.U8(fighters::field::kFacing) == 0) {
    attacks::FlipX(p);
    p.Set8(kSpawnFacing, 0);
  }
}
void LungeMoveLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (LaunchWaits(call, base, kLaunchDelay)) return;
  arc.SetDW(0, uint16_t(int16_t(int8_t(p.U8(field::kHoldLevel))) << 2));
  const uint32_t row = GA(kLungeRows) + uint32_t(arc.DWs(0));
  attacks::SetMotion(p, vela::Load16(base, row), vela::Load16(base, row + 2), 0, 0);
  FaceLaunch(base);
  arc.SetDB(0, kLaunchSound);
  call(addr::SoundCmd_PlayStrengthSound);
  call(addr::CurObj_StepAnimation);
}

// The super move (code 8): the flash, four hops whose variant the held buttons choose, then the lunge.
inline constexpr uint32_t kHopRows = 0x83A30558u;
inline constexpr uint32_t kReach62 = 0x62, kReach70 = 0x70, kFlashing = 0x1FA;
inline constexpr uint32_t kLungeDelay = 0xCB, kHopIndex = 0xCC, kVariantChanged = 0xCD;
inline constexpr uint32_t kHopLimit = 0xCE, kHopBraking = 0xD0, kHopStartX = 0xD2;
inline constexpr uint16_t kSuperAnimation = 0x56;
inline constexpr uint8_t kSuperSubIndex = 10, kFinalPhase = 8, kHopState = 4, kLungeSetUpState = 8;
inline constexpr uint8_t kStartReach62 = 6, kStartReach70 = 8, kFinalReach = 14;
inline constexpr uint32_t kHopSound = 0x0160008Au;
inline constexpr uint16_t kHopSoundVariant = 0x0080, kLungeSpeed = 0x0800, kLungeAcceleration = 0x0060;
void PlayHopSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDB(0, uint8_t(Player(base).U8(fighters::field::kFacing) ^ 1));
  arc.SetDL(1, kHopSound);
  arc.SetDW(3, kHopSoundVariant);
  call(addr::SoundCmd_PlaySideVariant);
}
void SuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  p.Set8(kReach62, kStartReach62);
  p.Set8(kReach70, kStartReach70);
  p.Set8(kFlashing, 1);
  call(addr::Player_StartSuperMove);
  arc.SetDL(0, kSuperSubIndex);
  arc.SetDW(1, kSuperAnimation);
  call(addr::Player_SetAnimation);
}
void SuperHopSetup(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kVariantChanged, 0);
  arc.SetDL(0, 0);
  arc.SetDL(2, 0);
  arc.SetDW(1, kSuperAnimation);
  arc.SetDB(0, uint8_t(p.U8(kHopIndex) + p.U8(field::kVariant8)));
  arc.SetDB(2, arc.DB(0));
  call(addr::Player_SetAnimation);
  arc.SetDW(2, uint16_t(arc.DW(2) << 3));
  const uint32_t row = GA(kHopRows) + arc.DW(2);
  p.Set16(fighters::field::kVelocityX, vela::Load16(base, row));
  p.Set16(kHopBraking, vela::Load16(base, row + 2));
  p.Set16(kHopLimit, vela::Load16(base, row + 4));
  p.Set16(fighters::field::kVelocityY, 0);
  p.Set16(fighters::field::kAccelerationY, 0);
  p.Set16(fighters::field::kAccelerationX, 0);
  arc.SetFA(0);
  if (p.U8(fighters::field::kFacing) == 0) {
    p.Set16(fighters::field::kVelocityX, uint16_t(-p.S16(fighters::field::kVelocityX)));
    p.Set16(kHopBraking, uint16_t(-p.S16(kHopBraking)));
  }
  if (p.U8(kHopIndex) != kFinalPhase) {
    p.Set8(specials::field::kSubState, kHopState);
    StepOn(p, kHopIndex);
    p.Copy16(kHopStartX, fighters::field::kX);
    PlayHopSound(call, base);
    return;
  }
  p.Set8(kReach62, kFinalReach);
  p.Set8(kReach70, kFinalReach);
  p.Set8(specials::field::kSubState, kLungeSetUpState);
  p.Set8(kSpawnCountdown, 0);
  p.Set8(kLungeDelay, 1);
}
void SuperReadVariant(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t held = uint16_t(p.U16(kButtons) & kBothGroups);
  arc.SetDW(1, held);
  arc.SetFA(0);
  if (held != 0) arc.SetDB(0, (held & kLowerGroup) == 0 ? 1 : 0);
  const uint8_t variant = arc.DB(0);
  p.Set8(kVariantChanged, variant != p.U8(field::kVariant8) ? 1 : 0);
  p.Set8(field::kVariant8, variant);
}
void SuperLungeSetup(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LaunchWaits(call, base, kLungeDelay)) return;
  p.Set16(fighters::field::kVelocityX, kLungeSpeed);
  p.Set16(fighters::field::kAccelerationX, kLungeAcceleration);
  FaceLaunch(base);
  PlayHopSound(call, base);
}
void SuperLungeRun(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  if (Player(base).S16(specials::field::kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::SpawnObjectType4D_B);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}

// The dashes (codes 0 and 2, codes 10 and 12): the start loads the velocity and travel limits of the
// strength, the stop tests measure the travel from the start pixel, and the braking runs the velocity out.
struct DashStart {
  uint32_t self;
  uint8_t other_code_bits;  // the bits of +0x87 that select the second move of the pair (0: any non-zero)
  uint32_t strength, other_strength;
  uint32_t speeds;
  uint32_t limit_a, limits_a, limit_b, limits_b;  // limit_b 0: one limit
  uint16_t animation, other_animation;
};
inline constexpr uint32_t kDashLimit02 = 0x90, kDashStartX = 0x92, kDashLimitA = 0xE4, kDashLimitB = 0xE6;
inline constexpr uint32_t kDashBraking = 0x83A3054Cu;
inline constexpr uint16_t kCloseRange = 88;
bool OtherMove(const Player& p, uint8_t bits) {
  const uint8_t code = p.U8(field::kMoveCode);
  return bits == 0 ? code != 0 : (code & bits) != 0;
}
void DashStartRoutine(Caller& call, uint8_t* base, const DashStart& r) {
  const Player p(base);
  Arc arc(base);
  const bool other = OtherMove(p, r.other_code_bits);
  StepOn(p, specials::field::kSubState);
  arc.SetDB(0, p.U8(other ? r.other_strength : r.strength));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  const uint16_t index = arc.DW(0);
  p.Set16(fighters::field::kVelocityX, vela::Load16(base, GA(r.speeds) + index));
  if (p.U8(fighters::field::kFacing) == 0)
    p.Set16(fighters::field::kVelocityX, uint16_t(-p.S16(fighters::field::kVelocityX)));
  p.Set8(kSpawnCountdown, 0);
  p.Set16(fighters::field::kAccelerationX, 0);
  p.Set16(fighters::field::kVelocityY, 0);
  p.Set16(fighters::field::kAccelerationY, 0);
  p.Set16(r.limit_a, vela::Load16(base, GA(r.limits_a) + index));
  if (r.limit_b != 0) p.Set16(r.limit_b, vela::Load16(base, GA(r.limits_b) + index));
  p.Copy16(kDashStartX, fighters::field::kX);
  arc.SetDW(0, uint16_t(index >> 1));
  arc.SetDW(1, other ? r.other_animation : r.animation);
  call(addr::Player_SetAnimation);
  arc.SetDB(0, kLaunchSound);
  call(addr::SoundCmd_PlayStrengthSound);
  PlayHopSound(call, base);
  call(addr::CurObj_AccelerateAndMove);
}
inline constexpr DashStart kDashStarts[] = {
    {addr::F11_DashStartCodes10And12, 4, field::kStrength10, field::kStrength12, 0x83A30544u, kDashLimitA,
     0x83A3053Cu, kDashLimitB, 0x83A30534u, 0x58, 0x5A},
    {addr::F11_DashStartCodes0And2, 0, field::kStrength0, field::kStrength2, 0x83A305E0u, kDashLimit02,
     0x83A305D8u, 0, 0, 0x4E, 0x50},
};
// The braking of a dash: the acceleration of the move's strength from `table`, turned by the facing; the
// first braking frame moves and steps.
void Brake(Caller& call, uint8_t* base, uint32_t strength, uint32_t table) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, p.U8(strength));
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0)) * 2));
  p.Set16(fighters::field::kAccelerationX, vela::Load16(base, GA(table) + uint32_t(arc.DWs(0))));
  if (p.U8(fighters::field::kFacing) == 0)
    p.Set16(fighters::field::kAccelerationX, uint16_t(-p.S16(fighters::field::kAccelerationX)));
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}
void DashBrakeEnter(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(specials::field::kSubState, 6);
  p.Set16(kFrameTimer, 1);
  Brake(call, base, OtherMove(p, 4) ? field::kStrength12 : field::kStrength10, kDashBraking);
}
void DashBrakeRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (!attacks::MotionRunOut(p)) {
    call(addr::CurObj_AccelerateAndMove);
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(p.S16(specials::field::kFrameWord) < 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}
// The forward travel in pixels since the dash started.
uint16_t DashTravel(uint8_t* base) {
  const Player p(base);
  uint16_t travel = uint16_t(p.U16(fighters::field::kX) - p.U16(kDashStartX));
  if (p.U8(fighters::field::kFacing) == 0) travel = uint16_t(-travel);
  Arc(base).SetDW(0, travel);
  return travel;
}
void AnswerD1(uint8_t* base, bool stop) {
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDL(1, stop ? 1 : 0);
  arc.SetFR(stop ? 1 : 0);
}
void DashRangeStopTest(uint8_t* base) {
  const bool stop = DashTravel(base) >= Player(base).U16(kDashLimitA) || Player(base).U16(kRange) <= kCloseRange;
  AnswerD1(base, stop);
}
void DashTravelStopTest(uint8_t* base) { AnswerD1(base, DashTravel(base) >= Player(base).U16(kDashLimitB)); }
// One type-0x4D object every fourth call, the first at once after a move start.
inline constexpr uint8_t kSpawnEvery = 4;
void SpawnFromOffset180(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(kSpawnCountdown) == 0) {
    call(addr::SpawnObjectType4D_B);
    p.Set8(kSpawnCountdown, kSpawnEvery);
  }
  p.Set8(kSpawnCountdown, uint8_t(p.U8(kSpawnCountdown) - 1));
}

// The run states between the starts and the brakings: the dashes, the super move's flash wait and hops,
// and the lunge.
inline constexpr uint32_t kEdgeContact = 0x48, kFlashRunning = 0x2AD, kFlashOver = 0x2B5;
inline constexpr uint32_t kDash02Braking = 0x83A30674u;
inline constexpr uint16_t kDash02CloseRange = 80, kHopCloseRange = 48;
inline constexpr uint8_t kHopBrakeState = 6;
inline constexpr uint32_t kFightFlag584 = 0x584;
bool EdgeAhead(const Player& p) { return p.U8(kEdgeContact) == uint8_t(p.U8(fighters::field::kFacing) + 1); }
// The travel in pixels from the start pixel at `start`, forward positive.
uint16_t TravelFrom(const Player& p, uint32_t start) {
  const uint16_t travel = uint16_t(p.U16(fighters::field::kX) - p.U16(start));
  return p.U8(fighters::field::kFacing) == 0 ? uint16_t(-travel) : travel;
}
bool Answers(Caller& call, uint8_t* base, uint32_t test) {
  call(test);
  return Arc(base).FR() != 0;
}
void DashRunCodes10And12(Caller& call, uint8_t* base) {
  const Player p(base);
  if (EdgeAhead(p) || Answers(call, base, addr::F11_DashRangeStopTest)) {
    call(addr::F11_DashBrakeEnter);
    return;
  }
  if (Answers(call, base, addr::F11_DashTravelStopTest)) {
    StepOn(p, specials::field::kSubState);
    p.Set16(kFrameTimer, 1);
    call(addr::CurObj_StepAnimation);
  } else if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
  }
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_AccelerateAndMove);
}
void DashCoastCodes10And12(Caller& call, uint8_t* base) {
  if (EdgeAhead(Player(base)) || Answers(call, base, addr::F11_DashRangeStopTest)) {
    call(addr::F11_DashBrakeEnter);
    return;
  }
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_AccelerateAndMove);
}
void DashRunCodes0And2(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool edge = p.U8(kVersion) != 0 ? p.U8(kEdgeContact) != 0 : EdgeAhead(p);
  if (!edge && TravelFrom(p, kDashStartX) < p.U16(kDashLimit02) && p.U16(kRange) > kDash02CloseRange) {
    if (p.U8(specials::field::kCue) == 0) call(addr::CurObj_StepAnimation);
    call(addr::Fighter_SpawnFromOffset180);
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  StepOn(p, specials::field::kSubState);
  Brake(call, base, OtherMove(p, 0) ? field::kStrength2 : field::kStrength0, kDash02Braking);
}
void SuperFlashWait(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kFlashRunning) != 0) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(kFlashing, 0);
  p.Set8(kFlashOver, 1);
  p.Set8(kHopIndex, 0);
  p.Set8(kSpawnCountdown, 0);
  call(addr::F11_SuperHopSetup);
}
void FinalPhase(Caller& call, uint8_t* base) {
  Player(base).Set8(kHopIndex, kFinalPhase);
  call(addr::F11_SuperHopSetup);
}
void SuperHopTravel(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kFightFlag584) != 0) {
    FinalPhase(call, base);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (EdgeAhead(p)) {
    FinalPhase(call, base);
    return;
  }
  if (!(TravelFrom(p, kHopStartX) < p.U16(kHopLimit) && p.U16(kRange) >= kHopCloseRange)) {
    p.Set8(specials::field::kSubState, kHopBrakeState);
    p.Copy16(fighters::field::kAccelerationX, kHopBraking);
  }
  call(addr::F11_SpawnAndStep);
}
void SuperHopBrake(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kFightFlag584) != 0) {
    FinalPhase(call, base);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::MotionRunOut(p)) {
    if (p.U8(kVariantChanged) == 0) call(addr::F11_SuperReadVariant);
    call(addr::F11_SpawnAndStep);
    return;
  }
  if (EdgeAhead(p)) {
    FinalPhase(call, base);
    return;
  }
  call(addr::F11_SuperHopSetup);
}
void LungeRun(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  if (Player(base).S16(specials::field::kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}
void SpawnAndStep(Caller& call, [[maybe_unused]] uint8_t* base) {
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_StepAnimation);
}

// The attack-button entries: the new attack button decoded (through the hold-filtered decode under the
// second rule set), then the class's attack routine, whose answer stands; no button answers 0.
inline constexpr arcade::StateTable kLowerSetUps{0x83A3067Cu, 3}, kUpperSetUps{0x83A30644u, 3}, kAttackStates{0x83A30688u, 7};
inline constexpr uint8_t kClass0 = 0, kClass4 = 4;
inline constexpr uint16_t kAirAnimation = 0x0048, kAirAnimationUpper = 0x004A;
inline constexpr uint8_t kMovingSubIndex = 3;

void AttackButtonEntry(Caller& call, uint8_t* base, uint32_t attack) {
  call(RuleSet(base) ? addr::F11_ReadAttackButtonHoldFiltered : addr::Player_ReadAttackButton);
  if (Arc(base).FR() != 0) {
    call(attack);
    return;
  }
  Answer(base, 0);
}
// A set-up from the group's table by the button (D0.b = +0x187, the rest of D0 kept).
void SetUpByButton(Caller& call, uint8_t* base, arcade::StateTable table) {
  DispatchState(call, base, table, Player(base).U8(kStrength), Selector::WordKept);
  Answer(base, 1);
}
void Class0AttackKind2(Caller& call, uint8_t* base) { SetUpByButton(call, base, kUpperSetUps); }
void Class0AttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  CountAction(base);
  p.Set8(kClass, kClass0);
  if (p.U8(kKind) != 0) {
    call(addr::F11_Class0AttackKind2);
    return;
  }
  SetUpByButton(call, base, kLowerSetUps);
}
void AirAttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kChainEnable, 0);
  CountAction(base);
  p.Set8(kClass, kClass4);
  if (p.U8(kVersion) == 0) {
    call(addr::F11_AttackStandingHeavyCheck);
    if (arc.FR() < 0) {
      Answer(base, -1);
      return;
    }
  }
  arc.SetDB(0, uint8_t(p.U8(kStrength) >> 1));
  p.Set8(kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDW(1, p.U8(kKind) != 0 ? kAirAnimationUpper : kAirAnimation);
  if (p.U16(kVelocityX) != 0) p.Set8(kSubIndex, uint8_t(p.U8(kSubIndex) + kMovingSubIndex));
  arc.SetDB(0, p.U8(kSubIndex));
  call(addr::Player_SetAnimation);
  Answer(base, 1);
}
// The attack state: the hit stop counted down first; then the air handler for a class 4 attack of the
// first version, else the state of the attack's sub-index (4 bytes each).
void HitStopThenDispatch180(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (HitPauseHolds(base)) return;
  if (p.U8(kVersion) == 0 && p.U8(kClass) == kClass4) {
    call(addr::F11_AirAttackSteerAndLand);
    return;
  }
  DispatchState(call, base, kAttackStates, p.U8(kSubIndex), Selector::WordDoubledKept);
}

}  // namespace f11_detail

}  // namespace guest::fighters::specials::f11

namespace guest {

namespace f11s = fighters::specials::f11::f11_detail;
namespace f11f = fighters::specials::f11::field;

PUGIL_FIGHTER_LEAF(F11_ReadAttackButtonHoldFiltered, f11s::ReadAttackButtonHoldFiltered)
PUGIL_FIGHTER_LEAF(F11_TestNewPressHoldFiltered, f11s::TestNewPressHoldFiltered)
PUGIL_FIGHTER_LEAF(F11_TestNewReleaseHoldFiltered, f11s::TestNewReleaseHoldFiltered)
PUGIL_COMMAND(F11_Cmd12LoadChargeTime, f11s::kLoad12)
PUGIL_COMMAND(F11_Cmd12ChargeHold, f11s::kHolds[0])
PUGIL_COMMAND(F11_Cmd12Release, f11s::kReleases[0])
PUGIL_FIGHTER_LEAF(CurObj_ClearByteDD, fighters::commands::ClearByte<f11f::kCmd12>)
PUGIL_COMMAND(F11_Cmd12ButtonWindow, f11s::kButtonWindows[0])
PUGIL_COMMAND(F11_Move12Start, f11s::kStart12)
PUGIL_COMMAND(F11_Cmd10LoadChargeTime, f11s::kLoad10)
PUGIL_COMMAND(F11_Cmd10ChargeHold, f11s::kHolds[1])
PUGIL_COMMAND(F11_Cmd10Release, f11s::kReleases[1])
PUGIL_FIGHTER_LEAF(CurObj_ClearByteD6, fighters::commands::ClearByte<f11f::kCmd10>)
PUGIL_COMMAND(F11_Cmd10ButtonWindow, f11s::kButtonWindows[1])
PUGIL_COMMAND(F11_Move10Start, f11s::kStart10)
PUGIL_COMMAND(F11_Cmd8LoadChargeTime, f11s::kLoad8)
PUGIL_COMMAND(F11_Cmd8ChargeHold, f11s::kHolds[2])
PUGIL_COMMAND(F11_Cmd8LoadWindow, f11s::kWindow8)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteD4, fighters::commands::ClearByte<f11f::kCmd8>)
PUGIL_COMMAND(F11_Move8Start, f11s::kStart8)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteC0, fighters::commands::ClearByte<f11f::kCmd6>)
PUGIL_FIGHTER_ROUTINE(F11_Cmd6ChargeBegin, f11s::Cmd6ChargeBegin)
PUGIL_COMMAND(F11_Cmd6ChargeHold, f11s::kHolds[3])
PUGIL_COMMAND(F11_Cmd6Release, f11s::kReleases[2])
PUGIL_COMMAND(F11_Cmd6ButtonWindow, f11s::kButtonWindows[2])
PUGIL_COMMAND(F11_Move6Start, f11s::kStart6)
PUGIL_COMMAND(F11_Cmd0LoadChargeTime, f11s::kLoad0)
PUGIL_COMMAND(F11_Cmd0ChargeHold, f11s::kHolds[4])
PUGIL_COMMAND(F11_Cmd0Release, f11s::kReleases[3])
PUGIL_COMMAND(F11_Move0Start, f11s::kStart0)
PUGIL_COMMAND(F11_Cmd2LoadChargeTime, f11s::kLoad2)
PUGIL_COMMAND(F11_Cmd2ChargeHold, f11s::kHolds[5])
PUGIL_COMMAND(F11_Cmd2Release, f11s::kReleases[4])
PUGIL_COMMAND(F11_Move2Start, f11s::kStart2)
PUGIL_FIGHTER_MEMBER(F11_Hold70Begin, f11s::kHoldBegins, 0, f11s::HoldBegin)
PUGIL_FIGHTER_MEMBER(F11_Hold70Reset, f11s::kHoldResets, 0, f11s::HoldResetRoutine)
PUGIL_FIGHTER_MEMBER(F11_Hold70Count, f11s::kHoldCounts, 0, f11s::HoldCountRoutine)
PUGIL_FIGHTER_LEAF(F11_HoldLevelFromCount, f11s::HoldLevelFromCount)
PUGIL_FIGHTER_MEMBER(F11_Hold700Begin, f11s::kHoldBegins, 1, f11s::HoldBegin)
PUGIL_FIGHTER_MEMBER(F11_Hold700Reset, f11s::kHoldResets, 1, f11s::HoldResetRoutine)
PUGIL_FIGHTER_MEMBER(F11_Hold700Count, f11s::kHoldCounts, 1, f11s::HoldCountRoutine)
PUGIL_COMMAND(F11_Move4Start, f11s::kStart4)
PUGIL_FIGHTER_ROUTINE(F11_AttackSetupLightChain, f11s::LightSetUp, true)
PUGIL_FIGHTER_MEMBER(F11_AttackSetupHeavyOrGrab, f11s::kAttackSetUps, 0, f11s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F11_AttackSetupMediumOrGrab, f11s::kAttackSetUps, 1, f11s::AttackSetUpRoutine)
PUGIL_FIGHTER_ROUTINE(F11_AttackSetupLight, f11s::LightSetUp, false)
PUGIL_FIGHTER_MEMBER(F11_AttackSetupMedium, f11s::kAttackSetUps, 2, f11s::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F11_AttackSetupHeavy, f11s::kAttackSetUps, 3, f11s::AttackSetUpRoutine)
PUGIL_FIGHTER_ROUTINE(F11_AttackStartFromButton, f11s::AttackStartFromButton)
PUGIL_FIGHTER_ROUTINE(F11_AttackStandingHeavyCheck, f11s::AttackStandingHeavyCheck)
PUGIL_FIGHTER_ROUTINE(F11_AirAttackSteerAndLand, f11s::AirAttackSteerAndLand)
PUGIL_FIGHTER_ROUTINE(F11_AttackAnimationStart, f11s::AttackAnimationStart)
PUGIL_FIGHTER_ROUTINE(F11_AttackRunChainWindow, f11s::AttackRunChainWindow)
PUGIL_FIGHTER_ROUTINE(F11_GrabHoldStart, f11s::GrabHoldStart)
PUGIL_FIGHTER_ROUTINE(F11_GrabHoldRun, f11s::GrabHoldRun)
PUGIL_FIGHTER_MEMBER(F11_DashStartCodes10And12, f11s::kDashStarts, 0, f11s::DashStartRoutine)
PUGIL_FIGHTER_ROUTINE(F11_DashBrakeEnter, f11s::DashBrakeEnter)
PUGIL_FIGHTER_ROUTINE(F11_DashBrakeRun, f11s::DashBrakeRun)
PUGIL_FIGHTER_LEAF(F11_DashRangeStopTest, f11s::DashRangeStopTest)
PUGIL_FIGHTER_LEAF(F11_DashTravelStopTest, f11s::DashTravelStopTest)
PUGIL_FIGHTER_MEMBER(F11_DashStartCodes0And2, f11s::kDashStarts, 1, f11s::DashStartRoutine)
PUGIL_FIGHTER_ROUTINE(Fighter_SpawnFromOffset180, f11s::SpawnFromOffset180)
PUGIL_FIGHTER_ROUTINE(F11_SuperStart, f11s::SuperStart)
PUGIL_FIGHTER_ROUTINE(F11_SuperLungeSetup, f11s::SuperLungeSetup)
PUGIL_FIGHTER_ROUTINE(F11_SuperLungeRun, f11s::SuperLungeRun)
PUGIL_FIGHTER_ROUTINE(F11_SuperHopSetup, f11s::SuperHopSetup)
PUGIL_FIGHTER_LEAF(F11_SuperReadVariant, f11s::SuperReadVariant)
PUGIL_FIGHTER_ROUTINE(F11_JumpMoveStart, f11s::JumpMoveStart)
PUGIL_FIGHTER_ROUTINE(F11_JumpMoveTakeOff, f11s::JumpMoveTakeOff)
PUGIL_FIGHTER_ROUTINE(F11_JumpMoveRise, f11s::JumpMoveRise)
PUGIL_FIGHTER_ROUTINE(F11_LungeMoveStart, f11s::LungeMoveStart)
PUGIL_FIGHTER_ROUTINE(F11_LungeMoveLaunch, f11s::LungeMoveLaunch)
PUGIL_COMMAND(F11_Move0DeferredStart, f11s::kDeferredStarts[0])
PUGIL_COMMAND(F11_Move2DeferredStart, f11s::kDeferredStarts[1])
PUGIL_COMMAND(F11_Move4DeferredStart, f11s::kDeferredStarts[2])
PUGIL_COMMAND(F11_Move6DeferredStart, f11s::kDeferredStarts[3])
PUGIL_COMMAND(F11_Move8DeferredStart, f11s::kDeferredStarts[4])
PUGIL_COMMAND(F11_Move10DeferredStart, f11s::kDeferredStarts[5])
PUGIL_COMMAND(F11_Move12DeferredStart, f11s::kDeferredStarts[6])

PUGIL_FIGHTER_ROUTINE(F11_DashRunCodes10And12, f11s::DashRunCodes10And12)
PUGIL_FIGHTER_ROUTINE(F11_DashCoastCodes10And12, f11s::DashCoastCodes10And12)
PUGIL_FIGHTER_ROUTINE(F11_SuperFlashWait, f11s::SuperFlashWait)
PUGIL_FIGHTER_ROUTINE(F11_SpawnAndStep, f11s::SpawnAndStep)
PUGIL_FIGHTER_ROUTINE(F11_SuperHopBrake, f11s::SuperHopBrake)
PUGIL_FIGHTER_ROUTINE(F11_DashRunCodes0And2, f11s::DashRunCodes0And2)
PUGIL_FIGHTER_ROUTINE(F11_LungeRun, f11s::LungeRun)
PUGIL_FIGHTER_ROUTINE(F11_SuperHopTravel, f11s::SuperHopTravel)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubA, f11s::kSubStateStubs, 0)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubB, f11s::kSubStateStubs, 1)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubC, f11s::kSubStateStubs, 2)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubD, f11s::kSubStateStubs, 3)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubE, f11s::kSubStateStubs, 4)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubF, f11s::kSubStateStubs, 5)
PUGIL_FIGHTER_ROUTINE(F11_CallSubStateStubD, fighters::Forward, addr::F11_SubStateStubD)
PUGIL_FIGHTER_SWITCH(F11_SubStateStubG, f11s::kSubStateStubs, 6)
PUGIL_FIGHTER_ROUTINE(F11_CallSubStateStubE, fighters::Forward, addr::F11_SubStateStubE)

PUGIL_FIGHTER_ROUTINE(F11_AttackButtonEntryClass2, f11s::AttackButtonEntry, addr::F11_AttackStartFromButton)
PUGIL_COMMAND(F11_Cmd12Begin, f11s::kBegins[0])
PUGIL_COMMAND(F11_Cmd12Shell, f11s::kShells[0])
PUGIL_COMMAND(F11_Cmd10Begin, f11s::kBegins[1])
PUGIL_COMMAND(F11_Cmd10Shell, f11s::kShells[1])
PUGIL_COMMAND(F11_Cmd8Begin, f11s::kBegins[2])
PUGIL_COMMAND(F11_Cmd8Advance, f11s::kCmd8Advance)
PUGIL_COMMAND(F11_Cmd8StepBit1Clear, f11s::kCmd8StepBit1Clear)
PUGIL_COMMAND(F11_Cmd8StepBit0, f11s::kCmd8StepBit0)
PUGIL_COMMAND(F11_Cmd8Shell, f11s::kCmd8Shell)
PUGIL_COMMAND(F11_Cmd6Shell, f11s::kShells[2])
PUGIL_COMMAND(F11_Cmd0Begin, f11s::kBegins[3])
PUGIL_COMMAND(F11_Cmd0Shell, f11s::kShells[3])
PUGIL_COMMAND(F11_Cmd2Begin, f11s::kBegins[4])
PUGIL_COMMAND(F11_Cmd2Shell, f11s::kShells[4])
PUGIL_FIGHTER_MEMBER(F11_Hold70Level, f11s::kHoldLevels, 0, f11s::HoldLevelRoutine)
PUGIL_FIGHTER_MEMBER(F11_Hold700Level, f11s::kHoldLevels, 1, f11s::HoldLevelRoutine)
PUGIL_FIGHTER_MEMBER(F11_Hold70Start, f11s::kHoldStarts, 0, f11s::HoldStartRoutine)
PUGIL_FIGHTER_MEMBER(F11_Hold700Start, f11s::kHoldStarts, 1, f11s::HoldStartRoutine)
PUGIL_FIGHTER_ROUTINE(F11_TryDeferredMove, f11s::TryDeferredMove)
PUGIL_FIGHTER_ROUTINE(F11_Class0AttackKind2, f11s::Class0AttackKind2)
PUGIL_FIGHTER_ROUTINE(F11_AirAttackEntry, f11s::AirAttackEntry)
PUGIL_COMMAND(F11_Cmd12Direction, f11s::kDirections[0])
PUGIL_COMMAND(F11_Cmd12Button, f11s::kButtonStates[0])
PUGIL_FIGHTER_ROUTINE(F11_AttackButtonEntryClass4, f11s::AttackButtonEntry, addr::F11_AirAttackEntry)
PUGIL_COMMAND(F11_Cmd10Direction, f11s::kDirections[1])
PUGIL_COMMAND(F11_Cmd10Button, f11s::kButtonStates[1])
PUGIL_COMMAND(F11_Cmd8Release, f11s::kCmd8Release)
PUGIL_COMMAND(F11_Cmd8Direction, f11s::kCmd8Direction)
PUGIL_COMMAND(F11_Cmd8Button, f11s::kCmd8Button)
PUGIL_COMMAND(F11_Cmd6Direction, f11s::kDirections[2])
PUGIL_COMMAND(F11_Cmd6Button, f11s::kButtonStates[2])
PUGIL_COMMAND(F11_Cmd0Direction, f11s::kDirections[3])
PUGIL_COMMAND(F11_Cmd0Button, f11s::kButtonStates[3])
PUGIL_COMMAND(F11_Cmd2Direction, f11s::kDirections[4])
PUGIL_COMMAND(F11_Cmd2Button, f11s::kButtonStates[4])
PUGIL_FIGHTER_MEMBER(F11_Hold70Shell, f11s::kHoldShells, 0, f11s::HoldShellRoutine)
PUGIL_FIGHTER_MEMBER(F11_Hold700Shell, f11s::kHoldShells, 1, f11s::HoldShellRoutine)
PUGIL_FIGHTER_ROUTINE(F11_Class0AttackEntry, f11s::Class0AttackEntry)
PUGIL_FIGHTER_ROUTINE(F11_HitStopThenDispatch180, f11s::HitStopThenDispatch180)
PUGIL_FIGHTER_ROUTINE(F11_AttackButtonEntryClass0, f11s::AttackButtonEntry, addr::F11_Class0AttackEntry)
PUGIL_COMMAND(F11_CheckCmd12, f11s::kChecks[0])
PUGIL_COMMAND(F11_CheckCmd10, f11s::kChecks[1])
PUGIL_COMMAND(F11_CheckCmd8, f11s::kChecks[2])
PUGIL_COMMAND(F11_CheckCmd6, f11s::kChecks[3])
PUGIL_COMMAND(F11_CheckCmd0, f11s::kChecks[4])
PUGIL_COMMAND(F11_CheckCmd2, f11s::kChecks[5])
PUGIL_COMMAND(F11_CheckHold70, f11s::kChecks[6])
PUGIL_COMMAND(F11_CheckHold700, f11s::kChecks[7])
PUGIL_COMMAND(F11_CheckList, f11s::kCheckList)

}  // namespace guest
