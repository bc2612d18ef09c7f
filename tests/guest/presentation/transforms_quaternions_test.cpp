// Quaternions built from angles, turned about an axis, blended, and read back as rotation rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/guest/presentation/transforms_fixture.h"

namespace {

using namespace transforms_test;

// Compares component by component, so q and -q count as different although they are the same
// rotation. The tests below therefore also pin down the sign a routine returns.
void ExpectNear(const Q& got, const Q& want, const char* what, double tolerance = 2e-6) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
  EXPECT_NEAR(got.w, want.w, tolerance) << what;
}

struct AxisCase {
  const char* name;
  float ax, ay, az;
  float degrees;
};

// The axis is taken as given, without normalizing: (2, 0, 0) at 90 degrees gives x = 2 * 0.7071 =
// 1.4142, which is no unit quaternion. Callers who need a rotation must pass a unit axis.
TEST_F(TransformsTest, FromAxisAngleScalesTheAxisByTheSineOfHalfTheAngle) {
  const AxisCase cases[] = {
      {"unit axis", 0, 0, 1, 90},
      {"zero axis: only the cosine", 0, 0, 0, 60},
      {"axis not of unit length", 2, 0, 0, 90},
      {"no wrap: an angle past one turn is used as it is", 0, 1, 0, 400},
  };
  for (const auto& c : cases) {
    // The 7 in the fourth float must not reach the result, whose w is the cosine alone.
    PutVec(kIn, c.ax, c.ay, c.az, 7.0f);
    const auto before = Snapshot();
    CallWith(addr::Quaternion_FromAxisAngle, {kOut, kIn}, c.degrees);
    ASSERT_EQ(AnglesGiven(addr::AngleSinCos).size(), 1u) << c.name;
    // AngleSinCos takes degrees and receives the half angle. For 400 that is 200, where a wrapped
    // angle would have given 20.
    EXPECT_EQ(AnglesGiven(addr::AngleSinCos)[0], double(0.5f * c.degrees)) << c.name;
    const auto call = CallsTo(addr::AngleSinCos)[0];
    // The guest stack grows downwards, so an address below kStackTop lies in the called routine's
    // frame.
    EXPECT_LT(call.r4(), uint32_t(kStackTop)) << "cos and sin land in the routine's frame";
    // Repeats the conversion in single precision and rounds cosine and sine to float, so the
    // comparisons below can demand equality.
    const float a = (0.5f * c.degrees) * kToRadians;
    const float cs = float(std::cos(double(a))), sn = float(std::sin(double(a)));
    const Q got = ReadQ(kOut);
    EXPECT_EQ(got.x, double(c.ax * sn)) << c.name;
    EXPECT_EQ(got.y, double(c.ay * sn)) << c.name;
    EXPECT_EQ(got.z, double(c.az * sn)) << c.name;
    EXPECT_EQ(got.w, double(cs)) << c.name;
    EXPECT_TRUE(before.ChangesOutside({{kOut, 16}, {kStackArea, 0x4000}}).empty()) << c.name;
  }
}

TEST_F(TransformsTest, RotateAxisAngleWrapsTheAngleAndAppliesTheTurnAfterTheOldOne) {
  // q: a quarter turn about the first axis; the new turn: a quarter turn about the third.
  const Q q = AxisTurn(1, 0, 0, 90);
  // kOut holds the old quaternion as well as the result: the routine turns it in place.
  PutQ(kOut, q);
  PutVec(kIn, 0, 0, 1, 0);
  CallWith(addr::Quaternion_RotateAxisAngle, {kOut, kIn}, -270.0);
  // -270 wraps to 90 (one full turn added), so the half angle is 45.
  ASSERT_EQ(AnglesGiven(addr::AngleSinCos).size(), 1u);
  EXPECT_EQ(AnglesGiven(addr::AngleSinCos)[0], 45.0);
  const Q r = AxisTurn(0, 0, 1, 90);
  ExpectNear(ReadQ(kOut), Product(r, q), "R x q");
  const Q other = Product(q, r);
  // The two products of these quarter turns differ in the sign of y, 0.5 against -0.5, a sum of
  // about 1. The threshold of 0.1 thus tells a swapped order from rounding.
  EXPECT_GT(std::fabs(ReadQ(kOut).x - other.x) + std::fabs(ReadQ(kOut).y - other.y), 0.1) << "not q x R";
}

// -30 becomes 330, so the half angle is 165 and not -15. That gives the negated quaternion of the
// direct calculation, the same rotation with the opposite sign, which matters to code that
// compares components.
TEST_F(TransformsTest, RotateAxisAngleOfANegativeAngleTurnsAsThatAnglePlusATurn) {
  PutVec(kIn, 0, 1, 0, 0);
  // Starting from the identity leaves the turn itself as the result. It is put back before the
  // second call because the first one overwrote it.
  PutQ(kOut, Q{0, 0, 0, 1});
  CallWith(addr::Quaternion_RotateAxisAngle, {kOut, kIn}, -30.0);
  const Q a = ReadQ(kOut);
  PutQ(kOut, Q{0, 0, 0, 1});
  CallWith(addr::Quaternion_RotateAxisAngle, {kOut, kIn}, 330.0);
  const Q b = ReadQ(kOut);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.w, b.w);
}

