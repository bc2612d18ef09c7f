// The lobby's outgoing message records: the send with its temporary and final failures, the item wrapper,
// the resend of a stale record, this console's player test, a player's connection and the log texts.
#include <vector>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kTransport = 0x40300000u, kRecord = 0x40400000u, kPlayer = 0x40500000u;
constexpr uint32_t kSlotBase = 0x40600000u, kSlotStride = 0x1000u;
constexpr uint32_t kPeerAddresses = 0x847F72C9u;
uint32_t SlotAt(uint32_t i) { return kSlotBase + kSlotStride * i; }

class PeerMessagesTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    PutU32(0x847D2408u, kTransport);
    Stub(addr::NetHost_GetSlot, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 < slots_in_table_ ? SlotAt(c.r4.u32) : 0;
    });
    Stub(addr::NetHostSlot_Send, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(send_answer_)); });
    Stub(addr::NetPoolSlot_Disconnect);
    Stub(addr::NetSideStream_QueueOutgoing);
    Stub(addr::Console_snprintf);
  }
  // An address of 36 bytes, each the seed plus its index.
  void PutAddress(uint32_t at, uint8_t seed) {
    for (uint32_t i = 0; i < 36; ++i) PutU8(at + i, uint8_t(seed + i));
  }
  // A bound record for connection 2 holding `length` data bytes and `side` side bytes.
  void LayRecord(uint32_t length, uint32_t side, uint32_t failures = 0) {
    PutU32(kRecord, 2);
    PutU32(kRecord + 4, 1);
    PutFloat(kRecord + 8, 1.0f);
    PutU32(kRecord + 12, failures);
    for (uint32_t i = 0; i < 631; ++i) PutU8(kRecord + 16 + i, uint8_t(0x40 + i));
    PutU32(kRecord + 648, length);
    PutU32(kRecord + 1284, side);
  }
  uint32_t Send(uint32_t final_attempt, double now) {
    ctx().f1.f64 = now;
    return Run(addr::PendingMessage_Send, {kRecord, 0, final_attempt});
  }

  uint32_t slots_in_table_ = 8;
  int32_t send_answer_ = 0;
};

TEST_F(PeerMessagesTest, SendEmptiesTheRecordOnSuccessAndQueuesTheSideDataFirst) {
  LayRecord(40, 12, 3);
  send_answer_ = 40;
  EXPECT_EQ(Send(0, 5.5), 0u);
  const auto side = CallsTo(addr::NetSideStream_QueueOutgoing);
  ASSERT_EQ(side.size(), 1u);
  EXPECT_EQ(side[0].r3(), kTransport);
  EXPECT_EQ(side[0].r4(), kRecord + 652);
  EXPECT_EQ(side[0].r5(), 12u);
  const auto sends = CallsTo(addr::NetHostSlot_Send);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].r3(), SlotAt(2));
  EXPECT_EQ(sends[0].r4(), kRecord + 16);
  EXPECT_EQ(sends[0].r5(), 40u);
  EXPECT_EQ(sends[0].r6(), 1u);
  EXPECT_FLOAT_EQ(Float(kRecord + 8), 5.5f);
  EXPECT_EQ(U32(kRecord + 12), 0u);
  EXPECT_EQ(U32(kRecord + 648), 0u);
  EXPECT_EQ(U32(kRecord + 1284), 0u);
  EXPECT_TRUE(CallsTo(addr::NetPoolSlot_Disconnect).empty());
}

