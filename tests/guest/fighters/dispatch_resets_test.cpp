// The per-fighter dispatch points, the player resets with the follow-up and the hit-count notice, on
// synthetic player records and synthetic per-fighter tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

constexpr uint32_t kFighterRoutine = 0x82F00000u;  // synthetic fighter routines, 4 bytes apart

// Builds per-fighter tables out of stub routines, so that the address called tells which entry a
// dispatcher picked. The three bytes set by SetFighter decide the selector, and the stubs return
// answer_ as it stands at the time of the call, so a test can change the answer without rebuilding
// the table.
class FighterDispatchTest : public PlayerTest {
 protected:
  // A 34-entry per-fighter table whose entry i names synthetic routine `first` + 4 i.
  void PutFighterTable(uint32_t table, uint32_t first) {
    // There are 34 entries because each of the 17 ids, 0 to 16, has one entry per version.
    for (uint32_t i = 0; i < 34; ++i) {
      PutU32(table + 4 * i, first + 4 * i);
      Stub(first + 4 * i, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answer_); });
    }
  }
  void SetFighter(uint8_t id, uint8_t version, uint8_t extra) {
    PutU8(kPlayer + 0x39D, id);
    PutU8(kPlayer + 0x3B6, version);
    PutU8(kPlayer + 0x3C1, extra);
  }
  int32_t answer_ = 0;
};

struct SelectorCase {
  uint8_t id, version, extra;
  int selector;  // -1: past the tables
};
// A set version adds 17 to the id: 5 becomes 22, and 16 becomes 33, the last entry. A set extra
// byte gives 16 whatever the id and version are, as {3, 1, 1} shows. Id 20 without a version is
// still inside the table, but 34 and 0x80 are not and must lead to no call.
constexpr SelectorCase kSelectors[] = {{0, 0, 0, 0}, {5, 1, 0, 22}, {16, 0, 0, 16}, {3, 1, 1, 16},
                                       {16, 1, 0, 33}, {20, 0, 0, 20}, {34, 0, 0, -1}, {0x80, 0, 0, -1}};

TEST_F(FighterDispatchTest, TheMoveChecksCallTheSelectorsEntry) {
  const struct {
    uint32_t check, table;
  } checks[] = {{addr::Player_CallFighterMoveCheckA, 0x83A29520u},
                {addr::Player_CallFighterMoveCheckB, 0x83A295A8u},
                {addr::Player_CallFighterMoveCheckC, 0x83A29630u}};
  for (const auto& check : checks) {
    // The pointer difference is the index of the check, which gives each table its own block of
    // routines. A table takes 34 * 4 = 0x88 bytes of addresses, so blocks 0x100 apart do not
    // overlap.
    PutFighterTable(check.table, kFighterRoutine + 0x100 * (&check - checks));
    for (const auto& c : kSelectors) {
      SCOPED_TRACE(testing::Message() << std::hex << check.check << " id " << int(c.id) << int(c.version) << int(c.extra));
      SetFighter(c.id, c.version, c.extra);
      // Filled with ones, so the zero seen by the called routine proves that all 32 bits of D0
      // were cleared.
      arc().SetDL(0, 0xFFFFFFFFu);
      Call(check.check);
      if (c.selector < 0) {
        EXPECT_TRUE(Called().empty());
        // Without a call there is no record to inspect, and Calls()[0] below would read past the
        // end.
        continue;
      }
      const uint32_t routine = kFighterRoutine + 0x100 * uint32_t(&check - checks) + 4 * uint32_t(c.selector);
      EXPECT_EQ(Called(), std::vector<uint32_t>{routine});
      EXPECT_EQ(Calls()[0].d[0], 0u);  // cleared before the call
      // The called routine finds its own address in A0.
      EXPECT_EQ(Calls()[0].a[0], routine);
    }
  }
}

