// Fighter file F4: its three charge commands fed frame by frame through the check list, the floors and the
// deferral records, the deferred starts, the special-move state routine and the pause-gated dispatchers,
// and the press-repeat attack routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/fighters/specials/f4.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace specials_f4_test {

namespace addr = guest::addr;
namespace f4 = guest::fighters::specials::f4;
using pugil::testing::AttackTest;

constexpr uint32_t kSelf = 0x82F80000u;       // the routine the file's host routines run inside
constexpr uint32_t kChargeBytes = 0x40003000u; // the charge times the pointer longs address
// kRuleSet takes a case's rules value, 0 or 1, in the leap and chooser tests, which expect
// different speeds or variants for the two.
constexpr uint32_t kRuleSet = 0x83A3876Du, kBonus = 0x83CA6C94u;

// Plants small charge times and windows in guest memory and stubs the outside services, so that a
// test can count frames by hand. Tests with several cases call SetUp again for each one, which
// clears the player fields and the call record but leaves the answer members below as they were.
class F4Test : public AttackTest<> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    InstallTable(guest::routine_lists::fighters_specials);
    StubButtonTests(pressed_, released_);
    // The stubs refer to the members rather than to their values at this point, so a test can
    // assign version_ or refused_ after SetUp and still change the next answer.
    Answer(addr::Player_HasFlag3B6, version_, Reply::Register);
    Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
    Answer(addr::Player_SuperRuleCheckEntry, super_refused_, Reply::Register);
    Answer(addr::Player_UpdateState127, hand_over_, Reply::Register);
    // The low byte, 7, picks entry 7 of the 32-entry window tables filled below. The 0x5A bytes
    // above it are filler that must not reach the index.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x5A5A5A07u); });
    // These two stubs do the clearing as well as record the call, because the machines go back to
    // idle through them and the tests read +0x80 and +0x94 as 0 afterwards.
    Stub(addr::CurObj_ClearByte80, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x80, 0); });
    Stub(addr::CurObj_ClearByte94, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x94, 0); });
    StubAll({addr::DebugOutputSink, addr::CurObj_DispatchByte127, addr::Player_ResetByFrameFlag,
             addr::Player_PickTableFixedG, addr::Player_SetAnimationFirst, addr::Opponent_EnterState20,
             addr::Player_ApplyHitCEntry, addr::SpawnObjectType36, addr::Player_EnterState4,
             addr::CurObj_MoveByOwnTable});
    // Charge times 3 (the +0x80 and +0x94 machines) and 2 (the +0x86 machine); windows of 5.
    PutU8(kChargeBytes, 3);
    PutU8(kChargeBytes + 1, 2);
    // The game reaches a charge time through a pointer, so the long holds the address of the byte
    // and not the time. The plain, version and rules pointers of a machine share one byte here,
    // which gives the same charge whichever of them the routine picks.
    for (uint32_t pointer : {f4::kCharge80, f4::kCharge80Version, f4::kCharge80Rules, f4::kCharge94,
                             f4::kCharge94Rules}) {
      PutU32(pointer, kChargeBytes);
    }
    for (uint32_t pointer : {f4::kCharge86, f4::kCharge86Version}) PutU32(pointer, kChargeBytes + 1);
    for (uint32_t table : {f4::kWindows80, f4::kWindows86, f4::kWindows94}) {
      // Only entry 7 holds the real window. A routine that indexed the table wrongly would load
      // 0x55, and the checks for a window of 5 would fail.
      for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, i == 7 ? window_ : 0x55);
    }
    PutU8(kBonus, 0);
  }
  // Runs a host routine directly, with a Caller built on the test's context. CallGuest is the
  // other way in: it goes through the routine's guest address, and tests use it where the entry at
  // that address is what matters.
  void Host(void (*routine)(guest::Caller&, uint8_t*)) {
    guest::Caller call(ctx(), base(), guest::InImage(kSelf));
    routine(call, base());
  }
  // One frame of the check list with this stick value (both input words) and these buttons newly pressed.
  void Frame(uint16_t stick, int32_t pressed = 0) {
    PutU16(kPlayer + 0x3A4, stick);
    PutU16(kPlayer + 0x390, stick);
    // The button stubs answer from this member. Each call replaces it, so a press lasts one frame
    // unless the next call repeats it.
    pressed_ = pressed;
    Host(f4::F4_CheckList);
  }
  // The +0x80 machine: stick bit 0 held 3 frames, let go, the stick value 2, a lower button.
  void ChargeAndRelease80() {
    // The first frame loads the charge, 3, into +0x81. The three held frames below count it down
    // to 0, and letting go then moves the machine to state 6 with the window of 5 in +0x82.
    Frame(0x0001);                               // state 0 always advances
    for (int i = 0; i < 3; ++i) Frame(0x0001);   // the charge
    Frame(0x0000);                               // let go: the window
  }
  // Leaves the +0x94 machine in state 10, where only the last direction, 0x0008, and an upper
  // button are missing. Bit 0x0004 is held for four frames, one to load the charge of 3 and three
  // to count it down.
  void Command94UpToTheButton() {
    Frame(0x0004);
    Frame(0x0004);
    Frame(0x0004);
    Frame(0x0004);  // charged: the next step runs in the same frame and finds bit 2 still held
    Frame(0x0000);  // let go
    Frame(0x0002);
    Frame(0x0001);
  }
  uint8_t P(uint32_t off) { return U8(kPlayer + off); }
  // Counts the calls recorded since the last SetUp or ClearCalls, so within one case the numbers
  // add up over successive calls.
  uint32_t Count(uint32_t routine) { return uint32_t(CallsTo(routine).size()); }

  // Answers handed out by the stubs. Zero stands for no button, a clear version flag, no refusal
  // and no hand-over. SetUp does not reset them, so a loop over cases has to assign the ones it
  // changes each time.
  int32_t pressed_ = 0, released_ = 0, version_ = 0, refused_ = 0, super_refused_ = 0, hand_over_ = 0;
  // SetUp copies this into the window tables, so a new value takes effect only after SetUp runs
  // again.
  uint8_t window_ = 5;
};

TEST_F(F4Test, Command80CompletesAndStartsTheProjectileMove) {
  ChargeAndRelease80();
  ASSERT_EQ(P(0x80), 6);
  EXPECT_EQ(P(0x82), 5);
  // The direction and the button may arrive in the same frame. Button 0x0020 is the middle of
  // 0x0010, 0x0020 and 0x0040, which gives strength 1 in +0x90 and again in the record at +0x16B,
  // next to move 0 in +0x16A.
  Frame(0x0002, 0x0020);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x8B), 0);
  EXPECT_EQ(P(0x80), 0);
  EXPECT_EQ(P(0x92), 1);
  EXPECT_EQ(P(0x90), 1);
  EXPECT_EQ(P(0x18B), 1);
  EXPECT_EQ(P(0x16A), 0);
  EXPECT_EQ(P(0x16B), 1);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  ASSERT_EQ(CallsTo(addr::Player_AddSuperMeter).size(), 1u);
  EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
}

