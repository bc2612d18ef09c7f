// The shake timer: the spawners' gates and counts, the run of 8-frame cycles with its shake frames, the
// background's choice of offset words, and the end that frees the slot and lets the next shake start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

constexpr uint32_t kShakeWords = kWorkRam + 0x28;  // three words
constexpr uint32_t kFightGate = kWorkRam + 0x3C9, kBackground = kWorkRam + 0x480;
constexpr uint32_t kShifted = kWorkRam + 0x496, kSceneGate = kWorkRam + 0x55A;
constexpr uint32_t kShakeOut = kWorkRam + 0x58D, kShakeFrame = kWorkRam + 0x58E;
constexpr uint32_t kStateTable = 0x83A3372Cu, kBackgroundTable = 0x83A33740u;

class ShakeTimerTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    // The game data: states 0, 2 and 4 and three backgrounds naming the offset writers.
    PutWords(kStateTable, {addr::ShakeTimer_Start, addr::ShakeTimer_Run, addr::ShakeTimer_FinishThunk});
    PutWords(kBackgroundTable, {addr::ShakeTimer_Set28And2A, addr::ShakeTimer_Set28To2C, addr::ShakeTimer_Set2AAnd2C});
  }
  std::vector<uint16_t> Words() const { return {U16(kShakeWords), U16(kShakeWords + 2), U16(kShakeWords + 4)}; }
};

