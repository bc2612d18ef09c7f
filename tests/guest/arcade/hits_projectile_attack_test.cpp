// A projectile's attack on its owner's opponent: the gates, the hits it may still deal, the damage without
// chip shift, the spark and slowdown of its last hit, how it is used up and the task request.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;

// SetUp writes 0x700 and 0xB00 as plain words into the links between the fighters and the
// projectile, so moving either address here means changing those literals too.
constexpr uint32_t kOwner = kArcadeWorkRam + 0x700, kDefender = kArcadeWorkRam + 0xB00;
constexpr uint32_t kShot = kArcadeWorkRam + 0x2000, kRecord = 0x40100000u;
// Both words are nonzero and differ, because a table row uses task 0 for "no request" and has to
// tell the hit request from the finishing one.
constexpr uint16_t kHitWord = 0x1111, kFinishWord = 0x2222;

// Each case of a table starts from fresh memory and default step answers by running SetUp again.
class ProjectileAttackTest : public ArcadeCoreTest {
 protected:
  // The stubs capture this and read the members when they are called, so a case can set guarded_,
  // damage_ and the others after SetUp and still steer the answers. The members are reset here too
  // because a test runs SetUp repeatedly on one object.
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    guarded_ = false;
    absorbed_ = 0;
    chip_ = 0;
    damage_ = 10;
    rule38_ = 0;
    PutBytes(kRecord, {0, 0, 8, 8, 0x05, 0x21, 0, 0x5E, 3, 0, 0, 0x10, 0, 0, 0, 0});
    PutU8(kOwner, 1);
    PutU8(kDefender, 1);
    // Each fighter's +0x39E holds the other's work RAM offset, and the projectile's +0x28 holds
    // its owner's. Starting from the projectile in A6, the routine has to end with 0x700 in A0 and
    // 0xB00 in A2, which Gates checks.
    PutU16(kOwner + 0x39E, 0xB00);
    PutU16(kDefender + 0x39E, 0x700);
    PutU8(kOwner + 0x381, 0);
    PutU8(kDefender + 0x381, 1);
    PutU8(kOwner + 0x382, 1);
    PutU16(kDefender + 0x2C, 100);
    PutU16(kShot + 0x28, 0x700);
    PutU16(kShot + 0x2C, 5);
    PutU8(kShot + 0x4F, 2);
    PutU8(kShot + 0x12, 1);
    arc().SetA(6, kShot);
    Stub(addr::Obj_LookupAttackBox, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetA(3, kRecord);
      a.SetFR(1);
    });
    Stub(addr::Hit_TestDefenderState, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(1); });
    Stub(addr::Hit_TestHurtBoxes, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(1); });
    Stub(addr::Hit_ComputeDamage, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDW(6, damage_);
      vela::Store16(b, hits::kTaskWordHit, kHitWord);
      vela::Store16(b, hits::kTaskWordFinish, kFinishWord);
    });
    // Guard and absorption are separate answers: guarded with FR 0 still costs vitality (100 to
    // 90), while guarded with FR 1 leaves it at 100.
    Stub(addr::Hit_ResolveGuard, [this](vela::PPCContext&, uint8_t* b) {
      vela::Store8(b, hits::kChipShift, chip_);
      if (guarded_) vela::Store8(b, kDefender + 0x49, 1);
      guest::Arc(b).SetFR(absorbed_);
    });
    Stub(addr::Arcade_TestFlags584And587, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 38 ? rule38_ : 0; });
    // These steps have no effect here and only their calls are counted, so vitality drops by
    // exactly damage_, with no variance or low-health scaling on top.
    for (const uint32_t step : {addr::Hit_SetHitStop, addr::Hit_AddDamageVariance, addr::Hit_ScaleDamageLowHealth,
                                addr::Hit_SelectReaction, addr::Hit_PlayHitSound, addr::Spark_SpawnPlayerHit,
                                addr::Spark_SpawnProjectileHit, addr::Hit_SpawnSlowdown, addr::TaskQueue_Push})
      Stub(step);
  }
  bool guarded_ = false;
  int32_t absorbed_ = 0;
  uint8_t chip_ = 0;
  uint16_t damage_ = 10;
  uint64_t rule38_ = 0;
};

