// The game's own fight synchronisation: the online match flags, the start, reset and ready message, the
// input ring and the messages from the other console.
#include <gtest/gtest.h>

#include <vector>

#include "guest/console/crt_alloc/routines.h"
#include "guest/network/sync/routines.h"
#include "guest/network/sync/sync.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ns = guest::net_sync;

// These are guest memory addresses chosen by the tests. kEvent and kSend get host lambdas
// installed at them, and their addresses are stored in guest memory as the routines the
// synchronisation calls back. The rest are plain data areas.
constexpr uint32_t kEvent = 0x82FE4000u, kSend = 0x82FE4010u;
constexpr uint32_t kRing = 0x40100000u, kAux = 0x40200000u, kConfigIn = 0x40300000u, kMessage = 0x40310000u;
constexpr uint32_t kPlayer0 = 0x40320000u, kPlayer1 = 0x40320100u;
// A slot is 48 bytes. The frame number is at 0 (0xFFFFFFFF when empty), the saved byte at 4, the
// confirmed byte at 6, the inputs from 8 as one word per player, and the bytes telling which
// inputs are present from 40.
constexpr uint32_t Slot(uint32_t i) { return kRing + 48 * i; }

// One call of the event routine. The defaulted equality lets a test compare a whole recorded
// sequence, so the order of events is checked as well as their content.
struct Event {
  uint32_t code, argument;
  bool operator==(const Event&) const = default;
};

// Runs the real synchronisation routines on guest memory, with the lobby, timer, allocator and
// generator seed replaced by stubs. What the routines report is collected in events_, sent_ and
// allocations_, and the tests steer them through elapsed_, local_, send_result_ and late_joiner_.
class NetSyncTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_sync);
    Stub(kEvent, [this](vela::PPCContext& c, uint8_t*) { events_.push_back({c.r3.u32, c.r4.u32}); });
    Stub(kSend, [this](vela::PPCContext& c, uint8_t*) {
      // The message is copied during the call, so a buffer that the sender reuses later cannot
      // change what was recorded.
      sent_.push_back(Bytes(c.r4.u32, c.r5.u32));
      c.r3.u64 = send_result_;
    });
    for (const uint32_t a : {addr::AdditiveRandom_Seed, addr::Timer_LapSeconds, addr::NetSession_SyncFrame,
                             addr::NetSession_StepFrame})
      Stub(a);
    Stub(addr::Timer_ElapsedSeconds, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = elapsed_; });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 ? 1 : 0; });
    Stub(addr::LobbyPlayer_IsLocal, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == local_ ? 1 : 0; });
    Stub(addr::LobbyPlayer_GetSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer1 ? 5 : 4; });
    Stub(addr::LobbyPlayer_Byte56, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = late_joiner_; });
    // The first request gets the ring and any later one the auxiliary buffer, so a start that
    // allocated them in the other order would swap the two base addresses and fail.
    Stub(addr::Console_malloc, [this](vela::PPCContext& c, uint8_t*) {
      allocations_.push_back(c.r3.u32);
      c.r3.u64 = allocations_.size() == 1 ? kRing : kAux;
    });
  }
  uint32_t Call(uint32_t target, const std::vector<uint64_t>& args = {}) {
    return CallWith(target, args);
  }
  // A synchronisation of `ring` slots, started in memory as the start leaves it.
  void Running(uint32_t ring = 8, uint32_t local_index = 0) {
    // Writes the state straight into guest memory, so no event or message is recorded on the way.
    // Generation, receipt, delay and thresholds are not touched here; a test that depends on them
    // sets them itself, and they survive a second call.
    PutU32(ns::kRingSize, ring);
    PutU32(ns::kRingBase, kRing);
    PutU32(ns::kEventRoutine, kEvent);
    PutU32(ns::kSendRoutine, kSend);
    PutU32(ns::kPlayers, kPlayer0);
    PutU32(ns::kPlayers + 4, kPlayer1);
    PutU32(ns::kLocalIndex, local_index);
    PutU32(ns::kLocalPlayer, local_index ? kPlayer1 : kPlayer0);
    local_ = local_index ? kPlayer1 : kPlayer0;
    for (uint32_t i = 0; i < ring; ++i) {
      PutBytes(Slot(i), std::vector<uint8_t>(48, 0));
      // The zeroed slot needs this word as well: a frame word of 0 would mean that the slot holds
      // frame 0, not that it is empty.
      PutU32(Slot(i), 0xFFFFFFFFu);
    }
    PutU8(ns::kRunning, 1);
  }
  // Player p's input word. Slot(2) with p = 1 reads at kRing + 96 + 12.
  uint32_t Input(uint32_t slot, uint32_t p) { return U32(Slot(slot) + 8 + 4 * p); }
  uint8_t Present(uint32_t slot, uint32_t p) { return U8(Slot(slot) + 40 + p); }
  int32_t FrameOf(uint32_t slot) { return int32_t(U32(Slot(slot))); }
  void PutMessage(uint8_t kind, uint8_t generation, uint32_t frame, uint32_t input, uint32_t input1 = 0) {
    // Builds a message as it travels: kind, generation, two further bytes, then big-endian words
    // from offset 4 for the frame and one or two inputs.
    PutBytes(kMessage, {kind, generation, 0, 0});
    PutWords(kMessage + 4, {frame, input, input1});
  }

  std::vector<Event> events_;
  std::vector<std::vector<uint8_t>> sent_;
  std::vector<uint32_t> allocations_;
  uint32_t send_result_ = 0, local_ = 0, late_joiner_ = 0;
  double elapsed_ = 0.0;
  float latency_ = 0.0f;
};

