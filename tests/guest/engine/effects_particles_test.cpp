// The particle renderer: rotated quads, state caching, culling, the fill budget and the arena batches.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

constexpr uint32_t kQ = 0x82000AA0u, kK = 0x82000A30u;
constexpr uint32_t kBandLow = 0x8201EB70u, kBandHigh = 0x82004BCCu;
constexpr uint32_t kSignMask = 0x8200DBD0u, kBudgetBias = 0x8201EC70u;
constexpr uint32_t kOneVector = 0x8200DB00u, kZeroVector = 0x8200DAF0u;

// The texture and blend words remember what was last set and outlive a draw, so a following node
// with the same values can skip the calls.
constexpr uint32_t kTexture = 0x84805294u, kBlend = 0x84805298u;
constexpr uint32_t kBatchStart = 0x848052A0u, kBatchCursor = 0x848052A4u, kTextureOff = 0x848052A8u;
// kDepthOffState holds 1 after depth testing was switched off and 0 after it was switched back on.
constexpr uint32_t kDepthOffState = 0x83A4EC54u, kFillScale = 0x83A4EC60u;
constexpr uint32_t kCameraX = 0x848052C0u, kCameraY = 0x848052D0u, kCameraPos = 0x848052F0u;
constexpr uint32_t kArenaCursor = 0x83E3D8FCu;

constexpr uint32_t kColorPack = 0x82432DF8u, kSinCos = 0x82432930u;
constexpr uint32_t kAllocB = 0x821738A0u, kQuadsDraw = 0x82432838u, kDebugSink = 0x8394B190u;
constexpr uint32_t kUnbind0 = 0x823F7578u, kBind0 = 0x823F8550u, kSetBlendMode = 0x824327E0u;
constexpr uint32_t kDepthOn = 0x823F43E0u, kDepthOff = 0x823F4400u;

constexpr uint32_t kNode = 0x40000000u;
constexpr uint32_t kTemplate = 0x40001000u;
constexpr uint32_t kItem = 0x40002000u;
constexpr uint32_t kParticles = 0x40010000u;  // 64-byte records, 80 bytes apart
constexpr uint32_t kPlane = 0x40003000u;
constexpr uint32_t kArena = 0x50000000u;
constexpr uint32_t kOut = 0x40004000u;
constexpr uint32_t kVectors = 0x40005000u;

// The record starts 16 bytes into its 80-byte slot, which leaves room for the list link in front
// of it. Particle(0) is 0x40010010.
uint32_t Particle(int i) { return kParticles + 16 + 80 * uint32_t(i); }

