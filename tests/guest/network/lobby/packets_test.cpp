// The lobby packets: the host's receive routine for each type, the types both sides share, and the host's
// paced sending of the player list to every connected peer.
#include <algorithm>
#include <map>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Feeds hand-built packets to the host's receive routine and to the routine for the shared types,
// then checks the session's words, the request queue and the order of the recorded calls. The
// fixture builds a hosted session of three players, and stubs the network, talker and player-table
// calls so that packet handling is tested apart from them. The player list test goes the other
// way: it calls the sending routine repeatedly and changes the free send room between calls.
// Packet numbers are big-endian, and their offsets are often unaligned because they follow a
// one-byte type.
constexpr uint32_t kTable = ls::kConnectionTable, kPacket = 0x40500000u;
constexpr uint32_t kSlotBase = 0x40600000u;
// Connection slots are 2532 bytes apart, so peer 2 is at 0x406013C8.
uint32_t SlotOf(uint32_t peer) { return kSlotBase + 2532 * peer; }
// Eight 80-byte player records start at offset 264 and end at 904, where the player count is kept.
// Slot 5 is at 264 + 400 = 664.
uint32_t Player(uint32_t slot) { return ls::kSession + 264 + 80 * slot; }

class PacketTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    // Peers 0 to 3 have a connection slot; a higher index gets null.
    Stub(addr::NetHost_GetSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r4.u32 < 4 ? SlotOf(x.r4.u32) : 0; });
    for (const uint32_t a : {addr::NetHostSlot_Send, addr::NetHostSlot_Drop, addr::NetConnPool_SendAll,
                             addr::Lobby_QueueGameBlock, addr::Lobby_DeliverGamePayload, addr::Lobby_UpdateQosListen,
                             addr::Lobby_SendMuteLists, addr::Talker_AddRemoteTalkers, addr::Talkers_RemoveList,
                             addr::Talker_ClearMutedByRemote, addr::Talker_SetMutedByRemote,
                             addr::Lobby_DropPlayersAtAddress,
                             addr::Lobby_PostEvent, addr::NetHost_SetEventHandler, addr::NetHost_SetOtherHandler}) {
      Stub(a);
    }
    Stub(addr::LobbyPlayer_AddressIsLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
    Stub(addr::Lobby_ListLocalXuids, [this](vela::PPCContext& x, uint8_t*) {
      PutU64(x.r3.u32, 0xAAAA);
      PutU8(x.r4.u32, 1);
    });
    // This answer and the host answer below are read from the fixture at each call, so a test can
    // change them between packets.
    Stub(addr::Lobby_AddRemotePlayer, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = add_answer_; });
    Stub(addr::Lobby_CurrentUserIsHost, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = is_host_; });
    // Peer index and player slot are different numbers: peer 1 belongs to the player in slot 2,
    // and the other peers have no player.
    Stub(addr::Lobby_FindPlayerByConnectionIndex, [](vela::PPCContext& x, uint8_t*) {
      x.r3.u64 = x.r3.u32 == 1 ? Player(2) : 0;
    });
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x847F8A00u + 80 * x.r3.u32; });
    // Three players: slots 2, 0, 5 in join order.
    for (uint32_t s = 0; s < 8; ++s) PutU8(Player(s), 0xFF);
    // The join order differs from the slot order on purpose, so a list copied by slot number would
    // fail the tests.
    const uint32_t order[] = {2, 0, 5};
    for (uint32_t i = 0; i < 3; ++i) {
      PutU32(ls::kSession + 228 + 4 * i, order[i]);
      PutU8(Player(order[i]), uint8_t(order[i]));
      PutU64(Player(order[i]) + 8, 0x1000 + order[i]);
    }
    PutU32(ls::kSession + 904, 3);
    PutU32(ls::kSession + 60, 0x51);
    PutU32(ls::kFlags, ls::kFlagSession | ls::kFlagHosting);
    PutU32(kTable + 32, 3);  // three joined peers
  }
  void Packet(std::initializer_list<uint8_t> bytes) { PutBytes(kPacket, bytes); }
  void Host(uint32_t peer, uint32_t length) { Run(addr::Lobby_HandlePacket, {kTable, peer, kPacket, length}); }
  // The result is 1 when the shared routine took the packet and 0 when the type is not one of its
  // own.
  uint32_t Common(uint32_t peer, uint32_t length) {
    return Run(addr::Lobby_HandleCommonPacket, {kTable, peer, kPacket, length});
  }
  // Leaves out log lines and slot lookups, so tests can compare the whole sequence of the
  // remaining calls.
  std::vector<uint32_t> StubTargets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) {
      if (c.target != addr::NetPrintf && c.target != addr::NetHost_GetSlot) out.push_back(c.target);
    }
    return out;
  }
  uint32_t add_answer_ = 4, is_host_ = 1;
};

