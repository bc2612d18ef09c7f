// The session player lists on synthetic memory: init and clear, lookups, usage counts, the walk over valid
// players, taking and refreshing entries, removal with compaction and payload clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/session_lists/routines.h"
#include "guest/ui_scripts/session_lists/session_lists.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace session_lists_test {

using guest::session_lists::Entry;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Exercises the session player lists through their guest addresses and, for some routines, as
// direct C++ calls. A list header holds the entry count at +0 and the array address at +4. A
// 40-byte entry has a used flag at +0, the player's address as its key at +4, a usage count at +8,
// the name at +12 and a 64-bit id at +32. Stubs stand in for the allocator and the lobby player
// getters, so the players are plain records in synthetic memory. InitList has to run before
// players are added through the list, unless the test writes the header itself.
constexpr uint32_t kList = 0x40000000u;
constexpr uint32_t kHeap = 0x40010000u;
constexpr uint32_t kPlayers = 0x40020000u;  // 80-byte lobby player records
// The name begins at +60, which leaves 20 bytes for it, the same room as in a list entry.
constexpr uint32_t kPlayerSize = 80;
constexpr uint32_t kCallback = 0x82600000u;
constexpr uint32_t kContext = 0x1234u;

class SessionListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_session_lists);
    // The stub reads alloc_answer_ when it is called, so a test can make allocation fail after
    // SetUp has run.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_answer_; });
    Stub(addr::Mem_Free);
    // The lobby player record as the network layer keeps it: slot byte +0, id +8, name +60.
    Stub(addr::LobbyPlayer_GetSlot, [](vela::PPCContext& c, uint8_t* m) {
      // The slot byte is sign-extended, and a null player answers -1.
      c.r3.s64 = c.r3.u32 == 0 ? -1 : int8_t(vela::Load8(m, c.r3.u32));
    });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t* m) {
      // Slots 0 to 7 are valid; 8 is the first that is not.
      c.r3.u64 = c.r3.u32 != 0 && vela::Load8(m, c.r3.u32) < 8 ? 1 : 0;
    });
    Stub(addr::LobbyPlayer_Field60, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0 ? 0 : c.r3.u32 + 60; });
    Stub(addr::LobbyPlayer_IdPtr, [](vela::PPCContext& c, uint8_t* m) {
      const bool valid = c.r3.u32 != 0 && vela::Load8(m, c.r3.u32) < 8;
      // An invalid player has no id address, so code that copies the id has to cope with null.
      c.r3.u64 = valid ? c.r3.u32 + 8 : 0;
    });
  }

  // Returns the record's address, which the lists store as the key. Two records can share a slot
  // and still have different keys.
  uint32_t Player(uint32_t n, uint8_t slot, const std::string& name, uint64_t id) {
    const uint32_t p = kPlayers + kPlayerSize * n;
    PutU8(p, slot);
    PutU64(p + 8, id);
    PutString(p + 60, name);
    return p;
  }

  // Holds as long as the allocator stub answers kHeap: entry 1 is at 0x40010028.
  uint32_t EntryAddr(uint32_t i) const { return kHeap + Entry::size * i; }

  // A list of `count` free entries, each filled with 0xEE bytes first to show what init clears.
  void InitList(int32_t count) {
    for (uint32_t i = 0; i < Entry::size * uint32_t(count); ++i) PutU8(kHeap + i, 0xEE);
    CallWith(addr::SessionRef_ListInit, {kList, uint64_t(int64_t(count))});
  }

  // Answers the index of the entry taken or refreshed, or -1.
  int32_t Upsert(uint32_t player) {
    return int32_t(CallWith(addr::EntrantArray_AddPlayer, {kList, player}));
  }

  // The address handed out by the allocator stub; 0 imitates a failed allocation.
  uint32_t alloc_answer_ = kHeap;
};

TEST_F(SessionListsTest, InitClearsEveryEntryAndLeavesTheIdBytes) {
  PutU32(kList + 4, 0x40050000u);  // an array from before, freed first
  InitList(4);
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), 0x40050000u);
  ASSERT_EQ(CallsTo(addr::Mem_Alloc).size(), 1u);
  // Four entries of 40 bytes make 160.
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 160u);
  EXPECT_EQ(U32(kList), 4u);
  EXPECT_EQ(U32(kList + 4), kHeap);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t e = EntryAddr(i);
    // Byte +0, the words +4 to +24 and byte +28 are cleared; the bytes between and the id are not written.
    for (uint32_t b = 0; b < 40; ++b) {
      // Bytes 4 to 28 cover the key, the usage count and the first 17 bytes of the name; bytes 29
      // to 31 and the id from 32 on keep the fill.
      const bool cleared = b == 0 || (b >= 4 && b <= 28);
      EXPECT_EQ(U8(e + b), cleared ? 0u : 0xEEu) << "entry " << i << " byte " << b;
    }
  }
  EXPECT_EQ(CallWith(addr::SessionRef_CountUsedInArray40, {kList}), 0u);
  EXPECT_EQ(CallWith(addr::SessionRef_EntryIdAt, {kList, 0}), 0u);
}