TEST_F(TransformsTest, FromEulerAnglesAppliesTheFirstAxisFirst) {
  PutVec(kIn, 30, 40, 50, 0);
  CallWith(addr::Quaternion_FromEulerAngles, {kOut, kIn});
  EXPECT_EQ(AnglesGiven(addr::AngleSinCos), (std::vector<double>{15, 20, 25}));
  // The innermost product is applied first: the turn about the first axis, then the second, then
  // the third.
  const Q want = Product(AxisTurn(0, 0, 1, 50), Product(AxisTurn(0, 1, 0, 40), AxisTurn(1, 0, 0, 30)));
  ExpectNear(ReadQ(kOut), want, "q2 x q1 x q0");
  // Its rotation matrix is RX x RY x RZ, the matrix of the three angles.
  const M3 from_q = FromQuat(ReadQ(kOut)), direct = Mul(RotX(30), Mul(RotY(40), RotZ(50)));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(from_q.m[i][j], direct.m[i][j], 2e-6) << i << j;
  }
}

TEST_F(TransformsTest, FromEulerAnglesWrapsEachAngleFirst) {
  // 400 comes down by one turn; a value in the snap interval counts as zero; -90 goes up to 270.
  PutVec(kIn, 400, 0.00005f, -90, 0);
  const auto before = Snapshot();
  CallWith(addr::Quaternion_FromEulerAngles, {kOut, kIn});
  // Half of 40, of 0 and of 270. The wrap has to come before the halving: halving 400 first would
  // give 200, which is the same rotation but the opposite quaternion.
  EXPECT_EQ(AnglesGiven(addr::AngleSinCos), (std::vector<double>{20, 0, 135}));
  EXPECT_TRUE(before.ChangesOutside({{kOut, 16}, {kStackArea, 0x4000}}).empty());
}

// One blend from a to b. The weight t is not limited to 0 to 1, so expected may lie beyond b.
struct BlendCase {
  const char* name;
  Q a, b;
  float t;
  bool arc;  // the spherical branch (AngleAcos called)
  Q expected;
};

TEST_F(TransformsTest, SlerpBlendsAlongTheShorterArc) {
  // The result is in degrees and rounded to float before scaling. Stubbing it also records the
  // calls, which is how the test sees the branch taken.
  Stub(addr::AngleAcos, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = float(std::acos(c.f1.f64)) * kToDegrees; });
  const Q id{0, 0, 0, 1};
  const Q turn60 = AxisTurn(0, 0, 1, 60);
  const Q neg60{-turn60.x, -turn60.y, -turn60.z, -turn60.w};
  const double s30 = std::sin(30 * 3.14159265358979323846 / 180);
  // The identity and turn60 have a dot product of cos 30, so the arc is 30 degrees and the weights
  // are sin((1 - t) * 30) / sin 30 and sin(t * 30) / sin 30. At t = 2 these are -1 and 1.732,
  // giving z = 0.866 and w = -1 + 1.5 = 0.5, a turn of 120 degrees. For neg60 the product is
  // negative, so b is negated and t = 1 ends at turn60.
  const BlendCase cases[] = {
      {"t = 0 gives a", id, turn60, 0.0f, true, id},
      {"t = 1 gives b", id, turn60, 1.0f, true, turn60},
      {"half way", id, turn60, 0.5f, true, AxisTurn(0, 0, 1, 30)},
      {"a negative dot product blends towards -b", id, neg60, 1.0f, true, turn60},
      {"extrapolation past t = 1", id, turn60, 2.0f, true,
       Q{0, 0, std::sin(60 * 3.14159265358979323846 / 180) / s30 * turn60.z,
         -1 + std::sin(60 * 3.14159265358979323846 / 180) / s30 * turn60.w}},
      {"a dot product of exactly zero is not negated", Q{1, 0, 0, 0}, Q{0, 1, 0, 0}, 0.5f, true,
       Q{std::sqrt(0.5), std::sqrt(0.5), 0, 0}},
      {"equal inputs blend linearly", turn60, turn60, 0.25f, false, turn60},
      {"nearly equal inputs blend linearly", id, Q{0, 0, 0.001, 1}, 0.5f, false, Q{0, 0, 0.0005, 1}},
  };
  for (const auto& c : cases) {
    PutQ(kIn, c.a);
    PutQ(kIn2, c.b);
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kIn;
    ctx().r5.u64 = 0xDEADBEEFu;  // not read: b comes in r6
    ctx().r6.u64 = kIn2;
    ctx().f1.f64 = c.t;
    // Drops the calls of the previous case, so that the count of AngleAcos belongs to this blend.
    ClearCalls();
    CallGuest(addr::Quaternion_Slerp);
    EXPECT_EQ(CallsTo(addr::AngleAcos).size(), c.arc ? 1u : 0u) << c.name;
    ExpectNear(ReadQ(kOut), c.expected, c.name, 3e-6);
  }
}

