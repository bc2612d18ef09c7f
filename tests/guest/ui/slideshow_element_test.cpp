// The slideshow element: creation and reset, the source binding, navigation with wrapping, shuffle and
// sort, the cross-fade through the colour permute, and the per-frame update with its image children.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/slideshow/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace slideshow_element_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;

// Both images, the list, the script array, its entries and the draw context have regions of their
// own, so an address found in a record tells which object it came from.
constexpr uint32_t kShow = 0x40010000u, kImage0 = 0x40020000u, kImage1 = 0x40030000u, kList = 0x40040000u;
constexpr uint32_t kArray = 0x40050000u, kEntries = 0x40060000u, kContext = 0x40070000u;
constexpr uint32_t kClassTable = 0x82022AACu, kSetUp = 0x82F00300u, kImageTable = 0x40080000u;
constexpr uint32_t kImageUpdate = 0x82F00310u, kCustom = 0x82F00320u;
// These offsets hold for the slideshow and for its images alike, so the tests use them with either
// base address.
constexpr uint32_t kFlags = 0x70, kPos = 0x80, kScale = 0x90, kColour = 0xA0, kPivot = 0xC0;
// Byte offsets within the slideshow record, which is 464 bytes long. kIncoming and kOutgoing hold
// an image index of 0 or 1, not an address.
constexpr uint32_t kListWord = 384, kArrayWord = 392, kIncoming = 404, kOutgoing = 408, kInterval = 412;
constexpr uint32_t kDuration = 416, kOrder = 420, kFit = 424, kCurrent = 428, kShown = 432, kShownCopy = 436;
// The source is 0 for a list, 1 for a script array and 2 for none. The state is 0 before anything
// is shown, 1 while an entry is showing, 2 while waiting for an entry to load and 3 during a
// cross-fade.
constexpr uint32_t kTimer = 440, kSource = 444, kState = 448, kCustomWord = 452;
constexpr uint32_t kHidden = 0x8200E2E0u, kShownVec = 0x8201ED00u;

