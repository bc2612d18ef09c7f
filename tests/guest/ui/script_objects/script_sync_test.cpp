// The replication stream's writer side: messages begun in the open packet, packets closed, held, dropped and
// sent, the message sizes and headers, the packet ring and the walk over a packet's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "tests/support/guest_fixture.h"

namespace script_sync_test {

namespace addr = guest::addr;
namespace ss = guest::script_sync;
using pugil::testing::GuestTest;

// Four slots are enough to fill the ring and wrap it within a few pushes. The layouts written
// below take slot i to start at kSlots + i * kPacketBytes.
constexpr uint32_t kSlots = 0x40100000u, kCapacity = 4;
constexpr uint32_t kSizeNative = 0x82500000u, kSizeNativeIndex = 5;
constexpr uint32_t kObject = 0x40200000u, kRecord = 0x40210000u;
constexpr uint32_t kBulk = 0x40300000u, kBulkBuffer = 0x40310000u, kBulkData = 0x40320000u;
constexpr uint32_t kNativeRecord = 0x40400000u;
// The two ends of the hold's dead band: a measure of 0.9 sets a hold, 0.5 or less clears it, and
// one between them, such as 0.7, leaves a hold as it is.
constexpr float kLow = 0.5f, kHigh = 0.8f;

// The size of a tabled kind (90..127) and of a kind the size native gives.
uint32_t TabledSize(uint32_t kind) {
  // The first and last tabled kinds get sizes of their own, so a lookup that is off by one at
  // either end returns 8 and shows.
  if (kind == 90) return 20;
  if (kind == 127) return 12;
  if (kind == ss::kNativeKind) return 16;
  return 8;
}
// The two results tell the sides of the table apart: 8 for a kind below 90, 24 for one above 127.
uint32_t NativeSize(uint32_t kind) { return kind < 90 ? 8 : 24; }

class ScriptSyncTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_script_objects);
    // The table has one word per kind starting at kind 90, so kind k sits at 4 * (k - 90) and kind
    // 127 at byte 148.
    for (uint32_t kind = 90; kind <= 127; ++kind) PutU32(ss::kSizeTable + 4 * (kind - 90), TabledSize(kind));
    PutU32(ss::kSizeNativeIndex, kSizeNativeIndex);
    // The size native is found in two steps: the index word gives 5, and entry 5 of the native
    // registry holds the routine's address. Both must be set before a kind outside the table is
    // measured.
    PutU32(ss::kNativeRegistry + ss::kNativeEntryBytes * kSizeNativeIndex + ss::kNativeRoutine, kSizeNative);
    Stub(kSizeNative, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = NativeSize(c.r3.u32); });
    // Ring words in order: head, tail, capacity, address of the slots. Head and tail both at -1
    // mean an empty ring.
    PutWords(ss::kOutgoingRing, {0xFFFFFFFFu, 0xFFFFFFFFu, kCapacity, kSlots});
    PutU32(ss::kEnable1, 1);
    PutU32(ss::kEnable2, 1);
    // Words 1 and 2 gate beginning a message. Word 3 acts later: with it off, messages are still
    // begun, but closing drops the packet and nothing is sent.
    PutU32(ss::kEnable3, 1);
    PutU32(ss::kReplicationOn, 1);
    PutU32(ss::kStreamState, 1);
    PutU8(ss::kSenderByte, 0x5A);
    PutFloat(ss::kLowLinkMeasure, kLow);
    PutFloat(ss::kHighLinkMeasure, kHigh);
    // The stub reads measure_ at the time of the call, so a test can change the link load between
    // two calls.
    Stub(addr::Lobby_GetWorstLinkLoad, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = measure_; });
    Stub(addr::CallRegisteredHook);
    Stub(addr::Lobby_SendToRemotePlayers);
    Stub(addr::ScriptSync_SendNativeMessage);
    Stub(addr::ScriptObject_PoolIndex, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pool_index_; });
    // Stands in for the ring reset by writing -1 to head and tail. Capacity and slot address stay,
    // so the ring can be pushed to again.
    Stub(addr::IndexRing_Clear, [](vela::PPCContext& c, uint8_t* m) {
      vela::Store32(m, c.r3.u32 + ss::kRingHead, 0xFFFFFFFFu);
      vela::Store32(m, c.r3.u32 + ss::kRingTail, 0xFFFFFFFFu);
    });
    // Steps an index back with wrap: 2 gives 1, while 0 or a negative index gives capacity - 1,
    // which is 3 here.
    Stub(addr::LastIndexOrCount, [](vela::PPCContext& c, uint8_t* m) {
      const int32_t i = c.r4.s32;
      c.r3.u64 = uint64_t(int64_t(i >= 1 ? i - 1 : int32_t(vela::Load32(m, c.r3.u32 + ss::kRingCapacity)) - 1));
    });
  }

  // Returns the open-packet word and not the routine's own result. Zero therefore means that no
  // packet is open after the call, and a packet that was already open is returned again.
  uint32_t Open() {
    CallWith(addr::ScriptSync_OpenPacket, {});
    return U32(ss::kOpenPacket);
  }
  uint32_t Begin(uint32_t kind, uint32_t object = 0) { return CallWith(addr::ScriptSync_BeginMessage, {kind, object}); }
  void Close() { CallWith(addr::ScriptSync_ClosePacket, {}); }
  void SendQueued() { CallWith(addr::ScriptSync_SendQueued, {}); }
  // The fill is a 16-bit count from the start of the packet, its own two bytes and the sender byte
  // included, so the next message goes at packet + fill.
  uint32_t Fill(uint32_t packet) const { return U16(packet + ss::kPacketFill); }
  int32_t Head() const { return int32_t(U32(ss::kOutgoingRing + ss::kRingHead)); }
  int32_t Tail() const { return int32_t(U32(ss::kOutgoingRing + ss::kRingTail)); }
  uint32_t Slot(uint32_t i) const { return kSlots + i * ss::kPacketBytes; }
  // Collects the first argument of each hook call since the calls were last cleared, in call
  // order.
  std::vector<uint32_t> HookEvents() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::CallRegisteredHook)) out.push_back(c.r3());
    return out;
  }
  // A shared object whose record selects pool 1 (or not) and sits in `slot`.
  void PutObject(uint32_t record_flags, uint8_t slot, uint32_t object_flags = 0) {
    // The header takes its data from both places: the object leads to the record, and the record's
    // slot byte ends up in header bits 10..17. Flags in either one can keep the object from being
    // shared.
    PutU32(kObject + ss::kObjectRecord, kRecord);
    PutU32(kObject + ss::kObjectFlags, object_flags);
    PutU32(kRecord + ss::kRecordFlags, record_flags);
    PutU8(kRecord + ss::kRecordSlot, slot);
  }

  // The default lies under kLow, so no hold arises unless a test raises the measure.
  double measure_ = 0.0;
  uint32_t pool_index_ = 7;
};

