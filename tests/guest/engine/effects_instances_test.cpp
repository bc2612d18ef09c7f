// Nodes drawn as model instances: the instance matrices and colours, batches of 256 and the depth state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// A node's elements are turned into model instances: the routine walks the node's linked list,
// writes one matrix and one colour per element into two fixed arrays, and calls the model draw
// when 256 are gathered or the list ends. Setup builds the chain from node to template to model
// set to model, with plain values that let results be worked out by hand. Tests then change single
// fields, chiefly the flag word at template + 432, and read the arrays back. The rotation and
// multiply stubs do nothing, so the matrices show what was written before those calls.
constexpr uint32_t kQ = 0x82000AA0u, kK = 0x82000A30u;
constexpr uint32_t kBandLow = 0x8201EB70u, kBandHigh = 0x82004BCCu;
constexpr uint32_t kMinScale = 0x82022D70u, kAngleFactor = 0x8200E1E8u;
constexpr uint32_t kZeroVector = 0x8200DAF0u, kRefVector = 0x8200DB60u;
constexpr uint32_t kPermuteP = 0x8200DA80u, kPermuteQ = 0x8200DA90u;
constexpr uint32_t kCurrentView = 0x83E5EFB0u;
constexpr uint32_t kDepthState = 0x83A4EC54u;
constexpr uint32_t kCameraX = 0x848052C0u, kCameraY = 0x848052D0u, kCameraZ = 0x848052E0u;
constexpr uint32_t kCameraPos = 0x848052F0u;
// A matrix takes 64 bytes, and 256 x 64 = 0x4000 is exactly the distance to the colours. A batch
// longer than 256 would write into them.
constexpr uint32_t kMatrices = 0x84805300u, kColours = 0x84809300u;

constexpr uint32_t kDepthOn = 0x823F43E0u, kDepthOff = 0x823F4400u;
constexpr uint32_t kRotateX = 0x83A12268u, kRotateY = 0x83A123A0u, kRotateZ = 0x83A12558u;
constexpr uint32_t kInBounds = 0x824329C0u, kVec3Normalize = 0x823FEEB8u, kMultiply = 0x82402970u;
const uint32_t kModelDraw = guest::addr::Model_DrawInstances;

constexpr uint32_t kNode = 0x40000000u;
constexpr uint32_t kTemplate = 0x40001000u;
constexpr uint32_t kModelSet = 0x40002000u;
constexpr uint32_t kModel = 0x40002100u;
constexpr uint32_t kList = 0x40003000u;
constexpr uint32_t kElements = 0x40100000u;  // 112-byte elements, 128 bytes apart

// The 16 bytes in front leave room for the link, which starts 8 bytes before the element, and keep
// the vectors aligned.
uint32_t Element(int i) { return kElements + 16 + 128 * uint32_t(i); }
using V = std::array<float, 4>;

class InstanceDrawTest : public engine_test::VectorTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kQ, 0.0f);
    PutFloat(kK, 1.0f);
    PutFloat(kBandLow, -0.001f);
    PutFloat(kBandHigh, 0.001f);
    // The first component is the minimum; the 9s would show up in a matrix if another one were
    // used.
    PutVec(kMinScale, 0.125f, 9, 9, 9);
    PutFloat(kAngleFactor, 2.0f);
    PutVec(kZeroVector, 0, 0, 0, 0);
    PutU32(kCurrentView, 0x40004000u);
    // The value is neither 0 nor 1, so the first draw finds a change whichever depth state it
    // wants.
    PutU32(kDepthState, 0xFFFFFFFFu);
    PutVec(kCameraX, 1, 0, 0, 0);
    PutVec(kCameraY, 0, 1, 0, 0);
    PutVec(kCameraZ, 0, 0, 1, 0);
    PutVec(kCameraPos, 0, 0, -2, 0);

    PutU32(kNode + 92, kTemplate);
    PutU32(kNode + 96, kList);
    PutVec(kNode + 16, 0, 0, 0, 1);
    PutVec(kNode + 64, 1, 1, 1, 1);
    PutU32(kTemplate + 456, kModelSet);
    PutU32(kModelSet + 16, kModel);
    PutFloat(kModel + 96, 2.0f);
    PutU32(kModel + 108, 3);

    for (uint32_t a : {kDepthOn, kDepthOff, kRotateX, kRotateY, kRotateZ, kMultiply}) Stub(a);
    Stub(kModelDraw, [this](vela::PPCContext& c, uint8_t*) { batches_.push_back(c.r4.u32); });
    // The stub answers 1 when the first three components are exactly 0, which is how the routine
    // recognises a missing direction.
    Stub(kInBounds, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Float(c.r3.u32) == 0 && Float(c.r3.u32 + 4) == 0 && Float(c.r3.u32 + 8) == 0 ? 1 : 0;
    });
    Stub(kVec3Normalize, [this](vela::PPCContext& c, uint8_t*) {
      // The three components are read before the first write, so source and destination may be the
      // same vector. A zero vector would divide by zero.
      const float x = Float(c.r4.u32), y = Float(c.r4.u32 + 4), z = Float(c.r4.u32 + 8);
      const float len = std::sqrt(x * x + y * y + z * z);
      PutFloat(c.r3.u32, x / len);
      PutFloat(c.r3.u32 + 4, y / len);
      PutFloat(c.r3.u32 + 8, z / len);
    });
  }

  // n elements: position (i, 0, 0, 1), colour (0.5, 0.5, 0.5, 1), scale (1, 2, 0, 0), no direction.
  void LayOutElements(int n) {
    // List pointers refer to the link, not the element: the head is the element's address minus 8,
    // and the next pointer is the link's second word, at element - 4. Zero ends the list.
    PutU32(kList, n > 0 ? Element(0) - 8 : 0);
    for (int i = 0; i < n; ++i) {
      const uint32_t e = Element(i);
      PutVec(e + 0, float(i), 0, 0, 1);
      PutVec(e + 16, 0.5f, 0.5f, 0.5f, 1);
      PutVec(e + 32, 1, 2, 0, 0);
      PutVec(e + 48, 0, 0, 0, 0);
      PutFloat(e + 96, 0.25f);
      PutFloat(e + 100, 0.5f);
      PutFloat(e + 104, 0.75f);
      PutU32(e - 4, i + 1 < n ? Element(i + 1) - 8 : 0);
    }
  }
  void Draw() {
    ctx().r3.u64 = kNode;
    Run(guest::EffectNode_DrawInstances);
  }

  std::vector<uint32_t> batches_;
};

