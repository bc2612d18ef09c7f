// The continue countdown (its digit and period, the hurry, the restart on a rising count, the continue
// taken by an accepted user, its sprite and caption) and the timed message.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/post_match_fixture.h"

namespace post_match_countdown_test {

using pugil::testing::DescribeChanges;
using pugil::testing::PostMatchTest;
namespace addr = guest::addr;

// Drives the countdown either one routine at a time, with the player's fields set by hand, or
// whole, through Fight_RunSideRoutines and dispatch tables planted in guest memory. The digit
// lives at +0x388 and the frames left for it at +0x38A; the hurry, the restart and the accepted
// user act by rewriting these, and the drawing routine turns the digit into a sprite record and
// its mirror. Tests that loop over cases call SetUp again, so each case starts from freshly
// written tables and stubs.
class CountdownTest : public PostMatchTest {
 protected:
  // The countdown reached through the game's tables: top state 2, sub-states 0 (start) and 2 (each frame).
  void StartCountdownMachine(int side) {
    // State bytes step by two and each entry is four bytes, so top state 2 picks the second word
    // here, and sub-states 0 and 2 pick the first and second word of the next table.
    PutWords(0x83A2E00Cu, {0, addr::PostMatch_DispatchByte385A});
    PutWords(0x83A2DFD8u, {addr::PostMatch_StartCountdown, addr::PostMatch_Countdown});
    SelectSide(side);
    SetP8(0x384, 2);
    SetP8(0x385, 0);
  }
  uint32_t Record(int side) const { return kSpriteList + kWindow + (side != 0 ? 0x68 : 0x30); }
  uint32_t MirrorRecord(int side) const { return kSpriteMirror + kWindow + (side != 0 ? 0x68 : 0x30); }
  // One driver frame; the digit on screen after it.
  uint16_t Frame() {
    Run(addr::Fight_RunSideRoutines);
    // The sprite word is 0x80 plus the digit, so 0x84 reads back as 4.
    return uint16_t(U16(Record(side_) + 4) - 0x80);
  }
};

TEST_F(CountdownTest, TheCountdownRunsOutAfterAFullPeriodOfEachDigit) {
  for (const uint16_t choice : {uint16_t(2), uint16_t(0)}) {
    SetUp();
    SetW(0x380, choice);
    // The word at RAM offset 0x380 chooses the frames per digit: 2 gives 90, 0 gives 80.
    const int period = choice == 2 ? 90 : 80;
    StartCountdownMachine(1);
    std::vector<int> changes_at;
    uint16_t digit = Frame();
    EXPECT_EQ(digit, 9);
    EXPECT_EQ(B(0x4B6), 2);
    EXPECT_EQ(P16(0x38A), period);
    int frame = 1;
    // The cap only stops a machine that stays in the countdown; the longer run needs 901 frames.
    while (P8(0x384) == 2 && frame < 2000) {
      const uint16_t now = Frame();
      ++frame;
      if (now != digit) changes_at.push_back(frame);
      digit = now;
    }
    ASSERT_EQ(P8(0x384), 8) << "the side leaves the countdown";
    EXPECT_EQ(P8(0x385), 0);
    EXPECT_EQ(B(0x4B6), 0);
    EXPECT_EQ(digit, 0);
    // The first digit is drawn on frame 1, each next one a period later, and digit 0 stays a full period.
    ASSERT_EQ(changes_at.size(), 9u);
    // With a period of 80 the digit changes on frames 81, 161 and so on up to 721, and the side
    // leaves on frame 801.
    for (size_t i = 0; i < changes_at.size(); ++i) EXPECT_EQ(changes_at[i], 1 + int(i + 1) * period) << i;
    EXPECT_EQ(frame, 1 + 10 * period);
  }
}

TEST_F(CountdownTest, TheDigitSpriteAndCaptionOfEachSide) {
  for (const int side : {0, 1}) {
    SetUp();
    SelectSide(side);
    SetP16(0x388, 4);
    const auto before = Snapshot();
    Run(addr::PostMatch_ShowCountdown);
    const uint32_t x = side != 0 ? 0x168 : 0x68;
    for (const uint32_t record : {Record(side), MirrorRecord(side)}) {
      // The stub packs y 0xF0 and x under its mark 0x5A, and the routine then sets the top three
      // bits, so side 0 expects 0xFAF00068.
      EXPECT_EQ(U32(record), (kPacked | 0xF00000u | x) | 0xE0000000u) << side;
      EXPECT_EQ(U16(record + 4), 0x84) << side;
      EXPECT_EQ(U16(record + 6), 0) << side;
    }
    EXPECT_EQ(Messages(), (std::vector<uint16_t>{uint16_t(12 + side)}));
    EXPECT_EQ(CallsTo(addr::Arcade_DisplayFlagsUpdate)[0].d[4] & 0xFFFF, side != 0 ? 0x68u : 0x30u);
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 1u);
    // Only the first eight bytes of each record may change, which guards the neighbouring sprites.
    const auto changes = before.ChangesOutside({{Record(side), 8}, {MirrorRecord(side), 8}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(CountdownTest, SuppressedCountdownErasesInsteadOfDrawing) {
  SetB(0x494, 1);
  SetP16(0x388, 4);
  Run(addr::PostMatch_ShowCountdown);
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{0x80}));
  EXPECT_EQ(U32(Record(0)), 0u);
}

TEST_F(CountdownTest, TheBannerIsErasedOnlyWhenBothWordsMatch) {
  const struct {
    int side;
    uint16_t shown0, shown1;
    bool erased;
  } cases[] = {{0, 0x1234, 0x5678, true}, {0, 0x1234, 0x5679, false}, {0, 0x1235, 0x5678, false},
               {1, 0x1234, 0x5678, true}};
  for (const auto& c : cases) {
    SetUp();
    SelectSide(c.side);
    // Side 1's pair of words comes first in memory, side 0's four bytes later.
    const uint32_t data = c.side != 0 ? 0x83A2DFD0u : 0x83A2DFD4u;
    const uint32_t shown = kSpriteList + (c.side != 0 ? 0x10CA : 0x1082);
    PutU16(data, 0x1234);
    PutU16(data + 2, 0x5678);
    PutU16(shown, c.shown0);
    PutU16(shown + 2, c.shown1);
    Run(addr::PostMatch_EraseBannerIfShown);
    EXPECT_EQ(Messages(addr::Grid_WriteTextE000),
              c.erased ? std::vector<uint16_t>{uint16_t(0x80 + 2 * c.side)} : std::vector<uint16_t>{});
  }
}

TEST_F(CountdownTest, AttackButtonsHurryTheDigitOnlyBelow7) {
  const struct {
    uint16_t digit, now, before;
    uint16_t period_after;
  } cases[] = {
      {7, 0x0010, 0, 50}, {6, 0x0010, 0, 1}, {0, 0x0400, 0, 1},
      {6, 0x0010, 0x0010, 50},  // held, not newly pressed
      {6, 0x000F, 0, 50},       // the stick does not hurry
  };
  for (const auto& c : cases) {
    SetUp();
    SelectSide(1);
    SetP16(0x388, c.digit);
    SetP16(0x38A, 50);
    Input(c.now, c.before);
    // The hurry writes 1 rather than 0, because the countdown still takes one off in the same
    // frame, and that brings the digit down.
    Run(addr::PostMatch_HurryCountdown);
    EXPECT_EQ(P16(0x38A), c.period_after) << c.digit << " " << c.now;
  }
}

TEST_F(CountdownTest, AHurriedDigitDropsInTheSameFrame) {
  StartCountdownMachine(0);
  // This frame runs PostMatch_StartCountdown, which sets digit 9 and would overwrite a 6 written
  // earlier.
  Frame();
  SetP16(0x388, 6);
  Input(0x0020);
  EXPECT_EQ(Frame(), 5);
  EXPECT_EQ(P16(0x38A), 80);
}

TEST_F(CountdownTest, ARisingCountRestartsTheCountdown) {
  // The bytes compare as signed: 0xFF is -1, so a count of 0 has risen, while 0x80 is -128 and has
  // not. A fall to 2 leaves the seen value at 3, so a later return to 3 is no rise.
  const struct {
    uint8_t seen, count;
    bool restarted;
  } cases[] = {{3, 4, true}, {3, 3, false}, {3, 2, false}, {0xFF, 0, true}, {0, 0x80, false}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x3A8, c.seen);
    SetB(0x39B, c.count);
    SetP16(0x388, 3);
    SetP16(0x38A, 17);
    Run(addr::PostMatch_CheckCountGrew);
    EXPECT_EQ(P16(0x388), c.restarted ? 9 : 3) << int(c.seen) << " " << int(c.count);
    EXPECT_EQ(P16(0x38A), c.restarted ? 80 : 17);
    EXPECT_EQ(P8(0x3A8), c.restarted ? c.count : c.seen);
  }
}

TEST_F(CountdownTest, AnAcceptedUserTakesTheContinue) {
  for (const uint8_t join_mode : {uint8_t(0), uint8_t(1)}) {
    SetUp();
    StartCountdownMachine(1);
    PutU8(0x83E37F60u, 1);
    PutU32(0x83A37C08u + 4, 2);
    SetB(0x3A3, join_mode);
    SetB(0x448, 1);
    Frame();
    Frame();
    pressing_ = 2;
    const uint16_t digit = P16(0x388);
    Frame();
    EXPECT_EQ(W(0x3AC), 1);
    EXPECT_EQ(Count(addr::Match_LowerWord4BEOnContinue), 1u);
    EXPECT_EQ(P8(0x385), join_mode != 0 ? 6 : 4);
    EXPECT_EQ(P16(0x38A), 1) << "the period 2 becomes 1: no digit drops in this frame";
    EXPECT_EQ(P16(0x388), digit);
    EXPECT_EQ(B(0x4B6), 2) << "the countdown bit stays set";
    const auto noops = CallsTo(addr::Arcade_NoOpB);
    ASSERT_EQ(noops.size(), 2u);
    // The other side's index is passed first, then this side's.
    EXPECT_EQ(noops[0].d[1] & 0xFF, 0u);
    EXPECT_EQ(noops[1].d[1] & 0xFF, 1u);
    EXPECT_EQ(Messages().back(), 0x81);
  }
}

TEST_F(CountdownTest, TimedMessageEndsTheSideOnIts128thCall) {
  SelectSide(1);
  // Bit 0 stands for side 0 and bit 1 for side 1; the end of the message clears only this side's
  // bit, so 3 becomes 1.
  SetB(0x3A2, 3);
  SetP8(0x384, 6);
  Run(addr::PostMatch_StartTimedMessage);
  EXPECT_EQ(P8(0x385), 2);
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{9}));
  for (int call = 1; call < 128; ++call) {
    Run(addr::PostMatch_TimedMessageWait);
    ASSERT_EQ(P8(0x384), 6) << call;
  }
  Run(addr::PostMatch_TimedMessageWait);
  // One word read covers both state bytes, so top state and sub-state must both be 0.
  EXPECT_EQ(P16(0x384), 0);
  EXPECT_EQ(B(0x3A2), 1);
}

}  // namespace post_match_countdown_test
