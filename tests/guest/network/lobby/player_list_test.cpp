// The session player list's accessors, the lobby flag word, the deadline test, the payload delivery and the
// small setters: neutral answers for null and empty records, the walk in join order, the flag operations.
#include <utility>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kList = 0x40200000u;
// The eight records of 80 bytes start at 264 and end at 264 + 640 = 904, exactly where the count
// word lies.
uint32_t RecordAt(uint32_t slot) { return kList + 264 + 80 * slot; }

// Lay builds a list in guest memory and the tests run the accessors on it. The same layout serves
// a free-standing list at kList and the lobby's own at ls::kSession, which the lobby-wide routines
// use without being given a pointer.
class PlayerListTest : public LobbyMachineTest {
 protected:
  // A list with the given slots in join order, each record holding its slot.
  void Lay(std::initializer_list<int32_t> order, uint32_t list = kList) {
    // 0xFF in the slot byte marks a record as not in use, so players from an earlier Lay do not
    // linger.
    for (uint32_t s = 0; s < 8; ++s) PutU8(list + 264 + 80 * s, 0xFF);
    uint32_t i = 0;
    for (const int32_t slot : order) {
      // The order words take the value as given, even one out of range, so that a test can lay a
      // damaged list.
      PutU32(list + 228 + 4 * i++, uint32_t(slot));
      // The range check keeps a bad slot from writing outside the records: slot 8 would land on
      // the count word at 904.
      if (slot >= 0 && slot < 8) PutU8(list + 264 + 80 * uint32_t(slot), uint8_t(slot));
    }
    PutU32(list + 904, uint32_t(order.size()));
  }
};

TEST_F(PlayerListTest, RecordAccessorsGiveNeutralAnswersForNullAndEmptyRecords) {
  const uint32_t r = RecordAt(3);
  PutU8(r, 3);
  // The flag accessor turns this 7 into 1, whereas the byte accessor at 56 hands its 2 on as it
  // is.
  PutU8(r + 55, 7);
  PutU8(r + 56, 2);
  PutU64(r + 8, 0x1122334455667788ull);
  // IdEquals takes a pointer to the id in r4, so the id is also laid outside the record.
  PutU64(kScratch, 0x1122334455667788ull);
  struct Case {
    uint32_t routine, r3, r4, answer;
  };
  const Case cases[] = {
      {addr::LobbyPlayer_GetSlot, r, 0, 3},           {addr::LobbyPlayer_GetSlot, 0, 0, 0xFFFFFFFFu},
      {addr::LobbyPlayer_Field60, r, 0, r + 60},      {addr::LobbyPlayer_Field60, 0, 0, 0},
      {addr::LobbyPlayer_Flag55, r, 0, 1},            {addr::LobbyPlayer_Flag55, 0, 0, 0},
      {addr::LobbyPlayer_Byte56, r, 0, 2},            {addr::LobbyPlayer_Byte56, 0, 0, 0},
      {addr::LobbyPlayer_IsValid, r, 0, 1},           {addr::LobbyPlayer_IsValid, 0, 0, 0},
      {addr::LobbyPlayer_IdPtr, r, 0, r + 8},         {addr::LobbyPlayer_IdPtr, 0, 0, 0},
      {addr::LobbyPlayer_IdEquals, r, kScratch, 1},   {addr::LobbyPlayer_IdEquals, 0, kScratch, 0},
      {addr::LobbyPlayer_IdEquals, r, 0, 0},          {addr::LobbyPlayer_SameId, r, r, 1},
      {addr::LobbyPlayer_SameId, r, 0, 0},            {addr::Lobby_IsValidSlot, 7, 0, 1},
      {addr::Lobby_IsValidSlot, 8, 0, 0},             {addr::Lobby_IsValidSlot, 0xFFFFFFFFu, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.routine, {c.r3, c.r4}), c.answer) << std::hex << c.routine;
  // 8 is the first slot number past the range and 0xFF the mark of an unused record. Either makes
  // the record invalid, and an invalid record gives no pointer to its id.
  for (const uint8_t empty : {uint8_t(0xFF), uint8_t(8)}) {
    PutU8(r, empty);
    EXPECT_EQ(Run(addr::LobbyPlayer_IsValid, {r}), 0u);
    EXPECT_EQ(Run(addr::LobbyPlayer_IdPtr, {r}), 0u);
  }
  PutU8(r, 0xFF);
  // The slot byte 0xFF comes back as -1 in 32 bits, the same answer as for a null record.
  EXPECT_EQ(Run(addr::LobbyPlayer_GetSlot, {r}), 0xFFFFFFFFu);
  // Same id of a null record against a record whose id is 0.
  PutU64(r + 8, 0);
  // If a null record were treated as having id 0, the two would match here, so null has to be
  // ruled out before the ids are compared.
  EXPECT_EQ(Run(addr::LobbyPlayer_SameId, {0, r}), 0u);
}

