// The user-interface root, its per-frame input dispatch, the watched texts, the screen-set slots and the loads
// inside a scoped heap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using ui_test::Seen;
using ui_test::SeenCalls;

// The tests cover the root's life and its frame. Acquiring builds it on first use, the dispatch
// turns pressed buttons into pairs of events and then checks the watched texts and steps the
// current set, and the slot routines choose which set is current. They share one layout: the
// current set is at +136 of the root, the three slots are at +140, +144 and +148, and the
// changed-text flag is at +128. Routines called along the way are stubbed and compared by target
// and arguments.
constexpr uint32_t kUiRootPtr = 0x847FAF4Cu;
constexpr uint32_t kUserInputPtr = 0x8480BD30u;
constexpr uint32_t kDrawContextPtr = 0x8481899Cu;
constexpr uint32_t kWatchedTextTable = 0x8481A220u;

constexpr uint32_t kMemAllocTagged = 0x8242FC40u;
constexpr uint32_t kUiRootConstruct = 0x82430240u;
constexpr uint32_t kLogChannel = 0x8242FF70u;
constexpr uint32_t kLogB = 0x8242FE50u;
constexpr uint32_t kUserInputUpdate = 0x82435AD8u;
constexpr uint32_t kPressedOfActive = 0x824358E0u;
constexpr uint32_t kDrawContextStep = 0x82447000u;
constexpr uint32_t kSendToTop = 0x824418C0u;
constexpr uint32_t kOfferToParts = 0x82441948u;
constexpr uint32_t kHashName = 0x824308A0u;
constexpr uint32_t kFormatIntTemp = 0x824308A8u;
constexpr uint32_t kCreateScoped = 0x8242DEF0u;
constexpr uint32_t kDestroyScoped = 0x8242D750u;
constexpr uint32_t kUiConfigLoadFile = 0x8245F048u;
constexpr uint32_t kAspectTest = 0x82430128u;

constexpr uint32_t kRoot = 0x40001000u;
constexpr uint32_t kSet = 0x40002000u;
constexpr uint32_t kUser = 0x40003000u;
constexpr uint32_t kDrawContext = 0x40004000u;

class UiRootTest : public GuestTest {};

TEST_F(UiRootTest, AcquireBuildsTheRootOnceAndCountsEveryUser) {
  Stub(kMemAllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRoot; });
  // Like the real constructor's part in the count, this leaves the first word at 0; the acquiring
  // routine then adds 1 for each user.
  Stub(kUiRootConstruct, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, 0); });
  // If the count were raised before construction, or construction skipped, this filler would show
  // up in the result.
  PutU32(kRoot, 0x55555555u);  // whatever the block held before its construction
  for (uint32_t expected_count : {1u, 2u}) {
    Run(guest::UiRoot_Acquire);
    EXPECT_EQ(ctx().r3.u32, kRoot);
    EXPECT_EQ(U32(kRoot), expected_count);
  }
  EXPECT_EQ(U32(kUiRootPtr), kRoot);
  ASSERT_EQ(CallsTo(kMemAllocTagged).size(), 1u);
  EXPECT_EQ(CallsTo(kMemAllocTagged)[0].r3(), 160u);
  EXPECT_EQ(CallsTo(kMemAllocTagged)[0].r6(), 743u);
  ASSERT_EQ(CallsTo(kUiRootConstruct).size(), 1u);
  EXPECT_EQ(CallsTo(kUiRootConstruct)[0].r3(), kRoot);
}

// The global pointer stays 0 after a failure, so the next call allocates again instead of handing
// out a null root. The constructor is never reached.
TEST_F(UiRootTest, AcquireWithoutMemoryWarnsAndTriesAgainNextTime) {
  Stub(kMemAllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(kLogChannel);
  Stub(kUiRootConstruct);
  Run(guest::UiRoot_Acquire);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U32(kUiRootPtr), 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kMemAllocTagged, kLogChannel}));
  EXPECT_EQ(CallsTo(kLogChannel)[0].r3(), 0x820226C4u);
  Run(guest::UiRoot_Acquire);
  EXPECT_EQ(CallsTo(kMemAllocTagged).size(), 2u);
}

