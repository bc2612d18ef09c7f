// One player's attack on the other: the gates before a hit, the guard, damage and finishing-hit outcomes,
// the order of the hit steps and the task request; and the per-frame hit exchange with its projectiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;

// The player records lie 0x400 apart. Either can attack, and most tests here let player 1 strike
// player 2.
constexpr uint32_t kP1 = kArcadeWorkRam + 0x700, kP2 = kArcadeWorkRam + 0xB00;
// The attack record lives outside work RAM. The box lookup stub hands its address to the attack
// routine.
constexpr uint32_t kRecord = 0x40100000u;
// Two different words, so the pushed request shows whether the routine chose the ordinary or the
// finishing task.
constexpr uint16_t kHitWord = 0x1111, kFinishWord = 0x2222;

// Defender fields.
constexpr uint32_t kVitality = 0x2C, kStayAtZero = 0x2E, kGuarded = 0x49, kLastHit = 0x4A, kSparkKind = 0x4C;
// A defender whose +0x382 byte is 0 counts as under the old rules and is added up in the word at
// work RAM +0x596. The byte at +0x381 is the side index.
constexpr uint32_t kLockOut = 0x14B, kCopy19C = 0x19C, kVersion = 0x382, kSide = 0x381;

// A case of a table starts from fresh memory and default step answers by running SetUp again.
class PlayerAttackTest : public ArcadeCoreTest {
 protected:
  // The defaults describe a clean hit: a box is found, the defender can be struck, nothing is
  // absorbed and 10 damage takes vitality from 100 to 90. Tests then change one answer at a time.
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    has_box_ = true;
    state_ok_ = struck_ = 1;
    absorbed_ = 0;
    damage_ = 10;
    quarter_ = chip_ = 0;
    guarded_ = false;
    stay_ = 0;
    InstallTable(guest::routine_lists::arcade_hits);
    // Attack record: identity 0x21, heavy flag off, +7 = 0x5E, strength 3, reaction 0x10.
    PutBytes(kRecord, {0, 0, 8, 8, 0x05, 0x21, 0, 0x5E, 3, 0, 0, 0x10, 0, 0, 0, 0});
    PutU8(kP1 + kSide, 0);
    PutU8(kP2 + kSide, 1);
    PutU8(kP2 + kVersion, 1);
    PutU16(kP2 + kVitality, 100);
    arc().SetA(6, kP1);
    arc().SetA(2, kP2);
    // Without a box A3 points away from the prepared record, so a routine that went on regardless
    // would not find the usual attack data.
    Stub(addr::Obj_LookupAttackBox, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetA(3, has_box_ ? kRecord : 0x40200000u);
      a.SetFR(has_box_ ? 1 : 0);
    });
    Stub(addr::Hit_TestDefenderState, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(state_ok_); });
    Stub(addr::Hit_TestHurtBoxes, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(struck_); });
    // Supplies the damage in D6 and fills both task words. Choosing between them is left to the
    // routine under test.
    Stub(addr::Hit_ComputeDamage, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDW(6, damage_);
      vela::Store16(b, hits::kTaskWordHit, kHitWord);
      vela::Store16(b, hits::kTaskWordFinish, kFinishWord);
    });
    // Reports a guard through scratch bytes, the defender's guarded byte and the absorbed answer.
    // It marks player 2 only, so a test with player 1 defending has to install its own stub.
    Stub(addr::Hit_ResolveGuard, [this](vela::PPCContext&, uint8_t* b) {
      vela::Store8(b, hits::kQuarterDamage, quarter_);
      vela::Store8(b, hits::kChipShift, chip_);
      if (guarded_) vela::Store8(b, kP2 + kGuarded, 1);
      guest::Arc(b).SetFR(absorbed_);
    });
    // Shifts the damage right by the chip amount but keeps at least 1: 10 >> 2 gives 2, while 3 >>
    // 4 gives 0 and becomes 1.
    Stub(addr::Hit_ShiftGuardDamage, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      const uint16_t d = uint16_t(a.DW(6) >> vela::Load8(b, hits::kChipShift));
      a.SetDW(6, d == 0 ? 1 : d);
    });
    // This routine answers in the host register r3, not through the guest state the other stubs
    // use.
    Stub(addr::Arcade_TestFlags584And587, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stay_; });
    // These stubs only log the call. As the variance and low-health steps then leave D6 alone, the
    // tests can expect exact vitality values.
    for (const uint32_t step : kRecordedSteps) Stub(step);
  }
  // Call targets in the order they were made, for comparing a whole sequence at once.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  static constexpr uint32_t kRecordedSteps[] = {
      addr::Hit_SetHitStop,         addr::Hit_RunEffectByNibble, addr::Hit_AddDamageVariance,
      addr::Hit_ScaleDamageLowHealth, addr::Hit_SpawnSlowdown,   addr::Player_MarkAttackLanded,
      addr::Hit_SelectReaction,     addr::Hit_AwardSuperMeter,   addr::Hit_PlayHitSound,
      addr::Spark_SpawnPlayerHit,   addr::TaskQueue_Push};
  // The stubs capture this and read these fields when they are called, so a test may set them at
  // any point after SetUp and before CallGuest.
  bool has_box_ = true;
  int32_t state_ok_ = 1, struck_ = 1, absorbed_ = 0;
  uint16_t damage_ = 10;
  uint8_t quarter_ = 0, chip_ = 0;
  bool guarded_ = false;
  uint64_t stay_ = 0;
};

