// The integer-keyed trees' lifetime and lookups: heads and nodes, insertion, searches, rotations, removal, the
// post-order visit and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "guest/ui/tree/int_map.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_int_map_ops_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace im = guest::int_map;
using Words = std::vector<uint32_t>;

// Allocated blocks are handed out from kHeap upwards. kVisit and kRelease are stubbed addresses
// that stand for callbacks, so the tests can count and order the calls made to them.
constexpr uint32_t kHeap = 0x40100000u, kVisit = 0x82F00040u, kRelease = 0x82F00050u;

// Runs the map routines over a stubbed allocator and reads the resulting trees straight from guest
// memory, so a wrong link shows even where a routine's return value looks right.
class IntMapOpsTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    Stub(addr::DebugLogPrintA);
    Stub(addr::FormatIntTemp);
    Stub(addr::Mem_FreeTagged);
    Stub(kVisit);
    Stub(kRelease);
    // A bump allocator: it answers 0 once room_ runs out, and a freed block is never handed out
    // again, so node addresses stay distinct through a test.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t* m) {
      if (room_ == 0) {
        c.r3.u64 = 0;
        return;
      }
      // room_ counts blocks, not bytes, so a head and a node each cost one.
      --room_;
      // Fresh blocks hold leftovers, as the heap's do.
      for (uint32_t i = 0; i < 0x20; i += 4) vela::Store32(m, next_ + i, 0xCCCCCCCCu);
      c.r3.u64 = next_;
      // Blocks lie 0x20 bytes apart, enough for the 12-byte head or the 20-byte node. The first
      // block after a head at kHeap is at kHeap + 0x20.
      next_ += 0x20;
    });
  }
  uint32_t NewMap() { return Call(guest::IntMap_New, {}); }
  // The status is read as signed because refusals come back as -1, -2 or -3.
  int32_t Insert(uint32_t map, uint32_t key, uint32_t value) {
    return int32_t(Call(guest::IntMap_Insert, {map, key, value}));
  }
  uint32_t F(uint32_t node, uint32_t field) const { return U32(node + field); }
  // Reads left subtree, node, right subtree, so keys come out ascending only if the search order
  // holds at every node.
  void InOrder(uint32_t node, Words& out) const {
    if (node == 0) return;
    InOrder(F(node, im::kLeft), out);
    out.push_back(F(node, im::kKey));
    InOrder(F(node, im::kRight), out);
  }
  Words Keys(uint32_t map) const {
    Words out;
    InOrder(U32(map + im::kRoot), out);
    return out;
  }
  // Compares each node's parent link with the node the walk came from. The first call passes 0 as
  // parent, since a root must have none.
  bool ParentsAgree(uint32_t node, uint32_t parent) const {
    if (node == 0) return true;
    return F(node, im::kParent) == parent && ParentsAgree(F(node, im::kLeft), node) &&
           ParentsAgree(F(node, im::kRight), node);
  }
  // The head's extremes name the leftmost and rightmost nodes.
  void ExpectConsistent(uint32_t map) const {
    // An empty tree must have both extremes at 0. Otherwise they are compared with what walking
    // the child links finds, because the head keeps them separately and an insertion or removal
    // can leave them stale.
    const uint32_t root = U32(map + im::kRoot);
    EXPECT_TRUE(ParentsAgree(root, 0));
    if (root == 0) {
      EXPECT_EQ(U32(map + im::kLeftmost), 0u);
      EXPECT_EQ(U32(map + im::kRightmost), 0u);
      return;
    }
    uint32_t l = root, r = root;
    while (F(l, im::kLeft) != 0) l = F(l, im::kLeft);
    while (F(r, im::kRight) != 0) r = F(r, im::kRight);
    EXPECT_EQ(U32(map + im::kLeftmost), l);
    EXPECT_EQ(U32(map + im::kRightmost), r);
  }
  // Gives the node's address, or 0 when the key is absent.
  uint32_t Node(uint32_t map, uint32_t key) { return Call(guest::IntMap_FindNode, {map, key}); }
  // Ample for the largest test here: three maps of one head and twelve nodes take 39 blocks.
  uint32_t room_ = 200;
  uint32_t next_ = kHeap;
};