// The local step, with the routine itself in place of the stub.
class LocalStepTest : public NetSyncTest {
 protected:
  void SetUp() override {
    NetSyncTest::SetUp();
    Install(addr::NetSync_LocalStep, guest::NetSync_LocalStep);
    Stub(kEvent, [this](vela::PPCContext& c, uint8_t* m) {
      events_.push_back({c.r3.u32, c.r4.u32});
      // Event 3 asks for the local input, and its argument is the address to write it to. This
      // stub therefore has to store input_ there, unlike the base fixture's, which only records.
      if (c.r3.u32 == 3) vela::Store32(m, c.r4.u32, input_);
    });
    Running(8);
    // Running does not set this word. It starts at -1, as after a reset, so that frame 0 counts as
    // not yet read.
    PutU32(ns::kLastReadFrame, 0xFFFFFFFFu);
    PutFloat(ns::kStepRate, 60.0f);
    PutFloat(ns::kResendUnit, 1.0f);
  }
  void Step() { Call(addr::NetSync_LocalStep); }
  uint32_t input_ = 0x1234;
};

TEST_F(NetSyncTest, OnlineMatchFlags) {
  // The expected columns follow from the bytes: running is the running byte itself, flag 29 needs
  // running and resimulating together, and the gate is open outside a match or when the present
  // byte is set. With 1, 1, 0 the gate is therefore shut while flag 29 is set.
  struct Case {
    uint8_t running, resimulating, present;
    uint32_t is_running, flag29, gate;
  };
  for (const Case& c : {Case{0, 1, 0, 0, 0, 1}, Case{0, 0, 1, 0, 0, 1}, Case{1, 0, 0, 1, 0, 0}, Case{1, 1, 1, 1, 1, 1},
                        Case{1, 1, 0, 1, 1, 0}}) {
    PutU8(ns::kRunning, c.running);
    PutU8(ns::kResimulating, c.resimulating);
    PutU8(ns::kPresent, c.present);
    // The three getters must be pure reads, so the snapshot allows no change at all.
    const auto before = Snapshot();
    EXPECT_EQ(Call(addr::NetMatch_IsRunning), c.is_running);
    EXPECT_EQ(Call(addr::NetMatch_Flag29), c.flag29);
    EXPECT_EQ(Call(addr::NetMatch_PresentationGate), c.gate);
    EXPECT_TRUE(before.Changes().empty());
  }
  // The stop latch is set only during a match, once.
  PutU8(ns::kRunning, 0);
  Call(addr::NetMatch_SetLatch);
  EXPECT_EQ(U8(ns::kStopLatch), 0);
  PutU8(ns::kRunning, 1);
  Call(addr::NetMatch_SetLatch);
  Call(addr::NetMatch_SetLatch);
  EXPECT_EQ(U8(ns::kStopLatch), 1);
  Call(addr::NetMatch_ClearRunning);
  EXPECT_EQ(U8(ns::kRunning), 0);
  EXPECT_EQ(U8(ns::kStopLatch), 1);
}

