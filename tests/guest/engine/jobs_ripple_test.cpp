// Ripple impulses and their sources: the kind-9 job's four weighted cells, its bounds and 16-bit wrap, and
// the parameter table's keys, free list, vector compare, callback and impulses.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "tests/guest/engine/jobs_test_support.h"

namespace {

using namespace jobs_test;

// Guest addresses of the data words and vectors that SetUp overwrites. The values there make the
// expected numbers plain: with both position scales and the amplitude scale at 1, an impulse's
// parameters are grid coordinates and a height in field units.
constexpr uint32_t kScaleX = 0x82000C28u;
constexpr uint32_t kScaleY = 0x8201F174u;
constexpr uint32_t kAmplitudeScale = 0x82008E6Cu;
constexpr uint32_t kFill = 0x8200DAF0u;
constexpr uint32_t kMask = 0x8200DBB0u;
constexpr uint32_t kSourceScale = 0x82004BACu;
constexpr uint32_t kRandomScale = 0x8201ED14u;
constexpr uint32_t kJitterCentre = 0x82000AD8u;
constexpr uint32_t kJitterScale = 0x82000AE0u;
constexpr uint32_t kCallback = 0x82FF0000u;
constexpr uint32_t kPosition = 0x40001000u;

// Entries lie 32 bytes apart from the start of the table, and an entry's key is its first word.
// The index is not checked against the table's 32 entries.
uint32_t Entry(uint32_t i) { return kTable + 32 * i; }

class JobsRippleTest : public JobsTest {
 protected:
  // The base fixture must run first, since it installs the routines and sets C0, which Init reads.
  // Init runs last, so each test begins with 32 free entries, keys 32 to 63, and an untouched
  // field.
  void SetUp() override {
    JobsTest::SetUp();
    PutFloat(kScaleX, 1.0f);
    PutFloat(kScaleY, 1.0f);
    PutFloat(kAmplitudeScale, 1.0f);
    PutFloat(kSourceScale, 1.0f);
    // A random word times 2^-32 is its fraction of the full range: 0xC0000000 gives 0.75. With
    // centre 0 and scale 2, that word varies an amplitude by a factor of 1.5.
    PutFloat(kRandomScale, std::ldexp(1.0f, -32));
    PutFloat(kJitterCentre, 0.0f);
    PutFloat(kJitterScale, 2.0f);
    PutWords(kFill, {0x3F800000u, 0x40000000u, 0x40400000u, 0});  // (1, 2, 3, 0)
    // A zero mask takes no bits from the fill, so positions are compared as they are unless a test
    // sets mask bits.
    PutWords(kMask, {0, 0, 0, 0});
    Init();
  }

  // Submits an impulse at the grid position (x, y) and runs it.
  void Impulse(float x, float y, float amplitude) {
    // The block is x, y and amplitude as three consecutive floats. The job goes to the slot at the
    // head of the free list, so the first impulse after Init uses slot 0.
    PutFloat(kParams, x);
    PutFloat(kParams + 4, y);
    PutFloat(kParams + 8, amplitude);
    ASSERT_NE(Submit(9, 0, kParams), 0u);
    RunFrame(0.125f);  // impulses end in one step; less than a wave step's time runs no wave step
  }

