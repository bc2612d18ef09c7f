// The lobby's messages to the other consoles: the queueing into a connection's message record in its two
// forms, the sends to one or every remote player, the worst link load and the session block's construction.
#include <vector>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kPlayerBase = 0x40500000u, kSlotBase = 0x40600000u, kPayload = 0x40700000u, kTable = 0x40710000u;
// Sixteen records of 1288 bytes make 0x5080, the distance from each base to the next, so the
// arrays lie back to back and a connection index of 16 would reach past the end of its array.
constexpr uint32_t kArray1 = 0x847E4310u, kArray2 = 0x847E9390u, kArray3 = 0x847EE410u;
uint32_t P(uint32_t n) { return kPlayerBase + 0x100 * n; }
uint32_t SlotAt(uint32_t n) { return kSlotBase + 0x1000 * n; }
// The tests use these parts of a record: the bound connection index at +0 (0xFFFFFFFF when
// unbound), a word at +4, the clock at binding at +8, the message bytes from +16 and their count
// at +648. That leaves 632 bytes between the start of the messages and the count.
uint32_t Rec(uint32_t array, uint32_t k) { return array + 1288 * k; }

// Players 0..3: player 0 on this console; player n's slot is connection index 4 + n, except that player 3
// shares player 2's console and connection.
class LobbySendsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    PutU8(ls::kOpen, 1);
    PutFloat(ls::kClock, 12.0f);
    for (uint32_t n = 0; n < 4; ++n) {
      PutU8(P(n), uint8_t(n));
      PutU8(P(n) + 1, n == 0 ? 1 : 0);
      PutU32(SlotAt(n) + 2512, 5);
      // Players 0 to 2 get indices 4 to 6 and player 3 gets 6 again, which is what lets the tests
      // tell "once per player" from "once per connection".
      PutU32(SlotAt(n) + 2524, n == 3 ? 6 : 4 + n);
      for (const uint32_t array : {kArray1, kArray2, kArray3}) PutU32(Rec(array, 4 + n), 4 + n);
    }
    for (uint32_t i = 0; i < 700; ++i) PutU8(kPayload + i, uint8_t(0x10 + i));
    // A slot byte of 8 or more marks a free record, so a test can retire a player by writing 0xFF
    // there.
    Stub(addr::LobbyPlayer_IsValid, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 && U8(c.r3.u32) < 8; });
    Stub(addr::LobbyPlayer_AddressIsLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(c.r3.u32 + 1); });
    // A player on this console has no connection, so the answer is 0; the refusals for player 0
    // depend on that.
    Stub(addr::LobbyPlayer_FindSlot, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = U8(c.r3.u32 + 1) != 0 ? 0 : SlotAt(U8(c.r3.u32));
    });
    // This lookup goes by connection index, not by player: index 6 leads to player 2's slot, also
    // for a message meant for player 3.
    Stub(addr::NetHost_GetSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 >= 4 && c.r4.u32 < 7 ? SlotAt(c.r4.u32 - 4) : 0; });
    // Widened with its sign, so that -1 reaches the guest code as a negative 64-bit register.
    Stub(addr::NetHostSlot_Send, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(send_answer_)); });
    Stub(addr::NetPoolSlot_Disconnect);
    Stub(addr::NetSideStream_QueueOutgoing);
    Stub(addr::PlayerList_First, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = P(0); });
    Stub(addr::PlayerList_Next, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 < P(3) ? c.r4.u32 + 0x100 : 0; });
  }
  // A table of 0 means that no record is kept of the connections already served; only the
  // sent-table test passes a real one.
  uint32_t Queue(uint32_t table, uint32_t player, uint32_t size, uint32_t reliable = 1, uint32_t first = 0) {
    return Run(addr::Lobby_QueuePeerMessage, {table, 0, player, kPayload, size, reliable, first});
  }
  std::vector<uint8_t> Payload(uint32_t offset, uint32_t size) const { return Bytes(kPayload + offset, size); }

  int32_t send_answer_ = 0;
};

