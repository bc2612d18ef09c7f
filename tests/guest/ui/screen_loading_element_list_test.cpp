// A screen's element list and its pending references: the containers, the reading of the list, the
// resolution of claimed children and their attachment, and the element count.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "guest/core/call.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/screen_loading/pending_refs.h"
#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace screen_loading_element_list_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
namespace pr = guest::pending_refs;
namespace xt = guest::element_xml::xml_text;
using Words = std::vector<uint32_t>;

// Builds small element trees and claims in guest memory, runs the list reader over stubbed XML
// calls and checks the resulting tree and containers. Claims are recorded first, in the pending
// name map; the read then makes the elements, resolves claimed names into the detach list and
// child map, and moves the found elements under their claimers. The map and list helpers are also
// tested directly, with a check of the red-black rules. The three containers sit at fixed global
// addresses, so what one call leaves in them is there for the next.
constexpr uint32_t kElements = 0x40010000u, kStride = 0x200u, kHeap = 0x40400000u;
constexpr uint32_t kTable = 0x40080000u, kCount = 0x82F00000u;
constexpr uint32_t kSet = 0x40090000u, kScreen = 0x40091000u, kList = 0x40092000u, kTags = 0x40093000u;
constexpr uint32_t kContainerHeads = 0x40300000u;
constexpr uint32_t E(uint32_t i) { return kElements + kStride * i; }
constexpr uint32_t Tag(uint32_t i) { return kTags + 0x40 * i; }