// Each case sets up one reason to refuse the attack, or one near miss that must still land, and
// checks the hit, the vitality and the remembered attack.
TEST_F(PlayerAttackTest, GatesBeforeTheHit) {
  const struct {
    const char* name;
    bool has_box = true;
    uint32_t no_hit_field = 0;  // a defender byte set to 1
    uint8_t last_hit = 0;
    uint8_t reaction = 0x10, lock_out = 0;
    int32_t state_ok = 1, struck = 1;
    bool hits = false;
    // Refusals differ in what they leave behind: a missing box forgets the last attack, while the
    // countdowns and a repeated identity keep it.
    uint8_t last_hit_after = 0;
  } cases[] = {
      {"no attack box clears the last hit", false, 0, 0x21, 0x10, 0, 1, 1, false, 0},
      {"hit-immunity countdown", true, 0x1B3, 0x07, 0x10, 0, 1, 1, false, 0x07},
      {"countdown +0x1A1", true, 0x1A1, 0, 0x10, 0, 1, 1, false, 0},
      {"+0x1BF keeps the last hit", true, 0x1BF, 0x07, 0x10, 0, 1, 1, false, 0x07},
      {"struck already by this attack", true, 0, 0x21, 0x10, 0, 1, 1, false, 0x21},
      {"a locked reaction 0x16", true, 0, 0, 0x16, 1, 1, 1, false, 0},
      {"a locked reaction 0x2C", true, 0, 0, 0x2C, 1, 1, 1, false, 0},
      {"a locked reaction 0x1A", true, 0, 0, 0x1A, 1, 1, 1, false, 0},
      {"lock-out does not stop reaction 0x10", true, 0, 0, 0x10, 1, 1, 1, true, 0x21},
      {"defender state refuses", true, 0, 0, 0x10, 0, 0, 1, false, 0},
      {"hurt boxes missed", true, 0, 0, 0x10, 0, 1, 0, false, 0},
      {"a new attack strikes", true, 0, 0x20, 0x10, 0, 1, 1, true, 0x21},
  };
  for (const auto& c : cases) {
    SetUp();
    has_box_ = c.has_box;
    state_ok_ = c.state_ok;
    struck_ = c.struck;
    // A value of 0 means that no countdown is set for the case.
    if (c.no_hit_field != 0) PutU8(kP2 + c.no_hit_field, 1);
    PutU8(kP2 + kLastHit, c.last_hit);
    PutU8(kRecord + hits::kAttackReaction, c.reaction);
    // A nonzero lock-out refuses reactions 0x16, 0x1A and 0x2C but lets 0x10 through.
    PutU8(kP2 + kLockOut, c.lock_out);
    CallGuest(addr::Hit_PlayerAttack);
    // Setting the hit stop is the first step after the last gate, so its call count shows whether
    // every gate was passed.
    EXPECT_EQ(CallsTo(addr::Hit_SetHitStop).size(), c.hits ? 1u : 0u) << c.name;
    EXPECT_EQ(U8(kP2 + kLastHit), c.last_hit_after) << c.name;
    EXPECT_EQ(U16(kP2 + kVitality), c.hits ? 90u : 100u) << c.name;
  }
}

