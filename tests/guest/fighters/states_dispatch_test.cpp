// The common states' dispatch points, state switches and animation starters on synthetic player records,
// per-fighter tables, jump tables and animation directories.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// The stubs sit at the same spacing as the table entries, so entry n can be read off a recorded
// address as the distance from this base divided by 4.
constexpr uint32_t kFighterRoutine = 0x82F00000u;  // synthetic fighter routines, 4 bytes apart

// These tests put the addresses of stub routines into the guest's own jump tables, set the
// selecting bytes in the player record and look at which address was called. That covers the
// choice of entry, the registers handed to the routine and the answer passed back, without running
// any fighter's code.
class StatesTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
  }
  // A per-fighter table of `entries` whose entry i names synthetic routine `first` + 4 i.
  void PutFighterTable(uint32_t table, uint32_t first, uint32_t entries = 34) {
    // The stub looks up answer_ when it is called, so a test may fill the table first and choose
    // the answer later.
    for (uint32_t i = 0; i < entries; ++i) {
      PutU32(table + 4 * i, first + 4 * i);
      Stub(first + 4 * i, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answer_); });
    }
  }
  // The three bytes that select a table entry belong together: the fighter id, the version that
  // may add 17 to it, and the extra flag that forces entry 16. All are written each time so that
  // no case inherits one from the case before.
  void SetFighter(uint8_t id, uint8_t version, uint8_t extra) {
    PutU8(kPlayer + 0x39D, id);
    PutU8(kPlayer + 0x3B6, version);
    PutU8(kPlayer + 0x3C1, extra);
  }
  int32_t answer_ = 0;
};

// For each fighter selector and both versions, the entry each rule reaches (-1: none).
struct SelectorCase {
  uint8_t id, version, extra;
  // The first rule covers tables of 34 entries, with the version choosing the half, and the second
  // covers tables of 17 that ignore the version. A -1 in the second means that no routine has been
  // put at that place, not that the dispatch refuses the id.
  int version_rule, plain_rule;
};
// For fighter 5, version 0 gives entry 5 under both rules, while version 1 gives 5 + 17 = 22 under
// the first and still 5 under the second. The rows added after the loop cover the extra flag and
// the ids beyond the ends of the tables.
std::vector<SelectorCase> AllSelectors() {
  std::vector<SelectorCase> out;
  for (uint8_t id = 0; id < 17; ++id) {
    out.push_back({id, 0, 0, id, id});
    out.push_back({id, 1, 0, id + 17, id});
  }
  out.push_back({3, 1, 1, 16, 16});  // the extra fighter never uses the second half
  out.push_back({9, 0, 1, 16, 16});
  out.push_back({17, 0, 0, 17, -1});  // past the plain table
  out.push_back({34, 0, 0, -1, -1});  // past both tables
  out.push_back({0x80, 0, 0, -1, -1});
  return out;
}

// The routine receives D0 cleared and its own address in A0. Fighter 5 in version 1, for example,
// reaches entry 22 at 0x82F00058. If the opponent's +0x1FA is set, nothing is called.
TEST_F(StatesTest, TheFrameRoutineIsTheSelectorsEntryUnlessTheOpponentIsFrozen) {
  PutFighterTable(0x83A29498u, kFighterRoutine);
  for (const auto& c : AllSelectors()) {
    for (uint8_t frozen : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "id " << int(c.id) << " v" << int(c.version) << " x" << int(c.extra)
                                      << " frozen " << int(frozen));
      SetFighter(c.id, c.version, c.extra);
      PutU8(kOpponent + 0x1FA, frozen);
      PutU8(kPlayer + 0x1FA, 1);  // the player's own freeze byte does not matter
      // All bits set beforehand, so the zero seen by the fighter's routine proves that the whole
      // of D0 was cleared and not just its low byte.
      arc().SetDL(0, 0xFFFFFFFFu);
      answer_ = 7;
      const auto before = Snapshot();
      Call(addr::Player_RunFighterFrameRoutine);
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      if (frozen || c.version_rule < 0) {
        EXPECT_TRUE(Called().empty());
        continue;
      }
      const uint32_t routine = kFighterRoutine + 4 * uint32_t(c.version_rule);
      EXPECT_EQ(Called(), std::vector<uint32_t>{routine});
      EXPECT_EQ(Calls()[0].d[0], 0u);
      EXPECT_EQ(Calls()[0].a[0], routine);
      EXPECT_EQ(arc().FR(), 7);  // the fighter's answer comes back unchanged
    }
  }
}