TEST_F(PacketTest, ReadyAndUnreadySetTheListedPlayersByte) {
  // Byte 0 is the type, 0 for ready and 1 for unready, and byte 1 is the player's slot.
  Packet({0, 2});
  Host(1, 2);
  EXPECT_EQ(U8(Player(2) + 55), 1u);
  Packet({1, 2});
  Host(1, 2);
  EXPECT_EQ(U8(Player(2) + 55), 0u);
  // Slots that are not listed, out of range, or a packet cut short change nothing.
  for (const uint8_t slot : {uint8_t(3), uint8_t(8), uint8_t(0xFF)}) {
    // Slot 3 is inside the table but missing from the join order, while 8 and 0xFF lie past its
    // end.
    Packet({0, slot});
    const auto before = Snapshot();
    Host(1, 2);
    EXPECT_TRUE(Written(before).empty()) << int(slot);
  }
  Packet({0, 2});
  const auto before = Snapshot();
  // Both bytes are in memory, but the length says one, and the length decides.
  Host(1, 1);
  EXPECT_TRUE(Written(before).empty());
}

TEST_F(PacketTest, OutsideASessionAnyPacketQueuesTheConnectionsClose) {
  PutU32(ls::kFlags, 0);
  Packet({0, 2});
  Host(1, 2);
  EXPECT_EQ(Held(), TagBytes(15));
  EXPECT_EQ(U8(Player(2) + 55), 0u);
  Run(addr::LobbyMsg_Reset, {kQueue});
  Host(1, 0);  // an empty packet is ignored
  EXPECT_TRUE(Held().empty());
}

TEST_F(PacketTest, AJoinRequestIsAnsweredWithTheListAndQueued) {
  PutU32(0x847D8D60u, 1);
  // Type 7, then the word 2 that marks a request, then the 80-byte player record at offset 5: 85
  // bytes in all.
  std::vector<uint8_t> join = {7, 0, 0, 0, 2};
  std::vector<uint8_t> record(80, 0);
  record[0] = 0x33;
  record[8 + 7] = 0x77;
  join.insert(join.end(), record.begin(), record.end());
  PutBytes(kPacket, join);
  // The session's properties: two entries.
  PutU32(0x847F6DE0u + 4, 0x40700000u);
  // Each property takes 24 bytes, so two entries fill the 48 bytes written next.
  PutU8(0x847F6DE0u + 8, 2);
  for (uint32_t i = 0; i < 48; ++i) PutU8(0x40700000u + i, uint8_t(0xC0 + i));
  Host(3, 85);
  // The order matters: the address is checked before the player is added, and the listener is
  // updated after that.
  EXPECT_EQ(StubTargets(), (std::vector<uint32_t>{addr::LobbyPlayer_AddressIsLocal, addr::Lobby_AddRemotePlayer,
                                                   addr::Lobby_UpdateQosListen}));
  const auto add = CallsTo(addr::Lobby_AddRemotePlayer)[0];
  EXPECT_EQ(U8(add.r3()), 4u);  // the copy got the answered slot after the call
  EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen)[0].r4(), 1u);
  // The queue holds request 3 with the packet (its word cleared), the peer index and the answer.
  ASSERT_EQ(Run(addr::LobbyMsg_GetTag, {kQueue}), 3u);
  // Blobs must be read in the order they were queued, so each read here depends on the one before
  // it.
  ASSERT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 85}), 85u);
  EXPECT_EQ(U32(kScratch + 1), 0u);
  // The queued packet still has 0x33 in the record's first byte; the answered slot 4 went into the
  // separate copy.
  EXPECT_EQ(Bytes(kScratch + 5, 80), record);
  ASSERT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 4}), 4u);
  EXPECT_EQ(U32(kScratch), 3u);
  // The answer has a fixed size: the records start at 402 and eight of them take 640 bytes, which
  // gives 1042.
  ASSERT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch, 1042}), 1042u);
  EXPECT_EQ(U8(kScratch), 6u);
  EXPECT_EQ(U8(kScratch + 1), 3u);
  EXPECT_EQ(U32(kScratch + 2), 0x51u);
  EXPECT_EQ(U8(kScratch + 390), 0x08u);
  EXPECT_EQ(U8(kScratch + 398), 2u);
  EXPECT_EQ(Bytes(kScratch + 6, 48), Bytes(0x40700000u, 48));
  // Records are packed in join order 2, 0, 5, so their place in the packet is not their slot
  // number. The next record's place stays zero.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Bytes(kScratch + 402 + 80 * i, 80), Bytes(Player(std::vector<uint32_t>{2, 0, 5}[i]), 80));
  EXPECT_EQ(Bytes(kScratch + 402 + 240, 80), std::vector<uint8_t>(80, 0));
}

