// Rotation matrices from three angles, turned in place about one axis, and read back as three angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/guest/presentation/transforms_fixture.h"

namespace {

using namespace transforms_test;

// Reads matrices by row and column and compares them with a reference 3x3 rotation.
class TransformsRotationsTest : public TransformsTest {
 protected:
  float At(uint32_t m, int i, int j) const { return Float(m + 16 * i + 4 * j); }
  // The rotation part may differ by rounding, but the fourth column and row 3 must be exactly
  // those of the identity, since nothing is calculated there.
  void ExpectRotation(uint32_t m, const M3& want, const char* what) const {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(At(m, i, j), want.m[i][j], 2e-6) << what << " m" << i << j;
      EXPECT_EQ(At(m, i, 3), 0.0f) << what;
    }
    for (int j = 0; j < 4; ++j) EXPECT_EQ(At(m, 3, j), j == 3 ? 1.0f : 0.0f) << what;
  }
  // The cosine and sine the AngleSinCos stand-in gives for an angle in degrees.
  static std::pair<float, float> CosSin(float degrees) {
    // Converts in single precision and rounds the results to float, so that tests can compare with
    // equality.
    const float a = degrees * kToRadians;
    return {float(std::cos(double(a))), float(std::sin(double(a)))};
  }
};

TEST_F(TransformsRotationsTest, FromEulerAnglesOfZeroIsTheIdentity) {
  PutVec(kIn, 0, 0, 0, 0);
  CallWith(addr::Matrix44_FromEulerAngles, {kOut, kIn});
  const M3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  ExpectRotation(kOut, identity, "zero angles");
  // The cosine of zero is exactly 1 and must pass through both matrix products without rounding,
  // which the tolerance above would not show.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(kOut, i, i), 1.0f);
}

TEST_F(TransformsRotationsTest, FromEulerAnglesIsRxTimesRyTimesRz) {
  PutVec(kIn, 20, 30, 40, 0);
  const auto before = Snapshot();
  CallWith(addr::Matrix44_FromEulerAngles, {kOut + 8, kIn + 4});  // vector accesses: low bits ignored
  // Whole angles in the order x, y, z, unlike the quaternion version, which asks for halves.
  EXPECT_EQ(AnglesGiven(addr::AngleSinCos), (std::vector<double>{20, 30, 40}));
  ExpectRotation(kOut, Mul(RotX(20), Mul(RotY(30), RotZ(40))), "RX x RY x RZ");
  const auto products = CallsTo(addr::Matrix44_Multiply);
  ASSERT_EQ(products.size(), 2u);
  // The destination of the first product is the right factor of the second. Grouping as (RX x RY)
  // x RZ would be the same rotation but could round differently.
  EXPECT_EQ(products[1].r5(), products[0].r3()) << "RX x (RY x RZ)";
  EXPECT_TRUE(before.ChangesOutside({{kOut, 64}, {kStackArea, 0x4000}}).empty());
}

// The angles reach AngleSinCos unchanged, whereas Quaternion_FromEulerAngles brings 400 down to 40
// and -30 up to 330 first.
TEST_F(TransformsRotationsTest, FromEulerAnglesDoesNotWrap) {
  PutVec(kIn, 400, -30, 0, 0);
  CallWith(addr::Matrix44_FromEulerAngles, {kOut, kIn});
  EXPECT_EQ(AnglesGiven(addr::AngleSinCos), (std::vector<double>{400, -30, 0}));
}

// Element 0 goes in through the game's select mask: a mask of zeros keeps the identity's element.
TEST_F(TransformsRotationsTest, FromEulerAnglesReplacesElementZeroThroughTheSelectMask) {
  PutWords(kSelectMask, {0, 0, 0, 0});
  // With the first and third angles zero, the outer factors are identities and the result shows
  // the second rotation alone.
  PutVec(kIn, 0, 30, 0, 0);
  CallWith(addr::Matrix44_FromEulerAngles, {kOut, kIn});
  const auto [c, s] = CosSin(30);
  // With the mask cleared, the identity's 1 and 0 stay in column 0 of rows 0 and 2, while -s and c
  // still arrive in column 2: those two elements do not pass through the mask.
  EXPECT_EQ(At(kOut, 0, 0), 1.0f) << "c did not go in";
  EXPECT_EQ(At(kOut, 0, 2), -s);
  EXPECT_EQ(At(kOut, 2, 0), 0.0f) << "s did not go in";
  EXPECT_EQ(At(kOut, 2, 2), c);
}

