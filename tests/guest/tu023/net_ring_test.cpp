// The Title Update's ring of the game's own net-match synchronisation, on synthetic memory in image B: the
// 80-byte entries with their previous-frame inputs, the store that carries an input into the next entry's
// previous input, the rollback pass that hands the game each entry's own previous input, and the reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/network/sync/routines.h"
#include "guest/tu023/fight/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kFlags = 0x847D3E70u;  // the net-match state record in image B
constexpr uint32_t kSend = kFlags + 0x54, kCommand = kFlags + 0x58, kRingCount = kFlags + 0x60,
                   kWeight = kFlags + 0x70, kPlayers = kFlags + 0x84, kOldest = kFlags + 0x44, kStop = kFlags + 0x4C,
                   kNextIndex = kFlags + 0x48, kDelay = kFlags + 0x3C, kLocalIndex = kFlags + 0xC8,
                   kGeneration = kFlags + 0xCD, kRunning = kFlags + 0xDC, kLatch = kFlags + 0xDE,
                   kRingPointer = kFlags + 0xE8, kWatchdogTimer = kFlags + 0x110, kAverage = kFlags + 0xAC,
                   kSample = kFlags + 0xB0, kThreshold = kFlags + 0xB4, kTarget = kFlags + 0xB8;
constexpr uint32_t kRing = 0x40300000u, kEntry = 80, kPrevious = 0x28, kPresent = 0x48;
constexpr uint32_t kCommandRoutine = 0x823E97F8u, kSendRoutine = 0x823E57B0u;
constexpr uint32_t kLocal = 0x40200000u, kRemote = 0x40200100u;
constexpr uint32_t kElapsedB = 0x823F21D0u, kLapB = 0x823F2298u, kTimerStartB = 0x823F2170u, kSeedB = 0x823F2900u,
                   kIsValidB = 0x8241ED20u, kIsLocalB = 0x82424590u, kLatencyB = 0x82424890u, kPingB = 0x82424800u;
constexpr uint32_t kStoreInputB = 0x8241D890u, kRunFramesB = 0x8241DC68u, kResetB = 0x8241E0F0u;

struct Command {
  uint32_t code, argument;
  uint32_t index = 0, input = 0, previous = 0;  // command 2's input record
  bool operator==(const Command&) const = default;
};

class TitleUpdateRingTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_fight_image_b);
    // The release routines that the Title Update keeps unchanged at its own places.
    for (const auto& [b, fn] : {std::pair{0x8241D770u, &guest::NetSyncFrame_Claim},
                                std::pair{0x8241D368u, &guest::NetSync_NextSlot},
                                std::pair{0x8241D700u, &guest::NetSync_SaveSlotState},
                                std::pair{0x8241D748u, &guest::NetSyncFrame_NotifyEnd}})
      Install(b, fn);
    PutU32(kRingCount, 4);
    PutU32(kRingPointer, kRing);
    PutU32(kCommand, kCommandRoutine);
    PutU32(kSend, kSendRoutine);
    PutU32(kWeight, 1);
    PutU32(kPlayers, kLocal);
    PutU32(kPlayers + 4, kRemote);
    PutFloat(0x82000C44u, 5.0f);   // the Title Update's watchdog time
    PutFloat(0x82004B80u, 100.0f);  // the release one
    PutFloat(0x82059EB4u, 0.25f);
    for (uint32_t k = 0; k < 4; ++k) PutU32(kRing + kEntry * k, 0xFFFFFFFFu);
    Stub(kCommandRoutine, [this](vela::PPCContext& c, uint8_t* m) {
      Command cmd{c.r3.u32, c.r4.u32};
      if (cmd.code == 2) {
        cmd.index = vela::Load32(m, cmd.argument);
        cmd.input = vela::Load32(m, cmd.argument + 4);
        cmd.previous = vela::Load32(m, cmd.argument + 8);
        cmd.argument = 0;
      }
      commands_.push_back(cmd);
    });
    Stub(kSendRoutine);
    Stub(kElapsedB, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.r3.u32 == kWatchdogTimer ? watchdog_ : 0.0; });
    Stub(kLapB);
    Stub(kTimerStartB);
    Stub(kSeedB);
    Stub(kIsValidB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0; });
    Stub(kIsLocalB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kLocal; });
    Stub(kLatencyB, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.5; });
    Stub(kPingB);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  uint32_t Entry(uint32_t k) const { return kRing + kEntry * k; }
  void PutEntry(uint32_t k, uint32_t frame, uint32_t in0, uint32_t in1, uint32_t prev0, uint32_t prev1) {
    PutU32(Entry(k), frame);
    PutU32(Entry(k) + 8, in0);
    PutU32(Entry(k) + 12, in1);
    PutU32(Entry(k) + kPrevious, prev0);
    PutU32(Entry(k) + kPrevious + 4, prev1);
    PutU8(Entry(k) + kPresent, 1);
    PutU8(Entry(k) + kPresent + 1, 1);
  }

  double watchdog_ = 0.0;
  std::vector<Command> commands_;
  std::unique_ptr<ImageScope> scope_;
};

