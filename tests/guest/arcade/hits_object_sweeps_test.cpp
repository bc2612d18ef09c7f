// The object-versus-player sweeps: which attackers are tested against the object and in which order, the
// result byte of each attacker, the attacker-kind flag, and the current object kept across the sweep.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::hit_steps::HitGeometryTest;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;

// Guest addresses. Slot words and the saved-object word hold 16-bit offsets from the start of work
// RAM, while A6 and A2 carry full addresses, so the object and both projectiles are given in both
// forms.
constexpr uint32_t kPlayer1 = kArcadeWorkRam + 0x700, kPlayer2 = kArcadeWorkRam + 0xB00;
constexpr uint16_t kObjectOffset = 0x2000, kShot1Offset = 0x2100, kShot2Offset = 0x21C0;
constexpr uint32_t kObject = kArcadeWorkRam + kObjectOffset;
constexpr uint32_t kShot1 = kArcadeWorkRam + kShot1Offset, kShot2 = kArcadeWorkRam + kShot2Offset;
// The flag byte tells a hit test what kind of attacker it has: the sweeps set it to 0 for a
// player's own attack and to 1 for a projectile.
constexpr uint32_t kProjectileFlag = 0x83C13282u, kSavedObject = 0x83C13284u;
// Three pairs of result bytes in the object: own attack at +0x8C, first projectile slot at +0x8E,
// second slot at +0xBE. The side index, 0 or 1, is added to pick the byte within a pair.
constexpr uint32_t kResultOffsets[6] = {0x8C, 0x8D, 0x8E, 0x8F, 0xBE, 0xBF};

// What a stubbed hit test saw.
struct SeenTest {
  // In the attack-on-object tests A6 is the attacker, A2 the object and A1 the address of the
  // result byte. When the object attacks, A6 is the object and A2 the player.
  uint32_t target, a6, a2, a1;
  uint8_t flag;
  bool operator==(const SeenTest&) const = default;
};

class ObjectSweepTest : public HitGeometryTest {
 protected:
  // Also called by hand at the start of each table case. A case that leaves a projectile slot
  // alone relies on this to find the slot word back at 0.
  void SetUp() override {
    HitGeometryTest::SetUp();
    tests_.clear();
    for (const uint32_t t : {addr::Hit_AttackOnObjectA, addr::Hit_AttackOnObjectB, addr::Hit_AttackOnObjectC,
                             addr::Hit_ObjectOnPlayerA, addr::Hit_ObjectOnPlayerB}) {
      // Each hit test leaves A6 somewhere else, as a real one may.
      Stub(t, [this, t](vela::PPCContext&, uint8_t* b) {
        // The registers and the flag are recorded before A6 is overwritten, and at the moment of
        // the call, because the sweep changes the flag between attackers.
        guest::Arc a(b);
        tests_.push_back({t, a.A(6), a.A(2), a.A(1), vela::Load8(b, kProjectileFlag)});
        // A sweep that does not restore its own A6 after a hit test would carry this value into
        // the next recorded call or back to the caller.
        a.SetA(6, 0x40777777u);
      });
    }
    PutU8(kPlayer1, 1);
    PutU8(kPlayer2, 1);
    // Player 2 has side index 1. Player 1's side byte is not set here, and the tests that leave it
    // alone expect index 0.
    PutU8(kPlayer2 + 0x381, 1);
    PutU8(kObject, 1);
    // 0x55 stands apart from a cleared byte: after a sweep 0x55 means untouched and 0 means the
    // sweep cleared it.
    for (const uint32_t r : kResultOffsets) PutU8(kObject + r, 0x55);
    // Neither 0 nor 1, so a sweep that forgets to write the flag before the first hit test is
    // caught.
    PutU8(kProjectileFlag, 0x77);
    arc().SetA(6, kObject);
  }
  // Links a projectile the way the guest does, by a 16-bit offset in the player's slot, and sets
  // the projectile's first byte. In the cases below only the value 1 gets it tested; 0 and 2 are
  // passed over.
  void GiveProjectile(uint32_t player, uint32_t slot, uint16_t offset, uint8_t active) {
    PutU16(player + slot, offset);
    PutU8(kArcadeWorkRam + offset, active);
  }
  std::vector<SeenTest> tests_;
};