// Supplies an allocator that tracks its live blocks, empty containers, and a stubbed XML list
// whose tags make numbered elements. An element's number fixes its address and, for elements given
// to ListOf, its name hash. Tests change the state through the members, which the stubs read at
// call time.
class ElementListTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    InstallTable(guest::routine_lists::ui_screen_loading);
    Stub(addr::DebugLogPrintA);
    Stub(addr::FormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40500000u; });
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      // room_ is the number of allocations still granted; at 0 each request gets a null block,
      // which is how the tests reach the out-of-memory paths.
      if (room_ == 0) {
        c.r3.u64 = 0;
        return;
      }
      --room_;
      c.r3.u64 = next_;
      live_.push_back(next_);
      // Addresses only go up and a freed block is never handed out again, so a second free of the
      // same block is sure to miss live_.
      next_ += 0x20;
    });
    // A block may be freed once and must have come from the allocator stub. The containers' heads
    // are placed by hand and are not in live_, so freeing one of them fails here.
    Stub(addr::Mem_DeleteObject, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = std::find(live_.begin(), live_.end(), c.r3.u32);
      EXPECT_NE(it, live_.end()) << "freed a block that is not live: " << std::hex << c.r3.u32;
      if (it != live_.end()) live_.erase(it);
    });
    Stub(addr::UIElement_ResolveLinkHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::UIElement_ResolveScriptHandles, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // The three containers as the static initialisers leave them.
    MapHead(pr::kPendingNameMap, kContainerHeads);
    ListHead(pr::kPendingDetachList, kContainerHeads + 0x40);
    MapHead(pr::kPendingChildMap, kContainerHeads + 0x80);
    // Listed elements share kTable as their vtable, so a call through this slot reaches the stub,
    // which answers 2.
    PutU32(kTable + 4 * ut::kClassCountSlot, kCount);
    Stub(kCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  }
  // Gives the map the empty shape: a count of 0 and a black, marked head whose left, parent and
  // right links are itself. The head must be complete before any insert, since searches start from
  // its parent link and stop at the marked node.
  void MapHead(uint32_t map, uint32_t head) {
    PutWords(map, {0, head, 0});
    PutWords(head, {head, head, head});
    PutU8(head + pr::kMapColour, pr::kBlack);
    PutU8(head + pr::kMapIsHead, 1);
  }
  // An empty list is a head whose next and previous links are itself; appending works through
  // these links, so they cannot be 0.
  void ListHead(uint32_t list, uint32_t head) {
    PutWords(list, {0, head, 0});
    PutWords(head, {head, head});
  }
  // Collects the values from front to back. It also serves the lists inside map nodes, given the
  // address of the node's value.
  Words Values(uint32_t list) const {
    Words out;
    pr::ForEachValue(base(), list, [&out](uint32_t v) { out.push_back(v); });
    return out;
  }
  // Follows the first child and then the sibling links, so the result is in sibling order. It does
  // not go down into grandchildren.
  Words Children(uint32_t parent) const {
    Words out;
    for (uint32_t c = U32(parent + ut::kElementFirstChild); c != 0; c = U32(c + ut::kElementNextSibling)) out.push_back(c);
    return out;
  }
  // Element i named `hash` claims the named elements as its children.
  void Claims(uint32_t element, std::initializer_list<uint32_t> names) {
    // One native call per name, so names join the element's list in the order written here. The
    // hash need not belong to an element that exists.
    for (uint32_t h : names) Call(guest::UIElementMap_InsertHash, {element, h});
  }
  // The element list's XML: tags in order; tag i makes element i (0 makes none), named by its hash.
  void ListOf(std::vector<uint32_t> elements) {
    // Two numberings meet here: a tag's position in the list and the number of the element it
    // makes. With {1, 0, 2, 3}, the tag at position 2 makes E(2), while the one at position 1
    // makes nothing.
    tags_ = elements;
    for (size_t i = 0; i < elements.size(); ++i) {
      PutU32(Tag(uint32_t(i)) + xt::kNodeFirstChild, 0x40094000u);
      PutU32(Tag(uint32_t(i)) + xt::kNodeValue, 0x40095000u + 0x10 * uint32_t(i));
      PutU32(Tag(uint32_t(i)) + xt::kNodeValueLength, 4);
    }
    // The stubs read tags_ when they are called, so a later ListOf replaces the list for the next
    // read.
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kList);
      c.r3.u64 = tags_.empty() ? 0 : Tag(0);
    });
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      // Turns the tag's address back into its position and steps on by one; past the last tag the
      // answer is 0, which ends the reader's loop.
      const uint32_t i = (c.r3.u32 - kTags) / 0x40 + 1;
      c.r3.u64 = i < tags_.size() ? Tag(i) : 0;
    });
    // The hash is derived from the address of the tag's text: position 1 has its text at
    // 0x40095010 and so gets 0xAA01. The kind stub below takes the 0xAA00 off again.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xAA00u + (c.r3.u32 - 0x40095000u) / 0x10; });
    Stub(addr::UIElementKind_FromTagHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 - 0xAA00u; });
    Stub(addr::UIElementFactory_Create, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r4.u32, 0u);
      EXPECT_EQ(c.r6.u32, kSet);
      EXPECT_EQ(c.r7.u32, screen_);
      // The element is chosen by the tag's position and not by the kind, so the list may name
      // elements in any order.
      const uint32_t i = (c.r5.u32 - kTags) / 0x40;
      c.r3.u64 = tags_[i] == 0 ? 0 : E(tags_[i]);
    });
    for (uint32_t e : elements) {
      if (e == 0) continue;
      PutU32(E(e) + ut::kElementVtable, kTable);
      // Element e answers to the hash 0x100 + e; a claim of 0x104 therefore means E(4).
      PutU32(E(e) + ut::kElementNameHash, 0x100u + e);
    }
  }
  // Always reads into kScreen. A test with another screen calls the native itself and sets screen_
  // to match, because the factory stub checks it.
  int32_t Read() { return int32_t(Call(guest::ScreenSet_ReadElementList, {kSet, kScreen, kList})); }
  uint32_t room_ = 1000;
  uint32_t next_ = kHeap;
  Words live_;
  std::vector<uint32_t> tags_;
  uint32_t screen_ = kScreen;
};

