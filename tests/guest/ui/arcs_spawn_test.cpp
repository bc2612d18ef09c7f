// Electric arc spawning, the path between the ends with its midpoint displacement, the definition look-up
// and the start-up set-up of the arc system and the pool owner.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arcs/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace arcs_spawn_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

constexpr uint32_t kSystem = 0x847FAF9Cu, kDef = 0x40001000u, kDef2 = 0x40001100u, kArc = 0x40010000u;
constexpr uint32_t kStart = 0x40020000u, kEnd = 0x40020010u, kPool = 0x40030000u, kTable = 0x40040000u;
constexpr uint32_t kRecords = 0x40041000u, kOwner = 0x847FB174u, kOffset = 0x40050000u;

// Holds one definition, one arc and the constants for the path. Each test stubs the routines below
// the one it looks at, so every stage is checked alone.
class ArcTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_arcs);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x8200DB20u, 0.5f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x8200DAF0u, 0.0f);
    PutFloat(0x8200DB00u, 1.0f);
    // The definition names the pool that its arcs come from. The factor at 76 starts as 1 so that
    // it does not change the offsets until a test sets it.
    PutU32(kDef + 104, kPool);
    PutFloat(kDef + 72, 1.0f);
    PutFloat(kDef + 76, 1.0f);
    // The path code finds its definition through the first word of the arc, which is normally
    // written by Create; tests that skip Create need it set here.
    PutU32(kArc, kDef);
  }
  // Writes as many components as are given, one float after another.
  void Vector(uint32_t at, std::vector<float> v) {
    for (uint32_t i = 0; i < v.size(); ++i) PutFloat(at + 4 * i, v[i]);
  }
  // Points are 16 bytes each and start at offset 80 of the arc.
  float PointX(uint32_t i) const { return Float(kArc + 80 + 16 * i); }
};

TEST_F(ArcTest, SpawnRefusesNullBusyOrExhaustedAndBuildsOtherwise) {
  Stub(addr::ElectricArc_Create);
  Stub(addr::ElectricArc_BuildPath);
  // The answer of the pool, changed during the test; 0 means that no block is left.
  uint32_t block = 0;
  Stub(addr::Pool_Alloc, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = block; });
  // A null definition is refused before the pool is asked, even when the spawn is forced.
  EXPECT_EQ(Call(guest::ElectricArc_Spawn, {kSystem, 0, kStart, kEnd, 1, 0, 1}), 0u);
  EXPECT_TRUE(Calls().empty());
  // A non-zero word at 96 of the definition blocks further arcs unless the last argument forces
  // them.
  PutU32(kDef + 96, 1);
  // 0x100 has a low byte of 0 and so does not force.
  EXPECT_EQ(Call(guest::ElectricArc_Spawn, {kSystem, kDef, kStart, kEnd, 1, 0, 0x100}), 0u) << "only the low byte forces";
  EXPECT_TRUE(Calls().empty());
  // Forced, the spawn gets past the busy definition and reaches the pool. Since no block comes
  // back, nothing is built.
  EXPECT_EQ(Call(guest::ElectricArc_Spawn, {kSystem, kDef, kStart, kEnd, 1, 0, 1}), 0u) << "the pool is exhausted";
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::Pool_Alloc}));
  EXPECT_EQ(Calls()[0].r3(), kPool);
  ClearCalls();
  block = kArc;
  PutU32(kDef + 96, 0);
  EXPECT_EQ(Call(guest::ElectricArc_Spawn, {kSystem, kDef, kStart, kEnd, 3, kDef2, 0}), kArc);
  // The order matters: the block must exist before Create fills it, and Create sets the point
  // count by which the path finds its last point.
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::Pool_Alloc, addr::ElectricArc_Create, addr::ElectricArc_BuildPath}));
  const auto create = CallsTo(addr::ElectricArc_Create)[0];
  EXPECT_EQ(create.r3(), kArc);
  EXPECT_EQ(create.r4(), kDef);
  EXPECT_EQ(create.r5(), kStart);
  EXPECT_EQ(create.r6(), kEnd);
  EXPECT_EQ(uint32_t(create.r[4]), 3u);
  EXPECT_EQ(uint32_t(create.r[5]), kDef2);
  const auto path = CallsTo(addr::ElectricArc_BuildPath)[0];
  EXPECT_EQ(path.r3(), kArc);
  EXPECT_EQ(path.r4(), kStart);
  EXPECT_EQ(path.r5(), kEnd);
}

