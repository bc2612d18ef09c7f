// Joining a hosted session: the connection to the host, the joining side's connection events, the end of the
// wait, the host-data lookup, the player-list request and the player value.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Follows a console that joins somebody else's session: it connects to the host, sends its join
// request once the first connection stands, and waits to be accepted. The tests call the routines
// of this path one at a time and set up the state that the step before would have left. Bit 0x100
// of the flags marks a join still under way; the failure paths clear it and post an event.
// Connection events go through Event, which writes the connection count before the handler reads
// it.
constexpr uint32_t kPool = ls::kConnectionTable;
constexpr uint32_t kSlot = 0x40E00000u, kContext = 0x40F00000u;
uint32_t Player(uint32_t slot) { return ls::kSession + 264 + 80 * slot; }

// Gives the local player record and the context's address recognisable byte patterns, so that a
// test can tell from which of them a part of a packet was copied. The clock stands at 5.
class JoiningTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::NetHost_SetEventHandler, addr::NetHost_SetOtherHandler, addr::XnAddr_ToSockAddr,
                             addr::NetAddr_FormatText, addr::NetHost_AcceptPeer, addr::NetPoolEvent_Name,
                             addr::Lobby_PostEvent, addr::Lobby_LeaveOrClear, addr::NetHostSlot_Send,
                             addr::NetConnPool_SendAll, addr::Lobby_DropPlayersOfConnection, addr::Lobby_OnHostLost,
                             addr::XNetQosRelease}) {
      Stub(a);
    }
    Stub(addr::NetHost_GetSlot, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = slot_; });
    // Just the command equal to pending_ counts as pending; the default 0 leaves the commands used
    // here free.
    Stub(addr::Lobby_IsCommandPending, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == pending_; });
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x847F8A00u; });
    Stub(addr::NetAddr_ToXnAddr, [this](vela::PPCContext& x, uint8_t*) { PutU8(x.r5.u32, 0xC7); });
    PutU32(0x847D2408u, kContext);
    for (uint32_t i = 0; i < 36; ++i) PutU8(kContext + 384 + i, uint8_t(0x90 + i));
    for (uint32_t i = 0; i < 80; ++i) PutU8(0x847F8A00u + i, uint8_t(i));
    PutFloat(ls::kClock, 5.0f);
  }
  void Event(uint32_t peer, uint32_t event, uint32_t connected) {
    PutU32(kPool + 32, connected);
    Run(addr::Lobby_OnClientPoolEvent, {kPool, peer, event, 0});
  }
  uint32_t slot_ = kSlot, pending_ = 0;
};

TEST_F(JoiningTest, ConnectingToTheHostInstallsTheJoiningSideAndQueuesTheWait) {
  // A leftover acceptance from an earlier session would end the wait at once, so the routine has
  // to clear it.
  PutU8(ls::kAccepted, 1);
  Run(addr::Lobby_ConnectToHost);
  EXPECT_EQ(U32(ls::kSession + 4), 1u);
  EXPECT_EQ(CallsTo(addr::NetHost_SetEventHandler)[0].r4(), addr::Lobby_OnClientPoolEvent);
  EXPECT_EQ(CallsTo(addr::NetHost_SetOtherHandler)[0].r4(), addr::Lobby_ReceiveJoinerPacket);
  const auto convert = CallsTo(addr::XnAddr_ToSockAddr)[0];
  EXPECT_EQ(convert.r3(), kContext);
  EXPECT_EQ(convert.r4(), 0x847D8DD4u);
  EXPECT_EQ(convert.r5(), 0x847D8DCCu);
  const auto accept = CallsTo(addr::NetHost_AcceptPeer)[0];
  EXPECT_EQ(uint16_t(accept.r5()), 45000u);
  EXPECT_EQ(accept.r6(), 1u);
  EXPECT_EQ(U8(ls::kAccepted), 0u);
  EXPECT_EQ(Held(), TagBytes(6));
}

TEST_F(JoiningTest, AFailedFirstConnectionEndsTheJoinOnce) {
  struct Case {
    uint32_t event, connected, flags;
    bool fails;
  };
  // Event 1 ends the join when no connection is left, and event 0 when the count is still 1. With
  // a further connection, without bit 0x100 or for event 3 nothing is posted.
  const Case cases[] = {{1, 0, 0x101, true}, {1, 0, 0x001, false}, {0, 1, 0x101, true}, {0, 2, 0x101, false},
                        {1, 1, 0x101, false}, {3, 0, 0x101, false}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kFlags, c.flags);
    // A failure sets the deadline back to zero, so each case needs a fresh one.
    PutFloat(ls::kDeadline, 40.0f);
    Event(0, c.event, c.connected);
    const auto post = CallsTo(addr::Lobby_PostEvent);
    ASSERT_EQ(post.size(), c.fails ? 1u : 0u) << c.event << " " << c.connected;
    if (!c.fails) continue;
    EXPECT_EQ(post[0].r3(), 22u);
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOrClear).size(), 1u);
    // Clearing this bit is what keeps a second failure from ending the join again, as the case
    // with flags 0x001 shows.
    EXPECT_EQ(Flags(), c.flags & ~0x100u);
    EXPECT_EQ(Float(ls::kDeadline), kZeroValue);
  }
}