// Both versions of an id must reach the same entry, and the extra flag still leads to entry 16.
TEST_F(StatesTest, ThePlainDispatchIgnoresTheVersion) {
  PutFighterTable(0x83A292F8u, kFighterRoutine, 17);
  for (const auto& c : AllSelectors()) {
    SCOPED_TRACE(testing::Message() << "id " << int(c.id) << " v" << int(c.version) << " x" << int(c.extra));
    SetFighter(c.id, c.version, c.extra);
    Call(addr::Player_DispatchFighter292F8);
    if (c.plain_rule < 0) {
      EXPECT_TRUE(Called().empty());
      continue;
    }
    EXPECT_EQ(Called(), std::vector<uint32_t>{kFighterRoutine + 4 * uint32_t(c.plain_rule)});
  }
}

TEST_F(StatesTest, ThePlainDispatchPastItsTableCallsTheWordOfTheDataThere) {
  // The fighter id is not bounded: an id past the 17 entries, or one of 0x80 or more (negative once
  // extended), calls the word the game's data holds there.
  PutFighterTable(0x83A292F8u, kFighterRoutine, 17);
  // The id is extended as a signed byte and multiplied by 4. 0x80 becomes -512 and reads
  // 0x83A290F8, 0xFF becomes -4 and reads the word just before the table, and 17 reads the first
  // word after it. The low word of D0 still holds that offset when the routine is called, for
  // example 0xFE00 for 0x80.
  for (uint8_t id : {17, 40, 0x80, 0xFF}) {
    SCOPED_TRACE(int(id));
    const uint32_t routine = 0x82F10000u + 4u * id;
    PutU32(0x83A292F8u + uint32_t(4 * int32_t(int8_t(id))), routine);
    Stub(routine);
    SetFighter(id, 0, 0);
    Call(addr::Player_DispatchFighter292F8);
    EXPECT_EQ(Called(), std::vector<uint32_t>{routine});
    EXPECT_EQ(Calls()[0].a[0], routine);
    EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, uint32_t(uint16_t(4 * int32_t(int8_t(id)))));
  }
}

// The counter at +0x195 stands still during a hit stop while +0x2B0 goes on, and both stay at 0
// instead of wrapping to 255. A set +0x63 clears both, but only if +0x47 is 0: with both bytes
// set, 3 and 5 become 3 and 4 as in a plain hit stop.
TEST_F(StatesTest, TheReactionTimersCountThenTheFighterRoutineRuns) {
  PutFighterTable(0x83A29150u, kFighterRoutine);
  const struct {
    uint8_t stop, held, t195, t2b0;
    uint8_t want195, want2b0;
  } cases[] = {
      {0, 0, 3, 5, 2, 4}, {0, 0, 0, 0, 0, 0}, {2, 0, 3, 5, 3, 4},  // a hit stop still counts +0x2B0
      {0, 1, 3, 5, 0, 0}, {1, 1, 3, 5, 3, 4},                      // +0x63 clears them outside a hit stop only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.stop) << int(c.held) << int(c.t195) << int(c.t2b0));
    SetFighter(5, 1, 0);
    PutU8(kPlayer + 0x47, c.stop);
    PutU8(kPlayer + 0x63, c.held);
    PutU8(kPlayer + 0x195, c.t195);
    PutU8(kPlayer + 0x2B0, c.t2b0);
    PutU8(kPlayer + 0x18B, 0);
    const auto before = Snapshot();
    Call(addr::Player_TickTimersAndDispatch);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                             {kPlayer + 0x195, 1}, {kPlayer + 0x2B0, 1}, {kPlayer + 0x18B, 1}});
    EXPECT_EQ(U8(kPlayer + 0x195), c.want195);
    EXPECT_EQ(U8(kPlayer + 0x2B0), c.want2b0);
    EXPECT_EQ(U8(kPlayer + 0x18B), 1u);
    // The hit stop is only read here, so something else has to count it down.
    EXPECT_EQ(U8(kPlayer + 0x47), c.stop);
    // Fighter 5 in version 1 reaches entry 5 + 17 = 22, and this happens during a hit stop too.
    EXPECT_EQ(Called(), std::vector<uint32_t>{kFighterRoutine + 4 * 22});
  }
}