TEST_F(InstanceDrawTest, GivesUpWithoutSomethingToDraw) {
  struct Case {
    const char* name;
    uint32_t address, value;
  };
  // In the last case the head is 0xFFFFFFF8, and adding 8 wraps to 0 in 32 bits, so the element
  // address is null although the head is not. A size of 0 lies inside the band from -0.001 to
  // 0.001.
  const Case cases[] = {{"NoModelSet", kTemplate + 456, 0}, {"NoView", kCurrentView, 0},
                        {"NoModel", kModelSet + 16, 0},     {"NotKind3", kModel + 108, 2},
                        {"SizeInsideTheBand", kModel + 96, 0}, {"EmptyList", kList, 0},
                        {"ListEndsAtOnce", kList, 0xFFFFFFF8u}};
  LayOutElements(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old value is put back after the draw, so a case differs from a drawable node in one
    // word.
    const uint32_t saved = U32(c.address);
    PutU32(c.address, c.value);
    const auto snapshot = Snapshot();
    Draw();
    EXPECT_TRUE(Calls().empty());
    // The routine may use its own stack frame; the rest of memory, including the depth state, must
    // stay unchanged.
    EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
    PutU32(c.address, saved);
  }
}

TEST_F(InstanceDrawTest, BatchesOf256) {
  struct Case {
    int elements;
    std::vector<uint32_t> batches;
  };
  // 256 is the edge: a full batch is drawn once, with no empty batch after it, while 257 leaves a
  // second batch of one.
  for (const Case& c : {Case{1, {1}}, Case{256, {256}}, Case{257, {256, 1}}}) {
    batches_.clear();
    ClearCalls();
    LayOutElements(c.elements);
    Draw();
    EXPECT_EQ(batches_, c.batches) << c.elements;
    for (const auto& call : CallsTo(kModelDraw)) EXPECT_EQ(call.r3(), kModel);
  }
  // The second batch starts at the beginning of the arrays again: element 256 is in slot 0.
  EXPECT_EQ(Vec(kMatrices + 48)[0], 256.0f);
}