TEST_F(F4Test, Command80MissesWhenTheWindowRunsOutAFrameEarly) {
  // With a window of 1 the count runs out on the very frame that brings the right direction. A
  // completed command also leaves +0x80 at 0, so the state in +0x03 and the missing rule check are
  // what show that nothing started.
  window_ = 1;
  SetUp();
  ChargeAndRelease80();
  Frame(0x0002, 0x0010);
  EXPECT_EQ(P(0x80), 0);
  EXPECT_NE(P(0x03), 12);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

TEST_F(F4Test, Command80IgnoresADiagonalAtTheFinalDirection) {
  ChargeAndRelease80();
  // The last direction is compared as a whole value: 0x0006 contains the wanted bit 0x0002 but
  // does not match. The machine stays in state 6 and does not even ask for the button. The +0x86
  // machine tests a single bit instead.
  Frame(0x0006, 0x0010);
  EXPECT_EQ(P(0x80), 6);
  EXPECT_EQ(Count(addr::Player_TestNewPress), 0u);
}

TEST_F(F4Test, Command80ChargeBrokenStartsTheCountAgain) {
  Frame(0x0001);
  Frame(0x0001);
  Frame(0x0001);
  // The first frame loads 3 and the next two count it to 1. Letting go one frame too early keeps
  // state 2 but loads 3 again, so the whole charge has to be held anew.
  EXPECT_EQ(P(0x81), 1);
  Frame(0x0000);
  EXPECT_EQ(P(0x80), 2);
  EXPECT_EQ(P(0x81), 3);
}

// The button window: level 6 for the final frame and 8 more, then 4 for 2, then 2 for 2.
TEST_F(F4Test, Command80FloorByStrengthNineFramesAfterTheDirection) {
  struct Case {
    int32_t button;
    bool starts;
  };
  // After the direction frame and eight empty ones the level in +0x84 has dropped from 6 to 4. On
  // the next frame 0x0040 comes too late while 0x0010 still starts the move, so a weaker button
  // gets a longer window.
  for (Case c : {Case{0x0040, false}, Case{0x0010, true}}) {
    SetUp();
    ChargeAndRelease80();
    Frame(0x0002);
    for (int i = 0; i < 8; ++i) Frame(0x0000);
    ASSERT_EQ(P(0x84), 4) << c.button;
    Frame(0x0000, c.button);
    EXPECT_EQ(P(0x03) == 12, c.starts) << c.button;
  }
}

TEST_F(F4Test, Command80WindowDecaysToIdle) {
  ChargeAndRelease80();
  Frame(0x0002);
  // Eight frames at level 6, two at level 4 and two at level 2 make twelve after the direction
  // frame. Eleven therefore leave the machine in state 8, and the twelfth returns it to 0.
  for (int i = 0; i < 11; ++i) Frame(0x0000);
  EXPECT_EQ(P(0x80), 8);
  Frame(0x0000);
  EXPECT_EQ(P(0x80), 0);
}

TEST_F(F4Test, Command80DoesNothingButDecayWhileTheProjectileIsOut) {
  ChargeAndRelease80();
  // A nonzero word in +0x1D4 means that the player's projectile is still out. The 9 put in +0x16A
  // is a marker: it survives only if no deferral record is written. The 7 in +0x83 shows that the
  // window count keeps running.
  PutU16(kPlayer + 0x1D4, 0x0C00);
  PutU8(kPlayer + 0x16A, 9);
  Frame(0x0002, 0x0010);
  EXPECT_EQ(P(0x16A), 9);
  EXPECT_EQ(P(0x83), 7);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

// The +0x86 machine: input bit 0x0004 held 2 frames, let go, bit 0x0008 (a diagonal counts), an upper button.
TEST_F(F4Test, Command86CompletesOnABitTestAndStartsTheLeapingMove) {
  Frame(0x0004);
  Frame(0x0004);
  Frame(0x0004);
  ASSERT_EQ(P(0x86), 4);
  Frame(0x0000);
  ASSERT_EQ(P(0x86), 6);
  // 0x0009 holds 0x0001 along with the wanted bit 0x0008 and still counts. Of the two buttons in
  // 0x0600 the weaker, 0x0200, decides, so +0x91 gets strength 1. The start's answer of -1 is left
  // in D0.
  Frame(0x0009, 0x0600);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x8B), 2);
  EXPECT_EQ(P(0x91), 1);
  EXPECT_EQ(P(0x86), 0);
  EXPECT_EQ(int32_t(arc().DL(0)), -1);
}

// Both machines complete in one frame, both refused: the first keeps its record only where the later one
// tests the check byte; the +0x80 machine writes its record whatever the byte holds.
TEST_F(F4Test, CheckListOrderAndTheFirstRecordOfTheFrame) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  // Puts both machines straight into their button window, state 8 at level 6, so that a single
  // frame can complete them together.
  PutU8(kPlayer + 0x80, 8);
  PutU8(kPlayer + 0x83, 8);
  PutU8(kPlayer + 0x84, 6);
  PutU8(kPlayer + 0x86, 8);
  PutU8(kPlayer + 0x89, 8);
  PutU8(kPlayer + 0x8A, 6);
  PutU8(kPlayer + 0x16D, 1);  // from an earlier frame: cleared first
  // 0x0140 presses one button of each group: 0x0040 completes the +0x80 machine with strength 2
  // and 0x0100 completes the +0x86 machine. Both ask the rule check and are refused. The record
  // left is move 0 with strength 2; one from the +0x86 machine would show move 2 in +0x16A.
  Frame(0x0000, 0x0140);
  EXPECT_EQ(P(0x16D), 1);
  EXPECT_EQ(P(0x16A), 0);
  EXPECT_EQ(P(0x16B), 2);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 2u);
  EXPECT_EQ(P(0x93), 0);
}

TEST_F(F4Test, Command94AsksTheVersionFlagAndOnlyTheSinkRunsWhenItAnswersSet) {
  // Only the answer of the flag routine is set here, and the byte +0x3B6 stays 0. The machine is
  // then entered but leaves its state and its count of 1 alone.
  version_ = 1;
  PutU8(kPlayer + 0x94, 12);
  PutU8(kPlayer + 0x97, 1);
  Frame(0x0000, 0x0100);
  EXPECT_EQ(P(0x94), 12);
  EXPECT_EQ(P(0x97), 1);
  EXPECT_EQ(Count(addr::DebugOutputSink), 1u);
}

TEST_F(F4Test, Command94NeverRunsWhileTheVersionFlagIsSet) {
  // Here the byte itself is set while the stubbed flag routine would still answer 0, so the check
  // list has to hold the machine back on the byte alone.
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0x94, 12);
  PutU8(kPlayer + 0x97, 1);
  Frame(0x0000, 0x0100);
  EXPECT_EQ(P(0x94), 12);
  EXPECT_EQ(P(0x97), 1);
}

TEST_F(F4Test, Command94CompletesThroughTheFullMeterCheck) {
  Command94UpToTheButton();
  ASSERT_EQ(P(0x94), 10);
  // This command goes through the super check and adds no meter. Unlike the +0x80 machine, which
  // returns to 0 when it completes, this one is left in state 12 with 10 in +0x97.
  Frame(0x0008, 0x0400);
  EXPECT_EQ(Count(addr::Player_SuperRuleCheckEntry), 1u);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x8B), 4);
  EXPECT_EQ(P(0x99), 2);
  EXPECT_EQ(P(0x94), 12);
  EXPECT_EQ(P(0x97), 10);
  EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
}

TEST_F(F4Test, Command94RestartsItsChargeOnStickBit1) {
  Frame(0x0004);
  Frame(0x0004);
  // 0x0006 still holds the charging bit 0x0004, yet the added bit 0x0002 breaks the charge: the
  // count goes back to 3 and the state stays 2.
  Frame(0x0006);
  EXPECT_EQ(P(0x94), 2);
  EXPECT_EQ(P(0x95), 3);
}

TEST_F(F4Test, Command94WrongDirectionWaitsUntilTheWindowEnds) {
  Command94UpToTheButton();
  ASSERT_EQ(P(0x94), 10);
  // A wrong direction does not reset the machine at once. The window of 5 lasts through these four
  // frames and ends on the fifth. The button is pressed throughout, which shows that it is not
  // considered before the direction is right.
  for (int i = 0; i < 4; ++i) Frame(0x0004, 0x0100);
  EXPECT_EQ(P(0x94), 10);
  Frame(0x0004, 0x0100);
  EXPECT_EQ(P(0x94), 0);
  EXPECT_EQ(Count(addr::Player_SuperRuleCheckEntry), 0u);
}

// The move starts' answers: -1 for the projectile and leaping moves, 1 for the super move.
TEST_F(F4Test, MoveStartsAnswer) {
  using Start = void (*)(guest::Caller&, uint8_t*);
  for (auto [start, answer] : {std::pair<Start, int32_t>{f4::F4_StartMove0, -1}, {f4::F4_StartMove2, -1},
                               {f4::F4_StartMove4, 1}}) {
    // A value that neither answer equals, so the check fails if a start leaves D0 alone. The
    // answer has to appear in the flag result FR as well, since guest code can branch on it.
    arc().SetDL(0, 0x1234);
    Host(start);
    EXPECT_EQ(int32_t(arc().DL(0)), answer);
    EXPECT_EQ(arc().FR(), answer);
  }
}

// The deferred starts.
struct DeferredCase {
  const char* what;
  // These go to +0x169, +0x16A and +0x3B6. A start happens only when allowed is nonzero.
  uint8_t allowed, move, version;
  uint16_t projectile;
  int32_t refused, super_refused;
  int32_t answer;
  // The expected +0x03 and +0x8B. A state of 12 means that a move started; 0xEE in move_byte means
  // that +0x8B was not written.
  uint8_t state, move_byte;
  uint32_t super_checks;
};
TEST_F(F4Test, DeferredMoveStart) {
  // With the version byte clear, move 0 starts even with a projectile out, and move 4 asks only
  // the super check, so it starts although refused is 1. With the byte set, an outstanding
  // projectile blocks move 0, and a recorded move 4 starts move 2 without asking the super check.
  const DeferredCase cases[] = {
      {"no deferral", 0, 2, 0, 0, 0, 0, 0, 0, 0xEE, 0},
      {"move 0", 1, 0, 0, 0x0C00, 0, 0, 1, 12, 0, 0},
      {"move 2 refused", 1, 2, 0, 0, 1, 0, 0, 0, 0xEE, 0},
      {"super move", 1, 4, 0, 0, 1, 0, 1, 12, 4, 1},
      {"super move refused", 1, 4, 0, 0, 0, 1, 0, 0, 0xEE, 1},
      {"version: projectile out", 1, 0, 1, 0x0C00, 0, 0, 0, 0, 0xEE, 0},
      {"version: move 4 starts move 2", 1, 4, 1, 0, 0, 0, 1, 12, 2, 0},
  };
  for (const DeferredCase& c : cases) {
    SetUp();
    PutU8(kPlayer + 0x8B, 0xEE);
    PutU8(kPlayer + 0x169, c.allowed);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU16(kPlayer + 0x1D4, c.projectile);
    refused_ = c.refused;
    super_refused_ = c.super_refused;
    Host(f4::F4_DeferredMoveStart);
    EXPECT_EQ(int32_t(arc().DL(0)), c.answer) << c.what;
    EXPECT_EQ(arc().FR(), c.answer) << c.what;
    EXPECT_EQ(P(0x03), c.state) << c.what;
    EXPECT_EQ(P(0x8B), c.move_byte) << c.what;
    EXPECT_EQ(Count(addr::Player_SuperRuleCheckEntry), c.super_checks) << c.what;
  }
}

