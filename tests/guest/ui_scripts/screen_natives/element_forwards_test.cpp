// The element natives that hand an element to the UI engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/vela/ppc/call.h"
#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs the natives that take a UI element and pass it on to animation players, slideshows, scene
// nodes, item arrays and graphics. Engine routines are replaced by stubs, some of which carry out
// a small part of the real effect so that one native can be checked through another. The tests
// look at the recorded calls (target, registers, return address) and at the element's words, such
// as the player at +108, the flags at +112 and the scene node at +388. Null elements, absent
// players and absent nodes get cases of their own, since the natives must stop before the engine
// call.
constexpr uint32_t kElement = 0x4F000000u, kPlayer = 0x4F001000u, kTrack = 0x4F002000u, kNode = 0x4F003000u;
constexpr uint32_t kClass = 0x4F004000u, kSlot2 = 0x82FF0200u;

class ElementForwardsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    PutU32(kElement + 16, 0xE1E1u);
    PutFloat(sn::kZeroFloat, 0.0f);
    // Stores the rate where the player keeps it, so that a change of speed can be read back from
    // +52.
    Stub(addr::UIAnim_SetRate,
         [](vela::PPCContext& c, uint8_t* b) { vela::StoreFloat(b, c.r3.u32 + 52, float(c.f1.f64)); });
  }
};

// The first half runs with no player: the getter answers 0, while setting the speed and reading
// the time log the element's id once each. The second half attaches a player and repeats the
// calls.
TEST_F(ElementForwardsTest, AnimationPlayerSpeedAndTime) {
  RunWith(guest::UIElement_GetAnimationPlayer, {kElement});
  EXPECT_EQ(ctx().r3.u32, 0u);
  ctx().f1.f64 = 2.0;
  RunWith(guest::UIElement_SetAnimationSpeed, {kElement});
  RunWith(guest::UIElement_GetAnimationTime, {kElement});
  EXPECT_EQ(ctx().f1.f64, 0.0);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 0xE1E1u) << "the element's id";
  EXPECT_EQ(CallsTo(addr::UIAnim_SetRate).size(), 0u);

  PutU32(kElement + 108, kPlayer);
  PutFloat(kPlayer + 48, 1.25f);
  // Of the five words from +8 just one holds a track, so the empty ones must be passed over when
  // the cursors are reset.
  PutWords(kPlayer + 8, {0, kTrack, 0, 0, 0});
  PutWords(kTrack + 12, {7, 8});
  // A negative speed is stored as given; it is not clamped.
  ctx().f1.f64 = -0.5;
  RunWith(guest::UIElement_SetAnimationSpeed, {kElement});
  EXPECT_EQ(Float(kPlayer + 52), -0.5f);
  EXPECT_EQ(Float(kPlayer + 48), 1.25f) << "the time is set to itself";
  EXPECT_EQ(U32(kTrack + 12), 0u) << "and the track cursors reset";
  EXPECT_EQ(U32(kTrack + 16), 0u);
  RunWith(guest::UIElement_GetAnimationPlayer, {kElement});
  EXPECT_EQ(ctx().r3.u32, kPlayer);
  RunWith(guest::UIElement_GetAnimationTime, {kElement});
  EXPECT_EQ(ctx().f1.f64, 1.25);
}

