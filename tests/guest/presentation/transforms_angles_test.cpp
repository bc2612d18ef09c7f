// The scalar angle routines: wrapping into one turn, and angles from a cosine, a sine and a slope.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/guest/presentation/transforms_fixture.h"

namespace {

using namespace transforms_test;

// Checks three kinds of scalar result: a wrap that adds or takes off at most one turn, inverse
// functions that clamp their argument, and an arctangent of a quotient corrected by half a turn.
// The table rows go through CallFloat, which loads f1 and f2 and returns f1. They are compared
// exactly, so the expected values are worked out with the same roundings to float.
struct WrapCase {
  const char* name;
  float in;
  float out;
};

TEST_F(TransformsTest, AngleWrapTakesOneStepAndSnapsNearZero) {
  // The snap wins over the wrap: -0.00005 gives 0 and not 359.99995. Outside the open interval,
  // 360 is added below zero or taken off above 360, once only, so 800 gives 440.
  const WrapCase cases[] = {
      {"inside the snap interval", 0.00005f, 0.0f},
      {"just below zero inside the interval", -0.00005f, 0.0f},
      {"at the upper bound: not snapped", kSnap, kSnap},
      {"at the lower bound: not snapped, below zero", -kSnap, -kSnap + 360.0f},
      {"a full turn stays", 360.0f, 360.0f},
      {"a little over one turn", 400.0f, 40.0f},
      {"more than two turns: one turn off only", 800.0f, 440.0f},
      {"below zero", -10.0f, 350.0f},
      {"more than a turn below zero stays negative", -400.0f, -40.0f},
      {"half a turn", 180.0f, 180.0f},
      {"minus half a turn", -180.0f, 180.0f},
  };
  for (const auto& c : cases) {
    const auto before = Snapshot();
    EXPECT_EQ(CallFloat(addr::AngleWrap, c.in), c.out) << c.name;
    EXPECT_TRUE(before.Changes().empty()) << c.name;
  }
  EXPECT_TRUE(std::isnan(CallFloat(addr::AngleWrap, kNaN))) << "NaN fails every test";
}

struct InverseCase {
  float in;
  float clamped;
};

TEST_F(TransformsTest, AngleAcosAndAsinClampIntoTheDomainAndScale) {
  const InverseCase cases[] = {{0.5f, 0.5f}, {-0.5f, -0.5f}, {1.0f, 1.0f}, {-1.0f, -1.0f},
                               {0.0f, 0.0f}, {2.0f, 1.0f},   {-3.0f, -1.0f}, {1.0000001f, 1.0f}};
  for (const auto& c : cases) {
    // The arc is rounded to float before the float multiplication. Scaling in double could differ
    // in the last bit and fail the exact comparison.
    const float acos_expected = float(std::acos(double(c.clamped))) * kToDegrees;
    const float asin_expected = float(std::asin(double(c.clamped))) * kToDegrees;
    EXPECT_EQ(CallFloat(addr::AngleAcos, c.in), acos_expected) << c.in;
    EXPECT_EQ(CallFloat(addr::AngleAsin, c.in), asin_expected) << c.in;
  }
  EXPECT_FLOAT_EQ(CallFloat(addr::AngleAcos, -1.0f), 180.0f);
  EXPECT_FLOAT_EQ(CallFloat(addr::AngleAsin, 1.0f), 90.0f);
  EXPECT_TRUE(std::isnan(CallFloat(addr::AngleAcos, kNaN)));
  EXPECT_TRUE(std::isnan(CallFloat(addr::AngleAsin, kNaN)));
}

struct AtanCase {
  const char* name;
  float y, x;
  float expected;
};

TEST_F(TransformsTest, AngleAtan2SubtractsTheHalfTurnForEveryNegativeDenominator) {
  // Only the quotient goes in, so x alone decides the correction: 1 / -1 gives -45 - 180 = -225,
  // which is not wrapped back into one turn.
  const auto scaled = [](float q) { return float(std::atan(double(q))) * kToDegrees; };
  // With x equal to zero nothing is divided. The result is 1, unscaled, and here the sign of y
  // decides: below zero, 180 comes off and leaves -179.
  const AtanCase cases[] = {
      {"first quadrant", 1.0f, 1.0f, scaled(1.0f)},
      {"positive slope, small", 1.0f, 4.0f, scaled(0.25f)},
      {"negative x, positive y", 1.0f, -1.0f, scaled(-1.0f) - 180.0f},
      {"negative x, negative y: still subtracted", -1.0f, -1.0f, scaled(1.0f) - 180.0f},
      {"zero x, positive y: the constant one", 2.0f, 0.0f, 1.0f},
      {"zero x, zero y: the constant one", 0.0f, 0.0f, 1.0f},
      {"zero x, negative zero y is not less", -0.0f, 0.0f, 1.0f},
      {"zero x, negative y", -2.0f, 0.0f, 1.0f - 180.0f},
      {"negative zero x counts as zero", -2.0f, -0.0f, 1.0f - 180.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(CallFloat(addr::AngleAtan2, c.y, c.x), c.expected) << c.name;
  EXPECT_TRUE(std::isnan(CallFloat(addr::AngleAtan2, 1.0f, kNaN))) << "a NaN denominator divides";
  EXPECT_TRUE(std::isnan(CallFloat(addr::AngleAtan2, kNaN, 1.0f)));
}

// The constants are read at every call: other data gives other results.
TEST_F(TransformsTest, AngleRoutinesReadTheGameConstantsAtEachCall) {
  PutFloat(kFullTurn, 100.0f);
  EXPECT_EQ(CallFloat(addr::AngleWrap, 150.0f), 50.0f);
  PutFloat(kRadiansToUnit, 1.0f);
  EXPECT_EQ(CallFloat(addr::AngleAsin, 1.0f), float(std::asin(1.0)));
  // The clamp takes its upper bound from this constant, so 0.9 comes down to 0.5. The scale is
  // still 1 from the step above, which leaves the result in radians.
  PutFloat(kOne, 0.5f);
  EXPECT_EQ(CallFloat(addr::AngleAcos, 0.9f), float(std::acos(0.5)));
}

}  // namespace