// A lone message is stored as the byte 2 followed by its payload. Once another joins, each becomes
// an item: the byte 3, a two-byte length with the high byte first, then the payload. The first
// message therefore has to be rewritten in place.
TEST_F(LobbySendsTest, AFirstMessageIsWholeAndASecondTurnsBothIntoItems) {
  EXPECT_EQ(Queue(0, P(1), 5), 0u);
  const uint32_t r = Rec(kArray1, 5);
  EXPECT_EQ(U32(r + 648), 6u);
  std::vector<uint8_t> whole = {2};
  for (const uint8_t b : Payload(0, 5)) whole.push_back(b);
  EXPECT_EQ(Bytes(r + 16, 6), whole);
  EXPECT_EQ(Queue(0, P(1), 3), 0u);
  // The first message grows from 6 to 8 bytes by its length field, and the second adds 3 bytes of
  // head and 3 of payload, 14 in all.
  EXPECT_EQ(U32(r + 648), 6u + 2 + 3 + 3);
  std::vector<uint8_t> items = {3, 0, 5};
  for (const uint8_t b : Payload(0, 5)) items.push_back(b);
  for (const uint8_t b : {uint8_t(3), uint8_t(0), uint8_t(3)}) items.push_back(b);
  for (const uint8_t b : Payload(0, 3)) items.push_back(b);
  EXPECT_EQ(Bytes(r + 16, 14), items);
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
}

// With its leading byte a payload of 628 fills 629 bytes, and as an item 631. Another item of 4
// bytes would need 635, more than the 632 available, so the first has to leave before the second
// is stored.
TEST_F(LobbySendsTest, AWholeMessageOf629BytesIsSentBeforeTheNextJoins) {
  EXPECT_EQ(Queue(0, P(1), 628), 0u);
  EXPECT_EQ(U32(Rec(kArray1, 5) + 648), 629u);
  EXPECT_EQ(Queue(0, P(1), 1), 0u);
  ASSERT_EQ(CallsTo(addr::NetHostSlot_Send).size(), 1u);
  // It left as one item of 628 bytes.
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Send)[0].r5(), 631u);
  // The newcomer is alone in the record but already in item form: 3, a length of 0 and 1, and one
  // payload byte.
  EXPECT_EQ(U32(Rec(kArray1, 5) + 648), 4u);
  EXPECT_EQ(U8(Rec(kArray1, 5) + 16), 3u);
}

// One byte more than in the test before changes the outcome: the record is emptied first, and the
// new message starts again in the whole form, the byte 2 and two payload bytes.
TEST_F(LobbySendsTest, AWholeMessageOf630BytesIsSentFirstAndAFailedSendRefusesTheMessage) {
  EXPECT_EQ(Queue(0, P(1), 629), 0u);
  EXPECT_EQ(Queue(0, P(1), 2), 0u);
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Send).size(), 1u);
  EXPECT_EQ(U32(Rec(kArray1, 5) + 648), 3u);
  EXPECT_EQ(U8(Rec(kArray1, 5) + 16), 2u);
  // The record is full of items; the send that would make room fails for the first time: 7, kept.
  for (int i = 0; i < 40; ++i) Queue(0, P(1), 10);
  // Forty messages of 10 bytes take 13 each as items, 520 beside the 5 of the converted first one.
  // A payload of 600 needs 603 more, so it can only go in after a send, and that send now fails.
  send_answer_ = -1;
  const uint32_t held = U32(Rec(kArray1, 5) + 648);
  EXPECT_EQ(Queue(0, P(1), 600), 7u);
  EXPECT_EQ(U32(Rec(kArray1, 5) + 648), held);
}

