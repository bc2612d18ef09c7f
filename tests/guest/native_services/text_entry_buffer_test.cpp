// The text-entry window's insertion under the field's limits, the romaji conversion and the text building.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_buffer_test {

using namespace text_entry_fixture;

// Single bits of the 16-bit word at kMode. Tests OR them together, and each PutU16 to kMode
// replaces the whole word, so a bit from an earlier step does not linger.
constexpr uint16_t kRomajiMode = 0x0004, kTwoByte = 0x0008, kInsert = 0x0080, kShortField = 0x0200;
constexpr uint16_t kDigits = 0x0800, kAlphanumeric = 0x2000;

class TextEntryBufferTest : public TextEntryTest {
 protected:
  // Runs the guest routine on one character code at the current caret. The answer is 1 when the
  // character was taken and 0 when a limit or filter refused it.
  uint32_t Insert(uint32_t code) { return Call(addr::TextEntry_InsertChar, {code}); }
};

TEST_F(TextEntryBufferTest, OverwriteReplacesTheCellAtTheCaret) {
  PutField({{kFixedSingle, 'a'}, {kFixedSingle, 'b'}}, 0);
  const auto before = Snapshot();
  EXPECT_EQ(Insert('x'), 1u);
  EXPECT_EQ(Code(0), 'x');
  // 0x51 is the 0x11 of a fixed single cell with bit 0x40 added. The insert-mode test below shows
  // the same bit on cells that were only moved, while an untouched cell keeps 0x11.
  EXPECT_EQ(Flags(0), 0x51);
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(S16(kCursor), 1);
  EXPECT_EQ(S16(kWidth), 3);
  // An empty list means that every byte the call changed lies in the window's state or on the
  // guest stack.
  EXPECT_TRUE(before.ChangesOutside({kStateRange, kStack}).empty());
  // At the end the count grows.
  PutU16(kCursor, 2);
  // The caret now equals the count of 2, so there is no cell to replace and the character is
  // appended as the third.
  Insert('y');
  EXPECT_EQ(S16(kCount), 3);
}

// The caret starts on 'b'. Cells 1 and 2 move to 2 and 3, 'x' lands in cell 1 and the caret
// follows it to 2.
TEST_F(TextEntryBufferTest, InsertModeMovesTheRestUpAndMarksIt) {
  PutField({{kFixedSingle, 'a'}, {kFixedSingle, 'b'}, {kFixedSingle, 'c'}}, 1);
  PutU16(kMode, kInsert);
  EXPECT_EQ(Insert('x'), 1u);
  EXPECT_EQ(S16(kCount), 4);
  EXPECT_EQ(S16(kCursor), 2);
  const uint16_t codes[] = {'a', 'x', 'b', 'c'};
  // Cell 0 lies before the caret and keeps its flags. The new cell and both moved ones carry the
  // extra 0x40.
  const uint8_t flags[] = {0x11, 0x51, 0x51, 0x51};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Code(i), codes[i]);
    EXPECT_EQ(Flags(i), flags[i]);
  }
}

// Each limit is tried on both sides of its edge with the one-wide 'a'. A width of 156 may grow to
// 157 but 157 may not grow, a short field stops at 16 in the same way, and 36 composed bytes
// refuse what 35 still allow. The filter cases start from zero width, so only the character itself
// can cause the refusal.
TEST_F(TextEntryBufferTest, LimitsAndFiltersRefuseCharacters) {
  struct Case {
    uint16_t mode;
    int16_t width;
    uint8_t composed;
    uint32_t code;
    uint32_t taken;
  };
  for (const Case c : {Case{kDigits, 0, 0, 'A', 0}, Case{kDigits, 0, 0, '7', 1}, Case{kAlphanumeric, 0, 0, '-', 0},
                       Case{kAlphanumeric, 0, 0, 'z', 1}, Case{kAlphanumeric, 0, 0, 'Z', 1},
                       Case{0, 156, 0, 'a', 1}, Case{0, 157, 0, 'a', 0}, Case{kShortField, 15, 0, 'a', 1},
                       Case{kShortField, 16, 0, 'a', 0}, Case{0, 0, 35, 'a', 1}, Case{0, 0, 36, 'a', 0}}) {
    // A taken character changes the count, caret, width and cell 0, so all of them are put back
    // before each case. Otherwise one case would shift the limits of the next.
    PutU16(kCount, 0);
    PutU16(kCursor, 0);
    PutU16(kWidth, uint16_t(c.width));
    PutU8(kComposedBytes, c.composed);
    PutU16(kMode, c.mode);
    PutCell(0, 0, 0);
    const auto before = Snapshot();
    EXPECT_EQ(Insert(c.code), c.taken) << c.mode << " " << c.width << " " << c.code;
    // A refusal must leave the state untouched as well, so only stack bytes may differ.
    if (c.taken == 0) EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  }
}