// Runs the three per-player routines over the same six cases, since they differ here only in the
// hit test they call.
TEST_F(ObjectSweepTest, PerPlayerAttackers) {
  const struct {
    uint32_t routine, worker;
  } members[] = {{addr::Player_TestAttacksOnObjectA, addr::Hit_AttackOnObjectA},
                 {addr::Player_TestAttacksOnObjectB, addr::Hit_AttackOnObjectB},
                 {addr::Player_TestAttacksOnObjectC, addr::Hit_AttackOnObjectC}};
  const struct {
    const char* name;
    uint8_t side;
    uint8_t shot1_active, shot2_active;  // 0xFF: slot word 0
    bool shot1_tested, shot2_tested;
  } cases[] = {
      {"no projectiles", 0, 0xFF, 0xFF, false, false},
      {"both projectiles live", 0, 1, 1, true, true},
      {"side 1", 1, 1, 0xFF, true, false},
      {"any nonzero side index counts as 1", 7, 0xFF, 1, false, true},
      {"a dying projectile is passed over", 0, 2, 1, false, true},
      {"a free projectile is passed over", 1, 0, 0, false, false},
  };
  for (const auto& m : members) {
    for (const auto& c : cases) {
      SetUp();
      PutU8(kPlayer1 + 0x381, c.side);
      if (c.shot1_active != 0xFF) GiveProjectile(kPlayer1, 0x1D4, kShot1Offset, c.shot1_active);
      if (c.shot2_active != 0xFF) GiveProjectile(kPlayer1, 0x2AE, kShot2Offset, c.shot2_active);
      arc().SetA(6, kPlayer1);
      arc().SetA(2, kObject);
      // Taken after all the setup writes, so the later comparison sees only what the routine
      // changed.
      const auto before = Snapshot();
      CallGuest(m.routine);
      // Side 7 becomes 1: the own attack then reports at +0x8D, the empty first slot clears +0x8F
      // and the live second projectile reports at +0xBF.
      const uint32_t side = c.side != 0 ? 1 : 0;
      // The own attack always comes first here, with flag 0, followed by the first and then the
      // second slot with flag 1.
      std::vector<SeenTest> expected = {{m.worker, kPlayer1, kObject, kObject + 0x8C + side, 0}};
      if (c.shot1_tested) expected.push_back({m.worker, kShot1, kObject, kObject + 0x8E + side, 1});
      if (c.shot2_tested) expected.push_back({m.worker, kShot2, kObject, kObject + 0xBE + side, 1});
      EXPECT_EQ(tests_, expected) << c.name << " " << std::hex << m.routine;
      // The stubs write nothing: untested projectiles' bytes are cleared, the tested ones keep theirs.
      EXPECT_EQ(U8(kObject + 0x8C + side), 0x55u) << c.name;
      EXPECT_EQ(U8(kObject + 0x8E + side), c.shot1_tested ? 0x55u : 0u) << c.name;
      EXPECT_EQ(U8(kObject + 0xBE + side), c.shot2_tested ? 0x55u : 0u) << c.name;
      // The other side's three result bytes are not in this list, so a write to them would show up
      // as a change.
      EXPECT_EQ(ChangedBeyond(before, {{kObject + 0x8C + side, 1},
                                       {kObject + 0x8E + side, 1},
                                       {kObject + 0xBE + side, 1},
                                       {kProjectileFlag, 1}}),
                "")
          << c.name;
    }
  }
}