// One routine of the family with the columns it mixes. The order of a and b carries the sign:
// swapping them would turn the other way.
struct TurnCase {
  const char* name;
  uint32_t routine;
  int a, b;         // the two columns that change: a' = a c - b s, b' = b c + a s
  uint32_t offset;  // of r3 from the matrix
  uint32_t matrix;  // where the matrix lies
};

TEST_F(TransformsRotationsTest, RotateFamilyTurnsEveryRowOnTwoColumns) {
  // RotateX gets a matrix that is itself 4 bytes off and must work at that exact address. RotateY
  // and RotateZ get r3 pointing 8 and 12 bytes into an aligned matrix and must ignore those low
  // bits.
  const TurnCase cases[] = {
      {"RotateX: columns 1 and 2, any alignment", addr::Matrix44_RotateX, 1, 2, 0, kIn + 4},
      {"RotateY: columns 2 and 0", addr::Matrix44_RotateY, 2, 0, 8, kIn},
      {"RotateZ: columns 0 and 1", addr::Matrix44_RotateZ, 0, 1, 12, kIn},
  };
  const auto [c, s] = CosSin(30);
  for (const auto& tc : cases) {
    float before_m[4][4];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        // Sixteen different values, all exact in binary, so a swapped row or column cannot go
        // unnoticed. They form no rotation, as the routines must not assume one.
        before_m[i][j] = 0.5f + float(4 * i + j) * 0.75f;
        PutFloat(tc.matrix + 16 * i + 4 * j, before_m[i][j]);
      }
    }
    const auto before = Snapshot();
    CallWith(tc.routine, {tc.matrix + tc.offset}, 30.0);
    for (int i = 0; i < 4; ++i) {
      const float a = before_m[i][tc.a], b = before_m[i][tc.b];
      // Both new values use the old a and b, so a routine that stores a' before calculating b'
      // fails here. The fused form fixes the rounding: b * s is rounded, then a * c is added in
      // one step.
      EXPECT_EQ(At(tc.matrix, i, tc.a), std::fmaf(a, c, -(b * s))) << tc.name << " row " << i;
      EXPECT_EQ(At(tc.matrix, i, tc.b), std::fmaf(b, c, a * s)) << tc.name << " row " << i;
      for (int j = 0; j < 4; ++j) {
        if (j != tc.a && j != tc.b) EXPECT_EQ(At(tc.matrix, i, j), before_m[i][j]) << tc.name << " column " << j;
      }
    }
    EXPECT_TRUE(before.ChangesOutside({{tc.matrix, 64}, {kStackArea, 0x4000}}).empty()) << tc.name;
  }
}

// Each call replaces M with M x R, so the calls read left to right: RotateY and then RotateZ on
// the identity gives RY x RZ.
TEST_F(TransformsRotationsTest, RotateOfARotationComposesOnTheRight) {
  PutVec(kIn, 0, 0, 0, 0);
  CallWith(addr::Matrix44_FromEulerAngles, {kOut, kIn});
  CallWith(addr::Matrix44_RotateY, {kOut}, 25.0);
  CallWith(addr::Matrix44_RotateZ, {kOut}, 35.0);
  ExpectRotation(kOut, Mul(RotY(25), RotZ(35)), "I x RY x RZ");
}

// m02 chooses the pole, and m10 and m20 give the third result. The second result is the stored
// value as it stands.
struct PoleCase {
  const char* name;
  float m02, m10, m20;
  float second;
  float third_y, third_x;  // AngleAtan2's arguments
  bool negate;
};

