// The local-input step and the handler of the other console's messages of the game's own net-match
// synchronisation, on synthetic memory in each image: the release routines on 48-byte entries in image A, the
// Title Update's on 80-byte entries with the match-running, hold, latch and extra test bytes at their own places
// in image B. The step's skips, what it stores, sends and advances, and the resynchronisation latch; the
// handler's drops, stores, retry and kind 3.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/network/sync/routines.h"
#include "guest/tu023/fight/routines.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::StubCall;
using pugil::testing::Targets;

// What differs between the images: the state record's place, the four bytes that moved, the entry, and the
// code addresses of the routines under test and of their callees.
struct Layout {
  uint32_t flags;                       // the net-match state record
  uint32_t running, hold, latch, extra;  // offsets of the bytes the step tests
  uint32_t entry, present;              // entry size, offset of its present bytes
  uint32_t step, handler, run_frames, reset, prev_slot, must_wait, ahead;
  uint32_t lap, elapsed, seed, is_valid, is_local;
};
constexpr Layout kRelease{0x847D3950u, 0xDD, 0xDE, 0xDF, 0xEC, 48, 0x28,
                          0x8241DAF8u, 0x8241DF10u, 0x8241D528u, 0x8241D9C0u, 0x8241CCB0u, 0x8241CEE8u, 0x8241CE78u,
                          0x823F1B28u, 0x823F1A60u, 0x823F2190u, 0x8241E5E0u, 0x82423DA0u};
// The synthetic image B keeps the previous-index and must-wait tests at the distance of the routines around
// them.
constexpr Layout kTitleUpdate{0x847D3E70u, 0xDC, 0xDD, 0xDE, 0xDF, 80, 0x48,
                              0x8241E248u, 0x8241E660u, 0x8241DC68u, 0x8241E0F0u, 0x8241D388u, 0x8241D5E0u,
                              0x8241D570u, 0x823F2298u, 0x823F21D0u, 0x823F2900u, 0x8241ED20u, 0x82424590u};
const guest::CodeRelocation kKeptTests[] = {{0x8241CCB0u, 0x8241CCB4u, 0x6D8}, {0x8241CEE8u, 0x8241CEECu, 0x6F8}};

// Offsets in the state record that both images share.
constexpr uint32_t kReceipt = 0x38, kDelay = 0x3C, kLastMessageFrame = 0x40, kOldest = 0x44, kNextIndex = 0x48,
                   kNewest = 0x4C, kLastReadFrame = 0x50, kSendWord = 0x54, kCommandWord = 0x58, kCount = 0x60,
                   kStepRate = 0x64, kPlayers = 0x84, kAverageAdvantage = 0xB4, kCurrent = 0xC0, kFrame = 0xC4,
                   kLocalIndex = 0xC8, kLocalReceiver = 0xCC, kGeneration = 0xCD, kLag = 0xD4, kStall = 0xDA,
                   kRingWord = 0xE8, kSendTimer = 0xF0, kWatchdogTimer = 0x110;

constexpr uint32_t kEntries = 8;
constexpr uint32_t kCommand = 0x82FE4000u, kSend = 0x82FE4010u;
constexpr uint32_t kRing = 0x40300000u, kMessage = 0x40310000u, kLocal = 0x40200000u, kRemote = 0x40200100u;

struct Command {
  uint32_t code, argument;
  bool operator==(const Command&) const = default;
};