TEST_F(ShakeTimerTest, SpawnersStartOneShakeOfTheirLength) {
  const struct {
    uint32_t spawner;
    uint8_t cycles;
  } cases[] = {{addr::SpawnObjectType36, 8}, {addr::SpawnObjectType36Short, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cycles);
    LeftByPreviousUser();
    PutU8(kShakeOut, 0);
    const auto before = Snapshot();
    Call(c.spawner);
    EXPECT_EQ(U8(kObject + 0x00), 1u);
    EXPECT_EQ(U8(kObject + 0x20), 0x36u);
    EXPECT_EQ(U8(kObject + 0x1A), c.cycles);
    EXPECT_EQ(U8(kObject + 0x02), 0u);
    EXPECT_EQ(U8(kShakeOut), 1u);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FA(), 0);
    ExpectOnlyWrote(before, {{kObject, 1}, {kObject + 0x1A, 1}, {kObject + 0x20, 1}, {kShakeOut, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    // A second request while the shake is out is dropped before the allocator.
    allocations_ = 0;
    Call(c.spawner);
    EXPECT_EQ(allocations_, 0);
    EXPECT_EQ(U8(kObject + 0x1A), c.cycles);
  }
}

TEST_F(ShakeTimerTest, GatesAndAnEmptyPoolDropTheRequest) {
  const struct {
    uint32_t gate;
    bool empty;
  } cases[] = {{kSceneGate, false}, {kFightGate, false}, {kShakeOut, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gate);
    LeftByPreviousUser();
    PutU8(kSceneGate, 0);
    PutU8(kFightGate, 0);
    PutU8(kShakeOut, 0);
    if (c.gate != 0) PutU8(c.gate, 5);
    pool_empty_ = c.empty;
    allocations_ = 0;
    arc().SetDL(0, 0x77);
    const auto before = Snapshot();
    Call(addr::SpawnObjectType36);
    EXPECT_EQ(allocations_, c.empty ? 1 : 0);
    EXPECT_EQ(arc().FR(), c.empty ? 0 : 5);
    EXPECT_EQ(arc().DL(0), c.empty ? 0u : 0x77u);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// One run frame after another through the dispatcher, from the spawn to the end.
TEST_F(ShakeTimerTest, ARunShakesEveryOtherFrameAndEndsByFreeingTheSlot) {
  const struct {
    uint32_t spawner;
    int frames, shake_frames;
  } cases[] = {{addr::SpawnObjectType36, 64, 31}, {addr::SpawnObjectType36Short, 40, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    LeftByPreviousUser();
    PutU8(kShakeOut, 0);
    PutU16(kBackground, 1);  // all three words
    Call(c.spawner);
    RunObject(addr::ShakeTimer_Dispatch);  // state 0
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U8(kObject + 0x1B), 7u);
    int frames = 0, shaking = 0;
    std::vector<int> pattern;
    while (U8(kObject + 0x02) == 2 && frames < 1000) {
      RunObject(addr::ShakeTimer_Dispatch);
      ++frames;
      const bool shake = Words() == std::vector<uint16_t>{3, 3, 3};
      EXPECT_EQ(U16(kShakeFrame), shake ? 3u : 0u);
      if (!shake) EXPECT_EQ(Words(), (std::vector<uint16_t>{0, 0, 0}));
      shaking += shake ? 1 : 0;
      if (frames <= 3) pattern.push_back(shake);
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(shaking, c.shake_frames);
    EXPECT_EQ(pattern, (std::vector<int>{0, 1, 0}));  // the first run frame is quiet
    EXPECT_EQ(U16(kShakeFrame), 0u);
    EXPECT_EQ(U8(kShakeOut), 1u);
    RunObject(addr::ShakeTimer_Dispatch);  // state 4
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_Free}));
    EXPECT_EQ(U8(kShakeOut), 0u);
    EXPECT_EQ(Words(), (std::vector<uint16_t>{0, 0, 0}));
  }
}

TEST_F(ShakeTimerTest, OneCycleRunsEightFramesWithThreeShakes) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x1A, 1);
  PutU8(kObject + 0x1B, 7);
  PutU16(kBackground, 0);
  int shakes = 0, frames = 0;
  while (U8(kObject + 0x02) == 2 && frames < 100) {
    Call(addr::ShakeTimer_Run);
    ++frames;
    shakes += U16(kShakeFrame) == 3 ? 1 : 0;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(shakes, 3);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
}

TEST_F(ShakeTimerTest, TheBackgroundChoosesTheWords) {
  const struct {
    uint16_t background;
    uint8_t shifted;
    std::vector<uint16_t> words;
    uint32_t outside;  // the routine the data around the table names, for a number outside it
  } cases[] = {
      {0, 0, {3, 3, 0}, 0},
      {1, 0, {3, 3, 3}, 0},
      {2, 0, {0, 3, 3}, 0},
      {13, 1, {3, 3, 0}, 0},  // 13 lower while the flag is set
      {15, 1, {0, 3, 3}, 0},
      {20, 0, {0, 0, 0}, 0x82F00000u},     // past the table: the word after it
      {12, 1, {0, 0, 0}, 0x82F00004u},     // below it: the word before
      {0x40, 0, {0, 0, 0}, 0x82F00008u},  // doubled to a negative byte: 64 words before
  };
  PutU32(kBackgroundTable + 4 * 20, 0x82F00000u);
  PutU32(kBackgroundTable - 4, 0x82F00004u);
  PutU32(kBackgroundTable - 0x100, 0x82F00008u);
  StubAll({0x82F00000u, 0x82F00004u, 0x82F00008u});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    for (uint32_t i = 0; i < 6; i += 2) PutU16(kShakeWords + i, 0);
    PutU16(kBackground, c.background);
    PutU8(kShifted, c.shifted);
    arc().SetDL(0, 3);
    const auto before = Snapshot();
    Call(addr::ShakeTimer_ApplyByBackground);
    EXPECT_EQ(Words(), c.words);
    EXPECT_EQ(arc().DL(0), 3u);
    for (uint32_t routine : {0x82F00000u, 0x82F00004u, 0x82F00008u})
      EXPECT_EQ(CallsTo(routine).size(), routine == c.outside ? 1u : 0u) << std::hex << routine;
    ExpectOnlyWrote(before, {{kShakeWords, 6}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

}  // namespace
