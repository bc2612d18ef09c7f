// Effect module E14, the group controller: its children, the triggers by the delay table, the end after
// twenty triggers, and the players' gap words from the children.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e14_test {

using namespace effect_objects_module_fixture;

constexpr uint32_t kController = Slot(0);
// The word and the two count bytes after it fill four bytes in a row, so the single range
// {kControllerWord, 4} covers them all in the change check.
constexpr uint32_t kControllerWord = 0x83C19EFCu, kItemsLeft = 0x83C19EFEu, kTriggersLeft = 0x83C19EFFu;
constexpr uint32_t kDelays = 0x83A34FA8u;
// Children have the same 192-byte size as pool slots, and 0x1900 is 0x1300 + 8 * 192, so child k
// is also Slot(8 + k).
constexpr uint32_t Child(uint32_t k) { return kWorkRam + 0x1900 + 192 * k; }

class ControllerTest : public ModuleTest {
 protected:
  // A started controller whose list holds children 0..7 of the 16-object list.
  void StartWithChildren() {
    // Start takes its children from the front of this list through the allocation stub, so the
    // order pushed here is the order of the children.
    for (uint32_t k = 0; k < 8; ++k) list16_.push_back(Child(k));
    RunAt(ga::EffectObjE14_Start, kController);
  }
};

TEST_F(ControllerTest, StartCreatesEightWaitingChildren) {
  PutU8(Child(3) + 0x26, 1);  // a stale trigger byte is cleared
  // Nine objects are offered so that the one left over proves Start stops at eight by itself and
  // not because the list is empty.
  for (uint32_t k = 0; k < 9; ++k) list16_.push_back(Child(k));
  const auto before = Snapshot();
  RunAt(ga::EffectObjE14_Start, kController);
  EXPECT_EQ(U8(kController + 0x02), 2u);
  EXPECT_EQ(U8(kWorkRam + 0x556), 1u);
  EXPECT_EQ(U8(kTriggersLeft), 20u);
  EXPECT_EQ(U8(kItemsLeft), 0x20u);
  EXPECT_EQ(U8(kController + 0x1A), 1u);
  EXPECT_EQ(U16(kControllerWord), uint16_t(kController));
  for (uint32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // The controller keeps its children as 16-bit words from +0xB0. The eighth sits at +0xBE and
    // ends exactly at the 192-byte object's end, so there is no room for a ninth.
    EXPECT_EQ(U16(kController + 0xB0 + 2 * k), uint16_t(Child(k)));
    EXPECT_EQ(U8(Child(k) + 0x00), 2u);
    EXPECT_EQ(U8(Child(k) + 0x20), 9u);
    // The number runs backwards: child 0 gets 7 and child 7 gets 0.
    EXPECT_EQ(U8(Child(k) + 0x21), 7u - k);
    EXPECT_EQ(U8(Child(k) + 0x26), 0u);
  }
  EXPECT_EQ(list16_.size(), 1u) << "eight taken";
  EXPECT_EQ(CallTargets().size(), 8u);
  EXPECT_TRUE(before.ChangesOutside({{kController, 192}, {Child(0), 8 * 192}, {kWorkRam + 0x556, 1}, {kControllerWord, 4},
                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kStackTop - 0x1000, 0x1000}})
                  .empty());
}

TEST_F(ControllerTest, StartStopsWhenTheListRunsOut) {
  list16_ = {Child(0), Child(1)};
  RunAt(ga::EffectObjE14_Start, kController);
  EXPECT_EQ(U16(kController + 0xB0 + 2), uint16_t(Child(1)));
  EXPECT_EQ(U16(kController + 0xB0 + 4), 0u);
  // Two allocations succeed and the third fails, which ends the loop; the third child word
  // therefore stays zero.
  EXPECT_EQ(CallTargets().size(), 3u);
}