class NetStepTest : public GuestTest, public ::testing::WithParamInterface<guest::Image> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(GetParam());
    if (InB()) {
      guest::SetCodeRelocations({kKeptTests, 2});
      InstallTable(guest::routine_lists::tu023_fight_image_b);
      // The release routines the Title Update keeps unchanged at its own places.
      for (const auto& [b, fn] : {std::pair{0x8241D770u, &guest::NetSyncFrame_Claim},
                                  std::pair{0x8241D368u, &guest::NetSync_NextSlot},
                                  std::pair{0x8241D700u, &guest::NetSync_SaveSlotState},
                                  std::pair{L().prev_slot, &guest::NetSync_PrevSlot}})
        Install(b, fn);
    } else {
      InstallTable(guest::routine_lists::network_sync);
    }
    Stub(kCommand, [this](vela::PPCContext& c, uint8_t* m) {
      commands_.push_back({c.r3.u32, c.r3.u32 == 3 ? 0 : c.r4.u32});
      if (c.r3.u32 == 3) vela::Store32(m, c.r4.u32, input_);
    });
    Stub(kSend, [this](vela::PPCContext& c, uint8_t*) {
      sent_.push_back(Bytes(c.r4.u32, c.r5.u32));
      message_at_ = c.r4.u32;
      c.r3.u64 = 0;
    });
    Stub(L().run_frames, [this](vela::PPCContext&, uint8_t*) {
      // The rollback pass, in short: it retires the oldest entry.
      PutU32(Entry(U32(F(kOldest))), 0xFFFFFFFFu);
      PutBytes(Entry(U32(F(kOldest))) + L().present, std::vector<uint8_t>(8, 0));
      PutU32(F(kOldest), (U32(F(kOldest)) + 1) % U32(F(kCount)));
    });
    Stub(L().reset);
    Stub(L().ahead, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ahead_; });
    Stub(L().must_wait, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = must_wait_; });
    Stub(L().lap);
    Stub(L().elapsed, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = elapsed_; });
    Stub(L().seed);
    Stub(L().is_valid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 ? 1 : 0; });
    Stub(L().is_local, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kLocal ? 1 : 0; });
    // A synchronisation of eight free entries, as the reset leaves it: participant 0 is `local`.
    PutU32(F(kCount), kEntries);
    PutU32(F(kRingWord), kRing);
    PutU32(F(kCommandWord), kCommand);
    PutU32(F(kSendWord), kSend);
    PutU32(F(kPlayers), kLocal);
    PutU32(F(kPlayers) + 4, kRemote);
    PutU32(F(kNextIndex), 1);
    PutU32(F(kLastReadFrame), 0xFFFFFFFFu);
    PutFloat(F(kStepRate), 60.0f);
    for (uint32_t k = 0; k < kEntries; ++k) PutU32(Entry(k), 0xFFFFFFFFu);
    PutU8(F(L().running), 1);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  bool InB() const { return GetParam() == guest::Image::TitleUpdate023; }
  const Layout& L() const { return InB() ? kTitleUpdate : kRelease; }
  uint32_t F(uint32_t offset) const { return L().flags + offset; }
  uint32_t Entry(uint32_t k) const { return kRing + L().entry * k; }
  uint32_t Input(uint32_t k, uint32_t p) const { return U32(Entry(k) + 8 + 4 * p); }
  uint8_t Present(uint32_t k, uint32_t p) const { return U8(Entry(k) + L().present + p); }
  void Step() { CallGuest(L().step); }
  void Receive(std::initializer_list<uint8_t> head, std::vector<uint32_t> words, uint32_t length) {
    PutBytes(kMessage, std::vector<uint8_t>(16, 0));
    PutBytes(kMessage, head);
    PutWords(kMessage + 4, words);
    CallWith(L().handler, {kMessage, length});
  }
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - kStackSize, kStackSize}; }

  std::vector<Command> commands_;
  std::vector<std::vector<uint8_t>> sent_;
  uint32_t message_at_ = 0, input_ = 0x1234, ahead_ = 0, must_wait_ = 0;
  double elapsed_ = 0.0;
  std::unique_ptr<ImageScope> scope_;
};

