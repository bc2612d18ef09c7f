// The child lists of graph nodes on synthetic parents and scene nodes: the first child, detaching from the
// right parent only, and attaching with the counted bit, with the tree's list routines installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/records/records_fixture.h"

namespace {

using namespace records_test;

constexpr uint32_t kChildList = 4, kCounted = 64, kFlags = 12, kNode = 168, kCountedBit = 4;

class RecordGraphNodesTest : public RecordsTest {
 protected:
  uint32_t Parent(int32_t counted = 0) {
    const uint32_t p = NewRecord();
    PutU32(p + kCounted, uint32_t(counted));
    return p;
  }
  uint32_t Child(uint32_t flags = 0) {
    const uint32_t c = NewRecord();
    PutU32(c + kFlags, flags);
    return c;
  }
  std::vector<uint32_t> Children(uint32_t parent) const {
    std::vector<uint32_t> out;
    for (const uint32_t n : Nodes(parent + kChildList)) out.push_back(n - kNode);
    return out;
  }
};

TEST_F(RecordGraphNodesTest, TheParentOfAListAndTheFirstChild) {
  EXPECT_EQ(Call(addr::GraphNode_FromChildList, {0}), 0u);
  EXPECT_EQ(Call(addr::GraphNode_FromChildList, {0x50000204u}), 0x50000200u);
  const uint32_t p = Parent(), a = Child(), b = Child();
  EXPECT_EQ(Call(addr::GraphNode_FirstChild, {p}), 0u);
  Push(p + kChildList, a + kNode);
  Push(p + kChildList, b + kNode);
  EXPECT_EQ(Call(addr::GraphNode_FirstChild, {p}), a);
}

TEST_F(RecordGraphNodesTest, DetachingUnlinksFromTheOwnParentOnlyAndUncountsACountedChild) {
  const struct {
    const char* what;
    uint32_t flags;
    int32_t counted_after;
  } cases[] = {{"counted", kCountedBit | 1, 1}, {"uncounted", 1, 2}};
  for (const auto& c : cases) {
    const uint32_t p = Parent(2), other = Parent(2), child = Child(c.flags), loose = Child(kCountedBit);
    Push(p + kChildList, child + kNode);
    const auto before = Snapshot();
    Call(addr::GraphNode_Detach, {other, child});
    Call(addr::GraphNode_Detach, {0, loose});  // hangs under no parent: not parent 0's either
    Call(addr::GraphNode_Detach, {p, loose});
    EXPECT_TRUE(before.Changes().empty()) << c.what << pugil::testing::DescribeChanges(before.Changes());
    Call(addr::GraphNode_Detach, {p, child});
    EXPECT_EQ(Children(p), std::vector<uint32_t>{}) << c.what;
    EXPECT_EQ(int32_t(U32(p + kCounted)), c.counted_after) << c.what;
    EXPECT_EQ(U32(child + kFlags), c.flags) << c.what;  // the bit itself stays
    EXPECT_EQ(U32(child + kNode + 8), 0u) << c.what;
  }
}

TEST_F(RecordGraphNodesTest, AttachingMovesAChildToTheEndAndSetsItsCountedBit) {
  const uint32_t p = Parent(1), q = Parent(0);
  const uint32_t counted = Child(kCountedBit | 0x100), plain = Child(0x100), last = Child();
  for (const uint32_t c : {counted, plain, last}) Push(p + kChildList, c + kNode);

  // An uncounted child already there: nothing changes, its place stays.
  auto before = Snapshot();
  Call(addr::GraphNode_AttachChild, {p, plain});
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());

  // A counted child of the same parent: detached (uncounted), appended again at the end, bit cleared.
  Call(addr::GraphNode_AttachChild, {p, counted});
  EXPECT_EQ(Children(p), (std::vector<uint32_t>{plain, last, counted}));
  EXPECT_EQ(U32(p + kCounted), 0u);
  EXPECT_EQ(U32(counted + kFlags), 0x100u);

  // Counted under another parent: moved there with its bit set; the new parent's count is its owner's.
  Call(addr::GraphNode_Attach, {q, plain, 7});
  EXPECT_EQ(Children(p), (std::vector<uint32_t>{last, counted}));
  EXPECT_EQ(Children(q), std::vector<uint32_t>{plain});
  EXPECT_EQ(U32(plain + kFlags), 0x100u | kCountedBit);
  EXPECT_EQ(U32(q + kCounted), 0u);
  EXPECT_EQ(U32(p + kCounted), 0u);

  // Already there and counted: nothing.
  before = Snapshot();
  Call(addr::GraphNode_Attach, {q, plain, 1});
  EXPECT_TRUE(before.Changes().empty());

  // A loose child is simply appended.
  const uint32_t loose = Child(kCountedBit);
  Call(addr::GraphNode_AttachChild, {q, loose});
  EXPECT_EQ(Children(q), (std::vector<uint32_t>{plain, loose}));
  EXPECT_EQ(U32(loose + kFlags), 0u);
}

}  // namespace
