// Rotation rows made orthonormal: straightened in row order, or rebuilt around the row closest to
// perpendicular to the others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/guest/presentation/transforms_fixture.h"

namespace {

using namespace transforms_test;

// Fixture for matrices held as rows of four floats, 16 bytes apart, where the first three floats
// of rows 0 to 2 are the rotation part.
class TransformsOrthonormalTest : public TransformsTest {
 protected:
  void PutRow(uint32_t m, int i, float x, float y, float z, float w) { PutVec(m + 16 * i, x, y, z, w); }
  // Checks the first three floats of a row and leaves the fourth to the caller. A tolerance of 0
  // demands equality, though -0 still passes for 0.
  void ExpectRow(uint32_t m, int i, float x, float y, float z, const char* what, double tolerance = 2e-6) {
    EXPECT_NEAR(Float(m + 16 * i), x, tolerance) << what << " row " << i;
    EXPECT_NEAR(Float(m + 16 * i + 4), y, tolerance) << what << " row " << i;
    EXPECT_NEAR(Float(m + 16 * i + 8), z, tolerance) << what << " row " << i;
  }
  // Leaves the fourth float out, so a row's product with itself is the squared length of its
  // rotation part. Summing in double keeps the check from adding much rounding of its own.
  double Dot(uint32_t m, int i, int j) const {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += double(Float(m + 16 * i + 4 * k)) * Float(m + 16 * j + 4 * k);
    return d;
  }
};

TEST_F(TransformsOrthonormalTest, GramSchmidtKeepsAnOrthonormalMatrix) {
  const M3 r = Mul(RotX(20), Mul(RotY(30), RotZ(40)));
  PutRows(kIn, r);
  for (int i = 0; i < 3; ++i) PutFloat(kIn + 16 * i + 12, 0.0f);
  PutRow(kIn, 3, 5, 6, 7, 8);
  const auto before = Snapshot();
  // The address lies 4 bytes past the matrix, yet the results are expected at kIn: the routine has
  // to ignore the low bits of r3.
  CallWith(addr::Matrix44_GramSchmidt, {kIn + 4});
  for (int i = 0; i < 3; ++i) ExpectRow(kIn, i, float(r.m[i][0]), float(r.m[i][1]), float(r.m[i][2]), "kept");
  // The guest stack is not among the permitted ranges, so this routine may not write there either,
  // unlike Orthonormalize below.
  EXPECT_TRUE(before.ChangesOutside({{kIn, 48}}).empty()) << "row 3 and everything else untouched";
}

TEST_F(TransformsOrthonormalTest, GramSchmidtStraightensInRowOrder) {
  PutRow(kIn, 0, 2, 0, 0, 0);
  PutRow(kIn, 1, 1, 3, 0, 0);
  // With row 0 scaled to (1, 0, 0), row 1 loses its part along it, (1, 3, 0) to (0, 3, 0), and row
  // 2 loses its parts along both, (1, 1, 4) to (0, 0, 4). Scaling then gives the unit axes without
  // rounding, hence the zero tolerance.
  PutRow(kIn, 2, 1, 1, 4, 0);
  CallWith(addr::Matrix44_GramSchmidt, {kIn});
  ExpectRow(kIn, 0, 1, 0, 0, "row 0 keeps its direction", 0);
  ExpectRow(kIn, 1, 0, 1, 0, "row 1 against row 0", 0);
  ExpectRow(kIn, 2, 0, 0, 1, "row 2 against rows 0 and 1", 0);
  // A skewed set still comes out orthonormal, row 0 along its own direction.
  PutRow(kIn, 0, 1, 1, 0, 0);
  PutRow(kIn, 1, 0.2f, 1, 0.3f, 0);
  PutRow(kIn, 2, 0.1f, 0.4f, 1, 0);
  CallWith(addr::Matrix44_GramSchmidt, {kIn});
  ExpectRow(kIn, 0, float(std::sqrt(0.5)), float(std::sqrt(0.5)), 0, "row 0 direction");
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Dot(kIn, i, i), 1.0, 1e-6) << i;
  EXPECT_NEAR(Dot(kIn, 0, 1), 0.0, 1e-6);
  EXPECT_NEAR(Dot(kIn, 1, 2), 0.0, 1e-6);
  EXPECT_NEAR(Dot(kIn, 2, 0), 0.0, 1e-6);
}

