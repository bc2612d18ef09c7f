// The job table: initialisation, the free list and its generation handles, submission with a kind's default
// parameters, rejected kinds, cancelling by kind or all at once, and shut-down.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/engine/jobs_test_support.h"

namespace {

using namespace jobs_test;

// Adds no set-up, so each test calls Init itself and can first fill memory with values that Init
// must replace or leave alone.
class JobsTableTest : public JobsTest {};

// The words written beforehand differ from what Init leaves, so a field it skipped would show. A
// handle is the slot's index plus 64 times a generation starting at 1, which keeps the first
// handles apart from 0, the result of a failed submission.
TEST_F(JobsTableTest, InitChainsEverySlotAndStillsTheField) {
  PutFloat(jobs::kC0, 0.125f);  // the accumulator's reset value is the game's C0
  PutU32(kQueue + jobs::kRipplePages + 100, 0xDEADBEEFu);
  PutU32(kQueue + jobs::kAccumulator, 0x12345678u);
  PutU32(Slot(5) + 0, 0xAAAAAAAAu);  // the job state is left alone
  auto snap = Snapshot();
  Init();
  for (uint32_t i = 0; i < jobs::kSlotCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(State(Slot(i)), 0);
    EXPECT_EQ(Handle(Slot(i)), i + 64);
    // The links are slot indices, and all bits set ends the chain. The source table's links are 16
    // bits wide, so its end mark is 0xFFFF.
    EXPECT_EQ(U32(Slot(i) + jobs::kSlotLink), i == 63 ? 0xFFFFFFFFu : i + 1);
  }
  EXPECT_EQ(FreeHead(), 0);
  EXPECT_EQ(U32(Slot(5)), 0xAAAAAAAAu);
  EXPECT_EQ(U32(kQueue + jobs::kRipplePages + 100), 0u);
  EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 1u);
  EXPECT_EQ(U32(kQueue + jobs::kCurrentPage), 0u);
  EXPECT_EQ(Float(kQueue + jobs::kAccumulator), 0.125f);
  for (uint32_t i = 0; i < jobs::kParamEntryCount; ++i) EXPECT_EQ(U32(kTable + 32 * i), i + 32);
  EXPECT_EQ(U16(kTable + 31 * 32 + jobs::kEntryNextFree), 0xFFFFu);
  EXPECT_TRUE(snap.ChangesOutside({{kQueue, kQueueBytes}}).empty());
}

// Kind 10 is used because it starts without a parameter block. Slots are handed out in ascending
// order after Init, and a slot in use has its link cleared to 0.
TEST_F(JobsTableTest, SixtyFourSubmissionsFillTheTableAndTheNextIsDropped) {
  Init();
  for (uint32_t i = 0; i < 64; ++i) {
    ASSERT_EQ(Submit(10, 0x100 + i), 64 + i) << i;
    EXPECT_EQ(State(Slot(i)), 1);
    EXPECT_EQ(U32(Slot(i) + jobs::kSlotKind), 10u);
    EXPECT_EQ(U32(Slot(i) + jobs::kSlotArgument), 0x100 + i);
    EXPECT_EQ(U32(Slot(i) + jobs::kSlotLink), 0u);
  }
  EXPECT_EQ(FreeHead(), -1);
  auto snap = Snapshot();
  // The refusal must leave the table as it was; only the guest stack may differ.
  EXPECT_EQ(Submit(10, 0x999), 0u) << "a full table drops the job";
  EXPECT_TRUE(snap.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty())
      << pugil::testing::DescribeChanges(snap.Changes());
}

// State 4 marks a finished job, which the next frame frees. Freeing adds 64 to the handle, so the
// index in the low six bits stays while the generation rises: 64, 128, 192 for slot 0.
TEST_F(JobsTableTest, AFinishedSlotComesBackWithAHandleSixtyFourHigher) {
  Init();
  EXPECT_EQ(Submit(10), 64u);
  for (uint32_t expected : {128u, 192u}) {
    SetState(Slot(0), 4);
    RunFrame(0.0f);  // frees the finished slot without stepping it
    EXPECT_EQ(State(Slot(0)), 0);
    EXPECT_EQ(Submit(10), expected);
  }
  // The most recently freed slot is the next one handed out.
  EXPECT_EQ(Submit(10), 65u);
  // Slot 0 is still in use from the loop, so these two submissions take slots 1 and 2 and leave
  // slot 3 at the head. Slot 1, once freed, therefore links to 3 and comes back as 65 + 64 = 129.
  EXPECT_EQ(Submit(10), 66u);
  SetState(Slot(1), 4);
  RunFrame(0.0f);
  EXPECT_EQ(FreeHead(), 1);
  EXPECT_EQ(U32(Slot(1) + jobs::kSlotLink), 3u);
  EXPECT_EQ(Submit(10), 65u + 64u);
}