// The word for the sound is taken by the plain id: entry 5 is filled although the version is 1,
// which elsewhere would mean entry 22. Side 1 swaps its two halves. The push direction picks one
// of two position values, and a detail byte of 10 reverses the pick, so direction 1 with detail 10
// gives the same position as direction 0 with detail 0.
TEST_F(StatesTest, TheFighterVoiceIsPannedByPushDirectionAndStateDetail) {
  StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters});
  PutU32(0x83A29060u + 4 * 5, 0x01110222u);
  const struct {
    uint8_t side, push, detail, extra;
    uint32_t pair, position;
  } cases[] = {
      {0, 0, 0, 0, 0x01110222u, 0x00042020u},  {0, 1, 0, 0, 0x01110222u, 0x00030020u},
      {0, 0, 10, 0, 0x01110222u, 0x00030020u}, {0, 1, 10, 0, 0x01110222u, 0x00042020u},
      {1, 0, 0, 1, 0x02220111u, 0x00042020u},  // the extra-fighter flag is not consulted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.side) << int(c.push) << int(c.detail));
    SetFighter(5, 1, c.extra);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x54, c.push);
    PutU8(kPlayer + 0x76, c.detail);
    Call(addr::Player_RequestFighterSoundB);
    // The request is made with values in D1 to D3, so the save has to come before it and the
    // restore after it for the caller to keep its registers.
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters}));
    EXPECT_EQ(Calls()[1].d[1], c.pair);
    EXPECT_EQ(Calls()[1].d[2], c.position);
    EXPECT_EQ(Calls()[1].d[3] & 0xFFFFu, 0x0120u);
  }
}

// All these switches share one rule: the byte is an even value v, used as a signed index, and
// entry v / 2 is called with v in the low byte of D0. They differ in the byte, the table and
// whether the rest of D0 is cleared first.
TEST_F(StatesTest, EachStateSwitchCallsTheEntryOfItsByte) {
  const struct {
    uint32_t routine, byte, table, entries;
    bool clears_d0;
  } switches[] = {
      {addr::Player_RunSubSubState, 0x05, 0x83A296E4u, 6, true},
      {addr::Player_SubStateSwitchA, 0x04, 0x83A29714u, 5, false},
      {addr::Player_SubStateSwitchB, 0x04, 0x83A2973Cu, 2, false},
      {addr::Player_SubSubStateSwitchB, 0x05, 0x83A29744u, 2, false},
      {addr::Player_SubStateSwitchC, 0x04, 0x83A29760u, 5, false},
      {addr::Player_SubStateSwitchD, 0x04, 0x83A297F0u, 7, false},
      {addr::Player_SubStateSwitchE, 0x04, 0x83A2980Cu, 5, false},
      {addr::Player_SubStateSwitchF, 0x04, 0x83A29820u, 5, false},
      {addr::Player_SubStateSwitchG, 0x04, 0x83A29834u, 5, false},
      {addr::Player_SubStateSwitchH, 0x04, 0x83A298C0u, 5, false},
      {addr::Player_SubStateSwitchI, 0x04, 0x83A298FCu, 5, false},
      {addr::Player_SubStateSwitchJ, 0x04, 0x83A29948u, 6, false},
      {addr::CurObj_DispatchByte76, 0x76, 0x83A29960u, 10, false},
      {addr::CurObj_DispatchByte127, 0x127, 0x83A29988u, 7, true},
      {addr::Player_SubStateSwitchAirborne, 0x04, 0x83A299A4u, 5, false},
      {addr::Player_SubStateSwitchK, 0x04, 0x83A299B8u, 2, false},
      {addr::Player_RunPhase, 0x02, 0x83A29AE4u, 3, false},
  };
  for (const auto& s : switches) {
    // Each switch gets 0x1000 bytes of stub addresses, so a switch that read another one's table
    // would show an address from the wrong block.
    const uint32_t first = kFighterRoutine + 0x1000 * uint32_t(&s - switches);
    // The tables must be filled inside the loop, just before use, because several adjoin. The one
    // at 0x83A2973C ends after two entries at 0x83A29744, where the next begins, so the word
    // placed past its end overwrites that table's first entry.
    PutFighterTable(s.table, first, s.entries);
    // Every even value inside the table, the first value past it and a negative byte, which read the words
    // around the table.
    PutU32(s.table + 4 * s.entries, first + 0x800);
    // The byte 0xFE is -2 when extended, which doubles to -4 and so reaches the word just before
    // the table.
    PutU32(s.table - 4, first + 0x804);
    StubAll({first + 0x800, first + 0x804});
    std::vector<uint8_t> values;
    for (uint32_t v = 0; v < 2 * s.entries; v += 2) values.push_back(uint8_t(v));
    values.push_back(uint8_t(2 * s.entries));
    values.push_back(0xFE);
    for (uint8_t v : values) {
      SCOPED_TRACE(testing::Message() << std::hex << s.routine << " value " << int(v));
      PutU8(kPlayer + s.byte, v);
      arc().SetDL(0, 0xAAAAAAAAu);
      Call(s.routine);
      // Entry v / 2 has its stub at 4 (v / 2) = 2 v from the first, so the value 6 gives first +
      // 12, the fourth entry.
      const uint32_t routine = v == 0xFE ? first + 0x804 : v >= 2 * s.entries ? first + 0x800 : first + 2u * v;
      ASSERT_EQ(Called(), std::vector<uint32_t>{routine});
      // The switches that do not clear D0 replace only its low byte, so the 0xAAAAAA put there
      // before the call must still be above it.
      EXPECT_EQ(Calls()[0].d[0], (s.clears_d0 ? 0u : 0xAAAAAA00u) | v);
      EXPECT_EQ(arc().DB(0), v);
    }
  }
}