TEST_F(NetSyncTest, TheSharedGeneratorDrawsOnlyDuringAMatch) {
  // With index 1 the two tables pick words 2 and 3, so the draw is 30 + 40 = 70. The sum replaces
  // word 2 and the index moves on to 2. Both consoles draw the same numbers only while this state
  // is equal on both.
  PutWords(ns::kGenerator, {10, 20, 30, 40});
  PutU32(ns::kGeneratorIndex, 1);
  PutU32(ns::kFirstIndexTable + 4, 2);
  PutU32(ns::kSecondIndexTable + 4, 3);
  const auto before = Snapshot();
  // Outside a match the draw returns 0 and leaves generator and index alone; only the guest stack
  // may change.
  EXPECT_EQ(Call(addr::NetSync_RandomNext), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  PutU8(ns::kRunning, 1);
  EXPECT_EQ(Call(addr::NetSync_RandomNext), 70u);
  EXPECT_EQ(U32(ns::kGeneratorIndex), 2u);
  EXPECT_EQ(U32(ns::kGenerator + 8), 70u);
  EXPECT_EQ(CallsTo(addr::NetMatch_IsRunning).size(), 0u);  // the routine itself, through the table
}

TEST_F(NetSyncTest, StartCopiesTheConfigurationMakesTheRingAndResets) {
  std::vector<uint8_t> config(76, 0);
  // The configuration is big-endian, so a small number goes in the last byte of its word: byte 3
  // for the word at 0, byte 11 for the word at 8.
  config[3] = 4;      // ring size 4
  config[11] = 0x80;  // auxiliary buffer of 128 bytes
  config[15] = 2;     // ahead threshold
  config[35] = 3;     // input delay
  PutBytes(kConfigIn, config);
  // The player pointers start at 0x24 and the receiver bytes at 0x44. Since local_ is the second
  // player, the start must find local index 1 and take that player's receiver byte, which is 1.
  PutWords(kConfigIn + 0x24, {kPlayer0, kPlayer1});
  PutBytes(kConfigIn + 0x44, {0, 1});
  local_ = kPlayer1;
  // The running byte and generation 9 are left over on purpose, to show that a real start clears
  // both.
  PutU8(ns::kRunning, 1);
  PutU8(ns::kGeneration, 9);
  // A null configuration returns 0 before anything is allocated.
  EXPECT_EQ(Call(addr::NetSync_Start, {0, kEvent, kSend}), 0u);
  EXPECT_TRUE(allocations_.empty());
  Call(addr::NetSync_Start, {kConfigIn, kEvent, kSend});
  EXPECT_EQ(allocations_, (std::vector<uint32_t>{4 * 48, 128}));
  EXPECT_EQ(U32(ns::kRingBase), kRing);
  EXPECT_EQ(U32(ns::kAuxBuffer), kAux);
  EXPECT_EQ(Bytes(ns::kConfig, 76), Bytes(kConfigIn, 76));
  EXPECT_EQ(U32(ns::kEventRoutine), kEvent);
  EXPECT_EQ(U32(ns::kSendRoutine), kSend);
  EXPECT_EQ(U8(ns::kRunning), 0);
  EXPECT_EQ(U32(ns::kAheadThreshold), 2u);
  EXPECT_EQ(U32(ns::kInputDelay), 3u);
  EXPECT_EQ(U32(ns::kLocalIndex), 1u);
  EXPECT_EQ(U32(ns::kLocalPlayer), kPlayer1);
  EXPECT_EQ(U8(ns::kLocalReceiver), 1);
  EXPECT_EQ(U8(ns::kGeneration), 1);  // 0, then the reset's new generation
  // Each slot emptied once by the start and once by the reset.
  const std::vector<Event> emptied = {{12, 0}, {12, 1}, {12, 2}, {12, 3}};
  std::vector<Event> expected = emptied;
  expected.insert(expected.end(), emptied.begin(), emptied.end());
  EXPECT_EQ(events_, expected);
  // The delay's frames hold a neutral local input.
  for (uint32_t i = 0; i < 3; ++i) {
    // With a delay of 3, the first input the player gives belongs to frame 3. Frames 0 to 2 would
    // never get a local input, so the reset claims their slots and marks the local player, index
    // 1, as present.
    EXPECT_EQ(FrameOf(i), int32_t(i));
    EXPECT_EQ(Present(i, 1), 1);
  }
  EXPECT_EQ(FrameOf(3), -1);
  // A later start keeps the ring.
  Call(addr::NetSync_Start, {kConfigIn, kEvent, kSend});
  // The base address is already set, so the second start allocates nothing and the count stays at
  // two.
  EXPECT_EQ(allocations_.size(), 2u);
}

TEST_F(NetSyncTest, ResetEmptiesTheRingAndStartsANewGeneration) {
  Running(4);
  // The generation is one byte, so the next one after 255 is 0.
  PutU8(ns::kGeneration, 255);
  // Without a delay the reset claims no slot, which is why the ring can be expected to be empty
  // afterwards.
  PutU32(ns::kInputDelay, 0);
  for (const uint32_t w : {ns::kRestoreSlot, ns::kNewestSlot, ns::kCurrentSlot, ns::kFrame, ns::kLaggedSlot}) PutU32(w, 3);
  for (const uint32_t b : {ns::kStall, ns::kSkipOneStep, ns::kPresent, ns::kStopLatch}) PutU8(b, 1);
  PutU32(Slot(2), 7);
  Call(addr::NetSync_Reset);
  EXPECT_EQ(U8(ns::kGeneration), 0);
  for (const uint32_t w : {ns::kRestoreSlot, ns::kNewestSlot, ns::kCurrentSlot, ns::kFrame, ns::kLaggedSlot})
    EXPECT_EQ(U32(w), 0u);
  EXPECT_EQ(U32(ns::kNextSlot), 1u);
  EXPECT_EQ(int32_t(U32(ns::kLastReadFrame)), -1);
  for (const uint32_t b : {ns::kStall, ns::kSkipOneStep, ns::kPresent, ns::kStopLatch}) EXPECT_EQ(U8(b), 0);
  EXPECT_EQ(FrameOf(2), -1);
  EXPECT_EQ(CallsTo(addr::Timer_LapSeconds).size(), 3u);
  // The shared generator is seeded with 0, the number of the first frame; the local step later
  // seeds it with each new frame number.
  EXPECT_EQ(CallsTo(addr::AdditiveRandom_Seed)[0].r3(), ns::kGenerator);
  EXPECT_EQ(CallsTo(addr::AdditiveRandom_Seed)[0].r4(), 0u);
  EXPECT_EQ(events_.size(), 4u);
  EXPECT_EQ(U8(ns::kRunning), 1);  // the reset leaves the running byte
}

// Begin resets, sends the eight-byte ready message and sets the running byte. That byte also
// guards it: a second call while running makes no call at all, so a match in progress is not
// reset.
TEST_F(NetSyncTest, BeginResetsAnnouncesAndRunsOnce) {
  Running(4);
  PutU8(ns::kRunning, 0);
  Call(addr::NetSync_Begin);
  EXPECT_EQ(U8(ns::kRunning), 1);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][0], 3);
  EXPECT_EQ(sent_[0].size(), 8u);
  EXPECT_EQ(U32(ns::kGeneration) >> 24, 1u);
  const auto send = CallsTo(kSend);
  EXPECT_EQ(send[0].r3(), 0u);
  EXPECT_EQ(send[0].r5(), 8u);
  EXPECT_EQ(send[0].r6(), 1u);
  EXPECT_EQ(uint32_t(send[0].r[4]), 1u);
  EXPECT_EQ(events_.back(), (Event{6, 4}));
  events_.clear();
  ClearCalls();
  Call(addr::NetSync_Begin);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(NetSyncTest, TheReadyMessage) {
  Running(4);
  // A nonzero result from the send routine adds event 9 ahead of event 6; with 0 there is no event
  // 9.
  send_result_ = 1;
  Call(addr::NetSync_AnnounceReady);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][4], 0);
  EXPECT_EQ(sent_[0][7], 4);
  EXPECT_EQ(events_, (std::vector<Event>{{9, 0}, {6, 4}}));
  events_.clear();
  // For a late joiner nothing is sent and no event is raised, so the message count stays at one. A
  // null send routine below likewise ends the call before event 6.
  late_joiner_ = 1;
  Call(addr::NetSync_AnnounceReady);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(sent_.size(), 1u);
  PutU32(ns::kSendRoutine, 0);
  late_joiner_ = 0;
  Call(addr::NetSync_AnnounceReady);
  EXPECT_TRUE(events_.empty());
}

