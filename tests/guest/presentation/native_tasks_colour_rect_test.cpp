// Colour rectangle task drawing: the corners on screen, the depth and its sign rule, the colour per corner
// and the order of the service calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/guest/presentation/native_tasks_fixture.h"

namespace {

using namespace native_tasks_test;

constexpr uint32_t kThreshold = 0x82000AA0u, kNumerator = 0x82000A30u;

class NativeTasksColourRectTest : public NativeTasksTest {
 protected:
  void SetUp() override {
    NativeTasksTest::SetUp();
    StubRounding();
    // A vertex is 16 bytes: x, y and z as floats, then the colour word.
    StubDraw(addr::ArcadeSvc_DrawColouredStrip, 16, 3);
    PutFloat(kScaleX, 2.0f);
    PutFloat(kScaleY, 3.0f);
    PutFloat(kOffsetX, 10.0f);
    PutFloat(kOffsetY, 20.0f);
    // This base is subtracted from the vertical offset: Y = 3y + 20 - 4 = 3y + 16.
    PutFloat(kOffsetYBase, 4.0f);
    PutFloat(kThreshold, 0.0f);
    PutFloat(kNumerator, 1.0f);
    PutFloat(kDepthCounter, 0.5f);
    // At (1.5, 2.25), offsets (0.5, -0.25), 4 wide and 2 high, depth bias 0.25.
    PutFloat(task_ + 0x20, 1.5f);
    PutFloat(task_ + 0x24, 2.25f);
    PutFloat(task_ + 0x28, 0.25f);
    PutFloat(task_ + 0x80, 0.5f);
    PutFloat(task_ + 0x84, 4.0f);
    PutFloat(task_ + 0x90, -0.25f);
    PutFloat(task_ + 0x94, 2.0f);
  }
  // Corner k's alpha, red, green and blue.
  void Corner(uint32_t k, float a, float r, float g, float b) {
    // The colours are stored by channel, not by corner: four alphas, then four reds, greens and
    // blues. The red of corner 2 is at 0xB0 + 8.
    PutFloat(task_ + 0xA0 + 4 * k, a);
    PutFloat(task_ + 0xB0 + 4 * k, r);
    PutFloat(task_ + 0xC0 + 4 * k, g);
    PutFloat(task_ + 0xD0 + 4 * k, b);
  }
  void Draw() {
    // Field reads draws_[0], so older draws must go before a test draws again.
    draws_.clear();
    Call(addr::NativeTask_DrawColorRect, {task_});
  }
  float Field(uint32_t v, uint32_t f) const { return draws_[0].floats[3 * v + f]; }

