// The Title Update's fight control and the timing of the game's own net-match synchronisation, on synthetic
// memory in image B: the online pass whose input is held lets the frame advantage fall back, the other
// passes run as in the release loop; the probe keeps its last sample; the update computes the frame
// difference itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/tu023/fight/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Image B places of the callees.
constexpr uint32_t kEntryTaskB = 0x8237B1E0u, kResetArtSlotsB = 0x823B51B8u, kMatchRunningB = 0x8241D2E0u,
                   kRunFramesB = 0x8241DC68u, kInputBlockedB = 0x823EA130u, kStorageB = 0x823C2490u,
                   kLocalInputB = 0x8241E248u, kFrameGetterB = 0x8241D3A0u, kLogicStepB = 0x8223DEE0u,
                   kFightFrameB = 0x823EE208u, kResetThresholdB = 0x8241D408u, kProbeB = 0x8241DA40u;
constexpr uint32_t kTimerStartB = 0x823F2170u, kElapsedB = 0x823F21D0u, kLapB = 0x823F2298u,
                   kIsValidB = 0x8241ED20u, kIsLocalB = 0x82424590u, kLatencyB = 0x82424890u, kPingB = 0x82424800u;
// Image B data.
constexpr uint32_t kModeWordB = 0x83C1A8A0u, kFightControlB = 0x8223DFD0u, kFrameWordB = 0x83E38490u,
                   kSceneFlagB = 0x83C13410u, kWorkRamPointerB = 0x83E0A1D8u, kA5B = 0x83CD57F4u, kWorkRam = 0x40100000u;
constexpr uint32_t kFloatStartB = 0x82059EB4u, kLatencyScale = 0x82000AD8u;
constexpr uint32_t kFlags = 0x847D3E70u;  // the net-match state record
constexpr uint32_t kDelay = kFlags + 0x3C, kLastMessageFrame = kFlags + 0x40, kLatencyFrames = kFlags + 0x5C,
                   kWeight = kFlags + 0x70, kProbeInterval = kFlags + 0x74, kFrameDivisor = kFlags + 0x78,
                   kPlayers = kFlags + 0x84, kAverage = kFlags + 0xAC, kSample = kFlags + 0xB0,
                   kThreshold = kFlags + 0xB4, kTarget = kFlags + 0xB8, kLocalFrame = kFlags + 0xC4,
                   kFixedThreshold = kFlags + 0xCC, kDifference = kFlags + 0xD4, kProbeTimers = kFlags + 0x120,
                   kProbeGuard = kFlags + 0x140;

class TitleUpdateFightTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    // The synthetic image B keeps the fight frame, the local-input step and the frame getter at their places.
    static const guest::CodeRelocation kKept[] = {
        {0x8241CCC8u, 0x8241CCCCu, int32_t(kFrameGetterB - 0x8241CCC8u)},
        {0x8241DAF8u, 0x8241DAFCu, int32_t(kLocalInputB - 0x8241DAF8u)},
        {0x823EDB18u, 0x823EDB1Cu, int32_t(kFightFrameB - 0x823EDB18u)}};
    static const guest::CodeRelocation kSorted[] = {kKept[2], kKept[0], kKept[1]};
    guest::SetCodeRelocations({kSorted, 3});
    InstallTable(guest::routine_lists::tu023_fight_image_b);
    PutU32(kWorkRamPointerB, kWorkRam);
    PutU32(kA5B, kWorkRam);
    PutFloat(kFloatStartB, 0.25f);
    PutFloat(kLatencyScale, 60.0f);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }

  // Stubs of the fight control's callees: the answers of the queries, and a fight frame that ends the loop
  // after `passes` passes.
  void StubFightControl(bool online, bool blocked, bool storage, int passes, uint32_t frame = 0) {
    PutU32(kModeWordB, kFightControlB);
    Stub(kEntryTaskB);
    Stub(kResetArtSlotsB);
    Stub(kMatchRunningB, [online](vela::PPCContext& c, uint8_t*) { c.r3.u64 = online; });
    Stub(kRunFramesB);
    Stub(kInputBlockedB, [blocked](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked; });
    Stub(kStorageB, [storage](vela::PPCContext& c, uint8_t*) { c.r3.u64 = storage; });
    Stub(kLocalInputB);
    Stub(kFrameGetterB, [frame](vela::PPCContext& c, uint8_t*) { c.r3.u64 = frame; });
    Stub(kLogicStepB);
    Stub(kFightFrameB, [this, passes](vela::PPCContext&, uint8_t* m) {
      if (++frames_ == passes) vela::Store32(m, kModeWordB, 0x82000000u);
    });
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> t;
    for (const auto& c : Calls()) t.push_back(c.target);
    return t;
  }

  int frames_ = 0;
  std::unique_ptr<ImageScope> scope_;
};