// Directories laid out per selector: animation 6 at offset 0x100 of the directory, sub-index n at list +
// 0x200 + 24 n, whose frame has duration selector + n and image 0x1000 + n; animation 8's list lies before
// its entry (a negative offset).
constexpr uint32_t kTable = 0x83BEDDC0u;
// Each selector has 0x1000 bytes here, so selector 5's directory is at 0x41005000 and a frame
// address shows which selector was used.
constexpr uint32_t kDirectories = 0x41000000u;

// Starting an animation follows a chain: the selector picks a directory, the animation number is a
// byte offset to a word in it that leads to a list, and the sub-index picks a word in the list
// that leads to the frame. The fixture builds this chain in guest memory and checks the end of it
// in the player record.
class StatesStarterTest : public StatesTest {
 protected:
  // The offsets count from the start of the structure that holds them. For selector 5 and
  // sub-index 3 the list is at 0x41005100, its word there is 0x248, and the frame is at
  // 0x41005348, with duration 8 and image 0x1003. Adding both numbers into the duration makes a
  // mix-up of either visible.
  void PutSelector(uint32_t selector) {
    const uint32_t dir = kDirectories + 0x1000 * selector;
    PutU32(kTable + 4 * selector, dir);
    PutU16(dir + 6, 0x100);
    const uint32_t list = dir + 0x100;
    for (uint32_t n = 0; n < 8; ++n) {
      PutU16(list + 2 * n, uint16_t(0x200 + 24 * n));
      PutU16(list + 0x200 + 24 * n, uint16_t(selector + n));
      PutU16(list + 0x202 + 24 * n, uint16_t(0x1000 + n));
    }
  }
  static uint32_t Frame(uint32_t selector, uint32_t n) { return kDirectories + 0x1000 * selector + 0x300 + 24 * n; }
  // The starter leaves the frame's address in the record and in A0, and copies its duration and
  // image into the record. The low word of D0 ends as the frame's offset from the list, so the
  // sub-index it held is gone.
  void ExpectFrame(uint32_t selector, uint32_t n) {
    EXPECT_EQ(U32(kPlayer + 0x1C), Frame(selector, n));
    EXPECT_EQ(U16(kPlayer + 0x18), selector + n);
    EXPECT_EQ(U16(kPlayer + 0x14), 0x1000u + n);
    EXPECT_EQ(arc().A(0), Frame(selector, n));
    EXPECT_EQ(arc().DW(0), 0x200u + 24 * n);
  }
};

// D6 holds the selector already multiplied by 4, so 20 means selector 5.
TEST_F(StatesStarterTest, TheTableStarterTakesTheSelectorFromD6AndTheAnimationFromD1sLowByte) {
  for (uint32_t selector : {0u, 5u, 16u, 22u, 33u}) {
    SCOPED_TRACE(selector);
    PutSelector(selector);
    for (uint32_t n : {0u, 3u}) {
      arc().SetDL(6, 4 * selector);
      arc().SetDL(1, 0x12340006u);  // only the low byte counts
      // The call overwrites D0 with an offset, so the sub-index must be set again for each run.
      // The 0x55 above it shows that only the low byte is used.
      arc().SetDL(0, 0xAAAA5500u | n);
      const auto before = Snapshot();
      Call(addr::AnimStart_FromTable);
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kPlayer + 0x14, 2},
                               {kPlayer + 0x18, 2}, {kPlayer + 0x1C, 4}});
      ExpectFrame(selector, n);
      EXPECT_EQ(arc().DL(1), 0x12340006u);
    }
  }
}