TEST_F(InstanceDrawTest, ScaleMatrixWithMinimumScaleThenTheThreeRotations) {
  // Two elements are laid out so that the checks can look at slot 1, which also proves the step of
  // 64 bytes per matrix and 16 per colour.
  LayOutElements(2);
  PutFloat(kTemplate + 440, 0.0f);  // no offset
  Draw();
  // Element 1: scale (1, 2, 0) x 2 = (2, 4, 0), the zero raised to the minimum 0.125.
  EXPECT_EQ(Vec(kMatrices + 64 + 0), (V{2, 0, 0, 0}));
  EXPECT_EQ(Vec(kMatrices + 64 + 16), (V{0, 4, 0, 0}));
  EXPECT_EQ(Vec(kMatrices + 64 + 32), (V{0, 0, 0.125f, 0}));
  // Row 3 is the element's own position, because the flag that adds the node's position is not
  // set.
  EXPECT_EQ(Vec(kMatrices + 64 + 48), (V{1, 0, 0, 1}));
  const std::vector<uint32_t> rotations = {kRotateX, kRotateY, kRotateZ, kRotateX, kRotateY, kRotateZ};
  std::vector<uint32_t> seen;
  for (uint32_t t : Targets(Calls())) {
    if (t == kRotateX || t == kRotateY || t == kRotateZ) seen.push_back(t);
  }
  EXPECT_EQ(seen, rotations);
  const auto x = CallsTo(kRotateX);
  EXPECT_EQ(x.at(1).r3(), kMatrices + 64);
  // Angles are multiplied by the factor of 2 before the call: 0.25, 0.5 and 0.75 become 0.5, 1.0
  // and 1.5.
  EXPECT_EQ(x.at(1).f[0], 0.5);
  EXPECT_EQ(CallsTo(kRotateY).at(1).f[0], 1.0);
  EXPECT_EQ(CallsTo(kRotateZ).at(1).f[0], 1.5);
  // Colour: element colour times the node's, plus the base.
  EXPECT_EQ(Vec(kColours + 16), (V{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(InstanceDrawTest, DepthBiasMovesTheInstanceAlongTheCameraLine) {
  LayOutElements(1);
  PutFloat(kTemplate + 440, 3.0f);
  PutU32(kTemplate + 432, 0x1);  // relative to the node
  PutVec(kNode + 16, 0, 0, 2, 1);
  Draw();
  // Camera to node: (0, 0, 4), unit (0, 0, 1); row 3 = element + node + 3 x that.
  EXPECT_EQ(Vec(kMatrices + 48), (V{0, 0, 5, 2}));
}

TEST_F(InstanceDrawTest, CameraFacingIgnoresScaleAnglesAndBias) {
  LayOutElements(1);
  PutU32(kTemplate + 432, 0x4);
  PutFloat(kTemplate + 440, 3.0f);
  PutVec(kCameraX, 1, 2, 3, 4);
  PutVec(kCameraY, 5, 6, 7, 8);
  PutVec(kCameraZ, 9, 10, 11, 12);
  Draw();
  EXPECT_EQ(Vec(kMatrices + 0), (V{2, 4, 6, 8}));
  // Rows 1 and 2 take the camera's axes in swapped order: row 1 is the Z axis and row 2 the Y
  // axis, both times the model size of 2. The element's scale of (1, 2, 0) would have given other
  // factors.
  EXPECT_EQ(Vec(kMatrices + 16), (V{18, 20, 22, 24}));
  EXPECT_EQ(Vec(kMatrices + 32), (V{10, 12, 14, 16}));
  EXPECT_EQ(Vec(kMatrices + 48), (V{0, 0, 0, 1}));
  EXPECT_TRUE(CallsTo(kRotateX).empty());
}

TEST_F(InstanceDrawTest, OrientAlongAZeroDirectionUsesTheNodesDirection) {
  LayOutElements(1);
  PutU32(kTemplate + 432, 0x20);
  // The length of 3 shows that the direction is normalised before use: the basis below contains
  // (1, 0, 0).
  PutVec(kNode + 48, 3, 0, 0, 0);
  PutVec(kRefVector, 0, 0, 1, 0);
  // P = (y, z, x, w) and Q = (z, x, y, w) as byte permutes: the cross product's two halves.
  PutBytes(kPermuteP, {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15});
  PutBytes(kPermuteQ, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15});
  std::vector<V> basis;
  // The basis is copied inside the stub, since r4 points to working memory that need not outlive
  // the draw.
  Stub(kMultiply, [&](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, kMatrices);
    for (uint32_t r = 0; r < 4; ++r) basis.push_back(Vec(c.r4.u32 + 16 * r));
  });
  Draw();
  EXPECT_EQ(CallsTo(kInBounds).at(0).r3(), Element(0) + 48);
  EXPECT_EQ(CallsTo(kVec3Normalize).size(), 3u);
  ASSERT_EQ(basis.size(), 4u);
  // Dn = (1, 0, 0); c0 = A x Dn = (0, 1, 0); c2 = Dn x c0 = (0, 0, 1).
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(basis[0][i], (V{0, 1, 0, 0})[i]);
    EXPECT_EQ(basis[1][i], (V{1, 0, 0, 0})[i]);
    EXPECT_EQ(basis[2][i], (V{0, 0, 1, 0})[i]);
  }
  EXPECT_EQ(basis[3], (V{0, 0, 0, 0}));
  EXPECT_TRUE(CallsTo(kRotateX).empty());
}

TEST_F(InstanceDrawTest, DepthStateIsSwitchedOnlyOnAChange) {
  LayOutElements(1);
  // This flag asks for depth off, stored as state 1. The second draw finds 1 already stored and
  // makes no call; clearing the flag leads to one depth-on call and state 0.
  PutU32(kTemplate + 432, 0x400);
  Draw();
  EXPECT_EQ(CallsTo(kDepthOff).size(), 1u);
  EXPECT_EQ(U32(kDepthState), 1u);
  Draw();
  EXPECT_EQ(CallsTo(kDepthOff).size(), 1u);
  PutU32(kTemplate + 432, 0);
  Draw();
  EXPECT_EQ(CallsTo(kDepthOn).size(), 1u);
  EXPECT_EQ(U32(kDepthState), 0u);
}

}  // namespace
