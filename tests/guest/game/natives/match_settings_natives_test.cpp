// The match, search and side settings natives, the slot steppers and slot value, the kept script word and the
// list-table natives, called as the scripts call them: through the registry and the marshaller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace match_settings_natives_test {

using namespace game_natives_test;
namespace addr = guest::addr;

// Every field address is derived from one of two base words, so moving a base moves its whole
// group. The player-match steppers read the words of one block together: the flag at +0x1C picks
// the range of the slots at +0x0C, which in turn bound the private slots at +0x10.
constexpr uint32_t kPlayerMatch = 0x83A3862Cu, kMatchSearch = 0x83A38658u;
constexpr uint32_t kPlayerSlots = kPlayerMatch + 0x0C, kPrivateSlots = kPlayerMatch + 0x10;
constexpr uint32_t kEightSlots = kPlayerMatch + 0x1C, kSearchSlots = kMatchSearch + 0x08;
constexpr uint32_t kSearchEightSlots = kMatchSearch + 0x18;
constexpr uint32_t kSideUsers = 0x83A37C08u, kActiveUser = 0x83A38770u, kMatchType = 0x83C24DACu;
// kWorkRamWord is a guest word that holds a pointer. A test has to store kWorkRam in it before
// calling a native that follows it.
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRam = 0x41000000u;
constexpr uint32_t kInLobbyPlayers = 4;

class MatchSettingsNativesTest : public NativesTest {
 protected:
  // The clamp is replaced by a host version that takes value, low and high from r3, r4 and r5 as
  // signed numbers. The cast to uint32_t keeps the upper half of the 64-bit register zero, so -1
  // goes back as 0xFFFFFFFF. std::clamp needs low to be no greater than high.
  void SetUp() override {
    NativesTest::SetUp();
    Stub(addr::Arcade_ClampInt, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t(std::clamp(c.r3.s32, c.r4.s32, c.r5.s32));
    });
  }
  // Only the result cell, the stack and the word change.
  void ExpectOnlyWritten(const pugil::testing::MemorySnapshot& before, uint32_t word) {
    // The snapshot must be taken after the test has written its inputs, or those writes would
    // count as changes made by the native.
    EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}, {word, 4}}).empty());
  }
};

// Every stepper, toggle and flip of the player-match and match-search words: one step from a start value.
TEST_F(MatchSettingsNativesTest, SteppersWrapAtTheEndsOfTheirRanges) {
  // Start and result are signed because some of these words pass through negative values, such as
  // -1 in the cycle of 0x8200A218.
  struct Case {
    uint32_t name, word;
    int32_t from, to;
  };
  // Out-of-range starts tell apart steps that agree on 0 and 1. 0x8200A7D8 turns 5 into 4, which
  // is a flip of the lowest bit; 0x8200A58C turns 3 into -2, which is 1 minus the value;
  // 0x8200A5C0 turns 5 into 0, a test for zero. 0x8200A340 wraps from 2 but takes 7 on to 8, so
  // its wrap is not a range check, whereas 0x8200A6B0 sends both 4 and 9 to 0.
  const Case cases[] = {
      {0x8200A7D8u, kPlayerMatch, 0, 1},          {0x8200A7D8u, kPlayerMatch, 1, 0},
      {0x8200A7D8u, kPlayerMatch, 5, 4},          {0x8200A798u, kPlayerMatch, 0, 1},
      {0x8200A820u, kPlayerMatch, 1, 1},          {0x8200A820u, kPlayerMatch, 0, 0},
      {0x8200A820u, kPlayerMatch, 2, 0},          {0x8200A820u, kPlayerMatch, -1, 0},
      {0x8200A6B0u, kPlayerMatch + 8, 4, 0},      {0x8200A6B0u, kPlayerMatch + 8, 2, 3},
      {0x8200A6B0u, kPlayerMatch + 8, 9, 0},      {0x8200A694u, kPlayerMatch + 8, 0, 4},
      {0x8200A694u, kPlayerMatch + 8, 3, 2},      {0x8200A58Cu, kPlayerMatch + 0x18, 0, 1},
      {0x8200A58Cu, kPlayerMatch + 0x18, 1, 0},   {0x8200A58Cu, kPlayerMatch + 0x18, 3, -2},
      {0x8200A5C0u, kPlayerMatch + 0x14, 0, 1},   {0x8200A5C0u, kPlayerMatch + 0x14, 5, 0},
      {0x8200A554u, kPlayerMatch + 0x20, 0, 1},   {0x8200A554u, kPlayerMatch + 0x20, 1, 0},
      {0x8200A3C8u, kMatchSearch, 1, 0},          {0x8200A3C8u, kMatchSearch, 0, 1},
      {0x8200A378u, kMatchSearch, 1, 0},          {0x8200A340u, kMatchSearch + 0x14, 2, 0},
      {0x8200A340u, kMatchSearch + 0x14, 7, 8},   {0x8200A2F4u, kMatchSearch + 0x1C, 2, 0},
      {0x8200A2F4u, kMatchSearch + 0x1C, 0, 1},   {0x8200A2D8u, kMatchSearch + 0x1C, 0, 2},
      {0x8200A2D8u, kMatchSearch + 0x1C, 2, 1},   {0x8200A298u, kMatchSearch + 0x20, 2, 0},
      {0x8200A298u, kMatchSearch + 0x20, 1, 2},   {0x8200A218u, kMatchSearch + 4, 0, -1},
      {0x8200A218u, kMatchSearch + 4, -1, 4},     {0x8200A218u, kMatchSearch + 4, 4, 3},
      {0x8200A18Cu, kMatchSearch + 0x10, 2, 0},   {0x8200A18Cu, kMatchSearch + 0x10, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name << std::dec << " from " << k.from);
    PutU32(k.word, uint32_t(k.from));
    const auto before = Snapshot();
    // The script's result must be kHeld: a stepper reports nothing, and its effect is seen in the
    // word alone.
    EXPECT_EQ(Script(k.name), kHeld);
    EXPECT_EQ(int32_t(U32(k.word)), k.to);
    ExpectOnlyWritten(before, k.word);
  }
}