// Lays out one node with its template, particle slot and plane in guest memory. Quad_BuildRotated
// is replaced by a recorder, so the draw tests check which quads are requested and with what
// arguments, and leave the vertices to the test of the quad routine itself.
class ParticleTest : public engine_test::VectorTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kQ, 0.0f);
    PutFloat(kK, 1.0f);
    PutFloat(kBandLow, -0.001f);
    PutFloat(kBandHigh, 0.001f);
    PutWords(kSignMask, {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u});
    PutVec(kBudgetBias, 0, 0, 0, 0);
    PutVec(kOneVector, 1, 1, 1, 1);
    PutVec(kZeroVector, 0, 0, 0, 0);
    PutVec(kCameraX, 1, 0, 0, 0);
    PutVec(kCameraY, 0, 1, 0, 0);
    PutFloat(kFillScale, 1.0f);
    PutU32(kArenaCursor, kArena);
    // Neither 0 nor 1, so the cached depth state matches no real setting when a test starts.
    PutU32(kDepthOffState, 0xFFFFFFFFu);

    // The node points to its template at +92 and to its particle slot at +96. Its centre is at +16
    // with the radius in the fourth float, and the colour at +64 multiplies that of the particles.
    PutU32(kNode + 92, kTemplate);
    PutU32(kNode + 96, kItem);
    PutVec(kNode + 16, 0, 0, 0, 2.0f);  // radius 2
    PutVec(kNode + 64, 1, 1, 1, 1);
    // In the template, +428 is the blend mode, +432 the flags, +440 the depth offset and +452 the
    // texture object, where 0 means no texture.
    PutU32(kTemplate + 428, 3);
    PutU32(kTemplate + 432, 0);
    PutFloat(kTemplate + 440, 0.0f);
    PutU32(kTemplate + 452, 0);
    // The depth plane z = 10 seen from below: dist = 10 - z.
    PutVec(kPlane, 0, 0, 1, 10.0f);

    // Returns the cursor without advancing it, so a changed cursor in a test was written by the
    // draw routine itself.
    Stub(kAllocB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(kArenaCursor); });
    Stub(kQuadsDraw);
    for (uint32_t a : {kDebugSink, kUnbind0, kBind0, kSetBlendMode, kDepthOn, kDepthOff}) Stub(a);
    // Position and colour are copied during the call, since their memory may be reused for the
    // next particle. The other arguments stay addresses, which lets a test check that they point
    // into the particle record or at the camera axes.
    Stub(guest::addr::Quad_BuildRotated, [this](vela::PPCContext& c, uint8_t*) {
      quads_.push_back({c.r3.u32, Vec(c.r4.u32), Vec(c.r6.u32), c.r5.u32, c.r7.u32, c.r8.u32, c.r9.u32});
    });
  }

  struct Quad {
    uint32_t out;
    std::array<float, 4> world, colour;
    uint32_t half, angle, axis_a, axis_b;
  };

  // n particles at z = 0 (dist 10), half-size (hx, hy), colour (0.5, 0.5, 0.5, 1), in list order.
  void LayOutParticles(int n, float hx = 1.0f, float hy = 1.0f) {
    // List pointers aim 8 bytes before a record and the next link is the word 4 bytes before it. A
    // zero link ends the list, and with n = 0 the head itself is zero.
    PutU32(kItem, n > 0 ? Particle(0) - 8 : 0);
    for (int i = 0; i < n; ++i) {
      const uint32_t p = Particle(i);
      // The fourth float of the position, at +12, is the rotation angle, here 0.5.
      PutVec(p + 0, float(i), 0, 0, 0.5f);
      PutVec(p + 16, 0.5f, 0.5f, 0.5f, 1.0f);
      PutVec(p + 32, hx, hy, 0, 0);
      PutU32(p - 4, i + 1 < n ? Particle(i + 1) - 8 : 0);
    }
  }

  // The detail factor is passed as a double in f1. Its default of 0 means no fill budget, so tests
  // that don't set it draw every particle that is not culled.
  uint32_t Draw(double detail = 0.0, uint32_t node = kNode) {
    ctx().r3.u64 = node;
    ctx().r4.u64 = kPlane;
    ctx().f1.f64 = detail;
    Run(guest::EffectNode_DrawDetailed);
    return ctx().r3.u32;
  }

  std::vector<Quad> quads_;
};

// ---- Quad_BuildRotated ----

