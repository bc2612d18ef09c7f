// Walks over an element's tree and the small edits of one element: before-and-after walks, searches, flag and
// event broadcasts, handler binding, resets, visible-element collection, bindings, blend modes, render states,
// named animations and the raised state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_element_walks_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

constexpr uint32_t kElements = 0x40010000u, kStride = 0x200u;
// Code addresses at which the tests install stubs; they are passed as walk routines or, for
// kUpdate and kCollect, stored in the elements' shared class table.
constexpr uint32_t kBefore = 0x82F00000u, kAfter = 0x82F00010u, kArgument = 0x4321u;
constexpr uint32_t kTable = 0x40080000u, kUpdate = 0x82F00020u, kCollect = 0x82F00030u;
constexpr uint32_t kUIRoot = 0x40090000u, kRenderState = 0x40091000u, kSet = 0x40092000u;
constexpr uint32_t E(uint32_t i) { return kElements + kStride * i; }

// Lays out up to sixteen elements that share one class table and runs the tree routines on them.
// The walk stubs record element numbers instead of addresses, so the expected orders can be read
// against the picture at Tree.
class ElementWalksTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    Stub(addr::DebugLogPrintA);
    // The routines reach the UI root and the render state through these two global pointers; the
    // tests later expect kRenderState as first argument of the render-state calls and set fields
    // relative to kUIRoot.
    PutU32(0x847FAF4Cu, kUIRoot);
    PutU32(0x8481899Cu, kRenderState);
    // Calls made through an element's table at these slots end in the kUpdate and kCollect stubs,
    // whichever element they are made on.
    PutU32(kTable + 4 * ut::kClassUpdateSlot, kUpdate);
    PutU32(kTable + 4 * ut::kClassCollectSlot, kCollect);
    for (uint32_t i = 0; i < 16; ++i) PutU32(E(i) + ut::kElementVtable, kTable);
  }
  void Children(uint32_t parent, std::initializer_list<uint32_t> children) {
    // The parent is an element number here. The link variable walks from the first-child word to
    // each next-sibling word, and the last one is left unwritten, so it must already be 0.
    uint32_t link = E(parent) + ut::kElementFirstChild;
    for (uint32_t c : children) {
      PutU32(link, E(c));
      link = E(c) + ut::kElementNextSibling;
    }
  }
  // A tree: 0 has children 1, 2, 3; 1 has 4, 5; 2 has 6; 6 has 7.
  void Tree() {
    Children(0, {1, 2, 3});
    Children(1, {4, 5});
    Children(2, {6});
    Children(6, {7});
  }
  // A recording walk routine answering by element number.
  void Answering(uint32_t at, Words& seen, std::map<uint32_t, int32_t> answers = {}) {
    // The stub writes into the caller's vector by reference, so that vector must outlive the
    // calls; the answers are copied.
    Stub(at, [&seen, answers](vela::PPCContext& c, uint8_t*) {
      // Turns the address back into a number: 0x40010400 is 0x400 past the base, which gives 2.
      const uint32_t i = (c.r3.u32 - kElements) / kStride;
      seen.push_back(i);
      EXPECT_EQ(c.r4.u32, kArgument);
      const auto it = answers.find(i);
      c.r3.s64 = it == answers.end() ? 0 : it->second;
    });
  }
  // A binding list of records laid out at `at`: {next, event, target, word}.
  void Bindings(uint32_t element, uint32_t list, uint32_t at, std::initializer_list<uint32_t> events) {
    // The next link is the first word of a record, so after each record its own address is the
    // place to write the following link. Event 0xA gets target 0x100A and word 0x200A, which lets
    // a test recognise an untouched record.
    uint32_t link = element + list;
    for (uint32_t ev : events) {
      PutU32(link, at);
      PutWords(at, {0, ev, 0x1000u + ev, 0x2000u + ev});
      link = at;
      at += 0x10;
    }
  }
};

TEST_F(ElementWalksTest, PrePostWalkCallsAfterEachElementWithItsSubtreeFirst) {
  Tree();
  Words before, after;
  // A before answer of -7 drops the subtree of 2, so 6 and 7 appear in neither list.
  Answering(kBefore, before, {{2, -7}});
  Answering(kAfter, after);
  Call(guest::UIElement_WalkPrePost, {E(0), kBefore, kAfter, kArgument});
  EXPECT_EQ(before, (Words{1, 4, 5, 2, 3}));
  // 2 answered -7: its children are passed over, but it still gets its after call.
  EXPECT_EQ(after, (Words{4, 5, 1, 2, 3}));
}