// Runs the real slideshow routines against stubbed engine calls. A test usually binds a list
// through Bound, changes words in the record, steps or updates the show, and then reads the state
// and the first colour lane of both images. The number of entries, their identity and the array's
// current entry come from members that the stubs read at each call, so they can change in the
// middle of a test.
class SlideshowTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_slideshow);
    for (const uint32_t a : {addr::DebugLogPrintA, kSetUp, kImageUpdate, kCustom, addr::EngineObject_SetWord8Notify,
                             addr::UIResourceList_Shuffle, addr::UIResourceList_Sort, addr::ScriptArray_Shuffle,
                             addr::ScriptArray_Sort, addr::UIElement_UpdateCommon, addr::DrawContext_PushTransform,
                             addr::DrawContext_PushClip, addr::DrawContext_PopTransform, addr::DrawContext_PopClip}) {
      Stub(a);
    }
    // Allocation returns the fixed record address, or null once refuse_ is set.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_ ? 0 : kShow; });
    Stub(addr::UIElement_Create, [this](vela::PPCContext& c, uint8_t*) {
      // A slideshow creates two images, so the even calls are image 0 and the odd ones image 1,
      // also when a test creates a second show.
      const uint32_t image = images_made_++ % 2 == 0 ? kImage0 : kImage1;
      // The image needs its function table as soon as it exists, because the update calls it
      // through that table.
      PutU32(image, kImageTable);
      c.r3.u64 = image;
    });
    // Keeps the given entry in the image at offset 388, where the tests read back what it shows.
    Stub(addr::UIGraphic_SetImage, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 + 388, c.r4.u32); });
    Stub(addr::UIEngine_GetTableEntry, [this](vela::PPCContext& c, uint8_t*) {
      // An index past the end gives null. same_image_ may map several indices to one entry
      // address, which makes them the same image.
      c.r3.u64 = c.r4.u32 < entries_ ? kEntries + 0x10 * same_image_(c.r4.u32) : 0;
    });
    // The two lookups answer 7 and 8, so that the result of HasEntry shows which source was asked.
    Stub(addr::UIEngine_GetTableEntryB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
    Stub(addr::ScriptValue_CheckIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 8; });
    Stub(addr::UISlideshow_EntryCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entries_; });
    Stub(addr::ScriptArray_CurrentEntry, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = array_entry_; });
    Stub(addr::UISlideshow_RestartPaused, [this](vela::PPCContext& c, uint8_t*) {
      // Bit 0x4 of the flags is the paused bit.
      PutU32(c.r3.u32 + kFlags, U32(c.r3.u32 + kFlags) | 0x4);
    });
    Stub(addr::DrawContext_TopBlendMode, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blend_; });
    // Creation calls the second slot of the class table, and the per-frame update of an image goes
    // through the sixth slot of its own table.
    PutWords(kClassTable, {0, kSetUp});
    PutWords(kImageTable, {0, 0, 0, 0, 0, kImageUpdate});
    // Constants that the routines read from fixed addresses. The 0.5 and the 3.0 come back as the
    // default fade duration and interval.
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82004E80u, 3.0f);
    // The permute takes the first lane from the source and keeps the other three: the control bytes.
    PutBytes(0x8200DA70u, {16, 17, 18, 19, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Only the first lane is filled, since it is the one that the tests read: -1 means hidden and
    // 1 fully shown.
    PutFloat(kHidden, -1.0f);
    PutFloat(kShownVec, 1.0f);
    PutU32(0x8481899Cu, kContext);
    for (uint32_t i = 0; i < 8; ++i) {
      // Each entry is 100 wide and 50 high, stored as 16-bit values. The fit test computes with
      // these sizes.
      PutU16(kEntries + 0x10 * i + 4, 100);
      PutU16(kEntries + 0x10 * i + 6, 50);
    }
  }
  uint32_t Create() { return Call(guest::UISlideshow_Create, {}); }
  // A slideshow bound to a list of `n` entries, showing entry 0.
  void Bound(uint32_t n) {
    // The count must be in place before the list is set, because setting the list already shows
    // the first entry.
    entries_ = n;
    Create();
    Call(guest::UISlideshow_SetList, {kShow, kList});
    // An update of zero seconds runs the state machine without using up any of the interval. The
    // recorded calls are then dropped, so a test counts just its own.
    Call(guest::UISlideshow_Update, {kShow}, {0.0});
    ClearCalls();
  }
  float Lane(uint32_t image) const { return Float(image + kColour); }
  // The two images trade roles at a transition, so the tests ask for the role and never assume a
  // fixed image.
  uint32_t Incoming() const { return U32(kShow + kIncoming) == 0 ? kImage0 : kImage1; }
  uint32_t Outgoing() const { return U32(kShow + kOutgoing) == 0 ? kImage0 : kImage1; }
  bool refuse_ = false;
  uint32_t images_made_ = 0, entries_ = 0, array_entry_ = 0, blend_ = 0;
  std::function<uint32_t(uint32_t)> same_image_ = [](uint32_t i) { return i; };
};

TEST_F(SlideshowTest, CreateSetsTheRecordAndItsTwoImages) {
  // A leftover value that the reset has to overwrite; the later check for -1 would otherwise prove
  // little.
  PutFloat(kImage0 + kColour, 0.75f);
  EXPECT_EQ(Create(), kShow);
  EXPECT_EQ(U32(kShow), kClassTable);
  EXPECT_EQ(CallsTo(kSetUp)[0].r3(), kShow);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 464u);
  EXPECT_EQ(U32(kShow + 20), 3u);
  EXPECT_EQ(U32(kShow + 368), 4u);
  EXPECT_EQ(U32(kShow + kSource), 2u);
  EXPECT_EQ(U32(kShow + kState), 0u);
  EXPECT_EQ(Float(kShow + kInterval), 3.0f);
  EXPECT_EQ(Float(kShow + kDuration), 0.5f);
  // Fade-in is on from the start. Its bit, 0x20000, is the one a later test clears.
  EXPECT_EQ(U32(kShow + kFlags) & 0x20000u, 0x20000u);
  EXPECT_EQ(U32(kShow + 396), kImage0);
  EXPECT_EQ(U32(kShow + 400), kImage1);
  // Image 1 begins as the incoming image and lies at depth 1, in front of image 0 at depth 0.
  EXPECT_EQ(U32(kShow + kIncoming), 1u);
  EXPECT_EQ(U32(kShow + kOutgoing), 0u);
  for (const uint32_t c : {0u, 1u}) EXPECT_EQ(CallsTo(addr::UIElement_Create)[c].r3(), 0u);
  EXPECT_EQ(Float(kImage1 + kPos + 8), 1.0f);
  EXPECT_EQ(Float(kImage0 + kPos + 8), 0.0f);
  EXPECT_EQ(Float(kImage1 + kScale + 4), 1.0f);
  // The reset hid both images.
  EXPECT_EQ(Lane(kImage0), -1.0f);
  EXPECT_EQ(U32(kImage0 + kFlags), 0x28u);
  refuse_ = true;
  // A failed allocation returns null.
  EXPECT_EQ(Create(), 0u);
}

