// The score, clock and ranking displays: seven right-aligned score digits, the top score, the ranking's row
// order, the round clock and its fixed codes, the counter with its caption, and the blank of the leading
// places, with the list's own digit writers where the entries are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::SpriteWindowTest;
namespace addr = guest::addr;

// kCurrentTask and kLayerWord hold pointers, which SetUp aims at test blocks. The other three are
// the addresses of the data itself.
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kTopScore = 0x83C98424u, kRanking = 0x83C98358u,
                   kClock = 0x83C19EFEu, kLayerWord = 0x83E09D00u;

// The tests look at a display in two ways. Some let the digit writers run and read the eight-byte
// entries they leave in guest memory; others stub the writer and check which one was called and
// with what registers, so that the choice of value, place and order is tested apart from the
// drawing. The routines find the current task and the text layer through pointer words, so SetUp
// must fill these before a test runs one. The cell marking, timer request and task end are stubbed
// throughout and seen only as recorded calls.
class ScoreDisplayTest : public SpriteWindowTest {
 protected:
  // The player block lies inside the arcade RAM. The tests use its score at 0x398 and its side
  // byte at 0x381.
  static constexpr uint32_t kTask = 0x40140000u, kLayer = 0x40180000u, kPlayer = kRam + 0x700;
  void SetUp() override {
    SpriteWindowTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A, addr::Task_EndCurrent});
    PutU32(kCurrentTask, kTask);
    PutU32(kLayerWord, kLayer);
  }
  // Mirrors the eight bytes of a window entry: x in the upper and y in the lower half of the
  // position, then the code at 4 and the attribute at 6.
  struct Entry {
    uint32_t position;
    uint16_t code, attribute;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> Entries(uint32_t at, uint32_t n) const {
    std::vector<Entry> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back({U32(at + 8 * i), U16(at + 8 * i + 4), U16(at + 8 * i + 6)});
    return out;
  }
};