// Landing one of the three lockable reactions starts the lock-out that the gate test above finds
// set. Reaction 0x10 leaves the byte at 0.
TEST_F(PlayerAttackTest, LockOutsSetByReaction) {
  const struct {
    uint8_t reaction, lock_out;
  } cases[] = {{0x2C, 0x0A}, {0x16, 0x12}, {0x1A, 0x12}, {0x10, 0}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kRecord + hits::kAttackReaction, c.reaction);
    CallGuest(addr::Hit_PlayerAttack);
    EXPECT_EQ(U8(kP2 + kLockOut), c.lock_out) << int(c.reaction);
  }
}

// With 0x90 in the far-X byte the attack is known by record byte 0, here 0x33. A defender that
// remembers 0x33 is therefore not struck again.
TEST_F(PlayerAttackTest, FarXRecordTakesItsIdentityFromByteZero) {
  PutU8(kRecord + 0, 0x33);
  PutU8(kRecord + hits::kAttackFarX, 0x90);
  PutU8(kP2 + kLastHit, 0x33);
  CallGuest(addr::Hit_PlayerAttack);
  EXPECT_TRUE(CallsTo(addr::Hit_SetHitStop).empty());
  // Now the remembered value equals the far-X byte instead. The hit must land and store 0x33,
  // which shows that 0x90 is not taken as the identity.
  PutU8(kP2 + kLastHit, 0x90);
  CallGuest(addr::Hit_PlayerAttack);
  EXPECT_EQ(U8(kP2 + kLastHit), 0x33u);
}

