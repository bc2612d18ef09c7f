// The lobby's outgoing message records: the send with its temporary and final failures, the item wrapper,
// the resend of a stale record, this console's player test, a player's connection and the log texts.
#include <vector>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// These guest addresses stand far enough apart that nothing laid at one reaches the next. A record
// takes 1288 bytes, and the slots' highest field used here, at 2524, stays inside the 0x1000
// stride.
constexpr uint32_t kTransport = 0x40300000u, kRecord = 0x40400000u, kPlayer = 0x40500000u;
constexpr uint32_t kSlotBase = 0x40600000u, kSlotStride = 0x1000u;
// One 36-byte address per slot, in slot order. The table starts at an odd address, which does no
// harm here because PutAddress writes it byte by byte.
constexpr uint32_t kPeerAddresses = 0x847F72C9u;
uint32_t SlotAt(uint32_t i) { return kSlotBase + kSlotStride * i; }

// The message routines run as guest code while the calls below them are stubbed, so a test sees
// both the changed record in memory and the arguments handed down. Two members steer the stubs:
// slots_in_table_ decides which connections have a slot, send_answer_ what the network send
// answers.
class PeerMessagesTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    // The guest finds the transport through this pointer. It comes back as r3 of the side-data
    // call, and this console's own address is read from offset 384 behind it.
    PutU32(0x847D2408u, kTransport);
    // The index arrives in r4. An index at or past slots_in_table_ answers 0, which is how a test
    // takes a connection's slot away.
    Stub(addr::NetHost_GetSlot, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 < slots_in_table_ ? SlotAt(c.r4.u32) : 0;
    });
    // The answer is sign-extended to the full register, so -3 stays negative whether the guest
    // looks at 32 or 64 bits.
    Stub(addr::NetHostSlot_Send, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(send_answer_)); });
    Stub(addr::NetPoolSlot_Disconnect);
    Stub(addr::NetSideStream_QueueOutgoing);
    Stub(addr::Console_snprintf);
  }
  // An address of 36 bytes, each the seed plus its index.
  void PutAddress(uint32_t at, uint8_t seed) {
    // Two addresses with different seeds differ in each of their 36 bytes, so a match can't come
    // from comparing a part of them.
    for (uint32_t i = 0; i < 36; ++i) PutU8(at + i, uint8_t(seed + i));
  }
  // A bound record for connection 2 holding `length` data bytes and `side` side bytes.
  void LayRecord(uint32_t length, uint32_t side, uint32_t failures = 0) {
    // Layout as used here: connection index at 0, send flag at 4, time of the last send at 8,
    // failure count at 12, 631 data bytes at 16, data length at 648, side bytes at 652, side
    // length at 1284.
    PutU32(kRecord, 2);
    PutU32(kRecord + 4, 1);
    PutFloat(kRecord + 8, 1.0f);
    PutU32(kRecord + 12, failures);
    // The whole data area is filled, not just `length` bytes, so that a test can tell a full clear
    // from one that stops at the length.
    for (uint32_t i = 0; i < 631; ++i) PutU8(kRecord + 16 + i, uint8_t(0x40 + i));
    PutU32(kRecord + 648, length);
    PutU32(kRecord + 1284, side);
  }
  uint32_t Send(uint32_t final_attempt, double now) {
    // The time travels in f1 and has to be set before Run. Of the integer arguments the record
    // goes in r3 and the final-attempt flag in r5, with 0 filling r4 between them.
    ctx().f1.f64 = now;
    return Run(addr::PendingMessage_Send, {kRecord, 0, final_attempt});
  }

  // Records are laid for connection 2, so 8 finds its slot, while 2 or less hides it.
  uint32_t slots_in_table_ = 8;
  // A negative value makes the send fail. Zero counts as success, so tests that leave this alone
  // get a send that works.
  int32_t send_answer_ = 0;
};

