// The text-entry window's opening, key grid, mode bits, pad buttons and first composing character.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_open_test {

using namespace text_entry_fixture;

class TextEntryOpenTest : public TextEntryTest {
 protected:
  // Fills the block that TextEntry_Open reads: maximum at 0, requested flags at 2, permitted flags
  // at 4, the guest address of the initial text at 8 and the position preset at 12. A text address
  // of 0 means there is no initial text.
  void PutParams(int16_t maximum, uint16_t requested, uint16_t permitted, uint32_t text, uint8_t preset = 0) {
    PutU16(kParams, uint16_t(maximum));
    PutU16(kParams + 2, requested);
    PutU16(kParams + 4, permitted);
    PutU32(kParams + 8, text);
    PutU8(kParams + 12, preset);
  }
  void Open() { Call(addr::TextEntry_Open, {kParams}); }
};

TEST_F(TextEntryOpenTest, SetsRepeatModesPositionAndOpensTheWindow) {
  PutParams(16, 0x00FF, 0x0086, 0, 1);
  // A preset is nine floats, 36 bytes, so preset 1 starts at 36. The values 1 to 9 all differ, so
  // a float copied to the wrong place would show.
  for (uint32_t i = 0; i < 9; ++i) PutFloat(kPositions + 36 + 4 * i, float(i + 1));
  // Alternate pads and the hold count start nonzero so that their reset by the opening can be
  // seen.
  PutU8(kAlternatePads, 1);
  PutU16(kHoldFrames, 7);
  const auto before = Snapshot();
  Open();
  EXPECT_EQ(U16(kRepeatInterval), 4);
  EXPECT_EQ(U16(kRepeatDelay), 20);
  EXPECT_EQ(U16(kHoldFrames), 0);
  EXPECT_EQ(U16(kAllowed), 0x0086);
  // Requested flags that are not permitted are dropped; without two-byte mode the bytes follow the mode.
  EXPECT_EQ(U16(kMode), 0x0086);
  EXPECT_EQ(U8(kKanaOn), 0);
  EXPECT_EQ(U8(kKanaScript), 0);
  EXPECT_EQ(U8(kKanaRomaji), 1);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(Float(kFieldPosition + 4 * i), float(i + 1));
  EXPECT_EQ(U8(kStateByte1A), 4);
  EXPECT_EQ(U8(kPadMode), 1);  // no keyboard report
  EXPECT_EQ(U8(kAlternatePads), 0);
  EXPECT_EQ(S16(kMaxLength), 16);
  EXPECT_EQ(S16(kCount), 0);
  EXPECT_EQ(S16(kCursorSeen), 99);
  EXPECT_EQ(U8(kWindowOpen), 1);
  EXPECT_EQ(U8(kGridPressed), 99);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Stub_ReturnZero}));
  // The opening may write only its own state, the grid, the stack and the open flag; the parameter
  // block and the position table must stay as they were.
  EXPECT_TRUE(before.ChangesOutside({kStateRange, kGridRange, kStack, {kWindowOpen, 1}}).empty());
}

TEST_F(TextEntryOpenTest, PermittedKanaAlwaysOnTurnsWidthModeOn) {
  struct Case {
    uint16_t requested, permitted, mode;
    uint8_t width, script, romaji;
  };
  // Permitting 0x0100 gives mode 0x0008 with nothing requested. 0x0500 adds only 0x0400, and that
  // changes the script from 1 to 0. The last two rows keep width mode off and differ in the script
  // and romaji that 0x0002 and 0x0004 select.
  for (const Case c : {Case{0, 0x0100, 0x0008, 1, 1, 1}, Case{0, 0x0500, 0x0008, 1, 0, 1},
                       Case{0x0008, 0x0008, 0x0008, 1, 1, 1}, Case{0x0002, 0x0002, 0x0002, 0, 0, 0},
                       Case{0x0004, 0x0004, 0x0004, 0, 1, 1}}) {
    PutParams(8, c.requested, c.permitted, 0);
    Open();
    EXPECT_EQ(U16(kMode), c.mode) << c.permitted;
    EXPECT_EQ(U8(kKanaOn), c.width);
    EXPECT_EQ(U8(kKanaScript), c.script);
    EXPECT_EQ(U8(kKanaRomaji), c.romaji);
  }
}