TEST_F(F4Test, SpecialMoveStateCountsTheHitPauseOnly) {
  // While +0x47 is nonzero the routine takes one off and returns. The whole of memory may show a
  // single change, so neither the move handler nor the arcade registers may have left a trace.
  PutU8(kPlayer + 0x47, 2);
  PutU8(kPlayer + 0x8B, 0);
  const auto before = Snapshot();
  Host(f4::F4_SpecialMoveState);
  EXPECT_EQ(P(0x47), 1);
  EXPECT_EQ(before.Changes().size(), 1u) << pugil::testing::DescribeChanges(before.Changes());
}

// The pause-gated dispatchers through their tables of the game's data.
TEST_F(F4Test, PauseDispatch86KeepsTheCopyAndRunsOnTheFrameThePauseEnds) {
  // State bytes go up in twos, one table entry for each step, so state 4 selects entry 2. The
  // pause of 3 gives 2 and then 1 in the copy at +0xAC. The third call ends the pause, runs the
  // handler in the same call and leaves the copy at 1.
  PutWords(0x83A2ECC0, {Handler(0), Handler(1), Handler(2)});
  PutU8(kPlayer + 0x86, 4);
  PutU8(kPlayer + 0x47, 3);
  CallGuest(addr::F4_PauseDispatch86);
  EXPECT_EQ(P(0xAC), 2);
  CallGuest(addr::F4_PauseDispatch86);
  EXPECT_EQ(P(0xAC), 1);
  EXPECT_EQ(Count(Handler(2)), 0u);
  CallGuest(addr::F4_PauseDispatch86);
  EXPECT_EQ(P(0xAC), 1);
  EXPECT_EQ(Count(Handler(2)), 1u);
}

TEST_F(F4Test, AttackStateBHoldsOneFrameForAPauseOfOne) {
  PutWords(0x83A2EC98, {Handler(0), Handler(1)});
  PutU8(kPlayer + 0x188, 2);
  // Unlike F4_PauseDispatch86, the call that takes the pause from 1 to 0 does not run the handler.
  // It runs on the next call, through entry 1 for the value 2 in +0x188.
  PutU8(kPlayer + 0x47, 1);
  CallGuest(addr::F4_AttackStateB);
  EXPECT_EQ(Count(Handler(1)), 0u);
  CallGuest(addr::F4_AttackStateB);
  EXPECT_EQ(Count(Handler(1)), 1u);
}

TEST_F(F4Test, PauseAEDispatchersFreezeForTheCount) {
  PutWords(0x83A2EC70, {Handler(0), Handler(1)});
  PutWords(0x83A2EC84, {Handler(2), Handler(3)});
  PutU8(kPlayer + 0x04, 2);
  // Both dispatchers index by +0x04, where 2 selects the second entry of each table. The first
  // call only uses up the count of 1 in +0xAE, so the handler of table A runs once in two calls.
  PutU8(kPlayer + 0xAE, 1);
  Host(f4::F4_PauseAEDispatchA);
  EXPECT_EQ(P(0xAE), 0);
  Host(f4::F4_PauseAEDispatchA);
  // Fills the upper 24 bits of D0. Handler 3 is reached only if dispatcher B keeps them out of its
  // table index.
  arc().SetDL(0, 0xFFFFFF00u);
  Host(f4::F4_PauseAEDispatchB);
  EXPECT_EQ(Count(Handler(1)), 1u);
  EXPECT_EQ(Count(Handler(3)), 1u);
}

TEST_F(F4Test, ReleaseLatchDispatchLatchesWhenTheMaskIsLetGo) {
  struct Case {
    uint8_t mask;
    uint16_t held;
    uint8_t latched;
  };
  // The mask in +0xC6 is not simply ANDed with the held word. 0x70 shares a bit with 0x0020, so
  // nothing latches, but 0x80 shares none with 0x0100 and that still counts as held. With 0x80,
  // holding 0x0040 counts as let go. The handler runs whether or not the latch is set.
  for (Case c : {Case{0x70, 0x0020, 0}, Case{0x70, 0x0100, 1}, Case{0x80, 0x0100, 0}, Case{0x80, 0x0040, 1}}) {
    SetUp();
    PutWords(0x83A2ECA0, {Handler(0)});
    PutU8(kPlayer + 0xC6, c.mask);
    PutU16(kPlayer + 0x390, c.held);
    Host(f4::F4_ReleaseLatchDispatch);
    EXPECT_EQ(P(0xC7), c.latched) << int(c.mask) << " " << c.held;
    EXPECT_EQ(Count(Handler(0)), 1u);
  }
}

TEST_F(F4Test, UpdateState83AllowsTwelveFurtherCalls) {
  PutU8(kPlayer + 0x80, 8);
  PutU8(kPlayer + 0x83, 8);
  PutU8(kPlayer + 0x84, 6);
  // Starting from 8 at level 6, the calls use up 8, then 2 at level 4, then 2 at level 2. After
  // eleven the level is 2 and the state still 8; the twelfth call clears the state.
  for (int i = 0; i < 11; ++i) CallGuest(addr::CurObj_UpdateState83);
  EXPECT_EQ(P(0x80), 8);
  EXPECT_EQ(P(0x84), 2);
  CallGuest(addr::CurObj_UpdateState83);
  EXPECT_EQ(P(0x80), 0);
}

// The press-repeat attack routines.
struct RepeatCase {
  void (*routine)(guest::Caller&, uint8_t*);
  uint16_t button;
  uint16_t animation;
  // True when the hand-over strips the held word with 0x070F. For 0x42 the word 0x0974 becomes
  // 0x0104; for 0x40 the word 0x0874 is left whole.
  bool drops;
};
TEST_F(F4Test, PressRepeatHandsOverOrRepeats) {
  const RepeatCase cases[] = {{f4::F4_PressRepeat40, 0x0010, 0x40, false},
                              {f4::F4_PressRepeat42, 0x0100, 0x42, true},
                              {f4::F4_PressRepeat44, 0x0010, 0x44, false},
                              {f4::F4_PressRepeat46, 0x0100, 0x46, true}};
  for (const RepeatCase& c : cases) {
    // The hand-over.
    SetUp();
    // A nonzero cue byte together with a new press of the routine's own button group is what opens
    // the hand-over or the repeat.
    PutU8(kPlayer + 0x15, 1);
    PutU16(kPlayer + 0x390, uint16_t(c.button | 0x0874));
    hand_over_ = 1;
    Host(c.routine);
    EXPECT_EQ(U16(kPlayer + 0x390), c.drops ? uint16_t((c.button | 0x0874) & 0x070F) : uint16_t(c.button | 0x0874))
        << c.animation;
    EXPECT_EQ(Count(addr::CurObj_DispatchByte127), 1u);
    // The repeat.
    SetUp();
    // Has to be set back by hand, because SetUp keeps the 1 from the hand-over half and the
    // routine would hand over again.
    hand_over_ = 0;
    PutU8(kPlayer + 0x15, 1);
    // The 6 here and the 3 in +0x180 are markers that show which routine clears which field: only
    // 0x46 clears +0x04 and only 0x40 clears +0x180.
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x180, 3);
    PutU16(kPlayer + 0x390, c.button);
    Host(c.routine);
    const auto anim = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(anim.size(), 1u) << c.animation;
    EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 1u);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(P(0x180), c.animation == 0x40 ? 0 : 3);
    EXPECT_EQ(P(0x04), c.animation == 0x46 ? 0 : 6);
  }
}

TEST_F(F4Test, PressRepeatNeedsANewPressOnACueBeforeTheLastFrame) {
  struct Case {
    const char* what;
    // frame_word covers two bytes: bit 0x80 of +0x14 marks the last frame and +0x15 is the cue.
    // 0x8001 has both, and the last frame wins: the routine resets without looking at the press.
    // now and before go to +0x390 and +0x392, and a press is new only if before lacks it.
    uint16_t frame_word, now, before;
    uint32_t resets, steps;
  };
  for (Case c : {Case{"last frame", 0x8001, 0x0010, 0, 1, 0}, Case{"no cue", 0x0100, 0x0010, 0, 0, 1},
                 Case{"held", 0x0001, 0x0010, 0x0010, 0, 1}, Case{"other group", 0x0001, 0x0100, 0, 0, 1}}) {
    SetUp();
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU16(kPlayer + 0x390, c.now);
    PutU16(kPlayer + 0x392, c.before);
    Host(f4::F4_PressRepeat40);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), c.resets) << c.what;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.steps) << c.what;
    EXPECT_EQ(Count(addr::Player_UpdateState127), 0u) << c.what;
  }
}

