// The removal notice: a removed player leaves the pending table of command 7, is reported (event 4)
// while the session is reported, a joined console tells its host {11, own slot, removed slot}, and a record
// the list does not hold changes nothing.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Runs the routines that remove, add and drop lobby players on session records laid out by hand in
// guest memory, then checks the recorded calls and the bytes left behind. The first fixture
// exercises the removal notice itself. The second stubs that notice and tests the routines that
// call it or queue requests around it. Because the lower routines are stubs, the list keeps its
// records after a removal, so a table of cases can act on the same player repeatedly. Calls must
// be cleared before each case, since the checks count them.
constexpr uint32_t kPendingCount = 0x847F7264u, kPendingPlayers = 0x847F7268u;
constexpr uint32_t kHostSlot = 0x40300000u;
uint32_t Rec(uint32_t s) { return ls::kSession + 264 + 80 * s; }

class PlayerRemovalTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    // A first byte of 0xFF marks a record as free; an occupied one holds its own slot number
    // there, as slots 0 and 2 do below.
    for (uint32_t s = 0; s < 8; ++s) PutU8(Rec(s), 0xFF);
    // Host in slot 0 (first in join order), the removed player in slot 2.
    PutU32(ls::kSession + 228, 0);
    PutU32(ls::kSession + 232, 2);
    PutU32(ls::kSession + 904, 2);
    PutU8(Rec(0), 0);
    PutU64(Rec(0) + 8, 0x100);
    PutU8(Rec(2), 2);
    PutU64(Rec(2) + 8, 0x102);
    // The lambda reads host_slot_ at call time, so a case can change the answer without installing
    // the stub again.
    Stub(addr::LobbyPlayer_FindSlot, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = host_slot_; });
    // Own slot 5 differs from the host's 0 and the removed 2, so swapped bytes in the notice would
    // show.
    Stub(addr::Lobby_LocalUserSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 5; });
    // With PlayerList_Remove stubbed, Rec(2) stays listed and each case can remove it anew.
    for (const uint32_t a : {addr::NetHostSlot_Send, addr::Lobby_PostEvent, addr::PlayerList_Remove}) Stub(a);
  }
  uint32_t host_slot_ = kHostSlot;
};

TEST_F(PlayerRemovalTest, EventAndHostNoticeFollowTheReportRoleAndLeavingMask) {
  struct Case {
    uint8_t reported;
    uint32_t role, flags, slot;
    size_t events, sends;
  };
  const Case cases[] = {
      {0, 1, 0, kHostSlot, 0, 0},     // not reported: removal only
      {1, 0, 0, kHostSlot, 1, 0},     // this console hosts: event, no notice
      {1, 1, 0, kHostSlot, 1, 1},     // joined: event and notice
      {1, 1, 0x20, kHostSlot, 1, 0},  // leaving
      {1, 1, 0x08, kHostSlot, 1, 0},  // tearing down
      {1, 1, 0, 0, 1, 0},             // the host has no slot: notice skipped
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU8(ls::kSessionReady, c.reported);
    PutU32(ls::kSession + 4, c.role);
    PutU32(ls::kFlags, c.flags);
    host_slot_ = c.slot;
    Run(addr::Lobby_OnPlayerRemoved, {Rec(2)});
    EXPECT_EQ(CallsTo(addr::Lobby_PostEvent).size(), c.events) << c.role << " " << c.flags;
    if (c.events == 1) {
      EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 4u);
      EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r4(), Rec(2));
    }
    ASSERT_EQ(CallsTo(addr::NetHostSlot_Send).size(), c.sends);
    if (c.sends == 1) {
      const auto& send = CallsTo(addr::NetHostSlot_Send)[0];
      // The three bytes are read back through the pointer passed in r4 once the run has ended; r5
      // is 3, the number of bytes checked.
      EXPECT_EQ(send.r3(), kHostSlot);
      EXPECT_EQ(send.r5(), 3u);
      EXPECT_EQ(send.r6(), 1u);
      EXPECT_EQ(U8(send.r4()), 11u);
      EXPECT_EQ(U8(send.r4() + 1), 5u);
      EXPECT_EQ(U8(send.r4() + 2), 2u);
    }
    // The removal is expected in each case, even where neither the event nor the notice goes out.
    ASSERT_EQ(CallsTo(addr::PlayerList_Remove).size(), 1u);
    EXPECT_EQ(CallsTo(addr::PlayerList_Remove)[0].r4(), Rec(2));
  }
}