// The kinds run from 0 to 20, so 21 is the first one past the end, and -1 checks that a negative
// kind is refused as well. A slot is taken and given back in the process, which is why its handle
// moves from 64 to 128 although no job was started.
TEST_F(JobsTableTest, AKindOutsideTheTableGivesTheSlotBackAdvanced) {
  for (int32_t kind : {21, -1, 0x7FFFFFFF}) {
    SCOPED_TRACE(kind);
    Init();
    // A marker in the job's own fields, which a start handler could overwrite.
    PutU32(Slot(0) + 12, 0x11111111u);
    EXPECT_EQ(Submit(kind, 5), 0u);
    EXPECT_EQ(Handle(Slot(0)), 128u);
    EXPECT_EQ(State(Slot(0)), 0);
    EXPECT_EQ(FreeHead(), 0);
    EXPECT_EQ(U32(Slot(0) + jobs::kSlotLink), 1u) << "back at the head, before slot 1";
    EXPECT_EQ(U32(Slot(0) + 12), 0x11111111u) << "no start handler ran";
    EXPECT_EQ(Submit(10), 128u) << "the next submission gets that same slot";
  }
}

TEST_F(JobsTableTest, AFreeListHeadPastTheTableHandsOutTheSlotItNames) {
  // Slot 64 lies past the 64 slots: it is handed out and filled as the game does; its link (0 here) becomes
  // the new head.
  Init();
  PutU32(kQueue + jobs::kFreeHead, 64);
  EXPECT_EQ(Submit(10), Handle(Slot(64)));  // the handle word there (0 in this memory)
  EXPECT_EQ(State(Slot(64)), 1);
  EXPECT_EQ(U32(Slot(64) + jobs::kSlotKind), 10u);
  EXPECT_EQ(U32(kQueue + jobs::kFreeHead), 0u);
}

// Only states 1 and 2 accept a cancel; free slots (0), state 3 and finished jobs (4) are passed
// over. Each state appears with kind 5 and the live ones also with another kind, so the two ways
// of cancelling can be told apart.
TEST_F(JobsTableTest, CancelFlagsOnlySubmittedAndHoldingJobs) {
  struct Case {
    int32_t state, kind;
    bool by_kind;  // flagged by a cancel of kind 5
    bool by_all;
  };
  const Case cases[] = {
      {0, 5, false, false}, {1, 5, true, true},   {2, 5, true, true},   {3, 5, false, false},
      {4, 5, false, false}, {1, 6, false, true},  {2, 4, false, true},  {3, 6, false, false},
  };
  Init();
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    // States and kinds are written straight into the slots, since submissions alone would leave
    // every job in state 1.
    SetState(Slot(i), cases[i].state);
    PutU32(Slot(i) + jobs::kSlotKind, uint32_t(cases[i].kind));
  }
  auto snap = Snapshot();
  CancelKind(7);
  EXPECT_TRUE(snap.Changes().empty()) << "no live job has kind 7";
  CancelKind(5);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(U8(Slot(i) + jobs::kSlotCancel), cases[i].by_kind ? 1 : 0) << i;
  }
  // Clears the flags of the first cancel, so that those found next come from the shut-down alone.
  for (uint32_t i = 0; i < std::size(cases); ++i) PutU8(Slot(i) + jobs::kSlotCancel, 0);
  CallGuest(addr::JobQueue_ShutdownGlobal);  // cancels every job, frees nothing
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(U8(Slot(i) + jobs::kSlotCancel), cases[i].by_all ? 1 : 0) << i;
    // Cancelling only raises the flag; the state stays as it was.
    EXPECT_EQ(State(Slot(i)), cases[i].state) << i;
  }
}