// Red-black rules: red nodes have black children, every path has the same number of black nodes, keys ascend.
int BlackHeight(const uint8_t* base, uint32_t node, uint32_t head, uint32_t low, uint32_t high, bool& sound) {
  // The head stands in for every missing child, so reaching it ends the path. It counts as one
  // black node.
  if (node == head) return 1;
  const uint32_t key = vela::Load32(base, node + pr::kMapKey);
  // The bounds are inclusive, so equal keys pass this check; the map test catches duplicates by
  // comparing the count with the distinct keys.
  if (key < low || key > high) sound = false;
  const uint32_t l = vela::Load32(base, node + pr::kMapLeft), r = vela::Load32(base, node + pr::kMapRight);
  const bool red = vela::Load8(base, node + pr::kMapColour) == pr::kRed;
  for (uint32_t child : {l, r}) {
    // Each real child must point back to its parent. The head is left out, since its parent link
    // leads to the root.
    if (child != head && vela::Load32(base, child + pr::kMapParent) != node) sound = false;
    if (red && child != head && vela::Load8(base, child + pr::kMapColour) == pr::kRed) sound = false;
  }
  // The node's key becomes the upper bound on the left and the lower bound on the right, so a key
  // is checked against all its ancestors and not just its parent.
  const int hl = BlackHeight(base, l, head, low, key, sound), hr = BlackHeight(base, r, head, key, high, sound);
  if (hl != hr) sound = false;
  // A red node adds nothing to the height. When the two sides differ, the left one is returned and
  // sound is already false.
  return hl + (red ? 0 : 1);
}

TEST_F(ElementListTest, MapKeepsRedBlackOrderAndFindsItsKeys) {
  guest::Caller call(ctx(), base(), addr::UIElement_ResolvePendingNames);
  const uint32_t map = pr::kPendingChildMap, head = U32(map + pr::kHeaderHead);
  Words keys;
  // 7919 leaves 62 modulo 97, so the factors run 0, 62, 27 and so on: 40 different keys in
  // scattered order, which keeps the inserts from arriving sorted.
  for (uint32_t i = 0; i < 40; ++i) keys.push_back(0x40000000u + ((i * 7919u) % 97u) * 0x10u);
  // The two extremes show the order is unsigned: compared as signed numbers, 0xFFFFFFF0 would come
  // before 0x10.
  keys.push_back(0xFFFFFFF0u);
  keys.push_back(0x10u);
  for (uint32_t k : keys) ASSERT_NE(pr::MapFindOrInsert(call, base(), map, k), 0u);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  EXPECT_EQ(U32(map + pr::kHeaderCount), keys.size());
  // The head's parent link leads to the root, and the root's parent link leads back to the head.
  const uint32_t root = U32(head + pr::kMapParent);
  EXPECT_EQ(U32(root + pr::kMapParent), head);
  EXPECT_EQ(U8(root + pr::kMapColour), pr::kBlack);
  bool sound = true;
  BlackHeight(base(), root, head, 0, 0xFFFFFFFFu, sound);
  EXPECT_TRUE(sound);
  // The head's left and right links must follow the smallest and the largest key as nodes are
  // added.
  EXPECT_EQ(U32(U32(head + pr::kMapLeft) + pr::kMapKey), 0x10u);
  EXPECT_EQ(U32(U32(head + pr::kMapRight) + pr::kMapKey), 0xFFFFFFF0u);
  for (uint32_t k : keys) {
    const uint32_t n = pr::MapFind(base(), map, k);
    ASSERT_NE(n, 0u);
    EXPECT_EQ(U32(n + pr::kMapKey), k);
    // Asking again for a key that is present returns its node and must not add a second one.
    EXPECT_EQ(pr::MapFindOrInsert(call, base(), map, k), n);
  }
  // This key falls between two multiples of 0x10 and 0 lies below the smallest key, so one search
  // misses inside the tree and the other at its edge.
  EXPECT_EQ(pr::MapFind(base(), map, 0x40000008u), 0u);
  EXPECT_EQ(pr::MapFind(base(), map, 0u), 0u);
  // Clearing frees every node and every list sentinel, and leaves the head alone and empty.
  pr::MapClear(call, base(), map);
  EXPECT_TRUE(live_.empty());
  EXPECT_EQ(U32(map + pr::kHeaderCount), 0u);
  for (uint32_t f : {pr::kMapLeft, pr::kMapParent, pr::kMapRight}) EXPECT_EQ(U32(head + f), head);
  EXPECT_EQ(pr::MapFind(base(), map, keys[0]), 0u);
}