TEST_F(SlideshowTest, AFreshSlideshowHasNoSource) {
  Create();
  ClearCalls();
  Call(guest::UISlideshow_StepForward, {kShow});
  Call(guest::UISlideshow_StepBack, {kShow});
  // Without a source the steps stop before they even ask for the number of entries.
  EXPECT_TRUE(CallsTo(addr::UISlideshow_EntryCount).empty());
  // With no source the answer is 1, and neither lookup stub is asked.
  EXPECT_EQ(Call(guest::UISlideshow_HasEntry, {kShow}), 1u);
  Call(guest::UISlideshow_Shuffle, {kShow});
  EXPECT_TRUE(CallsTo(addr::UIResourceList_Shuffle).empty());
  // There is nothing to shuffle, but the order word still records the wish: 1 for shuffled, 0 for
  // sorted.
  EXPECT_EQ(U32(kShow + kOrder), 1u);
  Call(guest::UISlideshow_Sort, {kShow});
  EXPECT_EQ(U32(kShow + kOrder), 0u);
  // The update skips the state machine.
  Call(guest::UISlideshow_Update, {kShow}, {1.0});
  EXPECT_EQ(U32(kShow + kState), 0u);
  // The common element update runs even when there is nothing to show.
  EXPECT_EQ(CallsTo(addr::UIElement_UpdateCommon).size(), 1u);
}

TEST_F(SlideshowTest, SetListResetsOnlyOnAChange) {
  entries_ = 3;
  Create();
  ClearCalls();
  EXPECT_EQ(Call(guest::UISlideshow_SetList, {kShow, kList}), 0u);
  EXPECT_EQ(U32(kShow + kSource), 0u);
  EXPECT_EQ(CallsTo(addr::UIGraphic_SetImage).size(), 3u);  // two cleared, one shown
  ClearCalls();
  // Setting the same list again is no change, so no image is touched and the show goes on where it
  // was.
  Call(guest::UISlideshow_SetList, {kShow, kList});
  EXPECT_TRUE(CallsTo(addr::UIGraphic_SetImage).empty());
  // A null list unbinds: the source goes back to 2 and both images are cleared, with nothing shown
  // afterwards.
  Call(guest::UISlideshow_SetList, {kShow, 0});
  EXPECT_EQ(U32(kShow + kSource), 2u);
  EXPECT_EQ(CallsTo(addr::UIGraphic_SetImage).size(), 2u);
  // A script array source refuses a list.
  PutU32(kShow + kSource, 1);
  ClearCalls();
  // The refusal returns -1, logs once and leaves the list word as the unbinding left it, at 0.
  EXPECT_EQ(int32_t(Call(guest::UISlideshow_SetList, {kShow, kList})), -1);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(U32(kShow + kListWord), 0u);
}

TEST_F(SlideshowTest, StepsWrapBothWays) {
  Bound(3);
  // With no duration each step ends at once, so no update is needed between the steps.
  PutFloat(kShow + kDuration, 0.0f);
  // From 0 a step back wraps to 2, and from 2 a step forward wraps to 0.
  Call(guest::UISlideshow_StepBack, {kShow});
  EXPECT_EQ(U32(kShow + kCurrent), 2u);
  Call(guest::UISlideshow_StepForward, {kShow});
  EXPECT_EQ(U32(kShow + kCurrent), 0u);
  Call(guest::UISlideshow_StepForward, {kShow});
  EXPECT_EQ(U32(kShow + kCurrent), 1u);
  // The shown index and its copy follow the current index once the step is done.
  EXPECT_EQ(U32(kShow + kShown), 1u);
  EXPECT_EQ(U32(kShow + kShownCopy), 1u);
  // Fewer than two entries: nothing moves.
  entries_ = 1;
  Call(guest::UISlideshow_StepForward, {kShow});
  EXPECT_EQ(U32(kShow + kCurrent), 1u);
}

