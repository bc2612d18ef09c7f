// UI animation nodes: track preparation by kind, rotations from angles and the node accessors.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "guest/engine/debug/routines.h"
#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using engine_test::VectorTest;
namespace addr = guest::addr;
using V = std::array<float, 4>;

constexpr uint32_t kNode = 0x83CC0000u;
constexpr uint32_t kTarget = 0x83CC1000u;
constexpr uint32_t kList = 0x83CC2000u;
constexpr uint32_t kSlots = 0x83CC2100u;
constexpr uint32_t kTracks = 0x83CC3000u;  // track k at kTracks + 0x400 k

// Builds one node with a target and a list of tracks in guest memory. The constants the routines
// read are written here as well, with values chosen so that the source of a result can be told
// from its number.
class UIAnimTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});  // lane mask: x only
    PutVec(0x8200DB00u, 1, 1, 1, 1);
    PutVec(0x8200DAF0u, 0, 0, 0, 0);
    PutVec(0x8201ED00u, 0.5f, 9, 9, 9);    // Z
    PutVec(0x8200E2E0u, 0.25f, 9, 9, 9);   // E
    // Four different values, so that lane z of an expected start tells which was read: 7 for kind
    // 5, 8 for kind 3, 9 for kinds 1 and 2, and 10 for kind 0.
    PutFloat(0x82022870u, 7);
    PutFloat(0x82022880u, 8);
    PutFloat(0x82022890u, 9);
    PutFloat(0x820228A0u, 10);
    PutU32(kNode + 404, kTarget);
    PutU32(kNode + 400, kList);
    PutVec(kNode + 144, 100, 200, 300, 400);
    PutVec(kTarget + 144, 20, 40, 60, 80);
    PutFloat(kTarget + 392, 3);
    Stub(addr::DynArray_At, [this](vela::PPCContext& c, uint8_t*) {
      // Returns the address of the slot, not the track in it, so the caller has to load once more.
      // Index 2 gives 0x83CC2108, and an index at or past the count gives 0.
      c.r3.u64 = c.r4.u32 < U32(c.r3.u32) ? kSlots + 4 * c.r4.u32 : 0;
    });
    Install(addr::GetFloatAt392, guest::GetFloatAt392);
    Stub(addr::GetFloatAt396, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = Float(c.r3.u32 + 396); });
    Stub(addr::UIAnim_ValueProduct, [this](vela::PPCContext& c, uint8_t*) {
      // The product is rounded to single before it is widened. For the target it is 20 x 3 = 60.
      c.f1.f64 = double(Float(c.r3.u32 + 144) * Float(c.r3.u32 + 392));
    });
    Stub(addr::DebugLogPrintA);
    Stub(addr::DebugLogChannelPrint);
  }
  static uint32_t Track(uint32_t k) { return kTracks + 0x400 * k; }
  // Every track starts with the same small distinct values: start {1, 3, 5, 7} and rate {2, 4, 6,
  // 8}. A lane that still holds its number after the preparation was left alone.
  void PutTracks(const std::vector<uint32_t>& kinds) {
    PutU32(kList, uint32_t(kinds.size()));
    for (uint32_t k = 0; k < kinds.size(); ++k) {
      PutU32(kSlots + 4 * k, Track(k));
      PutU32(Track(k) + 16, kinds[k]);
      PutVec(Track(k) + 128, 1, 3, 5, 7);
      PutVec(Track(k) + 144, 2, 4, 6, 8);
      PutFloat(Track(k) + 392, 2);
      PutFloat(Track(k) + 396, 4);
    }
  }
  void Prepare() {
    ctx().r3.u64 = kNode;
    Run(guest::UIAnim_PrepareTracks);
  }
};

struct KindCase {
  uint32_t kind;
  V start, rate;
  float result;  // node +416; NaN: not written
};

class UIAnimKindTest : public UIAnimTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(UIAnimKindTest, EachKindSetsItsStartAndRate) {
  const KindCase& c = GetParam();
  PutTracks({c.kind});
  // A marker for the cases that must not write +416. The NaN in those cases cannot be compared
  // directly, as NaN is unequal to itself, so the check below looks for the marker instead.
  PutFloat(kNode + 416, -1.0f);
  Prepare();
  EXPECT_EQ(ctx().r3.s32, 0);
  EXPECT_EQ(Vec(Track(0) + 128), c.start);
  EXPECT_EQ(Vec(Track(0) + 144), c.rate);
  EXPECT_EQ(Float(kNode + 416), std::isnan(c.result) ? -1.0f : c.result);
}

constexpr float kNotWritten = std::numeric_limits<float>::quiet_NaN();