// The ground attack choosers: the variant, the sound, the answer.
struct ChooserCase {
  const char* what;
  void (*chooser)(guest::Caller&, uint8_t*);
  uint16_t held;      // D6.w
  uint16_t stick;     // +0x3A4
  uint16_t distance;  // +0x182
  uint8_t version, rules, facing;
  // What the stubs answer for the rule test and for the reach check. A throw needs a held
  // direction and a reach of 1; with rule 6 set, bit 0x0008 no longer counts as a direction for
  // it.
  int32_t rule6, reach;
  uint8_t variant;
  int sound;  // -1: none
};
TEST_F(F4Test, GroundChoosers) {
  // Distances come in pairs around each limit. The strong chooser goes from variant 4 to 8 between
  // 44 and 45, or from 4 to 5 between 60 and 61 with the version byte set. The distance is
  // compared without a sign: 0x8000 gives the far variant, while as a signed number it would be
  // below 45. Holding 0x0002 on the stick at facing 0 selects variant 5 whatever side of the limit
  // the distance is on.
  const ChooserCase cases[] = {
      {"weak: direction", f4::F4_ChooseWeak, 0x0001, 0, 0, 0, 0, 0, 0, 0, 5, -1},
      {"weak: only bit 4", f4::F4_ChooseWeak, 0x0004, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"weak: version ignores directions", f4::F4_ChooseWeak, 0x0001, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {"medium throw", f4::F4_ChooseMediumOrThrow, 0x0008, 0, 0, 0, 0, 0, 0, 1, 6, -1},
      {"medium throw: rule 6 drops bit 8", f4::F4_ChooseMediumOrThrow, 0x0008, 0, 10, 0, 0, 0, 1, 1, 2, 1},
      {"medium throw out of reach, at 40", f4::F4_ChooseMediumOrThrow, 0x0001, 0, 40, 0, 0, 0, 0, 0, 3, 1},
      {"medium, 39", f4::F4_ChooseMediumOrThrow, 0, 0, 39, 0, 0, 0, 0, 1, 2, 1},
      {"strong throw", f4::F4_ChooseStrongOrThrow, 0x0002, 0, 0, 0, 0, 0, 0, 1, 7, -1},
      {"strong: toward", f4::F4_ChooseStrongOrThrow, 0, 0x0002, 10, 0, 0, 0, 0, 0, 5, 2},
      {"strong: far", f4::F4_ChooseStrongOrThrow, 0, 0, 45, 0, 0, 0, 0, 0, 8, 2},
      {"strong: near", f4::F4_ChooseStrongOrThrow, 0, 0, 44, 0, 0, 0, 0, 0, 4, 2},
      {"strong, version: far", f4::F4_ChooseStrongOrThrow, 0, 0, 61, 1, 0, 0, 0, 0, 5, 2},
      {"strong, version: near", f4::F4_ChooseStrongOrThrow, 0, 0, 60, 1, 0, 0, 0, 0, 4, 2},
      {"strong, version: near toward", f4::F4_ChooseStrongOrThrow, 0, 0x0002, 60, 1, 0, 0, 0, 0, 5, 2},
      {"strong: 0x8000 is far", f4::F4_ChooseStrongOrThrow, 0, 0, 0x8000, 0, 0, 0, 0, 0, 8, 2},
      {"medium: none, 38", f4::F4_ChooseMedium, 0x0004, 0, 38, 0, 0, 0, 0, 0, 2, 1},
      {"medium: none, 37", f4::F4_ChooseMedium, 0, 0, 37, 0, 0, 0, 0, 0, 1, 1},
      {"medium: direction, stick", f4::F4_ChooseMedium, 0x0001, 0x0002, 0, 0, 0, 0, 0, 0, 9, 1},
      {"medium: direction, no stick", f4::F4_ChooseMedium, 0x0001, 0, 0, 0, 0, 0, 0, 0, 10, 1},
      {"medium: direction, version", f4::F4_ChooseMedium, 0x0001, 0, 0, 1, 0, 0, 0, 0, 5, 1},
      {"strong2: rules, facing 0, bit 2", f4::F4_ChooseStrong, 0x0002, 0, 500, 0, 1, 0, 0, 0, 6, 2},
      {"strong2: rules, facing 1, bit 2 far", f4::F4_ChooseStrong, 0x0002, 0, 500, 0, 1, 1, 0, 0, 8, 2},
      {"strong2: rules, facing 1, bit 1", f4::F4_ChooseStrong, 0x0001, 0, 500, 0, 1, 1, 0, 0, 6, 2},
      {"strong2: direction, 70", f4::F4_ChooseStrong, 0x0008, 0, 70, 0, 0, 0, 0, 0, 6, 2},
      {"strong2: direction, 71", f4::F4_ChooseStrong, 0x0008, 0, 71, 0, 0, 0, 0, 0, 7, 2},
      {"strong2: none, 72", f4::F4_ChooseStrong, 0, 0, 72, 0, 0, 0, 0, 0, 8, 2},
      {"strong2: version, 39", f4::F4_ChooseStrong, 0, 0, 39, 1, 0, 0, 0, 0, 3, 2},
      {"strong2: version, 40", f4::F4_ChooseStrong, 0, 0, 40, 1, 0, 0, 0, 0, 4, 2},
      {"fixed 0", f4::F4_ChooseFixed0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"fixed 1", f4::F4_ChooseFixed1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {"fixed 2", f4::F4_ChooseFixed2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2},
      {"fixed 2 silent", f4::F4_ChooseFixed2Silent, 0, 0, 0, 0, 0, 0, 0, 0, 2, -1},
  };
  int32_t rule6 = 0, reach = 0;
  for (const ChooserCase& c : cases) {
    SetUp();
    // Put in after SetUp, which installs the usual stubs again. It gives the same answer whichever
    // rule bit is asked.
    Stub(addr::RuleFlags_TestBit, [&rule6](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(rule6); });
    Answer(addr::Player_ReachCheckMode0, reach);
    rule6 = c.rule6;
    reach = c.reach;
    arc().SetDL(6, c.held);
    PutU16(kPlayer + 0x3A4, c.stick);
    PutU16(kPlayer + 0x182, c.distance);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kRuleSet, c.rules);
    PutU8(kPlayer + 0x12, c.facing);
    // A marker, so that an expected variant of 0 has to be written and cannot be left over from
    // cleared memory.
    PutU8(kPlayer + 0x180, 0xEE);
    Host(c.chooser);
    EXPECT_EQ(P(0x180), c.variant) << c.what;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), c.sound < 0 ? 0u : 1u) << c.what;
    // The answer is 1 for throws and silent variants too, so it says nothing about whether a sound
    // was played.
    EXPECT_EQ(arc().DL(0), 1u) << c.what;
    EXPECT_EQ(arc().FR(), 1) << c.what;
  }
}

TEST_F(F4Test, ChooserSoundCarriesTheStrength) {
  std::vector<uint8_t> heard;
  // The strength has to be read while the call is running, because the chooser puts its own answer
  // of 1 in D0 before it returns.
  Stub(addr::SoundCmd_PlayStrengthSound, [&heard](vela::PPCContext&, uint8_t* b) { heard.push_back(guest::Arc(b).DB(0)); });
  Host(f4::F4_ChooseFixed1);
  Host(f4::F4_ChooseFixed2);
  EXPECT_EQ(heard, (std::vector<uint8_t>{1, 2}));
}

