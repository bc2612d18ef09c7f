// Fighter file F10's command input: its direction steps and button windows, the five commands through the
// check list, the completions with their least windows, latch and own-object guard, the entries, the
// pending start, and the shared button window of the tracker +0x88.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace commands_f10_test {

using pugil::testing::CommandTest;
namespace addr = guest::addr;

// One window table per tracker, 0x20 bytes apart, which fits an index of five random bits.
constexpr uint32_t kPunchTables[] = {0x83A30224, 0x83A30244, 0x83A30264, 0x83A30284, 0x83A302A4};

// Each command has a tracker of four bytes: state, timer, candidate strength and committed
// strength. The tests drive single steps, completions and entries by address, or whole commands
// through the check list. Many call SetUp again for each case, so it has to restore whatever a
// case may have changed.
class F10CommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Members outlive a second SetUp within one test, so the answers must be put back by hand or
    // one case would leak into the next.
    pressed_ = released_ = version_ = refused_ = roster_refused_ = 0;
    random_ = 0;
    rule2_ = rule3_ = false;
    Answer(addr::Player_VersionRuleCheckEntry, refused_);
    Answer(addr::VezovRosterValueHook, roster_refused_);
    // Answers for rule bits 2 and 3 alone; other bits read as clear.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t bit = c.r3.u32;
      c.r3.u64 = (bit == 2 && rule2_) || (bit == 3 && rule3_) ? 1 : 0;
    });
    // With 9 in the tables, a drawn window is the same whatever the random byte.
    for (uint32_t table : kPunchTables) FillWindows(table, 9);
    // F10's jump tables, the states of each command in its order.
    PutTable(0x83A303F0, {addr::F10_Cmd1FirstStick4, addr::F10_Cmd1TimedStick6, addr::F10_Detector9A_WaitStick2,
                          addr::F10_Detector9A_WaitStick6, addr::F10_Detector9A_WaitButton});
    // The state byte moves in steps of two and picks entry state / 2, so a tracker at state 4 runs
    // the third routine.
    PutTable(0x83A30408, {addr::F10_Cmd2FirstStick, addr::F10_Cmd2TimedStick, addr::F10_Detector84_WaitStick,
                          addr::F10_Cmd2Button});
    PutTable(0x83A30418, {addr::F10_Detector80_Start, addr::F10_Detector80_WaitStick4, addr::F10_Cmd3TimedStick6,
                          addr::F10_Cmd3Button});
    PutTable(0x83A30428, {addr::F10_Cmd4FirstStick4, addr::F10_Cmd4TimedStick6, addr::F10_Detector88_WaitStick2,
                          addr::F10_Cmd4Button});
    PutTable(0x83A30438, {addr::F10_Detector8C_Start, addr::F10_Cmd5TimedStick6, addr::F10_Detector8C_WaitStick2,
                          addr::F10_Cmd5Button});
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(kPlayer + offset, v); }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  // Registers and stack change in a call by nature, so the snapshot comparisons leave both regions
  // out.
  std::pair<uint32_t, uint32_t> Registers() const { return {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}; }
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - 0x2000, 0x2000}; }
  // One frame of the check list with a stick value and the buttons newly pressed.
  void Frame(uint16_t stick, int32_t pressed = 0) {
    // Stick and buttons must be in place before the check list runs. The default of 0 also drops
    // the button of the frame before.
    Stick(stick);
    pressed_ = pressed;
    CallGuest(addr::F10_CheckList);
  }
  // The least windows of a completion: three words whose low bytes are the given windows.
  void PutLeastWindows(uint32_t table, uint8_t light, uint8_t medium, uint8_t heavy) {
    // The words lie at offsets 0, 2 and 4, the same values a completion uses as strengths.
    PutU16(table, light);
    PutU16(table + 2, medium);
    PutU16(table + 4, heavy);
  }

  // Two separate answers, one for the entry check and one for the roster check, so a test can
  // refuse through one of them alone.
  int32_t refused_ = 0, roster_refused_ = 0;
  bool rule2_ = false, rule3_ = false;
};

