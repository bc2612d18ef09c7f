// The element record: its set-up, the group element, the copies with and without the subtree, the binding-list
// copies, the restoring of the loaded vectors and the release of the engine object.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_element_base_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

// Exercises creation, copying, restoring and linking of element records on hand-built guest
// memory. A stub allocator hands out blocks from a separate heap range and can be made to run dry,
// so a test can tell a fresh record from a source record by its address and can stop a copy
// half-way. The fixture plants the constants that the record set-up reads and makes the group's
// class table lead to that set-up, which creating a group depends on. Small walkers turn sibling
// and binding lists into vectors, so both content and order can be compared.
constexpr uint32_t kElements = 0x40010000u, kStride = 0x200u, kHeap = 0x40100000u;
constexpr uint32_t kSetup = 0x82F00010u, kCopySlot = 0x82F00020u, kKind9Table = 0x40090000u;
// Class-table slots are four bytes wide, so this is the address of the word that holds the group's
// set-up routine.
constexpr uint32_t kGroupSetupEntry = ut::kGroupClassTable + 4 * ut::kClassSetupSlot;
constexpr uint32_t E(uint32_t i) { return kElements + kStride * i; }

class ElementBaseTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    Stub(addr::DebugLogPrintA);
    Stub(addr::UIObject_UnlinkAll);
    // Copies the text into the record as the tests need it, because names are compared after
    // cloning.
    Stub(addr::UIObject_SetName, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32 + ut::kElementName, String(c.r4.u32)); });
    // The allocator hands out 0x200-byte blocks one after another, or 0 once `room_` blocks are given.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      // Each successful allocation uses up one unit of `room_`, so `room_ = 2` lets two
      // allocations through and fails the third.
      if (room_ == 0) {
        c.r3.u64 = 0;
        return;
      }
      --room_;
      c.r3.u64 = next_;
      next_ += 0x200;
    });
    // The game data the set-up copies: the zero and one constants and the identity rows.
    PutFloat(0x82000AA0u, 0.0f);
    PutVector(0x8200DAF0u, 0.0f, 0.0f, 0.0f, 0.0f);
    PutVector(0x8200DB00u, 1.0f, 1.0f, 1.0f, 1.0f);
    PutVector(0x8200DB40u, 1.0f, 0.0f, 0.0f, 0.0f);
    PutVector(0x8200DB50u, 0.0f, 1.0f, 0.0f, 0.0f);
    PutVector(0x8200DB60u, 0.0f, 0.0f, 1.0f, 0.0f);
    // The group's class table: its set-up routine is the record set-up.
    PutU32(kGroupSetupEntry, kSetup);
    // The made-up address in the class table has to lead to a real routine, or a new group would
    // not get its set-up values.
    Install(kSetup, guest::UIElement_InitBase);
  }
  void PutVector(uint32_t at, float x, float y, float z, float w) {
    PutFloat(at, x);
    PutFloat(at + 4, y);
    PutFloat(at + 8, z);
    PutFloat(at + 12, w);
  }
  // A binding list at the field, its records built at `at` in the given order, each word set to a tag.
  void Bindings(uint32_t element, uint32_t field, uint32_t at, uint32_t size, std::initializer_list<uint32_t> tags) {
    uint32_t link = element + field;
    for (uint32_t tag : tags) {
      PutU32(link, at);
      // The word at +0 is the link, so tagging starts at +4. With tag 0x100 and size 12, the
      // record holds 0x104 at +4 and 0x108 at +8, which shows both the record and the word that a
      // value came from.
      for (uint32_t w = 4; w < size; w += 4) PutU32(at + w, tag + w);
      // Ends the list here for now; the next round overwrites this word through `link`.
      PutU32(at, 0);
      link = at;
      at += 0x20;
    }
  }
  // The first word after the link of every record of a list, in list order.
  Words Tags(uint32_t element, uint32_t field) const {
    Words out;
    // The walk stops only at a zero link, so a copied list that is not ended properly shows up as
    // extra tags.
    for (uint32_t b = U32(element + field); b != 0; b = U32(b)) out.push_back(U32(b + 4));
    return out;
  }
  Words Children(uint32_t parent) const {
    Words out;
    for (uint32_t c = U32(parent + ut::kElementFirstChild); c != 0; c = U32(c + ut::kElementNextSibling)) out.push_back(c);
    return out;
  }
  // Large enough that allocation succeeds unless a test lowers it.
  uint32_t room_ = 100;
  uint32_t next_ = kHeap;
};

