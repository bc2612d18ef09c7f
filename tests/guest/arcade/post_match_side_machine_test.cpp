// The out-of-play side machine's driver, its dispatch by top state and sub-state with the checks that end or
// advance the side first, the state helpers and the side's message.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/post_match_fixture.h"

namespace post_match_side_machine_test {

using pugil::testing::DescribeChanges;
using pugil::testing::PostMatchTest;
namespace addr = guest::addr;

// The driver holds the gate at 0 while it runs the sides and sets it to 1 when done. A non-zero
// filter makes the mask count.
constexpr uint32_t kGate = 0x83C19C28u, kFilter = 0x83CA0A92u;
// Four longs picked by top states 0, 2, 4 and 6, so state 4 reads the long at +8.
constexpr uint32_t kTopStates = 0x83A2E00Cu;
// Stand-ins for the routines the game's tables hold.
constexpr uint32_t kEntry0 = 0x82610000u, kEntry1 = 0x82610010u, kEntry2 = 0x82610020u, kEntry3 = 0x82610030u;

// Puts recording stubs in place of the state routines. Each notes A6, which holds the address of
// the side being run, so a test can check which sides ran and in what order.
class SideMachineTest : public PostMatchTest {
 protected:
  void SetUp() override {
    PostMatchTest::SetUp();
    // Tests call SetUp again for each case, and without this the sides seen in earlier cases would
    // pile up.
    seen_a6_.clear();
    for (const uint32_t e : {kEntry0, kEntry1, kEntry2, kEntry3}) {
      Stub(e, [this](vela::PPCContext&, uint8_t* b) { seen_a6_.push_back(guest::Arc(b).A(6)); });
    }
  }
  std::vector<uint32_t> seen_a6_;
};

// With the filter at 0 the mask is ignored. Otherwise bit 0 lets side 1 run and bit 1 side 2. A
// non-zero +0x394 stops both sides, and a non-zero +0x380 skips just the side that holds it.
TEST_F(SideMachineTest, DriverRunsTheSidesThatTheFilterAndMaskLetThrough) {
  const struct {
    const char* name;
    uint8_t no_sides, filter, mask, in_play1, in_play2;
    std::vector<uint32_t> run;
  } cases[] = {
      {"no filter runs both", 0, 0, 0, 0, 0, {kSide1, kSide2}},
      {"filter with mask 2 runs side 2", 0, 1, 2, 0, 0, {kSide2}},
      {"filter with mask 1 runs side 1", 0, 1, 1, 0, 0, {kSide1}},
      {"filter with mask 0 runs none", 0, 1, 0, 0, 0, {}},
      {"work RAM +0x394 runs none", 1, 0, 3, 0, 0, {}},
      {"a side in play is skipped", 0, 1, 3, 2, 0, {kSide2}},
  };
  for (const auto& c : cases) {
    SetUp();
    PutWords(kTopStates, {kEntry0});
    SetB(0x394, c.no_sides);
    PutU8(kFilter, c.filter);
    SetB(0x3A2, c.mask);
    PutU8(kSide1 + 0x380, c.in_play1);
    PutU8(kSide2 + 0x380, c.in_play2);
    PutU8(kGate, 1);
    Run(addr::Fight_RunSideRoutines);
    EXPECT_EQ(seen_a6_, c.run) << c.name;
    EXPECT_EQ(U8(kGate), 1) << c.name;
    // The debug sink is called once per driver run, even when no side runs.
    EXPECT_EQ(Count(addr::DebugOutputSink), 1u) << c.name;
  }
}

// The mask starts at 1, which admits side 1 only. Side 1's routine changes it to 2, and side 2
// then runs in the same pass. A driver that kept its first reading would stop after side 1.
TEST_F(SideMachineTest, DriverReadsTheMaskAgainAfterSide1Ran) {
  PutWords(kTopStates, {kEntry0});
  PutU8(kFilter, 1);
  SetB(0x3A2, 1);
  // Side 1's state routine opens side 2's bit and closes the gate, as the game flow does.
  Stub(kEntry0, [this](vela::PPCContext&, uint8_t* b) {
    seen_a6_.push_back(guest::Arc(b).A(6));
    SetB(0x3A2, 2);
    EXPECT_EQ(U8(kGate), 0) << "the gate reads 0 while the driver runs";
  });
  Run(addr::Fight_RunSideRoutines);
  EXPECT_EQ(seen_a6_, (std::vector<uint32_t>{kSide1, kSide2}));
  EXPECT_EQ(U8(kGate), 1);
}

TEST_F(SideMachineTest, TopStateSelectsTheEntryWithD0Cleared) {
  PutWords(kTopStates, {kEntry0, kEntry1, kEntry2, kEntry3});
  const struct {
    uint8_t state;
    uint32_t entry;
  } cases[] = {{0, kEntry0}, {2, kEntry1}, {4, kEntry2}, {6, kEntry3}};
  for (const auto& c : cases) {
    ClearCalls();
    // D0 starts as all ones, so finding exactly the state value in the whole register shows that
    // its upper bits were cleared before the call.
    arc().SetDL(0, 0xFFFFFFFFu);
    SetP8(0x384, c.state);
    Run(addr::PostMatch_RunSide);
    ASSERT_EQ(Targets(), (std::vector<uint32_t>{c.entry})) << int(c.state);
    EXPECT_EQ(Calls()[0].d[0], c.state);
  }
  ClearCalls();
  SetP8(0x380, 0x80);
  Run(addr::PostMatch_RunSide);
  EXPECT_TRUE(Calls().empty()) << "a side in play runs nothing";
}

// The four dispatchers differ in what they test first. The end flag ends A, B and C but advances
// D. Suppression ends A, advances D and does not affect B. Only C's cases use blocked input, which
// erases the message without dispatching, and the end flag comes before it.
TEST_F(SideMachineTest, SubStateDispatchersEndOrAdvanceBeforeTheyDispatch) {
  enum Outcome { kDispatch, kEnd, kEraseOnly, kAdvance };
  const struct {
    const char* name;
    uint32_t dispatcher, table;
    uint8_t end_flag, suppress;
    uint32_t blocked;
    uint8_t advance_flag;
    Outcome outcome;
  } cases[] = {
      {"A dispatches", addr::PostMatch_DispatchByte385A, 0x83A2DFD8u, 0, 0, 0, 1, kDispatch},
      {"A ends on the end flag", addr::PostMatch_DispatchByte385A, 0x83A2DFD8u, 1, 0, 0, 1, kEnd},
      {"A ends when suppressed", addr::PostMatch_DispatchByte385A, 0x83A2DFD8u, 0, 1, 0, 1, kEnd},
      {"B dispatches when suppressed", addr::PostMatch_DispatchByte385B, 0x83A2DFE0u, 0, 1, 0, 1, kDispatch},
      {"B ends on the end flag", addr::PostMatch_DispatchByte385B, 0x83A2DFE0u, 1, 0, 0, 1, kEnd},
      {"C dispatches", addr::PostMatch_DispatchByte385C, 0x83A2DFECu, 0, 0, 0, 1, kDispatch},
      {"C ends before the input test", addr::PostMatch_DispatchByte385C, 0x83A2DFECu, 1, 0, 1, 1, kEnd},
      {"C with input blocked erases", addr::PostMatch_DispatchByte385C, 0x83A2DFECu, 0, 0, 1, 1, kEraseOnly},
      {"C reads the low byte of r3", addr::PostMatch_DispatchByte385C, 0x83A2DFECu, 0, 0, 0x100, 1, kDispatch},
      {"D dispatches", addr::PostMatch_DispatchByte385D, 0x83A2DFF4u, 0, 0, 0, 1, kDispatch},
      {"D advances on the end flag", addr::PostMatch_DispatchByte385D, 0x83A2DFF4u, 1, 0, 0, 1, kAdvance},
      {"D advances when suppressed", addr::PostMatch_DispatchByte385D, 0x83A2DFF4u, 0, 1, 0, 1, kAdvance},
      {"D advances with +0x38C clear", addr::PostMatch_DispatchByte385D, 0x83A2DFF4u, 0, 0, 0, 0, kAdvance},
  };
  for (const auto& c : cases) {
    SetUp();
    // With these two stubbed, ending and erasing show up as plain calls and leave the side's state
    // alone, which the check after the switch relies on.
    Stub(addr::PostMatch_EndSide);
    Stub(addr::PostMatch_EraseSideMessage);
    // The tables lie close together: A's starts eight bytes before B's, so the third long written
    // for A lands on B's first. Each case therefore writes its own table after a fresh set-up.
    PutWords(c.table, {kEntry0, kEntry1, kEntry2});
    SetB(0x3A9, c.end_flag);
    SetB(0x494, c.suppress);
    SetB(0x38C, c.advance_flag);
    // Only the low byte of the answer counts, so 0x100 reads as not blocked and 1 as blocked.
    blocked_ = c.blocked;
    SetP8(0x384, 6);
    // Sub-states also go up in twos, so 4 must reach the third entry.
    SetP8(0x385, 4);
    arc().SetDL(0, 0);
    Run(c.dispatcher);
    const std::vector<uint32_t> watched = Targets({kEntry0, kEntry1, kEntry2, addr::PostMatch_EndSide,
                                                    addr::PostMatch_EraseSideMessage});
    switch (c.outcome) {
      case kDispatch: EXPECT_EQ(watched, (std::vector<uint32_t>{kEntry2})) << c.name; break;
      case kEnd: EXPECT_EQ(watched, (std::vector<uint32_t>{addr::PostMatch_EndSide})) << c.name; break;
      case kEraseOnly: EXPECT_EQ(watched, (std::vector<uint32_t>{addr::PostMatch_EraseSideMessage})) << c.name; break;
      case kAdvance:
        EXPECT_TRUE(watched.empty()) << c.name;
        // Advancing adds 2 to the top state, 6 to 8, and clears the sub-state so the next state
        // starts from its first step.
        EXPECT_EQ(P8(0x384), 8) << c.name;
        EXPECT_EQ(P8(0x385), 0) << c.name;
        break;
    }
    if (c.outcome != kAdvance) EXPECT_EQ(P8(0x384), 6) << c.name;
  }
}

// With +0x38C clear each run advances just once, giving 2, 4 and 6. The dispatcher does not go on
// into the new state in the same frame.
TEST_F(SideMachineTest, AdvancingWithoutTheFlagTakesOneStepPerFrame) {
  for (uint8_t frame = 1; frame <= 3; ++frame) {
    Run(addr::PostMatch_DispatchByte385D);
    EXPECT_EQ(P8(0x384), 2 * frame);
  }
}

// The keep flag at +0x4E4 works for side 1 only; side 2's message 0x81 is sent either way.
TEST_F(SideMachineTest, EraseSideMessageKeepsSide1sMessageOnlyWhenAsked) {
  const struct {
    int side;
    uint8_t keep;
    std::vector<uint16_t> messages;
  } cases[] = {{0, 0, {0x80}}, {0, 1, {}}, {1, 0, {0x81}}, {1, 1, {0x81}}};
  for (const auto& c : cases) {
    SetUp();
    SelectSide(c.side);
    SetB(0x4E4, c.keep);
    // Filling D0 with unrelated bits shows that the message number does not depend on what the
    // caller left there.
    arc().SetDL(0, 0x12345678u);
    Run(addr::PostMatch_EraseSideMessage);
    EXPECT_EQ(Messages(), c.messages) << c.side << int(c.keep);
  }
}

TEST_F(SideMachineTest, EndSideErasesClearsItsBitAndBothStates) {
  for (const int side : {0, 1}) {
    SetUp();
    SelectSide(side);
    SetB(0x3A2, 3);
    SetP8(0x384, 6);
    SetP8(0x385, 2);
    const auto before = Snapshot();
    Run(addr::PostMatch_EndSide);
    // Only the side's own bit goes, so a mask of 3 becomes 2 after side 1 ends and 1 after side 2
    // ends.
    EXPECT_EQ(B(0x3A2), side == 0 ? 2 : 1);
    // A word read at +0x384 covers the top state and the sub-state together.
    EXPECT_EQ(P16(0x384), 0);
    EXPECT_EQ(Messages(), (std::vector<uint16_t>{uint16_t(0x80 + side)}));
    const auto changes = before.ChangesOutside({{kRam + 0x3A2, 1}, Fields(0x384, 2), Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(SideMachineTest, SmallStateHelpers) {
  SetP8(0x384, 2);
  SetP8(0x385, 6);
  Run(addr::PostMatch_NextState);
  EXPECT_EQ(P8(0x384), 4);
  EXPECT_EQ(P8(0x385), 0);
  SetP8(0x3AA, 0xFF);
  Run(addr::PostMatch_CountFrame);
  EXPECT_EQ(P8(0x3AA), 0) << "the prompt counter wraps";
  Stub(addr::PostMatch_EraseSideMessage);
  Run(addr::PostMatch_KeepMessageErased);
  EXPECT_EQ(Count(addr::PostMatch_EraseSideMessage), 1u);
}

TEST_F(SideMachineTest, MessagesAreShownUnlessSuppressed) {
  SelectSide(1);
  arc().SetDL(0, 0);
  Run(addr::PostMatch_ShowSideMessage4);
  arc().SetDL(0, 0x80);
  Run(addr::PostMatch_ShowSideMessage4);
  // The number is 4 plus the side, here 5, and bit 0x80 from D0 carries over into it to give 0x85.
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{5, 0x85}));
  ClearCalls();
  SetB(0x494, 1);
  arc().SetDL(0, 9);
  Run(addr::PostMatch_ShowMessage);
  // Message 9 is dropped, and the erase goes out in its place.
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{0x81})) << "suppressed: the side's message is erased";
}

// The index is a signed word counted in whole longs, unlike the states that go up in twos. 2 reads
// the long at +8, and 0xFFFF is -1 and reads the one just before the table, which is why the
// entries are written from kTable - 4.
TEST_F(SideMachineTest, WorkRamWord08DispatchTakesSignedLongEntries) {
  constexpr uint32_t kTable = 0x83A2DF38u;
  PutWords(kTable - 4, {kEntry3, kEntry0, kEntry1, kEntry2});
  const struct {
    uint16_t index;
    uint32_t entry;
  } cases[] = {{0, kEntry0}, {2, kEntry2}, {0xFFFF, kEntry3}};
  for (const auto& c : cases) {
    ClearCalls();
    SetW(0x08, c.index);
    Run(addr::PostMatch_DispatchRamWord08);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{c.entry})) << c.index;
  }
}

}  // namespace post_match_side_machine_test