TEST_F(LobbySendsTest, RefusalsAndTheRecordChosen) {
  struct Case {
    uint32_t player, reliable, first, slot_word;
    uint32_t answer, record;
  };
  const Case cases[] = {
      {P(0), 1, 0, 0, 8, 0},                  // this console's player
      {0, 1, 0, 0, 8, 0},                     // no player
      {P(1), 0, 0, 0, 0, Rec(kArray3, 5)},    // unreliable
      {P(1), 1, 0, 0, 0, Rec(kArray1, 5)},    // reliable, slot word clear
      {P(1), 1, 0, 1, 0, Rec(kArray2, 5)},    // slot word set
      {P(1), 1, 1, 1, 0, Rec(kArray1, 5)},    // slot word set, array 1 asked for
  };
  // The counts of all three arrays are zeroed before each case, so a count of 5, the leading byte
  // and 4 of payload, shows which record this very call used.
  for (const Case& c : cases) {
    for (const uint32_t array : {kArray1, kArray2, kArray3}) PutU32(Rec(array, 5) + 648, 0);
    // The word is picked by the player's slot number 1, not by its connection index 5.
    PutU32(0x847D8D6Cu + 4, c.slot_word);
    EXPECT_EQ(Queue(0, c.player, 4, c.reliable, c.first), c.answer) << std::hex << c.player;
    if (c.record != 0) EXPECT_EQ(U32(c.record + 648), 5u);
  }
  // An unbound record: 8. A slot below state 3 or a connection index of 16: 9.
  PutU32(Rec(kArray1, 5), 0xFFFFFFFFu);
  // The last case left the word set, which would steer the message to array 2, where the record is
  // still bound. Clearing it leads back to the unbound record of array 1.
  PutU32(0x847D8D6Cu + 4, 0);
  EXPECT_EQ(Queue(0, P(1), 4), 8u);
  // The record is still unbound here, yet the answer changes from 8 to 9: the state of the
  // connection is judged before the record.
  PutU32(SlotAt(1) + 2512, 2);
  EXPECT_EQ(Queue(0, P(1), 4), 9u);
  // The good state is put back so that the second 9 can come from the connection index alone.
  PutU32(SlotAt(1) + 2512, 5);
  PutU32(SlotAt(1) + 2524, 16);
  EXPECT_EQ(Queue(0, P(1), 4), 9u);
}

