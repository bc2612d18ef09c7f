// The lobby packets on the joining side: acceptance by connection, the host's player set, changes, lists,
// migration, values, arbitration and the collected player updates; the connection to a listed player; and
// the buffer of early game packets.
#include <algorithm>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Feeds hand-built packets to the routine that a joined console uses for lobby traffic and checks
// what it changes in the session, the queue and the calls it makes. The first byte of a packet is
// its type, and multi-byte values are big-endian, as guest memory is. Receive copies a packet to
// kPacket and runs the routine; ReceivePlaced does only the run, so that a test can take a
// snapshot between the two. Player slots, flags and the queue are shared guest state, so loops
// over cases put back what an earlier case changed.
constexpr uint32_t kPool = ls::kConnectionTable, kPacket = 0x40500000u;
// Slot records are 80 bytes each and begin at offset 264 of the session: slot 4 lies at 264 + 320
// = 584.
uint32_t Player(uint32_t slot) { return ls::kSession + 264 + 80 * slot; }

// Builds a player record as it travels in a packet: slot in byte 0, id in bytes 8 to 15 with the
// highest byte first, address from byte 16. An id of 0x33 therefore ends up in byte 15 alone.
std::vector<uint8_t> Record(uint8_t slot, uint64_t id, uint8_t address) {
  std::vector<uint8_t> r(80, 0);
  r[0] = slot;
  for (int i = 0; i < 8; ++i) r[8 + i] = uint8_t(id >> (56 - 8 * i));
  r[16] = address;
  return r;
}

// Starts each test inside a session with eight empty slots and peer 1 as the one connection that
// belongs to a player. The routines that would change the player list are stubs, so the player
// count at offset 904 does not move by itself and tests set it to the value they want the routine
// to find.
class JoinerPacketTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Stub(addr::Lobby_FindPlayerByConnectionIndex, [this](vela::PPCContext& x, uint8_t*) {
      x.r3.u64 = x.r3.u32 == bound_peer_ ? Player(0) : 0;
    });
    // This console's address byte is 0xAA.
    Stub(addr::LobbyPlayer_AddressIsLocal, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = U8(x.r3.u32 + 16) == 0xAA; });
    // Stands in for a successful add by marking the slot as used and returning its number. Any
    // remote_answer_ other than ~0u is returned instead, which lets a test play a failed add.
    Stub(addr::Lobby_AddRemotePlayer, [this](vela::PPCContext& x, uint8_t*) {
      const uint32_t slot = x.r4.u32;
      PutU8(Player(slot), uint8_t(slot));
      x.r3.u64 = remote_answer_ == ~0u ? slot : remote_answer_;
    });
    for (const uint32_t a : {addr::Lobby_AddPlayer, addr::Lobby_ConnectToPlayer, addr::Lobby_DropPlayer,
                             addr::Lobby_ApplyPlayerList, addr::Lobby_PostEvent, addr::Lobby_HandleCommonPacket}) {
      Stub(a, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
    }
    // A first byte of 0xFF marks a slot as empty; a record counts as present once that byte holds
    // its slot number.
    for (uint32_t s = 0; s < 8; ++s) PutU8(Player(s), 0xFF);
    PutU32(ls::kFlags, ls::kFlagSession | ls::kFlagHosting | 0x200);
  }
  void Receive(const std::vector<uint8_t>& packet, uint32_t peer = 1) {
    PutBytes(kPacket, packet);
    ReceivePlaced(uint32_t(packet.size()), peer);
  }
  // The packet already lies at kPacket.
  void ReceivePlaced(uint32_t length, uint32_t peer = 1) {
    // 0x77 and 0x88 are mere marks: the test of the shared routine looks for them to prove that
    // the last two arguments are passed on.
    Run(addr::Lobby_ReceiveJoinerPacket, {kPool, peer, kPacket, length, 0x77, 0x88});
  }
  // A player set from the host: n records (the host's first), properties and flags.
  std::vector<uint8_t> PlayerSet(int8_t n, const std::vector<std::vector<uint8_t>>& records, uint8_t flags = 0x08) {
    // The header is 402 bytes and the records follow it. Bytes 2 to 5 form one word, so the 0x2A
    // in byte 5 reads as 0x0000002A; the 0xD1 marks the start of the data at offset 6.
    std::vector<uint8_t> p(402, 0);
    p[0] = 6;
    p[1] = uint8_t(n);
    p[5] = 0x2A;
    p[6] = 0xD1;
    p[390] = flags;
    p[398] = 1;
    // The count in byte 1 is not tied to the records appended here, so a test can claim more
    // records than the packet holds.
    for (const auto& r : records) p.insert(p.end(), r.begin(), r.end());
    return p;
  }
  uint32_t bound_peer_ = 1;
  uint32_t remote_answer_ = ~0u;
};

