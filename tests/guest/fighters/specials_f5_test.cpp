// Fighter file F5: its seven stick-motion commands fed frame by frame through the check list, the windows,
// floors and deferral records, the shortened commands, the clear, window and start routines, the deferred
// starts, the special-move state routine, the attack entries and the file's small dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "guest/core/call.h"
#include "guest/fighters/specials/f5.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace specials_f5_test {

namespace addr = guest::addr;
namespace f5 = guest::fighters::specials::f5;
using pugil::testing::AttackTest;

// Host passes this address to the Caller it builds, so a host routine runs as if it had been
// entered from a routine of the image.
constexpr uint32_t kSelf = 0x82F80000u;  // the routine the file's host routines run inside
// Three single-byte switches in guest memory. kRuleSet non-zero selects the alternate commands and
// motion tables. kBonus holds one byte per side, chosen by the player's byte +0x381, that is added
// to a drawn window. kShortcut non-zero selects the shortened commands.
constexpr uint32_t kRuleSet = 0x83A3876Du, kBonus = 0x83CA6C94u, kShortcut = 0x83E37F64u;
// The seven window tables of the check-list machines. SetUp fills them all, so a machine added to
// the file needs its table here or its windows would come from whatever memory holds.
constexpr uint32_t kWindowTables[] = {f5::kWindowsE6, f5::kWindowsE8, f5::kWindowsEA, f5::kWindows90,
                                      f5::kWindows98, f5::kWindowsA0, f5::kWindows94};

// Shared fixture for the file's host routines. The cases write the player's bytes directly, run
// one routine through Host and then read back both the bytes and the list of guest calls made. The
// answers of the stubbed guest routines come from the members below, which a case may change
// between frames.
class F5Test : public AttackTest<> {
 protected:
  // Cases with a table of inputs call this again for every row and count on it for a clean player,
  // a clean switch block and an empty call list. It does not restore the members, so window_,
  // refused_, in_reach_ and the like keep what the case last gave them. window_ is copied into the
  // tables here, so it has to be set before the call.
  void SetUp() override {
    AttackTest::SetUp();
    InstallTable(guest::routine_lists::fighters_specials);
    StubButtonTests(pressed_, released_);
    // The rule checks refuse a player already in a special move, as the game's do; otherwise the check
    // answers the next of `checks_`, then what the case sets.
    for (auto [routine, answer] : {std::pair{addr::Player_VersionRuleCheckEntry, &refused_},
                                   std::pair{addr::Player_SuperRuleCheckEntry, &super_refused_},
                                   std::pair{addr::Player_VersionRuleCheckB, &air_refused_}}) {
      // The stub keeps a pointer to the member, not its value, so a case can turn a refusal on or
      // off after SetUp. Answer 0 lets the move start and non-zero refuses it.
      Stub(routine, [this, answer](vela::PPCContext&, uint8_t* b) {
        int32_t reply = *answer;
        if (!checks_.empty()) {
          reply = checks_.front();
          checks_.erase(checks_.begin());
        }
        // This comes last on purpose: it overrides even a queued 0. Once one machine has put state
        // 12 into byte +0x03, each later machine asking in the same frame is refused, and the
        // check list's order therefore decides which move starts.
        if (U8(kPlayer + 0x03) == 12) reply = 1;
        guest::Arc(b).SetFR(reply);
      });
    }
    Answer(addr::Player_HasFlag3B6, version_, Reply::Register);
    Answer(addr::Player_ReachCheckIfAllowed, in_reach_, Reply::Register);
    Answer(addr::Player_ReadAttackButton, attack_button_, Reply::Register);
    // The bit number arrives in r3 and the bit's value goes back in r3. With rules_ = 1 << 5, a
    // question about bit 5 gives 1 and a question about another bit gives 0.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (rules_ >> c.r3.u32) & 1; });
    // The low byte of the answer is 7, the entry the tables below are laid out for. The three
    // bytes above it are filled with 0x5A, so a routine that indexed with more than the low byte
    // would miss entry 7 and the expected window.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x5A5A5A07u); });
    for (auto [routine, byte] : {std::pair{addr::CurObj_ClearByte90, 0x90u}, std::pair{addr::CurObj_ClearByte94, 0x94u},
                                 std::pair{addr::CurObj_ClearByte98, 0x98u}}) {
      // These stubs do the write themselves, since the cases check afterwards that the machine's
      // step byte is 0.
      Stub(routine, [this, byte](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + byte, 0); });
    }
    StubAll({addr::DebugOutputSink, addr::Player_ResetByFrameFlag, addr::AnimationStep_Call,
             addr::CurObj_MoveUnlessFrozen, addr::Player_EnterState4});
    for (uint32_t table : kWindowTables) {
      // Only entry 7, the one the stubbed random byte selects, holds the wanted window. The others
      // hold 0x55, so a wrong index shows up as a window of 85 frames instead of 5.
      for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, i == 7 ? window_ : 0x55);
    }
    PutU8(kBonus, 0);
    // The strength floors of moves 0, 2 and 4: 3, 4 and 5 by strength 0, 2, 4.
    for (uint32_t table : {f5::kFloors94, f5::kFloors90, f5::kFloors98}) {
      // The high byte 0x77 is filler. The words are 0x7703, 0x7704 and 0x7705, yet the floors act
      // as 3, 4 and 5, so the cases also show that just the low byte of a floor word counts.
      for (uint32_t s = 0; s < 3; ++s) PutU16(table + 2 * s, uint16_t(0x7700 + 3 + s));
    }
  }
  // Runs a host routine directly with a fresh Caller over the fixture's context. CallGuest is the
  // other way in: it goes by the guest address and so also covers the installed routine table.
  void Host(void (*routine)(guest::Caller&, uint8_t*)) {
    guest::Caller call(ctx(), base(), guest::InImage(kSelf));
    routine(call, base());
  }
  // One frame of the check list with this stick value and these buttons newly pressed.
  void Frame(uint16_t stick, int32_t pressed = 0, int32_t released = 0) {
    // The stick word at +0x3A4 and the two button masks are set anew on every call, so a button
    // given to one frame is gone in the next unless it is passed again.
    PutU16(kPlayer + 0x3A4, stick);
    pressed_ = pressed;
    released_ = released;
    Host(f5::F5_CheckList);
  }
  // Feeds one frame per stick value with no button pressed or released. It leaves the machine one
  // direction short, so that the case can give the last direction together with a button.
  void Motion(const std::vector<uint16_t>& sticks) {
    for (uint16_t s : sticks) Frame(s);
  }
  uint8_t P(uint32_t off) { return U8(kPlayer + off); }
  uint32_t Count(uint32_t routine) { return uint32_t(CallsTo(routine).size()); }
  // A table of the game's data whose entry k holds synthetic handler k.
  void LayTable(uint32_t table, uint32_t entries) {
    // Entries are 4 bytes apart and handler k answers at kHandler + 4 * k, so the address found in
    // the call list tells which entry a dispatcher read.
    for (uint32_t k = 0; k < entries; ++k) PutU32(table + 4 * k, Handler(k));
  }

  // Read by the stubs at the time of the call. For the three refusal members 0 means allowed, and
  // the super command and the airborne move 2 each have their own, so a case can refuse one kind
  // and allow the others.
  int32_t pressed_ = 0, released_ = 0, version_ = 0, refused_ = 0, super_refused_ = 0, air_refused_ = 0;
  int32_t in_reach_ = 0, attack_button_ = 0;
  uint64_t rules_ = 0;
  // One-shot answers shared by the three rule checks and used up in call order. Once the list is
  // empty the checks fall back to the refusal members, which lets a case answer two checks of the
  // same frame differently.
  std::vector<int32_t> checks_;
  // Frames a machine allows for its next middle direction. The button step does not use it: that
  // window is a fixed 12.
  uint8_t window_ = 5;
};

// Each command through the check list: the motion, the last direction with a button, the move started.
struct Command {
  // One row of the command table. `machine` is the player offset of the machine's step byte, and
  // the byte after it holds the remaining window. A step byte is 0 when idle and goes up by 2 with
  // each direction matched.
  const char* name;
  std::vector<uint16_t> motion;  // every direction but the last
  // Given in the same frame as the button, which works because the machine tests its buttons from
  // the very frame in which the last direction matches.
  uint16_t last;
  int32_t buttons;
  bool rules;
  uint32_t machine;
  uint8_t move;
  // The first byte is written when the command is recognised, the second when the move really
  // starts. A refused command can therefore leave them different.
  uint32_t strength_found, strength_used;  // 0: none
  // Strengths are 0, 2 and 4, so they serve directly as byte offsets into tables of words. Buttons
  // 0x0010, 0x0020, 0x0040 and likewise 0x0100, 0x0200, 0x0400 give them in that order.
  uint8_t strength;
  uint32_t meter;  // 0: none added
};

// Walks every command from idle to its start. For the projectile, sticks 4 and 6 take +0x94 from 0
// to 2 to 4; stick 2 takes it to 6, where button 0x0020 is tested at once and gives strength 2.
// The start then writes state 12 and move 0, adds 2 to the meter and puts the machine back to 0.
TEST_F(F5Test, EveryCommandCompletesThroughTheCheckList) {
  // Under the rule set moves 8, 10 and 12 share the motion 4, 6, 2 and each has one button:
  // 0x0200, 0x0100 and 0x0400. Without it their motions differ. Move 2 is given two buttons,
  // 0x0500, to show that the lower one, 0x0100, sets strength 0.
  const Command cases[] = {
      {"projectile", {4, 6}, 2, 0x0020, false, 0x94, 0, 0x96, 0x97, 2, 2},
      {"move 2", {4, 5}, 1, 0x0500, false, 0x90, 2, 0x92, 0x93, 0, 6},
      {"dash", {2, 4}, 6, 0x0040, false, 0x98, 4, 0x9A, 0x9B, 4, 8},
      {"super", {4, 6, 2, 4}, 6, 0x0030, false, 0xA0, 6, 0xA2, 0xA3, 0, 0},
      {"move 8", {4, 6}, 2, 0x0200, false, 0xE6, 8, 0, 0, 0, 6},
      {"move 10", {2, 6}, 4, 0x0400, false, 0xE8, 10, 0, 0, 0, 6},
      {"move 12", {1, 5, 4, 6}, 2, 0x0100, false, 0xEA, 12, 0, 0, 0, 6},
      {"move 8 under the rule set", {4, 6}, 2, 0x0200, true, 0xE6, 8, 0, 0, 0, 6},
      {"move 10 under the rule set", {4, 6}, 2, 0x0100, true, 0xE8, 10, 0, 0, 0, 6},
      {"move 12 under the rule set", {4, 6}, 2, 0x0400, true, 0xEA, 12, 0, 0, 0, 6},
  };
  for (const Command& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kRuleSet, c.rules ? 1 : 0);
    // Filler that no command produces. Without it the rows for move 0 would pass even if the move
    // byte had never been written.
    PutU8(kPlayer + 0x88, 0x7E);
    Motion(c.motion);
    // Shows that the directions were taken up before the last one is given, so that the 0 expected
    // after the start means a cleared machine and not one that never left idle.
    ASSERT_NE(P(c.machine), 0);
    Frame(c.last, c.buttons);
    EXPECT_EQ(P(0x03), 12);
    EXPECT_EQ(P(0x04), 0);
    EXPECT_EQ(P(0x05), 0);
    EXPECT_EQ(P(0x18B), 1);
    EXPECT_EQ(P(0x88), c.move);
    EXPECT_EQ(P(c.machine), 0);
    // This word goes up by one with every start. It is 1 here because SetUp began the row afresh.
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
    if (c.strength_found != 0) {
      EXPECT_EQ(P(c.strength_found), c.strength);
      EXPECT_EQ(P(c.strength_used), c.strength);
    }
    if (c.meter != 0) {
      EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    } else {
      EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
    }
    // At least one, not exactly one: several machines can finish in the same frame. Move 12's
    // motion 1, 5, 4, 6, 2, for instance, ends in 4, 6, 2, which is move 8's, so another machine
    // may ask after the first move has started.
    EXPECT_GE(Count(c.move == 6 ? addr::Player_SuperRuleCheckEntry : addr::Player_VersionRuleCheckEntry), 1u);
  }
}

// No button is pressed here at all. The release mask alone, 0x0040, completes the command and is
// read for the strength in the same way as a press, giving 4.
TEST_F(F5Test, AReleaseOfTheGroupCompletesAsAPressDoes) {
  Motion({4, 6});
  Frame(2, 0, 0x0040);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x88), 0);
  EXPECT_EQ(P(0x97), 4);
}

