// Lighting and fog constants: the LightingState setters, the 19-register upload and the c14 writers.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/guest/platform/render/render_fixture.h"

namespace render_test {
namespace {

using vela::d3d::Op;
namespace rec = vela::d3d::rec;

// Checks the path of lighting and fog values from the setters to the shader constants. Setters
// write floats into one record at kState and raise its dirty byte; the upload routine packs a
// dirty record into 19 registers for both shader stages and lowers the byte again. The record
// holds three lights of 60 bytes each, then fog from +180, a vector at +212 and ambient at +224.
// The c14 writers bypass the record and store straight into the device's constant copy.
constexpr uint32_t kState = 0x83A38B58;
constexpr uint32_t kDirty = kState + 240;
constexpr uint32_t kOverrideFlag = 0x83E5EA20;
constexpr uint32_t kResource = 0x83E5E8A8;
constexpr uint32_t kViewCache = 0x83E5DAE0;
constexpr uint32_t kVec = 0x40030000;  // 16-byte aligned argument vectors

class LightingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The colour setters clamp against these two guest vectors, so they must hold 0 and 1 before
    // any colour is set.
    PutVec(0x8200DAF0, 0, 0, 0, 0);  // colour floor
    PutVec(0x8200DB00, 1, 1, 1, 1);  // colour ceiling
  }
  void PutVec(uint32_t a, float x, float y, float z, float w) {
    PutFloat(a, x);
    PutFloat(a + 4, y);
    PutFloat(a + 8, z);
    PutFloat(a + 12, w);
  }
  std::vector<float> Floats(uint32_t a, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Float(a + 4 * i));
    return out;
  }
};

// With (1, 2, 3) scaled by 2 and moved by (10, 20, 30) the position becomes (12, 24, 36). The
// direction (0, 0, -1) is only scaled and becomes (0, 0, -2); it is not normalised.
TEST_F(LightingTest, SetLightTransformsByTheCachedViewMatrix) {
  // View: scale by 2 plus a translation row (10, 20, 30).
  PutVec(kViewCache, 2, 0, 0, 0);
  PutVec(kViewCache + 16, 0, 2, 0, 0);
  PutVec(kViewCache + 32, 0, 0, 2, 0);
  PutVec(kViewCache + 48, 10, 20, 30, 1);
  PutVec(kVec, 1, 2, 3, 1);
  PutVec(kVec + 16, 0, 0, -1, 0);
  ctx().r3.u64 = 1;
  ctx().r4.u64 = kVec;
  ctx().r5.u64 = kVec + 16;
  SetF(1, 0.5);
  SetF(2, 0.25);
  CallGuest(0x823F47B8);
  // Light 1 starts one 60-byte stride into the record.
  const uint32_t light = kState + 60;
  EXPECT_EQ(Floats(light, 3), (std::vector<float>{12, 24, 36})) << "position gets the translation row";
  EXPECT_EQ(Floats(light + 12, 3), (std::vector<float>{0, 0, -2})) << "direction does not";
  EXPECT_EQ(Floats(light + 48, 3), (std::vector<float>{0.5f, 0.25f, 0}));
  EXPECT_EQ(U8(kDirty), 1u);
  EXPECT_TRUE(log().calls().empty()) << "setters only mark the record dirty";
}