// Follows the damage from the guard to vitality. Quarter and chip damage both have a floor of 1,
// and a finish needs vitality to drop below zero, not just reach it.
TEST_F(PlayerAttackTest, GuardDamageAndFinishingOutcomes) {
  const struct {
    const char* name;
    uint16_t vitality, damage;
    int32_t absorbed = 0;
    bool guarded = false;
    uint8_t quarter = 0, chip = 0;
    uint64_t stay = 0;
    bool heavy = false;
    // 5 - 9 is negative: a finish stores 0xFFFF, not the difference. When the stay answer is
    // nonzero, vitality stops at 0 and stay_at_zero becomes 1 instead. 9 - 9 = 0 is an ordinary
    // hit.
    uint16_t vitality_after = 0, stay_at_zero = 0;
    bool slowdown = false;
    uint16_t task = 0;  // 0 = no request
    // The finishing side is the attacker's side index plus 1, so 2 for player 2. It is expected
    // only for a heavy finishing hit and stays 0 otherwise.
    uint8_t finishing_side = 0, guarded_after = 0;
  } cases[] = {
      {"plain hit", 100, 10, 0, false, 0, 0, 0, false, 90, 0, false, kHitWord},
      {"guard absorbs the hit", 100, 10, 1, true, 0, 0, 0, false, 100, 0, false, 0, 0, 1},
      {"chip damage 10 >> 2", 100, 10, 0, true, 0, 2, 0, false, 98, 0, false, 0, 0, 1},
      {"chip damage never below 1", 100, 3, 0, true, 0, 4, 0, false, 99, 0, false, 0, 0, 1},
      {"quarter damage 3 takes 1", 100, 3, 0, true, 1, 0, 0, false, 99, 0, false, 0, 0, 1},
      {"quarter damage 40 takes 10", 100, 40, 0, true, 1, 0, 0, false, 90, 0, false, 0, 0, 1},
      {"exactly to zero is no finish", 9, 9, 0, false, 0, 0, 0, false, 0, 0, false, kHitWord},
      {"finished but kept at zero", 5, 9, 0, false, 0, 0, 1, false, 0, 1, false, kHitWord},
      {"finishing hit", 5, 9, 0, false, 0, 0, 0, false, 0xFFFF, 0, true, kFinishWord},
      {"heavy finishing hit names the side", 5, 9, 0, false, 0, 0, 0, true, 0xFFFF, 0, true, kFinishWord, 2},
      {"a guarded finish is never shown guarded", 5, 40, 0, true, 0, 2, 0, false, 0xFFFF, 0, true, kFinishWord},
  };
  for (const auto& c : cases) {
    SetUp();
    // Swapping the roles gives the attacker side index 1, which cannot be confused with a cleared
    // register or byte.
    arc().SetA(6, kP2);  // player 2 attacks player 1: side index 1
    arc().SetA(2, kP1);
    PutU16(kP1 + kVitality, c.vitality);
    PutU8(kP1 + kVersion, 1);
    damage_ = c.damage;
    absorbed_ = c.absorbed;
    guarded_ = false;
    quarter_ = c.quarter;
    chip_ = c.chip;
    stay_ = c.stay;
    // The default flags byte is 0x05; 0x85 adds the top bit, which marks the attack as heavy.
    if (c.heavy) PutU8(kRecord + hits::kAttackFlags, 0x85);
    // The guard stub marks the first player guarded.
    Stub(addr::Hit_ResolveGuard, [this, &c](vela::PPCContext&, uint8_t* b) {
      vela::Store8(b, hits::kQuarterDamage, quarter_);
      vela::Store8(b, hits::kChipShift, chip_);
      // Writes to player 1, the defender here, where the stub from SetUp would mark player 2.
      if (c.guarded) vela::Store8(b, kP1 + kGuarded, 1);
      guest::Arc(b).SetFR(absorbed_);
    });
    const auto before = Snapshot();
    CallGuest(addr::Hit_PlayerAttack);
    EXPECT_EQ(U16(kP1 + kVitality), c.vitality_after) << c.name;
    EXPECT_EQ(U16(kP1 + kStayAtZero), c.stay_at_zero) << c.name;
    EXPECT_EQ(CallsTo(addr::Hit_SpawnSlowdown).size(), c.slowdown ? 1u : 0u) << c.name;
    const auto pushes = CallsTo(addr::TaskQueue_Push);
    // An ASSERT, because pushes[0] is read next. Guarded hits that do not finish make no request,
    // even when they cost vitality.
    ASSERT_EQ(pushes.size(), c.task != 0 ? 1u : 0u) << c.name;
    if (c.task != 0) {
      // Only the low word of D0 holds the task, so the upper half is masked off. D1 carries the
      // attacker's side index.
      EXPECT_EQ(pushes[0].d[0] & 0xFFFF, c.task) << c.name;
      EXPECT_EQ(pushes[0].d[1], 1u) << c.name;
    }
    EXPECT_EQ(U8(kArcadeWorkRam + 0x5A4), c.finishing_side) << c.name;
    EXPECT_EQ(U8(kP1 + kGuarded), c.guarded_after) << c.name;
    // A finish wipes the guard scratch bytes. In the last case the stub sets a chip shift of 2, 40
    // >> 2 = 10 exceeds the vitality of 5, and both the shift and the guarded byte must end at 0.
    if (c.slowdown) {
      EXPECT_EQ(U8(hits::kQuarterDamage), 0u) << c.name;
      EXPECT_EQ(U8(hits::kChipShift), 0u) << c.name;
    }
    // Absorbed or not, the hit marks the defender and runs its reaction, sound and spark.
    EXPECT_EQ(U8(kP1 + kLastHit), 0x21u) << c.name;
    // The spark kind matches the record's strength byte, 3, and the +0x19C copy matches its byte
    // +7, 0x5E.
    EXPECT_EQ(U8(kP1 + kSparkKind), 3u) << c.name;
    EXPECT_EQ(U8(kP1 + kCopy19C), 0x5Eu) << c.name;
    EXPECT_EQ(CallsTo(addr::Spark_SpawnPlayerHit).size(), 1u) << c.name;
    // An absorbed hit costs nothing, so the damage steps are skipped for it.
    EXPECT_EQ(CallsTo(addr::Hit_AddDamageVariance).size(), c.absorbed ? 0u : 1u) << c.name;
    // The attacker's record is not among the allowed ranges, so any write to player 2 fails the
    // case.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kP1, 0x400},
                                                     {kArcadeWorkRam + 0x596, 2},
                                                     {kArcadeWorkRam + 0x5A4, 1},
                                                     {0x83C13280u, 0x40},
                                                     {0x83CD52A0u, 21 * 4},
                                                     {kStackTop - kStackSize, kStackSize}})),
              "")
        << c.name;
  }
}

