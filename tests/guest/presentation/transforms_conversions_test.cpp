// Quaternions from rotation rows, with each conversion's choice of case and sign, and from an up and a forward
// vector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/guest/presentation/transforms_fixture.h"

namespace {

using namespace transforms_test;

// The candidate a conversion hands to the normaliser, before it is scaled.
class TransformsConversionsTest : public TransformsTest {
 protected:
  // The base SetUp comes first because it installs its own stub for the same routine, which this
  // one has to replace. The new stub keeps the raw candidate and then normalises in place, so a
  // test can check both the chosen case and the final result.
  void SetUp() override {
    TransformsTest::SetUp();
    Stub(addr::Quaternion_Normalize, [this](vela::PPCContext& c, uint8_t*) {
      candidate_ = ReadQ(c.r3.u32);
      const double n = std::sqrt(candidate_.x * candidate_.x + candidate_.y * candidate_.y +
                                 candidate_.z * candidate_.z + candidate_.w * candidate_.w);
      PutQ(c.r3.u32, Q{candidate_.x / n, candidate_.y / n, candidate_.z / n, candidate_.w / n});
    });
  }
  Q candidate_{};
};

struct CaseRows {
  const char* name;
  M3 rows;
  Q candidate;  // what the conversion writes before normalising
};

// The default tolerance of 0 asks for an exact match, which suits candidates summed from small
// binary fractions. Tests whose rows or results are rounded to single pass 2e-6.
void ExpectQ(const Q& got, const Q& want, const char* what, double tolerance = 0) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
  EXPECT_NEAR(got.w, want.w, tolerance) << what;
}