TEST_F(ElementListTest, ListAppendsAtTheEndAndClears) {
  guest::Caller call(ctx(), base(), addr::UIElement_ResolvePendingNames);
  const uint32_t list = pr::kPendingDetachList;
  for (uint32_t v : {3u, 1u, 2u}) pr::ListPushBack(call, base(), list, v);
  EXPECT_EQ(Values(list), (Words{3, 1, 2}));
  EXPECT_EQ(U32(list + pr::kHeaderCount), 3u);
  const uint32_t head = U32(list + pr::kHeaderHead);
  // The head's previous link is the last node, which lets an append find the end without a walk.
  EXPECT_EQ(U32(U32(head + pr::kListPrev) + pr::kListValue), 2u);
  pr::ListClear(call, base(), list);
  EXPECT_TRUE(live_.empty());
  EXPECT_TRUE(Values(list).empty());
  EXPECT_EQ(U32(list + pr::kHeaderCount), 0u);
  // Without memory nothing is appended.
  room_ = 0;
  pr::ListPushBack(call, base(), list, 9);
  EXPECT_TRUE(Values(list).empty());
}

TEST_F(ElementListTest, NamesJoinTheirElementsListInReadingOrder) {
  // The claims of 2 are interrupted by one of 1 and repeat 0x30. The later claim must join the
  // existing entry, and the repeat is kept, so four claims give two map entries.
  Claims(E(2), {0x30, 0x10});
  Claims(E(1), {0x20});
  Claims(E(2), {0x30});
  const uint32_t two = pr::MapFind(base(), pr::kPendingNameMap, E(2));
  ASSERT_NE(two, 0u);
  // The value inside a map node is itself a list header, so its address can be read like any other
  // list.
  EXPECT_EQ(Values(two + pr::kMapValue), (Words{0x30, 0x10, 0x30}));
  EXPECT_EQ(Values(pr::MapFind(base(), pr::kPendingNameMap, E(1)) + pr::kMapValue), (Words{0x20}));
  EXPECT_EQ(U32(pr::kPendingNameMap + pr::kHeaderCount), 2u);
}

TEST_F(ElementListTest, ANameWithoutRoomForItsEntryIsDropped) {
  room_ = 0;
  const auto snapshot = Snapshot();
  Claims(E(1), {0x20});
  EXPECT_EQ(pr::MapFind(base(), pr::kPendingNameMap, E(1)), 0u);
  // Only the stack may change: the map's links and count must not show a half-made entry.
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ElementListTest, NullArgumentsGiveMinusTwo) {
  // Each case makes one argument null; all three must report the same message and make no other
  // recorded call.
  for (const auto& args : {Words{0, kScreen, kList}, Words{kSet, 0, kList}, Words{kSet, kScreen, 0}}) {
    ClearCalls();
    EXPECT_EQ(int32_t(Call(guest::ScreenSet_ReadElementList, {args[0], args[1], args[2]})), -2);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r3(), 0x82026474u);
  }
}

TEST_F(ElementListTest, EveryMadeElementGoesUnderTheScreenInOrder) {
  ListOf({1, 0, 2, 3});
  // A tag without a child node is passed over.
  PutU32(Tag(3) + xt::kNodeFirstChild, 0);
  PutU32(kSet + 8, 5);
  // The screen's 0x80 flag is set before the read, so that its copy can be checked on every
  // element placed under the screen.
  PutU32(kScreen + ut::kElementFlags, 0x80u);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Children(kScreen), (Words{E(1), E(2)}));
  EXPECT_EQ(U32(kSet + 8), 9u);
  for (uint32_t i : {1u, 2u}) EXPECT_EQ(U32(E(i) + ut::kElementFlags) & 0x80u, 0x80u);
  // Four tags leave two elements: one makes nothing and one has no child node.
  EXPECT_EQ(U32(kScreen + ut::kScreenElementCount), 2u);
  // The tag that made nothing is logged with its name.
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x82026334u);
  // The text address of the tag at position 1, that is 0x40095000 + 0x10.
  EXPECT_EQ(logs[0].r4(), 0x40095010u);
  // Both resolution passes ran over the elements with their arguments.
  ASSERT_EQ(CallsTo(addr::UIElement_ResolveLinkHash).size(), 2u);
  EXPECT_EQ(CallsTo(addr::UIElement_ResolveLinkHash)[0].r4(), kScreen);
  ASSERT_EQ(CallsTo(addr::UIElement_ResolveScriptHandles).size(), 2u);
  EXPECT_EQ(CallsTo(addr::UIElement_ResolveScriptHandles)[1].r4(), kSet);
}