// An input for frame 2 while frames 0 and 1 still miss the participant's input: the earlier entries take the
// last known input, and each next entry's previous input is the one before it.
TEST_F(TitleUpdateRingTest, StoringAnInputCarriesItIntoTheNextEntrysPreviousInput) {
  PutEntry(0, 0, 0, 0x44, 0, 0x33);
  PutU8(Entry(0) + kPresent + 1, 1);
  EXPECT_EQ(CallWith(kStoreInputB, {2, 1, 0x55}), 1u);
  EXPECT_EQ(U32(Entry(1)), 1u);
  EXPECT_EQ(U32(Entry(2)), 2u);
  EXPECT_EQ(U32(Entry(1) + 12), 0x44u);  // carried from frame 0
  EXPECT_EQ(U8(Entry(1) + kPresent + 1), 1);
  EXPECT_EQ(U32(Entry(1) + kPrevious + 4), 0x44u);
  EXPECT_EQ(U32(Entry(2) + kPrevious + 4), 0x44u);
  EXPECT_EQ(U32(Entry(2) + 12), 0x55u);
  EXPECT_EQ(U8(Entry(2) + kPresent + 1), 1);
  EXPECT_EQ(U32(Entry(0) + kPrevious + 4), 0x33u);  // the oldest entry's is left alone
  // A frame beyond the ring walks it whole and stores nothing.
  EXPECT_EQ(CallWith(kStoreInputB, {9, 1, 0x66}), 0u);
  EXPECT_EQ(U32(Entry(3)), 3u);
}

// Entry 0 is the first of the pass: a button held from the previous frame shows as held, not pressed, because
// its previous input comes from the entry; the second entry is complete, so the first is retired.
TEST_F(TitleUpdateRingTest, ThePassHandsEachEntrysOwnPreviousInputToTheGame) {
  PutU8(kRunning, 1);
  PutU32(kStop, 2);
  PutEntry(0, 0, 0x10, 0x20, 0x10, 0x00);
  PutEntry(1, 1, 0x30, 0x20, 0x10, 0x20);
  PutU32(Entry(0) + 4, 0x00010000u);  // saved, not counted, not handled
  PutU8(Entry(0) + 4, 1);
  watchdog_ = 6.0;  // past the Title Update's watchdog time, short of the release one
  CallGuest(kRunFramesB);
  const std::vector<Command> expected{
      {10, 0},     {1, 0},
      {2, 0, 0, 0x10, 0x10}, {2, 0, 1, 0x20, 0x00}, {0, 0}, {5, 0},
      {2, 0, 0, 0x30, 0x10}, {2, 0, 1, 0x20, 0x20}, {0, 0}, {12, 0}, {5, 0}};
  ASSERT_EQ(commands_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(commands_[i], expected[i]);
  }
  EXPECT_EQ(U32(kOldest), 1u);
  EXPECT_EQ(U32(Entry(0)), 0xFFFFFFFFu);
  EXPECT_EQ(U8(Entry(0) + kPresent), 0);
  EXPECT_EQ(U32(Entry(0) + kPrevious), 0x10u);  // a retired entry keeps its previous inputs
}

TEST_F(TitleUpdateRingTest, ThePassDoesNothingButTheWatchdogWhenTheWindowIsEmpty) {
  PutU32(kOldest, 2);
  PutU32(kStop, 2);
  watchdog_ = 6.0;
  CallGuest(kRunFramesB);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0], (Command{10, 0}));
  EXPECT_TRUE(CallsTo(kSeedB).empty());
}

TEST_F(TitleUpdateRingTest, TheResetClearsTheFirstEntrysPreviousInputsAndStartsTheTiming) {
  for (uint32_t k = 0; k < 4; ++k) PutEntry(k, k, 7, 7, 9, 9);
  PutU32(kDelay, 2);
  PutU32(kLocalIndex, 0);
  PutU8(kGeneration, 0xFF);
  PutU8(kLatch, 1);
  PutU32(kOldest, 3);
  PutFloat(kThreshold, 8.0f);
  PutU32(kTarget, 3);
  PutFloat(kAverage, 2.0f);
  CallGuest(kResetB);
  EXPECT_EQ(U8(kGeneration), 0);
  EXPECT_EQ(U8(kLatch), 0);
  EXPECT_EQ(U32(kOldest), 0u);
  EXPECT_EQ(U32(kNextIndex), 1u);
  EXPECT_EQ(Float(kThreshold), 0.25f);
  EXPECT_EQ(U32(kTarget), 0u);
  EXPECT_EQ(Float(kSample), 0.5f);
  EXPECT_EQ(Float(kAverage), 0.5f);
  EXPECT_EQ(Bytes(Entry(0) + kPrevious, 32), std::vector<uint8_t>(32, 0));
  // Every entry emptied (command 12 with its index), then the delay frames pre-filled with the local index's
  // neutral input; the other entries' previous inputs stay as they were.
  std::vector<Command> expected;
  for (uint32_t k = 0; k < 4; ++k) expected.push_back({12, k});
  EXPECT_EQ(commands_, expected);
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(U32(Entry(k)), k);
    EXPECT_EQ(U8(Entry(k) + kPresent), 1);
    EXPECT_EQ(U32(Entry(k) + 8), 0u);
  }
  EXPECT_EQ(U32(Entry(1) + kPrevious), 0u);  // carried from frame 0's neutral input
  EXPECT_EQ(U32(Entry(3) + kPrevious + 4), 9u);
  EXPECT_EQ(U32(Entry(2)), 0xFFFFFFFFu);
}

}  // namespace