TEST_F(ElementBaseTest, InitBaseGivesTheSetUpValues) {
  const uint32_t e = E(0);
  // Filling the record with a pattern makes every field that the set-up skips recognisable, and
  // keeps a zero that was already there from passing as one that was written.
  for (uint32_t i = 0; i < ut::kElementCommonSize; i += 4) PutU32(e + i, 0xA5A5A5A5u);
  // The constant that normally holds zeros gets four distinct values, so a field copied from it
  // can be told from one set to a literal zero, and each component can be traced: 0.5 is x, 0.25
  // y, 0.125 z and 2.0 w.
  PutVector(0x8200DAF0u, 0.5f, 0.25f, 0.125f, 2.0f);
  const auto before = Snapshot();
  Call(guest::UIElement_InitBase, {e});
  EXPECT_EQ(U32(e + ut::kElementNameHash), 0xFFFFFFFFu);
  EXPECT_EQ(U32(e + ut::kElementKind), 0u);
  EXPECT_EQ(U32(e + ut::kElementFlags), 3u);
  EXPECT_EQ(U32(e + ut::kElementLoadedFlags), 3u);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition), 0.5f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition + 12), 2.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementSize + 4), 1.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementColour + 12), 1.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementRotation + 8), 0.125f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPivot + 4), 0.25f);
  // Compared as raw bits, so a negative zero would not pass.
  EXPECT_EQ(U32(e + ut::kElementFloat24), 0u);
  EXPECT_EQ(U8(e + ut::kElementBlendMode), 1);
  EXPECT_EQ(U8(e + ut::kElementDrawEffect), 0);
  EXPECT_EQ(U8(e + ut::kElementAddressModeU), 2);
  EXPECT_EQ(U8(e + ut::kElementAddressModeV), 2);
  EXPECT_EQ(U8(e + ut::kElementName), 0);
  for (uint32_t f : {ut::kElementFirstChild, ut::kElementNextSibling, ut::kElementTemplate, ut::kElementEngineObject,
                     ut::kElementScriptBindings, ut::kElementAnimBindings, ut::kElementNameBindings, ut::kElementLink}) {
    EXPECT_EQ(U32(e + f), 0u) << f;
  }
  // The matrix rows: identity, the last row the zero vector.
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLocalMatrix), 1.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLocalMatrix + 20), 1.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLocalMatrix + 40), 1.0f);
  // The fourth matrix row starts at +48 and comes from the same constant as the position, so it
  // shows the planted 0.5.
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLocalMatrix + 48), 0.5f);
  // The packed initial values: x, y, z of position, size, rotation and pivot, then the whole colour.
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLoadedPosition), 0.5f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLoadedPosition + 8), 0.125f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLoadedSize), 1.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLoadedRotation + 4), 0.25f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLoadedPivot + 8), 0.125f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementLoadedColour + 12), 1.0f);
  // Only the base record changes; +0 and the bytes past the name's first byte keep what they held.
  const auto changes = before.ChangesOutside({{e + 0x10, 0x0D}, {e + 0x60, 0x110}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  // The set-up leaves the class table alone, so whoever creates an element has to store it, as the
  // group creation below does.
  EXPECT_EQ(U32(e + ut::kElementVtable), 0xA5A5A5A5u);
}

TEST_F(ElementBaseTest, NewGroupRunsItsClassSetUp) {
  const uint32_t g = Call(guest::UIGroup_New, {});
  ASSERT_EQ(g, kHeap);
  EXPECT_EQ(U32(g + ut::kElementVtable), ut::kGroupClassTable);
  EXPECT_EQ(U32(g + ut::kElementKind), 0u);
  // The allocator stub hands out the block without filling it, so the value 3 shows that the
  // set-up from the class table has run.
  EXPECT_EQ(U32(g + ut::kElementFlags), 3u);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), ut::kElementCommonSize);
  EXPECT_EQ(alloc[0].r4(), 0x820267E4u);
  EXPECT_EQ(alloc[0].r5(), 0x82026938u);
  EXPECT_EQ(alloc[0].r6(), 156u);
}