TEST_F(PlayerRemovalTest, APlayerRemovedWhileCommand7WaitsIsNoLongerPending) {
  PutU32(ls::kState, 7);
  PutU32(kPendingCount, 3);
  PutU32(kPendingPlayers, Rec(0));
  PutU32(kPendingPlayers + 4, Rec(2));
  // The removed player is entered twice, so clearing just the first match would fail. Matches
  // become 0 in place; later entries do not move up.
  PutU32(kPendingPlayers + 8, Rec(2));
  Run(addr::Lobby_OnPlayerRemoved, {Rec(2)});
  EXPECT_EQ(U32(kPendingPlayers), Rec(0));
  EXPECT_EQ(U32(kPendingPlayers + 4), 0u);
  EXPECT_EQ(U32(kPendingPlayers + 8), 0u);
  // Outside command 7 the table is left alone.
  PutU32(ls::kState, 8);
  // The run above zeroed this entry, so it is planted again before checking that state 8 leaves
  // it.
  PutU32(kPendingPlayers + 4, Rec(2));
  Run(addr::Lobby_OnPlayerRemoved, {Rec(2)});
  EXPECT_EQ(U32(kPendingPlayers + 4), Rec(2));
}

TEST_F(PlayerRemovalTest, ARecordTheListDoesNotHoldChangesNothing) {
  PutU8(ls::kSessionReady, 1);
  PutU32(ls::kSession + 4, 1);
  const uint32_t stranger = kScratch;
  // The stranger claims slot 2 like the listed player, but its id is 0x999 instead of 0x102, so a
  // matching slot byte alone must not be enough. The session is reported and joined, which would
  // otherwise bring both event and notice.
  PutU8(stranger, 2);
  PutU64(stranger + 8, 0x999);
  Run(addr::Lobby_OnPlayerRemoved, {stranger});
  Run(addr::Lobby_OnPlayerRemoved, {0});
  EXPECT_TRUE(CallsTo(addr::Lobby_PostEvent).empty());
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
  EXPECT_TRUE(CallsTo(addr::PlayerList_Remove).empty());
}

// Adding, dropping and dropping by connection, with the routines below them stubbed.
class PlayerDropTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::Lobby_OnPlayerRemoved, addr::Talkers_RemoveSlot, addr::NetHostSlot_Close}) Stub(a);
  }
};

TEST_F(PlayerDropTest, AnAddedRemotePlayerQueuesCommand5WithItsIdAndPrivateSlotByte) {
  // Kept 0x400 past kScratch because the blocks read back below are written to kScratch and would
  // overwrite the player.
  const uint32_t p = kScratch + 0x400;
  PutU64(p + 8, 0x0102030405060708ull);
  PutU8(p + 54, 1);
  for (const int32_t answer : {3, -1}) {
    // The answer is sign-extended to the full 64-bit register, so -1 arrives as a negative value.
    // A refused add must pass it on and leave the write index where it was.
    Stub(addr::Lobby_AddPlayer, [answer](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(answer)); });
    const uint32_t before = WriteIndex();
    EXPECT_EQ(Run(addr::Lobby_AddRemotePlayer, {p, uint64_t(-1)}), uint32_t(answer));
    if (answer < 0) {
      EXPECT_EQ(WriteIndex(), before);
      continue;
    }
    EXPECT_GT(WriteIndex(), before);
    EXPECT_EQ(Run(addr::LobbyMsg_GetTag, {kQueue}), 5u);
    Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 8});
    EXPECT_EQ(U64(kScratch), 0x0102030405060708ull);
    // The byte at +54 travels as a 4-byte block. Blocks are read in the order they were queued,
    // with the size they were queued with.
    Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 4});
    EXPECT_EQ(U32(kScratch), 1u);
  }
}