// The first step after a reset: the local input is read, stored for the frame the delay puts it at, sent to the
// other participant in a 12-byte message, the logic step runs and the ring's first state is saved; then the
// frame counter and the ring indexes move on. Nothing else of the state record changes.
TEST_P(NetStepTest, TheStepStoresSendsRunsAndAdvances) {
  PutU32(F(kLocalIndex), 1);
  PutU32(F(kPlayers), kRemote);
  PutU32(F(kPlayers) + 4, kLocal);
  PutU8(F(kGeneration), 7);
  PutU32(F(kDelay), 2);
  PutFloat(F(kAverageAdvantage), 3.0f);
  const auto before = Snapshot();
  Step();
  EXPECT_EQ(commands_, (std::vector<Command>{{3, 0}, {5, 0}, {0, 0}}));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (std::vector<uint8_t>{1, 7, 3, 2, 0, 0, 0, 2, 0, 0, 0x12, 0x34}));
  const auto send = CallsTo(kSend)[0];
  EXPECT_EQ(send.r3(), kRemote);
  EXPECT_EQ(send.r5(), 12u);
  EXPECT_EQ(send.r6(), 1u);
  EXPECT_EQ(uint32_t(send.r[4]), 1u);
  // Frame 0 + delay 2 is the third entry; the ones before it are claimed for frames 0 and 1.
  EXPECT_EQ(U32(Entry(2)), 2u);
  EXPECT_EQ(Input(2, 1), 0x1234u);
  EXPECT_EQ(Present(2, 1), 1);
  EXPECT_EQ(U32(Entry(1)), 1u);
  EXPECT_EQ(U32(Entry(0)), 0u);
  EXPECT_EQ(U8(Entry(0) + 4), 1);  // saved
  EXPECT_EQ(U32(F(kFrame)), 1u);
  EXPECT_EQ(U32(F(kNextIndex)), 1u);
  EXPECT_EQ(U32(F(kNewest)), 1u);
  EXPECT_EQ(U32(F(kCurrent)), 1u);
  EXPECT_EQ(U32(F(kLastReadFrame)), 0u);
  // The watchdog is restarted before the send timer; the generator is seeded with the new index.
  const std::vector<StubCall> laps = CallsTo(L().lap);
  ASSERT_EQ(laps.size(), 2u);
  EXPECT_EQ(laps[0].r3(), F(kWatchdogTimer));
  EXPECT_EQ(laps[1].r3(), F(kSendTimer));
  ASSERT_EQ(CallsTo(L().seed).size(), 1u);
  EXPECT_EQ(CallsTo(L().seed)[0].r3(), F(0) - 0x48);
  EXPECT_EQ(CallsTo(L().seed)[0].r4(), 1u);
  const auto outside = before.ChangesOutside({{kRing, kEntries * L().entry}, {F(kNextIndex), 12}, {F(kCurrent), 8},
                                              {message_at_, 12}, Stack()});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);

  // The next step with the same input and no resend due sends nothing; a changed input is sent again.
  commands_.clear();
  Step();
  EXPECT_EQ(commands_, (std::vector<Command>{{3, 0}, {5, 0}}));
  EXPECT_EQ(sent_.size(), 1u);
  input_ = 0x99;
  Step();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1][7], 4);  // frame 2 + delay 2
  EXPECT_EQ(U32(F(kFrame)), 3u);
}

// Each of these leaves the step without an event, a message or a new frame.
TEST_P(NetStepTest, TheStepSkips) {
  enum Condition { kNotRunning, kStalled, kHeld, kExtraByte, kAhead, kMustWait, kReceiverIncomplete };
  for (const Condition c : {kNotRunning, kStalled, kHeld, kExtraByte, kAhead, kMustWait, kReceiverIncomplete}) {
    SCOPED_TRACE(int(c));
    commands_.clear();
    ahead_ = must_wait_ = 0;
    PutU8(F(L().running), c == kNotRunning ? 0 : 1);
    PutU8(F(kStall), c == kStalled ? 1 : 0);
    PutU8(F(L().hold), c == kHeld ? 1 : 0);
    PutU8(F(L().extra), c == kExtraByte ? 1 : 0);
    ahead_ = c == kAhead ? 1 : 0;
    must_wait_ = c == kMustWait ? 1 : 0;
    PutU8(F(kLocalReceiver), c == kReceiverIncomplete ? 1 : 0);
    // For the receiver: the last frame produced is entry 1's, and it misses participant 1's input.
    PutU32(F(kNewest), c == kReceiverIncomplete ? 2 : 0);
    PutU8(Entry(1) + L().present, 1);
    Step();
    EXPECT_TRUE(commands_.empty());
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(U32(F(kFrame)), 0u);
    EXPECT_EQ(U8(F(L().hold)), 0);  // the hold lasts one call
  }
  // The receiver steps once that entry is complete; it neither reads nor sends.
  PutU8(Entry(1) + L().present + 1, 1);
  Step();
  EXPECT_EQ(commands_, (std::vector<Command>{{5, 0}}));
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(U32(F(kFrame)), 1u);
}

// With the latch set the step waits for the last frame produced to be handled, then resets the
// synchronisation and ends the match's running state, and runs no frame.
TEST_P(NetStepTest, TheResynchronisationLatchResetsOnceTheLastFrameIsHandled) {
  PutU32(F(kNewest), 2);
  PutU32(F(kFrame), 2);
  PutU8(F(L().latch), 1);
  Step();
  EXPECT_TRUE(CallsTo(L().reset).empty());
  EXPECT_EQ(U8(F(L().running)), 1);
  PutU8(Entry(1) + 6, 1);
  const auto before = Snapshot();
  Step();
  EXPECT_EQ(CallsTo(L().reset).size(), 1u);
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(sent_.empty());
  const auto outside = before.ChangesOutside({{F(L().running), 1}, Stack()});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  EXPECT_EQ(U8(F(L().running)), 0);
}