TEST_F(SessionListsTest, InitWithoutStorageLeavesAnEmptyList) {
  alloc_answer_ = 0;
  const auto before = Snapshot();
  CallWith(addr::SessionRef_ListInit, {kList, 4});
  // Four entries were asked for, yet the count must be 0: a count without an array would send
  // later loops through address 0.
  EXPECT_EQ(U32(kList), 0u);
  EXPECT_EQ(U32(kList + 4), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kList, 8}}).empty()) << DescribeChanges(before.ChangesOutside({{kList, 8}}));
}

TEST_F(SessionListsTest, ClearFreesTheArrayOnlyWhenThereIsOne) {
  // A count with no array behind it is still reset, but nothing is freed.
  PutU32(kList, 3);
  PutU32(kList + 4, 0);
  CallWith(addr::SessionRef_ListClear, {kList});
  EXPECT_EQ(U32(kList), 0u);
  EXPECT_TRUE(CallsTo(addr::Mem_Free).empty());
  PutU32(kList, 3);
  PutU32(kList + 4, kHeap);
  CallWith(addr::SessionRef_ListClear, {kList});
  EXPECT_EQ(U32(kList), 0u);
  // Clearing the address as well keeps a second clear from freeing the same array again.
  EXPECT_EQ(U32(kList + 4), 0u);
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), kHeap);
}

TEST_F(SessionListsTest, UpsertTakesTheFirstFreeEntryAndCopiesNameAndId) {
  InitList(3);
  const uint32_t a = Player(0, 2, "alpha", 0x1122334455667788ull);
  const uint32_t b = Player(1, 5, "bravo", 0x99AABBCCDDEEFF00ull);
  EXPECT_EQ(Upsert(a), 0);
  EXPECT_EQ(Upsert(b), 1);
  EXPECT_EQ(U8(EntryAddr(0)), 1u);
  EXPECT_EQ(U32(EntryAddr(0) + 4), a);
  EXPECT_EQ(String(EntryAddr(1) + 12), "bravo");
  EXPECT_EQ(U64(EntryAddr(1) + 32), 0x99AABBCCDDEEFF00ull);
  // This answers the key, meaning the player's address, while the call below it answers the 64-bit
  // id.
  EXPECT_EQ(CallWith(addr::SessionRef_EntryIdAt, {kList, 1}), b);
  CallWith(addr::SessionRef_EntryPlayerIdAt, {kList, 0});
  // Read from the register itself so that all 64 bits are compared.
  EXPECT_EQ(ctx().r3.u64, 0x1122334455667788ull);
  CallWith(addr::SessionRef_EntryPlayerIdAt, {kList, 2});
  // Entry 2 is free and its id bytes still hold the 0xEE fill, so the 0 cannot have come from the
  // entry.
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(CallWith(addr::SessionRef_CountUsedInArray40, {kList}), 2u);
}

TEST_F(SessionListsTest, UpsertOfAListedSlotOnlyRefreshesTheName) {
  InitList(2);
  const uint32_t a = Player(0, 3, "first", 0x10);
  ASSERT_EQ(Upsert(a), 0);
  // Raises the usage count to 1, so that a refresh which reset it would be noticed.
  CallWith(addr::SessionRef_AddRef40, {kList, a});
  EXPECT_EQ(Upsert(a), 0);
  // Another address and another id, but the same slot 3: entries are matched by slot when a player
  // is added, not by key.
  const uint32_t same_slot = Player(1, 3, "renamed", 0x20);
  const auto before = Snapshot();
  EXPECT_EQ(Upsert(same_slot), 0);
  EXPECT_EQ(String(EntryAddr(0) + 12), "renamed");
  EXPECT_EQ(U32(EntryAddr(0) + 4), a);
  EXPECT_EQ(U32(EntryAddr(0) + 8), 1u);
  EXPECT_EQ(U64(EntryAddr(0) + 32), 0x10u);
  EXPECT_EQ(U8(EntryAddr(1)), 0u);
  // The 20 bytes of the name field are the sole part of the list that a refresh may write.
  const auto outside = before.ChangesOutside({{EntryAddr(0) + 12, 20}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

TEST_F(SessionListsTest, UpsertAnswersMinusOneWhenFullOrEmpty) {
  InitList(1);
  ASSERT_EQ(Upsert(Player(0, 0, "a", 1)), 0);
  // Slot 1 matches no used entry and the single entry is taken, so there is nowhere to put the
  // player.
  EXPECT_EQ(Upsert(Player(1, 1, "b", 2)), -1);
  // The array is still there with its used entry; the count alone must stop the search.
  PutU32(kList, 0);
  EXPECT_EQ(Upsert(Player(2, 2, "c", 3)), -1);
  // The entry point taking the array directly, with a negative count.
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_UpsertPlayer40, {0, kHeap, uint64_t(-1), kPlayers})), -1);
}