TEST_F(NetSyncTest, StoringAnInputClaimsSlotsAndCarriesInputsForward) {
  Running(8);
  // Every slot empty: frame 3 claims frames 0..3 from the restore slot.
  EXPECT_EQ(Call(addr::NetSync_StoreInput, {3, 1, 0x55}), 1u);
  // Storing for a later frame claims the slots between as well, so the ring holds consecutive
  // frames without gaps.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(FrameOf(i), int32_t(i));
  EXPECT_EQ(FrameOf(4), -1);
  EXPECT_EQ(Input(3, 1), 0x55u);
  // The gap frames are marked present too. A sender may leave out unchanged inputs, and the
  // receiving side fills those frames with the last input it has.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Present(i, 1), 1) << i;
  EXPECT_EQ(Input(2, 1), 0u);  // carried forward: nothing before
  // Frame 6 carries frame 3's input into frames 4 and 5.
  EXPECT_EQ(Call(addr::NetSync_StoreInput, {6, 1, 0x66}), 1u);
  EXPECT_EQ(Input(4, 1), 0x55u);
  EXPECT_EQ(Input(5, 1), 0x55u);
  EXPECT_EQ(Input(6, 1), 0x66u);
  // A frame past the ring's reach finds no room.
  EXPECT_EQ(Call(addr::NetSync_StoreInput, {20, 1, 1}), 0u);
  // The failed store still has effects: it claimed the last free slot for frame 7 and carried 0x66
  // into it before it ran out of ring. A caller must not take a result of 0 to mean that nothing
  // changed.
  EXPECT_EQ(FrameOf(7), 7);
  EXPECT_EQ(Input(7, 1), 0x66u);
}

TEST_F(NetSyncTest, AnInputForTheRestoreSlotsOwnFrameAboveZeroIsNotStored) {
  Running(4);
  PutU32(ns::kRestoreSlot, 1);
  // The restore slot holds frame 5, so an input for frame 5 returns 0 and the slot's input word
  // stays as it was. Frame 0 is the exception: the next test stores into a restore slot that holds
  // it.
  PutU32(Slot(1), 5);
  EXPECT_EQ(Call(addr::NetSync_StoreInput, {5, 0, 9}), 0u);
  EXPECT_EQ(Input(1, 0), 0u);
}

TEST_F(NetSyncTest, ALateDifferingInputHoldsTheLocalSideBackOneStep) {
  Running(4);
  PutU8(ns::kLateInputTest, 1);
  PutU8(ns::kHoldMode, 1);
  PutU32(ns::kFrameAdvantage, 0);
  PutU32(ns::kReceipt, 1);
  PutU32(ns::kAheadThreshold, 2);
  PutU32(Slot(0), 0);
  // Player 1's word already holds 3, so the 4 that arrives differs from it and the late-input test
  // applies.
  PutU32(Slot(0) + 8 + 4, 3);
  EXPECT_EQ(Call(addr::NetSync_StoreInput, {0, 1, 4}), 1u);
  EXPECT_EQ(U8(ns::kSkipOneStep), 1);  // 0 > -1 - 1
  PutU8(ns::kSkipOneStep, 0);
  PutU32(Slot(1), 1);
  // The limit is -2 and the comparison is strict, so an advantage of exactly -2 does not hold the
  // local side back, although the input differs again (0 against 4).
  PutU32(ns::kFrameAdvantage, uint32_t(-2));
  EXPECT_EQ(Call(addr::NetSync_StoreInput, {1, 1, 4}), 1u);
  EXPECT_EQ(U8(ns::kSkipOneStep), 0);
}

TEST_F(NetSyncTest, MessagesFromTheOtherConsole) {
  Running(8);
  // The generation tells messages of this match from those of an earlier one. The ready message is
  // accepted with generation 0 all the same, since it is not compared there.
  PutU8(ns::kGeneration, 2);
  PutU32(ns::kFrame, 10);
  // Ready.
  PutMessage(3, 0, 5, 0);
  Call(addr::NetSync_OnPacket, {kMessage, 16});
  EXPECT_EQ(events_, (std::vector<Event>{{6, 5}}));
  // Another generation, the console's own index and unknown kinds change nothing.
  const auto before = Snapshot();
  // In order: an older generation, kind 0 which is this console's own player index, and two kinds
  // that mean nothing. For inputs the kind is the sender's player index.
  for (const auto& [kind, generation] : std::vector<std::pair<uint8_t, uint8_t>>{{1, 1}, {0, 2}, {4, 2}, {0xFF, 2}}) {
    PutMessage(kind, generation, 2, 7);
    Call(addr::NetSync_OnPacket, {kMessage, 16});
  }
  EXPECT_TRUE(before.ChangesOutside({{kMessage, 16}, {kStackTop - kStackSize, kStackSize}}).empty());
  // Player 1's input for frame 2.
  PutMessage(1, 2, 2, 0x77);
  PutU32(ns::kReceipt, 9);
  Call(addr::NetSync_OnPacket, {kMessage, 16});
  EXPECT_EQ(Input(2, 1), 0x77u);
  // An accepted input sets the receipt count back to 0, and the lag is the local frame less the
  // message's frame: 10 - 2 = 8.
  EXPECT_EQ(U32(ns::kReceipt), 0u);
  EXPECT_EQ(U32(ns::kLastMessageFrame), 2u);
  EXPECT_EQ(U32(ns::kLag), 8u);
  // A relayed frame on an active player's console (its own index 1) stores only player 0.
  Running(8, 1);
  PutU8(ns::kGeneration, 2);
  PutMessage(2, 2, 1, 0x11, 0x22);
  Call(addr::NetSync_OnPacket, {kMessage, 16});
  EXPECT_EQ(Input(1, 0), 0x11u);
  // Player 1 is local here, so the relayed 0x22 must not be stored over the console's own input.
  EXPECT_EQ(Present(1, 1), 0);
  // A receiver stores both.
  PutU8(ns::kLocalReceiver, 1);
  PutMessage(2, 2, 3, 0x33, 0x44);
  Call(addr::NetSync_OnPacket, {kMessage, 16});
  EXPECT_EQ(Input(3, 0), 0x33u);
  EXPECT_EQ(Input(3, 1), 0x44u);
}