TEST_F(TextEntryOpenTest, TakesTheInitialTextWithinTheMaximum) {
  PutString(kResult, "12");
  PutParams(8, 0, 0, kResult);
  Open();
  EXPECT_EQ(S16(kCount), 2);
  // The cursor is left behind the last character taken, ready for more typing.
  EXPECT_EQ(S16(kCursor), 2);
  EXPECT_EQ(S16(kWidth), 2);
  EXPECT_EQ(Flags(0), kFixedSingle);
  EXPECT_EQ(Code(0), 0x31);
  EXPECT_EQ(Code(1), 0x32);
  EXPECT_EQ(U32(kResultText), kResult);

  // A two-byte character that does not fit is not taken; one that does is one cell of two bytes.
  PutBytes(kResult, {0x82, 0xA0, 'a', 0});
  // The maximum counts bytes, and 0x82 0xA0 is one Shift-JIS character of two. With a maximum of 1
  // it does not fit, and reading stops there: the 'a' after it is not taken although it would fit.
  PutParams(1, 0, 0, kResult);
  Open();
  EXPECT_EQ(S16(kCount), 0);
  PutParams(3, 0, 0, kResult);
  Open();
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(Flags(0), kFixedDouble);
  EXPECT_EQ(Code(0), kHiraA);
  // Count and width differ here: two cells, but 2 + 1 = 3 bytes. With a maximum of 2 only the
  // first cell is taken.
  EXPECT_EQ(S16(kWidth), 3);
  PutParams(2, 0, 0, kResult);
  Open();
  EXPECT_EQ(S16(kCount), 1);
}

TEST_F(TextEntryOpenTest, WithoutTextClearsTheFirstEightyCells) {
  // 81 cells are filled, one more than the opening clears, so that cell 80 shows where the
  // clearing ends.
  for (int i = 0; i < 81; ++i) PutCell(i, 0x51, 0x41);
  PutParams(8, 0, 0, 0);
  Open();
  EXPECT_EQ(Flags(79), 0);
  EXPECT_EQ(Code(79), 0);
  EXPECT_EQ(Flags(80), 0x51);
}

