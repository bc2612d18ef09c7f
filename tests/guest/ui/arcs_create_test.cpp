// Electric arc creation: point count, points, vertex colours and coordinates, children; and the named
// spawns that look the definitions up.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guest/ui/arcs/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace arcs_create_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

constexpr uint32_t kSystem = 0x847FAF9Cu, kDef = 0x40001000u, kDef2 = 0x40001100u, kArc = 0x40010000u;
constexpr uint32_t kVerts = 0x40011000u, kStart = 0x40020000u, kEnd = 0x40020010u, kOwnerWord = 0x40030000u;
constexpr uint32_t kChild = 0x40040000u, kRecords = 0x40050000u;

// Calls the creation routine on a hand-made arc and definition. Spawning and random numbers are
// stubs, so the children and their start points are known beforehand.
class ArcCreateTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_arcs);
    // Constants that the creation code reads from guest memory. The zero vector, the 0.25 and the
    // 0.75 show up again in the expected points and ranges below.
    PutDouble(0x82005320u, 2.0);
    for (uint32_t i = 0; i < 4; ++i) PutFloat(0x8200DAF0u + 4 * i, 0.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x8200D9C8u, 0.25f);
    PutFloat(0x82004B1Cu, 0.75f);
    PutBytes(kDef + 4, {0x11, 0x22, 0x33, 0x44});
    // The word at 100 of the definition is handed on as the first argument when children are
    // spawned.
    PutU32(kDef + 100, kOwnerWord);
    PutU32(kDef2 + 40, 0x7E47);
    // The vertices are a block of their own; the arc holds only the pointer, which must be set
    // before Create.
    PutU32(kArc + 76, kVerts);
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kStart + 4 * i, float(1 + i));
      PutFloat(kEnd + 4 * i, float(5 + i));
    }
    // Hands out the prepared children in order, then 0 once the list is used up.
    Stub(addr::ElectricArc_Spawn, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = children_.empty() ? 0 : children_.front();
      if (!children_.empty()) children_.erase(children_.begin());
    });
    // The fraction shows that the start index is cut and not rounded: 7.9 is stored as 7.
    Stub(addr::Random_RangeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 7.9; });
  }
  uint32_t Create(uint32_t depth, uint32_t second = 0) {
    return Call(guest::ElectricArc_Create, {kArc, kDef, kStart, kEnd, depth, second});
  }
  // Two vertices of 24 bytes make 48 per point. In each the colour is at 12 and the two
  // coordinates at 16 and 20.
  uint32_t Colour(uint32_t point, uint32_t vertex) const { return U32(kVerts + 48 * point + 24 * vertex + 12); }
  Words children_;
};

TEST_F(ArcCreateTest, TwoPointsFadeAtBothEnds) {
  // All bits are set beforehand so that the cleared ones show: only the top three go, giving
  // 0x1FFFFFFF.
  PutU32(kArc + 72, 0xFFFFFFFFu);
  EXPECT_EQ(Create(1, kDef2), kArc);
  // The level count at 48 of the definition is still 0, which gives the least number of points,
  // the two ends.
  EXPECT_EQ(U32(kArc + 56), 2u);
  EXPECT_EQ(U32(kArc), kDef);
  EXPECT_EQ(U32(kArc + 656), 0x11223344u);
  EXPECT_EQ(U32(kArc + 660), ~0x11223344u);
  // This word comes from offset 40 of the second definition; without one it is 0, as the call at
  // the end of the test checks.
  EXPECT_EQ(U32(kArc + 652), 0x7E47u);
  EXPECT_EQ(U32(kArc + 72), 0x1FFFFFFFu);
  EXPECT_EQ(Float(kArc + 668), 2.0f);
  EXPECT_EQ(U32(kArc + 640), 1u);
  EXPECT_EQ(Bytes(kArc + 80, 16), Bytes(kStart, 16));
  EXPECT_EQ(Bytes(kArc + 96, 16), Bytes(kEnd, 16));
  for (uint32_t p = 0; p < 2; ++p) {
    for (uint32_t v = 0; v < 2; ++v) {
      // With two points each is an end and also the neighbour of the other end. The ends get a top
      // byte of 0 first, then the neighbours get 0x7F, which stays.
      EXPECT_EQ(Colour(p, v), 0x7F332211u) << "the last writes win";
      EXPECT_EQ(Float(kVerts + 48 * p + 24 * v + 16), float(p));
      EXPECT_EQ(Float(kVerts + 48 * p + 24 * v + 20), float(v));
    }
  }
  Create(1);
  EXPECT_EQ(U32(kArc + 652), 0u);
}

