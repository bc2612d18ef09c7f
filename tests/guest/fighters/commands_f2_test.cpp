// Fighter file F2's command input on the recogniser: move 8's motion states and window, and the charge
// commands of moves 6, 4 and 0 (the hold with its restart, the release that opens the first window).
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace commands_f2_test {

using pugil::testing::CommandTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Drives F2's command steps by hand: a test writes a state byte, its timer and the stick, calls
// guest routines once per frame, and compares the bytes and the recorded calls. States go up in
// twos from 0, and an advance into a timed step loads that step's timer. The fixture puts stubs
// where a command leaves these steps, at the charge restarts of moves 6 and 4 and at the
// decisions, so a test ends at the call and its registers. Recorded calls add up over the
// CallGuest calls of a test, and loops run SetUp again to start a case afresh.
class F2CommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // These stubs write nothing. A restart of move 6 or 4 therefore shows up as a recorded call
    // while the state and timer bytes stay as the step left them.
    StubAll({addr::F2_ResetMove6Charge, addr::F2_ResetMove4Charge, addr::F2_Move8LastStep, addr::F2_DecideMove8,
             addr::F2_DecideMove6, addr::F2_DecideMove4, addr::F2_DecideMove0});
    // Unlike the stubs above, this one keeps the routine's effect, because the move 0 tests read
    // +0x88 back and expect state 0 when the button window has run out.
    Stub(addr::CurObj_ClearByte88, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x88, 0); });
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(kPlayer + offset, v); }
  // Counts over the whole test and not just the last CallGuest, so a test that expects 2 restarts
  // has to include the one made by state 0.
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  // A start address and a length. The guest registers change with any call, so a memory comparison
  // has to leave this block out, as it does the stack range below.
  std::pair<uint32_t, uint32_t> Registers() const { return {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}; }
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - 0x2000, 0x2000}; }
};

// Move 8's command: the stick values 2, 6 and 4, each inside the window the previous one opened.
TEST_F(F2CommandsTest, Move8MotionCompletesMissesByAFrameAndIgnoresAWrongDirection) {
  // The three steps belong to states 0, 2 and 4. Index i is used throughout the loop for the step,
  // its stick value and the expected state 2 * i.
  const uint32_t steps[] = {addr::F2_Move8Step2, addr::F2_Move8Step6, addr::F2_Move8Step4};
  const uint16_t values[] = {2, 6, 4};
  const struct {
    const char* name;
    int late;        // the step that comes one frame after its window closed (-1: none)
    int wrong;       // the step that first sees a wrong direction for a frame (-1: none)
    uint8_t state_after;
  } cases[] = {{"completes", -1, -1, 6}, {"misses by a frame", 1, -1, 0}, {"a wrong direction waits", -1, 2, 6}};
  for (const auto& c : cases) {
    SetUp();
    // With 3 as the window, a step has two frames in which it can still match: the timer goes 3,
    // 2, 1, and the frame that brings it to 0 resets the command.
    FillWindows(0x83A2E6A4, 3);
    SetP8(0x97, 0);  // state 0 counts its timer too: 0 becomes 255 and the wait goes on
    for (int i = 0; i < 3; ++i) {
      if (i == c.wrong) {
        // 8 equals none of the values 2, 6 and 4. The frame costs one count, 3 to 2, and the right
        // value on the next frame brings it to 1, which is still in time.
        Stick(0x0008);
        CallGuest(steps[i]);
        ASSERT_EQ(P8(0x96), 2 * i) << c.name;
      }
      if (i == c.late) {
        // Two neutral frames take the timer from 3 to 1. The third frame has the right value but
        // counts to 0 first, so the command falls back to state 0 without looking at the stick.
        Stick(0);
        CallGuest(steps[i]);
        CallGuest(steps[i]);  // the third frame of a window of 3
        Stick(values[i]);
        CallGuest(steps[i]);
        EXPECT_EQ(P8(0x96), 0) << c.name;
        break;
      }
      Stick(values[i]);
      CallGuest(steps[i]);
      ASSERT_EQ(P8(0x96), 2 * (i + 1)) << c.name << " " << i;
      // The window is loaded again on each match, the third one included, so what is left of the
      // previous window is never carried over.
      EXPECT_EQ(P8(0x97), 3) << c.name;
    }
    EXPECT_EQ(P8(0x96), c.state_after) << c.name;
  }
}

