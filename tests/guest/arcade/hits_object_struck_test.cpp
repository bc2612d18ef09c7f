// Objects struck by attacks, on real attack and hurt boxes: the three workers' shared gates and result byte,
// their damage models, projectile attackers, the follow-ups in their order, and the part-hit score, the
// debris choice and the struck-object sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// Strikes an object with a player's or projectile's attack and follows the result through three
// workers and their follow-up routines. A worker takes the attacker in A6, the object in A2 and
// the address of a result byte in A1, where it records the attack's identity so that one attack
// strikes once. ObjectStruckTest replaces the follow-ups with stubs and checks which are called
// and in what order. ObjectFollowUpTest puts the real ones back and sets by hand what a worker
// would have left for them: the no-damage flag at +0x49, the remaining part value in the scratch
// and the record in A3.
constexpr uint32_t kPlayer = kArcadeWorkRam + 0x700, kObject = kArcadeWorkRam + 0x2000;
constexpr uint32_t kShot = kArcadeWorkRam + 0x2100;
constexpr uint32_t kResult = kObject + 0x8C;
constexpr uint32_t kPlayerBlock = 0x40110000u, kObjectBlock = 0x40110100u;
constexpr uint32_t kProjectileFlag = 0x83C13282u, kPartLeft = 0x83C13280u;
constexpr uint32_t kBreakScores = 0x83A2A678u, kSoundPairs = 0x83A2A698u;
constexpr uint8_t kIdentity = 0x21, kStrength = 3;

// This list both names the routines to stub and filters the recorded calls, so a follow-up that is
// missing here would run for real and stay out of the order checks.
const uint32_t kFollowUps[] = {
    addr::Hit_PlayGuardOrHitSound, addr::Spark_SpawnObjectHitAB, addr::Obj_SpawnType9D,  addr::Object_ScorePartHit,
    addr::Hit_PushTaskByAttack,    addr::Hit_PlayObjectSoundOrBreak, addr::Object_AwardBreakScore,
    addr::Hit_PlayObjectSoundSaved, addr::Spark_SpawnObjectHitC, addr::Object_AfterHitC, addr::Object_AwardHitScore};

// Player 1's attack (centre x 110) against an object whose hurt box 0 is at x 115.
class ObjectStruckTest : public HitGeometryTest {
 protected:
  // The state is a plain hit: box centres 110 and 115 overlap with half widths of 5. Vitality and
  // all three parts hold 20, so the word that drops shows which damage model ran. The flag at
  // +0x49 starts at 1 because a damaging hit has to clear it.
  void SetUp() override {
    HitGeometryTest::SetUp();
    PutU8(kPlayer, 1);
    PutU8(kPlayer + 0x381, 1);
    Place(kPlayer, 100, 50, false);
    Boxes attack{.attack = {{10, 0, 5, 5}}};
    attack.attack_bytes[0] = 0x01;       // +4
    attack.attack_bytes[1] = kIdentity;  // +5
    attack.attack_bytes[2] = 0x29;       // +6: object sound
    attack.attack_bytes[4] = kStrength;  // +8
    PutBoxes(kPlayer, kPlayerBlock, attack);
    PutU8(kObject, 1);
    Place(kObject, 115, 50, true);
    PutBoxes(kObject, kObjectBlock, {.hurt0 = {{0, 0, 5, 5}}});
    PutU16(kObject + 0x2C, 20);
    for (const uint32_t part : {0x80u, 0x84u, 0x88u}) PutU16(kObject + part, 20);
    PutU8(kObject + 0x49, 1);
    for (const uint32_t f : kFollowUps) Stub(f);
    arc().SetA(6, kPlayer);
    arc().SetA(2, kObject);
    arc().SetA(1, kResult);
  }
  // Keeps the order of the calls, and drops recorded calls to other stubs.
  std::vector<uint32_t> FollowUpsCalled() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls())
      for (const uint32_t f : kFollowUps)
        if (c.target == f) out.push_back(f);
    return out;
  }
};

const uint32_t kWorkers[] = {addr::Hit_AttackOnObjectA, addr::Hit_AttackOnObjectB, addr::Hit_AttackOnObjectC};

