// The element tree: the kind of a tag, the descendant walk, the searches by kind, child removal and copy.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/ui/tree/element_tree.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_element_tree_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

// Elements are numbered and 0x200 bytes apart, so E(3) is 0x40010600. The copies made by the clone
// stub start far above the sixteen elements in use and cannot overlap them.
constexpr uint32_t kElements = 0x40010000u, kStride = 0x200u, kCopies = 0x40080000u;
constexpr uint32_t kCallback = 0x82F00000u, kArgument = 0x1234u;
constexpr uint32_t E(uint32_t i) { return kElements + kStride * i; }

// Builds small trees by writing the link words directly, then runs the walk, search, removal and
// clone routines on them. Logging is stubbed so that its calls can be counted and the message
// address read.
class ElementTreeTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    Stub(addr::DebugLogPrintA);
    // Kind 0 everywhere means that a search for another kind can match only the elements a test
    // marks with Kind.
    for (uint32_t i = 0; i < 16; ++i) PutU32(E(i) + ut::kElementKind, 0);
  }
  // Links the children under the parent in order.
  void Children(uint32_t parent, std::initializer_list<uint32_t> children) {
    // Holds the address of the next word to fill: first the parent's first-child link, then the
    // next-sibling link of the child just added. The last child's own link is not written, so the
    // list ends there only while that word is still 0. The parent is an address, the children are
    // element numbers.
    uint32_t link = parent + ut::kElementFirstChild;
    for (uint32_t c : children) {
      PutU32(link, E(c));
      link = E(c) + ut::kElementNextSibling;
    }
  }
  void Kind(uint32_t i, int32_t kind) { PutU32(E(i) + ut::kElementKind, uint32_t(kind)); }
  // A walk callback answering `answers` by element (0 for the others), recording the elements it saw.
  void Callback(std::map<uint32_t, int32_t> answers) {
    // The answers are copied into the stub because it runs after this method has returned; the
    // visits go to the fixture's seen_, in call order.
    Stub(kCallback, [this, answers](vela::PPCContext& c, uint8_t*) {
      seen_.push_back(c.r3.u32);
      EXPECT_EQ(c.r4.u32, kArgument);
      const auto it = answers.find(c.r3.u32);
      c.r3.s64 = it == answers.end() ? 0 : it->second;
    });
  }
  Words seen_;
};

// One tag hash and the kind expected for it; -1 stands for a hash that has no kind.
struct KindCase {
  uint32_t hash;
  int32_t kind;
};

TEST_F(ElementTreeTest, TagHashesGiveTheirKinds) {
  const KindCase cases[] = {
      {0xD537DD2Cu, 0}, {0xC49B504Au, 0}, {0x943897B0u, 1},  {0xA09E78E0u, 1},  {0x4D525077u, 2},
      {0x368D6D1Fu, 3}, {0x278A6443u, 4}, {0x8193E940u, 5},  {0xD47A11D7u, 7},  {0x37011574u, 8},
      {0x8631B7ABu, 9}, {0x9BEF98F1u, 9}, {0xF196F7D2u, 10}, {0x00000000u, -1}, {0x12345678u, -1},
  };
  for (const KindCase& k : cases) {
    Call(guest::UIElement_KindFromNameHash, {k.hash});
    // The whole 64-bit register is compared, so -1 must come back sign-extended, not as
    // 0xFFFFFFFF.
    EXPECT_EQ(ctx().r3.s64, k.kind) << std::hex << k.hash;
  }
}

TEST_F(ElementTreeTest, WalkVisitsDepthFirstEachBeforeItsChildren) {
  Children(E(0), {1, 2});
  Children(E(1), {3, 4});
  Children(E(4), {5});
  Children(E(2), {6});
  Callback({});
  const auto before = Snapshot();
  Call(guest::UIElement_ForEachDescendant, {E(0), kCallback, kArgument});
  // Element 1 is followed by its whole subtree (3, then 4 with its child 5) before its sibling 2
  // is visited. The root 0 is not passed to the callback.
  EXPECT_EQ(seen_, (Words{E(1), E(3), E(4), E(5), E(2), E(6)}));
  EXPECT_EQ(ctx().r3.s64, 0);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ElementTreeTest, SkipPassesOverOneSubtreeOnly) {
  Children(E(0), {1, 2});
  Children(E(1), {3});
  Children(E(2), {4});
  // Skipping 1 leaves out its child 3 but not its sibling 2, nor 2's child 4.
  Callback({{E(1), ut::kWalkSkip}});
  Call(guest::UIElement_ForEachDescendant, {E(0), kCallback, kArgument});
  EXPECT_EQ(seen_, (Words{E(1), E(2), E(4)}));
}