TEST_F(ScriptSyncTest, OpeningPushesASlotWithTheSenderByte) {
  const uint32_t packet = Open();
  EXPECT_EQ(packet, Slot(0));
  // An empty packet counts 3 bytes: two for the fill and one for the sender.
  EXPECT_EQ(Fill(packet), 3u);
  EXPECT_EQ(U8(packet + ss::kPacketSender), 0x5Au);
  EXPECT_EQ(Head(), 0);
  EXPECT_EQ(Tail(), 0);
  EXPECT_EQ(CallWith(addr::ScriptSync_HasOpenPacket, {}), 1u);
  EXPECT_EQ(Open(), packet) << "a packet already open stays the open one";
  EXPECT_EQ(Tail(), 0);
}

TEST_F(ScriptSyncTest, OpeningDoesNothingInTheQuietStates) {
  for (uint32_t state : {0u, 2u}) {
    PutU32(ss::kStreamState, state);
    EXPECT_EQ(Open(), 0u) << state;
  }
  PutU32(ss::kStreamState, 1);
  PutU32(ss::kEnable2, 0);
  // The hold is set by hand so that clearing it can be seen; the enable word is already off when
  // Open runs.
  PutU32(ss::kHoldWord, 1);
  EXPECT_EQ(Open(), 0u);
  EXPECT_EQ(U32(ss::kHoldWord), 0u) << "a hold is cleared while the stream is off";
  EXPECT_EQ(HookEvents(), std::vector<uint32_t>{ss::kHoldClearedEvent});
}

TEST_F(ScriptSyncTest, AFullRingLeavesNoPacketOpen) {
  // The index after tail 0 is 1, which is the head, so a push has no slot to give.
  PutWords(ss::kOutgoingRing, {1, 0, kCapacity, kSlots});  // slots 1, 2, 3, 0 in use
  EXPECT_EQ(Open(), 0u);
  EXPECT_EQ(Tail(), 0);
  EXPECT_EQ(Begin(95), 0u);
}

TEST_F(ScriptSyncTest, ABegunMessageCarriesItsKindAndCountsItsBytes) {
  const uint32_t packet = Open();
  // Mark 2 starts above the 8 bytes about to be counted and mark 1 does not, so the test tells
  // raising a maximum from plain storing.
  PutU32(ss::kHighMark2, 100);
  const auto before = Snapshot();
  const uint32_t message = Begin(95);
  // The message starts right behind the 3 header bytes, at an odd address, so its header word must
  // be written without relying on alignment.
  ASSERT_EQ(message, packet + 3);
  // The kind lies in bits 20..26. The mask on the next line covers bits 2..19, which describe the
  // object: bit 19 says one is named, bit 18 selects the pool, 10..17 hold the slot and 2..9 the
  // pool index.
  EXPECT_EQ((U32(message) >> 20) & 0x7F, 95u);
  EXPECT_EQ(U32(message) & 0x000FFFFCu, 0u) << "no object named";
  EXPECT_EQ(Fill(packet), 3u + 8u);
  EXPECT_EQ(U32(ss::kCounterA), 8u);
  EXPECT_EQ(U32(ss::kCounterB), 8u);
  EXPECT_EQ(U32(ss::kHighMark1), 8u);
  EXPECT_EQ(U32(ss::kHighMark2), 100u) << "a higher mark stays";
  // The first 8 packet bytes cover the fill and the header word at 3..6. The rest of the message
  // is reserved but not written, so its old bytes remain until the caller fills them in.
  EXPECT_TRUE(before
                  .ChangesOutside({{packet, 8},
                                   {ss::kCounterA, 4},
                                   {ss::kCounterB, 4},
                                   {ss::kHighMark1, 4}})
                  .empty());
  // Kind 90 takes 20 bytes, from 11 to 31. Mark 1 becomes 28, which is 8 + 20: it follows the
  // running total and not the largest single message.
  EXPECT_EQ(Begin(90), packet + 11);
  EXPECT_EQ(Fill(packet), 31u);
  EXPECT_EQ(U32(ss::kHighMark1), 28u);
}

