// The hits of the move programs: damage and task, the knock-out and its record, the stun count, the hit and
// held states of the opponent, the blows of a throw, and the thrower placed on the held opponent.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_hit_application_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Applies hits of several kinds to an opponent and checks vitality, queued tasks, raised events,
// state bytes and the winner record. The damage routines are stubs that return the fixture's
// chosen damage and task and note the code they were given, so the tests cover what is done with a
// damage value and not how it is computed. Sounds, sparks, tasks and events are recorded as calls.
// Table-driven tests call SetUp for each case and then set vitality, refusal and gate bytes,
// because SetUp restores the vitality and the stubs but not the fixture's damage, prevent and
// spark_free.
constexpr uint32_t kAlternativeMark = 0x83C19F90u, kKnockedOut = 0x83C19F91u, kVaried = 0x83C19F94u;
constexpr uint32_t kDealt = 0x83C19F98u, kSavedCode = 0x83C19F9Cu, kLethalTask = 0x83C19FA0u;
constexpr uint16_t kTask = 0x0111, kLethal = 0x0222;

class HitApplicationTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kAttacker = kSide1, kOpponent = kSide2, kSpark = kRam + 0x2000;
  uint16_t damage = 20;
  // Answer of the stubbed flag test; a nonzero value refuses a knock-out.
  uint32_t prevent = 0;
  bool spark_free = true;
  std::vector<uint8_t> codes_seen;  // D2.b at each damage computation
  std::vector<uint32_t> computations;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    codes_seen.clear();
    computations.clear();
    arc().SetA(6, kAttacker);
    PutU16(kAttacker + 0x39E, 0xB00);
    PutU16(kOpponent + 0x39E, 0x700);
    PutU8(kAttacker + 0x381, 0);
    PutU8(kOpponent + 0x381, 1);
    SetVitality(100, 100);
    // Both damage routines get the same body, and the captured address tells afterwards which one
    // was used.
    for (uint32_t routine : {addr::Hit_DamageFixed, addr::Hit_DamageVaried}) {
      Stub(routine, [this, routine](vela::PPCContext&, uint8_t* b) {
        guest::Arc a(b);
        computations.push_back(routine);
        codes_seen.push_back(a.DB(2));
        vela::Store16(b, kSavedCode, a.DW(2));
        // Leaves the lethal task in memory beside the ordinary one returned in D5. A normal hit
        // switches to it when the damage reaches the first vitality word, as with 20 against 20.
        vela::Store16(b, kLethalTask, kLethal);
        a.SetDW(4, damage);
        a.SetDW(5, kTask);
      });
    }
    Stub(addr::Arcade_TestFlags584And587, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = prevent; });
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      // A4 gets the spark's address even on failure, so D0 and FR alone say that no object was
      // allocated. A routine ignoring them would write to kSpark, which the test without a free
      // object would notice.
      a.SetA(4, kSpark);
      a.SetDL(0, spark_free ? 1 : 0);
      a.SetFR(spark_free ? 1 : 0);
    });
    StubAll({addr::Obj_SpawnType20, addr::Player_PlayHitSound, addr::TaskQueue_Push, addr::EventFlag_Raise,
             addr::Catch_Release, addr::Opponent_TallyHit, addr::Obj_SpawnType38, addr::Player_SetAnimation});
  }
  // Vitality is kept in two words. An ordinary hit lowers both, while some paths, such as a
  // deferred knock-out, change the first alone, so tests set and check them separately.
  void SetVitality(uint16_t first, uint16_t second) {
    PutU16(kOpponent + 0x2C, first);
    PutU16(kOpponent + 0x2E, second);
  }
  // Read as signed because a knock-out leaves -1 and a hit can leave the first word at -10.
  int16_t Vitality(uint32_t field = 0x2C) const { return int16_t(U16(kOpponent + field)); }
  // The levels of the events raised, each checked to be the opponent's side.
  std::vector<uint32_t> Events(uint32_t side = 1) const {
    std::vector<uint32_t> out;
    for (const auto& call : CallsTo(addr::EventFlag_Raise)) {
      EXPECT_EQ(call.r3(), side);
      out.push_back(call.r4());
    }
    return out;
  }
  // The queued tasks as (task, side) pairs.
  std::vector<std::pair<uint16_t, uint16_t>> Tasks() const {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const auto& call : CallsTo(addr::TaskQueue_Push)) out.push_back({uint16_t(call.d[0]), uint16_t(call.d[1])});
    return out;
  }
  // The three bytes from +3 on. They are compared together because entering a state also resets
  // the two bytes after it.
  std::vector<uint8_t> State() const { return {U8(kOpponent + 3), U8(kOpponent + 4), U8(kOpponent + 5)}; }
};