// The group is tested from its lowest bit upwards and the first hit wins. 0x0060 has 0x0020 and
// 0x0040 set, so it gives strength 2; adding 0x0010 to them gives 0.
TEST_F(F5Test, TheLowestButtonOfTheGroupGivesTheStrength) {
  const struct {
    int32_t buttons;
    uint8_t strength;
  } cases[] = {{0x0070, 0}, {0x0060, 2}, {0x0040, 4}, {0x0030, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    SetUp();
    Motion({2, 4});
    Frame(6, c.buttons);
    EXPECT_EQ(P(0x9A), c.strength);
    EXPECT_EQ(P(0x9B), c.strength);
  }
}

// A middle step counts its window down before it looks at the stick. With a window of 1, the
// second frame brings it to 0 and the machine resets, although stick 6 was the direction it waited
// for.
TEST_F(F5Test, AMiddleWindowRunningOutResetsEvenOnTheRightDirection) {
  window_ = 1;
  SetUp();
  Frame(4);
  ASSERT_EQ(P(0xE6), 2);
  EXPECT_EQ(P(0xE7), 1);
  Frame(6);
  EXPECT_EQ(P(0xE6), 0);
}

// Stick 4 loads a window of 5. The non-matching 5 costs one frame and leaves 4, with the step
// kept. The match then moves the step from 2 to 4 and loads a full 5 again, so unused frames are
// not carried over.
TEST_F(F5Test, AMiddleStepWaitsOnAnotherDirectionAndCountsItsWindow) {
  Frame(4);
  Frame(5);  // a diagonal is not the single direction 6
  EXPECT_EQ(P(0xE6), 2);
  EXPECT_EQ(P(0xE7), 4);
  Frame(6);
  EXPECT_EQ(P(0xE6), 4);
  EXPECT_EQ(P(0xE7), 5);
}

// In the idle step the stick is compared for equality. 5 contains the bit of 4 but does not start
// the machines whose motion begins with 4.
TEST_F(F5Test, AWrongFirstDirectionLeavesTheMachineIdle) {
  Frame(5);
  EXPECT_EQ(P(0xE6), 0);
  EXPECT_EQ(P(0x94), 0);
  EXPECT_EQ(P(0x90), 0);
}

TEST_F(F5Test, TheButtonWindowIsTwelveAndTheFloorTwo) {
  // The last direction loads 12; each waiting frame counts it down first: a press on the tenth waiting
  // frame finds 2 and starts, on the eleventh finds 1 and is refused.
  for (int wait : {10, 11}) {
    SCOPED_TRACE(wait);
    SetUp();
    Motion({4, 6});
    Frame(2);
    ASSERT_EQ(P(0xE6), 6);
    ASSERT_EQ(P(0xE7), 12);
    // The loop runs one frame fewer than `wait` because the press below is a waiting frame too and
    // is counted down like the others.
    for (int i = 1; i < wait; ++i) Frame(0);
    Frame(0, 0x0200);
    if (wait == 10) {
      EXPECT_EQ(P(0x88), 8);
      EXPECT_EQ(P(0x03), 12);
    } else {
      EXPECT_NE(P(0x03), 12);
      EXPECT_EQ(P(0xE6), 6);
      // The floor is tested before the rule check is asked. A press that comes too late therefore
      // leaves no trace beyond the window, and the machine stays at its button step until that
      // window ends.
      EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
    }
  }
}

// Eleven frames take the window from 12 to 1 and the machine still stands at its button step. The
// twelfth brings it to 0 and resets it, so the whole motion has to be entered again.
TEST_F(F5Test, TheButtonWaitRunsOutAfterTwelveFrames) {
  Motion({4, 6});
  Frame(2);
  for (int i = 0; i < 11; ++i) Frame(0);
  EXPECT_EQ(P(0xE6), 6);
  Frame(0);
  EXPECT_EQ(P(0xE6), 0);
}

TEST_F(F5Test, TheButtonIsTestedOnlyFromTheFrameOfTheLastDirection) {
  Frame(4);
  Frame(6, 0x0200);  // too early: the middle step does not test buttons
  EXPECT_EQ(P(0xE6), 4);
  // No button routine is even called while a middle step runs, so a press made before the last
  // direction is lost and not remembered for later.
  EXPECT_EQ(Count(addr::Player_TestNewPress), 0u);
}

TEST_F(F5Test, TheFloorsOfMoves0And2And4FollowTheirTablesByStrength) {
  // Floors 3, 4, 5 by strength; the window at the press is 12 - waiting frames.
  const struct {
    uint32_t machine;
    std::vector<uint16_t> motion;
    uint16_t last;
    int32_t buttons;  // strength 4: floor 5
    uint8_t move;
  } cases[] = {{0x94, {4, 6}, 2, 0x0040, 0}, {0x90, {4, 5}, 1, 0x0400, 2}, {0x98, {2, 4}, 6, 0x0040, 4}};
  // The buttons used are the highest of their groups, so every row has strength 4 and reads the
  // third floor word. Seven frames leave 12 - 7 = 5, which meets the floor of 5; eight leave 4.
  for (const auto& c : cases) {
    for (int wait : {7, 8}) {  // windows 5 (passes) and 4 (refused)
      SCOPED_TRACE(testing::Message() << c.machine << " " << wait);
      SetUp();
      Motion(c.motion);
      Frame(c.last);
      for (int i = 1; i < wait; ++i) Frame(0);
      Frame(0, c.buttons);
      EXPECT_EQ(P(0x03) == 12, wait == 7);
      if (wait == 7) EXPECT_EQ(P(0x88), c.move);
    }
  }
}

// Button word 0x0210 holds 0x0010 for move 0 and 0x0200 for move 8, and both share the motion 4,
// 6, 2. The first answer, 0, lets move 0 start and the second, 1, refuses move 8. Both checks are
// asked: a start does not cut the list short.
TEST_F(F5Test, TheCheckListRunsItsMachinesInOrderAndTheFirstWins) {
  // Moves 0 (+0x94) and 8 (+0xE6) complete in one frame: +0x94 runs first.
  checks_ = {0, 1};
  Motion({4, 6});
  Frame(2, 0x0210);
  EXPECT_EQ(P(0x88), 0);
  EXPECT_EQ(P(0x94), 0);
  EXPECT_EQ(P(0xE6), 6);  // refused: still waiting for its button
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 2u);
}

// The button word 0x0220 completes move 0 with strength 2 and then move 8, and both are refused.
// Byte +0x169 allows deferral, so the first refusal stores its move and strength and sets the
// marker +0x16D. The marker then keeps move 8 from overwriting the record.
TEST_F(F5Test, TheFirstRefusedCommandOfTheFrameKeepsItsRecord) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x16D, 1);  // a record of the last frame: cleared by the check list
  Motion({4, 6});
  Frame(2, 0x0220);
  EXPECT_EQ(P(0x16A), 0);
  EXPECT_EQ(P(0x16B), 2);
  EXPECT_EQ(P(0x16D), 1);
  EXPECT_NE(P(0x03), 12);
  // A refused machine is not reset. It waits on at its button step, so a later press within the
  // window can still start the move.
  EXPECT_EQ(P(0x94), 6);
  EXPECT_EQ(P(0xE6), 6);
}

// With +0x169 at 0 the move number is still written to +0x16A, but the marker +0x16D stays 0. The
// number alone therefore does not show that a deferred command is waiting.
TEST_F(F5Test, ARefusalWithoutDeferralMarksNothing) {
  refused_ = 1;
  Motion({4, 6});
  Frame(2, 0x0200);
  EXPECT_EQ(P(0x16A), 8);
  EXPECT_EQ(P(0x16D), 0);
}

// The last three dispatchers are reached at their own addresses, where the port's hooks may stand in
// their place; the check list itself and the special-move state routine stand at theirs.
TEST_F(F5Test, TheCheckListCallsTheLastThreeDispatchersAtTheirAddresses) {
  StubAll({addr::F5_DispatchE6, addr::F5_DispatchE8, addr::F5_DispatchEA});
  PutU8(kPlayer + 0x16D, 1);
  Motion({4});
  EXPECT_EQ(P(0x16D), 0);
  EXPECT_EQ(P(0x94), 2);  // the other machines run as host code
  EXPECT_EQ(P(0xE6), 0);
  std::vector<uint32_t> dispatched;
  // The call list may hold other calls as well, so it is filtered to the three dispatchers. Their
  // relative order, +0xEA, then +0xE6, then +0xE8, is what settles a frame in which more than one
  // of them completes.
  for (uint32_t target : Targets(Calls())) {
    if (target == addr::F5_DispatchE6 || target == addr::F5_DispatchE8 || target == addr::F5_DispatchEA) {
      dispatched.push_back(target);
    }
  }
  EXPECT_EQ(dispatched, (std::vector<uint32_t>{addr::F5_DispatchEA, addr::F5_DispatchE6, addr::F5_DispatchE8}));
}

// The same routines reached through the installed table. The check list with stick 4 moves +0xE6
// and +0x94 to step 2. Dask_CommandCheckA with stick 6 then takes +0xE6 alone to 4. Stick 2 starts
// +0xE8 but not +0xEA, whose first direction is 1.
TEST_F(F5Test, TheGuestRoutinesAtTheirAddresses) {
  PutU16(kPlayer + 0x3A4, 4);
  PutU8(kPlayer + 0x16D, 1);
  CallGuest(addr::F5_CheckList);
  EXPECT_EQ(P(0x16D), 0);
  EXPECT_EQ(P(0xE6), 2);
  EXPECT_EQ(P(0x94), 2);
  PutU16(kPlayer + 0x3A4, 6);
  CallGuest(addr::Dask_CommandCheckA);
  EXPECT_EQ(P(0xE6), 4);
  PutU16(kPlayer + 0x3A4, 2);
  CallGuest(addr::F5_DispatchE8);
  EXPECT_EQ(P(0xE8), 2);
  CallGuest(addr::F5_DispatchEA);
  EXPECT_EQ(P(0xEA), 0);
  // A non-zero pause makes the state routine do nothing but count down, so this call needs no move
  // to be set up.
  PutU8(kPlayer + 0x47, 3);
  CallGuest(addr::F5_SpecialMoveState);
  EXPECT_EQ(P(0x47), 2);
}

// At step 4 the super waits for its third direction, 2. While the flag is set the step and the
// window both stand still, so no time is lost: the window is 3 before and after. Stick 2 is also
// the dash's first direction, which shows that the other machines still run in that frame.
TEST_F(F5Test, TheSuperCommandWaitsWhileTheOtherVersionFlagIsSet) {
  PutU8(kPlayer + 0xA0, 4);
  PutU8(kPlayer + 0xA1, 3);
  version_ = 1;
  Frame(2);
  EXPECT_EQ(P(0xA0), 4);
  EXPECT_EQ(P(0xA1), 3);
  EXPECT_EQ(Count(addr::DebugOutputSink), 1u);
  EXPECT_EQ(P(0x98), 2);  // the others run
  version_ = 0;
  Frame(2);
  EXPECT_EQ(P(0xA0), 6);
}

// Stick 4 also put +0x94, +0x90 and +0xE6 into a waiting middle step, yet the sink is called once.
// The call belongs to the super's machine alone.
TEST_F(F5Test, TheSuperCommandsMiddleStepsCallTheSinkWhileWaiting) {
  Frame(4);
  Frame(0);
  EXPECT_EQ(P(0xA0), 2);
  EXPECT_EQ(Count(addr::DebugOutputSink), 1u);
}

// Move 12's full motion is 1, 5, 4, 6, 2. Under the rule set it begins at the 4, so the first
// match jumps straight to step 6, the step that waits for the 6. Without the rule set a 4 in the
// idle step does nothing.
TEST_F(F5Test, Move12UnderTheRuleSetSkipsItsFirstTwoMiddleSteps) {
  PutU8(kRuleSet, 1);
  Frame(4);
  EXPECT_EQ(P(0xEA), 6);
  Frame(1);  // the rule set's first direction was 4, not 1
  EXPECT_EQ(P(0xEA), 6);
  PutU8(kRuleSet, 0);
  SetUp();
  Frame(4);
  EXPECT_EQ(P(0xEA), 0);
}

// Word +0x1D4 holds the low address half of the player's projectile and is 0 when there is none.
// While it is set the completed command goes no further: the rule check is not asked and, although
// +0x169 allows deferral, the filler 0x33 shows that nothing is recorded.
TEST_F(F5Test, ProjectileWaitsForItsLastProjectile) {
  PutU8(kPlayer + 0x169, 1);
  PutU16(kPlayer + 0x1D4, 0x0C00);
  PutU8(kPlayer + 0x16A, 0x33);
  Motion({4, 6});
  Frame(2, 0x0010);
  EXPECT_NE(P(0x03), 12);
  EXPECT_EQ(P(0x16A), 0x33);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

// Byte +0x181 marks the player as airborne. The move then asks Player_VersionRuleCheckB in place
// of the usual check and is never deferred, even with +0x169 set. The strength found, +0x92, is
// written in both runs; the strength used, +0x93, and the air mark +0x9C only when the move
// starts.
TEST_F(F5Test, Move2InTheAirStartsAtOnceOrNotAtAll) {
  for (int refused : {0, 1}) {
    SCOPED_TRACE(refused);
    SetUp();
    air_refused_ = refused;
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x16A, 0x33);
    Motion({4, 5});
    Frame(1, 0x0200);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckB), 1u);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
    EXPECT_EQ(P(0x16A), 0x33);
    EXPECT_EQ(P(0x16D), 0);
    EXPECT_EQ(P(0x92), 2);
    if (refused == 0) {
      EXPECT_EQ(P(0x03), 12);
      EXPECT_EQ(P(0x9C), 1);
      EXPECT_EQ(P(0x93), 2);
    } else {
      EXPECT_NE(P(0x03), 12);
    }
  }
}

// The first frame is refused and recorded as move 2 with strength 4. The machine still stands at
// its button step with 11 frames left, above the floor of 5, so a second press starts the move as
// soon as the check allows it. The start from the ground clears the air mark +0x9C that was left
// set.
TEST_F(F5Test, Move2OnTheGroundRecordsAndMayBeDeferred) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x9C, 1);
  Motion({4, 5});
  Frame(1, 0x0400);
  EXPECT_EQ(P(0x16A), 2);
  EXPECT_EQ(P(0x16B), 4);
  EXPECT_EQ(P(0x16D), 1);
  refused_ = 0;
  Frame(0, 0x0400);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x9C), 0);
}

