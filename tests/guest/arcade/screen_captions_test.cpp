// The typed captions: entries of byte and word captions (y first, x second), the centred first row, the
// vertical adjustment, the code map and the steps, the marks, the pacing, the erase request and the starters.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::SpriteWindowTest;
namespace addr = guest::addr;

// Runs the byte and word caption writers over captions built in guest memory and checks the sprite
// entries they leave. PutCaption builds the caption, Type puts the number, delay and adjustment
// into the task record and runs a writer, and Window reads the entries back while comparing them
// with the mirror. Marks, timer requests, frame waits and the end of the task go to stubs and are
// checked as recorded calls. The starters are tested with the writers themselves stubbed.
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kCentredX = 0x83C13324u, kCodeMap = 0x83A2AD54u;

class CaptionTest : public SpriteWindowTest {
 protected:
  static constexpr uint32_t kTask = 0x40140000u, kCaptions = 0x40230000u, kRecord = kCaptions + 0x100;
  void SetUp() override {
    SpriteWindowTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
             addr::Task_EndCurrentThunk});
    PutU32(kCurrentTask, kTask);
    // This word ends up in the second position word: x 0x20 becomes 0x20 + 0x40 + 0x2000 = 0x2060.
    SetW(0x318, 0x2000);
    SetB(0x39E, 1);
  }
  // Caption `number` at kRecord: entry offset 0x20, then `body`.
  void PutCaption(uint32_t number, const std::vector<uint8_t>& body) {
    // The table holds a 16-bit offset per number, relative to the table itself, and 0x100 is the
    // distance from kCaptions to kRecord. The record's first word, 0x20, is a byte offset into the
    // window, so typing begins at its fifth 8-byte entry, which Window counts as entry 0.
    PutU16(kCaptions + 2 * number, 0x100);
    PutU16(kRecord, 0x20);
    PutBytes(kRecord + 2, body);
  }
  void Type(uint32_t writer, uint16_t number, uint8_t delay, uint8_t adjust) {
    PutU16(kTask + 0x1A, number);
    PutU8(kTask + 0x1E, delay);
    PutU8(kTask + 0x1F, adjust);
    arc().SetA(1, kCaptions);
    arc().SetA(6, kTask);
    Run(writer);
  }
  struct Entry {
    uint16_t first, second, code, attribute;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> Window(uint32_t n, uint32_t start = 0) const {
    std::vector<Entry> out;
    for (uint32_t i = start; i < start + n; ++i) {
      const uint32_t at = kWindow + 0x20 + 8 * i;
      out.push_back({U16(at), U16(at + 2), U16(at + 4), U16(at + 6)});
      EXPECT_EQ(U64(at), U64(kMirror + 0x20 + 8 * i)) << i;  // the mirror holds the same
    }
    return out;
  }
};

TEST_F(CaptionTest, ByteCaptionsStepTheirFirstWordAndSkipSpaces) {
  // x bytes 0x01 0x20 (the first ignored), y bytes 0x00 0x10, attribute 0x25; then a row at x 0x30, y 0x20.
  PutCaption(2, {0x01, 0x20, 0x00, 0x10, 0x25, 'A', ' ', 'B', 0x2F, 0x00, 0x30, 0x00, 0x20, 0x01, 'C', 0});
  Type(addr::Caption_TypeBytes, 2, 0, 0xFE);
  // The adjustment is added to y before the flip: 0x10 + 0xFE gives 0x0E as a byte, and 0x100 -
  // 0x0E = 0xF2 under the 0x6000 bits. The space takes no entry but still moves the position by
  // 12, so B lands 24 after A. Character codes gain 0x80, as 'A' 0x41 becomes 0xC1.
  EXPECT_EQ(Window(4), (std::vector<Entry>{{0x60F2, 0x2060, 0xC1, 5},
                                           {0x60FE + 12, 0x2060, 0xC2, 5},
                                           {0x60E2, 0x2070, 0xC3, 1},
                                           {0, 0, 0, 0}}));
  const auto marks = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(marks.size(), 6u);
  EXPECT_EQ(marks[0].r3(), kWindow + 0x20);
  EXPECT_EQ(marks[1].r3(), kMirror + 0x20);
  for (const auto& m : marks) EXPECT_EQ(m.r4(), 1u);
  EXPECT_EQ(U8(kTask + 0x1D), 1);  // after the first row change
  EXPECT_EQ(B(0x39E), 0);
  EXPECT_EQ(Count(addr::Task_EndCurrentThunk), 1u);
  EXPECT_EQ(Count(addr::Arcade_RunFramePump), 0u);  // delay 0: no waits
}