TEST_F(FighterDispatchTest, TheFighterSoundByIdAndSide) {
  StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters});
  // One long word holds both sounds of fighter 5: the low half for side 0, the high half for side
  // 1. The second row also sets version and extra and still reads entry 5, so this table goes by
  // the plain id.
  PutU32(0x83A29060u + 4 * 5, 0x01110222u);
  const struct {
    uint8_t side, hit, version, extra;
    uint32_t sound, position;
  } cases[] = {{0, 0, 0, 0, 0x0222, 0x00042020u}, {1, 0, 1, 1, 0x0111, 0x00042020u}, {0, 1, 0, 0, 0x0222, 0x00030020u}};
  for (const auto& c : cases) {
    SetFighter(5, c.version, c.extra);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x54, c.hit);
    Call(addr::Player_RequestFighterSound);
    // The request takes its arguments in the emulated registers, so the save has to come before
    // they are loaded and the restore after the call.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters}));
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, c.sound);
    EXPECT_EQ(Calls()[1].d[2], c.position);
    EXPECT_EQ(Calls()[1].d[3] & 0xFFFF, 0x0120u);
  }
}

TEST_F(FighterDispatchTest, TheSubSubStateAndFighterRoutineDispatch) {
  for (uint32_t i = 0; i < 4; ++i) {
    PutU32(0x83A296FCu + 4 * i, kFighterRoutine + 4 * i);
    Stub(kFighterRoutine + 4 * i);
  }
  // The byte counts in twos and an entry has four bytes, so 6 picks entry 3 at offset 12.
  PutU8(kPlayer + 0x05, 6);
  Call(addr::Player_DispatchByte05);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kFighterRoutine + 12});
  // Outside the four entries this dispatcher makes no call, unlike the sub-state family tested
  // further down.
  PutU8(kPlayer + 0x05, 0xFE);
  Call(addr::Player_DispatchByte05);
  EXPECT_TRUE(Called().empty());
  Stub(addr::Player_DispatchFighterTable292F8);
  Call(addr::Player_RunFighterRoutine292F8);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_DispatchFighterTable292F8});
}

TEST_F(FighterDispatchTest, TheFollowUpCheckTurnsThePlayerWhenTheFighterAccepts) {
  PutFighterTable(0x83A290C8u, kFighterRoutine);
  SetFighter(3, 1, 0);  // selector 20
  // Any answer other than 0 accepts; -1 makes sure that the test is not for a positive value.
  for (int32_t answer : {0, -1}) {
    SCOPED_TRACE(answer);
    answer_ = answer;
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x1BE, 1);
    // The 9s are markers: on a refusal both bytes must still hold them, and on acceptance they
    // become 4 and 0.
    PutU8(kPlayer + 0x291, 9);
    PutU8(kPlayer + 0x292, 9);
    Call(addr::Player_CheckFighterFollowUp);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kFighterRoutine + 4 * 20});
    EXPECT_EQ(U8(kPlayer + 0x12), answer ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x291), answer ? 4u : 9u);
    EXPECT_EQ(U8(kPlayer + 0x292), answer ? 0u : 9u);
    EXPECT_EQ(arc().DL(0), answer ? 1u : 0u);
  }
}

TEST_F(FighterDispatchTest, TheFollowUpStartClearsTheMoveBytesAndKeepsTheSelectorInD0) {
  PutFighterTable(0x83A291D8u, kFighterRoutine);
  SetFighter(9, 0, 1);  // selector 16
  for (uint32_t off : {0x195u, 0x2B0u, 0x280u}) PutU8(kPlayer + off, 7);
  Call(addr::Player_StartFighterFollowUp);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kFighterRoutine + 4 * 16});
  // D0 still holds the table offset, 4 * 16 = 64, when the routine starts.
  EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 64u);
  for (uint32_t off : {0x195u, 0x2B0u, 0x280u}) EXPECT_EQ(U8(kPlayer + off), 0u);
}