TEST_F(NetSyncTest, AnInputWithNoRoomGetsOneStepAndASecondTry) {
  // Two slots cannot reach frame 9, so the store is sure to fail and the handler has to make room
  // by a step.
  Running(2);
  PutMessage(1, 0, 9, 1);
  Call(addr::NetSync_OnPacket, {kMessage, 16});
  EXPECT_EQ(CallsTo(addr::NetSession_SyncFrame).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::NetSession_StepFrame).empty());  // only a receiver's
  EXPECT_EQ(events_, (std::vector<Event>{{8, 0}}));
  PutU8(ns::kLocalReceiver, 1);
  ClearCalls();
  Call(addr::NetSync_OnPacket, {kMessage, 16});
  EXPECT_EQ(CallsTo(addr::NetSession_StepFrame).size(), 1u);
}

TEST_F(NetSyncTest, SlotsOfTheRing) {
  Running(4);
  struct Case {
    int32_t index;
    uint32_t next, prev;
  };
  for (const Case& c : {Case{0, 1, 3}, Case{3, 0, 2}, Case{1, 2, 0}}) {
    EXPECT_EQ(Call(addr::NetSync_NextSlot, {uint64_t(c.index)}), c.next);
    EXPECT_EQ(Call(addr::NetSync_PrevSlot, {uint64_t(c.index)}), c.prev);
  }
  EXPECT_EQ(Call(addr::NetSync_IsSlotUsed, {1}), 0u);
  PutU32(Slot(1), 0);
  EXPECT_EQ(Call(addr::NetSync_IsSlotUsed, {1}), 1u);
  // Filling the slot with 0xAB first shows exactly which bytes the clearing writes.
  PutBytes(Slot(2), std::vector<uint8_t>(48, 0xAB));
  Call(addr::NetSync_ClearSlot, {Slot(2)});
  std::vector<uint8_t> cleared(48, 0);
  for (int i = 0; i < 4; ++i) cleared[i] = 0xFF;
  cleared[7] = 0xAB;  // the reserved byte is left
  EXPECT_EQ(Bytes(Slot(2), 48), cleared);
  Call(addr::NetSync_ClearSlotThunk, {Slot(1)});
  EXPECT_EQ(FrameOf(1), -1);
  // Retiring the restore slot.
  PutU32(ns::kRestoreSlot, 3);
  PutU8(ns::kStall, 1);
  PutU32(Slot(3), 9);
  // Retiring empties slot 3, moves the restore slot on with wrap-around from 3 to 0, clears the
  // stall and raises event 12 with the index of the emptied slot.
  Call(addr::NetSync_AdvanceFrame);
  EXPECT_EQ(FrameOf(3), -1);
  EXPECT_EQ(U32(ns::kRestoreSlot), 0u);
  EXPECT_EQ(U8(ns::kStall), 0);
  EXPECT_EQ(events_, (std::vector<Event>{{12, 3}}));
  // Saving and loading a slot's state.
  events_.clear();
  // Nothing has been saved for the slot yet, so this call raises no event. After the save, event
  // 0, has set byte 4, the same call raises event 1.
  Call(addr::NetSyncFrame_NotifyEnd, {Slot(0)});
  Call(addr::NetSync_SaveSlotState, {Slot(0)});
  EXPECT_EQ(U8(Slot(0) + 4), 1);
  Call(addr::NetSyncFrame_NotifyEnd, {Slot(0)});
  EXPECT_EQ(events_, (std::vector<Event>{{0, 0}, {1, 0}}));
  // Claims.
  EXPECT_EQ(Call(addr::NetSyncFrame_Claim, {Slot(0), 4}), 1u);
  // Claiming again for the same frame succeeds, so callers need not check first. A claim for
  // another frame is refused while the slot is used.
  EXPECT_EQ(Call(addr::NetSyncFrame_Claim, {Slot(0), 4}), 1u);
  EXPECT_EQ(Call(addr::NetSyncFrame_Claim, {Slot(0), 5}), 0u);
}

TEST_F(NetSyncTest, AllInputsPresent) {
  Running(4);
  EXPECT_EQ(Call(addr::NetSyncFrame_HasAllInputs, {Slot(0)}), 0u);
  PutU8(Slot(0) + 40, 1);
  EXPECT_EQ(Call(addr::NetSyncFrame_HasAllInputs, {Slot(0)}), 0u);
  PutU8(ns::kReceivers + 1, 1);  // player 1 is not awaited
  EXPECT_EQ(Call(addr::NetSyncFrame_HasAllInputs, {Slot(0)}), 1u);
}