TEST_F(PacketTest, JoinPacketsThatAreNotRequestsOrComeWhileNotHostingAreNotAnswered) {
  struct Case {
    uint32_t word, flags, local;
    std::vector<uint32_t> calls;
  };
  // The first packet's word is 1, so it is not a request and nothing is called. The second comes
  // from a local address and stops there. The third arrives without the hosting flag, and its
  // connection is dropped.
  const Case cases[] = {
      {1, 0x03, 0, {}},
      {2, 0x03, 1, {addr::LobbyPlayer_AddressIsLocal}},
      {2, 0x01, 0, {addr::NetHostSlot_Drop}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kFlags, c.flags);
    Stub(addr::LobbyPlayer_AddressIsLocal, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.local; });
    std::vector<uint8_t> join(85, 0);
    join[0] = 7;
    join[4] = uint8_t(c.word);
    PutBytes(kPacket, join);
    Host(2, 85);
    EXPECT_EQ(StubTargets(), c.calls) << c.word;
    EXPECT_TRUE(Held().empty());
  }
  // Calls are cleared at the start of each case, so this looks at the last one, sent by peer 2.
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Drop)[0].r3(), SlotOf(2));
  // A slot the table refuses leaves the list as it is; a lobby without players is fatal.
  PutU32(ls::kFlags, 0x03);
  Stub(addr::LobbyPlayer_AddressIsLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  std::vector<uint8_t> join(85, 0);
  join[0] = 7;
  join[4] = 2;
  PutBytes(kPacket, join);
  // An answer of -1 means the player was not added, so no request is queued.
  add_answer_ = uint32_t(-1);
  Host(2, 85);
  EXPECT_TRUE(Held().empty());
  add_answer_ = 1;
  PutU32(ls::kSession + 904, 0);
  PutBytes(kPacket, join);  // the refused answer left the packet's word cleared
  ClearCalls();
  Host(2, 85);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  EXPECT_TRUE(Held().empty());
}

TEST_F(PacketTest, PlayerFieldDropAnswerAndAcknowledgement) {
  // Type 10 names a slot and a 16-bit value, 0x12 0x34 being 0x1234. The host stores it in the
  // player's record and passes the four bytes on to its connections.
  Packet({10, 5, 0x12, 0x34});
  Host(1, 4);
  EXPECT_EQ(U16(Player(5) + 58), 0x1234u);
  ASSERT_EQ(CallsTo(addr::NetConnPool_SendAll).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NetConnPool_SendAll)[0].r5(), 4u);
  EXPECT_EQ(CallsTo(addr::NetConnPool_SendAll)[0].r6(), 1u);
  // For type 11 the slot is in byte 2, and the drop is carried out only when the current user is
  // host.
  Packet({11, 0, 5});
  Host(1, 3);
  ASSERT_EQ(CallsTo(addr::Lobby_DropPlayersAtAddress).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersAtAddress)[0].r3(), Player(5));
  is_host_ = 0;
  Host(1, 3);
  // The calls were not cleared, so a count still at 1 shows that the second packet dropped nobody.
  EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersAtAddress).size(), 1u);
  // Type 13: the all-answered word is 1 only once every joined peer has answered.
  for (const auto& [peer, answer] : std::vector<std::pair<uint32_t, uint8_t>>{{0, 1}, {2, 0}}) {
    Packet({13, answer});
    Host(peer, 2);
    EXPECT_EQ(U32(ls::kAllAnswered), 0u);
  }
  // Each peer has a four-byte word, so offset 8 is peer 2. A "no" is kept as 2, which leaves 0 to
  // mean not answered yet.
  EXPECT_EQ(U32(ls::kAnswers + 8), 2u);
  Packet({13, 1});
  Host(1, 2);
  // Peer 2 said no, yet the word becomes 1: it tells that all three joined peers answered, not
  // that they agreed.
  EXPECT_EQ(U32(ls::kAllAnswered), 1u);
  // A peer past the eight words has none to set.
  const auto before = Snapshot();
  Host(8, 2);
  EXPECT_TRUE(Written(before).empty());
  for (const uint32_t peer : {0u, 1u, 2u}) {
    Packet({15});
    Host(peer, 1);
  }
  EXPECT_EQ(U32(ls::kAllAcknowledged), 1u);
}