TEST_F(TransformsTest, SlerpNearlyEqualBranchIsExactLinearBlend) {
  const Q a{0.6, 0, 0, 0.8};
  PutQ(kIn, a);
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = kIn;
  ctx().r6.u64 = kIn;
  ctx().f1.f64 = 0.3f;
  CallGuest(addr::Quaternion_Slerp);
  const float k0 = 1.0f - 0.3f, k1 = 0.3f;
  // The second product is rounded first and the first one is fused into the sum. Written as two
  // rounded products the last bit could differ, and the comparison is exact.
  EXPECT_EQ(Float(kOut), std::fmaf(0.6f, k0, 0.6f * k1));
  EXPECT_EQ(Float(kOut + 12), std::fmaf(0.8f, k0, 0.8f * k1));
}

// A NaN fails every ordered comparison, so it must not lead into the spherical branch, where the
// arc itself would be NaN and spoil all four components. In the linear blend the NaN stays in x: z
// is still 0.5 * 0.7071.
TEST_F(TransformsTest, SlerpWithANaNDotProductBlendsLinearly) {
  Stub(addr::AngleAcos);
  PutQ(kIn, Q{kNaN, 0, 0, 1});
  PutQ(kIn2, AxisTurn(0, 0, 1, 90));
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = kIn;
  ctx().r6.u64 = kIn2;
  ctx().f1.f64 = 0.5;
  CallGuest(addr::Quaternion_Slerp);
  EXPECT_TRUE(CallsTo(addr::AngleAcos).empty());
  EXPECT_TRUE(std::isnan(Float(kOut)));
  EXPECT_FLOAT_EQ(Float(kOut + 8), float(0.5 * AxisTurn(0, 0, 1, 90).z));
}

TEST_F(TransformsTest, SlerpMayWriteOverEitherInput) {
  const Q a = AxisTurn(1, 0, 0, 20), b = AxisTurn(0, 1, 0, 70);
  // Writes both inputs again on each run, since a run whose output is kIn or kIn2 has destroyed
  // one of them.
  const auto blend = [&](uint32_t out) {
    PutQ(kIn, a);
    PutQ(kIn2, b);
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = out;
    ctx().r4.u64 = kIn;
    ctx().r6.u64 = kIn2;
    ctx().f1.f64 = 0.4;
    CallGuest(addr::Quaternion_Slerp);
    return ReadQ(out);
  };
  // Equality with the separate output holds only if no input component is read after its place has
  // been overwritten.
  const Q apart = blend(kOut), over_a = blend(kIn), over_b = blend(kIn2);
  EXPECT_EQ(apart.x, over_a.x);
  EXPECT_EQ(apart.w, over_a.w);
  EXPECT_EQ(apart.y, over_b.y);
  EXPECT_EQ(apart.z, over_b.z);
}

TEST_F(TransformsTest, MatrixRowReadersCopyRowZeroOrTwoOfTheRotation) {
  // Fills the matrix at r4 with 1 to 4, 11 to 14, 21 to 24 and 31 to 34, so a copied value names
  // its row and column: row 0 starts at 1 and row 2 at 21.
  Stub(addr::Matrix44_FromQuaternion, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(b, c.r4.u32 + 4 * i, float(10 * (i / 4) + i % 4 + 1));
  });
  struct {
    uint32_t routine;
    float first;
  } cases[] = {{addr::Quaternion_GetMatrixRow0, 1}, {addr::Quaternion_GetMatrixRow2, 21}};
  for (const auto& c : cases) {
    PutQ(kIn, Q{0, 0, 0, 1});
    const auto before = Snapshot();
    // The output address is 4 bytes off. The store lands at kOut all the same, while r3 must still
    // return the address as it was passed.
    CallWith(c.routine, {kOut + 4, kIn});
    EXPECT_EQ(ctx().r3.u32, kOut + 4) << "r3 comes back unchanged";
    ASSERT_EQ(CallsTo(addr::Matrix44_FromQuaternion).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Matrix44_FromQuaternion)[0].r3(), kIn);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kOut + 4 * i), c.first + float(i)) << "16-byte store";
    EXPECT_TRUE(before.ChangesOutside({{kOut, 16}, {kStackArea, 0x4000}}).empty());
  }
}

// Here the matrix comes from the real Matrix44_FromQuaternion. A quarter turn about the second
// axis makes row 2 (1, 0, 0), and the fourth float has to be exactly zero, as callers receive all
// 16 bytes.
TEST_F(TransformsTest, MatrixRowReadersGiveAFourthFloatOfZero) {
  PutQ(kIn, AxisTurn(0, 1, 0, 90));
  CallWith(addr::Quaternion_GetMatrixRow2, {kOut, kIn});
  EXPECT_NEAR(Float(kOut), 1.0f, 1e-6);
  EXPECT_EQ(Float(kOut + 12), 0.0f);
}

}  // namespace