TEST_F(NetSyncTest, PacingTestsAndGetters) {
  struct Case {
    uint8_t receiver, ahead_on, behind_on;
    float advantage;
    int32_t frame_advantage;
    uint32_t ahead, behind, must_wait;
  };
  // Ahead threshold 2, receipt 1, ring 8; the wait limit 1.5.
  PutFloat(ns::kMustWaitLimit, 1.5f);
  // With threshold 2 and receipt 1, an average advantage of 1.5 is ahead and 0.5 is not. A
  // receiver disregards the average of 9 and is judged by its whole-frame advantage, where -5 is
  // behind and -4, half the ring of 8, is not. An average equal to the wait limit does not wait.
  for (const Case& c : {Case{0, 1, 1, 1.5f, 0, 1, 0, 0}, Case{0, 1, 1, 0.5f, 0, 0, 0, 0}, Case{0, 0, 1, 9.0f, 0, 0, 0, 1},
                        Case{0, 1, 1, -3.5f, 0, 0, 1, 0}, Case{0, 1, 0, -3.5f, 0, 0, 0, 0},
                        Case{1, 1, 1, 9.0f, -5, 0, 1, 0}, Case{1, 1, 1, 9.0f, -4, 0, 0, 0}}) {
    Running(8);
    PutU8(ns::kLocalReceiver, c.receiver);
    PutU8(ns::kAheadTestOn, c.ahead_on);
    PutU8(ns::kBehindTestOn, c.behind_on);
    PutU32(ns::kAheadThreshold, 2);
    PutU32(ns::kReceipt, 1);
    PutFloat(ns::kAverageAdvantage, c.advantage);
    PutU32(ns::kFrameAdvantage, uint32_t(c.frame_advantage));
    EXPECT_EQ(Call(addr::NetMatch_LagBelowLimit), c.ahead) << c.advantage;
    EXPECT_EQ(Call(addr::NetSync_IsBehind), c.behind) << c.advantage << " " << c.frame_advantage;
    EXPECT_EQ(Call(addr::NetSync_MustWait), c.must_wait) << c.advantage;
  }
  // The conversion cuts towards zero, so -2.9 gives -2, and a value too large for 32 bits gives
  // the largest positive integer.
  for (const auto& [latency, frames] : std::vector<std::pair<float, int32_t>>{{2.9f, 2}, {-2.9f, -2}, {1e10f, 0x7FFFFFFF}}) {
    PutFloat(ns::kLatency, latency);
    EXPECT_EQ(int32_t(Call(addr::NetMatch_GetFloatAsInt)), frames);
  }
  PutU32(ns::kFrame, 11);
  PutU32(ns::kCurrentSlot, 12);
  PutU32(ns::kRestoreSlot, 13);
  EXPECT_EQ(Call(addr::NetSync_GetFrame), 11u);
  EXPECT_EQ(Call(addr::NetSync_NextFrameIndex), 12u);
  EXPECT_EQ(Call(addr::NetSync_GetRestoreSlot), 13u);
}

// The re-simulation pass, with the routine itself in place of the stub.
class ResimulateTest : public NetSyncTest {
 protected:
  void SetUp() override {
    NetSyncTest::SetUp();
    Install(addr::NetSync_Resimulate, guest::NetSync_Resimulate);
    Stub(kEvent, [this](vela::PPCContext& c, uint8_t*) {
      // Event 2 passes the address of two words, the player index and that player's input. They
      // are read during the call and packed, so player 1 with input 6 is recorded as 1 << 16 | 6.
      events_.push_back({c.r3.u32, c.r3.u32 == 2 ? U32(c.r4.u32) << 16 | U32(c.r4.u32 + 4) : c.r4.u32});
      // The present byte is sampled at the moment a frame runs, because the pass changes it from
      // slot to slot.
      if (c.r3.u32 == 5) presented_.push_back(U8(ns::kPresent));
    });
    Stub(addr::LobbyPlayer_RoundTripSeconds, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.1; });
    Stub(addr::Lobby_SendTimePing);
    Stub(addr::Timer_Start);
    Running(8);
    PutFloat(ns::kStepRate, 60.0f);
    PutFloat(ns::kResendUnit, 1.0f);
    PutFloat(ns::kStallLimit, 5.0f);
    PutFloat(ns::kFrameTime, 0.0166f);
    PutFloat(ns::kLatencyScale, 1.0f);
    PutFloat(ns::kLatencyMargin, 1.0f);
    PutFloat(ns::kRoundTripInterval, 1.0f);
  }
  // Slot i holds frame i with the inputs given (present when not 0xFFFF).
  void Frame(uint32_t i, uint32_t input0, uint32_t input1) {
    PutU32(Slot(i), i);
    if (input0 != 0xFFFF) {
      PutU32(Slot(i) + 8, input0);
      PutU8(Slot(i) + 40, 1);
    }
    if (input1 != 0xFFFF) {
      PutU32(Slot(i) + 12, input1);
      PutU8(Slot(i) + 41, 1);
    }
  }
  void Pass() { Call(addr::NetSync_Resimulate); }
  std::vector<uint8_t> presented_;
};

TEST_F(ResimulateTest, NothingProducedNothingRun) {
  Pass();
  EXPECT_TRUE(events_.empty());
  // Even with no frame to run, the pass watches the clock: 6 seconds exceed the stall limit of 5
  // and raise event 10.
  elapsed_ = 6.0;
  Pass();
  EXPECT_EQ(events_, (std::vector<Event>{{10, 0}}));
}

TEST_F(ResimulateTest, ASlotWithoutAllInputsIsRunButNotConfirmed) {
  Frame(0, 5, 0xFFFF);
  PutU8(Slot(0) + 4, 1);  // saved
  // The newest slot is one past the last produced frame, so 1 means that only slot 0 is run.
  PutU32(ns::kNewestSlot, 1);
  Pass();
  // The saved state is loaded first, then each player's input is handed over, then the frame runs.
  // Player 1's missing input is given as 0, and without it the slot is neither saved nor
  // presented.
  EXPECT_EQ(events_, (std::vector<Event>{{1, 0}, {2, 0 << 16 | 5}, {2, 1u << 16 | 0}, {5, 0}}));
  EXPECT_EQ(U8(Slot(0) + 6), 0);
  EXPECT_EQ(U8(ns::kResimulating), 0);
  EXPECT_EQ(U32(ns::kCurrentSlot), 1u);
  EXPECT_EQ(presented_, (std::vector<uint8_t>{0}));
}