// Both offsets are signed words. 0xFF00 is -0x100 and puts the list at 0x41003F00, and 0xFFF0 is
// -0x10 and puts the frame at 0x41003EF0. Reading them as unsigned would land far above the
// directory.
TEST_F(StatesStarterTest, SignedOffsetsReachBeforeTheListAndTheDirectory) {
  const uint32_t dir = kDirectories + 0x1000 * 4;
  PutU32(kTable + 4 * 4, dir);
  PutU16(dir + 0x7E, 0xFF00);             // animation 0x7E: list 0x100 before the directory
  const uint32_t list = dir - 0x100;
  PutU16(list + 2, 0xFFF0);               // sub-index 1: frame 0x10 before the list
  PutU16(list - 0x10, 9);
  PutU16(list - 0x0E, 0x8003);
  arc().SetDL(6, 16);
  arc().SetDL(1, 0x7E);
  arc().SetDL(0, 1);
  Call(addr::AnimStart_FromTable);
  EXPECT_EQ(U32(kPlayer + 0x1C), list - 0x10);
  EXPECT_EQ(U16(kPlayer + 0x18), 9u);
  EXPECT_EQ(U16(kPlayer + 0x14), 0x8003u);
}

// The three kinds differ only in where the sub-index comes from: a starter takes it from D0, a
// First stub forces 0, and a Facing stub combines the bytes at +0x11 and +0x12.
enum class Entry { Starter, First, Facing };

// Each kind must end on a different frame from the same input: the starter on 2 from D0, First on
// 0, and Facing on 2 xor 1 = 3. A stub of the wrong kind therefore cannot pass.
TEST_F(StatesStarterTest, TheFixedStartersAndTheirStubs) {
  const struct {
    uint32_t routine, selector;
    Entry kind;
  } cases[] = {
      {addr::AnimStart_Selector3, 3, Entry::Starter},       {addr::AnimStart_Selector8, 8, Entry::Starter},
      {addr::AnimStub_Selector1First, 1, Entry::First},     {addr::AnimStub_Selector2First, 2, Entry::First},
      {addr::AnimStub_Selector3First, 3, Entry::First},     {addr::AnimStub_Selector5First, 5, Entry::First},
      {addr::AnimStub_Selector9First, 9, Entry::First},     {addr::AnimStub_Selector10First, 10, Entry::First},
      {addr::AnimStub_Selector12First, 12, Entry::First},   {addr::AnimStub_Selector30First, 30, Entry::First},
      {addr::AnimStub_Selector5Facing, 5, Entry::Facing},   {addr::AnimStub_Selector8Facing, 8, Entry::Facing},
      {addr::AnimStub_Selector11Facing, 11, Entry::Facing}, {addr::AnimStub_Selector13Facing, 13, Entry::Facing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    PutSelector(c.selector);
    arc().SetDL(6, 4 * 20);  // a fixed starter does not look at D6
    arc().SetDL(1, 0x00000006u);
    arc().SetDL(0, 0xAAAA0002u);
    PutU8(kPlayer + 0x11, 2);  // no direction held
    PutU8(kPlayer + 0x12, 1);
    Call(c.routine);
    ExpectFrame(c.selector, c.kind == Entry::Starter ? 2 : c.kind == Entry::First ? 0 : 3);
    // The facing stubs also leave the +0x12 byte in the low byte of D2.
    if (c.kind == Entry::Facing) EXPECT_EQ(arc().DB(2), 1u);
  }
}

// Here the selector does come from D6. The four pairs give the sub-indices 0, 1, 2 and 3 by
// exclusive or, so each combination ends on a frame of its own.
TEST_F(StatesStarterTest, TheTableFacingStubRunsTheTableStarter) {
  for (const auto& c : {std::pair<uint8_t, uint8_t>{0, 0}, {0, 1}, {2, 0}, {2, 1}}) {
    PutSelector(22);
    arc().SetDL(6, 4 * 22);
    arc().SetDL(1, 6);
    PutU8(kPlayer + 0x11, c.first);
    PutU8(kPlayer + 0x12, c.second);
    Call(addr::AnimStub_TableFacing);
    ExpectFrame(22, uint32_t(c.first ^ c.second));
  }
}

}  // namespace