TEST_F(ElementWalksTest, PrePostWalkStopsOnlyTheLevelOfAnOtherAnswer) {
  Tree();
  Words before, after;
  // The answer 5 from element 4 ends only the list 4, 5; the walk goes on with 2 and its subtree,
  // then 3. The after routine is passed as 0, so it must not be called at all.
  Answering(kBefore, before, {{4, 5}});
  Answering(kAfter, after);
  Call(guest::UIElement_WalkPrePost, {E(0), kBefore, 0, kArgument});
  EXPECT_EQ(before, (Words{1, 4, 2, 6, 7, 3}));
  EXPECT_TRUE(after.empty());
}

TEST_F(ElementWalksTest, CollectIntoAppendsUpToTheCapacity) {
  constexpr uint32_t kRecord = 0x40070000u, kEntries = 0x40070100u;
  // The record is the capacity, the count and the address of the entries. With room for two, the
  // third element is dropped without an error: the call still returns 0.
  PutWords(kRecord, {2, 0, kEntries});
  const auto before = Snapshot();
  for (uint32_t i : {1u, 2u, 3u}) EXPECT_EQ(Call(guest::UIElement_CollectInto, {E(i), kRecord}), 0u);
  EXPECT_EQ(U32(kEntries), E(1));
  EXPECT_EQ(U32(kEntries + 4), E(2));
  EXPECT_EQ(U32(kRecord + 4), 2u);
  // Only the count and two entry words may change, so nothing is written past the last entry.
  EXPECT_TRUE(before.ChangesOutside({{kRecord + 4, 4}, {kEntries, 8}}).empty());
}

TEST_F(ElementWalksTest, KindAndNameMatchesAnswerFound) {
  constexpr uint32_t kSearch = 0x40070000u;
  PutU32(E(1) + ut::kElementKind, 5);
  // The record is the wanted value and a slot for the element. A match fills the slot and answers
  // -6; a mismatch answers 0 and leaves the slot at 0.
  PutWords(kSearch, {5, 0});
  Call(guest::UIElement_MatchKind, {E(1), kSearch});
  EXPECT_EQ(ctx().r3.s32, -6);
  EXPECT_EQ(U32(kSearch + 4), E(1));
  PutWords(kSearch, {4, 0});
  Call(guest::UIElement_MatchKind, {E(1), kSearch});
  EXPECT_EQ(ctx().r3.s32, 0);
  EXPECT_EQ(U32(kSearch + 4), 0u);
  PutU32(E(2) + ut::kElementNameHash, 0xABCDu);
  // The name match uses the same record layout and the same answers, but compares the element's
  // name hash.
  PutWords(kSearch, {0xABCDu, 0});
  Call(guest::UIElement_MatchName, {E(2), kSearch});
  EXPECT_EQ(ctx().r3.s32, -6);
  EXPECT_EQ(U32(kSearch + 4), E(2));
}

TEST_F(ElementWalksTest, FindByHashSkipsTheRootAndGivesTheLastMatch) {
  Tree();
  PutU32(E(0) + ut::kElementNameHash, 0x77u);
  // The root has the wanted hash, yet the result is 0 because only descendants are compared.
  EXPECT_EQ(Call(guest::UIElement_FindDescendantByHash, {E(0), 0x77u}), 0u);
  PutU32(E(4) + ut::kElementNameHash, 0x77u);
  EXPECT_EQ(Call(guest::UIElement_FindDescendantByHash, {E(0), 0x77u}), E(4));
  PutU32(E(7) + ut::kElementNameHash, 0x77u);
  // Both 4 and 7 match now. The walk reaches 7 later, in the branch of 2, so it replaces 4 as the
  // result.
  EXPECT_EQ(Call(guest::UIElement_FindDescendantByHash, {E(0), 0x77u}), E(7));
  EXPECT_EQ(Call(guest::UIElement_FindDescendantByHash, {E(0), 0x78u}), 0u);
}

