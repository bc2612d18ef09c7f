// Contact objects on real body boxes: the body contact test with the alternative x, the object that breaks
// when a flying player crashes into it (first player only, break sound by type and side, the two tasks), the
// type-9 object that strikes the players and scores for the other side, and the per-type extra routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::hit_steps::HitGeometryTest;
namespace addr = guest::addr;

constexpr uint32_t kPlayer1 = kArcadeWorkRam + 0x700, kPlayer2 = kArcadeWorkRam + 0xB00;
constexpr uint32_t kObject = kArcadeWorkRam + 0x2000;
constexpr uint32_t kBlock1 = 0x40110000u, kBlock2 = 0x40110100u, kObjectBlock = 0x40110200u;
constexpr uint32_t kSaveArea = 0x83C19F18u, kSaveAreaSize = 20;
// The three tables lie back to back: four routine addresses fill the 16 bytes up to kExtraIndex,
// whose 16 bytes reach up to kBreakSounds. Reading past the end of one therefore lands in the
// next.
constexpr uint32_t kBreakSounds = 0x83A2A83Cu, kExtraIndex = 0x83A2A82Cu, kExtraRoutines = 0x83A2A81Cu;
constexpr uint8_t kType = 3;

// What the sound request saw.
struct Sound {
  uint16_t id;
  uint32_t position;
  uint16_t parameter;
  // Comparing all the fields lets a case check the whole list of requests at once, including that
  // there was no extra one.
  bool operator==(const Sound&) const = default;
};

// Both players' bodies touch the object's at x 100 (half widths 10); nobody is flying yet.
class ContactTest : public HitGeometryTest {
 protected:
  void SetUp() override {
    HitGeometryTest::SetUp();
    sounds_.clear();
    // The centres are 15 apart from the object's on either side and the half widths add up to 20,
    // so both bodies overlap it by 5. Cases move the object or remove a box to break the contact.
    for (const auto& [player, block, x] : {std::tuple{kPlayer1, kBlock1, 85}, std::tuple{kPlayer2, kBlock2, 115}}) {
      PutU8(player, 1);
      PutBoxes(player, block, {.body = {{0, 0, 10, 10}}});
      Place(player, int16_t(x), 50);
    }
    PutU8(kPlayer2 + 0x381, 1);
    // The two values differ so that the object's +0x54, which contact copies from the player,
    // shows who was touched.
    PutU8(kPlayer1 + 0x54, 0x11);
    PutU8(kPlayer2 + 0x54, 0x22);
    PutU8(kObject, 1);
    PutU8(kObject + 0x20, kType);
    PutBoxes(kObject, kObjectBlock, {.body = {{0, 0, 10, 10}}});
    Place(kObject, 100, 50);
    PutU16(kObject + 0x2C, 5);
    // Each long is a pair of sound ids, with the high word for side 0 and the low word for side 1.
    // Type 3 holds 0x01030203, so player 1 asks for 0x0103 and player 2, whose +0x381 is 1, for
    // 0x0203.
    for (uint32_t type = 0; type < 10; ++type) PutU32(kBreakSounds + 4 * type, 0x01000200u + 0x10001u * type);
    // The stub copies the registers at the moment of the call, since later code may reuse them.
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      sounds_.push_back({a.DW(1), a.DL(2), a.DW(3)});
    });
    for (const uint32_t f : {addr::TaskQueue_Push, addr::Hit_ObjectOnPlayerC, addr::Spark_SpawnContact,
                             addr::Side_AddBonusCount, addr::Score_Add})
      Stub(f);
    // The routines find their object through A6, so it must be set again after each SetUp.
    arc().SetA(6, kObject);
  }
  std::vector<Sound> sounds_;
};

