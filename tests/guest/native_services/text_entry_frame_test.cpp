// The text-entry window's frame update and keyboard report scan, and whole entries typed by keyboard and by
// pad: typing, Japanese input, deletion, the length limit, confirm and cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_frame_test {

using namespace text_entry_fixture;

constexpr uint8_t kKeyA = 0x04, kKeyK = 0x0E, kKeyEnter = 0x28, kKeyEscape = 0x29, kKeyBackspace = 0x2A;
constexpr uint8_t kKeyLeft = 0x50;

class FrameTest : public TextEntryTest {
 protected:
  int32_t Scan() { return Signed(addr::TextEntry_ScanKeyReport, {kReport}); }
  int32_t Frame() { return Signed(addr::TextEntry_Update); }
};

TEST_F(FrameTest, ScanListsKeysNewSinceTheLastReport) {
  PutReport(0, {kKeyA, 5});
  Scan();
  EXPECT_EQ(Bytes(kNewKeys, 6), (std::vector<uint8_t>{kKeyA, 5, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(kPreviousKeys, 6), (std::vector<uint8_t>{kKeyA, 5, 0, 0, 0, 0}));
  EXPECT_EQ(U16(kHoldFrames), 0);
  PutReport(0, {kKeyA, 6, 5});
  Scan();
  EXPECT_EQ(Bytes(kNewKeys, 6), (std::vector<uint8_t>{6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(U16(kHoldFrames), 1);
  Scan();
  EXPECT_EQ(U16(kHoldFrames), 2);
  PutReport(0, {5});
  Scan();
  EXPECT_EQ(U16(kHoldFrames), 0);
  // Slot 0 holding no key never counts as held.
  PutReport(0, {});
  Scan();
  Scan();
  EXPECT_EQ(U16(kHoldFrames), 0);
  // The rollover code is always new.
  PutReport(0, {1, 1, 1, 1, 1, 1});
  Scan();
  Scan();
  EXPECT_EQ(Bytes(kNewKeys, 6), std::vector<uint8_t>(6, 1));
}

TEST_F(FrameTest, ScanHandsTheReportToTheKeyboardHandler) {
  PutEntry(kScanWords, kKeyEnter, kCommit);
  PutReport(0, {kKeyEnter});
  EXPECT_EQ(Scan(), 1);
}

TEST_F(FrameTest, QuietFrameDrawsTheWindow) {
  PutU8(kPreviousPadMode, 1);
  PutU8(kPadMode, 1);
  PutU16(kHoldFrames, 5);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(U16(kHoldFrames), 5);
  EXPECT_EQ(CountCalls(addr::GlyphText_QueueString), 1u);
  EXPECT_EQ(CallsTo(addr::GlyphText_QueueString)[0].r[3], 0u);  // colour index 0
  EXPECT_EQ(CallsTo(addr::GlyphText_QueueString)[0].r[4], kDisplayText);
  EXPECT_GE(CountCalls(addr::NativeDraw_FillRect), 1u);
  const auto floats = CallsTo(addr::ArcadeFloatTable_Get);
  ASSERT_EQ(floats.size(), 4u);  // the frame's and the text's
  EXPECT_EQ(floats.front().r3(), 1u);
  EXPECT_EQ(floats.back().r3(), 0u);
}

TEST_F(FrameTest, FirstPadFrameResetsTheSelection) {
  PutU8(kPadMode, 0);
  PutU32(kSide1 + 0x10, 0x0200);
  PutBytes(0x83BE9EA8, {3, 4, 5, 6, 7, 8, 9, 10});
  PutU16(kMode, 0x0004);
  PutU8(kKanaOn, 1);
  PutU8(kKanaScript, 1);
  PutU8(kKanaRomaji, 1);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(U8(kPadMode), 1);
  EXPECT_EQ(U8(kPreviousPadMode), 1);
  EXPECT_EQ(Bytes(0x83BE9EA8, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 99, 0}));
  EXPECT_EQ(U8(kKanaRomaji), 0);
  EXPECT_EQ(U16(kMode) & 0xF, 0x8);
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound244), 1u);
}

TEST_F(FrameTest, CountsTheComposedBytes) {
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}, {kRomaji, 0x828B}, {kFixedSingle, 'b'}}, 3);
  Frame();
  EXPECT_EQ(U8(kComposedBytes), 4);
}