TEST_F(ScriptSyncTest, NothingIsBegunWhileTheStreamIsOffOrSuspended) {
  EXPECT_EQ(Begin(95), 0u) << "no open packet";
  Open();
  struct Case {
    uint32_t word;
    const char* what;
  } const cases[] = {{ss::kEnable1, "enable 1"}, {ss::kEnable2, "enable 2"}, {ss::kReplicationOn, "suspended"}};
  // Each word is switched off alone, with a packet open, and put back afterwards, so a refusal can
  // come only from the word under test. A refused begin must not write any memory.
  for (const auto& c : cases) {
    PutU32(c.word, 0);
    const auto before = Snapshot();
    EXPECT_EQ(Begin(95), 0u) << c.what;
    EXPECT_TRUE(before.Changes().empty()) << c.what;
    PutU32(c.word, 1);
  }
}

TEST_F(ScriptSyncTest, TheHeaderNamesASharedObject) {
  const uint32_t packet = Open();
  // Presets bits 0, 1 and 27..31 where the header will go; the writer has to merge its fields into
  // this word instead of storing a fresh one.
  PutU32(packet + 3, 0xF8000003u);  // bits the header keeps
  PutObject(ss::kRecordPoolSelect, 5);
  const uint32_t message = Begin(95, kObject);
  ASSERT_NE(message, 0u);
  const uint32_t header = U32(message);
  EXPECT_EQ(header & 0xF8000003u, 0xF8000003u);
  EXPECT_NE(header & (1u << 19), 0u);
  EXPECT_NE(header & (1u << 18), 0u);
  EXPECT_EQ((header >> 10) & 0xFF, 5u);
  EXPECT_EQ((header >> 2) & 0xFF, 7u);
  EXPECT_EQ(CallsTo(addr::ScriptObject_PoolIndex).at(0).r3(), kObject);
}

TEST_F(ScriptSyncTest, AnObjectThatIsNotSharedIsLeftOutOfTheHeader) {
  struct Case {
    uint32_t record_flags, object_flags;
    uint32_t record;
  } const cases[] = {
      {0x40000, 0, kRecord}, {0x80000, 0, kRecord}, {0x100000, 0, kRecord}, {0, 0x4, kRecord}, {0x8, 0, 0}};
  // Each of three record flags, one object flag or a missing record is enough to leave the object
  // out. The message is still begun, with bits 2..19 clear. The five 8-byte messages share one
  // packet, up to byte 43.
  for (const auto& c : cases) {
    const uint32_t packet = Open();
    PutObject(c.record_flags, 9, c.object_flags);
    PutU32(kObject + ss::kObjectRecord, c.record);
    const uint32_t message = Begin(95, kObject);
    ASSERT_NE(message, 0u);
    EXPECT_EQ(U32(message) & 0x000FFFFCu, 0u) << c.record_flags << " " << c.object_flags;
    EXPECT_EQ(packet, U32(ss::kOpenPacket));
  }
  // The pool index is asked for only after the object is found to be shared, so none of the cases
  // above reaches it.
  EXPECT_TRUE(CallsTo(addr::ScriptObject_PoolIndex).empty());
  EXPECT_EQ(CallWith(addr::ScriptSync_ObjectIsShared, {0}), 0u);
  // The same record flag 0x8 appears in the last case above, where the object is refused for its
  // null record pointer. With the record in place that flag does not prevent sharing.
  PutObject(0x8, 1);
  EXPECT_EQ(CallWith(addr::ScriptSync_ObjectIsShared, {kObject}), 1u);
}

TEST_F(ScriptSyncTest, MessageSizesComeFromTheTableOrTheSizeNative) {
  // The kinds lie on both sides of each table edge: 89 and 128 must go to the native, 90 and 127
  // must not.
  struct Case {
    uint32_t kind, size;
    bool native;
  } const cases[] = {{0, 8, true},    {89, 8, true},   {90, 20, false},        {127, 12, false},
                     {112, 16, false}, {128, 24, true}, {0xFFFFFFFFu, 24, true}};
  for (const auto& c : cases) {
    // Cleared for each kind, so the count of native calls below belongs to one lookup.
    ClearCalls();
    EXPECT_EQ(CallWith(addr::ScriptSync_MessageSize, {c.kind}), c.size) << c.kind;
    EXPECT_EQ(CallsTo(kSizeNative).size(), c.native ? 1u : 0u) << c.kind;
  }
  // Here the kind is taken from bits 20..26 of a message header in memory, not passed as a number.
  PutU32(0x40500000u, 127u << 20);
  EXPECT_EQ(CallWith(addr::ScriptSync_MessageSizeOf, {0x40500000u}), 12u);
}

