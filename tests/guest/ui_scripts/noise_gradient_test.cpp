// Improved gradient noise on synthetic memory: the gradient step for every hash, the permutation table built
// from scripted draws of the shared generator and sorted by the guest runtime's quicksort, and noise samples
// against a host reference of the published algorithm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "guest/console/crt_sort/routines.h"
#include "guest/ui_scripts/noise/routines.h"
#include "tests/support/guest_fixture.h"

namespace noise_gradient_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kTable = 0x40001001u;  // the caller's table, at an odd address
constexpr uint32_t kFadeA = 0x82004B80u;
constexpr uint32_t kFadeB = 0x82000C44u;
constexpr uint32_t kFadeC = 0x82000C3Cu;
constexpr uint32_t kOne = 0x82000A30u;

// The published gradient: h picks two of the coordinates and their signs.
double ReferenceGrad(uint32_t hash, double x, double y, double z) {
  const uint32_t h = hash & 15;
  const double u = h < 8 ? x : y;
  const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

double ReferenceNoise(const std::vector<uint8_t>& p, double x, double y, double z) {
  const auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  const auto lerp = [](double t, double a, double b) { return a + t * (b - a); };
  const int X = int(std::floor(x)) & 255;
  const int Y = int(std::floor(y)) & 255;
  const int Z = int(std::floor(z)) & 255;
  x -= std::floor(x);
  y -= std::floor(y);
  z -= std::floor(z);
  const double u = fade(x), v = fade(y), w = fade(z);
  const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z, B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
  return lerp(w,
              lerp(v, lerp(u, ReferenceGrad(p[AA], x, y, z), ReferenceGrad(p[BA], x - 1, y, z)),
                   lerp(u, ReferenceGrad(p[AB], x, y - 1, z), ReferenceGrad(p[BB], x - 1, y - 1, z))),
              lerp(v, lerp(u, ReferenceGrad(p[AA + 1], x, y, z - 1), ReferenceGrad(p[BA + 1], x - 1, y, z - 1)),
                   lerp(u, ReferenceGrad(p[AB + 1], x, y - 1, z - 1), ReferenceGrad(p[BB + 1], x - 1, y - 1, z - 1))));
}

class GradientNoiseTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_noise);
    Install(guest::addr::Console_qsort, &guest::Console_qsort);
    // The shared generator: the seed picks where a scripted run of draws starts.
    Stub(guest::addr::Random_Seed, [this](vela::PPCContext& c, uint8_t*) {
      seed_ = c.r3.u32;
      draws_ = 0;
    });
    Stub(guest::addr::Random_Next, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = draw_(seed_, draws_++);
    });
    // Record_CompareWord4: the keys at +4 as signed words, -1, 0 or 1.
    Stub(guest::addr::ScriptList_CompareOrder, [](vela::PPCContext& c, uint8_t* m) {
      const int32_t a = int32_t(vela::Load32(m, c.r3.u32 + 4));
      const int32_t b = int32_t(vela::Load32(m, c.r4.u32 + 4));
      c.r3.u64 = uint64_t(int64_t(a < b ? -1 : (a > b ? 1 : 0)));
    });
    PutFloat(kFadeA, 6.0f);
    PutFloat(kFadeB, 15.0f);
    PutFloat(kFadeC, 10.0f);
    PutFloat(kOne, 1.0f);
  }

  void Build(uint32_t seed) { CallWith(guest::addr::PerlinNoise_InitTable, {kTable, seed}); }

  double Sample(uint32_t table, double x, double y, double z) {
    ctx().r3.u64 = table;
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    ctx().f3.f64 = z;
    CallGuest(guest::addr::PerlinNoise_Sample3);
    return ctx().f1.f64;
  }

  // A table laid out by the test: a fixed shuffle of 0..255, twice.
  std::vector<uint8_t> PutShuffle(uint32_t at) {
    std::vector<uint8_t> p(512);
    for (uint32_t i = 0; i < 256; ++i) p[i] = p[i + 256] = uint8_t((i * 73 + 41) & 0xFF);
    PutBytes(at, p);
    return p;
  }

  uint32_t seed_ = 0;
  uint32_t draws_ = 0;
  // Draw n after seed s: distinct low bytes over the 256 draws, junk above them.
  uint32_t (*draw_)(uint32_t, uint32_t) = [](uint32_t s, uint32_t n) {
    return ((n * 167u + s) & 0xFFu) | ((n * 0x9E3779B9u) & 0xFFFFFF00u);
  };
};

TEST_F(GradientNoiseTest, GradientPicksCoordinatesAndSignsByTheLowFourBits) {
  const double x = 1.0, y = 2.0, z = 4.0;
  const double expected[16] = {x + y, -x + y, x - y, -x - y, x + z, -x + z, x - z, -x - z,
                               y + z, -y + z, y - z, -y - z, y + x, -y + z, y - x, -y - z};
  for (uint32_t h = 0; h < 16; ++h) {
    for (const uint32_t high : {0u, 0x120u, 0xFFFFFFF0u}) {
      ctx().r3.u64 = high | h;
      ctx().f1.f64 = x;
      ctx().f2.f64 = y;
      ctx().f3.f64 = z;
      const auto before = Snapshot();
      CallGuest(guest::addr::PerlinNoise_Grad);
      EXPECT_EQ(ctx().f1.f64, expected[h]) << h;
      EXPECT_EQ(ctx().f1.f64, ReferenceGrad(h, x, y, z)) << h;
      EXPECT_TRUE(before.Changes().empty());
    }
  }
  // The sum is rounded to single.
  ctx().r3.u64 = 0;
  ctx().f1.f64 = 1.0;
  ctx().f2.f64 = 1e-10;
  CallGuest(guest::addr::PerlinNoise_Grad);
  EXPECT_EQ(ctx().f1.f64, double(float(1.0 + 1e-10)));
}

