// The vector, matrix and view copies and the three float helpers on synthetic vectors and constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/console/crt_math/routines.h"
#include "guest/startup/vector_math/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kA = 0x40000000u, kB = 0x40001000u;

class VectorMathTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_crt_math);
    InstallTable(guest::routine_lists::startup_vector_math);
    PutFloat(0x8200D9C8u, float(1.0 / (2.0 * M_PI)));  // periods per radian
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82000BFCu, 4.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x8200D9CCu, float(M_PI));
  }
  void Run(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
  double F(uint32_t routine, double f1, double f2 = 0, double f3 = 0) {
    ctx().f1.f64 = f1;
    ctx().f2.f64 = f2;
    ctx().f3.f64 = f3;
    Run(routine);
    return ctx().f1.f64;
  }
  void PutMatrix(uint32_t at) {
    for (uint32_t i = 0; i < 16; ++i) PutFloat(at + 4 * i, float(i + 1));
  }
};

TEST_F(VectorMathTest, StoreAndCopyReachTheAlignedBlockBelow) {
  for (uint32_t i = 0; i < 16; ++i) PutU8(0x8200DAF0u + i, uint8_t(0xC0 + i));
  PutU32(0x8200DAF0u, 0x7F800001u);  // a signalling NaN pattern arrives unchanged
  for (const uint32_t offset : {0u, 4u, 15u}) {
    SCOPED_TRACE(offset);
    const auto before = Snapshot();
    ctx().r3.u64 = kA + 0x20 + offset;
    Run(addr::Vec_StoreVector);
    EXPECT_EQ(Bytes(kA + 0x20, 16), Bytes(0x8200DAF0u, 16));
    EXPECT_TRUE(before.ChangesOutside({{kA + 0x20, 16}}).empty());

    PutMatrix(kB);
    const auto copy = Snapshot();
    ctx().r3.u64 = kA + 0x100 + offset;
    ctx().r4.u64 = kB + offset;
    Run(addr::Mat4_Copy);
    EXPECT_EQ(Bytes(kA + 0x100, 64), Bytes(kB, 64));
    EXPECT_TRUE(copy.ChangesOutside({{kA + 0x100, 64}}).empty());
  }
}

TEST_F(VectorMathTest, ScaleColumnsMultipliesEachRowByTheScaleVector) {
  const struct {
    const char* name;
    float scale[4];
  } cases[] = {{"ones", {1, 1, 1, 1}}, {"first column doubled", {2, 1, 1, 1}}, {"mixed", {0.5f, -1, 0, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutMatrix(kA);
    for (int j = 0; j < 4; ++j) PutFloat(kB + 4 * j, c.scale[j]);
    ctx().r3.u64 = kA + 8;  // unaligned: the block below
    ctx().r4.u64 = kB;
    Run(addr::Mat4_ScaleColumns);
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(Float(kA + 16 * i + 4 * j), float(4 * i + j + 1) * c.scale[j]);
    }
  }
}

TEST_F(VectorMathTest, ViewCopyCopiesEverythingButBytes508To511) {
  Stub(addr::Vec4Copy, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, (c.r3.u32 & ~15u) + i, vela::Load32(b, (c.r4.u32 & ~15u) + i));
  });
  for (uint32_t i = 0; i < 528; ++i) {
    PutU8(kB + i, uint8_t(i * 7 + 1));
    PutU8(kA + i, 0xEE);
  }
  const auto before = Snapshot();
  ctx().r3.u64 = kA;
  ctx().r4.u64 = kB;
  Run(addr::View_CopyRecord);
  EXPECT_EQ(ctx().r3.u32, kA);
  std::vector<uint8_t> expected = Bytes(kB, 528);
  for (uint32_t i = 508; i < 512; ++i) expected[i] = 0xEE;
  EXPECT_EQ(Bytes(kA, 528), expected);
  EXPECT_EQ(CallsTo(addr::Vec4Copy).size(), 15u);
  const auto changes = before.ChangesOutside({{kA, 528}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(VectorMathTest, ClampTakesItsBoundsInEitherOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double v, a, b, expected;
  } cases[] = {
      {5, 0, 1, 1}, {5, 1, 0, 1}, {-2, 0, 1, 0}, {-2, 1, 0, 0}, {0.5, 0, 1, 0.5}, {0.5, 1, 0, 0.5},
      {3, 2, 2, 2}, {1, 2, 2, 2}, {2, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.v << " between " << c.a << " and " << c.b);
    EXPECT_EQ(F(addr::Math_ClampBetween, c.v, c.a, c.b), c.expected);
  }
  EXPECT_TRUE(std::isnan(F(addr::Math_ClampBetween, nan, 0, 1)));
}

TEST_F(VectorMathTest, FastCosFollowsTheCosineAndRepeatsEachPeriod) {
  for (const double x : {0.0, 0.5, 1.0, M_PI / 2, 2.0, M_PI, 4.0, -1.3}) {
    SCOPED_TRACE(x);
    const double c = F(addr::Math_FastCos, x);
    EXPECT_NEAR(c, std::cos(x), 0.06);
    EXPECT_EQ(double(float(c)), c);
    EXPECT_NEAR(F(addr::Math_FastCos, x + 2 * M_PI), c, 1e-5) << "one period on";
  }
  EXPECT_EQ(F(addr::Math_FastCos, 0.0), 1.0);
}

TEST_F(VectorMathTest, CosineEaseRunsFromStartToEnd) {
  const struct {
    double a, b, t, expected;
  } cases[] = {{10, 20, 0, 10}, {10, 20, 1, 20}, {10, 20, 0.5, 15}, {7, 7, 0.3, 7}, {7, 7, 0.9, 7}, {-4, 4, 2, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b << " at " << c.t);
    const double r = F(addr::Math_CosineEase, c.a, c.b, c.t);
    EXPECT_NEAR(r, c.expected, 1e-5);
    EXPECT_EQ(double(float(r)), r);
  }
}

}  // namespace
