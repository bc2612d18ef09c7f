// Projectile clashes and attacks on projectiles, on real body and attack boxes: the clash classes, the
// exchange's second look at a pair already spent, and the attacks that may cancel a projectile.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::hit_steps::BoxLayout;
using pugil::testing::hit_steps::Boxes;
using pugil::testing::hit_steps::HitGeometryTest;
namespace addr = guest::addr;

constexpr uint32_t kPlayer1 = kArcadeWorkRam + 0x700, kPlayer2 = kArcadeWorkRam + 0xB00;
constexpr uint16_t kShotAOffset = 0x2000, kShotBOffset = 0x20C0;
constexpr uint32_t kShotA = kArcadeWorkRam + kShotAOffset, kShotB = kArcadeWorkRam + kShotBOffset;
constexpr uint32_t kBlockA = 0x40110000u, kBlockB = 0x40110100u, kBlockP1 = 0x40110200u, kBlockP2 = 0x40110300u;

// Player 1 owns projectile A (slot +0x1D4), player 2 projectile B; their bodies meet.
class ProjectileClashTest : public HitGeometryTest {
 protected:
  void SetUp() override {
    HitGeometryTest::SetUp();
    PutU8(kPlayer1, 1);
    PutU8(kPlayer2, 1);
    PutU16(kPlayer1 + 0x39E, 0xB00);
    PutU16(kPlayer2 + 0x39E, 0x700);
    PutU16(kPlayer1 + 0x1D4, kShotAOffset);
    PutU16(kPlayer2 + 0x1D4, kShotBOffset);
    for (const uint32_t shot : {kShotA, kShotB}) {
      PutU8(shot, 1);
      PutU16(shot + 0x2C, 3);
    }
    PutU16(kShotA + 0x28, 0x700);
    PutU16(kShotB + 0x28, 0xB00);
    Place(kShotA, 100, 50);
    Place(kShotB, 110, 50, true);
    PutBoxes(kShotA, kBlockA, {.body = {{0, 0, 5, 5}}});
    PutBoxes(kShotB, kBlockB, {.body = {{0, 0, 5, 5}}});
    Place(kPlayer2, 130, 50, true);
    PutBoxes(kPlayer1, kBlockP1, {});
    Boxes p2{.attack = {{25, 0, 4, 4}}};  // mirrored: centre x 105
    p2.attack_bytes[0x0C - 4] = 0x80;  // may cancel projectiles
    PutBoxes(kPlayer2, kBlockP2, p2);
  }
  // Projectile A against projectile B, as the exchange asks it.
  void Clash() {
    arc().SetA(6, kShotA);
    arc().SetA(3, kBlockA + BoxLayout::kBody);
    arc().SetDW(0, kShotBOffset);
    CallGuest(addr::Hit_ProjectileClash);
  }
  bool Spent(uint32_t shot) { return int16_t(U16(shot + 0x2C)) < 0; }
};

TEST_F(ProjectileClashTest, SpendsByClashClass) {
  const struct {
    uint8_t class_a, class_b;
    bool a_spent, b_spent;
  } cases[] = {
      {0, 0, true, true}, {5, 5, true, true}, {5, 0, false, true},
      {0, 5, true, false}, {2, 3, true, true}, {5, 2, false, true},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kShotA + 0x24, c.class_a);
    PutU8(kShotB + 0x24, c.class_b);
    const auto before = Snapshot();
    Clash();
    EXPECT_EQ(Spent(kShotA), c.a_spent) << int(c.class_a) << " against " << int(c.class_b);
    EXPECT_EQ(Spent(kShotB), c.b_spent) << int(c.class_a) << " against " << int(c.class_b);
    if (c.a_spent) EXPECT_EQ(U16(kShotA + 0x2C), 0xFFFFu);
    if (c.b_spent) EXPECT_EQ(U16(kShotB + 0x2C), 0xFFFFu);
    EXPECT_EQ(arc().A(2), kShotB);
    EXPECT_EQ(ChangedBeyond(before, {{kShotA + 0x2C, 2}, {kShotB + 0x2C, 2}}), "");
  }
}

TEST_F(ProjectileClashTest, NoClash) {
  const struct {
    const char* name;
    uint32_t at;
    uint8_t value;
  } cases[] = {
      {"the other projectile is free", kShotB, 0},
      {"the other projectile is spent", kShotB + 0x2C, 0x80},
      {"the other projectile has no body box", kBlockB + BoxLayout::kFrameAt + 0x0D, 0},
      {"the bodies are apart", kShotB + 0x09, 111},  // x 111 against 100, half widths 5 + 5
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(c.at, c.value);
    const uint16_t b_strength = U16(kShotB + 0x2C);
    Clash();
    EXPECT_EQ(U16(kShotA + 0x2C), 3u) << c.name;
    EXPECT_EQ(U16(kShotB + 0x2C), b_strength) << c.name;
    EXPECT_EQ(arc().A(2), kShotB) << c.name;
  }
}

