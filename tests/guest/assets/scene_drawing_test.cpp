// Drawing scene nodes: the draw callback's refusal, the sort-class passes opened only for classes the model
// has, the world matrix or scale or skinning palette of each pass, and the palette built once a frame into
// the buffer of the frame's parity with each bone's product scaled in its first three rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/scene_fixture.h"

namespace {

using namespace scene_test;
namespace node = guest::scene::node;
namespace sk = guest::scene::skeleton;

// The tests run the guest draw and palette routines on hand-laid memory and judge them by the
// calls their recording stubs saw. SetUp gives the node a model and a scale. A test then picks
// sort classes through classes_ before SceneNode_Draw, or calls SceneNode_DrawSortClass directly
// to skip the callback and class checks. Skinned adds a skeleton, and BuildPalette runs the
// palette routine and leaves what it stored in stored_. The addresses lie far enough apart that
// the laid records never overlap.
constexpr uint32_t kNode = 0x55000000u, kModel = 0x55100000u, kSkeleton = 0x55200000u;
constexpr uint32_t kBind = 0x55300000u, kCurrent = 0x55310000u;
constexpr uint32_t kEven = 0x55400000u, kOdd = 0x55500000u, kTransform = 0x55600000u;
constexpr uint32_t kCallback = 0x82FF0300u;

// The stubs read classes_ and callback_result_ when they run, so a test can change either between
// calls without stubbing again.
class SceneDrawingTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    PutFloat(sc::kZero, -0.0f);
    PutU32(kNode + node::kModel, kModel);
    PutFloat(kModel + sc::kModelScale, 2.5f);
    // Bit r4 of classes_ is the answer: 0b1010 gives 1 for classes 1 and 3 and 0 for class 2.
    Stub(addr::Model_HasPass, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = (classes_ >> c.r4.u32) & 1u;
    });
    Stub(kCallback, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = callback_result_; });
    Stub(addr::BufferElementSize48, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 48; });
    // The product of bone i: element k is (bind's first float) + (current's first float) + k.
    Stub(addr::Matrix44_Multiply, [this](vela::PPCContext& c, uint8_t*) {
      // Only the two first floats count. Bone 1 has 10 and 1, so its product runs 11, 12, ... 26,
      // and sixteen different values show which element was scaled.
      const float first = Float(c.r4.u32) + Float(c.r5.u32);
      for (uint32_t k = 0; k < 16; ++k) PutFloat(c.r3.u32 + 4 * k, first + float(k));
    });
    Stub(addr::Matrix44_ToConstantRows, [this](vela::PPCContext& c, uint8_t*) {
      // The floats are copied during the call, so later reuse of the source matrix cannot change
      // them. Nothing is written to the palette buffer, so tests look at stored_ instead.
      stored_.push_back({c.r3.u32, Floats(c.r4.u32, 16)});
    });
  }
  void Skinned(int32_t bones) {
    PutU32(kNode + node::kSkeleton, kSkeleton);
    PutU32(kNode + node::kTransform, kTransform);
    PutU32(kNode + node::kPaletteEven, kEven);
    PutU32(kNode + node::kPaletteOdd, kOdd);
    // All ones matches no frame number used here, so the first build is never taken for one
    // already done.
    PutU32(kNode + node::kPaletteFrame, 0xFFFFFFFFu);
    PutWords(kSkeleton, {kBind, kCurrent, uint32_t(bones)});
    // The signed index makes a count of 0 or -1 lay no matrices, while the record still holds the
    // raw count.
    for (int32_t i = 0; i < bones; ++i) {
      PutFloat(kBind + 64 * uint32_t(i), float(10 * i));
      PutFloat(kCurrent + 64 * uint32_t(i), 1.0f);
    }
  }
  uint32_t BuildPalette(float scale) {
    // The 9s would show up in the products if the routine scaled by a component other than the
    // first.
    PutVec(0x55700000u, {scale, 9, 9, 9});
    ClearCalls();
    stored_.clear();
    return Call(addr::SceneNode_BuildSkinPalette, {kNode, 0x55700000u});
  }
  uint32_t classes_ = 0;
  uint32_t callback_result_ = 1;
  // Filled inside the palette stub, because the vector is checked after the draw routine has
  // returned.
  std::vector<float> scale_;
  struct Stored {
    uint32_t at;
    std::vector<float> matrix;
  };
  // One entry per store in call order, so entry i belongs to bone i.
  std::vector<Stored> stored_;
};