// The slideshow's own operations as stubs that do what they are told to: its pause sets bit 4 (and restarts
// the time unless a transition runs), its resume clears it, its test reads it, its interval sets +412.
TEST_F(ElementForwardsTest, SequencesPauseResumeAndChangeSpeed) {
  // The two sides use opposite names. For the natives, bit 0x4 of the word at +112 means running,
  // so their Pause goes to the slideshow's Resume, which clears the bit, and their Resume goes to
  // its Pause, which sets it.
  Stub(addr::UISlideshow_Resume, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r3.u32 + 112, vela::Load32(b, c.r3.u32 + 112) & ~0x4u);
  });
  Stub(addr::UISlideshow_Pause, [](vela::PPCContext& c, uint8_t* b) {
    // State 3 at +448 is the case in which the time at +440 is kept; any other state starts it
    // again from 0.
    if (vela::Load32(b, c.r3.u32 + 448) != 3) vela::StoreFloat(b, c.r3.u32 + 440, 0.0f);
    vela::Store32(b, c.r3.u32 + 112, vela::Load32(b, c.r3.u32 + 112) | 0x4u);
  });
  Stub(addr::UISlideshow_IsPaused, [](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = (vela::Load32(b, c.r3.u32 + 112) >> 2) & 1;
  });
  Stub(addr::UISlideshow_SetInterval,
       [](vela::PPCContext& c, uint8_t* b) { vela::StoreFloat(b, c.r3.u32 + 412, float(c.f1.f64)); });
  // Starts with the bit set, which the native reports as not paused. Its Pause then clears the
  // bit, and the same question answers 1.
  PutU32(kElement + 112, 0x4);
  RunWith(guest::UISequenceNative_IsPaused, {kElement});
  EXPECT_EQ(ctx().r3.u32, 0u) << "running";
  RunWith(guest::UISequenceNative_Pause, {kElement});
  RunWith(guest::UISequenceNative_IsPaused, {kElement});
  EXPECT_EQ(ctx().r3.u32, 1u);
  PutFloat(kElement + 440, 3.0f);
  // With state 3 in place before the resume, the time of 3.0 must still be there afterwards.
  PutU32(kElement + 448, 3);
  RunWith(guest::UISequenceNative_Resume, {kElement});
  EXPECT_EQ(U32(kElement + 112), 0x4u);
  EXPECT_EQ(Float(kElement + 440), 3.0f) << "an ended sequence keeps its time";
  ctx().f1.f64 = 1.5;
  RunWith(guest::UISequenceNative_SetSpeed, {kElement});
  EXPECT_EQ(Float(kElement + 412), 1.5f);
  // Each goes to its operation with the element (and the speed in f1), with the caller's return address.
  const std::pair<vela::PPCFunc*, uint32_t> forwards[] = {
      {guest::UISequenceNative_Pause, addr::UISlideshow_Resume},
      {guest::UISequenceNative_Resume, addr::UISlideshow_Pause},
      {guest::UISequenceNative_SetSpeed, addr::UISlideshow_SetInterval},
  };
  for (const auto& [native, target] : forwards) {
    ClearCalls();
    RunWith(native, {kElement});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, target);
    EXPECT_EQ(Calls()[0].r3(), kElement);
    // The return address is still the test's own, so the native jumps on to its target instead of
    // calling it and coming back. A normal call would leave an address inside the native here.
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
  }
  // The last entry of the table is the speed setter, so the one recorded call is its own, with the
  // 1.5 still in f1.
  EXPECT_EQ(Calls()[0].f[0], 1.5);

  ClearCalls();
  const auto before = Snapshot();
  // With a null element the three forwards must neither write nor call, and the pause test answers
  // 0.
  for (vela::PPCFunc* fn :
       {guest::UISequenceNative_Pause, guest::UISequenceNative_Resume, guest::UISequenceNative_SetSpeed}) {
    RunWith(fn, {0});
  }
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "a null element";
  RunWith(guest::UISequenceNative_IsPaused, {0});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
}

// The word at +444 says what kind of source the sequence has. Kind 0 counts the array at +384,
// kind 1 reads the count from the second word of the entry at +392, and kind 2 answers 0.
TEST_F(ElementForwardsTest, SequenceCountsAndCurrentItemsBySourceKind) {
  constexpr uint32_t kArray = 0x4F005000u, kEntry = 0x4F006000u;
  PutWords(kElement + 384, {kArray, 0, kEntry});
  PutWords(kEntry, {0, 6});
  // Two different indexes: kind 0 uses the 2 at +428, kind 1 the 3 at +432.
  PutWords(kElement + 428, {2, 3});
  Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kArray ? 9 : 0; });
  // The stubs add 0x100 and 0x200 to the index they get, so 0x102 and 0x203 show both which
  // routine ran and which index it was given.
  Stub(addr::UIEngine_GetTableEntryB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100 + c.r4.u32; });
  Stub(addr::ScriptValue_CheckIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x200 + c.r4.u32; });
  struct {
    uint32_t kind, count, current;
  } const cases[] = {{0, 9, 0x102}, {1, 6, 0x203}, {2, 0, 1}};
  for (const auto& c : cases) {
    PutU32(kElement + 444, c.kind);
    RunWith(guest::UISequenceNative_Count, {kElement});
    EXPECT_EQ(ctx().r3.u32, c.count) << c.kind;
    RunWith(guest::UISequenceNative_IsCurrentValid, {kElement});
    EXPECT_EQ(ctx().r3.u32, c.current) << c.kind;
  }
  // A null element answers 1 to both questions, not 0.
  RunWith(guest::UISequenceNative_Count, {0});
  EXPECT_EQ(ctx().r3.u32, 1u);
  RunWith(guest::UISequenceNative_IsCurrentValid, {0});
  EXPECT_EQ(ctx().r3.u32, 1u);
}

