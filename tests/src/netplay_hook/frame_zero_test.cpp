// The begin of a rollback fight against a stand-in session and frame-zero check, on synthetic guest memory.
#include "src/netplay_hook/frame_zero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/netplay_hook/netplay_traits.h"
#include "tests/src/netplay_hook/stand_in_session.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::frame_zero_test {
namespace {

using testing_support::kLiveArena;
using testing_support::kSnapshotArena;
using testing_support::StandInCallback;
using testing_support::StandInSession;

using Traits = Base013Netplay;
// Guest address stored in kArcadeA5. The high halves of the four words put there, 1, 2, 3 and 4,
// come back in setup words 1 and 2 and in the "state=1/2/3/4" log line.
constexpr uint32_t kWorkRam = 0x40200000u;

// Counts direct logic steps. StepBody is a plain function without a context argument, so the count
// is a global and SetUp has to reset it.
int g_steps = 0;
void StepBody(vela::PPCContext&, uint8_t*) { ++g_steps; }

// Prepares the guest memory that the begin reads. GoogleTest builds a new fixture for each test,
// so begin_ starts idle and session_ starts with no offers.
class FrameZeroTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_steps = 0;
    // The slot outlives the fixture. Empty, it keeps the saved state at kBaseStateSize; a leftover
    // extension would lengthen it, which is why TearDown clears it as well.
    SnapshotExtensionSlot() = {};
    ctx().r1.u64 = kStackTop - 0x100;
    PutU32(Traits::kSnapshotArenaPointer, kSnapshotArena);
    PutU32(Traits::kLiveArenaPointer, kLiveArena);
    PutU8(Traits::kGameModeByte, 3);
    PutU32(Traits::kArcadeA5, kWorkRam);
    // Setup packs the high halves in pairs: 0x00010000 and 0x00020000 become 0x00010002.
    PutWords(kWorkRam, {0x00010000u, 0x00020000u, 0x00030000u, 0x00040000u});
    PutU32(Traits::kStageWord, 7);
    PutBytes(Traits::kSetupSourceX[0], {1, 2, 3, 4, 5, 6});
    PutBytes(Traits::kSetupSourceX[1], {7, 8, 9, 10, 11, 12});
    // Marks one byte in 64 with its index modulo 256, so offset 64 holds 1 and offset 16384 holds
    // 0 again.
    for (uint32_t i = 0; i < kArenaSize; i += 64) PutU8(kLiveArena + i, uint8_t(i >> 6));
  }
  void TearDown() override {
    SnapshotExtensionSlot() = {};
    GuestTest::TearDown();
  }
  // Makes one call on the shared begin_ and session_. The phase carries over between calls, so a
  // second RunOnce continues the first instead of starting again.
  bool RunOnce() {
    return begin_.Run(session_, {ctx(), base(), &StandInCallback, &StepBody, 1000});
  }

  FrameZeroBegin begin_{FrameZeroImageOf<Traits>()};
  StandInSession session_;
};

TEST_F(FrameZeroTest, OffersTheSavedStateAndSetupOnceAndWaits) {
  testing::LogLines lines;
  EXPECT_FALSE(RunOnce());
  EXPECT_FALSE(RunOnce());
  // The second call finds the phase at agreement and waits, so the count stays at one.
  EXPECT_EQ(session_.offers, 1);
  EXPECT_EQ(begin_.phase(), kPhaseAgreement);
  EXPECT_EQ(session_.offered.size(), kBaseStateSize);
  EXPECT_EQ(session_.offered_base, Traits::kGlobalsBlock);
  // Order of the words: game mode, two packed work RAM words, stage, then two words per side. Six
  // source bytes fill one word and the low half of the next: 1 to 6 give 0x01020304 and 0x0506.
  EXPECT_EQ(session_.setup_words,
            (std::vector<uint32_t>{3, 0x00010002u, 0x00030004u, 7, 0x01020304u, 0x0506u, 0x0708090Au, 0x0B0Cu}));
  EXPECT_TRUE(lines.Has("netplay fight phase=agreement was=idle generation=0 fight=2 guest=base013"));
  EXPECT_TRUE(lines.Has("netplay fight start frame=0 generation=0 fight=2 state bytes=236872"));
  EXPECT_TRUE(lines.Has("netplay setup local fight=2 generation=0 guest=base013 mode=00000003 phase01=00010002"));
  EXPECT_EQ(g_steps, 0);
}

