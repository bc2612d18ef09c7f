// The three-segment falling ramp.
#include <gtest/gtest.h>

#include <cmath>

#include "guest/network/ramp/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

class RampTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // X1 10, P1 0, S 0.5, M1 0.1, M2 0.05, P3 29.5, Y1 1, Y2 0.5, Y3 0.25, X2 30, Y4 0.
    struct Constant {
      uint32_t address;
      float value;
    };
    for (const Constant& c : {Constant{0x82021D7Cu, 10.0f}, Constant{0x82021D78u, 0.0f}, Constant{0x82021D74u, 0.5f},
                              Constant{0x82021D70u, 0.1f}, Constant{0x82021D6Cu, 0.05f}, Constant{0x82021D68u, 29.5f},
                              Constant{0x82000A30u, 1.0f}, Constant{0x82004A50u, 0.5f}, Constant{0x82004B84u, 0.25f},
                              Constant{0x82000AE0u, 30.0f}, Constant{0x82000AA0u, 0.0f}})
      PutFloat(c.address, c.value);
  }
  double Ramp(double x) {
    ctx().f1.f64 = x;
    Run(guest::Float_ThreeSegmentRamp);
    return ctx().f1.f64;
  }
};

TEST_F(RampTest, ThreeClampedSegments) {
  struct Case {
    double x, y;
  };
  // Each segment's start, a value inside it, and both clamps; X1 and X2 belong to the segment after them.
  for (const Case& c : {Case{0, 1.0}, Case{-50, 1.0}, Case{4, double(float(1.0 - 2.0 * double(0.1f)))},
                        Case{10, 0.5}, Case{14, double(float(0.5 - 2.0 * double(0.05f)))}, Case{29, 0.25},
                        Case{30, 0.1875}, Case{35, 0.0}}) {
    EXPECT_DOUBLE_EQ(Ramp(c.x), c.y) << c.x;
  }
  EXPECT_TRUE(std::isnan(Ramp(std::nan(""))));
  const auto before = Snapshot();
  Ramp(3);
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace
