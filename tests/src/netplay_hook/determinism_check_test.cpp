// The determinism test's choice of frames and one sample over a stand-in fight on synthetic guest memory.
#include "src/netplay_hook/determinism_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "src/netplay_hook/netplay_hooks.h"
#include "src/netplay_hook/netplay_traits.h"
#include "tests/src/netplay_hook/stand_in_session.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::determinism_test {
namespace {

using Traits = Base013Netplay;
// The image gathers the addresses and offsets of one game build at compile time, so the helpers
// under test take it as plain data and need no template argument.
constexpr DeterminismImage kImage = DeterminismImageOf<Traits>();
using testing_support::kLiveArena;
using testing_support::kSnapshotArena;
using testing_support::StandInCallback;
bool g_gated_state = false;  // the gated work of the stand-in step changes the fight state

// Answers 1 so that the gated work in StepBody counts as allowed unless NetplayResimSkip leaves
// another value in r3.
void GateOpen(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 1; }

// One logic step over a single state word: the word is multiplied by three and the first side's
// input is added, so a lost, repeated or reordered step changes the result. After the gate, r3
// decides whether the extra byte is written, which lets a test make passes differ that ought to
// agree.
void StepBody(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t in = vela::Load32(base, Traits::kInputTable + 8);
  vela::Store32(base, kLiveArena, vela::Load32(base, kLiveArena) * 3u + in);
  NetplayResimSkip(ctx, base, &GateOpen);
  if (g_gated_state && ctx.r3.u32 != 0) vela::Store8(base, kLiveArena + 0x3F0, 0x77);
}

// Whole-state equality, and the runs as offsets of single differing words.
class StandInDiagnostics : public StateDiagnostics {
 public:
  // A limit of zero compares the whole of a; any other limit is cut to the size of a. The size
  // test stands before std::equal because the comparison reads as many bytes from b as from a.
  Comparison CompareStates(const char* name, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                           size_t limit) override {
    const size_t n = limit ? limit : a.size();
    Comparison result;
    result.equal = a.size() == b.size() && std::equal(a.begin(), a.begin() + ptrdiff_t(std::min(n, a.size())),
                                                      b.begin());
    result.lines.push_back(std::string("compare ") + name + (result.equal ? " equal" : " differs"));
    return result;
  }
  // Works word by word, so a must hold a multiple of four bytes and b must be at least as long.
  // Neighbouring differing words stay separate runs, which makes the counts in the tests easy to
  // predict.
  std::vector<Run> DiffRuns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) override {
    std::vector<Run> runs;
    for (size_t i = 0; i < a.size(); i += 4) {
      if (std::memcmp(&a[i], &b[i], 4) != 0) runs.push_back({i, 4});
    }
    return runs;
  }
  std::string DiffRunsText(const std::string& label, uint32_t, const std::vector<Run>& runs, size_t count) override {
    return label + " listed=" + std::to_string(runs.size()) + " of=" + std::to_string(count);
  }
};

// Fixture for samples at frame 400 with a live word of 5. The sampler and the code-match results
// outlive a test, so they are cleared on both sides of each one.
class DeterminismTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ProcessSampler() = {};
    ResetCodeMatchesForTest();
    g_gated_state = false;
    // The guest memory must hold the expected instruction words, otherwise the code check refuses
    // every sample.
    for (const auto& [address, word] : ExpectedCodeWords(NetplayImage::Base013)) PutU32(address, word);
    PutU32(Traits::kModeHandler, Traits::kFightControl);
    PutU32(Traits::kLiveArenaPointer, kLiveArena);
    PutU32(Traits::kSnapshotArenaPointer, kSnapshotArena);
    PutU32(Traits::kFightFrameCounter, 400);
    PutU32(Traits::kInputTable + 8, 0x0016);
    PutU32(Traits::kInputTable + 12, 0x0010);
    PutU32(kLiveArena, 5);
    ctx().r1.u64 = kStackTop - 0x100;
  }
  void TearDown() override {
    ProcessSampler() = {};
    ResetCodeMatchesForTest();
    GuestTest::TearDown();
  }
  // Goes straight to the sample without asking WantsSample, so a test can take several at frame
  // 400 in spite of the required spacing.
  void Sample() { RunDeterminismSample(ctx(), base(), kImage, &StandInCallback, &StepBody, diagnostics_); }
  StandInDiagnostics diagnostics_;
};