TEST_F(JoinerPacketTest, PacketsFromAnUnboundConnectionAreRefusedButSetAndChangeAreNot) {
  PutU8(Player(2), 2);
  // Type 0 sets the byte at offset 55 of the named slot and type 1 clears it. From peer 5, which
  // has no player, the packet leads to a printed line and no change.
  Receive({0, 2}, 5);
  EXPECT_EQ(U8(Player(2) + 55), 0u);
  ASSERT_EQ(CallsTo(addr::NetPrintf).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NetPrintf)[0].r3(), 0x82021868u);
  EXPECT_EQ(CallsTo(addr::NetPrintf)[0].r4(), 5u);
  Receive({0, 2}, 1);
  EXPECT_EQ(U8(Player(2) + 55), 1u);
  Receive({1, 2}, 1);
  EXPECT_EQ(U8(Player(2) + 55), 0u);
  // Outside a lobby: five lines and the close of the connections.
  PutU32(ls::kFlags, 0);
  ClearCalls();
  // Type 7 gets past the check for a bound connection, so peer 5 reaches the check for a lobby,
  // which fails because the flags are zero.
  Receive({7, 0, 0, 0, 2}, 5);
  const auto lines = CallsTo(addr::NetPrintf);
  ASSERT_GE(lines.size(), 5u);
  const uint32_t formats[] = {0x8202174Cu, 0x8202174Cu, 0x8202171Cu, 0x8202174Cu, 0x8202174Cu};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i].r3(), formats[i]);
  EXPECT_EQ(Held(), TagBytes(15));
  // An empty packet does nothing.
  const auto before = Snapshot();
  // Cleared after the snapshot, so both checks below cover the empty packet alone.
  ClearCalls();
  ReceivePlaced(0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Written(before).empty());
}

TEST_F(JoinerPacketTest, APlayerSetWithTwoRemotePlayersQueuesTheirRecords) {
  // Must equal the number of records in the packet, or the set is refused; the stubs do not count
  // players up.
  PutU32(ls::kSession + 904, 3);
  PutU32(0x847F7BECu, 100);
  // Slot 0 is the host, slot 1 has this console's address 0xAA and slot 4 is another player, so
  // one record is added as local and two as remote. Peer 9 has no player yet, which must not
  // matter for a player set.
  Receive(PlayerSet(3, {Record(0, 0x10, 0x01), Record(1, 0x11, 0xAA), Record(4, 0x14, 0x02)}), 9);
  EXPECT_EQ(U8(ls::kAccepted), 1u);
  EXPECT_EQ(U32(0x847D8D8Cu), 0x2Au);
  EXPECT_EQ(U32(0x847D8D60u), 1u);
  EXPECT_EQ(U32(0x847D8D64u), 0u);
  const auto local = CallsTo(addr::Lobby_AddPlayer);
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].r3(), kPacket + 402 + 80);
  EXPECT_EQ(local[0].r4(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_AddRemotePlayer).size(), 2u);
  const auto connect = CallsTo(addr::Lobby_ConnectToPlayer);
  ASSERT_EQ(connect.size(), 2u);
  EXPECT_EQ(connect[0].r3(), Player(0));
  EXPECT_EQ(connect[1].r3(), Player(4));
  // The pointer inside the packet is replaced by the address of the data in this console's copy, 6
  // bytes in, since an address from the sender would mean nothing here.
  EXPECT_EQ(U32(kPacket + 394), kPacket + 6);
  EXPECT_EQ(U8(0x847F6DE0u + 8), 1u);
  EXPECT_EQ(U8(0x847F6C60u), 0xD1u);
  EXPECT_EQ(U32(0x847D8DB0u), 0x847F6DE0u);
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
  ASSERT_EQ(Run(addr::LobbyMsg_GetTag, {kQueue}), 7u);
  ASSERT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 4}), 4u);
  // The queue entry is a tag, a count and then the records: 2 times 80 gives the blob of 160
  // bytes.
  EXPECT_EQ(U32(kScratch), 2u);
  ASSERT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 160}), 160u);
  // The queued records are compared with the session's slots, not with the packet.
  EXPECT_EQ(Bytes(kScratch, 80), Bytes(Player(0), 80));
  EXPECT_EQ(Bytes(kScratch + 80, 80), Bytes(Player(4), 80));
  EXPECT_EQ(U32(0x847F7BECu), 0u);  // early game packets dropped
}

