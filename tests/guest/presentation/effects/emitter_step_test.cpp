// The emitter step: the lifetime that stops an emitter and the destruction of an empty stopped one, the rate
// update, dead particles retired with their attachments, the life-fraction sub-effect kept by a dying particle,
// attached instances and trails carried along, the bounding radius; and the particle motion: the second
// stages of the ramps, the integration, the colour limits, turbulence, orbit and drag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/engine/pools/routines.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trails.h"
#include "tests/guest/presentation/effects/effects_fixture.h"

namespace emitter_step_test {
namespace {

namespace addr = guest::addr;

constexpr uint32_t kManager = 0x847FAFB8u, kEmitter = 0x42000000u, kDef = 0x42001000u, kStyle = 0x42002000u;
constexpr uint32_t kList = 0x42003000u, kPool = 0x42003100u, kBuffer = 0x42100000u;
constexpr uint32_t kInstance = 0x42004000u, kChildA = 0x42005000u, kChildB = 0x42005200u;
constexpr uint32_t kTrail = 0x42006000u, kTrailDef = 0x42006100u, kTemplate = 0x42006200u;
constexpr uint32_t kEpsA = 0x8201EB70u, kEpsB = 0x82004BCCu;
constexpr uint32_t kTables[3] = {0x8481A588u, 0x8481A788u, 0x8481A988u};

class EmitterStepTest : public effects_test::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(kEpsA, 1e-4f);
    PutFloat(kEpsB, -1e-4f);
    PutFloat(0x820258A0u, 2.0f);
    PutFloat(0x8200D0A4u, 0.25f);
    PutFloat(0x83A4EB1Cu, 1.0f);
    Vec(0x8201ED00u, 1, 1, 1, 1);
    Vec(0x8200E2E0u, 0, 0, 0, 0);
    Vec(0x8200DB00u, 1, 1, 1, 1);
    Vec(0x8200DB20u, 0.5f, 0.5f, 0.5f, 0.5f);
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    PutWords(0x8200DBD0u, {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u});
    // Lane rotations (y, z, x, w) and (z, x, y, w).
    const uint8_t rot_a[16] = {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15};
    const uint8_t rot_b[16] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15};
    for (uint32_t i = 0; i < 16; ++i) {
      PutU8(0x8200DA70u + i, uint8_t(i < 12 ? i : i + 16));  // lanes 0 to 2, then lane 3 of the second
      PutU8(0x8200DA80u + i, rot_a[i]);
      PutU8(0x8200DA90u + i, rot_b[i]);
    }
    PutU32(kEmitter + 92, kDef);
    PutU32(kEmitter + 96, kList);
    PutU32(kEmitter + 124, kStyle);
    PutFloat(kStyle + 112, 1.0f);
    PutFloat(kEmitter + 8, 100.0f);
    PutFloat(kEmitter + 4, 3.0f);
    // Ramps whose second stages lie far in the future: middle fractions of 1.0.
    for (uint32_t key : {kDef + 192u, kDef + 256u, kDef + 336u}) PutFloat(key, 1.0f);
    PutFloat(kDef + 396, 1.0f);  // particles age
    BufferPool(kPool, 176, kBuffer, 192 * 9);
    ctx().r3.u64 = kList;
    ctx().r4.u64 = kPool;
    CallGuest(addr::PoolList_Init);
    for (uint32_t stub : {addr::EffectManager_DestroyEmitter, addr::Emitter_UpdateRate, addr::EffectInstance_Release,
                          addr::Trail_Detach, addr::VectorKey_StartRamp, addr::ScalarKey_StartRamp,
                          addr::NoiseTable_Init})
      Stub(stub);
    Stub(addr::ColorVec4_ToPackedU32, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x11223344u; });
    Stub(addr::EffectInstance_Create, [this](vela::PPCContext& c, uint8_t* b) {
      if (create_fails_) {
        c.r3.u64 = 0;
        return;
      }
      vela::Store32(b, c.r6.u32, kInstance);
      c.r3.u64 = 1;
    });
    Stub(addr::Random_Next, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ++draws_; });
    Stub(addr::Noise3_Eval, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.75; });
    Stub(addr::Console_sin, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::sin(c.f1.f64); });
  }
  // A new particle at the head of the emitter's list, with its remaining and total life.
  uint32_t Particle(float left, float total = 10.0f) {
    ctx().r3.u64 = kList;
    CallGuest(addr::PoolList_Alloc);
    const uint32_t p = ctx().r3.u32;
    for (uint32_t b = 0; b < 176; b += 4) PutU32(p + b, 0);
    PutFloat(p + 160, left);
    PutFloat(p + 164, total);
    PutU32(kEmitter + 100, U32(kEmitter + 100) + 1);
    return p;
  }
  // The particles in list order.
  std::vector<uint32_t> Live() const {
    std::vector<uint32_t> out;
    for (uint32_t link = U32(kList); link != 0; link = U32(link + 4)) out.push_back(link + 8);
    return out;
  }
  void Step(float dt) {
    ctx().r3.u64 = kEmitter;
    ctx().r4.u64 = kManager;
    ctx().r5.u64 = kManager;
    ctx().f1.f64 = dt;
    CallGuest(addr::Emitter_StepParticles);
  }
  uint32_t draws_ = 0;
  bool create_fails_ = false;
};