// The compare covers the direction bits as a whole: 0x0016 passes as 6 because 0x0010 lies outside
// them, while 5 contains bit 4 and still fails against the value 4.
TEST_F(F2CommandsTest, Move8StepComparesTheWholeStickValue) {
  FillWindows(0x83A2E6A4, 3);
  SetP8(0x96, 2);
  SetP8(0x97, 5);
  Stick(0x0006 | 0x0010);  // a button besides the stick does not matter
  CallGuest(addr::F2_Move8Step6);
  EXPECT_EQ(P8(0x96), 4);
  Stick(0x0005);
  CallGuest(addr::F2_Move8Step4);
  EXPECT_EQ(P8(0x96), 4) << "a diagonal is not one of its directions";
}

// The loaded window is the table entry plus the side's bonus, kept to a byte: 10 + 3 gives 13, and
// 250 + 10 = 260 gives 4. Under the other rule set move 6 gets 12 whatever the table and bonus
// say, while move 8 keeps the sum.
TEST_F(F2CommandsTest, WindowsDrawFromTheirTablesWithTheSidesBonus) {
  const struct {
    const char* name;
    uint32_t loader, table, timer;
    uint8_t base_window, bonus, rule_set, window;
  } cases[] = {
      {"move 8", addr::F2_ReloadMove8Window, 0x83A2E6A4, 0x97, 10, 3, 0, 13},
      {"move 8 wraps", addr::F2_ReloadMove8Window, 0x83A2E6A4, 0x97, 250, 10, 0, 4},
      {"move 8 under the other rule set", addr::F2_ReloadMove8Window, 0x83A2E6A4, 0x97, 10, 3, 1, 13},
      {"move 6", addr::F2_ReloadMove6Window, 0x83A2E6C4, 0x95, 10, 3, 0, 13},
      {"move 6 under the other rule set", addr::F2_ReloadMove6Window, 0x83A2E6C4, 0x95, 10, 3, 1, 12},
  };
  for (const auto& c : cases) {
    SetUp();
    // The byte 0xE7 selects entry 7 only if its upper bits are dropped. That single entry is
    // written below, so a wrong index would read a different base window.
    random_ = 0xE7;  // index 7
    PutU8(c.table + 7, c.base_window);
    PutU8(kWindowBonus, c.bonus);
    Simple(true);  // this file has no shortened commands
    AlternativeRules(c.rule_set != 0);
    CallGuest(c.loader);
    EXPECT_EQ(P8(c.timer), c.window) << c.name;
    // This includes the case that ends with 12 and has no use for the drawn value. Skipping the
    // draw there would change how many random bytes the routine consumes.
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u) << c.name << ": the random byte is drawn in every case";
  }
}

// A held frame takes one off the timer, and the frame that reaches 0 moves the state from 2 to 4.
// The direction is tested as a bit, so 0x0001 | 0x0002 still charges move 6 and 0x0004 | 0x0002
// still charges move 4.
TEST_F(F2CommandsTest, ChargeHoldsCountDownAndRestartWhenLetGo) {
  const struct {
    const char* name;
    uint32_t hold, state, timer;
    uint16_t bit;
    uint32_t restart;
  } cases[] = {
      {"move 6", addr::F2_HoldMove6Charge, 0x94, 0x95, 0x0001, addr::F2_ResetMove6Charge},
      {"move 4", addr::F2_HoldMove4Charge, 0x90, 0x91, 0x0004, addr::F2_ResetMove4Charge},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(c.state, 2);
    SetP8(c.timer, 3);
    Stick(c.bit);
    CallGuest(c.hold);
    CallGuest(c.hold);
    EXPECT_EQ(P8(c.state), 2) << c.name;
    // 8 shares no bit with either charge direction. The two held frames brought the timer from 3
    // to 1, and this frame must call the restart without counting.
    Stick(0x0008);  // let go for one frame
    CallGuest(c.hold);
    EXPECT_EQ(Count(c.restart), 1u) << c.name;
    EXPECT_EQ(P8(c.timer), 1) << c.name << ": the count is the restart's to load";
    Stick(c.bit | 0x0002);
    CallGuest(c.hold);
    EXPECT_EQ(P8(c.timer), 0) << c.name;
    EXPECT_EQ(P8(c.state), 4) << c.name << ": the charge is complete";
  }
}