TEST_F(SlideshowTest, AZeroDurationSwapsAndEndsAtOnce) {
  Bound(3);
  // A duration of 0 may not be used as a divisor for the fade's progress. The step goes straight
  // to the end state instead.
  PutFloat(kShow + kDuration, 0.0f);
  const uint32_t before_in = Incoming();
  Call(guest::UISlideshow_StepForward, {kShow});
  // The swap comes first and the new entry is then put into the new incoming image, so the old
  // picture stays in the other one.
  EXPECT_NE(Incoming(), before_in);
  EXPECT_EQ(U32(kShow + kState), 1u);
  EXPECT_EQ(U32(Incoming() + 388), kEntries + 0x10);
  EXPECT_EQ(Lane(Outgoing()), -1.0f);
  EXPECT_EQ(Lane(Incoming()), 1.0f);
  // At the end the outgoing image is moved back to depth -1 and the incoming one is in front at 1.
  EXPECT_EQ(Float(Outgoing() + kPos + 8), -1.0f);
  EXPECT_EQ(Float(Incoming() + kPos + 8), 1.0f);
}

TEST_F(SlideshowTest, TheSameImageSwapsWithoutAFade) {
  // All three indices give the same entry address. The duration keeps its default of 0.5, so
  // reaching state 1 at once can only come from the image comparison.
  same_image_ = [](uint32_t) { return 0u; };
  Bound(3);
  Call(guest::UISlideshow_StepForward, {kShow});
  EXPECT_EQ(U32(kShow + kState), 1u);
}

TEST_F(SlideshowTest, ACrossFadeRunsToItsEnd) {
  Bound(3);
  // With a duration of one second the elapsed time equals the fade's progress.
  PutFloat(kShow + kDuration, 1.0f);
  Call(guest::UISlideshow_StepForward, {kShow});
  ASSERT_EQ(U32(kShow + kState), 3u);
  EXPECT_EQ(Lane(Outgoing()), 1.0f);
  EXPECT_EQ(Lane(Incoming()), -1.0f);  // fade-in: the incoming image starts hidden
  // After 0.25 seconds the outgoing lane is 1 - 0.25 and the incoming lane 0.25.
  Call(guest::UISlideshow_Update, {kShow}, {0.25});
  EXPECT_FLOAT_EQ(Lane(Outgoing()), 0.75f);
  EXPECT_FLOAT_EQ(Lane(Incoming()), 0.25f);
  // Paused, the transition still finishes.
  PutU32(kShow + kFlags, U32(kShow + kFlags) | 0x4);
  // 0.25 + 0.75 reaches the duration exactly, which already counts as the end. The timer starts
  // again from 0 for the interval.
  Call(guest::UISlideshow_Update, {kShow}, {0.75});
  EXPECT_EQ(U32(kShow + kState), 1u);
  EXPECT_EQ(Lane(Outgoing()), -1.0f);
  EXPECT_EQ(Lane(Incoming()), 1.0f);
  EXPECT_EQ(Float(kShow + kTimer), 0.0f);
}

TEST_F(SlideshowTest, WithoutFadeInOnlyTheOutgoingImageFades) {
  Bound(3);
  // Without the bit the incoming image is fully visible from the start, and only the other one
  // fades, to 1 - 0.5 halfway.
  PutU32(kShow + kFlags, U32(kShow + kFlags) & ~0x20000u);
  PutFloat(kShow + kDuration, 1.0f);
  Call(guest::UISlideshow_StepForward, {kShow});
  EXPECT_EQ(Lane(Incoming()), 1.0f);
  Call(guest::UISlideshow_Update, {kShow}, {0.5});
  EXPECT_FLOAT_EQ(Lane(Outgoing()), 0.5f);
  EXPECT_EQ(Lane(Incoming()), 1.0f);
}

TEST_F(SlideshowTest, TheIntervalAdvancesUnlessPaused) {
  Bound(3);
  PutFloat(kShow + kDuration, 0.0f);
  // The default interval is 3 seconds. After 2 nothing happens, and one more second reaches the
  // limit exactly and advances the show.
  Call(guest::UISlideshow_Update, {kShow}, {2.0});
  EXPECT_EQ(U32(kShow + kCurrent), 0u);
  Call(guest::UISlideshow_Update, {kShow}, {1.0});
  EXPECT_EQ(U32(kShow + kCurrent), 1u);
  PutU32(kShow + kFlags, U32(kShow + kFlags) | 0x4);
  // Five seconds would be enough for another step, but the paused bit holds the show at entry 1.
  Call(guest::UISlideshow_Update, {kShow}, {5.0});
  EXPECT_EQ(U32(kShow + kCurrent), 1u);
  EXPECT_EQ(Call(guest::UISlideshow_IsPaused, {kShow}), 1u);
  Call(guest::UISlideshow_Resume, {kShow});
  EXPECT_EQ(Call(guest::UISlideshow_IsPaused, {kShow}), 0u);
}

