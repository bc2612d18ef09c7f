// Object attacks on players, on real attack and hurt boxes: the gates, the fixed light hit of each member
// (reaction, direction, spark), the protection that lets only the first of two objects strike, and the guard
// flags cleared before the sound unless rule 40 is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::hit_steps::BoxLayout;
using pugil::testing::hit_steps::Boxes;
using pugil::testing::hit_steps::HitGeometryTest;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;

// Lets an object's attack box meet a player's hurt box and checks the fixed light hit that
// follows. SetUp builds a state in which all three members strike; each test then changes one
// condition and calls a member with the object in A6 and the player in A2. The player's vitality
// shows whether the hit landed, 50 before and 49 after. A strike also starts the protection
// countdown at +0x151 of the player, which is what keeps out the next object.
constexpr uint32_t kPlayer = kArcadeWorkRam + 0xB00, kObject = kArcadeWorkRam + 0x2000;
constexpr uint32_t kSecondObject = kArcadeWorkRam + 0x20C0;
constexpr uint32_t kPlayerBlock = 0x40110000u, kObjectBlock = 0x40110100u;
constexpr uint32_t kRuleHigh = 0x83CA6C44u;  // rule n at bit n - 32
constexpr uint8_t kStrength = 6;

const uint32_t kMembers[] = {addr::Hit_ObjectOnPlayerA, addr::Hit_ObjectOnPlayerB, addr::Hit_ObjectOnPlayerC};

// An object at x 100 whose attack (centre x 110) meets the player's hurt box 0 at x 115.
class ObjectAttackTest : public HitGeometryTest {
 protected:
  // Box centres 110 and 115 with half widths of 5 overlap, so the default state is a hit. Fields
  // that a hit must clear, such as +0x71 and the two guard flags, start nonzero to make the
  // clearing visible.
  void SetUp() override {
    HitGeometryTest::SetUp();
    PutU8(kObject, 1);
    Place(kObject, 100, 50, false);
    PutU8(kObject + 0x54, 0x22);  // the object's own direction byte
    Boxes attack{.attack = {{10, 0, 5, 5}}};
    // The array starts at record byte +4, so index 4 is byte +8, the strength that ends up at
    // +0x4C of the player.
    attack.attack_bytes[4] = kStrength;
    PutBoxes(kObject, kObjectBlock, attack);
    PutU8(kPlayer, 1);
    Place(kPlayer, 115, 50, true);
    PutBoxes(kPlayer, kPlayerBlock, {.hurt0 = {{0, 0, 5, 5}}});
    PutU16(kPlayer + 0x2C, 50);
    PutU8(kPlayer + 0x71, 1);
    PutU8(hits::kChipShift, 3);
    PutU8(hits::kQuarterDamage, 1);
    // The sound stub sees the guard flags as they are when the sound is asked for.
    Stub(addr::Hit_PlayHitSound, [this](vela::PPCContext&, uint8_t* b) {
      guard_flags_at_sound_ = uint8_t(vela::Load8(b, hits::kChipShift) | vela::Load8(b, hits::kQuarterDamage));
    });
    Stub(addr::Spark_SpawnKind5);
    Stub(addr::Spark_SpawnObjectOnPlayer);
    arc().SetA(6, kObject);
    arc().SetA(2, kPlayer);
  }
  bool Struck() const { return U8(kPlayer + 0x151) != 0; }
  // 0xEE is a value the flags never have here, so it shows that the sound was never requested.
  uint8_t guard_flags_at_sound_ = 0xEE;
};

TEST_F(ObjectAttackTest, EachMembersHit) {
  // Only the third member looks at +0x181, with reaction 0x0E when it is 0 and 0x10 when it is
  // set. The first member copies the object's own direction byte 0x22; the other two leave 0.
  const struct {
    uint32_t member;
    uint8_t airborne;
    uint8_t reaction, direction;
    uint32_t spark;
  } cases[] = {
      {addr::Hit_ObjectOnPlayerA, 0, 0x18, 0x22, addr::Spark_SpawnKind5},
      {addr::Hit_ObjectOnPlayerA, 1, 0x18, 0x22, addr::Spark_SpawnKind5},
      {addr::Hit_ObjectOnPlayerB, 0, 0x10, 0x00, addr::Spark_SpawnObjectOnPlayer},
      {addr::Hit_ObjectOnPlayerB, 1, 0x10, 0x00, addr::Spark_SpawnObjectOnPlayer},
      {addr::Hit_ObjectOnPlayerC, 0, 0x0E, 0x00, addr::Spark_SpawnObjectOnPlayer},
      {addr::Hit_ObjectOnPlayerC, 1, 0x10, 0x00, addr::Spark_SpawnObjectOnPlayer},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kPlayer + 0x181, c.airborne);
    const auto before = Snapshot();
    CallGuest(c.member);
    const std::string label = std::to_string(c.member) + " airborne " + std::to_string(c.airborne);
    const auto name = [&] { return label; };
    EXPECT_EQ(U8(kPlayer + 0x151), 0x78u) << name();
    EXPECT_EQ(U8(kPlayer + 0x152), 1u) << name();
    EXPECT_EQ(U8(kPlayer + 0x4C), kStrength) << name();
    EXPECT_EQ(U8(kPlayer + 0x166), 1u) << name();
    EXPECT_EQ(U8(kObject + 0x47), 14u) << name();
    EXPECT_EQ(U8(kPlayer + 0x47), 14u) << name();
    EXPECT_EQ(U8(kPlayer + 0x54), c.direction) << name();
    // The loss is a fixed 1 point: the attack's strength of 6 is stored for the reaction but does
    // not enter the damage.
    EXPECT_EQ(U16(kPlayer + 0x2C), 49u) << name();
    EXPECT_EQ(U8(kPlayer + 0x71), 0u) << name();
    EXPECT_EQ(U8(kPlayer + 0x4B), c.reaction) << name();
    EXPECT_EQ(guard_flags_at_sound_, 0u) << name();
    // Exactly two requests are made, the sound before the spark.
    ASSERT_EQ(Calls().size(), 2u) << name();
    EXPECT_EQ(Calls()[0].target, addr::Hit_PlayHitSound) << name();
    EXPECT_EQ(Calls()[1].target, c.spark) << name();
    // The two-byte ranges cover neighbours that are both written: the reaction with the strength,
    // and the protection countdown with the byte after it. A new write by a member must be added
    // here.
    EXPECT_EQ(ChangedBeyond(before, {{kPlayer + 0x2C, 2},
                                     {kPlayer + 0x47, 1},
                                     {kPlayer + 0x4B, 2},
                                     {kPlayer + 0x54, 1},
                                     {kPlayer + 0x71, 1},
                                     {kPlayer + 0x151, 2},
                                     {kPlayer + 0x166, 1},
                                     {kObject + 0x47, 1}}),
              "")
        << name();
  }
}