TEST_F(PeerMessagesTest, SendEmptiesTheRecordOnSuccessAndQueuesTheSideDataFirst) {
  // Three earlier failures and a last send at 1.0 are laid on purpose: the count going to 0 and
  // the time to 5.5 then prove that a success writes both.
  LayRecord(40, 12, 3);
  send_answer_ = 40;
  EXPECT_EQ(Send(0, 5.5), 0u);
  const auto side = CallsTo(addr::NetSideStream_QueueOutgoing);
  ASSERT_EQ(side.size(), 1u);
  EXPECT_EQ(side[0].r3(), kTransport);
  // The side bytes start right behind the data length word: 648 + 4 = 652.
  EXPECT_EQ(side[0].r4(), kRecord + 652);
  EXPECT_EQ(side[0].r5(), 12u);
  const auto sends = CallsTo(addr::NetHostSlot_Send);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].r3(), SlotAt(2));
  EXPECT_EQ(sends[0].r4(), kRecord + 16);
  EXPECT_EQ(sends[0].r5(), 40u);
  // r6 carries the record's send flag, which LayRecord sets to 1.
  EXPECT_EQ(sends[0].r6(), 1u);
  EXPECT_FLOAT_EQ(Float(kRecord + 8), 5.5f);
  EXPECT_EQ(U32(kRecord + 12), 0u);
  EXPECT_EQ(U32(kRecord + 648), 0u);
  EXPECT_EQ(U32(kRecord + 1284), 0u);
  EXPECT_TRUE(CallsTo(addr::NetPoolSlot_Disconnect).empty());
}

TEST_F(PeerMessagesTest, SendFailuresRetryUntilTheNinthOrAFinalAttempt) {
  // The answers tell the caller what became of the record: 0 for sent, 7 for kept for another
  // attempt, 9 for given up.
  struct Case {
    uint32_t failures_before, final_attempt, answer;
    bool dropped;
  };
  // With 7 failures before, this one is the eighth and the record is kept; with 8 before, it is
  // the ninth and the record is dropped. A final attempt drops at its first failure, whatever the
  // count.
  const Case cases[] = {
      {0, 0, 7, false}, {7, 0, 7, false}, {8, 0, 9, true}, {0, 1, 9, true}, {5, 1, 9, true},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // Laid anew for each case, because the case before may have emptied it or raised its failure
    // count.
    LayRecord(30, 0, c.failures_before);
    send_answer_ = -3;
    // Taken after the record is laid, so the differences come from the send alone.
    const auto before = Snapshot();
    EXPECT_EQ(Send(c.final_attempt, 9.0), c.answer) << c.failures_before << " " << c.final_attempt;
    EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect).size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect)[0].r3(), SlotAt(2));
      EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect)[0].r4(), 0u);
      // The full 631 bytes are cleared although only 30 were in use.
      EXPECT_EQ(Bytes(kRecord + 16, 631), std::vector<uint8_t>(631, 0));
      EXPECT_EQ(U32(kRecord + 648), 0u);
      // A dropped record ends up like a sent one, with count 0 and a fresh time, so the next
      // message starts with its full number of attempts.
      EXPECT_EQ(U32(kRecord + 12), 0u);
      EXPECT_FLOAT_EQ(Float(kRecord + 8), 9.0f);
    } else {
      // Only the failure count changed: the data waits for another attempt.
      const auto changes = Written(before);
      // Rounding down to the word accepts a change in whichever byte of the count moved, and
      // nothing outside it.
      for (const auto& w : changes) EXPECT_EQ(w.address & ~3u, kRecord + 12) << std::hex << w.address;
      EXPECT_EQ(U32(kRecord + 12), c.failures_before + 1);
      EXPECT_EQ(U32(kRecord + 648), 30u);
    }
  }
}

TEST_F(PeerMessagesTest, SendWithoutASlotLeavesTheRecordAlone) {
  LayRecord(30, 0);
  // Index 2 is not below 2, so the lookup answers 0 for this record's connection.
  slots_in_table_ = 2;
  const auto before = Snapshot();
  // The answer is 9 just as for a dropped record, yet here the data stays. A caller can't conclude
  // from 9 alone that the record is empty, not even after a final attempt.
  EXPECT_EQ(Send(1, 3.0), 9u);
  EXPECT_TRUE(Written(before).empty()) << DescribeChanges(Written(before));
  EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
}

TEST_F(PeerMessagesTest, SendOnTheUnreliableChannelWhenTheSendFlagIsClear) {
  LayRecord(10, 0);
  // This has to follow LayRecord, which writes 1 there.
  PutU32(kRecord + 4, 0);
  EXPECT_EQ(Send(0, 1.0), 0u);
  ASSERT_EQ(CallsTo(addr::NetHostSlot_Send).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NetHostSlot_Send)[0].r6(), 0u);
  // A side length of 0 skips the side queue altogether instead of queueing an empty block.
  EXPECT_TRUE(CallsTo(addr::NetSideStream_QueueOutgoing).empty());
}