TEST_F(ScriptSyncTest, AMessageOfExactlyTheFreeSpaceFitsAndOneMoreStartsANewPacket) {
  const uint32_t packet = Open();
  // Leaves exactly 8 bytes. The fit test must allow fill + size == 512, so the kind-95 message
  // goes at 504 and fills the packet without closing it.
  PutU16(packet + ss::kPacketFill, 512 - 8);
  ASSERT_EQ(Begin(95), packet + 504);
  EXPECT_EQ(Fill(packet), 512u);
  EXPECT_TRUE(CallsTo(addr::Lobby_SendToRemotePlayers).empty());
  // No byte is free now, so this one call closes the full packet, sends it, opens another and
  // begins the message there. A caller must use the returned address and not one worked out from
  // the old packet.
  const uint32_t next = Begin(95);
  const auto sends = CallsTo(addr::Lobby_SendToRemotePlayers);
  ASSERT_EQ(sends.size(), 1u);
  // Sending starts at the sender byte and skips the 2-byte fill, which gives 512 - 2 = 510 bytes.
  EXPECT_EQ(sends[0].r3(), packet + 2);
  EXPECT_EQ(sends[0].r4(), 510u);
  EXPECT_EQ(sends[0].r5(), 1u);
  EXPECT_EQ(sends[0].r6(), 0u);
  EXPECT_EQ(U32(ss::kPacketsClosed), 1u);
  EXPECT_NE(U32(ss::kOpenPacket), 0u);
  EXPECT_EQ(next, U32(ss::kOpenPacket) + 3);
  EXPECT_EQ(Fill(U32(ss::kOpenPacket)), 11u);
  EXPECT_EQ(Head(), Tail()) << "only the new packet stays queued";
}

TEST_F(ScriptSyncTest, WithEnableWordThreeOffClosingDropsAndSendingSendsNothing) {
  const uint32_t packet = Open();
  ASSERT_NE(Begin(95), 0u);
  PutU32(ss::kEnable3, 0);
  EXPECT_NE(Begin(95), 0u) << "begins still work";
  Close();
  EXPECT_EQ(U32(ss::kOpenPacket), 0u);
  EXPECT_EQ(Head(), -1);
  EXPECT_EQ(Tail(), -1);
  EXPECT_EQ(U32(ss::kPacketsClosed), 0u);
  EXPECT_EQ(Fill(packet), 19u) << "the slot's bytes are not touched";
  // Queues slot 0 again by hand. Its fill is still 19, so it counts as a packet with content, and
  // only enable word 3 can be what stops the send.
  PutWords(ss::kOutgoingRing, {0, 0, kCapacity, kSlots});
  SendQueued();
  EXPECT_TRUE(CallsTo(addr::Lobby_SendToRemotePlayers).empty());
  PutU32(ss::kHoldWord, 1);
  EXPECT_EQ(CallWith(addr::ScriptSync_PollHold, {}), 0u);
  EXPECT_EQ(U32(ss::kHoldWord), 0u);
}

TEST_F(ScriptSyncTest, AHeldPacketCollectsUntilAHundredBytesOrLessAreFree) {
  const uint32_t packet = Open();
  PutU32(ss::kHoldWord, 1);
  // 0.7 lies between the two limits, so the routine neither clears the hold nor raises a hook
  // event, and the free space alone decides whether the packet closes.
  measure_ = 0.7;
  PutU16(packet + ss::kPacketFill, 512 - 101);
  Close();
  EXPECT_EQ(U32(ss::kOpenPacket), packet) << "101 bytes free: stays open";
  EXPECT_EQ(U32(ss::kPacketsClosed), 0u);
  PutU16(packet + ss::kPacketFill, 512 - 100);
  Close();
  EXPECT_EQ(U32(ss::kOpenPacket), 0u);
  EXPECT_EQ(U32(ss::kPacketsClosed), 1u);
  EXPECT_EQ(U32(ss::kHoldWord), 1u) << "the hold stays while the link is loaded";
  EXPECT_TRUE(HookEvents().empty());
}

TEST_F(ScriptSyncTest, ALowOrUnorderedMeasureClearsTheHoldAndClosesAtOnce) {
  // The limit itself counts as low, and NaN must end on the same side, so the comparison has to
  // ask whether the measure is above the limit and treat anything else as low.
  for (double m : {double(kLow), 0.1, std::numeric_limits<double>::quiet_NaN()}) {
    // Closing leaves the packet queued, so each round starts again from an empty ring to get slot
    // 0.
    PutU32(ss::kOpenPacket, 0);
    PutWords(ss::kOutgoingRing, {0xFFFFFFFFu, 0xFFFFFFFFu, kCapacity, kSlots});
    const uint32_t packet = Open();
    PutU32(ss::kHoldWord, 1);
    measure_ = m;
    // Drops the calls made while opening, so the hook events checked below come from Close alone.
    ClearCalls();
    Close();
    EXPECT_EQ(U32(ss::kOpenPacket), 0u) << m;
    EXPECT_EQ(U32(ss::kHoldWord), 0u) << m;
    EXPECT_EQ(HookEvents(), std::vector<uint32_t>{ss::kHoldClearedEvent}) << m;
    EXPECT_EQ(Head(), 0) << "still queued " << packet;
  }
}