// Move 0 reloads its count itself when the stick is let go and stays in state 2, where moves 6 and
// 4 call a restart routine.
TEST_F(F2CommandsTest, Move0ChargeRestartsItsCountInTheSameState) {
  constexpr uint32_t kChargeTime = kRam + 0x3000;
  // The long at this address is a pointer, and the charge time is the byte it points to. Both have
  // to be set up, here with 40 in a free part of RAM.
  PutU32(0x83B41AB8u, kChargeTime);
  PutU8(kChargeTime, 40);
  SetP8(0x88, 2);
  SetP8(0x89, 2);
  Stick(0x0001);
  CallGuest(addr::F2_HoldMove0Charge);
  EXPECT_EQ(P8(0x89), 1);
  Stick(0);
  CallGuest(addr::F2_HoldMove0Charge);
  EXPECT_EQ(P8(0x89), 40);
  EXPECT_EQ(P8(0x88), 2);
  SetP8(0x89, 1);
  Stick(0x0001);
  CallGuest(addr::F2_HoldMove0Charge);
  EXPECT_EQ(P8(0x88), 4);
  // The loader alone does not touch the state byte.
  SetP8(0x88, 6);
  // Taken after state 6 is written, since a snapshot from before it would report the test's own
  // write as a change made by the loader.
  const auto before = Snapshot();
  CallGuest(addr::F2_LoadMove0ChargeTime);
  EXPECT_EQ(P8(0x89), 40);
  const auto changes = before.ChangesOutside({{kPlayer + 0x89, 1}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The release step runs on side 1 here, so the window must take the second bonus byte: 9 + 2 = 11.
// Reading the first side's bonus or state bytes would show up at once.
TEST_F(F2CommandsTest, ReleaseOpensTheFirstWindowWithoutATimeLimit) {
  const struct {
    const char* name;
    uint32_t release, state, timer, table;
    uint16_t bit;
  } cases[] = {
      {"move 4", addr::F2_ReleaseMove4Charge, 0x90, 0x91, 0x83A2E6E4, 0x0004},
      {"move 0", addr::F2_ReleaseMove0Charge, 0x88, 0x89, 0x83A2E704, 0x0001},
  };
  for (const auto& c : cases) {
    SetUp();
    FillWindows(c.table, 9);
    PutU8(kWindowBonus + 1, 2);
    arc().SetA(6, kOpponent);  // side index 1
    PutU8(kOpponent + c.state, 4);
    PutU8(kOpponent + c.timer, 0);
    PutU16(kOpponent + 0x3A4, c.bit);
    // 300 frames is more than a byte can count. If the step counted its timer down from 0, it
    // would pass through 255 and be back at 0 after 256 calls, and the wait would end.
    for (int frame = 0; frame < 300; ++frame) CallGuest(c.release);
    EXPECT_EQ(U8(kOpponent + c.state), 4) << c.name << ": held, it waits";
    EXPECT_EQ(U8(kOpponent + c.timer), 0) << c.name;
    PutU16(kOpponent + 0x3A4, 0x0002);
    CallGuest(c.release);
    EXPECT_EQ(U8(kOpponent + c.state), 6) << c.name;
    EXPECT_EQ(U8(kOpponent + c.timer), 11) << c.name;
  }
}

// The check list and the tracker stubs: the latch cleared, the five stubs in their order, move 6's stub held
// while the version flag is set.
TEST_F(F2CommandsTest, CheckListRunsItsTrackersInOrder) {
  const uint32_t trackers[] = {addr::F2_TrackMove8Command, addr::F2_TrackMove6Command, addr::F2_TrackMove0Command,
                               addr::F2_TrackMove2Command, addr::F2_TrackMove4Command};
  // The trackers are stubbed so that the recorded list holds their order alone, with nothing from
  // the steps they would otherwise run.
  for (const uint32_t t : trackers) Stub(t);
  // Starts at 1 so that the 0 expected after the call has to be written by the check list.
  SetP8(0x16D, 1);
  CallGuest(addr::F2_RunCommandChecks);
  EXPECT_EQ(P8(0x16D), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>(std::begin(trackers), std::end(trackers)));
}

// A state of 2 * entry picks the pointer at table + 4 * entry. The field room is the number of
// entries tried: move 6 has 7, states 0 to 12, and 0x83A2E8C0 + 7 * 4 = 0x83A2E8DC is where move
// 4's table begins.
TEST_F(F2CommandsTest, TrackerStubsRunTheStateOfTheirTables) {
  const struct {
    uint32_t stub, state, table, room;
  } cases[] = {{addr::F2_TrackMove8Command, 0x96, 0x83A2E8AC, 5}, {addr::F2_TrackMove6Command, 0x94, 0x83A2E8C0, 7},
               {addr::F2_TrackMove0Command, 0x88, 0x83A2E8F0, 5}, {addr::F2_TrackMove2Command, 0x8C, 0x83A2E820, 2},
               {addr::F2_TrackMove4Command, 0x90, 0x83A2E8DC, 5}};
  for (const auto& c : cases) {
    for (uint32_t entry = 0; entry < c.room; ++entry) {
      SetUp();
      const uint32_t h = Handler(entry);
      PutU32(c.table + 4 * entry, h);
      // The upper bits of D0 are set beforehand. The handler sees exactly 2 * entry only if the
      // stub clears the whole register before loading the state byte.
      arc().SetDL(0, 0xFFFFFF00u);
      SetP8(c.state, uint8_t(2 * entry));
      CallGuest(c.stub);
      const auto called = Only(h);
      EXPECT_EQ(called.d[0], 2 * entry) << std::hex << c.stub << ": D0 cleared first";
    }
  }
  SetUp();
  version_ = 1;
  // A valid handler for state 0 is in place, so if the version flag failed to stop the tracker,
  // the handler would appear in the recorded calls.
  PutU32(0x83A2E8C0, Handler(0));
  CallGuest(addr::F2_TrackMove6Command);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_HasFlag3B6, addr::DebugOutputSink}));
}