// The first part is a virtual call: the element's first word leads to the class, and the word at
// +8 there is the function, which gets the element in r3.
TEST_F(ElementForwardsTest, ClassSlotSceneNodeAndWords) {
  PutU32(kElement, kClass);
  PutU32(kClass + 8, kSlot2);
  Stub(kSlot2);
  RunWith(guest::UIObject_InvokeSlot2, {kElement});
  ASSERT_EQ(CallsTo(kSlot2).size(), 1u);
  EXPECT_EQ(CallsTo(kSlot2)[0].r3(), kElement);

  RunWith(guest::UISceneElement_HasNodeData, {kElement});
  EXPECT_EQ(ctx().r3.u32, 0u) << "no node";
  // A node alone is not enough: the answer becomes 1 once the node's own word at +16 is nonzero.
  PutU32(kElement + 388, kNode);
  RunWith(guest::UISceneElement_HasNodeData, {kElement});
  EXPECT_EQ(ctx().r3.u32, 0u) << "a node without data";
  PutU32(kNode + 16, 1);
  RunWith(guest::UISceneElement_HasNodeData, {kElement});
  EXPECT_EQ(ctx().r3.u32, 1u);

  Stub(addr::SceneTree_Update);
  RunWith(guest::UISceneElement_UpdateNode, {kElement});
  ASSERT_EQ(CallsTo(addr::SceneTree_Update).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SceneTree_Update)[0].r3(), 0x847FAFB8u) << "the scene tree";
  EXPECT_EQ(CallsTo(addr::SceneTree_Update)[0].r4(), kNode);
  // With the node removed the call count must stay at 1, so the update is skipped and no null node
  // is passed on.
  PutU32(kElement + 388, 0);
  RunWith(guest::UISceneElement_UpdateNode, {kElement});
  EXPECT_EQ(CallsTo(addr::SceneTree_Update).size(), 1u) << "no node";

  // The setter and getter are checked against each other at +372, while the word at +384 is read
  // straight from memory.
  RunWith(guest::UIElement_SetWord372, {kElement, 0x372});
  RunWith(guest::UIElement_GetWord372, {kElement});
  EXPECT_EQ(ctx().r3.u32, 0x372u);
  RunWith(guest::UIElement_SetWord384, {kElement, 0x384});
  EXPECT_EQ(U32(kElement + 384), 0x384u);
}

TEST_F(ElementForwardsTest, NamedAnimationsStartPlayAndStop) {
  // Just the name 0xA1 exists: it attaches the player and answers 0. Other names answer -2 and
  // leave +108 empty, which is what the play native has to notice.
  Stub(addr::UIElement_StartAnimationByName, [](vela::PPCContext& c, uint8_t* b) {
    if (c.r4.u32 == 0xA1) vela::Store32(b, c.r3.u32 + 108, kPlayer);
    c.r3.s64 = c.r4.u32 == 0xA1 ? 0 : -2;
  });
  RunWith(guest::UIElement_StartNamedAnimation, {kElement, 0x99});
  EXPECT_EQ(ctx().r3.s32, -2) << "the start's own answer";
  ctx().f1.f64 = 1.0;
  // Playing goes through the start first. As that attached no player, the native logs and never
  // reaches the rate setter.
  RunWith(guest::UIElement_PlayNamedAnimation, {kElement, 0x99});
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "no player";
  EXPECT_EQ(CallsTo(addr::UIAnim_SetRate).size(), 0u);

  // The float at +44 is where backward play begins.
  PutFloat(kPlayer + 44, 6.0f);
  PutWords(kPlayer + 8, {kTrack, 0, 0, 0, 0});
  // Speed decides where the time starts: -1.0 starts at 6.0, the end, while 0.0 and 2.0 start at
  // 0.
  for (const auto& [speed, time] : {std::pair{-1.0, 6.0f}, std::pair{0.0, 0.0f}, std::pair{2.0, 0.0f}}) {
    // Time and cursors are set to other values before each run, so that the reset is seen every
    // time.
    PutFloat(kPlayer + 48, 3.0f);
    PutWords(kTrack + 12, {7, 8});
    ctx().f1.f64 = speed;
    RunWith(guest::UIElement_PlayNamedAnimation, {kElement, 0xA1});
    EXPECT_EQ(Float(kPlayer + 52), float(speed));
    EXPECT_EQ(Float(kPlayer + 48), time) << speed;
    EXPECT_EQ(U32(kTrack + 12), 0u);
  }
  // One direct start, one failed play and three plays make five.
  ASSERT_EQ(CallsTo(addr::UIElement_StartAnimationByName).size(), 5u);
  EXPECT_EQ(CallsTo(addr::UIElement_StartAnimationByName).back().r3(), kElement);

  Stub(addr::UIElement_FinishAnimation);
  RunWith(guest::UIElement_StopAnimation, {kElement, 1});
  ASSERT_EQ(CallsTo(addr::UIElement_FinishAnimation).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_FinishAnimation)[0].r4(), 1u);
}

}  // namespace