// Entry 0 is freed as by a removal, its key going from 32 to 64, so keys handed out before the
// shut-down stop matching. The frame counter and the callback keep their values.
TEST_F(JobsTableTest, ShutdownClearsTheSourcesButNotTheFrameCounter) {
  Init();
  ctx().r3.u64 = kTable;
  CallGuest(addr::ParamTable_AddPersistent);
  ASSERT_EQ(ctx().r3.u32, 32u);
  PutU32(kTable + jobs::kParamFrameCounter, 7);
  PutU32(kTable + jobs::kParamCallback, 0x82500000u);
  CallGuest(addr::JobQueue_ShutdownGlobal);
  EXPECT_EQ(U16(kTable + jobs::kEntryType), 0u);
  EXPECT_EQ(U32(kTable + jobs::kEntryKey), 64u);
  EXPECT_EQ(U32(kTable + jobs::kParamFrameCounter), 7u);
  EXPECT_EQ(U32(kTable + jobs::kParamCallback), 0x82500000u);
}

// Every kind submitted without a block starts from its defaults of the game's data; the start handlers then
// copy the parts they keep into the slot.
TEST_F(JobsTableTest, ASubmissionWithoutABlockStartsFromTheKindsDefaults) {
  // A byte offset into slot 0 and the raw word expected there after the start handler has run.
  struct Word {
    uint32_t slot_offset;
    uint32_t expected;
  };
  struct Case {
    int32_t kind;
    std::vector<Word> words;
  };
  // Each game-data word holds its own address, so a copied word names where it came from; the vectors hold
  // their address plus the lane's offset.
  const uint32_t data[] = {0x82000AD8, 0x82000CF4, 0x8201ED10, 0x82004B1C, 0x82004E80, 0x82004A58, 0x82004B84,
                           0x82004A48, 0x82000E1C, 0x8200D9C8, 0x8201ECB4, 0x8201ECB0, 0x82000D08, 0x8201EC90,
                           0x82000E08, 0x8201EC8C, 0x82005328, 0x8201EC88, 0x82007CE0, 0x8201EC84, 0x8201EC80,
                           0x8201EC5C, 0x8201EC58, 0x8201EC54, 0x8201EC50, 0x82004B14};
  // Four-lane defaults. An expected 0x8201ED0C is thus the last lane of the vector at 0x8201ED00.
  const uint32_t vectors[] = {0x8201ED00, 0x8201ECF0, 0x8201ECE0, 0x8201ECD0, 0x8201ECC0, 0x8201ECA0,
                              0x8201EC70, 0x8201EC60, 0x8201EC40, 0x8201EC30};
  // The bits of 1.0. The C1 word holds its real value and not its own address, so fields taken
  // from it are expected as this.
  const uint32_t c1 = 0x3F800000u;
  // Small integers such as 1, 2, 3 and 30 are no addresses: they do not come from the data words
  // laid out here. Where an address appears twice, one default fills several fields: kind 18 puts
  // the same word at +4 and +40, and kind 15 spreads its vector's first lane. Kinds 7 and 10 take
  // no block and have a test of their own below.
  const Case cases[] = {
      {0, {{0, 1}, {4, 0x82000AD8}, {8, 0x82000CF4}, {12, 0}}},
      {1, {{0, 2}, {4, 0x82000AD8}, {8, 0x82000CF4}}},
      {2, {{0, 3}, {4, 0x8201ED10}, {8, 0x82004B1C}}},
      {3, {{0, 0x82004E80}, {4, 0x82004A58}, {8, 0x82004B84}, {12, 0}, {16, 0}}},
      {4, {{0, 0x8201ED00}, {12, 0x8201ED0C}, {16, 0x82000AD8}, {20, 0x82004A48}, {24, 0x82000E1C}}},
      {5, {{0, 0x8201ECF0}, {16, 0x8201ECE0}, {28, 0x8201ECEC}, {32, c1}, {48, 0}}},
      {6, {{0, 0x8201ECD0}, {16, 0x8201ECC0}, {32, c1}}},
      {8, {{0, 0x8200D9C8}, {4, 0x8201ECB4}, {8, 0x8201ECB0}}},
      {11, {{0, 0x8201ECA0}, {16, 0x82000AD8}, {20, 0}, {32, 0}, {36, 0}}},
      {12, {{0, 0x82000D08}, {4, c1}, {8, 0x8201EC90}, {12, 0x82000E08}, {16, 2}, {20, 0}}},
      {13, {{0, 0x82000D08}, {4, 0x82000AD8}, {8, 0x8201EC8C}, {12, 0x82005328}, {16, 0x8201EC88}, {20, 1}}},
      {14, {{0, 0x8200D9C8}, {4, c1}, {8, 0x8201EC88}, {12, 0x82007CE0}, {16, 0x8201EC84}, {20, 0x8201EC80},
            {24, 2}, {28, 0}, {32, 0}}},
      {15, {{0, 0x82004B84}, {4, c1}, {16, 0x8201EC70}, {20, 0x8201EC70}, {28, 0x8201EC70}, {32, 0}}},
      {16, {{0, c1}, {4, 0x8201EC5C}, {16, 0x8201EC60}, {24, 0x8201EC68}}},
      {17, {{0, c1}, {4, 30}, {8, 0x8201EC58}, {12, 0x8201EC5C}}},
      {18, {{0, c1}, {4, 0x82004B84}, {8, 0x8201EC54}, {12, 0x8201EC5C}, {40, 0x82004B84}}},
      {19, {{0, c1}, {4, 0x8201EC50}, {8, 0x82000D08}, {12, c1}, {16, 0x82004A58}, {20, 0x82004B14}}},
      {20, {{0, 0x8201EC40}, {16, 0x8201EC30}, {20, 0x8201EC34}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Read as floats these addresses are ordinary finite numbers, neither NaN nor denormal, so a
    // handler can move them through floating-point registers without changing a bit.
    for (uint32_t a : data) PutU32(a, a);
    for (uint32_t v : vectors) PutWords(v, {v, v + 4, v + 8, v + 12});
    PutFloat(jobs::kC1, kC1);
    // A fresh table for each kind puts the job in slot 0 with handle 64.
    Init();
    // Submit's parameter address is left at 0, which selects the kind's defaults.
    ASSERT_EQ(Submit(c.kind), 64u);
    for (const Word& w : c.words) EXPECT_EQ(U32(Slot(0) + w.slot_offset), w.expected) << "+" << w.slot_offset;
  }
}

// C0 is set to 0.5 after Init, and the slot's first word is filled with ones, so finding 0.5 there
// proves that the start handler wrote it from C0.
TEST_F(JobsTableTest, KindsSevenAndTenStartWithoutReadingABlock) {
  for (int32_t kind : {7, 10}) {
    SCOPED_TRACE(kind);
    Init();
    PutFloat(jobs::kC0, 0.5f);
    PutU32(Slot(0), 0xFFFFFFFFu);
    EXPECT_EQ(Submit(kind), 64u);
    EXPECT_EQ(Float(Slot(0)), 0.5f);
    // Init copies C0 into the accumulator, so the usual value is put back before the next round.
    PutFloat(jobs::kC0, kC0);
  }
}

// The four words differ from each other and from the defaults, so each copied word names its
// source. The fourth, 0x44, does not reach +12, where this kind keeps its level.
TEST_F(JobsTableTest, AGivenBlockIsCopiedByTheStartHandler) {
  Init();
  PutWords(kParams, {0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(Submit(2, 0, kParams), 64u);
  EXPECT_EQ(U32(Slot(0) + 0), 0x11u) << "the caller's mode word, not the default's 3";
  EXPECT_EQ(U32(Slot(0) + 8), 0x33u);
  EXPECT_EQ(U32(Slot(0) + 12), 0u) << "the level starts at C0";
}

// A suite of its own for the test that runs under both images.
class JobsTableImageTest : public JobsTest {};

// The Title Update keeps the table and the float C0 at other addresses; the routine is written once.
TEST_F(JobsTableImageTest, TheGlobalTableIsInitialisedWhereTheRunningImageKeepsIt) {
  for (guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // Looked up inside the scope, because the address depends on which image is running.
    const uint32_t queue = guest::GA(kQueue);
    // 0.375 differs from the fixture's C0, so finding it in the accumulator shows that C0 was read
    // at this image's address.
    PutFloat(guest::GA(jobs::kC0), 0.375f);
    Run(&guest::JobQueue_InitGlobal);
    EXPECT_EQ(U32(queue + jobs::kSlotHandle), 64u);
    EXPECT_EQ(U32(queue + jobs::kStillFlag), 1u);
    EXPECT_EQ(Float(queue + jobs::kAccumulator), 0.375f);
    EXPECT_EQ(U32(queue + jobs::kParamTableOffset), 32u);
  }
}

}  // namespace