// The getters of words and bytes answer the whole value (a byte getter only its byte).
TEST_F(MatchSettingsNativesTest, GettersAnswerTheirWordOrByte) {
  struct Case {
    uint32_t name, global;
    bool byte;
  };
  // The list mixes both widths; the flag in the last column says whether the native loads a word
  // or the single byte at that address.
  const Case cases[] = {
      {0x8200AD98u, 0x83C31F6Cu, false},         {0x8200A6CCu, kPlayerMatch + 8, false},
      {0x8200A5E0u, kPrivateSlots, false},       {0x8200A640u, kPlayerSlots, false},
      {0x8200A538u, kPlayerMatch + 0x20, false}, {0x8200A4ECu, kPlayerMatch + 0x24, false},
      {0x8200A250u, kMatchSearch + 0x20, false}, {0x8200A1A8u, kSearchSlots, false},
      {0x8200A154u, kMatchSearch + 0x10, false}, {0x8200A4C0u, kSideUsers, false},
      {0x8200A490u, kSideUsers + 4, false},      {0x8200AE88u, kActiveUser, false},
      {0x8200AD8Cu, 0x83C31F68u, false},         {0x8200AC34u, 0x83C275DCu, false},
      {0x8200AED8u, 0x83E37F80u, true},          {0x8200989Cu, 0x83BE5B9Au, true},
      {0x82009888u, 0x83C1A828u, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name);
    // Four different bytes with the top bit set expose a wrong width or a sign extension. Guest
    // memory is big-endian, so the byte at the word's own address is 0xF1, and a byte getter must
    // answer 0xF1 and not 0xFFFFFFF1.
    PutU32(k.global, 0xF1E2D3C4u);
    EXPECT_EQ(Script(k.name), k.byte ? 0xF1u : 0xF1E2D3C4u);
  }
}

TEST_F(MatchSettingsNativesTest, FlagBytesAreSetClearedAndToggled) {
  struct Case {
    uint32_t name, byte;
    uint8_t from, to;
  };
  // Starts other than 0 and 1 show that any non-zero byte counts as set. The toggle 0x820098B0
  // takes 9 to 0, where flipping the lowest bit would leave 8.
  const Case cases[] = {
      {0x8200A9B0u, 0x83E37F5Bu, 0, 1},   {0x8200A99Cu, 0x83E37F5Bu, 7, 0}, {0x8200AEECu, 0x83E37F80u, 0, 1},
      {0x820098B0u, 0x83BE5B9Au, 0, 1},   {0x820098B0u, 0x83BE5B9Au, 9, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name);
    PutU8(k.byte, k.from);
    const auto before = Snapshot();
    Script(k.name);
    EXPECT_EQ(U8(k.byte), k.to);
    // The allowed window is one byte wide, so a store that altered a neighbouring byte would be
    // reported.
    EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}, {k.byte, 1}}).empty());
  }
}

