// The position words and digit entries: the two position builders, zero suppression, the BCD splitters and
// the text-layer digits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/screen/sprites.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Runs the position builders and the digit and character writers, and compares the codes,
// positions and registers they leave. The registers carry state from one digit to the next: A0
// moves past the entries written, D5 holds the packed position, and D2 tells whether a digit has
// already been shown. Codes collects the code words of successive 8-byte sprite entries for the
// comparisons.
class DigitsTest : public ScreenTest {
 protected:
  static constexpr uint32_t kTable = 0x40160000u, kMirror = 0x40170000u, kWindow = kTable + 0xFB0;
  static constexpr uint32_t kCells = 0x40180000u;
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A});
    PutU32(s::kSpriteTableWord, kTable);
    PutU32(s::kSpriteMirrorWord, kMirror);
    SetW(0x318, 0x2000);
  }
  std::vector<uint16_t> Codes(uint32_t from, uint32_t count) const {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(U16(from + 8 * i + 4));
    return out;
  }
};

TEST_F(DigitsTest, PositionBuildersPlaceTheirHalvesInOppositeOrder) {
  arc().SetDW(5, 0x0010);
  arc().SetDW(6, 0x0020);
  Run(addr::SpritePos_PackWithFlags);
  // x becomes 0x10 + 0x40 = 0x50 with 0x2000 from the word at 0x318, and y becomes 0x100 - 0x20 =
  // 0xE0 with 0x6000. Here y is the high half; the second builder puts x there, under 0xE000.
  EXPECT_EQ(arc().DL(5), 0x60E02050u);
  EXPECT_EQ(arc().DW(6), 0x00E0);
  arc().SetDW(5, 0x0010);
  arc().SetDW(6, 0x6020);  // the 0x6000 bits of the coordinate are dropped
  Run(addr::SpritePos_PackE000);
  EXPECT_EQ(arc().DL(5), 0xE05060E0u);
}

TEST_F(DigitsTest, ByteSplitterSuppressesLeadingZeros) {
  struct Case {
    uint8_t value, started;
    std::vector<uint16_t> codes;
    uint32_t advance;
  };
  // 0x05 drops its leading zero, 0x00 writes nothing at all, and 0x50 keeps its zero because the 5
  // has been shown. With D2 already 1 both zeros are written. The position moves by 2 * 12 = 24 in
  // each case.
  const std::vector<Case> cases = {
      {0x05, 0, {0x00B5}, 24}, {0x00, 0, {}, 24}, {0x50, 0, {0x00B5, 0x00B0}, 24}, {0x00, 1, {0x00B0, 0x00B0}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.value) << " " << int(c.started));
    ClearCalls();
    PutBytes(kWindow, std::vector<uint8_t>(32, 0));
    arc().SetA(0, kWindow);
    arc().SetDL(5, 0x00400060);
    arc().SetDL(2, c.started);
    arc().SetDW(3, 0x0007);
    arc().SetDB(0, c.value);
    Run(addr::SpriteBcd_PutByte12);
    EXPECT_EQ(Codes(kWindow, uint32_t(c.codes.size())), c.codes);
    EXPECT_EQ(arc().A(0), kWindow + 8 * uint32_t(c.codes.size()));
    EXPECT_EQ(arc().DL(5), 0x00400060u + (c.advance << 16));
    EXPECT_EQ(CallsTo(addr::ArcadePosToCell).size(), 2 * c.codes.size());
    if (!c.codes.empty()) {
      EXPECT_EQ(U16(kMirror + 4), c.codes[0]);
      EXPECT_EQ(U16(kWindow + 6), 0x0007);
      // The last digit keeps its own place: x moved on by 12 for the digit before it, written or not.
      EXPECT_EQ(U32(kWindow + 8 * (uint32_t(c.codes.size()) - 1)), 0x004C0060u);
    }
  }
}

TEST_F(DigitsTest, ScoreShowsSevenDigits) {
  arc().SetA(0, kWindow);
  arc().SetDL(0, 0x12345678);
  arc().SetDL(2, 0);
  arc().SetDW(5, 0);
  arc().SetDW(6, 0);
  Run(addr::SpriteBcd_PutScore12);
  // Eight BCD digits go in and the top one, 1, is left out.
  EXPECT_EQ(Codes(kWindow, 7), (std::vector<uint16_t>{0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8}));
  EXPECT_EQ(U16(kWindow + 8 * 7 + 4), 0);
}

TEST_F(DigitsTest, CharactersUseTheLowByteOnly) {
  arc().SetA(0, kWindow);
  arc().SetDW(0, 0x1234);
  Run(addr::SpriteChar_Put12);
  EXPECT_EQ(U16(kWindow + 4), 0x00B4);
  arc().SetA(0, kWindow);
  arc().SetDL(0, 0x41424344);
  Run(addr::SpriteChars_PutLong12);
  EXPECT_EQ(Codes(kWindow, 4), (std::vector<uint16_t>{0xC1, 0xC2, 0xC3, 0xC4}));
}

TEST_F(DigitsTest, KeepWriterAt516LeavesTheAttributes) {
  PutU16(kTable + 0x1020 + 6, 0x0ABC);
  PutU16(kTable + 0x1028 + 6, 0x0DEF);
  arc().SetDB(0, 0x09);
  arc().SetDL(2, 0);
  Run(addr::SpriteBcd_PutByte16At516);
  // Byte offset 0x1020 is entry 516 of 8 bytes each, and each code is 0x0100 plus the digit.
  EXPECT_EQ(Codes(kTable + 0x1020, 2), (std::vector<uint16_t>{0x0100, 0x0109}));  // no suppression
  EXPECT_EQ(U16(kTable + 0x1020 + 6), 0x0ABC);
  EXPECT_EQ(U16(kTable + 0x1028 + 6), 0x0DEF);
}

TEST_F(DigitsTest, CodePairWritesTwoWindowEntriesOnly) {
  arc().SetA(0, kWindow);
  arc().SetDL(5, 0x00400060);
  Run(addr::SpriteCodes_Put347And348);
  EXPECT_EQ(Codes(kWindow, 2), (std::vector<uint16_t>{0x0347, 0x0348}));
  EXPECT_EQ(U32(kWindow + 8), 0x00500060u);
  EXPECT_EQ(U16(kMirror + 4), 0);
  // The pair gets a single mark, while the byte splitter makes two for each digit it writes.
  ASSERT_EQ(CallsTo(addr::ArcadePosToCell).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r4(), 2u);
  EXPECT_TRUE(CallsTo(addr::Arcade_RequestTimer31A).empty());
  EXPECT_EQ(arc().A(0), kWindow + 16);
}

TEST_F(DigitsTest, TextLayerDigitsWriteASpaceForALeadingZero) {
  arc().SetA(0, kCells);
  arc().SetDB(0, 0x07);
  arc().SetDL(2, 0);
  arc().SetDW(3, 0);
  Run(addr::TextLayerBcd_PutByte);
  EXPECT_EQ(U32(kCells), 0x00000020u);
  EXPECT_EQ(U32(kCells + 4), 0x00000007u);
  // The pointer moves over both 4-byte cells although the first digit was suppressed, unlike the
  // sprite splitter, where a suppressed digit takes no entry. The digit is stored as its plain
  // value, 7.
  EXPECT_EQ(arc().A(0), kCells + 8);
}

}  // namespace