TEST_F(ElementTreeTest, StopEndsOnlyItsOwnSiblingList) {
  Children(E(0), {1, 2});
  Children(E(1), {3, 4, 5});
  // The answer 9 from 4 ends the list 3, 4, 5, so 5 is not seen. The level above does not take the
  // answer over: it goes on to 2 and the walk returns 0.
  Callback({{E(4), 9}});
  Call(guest::UIElement_ForEachDescendant, {E(0), kCallback, kArgument});
  EXPECT_EQ(seen_, (Words{E(1), E(3), E(4), E(2)}));
  EXPECT_EQ(ctx().r3.s64, 0);
}

TEST_F(ElementTreeTest, StopAtTheTopLevelIsReturned) {
  Children(E(0), {1, 2});
  // Element 1 is a direct child of the walked root, so its answer ends the outermost list and
  // becomes the result of the walk; 2 is not visited.
  Callback({{E(1), -3}});
  Call(guest::UIElement_ForEachDescendant, {E(0), kCallback, kArgument});
  EXPECT_EQ(seen_, (Words{E(1)}));
  EXPECT_EQ(ctx().r3.s64, -3);
}

TEST_F(ElementTreeTest, WalkOfAnElementWithoutChildrenCallsNothing) {
  Callback({});
  Call(guest::UIElement_ForEachDescendant, {E(0), kCallback, kArgument});
  EXPECT_TRUE(seen_.empty());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ElementTreeTest, FindOfKindGivesTheOnlyMatch) {
  Children(E(0), {1, 2});
  Children(E(2), {3});
  // The match is a grandchild of the root, so the search has to go below the direct children; a
  // kind nobody has gives 0.
  Kind(3, 5);
  EXPECT_EQ(Call(guest::UIElement_FindDescendantOfKind, {E(0), 5}), E(3));
  EXPECT_EQ(Call(guest::UIElement_FindDescendantOfKind, {E(0), 7}), 0u);
}

TEST_F(ElementTreeTest, FindOfKindWithMatchesInTwoBranchesGivesTheLastStored) {
  Children(E(0), {1, 2});
  Children(E(1), {3, 4});
  Kind(3, 5);
  Kind(4, 5);
  Kind(2, 5);
  // The match 3 ends its own list (4 is not seen); the walk goes on to 2, which is stored last.
  EXPECT_EQ(Call(guest::UIElement_FindDescendantOfKind, {E(0), 5}), E(2));
}

// The search looks only at descendants, so a root of the wanted kind without children gives 0.
TEST_F(ElementTreeTest, FindOfKindDoesNotMatchTheElementItself) {
  Kind(0, 5);
  EXPECT_EQ(Call(guest::UIElement_FindDescendantOfKind, {E(0), 5}), 0u);
}

TEST_F(ElementTreeTest, MatchKindCallbackStoresAndStops) {
  constexpr uint32_t kSearch = 0x40090000u;
  // The search record is two words: the wanted kind, then the element found. A match writes the
  // second word and answers kWalkFound; a mismatch leaves the word as it was, which is why E(1) is
  // still there after E(2) is tried.
  PutWords(kSearch, {3, 0});
  Kind(1, 3);
  Call(guest::UIElement_MatchKindCb, {E(1), kSearch});
  EXPECT_EQ(ctx().r3.s64, ut::kWalkFound);
  EXPECT_EQ(U32(kSearch + 4), E(1));
  Call(guest::UIElement_MatchKindCb, {E(2), kSearch});
  EXPECT_EQ(ctx().r3.s64, ut::kWalkDescend);
  EXPECT_EQ(U32(kSearch + 4), E(1));
}

TEST_F(ElementTreeTest, FindOfKindAtStepsAlongTheSiblings) {
  Children(E(0), {1, 2, 3, 4});
  Kind(2, 5);
  struct Step {
    int32_t n;
    uint32_t expected;
  };
  // The count moves along next-sibling links from the match E(2), whatever the kind of the
  // siblings: 1 gives E(3) and 2 gives E(4), though neither is of kind 5. Running off the end
  // gives 0, and a negative count gives the match itself.
  const Step steps[] = {{0, E(2)}, {1, E(3)}, {2, E(4)}, {3, 0}, {9, 0}, {-1, E(2)}};
  for (const Step& s : steps) {
    // The step is widened with its sign, so -1 reaches the routine as a negative register value.
    EXPECT_EQ(Call(guest::UIElement_FindDescendantOfKindAt, {E(0), 5, uint64_t(int64_t(s.n))}), s.expected) << s.n;
  }
  // Without a match there is nothing to step from, and the result is 0.
  EXPECT_EQ(Call(guest::UIElement_FindDescendantOfKindAt, {E(0), 8, 1}), 0u);
}