TEST_F(PlayerListTest, TheWalkFollowsTheJoinOrder) {
  Lay({5, 2, 6});
  // The first player is the one in order word 0, slot 5, and not the lowest slot in use.
  EXPECT_EQ(Run(addr::PlayerList_First, {kList}), RecordAt(5));
  EXPECT_EQ(Run(addr::PlayerList_Next, {kList, RecordAt(5)}), RecordAt(2));
  EXPECT_EQ(Run(addr::PlayerList_Next, {kList, RecordAt(2)}), RecordAt(6));
  EXPECT_EQ(Run(addr::PlayerList_Next, {kList, RecordAt(6)}), 0u);
  EXPECT_EQ(Run(addr::PlayerList_Next, {kList, RecordAt(1)}), 0u);  // not in use
  EXPECT_EQ(Run(addr::PlayerList_GetBySlot, {kList, 2}), RecordAt(2));
  EXPECT_EQ(Run(addr::PlayerList_GetBySlot, {kList, 1}), 0u);
  EXPECT_EQ(Run(addr::PlayerList_GetBySlot, {kList, 8}), 0u);
  // -1 must be refused as well as 8. As an index it would point 80 bytes before the first record.
  EXPECT_EQ(Run(addr::PlayerList_GetBySlot, {kList, 0xFFFFFFFFu}), 0u);
  // A record whose slot byte does not match its place.
  PutU8(RecordAt(2), 4);
  // The record at place 2 now says slot 4. Although 2 still stands in the order with a player
  // after it, the walk ends here and does not go on to slot 6.
  EXPECT_EQ(Run(addr::PlayerList_Next, {kList, RecordAt(2)}), 0u);
  // The lobby-wide wrappers work on the lobby's own list.
  Lay({1, 0}, ls::kSession);
  // With the order 1, 0 the walk starts at slot 1, 80 bytes into the records, and goes back to
  // slot 0.
  EXPECT_EQ(Run(addr::Lobby_FirstPlayer), ls::kSession + 264 + 80);
  EXPECT_EQ(Run(addr::Lobby_NextPlayer, {ls::kSession + 264 + 80}), ls::kSession + 264);
  EXPECT_EQ(Run(addr::Lobby_GetPlayerBySlot, {0}), ls::kSession + 264);
  EXPECT_EQ(Run(addr::Lobby_JoinedPlayerCount), 2u);
}

TEST_F(PlayerListTest, TheFirstEntryOutOfRangeIsClearedOnce) {
  Lay({9});
  EXPECT_EQ(Run(addr::PlayerList_First, {kList}), 0u);
  // Asking for the first player repairs the list: the order word 9 is overwritten with -1. This
  // accessor can therefore write to memory.
  EXPECT_EQ(U32(kList + 228), 0xFFFFFFFFu);
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::PlayerList_First, {kList}), 0u);
  // Once the word is -1, asking again changes nothing.
  EXPECT_TRUE(before.Changes().empty());
  Lay({});
  EXPECT_EQ(Run(addr::PlayerList_First, {kList}), 0u);
}