namespace {

// The match start allocates the ring once, as 80-byte entries, each emptied and announced with command 12.
TEST_F(TitleUpdateRingTest, TheMatchStartMakesARingOfEightyByteEntries) {
  constexpr uint32_t kConfig = 0x40400000u, kMallocA = 0x83A00BD0u, kBlock = 0x40500000u;
  static const guest::CodeRelocation kKept[] = {{kMallocA, kMallocA + 4, 0}};
  guest::SetCodeRelocations({kKept, 1});
  uint32_t next = kBlock;
  uint32_t sizes[2] = {};
  int n = 0;
  Stub(kMallocA, [&](vela::PPCContext& c, uint8_t*) {
    if (n < 2) sizes[n++] = c.r3.u32;
    c.r3.u64 = next;
    next += 0x10000;
  });
  PutU32(kRingPointer, 0);
  PutU32(kConfig + 0x00, 3);     // three entries
  PutU32(kConfig + 0x08, 0x40);  // the scratch buffer
  PutU32(kConfig + 0x24, kLocal);
  PutU8(kRunning, 1);
  CallWith(0x8241E790u, {kConfig, kCommandRoutine, kSendRoutine});
  EXPECT_EQ(sizes[0], 3u * 80u);
  EXPECT_EQ(sizes[1], 0x40u);
  EXPECT_EQ(U32(kRingPointer), kBlock);
  EXPECT_EQ(U8(kRunning), 0);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(U32(kBlock + 80 * k), 0xFFFFFFFFu) << k;
  // Three announcements by the start, three more by the reset it ends with.
  size_t empties = 0;
  for (const Command& c : commands_) empties += c.code == 12;
  EXPECT_EQ(empties, 6u);
  EXPECT_EQ(Float(kThreshold), 0.25f);  // through the reset
  // A missing argument starts nothing.
  ClearCalls();
  CallWith(0x8241E790u, {kConfig, 0, kSendRoutine});
  EXPECT_TRUE(Calls().empty());
}

// The tag-10 announcement queues the tag without refreshing the QoS listen data.
TEST_F(GuestTest, TheTitleUpdatesTag10AnnouncementLeavesTheQosAlone) {
  ImageScope scope(guest::Image::TitleUpdate023);
  InstallTable(guest::routine_lists::tu023_fight_image_b);
  constexpr uint32_t kFlagsB = 0x847D8D44u + 0x520u, kQueueB = 0x847D5250u;
  constexpr uint32_t kPendingB = 0x8241EBD0u, kPutTagB = 0x8242BBD0u, kQosA = 0x82423128u;
  // The synthetic image B keeps the QoS refresh where image A has it, so a call to it would be seen.
  static const guest::CodeRelocation kKept[] = {{kQosA, kQosA + 4, 0}};
  guest::SetCodeRelocations({kKept, 1});
  bool pending = false;
  Stub(kPendingB, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pending; });
  Stub(kPutTagB);
  Stub(kQosA);
  EXPECT_EQ(CallWith(0x8241EE20u, {}), 5u);  // no started session
  PutU32(kFlagsB, 0x05);
  EXPECT_EQ(CallWith(0x8241EE20u, {}), 0u);
  ASSERT_EQ(CallsTo(kPutTagB).size(), 1u);
  EXPECT_EQ(CallsTo(kPutTagB)[0].r3(), kQueueB);
  EXPECT_EQ(CallsTo(kPutTagB)[0].r4(), 10u);
  EXPECT_EQ(CallsTo(kPendingB)[0].r3(), 10u);
  pending = true;
  EXPECT_EQ(CallWith(0x8241EE20u, {}), 0u);
  EXPECT_EQ(CallsTo(kPutTagB).size(), 1u);
  EXPECT_TRUE(CallsTo(kQosA).empty());
}

}  // namespace