// The projectile move from the start to the hand-back.
TEST_F(F4Test, ProjectileMoveLaunchesAtTheCueAndRecovers) {
  constexpr uint32_t kObject = kRam + 0x1400;
  bool free = true;
  StubPoolObject(kObject, free);
  // Stands in for the table lookup that sets the recovery time. A time of 1 keeps the recovery to
  // two calls, 1 to 0 and then 0 to -1.
  Stub(addr::Player_PickTableByRulesG, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x1A, 1); });
  PutU8(kPlayer + 0x03, 12);
  PutU8(kPlayer + 0x8B, 0);
  PutU8(kPlayer + 0x90, 2);
  PutU8(kPlayer + 0x381, 1);
  PutU8(kPlayer + 0x12, 1);
  PutU16(kPlayer + 0x08, 0x0123);
  PutU16(kPlayer + 0x0C, 0x0045);
  uint32_t voice = 0, pan = 0, parameter = 0;
  // Picks up the request's registers at the moment of the call; the routine saves its registers
  // before and restores them afterwards, and the counts below expect one of each.
  Stub(addr::SoundCmd_RequestFromRegisters, [&](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    voice = a.DL(1);
    pan = a.DL(2);
    parameter = a.DL(3);
  });
  Host(f4::F4_SpecialMoveState);  // the first frame: animation and voice, no cue yet
  EXPECT_EQ(P(0x05), 2);
  EXPECT_EQ(P(0x04), 0);
  EXPECT_EQ(voice, 0x147u);
  EXPECT_EQ(pan, 0x00050010u);
  EXPECT_EQ(parameter, 0x014000B0u);
  EXPECT_EQ(Count(addr::SaveArcadeRegisters), 1u);
  EXPECT_EQ(Count(addr::RestoreArcadeRegisters), 1u);
  // The launch waits for a nonzero cue. Without it the routine would stay at +0x04 = 0 and take no
  // object from the pool.
  PutU8(kPlayer + 0x15, 1);
  Host(f4::F4_SpecialMoveState);  // the release cue
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U8(kObject), 1);
  EXPECT_EQ(U8(kObject + 0x20), 3);
  EXPECT_EQ(U8(kObject + 0x21), 4);
  EXPECT_EQ(U16(kObject + 0x08), 0x0123);
  // Player and projectile point at each other through the low 16 bits of their addresses. The link
  // in +0x1D4 is also what the command and the deferred start read to tell that a projectile is
  // out.
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
  EXPECT_EQ(Count(addr::Player_SetAnimation), 1u);
  // The recovery ends when the count drops below zero, not when it reaches it, so a time of 1
  // takes two calls.
  Host(f4::F4_SpecialMoveState);  // recovery 1 -> 0
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 0u);
  Host(f4::F4_SpecialMoveState);  // 0 -> -1: the end
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

TEST_F(F4Test, ProjectileLostToAFullPoolKeepsTheMove) {
  // The pool has no object to give. The move still goes on to +0x04 = 2 and the link stays 0, so
  // no later code sees a projectile out. The version byte makes the recovery come from the fixed
  // table and not from the rules.
  bool free = false;
  StubPoolObject(kRam + 0x1400, free);
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0x15, 1);
  PutU16(kPlayer + 0x1D4, 0);
  Host(f4::F4_ProjectileLaunch);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U16(kPlayer + 0x1D4), 0);
  EXPECT_EQ(Count(addr::Player_PickTableFixedG), 1u);
  EXPECT_EQ(Count(addr::Player_PickTableByRulesG), 0u);
}

// The leaping move: the launch speeds by strength, rule set and facing.
TEST_F(F4Test, LeapStartTakesItsSpeedsFromTheTables) {
  struct Case {
    uint8_t rules, facing;
    int16_t vx, vy, ay;
  };
  for (Case c : {Case{0, 1, 0x0300, 0x0700, 0x0040}, Case{0, 0, -0x0300, 0x0700, 0x0040},
                 Case{1, 1, 0x0310, 0x0710, 0x0041}}) {
    SetUp();
    // The tables hold 16-bit words, so strength 1 reads at +2. Rule set 1 lies 16 bytes further in
    // the two vertical tables but only 8 further in the horizontal one, at 0x83A2ED64. Facing 0
    // negates the horizontal speed alone: 0x0300 becomes -0x0300 and the other two keep their
    // sign.
    PutU16(0x83A2ED3C + 2, 0x0040);
    PutU16(0x83A2ED44 + 2, 0x0700);
    PutU16(0x83A2ED3C + 16 + 2, 0x0041);
    PutU16(0x83A2ED44 + 16 + 2, 0x0710);
    PutU16(0x83A2ED5C + 2, 0x0300);
    PutU16(0x83A2ED64 + 2, 0x0310);
    PutU8(kRuleSet, c.rules);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x91, 1);
    Host(f4::F4_LeapStart);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x3C)), c.vx);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x3E)), c.vy);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x42)), c.ay);
    EXPECT_EQ(U16(kPlayer + 0x40), 0);
    EXPECT_EQ(P(0x181), 1);
    EXPECT_EQ(P(0x04), 2);
  }
}

TEST_F(F4Test, LeapAirHandlersLand) {
  struct Case {
    void (*handler)(guest::Caller&, uint8_t*);
    uint8_t freeze;
    uint32_t animations, steps;
    uint16_t timer;
  };
  int32_t landed = 1;
  for (Case c : {Case{f4::F4_LeapAir, 1, 0, 1, 9}, Case{f4::F4_LeapAirLand4, 0, 0, 1, 1},
                 Case{f4::F4_LeapAirLand5, 1, 1, 0, 9}}) {
    SetUp();
    Answer(addr::CurObj_CheckLanding, landed);
    // Each handler lands in its own way: F4_LeapAir steps the animation and keeps the timer,
    // F4_LeapAirLand4 steps with the timer set to 1, and F4_LeapAirLand5 starts a new animation
    // and does not step.
    PutU8(kRam + 0x496, c.freeze);
    // A negative vertical speed means falling, and the landing test is only made then. The 9 put
    // in +0x18 is a marker that shows whether the timer was written.
    PutU16(kPlayer + 0x3E, 0xFF00);
    PutU16(kPlayer + 0x18, 9);
    PutU8(kPlayer + 0x181, 1);
    Host(c.handler);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P(0x181), 0);
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
    EXPECT_EQ(Count(addr::Player_SetAnimation), c.animations);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.steps);
    EXPECT_EQ(U16(kPlayer + 0x18), c.timer);
  }
}

TEST_F(F4Test, LeapAirHoldsTheCueFrameWhileFallingAndStepsWhileRising) {
  int32_t landed = 0;
  Answer(addr::CurObj_CheckLanding, landed);
  // Zero speed still counts as rising: there is no landing test and the animation steps. Once the
  // player falls, a nonzero cue holds the frame, so the step count stays at 1 below.
  PutU16(kPlayer + 0x3E, 0x0000);
  Host(f4::F4_LeapAir);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  PutU16(kPlayer + 0x3E, 0xFFF0);
  PutU8(kPlayer + 0x15, 3);
  Host(f4::F4_LeapAir);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(P(0x04), 0);
}

TEST_F(F4Test, EndingHandlers) {
  PutU16(kPlayer + 0x14, 0x8000);
  // On the last frame this routine ends without stepping, while F4_StepThenEnd steps first and
  // then ends. The counts add up over both calls, hence the 2 at the end.
  Host(f4::F4_EndOrStep);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  Host(f4::F4_StepThenEnd);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 2u);
}

TEST_F(F4Test, SubStateAndStrengthDispatchersUseTheirTables) {
  PutWords(0x83A2EE24, {Handler(0), Handler(1)});
  PutWords(0x83A2ED98, {Handler(2), Handler(3), Handler(4)});
  // An offset of 2 selects the second entry and the 4 in +0x187 the third, so handlers 1 and 4 are
  // expected.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x187, 4);
  arc().SetDL(0, 0);
  Host(f4::F4_SubStateDispatchM);
  arc().SetDL(0, 0);
  Host(f4::F4_StrengthDispatchD);
  EXPECT_EQ(Count(Handler(1)), 1u);
  EXPECT_EQ(Count(Handler(4)), 1u);
}

// The throws.
TEST_F(F4Test, ThrowStartsFaceByTheHeldDirection) {
  struct Case {
    void (*start)(guest::Caller&, uint8_t*);
    uint16_t held;
    uint8_t facing;
    uint32_t sounds;
  };
  // The two throws read the same direction the opposite way: held 0x0001 gives facing 0 in throw A
  // and 1 in throw B. Only throw B plays its sound at the start.
  for (Case c : {Case{f4::F4_ThrowAStart, 0x0001, 0, 0}, Case{f4::F4_ThrowAStart, 0x0002, 1, 0},
                 Case{f4::F4_ThrowBStart, 0x0002, 0, 1}, Case{f4::F4_ThrowBStart, 0x0001, 1, 1}}) {
    SetUp();
    PutU16(kPlayer + 0x390, c.held);
    Host(c.start);
    EXPECT_EQ(P(0x12), c.facing);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(Count(addr::Player_SetAnimation), 1u);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), c.sounds);
  }
}

TEST_F(F4Test, ThrowAGrabByTheCue) {
  struct Case {
    uint8_t cue;
    uint8_t sub_state, cue_after;
    uint32_t grabs, sounds, steps;
  };
  // The cue is read as a signed byte. A positive one grabs and holds the frame, a negative one
  // such as 0xFF plays the sound, is cleared so that it does not repeat, and steps, and 0 only
  // steps.
  for (Case c : {Case{0x01, 2, 0x01, 1, 0, 0}, Case{0xFF, 0, 0, 0, 1, 1}, Case{0x00, 0, 0, 0, 0, 1}}) {
    SetUp();
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x15, c.cue);
    uint8_t side = 0xEE, table = 0;
    Stub(addr::Opponent_EnterState20, [&](vela::PPCContext&, uint8_t* b) {
      side = guest::Arc(b).DB(1);
      table = guest::Arc(b).DB(2);
    });
    Host(f4::F4_ThrowAGrab);
    EXPECT_EQ(P(0x04), c.sub_state) << int(c.cue);
    EXPECT_EQ(P(0x15), c.cue_after) << int(c.cue);
    EXPECT_EQ(Count(addr::Opponent_EnterState20), c.grabs) << int(c.cue);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), c.sounds) << int(c.cue);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.steps) << int(c.cue);
    if (c.grabs != 0) {
      // With the player's own facing at 1 the opponent is given the other side, 0. The starting
      // value 0xEE shows that this 0 was really passed.
      EXPECT_EQ(side, 0);
      EXPECT_EQ(table, 11);
    }
  }
}