TEST_F(FrameTest, EndingFrameCopiesTheTextAndClosesTheWindow) {
  PutField({{kFixedSingle, 'o'}, {kFixedSingle, 'k'}}, 2);
  PutU16(kMaxLength, 8);
  PutU32(kResultText, kResult);
  PutU8(kWindowOpen, 1);
  PutU8(kAlternatePads, 1);
  PutEntry(kScanWords, kKeyEnter, kCommit);
  PutReport(0, {kKeyEnter});
  PutU32(kReportPointer, kReport);
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(String(kResult), "ok");
  EXPECT_EQ(U8(kWindowOpen), 0);
  EXPECT_EQ(U8(kAlternatePads), 0);
  EXPECT_TRUE(CallsTo(addr::NativeDraw_FillRect).empty());
  EXPECT_TRUE(CallsTo(addr::GlyphText_QueueString).empty());
}

TEST_F(FrameTest, ConfirmedEmptyTextCountsAsCancelled) {
  PutU32(kResultText, kResult);
  PutEntry(kScanWords, kKeyEnter, kCommit);
  PutReport(0, {kKeyEnter});
  PutU32(kReportPointer, kReport);
  EXPECT_EQ(Frame(), -1);
  // Without a destination the result stands and nothing is copied.
  PutU32(kResultText, 0);
  PutReport(0, {});
  Scan();
  PutReport(0, {kKeyEnter});
  EXPECT_EQ(Frame(), 1);
}

TEST_F(FrameTest, CancelledEntryCopiesNoText) {
  PutField({{kFixedSingle, 'o'}}, 1);
  PutU32(kResultText, kResult);
  PutString(kResult, "was");
  PutEntry(kScanWords, kKeyEscape, kCancel);
  PutReport(0, {kKeyEscape});
  PutU32(kReportPointer, kReport);
  EXPECT_EQ(Frame(), -1);
  EXPECT_EQ(String(kResult), "was");
}

TEST_F(FrameTest, ShortFieldTextIsQueuedWithItsOwnColour) {
  PutU16(kMode, 0x0200);
  PutField({{kFixedSingle, 's'}}, 1);
  Frame();
  ASSERT_EQ(CountCalls(addr::GlyphText_QueueString), 1u);
  EXPECT_EQ(CallsTo(addr::GlyphText_QueueString)[0].r[3], 15u);
  EXPECT_EQ(String(kDisplayText), "*");
  EXPECT_EQ(CountCalls(addr::ArcadeFloatTable_Get), 2u);  // the frame's only: the text drawing is not called
}

// Whole entries: the window opened from a parameter record, then frame after frame.
class EntryTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    PutEntry(kScanWords, kKeyEnter, kCommit);
    PutEntry(kScanWords, kKeyEscape, kCancel);
    PutEntry(kScanWords, kKeyBackspace, kBackspace);
    PutEntry(kScanWords, kKeyLeft, kLeft);
    for (uint8_t k = 0; k < 26; ++k) PutEntry(kScanWords, kKeyA + k, uint32_t('a' + k));
    // Romaji letters' two-byte forms.
    for (uint32_t c = 'a'; c <= 'z'; ++c) PutEntry(kTwoByteForms, c - 0x20, PutCharacter(uint16_t(0x8281 + c - 'a')));
  }
  void Open(int16_t maximum, uint16_t requested, uint16_t permitted) {
    PutU16(kParams, uint16_t(maximum));
    PutU16(kParams + 2, requested);
    PutU16(kParams + 4, permitted);
    PutU32(kParams + 8, kResult);
    PutU8(kResult, 0);
    Call(addr::TextEntry_Open, {kParams});
  }
  // One keyboard frame with these keys down.
  int32_t Keys(std::vector<uint8_t> keys, uint8_t modifiers = 0) {
    PutReport(modifiers, keys);
    PutU32(kReportPointer, kReport);
    return Frame();
  }
  // One pad frame with these buttons down (the keyboard unplugged).
  int32_t Buttons(uint16_t buttons) {
    PutU32(kReportPointer, 0);
    PutU32(kSide0 + 0x10, buttons);
    return Frame();
  }
  int32_t Type(const std::string& text) {
    int32_t r = 0;
    for (const char c : text) {
      r = Keys({uint8_t(kKeyA + (c - 'a'))});
      if (r != 0) return r;
      r = Keys({});
      if (r != 0) return r;
    }
    return r;
  }
};

TEST_F(EntryTest, TypeDeleteAndConfirmByKeyboard) {
  Open(8, 0x0002, 0x00FF);
  PutU32(kReportPointer, kReport);
  PutReport(0, {});
  EXPECT_EQ(Keys({}), 0);
  EXPECT_EQ(U8(kPadMode), 1);  // opened without a report; the first typed key hands the entry to the keyboard
  EXPECT_EQ(Type("abd"), 0);
  EXPECT_EQ(U8(kPadMode), 0);
  EXPECT_EQ(Keys({kKeyBackspace}), 0);
  Keys({});
  EXPECT_EQ(Type("c"), 0);
  EXPECT_EQ(String(kDisplayText), "abc");
  EXPECT_EQ(Keys({kKeyEnter}), 1);
  EXPECT_EQ(String(kResult), "abc");
  EXPECT_EQ(U8(kWindowOpen), 0);
}

