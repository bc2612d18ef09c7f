// Colour packing, the fast sine and cosine, and the bounds test.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "guest/engine/math/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

constexpr uint32_t kColorLower = 0x8200DAF0u;
constexpr uint32_t kColorUpper = 0x8200DB00u;
constexpr uint32_t kColorScale = 0x82022D60u;
constexpr uint32_t kBoundsHalfExtents = 0x8200DAE0u;
constexpr uint32_t kBoundsSelectMask = 0x8200DBB0u;
constexpr uint32_t kK1 = 0x8200D9C8u, kK2 = 0x82000AD8u, kK3 = 0x82000BFCu;
constexpr uint32_t kK4 = 0x82000AE0u, kK5 = 0x82000A2Cu, kK6 = 0x82000A30u;
constexpr uint32_t kFill = 0x82000AA0u;

constexpr uint32_t kVector = 0x83100000u;
constexpr uint32_t kCosOut = 0x83100100u;
constexpr uint32_t kSinOut = 0x83100200u;

float Bits(uint32_t b) { return std::bit_cast<float>(b); }
uint32_t BitsOf(float f) { return std::bit_cast<uint32_t>(f); }

class EngineMathTest : public engine_test::VectorTest {
 protected:
  void LayOutColour(float lower, float upper, float scale) {
    PutVec(kColorLower, lower, lower, lower, lower);
    PutVec(kColorUpper, upper, upper, upper, upper);
    PutVec(kColorScale, scale, 99.0f, 99.0f, 99.0f);  // only element 0 is the scale
  }
  uint32_t Pack(float x, float y, float z, float w, uint32_t address = kVector) {
    PutVec(address & ~15u, x, y, z, w);
    ctx().r3.u64 = address;
    Run(guest::Color_PackVector);
    return ctx().r3.u32;
  }
  void LayOutSinCos(float k1, float k2, float k3, float k4, float k5, float k6) {
    PutFloat(kK1, k1);
    PutFloat(kK2, k2);
    PutFloat(kK3, k3);
    PutFloat(kK4, k4);
    PutFloat(kK5, k5);
    PutFloat(kK6, k6);
  }
  std::pair<float, float> SinCos(float angle) {
    ctx().f1.f64 = double(angle);
    ctx().r4.u64 = kCosOut;
    ctx().r5.u64 = kSinOut;
    Run(guest::FastSinCos);
    return {Float(kSinOut), Float(kCosOut)};
  }
};

TEST_F(EngineMathTest, ColourPackingClampsScalesAndPutsElementZeroLowest) {
  LayOutColour(0.0f, 1.0f, 255.0f);
  struct Case {
    float x, y, z, w;
    uint32_t packed;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 0.25f, 0.0f, 0x003F7FFFu},    // 255, 127.5 -> 127, 63.75 -> 63, 0
      {9.0f, 2.0f, 1e30f, 1.5f, 0xFFFFFFFFu},    // above the bound packs as the bound
      {-1.0f, -0.5f, 0.0f, 1.0f, 0xFF000000u},   // below the lower bound packs as 0
      {0.0f, 0.0f, 0.0f, 0.5f, 0x7F000000u},     // element 3 lands in bits 24 to 31
  };
  for (const Case& c : cases) EXPECT_EQ(Pack(c.x, c.y, c.z, c.w), c.packed) << c.x << " " << c.y;
}

TEST_F(EngineMathTest, ColourPackingIgnoresTheLowAddressBitsAndUsesTheScratchBelowTheStack) {
  LayOutColour(0.0f, 1.0f, 255.0f);
  const uint32_t sp = ctx().r1.u32;
  auto snap = Snapshot();
  EXPECT_EQ(Pack(1.0f, 0.0f, 0.0f, 0.0f, kVector + 9), 0x000000FFu);
  EXPECT_TRUE(snap.ChangesOutside({{(sp - 16) & ~15u, 16}, {kVector, 16}}).empty());
  EXPECT_FLOAT_EQ(Float((sp - 16) & ~15u), 255.0f) << "the scaled vector lies below the stack pointer";
}