TEST_F(PeerMessagesTest, WrapDataWritesAnItemAndSkipsTheSourceTypeByte) {
  constexpr uint32_t kSource = 0x40700000u, kDestination = 0x40710000u;
  PutBytes(kSource, {2, 0xA1, 0xA2, 0xA3, 0xA4});
  // The length counts the data without the source's type byte. With 4, the bytes at source + 1 to
  // source + 4 land behind a three-byte header: the kind 3 and a two-byte length, high byte first.
  Run(addr::PeerMessage_WrapData, {kDestination, 0, kSource, 4});
  EXPECT_EQ(Bytes(kDestination, 7), (std::vector<uint8_t>{3, 0, 4, 0xA1, 0xA2, 0xA3, 0xA4}));
  // In place over a whole message, as the sender rewrites a record.
  PutBytes(kSource, {2, 0xB1, 0xB2, 0xB3});
  // Source and destination overlap here, with the data moving two bytes up, from offset 1 to
  // offset 3. Writing the header first would destroy B1 and B2, and a plain forward copy would
  // overwrite B3 before reading it, so the move must cope with overlap.
  Run(addr::PeerMessage_WrapData, {kSource, 0, kSource, 3});
  EXPECT_EQ(Bytes(kSource, 6), (std::vector<uint8_t>{3, 0, 3, 0xB1, 0xB2, 0xB3}));
  // Length 0: the kind byte and a zero length, nothing copied.
  PutBytes(kDestination, {9, 9, 9, 9});
  Run(addr::PeerMessage_WrapData, {kDestination, 0, kSource, 0});
  // The fourth byte keeps its 9, which shows that the write ends with the header.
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
    // A successful send empties the record and a failed one counts up, so each case needs a new
    // one.
    LayRecord(c.length, 0);
    send_answer_ = c.send_answer;
    ctx().f1.f64 = c.now;
    // The current time goes in f1 and the time-out in f2, both in the same unit as the time kept
    // in the record.
    ctx().f2.f64 = c.time_out;
    EXPECT_EQ(Run(addr::PeerMessage_ResendIfStale, {kRecord}), c.answer) << c.now;
    EXPECT_EQ(CallsTo(addr::NetHostSlot_Send).size(), c.sends) << c.now;
  }
}

TEST_F(PeerMessagesTest, AddressIsLocalComparesTheWholeAddress) {
  PutAddress(kTransport + 384, 0x10);
  PutAddress(kPlayer + 16, 0x10);
  EXPECT_EQ(Run(addr::LobbyPlayer_AddressIsLocal, {kPlayer}), 1u);
  // This changes just the last of the 36 bytes, from 0x33 to 0, so a comparison that stopped early
  // would still answer 1.
  PutU8(kPlayer + 16 + 35, 0);
  EXPECT_EQ(Run(addr::LobbyPlayer_AddressIsLocal, {kPlayer}), 0u);
  // A null player counts as not local and its address is not read.
  EXPECT_EQ(Run(addr::LobbyPlayer_AddressIsLocal, {0}), 0u);
}

TEST_F(PeerMessagesTest, FindConnectionTakesTheConnectedSlotWithThePlayersAddress) {
  PutAddress(kTransport + 384, 0x10);
  PutAddress(kPlayer + 16, 0x60);
  // The number of connections in use: with 4, slots 0 to 3 are searched.
  PutU32(ls::kConnectionTable + 36, 4);
  for (uint32_t i = 0; i < 8; ++i) {
    PutAddress(kPeerAddresses + 36 * i, uint8_t(0x80 + i));
    // State 5 is the connected one. All eight slots get it, so in the first search the addresses
    // alone rule them out.
    PutU32(SlotAt(i) + 2512, 5);
  }
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), 0u);
  // Slot 1 matches but is not connected; slot 3 matches and is.
  PutAddress(kPeerAddresses + 36 * 1, 0x60);
  // State 4 is one short of connected, and a matching address doesn't make up for it.
  PutU32(SlotAt(1) + 2512, 4);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), 0u);
  PutAddress(kPeerAddresses + 36 * 3, 0x60);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), SlotAt(3));
  // A slot beyond the count in use is not looked at.
  PutAddress(kPeerAddresses + 36 * 3, 0x83);
  // Slot 5 is connected and has the right address, so the count of 4 is the one thing that keeps
  // it from being found.
  PutAddress(kPeerAddresses + 36 * 5, 0x60);
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kPlayer}), 0u);
  // This console's own player never has a connection.
  PutAddress(kPeerAddresses + 36 * 2, 0x10);
  // A player's address lies at offset 16, so this pointer makes the transport's own address serve
  // as the player's. Slot 2 was just given that address and is connected, so the 0 must come from
  // the test for this console.
  EXPECT_EQ(Run(addr::LobbyPlayer_FindSlot, {kTransport + 384 - 16}), 0u);
}