// Valid light indices are 0 to 2. The snapshot covers the dirty byte too, so a rejected index must
// not cause an upload.
TEST_F(LightingTest, SetLightWithIndexThreeChangesNothing) {
  ctx().r3.u64 = 3;
  ctx().r4.u64 = kVec;
  ctx().r5.u64 = kVec;
  auto snap = Snapshot();
  CallGuest(0x823F47B8);
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(LightingTest, LightColourIsClampedAndKeepsOnlyRgbForALight) {
  // The float at +36 follows the light's blue directly and belongs to the parameters. A setter
  // that copied all four components would replace the 9.
  PutFloat(kState + 36, 9);  // A0 beside the colour
  PutVec(kVec, 2, -1, 0.5f, 7);
  ctx().r3.u64 = 0;
  ctx().r4.u64 = kVec;
  CallGuest(0x823F48A0);
  EXPECT_EQ(Floats(kState + 24, 4), (std::vector<float>{1, 0, 0.5f, 9}));
  // Index 3 selects the ambient colour, where the fourth component is stored as well and 7 is
  // clamped to 1.
  ctx().r3.u64 = 3;
  ctx().r4.u64 = kVec;
  CallGuest(0x823F48A0);
  EXPECT_EQ(Floats(kState + 224, 4), (std::vector<float>{1, 0, 0.5f, 1})) << "ambient keeps all four";
  EXPECT_EQ(U8(kDirty), 1u);
}

TEST_F(LightingTest, LightParamsAndTheIndexTest) {
  // The words are the single-precision bit patterns of 1, 2 and 3.
  PutWords(kVec, {0x3F800000, 0x40000000, 0x40400000});
  ctx().r3.u64 = 2;
  ctx().r4.u64 = kVec;
  CallGuest(0x823F4920);
  EXPECT_EQ(Floats(kState + 120 + 36, 3), (std::vector<float>{1, 2, 3}));
  PutU8(kDirty, 0);
  ctx().r3.u64 = 3;
  CallGuest(0x823F4920);
  EXPECT_EQ(U8(kDirty), 0u);
}

TEST_F(LightingTest, ClearLightColour) {
  PutVec(kState + 24, 1, 1, 1, 1);
  PutVec(kState + 224, 1, 1, 1, 1);
  ctx().r3.u64 = 0;
  CallGuest(0x823F40B8);
  // Unlike the colour setter, clearing a light also zeroes the float at +36.
  EXPECT_EQ(Floats(kState + 24, 4), (std::vector<float>{0, 0, 0, 0})) << "r, g, b and A0";
  ctx().r3.u64 = 3;
  CallGuest(0x823F40B8);
  EXPECT_EQ(Floats(kState + 224, 4), (std::vector<float>{0, 0, 0, 0}));
  PutU8(kDirty, 0);
  // An index above 3 writes no colour yet still raises the dirty byte, whereas the light setters
  // leave it alone for an index they reject.
  ctx().r3.u64 = 5;
  auto snap = Snapshot();
  CallGuest(0x823F40B8);
  EXPECT_EQ(U8(kDirty), 1u) << "dirty even for an index above 3";
  EXPECT_TRUE(snap.ChangesOutside({{kDirty, 1}, {kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(LightingTest, FogScaleAndTerm) {
  PutFloat(kState + 196, 3);  // F
  PutVec(kVec, 0.1f, 0.2f, 0.3f, 0.4f);
  ctx().r5.u64 = kVec;
  SetF(1, 10);
  SetF(2, 14);
  CallGuest(0x823F4960);
  EXPECT_EQ(Floats(kState + 180, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  // The scale is 1 / (14 - 10) = 0.25 and the term is F times the scale, 3 * 0.25 = 0.75. F must
  // be in the record before the call, as it is read from there.
  EXPECT_EQ(Floats(kState + 196, 4), (std::vector<float>{3, 10, 0.25f, 0.75f}));
  SetF(1, 5);
  SetF(2, 5);
  CallGuest(0x823F4960);
  EXPECT_EQ(Floats(kState + 200, 3), (std::vector<float>{5, 0, 0})) << "an empty range gives scale K0";
  // The range is 2^-30, whose reciprocal is 2^30. Rounding the start to a float first would give
  // 1, an empty range and a scale of 0.
  ctx().f1.f64 = 1 - std::ldexp(1.0, -30);  // single precision would make it 1
  SetF(2, 1);
  CallGuest(0x823F4960);
  EXPECT_EQ(Float(kState + 204), 0x1p30f) << "the range is taken from the doubles before it is rounded";
  SetF(1, INFINITY);
  SetF(2, INFINITY);
  CallGuest(0x823F4960);
  // Compared as bits, because a NaN is unequal to itself and its sign matters here: x86 yields a
  // NaN with the sign bit set for the same subtraction.
  EXPECT_EQ(U32(kState + 204), 0x7FC00000u) << "inf - inf: the console's positive NaN";
  EXPECT_EQ(U32(kState + 208), 0x7FC00000u);
}

TEST_F(LightingTest, StateFloatPairLeavesDirtyAlone) {
  PutFloat(kState + 196, 3);
  PutFloat(kState + 208, 4);
  PutU8(kResource + 353, 1);
  // Zeroes F and the fog term together with the resource byte at +353, without asking for an
  // upload.
  CallGuest(0x823F4488);
  EXPECT_EQ(Float(kState + 196), 0.0f);
  EXPECT_EQ(Float(kState + 208), 0.0f);
  EXPECT_EQ(U8(kResource + 353), 0u);
  EXPECT_EQ(U8(kDirty), 0u);
}

TEST_F(LightingTest, UploadPacksNineteenRegistersForBothStages) {
  // Each float is 100 plus its index, so a misplaced component shows up by value. The loop also
  // runs over the dirty byte at +240, which is why that byte is set afterwards.
  for (int i = 0; i < 61; ++i) PutFloat(kState + 4 * i, float(100 + i));  // distinct values, +0..+243
  PutU8(kDirty, 1);
  CallGuest(0x823F5610);
  const auto vs = D3DCalls(Op::kSetVertexShaderConstantF);
  const auto ps = D3DCalls(Op::kSetPixelShaderConstantF);
  ASSERT_EQ(vs.size(), 1u);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(log().calls()[0].op, Op::kSetVertexShaderConstantF) << "vertex first";
  EXPECT_EQ(vs[0].r[1], 15u);
  EXPECT_EQ(vs[0].r[3], 19u);
  // One bit stands for four registers, counted from the top. Vertex registers 15 to 33 lie in
  // groups 3 to 8, bits 60 to 55; pixel registers 0 to 18 lie in groups 0 to 4, the top five bits.
  EXPECT_EQ(vs[0].mask, 0x1F80000000000000ull);
  EXPECT_EQ(ps[0].r[1], 0u);
  EXPECT_EQ(ps[0].r[3], 19u);
  EXPECT_EQ(ps[0].mask, 0xF800000000000000ull);
  EXPECT_EQ(vs[0].data, ps[0].data);
  auto f = [](int offset) { return float(100 + offset / 4); };
  const uint32_t block = device() + rec::kVertexConstants + 16 * 15;
  auto reg = [&](int k) { return Floats(block + 16 * k, 4); };
  EXPECT_EQ(reg(0), (std::vector<float>{f(180), f(184), f(188), f(192)}));
  EXPECT_EQ(reg(1), (std::vector<float>{f(196), f(200), f(204), f(208)}));
  EXPECT_EQ(reg(2), (std::vector<float>{f(212), f(216), f(220), 1}));
  EXPECT_EQ(reg(3), (std::vector<float>{f(224), f(228), f(232), f(236)}));
  // Five registers for each light follow the four shared ones, so light 2 fills registers 14 to 18
  // of the block. The float at +36 is sent twice, as w of the colour and as x of the next
  // register.
  for (int i = 0; i < 3; ++i) {
    const int l = 60 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(reg(4 + 5 * i), (std::vector<float>{f(l), f(l + 4), f(l + 8), 1}));
    EXPECT_EQ(reg(5 + 5 * i), (std::vector<float>{f(l + 12), f(l + 16), f(l + 20), 1}));
    EXPECT_EQ(reg(6 + 5 * i), (std::vector<float>{f(l + 24), f(l + 28), f(l + 32), f(l + 36)}));
    EXPECT_EQ(reg(7 + 5 * i), (std::vector<float>{f(l + 36), f(l + 40), f(l + 44), 1}));
    EXPECT_EQ(reg(8 + 5 * i), (std::vector<float>{f(l + 48), f(l + 52), f(l + 56), 1}));
  }
  EXPECT_EQ(Bytes(device() + rec::kPixelConstants, 19 * 16), Bytes(block, 19 * 16));
  EXPECT_EQ(U8(kDirty), 0u);
  log().Clear();
  CallGuest(0x823F5610);
  EXPECT_TRUE(log().calls().empty()) << "a clean record uploads nothing";
}

TEST_F(LightingTest, OverrideCopiesIntoTheRecordWithoutUploading) {
  const float o[7] = {10, 11, 12, 13, 14, 15, 16};
  for (int k = 0; k < 7; ++k) PutFloat(0x83A38C4C + 4 * k, o[k]);
  PutFloat(kState + 236, 0.5f);  // ambient a stays
  PutU8(kOverrideFlag, 1);
  CallGuest(0x823F5610);
  EXPECT_TRUE(log().calls().empty());
  // The seven override floats are not in record order: red, green and blue come from entries 4, 3
  // and 5, the vector at +212 from entries 2, 1 and 0, and entry 6 fills all three ambient
  // components.
  EXPECT_EQ(Floats(kState + 24, 3), (std::vector<float>{14, 13, 15}));
  EXPECT_EQ(Floats(kState + 212, 3), (std::vector<float>{12, 11, 10}));
  EXPECT_EQ(Floats(kState + 224, 4), (std::vector<float>{16, 16, 16, 0.5f}));
  EXPECT_EQ(U8(kDirty), 0u);
}

TEST_F(LightingTest, StateWordWritesC14AndMarksItsGroup) {
  PutU64(device() + rec::kVertexConstDirty, 1);
  PutVec(kVec, 1, 2, 3, 4);
  ctx().r3.u64 = kVec;
  CallGuest(0x823F4700);
  EXPECT_EQ(Floats(device() + 0x860, 4), (std::vector<float>{1, 2, 3, 4}));
  // Register 14 is in group 3, which is bit 60. The bit set beforehand must remain, so the mask is
  // combined and not overwritten.
  EXPECT_EQ(U64(device() + rec::kVertexConstDirty), 0x1000000000000001ull);
  EXPECT_TRUE(log().calls().empty());
}

TEST_F(LightingTest, StateBlockFillsC14AndTheResourceVectors) {
  // Filled with -1 to reveal which components are written: only the vector at +284 gets all four,
  // the others keep their w.
  for (uint32_t off : {284u, 300u, 316u, 332u}) PutVec(kResource + off, -1, -1, -1, -1);
  PutVec(kVec, 1, 2, 3, 4);
  PutVec(kVec + 16, 5, 6, 7, 8);
  PutVec(kVec + 32, 9, 10, 11, 12);
  PutVec(kVec + 48, 13, 14, 15, 16);
  ctx().r3.u64 = kVec;
  ctx().r4.u64 = kVec + 16;
  ctx().r5.u64 = kVec + 32;
  ctx().r6.u64 = kVec + 48;
  CallGuest(0x823F4648);
  EXPECT_EQ(Floats(device() + 0x860, 4), (std::vector<float>{13, 14, 15, 16}));
  EXPECT_EQ(Floats(kResource + 284, 4), (std::vector<float>{13, 14, 15, 16}));
  EXPECT_EQ(Floats(kResource + 300, 4), (std::vector<float>{5, 6, 7, -1}));
  EXPECT_EQ(Floats(kResource + 316, 4), (std::vector<float>{9, 10, 11, -1}));
  EXPECT_EQ(Floats(kResource + 332, 4), (std::vector<float>{1, 2, 3, -1}));
  // +328 is the w of the vector at +316, the one the block writer left at -1, so this routine
  // supplies it separately.
  SetF(1, 0.75);
  CallGuest(0x823F4748);
  EXPECT_EQ(Float(kResource + 328), 0.75f);
}

}  // namespace
}  // namespace render_test