  const uint32_t task_ = Task(5);
};

TEST_F(NativeTasksColourRectTest, TheRectangleIsOneQuadWithAColourPerCorner) {
  // Opaque on top, transparent at the bottom: a downward fade.
  Corner(0, 1.0f, 1.0f, 0.5f, 0.0f);
  // The corners run down the left side and then down the right, so 1 and 3 are the bottom ones.
  Corner(1, 0.0f, 1.0f, 0.5f, 0.0f);
  Corner(2, 1.0f, 0.0f, 0.25f, 1.0f);
  Corner(3, 0.0f, 0.0f, 0.25f, 1.0f);
  const auto before = Snapshot();
  Draw();
  ASSERT_EQ(draws_.size(), 1u);
  EXPECT_EQ(draws_[0].count, 4u);
  EXPECT_EQ(draws_[0].r5, 1u);
  // Arcade corners (2, 2) and (6, 4): X = 2x + 10, Y = 3y + 16; z = 1 / (0.5 - 0.25).
  const float xs[4] = {14, 14, 22, 22}, ys[4] = {22, 28, 22, 28};
  // The bytes are alpha, red, green and blue from the top. Green 0.25 is 63.75, which the stub
  // cuts to 63, or 0x3F, and 0.5 is 127.5, cut to 0x7F.
  const uint32_t colours[4] = {0xFFFF7F00u, 0x00FF7F00u, 0xFF003FFFu, 0x00003FFFu};
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(Field(v, 0), xs[v]) << v;
    EXPECT_EQ(Field(v, 1), ys[v]) << v;
    EXPECT_EQ(Field(v, 2), 4.0f) << v;
    EXPECT_EQ(draws_[0].colours[v], colours[v]) << v;
  }
  // The step of 0.25 is added after the depth is taken. Added before, z would be 1 / (0.75 - 0.25)
  // = 2 instead of 4.
  EXPECT_EQ(Float(kDepthCounter), 0.75f);
  const auto changes = before.ChangesOutside({kStack, {kDepthCounter, 4}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(NativeTasksColourRectTest, ChannelsAreRoundedCornerByCornerThenTheQuadIsDrawn) {
  // The alpha differs in each corner, so a wrong corner order shows in the rounding calls.
  for (uint32_t k = 0; k < 4; ++k) Corner(k, 0.125f * float(k + 1), 0.25f, 0.5f, 1.0f);
  Draw();
  std::vector<uint32_t> expected(16, addr::ArcadeSvc_RoundShifted);
  expected.push_back(addr::ArcadeSvc_DrawColouredStrip);
  EXPECT_EQ(Targets(), expected);
  const auto rounded = CallsTo(addr::ArcadeSvc_RoundShifted);
  for (uint32_t k = 0; k < 4; ++k) {
    const double channels[4] = {255.0 * 0.125 * (k + 1), 63.75, 127.5, 255.0};
    // f[0] is the value handed to the rounding, already scaled by 255 but not yet cut: corner 0
    // starts with 31.875.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(rounded[4 * k + c].f[0], channels[c]) << k << " " << c;
  }
}

// d = counter - bias is negated only below the threshold (a NaN is not), then z = 1 / d.
TEST_F(NativeTasksColourRectTest, TheDepthIsTurnedPositiveOnlyBelowTheThreshold) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rule compares with the threshold, not with zero. With a threshold of 0.5, d = 0.5 - 0.25 =
  // 0.25 lies below it and is negated, so z is -4.
  const struct {
    const char* what;
    float threshold, bias, z;
  } cases[] = {
      {"positive", 0.0f, 0.25f, 4.0f},
      {"negative, negated", 0.0f, 0.75f, 4.0f},
      {"at the threshold, kept", 0.25f, 0.25f, 4.0f},
      {"above a negative threshold, kept", -1.0f, 0.75f, -4.0f},
      {"below a positive threshold, negated", 0.5f, 0.25f, -4.0f},
      {"NaN, kept", 0.0f, nan, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutFloat(kThreshold, c.threshold);
    PutFloat(task_ + 0x28, c.bias);
    // Each draw moves the counter on by 0.25. Without this reset the second case would start from
    // 0.75 and d would be 0 instead of -0.25.
    PutFloat(kDepthCounter, 0.5f);
    Draw();
    ASSERT_EQ(draws_.size(), 1u);
    if (std::isnan(c.z)) {
      EXPECT_TRUE(std::isnan(Field(0, 2)));
      // NaN compares unequal even to itself, so the sign bit is what tells that it was not
      // negated.
      EXPECT_FALSE(std::signbit(Field(0, 2)));
    } else {
      EXPECT_EQ(Field(0, 2), c.z);
    }
  }
}

TEST_F(NativeTasksColourRectTest, AnEmptyRectangleIsStillDrawn) {
  // With no width and no height all four corners fall on (2, 2), which is (14, 22) on screen. The
  // draw call and the depth step still happen.
  PutFloat(task_ + 0x84, 0.0f);
  PutFloat(task_ + 0x94, 0.0f);
  Draw();
  ASSERT_EQ(draws_.size(), 1u);
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(Field(v, 0), 14.0f);
    EXPECT_EQ(Field(v, 1), 22.0f);
  }
  EXPECT_EQ(Float(kDepthCounter), 0.75f);
}

}  // namespace
