// The effect renderer's depth sort and the drawing of an emitter's particles in quad batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/texture/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using engine_test::VectorTest;
namespace addr = guest::addr;

// The sort works on this array in place. Records lie 12 bytes apart, so record 3 begins at
// 0x83B10024.
constexpr uint32_t kRecords = 0x83B10000u;

// Writes 12-byte records to guest memory, runs the sort on them and reads the object words back.
// Since record k starts with object word 0x1000 + k, subtracting 0x1000 from a sorted record tells
// where it came from.
class DepthSortTest : public VectorTest {
 protected:
  // Record k: object word 0x1000 + k, its key, flag word k.
  void PutRecords(const std::vector<float>& keys) {
    for (uint32_t k = 0; k < keys.size(); ++k) {
      PutU32(kRecords + 12 * k, 0x1000 + k);
      PutFloat(kRecords + 12 * k + 4, keys[k]);
      // The index goes into the top byte, so record 3 carries 0x03000000. For k = 256 the shift
      // drops the only set bit and the word is 0, as for record 0; expected values must therefore
      // be computed with the same shift.
      PutU32(kRecords + 12 * k + 8, k << 24);
    }
  }
  std::vector<uint32_t> Objects(size_t n) const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(U32(kRecords + 12 * k));
    return out;
  }
  void Sort(size_t n) {
    ctx().r3.u64 = kRecords;
    ctx().r4.u64 = n;
    Run(guest::DrawList_SortByDepth);
  }
};

TEST_F(DepthSortTest, RecordsComeOutLargestKeyFirstAsWholeRecords) {
  // The fixed seed gives the same key sequence on every run, so a failing size can be reproduced.
  std::mt19937 random(7);
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 11u, 12u, 13u, 40u, 100u, 257u}) {
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(n);
      std::vector<float> keys(n);
      for (float& k : keys) {
        // The first variant gives whole numbers from -500 to 499, so negative keys take part. The
        // last one subtracts the element's index from n: for n = 5 the keys are 5, 4, 3, 2, 1.
        k = variant == 0   ? float(random() % 1000) - 500.0f
            : variant == 1 ? float(random() % 4)  // many equal keys
                           : float(n) - float(&k - keys.data());  // already in order
      }
      PutRecords(keys);
      auto snap = Snapshot();
      Sort(n);
      std::vector<float> sorted;
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t object = U32(kRecords + 12 * k);
        const uint32_t original = object - 0x1000;
        // Must stop the test on failure, because the index is used on keys next. An object word
        // below 0x1000 wraps to a huge number here and fails as well.
        ASSERT_LT(original, n);
        EXPECT_EQ(Float(kRecords + 12 * k + 4), keys[original]) << "records move whole";
        EXPECT_EQ(U32(kRecords + 12 * k + 8), original << 24);
        sorted.push_back(Float(kRecords + 12 * k + 4));
      }
      std::vector<uint32_t> objects = Objects(n);
      std::sort(objects.begin(), objects.end());
      // Duplicates are neighbours once sorted. Having n distinct indices, all below n, means that
      // no record was lost or overwritten by a copy of another.
      EXPECT_EQ(std::adjacent_find(objects.begin(), objects.end()), objects.end()) << "a permutation";
      // With std::greater the check accepts equal neighbours and fails only where a later key is
      // larger than the one before it.
      EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), std::greater<float>()));
      // Only the 12 * n bytes of the array may change; for n = 0 that leaves no byte exempt.
      EXPECT_TRUE(snap.ChangesOutside({{kRecords, uint32_t(12 * n)}}).empty());
    }
  }
}

// Depth alone doesn't settle the order inside a group of equal keys, so no particular order is
// asked for here, only that two runs agree.
TEST_F(DepthSortTest, EqualKeysSortTheSameWayForTheSameInput) {
  const std::vector<float> keys = {3, 1, 3, 2, 3, 1, 2, 3, 3, 1, 2, 2, 3};
  PutRecords(keys);
  Sort(keys.size());
  const auto first = Objects(keys.size());
  // Restores the unsorted input. Otherwise the second run would start from the sorted array and
  // compare something else.
  PutRecords(keys);
  Sort(keys.size());
  EXPECT_EQ(Objects(keys.size()), first);
}