// Every direction step: its tracker, whether it counts the window, the stick values of both rule sets, and
// what a wrong value does.
struct StickCase {
  const char* name;
  uint32_t routine;
  uint32_t state, timer;
  // The two values differ for the tracker at +0x84, whose first two directions swap between the
  // rule sets.
  uint8_t value, rule_set_value;
  // A timed step counts its window down before it reads the stick. A step that clears on a miss
  // goes back to state 0, the others stay where they are.
  bool timed, clears_on_miss;
  uint32_t advance;  // the routine that moves on (the window loader after state + 2, or move 8's advance)
};
const StickCase kStickCases[] = {
    {"9A first 4", addr::F10_Cmd1FirstStick4, 0x9A, 0x9B, 4, 4, false, false, addr::F10_Cmd1Advance},
    {"9A timed 6", addr::F10_Cmd1TimedStick6, 0x9A, 0x9B, 6, 6, true, false, addr::F10_Cmd1Advance},
    {"9A wait 2", addr::F10_Detector9A_WaitStick2, 0x9A, 0x9B, 2, 2, true, false, addr::F10_Cmd1Advance},
    {"9A timed 4", addr::F10_Cmd1TimedStick4, 0x9A, 0x9B, 4, 4, true, false, addr::F10_Cmd1Advance},
    {"84 first", addr::F10_Cmd2FirstStick, 0x84, 0x85, 4, 2, false, true, addr::F10_RollWindow85},
    {"84 timed", addr::F10_Cmd2TimedStick, 0x84, 0x85, 2, 4, true, false, addr::F10_RollWindow85},
    {"80 start", addr::F10_Detector80_Start, 0x80, 0x81, 2, 2, false, true, addr::F10_Cmd3ReloadTimer},
    {"80 wait 4", addr::F10_Detector80_WaitStick4, 0x80, 0x81, 4, 4, true, false, addr::F10_Cmd3ReloadTimer},
    {"88 first 4", addr::F10_Cmd4FirstStick4, 0x88, 0x89, 4, 4, false, true, addr::F10_RollWindow89},
    {"88 timed 6", addr::F10_Cmd4TimedStick6, 0x88, 0x89, 6, 6, true, false, addr::F10_RollWindow89},
    {"8C start", addr::F10_Detector8C_Start, 0x8C, 0x8D, 4, 4, false, true, addr::F10_Cmd5ReloadTimer},
    {"8C timed 6", addr::F10_Cmd5TimedStick6, 0x8C, 0x8D, 6, 6, true, false, addr::F10_Cmd5ReloadTimer},
};

TEST_F(F10CommandsTest, DirectionStepsMatchTheirValueWaitOrClearAndEndWithTheWindow) {
  for (const StickCase& c : kStickCases) {
    for (bool rules : {false, true}) {
      const uint8_t value = rules ? c.rule_set_value : c.value;
      // The steps of tracker +0x9A leave the state to F10_Cmd1Advance, which is stubbed here, so
      // their state stays at 2. The other steps add 2 themselves and then call the window loader.
      const bool moves_itself = c.advance != addr::F10_Cmd1Advance;
      // One frame of the step from state 2 with a window and a stick value.
      const auto frame = [&](uint8_t window, uint16_t stick) {
        // Each frame starts from a fresh fixture, so the counts below belong to one call.
        SetUp();
        // With the advance stubbed no new window is loaded, and the timer still shows whether the
        // step counted it.
        Stub(c.advance);
        AlternativeRules(rules);
        SetP8(c.state, 2);
        SetP8(c.timer, window);
        Stick(stick);
        CallGuest(c.routine);
      };
      // A match.
      frame(5, value);
      EXPECT_EQ(P8(c.state), moves_itself ? 4 : 2) << c.name << " rules " << rules;
      EXPECT_EQ(Count(c.advance), 1u) << c.name << " rules " << rules;
      // Timed steps go from 5 to 4; a first direction has no window to count and leaves the 5.
      EXPECT_EQ(P8(c.timer), c.timed ? 4 : 5) << c.name;
      EXPECT_EQ(arc().DW(0), value) << c.name << ": the stick value is read into D0.w";
      // Extra direction bits do not match; a wrong value waits or clears.
      frame(5, uint16_t(value | 0x0001) == value ? uint16_t(value | 0x0008) : uint16_t(value | 0x0001));
      // The values are even, so the wrong stick is the value with bit 0 added, such as 5 for 4.
      // The comparison is for equality: a value that merely contains the right bits is a miss.
      EXPECT_EQ(P8(c.state), c.clears_on_miss ? 0 : 2) << c.name << " rules " << rules;
      EXPECT_EQ(Count(c.advance), 0u) << c.name;
      // A window of 1 ends the try before the stick is looked at.
      frame(1, value);
      // The count goes from 1 to 0 and clears a timed step although the stick is right. Untimed
      // steps ignore the window and match.
      EXPECT_EQ(P8(c.state), c.timed ? 0 : (moves_itself ? 4 : 2)) << c.name << " rules " << rules;
      EXPECT_EQ(Count(c.advance), c.timed ? 0u : 1u) << c.name;
    }
  }
}

// The last directions that open the button window and test the buttons in the same frame.
struct LastCase {
  const char* name;
  uint32_t routine;
  uint32_t state, timer;
  // The directions are bit values: 10 is 8 and 2 together, 6 is 4 and 2.
  uint8_t value, rule_set_value;
  // 0x0070 is the punch group and 0x0700 the kick group.
  uint16_t group;
  uint32_t completion;
};
const LastCase kLastCases[] = {
    {"84", addr::F10_Detector84_WaitStick, 0x84, 0x85, 10, 6, 0x0700, addr::F10_Accept84},
    {"80", addr::F10_Cmd3TimedStick6, 0x80, 0x81, 6, 6, 0x0070, addr::F10_Accept80},
    {"88", addr::F10_Detector88_WaitStick2, 0x88, 0x89, 2, 2, 0x0070, addr::F10_Move4Shell},
    {"8C", addr::F10_Detector8C_WaitStick2, 0x8C, 0x8D, 2, 2, 0x0700, addr::F10_Move5Shell},
};