// The doubled number indexes the offset table as a signed word: number 0x4001 reads the entry 0x7FFE bytes
// below the table.
TEST_F(CaptionTest, DoubledNumberIsASignedIndex) {
  PutU16(kCaptions - 0x7FFE, 0x100);
  PutU16(kRecord, 0x20);
  PutBytes(kRecord + 2, {0x00, 0x20, 0x00, 0x10, 0x01, 'A', 0});
  Type(addr::Caption_TypeBytes, 0x4001, 0, 0xFE);
  EXPECT_EQ(Window(1)[0].code, 0xC1u);
}

TEST_F(CaptionTest, InstantCaptionsCentreOnlyTheFirstRow) {
  SetB(0x396, 1);
  PutU16(kCentredX, 0x0050);
  PutCaption(1, {0x00, 0x20, 0x00, 0x00, 0x01, 'A', 0x2F, 0x00, 0x30, 0x00, 0x00, 0x01, 'B', 0});
  Type(addr::Caption_TypeBytes, 1, 0, 0);
  const auto w = Window(2);
  // The first row ignores its own x of 0x20 and uses kCentredX: 0x50 + 0x40 + 0x2000 = 0x2090. The
  // second row keeps its x of 0x30 and gives 0x2070.
  EXPECT_EQ(w[0].second, 0x2090);
  EXPECT_EQ(w[0].first, 0x6100);  // y 0 flips to 0x100
  EXPECT_EQ(w[1].second, 0x2070);
}

TEST_F(CaptionTest, WordCaptionsMapNarrowCodesAndStepTheirSecondWord) {
  PutU16(kCodeMap + 0x40, 0x1234);
  SetW(0x318, 0);
  // x 0x0010, y 0x0110, attribute 0x0007, codes 0x40 (mapped), 0x81, 0x82; then a row at x 0xFFBC.
  PutCaption(3, {0x00, 0x10, 0x01, 0x10, 0x00, 0x07, 0x00, 0x40, 0x00, 0x81, 0x00, 0x82, 0xFF, 0xFF,
                 0xFF, 0xBC, 0x00, 0x00, 0x00, 0x09, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00});
  Type(addr::Caption_TypeWords, 3, 0, 0xFF);
  // The adjustment is added to the low byte of y alone: 0x0110 becomes 0x010F and flips to 0x1F1
  // in nine bits, while 0x0000 becomes 0x00FF and flips to 0x001. In the last row x is 0xFFBC +
  // 0x40 = 0xFFFC, and the step of 12 overflows to 0x0008 because the two position words are
  // stepped as one 32-bit value.
  EXPECT_EQ(Window(5), (std::vector<Entry>{{0x61F1, 0x0050, 0x1234, 7},
                                           {0x61F1, 0x005A, 0x0081, 7},  // 10 after the mapped code
                                           {0x61F1, 0x0066, 0x0082, 7},
                                           {0x6001, 0xFFFC, 0x0100, 9},  // y 0 with the adjustment 0xFF
                                           {0x6002, 0x0008, 0x0101, 9}}));  // the carry reaches the first word
  const auto marks = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(marks.size(), 5u);  // the window copy only
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(marks[i].r3(), kWindow + 0x20 + 8 * i);
    EXPECT_EQ(marks[i].r4(), 2u);
  }
}

TEST_F(CaptionTest, CaptionsWaitAfterEveryCharacterSpacesIncluded) {
  PutCaption(1, {0x00, 0x20, 0x00, 0x10, 0x01, 'A', ' ', 'B', 0});
  PutU8(0x83C13320u, 1);
  Type(addr::Caption_TypeBytes, 1, 6, 0);
  std::vector<uint16_t> waits;
  for (const auto& c : CallsTo(addr::Arcade_RunFramePump)) waits.push_back(uint16_t(c.d[0]));
  EXPECT_EQ(waits, (std::vector<uint16_t>{6, 6, 6}));
  EXPECT_EQ(Targets({addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump}),
            (std::vector<uint32_t>{addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
                                   addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
                                   addr::Arcade_RequestTimer31A, addr::Arcade_RunFramePump,
                                   addr::Arcade_RequestTimer31A}));  // the last from the end of the task
  ClearCalls();
  SetB(0x39F, 1);
  Type(addr::Caption_TypeBytes, 1, 2, 0);  // fast: every second character
  // Three characters with a wait after every second one leave a single wait.
  EXPECT_EQ(Count(addr::Arcade_RunFramePump), 1u);
}