TEST_F(FrameZeroTest, SetupFromTheSecondSourceAndSecretsWhenCapabilitiesAreLocked) {
  // With the selector at 1, side 0's bytes come from kSetupSourceY, so word 4 is 0xA1A2A3A4 and
  // not the 0x01020304 that SetUp put in the first source.
  PutU8(Traits::kSetupSelector, 1);
  PutBytes(Traits::kSetupSourceY[0], {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
  begin_.set_capability_bits(3);
  RunOnce();
  // Nonzero capability bits add a ninth word to the usual eight, with the bits in its low end: 3
  // gives 0x53430003.
  ASSERT_EQ(session_.setup_words.size(), 9u);
  EXPECT_EQ(session_.setup_words[4], 0xA1A2A3A4u);
  EXPECT_EQ(session_.setup_words[8], 0x53430003u);
}

TEST_F(FrameZeroTest, TheJoinerTakesTheHostsDifferingBlocksIntoTheGame) {
  testing::LogLines lines;
  RunOnce();
  // 64 blocks of 256 bytes of the arena differ: the host's bytes are 0xEE there.
  for (size_t block = 0; block < 64; ++block) {
    // Eight bytes per block, 32 apart, and 64 blocks make the 512 bytes of the log line. Blocks
    // start 512 apart, so an untouched stretch of 256 bytes lies between neighbours.
    for (size_t i = 0; i < 256; i += 32) session_.check.host_bytes.push_back({block * 512 + i, 0xEE});
  }
  session_.check.blocks = 64;
  session_.check.ready = true;
  session_.check.pending = {"netplay frame0 diff blocks=64"};
  // Adopting the host's bytes does not release the fight: the call still returns false.
  EXPECT_FALSE(RunOnce());
  ASSERT_EQ(session_.adopted.size(), 1u);
  // The host's bytes must reach both places, the live arena the game runs on and the state handed
  // back to the session. If one lacked them, the game and the session would start from different
  // frames.
  for (const auto& [offset, byte] : session_.check.host_bytes) {
    ASSERT_EQ(U8(kLiveArena + uint32_t(offset)), 0xEE) << offset;
    ASSERT_EQ(session_.adopted[0][offset], 0xEE);
  }
  EXPECT_TRUE(lines.Has("netplay agree adopted=host blocks=64 bytes=512 generation=0 fight=2 state bytes=236872"));
  EXPECT_TRUE(lines.Has("netplay frame0 diff blocks=64"));
}

TEST_F(FrameZeroTest, NothingIsWrittenUntilTheCheckIsReadyToAdopt) {
  RunOnce();
  session_.check.host_bytes = {{0, 0xEE}};
  session_.check.ready = false;
  // Taken after the first call, so that what the offer itself writes does not count as a change.
  const testing::MemorySnapshot before = Snapshot();
  EXPECT_FALSE(RunOnce());
  EXPECT_EQ(session_.check.applied_calls, 0);
  EXPECT_TRUE(session_.adopted.empty());
  EXPECT_TRUE(before.Changes().empty()) << testing::DescribeChanges(before.Changes());
}

TEST_F(FrameZeroTest, TheOtherPcsExtensionBlockIsTakenOnlyWhenTheModuleAcceptsIt) {
  // Static because the load lambda must convert to a plain function pointer and so cannot capture.
  static uint8_t loaded_first = 0;
  SnapshotExtension extension;
  extension.size = 4;
  extension.save = [](uint8_t* out) { out[0] = 0x11, out[1] = out[2] = out[3] = 0; };
  extension.load = [](const uint8_t* in) { loaded_first = in[0]; };
  for (const bool accepts : {false, true}) {
    SCOPED_TRACE(accepts);
    // The unary plus turns the lambda into a function pointer, which gives both branches a common
    // type. A null valid function means the other side's block is not accepted.
    extension.valid = accepts ? +[](const uint8_t* in) { return in[0] == 0x22; } : nullptr;
    SnapshotExtensionSlot() = extension;
    FrameZeroBegin begin(FrameZeroImageOf<Traits>());
    StandInSession session;
    begin.Run(session, {ctx(), base(), &StandInCallback, &StepBody, 1000});
    // The extension block follows the base state, so offset kBaseStateSize is its first byte,
    // while offset 5 lies in the arena.
    session.check.host_bytes = {{kBaseStateSize, 0x22}, {5, 0xEE}};
    session.check.blocks = 2;
    session.check.ready = true;
    // Cleared so that the value seen below comes from the adopting call.
    loaded_first = 0;
    begin.Run(session, {ctx(), base(), &StandInCallback, &StepBody, 1000});
    ASSERT_EQ(session.adopted.size(), 1u);
    // A rejected block does not skip the load: the extension gets its own saved byte, 0x11, back.
    EXPECT_EQ(loaded_first, accepts ? 0x22 : 0x11);
    EXPECT_EQ(U8(kLiveArena + 5), 0xEE);  // the guest regions are taken either way
  }
}

TEST_F(FrameZeroTest, RefusalsAreLoggedOnceAndTheFightStandsStill) {
  struct Case {
    int reason;
    const char* text;
  };
  // Reason 9 has no text of its own and is logged as "none".
  for (const Case c : {Case{1, "setup_mismatch"}, Case{2, "frame0_mismatch"}, Case{3, "frame0_too_different"},
                       Case{9, "none"}}) {
    SCOPED_TRACE(c.text);
    testing::LogLines lines;
    // The refused phase persists, so each case needs a new begin. Two calls on it must still give
    // one log line.
    FrameZeroBegin begin(FrameZeroImageOf<Traits>());
    StandInSession session;
    session.status = hook::kRefused;
    session.refusal = c.reason;
    EXPECT_FALSE(begin.Run(session, {ctx(), base(), &StandInCallback, &StepBody, 1000}));
    EXPECT_FALSE(begin.Run(session, {ctx(), base(), &StandInCallback, &StepBody, 1000}));
    EXPECT_EQ(begin.phase(), kPhaseRefused);
    EXPECT_EQ(lines.Count(std::string("netplay takeover refused reason=") + c.text +
                          " generation=0 fight=2 guest=base013"),
              1);
    EXPECT_EQ(session.begun_with, nullptr);
  }
  EXPECT_EQ(g_steps, 0);
}

TEST_F(FrameZeroTest, AgreementBeginsTheRollbackFightOnTheOfferedSimulation) {
  testing::LogLines lines;
  begin_.set_online(true);
  // Set before the first call, so the offer and the takeover line carry the same generation.
  begin_.set_generation(5);
  RunOnce();
  session_.status = hook::kAgreed;
  EXPECT_FALSE(RunOnce());
  EXPECT_EQ(begin_.phase(), kPhaseRollback);
  // The session must receive the very simulation that begin_ holds, because the agreed state was
  // saved from it.
  EXPECT_EQ(session_.begun_with, begin_.simulation());
  EXPECT_TRUE(lines.Has("netplay takeover begin state=1/2/3/4 generation=5 fight=2 guest=base013"));
  EXPECT_TRUE(lines.Has("player_match rollback takeover guest=base013"));
}

TEST_F(FrameZeroTest, AFailedBeginRunsTheLogicStepAndAllowsANewOffer) {
  testing::LogLines lines;
  // Agreed from the start, so a single call makes the offer, tries to begin and fails.
  session_.status = hook::kAgreed;
  session_.begin_result = false;
  EXPECT_TRUE(RunOnce());
  EXPECT_EQ(begin_.phase(), kPhaseIdle);
  // The failed simulation is dropped and the phase returns to idle. That is what lets the next
  // call make a second offer.
  EXPECT_EQ(begin_.simulation(), nullptr);
  EXPECT_TRUE(lines.Has("netplay takeover stopped reason=begin_fight_failed"));
  RunOnce();
  EXPECT_EQ(session_.offers, 2);
}

}  // namespace
}  // namespace pugil::netplay::frame_zero_test