// Provides a root with a current set, the input object and the draw context. The text check and
// the set's update are stubbed as well, so a test sees the dispatch alone; Press supplies the
// button word.
class DispatchTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kUiRootPtr, kRoot);
    PutU32(kRoot + 136, kSet);
    PutU32(kUserInputPtr, kUser);
    PutU32(kDrawContextPtr, kDrawContext);
    for (uint32_t a : {kUserInputUpdate, kDrawContextStep, kSendToTop, kOfferToParts}) Stub(a);
    Stub(guest::addr::UiRoot_CheckWatchedTexts);
    Stub(guest::addr::ScreenSet_Update);
  }
  void Press(uint32_t buttons) {
    Stub(kPressedOfActive, [buttons](vela::PPCContext& c, uint8_t*) { c.r3.u64 = buttons; });
  }
  // The (screen event, part event) pairs sent, in order.
  std::vector<std::pair<uint32_t, uint32_t>> SentPairs() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    const auto& calls = Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].target != kSendToTop) continue;
      EXPECT_LT(i + 1, calls.size());
      // EXPECT_LT records a failure but does not stop, so this test keeps the lookup below inside
      // the call list.
      if (i + 1 < calls.size()) {
        EXPECT_EQ(calls[i + 1].target, kOfferToParts);
        out.emplace_back(calls[i].r3(), calls[i + 1].r3());
      }
    }
    return out;
  }
  void Dispatch(double dt) {
    ctx().r3.u64 = kRoot;
    ctx().f1.f64 = dt;
    Run(guest::UiInput_Dispatch);
  }
};

TEST_F(DispatchTest, AFrameAdvancesInputAndDrawContextThenSendsEventsChecksTextsAndStepsTheSet) {
  // A row can react to more than one bit: 0x2 sends the same pair as 0x8000, and 0x10 the same
  // pair as 0x40000. Rows are handled in table order, not by the order of the bits.
  Press(0x2 | 0x10);  // rows 11 and 12
  Dispatch(0.125);
  EXPECT_EQ(ctx().r3.u64, 0u);
  // Each entry is the target followed by r3, r4 and r5. Input and draw context advance before the
  // buttons are read, and the set is stepped after all events have gone out.
  EXPECT_EQ(SeenCalls(Calls()), (std::vector<Seen>{
                                    {kUserInputUpdate, kUser, 0, 0},
                                    {kDrawContextStep, kDrawContext, 0, 0},
                                    {kPressedOfActive, kUser, 0, 0},
                                    {kSendToTop, 0xF0E06CEEu, 0, 0},
                                    {kOfferToParts, 0xC0CE1F14u, 0, 0},
                                    {kSendToTop, 0x6E84F94Du, 0, 0},
                                    {kOfferToParts, 0xCA0B160Du, 0, 0},
                                    {guest::addr::UiRoot_CheckWatchedTexts, kRoot, 0, 0},
                                    {guest::addr::ScreenSet_Update, kSet, 0, 0},
                                }));
  // The frame time is a floating-point argument and so is missing from the entries above; it is
  // checked here in f1.
  for (uint32_t a : {kUserInputUpdate, kDrawContextStep, guest::addr::ScreenSet_Update}) {
    EXPECT_EQ(CallsTo(a).at(0).f[0], 0.125);
  }
}

TEST_F(DispatchTest, EachButtonRowSendsItsOwnPair) {
  struct Row {
    uint32_t mask, screen_event, part_event;
  };
  const Row rows[] = {
      {0x2000, 0x23369815u, 0x1AE0B6B6u},  {0x4000, 0xF777A7CAu, 0x7EE22F55u},  {0x20, 0xBA3FC9AFu, 0x946FB155u},
      {0x40, 0x6E7EF670u, 0xF06D28B6u},    {0x400, 0x24A15331u, 0xA4CC86F7u},   {0x100, 0xBAC5C692u, 0xAE098FEEu},
      {0x80, 0x4E1173C3u, 0x14DDB742u},    {0x200, 0x40CAFBF1u, 0xC738ACF7u},   {0x1000, 0x374BDCEAu, 0xC226504Au},
      {0x800, 0xFAA0C861u, 0x0B536EDAu},   {0x8000, 0xF0E06CEEu, 0xC0CE1F14u},  {0x40000, 0x6E84F94Du, 0xCA0B160Du},
      {0x10000, 0x9A504C1Cu, 0x70DF2EA1u}, {0x20008, 0x948BC42Eu, 0xA33A3514u},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mask);
    ClearCalls();
    Press(r.mask);
    Dispatch(0.0);
    // One pair exactly, even for the last row, where two bits (0x20008) are pressed at once.
    EXPECT_EQ(SentPairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{r.screen_event, r.part_event}}));
  }
  ClearCalls();
  Press(0x1);  // in no row
  Dispatch(0.0);
  EXPECT_TRUE(SentPairs().empty());
}

