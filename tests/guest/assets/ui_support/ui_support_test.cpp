// The keyed entry tables counted and flagged by key, and the direction scale update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/assets/ui_support/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Checks two groups of guest routines on hand-built memory: one counts or flags table entries by
// key, the other divides a vector by a dot product. The table tests lay out a header and an entry
// array, then run both routines through one helper that loads the same registers. The direction
// tests inherit that fixture, add the constants the update reads from guest data, and compare the
// four floats it leaves in the record. Some tests overwrite a constant or the count after set-up,
// so those writes must come before the call they are meant to affect.
constexpr uint32_t kTable = 0x40000000u, kEntries = 0x40001000u;

class AssetsUiSupportTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_ui_support);
  }
  // Entries of (flags, first key, second key).
  void Table(int32_t count, std::vector<std::vector<uint32_t>> entries) {
    // The header keeps the count at +12 and the entry array's address at +32; entries are 16 bytes
    // apart, with the fourth word left zero.
    PutU32(kTable + 12, uint32_t(count));
    PutU32(kTable + 32, kEntries);
    for (size_t i = 0; i < entries.size(); ++i) {
      PutWords(kEntries + 16 * uint32_t(i), {entries[i][0], entries[i][1], entries[i][2], 0});
    }
  }
  // Both routines get the same registers: the key goes in r4 and r5 alike, and r6 says whether the
  // flag is set or cleared.
  uint32_t Run(uint32_t routine, uint32_t key, uint32_t set = 0) {
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = key;
    ctx().r5.u64 = key;
    ctx().r6.u64 = set;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

TEST_F(AssetsUiSupportTest, EntriesMatchOnEitherKeyAsWholeWords) {
  // For key 1 the entries 0, 1 and 3 match: by both keys, by the second only and by the first
  // only.
  Table(4, {{0, 1, 1}, {0xFFFFFFFFu, 9, 1}, {0, 0x80000001u, 0x80000001u}, {0, 1, 5}});
  EXPECT_EQ(Run(addr::KeyedEntryTable_CountMatches, 1), 3u) << "both keys equal counts once";
  EXPECT_EQ(Run(addr::KeyedEntryTable_SetFlagBit, 1, 0), 3u);
  // Clearing takes away only the bit of value 2: 0xFFFFFFFF becomes 0xFFFFFFFD.
  EXPECT_EQ(U32(kEntries + 16), 0xFFFFFFFDu);
  EXPECT_EQ(U32(kEntries + 32), 0u) << "0x80000001 is not 1";
  EXPECT_EQ(Run(addr::KeyedEntryTable_SetFlagBit, 1, 7), 3u);
  // The argument 7 acts as a yes or no and is not stored: flags of 0 become 2.
  EXPECT_EQ(U32(kEntries), 2u);
  EXPECT_EQ(U32(kEntries + 16), 0xFFFFFFFFu);
  EXPECT_EQ(Run(addr::KeyedEntryTable_SetFlagBit, 1, 7), 3u) << "a bit already set still counts";
}

TEST_F(AssetsUiSupportTest, ANonPositiveCountReadsNoEntry) {
  // -1 shows that the count is compared as signed; taken as unsigned it would ask for 4294967295
  // entries.
  for (const int32_t count : {0, -1}) {
    Table(count, {});
    PutU32(kTable + 32, 0xFFFFFFF0u);  // an entry array nobody may read
    const auto before = Snapshot();
    EXPECT_EQ(Run(addr::KeyedEntryTable_CountMatches, 1), 0u);
    EXPECT_EQ(Run(addr::KeyedEntryTable_SetFlagBit, 1, 1), 0u);
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(AssetsUiSupportTest, TheFlagWalkFollowsACountThatChanges) {
  Table(3, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}});
  // Nothing here changes the count; a count lowered below the walk's place ends it there.
  PutU32(kTable + 12, 2);
  // All three entries match, but the count is 2 by the time of the call, so the third keeps its
  // zero flags.
  EXPECT_EQ(Run(addr::KeyedEntryTable_SetFlagBit, 1, 1), 2u);
  EXPECT_EQ(U32(kEntries + 32), 0u);
}

constexpr uint32_t kRecord = 0x40002000u;
constexpr uint32_t kReference = 0x83A4E900u, kUpper = 0x82004BCCu, kLower = 0x8201EB70u, kN = 0x8200DB00u,
                   kFallback = 0x8200DAF0u;

class AssetsDirectionScaleTest : public AssetsUiSupportTest {
 protected:
  void SetUp() override {
    AssetsUiSupportTest::SetUp();
    // The fourth element is large on purpose: if it entered the dot product, the result would be
    // far from the expected one.
    PutVec(kReference, {1, 1, 1, 100});
    PutFloat(kUpper, 1e-6f);
    PutFloat(kLower, -1e-6f);
    PutVec(kN, {1, 0, 0, 0});
    PutVec(kFallback, {9, 9, 9, 9});
    PutVec(kRecord + 96, {2, 4, 6, 8});
  }
  void PutVec(uint32_t at, std::vector<float> v) {
    for (uint32_t i = 0; i < 4; ++i) PutFloat(at + 4 * i, v[i]);
  }
  // The direction goes in at +80 and the result comes out at +48; the vector to be divided stays
  // at +96 as SetUp wrote it.
  std::vector<float> Update(std::vector<float> direction) {
    PutVec(kRecord + 80, direction);
    ctx().r3.u64 = kRecord;
    CallGuest(addr::DirectionScale_Update);
    std::vector<float> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(Float(kRecord + 48 + 4 * i));
    return out;
  }
};

TEST_F(AssetsDirectionScaleTest, TheVectorIsDividedByTheDotProduct) {
  // Here d = 1 + 0.5 + 0.5 = 2, so (2, 4, 6, 8) becomes (1, 2, 3, 4). In the next case d = -4, and
  // the sign carries through.
  EXPECT_EQ(Update({1, 0.5f, 0.5f, 1000}), (std::vector<float>{1, 2, 3, 4})) << "d = 2; fourth elements unused";
  EXPECT_EQ(Update({-1, -1, -2, 0}), (std::vector<float>{-0.5f, -1, -1.5f, -2}));
}

TEST_F(AssetsDirectionScaleTest, ADotProductAtOrInsideTheThresholdsGivesTheFallback) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> fallback{9, 9, 9, 9};
  EXPECT_EQ(Update({1, -1, 0, 0}), fallback) << "perpendicular";
  // A NaN is neither above the upper threshold nor below the lower one, so it ends in the fallback
  // as well.
  EXPECT_EQ(Update({nan, 0, 0, 0}), fallback);
  PutFloat(kUpper, 2.0f);
  EXPECT_EQ(Update({1, 0.5f, 0.5f, 0}), fallback) << "d equal to the upper threshold";
  // The division needs d strictly outside the range: with limits of 2 and -2, both d = 2 and d =
  // -2 still give the fallback.
  PutFloat(kLower, -2.0f);
  EXPECT_EQ(Update({-1, -0.5f, -0.5f, 0}), fallback) << "d equal to the lower threshold";
}

TEST_F(AssetsDirectionScaleTest, TheRefinementRoundsEveryStepToSingle) {
  // d = 3: 1/3 in single, refined once with n = 1, each step rounded.
  const float r0 = 1.0f / 3.0f;
  const float rn = r0 * 1.0f;
  // In single precision 3.0f * r0 rounds to exactly 1, so the correction is zero and r equals r0,
  // about 0.33333334. Scaling by 2 and 8 then adds no rounding of its own.
  const float r = rn - ((3.0f * r0) - 1.0f) * rn;
  const auto out = Update({1, 1, 1, 0});
  EXPECT_EQ(out[0], 2.0f * r);
  EXPECT_EQ(out[3], 8.0f * r);
}

}  // namespace