TEST_F(DepthSortTest, FewRecordsKeepTheOrderOfEqualKeysBehindTheSentinel) {
  struct Case {
    std::vector<float> keys;
    std::vector<uint32_t> objects;
  };
  // The orders follow from swapping the first largest record to the front and then inserting the
  // rest without passing equal keys. For keys 0, 1, 1, 0 the swap gives records 1, 0, 2, 3; record
  // 2 then moves ahead of record 0, and record 3 stays behind it, giving 1, 2, 0, 3.
  const Case cases[] = {
      {{1, 2}, {0x1001, 0x1000}},
      {{2, 2, 2}, {0x1000, 0x1001, 0x1002}},
      {{1, 5, 1, 5}, {0x1001, 0x1003, 0x1000, 0x1002}},  // the sentinel swap moves record 0 to place 1
      {{0, 1, 1, 0}, {0x1001, 0x1002, 0x1000, 0x1003}},
  };
  for (const Case& c : cases) {
    PutRecords(c.keys);
    Sort(c.keys.size());
    EXPECT_EQ(Objects(c.keys.size()), c.objects);
  }
}

constexpr uint32_t kEmitter = 0x83B20000u;
constexpr uint32_t kDef = 0x83B21000u;
constexpr uint32_t kList = 0x83B22000u;
constexpr uint32_t kNodes = 0x83B23000u;
// Holds the address at which the next batch of vertices begins; a draw moves it past what it has
// drawn.
constexpr uint32_t kArenaCursor = 0x83E3D8FCu;
constexpr uint32_t kArena = 0x83C00000u;
// This word and the blend and depth words remember the settings applied last, which lets a later
// draw skip the matching render calls.
constexpr uint32_t kTargetCache = 0x84805294u;
constexpr uint32_t kBlendCache = 0x84805298u;
constexpr uint32_t kBatchStart = 0x848052A0u;
constexpr uint32_t kBatchCursor = 0x848052A4u;
constexpr uint32_t kDefaultTargetByte = 0x848052A8u;
constexpr uint32_t kDepthCache = 0x83A4EC54u;
constexpr uint32_t kViewPosition = 0x848052F0u;

// Runs the real draw routine on an emitter, definition and particle list in guest memory. The
// arena, quad builder and render calls are stubs, so the tests judge the draw by its recorded
// calls, the centres passed on and the cache, batch and cursor words left behind.
class EmitterDrawTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    PutFloat(0x8201EB70u, -0.001f);
    PutFloat(0x82004BCCu, 0.001f);
    PutFloat(0x82000A30u, 1.0f);
    PutVec(0x8200DAF0u, 0, 0, 0, 0);
    PutU32(kEmitter + 92, kDef);
    PutU32(kEmitter + 96, kList);
    PutVec(kEmitter + 16, 10, 20, 30, 0);
    // A colour factor of all ones leaves the particle colours as they are.
    PutVec(kEmitter + 64, 1, 1, 1, 1);
    PutU32(kArenaCursor, kArena);
    // Returns the cursor without advancing it, so any movement seen afterwards comes from the
    // drawing code.
    Stub(addr::FrameArena_AllocB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(kArenaCursor); });
    // No vertices are written. The centre is copied during the call, because the address alone
    // would later show whatever that memory holds by then.
    Stub(addr::ParticleQuad_Build, [this](vela::PPCContext& c, uint8_t*) { centres_.push_back(Vec(c.r4.u32)); });
    for (uint32_t a : {addr::QuadBatch_Draw, addr::Render_UnbindTexture0, addr::Render_BindTexture0,
                       addr::Render_SetBlendMode, addr::Render_EnableDepthTest, addr::Render_DisableDepthTest}) {
      Stub(a);
    }
  }
  // Particle k's node lies 8 bytes before its 16-byte aligned data.
  static uint32_t Particle(uint32_t k) { return kNodes + 0x100 * k + 16; }
  // Links the particles in index order. Particle 0 is at 0x83B23010, its node at 0x83B23008 and
  // its next link at 0x83B2300C, which holds the next node, 0x83B23108. The last link is 0, and so
  // is the list head when n is 0.
  void PutParticles(uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
      PutU32(Particle(k) - 4, k + 1 < n ? Particle(k + 1) - 8 : 0);
      PutVec(Particle(k), float(k), 0, 0, 0);
    }
    PutU32(kList, n ? Particle(0) - 8 : 0);
  }
  void Draw() {
    ctx().r3.u64 = kEmitter;
    Run(guest::Emitter_Draw);
  }
  // One centre per quad in drawing order. Draw doesn't empty it, so a test that draws repeatedly
  // has to.
  std::vector<std::array<float, 4>> centres_;
};