TEST_F(SessionListsTest, UpsertBoundsALongNameToItsField) {
  InitList(1);
  const uint32_t p = Player(0, 1, "", 7);
  PutString(p + 60, "abcdefghijklmnopqrstuvwxyz");  // overruns the record's name field
  const auto before = Snapshot();
  ASSERT_EQ(Upsert(p), 0);
  // Nineteen letters and the terminator fill the 20 bytes from +12 to +31; a longer copy would run
  // into the id at +32.
  EXPECT_EQ(String(EntryAddr(0) + 12), "abcdefghijklmnopqrs");
  EXPECT_EQ(U64(EntryAddr(0) + 32), 7u);
  const auto outside = before.ChangesOutside({{EntryAddr(0), 40}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

TEST_F(SessionListsTest, UpsertOfAnInvalidPlayerStoresAZeroId) {
  InitList(1);
  // Slot 9 is out of range, so the id getter answers null. The player still gets an entry, with
  // its name but without the 0xFFFF.
  const uint32_t p = Player(0, 9, "ghost", 0xFFFF);
  ASSERT_EQ(Upsert(p), 0);
  EXPECT_EQ(U64(EntryAddr(0) + 32), 0u);
  EXPECT_EQ(String(EntryAddr(0) + 12), "ghost");
}

TEST_F(SessionListsTest, UsageCountsMoveButNeverBelowZero) {
  InitList(2);
  const uint32_t a = Player(0, 0, "a", 1);
  const uint32_t stranger = Player(1, 1, "s", 2);
  ASSERT_EQ(Upsert(a), 0);
  EXPECT_EQ(CallWith(addr::SessionRef_HasRef40, {kList, a}), 0u);
  // Releasing at zero answers the entry's index just as a real release does, so the answer does
  // not tell whether the count moved.
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_ReleaseRef40, {kList, a})), 0);
  EXPECT_EQ(U32(EntryAddr(0) + 8), 0u);
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_AddRef40, {kList, a})), 0);
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_AddRef40, {kList, a})), 0);
  EXPECT_EQ(U32(EntryAddr(0) + 8), 2u);
  EXPECT_EQ(CallWith(addr::SessionRef_HasRef40, {kList, a}), 1u);
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_ReleaseRef40, {kList, a})), 0);
  EXPECT_EQ(U32(EntryAddr(0) + 8), 1u);
  const auto before = Snapshot();
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_AddRef40, {kList, stranger})), -1);
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_ReleaseRef40, {kList, stranger})), -1);
  EXPECT_EQ(CallWith(addr::SessionRef_HasRef40, {kList, stranger}), 0u);
  // Compared without excluding the stack: for an unlisted player these three calls leave memory
  // exactly as it was.
  EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
}

TEST_F(SessionListsTest, FindersSkipFreeEntries) {
  InitList(3);
  const uint32_t a = Player(0, 0, "a", 1);
  PutU32(EntryAddr(0) + 4, a);  // a free entry holding the key
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_FindInArray40, {kList, a})), -1);
  ASSERT_EQ(Upsert(a), 0);  // its slot matches no used entry: the first free one is taken
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_FindInArray40, {kList, a})), 0);
  // Clearing the flag is enough to free an entry; its old key stays behind and must not be found.
  PutU8(EntryAddr(0), 0);
  ASSERT_EQ(Upsert(Player(1, 1, "b", 2)), 0);  // the freed entry is taken again
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_FindInArray40, {kList, a})), -1);
  // Guest words are big-endian, so this sets byte +0, the used flag, to 1 and the three bytes
  // after it to 0.
  PutU32(EntryAddr(2), 0x01000000u);
  PutU32(EntryAddr(2) + 4, a);
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_FindInList40, {0, kHeap, 3, a})), 2);
  // The match sits at index 2, just beyond a count of 2.
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_FindInList40, {0, kHeap, 2, a})), -1);
  EXPECT_EQ(int32_t(CallWith(addr::SessionRef_FindInList40, {0, kHeap, 0, a})), -1);
  EXPECT_EQ(CallWith(addr::SessionRef_CountUsed40, {0, kHeap, 0}), 0u);
  // A negative count means an empty array; taken as unsigned it would be a huge one.
  EXPECT_EQ(CallWith(addr::SessionRef_CountUsed40, {0, kHeap, uint64_t(-3)}), 0u);
}