TEST_F(JoiningTest, TheHostsConnectionCarriesTheJoinRequest) {
  PutU32(ls::kFlags, 0x101);
  Event(3, 2, 1);
  const auto send = CallsTo(addr::NetHostSlot_Send);
  ASSERT_EQ(send.size(), 1u);
  EXPECT_EQ(send[0].r3(), kSlot);
  // One type byte, a four-byte action and an 80-byte player record make 85.
  EXPECT_EQ(send[0].r5(), 85u);
  EXPECT_EQ(send[0].r6(), 1u);
  const uint32_t request = send[0].r4();
  EXPECT_EQ(U8(request), 7u);
  EXPECT_EQ(U32(request + 1), 2u);
  EXPECT_EQ(Bytes(request + 5, 16), Bytes(0x847F8A00u, 16));
  // The record starts at byte 5 and its address field at 5 + 16 = 21. That part comes from the
  // network context and not from the local record, whose own bytes there are 16, 17 and so on.
  EXPECT_EQ(Bytes(request + 21, 36), Bytes(kContext + 384, 36));
  EXPECT_EQ(U8(request + 5 + 52), 1u);  // the offline console's NAT answer
  // Addresses are kept per connection, 36 bytes apart, so peer 3 has its entry at 108.
  EXPECT_EQ(U8(0x847F72C9u + 36 * 3), 0xC7u);
  // Three tables hold a 1288-byte record for each connection; all three must get the peer number
  // and the current clock.
  for (const uint32_t array : {0x847E4310u, 0x847E9390u, 0x847EE410u}) {
    const uint32_t record = array + 1288 * 3;
    EXPECT_EQ(U32(record), 3u);
    EXPECT_EQ(Float(record + 8), 5.0f);
  }
  EXPECT_EQ(U32(0x847E4310u + 1288 * 3 + 4), 1u);
  EXPECT_EQ(U32(0x847EE410u + 1288 * 3 + 4), 0u);
  // A second connection sends nothing; no slot for the host is fatal; a deleted session takes nothing.
  ClearCalls();
  Event(4, 2, 2);
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
  slot_ = 0;
  Event(3, 2, 1);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  ClearCalls();
  slot_ = kSlot;
  // Command 14 in the queue means that the session is being deleted, so the slot is present again
  // but no request may go out.
  pending_ = 14;
  Event(3, 2, 1);
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
}

TEST_F(JoiningTest, ALostHostStartsTheHostLossAndOtherPlayersAreDropped) {
  // Connection 0 leads to the first player, the host, and connection 1 to slot 3. The handler has
  // to tell them apart to choose between host loss and a plain drop.
  Stub(addr::Lobby_FindPlayerByConnectionIndex, [](vela::PPCContext& x, uint8_t*) {
    x.r3.u64 = x.r3.u32 == 0 ? Player(0) : Player(3);
  });
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = Player(0); });
  PutU32(ls::kFlags, 0x001);
  Event(0, 4, 0);
  ASSERT_EQ(CallsTo(addr::Lobby_OnHostLost).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_OnHostLost)[0].r3(), Player(0));
  Event(1, 5, 0);
  ASSERT_EQ(CallsTo(addr::Lobby_DropPlayersOfConnection).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersOfConnection)[0].r3(), 1u);
  PutU32(ls::kFlags, 0x021);  // leaving: every loss only drops
  // The calls are not cleared in this test, so the host-loss count stays at 1 while the drops rise
  // to 2.
  Event(0, 4, 0);
  EXPECT_EQ(CallsTo(addr::Lobby_OnHostLost).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersOfConnection).size(), 2u);
}

TEST_F(JoiningTest, TheWaitsEnd) {
  PutU32(ls::kState, 6);
  PutU8(ls::kAccepted, 1);
  Run(addr::Lobby_WaitResult);
  EXPECT_EQ(State(), 0u);
  EXPECT_TRUE(CallsTo(addr::Lobby_PostEvent).empty());
  // The same wait without acceptance counts as a failed join and ends like a failed connection,
  // with event 22.
  PutU8(ls::kAccepted, 0);
  PutU32(ls::kFlags, 0x101);
  Run(addr::Lobby_WaitResult);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 22u);
  EXPECT_EQ(Flags(), 0x001u);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOrClear).size(), 1u);
}