TEST_F(MatchSettingsNativesTest, SideUsersAreSwappedAndAnsweredPerSide) {
  // The two sides start with different values, so copying one over the other instead of swapping
  // would fail. The per-side queries further down read the swapped words and depend on this order.
  PutU32(kSideUsers, 2);
  PutU32(kSideUsers + 4, 0xFFFFFFFFu);
  Script(0x8200AEC0u);
  EXPECT_EQ(U32(kSideUsers), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSideUsers + 4), 2u);
  EXPECT_EQ(Script(0x8200AEA4u, {0}), 0xFFFFFFFFu);
  EXPECT_EQ(Script(0x8200AEA4u, {1}), 2u);
  EXPECT_EQ(Script(0x8200AEA4u, {2}), 0u);  // any other side answers 0, not -1
  EXPECT_EQ(Script(0x8200AEA4u, {0xFFFFFFFFu}), 0u);
}

TEST_F(MatchSettingsNativesTest, ASideFighterIsItsIdOrTheLastFighter) {
  PutU32(kWorkRamWord, kWorkRam);
  // The two sides' records lie 0x400 apart, at 0x700 and 0xB00 of the work RAM, with the fighter
  // id in the byte at 0x39D of each.
  PutU8(kWorkRam + 0x700 + 0x39D, 5);
  PutU8(kWorkRam + 0xB00 + 0x39D, 0xFE);
  EXPECT_EQ(Script(0x8200A478u, {0}), 5u);
  EXPECT_EQ(Script(0x8200A478u, {7}), 0xFFFFFFFEu);  // any non-zero side is side 1; the byte sign-extends
  // A set byte at 0x3C1 of the side's record overrides the id: the id byte is still 0xFE, yet the
  // answer becomes 16.
  PutU8(kWorkRam + 0xB00 + 0x3C1, 1);
  EXPECT_EQ(Script(0x8200A478u, {1}), 16u);
}

TEST_F(MatchSettingsNativesTest, TheKeptWordComesBackWhole) {
  // The value has its top bit set and no repeated byte, so a truncated or reordered word would
  // show. It is checked in memory first and then through the getter, which separates a bad store
  // from a bad load.
  Script(0x8200AC14u, {0x89ABCDEFu});
  EXPECT_EQ(U32(0x83C275DCu), 0x89ABCDEFu);
  EXPECT_EQ(Script(0x8200AC34u), 0x89ABCDEFu);
}

TEST_F(MatchSettingsNativesTest, ThePopupNativeWithZeroOnlyStoresItAndReleasesTheInput) {
  Stub(addr::ErrorPopup_Show);
  // Both places start non-zero so that storing zero is visible. The byte at 0x83E37F80 is the one
  // that 0x8200AEEC sets to 1 in the flag byte test.
  PutU32(0x83C27564u, 5);
  PutU8(0x83E37F80u, 1);
  const auto before = Snapshot();
  Script(0x8200AF0Cu, {0});
  EXPECT_TRUE(CallsTo(addr::ErrorPopup_Show).empty());
  EXPECT_EQ(U32(0x83C27564u), 0u);
  EXPECT_EQ(U8(0x83E37F80u), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}, {0x83C27564u, 4},
                                     {0x83E37F80u, 1}})
                  .empty());
}

// The player-slot steppers and the private-slot stepper, with the private slots kept below the player slots.
TEST_F(MatchSettingsNativesTest, PlayerSlotsStepWithinTheirRangeAndThePrivateSlotsFollow) {
  struct Case {
    uint32_t name;
    int32_t eight, slots, priv, slots_after, priv_after;
  };
  // With the eight flag clear the slots run from 2 to 6, with it set from 4 to 8. 0x8200A678 steps
  // up and 0x8200A65C steps down, both wrapping. The private slots may be at most one less than
  // the slots: in the first row 6 wraps to 2, so 3 private slots are cut to 1. 0x8200A600 steps
  // the private slots down and wraps 0 to that limit, which is 4 for 5 slots.
  const Case cases[] = {
      {0x8200A678u, 0, 6, 3, 2, 1}, {0x8200A678u, 0, 3, 1, 4, 1}, {0x8200A678u, 1, 8, 0, 4, 0},
      {0x8200A678u, 1, 2, 0, 4, 0},  // a value the settings never hold: 3, clamped to 4
      {0x8200A65Cu, 1, 4, 2, 8, 2}, {0x8200A65Cu, 0, 2, 0, 6, 0}, {0x8200A65Cu, 0, 5, 4, 4, 3},
      {0x8200A600u, 0, 5, 0, 5, 4}, {0x8200A600u, 0, 5, 3, 5, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name << std::dec << " slots " << k.slots);
    // All three words are written for each case, since the result depends on them together and the
    // previous case has changed them.
    PutU32(kEightSlots, uint32_t(k.eight));
    PutU32(kPlayerSlots, uint32_t(k.slots));
    PutU32(kPrivateSlots, uint32_t(k.priv));
    Script(k.name);
    EXPECT_EQ(int32_t(U32(kPlayerSlots)), k.slots_after);
    EXPECT_EQ(int32_t(U32(kPrivateSlots)), k.priv_after);
  }
}