TEST_F(PeerMessagesTest, SmallQueries) {
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::Lobby_HasPlayers), 0u);
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
  // The answer is a plain 1 and not the player's address that the inner call gave.
  EXPECT_EQ(Run(addr::Lobby_HasPlayers), 1u);
  struct Case {
    uint64_t value;
    uint32_t answer;
  };
  // The low 32 bits decide: 0x100000000 has none of them set and counts as zero, while 0xFFFFFFFF
  // does not.
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{0xFFFFFFFFu, 0}, Case{0x100000000ull, 1}})
    EXPECT_EQ(Run(addr::Lobby_IsZero, {c.value}), c.answer) << std::hex << c.value;
}

TEST_F(PeerMessagesTest, LogTextsFormatIntoTheirBuffers) {
  // The C library's formatter answers the count it wrote; the texts answer their buffers all the same.
  Stub(addr::Console_snprintf, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 6; });
  EXPECT_EQ(Run(addr::NetText_FormatValue, {0x1234}), 0x847F7E60u);
  auto printed = CallsTo(addr::Console_snprintf);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].r3(), 0x847F7E60u);
  // The size handed to the formatter. 25 bytes from 0x847F7E60 end at 0x847F7E79, short of the
  // second text's buffer at 0x847F7E7C.
  EXPECT_EQ(printed[0].r4(), 25u);
  EXPECT_EQ(printed[0].r5(), 0x820203A8u);
  EXPECT_EQ(printed[0].r6(), 0x1234u);
  ClearCalls();
  // The four address bytes arrive in the upper half of the 64-bit register, hence the shift by 32.
  // They are printed from the highest down: C0, A8, 01, 07.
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

// The per-frame upkeep over three players: player 0 on this console, players 1 and 2 remote.
class PeerUpkeepTest : public PeerMessagesTest {
 protected:
  // Each array holds 16 records of 1288 bytes, 0x5080 in all, and the three lie back to back. An
  // index of 16 would therefore reach into the next array.
  static constexpr uint32_t kArray1 = 0x847E4310u, kArray2 = 0x847E9390u, kArray3 = 0x847EE410u;
  static uint32_t P(uint32_t n) { return kPlayer + 0x100 * n; }
  static uint32_t Rec(uint32_t array, uint32_t k) { return array + 1288 * k; }

