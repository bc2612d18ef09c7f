// The networked UI outbox: its ring of thirty 512-byte messages, the local player gate and the native that
// performs a UI object's action while recording it.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "tests/support/guest_fixture.h"

namespace outbox_test {

namespace addr = guest::addr;
namespace ss = guest::script_sync;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Guest routines for the outbox are tested at three levels: the ring of message slots, the sending
// of a message to the other players, and the native that records a UI object's action. The ring is
// described by four words, head, tail, capacity and storage, and is empty when head and tail are
// both -1. SetUp fakes the lobby with player records in guest memory and gives the object an
// action that notes the recording flag it sees. Tests change event_, shareable_ and the flag
// before Perform to steer which events are recorded.
constexpr uint32_t kStorage = 0x84843DA8u, kCapacity = 30;
constexpr uint32_t kObject = 0x40200000u, kRecord = 0x40210000u, kTable = 0x40220000u;
constexpr uint32_t kAction = 0x82F00000u;
constexpr uint32_t kEvent = 0x40300000u, kMessage = 0x40400000u;
// Player records lie 0x20 bytes apart, and the lobby stubs walk from one to the next by adding
// that amount.
constexpr uint32_t kPlayers = 0x40500000u, kPlayerBytes = 0x20;
// A player of the test lobby: +0 valid, +4 local, +8 known to the lobby list.
constexpr uint32_t kValid = 0x0, kLocal = 0x4, kKnown = 0x8;

class OutboxTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_script_objects);
    // Head and tail of -1 mean an empty ring; the first push has to turn both into 0.
    PutWords(ss::kOutboxQueue, {0xFFFFFFFFu, 0xFFFFFFFFu, kCapacity, kStorage});
    PutU32(ss::kOutboxEnableA, 1);
    PutU32(ss::kOutboxEnableB, 1);
    Stub(addr::Lobby_SendToRemotePlayers);
    Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayers; });
    // The stub has no end of its own and never returns null. The gate stops only at a ready player
    // or at a record that is not valid, so a test's player rows must contain one or the other.
    Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + kPlayerBytes; });
    // The answers carry junk above their low byte, which the gate does not look at.
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32 + kValid); });
    Stub(addr::LobbyPlayer_IsLocal, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32 + kLocal); });
    Stub(addr::LobbyPlayer_Lookup, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32 + kKnown); });
    // The object: its record, and its action in slot 25 (byte 100) of its table.
    PutU32(kObject, kTable);
    PutU32(kObject + ss::kObjectRecord, kRecord);
    PutU32(kTable + 4 * ss::kActionSlot, kAction);
    // Eight distinct floats, 1.0 to 8.0, fill the 32 bytes at the start of the record, the two
    // 16-byte vectors whose addresses the event receives.
    for (uint32_t i = 0; i < 8; ++i) PutFloat(kRecord + 4 * i, 1.0f + float(i));
    Stub(kAction, [this](vela::PPCContext& c, uint8_t* m) {
      // The flag is sampled while the action runs, because by the time Perform returns it has been
      // set back and could no longer be observed.
      recording_in_action_.push_back(vela::Load32(m, ss::kNetUiRecordingFlag));
      EXPECT_EQ(c.r3.u32, kObject);
    });
    // Only kind 95 can get an event record back, and event_ = 0 makes even that fail. Other kinds
    // answer 0.
    Stub(addr::Outbox_RecordEvent, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 95 ? event_ : 0; });
    Stub(addr::UIObject_HasNoBlockingFlags, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = shareable_; });
    Stub(addr::Event_StoreRecordVectors);
  }
  void Player(uint32_t i, uint32_t valid, uint32_t local, uint32_t known) {
    PutWords(kPlayers + i * kPlayerBytes, {valid, local, known});
  }
  uint32_t Ready() { return CallWith(addr::Outbox_LocalPlayerReady, {}); }
  void Perform(uint32_t object) { CallWith(addr::NetUi_PerformObjectAction, {object}); }
  // Returns the kinds in call order and checks on the way that each event names the object.
  std::vector<uint32_t> Recorded() const {
    std::vector<uint32_t> kinds;
    for (const auto& c : CallsTo(addr::Outbox_RecordEvent)) {
      kinds.push_back(c.r3());
      EXPECT_EQ(c.r4(), kObject);
    }
    return kinds;
  }
  // Signed, so that the empty ring's index reads as -1.
  int32_t Word(uint32_t offset) const { return int32_t(U32(ss::kOutboxQueue + offset)); }

  uint32_t event_ = kEvent, shareable_ = 1;
  std::vector<uint32_t> recording_in_action_;
};