// The attack box lookup marks the point behind the gates: no call to it means the attack was
// stopped early. Each row closes one gate on an otherwise valid hit, so a row can't pass because
// of another gate.
TEST_F(ProjectileAttackTest, Gates) {
  const struct {
    const char* name;
    uint32_t at;
    uint8_t value;
  } cases[] = {
      {"defender active byte 2", kDefender, 2},
      {"hit lock", kArcadeWorkRam + 0x590, 1},
      {"projectile hit-stop", kShot + 0x47, 1},
      {"defender immunity", kDefender + 0x1B3, 1},
      {"defender +0x1A1", kDefender + 0x1A1, 1},
      {"defender +0x1BF", kDefender + 0x1BF, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(c.at, c.value);
    CallGuest(addr::Hit_ProjectileOnOpponent);
    EXPECT_TRUE(CallsTo(addr::Obj_LookupAttackBox).empty()) << c.name;
  }
  SetUp();
  PutU8(kOwner + 0x382, 0);
  PutU8(kArcadeWorkRam + 0x3A1, 1);
  CallGuest(addr::Hit_ProjectileOnOpponent);
  EXPECT_TRUE(CallsTo(addr::Obj_LookupAttackBox).empty());
  // SetUp is not run again, so this byte is the only thing that changes between the two calls. The
  // blocked call recorded no lookup, so the count of 1 belongs to this one.
  PutU8(kArcadeWorkRam + 0x3A1, 0);
  CallGuest(addr::Hit_ProjectileOnOpponent);
  EXPECT_EQ(CallsTo(addr::Obj_LookupAttackBox).size(), 1u);
  EXPECT_EQ(arc().A(0), kOwner);
  EXPECT_EQ(arc().A(2), kDefender);
}

TEST_F(ProjectileAttackTest, HitOutcomes) {
  const struct {
    const char* name;
    uint8_t hits_left;
    bool guarded;
    int32_t absorbed;
    // With a shift of 3 applied, 10 damage would become 1 and leave 99 vitality; the row expects
    // 90, so the shift must be ignored.
    uint8_t chip;
    uint16_t vitality, damage;
    // Rule 38 suppresses the slowdown of an ordinary last hit but not that of a finishing hit,
    // which is why the finishing row sets it as well.
    uint64_t rule38;
    bool heavy;
    // A finishing hit stores 0xFFFF (-1) and not the plain difference: 5 - 9 would be 0xFFFC.
    uint16_t vitality_after;
    uint8_t hits_left_after;
    bool player_spark, slowdown;
    uint16_t strength_after, task;
    uint8_t finishing_side;
  } cases[] = {
      {"a hit with hits to spare", 2, false, 0, 0, 100, 10, 0, false, 90, 1, true, false, 5, kHitWord},
      {"the last hit on an unguarded defender", 0, false, 0, 0, 100, 10, 0, false, 90, 0xFF, false, true, 0xFFFE, kHitWord},
      {"the last hit under rule 38", 0, false, 0, 0, 100, 10, 1, false, 90, 0xFF, false, false, 0xFFFE, kHitWord},
      {"the last hit on a guarding defender", 0, true, 1, 0, 100, 10, 0, false, 100, 0xFF, false, false, 0xFFFE, 0},
      {"a guarded hit takes no chip shift", 2, true, 0, 3, 100, 10, 0, false, 90, 1, true, false, 5, 0},
      {"a finishing hit uses the projectile up", 2, false, 0, 0, 5, 9, 1, true, 0xFFFF, 0xFF, false, true, 0xFFFE, kFinishWord, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kShot + 0x4F, c.hits_left);
    guarded_ = c.guarded;
    absorbed_ = c.absorbed;
    chip_ = c.chip;
    damage_ = c.damage;
    rule38_ = c.rule38;
    PutU16(kDefender + 0x2C, c.vitality);
    if (c.heavy) PutU8(kRecord + 4, 0x85);
    CallGuest(addr::Hit_ProjectileOnOpponent);
    EXPECT_EQ(U16(kDefender + 0x2C), c.vitality_after) << c.name;
    EXPECT_EQ(U8(kShot + 0x4F), c.hits_left_after) << c.name;
    EXPECT_EQ(CallsTo(addr::Spark_SpawnPlayerHit).size(), c.player_spark ? 1u : 0u) << c.name;
    EXPECT_EQ(CallsTo(addr::Spark_SpawnProjectileHit).size(), c.player_spark ? 0u : 1u) << c.name;
    EXPECT_EQ(CallsTo(addr::Hit_SpawnSlowdown).size(), c.slowdown ? 1u : 0u) << c.name;
    EXPECT_EQ(U16(kShot + 0x2C), c.strength_after) << c.name;
    const auto pushes = CallsTo(addr::TaskQueue_Push);
    // This has to be an ASSERT, since pushes[0] is read below and an empty list would be indexed
    // out of range.
    ASSERT_EQ(pushes.size(), c.task != 0 ? 1u : 0u) << c.name;
    if (c.task != 0) {
      EXPECT_EQ(pushes[0].d[0] & 0xFFFF, c.task) << c.name;
      EXPECT_EQ(pushes[0].d[1], 0u) << c.name;  // the owner's side
    }
    EXPECT_EQ(U8(kArcadeWorkRam + 0x5A4), c.finishing_side) << c.name;
    EXPECT_EQ(U8(kDefender + 0x54), 1u) << c.name;
    EXPECT_EQ(U8(kDefender + 0x4C), 3u) << c.name;
    EXPECT_EQ(U8(kDefender + 0x71), 1u) << c.name;
    EXPECT_EQ(U8(kDefender + 0x19C), 0x5Eu) << c.name;
  }
}

}  // namespace
