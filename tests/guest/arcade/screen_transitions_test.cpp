// The screen transition tasks: the fade each one requests, the frames it waits, what it wipes, and whether it
// clears the wait byte; the shared tails, the toggles of the display control word, and a whole wipe on
// synthetic video memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/screen/sprites.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// The last three are words in memory that hold the base address of a video region; kCurrentTask
// holds the address of the running task's record.
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kLayerWord = 0x83E09D00u, kRegion2Word = 0x83E09D08u,
                   kRegion3Word = 0x83E09D10u;

// The frame pump is the only clock here: its stub ends the fades and changes the overlay, so a
// task that waits for either can leave its loop. A test calls Start to reset the state, then runs
// a task and reads the call log and frames_.
class TransitionTest : public ScreenTest {
 protected:
  static constexpr uint32_t kTask = 0x40140000u;
  static constexpr uint32_t kLayer = 0x40300000u, kRegion2 = 0x40310000u, kRegion3 = 0x40320000u;
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::TaskQueue_Push, addr::Task_Request, addr::VideoRam_FillLongs, addr::Sprite_ClearTableMarked,
             addr::Sprite_ClearTableKeepPlayers, addr::VideoRam_ClearFourBlocks, addr::Task_EndCurrent});
    // The fades finish and the overlay changes after `done_after_` frames.
    Stub(addr::Arcade_FramePump, [this](vela::PPCContext& c, uint8_t*) {
      frames_.push_back(c.r3.u32);
      // The count is taken after the push, so 2 means during the second frame. A value of 0
      // matches no frame, and a test that wants a fade finished from the start must set the masks
      // itself.
      if (frames_.size() == done_after_) {
        // A fade block counts as finished when its 32-bit mask is all ones; the four masks lie
        // side by side from 0x668.
        for (uint32_t k = 0; k < 4; ++k) PutU32(kRam + 0x668 + 4 * k, 0xFFFFFFFFu);
        SetW(0x680, overlay_after_);
      }
    });
    PutU32(kCurrentTask, kTask);
    // The delay byte of the current task. It goes along with fade requests and sets the length of
    // the final waits.
    PutU8(kTask + 0x1B, 3);
    // Low bits are set in two of the three words on purpose: the fills must still start at the
    // plain base, 0x40300000 for the stored 0x40300044.
    PutU32(kLayerWord, kLayer | 0x44);
    PutU32(kRegion2Word, kRegion2);
    PutU32(kRegion3Word, kRegion3 | 0x01);
  }
  // Clears the masks and raises the wait byte at 0x667, so that a finished fade or a cleared byte
  // seen later comes from the run. It leaves done_after_ and the delay byte as they are, so a test
  // that changes those sets them for its own rounds.
  void Start(uint16_t overlay_before, uint16_t overlay_after) {
    ClearCalls();
    frames_.clear();
    for (uint32_t k = 0; k < 4; ++k) PutU32(kRam + 0x668 + 4 * k, 0);
    SetW(0x680, overlay_before);
    overlay_after_ = overlay_after;
    SetB(0x667, 1);
  }
  size_t done_after_ = 2;
  uint16_t overlay_after_ = 0;
  std::vector<uint32_t> frames_;
};

// Short aliases that keep the expected call lists readable; in a list, a P stands for one run of
// the frame pump.
constexpr uint32_t P = addr::Arcade_FramePump, Q = addr::TaskQueue_Push, R = addr::Task_Request,
                   F = addr::VideoRam_FillLongs, M = addr::Sprite_ClearTableMarked,
                   K = addr::Sprite_ClearTableKeepPlayers, X = addr::VideoRam_ClearFourBlocks,
                   E = addr::Task_EndCurrent;