TEST_F(PlayerListTest, SessionNameIdWordAndSlotCounts) {
  // 15 characters and the terminator make 16 bytes, the longest name that is taken.
  PutString(kScratch, "ABCDEFGHIJKLMNO");  // 15 characters
  Run(addr::LobbySession_SetName, {kList, kScratch});
  EXPECT_EQ(String(kList + 64), "ABCDEFGHIJKLMNO");
  PutString(kScratch + 0x40, "ABCDEFGHIJKLMNOP");
  auto before = Snapshot();
  // A name of 16 characters is refused as a whole and not cut short, so the earlier name stays. A
  // null name is refused the same way.
  Run(addr::LobbySession_SetName, {kList, kScratch + 0x40});
  Run(addr::LobbySession_SetName, {kList, 0});
  EXPECT_TRUE(before.Changes().empty());
  Run(addr::LobbySession_SetId, {kList, 0x0102030405060708ull});
  EXPECT_EQ(U64(kList + 112), 0x0102030405060708ull);
  PutU32(ls::kSession + 60, 0x1234);
  PutU32(kScratch + 0x80, 0xAAAA);
  before = Snapshot();
  // While the session is not open the answer is 5 and the caller's word is left as it was, so a
  // caller has to look at the answer before using the word.
  EXPECT_EQ(Run(addr::Lobby_GetSessionWord, {kScratch + 0x80}), 5u);
  EXPECT_TRUE(before.Changes().empty());
  PutU8(ls::kOpen, 1);
  EXPECT_EQ(Run(addr::Lobby_GetSessionWord, {kScratch + 0x80}), 0u);
  EXPECT_EQ(U32(kScratch + 0x80), 0x1234u);
  PutU32(ls::kSession + 80, 3);
  PutU32(ls::kSession + 84, 2);
  // The sum of the two slot counts at 80 and 84: 3 + 2.
  EXPECT_EQ(Run(addr::Lobby_TotalSlots), 5u);
}

TEST_F(PlayerListTest, TheCurrentUserSlotComesFromTheLocalRecord) {
  const uint32_t local = 0x847F8A00u;
  PutU8(local, 4);
  PutU32(ls::kCurrentUser, 2);
  // User 2 alone has a record, so changing the current user below also covers the case where no
  // record is found.
  Stub(addr::LocalUser_GetRecord, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == 2 ? local : 0; });
  EXPECT_EQ(Run(addr::Lobby_IsCurrentUserSlot, {4}), 1u);
  EXPECT_EQ(Run(addr::Lobby_IsCurrentUserSlot, {3}), 0u);
  EXPECT_EQ(Run(addr::Lobby_IsCurrentUserSlot, {8}), 0u);
  PutU32(ls::kCurrentUser, 1);
  // Slot 4 was right for user 2, but user 1 has no record and the answer turns to 0.
  EXPECT_EQ(Run(addr::Lobby_IsCurrentUserSlot, {4}), 0u);
}

TEST_F(PlayerListTest, TheFlagWordOperations) {
  PutU32(ls::kFlags, 0x0101);
  // A mask of 0 asks for no bit and answers 0, whatever the word holds.
  EXPECT_EQ(Run(addr::Lobby_TestFlag, {0}), 0u);
  // The answer is 1 and not the bit's own value, 0x100.
  EXPECT_EQ(Run(addr::Lobby_TestFlag, {0x100}), 1u);
  EXPECT_EQ(Run(addr::Lobby_TestFlagThunk, {0x2}), 0u);
  // Setting answers the whole new word and keeps the bits already there: 0x101 with 0x6 added
  // gives 0x107.
  EXPECT_EQ(Run(addr::Lobby_SetFlag, {0x6}), 0x0107u);
  EXPECT_EQ(Run(addr::Lobby_SetFlagThunk, {0x8}), 0x010Fu);
  Run(addr::Lobby_ClearFlag, {0x0103});
  // 0x10F without the bits of 0x103 leaves 0xC. Bits in the mask that were already clear would
  // stay clear.
  EXPECT_EQ(Flags(), 0x0Cu);
  PutU32(ls::kState, 20);
  // A command counts as pending when it is the current state, or, as checked below, when it is the
  // tag while the state is still another.
  EXPECT_EQ(Run(addr::Lobby_IsCommandPending, {20}), 1u);
  EXPECT_EQ(Run(addr::Lobby_IsCommandPending, {21}), 0u);
  PutTag(21);
  EXPECT_EQ(Run(addr::Lobby_IsCommandPending, {21}), 1u);
}