TEST_F(SessionListsTest, ForEachVisitsValidPlayersWithTheFirstFlag) {
  InitList(4);
  const uint32_t a = Player(0, 1, "a", 1);
  // Slot 8 is invalid, yet the player is still given entry 1, so the walk has something to skip.
  const uint32_t invalid = Player(1, 8, "x", 2);
  const uint32_t c = Player(2, 6, "c", 3);
  ASSERT_EQ(Upsert(a), 0);
  ASSERT_EQ(Upsert(invalid), 1);
  ASSERT_EQ(Upsert(c), 2);
  // The register as a whole is nonzero, so a walk that tested more than the low byte would carry
  // on.
  Stub(kCallback, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0x100; });  // low byte 0 stops
  CallWith(addr::EntrantArray_ForEach, {kList, kCallback, kContext});
  auto visits = CallsTo(kCallback);
  ASSERT_EQ(visits.size(), 1u);
  // The callback receives the slot, the player, a flag for the first visit and the caller's
  // context.
  EXPECT_EQ(visits[0].r[0], 1u);
  EXPECT_EQ(visits[0].r[1], a);
  EXPECT_EQ(visits[0].r[2], 1u);
  EXPECT_EQ(visits[0].r[3], kContext);
  ClearCalls();
  Stub(kCallback, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 1; });
  CallWith(addr::EntrantArray_ForEach, {kList, kCallback, kContext});
  visits = CallsTo(kCallback);
  // Three entries are used but two visits are made, as the invalid player between them is passed
  // over.
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[1].r[0], 6u);
  EXPECT_EQ(visits[1].r[1], c);
  EXPECT_EQ(visits[1].r[2], 0u);
}

TEST_F(SessionListsTest, ForEachRereadsTheCountAfterEveryStep) {
  InitList(3);
  ASSERT_EQ(Upsert(Player(0, 0, "a", 1)), 0);
  ASSERT_EQ(Upsert(Player(1, 1, "b", 2)), 1);
  Stub(kCallback, [](vela::PPCContext& ctx, uint8_t* m) {
    // After the first call the next index, 1, is no longer below the count, so the second player
    // is not visited although its entry is used.
    vela::Store32(m, kList, 1);  // the callback shortens the list
    ctx.r3.u64 = 1;
  });
  CallWith(addr::EntrantArray_ForEach, {kList, kCallback, kContext});
  EXPECT_EQ(CallsTo(kCallback).size(), 1u);
}

// Removal and compaction: a layout of used (a letter) and free ('.') entries, the key removed and the result.
struct RemoveCase {
  const char* layout;
  char removed;
  const char* after;
};
// GoogleTest finds this by its name and uses it to print a case, for example "PQR without Q".
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.layout << " without " << c.removed; }

class SessionListsRemoveTest : public SessionListsTest, public ::testing::WithParamInterface<RemoveCase> {};

// Writes the layout straight into memory, because adding players could not leave gaps. With P
// removed from "P.QR", entries 0 and 1 are both free, so Q moves from 2 to 0 and R from 3 to 1.
TEST_P(SessionListsRemoveTest, RemovesAndMovesTheUsedEntriesDown) {
  const RemoveCase& c = GetParam();
  const std::string layout = c.layout;
  const uint32_t n = uint32_t(layout.size());
  PutU32(kList, n);
  PutU32(kList + 4, kHeap);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t e = EntryAddr(i);
    for (uint32_t b = 0; b < Entry::size; ++b) PutU8(e + b, 0);
    if (layout[i] == '.') continue;
    PutU8(e, 1);
    PutU32(e + 4, kPlayers + uint32_t(layout[i]));
    // Each byte depends on both the letter and its offset: P holds 0x58 at +8. A record moved in
    // part or shifted by a byte would not match.
    for (uint32_t b = 8; b < Entry::size; ++b) PutU8(e + b, uint8_t(layout[i] + b));
  }
  vela::PPCContext& x = ctx();
  x.lr = kTestReturn;
  // The routine is called as a C++ function, so the test makes the Caller it takes.
  guest::Caller call(x, base(), addr::SessionRef_FindInArray40);
  guest::session_lists::SessionRef_RemoveEntry40(call, base(), kList, kPlayers + uint32_t(c.removed));
  const std::string after = c.after;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t e = EntryAddr(i);
    if (after[i] == '.') {
      // For a free entry just the flag and the key are checked; what the other bytes hold is left
      // open.
      EXPECT_EQ(U8(e), 0u) << i;
      EXPECT_EQ(U32(e + 4), 0u) << i;
      continue;
    }
    EXPECT_EQ(U8(e), 1u) << i;
    EXPECT_EQ(U32(e + 4), kPlayers + uint32_t(after[i])) << i;
    for (uint32_t b = 8; b < Entry::size; ++b) EXPECT_EQ(U8(e + b), uint8_t(after[i] + b)) << i << " byte " << b;
  }
}