// With the records of both arrays unbound, the same failure is answered with 8 for a reliable
// message and 0 for an unreliable one. A player on this console is still refused with 8 when the
// message is unreliable, so a caller can't take 0 for granted there.
TEST_F(LobbySendsTest, SendToPlayerReportsOnlyReliableFailures) {
  PutU32(Rec(kArray1, 5), 0xFFFFFFFFu);
  PutU32(Rec(kArray3, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Run(addr::Lobby_SendToPlayer, {P(1), kPayload, 4, 1, 0}), 8u);
  EXPECT_EQ(Run(addr::Lobby_SendToPlayer, {P(1), kPayload, 4, 0, 0}), 0u);
  EXPECT_EQ(Run(addr::Lobby_SendToPlayer, {P(0), kPayload, 4, 0, 0}), 8u);
  EXPECT_EQ(Run(addr::Lobby_SendToPlayer, {P(2), kPayload, 4, 1, 0}), 0u);
  EXPECT_EQ(U32(Rec(kArray1, 6) + 648), 5u);
  // The closed lobby is tested with the player whose send has just worked, so the 5 has no other
  // cause.
  PutU8(ls::kOpen, 0);
  EXPECT_EQ(Run(addr::Lobby_SendToPlayer, {P(2), kPayload, 4, 1, 0}), 5u);
}

TEST_F(LobbySendsTest, SendToRemotePlayersQueuesOncePerConnection) {
  EXPECT_EQ(Run(addr::Lobby_SendToRemotePlayers, {kPayload, 4, 1, 0}), 0u);
  EXPECT_EQ(U32(Rec(kArray1, 5) + 648), 5u);
  // Players 2 and 3 share connection 6: the message goes in once.
  EXPECT_EQ(U32(Rec(kArray1, 6) + 648), 5u);
  // Index 4 belongs to player 0, who is on this console, and its record stays empty although it is
  // bound.
  EXPECT_EQ(U32(Rec(kArray1, 4) + 648), 0u);
  PutU8(ls::kOpen, 0);
  EXPECT_EQ(Run(addr::Lobby_SendToRemotePlayers, {kPayload, 4, 1, 0}), 5u);
}

// The caller owns the table, one word for each of the 16 connections, and must zero it before a
// round of sends. Queueing marks the word of the connection, so player 3, who shares index 6 with
// player 2, is turned away with 8 even though nothing failed.
TEST_F(LobbySendsTest, TheSentTableRefusesASecondMessageForOneConnection) {
  for (uint32_t i = 0; i < 16; ++i) PutU32(kTable + 4 * i, 0);
  EXPECT_EQ(Queue(kTable, P(2), 4), 0u);
  EXPECT_EQ(U32(kTable + 4 * 6), 1u);
  EXPECT_EQ(Queue(kTable, P(3), 4), 8u);
}

TEST_F(LobbySendsTest, WorstLinkLoadIsTheLargestShareOverRemotePlayers) {
  struct Figures {
    int32_t used, capacity, queued, window;
  };
  // Player 1: ring a quarter full, 96 of 128 messages. Players 2 and 3: half full, 8 messages.
  const Figures figures[] = {{1, 1, 1, 1}, {250, 1000, 96, 128}, {500, 1000, 8, 128}, {500, 1000, 8, 128}};
  const auto answer = [&](int which) {
    return [&figures, which](vela::PPCContext& c, uint8_t*) {
      // The connection handed to these calls lies 12 bytes into the slot, so that offset comes off
      // before the player's number is worked out.
      const uint32_t n = (c.r3.u32 - 12 - kSlotBase) / 0x1000;
      EXPECT_EQ(c.r4.u32, 1u);
      const Figures& f = figures[n];
      const int32_t v[] = {f.used, f.capacity, f.queued, f.window};
      c.r3.u64 = uint64_t(int64_t(v[which]));
    };
  };
  Stub(addr::NetConn_ChannelBacklog, answer(0));
  Stub(addr::NetConnection_ChannelCapacity, answer(1));
  Stub(addr::NetConnection_ChannelQueued, answer(2));
  Stub(addr::NetConnection_ChannelWindow, answer(3));
  CallGuest(addr::Lobby_GetWorstLinkLoad);
  EXPECT_FLOAT_EQ(float(ctx().f1.f64), 0.75f);
  // Nobody remote: the zero of the game's data.
  Stub(addr::PlayerList_Next, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  // The list now ends after player 0, who is on this console, so no share is ever compared.
  CallGuest(addr::Lobby_GetWorstLinkLoad);
  EXPECT_FLOAT_EQ(float(ctx().f1.f64), 0.0f);
}

TEST_F(LobbySendsTest, ConstructionUnbindsEveryRecordAndClearsTheSets) {
  Stub(addr::NetHost_Init);
  Stub(addr::PropertySet_Clear);
  for (const uint32_t array : {kArray1, kArray2, kArray3})
    for (uint32_t k = 0; k < 16; ++k) {
      // The records are dirtied first, with a count and a byte near the end of the message area,
      // so the zeros found later must come from the construction.
      PutU32(Rec(array, k) + 648, 9);
      PutU8(Rec(array, k) + 16 + 630, 0xEE);
    }
  Run(addr::LobbySession_Construct, {0x847D8D40u});
  ASSERT_EQ(CallsTo(addr::NetHost_Init).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NetHost_Init)[0].r3(), 0x847D90E0u);
  for (const uint32_t array : {kArray1, kArray2, kArray3})
    for (uint32_t k = 0; k < 16; ++k) {
      EXPECT_EQ(U32(Rec(array, k)), 0xFFFFFFFFu);
      // Construction gives this word the value 1 in all three arrays; only the binding of a
      // connection later sets it to 0 in array 3.
      EXPECT_EQ(U32(Rec(array, k) + 4), 1u);
      EXPECT_EQ(U32(Rec(array, k) + 648), 0u);
      EXPECT_EQ(U8(Rec(array, k) + 16 + 630), 0u);
    }
  const auto cleared = CallsTo(addr::PropertySet_Clear);
  ASSERT_EQ(cleared.size(), 13u);
  EXPECT_EQ(cleared[0].r3(), 0x847F6B98u);
  EXPECT_EQ(cleared[10].r3(), 0x847F6DE0u);
  EXPECT_EQ(cleared[11].r3(), 0x847F7048u);
  EXPECT_EQ(cleared[12].r3(), 0x847F7230u);
}

TEST_F(LobbySendsTest, ReadyFlagSetsThisConsolesPlayerAndTellsEveryPeer) {
  std::vector<std::vector<uint8_t>> packets;
  // The two bytes are copied while the call runs, so the comparison sees the packet as it was at
  // the moment of sending.
  Stub(addr::NetConnPool_SendAll, [&packets](vela::PPCContext& c, uint8_t* m) {
    packets.push_back({vela::Load8(m, c.r4.u32), vela::Load8(m, c.r4.u32 + 1)});
  });
  // Player 1 is the first player on this console.
  PutU8(P(0) + 1, 0);
  PutU8(P(1) + 1, 1);
  // Player 2 is on this console as well, which shows that the search stops at the first local
  // player: its own flag at +55 has to stay 0.
  PutU8(P(2) + 1, 1);
  struct Case {
    uint32_t routine;
    uint8_t type, ready;
  };
  PutU32(ls::kFlags, ls::kFlagSession);
  // The order matters: setting runs first, so the clearing case starts from a flag that is really
  // 1.
  for (const Case& c : {Case{addr::Lobby_SetLocalReady, 0, 1}, Case{addr::Lobby_ClearLocalReady, 1, 0}}) {
    packets.clear();
    ClearCalls();
    EXPECT_EQ(Run(c.routine), 0u);
    EXPECT_EQ(U8(P(1) + 55), c.ready);
    EXPECT_EQ(U8(P(2) + 55), 0u);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], (std::vector<uint8_t>{c.type, 1}));
    const auto sent = CallsTo(addr::NetConnPool_SendAll);
    EXPECT_EQ(sent[0].r3(), ls::kConnectionTable);
    EXPECT_EQ(sent[0].r5(), 2u);
    EXPECT_EQ(sent[0].r6(), 1u);
  }
  // Outside a session, or with nobody in the list: 8 and nothing sent.
  packets.clear();
  PutU32(ls::kFlags, 0);
  EXPECT_EQ(Run(addr::Lobby_SetLocalReady), 8u);
  // The session flag comes back so that the second 8 is due to the empty list and not to the
  // missing session.
  PutU32(ls::kFlags, ls::kFlagSession);
  Stub(addr::PlayerList_First, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::Lobby_ClearLocalReady), 8u);
  EXPECT_TRUE(packets.empty());
}