TEST_F(ArcCreateTest, PointCountsColoursAndCoordinates) {
  struct Case {
    uint32_t levels, count;
  };
  // The count is 2 to the power of the levels, plus 1: 3 levels give 9 points and 5 give 33. More
  // levels stay at 33, so that the points fit their place in the arc.
  for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{3, 9}, Case{5, 33}, Case{6, 33}}) {
    PutU32(kDef + 48, c.levels);
    Create(1);
    EXPECT_EQ(U32(kArc + 56), c.count) << c.levels;
  }
  PutU32(kDef + 48, 3);
  // The mark of 99 shows that the inner points are really reset and not left from an earlier use
  // of the block.
  for (uint32_t i = 0; i < 9; ++i) PutFloat(kArc + 80 + 16 * i, 99.0f);
  Create(1);
  for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(Float(kArc + 80 + 16 * i), 0.0f) << "the start vector";
  EXPECT_EQ(Float(kArc + 80 + 16 * 8), 5.0f);
  // The colour bytes of the definition come out in reverse order, 0x44332211. The top byte fades
  // the arc: 0 at both ends, 0x7F next to them and the definition's own 0x44 between.
  const Words want = {0x00332211u, 0x7F332211u, 0x44332211u, 0x44332211u, 0x44332211u,
                      0x44332211u, 0x44332211u, 0x7F332211u, 0x00332211u};
  for (uint32_t p = 0; p < 9; ++p) {
    EXPECT_EQ(Colour(p, 0), want[p]) << p;
    EXPECT_EQ(Colour(p, 1), want[p]);
    // The first coordinate runs evenly from 0 to 1 along the arc, p / 8 for nine points.
    EXPECT_EQ(Float(kVerts + 48 * p + 16), float(p) / 8.0f);
  }
}

TEST_F(ArcCreateTest, ChildrenFollowTheBranchCountAndDepth) {
  PutU32(kDef + 48, 3);  // nine points
  PutU32(kDef + 52, 3);
  PutU32(kDef + 56, 4);
  struct Case {
    uint32_t depth;
    Words spawned;  // what the spawns answer
    Words want_children, want_starts;
  };
  // The start index of a slot without a child is -1.
  const uint32_t n = 0xFFFFFFFFu;
  // Three spawns are tried at depth 1, two at depth 2, one at depth 3 and none at depth 4, which
  // ends the recursion. A spawn that fails keeps its slot: in the first case slot 1 stays empty
  // and the third child goes to slot 2.
  for (const Case& c : {Case{1, {kChild, 0, kChild + 0x1000}, {kChild, 0, kChild + 0x1000, 0, 0, 0}, {7, n, 7, n, n, n}},
                        Case{2, {kChild, kChild}, {kChild, kChild, 0, 0, 0, 0}, {7, 7, n, n, n, n}},
                        Case{3, {kChild}, {kChild, 0, 0, 0, 0, 0}, {7, n, n, n, n, n}},
                        Case{4, {}, {0, 0, 0, 0, 0, 0}, {n, n, n, n, n, n}}}) {
    ClearCalls();
    children_ = c.spawned;
    // Old words in the child slots show that all six are written, also those for which no spawn is
    // tried.
    for (uint32_t s = 0; s < 6; ++s) PutU32(kArc + 4 + 4 * s, 0x5A5A5A5Au);
    Create(c.depth);
    Words children, starts;
    for (uint32_t s = 0; s < 6; ++s) {
      children.push_back(U32(kArc + 4 + 4 * s));
      starts.push_back(U32(kArc + 28 + 4 * s));
    }
    EXPECT_EQ(children, c.want_children) << c.depth;
    EXPECT_EQ(starts, c.want_starts) << c.depth;
    const auto spawns = CallsTo(addr::ElectricArc_Spawn);
    ASSERT_EQ(spawns.size(), c.spawned.size());
    for (const auto& s : spawns) {
      EXPECT_EQ(s.r3(), kOwnerWord);
      EXPECT_EQ(s.r4(), kDef);
      EXPECT_EQ(s.r5(), kStart);
      EXPECT_EQ(s.r6(), kEnd);
      // A child gets the same definition and ends as its parent but is one level deeper, has no
      // second definition and is not forced.
      EXPECT_EQ(uint32_t(s.r[4]), c.depth + 1);
      EXPECT_EQ(uint32_t(s.r[5]), 0u);
      EXPECT_EQ(uint32_t(s.r[6]), 0u);
    }
    // A start index is drawn for each child that came, between 9 x 0.25 + 1 and 9 x 0.75.
    const auto ranges = CallsTo(addr::Random_RangeA);
    // A failed spawn draws no number. The stub's answer lies above the range and is stored all the
    // same, so the index relies on the random routine to keep to its bounds.
    EXPECT_EQ(ranges.size(), size_t(std::count_if(c.spawned.begin(), c.spawned.end(), [](uint32_t x) { return x != 0; })));
    for (const auto& r : ranges) {
      EXPECT_EQ(r.f[0], 3.25);
      EXPECT_EQ(r.f[1], 6.75);
    }
  }
  // No branches: no children at any depth.
  ClearCalls();
  // The branch count alone can turn children off, even at depth 1.
  PutU32(kDef + 52, 0);
  Create(1);
  EXPECT_TRUE(CallsTo(addr::ElectricArc_Spawn).empty());
}