// The call lists fix the order as well as the set of calls: a wipe may come only after the waiting
// frames before it, and the task ends last.
TEST_F(TransitionTest, EachTaskRequestsWaitsWipesAndEnds) {
  struct Case {
    uint32_t task;
    // Chooses the overlay's course: 1 to 0 for tasks that wait for it to go off, 0 to 1 for the
    // others.
    bool waits_for_off;
    std::vector<uint32_t> calls;
    bool clears_wait;
  };
  const std::vector<uint32_t> regions = {F, F, M, P, X, P, E};  // the regions-and-sprites tail after its wait
  // The head is taken by value and extended, so the shared tail can serve several cases.
  // Task_Fade00ThenClearText expands to Q, P, P, F and then F, F, M, P, X, P, E. Its two P before
  // the wipe are the default done_after_ of 2.
  const auto with = [](std::vector<uint32_t> head, const std::vector<uint32_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {addr::Task_ClearTextLayer, false, {F, E}, false},
      {addr::Task_ClearRegion2AndBlocks, false, {F, P, X, E}, false},
      {addr::Task_ClearRegion3, false, {F, E}, false},
      {addr::Task_ToggleWord4E10, false, {E}, false},
      {addr::Task_WaitOverlayOffThenDelay, true, {P, P, P, E}, true},
      {addr::Task_Fade0AThenResetSprites, false, {Q, P, P, M, E}, false},
      {addr::Task_Fade0CThenClearText, false, {Q, P, P, F, E}, true},
      {addr::Task_Fade0EThenClearRegion2, false, {Q, P, P, F, E}, true},
      {addr::Task_Fade10ThenClearRegion3, false, {Q, P, P, F, E}, true},
      {addr::Task_Fade02ThenWaitOverlayOff, true, {Q, P, P, P, E}, true},
      {addr::Task_Fade3EThenWaitOverlayOff, true, {Q, P, P, P, E}, true},
      {addr::Task_Fade00ThenClearRegions, false, with({Q, P, P}, regions), true},
      {addr::Task_Fade1EThenClearLayers, false, {Q, P, P, F, F, F, E}, false},
      {addr::Task_Fade2AThenClearRegions, false, with({Q, P, P}, regions), true},
      {addr::Task_FadeBlocks023ThenClear, false, with({R, R, R, P, P}, regions), true},
      {addr::Task_Fade1AThenClearAll, false, {Q, P, P, F, F, F, K, P, X, P, E}, true},
      {addr::Task_Fade3AThenClearAll, false, {Q, P, P, F, F, F, K, P, X, P, E}, true},
      {addr::Task_Fade00ThenClearText, false, with({Q, P, P, F}, regions), true},
      {addr::Task_Fade40ThenClearText, false, with({Q, P, P, F}, regions), true},
      {addr::Transition_ClearLayers, false, {F, F, F, E}, false},
      {addr::TextLayer_Clear, false, {F}, false},
      {addr::Transition_ResetSprites, false, {M}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Start(c.waits_for_off ? 1 : 0, c.waits_for_off ? 0 : 1);
    Run(c.task);
    EXPECT_EQ(Targets(), c.calls);
    // Start set the byte to 1, so a 1 here shows that the task left it alone.
    EXPECT_EQ(B(0x667), c.clears_wait ? 0 : 1);
  }
}

// A request carries its sequence number in D0.w and the task's delay in D1. The block fade sends
// three requests through Task_Request; the others send one through TaskQueue_Push.
TEST_F(TransitionTest, FadeRequestsCarryTheTasksDelay) {
  struct Case {
    uint32_t task, request;
    std::vector<uint16_t> sequences;
  };
  const Case cases[] = {
      {addr::Task_Fade0AThenResetSprites, Q, {0x0A}}, {addr::Task_Fade0CThenClearText, Q, {0x0C}},
      {addr::Task_Fade0EThenClearRegion2, Q, {0x0E}}, {addr::Task_Fade10ThenClearRegion3, Q, {0x10}},
      {addr::Task_Fade02ThenWaitOverlayOff, Q, {0x02}}, {addr::Task_Fade3EThenWaitOverlayOff, Q, {0x3E}},
      {addr::Task_Fade00ThenClearRegions, Q, {0x00}}, {addr::Task_Fade1EThenClearLayers, Q, {0x1E}},
      {addr::Task_Fade2AThenClearRegions, Q, {0x2A}}, {addr::Task_FadeBlocks023ThenClear, R, {0x0A, 0x0E, 0x10}},
      {addr::Task_Fade1AThenClearAll, Q, {0x1A}}, {addr::Task_Fade3AThenClearAll, Q, {0x3A}},
      {addr::Task_Fade00ThenClearText, Q, {0x00}}, {addr::Task_Fade40ThenClearText, Q, {0x40}},
  };
  // The top bit is set, so a sign-extended delay would arrive as 0xFFFFFF85 and fail the
  // comparison of the full register.
  PutU8(kTask + 0x1B, 0x85);
  PutU8(kTask + 0x1A, 0x77);  // not part of the request
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    const bool off = c.task == addr::Task_Fade02ThenWaitOverlayOff || c.task == addr::Task_Fade3EThenWaitOverlayOff;
    Start(off ? 1 : 0, off ? 0 : 1);
    // Both registers start as all ones. D1 is compared with all its 32 bits, so the task must
    // clear the upper part and not just load the byte.
    arc().SetDL(0, 0xFFFFFFFFu);
    arc().SetDL(1, 0xFFFFFFFFu);
    Run(c.task);
    std::vector<uint16_t> sequences;
    for (const auto& call : CallsTo(c.request)) {
      sequences.push_back(uint16_t(call.d[0]));
      EXPECT_EQ(call.d[1], 0x85u);
    }
    EXPECT_EQ(sequences, c.sequences);
  }
}