TEST_F(ScriptSyncTest, AHighMeasureSetsTheHoldWhenOpening) {
  measure_ = 0.9;
  Open();
  EXPECT_EQ(U32(ss::kHoldWord), 1u);
  EXPECT_EQ(HookEvents(), std::vector<uint32_t>{ss::kHoldSetEvent});
  Open();
  EXPECT_EQ(U32(ss::kHoldWord), 2u) << "a held open is counted";
  measure_ = 0.2;
  const uint32_t first = U32(ss::kOpenPacket);
  // With the measure low again, one Open does three things: it clears the hold, closes the packet
  // the hold had kept open, and opens the next slot.
  Open();
  EXPECT_EQ(U32(ss::kHoldWord), 0u);
  EXPECT_EQ(U32(ss::kPacketsClosed), 1u) << "the held packet is closed";
  EXPECT_EQ(U32(ss::kOpenPacket), Slot(1));
  EXPECT_EQ(first, Slot(0));
}

TEST_F(ScriptSyncTest, SendingSkipsEmptyPacketsAndStopsAtTheOpenOne) {
  // Slot 2 has a fill of 3 and so no messages: it is popped unsent. Slot 3 goes out as 40 - 2 = 38
  // bytes. Slot 0 has content but is the open packet, so the head stops there.
  PutWords(ss::kOutgoingRing, {2, 0, kCapacity, kSlots});  // slots 2, 3, 0
  PutU16(Slot(2), 3);
  PutU16(Slot(3), 40);
  PutU16(Slot(0), 20);
  PutU32(ss::kOpenPacket, Slot(0));
  SendQueued();
  const auto sends = CallsTo(addr::Lobby_SendToRemotePlayers);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].r3(), Slot(3) + 2);
  EXPECT_EQ(sends[0].r4(), 38u);
  EXPECT_EQ(Head(), 0);
  EXPECT_EQ(Tail(), 0);
}

TEST_F(ScriptSyncTest, ABulkChunkFillsTheRestOfThePacket) {
  const uint32_t packet = Open();
  // Words of the transfer: active, more to send, bytes already sent, buffer. The buffer's second
  // word is its size and the third its data address.
  PutWords(kBulk, {1, 1, 0, kBulkBuffer});
  PutWords(kBulkBuffer, {0, 600, kBulkData});
  // Each data byte equals the low byte of its offset, so the first byte of a later chunk shows
  // where copying resumed.
  for (uint32_t i = 0; i < 600; ++i) PutU8(kBulkData + i, uint8_t(i));
  PutU32(ss::kBulkTransfer, kBulk);
  Close();
  const uint32_t message = packet + 3;
  EXPECT_EQ((U32(message) >> 20) & 0x7F, ss::kBulkKind);
  // The data starts at packet byte 11, after 3 packet bytes, a 4-byte header and a 4-byte count.
  // That leaves 501 bytes for the first chunk.
  EXPECT_EQ(U32(message + 4), 512u - 11u);
  EXPECT_EQ(U8(packet + 11), 0u);
  EXPECT_EQ(U8(packet + 12), 1u);
  EXPECT_EQ(Fill(packet), 512u);
  EXPECT_EQ(U32(kBulk + 8), 501u);
  EXPECT_EQ(U32(kBulk + 4), 1u) << "more to send";
  EXPECT_EQ(U32(ss::kOpenPacket), 0u);

  const uint32_t second = Open();
  // No message was begun here; closing adds the rest of the transfer by itself, 600 - 501 = 99
  // bytes, and then clears the more-to-send word.
  Close();
  EXPECT_EQ(U32(second + 3 + 4), 99u);
  EXPECT_EQ(U32(kBulk + 4), 0u) << "the whole buffer has gone";
  EXPECT_EQ(U8(second + 11), uint8_t(501));
}

TEST_F(ScriptSyncTest, APendingNativeMessageIsSentWhenItFits) {
  const uint32_t packet = Open();
  PutU32(ss::kNativeMessageRecord, kNativeRecord);
  PutU32(kNativeRecord + ss::kNativeMessageWaiting, 1);
  // The native kind's tabled size is 16. With 15 bytes free the packet closes without the message,
  // and the waiting word stays set, so the next packet can take it.
  PutU16(packet + ss::kPacketFill, 512 - 15);
  Close();
  EXPECT_TRUE(CallsTo(addr::ScriptSync_SendNativeMessage).empty()) << "15 bytes free, 16 needed";
  const uint32_t second = Open();
  PutU16(second + ss::kPacketFill, 512 - 16);
  Close();
  const auto sent = CallsTo(addr::ScriptSync_SendNativeMessage);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].r3(), kNativeRecord);
}