TEST_F(PacketTest, TimePingsAreEchoedAndAnswersGiveTheRoundTrip) {
  // The four bytes after the type are the sender's clock. They come back unchanged under type 5,
  // so the receiver needs no clock of its own.
  Packet({4, 0x41, 0x20, 0, 0});
  EXPECT_EQ(Common(2, 5), 1u);
  const auto send = CallsTo(addr::NetHostSlot_Send);
  ASSERT_EQ(send.size(), 1u);
  EXPECT_EQ(send[0].r3(), SlotOf(2));
  EXPECT_EQ(Bytes(send[0].r4(), 5), (std::vector<uint8_t>{5, 0x41, 0x20, 0, 0}));
  EXPECT_EQ(send[0].r6(), 1u);
  PutFloat(ls::kClock, 12.5f);
  PutBytes(kPacket, {5});
  PutFloat(kPacket + 1, 10.0f);
  EXPECT_EQ(Common(3, 5), 1u);
  // The round trip is the clock now less the echoed time, 12.5 - 10.0 = 2.5, stored in peer 3's
  // word at offset 12.
  EXPECT_EQ(Float(ls::kRoundTrips + 12), 2.5f);
  const auto before = Snapshot();
  // The packet still counts as handled although nothing is stored.
  EXPECT_EQ(Common(16, 5), 1u);  // no word for peer 16
  EXPECT_TRUE(Written(before).empty());
  // Ready packets are not the shared routine's; unknown types neither.
  Packet({0, 1});
  EXPECT_EQ(Common(1, 2), 0u);
  Packet({30});
  EXPECT_EQ(Common(1, 1), 0u);
}

// The same packet is sent twice: before the session is ready it is queued, and afterwards it is
// delivered.
TEST_F(PacketTest, GameDataIsQueuedOrDeliveredAsTheSessionIsReady) {
  Packet({2, 9, 9});
  Common(1, 3);
  PutU8(ls::kSessionReady, 1);
  Common(1, 3);
  EXPECT_EQ(StubTargets(), (std::vector<uint32_t>{addr::Lobby_QueueGameBlock, addr::Lobby_DeliverGamePayload}));
  EXPECT_EQ(CallsTo(addr::Lobby_QueueGameBlock)[0].r3(), kPacket);
  EXPECT_EQ(CallsTo(addr::Lobby_QueueGameBlock)[0].r4(), 3u);
}