TEST_F(ObjectAttackTest, Gates) {
  const struct {
    const char* name;
    // Each case overwrites one byte of a state that would otherwise hit. The second and third
    // members share the b_strikes column, and only the hit-immunity countdown separates them from
    // the first member.
    uint32_t at;
    uint8_t value;
    bool a_strikes, b_strikes;
  } cases[] = {
      {"the hit lock", kArcadeWorkRam + 0x590, 1, false, false},
      {"objects strike nobody while +0x3A1 is set", kArcadeWorkRam + 0x3A1, 1, false, false},
      {"the hit-immunity countdown keeps out the first member only", kPlayer + 0x1B3, 1, false, true},
      {"the protection countdown", kPlayer + 0x151, 1, false, false},
      {"no attack box in the object's frame", kObjectBlock + 0x0C, 0, false, false},
      {"the boxes miss", kPlayer + 0x09, 130, false, false},
      {"a guard flag makes no difference", hits::kChipShift, 7, true, true},
  };
  for (const auto& c : cases) {
    for (const uint32_t member : kMembers) {
      SetUp();
      PutU8(c.at, c.value);
      const bool strikes = member == addr::Hit_ObjectOnPlayerA ? c.a_strikes : c.b_strikes;
      CallGuest(member);
      EXPECT_EQ(U16(kPlayer + 0x2C), strikes ? 49u : 50u) << c.name << " " << std::hex << member;
      EXPECT_EQ(CallsTo(addr::Hit_PlayHitSound).size(), strikes ? 1u : 0u) << c.name << " " << std::hex << member;
    }
  }
}

// A player already at 0 is still struck, and the 16-bit word wraps to 0xFFFF instead of stopping
// at 0.
TEST_F(ObjectAttackTest, VitalityGoesBelowZeroWithoutATest) {
  PutU16(kPlayer + 0x2C, 0);
  CallGuest(addr::Hit_ObjectOnPlayerB);
  EXPECT_EQ(U16(kPlayer + 0x2C), 0xFFFFu);
}

TEST_F(ObjectAttackTest, OnlyTheFirstOfTwoObjectsStrikes) {
  // A second object with the same frame on the same spot.
  PutU8(kSecondObject, 1);
  Place(kSecondObject, 100, 50, false);
  // Frame and box table are shared by pointer, so the second object would hit just as surely as
  // the first if the first strike had not set the countdown.
  PutU32(kSecondObject + hits::kObjFrame, U32(kObject + hits::kObjFrame));
  PutU32(kSecondObject + hits::kObjBoxTable, U32(kObject + hits::kObjBoxTable));
  CallGuest(addr::Hit_ObjectOnPlayerB);
  // The registers are loaded again since only A6 differs between the two strikes and the first
  // call may have left other values in them.
  arc().SetA(6, kSecondObject);
  arc().SetA(2, kPlayer);
  CallGuest(addr::Hit_ObjectOnPlayerB);
  EXPECT_EQ(U16(kPlayer + 0x2C), 49u);
  // The second object's +0x47 stays 0: a refused strike does not mark the attacker either.
  EXPECT_EQ(U8(kSecondObject + 0x47), 0u);
  EXPECT_EQ(CallsTo(addr::Hit_PlayHitSound).size(), 1u);
}

TEST_F(ObjectAttackTest, Rule40KeepsTheGuardFlags) {
  // Rule 40 is bit 8 of this word. With it set the flags are still 3 and 1 at the sound, and they
  // stay so after the call.
  PutU32(kRuleHigh, 1u << (40 - 32));
  CallGuest(addr::Hit_ObjectOnPlayerC);
  EXPECT_EQ(guard_flags_at_sound_, 3u);
  EXPECT_EQ(U8(hits::kChipShift), 3u);
  EXPECT_EQ(U8(hits::kQuarterDamage), 1u);
}

}  // namespace