TEST_F(PlayerListTest, TheDeadlineTest) {
  struct Case {
    float deadline, clock;
    uint32_t passed;
  };
  // The deadline counts as passed from the moment the clock reaches it, so 5.0 at 5.0 answers 1. A
  // negative deadline means none is set and does not pass even at 100.0, while 0.0 is an ordinary
  // deadline.
  const Case cases[] = {{5.0f, 4.0f, 0}, {5.0f, 5.0f, 1}, {5.0f, 6.0f, 1}, {-1.0f, 100.0f, 0}, {0.0f, 0.0f, 1}};
  for (const Case& c : cases) {
    PutFloat(ls::kDeadline, c.deadline);
    PutFloat(ls::kClock, c.clock);
    EXPECT_EQ(Run(addr::Lobby_DeadlinePassed), c.passed) << c.deadline << " " << c.clock;
  }
}

TEST_F(PlayerListTest, PayloadsReachTheGameRecordByRecordAndNeverPastTheirEnd) {
  constexpr uint32_t kRoutine = 0x82310000u;
  // The payloads leave through a routine pointer in guest memory. Pointing it at a stubbed address
  // records each delivery with its pointer and length.
  PutU32(ls::kPayloadRoutine, kRoutine);
  Stub(kRoutine);
  struct Case {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> delivered;  // offset, length
  };
  // A payload beginning with 2 is one message: everything behind that byte is delivered, even if
  // that is nothing. One beginning with 3 is a chain of items, each with a kind byte and a
  // two-byte length. In the fourth case the second header starts at 3 + 2 = 5 and its byte lies at
  // 8; its kind 7 is delivered too. Items of length 0 are stepped over without a call.
  const Case cases[] = {
      {{2}, {{1, 0}}},
      {{2, 9, 9}, {{1, 2}}},
      {{3, 0, 4, 1, 2, 3, 4, 3, 0, 0}, {{3, 4}}},           // lengths 4 and 0 in 10 bytes
      {{3, 0, 2, 1, 2, 7, 0, 1, 5}, {{3, 2}, {8, 1}}},
      {{3, 0, 9, 1, 2}, {}},                               // a record past the end is not handed on
      {{3, 0, 1, 1, 3, 0}, {{3, 1}}},                      // a header cut short ends the walk
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutBytes(kScratch, c.bytes);
    Run(addr::Lobby_DeliverGamePayload, {kScratch, uint32_t(c.bytes.size())});
    const auto calls = CallsTo(kRoutine);
    // This stops the test on a wrong count, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(calls.size(), c.delivered.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].r3(), kScratch + c.delivered[i].first);
      EXPECT_EQ(calls[i].r4(), c.delivered[i].second);
    }
  }
  ClearCalls();
  Run(addr::Lobby_DeliverGamePayload, {kScratch, 0});
  // 0xFFFFFFFF is -1 as a signed size and has to deliver nothing, as 0 does. Taken as unsigned it
  // would send the walk far past the buffer.
  Run(addr::Lobby_DeliverGamePayload, {kScratch, 0xFFFFFFFFu});
  EXPECT_TRUE(CallsTo(kRoutine).empty());
}

TEST_F(PlayerListTest, SettersAndTheWaitsOfStates6And35) {
  EXPECT_EQ(Run(addr::Lobby_SetEventHandler, {0x82320000u}), 0u);
  EXPECT_EQ(U32(ls::kEventHandler), 0x82320000u);
  Run(addr::Lobby_SetReadyCheck, {3});
  EXPECT_EQ(U32(ls::kReadyCheck), 3u);
  PutFloat(ls::kClock, 10.0f);
  // The nine lowest bits are all set so that each bit cleared on the way shows. The calls that
  // follow build on one another, and their order matters for the expected words.
  PutU32(ls::kFlags, 0x1FF);
  const auto before = Snapshot();
  Run(addr::Lobby_StartConnectWait);
  EXPECT_EQ(State(), 6u);
  // The wait of state 6 ends 7 after the clock: 10 + 7.
  EXPECT_EQ(Float(ls::kDeadline), 17.0f);
  Run(addr::Lobby_AbortState6);
  EXPECT_EQ(State(), 0u);
  // Leaving state 6 clears 0x100 and no other bit: 0x1FF becomes 0x0FF.
  EXPECT_EQ(Flags(), 0x0FFu);
  Run(addr::Lobby_StartState35);
  EXPECT_EQ(State(), 35u);
  // State 35 waits longer, 9 after the clock. Entering it also clears flag 0x2, which takes 0x0FF
  // to 0x0FD, and sets the migration byte.
  EXPECT_EQ(Float(ls::kDeadline), 19.0f);
  EXPECT_EQ(U8(ls::kMigrationByte), 1u);
  EXPECT_EQ(Flags(), 0x0FDu);
  Run(addr::Lobby_AbortState35);
  EXPECT_EQ(State(), 0u);
  // The abort clears 0x10 and the migration byte. It does not bring back the 0x2 that entering the
  // state had cleared.
  EXPECT_EQ(Flags(), 0x0EDu);
  EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  // The snapshot dates from before the first wait, so this covers all four transitions together:
  // they may touch the state, the flag word and the migration byte, and nothing else.
  EXPECT_TRUE(before.ChangesOutside({{ls::kState, 8}, {ls::kFlags, 4}, {ls::kMigrationByte, 1}}).empty());
  Run(addr::Lobby_Nop);
}