// Only the first member keeps a landing player's own attack out; its result byte is cleared instead.
TEST_F(ObjectSweepTest, LandingPlayer) {
  const struct {
    uint32_t routine;
    bool own_tested;
  } cases[] = {{addr::Player_TestAttacksOnObjectA, false},
               {addr::Player_TestAttacksOnObjectB, true},
               {addr::Player_TestAttacksOnObjectC, true}};
  for (const auto& c : cases) {
    SetUp();
    // A nonzero +0x73 is the landing state. The live projectile below shows that only the own
    // attack is held back, not the whole routine.
    PutU8(kPlayer1 + 0x73, 1);
    GiveProjectile(kPlayer1, 0x1D4, kShot1Offset, 1);
    arc().SetA(6, kPlayer1);
    arc().SetA(2, kObject);
    CallGuest(c.routine);
    // Must be an ASSERT: back() on an empty vector is undefined.
    ASSERT_EQ(tests_.size(), c.own_tested ? 2u : 1u) << std::hex << c.routine;
    EXPECT_EQ(tests_.back().a6, kShot1);
    EXPECT_EQ(U8(kObject + 0x8C), c.own_tested ? 0x55u : 0u) << std::hex << c.routine;
  }
}

// Replaces the per-player routines with stubs to look at the drivers alone: which players they
// visit, in which order and with which registers.
TEST_F(ObjectSweepTest, PlayerSweeps) {
  const struct {
    uint32_t driver, per_player;
    bool flag84_first;
  } drivers[] = {{addr::CurObj_TestHitsByPlayersA, addr::Player_TestAttacksOnObjectA, false},
                 {addr::CurObj_TestHitsByPlayersB, addr::Player_TestAttacksOnObjectB, false},
                 {addr::CurObj_TestHitsByPlayersC, addr::Player_TestAttacksOnObjectC, true}};
  const struct {
    // The pair {2, 3} shows that any nonzero active byte lets a player in, unlike a projectile,
    // which needs exactly 1.
    uint8_t active1, active2;
  } cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}, {2, 3}};
  for (const auto& d : drivers) {
    for (const auto& c : cases) {
      SetUp();
      // Each stub leaves its own wrong value in A6, so a failure tells which call the driver did
      // not recover from.
      Stub(d.per_player, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetA(6, 0x40888888u); });
      Stub(addr::CurObj_TestHitsOnPlayersByFlag84,
           [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetA(6, 0x40999999u); });
      PutU8(kPlayer1, c.active1);
      PutU8(kPlayer2, c.active2);
      CallGuest(d.driver);
      std::vector<uint32_t> order, a6, a2;
      for (const auto& call : Calls()) {
        order.push_back(call.target);
        a6.push_back(call.a[6]);
        a2.push_back(call.a[2]);
      }
      std::vector<uint32_t> expected_order, expected_a6, expected_a2;
      // The third driver runs the object's own attack sweep ahead of the players. It passes the
      // object in A6 and has not loaded A2 yet, hence the expected 0.
      if (d.flag84_first) {
        expected_order.push_back(addr::CurObj_TestHitsOnPlayersByFlag84);
        expected_a6.push_back(kObject);
        expected_a2.push_back(0);
      }
      // With active bytes 0 and 1, for example, a single per-player call with player 2 in A6 is
      // expected.
      for (const auto& [active, player] : {std::pair{c.active1, kPlayer1}, std::pair{c.active2, kPlayer2}}) {
        if (active == 0) continue;
        expected_order.push_back(d.per_player);
        expected_a6.push_back(player);
        expected_a2.push_back(kObject);
      }
      EXPECT_EQ(order, expected_order) << std::hex << d.driver;
      EXPECT_EQ(a6, expected_a6) << std::hex << d.driver;
      EXPECT_EQ(a2, expected_a2) << std::hex << d.driver;
      EXPECT_EQ(arc().A(6), kObject) << std::hex << d.driver;
      // Saved as an offset, 0x2000, not as a full address. It is expected even when both players
      // are inactive, so the save cannot depend on finding a player.
      EXPECT_EQ(U16(kSavedObject), kObjectOffset) << std::hex << d.driver;
    }
  }
}