TEST_F(F10CommandsTest, LastDirectionsOpenTheButtonWindowAndPassTheButtonsFound) {
  for (const LastCase& c : kLastCases) {
    for (bool rules : {false, true}) {
      for (int found : {0, 1, 2}) {  // none, a press, a release
        SetUp();
        // The stub keeps the state and timer visible, because a real start would clear the
        // tracker.
        Stub(c.completion);
        AlternativeRules(rules);
        SetP8(c.state, 4);
        SetP8(c.timer, 5);
        // The masks pick one button from whichever group the case has: 0x0200 or 0x0020 for the
        // press, 0x0400 or 0x0040 for the release.
        pressed_ = found == 1 ? c.group & 0x0220 : 0;
        released_ = found == 2 ? c.group & 0x0440 : 0;
        Stick(rules ? c.rule_set_value : c.value);
        CallGuest(c.routine);
        EXPECT_EQ(P8(c.state), 6) << c.name;
        // Still the full 12: the frame that opens the window tests the buttons without counting.
        EXPECT_EQ(P8(c.timer), 12) << c.name;
        const auto calls = CallsTo(c.completion);
        ASSERT_EQ(calls.size(), found != 0 ? 1u : 0u) << c.name << " found " << found;
        // The release is asked for when the press finds nothing, so it is the last test with no
        // button as well.
        const auto tests = CallsTo(found == 1 ? addr::Player_TestNewPress : addr::Player_TestNewRelease);
        ASSERT_FALSE(tests.empty()) << c.name;
        EXPECT_EQ(tests.back().d[1] & 0xFFFF, c.group) << c.name;
      }
    }
  }
  // A wrong stick waits without counting anything but the window (6 is the value of the other rule set).
  SetUp();
  Stub(addr::F10_Accept84);
  SetP8(0x84, 4);
  // One frame is counted off the 5 and the state waits at 4, with the buttons not looked at.
  SetP8(0x85, 5);
  Stick(6);
  CallGuest(addr::F10_Detector84_WaitStick);
  EXPECT_EQ(P8(0x84), 4);
  EXPECT_EQ(P8(0x85), 4);
  EXPECT_EQ(Count(addr::Player_TestNewPress), 0u);
}

TEST_F(F10CommandsTest, ButtonWindowsCompleteOnAPressOrReleaseOfTheirGroupOnly) {
  const struct {
    uint32_t routine, state, timer;
    uint16_t group;
    uint32_t completion;
  } cases[] = {{addr::F10_Detector9A_WaitButton, 0x9A, 0x9B, 0x0070, addr::F10_Accept9A},
               {addr::F10_Cmd2Button, 0x84, 0x85, 0x0700, addr::F10_Accept84},
               {addr::F10_Cmd3Button, 0x80, 0x81, 0x0070, addr::F10_Accept80},
               {addr::F10_Cmd4Button, 0x88, 0x89, 0x0070, addr::F10_Move4Shell},
               {addr::F10_Cmd5Button, 0x8C, 0x8D, 0x0700, addr::F10_Move5Shell}};
  for (const auto& c : cases) {
    // A new fixture for each tracker, because the three calls below build on one another.
    SetUp();
    Stub(c.completion);
    rule3_ = true;  // the rule bit changes only move 8's stick-6 step
    SetP8(c.state, 6);
    // Traced over three calls: 3 to 2 with no button, 2 to 1 with a release that completes, and 1
    // to 0, which clears the state.
    SetP8(c.timer, 3);
    CallGuest(c.routine);
    EXPECT_EQ(Count(c.completion), 0u);
    EXPECT_EQ(P8(c.timer), 2);
    // The stub's answer is just nonzero here; the group asked for is checked in D1 below.
    released_ = 1;
    CallGuest(c.routine);
    EXPECT_EQ(Count(c.completion), 1u);
    EXPECT_EQ(CallsTo(addr::Player_TestNewRelease).back().d[1] & 0xFFFF, c.group);
    EXPECT_EQ(P8(c.state), 6) << "the window does not move the state itself";
    released_ = 0;
    CallGuest(c.routine);
    EXPECT_EQ(P8(c.state), 0) << "the window closed";
  }
}

