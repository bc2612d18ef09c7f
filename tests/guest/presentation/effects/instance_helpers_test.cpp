// The placement of an instance's emitters (offsets, empty slots, the kept bounding radius, a count read again
// after each emitter) and the unit vector and length of a 3-vector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "guest/presentation/effects/instance_helpers.h"
#include "guest/presentation/effects/routines.h"
#include "tests/support/guest_fixture.h"

namespace instance_helpers_test {
namespace {

namespace addr = guest::addr;

// Fields used here run up to +92 in an emitter and +64 to +80 in a definition, so the gaps of
// 0x100 and 0x200 keep the blocks from overlapping.
constexpr uint32_t kInstance = 0x42000000u, kPosition = 0x42000100u, kOut = 0x42000200u, kLength = 0x42000300u;
constexpr uint32_t kEmitterA = 0x43000000u, kEmitterB = 0x43000200u, kDefA = 0x44000000u, kDefB = 0x44000200u;

class InstanceHelpersTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_effects);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    // Lanes 0 to 2 from the sum, lane 3 from the previous position.
    for (uint32_t b = 0; b < 16; ++b) PutU8(0x8200DA70u + b, uint8_t(b < 12 ? b : b + 16));
  }
  // Lane i lands at a + 4 * i, the layout every vector in these tests is read back with.
  void PutVec(uint32_t a, float x, float y, float z, float w) {
    PutFloat(a, x);
    PutFloat(a + 4, y);
    PutFloat(a + 8, z);
    PutFloat(a + 12, w);
  }
};

// An instance keeps its slot count at +12 and the emitter words from +20; an emitter points at its
// definition through +92, and the definition's offset is at +64. The zero in the middle slot has
// to be stepped over without ending the walk, or emitter B would stay at 9, 9, 9. For A the sums
// are 10 + 1, 20 + 2 and 30 + 3.
TEST_F(InstanceHelpersTest, EmittersMoveToThePositionPlusTheirOffsetKeepingTheirRadius) {
  PutU32(kInstance + 12, 3);
  PutWords(kInstance + 20, {kEmitterA, 0, kEmitterB});
  PutU32(kEmitterA + 92, kDefA);
  PutU32(kEmitterB + 92, kDefB);
  PutVec(kDefA + 64, 1, 2, 3, 4);
  PutVec(kDefB + 64, -1, 0, 0.5f, 0);
  PutVec(kEmitterA + 16, 9, 9, 9, 7.5f);
  PutVec(kEmitterB + 16, 9, 9, 9, 2.5f);
  PutVec(kPosition, 10, 20, 30, 40);
  const auto snap = Snapshot();
  guest::particle_fx::EffectInstance_SetPosition(base(), kInstance, kPosition);
  EXPECT_EQ(Float(kEmitterA + 16), 11.0f);
  EXPECT_EQ(Float(kEmitterA + 20), 22.0f);
  EXPECT_EQ(Float(kEmitterA + 24), 33.0f);
  EXPECT_EQ(Float(kEmitterA + 28), 7.5f);
  EXPECT_EQ(Float(kEmitterB + 16), 9.0f);
  EXPECT_EQ(Float(kEmitterB + 24), 30.5f);
  EXPECT_EQ(Float(kEmitterB + 28), 2.5f);
  // The whole vector may be stored, so all 16 bytes are exempt; the radius in lane 3 is held by
  // the value checks above, where adding it like the others would give 44 instead of 7.5.
  const auto changes = snap.ChangesOutside({{kEmitterA + 16, 16}, {kEmitterB + 16, 16}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// The count is signed: 0xFFFFFFFF is -1 and must end the loop at once. Slot 0 holds a real
// emitter, so only the count can stop the walk.
TEST_F(InstanceHelpersTest, AnInstanceWithoutSlotsMovesNothing) {
  for (uint32_t count : {0u, 0xFFFFFFFFu}) {
    PutU32(kInstance + 12, count);
    PutU32(kInstance + 20, kEmitterA);
    const auto snap = Snapshot();
    guest::particle_fx::EffectInstance_SetPosition(base(), kInstance, kPosition);
    EXPECT_TRUE(snap.Changes().empty());
  }
}

// Output goes through r3, input through r4 and the length through r5. The 99 in the input's fourth
// float would spoil the length if it were summed, and the zero vector must give zeros rather than
// the NaN of 0 / 0.
TEST_F(InstanceHelpersTest, NormaliseWithLength) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    float in[3];
    float out[3];
    float length;
  };
  const Case cases[] = {
      {"a 3-4-0 vector", {3, 4, 0}, {0.6f, 0.8f, 0}, 5},
      {"along z", {0, 0, -2}, {0, 0, -1}, 2},
      {"the zero vector", {0, 0, 0}, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutVec(kPosition, c.in[0], c.in[1], c.in[2], 99);
    PutVec(kOut, 7, 7, 7, 7);
    const auto snap = Snapshot();
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kPosition;
    ctx().r5.u64 = kLength;
    CallGuest(addr::Vec3_NormalizeLength);
    // 0.6 and 0.8 have no exact float form, hence the tolerance; the length is compared exactly,
    // as 9 + 16 = 25 has the exact root 5.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Float(kOut + 4 * i), c.out[i], 1e-6f);
    EXPECT_EQ(Float(kOut + 12), 7.0f);  // the fourth float is never written
    EXPECT_EQ(Float(kLength), c.length);
    EXPECT_TRUE(snap.ChangesOutside({{kOut, 12}, {kLength, 4}}).empty());
  }
  // A NaN component takes the normalising path.
  PutVec(kPosition, nan, 0, 0, 0);
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = kPosition;
  ctx().r5.u64 = kLength;
  CallGuest(addr::Vec3_NormalizeLength);
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(Float(kLength)));
  EXPECT_TRUE(std::isnan(Float(kOut)));
}

}  // namespace
}  // namespace instance_helpers_test
