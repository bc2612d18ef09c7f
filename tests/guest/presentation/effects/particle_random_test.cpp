// The particle's random helpers: the generator's draws in lane order, the spread, box and range, the
// jittered clamp, the three direction modes, the zero test, the two axis rotations and the quaternion
// rotation, each writing nothing but its output vector (and, for the rotations, the stack).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "guest/core/call.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "tests/support/guest_fixture.h"

namespace particle_random_test {
namespace {

namespace addr = guest::addr;
namespace pfx = guest::particle_fx;

// The routine the helpers run inside (any code address of the effect system will do).
constexpr uint32_t kSelf = 0x82459E08u;
// kOut, kA and kB are neighbours of 16 bytes each, so a store running past the output would change
// an input and show up in the snapshot.
constexpr uint32_t kOut = 0x42000000u, kA = 0x42000010u, kB = 0x42000020u, kRecord = 0x42000100u;

struct V4 {
  float x, y, z, w;
};

// The generator is a queue: Draw fills draws_, and each call to Random_Next takes the front value
// into r3. An empty queue gives 0, so a helper that draws too often shows up in the count from
// DrawsMade. The constants the helpers load are written to guest memory before each test.
class ParticleRandomTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Stub(addr::Random_Next, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = draws_.empty() ? 0 : draws_.front();
      if (!draws_.empty()) draws_.pop_front();
    });
    // The angle routine of these tests takes the angle in radians.
    Stub(addr::AngleSinCos, [](vela::PPCContext& c, uint8_t* b) {
      vela::StoreFloat(b, c.r4.u32, std::cos(float(c.f1.f64)));
      vela::StoreFloat(b, c.r5.u32, std::sin(float(c.f1.f64)));
    });
    Stub(addr::Vec3Normalize);
    PutVec(pfx::kZero4, {0, 0, 0, 0});
    PutVec(pfx::kOne4, {1, 1, 1, 1});
    PutVec(pfx::kHalf4, {0.5f, 0.5f, 0.5f, 0.5f});
    PutFloat(pfx::kRandScale, 1.0f / 4294967296.0f);
    // Only lane x holds the real factor. The 9s make a helper that multiplies lane by lane,
    // instead of spreading x over all four, give wrong values in y and z.
    PutVec(pfx::kSpreadFactor, {2, 9, 9, 9});
    PutFloat(pfx::kMinusOne, -1.0f);
    PutFloat(pfx::kOne, 1.0f);
    PutFloat(pfx::kZero, 0.0f);
    PutWords(pfx::kMaskX, {0xFFFFFFFFu, 0, 0, 0});
  }

  void PutVec(uint32_t address, V4 v) {
    PutFloat(address, v.x);
    PutFloat(address + 4, v.y);
    PutFloat(address + 8, v.z);
    PutFloat(address + 12, v.w);
  }
  V4 Vec(uint32_t address) const { return {Float(address), Float(address + 4), Float(address + 8), Float(address + 12)}; }
  // A tolerance of 0 asks for equality, though 0.0 and -0.0 still match.
  static void ExpectVec(V4 got, V4 want, float tolerance = 0.0f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
  }
  // Generator outputs for the unit values u (exact multiples of 1/2^32 for these tests).
  void Draw(std::initializer_list<double> units) {
    for (double u : units) draws_.push_back(uint32_t(u * 4294967296.0));
  }
  // The draws the helpers made, each returning into the routine they run in.
  size_t DrawsMade() const {
    const auto calls = CallsTo(addr::Random_Next);
    for (const auto& c : calls) EXPECT_EQ(c.lr, guest::ReturnAddress(kSelf));
    return calls.size();
  }
  void ExpectOnlyOut(const pugil::testing::MemorySnapshot& snap, uint32_t out = kOut) {
    const auto changes = snap.ChangesOutside({{out, 16}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }

  std::deque<uint32_t> draws_;
};

TEST_F(ParticleRandomTest, UnitDrawsFourValuesInLaneOrder) {
  Draw({0.5, 0.25, 0.75, 0.0});
  const auto snap = Snapshot();
  guest::Caller call(ctx(), base(), kSelf);
  pfx::Random_Vec4Unit(call, base(), kOut);
  ExpectVec(Vec(kOut), {0.5f, 0.25f, 0.75f, 0.0f});
  EXPECT_EQ(DrawsMade(), 4u);
  ExpectOnlyOut(snap);
}

// The second draw has its top bit set; taken as signed it would come out as -0.5 rather than 0.5.
TEST_F(ParticleRandomTest, UnitTakesTheDrawAsUnsigned) {
  draws_ = {0xFFFFFFFFu, 0x80000000u, 1u, 0u};
  guest::Caller call(ctx(), base(), kSelf);
  pfx::Random_Vec4Unit(call, base(), kOut);
  // 2^32 - 1 rounds to 2^32 in single precision before the scale.
  ExpectVec(Vec(kOut), {1.0f, 0.5f, 1.0f / 4294967296.0f, 0.0f});
}

// Each lane is draw x extent x 2 - extent: y is 0.25 x 4 x 2 - 4 = -2, and z is 0.75 x -2 x 2 + 2
// = -1. A zero extent leaves 0 whatever the draw, but its draw is still taken.
TEST_F(ParticleRandomTest, SpreadIsDrawTimesExtentTimesFactorLessExtent) {
  PutVec(kA, {2, 4, -2, 0});
  Draw({0.5, 0.25, 0.75, 1.0 / 16});
  const auto snap = Snapshot();
  guest::Caller call(ctx(), base(), kSelf);
  pfx::Random_Vec4Spread(call, base(), kOut, kA);
  ExpectVec(Vec(kOut), {0, -2, -1, 0});
  EXPECT_EQ(DrawsMade(), 4u);
  ExpectOnlyOut(snap);
}

// Each lane is a + draw x (b - a), so the corners need not be ordered: z runs from 0 down to -4
// and gives 0.75 x -4 = -3. A draw of 0 gives the first corner itself.
TEST_F(ParticleRandomTest, BoxAndRange) {
  struct Case {
    const char* name;
    V4 a, b;
    V4 want;
  };
  const Case cases[] = {
      {"a box between two corners", {0, 0, 0, 0}, {4, 8, -4, 2}, {2, 2, -3, 0}},
      {"a box of one point", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutVec(kA, c.a);
    PutVec(kB, c.b);
    Draw({0.5, 0.25, 0.75, 0.0});
    const auto snap = Snapshot();
    guest::Caller call(ctx(), base(), kSelf);
    pfx::Random_Vec4InBox(call, base(), kOut, kA, kB);
    ExpectVec(Vec(kOut), c.want);
    EXPECT_EQ(DrawsMade(), 4u);
    ExpectOnlyOut(snap);
  }
  ClearCalls();
  Draw({0.5, 0.25, 0.75, 0.0});
  guest::Caller call(ctx(), base(), kSelf);
  pfx::Random_Vec4InRange(call, base(), kOut, -2.0, 2.0);
  ExpectVec(Vec(kOut), {0, -1, 1, -2});
  ClearCalls();
  Draw({0.5, 0.25, 0.75, 0.0});
  // An empty range still takes four draws, so the generator's sequence does not depend on the
  // bounds.
  pfx::Random_Vec4InRange(call, base(), kOut, 3.0, 3.0);
  ExpectVec(Vec(kOut), {3, 3, 3, 3});
  EXPECT_EQ(DrawsMade(), 4u);
}

// The value to be jittered is at record +16, and the vector at kA is the extent of the spread.
// With a zero extent only the clamp acts: -5 rises to -1 and 5 falls to 2.
TEST_F(ParticleRandomTest, JitterIsClampedWithTheMaximumLast) {
  PutVec(kRecord + 16, {-5, 0.5f, 5, 1});
  PutVec(kA, {0, 0, 0, 0});
  Draw({0.5, 0.25, 0.75, 0.0});
  auto snap = Snapshot();
  guest::Caller call(ctx(), base(), kSelf);
  pfx::Vec4_JitterClamped(call, base(), kOut, kRecord, kA, -1.0, 2.0);
  ExpectVec(Vec(kOut), {-1, 0.5f, 2, 1});
  EXPECT_EQ(DrawsMade(), 4u);
  ExpectOnlyOut(snap);
  // A spread of extent 2 and factor 2 moves each lane by 4r - 2.
  PutVec(kA, {2, 2, 2, 2});
  Draw({0.5, 0.25, 0.75, 0.0});
  pfx::Vec4_JitterClamped(call, base(), kOut, kRecord, kA, -10.0, 10.0);
  // The draws 0.5, 0.25, 0.75 and 0 move the lanes by 0, -1, 1 and -2, all inside the wide bounds.
  ExpectVec(Vec(kOut), {-5, -0.5f, 6, -1});
  // With lo above hi every lane becomes lo.
  Draw({0.5, 0.25, 0.75, 0.0});
  // The upper bound first brings the lanes down to -3 or less, then the lower bound lifts them to
  // 3. The other order would give -3.
  pfx::Vec4_JitterClamped(call, base(), kOut, kRecord, kA, 3.0, -3.0);
  ExpectVec(Vec(kOut), {3, 3, 3, 3});
}

TEST_F(ParticleRandomTest, DirectionByMode) {
  struct Case {
    const char* name;
    uint32_t mode;
    std::vector<double> units;
    V4 want;
    size_t draws;
  };
  const float r = 1.0f / std::sqrt(2.0f);
  const std::vector<Case> cases = {
      {"mode 0 inside the ball is kept, lane w too", 0, {0.5, 0.5, 0.5, 0.25}, {0, 0, 0, -0.5f}, 4},
      {"mode 0 on the ball's surface is kept", 0, {0.5, 0.5, 0.0, 0.0}, {0, 0, -1, -1}, 4},
      {"mode 0 outside is scaled to unit length, then by four factors",
       0,
       {0.0, 0.0, 0.5, 0.0, 0.5, 0.25, 0.75, 0.5},
       {-r * 0.5f, -r * 0.25f, 0, -r * 0.5f},
       8},
      {"mode 1 outside is divided by s and scaled by half of s less one", 1, {0.0, 0.0, 0.5, 0.0}, {-0.25f, -0.25f, 0, -0.25f}, 4},
      {"mode 1 inside is kept", 1, {0.75, 0.75, 0.5, 0.0}, {0.5f, 0.5f, 0, -1}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // Leftover draws from a failed case would shift the next one's lanes.
    draws_.clear();
    for (double u : c.units) Draw({u});
    PutU32(pfx::kRandomDirectionMode, c.mode);
    const auto snap = Snapshot();
    guest::Caller call(ctx(), base(), kSelf);
    pfx::Random_Direction(call, base(), kOut);
    ExpectVec(Vec(kOut), c.want, 1e-6f);
    EXPECT_EQ(DrawsMade(), c.draws);
    // Modes 0 and 1 do their own scaling, so the shared normalise routine must not be called.
    EXPECT_TRUE(CallsTo(addr::Vec3Normalize).empty());
    ExpectOnlyOut(snap);
  }
}

// Modes 2 and 7 take the same path, so it is not tied to one value. The cube point is stored to
// the output first and normalised in place, which is why source and destination are the same
// address.
TEST_F(ParticleRandomTest, DirectionOfLaterModesIsNormalised) {
  for (uint32_t mode : {2u, 7u}) {
    ClearCalls();
    PutU32(pfx::kRandomDirectionMode, mode);
    Draw({0.5, 0.25, 0.75, 1.0 / 8});
    guest::Caller call(ctx(), base(), kSelf);
    pfx::Random_Direction(call, base(), kOut);
    const auto normalise = CallsTo(addr::Vec3Normalize);
    ASSERT_EQ(normalise.size(), 1u);
    EXPECT_EQ(normalise[0].r3(), kOut);
    EXPECT_EQ(normalise[0].r4(), kOut);
    // The stub normalises nothing: the cube point is what it was handed.
    ExpectVec(Vec(kOut), {0, -0.5f, 0.5f, -0.75f});
    EXPECT_EQ(DrawsMade(), 4u);
  }
}

// The comparison is by float value, not by bits: -0.0 has its sign bit set yet equals zero, and a
// NaN equals nothing, so one such lane makes the answer 0.
TEST_F(ParticleRandomTest, ZeroTest) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    V4 v;
    uint32_t want;
  };
  const Case cases[] = {
      {"all zero", {0, 0, 0, 0}, 1},
      {"negative zeros", {-0.0f, 0, -0.0f, -0.0f}, 1},
      {"a lane of one", {0, 0, 0, 1}, 0},
      {"a NaN lane", {0, nan, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutVec(kA, c.v);
    EXPECT_EQ(pfx::Vec4_IsZero(base(), kA), c.want);
  }
}

TEST_F(ParticleRandomTest, AxisRotations) {
  const float quarter = float(M_PI / 2);
  guest::Caller call(ctx(), base(), kSelf);
  // Kept to check that the rotation gives back the stack space it takes for the sine and cosine.
  const uint32_t sp = ctx().r1.u32;
  PutVec(kOut, {7, 1, 0, 9});
  auto snap = Snapshot();
  // A quarter turn about x carries y into z: (1, 0) becomes (0, 1), while x and w keep their 7 and
  // 9.
  pfx::Vec3_RotateX(call, ctx(), base(), kOut, quarter);
  ExpectVec(Vec(kOut), {7, 0, 1, 9}, 1e-6f);
  ExpectOnlyOut(snap);
  ASSERT_EQ(CallsTo(addr::AngleSinCos).size(), 1u);
  EXPECT_FLOAT_EQ(float(CallsTo(addr::AngleSinCos)[0].f[0]), quarter);
  EXPECT_EQ(ctx().r1.u32, sp);

  PutVec(kOut, {7, 1, 2, 9});
  pfx::Vec3_RotateX(call, ctx(), base(), kOut, 0.0);
  // At angle 0 the cosine is exactly 1 and the sine 0, so no tolerance is needed.
  ExpectVec(Vec(kOut), {7, 1, 2, 9});

  PutVec(kOut, {0, 5, 1, 9});
  snap = Snapshot();
  // About y the turn carries z into x, so x' = x cos + z sin takes the 1 and z falls to about 0.
  pfx::Vec3_RotateY(call, ctx(), base(), kOut, quarter);
  ExpectVec(Vec(kOut), {1, 5, 0, 9}, 1e-6f);
  ExpectOnlyOut(snap);
}

// The angle is 0, so x' is 2, and w changing from 9 to 2 can only come from the mask. The usual
// mask selects x alone and leaves w as it was.
TEST_F(ParticleRandomTest, RotateYWritesXThroughTheLaneMask) {
  // A mask that also selects lane w puts x' there as well.
  PutWords(pfx::kMaskX, {0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu});
  PutVec(kOut, {2, 5, 3, 9});
  guest::Caller call(ctx(), base(), kSelf);
  pfx::Vec3_RotateY(call, ctx(), base(), kOut, 0.0);
  ExpectVec(Vec(kOut), {2, 5, 3, 2});
}

// The quaternion is used as given, without normalising, so the result grows with its squared
// length: length 2 scales by 2 x 2 = 4. The input's w is dropped and the output's w is 0. For the
// quarter turn, h squared twice makes 1, so the length is kept.
TEST_F(ParticleRandomTest, QuaternionRotation) {
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* name;
    V4 q, v, want;
  };
  const Case cases[] = {
      {"identity keeps the vector, w becomes zero", {0, 0, 0, 1}, {1, 2, 3, 4}, {1, 2, 3, 0}},
      {"a quarter turn about z", {0, 0, h, h}, {1, 0, 0, 7}, {0, 1, 0, 0}},
      {"a half turn about x", {1, 0, 0, 0}, {1, 2, 3, 0}, {1, -2, -3, 0}},
      {"a quaternion of length 2 scales by 4", {0, 0, 0, 2}, {1, -1, 0.5f, 0}, {4, -4, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutVec(kA, c.q);
    PutVec(kB, c.v);
    const auto snap = Snapshot();
    pfx::Quat_RotateVec3(base(), kOut, kA, kB);
    ExpectVec(Vec(kOut), c.want, 1e-6f);
    ExpectOnlyOut(snap);
  }
}

}  // namespace
}  // namespace particle_random_test