TEST_F(JoinerPacketTest, APlayerSetThatDoesNotMatchTheLobbyIsFatal) {
  struct Case {
    int8_t n;
    uint32_t count;
    std::vector<std::vector<uint8_t>> records;
    uint32_t packet_records;  // records actually sent (the claim may be larger)
    bool early_cleared;
  };
  // Each case breaks one rule. In the third, the claim of 9 agrees with the lobby count, so only
  // the packet's length, 402 + 160 bytes, can give it away. The second fails later than the
  // others, after the early packets have been dropped.
  const Case cases[] = {
      {3, 2, {Record(0, 1, 1), Record(1, 2, 0xAA), Record(4, 3, 2)}, 3, false},  // count mismatch
      {2, 2, {Record(1, 2, 0xAA), Record(0xFF, 0, 0)}, 2, true},                 // no remote player
      {9, 9, {Record(0, 1, 1), Record(1, 2, 0xAA)}, 2, false},                   // claims more than it holds
  };
  for (const Case& c : cases) {
    ClearCalls();
    Run(addr::LobbyMsg_Reset, {kQueue});
    PutU32(ls::kSession + 904, c.count);
    PutU32(0x847F7BECu, 100);
    Receive(PlayerSet(c.n, c.records));
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u) << int(c.n);
    EXPECT_EQ(int32_t(CallsTo(addr::Lobby_LeaveOnError)[0].r3()), -2000);
    // However many records are claimed, no more may be processed than were sent, or the routine
    // would read past the end of the packet.
    EXPECT_LE(CallsTo(addr::Lobby_AddRemotePlayer).size() + CallsTo(addr::Lobby_AddPlayer).size(), c.packet_records);
    EXPECT_TRUE(Held().empty());
    EXPECT_EQ(U32(0x847F7BECu), c.early_cleared ? 0u : 100u) << int(c.n);
  }
  // A player set cut short of its header is dropped.
  ClearCalls();
  // At 100 bytes the packet is shorter than the 402-byte header, so it is ignored without ending
  // the lobby.
  Receive(std::vector<uint8_t>(100, 6));
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
}