// With hits counted, the opponent gets kind 1, the count less one, and a copy of the player's byte
// 0x2C0. Without hits, kind 5 is sent only if byte 0x2C2 is set, the player's vitality is negative
// and the opponent's is not.
TEST_F(FighterDispatchTest, TheEndOfARunOfHitsTellsTheOpponent) {
  const struct {
    const char* name;
    // The count is taken as a signed byte, so 0x80 is negative and goes the way of no hits.
    uint8_t hits;
    int16_t vitality, opponent_vitality;
    uint8_t one_hit;
    uint8_t kind, value, shown;
  } cases[] = {
      {"one hit", 1, 10, 10, 0, 1, 0, 0xAB},
      {"five hits", 5, 10, 10, 0, 1, 4, 0xAB},
      {"none, standing", 0, 10, 10, 1, 9, 9, 9},
      {"none, knocked out by one", 0, -1, 10, 1, 5, 0, 9},
      {"none, both knocked out", 0, -1, -1, 1, 9, 9, 9},
      {"none, not asked for", 0, -1, 10, 0, 9, 9, 9},
      {"0x80 hits", 0x80, -1, 10, 1, 5, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x1F4, c.hits);
    PutU8(kPlayer + 0x2C0, 0xAB);
    PutU16(kPlayer + 0x2C, uint16_t(c.vitality));
    PutU16(kOpponent + 0x2C, uint16_t(c.opponent_vitality));
    PutU8(kPlayer + 0x2C2, c.one_hit);
    // Markers again: a row that expects 9 means that the byte was not written.
    PutBytes(kOpponent + 0x291, {9, 9});
    PutU8(kOpponent + 0x2C1, 9);
    const auto before = Snapshot();
    Call(addr::Player_EndHitCount);
    EXPECT_EQ(U8(kOpponent + 0x291), c.kind);
    EXPECT_EQ(U8(kOpponent + 0x292), c.value);
    EXPECT_EQ(U8(kOpponent + 0x2C1), c.shown);
    // Both player bytes are cleared in every row, also when the opponent is told nothing.
    EXPECT_EQ(U8(kPlayer + 0x1F4), 0u);
    EXPECT_EQ(U8(kPlayer + 0x2C0), 0u);
    // The register block is allowed because the routine works in the emulated registers, which lie
    // in the memory being compared.
    ExpectOnlyWrote(before, {{kOpponent + 0x291, 2}, {kOpponent + 0x2C1, 1}, {kPlayer + 0x1F4, 1}, {kPlayer + 0x2C0, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FighterDispatchTest, TheSmallResets) {
  // The routine is named after one byte but clears these eight as well, so a caller loses them
  // all.
  const uint32_t flags[] = {0x18B, 0x29D, 0x4D, 0x62, 0x70, 0x56, 0x2A7, 0x2B5};
  for (uint32_t off : flags) PutU8(kPlayer + off, 1);
  PutU8(kPlayer + 0x1B2, 1);
  Call(addr::Player_ClearByte1B2);
  for (uint32_t off : flags) EXPECT_EQ(U8(kPlayer + off), 0u) << off;
  EXPECT_EQ(U8(kPlayer + 0x1B2), 0u);

  PutU8(kPlayer + 0x123, 1);
  Call(addr::Player_LatchFlag123);
  EXPECT_EQ(U8(kPlayer + 0x123), 0u);
  EXPECT_EQ(U8(kPlayer + 0x124), 1u);
  // Zeroed by hand, so the second call shows that a flag already taken is not raised again.
  PutU8(kPlayer + 0x124, 0);
  Call(addr::Player_LatchFlag123);
  EXPECT_EQ(U8(kPlayer + 0x124), 0u);
}

TEST_F(FighterDispatchTest, TheFighterSoundPairAndTheStartPose) {
  Stub(addr::SoundCmd_PlayObjectSound);
  PutU32(0x83A292B0u + 4 * 7, 0x00070107u);
  PutU32(0x83A292B0u + 4 * 16, 0x00160116u);
  // The version is 1 in both rounds but adds nothing here: fighter 7 reads entry 7 and not 24.
  // Only the extra byte moves the choice, to entry 16.
  for (uint8_t extra : {0, 1}) {
    SetFighter(7, 1, extra);
    Call(addr::Player_PlayFighterSound);
    EXPECT_EQ(Calls()[0].d[1], extra ? 0x00160116u : 0x00070107u);
  }
  StubAll({addr::Player_InitFromFighterData, addr::Obj_SpawnType8F, addr::Player_SetAnimationFirst});
  PutU8(kPlayer + 0x02, 2);
  Call(addr::Player_AdvanceRoutineByte2);
  EXPECT_EQ(U8(kPlayer + 0x02), 4u);
  // The fighter data is set up first, then the object is spawned, and the animation starts last.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_InitFromFighterData, addr::Obj_SpawnType8F,
                                             addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 2u);
  EXPECT_EQ(U8(kPlayer + 0x11), 2u);
  EXPECT_EQ(U8(kPlayer + 0x57), 2u);
}

// These dispatchers do not check the sub-state against the table size. Each takes the byte as
// signed, doubles it and reads the word at that offset, so a sub-state beyond the entries calls
// whatever lies there.
TEST_F(FighterDispatchTest, TheSubStateDispatchFamilyReadsOnPastEachTable) {
  const struct {
    uint32_t routine, table, entries;
  } members[] = {
      {addr::Player_DispatchSubState29728, 0x83A29728u, 7},  {addr::Player_DispatchSubState2974C, 0x83A2974Cu, 10},
      {addr::Player_DispatchSubState29774, 0x83A29774u, 3},  {addr::Player_DispatchSubState29780, 0x83A29780u, 3},
      {addr::Player_DispatchSubState2978C, 0x83A2978Cu, 3},  {addr::Player_DispatchSubState297A8, 0x83A297A8u, 3},
      {addr::Player_DispatchSubState297DC, 0x83A297DCu, 27}, {addr::Player_DispatchSubState29848, 0x83A29848u, 5},
      {addr::Player_DispatchSubState2985C, 0x83A2985Cu, 5},  {addr::Player_DispatchSubState29870, 0x83A29870u, 5},
      {addr::Player_DispatchSubState29884, 0x83A29884u, 5},  {addr::Player_DispatchSubState29898, 0x83A29898u, 5},
      {addr::Player_DispatchSubState298AC, 0x83A298ACu, 10}, {addr::Player_DispatchSubState298D4, 0x83A298D4u, 5},
      {addr::Player_DispatchSubState298E8, 0x83A298E8u, 10}, {addr::Player_DispatchSubState29910, 0x83A29910u, 8},
      {addr::Player_DispatchSubState29930, 0x83A29930u, 4},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(testing::Message() << std::hex << m.table);
    for (uint32_t i = 0; i < m.entries; ++i) {
      // Every table is filled just before its use, because the extra word stored for one member
      // can fall on the first entry of the next: ten entries from 0x83A2974C end at 0x83A29774.
      PutU32(m.table + 4 * i, kFighterRoutine + 4 * i);
      Stub(kFighterRoutine + 4 * i);
    }
    // Past the room: the next datum's word; 0xFE, a negative byte, the word before the table.
    PutU32(m.table + 4 * m.entries, kFighterRoutine + 0x200);
    // 0xFE is -2 as a signed byte, which doubles to -4, the word before the table.
    PutU32(m.table - 4, kFighterRoutine + 0x204);
    StubAll({kFighterRoutine + 0x200, kFighterRoutine + 0x204});
    // First entry, last entry, one past the end and a negative byte; for seven entries these are
    // 0, 12, 14 and 0xFE.
    for (uint32_t sub : {0u, 2 * (m.entries - 1), 2 * m.entries, 0xFEu}) {
      PutU8(kPlayer + 0x04, uint8_t(sub));
      arc().SetDL(0, 0x12345600u);
      Call(m.routine);
      const uint32_t routine = sub < 2 * m.entries ? kFighterRoutine + 2 * sub
                               : sub == 0xFE            ? kFighterRoutine + 0x204
                                                        : kFighterRoutine + 0x200;
      EXPECT_EQ(Called(), std::vector<uint32_t>{routine});
      // Only the low byte of D0 is replaced. The upper 24 bits survive, and 0xFE is not
      // sign-extended in the register the routine sees.
      EXPECT_EQ(Calls()[0].d[0], 0x12345600u | sub);
    }
  }
}

}  // namespace