TEST_F(ElementWalksTest, FlagsGoToEveryElementBelowOnly) {
  Tree();
  for (uint32_t i = 0; i < 8; ++i) PutU32(E(i) + ut::kElementFlags, 0x1u);
  // The bits are added to those already there: 0x1 with 0x30 gives 0x31 below the root, while the
  // root keeps 0x1.
  Call(guest::UIElement_SetFlagsBelow, {E(0), 0x30u});
  EXPECT_EQ(U32(E(0) + ut::kElementFlags), 0x1u);
  for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(U32(E(i) + ut::kElementFlags), 0x31u) << i;
  const auto before = Snapshot();
  Call(guest::UIElement_SetFlagsBelow, {E(9), 0x30u});
  EXPECT_TRUE(before.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
  // The walk step answers -2 for a null element.
  Call(guest::UIElement_OrFlags, {0, 0x40070000u});
  EXPECT_EQ(ctx().r3.s32, -2);
}

TEST_F(ElementWalksTest, BindingEdits) {
  const uint32_t e = E(0);
  // Event 0xA is bound twice in the script list, in the first and the third record, to show that
  // setting a handler changes the first match only.
  Bindings(e, ut::kElementScriptBindings, 0x40060000u, {0xA, 0xB, 0xA});
  Bindings(e, ut::kElementAnimBindings, 0x40061000u, {0xB, 0xC});
  Bindings(e, ut::kElementNameBindings, 0x40062000u, {0xD});
  Call(guest::UIElement_SetEventHandler, {e, 0xA, 0x5555u});
  EXPECT_EQ(U32(0x40060000u + 8), 0x5555u);
  EXPECT_EQ(U32(0x40060020u + 8), 0x100Au);
  const auto unchanged = Snapshot();
  Call(guest::UIElement_SetEventHandler, {e, 0xE, 0x5555u});
  EXPECT_TRUE(unchanged.Changes().empty());
  // Writes the last word of each script binding, whatever its event; the animation list is left as
  // it was.
  Call(guest::UIElement_SetBindingWords, {e, 0x99u});
  for (uint32_t b : {0x40060000u, 0x40060010u, 0x40060020u}) EXPECT_EQ(U32(b + 12), 0x99u);
  EXPECT_EQ(U32(0x40061000u + 12), 0x200Bu);
  // An event bound in the script and the animation lists: only the script binding changes.
  Call(guest::UIElement_ClearEventBinding, {e, 0xB});
  // A cleared script binding holds 0x0003FFFF, whereas the animation and name bindings below are
  // cleared to 0.
  EXPECT_EQ(U32(0x40060010u + 8), 0x0003FFFFu);
  EXPECT_EQ(U32(0x40061000u + 8), 0x100Bu);
  Call(guest::UIElement_ClearEventBinding, {e, 0xC});
  EXPECT_EQ(U32(0x40061010u + 8), 0u);
  Call(guest::UIElement_ClearEventBinding, {e, 0xD});
  EXPECT_EQ(U32(0x40062000u + 8), 0u);
  const auto none = Snapshot();
  Call(guest::UIElement_ClearEventBinding, {e, 0xF});
  EXPECT_TRUE(none.Changes().empty());
}

// A name, the hash the stub gives for it, the blend mode expected from that hash, and whether a
// message is logged.
struct BlendCase {
  const char* name;
  uint32_t hash;
  uint32_t mode;
  bool logged;
};

TEST_F(ElementWalksTest, BlendModesByName) {
  // Two names share mode 0. A hash without a mode gives 1, the same as alpha, so only the log call
  // tells the fallback from a real match.
  const BlendCase cases[] = {
      {"no", 0xC9402C75u, 0, false},        {"none", 0x4905ED7Bu, 0, false},    {"alpha", 0x27B4FBDAu, 1, false},
      {"add", 0x6BBD316Du, 2, false},       {"sub", 0xE76B86C5u, 3, false},     {"screen", 0x02EAA941u, 4, false},
      {"mul", 0xD785BD07u, 5, false},       {"max", 0xF53C3EE7u, 6, false},     {"min", 0x4139EAFFu, 7, false},
      {"refused", 0x20C1B069u, 1, true},    {"", 0x00000000u, 1, true},         {"other", 0x12345678u, 1, true},
  };
  constexpr uint32_t kName = 0x40070000u;
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutString(kName, c.name);
    // The mode is chosen by this hash, not by the text, so the test does not depend on the real
    // hash function.
    Stub(addr::HashName, [hash = c.hash](vela::PPCContext& x, uint8_t*) { x.r3.u64 = hash; });
    EXPECT_EQ(Call(guest::UIBlendMode_FromName, {kName}), c.mode);
    EXPECT_EQ(CallsTo(addr::HashName).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), c.logged ? 1u : 0u);
    if (c.logged) EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820268ACu);
  }
  ClearCalls();
  // A null name also falls back to mode 1, but without hashing anything and with a different
  // message.
  EXPECT_EQ(Call(guest::UIBlendMode_FromName, {0}), 1u);
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820268E4u);
}