// The shortened commands: no stick steps, fixed windows, the close buttons.

// Under the rule set moves 8, 10 and 12 differ only by their button, so a case of move 8 meets no other.
TEST_F(F5Test, ShortenedCommandJumpsToTheLastDirectionAndWaitsThere) {
  // With kShortcut set, an idle machine goes to the step of its last direction without looking at
  // the stick. That step is twice the number of directions before it: 4 for the three of move 8,
  // and 8 for the five of the super and of move 12.
  PutU8(kShortcut, 1);
  PutU8(kRuleSet, 1);
  Frame(0);
  EXPECT_EQ(P(0xE6), 4);
  EXPECT_EQ(P(0xA0), 8);
  EXPECT_EQ(P(0xEA), 8);
  const uint8_t window = P(0xE7);
  for (int i = 0; i < 20; ++i) Frame(0);
  EXPECT_EQ(P(0xE6), 4);  // the last step does not count down
  EXPECT_EQ(P(0xE7), window);
  Frame(2, 0x0200);
  EXPECT_EQ(P(0x88), 8);
  EXPECT_EQ(P(0x03), 12);
}

// In the full commands a button window that runs out sends the machine back to 0. Here it falls
// back to step 4, the last-direction step, so the player only has to give that direction again.
TEST_F(F5Test, ShortenedCommandsButtonWaitReturnsToTheLastStep) {
  PutU8(kShortcut, 1);
  Frame(0);
  Frame(2);
  ASSERT_EQ(P(0xE6), 6);
  for (int i = 0; i < 11; ++i) Frame(0);
  EXPECT_EQ(P(0xE6), 6);
  Frame(0);  // runs out: back to the last step, run at once (stick 0 does not match)
  EXPECT_EQ(P(0xE6), 4);
  Frame(2);
  EXPECT_EQ(P(0xE6), 6);
}

TEST_F(F5Test, ShortenedCommandIgnoresTheFloor) {
  PutU8(kShortcut, 1);
  PutU8(kRuleSet, 1);
  Frame(0);
  Frame(2);
  // Forces the window to 2. The next frame counts it to 1, below the floor of 2 that refuses a
  // full command, and the move starts all the same.
  PutU8(kPlayer + 0xE7, 2);
  Frame(0, 0x0200);  // counted down to 1
  EXPECT_EQ(P(0x88), 8);
}

// In each row the button word holds the two upper buttons of the group, 0x20 with 0x40 or 0x200
// with 0x400. When the opponent is in reach this pair stops the moves on +0xE6, +0x94 and +0x90,
// while the dash on +0x98 starts regardless. in_reach_ stays 1 for all rows, since SetUp does not
// reset it.
TEST_F(F5Test, TheCloseButtonsWithTheOpponentInReachCancel) {
  const struct {
    uint32_t machine;
    uint16_t last;
    int32_t buttons;
    bool cancels;
  } cases[] = {{0xE6, 2, 0x0600, true}, {0x94, 2, 0x0060, true}, {0x90, 1, 0x0600, true},
               {0x98, 6, 0x0060, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    SetUp();
    PutU8(kShortcut, 1);
    in_reach_ = 1;
    Frame(0);
    Frame(c.last, c.buttons);
    EXPECT_EQ(P(0x03) == 12, !c.cancels);
    if (c.cancels) EXPECT_EQ(CallsTo(addr::Player_ReachCheckIfAllowed).at(0).d[0], 0u);
  }
}

TEST_F(F5Test, TheCloseTestKeepsTheButtonsForTheStrength) {
  PutU8(kShortcut, 1);
  Frame(0);
  Frame(2, 0x0040);  // no close button pressed: the strength of 0x0040
  EXPECT_EQ(P(0x88), 0);
  EXPECT_EQ(P(0x97), 4);
}

// The clear, window and start routines.

TEST_F(F5Test, WindowRoutinesDrawFromTheirTablesPlusTheBonus) {
  // Each window is the table byte at the random index, plus the bonus byte of the player's side,
  // plus 8 for the super alone. The sum is kept in a byte: 0xFE + 3 gives 1, and with the super's
  // 8 it gives 9.
  const struct {
    void (*routine)(guest::Caller&, uint8_t*);
    uint32_t window, table;
    uint8_t extra;
  } cases[] = {{f5::F5_CommandE6Window, 0xE7, f5::kWindowsE6, 0}, {f5::F5_CommandE8Window, 0xE9, f5::kWindowsE8, 0},
               {f5::F5_CommandEAWindow, 0xEB, f5::kWindowsEA, 0}, {f5::F5_Command90Window, 0x91, f5::kWindows90, 0},
               {f5::F5_Command98Window, 0x99, f5::kWindows98, 0}, {f5::F5_CommandA0Window, 0xA1, f5::kWindowsA0, 8},
               {f5::F5_Command94Window, 0x95, f5::kWindows94, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    SetUp();
    // Selects side 1, so the bonus is read from kBonus + 1. Reading kBonus itself would give the 0
    // written by SetUp and the sum would be 3 short.
    PutU8(kPlayer + 0x381, 1);
    PutU8(kBonus + 1, 3);
    PutU8(c.table + 7, 0xFE);
    Host(c.routine);
    EXPECT_EQ(P(c.window), uint8_t(0xFE + 3 + c.extra));  // the sum wraps
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
    // The shortened commands: 8, no random byte drawn.
    SetUp();
    PutU8(kShortcut, 1);
    Host(c.routine);
    EXPECT_EQ(P(c.window), 8);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
  }
}

// Only the dash has the fixed window, and it draws no random byte for it. The projectile's
// routine, run under the same rule set, still takes 5 from its table.
TEST_F(F5Test, DashWindowIsFifteenUnderTheRuleSet) {
  PutU8(kRuleSet, 1);
  Host(f5::F5_Command98Window);
  EXPECT_EQ(P(0x99), 15);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
  Host(f5::F5_Command94Window);
  EXPECT_EQ(P(0x95), 5);
}

// All seven step bytes are set to 4 first, so a start that cleared a neighbour's machine would be
// noticed. The sub-state bytes +0x04 and +0x05 are also set beforehand: the new move has to begin
// from 0 whatever was running before.
TEST_F(F5Test, StartRoutinesClearOnlyTheirOwnMachine) {
  const struct {
    void (*routine)(guest::Caller&, uint8_t*);
    uint32_t machine;
    uint32_t meter;
  } cases[] = {{f5::F5_StartMove0, 0x94, 2},  {f5::F5_StartMove2, 0x90, 6},  {f5::F5_StartMove4, 0x98, 8},
               {f5::F5_StartMove8, 0xE6, 6},  {f5::F5_StartMove10, 0xE8, 6}, {f5::F5_StartMove12, 0xEA, 6},
               {f5::Player_EnterSpecialMoveClearA0, 0xA0, 0}};
  const uint32_t machines[] = {0x90, 0x94, 0x98, 0xA0, 0xE6, 0xE8, 0xEA};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    SetUp();
    for (uint32_t m : machines) PutU8(kPlayer + m, 4);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 2);
    PutU16(kRam + 0x594, 9);
    Host(c.routine);
    for (uint32_t m : machines) EXPECT_EQ(P(m), m == c.machine ? 0 : 4) << m;
    EXPECT_EQ(P(0x03), 12);
    EXPECT_EQ(P(0x04), 0);
    EXPECT_EQ(P(0x05), 0);
    EXPECT_EQ(P(0x18B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 10);
    // Every start answers 1 in both D0 and the flag result. Callers of the guest routines may read
    // either, so the two have to stay in step.
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    if (c.meter != 0) {
      // The meter is added before the event counter is bumped, and the list shows nothing else.
      // The super's start adds no meter.
      EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Match_BumpEventCounter}));
      EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    } else {
      EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Match_BumpEventCounter});
    }
  }
}

// Clearing touches the step byte only. The window after it keeps its old 6, which does no harm
// because every step that waits loads a new window on entry.
TEST_F(F5Test, ClearRoutines) {
  for (auto [routine, byte] : {std::pair{&f5::F5_CommandE6Clear, 0xE6u}, std::pair{&f5::F5_CommandE8Clear, 0xE8u},
                               std::pair{&f5::F5_CommandEAClear, 0xEAu}}) {
    PutU8(kPlayer + byte, 6);
    PutU8(kPlayer + byte + 1, 6);
    Host(routine);
    EXPECT_EQ(P(byte), 0);
    EXPECT_EQ(P(byte + 1), 6);
  }
  PutU8(kPlayer + 0xA0, 8);
  CallGuest(addr::CurObj_ClearByteA0);
  EXPECT_EQ(P(0xA0), 0);
  EXPECT_TRUE(Calls().empty());
}

// The deferred starts.

TEST_F(F5Test, DeferredStartStartsTheRecordedMove) {
  // A deferred start takes the move from +0x16A and the strength from +0x16B, asks the rule check
  // again and then runs the same start routine as a direct command, so the meter amounts match.
  // Moves 8, 10 and 12 have no strength byte, and the recorded 4 is simply not used.
  const struct {
    uint8_t move;
    uint32_t machine, strength;
    uint32_t meter;
  } cases[] = {{0, 0x94, 0x97, 2}, {2, 0x90, 0x93, 6}, {4, 0x98, 0x9B, 8},
               {8, 0xE6, 0, 6},    {10, 0xE8, 0, 6},   {12, 0xEA, 0, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.move));
    SetUp();
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 4);
    PutU8(kPlayer + 0x9C, 1);
    PutU8(kPlayer + c.machine, 6);
    Host(f5::F5_DeferredMoveStart);
    EXPECT_EQ(P(0x03), 12);
    EXPECT_EQ(P(0x88), c.move);
    EXPECT_EQ(P(c.machine), 0);
    if (c.strength != 0) EXPECT_EQ(P(c.strength), 4);
    // Only move 2 clears the air mark, because a deferred leap is one that was asked for on the
    // ground.
    EXPECT_EQ(P(0x9C), c.move == 2 ? 0 : 1);
    EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

// Without +0x169 the routine answers 0 before any call is made, even with a move number on record.
// D0 is set to 5 beforehand to show that the 0 is written. The last part records move 6, whose
// refusal comes from the super's own rule check.
TEST_F(F5Test, DeferredStartAnswersZeroWithoutDeferralOrWhenRefused) {
  PutU8(kPlayer + 0x16A, 8);
  arc().SetDL(0, 5);
  Host(f5::F5_DeferredMoveStart);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_TRUE(Calls().empty());
  PutU8(kPlayer + 0x169, 1);
  refused_ = 1;
  Host(f5::F5_DeferredMoveStart);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_NE(P(0x03), 12);
  PutU8(kPlayer + 0x16A, 6);
  super_refused_ = 1;
  Host(f5::F5_DeferredMoveStart);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_NE(P(0x03), 12);
}

// With rule bit 5 set the super starts with its strength, its state and its cleared machine as
// usual, but byte +0x88 keeps the earlier move number, here 10. Code that reads +0x88 to tell
// which move is running cannot count on finding 6 there.
TEST_F(F5Test, DeferredSuperMoveKeepsTheMoveByteUnderRuleBit5) {
  for (uint64_t rules : {uint64_t{0}, uint64_t{1} << 5}) {
    SCOPED_TRACE(rules);
    SetUp();
    rules_ = rules;
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, 6);
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + 0x88, 10);
    PutU8(kPlayer + 0xA0, 8);
    Host(f5::F5_DeferredMoveStart);
    EXPECT_EQ(Count(addr::Player_SuperRuleCheckEntry), 1u);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
    EXPECT_EQ(P(0xA3), 2);
    EXPECT_EQ(P(0x88), rules == 0 ? 6 : 10);
    EXPECT_EQ(P(0xA0), 0);
    EXPECT_EQ(P(0x03), 12);
    EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

// The special-move state routine and the attack entries.

TEST_F(F5Test, SpecialMoveStateHoldsDuringTheHitPause) {
  // A pause of 2 holds the move for two whole calls. The call that counts it to 0 still returns
  // early, and the move's first step runs on the third.
  PutU8(kPlayer + 0x47, 2);
  PutU8(kPlayer + 0x88, 2);
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(P(0x47), 1);
  EXPECT_TRUE(Calls().empty());
  Host(f5::F5_SpecialMoveState);
  EXPECT_TRUE(Calls().empty());
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(P(0x47), 0);
  EXPECT_EQ(P(0x04), 2);  // the take-off ran
}

// The leaping move.

TEST_F(F5Test, Move2RunsTheTakeOffOnTheGroundAndTheBoostInTheAir) {
  // The mark +0x9C chooses the first step of move 2. At 0 the take-off runs, sets the airborne
  // byte and leaves +0xE4 alone; at 1 the boost runs and clears +0xE4. Both end in sub-state 2, so
  // the later steps are shared.
  PutU8(kPlayer + 0x88, 2);
  PutU8(kPlayer + 0xE4, 1);
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(P(0x181), 1);
  EXPECT_EQ(P(0xE4), 1);
  SetUp();
  PutU8(kPlayer + 0x88, 2);
  PutU8(kPlayer + 0x9C, 1);
  PutU8(kPlayer + 0xE4, 1);
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(P(0xE4), 0);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(P(0x04), 2);
  // Then the rise, then the fall, in both versions.
  PutU16(kPlayer + 0x3E, 0xFF00);
  Stub(addr::CurObj_MoveUnlessFrozen);
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(P(0x04), 4);
  Stub(addr::CurObj_CheckLanding);
  Stub(addr::Player_EnterState4);
  ClearCalls();
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 1u);
}