// An unguarded, non-finishing hit from start to end, then the same attack again with the task
// request turned off.
TEST_F(PlayerAttackTest, StepOrderAndBookkeeping) {
  PutU8(kP2 + kVersion, 0);
  PutU16(kArcadeWorkRam + 0x596, 4);
  // Nonzero beforehand, so that the zeros checked below must come from the routine.
  PutU8(kP2 + 0x166, 9);
  PutU8(kP2 + 0x71, 9);
  CallGuest(addr::Hit_PlayerAttack);
  // Three gates, then the steps of the hit. Slowdown is missing because nothing is finished, and
  // the guard shift because nothing is guarded.
  const std::vector<uint32_t> order = {
      addr::Obj_LookupAttackBox,     addr::Hit_TestDefenderState, addr::Hit_TestHurtBoxes,
      addr::Hit_SetHitStop,          addr::Hit_RunEffectByNibble, addr::Hit_ComputeDamage,
      addr::Hit_ResolveGuard,        addr::Hit_AddDamageVariance, addr::Hit_ScaleDamageLowHealth,
      addr::Player_MarkAttackLanded, addr::Hit_SelectReaction,    addr::Hit_AwardSuperMeter,
      addr::Hit_PlayHitSound,        addr::Spark_SpawnPlayerHit,  addr::TaskQueue_Push};
  EXPECT_EQ(Targets(), order);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x596), 5u);  // a defender under the old rules is counted
  EXPECT_EQ(U8(kP2 + 0x166), 0u);
  EXPECT_EQ(U8(kP2 + 0x71), 0u);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[1], 0u);  // player 1's side
  // Without this the request from the first hit would still be in the log.
  ClearCalls();
  // The first hit stored 0x21 as the last attack. Left there, it would refuse the second attack
  // and the check would pass for the wrong reason.
  PutU8(kP2 + kLastHit, 0);
  // A nonzero +0x555 byte keeps the hit from pushing its task.
  PutU8(kArcadeWorkRam + 0x555, 1);
  CallGuest(addr::Hit_PlayerAttack);
  EXPECT_TRUE(CallsTo(addr::TaskQueue_Push).empty());
}