TEST_F(ParticleTest, QuadBuildRotatedWritesFourVerticesInTheGamesCornerOrder) {
  quads_.clear();
  // Puts the real routine back over the recorder that SetUp installed.
  Install(guest::addr::Quad_BuildRotated, &guest::Quad_BuildRotated);
  Stub(kColorPack, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xAABBCCDDu; });
  // A quarter turn: cos 0, sin 1, so U = B and V = -A.
  Stub(kSinCos, [this](vela::PPCContext& c, uint8_t*) {
    // r4 receives the cosine and r5 the sine. Only the first float of each may be used; a 9 from
    // another lane would show up in the corners.
    PutVec(c.r4.u32, 0.0f, 9, 9, 9);
    PutVec(c.r5.u32, 1.0f, 9, 9, 9);
  });
  const uint32_t centre = kVectors, half = kVectors + 16, colour = kVectors + 32, angle = kVectors + 48;
  PutVec(centre, 10, 20, 30, 0);
  // The half-size has two meaningful floats. The 99s would push the corners far off if they were
  // read.
  PutVec(half, 2, 3, 99, 99);
  PutVec(colour, 1, 1, 1, 1);
  PutFloat(angle, 1.5f);
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = centre;
  ctx().r5.u64 = half;
  ctx().r6.u64 = colour;
  ctx().r7.u64 = angle;
  ctx().r8.u64 = kCameraX;
  ctx().r9.u64 = kCameraY;
  Run(guest::Quad_BuildRotated);

  EXPECT_EQ(CallsTo(kColorPack).at(0).r3(), colour);
  // With M = (10, 20, 30) the first corner is M + 2U + 3V = (10 - 3, 20 + 2, 30) = (7, 22, 30).
  // The sign of U flips for the second, that of V for the third, and U flips back for the fourth.
  EXPECT_EQ(CallsTo(kSinCos).at(0).r3(), angle);
  // U = (0, 1, 0), V = (-1, 0, 0): corner = M +- 2U +- 3V.
  const float expected[4][5] = {{7, 22, 30, 0, 0}, {7, 18, 30, 1, 0}, {13, 18, 30, 1, 1}, {13, 22, 30, 0, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = kOut + 24 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(Float(v + 0), expected[i][0]);
    EXPECT_EQ(Float(v + 4), expected[i][1]);
    EXPECT_EQ(Float(v + 8), expected[i][2]);
    // Byte 0 is the lowest, so 0xAABBCCDD keeps AA on top and has DD, CC, BB below it.
    EXPECT_EQ(U32(v + 12), 0xAADDCCBBu);  // A, then the bytes 0, 1, 2 of the packed word
    EXPECT_EQ(Float(v + 16), expected[i][3]);
    EXPECT_EQ(Float(v + 20), expected[i][4]);
  }
}

// ---- EffectNode_DrawDetailed ----

TEST_F(ParticleTest, NodeWithoutParticlesChangesNoState) {
  // Both values mean an empty list: list pointers are 8 below the record, and 0xFFFFFFF8 + 8 wraps
  // around to 0.
  for (uint32_t first : {0u, 0xFFFFFFF8u}) {
    PutU32(kItem, first);
    // Stale values show that the batch words are cleared even when there is nothing to draw.
    PutU32(kBatchStart, 0x1234u);
    PutU32(kBatchCursor, 0x5678u);
    EXPECT_EQ(Draw(), 0u);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(U32(kBatchStart), 0u);
    EXPECT_EQ(U32(kBatchCursor), 0u);
  }
  PutU32(kNode + 96, 0);  // no particle slot at all
  EXPECT_EQ(Draw(), 0u);
  EXPECT_TRUE(Calls().empty());
}

// A quad takes four 24-byte vertices, 96 bytes, so ten fill 960. The full batch is drawn within
// the loop and a second one is allocated at once; it stays empty and must not cause a second draw
// call.
TEST_F(ParticleTest, TenParticlesMakeOneBatchInsideTheLoop) {
  LayOutParticles(10);
  EXPECT_EQ(Draw(), 0u);
  ASSERT_EQ(CallsTo(kQuadsDraw).size(), 1u);
  EXPECT_EQ(CallsTo(kQuadsDraw)[0].r3(), kArena);
  EXPECT_EQ(CallsTo(kQuadsDraw)[0].r4(), kArena + 960);
  ASSERT_EQ(CallsTo(kAllocB).size(), 2u);
  EXPECT_EQ(CallsTo(kAllocB)[0].r3(), 1008u);
  EXPECT_EQ(U32(kArenaCursor), kArena + 960);
  ASSERT_EQ(quads_.size(), 10u);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(quads_[i].out, kArena + 96 * i);
  EXPECT_EQ(U32(kBatchStart), 0u);
  EXPECT_EQ(U32(kBatchCursor), 0u);
}

// The eleventh quad opens the second batch at +960, and that batch is drawn after the loop with 96
// bytes, ending at +1056.
TEST_F(ParticleTest, ElevenParticlesDrawTenThenOne) {
  LayOutParticles(11);
  Draw();
  const auto draws = CallsTo(kQuadsDraw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].r3(), kArena);
  EXPECT_EQ(draws[0].r4(), kArena + 960);
  EXPECT_EQ(draws[1].r3(), kArena + 960);
  EXPECT_EQ(draws[1].r4(), kArena + 1056);
  EXPECT_EQ(U32(kArenaCursor), kArena + 1056);
  EXPECT_EQ(quads_.at(10).out, kArena + 960);
}