// The exchange tests the pair from both sides in one frame; the second look finds them spent.
TEST_F(ProjectileClashTest, ThroughTheExchange) {
  const struct {
    uint8_t class_a, class_b;
    bool a_spent, b_spent;
  } cases[] = {{0, 0, true, true}, {5, 0, false, true}, {0, 5, true, false}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kShotA + 0x24, c.class_a);
    PutU8(kShotB + 0x24, c.class_b);
    PutBoxes(kPlayer2, kBlockP2, {});  // player 2 attacks nothing
    Stub(addr::Hit_ProjectileOnOpponent);
    CallGuest(addr::Fight_RunProjectileHits);
    EXPECT_EQ(Spent(kShotA), c.a_spent);
    EXPECT_EQ(Spent(kShotB), c.b_spent);
    // Projectile B is tested only when it came out of A's tests whole.
    EXPECT_EQ(CallsTo(addr::Hit_ProjectileOnOpponent).size(), c.b_spent ? 1u : 2u);
  }
}

TEST_F(ProjectileClashTest, AttackOnProjectile) {
  const struct {
    const char* name;
    uint8_t clash_class, guard_byte;
    int16_t attacker_x;
    uint8_t attacker_active = 1;
    bool body = true;
    bool spent;
    bool owner_found = true;
  } cases[] = {
      {"a cancelling attack on a class-0 projectile", 0, 0x80, 130, 1, true, true},
      {"a chip shift beside the cancel bit", 0, 0x83, 130, 1, true, true},
      {"a projectile with class 2 is immune", 2, 0x80, 130, 1, true, false, false},
      {"a class-5 projectile is immune", 5, 0x80, 130, 1, true, false, false},
      {"an attack that cannot cancel", 0, 0x7F, 130, 1, true, false},
      {"the attack misses", 0, 0x80, 140, 1, true, false},
      {"the opponent is not active", 0, 0x80, 130, 0, true, false},
      {"the projectile has no body box", 0, 0x80, 130, 1, false, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kShotA + 0x24, c.clash_class);
    PutU8(kBlockP2 + BoxLayout::kAttack + 0x0C, c.guard_byte);
    PutU16(kPlayer2 + 0x08, uint16_t(c.attacker_x));
    PutU8(kPlayer2, c.attacker_active);
    if (!c.body) PutU8(kBlockA + BoxLayout::kFrameAt + 0x0D, 0);
    const uint32_t a2_before = 0x40999999u;
    arc().SetA(2, a2_before);
    arc().SetA(6, kShotA);
    const auto before = Snapshot();
    CallGuest(addr::Hit_AttackOnProjectile);
    EXPECT_EQ(U16(kShotA + 0x2C), c.spent ? 0xFFFFu : 3u) << c.name;
    // An immune projectile hands back the A2 it found; every later path leaves A6 on the projectile.
    EXPECT_EQ(arc().A(6), c.clash_class != 0 ? a2_before : kShotA) << c.name;
    EXPECT_EQ(ChangedBeyond(before, {{kShotA + 0x2C, 2}}), "") << c.name;
    EXPECT_EQ(arc().A(0), c.owner_found ? kPlayer1 : 0u) << c.name;
  }
}

TEST_F(ProjectileClashTest, SpentProjectileIsLeftAlone) {
  PutU16(kShotA + 0x2C, 0xFFFE);
  arc().SetA(6, kShotA);
  CallGuest(addr::Hit_AttackOnProjectile);
  EXPECT_EQ(U16(kShotA + 0x2C), 0xFFFEu);
  EXPECT_EQ(arc().A(6), kShotA);
}

TEST_F(ProjectileClashTest, FarAttackCancels) {
  // Byte +5 with bit 7 set: the attack lies 0x90 from player 2, on the side its facing byte mirrors to.
  PutU8(kBlockP2 + BoxLayout::kAttack + 0, 0);
  PutU8(kBlockP2 + BoxLayout::kAttack + 5, 0x90);
  PutU16(kPlayer2 + 0x08, uint16_t(100 - 0x90));
  arc().SetA(6, kShotA);
  CallGuest(addr::Hit_AttackOnProjectile);
  EXPECT_EQ(U16(kShotA + 0x2C), 0xFFFFu);
}

}  // namespace