// `speed` is the expected horizontal speed word, already negated for facing 0.
struct TakeOff {
  uint8_t facing, strength, rules;
  uint16_t speed;
};

// The strength is a byte offset into a table of three speed words, and kRuleSet chooses between
// two such tables. Strength 2 reads the second word: 0x0220 normally and 0x0320 under the rule
// set. Facing 0 then negates it.
TEST_F(F5Test, LeapStartTakesOffWithTheStrengthsSpeed) {
  const TakeOff cases[] = {{1, 0, 0, 0x0210}, {1, 4, 0, 0x0230}, {0, 2, 0, uint16_t(-0x0220)},
                           {1, 2, 1, 0x0320}, {0, 4, 1, uint16_t(-0x0330)}};
  for (const TakeOff& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.facing) << int(c.strength) << int(c.rules));
    SetUp();
    for (uint32_t s = 0; s < 3; ++s) {
      PutU16(f5::kLeapSpeeds + 2 * s, uint16_t(0x0210 + 0x10 * s));
      PutU16(f5::kLeapSpeedsRules + 2 * s, uint16_t(0x0310 + 0x10 * s));
    }
    PutU8(kRuleSet, c.rules);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x93, c.strength);
    // Stale values in the horizontal acceleration and in the fraction at +0x0E. The take-off must
    // clear both, or an earlier movement would carry over into the leap.
    PutU16(kPlayer + 0x40, 0x1234);
    PutU16(kPlayer + 0x0E, 0x5555);
    Host(f5::F5_LeapStart);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P(0x1A), c.strength / 2 + 2);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.speed);
    EXPECT_EQ(U16(kPlayer + 0x40), 0);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x0400);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0060);
    EXPECT_EQ(U16(kPlayer + 0x0E), 0);
    EXPECT_EQ(P(0x181), 1);
    // The registers are saved and restored around the sound request, because the request takes its
    // parameters in registers the move is still using.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                                       addr::RestoreArcadeRegisters, addr::Player_SetAnimation}));
    const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
    EXPECT_EQ(sound.d[1], 0x67u);
    EXPECT_EQ(sound.d[2], c.facing ? 0x00050010u : 0x00062010u);
    EXPECT_EQ(sound.d[3], 0x0180004Cu);
    ExpectAnimation(0x50, 0);
  }
}

// Side 1 uses its own sound number, 0x13D in place of 0x67. Only the low word of D1 is replaced;
// the upper half, 0xABCD, passes through.
TEST_F(F5Test, LeapSoundOfSide1) {
  PutU8(kPlayer + 0x381, 1);
  arc().SetDL(1, 0xABCD0000u);
  Host(f5::F5_LeapSound);
  EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[1], 0xABCD013Du);
}

// Strength 2 gives a boost of 0x0180. It goes the way the player already moves, whatever the
// facing: -0x0100 becomes -0x0280. Only from a standing start does the facing choose the sign. A
// speed of 0 counts as rising, and the lighter gravity 0x0020 also needs a height of at least
// 0x50. A falling player gets neither.
TEST_F(F5Test, LeapAirBoostAddsToTheFlightWhileRising) {
  const struct {
    const char* name;
    uint16_t vy, height, vx;
    uint8_t facing;
    uint16_t gravity, vx_after;
  } cases[] = {
      {"rising high, facing", 0x0100, 0x0050, 0, 1, 0x0020, 0x0180},
      {"rising low", 0x0000, 0x004F, 0, 1, 0x0048, 0x0180},
      {"rising, facing 0", 0x0100, 0x0080, 0, 0, 0x0020, uint16_t(-0x0180)},
      {"rising, moving backwards", 0x0100, 0x0080, uint16_t(-0x0100), 1, 0x0020, uint16_t(-0x0280)},
      {"rising, moving forwards facing 0", 0x0100, 0x0080, 0x0100, 0, 0x0020, 0x0280},
      {"falling", 0xFF00, 0x0080, 0x0100, 1, 0x0048, 0x0100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (uint32_t s = 0; s < 3; ++s) PutU16(f5::kLeapBoosts + 2 * s, uint16_t(0x0100 + 0x80 * s));
    PutU8(kPlayer + 0x93, 2);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x9D, 1);
    PutU8(kPlayer + 0xE4, 1);
    PutU16(kPlayer + 0x3E, c.vy);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3C, c.vx);
    PutU16(kPlayer + 0x42, 0x0048);
    PutU8(kPlayer + 0x12, c.facing);
    Host(f5::F5_LeapAirBoost);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P(0x9D), 0);
    EXPECT_EQ(P(0xE4), 0);
    EXPECT_EQ(P(0x1A), 3);
    EXPECT_EQ(U16(kPlayer + 0x42), c.gravity);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.vx_after);
    EXPECT_EQ(Targets(Calls()),
              (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::SaveArcadeRegisters,
                                     addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                                     addr::Player_SetAnimation, addr::Player_SideMatchesRam3F0}));
    ExpectAnimation(0x50, 6);
  }
}

// The turn needs a speed below zero. At exactly 0 the rise goes on for another frame, and at
// 0xFFFF, which is -1, sub-state 4 and a new animation begin.
TEST_F(F5Test, LeapRiseTurnsToTheFallWhenTheSpeedGoesDown) {
  Stub(addr::CurObj_MoveUnlessFrozen);
  PutU8(kPlayer + 0x93, 4);
  PutU8(kPlayer + 0x04, 2);
  PutU16(kPlayer + 0x3E, 0);
  Host(f5::F5_LeapRise);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_MoveUnlessFrozen, addr::CurObj_StepAnimation}));
  ClearCalls();
  PutU16(kPlayer + 0x3E, 0xFFFF);
  Host(f5::F5_LeapRise);
  EXPECT_EQ(P(0x04), 4);
  ExpectAnimation(0x50, 4);
}

// On landing, a pointer is read from kLandingParameters and the random byte, 7 here, indexes the
// bytes it points to; the result goes to +0x191. The landing frame leaves through
// Player_EnterState4 and does not step the animation, unlike the frames still in the air.
TEST_F(F5Test, LeapLandEndsOnTheLandingWithARandomParameter) {
  int32_t landed = 0;
  Stub(addr::CurObj_MoveUnlessFrozen);
  Stub(addr::Player_EnterState4);
  Answer(addr::CurObj_CheckLanding, landed, Reply::Register);
  constexpr uint32_t kParameters = 0x40003000u;
  PutU32(f5::kLandingParameters, kParameters);
  PutU8(kParameters + 7, 0x2C);
  PutU8(kPlayer + 0x181, 1);
  Host(f5::F5_LeapLand);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_MoveUnlessFrozen, addr::CurObj_CheckLanding,
                                                     addr::CurObj_StepAnimation}));
  EXPECT_EQ(P(0x181), 1);
  ClearCalls();
  landed = 1;
  Host(f5::F5_LeapLand);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(P(0x191), 0x2C);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_MoveUnlessFrozen, addr::CurObj_CheckLanding,
                                                     addr::Arcade_RandomByte, addr::Player_EnterState4}));
}

// The follow-up command machines.

struct FollowUpCase {
  // One follow-up command: the last entry of `sticks` is given with the button, and `result` is
  // the move number expected in +0xA4.
  const char* name;
  std::vector<uint16_t> sticks;  // the last with the button
  uint32_t machine;
  uint8_t result;
};

// Fixture for the three follow-up machines at +0xA5, +0xA7 and +0xA9. They have window tables of
// their own, which the base fixture does not fill, and they are run without the check list.
class F5FollowUpTest : public F5Test {
 protected:
  void SetUp() override {
    F5Test::SetUp();
    for (uint32_t table : {f5::kWindowsA5, f5::kWindowsA7, f5::kWindowsA9}) {
      for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, i == 7 ? window_ : 0x55);
    }
  }
  void Run(uint16_t stick, int32_t pressed = 0, int32_t released = 0) {
    PutU16(kPlayer + 0x3A4, stick);
    pressed_ = pressed;
    released_ = released;
    Host(f5::F5_RunFollowUpMachines);
  }
};

// The step byte is twice the number of directions matched, so move 8 stands at 4 before its last
// direction and at 6 after it. Completing a follow-up just writes the move number; no state
// changes and the machine is not cleared. The button 0x0400 serves all three, so here the button
// does not tell the moves apart.
TEST_F(F5FollowUpTest, EachFollowUpNamesItsChainMove) {
  const FollowUpCase cases[] = {{"8", {4, 6, 2}, 0xA5, 8}, {"10", {2, 6, 4}, 0xA7, 10},
                                {"12", {1, 5, 4, 6, 2}, 0xA9, 12}};
  for (const FollowUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (std::size_t i = 0; i + 1 < c.sticks.size(); ++i) Run(c.sticks[i]);
    EXPECT_EQ(P(c.machine), 2 * (c.sticks.size() - 1));
    EXPECT_EQ(P(c.machine + 1), 5);
    Run(c.sticks.back(), 0x0400);
    EXPECT_EQ(P(0xA4), c.result);
    EXPECT_EQ(P(c.machine), 2 * c.sticks.size());  // the machine stays at its button step
    EXPECT_EQ(P(c.machine + 1), 12);
  }
}

// The last direction loads 12 and two more frames bring it to 10. The release in the second of
// them is enough to record move 8, so the button need not come with the direction.
TEST_F(F5FollowUpTest, AReleaseLaterInTheButtonWindowCompletes) {
  Run(4);
  Run(6);
  Run(2);
  EXPECT_EQ(P(0xA4), 0);
  Run(0);
  Run(0, 0, 0x0100);
  EXPECT_EQ(P(0xA4), 8);
  EXPECT_EQ(P(0xA6), 10);
}

// Stick 4 loads 5 and four wrong frames leave 1. The fifth frame counts to 0 and resets before the
// stick is read, so the correct 6 comes one frame too late.
TEST_F(F5FollowUpTest, TheWindowResetsAndAWrongDirectionWaits) {
  Run(4);
  for (int i = 0; i < 4; ++i) Run(3);  // a wrong direction waits while the window lasts
  EXPECT_EQ(P(0xA5), 2);
  EXPECT_EQ(P(0xA6), 1);
  Run(6);  // the window runs out first
  EXPECT_EQ(P(0xA5), 0);
}

TEST_F(F5FollowUpTest, TheLaterMachineWinsInOneFrame) {
  // 2, 6, 4 (move 10) and ..., 4, 6, 2 (move 8) end on one frame only for different last directions; make
  // the +0xA5 and +0xA7 machines both wait for their button.
  PutU8(kPlayer + 0xA5, 6);
  PutU8(kPlayer + 0xA6, 5);
  PutU8(kPlayer + 0xA7, 6);
  PutU8(kPlayer + 0xA8, 5);
  Run(0, 0x0200);
  EXPECT_EQ(P(0xA4), 10);
}

TEST_F(F5FollowUpTest, SettersAndResets) {
  for (auto [routine, byte] : {std::pair{&f5::F5_FollowUp8Reset, 0xA5u}, std::pair{&f5::F5_FollowUp10Reset, 0xA7u},
                               std::pair{&f5::CurObj_ClearByteA9, 0xA9u}}) {
    PutU8(kPlayer + byte, 4);
    Host(routine);
    EXPECT_EQ(P(byte), 0);
  }
  for (auto [routine, result] : {std::pair{&f5::F5_FollowUp8Done, 8}, std::pair{&f5::F5_FollowUp10Done, 10},
                                 std::pair{&f5::F5_FollowUp12Done, 12}}) {
    Host(routine);
    EXPECT_EQ(P(0xA4), result);
  }
  PutU8(kBonus, 9);  // no bonus for the follow-ups' windows
  for (auto [routine, byte, table] : {std::tuple{&f5::F5_FollowUp8Window, 0xA6u, f5::kWindowsA5},
                                      std::tuple{&f5::F5_FollowUp10Window, 0xA8u, f5::kWindowsA7},
                                      std::tuple{&f5::F5_FollowUp12Window, 0xAAu, f5::kWindowsA9}}) {
    // Each table's entry 7 is given the offset of the window byte it belongs to, so a routine that
    // used another machine's table or wrote to another machine's byte would be caught.
    PutU8(table + 7, uint8_t(byte));
    Host(routine);
    EXPECT_EQ(P(byte), byte);
  }
}

// Without a new button both entries answer 0 and leave the posture, the +0xE5 mark and the start
// counter as they were. D0 starts at 7 so that the 0 must have been written.
TEST_F(F5Test, AttackEntryWithoutANewButtonChangesNothing) {
  for (auto entry : {&f5::F5_AttackEntry, &f5::F5_AttackEntry0}) {
    SetUp();
    PutU8(kPlayer + 0x188, 2);
    PutU8(kPlayer + 0xE5, 1);
    arc().SetDL(0, 7);
    Host(entry);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(P(0x188), 2);
    EXPECT_EQ(P(0xE5), 1);
    EXPECT_EQ(U16(kRam + 0x594), 0);
  }
}

