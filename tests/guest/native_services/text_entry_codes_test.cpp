// The text-entry window's key mapping to character codes and the Shift-JIS character count.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_codes_test {

using namespace text_entry_fixture;

constexpr uint16_t kShift = 0x0010, kCaps = 0x0040, kCaseLock = 0x1000, kTwoByte = 0x0008, kDirect = 0x0002;
constexpr uint16_t kKatakana = 0x0001;

using TextEntryCodesTest = TextEntryTest;

// The four tables get different characters, so the answer tells which table was read; the values
// are not a real keyboard layout. Case lock alone reads the shift table. The two-byte mode still
// gives 'a' because this key has no two-byte entry.
TEST_F(TextEntryCodesTest, ScanCodeWordTablesByShiftCapsAndCaseLock) {
  constexpr uint32_t kKey = 0x04;
  PutEntry(kScanWords, kKey, 'a');
  PutEntry(kScanWordsShift, kKey, 'A');
  PutEntry(kScanWordsCaps, kKey, 'B');
  PutEntry(kScanWordsShiftCaps, kKey, 'b');
  struct Case {
    uint16_t mode;
    uint32_t code;
  };
  for (const Case c : {Case{0, 'a'}, Case{kShift, 'A'}, Case{kCaps, 'B'}, Case{kShift | kCaps, 'b'},
                       Case{kCaseLock, 'A'}, Case{kTwoByte, 'a'}}) {
    PutU16(kMode, c.mode);
    EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {kKey}), c.code) << c.mode;
  }
}

TEST_F(TextEntryCodesTest, ScanCodeTwoByteTablesInDoubleWidthMode) {
  constexpr uint32_t kKey = 0x05;
  PutEntry(kScanWords, kKey, 'b');
  // These tables hold addresses of characters, not codes. Shift adds 0x240 bytes and caps 0x480,
  // so both together read at 0x6C0. 0x240 is room for 0x90 four-byte entries, which matches the
  // key limit tested below.
  PutEntry(kScanTwoByte, kKey, PutCharacter(0x8282));
  PutEntry(kScanTwoByte + 0x240, kKey, PutCharacter(0x8261));
  PutEntry(kScanTwoByte + 0x480 + 0x240, kKey, PutCharacter(0x8262));
  PutU16(kMode, kTwoByte);
  EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {kKey}), 0x8282u);
  PutU16(kMode, kTwoByte | kShift);
  EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {kKey}), 0x8261u);
  PutU16(kMode, kTwoByte | kShift | kCaps);
  EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {kKey}), 0x8262u);
  // An empty address entry falls back to the word table.
  PutU16(kMode, kTwoByte | kCaps);
  PutEntry(kScanWordsCaps, kKey, 'B');
  EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {kKey}), uint32_t('B'));
}

TEST_F(TextEntryCodesTest, KeyboardCodesPastTheTablesHaveNoCharacter) {
  // Entries are planted just past the end, so a lookup without a bound would return them. 0x90 is
  // the first key refused.
  PutEntry(kScanWords, 0x90, 'x');
  PutEntry(kScanKana, 0x90, PutCharacter(kHiraA));
  EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {0x90}), 0u);
  EXPECT_EQ(Call(addr::TextEntry_MapScanCode, {0xFF}), 0u);
  EXPECT_EQ(Call(addr::TextEntry_MapKanaScanCode, {0x90}), kNoCode);
  // 0x8F is the last key inside the table. Its entry is empty, which gives the same kNoCode as a
  // key out of range.
  EXPECT_EQ(Call(addr::TextEntry_MapKanaScanCode, {0x8F}), kNoCode);
}

// Shift and caps act as an exclusive or: either one alone reads the second kana table, and both
// together read the first again.
TEST_F(TextEntryCodesTest, KanaScanCodeShiftAndCapsCancelOut) {
  constexpr uint32_t kKey = 0x14;
  PutEntry(kScanKana, kKey, PutCharacter(0x82BD));
  PutEntry(kScanKanaOneOf, kKey, PutCharacter(0x82BE));
  // The casts are needed because OR-ing two uint16_t values yields an int, and a braced list in a
  // range-for must have one element type.
  for (const uint16_t mode : {uint16_t(0), uint16_t(kShift | kCaps)}) {
    PutU16(kMode, mode);
    EXPECT_EQ(Call(addr::TextEntry_MapKanaScanCode, {kKey}), 0x82BDu);
  }
  for (const uint16_t mode : {kShift, kCaps}) {
    PutU16(kMode, mode);
    EXPECT_EQ(Call(addr::TextEntry_MapKanaScanCode, {kKey}), 0x82BEu);
  }
}