TEST_F(JoiningTest, TheHostDataLookupFillsTheListFromTheDescription) {
  constexpr uint32_t kLookup = 0x40A10000u, kData = 0x40A20000u;
  // Each byte equals its offset, so a word tells where it was read: 0x1C1D1E1F comes from offset
  // 28.
  for (uint32_t i = 0; i < 112; ++i) PutU8(kData + i, uint8_t(i));
  struct Case {
    uint32_t lookup;
    uint8_t flags;
    bool filled;
  };
  // The description is used when bit 0x08 is set: 0x09 has it and 0x01 does not. The last case has
  // no lookup at all, so there is nothing to release either.
  for (const Case& c : {Case{kLookup, 0x09, true}, Case{kLookup, 0x01, false}, Case{0, 0, false}}) {
    ClearCalls();
    PutU32(0x847F6EB8u, c.lookup);
    PutU8(kLookup + 8, c.flags);
    PutU32(kLookup + 16, kData);
    PutU32(ls::kState, 26);
    PutU32(ls::kFlags, 0x101);
    Run(addr::Lobby_OnHostDataLookup);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(U32(0x847F6EB8u), 0u);
    EXPECT_EQ(CallsTo(addr::XNetQosRelease).size(), c.lookup != 0 ? 1u : 0u);
    if (c.filled) {
      EXPECT_EQ(Bytes(0x847F5838u, 112), Bytes(kData, 112));
      // The pointer must lead to the copy, because the lookup that owned the original has been
      // released by now.
      EXPECT_EQ(U32(0x847D8E28u), 0x847F5838u);
      EXPECT_EQ(U32(0x847D8E2Cu), 0x00010203u);
      EXPECT_EQ(U32(0x847D8DA4u), 0x1C1D1E1Fu);
      EXPECT_EQ(Bytes(0x847D8E10u, 24), Bytes(kLookup + 8, 24));
      EXPECT_TRUE(CallsTo(addr::Lobby_PostEvent).empty());
    } else {
      EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 21u);
      EXPECT_EQ(Flags(), 0x001u);
    }
  }
}

TEST_F(JoiningTest, ThePlayerListRequestGoesToTheHost) {
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = Player(1); });
  Stub(addr::LobbyPlayer_FindSlot, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = slot_; });
  PutU8(Player(1), 1);
  PutFloat(0x847F7E58u, 6.0f);
  PutU32(ls::kRoundStarted, 1);
  Run(addr::Lobby_CmdRequestPlayerList);
  EXPECT_TRUE(Calls().empty());  // the lobby is not open
  PutU8(ls::kOpen, 1);
  Run(addr::Lobby_CmdRequestPlayerList);
  const auto send = CallsTo(addr::NetHostSlot_Send);
  ASSERT_EQ(send.size(), 1u);
  EXPECT_EQ(U8(send[0].r4()), 15u);
  EXPECT_EQ(send[0].r5(), 1u);
  EXPECT_EQ(State(), 31u);
  // The clock at 5 plus the wait of 6 set above.
  EXPECT_EQ(Float(ls::kDeadline), 11.0f);
  EXPECT_EQ(U32(ls::kRoundStarted), 0u);
  // With the first player's slot empty there is no host to ask, which is fatal.
  PutU8(Player(1), 0xFF);
  Run(addr::Lobby_CmdRequestPlayerList);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
}

TEST_F(JoiningTest, ThePlayerValueGoesToThePeersOrTheHost) {
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = Player(0); });
  Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == Player(0) ? Player(2) : 0; });
  Stub(addr::LobbyPlayer_IsLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == Player(2); });
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kSlot; });
  // Says whether the first player has this console's address: if so this console is the host and
  // sends to all connections, otherwise it sends to the host alone.
  bool hosting = false;
  Stub(addr::LobbyPlayer_AddressIsLocal, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = hosting; });
  PutU8(Player(0), 0);
  PutU8(Player(2), 2);
  Run(addr::Lobby_SetPlayerValue, {0x12345});
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());  // not in a session
  PutU32(ls::kFlags, 1);
  Run(addr::Lobby_SetPlayerValue, {0x12345});
  // The value is cut to 16 bits, so 0x12345 is stored and sent as 0x2345. The packet carries the
  // local player's slot, 2, and then the high byte first.
  EXPECT_EQ(U16(Player(2) + 58), 0x2345u);
  const auto send = CallsTo(addr::NetHostSlot_Send);
  ASSERT_EQ(send.size(), 1u);
  EXPECT_EQ(Bytes(send[0].r4(), 4), (std::vector<uint8_t>{10, 2, 0x23, 0x45}));
  hosting = true;
  Run(addr::Lobby_SetPlayerValue, {0x0777});
  ASSERT_EQ(CallsTo(addr::NetConnPool_SendAll).size(), 1u);
  EXPECT_EQ(Bytes(CallsTo(addr::NetConnPool_SendAll)[0].r4(), 4), (std::vector<uint8_t>{10, 2, 0x07, 0x77}));
}

}  // namespace