TEST_F(JoinerPacketTest, PlayerChanges) {
  struct Case {
    uint32_t action;
    uint8_t slot, address;
    // The player count that the routine finds after the change; it is written beforehand because
    // the stubbed add and drop leave it alone.
    uint32_t count_after;
    uint32_t remote_answer;
    std::vector<uint32_t> calls;
    bool fatal;
  };
  // Action 0 adds, 1 drops and 2 calls neither; 5 is unknown and fatal. Slot 9 is out of range,
  // which is ignored for a drop but fatal for an add. Adding or dropping this console's own
  // address is fatal, and so is an add that answers 0xFFFFFFFE.
  const Case cases[] = {
      {2, 3, 1, 2, ~0u, {}, false},
      {1, 3, 1, 2, ~0u, {addr::Lobby_DropPlayer}, false},
      {1, 3, 0xAA, 2, ~0u, {}, true},
      {1, 9, 1, 2, ~0u, {}, false},
      {0, 3, 1, 2, ~0u, {addr::Lobby_AddRemotePlayer}, false},
      {0, 3, 1, 2, 0xFFFFFFFEu, {addr::Lobby_AddRemotePlayer}, true},
      {0, 9, 1, 2, ~0u, {}, true},
      {0, 3, 0xAA, 2, ~0u, {}, true},
      {5, 3, 1, 2, ~0u, {}, true},
      {2, 3, 1, 0, ~0u, {}, true},  // the lobby left without players
  };
  PutU8(ls::kAccepted, 1);
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kSession + 904, c.count_after);
    remote_answer_ = c.remote_answer == ~0u ? ~0u : c.remote_answer;
    // The action is the big-endian word in bytes 1 to 4, so its value sits in byte 4, and the
    // record starts at byte 5.
    std::vector<uint8_t> p = {7, 0, 0, 0, uint8_t(c.action)};
    const auto r = Record(c.slot, 0x33, c.address);
    p.insert(p.end(), r.begin(), r.end());
    Receive(p);
    std::vector<uint32_t> calls;
    for (const auto& call : Calls()) {
      // Only adds and drops are gathered, so that other calls, such as posted events, do not upset
      // the comparison.
      if (call.target == addr::Lobby_DropPlayer || call.target == addr::Lobby_AddRemotePlayer) calls.push_back(call.target);
    }
    EXPECT_EQ(calls, c.calls) << c.action << " " << int(c.slot);
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).empty(), !c.fatal) << c.action << " " << int(c.slot);
    if (c.calls == std::vector<uint32_t>{addr::Lobby_DropPlayer}) EXPECT_EQ(CallsTo(addr::Lobby_DropPlayer)[0].r4(), 1u);
  }
  // Before the host accepted this console changes are ignored.
  PutU8(ls::kAccepted, 0);
  ClearCalls();
  // Action 5 is fatal in the table above, so a missing check for acceptance would show here.
  Receive({7, 0, 0, 0, 5});
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
}

TEST_F(JoinerPacketTest, APlayerListIsAppliedAndStartsTheRound) {
  PutU8(Player(2), 2);
  // The first place in the join order names slot 2 and the count is 1, so a walk over the players
  // meets exactly the record whose two ready bytes are set below.
  PutU32(ls::kSession + 228, 2);
  PutU32(ls::kSession + 904, 1);
  PutU8(Player(2) + 55, 1);
  PutU8(Player(2) + 56, 1);
  // State 31 is the wait that a request for the player list begins; this list is the answer to it.
  PutU32(ls::kState, 31);
  PutU32(0x847D8D60u, 0);
  PutU32(0x847D8D64u, 1);
  std::vector<uint8_t> p = {8, 2};
  for (const auto& r : {Record(2, 1, 1), Record(3, 2, 2)}) p.insert(p.end(), r.begin(), r.end());
  Receive(p);
  const auto apply = CallsTo(addr::Lobby_ApplyPlayerList);
  ASSERT_EQ(apply.size(), 1u);
  EXPECT_EQ(apply[0].r3(), kPacket + 2);
  EXPECT_EQ(apply[0].r4(), 2u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 6u);
  EXPECT_EQ(Flags(), 0x201u);
  EXPECT_EQ(U32(ls::kRoundStarted), 1u);
  EXPECT_EQ(Held(), Concat({TagBytes(8), TagBytes(9)}));
  EXPECT_EQ(U8(Player(2) + 55), 0u);
  EXPECT_EQ(U8(Player(2) + 56), 0u);
  // A list claiming more records than the packet holds is cut to those it holds.
  ClearCalls();
  // The packet has 162 bytes, so (162 - 2) / 80 = 2 records fit, whatever the count says.
  p[1] = 7;
  Receive(p);
  EXPECT_EQ(CallsTo(addr::Lobby_ApplyPlayerList)[0].r4(), 2u);
}