TEST_F(EngineMathTest, ColourPackingCombinesTheIntegersWithoutMasks) {
  // An element that does not fit a byte runs into the next one; a NaN becomes the most negative integer.
  LayOutColour(0.0f, 10.0f, 100.0f);
  EXPECT_EQ(Pack(10.0f, 0.0f, 0.0f, 0.0f), 1000u);
  EXPECT_EQ(Pack(10.0f, 1.0f, 0.0f, 0.0f), 1000u | (100u << 8));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Pack(nan, 0.0f, 0.0f, 0.0f), 0x80000000u);
  EXPECT_EQ(Pack(0.0f, nan, 0.0f, 0.0f), 0u) << "0x80000000 shifted left by 8 leaves nothing";
  LayOutColour(0.0f, 1e10f, 1.0f);
  EXPECT_EQ(Pack(0.0f, 0.0f, 0.0f, 5e9f), 0xFF000000u) << "values from 2^31 up saturate to 0x7FFFFFFF";
}

TEST_F(EngineMathTest, ColourScalingIsOneFusedMultiplyAdd) {
  // v * s lies just below 1.5; rounded on its own it would be 1.5 and the sum with -0.5 exactly 1. Fused,
  // the sum stays just below 1 and truncates to 0.
  LayOutColour(-0.5f, 2.0f, Bits(0x3F8004A0u));
  EXPECT_EQ(Pack(Bits(0x3FBFF910u), 2.0f, 0.0f, 0.0f), 0x00000100u);
}

TEST_F(EngineMathTest, FastSinCosFollowsTheParabolaWithExactSteps) {
  // With these constants every step is exact: a = angle / 8, V = 2 (a - n), sin = V - V|V|.
  LayOutSinCos(0.125f, 0.5f, 2.0f, 1.0f, -1.0f, 0.5f);
  struct Case {
    float angle, sine, cosine;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.25f},            // V = 0; X = 0.5
      {2.0f, 0.25f, 0.0f},            // V = 0.5; X = 1 is not above the threshold
      {3.5f, 0.109375f, -0.234375f},  // V = 0.875; X = 1.375 wraps to -0.625
      {-3.5f, -0.109375f, -0.234375f},  // a = -0.4375 rounds toward zero with -0.5: n = 0, X = -0.375
      {6.0f, -0.25f, 0.0f},           // a = 0.75, n = 1, V = -0.5, X = 0
      {8.0f, 0.0f, 0.25f},            // a full period
  };
  for (const Case& c : cases) {
    const auto [s, co] = SinCos(c.angle);
    EXPECT_EQ(s, c.sine) << c.angle;
    EXPECT_EQ(co, c.cosine) << c.angle;
  }
}

TEST_F(EngineMathTest, FastSinCosWrapsOnce) {
  // X = V + 3 exceeds the threshold 1 by more than a period of 1: it is wrapped once only.
  LayOutSinCos(0.125f, 0.5f, 1.0f, 1.0f, -1.0f, 3.0f);
  const auto [s, c] = SinCos(3.5f);  // a = 0.4375, V = 0.4375, X = 3.4375 - 1 = 2.4375
  EXPECT_EQ(s, 0.4375f - 0.19140625f);
  EXPECT_EQ(c, 2.4375f - 5.94140625f);
}

TEST_F(EngineMathTest, FastSinCosRoundsToSingleAndFusesTheSquareTerm) {
  // Single-precision constants of a circle period; the expected words were worked out with exact
  // arithmetic, rounding to single after every step and once for the fused term.
  LayOutSinCos(Bits(0x3E22F983u), 0.5f, Bits(0x40C90FDBu), Bits(0x3FA2F983u), Bits(0xBECF817Bu),
               Bits(0x3FC90FDBu));
  struct Case {
    uint32_t angle, sine, cosine;
  };
  const Case cases[] = {
      {0xC13FAF64u, 0x3F1B636Fu, 0x3FD2CB59u},  // a separate product would give 0x3F1B636E, 0x3FD2CB58
      {0xC13F820Cu, 0x3F1DA349u, 0x3FCFDD93u},
      {0xC13ECCADu, 0x3F266183u, 0x3FC44706u},
      {0x00000000u, 0x00000000u, 0x40400000u},
  };
  for (const Case& c : cases) {
    const auto [s, co] = SinCos(Bits(c.angle));
    EXPECT_EQ(BitsOf(s), c.sine) << std::hex << c.angle;
    EXPECT_EQ(BitsOf(co), c.cosine) << std::hex << c.angle;
  }
}

TEST_F(EngineMathTest, FastSinCosStoresTheSineFirst) {
  LayOutSinCos(0.125f, 0.5f, 2.0f, 1.0f, -1.0f, 0.5f);
  ctx().f1.f64 = 2.0;
  ctx().r4.u64 = kCosOut;
  ctx().r5.u64 = kCosOut;
  Run(guest::FastSinCos);
  EXPECT_EQ(Float(kCosOut), 0.0f) << "with one address for both, the cosine is what remains";
}