// Move 4's command through its tracker stub, frame by frame: the charge on bit 0x0004, let go, bit 0x0008
// inside the window, a kick.
class F2ChargeCommandTest : public F2CommandsTest {
 protected:
  void SetUp() override {
    F2CommandsTest::SetUp();
    // States 0, 2, 4, 6 and 8 in table order. Apart from the restart, stubbed below, the entries
    // are the routines under test, reached through the tracker as in play.
    PutTable(0x83A2E8DC, {addr::F2_ResetMove4Charge, addr::F2_HoldMove4Charge, addr::F2_ReleaseMove4Charge,
                          addr::F2_Move4LastStep, addr::F2_Move4ButtonWindow});
    // The charge restart as the file's state 0: state 2 with the charge time.
    Stub(addr::F2_ResetMove4Charge, [this](vela::PPCContext&, uint8_t*) {
      SetP8(0x90, 2);
      SetP8(0x91, 3);
    });
    FillWindows(0x83A2E6E4, 4);
  }
  // The input has to be in place before the tracker runs. A call without a kick also clears the
  // press left by an earlier frame.
  void Frame(uint16_t stick, int32_t kick = 0) {
    Stick(stick);
    pressed_ = kick;
    CallGuest(addr::F2_TrackMove4Command);
  }
  // The charge held for its time and let go: the tracker in its last-direction state with a window of 4.
  void Charge() {
    Frame(0x0004);  // state 0: the restart
    for (int i = 0; i < 3; ++i) Frame(0x0004);
    Frame(0x0000);  // let go
    ASSERT_EQ(P8(0x90), 6);
    ASSERT_EQ(P8(0x91), 4);
  }
};