TEST_F(ElementBaseTest, NewGroupWithoutMemoryLogsAndGivesZero) {
  room_ = 0;
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIGroup_New, {}), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82026914u);
  // A failed creation must not write through the zero address or change anything else in guest
  // memory.
  EXPECT_TRUE(before.Changes().empty());
  // The clone passes the failure on as 0 instead of copying into a missing block.
  EXPECT_EQ(Call(guest::UIGroup_Clone, {E(0)}), 0u);
}

TEST_F(ElementBaseTest, BindingCopiesComeInReverseOrderAndCopyingTwiceRestoresIt) {
  const uint32_t src = E(0), mid = E(1), back = E(2);
  Bindings(src, ut::kElementAnimBindings, 0x40040000u, 12, {0x100, 0x200, 0x300});
  Bindings(src, ut::kElementScriptBindings, 0x40041000u, 16, {0x1000, 0x2000});
  Bindings(src, ut::kElementNameBindings, 0x40042000u, 12, {0x7000});
  // A value that is no list head. The copy has to replace it without following it, or it would
  // turn up in the tags read below.
  PutU32(mid + ut::kElementAnimBindings, 0xBADu);
  // Whatever its name suggests, this routine copies the three binding lists of the second element
  // to the first.
  EXPECT_EQ(Call(guest::UIElement_SetText, {mid, src}), 0u);
  // Each copy is put at the head of the new list, so the source order 0x100, 0x200, 0x300 comes
  // out as 0x300, 0x200, 0x100.
  EXPECT_EQ(Tags(mid, ut::kElementAnimBindings), (Words{0x304, 0x204, 0x104}));
  EXPECT_EQ(Tags(mid, ut::kElementScriptBindings), (Words{0x2004, 0x1004}));
  EXPECT_EQ(Tags(mid, ut::kElementNameBindings), (Words{0x7004}));
  // Every word of a 16-byte script binding is copied.
  const uint32_t first = U32(mid + ut::kElementScriptBindings);
  EXPECT_EQ(U32(first + 12), 0x200Cu);
  // Source records lie below kHeap, so an address from there upwards means the record was newly
  // allocated.
  EXPECT_GE(first, kHeap);
  // Copying the reversed lists reverses them again, which brings back the source order.
  EXPECT_EQ(Call(guest::UIElement_SetText, {back, mid}), 0u);
  EXPECT_EQ(Tags(back, ut::kElementAnimBindings), (Words{0x104, 0x204, 0x304}));
  EXPECT_EQ(Tags(back, ut::kElementScriptBindings), (Words{0x1004, 0x2004}));
  // The lines and sizes the allocations name: three animation-event, two script, one name binding.
  Words lines, sizes;
  for (const auto& c : CallsTo(addr::Mem_AllocTagged)) {
    // Both copies have allocated six records each by now; only the first six calls belong to the
    // copy from `src` to `mid`.
    if (lines.size() == 6) break;
    lines.push_back(c.r6());
    sizes.push_back(c.r3());
    EXPECT_EQ(c.r5(), 0x820267C8u);
  }
  EXPECT_EQ(lines, (Words{230, 230, 230, 252, 252, 274}));
  EXPECT_EQ(sizes, (Words{12, 12, 12, 16, 16, 12}));
  // The source's own records are untouched.
  EXPECT_EQ(Tags(src, ut::kElementAnimBindings), (Words{0x104, 0x204, 0x304}));
}