TEST_F(PacketTest, TalkerListsAddOrRemoveTheSendersTalkersAndTheAnsweredOneIsSentBack) {
  // The packet holds the type, four 8-byte ids from offset 1, a count at 33 and a word at 34, 38
  // bytes in all.
  std::vector<uint8_t> talk(38, 0);
  talk[0] = 17;
  talk[8] = 0x30;
  talk[33] = 9;  // a count past the four ids is read as four
  PutBytes(kPacket, talk);
  EXPECT_EQ(Common(1, 38), 1u);
  // Type 17 asks for an answer, which goes out before the sender's player is looked up. The answer
  // has type 16, which is not answered in turn, so the exchange ends there.
  EXPECT_EQ(StubTargets(), (std::vector<uint32_t>{addr::Lobby_ListLocalXuids, addr::NetHostSlot_Send,
                                                   addr::Lobby_FindPlayerByConnectionIndex,
                                                   addr::Talker_AddRemoteTalkers, addr::Lobby_SendMuteLists}));
  const auto send = CallsTo(addr::NetHostSlot_Send)[0];
  EXPECT_EQ(U8(send.r4()), 16u);
  EXPECT_EQ(U64(send.r4() + 1), 0xAAAAu);
  EXPECT_EQ(U8(send.r4() + 33), 1u);
  EXPECT_EQ(U32(send.r4() + 34), 0u);
  EXPECT_EQ(send.r5(), 38u);
  const auto add = CallsTo(addr::Talker_AddRemoteTalkers)[0];
  // This is the player's slot, 2, and not the index of the peer, which is 1.
  EXPECT_EQ(add.r3(), 2u);
  EXPECT_EQ(add.r4(), kPacket + 1);
  EXPECT_EQ(add.r5(), 4u);
  ClearCalls();
  talk[0] = 16;
  // Byte 37 is the low byte of the word at 34. A 1 there removes the listed talkers, while 0 adds
  // them.
  talk[37] = 1;
  talk[33] = 2;
  PutBytes(kPacket, talk);
  Common(1, 38);
  EXPECT_EQ(StubTargets(), (std::vector<uint32_t>{addr::Lobby_FindPlayerByConnectionIndex, addr::Talkers_RemoveList,
                                                   addr::Lobby_SendMuteLists}));
  EXPECT_EQ(CallsTo(addr::Talkers_RemoveList)[0].r4(), 2u);
  ClearCalls();
  // Without a player no talkers are removed, but the mute lists are still sent.
  Common(0, 38);  // no player behind that peer
  EXPECT_EQ(StubTargets(), (std::vector<uint32_t>{addr::Lobby_FindPlayerByConnectionIndex, addr::Lobby_SendMuteLists}));
}

TEST_F(PacketTest, MuteListsSetTheMutedBitOfTheUsersTheyName) {
  PutU32(0x847F8B4Cu, 0x5);  // users 0 and 2 present
  PutU32(0x847F8B54u, 0x1);  // only user 0 signed in to Live
  PutU64(0x847F8A00u + 8, 0x7777);
  // The layout is a type, a player count, four mute counts from offset 2, four ids from offset 6,
  // then 64 bytes of muted ids for each of four players: 38 + 4 * 64 = 294.
  std::vector<uint8_t> mute(294, 0);
  mute[0] = 18;
  mute[1] = 2;
  mute[2] = 1;
  mute[3] = 2;
  mute[6 + 7] = 0x41;          // player 0
  mute[14 + 7] = 0x42;         // player 1
  mute[38 + 64 * 1 + 8 + 6] = 0x77;  // player 1 mutes 0x7777, second of two
  mute[38 + 64 * 1 + 8 + 7] = 0x77;
  PutBytes(kPacket, mute);
  EXPECT_EQ(Common(1, 294), 1u);
  const auto clear = CallsTo(addr::Talker_ClearMutedByRemote);
  // One clear for each of the two listed players, all for user 0. User 2 is present but not signed
  // in to Live, so it is passed over.
  ASSERT_EQ(clear.size(), 2u);
  EXPECT_EQ(clear[0].r3(), 0u);
  EXPECT_EQ(clear[0].r[1], 0x41u);
  EXPECT_EQ(clear[1].r[1], 0x42u);
  const auto set = CallsTo(addr::Talker_SetMutedByRemote);
  // Player 0's single entry is zero and matches nobody. Player 1's second entry is user 0's id
  // 0x7777, so the one call names 0x42.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].r[1], 0x42u);
  // No players: nothing cleared or set.
  ClearCalls();
  mute[1] = 0;
  PutBytes(kPacket, mute);
  Common(1, 294);
  EXPECT_TRUE(CallsTo(addr::Talker_ClearMutedByRemote).empty());
  EXPECT_TRUE(CallsTo(addr::Talker_SetMutedByRemote).empty());
}