TEST_F(ScoreDisplayTest, ScoresAreRightAlignedInSevenPlaces) {
  constexpr uint32_t kX = 0xE060, kY = 0x6016;  // from x 0x20, y 0xEA
  // Places count from the left and are 12 apart. Digit 5 in place 6 has x 0xE060 + 72 = 0xE0A8, so
  // its position is 0xE0A86016 and its code 0xB5.
  const auto at = [](uint32_t place, uint16_t digit) {
    return Entry{((kX + 12 * place) << 16) | kY, uint16_t(0xB0 + digit), 0x0D};
  };
  struct Case {
    uint32_t score;
    uint8_t suppression;
    std::vector<Entry> entries;
  };
  // A score holds one decimal digit in each four bits. With D2.b at 0 the leading zeros are
  // dropped but the last place is still drawn, so a score of 0 shows one 0; with 1 all seven
  // places are drawn. Dropped places leave no hole in the list: 0x1234 fills the first four
  // entries, at the x of places 3 to 6.
  const Case cases[] = {
      {0x00000000, 0, {at(6, 0)}},
      {0x00001234, 0, {at(3, 1), at(4, 2), at(5, 3), at(6, 4)}},
      {0x09999999, 0, {at(0, 9), at(1, 9), at(2, 9), at(3, 9), at(4, 9), at(5, 9), at(6, 9)}},
      {0x10000005, 0, {at(6, 5)}},  // the top digit is never drawn
      {0x00000105, 1, {at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(4, 1), at(5, 0), at(6, 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    // Seven digits and the entry after them are cleared, so that a longer score from an earlier
    // case cannot show up behind a shorter one.
    for (uint32_t i = 0; i < 8; ++i) PutU64(kWindow + 8 * i, 0);
    PutU32(kPlayer + 0x398, c.score);
    arc().SetA(2, kPlayer + 0x398);
    arc().SetA(0, kWindow);
    arc().SetDL(5, 0x20);
    arc().SetDL(6, 0xEA);
    arc().SetDL(2, c.suppression);
    Run(addr::Score_Draw7);
    EXPECT_EQ(Entries(kWindow, uint32_t(c.entries.size()) + 1),
              [&] {
                auto e = c.entries;
                e.push_back({0, 0, 0});  // nothing past the last digit
                return e;
              }());
    // A0 moves only by what was written, 32 bytes for the four digits of 0x1234.
    EXPECT_EQ(arc().A(0), kWindow + 8 * c.entries.size());
  }
}

TEST_F(ScoreDisplayTest, TopScoreFollowsAScoreAtOrAboveIt) {
  Stub(addr::Score_DrawSuppressed);
  struct Case {
    uint32_t score, top;
    uint8_t no_draw;
    uint32_t new_top;
    size_t draws;
  };
  // An equal score leaves the stored value as it is but still counts as reaching the top, so it is
  // drawn. The task's byte 0x1A holds back only the drawing and not the update.
  const Case cases[] = {
      {0x00001000, 0x00002000, 0, 0x00002000, 0},
      {0x00002000, 0x00002000, 0, 0x00002000, 1},
      {0x00090000, 0x00002000, 0, 0x00090000, 1},
      {0x00090000, 0x00002000, 1, 0x00090000, 0},  // updated but not drawn
      {0x80000000, 0x00002000, 0, 0x80000000, 1},  // an unsigned compare
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    ClearCalls();
    PutU32(kPlayer + 0x398, c.score);
    PutU32(kTopScore, c.top);
    PutU8(kTask + 0x1A, c.no_draw);
    arc().SetA(3, kPlayer);
    Run(addr::TopScore_Update);
    EXPECT_EQ(U32(kTopScore), c.new_top);
    const auto draws = CallsTo(addr::Score_DrawSuppressed);
    ASSERT_EQ(draws.size(), c.draws);
    if (c.draws != 0) {
      EXPECT_EQ(draws[0].a[0], kTable + 0x1048);
      // The writer gets the address of the top score and not of the player's, so the new value has
      // to be stored before the draw.
      EXPECT_EQ(draws[0].a[2], kTopScore);
      EXPECT_EQ(uint16_t(draws[0].d[5]), 0xA4);
      EXPECT_EQ(uint16_t(draws[0].d[6]), 0xF0);
    }
  }
}

TEST_F(ScoreDisplayTest, TheTopScoreIsDrawnWithLeadingZerosSuppressed) {
  PutU32(kPlayer + 0x398, 0x00000042);
  arc().SetA(3, kPlayer);
  // A 1 here would make Score_Draw7 show every zero. Only the digits 4 and 2 may appear, so the
  // suppressed writer must not take over this setting.
  arc().SetDL(2, 1);
  Run(addr::TopScore_Update);
  EXPECT_EQ(U16(kTable + 0x1048 + 4), 0xB4);
  EXPECT_EQ(U16(kTable + 0x1048 + 12), 0xB2);
  EXPECT_EQ(U32(kTable + 0x1048 + 16), 0u);
}

TEST_F(ScoreDisplayTest, PlayerScoresGoToTheirSidesBlock) {
  StubAll({addr::Score_Draw7, addr::TopScore_Update});
  struct Case {
    uint8_t side;
    uint16_t x;
    uint32_t entries;
  };
  // The two blocks are 0x38 bytes apart, which is seven entries of eight bytes. A full score on
  // side 0 therefore ends just where side 1 begins, and side 1 ends at 0x1020, where the clock's
  // digits start.
  for (const Case& c : {Case{0, 0x20, kTable + 0xFB0}, Case{1, 0x128, kTable + 0xFE8}}) {
    ClearCalls();
    PutU8(kPlayer + 0x381, c.side);
    arc().SetA(3, kPlayer);
    // A leftover 7 in D2 must reach the writer as 0, so player scores are drawn without leading
    // zeros whatever the caller had there.
    arc().SetDL(2, 7);
    Run(addr::PlayerScore_Draw);
    // The order counts too: the player's score is drawn before the top score is updated.
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Score_Draw7, addr::TopScore_Update}));
    const auto draw = CallsTo(addr::Score_Draw7)[0];
    EXPECT_EQ(uint16_t(draw.d[5]), c.x);
    EXPECT_EQ(uint16_t(draw.d[6]), 0xEA);
    EXPECT_EQ(draw.a[0], c.entries);
    EXPECT_EQ(draw.a[2], kPlayer + 0x398);
    EXPECT_EQ(draw.d[2], 0u);
  }
}