// The stick value 9 holds bit 8 and an extra bit, and it still matches. The step loads the button
// window of 12 and tests the buttons in the same frame without counting, and the kick mask it asks
// for is 0x0700.
TEST_F(F2ChargeCommandTest, CompletesWithAKickOnTheFrameOfTheLastDirection) {
  Charge();
  Frame(0x0008 | 0x0001, 0x0200);
  EXPECT_EQ(P8(0x90), 8);
  EXPECT_EQ(P8(0x91), 12);
  const auto decided = Only(addr::F2_DecideMove4);
  EXPECT_EQ(decided.d[0] & 0xFFFF, 0x0200u);
  EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0700u);
}

TEST_F(F2ChargeCommandTest, MissesByAFrameAndStartsTheChargeAgain) {
  Charge();
  // Three neutral frames take the window from 4 to 1. The next frame reaches 0 and restarts the
  // charge, so its correct direction and kick are not looked at.
  for (int i = 0; i < 3; ++i) Frame(0x0000);
  Frame(0x0008, 0x0100);  // the fourth frame: the window has run out
  EXPECT_EQ(P8(0x90), 2) << "back to the charge";
  EXPECT_EQ(Count(addr::F2_DecideMove4), 0u);
}

// The kick is held out on both frames, but this step asks for a button only once the direction has
// matched. The two frames cost 4 to 2, so the state is still 6.
TEST_F(F2ChargeCommandTest, AWrongDirectionDoesNotAdvance) {
  Charge();
  Frame(0x0004, 0x0100);
  Frame(0x0002, 0x0100);
  EXPECT_EQ(P8(0x90), 6);
  EXPECT_EQ(Count(addr::F2_DecideMove4), 0u);
}

TEST_F(F2ChargeCommandTest, AChargeLetGoEarlyStartsAgain) {
  Frame(0x0004);
  Frame(0x0004);
  Frame(0x0000);
  // One restart comes from state 0 on the first frame and one from the hold step when the stick is
  // let go with 2 still on the timer.
  EXPECT_EQ(Count(addr::F2_ResetMove4Charge), 2u);
  EXPECT_EQ(P8(0x90), 2);
}

TEST_F(F2ChargeCommandTest, TheButtonWindowTakesAReleaseAndRunsOut) {
  Charge();
  Frame(0x0008);
  ASSERT_EQ(P8(0x90), 8);
  released_ = 0x0400;
  // The frame with the release is already the first of the twelve: the step counts 12 to 11 and
  // then tests. Ten more frames leave 1, and the one after that closes the window.
  Frame(0x0000);
  EXPECT_EQ(Only(addr::F2_DecideMove4).d[0] & 0xFFFF, 0x0400u) << "a release completes as a press does";
  released_ = 0;
  for (int i = 0; i < 10; ++i) Frame(0x0000);
  EXPECT_EQ(P8(0x90), 8);
  Frame(0x0000);
  EXPECT_EQ(P8(0x90), 2) << "the twelfth frame closes the window";
}

