// The application run routine: start-up, the frame loop and its frame limiter on a fake tick count, the
// finishing of a completed system dialog, shut-down and the launch of another executable.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/engine/app/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Calls the application's run routine through its guest address and checks which callees it
// reaches, in what order, and what it leaves in the guest globals. The engine-frame stub drives
// each test: it notes the frame's start, lets time pass, gives the test's hook a turn and finally
// sets the quit byte that ends the loop. Tests set rates, lengths or dialog state first, call Run,
// then compare the gaps between frames or the call record. The clock and the frame list outlive a
// run, so a test that runs frames again clears the list and the quit byte.
constexpr uint32_t kArgVector = 0x8480BC88u;
constexpr uint32_t kArgCount = 0x8480BC8Cu;
constexpr uint32_t kQuit = 0x8480BC94u;
constexpr uint32_t kLaunchPath = 0x8480BBE0u;
constexpr uint32_t kLimiterRate = 0x8481A2E0u;
constexpr uint32_t kLimiterOn = 0x8481A2E4u;
// The first word is the request's status, where 997 means still pending; the word at offset 24 is
// its extended error.
constexpr uint32_t kSysUiOverlapped = 0x8481A2C0u;
constexpr uint32_t kSysUiCompletion = 0x8481A368u;
constexpr uint32_t kSysUiResult = 0x83A4F0A4u;
// This byte directly follows the limiter's flag, so both must be written as single bytes; a word
// store to one would overwrite the other.
constexpr uint32_t kSysUiDone = 0x8481A2E5u;

constexpr uint32_t kConfigure = 0x823BB0E8u;
constexpr uint32_t kGameExit = 0x823BB388u;
constexpr uint32_t kServicesShutdown = 0x82434E18u;
constexpr uint32_t kEngineInit = 0x82434F40u;
constexpr uint32_t kEngineShutdown = 0x82435040u;
constexpr uint32_t kMemorySetup = 0x824352B8u;
constexpr uint32_t kEngineFrame = 0x824355B0u;
constexpr uint32_t kLaunchTitle = 0x839C41A8u;
constexpr uint32_t kCompletion = 0x82500000u;

// The run routine with every callee stubbed, a fake millisecond tick count that moves on by 1 with every
// reading (so a busy wait makes time pass) and by a frame's length in every engine frame, and a quit after a
// given number of frames.
class AppRunTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The real routines go in before the stubs, so that a stub registered for the same address
    // takes effect.
    InstallTable(guest::routine_lists::engine_app);
    for (uint32_t a : {kConfigure, kGameExit, kServicesShutdown, kEngineInit, kEngineShutdown, kMemorySetup,
                       kLaunchTitle, kCompletion}) {
      Stub(a);
    }
    Stub(guest::addr::GetTickCount, [this](vela::PPCContext& c, uint8_t*) {
      // A reading returns the count before moving it on, so a wait for 16 that starts at 0 ends
      // when the count already stands at 17.
      c.r3.u64 = clock_;
      ++reads_;
      clock_ += 1;
    });
    Stub(kEngineFrame, [this](vela::PPCContext&, uint8_t*) {
      frame_starts_.push_back(clock_);
      // Entries of frame_lengths_ apply by frame index; frames beyond its end take frame_length_.
      const size_t i = frame_starts_.size() - 1;
      clock_ += i < frame_lengths_.size() ? frame_lengths_[i] : frame_length_;
      // The hook runs after the frame's time has passed and before the quit byte is set, so what
      // it writes is in place when the loop ends.
      if (on_frame_) on_frame_(i);
      // The test is on the length of frame_starts_, so without clearing that list a second run
      // would quit after its first frame.
      if (frame_starts_.size() >= frames_) PutU8(kQuit, 1);
    });
  }

  // Hides the base fixture's Run, which takes a routine; this one always calls the run routine,
  // with r3 as the argument count and r4 as the vector, and returns r3.
  uint32_t Run(uint32_t argc = 2, uint32_t argv = 0x83000000u) {
    ctx().r3.u64 = argc;
    ctx().r4.u64 = argv;
    CallGuest(guest::addr::ApplicationRun);
    return ctx().r3.u32;
  }

  // The rate is in thousandths of a hertz, so the period is 1000000 / rate in whole milliseconds:
  // 60000 gives 16.
  void Limit(int32_t rate) {
    PutU8(kLimiterOn, 1);
    PutU32(kLimiterRate, uint32_t(rate));
  }

  // The gaps between the starts of consecutive frames.
  std::vector<uint32_t> Gaps() const {
    std::vector<uint32_t> out;
    // The unsigned difference stays right across a wrap of the count. n starts give n - 1 gaps.
    for (size_t i = 1; i < frame_starts_.size(); ++i) out.push_back(frame_starts_[i] - frame_starts_[i - 1]);
    return out;
  }

  uint32_t clock_ = 0;
  uint32_t reads_ = 0;
  uint32_t frame_length_ = 5;
  std::vector<uint32_t> frame_lengths_;
  size_t frames_ = 5;
  std::vector<uint32_t> frame_starts_;
  std::function<void(size_t)> on_frame_;
};