TEST_F(PlayerListTest, PropertyListsCopyWholeOrNotAtAll) {
  // A list has its entry pointer at 4 and its entry count at 8. An entry takes 24 bytes, so the
  // two laid here make 48.
  const uint32_t source = kScratch, entries = kScratch + 0x100, dest = kScratch + 0x800, buffer = kScratch + 0x900;
  PutU32(source + 4, entries);
  PutU8(source + 8, 2);
  for (uint32_t i = 0; i < 48; ++i) PutU8(entries + i, uint8_t(i + 1));
  auto before = Snapshot();
  // The third argument is the room in the buffer, counted in entries. With room for 1 of the 2,
  // neither the list nor the buffer is touched.
  Run(addr::PropertyList_Copy, {dest, buffer, 1, source});
  EXPECT_TRUE(before.Changes().empty());
  Run(addr::PropertyList_Copy, {dest, buffer, 2, source});
  EXPECT_EQ(U8(dest + 8), 2u);
  // The copy points to its own buffer and not to the source's entries, so later changes to the
  // source do not reach it.
  EXPECT_EQ(U32(dest + 4), buffer);
  EXPECT_EQ(Bytes(buffer, 48), Bytes(entries, 48));
}

TEST_F(PlayerListTest, TheSendBudget) {
  constexpr uint32_t kContext = 0x40300000u;
  PutU32(0x847D2408u, kContext);
  struct Case {
    uint32_t second, update, snapshot, flag;
    int32_t left;
  };
  // The numbers fit 8192 less the larger of second + update and snapshot: 8192 - 1200 = 6992, and
  // 8192 - 5000 = 3192 once the snapshot is the larger. With the flag set the snapshot is left out
  // and 6992 returns. The last case is overdrawn, 8192 - 9000 = -808.
  const Case cases[] = {{1000, 200, 0, 0, 6992}, {1000, 200, 5000, 0, 3192}, {1000, 200, 5000, 1, 6992},
                        {9000, 0, 0, 1, -808}};
  for (const Case& c : cases) {
    PutU32(kContext + 84, c.second);
    PutU32(kContext + 60, c.update);
    PutU32(kContext + 28, c.snapshot);
    // The cast matters for the overdrawn case, where the answer is negative.
    EXPECT_EQ(int32_t(Run(addr::Lobby_SendSpaceLeft, {c.flag})), c.left);
    // There is space when the request is smaller than what is left; a request for exactly the rest
    // is refused.
    EXPECT_EQ(Run(addr::Lobby_HasSendSpace, {uint32_t(c.left - 1), c.flag}), 1u);
    EXPECT_EQ(Run(addr::Lobby_HasSendSpace, {uint32_t(c.left), c.flag}), 0u);
  }
}