TEST_F(DispatchTest, WithoutARootOnlyAWarningAndMinusOne) {
  // The routine goes by the global pointer: r3 still carries the root's address here, and the call
  // fails all the same.
  PutU32(kUiRootPtr, 0);
  Stub(kLogChannel);
  Dispatch(0.0);
  EXPECT_EQ(ctx().r3.s64, -1);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kLogChannel});
  EXPECT_EQ(Calls()[0].r3(), 0x8202263Cu);
}

// Unlike a missing root, a missing set gives 0 and no warning. Even the input update is left out.
TEST_F(DispatchTest, WithoutACurrentSetNothingRuns) {
  PutU32(kRoot + 136, 0);
  Dispatch(0.0);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(Calls().empty());
}

class WatchedTextTest : public GuestTest {
 protected:
  static constexpr uint32_t kTable = 0x40005000u;
  static constexpr uint32_t kGetter = ui_test::kTestCode;
  // An entry whose getter returns `text` for argument `arg`.
  void Entry(uint32_t i, uint32_t name, uint32_t arg, uint32_t last_hash) {
    PutWords(kTable + 20 * i, {name, kGetter, arg, last_hash, 0});
  }
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kWatchedTextTable, kTable);
    PutString(0x40006000u, "score");
    PutString(0x40006010u, "");
    // The getter answers with its argument as the text address; the hash of a text is its first word.
    Stub(kGetter, [](vela::PPCContext&, uint8_t*) {});
    Stub(kHashName, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32); });
  }
  void Check() {
    ctx().r3.u64 = kRoot;
    Run(guest::UiRoot_CheckWatchedTexts);
  }
};

TEST_F(WatchedTextTest, ARehashedTextRaisesTheFlagAndAnUnchangedOneClearsIt) {
  PutU32(0x40007000u, 0xAAAA0001u);
  Entry(0, 0x40006000u, 0x40007000u, 0x11111111u);
  // This entry has a working getter and hash 0, so reading past the end would replace the 0 at +32
  // (20 + 12) with 0xAAAA0001.
  Entry(1, 0x40006010u, 0x40007000u, 0);  // empty name: the end
  // Starts at 7 to show that the flag is overwritten with 1 rather than combined with its old
  // value.
  PutU32(kRoot + 128, 7);
  Check();
  EXPECT_EQ(U32(kRoot + 128), 1u);
  EXPECT_EQ(U32(kTable + 12), 0xAAAA0001u);
  EXPECT_EQ(U32(kTable + 32), 0u) << "the end entry is not asked";
  ASSERT_EQ(CallsTo(kGetter).size(), 1u);
  EXPECT_EQ(CallsTo(kGetter)[0].r3(), 0x40007000u);
  // The first check stored the new hash, so the same text now counts as unchanged and the flag
  // falls back to 0.
  Check();
  EXPECT_EQ(U32(kRoot + 128), 0u);
}

TEST_F(WatchedTextTest, AGetterWithoutTextChangesNothing) {
  // The stub leaves r3 as it is, so argument 0 becomes a null text. It must not be hashed, and the
  // old hash stays for a later comparison.
  Entry(0, 0x40006000u, 0, 0x11111111u);  // the getter answers 0
  Entry(1, 0x40006010u, 0, 0);
  Check();
  EXPECT_EQ(U32(kRoot + 128), 0u);
  EXPECT_EQ(U32(kTable + 12), 0x11111111u);
  EXPECT_TRUE(CallsTo(kHashName).empty());
}

// The flag is cleared before the table is looked at or regardless of it, so a 1 from an earlier
// frame does not linger.
TEST_F(WatchedTextTest, NoTableOnlyClearsTheFlag) {
  PutU32(kWatchedTextTable, 0);
  PutU32(kRoot + 128, 1);
  Check();
  EXPECT_EQ(U32(kRoot + 128), 0u);
  EXPECT_TRUE(Calls().empty());
}