  void SetUp() override {
    PeerMessagesTest::SetUp();
    PutU32(ls::kFlags, ls::kFlagSession);
    PutU32(0x847D8D5Cu, 1);
    PutFloat(ls::kClock, 50.0f);
    // The time-outs the resend reads: 0.25 or 0.5 for array one, depending on the selector, and
    // 1.5 for array two. Different values show which one a call was given.
    PutFloat(0x82020DBCu, 0.25f);
    PutFloat(0x82000A2Cu, 0.5f);
    PutFloat(0x82000A30u, 1.5f);
    for (uint32_t n = 0; n < 3; ++n) {
      // The first byte is the player's slot number, by which the FindSlot stub below picks the
      // slot. The second serves these tests as the mark of a local player.
      PutU8(P(n), uint8_t(n));
      PutU8(P(n) + 1, n == 0 ? 1 : 0);
      // The player's group. All three start in the same one; a test that wants an outsider gives
      // it another number.
      PutU16(P(n) + 58, 7);
      // Player n's slot is connected as connection index 4 + n.
      PutU32(SlotAt(n) + 2512, 5);
      PutU32(SlotAt(n) + 2524, 4 + n);
      // A record is bound when its first word names its own connection index. Tests write
      // 0xFFFFFFFF there to unbind one.
      for (const uint32_t array : {kArray1, kArray2, kArray3}) PutU32(Rec(array, 4 + n), 4 + n);
    }
    Stub(addr::Lobby_FirstPlayer, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = players_.empty() ? 0 : players_[0]; });
    Stub(addr::Lobby_NextPlayer, [this](vela::PPCContext& c, uint8_t*) {
      // r3 is both argument and result, so the argument is saved before the result is preset to 0.
      // Zero then stands for the last player and for one not in the list.
      const uint32_t after = c.r3.u32;
      c.r3.u64 = 0;
      // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
      for (size_t i = 0; i + 1 < players_.size(); ++i)
        if (players_[i] == after) c.r3.u64 = players_[i + 1];
    });
    Stub(addr::LobbyPlayer_IsLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(c.r3.u32 + 1); });
    Stub(addr::LobbyPlayer_AddressIsLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(c.r3.u32 + 1); });
    Stub(addr::LobbyPlayer_FindSlot, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = U8(c.r3.u32 + 1) != 0 ? 0 : SlotAt(U8(c.r3.u32));
    });
    Stub(addr::Talkers_UpdateLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = talkers_changed_; });
    Stub(addr::Lobby_SendMuteLists);
    Stub(addr::Voice_Exchange, [this](vela::PPCContext& c, uint8_t* m) {
      // r4 points to a length word used both ways: going in it holds the room in the buffer, 256
      // bytes, and coming out the number of bytes produced.
      EXPECT_EQ(vela::Load32(m, c.r4.u32), 256u);
      vela::Store32(m, c.r4.u32, update_length_);
    });
    Stub(addr::PendingMessage_AppendSideData);
    Stub(addr::PeerMessage_ResendIfStale);
  }
  uint32_t Upkeep(uint32_t selector) { return Run(addr::Lobby_UpdatePeerMessages, {selector}); }

  std::vector<uint32_t> players_ = {P(0), P(1), P(2)};
  uint32_t talkers_changed_ = 0, update_length_ = 20;
};

TEST_F(PeerUpkeepTest, NothingWithoutASession) {
  PutU32(ls::kFlags, 0);
  EXPECT_EQ(Upkeep(0), 0u);
  EXPECT_TRUE(CallsTo(addr::Voice_Exchange).empty());
  EXPECT_TRUE(CallsTo(addr::PeerMessage_ResendIfStale).empty());
}

TEST_F(PeerUpkeepTest, TheUpdateGoesOncePerConnectionToPlayersOfThisGroup) {
  // Player 2 shares player 1's connection; a fourth player is of another group.
  PutU32(SlotAt(2) + 2524, 5);
  // This player has a connected slot and a bound record of its own, so that the other group is the
  // one reason left for passing it over.
  PutU8(P(3), 3);
  PutU16(P(3) + 58, 8);
  PutU32(SlotAt(3) + 2512, 5);
  PutU32(SlotAt(3) + 2524, 7);
  PutU32(Rec(kArray1, 7), 7);
  PutU32(SlotAt(2) + 2524, 5);
  PutU32(SlotAt(1) + 2524, 5);
  players_.push_back(P(3));
  talkers_changed_ = 1;
  EXPECT_EQ(Upkeep(0), 0u);
  // The mute lists go out because Talkers_UpdateLocal reported a change; with 0 from it, the next
  // test sees none sent.
  EXPECT_EQ(CallsTo(addr::Lobby_SendMuteLists).size(), 1u);
  const auto appended = CallsTo(addr::PendingMessage_AppendSideData);
  // Players 1 and 2 both qualify, but connection 5 has one record and a second append would send
  // the same update twice.
  ASSERT_EQ(appended.size(), 1u);
  EXPECT_EQ(appended[0].r3(), Rec(kArray1, 5));
  EXPECT_EQ(appended[0].r5(), 20u);
  EXPECT_DOUBLE_EQ(appended[0].f[0], 50.0);
}