TEST_F(F4Test, ThrowEndsRecordTheSide) {
  PutU16(kPlayer + 0x14, 0x8000);
  // Throw A turns the player around, 1 to 0, and records the new side in +0x1BE. Throw B records
  // the side it finds, so the same starting facing gives 1.
  PutU8(kPlayer + 0x12, 1);
  Host(f4::F4_ThrowAEnd);
  EXPECT_EQ(P(0x12), 0);
  EXPECT_EQ(P(0x1BE), 0);
  PutU8(kPlayer + 0x12, 1);
  Host(f4::F4_ThrowBEnd);
  EXPECT_EQ(P(0x1BE), 1);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 2u);
}

TEST_F(F4Test, ThrowBImpactHitsBothWithAPause) {
  // The spark offset is signed and follows the facing: 0xFF80 is -128 for facing 0, and 0x0080 is
  // +128 for facing 1.
  for (auto [facing, spark] : {std::pair<uint8_t, uint16_t>{0, 0xFF80}, {1, 0x0080}}) {
    SetUp();
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x15, 2);
    // A shorter pause already running on the opponent is replaced, not added to: 3 becomes 12, the
    // same as the player's, so both freeze for the same time.
    PutU8(kOpponent + 0x47, 3);
    uint16_t d4 = 0;
    uint32_t d6 = 0, d0 = 0;
    Stub(addr::Player_ApplyHitCEntry, [&](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      d4 = a.DW(4);
      d6 = a.DL(6);
      d0 = a.DL(0);
    });
    Host(f4::F4_ThrowBImpact);
    EXPECT_EQ(P(0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(d4, spark);
    EXPECT_EQ(d6, 0x01180050u);
    EXPECT_EQ(d0, 2u);
    EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

// The moving attacks.
TEST_F(F4Test, SlideStartSpeedsBySubIndexAndFacing) {
  struct Case {
    uint8_t sub_index, facing;
    uint16_t speed, acceleration;
  };
  // The two sub-indexes move opposite ways for the same facing: at facing 1, sub-index 1 gets
  // +0x0300 and sub-index 2 gets 0xFD00, which is -0x0300. The acceleration takes the sign of the
  // speed, as in 0xFFE8, or -0x18, with -0x0300, so the slide speeds up.
  for (Case c : {Case{1, 1, 0x0300, 0x0018}, Case{2, 0, 0x0300, 0x0010}, Case{2, 1, 0xFD00, 0xFFF0},
                 Case{1, 0, 0xFD00, 0xFFE8}}) {
    SetUp();
    PutU8(kPlayer + 0x180, c.sub_index);
    PutU8(kPlayer + 0x12, c.facing);
    Host(f4::F4_SlideStart);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.speed);
    EXPECT_EQ(U16(kPlayer + 0x40), c.acceleration);
  }
}

TEST_F(F4Test, SlideStepMovesUntilTheCue) {
  Host(f4::F4_SlideStep);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  // On the cue frame the routine steps the animation and moves on to +0x04 = 2 without moving the
  // player, so the move count stays at 1.
  PutU8(kPlayer + 0x15, 1);
  Host(f4::F4_SlideStep);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
  EXPECT_EQ(P(0x04), 2);
}

TEST_F(F4Test, HopAndJumpFlightsLand) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed);
  Host(f4::F4_HopStart);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFA00);  // facing 0
  EXPECT_EQ(U16(kPlayer + 0x3E), 0x0200);
  Host(f4::F4_HopFlight);  // rising: no landing test, no step
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  // The stubs do not apply gravity, so the test sets the falling speed itself to reach the landing
  // branch.
  PutU16(kPlayer + 0x3E, 0xFF00);
  Host(f4::F4_HopFlight);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);

  SetUp();
  Answer(addr::CurObj_CheckLanding, landed);
  PutU8(kPlayer + 0x12, 1);
  Host(f4::F4_JumpStart);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0400);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x0080);
  PutU16(kPlayer + 0x3E, 0xFF00);
  // Set beforehand so that the check after the landing shows the flight clearing both bytes.
  PutU8(kPlayer + 0x18B, 1);
  PutU8(kPlayer + 0x1B2, 1);
  Host(f4::F4_JumpFlight);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P(0x18B), 0);
  EXPECT_EQ(P(0x1B2), 0);
  EXPECT_EQ(P(0x1A), 7);
  EXPECT_EQ(Count(addr::Player_SetAnimationFirst), 1u);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  // The landing wait of 7 ends on the call that brings it to 0: six calls pass quietly and the
  // seventh resets. The projectile's recovery runs one call longer for the same number.
  for (int i = 0; i < 6; ++i) Host(f4::F4_LandingWait);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 0u);
  Host(f4::F4_LandingWait);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

TEST_F(F4Test, CueSoundStepByTheCue) {
  struct Case {
    uint8_t cue;
    int strength;
  };
  // The cue is signed, so 0xFF is silent like 0. A cue of 1 plays strength 1, and larger ones are
  // held at strength 2, as 127 shows. The animation steps in each case.
  for (Case c : {Case{0, -1}, Case{0xFF, -1}, Case{1, 1}, Case{2, 2}, Case{127, 2}}) {
    SetUp();
    std::vector<uint8_t> heard;
    Stub(addr::SoundCmd_PlayStrengthSound, [&heard](vela::PPCContext&, uint8_t* b) { heard.push_back(guest::Arc(b).DB(0)); });
    PutU8(kPlayer + 0x15, c.cue);
    Host(f4::F4_CueSoundStep);
    EXPECT_EQ(heard.size(), c.strength < 0 ? 0u : 1u) << int(c.cue);
    if (!heard.empty()) EXPECT_EQ(heard[0], c.strength) << int(c.cue);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

// The airborne attacks.
TEST_F(F4Test, AirHeightTest) {
  struct Case {
    uint16_t height, vy;
    uint32_t answer;
  };
  // While not falling, 0x48 is enough and 0x47 is not. While falling, 0x48 fails and 0x58 passes,
  // but 0x10 passes as well, so the answer then is not a single lower limit.
  for (Case c : {Case{0x48, 0x0000, 1}, Case{0x48, 0xFF00, 0}, Case{0x58, 0xFF00, 1}, Case{0x47, 0x0100, 0},
                 Case{0x10, 0xFF00, 1}}) {
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, c.vy);
    Host(f4::F4_AirHeightTest);
    EXPECT_EQ(arc().DL(0), c.answer) << c.height << " " << c.vy;
    // The same test at its own address, as the attack modules call it: the answer and nothing else.
    arc().SetDL(0, 0x77777777u);
    // Drops the calls of the host run above, so that the empty record checked below speaks only
    // for the call by address.
    ClearCalls();
    const auto before = Snapshot();
    CallGuest(addr::CurObj_AirThrowHeightTest);
    EXPECT_EQ(arc().DL(0), c.answer) << c.height << " " << c.vy;
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    EXPECT_TRUE(Calls().empty());
    const auto changes = before.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

struct PickerCase {
  const char* what;
  void (*picker)(guest::Caller&, uint8_t*);
  uint16_t held;  // D6.w
  uint16_t vx;
  int32_t reach;
  // The catch flags at +0x8E and +0x8F, one for each family of pickers. Only a successful catch
  // sets its flag, and then no sound is played.
  uint8_t variant, flag_8e, flag_8f;
  int sound;
  uint32_t record;  // the reach record asked (0xFF: none asked)
};
TEST_F(F4Test, AirPickers) {
  const PickerCase cases[] = {
      {"8F1 catch", f4::F4_AirPickCatch8F1, 0x0001, 0, 1, 1, 0, 1, -1, 3},
      {"8F1 moving", f4::F4_AirPickCatch8F1, 0x0001, 0x0100, 0, 3, 0, 0, 1, 3},
      {"8F2 still", f4::F4_AirPickCatch8F2, 0x0002, 0, 0, 4, 0, 0, 2, 3},
      {"8E1 only bit 8", f4::F4_AirPickCatch8E1, 0x0008, 0xFF00, 1, 1, 0, 0, 1, 0xFF},
      {"8E2 catch", f4::F4_AirPickCatch8E2, 0x0004, 0, 1, 0, 1, 0, -1, 2},
      {"8E2 still", f4::F4_AirPickCatch8E2, 0, 0, 1, 5, 0, 0, 2, 0xFF},
      {"strength 0 moving", f4::F4_AirPickStrength0, 0x0001, 1, 1, 2, 0, 0, 0, 0xFF},
      {"strength 0 still", f4::F4_AirPickStrength0, 0x0001, 0, 1, 0, 0, 0, 0, 0xFF},
  };
  int32_t reach = 0;
  for (const PickerCase& c : cases) {
    SetUp();
    uint32_t record = 0xFF;
    Stub(addr::Player_ReachCheckMode1, [&](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      // Keeps the record number the picker passes in D0. It stays at 0xFF when the reach is not
      // asked, as with bit 0x0008 alone, with no direction held, or in the strength 0 picker.
      record = a.DL(0);
      a.SetFR(reach);
    });
    reach = c.reach;
    // High enough to pass the height test, so the outcome depends only on the held bits, the reach
    // answer and whether the horizontal speed is zero.
    PutU16(kPlayer + 0x0C, 0x80);
    PutU16(kPlayer + 0x3C, c.vx);
    arc().SetDL(6, c.held);
    Host(c.picker);
    EXPECT_EQ(P(0x180), c.variant) << c.what;
    EXPECT_EQ(P(0x8E), c.flag_8e) << c.what;
    EXPECT_EQ(P(0x8F), c.flag_8f) << c.what;
    EXPECT_EQ(record, c.record) << c.what;
    EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), c.sound < 0 ? 0u : 1u) << c.what;
  }
}

TEST_F(F4Test, AirAttackSelectCatchesOrAttacks) {
  int32_t reach = 1;
  Answer(addr::Player_ReachCheckMode1, reach);
  PutU16(kPlayer + 0x0C, 0x80);
  PutU8(kPlayer + 0x187, 2);
  // Left set on purpose: the run without a catch has to clear it, or an old catch flag would
  // survive into a plain attack.
  PutU8(kPlayer + 0x8E, 1);
  PutU8(kPlayer + 0x03, 6);
  arc().SetDL(6, 0x0001);
  Host(f4::F4_AirAttackSelect48);
  // A catch moves the player to state 0x0A and answers -1 without starting an attack animation.
  // Without one the state stays 6 and the answer is 1.
  EXPECT_EQ(P(0x03), 0x0A);
  EXPECT_EQ(int32_t(arc().DL(0)), -1);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  // No catch: the animation, answer 1.
  reach = 0;
  PutU8(kPlayer + 0x03, 6);
  Host(f4::F4_AirAttackSelect48);
  EXPECT_EQ(P(0x03), 6);
  EXPECT_EQ(P(0x8E), 0);
  EXPECT_EQ(int32_t(arc().DL(0)), 1);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 1u);
  // The other routine's picker comes from its table of the game's data.
  PutWords(0x83A2EDA4, {Handler(0), Handler(1), Handler(2)});
  PutU8(kPlayer + 0x187, 4);
  arc().SetDL(0, 0);
  Host(f4::F4_AirAttackSelect4A);
  EXPECT_EQ(Count(Handler(2)), 1u);
}