// The player queries, on the lobby's own list.
TEST_F(PlayerListTest, PlayerQueriesFindByIdByReferenceAndByOrder) {
  constexpr uint32_t L = ls::kSession;
  auto rec = [](uint32_t s) { return ls::kSession + 264 + 80 * s; };
  Lay({4, 1, 6}, L);
  PutU64(rec(4) + 8, 0x44);
  PutU64(rec(1) + 8, 0x11);
  PutU64(rec(6) + 8, 0x66);
  struct Case {
    uint32_t routine, r3, r4, answer;
  };
  PutU64(kScratch, 0x11);
  PutU64(kScratch + 8, 0x99);
  // A copy of slot 1's record elsewhere, and one whose id differs.
  const uint32_t copy = kScratch + 0x100, stranger = kScratch + 0x200, ghost = kScratch + 0x300;
  // A reference carries both a slot and an id. The copy matches slot 1 in both, the stranger has
  // the right slot with a wrong id, and the ghost has slot 4's id under a slot number out of
  // range.
  PutU8(copy, 1);
  PutU64(copy + 8, 0x11);
  PutU8(stranger, 1);
  PutU64(stranger + 8, 0x12);
  PutU8(ghost, 9);
  PutU64(ghost + 8, 0x44);
  // The routines trust different parts of a record. FindByRef goes to the slot and then wants the
  // same id, so the ghost finds nothing. IsFirst compares ids with the first player's, 0x44, and
  // so accepts the ghost, while Lookup asks for a valid record first and refuses it.
  const Case cases[] = {
      {addr::Lobby_OrderPositionOf, 4, 0, 0},
      {addr::Lobby_OrderPositionOf, 6, 0, 2},
      {addr::Lobby_OrderPositionOf, 3, 0, 0xFFFFFFFFu},
      {addr::Lobby_OrderPositionOf, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},
      {addr::Lobby_OrderPositionOf, 8, 0, 0xFFFFFFFFu},
      {addr::Lobby_FindPlayerById, kScratch, 0, rec(1)},
      {addr::Lobby_FindPlayerById, kScratch + 8, 0, 0},
      {addr::Lobby_FindPlayerById, 0, 0, 0},
      {addr::PlayerList_FindByRef, L, copy, rec(1)},
      {addr::PlayerList_FindByRef, L, stranger, 0},
      {addr::PlayerList_FindByRef, L, 0, 0},
      {addr::PlayerList_FindByRef, L, ghost, 0},
      {addr::LobbyPlayer_IsFirst, rec(4), 0, 1},
      {addr::LobbyPlayer_IsFirst, rec(1), 0, 0},
      {addr::LobbyPlayer_IsFirst, ghost, 0, 1},  // slot byte 9 still compares ids
      {addr::LobbyPlayer_IsFirst, 0, 0, 0},
      {addr::LobbyPlayer_Lookup, rec(4), 0, 1},
      {addr::LobbyPlayer_Lookup, ghost, 0, 0},   // not valid
      {addr::LobbyPlayer_Lookup, rec(6), 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.routine, {c.r3, c.r4}), c.answer) << std::hex << c.routine << " " << c.r3;
  PutU8(ghost, 0xFF);
  // The unused mark 0xFF does stop IsFirst, although the id still equals the first player's.
  EXPECT_EQ(Run(addr::LobbyPlayer_IsFirst, {ghost}), 0u);
  // All eight order words are compared, whatever the count; the found record must be in use.
  PutU32(L + 228 + 4 * 7, 3);
  // The count is 3, yet the search reaches the last order word and answers position 7. A value
  // left behind the count can therefore still be found.
  EXPECT_EQ(Run(addr::PlayerList_OrderPositionOf, {L, 3}), 7u);
  PutU8(rec(1), 0xFF);
  // The copy still matches slot 1 by number and id, but that record is now marked unused.
  EXPECT_EQ(Run(addr::PlayerList_FindByRef, {L, copy}), 0u);
  // An empty lobby has no first player.
  Lay({}, L);
  EXPECT_EQ(Run(addr::LobbyPlayer_IsFirst, {copy}), 0u);
}

