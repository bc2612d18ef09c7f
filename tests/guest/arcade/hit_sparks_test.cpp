// Hit sparks: each spawner's place, facing, owner and kind, the guard spark, the extra object of fighter 11,
// and nothing made when no object is free.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/hit_effects_fixture.h"

namespace {

using pugil::testing::hit_effects::HitEffectsTest;
using pugil::testing::hit_effects::kAttacker;
using pugil::testing::hit_effects::kDefender;
using pugil::testing::hit_effects::kOwner;
using pugil::testing::hit_effects::kRecord;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;

// The first allocation of a spawn gets kSpark and any later one kExtra, so the address tells which
// request made an object.
constexpr uint32_t kSpark = kArcadeWorkRam + 0x1800, kExtra = kArcadeWorkRam + 0x1900;
constexpr uint32_t kContactY = 0x83C13294u, kContactX = 0x83C13298u;
constexpr uint32_t kChipShift = 0x83C13283u, kQuarterDamage = 0x83C13286u, kProjectileAttack = 0x83C13282u;
constexpr uint32_t kSparkKinds = 0x83A2A640u;

class HitSparksTest : public HitEffectsTest {
 protected:
  void SetUp() override {
    HitEffectsTest::SetUp();
    PutU8(kAttacker + 0x12, 1);
    // The ordinary spark kind comes from this defender byte; 0x0A in the tables below means that
    // it was used.
    PutU8(kDefender + 0x4C, 0x0A);
    PutU16(kAttacker + 0x28, 0x400);
    PutU16(kDefender + 0x39E, 0x400);
    // Type t gives kind 0x10 + t, clear of the fixed kinds 2, 3, 5 and 8. Type 9 gets an entry
    // with the top bit set, which is not used as a kind directly.
    for (uint32_t t = 0; t < 16; ++t) PutU8(kSparkKinds + t, uint8_t(0x10 + t));
    PutU8(kSparkKinds + 9, 0x85);
    // The fixed contact point lets ExpectPlaced check that a spawner takes its place from these
    // two words.
    Stub(addr::Hit_ComputeContactPoint, [](vela::PPCContext&, uint8_t* b) {
      vela::Store16(b, kContactX, 0x123);
      vela::Store16(b, kContactY, 0x45);
    });
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      // Requests beyond the end of the list fail, so a one-entry list also covers a routine that
      // asks twice. A4 is set even on failure, to expose writes to an object that was not granted.
      const bool ok = next_ < free_.size() && free_[next_];
      a.SetA(4, next_ == 0 ? kSpark : kExtra);
      ++next_;
      a.SetFR(ok ? 1 : 0);
      a.SetDL(0, ok ? 1 : 0);
    });
  }
  void Spawn(uint32_t routine, std::vector<bool> free) {
    free_ = std::move(free);
    next_ = 0;
    // The 0xEE filler marks every field that the routine leaves unwritten. It has to be renewed
    // for each spawn, or values of the previous case would pass as new ones.
    for (const uint32_t o : {kSpark, kExtra}) {
      for (uint32_t i = 0; i < 0x50; ++i) PutU8(o + i, 0xEE);
    }
    ClearCalls();
    CallGuest(routine);
  }
  // These are the fields the successful spawners share: in use, type, contact x and y, and the
  // attacker's facing, which SetUp makes 1.
  void ExpectPlaced(uint32_t object, uint8_t type) {
    EXPECT_EQ(U8(object + 0x00), 1u);
    EXPECT_EQ(U8(object + 0x20), type);
    EXPECT_EQ(U16(object + 0x08), 0x123u);
    EXPECT_EQ(U16(object + 0x0C), 0x45u);
    EXPECT_EQ(U8(object + 0x12), 1u);
  }
  std::vector<bool> free_;
  size_t next_ = 0;
};

// The owner is written as the low half of an object's address, 0xB00 being the defender. The
// projectile hit leaves its owner field alone, so the filler 0xEEEE is expected there.
TEST_F(HitSparksTest, FixedOwnerSpawners) {
  PutU8(kAttacker + 0x20, 2);
  const struct {
    uint32_t routine;
    uint16_t owner;
    uint8_t kind;
  } cases[] = {
      {addr::Spark_SpawnKind5, 0xB00, 5},
      {addr::Spark_SpawnObjectOnPlayer, 0xB00, 0x0A},
      {addr::Spark_SpawnContact, 0x400, 2},
      {addr::Spark_SpawnProjectileHit, 0xEEEE, 0x12},  // owner not written; kind by attacker type
  };
  for (const auto& c : cases) {
    Spawn(c.routine, {true});
    ExpectPlaced(kSpark, 0x20);
    EXPECT_EQ(U16(kSpark + 0x28), c.owner) << std::hex << c.routine;
    EXPECT_EQ(U8(kSpark + 0x21), c.kind) << std::hex << c.routine;
    Spawn(c.routine, {false});
    EXPECT_EQ(U8(kSpark + 0x00), 0xEEu);
    // With no free object the spawner has to leave before it works out the contact point.
    EXPECT_TRUE(CallsTo(addr::Hit_ComputeContactPoint).empty());
  }
}