TEST_F(TransformsConversionsTest, FromMatrixChoosesItsCaseByTraceThenDiagonal) {
  // The chosen component is 1 plus its own diagonal term minus the other two, or 1 plus the trace
  // for w: the identity gives 1 + 3 = 4. In the tie case the trace is 0, which does not select w,
  // and y gets 1 + 0.5 + 1 - 0.5 = 2. In the last case z is m01 - m10 = 0.25 - 0.5.
  const CaseRows cases[] = {
      {"identity: the w case", M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Q{0, 0, 0, 4}},
      {"half turn about the first axis: the x case", M3{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, Q{4, 0, 0, 0}},
      {"half turn about the second axis: the y case", M3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, Q{0, 4, 0, 0}},
      {"half turn about the third axis: the z case", M3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, Q{0, 0, 4, 0}},
      {"m22 ties m11: not the z case", M3{{{-1, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}}, Q{0, 2, 0, 0}},
      {"off-diagonal terms in the w case", M3{{{1, 0.25, 0}, {0.5, 1, 0}, {0, 0, 1}}}, Q{0, 0, -0.25, 4}},
  };
  for (const auto& c : cases) {
    PutRows(kIn + 4, c.rows);  // read a float at a time: any alignment
    const auto before = Snapshot();
    // The destination comes first here, while the canonical conversion takes the source first.
    CallWith(addr::Quaternion_FromMatrix, {kOut, kIn + 4});
    ExpectQ(candidate_, c.candidate, c.name);
    EXPECT_EQ(CallsTo(addr::Quaternion_Normalize).size(), 1u) << c.name;
    EXPECT_TRUE(before.ChangesOutside({{kOut, 16}}).empty()) << c.name;
  }
  PutRows(kIn, M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  CallWith(addr::Quaternion_FromMatrix, {kOut, kIn});
  ExpectQ(ReadQ(kOut), Q{0, 0, 0, 1}, "normalised");
}

TEST_F(TransformsConversionsTest, FromMatrixCanonicalBreaksTiesTowardsTheEarlierCase) {
  // The w case needs a trace above every diagonal term. For the diagonal (1, 1, -1) the trace is 1
  // as well, yet x is chosen and gets 1 + 1 - 1 + 1 = 2.
  const CaseRows cases[] = {
      {"identity: the w case", M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Q{0, 0, 0, 4}},
      {"m11 equal to m00, both largest: the x case", M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, Q{2, 0, 0, 0}},
      {"tr equal to m11, the largest: the y case", M3{{{-0.5, 0, 0}, {0, 1, 0}, {0, 0, 0.5}}}, Q{0, 2, 0, 0}},
      {"tr equal to m22, the largest: the z case", M3{{{-0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 1}}}, Q{0, 0, 2, 0}},
      {"m22 largest", M3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, Q{0, 0, 4, 0}},
  };
  for (const auto& c : cases) {
    PutRows(kIn, c.rows);
    CallWith(addr::Quaternion_FromMatrixCanonical, {kIn, kOut});
    ExpectQ(candidate_, c.candidate, c.name);
    // CallWith cleared the call record, so entry 0 belongs to this case.
    EXPECT_EQ(CallsTo(addr::Quaternion_Normalize)[0].r3(), kOut) << "the result goes to r4";
  }
}

// Rows of a quaternion with a negative w: the canonical conversion gives w positive; the other gives the
// component of its case positive.
TEST_F(TransformsConversionsTest, TheTwoConversionsChooseTheirSignsDifferently) {
  const Q q{0.9, 0.3, 0.2, -0.25};
  // FromQuat gives a rotation only for a unit quaternion, and the squares here add up to 1.0025,
  // so q is scaled first.
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  const Q unit{q.x / n, q.y / n, q.z / n, q.w / n};
  PutRows(kIn, FromQuat(unit));
  CallWith(addr::Quaternion_FromMatrixCanonical, {kIn, kOut});
  ExpectQ(ReadQ(kOut), Q{-unit.x, -unit.y, -unit.z, -unit.w}, "canonical: w positive", 2e-6);
  CallWith(addr::Quaternion_FromMatrix, {kOut, kIn});
  // The trace is below zero and m00 the largest: the x case, x positive.
  ExpectQ(ReadQ(kOut), unit, "x case: x positive", 2e-6);
  // With w the largest both agree.
  const Q small{0.1, 0.2, 0.1, -std::sqrt(1 - 0.06)};
  // The trace is 4 * 0.94 - 1 = 2.76, above zero, so this conversion takes its w case too.
  PutRows(kIn, FromQuat(small));
  CallWith(addr::Quaternion_FromMatrix, {kOut, kIn});
  ExpectQ(ReadQ(kOut), Q{-small.x, -small.y, -small.z, -small.w}, "w case: w positive", 2e-6);
}

TEST_F(TransformsConversionsTest, FromMatrixCopyReadsThreeAlignedRowsIntoItsFrame) {
  PutRows(kIn, M3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}});
  const auto before = Snapshot();
  CallWith(addr::Quaternion_FromMatrixCopy, {kOut, kIn + 9});  // the vector loads ignore the low four bits
  ExpectQ(candidate_, Q{0, 0, 4, 0}, "z case");
  ExpectQ(ReadQ(kOut), Q{0, 0, 1, 0}, "normalised");
  // The routine keeps its copy of the rows in its stack frame, so that range may change as well as
  // the result.
  EXPECT_TRUE(before.ChangesOutside({{kOut, 16}, {kStackArea, 0x4000}}).empty());
}

struct UpForwardCase {
  const char* name;
  float up[3], forward[3];
  Q expected;
};

TEST_F(TransformsConversionsTest, FromUpAndForwardBuildsRowsFromTwoCrossProducts) {
  const double h = std::sqrt(0.5);
  // The expected turns follow from row 0 = up x forward, row 1 = up and row 2 = row 0 x up. For
  // forward (1, 0, 0), row 0 is (0, 0, -1) and row 2 is (1, 0, 0). With a parallel forward both
  // products are zero, the trace is 1 and only w remains.
  const UpForwardCase cases[] = {
      {"up and forward along the axes", {0, 1, 0}, {0, 0, 1}, Q{0, 0, 0, 1}},
      {"forward not at right angles to up", {0, 1, 0}, {0, 3, 2}, Q{0, 0, 0, 1}},
      {"facing along the first axis: a quarter turn about up", {0, 1, 0}, {1, 0, 0}, Q{0, h, 0, h}},
      {"forward parallel to up: rows 0 and 2 of zeros", {0, 1, 0}, {0, 2, 0}, Q{0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    PutVec(kIn, c.up[0], c.up[1], c.up[2], 0);
    PutVec(kIn2, c.forward[0], c.forward[1], c.forward[2], 0);
    CallWith(addr::Quaternion_FromUpAndForward, {kOut, kIn, kIn2});
    // Both calls are made for the parallel case too, where the stub passes a zero vector through
    // as zeros.
    EXPECT_EQ(CallsTo(addr::Vec3Normalize).size(), 2u) << c.name;
    const Q got = ReadQ(kOut);
    // q and -q are the same turn.
    const double sign = got.w < 0 || (got.w == 0 && got.y < 0) ? -1 : 1;
    ExpectQ(Q{sign * got.x, sign * got.y, sign * got.z, sign * got.w}, c.expected, c.name, 2e-6);
  }
}

}  // namespace