// In kind 1 the rate's x is 1/4 x 2 / 4 = 0.125, from the track's own y rate, while kind 2 takes
// the 40 from the target. As 1/40 is not exact, its expected value is rounded to single after each
// step, as the routine does.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UIAnimKindTest,
    ::testing::Values(KindCase{0, {0, 0, 10, 0}, {1, 1, 1, 1}, kNotWritten},
                      KindCase{1, {5, 0.25f, 9, 7}, {0.125f, 40, 0.5f, 8}, kNotWritten},
                      KindCase{2, {59, 0.25f, 9, 7}, {float(float(1.0f / 40.0f) * 2.0f) / 4.0f, 40, 0.5f, 8}, kNotWritten},
                      KindCase{3, {0.25f, 0.25f, 8, 7}, {0.5f, 0.5f, 0.5f, 8}, 0.5f},
                      KindCase{4, {0.25f, 0.25f, 5, 7}, {1, 0.5f, 0.5f, 8}, 0.25f},
                      KindCase{5, {1, 3, 7, 7}, {2, 4, 6, 8}, kNotWritten}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST_F(UIAnimTest, KindFiveReportsThroughThePrint) {
  PutTracks({5});
  Prepare();
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82022840u);
}

// Kind 6 sits between two valid tracks to show where the loop stops. The track before it has its
// new rate of ones, it and the one after keep {2, 4, 6, 8}, and the log call receives the kind.
TEST_F(UIAnimTest, AnUnknownKindStopsThePreparation) {
  PutTracks({0, 6, 0});
  Prepare();
  EXPECT_EQ(ctx().r3.s32, -1);
  EXPECT_EQ(Vec(Track(0) + 144), (V{1, 1, 1, 1})) << "the tracks before it stay prepared";
  EXPECT_EQ(Vec(Track(1) + 144), (V{2, 4, 6, 8}));
  EXPECT_EQ(Vec(Track(2) + 144), (V{2, 4, 6, 8})) << "later tracks are left as they are";
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x82022814u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 6u);
}

TEST_F(UIAnimTest, NoTargetOrNoTracksChangesNothing) {
  PutTracks({0});
  // Variant 0 removes the target, variant 1 the list, and variant 2 leaves a list with a count of
  // zero. Each returns 0 and makes no call.
  for (int variant = 0; variant < 3; ++variant) {
    ClearCalls();
    PutU32(kNode + 404, variant == 0 ? 0 : kTarget);
    PutU32(kNode + 400, variant == 1 ? 0 : kList);
    PutU32(kList, variant == 2 ? 0 : 1);
    // Taken after the variant's own writes, so they do not count as changes. The 0x100 bytes below
    // the stack pointer are exempt because the routine may use them for its frame.
    auto snap = Snapshot();
    Prepare();
    EXPECT_EQ(ctx().r3.s32, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(snap.ChangesOutside({{ctx().r1.u32 - 0x100, 0x100}}).empty());
  }
}

TEST_F(UIAnimTest, RotationScalesTheAnglesAndComposesWithTheHolder) {
  constexpr uint32_t kOut = 0x83CD0000u, kHolder = 0x83CD1000u, kAngles = 0x83CD2000u;
  PutFloat(0x820225B0u, 2.0f);
  PutU32(0x8200DBD0u, 0x80000000u);
  struct Case {
    uint32_t compose;
    V holder, q, out;
  };
  // Without the compose flag the holder's nines must not matter. The second case composes with the
  // identity. The third fixes the order: holder times rotation gives -1 in z, and the reverse
  // product would give +1.
  const Case cases[] = {
      {0, {9, 9, 9, 9}, {0.5f, 0.25f, 0, 1}, {0.5f, 0.25f, 0, 1}},
      {1, {1, 2, 3, 4}, {0, 0, 0, 1}, {1, 2, 3, 4}},
      {1, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // Written again for each case, because the routine scales the angles in place and a second
    // pass would start from {2, 4, 6, 8}.
    PutVec(kAngles, 1, 2, 3, 4);
    PutVec(kHolder + 48, c.holder[0], c.holder[1], c.holder[2], c.holder[3]);
    std::vector<float> inputs;
    const V q = c.q;
    Stub(addr::Quat_FromAngles, [this, &inputs, q](vela::PPCContext& x, uint8_t*) {
      for (uint32_t i = 0; i < 3; ++i) inputs.push_back(Float(x.r4.u32 + 4 * i));
      PutVec(x.r3.u32, q[0], q[1], q[2], q[3]);
    });
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kHolder;
    ctx().r5.u64 = kAngles;
    ctx().r6.u64 = c.compose;
    Run(guest::Rotation_FromAngles);
    EXPECT_EQ(Vec(kAngles), (V{2, 4, 6, 8})) << "scaled in place whatever the compose flag";
    // The scaled angles 2, 4, 6 are handed on as -x, z, -y.
    EXPECT_EQ(inputs, (std::vector<float>{-2, 6, -4}));
    EXPECT_EQ(Vec(kOut), c.out);
  }
}

// Zero rates and time factors make invalid single-precision operations (infinity x 0, 0 / 0): their NaN is
// the console's positive one in the rate written back.
TEST_F(UIAnimTest, ZeroRatesGiveTheConsolesNaN) {
  struct Case {
    uint32_t kind;
    std::vector<uint32_t> zeroed;  // floats set to 0 before the preparation
  };
  const Case cases[] = {
      {1, {Track(0) + 148, Track(0) + 392}},  // (K1 / 0) x 0
      {4, {kNode + 148, Track(0) + 396}},     // 0 / 0, then over A.R.x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PutTracks({c.kind});
    for (uint32_t at : c.zeroed) PutFloat(at, 0.0f);
    Prepare();
    // The bits are compared because a NaN never equals another as a float, and because x86
    // arithmetic by itself gives the negative 0xFFC00000 for such operations.
    EXPECT_EQ(U32(Track(0) + 144), 0x7FC00000u);
  }
}

// An infinite holder rotation times a zero rotation, and an infinite range: the console's positive NaN.
TEST_F(UIAnimTest, InvalidRotationsAndValuesGiveTheConsolesNaN) {
  constexpr uint32_t kOut = 0x83CD0000u, kHolder = 0x83CD1000u, kAngles = 0x83CD2000u;
  const float inf = std::numeric_limits<float>::infinity();
  PutFloat(0x820225B0u, 2.0f);
  // One infinite lane is enough: each lane of a quaternion product has a term with the holder's x,
  // and infinity times 0 is invalid.
  PutVec(kHolder + 48, inf, 0, 0, 0);
  Stub(addr::Quat_FromAngles, [this](vela::PPCContext& x, uint8_t*) { PutVec(x.r3.u32, 0, 0, 0, 0); });
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = kHolder;
  ctx().r5.u64 = kAngles;
  ctx().r6.u64 = 1;
  Run(guest::Rotation_FromAngles);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kOut + 4 * i), 0x7FC00000u) << i;

  // The first entry fails in the subtraction, infinity minus infinity. The second fails in the
  // multiplication, an infinite range times a fraction of 0.
  const struct {
    float from, to, fraction;
  } lerps[] = {{inf, inf, 0.5f}, {0, inf, 0}};
  for (const auto& l : lerps) {
    PutFloat(kNode + 384, l.from);
    PutFloat(kNode + 388, l.to);
    PutFloat(kNode + 372, l.fraction);
    ctx().r3.u64 = kNode;
    Run(guest::LerpFloatAt384);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx().f1.f64), 0x7FF8000000000000ull) << l.from << " " << l.to;
  }
}