TEST_F(PlayerDropTest, CloseDisconnectsConnectedSlotsNoPlayerIsBoundTo) {
  constexpr uint32_t kSlotBase = 0x40400000u;
  const uint32_t pool = ls::kConnectionTable;
  PutU32(pool + ls::kTableSlots, 3);
  // Slot 0 connected with a player, slot 1 connected without, slot 2 connecting without.
  const uint32_t states[] = {5, 5, 3};
  for (uint32_t h = 0; h < 3; ++h) PutU32(kSlotBase + 0x1000 * h + ls::kSlotState, states[h]);
  Stub(addr::NetHost_GetSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kSlotBase + 0x1000 * x.r4.u32; });
  // Only connection index 0 has a player. The argument is compared before the result overwrites
  // the same register.
  Stub(addr::Lobby_FindPlayerByConnectionIndex, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == 0; });
  const uint32_t p = Rec(3);
  PutU8(p, 3);
  struct Case {
    uint32_t voice, close;
    size_t talkers, closes;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kSession + 12, c.voice);
    // With close 0 the argument is 0x100, which is nonzero as a word but 0 in its low byte, so no
    // close is expected.
    Run(addr::Lobby_DropPlayer, {p, c.close | 0x100});  // only the low byte is the flag
    EXPECT_EQ(Run(addr::LobbyMsg_GetTag, {kQueue}), 13u);
    // Reading the whole 80-byte record also empties the queue, so the next case finds its own tag
    // 13 at the head.
    Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 80});
    EXPECT_EQ(U8(kScratch), 3u);
    ASSERT_EQ(CallsTo(addr::Talkers_RemoveSlot).size(), c.talkers);
    if (c.talkers) EXPECT_EQ(CallsTo(addr::Talkers_RemoveSlot)[0].r3(), 3u);
    ASSERT_EQ(CallsTo(addr::Lobby_OnPlayerRemoved).size(), 1u);
    ASSERT_EQ(CallsTo(addr::NetHostSlot_Close).size(), c.closes);
    if (c.closes) {
      // Slot 1 is the one closed: slot 0 has a player and slot 2 is only in state 3.
      EXPECT_EQ(CallsTo(addr::NetHostSlot_Close)[0].r3(), kSlotBase + 0x1000);
      EXPECT_EQ(CallsTo(addr::NetHostSlot_Close)[0].r4(), 0u);
    }
  }
}

TEST_F(PlayerDropTest, DroppingByConnectionTakesRemotePlayersOfThatIndexAndThoseWithoutSlot) {
  Stub(addr::Lobby_DropPlayer);
  for (uint32_t s = 0; s < 8; ++s) PutU8(Rec(s), 0xFF);
  // Join order 0 (local), 1 (slot peer 2), 2 (slot peer 4), 3 (slot still connecting), 4 (no slot).
  for (uint32_t s = 0; s < 5; ++s) {
    PutU32(ls::kSession + 228 + 4 * s, s);
    PutU8(Rec(s), uint8_t(s));
  }
  PutU32(ls::kSession + 904, 5);
  constexpr uint32_t kSlots = 0x40500000u;
  const uint32_t slot_state[] = {5, 5, 5, 2}, peer[] = {0, 2, 4, 2};  // slot 3 below state 3: index -1
  for (uint32_t s = 0; s < 4; ++s) {
    PutU32(kSlots + 0x1000 * s + ls::kSlotState, slot_state[s]);
    PutU32(kSlots + 0x1000 * s + 2524, peer[s]);
  }
  Stub(addr::LobbyPlayer_IsLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == Rec(0); });
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& x, uint8_t*) {
    // Turns the record address back into a slot number: Rec(4) lies 320 bytes after Rec(0), and
    // 320 / 80 = 4 gets no connection slot.
    const uint32_t s = (x.r3.u32 - Rec(0)) / 80;
    x.r3.u64 = s < 4 ? kSlots + 0x1000 * s : 0;
  });
  struct Case {
    int32_t connection;
    std::vector<uint32_t> dropped;
  };
  // For 2, Rec(1) matches by peer and Rec(4) goes for lack of a slot. Rec(3) also has peer 2, but
  // its state 2 makes its index -1, so it goes only in the -1 case. Rec(0) is local and stays
  // throughout.
  const Case cases[] = {{2, {Rec(1), Rec(4)}}, {4, {Rec(2), Rec(4)}}, {-1, {Rec(3), Rec(4)}}, {7, {Rec(4)}}};
  for (const Case& c : cases) {
    ClearCalls();
    Run(addr::Lobby_DropPlayersOfConnection, {uint32_t(c.connection), 1});
    const auto calls = CallsTo(addr::Lobby_DropPlayer);
    ASSERT_EQ(calls.size(), c.dropped.size()) << c.connection;
    for (size_t i = 0; i < calls.size(); ++i) {
      // Drops are expected in join order, and the second argument is handed on unchanged to each.
      EXPECT_EQ(calls[i].r3(), c.dropped[i]);
      EXPECT_EQ(calls[i].r4(), 1u);
    }
  }
}

}  // namespace