// This entry sets posture 4, clears +0xE5 and +0x87 and passes the held-button word from +0x390 on
// in D6, where the set-up routines look for directions. It does not change the state byte +0x03,
// which stays 8.
TEST_F(F5Test, AttackEntryStartsAPosture4Attack) {
  attack_button_ = 1;
  PutU8(kPlayer + 0x03, 8);
  PutU8(kPlayer + 0xE5, 1);
  PutU8(kPlayer + 0x87, 1);
  PutU16(kPlayer + 0x390, 0x0024);
  Host(f5::F5_AttackEntry);
  EXPECT_EQ(P(0x188), 4);
  EXPECT_EQ(P(0xE5), 0);
  EXPECT_EQ(P(0x87), 0);
  EXPECT_EQ(P(0x03), 8);
  EXPECT_EQ(arc().DW(6), 0x0024);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
}

// The kind at +0x186 is 0 or 2, so 2 selects the second entry, kHandler + 4. The handler receives
// the held buttons in D6. Unlike F5_AttackEntry, this one leaves the +0xE5 mark set.
TEST_F(F5Test, AttackEntry0StartsAPosture0AttackThroughItsSetUpTable) {
  attack_button_ = 1;
  LayTable(f5::kAttackSetups0, 2);
  PutU8(kPlayer + 0x186, 2);
  PutU8(kPlayer + 0x188, 4);
  PutU8(kPlayer + 0xE5, 1);
  PutU16(kPlayer + 0x390, 0x0108);
  Host(f5::F5_AttackEntry0);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_ReadAttackButton, kHandler + 4}));
  EXPECT_EQ(CallsTo(kHandler + 4).at(0).d[6] & 0xFFFF, 0x0108u);
  EXPECT_EQ(P(0x188), 0);
  EXPECT_EQ(P(0xE5), 1);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
}

// Even the frame that counts the pause from 1 to 0 does nothing else; the attack goes on with the
// next one.
TEST_F(F5Test, AttackStateHoldsDuringTheHitPause) {
  PutU8(kPlayer + 0x47, 1);
  Host(f5::F5_AttackState);
  EXPECT_EQ(P(0x47), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(F5Test, AttackByStrengthRunsTheSetUpThenAnimation4A) {
  LayTable(f5::kStrengthSetups, 3);
  // The set-up, reached through the third entry for strength 4, is what chooses the sub-index.
  // Animation 0x4A has to be started after it returns, with the 5 it has just written.
  Stub(kHandler + 8, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x180, 5); });
  PutU8(kPlayer + 0x187, 4);
  arc().SetDL(0, 0);
  Host(f5::F5_AttackByStrength);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kHandler + 8, addr::Player_SetAnimation}));
  ExpectAnimation(0x4A, 5);
}

// Two ways of indexing: the sub-index at +0x180 counts by ones and is used as it is, while the
// state bytes +0x04 and +0x05 count by twos and are halved. Value 20 in +0x04 therefore means
// entry 10, and a table of eleven entries covers 0 to 20.
TEST_F(F5Test, TheSmallDispatchersCallTheirTablesEntry) {
  const struct {
    void (*routine)(guest::Caller&, uint8_t*);
    uint32_t byte, table, entries;
    uint8_t value;
    uint32_t entry;
  } cases[] = {{f5::F5_DispatchBySubIndexA, 0x180, f5::kSubIndexA, 7, 3, 3},
               {f5::F5_DispatchBySubIndexB, 0x180, f5::kSubIndexB, 3, 2, 2},
               {f5::F5_DispatchSubStateA, 0x04, f5::kSubStateA, 3, 4, 2},
               {f5::F5_DispatchSubStateB, 0x04, f5::kSubStateB, 6, 10, 5},
               {f5::F5_DispatchSubStateC, 0x04, f5::kSubStateC, 2, 2, 1},
               {f5::F5_DispatchSubStateD, 0x04, f5::kSubStateD, 5, 8, 4},
               {f5::F5_DispatchSubStateE, 0x04, f5::kSubStateE, 6, 6, 3},
               {f5::F5_DispatchSubStateF, 0x04, f5::kSubStateF, 11, 20, 10},
               {f5::F5_DispatchSubSubState, 0x05, f5::kSubSubState, 5, 8, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    SetUp();
    LayTable(c.table, c.entries);
    PutU8(kPlayer + c.byte, c.value);
    arc().SetDL(0, 0);
    Host(c.routine);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{kHandler + 4 * c.entry});
  }
}

// The player moves 2 pixels towards the facing and the distance is taken afterwards. The bounds
// are not symmetric: going up, 0x102 to 0x131 is 0x2F and arrives while 0x30 does not; going down,
// 0x0FE to 0x0CE is -0x30 and still arrives. The position's fraction at +0x0A is left alone.
TEST_F(F5Test, WalkToSequenceObjectStopsWithin0x30Pixels) {
  const struct {
    uint8_t facing;
    uint16_t player_x, object_x;
    bool arrives;
  } cases[] = {{1, 0x100, 0x131, true},   // 0x2F after the step
               {1, 0x100, 0x132, false},  // exactly 0x30: walks on
               {0, 0x100, 0x0CE, true},   // -0x30 after the step
               {0, 0x100, 0x0CD, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object_x);
    SetUp();
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, c.player_x);
    PutU16(kPlayer + 0x0A, 0x8000);
    // The object is named by a 16-bit offset from the start of work RAM, not by a full address.
    PutU16(kPlayer + 0xD0, 0x1200);
    PutU16(kRam + 0x1200 + 0x08, c.object_x);
    PutU8(kPlayer + 0x05, 2);
    Host(f5::F5_WalkToSequenceObject);
    EXPECT_EQ(U16(kPlayer + 0x08), uint16_t(c.player_x + (c.facing ? 2 : -2)));
    EXPECT_EQ(U16(kPlayer + 0x0A), 0x8000);
    EXPECT_EQ(P(0x05), c.arrives ? 4 : 2);
    EXPECT_EQ(Targets(Calls()),
              std::vector<uint32_t>{c.arrives ? addr::DebugOutputSink : addr::CurObj_StepAnimation});
  }
}

// The file's shared move states.

TEST_F(F5Test, HighAboveGroundTestByTheVerticalMotion) {
  // The height is taken relative to 40 and the limit depends on the motion: 48 while falling, 56
  // when rising or still. So 88 is high for a falling player, and 96 is needed otherwise. The
  // comparison is unsigned, which is why a height of 39 counts as high.
  const struct {
    uint16_t height, vy;
    uint32_t high;
  } cases[] = {{40 + 48, 0xFFFF, 1}, {40 + 47, 0xFFFF, 0}, {40 + 55, 0x0001, 0}, {40 + 56, 0x0000, 1},
               {39, 0x0000, 1}};  // below 40 the difference wraps
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, c.vy);
    Host(f5::F5_HighAboveGroundTest);
    EXPECT_EQ(arc().DL(0), c.high);
    EXPECT_EQ(arc().FR(), int32_t(c.high));
  }
}

// A negative speed sets the facing byte to 1, a positive one sets it to 0, and no speed keeps it.
// The step also loads a pause of 8 into +0x47, which holds the state routines before the next
// sub-state runs.
TEST_F(F5Test, TurnToMotionFacesTheWayOfTheMotion) {
  const struct {
    uint16_t vx;
    uint8_t facing, after;
  } cases[] = {{0xFF00, 0, 1}, {0x0100, 1, 0}, {0x0000, 1, 1}, {0x0000, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vx);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x3C, c.vx);
    PutU8(kPlayer + 0x12, c.facing);
    Host(f5::F5_TurnToMotion);
    EXPECT_EQ(P(0x04), 4);
    EXPECT_EQ(P(0x47), 8);
    EXPECT_EQ(P(0x12), c.after);
  }
}

// The landing answers 1 from the start, so the first part shows that a rising player is never
// asked about it; otherwise the move could end on the frame it leaves the ground. Landing clears
// the airborne byte and ends the move in place of an animation step.
TEST_F(F5Test, AirLandingStepTestsTheLandingOnlyWhileFalling) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed, Reply::Register);
  PutU8(kPlayer + 0x181, 1);
  PutU16(kPlayer + 0x3E, 0x0100);
  Host(f5::F5_AirLandingStep);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::AnimationStep_Call}));
  ClearCalls();
  PutU16(kPlayer + 0x3E, 0xFF00);
  Host(f5::F5_AirLandingStep);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                     addr::SoundCmd_PlayCommonSound, addr::Player_ResetByFrameFlag}));
  ClearCalls();
  landed = 0;
  PutU8(kPlayer + 0x181, 1);
  Host(f5::F5_AirLandingStep);
  EXPECT_EQ(P(0x181), 1);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                     addr::AnimationStep_Call}));
}

// The cue byte at +0x15 is signed. 0x7F is positive and the move just goes on; 0x80 is negative
// and starts the grab, which goes to sub-state 8 and puts the opponent into state 20.
TEST_F(F5Test, AirGrabStepGrabsOnANegativeCue) {
  PutU8(kPlayer + 0x15, 0x7F);
  Host(f5::F5_AirGrabStep);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::AnimationStep_Call}));
  ClearCalls();
  PutU8(kPlayer + 0x15, 0x80);
  PutU8(kPlayer + 0x12, 1);
  Host(f5::F5_AirGrabStep);
  EXPECT_EQ(P(0x04), 8);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove,
                                                     addr::SoundCmd_PlayAtObjectFacing, addr::Opponent_EnterState20}));
  const auto sound = Only(addr::SoundCmd_PlayAtObjectFacing);
  EXPECT_EQ(sound.d[1], 0x013E0068u);
  EXPECT_EQ(sound.d[3] & 0xFFFF, 0x80u);
  const auto hold = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(hold.d[0], 0u);
  EXPECT_EQ(hold.d[1] & 0xFF, 0u);
  EXPECT_EQ(hold.d[2], 11u);
}

// The last-frame mark is the top bit of the word at +0x14. 0x0100 is non-zero but lacks that bit,
// so the animation is only stepped.
TEST_F(F5Test, NextAnimation4AOnTheLastFrame) {
  PutU8(kPlayer + 0x04, 2);
  PutU16(kPlayer + 0x14, 0x0100);
  Host(f5::F5_NextAnimation4A);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::AnimationStep_Call});
  ClearCalls();
  PutU16(kPlayer + 0x14, 0x8000);
  Host(f5::F5_NextAnimation4A);
  EXPECT_EQ(P(0x04), 4);
  ExpectAnimation(0x4A, 8);
}

// The hold in which the opponent is hit repeatedly. The three answers decide whether the
// opponent's count ended, whether the player's own count came round, and whether the hit broke the
// hold. Byte +0x1A starts at 5 so that the hold does not run out in the first call.
class F5HeldHitTest : public F5Test {
 protected:
  void SetUp() override {
    F5Test::SetUp();
    Answer(addr::Opponent_CountDownWord7C, opponent_done_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, reloaded_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, broke_free_, Reply::Register);
    PutU8(kPlayer + 0x1A, 5);
    PutU16(kPlayer + 0x18, 7);
  }
  int32_t opponent_done_ = 0, reloaded_ = 0, broke_free_ = 0;
};

// The hold's own count is taken down first. Going from 1 to 0 it ends the hold before either
// count-down routine is called, and the cue 3 waiting in +0x15 brings no hit. In the second half
// four frames are left, and it is the opponent's count that ends it.
TEST_F(F5HeldHitTest, TheHoldEndsWhenItsCountRunsOutBeforeAnyHit) {
  PutU8(kPlayer + 0x1A, 1);
  PutU8(kPlayer + 0x15, 3);
  PutU8(kPlayer + 0x12, 1);
  Host(f5::F5_HeldHitState);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag}));
  EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, 1u);
  opponent_done_ = 1;
  PutU8(kPlayer + 0x1A, 5);
  ClearCalls();
  Host(f5::F5_HeldHitState);
  EXPECT_EQ(P(0x1A), 4);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState,
                                                     addr::Player_ResetByFrameFlag}));
}

// When the player's count comes round on a cue frame, the hit is applied once and the cue byte is
// cleared, so that the same animation frame cannot hit again. The word at +0x18 is set to 1. If
// the hit breaks the hold, the move ends without an animation step.
TEST_F(F5HeldHitTest, AHitOnACueFrame) {
  reloaded_ = 1;
  PutU8(kPlayer + 0x15, 3);
  Host(f5::F5_HeldHitState);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  EXPECT_EQ(P(0x15), 0);
  const auto hit = Only(addr::Player_ApplyHeldHit);
  EXPECT_EQ(hit.d[2] & 0xFFFF, 10u);
  EXPECT_EQ(hit.d[3] & 0xFFFF, 2u);
  EXPECT_EQ(hit.d[4] & 0xFFFF, uint16_t(-51));
  EXPECT_EQ(hit.d[5] & 0xFFFF, 0x43u);
  EXPECT_EQ(hit.d[6], 0x0111004Du);
  EXPECT_EQ(Calls().back().target, addr::CurObj_StepAnimation);
  broke_free_ = 1;
  PutU8(kPlayer + 0x15, 3);
  ClearCalls();
  Host(f5::F5_HeldHitState);
  EXPECT_EQ(Calls().back().target, addr::Player_ResetByFrameFlag);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

TEST_F(F5HeldHitTest, NoCueNoHit) {
  Host(f5::F5_HeldHitState);
  EXPECT_EQ(U16(kPlayer + 0x18), 7);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C,
                                                     addr::CurObj_StepAnimation}));
}