TEST_F(PlayerListTest, TheLocalPlayerOfAUserIsTheFirstLocalRecordWithItsIndex) {
  constexpr uint32_t L = ls::kSession;
  auto rec = [](uint32_t s) { return ls::kSession + 264 + 80 * s; };
  Lay({2, 5, 7}, L);
  // Slot 2 remote with user byte 1, slot 5 local with user 1, slot 7 local with user 3.
  PutU8(rec(2) + 53, 1);
  PutU8(rec(5) + 53, 1);
  PutU8(rec(7) + 53, 3);
  // Each record but slot 2's counts as local: slot 2 lies 2 * 80 = 160 bytes into the records.
  Stub(addr::LobbyPlayer_AddressIsLocal,
       [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 != ls::kSession + 264 + 160; });
  // For user 1 the walk meets slot 2 first, which has the right index but is remote, and goes on
  // to slot 5. Users without a local record, and indexes out of range, answer 0.
  const std::pair<uint32_t, uint32_t> cases[] = {{1, rec(5)}, {3, rec(7)}, {0, 0}, {2, 0}, {4, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& [user, answer] : cases) EXPECT_EQ(Run(addr::Lobby_FindLocalPlayerByUser, {user}), answer) << user;
}

TEST_F(PlayerListTest, APlayerIsLocalWhenValidAndItsAddressIsThisConsoles) {
  Lay({2, 5}, ls::kSession);
  auto rec = [](uint32_t s) { return ls::kSession + 264 + 80 * s; };
  Stub(addr::LobbyPlayer_AddressIsLocal,
       [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == ls::kSession + 264 + 80 * 5 ? 0x100 : 0; });
  struct Case {
    uint32_t player, answer;
    size_t address_checks;
  };
  // An invalid record is not asked about its address.
  for (const Case& c : {Case{rec(5), 1, 1}, Case{rec(2), 0, 1}, Case{rec(3), 0, 0}, Case{0, 0, 0}}) {
    ClearCalls();
    const auto before = Snapshot();
    // The register is set and read directly so that the check covers all 64 bits of the answer.
    ctx().r3.u64 = c.player;
    CallGuest(addr::LobbyPlayer_IsLocal);
    EXPECT_EQ(ctx().r3.u64, c.answer) << std::hex << c.player;
    EXPECT_EQ(CallsTo(addr::LobbyPlayer_AddressIsLocal).size(), c.address_checks) << std::hex << c.player;
    if (c.address_checks != 0) EXPECT_EQ(CallsTo(addr::LobbyPlayer_AddressIsLocal)[0].r3(), c.player);
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(PlayerListTest, TheLinkScoreScalesTheEntryOfThePlayersConnection) {
  constexpr uint32_t kSlot = 0x40600000u;
  const uint32_t p = ls::kSession + 264;
  Lay({0}, ls::kSession);
  PutFloat(0x82008E6Cu, 2.0f);
  // The word just before the table serves as entry -1, the one taken for a connection whose state
  // is below 3.
  PutFloat(0x847F89B4u, 1.5f);  // index -1
  // Entry k holds k + 0.25, so each score tells which entry it came from.
  for (uint32_t k = 0; k < 16; ++k) PutFloat(0x847F89B8u + 4 * k, float(k) + 0.25f);
  uint32_t slot = kSlot;
  // Captured by reference, so each case can change what the lookup finds without a new stub.
  Stub(addr::LobbyPlayer_FindSlot, [&slot](vela::PPCContext& x, uint8_t*) { x.r3.u64 = slot; });
  auto score = [&]() {
    ctx().r3.u64 = p;
    CallGuest(addr::LobbyPlayer_LinkScore);
    return ctx().f1.f64;
  };
  struct Case {
    uint32_t flags, state, peer, slot;
    double answer;
  };
  // Each entry is doubled by the factor laid above: entry 3 gives 3.25 * 2 = 6.5, entry 15 gives
  // 30.5 and entry -1 gives 3.0. No session flag, no slot, index 16 and index -2 all score 0.0
  // instead of reading outside the table.
  const Case cases[] = {
      {1, 5, 3, kSlot, 6.5},  {1, 3, 15, kSlot, 30.5}, {1, 2, 3, kSlot, 3.0},        // state below 3: entry -1
      {0, 5, 3, kSlot, 0.0},  {1, 5, 3, 0, 0.0},       {1, 5, 16, kSlot, 0.0},       // past the table
      {1, 5, 0xFFFFFFFEu, kSlot, 0.0},
  };
  for (const Case& c : cases) {
    PutU32(ls::kFlags, c.flags);
    PutU32(kSlot + ls::kSlotState, c.state);
    PutU32(kSlot + 2524, c.peer);
    slot = c.slot;
    EXPECT_DOUBLE_EQ(score(), c.answer) << c.state << " " << c.peer;
  }
  PutU32(ls::kFlags, 1);
  PutU8(p, 0xFF);  // not valid
  slot = kSlot;
  // Flag and slot are in order again, so the invalid record alone brings the score to 0.
  EXPECT_DOUBLE_EQ(score(), 0.0);
}

}  // namespace