TEST_F(ArcCreateTest, NamedSpawnsLookTheDefinitionsUp) {
  Stub(addr::ElectricArc_Spawn, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xA0C; });
  // The system holds the number of definitions at 12 and their address at 16; the byte at 20 is 0,
  // so the look-up does not count on sorted keys. Records are 112 bytes long and begin with their
  // key.
  PutWords(kSystem + 12, {2, kRecords});
  PutU8(kSystem + 20, 0);
  PutU32(kRecords, 0x1111);
  PutU32(kRecords + 112, 0x2222);
  // The name 0x2222 finds the second record and 0x1111, the second name, the first. This call has
  // no depth argument and always passes 1.
  EXPECT_EQ(Call(guest::ElectricArc_SpawnNamed, {kSystem, 0x2222, kStart, kEnd, 0x1111, 1}), 0xA0Cu);
  auto spawn = CallsTo(addr::ElectricArc_Spawn);
  ASSERT_EQ(spawn.size(), 1u);
  EXPECT_EQ(spawn[0].r3(), kSystem);
  EXPECT_EQ(spawn[0].r4(), kRecords + 112);
  EXPECT_EQ(spawn[0].r5(), kStart);
  EXPECT_EQ(spawn[0].r6(), kEnd);
  EXPECT_EQ(uint32_t(spawn[0].r[4]), 1u) << "depth 1";
  EXPECT_EQ(uint32_t(spawn[0].r[5]), kRecords);
  EXPECT_EQ(uint32_t(spawn[0].r[6]), 1u);
  // Unknown names: no definition, no second definition.
  ClearCalls();
  // Here the caller gives the depth. An unknown name is not caught at this point: the spawn is
  // still called, with a null definition, which it refuses itself.
  Call(guest::ElectricArc_SpawnByName, {kSystem, 0x3333, kStart, kEnd, 2, 0x4444, 0});
  spawn = CallsTo(addr::ElectricArc_Spawn);
  EXPECT_EQ(spawn[0].r4(), 0u);
  EXPECT_EQ(uint32_t(spawn[0].r[5]), 0u);
  EXPECT_EQ(uint32_t(spawn[0].r[4]), 2u);
  ClearCalls();
  Call(guest::ElectricArc_SpawnByName, {kSystem, 0x1111, kStart, kEnd, 2, 0, 0});
  EXPECT_EQ(uint32_t(CallsTo(addr::ElectricArc_Spawn)[0].r[5]), 0u) << "no second name: no look-up";
}

}  // namespace arcs_create_test
