// Sprite task drawing: the quads built from a synthetic sprite definition (positions, texture coordinates,
// depth, colour, image id), rotation about the anchor, texture-origin mode and the depth step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_tasks_fixture.h"

namespace {

using namespace native_tasks_test;

constexpr uint32_t kDefsWord = 0x83E09E44u, kDefs = 0x40000000u, kParts = 0x40001000u;

struct Part {
  uint16_t image, depth, u, v, w, h, drawn_w, drawn_h;
  int16_t x, y;
};

class NativeTasksSpriteTest : public NativeTasksTest {
 protected:
  void SetUp() override {
    NativeTasksTest::SetUp();
    StubRounding();
    StubDraw(addr::ArcadeSvc_DrawImageB, 24, 5);
    Stub(addr::Stub_Args1);
    Stub(addr::Stub_Args2);
    Stub(addr::ArcadeSvc_TrigOfAngleA, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = sin_; });
    Stub(addr::ArcadeSvc_TrigOfAngleB, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = cos_; });
    PutFloat(kScaleX, 2.0f);
    PutFloat(kScaleY, 3.0f);
    PutFloat(kOffsetX, 10.0f);
    PutFloat(kOffsetY, 20.0f);
    PutFloat(kOffsetYBase, 4.0f);
    PutFloat(0x82000CE0u, 128.0f);  // small scale T and H
    PutFloat(0x82001A34u, 0.0625f);
    PutFloat(0x82004BC4u, 256.0f);  // medium
    PutFloat(0x82004BC0u, 0.125f);
    PutFloat(0x82000CD8u, 512.0f);  // large
    PutFloat(0x82004BC8u, 0.5f);
    PutFloat(0x82000AE0u, 2.0f);  // inset factor
    PutDouble(0x82000C18u, 1.0);  // depth numerator
    PutDouble(0x82004BB8u, 0.5);  // depth per remaining part
    PutFloat(kDepthCounter, 0.5f);
    PutU32(kDefsWord, kDefs);
    // Task 0: sprite 3 at (7.75, 11.5), depth bias 0.25, scales 1 and 2, colour (1, 0.5, 0.25, 0).
    PutU16(task_ + 0x1E, 3);
    PutFloat(task_ + 0x20, 7.75f);
    PutFloat(task_ + 0x24, 11.5f);
    PutFloat(task_ + 0x28, 0.25f);
    PutFloat(task_ + 0x2C, 1.0f);
    PutFloat(task_ + 0x30, 2.0f);
    PutFloat(task_ + 0x50, 1.0f);
    PutFloat(task_ + 0x54, 0.5f);
    PutFloat(task_ + 0x58, 0.25f);
    PutFloat(task_ + 0x5C, 0.0f);
  }
  // Sprite 3: anchor (4, -6) and the given parts.
  void Define(const std::vector<Part>& parts) {
    const uint32_t def = kDefs + 12 * 3;
    PutU16(def + 2, uint16_t(parts.size()));
    PutU16(def + 4, 4);
    PutU16(def + 6, uint16_t(-6));
    PutU32(def + 8, kParts);
    for (size_t i = 0; i < parts.size(); ++i) {
      const uint32_t p = kParts + 20 * uint32_t(i);
      const Part& s = parts[i];
      for (const auto& [off, v] : std::vector<std::pair<uint32_t, uint16_t>>{
               {0, s.image}, {2, s.depth}, {4, s.u}, {6, s.v}, {8, s.w}, {10, s.h}, {12, s.drawn_w},
               {14, s.drawn_h}, {16, uint16_t(s.x)}, {18, uint16_t(s.y)}}) {
        PutU16(p + off, v);
      }
    }
  }
  void Draw() {
    draws_.clear();
    Call(addr::NativeTask_DrawSprite, {task_});
  }
  // Vertex v of draw d: x, y, z, u, v.
  float Field(size_t d, uint32_t v, uint32_t f) const { return draws_[d].floats[5 * v + f]; }

  const uint32_t task_ = Task(0);
  double sin_ = 0.0, cos_ = 1.0;
};

// Anchor: (4 + 7, -6 + 11) = (11, 5), pivot (32, 31) on screen.
const Part kFirst{0x4805, 2, 64, 32, 32, 16, 64, 16, 3, -2};
const Part kSecond{0x8123, 0, 0, 0, 16, 16, 16, 16, 0, 0};