TEST_F(ElementBaseTest, BindingCopyThatRunsOutOfMemoryStopsAtOnce) {
  const uint32_t src = E(0), dst = E(1);
  Bindings(src, ut::kElementAnimBindings, 0x40040000u, 12, {0x100, 0x200});
  Bindings(src, ut::kElementScriptBindings, 0x40041000u, 16, {0x1000, 0x2000});
  // A leftover head in the last list to be copied makes it visible whether that list is cleared
  // when the copy fails before reaching it.
  PutU32(dst + ut::kElementNameBindings, 0x1234u);
  // Two blocks go to the animation bindings and one to the first script binding, so the second
  // script binding is the one that fails.
  room_ = 3;
  EXPECT_EQ(int32_t(Call(guest::UIElement_SetText, {dst, src})), -1);
  EXPECT_EQ(Tags(dst, ut::kElementAnimBindings), (Words{0x204, 0x104}));
  // The records copied before the failure stay linked, and the list still ends properly.
  EXPECT_EQ(Tags(dst, ut::kElementScriptBindings), (Words{0x1004}));
  // The list the copy did not reach is left empty rather than naming another element's records.
  EXPECT_EQ(U32(dst + ut::kElementNameBindings), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820267ACu);
}

TEST_F(ElementBaseTest, AGroupCopyThatRanOutOfMemorySharesNoBindingRecord) {
  const uint32_t src = E(0);
  Call(guest::UIElement_InitBase, {src});
  PutU32(src + ut::kElementVtable, ut::kGroupClassTable);
  Bindings(src, ut::kElementScriptBindings, 0x40041000u, 16, {0x1000, 0x2000});
  Bindings(src, ut::kElementNameBindings, 0x40042000u, 12, {0x7000});
  room_ = 2;  // the group and one script binding
  const uint32_t copy = Call(guest::UIGroup_Clone, {src});
  // Running out of memory for bindings does not undo the clone: the caller gets the new group with
  // shortened lists.
  ASSERT_EQ(copy, kHeap);
  EXPECT_EQ(Tags(copy, ut::kElementScriptBindings), (Words{0x1004}));
  // The head must be a newly allocated record. If it still pointed at the source's record, two
  // elements would hold the same one.
  EXPECT_GE(U32(copy + ut::kElementScriptBindings), kHeap);
  EXPECT_EQ(U32(copy + ut::kElementNameBindings), 0u);
  EXPECT_EQ(Tags(src, ut::kElementNameBindings), (Words{0x7004}));
}

TEST_F(ElementBaseTest, GroupCloneCopiesTheRecordAndOwnsItsBindings) {
  const uint32_t src = E(0);
  Call(guest::UIElement_InitBase, {src});
  PutU32(src + ut::kElementVtable, ut::kGroupClassTable);
  PutU32(src + ut::kElementNameHash, 0x55u);
  // E(5) is used only as a pointer value here, to see what the plain clone does with the child
  // link.
  PutU32(src + ut::kElementFirstChild, E(5));
  Bindings(src, ut::kElementNameBindings, 0x40042000u, 12, {0x7000});
  const uint32_t copy = Call(guest::UIGroup_Clone, {src});
  ASSERT_EQ(copy, kHeap);
  EXPECT_EQ(U32(copy + ut::kElementNameHash), 0x55u);
  // The plain clone carries the child pointer over unchanged, so source and copy name the same
  // children. CloneWithChildren is the routine that gives the copy children of its own.
  EXPECT_EQ(U32(copy + ut::kElementFirstChild), E(5));
  EXPECT_NE(U32(copy + ut::kElementNameBindings), U32(src + ut::kElementNameBindings));
  EXPECT_EQ(Tags(copy, ut::kElementNameBindings), (Words{0x7004}));
}

