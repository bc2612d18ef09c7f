// One small emitter from its first particle to its destruction, stepped frame by frame by the effect
// manager on the engine's own pools: the particle is spawned by the emission pass, moved and aged by the
// emitter step, retired when its life runs out, and the stopped emitter is destroyed once it is empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/engine/pools/routines.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "tests/guest/presentation/effects/effects_fixture.h"

namespace effect_lifecycle_test {
namespace {

namespace addr = guest::addr;
namespace pfx = guest::particle_fx;

constexpr uint32_t kManager = 0x847FAFB8u, kLibrary = 0x42000000u, kEmitterPool = 0x42000100u;
constexpr uint32_t kParticlePool = 0x42000200u, kList = 0x42000300u, kDef = 0x42001000u, kStyle = 0x42002000u;
constexpr uint32_t kEmitterBuffer = 0x42100000u, kParticleBuffer = 0x42200000u;

class EffectLifecycleTest : public effects_test::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    PutFloat(pfx::kMinusOne, -1.0f);
    PutFloat(pfx::kRandScale, 1.0f / 4294967296.0f);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
      PutFloat(pfx::kZero4 + lane, 0.0f);
      PutFloat(pfx::kOne4 + lane, 1.0f);
      PutFloat(pfx::kHalf4 + lane, 0.5f);
      PutFloat(pfx::kSpreadFactor + lane, 2.0f);
      PutFloat(0x8201ED00u + lane, 1.0f);  // colour limits
    }
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    PutWords(0x8200DB60u, {0, 0x3F800000u, 0, 0});  // up
    PutFloat(0x820258C0u, 1e-3f);
    PutFloat(0x8200E1DCu, 100.0f);
    PutFloat(0x8201EB70u, 1e-4f);
    PutFloat(0x82004BCCu, -1e-4f);
    // Pools on fixed buffers, as the engine builds the managers.
    BufferPool(kEmitterPool, 144, kEmitterBuffer, 160 * 4 + 16);
    BufferPool(kParticlePool, 176, kParticleBuffer, 192 * 4 + 16);
    ctx().r3.u64 = kList;
    ctx().r4.u64 = kParticlePool;
    CallGuest(addr::PoolList_Init);
    PutU32(kManager + 320, kEmitterPool);
    PutU32(kManager + 328, kLibrary);
    PutU32(kManager + 332, 0);
    ctx().r3.u64 = kEmitterPool;
    CallGuest(addr::Pool_Alloc);
    emitter_ = ctx().r3.u32;
    PutU32(emitter_ + 0, 0x1);
    PutFloat(emitter_ + 8, 1.0f);    // the emitter's life
    PutU32(emitter_ + 92, kDef);
    PutU32(emitter_ + 96, kList);
    PutU32(emitter_ + 124, kStyle);
    PutFloat(kStyle + 112, 1.0f);
    PutFloat(kDef + 392, 1.0f);      // the emitter stops at the end of its life
    PutFloat(kDef + 396, 0.75f);     // particles live 0.75 s
    PutU32(kDef + 420, 1);           // random direction, upward when too short
    PutFloat(kDef + 360, 4.0f);      // at 4 units a second
    for (uint32_t key : {kDef + 192u, kDef + 256u, kDef + 336u}) PutFloat(key, 1.0f);
    PutFloat(kDef + 468, 0.5f);
    Stub(addr::Random_Next, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x80000000u; });
    Stub(addr::Random_RangeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = float(c.f1.f64 + 0.5 * (c.f2.f64 - c.f1.f64)); });
    Stub(addr::Random_Vec3InRange, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t lane = 0; lane < 12; lane += 4) vela::StoreFloat(b, c.r3.u32 + lane, 0.0f);
    });
    for (uint32_t stub : {addr::VectorKey_InitialRamp, addr::ScalarKey_InitialRamp, addr::VectorKey_StartRamp,
                          addr::ScalarKey_StartRamp, addr::Emitter_UpdateRate})
      Stub(stub);
    Stub(addr::Timer_ElapsedSeconds, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.0; });
    // The emission pass: one particle on the first frame, counted in the emitter.
    Stub(addr::EffectManager_Emit, [this](vela::PPCContext& c, uint8_t*) {
      if (emitted_ || destroyed_) return;
      emitted_ = true;
      c.r3.u64 = kList;
      CallGuest(addr::PoolList_Alloc);
      particle_ = c.r3.u32;
      c.r3.u64 = particle_;
      c.r4.u64 = emitter_;
      c.r5.u64 = emitter_ + 16;
      c.r6.u64 = kManager;
      CallGuest(addr::Particle_Spawn);
      PutU32(emitter_ + 100, U32(emitter_ + 100) + 1);
    });
    Stub(addr::EffectManager_DestroyEmitter, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kManager);
      destroyed_ = true;
      c.r3.u64 = kEmitterPool;
      c.r4.u64 = emitter_;
      CallGuest(addr::Pool_Free);
    });
  }
  void Frame() {
    ctx().r3.u64 = kManager;
    ctx().f1.f64 = 0.25;
    CallGuest(addr::EffectManager_Update);
  }
  uint32_t emitter_ = 0, particle_ = 0;
  bool emitted_ = false, destroyed_ = false;
};

TEST_F(EffectLifecycleTest, AnEmitterFromItsFirstParticleToItsEnd) {
  struct Expect {
    uint32_t emitters, particles, live;
    float height;  // of the particle, while it lives
    bool destroyed;
  };
  // Frame 1 spawns; frames 2 to 5 move the particle a unit each (its life 0.75, 0.5, 0.25, 0.0 at the
  // start of each); the emitter stops in frame 5; the particle dies in frame 6; frame 7 finds the stopped
  // emitter empty and destroys it; frame 8 has nothing left.
  const Expect frames[] = {
      {1, 0, 1, 0, false}, {1, 1, 1, 1, false}, {1, 1, 1, 2, false}, {1, 1, 1, 3, false},
      {1, 1, 1, 4, false}, {1, 0, 0, 0, false}, {1, 0, 0, 0, true},  {0, 0, 0, 0, true},
  };
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE(++n);
    Frame();
    EXPECT_EQ(U32(kManager + 284), f.emitters);
    EXPECT_EQ(U32(kManager + 288), f.particles);
    EXPECT_EQ(destroyed_, f.destroyed);
    if (!destroyed_) {
      EXPECT_EQ(U32(emitter_ + 100), f.live);
      if (f.live != 0) EXPECT_FLOAT_EQ(Float(particle_ + 4), f.height);
    }
  }
  EXPECT_EQ(U32(kManager + 296), 8u);
  EXPECT_FLOAT_EQ(Float(kManager + 300), 2.0f);
  // Everything went back to the pools.
  EXPECT_EQ(U32(kList), 0u);
  EXPECT_EQ(U32(kEmitterPool + 20), 0u);
  EXPECT_EQ(U32(kParticlePool + 20), 0u);
  // The stopped flag came with the end of the emitter's life.
  EXPECT_EQ(U32(emitter_ + 0) & 0x4, 0x4u);
}

}  // namespace
}  // namespace effect_lifecycle_test