TEST_F(ElementWalksTest, RenderStatesGoOutInOrder) {
  for (uint32_t t : {addr::UIRenderState_SetBlend, addr::UIRenderState_SetEffect, addr::UIRenderState_SetAddressModes}) Stub(t);
  // Four different values, so a mix-up of two fields or of the U and V arguments would show in the
  // recorded calls.
  PutU8(E(0) + ut::kElementBlendMode, 5);
  PutU8(E(0) + ut::kElementDrawEffect, 3);
  PutU8(E(0) + ut::kElementAddressModeU, 1);
  PutU8(E(0) + ut::kElementAddressModeV, 4);
  EXPECT_EQ(Call(guest::UIElement_ApplyRenderStates, {E(0)}), 0u);
  ASSERT_EQ(Calls().size(), 3u);
  // The order of the calls is checked as well as their arguments: blend, then effect, then address
  // modes.
  EXPECT_EQ(Calls()[0].target, addr::UIRenderState_SetBlend);
  EXPECT_EQ(Calls()[0].r3(), kRenderState);
  EXPECT_EQ(Calls()[0].r4(), 5u);
  EXPECT_EQ(Calls()[1].target, addr::UIRenderState_SetEffect);
  EXPECT_EQ(Calls()[1].r4(), 3u);
  EXPECT_EQ(Calls()[2].target, addr::UIRenderState_SetAddressModes);
  EXPECT_EQ(Calls()[2].r4(), 1u);
  EXPECT_EQ(Calls()[2].r5(), 4u);
}

TEST_F(ElementWalksTest, NamedAnimationPlaysOrGivesMinusTwo) {
  // The lookup must get its set from this field of the UI root as first argument.
  PutU32(kUIRoot + 0x88, kSet);
  // The stub holds this variable by reference, so setting it to 0 further down makes the same stub
  // report a missing animation.
  uint32_t found = 0x40093000u;
  Stub(addr::UIScript_LookupOrWarnB, [&found](vela::PPCContext& c, uint8_t*) { c.r3.u64 = found; });
  Stub(addr::UIElement_PlayAnim, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  EXPECT_EQ(Call(guest::UIElement_PlayAnimNamed, {E(0), 0xFEEDu}), 7u);
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnB)[0].r3(), kSet);
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnB)[0].r4(), 0xFEEDu);
  EXPECT_EQ(CallsTo(addr::UIElement_PlayAnim)[0].r3(), E(0));
  EXPECT_EQ(CallsTo(addr::UIElement_PlayAnim)[0].r4(), 0x40093000u);
  ClearCalls();
  found = 0;
  // A failed lookup must not reach the play routine; it logs the name hash and answers -2.
  EXPECT_EQ(int32_t(Call(guest::UIElement_PlayAnimNamed, {E(0), 0xFEEDu})), -2);
  EXPECT_TRUE(CallsTo(addr::UIElement_PlayAnim).empty());
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82026964u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 0xFEEDu);
}

TEST_F(ElementWalksTest, BroadcastReachesTheElementAndEveryDescendant) {
  Tree();
  Words seen;
  Stub(addr::UIElement_HandleEvent, [this, &seen](vela::PPCContext& c, uint8_t*) {
    seen.push_back((c.r3.u32 - kElements) / kStride);
    // The event is not passed by value: r4 points to a word that holds it.
    EXPECT_EQ(U32(c.r4.u32), 0xE7E7u);
    c.r3.u64 = 0;
  });
  Call(guest::UIElement_BroadcastToTree, {E(0), 0xE7E7u});
  // Unlike the walks that start below the root, the broadcast also visits element 0, and visits it
  // first.
  EXPECT_EQ(seen, (Words{0, 1, 4, 5, 2, 6, 7, 3}));
}

TEST_F(ElementWalksTest, HandlersAreBoundBelowFirstThenOnTheRoot) {
  Tree();
  Words seen;
  Stub(addr::UIElement_BindHandlers, [&seen](vela::PPCContext& c, uint8_t*) {
    seen.push_back((c.r3.u32 - kElements) / kStride);
    EXPECT_EQ(c.r4.u32, 0x5C5Cu);
    c.r3.u64 = 0;
  });
  EXPECT_EQ(Call(guest::UIElement_BindHandlersInTree, {E(0), 0x5C5Cu}), 0u);
  // The root comes last, after its whole subtree.
  EXPECT_EQ(seen, (Words{1, 4, 5, 2, 6, 7, 3, 0}));
  // The single step answers -2 if either the element or its argument is null.
  EXPECT_EQ(int32_t(Call(guest::UIElement_BindHandlersStep, {0, 0x40070000u})), -2);
  EXPECT_EQ(int32_t(Call(guest::UIElement_BindHandlersStep, {E(1), 0})), -2);
}