TEST_F(SceneDrawingTest, ACallbackThatRefusesDrawsNothing) {
  classes_ = 0b1110;
  PutU32(kNode + node::kCallback, kCallback);
  PutU32(kNode + node::kCallbackArgument, 0x1234u);
  callback_result_ = 0;
  Call(addr::SceneNode_Draw, {kNode});
  // The callback is the sole call, so it is asked before the model's classes are looked up.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kCallback}));
  EXPECT_EQ(Calls()[0].r3(), kNode);
  EXPECT_EQ(Calls()[0].r4(), 0x1234u);
  callback_result_ = 1;
  ClearCalls();
  Call(addr::SceneNode_Draw, {kNode});
  // Bits 1, 2 and 3 of 0b1110 give three passes, which shows that the refusal alone stopped the
  // first draw.
  EXPECT_EQ(CallsTo(addr::ModelDraw_BeginPass).size(), 3u);
}

TEST_F(SceneDrawingTest, ANodeWithoutAModelDrawsNothing) {
  // With classes present, the empty call list can only come from the missing model.
  classes_ = 0b1110;
  PutU32(kNode + node::kModel, 0);
  Call(addr::SceneNode_Draw, {kNode});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SceneDrawingTest, OnlyTheModelsSortClassesAreDrawnEachInItsPass) {
  for (const uint32_t classes : {0b0100u, 0b1010u, 0b0000u, 0b1110u}) {
    SCOPED_TRACE(classes);
    classes_ = classes;
    ClearCalls();
    Call(addr::SceneNode_Draw, {kNode});
    std::vector<uint32_t> want, got;
    // Each class is asked for even when absent. For 0b1010 that makes three lookups and two groups
    // of four calls, 11 in all.
    for (uint32_t k = 1; k <= 3; ++k) {
      want.push_back(addr::Model_HasPass);
      if ((classes >> k) & 1u)
        for (const uint32_t t : {addr::ModelDraw_BeginPass, addr::Render_SetWorldScale, addr::Model_DrawSortClass,
                                 addr::ModelDraw_EndPass})
          want.push_back(t);
    }
    EXPECT_EQ(Targets(), want);
    uint32_t pass = 0;
    for (const auto& c : Calls()) {
      if (c.target == addr::Model_HasPass) EXPECT_EQ(c.r3(), kModel);
      // Remembers the pass opened last, so the draw and the end that follow are checked against
      // it.
      if (c.target == addr::ModelDraw_BeginPass) pass = c.r3();
      if (c.target == addr::ModelDraw_EndPass) EXPECT_EQ(c.r3(), pass);
      if (c.target == addr::Model_DrawSortClass) {
        EXPECT_EQ(c.r3(), kModel);
        EXPECT_EQ(c.r4(), pass);
        // An unskinned node hands over no palette.
        EXPECT_EQ(c.r5(), 0u);
        EXPECT_EQ(c.r6(), kNode + node::kDrawParams);
      }
    }
  }
}

TEST_F(SceneDrawingTest, APlainNodeIsDrawnWithTheModelsUniformScale) {
  Call(addr::SceneNode_DrawSortClass, {kNode, kModel, 2});
  const auto scale = CallsTo(addr::Render_SetWorldScale);
  ASSERT_EQ(scale.size(), 1u);
  // 2.5 is exact as float and as double, so plain equality holds.
  EXPECT_EQ(scale[0].f[0], 2.5);
  EXPECT_TRUE(CallsTo(addr::Render_SetWorldMatrix).empty());
}

TEST_F(SceneDrawingTest, ANodeWithATransformIsDrawnWithItsWorldMatrix) {
  // A transform without a skeleton selects the computed matrix; with a skeleton the transform
  // record itself is used.
  PutU32(kNode + node::kTransform, kTransform);
  Call(addr::SceneNode_DrawSortClass, {kNode, kModel, 3});
  const auto world = CallsTo(addr::SceneNode_ComputeWorldMatrix);
  ASSERT_EQ(world.size(), 1u);
  EXPECT_EQ(world[0].r3(), kNode);
  EXPECT_EQ(world[0].r4(), kModel);
  const auto set = CallsTo(addr::Render_SetWorldMatrix);
  ASSERT_EQ(set.size(), 1u);
  // r5 of the compute call is its output address, and the same address must reach the device.
  EXPECT_EQ(set[0].r3(), world[0].r5()) << "the matrix it computed";
  EXPECT_EQ(set[0].r3() % 16, 0u);
  const auto draw = CallsTo(addr::Model_DrawSortClass);
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].r5(), 0u);
}

