// The colour and world-matrix refresh: the inherited colour factor and transform folded into an element,
// and only each routine's own stale bit cleared.
#include <gtest/gtest.h>

#include <cmath>

#include "guest/core/vector.h"
#include "tests/guest/ui/elements/element_test_support.h"

namespace {

using element_test::addr::DrawContext_TopColor;
using element_test::addr::DrawContext_TopTransform;
using element_test::addr::Matrix44_Multiply;
namespace el = guest::ui_elements;

// Checks how an element's own colour and local matrix combine with the top entries of the draw
// context's stacks into its effective colour, world matrix and depth. A top entry of 0 stands for
// an empty stack and leads to a plain copy; tests set top_colour_ or top_transform_ to reach the
// multiplying path. Each test starts with both stale bits set, so a routine that clears more than
// its own is caught.
constexpr uint32_t kElement = 0x49000000u, kFactor = 0x48000920u, kAddend = 0x8200DAF0u, kTop = 0x48000100u;

class ElementRefreshTest : public element_test::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // 0x20 marks the colour as stale and 0x10 the world matrix, so the colour refresh must leave
    // 0x10 and the matrix refresh 0x20.
    PutU32(kElement + el::kFlags, 0x30);
    PutVec(kElement + el::kColour, 0.2f, 0.4f, 0.6f, 1.0f);
    for (uint32_t i = 0; i < 16; ++i) PutFloat(kElement + el::kLocalMatrix + 4 * i, float(i + 1) * 0.5f);
  }
};

TEST_F(ElementRefreshTest, ColourWithAnEmptyClipStackIsTheOwnColourBitForBit) {
  PutU32(kElement + el::kColour + 8, 0x7FC00001u);  // a NaN payload survives the copy
  const auto before = Snapshot();
  Call(guest::UIElement_UpdateColor, {kElement});
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, DrawContext_TopColor);
  EXPECT_EQ(Calls()[0].r3(), kDrawContext);
  // Compared as bytes, because a NaN does not equal itself as a float.
  EXPECT_EQ(Bytes(kElement + el::kEffectiveColour, 16), Bytes(kElement + el::kColour, 16));
  EXPECT_EQ(U32(kElement + el::kFlags), 0x10u);
  EXPECT_TRUE(before.ChangesOutside({{kElement + el::kEffectiveColour, 16}, {kElement + el::kFlags, 4}}).empty());
}

TEST_F(ElementRefreshTest, ColourIsTheOwnColourTimesTheTopFactorPlusTheAddend) {
  top_colour_ = kFactor;
  PutVec(kFactor, 1.0f, 1.0f, 1.0f, 0.5f);
  PutVec(kAddend, 0.0f, 0.125f, 0.0f, 0.25f);
  Call(guest::UIElement_UpdateColor, {kElement});
  const float own[4] = {0.2f, 0.4f, 0.6f, 1.0f}, f[4] = {1, 1, 1, 0.5f}, add[4] = {0, 0.125f, 0, 0.25f};
  for (uint32_t i = 0; i < 4; ++i) {
    // fmaf rounds once, while a product rounded before the addition could differ in the last bit.
    // Lane 3 gives 1 x 0.5 + 0.25 = 0.75.
    EXPECT_EQ(Float(kElement + el::kEffectiveColour + 4 * i), std::fmaf(own[i], f[i], add[i])) << i;
  }
  EXPECT_EQ(U32(kElement + el::kFlags), 0x10u);
}

TEST_F(ElementRefreshTest, ColourProductFlushesDenormalResults) {
  top_colour_ = kFactor;
  // 1e-30 x 1e-10 is 1e-40, below the smallest normal float of about 1.18e-38, so lane 0 must come
  // out as zero bits.
  PutVec(kFactor, 1e-30f, 1.0f, 1.0f, 1.0f);
  PutVec(kElement + el::kColour, 1e-10f, 1.0f, 1.0f, 1.0f);
  Call(guest::UIElement_UpdateColor, {kElement});
  EXPECT_EQ(U32(kElement + el::kEffectiveColour), 0u);
}

TEST_F(ElementRefreshTest, WorldMatrixWithAnEmptyTransformStackIsTheLocalMatrix) {
  const auto before = Snapshot();
  Call(guest::UIElement_UpdateWorldMatrix, {kElement});
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, DrawContext_TopTransform);
  EXPECT_EQ(Calls()[0].r3(), kDrawContext);
  EXPECT_EQ(Bytes(kElement + el::kWorldMatrix, 64), Bytes(kElement + el::kLocalMatrix, 64));
  EXPECT_EQ(Float(kElement + el::kDepth), 7.5f);  // row 3, column 2 of the local matrix
  EXPECT_EQ(U32(kElement + el::kFlags), 0x20u);
  // The stack range is exempt because the routine may use a frame of its own there.
  EXPECT_TRUE(before
                  .ChangesOutside({{kElement + el::kWorldMatrix, 64},
                                   {kElement + el::kDepth, 4},
                                   {kElement + el::kFlags, 4},
                                   {kStackTop - 0x1000, 0x1000}})
                  .empty());
}

TEST_F(ElementRefreshTest, WorldMatrixIsTheLocalMatrixTimesTheTopTransform) {
  top_transform_ = kTop;
  uint32_t product = 0;
  Stub(Matrix44_Multiply, [&](vela::PPCContext& c, uint8_t*) {
    product = c.r3.u32;
    for (uint32_t i = 0; i < 16; ++i) PutFloat(c.r3.u32 + 4 * i, 100.0f + float(i));
  });
  Call(guest::UIElement_UpdateWorldMatrix, {kElement});
  const auto calls = CallsTo(Matrix44_Multiply);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r4(), kElement + el::kLocalMatrix);  // the element's own matrix on the left
  EXPECT_EQ(calls[0].r5(), kTop);
  EXPECT_EQ(product % 16, 0u);
  EXPECT_LT(product, kStackTop - 0x100u);  // a temporary on the routine's own stack
  EXPECT_EQ(Float(kElement + el::kWorldMatrix), 100.0f);
  EXPECT_EQ(Float(kElement + el::kWorldMatrix + 60), 115.0f);
  // Entry 14 of the product, 100 + 14. The local matrix would give 7.5, so the depth has to come
  // from the finished world matrix.
  EXPECT_EQ(Float(kElement + el::kDepth), 114.0f);
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
}

}  // namespace
