// Normalising, the affine product, the rotation of a quaternion, the reference-row test and the 3 x 3
// transpose on synthetic matrices and vectors, with the constants of the edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/guest/assets/vectors/vectors_fixture.h"

namespace {

using namespace vectors_test;

using VectorMatricesTest = VectorsTest;

// Runs the guest vector and matrix routines on small inputs whose results can be worked out by
// hand, and compares what they write to guest memory. Inputs go to kA and kB and results to kOut,
// 0x100 bytes apart so that 64-byte matrices do not overlap, except where a test aims the output
// at an input. The fixture supplies the constants the routines load, and several tests replace one
// to show that it is read from memory. The last test repeats the zero-length case under each of
// the two images.
constexpr uint32_t kA = 0x40000000u, kB = 0x40000100u, kOut = 0x40000200u;

TEST_F(VectorMatricesTest, NormaliseScalesToUnitLengthAndLeavesZeroAsTheZeroConstant) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    Row in;
    uint32_t out;  // the destination, kA for in place
    Row want;
  } cases[] = {
      {"(3, 0, 4)", {3, 0, 4, 9}, kOut, {1.0f / 5.0f * 3.0f, 0, 1.0f / 5.0f * 4.0f, 0}},
      {"in place", {0, -2, 0, 9}, kA, {0, -1, 0, 9}},
      {"zero", {0, 0, 0, 9}, kOut, {0, 0, 0, 0}},
      {"a NaN length goes on to the division", {nan, 0, 0, 9}, kOut, {nan, nan, nan, 0}},
  };
  for (const auto& c : cases) {
    PutRow(kA, c.in);
    // Gives the untouched fourth float a known 0 when the output is separate; in place it keeps
    // the input's 9.
    PutRow(kOut, {0, 0, 0, 0});
    const auto before = Snapshot();
    Call(addr::Vec3Normalize, {c.out, kA});
    const Row got = GetRow(c.out);
    for (int i = 0; i < 4; ++i) {
      // A NaN is unequal to itself, so EXPECT_EQ could not check it. All three components are
      // expected to be NaN, since even 0 times NaN is NaN.
      if (std::isnan(c.want[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << c.what << " " << i;
      } else {
        EXPECT_EQ(got[i], c.want[i]) << c.what << " " << i;
      }
    }
    EXPECT_TRUE(before.ChangesOutside({{c.out, 12}}).empty()) << c.what;  // three floats, w untouched
  }
  // The zero case writes the constant it compared with, whatever its bits.
  PutFloat(vec::kZero, -0.0f);
  // The length is zero, and minus zero compares equal to it. The second and third components go in
  // as plus zero, so the sign bit in their results can only come from the constant.
  PutRow(kA, {-0.0f, 0, 0, 0});
  PutRow(kOut, {1, 1, 1, 1});
  Call(addr::Vec3Normalize, {kOut, kA});
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(kOut + 4 * i), 0x80000000u);
}

TEST_F(VectorMatricesTest, TheProductIsAffineAndMayBeWrittenOverEitherInput) {
  const Rows a = {{{1, 2, 3, 7}, {4, 5, 6, 8}, {7, 8, 9.5f, 9}, {10, 11, 12, 3}}};
  const Rows b = {{{2, 0, 1, 5}, {0, 3, 0, 6}, {1, 0, 2, 7}, {4, 5, 6, 1}}};
  // Rows 0..2: a_i0 B0 + a_i1 B1 + a_i2 B2; row 3 adds B3; A's last column takes no part.
  Rows want{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float pair = a[i][0] * b[0][j] + a[i][1] * b[1][j];
      // As an example, element [0][3] is 1*5 + 2*6 + 3*7 = 38; a full product would add 7*1 for
      // A's last column. Element [3][0] is 4 + 10*2 + 11*0 + 12*1 = 36, with B's row 3 added
      // unscaled.
      want[i][j] = i < 3 ? pair + a[i][2] * b[2][j]
                         : ((b[3][j] + a[i][0] * b[0][j]) + a[i][1] * b[1][j]) + a[i][2] * b[2][j];
    }
  }
  const struct {
    const char* what;
    uint32_t out;
  } cases[] = {{"separate", kOut}, {"over A", kA}, {"over B", kB}};
  for (const auto& c : cases) {
    // Both inputs are written again for each case, because the cases after the first overwrite one
    // of them.
    PutMatrix(kA, a);
    PutMatrix(kB, b);
    Call(addr::Matrix44_Multiply, {c.out, kA, kB});
    EXPECT_EQ(GetMatrix(c.out), want) << c.what;
  }

  // The identity on either side; on the right it replaces A's last column by (0, 0, 0, 1).
  PutMatrix(kA, kIdentity);
  PutMatrix(kB, b);
  Call(addr::Matrix44_Multiply, {kOut, kA, kB});
  EXPECT_EQ(GetMatrix(kOut), b);
  PutMatrix(kA, a);
  PutMatrix(kB, kIdentity);
  Call(addr::Matrix44_Multiply, {kOut, kA, kB});
  Rows affine = a;
  // With the identity on the right, rows 0 to 2 end in 0 in place of 7, 8 and 9, and row 3 ends in
  // 1 in place of 3.
  for (int i = 0; i < 4; ++i) affine[i][3] = i == 3 ? 1.0f : 0.0f;
  EXPECT_EQ(GetMatrix(kOut), affine);

  // Addresses are taken on their 16-byte rows.
  Call(addr::Matrix44_Multiply, {kOut + 4, kA + 8, kB + 12});
  EXPECT_EQ(GetMatrix(kOut), affine);
}

