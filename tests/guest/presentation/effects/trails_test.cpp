// Trail definitions and trails: the table's binary and linear searches, a trail taken from its definition's
// pool and set up from the definition's flags, the restart of a new and of a running trail, and the debug
// colouring of a definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/engine/math/routines.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trails.h"
#include "tests/support/guest_fixture.h"

namespace trails_test {
namespace {

namespace addr = guest::addr;
namespace pfx = guest::particle_fx;

// Runs the trail routines on hand-laid guest memory and checks both what they return and what they
// leave alone. The tests put definition records and a table header at fixed guest addresses, call
// a routine, then read the words back. Several take a snapshot as the last step of their set-up,
// so a stray write shows up as a change. Creating a trail takes a key through the table search,
// then a pool allocation, then the set-up of the block, so the table has to be written first.
// Thresholds and float constants live in guest memory too, and the fixture places them before a
// test body runs.
constexpr uint32_t kSelf = 0x82459E08u;
constexpr uint32_t kLibrary = pfx::kTrailLibrary, kTable = kLibrary + pfx::kLibraryTable;
constexpr uint32_t kDefs = 0x42000000u, kTrail = 0x42010000u, kTrailPool = 0x42020000u;
constexpr uint32_t kTemplate = 0x42030000u;

class TrailsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The flag is read when the stub runs, not when it is installed, so a test can exhaust the
    // pool halfway through. A successful allocation hands out the same block at kTrail each time.
    Stub(addr::Pool_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pool_exhausted_ ? 0 : kTrail; });
    // This is compared with a squared length: a reach of (2, 0, 0) gives 4.0 and sits exactly on
    // it.
    PutFloat(pfx::kTrailFlag10Threshold, 4.0f);
    PutFloat(pfx::kTrailFlag20Threshold, 0.5f);
    PutFloat(pfx::kZero, 0.0f);
    PutFloat(pfx::kOne, 1.0f);
    // These are four-lane vector constants, so the value is repeated at byte offsets 0, 4, 8 and
    // 12.
    for (uint32_t i = 0; i < 16; i += 4) {
      PutFloat(pfx::kOne4 + i, 1.0f);
      PutFloat(pfx::kZero4 + i, 0.0f);
      PutFloat(0x82022D60u + i, 255.0f);  // the engine's colour scale
    }
    // Selects lane w alone, the lane that the debug colour test expects to be replaced by 1.0.
    PutWords(pfx::kMaskW, {0, 0, 0, 0xFFFFFFFFu});
  }
  // A table of definitions with these keys.
  void Table(const std::vector<uint32_t>& keys, bool sorted) {
    PutU32(kTable + pfx::kTableCount, uint32_t(keys.size()));
    PutU32(kTable + pfx::kTableArray, kDefs);
    PutU8(kTable + pfx::kTableSorted, sorted ? 1 : 0);
    // A record is 128 bytes and its key is the first word. Other fields keep what they held, so
    // tests fill them in separately.
    for (size_t i = 0; i < keys.size(); ++i) PutU32(kDefs + uint32_t(i) * 128, keys[i]);
  }
  static uint32_t Def(uint32_t i) { return kDefs + i * 128; }

  // Makes the pool stub return 0 while set.
  bool pool_exhausted_ = false;
};