TEST_F(ElementListTest, ClaimedElementsMoveUnderTheirClaimerInNameOrder) {
  ListOf({1, 2, 3, 4, 5});
  PutU32(kScreen + ut::kElementFlags, 0x80u);
  // 1 has a child of its own (made from its XML), 9; it claims 4, 2 and a name nobody has; 4 claims 5, read
  // after it; 2 claims 3.
  PutU32(E(1) + ut::kElementFirstChild, E(9));
  Claims(E(1), {0x104, 0x102, 0x999});
  Claims(E(4), {0x105});
  Claims(E(2), {0x103});
  // Resolution goes through the elements in list order, 1 to 5, and not in the order the claims
  // were made: 1 adds 4 and 2 to the detach list, 2 adds 3, then 4 adds 5.
  EXPECT_EQ(Read(), 0);
  // Every claimed element leaves the screen's own children, so only 1 remains there.
  EXPECT_EQ(Children(kScreen), (Words{E(1)}));
  // Claimed children come after the child that was there already, and in the order of the claims:
  // 4 before 2, although the list has 2 first.
  EXPECT_EQ(Children(E(1)), (Words{E(9), E(4), E(2)}));
  EXPECT_EQ(Children(E(4)), (Words{E(5)}));
  EXPECT_EQ(Children(E(2)), (Words{E(3)}));
  // Only the elements of the list got the screen's flag, the moved ones included.
  for (uint32_t i : {1u, 2u, 3u, 4u, 5u}) EXPECT_EQ(U32(E(i) + ut::kElementFlags) & 0x80u, 0x80u) << i;
  EXPECT_EQ(U32(E(9) + ut::kElementFlags) & 0x80u, 0u);
  // Counts all levels: 1, its children 9, 4 and 2, then 5 below 4 and 3 below 2.
  EXPECT_EQ(U32(kScreen + ut::kScreenElementCount), 6u);
  // The name nobody has is logged with the claimer's name and the hash as a number.
  const auto format = CallsTo(addr::FormatIntTemp);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0].r3(), 0x999u);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x82026454u);
  EXPECT_EQ(logs[0].r4(), E(1) + ut::kElementName);
  EXPECT_EQ(logs[0].r5(), 0x40500000u);
  // The detach list and the child map hold what was found; the name map is left as it was.
  EXPECT_EQ(Values(pr::kPendingDetachList), (Words{E(4), E(2), E(3), E(5)}));
  // The name nobody has leaves no value here, so the list is shorter than the claimer's three
  // claims.
  EXPECT_EQ(Values(pr::MapFind(base(), pr::kPendingChildMap, E(1)) + pr::kMapValue), (Words{E(4), E(2)}));
  EXPECT_NE(pr::MapFind(base(), pr::kPendingNameMap, E(1)), 0u);
}