TEST_F(F4Test, CatchStartFlipsTheFacingByTheStick) {
  struct Case {
    uint8_t stick, facing;
  };
  // All cases start from facing 1. Bits 0x01 and 0x08 alone turn the player to 0, but 0x03 does
  // not, so bit 0x02 outweighs 0x01. The result is recorded in +0x1BE as well.
  for (Case c : {Case{0x01, 0}, Case{0x08, 0}, Case{0x02, 1}, Case{0x03, 1}, Case{0x00, 1}}) {
    SetUp();
    PutU8(kPlayer + 0x12, 1);
    PutU16(kPlayer + 0x3A4, c.stick);
    PutU16(kPlayer + 0x3E, 0x0100);
    PutU16(kPlayer + 0x3C, 0x0100);
    Host(f4::F4_CatchHoldStart);
    EXPECT_EQ(P(0x12), c.facing) << int(c.stick);
    EXPECT_EQ(P(0x1BE), c.facing) << int(c.stick);
    EXPECT_EQ(P(0x47), 12);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0);
  }
  // Only a rising speed is cancelled: 0x0100 became 0 above, while this falling speed is kept.
  PutU16(kPlayer + 0x3E, 0xFF00);
  Host(f4::F4_CatchHoldStart);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0xFF00);
}

TEST_F(F4Test, FirstCatchChainToTheRelease) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed);
  PutU8(kPlayer + 0x04, 2);
  Host(f4::F4_CatchDescend);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(Count(addr::Player_SetAnimationFirst), 1u);
  uint16_t spark = 0;
  Stub(addr::Player_ApplyHitCEntry, [&spark](vela::PPCContext&, uint8_t* b) { spark = guest::Arc(b).DW(4); });
  Host(f4::F4_CatchImpact);
  EXPECT_EQ(P(0x04), 6);
  EXPECT_EQ(U8(kOpponent + 0x47), 12);
  EXPECT_EQ(spark, 0xFFF0);
  EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
  // The animation is not on its last frame yet, so the release waits. Setting bit 0x8000 in +0x14
  // lets the next call hand the opponent over and leave the state.
  Host(f4::F4_CatchRelease);
  EXPECT_EQ(Count(addr::Player_EnterState4), 0u);
  PutU16(kPlayer + 0x14, 0x8000);
  Host(f4::F4_CatchRelease);
  EXPECT_EQ(Count(addr::Opponent_EnterState20), 1u);
  EXPECT_EQ(Count(addr::Player_EnterState4), 1u);
}

TEST_F(F4Test, SecondCatchChainSlamsOnLanding) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed);
  PutU16(kPlayer + 0x3E, 0x0100);
  Host(f4::F4_CatchLeapStart);  // rising: no landing test
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  // With the last-frame flag set and the player falling onto the ground, a single call both puts
  // the opponent in its new state, with 8 in D0, and moves +0x04 from 2 to 6.
  PutU16(kPlayer + 0x14, 0x8000);
  PutU16(kPlayer + 0x3E, 0xFF00);
  uint32_t how = 0xFF;
  Stub(addr::Opponent_EnterState20, [&how](vela::PPCContext&, uint8_t* b) { how = guest::Arc(b).DL(0); });
  Host(f4::F4_CatchLeapHold);
  EXPECT_EQ(how, 8u);
  EXPECT_EQ(P(0x04), 6);
  EXPECT_EQ(Count(addr::Player_SetAnimationFirst), 1u);
  Host(f4::F4_CatchFall);
  EXPECT_EQ(Count(addr::Player_EnterState4), 1u);
}

// The random-variant start: the skip, and the variant by the random byte and the pattern.
TEST_F(F4Test, RandomVariantStart) {
  struct Case {
    const char* what;
    uint8_t rank, ram_rank, opp_version, opp_extra, opp_fighter, skip, frozen, random;
    uint8_t sub_sub, choice;
    int variant;  // -1: skipped
  };
  // The random number selects a bit of a pattern, and a set bit means variant 0. In 0xEEEF bit 0
  // is set and bit 4 is clear, which gives variants 0 and 1. The same number 4 gives variant 0
  // when the player is ahead, so the pattern depends on the ranks. A skip goes to 4 in +0x05
  // without starting an animation.
  const Case cases[] = {
      {"equal ranks, bit 0 of 0xEEEF", 5, 5, 0, 1, 0, 1, 0, 0x00, 2, 0xEE, 0},
      {"equal ranks, bit 4 of 0xEEEF clear", 5, 5, 0, 1, 0, 1, 0, 0x04, 2, 0xEE, 1},
      {"ahead, companion, skip", 6, 5, 0, 1, 0, 1, 0, 0x00, 4, 1, -1},
      {"ahead, fighter 8, skip", 6, 5, 0, 0, 8, 1, 0, 0x00, 4, 0, -1},
      {"ahead, no skip byte", 6, 5, 0, 1, 0, 0, 0, 0x04, 2, 1, 0},
      {"ahead, opponent version", 6, 5, 1, 1, 8, 1, 0, 0x00, 2, 0xEE, 1},
      {"frozen", 4, 5, 0, 0, 0, 0, 1, 0x01, 2, 0xEE, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    // Only the low byte carries the case's number. The bytes above it are nonzero, so a routine
    // using more of D0 would choose wrongly.
    Stub(addr::Arcade_RandomByte, [r = c.random](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0xABCDEF00u | r); });
    uint8_t sub_index = 0xFF;
    Stub(addr::Player_SetAnimation, [&sub_index](vela::PPCContext&, uint8_t* b) { sub_index = guest::Arc(b).DB(0); });
    // A marker: cases that expect 0xEE in +0x9A require that no choice is written there.
    PutU8(kPlayer + 0x9A, 0xEE);
    PutU8(kPlayer + 0x39C, c.rank);
    PutU8(kRam + 0x6DB, c.ram_rank);
    PutU8(kOpponent + 0x382, c.opp_version);
    PutU8(kOpponent + 0x3C1, c.opp_extra);
    PutU8(kOpponent + 0x39D, c.opp_fighter);
    PutU8(kRam + 0x3AB, c.skip);
    PutU8(kRam + 0x496, c.frozen);
    Host(f4::F4_RandomVariantStart);
    EXPECT_EQ(P(0x05), c.sub_sub) << c.what;
    EXPECT_EQ(P(0x9A), c.choice) << c.what;
    EXPECT_EQ(P(0x1A0), 1) << c.what;
    EXPECT_EQ(U8(kRam + 0x593), 1) << c.what;
    EXPECT_EQ(int(Count(addr::Player_SetAnimation)), c.variant < 0 ? 0 : 1) << c.what;
    if (c.variant >= 0) EXPECT_EQ(sub_index, c.variant) << c.what;
  }
}