TEST_F(F10CommandsTest, Move8StickSixTakesKicksUnderTheRuleBitAndOtherwiseOpensTheButtonWindow) {
  for (bool rule3 : {false, true}) {
    SetUp();
    // Keeps the entry from running, so the state seen afterwards is the step's own.
    Stub(addr::F10_Accept9A);
    rule3_ = rule3;
    SetP8(0x9A, 6);
    SetP8(0x9B, 4);
    Stick(6);
    CallGuest(addr::F10_Detector9A_WaitStick6);
    EXPECT_EQ(P8(0x9A), 8);
    // The next state gets a window of 12 frames, and the buttons are already tested in this frame.
    EXPECT_EQ(P8(0x9B), 12);
    EXPECT_EQ(CallsTo(addr::Player_TestNewPress).back().d[1] & 0xFFFF, rule3 ? 0x0700 : 0x0070);
    // Put back to the stick step, since the first call moved it on to state 8.
    SetP8(0x9A, 6);
    SetP8(0x9B, 4);
    // The stubbed test answers with this value whatever group it is asked for, so the step
    // completes in both passes.
    pressed_ = 0x0100;
    CallGuest(addr::F10_Detector9A_WaitStick6);
    EXPECT_EQ(Count(addr::F10_Accept9A), 1u);
    EXPECT_EQ(P8(0x9A), 6) << "a completion leaves the state to the entry";
  }
}

// Each command through the check list: completes, misses by a frame, and a wrong first direction.
struct CommandCase {
  const char* name;
  bool rules;
  // Move 8 needs a fifth frame with the stick at rest, because its button has a state of its own.
  // The others take the button on the frame of their last direction.
  std::vector<uint16_t> sticks;  // the directions, the last one with the button
  int32_t button;
  uint32_t state;
  // The code expected in +0x98 after the start.
  uint8_t move;
};

TEST_F(F10CommandsTest, EachCommandEntersItsMoveThroughTheCheckList) {
  const CommandCase cases[] = {
      {"move 8", false, {4, 6, 2, 6, 0}, 0x0010, 0x9A, 8},
      {"move 6", false, {4, 2, 10}, 0x0100, 0x84, 6},
      {"move 6 rules", true, {2, 4, 6}, 0x0100, 0x84, 6},
      {"move 2", false, {2, 4, 6}, 0x0010, 0x80, 2},
      {"move 0", false, {4, 6, 2}, 0x0010, 0x88, 0},
      {"move 4", false, {4, 6, 2}, 0x0100, 0x8C, 4},
  };
  for (const CommandCase& c : cases) {
    SetUp();
    AlternativeRules(c.rules);
    // The commands share directions; only the tracker of the case runs.
    const std::pair<uint32_t, uint32_t> tables[] = {
        {0x9A, 0x83A303F0}, {0x84, 0x83A30408}, {0x80, 0x83A30418}, {0x88, 0x83A30428}, {0x8C, 0x83A30438}};
    for (auto [state, table] : tables) {
      // Replacing the entry of state 0 is enough: the plain handler does not move the state, so
      // the later entries of that table are not reached.
      if (state != c.state) PutTable(table, {Handler(9)});
    }
    for (size_t i = 0; i < c.sticks.size(); ++i) {
      const bool last = i + 1 == c.sticks.size();
      Frame(c.sticks[i], last ? c.button : 0);
    }
    EXPECT_EQ(P8(0x03), 12) << c.name;
    EXPECT_EQ(P8(0x98), c.move) << c.name;
    // The entry routine clears the tracker, so the command has to begin again from its first
    // direction.
    EXPECT_EQ(P8(c.state), 0) << c.name;
    EXPECT_EQ(U16(kRam + 0x594), 1) << c.name;
  }
  // The window of 9 accepts the second direction on the 8 frames after the first, and not on the 9th.
  for (int idle : {7, 8}) {
    SetUp();
    Frame(4);
    // The first direction loads 9. Seven idle frames leave 2, and the next frame counts to 1 and
    // still matches. Eight leave 1, and the next count reaches 0 and clears the try.
    for (int i = 0; i < idle; ++i) Frame(0);
    EXPECT_EQ(P8(0x84), 2) << idle;
    Frame(2);
    EXPECT_EQ(P8(0x84), idle == 7 ? 4 : 0) << idle;
  }
  // A first direction other than the command's ends the try at once.
  SetUp();
  // Without the alternative rules the tracker at +0x84 begins with 4, so it stays at 0.
  Frame(2);
  EXPECT_EQ(P8(0x84), 0);
  // A wrong direction inside the window waits.
  SetUp();
  Frame(4);
  Frame(8);
  // The 8 costs one frame of the window and nothing else, so the 2 that follows still counts.
  EXPECT_EQ(P8(0x84), 2);
  Frame(2);
  EXPECT_EQ(P8(0x84), 4);
}

