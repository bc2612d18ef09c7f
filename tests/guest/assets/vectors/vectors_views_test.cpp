// A view's derived matrices and the inverse of a transform of equal orthogonal axes, on synthetic views,
// with the constants of the edge cases: C1 = (0, 0, 0, 1), c = (1, 1, 1, 1), the sign bits of the first three
// lanes as M, and (0, 1, 0, 0) as the facing matrix's fixed axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/guest/assets/vectors/vectors_fixture.h"

namespace {

using namespace vectors_test;

using VectorViewsTest = VectorsTest;

constexpr uint32_t kSource = 0x40000000u, kOut = 0x40000100u, kView = 0x40001000u;

TEST_F(VectorViewsTest, TheInverseOfAScaledRotationUndoesIt) {
  const struct {
    const char* what;
    Rows m, want;
  } cases[] = {
      {"identity", kIdentity, kIdentity},
      {"translation", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}},
       {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}}}},
      {"quarter turn about z, scale 2", {{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}},
       {{{0, -0.5f, 0, 0}, {0.5f, 0, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 1}}}},
      {"scale 2 and a move", {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, -6, 8, 1}}},
       {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {-2, 3, -4, 1}}}},
  };
  for (const auto& c : cases) {
    for (const uint32_t out : {kOut, kSource}) {
      PutMatrix(kSource, c.m);
      Call(addr::Matrix44_InvertScaledRotation, {out, kSource});
      ExpectNear(GetMatrix(out), c.want, 1e-6f, c.what);
    }
  }
}

TEST_F(VectorViewsTest, AxesOfDifferentLengthsAreDividedByTheirColumnsAxis) {
  // Axis lengths squared 4, 1 and 16: element (i, j) of the rotation part is divided by s_j, then the block
  // is transposed.
  PutMatrix(kSource, {{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}});
  Call(addr::Matrix44_InvertScaledRotation, {kOut, kSource});
  ExpectNear(GetMatrix(kOut), {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.25f, 0}, {0, 0, 0, 1}}}, 1e-6f, "diagonal");
  PutMatrix(kSource, {{{0, 2, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  Call(addr::Matrix44_InvertScaledRotation, {kOut, kSource});
  // Row 0 / (4, 1, 4) = (0, 2, 0); row 1 / s = (0.25, 0, 0): transposed.
  ExpectNear(GetMatrix(kOut), {{{0, 0.25f, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 1e-6f, "swapped");
}

TEST_F(VectorViewsTest, TheCrossProductIsNormalisedOrGivesTheConstantForAZeroLength) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    Row p, q, want;
  } cases[] = {
      // (q x p) with the constant added in every lane: w = 1.
      {"y and x", {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}},
      {"scaled", {0, 0, 3, 0}, {0, 2, 0, 0}, {1, 0, 0, 1.0f / 6.0f}},
      {"parallel", {1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 1}},
      {"a NaN", {nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    PutRow(kSource, c.p);
    PutRow(kSource + 16, c.q);
    Call(addr::View_ComputeMatrices, {kOut, kSource, kSource + 16});
    const Row got = GetRow(kOut);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6f) << c.what << " " << i;
  }
}

TEST_F(VectorViewsTest, DerivedMatricesKeepTheTransformAndFaceAboutTheFixedAxis) {
  const Rows t = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}}};
  PutMatrix(kView, t);
  for (uint32_t i = 64; i < 192; i += 4) PutU32(kView + i, 0xDEADBEEFu);
  PutU32(kView + 192, 0x12345678u);
  const auto before = Snapshot();
  Call(addr::View_BuildDerivedMatrices, {kView});
  EXPECT_EQ(GetMatrix(kView), t);
  EXPECT_EQ(GetMatrix(kView + 128), (Rows{t[0], t[1], t[2], Row{0, 0, 0, 1}}));
  // R = the normalised cross product of the axis and -row 2: (1, 0, 0) with the constant's w.
  const Rows f = GetMatrix(kView + 64);
  ExpectNear(f, {{{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 0}, {0, 0, 0, 1}}}, 1e-6f, "facing");
  EXPECT_EQ(U32(kView + 80), 0x80000000u);  // row 1 is negated in M's lanes: its zeros are -0
  EXPECT_EQ(U32(kView + 192), 0x12345678u);
  EXPECT_TRUE(before.ChangesOutside({{kView + 64, 128}, {kStackTop - 0x100, 0x100}}).empty());
  EXPECT_EQ(ctx().r1.u64, uint64_t(kStackTop));
}

TEST_F(VectorViewsTest, TheNopChangesNothing) {
  const auto before = Snapshot();
  Call(addr::View_Nop, {kView});
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace
