// The particle spawn: the fixed order of every random draw and call, the cone, random-direction and volume
// shapes with local space and the style's scale, the 2D and 3D rotations, size, drag, life and colour with
// their first-stage rates, the attached effect tinted by the emitter, and the trail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trails.h"
#include "tests/guest/presentation/effects/effects_fixture.h"

namespace particle_spawn_test {
namespace {

namespace addr = guest::addr;
namespace pfx = guest::particle_fx;

// Runs the particle spawn on guest memory laid out by hand and checks the particle it fills in and
// the calls it makes. The fixture writes the constants, emitter, definition and style the routine
// reads, and gives its random, maths and allocation helpers fixed answers, so expected values can
// be worked out on paper. A test sets definition fields by offset, calls Spawn, then reads the
// particle or the call log. Memory and log both carry over between spawns of one test, so a later
// spawn sees earlier settings unless they are rewritten or cleared.
constexpr uint32_t kParticle = 0x42000000u, kEmitter = 0x42001000u, kDef = 0x42002000u, kStyle = 0x42003000u;
constexpr uint32_t kSpawnAt = 0x42004000u, kManager = 0x847FAFB8u, kInstance = 0x42005000u;
constexpr uint32_t kChild = 0x42005100u, kTrailDefs = 0x42006000u, kTrail = 0x42007000u;
constexpr uint32_t kTemplate = 0x42008000u;

// The routine is handed only the emitter and finds the definition and style through the pointers
// at emitter +92 and +124, so a test steers the next spawn by writing to kDef or kStyle.
class ParticleSpawnTest : public effects_test::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    PutFloat(pfx::kMinusOne, -1.0f);
    // A raw draw of 0x80000000 times this 2^-32 is 0.5, the middle of 0 to 1. Spreads centred on a
    // start value therefore add nothing, and sizes and colours come out as the definition's own.
    PutFloat(pfx::kRandScale, 1.0f / 4294967296.0f);
    Vec(pfx::kZero4, 0, 0, 0, 0);
    Vec(pfx::kOne4, 1, 1, 1, 1);
    Vec(pfx::kHalf4, 0.5f, 0.5f, 0.5f, 0.5f);
    Vec(pfx::kSpreadFactor, 2, 2, 2, 2);
    PutWords(0x8200DBD0u, {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u});
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    PutWords(pfx::kMaskX, {0xFFFFFFFFu, 0, 0, 0});
    const uint8_t rot_a[16] = {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15};
    const uint8_t rot_b[16] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15};
    for (uint32_t i = 0; i < 16; ++i) {
      PutU8(0x8200DA80u + i, rot_a[i]);
      PutU8(0x8200DA90u + i, rot_b[i]);
    }
    Vec(0x8200DB60u, 0, 1, 0, 1);  // up
    Vec(0x8200E2E0u, 1, 0, 0, 0);  // w of placed positions
    Vec(0x820258C0u, 1e-3f, 0, 0, 0);
    PutFloat(0x820258D0u, 3.0f);
    PutFloat(0x8200E1E8u, 1.0f);
    PutFloat(0x82000BFCu, 0.0f);
    PutFloat(0x8200E1DCu, 100.0f);
    PutFloat(0x8201F170u, 6.0f);
    PutFloat(0x82000E1Cu, 0.5f);
    PutFloat(0x8200D0A4u, 0.5f);
    PutU32(pfx::kRandomDirectionMode, 2);
    PutFloat(pfx::kTrailFlag10Threshold, 1e9f);
    PutFloat(pfx::kTrailFlag20Threshold, 1e9f);
    PutU32(kEmitter + 92, kDef);
    PutU32(kEmitter + 124, kStyle);
    PutFloat(kStyle + 112, 1.0f);
    // The direction has length 2, not 1, so using it without normalising would show: a speed of 2
    // along it must give z = 2, not 4.
    Vec(kEmitter + 48, 0, 0, 2, 0);
    Vec(kSpawnAt, 10, 20, 30, 40);
    PutFloat(kDef + 396, 2.0f);
    // Every draw is the middle of its range.
    Stub(addr::Random_Next, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x80000000u; });
    // Returns the midpoint of its bounds: life 4 with a spread of 1 asks for 3 to 5 and gets 4.
    // The width of a range is visible only in the recorded arguments f[0] and f[1].
    Stub(addr::Random_RangeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = float(c.f1.f64 + 0.5 * (c.f2.f64 - c.f1.f64)); });
    Stub(addr::Random_Vec3InRange, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t lane = 0; lane < 12; lane += 4) vela::StoreFloat(b, c.r3.u32 + lane, float(c.f1.f64 + c.f2.f64) / 2);
    });
    // Answers with the identity rotation (0, 0, 0, 1) whatever frame is passed, so a cone
    // direction is turned from plain up and not from the emitter's direction.
    Stub(addr::Quat_FromFrame, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t lane = 0; lane < 16; lane += 4) vela::StoreFloat(b, c.r3.u32 + lane, lane == 12 ? 1.0f : 0.0f);
    });
    Stub(addr::AngleSinCos, [](vela::PPCContext& c, uint8_t* b) {
      vela::StoreFloat(b, c.r4.u32, float(std::cos(c.f1.f64)));
      vela::StoreFloat(b, c.r5.u32, float(std::sin(c.f1.f64)));
    });
    // Records the call but writes no vector. A test that depends on the normalised result has to
    // install its own stub, as the velocity-aligned one does.
    Stub(addr::Vec3Normalize);
    Stub(addr::Matrix3_ToEuler, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t lane = 0; lane < 16; lane += 4) vela::StoreFloat(b, c.r4.u32 + lane, float(lane / 4 + 1));
    });
    Stub(addr::VectorKey_InitialRamp);
    Stub(addr::ScalarKey_InitialRamp);
    // The result comes back in two parts: the instance through the address in r6 and success in
    // r3. A failure test has to return 0 in r3.
    Stub(addr::EffectInstance_Create, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r6.u32, kInstance);
      c.r3.u64 = 1;
    });
    Stub(addr::Pool_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTrail; });
  }
  void Spawn() {
    ctx().r3.u64 = kParticle;
    ctx().r4.u64 = kEmitter;
    ctx().r5.u64 = kSpawnAt;
    ctx().r6.u64 = kManager;
    CallGuest(addr::Particle_Spawn);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> t;
    for (const auto& c : Calls()) t.push_back(c.target);
    return t;
  }
};