TEST_F(EmitterStepTest, AStoppedEmptyEmitterIsDestroyedAtOnce) {
  PutFloat(kDef + 392, 1.0f);
  PutFloat(kEmitter + 8, 0.25f);
  PutU32(kEmitter + 0, 0x1);
  Step(0.5f);
  EXPECT_EQ(U32(kEmitter + 0), 0x5u);
  EXPECT_EQ(Float(kEmitter + 8), -0.25f);
  EXPECT_EQ(Float(kEmitter + 4), 3.0f);  // the emission countdown is not touched
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::EffectManager_DestroyEmitter);
  EXPECT_EQ(Calls()[0].r3(), kManager);
  EXPECT_EQ(Calls()[0].r4(), kEmitter);
}

TEST_F(EmitterStepTest, AStoppedEmitterLetsItsParticlesLiveOutWithoutRateUpdates) {
  PutU32(kEmitter + 0, 0x4 | 0x1);
  Particle(5.0f);
  Step(0.5f);
  EXPECT_TRUE(CallsTo(addr::EffectManager_DestroyEmitter).empty());
  EXPECT_TRUE(CallsTo(addr::Emitter_UpdateRate).empty());
  EXPECT_EQ(Float(kEmitter + 4), 2.5f);
  EXPECT_EQ(U32(kManager + 288), 1u);
}

TEST_F(EmitterStepTest, TheRateUpdateRunsWhileEmittingOrWhenTheDefinitionAsks) {
  struct Case {
    uint32_t flags, def_flags;
    bool want;
  };
  for (const Case& c : {Case{0x1, 0, true}, Case{0, 0x80, true}, Case{0, 0, false}, Case{0x10, 0, false}}) {
    ClearCalls();
    PutU32(kEmitter + 0, c.flags);
    PutU32(kDef + 432, c.def_flags);
    Step(0.5f);
    const auto rate = CallsTo(addr::Emitter_UpdateRate);
    ASSERT_EQ(rate.size(), c.want ? 1u : 0u) << c.flags << " " << c.def_flags;
    if (c.want) {
      EXPECT_EQ(rate[0].r3(), kEmitter);
      EXPECT_EQ(float(rate[0].f[0]), 0.5f);
    }
  }
}