TEST_F(MatchSettingsNativesTest, SearchSlotsStepDownThroughTheirCycle) {
  struct Case {
    int32_t eight, from, to;
  };
  // With the flag clear the cycle runs 6 down to 1 and back to 6. With it set it runs 8 down to 4,
  // then jumps to 1 and back to 8. A 2 lies in the gap between 1 and 4 and is brought to 4, while
  // 9 with the flag clear simply steps to 8.
  const Case cases[] = {{0, 2, 1}, {0, 1, 6}, {0, 6, 5}, {0, 9, 8}, {1, 4, 1}, {1, 1, 8}, {1, 5, 4}, {1, 2, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "eight " << k.eight << " from " << k.from);
    PutU32(kSearchEightSlots, uint32_t(k.eight));
    PutU32(kSearchSlots, uint32_t(k.from));
    Script(0x8200A1C4u);
    EXPECT_EQ(int32_t(U32(kSearchSlots)), k.to);
  }
}

// The slot value of a position: the lobby's player at that session position, or the offline side.
TEST_F(MatchSettingsNativesTest, ASlotValueComesFromThePositionsSlotRecord) {
  constexpr uint32_t kPlayer = 0x41100000u;
  struct Case {
    const char* what;
    uint32_t listed, in_lobby, valid;
    int32_t position;
    bool reads;
    uint32_t slot_asked;
  };
  // The lobby stub reports four players, so position 5 fails the player count and -1 must be
  // refused as a signed number. Offline there are only positions 0 and 1, and the position itself
  // is the slot.
  const Case cases[] = {
      {"a lobby player", 0, 1, 1, 3, true, 6},      {"past the lobby's players", 0, 1, 1, 5, false, 0},
      {"past eight positions", 0, 1, 1, 8, false, 0}, {"a negative position", 0, 1, 1, -1, false, 0},
      {"an invalid player", 0, 1, 0, 2, false, 0},  {"an offline side", 0, 0, 1, 1, true, 1},
      {"no third offline side", 0, 0, 1, 2, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU32(kMatchType, k.listed);
    Stub(addr::GameLobby_InLobby, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.in_lobby; });
    Stub(addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kInLobbyPlayers; });
    // Each stub adds its own mark, so the result shows the whole path. Position 3 gives the player
    // kPlayer + 3, its slot is 3 + 3 = 6, and the value is 0x7006. Offline side 1 skips the player
    // and gives 0x7001.
    Stub(addr::SessionRef_GetIndexed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer + c.r4.u32; });
    Stub(addr::LobbyPlayer_IsValid, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.valid; });
    Stub(addr::LobbyPlayer_GetSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 - kPlayer + 3; });
    Stub(addr::LobbySlot_GetValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x7000u + c.r3.u32; });
    const uint32_t value = Script(0x820098FCu, {uint32_t(k.position)});
    const auto reads = CallsTo(addr::LobbySlot_GetValue);
    // A wrong count must stop the test here, because the checks after it index the recorded calls.
    ASSERT_EQ(reads.size(), k.reads ? 1u : 0u);
    EXPECT_EQ(value, k.reads ? 0x7000u + k.slot_asked : 0u);
    if (k.reads) EXPECT_EQ(reads[0].r3(), k.slot_asked);
    // The session object is passed in r3 and the position in r4. This is checked for lobby cases
    // only, since an offline side needs no player lookup.
    if (k.in_lobby && k.reads) EXPECT_EQ(CallsTo(addr::SessionRef_GetIndexed)[0].r3(), 0x8481A240u);
  }
}