TEST_F(VectorMatricesTest, MultiplyInPlaceLeavesTheProductInTheFirstMatrix) {
  // A quarter turn about z with a translation, so a product that read rows already overwritten
  // would show. Row 3 comes to (5, 6, 7) + 5*(0, 1, 0) + 6*(-1, 0, 0) + 7*(0, 0, 1) = (-1, 11,
  // 14), followed by 1.
  const Rows a = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
  PutMatrix(kA, a);
  PutMatrix(kB, a);
  Call(addr::Matrix44_Multiply, {kOut, kA, kB});
  Call(addr::Matrix44_MultiplyInPlace, {kA, kB});
  EXPECT_EQ(GetMatrix(kA), GetMatrix(kOut));
  PutMatrix(kB, a);
  Call(addr::Matrix44_MultiplyInPlace, {kB, kB});  // a matrix times itself
  EXPECT_EQ(GetMatrix(kB), GetMatrix(kOut));
  // The stack pointer must be back where the fixture set it, whatever frame the routine used.
  EXPECT_EQ(ctx().r1.u64, uint64_t(kStackTop));
}

TEST_F(VectorMatricesTest, TheQuaternionsRotationActsOnRowVectors) {
  // The sine and cosine of 45 degrees, half of a quarter turn. Quaternions are stored as x, y, z,
  // w, so (0, 0, h, h) gives 2*h*h = 1 in row 0, column 1: the x axis is carried to y.
  const float h = std::sqrt(0.5f);
  const struct {
    const char* what;
    Row q;
    Rows want;
  } cases[] = {
      {"no rotation", {0, 0, 0, 1}, kIdentity},
      {"a quarter turn about z: x goes to y", {0, 0, h, h}, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      {"a half turn about x", {1, 0, 0, 0}, {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}}},
      {"a quarter turn about y: x goes to -z", {0, h, 0, h}, {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}}},
      {"a third of a turn about (1, 1, 1): x to y, y to z, z to x",
       {0.5f, 0.5f, 0.5f, 0.5f},
       {{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}}},
  };
  for (const auto& c : cases) {
    PutRow(kA, c.q);
    // The nines make an element that was not written stand out.
    PutMatrix(kOut, {{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}});
    Call(addr::Matrix44_FromQuaternion, {kA, kOut});
    // A tolerance is needed because h is itself rounded, so 2*h*h need not be exactly 1.
    ExpectNear(GetMatrix(kOut), c.want, 1e-6f, c.what);
  }
  // Row 3 is the reference row as it stands in the game's data.
  PutRow(vec::kUnitW, {1, 2, 3, 4});
  Call(addr::Matrix44_FromQuaternion, {kA, kOut});
  EXPECT_EQ(GetRow(kOut + 48), (Row{1, 2, 3, 4}));
}

TEST_F(VectorMatricesTest, MatchesReferenceComparesTheFirstThreeLanesAfterTheMasksSelection) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    Row v;
    std::vector<uint32_t> mask;
    uint32_t want;
  } cases[] = {
      {"the reference", {0, 0, 0, 1}, {0, 0, 0, 0xFFFFFFFFu}, 1},
      {"w is not examined", {0, 0, 0, 5}, {0, 0, 0, 0}, 1},
      {"minus zero matches zero", {-0.0f, 0, -0.0f, 1}, {0, 0, 0, 0}, 1},
      {"one lane off", {0, 1e-3f, 0, 1}, {0, 0, 0, 0}, 0},
      {"a NaN never matches", {nan, 0, 0, 1}, {0, 0, 0, 0}, 0},
      {"a masked lane takes the reference", {7, 0, 0, 1}, {0xFFFFFFFFu, 0, 0, 0}, 1},
      {"a denormal counts as zero", {1e-40f, 0, 0, 1}, {0, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    PutRow(kA, c.v);
    // Replaces the fixture's mask for this case. A lane with all bits set takes the reference
    // value before the comparison, which is why a 7 in the first lane can still match.
    PutWords(vec::kLaneMask, c.mask);
    // The offset of 4 must not matter: the address is rounded down to its 16-byte row, so the
    // vector at kA is read.
    EXPECT_EQ(Call(addr::Vec4_MatchesReference, {kA + 4}), c.want) << c.what;
  }
}

TEST_F(VectorMatricesTest, TransposeSwapsTheUpperLeftBlockOnly) {
  Rows m{};
  for (int i = 0; i < 4; ++i) {
    // Each element names its own place: 1 at [0][1] and 10 at [1][0] must trade places, while 3 at
    // [0][3] and 30 at [3][0] must stay.
    for (int j = 0; j < 4; ++j) m[i][j] = float(10 * i + j);
  }
  PutMatrix(kA, m);
  Call(addr::Matrix44_Transpose3x3, {kA});
  Rows want = m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) want[i][j] = m[j][i];
  }
  EXPECT_EQ(GetMatrix(kA), want);
}

}  // namespace

namespace {

using namespace vectors_test;

using VectorImagesTest = VectorsTest;

TEST_F(VectorImagesTest, TheZeroConstantIsReadWhereEachImageKeepsIt) {
  for (const auto image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // A zero of its own bits in each image: the one written back is the one this image keeps.
    PutU32(guest::GA(vec::kZero), image == guest::Image::Base013 ? 0x00000000u : 0x80000000u);
    // A zero vector sends the routine down the path that writes the constant back, and the ones at
    // the destination show that it did write.
    PutRow(0x40000000u, {0, 0, 0, 0});
    PutRow(0x40000100u, {1, 1, 1, 1});
    ctx().r3.u64 = 0x40000100u;
    ctx().r4.u64 = 0x40000000u;
    Run(guest::Vec3Normalize);
    EXPECT_EQ(U32(0x40000100u), image == guest::Image::Base013 ? 0x00000000u : 0x80000000u);
  }
}

}  // namespace