// The exchange: players at work RAM +0x700 and +0xB00, projectiles in the object pool.
class HitExchangeTest : public ArcadeCoreTest {
 protected:
  static constexpr uint16_t kShotA = 0x2000, kShotB = 0x20C0, kShotC = 0x2180, kShotD = 0x2240;
  // Keeps the exchange real and stubs the hit routines it calls, so these tests see who is tested
  // against whom and not what a hit does.
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    PutU8(kP1, 1);
    PutU8(kP2, 1);
    // Each player record names its opponent by work RAM offset at +0x39E.
    PutU16(kP1 + 0x39E, 0xB00);
    PutU16(kP2 + 0x39E, 0x700);
    Stub(addr::Hit_PlayerAttack, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      attacks_.push_back({a.A(6), a.A(2)});
    });
    Stub(addr::Hit_ProjectileOnOpponent, [this](vela::PPCContext&, uint8_t* b) {
      const uint32_t shot = guest::Arc(b).A(6);
      tested_.push_back(shot);
      // 0xFFFF at +0x2C is negative as a signed word, which is what makes a projectile spent. This
      // imitates a projectile used up by its own hit in the middle of the exchange.
      if (spend_on_hit_ == shot) vela::Store16(b, shot + 0x2C, 0xFFFF);
    });
    // Records the projectile with the opponent's slot word from D0. The box lookup stub returns
    // its box in A4, so the exchange has to pass it on in A3 before a clash.
    Stub(addr::Hit_ProjectileClash, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      clashes_.push_back({a.A(6), a.DW(0)});
      EXPECT_EQ(a.A(3), 0x40300000u);
    });
    Stub(addr::Hit_AttackOnProjectile, [this](vela::PPCContext&, uint8_t* b) {
      const uint32_t shot = guest::Arc(b).A(6);
      // Calls for a spent projectile are left out here, so struck_ lists only those that could
      // still be struck.
      if (int16_t(vela::Load16(b, shot + 0x2C)) >= 0) struck_.push_back(shot);
    });
    Stub(addr::Obj_LookupBodyBox, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetA(4, 0x40300000u);
      a.SetFR(1);
    });
  }
  // The slot is given from the start of work RAM: 0x8D4 is player 1's +0x1D4 and 0x9AE its +0x2AE,
  // while 0xCD4 and 0xDAE are the same slots of player 2. The 5 at +0x2C makes the projectile
  // unspent.
  void Shot(uint32_t player_slot, uint16_t offset, uint16_t owner) {
    PutU16(kArcadeWorkRam + player_slot, offset);
    PutU8(kArcadeWorkRam + offset, 1);
    PutU16(kArcadeWorkRam + offset + 0x28, owner);
    PutU16(kArcadeWorkRam + offset + 0x2C, 5);
  }
  // Attacks hold attacker and defender. Clashes hold a projectile address and the opponent's slot
  // word, an offset.
  std::vector<std::pair<uint32_t, uint32_t>> attacks_, clashes_;
  std::vector<uint32_t> tested_, struck_;
  // 0 matches no projectile address, so by default none is spent.
  uint32_t spend_on_hit_ = 0;
};