TEST_F(ResimulateTest, CompleteSlotsAreConfirmedPresentedOnceAndRetireTheOneBefore) {
  Frame(0, 5, 6);
  Frame(1, 7, 6);
  Frame(2, 7, 0xFFFF);
  PutU32(ns::kNewestSlot, 3);
  PutU8(ns::kHoldMode, 1);
  Pass();
  // Slot 0: saved (event 0) and presented; slot 1: saved, presented, retires slot 0; slot 2 holds player 1's 6.
  EXPECT_EQ(events_, (std::vector<Event>{{2, 0 << 16 | 5}, {2, 1u << 16 | 6}, {0, 0}, {5, 0},
                                          {2, 0 << 16 | 7}, {2, 1u << 16 | 6}, {0, 0}, {12, 0}, {5, 0},
                                          {2, 0 << 16 | 7}, {2, 1u << 16 | 6}, {5, 0}}));
  EXPECT_EQ(presented_, (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(U32(ns::kRestoreSlot), 1u);
  EXPECT_EQ(FrameOf(0), -1);
  // The confirmed slots went to no receiver (there is none); a second pass presents nothing again.
  EXPECT_TRUE(sent_.empty());
  events_.clear();
  presented_.clear();
  Pass();
  // The second pass starts from restore slot 1 and runs slots 1 and 2 again. Slot 1 was presented
  // before and slot 2 is still incomplete, so both run with the present byte at 0.
  EXPECT_EQ(presented_, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(U32(ns::kRestoreSlot), 1u);
}

TEST_F(ResimulateTest, ConfirmedSlotsAreRelayedToReceivers) {
  PutU8(ns::kReceivers + 1, 1);  // player 1 receives
  // A receiver is not waited for, so player 0's input alone completes the slot and it can be
  // relayed.
  Frame(0, 5, 0xFFFF);
  PutU32(ns::kNewestSlot, 1);
  Pass();
  ASSERT_EQ(sent_.size(), 1u);
  // The relayed message has a four-byte head, the frame word and eight input words: 4 + 4 + 32 =
  // 40 bytes. Player 0's input ends at byte 11.
  EXPECT_EQ(sent_[0].size(), 40u);
  EXPECT_EQ(sent_[0][0], 2);
  EXPECT_EQ(sent_[0][11], 5);
  EXPECT_EQ(CallsTo(kSend)[0].r3(), kPlayer1);
  EXPECT_EQ(uint32_t(CallsTo(kSend)[0].r[4]), 0u);
}

TEST_F(ResimulateTest, TheLatencyEstimateAndTheFrameAdvantage) {
  PutU32(ns::kAveragingWeight, 3);
  PutU32(ns::kLag, 4);
  PutU32(ns::kInputDelay, 1);
  Call(addr::NetSync_UpdateLatency);
  // Round trip: (3 x 0 + 0.1) / 4; latency = that / frame time; advantage = trunc(4 - latency) + 1.
  const float average = float(0.1f / 4.0f);
  EXPECT_FLOAT_EQ(Float(ns::kAverageRoundTrip), average);
  const float latency = float(average / 0.0166f);
  EXPECT_FLOAT_EQ(Float(ns::kLatency), latency);
  // In numbers, 0.1 / 4 = 0.025 seconds, which is about 1.51 frames of 0.0166. Then 4 - 1.51 =
  // 2.49 is cut to 2, and the input delay of 1 makes it 3.
  EXPECT_EQ(int32_t(U32(ns::kFrameAdvantage)), int32_t(4.0f - latency) + 1);
  EXPECT_EQ(CallsTo(addr::Timer_Start).size(), 2u);
  EXPECT_EQ(CallsTo(addr::LobbyPlayer_RoundTripSeconds)[0].r3(), kPlayer1);
  // Past the round-trip interval the remote player gets a time ping.
  elapsed_ = 2.0;
  Call(addr::NetSync_UpdateLatency);
  EXPECT_EQ(CallsTo(addr::Lobby_SendTimePing).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Timer_Start).size(), 2u);  // started once
  // A receiver's estimate is 0.
  PutU8(ns::kLocalReceiver, 1);
  Call(addr::NetSync_UpdateLatency);
  EXPECT_EQ(Float(ns::kLatency), 0.0f);
  EXPECT_EQ(Float(ns::kAverageRoundTrip), 0.0f);
}

TEST_F(ResimulateTest, TheLaggedSlotLiesBehindByTheLatency) {
  for (uint32_t i = 0; i < 8; ++i) PutU32(Slot(i), i);
  // The real estimate would overwrite the latency during the pass, so the stub puts in the case's
  // value instead.
  Stub(addr::NetSync_UpdateLatency, [this](vela::PPCContext&, uint8_t*) { PutFloat(ns::kLatency, latency_); });
  struct Case {
    float latency;
    uint32_t lagged;
  };
  // Slot numbers wrap at 8. Counted back from slot 1, the expected slots lie 0, 2, 4 and 6 places
  // behind, so two places back is slot 7.
  for (const Case& c : {Case{0.5f, 1}, Case{1.5f, 7}, Case{4.5f, 5}, Case{30.0f, 3}}) {
    latency_ = c.latency;
    PutU32(ns::kRestoreSlot, 1);
    PutU8(ns::kRunning, 0);  // the loop stops at once at the restore slot; the end of the pass still runs
    PutU32(ns::kNewestSlot, 2);
    Pass();
    EXPECT_EQ(U32(ns::kLaggedSlot), c.lagged) << c.latency;
  }
}

TEST_F(LocalStepTest, TheFirstStepReadsRunsSavesAndAlwaysSends) {
  Step();
  // The argument of event 3 is an output address that the test cannot predict, so it is taken from
  // the recorded event itself.
  EXPECT_EQ(events_, (std::vector<Event>{{3, events_[0].argument}, {5, 0}, {0, 0}}));
  ASSERT_EQ(sent_.size(), 1u);
  // The bytes are kind 0 for the local player index, generation 0, an unused zero here, the input
  // delay, then frame 0 and input 0x1234 as big-endian words.
  EXPECT_EQ(sent_[0], (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34}));
  EXPECT_EQ(CallsTo(kSend)[0].r3(), kPlayer1);
  EXPECT_EQ(CallsTo(kSend)[0].r5(), 12u);
  EXPECT_EQ(FrameOf(0), 0);
  EXPECT_EQ(Input(0, 0), 0x1234u);
  EXPECT_EQ(U8(Slot(0) + 4), 1);  // saved
  EXPECT_EQ(U32(ns::kFrame), 1u);
  EXPECT_EQ(U32(ns::kNewestSlot), 1u);
  EXPECT_EQ(U32(ns::kCurrentSlot), 1u);
  EXPECT_EQ(U32(ns::kLastReadFrame), 0u);
  EXPECT_EQ(CallsTo(addr::AdditiveRandom_Seed).back().r4(), 1u);
  // The next step with an unchanged input and no resend due sends nothing.
  events_.clear();
  Step();
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(events_, (std::vector<Event>{{3, events_[0].argument}, {5, 0}}));
  EXPECT_EQ(U32(ns::kFrame), 2u);
  // A changed input is sent.
  input_ = 0x99;
  Step();
  EXPECT_EQ(sent_.size(), 2u);
  // Frame 1 was never sent. On the other console, storing frame 2 fills frame 1 with the input of
  // frame 0, which is the one that was used here.
  EXPECT_EQ(sent_[1][7], 2);  // frame 2
  // The resend interval passed: sent again though unchanged.
  elapsed_ = 0.5;
  Step();
  EXPECT_EQ(sent_.size(), 3u);
}

TEST_F(LocalStepTest, WithAnInputDelayTheInputIsForALaterFrame) {
  PutU32(ns::kInputDelay, 3);
  Step();
  EXPECT_EQ(sent_[0][7], 3);   // frame F + D
  EXPECT_EQ(sent_[0][3], 3);   // D
  // The input goes into the slot of frame 3, while the step itself still runs frame 0 from slot 0.
  EXPECT_EQ(Input(3, 0), 0x1234u);
  EXPECT_EQ(FrameOf(0), 0);
}

TEST_F(LocalStepTest, AReceiverRunsButNeitherReadsNorSends) {
  PutU8(ns::kLocalReceiver, 1);
  Step();
  EXPECT_EQ(events_, (std::vector<Event>{{5, 0}, {0, 0}}));
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(U32(ns::kFrame), 1u);
  // It waits until the last frame is complete.
  events_.clear();
  Step();
  EXPECT_TRUE(events_.empty());
  // A receiver has no input of its own, so it may go on only when both players' inputs for its
  // last frame have arrived.
  PutU8(Slot(0) + 40, 1);
  PutU8(Slot(0) + 41, 1);
  Step();
  EXPECT_EQ(events_, (std::vector<Event>{{5, 0}}));
}

TEST_F(LocalStepTest, ASideThatIsAheadStepsOnEverySecondCall) {
  PutU8(ns::kAheadTestOn, 1);
  PutFloat(ns::kAverageAdvantage, 5.0f);
  PutU32(ns::kAheadThreshold, 2);
  // The wait limit is set far above the advantage of 5, so that only the ahead test slows the
  // steps.
  PutFloat(ns::kMustWaitLimit, 100.0f);
  std::vector<uint32_t> frames;
  for (int i = 0; i < 4; ++i) {
    Step();
    frames.push_back(U32(ns::kFrame));
  }
  // The first call is the skipped one, so the frame counter moves on the second and fourth calls.
  EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 1, 2}));
}