TEST_F(CaptionTest, TheEraseRequestZeroesTheCaptionsEntriesAndEndsTheTask) {
  struct Case {
    uint32_t writer;
    std::vector<uint8_t> body;
    uint32_t entries;
  };
  // Both bodies hold three entries, for different reasons. The byte caption skips its space,
  // whereas in the word caption code 0x20 takes an entry. The zeros after 0xFFFF are the new row's
  // x, y and attribute and must not be read as the end of the caption.
  const Case cases[] = {
      {addr::Caption_TypeBytes, {0, 1, 0, 2, 3, 'A', ' ', 'B', 0x2F, 9, 9, 9, 9, 9, 'C', 0}, 3},
      {addr::Caption_TypeWords, {0, 1, 0, 2, 0, 3, 0, 0x20, 0, 0x41, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    ClearCalls();
    for (uint32_t i = 0; i < 6; ++i) {
      PutU64(kWindow + 0x20 + 8 * i, 0x1111111111111111ull);
      PutU64(kMirror + 0x20 + 8 * i, 0x1111111111111111ull);
    }
    PutCaption(5, c.body);
    // Bit 15 of the number asks for the erase and drops out when the number is doubled as a word:
    // 0x8005 * 2 = 0x1000A, which leaves offset 0x0A, the slot of caption 5.
    Type(c.writer, 0x8005, 0, 0);
    for (uint32_t i = 0; i < 6; ++i) {
      const uint64_t expected = i < c.entries ? 0 : 0x1111111111111111ull;
      EXPECT_EQ(U64(kWindow + 0x20 + 8 * i), expected) << i;
      EXPECT_EQ(U64(kMirror + 0x20 + 8 * i), expected) << i;
    }
    EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
    EXPECT_EQ(Count(addr::Task_EndCurrentThunk), 1u);
    EXPECT_EQ(Count(addr::Arcade_RequestTimer31A), 1u);
  }
}

TEST_F(CaptionTest, StartersSetTheDelayAndAdjustmentOfTheirTable) {
  StubAll({addr::Caption_TypeBytes, addr::Caption_TypeWords});
  struct Case {
    uint32_t starter, table_word, writer;
    uint8_t instant, long_delay;
    uint8_t delay, adjust;
  };
  // For Task_CaptionWordsB the long-delay byte wins over instant typing: with both set the delay
  // is 9, not 0.
  const Case cases[] = {
      {addr::Task_CaptionBytesA, 0x83B3DEC4u, addr::Caption_TypeBytes, 0, 0, 6, 0xFE},
      {addr::Task_CaptionBytesA, 0x83B3DEC4u, addr::Caption_TypeBytes, 1, 0, 0, 0xFE},
      {addr::Task_CaptionBytesB, 0x83B3E320u, addr::Caption_TypeBytes, 0, 1, 3, 0x00},
      {addr::Task_CaptionBytesB, 0x83B3E320u, addr::Caption_TypeBytes, 1, 0, 0, 0x00},
      {addr::Task_CaptionWordsA, 0x83B3E374u, addr::Caption_TypeWords, 0, 0, 6, 0xFF},
      {addr::Task_CaptionWordsA, 0x83B3E374u, addr::Caption_TypeWords, 1, 0, 0, 0xFF},
      {addr::Task_CaptionWordsB, 0x83B3E5DCu, addr::Caption_TypeWords, 0, 0, 3, 0x00},
      {addr::Task_CaptionWordsB, 0x83B3E5DCu, addr::Caption_TypeWords, 1, 0, 0, 0x00},
      {addr::Task_CaptionWordsB, 0x83B3E5DCu, addr::Caption_TypeWords, 1, 1, 9, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.starter + c.instant + 2 * c.long_delay);
    ClearCalls();
    // Each table word gets an address made from its own low 12 bits, so a starter that passed
    // another table would fail the A1 check.
    PutU32(c.table_word, 0x40240000u + c.table_word % 0x1000);
    SetB(0x396, c.instant);
    SetB(0x4E6, c.long_delay);
    // A6 starts at 0, so kTask at the writer shows that the starter loaded the current task
    // itself.
    arc().SetA(6, 0);
    Run(c.starter);
    EXPECT_EQ(U8(kTask + 0x1E), c.delay);
    EXPECT_EQ(U8(kTask + 0x1F), c.adjust);
    const auto calls = CallsTo(c.writer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a[1], 0x40240000u + c.table_word % 0x1000);
    EXPECT_EQ(calls[0].a[6], kTask);
    // The writer sees the test's own return address, so the starter jumps to it and does not
    // regain control afterwards.
    EXPECT_EQ(calls[0].lr, kTestReturn);
  }
}

}  // namespace
