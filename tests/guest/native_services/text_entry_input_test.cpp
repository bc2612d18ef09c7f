// The text-entry window's keyboard handler and the on-screen keyboard worked with the pad.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_input_test {

using namespace text_entry_fixture;

// Bits of the mode halfword at kMode that sit above its low four bits. The handler sets or flips
// the first four, while these tests set kCaseLock themselves to show that neither Shift nor Caps
// Lock then takes effect.
constexpr uint16_t kShift = 0x0010, kAlt = 0x0020, kCapsLock = 0x0040, kInsert = 0x0080, kCaseLock = 0x1000;
constexpr uint16_t kRomajiMode = 0x0004;
// Key numbers are USB HID usage codes, as a keyboard report carries them. They also index the
// kScanWords table that SetUp fills.
constexpr uint8_t kKeyA = 0x04, kKeyB = 0x05, kKeyEnter = 0x28, kKeyCaps = 0x39, kKeyInsert = 0x49;
constexpr uint8_t kKeyHankaku = 0x35, kKeyKana = 0x88;

// Supplies a keyboard state in which every mode flag is allowed and three keys have a code to
// type. Tests narrow the allowed flags or change the repeat values where their case needs it, then
// drive the handler through Handle.
class KeyboardTest : public TextEntryTest {
 protected:
  void SetUp() override {
    TextEntryTest::SetUp();
    // The handler masks the mode word with this value, so a narrower mask here would hide the
    // Shift, Caps Lock and Insert bits from the tests that look for them.
    PutU16(kAllowed, 0xFFFF);
    PutU16(kRepeatInterval, 4);
    PutU16(kRepeatDelay, 20);
    PutEntry(kScanWords, kKeyA, 'a');
    PutEntry(kScanWords, kKeyB, 'b');
    PutEntry(kScanWords, kKeyEnter, kCommit);
  }
  // The scanned report's new keys as the scan leaves them, then the handler.
  int32_t Handle(uint8_t modifiers, std::vector<uint8_t> keys, std::vector<uint8_t> fresh, uint8_t kind = 1) {
    // The report lists all keys that are down, while kNewKeys lists only those that went down
    // since the last scan. A key passed in `keys` but left out of `fresh` therefore counts as held
    // and can type only through the repeat.
    PutReport(modifiers, keys, kind);
    // All six slots are written, with zero for the unused ones, so that new keys from an earlier
    // Handle call in the same test are not typed again.
    for (uint32_t i = 0; i < 6; ++i) PutU8(kNewKeys + i, i < fresh.size() ? fresh[i] : 0);
    return Signed(addr::TextEntry_HandleKeyboard, {kReport});
  }
};

TEST_F(KeyboardTest, ShiftAndAltOnlyOnTheirExactModifierBytes) {
  struct Case {
    uint8_t modifiers;
    uint16_t bits;
  };
  // The whole modifier byte is compared, not single bits. Either Shift alone or both together
  // (0x02, 0x20, 0x22) count, but 0x03 adds Control and gives nothing, and 0x06, Shift with Alt,
  // sets neither bit.
  for (const Case c : {Case{0x02, kShift}, Case{0x20, kShift}, Case{0x22, kShift}, Case{0x03, 0}, Case{0x04, kAlt},
                       Case{0x44, kAlt}, Case{0x06, 0}, Case{0, 0}}) {
    PutU16(kMode, 0);
    Handle(c.modifiers, {}, {});
    EXPECT_EQ(U16(kMode) & (kShift | kAlt), c.bits) << int(c.modifiers);
  }
  // The same byte 0x02 set the Shift bit in the first case above; only kCaseLock differs here.
  PutU16(kMode, kCaseLock);
  Handle(0x02, {}, {});
  EXPECT_EQ(U16(kMode) & kShift, 0);
}