TEST_F(F10CommandsTest, CheckListClearsTheLatchRunsItsTrackersInOrderAndSkipsMove8ForTheVersionByte) {
  for (uint8_t version : {0, 1}) {
    SetUp();
    // One handler per tracker in its state 0 makes the order of the calls readable from the
    // record.
    PutTable(0x83A303F0, {Handler(0)});
    PutTable(0x83A30408, {Handler(1)});
    PutTable(0x83A30418, {Handler(2)});
    PutTable(0x83A30428, {Handler(3)});
    PutTable(0x83A30438, {Handler(4)});
    // A latch left over from the frame before. The check list has to clear it first, or the
    // commands of this frame could not latch.
    SetP8(0x16D, 1);
    SetP8(0x3B6, version);
    // All bits set, so a D0 of 0 at the first handler proves that the whole register was cleared
    // before the state byte was loaded into it.
    arc().SetDL(0, 0xFFFFFFFF);
    CallGuest(addr::F10_CheckList);
    EXPECT_EQ(P8(0x16D), 0);
    std::vector<uint32_t> seen;
    for (const auto& call : Calls()) seen.push_back(call.target);
    // The order is +0x80, +0x88, +0x84, +0x8C, not that of the tables in memory. It matters
    // because the first refused command that latches keeps the latch.
    std::vector<uint32_t> want = {Handler(2), Handler(3), Handler(1), Handler(4)};
    // With the version byte at 0, move 8's tracker runs ahead of the others.
    if (version == 0) want.insert(want.begin(), Handler(0));
    EXPECT_EQ(seen, want);
    EXPECT_EQ(Calls().front().d[0], 0u) << "the stub clears D0 before the state byte";
  }
}

TEST_F(F10CommandsTest, CompletionsDecodeStrengthHoldTheLeastWindowAndLatchARefusal) {
  const struct {
    const char* name;
    // Offsets are fixed per tracker: candidate and committed strength follow the timer directly.
    uint32_t routine, thresholds, timer, candidate, committed;
    uint16_t lightest;
    uint8_t move;
    uint32_t start;
  } cases[] = {
      {"84", addr::F10_Accept84, 0x83A302DC, 0x85, 0x86, 0x87, 0x0100, 6, addr::F10_Move2Start},
      {"80", addr::F10_Accept80, 0x83A302E4, 0x81, 0x82, 0x83, 0x0010, 2, addr::F10_Move3Start},
      {"88", addr::F10_Move4Shell, 0x83A302EC, 0x89, 0x8A, 0x8B, 0x0010, 0, addr::F10_Move4Start},
      {"8C", addr::F10_Move5Shell, 0x83A302F4, 0x8D, 0x8E, 0x8F, 0x0100, 4, addr::F10_Move5Start},
  };
  for (const auto& c : cases) {
    for (int strength = 0; strength < 3; ++strength) {
      // Strength 0 is given the heaviest button as well, such as 0x0500, to show that the lightest
      // one decides.
      const uint16_t buttons = uint16_t(c.lightest << strength) | (strength == 0 ? uint16_t(c.lightest << 2) : 0);
      // Allowed, the window left exactly the least.
      SetUp();
      Stub(c.start);
      PutLeastWindows(c.thresholds, 3, 5, 7);
      // Exactly the least for each strength: 3, 5 and 7 frames.
      SetP8(c.timer, uint8_t(3 + 2 * strength));
      // A marker, because the move code can be 0 and a write of 0 over a cleared byte would not
      // show.
      SetP8(0x98, 0xEE);
      arc().SetDL(0, buttons);
      CallGuest(c.routine);
      EXPECT_EQ(Count(c.start), 1u) << c.name << " strength " << strength;
      EXPECT_EQ(P8(c.candidate), 2 * strength) << c.name;
      EXPECT_EQ(P8(c.committed), 2 * strength) << c.name;
      EXPECT_EQ(P8(0x98), c.move) << c.name;
      // The pending pair is written on an allowed start too, not just after a refusal.
      EXPECT_EQ(P8(0x16A), c.move) << c.name;
      EXPECT_EQ(P8(0x16B), 2 * strength) << c.name;
      // One frame too slow: nothing changes, not even the pending move.
      SetUp();
      Stub(c.start);
      PutLeastWindows(c.thresholds, 3, 5, 7);
      // One less than the least: 2, 4 and 6 frames.
      SetP8(c.timer, uint8_t(2 + 2 * strength));
      SetP8(0x16A, 0x77);
      arc().SetDL(0, buttons);
      // Taken after the inputs are set, so the comparison shows the completion's own writes.
      const auto before = Snapshot();
      CallGuest(c.routine);
      EXPECT_TRUE(before.ChangesOutside({Registers(), Stack()}).empty()) << c.name;
      EXPECT_EQ(Count(c.start), 0u) << c.name;
      // The window test comes before the check, which therefore is not asked.
      EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u) << c.name;
      EXPECT_EQ(P8(0x16A), 0x77) << c.name;
      EXPECT_EQ(P8(c.candidate), 0) << c.name;
    }
    // Refused: pending, latched only while the buffer flag is set; a second refusal keeps the first.
    for (uint8_t buffer : {0, 1}) {
      SetUp();
      Stub(c.start);
      // Least windows of 0 leave the refusal as the one thing that can stop the start.
      PutLeastWindows(c.thresholds, 0, 0, 0);
      refused_ = 1;
      SetP8(0x169, buffer);
      SetP8(c.timer, 9);
      arc().SetDL(0, c.lightest << 1);
      CallGuest(c.routine);
      EXPECT_EQ(Count(c.start), 0u);
      EXPECT_EQ(P8(0x16A), c.move);
      EXPECT_EQ(P8(0x16B), 2);
      EXPECT_EQ(P8(0x16D), buffer) << c.name;
      // The committed strength is written once the check has allowed the start, so after a refusal
      // it keeps its old value.
      EXPECT_EQ(P8(c.committed), 0) << c.name;
      // A marker in place of the pending move. The second refusal replaces it when nothing is
      // latched and leaves it when +0x16D is set.
      SetP8(0x16A, 0x55);
      arc().SetDL(0, c.lightest);
      CallGuest(c.routine);
      EXPECT_EQ(P8(0x16A), buffer ? 0x55 : c.move) << c.name;
    }
  }
}