// The checks come in this order: no session gives 8 even for a good player, a null player gives 1,
// and a player without a connection gives 0 with nothing sent. A 0 is therefore no proof that a
// ping left.
TEST_F(LobbySendsTest, TimePingCarriesTheLobbyClock) {
  std::vector<uint8_t> packet;
  Stub(addr::NetHostSlot_Send, [&packet](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t i = 0; i < c.r5.u32; ++i) packet.push_back(vela::Load8(m, c.r4.u32 + i));
    c.r3.u64 = 0;
  });
  EXPECT_EQ(Run(addr::Lobby_SendTimePing, {P(1)}), 8u);
  PutU32(ls::kFlags, ls::kFlagSession);
  EXPECT_EQ(Run(addr::Lobby_SendTimePing, {0}), 1u);
  EXPECT_EQ(Run(addr::Lobby_SendTimePing, {P(0)}), 0u);  // no connection: nothing sent
  EXPECT_TRUE(packet.empty());
  EXPECT_EQ(Run(addr::Lobby_SendTimePing, {P(2)}), 0u);
  // The type byte 4 comes first, then the clock as a float with its high byte first: 12.0 is
  // 0x41400000.
  EXPECT_EQ(packet, (std::vector<uint8_t>{4, 0x41, 0x40, 0x00, 0x00}));  // 12.0
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Send)[0].r3(), SlotAt(2));
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Send)[0].r6(), 1u);
}

TEST_F(LobbySendsTest, FindPlayerByConnectionIndex) {
  Stub(addr::PlayerList_GetBySlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 < 4 ? P(c.r4.u32) : 0; });
  struct Case {
    uint32_t index, player;
  };
  // Index 6 gives player 2, the first of the two that share it. Index 4 finds nobody, because the
  // local player has no slot to compare.
  for (const Case& c : {Case{5, P(1)}, Case{6, P(2)}, Case{4, 0}, Case{9, 0}, Case{0xFFFFFFFFu, 0}})
    EXPECT_EQ(Run(addr::Lobby_FindPlayerByConnectionIndex, {c.index}), c.player) << c.index;
  // A free record is skipped even when its connection matches.
  PutU8(P(1), 0xFF);
  // Every player now resolves to slot 1 with connection index 5, player 0 included, so the answer
  // can be P(0).
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = SlotAt(1); });
  EXPECT_EQ(Run(addr::Lobby_FindPlayerByConnectionIndex, {5}), P(0));
}