TEST_F(ElementBaseTest, CloneOfAGroupCopiesEveryChildInOrder) {
  const uint32_t root = E(0), a = E(1), b = E(2);
  for (uint32_t e : {root, a, b}) {
    Call(guest::UIElement_InitBase, {e});
    PutU32(e + ut::kElementVtable, ut::kGroupClassTable);
    PutU32(e + ut::kElementFlags, 3u | ut::kFlagLinkTarget);
  }
  PutString(root + ut::kElementName, "root");
  PutString(a + ut::kElementName, "first");
  PutString(b + ut::kElementName, "second");
  PutU32(root + ut::kElementFirstChild, a);
  PutU32(a + ut::kElementNextSibling, b);
  // The sibling link ties the root to its own parent's list. The copy must not keep it, or it
  // would drag E(9) into whatever list it joins.
  PutU32(root + ut::kElementNextSibling, E(9));
  PutU32(root + ut::kElementTemplate, 0x4444u);
  const uint32_t copy = Call(guest::UIElement_CloneWithChildren, {root});
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(U32(copy + ut::kElementNextSibling), 0u);
  EXPECT_EQ(U32(copy + ut::kElementTemplate), 0x4444u);
  EXPECT_EQ(String(copy + ut::kElementName), "root");
  const Words kids = Children(copy);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_NE(kids[0], a);
  EXPECT_NE(kids[1], b);
  EXPECT_EQ(String(kids[0] + ut::kElementName), "first");
  EXPECT_EQ(String(kids[1] + ut::kElementName), "second");
  // The link-target flag was set on all three sources and is dropped from each copy, the root's
  // included.
  for (uint32_t e : {copy, kids[0], kids[1]}) EXPECT_EQ(U32(e + ut::kElementFlags) & ut::kFlagLinkTarget, 0u);
  // The source keeps its own children in their order; they are copied, not moved.
  EXPECT_EQ(Children(root), (Words{a, b}));
}

// Pairs a kind with the first routine its copy is expected to call.
struct KindCase {
  int32_t kind;
  uint32_t target;  // 0: no copy
};

TEST_F(ElementBaseTest, CloneChoosesTheCopyByKind) {
  // Kinds 0 and 9 are absent because they take other routes: 0 is the group clone, and 9 goes
  // through the element's own class table, as the next test shows.
  const KindCase cases[] = {
      {1, addr::UIText_Setup},         {3, addr::UIElement_CloneByClass}, {4, addr::UIEngineElement_Clone},
      {5, addr::UIGrid_Clone},         {10, addr::UIListBox_Create},      {2, 0},
      {6, 0},                          {7, 0},                            {8, 0},
      {11, 0},
  };
  constexpr uint32_t kCopy = 0x40060000u;
  for (const KindCase& k : cases) {
    SCOPED_TRACE(k.kind);
    // Without this, the first recorded call could belong to the previous kind.
    ClearCalls();
    PutU32(E(0) + ut::kElementKind, uint32_t(k.kind));
    for (uint32_t t : {addr::UIText_Setup, addr::UIElement_CloneByClass, addr::UIEngineElement_Clone,
                       addr::UIGrid_Clone, addr::UIListBox_Create}) {
      Stub(t, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
    }
    const uint32_t got = Call(guest::UIElement_CloneWithChildren, {E(0)});
    if (k.target == 0) {
      EXPECT_EQ(got, 0u);
      // A kind without a copy gives 0 before any routine is called, so nothing has been allocated
      // that would need releasing.
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    EXPECT_EQ(got, kCopy);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0].target, k.target);
    EXPECT_EQ(Calls()[0].r3(), E(0));
    // Only the list-box routine has its second argument checked, which must be 0.
    if (k.kind == 10) EXPECT_EQ(Calls()[0].r4(), 0u);
  }
}