TEST_F(IntMapOpsTest, NewHeadsAndNodesAreFilledAsTheyStart) {
  const uint32_t map = NewMap();
  ASSERT_EQ(map, kHeap);
  // The block was filled with 0xCC, so these zeros must have been written by the routine.
  EXPECT_EQ(Bytes(map, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 12u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r6(), 46u);
  const uint32_t node = Call(guest::IntMap_NewNode, {});
  // A new node carries this marker as its key until an insertion supplies a real one; its value
  // and links start at 0.
  EXPECT_EQ(F(node, im::kKey), 0xDEADBEEFu);
  for (uint32_t f : {im::kValue, im::kParent, im::kLeft, im::kRight}) EXPECT_EQ(F(node, f), 0u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[1].r3(), 20u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[1].r6(), 138u);
  // Past the node's 20 bytes nothing is written.
  EXPECT_EQ(U32(node + 20), 0xCCCCCCCCu);
}

TEST_F(IntMapOpsTest, OutOfMemoryGivesZeroOrMinusThree) {
  room_ = 0;
  EXPECT_EQ(NewMap(), 0u);
  EXPECT_EQ(Call(guest::IntMap_NewNode, {}), 0u);
  // One message for each of the two failed allocations.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
  // Room for the head alone: the map is made, and the insertion then fails on its node.
  room_ = 1;
  const uint32_t map = NewMap();
  ClearCalls();
  EXPECT_EQ(Insert(map, 5, 50), -3);
  // The failed insertion leaves the tree empty, with no half-made node linked in.
  EXPECT_EQ(U32(map + im::kRoot), 0u);
  // room_ is 0 here too, so getting -2 and not -3 shows that a null map is reported ahead of the
  // failed allocation.
  EXPECT_EQ(Insert(0, 5, 50), -2);
}

// Read as signed, 0x80000000 and 0xFFFFFFFF would be negative and sort before 1. Unsigned order
// puts them after it.
TEST_F(IntMapOpsTest, DuplicateKeysAreRefusedAndUnsignedOrderHolds) {
  const uint32_t map = NewMap();
  EXPECT_EQ(Insert(map, 0x00000001u, 10), 0);
  EXPECT_EQ(Insert(map, 0xFFFFFFFFu, 20), 0);
  // This key goes right of 1 and then left of 0xFFFFFFFF, so the rightmost node must not change.
  EXPECT_EQ(Insert(map, 0x80000000u, 30), 0);
  EXPECT_EQ(Insert(map, 0x80000000u, 99), -1);
  // The refused insertion did not overwrite the first value: it is 30, not 99.
  EXPECT_EQ(Call(guest::IntMap_FindValue, {map, 0x80000000u}), 30u);
  EXPECT_EQ(F(U32(map + im::kRightmost), im::kKey), 0xFFFFFFFFu);
  EXPECT_EQ(Keys(map), (Words{1, 0x80000000u, 0xFFFFFFFFu}));
  ExpectConsistent(map);
}

TEST_F(IntMapOpsTest, SearchesOutsideTheKeyRangeEndAtOnce) {
  const uint32_t map = NewMap();
  // 50 is the root, 20 and 80 are its children and 60 is 80's left child. The key range is
  // therefore 20 to 80.
  for (uint32_t k : {50u, 20u, 80u, 60u}) Insert(map, k, k * 10);
  // A corrupt root child would be followed by a descent; the range check never reaches it.
  const uint32_t root = U32(map + im::kRoot);
  const uint32_t saved = F(root, im::kLeft);
  PutU32(root + im::kLeft, 0x7FFF0000u);
  EXPECT_EQ(Node(map, 10), 0u);
  // The real link must be back before the next searches, which may descend through it.
  PutU32(root + im::kLeft, saved);
  EXPECT_EQ(Node(map, 90), 0u);
  // 55 is inside the range but absent: the search goes 50, 80, 60 and ends at 60's empty left
  // link.
  EXPECT_EQ(Node(map, 55), 0u);
  EXPECT_EQ(F(Node(map, 60), im::kValue), 600u);
  EXPECT_EQ(Call(guest::IntMap_FindValue, {map, 80}), 800u);
  // A missing key gives 0, which a caller cannot tell from a stored value of 0.
  EXPECT_EQ(Call(guest::IntMap_FindValue, {map, 81}), 0u);
  ClearCalls();
  // On a null map the value lookup stays silent and gives 0, while the node lookup below gives 0
  // and logs once.
  EXPECT_EQ(Call(guest::IntMap_FindValue, {0, 80}), 0u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  EXPECT_EQ(Node(0, 80), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

TEST_F(IntMapOpsTest, RotationsOfBothVariants) {
  // 50 with left 30 (children 20, 40) and right 70.
  const uint32_t map = NewMap();
  for (uint32_t k : {50u, 30u, 70u, 20u, 40u}) Insert(map, k, k);
  // The addresses are taken before rotating. A rotation changes links only, so they keep naming
  // the same keys throughout.
  const uint32_t n50 = Node(map, 50), n30 = Node(map, 30), n40 = Node(map, 40), n70 = Node(map, 70);
  // The ordinary right rotation: 30 takes 50's place, 40 becomes 50's left child.
  EXPECT_EQ(int32_t(Call(guest::IntMap_RotateRight, {map + im::kRoot, 1})), 0);
  // The routine is given the address of the link that holds the node, here the head's root field,
  // and rewrites that link to name the new top.
  EXPECT_EQ(U32(map + im::kRoot), n30);
  EXPECT_EQ(F(n30, im::kRight), n50);
  EXPECT_EQ(F(n50, im::kLeft), n40);
  // 40 changes sides, from 30's right to 50's left, so its parent link has to follow.
  EXPECT_EQ(F(n40, im::kParent), n50);
  EXPECT_EQ(F(n50, im::kRight), n70);
  EXPECT_TRUE(ParentsAgree(n30, 0));
  // A rotation changes the shape but never the key order.
  EXPECT_EQ(Keys(map), (Words{20, 30, 40, 50, 70}));
  // The ordinary left rotation undoes it.
  EXPECT_EQ(int32_t(Call(guest::IntMap_RotateLeft, {map + im::kRoot, 1})), 0);
  EXPECT_EQ(U32(map + im::kRoot), n50);
  EXPECT_EQ(F(n50, im::kLeft), n30);
  EXPECT_EQ(F(n30, im::kRight), n40);
  EXPECT_TRUE(ParentsAgree(n50, 0));
  // Variant 0 on the left: 70 takes 50's place, 50 goes below the leftmost of 70's left subtree; 70 has no
  // left child, so it is the ordinary rotation.
  EXPECT_EQ(int32_t(Call(guest::IntMap_RotateLeft, {map + im::kRoot, 0})), 0);
  EXPECT_EQ(U32(map + im::kRoot), n70);
  EXPECT_EQ(F(n70, im::kLeft), n50);
  // 50's right link named 70. Left in place, it would make a loop now that 70 is above 50.
  EXPECT_EQ(F(n50, im::kRight), 0u);
  EXPECT_TRUE(ParentsAgree(n70, 0));
  EXPECT_EQ(Keys(map), (Words{20, 30, 40, 50, 70}));
}

TEST_F(IntMapOpsTest, LeftRotationVariantZeroSendsTheNodeToTheBottom) {
  // 10 with right 50 whose left subtree is 30 (left 20).
  const uint32_t map = NewMap();
  // Below the root 10 are 5 on the left and 50 on the right, and under 50 a left chain of 30 and
  // 20.
  for (uint32_t k : {10u, 50u, 30u, 20u, 5u}) Insert(map, k, k);
  const uint32_t n10 = Node(map, 10), n50 = Node(map, 50), n20 = Node(map, 20), n5 = Node(map, 5);
  // An ordinary rotation would move 30 under 10. Variant 0 leaves 50's left subtree whole and
  // hangs 10 below its smallest node, 20. The tree becomes a left chain: 50, 30, 20, 10, 5.
  EXPECT_EQ(int32_t(Call(guest::IntMap_RotateLeft, {map + im::kRoot, 0})), 0);
  EXPECT_EQ(U32(map + im::kRoot), n50);
  EXPECT_EQ(F(n50, im::kParent), 0u);
  EXPECT_EQ(F(n20, im::kLeft), n10);
  EXPECT_EQ(F(n10, im::kParent), n20);
  // The old right link to 50 must go, or 10 would lead back up to the top. The left link to 5
  // stays.
  EXPECT_EQ(F(n10, im::kRight), 0u);
  EXPECT_EQ(F(n10, im::kLeft), n5);
  EXPECT_TRUE(ParentsAgree(n50, 0));
  EXPECT_EQ(Keys(map), (Words{5, 10, 20, 30, 50}));
}

TEST_F(IntMapOpsTest, RotationsWithoutTheirNodesLogAndGiveMinusTwo) {
  const uint32_t map = NewMap();
  Insert(map, 5, 5);
  // Three ways to lack a node: no link at all, a link whose word is 0 because it lies beyond the
  // two blocks in use, and a real root that has no right child to raise.
  for (uint32_t link : {0u, map + im::kLeftmost + 0x100u, map + im::kRoot}) {
    ClearCalls();
    const auto before = Snapshot();
    EXPECT_EQ(int32_t(Call(guest::IntMap_RotateLeft, {link, 0})), -2);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
    // The refusal comes before any link is written.
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(IntMapOpsTest, RemovingEveryNodeInAnyOrderKeepsTheTreeSound) {
  // Inserted in this order, 50 has children 20 and 80, 20 has 10 and 30, 80 has 70 and 90, 30 has
  // 25 and 35, 70 has 60 and 75, and 10 has 5 on its left.
  const uint32_t keys[] = {50, 20, 80, 10, 30, 70, 90, 25, 35, 60, 75, 5};
  // The first order starts with the root while it has two subtrees. The second is the insertion
  // order reversed, so each node is a leaf at its turn. The third mixes inner nodes and leaves.
  const uint32_t orders[][12] = {
      {50, 20, 80, 10, 30, 70, 90, 25, 35, 60, 75, 5},
      {5, 75, 60, 35, 25, 90, 70, 30, 10, 80, 20, 50},
      {30, 70, 50, 5, 90, 25, 80, 10, 60, 35, 20, 75},
  };
  for (const auto& order : orders) {
    // Each order gets its own region, the first at kHeap + 0x10000. A map needs 13 blocks, or
    // 0x1A0 bytes, so regions cannot overlap.
    next_ = kHeap + 0x10000u * (1 + uint32_t(&order - &orders[0]));
    const uint32_t map = NewMap();
    for (uint32_t k : keys) ASSERT_EQ(Insert(map, k, k), 0);
    Words left(std::begin(keys), std::end(keys));
    for (uint32_t k : order) {
      SCOPED_TRACE(k);
      // Remove takes a node and not a key, so the node is looked up afresh each round in the tree
      // as it then stands.
      const uint32_t node = Node(map, k);
      ASSERT_NE(node, 0u);
      EXPECT_EQ(int32_t(Call(guest::IntMap_Remove, {map, node})), 0);
      left.erase(std::find(left.begin(), left.end(), k));
      Words sorted = left;
      std::sort(sorted.begin(), sorted.end());
      // Checked after every single removal, so a failure names the key that broke the tree and not
      // just the final state.
      EXPECT_EQ(Keys(map), sorted);
      ExpectConsistent(map);
      EXPECT_EQ(Node(map, k), 0u);
    }
    EXPECT_EQ(U32(map + im::kRoot), 0u);
  }
}

TEST_F(IntMapOpsTest, RemoveOnAnEmptyOrNullMapAndOfAMissingKey) {
  const uint32_t map = NewMap();
  EXPECT_EQ(int32_t(Call(guest::IntMap_Remove, {0, 0x40200000u})), -2);
  // An empty map is refused with the same code as a null one.
  EXPECT_EQ(int32_t(Call(guest::IntMap_Remove, {map, 0x40200000u})), -2);
  Insert(map, 5, 5);
  Insert(map, 9, 9);
  // A node that was never linked, whose key 7 falls between the two in the tree.
  PutWords(0x40200000u, {7, 0, 0, 0, 0});
  const auto before = Snapshot();
  // A key that is not in the tree counts as success, so a result of 0 does not prove that
  // something was removed.
  EXPECT_EQ(int32_t(Call(guest::IntMap_Remove, {map, 0x40200000u})), 0);
  // Only the stack may differ, as the routine uses it for its own frame.
  EXPECT_TRUE(before.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
}

TEST_F(IntMapOpsTest, RemoveOfALeafWhoseParentDoesNotKnowItGivesMinusOne) {
  const uint32_t map = NewMap();
  Insert(map, 5, 5);
  Insert(map, 9, 9);
  // 9 is a leaf and hangs on 5's right link.
  const uint32_t n9 = Node(map, 9);
  // Its parent link names a node that has no child links.
  PutU32(n9 + im::kParent, 0x40300000u);
  ClearCalls();
  // Neither child link of the false parent names the leaf, so there is no link to cut and the
  // removal reports -1 with one message.
  EXPECT_EQ(int32_t(Call(guest::IntMap_Remove, {map, n9})), -1);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

TEST_F(IntMapOpsTest, VisitIsPostOrderAndNeedsANodeAndARoutine) {
  const uint32_t map = NewMap();
  for (uint32_t k : {50u, 20u, 80u, 10u, 30u}) Insert(map, k, k + 1);
  // The callback receives the key first and the value second.
  EXPECT_EQ(Call(guest::IntMap_ForEach, {map, kVisit}), 0u);
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  for (const auto& c : CallsTo(kVisit)) seen.emplace_back(c.r3(), c.r4());
  // Both subtrees come before their node: 10 and 30, then 20, then 80, and the root 50 last.
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 11}, {30, 31}, {20, 21}, {80, 81}, {50, 51}}));
  ClearCalls();
  // An empty map has no root to start from, which is an error here and not a walk of no steps.
  EXPECT_EQ(int32_t(Call(guest::IntMap_ForEach, {NewMap(), kVisit})), -2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  // The node is valid here, so the refusal is due to the null routine alone.
  EXPECT_EQ(int32_t(Call(guest::IntMap_ForEachNode, {U32(map + im::kRoot), 0})), -2);
}

TEST_F(IntMapOpsTest, ClearWithARoutinePassesEveryValueOnceTheRootLast) {
  const uint32_t map = NewMap();
  const uint32_t keys[] = {50, 20, 80, 10, 30, 70, 90};
  // Key 70 gets value 0 to show that the release routine is skipped for empty values.
  for (uint32_t k : keys) Insert(map, k, k == 70 ? 0 : k + 1);
  const uint32_t root = U32(map + im::kRoot);
  ClearCalls();
  EXPECT_EQ(Call(guest::IntMap_ClearWith, {map, kRelease}), 0u);
  Words released;
  for (const auto& c : CallsTo(kRelease)) {
    EXPECT_EQ(c.r4(), c.r3() + 1);
    released.push_back(c.r3());
  }
  ASSERT_EQ(released.size(), 6u);  // the node of value 0 passes nothing on
  // Only the root's place at the end is checked; the rest are compared sorted, so their order is
  // left open.
  EXPECT_EQ(released.back(), 50u);
  Words sorted = released;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (Words{10, 20, 30, 50, 80, 90}));
  // Every node is freed once, the root last; no value goes to the allocator.
  const auto frees = CallsTo(addr::Mem_FreeTagged);
  // Seven frees for seven nodes: the one with value 0 is freed too, and the head is kept.
  ASSERT_EQ(frees.size(), 7u);
  EXPECT_EQ(frees.back().r3(), root);
  // The head is emptied in place, so it reads like a newly made map.
  EXPECT_EQ(Bytes(map, 12), std::vector<uint8_t>(12, 0));
}

TEST_F(IntMapOpsTest, ClearWithoutARoutineFreesTheValues) {
  const uint32_t map = NewMap();
  // 2 becomes the root and 1 its left child. The values are block addresses, since without a
  // routine they go to the allocator.
  Insert(map, 2, 0x40500000u);
  Insert(map, 1, 0x40500100u);
  ClearCalls();
  EXPECT_EQ(Call(guest::IntMap_ClearWith, {map, 0}), 0u);
  Words freed;
  for (const auto& c : CallsTo(addr::Mem_FreeTagged)) freed.push_back(c.r3());
  // Two frees per node. The values come at positions 0 and 2, the child's before the root's.
  ASSERT_EQ(freed.size(), 4u);
  EXPECT_EQ(freed[0], 0x40500100u);
  EXPECT_EQ(freed[2], 0x40500000u);
  ClearCalls();
  // Clearing an already empty map succeeds without a single call, so clearing twice does no harm.
  // Only a null map is an error.
  EXPECT_EQ(Call(guest::IntMap_ClearWith, {map, 0}), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(int32_t(Call(guest::IntMap_ClearWith, {0, 0})), -2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

}  // namespace tree_int_map_ops_test