TEST_F(ElementListTest, ASecondListStartsWithEmptyDetachListAndChildMap) {
  ListOf({1, 2});
  Claims(E(1), {0x102});
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Children(E(1)), (Words{E(2)}));
  // The next list of the same file: other elements; the old claims stay in the name map but no element of
  // this screen has them.
  constexpr uint32_t kScreen2 = 0x40098000u;
  // Puts a new tag list behind the same stubs; the containers keep what the first read left in
  // them.
  ListOf({3});
  screen_ = kScreen2;
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_ReadElementList, {kSet, kScreen2, kList})), 0);
  EXPECT_EQ(Children(kScreen2), (Words{E(3)}));
  // Leftovers here would make the second read detach or attach elements of the first screen, so
  // both containers have to be emptied for each list.
  EXPECT_TRUE(Values(pr::kPendingDetachList).empty());
  EXPECT_EQ(pr::MapFind(base(), pr::kPendingChildMap, E(1)), 0u);
  EXPECT_EQ(U32(pr::kPendingChildMap + pr::kHeaderCount), 0u);
}

TEST_F(ElementListTest, AttachIgnoresElementsWithoutClaims) {
  // Neither an element without an entry in the child map nor a null element may change anything
  // outside the stack.
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIElement_AttachPendingChildren, {E(1), 0}), 0u);
  EXPECT_EQ(Call(guest::UIElement_AttachPendingChildren, {0, 0}), 0u);
  EXPECT_TRUE(before.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
  EXPECT_EQ(Call(guest::UIElement_ResolvePendingNames, {0, kScreen}), 0u);
  EXPECT_EQ(Call(guest::UIElement_ResolvePendingNames, {E(1), 0}), 0u);
}

TEST_F(ElementListTest, CountsEveryElementBelowButNotTheElementItself) {
  // 1 and 2 are children of 0, 3 is below 1 and 4 below 3. The count from 0 is therefore 4, and a
  // leaf counts 0.
  PutU32(E(0) + ut::kElementFirstChild, E(1));
  PutU32(E(1) + ut::kElementNextSibling, E(2));
  PutU32(E(1) + ut::kElementFirstChild, E(3));
  PutU32(E(3) + ut::kElementFirstChild, E(4));
  EXPECT_EQ(Call(guest::UIElement_CountDescendants, {E(0)}), 4u);
  EXPECT_EQ(Call(guest::UIElement_CountDescendants, {E(4)}), 0u);
  // The second argument points to a running count, which goes from 41 to 42; the return value
  // stays 0.
  PutU32(0x40070000u, 41);
  EXPECT_EQ(Call(guest::UIElement_CountOne, {E(0), 0x40070000u}), 0u);
  EXPECT_EQ(U32(0x40070000u), 42u);
}

}  // namespace screen_loading_element_list_test

namespace screen_loading_element_list_test {

TEST_F(ElementListTest, AClaimOfTheClaimersOwnAncestorIsLeftOut) {
  // 1 holds 2 below it from its XML and 2 holds 3; 3 claims 1 and 2, and 2 claims itself: attaching any of them
  // would make the tree a loop. 3 also claims 4, which is fine.
  ListOf({1, 4});
  // 2 and 3 are not in the tag list, so ListOf gives them no name hash; they are linked and named
  // by hand.
  PutU32(E(1) + ut::kElementFirstChild, E(2));
  PutU32(E(2) + ut::kElementFirstChild, E(3));
  PutU32(E(2) + ut::kElementNameHash, 0x102);
  PutU32(E(3) + ut::kElementNameHash, 0x103);
  // 0x102 names the parent of 3 and 0x104 an element from the list. Both claimers sit below a
  // listed element, so their claims count only if resolution goes down the tree.
  Claims(E(3), {0x102, 0x104});
  Claims(E(2), {0x102});
  EXPECT_EQ(Read(), 0);
  // 4 was made under the screen and has moved below 3, while 1 stays.
  EXPECT_EQ(Children(kScreen), (Words{E(1)}));
  EXPECT_EQ(Children(E(1)), (Words{E(2)}));
  // 2 keeps its single child: its claim of itself added nothing.
  EXPECT_EQ(Children(E(2)), (Words{E(3)}));
  EXPECT_EQ(Children(E(3)), (Words{E(4)}));
  // 1, 2, 3 and 4, each counted once; a loop in the tree would keep this count from ending.
  EXPECT_EQ(U32(kScreen + ut::kScreenElementCount), 4u);
}

}  // namespace screen_loading_element_list_test