// The shift is added on the last frame only and is subtracted for facing 0. F5_StepWithCueDrift
// uses a fixed 43, while F5_ChainMoveEnd takes a word by move number: 8, 10 and 12 read the first,
// second and third. Only the whole part of the position changes.
TEST_F(F5Test, TheEndingsShiftThePlayerOnceOnTheLastFrame) {
  const struct {
    void (*routine)(guest::Caller&, uint8_t*);
    uint8_t move, facing;
    uint16_t x_after;
  } cases[] = {{f5::F5_StepWithCueDrift, 8, 1, 0x100 + 43}, {f5::F5_StepWithCueDrift, 8, 0, 0x100 - 43},
               {f5::F5_ChainMoveEnd, 8, 1, 0x110},          {f5::F5_ChainMoveEnd, 10, 1, 0x120},
               {f5::F5_ChainMoveEnd, 12, 0, 0x100 - 0x30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.move) << int(c.facing));
    SetUp();
    for (uint32_t i = 0; i < 3; ++i) PutU16(f5::kChainShifts + 2 * i, uint16_t(0x10 * (i + 1)));
    PutU8(kPlayer + 0x88, c.move);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, 0x100);
    PutU16(kPlayer + 0x0A, 0x4000);
    PutU16(kPlayer + 0x14, 0x0005);
    Host(c.routine);
    EXPECT_EQ(U16(kPlayer + 0x08), 0x100);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    ClearCalls();
    PutU16(kPlayer + 0x14, 0x8005);
    Host(c.routine);
    EXPECT_EQ(U16(kPlayer + 0x08), c.x_after);
    EXPECT_EQ(U16(kPlayer + 0x0A), 0x4000);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  }
}

TEST_F(F5Test, StepWithCueDriftAddsTheSignedCue) {
  PutU16(kPlayer + 0x2AA, 10);
  // The cue 0xFD is -3 as a signed byte, so the drift goes from 10 to 7. Added unsigned it would
  // come to 263.
  PutU16(kPlayer + 0x14, 0x00FD);
  Host(f5::F5_StepWithCueDrift);
  EXPECT_EQ(U16(kPlayer + 0x2AA), 7);
}

// The chain moves.

TEST_F(F5Test, ChainMoveStartClearsTheFollowUpsAndStartsItsAnimation) {
  // The start wipes everything the previous link of the chain left behind: the recorded follow-up
  // +0xA4, its three machines, the latched button +0xEC and the drift word. Without that, an old
  // follow-up would chain again at once. Moves 8, 10 and 12 become variants 0, 1 and 2 of
  // animation 0x56.
  for (uint8_t move : {8, 10, 12}) {
    SCOPED_TRACE(int(move));
    SetUp();
    PutU8(kPlayer + 0x88, move);
    for (uint32_t byte : {0xA4u, 0xA5u, 0xA7u, 0xA9u, 0xECu}) PutU8(kPlayer + byte, 4);
    PutU16(kPlayer + 0x2AA, 0x1234);
    // The strength sound is asked for with whatever Player_SetAnimation leaves in D0, so the stub
    // puts a known word there and the sound call is checked for it.
    Stub(addr::Player_SetAnimation, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDW(0, 0x0A06); });
    Host(f5::F5_ChainMoveStart);
    EXPECT_EQ(P(0x04), 2);
    for (uint32_t byte : {0xA4u, 0xA5u, 0xA7u, 0xA9u, 0xECu}) EXPECT_EQ(P(byte), 0) << byte;
    EXPECT_EQ(P(0x2A7), 1);
    EXPECT_EQ(U16(kPlayer + 0x2AA), 0);
    ExpectAnimation(0x56, (move - 8) / 2);
    const auto sound = Only(addr::SoundCmd_PlayStrengthSound);
    EXPECT_EQ(sound.d[0] & 0xFFFF, 0x0A06u);
    EXPECT_EQ(sound.d[2], 0u);
  }
}

// A chain move caught in its running step: state 12, move 10, sub-state 2, facing 1. The end steps
// are 0x08, 0x10 and 0x18, so move 10 ends with a shift of 0x10.
class F5ChainTest : public F5Test {
 protected:
  void SetUp() override {
    F5Test::SetUp();
    for (uint32_t i = 0; i < 3; ++i) PutU16(f5::kChainEndSteps + 2 * i, uint16_t(0x08 * (i + 1)));
    PutU8(kPlayer + 0x03, 12);
    PutU8(kPlayer + 0x88, 10);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, 1);
    PutU16(kPlayer + 0x08, 0x200);
    PutU16(kPlayer + 0x2AA, 0x20);
  }
  // One frame of the run on a frame with this image word (as the step leaves it) and these buttons held.
  void RunFrame(uint16_t image, uint16_t held = 0) {
    PutU16(kPlayer + 0x14, image);
    PutU16(kPlayer + 0x390, held);
    Host(f5::F5_SpecialMoveState);
  }
};

TEST_F(F5ChainTest, AFrameWithoutCueAddsItsStep) {
  RunFrame(0x00FE);
  EXPECT_EQ(U16(kPlayer + 0x2AA), 0x1E);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(Calls().front().target, addr::CurObj_StepAnimation);
}

// The end step takes the position from 0x200 to 0x210, and the gathered drift is dropped to 0, its
// last step of 3 included. The recovery is variant 7, the move's own 1 plus 6.
TEST_F(F5ChainTest, TheLastFrameGoesOnToTheRecovery) {
  RunFrame(0x8003);
  EXPECT_EQ(U16(kPlayer + 0x08), 0x210);
  EXPECT_EQ(U16(kPlayer + 0x2AA), 0);
  EXPECT_EQ(P(0x04), 4);
  ExpectAnimation(0x56, 1 + 6);
  EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 0u);
}

// With a move recorded in +0xA4, the last frame still applies the end step of the finished move,
// here 0x10 backwards, and only then changes the move number. Sub-state 0 makes the next frame run
// the new move's start, so no animation is set in this one.
TEST_F(F5ChainTest, ARecordedFollowUpChainsAfterTheEndStep) {
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0xA4, 12);
  PutU8(kPlayer + 0xA5, 2);  // a machine that would move if it ran
  PutU8(kPlayer + 0xA6, 1);
  RunFrame(0x8000);
  EXPECT_EQ(P(0xA5), 2);  // the follow-up machines no longer run
  EXPECT_EQ(U16(kPlayer + 0x08), 0x200 - 0x10);
  EXPECT_EQ(P(0x88), 12);
  EXPECT_EQ(P(0x04), 0);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  // The next frame starts the chosen move.
  Host(f5::F5_SpecialMoveState);
  EXPECT_EQ(P(0x04), 2);
  ExpectAnimation(0x56, 2);
}

// The follow-up machines run in every frame of the move, before its end, which is how the recorded
// move gets into +0xA4 in the first place.
TEST_F(F5ChainTest, AFollowUpCommandDuringTheRunIsRecorded) {
  const uint16_t sticks[] = {2, 6, 4};
  for (uint16_t stick : sticks) {
    PutU16(kPlayer + 0x3A4, stick);
    pressed_ = stick == 4 ? 0x0100 : 0;
    RunFrame(0x0000);
  }
  EXPECT_EQ(P(0xA4), 10);
}

TEST_F(F5ChainTest, ACueFrameWithoutAHeldButtonOnlyAddsItsStep) {
  // On a cue 2 frame without a button the end test is skipped: the drift grows from 0x20 to 0x21,
  // but the position stays and the sub-state does not go on to the recovery.
  RunFrame(0x8201);  // cue 2, the last frame
  EXPECT_EQ(U16(kPlayer + 0x2AA), 0x21);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U16(kPlayer + 0x08), 0x200);
  EXPECT_EQ(P(0xEC), 0);
}

// A held button, read from +0x390, is enough; no new press is needed. The branch leaves before the
// drift is added, so +0x2AA stays 0x20, and starts variant 4, the move's 1 plus 3.
TEST_F(F5ChainTest, AHeldButtonOnACue2FrameStartsTheFollowUpAttack) {
  Stub(addr::Player_SetAnimation, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDW(0, 0x0013); });
  RunFrame(0x0200, 0x0400);
  EXPECT_EQ(P(0xEC), 1);
  EXPECT_EQ(P(0x04), 6);
  ExpectAnimation(0x56, 1 + 3);
  EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFFFF, 0x0013u);
  EXPECT_EQ(U16(kPlayer + 0x2AA), 0x20);
}

TEST_F(F5ChainTest, AnEarlyCueLatchesTheButtonForTheCue2Frame) {
  RunFrame(0x0101, 0x0100);  // cue 1 with a button held: latched, then the end test (not the last frame)
  EXPECT_EQ(P(0xEC), 1);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U16(kPlayer + 0x2AA), 0x21);
  RunFrame(0x0200, 0);  // released: the latch starts the attack
  EXPECT_EQ(P(0x04), 6);
}

TEST_F(F5ChainTest, TheFollowUpAttackRunsTheDriftEnding) {
  PutU8(kPlayer + 0x04, 6);
  RunFrame(0x8000);
  EXPECT_EQ(U16(kPlayer + 0x08), 0x200 + 43);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
}

// The attack set-ups.

struct SetupCase {
  // One attack set-up with its inputs and the variant it should pick. `record` is the number of
  // the reach record asked about for a throw, which differs between the set-ups.
  const char* name;
  void (*routine)(guest::Caller&, uint8_t*);
  uint16_t sides;  // D6.w
  int32_t reach;
  uint16_t distance;
  uint8_t sub_index;
  uint8_t permission;
  int32_t sound;     // -1: none
  int32_t record;    // the reach record asked, -1: none
};

// Distance picks the near or far variant, and the limits differ: 25 and above is far for lower 0,
// 33 for upper 1, 41 for upper 2. A side held with the opponent in reach replaces both with the
// throw variant, which plays no strength sound. Just bits 0 and 1 of D6 count as sides, so 0x0004
// never asks for the reach.
TEST_F(F5Test, AttackSetUpsChooseTheirVariant) {
  const SetupCase cases[] = {
      {"lower 0 at the threshold", f5::F5_SetupLower0, 0x0003, 1, 25, 1, 1, 0, -1},
      {"lower 0 below", f5::F5_SetupLower0, 0, 0, 24, 0, 0, 0, -1},
      {"upper 0 at 0", f5::F5_SetupUpper0, 0, 0, 0, 0, 1, 0, -1},
      {"upper 0 any distance", f5::F5_SetupUpper0, 0, 0, 1, 1, 1, 0, -1},
      {"upper 1 at 32", f5::F5_SetupUpper1, 0, 0, 32, 2, 0, 1, -1},
      {"upper 1 above 32", f5::F5_SetupUpper1, 0x0004, 1, 33, 3, 0, 1, -1},
      {"upper 1 close", f5::F5_SetupUpper1, 0x0001, 1, 33, 7, 0, -1, 3},
      {"upper 1 sides, out of reach", f5::F5_SetupUpper1, 0x0002, 0, 0, 2, 0, 1, 3},
      {"upper 2 at 41", f5::F5_SetupUpper2, 0, 0, 41, 5, 0, 2, -1},
      {"upper 2 below 41", f5::F5_SetupUpper2, 0, 0, 40, 4, 0, 2, -1},
      {"upper 2 close", f5::F5_SetupUpper2, 0x0002, 1, 40, 6, 0, -1, 0},
      {"lunge", f5::F5_SetupUpper2Lunge, 0, 0, 0, 5, 0, 2, -1},
      {"lunge close", f5::F5_SetupUpper2Lunge, 0x0001, 1, 0, 6, 0, -1, 1},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    int32_t reach = c.reach;
    Answer(addr::Player_ReachCheckMode0, reach, Reply::Register);
    // The bits above the directions are set as well, so a set-up that tested the whole word
    // instead of the two side bits would ask for the reach in every row.
    arc().SetDL(6, 0xFFF0u | c.sides);
    PutU16(kPlayer + 0x182, c.distance);
    PutU16(kPlayer + 0x2AA, 0x1234);
    Host(c.routine);
    EXPECT_EQ(P(0x180), c.sub_index);
    EXPECT_EQ(P(0x87), c.permission);
    if (c.sound < 0) {
      EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 0u);
    } else {
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], uint32_t(c.sound));
    }
    if (c.record < 0) {
      EXPECT_EQ(Count(addr::Player_ReachCheckMode0), 0u);
    } else {
      EXPECT_EQ(Only(addr::Player_ReachCheckMode0).d[0], uint32_t(c.record));
    }
    // The lunge alone sets +0x2A7 and clears the drift word, and only when it really lunges. When
    // it turns into a throw, both stay as they were.
    const bool lunge = c.routine == f5::F5_SetupUpper2Lunge && c.sound >= 0;
    EXPECT_EQ(P(0x2A7), lunge ? 1 : 0);
    EXPECT_EQ(U16(kPlayer + 0x2AA), lunge ? 0 : 0x1234);
  }
}

