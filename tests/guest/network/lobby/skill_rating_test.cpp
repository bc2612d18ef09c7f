// The skill rating arithmetic, checked against the same steps in single precision with one rounding per
// operation (std::fmaf for the fused ones).
#include <gtest/gtest.h>

#include <cmath>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;

// Runs the guest's rating routines through the emulated registers and compares them bit for bit
// with a host-side recomputation in single precision. The fixture writes the constants into guest
// memory, since the routines read them from there, and passes floats in f1 and f2 and array
// addresses in r3 and r4. The value curve is first checked alone, then replaced by a fixed number
// so that the pair update's own arithmetic stands out, and at last run for real inside an update.
// Exact equality holds only while the reference keeps the same order of operations and the same
// fused steps.
constexpr uint32_t kLow = 0x82000AA0u, kBase = 0x82000A30u, kAdd = 0x82021D84u, kMeanMax = 0x82021D80u,
                   kDevMax = 0x82021D5Cu, kMean0 = 0x82004B88u, kShown = 0x82004E80u, kV1 = 0x82021D64u,
                   kV2 = 0x82021D60u, kV3 = 0x82000BFCu, kV4 = 0x82000CF4u, kV6 = 0x82000AD8u;
// Each address holds two consecutive floats, so player i has its mean at kMeans + 4 * i and its
// deviation at kDevs + 4 * i.
constexpr uint32_t kMeans = 0x41000000u, kDevs = 0x41000010u;

// Synthetic constants of the game's data.
constexpr float Low = 0.0f, Base = 1.0f, Add = 34.72f, MeanMax = 50.0f, DevMax = 8.3333f, Mean0 = 25.0f, Shown = 3.0f,
                V1 = 0.35f, V2 = 0.8f, V3 = 0.6f, V4 = 1.7f, V6 = -0.45f;

// A NaN fails both comparisons and comes back unchanged, so this reference can't be used to
// predict a result whose radicand is negative.
float Clamp(float a, float low, float high) { return a < low ? low : (a > high ? high : a); }

// With the constants above, x = 1.2 gives 1.7 - 0.85 * 0.8 * 0.6 = 1.292, and x = -1.3 gives 1 -
// 1.3 * 0.45 = 0.415. The product with V2 is rounded before the fused step, so regrouping the
// factors can change the last bit.
float ReferenceV(float x) {
  if (x > Low) return Clamp(std::fmaf(-((x - V1) * V2), V3, V4), Base, V4);
  return Clamp(std::fmaf(-x, V6, Base), Low, Base);
}

class SkillRatingTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    // The first pair is spelled out because it gives the list its element type; the bare braces
    // after it convert to that type.
    for (const auto& [address, value] : {std::pair{kLow, Low},
                                         {kBase, Base},
                                         {kAdd, Add},
                                         {kMeanMax, MeanMax},
                                         {kDevMax, DevMax},
                                         {kMean0, Mean0},
                                         {kShown, Shown},
                                         {kV1, V1},
                                         {kV2, V2},
                                         {kV3, V3},
                                         {kV4, V4},
                                         {kV6, V6}})
      PutFloat(address, value);
  }
  // Returns the whole double from f1 without narrowing it, so a caller can also check that the
  // routine left a value already rounded to single precision.
  double CurveV(double x) {
    ctx().f1.f64 = x;
    CallGuest(addr::Rating_CurveV);
    return ctx().f1.f64;
  }
  // The routine updates both arrays in place, so they are written afresh here before each call.
  // The winner is an index, 0 or 1, and the loser is the other one.
  void Update(float m0, float m1, float d0, float d1, uint32_t winner) {
    PutFloat(kMeans, m0);
    PutFloat(kMeans + 4, m1);
    PutFloat(kDevs, d0);
    PutFloat(kDevs + 4, d1);
    ctx().r3.u64 = kMeans;
    ctx().r4.u64 = kDevs;
    ctx().r5.u64 = winner;
    CallGuest(addr::Rating_UpdatePair);
  }
};