TEST_F(SlideshowTest, SetIntervalResetsTheTimerOnlyWhileShowing) {
  Bound(3);
  // In state 1 the timer counts the interval, so a new interval starts from 0. In state 3 a
  // transition is running, and the elapsed 2 seconds must be kept.
  PutFloat(kShow + kTimer, 2.0f);
  Call(guest::UISlideshow_SetInterval, {kShow}, {4.0});
  EXPECT_EQ(Float(kShow + kInterval), 4.0f);
  EXPECT_EQ(Float(kShow + kTimer), 0.0f);
  PutU32(kShow + kState, 3);
  PutFloat(kShow + kTimer, 2.0f);
  Call(guest::UISlideshow_SetInterval, {kShow}, {5.0});
  EXPECT_EQ(Float(kShow + kTimer), 2.0f);
}

TEST_F(SlideshowTest, NavigationEndsARunningTransitionFirst) {
  Bound(3);
  PutFloat(kShow + kDuration, 1.0f);
  Call(guest::UISlideshow_Next, {kShow});
  ASSERT_EQ(U32(kShow + kState), 3u);
  // The fade to entry 1 is finished first, and the step back then starts from 1 and leads to 0.
  // State 3 shows that this step has begun a fade of its own.
  Call(guest::UISlideshow_Previous, {kShow});
  EXPECT_EQ(U32(kShow + kCurrent), 0u);
  EXPECT_EQ(U32(kShow + kShown), 0u);
  EXPECT_EQ(U32(kShow + kState), 3u);
}

TEST_F(SlideshowTest, ShuffleAndSortKeepThePausedState) {
  Bound(3);
  Call(guest::UISlideshow_Shuffle, {kShow});
  EXPECT_EQ(CallsTo(addr::UIResourceList_Shuffle)[0].r3(), kList);
  // The restart stub sets the paused bit whenever it is called, so a show that was running must
  // not be left paused by the shuffle. The sort below checks the opposite case.
  EXPECT_EQ(Call(guest::UISlideshow_IsPaused, {kShow}), 0u);
  EXPECT_EQ(U32(kShow + kOrder), 1u);
  PutU32(kShow + kFlags, U32(kShow + kFlags) | 0x4);
  Call(guest::UISlideshow_Sort, {kShow});
  EXPECT_EQ(Call(guest::UISlideshow_IsPaused, {kShow}), 1u);
  EXPECT_EQ(U32(kShow + kOrder), 0u);
  // Source 1 sends the shuffle to the script array in place of the list.
  PutU32(kShow + kSource, 1);
  PutU32(kShow + kArrayWord, kArray);
  Call(guest::UISlideshow_Shuffle, {kShow});
  EXPECT_EQ(CallsTo(addr::ScriptArray_Shuffle)[0].r3(), kArray);
}

TEST_F(SlideshowTest, AScriptArrayEntryStillLoadingWaits) {
  Create();
  // The source is written straight into the record, together with state 1, as if the array were
  // already showing an entry.
  PutU32(kShow + kSource, 1);
  PutU32(kShow + kArrayWord, kArray);
  entries_ = 3;
  PutU32(kShow + kState, 1);
  ClearCalls();
  // The array has no current entry yet, so the step ends in state 2 and the updates keep asking.
  Call(guest::UISlideshow_StepForward, {kShow});
  EXPECT_EQ(U32(kShow + kState), 2u);
  EXPECT_EQ(CallsTo(addr::EngineObject_SetWord8Notify)[0].r4(), 1u);
  Call(guest::UISlideshow_Update, {kShow}, {0.1});
  EXPECT_EQ(U32(kShow + kState), 2u);
  // Once the entry is there, the next update takes it up, and the zero duration brings the state
  // straight to 1.
  array_entry_ = kEntries;
  PutFloat(kShow + kDuration, 0.0f);
  Call(guest::UISlideshow_Update, {kShow}, {0.1});
  EXPECT_EQ(U32(kShow + kState), 1u);
  EXPECT_EQ(Call(guest::UISlideshow_HasEntry, {kShow}), 8u);
  PutU32(kShow + kSource, 0);
  EXPECT_EQ(Call(guest::UISlideshow_HasEntry, {kShow}), 7u);
  // This counts the two image children, not the three entries.
  EXPECT_EQ(Call(guest::UISlideshow_ImageCount, {kShow}), 2u);
}