TEST_F(ScriptSyncTest, SuspendAndResumeNest) {
  constexpr uint32_t kOuter = 0x40600000u, kInner = 0x40600004u;
  // The word stored for the caller tells whether replication was already off, not its old value: 0
  // for the outer call, 1 for the inner. Resume switches it back on only for a stored 0, so each
  // Resume needs the word of its own Suspend.
  CallWith(addr::ScriptSync_Suspend, {kOuter});
  EXPECT_EQ(U32(kOuter), 0u);
  EXPECT_EQ(U32(ss::kReplicationOn), 0u);
  CallWith(addr::ScriptSync_Suspend, {kInner});
  EXPECT_EQ(U32(kInner), 1u);
  // Opening works while suspended. The last Begin of this test uses this packet without another
  // Open.
  Open();
  EXPECT_EQ(Begin(95), 0u);
  CallWith(addr::ScriptSync_Resume, {kInner});
  EXPECT_EQ(U32(ss::kReplicationOn), 0u) << "the inner resume leaves it off";
  CallWith(addr::ScriptSync_Resume, {kOuter});
  EXPECT_EQ(U32(ss::kReplicationOn), 1u);
  EXPECT_NE(Begin(95), 0u);
}

TEST_F(ScriptSyncTest, HoldWordSteps) {
  CallWith(addr::ScriptSync_SetHold, {});
  CallWith(addr::ScriptSync_BumpHold, {});
  EXPECT_EQ(U32(ss::kHoldWord), 2u);
  EXPECT_EQ(CallWith(addr::ScriptSync_PollHold, {}), 1u);
  CallWith(addr::ScriptSync_ClearHold, {});
  EXPECT_EQ(U32(ss::kHoldWord), 0u);
  // Four calls lead to just two events, one for setting and one for clearing; counting the hold up
  // reports nothing.
  EXPECT_EQ(HookEvents(), (std::vector<uint32_t>{ss::kHoldSetEvent, ss::kHoldClearedEvent}));
  for (const auto& c : CallsTo(addr::CallRegisteredHook)) {
    EXPECT_EQ(c.r4(), 0u);
    EXPECT_EQ(c.r5(), 0u);
  }
}

class PacketRingTest : public ScriptSyncTest {
 protected:
  // A ring apart from the outgoing one: the ring routines work on the address they are given.
  static constexpr uint32_t kRing = 0x40700000u;
  void Ring(int32_t head, int32_t tail, uint32_t capacity = kCapacity) {
    PutWords(kRing, {uint32_t(head), uint32_t(tail), capacity, kSlots});
  }
  // The index is sign-extended to the full register, so that -1 arrives as a negative number.
  uint32_t Live(int32_t index) { return CallWith(addr::PacketRing_IndexIsLive, {kRing, uint64_t(int64_t(index))}); }
};