TEST_F(SkillRatingTest, DefaultsAreTheGamesMeanAndDeviation) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // Image B keeps the default deviation 0xE0 bytes further on.
    if (image == guest::Image::TitleUpdate023) PutFloat(0x82021E3Cu, 7.5f);
    // The snapshot comes after the 7.5 is written, so that write doesn't count as a change made by
    // the routine. 7.5 differs from DevMax, which shows a read from the wrong image's address.
    const auto before = Snapshot();
    ctx().r3.u64 = kMeans;
    ctx().r4.u64 = kDevs;
    CallGuest(addr::Rating_GetDefaults);
    EXPECT_EQ(Float(kMeans), Mean0);
    EXPECT_EQ(Float(kDevs), image == guest::Image::Base013 ? DevMax : 7.5f);
    EXPECT_TRUE(before.ChangesOutside({{kMeans, 4}, {kDevs, 4}}).empty());
  }
}

TEST_F(SkillRatingTest, TheConservativeValueDropsAMultipleOfTheDeviationButNotBelowTheFloor) {
  struct Case {
    float mean, deviation, expected;
  };
  // The first case lands just above the floor, 25 - 3 * 8.3333 = 0.0001; the second and fourth
  // reach it exactly, and the third falls below it at about -5.
  for (const Case& c :
       {Case{25.0f, 8.3333f, std::fmaf(-8.3333f, Shown, 25.0f)}, Case{30.0f, 10.0f, 0.0f}, Case{20.0f, 8.3333f, 0.0f},
        Case{3.0f, 1.0f, 0.0f}, Case{40.1f, 0.7f, std::fmaf(-0.7f, Shown, 40.1f)}}) {
    ctx().f1.f64 = c.mean;
    ctx().f2.f64 = c.deviation;
    CallGuest(addr::Float_SubScaledFloorZero);
    EXPECT_EQ(float(ctx().f1.f64), c.expected) << c.mean << " " << c.deviation;
    EXPECT_EQ(ctx().f1.f64, double(float(ctx().f1.f64)));
  }
  // A negative value gives the floor constant itself, whatever it is.
  PutFloat(kLow, 0.25f);
  // 1 - 3 * 1 = -2 lies below the raised floor, and 0.25 is exact in binary, so the double can be
  // compared directly.
  ctx().f1.f64 = 1.0;
  ctx().f2.f64 = 1.0;
  CallGuest(addr::Float_SubScaledFloorZero);
  EXPECT_EQ(ctx().f1.f64, 0.25);
}

TEST_F(SkillRatingTest, CurveVFollowsItsTwoClampedPieces) {
  // Above the split: from V4 down to Base; at or below: from Base down to Low.
  for (const float x :
       {0.0f, 1e-6f, 0.2f, 0.35f, 0.9f, 1.2f, 2.0f, 3.5f, 10.0f, -0.5f, -1.3f, -2.2222f, -3.0f, -50.0f}) {
    const double v = CurveV(x);
    EXPECT_EQ(float(v), ReferenceV(x)) << x;
    EXPECT_EQ(v, double(float(v))) << x;
  }
  // Unclamped, 0.1 would give 1.7 + 0.12 = 1.82, 10 about -2.93 and -10 would give -3.5, so each
  // of the three clamped checks crosses its bound clearly.
  EXPECT_EQ(CurveV(0.0), Base);   // 0 is not above the split
  EXPECT_EQ(CurveV(0.1), V4);     // clamped at the top
  EXPECT_EQ(CurveV(10.0), Base);  // clamped at the bottom
  EXPECT_EQ(CurveV(-10.0), Low);
}