TEST_F(ContactTest, BodyContact) {
  // Touching edges count as contact: the player's right edge is 85 + 10 = 95, and an object at 105
  // has its left edge at 95 too. At 106 there is a gap of one. A nonzero word at +0x06 makes the
  // test use the x at +0x44 instead of the one at +0x08.
  const struct {
    const char* name;
    int16_t object_x;
    uint16_t alt_switch;
    int16_t alt_x;
    bool player_box = true, object_box = true;
    bool contact;
  } cases[] = {
      {"the edges touch", 105, 0, 0, true, true, true},
      {"a pixel apart", 106, 0, 0, true, true, false},
      {"the alternative x touches", 200, 1, 100, true, true, true},
      {"the alternative x is apart while x would touch", 100, 1, 200, true, true, false},
      {"the player has no body box", 100, 0, 0, false, true, false},
      {"the object has no body box", 100, 0, 0, true, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(kObject, c.object_x, 50);
    PutU16(kObject + 0x06, c.alt_switch);
    PutU16(kObject + 0x44, uint16_t(c.alt_x));
    // A zero at +0x0D of the block means there is no body box, which must give no contact even
    // where the positions overlap.
    if (!c.player_box) PutU8(kBlock1 + 0x0D, 0);
    if (!c.object_box) PutU8(kObjectBlock + 0x0D, 0);
    arc().SetA(2, kPlayer1);
    arc().SetDL(0, 0x12345678u);
    const auto before = Snapshot();
    CallGuest(addr::CurObj_TestBodyContact);
    EXPECT_EQ(arc().FR(), c.contact ? 1 : 0) << c.name;
    // Without a box the routine clears the whole of D0, so nothing of the 0x12345678 seed may
    // remain.
    if (!c.player_box || !c.object_box) EXPECT_EQ(arc().DL(0), 0u) << c.name;
    EXPECT_EQ(U8(kObject + 0x11), c.contact ? 0x11u : 0u) << c.name;
    EXPECT_EQ(U8(kObject + 0x54), c.contact ? 0x11u : 0u) << c.name;
    // The object's own x must read as before, also when the alternative x was used for the test.
    EXPECT_EQ(int16_t(U16(kObject + 0x08)), c.object_x) << c.name;
    EXPECT_EQ(ChangedBeyond(before, {{kObject + 0x11, 1}, {kObject + 0x54, 1}}), "") << c.name;
  }
}

TEST_F(ContactTest, FlyingPlayerBreaksTheObject) {
  // A player counts as flying when the top bit of +0x181 is set: 0x80 and 0xFE do, 0x7F does not.
  // Player 1 is tried first and the first contact ends the search. The sound position turns at
  // 0xC0 from the camera: a camera of 100 - 0xC0 wraps to 0xFFA4 and puts the object at exactly
  // 0xC0, which already counts as right of the middle.
  const struct {
    const char* name;
    uint8_t active, type, air1, air2, no_tasks;
    uint16_t camera;
    uint32_t breaker;  // 0: no contact
    std::vector<Sound> sounds;
  } cases[] = {
      {"player 1 flies into it", 1, kType, 0x80, 0, 0, 0, kPlayer1, {{0x0103, 0x41020, 0x150}}},
      {"both fly into it: player 1 only", 1, kType, 0xFE, 0xFE, 0, 0, kPlayer1, {{0x0103, 0x41020, 0x150}}},
      {"player 2, side 1", 1, kType, 0x7F, 0x80, 0, 0, kPlayer2, {{0x0203, 0x41020, 0x150}}},
      {"right of the screen's middle", 1, kType, 0x80, 0, 0, uint16_t(100 - 0xC0), kPlayer1, {{0x0103, 0x31020, 0x150}}},
      {"left of the middle", 1, kType, 0x80, 0, 0, uint16_t(100 - 0xBF), kPlayer1, {{0x0103, 0x41020, 0x150}}},
      {"active byte 3 counts", 3, kType, 0x80, 0, 0, 0, kPlayer1, {{0x0103, 0x41020, 0x150}}},
      {"no tasks while +0x555 is set", 1, kType, 0x80, 0, 1, 0, kPlayer1, {{0x0103, 0x41020, 0x150}}},
      {"a type past the sound table takes the pair after it", 1, 12, 0x80, 0, 0, 0, kPlayer1, {{0x01C0, 0x41020, 0x150}}},
      {"type 0", 1, 0, 0x80, 0, 0, 0, kPlayer1, {{0x0100, 0x41020, 0x150}}},
      {"an even active byte is passed over", 2, kType, 0x80, 0, 0, 0, 0, {}},
      {"nobody flying", 1, kType, 0, 0x7F, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    // Only types 0 to 9 have pairs, and the type is not checked against that, so type 12 reads the
    // long 48 bytes in.
    PutU32(kBreakSounds + 4 * 12, 0x01C001C0u);  // the pair type 12 names, past the table
    PutU8(kObject, c.active);
    PutU8(kObject + 0x20, c.type);
    PutU8(kPlayer1 + 0x181, c.air1);
    PutU8(kPlayer2 + 0x181, c.air2);
    PutU8(kArcadeWorkRam + 0x555, c.no_tasks);
    PutU16(kArcadeWorkRam + 0xF88, c.camera);
    const auto before = Snapshot();
    CallGuest(addr::CurObj_TypeRoutine47);
    EXPECT_EQ(U16(kObject + 0x2C), c.breaker != 0 ? 0xFFFFu : 5u) << c.name;
    EXPECT_EQ(U8(kObject + 0x47), c.breaker != 0 ? 6u : 0u) << c.name;
    EXPECT_EQ(U8(kPlayer1 + 0x145), c.breaker == kPlayer1 ? 6u : 0u) << c.name;
    EXPECT_EQ(U8(kPlayer2 + 0x145), c.breaker == kPlayer2 ? 6u : 0u) << c.name;
    // This kind of break leaves the active byte alone; Type9's break, by contrast, sets it to 2.
    EXPECT_EQ(U8(kObject), c.active) << c.name;
    EXPECT_EQ(sounds_, c.sounds) << c.name;
    const auto tasks = CallsTo(addr::TaskQueue_Push);
    ASSERT_EQ(tasks.size(), c.breaker != 0 && c.no_tasks == 0 ? 2u : 0u) << c.name;
    // The two tasks carry the same word in D0 and differ only in D1, 0 for the first and 1 for the
    // second.
    for (uint32_t i = 0; i < tasks.size(); ++i) {
      EXPECT_EQ(tasks[i].d[0] & 0xFFFF, 0x2008u) << c.name;
      EXPECT_EQ(tasks[i].d[1], i) << c.name;
    }
    EXPECT_EQ(ChangedBeyond(before, {{kObject + 0x11, 1},
                                     {kObject + 0x2C, 2},
                                     {kObject + 0x47, 1},
                                     {kObject + 0x54, 1},
                                     {kPlayer1 + 0x145, 1},
                                     {kPlayer2 + 0x145, 1},
                                     {kSaveArea, kSaveAreaSize}}),
              "")
        << c.name;
  }
}

TEST_F(ContactTest, TypeNineGoesItsOwnWay) {
  PutU8(kObject + 0x20, 9);
  // A flying player 1 would break any ordinary object here, so the unchanged +0x2C and the missing
  // sound show that type 9 leaves the common path before that.
  PutU8(kPlayer1 + 0x181, 0x80);
  Stub(addr::CurObj_RunType9Contact);
  CallGuest(addr::CurObj_TypeRoutine47);
  EXPECT_EQ(CallsTo(addr::CurObj_RunType9Contact).size(), 1u);
  EXPECT_EQ(U16(kObject + 0x2C), 5u);
  EXPECT_TRUE(sounds_.empty());
}

TEST_F(ContactTest, TypeNine) {
  // Each active player is attacked in turn, and the break is checked after each attack. Player 1
  // at 0xFE therefore ends the run with one attack, although player 2 is at 0xFE too; when player
  // 2 breaks it, both have been attacked. The test is for 0xFE exactly, so 0xFF does not break it.
  // The bonus goes to the side that did not break it: 1 for player 1, 0 for player 2.
  const struct {
    const char* name;
    uint8_t active1, air1, air2, direction;
    uint32_t breaker;
    size_t attacks;
    uint32_t bonus_side;
    Sound sound;
  } cases[] = {
      {"nobody flying: both are still attacked", 1, 0, 0, 0, 0, 2},
      {"player 1 at 0xFE breaks it", 1, 0xFE, 0xFE, 0, kPlayer1, 1, 1, {0x53, 0x41020, 0x150}},
      {"only 0xFE counts", 1, 0xFF, 0xFE, 1, kPlayer2, 2, 0, {0x11B, 0x31020, 0x150}},
      {"an inactive player is not attacked", 0, 0xFE, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kObject + 0x20, 9);
    PutU8(kPlayer1, c.active1);
    PutU8(kPlayer1 + 0x181, c.air1);
    PutU8(kPlayer2 + 0x181, c.air2);
    PutU8(kPlayer1 + 0x54, c.direction);
    PutU8(kPlayer2 + 0x54, c.direction);
    CallGuest(addr::CurObj_RunType9Contact);
    const auto attacks = CallsTo(addr::Hit_ObjectOnPlayerC);
    // This has to stop the test on a mismatch, because attacks.back() below needs at least one
    // entry.
    ASSERT_EQ(attacks.size(), c.attacks) << c.name;
    for (const auto& a : attacks) EXPECT_EQ(a.a[6], kObject) << c.name;
    // A single attack falls on player 1 when the break ended the run, but on player 2 when player
    // 1 was inactive.
    EXPECT_EQ(attacks.back().a[2], c.attacks == 1 && c.active1 == 1 ? kPlayer1 : kPlayer2) << c.name;
    EXPECT_EQ(CallsTo(addr::Spark_SpawnContact).size(), c.breaker != 0 ? 1u : 0u) << c.name;
    // An active byte of 2 is even, so CurObj_TypeRoutine47 passes over the object from then on.
    EXPECT_EQ(U8(kObject), c.breaker != 0 ? 2u : 1u) << c.name;
    EXPECT_EQ(U16(kObject + 0x2C), c.breaker != 0 ? 0xFFFFu : 5u) << c.name;
    EXPECT_EQ(U8(kObject + 0x47), c.breaker != 0 ? 6u : 0u) << c.name;
    if (c.breaker == 0) {
      EXPECT_TRUE(sounds_.empty()) << c.name;
      EXPECT_TRUE(CallsTo(addr::Score_Add).empty()) << c.name;
      continue;
    }
    EXPECT_EQ(U8(c.breaker + 0x145), 6u) << c.name;
    const auto bonus = CallsTo(addr::Side_AddBonusCount);
    ASSERT_EQ(bonus.size(), 1u) << c.name;
    EXPECT_EQ(bonus[0].d[0], c.bonus_side) << c.name;
    const auto scores = CallsTo(addr::Score_Add);
    ASSERT_EQ(scores.size(), 1u) << c.name;
    EXPECT_EQ(scores[0].d[0] & 0xFFFF, 8u) << c.name;
    EXPECT_EQ(scores[0].d[1] & 0xFF, c.bonus_side) << c.name;
    EXPECT_EQ(sounds_, std::vector<Sound>{c.sound}) << c.name;
  }
}

TEST_F(ContactTest, ExtraRoutineOfTheType) {
  // The index byte is twice the routine's place in the table: 0 picks the first, 2 the second and
  // 6 the fourth. Index 8 would be a fifth and runs nothing, as does one with the top bit set.
  const struct {
    const char* name;
    uint8_t frozen1, frozen2, active, type, index;
    uint32_t routine;  // 0: none runs
  } cases[] = {
      {"index 0", 0, 0, 1, 2, 0, addr::Obj_SpawnDebrisPair},
      {"index 2", 0, 0, 1, 15, 2, addr::Obj_SpawnDebrisFour},
      {"index 6", 0, 0, 1, 0, 6, addr::Score_Add},
      {"a negative index: no extra routine", 0, 0, 1, 2, 0x80, 0},
      {"an index past the four routines", 0, 0, 1, 2, 8, 0},
      {"a type past the index table", 0, 0, 1, 16, 0, 0},
      {"player 1 frozen", 1, 0, 1, 2, 0, 0},
      {"player 2 frozen", 0, 1, 1, 2, 0, 0},
      {"active byte 3", 0, 0, 3, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    PutWords(kExtraRoutines, {addr::Obj_SpawnDebrisPair, addr::Obj_SpawnDebrisFour, addr::Spark_SpawnContact,
                              addr::Score_Add});
    // Only the debris routines need stubs here, since SetUp has already stubbed the spark and
    // score routines.
    for (const uint32_t f : {addr::Obj_SpawnDebrisPair, addr::Obj_SpawnDebrisFour}) Stub(f);
    // The other types get 0x80, so reading the entry of a wrong type runs nothing. Type 16 matches
    // no entry in this loop, and its byte would belong to the sound table.
    for (uint32_t type = 0; type < 16; ++type) PutU8(kExtraIndex + type, c.type == type ? c.index : 0x80);
    // These are the same field of each player, +0x1FA from kPlayer1 and kPlayer2; either one set
    // is enough to hold the routine back.
    PutU8(kArcadeWorkRam + 0x8FA, c.frozen1);
    PutU8(kArcadeWorkRam + 0xCFA, c.frozen2);
    // Here the active byte must be exactly 1: a 3 stops the extra routine, although the same value
    // lets a flying player break the object.
    PutU8(kObject, c.active);
    PutU8(kObject + 0x20, c.type);
    CallGuest(addr::CurObj_RunWhenPlayersIdle);
    std::vector<uint32_t> ran;
    for (const auto& call : Calls()) ran.push_back(call.target);
    // The full list is compared, so a second call fails as much as a wrong one.
    EXPECT_EQ(ran, c.routine != 0 ? std::vector<uint32_t>{c.routine} : std::vector<uint32_t>{}) << c.name;
  }
}

}  // namespace