TEST_F(UIAnimTest, ValueAccessors) {
  PutFloat(kNode + 372, 0.25f);
  PutFloat(kNode + 384, 2);
  PutFloat(kNode + 388, 6);
  PutFloat(kNode + 392, 1.5f);
  ctx().r3.u64 = kNode;
  Run(guest::LerpFloatAt384);
  // 2 + (6 - 2) x 0.25 = 3, with the fraction at +372 and the ends at +384 and +388.
  EXPECT_EQ(ctx().f1.f64, 3.0);
  // r3 is not set again, so this and the next run depend on the routine before them leaving the
  // node's address there.
  Run(guest::GetFloatAt388);
  EXPECT_EQ(ctx().f1.f64, 6.0);
  Run(guest::GetFloatAt392);
  EXPECT_EQ(ctx().f1.f64, 1.5);
  ctx().f1.f64 = 0.1;
  Run(guest::SetFloatAt384);
  EXPECT_EQ(Float(kNode + 384), 0.1f);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

TEST_F(UIAnimTest, TrackCountAndDestroy) {
  PutU32(kList, 3);
  ctx().r3.u64 = kNode;
  Run(guest::UIAnim_TrackCount);
  EXPECT_EQ(ctx().r3.u32, 3u);
  PutU32(kNode + 400, 0);
  ctx().r3.u64 = kNode;
  Run(guest::UIAnim_TrackCount);
  EXPECT_EQ(ctx().r3.u32, 0u);

  Stub(addr::ArrayRecord_Clear);
  Stub(addr::Mem_FreeTagged);
  // With a list, its record has to be cleared before the node is freed, since the node holds the
  // pointer to it. Without one, the clear is left out and the node is still freed.
  for (uint32_t list : {kList, 0u}) {
    ClearCalls();
    PutU32(kNode + 400, list);
    ctx().r3.u64 = kNode;
    Run(guest::UIAnim_Destroy);
    EXPECT_EQ(ctx().r3.u32, 0u);
    std::vector<uint32_t> expected;
    if (list) expected.push_back(addr::ArrayRecord_Clear);
    expected.push_back(addr::Mem_FreeTagged);
    ASSERT_EQ(Targets(Calls()), expected);
    EXPECT_EQ(Calls().back().r3(), kNode);
  }
}

}  // namespace