// The walk to the target and the catch with its three linked objects.
TEST_F(F4Test, TargetApproachWalksAndCatches) {
  constexpr uint32_t kObjects = kRam + 0x1800;
  int next = 0, free_count = 3;
  // Hands out three objects 0xC0 bytes apart, in order, and reports failure through FR after that.
  Stub(addr::Obj_AllocFromList6D8, [&](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    a.SetFR(free_count > 0 ? 1 : 0);
    if (free_count-- > 0) a.SetA(4, kObjects + 0xC0 * uint32_t(next++));
  });
  // The approach does nothing unless this byte is 2.
  PutU8(kRam + 0x497, 2);
  PutU16(kPlayer + 0x08, 0x0100);
  PutU16(kPlayer + 0x0C, 0x0040);
  PutU16(kOpponent + 0x08, 0x0200);
  PutU8(kOpponent + 0x02, 4);
  PutU8(0x83C19C42, 9);
  Host(f4::F4_ApproachDispatch85);
  EXPECT_EQ(P(0x85), 2);
  EXPECT_EQ(P(0x12), 1);
  EXPECT_EQ(P(0x11), 1);
  EXPECT_EQ(U32(kPlayer + 0x30), 0x83A2ED6Cu);
  Host(f4::F4_ApproachDispatch85);  // 0x100 away: walks on
  EXPECT_EQ(P(0x85), 2);
  EXPECT_EQ(Count(addr::CurObj_MoveByOwnTable), 1u);
  // The target stands at 0x0200, so this position is exactly at the catch distance of 0x30.
  PutU16(kPlayer + 0x08, 0x01D0);  // 0x30 away: the catch
  Host(f4::F4_ApproachDispatch85);
  EXPECT_EQ(P(0x85), 4);
  EXPECT_EQ(U8(kObjects + 0x20), 0x25);
  EXPECT_EQ(U8(kObjects + 0x21), 0x0D);
  EXPECT_EQ(U8(kObjects + 0x10), 6);
  EXPECT_EQ(U16(kObjects + 0x08), 0x01D0);
  // The first object is tied to the opponent and the next two to the player. The player keeps the
  // first and third in +0x2C6 and +0x2CA.
  EXPECT_EQ(U16(kObjects + 0x28), uint16_t(kOpponent));
  EXPECT_EQ(U8(kObjects + 0x46), 0);
  EXPECT_EQ(U8(kObjects + 0xC0 + 0x21), 0x0B);
  EXPECT_EQ(U16(kObjects + 0xC0 + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(U8(kObjects + 0x180 + 0x21), 0x0C);
  EXPECT_EQ(U16(kPlayer + 0x2C6), uint16_t(kObjects));
  EXPECT_EQ(U16(kPlayer + 0x2CA), uint16_t(kObjects + 0x180));
  EXPECT_EQ(U8(0x83C19C42), 0);
  EXPECT_EQ(U16(kPlayer + 0x0C), 0x003A);
  EXPECT_EQ(U8(kOpponent + 0x02), 4);
}

TEST_F(F4Test, TargetApproachCatchDistanceAndContact) {
  struct Case {
    int16_t gap;  // own x - target x
    uint8_t facing, contact;
    bool caught;
  };
  // The distance counts alike on both sides, and 0x31 is already too far. A contact bit catches at
  // any distance, but only the one that fits the facing: 0x02 for facing 1 and 0x01 for facing 0.
  for (Case c : {Case{0x30, 1, 0, true}, Case{-0x30, 1, 0, true}, Case{0x31, 1, 0, false},
                 Case{0x100, 1, 0x02, true}, Case{0x100, 1, 0x01, false}, Case{0x100, 0, 0x01, true}}) {
    SetUp();
    bool none = false;
    StubPoolObject(kRam + 0x1800, none);
    // No linked object can be had here, and the catch still has to reach state 4, so it does not
    // depend on the allocation.
    Stub(addr::Obj_AllocFromList6D8, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(0); });
    PutU8(kPlayer + 0x85, 2);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x48, c.contact);
    PutU16(kOpponent + 0x08, 0x0200);
    PutU16(kPlayer + 0x08, uint16_t(0x0200 + c.gap));
    Host(f4::F4_TargetApproachCatch);
    EXPECT_EQ(P(0x85) == 4, c.caught) << c.gap << " " << int(c.contact);
  }
}

TEST_F(F4Test, ApproachRunsOnlyWhileTheWorkRamByteIs2) {
  PutU8(kRam + 0x497, 3);
  const auto before = Snapshot();
  Host(f4::F4_ApproachDispatch85);
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

TEST_F(F4Test, CueSound47PlaysOnCueFrames) {
  uint32_t pair = 0;
  Stub(addr::SoundCmd_PlayObjectSound, [&pair](vela::PPCContext&, uint8_t* b) { pair = guest::Arc(b).DL(1); });
  Host(f4::F4_CueSound47);
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 0u);
  PutU8(kPlayer + 0x15, 1);
  Host(f4::F4_CueSound47);
  // The same sound number is passed in both halves of D1. The animation steps with or without the
  // cue, hence two steps for one sound.
  EXPECT_EQ(pair, 0x00470047u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

// The attack entries.
TEST_F(F4Test, AttackEntriesRecordThePostureAndCallTheChooserOfTheKind) {
  int32_t read = 0;
  Answer(addr::Player_ReadAttackButton, read);
  PutU8(kPlayer + 0x188, 0xEE);
  // With no attack button read, the entry must not touch the posture marker 0xEE or the count of
  // attacks started.
  Host(f4::F4_AttackEntry2);
  EXPECT_EQ(P(0x188), 0xEE);
  EXPECT_EQ(U16(kRam + 0x594), 0);
  read = 1;
  PutWords(0x83A2ED8C, {Handler(0), Handler(1), Handler(2)});
  PutU8(kPlayer + 0x186, 0);
  PutU8(kPlayer + 0x187, 2);
  PutU16(kPlayer + 0x390, 0x0021);
  uint16_t d6 = 0;
  // The chooser gets the held word, 0x0021, in D6, where the chooser tests above put their
  // directions.
  Stub(Handler(1), [&d6](vela::PPCContext&, uint8_t* b) { d6 = guest::Arc(b).DW(6); });
  Host(f4::F4_AttackEntry2);
  EXPECT_EQ(P(0x188), 2);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(d6, 0x0021);
}

TEST_F(F4Test, CatchStateDispatchersRunTheChains) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed);
  // Two calls in a row run the first two links of the chain: the start moves +0x04 from 0 to 2 and
  // the descent, on landing, from 2 to 4.
  Host(f4::F4_SubStateDispatchP);
  EXPECT_EQ(P(0x04), 2);
  Host(f4::F4_SubStateDispatchP);
  EXPECT_EQ(P(0x04), 4);
  PutU8(kPlayer + 0x04, 4);
  PutU16(kPlayer + 0x3E, 0xFF00);
  Host(f4::F4_SubStateDispatchQ);
  EXPECT_EQ(Count(addr::Player_EnterState4), 1u);
}

TEST_F(F4Test, AttackStateCountsTheHitPauseOnly) {
  // The call that takes the pause from 1 to 0 still does nothing else; the attack handler has to
  // wait for the next frame.
  PutU8(kPlayer + 0x47, 1);
  PutU8(kPlayer + 0x188, 0);
  const auto before = Snapshot();
  Host(f4::F4_AttackState);
  EXPECT_EQ(P(0x47), 0);
  EXPECT_EQ(before.Changes().size(), 1u) << pugil::testing::DescribeChanges(before.Changes());
}

// The file's data: the charge-time pointers and window tables it reads.
TEST(F4Data, AddressesOfTheGameData) {
  // The fixture plants its values through these same constants, so a wrong address could pass the
  // other tests unnoticed. Comparing them with literals ties them to the game's data.
  EXPECT_EQ(f4::kWindows80, 0x83A2ECFCu);
  EXPECT_EQ(f4::kWindows86, 0x83A2ED1Cu);
  EXPECT_EQ(f4::kWindows94, 0x83A2ECDCu);
  EXPECT_EQ(f4::kCharge80, 0x83B41ADCu);
  EXPECT_EQ(f4::kCharge80Version, 0x83B41B78u);
  EXPECT_EQ(f4::kCharge80Rules, 0x83B41C04u);
  EXPECT_EQ(f4::kCharge86, 0x83B41AE0u);
  EXPECT_EQ(f4::kCharge86Version, 0x83B41B7Cu);
  EXPECT_EQ(f4::kCharge94, 0x83B41AE4u);
  EXPECT_EQ(f4::kCharge94Rules, 0x83B41C0Cu);
}

}  // namespace specials_f4_test