TEST_F(TitleUpdateFightTest, EntryClearsItsBytesAndEndsWithoutAFrameWhenTheModeChanged) {
  StubFightControl(false, false, false, 1);
  Stub(kEntryTaskB, [](vela::PPCContext&, uint8_t* m) { vela::Store32(m, kModeWordB, 0x82000000u); });
  PutU8(kSceneFlagB, 1);
  PutU8(kWorkRam + 0x39F, 1);
  CallGuest(kFightControlB);
  EXPECT_EQ(U8(kSceneFlagB), 0);
  EXPECT_EQ(U8(kWorkRam + 0x39F), 0);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{kEntryTaskB, kResetArtSlotsB}));
  EXPECT_EQ(Calls()[0].d[0], 1u);
}

// An online pass whose input is blocked or whose online storage is busy: the frame advantage falls back to
// its start in every such pass, no local input runs and the frame word keeps its value.
TEST_F(TitleUpdateFightTest, AHeldOnlinePassResetsTheFrameAdvantage) {
  struct Case {
    bool blocked, storage;
    std::vector<uint32_t> pass;
  };
  const Case cases[] = {
      {true, false, {kMatchRunningB, kRunFramesB, kInputBlockedB, kFightFrameB}},
      {false, true, {kMatchRunningB, kRunFramesB, kInputBlockedB, kStorageB, kFightFrameB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked ? "blocked" : "storage busy");
    ClearCalls();
    frames_ = 0;
    StubFightControl(true, c.blocked, c.storage, 2);
    PutU32(kFrameWordB, 77);
    PutFloat(kThreshold, 9.5f);
    PutU32(kTarget, 4);
    // The first pass's reset is undone by the run of the second pass, which the reset then puts back.
    Stub(kRunFramesB, [](vela::PPCContext&, uint8_t* m) {
      vela::StoreFloat(m, kThreshold, 3.0f);
      vela::Store32(m, kTarget, 2);
    });
    CallGuest(kFightControlB);
    std::vector<uint32_t> expected{kEntryTaskB, kResetArtSlotsB};
    for (int pass = 0; pass < 2; ++pass) expected.insert(expected.end(), c.pass.begin(), c.pass.end());
    EXPECT_EQ(Targets(), expected);
    EXPECT_EQ(Float(kThreshold), 0.25f);
    EXPECT_EQ(U32(kTarget), 0u);
    EXPECT_EQ(U32(kFrameWordB), 77u);
  }
}

TEST_F(TitleUpdateFightTest, AFreeOnlinePassTakesTheFrameWordFromTheSynchronisation) {
  StubFightControl(true, false, false, 2, 1234);
  PutU32(kFrameWordB, 5);
  PutFloat(kThreshold, 9.5f);
  CallGuest(kFightControlB);
  const std::vector<uint32_t> pass{kMatchRunningB, kRunFramesB, kInputBlockedB, kStorageB,
                                   kLocalInputB,   kFrameGetterB, kFightFrameB};
  std::vector<uint32_t> expected{kEntryTaskB, kResetArtSlotsB};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(Targets(), expected);
  EXPECT_EQ(U32(kFrameWordB), 1234u);
  EXPECT_EQ(Float(kThreshold), 9.5f);
}

TEST_F(TitleUpdateFightTest, OfflinePassesStepOncePerFrameUnlessInputIsBlocked) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "free");
    ClearCalls();
    frames_ = 0;
    StubFightControl(false, blocked, false, 3);
    PutU32(kFrameWordB, 10);
    CallGuest(kFightControlB);
    EXPECT_EQ(CallsTo(kLogicStepB).size(), blocked ? 0u : 3u);
    EXPECT_EQ(CallsTo(kFightFrameB).size(), 3u);
    EXPECT_TRUE(CallsTo(kRunFramesB).empty());
    EXPECT_EQ(U32(kFrameWordB), blocked ? 10u : 13u);
  }
}