class ScopedLoadTest : public GuestTest {
 protected:
  static constexpr uint32_t kConfig = 0x40008000u;
  static constexpr uint32_t kName = 0x40008100u;
  void SetUp() override {
    GuestTest::SetUp();
    // The word at +20 and the byte at +24 go to both the create and the destroy call, so the two
    // always name the same heap.
    PutU32(kConfig + 20, 0x8000);
    PutU8(kConfig + 24, 1);
    for (uint32_t a : {kLogB, kLogChannel, kCreateScoped, kDestroyScoped}) Stub(a);
  }
};

TEST_F(ScopedLoadTest, TheSetIsLoadedBetweenCreatingAndDestroyingTheScopedHeap) {
  // Runs once with a loaded set and once with a failed load; the scoped heap has to be destroyed
  // in both.
  for (uint32_t loaded : {kSet, 0u}) {
    SCOPED_TRACE(loaded);
    ClearCalls();
    Stub(guest::addr::ScreenSet_Load, [loaded](vela::PPCContext& c, uint8_t*) { c.r3.u64 = loaded; });
    ctx().r3.u64 = kConfig;
    ctx().r4.u64 = kName;
    ctx().r5.u64 = 0x11;
    ctx().r6.u64 = 0x22;
    Run(guest::ScreenSet_LoadScoped);
    // The destroy call comes after the load and has its own value in r3, so the loaded address
    // must be kept elsewhere in the meantime.
    EXPECT_EQ(ctx().r3.u32, loaded);
    // The third argument is not always meant for the call: the stubs leave r5 untouched, so
    // creating shows 0x11 from the log call before it, and destroying shows 0x22 from the load.
    std::vector<Seen> expected = {
        {kLogB, 0x82022690u, kName, 0x11},  {kCreateScoped, 0x8000, 1, 0x11},
        {guest::addr::ScreenSet_Load, kName, 0x11, 0x22}, {kDestroyScoped, 0x8000, 1, 0x22},
    };
    // A failed load is reported after the heap is gone.
    if (loaded == 0) expected.push_back({kLogChannel, 0x8202265Cu, kName, 0x22});
    EXPECT_EQ(SeenCalls(Calls()), expected);
  }
}

TEST_F(ScopedLoadTest, TheConfigurationFileIsReadInsideTheScopedHeapAndItsResultKept) {
  Stub(kUiConfigLoadFile, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1234; });
  // Returns 0 on purpose: if the routine passed on the last call's r3, the 0x1234 from the load
  // would be lost.
  Stub(kDestroyScoped, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ctx().r3.u64 = kConfig;
  Run(guest::Xml_LoadFixedFileScoped);
  EXPECT_EQ(ctx().r3.u64, 0x1234u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kCreateScoped, kUiConfigLoadFile, kDestroyScoped}));
  EXPECT_EQ(CallsTo(kUiConfigLoadFile)[0].r3(), 0x82022554u);
  EXPECT_EQ(CallsTo(kCreateScoped)[0].r3(), 0x8000u);
}

class SlotTest : public GuestTest {
 protected:
  // Selecting a slot writes the size to two pairs of globals. They differ only when the aspect
  // test scales the view height.
  static constexpr uint32_t kWidth = 0x848189BCu, kHeight = 0x848189C0u;
  static constexpr uint32_t kViewWidth = 0x83A4EFF0u, kViewHeight = 0x83A4EFF4u;
  void SetUp() override {
    GuestTest::SetUp();
    for (uint32_t a : {kLogB, kFormatIntTemp}) Stub(a);
    // The factor applied to the view height when the aspect test says yes.
    PutFloat(0x82000A24u, 0.75f);
  }
  void Select(uint32_t slot) {
    ctx().r3.u64 = kRoot;
    ctx().r4.u64 = slot;
    Run(guest::View_SelectTarget);
  }
};