TEST_F(EmitterStepTest, DeadParticlesGoWithTheirAttachmentsAndAreNotCounted) {
  // List order: newest first. d2 and d3 die in a row, d1 at the end.
  const uint32_t d1 = Particle(-0.5f);
  const uint32_t a = Particle(4.0f);
  const uint32_t d3 = Particle(-1.0f);
  const uint32_t d2 = Particle(-0.25f);
  const uint32_t b = Particle(2.0f);
  PutU32(d2 + 144, 0x50000000u);
  PutU32(d2 + 148, 0x50000100u);
  PutU32(d2 + 152, 0x50000200u);
  PutU32(d1 + 152, 0x50000300u);
  PutU32(kManager + 288, 0);
  const auto snap = Snapshot();
  Step(0.5f);
  // The particles' blocks and links, the list, the emitter's countdowns, radius and count, the manager's
  // particle count and the step's frame.
  const auto changes = snap.ChangesOutside({{kBuffer, 192 * 9},
                                            {kList, 4},
                                            {kPool + 12, 12},
                                            {kEmitter + 4, 8},
                                            {kEmitter + 28, 4},
                                            {kEmitter + 100, 4},
                                            {kManager + 288, 4},
                                            {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  EXPECT_EQ(Live(), (std::vector<uint32_t>{b, a}));
  EXPECT_EQ(U32(kEmitter + 100), 2u);
  EXPECT_EQ(U32(kManager + 288), 2u);
  const auto releases = CallsTo(addr::EffectInstance_Release);
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].r3(), kManager);
  EXPECT_EQ(releases[0].r4(), 0x50000000u);
  EXPECT_EQ(releases[1].r4(), 0x50000100u);
  const auto detach = CallsTo(addr::Trail_Detach);
  ASSERT_EQ(detach.size(), 2u);
  EXPECT_EQ(detach[0].r3(), guest::particle_fx::kTrailLibrary);
  EXPECT_EQ(detach[0].r4(), 0x50000200u);
  EXPECT_EQ(detach[1].r4(), 0x50000300u);
  // The live ones aged; d3 died without a thing attached.
  EXPECT_EQ(Float(a + 160), 3.5f);
  EXPECT_EQ(Float(b + 160), 1.5f);
  (void)d3;
}

TEST_F(EmitterStepTest, ARemainingLifeOfZeroLivesOneMoreStep) {
  const uint32_t p = Particle(0.0f);
  Step(0.5f);
  EXPECT_EQ(Live(), (std::vector<uint32_t>{p}));
  EXPECT_EQ(Float(p + 160), -0.5f);
  Step(0.5f);
  EXPECT_TRUE(Live().empty());
}

TEST_F(EmitterStepTest, ParticlesLiveForEverWithoutALifetime) {
  PutFloat(kDef + 396, 0.0f);
  const uint32_t p = Particle(-3.0f);
  Step(0.5f);
  EXPECT_EQ(Live(), (std::vector<uint32_t>{p}));
  EXPECT_EQ(Float(p + 160), -3.0f);
}

TEST_F(EmitterStepTest, ASubEffectStartedInTheDyingStepOutlivesTheParticle) {
  PutU32(kDef + 476, 0xABCDu);
  PutFloat(kDef + 480, 1.0f);
  Vec(kEmitter + 64, 0.5f, 0.25f, 1, 1);
  Vec(kEmitter + 16, 10, 20, 30, 7);
  PutU32(kInstance + 12, 3);
  PutWords(kInstance + 20, {kChildA, 0, kChildB});
  const uint32_t p = Particle(-0.5f);
  Vec(p, 1, 2, 3, 0);
  PutU32(kDef + 432, 0x1);  // local: the sub-effect starts at the emitter plus the particle
  Step(0.5f);
  const auto create = CallsTo(addr::EffectInstance_Create);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].r3(), kManager);
  EXPECT_EQ(create[0].r4(), 0xABCDu);
  EXPECT_EQ(create[0].r6(), p + 148);
  EXPECT_EQ(V(create[0].r5()), (std::vector<float>{11, 22, 33, 7}));
  EXPECT_EQ(V(kChildA + 64), (std::vector<float>{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(V(kChildB + 64), (std::vector<float>{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(U32(p + 156) & 0x8, 0x8u);
  // The particle is gone, its sub-effect is not released.
  EXPECT_TRUE(Live().empty());
  EXPECT_TRUE(CallsTo(addr::EffectInstance_Release).empty());
}

TEST_F(EmitterStepTest, TheSubEffectStartsOnceAtItsFractionEvenWhenItFails) {
  PutU32(kDef + 476, 0xABCDu);
  PutFloat(kDef + 480, 0.5f);
  create_fails_ = true;
  const uint32_t p = Particle(6.0f);
  Step(0.5f);  // 6 / 10 left: not yet
  EXPECT_TRUE(CallsTo(addr::EffectInstance_Create).empty());
  PutFloat(p + 160, 4.5f);
  PutU32(p + 148, 0x99u);
  Step(0.5f);  // 4.5 / 10 left: elapsed above 0.5
  EXPECT_EQ(CallsTo(addr::EffectInstance_Create).size(), 1u);
  EXPECT_EQ(U32(p + 148), 0u);
  EXPECT_EQ(U32(p + 156) & 0x8, 0x8u);
  Step(0.5f);
  EXPECT_EQ(CallsTo(addr::EffectInstance_Create).size(), 1u);
}

TEST_F(EmitterStepTest, AttachedInstancesAndTrailsFollowTheParticle) {
  Vec(kEmitter + 16, 100, 0, 0, 5);
  Vec(kEmitter + 64, 0.5f, 0.5f, 0.5f, 0.5f);
  PutU32(kInstance + 12, 2);
  PutWords(kInstance + 20, {kChildA, 0});
  PutU32(kChildA + 92, kDef + 0x200);
  Vec(kDef + 0x200 + 64, 0, 0, 1, 0);
  Vec(kChildA + 16, 0, 0, 0, 9);
  const uint32_t p = Particle(5.0f);
  Vec(p, 1, 2, 3, 4);
  Vec(p + 16, 1, 0.5f, 0.25f, 1);
  PutU32(p + 144, kInstance);
  PutU32(p + 152, kTrail);
  // A frozen trail takes no point: only the colour packing shows.
  PutU32(kTrail + 0, kTrailDef);
  PutU32(kTrail + 4, 0x2);
  PutU32(kTrailDef + 112, kTemplate);
  Step(0.5f);
  EXPECT_EQ(V(kChildA + 16), (std::vector<float>{1, 2, 4, 9}));
  EXPECT_EQ(V(kChildA + 64), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.5f}));
  const auto pack = CallsTo(addr::ColorVec4_ToPackedU32);
  ASSERT_EQ(pack.size(), 1u);
  EXPECT_EQ(pack[0].r3(), p + 16);
}

TEST_F(EmitterStepTest, TheBoundingRadiusIsTheFarthestParticlePlusTheMargin) {
  PutFloat(kDef + 468, 0.5f);
  Vec(kEmitter + 16, 1, 1, 1, 99);
  Step(0.5f);
  EXPECT_EQ(Float(kEmitter + 28), 0.5f);  // no particle: the margin alone
  const uint32_t p = Particle(5.0f), q = Particle(5.0f);
  Vec(p, 1, 4, 5, 0);   // 5 from the emitter
  Vec(q, 2, 1, 1, 0);   // 1 from the emitter
  Step(0.5f);
  EXPECT_NEAR(Float(kEmitter + 28), 5.5f, 1e-5f);
  EXPECT_EQ(Float(kEmitter + 16), 1.0f);
  // In local space the distance is from the origin of the particle positions.
  PutU32(kDef + 432, 0x1);
  Vec(p, 0, 3, 4, 0);
  Vec(q, 0, 0, 0, 0);
  Step(0.5f);
  EXPECT_NEAR(Float(kEmitter + 28), 5.5f, 1e-5f);
}

TEST_F(EmitterStepTest, MotionIntegratesEveryRateAndClampsTheColour) {
  const uint32_t p = Particle(5.0f);
  Vec(p + 16, 0.5f, 0.9f, -0.2f, 0.5f);
  Vec(p + 64, 0.2f, 0.4f, 0.2f, 0);
  Vec(p + 32, 1, 1, 1, 1);
  Vec(p + 80, 2, 2, 2, 2);
  Vec(p + 48, 1, 0, 0, 3);
  Vec(kDef + 16, 0, -2, 0, 0);
  PutFloat(kStyle + 112, 2.0f);
  Vec(p + 96, 0, 0, 0, 0);
  Vec(p + 112, 1, 2, 3, 4);
  PutFloat(p + 172, 0.0f);
  Step(0.5f);
  EXPECT_EQ(V(p + 16), (std::vector<float>{0.6f, 1.0f, 0.0f, 0.5f}));
  EXPECT_EQ(V(p + 32), (std::vector<float>{2, 2, 2, 2}));
  EXPECT_EQ(V(p + 48), (std::vector<float>{1, -2, 0, 3}));
  EXPECT_EQ(V(p + 0), (std::vector<float>{0.5f, -1, 0, 1.5f}));
  EXPECT_EQ(V(p + 96), (std::vector<float>{0.5f, 1, 1.5f, 2}));
  // 2D rotation mode leaves the three angles alone.
  PutU32(kDef + 452, 1);
  Step(0.5f);
  EXPECT_EQ(V(p + 96), (std::vector<float>{0.5f, 1, 1.5f, 2}));
}

TEST_F(EmitterStepTest, SecondStagesStartOnceWhenTheirTimeComes) {
  PutFloat(kDef + 192, 0.5f);  // colour: from 5 s left
  PutFloat(kDef + 256, 0.2f);  // size: from 8 s left
  PutFloat(kDef + 336, 0.9f);  // drag: from 1 s left
  Vec(kStyle + 48, 0.75f, 0, 0, 0);
  PutU32(kStyle + 32, 1);      // the style's colour key: from 2.5 s left
  PutFloat(kStyle + 112, 2.0f);
  Stub(addr::VectorKey_StartRamp, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t lane = 0; lane < 16; lane += 4) vela::StoreFloat(b, c.r4.u32 + lane, 1.0f);
  });
  Stub(addr::ScalarKey_StartRamp, [](vela::PPCContext& c, uint8_t* b) { vela::StoreFloat(b, c.r4.u32, -3.0f); });
  const uint32_t p = Particle(7.0f);
  Step(0.5f);
  auto ramps = CallsTo(addr::VectorKey_StartRamp);
  ASSERT_EQ(ramps.size(), 1u);
  EXPECT_EQ(ramps[0].r3(), kDef + 256);
  EXPECT_EQ(ramps[0].r4(), p + 80);
  EXPECT_EQ(float(ramps[0].f[0]), 10.0f);
  EXPECT_EQ(V(p + 80), (std::vector<float>{2, 2, 2, 1}));  // scaled in lanes 0 to 2
  EXPECT_EQ(U32(p + 156), 0x2u);
  // A long step carries the life past both other stages at once.
  PutFloat(p + 160, 0.5f);
  Step(0.5f);
  ramps = CallsTo(addr::VectorKey_StartRamp);
  ASSERT_EQ(ramps.size(), 2u);
  EXPECT_EQ(ramps[1].r3(), kStyle + 48);
  EXPECT_EQ(ramps[1].r4(), p + 64);
  const auto drag = CallsTo(addr::ScalarKey_StartRamp);
  ASSERT_EQ(drag.size(), 1u);
  EXPECT_EQ(drag[0].r3(), kDef + 336);
  EXPECT_EQ(Float(p + 172), -3.0f);
  EXPECT_EQ(U32(p + 156), 0x7u);
  Step(0.5f);
  EXPECT_EQ(CallsTo(addr::VectorKey_StartRamp).size(), 2u);
  EXPECT_EQ(CallsTo(addr::ScalarKey_StartRamp).size(), 1u);
}

TEST_F(EmitterStepTest, DragSlowsButNeverReverses) {
  struct Case {
    float drag;
    float want_x;
  };
  // Speed 2: drag 0.25 takes 4 x 0.25 x 0.5 = 0.5; drag 10 would take 20, cut to the speed.
  for (const Case& c : {Case{0.25f, 1.5f}, Case{10.0f, 0.0f}, Case{0.0f, 2.0f}}) {
    SCOPED_TRACE(c.drag);
    const uint32_t p = Particle(5.0f);
    Vec(p + 48, 2, 0, 0, 7);
    PutFloat(p + 168, c.drag);
    Step(0.5f);
    EXPECT_FLOAT_EQ(Float(p + 48), c.want_x);
    EXPECT_EQ(Float(p + 60), 7.0f);
  }
  // A still particle stays still.
  const uint32_t still = Particle(5.0f);
  PutFloat(still + 168, 1.0f);
  Step(0.5f);
  EXPECT_EQ(V(still + 48), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(EmitterStepTest, TurbulenceBuildsTheNoiseTablesOnceAndPushesTheVelocity) {
  Vec(kDef + 48, 1, 0, 0, 0);
  PutFloat(kDef + 412, 2.0f);
  PutFloat(0x8481AB90u, 3.0f);  // the effect clock
  PutFloat(kDef + 408, 0.5f);
  const uint32_t p = Particle(5.0f);
  Vec(p, 1, -1, 2, 0);
  Step(0.5f);
  const auto init = CallsTo(addr::NoiseTable_Init);
  ASSERT_EQ(init.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(init[i].r3(), kTables[i]);
    EXPECT_EQ(init[i].r4(), i + 1);  // a fresh draw for each
  }
  EXPECT_EQ(U8(0x8481A580u), 1u);
  const auto eval = CallsTo(addr::Noise3_Eval);
  ASSERT_EQ(eval.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(eval[i].r3(), kTables[i]);
    EXPECT_EQ(eval[i].r6(), kTables[i]);
    // |3 x drift + 2 x position|
    EXPECT_EQ(eval[i].f[0], 5.0);
    EXPECT_EQ(eval[i].f[1], 2.0);
    EXPECT_EQ(eval[i].f[2], 4.0);
  }
  // (0.75 - 0.5) x 0.5 per second for half a second, lane w zero.
  EXPECT_EQ(V(p + 48), (std::vector<float>{0.0625f, 0.0625f, 0.0625f, 0}));
  Step(0.5f);
  EXPECT_EQ(CallsTo(addr::NoiseTable_Init).size(), 3u);
}

TEST_F(EmitterStepTest, AStrengthOrRateInsideTheNearZeroBandSkipsItsBlock) {
  struct Case {
    float a, b;  // the two bounds of the band, in either order
    float value;
    bool runs;
  };
  const Case cases[] = {
      {1e-4f, -1e-4f, 5e-5f, false}, {-1e-4f, 1e-4f, 5e-5f, false}, {1e-4f, -1e-4f, 1e-4f, false},
      {1e-4f, -1e-4f, -2e-4f, true}, {-1e-4f, 1e-4f, 2e-4f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ClearCalls();
    PutU8(0x8481A580u, 0);
    PutFloat(kEpsA, c.a);
    PutFloat(kEpsB, c.b);
    PutFloat(kDef + 408, c.value);
    PutFloat(kDef + 404, c.value);
    Step(0.5f);
    Particle(5.0f);
    Step(0.5f);
    EXPECT_EQ(CallsTo(addr::NoiseTable_Init).size(), c.runs ? 3u : 0u);
    EXPECT_EQ(CallsTo(addr::Console_sin).size(), c.runs ? 1u : 0u);
    for (uint32_t q : Live()) PutFloat(q + 160, -1.0f);
    Step(0.5f);
  }
}

TEST_F(EmitterStepTest, OrbitTurnsTheParticleAboutTheAxis) {
  // Orbit about z through the emitter: offset (1, 0, 0), rate with sin = 1.
  Vec(kDef + 32, 0, 0, 1, 0);
  PutFloat(0x820258A0u, 1.0f);
  PutFloat(0x8200D0A4u, 1.0f);
  PutFloat(kDef + 404, float(M_PI / 2));
  Vec(kEmitter + 16, 5, 0, 0, 0);
  const uint32_t p = Particle(5.0f);
  Vec(p, 6, 0, 0, 0);
  Step(0.5f);
  const auto sine = CallsTo(addr::Console_sin);
  ASSERT_EQ(sine.size(), 1u);
  EXPECT_FLOAT_EQ(float(sine[0].f[0]), float(M_PI / 2));
  // k = 1: the velocity is -(axis x (offset x axis)) = -(1, 0, 0); c = (0, -1, 0) is left out by 1 - k.
  EXPECT_NEAR(Float(p + 48), -0.5f, 1e-6f);
  EXPECT_NEAR(Float(p + 52), 0.0f, 1e-6f);
  // A negative rate flips the sign of k: -(2c + d) = (-1, 2, 0).
  const uint32_t q = Particle(5.0f);
  Vec(q, 6, 0, 0, 0);
  PutFloat(kDef + 404, float(-M_PI / 2));
  Step(0.5f);
  EXPECT_NEAR(Float(q + 48), -0.5f, 1e-6f);
  EXPECT_NEAR(Float(q + 52), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace emitter_step_test