TEST_F(ObjectStruckTest, SharedStartOfTheWorkers) {
  // An address of 0 means that the case changes nothing but the result byte. A miss or an absent
  // attack box sets that byte to 0, which lets the same identity strike later; finding the
  // identity already there leaves it alone and ends the hit.
  const struct {
    const char* name;
    uint32_t at;
    uint8_t value;
    uint8_t result_before, result_after;
    bool hit;
  } cases[] = {
      {"a hit registers the identity", 0, 0, 0, kIdentity, true},
      {"no attack box clears the result byte", kPlayerBlock + 0x0C, 0, 0x55, 0, false},
      {"the same attack strikes once", 0, 0, kIdentity, kIdentity, false},
      {"a miss clears the result byte", kObject + 0x09, 130, 0x55, 0, false},
      {"the far x offset makes byte +0 the identity", kPlayerBlock + BoxLayout::kAttack + 5, 0x80, 0, 10, true},
  };
  for (const uint32_t worker : kWorkers) {
    for (const auto& c : cases) {
      SetUp();
      if (c.at != 0) PutU8(c.at, c.value);
      PutU8(kResult, c.result_before);
      // With byte +5 at 0x80 the attack reaches 128 to the left, so an attacker at 243 meets the
      // object at 115. The usual offset of 10 would put the box at 253, far out of reach. Byte +0
      // holds that 10, which is why 10 is the identity expected.
      if (c.at == kPlayerBlock + BoxLayout::kAttack + 5) Place(kPlayer, 115 + 0x80, 50, false);
      const auto before = Snapshot();
      CallGuest(worker);
      EXPECT_EQ(U8(kResult), c.result_after) << c.name << " " << std::hex << worker;
      EXPECT_EQ(FollowUpsCalled().size(), c.hit ? 4u : 0u) << c.name << " " << std::hex << worker;
      if (c.hit) {
        EXPECT_EQ(U8(kObject + 0x4C), kStrength) << c.name;
        EXPECT_EQ(U8(kPlayer + 0x47), 14u) << c.name;
        EXPECT_EQ(U8(kObject + 0x47), 14u) << c.name;
        EXPECT_EQ(U8(kObject + 0x54), 0u) << c.name;  // the attacker's facing
        EXPECT_EQ(U8(kObject + 0x49), 0u) << c.name;
      } else {
        // Apart from the result byte, a refused hit may touch only the registers, the hit scratch
        // and the stack.
        EXPECT_EQ(ChangedBeyond(before, {{kResult, 1}}), "") << c.name;
      }
    }
  }
}

// Only the first worker tests all three hurt lists.
TEST_F(ObjectStruckTest, HurtListsTested) {
  for (const uint32_t worker : kWorkers) {
    SetUp();
    // Replaces the object's boxes, so hurt list 0 is now empty and only list 1 can be met.
    PutBoxes(kObject, kObjectBlock, {.hurt1 = {{0, 0, 5, 5}}});
    CallGuest(worker);
    const bool hit = worker == addr::Hit_AttackOnObjectA;
    EXPECT_EQ(U8(kResult), hit ? kIdentity : 0u) << std::hex << worker;
    // The list that was struck selects the part that pays: list 1 takes strength + 1 = 4 from the
    // word at +0x84, leaving 16.
    if (hit) EXPECT_EQ(U16(kObject + 0x84), 20u - kStrength - 1u);  // part 2: hurt list 1
  }
}