  // Returns the new entry's key, or 0 when the table is full. Remove, SetVector and SetFloat take
  // this key, not an index.
  uint32_t AddPersistent() {
    ctx().r3.u64 = kTable;
    CallGuest(addr::ParamTable_AddPersistent);
    return ctx().r3.u32;
  }
  // Reads the position from kPosition, so a test fills that vector first. Unlike AddPersistent it
  // returns the entry's guest address, again 0 when the table is full.
  uint32_t AddOneShot(float intensity) {
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = kPosition;
    ctx().f1.f64 = intensity;
    CallGuest(addr::ParamTable_AddOneShot);
    return ctx().r3.u32;
  }
  void Remove(uint32_t key) {
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = key;
    CallGuest(addr::ParamTable_Remove);
  }
  // Takes the guest address of a four-lane vector, not the coordinates themselves.
  void SetVector(uint32_t key, uint32_t position) {
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = key;
    ctx().r5.u64 = position;
    CallGuest(addr::ParamTable_SetVector);
  }
  void SetFloat(uint32_t key, float v) {
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = key;
    ctx().f1.f64 = v;
    CallGuest(addr::ParamTable_SetFloat);
  }
  // The callback answers `yes` with the impulse at (x, y) and the weight w.
  void StubCallback(bool yes, float x = 0, float y = 0, float w = 1) {
    // The table finds its callback through this word, so it must hold the stubbed address. Both
    // outputs are written even when the answer is no, which shows that the answer alone decides
    // whether an impulse follows.
    PutU32(kTable + jobs::kParamCallback, kCallback);
    Stub(kCallback, [=, this](vela::PPCContext& c, uint8_t* b) {
      // The position arrives by address in r3 and is read during the call, because the caller
      // passes a temporary copy that may be gone by the time the test looks.
      seen_position_ = {vela::LoadFloat(b, c.r3.u32), vela::LoadFloat(b, c.r3.u32 + 4)};
      vela::StoreFloat(b, c.r4.u32, x);
      vela::StoreFloat(b, c.r4.u32 + 4, y);
      vela::StoreFloat(b, c.r5.u32, w);
      c.r3.u64 = yes ? 0x100 | 1 : 0x100;  // only the low byte counts
    });
  }
  // The x and y of the position passed to the latest callback call.
  std::pair<float, float> seen_position_;
};

// Field cells are one higher than grid positions in both directions, so (3.25, 5.5) starts at cell
// (4, 6). The fractions 0.25 and 0.5 weigh that cell 0.75 x 0.5 = 0.375, giving 24 of 64, and its
// right neighbour 0.25 x 0.5 = 0.125, giving 8. A y fraction of 0.5 makes the second row the same.
TEST_F(JobsRippleTest, AnImpulseSpreadsOverFourCellsByItsFractions) {
  Impulse(3.25f, 5.5f, 64.0f);
  EXPECT_EQ(Height(0, 4, 6), 24);  // 0.375 a
  EXPECT_EQ(Height(0, 5, 6), 8);   // 0.125 a
  EXPECT_EQ(Height(0, 4, 7), 24);
  EXPECT_EQ(Height(0, 5, 7), 8);
  EXPECT_EQ(State(Slot(0)), 0) << "ended in its one step and freed";
  EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 0u) << "the field touched, it moves";
}

TEST_F(JobsRippleTest, ImpulsesAtTheEdgesWriteOnlyInteriorCells) {
  struct Written {
    uint32_t x, y;
    int16_t h;
  };
  struct Case {
    const char* name;
    float x, y;
    std::vector<Written> cells;
  };
  // The whole part is cut toward zero, so -0.5 is column 0 with fraction -0.5: the weights are 1.5
  // and -0.5, or 96 and -32 of 64. For -1.5 the column is -1; its own share falls on the border
  // and is dropped, while the -32 still reaches column 0, which is cell 1.
  const Case cases[] = {
      {"a negative fraction weighs column 0 above a", -0.5f, 2.0f, {{1, 3, 96}, {2, 3, -32}}},
      {"column -1 writes only column 0", -1.5f, 0.0f, {{1, 1, -32}}},
      {"the last column writes only itself", 31.0f, 17.0f, {{32, 18, 64}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Init();
    // Taken after Init, so that clearing the pages is not counted as a change made by the impulse.
    auto snap = Snapshot();
    Impulse(c.x, c.y, 64.0f);
    for (const Written& w : c.cells) EXPECT_EQ(Height(0, w.x, w.y), w.h) << w.x << "," << w.y;
    // Nothing else of the pages changed.
    size_t changed = 0;
    for (const auto& ch : snap.Changes()) {
      const uint32_t p = kQueue + jobs::kRipplePages;
      if (ch.address >= p && ch.address < p + jobs::kRipplePagesSize) ++changed;
    }
    // A height accounts for at most two changed bytes. This is a ceiling and not an equality
    // because 96 is 0x0060, whose high byte stays zero.
    EXPECT_LE(changed, 2 * c.cells.size());
  }
}

// With the cut toward zero, -1.5 is still column -1 and accepted, whereas -2 is column -2 and
// refused. NaN is refused too. The job ends and frees its slot in all these cases, so a refused
// impulse does not hold on to one.
TEST_F(JobsRippleTest, AnImpulseOutsideTheGridEndsWithNothingWritten) {
  for (auto [x, y] : {std::pair{32.0f, 0.0f}, {0.0f, 18.0f}, {-2.0f, 0.0f}, {0.0f, -2.5f}, {NAN, 1.0f}}) {
    SCOPED_TRACE(x);
    Init();
    Impulse(x, y, 64.0f);
    EXPECT_EQ(State(Slot(0)), 0);
    EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 1u) << "the field stays untouched";
    for (uint32_t off = 0; off < jobs::kRipplePagesSize; off += 4) {
      ASSERT_EQ(U32(kQueue + jobs::kRipplePages + off), 0u) << off;
    }
  }
}

// A weight of 0.5 becomes the integer 0, so the cell keeps its height. The still flag is cleared
// all the same: it follows from the position being inside the grid, not from a height having
// changed.
TEST_F(JobsRippleTest, ATinyWeightAddsNothingYetTouchesTheField) {
  Impulse(4.0f, 4.0f, 0.5f);
  EXPECT_EQ(Height(0, 5, 5), 0);
  EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 0u);
}