TEST_F(ParticleTest, QuadArgumentsComeFromTheParticleAndTheCamera) {
  LayOutParticles(2);
  PutVec(kNode + 64, 2.0f, 1.0f, 0.5f, 1.0f);
  Draw();
  ASSERT_EQ(quads_.size(), 2u);
  EXPECT_EQ(quads_[1].world, (std::array<float, 4>{1.0f, 0, 0, 0.5f}));
  // Particle colour (0.5, 0.5, 0.5, 1) times node colour (2, 1, 0.5, 1), lane by lane.
  EXPECT_EQ(quads_[1].colour, (std::array<float, 4>{1.0f, 0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(quads_[1].half, Particle(1) + 32);
  EXPECT_EQ(quads_[1].angle, Particle(1) + 12);
  EXPECT_EQ(quads_[1].axis_a, kCameraX);
  EXPECT_EQ(quads_[1].axis_b, kCameraY);
}

TEST_F(ParticleTest, ParticlesBeyondTheRadiusBehindThePlaneAreSkippedAndCostNothing) {
  LayOutParticles(3);
  PutFloat(Particle(0) + 8, 12.0f);  // dist -2: exactly minus the radius; costs 1 / (-2 + 1)^2 = 1
  PutFloat(Particle(1) + 8, 13.0f);  // dist -3: skipped; had it been counted, 100 / 4 would stop the loop
  PutVec(Particle(1) + 32, 10.0f, 10.0f, 0, 0);
  // The budget is 1 x 1.5. The first particle costs 1 and the third, at dist 10, costs 1 / 121, so
  // both fit once the second is left out.
  PutFloat(kFillScale, 1.5f);
  Draw(1.0f);
  ASSERT_EQ(quads_.size(), 2u);
  EXPECT_EQ(quads_[0].world[2], 12.0f);
  EXPECT_EQ(quads_[1].world[0], 2.0f);
}

struct BudgetCase {
  const char* name;
  float detail;
  float fill_scale;
  float bias;  // element 0 of the band test's vector
  int drawn;
};

// Runs the same five particles under different budgets.
class ParticleBudgetTest : public ParticleTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(ParticleBudgetTest, StopsOnceTheAreaPassesTheBudget) {
  // Half-size 11 x 11 at dist 10: area 121 / (10 + 1)^2 = 1 per particle.
  LayOutParticles(5, 11.0f, 11.0f);
  PutFloat(kFillScale, GetParam().fill_scale);
  PutVec(kBudgetBias, GetParam().bias, 0, 0, 0);
  Draw(GetParam().detail);
  EXPECT_EQ(int(quads_.size()), GetParam().drawn);
}

// The budget is detail x fill scale, and a particle that would take the sum above it is not drawn.
// With 2.5 the third particle makes 3 and stops the loop after two; with 1.5 x 2 = 3 the third
// just fits, since reaching the budget is allowed. A detail of zero or less turns the budget off.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleBudgetTest,
                         ::testing::Values(BudgetCase{"NoBudgetWithoutDetail", 0.0f, 0.5f, 0.0f, 5},
                                           BudgetCase{"NegativeDetail", -1.0f, 0.5f, 0.0f, 5},
                                           BudgetCase{"TwoAndAHalf", 1.0f, 2.5f, 0.0f, 2},
                                           BudgetCase{"ExactlyThree", 1.5f, 2.0f, 0.0f, 3},
                                           BudgetCase{"InsideTheBandCostsNothing", 1.0f, 0.5f, 10.0f, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The detail factor is the full double: one too small for single precision still keeps a budget, here one
// too small for even the first particle.
TEST_F(ParticleTest, ATinyDetailFactorStillKeepsABudget) {
  LayOutParticles(5, 11.0f, 11.0f);
  PutFloat(kFillScale, 0.5f);
  // 1e-50 is below the smallest single-precision value and would round to 0, which means no budget
  // and would draw all five.
  Draw(1e-50);
  EXPECT_TRUE(quads_.empty());
}

TEST_F(ParticleTest, DepthOffsetMovesTheOriginAlongTheCameraLine) {
  LayOutParticles(1);
  PutVec(kCameraPos, 0, 0, -4, 0);
  PutFloat(kTemplate + 440, 2.0f);
  Draw();
  ASSERT_EQ(quads_.size(), 1u);
  // The line from the camera at z = -4 through the origin at z = 0 points along +z, so an offset
  // of 2 gives z = 2. The fourth lane is not masked off and moves too, from 0.5 to 4.5.
  EXPECT_EQ(quads_[0].world, (std::array<float, 4>{0, 0, 2.0f, 0.5f + 2.0f * 2.0f}));
  // Inside the band the origin stays; relative particles start at the node.
  quads_.clear();
  // 0.0005 lies between kBandLow and kBandHigh, so it counts as no offset. Flag 0x1000000 adds the
  // node's centre in all four lanes, which turns the fourth into 0.5 + 2 = 2.5.
  PutFloat(kTemplate + 440, 0.0005f);
  PutU32(kTemplate + 432, 0x1000000u);
  PutVec(kNode + 16, 5, 6, 7, 2.0f);
  Draw();
  ASSERT_EQ(quads_.size(), 1u);
  EXPECT_EQ(quads_[0].world, (std::array<float, 4>{5, 6, 7, 2.5f}));
}

TEST_F(ParticleTest, RenderStateIsSetOnlyOnAChange) {
  LayOutParticles(1);
  PutU32(kTemplate + 452, 0x40006000u);  // a texture object
  PutU32(0x40006004u, 0x40007000u);      // the texture it binds
  // Flag 0x400 in the template switches depth testing off.
  PutU32(kTemplate + 432, 0x400);
  Draw();
  const std::vector<uint32_t> first = {kDebugSink, kBind0, kSetBlendMode, kDepthOff, kAllocB};
  auto targets = Targets(Calls());
  ASSERT_GE(targets.size(), first.size());
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 5), first);
  EXPECT_EQ(CallsTo(kBind0).at(0).r3(), 0x40007000u);
  EXPECT_EQ(CallsTo(kSetBlendMode).at(0).r3(), 3u);
  // The cache keeps the address of the texture object, not of the texture it binds, so the
  // comparison on the next draw is between objects.
  EXPECT_EQ(U32(kTexture), 0x40006000u);
  EXPECT_EQ(U32(kBlend), 3u);
  EXPECT_EQ(U32(kDepthOffState), 1u);
  // A second node with the same template sets nothing again.
  ClearCalls();
  Draw();
  EXPECT_TRUE(CallsTo(kBind0).empty());
  EXPECT_TRUE(CallsTo(kSetBlendMode).empty());
  EXPECT_TRUE(CallsTo(kDepthOff).empty());
  // With textures switched off the stage is unbound; depth testing back on.
  ClearCalls();
  // The template still names a texture, but the switch overrides it, and the cached word must drop
  // to 0 along with the unbinding.
  PutU8(kTextureOff, 1);
  PutU32(kTemplate + 432, 0);
  Draw();
  EXPECT_EQ(CallsTo(kUnbind0).size(), 1u);
  EXPECT_EQ(CallsTo(kDepthOn).size(), 1u);
  EXPECT_EQ(U32(kTexture), 0u);
  EXPECT_EQ(U32(kDepthOffState), 0u);
}

TEST_F(ParticleTest, ResetAndTheEmptyRoutines) {
  PutU32(kBatchStart, 1);
  PutU32(kBatchCursor, 2);
  Run(guest::ParticleBatch_Reset);
  EXPECT_EQ(U32(kBatchStart), 0u);
  EXPECT_EQ(U32(kBatchCursor), 0u);
  // Comparing guest memory before and after proves that the two routines write nothing there.
  const auto snapshot = Snapshot();
  Run(guest::Engine_Nop2);
  Run(guest::Engine_Nop3);
  EXPECT_TRUE(snapshot.Changes().empty());
}

}  // namespace
