// The sprite text writers: byte, wide and word texts with their rows, spaces, marks and the source word, the
// erase path, the suppress byte and the entry points that set the source word.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/screen/sprites.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Feeds small encoded texts to the sprite text writers and checks the entries, marks and source
// word that result. The fixture lays out the same table and mirror blocks for each test and stubs
// the three erasers, the mark routine and the refresh request. PutText stores a text, Write passes
// its number in D0 and runs the routine, and ExpectEntries compares both copies from entry offset
// 0x20 on. The entry-point tests stub the writer itself, so that what was set up before the call
// stays visible.
class SpriteTextsTest : public ScreenTest {
 protected:
  static constexpr uint32_t kTable = 0x40160000u, kMirror = 0x40170000u, kWindow = kTable + 0xFB0;
  static constexpr uint32_t kTexts = 0x40230000u, kRecord = kTexts + 0x100;
  static constexpr uint32_t kSourceWord = 0x83C1331Cu, kSuppress = 0x83C19C29u;
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A, addr::SpriteText_EraseBytes,
             addr::SpriteText_EraseWide, addr::SpriteText_EraseWords});
    PutU32(s::kSpriteTableWord, kTable);
    PutU32(s::kSpriteMirrorWord, kMirror);
    // Each writer finds its texts through a pointer word; all three lead to one table, so PutText
    // serves every text format.
    for (uint32_t word : {0x83B3D8E0u, 0x83B3D9E0u, 0x83B3DA24u}) PutU32(word, kTexts);
    SetW(0x318, 0x2000);
  }
  // Text `number` at kRecord: entry offset 0x20, then `body`.
  void PutText(uint32_t number, const std::vector<uint8_t>& body) {
    PutU16(kTexts + 2 * number, 0x100);
    PutU16(kRecord, 0x20);
    PutBytes(kRecord + 2, body);
  }
  struct Entry {
    uint16_t x, y, code, attribute;
  };
  void ExpectEntries(const std::vector<Entry>& entries) const {
    for (size_t i = 0; i < entries.size(); ++i)
      for (uint32_t at : {kWindow + 0x20 + 8 * uint32_t(i), kMirror + 0x20 + 8 * uint32_t(i)}) {
        EXPECT_EQ(U16(at), entries[i].x) << i;
        EXPECT_EQ(U16(at + 2), entries[i].y) << i;
        EXPECT_EQ(U16(at + 4), entries[i].code) << i;
        EXPECT_EQ(U16(at + 6), entries[i].attribute) << i;
      }
    EXPECT_EQ(U32(kWindow + 0x20 + 8 * entries.size() + 4), 0u);  // nothing past the last entry
  }
  std::vector<std::pair<uint32_t, uint32_t>> MarkList() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::ArcadePosToCell)) out.push_back({c.r3(), c.r4()});
    return out;
  }
  void Write(uint32_t routine, uint16_t number) {
    arc().SetDL(0, number);
    Run(routine);
  }
};

using Marks = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(SpriteTextsTest, ByteTextsStepEightPixelsAndSkipSpaces) {
  PutText(3, {3, 100, 5, 0x41, 0x42, 0x20, 0x43, 0x44, 0x2F, 0, 1, 6, 0x45, 0});
  PutU16(kSourceWord, 0);
  Write(addr::SpriteText_WriteBytes, 3);
  ExpectEntries({{0x2058, 0x60C8, 0x41, 5}, {0x2060, 0x60C8, 0x42, 5}, {0x2070, 0x60C8, 0x43, 5},
                 {0x2078, 0x60C8, 0x44, 5}, {0x2040, 0x6002, 0x45, 6}});
  Marks marks;
  for (uint32_t i = 0; i < 5; ++i) marks.push_back({kWindow + 0x20 + 8 * i, 2});  // the window copy only
  EXPECT_EQ(MarkList(), marks);
  EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
}

TEST_F(SpriteTextsTest, WideTextsShiftTheirCodesAndFlipY) {
  // Here x and y are words, followed by one byte that comes out as attribute 0x1F. Code 0x41 is
  // written as 0xC1; that letter and the space after it together move x by 24, from 0x50 to 0x68.
  PutText(1, {0x00, 0x10, 0x00, 0x00, 0xFF, 0x41, 0x20, 0x42, 0});
  Write(addr::SpriteText_WriteWide, 1);
  ExpectEntries({{0x2050, 0x6100, 0xC1, 0x1F}, {0x2068, 0x6100, 0xC2, 0x1F}});
  EXPECT_TRUE(MarkList().empty());
}