namespace {

// The sequence natives that hand the element on: each continues in its slideshow operation with the element,
// with the caller's return address; a null element calls nothing.
TEST_F(ElementForwardsTest, SequenceRestartsShufflesSortsAndStepsGoToTheSlideshow) {
  // The names do not match one to one: Restart goes to the operation that restarts paused, and
  // Reset to the one that restarts playing.
  const std::pair<vela::PPCFunc*, uint32_t> cases[] = {
      {guest::UISequenceNative_Restart, addr::UISlideshow_RestartPaused},
      {guest::UISequenceNative_Reset, addr::UISlideshow_RestartPlaying},
      {guest::UISequenceNative_Shuffle, addr::UISlideshow_Shuffle},
      {guest::UISequenceNative_Sort, addr::UISlideshow_Sort},
      {guest::UISequenceNative_Previous, addr::UISlideshow_Previous},
      {guest::UISequenceNative_Next, addr::UISlideshow_Next},
  };
  for (const auto& [native, target] : cases) {
    SCOPED_TRACE(target);
    ClearCalls();
    Stub(target);
    const auto snap = Snapshot();
    RunWith(native, {kElement});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, target);
    EXPECT_EQ(Calls()[0].r3(), kElement);
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
    RunWith(native, {0});
    // The null run adds no call, so the count is still the 1 from the run before.
    EXPECT_EQ(Calls().size(), 1u);
    // Checked against all changes, the stack included: passing the element on must not even store
    // a frame.
    EXPECT_TRUE(snap.Changes().empty());
  }
}

}  // namespace

namespace {

// Start of the item array. Items are 88 bytes long, so item 1, the one used below, is at kItems +
// 88.
constexpr uint32_t kItems = 0x4F010000u;

// The item-array natives on an element of two 88-byte items; item 1's kind 3, key count 5, flags 0x7.
class ItemArrayTest : public ElementForwardsTest {
 protected:
  // The element keeps the item count at +376 and the array at +380. Within an item come kind, key
  // count, flags and the keys word at +12, with the progress in two floats at +60 and +64, which
  // start nonzero so that a reset shows.
  void SetUp() override {
    ElementForwardsTest::SetUp();
    PutU32(kElement + 376, 2);
    PutU32(kElement + 380, kItems);
    PutWords(kItems + 88, {3, 5, 0x7, 0x1234});
    PutFloat(kItems + 88 + 60, 0.5f);
    PutFloat(kItems + 88 + 64, 0.25f);
    PutU32(kElement + 112, 0x1);
    // Turns one known hash into kind 3 and others into 0.
    Stub(addr::AnimTrack_TypeFromHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0x955BB67Du ? 3 : 0; });
    Stub(addr::AnimTrack_AllocKeys);
    Stub(addr::AnimTrack_Update);
  }
};

// SetKind takes the kind from the hash and the rest from the item: key count 5, and 0x2 out of the
// flags 0x7. Setup does the reverse, keeping the item's kind and taking count 9 and the ownership
// bit from the caller.
TEST_F(ItemArrayTest, AnItemIsMadeAgainForANamedKindOrForItsOwnKind) {
  RunWith(guest::UIItemArrayNative_SetKind, {kElement, 1, 0x955BB67Du});
  auto allocs = CallsTo(addr::AnimTrack_AllocKeys);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), kItems + 88);
  EXPECT_EQ(allocs[0].r4(), 3u);
  EXPECT_EQ(allocs[0].r5(), 5u) << "its own key count";
  EXPECT_EQ(allocs[0].r6(), 0x2u) << "its own ownership bit";
  // Bit 0x10 is added to the element's flags and the 0x1 already there is kept.
  EXPECT_EQ(U32(kElement + 112), 0x11u);
  ClearCalls();
  RunWith(guest::UIItemArrayNative_Setup, {kElement, 1, 9, 0x2});
  allocs = CallsTo(addr::AnimTrack_AllocKeys);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r4(), 3u) << "its kind word";
  EXPECT_EQ(allocs[0].r5(), 9u);
  EXPECT_EQ(allocs[0].r6(), 0x2u);
  // The native must give back its stack frame, so r1 is at the top again.
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