TEST_F(PacketRingTest, LiveIndexesWrapPastTheEnd) {
  // With head 3 and tail 1 the live indexes are 3, 0 and 1, and 2 is free. In the empty ring -1
  // equals the head and still must not count as live.
  struct Case {
    int32_t head, tail;
    std::vector<int32_t> live;
  } const cases[] = {{-1, -1, {}}, {0, 0, {0}}, {1, 2, {1, 2}}, {3, 1, {3, 0, 1}}, {0, 3, {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    Ring(c.head, c.tail);
    for (int32_t i = -1; i <= 4; ++i) {
      const bool expected = std::find(c.live.begin(), c.live.end(), i) != c.live.end();
      EXPECT_EQ(Live(i), expected ? 1u : 0u) << c.head << ".." << c.tail << " @" << i;
      EXPECT_EQ(CallWith(addr::PacketRing_At, {kRing, uint64_t(int64_t(i))}), expected ? Slot(uint32_t(i)) : 0u);
    }
  }
  Ring(3, 1);
  EXPECT_EQ(CallWith(addr::PacketRing_Front, {kRing}), Slot(3));
  EXPECT_EQ(CallWith(addr::PacketRing_Back, {kRing}), Slot(1));
}

TEST_F(PacketRingTest, NextIndexWrapsAndACapacityOfZeroGivesZero) {
  Ring(0, 0);
  EXPECT_EQ(CallWith(addr::PacketRing_NextIndex, {kRing, 2}), 3u);
  EXPECT_EQ(CallWith(addr::PacketRing_NextIndex, {kRing, 3}), 0u);
  // The index after -1 is 0, which is how the first push into an empty ring reaches slot 0.
  EXPECT_EQ(CallWith(addr::PacketRing_NextIndex, {kRing, 0xFFFFFFFFu}), 0u);
  // A capacity of zero needs its own path, since wrapping by a remainder would divide by zero.
  Ring(-1, -1, 0);
  EXPECT_EQ(CallWith(addr::PacketRing_NextIndex, {kRing, 5}), 0u);
  EXPECT_EQ(CallWith(addr::PacketRing_Push, {kRing}), 0u) << "no slot in a ring of none";
}

TEST_F(PacketRingTest, PushFillsUpAndPopsTakeBothEnds) {
  Ring(-1, -1);
  for (uint32_t i = 0; i < kCapacity; ++i) EXPECT_EQ(CallWith(addr::PacketRing_Push, {kRing}), Slot(i));
  EXPECT_EQ(CallWith(addr::PacketRing_Push, {kRing}), 0u) << "full";
  // Freeing slot 0 moves the head to 1; the next push then wraps the tail from 3 to 0, and popping
  // the back has to undo that wrap.
  CallWith(addr::PacketRing_PopFront, {kRing});
  EXPECT_EQ(U32(kRing), 1u);
  EXPECT_EQ(CallWith(addr::PacketRing_Push, {kRing}), Slot(0)) << "the tail wraps";
  CallWith(addr::PacketRing_PopBack, {kRing});
  EXPECT_EQ(U32(kRing + 4), 3u) << "back from 0 to the last slot";
  // Popping the last entry must set both ends to -1, as moving one end alone would leave a range
  // that looks full or wrapped. The call count covers the whole test, so the earlier pops did not
  // take this path.
  Ring(2, 2);
  CallWith(addr::PacketRing_PopBack, {kRing});
  EXPECT_EQ(CallsTo(addr::HandlePair_SetInvalid).size(), 1u);
  EXPECT_EQ(int32_t(U32(kRing)), -1);
  Ring(1, 1);
  CallWith(addr::PacketRing_PopFront, {kRing});
  EXPECT_EQ(int32_t(U32(kRing)), -1);
  EXPECT_EQ(int32_t(U32(kRing + 4)), -1);
}

TEST_F(ScriptSyncTest, TheWalkStopsAtTheFillTheBulkKindAndASizeThatDoesNotMove) {
  constexpr uint32_t kPacket = 0x40800000u;
  // Three kind-95 messages of 8 bytes, then a message of a kind whose native size is given below.
  PutU16(kPacket, 3 + 24);
  for (uint32_t i = 0; i < 3; ++i) PutU32(kPacket + 3 + 8 * i, 95u << 20);
  auto next = [&](uint32_t m) { return CallWith(addr::SyncPacket_NextMessage, {kPacket, m}); };
  EXPECT_EQ(CallWith(addr::SyncPacket_FirstMessage, {kPacket}), kPacket + 3);
  EXPECT_EQ(next(kPacket + 3), kPacket + 11);
  EXPECT_EQ(next(kPacket + 19), 0u) << "the next position reaches the fill";
  EXPECT_EQ(next(0), 0u);
  PutU32(kPacket + 3, ss::kBulkKind << 20);
  EXPECT_EQ(next(kPacket + 3), 0u) << "raw bytes follow a bulk message";
  // Kind 10 lies below the table, so its size comes from the native, and each stub below can
  // return a different bad or good size.
  PutU32(kPacket + 3, 10u << 20);
  Stub(kSizeNative, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(next(kPacket + 3), 0u) << "a size of 0 would walk on the spot";
  Stub(kSizeNative, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFF0u; });
  EXPECT_EQ(next(kPacket + 3), 0u) << "a size that wraps the address";
  Stub(kSizeNative, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 8; });
  // The next header would take bytes 11..14 but the fill is 14, so its last byte is outside. A
  // message needs its whole header word below the fill.
  PutU16(kPacket, 3 + 8 + 3);
  EXPECT_EQ(next(kPacket + 3), 0u) << "the next header would run past the fill";
  // The walk limits the fill to 512. Message 63 starts at 3 + 504 = 507 and its header ends at
  // 511, so it is reached; the one after would start at 515.
  PutU16(kPacket, 0xFFFF);
  EXPECT_EQ(next(kPacket + 3), kPacket + 11);
  EXPECT_EQ(next(kPacket + 3 + 8 * 62), kPacket + 3 + 8 * 63);
  EXPECT_EQ(next(kPacket + 3 + 8 * 63), 0u) << "a fill above 512 ends at the slot";
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::SyncPacket_Walk, {kPacket}), 1u);
  EXPECT_TRUE(before.Changes().empty());
  PutU16(kPacket, 3);
  EXPECT_EQ(CallWith(addr::SyncPacket_FirstMessage, {kPacket}), 0u);
}

// The header is ORed into the word at the fill: bits 0..1 and 27..31 stay, every field between is replaced,
// and bits 8..12 of the present word land in bits 27..31.
TEST_F(ScriptSyncTest, HeaderFieldsAreOredIntoTheOldWord) {
  constexpr uint32_t kPacket = 0x40800000u;
  PutU16(kPacket, 3);
  // The fields between the kept bits start as all ones, so one that is ORed in without being
  // cleared first would show.
  PutU32(kPacket + 3, 0xA8000003u | 0x07FFFFFCu);
  // The present word 0x0301 is shifted up by 19 as a whole: its low bit becomes bit 19 and the 3
  // in bits 8..9 becomes 0x18000000. ORed with the kept 0xA8000000 that gives 0xB8000000.
  EXPECT_EQ(CallWith(addr::SyncPacket_WriteHeader, {kPacket, 127, 0x0301, 1, 0x12, 0x34}), kPacket + 3);
  EXPECT_EQ(U32(kPacket + 3), 0xA8000003u | 0x18000000u | (127u << 20) | (1u << 19) | (1u << 18) | (0x12u << 10) |
                                  (0x34u << 2));
  EXPECT_EQ(Fill(kPacket), 3u + 12u);
}