// A distance of 100 puts every set-up on its far variant. The threshold stored at +0x84 is a value
// of its own and need not be the limit the set-up compares with: upper 1 switches above 32 and
// stores 0.
TEST_F(F5Test, AttackSetUpsLoadTheAttacksParameters) {
  const struct {
    void (*routine)(guest::Caller&, uint8_t*);
    uint16_t mask;
    uint8_t sub_index;
    uint16_t threshold;
  } cases[] = {{f5::F5_SetupLower0, 0x0010, 1, 25}, {f5::F5_SetupUpper0, 0x0100, 1, 0},
               {f5::F5_SetupUpper1, 0x0200, 3, 0},  {f5::F5_SetupUpper2, 0x0400, 5, 41},
               {f5::F5_SetupUpper2Lunge, 0x0400, 5, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    SetUp();
    PutU16(kPlayer + 0x182, 100);
    Host(c.routine);
    EXPECT_EQ(U16(kPlayer + 0x80), c.mask);
    EXPECT_EQ(P(0x86), c.sub_index);
    EXPECT_EQ(U16(kPlayer + 0x84), c.threshold);
  }
}

// Any horizontal speed takes the next sub-index, whichever way it points: 0xFF80 is negative and
// gives 5 just as a positive speed would. The animation uses the sub-index that results.
TEST_F(F5Test, MovingAttackStartTakesTheNextSubIndexWhileMoving) {
  for (uint16_t vx : {0x0000, 0xFF80}) {
    SCOPED_TRACE(vx);
    SetUp();
    PutU8(kPlayer + 0x187, 4);
    PutU16(kPlayer + 0x3C, vx);
    Host(f5::F5_MovingAttackStart);
    EXPECT_EQ(P(0x180), vx ? 5 : 4);
    ExpectAnimation(0x48, vx ? 5 : 4);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 2u);
  }
}

// The table holds six animation numbers, chosen by posture and kind together. The number found is
// kept at +0x82 and then started with the sub-index as its variant.
TEST_F(F5Test, AttackAnimationStartByPostureAndKind) {
  for (uint32_t i = 0; i < 6; ++i) PutU16(f5::kAttackAnimations + 2 * i, uint16_t(0x60 + i));
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x188, 2);
  PutU8(kPlayer + 0x186, 2);  // byte offset 6: the fourth word
  PutU8(kPlayer + 0x180, 3);
  Host(f5::F5_AttackAnimationStart);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U16(kPlayer + 0x82), 0x63);
  ExpectAnimation(0x63, 3);
}

// The dash move.

TEST_F(F5Test, DashStartTakesTheStrengthsMotion) {
  // Each strength has a record of four words, 8 bytes apart, so strength 4 begins at offset 16.
  // The words go to +0x3C, +0x40, +0x3E and +0x42, in that order, which is not the order of the
  // fields. The filler carries the table's low address byte, so the two tables cannot be confused.
  for (uint8_t rules : {0, 1}) {
    for (uint8_t strength : {0, 2, 4}) {
      SCOPED_TRACE(testing::Message() << int(rules) << " " << int(strength));
      SetUp();
      for (uint32_t table : {f5::kDashMotions, f5::kDashMotionsRules}) {
        for (uint32_t w = 0; w < 12; ++w) PutU16(table + 2 * w, uint16_t((table & 0xFF) * 0x100 + w));
      }
      PutU8(kRuleSet, rules);
      PutU8(kPlayer + 0x9B, strength);
      Host(f5::F5_DashStart);
      const uint32_t record = (rules ? f5::kDashMotionsRules : f5::kDashMotions) + 4u * strength;
      EXPECT_EQ(U16(kPlayer + 0x3C), U16(record));
      EXPECT_EQ(U16(kPlayer + 0x40), U16(record + 2));
      EXPECT_EQ(U16(kPlayer + 0x3E), U16(record + 4));
      EXPECT_EQ(U16(kPlayer + 0x42), U16(record + 6));
      EXPECT_EQ(P(0x04), 2);
      ExpectAnimation(0x4E, strength / 2);
      const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
      EXPECT_EQ(sound.d[1] & 0xFFFF, 101u);
      EXPECT_EQ(sound.d[3], 0x01800054u);
      EXPECT_EQ(Count(addr::Player_SideMatchesRam3F0), strength == 4 ? 1u : 0u);
    }
  }
}

// The start sets the dash's speeds at once but waits in sub-state 2 while the counter +0x2AD runs,
// with +0x1FA set for that time. When the counter is 0 the mark is cleared and the sound is asked
// for, 315 for side 1 where side 0 has 101.
TEST_F(F5Test, DashSuperStartAndItsFlashWait) {
  Host(f5::F5_DashSuperStart);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P(0x62), 8);
  EXPECT_EQ(P(0x70), 10);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0800);
  EXPECT_EQ(U16(kPlayer + 0x40), 0x0080);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0x0400);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x00A0);
  EXPECT_EQ(P(0x1FA), 1);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
  ExpectAnimation(0x4E, 6);
  ClearCalls();
  PutU8(kPlayer + 0x2AD, 3);
  Host(f5::F5_DashSuperFlashWait);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_TRUE(Calls().empty());
  PutU8(kPlayer + 0x2AD, 0);
  PutU8(kPlayer + 0x381, 1);
  Host(f5::F5_DashSuperFlashWait);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P(0x1FA), 0);
  EXPECT_EQ(P(0x2B5), 1);
  EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[1] & 0xFFFF, 315u);
}

// While the cue is non-zero the player is still on the ground and only the animation and the trail
// run. Cue 0 marks the player airborne and moves on. The trail object is made in both frames
// because the strength is 4.
TEST_F(F5Test, DashRiseTakesOffWhenTheCueIsClear) {
  Stub(addr::CurObj_ClampToGlobalLimit);
  Stub(addr::SpawnObjectType50);
  PutU8(kPlayer + 0x9B, 4);
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x15, 1);
  Host(f5::F5_DashRise);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::SpawnObjectType50}));
  ClearCalls();
  PutU8(kPlayer + 0x15, 0);
  Host(f5::F5_DashRise);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P(0x181), 1);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation,
                                                     addr::SpawnObjectType50}));
}

// The glide keeps its speed and acceleration as amounts along the facing. For facing 0 both are
// negated just for the move call and put back afterwards; the stub records them at that moment. A
// leftover negation would turn the player round on the next frame.
TEST_F(F5Test, DashGlideMovesTowardsTheFacingAndEndsOnANegativeSpeed) {
  Stub(addr::CurObj_ClampToGlobalLimit);
  Stub(addr::SpawnObjectType50);
  std::vector<uint16_t> seen;
  Stub(addr::CurObj_MoveUnlessFrozen, [this, &seen](vela::PPCContext&, uint8_t*) {
    seen.push_back(U16(kPlayer + 0x3C));
    seen.push_back(U16(kPlayer + 0x40));
  });
  PutU8(kPlayer + 0x9B, 2);
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x12, 0);
  PutU16(kPlayer + 0x3C, 0x0300);
  PutU16(kPlayer + 0x40, 0x0020);
  Host(f5::F5_DashGlide);
  EXPECT_EQ(seen, (std::vector<uint16_t>{uint16_t(-0x0300), uint16_t(-0x0020)}));
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0300);
  EXPECT_EQ(U16(kPlayer + 0x40), 0x0020);
  EXPECT_EQ(Count(addr::SpawnObjectType50), 0u);  // no trail below strength 4
  seen.clear();
  PutU8(kPlayer + 0x12, 1);
  Host(f5::F5_DashGlidePlain);
  EXPECT_EQ(seen, (std::vector<uint16_t>{0x0300, 0x0020}));
  seen.clear();
  ClearCalls();
  // 0xFFF0 is -16: the dash has slowed past a standstill. The glide then ends without moving, or
  // the player would slide backwards for a frame.
  PutU16(kPlayer + 0x3C, 0xFFF0);
  PutU8(kPlayer + 0x9B, 4);
  Host(f5::F5_DashGlide);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(U16(kPlayer + 0x3C), 0);
  EXPECT_EQ(U16(kPlayer + 0x40), 0);
  EXPECT_EQ(P(0x04), 6);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation,
                                                     addr::SpawnObjectType50}));
}

// The landing would answer 1 in both halves, but it is not asked while the speed 0x0010 still
// points upwards. On landing, strength 2 takes variant 4, its own 1 plus 3.
TEST_F(F5Test, DashFallLandsOnlyWhileMovingDown) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed, Reply::Register);
  PutU8(kPlayer + 0x9B, 2);
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x181, 1);
  PutU16(kPlayer + 0x3E, 0x0010);
  Host(f5::F5_DashFall);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(P(0x04), 6);
  PutU16(kPlayer + 0x3E, 0xFFF0);
  ClearCalls();
  Host(f5::F5_DashFall);
  EXPECT_EQ(P(0x04), 8);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  ExpectAnimation(0x4E, 1 + 3);
}

// Both landings clear the airborne byte. The hop loads a complete new motion and plays the landing
// sound, while the stop goes straight to sub-state 18 without one. With no landing, the stop just
// moves and steps its animation.
TEST_F(F5Test, DashLandingsHopOrStop) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed, Reply::Register);
  PutU16(kPlayer + 0x3E, 0xFFF0);
  PutU8(kPlayer + 0x181, 1);
  Host(f5::F5_DashFallToHop);
  EXPECT_EQ(P(0x04), 10);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0C00);
  EXPECT_EQ(U16(kPlayer + 0x40), 0x0078);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0x0A00);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x0060);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  ExpectAnimation(0x4E, 9);
  SetUp();
  Answer(addr::CurObj_CheckLanding, landed, Reply::Register);
  PutU16(kPlayer + 0x3E, 0xFFF0);
  PutU8(kPlayer + 0x181, 1);
  Host(f5::F5_DashFallToStop);
  EXPECT_EQ(P(0x04), 18);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 0u);
  ExpectAnimation(0x4E, 8);
  ClearCalls();
  landed = 0;
  Host(f5::F5_DashFallToStop);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_MoveUnlessFrozen, addr::CurObj_CheckLanding,
                                                     addr::CurObj_StepAnimation}));
}

// 0x7FFF has every bit but the last-frame mark, so both routines keep stepping. With 0x8000
// neither steps any more: each goes on by one sub-state, and only F5_DashRecoverEnd starts a new
// animation.
TEST_F(F5Test, DashRecoverEndAndWaitSequenceEndOnTheLastFrame) {
  PutU8(kPlayer + 0x04, 10);
  PutU16(kPlayer + 0x14, 0x7FFF);
  Host(f5::F5_DashRecoverEnd);
  Host(f5::F5_WaitSequenceEnd);
  EXPECT_EQ(P(0x04), 10);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
  PutU16(kPlayer + 0x14, 0x8000);
  Host(f5::F5_DashRecoverEnd);
  EXPECT_EQ(P(0x04), 12);
  ExpectAnimation(0x4E, 7);
  Host(f5::F5_WaitSequenceEnd);
  EXPECT_EQ(P(0x04), 14);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

// The projectile release.

TEST_F(F5Test, ProjectileReleaseAtTheLastFrame) {
  // On the last frame an object is taken from the pool and filled from the player: the whole parts
  // of the position, the facing and the strength. The fractions are dropped, so 0x4567 becomes 0.
  // Player and object then hold each other's low address halves, and the one at +0x1D4 is what
  // blocks a second projectile.
  constexpr uint32_t kObject = kRam + 0x1400;
  bool free = true;
  StubPoolObject(kObject, free);
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x97, 4);
  PutU8(kPlayer + 0x12, 1);
  PutU32(kPlayer + 0x08, 0x01234567);
  PutU32(kPlayer + 0x0C, 0x00508000);
  PutU8(kObject + 0x20, 0x33);
  PutU16(kPlayer + 0x14, 0x0000);
  Host(f5::F5_ProjectileRelease);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  ClearCalls();
  PutU16(kPlayer + 0x14, 0x8000);
  Host(f5::F5_ProjectileRelease);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U8(kObject + 0x20), 0);
  EXPECT_EQ(U16(kObject + 0x08), 0x0123);
  EXPECT_EQ(U16(kObject + 0x0A), 0);
  EXPECT_EQ(U16(kObject + 0x0C), 0x0050);
  EXPECT_EQ(U8(kObject + 0x12), 1);
  EXPECT_EQ(U8(kObject + 0x21), 4);
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
  const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
  EXPECT_EQ(sound.d[1] & 0xFFFF, 102u);
  EXPECT_EQ(sound.d[2], 0x00050010u);
  EXPECT_EQ(sound.d[3], 0x01500078u);
  EXPECT_EQ(Calls().back().target, addr::CurObj_StepAnimation);
  EXPECT_EQ(Count(addr::Player_PickTableByRulesB), 1u);
}

// When the pool has nothing to give, the move must not stall: the sub-state and the animation go
// on, no sound is played and +0x1D4 stays 0, so the next projectile command is not blocked.
TEST_F(F5Test, ProjectileReleaseWithAnEmptyListStillAdvances) {
  bool free = false;
  StubPoolObject(kRam + 0x1400, free);
  PutU8(kPlayer + 0x381, 1);
  PutU16(kPlayer + 0x14, 0x8000);
  Host(f5::F5_ProjectileRelease);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U16(kPlayer + 0x1D4), 0);
  EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), 0u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::Player_PickTableByRulesB,
                                                     addr::CurObj_StepAnimation}));
}

// The air attack set-ups and the throws.

