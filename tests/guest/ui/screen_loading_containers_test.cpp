// The construction of the pending references' list and ordered map, the node allocations behind it, and the
// clearing and destruction the exit functions run.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/screen_loading/pending_refs.h"
#include "guest/ui/screen_loading/routines.h"
#include "tests/support/guest_fixture.h"

namespace screen_loading_containers_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace pr = guest::pending_refs;

// Runs the container routines on hand-laid guest memory with the allocator and the deleter
// stubbed, then checks the words they wrote and the calls they made. The construction tests start
// from pattern-filled memory, the clearing and destruction tests from a header and head they lay
// out themselves. Most tests also compare a snapshot against a short list of allowed ranges, so a
// stray write fails even where no single check looks for it.
constexpr uint32_t kHeader = 0x40100000u, kNode = 0x40200000u;

class ContainersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_screen_loading);
    // Fresh blocks and the header hold a pattern, so a word the constructor leaves alone shows.
    for (uint32_t w = 0; w < 48; w += 4) PutU32(kNode + w, 0xA5A5A5A5u);
    // Five words from kHeader - 4: one guard word before the three-word header and one after it,
    // so a write that runs over either end shows.
    PutWords(kHeader - 4, {0x5A5A5A5Au, 0x5A5A5A5Au, 0x5A5A5A5Au, 0x5A5A5A5Au, 0x5A5A5A5Au});
    // Every granted request returns the same kNode, which is enough because the routines under
    // test ask for one block per call. With refuse_ set, the request gets 0.
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_ ? 0 : kNode; });
  }
  // Read by the stub at call time, so a test can set it after SetUp.
  bool refuse_ = false;
};