TEST_F(ControllerTest, TheCountdownTriggersTheFirstWaitingChildWithTheNextDelay) {
  StartWithChildren();
  // Each entry gets its own value, so the delay read back shows which entry was used.
  for (uint32_t i = 0; i < 20; ++i) PutU8(kDelays + i, uint8_t(40 + i));
  PutU8(Child(0) + 0x26, 1);
  // Start left the timer at 1, so this run brings it to zero and triggers. Child 0 is already
  // marked, so child 1 is chosen.
  RunAt(ga::EffectObjE14_Countdown, kController);
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{});  // TriggerNextChild is the area's own routine
  EXPECT_EQ(U8(Child(1) + 0x26), 1u);
  EXPECT_EQ(U8(kTriggersLeft), 19u);
  // The count is lowered first and then used as the index: 20 becomes 19, and entry 19 holds 59.
  // The table is thus read from its end towards its start.
  EXPECT_EQ(U8(kController + 0x1A), 40u + 19u);
  EXPECT_EQ(U8(Child(2) + 0x26), 0u);
  RunAt(ga::EffectObjE14_Countdown, kController);
  EXPECT_EQ(U8(kController + 0x1A), 58u) << "counting down";
  EXPECT_EQ(U8(Child(2) + 0x26), 0u);
}

TEST_F(ControllerTest, NobodyWaitingLooksAgainNextRun) {
  StartWithChildren();
  for (uint32_t k = 0; k < 8; ++k) PutU8(Child(k) + 0x26, 1);
  RunAt(ga::EffectObjE14_TriggerNextChild, kController);
  // With a timer of 1 the next countdown run tries again, and the failed search uses up none of
  // the twenty triggers.
  EXPECT_EQ(U8(kController + 0x1A), 1u);
  EXPECT_EQ(U8(kTriggersLeft), 20u);
}

TEST_F(ControllerTest, TheTwentyFirstTriggerMovesTheStateOn) {
  StartWithChildren();
  PutU8(kTriggersLeft, 0);
  RunAt(ga::EffectObjE14_TriggerNextChild, kController);
  // The count goes below zero and wraps to 0xFF; that moves the state from 2 to 4 before any child
  // is marked.
  EXPECT_EQ(U8(kTriggersLeft), 0xFFu);
  EXPECT_EQ(U8(kController + 0x02), 4u);
  EXPECT_EQ(U8(Child(0) + 0x26), 0u) << "the child stays waiting";
}

TEST_F(ControllerTest, ThePlayersGetTheSmallestChildGapAtMost256) {
  StartWithChildren();
  // 0x8000 must not win: read as a signed word it would be -32768 and beat the 120 that is
  // expected here.
  const uint16_t gaps[8] = {300, 120, 0x8000, 200, 256, 400, 500, 600};
  for (uint32_t k = 0; k < 8; ++k) {
    PutU16(Child(k) + 0x98, gaps[k]);
    // Player 2's words run from 300 to 307, so the smallest is still over the limit and 256 is
    // stored instead.
    PutU16(Child(k) + 0x9A, uint16_t(300 + k));
  }
  PutU8(kPlayer1, 1);
  PutU8(kPlayer2, 1);
  RunAt(ga::EffectObjE14_SetPlayerGaps, kController);
  EXPECT_EQ(U16(kPlayer1 + 0x182), 120u);
  EXPECT_EQ(U16(kPlayer2 + 0x182), 256u) << "every word above 256";
  // These registers show the state after the last pass: A2 at child 7, D1 with that child's second
  // word, 300 + 7, and D6 run down to -1.
  EXPECT_EQ(arc().A(2), Child(7));
  EXPECT_EQ(arc().DW(1), 307u);
  EXPECT_EQ(arc().DW(6), 0xFFFFu);
  PutU8(kPlayer2, 0);
  PutU16(kPlayer2 + 0x182, 0x1234);
  RunAt(ga::EffectObjE14_SetPlayerGaps, kController);
  EXPECT_EQ(U16(kPlayer2 + 0x182), 0x1234u) << "an inactive player keeps its word";
}

}  // namespace effect_objects_module_e14_test