TEST_F(EmitterDrawTest, AnEmptyEmitterChangesNothing) {
  PutParticles(0);
  // Nonzero values show that both batch words are reset to 0 even when there is nothing to draw.
  PutU32(kBatchStart, 0x1234);
  PutU32(kBatchCursor, 0x1234);
  Draw();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kBatchStart), 0u);
  EXPECT_EQ(U32(kBatchCursor), 0u);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

TEST_F(EmitterDrawTest, TenQuadsFillOneBatchAndTheEleventhStartsAnother) {
  struct Case {
    uint32_t particles;
    // A quad takes 96 bytes, so a full batch of ten has 960. For 25 particles the batches are 960,
    // 960 and 480 bytes, 2400 in total.
    std::vector<uint32_t> batch_bytes;
  };
  for (const Case& c : {Case{1, {96}}, Case{9, {864}}, Case{10, {960}}, Case{11, {960, 96}}, Case{25, {960, 960, 480}}}) {
    SCOPED_TRACE(c.particles);
    ClearCalls();
    // Puts the cursor back, since the previous case moved it and the first batch is expected at
    // kArena.
    PutU32(kArenaCursor, kArena);
    PutParticles(c.particles);
    Draw();
    std::vector<uint32_t> bytes;
    uint32_t expected_start = kArena;
    for (const auto& call : CallsTo(addr::QuadBatch_Draw)) {
      EXPECT_EQ(call.r3(), expected_start) << "each batch lies where the last one ended";
      bytes.push_back(call.r4() - call.r3());
      expected_start = call.r4();
    }
    EXPECT_EQ(bytes, c.batch_bytes);
    EXPECT_EQ(U32(kArenaCursor), expected_start) << "only drawn vertices are committed";
    EXPECT_EQ(U32(kBatchStart), 0u);
    EXPECT_EQ(U32(kBatchCursor), 0u);
  }
}

TEST_F(EmitterDrawTest, StatesChangeOnlyWhenTheirCacheDiffers) {
  PutParticles(1);
  PutU32(kDef + 452, 0x83B30000u);
  PutU32(kDef + 428, 2);
  PutU32(kDef + 432, 0x400);
  // Each cached value differs from the definition's setting, so all three states have to be set: 0
  // against 0x83B30000, 0 against 2, and all ones against the 1 stored for a disabled depth test.
  PutU32(kTargetCache, 0);
  PutU32(kBlendCache, 0);
  PutU32(kDepthCache, 0xFFFFFFFFu);
  Draw();
  // Three state calls plus the allocation, the quad build and the batch draw.
  EXPECT_EQ(Targets(Calls()).size(), 6u);
  ASSERT_EQ(CallsTo(addr::Render_BindTexture0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), 0x83B30004u);
  ASSERT_EQ(CallsTo(addr::Render_SetBlendMode).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_SetBlendMode)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_DisableDepthTest).size(), 1u);
  EXPECT_EQ(U32(kTargetCache), 0x83B30000u);
  EXPECT_EQ(U32(kBlendCache), 2u);
  EXPECT_EQ(U32(kDepthCache), 1u);

  ClearCalls();
  Draw();
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FrameArena_AllocB, addr::ParticleQuad_Build,
                                                     addr::QuadBatch_Draw}))
      << "a second emitter with the same settings sets no state";

  ClearCalls();
  // The definition still names 0x83B30000 at +452, but with this byte set the draw unbinds the
  // texture and caches 0. Clearing flag 0x400 below switches the depth test back on in the same
  // draw.
  PutU8(kDefaultTargetByte, 1);
  PutU32(kDef + 432, 0);
  Draw();
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u) << "the default target is forced";
  EXPECT_EQ(CallsTo(addr::Render_EnableDepthTest).size(), 1u);
  EXPECT_EQ(U32(kTargetCache), 0u);
}