TEST_F(OutboxTest, TheRingOfThirtyStartsAtZeroAndRefusesTheThirtyFirst) {
  // Pushing into an empty ring returns slot 0, and head and tail both point at it.
  EXPECT_EQ(CallWith(addr::RingQueue_PushBack, {ss::kOutboxQueue}), kStorage);
  EXPECT_EQ(Word(ss::kRingHead), 0);
  EXPECT_EQ(Word(ss::kRingTail), 0);
  for (uint32_t i = 1; i < kCapacity; ++i) {
    // Slots are 512 bytes, hence the shift by 9: slot 29 begins 14848 bytes into the storage.
    ASSERT_EQ(CallWith(addr::RingQueue_PushBack, {ss::kOutboxQueue}), kStorage + (i << 9)) << i;
  }
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::RingQueue_PushBack, {ss::kOutboxQueue}), 0u);
  EXPECT_TRUE(before.ChangesOutside({}).empty()) << "a full ring is left as it is";
  // The index after 29 is 0, which is how the tail wraps. The refused push must not have moved it,
  // so the tail element is still slot 29.
  EXPECT_EQ(CallWith(addr::RingQueue_NextIndex, {ss::kOutboxQueue, kCapacity - 1}), 0u);
  EXPECT_EQ(CallWith(addr::RingQueue_TailElement, {ss::kOutboxQueue}), kStorage + ((kCapacity - 1) << 9));
}

TEST_F(OutboxTest, AWrappedRingHoldsItsEndsAndNotItsMiddle) {
  // With head 28 and tail 1 the occupied slots are 28, 29, 0 and 1. The loop runs one step past
  // both ends, so -1 and 30 are also shown to be unoccupied.
  PutWords(ss::kOutboxQueue, {28, 1});
  for (int32_t i = -1; i <= 30; ++i) {
    const bool occupied = i == 28 || i == 29 || i == 0 || i == 1;
    EXPECT_EQ(CallWith(addr::RingQueue_IsOccupied, {ss::kOutboxQueue, uint64_t(int64_t(i))}), occupied ? 1u : 0u)
        << i;
  }
  // Equal ends mean a single message. Removing it must restore -1 in both words and not advance
  // the head to 6, which would no longer read as empty.
  PutWords(ss::kOutboxQueue, {5, 5});
  CallWith(addr::RingQueue_PopFront, {ss::kOutboxQueue});
  EXPECT_EQ(Word(ss::kRingHead), -1);
  EXPECT_EQ(Word(ss::kRingTail), -1);
}

TEST_F(OutboxTest, OnlyAMessageWithAnEventIsSent) {
  // A fill of 3 is a message without events, so nothing goes out; the fourth byte is the first of
  // an event.
  PutU16(kMessage + ss::kPacketFill, 3);
  CallWith(addr::Outbox_SendMessage, {kMessage});
  EXPECT_TRUE(CallsTo(addr::Lobby_SendToRemotePlayers).empty());
  PutU16(kMessage + ss::kPacketFill, 4);
  CallWith(addr::Outbox_SendMessage, {kMessage});
  const auto sends = CallsTo(addr::Lobby_SendToRemotePlayers);
  ASSERT_EQ(sends.size(), 1u);
  // Sending starts 2 bytes into the message and the length is the fill less those 2, here 4 - 2 =
  // 2.
  EXPECT_EQ(sends[0].r3(), kMessage + 2);
  EXPECT_EQ(sends[0].r4(), 2u) << "the tag and one event byte";
  EXPECT_EQ(sends[0].r5(), 1u);
  EXPECT_EQ(sends[0].r6(), 0u);
}