TEST_F(KeyboardTest, CapsLockAndInsertKeys) {
  // Start in kana with script 1, so that the change to script 0, letters, can be seen.
  PutU8(kKanaOn, 1);
  PutU8(kKanaScript, 1);
  Handle(0, {kKeyCaps}, {kKeyCaps});
  EXPECT_EQ(U16(kMode) & kCapsLock, 0);  // without Shift: letters
  EXPECT_EQ(U8(kKanaScript), 0);
  PutU8(kKanaScript, 1);
  // With Shift the key works on the Caps Lock bit and leaves the script at 1.
  Handle(0x02, {kKeyCaps}, {kKeyCaps});
  EXPECT_EQ(U16(kMode) & kCapsLock, kCapsLock);
  EXPECT_EQ(U8(kKanaScript), 1);
  // This replaces the whole mode word and so also clears the Caps Lock bit set just before. The
  // check then shows that the key did not set it again.
  PutU16(kMode, kCaseLock);
  Handle(0x02, {kKeyCaps}, {kKeyCaps});
  EXPECT_EQ(U16(kMode) & kCapsLock, 0);
  // Insert flips its bit on each new press, 0 to 0x0080 and back to 0, and kCaseLock, still set in
  // the word, does not stop it.
  Handle(0, {kKeyInsert}, {kKeyInsert});
  EXPECT_EQ(U16(kMode) & kInsert, kInsert);
  Handle(0, {kKeyInsert}, {kKeyInsert});
  EXPECT_EQ(U16(kMode) & kInsert, 0);
}

TEST_F(KeyboardTest, JapaneseInputKeys) {
  // Has 0x0008 set and 0x0100 clear, the combination in which the key can switch kana both on and
  // off. The last cases of the test change one or the other.
  PutU16(kAllowed, 0x00FF);
  Handle(0, {kKeyHankaku}, {kKeyHankaku});
  EXPECT_EQ(U8(kKanaOn), 1);
  EXPECT_EQ(U8(kKanaScript), 1);
  EXPECT_EQ(U8(kKanaRomaji), 1);
  // Kana on, script 1 and romaji 1 give the low bits 0x6, the same row that
  // ApplyModeFollowsTheThreeModeBytes checks.
  EXPECT_EQ(U16(kMode) & 0xF, 0x6);
  // The modifier decides what the kana key does: Shift selects script 2, Alt flips romaji and
  // keeps the script, and no modifier selects script 1.
  Handle(0x02, {kKeyKana}, {kKeyKana});
  EXPECT_EQ(U8(kKanaScript), 2);
  Handle(0x04, {kKeyKana}, {kKeyKana});
  EXPECT_EQ(U8(kKanaRomaji), 0);
  EXPECT_EQ(U8(kKanaScript), 2);
  Handle(0, {kKeyKana}, {kKeyKana});
  EXPECT_EQ(U8(kKanaScript), 1);
  // A second press of the same key turns kana off and returns the script to 0. The refusals below
  // start from this state.
  Handle(0, {kKeyHankaku}, {kKeyHankaku});
  EXPECT_EQ(U8(kKanaOn), 0);
  EXPECT_EQ(U8(kKanaScript), 0);
  // Not on a keyboard of another kind, nor where kana must stay on or is not allowed.
  Handle(0, {kKeyHankaku}, {kKeyHankaku}, 0);
  EXPECT_EQ(U8(kKanaOn), 0);
  PutU16(kAllowed, 0xFFFF & ~0x0008);
  Handle(0, {kKeyHankaku}, {kKeyHankaku});
  EXPECT_EQ(U8(kKanaOn), 0);
  // 0x0008 is allowed here, but 0x0100 is set as well, and that alone makes the key do nothing.
  PutU16(kAllowed, 0x0108);
  Handle(0, {kKeyHankaku}, {kKeyHankaku});
  EXPECT_EQ(U8(kKanaOn), 0);
}

TEST_F(KeyboardTest, ModeIsHeldToTheAllowedFlags) {
  PutU16(kAllowed, 0x0002);
  // Bit 0x0080 is already set and modifier 0x02 asks for Shift, 0x0010. Masked with 0x0002,
  // neither is left.
  PutU16(kMode, 0x0082);
  Handle(0x02, {}, {});
  EXPECT_EQ(U16(kMode), 0x0002);
}

TEST_F(KeyboardTest, NewKeysAreTypedUntilOneEndsTheEntry) {
  // The new keys are applied in slot order, and 0 means that the entry goes on.
  EXPECT_EQ(Handle(0, {kKeyA, kKeyB}, {kKeyA, kKeyB}), 0);
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(Code(1), 'b');
  // Enter on a fixed field confirms; the key after it is not applied.
  EXPECT_EQ(Handle(0, {kKeyEnter, kKeyA}, {kKeyEnter, kKeyA}), 1);
  // Had the A after Enter been applied, the count would be 3.
  EXPECT_EQ(S16(kCount), 2);
}