TEST_F(ContainersTest, AListGetsAHeadLinkedToItself) {
  const auto snap = Snapshot();
  EXPECT_EQ(CallWith(addr::GuestList_Construct, {kHeader}), kHeader);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::Mem_AllocAligned16);
  EXPECT_EQ(Calls()[0].r3(), pr::kListNodeSize) << "one 12-byte node";
  EXPECT_EQ(U32(kNode + pr::kListNext), kNode);
  EXPECT_EQ(U32(kNode + pr::kListPrev), kNode);
  EXPECT_EQ(U32(kHeader + pr::kHeaderHead), kNode);
  EXPECT_EQ(U32(kHeader + pr::kHeaderCount), 0u);
  EXPECT_EQ(U32(kHeader), 0x5A5A5A5Au) << "the header's first word is not the constructor's";
  // Only 8 of the node's 12 bytes may change: the two links. The value word keeps its pattern,
  // because the head carries no value. In the header, the 8 bytes from offset 4 are the head
  // pointer and the count.
  EXPECT_TRUE(snap.ChangesOutside({{kNode, 8}, {kHeader + 4, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ContainersTest, AMapGetsABlackHeadThatIsItsOwnParentLeftAndRight) {
  const auto snap = Snapshot();
  EXPECT_EQ(CallWith(addr::GuestMap_Construct, {kHeader}), kHeader);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), pr::kMapNodeSize);
  // All three links point back to the head, so an empty tree needs no null links and a walk ends
  // when it returns to the head.
  for (uint32_t link : {pr::kMapLeft, pr::kMapParent, pr::kMapRight}) EXPECT_EQ(U32(kNode + link), kNode) << link;
  EXPECT_EQ(U8(kNode + pr::kMapIsHead), 1u);
  EXPECT_EQ(U8(kNode + pr::kMapColour), pr::kBlack);
  EXPECT_EQ(U32(kHeader + pr::kHeaderHead), kNode);
  EXPECT_EQ(U32(kHeader + pr::kHeaderCount), 0u);
  EXPECT_EQ(U32(kHeader), 0x5A5A5A5Au);
  // The 12 bytes are the three links and the 2 bytes are the colour and the head mark, which lie
  // side by side. The rest of the node must keep its pattern.
  EXPECT_TRUE(snap.ChangesOutside({{kNode, 12}, {kNode + pr::kMapColour, 2}, {kHeader + 4, 8},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

TEST_F(ContainersTest, WithoutANodeTheContainerKeepsNoHeadAndLinksNothing) {
  refuse_ = true;
  for (const uint32_t routine : {addr::GuestList_Construct, addr::GuestMap_Construct}) {
    SCOPED_TRACE(routine);
    // The pattern goes back before each routine; otherwise the zeros left by the list's
    // construction would let the map's pass without writing anything.
    PutWords(kHeader + 4, {0x5A5A5A5Au, 0x5A5A5A5Au});
    const auto snap = Snapshot();
    EXPECT_EQ(CallWith(routine, {kHeader}), kHeader);
    EXPECT_EQ(U32(kHeader + pr::kHeaderHead), 0u);
    EXPECT_EQ(U32(kHeader + pr::kHeaderCount), 0u);
    // kNode is not in the allowed ranges, so nothing may be linked there when the allocation is
    // refused, and the zero count is still written.
    EXPECT_TRUE(snap.ChangesOutside({{kHeader + 4, 8}, {kStackTop - kStackSize, kStackSize}}).empty())
        << DescribeChanges(snap.Changes());
  }
}

TEST_F(ContainersTest, NodeRoomThatWouldPassFourGigabytesIsRefused) {
  struct Case {
    uint32_t count;
    bool allocates;
    uint32_t bytes;
  };
  // A node takes 12 bytes. 0x15555555 * 12 is 0xFFFFFFFC, the largest product that fits in 32
  // bits; one node more gives 0x100000008, which would wrap to a block of only 8 bytes. The
  // refused counts must return 0 without reaching the allocator.
  for (const Case c : {Case{1, true, 12}, Case{3, true, 36}, Case{0x15555555u, true, 0xFFFFFFFCu},
                       Case{0x15555556u, false, 0}, Case{0xFFFFFFFFu, false, 0}}) {
    SCOPED_TRACE(c.count);
    ClearCalls();
    EXPECT_EQ(CallWith(addr::GuestList_AllocateNodes, {c.count, 0}), c.allocates ? kNode : 0u);
    ASSERT_EQ(Calls().size(), c.allocates ? 1u : 0u);
    if (c.allocates) EXPECT_EQ(Calls()[0].r3(), c.bytes);
  }
}

TEST_F(ContainersTest, ArraysOf32ByteElementsGetAlignedStorageUpToTheirMaximum) {
  Stub(addr::Std_RaiseException);
  // A count of 0 still makes a request, for 0 bytes. The largest accepted count, 0x7FFFFFF, asks
  // for 0xFFFFFFE0 bytes; 0x8000000, used below, would come to exactly 4 GB and wrap to 0.
  for (const uint32_t count : {0u, 3u, 0x7FFFFFFu}) {
    ClearCalls();
    EXPECT_EQ(CallWith(addr::Array32_Allocate, {count}), kNode);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, addr::Mem_AllocAligned16);
    EXPECT_EQ(Calls()[0].r3(), count * 32u);
  }
  uint32_t thrown = 0;
  // The object's first word is read during the raise, because the routine's stack frame need not
  // stay intact after it returns.
  Stub(addr::Std_RaiseException, [&](vela::PPCContext& c, uint8_t* m) { thrown = vela::Load32(m, c.r3.u32); });
  ClearCalls();
  const auto snap = Snapshot();
  CallWith(addr::Array32_Allocate, {0x8000000u});
  // The stub returns to the routine, so a single recorded call also shows that no allocation came
  // before or after the raise.
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::Std_RaiseException);
  EXPECT_EQ(thrown, 0x820233C4u) << "the allocation failure's exception object";
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ContainersTest, ClearingAListFreesEveryNodeAndLinksTheHeadToItself) {
  constexpr uint32_t kHead = 0x40300000u, kFirst = 0x40300100u, kSecond = 0x40300200u;
  Stub(addr::Mem_DeleteObject);
  // A ring of head, first, second and back to the head, each node laid out as next, previous,
  // value. The count of 2 leaves out the head.
  PutWords(kHeader, {0x5A5A5A5Au, kHead, 2});
  PutWords(kHead, {kFirst, kSecond, 0x11111111u});
  PutWords(kFirst, {kSecond, kHead, 0x22222222u});
  PutWords(kSecond, {kHead, kFirst, 0x33333333u});
  const auto snap = Snapshot();
  CallWith(addr::GuestList_Clear, {kHeader});
  std::vector<std::pair<uint32_t, uint32_t>> made;
  // Targets and arguments are collected in call order, so the comparison also fixes that nodes are
  // freed from front to back and that the head is not among them.
  for (const auto& c : Calls()) made.emplace_back(c.target, c.r3());
  EXPECT_EQ(made, (std::vector<std::pair<uint32_t, uint32_t>>{{addr::Mem_DeleteObject, kFirst},
                                                              {addr::Mem_DeleteObject, kSecond}}));
  EXPECT_EQ(U32(kHead + pr::kListNext), kHead);
  EXPECT_EQ(U32(kHead + pr::kListPrev), kHead);
  EXPECT_EQ(U32(kHeader + pr::kHeaderHead), kHead) << "the head node stays";
  EXPECT_EQ(U32(kHeader + pr::kHeaderCount), 0u);
  // The head's value word, the header's head pointer and the freed nodes' contents all lie outside
  // the allowed ranges and must stay as they were.
  EXPECT_TRUE(snap.ChangesOutside({{kHead, 8}, {kHeader + 8, 4}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snap.Changes());

  // An empty list frees nothing.
  ClearCalls();
  // Runs on the state left by the first clear: the head links to itself, so the walk ends before
  // its first node.
  CallWith(addr::GuestList_Clear, {kHeader});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kHead + pr::kListNext), kHead);
  EXPECT_EQ(U32(kHeader + pr::kHeaderCount), 0u);
}

TEST_F(ContainersTest, DestroyingAMapErasesItsNodesThenFreesTheHead) {
  constexpr uint32_t kHead = 0x40300000u;
  Stub(addr::Mem_DeleteObject);
  // With the erasing stubbed, the count of 3 survives that call, so the zero checked below must
  // come from the destructor itself.
  Stub(addr::GuestMap_EraseAll);
  PutWords(kHeader, {0x5A5A5A5Au, kHead, 3});
  const auto snap = Snapshot();
  CallWith(addr::GuestMap_Destruct, {kHeader});
  std::vector<std::pair<uint32_t, uint32_t>> made;
  for (const auto& c : Calls()) made.emplace_back(c.target, c.r3());
  // The order matters: the nodes are reached through the head, so the head has to outlive the
  // erasing. The erasing receives the header, the deleter the head node.
  EXPECT_EQ(made, (std::vector<std::pair<uint32_t, uint32_t>>{{addr::GuestMap_EraseAll, kHeader},
                                                              {addr::Mem_DeleteObject, kHead}}));
  EXPECT_EQ(U32(kHeader + pr::kHeaderHead), 0u);
  EXPECT_EQ(U32(kHeader + pr::kHeaderCount), 0u);
  EXPECT_EQ(U32(kHeader), 0x5A5A5A5Au);
  EXPECT_TRUE(snap.ChangesOutside({{kHeader + 4, 8}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snap.Changes());
}

}  // namespace screen_loading_containers_test