// Unlike the scan codes with their four tables, an on-screen key has a plain and a shifted table
// per width, and shift with caps cancels out. The two-byte mode follows the same rule, so 0x8291
// returns when both are set.
TEST_F(TextEntryCodesTest, OnScreenKeyCodeInLetterModes) {
  constexpr uint32_t kKey = 30;
  PutEntry(kKeyWords, kKey, 'q');
  PutEntry(kKeyWordsShifted, kKey, 'Q');
  PutEntry(kKeyTwoByte, kKey, PutCharacter(0x8291));
  PutEntry(kKeyTwoByteShifted, kKey, PutCharacter(0x8270));
  struct Case {
    uint16_t mode;
    uint32_t code;
  };
  for (const Case c : {Case{0, 'q'}, Case{kShift, 'Q'}, Case{kCaps, 'Q'}, Case{kShift | kCaps, 'q'},
                       Case{kTwoByte, 0x8291}, Case{kTwoByte | kCaps, 0x8270},
                       Case{kTwoByte | kShift | kCaps, 0x8291}}) {
    PutU16(kMode, c.mode);
    EXPECT_EQ(Call(addr::SoftKeyboard_KeyCode, {kKey}), c.code) << c.mode;
  }
  // With its two-byte entry emptied, the key falls back to the single-byte letter even though the
  // mode still asks for two-byte.
  PutEntry(kKeyTwoByte, kKey, 0);
  PutU16(kMode, kTwoByte);
  EXPECT_EQ(Call(addr::TextEntry_MapKey, {kKey}), uint32_t('q'));
}

// Katakana lie 0xA1 above hiragana up to 0x82DD, which gives 0x837E. From 0x82DE on the distance
// is 0xA2, because 0x7F is not a valid second byte in Shift-JIS and 0x837F is skipped. 0x815B lies
// outside the hiragana range and passes unchanged.
TEST_F(TextEntryCodesTest, KeyToCodeShiftsHiraganaToKatakana) {
  struct Case {
    uint16_t hiragana;
    uint32_t katakana;
  };
  for (const Case c : {Case{0x829F, 0x8340}, Case{0x82DD, 0x837E}, Case{0x82DE, 0x8380}, Case{0x82F1, 0x8393},
                       Case{0x815B, 0x815B}}) {
    // The same character goes into both kana tables because the second argument of KeyToCode picks
    // the source: 1 for an on-screen key, 0 for a keyboard scan code.
    PutEntry(kKeyKana, 7, PutCharacter(c.hiragana));
    PutEntry(kScanKana, 7, PutCharacter(c.hiragana));
    PutU16(kMode, kKatakana | kTwoByte);
    EXPECT_EQ(Call(addr::TextEntry_KeyToCode, {7, 1}), c.katakana) << c.hiragana;
    EXPECT_EQ(Call(addr::TextEntry_KeyToCode, {7, 0}), c.katakana) << c.hiragana;
    PutU16(kMode, kTwoByte);
    EXPECT_EQ(Call(addr::TextEntry_KeyToCode, {7, 1}), c.hiragana);
  }
}

TEST_F(TextEntryCodesTest, KeyToCodeFallsBackToLettersWithoutShift) {
  // A key without kana gives its letter-table character, never shifted to katakana.
  PutEntry(kKeyWords, 9, 0x82A0);
  PutEntry(kScanWords, 9, 0x82A2);
  PutU16(kMode, kKatakana | kTwoByte);
  EXPECT_EQ(Call(addr::TextEntry_KeyToCode, {9, 1}), 0x82A0u);
  EXPECT_EQ(Call(addr::TextEntry_KeyToCode, {9, 0}), 0x82A2u);
  // In direct mode the kana tables are not read.
  PutEntry(kKeyKana, 9, PutCharacter(kHiraA));
  PutU16(kMode, kDirect);
  EXPECT_EQ(Call(addr::TextEntry_KeyToCode, {9, 1}), 0x82A0u);
  // The kana lookup itself ignores direct mode and still finds the entry. It is KeyToCode that
  // leaves it out.
  EXPECT_EQ(Call(addr::TextEntry_MapKanaKey, {9}), uint32_t(kHiraA));
  EXPECT_EQ(Call(addr::TextEntry_MapKanaKey, {10}), kNoCode);
}

TEST_F(TextEntryCodesTest, CountsShiftJisCharacters) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t count;
  };
  // A lead byte and its second byte count as one, so 'a' and 0x82A0 make 2. 0xA5 is a half-width
  // katakana and stands alone. In the last case 0x9380 and 0xE040 are pairs, and the 0xF0 before
  // the terminator adds one more.
  for (const Case& c : {Case{{0}, 0}, Case{{'a', 0x82, 0xA0, 0}, 2}, Case{{0xA5, 0}, 1},
                        Case{{0x93, 0x80, 0xE0, 0x40, 0xF0, 0}, 3}}) {
    PutBytes(kResult, c.bytes);
    EXPECT_EQ(Call(addr::Sjis_CountChars, {kResult}), c.count);
  }
}

}  // namespace text_entry_codes_test