TEST_F(NativeTasksSpriteTest, EachPartIsAQuadPlacedFromTheAnchor) {
  Define({kFirst, kSecond});
  const auto before = Snapshot();
  Draw();
  ASSERT_EQ(draws_.size(), 2u);
  const struct {
    float x0, y0, x1, y1, u0, v0, u1, v1, z;
    uint32_t id;
  } expected[] = {
      // X0 = 2 * (1 * 3 + 11) + 10, Y0 = 3 * (2 * -2 + 5) + 16, X1 = X0 + 2 * (1 * (2 * 32)),
      // Y1 = Y0 + 1 * (2 * (3 * 16)); u = 0.0625 + 64 / 128, far u = 32 / 128 + u - 2 * 0.0625;
      // z = 1 / -(0.5 * 2 + (0.5 - 0.25 - 2)).
      {38, 19, 166, 115, 0.5625f, 0.3125f, 0.6875f, 0.3125f, float(1.0 / 0.75), 0x4805},
      {32, 31, 64, 127, 0.125f, 0.125f, -0.0625f, -0.0625f, float(1.0 / -0.75), 0xC123},
  };
  for (size_t d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    const auto& e = expected[d];
    EXPECT_EQ(draws_[d].count, 4u);
    EXPECT_EQ(draws_[d].r5, e.id);
    EXPECT_EQ(draws_[d].r6, 1u);
    const float xs[4] = {e.x0, e.x0, e.x1, e.x1}, ys[4] = {e.y0, e.y1, e.y0, e.y1};
    const float us[4] = {e.u0, e.u0, e.u1, e.u1}, vs[4] = {e.v0, e.v1, e.v0, e.v1};
    for (uint32_t v = 0; v < 4; ++v) {
      EXPECT_EQ(Field(d, v, 0), xs[v]) << v;
      EXPECT_EQ(Field(d, v, 1), ys[v]) << v;
      EXPECT_EQ(Field(d, v, 2), e.z) << v;
      EXPECT_EQ(Field(d, v, 3), us[v]) << v;
      EXPECT_EQ(Field(d, v, 4), vs[v]) << v;
      EXPECT_EQ(draws_[d].colours[v], 0xFF7F3F00u) << v;
    }
  }
  EXPECT_EQ(Float(kDepthCounter), 0.75f);
  const auto changes = before.ChangesOutside({kStack, {kDepthCounter, 4}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(NativeTasksSpriteTest, CallsGoInTheirOrderAroundEachDraw) {
  Define({kFirst, kSecond});
  Draw();
  std::vector<uint32_t> expected = {addr::ArcadeSvc_RoundShifted, addr::ArcadeSvc_RoundShifted};
  for (int part = 0; part < 2; ++part) {
    for (int channel = 0; channel < 4; ++channel) expected.push_back(addr::ArcadeSvc_RoundShifted);
    for (const uint32_t t : {addr::Stub_Args1, addr::ArcadeSvc_DrawImageB, addr::Stub_Args2}) expected.push_back(t);
  }
  EXPECT_EQ(Targets(), expected);
  const auto rounded = CallsTo(addr::ArcadeSvc_RoundShifted);
  // The position, then alpha, red, green and blue scaled by 255.
  const double args[] = {7.75, 11.5, 255.0, 127.5, 63.75, 0.0};
  for (size_t i = 0; i < std::size(args); ++i) EXPECT_EQ(rounded[i].f[0], args[i]) << i;
}

// Bits 15, 14 and 11 of the image word choose the texture scale (seen in the near u: H + 32 / T) and the id.
TEST_F(NativeTasksSpriteTest, TheImageWordChoosesTheTextureScaleAndTheImageId) {
  const struct {
    uint16_t word;
    float u;
    uint32_t id;
  } cases[] = {
      {0x8123, 0.125f + 0.125f, 0xC123},  // bit 15, not 14: medium
      {0x4805, 0.0625f + 0.25f, 0x4805},  // bit 11 without 15: small
      {0xC012, 0.5f + 0.0625f, 0x8012},   // bits 15 and 14: large
      {0x0001, 0.5f + 0.0625f, 0xC001},   // none: large
      {0x8800, 0.125f + 0.125f, 0x0800},  // bits 15 and 11: medium, id from bit 11
      {0xC800, 0.5f + 0.0625f, 0x4800},   // bits 15, 14 and 11: large
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Define({{c.word, 0, 32, 0, 16, 16, 16, 16, 0, 0}});
    Draw();
    ASSERT_EQ(draws_.size(), 1u);
    EXPECT_EQ(draws_[0].r5, c.id);
    EXPECT_EQ(Field(0, 0, 3), c.u);
  }
}

TEST_F(NativeTasksSpriteTest, TextureOriginModeDividesByThePartWidthWithNoInset) {
  PutU8(task_ + 0x1D, 0x02);
  PutFloat(task_ + 0x68, 0.5f);
  PutFloat(task_ + 0x6C, 0.25f);
  Define({{0x8123, 0, 8, 4, 16, 32, 16, 32, 0, 0}});
  Draw();
  ASSERT_EQ(draws_.size(), 1u);
  // u = 0.5 + 8 / 16, v = 0.25 + 4 / 16; far u = 16 / 16 + u, far v = 32 / 16 + v.
  const float us[4] = {1.0f, 1.0f, 2.0f, 2.0f}, vs[4] = {0.5f, 2.5f, 0.5f, 2.5f};
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(Field(0, v, 3), us[v]) << v;
    EXPECT_EQ(Field(0, v, 4), vs[v]) << v;
  }
}

TEST_F(NativeTasksSpriteTest, ARotatedTaskTurnsItsCornersAboutTheAnchor) {
  PutU8(task_ + 0x1D, 0x04);
  PutU16(task_ + 0x66, 0x4000);
  Define({kSecond});  // corners (32, 31), (32, 127), (64, 31), (64, 127); pivot (32, 31)
  const struct {
    double sin, cos;
    float xs[4], ys[4];
  } cases[] = {
      {0.0, 1.0, {32, 32, 64, 64}, {31, 127, 31, 127}},
      // A quarter turn: x' = PX - dy, y' = PY + dx.
      {1.0, 0.0, {32, -64, 32, -64}, {31, 31, 63, 63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sin);
    sin_ = c.sin;
    cos_ = c.cos;
    Draw();
    ASSERT_EQ(draws_.size(), 1u);
    for (uint32_t v = 0; v < 4; ++v) {
      EXPECT_EQ(Field(0, v, 0), c.xs[v]) << v;
      EXPECT_EQ(Field(0, v, 1), c.ys[v]) << v;
    }
    // Four fresh calls per vertex: cosine, sine for x; sine, cosine for y; each with the task's angle.
    std::vector<uint32_t> trig;
    for (const auto& call : Calls()) {
      if (call.target == addr::ArcadeSvc_TrigOfAngleA || call.target == addr::ArcadeSvc_TrigOfAngleB) {
        trig.push_back(call.target);
        EXPECT_EQ(call.r3(), 0x4000u);
      }
    }
    std::vector<uint32_t> expected;
    for (int v = 0; v < 4; ++v) {
      for (const uint32_t t : {addr::ArcadeSvc_TrigOfAngleB, addr::ArcadeSvc_TrigOfAngleA,
                               addr::ArcadeSvc_TrigOfAngleA, addr::ArcadeSvc_TrigOfAngleB}) {
        expected.push_back(t);
      }
    }
    EXPECT_EQ(trig, expected);
  }
}

TEST_F(NativeTasksSpriteTest, KindFlagsTenAndTwentyChangeNothingDrawn) {
  Define({kFirst, kSecond});
  Draw();
  const auto plain = draws_;
  for (const uint8_t kind : {uint8_t(0x10), uint8_t(0x20), uint8_t(0x30)}) {
    SCOPED_TRACE(int(kind));
    PutU8(task_ + 0x1D, kind);
    PutFloat(kDepthCounter, 0.5f);
    Draw();
    ASSERT_EQ(draws_.size(), plain.size());
    for (size_t d = 0; d < plain.size(); ++d) {
      EXPECT_EQ(draws_[d].floats, plain[d].floats);
      EXPECT_EQ(draws_[d].colours, plain[d].colours);
      EXPECT_EQ(draws_[d].r5, plain[d].r5);
      EXPECT_EQ(draws_[d].r6, (kind & 0x10) != 0 ? 0u : 1u) << "the hint the service ignores";
    }
  }
}

TEST_F(NativeTasksSpriteTest, ASpriteWithNoPartsStillTakesOneDepthStep) {
  Define({});
  Draw();
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(Float(kDepthCounter), 0.75f);
}

// A part with no texture width or height has no scale to divide by: it is left out, and the parts after it
// keep their place in the depth order.
TEST_F(NativeTasksSpriteTest, APartWithAZeroTextureSizeIsNotDrawn) {
  for (const Part empty : {Part{0x8123, 0, 0, 0, 0, 16, 16, 16, 0, 0}, Part{0x8123, 0, 0, 0, 16, 0, 16, 16, 0, 0}}) {
    Define({empty, kSecond});
    Draw();
    ASSERT_EQ(draws_.size(), 1u);
    EXPECT_EQ(Field(0, 0, 2), float(1.0 / -0.75)) << "the last part's depth term";
    EXPECT_EQ(Float(kDepthCounter), 0.75f);
    PutFloat(kDepthCounter, 0.5f);
  }
}

}  // namespace