// The timing update's inputs: weight 1, delay 2, local frame 30, last received frame 25.
class TitleUpdateTimingTest : public TitleUpdateFightTest {
 protected:
  void SetUp() override {
    TitleUpdateFightTest::SetUp();
    PutU32(kWeight, 1);
    PutU32(kDelay, 2);
    PutU32(kLocalFrame, 30);
    PutU32(kLastMessageFrame, 25);
    PutFloat(kThreshold, 1.0f);
    PutFloat(kProbeInterval, 0.5f);
    PutFloat(kFrameDivisor, 2.0f);
    PutU32(kPlayers, 0x40200000u);
    PutU32(kPlayers + 4, 0x40200100u);
    Stub(kTimerStartB);
    Stub(kLapB);
    Stub(kPingB);
    Stub(kIsValidB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == valid_; });
    Stub(kIsLocalB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(kLatencyB, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.125; });
    Stub(kElapsedB, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = elapsed_; });
  }
  uint32_t valid_ = 0x40200100u;  // the second slot's player
  double elapsed_ = 1.0;
};

TEST_F(TitleUpdateTimingTest, TheFixedThresholdTakesNoSampleAndSubtractsTheStartValue) {
  PutU8(kFixedThreshold, 1);
  PutFloat(kAverage, 7.0f);
  CallGuest(0x8241DB20u);
  EXPECT_TRUE(CallsTo(kLatencyB).empty());
  EXPECT_EQ(Float(kAverage), 0.25f);
  EXPECT_EQ(Float(kLatencyFrames), 0.25f);
  EXPECT_EQ(U32(kDifference), 5u);
  EXPECT_EQ(U32(kTarget), 6u);  // trunc(5 - 0.25) + 2
  EXPECT_EQ(Float(kThreshold), 3.5f);  // (1 x 1 + 6) / 2
}

TEST_F(TitleUpdateTimingTest, TheSampleFeedsTheAverageAndTheLatencyInFrames) {
  PutFloat(kAverage, 0.375f);
  CallGuest(0x8241DB20u);
  EXPECT_EQ(Float(kSample), 0.125f);
  EXPECT_EQ(Float(kAverage), 0.25f);           // (0.375 + 0.125) / 2
  EXPECT_EQ(Float(kLatencyFrames), 7.5f);      // 0.25 / 2 x 60
  EXPECT_EQ(U32(kTarget), uint32_t(-2 + 2));   // trunc(5 - 7.5) + 2
  EXPECT_EQ(Float(kThreshold), 0.5f);
  // One probe, to the second slot's player, whose timer is lapped.
  ASSERT_EQ(CallsTo(kPingB).size(), 1u);
  EXPECT_EQ(CallsTo(kPingB)[0].r3(), 0x40200100u);
  ASSERT_EQ(CallsTo(kLapB).size(), 1u);
  EXPECT_EQ(CallsTo(kLapB)[0].r3(), kProbeTimers + 16);
}

TEST_F(TitleUpdateTimingTest, TheFrameDifferenceWrapsAndAHugeLatencySaturates) {
  PutU32(kLocalFrame, 0x80000000u);
  PutU32(kLastMessageFrame, 1);
  PutU8(kFixedThreshold, 1);
  PutFloat(kFloatStartB, -INFINITY);
  CallGuest(0x8241DB20u);
  EXPECT_EQ(U32(kDifference), 0x7FFFFFFFu);
  EXPECT_EQ(U32(kTarget), 0x80000001u);  // 0x7FFFFFFF + 2, wrapped
}

TEST_F(TitleUpdateTimingTest, TheProbeStartsItsTimersOnceAndKeepsTheLastSampleWithoutAPlayer) {
  valid_ = 0;
  elapsed_ = 0.0;
  PutFloat(kSample, 0.75f);
  CallGuest(kProbeB);
  CallGuest(kProbeB);
  EXPECT_EQ(Float(kSample), 0.75f);
  EXPECT_EQ(U32(kProbeGuard) & 1, 1u);
  ASSERT_EQ(CallsTo(kTimerStartB).size(), 2u);
  EXPECT_EQ(CallsTo(kTimerStartB)[0].r3(), kProbeTimers);
  EXPECT_EQ(CallsTo(kTimerStartB)[1].r3(), kProbeTimers + 16);
  EXPECT_TRUE(CallsTo(kPingB).empty());
}

TEST_F(TitleUpdateTimingTest, AProbeWithinTheIntervalSamplesWithoutPinging) {
  valid_ = 0x40200000u;
  elapsed_ = 0.5;  // not more than the interval
  CallGuest(kProbeB);
  EXPECT_EQ(Float(kSample), 0.125f);
  EXPECT_TRUE(CallsTo(kPingB).empty());
  EXPECT_TRUE(CallsTo(kLapB).empty());
}

}  // namespace