TEST_F(KeyboardTest, HeldKeyRepeatsFromTheDelayAtTheInterval) {
  // The key is in the previous keys and in the report but not among the new keys, so any character
  // that appears comes from the repeat.
  PutU8(kPreviousKeys, kKeyA);
  int typed = 0;
  for (int16_t hold = 0; hold <= 32; ++hold) {
    // The test writes the hold count before each call, so the result depends on this value and not
    // on how the handler itself counts frames.
    PutU16(kHoldFrames, uint16_t(hold));
    const int16_t before = S16(kCount);
    Handle(0, {kKeyA}, {});
    if (S16(kCount) != before) {
      ++typed;
      // Both conditions matter: 16 is a multiple of the interval 4 but lies before the delay of
      // 20, and 21 is past the delay but off the interval.
      EXPECT_TRUE(hold >= 20 && hold % 4 == 0) << hold;
    }
  }
  EXPECT_EQ(typed, 4);  // 20, 24, 28, 32
}

TEST_F(KeyboardTest, ZeroRepeatIntervalRepeatsNothing) {
  PutU16(kRepeatInterval, 0);
  PutU8(kPreviousKeys, kKeyA);
  // 40 frames is well past the delay of 20 and would repeat with the interval of 4, so the zero
  // interval is what holds the key back.
  PutU16(kHoldFrames, 40);
  Handle(0, {kKeyA}, {});
  EXPECT_EQ(S16(kCount), 0);
}

TEST_F(KeyboardTest, TypingLeavesPadModeAndBringsRomajiBack) {
  PutU8(kPadMode, 1);
  PutU8(kPreviousPadMode, 1);
  PutU8(kKanaOn, 1);
  PutU8(kKanaScript, 1);
  // The mask is 0x000E. Romaji can come back because 0x0004 is in it, and the mode then shows 0x6.
  // With a mask of 0, further down, romaji stays off.
  PutU16(kAllowed, 0x0004 | 0x0008 | 0x0002);
  Call(addr::TextEntry_UseKeyboard);
  EXPECT_EQ(U8(kPadMode), 0);
  EXPECT_EQ(U8(kKanaRomaji), 1);
  EXPECT_EQ(U16(kMode) & 0xF, 0x6);
  PutU8(kKanaRomaji, 0);
  PutU16(kAllowed, 0);
  Call(addr::TextEntry_UseKeyboard);
  EXPECT_EQ(U8(kKanaRomaji), 0);
}

// Works the on-screen keyboard on a grid of 15 columns and 6 rows. Every key is one cell wide at
// first, so a key's number equals row * 15 + column.
class PadTest : public TextEntryTest {
 protected:
  void SetUp() override {
    TextEntryTest::SetUp();
    PutU16(kAllowed, 0x00FF);
    PutSingleKeyGrid();
  }
  int32_t Pad(uint16_t buttons) {
    // Buttons go into the word of the first side, and each Pad call stands for one frame of input.
    PutU32(kSide0 + 0x10, buttons);
    return Signed(addr::SoftKeyboard_HandlePad);
  }
  void Select(uint8_t column, uint8_t row) {
    PutU8(kGrid, column);
    PutU8(kGrid + 1, row);
    // The selected key is stored next to the column and row, so the three must agree. Column 1 of
    // row 1 is key 16.
    PutU8(kGridSelected, uint8_t(row * 15 + column));
  }
};

TEST_F(PadTest, MovesWrapOnTheGrid) {
  struct Case {
    uint8_t column, row;
    uint16_t buttons;
    uint8_t to_column, to_row;
  };
  // Bits 0x0001, 0x0002, 0x0004 and 0x0008 move right, left, down and up. Left from column 0 gives
  // 14 and up from row 0 gives 5. 0x0009 moves on both axes at once, from (4, 2) to (5, 1).
  for (const Case c : {Case{0, 0, 0x0002, 14, 0}, Case{0, 0, 0x0008, 0, 5}, Case{14, 1, 0x0001, 0, 1},
                       Case{3, 5, 0x0004, 3, 0}, Case{4, 2, 0x0009, 5, 1}}) {
    Select(c.column, c.row);
    ClearCalls();
    Pad(c.buttons);
    EXPECT_EQ(U8(kGrid), c.to_column) << int(c.column) << " " << c.buttons;
    EXPECT_EQ(U8(kGrid + 1), c.to_row);
    // The cell and key that were left are kept beside the new ones. For the move from (14, 1) the
    // old key is 29.
    EXPECT_EQ(U8(kGrid + 2), c.column);
    EXPECT_EQ(U8(kGrid + 3), c.row);
    EXPECT_EQ(U8(kGridSelected + 1), c.row * 15 + c.column);
    // A diagonal move also plays the sound once, not once per axis.
    EXPECT_EQ(CountCalls(addr::NativeSvc_PlayCursorSound), 1u);
  }
  // A wide key is left in one step.
  Select(2, 0);
  // A grid entry is column, row and width. Key 2 now covers columns 2 to 4, so one step to the
  // right lands on 5.
  PutBytes(kGridKeys + 3 * 2, {2, 0, 3});
  Pad(0x0001);
  EXPECT_EQ(U8(kGrid), 5);
}