TEST_F(EmitterDrawTest, TheBaseOffsetFollowsTheRelativeFlagAndTheDepthOffset) {
  struct Case {
    const char* name;
    uint32_t flags;
    float depth;
    // The relative flag adds the emitter position, and the depth offset is applied along the unit
    // direction from view to emitter. That direction is (0, 0, 4) / 4 = (0, 0, 1), so -2 moves the
    // centre by -2 and not by -8; relative with 0.5 gives 30 + 0.5 = 30.5.
    std::array<float, 4> centre;  // of the particle at (0, 0, 0, 0)
  };
  // View position (10, 20, 26): the emitter lies 4 units along +z from it.
  const Case cases[] = {
      {"absolute, no depth offset", 0, 0, {0, 0, 0, 0}},
      {"relative, no depth offset", 1, 0, {10, 20, 30, 0}},
      {"absolute, pulled towards the view", 0, -2, {0, 0, -2, 0}},
      {"relative, pushed away", 1, 0.5f, {10, 20, 30.5f, 0}},
  };
  PutVec(kViewPosition, 10, 20, 26, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    centres_.clear();
    PutParticles(1);
    PutU32(kDef + 432, c.flags);
    PutFloat(kDef + 440, c.depth);
    Draw();
    ASSERT_EQ(centres_.size(), 1u);
    EXPECT_EQ(centres_[0], c.centre);
  }
}

TEST_F(EmitterDrawTest, QuadsAreBuiltFromTheParticleRecords) {
  PutParticles(1);
  PutVec(Particle(0), 1, 2, 3, 0.5f);
  PutVec(Particle(0) + 16, 0.5f, 0.25f, 1, 1);
  // Multiplied component by component with the particle colour at +16: (0.5, 0.25, 1, 1) becomes
  // (1, 0.5, 2, 0.5).
  PutVec(kEmitter + 64, 2, 2, 2, 0.5f);
  std::array<float, 4> colour{}, turn{};
  Stub(addr::ParticleQuad_Build, [&](vela::PPCContext& c, uint8_t*) {
    colour = Vec(c.r6.u32);
    turn = Vec(c.r7.u32);
  });
  Draw();
  const auto builds = CallsTo(addr::ParticleQuad_Build);
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].r3(), kArena);
  EXPECT_EQ(builds[0].r5(), Particle(0) + 32);
  EXPECT_EQ(uint32_t(builds[0].r[5]), 0x848052C0u);
  EXPECT_EQ(uint32_t(builds[0].r[6]), 0x848052D0u);
  EXPECT_EQ(colour, (std::array<float, 4>{1, 0.5f, 2, 0.5f}));
  // The particle's fourth component comes first and x, y, z follow it.
  EXPECT_EQ(turn, (std::array<float, 4>{0.5f, 1, 2, 3}));
}

TEST_F(EmitterDrawTest, QuadBatchDrawsWholeQuads) {
  struct Case {
    int32_t bytes;
    // Whole 24-byte vertices are counted first and then divided by four. 23 bytes hold no vertex
    // and draw nothing, 24 hold one and still make a call with 0 quads, and 200 hold eight, which
    // is 2 quads.
    int64_t quads;  // -1: nothing drawn
  };
  for (const Case& c : {Case{0, -1}, Case{23, -1}, Case{24, 0}, Case{96, 1}, Case{960, 10}, Case{200, 2}, Case{-96, -1}}) {
    ClearCalls();
    Stub(addr::Render_DrawTexturedQuads);
    ctx().r3.u64 = kArena;
    // Signed arithmetic lets the end lie before the start, as in the -96 case; the cast then keeps
    // the upper half of the 64-bit register zero.
    ctx().r4.u64 = uint32_t(int32_t(kArena) + c.bytes);
    Run(guest::QuadBatch_Draw);
    if (c.quads < 0) {
      EXPECT_TRUE(Calls().empty()) << c.bytes;
    } else {
      ASSERT_EQ(Calls().size(), 1u) << c.bytes;
      EXPECT_EQ(Calls()[0].r3(), uint32_t(c.quads));
      EXPECT_EQ(Calls()[0].r4(), kArena);
    }
  }
}

}  // namespace