TEST_F(OutboxTest, WithTheOutboxOffEveryoneIsReadyWithoutAskingTheLobby) {
  // Either word being 0 is enough to switch the outbox off, so each is cleared alone while the
  // other stays 1.
  for (uint32_t word : {ss::kOutboxEnableA, ss::kOutboxEnableB}) {
    PutU32(ss::kOutboxEnableA, 1);
    PutU32(ss::kOutboxEnableB, 1);
    PutU32(word, 0);
    ClearCalls();
    EXPECT_EQ(Ready(), 1u);
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(OutboxTest, TheGateLooksForALocalPlayerTheLobbyKnows) {
  struct Case {
    // Only the low byte of an answer counts: 0x100 is false and 0x201 is true. In the fourth row
    // the third player is local and known but not valid, so the walk ends before it can make the
    // gate ready.
    std::vector<std::vector<uint32_t>> players;  // valid, local, known; an invalid record ends the walk
    uint32_t ready;
  } const cases[] = {
      {{{0, 1, 1}}, 0},
      {{{1, 1, 1}, {0, 0, 0}}, 1},
      {{{1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {0, 0, 0}}, 1},
      {{{1, 0, 1}, {1, 1, 0}, {0, 1, 1}}, 0},
      {{{0x100, 1, 1}, {0, 0, 0}}, 0},
      {{{1, 0x201, 0x301}, {0, 0, 0}}, 1},
      {{{1, 0x200, 1}, {1, 1, 0x100}, {0, 0, 0}}, 0},
  };
  for (const auto& c : cases) {
    // Rows from an earlier case may remain further on in memory. They do no harm, as each case has
    // an invalid record that ends the walk first.
    for (uint32_t i = 0; i < c.players.size(); ++i) Player(i, c.players[i][0], c.players[i][1], c.players[i][2]);
    const auto before = Snapshot();
    EXPECT_EQ(Ready(), c.ready) << c.players.size();
    EXPECT_TRUE(before.ChangesOutside({}).empty());
  }
}

TEST_F(OutboxTest, ANullObjectDoesNothing) {
  // Recording is switched on so that the null object is the only reason for doing nothing.
  PutU32(ss::kNetUiRecordingFlag, 1);
  const auto before = Snapshot();
  Perform(0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({}).empty());
}

TEST_F(OutboxTest, WithoutRecordingTheActionIsOnlyPerformed) {
  PutU32(ss::kNetUiRecordingFlag, 0);
  const auto before = Snapshot();
  Perform(kObject);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{kAction});
  EXPECT_TRUE(before.ChangesOutside({}).empty());
}

TEST_F(OutboxTest, ARemoteOnlyObjectIsRecordedAndNotPerformed) {
  PutU32(ss::kNetUiRecordingFlag, 1);
  // The extra low bit shows that the remote-only flag is tested as a bit and not by comparing the
  // whole word.
  PutU32(kRecord + ss::kRecordActionFlags, ss::kRecordRemoteOnly | 1);
  Perform(kObject);
  EXPECT_EQ(Recorded(), std::vector<uint32_t>{99});
  EXPECT_TRUE(CallsTo(kAction).empty());
  // Recording is still on after this path, which records kind 99 and returns without running the
  // action.
  EXPECT_EQ(U32(ss::kNetUiRecordingFlag), 1u);
}

TEST_F(OutboxTest, ARecordedActionCarriesTheRecordVectorsAndRunsWithRecordingSuspended) {
  PutU32(ss::kNetUiRecordingFlag, 1);
  // All bits except the remote-only one are set, so no other flag may keep the action from running
  // locally.
  PutU32(kRecord + ss::kRecordActionFlags, ~ss::kRecordRemoteOnly);
  const auto before = Snapshot();
  Perform(kObject);
  // Kind 95 comes first and supplies the event that receives the vectors; kind 98 follows.
  EXPECT_EQ(Recorded(), (std::vector<uint32_t>{95, 98}));
  const auto vectors = CallsTo(addr::Event_StoreRecordVectors);
  ASSERT_EQ(vectors.size(), 1u);
  EXPECT_EQ(vectors[0].r3(), kEvent);
  EXPECT_EQ(vectors[0].r4(), kRecord);
  // The two vectors are passed by address, 16 bytes apart in the object's record.
  EXPECT_EQ(vectors[0].r5(), kRecord + 16);
  EXPECT_EQ(recording_in_action_, std::vector<uint32_t>{0}) << "what the action records is not written";
  EXPECT_EQ(U32(ss::kNetUiRecordingFlag), 1u) << "recording is back on afterwards";
  // The action has to be the last call: both events are written before it runs, while recording is
  // still on.
  EXPECT_EQ(Targets(Calls()).back(), kAction);
  // Only the stack below the caller's frame and the flag (set back) may have changed.
  EXPECT_TRUE(before.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
}

TEST_F(OutboxTest, WithoutAWrittenEventOrAShareableObjectNoVectorsAreStored) {
  PutU32(ss::kNetUiRecordingFlag, 1);
  // The event for kind 95 is requested but not granted, so there is nowhere to store vectors. Kind
  // 98 is still recorded.
  event_ = 0;
  Perform(kObject);
  EXPECT_EQ(Recorded(), (std::vector<uint32_t>{95, 98}));
  EXPECT_TRUE(CallsTo(addr::Event_StoreRecordVectors).empty());
  ClearCalls();
  event_ = kEvent;
  // An object that is not shareable skips kind 95 altogether, so only 98 appears, and the action
  // is still performed once.
  shareable_ = 0;
  Perform(kObject);
  EXPECT_EQ(Recorded(), std::vector<uint32_t>{98});
  EXPECT_TRUE(CallsTo(addr::Event_StoreRecordVectors).empty());
  EXPECT_EQ(CallsTo(kAction).size(), 1u);
}

}  // namespace outbox_test