using TaskList = std::vector<std::pair<uint16_t, uint16_t>>;
using Levels = std::vector<uint32_t>;

TEST_F(HitApplicationTest, ATableOfHits) {
  struct Case {
    const char* name;
    uint32_t entry;
    uint8_t code, kind;
    uint16_t first, second, damage;
    std::vector<uint32_t> gates;  // work RAM bytes set
    uint32_t prevent;
    uint8_t held_mode, dizzy, marks;
    // expected
    int16_t first_after, second_after;
    TaskList tasks;
    Levels events;
    uint8_t state, knocked_out, winner, win_mark;
    size_t knock_out_objects, tallies;
  };
  // The first entry uses the fixed damage routine. The second uses the varied one and also treats
  // bit 6 of the code as a mark.
  const uint32_t plain = addr::Player_ApplyHitCEntry, marked = addr::Player_ApplyHitCEntryB;
  // A knock-out needs both words below 0: 10 and 30 less 20 leave -10 and 10, so there is none,
  // while 10 and 10 end at -1 each. Bit 7 of the code records the winner. A refused knock-out
  // leaves 0. Kind 16 stops at 0 and sets the knocked-out byte, but records no winner and spawns
  // no knock-out object.
  const Case cases[] = {
      {"a plain hit", plain, 0x05, 2, 100, 100, 20, {}, 0, 0, 0, 0, 80, 80, {{kTask, 0}}, {}, 20, 0, 0, 0, 0, 1},
      {"damage equal to the vitality: the lethal task without a knock-out", plain, 0x05, 2, 20, 20, 20, {}, 0, 0, 0,
       0, 0, 0, {{kLethal, 0}}, {}, 20, 0, 0, 0, 0, 1},
      {"a larger second word: lethal task, no knock-out, no stun", plain, 0x05, 2, 10, 30, 20, {}, 0, 0, 0, 0, -10,
       10, {{kLethal, 0}}, {}, 20, 0, 0, 0, 0, 0},
      {"a knock-out", plain, 0x05, 2, 10, 10, 20, {}, 0, 0, 0, 0, -1, -1, {{kLethal, 0}}, {6}, 20, 1, 0, 0, 1, 0},
      {"a knock-out by a winning code", plain, 0x85, 2, 10, 10, 20, {}, 0, 0, 0, 0, -1, -1, {{kLethal, 0}}, {6}, 20,
       1, 1, 0, 1, 0},
      {"the second entry's bit 6 marks the winner's opponent", marked, 0xC5, 2, 10, 10, 20, {}, 0, 0, 0, 0, -1, -1,
       {{kLethal, 0}}, {6}, 20, 1, 1, 1, 1, 0},
      {"a refused knock-out leaves 0 and counts stun", plain, 0x85, 2, 10, 10, 20, {}, 1, 0, 0, 0, 0, 0,
       {{kLethal, 0}}, {}, 20, 0, 0, 0, 0, 1},
      {"kind 16 knocks out at 0", plain, 0x85, 16, 10, 10, 20, {}, 0, 0, 0, 0, 0, 0, {{kLethal, 0}}, {6}, 20, 1, 0,
       0, 0, 1},
      {"the freeze takes no vitality but queues the task", plain, 0x05, 2, 10, 10, 20, {0x496}, 0, 0, 0, 0, 10, 10,
       {{kLethal, 0}}, {}, 20, 0, 0, 0, 0, 1},
      {"no task while 555 is set", plain, 0x05, 2, 100, 100, 20, {0x555}, 0, 0, 0, 0, 80, 80, {}, {}, 20, 0, 0, 0, 0,
       1},
      {"55A skips the damage", plain, 0x05, 2, 100, 100, 20, {0x55A}, 0, 0, 0, 0, 100, 100, {}, {}, 20, 0, 0, 0, 0, 1},
      {"3C9 skips the damage", plain, 0x05, 2, 100, 100, 20, {0x3C9}, 0, 0, 0, 0, 100, 100, {}, {}, 20, 0, 0, 0, 0, 1},
      {"584 skips the damage", plain, 0x05, 2, 100, 100, 20, {0x584}, 0, 0, 0, 0, 100, 100, {}, {}, 20, 0, 0, 0, 0, 1},
      {"held-blow mode gives half back and holds", plain, 0x05, 2, 100, 100, 20, {}, 0, 1, 0, 0, 90, 90, {{kTask, 0}},
       {}, 14, 0, 0, 0, 0, 1},
      {"held-blow mode under the freeze gives nothing back", plain, 0x05, 2, 144, 144, 20, {0x496}, 0, 1, 0, 0, 144,
       144, {{kTask, 0}}, {}, 14, 0, 0, 0, 0, 1},
      {"held-blow mode after a refused knock-out", plain, 0x05, 2, 10, 10, 20, {}, 1, 1, 0, 0, 10, 10,
       {{kLethal, 0}}, {}, 14, 0, 0, 0, 0, 1},
      {"held-blow mode of a dizzy opponent stays in state 20", plain, 0x05, 2, 100, 100, 20, {}, 0, 1, 1, 0, 80, 80,
       {{kTask, 0}}, {}, 20, 0, 0, 0, 0, 1},
      {"a mark skips the stun and the hold", plain, 0x05, 2, 100, 100, 20, {}, 0, 1, 0, 1, 80, 80, {{kTask, 0}}, {},
       20, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SetVitality(c.first, c.second);
    damage = c.damage;
    prevent = c.prevent;
    for (uint32_t gate : c.gates) SetB(gate, 1);
    // Held-blow mode gives back half the damage: 100 - 20 + 10 = 90. After a refused knock-out the
    // same 10 is added to 0, which brings the vitality back to 10.
    PutU8(kOpponent + 0x2BD, c.held_mode);
    PutU8(kOpponent + 0x123, c.dizzy);
    // A nonzero mark skips the stun count and keeps the opponent out of the held state, even in
    // held-blow mode; the hit then clears it.
    PutU8(kOpponent + 0x1F1, c.marks);
    PutU8(kOpponent + 0x144, 0);
    PutU8(kAlternativeMark, 1);  // cleared by the plain entry
    arc().SetDL(0, c.kind);
    arc().SetDL(1, 1);
    arc().SetDL(2, c.code);
    Run(c.entry);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(arc().A(3), kOpponent);
    EXPECT_EQ(Vitality(), c.first_after);
    EXPECT_EQ(Vitality(0x2E), c.second_after);
    EXPECT_EQ(Tasks(), c.tasks);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(U8(kOpponent + 3), c.state);
    EXPECT_EQ(U8(kOpponent + 4), 0);
    EXPECT_EQ(U8(kKnockedOut), c.knocked_out);
    EXPECT_EQ(B(0x5A4), c.winner);
    EXPECT_EQ(U8(kOpponent + 0x2C2), c.win_mark);
    EXPECT_EQ(Count(addr::Obj_SpawnType38), c.knock_out_objects);
    // The stun is counted when the first word ends at 0 or more and no mark is set, so both a
    // refused knock-out and kind 16 still count.
    EXPECT_EQ(Count(addr::Opponent_TallyHit), c.tallies);
    EXPECT_EQ(U8(kOpponent + 0x76), c.kind);
    EXPECT_EQ(U8(kOpponent + 0x54), 1);
    EXPECT_EQ(U8(kOpponent + 0x1F1), 0);
    EXPECT_EQ(U8(kVaried), c.entry == marked ? 1 : 0);
    EXPECT_EQ(U8(kAlternativeMark), c.entry == marked && (c.code & 0x40) ? 1 : 0);
    // The spark, the sound and the finish always happen.
    EXPECT_EQ(Targets({addr::Obj_SpawnType20, addr::Player_PlayHitSound, addr::Catch_Release}),
              (std::vector<uint32_t>{addr::Obj_SpawnType20, addr::Player_PlayHitSound, addr::Catch_Release}));
    // 496 and 555 act after the damage is computed, on the vitality and on the task. 55A, 3C9 and
    // 584 skip the computation altogether, so no code is recorded for them.
    const bool computed = c.gates.empty() || c.gates[0] == 0x496 || c.gates[0] == 0x555;
    EXPECT_EQ(computations.size(), computed ? 1u : 0u);
    if (computed) {
      EXPECT_EQ(computations[0], c.entry == marked ? addr::Hit_DamageVaried : addr::Hit_DamageFixed);
      // Bit 6 is removed before the damage routine sees the code: 0xC5 arrives as 0x85. It lives
      // on in kAlternativeMark.
      EXPECT_EQ(codes_seen[0], uint8_t(c.code & ~0x40));
      EXPECT_EQ(U16(kDealt), c.damage);
    }
    // Entering the held state also stores 16 in these two bytes.
    if (c.state == 14) {
      EXPECT_EQ(U8(kOpponent + 0x4B), 16);
      EXPECT_EQ(U8(kOpponent + 0x55), 16);
    }
  }
}

TEST_F(HitApplicationTest, TheWinnerRecordIsTheAttackersSidePlusOne) {
  for (uint8_t side : {0, 1}) {
    SetUp();
    const uint32_t attacker = side == 0 ? kSide1 : kSide2, opponent = side == 0 ? kSide2 : kSide1;
    // SetUp puts side 1 back in A6, so the attacker has to be chosen after it.
    arc().SetA(6, attacker);
    // 5 less the default damage of 20 is below 0 in both words, which makes this a knock-out; bit
    // 7 of code 0x85 then lets the winner be recorded.
    PutU16(opponent + 0x2C, 5);
    PutU16(opponent + 0x2E, 5);
    arc().SetDL(2, 0x85);
    Run(addr::Player_ApplyHitCEntry);
    EXPECT_EQ(B(0x5A4), side + 1);
    EXPECT_EQ(int16_t(U16(opponent + 0x2C)), -1);
    ASSERT_EQ(Tasks().size(), 1u);
    EXPECT_EQ(Tasks()[0].second, side);
  }
}

TEST_F(HitApplicationTest, AHitWritesOnlyTheOpponentAndItsScratch) {
  const auto before = Snapshot();
  arc().SetDL(2, 5);
  Run(addr::Player_ApplyHitCEntry);
  // The 0x14 bytes run from kAlternativeMark through kLethalTask. The attacker is not in the list,
  // so a write to its object would fail the test.
  const auto changes = before.ChangesOutside(
      {{kOpponent, 0x400}, {0x83C19F90u, 0x14}, Stack(), Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(HitApplicationTest, HeldBlows) {
  struct Case {
    const char* name;
    uint8_t queued, code;
    uint16_t first;
    std::vector<uint32_t> gates;
    uint32_t prevent;
    uint8_t used_code, queued_after;
    int16_t first_after;
    TaskList tasks;
    Levels events;
    uint32_t answer;
  };
  // 0xFF at +0x150 means no queued code. A queued 0x05 is used in place of the caller's 0x07, and
  // the byte goes back to 0xFF so that it serves once. A blow that leaves the opponent standing
  // raises event 1 and a knock-out raises 6. The task stays kTask even when the blow is lethal,
  // unlike in an ordinary hit.
  const Case cases[] = {
      {"a blow", 0xFF, 0x07, 100, {}, 0, 0x07, 0xFF, 80, {{kTask, 0}}, {1}, 0},
      {"a queued code replaces the caller's once", 0x05, 0x07, 100, {}, 0, 0x05, 0xFF, 80, {{kTask, 0}}, {1}, 0},
      {"a knock-out", 0xFF, 0x87, 10, {}, 0, 0x87, 0xFF, -1, {{kTask, 0}}, {6}, 1},
      {"a refused knock-out", 0xFF, 0x87, 10, {}, 1, 0x87, 0xFF, 0, {{kTask, 0}}, {1}, 0},
      {"584: nothing computed", 0xFF, 0x07, 100, {0x584}, 0, 0, 0xFF, 100, {}, {1}, 0},
      {"555: no task", 0xFF, 0x07, 100, {0x555}, 0, 0x07, 0xFF, 80, {}, {1}, 0},
      {"496: the task but no damage", 0xFF, 0x07, 100, {0x496}, 0, 0x07, 0xFF, 100, {{kTask, 0}}, {1}, 0},
      {"55A: the task but no damage", 0xFF, 0x07, 100, {0x55A}, 0, 0x07, 0xFF, 100, {{kTask, 0}}, {1}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SetVitality(c.first, c.first);
    prevent = c.prevent;
    // Here 55A blocks the vitality loss alone: the damage is still computed and the task still
    // queued, whereas an ordinary hit skips all three.
    for (uint32_t gate : c.gates) SetB(gate, 1);
    PutU8(kAttacker + 0x150, c.queued);
    // The opponent starts in state 14 with 2 in the next byte, so the check below can tell an
    // untouched hold from one entered afresh, which would put 0 there.
    PutU8(kOpponent + 0x03, 14);
    PutU8(kOpponent + 0x04, 2);
    PutU8(kOpponent + 0x1F0, 9);
    PutU8(kAttacker + 0x12, 1);
    arc().SetDL(2, c.code);
    arc().SetDW(4, 0xFFF0);
    arc().SetDW(5, 8);
    arc().SetDL(3, 7);
    Run(addr::Player_ApplyHeldHit);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(kOpponent + 0x286), 1);
    EXPECT_EQ(U8(kAttacker + 0x47), 12);
    EXPECT_EQ(U8(kAttacker + 0x150), c.queued_after);
    // With 584 set no damage routine runs, so the used code of that row is a placeholder and is
    // not compared.
    if (c.gates.empty() || c.gates[0] != 0x584) {
      ASSERT_EQ(codes_seen.size(), 1u);
      EXPECT_EQ(codes_seen[0], c.used_code);
      EXPECT_EQ(computations[0], addr::Hit_DamageFixed);
    } else {
      EXPECT_TRUE(codes_seen.empty());
    }
    EXPECT_EQ(Vitality(), c.first_after);
    EXPECT_EQ(Tasks(), c.tasks);
    EXPECT_EQ(Events(), c.events);
    // D0 answers 1 for a knock-out and 0 otherwise, and FR has to agree with it.
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(Count(addr::Opponent_TallyHit), 0u);  // a throw counts no stun
    if (c.answer == 1) {
      EXPECT_EQ(Vitality(0x2E), -1);
      // A knock-out ends the hold: +2 becomes 4 and the state bytes are cleared, so the victim
      // does not remain in state 14.
      EXPECT_EQ(U8(kOpponent + 0x02), 4);
      EXPECT_EQ(State(), (std::vector<uint8_t>{0, 0, 0}));
      EXPECT_EQ(U8(kOpponent + 0x54), 1);
      EXPECT_EQ(U8(kOpponent + 0x1F0), 0);
      EXPECT_EQ(B(0x5A4), 1);
      EXPECT_EQ(Targets({addr::Obj_SpawnType38, addr::Catch_Release}),
                (std::vector<uint32_t>{addr::Obj_SpawnType38, addr::Catch_Release}));
    } else {
      EXPECT_EQ(State(), (std::vector<uint8_t>{14, 2, 0}));  // the throw keeps its held state
      EXPECT_EQ(Count(addr::Catch_Release), 0u);
      EXPECT_EQ(B(0x5A4), 0);
    }
  }
}

TEST_F(HitApplicationTest, TheHeldBlowBuildsItsOwnSpark) {
  PutU16(kAttacker + 0x08, 200);
  PutU16(kAttacker + 0x0C, 50);
  PutU8(kOpponent + 0x12, 1);
  PutU8(kAttacker + 0x150, 0xFF);
  arc().SetDL(3, 7);
  // The offsets in D4 and D5 are added to the attacker's position: 200 - 16 = 184 and 50 + 8 = 58.
  // D3 supplies the byte at +0x21.
  arc().SetDW(4, uint16_t(-16));
  arc().SetDW(5, 8);
  Run(addr::Player_ApplyHeldHit);
  // This path fills in the object itself, so the spawn routine used by ordinary hits must not be
  // called.
  EXPECT_EQ(Count(addr::Obj_SpawnType20), 0u);
  EXPECT_EQ(U8(kSpark + 0x00), 1);
  EXPECT_EQ(U8(kSpark + 0x20), 0x20);
  EXPECT_EQ(U8(kSpark + 0x21), 7);
  EXPECT_EQ(U16(kSpark + 0x08), 184);
  EXPECT_EQ(U16(kSpark + 0x0C), 58);
  EXPECT_EQ(U16(kSpark + 0x28), uint16_t(kAttacker));
  EXPECT_EQ(U8(kSpark + 0x12), 1);

  SetUp();
  spark_free = false;
  PutU8(kAttacker + 0x150, 0xFF);
  const auto before = Snapshot();
  Run(addr::Player_ApplyHeldHit);
  EXPECT_EQ(U8(kSpark + 0x20), 0);  // no object, the blow goes on
  EXPECT_EQ(Vitality(), 80);
  // The six bytes at 0x83C19F9C cover the saved code and the lethal task, both written by the
  // stub. kDealt lies just before them and is left out, so a held blow must not touch it.
  const auto changes = before.ChangesOutside({{kOpponent, 0x400}, {kAttacker + 0x47, 1}, {kAttacker + 0x150, 1},
                                              {0x83C19F9Cu, 6}, Stack(), Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(HitApplicationTest, TheHeldState) {
  for (uint8_t dizzy : {0, 1}) {
    SetUp();
    PutU8(kOpponent + 0x123, dizzy);
    // A nonzero start value shows that entering the hold clears this byte.
    PutU8(kOpponent + 0x49, 5);
    arc().SetDL(1, 0x0101);
    Run(addr::Opponent_EnterHeldState);
    EXPECT_EQ(arc().A(3), kOpponent);
    EXPECT_EQ(State(), (std::vector<uint8_t>{14, 0, 0}));
    // A dizzy opponent gets 18 in both bytes instead of the usual 16; the state itself is 14
    // either way.
    EXPECT_EQ(U8(kOpponent + 0x4B), dizzy ? 18 : 16);
    EXPECT_EQ(U8(kOpponent + 0x55), dizzy ? 18 : 16);
    EXPECT_EQ(U8(kOpponent + 0x49), 0);
    EXPECT_EQ(U8(kOpponent + 0x54), 1);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Catch_Release}));
  }
}

TEST_F(HitApplicationTest, DeferredDamage) {
  struct Case {
    const char* name;
    uint16_t first;
    std::vector<uint32_t> gates;
    uint32_t prevent;
    uint16_t pending, pending_task;
    int16_t first_after, second_after;
    TaskList tasks;
    Levels events;
    size_t knock_out_objects;
  };
  // Damage that does not push vitality below 0 is stored at +0x78 and its task at +0x7A, with
  // nothing taken yet; 20 against 20 leaves 0 and so still waits. With 10 against 20 the knock-out
  // happens at once: the first word becomes -1, the second stays 10 and the pending damage is
  // cleared. A refusal sets both words to 0 and queues no task.
  const Case cases[] = {
      {"kept pending", 100, {}, 0, 20, kTask, 100, 100, {}, {}, 0},
      {"the damage equal to the vitality stays pending", 20, {}, 0, 20, kTask, 20, 20, {}, {}, 0},
      {"584: nothing", 100, {0x584}, 0, 0, 0, 100, 100, {}, {}, 0},
      {"55A: computed, then dropped", 100, {0x55A}, 0, 0, 0, 100, 100, {}, {}, 0},
      {"3C9: computed, then dropped", 100, {0x3C9}, 0, 0, 0, 100, 100, {}, {}, 0},
      {"496: dropped, the task for the other side in D1.b", 100, {0x496}, 0, 0, 0, 100, 100, {{kTask, 0xEF00}}, {}, 0},
      {"lethal: a knock-out on the first word only", 10, {}, 0, 0, kTask, -1, 10, {{kTask, 0}}, {6}, 1},
      {"lethal without a task", 10, {0x555}, 0, 0, kTask, -1, 10, {}, {6}, 1},
      {"lethal but refused", 10, {}, 1, 0, kTask, 0, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SetVitality(c.first, c.first);
    prevent = c.prevent;
    for (uint32_t gate : c.gates) SetB(gate, 1);
    // Old values are planted so that the expected zeros prove the pending words are cleared, also
    // when 584 prevents any computation.
    PutU16(kOpponent + 0x78, 0x5555);
    PutU16(kOpponent + 0x7A, 0x5555);
    arc().SetA(3, kOpponent);
    // The side goes into the low byte of D1 alone, so the word pushed with the task for 496 keeps
    // the caller's upper byte and reads 0xEF00.
    arc().SetDL(1, 0xABCDEF00u);
    Run(addr::Opponent_DeferHitDamage);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U16(kOpponent + 0x78), c.pending);
    EXPECT_EQ(U16(kOpponent + 0x7A), c.pending_task);
    EXPECT_EQ(Vitality(), c.first_after);
    EXPECT_EQ(Vitality(0x2E), c.second_after);
    EXPECT_EQ(Tasks(), c.tasks);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(Count(addr::Obj_SpawnType38), c.knock_out_objects);
    if (!c.tasks.empty()) EXPECT_EQ(arc().DL(1) & 0xFF, 0u);  // the opponent's side 1, xor 1
  }
}

TEST_F(HitApplicationTest, State20WithPendingDamage) {
  struct Case {
    const char* name;
    uint8_t held_mode, dizzy, marks;
    uint16_t damage;
    uint32_t gate;
    int16_t first_after;
    uint16_t pending_after;
    TaskList tasks;
    uint8_t state;
    size_t tallies;
  };
  // Without held-blow mode the 20 points stay pending and vitality remains 100. In held-blow mode
  // half of them is taken at once, 100 - 10 = 90, the pending word is cleared and the opponent
  // goes to state 14. A dizzy opponent keeps both the pending damage and state 20.
  const Case cases[] = {
      {"the damage stays pending", 0, 0, 0, 20, 0, 100, 20, {}, 20, 1},
      {"held-blow mode takes half and holds", 1, 0, 0, 20, 0, 90, 0, {{kTask, 1}}, 14, 1},
      {"held-blow mode without a task", 1, 0, 0, 20, 0x555, 90, 0, {}, 14, 1},
      {"held-blow mode with nothing pending still holds", 1, 0, 0, 20, 0x584, 100, 0, {}, 14, 1},
      {"a dizzy opponent stays in state 20", 1, 1, 0, 20, 0, 100, 20, {}, 20, 1},
      {"marks skip the stun but not the hold", 1, 0, 1, 20, 0, 90, 0, {{kTask, 1}}, 14, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    damage = c.damage;
    if (c.gate != 0) SetB(c.gate, 1);
    PutU8(kOpponent + 0x2BD, c.held_mode);
    PutU8(kOpponent + 0x123, c.dizzy);
    // This mark at +0x144 suppresses the stun count but not the hold, unlike the one at +0x1F1 in
    // an ordinary hit. It is cleared afterwards.
    PutU8(kOpponent + 0x144, c.marks);
    arc().SetDL(0, 4);
    arc().SetDL(1, 1);
    arc().SetDL(2, 0x0B);
    Run(addr::Opponent_EnterState20);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(kOpponent + 0x76), 4);
    EXPECT_EQ(U8(kOpponent + 0x54), 1);
    EXPECT_EQ(Vitality(), c.first_after);
    EXPECT_EQ(Vitality(0x2E), c.first_after);
    EXPECT_EQ(U16(kOpponent + 0x78), c.pending_after);
    EXPECT_EQ(Tasks(), c.tasks);
    EXPECT_EQ(U8(kOpponent + 3), c.state);
    EXPECT_EQ(Count(addr::Opponent_TallyHit), c.tallies);
    EXPECT_EQ(U8(kOpponent + 0x144), 0);
    EXPECT_EQ(Count(addr::Catch_Release), 1u);
    // 584 stops the damage routine from running, so there is no code to compare in that row.
    if (c.gate != 0x584) EXPECT_EQ(codes_seen, std::vector<uint8_t>{0x0B});
  }
}

TEST_F(HitApplicationTest, ThePlacementOnTheHeldOpponent) {
  // The lookup goes from the root to a table by the opponent's selector, from there by a word
  // offset for the player's fighter number to a list, and then by the byte at +0x10 of the
  // opponent's frame to an 8-byte record holding x, y, flags and animation.
  constexpr uint32_t kRoot = 0x40010000u, kTables = 0x40010100u, kList = 0x40010400u, kFrame = 0x40010800u;
  // The x offset is added for facing 0 and subtracted for facing 1: 200 + 24 = 224 or 200 - 24 =
  // 176. Bit 5 of the flags flips the facing taken from the opponent. The order byte is 1 when bit
  // 0 is clear on the first side, and either setting bit 0 or being the second side inverts it, so
  // doing both gives 1 again.
  const struct {
    const char* name;
    uint8_t opponent_id, opponent_extra, own_id, own_extra, opponent_facing, flags, side;
    int16_t dx;
    uint16_t x_after;
    uint8_t order, facing;
  } cases[] = {
      {"facing 0", 3, 0, 5, 0, 0, 0x00, 0, 24, 224, 1, 0},
      {"the opponent's facing mirrors x", 3, 0, 5, 0, 1, 0x00, 0, 24, 176, 1, 1},
      {"bit 0 and bit 5 of the flags", 3, 0, 5, 0, 0, 0x21, 0, 24, 224, 0, 1},
      {"the second side", 3, 0, 5, 0, 1, 0x21, 1, 24, 176, 1, 0},
      {"the extra opponent's selector 16, the player's raw id", 3, 1, 5, 1, 0, 0x00, 0, 24, 224, 1, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU32(0x83B3D740u, kRoot);
    // The opponent's extra flag replaces its number by 16, but the player's own flag does not: the
    // last row sets both and still finds its list under number 5.
    const uint8_t selector = c.opponent_extra ? 16 : c.opponent_id;
    PutU32(kRoot + 4u * selector, kTables);
    // The offset is relative to the table it stands in, not to the root.
    PutU16(kTables + 2u * c.own_id, uint16_t(kList - kTables));
    PutU8(kFrame + 0x10, 3);
    PutU16(kList + 3 * 8 + 0, uint16_t(c.dx));
    PutU16(kList + 3 * 8 + 2, uint16_t(-10));
    PutU16(kList + 3 * 8 + 4, c.flags);
    PutU16(kList + 3 * 8 + 6, 7);
    PutU32(kOpponent + 0x1C, kFrame);
    PutU8(kOpponent + 0x39D, c.opponent_id);
    PutU8(kOpponent + 0x3C1, c.opponent_extra);
    PutU8(kAttacker + 0x39D, c.own_id);
    PutU8(kAttacker + 0x3C1, c.own_extra);
    PutU8(kOpponent + 0x12, c.opponent_facing);
    PutU8(kAttacker + 0x381, c.side);
    PutU16(kOpponent + 0x08, 200);
    PutU16(kOpponent + 0x0C, 60);
    Run(addr::Player_PlaceOnHeldOpponent);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U16(kAttacker + 0x08), c.x_after);
    EXPECT_EQ(U16(kAttacker + 0x0C), 50);
    EXPECT_EQ(B(0x3A7), c.order);
    EXPECT_EQ(U8(kAttacker + 0x12), c.facing);
    const auto starts = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].d[1], 62u);
    // The animation number in D0 is the record's fourth word. The call is also checked for the
    // opponent in A4 and its current frame in A1.
    EXPECT_EQ(starts[0].d[0] & 0xFFFF, 7u);
    EXPECT_EQ(starts[0].a[4], kOpponent);
    EXPECT_EQ(starts[0].a[1], kFrame);
  }
}

}  // namespace player_helpers_hit_application_test