// A generator hands out its numbers in sequence, so swapping two draws would give a different
// particle from the same seed. That is why the whole call list is compared and not just its
// counts.
TEST_F(ParticleSpawnTest, ACone3DParticleDrawsInTheFixedOrder) {
  PutU32(kDef + 420, 0);
  PutU32(kDef + 432, 0x8);
  PutFloat(kDef + 360, 3.0f);
  PutFloat(kDef + 364, float(M_PI / 2));
  PutFloat(kDef + 368, float(M_PI / 2));
  // Taken after the definition is written, since a write made later by the test itself would be
  // reported as a stray change.
  const auto snap = Snapshot();
  Spawn();
  // Only the particle and the spawn's own frame change.
  const auto changes = snap.ChangesOutside({{kParticle, 176}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  const uint32_t next = addr::Random_Next, range = addr::Random_RangeA, sincos = addr::AngleSinCos;
  const std::vector<uint32_t> want = {
      next, next, next, next,                  // spin
      range,                                   // speed jitter
      addr::Quat_FromFrame, range, sincos,     // cone angle
      range, sincos,                           // azimuth
      next, next, next, next,                  // random rotation
      next, next, next, next,                  // size spread
      range, range,                            // drag, life
      next, next, next, next,                  // colour spread
      addr::VectorKey_InitialRamp, addr::VectorKey_InitialRamp, addr::ScalarKey_InitialRamp};
  EXPECT_EQ(Targets(), want);
  EXPECT_EQ(V(kParticle), (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(V(kParticle + 128), V(kParticle));
  // Turned a quarter turn about X from straight up: along z at the speed.
  EXPECT_NEAR(Float(kParticle + 48), 0.0f, 1e-6f);
  // Not an exact 0: the cosine of the float nearest to pi/2 is about -4.4e-8, and three times that
  // is still well inside the tolerance.
  EXPECT_NEAR(Float(kParticle + 52), 0.0f, 1e-6f);
  EXPECT_NEAR(Float(kParticle + 56), 3.0f, 1e-6f);
  // The frame is built on the normalised direction and the up axis.
  const auto quat = CallsTo(addr::Quat_FromFrame);
  EXPECT_EQ(quat[0].r4(), kParticle + 48);
  EXPECT_EQ(quat[0].r5(), 0x8200DB60u);
  // Random rotation runs from 0 to 6, so the middle draw gives 0.5 x 6 = 3, in lane w as well.
  EXPECT_EQ(V(kParticle + 96), (std::vector<float>{3, 3, 3, 3}));
  // The definition names no attached effect and no trail, so the effect word at +144 and the trail
  // word at +152 must be written as 0.
  EXPECT_EQ(U32(kParticle + 144), 0u);
  EXPECT_EQ(U32(kParticle + 148), 0u);
  EXPECT_EQ(U32(kParticle + 152), 0u);
  EXPECT_EQ(U32(kParticle + 156), 0u);
}

TEST_F(ParticleSpawnTest, ShapesAndTheirDrawCounts) {
  struct Case {
    const char* name;
    uint32_t shape, volume, flags, mode;
    float speeds[3];
    float spin_jitter_x;
    size_t next, range;  // draws of the generator and of the range
  };
  // A spawn draws at least 4 + 8 numbers (spin, then size and colour) and 2 ranges (drag and
  // life); a row adds what its shape or rotation needs. The cone adds 3 ranges: speed jitter, cone
  // angle and azimuth. Turning on the three speeds of a box shell adds 4 numbers and 3 ranges,
  // while with no shape the speeds cost nothing.
  const Case cases[] = {
      {"cone", 0, 0, 0, 0, {1, 0, 0}, 0, 4 + 8, 5},
      {"random direction", 1, 0, 0, 0, {1, 0, 0}, 0, 4 + 8, 3},
      {"box shell, no speeds", 2, 0, 0, 0, {0, 0, 0}, 0, 4 + 4 + 8, 4},
      {"box shell, all speeds", 2, 0, 0, 0, {1, 1, 1}, 0, 4 + 4 + 4 + 8, 7},
      {"ellipsoid shell", 2, 1, 0, 0, {0, 0, 0}, 0, 4 + 8 + 8, 2},
      {"no shape", 3, 0, 0, 0, {1, 1, 1}, 0, 4 + 8, 2},
      {"2D without a start angle", 3, 0, 0, 1, {0, 0, 0}, 0.5f, 4 + 8, 2},
      {"2D with a start angle", 3, 0, 0, 1, {0, 0, 0}, 0.75f, 4 + 8, 3},
      {"3D random and aligned: random wins", 3, 0, 0x18, 0, {0, 0, 0}, 0, 4 + 4 + 8, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are per case, so the log must start empty. For the same reason each case
    // rewrites all the fields it varies, and nothing leaks from the row before.
    ClearCalls();
    PutU32(kDef + 420, c.shape);
    PutU32(kDef + 424, c.volume);
    PutU32(kDef + 432, c.flags);
    PutU32(kDef + 452, c.mode);
    for (int i = 0; i < 3; ++i) PutFloat(kDef + 360 + 4 * uint32_t(i), c.speeds[i]);
    // The 2D start angle depends on this value: 0.5 draws none and 0.75 draws one more range, so
    // 0.5 itself still counts as no start angle.
    PutFloat(kDef + 176, c.spin_jitter_x);
    Spawn();
    EXPECT_EQ(CallsTo(addr::Random_Next).size(), c.next);
    EXPECT_EQ(CallsTo(addr::Random_RangeA).size(), c.range);
    // Only the velocity-aligned rotation would need the matrix conversion. In the last row, flags
    // 0x18 hold both 0x8 and 0x10, and the empty list shows that the aligned path was not taken.
    EXPECT_TRUE(CallsTo(addr::Matrix3_ToEuler).empty());
  }
}

// The stubbed vector is the middle of -1 to 1 in x, y and z, which is (0, 0, 0) and has no
// direction. The speed then follows up: 1 x 2 x 3 = 6 in y.
TEST_F(ParticleSpawnTest, RandomDirectionFallsBackToUpWhenTooShort) {
  PutU32(kDef + 420, 1);
  PutFloat(kDef + 360, 2.0f);
  PutFloat(kStyle + 112, 3.0f);
  Spawn();
  const auto v3 = CallsTo(addr::Random_Vec3InRange);
  ASSERT_EQ(v3.size(), 1u);
  EXPECT_EQ(v3[0].f[0], -1.0);
  EXPECT_EQ(v3[0].f[1], 1.0);
  // Up (masked lane w 0) times the speed, then the style's scale in x, y, z.
  EXPECT_EQ(V(kParticle + 48), (std::vector<float>{0, 6, 0, 0}));
  // The style's scale of 3 acts on the velocity here, not on the spawn position.
  EXPECT_EQ(V(kParticle), (std::vector<float>{10, 20, 30, 40}));
}

TEST_F(ParticleSpawnTest, ABoxShellPlacesOnTheDrawnFaceScaledAndOffset) {
  PutU32(kDef + 420, 2);
  PutU32(kDef + 424, 0);
  // The extents at +80 and +96 bound the shell on each axis. On y the middle of 2 and 4 is 3, the
  // style's scale of 2 makes it 6, and adding the spawn position gives 20 + 6 = 26. Lane w gets 40
  // + 1.
  Vec(kDef + 80, 1, 2, 3, 0);
  Vec(kDef + 96, 3, 4, 5, 0);
  PutFloat(kStyle + 112, 2.0f);
  Spawn();
  // The spread point is 0 in every lane; face axis 1 (of 0 to 3) takes y between 2 and 4.
  EXPECT_EQ(V(kParticle), (std::vector<float>{10, 26, 30, 41}));
  EXPECT_EQ(V(kParticle + 48), (std::vector<float>{0, 0, 0, 0}));
  // Local space keeps the offset.
  PutU32(kDef + 432, 0x1);
  // Same draws, but the spawn position is no longer added: y stays 6 and w stays 1.
  Spawn();
  EXPECT_EQ(V(kParticle), (std::vector<float>{0, 6, 0, 1}));
}

TEST_F(ParticleSpawnTest, TheVolumeVelocityAddsItsThreeParts) {
  PutU32(kDef + 420, 2);
  PutU32(kDef + 424, 0);
  // The y range 0 to 4 puts the particle 2 above the origin, yet a radial speed of 1 adds only 1
  // to y, so the radial direction is normalised. With the second speed at 0 the sum is (0, 1, 0) +
  // (0, 0, 2).
  Vec(kDef + 80, 0, 0, 0, 0);
  Vec(kDef + 96, 0, 4, 0, 0);  // places at (0, 2, 0)
  PutFloat(kDef + 360, 1.0f);  // radial: up from the origin
  PutFloat(kDef + 364, 0.0f);
  PutFloat(kDef + 368, 2.0f);  // along the emission direction (0, 0, 1)
  Spawn();
  EXPECT_NEAR(Float(kParticle + 48), 0.0f, 1e-6f);
  EXPECT_NEAR(Float(kParticle + 52), 1.0f, 1e-6f);
  EXPECT_NEAR(Float(kParticle + 56), 2.0f, 1e-6f);
}

TEST_F(ParticleSpawnTest, TwoDimensionalRotationKeepsItsAngleAndSpinInLaneW) {
  PutU32(kDef + 420, 3);
  PutU32(kDef + 452, 1);
  // Only lane x is the 2D spin; a 9 turning up in the particle would mean that the wrong lane was
  // read.
  Vec(kDef + 160, 0.25f, 9, 9, 9);
  // The old w values 4 and 8 must both be replaced, by 1 and 0.25, even though no shape places the
  // particle.
  Vec(kParticle, 1, 2, 3, 4);
  Vec(kParticle + 48, 5, 6, 7, 8);
  Spawn();
  EXPECT_EQ(Float(kParticle + 60), 0.25f);
  EXPECT_EQ(Float(kParticle + 12), 1.0f);
  PutFloat(kDef + 176, 0.75f);
  Spawn();
  EXPECT_EQ(Float(kParticle + 12), 3.0f);  // the middle of 0 to 6
}

TEST_F(ParticleSpawnTest, RotationAlignedWithTheVelocity) {
  PutU32(kDef + 420, 3);
  PutU32(kDef + 432, 0x10);
  Vec(kDef + 160, 1, 1, 1, 1);
  // With no shape the spawn leaves this velocity in place, and the rotation is built from it. The
  // emitter's direction would show up as z = 2 instead.
  Vec(kParticle + 48, 0, 0, 1, 0);
  // A plain copy is enough as a normaliser because the velocity above already has length 1.
  Stub(addr::Vec3Normalize, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t lane = 0; lane < 16; lane += 4) vela::Store32(b, c.r3.u32 + lane, vela::Load32(b, c.r4.u32 + lane));
  });
  Spawn();
  const auto euler = CallsTo(addr::Matrix3_ToEuler);
  ASSERT_EQ(euler.size(), 1u);
  // The log keeps the matrix's address, not its contents, so the rows are read from guest memory
  // after the spawn has returned.
  const uint32_t m = euler[0].r3();
  // Rows: up x d, d, (up x d) x d as the frame builder forms them.
  EXPECT_EQ(V(m + 16), (std::vector<float>{0, 0, 1, 0}));
  EXPECT_EQ(Float(m), 1.0f);
  EXPECT_EQ(Float(m + 36), 1.0f);
  // The conversion stub answered 1, 2, 3, 4; x, y and z arrive halved and w is cleared.
  EXPECT_EQ(V(kParticle + 96), (std::vector<float>{0.5f, 1, 1.5f, 0}));
  // An aligned particle does not take over the 1s set at definition +160.
  EXPECT_EQ(V(kParticle + 112), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ParticleSpawnTest, SizeDragLifeColourAndRates) {
  PutU32(kDef + 420, 3);
  // Clamping comes before the style's scale: 200 is cut to 100 and then doubled to 200, 2 becomes
  // 4, -1 becomes 0, and w is not scaled. Scaling first would end at 100 in x.
  Vec(kDef + 272, 200, 2, -1, 1);   // size start: clamped to 0 .. 100
  Vec(kDef + 208, 1.5f, 0.5f, -0.5f, 1);  // colour start: clamped to 0 .. 1
  PutFloat(kDef + 340, 0.75f);
  PutFloat(kDef + 396, 4.0f);
  PutFloat(kDef + 400, 1.0f);
  PutFloat(kStyle + 112, 2.0f);
  Spawn();
  EXPECT_EQ(V(kParticle + 32), (std::vector<float>{200, 4, 0, 1}));
  EXPECT_EQ(V(kParticle + 16), (std::vector<float>{1, 0.5f, 0, 1}));
  EXPECT_EQ(Float(kParticle + 168), 0.75f);
  EXPECT_EQ(Float(kParticle + 160), 4.0f);
  EXPECT_EQ(Float(kParticle + 164), 4.0f);
  // Life is the last range drawn, after drag, hence back(). Its bounds are 4 - 1 and 4 + 1.
  const auto life = CallsTo(addr::Random_RangeA).back();
  EXPECT_EQ(life.f[0], 3.0);
  EXPECT_EQ(life.f[1], 5.0);
  const auto vk = CallsTo(addr::VectorKey_InitialRamp);
  ASSERT_EQ(vk.size(), 2u);
  EXPECT_EQ(vk[0].r3(), kDef + 192);
  EXPECT_EQ(vk[0].r4(), kParticle + 64);
  // The ramp is given the life just drawn, so life has to be settled before the first-stage rates
  // are worked out.
  EXPECT_EQ(vk[0].f[0], 4.0);
  EXPECT_EQ(vk[1].r3(), kDef + 256);
  EXPECT_EQ(vk[1].r4(), kParticle + 80);
  const auto sk = CallsTo(addr::ScalarKey_InitialRamp);
  ASSERT_EQ(sk.size(), 1u);
  EXPECT_EQ(sk[0].r3(), kDef + 336);
  EXPECT_EQ(sk[0].r4(), kParticle + 172);
  // The style's colour key replaces the definition's, the jitter extent stays the definition's.
  PutU32(kStyle + 32, 1);
  Vec(kStyle + 64, 0.25f, 0.25f, 0.25f, 0.25f);
  Spawn();
  EXPECT_EQ(V(kParticle + 16), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  // The log still holds the two vector ramps of the first spawn, so index 2 is the colour ramp of
  // the second.
  EXPECT_EQ(CallsTo(addr::VectorKey_InitialRamp)[2].r3(), kStyle + 48);
}

TEST_F(ParticleSpawnTest, TheAttachedEffectIsTintedAndTheTrailStarted) {
  PutU32(kDef + 420, 0);
  PutU32(kDef + 432, 0x1);
  PutU32(kDef + 472, 0x1234u);
  Vec(kEmitter + 16, 1, 2, 3, 4);
  Vec(kEmitter + 64, 0.5f, 0.25f, 1, 1);
  PutU32(kInstance + 12, 2);
  // The first of the two child slots is empty and has to be passed over; the tint must still reach
  // the second.
  PutWords(kInstance + 20, {0, kChild});
  // A trail library with the key 77.
  PutU32(kDef + 484, 77);
  // The trail is found by key: the library has a count at +24 and a table at +28, and the entry
  // whose first word is 77 matches definition +484.
  PutU32(pfx::kTrailLibrary + 24, 1);
  PutU32(pfx::kTrailLibrary + 28, kTrailDefs);
  PutU32(kTrailDefs, 77);
  PutU32(kTrailDefs + pfx::kDefTemplate, kTemplate);
  Spawn();
  const auto create = CallsTo(addr::EffectInstance_Create);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].r3(), kManager);
  EXPECT_EQ(create[0].r4(), 0x1234u);
  EXPECT_EQ(create[0].r6(), kParticle + 144);
  EXPECT_EQ(V(create[0].r5()), (std::vector<float>{1, 2, 3, 4}));  // local: the emitter's place plus 0
  EXPECT_EQ(U32(kParticle + 144), kInstance);
  EXPECT_EQ(V(kChild + 64), (std::vector<float>{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(U32(kParticle + 152), kTrail);
  EXPECT_EQ(U32(kTrail + pfx::kTrailFlags) & pfx::kTrailRunning, pfx::kTrailRunning);
  // A failed creation and an exhausted trail pool leave both words 0.
  Stub(addr::EffectInstance_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::Pool_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  // A stale value here, and the trail pointer left at +152 by the first spawn, show that failure
  // clears the words and does not just leave them alone.
  PutU32(kParticle + 144, 0xDEAD);
  Spawn();
  EXPECT_EQ(U32(kParticle + 144), 0u);
  EXPECT_EQ(U32(kParticle + 152), 0u);
}

}  // namespace
}  // namespace particle_spawn_test