// Both progress floats go back to 0 along with the new word, and the item is updated once.
TEST_F(ItemArrayTest, TheKeysWordRestartsTheItemsProgressAndUpdatesIt) {
  const auto snap = Snapshot();
  RunWith(guest::UIItemArrayNative_SetWord12, {kElement, 1, 0xABCD});
  EXPECT_EQ(U32(kItems + 88 + 12), 0xABCDu);
  EXPECT_EQ(Float(kItems + 88 + 60), 0.0f);
  EXPECT_EQ(Float(kItems + 88 + 64), 0.0f);
  ASSERT_EQ(CallsTo(addr::AnimTrack_Update).size(), 1u);
  EXPECT_EQ(CallsTo(addr::AnimTrack_Update)[0].r3(), kItems + 88);
  // Word +12, the two floats from +60 and the native's stack are all that may change; the kind,
  // count and flags before them must stay.
  EXPECT_TRUE(snap.ChangesOutside({{kItems + 88 + 12, 4}, {kItems + 88 + 60, 8}, {kStackTop - 0x100, 0x100}}).empty());
}

TEST_F(ItemArrayTest, AnIndexAtTheCountOrAnElementWithoutItemsChangesNothing) {
  // Index 2 is the first past a count of 2. The second case has a valid index, with the count
  // still 2, but no array, so testing the index alone would not be enough.
  for (const auto& [element_items, index] : {std::pair{kItems, 2u}, std::pair{0u, 0u}}) {
    PutU32(kElement + 380, element_items);
    ClearCalls();
    const auto snap = Snapshot();
    RunWith(guest::UIItemArrayNative_SetKind, {kElement, index, 0x955BB67Du});
    RunWith(guest::UIItemArrayNative_Setup, {kElement, index, 9, 2});
    RunWith(guest::UIItemArrayNative_SetWord12, {kElement, index, 1});
    EXPECT_TRUE(Calls().empty());
    // Nothing may be written, not even on the stack, so the natives must refuse before they set up
    // a frame.
    EXPECT_TRUE(snap.Changes().empty());
  }
}

}  // namespace

namespace {

// As a root: that update of the scene tree is not placed yet, so the call reaches the unresolved-call path.
TEST_F(ElementForwardsTest, TheSceneNodeAsARootGoesToTheUnplacedRootUpdate) {
  // The missing target is seen through the count of unresolved calls: one after the run with a
  // node, and still one after the run without. The ordinary update must not be used in its place.
  PutU32(kElement + 388, kNode);
  RunWith(guest::UISceneElement_UpdateNodeAsRoot, {kElement});
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u);
  EXPECT_TRUE(CallsTo(addr::SceneTree_Update).empty());
  PutU32(kElement + 388, 0);
  RunWith(guest::UISceneElement_UpdateNodeAsRoot, {kElement});
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u) << "no node, no call";
}

}  // namespace

namespace {

// Four floats from f1 to f4 must reach the setter as one vector in memory, with its address in r4,
// and not as separate arguments.
TEST_F(ElementForwardsTest, TheVector432GoesToTheGraphicsRectangleSetterAsOneVector) {
  std::vector<float> given;
  // The lanes are copied during the call, because the vector lies on the native's stack and is not
  // kept after it returns.
  Stub(addr::Graphic_SetRect, [&given](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 4; ++i) given.push_back(vela::LoadFloat(b, c.r4.u32 + 4 * i));
    EXPECT_EQ(c.r4.u32 % 16, 0u) << "a 16-byte aligned vector";
  });
  ctx().f1.f64 = 0.25;
  ctx().f2.f64 = 0.5;
  ctx().f3.f64 = 0.75;
  ctx().f4.f64 = 1.0;
  const auto snap = Snapshot();
  RunWith(guest::UIElement_SetVector432, {kElement});
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kElement);
  EXPECT_EQ(given, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  // Nothing outside the stack is written, so the native leaves the storing of the rectangle to the
  // setter.
  EXPECT_TRUE(WrittenBeyondStack(snap).empty());
}

}  // namespace