// No guard, as the game has none: a zero or parallel row gives non-finite values, and nothing else breaks.
TEST_F(TransformsOrthonormalTest, GramSchmidtOfADegenerateMatrixGivesNonFiniteRows) {
  // Row 1 as (2, 0, 0) minus twice (1, 0, 0), and row 2 as (1, 1, 0) minus both unit rows, leave a
  // zero vector with no length to divide by. bad_row is the row where that happens; later rows may
  // be spoilt by it too and are not checked.
  struct {
    const char* name;
    float rows[3][3];
    int bad_row;
  } cases[] = {
      {"row 0 of zero length", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0},
      {"row 1 parallel to row 0", {{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}, 1},
      {"row 2 in the plane of rows 0 and 1", {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 2},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) PutRow(kIn, i, c.rows[i][0], c.rows[i][1], c.rows[i][2], 0);
    // The 1 at offset 60, the last float of row 3, shows that non-finite values do not spread past
    // the three rows.
    PutRow(kIn, 3, 0, 0, 0, 1);
    CallWith(addr::Matrix44_GramSchmidt, {kIn});
    EXPECT_FALSE(std::isfinite(Float(kIn + 16 * c.bad_row))) << c.name;
    EXPECT_EQ(Float(kIn + 60), 1.0f) << c.name;
  }
}

// Input rows and the rows expected after the call; an index into either is the row number in the
// matrix.
struct KeepCase {
  const char* name;
  float rows[3][3];
  float expected[3][3];
};

// Left-handed or degenerate inputs show which row was kept: the rebuilt rows follow the kept one.
TEST_F(TransformsOrthonormalTest, OrthonormalizeKeepsTheRowClosestToPerpendicular) {
  // A pair's first row is the one kept: row 0 for (0, 1), row 1 for (1, 2), row 2 for (2, 0). The
  // others come from cross products in cyclic order. In the first case row 2 = (1, 0, 0) x (0, 1,
  // 0) = (0, 0, 1), which flips the input's -1; in the second, row 1 = (0, 0, -1) x (1, 0, 0) =
  // (0, -1, 0). A mirrored input therefore ends right-handed with signs that tell which row
  // survived.
  const KeepCase cases[] = {
      {"all pairs equally perpendicular: row 0 kept",
       {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"pairs (1, 2) and (2, 0) tied and closer than (0, 1): row 2 kept",
       {{1, 0, 0}, {3, 3, 0}, {0, 0, -1}},
       {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
      {"pair (1, 2) alone closest: row 1 kept",
       {{1, 0.5f, 0.5f}, {0, 1, 0}, {0, 0, -1}},
       {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
      {"row 0 of zero length: rows 0 and 2 rebuilt from rows 1 and 2",
       {{0, 0, 0}, {0, 2, 0}, {0, 0, -3}},
       {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
      {"row 1 of zero length: rows 1 and 0 rebuilt from rows 2 and 0",
       {{4, 0, 0}, {0, 0, 0}, {0, 0, -1}},
       {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
      {"row 2 of zero length: rows 2 and 1 rebuilt from rows 0 and 1",
       {{1, 0, 0}, {0, 5, 0}, {0, 0, 0}},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"a NaN length counts as degenerate",
       {{kNaN, 0, 0}, {0, 1, 0}, {0, 0, -1}},
       {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) PutRow(kIn, i, c.rows[i][0], c.rows[i][1], c.rows[i][2], 0);
    PutRow(kIn, 3, 9, 8, 7, 6);
    const auto before = Snapshot();
    CallWith(addr::Matrix44_Orthonormalize, {kIn + 8});
    for (int i = 0; i < 3; ++i) ExpectRow(kIn, i, c.expected[i][0], c.expected[i][1], c.expected[i][2], c.name);
    // All three lengths are needed before a row can be chosen, so the count is the same for
    // degenerate inputs.
    EXPECT_EQ(CallsTo(addr::Vec3NormalizeLength).size(), 3u) << c.name;
    // Two rows are rebuilt whichever one is kept, and the expected count of two likewise holds for
    // each case.
    EXPECT_EQ(CallsTo(addr::View_ComputeMatrices).size(), 2u) << c.name;
    EXPECT_TRUE(before.ChangesOutside({{kIn, 48}, {kStackArea, 0x4000}}).empty()) << c.name << ": row 3 untouched";
  }
}

TEST_F(TransformsOrthonormalTest, OrthonormalizeKeepsTheDirectionAndFourthFloatOfTheKeptRow) {
  // Row 0 has length 5, giving (0.6, 0, 0.8). Its products with the others are 0 and -12 + 0 + 12
  // = 0, while rows 1 and 2 have 0.5, so row 0 wins the choice. The three different fourth floats
  // show where each one ends up.
  PutRow(kIn, 0, 3, 0, 4, 0.25f);
  PutRow(kIn, 1, 0, 1, 0, 0.5f);
  PutRow(kIn, 2, -4, 0.5f, 3, 0.75f);
  CallWith(addr::Matrix44_Orthonormalize, {kIn});
  ExpectRow(kIn, 0, 0.6f, 0, 0.8f, "row 0 kept");
  EXPECT_EQ(Float(kIn + 12), 0.25f);
  EXPECT_EQ(Float(kIn + 28), 0.0f) << "a rebuilt row carries the cross product's fourth float";
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Dot(kIn, i, i), 1.0, 1e-6) << i;
  EXPECT_NEAR(Dot(kIn, 0, 1), 0.0, 1e-6);
  EXPECT_NEAR(Dot(kIn, 0, 2), 0.0, 1e-6);
}

// With no usable row there is nothing to rebuild from, and the result is not orthonormal: rows 0
// and 2 come back with three zeros, and row 0 has 1 as its fourth float.
TEST_F(TransformsOrthonormalTest, OrthonormalizeOfAllZeroRowsFallsBackToTheConstantRow) {
  for (int i = 0; i < 3; ++i) PutRow(kIn, i, 0, 0, 0, 0);
  CallWith(addr::Matrix44_Orthonormalize, {kIn});
  ExpectRow(kIn, 0, 0, 0, 0, "constant row", 0);
  EXPECT_EQ(Float(kIn + 12), 1.0f);
  ExpectRow(kIn, 2, 0, 0, 0, "constant row", 0);
}

}  // namespace