TEST_F(F10CommandsTest, ProjectileCompletionsWaitForTheirObjectAndMove8TakesTheRosterCheck) {
  for (uint32_t routine : {addr::F10_Move4Shell, addr::F10_Move5Shell}) {
    SetUp();
    StubAll({addr::F10_Move4Start, addr::F10_Move5Start});
    PutU16(kPlayer + 0x1D4, 0x1234);
    // Both timers are long enough, so the object is what holds the completion back.
    SetP8(0x89, 9);
    SetP8(0x8D, 9);
    // The lightest button of both groups at once, so one value suits the punch completion and the
    // kick completion.
    arc().SetDL(0, 0x0110);
    CallGuest(routine);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
    EXPECT_EQ(Count(addr::F10_Move4Start) + Count(addr::F10_Move5Start), 0u);
    // The guard comes before all writes: neither the pending move nor a candidate is touched.
    EXPECT_EQ(P8(0x16A), 0);
    EXPECT_EQ(P8(0x8A), 0);
    EXPECT_EQ(P8(0x8E), 0);
  }
  // Move 6 and move 2 are not held back by the object.
  Stub(addr::F10_Move2Start);
  PutU16(kPlayer + 0x1D4, 0x1234);
  SetP8(0x85, 9);
  // The heaviest kick gives strength 4, seen in the candidate although the object word is set.
  arc().SetDL(0, 0x0400);
  CallGuest(addr::F10_Accept84);
  EXPECT_EQ(Count(addr::F10_Move2Start), 1u);
  EXPECT_EQ(P8(0x86), 4);
  // Move 8: a kick (the rule bit's group) gives strength 4; the roster check decides.
  for (int32_t refused : {0, 1}) {
    SetUp();
    Stub(addr::F10_Move1Start);
    roster_refused_ = refused;
    arc().SetDL(0, 0x0100);
    CallGuest(addr::F10_Accept9A);
    EXPECT_EQ(Count(addr::VezovRosterValueHook), 1u);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
    EXPECT_EQ(Count(addr::F10_Move1Start), refused ? 0u : 1u);
    // Expected in both passes: the pending move and strength are written before the roster check
    // answers.
    EXPECT_EQ(P8(0x16A), 8);
    EXPECT_EQ(P8(0x16B), 4);
  }
}

TEST_F(F10CommandsTest, EntriesCountTheStartAndGainTheirMeter) {
  const struct {
    const char* name;
    // The tracker byte that the entry has to clear.
    uint32_t routine, tracker;
    bool rules;
    uint32_t meter;  // 0: none
  } cases[] = {
      {"move 6", addr::F10_Move2Start, 0x84, false, 6}, {"move 6 rules", addr::F10_Move2Start, 0x84, true, 5},
      {"move 2", addr::F10_Move3Start, 0x80, false, 7}, {"move 0", addr::F10_Move4Start, 0x88, false, 3},
      {"move 4", addr::F10_Move5Start, 0x8C, false, 3}, {"move 8", addr::F10_Move1Start, 0x9A, false, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    AlternativeRules(c.rules);
    // The start counter is 16 bits wide, so one more from 0xFFFF gives 0.
    PutU16(kRam + 0x594, 0xFFFF);
    SetP8(c.tracker, 6);
    SetP8(0x04, 4);
    SetP8(0x05, 2);
    SetP8(0x98, 0x33);
    // The low byte is 0 and the rest is set, which tells an entry that writes D0.b from one that
    // writes the whole register.
    arc().SetDL(0, 0xABCDEF00);
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x03), 12) << c.name;
    EXPECT_EQ(P8(c.tracker), 0) << c.name;
    EXPECT_EQ(P8(0x04), 0) << c.name;
    EXPECT_EQ(P8(0x05), 0) << c.name;
    EXPECT_EQ(P8(0x18B), 1) << c.name;
    EXPECT_EQ(U16(kRam + 0x594), 0) << c.name << ": the count wraps";
    EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u) << c.name;
    const auto meter = CallsTo(addr::Player_AddSuperMeter);
    if (c.meter == 0) {
      EXPECT_TRUE(meter.empty()) << c.name;
      // Move 8's entry stores its own code, unlike the others, which rely on their completion for
      // it.
      EXPECT_EQ(P8(0x98), 8) << c.name;
      EXPECT_EQ(arc().DL(0), 0xABCDEF01u) << c.name << ": only D0.b answers";
    } else {
      ASSERT_EQ(meter.size(), 1u) << c.name;
      EXPECT_EQ(meter[0].d[0], c.meter) << c.name;
      EXPECT_EQ(P8(0x98), 0x33) << c.name << ": the completion writes the move code";
      EXPECT_EQ(arc().DL(0), 1u) << c.name;
    }
    EXPECT_EQ(arc().FR(), 1) << c.name;
    EXPECT_EQ(arc().FA(), 0) << c.name;
  }
  // Continues from the last case, move 8's. With rule bit 2 set the entry skips the write of its
  // code, and the marker stays.
  rule2_ = true;
  SetP8(0x98, 0x33);
  CallGuest(addr::F10_Move1Start);
  EXPECT_EQ(P8(0x98), 0x33) << "the rule bit keeps the move code";
}