// Adding 1 to 32767 must wrap to -32768 as 16-bit arithmetic does, without clamping.
TEST_F(JobsRippleTest, HeightsWrapAndTheCurrentPageIsTheOneWritten) {
  SetHeight(1, 5, 5, 32767);
  PutU32(kQueue + jobs::kCurrentPage, 1);
  // The two impulses run 0.125 each, which together make the default wave step time of 0.25. A
  // wave step would alter the heights compared below.
  PutFloat(jobs::kWaveStepTime, 100.0f);  // no wave step in this frame
  Impulse(4.0f, 4.0f, 1.0f);
  EXPECT_EQ(Height(1, 5, 5), -32768);
  EXPECT_EQ(Height(0, 5, 5), 0);
  // A current-page word with other bits set still writes within the two pages.
  PutU32(kQueue + jobs::kCurrentPage, 0xFFFFFFF0u);
  // This word has bit 0 clear, and page 0 takes the write: its cell was still 0, so it becomes 3.
  Impulse(4.0f, 4.0f, 3.0f);
  EXPECT_EQ(Height(0, 5, 5), 3);
}

// A key is the entry's index plus 32 times a generation that starts at 1. Entry 1 goes from 33 to
// 65 when it is removed and used again, so a holder of the old key can no longer reach it.
TEST_F(JobsRippleTest, PersistentSourcesTakeKeysWithGenerations) {
  for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(AddPersistent(), 32 + i);
  EXPECT_EQ(AddPersistent(), 0u) << "the table is full";
  EXPECT_EQ(AddOneShot(1.0f), 0u);
  const uint32_t e = Entry(1);
  EXPECT_EQ(U16(e + jobs::kEntryType), 1u);
  EXPECT_EQ(U32(e + jobs::kEntryActive), 1u);
  EXPECT_EQ(Float(e + jobs::kEntryIntensity), kC0);
  // A new persistent source takes its position from the fill vector until SetVector gives it
  // another.
  EXPECT_EQ(Bytes(e + jobs::kEntryPosition, 16), Bytes(kFill, 16));
  Remove(33);
  EXPECT_EQ(U16(e + jobs::kEntryType), 0u);
  EXPECT_EQ(AddPersistent(), 65u);
  SetFloat(33, 7.0f);  // an old key no longer matches
  EXPECT_EQ(Float(e + jobs::kEntryIntensity), kC0);
  SetFloat(65, 7.0f);
  EXPECT_EQ(Float(e + jobs::kEntryIntensity), 7.0f);
  // 0 is also what a failed add returns, so passing that result on as a key changes no entry.
  SetFloat(0, 9.0f);  // key 0 never matches (entry 0's key is 32)
  EXPECT_EQ(Float(Entry(0) + jobs::kEntryIntensity), kC0);
}