TEST_F(SlideshowTest, FitModeScalesByTheLimitingSide) {
  Bound(3);
  PutU32(kShow + kFit, 1);
  // The box is 200 by 200. The scale is min(200 / 100, 200 / 50) = 2, the picture becomes 200 by
  // 100, and each side is stored as a share of the box: 1 and 0.5.
  PutFloat(kShow + kScale, 200.0f);
  PutFloat(kShow + kScale + 4, 200.0f);
  PutFloat(0x82025A50u, 7.0f);
  PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});
  // The depth is set to 3 to show that centring replaces the first two position lanes and keeps
  // the third.
  PutFloat(kImage1 + kPos + 8, 3.0f);
  // Bound has made no step, so image 1 is still the incoming image and the one that is fitted.
  Call(guest::UISlideshow_ShowEntry, {kShow});
  // 100 by 50 into 200 by 200: the width limits, s = 2.
  EXPECT_FLOAT_EQ(Float(kImage1 + kScale), 1.0f);
  EXPECT_FLOAT_EQ(Float(kImage1 + kScale + 4), 0.5f);
  EXPECT_EQ(Float(kImage1 + kPivot), 0.5f);
  EXPECT_EQ(Float(kImage1 + kPivot + 8), 0.0f);
  EXPECT_EQ(Float(kImage1 + kPos), 7.0f);
  EXPECT_EQ(Float(kImage1 + kPos + 4), 7.0f);
  EXPECT_EQ(Float(kImage1 + kPos + 8), 3.0f);
  EXPECT_EQ(U32(kImage1 + kFlags) & 0x8u, 0x8u);
  // A taller box: the height limits.
  PutFloat(kShow + kScale + 4, 50.0f);
  Call(guest::UISlideshow_ShowEntry, {kShow});
  EXPECT_FLOAT_EQ(Float(kImage1 + kScale), 0.5f);
  EXPECT_FLOAT_EQ(Float(kImage1 + kScale + 4), 1.0f);
}

TEST_F(SlideshowTest, ACustomDisplayRoutineTakesOver) {
  Bound(3);
  PutU32(kShow + kCustomWord, kCustom);
  PutU32(kShow + kFit, 1);
  // Fit mode is on, but the scale of 9 must survive, since the custom routine replaces the
  // built-in fitting.
  PutFloat(kImage1 + kScale, 9.0f);
  Call(guest::UISlideshow_ShowEntry, {kShow});
  ASSERT_EQ(CallsTo(kCustom).size(), 1u);
  EXPECT_EQ(CallsTo(kCustom)[0].r3(), 0u);
  EXPECT_EQ(Float(kImage1 + kScale), 9.0f);
}

TEST_F(SlideshowTest, ChangeBitsReachBothImagesAndThePassIsMarked) {
  Bound(3);
  PutU32(kShow + kFlags, (U32(kShow + kFlags) | 0x30 | 0x2));
  // Only image 0 carries bit 0x2, so it alone may gain bit 0x800 during the pass. Image 1 must end
  // with no bits at all.
  PutU32(kImage0 + kFlags, 0x2);
  PutU32(kImage1 + kFlags, 0);
  blend_ = 0x2;
  Call(guest::UISlideshow_Update, {kShow}, {0.0});
  // The change bits are used up by the update, so the next frame does not handle them again.
  EXPECT_EQ(U32(kShow + kFlags) & 0x30u, 0u);
  EXPECT_EQ(CallsTo(kImageUpdate).size(), 2u);
  EXPECT_EQ(U32(kImage0 + kFlags), 0x802u);
  EXPECT_EQ(U32(kImage1 + kFlags), 0u);
  // The children must be updated while the transform and the clip are pushed, and both are popped
  // afterwards, in the same order as they were pushed.
  const std::vector<uint32_t> order = {addr::DrawContext_PushTransform, addr::DrawContext_PushClip,
                                       addr::DrawContext_TopBlendMode, kImageUpdate, kImageUpdate,
                                       addr::DrawContext_PopTransform, addr::DrawContext_PopClip};
  std::vector<uint32_t> seen;
  for (const uint32_t t : Targets(Calls())) {
    // The common update is left out, so the comparison covers just the drawing sequence.
    if (t != addr::UIElement_UpdateCommon) seen.push_back(t);
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(CallsTo(addr::DrawContext_PushTransform)[0].r4(), kShow + 0x120);
  EXPECT_EQ(CallsTo(addr::DrawContext_PushClip)[0].r4(), kShow + kColour);
}

}  // namespace slideshow_element_test