TEST_F(ElementBaseTest, CloneOfKindNineUsesTheClassCopyAndSkipsChildrenWithoutCopies) {
  const uint32_t src = E(0), lost = E(1), kept = E(2);
  PutU32(src + ut::kElementKind, 9);
  PutU32(src + ut::kElementVtable, kKind9Table);
  // For kind 9 the copy routine is looked up in the source's class table, so the slot has to be
  // filled before the clone runs.
  PutU32(kKind9Table + 4 * ut::kClassCopySlot, kCopySlot);
  PutU32(src + ut::kElementFirstChild, lost);
  PutU32(lost + ut::kElementKind, 2);  // a text box has no copy
  PutU32(lost + ut::kElementNextSibling, kept);
  PutU32(kept + ut::kElementKind, 0);
  PutU32(kGroupSetupEntry, kSetup);
  Stub(kCopySlot, [](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r4.u32, 0u);
    c.r3.u64 = E(7);
  });
  const uint32_t copy = Call(guest::UIElement_CloneWithChildren, {src});
  ASSERT_EQ(copy, E(7));
  EXPECT_EQ(CallsTo(kCopySlot)[0].r3(), src);
  const Words kids = Children(copy);
  // The child that gives no copy is passed over and the walk goes on to its sibling, so the new
  // list holds one element without a gap.
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(U32(kids[0] + ut::kElementKind), 0u);
}

TEST_F(ElementBaseTest, UnpackRestoresLoadedVectorsAndLowFlags) {
  const uint32_t e = E(0);
  Call(guest::UIElement_InitBase, {e});
  PutVector(e + ut::kElementLoadedColour, 0.1f, 0.2f, 0.3f, 0.4f);
  PutFloat(e + ut::kElementLoadedPosition + 4, 7.0f);
  PutFloat(e + ut::kElementLoadedPivot + 8, 9.0f);
  PutVector(e + ut::kElementColour, 5.0f, 5.0f, 5.0f, 5.0f);
  PutVector(e + ut::kElementPosition, 3.0f, 3.0f, 3.0f, 6.0f);
  PutU32(e + ut::kElementLoadedFlags, 0x2u);
  // The sum is 0x1085. Bit 0x1 is set here but not in the loaded flags, so the result shows which
  // of the two wins.
  PutU32(e + ut::kElementFlags, 0x1u | 0x4u | 0x80u | 0x1000u);
  Call(guest::UIElement_UnpackVectors, {e});
  EXPECT_FLOAT_EQ(Float(e + ut::kElementColour), 0.1f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementColour + 12), 0.4f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition), 0.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition + 4), 7.0f);
  // Only x, y and z of the position are restored; w keeps the 6.0 it had. The colour is restored
  // in all four components.
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition + 12), 6.0f);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPivot + 8), 9.0f);
  // The two lowest bits come from the loaded flags, the higher ones stay, and 0x28 is added:
  // 0x1085 becomes 0x10AE.
  EXPECT_EQ(U32(e + ut::kElementFlags), 0x2u | 0x4u | 0x80u | 0x1000u | 0x28u);
}

TEST_F(ElementBaseTest, UnlinkReleasesOnlyAnEngineObject) {
  const uint32_t e = E(0);
  auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIElement_Unlink, {e}), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
  PutU32(e + ut::kElementEngineObject, 0x40070000u);
  EXPECT_EQ(Call(guest::UIElement_Unlink, {e}), 0u);
  ASSERT_EQ(CallsTo(addr::UIObject_UnlinkAll).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIObject_UnlinkAll)[0].r3(), 0x40070000u);
  // Clearing the field keeps a second unlink from releasing the same object again.
  EXPECT_EQ(U32(e + ut::kElementEngineObject), 0u);
}

TEST_F(ElementBaseTest, AddChildAppendsAtTheEnd) {
  const uint32_t p = E(0);
  // A leftover sibling link. Unless AddChild clears it, the child list would run on into E(9).
  PutU32(E(1) + ut::kElementNextSibling, E(9));
  Call(guest::UIElement_AddChild, {p, E(1)});
  EXPECT_EQ(Children(p), (Words{E(1)}));
  PutU32(E(2) + ut::kElementNextSibling, E(9));
  PutU32(E(2) + ut::kElementFirstChild, E(8));
  Call(guest::UIElement_AddChild, {p, E(2)});
  Call(guest::UIElement_AddChild, {p, E(3)});
  EXPECT_EQ(Children(p), (Words{E(1), E(2), E(3)}));
  // Only the sibling link is reset; the added element keeps its own children.
  EXPECT_EQ(U32(E(2) + ut::kElementFirstChild), E(8));
}

}  // namespace tree_element_base_test