// A plain ' ' goes in and Shift-JIS 0x8140, the two-byte space, is stored with a width of 2. Its
// flags are 0x52 and not kComposing, so it does not wait for conversion.
TEST_F(TextEntryBufferTest, SpaceInWidthModeIsTheFixedTwoByteSpace) {
  PutU8(kKanaOn, 1);
  PutU16(kMode, kTwoByte);
  Insert(' ');
  EXPECT_EQ(Flags(0), 0x52);
  EXPECT_EQ(Code(0), 0x8140);
  EXPECT_EQ(S16(kWidth), 2);
}

// Both insertions share one field: the first moves the caret to cell 1 and brings the width to 2,
// the second adds 1. Only the mode word changes between them.
TEST_F(TextEntryBufferTest, TwoByteCharacterComposesAndSingleIsFixed) {
  PutU16(kMode, kTwoByte);
  Insert(kHiraA);
  EXPECT_EQ(Flags(0), kComposing);
  EXPECT_EQ(S16(kWidth), 2);
  PutU16(kMode, 0);
  Insert('a');
  EXPECT_EQ(Flags(1), 0x51);
  EXPECT_EQ(S16(kWidth), 3);
}

TEST_F(TextEntryBufferTest, RomajiLetterIsKeptBesideItsTwoByteForm) {
  // The table starts at the space character, so 'k' (0x6B) is entry 0x4B. The entry holds the
  // address of the character, which is why PutCharacter places it in guest memory first.
  PutEntry(kTwoByteForms, 'k' - 0x20, PutCharacter(0x828B));
  PutU16(kMode, kRomajiMode | 0x0002);
  Insert('k');
  EXPECT_EQ(Flags(0), kRomaji);
  // The cell keeps the typed letter in its second byte next to the two-byte code. Romaji
  // conversion later needs these letters to build its input.
  EXPECT_EQ(U8(Cell(0) + 1), 'k');
  EXPECT_EQ(Code(0), 0x828B);
  EXPECT_EQ(S16(kWidth), 2);
  // A space stays single under romaji.
  Insert(' ');
  EXPECT_EQ(Flags(1), 0x51);
  EXPECT_EQ(Code(1), ' ');
}

class RomajiTest : public TextEntryBufferTest {
 protected:
  // The converter answers with the given kana (or fails with a non-zero answer).
  void Converter(std::vector<uint16_t> kana, uint32_t answer = 0) {
    // The kana and the answer are captured by value because the stub runs after Converter has
    // returned, when its parameters are gone.
    Stub(addr::Stub_Args2Ret0, [kana, answer, this](vela::PPCContext& c, uint8_t*) {
      converted_ = String(c.r3.u32);
      for (size_t i = 0; i < kana.size(); ++i) PutU16(c.r4.u32 + 2 * uint32_t(i), kana[i]);
      // Each kana takes two bytes, so the terminator goes right after the last one. An empty list
      // leaves an empty string.
      PutU8(c.r4.u32 + 2 * uint32_t(kana.size()), 0);
      c.r3.u64 = answer;
    });
  }
  // The two-byte code is only a marker, 0x826B for 'k'. The letter itself sits in the cell's
  // letter byte, so a converter input of "ka" proves that this byte was read.
  void PutRomaji(int i, char letter) { PutCell(i, kRomaji, uint16_t(0x8200 + letter), uint8_t(letter)); }
  std::string converted_;
};

// Cells 1 and 2 collapse into one kana, 'y' moves from cell 3 to 2 and cell 3 is cleared. Count
// and caret each drop by one. The width goes from 1+2+2+1 = 6 to 1+2+1 = 4.
TEST_F(RomajiTest, LettersBeforeTheCaretBecomeKana) {
  PutU16(kMode, kRomajiMode);
  PutCell(0, kFixedSingle, 'x');
  PutRomaji(1, 'k');
  PutRomaji(2, 'a');
  PutCell(3, kFixedSingle, 'y');
  PutU16(kCount, 4);
  PutU16(kCursor, 3);
  PutU16(kWidth, 6);
  Converter({kHiraKa});
  Call(addr::TextEntry_ConvertRomaji);
  EXPECT_EQ(converted_, "ka");
  EXPECT_EQ(Code(1), kHiraKa);
  EXPECT_EQ(Flags(1), kComposing);
  EXPECT_EQ(Code(2), 'y');
  EXPECT_EQ(Flags(2), 0x51);
  EXPECT_EQ(Flags(3), 0);
  EXPECT_EQ(S16(kCount), 3);
  EXPECT_EQ(S16(kCursor), 2);
  EXPECT_EQ(S16(kWidth), 4);
}