TEST_F(JoinerPacketTest, HostMigrationTakesTheNewSessionInformation) {
  PutU32(ls::kState, 35);
  // With 35 both current and queued twice around a 12, the test shows that the migration ends the
  // current command, takes out both queued copies, keeps the other tag and adds 34 at the end.
  PutTag(35);
  PutTag(12);
  PutTag(35);
  // Bytes 6 to 65 are the 60 bytes of session information, and the records begin at 66.
  std::vector<uint8_t> p(66, 0);
  p[0] = 9;
  p[1] = 1;
  for (uint32_t i = 0; i < 60; ++i) p[6 + i] = uint8_t(0x80 + i);
  const auto r = Record(0, 5, 5);
  p.insert(p.end(), r.begin(), r.end());
  Receive(p);
  EXPECT_EQ(Bytes(0x847F728Cu, 60), std::vector<uint8_t>(p.begin() + 6, p.begin() + 66));
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U8(ls::kMigrationByte), 1u);
  EXPECT_EQ(Flags(), 0x201u);
  EXPECT_EQ(Held(), Concat({TagBytes(12), TagBytes(34)}));
  EXPECT_EQ(CallsTo(addr::Lobby_ApplyPlayerList)[0].r3(), kPacket + 66);
  EXPECT_EQ(CallsTo(addr::Lobby_ApplyPlayerList)[0].r4(), 1u);
}

TEST_F(JoinerPacketTest, ValuesArbitrationAndCollectedUpdates) {
  PutU8(Player(4), 4);
  Receive({10, 4, 0xBE, 0xEF});
  EXPECT_EQ(U16(Player(4) + 58), 0xBEEFu);
  // Slot 5 still has 0xFF in its first byte. The packet is placed before the snapshot so that its
  // own bytes do not count as a change.
  PutBytes(kPacket, {10, 5, 0xBE, 0xEF});  // an empty slot
  const auto before = Snapshot();
  ReceivePlaced(4);
  EXPECT_TRUE(Written(before).empty());
  Receive({12, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(U64(0x847D8E08u), 0x0102030405060708ull);
  EXPECT_EQ(Held(), TagBytes(28));
  for (uint8_t index = 0; index < 3; ++index) {
    ClearCalls();
    // Byte 1 is the index of this record and byte 2 that of the last one. Records are stored one
    // by one, and the list is applied when index 2 arrives, with 2 + 1 = 3 players.
    std::vector<uint8_t> p = {14, index, 2};
    const auto r = Record(index, 0x40 + index, 1);
    p.insert(p.end(), r.begin(), r.end());
    Receive(p);
    EXPECT_EQ(Bytes(0x847F8360u + 80 * index, 80), r);
    EXPECT_EQ(CallsTo(addr::Lobby_ApplyPlayerList).size(), index == 2 ? 1u : 0u);
    EXPECT_EQ(U32(ls::kPlayerRecordsIn), index == 2 ? 1u : 0u);
  }
  EXPECT_EQ(CallsTo(addr::Lobby_ApplyPlayerList)[0].r3(), 0x847F8360u);
  EXPECT_EQ(CallsTo(addr::Lobby_ApplyPlayerList)[0].r4(), 3u);
  std::vector<uint8_t> p = {14, 8, 8};
  // 3 + 80 = 83 is the right length, so it is the index 8, past the eight places 0 to 7, that gets
  // the packet ignored.
  p.resize(83);
  PutBytes(kPacket, p);
  const auto ignored = Snapshot();
  ReceivePlaced(83);
  EXPECT_TRUE(Written(ignored).empty());
}

TEST_F(JoinerPacketTest, OtherTypesGoToTheSharedRoutineWithTheirRegisters) {
  Receive({4, 1, 2, 3, 4});
  const auto shared = CallsTo(addr::Lobby_HandleCommonPacket);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].r3(), kPool);
  EXPECT_EQ(shared[0].r4(), 1u);
  EXPECT_EQ(shared[0].r5(), kPacket);
  EXPECT_EQ(shared[0].r6(), 5u);
  EXPECT_EQ(shared[0].r[4], 0x77u);
  EXPECT_EQ(shared[0].r[5], 0x88u);
  ASSERT_EQ(CallsTo(addr::NetPrintf).size(), 1u);  // the shared routine did not take it
  EXPECT_EQ(CallsTo(addr::NetPrintf)[0].r3(), 0x82021700u);
}