TEST_F(ObjectStruckTest, ThreePartDamage) {
  // A hit takes strength + 1, here 4. A part at 4 ends at 0 and still holds; 3 goes to -1 and
  // breaks; 1 would be -3 but is stored as -1. A part already at -1 is left alone and the hit
  // counts as harmless. Only a clock of exactly 1 stops damage, since 0 and 2 do not.
  const struct {
    const char* name;
    uint16_t clock;
    uint8_t no_object_damage;
    uint16_t part_before, part_after;
    bool no_damage;
  } cases[] = {
      {"a damaging hit", 0, 0, 20, 16, false},
      {"a hit that leaves the part at 0", 0, 0, 4, 0, false},
      {"a hit that breaks the part", 0, 0, 3, 0xFFFF, false},
      {"a part far below 0 is kept at -1", 0, 0, 1, 0xFFFF, false},
      {"the round clock at 1 makes hits harmless", 1, 0, 20, 20, true},
      {"the clock at 2 does not", 2, 0, 20, 16, false},
      {"no object damage while +0x587 is set", 0, 1, 20, 20, true},
      {"a broken part takes no more damage", 0, 0, 0xFFFF, 0xFFFF, true},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU16(kArcadeWorkRam + 0x580, c.clock);
    PutU8(kArcadeWorkRam + 0x587, c.no_object_damage);
    PutU16(kObject + 0x80, c.part_before);
    // The marker 0x7777 survives a harmless hit, so the scratch word is valid only when +0x49 says
    // that damage was done.
    PutU16(kPartLeft, 0x7777);
    CallGuest(addr::Hit_AttackOnObjectA);
    EXPECT_EQ(U16(kObject + 0x80), c.part_after) << c.name;
    EXPECT_EQ(U8(kObject + 0x49), c.no_damage ? 1u : 0u) << c.name;
    EXPECT_EQ(U16(kPartLeft), c.no_damage ? 0x7777u : c.part_after) << c.name;
    EXPECT_EQ(U16(kObject + 0x2C), 20u) << c.name;
    // Sound, spark and the type 0x9D object come whatever the damage.
    EXPECT_EQ(FollowUpsCalled(), (std::vector<uint32_t>{addr::Hit_PlayGuardOrHitSound, addr::Spark_SpawnObjectHitAB,
                                                       addr::Obj_SpawnType9D, addr::Object_ScorePartHit}))
        << c.name;
  }
}