TEST_F(ScoreDisplayTest, RankingDrawsRowFourFirstScoresThenNames) {
  StubAll({addr::SpriteText_WriteWidePlain, addr::SpriteBcd_PutScore12, addr::SpriteChars_PutLong12});
  // Each ranking row is eight bytes, the score and then the name. Putting the row number into both
  // values shows which row a call was made for.
  for (uint32_t row = 0; row < 5; ++row) {
    PutU32(kRanking + 8 * row, 0x100 + row);
    PutU32(kRanking + 8 * row + 4, 0x41424300 + row);
  }
  Run(addr::Ranking_Draw);
  ASSERT_EQ(Count(addr::SpriteText_WriteWidePlain), 1u);
  EXPECT_EQ(CallsTo(addr::SpriteText_WriteWidePlain)[0].d[0], 15u);
  const auto scores = CallsTo(addr::SpriteBcd_PutScore12);
  const auto names = CallsTo(addr::SpriteChars_PutLong12);
  ASSERT_EQ(scores.size(), 5u);
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(scores[0].a[0], kTable + 0x10D0);
  for (uint32_t i = 0; i < 5; ++i) {
    // The rows are drawn from the last to the first, and y falls by 32 with each higher row
    // number: row 4 gets 0x6040 and row 0 gets 0x60C0. A row's score and name share that y, at x
    // 0x80 and 0x100.
    const uint32_t row = 4 - i;
    SCOPED_TRACE(row);
    EXPECT_EQ(scores[i].d[0], 0x100 + row);
    EXPECT_EQ(scores[i].d[5], 0x80u);
    EXPECT_EQ(uint16_t(scores[i].d[6]), uint16_t((0xC0 - 32 * row) | 0x6000));
    EXPECT_EQ(scores[i].d[2], 0u);
    EXPECT_EQ(scores[i].d[3], 0x0Du);
    EXPECT_EQ(names[i].d[0], 0x41424300 + row);
    EXPECT_EQ(names[i].d[5], 0x100u);
    EXPECT_EQ(uint16_t(names[i].d[6]), uint16_t((0xC0 - 32 * row) | 0x6000));
  }
  EXPECT_EQ(Targets().back(), addr::Task_EndCurrent);
}

// The byte holds two decimal digits, so 0x05 gives the codes 0x100 and 0x105. The codes lie at 4
// and 12 because the entries are eight bytes apart.
TEST_F(ScoreDisplayTest, TheFullClockShowsBothDigitsWithoutSuppression) {
  PutU8(kClock, 0x05);
  Run(addr::RoundClock_DrawFull);
  EXPECT_EQ(U16(kTable + 0x1020 + 4), 0x100);  // the leading 0 is drawn
  EXPECT_EQ(U16(kTable + 0x1020 + 12), 0x105);
  EXPECT_EQ(U16(kTable + 0x1020 + 6), 0x0D);
}