TEST_F(SkillRatingTest, AnUpdateMovesBothRatingsByTheCurves) {
  // Both fixed curve values are exact in binary, so they add no rounding of their own to the
  // comparison.
  constexpr float v = 0.75f, w = 0.25f;
  Stub(addr::Rating_CurveV, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = v; });
  Stub(addr::Float_ThreeSegmentRamp, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = w; });
  struct Case {
    float m0, m1, d0, d1;
    uint32_t i;
  };
  for (const Case& c : {Case{25.0f, 25.0f, 8.3333f, 8.3333f, 0}, Case{25.0f, 25.0f, 8.3333f, 8.3333f, 1},
                        Case{31.5f, 18.25f, 4.0f, 6.5f, 0}, Case{31.5f, 18.25f, 4.0f, 6.5f, 1}}) {
    ClearCalls();
    const auto before = Snapshot();
    Update(c.m0, c.m1, c.d0, c.d1, c.i);
    // i marks the winner's values and j the loser's from here on, whichever array slot they came
    // from.
    const float mi = c.i == 0 ? c.m0 : c.m1, mj = c.i == 0 ? c.m1 : c.m0;
    const float di = c.i == 0 ? c.d0 : c.d1, dj = c.i == 0 ? c.d1 : c.d0;
    const float di2 = di * di, dj2 = dj * dj;
    // The winner's square is rounded first, while the loser's enters through the fused add
    // unrounded, so swapping the two may change the last bit. For two deviations of 8.3333 the sum
    // is about 173.6 and the root about 13.18.
    const float cr = std::sqrt(std::fmaf(dj, dj, di2) + Add);
    const float q = Base / cr;
    const float t = (mi - mj) * q;
    // The product runs left to right as (q * di) * di; using the already rounded di2 instead could
    // round differently. With equal defaults the gain is about 5.27 * 0.75 = 3.95.
    const float new_mi = Clamp(std::fmaf(q * di * di, v, mi), Low, MeanMax);
    const float new_mj = Clamp(std::fmaf(-(q * dj * dj), v, mj), Low, MeanMax);
    // Squares the rounded root rather than reusing the sum under it, because the two can differ in
    // the last bits.
    const float cc = cr * cr;
    const float new_di = Clamp(std::sqrt(di2 * std::fmaf(-(di2 / cc), w, Base)), Low, DevMax);
    const float new_dj = Clamp(std::sqrt(dj2 * std::fmaf(-(dj2 / cc), w, Base)), Low, DevMax);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, addr::Rating_CurveV);
    EXPECT_EQ(Calls()[1].target, addr::Float_ThreeSegmentRamp);
    EXPECT_EQ(float(Calls()[0].f[0]), t);
    EXPECT_EQ(float(Calls()[1].f[0]), t);
    EXPECT_EQ(Float(kMeans + 4 * c.i), new_mi);
    EXPECT_EQ(Float(kMeans + 4 * (1 - c.i)), new_mj);
    EXPECT_EQ(Float(kDevs + 4 * c.i), new_di);
    EXPECT_EQ(Float(kDevs + 4 * (1 - c.i)), new_dj);
    EXPECT_GT(Float(kMeans + 4 * c.i), mi);
    EXPECT_LT(Float(kMeans + 4 * (1 - c.i)), mj);
    const auto others = before.ChangesOutside({{kMeans, 8}, {kDevs, 8}});
    EXPECT_TRUE(others.empty()) << DescribeChanges(others);
  }
}

TEST_F(SkillRatingTest, AnUpdateClampsMeansAndDeviationsToTheirBounds) {
  // A curve W far below zero would grow the deviations past the top; a large V drives the means out.
  Stub(addr::Rating_CurveV, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 40.0; });
  Stub(addr::Float_ThreeSegmentRamp, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = -400.0; });
  // The step is about 5.02 * 40 = 201, which pushes 45 above 50 and 5 below 0. The deviation's
  // radicand grows to 64 * (1 + 0.393 * 400), whose root of about 101 is cut to DevMax.
  Update(45.0f, 5.0f, 8.0f, 8.0f, 0);
  EXPECT_EQ(Float(kMeans), MeanMax);
  EXPECT_EQ(Float(kMeans + 4), Low);
  EXPECT_EQ(Float(kDevs), DevMax);
  EXPECT_EQ(Float(kDevs + 4), DevMax);
  // A curve W that makes the radicand negative leaves the deviation at the floor, not a NaN.
  Stub(addr::Float_ThreeSegmentRamp, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 400.0; });
  // The radicand factor is now 1 - 0.393 * 400, about -156. The floor is expected as a literal
  // constant because the reference's square root would be NaN here.
  Update(25.0f, 25.0f, 8.0f, 8.0f, 1);
  EXPECT_EQ(Float(kDevs), Low);
  EXPECT_EQ(Float(kDevs + 4), Low);
}

TEST_F(SkillRatingTest, AnUpdateRunsTheRealCurveV) {
  Stub(addr::Float_ThreeSegmentRamp, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.5; });
  Update(20.0f, 30.0f, 6.0f, 3.0f, 0);
  // The winner has the lower mean, so t is about -1.12 and the real curve takes its lower piece,
  // giving about 0.496. The winner's mean rises by about 4.03 * 0.496 = 2.0.
  const float c = std::sqrt(std::fmaf(3.0f, 3.0f, 36.0f) + Add);
  const float q = Base / c, t = (20.0f - 30.0f) * q;
  EXPECT_EQ(Float(kMeans), Clamp(std::fmaf(q * 6.0f * 6.0f, ReferenceV(t), 20.0f), Low, MeanMax));
}

}  // namespace
