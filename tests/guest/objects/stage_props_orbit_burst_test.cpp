// The orbiting particle burst on a synthetic work RAM: the emitter's six bursts and speed ramps, the
// particle spawner, and a particle's wait, circling approach, placing, framing and drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kEmitter = kRam + 0x2500u + 192 * 20;
constexpr uint32_t kParticle = kRam + 0x2500u + 192 * 21;
constexpr uint32_t kDelays = 0x83A3401Cu, kDrawnValues = 0x83A3402Cu, kRadii = 0x83A34040u;
constexpr uint32_t kDirections = 0x40050000u, kAnimationList = 0x40051000u;

class StagePropsOrbitBurstTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // Delays start at 10, drawn values at 20 and radii at 0x100, so a filled field shows which
    // table and word it came from.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(kDelays + 2 * i, uint16_t(10 + i));
      PutU16(kDrawnValues + 2 * i, uint16_t(20 + i));
    }
    for (uint32_t i = 0; i < 32; ++i) PutU16(kRadii + 2 * i, uint16_t(0x100 + i));
    PutU32(0x83B3E90Cu, kDirections);
    PutU32(0x83B514E8u, kAnimationList);
    // Direction e: x factor e * 3 - 100, y factor 50 - e.
    for (uint32_t e = 0; e < 128; ++e) {
      PutU16(kDirections + 4 * e, uint16_t(int16_t(e * 3 - 100)));
      PutU16(kDirections + 4 * e + 2, uint16_t(int16_t(50 - int(e))));
    }
    StubRandomDraws();
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kAnimationList);
      entries_.push_back(arc().DW(0));
    });
    Stub(addr::CurObj_DispatchByte22);
  }
  std::vector<uint16_t> entries_;
};

TEST_F(StagePropsOrbitBurstTest, TheEmitterMakesSixGrowingBurstsFourStepsApartThenMovesOn) {
  arc().SetA(6, kEmitter);
  // Each spawn overwrites D5, so the burst sizes below come out right only if the emitter does not
  // lose its loop count to the call.
  Stub(addr::SpawnObjectType5B, [this](vela::PPCContext&, uint8_t*) { arc().SetDW(5, 0x7777); });
  Call(addr::OrbitEmitter_Init);
  EXPECT_EQ(U8(kEmitter + 0x02), 2);
  std::vector<size_t> bursts;
  for (int step = 1; step <= 24 && U8(kEmitter + 0x02) == 2; ++step) {
    Call(addr::OrbitEmitter_Run);
    const size_t spawned = CallsTo(addr::SpawnObjectType5B).size();
    // Step and burst size share one number: 105 is 5 spawns on step 1, 509 is 9 on step 5, and
    // 2125 is 25 on step 21. Each burst is 4 larger than the one before.
    if (spawned != 0) bursts.push_back(step * 100 + spawned);
  }
  EXPECT_EQ(bursts, (std::vector<size_t>{105, 509, 913, 1317, 1721, 2125}));
  EXPECT_EQ(U8(kEmitter + 0x02), 4);
  EXPECT_EQ(U16(kEmitter + 0x86), 24);
}

TEST_F(StagePropsOrbitBurstTest, TheEmitterRampsItsTurningAndClampsItsClosingSpeed) {
  arc().SetA(6, kEmitter);
  Stub(addr::SpawnObjectType5B);
  PutU16(kEmitter + 0x1A, 100);
  // A converging particle adds the high byte of this word to its angle, so the cap of 0x400 limits
  // the turn to 4 angle units a step.
  PutU16(kEmitter + 0x8E, 0x3F0);
  Call(addr::OrbitEmitter_Run);
  EXPECT_EQ(U16(kEmitter + 0x8E), 0x400);
  Call(addr::OrbitEmitter_Run);
  EXPECT_EQ(U16(kEmitter + 0x8E), 0x400);
  // The numbers fit adding 0x4000 to the whole long at +0x88 and then cutting its low word to 10
  // if it is higher as a signed value. 0x7000 goes to 0xB000 and 0xF000, both negative and left
  // alone, then carries to 0x3000 and is cut to 10, with the high word now 2. 0 reaches 0x4000 and
  // is cut at once.
  const struct {
    uint16_t start;
    std::vector<uint16_t> after;
    uint16_t high_after;
  } cases[] = {{0, {10, 10}, 1}, {0x7000, {0xB000, 0xF000, 10}, 2}, {5, {10}, 1}};  // 0xF000 carries once
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    PutU32(kEmitter + 0x88, 0x00010000u | c.start);
    std::vector<uint16_t> seen;
    for (size_t i = 0; i < c.after.size(); ++i) {
      Call(addr::OrbitEmitter_Run);
      seen.push_back(U16(kEmitter + 0x8A));
    }
    EXPECT_EQ(seen, c.after);
    EXPECT_EQ(U16(kEmitter + 0x88), c.high_after);  // the high word grows only by a carry
  }
}