TEST_F(LocalStepTest, AFullRingStallsWithOneEvent) {
  Running(2);
  PutU32(ns::kLastReadFrame, 0xFFFFFFFFu);
  Step();
  events_.clear();
  Step();
  // After one frame in a ring of two, the following slot is the restore slot, which must not be
  // overwritten. The step raises event 7 and sets the stall byte; with that byte set, further
  // calls stay silent.
  EXPECT_EQ(events_, (std::vector<Event>{{7, 0}}));
  EXPECT_EQ(U8(ns::kStall), 1);
  EXPECT_EQ(U32(ns::kFrame), 1u);
  events_.clear();
  Step();
  EXPECT_TRUE(events_.empty());
}

TEST_F(LocalStepTest, SkipsAndTheStopLatch) {
  PutU8(ns::kSkipOneStep, 1);
  Step();
  EXPECT_EQ(U8(ns::kSkipOneStep), 0);
  EXPECT_TRUE(events_.empty());
  // Unlike the skip byte, which one call uses up, the hold byte keeps stopping the step until it
  // is cleared.
  PutU8(ns::kHoldByte, 1);
  Step();
  EXPECT_TRUE(events_.empty());
  PutU8(ns::kHoldByte, 0);
  Step();
  Step();
  // The latch waits for the last produced frame to be confirmed, then resets and ends the section.
  events_.clear();
  PutU8(ns::kStopLatch, 1);
  Step();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(U8(ns::kRunning), 1);
  // The two steps above produced frames 0 and 1, so slot 1 is the last one. Until its confirmed
  // byte is set, a latched step produces no further frame.
  PutU8(Slot(1) + 6, 1);
  Step();
  // The reset does not touch the running byte, so the step has to clear it itself to end the
  // section.
  EXPECT_EQ(U8(ns::kRunning), 0);
  EXPECT_EQ(U8(ns::kStopLatch), 0);
  EXPECT_EQ(U32(ns::kFrame), 0u);
}

}  // namespace