TEST_F(MatchSettingsNativesTest, ASlotValueOfAListedSessionRaisesTheLobbyError) {
  PutU32(kMatchType, 1);
  // The stub answers 0x55 so that the expected 0 proves the error's return value is not handed on
  // to the script.
  Stub(addr::SetError, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x55; });
  Stub(addr::LobbySlot_GetValue);
  EXPECT_EQ(Script(0x820098FCu, {0}), 0u);
  const auto errors = CallsTo(addr::SetError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].r3(), 1u);
  EXPECT_EQ(errors[0].r4(), 300u);
  EXPECT_TRUE(CallsTo(addr::LobbySlot_GetValue).empty());
}

// The list natives: each hands the script's arguments to one operation of its table.
TEST_F(MatchSettingsNativesTest, ListNativesForwardToTheirTablesOperations) {
  constexpr uint32_t kCards = 0x41200000u, kValues = 0x41210000u, kEntries = 0x41220000u;
  Stub(addr::ListTableB_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCards; });
  Stub(addr::ListTableA_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kValues; });
  Stub(addr::EntryTable_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEntries; });
  struct Case {
    uint32_t name, operation, table;
    std::vector<uint32_t> args;
    int passed;  // arguments handed on after the table
    // Expected content of the result cell: kHeld where the operation's return value is dropped,
    // 0x77 where the native passes it on.
    uint32_t answer;
  };
  const Case cases[] = {
      {0x8200A464u, addr::ListTableB_Reset, kCards, {1, 0}, 2, kHeld},
      {0x8200A434u, addr::ListTableB_ShowCard, kCards, {7}, 1, kHeld},
      {0x8200A3E0u, addr::ListTableB_Request, kCards, {0x1234}, 1, kHeld},
      {0x8200A06Cu, addr::ListTableA_Request, kValues, {3, 9}, 2, kHeld},
      {0x82009F58u, addr::EntryTable_Open, kEntries, {5}, 1, kHeld},
      {0x82009FDCu, addr::EntryTable_SetActive, kEntries, {1}, 1, kHeld},
      {0x82009F2Cu, addr::EntryTable_NextPage, kEntries, {}, 0, 0x77u},
      {0x82009F00u, addr::EntryTable_PrevPage, kEntries, {}, 0, 0x77u},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name);
    // Every operation answers 0x77, including those whose native must ignore it.
    Stub(k.operation, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x77; });
    // The argument list is spelled out for each length, up to two. A case with three arguments
    // would fall through to the call without arguments, so a longer list needs a new branch here.
    const uint32_t cell = k.args.size() == 2   ? Script(k.name, {k.args[0], k.args[1]})
                          : k.args.size() == 1 ? Script(k.name, {k.args[0]})
                                               : Script(k.name);
    EXPECT_EQ(cell, k.answer);
    const auto calls = CallsTo(k.operation);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3(), k.table);
    if (k.passed >= 1) EXPECT_EQ(calls[0].r4(), k.args[0]);
    if (k.passed >= 2) EXPECT_EQ(calls[0].r5(), k.args[1]);
  }
  // These three natives answer an address inside their table, not the word stored there: the first
  // must give 0x41200000 + 648 = 0x41200288.
  EXPECT_EQ(Script(0x8200A450u), kCards + 648);
  EXPECT_EQ(Script(0x8200A0DCu), kValues + 412);
  EXPECT_EQ(Script(0x82009FB8u), kEntries + 3288);
  // This native writes straight into the table, so the result is read from memory at offset 3284.
  Script(0x82009ED4u, {0xCAFEF00Du});
  EXPECT_EQ(U32(kEntries + 3284), 0xCAFEF00Du);
}

TEST_F(MatchSettingsNativesTest, TheEntryPageShowsAtMostEightRowsFromItsFirst) {
  constexpr uint32_t kEntries = 0x41220000u;
  Stub(addr::EntryTable_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEntries; });
  struct Case {
    uint32_t held, total, first, rows;
  };
  // First counts from 1, so the rows left are total - first + 1, cut to 8. For 20 entries, first
  // 17 gives 4 rows, first 13 gives exactly 8 and first 1 gives 20, cut to 8. When the held word
  // is 0 the answer is 0 whatever the other words say.
  const Case cases[] = {{1, 20, 17, 4}, {1, 20, 1, 8}, {1, 20, 13, 8}, {0, 20, 1, 0}, {1, 3, 1, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "total " << k.total << " first " << k.first);
    PutU32(kEntries + 3264, k.held);
    PutU32(kEntries + 3280, k.total);
    PutU32(kEntries + 3268, k.first);
    EXPECT_EQ(Script(0x82009F80u), k.rows);
  }
}

}  // namespace match_settings_natives_test