TEST_F(GradientNoiseTest, TableIsTheIndicesInKeyOrderTwice) {
  PutU8(kTable - 1, 0x5A);
  PutU8(kTable + 512, 0x5B);
  const auto before = Snapshot();
  Build(0x1234u);
  // Keys (167 n + seed) mod 256 are distinct: the table is the index of each key in ascending key order.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t expected = 0;
    for (uint32_t n = 0; n < 256; ++n) {
      if (((n * 167u + 0x1234u) & 0xFFu) == i) expected = n;
    }
    EXPECT_EQ(U8(kTable + i), expected) << i;
    EXPECT_EQ(U8(kTable + 256 + i), U8(kTable + i)) << i;
  }
  EXPECT_EQ(seed_, 0x1234u);
  ASSERT_EQ(CallsTo(guest::addr::Random_Seed).size(), 1u);
  EXPECT_EQ(CallsTo(guest::addr::Random_Next).size(), 256u);  // the next draw is the 257th after the seed
  EXPECT_FALSE(CallsTo(guest::addr::ScriptList_CompareOrder).empty());  // the quicksort's comparison
  EXPECT_EQ(U8(kTable - 1), 0x5A);
  EXPECT_EQ(U8(kTable + 512), 0x5B);
  const auto changes = before.ChangesOutside({{kTable, 512}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Equal keys are frequent: the table is still a permutation, mirrored, and the same seed gives the same table.
TEST_F(GradientNoiseTest, EqualKeysStillGiveAPermutationAndTheSameSeedTheSameTable) {
  draw_ = [](uint32_t s, uint32_t n) { return ((n * n * 31u + s) >> 3) & 0x3Fu; };
  Build(77);
  const std::vector<uint8_t> first = Bytes(kTable, 512);
  std::set<uint8_t> values(first.begin(), first.begin() + 256);
  EXPECT_EQ(values.size(), 256u);
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(first[i + 256], first[i]) << i;
  for (uint32_t i = 1; i < 256; ++i) {
    const uint32_t prev = draw_(77, first[i - 1]) & 0xFF;
    EXPECT_LE(prev, draw_(77, first[i]) & 0xFF) << i;  // ascending keys
  }
  PutBytes(kTable, std::vector<uint8_t>(512, 0));
  Build(77);
  EXPECT_EQ(Bytes(kTable, 512), first);
}

TEST_F(GradientNoiseTest, SamplesFollowTheReference) {
  const std::vector<uint8_t> p = PutShuffle(kTable);
  const double points[][3] = {{0.5, 0.5, 0.5},     {1.25, 2.75, 3.5},  {10.375, 0.125, 7.875},
                              {-3.625, 4.5, -0.25}, {200.9, 13.1, 5.7}, {0.999, 0.001, 0.5}};
  for (const auto& pt : points) {
    const auto before = Snapshot();
    const double v = Sample(kTable, pt[0], pt[1], pt[2]);
    EXPECT_NEAR(v, ReferenceNoise(p, pt[0], pt[1], pt[2]), 2e-5) << pt[0] << " " << pt[1] << " " << pt[2];
    EXPECT_EQ(v, double(float(v)));  // a single-precision result
    const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
  EXPECT_EQ(Bytes(kTable, 512), p);
}

TEST_F(GradientNoiseTest, LatticePointsPeriodsSaturationAndNaN) {
  PutShuffle(kTable);
  for (const double c : {0.0, 3.0, -7.0, 255.0}) EXPECT_EQ(Sample(kTable, c, 2.0, 9.0), 0.0) << c;
  const double v = Sample(kTable, 1.375, 2.625, 3.125);
  EXPECT_EQ(Sample(kTable, 1.375 + 256, 2.625, 3.125), v);
  EXPECT_EQ(Sample(kTable, 1.375, 2.625 - 512, 3.125), v);
  EXPECT_EQ(Sample(kTable, 1.375, 2.625, 3.125 + 256 * 3), v);
  // At or beyond 2^31 the cell saturates before the mask: 0x7FFFFFFF gives cell 255, -2^31 and below cell 0.
  EXPECT_EQ(Sample(kTable, 3.0e9, 2.625, 3.125), Sample(kTable, 255.0, 2.625, 3.125));
  EXPECT_EQ(Sample(kTable, -3.0e9, 2.625, 3.125), Sample(kTable, 0.0, 2.625, 3.125));
  EXPECT_TRUE(std::isnan(Sample(kTable, std::numeric_limits<double>::quiet_NaN(), 2.625, 3.125)));
}

}  // namespace noise_gradient_test
