// The native task draw pass: which tasks of a list are drawn, by which routine, in which order, and the
// depth counter each list starts from.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_tasks_fixture.h"

namespace {

using namespace native_tasks_test;

class NativeTasksDrawPassTest : public NativeTasksTest {
 protected:
  void SetUp() override {
    NativeTasksTest::SetUp();
    Stub(addr::NativeTask_DrawSprite);
    Stub(addr::NativeTask_DrawColorRect);
    PutFloat(kDepthCounter, 9.0f);
  }
  void Visible(uint32_t i, uint8_t kind) {
    PutU8(Task(i) + 0x02, 1);
    PutU8(Task(i) + 0x1D, kind);
  }
};

TEST_F(NativeTasksDrawPassTest, AnEmptyListDrawsNothingAndKeepsTheDepth) {
  for (const uint32_t list : {0u, 1u}) {
    SCOPED_TRACE(list);
    const auto before = Snapshot();
    Call(addr::NativeTaskList_Draw, {list});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Float(kDepthCounter), 9.0f);
    const auto changes = before.ChangesOutside({kStack});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(NativeTasksDrawPassTest, HiddenTasksAreSkippedButTheDepthStartsAgain) {
  LinkList(0, {0, 1, 2});
  Visible(1, 0x08);
  PutU8(Task(1) + 0x02, 0);
  const auto before = Snapshot();
  Call(addr::NativeTaskList_Draw, {0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Float(kDepthCounter), 0.5f);
  const auto changes = before.ChangesOutside({kStack, {kDepthCounter, 4}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// The colour rectangle flag alone decides the routine; the other kind flags do not.
TEST_F(NativeTasksDrawPassTest, EachVisibleTaskGoesToTheRoutineOfItsKindInLinkOrder) {
  const struct {
    uint8_t kind;
    bool rect;
  } kinds[] = {{0x00, false}, {0x08, true}, {0x02, false}, {0x0E, true}, {0x10, false},
               {0x20, false}, {0xF8, true}, {0x04, false}, {0xF7, false}};
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < std::size(kinds); ++i) {
    Visible(10 + i, kinds[i].kind);
    order.push_back(10 + i);
  }
  PutU32(kHeads, Task(10));
  for (size_t i = 0; i < order.size(); ++i) {
    PutU32(Task(order[i]) + 0x0C, i + 1 < order.size() ? Task(order[i + 1]) : 0);
  }
  Call(addr::NativeTaskList_Draw, {0});
  ASSERT_EQ(Calls().size(), std::size(kinds));
  for (uint32_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(int(kinds[i].kind));
    EXPECT_EQ(Calls()[i].target, kinds[i].rect ? addr::NativeTask_DrawColorRect : addr::NativeTask_DrawSprite);
    EXPECT_EQ(Calls()[i].r3(), Task(10 + i));
  }
}

TEST_F(NativeTasksDrawPassTest, TheNextLinkIsReadAfterTheTaskIsDrawn) {
  LinkList(1, {3, 4, 5});
  for (const uint32_t i : {3u, 4u, 5u, 6u}) Visible(i, 0);
  // The drawing of task 3 links task 6 in after it in place of task 4.
  Stub(addr::NativeTask_DrawSprite, [this](vela::PPCContext& c, uint8_t*) {
    if (c.r3.u32 == Task(3)) PutU32(Task(3) + 0x0C, Task(6));
  });
  Call(addr::NativeTaskList_Draw, {1});
  std::vector<uint32_t> drawn;
  for (const auto& c : Calls()) drawn.push_back(c.r3());
  EXPECT_EQ(drawn, (std::vector<uint32_t>{Task(3), Task(6)}));
}

TEST_F(NativeTasksDrawPassTest, BothListsStartFromTheSameDepth) {
  LinkList(0, {0});
  LinkList(1, {1});
  Visible(0, 0);
  Visible(1, 0);
  std::vector<float> seen;
  Stub(addr::NativeTask_DrawSprite, [this, &seen](vela::PPCContext&, uint8_t*) {
    seen.push_back(Float(kDepthCounter));
    PutFloat(kDepthCounter, Float(kDepthCounter) + 0.25f);
  });
  Call(addr::NativeTaskList_Draw, {0});
  Call(addr::NativeTaskList_Draw, {1});
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.5f}));
}

// The index is the argument's low byte; the game passes only 0 and 1, and another index takes the head word its
// number names past the two heads, as the game does (an empty word there draws nothing).
TEST_F(NativeTasksDrawPassTest, TheListIndexIsTheLowByteOfTheArgument) {
  LinkList(0, {0});
  LinkList(1, {1});
  Visible(0, 0);
  Visible(1, 0);
  PutU32(kHeads + 8, Task(2));  // the word past the two heads
  Visible(2, 0);
  const struct {
    uint64_t arg;
    std::vector<uint32_t> drawn;
  } cases[] = {{0x100, {Task(0)}}, {0xFFFFFF01, {Task(1)}}, {2, {Task(2)}}, {0xFF, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    Call(addr::NativeTaskList_Draw, {c.arg});
    std::vector<uint32_t> drawn;
    for (const auto& s : Calls()) drawn.push_back(s.r3());
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST_F(NativeTasksDrawPassTest, AListThatLoopsBackStopsAfterThePoolSize) {
  LinkList(0, {7, 8});
  PutU32(Task(8) + 0x0C, Task(7));
  Visible(7, 0);
  Visible(8, 0x08);
  Call(addr::NativeTaskList_Draw, {0});
  EXPECT_EQ(Calls().size(), 64u);
}

}  // namespace