// Kind 3 needs a guard with neither chip nor quarter damage. The extra object needs fighter 11 and
// flag 0x40 and is dropped with the guard spark. It does not depend on the first allocation: with
// {false, true} the spark is missing and the extra is still made.
TEST_F(HitSparksTest, PlayerHitGuardAndFighter11) {
  const struct {
    uint8_t guarded, chip, quarter, fighter, flags;
    std::vector<bool> free;
    uint8_t spark_kind;  // 0xEE: not made
    bool extra;
  } cases[] = {
      {0, 0, 0, 3, 0x40, {true, true}, 0x0A, false},
      {1, 0, 0, 3, 0x00, {true, true}, 3, false},     // a guard that took no damage
      {1, 2, 0, 3, 0x00, {true, true}, 0x0A, false},  // chip damage: the ordinary kind
      {1, 0, 1, 3, 0x00, {true, true}, 0x0A, false},
      {0, 0, 0, 11, 0x40, {true, true}, 0x0A, true},
      {1, 2, 0, 11, 0x40, {true, true}, 0x0A, true},
      {1, 0, 0, 11, 0x40, {true, true}, 3, false},    // guard spark only
      {0, 0, 0, 11, 0x00, {true, true}, 0x0A, false},
      {0, 0, 0, 11, 0x40, {false, true}, 0xEE, true},  // only the extra object
      {0, 0, 0, 11, 0x40, {true, false}, 0x0A, false},
  };
  for (const auto& c : cases) {
    PutU8(kDefender + 0x49, c.guarded);
    PutU8(kChipShift, c.chip);
    PutU8(kQuarterDamage, c.quarter);
    PutU8(kAttacker + 0x39D, c.fighter);
    PutU8(kRecord + 4, c.flags);
    // Clearing the x left by the previous case means the value 0x123 must come from a new
    // computation.
    PutU16(kContactX, 0);
    Spawn(addr::Spark_SpawnPlayerHit, c.free);
    EXPECT_EQ(U8(kSpark + 0x21), c.spark_kind) << int(c.fighter) << " guarded " << int(c.guarded);
    if (c.spark_kind != 0xEE) {
      ExpectPlaced(kSpark, 0x20);
      EXPECT_EQ(U16(kSpark + 0x28), 0x700u);
    }
    EXPECT_EQ(U8(kExtra + 0x20), c.extra ? 0x23u : 0xEEu) << int(c.fighter) << " flags " << int(c.flags);
    if (c.extra) {
      ExpectPlaced(kExtra, 0x23);
      EXPECT_EQ(U8(kExtra + 0x21), 8u);
      EXPECT_EQ(U16(kExtra + 0x28), 0x700u);
    }
    // The spark and the extra object share one contact point, so making both must not compute it
    // twice.
    EXPECT_LE(CallsTo(addr::Hit_ComputeContactPoint).size(), 1u);
  }
}

// The attacker's own id is 0, which would make no extra object. The id 11 is found only by
// following the link at +0x28 to the owner.
TEST_F(HitSparksTest, ProjectileOfFighter11UsesItsOwnersId) {
  PutU8(kAttacker + 0x22, 1);
  PutU8(kAttacker + 0x39D, 0);
  PutU8(kOwner + 0x39D, 11);
  PutU8(kRecord + 4, 0x40);
  Spawn(addr::Spark_SpawnPlayerHit, {true, true});
  EXPECT_EQ(U8(kExtra + 0x20), 0x23u);
}

// Entry 0x85 leads to kind 7 although its low bits are 5, so those bits do not become the kind.
// The attacker's byte 0xFF goes to the spark with it.
TEST_F(HitSparksTest, SparkKindSevenCopiesTheAttackersByte) {
  PutU8(kAttacker + 0x20, 9);  // table entry 0x85
  PutU8(kAttacker + 0x46, 0xFF);
  Spawn(addr::Spark_SpawnProjectileHit, {true});
  EXPECT_EQ(U8(kSpark + 0x21), 7u);
  EXPECT_EQ(U8(kSpark + 0x46), 0xFFu);
}

// The projectile flag selects both the owner and the unguarded kind: 0x700 with 0x0A, or 0x400
// with the kind for type 4, which is 0x14. On a guard the AB spawner changes only the kind, to 3,
// and keeps the owner; the C spawner ignores the guard.
TEST_F(HitSparksTest, ObjectHitSpawners) {
  PutU8(kAttacker + 0x20, 4);  // kind 0x14 by type
  const struct {
    uint32_t routine;
    uint8_t projectile, guarded;
    uint16_t owner;
    uint8_t kind;
  } cases[] = {
      {addr::Spark_SpawnObjectHitAB, 0, 0, 0x700, 0x0A}, {addr::Spark_SpawnObjectHitAB, 0, 1, 0x700, 3},
      {addr::Spark_SpawnObjectHitAB, 1, 0, 0x400, 0x14}, {addr::Spark_SpawnObjectHitAB, 1, 1, 0x400, 3},
      {addr::Spark_SpawnObjectHitC, 0, 0, 0x700, 0x0A},  {addr::Spark_SpawnObjectHitC, 0, 1, 0x700, 0x0A},
      {addr::Spark_SpawnObjectHitC, 1, 0, 0x400, 0x14},  {addr::Spark_SpawnObjectHitC, 1, 1, 0x400, 0x14},
  };
  for (const auto& c : cases) {
    PutU8(kProjectileAttack, c.projectile);
    PutU8(kDefender + 0x49, c.guarded);
    Spawn(c.routine, {true});
    ExpectPlaced(kSpark, 0x20);
    EXPECT_EQ(U16(kSpark + 0x28), c.owner) << std::hex << c.routine << " projectile " << int(c.projectile);
    EXPECT_EQ(U8(kSpark + 0x21), c.kind) << std::hex << c.routine << " guarded " << int(c.guarded);
  }
}

}  // namespace