TEST_F(PeerUpkeepTest, TheUpdateTakesArrayTwoWhenTheSlotWordIsSetAndSkipsUnboundRecords) {
  // One word per player slot, here that of slot 1. A value other than 0 moves that player's update
  // from array one to array two.
  PutU32(0x847D8D6Cu + 4 * 1, 1);
  // Player 2's slot word is still 0, so its update would go to this record. Unbound, it gets
  // nothing.
  PutU32(Rec(kArray1, 6), 0xFFFFFFFFu);
  EXPECT_EQ(Upkeep(0), 0u);
  const auto appended = CallsTo(addr::PendingMessage_AppendSideData);
  ASSERT_EQ(appended.size(), 1u);
  EXPECT_EQ(appended[0].r3(), Rec(kArray2, 5));
  EXPECT_TRUE(CallsTo(addr::Lobby_SendMuteLists).empty());
}

TEST_F(PeerUpkeepTest, NoUpdateWithoutVoiceWhileJoiningOrWhenEmpty) {
  struct Case {
    uint32_t voice, flags, length;
    size_t exchanges;
  };
  // The first two cases stop before the voice exchange, for want of voice and because of the
  // joining flag. The third makes the exchange, gets 0 bytes and so has nothing to append.
  const Case cases[] = {
      {0, ls::kFlagSession, 20, 0},
      {1, ls::kFlagSession | ls::kFlagJoining, 20, 0},
      {1, ls::kFlagSession, 0, 1},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(0x847D8D5Cu, c.voice);
    PutU32(ls::kFlags, c.flags);
    update_length_ = c.length;
    Upkeep(0);
    EXPECT_EQ(CallsTo(addr::Voice_Exchange).size(), c.exchanges);
    EXPECT_TRUE(CallsTo(addr::PendingMessage_AppendSideData).empty());
    // The resend runs all the same: two remote players, three records each.
    EXPECT_EQ(CallsTo(addr::PeerMessage_ResendIfStale).size(), 6u);
  }
}

TEST_F(PeerUpkeepTest, ResendTakesEachArraysTimeOutAndArrayThreeWithoutTheOwnershipTest) {
  for (const uint32_t selector : {0u, 1u}) {
    ClearCalls();
    PutU32(Rec(kArray2, 6), 0xFFFFFFFFu);
    PutU32(Rec(kArray3, 6), 0xFFFFFFFFu);
    // Player 2's slot is below state 3: it is skipped.
    PutU32(SlotAt(2) + 2512, 2);
    Upkeep(selector);
    const auto resent = CallsTo(addr::PeerMessage_ResendIfStale);
    ASSERT_EQ(resent.size(), 3u);
    EXPECT_EQ(resent[0].r3(), Rec(kArray1, 5));
    // f[1] is the second float argument, the time-out. A selector of 0 takes the short one and 1
    // the long one, for array one alone.
    EXPECT_DOUBLE_EQ(resent[0].f[1], selector == 0 ? 0.25 : 0.5);
    EXPECT_EQ(resent[1].r3(), Rec(kArray2, 5));
    EXPECT_DOUBLE_EQ(resent[1].f[1], 1.5);
    EXPECT_EQ(resent[2].r3(), Rec(kArray3, 5));
    EXPECT_DOUBLE_EQ(resent[2].f[0], 50.0);
    // Put back to connected so that the second pass and the index check below start from the same
    // slots.
    PutU32(SlotAt(2) + 2512, 5);
  }
  // A connection index outside 0..15 is skipped.
  ClearCalls();
  // 16 is the first index past the arrays, and 0xFFFFFFFF is -1 when read as signed, so both ends
  // of the range are tried.
  PutU32(SlotAt(1) + 2524, 16);
  PutU32(SlotAt(2) + 2524, 0xFFFFFFFFu);
  Upkeep(0);
  EXPECT_TRUE(CallsTo(addr::PeerMessage_ResendIfStale).empty());
}

