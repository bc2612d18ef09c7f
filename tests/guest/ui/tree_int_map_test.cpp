// The integer-keyed trees: linking nodes in unsigned key order and lifting a node's left child.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/tree/int_map.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_int_map_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace im = guest::int_map;

// kTree is the map head, kNodes the first of the hand-placed nodes, and kText the address that the
// stubbed number formatter returns.
constexpr uint32_t kTree = 0x40010000u, kNodes = 0x40020000u, kText = 0x40090000u;
// Nodes are 0x20 bytes apart, so N(3) is 0x40020060. The five words of a node fit with room to
// spare.
constexpr uint32_t N(uint32_t i) { return kNodes + 0x20 * i; }

// Links hand-placed nodes without an allocator, so every address is known beforehand. Most tests
// do not write the head first: they count on it reading as zero, which is an empty tree.
class IntMapTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    Stub(addr::DebugLogPrintA);
    // Returning a fixed address lets a test check that the formatted key is what reaches the log.
    Stub(addr::FormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kText; });
  }
  // A fresh node as the allocator leaves it, with its key and value set.
  void Node(uint32_t i, uint32_t key) {
    // The three links start as garbage, so linking has to clear them itself. The value 100 + i
    // tells which node is which.
    PutWords(N(i), {key, 100 + i, 0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu});
  }
  // Refills node i before linking it, so whatever links it had are lost. The signed status is 0 on
  // success.
  int32_t Link(uint32_t i, uint32_t key) {
    Node(i, key);
    Call(guest::IntMap_LinkNode, {kTree, N(i)});
    return ctx().r3.s32;
  }
  uint32_t F(uint32_t node, uint32_t field) const { return U32(node + field); }
  // The keys in order, walking from the leftmost node by the search-tree rules.
  void InOrder(uint32_t node, std::vector<uint32_t>& out) const {
    if (node == 0) return;
    InOrder(F(node, im::kLeft), out);
    out.push_back(F(node, im::kKey));
    InOrder(F(node, im::kRight), out);
  }
  // Every child's parent link names its parent.
  bool ParentsAgree(uint32_t node, uint32_t parent) const {
    if (node == 0) return true;
    // Stops at the first parent link that disagrees. Callers pass 0 for the root, which must have
    // no parent.
    return F(node, im::kParent) == parent && ParentsAgree(F(node, im::kLeft), node) &&
           ParentsAgree(F(node, im::kRight), node);
  }
};

TEST_F(IntMapTest, FirstNodeBecomesRootAndBothExtremes) {
  EXPECT_EQ(Link(0, 7), 0);
  EXPECT_EQ(U32(kTree + im::kRoot), N(0));
  EXPECT_EQ(U32(kTree + im::kLeftmost), N(0));
  EXPECT_EQ(U32(kTree + im::kRightmost), N(0));
  // These three fields held 0xDEADBEEF before the call, so the zeros were written by the linking.
  EXPECT_EQ(F(N(0), im::kParent), 0u);
  EXPECT_EQ(F(N(0), im::kLeft), 0u);
  EXPECT_EQ(F(N(0), im::kRight), 0u);
  // Linking leaves the value alone.
  EXPECT_EQ(F(N(0), im::kValue), 100u);
}

// As signed numbers 0x80000000 is below 1, and the second node would go to the right. Unsigned, it
// goes left and becomes the leftmost.
TEST_F(IntMapTest, KeysCompareUnsigned) {
  EXPECT_EQ(Link(0, 0x80000000u), 0);
  EXPECT_EQ(Link(1, 0x00000001u), 0);
  EXPECT_EQ(F(N(0), im::kLeft), N(1));
  EXPECT_EQ(U32(kTree + im::kLeftmost), N(1));
  EXPECT_EQ(U32(kTree + im::kRightmost), N(0));
}