// Move 6's entry gains its meter after it has answered: the meter's call sees the answer's flags (FR = 1,
// FA = 0), not the event counter's, and the answer is set again after it.
TEST_F(F10CommandsTest, MoveSixEntryGainsItsMeterAfterItHasAnswered) {
  for (bool rules : {false, true}) {
    SCOPED_TRACE(rules ? "rules" : "no rules");
    SetUp();
    AlternativeRules(rules);
    AtMeter seen;
    // Records D0 and the flags at the moment the meter routine is called, which the state after
    // the entry could not show.
    WatchTheMeter(seen);
    CallGuest(addr::F10_Move2Start);
    EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
    // D0 carries the amount, 5 under the alternative rules and 6 otherwise, over the answer
    // already placed there.
    EXPECT_EQ(seen.d0, rules ? 5u : 6u);
    EXPECT_EQ(seen.fr, 1);
    EXPECT_EQ(seen.fa, 0);
    // Restored to 1 after the call; otherwise the caller would read the meter's amount as the
    // answer.
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(F10CommandsTest, PendingStartGoesThroughItsCheckAndTheLatchedStarts) {
  PutTable(0x83A30364, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)});
  // The buffer flag clear: false without any check.
  SetP8(0x16A, 2);
  CallGuest(addr::F10_StartPendingSpecial);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(arc().FR(), 0);
  // Each code through the table; refused: false.
  for (uint8_t code : {0, 2, 4, 6}) {
    for (int32_t refused : {0, 1}) {
      SetUp();
      // Written again because SetUp starts each pass afresh.
      PutTable(0x83A30364, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)});
      refused_ = refused;
      SetP8(0x169, 1);
      SetP8(0x16A, code);
      CallGuest(addr::F10_StartPendingSpecial);
      // Codes go up in twos, so code 6 runs handler 3.
      EXPECT_EQ(Count(Handler(code / 2)), refused ? 0u : 1u);
      // The code goes to +0x98 when the check allows the start, and the byte keeps its 0 after a
      // refusal.
      EXPECT_EQ(P8(0x98), refused ? 0 : code);
      // After an allowed start D0 belongs to the handler, so it is checked for the refusal alone.
      if (refused) EXPECT_EQ(arc().DL(0), 0u);
    }
  }
  // Move 8 of a first-version player: the roster check and its entry; of the other version, the table.
  for (uint8_t version : {0, 1}) {
    SetUp();
    PutTable(0x83A30364, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)});
    Stub(addr::F10_Move1Start);
    SetP8(0x169, 1);
    SetP8(0x16A, 8);
    // At 0, code 8 goes round the table to the roster check and F10_Move1Start. At 1 it is looked
    // up like the other codes, as entry 4, and the roster check is not asked.
    SetP8(0x3B6, version);
    CallGuest(addr::F10_StartPendingSpecial);
    EXPECT_EQ(Count(addr::VezovRosterValueHook), version ? 0u : 1u);
    EXPECT_EQ(Count(addr::F10_Move1Start), version ? 0u : 1u);
    EXPECT_EQ(Count(Handler(4)), version ? 1u : 0u);
  }
}

TEST_F(F10CommandsTest, LatchedStartsCommitTheLatchedStrength) {
  const struct {
    uint32_t routine, committed, start;
  } cases[] = {{addr::F10_StartPending84, 0x87, addr::F10_Move2Start},
               {addr::F10_StartPending80, 0x83, addr::F10_Move3Start},
               {addr::F10_Move4DeferredStart, 0x8B, addr::F10_Move4Start},
               {addr::F10_StartPending8C, 0x8F, addr::F10_Move5Start}};
  for (const auto& c : cases) {
    SetUp();
    // The stubbed entry answers true, so the FR checked below can have come from it.
    Stub(c.start, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(1); });
    // The strength latched at the refusal, which has to reach the committed byte without a new
    // look at the buttons.
    SetP8(0x16B, 4);
    CallGuest(c.routine);
    EXPECT_EQ(P8(c.committed), 4);
    EXPECT_EQ(Count(c.start), 1u);
    EXPECT_EQ(arc().FR(), 1) << "the entry's answer stands";
  }
}