TEST_F(RomajiTest, LoneNFailedAndEmptyConversionsLeaveTheLetters) {
  PutU16(kMode, kRomajiMode);
  PutRomaji(0, 'n');
  PutU16(kCount, 1);
  PutU16(kCursor, 1);
  // The converter would succeed here, so the unchanged cell comes from the lone 'n' being held
  // back before any call. It could still begin a syllable such as "na".
  Converter({kHiraA});
  Call(addr::TextEntry_ConvertRomaji);
  EXPECT_EQ(CountCalls(addr::Stub_Args2Ret0), 0u);
  EXPECT_EQ(Flags(0), kRomaji);
  PutRomaji(1, 'q');
  PutU16(kCount, 2);
  PutU16(kCursor, 2);
  // The stub writes a kana and still answers 1, so the status must decide and the written output
  // must be ignored.
  Converter({kHiraA}, 1);
  Call(addr::TextEntry_ConvertRomaji);
  EXPECT_EQ(Flags(0), kRomaji);
  EXPECT_EQ(S16(kCount), 2);
  // The game's converter answers 0 and writes nothing: the letters stay.
  Stub(addr::Stub_Args2Ret0, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Call(addr::TextEntry_ConvertRomaji);
  EXPECT_EQ(Flags(1), kRomaji);
  EXPECT_EQ(S16(kCount), 2);
}

// A two-byte character is never split. With a maximum of 2, 'a' leaves one byte, too few for the
// kana, so the text ends after 'a'; with 3 both fit.
TEST_F(TextEntryBufferTest, FinalFormKeepsWholeCharactersWithinTheMaximum) {
  struct Case {
    int16_t maximum;
    std::vector<std::pair<uint8_t, uint16_t>> cells;
    std::string text;
  };
  for (const Case& c : {Case{1, {{kFixedSingle, 'a'}, {kFixedSingle, 'b'}}, "a"},
                        Case{1, {{kFixedDouble, kHiraA}}, ""}, Case{3, {{kFixedSingle, 'a'}, {kFixedDouble, kHiraA}}, "a\x82\xA0"},
                        Case{2, {{kFixedSingle, 'a'}, {kFixedDouble, kHiraA}}, "a"}, Case{8, {}, ""}}) {
    PutField(c.cells, 0);
    PutU16(kMaxLength, uint16_t(c.maximum));
    PutU16(kMode, kShortField);
    // Filling the result with 0xEE makes the terminator visible: leftover zero bytes could
    // otherwise end the string even if the call had written none.
    PutBytes(kResult, std::vector<uint8_t>(8, 0xEE));
    // The last argument picks the form: 0 builds the final text, 1 the display text. The
    // short-field bit is set here and the final text still comes out unmasked.
    Call(addr::TextEntry_EditBuffer, {kMaxLength, kResult, 0});
    EXPECT_EQ(String(kResult), c.text) << c.maximum;
  }
}

TEST_F(TextEntryBufferTest, DisplayFormMasksShortFieldsAndCountsBeforeTheCaret) {
  PutField({{kFixedSingle, 'a'}, {kFixedDouble, kHiraA}, {kFixedSingle, 'b'}}, 2);
  PutU16(kMode, kShortField);
  Call(addr::TextEntry_EditBuffer, {kMaxLength, kDisplayText, 1});
  // Single-byte cells turn into '*' while the two-byte kana is shown as it is. The caret at 2 has
  // one cell of each kind before it, and the 'b' behind it is not counted.
  EXPECT_EQ(String(kDisplayText), "*\x82\xA0*");
  EXPECT_EQ(U8(kSingleBefore), 1);
  EXPECT_EQ(U8(kDoubleBefore), 1);
}

TEST_F(TextEntryBufferTest, DisplayFormScrollsToKeepTheCaretVisible) {
  // Twenty-five single cells of width 10 in a field 200 wide.
  std::vector<std::pair<uint8_t, uint16_t>> cells;
  for (int i = 0; i < 25; ++i) cells.push_back({kFixedSingle, uint16_t('a' + i)});
  PutField(cells, 25);
  Call(addr::TextEntry_EditBuffer, {kMaxLength, kDisplayText, 1});
  // The cells before the caret's last one fit once the first four are scrolled off.
  EXPECT_EQ(S16(kFirstVisible), 4);
  // Cells 4 to 23 are shown, twenty cells of width 10, which fill the 200 exactly.
  EXPECT_EQ(String(kDisplayText), "efghijklmnopqrstuvwx");
  // With the caret back at the start the first visible cell stays.
  PutU16(kCursor, 0);
  Call(addr::TextEntry_EditBuffer, {kMaxLength, kDisplayText, 1});
  EXPECT_EQ(S16(kFirstVisible), 4);
  // A text that got shorter brings it back to count - 2.
  PutU16(kCount, 3);
  // Only the count is cut to 3; the remaining cells stay in memory. The old first cell 4 is now
  // past the end, so it drops to 3 - 2 = 1 and cells 1 and 2 are shown.
  Call(addr::TextEntry_EditBuffer, {kMaxLength, kDisplayText, 1});
  EXPECT_EQ(S16(kFirstVisible), 1);
  EXPECT_EQ(String(kDisplayText), "bc");
}

}  // namespace text_entry_buffer_test