TEST_F(JoinerPacketTest, EarlyGamePacketsAreBufferedAsBundleItems) {
  PutBytes(kScratch, {2, 0xA1, 0xA2, 0xA3, 0xA4});
  Run(addr::Lobby_BufferGamePacket, {kScratch, 5});
  // The first packet has a one-byte type, which is exchanged for the item header 3, 0, 4 with the
  // payload length. This one already has that form and is copied as it is, so the buffer holds 7 +
  // 7 = 14 bytes.
  PutBytes(kScratch + 0x10, {3, 0, 4, 0xB1, 0xB2, 0xB3, 0xB4});
  Run(addr::Lobby_BufferGamePacket, {kScratch + 0x10, 7});
  EXPECT_EQ(U32(0x847F7BECu), 14u);
  EXPECT_EQ(Bytes(0x847F73EBu, 14),
            (std::vector<uint8_t>{3, 0, 4, 0xA1, 0xA2, 0xA3, 0xA4, 3, 0, 4, 0xB1, 0xB2, 0xB3, 0xB4}));
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
  // The 7-byte packet would need 3 + 6 = 9 bytes and bring the fill to 2049. It must be refused
  // whole, with neither the buffer nor its length touched.
  PutU32(0x847F7BECu, 2040);
  const auto before = Snapshot();
  Run(addr::Lobby_BufferGamePacket, {kScratch, 7});
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  EXPECT_TRUE(Written(before).empty());
}

TEST_F(JoinerPacketTest, ConnectingToAPlayerOpensAPoolConnectionOnlyWhenNoneExists) {
  // Puts the real routine back in place of the stub from SetUp.
  Install(addr::Lobby_ConnectToPlayer, guest::Lobby_ConnectToPlayer);
  PutU32(0x847D2408u, 0x40900000u);
  // The stubs below capture these by reference, so changing them between runs changes the answers.
  // -1 stands for no slot with that address, and 0 in mapped for an address that cannot be
  // converted.
  int32_t found = -1;
  uint32_t mapped = 1;
  Stub(addr::XnAddr_ToSockAddr, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = mapped; });
  Stub(addr::NetHost_FindSlotByAddress, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(found)); });
  Stub(addr::NetAddr_FormatText, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r4.u32; });
  Stub(addr::NetHost_AcceptPeer);
  Run(addr::Lobby_ConnectToPlayer, {Player(3)});
  const auto convert = CallsTo(addr::XnAddr_ToSockAddr);
  ASSERT_EQ(convert.size(), 1u);
  EXPECT_EQ(convert[0].r3(), 0x40900000u);
  EXPECT_EQ(convert[0].r4(), Player(3) + 16);
  EXPECT_EQ(convert[0].r5(), ls::kSession + 124);
  const auto accept = CallsTo(addr::NetHost_AcceptPeer);
  ASSERT_EQ(accept.size(), 1u);
  EXPECT_EQ(accept[0].r3(), kPool);
  EXPECT_EQ(accept[0].r4(), CallsTo(addr::NetAddr_FormatText)[0].r4());
  EXPECT_EQ(uint16_t(accept[0].r5()), 45000u);
  EXPECT_EQ(accept[0].r6(), 1u);
  found = 2;
  ClearCalls();
  Run(addr::Lobby_ConnectToPlayer, {Player(3)});
  EXPECT_TRUE(CallsTo(addr::NetHost_AcceptPeer).empty());
  // Without a usable address the routine must fail before it looks for a slot.
  mapped = 0;
  ClearCalls();
  Run(addr::Lobby_ConnectToPlayer, {Player(3)});
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::NetHost_FindSlotByAddress).empty());
}

}  // namespace