TEST_F(EntryTest, LengthLimitOfAShortField) {
  Open(32, 0x0202, 0x02FF);
  PutReport(0, {});
  Keys({});
  for (int i = 0; i < 20; ++i) {
    Keys({kKeyA});
    Keys({});
  }
  EXPECT_EQ(S16(kCount), 16);
  EXPECT_EQ(String(kDisplayText), std::string(16, '*'));
  EXPECT_EQ(Keys({kKeyEnter}), 1);
  EXPECT_EQ(String(kResult), std::string(16, 'a'));
}

TEST_F(EntryTest, CancelByKeyboard) {
  Open(8, 0x0002, 0x00FF);
  PutReport(0, {});
  Keys({});
  Type("ab");
  EXPECT_EQ(Keys({kKeyEscape}), -1);
  EXPECT_EQ(String(kResult), "");
  EXPECT_EQ(U8(kWindowOpen), 0);
}

TEST_F(EntryTest, JapaneseInputByKeyboardRomajiAndKana) {
  // Kana allowed: Hankaku/Zenkaku switches to hiragana with romaji; letters compose in their two-byte form.
  Open(16, 0x0002, 0x00FF);
  PutReport(0, {});
  Keys({});
  Keys({0x35});
  Keys({});
  EXPECT_EQ(U8(kKanaOn), 1);
  EXPECT_EQ(U16(kMode) & 0xF, 0x6);
  // Romaji letters go through the direct tables and stay composing (the game's converter converts none).
  Type("ka");
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(Flags(0), kRomaji);
  EXPECT_EQ(Code(0), 0x828B);
  EXPECT_EQ(U8(kComposedBytes), 4);
  // Enter commits the composition first, then confirms the entry.
  EXPECT_EQ(Keys({kKeyEnter}), 0);
  EXPECT_EQ(Flags(0), 0x52);
  Keys({});
  EXPECT_EQ(Keys({kKeyEnter}), 1);
  EXPECT_EQ(String(kResult), "\x82\x8B\x82\x81");
}

TEST_F(EntryTest, JapaneseInputByPadWithVoicingMark) {
  // The on-screen keyboard types kana with kana keys: key 1 gives ka, key 2 the voiced mark.
  PutEntry(kKeyKana, 1, PutCharacter(kHiraKa));
  PutEntry(kKeyKana, 2, PutCharacter(0x814A));
  Open(16, 0x0008, 0x00FF);
  // Open also lays the grid out from the game's wide keys; keep the test's single keys.
  PutSingleKeyGrid();
  EXPECT_EQ(Buttons(0), 0);
  EXPECT_EQ(Buttons(0x0080), 0);  // the first pad frame only resets the selection
  Buttons(0x0001);                // to key 1
  Buttons(0x0080);
  EXPECT_EQ(Code(0), kHiraKa);
  EXPECT_EQ(Flags(0), 0x42);
  Buttons(0x0001);  // to key 2: the voiced mark changes ka into ga
  Buttons(0x0080);
  EXPECT_EQ(S16(kCount), 1);
  EXPECT_EQ(Code(0), kHiraGa);
  EXPECT_EQ(Buttons(0x0020), 0);  // commits the composition
  EXPECT_EQ(Buttons(0x0020), 1);  // confirms
  EXPECT_EQ(String(kResult), "\x82\xAA");
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound245), 1u);
}

TEST_F(EntryTest, DeleteAndCancelByPad) {
  Open(8, 0x0002, 0x00F7);
  PutSingleKeyGrid();  // over the grid the opening laid out from the game's wide keys
  PutEntry(kKeyWords, 0, 'x');
  PutEntry(kKeyWords, 3, kCancel);
  Buttons(0);
  Buttons(0x0080);
  EXPECT_EQ(S16(kCount), 1);
  Buttons(0x0100);  // convert or back deletes with nothing to convert
  EXPECT_EQ(S16(kCount), 0);
  Buttons(0x0080);
  for (int i = 0; i < 3; ++i) Buttons(0x0001);
  EXPECT_EQ(U8(kGridSelected), 3);
  EXPECT_EQ(Buttons(0x0080), -1);
  EXPECT_EQ(U8(kWindowOpen), 0);
  EXPECT_EQ(String(kResult), "");
}

}  // namespace text_entry_frame_test
