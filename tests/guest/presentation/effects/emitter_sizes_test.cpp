// The size scaling of an emitter definition: the three size values scaled with the addend, the margin from
// the largest scaled length and the jitter's length, lane w never measured, and the unordered comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "guest/presentation/effects/routines.h"
#include "tests/support/guest_fixture.h"

namespace emitter_sizes_test {
namespace {

namespace addr = guest::addr;

constexpr uint32_t kDef = 0x42000000u;

struct V4 {
  float x, y, z, w;
};

class EmitterSizesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_effects);
    PutVec(0x820258B0u, {2, 9, 9, 9});  // the size factor in lane 0
    PutVec(0x8200DAF0u, {0, 0, 0, 0});
    PutVec(0x8200DB00u, {1, 1, 1, 1});
    PutVec(0x8200DB20u, {0.5f, 0.5f, 0.5f, 0.5f});
  }
  void PutVec(uint32_t a, V4 v) {
    PutFloat(a, v.x);
    PutFloat(a + 4, v.y);
    PutFloat(a + 8, v.z);
    PutFloat(a + 12, v.w);
  }
  void Sizes(V4 start, V4 middle, V4 end, V4 jitter) {
    PutVec(kDef + 272, start);
    PutVec(kDef + 288, middle);
    PutVec(kDef + 304, end);
    PutVec(kDef + 144, jitter);
  }
  float Scale() {
    const auto snap = Snapshot();
    ctx().r3.u64 = kDef;
    CallGuest(addr::EmitterDef_ScaleSizes);
    EXPECT_TRUE(Calls().empty());
    const auto changes = snap.ChangesOutside({{kDef + 272, 48}, {kDef + 468, 4}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    return Float(kDef + 468);
  }
};

TEST_F(EmitterSizesTest, ScalesTheThreeValuesAndSetsTheMargin) {
  Sizes({1, 0, 0, 7}, {0, 3, 4, 1}, {0, 0, 2, 0}, {0, 0, 2, 0});
  EXPECT_NEAR(Scale(), 12.0f, 1e-5f);  // the middle value scaled to (0, 6, 8) is the longest, plus 2
  EXPECT_EQ(Float(kDef + 272), 2.0f);
  EXPECT_EQ(Float(kDef + 284), 14.0f);  // lane w is scaled but never measured
  EXPECT_EQ(Float(kDef + 292), 6.0f);
  EXPECT_EQ(Float(kDef + 296), 8.0f);
  EXPECT_EQ(Float(kDef + 312), 4.0f);
}

TEST_F(EmitterSizesTest, ZeroSizesGiveTheAddend) {
  PutVec(0x8200DAF0u, {0, 0, 0, 0});
  Sizes({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_EQ(Float(kDef + 288), 0.0f);
  // Running it twice scales twice.
  Sizes({1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
  Scale();
  EXPECT_NEAR(Scale(), 4.0f, 1e-5f);
  EXPECT_EQ(Float(kDef + 272), 4.0f);
}

TEST_F(EmitterSizesTest, ANaNLengthLosesFirstAndWinsLast) {
  const float nan = std::nanf("");
  Sizes({nan, 0, 0, 0}, {1, 0, 0, 0}, {0, 1.5f, 0, 0}, {0, 0, 0, 0});
  EXPECT_NEAR(Scale(), 3.0f, 1e-5f);
  Sizes({1, 0, 0, 0}, {0, 0, 0.5f, 0}, {nan, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_TRUE(std::isnan(Scale()));
}

}  // namespace
}  // namespace emitter_sizes_test