TEST_F(PeerMessagesTest, SendFailuresRetryUntilTheNinthOrAFinalAttempt) {
  struct Case {
    uint32_t failures_before, final_attempt, answer;
    bool dropped;
  };
  const Case cases[] = {
      {0, 0, 7, false}, {7, 0, 7, false}, {8, 0, 9, true}, {0, 1, 9, true}, {5, 1, 9, true},
  };
  for (const Case& c : cases) {
    ClearCalls();
    LayRecord(30, 0, c.failures_before);
    send_answer_ = -3;
    const auto before = Snapshot();
    EXPECT_EQ(Send(c.final_attempt, 9.0), c.answer) << c.failures_before << " " << c.final_attempt;
    EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect).size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect)[0].r3(), SlotAt(2));
      EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect)[0].r4(), 0u);
      EXPECT_EQ(Bytes(kRecord + 16, 631), std::vector<uint8_t>(631, 0));
      EXPECT_EQ(U32(kRecord + 648), 0u);
      EXPECT_EQ(U32(kRecord + 12), 0u);
      EXPECT_FLOAT_EQ(Float(kRecord + 8), 9.0f);
    } else {
      // Only the failure count changed: the data waits for another attempt.
      const auto changes = Written(before);
      for (const auto& w : changes) EXPECT_EQ(w.address & ~3u, kRecord + 12) << std::hex << w.address;
      EXPECT_EQ(U32(kRecord + 12), c.failures_before + 1);
      EXPECT_EQ(U32(kRecord + 648), 30u);
    }
  }
}

TEST_F(PeerMessagesTest, SendWithoutASlotLeavesTheRecordAlone) {
  LayRecord(30, 0);
  slots_in_table_ = 2;
  const auto before = Snapshot();
  EXPECT_EQ(Send(1, 3.0), 9u);
  EXPECT_TRUE(Written(before).empty()) << DescribeChanges(Written(before));
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
}

TEST_F(PeerMessagesTest, SendOnTheUnreliableChannelWhenTheSendFlagIsClear) {
  LayRecord(10, 0);
  PutU32(kRecord + 4, 0);
  EXPECT_EQ(Send(0, 1.0), 0u);
  ASSERT_EQ(CallsTo(addr::NetHostSlot_Send).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Send)[0].r6(), 0u);
  EXPECT_TRUE(CallsTo(addr::NetSideStream_QueueOutgoing).empty());
}

TEST_F(PeerMessagesTest, WrapDataWritesAnItemAndSkipsTheSourceTypeByte) {
  constexpr uint32_t kSource = 0x40700000u, kDestination = 0x40710000u;
  PutBytes(kSource, {2, 0xA1, 0xA2, 0xA3, 0xA4});
  Run(addr::PeerMessage_WrapData, {kDestination, 0, kSource, 4});
  EXPECT_EQ(Bytes(kDestination, 7), (std::vector<uint8_t>{3, 0, 4, 0xA1, 0xA2, 0xA3, 0xA4}));
  // In place over a whole message, as the sender rewrites a record.
  PutBytes(kSource, {2, 0xB1, 0xB2, 0xB3});
  Run(addr::PeerMessage_WrapData, {kSource, 0, kSource, 3});
  EXPECT_EQ(Bytes(kSource, 6), (std::vector<uint8_t>{3, 0, 3, 0xB1, 0xB2, 0xB3}));
  // Length 0: the kind byte and a zero length, nothing copied.
  PutBytes(kDestination, {9, 9, 9, 9});
  Run(addr::PeerMessage_WrapData, {kDestination, 0, kSource, 0});
  EXPECT_EQ(Bytes(kDestination, 4), (std::vector<uint8_t>{3, 0, 0, 9}));
}

TEST_F(PeerMessagesTest, ResendIfStaleSendsOnlyARecordOlderThanItsTimeOut) {
  struct Case {
    uint32_t length;
    double now, time_out;
    int32_t send_answer;
    uint32_t answer, sends;
  };
  // The record was last sent at 1.0.
  const Case cases[] = {
      {0, 10.0, 2.0, 0, 0, 0},   // nothing to send
      {20, 3.0, 2.0, 0, 0, 0},   // exactly at its time-out
      {20, 2.5, 2.0, 0, 0, 0},   // fresh
      {20, 3.5, 2.0, 0, 0, 1},   // stale, sent
      {20, 3.5, 2.0, -1, 1, 1},  // stale, the send answered 7
  };
  for (const Case& c : cases) {
    ClearCalls();
    LayRecord(c.length, 0);
    send_answer_ = c.send_answer;
    ctx().f1.f64 = c.now;
    ctx().f2.f64 = c.time_out;
    EXPECT_EQ(Run(addr::PeerMessage_ResendIfStale, {kRecord}), c.answer) << c.now;
    EXPECT_EQ(CallsTo(addr::NetHostSlot_Send).size(), c.sends) << c.now;
  }
}