// The cases remove the first, a middle, the last and the sole entry, and a key that is not listed.
// In ".P.Q" the gap in front of P closes too, although Q is the one removed.
INSTANTIATE_TEST_SUITE_P(Layouts, SessionListsRemoveTest,
                         ::testing::Values(RemoveCase{"P.QR", 'P', "QR.."}, RemoveCase{"PQR", 'Q', "PR."},
                                           RemoveCase{"PQR", 'R', "PQ."}, RemoveCase{"PQ", 'Z', "PQ"},
                                           RemoveCase{"P", 'P', "."}, RemoveCase{".P.Q", 'Q', "P..."}),
                         ::pugil::testing::CaseName());

TEST_F(SessionListsTest, RemovingAnUnknownKeyOnlyReadsThePlayer) {
  PutU32(kList, 2);
  PutU32(kList + 4, kHeap);
  // Entry 0 stays free below a used one, so a compaction run despite the unknown key would move
  // entry 1 and show up in the snapshot.
  PutU8(EntryAddr(1), 1);
  PutU32(EntryAddr(1) + 4, kPlayers);
  const auto before = Snapshot();
  ctx().lr = kTestReturn;
  guest::Caller call(ctx(), base(), addr::SessionRef_FindInArray40);
  guest::session_lists::SessionRef_RemoveEntry40(call, base(), kList, kPlayers + 80);
  // The slot and the name are asked for once even though nothing matches.
  EXPECT_EQ(CallsTo(addr::LobbyPlayer_GetSlot).size(), 1u);
  EXPECT_EQ(CallsTo(addr::LobbyPlayer_Field60).size(), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SessionListsTest, CompactLeavesAFullArrayAsItIs) {
  PutU8(EntryAddr(0), 1);
  PutU8(EntryAddr(1), 1);
  const auto before = Snapshot();
  guest::session_lists::SessionRef_Compact40(base(), kHeap, 2);
  // With a count of 1 the second entry lies outside the array and must stay as it is too.
  guest::session_lists::SessionRef_Compact40(base(), kHeap, 1);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(SessionListsTest, PayloadLookupAndClearing) {
  InitList(2);
  const uint32_t a = Player(0, 4, "name", 1);
  // Takes entry 0, so that the wanted player lands in entry 1 and the lookup has to step over a
  // whole entry.
  ASSERT_EQ(Upsert(Player(1, 2, "other", 2)), 0);
  ASSERT_EQ(Upsert(a), 1);
  ctx().lr = kTestReturn;
  guest::Caller call(ctx(), base(), addr::SessionRef_FindInArray40);
  // The payload is the entry's name field: 0x40010028 plus 12 gives 0x40010034. An unlisted key
  // answers 0.
  EXPECT_EQ(guest::session_lists::SessionRef_FindPayload40(call, base(), kList, a), EntryAddr(1) + 12);
  EXPECT_EQ(guest::session_lists::SessionRef_FindPayload40(call, base(), kList, kPlayers + 400), 0u);
  for (uint32_t b = 0; b < 20; ++b) PutU8(EntryAddr(1) + 12 + b, 0xAB);
  // Offset 29 is 12 + 17, the first byte behind the part that is cleared.
  PutU8(EntryAddr(1) + 29, 0xCD);
  const auto before = Snapshot();
  guest::session_lists::SessionRef_ClearPayload(base(), EntryAddr(1) + 12);
  for (uint32_t b = 0; b < 17; ++b) EXPECT_EQ(U8(EntryAddr(1) + 12 + b), 0u);
  EXPECT_EQ(U8(EntryAddr(1) + 29), 0xCDu);
  EXPECT_TRUE(before.ChangesOutside({{EntryAddr(1) + 12, 17}}).empty());
}

}  // namespace session_lists_test