TEST_F(StagePropsOrbitBurstTest, TheSpawnerFillsAParticleFromFourRandomDraws) {
  arc().SetA(6, kEmitter);
  bool free = true;
  Stub(addr::Obj_Alloc, [this, &free](vela::PPCContext&, uint8_t*) {
    // A4 gets the slot address even when the answer is no, so a spawner that did not test the
    // result would write to the particle and fail the last check.
    arc().SetA(4, kParticle);
    arc().SetDL(0, free ? 1 : 0);
    arc().SetFR(free ? 1 : 0);
  });
  // In order these give the angle, the radius, the drawn value and the delay. 0x93 is stored
  // whole; 0x03 AND 0x0E is 2, word 1, so 21; 0x0C is word 6, so a delay of 16.
  random_ = {0x93, 0xFF, 0x03, 0x0C};
  const auto before = Snapshot();
  Call(addr::SpawnObjectType5B);
  EXPECT_EQ(U8(kParticle + 0x00), 1);
  EXPECT_EQ(U8(kParticle + 0x20), 0x5B);
  EXPECT_EQ(U8(kParticle + 0x25), 0xFF);
  EXPECT_EQ(U32(kParticle + 0x28), kEmitter);
  EXPECT_EQ(U16(kParticle + 0x84), 64);
  EXPECT_EQ(U8(kParticle + 0x11), 0x93);
  EXPECT_EQ(U16(kParticle + 0x8C), 0x11F);  // 0xFF AND 0x3E picks word 31
  EXPECT_EQ(U16(kParticle + 0x90), 21);
  EXPECT_EQ(U16(kParticle + 0x1A), 16);
  EXPECT_EQ(arc().DL(2), 0u);
  ExpectOnlyWrote(before, {{kParticle, 192}, {guest::kArcRegisterBlock, 84}});
  // With no free object nothing is written and nothing drawn.
  free = false;
  draws_ = 0;
  const auto empty = Snapshot();
  Call(addr::SpawnObjectType5B);
  EXPECT_EQ(draws_, 0u);
  ExpectOnlyWrote(empty, {{guest::kArcRegisterBlock, 84}});
}

TEST_F(StagePropsOrbitBurstTest, AParticleWaitsItsDelayThenStartsItsFirstEntry) {
  arc().SetA(6, kParticle);
  PutU16(kParticle + 0x1A, 2);
  Call(addr::OrbitParticle_Wait);
  EXPECT_EQ(U8(kParticle + 0x02), 0);
  EXPECT_TRUE(entries_.empty());
  Call(addr::OrbitParticle_Wait);
  EXPECT_EQ(U8(kParticle + 0x02), 2);
  EXPECT_EQ(entries_, std::vector<uint16_t>{0});
}