TEST_F(PadTest, PressTypesTheSelectedKeyAndShowsItPressed) {
  PutU16(kMode, 0x0002);
  PutEntry(kKeyWords, 16, 'q');
  Select(1, 1);
  EXPECT_EQ(Pad(0x0080), 0);
  EXPECT_EQ(Code(0), 'q');
  EXPECT_EQ(U8(kGridPressed), 16);
  // The press sets the counter to 10 and does not count down in the same call. Nine idle calls
  // leave 1, and the tenth releases the key, which 99 marks.
  EXPECT_EQ(U8(kGridPressFrames), 10);
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound241), 1u);
  for (int i = 0; i < 9; ++i) Pad(0);
  EXPECT_EQ(U8(kGridPressed), 16);
  Pad(0);
  EXPECT_EQ(U8(kGridPressed), 99);
  // A key whose code confirms the entry plays the other sound.
  PutEntry(kKeyWords, 16, kCommit);
  EXPECT_EQ(Pad(0x0080), 1);
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound242), 1u);
}

TEST_F(PadTest, CommitAndOnlyTheFirstButtonIsTaken) {
  PutField({{kFixedSingle, 'a'}}, 1);
  // Confirm, 0x0020, and back, 0x0100, arrive together. Confirm wins and the cell stays; back
  // alone in the next call removes it and returns 0.
  EXPECT_EQ(Pad(0x0020 | 0x0100), 1);
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound245), 1u);
  EXPECT_EQ(S16(kCount), 1);
  EXPECT_EQ(Pad(0x0100), 0);  // convert or back: back
  EXPECT_EQ(S16(kCount), 0);
}

TEST_F(PadTest, RomajiIsTurnedOffOnTheOnScreenKeyboard) {
  PutU16(kMode, kRomajiMode | 0x0002);
  PutU8(kKanaOn, 1);
  PutU8(kKanaScript, 1);
  PutU8(kKanaRomaji, 1);
  // No button is needed: a plain frame drops romaji and rebuilds the low mode bits, from 0x6 to
  // 0x8.
  Pad(0);
  EXPECT_EQ(U8(kKanaRomaji), 0);
  EXPECT_EQ(U16(kMode) & 0xF, 0x8);
}

TEST_F(PadTest, ModeButtonCycle) {
  struct Case {
    uint8_t script;
    bool caps;
    uint8_t to_script;
    bool to_caps;
  };
  PutU8(kKanaOn, 1);
  // The button walks four states: letters, script 1, script 2, letters with Caps Lock, then plain
  // letters again. Each row starts from the state the row before it ended in.
  for (const Case c : {Case{0, false, 1, false}, Case{1, false, 2, false}, Case{2, false, 0, true},
                       Case{0, true, 0, false}}) {
    PutU8(kKanaScript, c.script);
    PutU16(kMode, c.caps ? kCapsLock : 0);
    ClearCalls();
    Pad(0x0200);
    EXPECT_EQ(U8(kKanaScript), c.to_script) << int(c.script);
    EXPECT_EQ((U16(kMode) & kCapsLock) != 0, c.to_caps) << int(c.script);
    EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound241), 1u);
  }
  // With no kana flag allowed the two script states are skipped, and the button goes from plain
  // letters straight to Caps Lock.
  PutU16(kAllowed, 0);
  PutU8(kKanaScript, 0);
  PutU16(kMode, 0);
  Pad(0x0200);
  EXPECT_EQ(U16(kMode) & kCapsLock, kCapsLock);
}

TEST_F(PadTest, KanaButtonSwitchesKanaOnAndOff) {
  Pad(0x0040);
  EXPECT_EQ(U8(kKanaOn), 1);
  Pad(0x0040);
  EXPECT_EQ(U8(kKanaOn), 0);
  // Both presses play the sound; the calls are not cleared in between, so the count covers on and
  // off together.
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound241), 2u);
}

}  // namespace text_entry_input_test