TEST_F(F5Test, AirAttackSetUpsTryTheAirThrow) {
  // The throw needs all three: enough height for the vertical motion, a side held and the opponent
  // in reach. The heights are those of F5_HighAboveGroundTest, 88 falling and 96 rising. Otherwise
  // the plain variant is 2 or 4, plus 1 when the player moves sideways.
  const struct {
    const char* name;
    void (*routine)(guest::Caller&, uint8_t*);
    uint16_t height, vy, sides, vx;
    int32_t reach;
    uint8_t index;
    bool air_throw;
  } cases[] = {
      {"falling at 88", f5::F5_AirAttackSetup1, 88, 0xFF00, 0x0004, 0, 1, 6, true},
      {"falling at 87", f5::F5_AirAttackSetup1, 87, 0xFF00, 0x0004, 0, 1, 2, false},
      {"rising at 95", f5::F5_AirAttackSetup2, 95, 0x0100, 0x0001, 0, 1, 4, false},
      {"rising at 96", f5::F5_AirAttackSetup2, 96, 0x0100, 0x0001, 0, 1, 6, true},
      {"no side held", f5::F5_AirAttackSetup1, 96, 0x0100, 0x0008, 0x0100, 1, 3, false},
      {"out of reach", f5::F5_AirAttackSetup2, 96, 0x0100, 0x0002, 0x0100, 0, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    int32_t reach = c.reach;
    Answer(addr::Player_ReachCheckMode1, reach, Reply::Register);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, c.vy);
    PutU16(kPlayer + 0x3C, c.vx);
    arc().SetDL(6, c.sides);
    Host(c.routine);
    EXPECT_EQ(P(0x180), c.index);
    EXPECT_EQ(P(0xE5), c.air_throw ? 1 : 0);
    if (c.air_throw) {
      EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0], 2u);
      EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 0u);
    } else {
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.routine == f5::F5_AirAttackSetup1 ? 1u : 2u);
    }
  }
}

// An air throw in progress: airborne, falling at -256, facing 1, with the landing answering 1
// unless a case changes landed_. The other motion words are non-zero so that clearing them can be
// seen.
class F5AirThrowTest : public F5Test {
 protected:
  void SetUp() override {
    F5Test::SetUp();
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x12, 1);
    PutU16(kPlayer + 0x3E, 0xFF00);
    PutU16(kPlayer + 0x3C, 0x0123);
    PutU16(kPlayer + 0x40, 0x0011);
    PutU16(kPlayer + 0x42, 0x0048);
  }
  int32_t landed_ = 1;
};

// Landing without having caught anyone pushes the player away from the facing at 0x0400: negative
// for facing 1, positive for 0. The vertical speed and both accelerations are cleared, or gravity
// would go on acting on the ground.
TEST_F(F5AirThrowTest, ALandingWithoutCueSlidesBack) {
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(int(facing));
    SetUp();
    PutU8(kPlayer + 0x12, facing);
    Host(f5::F5_AirThrowState);
    EXPECT_EQ(P(0x181), 0);
    EXPECT_EQ(P(0x04), 6);
    EXPECT_EQ(U16(kPlayer + 0x3C), facing ? uint16_t(-0x0400) : 0x0400);
    EXPECT_EQ(U16(kPlayer + 0x40), 0);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0);
    EXPECT_EQ(U16(kPlayer + 0x42), 0);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                       addr::SoundCmd_PlayCommonSound, addr::SpawnObjectType36}));
  }
}

// When the landing and a negative cue fall in the same frame, the grab wins over the slide. It
// leads to sub-state 8, keeps the facing and starts no animation, unlike the grab in the air.
TEST_F(F5AirThrowTest, AGrabFrameOnTheLandingTakesTheLandingGrab) {
  PutU8(kPlayer + 0x15, 0x80);
  Host(f5::F5_AirThrowState);
  EXPECT_EQ(P(0x04), 8);
  EXPECT_EQ(P(0x12), 1);
  EXPECT_EQ(Only(addr::Opponent_EnterState20).d[1] & 0xFF, 0u);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
}

// A positive cue suppresses the slide: the player stays in sub-state 2 with the speed unchanged.
TEST_F(F5AirThrowTest, ALandingOnAPositiveCueOnlySteps) {
  PutU8(kPlayer + 0x15, 0x01);
  Host(f5::F5_AirThrowState);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0123);
  EXPECT_EQ(Calls().back().target, addr::AnimationStep_Call);
}

// In the air the negative cue leads to sub-state 4. The facing at +0x12 is flipped together with
// its copy at +0x1BE, and the airborne byte stays set because the throw goes on in the air.
TEST_F(F5AirThrowTest, TheAirGrabTurnsThePlayerAbout) {
  landed_ = 0;
  PutU8(kPlayer + 0x15, 0x80);
  PutU8(kPlayer + 0x1BE, 1);
  Host(f5::F5_AirThrowState);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P(0x12), 0);
  EXPECT_EQ(P(0x1BE), 0);
  const auto grab = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(grab.d[1] & 0xFF, 0u);
  EXPECT_EQ(grab.d[2], 11u);
  EXPECT_EQ(Only(addr::SoundCmd_PlayAtObjectFacing).d[1], 0x013E0068u);
  ExpectAnimation(0x4A, 7);
  EXPECT_EQ(P(0x181), 1);
}

TEST_F(F5AirThrowTest, RisingTestsNoLanding) {
  PutU16(kPlayer + 0x3E, 0x0100);
  Host(f5::F5_AirThrowState);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::AnimationStep_Call}));
}

TEST_F(F5Test, HoldAttackStartSetsItsTimersAndRunsTheHeldHit) {
  // The hold lasts 120 frames, of which the first is used at once because the start runs the
  // held-hit state in the same call, leaving 119. The rule set changes just one value, the second
  // parameter of the player's hit timer: 5 in place of 7.
  for (uint8_t rules : {0, 1}) {
    SCOPED_TRACE(int(rules));
    SetUp();
    int32_t zero = 0;
    Answer(addr::Opponent_CountDownWord7C, zero, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, zero, Reply::Register);
    PutU8(kRuleSet, rules);
    PutU8(kPlayer + 0x180, 3);
    Host(f5::F5_HoldAttackStart);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P(0x1A), 119);  // the held-hit state ran once
    ExpectAnimation(0x42, 3);
    EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFFFF, 48u);
    const auto timer = Only(addr::CurObj_SetRandomTimer);
    EXPECT_EQ(timer.d[0] & 0xFFFF, 12u);
    EXPECT_EQ(timer.d[1] & 0xFFFF, rules ? 5u : 7u);
    EXPECT_EQ(Calls().back().target, addr::CurObj_StepAnimation);
  }
}

// Three kinds of cue: a negative one plays the sound and is cleared so that it plays once, a
// positive one hands the opponent over to state 20 and goes on to sub-state 4, and 0 does neither.
// The animation is stepped in each case.
TEST_F(F5Test, ThrowTravelByTheCue) {
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed, Reply::Register);
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x12, 1);
  PutU16(kPlayer + 0x3E, 0x0100);
  PutU8(kPlayer + 0x15, 0x90);
  Host(f5::F5_ThrowTravel);
  EXPECT_EQ(P(0x15), 0);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::CurObj_MoveUnlessFrozen,
                                                     addr::SoundCmd_PlayAtObjectFacing, addr::CurObj_StepAnimation}));
  ClearCalls();
  PutU16(kPlayer + 0x3E, 0xFF00);
  PutU8(kPlayer + 0x15, 0x05);
  Host(f5::F5_ThrowTravel);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P(0x12), 1);
  EXPECT_EQ(Only(addr::Opponent_EnterState20).d[1] & 0xFF, 0u);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 1u);
  EXPECT_EQ(Calls().back().target, addr::CurObj_StepAnimation);
  ClearCalls();
  PutU8(kPlayer + 0x15, 0);
  Host(f5::F5_ThrowTravel);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(Count(addr::Opponent_EnterState20) + Count(addr::SoundCmd_PlayAtObjectFacing), 0u);
}

// The scripted sequence.

class F5SequenceTest : public F5Test {
 protected:
  void SetUp() override {
    F5Test::SetUp();
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x1BE, 1);
  }
  // The byte at +0x39C is compared with a byte in work RAM; the scripted steps depend on which is
  // greater.
  void Rank(uint8_t mine, uint8_t ram) {
    PutU8(kPlayer + 0x39C, mine);
    PutU8(kRam + 0x6DB, ram);
  }
};

// Each situation has a 16-bit mask and the low four bits of the random byte pick one bit of it as
// the variant. Ahead, 0xEF7D, gives variant 1 in 13 of 16 draws; level and behind, 0x1082, in 3;
// frozen, 0x5555, in 8, whatever the ranks. For instance, draw 1 gives variant 1 when level and 0
// when frozen.
TEST_F(F5SequenceTest, RandomVariantStartDrawsByTheRank) {
  const struct {
    const char* name;
    uint8_t freeze, mine, ram;
    uint16_t odds;
  } cases[] = {{"frozen", 1, 0, 5, 0x5555}, {"ahead", 0, 6, 5, 0xEF7D}, {"level", 0, 5, 5, 0x1082},
               {"behind", 0, 0x85, 5, 0x1082}};  // 0x85 - 5 = 0x80: negative as a byte
  for (const auto& c : cases) {
    for (uint32_t r = 0; r < 16; ++r) {
      SCOPED_TRACE(testing::Message() << c.name << " " << r);
      SetUp();
      Rank(c.mine, c.ram);
      PutU8(kRam + 0x496, c.freeze);
      // The upper half of the byte is set to 3 so that a routine using more than the low four bits
      // would draw the wrong bit.
      Stub(addr::Arcade_RandomByte, [r](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x30u | r); });
      Host(f5::F5_RandomVariantStart);
      EXPECT_EQ(P(0x05), 4);
      EXPECT_EQ(P(0x1A0), 1);
      EXPECT_EQ(P(0x12), 1);
      EXPECT_EQ(U8(kRam + 0x593), 1);
      ExpectAnimation(0x52, (c.odds >> r) & 1u);
    }
  }
}

TEST_F(F5SequenceTest, RandomVariantStartWaitsWhileHeld) {
  PutU8(kRam + 0x3A4, 1);
  Host(f5::F5_RandomVariantStart);
  EXPECT_EQ(P(0x05), 2);
  EXPECT_TRUE(Calls().empty());
}

// The centre is the word at kRam + 0xF88 plus 0xC0. A player at or left of it gets facing 1 and
// one pixel further gets 0. If no object can be had, the object word +0xD0 stays 0, but the turn
// and the animation go ahead as usual.
TEST_F(F5SequenceTest, CentreFacingStartMakesTheObjectAndFacesTheCentre) {
  constexpr uint32_t kObject = kRam + 0x1800;
  bool free = true;
  const struct {
    uint16_t x;
    bool free;
    uint8_t facing;
  } cases[] = {{0x100 + 0xC0, true, 1}, {0x100 + 0xC1, true, 0}, {0x100, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    SetUp();
    Stub(addr::Obj_AllocFromList6D8, [&free](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free ? 1 : 0);
      if (free) arc.SetA(4, kObject);
    });
    free = c.free;
    Rank(6, 5);
    PutU8(kRam + 0x3AB, 1);
    PutU8(kRam + 0x497, 2);
    PutU16(kRam + 0xF88, 0x100);
    PutU16(kPlayer + 0x08, c.x);
    // Starts with the opposite facing, so each row shows a real change.
    PutU8(kPlayer + 0x12, 1 - c.facing);
    Host(f5::F5_CentreFacingStart);
    EXPECT_EQ(P(0x05), 4);
    EXPECT_EQ(P(0x12), c.facing);
    EXPECT_EQ(P(0x1BE), c.facing);
    ExpectAnimation(0x54, 0);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    if (c.free) {
      EXPECT_EQ(U8(kObject), 1);
      EXPECT_EQ(U8(kObject + 0x20), 0x25);
      EXPECT_EQ(U8(kObject + 0x21), 9);
      EXPECT_EQ(U16(kPlayer + 0xD0), uint16_t(kObject));
      EXPECT_EQ(U16(kPlayer + 0x2C4), uint16_t(kObject));
    } else {
      EXPECT_EQ(U16(kPlayer + 0xD0), 0);
    }
  }
}

// Each row spoils one condition and leaves the other two met: a level rank, the byte at kRam +
// 0x3AB at 0, or the byte at kRam + 0x497 at 1 in place of 2. The routine then only steps the
// animation and tries again in the next frame.
TEST_F(F5SequenceTest, CentreFacingStartNeedsAllThreeConditions) {
  const struct {
    uint8_t mine, centre, go;
  } cases[] = {{5, 1, 2}, {6, 0, 2}, {6, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mine));
    SetUp();
    Rank(c.mine, 5);
    PutU8(kRam + 0x3AB, c.centre);
    PutU8(kRam + 0x497, c.go);
    Host(f5::F5_CentreFacingStart);
    EXPECT_EQ(P(0x05), 2);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  }
}

// The sequence moves on through +0x05, not +0x04, so the sub-state of the surrounding state is
// untouched.
TEST_F(F5SequenceTest, SequenceEndAnim0) {
  PutU16(kPlayer + 0x14, 0x0001);
  Host(f5::F5_SequenceEndAnim0);
  EXPECT_EQ(P(0x05), 2);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  ClearCalls();
  PutU16(kPlayer + 0x14, 0x8001);
  Host(f5::F5_SequenceEndAnim0);
  EXPECT_EQ(P(0x05), 4);
  ExpectAnimation(0, 0);
}

}  // namespace specials_f5_test