TEST_F(SceneDrawingTest, ASkinnedNodeIsDrawnWithItsPaletteAndTransformRecord) {
  Skinned(1);
  PutU32(guest::scene::kFrameNumber, 6);
  // This stub replaces the real builder, so r5 of the draw below must be its return value.
  Stub(addr::SceneNode_BuildSkinPalette, [this](vela::PPCContext& c, uint8_t*) {
    scale_ = Floats(c.r4.u32, 4);
    EXPECT_EQ(c.r4.u32 % 16, 0u);
    c.r3.u64 = kEven;
  });
  Call(addr::SceneNode_DrawSortClass, {kNode, kModel, 1});
  EXPECT_EQ(scale_, (std::vector<float>{2.5f, -0.0f, -0.0f, -0.0f}));
  // The palette comes before the world matrix, and SceneNode_ComputeWorldMatrix is not called for
  // a skinned node.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::SceneNode_BuildSkinPalette, addr::Render_SetWorldMatrix,
                                              addr::Model_DrawSortClass}));
  EXPECT_EQ(CallsTo(addr::Render_SetWorldMatrix)[0].r3(), kTransform);
  const auto draw = CallsTo(addr::Model_DrawSortClass)[0];
  EXPECT_EQ(draw.r3(), kModel);
  EXPECT_EQ(draw.r4(), 1u);
  EXPECT_EQ(draw.r5(), kEven);
  EXPECT_EQ(draw.r6(), kNode + node::kDrawParams);
}

TEST_F(SceneDrawingTest, ThePaletteIsBuiltOnceAFrameIntoTheBufferOfItsParity) {
  Skinned(2);
  // 41 is odd and selects kOdd; 42 further down selects kEven.
  PutU32(guest::scene::kFrameNumber, 41);
  EXPECT_EQ(BuildPalette(2.0f), kOdd);
  ASSERT_EQ(stored_.size(), 2u);
  EXPECT_EQ(U32(kNode + node::kPaletteFrame), 41u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(stored_[i].at, kOdd + 48 * i);
    // With scale 2, element 5 of bone 1 is 2 * (11 + 5) = 32, while element 13 lies in row 3 and
    // stays 24.
    const float first = float(10 * i) + 1.0f;
    for (uint32_t k = 0; k < 16; ++k)
      EXPECT_EQ(stored_[i].matrix[k], k < 12 ? 2.0f * (first + float(k)) : first + float(k))
          << "bone " << i << " element " << k << ": rows 0 to 2 scaled, row 3 kept";
  }
  const auto multiply = CallsTo(addr::Matrix44_Multiply);
  ASSERT_EQ(multiply.size(), 2u);
  // Bind is the left operand and current the right, both advancing 64 bytes per bone.
  EXPECT_EQ(multiply[1].r4(), kBind + 64);
  EXPECT_EQ(multiply[1].r5(), kCurrent + 64);
  // The same frame again: nothing built, even though the bones changed.
  PutFloat(kCurrent, 50.0f);
  EXPECT_EQ(BuildPalette(2.0f), kOdd);
  EXPECT_TRUE(stored_.empty());
  EXPECT_TRUE(Calls().empty());
  // The next frame builds into the other buffer.
  PutU32(guest::scene::kFrameNumber, 42);
  EXPECT_EQ(BuildPalette(1.0f), kEven);
  ASSERT_EQ(stored_.size(), 2u);
  EXPECT_EQ(stored_[0].at, kEven);
  // 0 from bind plus the changed 50 at scale 1: the new pose is picked up once the frame number
  // moves on.
  EXPECT_EQ(stored_[0].matrix[0], 50.0f);
}

TEST_F(SceneDrawingTest, NoBonesWriteNothingButTheFrame) {
  // -1 shows that the count is signed; read as unsigned it would mean over four billion bones.
  for (const int32_t bones : {0, -1}) {
    Skinned(bones);
    PutU32(guest::scene::kFrameNumber, 8);
    const auto before = Snapshot();
    EXPECT_EQ(BuildPalette(1.0f), kEven);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(U32(kNode + node::kPaletteFrame), 8u);
    // The scale vector is allowed to change because BuildPalette writes it after the snapshot.
    const auto changes = before.ChangesOutside({{kNode + node::kPaletteFrame, 4}, {0x55700000u, 16},
                                                {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

}  // namespace