TEST_F(ObjectStruckTest, VitalityDamage) {
  // The loss is again 4, and a value below 0 is stored as 0xFFFF. On such a result the second
  // worker also moves the object's first byte to 2, even when the vitality was already 0xFFFF; the
  // third worker leaves that byte at 1. Vitality 0 is not yet broken.
  const struct {
    uint32_t worker;
    uint16_t vitality, vitality_after;
    uint8_t active_after;
  } cases[] = {
      {addr::Hit_AttackOnObjectB, 20, 16, 1},     {addr::Hit_AttackOnObjectB, 3, 0xFFFF, 2},
      {addr::Hit_AttackOnObjectB, 4, 0, 1},       {addr::Hit_AttackOnObjectC, 3, 0xFFFF, 1},
      {addr::Hit_AttackOnObjectC, 20, 16, 1},     {addr::Hit_AttackOnObjectB, 0xFFFF, 0xFFFF, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU16(kObject + 0x2C, c.vitality);
    PutU16(kArcadeWorkRam + 0x580, 1);  // the harmless clock touches only the three-part object
    CallGuest(c.worker);
    EXPECT_EQ(U16(kObject + 0x2C), c.vitality_after) << std::hex << c.worker << std::dec << " " << c.vitality;
    EXPECT_EQ(U8(kObject), c.active_after) << std::hex << c.worker << std::dec << " " << c.vitality;
    EXPECT_EQ(U16(kObject + 0x80), 20u);
  }
}

TEST_F(ObjectStruckTest, FollowUpsInOrder) {
  const struct {
    uint32_t worker;
    std::vector<uint32_t> follow_ups;
  } cases[] = {
      {addr::Hit_AttackOnObjectA,
       {addr::Hit_PlayGuardOrHitSound, addr::Spark_SpawnObjectHitAB, addr::Obj_SpawnType9D, addr::Object_ScorePartHit}},
      {addr::Hit_AttackOnObjectB,
       {addr::Hit_PushTaskByAttack, addr::Hit_PlayObjectSoundOrBreak, addr::Spark_SpawnObjectHitAB,
        addr::Object_AwardBreakScore}},
      {addr::Hit_AttackOnObjectC,
       {addr::Hit_PlayObjectSoundSaved, addr::Spark_SpawnObjectHitC, addr::Object_AfterHitC,
        addr::Object_AwardHitScore}},
  };
  for (const auto& c : cases) {
    SetUp();
    CallGuest(c.worker);
    EXPECT_EQ(FollowUpsCalled(), c.follow_ups) << std::hex << c.worker;
    for (const auto& call : Calls()) {
      // Every call is made with attacker and object still in A6 and A2, so a worker must preserve
      // them across its follow-ups.
      EXPECT_EQ(call.a[6], kPlayer);
      EXPECT_EQ(call.a[2], kObject);
    }
  }
}

// A projectile with one hit left strikes the same object twice.
TEST_F(ObjectStruckTest, ProjectileAttacker) {
  for (const uint32_t worker : kWorkers) {
    SetUp();
    PutU8(kShot, 1);
    // Vitality 7 is the marker for a projectile that lives on: it stays through the first strike
    // and turns to 0xFFFE when the hits run out.
    PutU16(kShot + 0x2C, 7);
    PutU8(kShot + 0x4F, 1);
    Place(kShot, 100, 50, false);
    Boxes attack{.attack = {{10, 0, 5, 5}}};
    attack.attack_bytes[1] = kIdentity;
    PutBoxes(kShot, kPlayerBlock, attack);
    // This scratch byte makes the workers treat A6 as a projectile and count down its hits at
    // +0x4F, from 1 to 0 and then to 0xFF.
    PutU8(kProjectileFlag, 1);
    arc().SetA(6, kShot);
    CallGuest(worker);
    EXPECT_EQ(U8(kShot + 0x4F), 0u) << std::hex << worker;
    // The result byte is cleared while the projectile can go on, since the identity would
    // otherwise refuse its next hit on this object. After the last hit the identity stays, as
    // checked below.
    EXPECT_EQ(U8(kResult), 0u) << std::hex << worker;  // free to strike again
    EXPECT_EQ(U16(kShot + 0x2C), 7u) << std::hex << worker;
    EXPECT_EQ(U8(kShot + 0x47), 14u) << std::hex << worker;
    // The object and the result byte are deliberately not reset, so this call continues from the
    // state the first strike left.
    arc().SetA(6, kShot);
    arc().SetA(2, kObject);
    arc().SetA(1, kResult);
    CallGuest(worker);
    EXPECT_EQ(U8(kShot + 0x4F), 0xFFu) << std::hex << worker;
    EXPECT_EQ(U16(kShot + 0x2C), 0xFFFEu) << std::hex << worker;
    // The spent projectile's first byte goes to 2 under the second and third workers, while the
    // first worker leaves it at 1.
    EXPECT_EQ(U8(kShot), worker == addr::Hit_AttackOnObjectA ? 1u : 2u) << std::hex << worker;
    EXPECT_EQ(U8(kResult), kIdentity) << std::hex << worker;
  }
}

// Tests the follow-ups themselves, with only the routines they call replaced by stubs.
class ObjectFollowUpTest : public ObjectStruckTest {
 protected:
  void SetUp() override {
    ObjectStruckTest::SetUp();
    for (const uint32_t f : {addr::Score_Add, addr::Object_RunBreakStage, addr::Obj_SpawnDebrisPair,
                             addr::Obj_SpawnDebrisFour, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
                             addr::Hit_RequestSidedSound, addr::Hit_PlayGuardSound, addr::Hit_PlaySound132,
                             addr::Hit_PlaySound12C, addr::Hit_PlaySound121})
      Stub(f);
    InstallTable(guest::routine_lists::arcade_hits);  // the follow-ups themselves run for real
    // Installing the table brought the real routine back, so this stub has to come after it. The
    // same holds for a stub that a test adds.
    Stub(addr::Hit_PushTaskByAttack);
    arc().SetA(3, kPlayerBlock + BoxLayout::kAttack);
    PutU8(kObject + 0x49, 0);
    // The entry equals 0x100 plus its index, so the score word tells which count was looked up.
    for (uint32_t count = 0; count < 15; ++count) PutU16(kBreakScores + 2 * count, uint16_t(0x100 + count));
  }
};

TEST_F(ObjectFollowUpTest, PartHitScore) {
  // A part that held, 0 included, gives entry 2 and leaves the count alone. A broken part raises
  // the count first and then reads the table with the new value: 0 becomes 1 and scores 0x101, 13
  // becomes 14 and scores 0x10E. A count of 14 stays where it is.
  const struct {
    const char* name;
    uint8_t no_damage;
    uint16_t part_left;
    uint8_t count_before, count_after;
    uint16_t entry;
    uint32_t stage;
  } cases[] = {
      {"a part that held scores entry 2", 0, 5, 3, 3, 2, 1},
      {"a part left at 0 held", 0, 0, 3, 3, 2, 1},
      {"the first broken part", 0, 0xFFFF, 0, 1, 0x101, 0},
      {"the fourteenth", 0, 0xFFFF, 13, 14, 0x10E, 0},
      {"the fifteenth scores as the fourteenth", 0, 0xFFFF, 14, 14, 0x10E, 0},
      {"a count past the table reads on", 0, 0xFFFF, 40, 41, 0x129, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU16(kBreakScores + 2 * 41, 0x129);  // the word past the score table that count 41 names
    PutU8(kObject + 0x49, c.no_damage);
    PutU16(kPartLeft, c.part_left);
    PutU8(kObject + 0x93, c.count_before);
    CallGuest(addr::Object_ScorePartHit);
    EXPECT_EQ(CallsTo(addr::Hit_PushTaskByAttack).size(), 1u) << c.name;
    const auto scores = CallsTo(addr::Score_Add);
    ASSERT_EQ(scores.size(), 1u) << c.name;
    EXPECT_EQ(scores[0].d[0] & 0xFFFF, c.entry) << c.name;
    EXPECT_EQ(scores[0].d[1] & 0xFF, 1u) << c.name;  // player 1's side index
    const auto stages = CallsTo(addr::Object_RunBreakStage);
    ASSERT_EQ(stages.size(), 1u) << c.name;
    // D6 tells the break stage what happened: 1 when the part held and 0 when it broke.
    EXPECT_EQ(stages[0].d[6], c.stage) << c.name;
    EXPECT_EQ(U8(kObject + 0x93), c.count_after) << c.name;
  }
}

// With the no-damage flag set the routine leaves at once: no score, no task and no break stage.
TEST_F(ObjectFollowUpTest, NoScoreForAHarmlessHit) {
  PutU8(kObject + 0x49, 1);
  CallGuest(addr::Object_ScorePartHit);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(CallsTo(addr::Hit_PushTaskByAttack).empty());
  EXPECT_TRUE(CallsTo(addr::Object_RunBreakStage).empty());
}

TEST_F(ObjectFollowUpTest, ProjectileScoresForItsOwner) {
  // The owner is the object at 0xB00, whose side byte is 0. Reading the side from anything but the
  // owner would have to produce the same 0 by chance, as D1 starts with all bits set.
  PutU16(kShot + 0x28, 0xB00);
  PutU8(kArcadeWorkRam + 0xB00 + 0x381, 0);
  PutU8(kProjectileFlag, 1);
  arc().SetA(6, kShot);
  // A part value of 1 means the part held, so a score is due even without a break.
  PutU16(kPartLeft, 1);
  arc().SetDL(1, 0xFFFFFFFFu);
  CallGuest(addr::Object_ScorePartHit);
  ASSERT_EQ(CallsTo(addr::Score_Add).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Score_Add)[0].d[1] & 0xFF, 0u);
}

// The pair needs both a vitality below 0 and kind 2; either one alone gives the four pieces. While
// +0x587 is set there is neither debris nor a pushed task.
TEST_F(ObjectFollowUpTest, DebrisAfterHitC) {
  const struct {
    uint8_t no_object_damage;
    uint16_t vitality;
    uint8_t kind;
    uint32_t spawn;  // 0: nothing
  } cases[] = {
      {0, 0xFFFF, 2, addr::Obj_SpawnDebrisPair},
      {0, 0xFFFF, 1, addr::Obj_SpawnDebrisFour},
      {0, 5, 2, addr::Obj_SpawnDebrisFour},
      {0, 0, 2, addr::Obj_SpawnDebrisFour},
      {1, 0xFFFF, 2, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kArcadeWorkRam + 0x587, c.no_object_damage);
    PutU16(kObject + 0x2C, c.vitality);
    PutU8(kObject + 0x15, c.kind);
    CallGuest(addr::Object_AfterHitC);
    EXPECT_EQ(CallsTo(addr::Hit_PushTaskByAttack).size(), c.spawn != 0 ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Obj_SpawnDebrisPair).size(), c.spawn == addr::Obj_SpawnDebrisPair ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Obj_SpawnDebrisFour).size(), c.spawn == addr::Obj_SpawnDebrisFour ? 1u : 0u);
  }
}