TEST_F(F10CommandsTest, WindowLoadersDrawTheirTableWithTheSideBonus) {
  const struct {
    const char* name;
    uint32_t routine, timer, table;
    // extra is added to the drawn window; rule_set is a fixed window that replaces the draw under
    // the alternative rules.
    uint8_t extra, rule_set;  // rule_set 0: drawn under both rule sets
  } cases[] = {{"9B", addr::F10_RollWindow9B, 0x9B, 0x83A30224, 8, 0},
               {"85", addr::F10_RollWindow85, 0x85, 0x83A30244, 0, 15},
               {"81", addr::F10_Cmd3ReloadTimer, 0x81, 0x83A30264, 0, 20},
               {"89", addr::F10_RollWindow89, 0x89, 0x83A30284, 0, 0},
               {"8D", addr::F10_Cmd5ReloadTimer, 0x8D, 0x83A302A4, 0, 0}};
  for (const auto& c : cases) {
    for (bool rules : {false, true}) {
      SetUp();
      AlternativeRules(rules);
      // Placed at the one index the random byte below selects, so another index would read 9.
      PutU8(c.table + 0x13, 250);
      PutU8(kWindowBonus + 1, 9);
      // The side byte selects the entry of the bonus table: side 1 reads the 9 stored above.
      PutU8(kPlayer + 0x381, 1);
      random_ = 0xF3;  // the low five bits: 0x13
      CallGuest(c.routine);
      if (rules && c.rule_set != 0) {
        EXPECT_EQ(P8(c.timer), c.rule_set) << c.name;
        // A fixed window must not use up a random byte.
        EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u) << c.name;
      } else {
        // 250 + 9 is 259, kept in a byte as 3; with the extra 8 it is 267, kept as 11.
        EXPECT_EQ(P8(c.timer), uint8_t(250 + 9 + c.extra)) << c.name << ": the sum wraps";
        EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u) << c.name;
      }
    }
  }
  // Move 8's advance: two states on and a new window.
  SetP8(0x9A, 2);
  // Works on what the last case left: the side bonus of 9 is in place, while the table for +0x9B
  // is back to 9 throughout.
  CallGuest(addr::F10_Cmd1Advance);
  EXPECT_EQ(P8(0x9A), 4);
  EXPECT_EQ(P8(0x9B), 9 + 9 + 8) << "the drawn window, the side's bonus and 8";
}

TEST_F(F10CommandsTest, SharedButtonWindowDropsALevelEveryTwoFramesAndLosesTheCommandAtZero) {
  // At 1 the frame count runs out: the level falls by two and the count restarts at 2. When the
  // level reaches 0 the tracker is cleared and the count stays 0. A count of 0 wraps to 255
  // without costing a level, because the test for zero comes after the decrement.
  const struct {
    uint8_t frames, level, tracker;
    uint8_t frames_after, level_after, tracker_after;
  } cases[] = {{1, 6, 4, 2, 4, 4}, {1, 2, 4, 0, 0, 0}, {0, 6, 4, 255, 6, 4}, {3, 6, 4, 2, 6, 4}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x8B, c.frames);
    SetP8(0x8C, c.level);
    SetP8(0x88, c.tracker);
    CallGuest(addr::CurObj_TickCountdown8B);
    EXPECT_EQ(P8(0x8B), c.frames_after);
    EXPECT_EQ(P8(0x8C), c.level_after);
    EXPECT_EQ(P8(0x88), c.tracker_after);
  }
}

TEST_F(F10CommandsTest, ClearsChangeNothingButTheirByte) {
  for (auto [routine, byte] : {std::pair{addr::CurObj_ClearByte80, 0x80u}, {addr::CurObj_ClearByte84, 0x84u},
                               {addr::CurObj_ClearByte88, 0x88u}, {addr::CurObj_ClearByte8C, 0x8Cu},
                               {addr::CurObj_ClearByte9A, 0x9Au}}) {
    SetUp();
    // Nonzero beforehand, or the clearing would not count as a change.
    SetP8(byte, 6);
    arc().SetFR(5);
    const auto before = Snapshot();
    CallGuest(routine);
    EXPECT_EQ(P8(byte), 0);
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    // Exactly one changed byte outside registers and stack, so a clear that was wider than a byte
    // would fail over its neighbours if they held anything.
    ASSERT_EQ(changes.size(), 1u) << pugil::testing::DescribeChanges(changes);
    EXPECT_EQ(changes[0].address, kPlayer + byte);
  }
}

}  // namespace commands_f10_test