// Move 0: its own first state, the charge on bit 0x0001 and the stick value 2 exactly.
TEST_F(F2CommandsTest, Move0CommandNeedsTheValue2Exactly) {
  constexpr uint32_t kChargeTime = kRam + 0x3000;
  PutU32(0x83B41AB8u, kChargeTime);
  PutU8(kChargeTime, 2);
  FillWindows(0x83A2E704, 5);
  PutTable(0x83A2E8F0, {addr::F2_BeginMove0Charge, addr::F2_HoldMove0Charge, addr::F2_ReleaseMove0Charge,
                        addr::F2_Move0LastStep, addr::F2_Move0ButtonWindow});
  const auto frame = [this](uint16_t stick, int32_t punch) {
    Stick(stick);
    pressed_ = punch;
    CallGuest(addr::F2_TrackMove0Command);
  };
  frame(0x0001, 0);
  EXPECT_EQ(P8(0x88), 2);
  EXPECT_EQ(P8(0x89), 2);
  frame(0x0001, 0);
  frame(0x0001, 0);
  frame(0x0000, 0);
  ASSERT_EQ(P8(0x88), 6);
  frame(0x0006, 0x0010);
  frame(0x000A, 0x0010);
  EXPECT_EQ(P8(0x88), 6) << "a vertical bit with it does not match";
  frame(0x0002, 0x0020);
  EXPECT_EQ(P8(0x88), 8);
  EXPECT_EQ(P8(0x89), 12);
  EXPECT_EQ(Only(addr::F2_DecideMove0).d[0] & 0xFFFF, 0x0020u);
  // The button window of move 0 runs out into state 0.
  pressed_ = 0;
  for (int i = 0; i < 12; ++i) frame(0x0000, 0);
  EXPECT_EQ(P8(0x88), 0);
}

// Both windows count first and test afterwards. Move 8 goes from 2 to 1 with a press decided, then
// to 0 and state 0. Move 6 ends by calling its charge restart, a stub here, so its timer is set
// again by hand.
TEST_F(F2CommandsTest, ButtonWindowsOfMoves8And6) {
  SetP8(0x96, 8);
  SetP8(0x97, 2);
  pressed_ = 0x0040;
  CallGuest(addr::F2_Move8ButtonWindow);
  EXPECT_EQ(Only(addr::F2_DecideMove8).d[0] & 0xFFFF, 0x0040u);
  pressed_ = 0;
  CallGuest(addr::F2_Move8ButtonWindow);
  EXPECT_EQ(P8(0x96), 0);
  SetP8(0x94, 12);
  SetP8(0x95, 1);
  CallGuest(addr::F2_Move6ButtonWindow);
  EXPECT_EQ(Count(addr::F2_ResetMove6Charge), 1u) << "the charge starts again";
  SetP8(0x95, 5);
  released_ = 0x0010;
  CallGuest(addr::F2_Move6ButtonWindow);
  EXPECT_EQ(Only(addr::F2_DecideMove6).d[0] & 0xFFFF, 0x0010u);
}

// A resume copies the latched strength from +0x16B into the move's own committed byte and calls
// that move's start. As the starts are stubs, a change found anywhere else in memory must come
// from the resume itself.
TEST_F(F2CommandsTest, LatchedStartsCommitTheLatchedStrength) {
  const struct {
    uint32_t resume, committed, start;
  } cases[] = {{addr::F2_ResumeMove8, 0x99, addr::F2_StartMove8}, {addr::F2_ResumeMove4, 0x93, addr::F2_StartMove4},
               {addr::F2_ResumeMove2, 0x8F, addr::F2_StartMove2}, {addr::F2_ResumeMove0, 0x8B, addr::F2_StartMove0}};
  for (const auto& c : cases) {
    SetUp();
    StubAll({addr::F2_StartMove8, addr::F2_StartMove4, addr::F2_StartMove2, addr::F2_StartMove0});
    SetP8(0x16B, 4);
    SetP8(0x80, 6);
    const auto before = Snapshot();
    CallGuest(c.resume);
    EXPECT_EQ(P8(c.committed), 4);
    EXPECT_EQ(P8(0x80), 6) << "the pending start sets the move byte, not the resume";
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.start}));
    const auto changes = before.ChangesOutside({{kPlayer + c.committed, 1}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace commands_f2_test