TEST_F(PeerMessagesTest, AppendCopiesAndSendsTheRecordFirstWhenFull) {
  constexpr uint32_t kData = 0x40800000u;
  for (uint32_t i = 0; i < 700; ++i) PutU8(kData + i, uint8_t(i));
  struct Case {
    uint32_t routine, payload, length_word;
  };
  // Both routines follow the same rules and differ in where they write: the data at 16 with its
  // length at 648, or the side bytes at 652 with theirs at 1284.
  for (const Case& c : {Case{addr::PendingMessage_AppendData, 16, 648}, Case{addr::PendingMessage_AppendSideData, 652, 1284}}) {
    ClearCalls();
    LayRecord(0, 0);
    ctx().f1.f64 = 2.0;
    Run(c.routine, {kRecord, kData, 10});
    EXPECT_EQ(U32(kRecord + c.length_word), 10u);
    EXPECT_EQ(Bytes(kRecord + c.payload, 10), Bytes(kData, 10));
    EXPECT_TRUE(CallsTo(addr::NetHostSlot_Send).empty());
    // 631 bytes fill the record exactly only after it was sent.
    send_answer_ = 0;
    // 10 bytes are already waiting and 10 + 631 = 641 is more than 631, so the record is sent and
    // emptied first, and then the new bytes fill it to the end.
    Run(c.routine, {kRecord, kData, 631});
    EXPECT_EQ(CallsTo(addr::NetHostSlot_Send).size(), 1u);
    EXPECT_EQ(U32(kRecord + c.length_word), 631u);
    EXPECT_EQ(Bytes(kRecord + c.payload, 631), Bytes(kData, 631));
    // Longer than a record: dropped, after the send made room.
    ClearCalls();
    LayRecord(0, 0);
    Run(c.routine, {kRecord, kData, 632});
    EXPECT_EQ(U32(kRecord + c.length_word), 0u);
    EXPECT_EQ(CallsTo(addr::NetHostSlot_Send).size(), 1u);
  }
  // A send that fails is a final attempt: the connection goes, the record is emptied and the new bytes are
  // what it holds.
  ClearCalls();
  LayRecord(600, 0);
  send_answer_ = -1;
  // 600 + 40 = 640 does not fit, which forces the send. The failure count is still 0, so an
  // ordinary attempt would have kept the old bytes and left no room for the new ones.
  Run(addr::PendingMessage_AppendData, {kRecord, kData, 40});
  EXPECT_EQ(CallsTo(addr::NetPoolSlot_Disconnect).size(), 1u);
  EXPECT_EQ(U32(kRecord + 648), 40u);
  EXPECT_EQ(Bytes(kRecord + 16, 40), Bytes(kData, 40));
  // Without a slot the send changes nothing, so bytes that do not fit are dropped.
  ClearCalls();
  LayRecord(600, 0);
  slots_in_table_ = 0;
  Run(addr::PendingMessage_AppendData, {kRecord, kData, 40});
  EXPECT_EQ(U32(kRecord + 648), 600u);
  // The first byte past the old data still has its laid value, 0x98, where the copy would have put
  // a 0.
  EXPECT_EQ(U8(kRecord + 16 + 600), uint8_t(0x40 + 600));
}

TEST_F(PeerMessagesTest, SlotWordIsSetForAValidPlayerInASession) {
  // The null test comes first so that the slot byte is not read through address 0.
  Stub(addr::LobbyPlayer_IsValid, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 && U8(c.r3.u32) < 8; });
  PutU8(kPlayer, 3);
  PutU32(ls::kFlags, 0);
  Run(addr::LobbyPlayer_SetSlotWord, {kPlayer, 0x55});
  // Without a session the call has no effect, even for a valid player. Slot 3's word lies 3 * 4 =
  // 12 bytes into the table.
  EXPECT_EQ(U32(0x847D8D6Cu + 12), 0u);
  PutU32(ls::kFlags, ls::kFlagSession);
  const auto before = Snapshot();
  Run(addr::LobbyPlayer_SetSlotWord, {kPlayer, 0x55});
  EXPECT_EQ(U32(0x847D8D6Cu + 12), 0x55u);
  for (const auto& w : Written(before)) EXPECT_EQ(w.address & ~3u, 0x847D8D6Cu + 12);
  PutU8(kPlayer, 0xFF);
  Run(addr::LobbyPlayer_SetSlotWord, {kPlayer, 0x66});
  // The word keeps 0x55 from the call before, so the invalid slot byte 0xFF stopped the write.
  EXPECT_EQ(U32(0x847D8D6Cu + 12), 0x55u);
}

TEST_F(PeerMessagesTest, FirstPlayerThunkContinuesIntoFirstPlayer) {
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
  // The thunk hands on the player it gets from the inner routine unchanged.
  EXPECT_EQ(Run(addr::Lobby_FirstPlayerThunk), kPlayer);
  EXPECT_EQ(CallsTo(addr::Lobby_FirstPlayer).size(), 1u);
}

}  // namespace
