// The fighter slide-in: the start offset and the picture by fighter, side and table set, the fallback
// entry with its hidden frame, and the slide that decelerates to a stop towards its side.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// Drives the slide-in handler through its dispatcher on hand-laid tables, then checks the object,
// the stubbed calls and the memory written. State byte +0x02 picks the routine: Start adds an
// offset to x at +0x08, stores the speed 0x000D0000 at +0x30 and sets the state to 2, after which
// Slide lowers the speed and moves x on each run. The side byte +0x21 chooses which player record
// supplies the fighter and roster bytes.
constexpr uint32_t kStates = 0x83A33790u;
// Each table holds 32 words (64 bytes), so the alternative one ends exactly where kOffsets begins.
constexpr uint32_t kOffsets = 0x83A337E0u, kAlternativeOffsets = 0x83A337A0u;
constexpr uint32_t kAnimationsPointer = 0x83B4B718u, kAnimations = 0x40200000u, kAlternativeAnimations = 0x40200100u;
constexpr uint32_t kSide0 = kWorkRam + 0x700, kSide1 = kWorkRam + 0xB00;
constexpr uint32_t kAlternative = kWorkRam + 0x380;
constexpr uint32_t kHide1 = 0x83C1338Eu, kHide2 = 0x83C1338Fu, kGameMode = 0x83CA294Fu, kModeFlag = 0x83CA0A92u;

class SlideInTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    PutWords(kStates, {addr::FighterSlideIn_Start, addr::FighterSlideIn_Slide});
    // The two bases tell the tables apart in a sum: 0x100 + i is entry i of the main table, 0x200
    // + i of the alternative one.
    for (uint32_t i = 0; i < 32; ++i) {
      PutU16(kOffsets + 2 * i, uint16_t(0x100 + i));
      PutU16(kAlternativeOffsets + 2 * i, uint16_t(0x200 + i));
    }
    PutU16(kOffsets + 64, 0x7777);  // the next datum
    PutWords(kAnimationsPointer, {kAnimations, kAlternativeAnimations});
    // Captures the list in A0 and the picture number in the low byte of D0 at the moment of the
    // call. It writes nothing to the object.
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_.push_back({arc().A(0), arc().DB(0)});
    });
    Stub(addr::CurObj_CullAndDispatch);
  }
  void SlideIn(uint8_t side) {
    LeftByPreviousUser();
    PutU8(kObject + 0x21, side);
    PutU16(kObject + 0x08, 0x1000);
  }
  std::vector<std::pair<uint32_t, uint8_t>> started_;
};