TEST_F(TrailsTest, FindsByKey) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    bool sorted;
    uint32_t key;
    uint32_t want;  // record index, or ~0u for none
  };
  // The run {2, 5, 5, 5, 9} has a 5 at its middle index 2, so a search that stopped at the first
  // hit would not give the wanted index 1. Key 0x80000000 would sort below 1 if compared as
  // signed. With {9, 2, 5} marked sorted, key 9 sits at index 0, but a binary search sees the 2 in
  // the middle and goes right, so the miss proves that the sorted byte picks the search.
  const std::vector<Case> cases = {
      {"sorted, in the middle", {2, 5, 9, 12}, true, 9, 2},
      {"sorted, the first", {2, 5, 9, 12}, true, 2, 0},
      {"sorted, the last", {2, 5, 9, 12}, true, 12, 3},
      {"sorted, below all keys", {2, 5, 9, 12}, true, 1, ~0u},
      {"sorted, above all keys", {2, 5, 9, 12}, true, 13, ~0u},
      {"sorted, between keys", {2, 5, 9, 12}, true, 6, ~0u},
      {"sorted, the first of a run", {2, 5, 5, 5, 9}, true, 5, 1},
      {"sorted by unsigned keys", {1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}, true, 0x80000000u, 2},
      {"sorted byte on an unsorted table misses", {9, 2, 5}, true, 9, ~0u},
      {"unsorted, the first of duplicates", {9, 5, 2, 5}, false, 5, 1},
      {"unsorted, missing", {9, 5, 2}, false, 3, ~0u},
      {"sorted, empty", {}, true, 5, ~0u},
      {"unsorted, empty", {}, false, 5, ~0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table(c.keys, c.sorted);
    // The search returns a guest address, with 0 for no match; index 2, for instance, stands for
    // kDefs + 256.
    EXPECT_EQ(pfx::TrailTable_Find(base(), kTable, c.key), c.want == ~0u ? 0u : Def(c.want));
  }
  // A negative count finds nothing in either mode.
  Table({5}, true);
  // The matching record for key 5 is still at index 0, so a search that took the count as unsigned
  // would find it.
  PutU32(kTable, 0xFFFFFFFFu);
  EXPECT_EQ(pfx::TrailTable_Find(base(), kTable, 5), 0u);
  // Clearing the sorted byte sends the same negative count through the linear search.
  PutU8(kTable + pfx::kTableSorted, 0);
  EXPECT_EQ(pfx::TrailTable_Find(base(), kTable, 5), 0u);
}