// Messages the handler passes over change nothing: another generation, the console's own participant, kinds
// past 3, and messages shorter than what their kind carries.
TEST_P(NetStepTest, TheHandlerDropsMessages) {
  PutU8(F(kGeneration), 2);
  PutU32(F(kFrame), 10);
  const struct {
    uint8_t kind, generation;
    uint32_t length;
    bool receiver;
  } cases[] = {{1, 1, 12, false}, {0, 2, 12, false}, {4, 2, 16, false}, {0xFF, 2, 16, false}, {1, 2, 11, false},
               {1, 2, 0, false},  {3, 2, 7, false},  {2, 2, 15, true},  {0, 1, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << int(c.generation) << " " << c.length);
    PutU8(F(kLocalReceiver), c.receiver ? 1 : 0);
    PutU32(F(kReceipt), 9);
    const auto before = Snapshot();
    Receive({c.kind, c.generation}, {2, 0x77, 0x88}, c.length);
    const auto outside = before.ChangesOutside({{kMessage, 16}, Stack()});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
    EXPECT_TRUE(commands_.empty());
  }
}

// An input of the other participant is stored for its frame; the handler then notes the message's frame and
// how far the local counter is ahead of it. A receiver also takes the relayed input of participant 1.
TEST_P(NetStepTest, TheHandlerStoresInputs) {
  PutU8(F(kGeneration), 2);
  PutU32(F(kFrame), 10);
  PutU32(F(kReceipt), 9);
  const auto before = Snapshot();
  Receive({1, 2}, {2, 0x77}, 12);
  EXPECT_EQ(U32(Entry(2)), 2u);
  EXPECT_EQ(Input(2, 1), 0x77u);
  EXPECT_EQ(Present(2, 1), 1);
  EXPECT_EQ(U32(F(kReceipt)), 0u);
  EXPECT_EQ(U32(F(kLastMessageFrame)), 2u);
  EXPECT_EQ(U32(F(kLag)), 8u);
  const auto outside = before.ChangesOutside(
      {{kRing, kEntries * L().entry}, {F(kReceipt), 4}, {F(kLastMessageFrame), 4}, {F(kLag), 4}, {kMessage, 16},
       Stack()});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  EXPECT_TRUE(commands_.empty());

  PutU8(F(kLocalReceiver), 1);
  Receive({2, 2}, {3, 0x33, 0x44}, 16);
  EXPECT_EQ(Input(3, 0), 0x33u);
  EXPECT_EQ(Input(3, 1), 0x44u);
  EXPECT_EQ(Present(3, 0), 1);
  EXPECT_EQ(Present(3, 1), 1);
  EXPECT_EQ(U32(F(kLag)), 7u);
}

// An input the ring has no room for gets one rollback pass (after a local step on a receiver) and a second
// try; when that fails too the game is told (command 8) and the receipt words stay.
TEST_P(NetStepTest, AnInputWithNoRoomIsTriedAgainOnce) {
  Stub(L().step);
  PutU32(F(kCount), 2);
  PutU32(F(kFrame), 5);
  PutU32(F(kReceipt), 9);
  Receive({1, 0}, {2, 0x55}, 12);  // the pass makes room for frame 2
  EXPECT_EQ(CallsTo(L().run_frames).size(), 1u);
  EXPECT_TRUE(CallsTo(L().step).empty());
  EXPECT_EQ(U32(Entry(0)), 2u);
  EXPECT_EQ(Input(0, 1), 0x55u);
  EXPECT_EQ(U32(F(kReceipt)), 0u);
  EXPECT_TRUE(commands_.empty());

  PutU32(F(kReceipt), 9);
  PutU8(F(kLocalReceiver), 1);
  ClearCalls();
  Receive({1, 0}, {9, 0x66}, 12);  // far beyond the ring
  std::vector<uint32_t> order;
  for (const uint32_t t : Targets(Calls()))
    if (t == L().step || t == L().run_frames) order.push_back(t);
  EXPECT_EQ(order, (std::vector<uint32_t>{L().step, L().run_frames}));
  EXPECT_EQ(commands_, (std::vector<Command>{{8, 0}}));
  EXPECT_EQ(U32(F(kReceipt)), 9u);
}

// Kind 3 names a participant that left: command 6 with the message's word, whatever its generation byte.
TEST_P(NetStepTest, KindThreeTellsTheGameOfAParticipant) {
  PutU8(F(kGeneration), 2);
  Receive({3, 9}, {5}, 8);
  EXPECT_EQ(commands_, (std::vector<Command>{{6, 5}}));
}

INSTANTIATE_TEST_SUITE_P(BothImages, NetStepTest, ::testing::ValuesIn(pugil::testing::kBothImages),
                         ::pugil::testing::BothImagesName());

}  // namespace