TEST_F(SlotTest, SelectingASlotPublishesItsSizeTruncatedAndSaturated) {
  struct Case {
    float width, height;
    uint32_t w, h;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fractions are cut toward zero, so -3.9 becomes -3, or 0xFFFFFFFD. A NaN gives 0x80000000, and
  // values beyond 32 bits stop at the nearest limit: 3e9 at 0x7FFFFFFF and -3e9 at 0x80000000. A
  // plain C++ cast is undefined for such values.
  const Case cases[] = {
      {1280.7f, 720.2f, 1280, 720},
      {-3.9f, nan, 0xFFFFFFFDu, 0x80000000u},
      {3e9f, -3e9f, 0x7FFFFFFFu, 0x80000000u},
  };
  Stub(kAspectTest, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Slot k is the word at +140 + 4 k, so slot 1 is at +144.
    PutU32(kRoot + 144, kSet);
    PutFloat(kSet + 20, c.width);
    PutFloat(kSet + 24, c.height);
    Select(1);
    EXPECT_EQ(U32(kRoot + 136), kSet);
    EXPECT_EQ(U32(kWidth), c.w);
    EXPECT_EQ(U32(kViewWidth), c.w);
    EXPECT_EQ(U32(kHeight), c.h);
    EXPECT_EQ(U32(kViewHeight), c.h);
  }
  EXPECT_TRUE(CallsTo(kAspectTest).empty()) << "no root: no aspect test";
}

TEST_F(SlotTest, TheAspectTestScalesTheSecondHeight) {
  // The aspect test is asked only when the global root pointer is set, which the previous test
  // left at 0.
  PutU32(kUiRootPtr, kRoot);
  PutU32(kRoot + 140, kSet);
  PutU32(kSet, 0xCAFE);
  PutFloat(kSet + 20, 1280.0f);
  PutFloat(kSet + 24, 721.0f);
  Stub(kFormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40009000u; });
  // 0x100 has a zero low byte and so counts as no, although the whole register is not zero.
  for (uint32_t answer : {0x100u, 1u}) {  // only the low byte counts
    Stub(kAspectTest, [answer](vela::PPCContext& c, uint8_t*) { c.r3.u64 = answer; });
    Select(0);
    EXPECT_EQ(U32(kHeight), 721u);
    EXPECT_EQ(U32(kViewHeight), answer == 1 ? 540u : 721u);  // 721 x 0.75 = 540.75
  }
  // The set's first word is its id; it is turned into text and that text goes into the log line.
  EXPECT_EQ(CallsTo(kFormatIntTemp).at(0).r3(), 0xCAFEu);
  EXPECT_EQ(SeenCalls(CallsTo(kLogB)).at(0), (Seen{kLogB, 0x82022700u, 0x40009000u, 0}));
}

TEST_F(SlotTest, AnEmptySlotClearsTheCurrentSetAndPublishesNothing) {
  PutU32(kRoot + 136, kSet);
  // A leftover width that must still be there afterwards, since an empty slot has no size to
  // publish.
  PutU32(kWidth, 640);
  Select(2);
  EXPECT_EQ(U32(kRoot + 136), 0u);
  EXPECT_EQ(U32(kWidth), 640u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SlotTest, SetSlotAndSlotHasId) {
  ctx().r3.u64 = kRoot;
  ctx().r4.u64 = 2;
  ctx().r5.u64 = kSet;
  Run(guest::View_SetSlot);
  EXPECT_EQ(U32(kRoot + 148), kSet);
  PutU32(kSet, 0x1234);
  struct Case {
    uint32_t slot, id, result;
  };
  // The last case asks an empty slot for id 0. The answer is no, so an empty slot is not mistaken
  // for a set whose id is 0.
  for (const Case& c : {Case{2, 0x1234, 1}, Case{2, 0x1235, 0}, Case{1, 0, 0}}) {
    ctx().r3.u64 = kRoot;
    ctx().r4.u64 = c.slot;
    ctx().r5.u64 = c.id;
    Run(guest::View_SlotHasId);
    EXPECT_EQ(ctx().r3.u64, c.result) << c.slot << " " << c.id;
  }
}

TEST_F(SlotTest, ReleaseSlotsClearsTheFlagOfEveryFilledSlotAndKeepsThem) {
  Stub(guest::addr::ScreenSet_ClearFlag4000);
  // The middle slot is empty and must be skipped. The other two keep their addresses afterwards,
  // because only the sets' flags are cleared, not the slots.
  PutWords(kRoot + 140, {0x40010000u, 0, 0x40020000u});
  ctx().r3.u64 = kRoot;
  Run(guest::View_ReleaseSlots);
  EXPECT_EQ(SeenCalls(Calls()), (std::vector<Seen>{{guest::addr::ScreenSet_ClearFlag4000, 0x40010000u, 0, 0},
                                                   {guest::addr::ScreenSet_ClearFlag4000, 0x40020000u, 0, 0}}));
  EXPECT_EQ(U32(kRoot + 140), 0x40010000u);
  EXPECT_EQ(U32(kRoot + 148), 0x40020000u);
}

}  // namespace