// Starts from a state that would be sampled and changes one condition at a time, so each refusal
// has a single cause. The warm-up ends at frame 120: 119 is refused and 120 accepted.
TEST_F(DeterminismTest, FramesAreSampledOnlyInOfflineFightsAfterWarmUpAndWithSpacing) {
  EXPECT_FALSE(WantsSample(base(), kImage, false, true));
  EXPECT_FALSE(WantsSample(base(), kImage, true, false));
  PutU32(Traits::kFightFrameCounter, 119);
  EXPECT_FALSE(WantsSample(base(), kImage, true, true));
  PutU32(Traits::kFightFrameCounter, 120);
  EXPECT_TRUE(WantsSample(base(), kImage, true, true));
  PutU8(Traits::kOnlineMatchFlag, 1);
  EXPECT_FALSE(WantsSample(base(), kImage, true, true));
  PutU8(Traits::kOnlineMatchFlag, 0);

  ProcessSampler().sampled = true;
  ProcessSampler().last_frame = 400;
  // With the last sample at 400, 699 is 299 frames on and too early, while 700 is exactly 300 on.
  // Frame 130 lies behind the last sample; an unsigned 130 - 400 would wrap to a huge distance, so
  // this case pins that it is still refused.
  for (const auto& [frame, wanted] : {std::pair{699u, false}, std::pair{700u, true}, std::pair{130u, false}}) {
    PutU32(Traits::kFightFrameCounter, frame);
    EXPECT_EQ(WantsSample(base(), kImage, true, true), wanted) << frame;
  }
  // Frame 1000 is far enough from 400, so the count of eight alone causes this refusal.
  ProcessSampler().samples = 8;
  PutU32(Traits::kFightFrameCounter, 1000);
  EXPECT_FALSE(WantsSample(base(), kImage, true, true));
  ProcessSampler().samples = 0;
  PutU32(0x8241CC08u, 0);  // the flag getter's code differs
  // The result of the code comparison is kept, so the changed word is noticed only after this
  // reset.
  ResetCodeMatchesForTest();
  EXPECT_FALSE(WantsSample(base(), kImage, true, true));
}

TEST_F(DeterminismTest, ADeterministicFrameAgreesAndEndsWithTheRealStep) {
  testing::LogLines lines;
  Sample();
  EXPECT_EQ(ProcessSampler().samples, 1u);
  EXPECT_EQ(ProcessSampler().failures, 0u);
  EXPECT_EQ(ProcessSampler().last_frame, 400u);
  EXPECT_TRUE(lines.Has("compare roundtrip equal"));
  EXPECT_TRUE(lines.Has("compare resim equal"));
  EXPECT_TRUE(lines.Has("compare native equal"));
  EXPECT_TRUE(lines.Has("netplay frame=400 checksum=00000025/00000025 inputs=0016,0000"));
  // The first sample writes the detailed lines even when all agreed.
  EXPECT_TRUE(lines.Has("netplay frame=400 table0 state=0 cur=0016 prev=0010 pressed=0000 released=0000"));
  EXPECT_TRUE(lines.Has("netplay frame=400 pass=B1 rand=0 side_setup=0 gate=1 lr="));
  EXPECT_TRUE(lines.Has("leak(rng=0 side=0 pace=0 draw=0) other listed=0 of=0"));
  // The game is left after one real step: 5 * 3 + 0x16.
  EXPECT_EQ(U32(kLiveArena), 0x25u);
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100);
}

// The first sample is taken before the log capture starts, because its detailed lines would hide
// whether the second one wrote any.
TEST_F(DeterminismTest, LaterSamplesWriteDetailsOnlyOnADifference) {
  Sample();
  testing::LogLines lines;
  Sample();
  EXPECT_FALSE(lines.Has("arena3F0"));
  EXPECT_EQ(ProcessSampler().failures, 0u);
  g_gated_state = true;  // the frame steps differently when re-simulated
  Sample();
  EXPECT_TRUE(lines.Has("compare resim differs"));
  // The byte at +0x3F0 stays 00 in A, B1 and A2 and becomes 77 in B2 and B0, so the line shows
  // which passes ran the gated work.
  EXPECT_TRUE(lines.Has("arena3F0 A=00 B1=00 A2=00 B2=77 B0=77"));
  EXPECT_EQ(ProcessSampler().failures, 1u);
}

// A null snapshot pointer makes the save fail. The game must still get its step, giving 0x25, and
// the attempt counts towards the limit of eight, so a save that keeps failing is not tried
// forever.
TEST_F(DeterminismTest, AFailedSaveRunsTheStepAndStillCounts) {
  testing::LogLines lines;
  PutU32(Traits::kSnapshotArenaPointer, 0);
  Sample();
  EXPECT_TRUE(lines.Has("netplay determinism save failed"));
  EXPECT_EQ(ProcessSampler().samples, 1u);
  EXPECT_EQ(U32(kLiveArena), 0x25u);
}

TEST_F(DeterminismTest, TheEighthSampleWritesTheSummary) {
  testing::LogLines lines;
  for (int i = 0; i < 8; ++i) Sample();
  EXPECT_EQ(lines.Count("netplay determinism samples=8 failures=0"), 1);
}

// One word is marked in each known region, plus a second draw word at +0x2DFC that must still be
// classed as draw. The 20 words placed 64 bytes apart belong to no region: 16 are listed, while
// the total still says 20.
TEST_F(DeterminismTest, MemoryRunsAreClassedByTheirFirstByte) {
  testing::LogLines lines;
  std::vector<uint8_t> a(kMemoryCopySize), b(kMemoryCopySize);
  for (const size_t offset : {kImage.rng_offset, kImage.side_offset, kImage.pace_offset, kImage.draw_offset,
                              kImage.draw_offset + 0x2DFC}) {
    b[offset] = 1;
  }
  for (size_t i = 0; i < 20; ++i) b[0x100000 + 64 * i] = 1;
  LogMemoryDiff(1, "post", a, b, kImage, diagnostics_);
  EXPECT_TRUE(lines.Has("post(rng=1 side=1 pace=1 draw=2) other listed=16 of=20"));
}

}  // namespace
}  // namespace pugil::netplay::determinism_test