TEST_F(TextEntryOpenTest, KeyboardReportGivesPreviousKeysAndConfirmHeldLeavesPadMode) {
  PutReport(0, {4, 5, 6, 7, 8, 9});
  // The opening finds the report through this pointer. Its keys become the previous keys, so a key
  // already down when the window opens does not count as newly pressed.
  PutU32(kReportPointer, kReport);
  // A leftover new key, which the opening must clear.
  PutU8(kNewKeys, 3);
  PutParams(8, 0, 0, 0);
  Open();
  EXPECT_EQ(Bytes(kPreviousKeys, 6), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Bytes(kNewKeys, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(U8(kPadMode), 1);
  // Pad mode was still 1 after the first opening with the same report, so this held button is what
  // makes the second one start outside pad mode.
  PutU16(kSharedInput0 + 4, 0x0080);
  Open();
  EXPECT_EQ(U8(kPadMode), 0);
}

TEST_F(TextEntryOpenTest, KeyGridLaysOutWideKeysAndBreaksRowsAfterAKey) {
  // Key 2 is three cells wide at column 2; key 20 starts at column 14 of its row and is two wide.
  PutBytes(kWideKeys, {2, 2, 3, 17, 13, 2});
  // Each wide key is given as key, column and width. Key 2 fills columns 2 to 4, so key 3 starts
  // at 5 and key 12 at 14, which fills row 0 and puts key 13 at the start of row 1.
  Call(addr::TextEntry_BuildKeyGrid);
  auto key = [&](uint32_t k) { return Bytes(kGridKeys + 3 * k, 3); };
  EXPECT_EQ(key(0), (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(key(2), (std::vector<uint8_t>{2, 0, 3}));
  EXPECT_EQ(key(3), (std::vector<uint8_t>{5, 0, 1}));
  EXPECT_EQ(key(12), (std::vector<uint8_t>{14, 0, 1}));
  EXPECT_EQ(key(13), (std::vector<uint8_t>{0, 1, 1}));
  // Counting from key 13, key 17 would fall at column 4. Its column 13 is taken from the wide-key
  // table, but the running column advances only by the width, 4 + 2, so key 18 is at 6.
  EXPECT_EQ(key(17), (std::vector<uint8_t>{13, 1, 2}));
  EXPECT_EQ(key(18), (std::vector<uint8_t>{6, 1, 1}));
  EXPECT_EQ(U8(kGridPressed), 99);
  EXPECT_EQ(U8(kGridPressFrames), 0);
}

TEST_F(TextEntryOpenTest, KeyAtCellReadsTheCellMap) {
  // The map has 15 bytes per row, so column 14 of row 5 is byte 89, the last of six rows. The call
  // takes the column first.
  PutU8(kCellMap + 15 * 5 + 14, 73);
  EXPECT_EQ(Call(addr::TextEntry_KeyAtCell, {14, 5}), 73u);
  EXPECT_EQ(Call(addr::SoftKeyboard_KeyAt, {0, 0}), 0u);
}

TEST_F(TextEntryOpenTest, ApplyModeFollowsTheThreeModeBytes) {
  struct Case {
    uint8_t width, script, romaji;
    uint16_t bits;
  };
  for (const Case c : {Case{1, 0, 1, 0xA}, Case{1, 1, 0, 0x8}, Case{1, 1, 1, 0x6}, Case{1, 2, 0, 0x9},
                       Case{1, 3, 1, 0x7}, Case{0, 2, 1, 0x2}}) {
    // The upper twelve bits must survive and the low four must be replaced. None of the expected
    // results is 5, so low bits left over from this value would fail every case.
    PutU16(kMode, 0xFFF5);
    PutU8(kKanaOn, c.width);
    PutU8(kKanaScript, c.script);
    PutU8(kKanaRomaji, c.romaji);
    Call(addr::TextEntry_ApplyMode);
    EXPECT_EQ(U16(kMode), 0xFFF0 | c.bits) << int(c.width) << int(c.script) << int(c.romaji);
  }
}

TEST_F(TextEntryOpenTest, LeavingWidthModeCommitsAnOpenComposition) {
  // The fixture's kana byte is off here, so applying the mode leaves width mode while cell 1 is
  // still being composed. The cell must be closed first, because composing belongs to the mode
  // being left.
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}}, 2);
  Call(addr::TextEntry_ApplyMode);
  EXPECT_EQ(Flags(1), 0x52);
  EXPECT_EQ(U16(kMode) & 0xF, 0x2);
}

TEST_F(TextEntryOpenTest, PadButtonsOfTheChosenSides) {
  // Only the low half of the word at 0x10 counts, so 0x00010001 gives 0x0001. From 0xFC02 at 0x1C
  // only 0x0002 comes through, which makes 0x0003 for this side. The argument is a mask of sides,
  // and mask 3 joins both results.
  PutU32(kSide0 + 0x10, 0x00010001);
  PutU16(kSide0 + 0x1C, 0xFC02);
  PutU32(kSide1 + 0x10, 0x0080);
  PutU16(kSide1 + 0x1C, 0x0200);
  EXPECT_EQ(Call(addr::TextEntry_ReadPadButtons, {1}), 0x0003u);
  EXPECT_EQ(Call(addr::TextEntry_ReadPadButtons, {2}), 0x0280u);
  EXPECT_EQ(Call(addr::TextEntry_ReadPadButtons, {3}), 0x0283u);
  EXPECT_EQ(Call(addr::TextEntry_ReadPadButtons, {0}), 0u);
  // In game mode 3 the stored mask replaces the argument: asking for side 1 returns the buttons of
  // side 2.
  PutU8(kGameMode, 3);
  PutU8(kGameModeMask, 2);
  EXPECT_EQ(Call(addr::TextEntry_ReadPadButtons, {1}), 0x0280u);
  // The alternate mask takes precedence even over game mode 3, which is still set.
  PutU8(kAlternatePads, 1);
  PutU8(kAlternateMask, 1);
  EXPECT_EQ(Call(addr::TextEntry_ReadPadButtons, {2}), 0x0003u);
}

TEST_F(TextEntryOpenTest, FirstComposingCharacter) {
  // An empty field and a field of fixed cells both give -1.
  EXPECT_EQ(Signed(addr::TextEntry_FindFirstChar), -1);
  PutField({{kFixedSingle, 'a'}, {kFixedDouble, kHiraA}}, 2);
  EXPECT_EQ(Signed(addr::TextEntry_FindFirstChar), -1);
  // A romaji cell counts as uncommitted too, so the answer is cell 1 and not the composing cell 2.
  PutField({{kFixedSingle, 'a'}, {kRomaji, 0x8281}, {kComposing, kHiraA}}, 2);
  EXPECT_EQ(Signed(addr::TextEntry_FirstUncommitted), 1);
}

}  // namespace text_entry_open_test