// Key 33 does match entry 1, so only the entry's being free stops the removal. Putting it on the
// list a second time would disturb the order in which the next adds take entries 1 and 2. Keys 0
// and 96 both lead to entry 0, whose key is 32, and fail to match.
TEST_F(JobsRippleTest, RemovingAFreeEntrysKeyLeavesTheFreeListAsItIs) {
  ASSERT_EQ(AddPersistent(), 32u);
  auto snap = Snapshot();
  Remove(33);  // entry 1's key from the initialisation: it was never handed out
  Remove(0);
  Remove(32 + 64);
  // The guest stack is left out of the comparison because the calls themselves may write there.
  EXPECT_TRUE(snap.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
  EXPECT_EQ(AddPersistent(), 33u);
  EXPECT_EQ(AddPersistent(), 34u);
}

// Removing entry 2 makes it the head. The clear then goes upward through the entries in use and
// pushes each to the front: 0 links to 2, 1 links to 0, 3 links to 1, and the head ends at 3.
TEST_F(JobsRippleTest, ClearFreesInUseEntriesToTheFrontInDescendingOrder) {
  for (int i = 0; i < 4; ++i) AddPersistent();  // entries 0..3
  Remove(34);                                    // entry 2 back first: head 2
  CallGuest(addr::JobQueue_ShutdownGlobal);
  EXPECT_EQ(U32(kTable + jobs::kParamFreeHead), 3u);
  EXPECT_EQ(U16(Entry(3) + jobs::kEntryNextFree), 1u);
  EXPECT_EQ(U16(Entry(1) + jobs::kEntryNextFree), 0u);
  EXPECT_EQ(U16(Entry(0) + jobs::kEntryNextFree), 2u);
}

TEST_F(JobsRippleTest, SetVectorMovesOnlyAChangedPosition) {
  const uint32_t key = AddPersistent();
  // An added source starts active, so the flag is lowered here to show whether SetVector raises
  // it.
  PutU32(Entry(0) + jobs::kEntryActive, 0);
  PutWords(kPosition, {0x3F800000u, 0x40000000u, 0x40400000u, 0x12345678u});  // lane 3 differs only
  auto snap = Snapshot();
  SetVector(key, kPosition);
  EXPECT_TRUE(snap.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
  // Changing the third lane from 3 to 4 makes the positions differ. All 16 bytes are then copied,
  // the ignored fourth lane included, and the source becomes active again.
  PutFloat(kPosition + 8, 4.0f);
  SetVector(key, kPosition);
  EXPECT_EQ(Bytes(Entry(0) + jobs::kEntryPosition, 16), Bytes(kPosition, 16));
  EXPECT_EQ(U32(Entry(0) + jobs::kEntryActive), 1u);
}

TEST_F(JobsRippleTest, Vec3EqualComparesThreeLanesAsTheVectorUnitDoes) {
  struct Case {
    const char* name;
    uint32_t a[4], b[4], mask[4];
    bool equal;
  };
  const uint32_t one = 0x3F800000u, nan = 0x7FC00000u, denormal = 0x00000001u, minus_zero = 0x80000000u;
  // The last two cases depend on the fill's first lane being 1.0. Mask bit 0 replaces the low bit
  // of 0x3F800001 with the fill's 0, which gives 0x3F800000; a full mask replaces the NaN with 1.0
  // before the comparison.
  const Case cases[] = {
      {"equal", {one, one, one, 0}, {one, one, one, 0}, {}, true},
      {"lane 3 is not looked at", {one, one, one, 1}, {one, one, one, 2}, {}, true},
      {"lane 2 differs", {one, one, one, 0}, {one, one, 0, 0}, {}, false},
      {"+0 equals -0", {0, 0, 0, 0}, {minus_zero, 0, minus_zero, 0}, {}, true},
      {"a denormal counts as zero", {denormal, 0, 0, 0}, {0, 0, 0, 0}, {}, true},
      {"NaN is never equal", {nan, 0, 0, 0}, {nan, 0, 0, 0}, {}, false},
      {"masked bits come from the fill", {0x3F800001u, 0, 0, 0}, {0x3F800000u, 0, 0, 0}, {1, 0, 0, 0}, true},
      {"a masked lane takes the fill's value", {nan, 0, 0, 0}, {one, 0, 0, 0}, {0xFFFFFFFFu, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutWords(0x40002000u, {c.a[0], c.a[1], c.a[2], c.a[3]});
    PutWords(0x40002010u, {c.b[0], c.b[1], c.b[2], c.b[3]});
    PutWords(kMask, {c.mask[0], c.mask[1], c.mask[2], c.mask[3]});
    ctx().r3.u64 = 0x40002000u;
    ctx().r4.u64 = 0x40002014u;  // the low four bits are ignored
    CallGuest(addr::Vec3_Equal);
    EXPECT_EQ(ctx().r3.u32, c.equal ? 1u : 0u);
  }
}

// No callback is installed here. A frame of no length still goes through the sources: the one-shot
// is freed, its key moves from 32 to 64, and the frame is counted.
TEST_F(JobsRippleTest, WithoutACallbackOneShotsAreStillFreedAndTheFrameCounted) {
  PutWords(kPosition, {0, 0, 0, 0});
  const uint32_t e = AddOneShot(2.5f);
  ASSERT_EQ(e, Entry(0));
  EXPECT_EQ(U16(e + jobs::kEntryType), 2u);
  EXPECT_EQ(Float(e + jobs::kEntryIntensity), 2.5f);
  RunFrame(0.0f);
  EXPECT_EQ(U16(e + jobs::kEntryType), 0u);
  EXPECT_EQ(U32(e + jobs::kEntryKey), 64u);
  EXPECT_EQ(U32(kTable + jobs::kParamFrameCounter), 1u);
}

// Only entry 9 is left, with key 41. An idle source is looked at when the frame number and its key
// agree modulo 8; 41 leaves 1, hence frames 1, 9 and 17.
TEST_F(JobsRippleTest, AnIdleSourceIsLookedAtEveryEighthFrameByItsKey) {
  for (int i = 0; i < 10; ++i) AddPersistent();  // keys 32..41
  for (uint32_t i = 0; i < 10; ++i) {
    if (i != 9) Remove(32 + i);
  }
  ASSERT_EQ(U32(Entry(9) + jobs::kEntryKey), 41u);
  PutU32(Entry(9) + jobs::kEntryActive, 0);
  StubCallback(false);
  std::vector<uint32_t> looked;
  for (uint32_t frame = 0; frame < 20; ++frame) {
    // The call log keeps growing over the loop, so a look in this frame shows as an increase.
    const size_t before = CallsTo(kCallback).size();
    RunFrame(0.0f);
    if (CallsTo(kCallback).size() > before) looked.push_back(frame);
  }
  EXPECT_EQ(looked, (std::vector<uint32_t>{1, 9, 17}));
  EXPECT_EQ(U32(Entry(9) + jobs::kEntryActive), 0u) << "no impulse: it stays idle";
}

TEST_F(JobsRippleTest, AOneShotWhoseCallbackSaysNoIsFreedWithoutAJob) {
  PutWords(kPosition, {0x41000000u, 0, 0, 0});
  AddOneShot(1.0f);
  StubCallback(false);
  RunFrame(0.0f);
  ASSERT_EQ(CallsTo(kCallback).size(), 1u);
  EXPECT_EQ(U16(Entry(0) + jobs::kEntryType), 0u);
  // A job submitted and freed again would have left the handle at 128, so 64 proves that none was
  // taken.
  EXPECT_EQ(Handle(Slot(0)), 64u) << "no job submitted";
  EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 1u);
}

// Sources are handled before the jobs are stepped, so the new impulse runs in the same frame.
// Position (3, 4) has no fractions, so cell (4, 5) receives the whole amplitude. Handle 128 shows
// that slot 0 was used and freed.
TEST_F(JobsRippleTest, AnAnsweredSourceBecomesAnImpulseSteppedInTheSameRun) {
  PutWords(kPosition, {0x41000000u, 0x41100000u, 0, 0});  // (8, 9)
  AddOneShot(2.0f);
  StubCallback(true, 3.0f, 4.0f, 8.0f);  // amplitude = P1 x (2 x 8) = 16
  RunFrame(0.125f);
  const auto calls = CallsTo(kCallback);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].r3(), kPosition) << "a copy of the position";
  EXPECT_EQ(seen_position_, std::make_pair(8.0f, 9.0f));
  EXPECT_EQ(Height(0, 4, 5), 16);
  EXPECT_EQ(State(Slot(0)), 0) << "the impulse job ran and was freed";
  EXPECT_EQ(Handle(Slot(0)), 128u);
  EXPECT_EQ(RandomDraws(), 0u) << "one-shot sources get no variation";
}

TEST_F(JobsRippleTest, APersistentSourcesImpulseVariesByARandomWord) {
  const uint32_t key = AddPersistent();
  // A new persistent source has intensity C0, which is 0 here and would give an impulse of no
  // height.
  SetFloat(key, 2.0f);
  StubCallback(true, 3.0f, 4.0f, 8.0f);
  Randoms({0xC0000000u});  // 0.75 of the range: (0.75 - 0) x 16 x 2 = 24
  RunFrame(0.125f);
  EXPECT_EQ(RandomDraws(), 1u);
  EXPECT_EQ(Height(0, 4, 5), 24);
  EXPECT_EQ(U32(Entry(0) + jobs::kEntryActive), 1u) << "looked at again next frame";
}

}  // namespace