TEST_F(ArcTest, BuildPathSetsTheEndsAndTheDistance) {
  Stub(addr::ElectricArc_Subdivide);
  // Four points, so the last has index 3 and lies 48 bytes after the first.
  PutU32(kArc + 56, 4);
  Vector(kStart, {1, 1, 1, 9});
  Vector(kEnd, {4, 5, 1, 7});
  Call(guest::ElectricArc_BuildPath, {kArc, kStart, kEnd});
  EXPECT_EQ(Bytes(kArc + 80, 16), Bytes(kStart, 16));
  EXPECT_EQ(Bytes(kArc + 80 + 48, 16), Bytes(kEnd, 16));
  // The difference is 3, 4, 0, which makes 5. The fourth components, 9 and 7, are copied with the
  // ends but do not count towards the distance.
  EXPECT_NEAR(Float(kArc + 52), 5.0f, 1e-5);
  const auto sub = CallsTo(addr::ElectricArc_Subdivide);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].r4(), 0u);
  // The subdivision is given the first and the last index, both of which are already in place.
  EXPECT_EQ(sub[0].r5(), 3u);
  EXPECT_EQ(sub[0].f[0], 1.0);
  // Equal ends: the zero distance.
  Vector(kEnd, {1, 1, 1, 9});
  // Two equal ends must give exactly 0, since the distance scales the offsets later.
  Call(guest::ElectricArc_BuildPath, {kArc, kStart, kEnd});
  EXPECT_EQ(Float(kArc + 52), 0.0f);
}

TEST_F(ArcTest, SubdivisionSplitsLeftHalvesFirstWithShrinkingScales) {
  std::vector<double> amplitudes;
  // Records each amplitude and answers no offset, so every point falls exactly halfway between its
  // neighbours.
  Stub(addr::ElectricArc_RandomOffset, [&](vela::PPCContext& c, uint8_t* m) {
    amplitudes.push_back(c.f1.f64);
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, 0.0f);
  });
  // With distance and factor both 1, the recorded amplitude is the scale itself.
  PutFloat(kArc + 52, 1.0f);
  Vector(kArc + 80, {0, 0, 0, 0});
  Vector(kArc + 80 + 16 * 32, {32, 64, 0, 0});
  Call(guest::ElectricArc_Subdivide, {kArc, 0, 32}, {8.0});
  // Indices 0 to 32 are 33 points; without the two ends 31 remain.
  ASSERT_EQ(amplitudes.size(), 31u) << "every point between the ends once";
  // The scale halves with each level, and a left half is finished before its right half starts.
  // The order is part of the result, because each point takes the next random numbers: another
  // order would give another arc from the same numbers.
  const std::vector<double> first = {8, 4, 2, 1, 0.5, 0.5, 1, 0.5, 0.5, 2};  // 16, 8, 4, 2, 1, 3, 6, 5, 7, 12
  EXPECT_EQ(std::vector<double>(amplitudes.begin(), amplitudes.begin() + 10), first);
  // Without offsets the points lie on the straight line between the ends, so x is i and y is 2 *
  // i.
  for (uint32_t i = 0; i <= 32; ++i) {
    EXPECT_EQ(PointX(i), float(i)) << i;
    EXPECT_EQ(Float(kArc + 84 + 16 * i), float(2 * i));
  }
  // Two points: nothing to split.
  amplitudes.clear();
  // Indices 0 and 1 have none between them, which is where the recursion ends.
  Call(guest::ElectricArc_Subdivide, {kArc, 0, 1}, {8.0});
  EXPECT_TRUE(amplitudes.empty());
}

TEST_F(ArcTest, TheMidpointTakesTheOffset) {
  Stub(addr::ElectricArc_RandomOffset, [](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, 1.0f);
  });
  PutFloat(kArc + 52, 2.0f);
  PutFloat(kDef + 76, 3.0f);
  // Point 0 is still zero, so the middle of 0 and 4 is 2, and the offset of 1 makes it 3. The
  // fourth component, at 108, is moved like the others.
  Vector(kArc + 80 + 32, {4, 4, 4, 4});
  Call(guest::ElectricArc_Subdivide, {kArc, 0, 2}, {0.5});
  EXPECT_EQ(Float(kArc + 96), 3.0f);
  EXPECT_EQ(Float(kArc + 108), 3.0f);
  // 2.0 * 0.5 * 3.0 = 3.0, the last being the factor from the definition.
  EXPECT_EQ(CallsTo(addr::ElectricArc_RandomOffset)[0].f[0], 3.0) << "distance x scale x factor";
}

// Random numbers from 0 to 1 are mapped by (2 * r - 1) * amplitude. With 3.0, 0.5 gives 0, 1 gives
// 3, 0 gives -3 and 0.25 gives -1.5.
TEST_F(ArcTest, RandomOffsetSpansMinusToPlusTheAmplitude) {
  Stub(addr::Random_Vector3, [](vela::PPCContext& c, uint8_t* m) {
    const float r[4] = {0.5f, 1.0f, 0.0f, 0.25f};
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, r[i]);
  });
  Call(guest::ElectricArc_RandomOffset, {kOffset}, {3.0});
  const float want[4] = {0.0f, 3.0f, -3.0f, -1.5f};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kOffset + 4 * i), want[i]) << i;
  // The random vector is written to a place of its own first, not straight to the result.
  EXPECT_NE(CallsTo(addr::Random_Vector3)[0].r3(), kOffset);
}