TEST_F(ScoreDisplayTest, ClockDrawsPickTheirByteAndWriter) {
  StubAll({addr::SpriteBcd_PutByte16At516, addr::SpriteCodes_Put347And348});
  // The two sources hold different values, so the one that reaches the writer shows which byte was
  // read.
  PutU8(kClock, 0x42);
  SetB(0x580, 0x17);
  struct Case {
    uint32_t routine;
    uint8_t b4e0, b393, b398;
    uint32_t writer;  // 0: nothing
    uint8_t value;
  };
  // RoundClock_Draw shows the clock byte. The other routine draws nothing while byte 0x4E0 is set
  // and otherwise uses byte 0x580. Byte 0x393 then switches it to the fixed codes, unless byte
  // 0x398 is set too, which brings the digits back.
  const Case cases[] = {
      {addr::RoundClock_Draw, 1, 1, 0, addr::SpriteBcd_PutByte16At516, 0x42},
      {addr::RoundClock_DrawOrFixedCodes, 1, 0, 0, 0, 0},
      {addr::RoundClock_DrawOrFixedCodes, 0, 0, 0, addr::SpriteBcd_PutByte16At516, 0x17},
      {addr::RoundClock_DrawOrFixedCodes, 0, 1, 0, addr::SpriteCodes_Put347And348, 0x17},
      {addr::RoundClock_DrawOrFixedCodes, 0, 1, 1, addr::SpriteBcd_PutByte16At516, 0x17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine + c.b4e0 + 2 * c.b393 + 4 * c.b398);
    ClearCalls();
    SetB(0x4E0, c.b4e0);
    SetB(0x393, c.b393);
    SetB(0x398, c.b398);
    Run(c.routine);
    if (c.writer == 0) {
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    const auto calls = CallsTo(c.writer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(uint8_t(calls[0].d[0]), c.value);
    if (c.writer == addr::SpriteCodes_Put347And348) EXPECT_EQ(calls[0].a[0], kTable + 0x1020);
  }
}

TEST_F(ScoreDisplayTest, CountShowsOneDigitAfterItsCaption) {
  struct Case {
    uint8_t count, b392;
    uint8_t text;
    uint32_t high_cell, low_cell;
  };
  // Byte 0x392 chooses between texts 12 and 13. The digit goes into the low cell as a plain
  // number, and the high cell is 0x20 in both cases.
  const Case cases[] = {
      {0x12, 0, 12, 0x00000020, 0x00000009},  // 10 and more show as 9
      {0x07, 1, 13, 0x00000020, 0x00000007},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.count));
    ClearCalls();
    // The task's fields are checked inside the stub because they must be in place when the text
    // routine starts. The case is captured by value, as the handler stays registered after this
    // pass of the loop.
    Stub(addr::TextLayer_TypeText, [this, c](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(U8(kTask + 0x19), c.text);
      EXPECT_EQ(U8(kTask + 0x1A), 0);
      EXPECT_EQ(U8(kTask + 0x1B), 0);
      EXPECT_EQ(U8(kTask + 0x1C), 1);
    });
    // Filling the four bytes with 0xFF first proves that the zeros seen in the stub were really
    // written.
    PutU32(kTask + 0x18, 0xFFFFFFFFu);
    SetB(0x39B, c.count);
    SetB(0x392, c.b392);
    Run(addr::Task_ShowCountWithText);
    EXPECT_EQ(U32(kLayer + 0x3AB0), c.high_cell);
    EXPECT_EQ(U32(kLayer + 0x3AB4), c.low_cell);
    EXPECT_EQ(Targets({addr::TextLayer_TypeText, addr::Task_EndCurrent}),
              (std::vector<uint32_t>{addr::TextLayer_TypeText, addr::Task_EndCurrent}));
  }
}

// With a count of 0 neither the layer cells nor the task's fields may be written and no caption is
// typed, so only the registers may differ.
TEST_F(ScoreDisplayTest, AZeroCountOnlyEndsTheTask) {
  Stub(addr::TextLayer_TypeText);
  const auto before = Snapshot();
  Run(addr::Task_ShowCountWithText);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Task_EndCurrent});
  const auto changes = before.ChangesOutside({Registers()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ScoreDisplayTest, BlankLeadingClearsSixPlacesOfEachScoreInTheWindowOnly) {
  // Fourteen entries are two scores of seven places. The mirror gets a pattern of its own and must
  // keep it.
  for (uint32_t i = 0; i < 14; ++i) {
    PutU64(kWindow + 8 * i, 0x1111111122222222ull);
    PutU64(kMirror + 8 * i, 0x3333333344444444ull);
  }
  const auto before = Snapshot();
  Run(addr::ScoreDisplay_BlankLeading);
  for (uint32_t i = 0; i < 14; ++i) {
    // The last place of each score stays, at entries 6 and 13.
    const bool kept = i == 6 || i == 13;
    EXPECT_EQ(U64(kWindow + 8 * i), kept ? 0x1111111122222222ull : 0) << i;
  }
  const auto marks = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(marks.size(), 24u);
  for (uint32_t i = 0; i < 24; ++i) {
    // Each blanked entry is marked twice, once for each of its 32-bit halves, so six entries give
    // twelve calls per score. Call 13, for example, is for kWindow + 0x3C, the second half of
    // entry 7.
    EXPECT_EQ(marks[i].r3(), kWindow + (i < 12 ? 0 : 0x38) + 4 * (i % 12)) << i;
    EXPECT_EQ(marks[i].r4(), 0u);
  }
  const auto changes = before.ChangesOutside({{kWindow, 0x30}, {kWindow + 0x38, 0x30}, Stack()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