// Covers who may attack in a frame and when the immunity countdowns at +0x1B3 run. A countdown of
// 3 goes to 2, and one at 0 stays there without wrapping.
TEST_F(HitExchangeTest, GatesAndCountdowns) {
  const struct {
    const char* name;
    // The active bytes are combined bit by bit: 1 and 2 share no bit, so nobody attacks, yet the
    // countdowns still run. The hit lock stops both.
    uint8_t lock, new_rules_only, active1, active2, version1, version2, immunity1, immunity2;
    size_t attacks;
    // With new rules only, a player whose version is 0 makes no attack. Player 1's projectile is
    // still tested when player 1 is left out, but not when player 2 is.
    bool first_is_player1, projectiles;
    uint8_t immunity1_after, immunity2_after;
  } cases[] = {
      {"both attack", 0, 0, 1, 1, 0, 0, 3, 0, 2, true, true, 2, 0},
      {"hit lock keeps the countdowns", 1, 0, 1, 1, 0, 0, 3, 1, 0, false, false, 3, 1},
      {"active bytes 1 and 2 share no bit", 0, 0, 1, 2, 0, 0, 1, 2, 0, false, false, 0, 1},
      {"new rules only: player 1 left out", 0, 1, 1, 1, 0, 1, 0, 0, 1, false, true, 0, 0},
      {"new rules only: player 2 left out, and every projectile", 0, 1, 1, 1, 1, 0, 0, 0, 1, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp does not empty these lists, so results of the previous case would be counted again.
    attacks_.clear();
    tested_.clear();
    Shot(0x8D4, kShotA, 0x700);
    PutU8(kArcadeWorkRam + 0x590, c.lock);
    PutU8(kArcadeWorkRam + 0x3A1, c.new_rules_only);
    PutU8(kP1, c.active1);
    PutU8(kP2, c.active2);
    PutU8(kP1 + 0x382, c.version1);
    PutU8(kP2 + 0x382, c.version2);
    PutU8(kP1 + 0x1B3, c.immunity1);
    PutU8(kP2 + 0x1B3, c.immunity2);
    CallGuest(addr::Fight_ExchangeHits);
    // The branches below index attacks_, so a wrong count has to end the test here.
    ASSERT_EQ(attacks_.size(), c.attacks) << c.name;
    if (c.attacks == 2) {
      EXPECT_EQ(attacks_[0], std::make_pair(kP1, kP2)) << c.name;
      EXPECT_EQ(attacks_[1], std::make_pair(kP2, kP1)) << c.name;
    } else if (c.attacks == 1) {
      EXPECT_EQ(attacks_[0].first, c.first_is_player1 ? kP1 : kP2) << c.name;
    }
    EXPECT_EQ(tested_.size(), c.projectiles ? 1u : 0u) << c.name;
    EXPECT_EQ(U8(kP1 + 0x1B3), c.immunity1_after) << c.name;
    EXPECT_EQ(U8(kP2 + 0x1B3), c.immunity2_after) << c.name;
  }
}

// Four occupied slots in different states: A live, B not live, C spent by its own hit and D spent
// from the start.
TEST_F(HitExchangeTest, ProjectileSlotsAndClashes) {
  Shot(0x8D4, kShotA, 0x700);  // player 1's first slot
  Shot(0x9AE, kShotB, 0x700);  // player 1's second slot
  Shot(0xCD4, kShotC, 0xB00);
  Shot(0xDAE, kShotD, 0xB00);
  PutU8(kArcadeWorkRam + kShotB, 2);                   // not live
  PutU16(kArcadeWorkRam + kShotD + 0x2C, 0x8000);      // spent
  spend_on_hit_ = kArcadeWorkRam + kShotC;              // spent by its own hit
  CallGuest(addr::Fight_ExchangeHits);
  // B and D are passed over, and the rest go in player order. C is tested because it is still
  // unspent when its turn comes.
  EXPECT_EQ(tested_, (std::vector<uint32_t>{kArcadeWorkRam + kShotA, kArcadeWorkRam + kShotC}));
  // Shot A meets both of player 2's slots (each read from player 2's record); shot C, spent, clashes with none.
  const std::vector<std::pair<uint32_t, uint32_t>> clashes = {{kArcadeWorkRam + kShotA, kShotC},
                                                              {kArcadeWorkRam + kShotA, kShotD}};
  // D appears although it is spent: the exchange hands over the opponent's slot word without
  // checking that projectile first.
  EXPECT_EQ(clashes_, clashes);
  EXPECT_EQ(struck_, (std::vector<uint32_t>{kArcadeWorkRam + kShotA}));
}

// An empty first slot must not end the search. The second slot is tested on both sides, and each
// projectile meets only the opponent's occupied slot, giving two clashes and not four.
TEST_F(HitExchangeTest, SecondSlotTestedWithoutTheFirst) {
  Shot(0x9AE, kShotB, 0x700);
  Shot(0xDAE, kShotD, 0xB00);
  CallGuest(addr::Fight_ExchangeHits);
  EXPECT_EQ(tested_, (std::vector<uint32_t>{kArcadeWorkRam + kShotB, kArcadeWorkRam + kShotD}));
  ASSERT_EQ(clashes_.size(), 2u);
  EXPECT_EQ(clashes_[0].second, kShotD);
  EXPECT_EQ(clashes_[1].second, kShotB);
  // Both names stand for one guest address, so the exchange is also what runs under the other
  // name.
  EXPECT_EQ(addr::Fight_RunPlayerPass, addr::Fight_ExchangeHits);
}

}  // namespace