TEST_F(ScriptSyncTest, PacketSpaceHelpers) {
  constexpr uint32_t kPacket = 0x40800000u;
  CallWith(addr::SyncPacket_Init, {kPacket});
  EXPECT_EQ(Fill(kPacket), 3u);
  EXPECT_EQ(CallWith(addr::SyncPacket_FreeSpace, {kPacket}), 509u);
  PutU16(kPacket, 500);
  EXPECT_EQ(CallWith(addr::SyncPacket_Fits, {kPacket, 127}), 1u) << "500 + 12";
  EXPECT_EQ(CallWith(addr::SyncPacket_Fits, {kPacket, 90}), 0u) << "500 + 20";
  EXPECT_EQ(CallWith(addr::SyncPacket_WriteHeader, {kPacket, 90, 0, 0, 0, 0}), 0u);
  EXPECT_EQ(Fill(kPacket), 500u);
  // Claiming the rest returns the old end of the packet, byte 500, and moves the fill to 512, so
  // nothing else can be added.
  EXPECT_EQ(CallWith(addr::SyncPacket_ClaimRest, {kPacket}), kPacket + 500);
  EXPECT_EQ(Fill(kPacket), 512u);
  EXPECT_EQ(CallWith(addr::SyncPacket_FreeSpace, {kPacket}), 0u);
}

TEST_F(ScriptSyncTest, CopyingABulkChunkNeedsAnActiveTransfer) {
  PutWords(kBulk, {0, 1, 0, kBulkBuffer});
  EXPECT_EQ(CallWith(addr::ScriptSync_CopyBulkChunk, {kBulk, 0x40900000u, 100}), 0u);
  // 10 of the 14 bytes have gone, so 4 are copied although there is room for 100. The fifth byte
  // read back shows that the copy stops at the buffer's end.
  PutWords(kBulk, {1, 1, 10, kBulkBuffer});
  PutWords(kBulkBuffer, {0, 14, kBulkData});
  PutBytes(kBulkData + 10, {1, 2, 3, 4});
  EXPECT_EQ(CallWith(addr::ScriptSync_CopyBulkChunk, {kBulk, 0x40900000u, 100}), 4u);
  EXPECT_EQ(Bytes(0x40900000u, 5), (std::vector<uint8_t>{1, 2, 3, 4, 0}));
  EXPECT_EQ(U32(kBulk + 8), 14u);
  EXPECT_EQ(U32(kBulk + 4), 0u);
}

TEST_F(ScriptSyncTest, AnEventTakesTheRecordVectorsFromFourAndSixteenAtAnyAlignment) {
  constexpr uint32_t kVectors = 0x40500000u, kEvents = 0x40510000u;
  constexpr uint32_t kStackPointer = GuestTest::kStackTop - 0x100;
  EXPECT_EQ(addr::NetEvent_WriteRefVec4, addr::Event_StoreRecordVectors);
  // The event addresses have remainders 0, 1, 2 and 3 by 4, so a store that rounds its address
  // down to an aligned one would miss the expected bytes.
  for (const uint32_t event : {kEvents, kEvents + 0x101, kEvents + 0x202, kEvents + 0x303}) {
    // The record's two vectors lie one after the other, as the recorded action passes them.
    for (uint32_t i = 0; i < 32; ++i) PutU8(kVectors + i, uint8_t(0x10 + i));
    // The filler shows which bytes are left alone: the event's first four and those from 32 on.
    for (uint32_t i = 0; i < 40; ++i) PutU8(event + i, 0xEE);
    const auto before = Snapshot();
    ClearCalls();
    // Set again for every event, because the check below wants the routine to return with the
    // stack pointer it was given.
    ctx().r1.u64 = kStackPointer;
    CallWith(addr::Event_StoreRecordVectors, {event, kVectors, kVectors + 16});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ctx().r1.u64, kStackPointer);
    EXPECT_EQ(ctx().r3.u32, event) << "nothing is answered";
    std::vector<uint8_t> expected(40, 0xEE);
    for (uint32_t i = 0; i < 12; ++i) expected[4 + i] = uint8_t(0x10 + i);   // x, y, z of the first
    for (uint32_t i = 0; i < 16; ++i) expected[16 + i] = uint8_t(0x20 + i);  // the whole second
    EXPECT_EQ(Bytes(event, 40), expected) << std::hex << event;
    EXPECT_TRUE(before.ChangesOutside({{event + 4, 28}}).empty()) << std::hex << event;
  }
  // Two vectors apart from each other: the event holds the first's x, y and z and the whole second.
  PutU8(kEvents + 0x400 + 20, 0xEE);
  // The sources are now 0x100 apart, so the routine must use its third argument and not assume
  // that the second vector follows the first.
  for (uint32_t i = 0; i < 16; ++i) PutU8(kVectors + 0x100 + i, uint8_t(0x80 + i));
  for (uint32_t i = 0; i < 16; ++i) PutU8(kVectors + 0x200 + i, uint8_t(0xC0 + i));
  CallWith(addr::Event_StoreRecordVectors, {kEvents + 0x400, kVectors + 0x100, kVectors + 0x200});
  EXPECT_EQ(Bytes(kEvents + 0x404, 12), Bytes(kVectors + 0x100, 12));
  EXPECT_EQ(Bytes(kEvents + 0x410, 16), Bytes(kVectors + 0x200, 16));
}

}  // namespace script_sync_test