TEST_F(ObjectFollowUpTest, ObjectSounds) {
  const struct {
    const char* name;
    uint8_t no_damage, selector;
    uint32_t target;
    uint16_t d1 = 0, d2 = 0;
  } cases[] = {
      {"a harmless hit sounds guarded", 1, 0x36, addr::Hit_PlayGuardSound},
      {"selector 0x36", 0, 0x36, addr::Hit_PlaySound132},
      {"selector 0x3E", 0, 0x3E, addr::Hit_PlaySound12C},
      {"selector 0x86", 0, 0x86, addr::Hit_PlaySound121},
      {"selector 0x28: the first pair", 0, 0x28, addr::Hit_RequestSidedSound, 0x40, 0x41},
      {"selector 0x29: the second pair", 0, 0x29, addr::Hit_RequestSidedSound, 0x50, 0x51},
      {"selector 0x2A", 0, 0x2A, addr::Hit_RequestSidedSound, 0x60, 0x61},
      // A selector below the table reads the pair before it (selector 0x10: 24 entries before).
      {"a selector below the table reads the data before it", 0, 0x10, addr::Hit_RequestSidedSound, 0x70, 0x71},
  };
  // The register restore is listed although no case expects it, which checks that this routine
  // leaves saving and restoring to its callers.
  const uint32_t targets[] = {addr::Hit_PlayGuardSound, addr::Hit_PlaySound132, addr::Hit_PlaySound12C,
                              addr::Hit_PlaySound121, addr::Hit_RequestSidedSound, addr::RestoreArcadeRegisters};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kObject + 0x49, c.no_damage);
    PutU8(kPlayerBlock + BoxLayout::kAttack + 6, c.selector);
    // The upper half of each word goes to D1 and the lower half to D2: 0x00400041 gives 0x40 and
    // 0x41.
    PutWords(kSoundPairs, {0x00400041u, 0x00500051u, 0x00600061u});
    PutU32(kSoundPairs - 4 * 0x18, 0x00700071u);
    const auto before = Snapshot();
    CallGuest(addr::Hit_PlayObjectSound);
    for (const uint32_t t : targets) EXPECT_EQ(CallsTo(t).size(), t == c.target ? 1u : 0u) << c.name;
    if (c.target == addr::Hit_RequestSidedSound) {
      EXPECT_EQ(CallsTo(c.target)[0].d[1] & 0xFFFF, c.d1) << c.name;
      EXPECT_EQ(CallsTo(c.target)[0].d[2] & 0xFFFF, c.d2) << c.name;
    }
    // The sound choice must not write to the object or the record; registers, hit scratch and
    // stack are excepted.
    EXPECT_EQ(ChangedBeyond(before, {}), "") << c.name;
  }
}