TEST_F(EngineMathTest, SinCosVectorsFillTheOtherElements) {
  LayOutSinCos(0.125f, 0.5f, 2.0f, 1.0f, -1.0f, 0.5f);
  PutFloat(kFill, 7.0f);
  Install(guest::addr::FastSinCos, guest::FastSinCos);
  PutFloat(0x83100300u, 3.5f);
  const uint32_t sp = ctx().r1.u32;
  auto snap = Snapshot();
  ctx().r3.u64 = 0x83100300u;
  ctx().r4.u64 = kCosOut + 4;  // vector stores ignore the low four bits
  ctx().r5.u64 = kSinOut;
  Run(guest::SinCosVectors);
  EXPECT_EQ(Float(kCosOut), -0.234375f);
  EXPECT_EQ(Float(kSinOut), 0.109375f);
  for (uint32_t i = 1; i < 4; ++i) {
    EXPECT_EQ(Float(kCosOut + 4 * i), 7.0f);
    EXPECT_EQ(Float(kSinOut + 4 * i), 7.0f);
  }
  EXPECT_EQ(ctx().r1.u32, sp);
  EXPECT_TRUE(snap.ChangesOutside({{kCosOut, 16}, {kSinOut, 16}, {sp - 0x100, 0x100}}).empty());
}

TEST_F(EngineMathTest, BoundsTestChecksThreeElementsAgainstTheBox) {
  PutVec(kBoundsHalfExtents, 2.0f, 3.0f, 4.0f, 0.5f);
  PutVec(kColorLower, 0.0f, 0.0f, 0.0f, 0.0f);
  PutWords(kBoundsSelectMask, {0, 0, 0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y, z, w;
    uint32_t inside;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 1},   {2.0f, -3.0f, 4.0f, 0.0f, 1},   {2.0001f, 0.0f, 0.0f, 0.0f, 0},
      {0.0f, -3.0001f, 0.0f, 0.0f, 0}, {0.0f, 0.0f, 4.5f, 0.0f, 0},  {1.0f, 1.0f, 1.0f, 1e30f, 1},
      {nan, 0.0f, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    PutVec(kVector, c.x, c.y, c.z, c.w);
    ctx().r3.u64 = kVector + 4;
    Run(guest::Vec_InBounds);
    EXPECT_EQ(ctx().r3.u32, c.inside) << c.x << " " << c.y << " " << c.z;
  }
}

TEST_F(EngineMathTest, BoundsTestReplacesMaskedElementsWithTheFill) {
  PutVec(kBoundsHalfExtents, 2.0f, 2.0f, 2.0f, 2.0f);
  PutVec(kColorLower, 0.0f, 1.5f, 9.0f, 0.0f);
  PutWords(kBoundsSelectMask, {0, 0xFFFFFFFFu, 0, 0});
  PutVec(kVector, 0.0f, 100.0f, 0.0f, 0.0f);
  ctx().r3.u64 = kVector;
  Run(guest::Vec_InBounds);
  EXPECT_EQ(ctx().r3.u32, 1u) << "y is replaced by the fill 1.5";
  PutWords(kBoundsSelectMask, {0, 0, 0xFFFFFFFFu, 0});
  Run(guest::Vec_InBounds);
  EXPECT_EQ(ctx().r3.u32, 0u) << "z takes the fill 9, outside";
}

TEST_F(EngineMathTest, BoundsTestSeesDenormalsAsZeroAsTheVectorUnitDoes) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  PutVec(kBoundsHalfExtents, 0.0f, 0.0f, 0.0f, 0.0f);
  PutVec(kColorLower, 0.0f, 0.0f, 0.0f, 0.0f);
  PutWords(kBoundsSelectMask, {0, 0, 0, 0});
  PutVec(kVector, tiny, -tiny, 0.0f, 0.0f);
  ctx().r3.u64 = kVector;
  Run(guest::Vec_InBounds);
  EXPECT_EQ(ctx().r3.u32, 1u) << "a denormal element lies on a zero-sized box";
  PutVec(kBoundsHalfExtents, tiny, tiny, tiny, tiny);
  PutVec(kVector, std::numeric_limits<float>::min(), 0.0f, 0.0f, 0.0f);
  ctx().r3.u64 = kVector;
  Run(guest::Vec_InBounds);
  EXPECT_EQ(ctx().r3.u32, 0u) << "a denormal half-extent is a zero-sized box";
}

}  // namespace
