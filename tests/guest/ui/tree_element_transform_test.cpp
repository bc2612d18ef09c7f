// An element's transform from its vectors, and the easing of a vector between two others.
#include <gtest/gtest.h>

#include <array>

#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_element_transform_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Vec = std::array<float, 4>;

// The element and the vectors lie in separate blocks of guest memory; kA, kB and kOut are 0x10
// bytes apart, just enough for four floats each, so a write past one vector would land in the
// next.
constexpr uint32_t kElement = 0x40010000u, kA = 0x40020000u, kB = 0x40020010u, kOut = 0x40020020u;

// Places the constants and replaces the two matrix routines with plain arithmetic, so that the
// matrix UIElement_ComputeWorldMatrix leaves in the element can be checked by sending points
// through it with Apply.
class ElementTransformTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    Put(0x8200DB40u, {1, 0, 0, 0});
    Put(0x8200DB50u, {0, 1, 0, 0});
    Put(0x8200DB60u, {0, 0, 1, 0});
    Put(0x8200DAF0u, {0, 0, 0, 1});
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});
    PutWords(0x8200DBD0u, {0x80000000u, 0x80000000u, 0x80000000u, 0});
    PutFloat(0x820225B0u, 0.5f);
    // Row-vector products: (a × b)[i][j] = sum over k of a[i][k] b[k][j].
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* m) {
      // The product is collected here and stored only when complete, so the result stays right
      // even if r3 names the same matrix as r4 or r5.
      float r[16];
      for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
          float sum = 0;
          for (uint32_t k = 0; k < 4; ++k)
            sum += vela::LoadFloat(m, c.r4.u32 + 16 * i + 4 * k) * vela::LoadFloat(m, c.r5.u32 + 16 * k + 4 * j);
          r[4 * i + j] = sum;
        }
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, r[i]);
    });
    // The rotation: a quarter turn about z when the third angle is not 0, else the unit matrix.
    Stub(addr::Matrix44_FromRotationAngles, [this](vela::PPCContext& c, uint8_t* m) {
      // The angles are kept as they arrive, so a test can see what the caller did to the element's
      // rotation before passing it on.
      for (uint32_t i = 0; i < 4; ++i) angles_[i] = vela::LoadFloat(m, c.r4.u32 + 4 * i);
      const bool turn = angles_[2] != 0.0f;
      // With row vectors the turn sends (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0).
      const float rows[16] = {turn ? 0.f : 1.f, turn ? 1.f : 0.f, 0, 0, turn ? -1.f : 0.f, turn ? 0.f : 1.f, 0, 0,
                              0, 0, 1, 0, 0, 0, 0, 1};
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, rows[i]);
    });
  }
  void Put(uint32_t at, Vec v) {
    for (uint32_t i = 0; i < 4; ++i) PutFloat(at + 4 * i, v[i]);
  }
  Vec Get(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }
  // A point (x, y, z, 1) through the element's matrix.
  Vec Apply(Vec p) const {
    Vec r{};
    for (uint32_t j = 0; j < 4; ++j)
      for (uint32_t k = 0; k < 4; ++k) r[j] += p[k] * Float(kElement + ut::kElementLocalMatrix + 16 * k + 4 * j);
    return r;
  }
  Vec angles_{};
};

TEST_F(ElementTransformTest, PivotScaleRotationThenPosition) {
  Put(kElement + ut::kElementPosition, {10, 20, 30, 1});
  Put(kElement + ut::kElementSize, {2, 3, 4, 1});
  Put(kElement + ut::kElementRotation, {0, 0, 0, 0});
  Put(kElement + ut::kElementPivot, {1, 1, 1, 1});
  // Bit 0x8 is set before the call and must be the only flag cleared by it: 0x2B becomes 0x23.
  PutU32(kElement + ut::kElementFlags, 0x2Bu);
  const auto before = Snapshot();
  Call(guest::UIElement_ComputeWorldMatrix, {kElement});
  // The pivot itself lands exactly on the position. Other points are scaled by their distance from
  // it: x = 2 gives (2 - 1) * 2 + 10 = 12, and y = 3 gives (3 - 1) * 3 + 20 = 26.
  EXPECT_EQ(Apply({1, 1, 1, 1}), (Vec{10, 20, 30, 1}));
  EXPECT_EQ(Apply({2, 1, 1, 1}), (Vec{12, 20, 30, 1}));
  EXPECT_EQ(Apply({1, 3, 2, 1}), (Vec{10, 26, 34, 1}));
  EXPECT_EQ(U32(kElement + ut::kElementFlags), 0x23u);
  // Besides the flags, the matrix and the stack nothing may change, so the position, size,
  // rotation and pivot are only read.
  const auto changes = before.ChangesOutside({{kElement + ut::kElementFlags, 4},
                                              {kElement + ut::kElementLocalMatrix, 64},
                                              {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ElementTransformTest, AnglesAreScaledAndTheRotationComesAfterTheScale) {
  Put(kElement + ut::kElementPosition, {5, 0, 0, 1});
  Put(kElement + ut::kElementSize, {2, 1, 1, 1});
  Put(kElement + ut::kElementRotation, {1, 2, 4, 8});
  Put(kElement + ut::kElementPivot, {0, 0, 0, 1});
  Call(guest::UIElement_ComputeWorldMatrix, {kElement});
  // Each of the four lanes is multiplied by the 0.5 from SetUp. The third is 2, not 0, so the stub
  // makes its quarter turn.
  EXPECT_EQ(angles_, (Vec{0.5f, 1, 2, 4}));
  // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0), placed at (5, 2, 0).
  EXPECT_EQ(Apply({1, 0, 0, 1}), (Vec{5, 2, 0, 1}));
}

struct EaseCase {
  double eased;
  Vec expected;
};

TEST_F(ElementTransformTest, EaseMovesEveryLaneAlongTheCurve) {
  // These are the 0 and 1 that the ease call is later expected to get as its first two float
  // arguments.
  PutFloat(0x82000AA0u, 0.0f);
  PutFloat(0x82000A30u, 1.0f);
  Put(kA, {1, 2, 3, 4});
  Put(kB, {3, 6, -1, 8});
  // Each lane is a + (b - a) * eased, with no clamping: at -1 the first lane is 1 + 2 * -1 = -1
  // and the third is 3 + (-4) * -1 = 7.
  const EaseCase cases[] = {
      {0.0, {1, 2, 3, 4}}, {1.0, {3, 6, -1, 8}}, {0.5, {2, 4, 1, 6}}, {-1.0, {-1, -2, 7, 0}}};
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(c.eased);
    ClearCalls();
    // The stub ignores its inputs, so the output depends on the eased value alone, while the 0.25
    // and the 3 passed below are checked separately as arguments of the ease call.
    Stub(addr::Ease_Interpolate, [eased = c.eased](vela::PPCContext& x, uint8_t*) { x.f1.f64 = eased; });
    Call(guest::Vector_Ease, {kOut, kA, kB, 0, 3}, {0.25});
    EXPECT_EQ(Get(kOut), c.expected);
    const auto ease = CallsTo(addr::Ease_Interpolate);
    ASSERT_EQ(ease.size(), 1u);
    EXPECT_EQ(ease[0].f[0], 0.0);
    EXPECT_EQ(ease[0].f[1], 1.0);
    EXPECT_EQ(ease[0].f[2], 0.25);
    EXPECT_EQ(ease[0].r6(), 3u);
  }
}

}  // namespace tree_element_transform_test