TEST_F(ElementWalksTest, ResetSendsCreateBelowThenUpdatesTheRootOnce) {
  Tree();
  PutFloat(0x82000AA0u, 0.0f);
  // Starts at 7 so that each change shows: the word must read 0 during the reset steps and the
  // update, and is 1 at the end, not its earlier 7.
  PutU32(kUIRoot + 0x80, 7);
  Words reset;
  Stub(addr::UIElement_ResetStep, [this, &reset](vela::PPCContext& c, uint8_t*) {
    reset.push_back((c.r3.u32 - kElements) / kStride);
    EXPECT_EQ(U32(kUIRoot + 0x80), 0u);
    c.r3.u64 = 0;
  });
  Stub(kUpdate, [this](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, E(0));
    EXPECT_EQ(c.f1.f64, 0.0);
    EXPECT_EQ(U32(kUIRoot + 0x80), 0u);
  });
  // Leaves a value other than 0 in the first float register, so the update stub's check fails
  // unless the routine passes 0 itself.
  ctx().f1.f64 = 3.0;
  EXPECT_EQ(Call(guest::UIElement_ResetTree, {E(0)}), 0u);
  // The reset steps cover the descendants only; the root gets the single update call instead.
  EXPECT_EQ(reset, (Words{1, 4, 5, 2, 6, 7, 3}));
  EXPECT_EQ(CallsTo(kUpdate).size(), 1u);
  EXPECT_EQ(U32(kUIRoot + 0x80), 1u);
}

TEST_F(ElementWalksTest, RaisingMovesTheElementOnceEachWay) {
  // The distance of the move. Raising adds it to the third position lane, 1 + 0.25 = 1.25, and
  // sets flag 0x1000; lowering undoes both.
  PutFloat(0x82000C3Cu, 0.25f);
  const uint32_t e = E(0);
  PutFloat(e + ut::kElementPosition + 8, 1.0f);
  PutU32(e + ut::kElementFlags, 0x3u);
  Call(guest::UIObject_SetFlagAdjust136, {e, 1});
  EXPECT_EQ(U32(e + ut::kElementFlags), 0x1003u);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition + 8), 1.25f);
  const auto raised = Snapshot();
  Call(guest::UIObject_SetFlagAdjust136, {e, 0x100});  // only the low byte counts: off, so it moves back
  EXPECT_FALSE(raised.Changes().empty());
  EXPECT_EQ(U32(e + ut::kElementFlags), 0x3u);
  EXPECT_FLOAT_EQ(Float(e + ut::kElementPosition + 8), 1.0f);
  // The flag remembers whether the element is raised. Asking for the state it already has must
  // write nothing, or repeated calls would move it further each time.
  const auto lowered = Snapshot();
  Call(guest::UIObject_SetFlagAdjust136, {e, 0});
  EXPECT_TRUE(lowered.Changes().empty());
  Call(guest::UIObject_SetFlagAdjust136, {e, 1});
  const auto again = Snapshot();
  Call(guest::UIObject_SetFlagAdjust136, {e, 1});
  EXPECT_TRUE(again.Changes().empty());
}

// The flags and alpha of one element, with the walk answer expected for them: 0 if it is
// collected, -7 if it is passed over.
struct VisibleCase {
  const char* what;
  uint32_t flags;
  float alpha;
  int32_t answer;
};