TEST_F(TrailsTest, CreatesATrailFromTheDefinitionsPool) {
  Table({7}, true);
  PutU32(Def(0) + pfx::kDefTrailPool, kTrailPool);
  PutU32(Def(0) + pfx::kDefRecomputeU, 1);
  // The block starts out dirty, as a reused one may be. The checks below then show that the flags
  // are assigned rather than merged, and that the words at 40 and 44 are cleared.
  PutU32(kTrail + pfx::kTrailFlags, 0xFFFFFFFFu);
  PutU32(kTrail + 40, 0x11111111u);
  PutU32(kTrail + 44, 0x22222222u);
  const auto snap = Snapshot();
  guest::Caller call(ctx(), base(), kSelf);
  EXPECT_EQ(pfx::TrailLibrary_CreateTrail(call, ctx(), base(), kLibrary, 7), kTrail);
  const auto alloc = CallsTo(addr::Pool_Alloc);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), kTrailPool);
  // The allocation must carry the return address derived from the call site kSelf that was given
  // to the caller object.
  EXPECT_EQ(alloc[0].lr, guest::ReturnAddress(kSelf));
  EXPECT_EQ(U32(kTrail + pfx::kTrailDef), Def(0));
  EXPECT_EQ(U32(kTrail + pfx::kTrailFlags), pfx::kTrailRecomputeU);
  EXPECT_EQ(U32(kTrail + 40), 0u);
  EXPECT_EQ(U32(kTrail + 44), 0u);
  // Just the trail's first 64 bytes may change, which also rules out writes to the table, the
  // definition and the pool header.
  const auto changes = snap.ChangesOutside({{kTrail, 64}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(TrailsTest, NoTrailWithoutADefinitionOrAFreeBlock) {
  Table({7}, false);
  guest::Caller call(ctx(), base(), kSelf);
  // An unknown key must end the creation before the pool is touched, hence the empty call log.
  EXPECT_EQ(pfx::TrailLibrary_CreateTrail(call, ctx(), base(), kLibrary, 8), 0u);
  EXPECT_TRUE(Calls().empty());
  pool_exhausted_ = true;
  const auto snap = Snapshot();
  EXPECT_EQ(pfx::TrailLibrary_CreateTrail(call, ctx(), base(), kLibrary, 7), 0u);
  // The failed lookup above made no call, so the one allocation counted here belongs to key 7.
  EXPECT_EQ(CallsTo(addr::Pool_Alloc).size(), 1u);
  // With no block to set up, the stack is the one place where writes are accepted.
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(TrailsTest, FlagsFromTheDefinitionAreStrictlyAboveTheThresholds) {
  struct Case {
    const char* name;
    float reach[3];
    float swing;
    uint32_t want;
  };
  // Squared reaches against 4.0: (2, 0, 0) gives 4.0 and no flag, (2, 0, 0.5) gives 4.25 and the
  // flag, (0, 3, 0) gives 9. The cases share one trail, so a wanted 0 after a flagged case also
  // shows that old flags are dropped.
  const Case cases[] = {
      {"neither", {1, 1, 0}, 0.25f, 0},
      {"reach exactly at the threshold", {2, 0, 0}, 0.0f, 0},
      {"reach above", {2, 0, 0.5f}, 0.0f, pfx::kTrailReach},
      {"swing exactly at the threshold", {0, 0, 0}, 0.5f, 0},
      {"a negative swing counts by its size", {0, 0, 0}, -0.75f, pfx::kTrailSwing},
      {"both", {0, 3, 0}, 1.0f, pfx::kTrailReach | pfx::kTrailSwing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) PutFloat(Def(0) + pfx::kDefReach + 4 * i, c.reach[i]);
    // At 100.0 this lane would push each case over the threshold if it were added in.
    PutFloat(Def(0) + pfx::kDefReach + 12, 100.0f);  // lane w does not count
    PutFloat(Def(0) + pfx::kDefWidthSwing, c.swing);
    EXPECT_EQ(pfx::Trail_Init(base(), kTrail, Def(0)), kTrail);
    EXPECT_EQ(U32(kTrail + pfx::kTrailFlags), c.want);
  }
}

TEST_F(TrailsTest, RestartOfANewTrailSharesTheTemplatesPointPool) {
  const uint32_t source = kTemplate + pfx::kTemplatePointPool;
  PutU32(Def(0) + pfx::kDefTemplate, kTemplate);
  // Words 0 to 2 are expected to be copied, and the nonzero words at 12, 16, 20 and 28 to come out
  // as 0 in the trail, so a plain copy of the whole block would fail.
  PutWords(source, {12, 48, 16, 3, 0x4000, 0x5000, 0, 0x6000});
  PutU8(source + 32, 1);
  PutU32(source + 36, 0x7000);
  PutU32(kTrail + pfx::kTrailDef, Def(0));
  // Frozen has to be dropped by the restart while reach survives it.
  PutU32(kTrail + pfx::kTrailFlags, pfx::kTrailFrozen | pfx::kTrailReach);
  PutU32(kTrail + pfx::kTrailPointsPerSection, 3);
  PutU32(kTrail + 16 + 40, 0xABCDu);  // the pool's allocation mode is left alone
  PutU32(kTrail + pfx::kTrailCleared, 9);
  PutFloat(kTrail + pfx::kTrailCountdown, 5.0f);
  const auto snap = Snapshot();
  pfx::Trail_Restart(base(), kTrail);
  const uint32_t pool = kTrail + pfx::kTrailPoints;
  EXPECT_EQ(U32(pool + 0), 12u);
  EXPECT_EQ(U32(pool + 4), 48u);
  EXPECT_EQ(U32(pool + 8), 16u);
  EXPECT_EQ(U32(pool + 12), 0u);
  EXPECT_EQ(U32(pool + 16), 0u);
  EXPECT_EQ(U32(pool + 20), 0u);
  // The new pool points back at the template's pool, although the template's own word at this
  // offset is 0.
  EXPECT_EQ(U32(pool + 24), source);
  EXPECT_EQ(U32(pool + 28), 0u);
  EXPECT_EQ(U8(pool + 32), 1u);
  EXPECT_EQ(U32(pool + 36), 0x7000u);
  EXPECT_EQ(U32(pool + 40), 0xABCDu);
  EXPECT_EQ(U32(kTrail + pfx::kTrailPointsPerSection), 0u);
  EXPECT_EQ(U32(kTrail + pfx::kTrailFlags), pfx::kTrailRunning | pfx::kTrailReach | pfx::kTrailForward);
  EXPECT_EQ(U32(kTrail + pfx::kTrailCleared), 0u);
  EXPECT_EQ(Float(kTrail + pfx::kTrailCountdown), 0.0f);
  EXPECT_EQ(Float(kTrail + pfx::kTrailWaveTime), 1.0f);
  // The template lies outside the allowed 80 bytes, so sharing its pool must not write to it.
  const auto changes = snap.ChangesOutside({{kTrail, 80}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(TrailsTest, RestartOfARunningTrailKeepsItsPoints) {
  // The running bit is what separates this case from the one above. Frozen is cleared again, the
  // unrelated bit 0x40 stays, and the forward bit is not added.
  PutU32(kTrail + pfx::kTrailFlags, pfx::kTrailRunning | pfx::kTrailFrozen | 0x40);
  PutU32(kTrail + pfx::kTrailPointsPerSection, 3);
  PutU32(kTrail + 16 + 24, 0x1234u);
  PutFloat(kTrail + pfx::kTrailWaveTime, 7.0f);
  pfx::Trail_Restart(base(), kTrail);
  EXPECT_EQ(U32(kTrail + pfx::kTrailFlags), pfx::kTrailRunning | 0x40u);
  EXPECT_EQ(U32(kTrail + pfx::kTrailPointsPerSection), 3u);
  // The pool's source word keeps its value, so the points are not set up a second time; the wave
  // time still goes back to 1.0.
  EXPECT_EQ(U32(kTrail + 16 + 24), 0x1234u);
  EXPECT_EQ(Float(kTrail + pfx::kTrailWaveTime), 1.0f);
}

TEST_F(TrailsTest, DebugColoursGiveTheDefinitionARandomColour) {
  Table({7}, true);
  PutU8(pfx::kTrailDebugColours, 1);
  PutU32(Def(0) + pfx::kDefTrailPool, kTrailPool);
  // One x value per colour drawn. The stub removes an entry on each call, so the list must hold at
  // least as many entries as the test creates trails.
  std::vector<float> xs = {1.0f, 0.0f};
  Stub(addr::Random_RangeB, [&xs](vela::PPCContext& c, uint8_t* b) {
    vela::StoreFloat(b, c.r3.u32, xs.front());
    vela::StoreFloat(b, c.r3.u32 + 4, 0.5f);
    vela::StoreFloat(b, c.r3.u32 + 8, 2.0f);
    vela::StoreFloat(b, c.r3.u32 + 12, -3.0f);
    xs.erase(xs.begin());
  });
  // The stub leaves the vector as it was, so the packed bytes can be worked out from the values
  // above.
  Stub(addr::Vec3Normalize);
  // The colour is packed by the engine's own routine.
  InstallTable(guest::routine_lists::engine_math);
  guest::Caller call(ctx(), base(), kSelf);
  EXPECT_EQ(pfx::TrailLibrary_CreateTrail(call, ctx(), base(), kLibrary, 7), kTrail);
  ASSERT_EQ(CallsTo(addr::Vec3Normalize).size(), 1u);
  const auto normalise = CallsTo(addr::Vec3Normalize)[0];
  EXPECT_EQ(normalise.r3(), CallsTo(addr::Random_RangeB)[0].r3());
  // The vector is normalised in place, in the same buffer that received the random values.
  EXPECT_EQ(normalise.r4(), normalise.r3());
  // x 1.0, y 0.5, z clamped to 1.0, w replaced by 1.0: 255 each but y's 127.
  EXPECT_EQ(U32(Def(0) + pfx::kDefColour), 0xFFFF7FFFu);
  // A second trail leaves the second colour.
  EXPECT_EQ(pfx::TrailLibrary_CreateTrail(call, ctx(), base(), kLibrary, 7), kTrail);
  // Red x fell from 1.0 to 0.0, so just the lowest byte goes from FF to 00. The y lane gives 0.5 *
  // 255 = 127.5, cut to 127, or 7F.
  EXPECT_EQ(U32(Def(0) + pfx::kDefColour), 0xFFFF7F00u);
}

TEST_F(TrailsTest, TheLibrarysConstructorLeavesAnEmptyTable) {
  InstallTable(guest::routine_lists::presentation_effects);
  PutFloat(pfx::kZero, 0.25f);  // the two parameters come from the game's data
  PutFloat(pfx::kOne, 2.0f);
  // A nonzero fill tells bytes set to 0 from bytes never written, such as byte 7 below.
  for (uint32_t b = 0; b < 48; ++b) PutU8(kLibrary + b, 0xAA);
  const auto snap = Snapshot();
  ctx().r3.u64 = kLibrary;
  CallGuest(addr::TrailLibrary_Construct);
  EXPECT_EQ(Bytes(kLibrary, 8), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 1, 0xAA}));
  EXPECT_EQ(Float(kLibrary + 8), 0.25f);
  EXPECT_EQ(Float(kLibrary + 12), 2.0f);
  EXPECT_EQ(U32(kLibrary + 16), 0u);
  EXPECT_EQ(U32(kLibrary + 20), 0u);
  // A count of 0 has to be enough for the search at the end, because the array word still holds
  // the fill pattern and is no usable address.
  EXPECT_EQ(U32(kTable + pfx::kTableCount), 0u);
  EXPECT_EQ(U32(kTable + pfx::kTableArray), 0xAAAAAAAAu);  // the array word is not written
  EXPECT_EQ(U8(kTable + pfx::kTableSorted), 0u);
  EXPECT_EQ(U8(kLibrary + 40), 0u);
  EXPECT_EQ(U8(kLibrary + 41), 0u);
  EXPECT_TRUE(snap.ChangesOutside({{kLibrary, 42}}).empty());
  // Nothing is found in the constructed table.
  EXPECT_EQ(pfx::TrailTable_Find(base(), kTable, 0), 0u);
}

TEST_F(TrailsTest, LayoutSpreadsTheULengthOverTheRows) {
  // Six points of two per section, newest first; u length 3.0 gives a step of 0.5 per row.
  PutU32(kTrail + pfx::kTrailDef, Def(0));
  // The step of 0.5 equals 3.0 over the 6 points. Two points per section make three rows, at 0,
  // 0.5 and 1.0.
  PutFloat(Def(0) + pfx::kDefULength, 3.0f);
  PutU32(kTrail + pfx::kTrailPointsPerSection, 2);
  PutU32(kTrail + pfx::kTrailPoints + 12, 6);
  const uint32_t links = 0x42050000u;
  PutU32(kTrail + pfx::kTrailPoints + 20, links);
  for (uint32_t i = 0; i < 6; ++i) {
    // A link is 64 bytes, with the next address at 4 and its point from 8 on; a next address of 0
    // ends the list.
    PutU32(links + 64 * i + 4, i < 5 ? links + 64 * (i + 1) : 0);
    // Starting from 99 shows that the first row's 0 was really written.
    PutFloat(links + 64 * i + 8 + pfx::kPointU, 99.0f);
  }
  pfx::Trail_LayoutU(base(), kTrail);
  const float want[] = {0, 0, 0.5f, 0.5f, 1.0f, 1.0f};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Float(links + 64 * i + 8 + pfx::kPointU), want[i]) << i;
}

}  // namespace
}  // namespace trails_test