TEST_F(SlideInTest, TheStartPicksTheOffsetAndThePictureByFighter) {
  // The offset index is fighter * 2 + side_index: fighter 5 with side index 1 reads entry 11.
  // Rosters 10 and 0xFF replace the fighter with 8, giving entry 16 or 17. In the hidden rows
  // kHide1 goes with side index 0 and kHide2 with 1; no animation starts and +0x1C holds
  // 0xDEADBEEF.
  const struct {
    uint8_t side, fighter, side_index, roster, hidden;
    uint16_t alternative;
    uint16_t x;
    std::vector<std::pair<uint32_t, uint8_t>> started;
    uint32_t frame;
  } cases[] = {
      {0, 3, 0, 9, 0, 0, 0x1000 + 0x100 + 6, {{kAnimations, 3}}, 0xEEEEEEEEu},
      {1, 3, 1, 0, 0, 0, 0x1000 + 0x100 + 7, {{kAnimations, 3}}, 0xEEEEEEEEu},
      {0, 5, 1, 0, 0, 1, 0x1000 + 0x200 + 11, {{kAlternativeAnimations, 5}}, 0xEEEEEEEEu},
      {0, 3, 0, 10, 0, 0, 0x1000 + 0x100 + 16, {{kAnimations, 8}}, 0xEEEEEEEEu},  // the fallback entry
      {1, 3, 0, 0xFF, 1, 0, 0x1000 + 0x100 + 16, {}, 0xDEADBEEFu},
      {0, 3, 1, 10, 2, 0, 0x1000 + 0x100 + 17, {}, 0xDEADBEEFu},
      {0, 16, 0, 0, 0, 0, 0x1000 + 0x7777, {{kAnimations, 16}}, 0xEEEEEEEEu},  // past the 32: the next datum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << int(c.side) << " fighter " << int(c.fighter) << " roster "
                                    << int(c.roster));
    SlideIn(c.side);
    const uint32_t player = c.side ? kSide1 : kSide0;
    PutU8(player + 0x39D, c.fighter);
    PutU8(player + 0x381, c.side_index);
    PutU8(player + 0x3B1, c.roster);
    PutU8(kHide1, c.hidden == 1 ? 1 : 0);
    PutU8(kHide2, c.hidden == 2 ? 1 : 0);
    PutU16(kAlternative, c.alternative);
    // The stub appends, so without this a row would also see the pictures of earlier rows.
    started_.clear();
    const auto before = Snapshot();
    RunObject(addr::FighterSlideIn_Dispatch);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U8(kObject + 0x10), 6u);
    EXPECT_EQ(U32(kObject + 0x30), 0x000D0000u);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(started_, c.started);
    EXPECT_EQ(U32(kObject + 0x1C), c.frame);
    EXPECT_EQ(arc().A(1), player);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(SlideInTest, TheSlideDeceleratesToAStopTowardsItsSide) {
  for (const uint8_t side : {0, 1}) {
    SCOPED_TRACE(int(side));
    SlideIn(side);
    // Enters Slide directly, with the state and speed that Start leaves.
    PutU8(kObject + 0x02, 2);
    PutU32(kObject + 0x30, 0x000D0000u);
    PutU8((side ? kSide1 : kSide0) + 0x3B1, 0);
    RunObject(addr::FighterSlideIn_Dispatch);
    // The speed drops by 0x3800 before the move, and only its high word, 12, is applied to x.
    EXPECT_EQ(U32(kObject + 0x30), 0x000CC800u);
    EXPECT_EQ(U16(kObject + 0x08), side ? 0x1000u + 12 : 0x1000u - 12);
    int frames = 1, moving = 1;
    while (U32(kObject + 0x30) != 0 && frames < 1000) {
      const uint16_t x = U16(kObject + 0x08);
      RunObject(addr::FighterSlideIn_Dispatch);
      ++frames;
      moving += U16(kObject + 0x08) != x ? 1 : 0;
      EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
    }
    // After 59 cuts of 0x3800 the speed is 0x1800, so the 60th stops at 0 instead of going
    // negative. The high word is last non-zero at step 54 (0x13000); step 55 has 0xF800 and no
    // longer moves x.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(moving, 54);
    // 351 is the sum of the high words alone; fractions are dropped each frame, not carried into
    // x.
    EXPECT_EQ(U16(kObject + 0x08), side ? 0x1000u + 351 : 0x1000u - 351);
    RunObject(addr::FighterSlideIn_Dispatch);  // stopped, still drawn
    EXPECT_EQ(U16(kObject + 0x08), side ? 0x1000u + 351 : 0x1000u - 351);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
  }
}

TEST_F(SlideInTest, AFallbackPlayerWaitsWhileItsModeSaysSo) {
  // Roster 12 is a fallback player. It waits if version is non-zero, or if mode is 0 while flag is
  // set; a waiting frame neither moves nor draws.
  const struct {
    uint8_t mode, flag, version;
    bool runs;
  } cases[] = {{0, 1, 0, false}, {1, 1, 0, true}, {0, 0, 0, true}, {1, 0, 1, false}, {0, 1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << int(c.flag) << int(c.version));
    SlideIn(0);
    PutU8(kObject + 0x02, 2);
    PutU32(kObject + 0x30, 0x000D0000u);
    PutU8(kSide0 + 0x3B1, 12);
    PutU8(kSide0 + 0x382, c.version);
    PutU8(kGameMode, c.mode);
    PutU8(kModeFlag, c.flag);
    RunObject(addr::FighterSlideIn_Dispatch);
    EXPECT_EQ(U16(kObject + 0x08), c.runs ? 0x1000u - 12 : 0x1000u);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), c.runs ? 1u : 0u);
  }
}

}  // namespace