TEST_F(PeerMessagesTest, AddressIsLocalComparesTheWholeAddress) {
  PutAddress(kTransport + 384, 0x10);
  PutAddress(kPlayer + 16, 0x10);
  EXPECT_EQ(Run(addr::LobbyPlayer_AddressIsLocal, {kPlayer}), 1u);
  PutU8(kPlayer + 16 + 35, 0);
  EXPECT_EQ(Run(addr::LobbyPlayer_AddressIsLocal, {kPlayer}), 0u);
  EXPECT_EQ(Run(addr::LobbyPlayer_AddressIsLocal, {0}), 0u);
}

TEST_F(PeerMessagesTest, FindConnectionTakesTheConnectedSlotWithThePlayersAddress) {
  PutAddress(kTransport + 384, 0x10);
  PutAddress(kPlayer + 16, 0x60);
  PutU32(ls::kConnectionTable + 36, 4);
  for (uint32_t i = 0; i < 8; ++i) {
    PutAddress(kPeerAddresses + 36 * i, uint8_t(0x80 + i));
    PutU32(SlotAt(i) + 2512, 5);
  }
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), 0u);
  // Slot 1 matches but is not connected; slot 3 matches and is.
  PutAddress(kPeerAddresses + 36 * 1, 0x60);
  PutU32(SlotAt(1) + 2512, 4);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), 0u);
  PutAddress(kPeerAddresses + 36 * 3, 0x60);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), SlotAt(3));
  // A slot beyond the count in use is not looked at.
  PutAddress(kPeerAddresses + 36 * 3, 0x83);
  PutAddress(kPeerAddresses + 36 * 5, 0x60);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), 0u);
  // This console's own player never has a connection.
  PutAddress(kPeerAddresses + 36 * 2, 0x10);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kTransport + 384 - 16}), 0u);
}

TEST_F(PeerMessagesTest, SmallQueries) {
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::Lobby_HasPlayers), 0u);
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
  EXPECT_EQ(Run(addr::Lobby_HasPlayers), 1u);
  struct Case {
    uint64_t value;
    uint32_t answer;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{0xFFFFFFFFu, 0}, Case{0x100000000ull, 1}})
    EXPECT_EQ(Run(addr::Lobby_IsZero, {c.value}), c.answer) << std::hex << c.value;
}

TEST_F(PeerMessagesTest, LogTextsFormatIntoTheirBuffers) {
  EXPECT_EQ(Run(addr::NetText_FormatValue, {0x1234}), 0x847F7E60u);
  auto printed = CallsTo(addr::Console_snprintf);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].r3(), 0x847F7E60u);
  EXPECT_EQ(printed[0].r4(), 25u);
  EXPECT_EQ(printed[0].r5(), 0x820203A8u);
  EXPECT_EQ(printed[0].r6(), 0x1234u);
  ClearCalls();
  EXPECT_EQ(Run(addr::NetText_FormatInAddr, {0xC0A80107ull << 32}), 0x847F7E7Cu);
  printed = CallsTo(addr::Console_snprintf);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].r3(), 0x847F7E7Cu);
  EXPECT_EQ(printed[0].r4(), 40u);
  EXPECT_EQ(printed[0].r5(), 0x8201FA3Cu);
  EXPECT_EQ(printed[0].r[3], 0xC0u);
  EXPECT_EQ(printed[0].r[4], 0xA8u);
  EXPECT_EQ(printed[0].r[5], 0x01u);
  EXPECT_EQ(printed[0].r[6], 0x07u);
}

}  // namespace