TEST_F(AppRunTest, StartsUpRunsFramesUntilQuitAndShutsDown) {
  frames_ = 3;
  auto snap = Snapshot();
  EXPECT_EQ(Run(4, 0x83001000u), 0u);
  EXPECT_EQ(U32(kArgCount), 4u);
  EXPECT_EQ(U32(kArgVector), 0x83001000u);
  // Without the limiter the count is still read once before each frame.
  const std::vector<uint32_t> expected = {kConfigure, kMemorySetup, kEngineInit, guest::addr::GetTickCount,
                                          kEngineFrame, guest::addr::GetTickCount, kEngineFrame,
                                          guest::addr::GetTickCount, kEngineFrame, kGameExit, kEngineShutdown,
                                          kServicesShutdown};
  ASSERT_EQ(Targets(Calls()), expected);
  EXPECT_EQ(CallsTo(kConfigure)[0].r3(), 0u) << "the command-line scan";
  for (const auto& c : Calls()) EXPECT_EQ(c.lr, 0x8245769Cu) << "every call returns into the run routine";
  // The argument vector and count are adjacent words, hence one range of 8 bytes. The quit byte is
  // written by the frame stub.
  EXPECT_TRUE(snap.ChangesOutside({{kArgVector, 8}, {kQuit, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(AppRunTest, AQuitDuringStartUpSkipsTheLoopHandOverAndLaunch) {
  struct Case {
    uint32_t quit_in;
    std::vector<uint32_t> calls;
  };
  // A quit in memory setup leaves no engine to take down, so only the services are shut down. A
  // quit in engine start-up still needs the game exit and the engine shut-down.
  const Case cases[] = {
      {kMemorySetup, {kConfigure, kMemorySetup, kServicesShutdown}},
      {kEngineInit, {kConfigure, kMemorySetup, kEngineInit, kGameExit, kEngineShutdown, kServicesShutdown}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU8(kQuit, 0);
    // A path is present in both cases, so a missing launch can only come from the early quit.
    PutString(kLaunchPath, "game:\\other.xex");
    // Restores both plain stubs, since the case before left one of them setting the quit byte.
    for (uint32_t a : {kMemorySetup, kEngineInit}) Stub(a);
    Stub(c.quit_in, [this](vela::PPCContext&, uint8_t*) { PutU8(kQuit, 1); });
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(Targets(Calls()), c.calls) << std::hex << c.quit_in;
  }
}

TEST_F(AppRunTest, TheLimiterPacesFramesToItsRate) {
  Limit(60000);  // 60 Hz: 16 ms
  frames_ = 6;
  Run();
  ASSERT_EQ(frame_starts_.size(), 6u);
  EXPECT_EQ(frame_starts_[0], 17u) << "the first frame waits until the count reads one period (each reading moves it on by 1)";
  EXPECT_EQ(Gaps(), (std::vector<uint32_t>{16, 16, 16, 16, 16}));

  struct Rate {
    int32_t rate;
    uint32_t gap;
  };
  // Periods are cut to whole milliseconds: 1000000 / 30000 is 33.3 and gives 33, and 1000000 /
  // 59940 is 16.7 and gives 16.
  for (const Rate r : {Rate{30000, 33}, Rate{50000, 20}, Rate{120000, 8}, Rate{59940, 16}}) {
    clock_ = 1000;
    frame_starts_.clear();
    PutU8(kQuit, 0);
    Limit(r.rate);
    Run();
    EXPECT_EQ(Gaps(), std::vector<uint32_t>(5, r.gap)) << r.rate;
  }
}

TEST_F(AppRunTest, ALongFrameIsFollowedAtOnceButNotByABurst) {
  Limit(60000);
  frames_ = 6;
  // Frames start at 17, 33 and 49. The third ends at 89, past its successor's deadline of 64, so
  // one reading follows and the next frame starts at 90, a gap of 41. The deadline after that
  // counts from the reading of 89: 105, for a start at 106.
  frame_lengths_ = {5, 5, 40, 5, 5, 5};
  Run();
  // The frame after the long one starts when it ends (its deadline has passed); the one after that is a whole
  // period later again: lateness is not made up.
  EXPECT_EQ(Gaps(), (std::vector<uint32_t>{16, 16, 41, 16, 16}));
}

TEST_F(AppRunTest, WithoutTheLimiterOrWithoutAPeriodFramesRunBackToBack) {
  struct Case {
    const char* name;
    bool on;
    int32_t rate;
  };
  // A rate of 0 or below must act like the limiter switched off; a single reading per frame shows
  // that no wait loop was entered.
  for (const Case c : {Case{"off", false, 60000}, Case{"rate 0", true, 0}, Case{"negative rate", true, -60000}}) {
    clock_ = 500;
    reads_ = 0;
    frame_starts_.clear();
    PutU8(kQuit, 0);
    PutU8(kLimiterOn, c.on ? 1 : 0);
    PutU32(kLimiterRate, uint32_t(c.rate));
    Run();
    EXPECT_EQ(Gaps(), std::vector<uint32_t>(4, 6)) << c.name << ": one reading and the frame's 5 ms";
    EXPECT_EQ(reads_, 5u) << c.name << ": one reading of the count per frame";
  }
}

TEST_F(AppRunTest, TurningTheLimiterOnPacesFromTheLastFrame) {
  frames_ = 5;
  clock_ = 1000;
  // Frame 1's reading is 1006, taken while the limiter was still off. Frame 2 therefore waits for
  // 1022 and starts at 1023, 16 after frame 1's start at 1007, so the routine has to keep the last
  // reading even when it does not pace.
  on_frame_ = [this](size_t i) {
    if (i == 1) Limit(60000);
  };
  Run();
  // Frames 0 and 1 run unpaced; frame 2's deadline is frame 1's reading plus one period.
  EXPECT_EQ(Gaps(), (std::vector<uint32_t>{6, 16, 16, 16}));
}

TEST_F(AppRunTest, TheWaitEndsWhenTheTickCountWraps) {
  Limit(60000);
  frames_ = 8;
  // This is 64 ms short of the wrap, room for a few paced frames before it. Around the wrap a
  // frame may start early, so the gaps between the first and the last are only bounded from above.
  clock_ = 0xFFFFFFC0u;
  Run();
  ASSERT_EQ(frame_starts_.size(), 8u) << "the wait never hangs";
  // Before the wrap frames are paced; the deadline past 2^32 ends with the wrap, after which pacing goes on.
  const std::vector<uint32_t> gaps = Gaps();
  EXPECT_EQ(gaps[0], 16u);
  EXPECT_EQ(gaps.back(), 16u);
  for (uint32_t g : gaps) EXPECT_LE(g, 16u);
}

TEST_F(AppRunTest, ACompletedSystemDialogIsFinishedAfterTheFrame) {
  struct Case {
    const char* name;
    uint32_t status;
    uint32_t error;
    uint32_t completion;
    uint32_t result;      // SysUiResult afterwards (starts at 997)
    uint8_t done;         // SysUiDone afterwards
    uint32_t left;        // SysUiCompletion afterwards
    size_t completions;   // calls of the completion routine
  };
  // A registered completion marks a request as pending, so a zero status alone does nothing. The
  // error case shows that the result is the extended error, 21, and not the status. A cancel
  // (1223) ends the request but leaves the result at 997.
  const Case cases[] = {
      {"success", 0, 0, kCompletion, 0, 1, 0, 1},
      {"cancelled", 0, 1223, kCompletion, 997, 1, 0, 0},
      {"error", 0x80070015u, 21, kCompletion, 21, 1, 0, 0},
      {"still pending", 997, 0, kCompletion, 997, 0, kCompletion, 0},
      {"nothing pending", 0, 0, 0, 997, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU8(kQuit, 0);
    frame_starts_.clear();
    frames_ = 1;
    PutU32(kSysUiOverlapped, c.status);
    PutU32(kSysUiOverlapped + 24, c.error);
    PutU32(kSysUiCompletion, c.completion);
    PutU32(kSysUiResult, 997);
    PutU8(kSysUiDone, 0);
    Run();
    EXPECT_EQ(U32(kSysUiResult), c.result) << c.name;
    EXPECT_EQ(U8(kSysUiDone), c.done) << c.name;
    EXPECT_EQ(U32(kSysUiCompletion), c.left) << c.name;
    EXPECT_EQ(CallsTo(kCompletion).size(), c.completions) << c.name;
  }
}

TEST_F(AppRunTest, TheCompletionRunsAfterTheFrameAndIsClearedAfterItReturns) {
  frames_ = 2;
  PutU32(kSysUiCompletion, kCompletion);
  PutU32(kSysUiResult, 997);
  // Both start at 1, a value neither check accepts, so a completion that never ran would fail
  // them.
  uint32_t seen_completion = 1, seen_result = 1;
  Stub(kCompletion, [&](vela::PPCContext&, uint8_t*) {
    seen_completion = U32(kSysUiCompletion);
    seen_result = U32(kSysUiResult);
    // The 7 must be overwritten with 1, which shows that the done flag is stored after the
    // completion returns.
    PutU8(kSysUiDone, 7);
  });
  Run();
  EXPECT_EQ(seen_completion, kCompletion) << "still registered while it runs";
  EXPECT_EQ(seen_result, 0u) << "the result is set before it runs";
  EXPECT_EQ(U8(kSysUiDone), 1u) << "set even when the routine set it";
  EXPECT_EQ(CallsTo(kCompletion).size(), 1u) << "once: the second frame finds nothing pending";
  const std::vector<uint32_t> t = Targets(Calls());
  // Calls 0 to 3 are the configuration, memory setup, engine start-up and the first tick reading.
  EXPECT_EQ(t.at(4), kEngineFrame);
  EXPECT_EQ(t.at(5), kCompletion);
}

TEST_F(AppRunTest, AQuitWithALaunchPathShutsDownThenLaunches) {
  // The hand-over's calls (its draw path: a wide display).
  for (uint32_t a : {0x823F4400u, 0x823F43D0u, 0x823F4450u, 0x823F4CA8u, 0x823F4F28u, 0x823F5118u, 0x823F7580u,
                     0x823F7578u, guest::addr::D3D_SetTexture, guest::addr::D3D_Resolve,
                     guest::addr::D3D_PersistDisplay}) {
    Stub(a);
  }
  // Fills in the width, the height and, at offset 12, the wide-screen flag, which the hand-over
  // reads to choose its draw path.
  Stub(guest::addr::XGetVideoMode, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r3.u32, 1280);
    vela::Store32(b, c.r3.u32 + 4, 720);
    vela::Store32(b, c.r3.u32 + 12, 1);
  });
  frames_ = 1;
  // The path appears only during the single frame, so the routine has to look at it after the loop
  // has ended.
  on_frame_ = [this](size_t) { PutString(kLaunchPath, "game:\\next.xex"); };
  EXPECT_EQ(Run(), 0u) << "a launch that comes back ends the routine as a quit does";
  const std::vector<uint32_t> t = Targets(Calls());
  // Only the last five calls are compared; the hand-over's earlier drawing calls are left open.
  const std::vector<uint32_t> tail(t.end() - 5, t.end());
  EXPECT_EQ(tail, (std::vector<uint32_t>{guest::addr::D3D_PersistDisplay, kGameExit, kEngineShutdown, kServicesShutdown,
                                         kLaunchTitle}))
      << "the picture is handed to the display before the shut-down";
  EXPECT_EQ(CallsTo(guest::addr::XGetVideoMode).size(), 1u);
  ASSERT_EQ(CallsTo(kLaunchTitle).size(), 1u);
  EXPECT_EQ(CallsTo(kLaunchTitle)[0].r3(), kLaunchPath);
  EXPECT_EQ(CallsTo(kLaunchTitle)[0].r4(), 0u) << "flags 0";
}

TEST_F(AppRunTest, APendingRequestAtQuitIsNeverFinished) {
  frames_ = 1;
  PutU32(kSysUiCompletion, kCompletion);
  // The status turns to pending inside the last frame, so the check after that frame skips it, and
  // no later step may finish or unregister the request.
  on_frame_ = [this](size_t) { PutU32(kSysUiOverlapped, 997); };
  Run();
  EXPECT_EQ(U32(kSysUiCompletion), kCompletion);
  EXPECT_EQ(U8(kSysUiDone), 0u);
  EXPECT_TRUE(CallsTo(kLaunchTitle).empty()) << "no path, no launch";
}

}  // namespace