TEST_F(IntMapTest, ExtremesMoveOnlyForOneWayWalks) {
  EXPECT_EQ(Link(0, 5), 0);
  EXPECT_EQ(Link(1, 3), 0);
  EXPECT_EQ(Link(2, 8), 0);
  // 4 goes left at 5 and then right at 3. A walk that turns cannot end at an extreme, so both stay
  // as they were.
  EXPECT_EQ(Link(3, 4), 0);
  EXPECT_EQ(U32(kTree + im::kLeftmost), N(1));
  EXPECT_EQ(U32(kTree + im::kRightmost), N(2));
  EXPECT_EQ(F(N(1), im::kRight), N(3));
  EXPECT_EQ(F(N(3), im::kParent), N(1));
  EXPECT_EQ(F(N(3), im::kLeft), 0u);
  EXPECT_EQ(F(N(3), im::kRight), 0u);
  // 9 goes right at 5 and again at 8, never left, so it is the new rightmost.
  EXPECT_EQ(Link(4, 9), 0);
  EXPECT_EQ(U32(kTree + im::kRightmost), N(4));
  // The mirror case: left at 5, left at 3, so 1 is the new leftmost.
  EXPECT_EQ(Link(5, 1), 0);
  EXPECT_EQ(U32(kTree + im::kLeftmost), N(5));
  std::vector<uint32_t> keys;
  // The root is the head's first word, so reading kTree itself gives the node to start from.
  InOrder(U32(kTree), keys);
  EXPECT_EQ(keys, (std::vector<uint32_t>{1, 3, 4, 5, 8, 9}));
  EXPECT_TRUE(ParentsAgree(U32(kTree), 0));
}

TEST_F(IntMapTest, DuplicateKeyIsRefusedAndChangesNothing) {
  Link(0, 5);
  Link(1, 3);
  // Filled here and not through Link, so the snapshot already holds the node and shows only what
  // the linking changes.
  Node(2, 3);
  const auto before = Snapshot();
  Call(guest::IntMap_LinkNode, {kTree, N(2)});
  EXPECT_EQ(ctx().r3.s32, im::kDuplicateKey);
  // This covers the refused node too: its links keep their garbage, so a caller must not follow
  // them after a refusal.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  ASSERT_EQ(CallsTo(addr::FormatIntTemp).size(), 1u);
  // The formatter gets the duplicate key, 3, and the log message then gets the text it returned.
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 3u);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x82026C3Cu);
  EXPECT_EQ(logs[0].r4(), kText);
}

TEST_F(IntMapTest, NullTreeIsRefused) {
  Node(0, 5);
  Call(guest::IntMap_LinkNode, {0, N(0)});
  EXPECT_EQ(ctx().r3.s32, im::kNullObject);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  // A null tree has its own message, distinct from the one for a duplicate key.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82026C70u);
}

TEST_F(IntMapTest, LiftingTheRootsLeftChildWithoutRightSubtree) {
  Link(0, 5);
  Link(1, 3);
  Link(2, 8);
  // The root 5 has 3 and 8 below it, and 3 has only a left child, 1.
  Link(3, 1);
  // The first argument is the address of the link that holds the node, not the node itself, so the
  // routine can make that link name the lifted child.
  Call(guest::IntMap_LiftLeftChild, {kTree + im::kRoot, 0});
  EXPECT_EQ(ctx().r3.s32, 0);
  EXPECT_EQ(U32(kTree + im::kRoot), N(1));
  EXPECT_EQ(F(N(1), im::kParent), 0u);
  // 3 has no right child, so 5 goes directly into that place.
  EXPECT_EQ(F(N(1), im::kRight), N(0));
  EXPECT_EQ(F(N(0), im::kParent), N(1));
  // 5's left link named 3, which is now above it; keeping it would close a loop.
  EXPECT_EQ(F(N(0), im::kLeft), 0u);
  EXPECT_EQ(F(N(0), im::kRight), N(2));
  // The extremes are the caller's to mend.
  EXPECT_EQ(U32(kTree + im::kLeftmost), N(3));
  EXPECT_EQ(U32(kTree + im::kRightmost), N(2));
  std::vector<uint32_t> keys;
  InOrder(U32(kTree), keys);
  EXPECT_EQ(keys, (std::vector<uint32_t>{1, 3, 5, 8}));
  EXPECT_TRUE(ParentsAgree(U32(kTree), 0));
}