TEST_F(ArcTest, DefinitionLookUpSortedAndUnsorted) {
  // Lays out a table: the count, the address of the records and the byte that says whether the
  // keys are in rising order.
  const auto table = [&](Words keys, bool sorted) {
    for (uint32_t i = 0; i < keys.size(); ++i) PutU32(kRecords + 112 * i, keys[i]);
    PutWords(kTable, {uint32_t(keys.size()), kRecords});
    PutU8(kTable + 8, sorted ? 1 : 0);
  };
  struct Case {
    Words keys;
    bool sorted;
    uint32_t key;
    int want;  // record index, -1 none
  };
  // The sorted cases look for the middle, the first and the last key, and for keys between, above
  // and below the others. 0x90000000 after 5 needs an unsigned comparison; as a signed number it
  // would be the smaller one. In the unsorted table the key 10 occurs twice and the first record,
  // index 1, is the answer.
  for (const Case& c : {Case{{10, 20, 30}, true, 20, 1}, Case{{10, 20, 30}, true, 25, -1},
                        Case{{10, 20, 30}, true, 40, -1}, Case{{10, 20, 30}, true, 5, -1},
                        Case{{10, 20, 30}, true, 10, 0}, Case{{10, 20, 30}, true, 30, 2}, Case{{7}, true, 7, 0},
                        Case{{}, true, 7, -1}, Case{{5, 0x90000000u}, true, 0x90000000u, 1},
                        Case{{30, 10, 20, 10}, false, 10, 1}, Case{{30, 10}, false, 20, -1}, Case{{}, false, 0, -1}}) {
    table(c.keys, c.sorted);
    EXPECT_EQ(Call(guest::ArcDefinitionTable_Find, {kTable, c.key}), c.want < 0 ? 0u : kRecords + 112 * uint32_t(c.want))
        << c.key << (c.sorted ? " sorted" : " unsorted");
  }
  PutWords(kTable, {0xFFFFFFFFu, kRecords});  // a negative count holds nothing
  PutU8(kTable + 8, 0);
  EXPECT_EQ(Call(guest::ArcDefinitionTable_Find, {kTable, 30}), 0u);
}

TEST_F(ArcTest, StartUpSetUps) {
  // The fill is done before the snapshot, so it does not count as a change and any byte the call
  // leaves alone still reads 0x5A.
  for (uint32_t i = 0; i < 28; ++i) PutU8(kSystem + i, 0x5A);
  auto before = Snapshot();
  Call(guest::ArcSystem_Init, {kSystem});
  EXPECT_EQ(U32(kSystem), 0x00000001u);
  // A count of 0 keeps the look-up from reading any record, which is why the address after it may
  // stay unset.
  EXPECT_EQ(U32(kSystem + 12), 0u);
  EXPECT_EQ(U8(kSystem + 20), 0u);
  EXPECT_EQ(U16(kSystem + 24), 0u);
  EXPECT_EQ(U32(kSystem + 16), 0x5A5A5A5Au) << "the definitions' address is not set";
  EXPECT_EQ(U8(kSystem + 21), 0x5Au);
  // Only the 28 bytes of the system may change.
  auto outside = before.ChangesOutside({{kSystem, 28}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);

  uint32_t pool = 0x40060000u;
  Stub(addr::Mem_Alloc, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pool; });
  Stub(addr::Pool_Init);
  // The top byte of the first word and the two words after it start non-zero, so that the clearing
  // shows.
  PutWords(kOwner, {0xFF000000u, 5, 5});
  Call(guest::PoolOwner_Init, {kOwner});
  EXPECT_EQ(U32(kOwner), 0u);
  EXPECT_EQ(U32(kOwner + 4), 0u);
  // The owner keeps the address of a pool header of 44 bytes, which it allocates and then has set
  // up.
  EXPECT_EQ(U32(kOwner + 8), pool);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 44u);
  const auto init = CallsTo(addr::Pool_Init);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].r3(), pool);
  EXPECT_EQ(init[0].r4(), 4u);
  EXPECT_EQ(init[0].r5(), 1u);
  EXPECT_EQ(init[0].r6(), 16u);
  EXPECT_EQ(uint32_t(init[0].r[4]), 1u);
  ClearCalls();
  // Without memory the pointer is stored as 0, replacing the old one, and the set-up is not called
  // on a null pool.
  pool = 0;
  Call(guest::PoolOwner_Init, {kOwner});
  EXPECT_EQ(U32(kOwner + 8), 0u);
  EXPECT_TRUE(CallsTo(addr::Pool_Init).empty());

  // Fills the start of the arc block, which serves here as plain memory for another record.
  for (uint32_t i = 0; i < 28; ++i) PutU8(kArc + i, 0x5A);
  before = Snapshot();
  Call(guest::UIFlagsRecordB_Construct, {kArc});
  EXPECT_EQ(U8(kArc + 12), 0u);
  EXPECT_EQ(U32(kArc + 4), 0u);
  EXPECT_EQ(U32(kArc + 16), 0u);
  EXPECT_EQ(U16(kArc + 24), 0u);
  // Lists just the fields that the constructor writes; the bytes between them, such as 13 to 15,
  // must keep the fill.
  outside = before.ChangesOutside({{kArc + 12, 1}, {kArc + 4, 4}, {kArc + 16, 4}, {kArc + 24, 2}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

}  // namespace arcs_spawn_test