TEST_F(ElementWalksTest, CollectionTakesShownOpaqueUnlinkedElements) {
  constexpr uint32_t kRecord = 0x40070000u;
  // An element is taken when flag 0x2 is set, flag 0x40 is clear and alpha is above 0. The NaN
  // case matters because NaN <= 0 is false: a test written that way round would let it through.
  const VisibleCase cases[] = {
      {"shown", 0x2u, 1.0f, 0},
      {"not shown", 0x1u, 1.0f, -7},
      {"alpha zero", 0x2u, 0.0f, -7},
      {"alpha negative", 0x2u, -0.5f, -7},
      {"alpha not a number", 0x2u, std::numeric_limits<float>::quiet_NaN(), -7},
      {"linked to", 0x42u, 1.0f, -7},
  };
  Stub(kCollect);
  for (const VisibleCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    // Each case starts from an empty record with four places, so a refusal cannot come from lack
    // of room.
    PutWords(kRecord, {4, 0});
    PutU32(E(1) + ut::kElementFlags, c.flags);
    PutFloat(E(1) + ut::kElementAlpha, c.alpha);
    Call(guest::UIElement_CollectVisible, {E(1), kRecord});
    EXPECT_EQ(ctx().r3.s32, c.answer);
    EXPECT_EQ(CallsTo(kCollect).size(), c.answer == 0 ? 1u : 0u);
    if (c.answer == 0) {
      EXPECT_EQ(CallsTo(kCollect)[0].r3(), E(1));
      EXPECT_EQ(CallsTo(kCollect)[0].r4(), kRecord);
    }
  }
  // The room the record has left: an element is taken while count + 1 does not pass the capacity.
  struct RoomCase {
    const char* what;
    int32_t capacity, count;
    bool taken;
  };
  // With capacity 4, a count of 3 passes since 3 + 1 = 4, and a count of 4 does not since 5 is
  // more than 4. With capacity 0 even the first element is refused.
  const RoomCase rooms[] = {
      {"one place left", 4, 3, true}, {"full", 4, 4, false},    {"past full", 4, 5, false},
      {"no room at all", 0, 0, false}, {"a single place", 1, 0, true},
  };
  PutU32(E(1) + ut::kElementFlags, 0x2u);
  PutFloat(E(1) + ut::kElementAlpha, 1.0f);
  for (const RoomCase& c : rooms) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutWords(kRecord, {uint32_t(c.capacity), uint32_t(c.count)});
    const auto before = Snapshot();
    Call(guest::UIElement_CollectVisible, {E(1), kRecord});
    // A full record answers -1 and logs, which keeps it apart from the silent -7 for an element
    // that is not visible.
    EXPECT_EQ(ctx().r3.s32, c.taken ? 0 : -1);
    EXPECT_EQ(Targets(Calls()), c.taken ? Words{kCollect} : Words{addr::DebugLogPrintA});
    EXPECT_TRUE(before.Changes().empty()) << "the collection operation stores the entries";
  }
  // A null element and a null record are each answered with -2.
  Call(guest::UIElement_CollectVisible, {0, kRecord});
  EXPECT_EQ(ctx().r3.s32, -2);
  Call(guest::UIElement_CollectVisible, {E(1), 0});
  EXPECT_EQ(ctx().r3.s32, -2);
}

// The screen's flags, the state asked for, its element count, and whether its children are
// expected to be collected.
struct ScreenCase {
  uint32_t flags;
  uint32_t want;
  int32_t count;
  bool walks;
};

TEST_F(ElementWalksTest, ScreenCollectionNeedsTheWantedStateAShownScreenAndElements) {
  constexpr uint32_t kRecord = 0x40070000u;
  Children(0, {1, 2});
  for (uint32_t i : {1u, 2u}) {
    PutU32(E(i) + ut::kElementFlags, 0x2u);
    PutFloat(E(i) + ut::kElementAlpha, 1.0f);
  }
  // The walk needs three things: flag 0x10000 set exactly when the low byte of the wanted state is
  // not 0, flag 0x2 set, and a count above 0. A want of 0x100 has a low byte of 0, so it matches a
  // screen without flag 0x10000.
  const ScreenCase cases[] = {
      {0x2u, 0, 2, true},        {0x10002u, 1, 2, true},  {0x2u, 1, 2, false},   {0x10002u, 0, 2, false},
      {0x10000u, 1, 2, false},   {0x2u, 0, 0, false},     {0x2u, 0, -1, false},  {0x2u, 0x100, 2, true},
  };
  Stub(kCollect);
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + "/" + std::to_string(c.want) + "/" + std::to_string(c.count));
    ClearCalls();
    // Eight places are more than the two children need, so room never decides a case.
    PutWords(kRecord, {8, 0});
    PutU32(E(0) + ut::kElementFlags, c.flags);
    PutU32(E(0) + ut::kScreenElementCount, uint32_t(c.count));
    // The routine returns 0 whether it walks or not, so only the number of collect calls tells the
    // cases apart: two for the two visible children, none for a refused screen.
    EXPECT_EQ(Call(guest::UIElement_CollectVisibleInTree, {E(0), c.want, kRecord}), 0u);
    EXPECT_EQ(CallsTo(kCollect).size(), c.walks ? 2u : 0u);
  }
}

}  // namespace tree_element_walks_test