TEST_F(LobbySendsTest, ConnectionEventsBindTheRecordsOrDropThePlayers) {
  Stub(addr::NetAddr_ToXnAddr, [](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t i = 0; i < 36; ++i) vela::Store8(m, c.r5.u32 + i, uint8_t(0xC0 + i));
  });
  Stub(addr::Lobby_DropPlayersOfConnection);
  PutU32(0x847D2408u, 0x40300000u);
  // Leftovers of an earlier connection: event 2 must empty the record as well as bind it, or old
  // bytes would go out to the new peer.
  PutU32(Rec(kArray2, 3) + 648, 77);
  PutU8(Rec(kArray1, 3) + 16, 0xEE);
  Run(addr::Lobby_OnConnectionEvent, {ls::kConnectionTable, 3, 2});
  ASSERT_EQ(CallsTo(addr::NetAddr_ToXnAddr).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NetAddr_ToXnAddr)[0].r3(), 0x40300000u);
  // The addresses are stored 36 bytes apart by connection index, so entry 3 starts 108 bytes in.
  // Checking its first and last byte shows that the whole address landed there.
  EXPECT_EQ(U8(0x847F72C9u + 36 * 3), 0xC0u);
  EXPECT_EQ(U8(0x847F72C9u + 36 * 3 + 35), 0xC0u + 35);
  for (const uint32_t array : {kArray1, kArray2, kArray3}) {
    EXPECT_EQ(U32(Rec(array, 3)), 3u);
    EXPECT_FLOAT_EQ(Float(Rec(array, 3) + 8), 12.0f);
    EXPECT_EQ(U32(Rec(array, 3) + 648), 0u);
    EXPECT_EQ(U8(Rec(array, 3) + 16), 0u);
    // Array 3 takes the unreliable messages, and it is the one whose word at +4 becomes 0 on
    // binding.
    EXPECT_EQ(U32(Rec(array, 3) + 4), array == kArray3 ? 0u : 1u);
  }
  for (const uint32_t event : {4u, 5u}) {
    ClearCalls();
    Run(addr::Lobby_OnConnectionEvent, {ls::kConnectionTable, 6, event});
    ASSERT_EQ(CallsTo(addr::Lobby_DropPlayersOfConnection).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersOfConnection)[0].r3(), 6u);
    EXPECT_EQ(CallsTo(addr::Lobby_DropPlayersOfConnection)[0].r4(), 0u);
  }
  // Every other event tried, 0xFFFFFFFF included, must neither call anything nor write memory.
  for (const uint32_t event : {0u, 1u, 3u, 6u, 7u, 0xFFFFFFFFu}) {
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Lobby_OnConnectionEvent, {ls::kConnectionTable, 6, event});
    EXPECT_TRUE(Calls().empty()) << event;
    EXPECT_TRUE(Written(before).empty()) << event;
  }
}

}  // namespace

namespace {

using namespace lobby_machine_test;

class JoinAnswerTest : public LobbySendsTest {
 protected:
  void SetUp() override {
    LobbySendsTest::SetUp();
    Stub(addr::Lobby_SendSpaceLeft, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(room_)); });
    // Each blob is filled with 0, 1, 2 and so on, except that a blob of 4 bytes reads as the
    // number 5, which makes connection 5 the joiner.
    Stub(addr::LobbyMsg_GetBlob, [](vela::PPCContext& c, uint8_t* m) {
      for (uint32_t i = 0; i < c.r5.u32; ++i) vela::Store8(m, c.r4.u32 + i, uint8_t(i));
      if (c.r5.u32 == 4) vela::Store32(m, c.r4.u32, 5);  // the joiner's connection index
    });
    Stub(addr::LobbyMsg_SkipBlobs);
    Stub(addr::SmallRecord_Clear);
    // Connections 0..6 in use; the joiner is 5.
    Stub(addr::NetHost_GetSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = SlotAt(c.r4.u32); });
    for (uint32_t n = 0; n < 7; ++n) PutU32(SlotAt(n) + 2512, 5);
    // State 3 is enough for queueing a message but not for a notice, so peer 2 is passed over.
    PutU32(SlotAt(2) + 2512, 3);
    PutU32(ls::kConnectionTable + 36, 7);
  }
  // Connection and size are packed into one number: 51042 is 1042 bytes to connection 5. This
  // holds while sizes stay below 10000.
  std::vector<uint32_t> SentTo() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::NetHostSlot_Send)) out.push_back((c.r3() - kSlotBase) / 0x1000 * 10000 + c.r5());
    return out;
  }
  int32_t room_ = 10000;
};