TEST_F(ElementTreeTest, RemovingTheFirstChildMovesTheParentLink) {
  Children(E(0), {1, 2, 3});
  const auto before = Snapshot();
  Call(guest::UIElement_RemoveChild, {E(0), E(1)});
  EXPECT_EQ(U32(E(0) + ut::kElementFirstChild), E(2));
  // The removed child's own link is cleared too, so it no longer leads into the list it left.
  EXPECT_EQ(U32(E(1) + ut::kElementNextSibling), 0u);
  EXPECT_EQ(U32(E(2) + ut::kElementNextSibling), E(3));
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  // Two words are the only writes allowed outside the stack; the removed element and its siblings
  // are otherwise untouched.
  EXPECT_TRUE(before
                  .ChangesOutside({{E(0) + ut::kElementFirstChild, 4},
                                   {E(1) + ut::kElementNextSibling, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

TEST_F(ElementTreeTest, RemovingAMiddleChildRelinksItsPredecessor) {
  Children(E(0), {1, 2, 3});
  Call(guest::UIElement_RemoveChild, {E(0), E(2)});
  EXPECT_EQ(U32(E(0) + ut::kElementFirstChild), E(1));
  // The predecessor takes over the link of the removed child, so 1 leads straight to 3 and the
  // parent's first-child link stays.
  EXPECT_EQ(U32(E(1) + ut::kElementNextSibling), E(3));
  EXPECT_EQ(U32(E(2) + ut::kElementNextSibling), 0u);
}

TEST_F(ElementTreeTest, RemovingTheOnlyChildLeavesNoChildren) {
  Children(E(0), {1});
  Call(guest::UIElement_RemoveChild, {E(0), E(1)});
  EXPECT_EQ(U32(E(0) + ut::kElementFirstChild), 0u);
}

TEST_F(ElementTreeTest, RemovingAStrangerLogsAndClearsItsNextLink) {
  Children(E(0), {1, 2});
  // The stranger gets a next link of its own so that the clearing can be seen; the parent's list
  // 1, 2 must survive the failed search.
  PutU32(E(5) + ut::kElementNextSibling, E(6));
  Call(guest::UIElement_RemoveChild, {E(0), E(5)});
  EXPECT_EQ(U32(E(5) + ut::kElementNextSibling), 0u);
  EXPECT_EQ(U32(E(0) + ut::kElementFirstChild), E(1));
  EXPECT_EQ(U32(E(1) + ut::kElementNextSibling), E(2));
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x82026830u);
}

TEST_F(ElementTreeTest, RemovingFromAParentWithoutChildrenChangesNothing) {
  PutU32(E(5) + ut::kElementNextSibling, E(6));
  const auto before = Snapshot();
  Call(guest::UIElement_RemoveChild, {E(0), E(5)});
  // Here the link is kept, unlike for a stranger to a parent that does have children, and the
  // message logged is a different one.
  EXPECT_EQ(U32(E(5) + ut::kElementNextSibling), E(6));
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x8202687Cu);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ElementTreeTest, CloneChildrenLinksTheCopiesInOrder) {
  Children(E(1), {2, 3, 4});
  // The stub holds this counter by reference, so it must stay alive until the clone call is done.
  // The copies come out at kCopies, then 0x200 and 0x400 above it.
  uint32_t next = 0;
  Stub(addr::UIElement_CloneWithChildren, [this, &next](vela::PPCContext& c, uint8_t*) {
    const uint32_t copy = kCopies + kStride * next++;
    // Each copy starts with an empty next link. The routine has to join them itself, and the last
    // copy's 0 ends the new list.
    PutU32(copy + ut::kElementNextSibling, 0);
    c.r3.u64 = copy;
  });
  Call(guest::UIElement_CloneChildren, {E(0), E(1)});
  const auto clones = CallsTo(addr::UIElement_CloneWithChildren);
  ASSERT_EQ(clones.size(), 3u);
  EXPECT_EQ(clones[0].r3(), E(2));
  EXPECT_EQ(clones[1].r3(), E(3));
  EXPECT_EQ(clones[2].r3(), E(4));
  EXPECT_EQ(U32(E(0) + ut::kElementFirstChild), kCopies);
  EXPECT_EQ(U32(kCopies + ut::kElementNextSibling), kCopies + kStride);
  EXPECT_EQ(U32(kCopies + kStride + ut::kElementNextSibling), kCopies + 2 * kStride);
  EXPECT_EQ(U32(kCopies + 2 * kStride + ut::kElementNextSibling), 0u);
  // The source keeps its own children.
  EXPECT_EQ(U32(E(1) + ut::kElementFirstChild), E(2));
}

TEST_F(ElementTreeTest, CloneChildrenOfAChildlessSourceKeepsTheDestinationLink) {
  // The destination already has a first child. A source without children must leave that link
  // alone instead of writing 0 over it.
  PutU32(E(0) + ut::kElementFirstChild, E(7));
  Stub(addr::UIElement_CloneWithChildren);
  Call(guest::UIElement_CloneChildren, {E(0), E(1)});
  EXPECT_EQ(U32(E(0) + ut::kElementFirstChild), E(7));
  EXPECT_TRUE(CallsTo(addr::UIElement_CloneWithChildren).empty());
}

}  // namespace tree_element_tree_test