TEST_F(PacketTest, ThePlayerListGoesToEachConnectedPeerOnceAsSendRoomAllows) {
  constexpr uint32_t kContext = 0x40800000u;
  PutU32(0x847D2408u, kContext);
  PutU32(kTable + 36, 4);
  // A slot whose word at 2512 is 5 counts as connected. Peer 2 holds 2 there and must be skipped.
  for (const uint32_t peer : {0u, 1u, 3u}) PutU32(SlotOf(peer) + 2512, 5);
  PutU32(SlotOf(2) + 2512, 2);
  PutBytes(ls::kSession + 124, std::vector<uint8_t>(60, 0x6C));
  PutU32(ls::kFlags, 0x01);
  // The word at offset 84 counts the bytes in use out of 8192, so 1000 free bytes are written as
  // 7192.
  const auto room = [&](int32_t bytes) { PutU32(kContext + 84, uint32_t(8192 - bytes)); };
  room(1000);
  // The first call builds the packet, installs the two connection handlers and enters state 36.
  // Nothing is sent with 1000 bytes free.
  Run(addr::Lobby_SendPlayerList, {0});
  EXPECT_EQ(State(), 36u);
  EXPECT_EQ(U32(ls::kListPhase), 1u);
  EXPECT_EQ(U8(ls::kListPacket), 9u);
  EXPECT_EQ(U8(ls::kListPacket + 1), 3u);
  EXPECT_EQ(U32(ls::kListPacket + 2), 0x51u);
  EXPECT_EQ(Bytes(ls::kListPacket + 6, 60), std::vector<uint8_t>(60, 0x6C));
  // The records follow in join order, so slot 2 comes first and slot 5 third, 160 bytes further
  // on.
  EXPECT_EQ(Bytes(ls::kListPacket + 66, 80), Bytes(Player(2), 80));
  EXPECT_EQ(Bytes(ls::kListPacket + 66 + 160, 80), Bytes(Player(5), 80));
  EXPECT_EQ(U32(ls::kSession + 4), 0u);
  EXPECT_EQ(CallsTo(addr::NetHost_SetEventHandler)[0].r4(), addr::Lobby_OnConnectionEvent);
  EXPECT_EQ(CallsTo(addr::NetHost_SetOtherHandler)[0].r4(), addr::Lobby_HandlePacket);
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
  std::vector<uint32_t> sent;
  // The limit of 12 steps makes a list that never finishes fail the checks below instead of
  // looping forever.
  for (int step = 0; step < 12 && State() == 36; ++step) {
    // The packet is 66 + 8 * 80 = 706 bytes, and twice that is 1412. Exactly 1412 free bytes must
    // hold the sending back, and one more must allow it.
    room(step % 2 == 0 ? 1413 : 1412);
    ClearCalls();
    Run(addr::Lobby_SendPlayerList, {0});
    for (const auto& c : CallsTo(addr::NetHostSlot_Send)) {
      EXPECT_EQ(c.r5(), 706u);
      EXPECT_EQ(c.r4(), ls::kListPacket);
      sent.push_back(c.r3());
    }
    if (step % 2 == 1) EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
  }
  // The sends gathered over all the steps show one packet for each connected peer, in peer order,
  // and none for peer 2.
  EXPECT_EQ(sent, (std::vector<uint32_t>{SlotOf(0), SlotOf(1), SlotOf(3)}));
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U32(ls::kListPhase), 0u);
  // The hosting flag was not set when the sending began; finishing the list adds it.
  EXPECT_EQ(Flags(), 0x03u);
  const auto post = CallsTo(addr::Lobby_PostEvent);
  ASSERT_EQ(post.size(), 1u);
  EXPECT_EQ(post[0].r3(), 11u);
  EXPECT_EQ(post[0].r4(), ls::kSession + 120);
}

TEST_F(PacketTest, AnAbandonedOrEmptyPlayerListEndsTheRequest) {
  PutU32(ls::kListPhase, 2);
  PutTag(1);  // a stray block marker stands in for the request's blocks
  Run(addr::LobbyMsg_Reset, {kQueue});
  // The word belongs to the request being abandoned and must be taken off the queue; otherwise the
  // tag 9 behind it could not be read as the next request.
  PutWordBlob(5);
  PutTag(9);
  Run(addr::Lobby_SendPlayerList, {1});
  EXPECT_EQ(U32(ls::kListPhase), 0u);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(Held(), TagBytes(9));
  PutU32(ls::kSession + 904, 0);
  // The count is 0 and the first place in the join order is empty, so there is no list to send and
  // the lobby is left with an error.
  PutU32(ls::kSession + 228, 0xFFFFFFFFu);
  PutU8(ls::kMigrationByte, 1);
  PutU32(ls::kFlags, 0x13);
  ClearCalls();
  Run(addr::Lobby_SendPlayerList, {0});
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  // Flag 0x10 is cleared along with the migration byte, while the session and hosting flags stay.
  EXPECT_EQ(Flags(), 0x03u);
}

}  // namespace