// At a pole the first and third turns act about the same line, so the first is reported as 0 and
// the third takes everything. From m02 = 1 upwards, and for NaN, it is atan2(-m10, -m20); at -1 it
// is -atan2(m10, m20). Here r3 returns 0, against 1 for the regular case.
TEST_F(TransformsRotationsTest, ToEulerAnglesReportsThePoles) {
  const float nan = kNaN;
  const PoleCase cases[] = {
      {"m02 equal to one", 1.0f, 0.6f, 0.8f, -1.0f, -0.6f, -0.8f, false},
      {"m02 above one", 1.5f, 0.6f, -0.8f, -1.0f, -0.6f, 0.8f, false},
      {"m02 NaN takes the first pole", nan, 0.6f, 0.8f, -1.0f, -0.6f, -0.8f, false},
      {"m02 equal to minus one", -1.0f, 0.6f, 0.8f, 1.0f, 0.6f, 0.8f, true},
  };
  for (const auto& pc : cases) {
    // The numbers 1 to 6 fill the elements that must have no influence at a pole.
    PutMatrix(kIn, {1, 2, pc.m02, 0, pc.m10, 3, 4, 0, pc.m20, 5, 6, 0});
    // Taking the expected angle from the same AngleAtan2 allows an exact comparison.
    const float third = CallFloat(addr::AngleAtan2, pc.third_y, pc.third_x);
    CallWith(addr::Matrix44_ToEulerAngles, {kIn, kOut + 4});
    EXPECT_EQ(ctx().r3.u32, 0u) << pc.name;
    EXPECT_EQ(Float(kOut), 0.0f) << pc.name;
    EXPECT_EQ(Float(kOut + 4), pc.second) << pc.name;
    EXPECT_EQ(Float(kOut + 8), pc.negate ? -third : third) << pc.name;
  }
}

TEST_F(TransformsRotationsTest, ToEulerAnglesAwayFromThePolesGivesTheAnglesBack) {
  // The second angle stays inside -90 to 90, the range of an arcsine. Outside it other angles
  // describing the same rotation would come back.
  PutVec(kIn, 20, 30, 40, 0);
  CallWith(addr::Matrix44_FromEulerAngles, {kIn2, kIn});
  const auto before = Snapshot();
  CallWith(addr::Matrix44_ToEulerAngles, {kIn2, kOut});
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_NEAR(Float(kOut), 20.0f, 1e-3);
  EXPECT_NEAR(Float(kOut + 4), 30.0f, 1e-3);
  EXPECT_NEAR(Float(kOut + 8), 40.0f, 1e-3);
  EXPECT_EQ(Float(kOut + 12), 0.0f) << "the fourth float is written as zero";
  EXPECT_TRUE(before.ChangesOutside({{kOut, 16}, {kStackArea, 0x4000}}).empty());
}

TEST_F(TransformsRotationsTest, ToEulerAnglesCallsForTheThirdAngleFirst) {
  std::vector<std::pair<double, double>> atan_args;
  // Stores the arguments and leaves f1 alone: this test is about what is passed and in which
  // order, not about the angles.
  Stub(addr::AngleAtan2, [&](vela::PPCContext& c, uint8_t*) { atan_args.push_back({c.f1.f64, c.f2.f64}); });
  Stub(addr::AngleAsin);
  // Each element has its own value, so an argument identifies its source. With m02 = 0.125 the
  // routine stays clear of both poles.
  PutMatrix(kIn, {0.5f, 0.25f, 0.125f, 0, 0.75f, 0.875f, 0.375f, 0, 0.625f, 0.0625f, 0.9375f, 0});
  CallWith(addr::Matrix44_ToEulerAngles, {kIn, kOut});
  std::vector<uint32_t> order;
  for (const auto& call : Calls()) order.push_back(call.target);
  // The third angle comes from the first row's m01 and m00, the second from -m02, the first from
  // m12 and m22.
  EXPECT_EQ(order, (std::vector<uint32_t>{addr::AngleAtan2, addr::AngleAsin, addr::AngleAtan2}));
  ASSERT_EQ(atan_args.size(), 2u);
  EXPECT_EQ(atan_args[0], (std::pair<double, double>{0.25, 0.5})) << "m01, m00";
  EXPECT_EQ(CallsTo(addr::AngleAsin)[0].f[0], -0.125) << "-m02";
  EXPECT_EQ(atan_args[1], (std::pair<double, double>{0.375, 0.9375})) << "m12, m22";
}

}  // namespace