TEST_F(ObjectFollowUpTest, SavedSoundAndBreakSound) {
  // Only the OrBreak routine looks at the vitality: 0 still plays the object's own sound, and
  // 0xFFFF replaces it with the break sound. The saved variant plays the object's sound even at
  // 0xFFFF.
  const struct {
    uint32_t routine;
    uint16_t vitality;
    bool breaks;
  } cases[] = {
      {addr::Hit_PlayObjectSoundSaved, 0xFFFF, false},
      {addr::Hit_PlayObjectSoundOrBreak, 0, false},
      {addr::Hit_PlayObjectSoundOrBreak, 0xFFFF, true},
  };
  for (const auto& c : cases) {
    SetUp();
    Stub(addr::Hit_PlayObjectSound);
    PutU16(kObject + 0x2C, c.vitality);
    CallGuest(c.routine);
    ASSERT_FALSE(Calls().empty());
    // The registers must be saved before a sound routine is called, because the sound request
    // itself uses D1 and D2.
    EXPECT_EQ(Calls()[0].target, addr::SaveArcadeRegisters);
    EXPECT_EQ(CallsTo(addr::Hit_PlayObjectSound).size(), c.breaks ? 0u : 1u);
    const auto sided = CallsTo(addr::Hit_RequestSidedSound);
    ASSERT_EQ(sided.size(), c.breaks ? 1u : 0u);
    if (c.breaks) {
      EXPECT_EQ(sided[0].d[1] & 0xFFFF, 0x53u);
      EXPECT_EQ(sided[0].d[2] & 0xFFFF, 0x11Bu);
    }
  }
}

}  // namespace