TEST_F(StagePropsOrbitBurstTest, TheParticleSitsOnTheCentrePlusItsOffsetScaledByItsDistance) {
  // Angle 0x80 halves to direction 64, with factors 92 and -14. The offset is factor * radius /
  // 256, so radius 0x200 doubles them to 184 and -28. The position adds offset * distance / 128 to
  // the centre: all of it at 128, half at 64. In the last row the shifts round down: -97 * 1.5
  // becomes -146, a quarter of that -37, so x is 0x60 - 37 = 59.
  const struct {
    uint8_t angle;
    uint16_t radius, distance;
    int16_t offset_x, offset_y, x, y;
  } cases[] = {
      {0x80, 0x200, 128, 2 * (64 * 3 - 100), 2 * (50 - 64), 0x60 + 184, 0x70 - 28},
      {0x81, 0x200, 128, 184, -28, 0x60 + 184, 0x70 - 28},  // bit 0 of the angle is ignored
      {0x80, 0x200, 64, 184, -28, 0x60 + 92, 0x70 - 14},
      {0x00, 0x100, 0, -100, 50, 0x60, 0x70},               // distance 0: the centre
      {0x02, 0x180, 32, int16_t((-97 * 0x180) >> 8), int16_t((49 * 0x180) >> 8), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.angle) << " " << c.distance);
    arc().SetA(6, kParticle);
    PutU8(kParticle + 0x11, c.angle);
    PutU16(kParticle + 0x8C, c.radius);
    PutU16(kParticle + 0x84, c.distance);
    PutU32(kParticle + 0x08, 0x0000ABCDu);
    Call(addr::OrbitParticle_Place);
    EXPECT_EQ(int16_t(U16(kParticle + 0x80)), c.offset_x);
    EXPECT_EQ(int16_t(U16(kParticle + 0x82)), c.offset_y);
    // A 0 in the row means that the expected position is worked out here; no row expects a real 0.
    const int16_t x = c.x ? c.x : int16_t(0x60 + ((c.offset_x * c.distance) >> 7));
    const int16_t y = c.y ? c.y : int16_t(0x70 + ((c.offset_y * c.distance) >> 7));
    EXPECT_EQ(int16_t(U16(kParticle + 0x08)), x);
    EXPECT_EQ(int16_t(U16(kParticle + 0x0C)), y);
    EXPECT_EQ(U16(kParticle + 0x0A), 0xABCD);  // the fraction is left alone
  }
}

TEST_F(StagePropsOrbitBurstTest, TheParticleTurnsClosesInAndIsDrawnOnItsSlotsAlternateSteps) {
  arc().SetA(6, kParticle);
  PutU32(kParticle + 0x28, kEmitter);
  PutU8(kParticle + 0x02, 2);
  PutU8(kParticle + 0x11, 0xFE);
  PutU16(kParticle + 0x84, 40);
  PutU16(kParticle + 0x8C, 0x100);
  PutU16(kEmitter + 0x8E, 0x3FF);  // angle step 3
  // The distance falls by the emitter's 10 plus 2 on each call: 40, 28, 16, 4, then below 0, where
  // it is set to 0 and the particle lands on the centre. The angle byte wraps: 0xFE + 3 is 0x01.
  PutU16(kEmitter + 0x8A, 10);
  PutU16(kEmitter + 0x90, 2);
  // This byte stands for the particle's slot. On the second call 5 XOR 5 has bit 0 clear, so the
  // particle moves without being drawn.
  arc().SetDB(7, 5);
  PutU8(kRam + 0x1C, 4);  // 4 XOR 5 has bit 0 set: drawn
  Call(addr::OrbitParticle_Converge);
  EXPECT_EQ(U8(kParticle + 0x11), 0x01);
  EXPECT_EQ(U16(kParticle + 0x84), 28);
  EXPECT_EQ(entries_, std::vector<uint16_t>{1});  // 28 >> 4 = band 1
  EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);
  PutU8(kRam + 0x1C, 5);
  Call(addr::OrbitParticle_Converge);
  EXPECT_EQ(U16(kParticle + 0x84), 16);
  EXPECT_EQ(entries_.size(), 1u);  // moved, but neither framed nor drawn
  EXPECT_TRUE(CallsTo(addr::CurObj_DispatchByte22).empty());
  Call(addr::OrbitParticle_Converge);
  Call(addr::OrbitParticle_Converge);  // 4 - 12 is negative: arrived on the centre
  EXPECT_EQ(U8(kParticle + 0x02), 4);
  EXPECT_EQ(U16(kParticle + 0x84), 0);
  EXPECT_EQ(U16(kParticle + 0x08), 0x60);
  EXPECT_EQ(U16(kParticle + 0x0C), 0x70);
}

TEST_F(StagePropsOrbitBurstTest, TheFrameFollowsTheDistanceBand) {
  arc().SetA(6, kParticle);
  // The entry is bits 4 and 5 of the distance. 64 therefore wraps round to entry 0, the same as
  // distances under 16, while 63 gives entry 3.
  const struct {
    uint16_t distance, entry;
  } cases[] = {{64, 0}, {63, 3}, {48, 3}, {47, 2}, {32, 2}, {31, 1}, {16, 1}, {15, 0}, {0, 0}};
  for (const auto& c : cases) {
    entries_.clear();
    PutU16(kParticle + 0x84, c.distance);
    Call(addr::OrbitParticle_PickFrame);
    EXPECT_EQ(entries_, std::vector<uint16_t>{c.entry}) << c.distance;
  }
}

}  // namespace