// Waiting passes 1 to the pump and tests afterwards, so a wait costs at least one frame. The last
// wait is a single pump run given the whole count, even when that count is 0.
TEST_F(TransitionTest, WaitsTestAfterEachFrameAndFinalWaitsUseTheDelay) {
  struct Case {
    uint32_t task;
    uint8_t delay;
    size_t done_after;
    std::vector<uint32_t> frames;  // r3 of each frame pump run
  };
  // The regions tail adds 4 to the delay, in more than 8 bits: 0xFE gives 0x102, not 2. With
  // done_after at 99 neither the fades nor the overlay finish, which shows that this tail waits
  // for neither. In the last case the overlay costs one frame, then the tail gives 1 and 2 + 4 =
  // 6.
  const Case cases[] = {
      {addr::Task_Fade0CThenClearText, 3, 0, {1}},  // a fade already done still costs one frame
      {addr::Task_Fade0CThenClearText, 3, 3, {1, 1, 1}},
      {addr::Task_WaitOverlayOffThenDelay, 0, 1, {1, 0}},
      {addr::Task_WaitOverlayOffThenDelay, 9, 1, {1, 9}},
      {addr::Transition_ClearRegionsAndSprites, 0, 99, {1, 4}},
      {addr::Transition_ClearRegionsAndSprites, 0xFE, 99, {1, 0x102}},
      {addr::Transition_WaitOverlayThenClearAll, 2, 1, {1, 1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task + c.delay);
    const bool off = c.task == addr::Task_WaitOverlayOffThenDelay;
    Start(off ? 1 : 0, off ? 0 : 1);
    // Must follow Start, which zeroes the masks.
    if (c.done_after == 0)
      for (uint32_t k = 0; k < 4; ++k) PutU32(kRam + 0x668 + 4 * k, 0xFFFFFFFFu);
    done_after_ = c.done_after;
    PutU8(kTask + 0x1B, c.delay);
    Run(c.task);
    EXPECT_EQ(frames_, c.frames);
  }
}

// Stale all-ones masks would end the wait before the new fades had run. All three must already be
// zero at the first request, not cleared one at a time between requests.
TEST_F(TransitionTest, BlockFadesClearTheirMasksBeforeStarting) {
  Start(0, 1);
  for (uint32_t k = 0; k < 4; ++k) PutU32(kRam + 0x668 + 4 * k, 0xFFFFFFFFu);  // left by an earlier fade
  Stub(addr::Task_Request, [this](vela::PPCContext&, uint8_t*) {
    EXPECT_EQ(U32(kRam + 0x668), 0u);
    EXPECT_EQ(U32(kRam + 0x66C), 0xFFFFFFFFu);  // block 1 is not part of it
    EXPECT_EQ(U32(kRam + 0x670), 0u);
    EXPECT_EQ(U32(kRam + 0x674), 0u);
  });
  Run(addr::Task_FadeBlocks023ThenClear);
  EXPECT_EQ(Count(addr::Task_Request), 3u);
  EXPECT_EQ(frames_.size(), 2u + 2u);  // the wait, then the tail's frame and final wait
}

// The flips are exclusive ors: 0x1234 with 0x30 gives 0x1204, and a second run restores it.
// Flipping 0x10 and then 0x20 goes through 0x1224 to the same 0x1204. Each of the four runs must
// also end its task.
TEST_F(TransitionTest, TogglesFlipTheirBitsOfTheDisplayControlWord) {
  SetW(0x4E, 0x1234);
  Run(addr::Task_ToggleWord4E30);
  EXPECT_EQ(W(0x4E), 0x1204);
  Run(addr::Task_ToggleWord4E30);
  EXPECT_EQ(W(0x4E), 0x1234);
  Run(addr::Task_ToggleWord4E10);
  Run(addr::Task_ToggleWord4E20);
  EXPECT_EQ(W(0x4E), 0x1204);
  EXPECT_EQ(Count(addr::Task_EndCurrent), 4u);
}

TEST_F(TransitionTest, ClearsFillTheirRegionWithTheirValue) {
  Run(addr::Transition_ClearLayers);
  const auto fills = CallsTo(addr::VideoRam_FillLongs);
  ASSERT_EQ(fills.size(), 3u);
  struct Fill {
    uint32_t at;
    uint16_t count, high;
  };
  // The counts are one less than the number of longs written: 0x0FFF fills 0x1000 longs, or 0x4000
  // bytes, which agrees with the last long at +0x3FFC in the whole wipe below. 0x1FFF covers
  // 0x8000 bytes.
  const Fill expected[] = {{kLayer, 0x1FFF, 0x0020}, {kRegion2, 0x0FFF, 0}, {kRegion3, 0x0FFF, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fills[i].a[0], expected[i].at) << i;
    EXPECT_EQ(uint16_t(fills[i].d[0]), expected[i].count) << i;
    EXPECT_EQ(uint16_t(fills[i].d[1]), expected[i].high) << i;
    EXPECT_EQ(uint16_t(fills[i].d[2]), 0) << i;
  }
}

TEST_F(TransitionTest, AWholeWipeLeavesEmptyRegionsAndAnEmptySpriteTable) {
  constexpr uint32_t kTable = 0x40160000u, kMirror = 0x40170000u, kBlocks = 0x40340000u;
  PutU32(s::kSpriteTableWord, kTable);
  PutU32(s::kSpriteMirrorWord, kMirror);
  // The four block pointers are 8 bytes apart; they need valid memory because the real block clear
  // runs here.
  for (uint32_t i = 0; i < 4; ++i) PutU32(0x83E09CC8u + 8 * i, kBlocks + 0x1000 * i);
  InstallTable(guest::routine_lists::arcade_screen);  // the list's own fills and clears run
  Stub(addr::ArcadePosToCell);
  Stub(addr::Arcade_RequestTimer31A);
  // Marks the first long and a late or last long of each area, so a fill that starts late or stops
  // early leaves a mark behind.
  for (uint32_t at : {kRegion2, kRegion2 + 0x3FFC, kRegion3, kRegion3 + 0x3FFC, kTable, kTable + 0x15E8})
    PutU32(at, 0x12345678u);
  PutU32(kRegion2 + 0x4000, 0x5555AAAAu);  // just past region 2
  SetW(0x314, 7);
  SetW(0x316, 7);
  Start(0, 1);
  Run(addr::Transition_ClearRegionsAndSprites);
  for (uint32_t at : {kRegion2, kRegion2 + 0x3FFC, kRegion3, kRegion3 + 0x3FFC, kTable, kTable + 0x15E8})
    EXPECT_EQ(U32(at), 0u) << std::hex << at;
  EXPECT_EQ(U32(kRegion2 + 0x4000), 0x5555AAAAu);
  // Clearing the table must still leave its end marker in place.
  EXPECT_EQ(U32(kTable + s::kEndMarkerOffset), s::kEndMarker);
  EXPECT_EQ(W(0x314), 0);
  EXPECT_EQ(W(0x316), 0);
  EXPECT_EQ(B(0x667), 0);
  EXPECT_EQ(Count(addr::Task_EndCurrent), 1u);
}

}  // namespace