// The word at 0x847F835C holds the step: 1 waits to send the answer, 3 sends the notices and 0 is
// idle. A packet goes out only when the room left is more than twice its size, so 1042 bytes need
// 2085 and a notice of 85 needs 171; exactly double, 2084 or 170, still waits.
TEST_F(JoinAnswerTest, TheAnswerWaitsForRoomThenTheNoticesGoOnePerCall) {
  room_ = -5000;  // more sent this second than the budget: the room left is negative
  Run(addr::Lobby_SendJoinAnswer, {0});
  EXPECT_EQ(U32(0x847F835Cu), 1u);
  EXPECT_TRUE(SentTo().empty());
  room_ = 2084;
  Run(addr::Lobby_SendJoinAnswer, {0});
  EXPECT_EQ(State(), 3u);
  EXPECT_EQ(U32(0x847F835Cu), 1u);
  EXPECT_TRUE(SentTo().empty());
  room_ = 2085;
  Run(addr::Lobby_SendJoinAnswer, {0});
  EXPECT_EQ(SentTo(), (std::vector<uint32_t>{5 * 10000 + 1042}));
  EXPECT_EQ(U32(0x847F835Cu), 3u);
  room_ = 171;
  // Peer 0 gets its notice; 1 next; 2 is not connected; 3, 4; the joiner 5 is skipped; 6; then the end.
  const std::vector<std::vector<uint32_t>> expected = {{0}, {1}, {}, {3}, {4}, {}, {6}, {}};
  // A peer that is passed over uses up a call too, so seven connections take seven calls and an
  // eighth finds the end.
  for (const auto& peers : expected) {
    ClearCalls();
    Run(addr::Lobby_SendJoinAnswer, {0});
    std::vector<uint32_t> want;
    for (const uint32_t p : peers) want.push_back(p * 10000 + 85);
    EXPECT_EQ(SentTo(), want);
    // A call that sent a notice ends there; the next one starts again at the room check.
    if (!peers.empty()) EXPECT_EQ(U32(0x847F835Cu), 3u);
  }
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U32(0x847F835Cu), 0u);
  EXPECT_EQ(U32(0x847F8300u + 1), 0u);
  // Without room for a notice, the next peer waits.
  PutU32(0x847F835Cu, 3);
  // This word is the next peer to be told; a call that lacks room must leave it alone, or that
  // peer would never hear of the joiner.
  PutU32(0x847F7EE0u, 0);
  room_ = 170;
  ClearCalls();
  Run(addr::Lobby_SendJoinAnswer, {0});
  EXPECT_TRUE(SentTo().empty());
  EXPECT_EQ(U32(0x847F835Cu), 3u);
  EXPECT_EQ(U32(0x847F7EE0u), 0u);
}

TEST_F(JoinAnswerTest, AJoinerThatIsNotConnectedEndsTheAnswerAndStopDropsTheBlocks) {
  // State 4 is one short of the connected state 5, and the answer is dropped rather than kept
  // waiting.
  PutU32(SlotAt(5) + 2512, 4);
  Run(addr::Lobby_SendJoinAnswer, {0});
  EXPECT_TRUE(SentTo().empty());
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U32(0x847F835Cu), 0u);
  PutU32(0x847F835Cu, 3);
  // An argument of 1 stops the exchange from any step: the blobs are skipped instead of read, and
  // step and state return to 0.
  Run(addr::Lobby_SendJoinAnswer, {1});
  EXPECT_EQ(CallsTo(addr::LobbyMsg_SkipBlobs).size(), 1u);
  EXPECT_EQ(U32(0x847F835Cu), 0u);
  EXPECT_EQ(State(), 0u);
  // The packets were set up once.
  EXPECT_EQ(CallsTo(addr::SmallRecord_Clear).size(), 1u);
  // The calls were not cleared between the two runs, so a single clearing covers both of them.
  EXPECT_EQ(CallsTo(addr::SmallRecord_Clear)[0].r3(), 0x847F806Eu);
  EXPECT_EQ(U32(0x847F8358u), 3u);
}

// Even when the very first call is a stop, the type bytes 7 and 6 are written, without any blob
// being read.
TEST_F(JoinAnswerTest, TheStopSetsUpThePacketTypes) {
  Run(addr::Lobby_SendJoinAnswer, {1});
  EXPECT_EQ(U8(0x847F8300u), 7u);
  EXPECT_EQ(U8(0x847F7EE8u), 6u);
  EXPECT_TRUE(CallsTo(addr::LobbyMsg_GetBlob).empty());
}

}  // namespace