// The whole sweep over real per-player routines: an inactive player's six bytes stay as they were.
TEST_F(ObjectSweepTest, InactivePlayerKeepsItsResultBytes) {
  // Here only the hit tests are stubbed, so the driver and the per-player routine run together.
  PutU8(kPlayer2, 0);
  GiveProjectile(kPlayer1, 0x1D4, kShot1Offset, 1);
  CallGuest(addr::CurObj_TestHitsByPlayersB);
  EXPECT_EQ(tests_, (std::vector<SeenTest>{{addr::Hit_AttackOnObjectB, kPlayer1, kObject, kObject + 0x8C, 0},
                                       {addr::Hit_AttackOnObjectB, kShot1, kObject, kObject + 0x8E, 1}}));
  // The first three bytes belong to player 2, whose routine is not run. The last two belong to
  // player 1's tested attackers and keep 0x55 because the stub writes no result.
  for (const uint32_t r : {0x8Du, 0x8Fu, 0xBFu, 0x8Cu, 0x8Eu}) EXPECT_EQ(U8(kObject + r), 0x55u) << std::hex << r;
  EXPECT_EQ(U8(kObject + 0xBE), 0u);  // player 1 has no second projectile
  EXPECT_EQ(arc().A(6), kObject);
}

// The opposite direction: the object strikes the players. One sweep depends on the object's +0x84
// byte and ignores the round result, the other does the reverse.
TEST_F(ObjectSweepTest, ObjectAttackSweeps) {
  const struct {
    const char* name;
    uint32_t sweep;
    uint8_t active1, active2, flag84, decided;
    // The players expected in A2, in call order. An empty list means no hit test ran at all.
    std::vector<uint32_t> struck;
  } cases[] = {
      {"flag set, both active", addr::CurObj_TestHitsOnPlayersByFlag84, 1, 1, 1, 0, {kPlayer1, kPlayer2}},
      {"flag clear stops at player 1", addr::CurObj_TestHitsOnPlayersByFlag84, 1, 1, 0, 0, {}},
      {"flag clear, player 1 out", addr::CurObj_TestHitsOnPlayersByFlag84, 0, 1, 0, 0, {}},
      {"flag set, player 1 out", addr::CurObj_TestHitsOnPlayersByFlag84, 0, 1, 1, 0, {kPlayer2}},
      {"flag set, player 2 out", addr::CurObj_TestHitsOnPlayersByFlag84, 1, 0, 1, 0, {kPlayer1}},
      {"the round result does not stop the flag sweep", addr::CurObj_TestHitsOnPlayersByFlag84, 1, 1, 1, 1,
       {kPlayer1, kPlayer2}},
      {"both active", addr::CurObj_TestHitsOnPlayers, 1, 1, 0, 0, {kPlayer1, kPlayer2}},
      {"player 1 out", addr::CurObj_TestHitsOnPlayers, 0, 1, 0, 0, {kPlayer2}},
      {"round decided", addr::CurObj_TestHitsOnPlayers, 1, 1, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kPlayer1, c.active1);
    PutU8(kPlayer2, c.active2);
    PutU8(kObject + 0x84, c.flag84);
    PutU8(kArcadeWorkRam + 0x584, c.decided);
    CallGuest(c.sweep);
    // The two sweeps use different hit tests, so a mix-up between them fails on the target.
    const uint32_t hit = c.sweep == addr::CurObj_TestHitsOnPlayers ? addr::Hit_ObjectOnPlayerA : addr::Hit_ObjectOnPlayerB;
    std::vector<uint32_t> struck;
    for (const auto& t : tests_) {
      EXPECT_EQ(t.target, hit) << c.name;
      EXPECT_EQ(t.a6, kObject) << c.name;
      struck.push_back(t.a2);
    }
    EXPECT_EQ(struck, c.struck) << c.name;
  }
}

}  // namespace