TEST_F(IntMapTest, LiftingHangsTheNodeBelowTheLargestOfTheLeftSubtree) {
  Link(0, 10);
  Link(1, 4);
  Link(2, 6);
  // 4, 6 and 8 form a chain to the right under the root's left link, so 8 is the largest key of
  // the left subtree.
  Link(3, 8);
  Link(4, 12);
  Call(guest::IntMap_LiftLeftChild, {kTree + im::kRoot, 0});
  EXPECT_EQ(U32(kTree + im::kRoot), N(1));
  // 4 already has a right child, so 10 cannot go there. It hangs on 8's empty right link and
  // brings 12 along. Every key under 4 is below 10, so the order holds.
  EXPECT_EQ(F(N(3), im::kRight), N(0));
  EXPECT_EQ(F(N(0), im::kParent), N(3));
  std::vector<uint32_t> keys;
  InOrder(U32(kTree), keys);
  EXPECT_EQ(keys, (std::vector<uint32_t>{4, 6, 8, 10, 12}));
  EXPECT_TRUE(ParentsAgree(U32(kTree), 0));
}

TEST_F(IntMapTest, LiftingBelowAParentKeepsBothOfItsSubtrees) {
  Link(0, 10);
  Link(1, 5);
  Link(2, 15);
  Link(3, 3);
  Link(4, 7);
  // 10 has children 5 and 15; 5 has 3 and 7, and 15 has only 12 on its left.
  Link(5, 12);
  // Node 5 (key 15) is the root's right child; lift its left child 12 through the root's right field.
  Call(guest::IntMap_LiftLeftChild, {N(0) + im::kRight, 0});
  EXPECT_EQ(F(N(0), im::kRight), N(5));
  // Lifting through the right link must not disturb the left one. The second lift checks the
  // reverse.
  EXPECT_EQ(F(N(0), im::kLeft), N(1));
  EXPECT_EQ(F(N(5), im::kParent), N(0));
  // Node 1 (key 5) is the root's left child; lift its left child 3 through the root's left field.
  Call(guest::IntMap_LiftLeftChild, {N(0) + im::kLeft, 0});
  EXPECT_EQ(ctx().r3.s32, 0);
  EXPECT_EQ(F(N(0), im::kLeft), N(3));
  EXPECT_EQ(F(N(0), im::kRight), N(5));
  // 3 has no right child, so 5 goes straight below it and keeps 7 as its own right child.
  EXPECT_EQ(F(N(3), im::kRight), N(1));
  std::vector<uint32_t> keys;
  InOrder(U32(kTree), keys);
  EXPECT_EQ(keys, (std::vector<uint32_t>{3, 5, 7, 10, 12, 15}));
  EXPECT_TRUE(ParentsAgree(U32(kTree), 0));
}

// One way for a lift to be refused. With both flags false the link and node exist and only the
// left child is missing; message is the address of the expected log text.
struct RefusedLift {
  const char* what;
  bool link_zero;
  bool node_zero;
  uint32_t message;
};

TEST_F(IntMapTest, LiftRefusals) {
  const RefusedLift cases[] = {
      {"no link", true, false, 0x82026D2Cu},
      {"no node", false, true, 0x82026D2Cu},
      {"no left child", false, false, 0x82026D58u},
  };
  for (const RefusedLift& r : cases) {
    ClearCalls();
    // Zeroing the head empties the tree, so nodes from the case before are forgotten.
    PutWords(kTree, {0, 0, 0});
    if (!r.node_zero) Link(0, 5);
    // After 5 this key goes to the right, leaving 5 without a left child. When 5 is skipped, 9 is
    // itself the root.
    Link(1, 9);
    const auto before = Snapshot();
    // For a missing node the link is the address of node 1's empty left field: a valid address
    // whose word is 0.
    const uint32_t link = r.link_zero ? 0u : (r.node_zero ? N(1) + im::kLeft : kTree + im::kRoot);
    Call(guest::IntMap_LiftLeftChild, {link, 0});
    EXPECT_EQ(ctx().r3.s32, im::kNullObject) << r.what;
    const auto logs = CallsTo(addr::DebugLogPrintA);
    ASSERT_EQ(logs.size(), 1u) << r.what;
    // The status is the same in all three cases, so only the message tells them apart. A missing
    // link and a missing node share one.
    EXPECT_EQ(logs[0].r3(), r.message) << r.what;
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << r.what;
  }
}

}  // namespace tree_int_map_test