TEST_F(SpriteTextsTest, WordTextsMarkEachRowWithTheWordsLeft) {
  // Row 1: x 0x10, y 0, attribute 7, codes 1 and 2; row 2: x 0x30, y 0x10, attribute 9, code 3.
  PutText(2, {0x00, 0x10, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x30, 0x00, 0x10,
              0x00, 0x09, 0x00, 0x03, 0x00, 0x00});
  PutU16(kSourceWord, 0xE000);
  Write(addr::SpriteText_WriteWords, 2);
  ExpectEntries({{0xE050, 0x6100, 1, 7}, {0xE060, 0x6100, 2, 7}, {0xE070, 0x60F0, 3, 9}});
  const uint32_t w = kWindow + 0x20, m = kMirror + 0x20;
  // The mark is taken once per row and covers the words from its first code up to the final zero.
  // Row 1 counts 1, 2, 0xFFFF, 0x30, 0x10, 9 and 3, which makes 7 for both of its entries; row 2
  // has just its one code left.
  EXPECT_EQ(MarkList(), (Marks{{w, 7}, {m, 7}, {w + 8, 7}, {m + 8, 7}, {w + 16, 1}, {m + 16, 1}}));
  EXPECT_EQ(U16(kSourceWord), 0);  // cleared at the end of the text
}

TEST_F(SpriteTextsTest, BitSevenRunsTheTablesEraser) {
  struct Case {
    uint32_t writer, eraser;
  };
  for (const Case& c : {Case{addr::SpriteText_WriteBytes, addr::SpriteText_EraseBytes},
                        Case{addr::SpriteText_WriteWide, addr::SpriteText_EraseWide},
                        Case{addr::SpriteText_WriteWords, addr::SpriteText_EraseWords}}) {
    SCOPED_TRACE(c.writer);
    ClearCalls();
    Write(c.writer, 0x85);
    ASSERT_EQ(CallsTo(c.eraser).size(), 1u);
    // The eraser receives the doubled number without bit 7: 0x85 gives 5 * 2 = 0x0A.
    EXPECT_EQ(uint8_t(CallsTo(c.eraser)[0].d[0]), 0x0A);
    EXPECT_TRUE(CallsTo(addr::Arcade_RequestTimer31A).empty());
  }
}

TEST_F(SpriteTextsTest, EntryPointsSetTheSourceWordFirst) {
  struct Case {
    uint32_t routine, writer_stubbed;
    uint16_t source;
  };
  const Case cases[] = {
      {addr::SpriteText_WriteBytesE000, addr::SpriteText_WriteBytes, 0xE000},
      {addr::SpriteText_WriteWideE000, addr::SpriteText_WriteWide, 0xE000},
      {addr::SpriteText_WriteWidePlain, addr::SpriteText_WriteWide, 0},
      {addr::SpriteText_WriteWordsE000, addr::SpriteText_WriteWords, 0xE000},
      {addr::SpriteText_WriteWordsPlain, addr::SpriteText_WriteWords, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ClearCalls();
    // With the real word writer the source word would be back at zero by the end of the text, and
    // the value set by the entry point could not be seen.
    Stub(c.writer_stubbed);
    PutU16(kSourceWord, 0x1234);
    Write(c.routine, 4);
    ASSERT_EQ(CallsTo(c.writer_stubbed).size(), 1u);
    EXPECT_EQ(U16(kSourceWord), c.source);
  }
}

TEST_F(SpriteTextsTest, TheSuppressByteStopsWordTexts) {
  PutText(2, {0x00, 0x10, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00});
  PutU8(kSuppress, 1);
  PutU16(kSourceWord, 0x1234);
  Write(addr::SpriteText_WriteWordsPlain, 2);
  // The plain entry point leaves the old value alone while the suppress byte is set. The E000 one
  // below still stores its word, and as the text is not written, nothing clears it afterwards.
  EXPECT_EQ(U16(kSourceWord), 0x1234);
  Write(addr::SpriteText_WriteWordsE000, 2);
  EXPECT_EQ(U16(kSourceWord), 0xE000);
  EXPECT_EQ(U32(kWindow + 0x24), 0u);
  EXPECT_TRUE(CallsTo(addr::Arcade_RequestTimer31A).empty());
}

TEST_F(SpriteTextsTest, ShiftedEntryPointMovesOnByEighteenTexts) {
  struct Case {
    uint8_t shift;
    uint16_t text;
  };
  for (const Case& c : {Case{1, 23}, Case{0, 5}}) {
    ClearCalls();
    Stub(addr::SpriteText_WriteWords);
    PutU8(0x83CA290Eu, c.shift);
    // With the shift byte at 1 the text number becomes 5 + 18 = 23; at 0 it passes through as 5.
    Write(addr::SpriteText_WriteWordsShifted, 5);
    ASSERT_EQ(CallsTo(addr::SpriteText_WriteWords).size(), 1u);
    EXPECT_EQ(uint16_t(CallsTo(addr::SpriteText_WriteWords)[0].d[0]), c.text);
  }
}

}  // namespace
