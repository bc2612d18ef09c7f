// The text-entry window's edit codes: commit, cancel, deletion, cursor moves, conversion, voicing marks,
// small kana and the input-mode codes.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_edit_test {

using namespace text_entry_fixture;

// Caps Lock and Shift are bits of the word at kMode, while kAllowKana is tested in the word at
// kAllowed. The low four bits of kMode hold the input-mode number, so the tests mask with 0xF
// before comparing it.
constexpr uint16_t kCapsLock = 0x0040, kShift = 0x0010, kAllowKana = 0x0008;

// Each test lays out a field in guest memory, sends codes one at a time and reads the records
// back, so nothing is checked through drawing.
class TextEntryEditTest : public TextEntryTest {
 protected:
  // The result is 0 while the entry goes on, 1 when it is confirmed and -1 when it is abandoned,
  // which is why it must be read as signed.
  int32_t Apply(uint32_t code) { return Signed(addr::TextEntry_ApplyCode, {code}); }
  // Writes only the three kana bytes. The mode word at kMode keeps its old value, so a test that
  // depends on Caps Lock has to set that word itself.
  void Modes(uint8_t on, uint8_t script, uint8_t romaji) {
    PutU8(kKanaOn, on);
    PutU8(kKanaScript, script);
    PutU8(kKanaRomaji, romaji);
  }
};

// Three further codes confirm just as kCommit does when no cell is still being composed. An empty
// field may change nothing but stack memory.
TEST_F(TextEntryEditTest, CommitOnAnEmptyOrFixedFieldConfirms) {
  const auto before = Snapshot();
  EXPECT_EQ(Apply(kCommit), 1);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  PutField({{kFixedSingle, 'a'}}, 1);
  for (const uint32_t code : {100000u, 100046u, 100049u}) EXPECT_EQ(Apply(code), 1);
}

// Committing sets 0x50 in the flags and drops the romaji bit 0x20, even on a cell that was already
// fixed: 0x11 becomes 0x51, 0x42 becomes 0x52, and 0x61 becomes 0x51 past the cursor. The cursor
// moves from 2 to 4, the cell after the last composing one.
TEST_F(TextEntryEditTest, CommitFixesTheWholeCompositionAndPutsTheCursorAfterIt) {
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}, {kRomaji, 0x828B}, {kComposing, kHiraKa}}, 2);
  PutU8(kComposedBytes, 6);
  EXPECT_EQ(Apply(kCommit), 0);
  EXPECT_EQ(Flags(0), 0x51);
  EXPECT_EQ(Flags(1), 0x52);
  EXPECT_EQ(Flags(2), 0x51);  // beyond the cursor the romaji cell keeps its width bits
  EXPECT_EQ(Flags(3), 0x52);
  EXPECT_EQ(S16(kCursor), 4);
  EXPECT_EQ(U8(kComposedBytes), 0);
  // Before the cursor a romaji cell becomes two columns wide.
  PutField({{kRomaji, 0x828B}}, 1);
  // With the cursor at 1, cell 0 lies before it, so 0x61 ends as 0x52 instead of 0x51.
  Apply(kCommit);
  EXPECT_EQ(Flags(0), 0x52);
}

// The field is left intact on this path; the -1 result and the sound are the only effects checked.
TEST_F(TextEntryEditTest, CancelWithoutCompositionAbandonsTheEntry) {
  PutField({{kFixedSingle, 'a'}}, 1);
  EXPECT_EQ(Apply(kCancel), -1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::NativeSvc_PlaySound243}));
  EXPECT_EQ(S16(kCount), 1);
}

// Cells 1 and 2 go and 'b' slides from cell 3 into cell 1. The width falls from 1+2+2+1 = 6 to 2,
// and the cursor returns to where the composition began.
TEST_F(TextEntryEditTest, CancelRemovesExactlyTheComposition) {
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}, {kComposing, kHiraKa}, {kFixedSingle, 'b'}}, 3);
  EXPECT_EQ(Apply(kCancel), 0);
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(S16(kCursor), 1);
  EXPECT_EQ(S16(kWidth), 2);
  EXPECT_EQ(Code(1), 'b');
  // Cells freed at the end must have their flags cleared, or stale composing flags would remain
  // behind the text.
  EXPECT_EQ(Flags(3), 0);
  EXPECT_TRUE(CallsTo(addr::NativeSvc_PlaySound243).empty());
}

// With the cursor at 1, the cell before it is committed text while cell 1 is composing, so nothing
// is deleted. One step further right, the composing cell itself can go.
TEST_F(TextEntryEditTest, BackspaceStopsAtTheComposition) {
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}}, 1);
  Apply(kBackspace);
  EXPECT_EQ(S16(kCount), 2);  // the committed text before the composition stays
  PutU16(kCursor, 2);
  Apply(kBackspace);
  EXPECT_EQ(S16(kCount), 1);
  EXPECT_EQ(S16(kCursor), 1);
  EXPECT_EQ(S16(kWidth), 1);
  EXPECT_EQ(Flags(1), 0);
  // Without a composition it deletes anywhere after the start.
  PutField({{kFixedSingle, 'a'}, {kFixedDouble, kHiraA}, {kFixedSingle, 'b'}}, 2);
  // Removes cell 1, the wide one before the cursor, so the width drops from 4 to 2.
  Apply(kBackspace);
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(Code(1), 'b');
  EXPECT_EQ(S16(kWidth), 2);
  PutU16(kCursor, 0);
  Apply(kBackspace);
  EXPECT_EQ(S16(kCount), 2);
}

// Unlike backspace, this takes the cell under the cursor, so the cursor index stays at 1 while the
// following cell moves into its place.
TEST_F(TextEntryEditTest, DeleteRemovesTheCellAtTheCursor) {
  PutField({{kFixedSingle, 'a'}, {kFixedDouble, kHiraA}, {kFixedSingle, 'b'}}, 1);
  Apply(kDelete);
  EXPECT_EQ(S16(kCount), 2);
  EXPECT_EQ(S16(kCursor), 1);
  EXPECT_EQ(S16(kWidth), 2);
  EXPECT_EQ(Code(1), 'b');
  // Two cells are left, so index 2 is just past the last one and there is no cell to remove.
  PutU16(kCursor, 2);
  const auto before = Snapshot();
  Apply(kDelete);  // at the end: nothing
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  // A committed cell under the cursor stays while a composition exists.
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}}, 0);
  Apply(kDelete);
  EXPECT_EQ(S16(kCount), 2);
}

// Cells 2 and 3 are composing, so the cursor is held between 2 and 4 inclusive; 4 is the position
// after the last cell. With only fixed cells the range is 0 to the count.
TEST_F(TextEntryEditTest, CursorMovesStayInsideTheComposition) {
  PutField({{kFixedSingle, 'a'}, {kFixedSingle, 'b'}, {kComposing, kHiraA}, {kComposing, kHiraKa}}, 3);
  Apply(kLeft);
  EXPECT_EQ(S16(kCursor), 2);
  Apply(kLeft);
  EXPECT_EQ(S16(kCursor), 2);
  Apply(kRight);
  Apply(kRight);
  EXPECT_EQ(S16(kCursor), 4);
  Apply(kRight);
  EXPECT_EQ(S16(kCursor), 4);
  PutField({{kFixedSingle, 'a'}, {kFixedSingle, 'b'}}, 1);
  Apply(kLeft);
  Apply(kLeft);
  EXPECT_EQ(S16(kCursor), 0);
  Apply(kRight);
  Apply(kRight);
  Apply(kRight);
  EXPECT_EQ(S16(kCursor), 2);
}

// The mark is merged into the existing cell, so the count stays 1. In Shift-JIS the voiced form
// normally follows the plain one and the semi-voiced form comes after that: 0x836E gives 0x836F or
// 0x8370. Vu is an exception, far from U. Characters without the requested form stay as they are.
TEST_F(TextEntryEditTest, VoicingMarksChangeTheCharacterBeforeTheCursor) {
  struct Case {
    uint16_t before;
    uint32_t mark;
    uint16_t after;
  };
  for (const Case c : {Case{kHiraKa, 0x814A, kHiraGa}, Case{kKataU, 0x814A, kKataVu}, Case{kHiraHa, 0x814B, kHiraPa},
                       Case{kHiraKa, 0x814B, kHiraKa}, Case{0x836E, 0x814A, 0x836F}, Case{0x836E, 0x814B, 0x8370},
                       Case{kHiraA, 0x814A, kHiraA}}) {
    PutField({{kComposing, c.before}}, 1);
    Apply(c.mark);
    EXPECT_EQ(Code(0), c.after) << std::hex << c.before;
    EXPECT_EQ(S16(kCount), 1);
  }
  // At the start of the field there is nothing to change.
  PutField({{kComposing, kHiraKa}}, 0);
  const auto before = Snapshot();
  Apply(0x814A);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

// The small form usually sits one code below the full one, as 0x82C1 does below 0x82C2, but small
// katakana ka and ke are at 0x8395 and 0x8396. Hiragana ka has no small form here and is kept. The
// cell must remain composing.
TEST_F(TextEntryEditTest, SmallKanaToggle) {
  struct Case {
    uint16_t before, after;
  };
  for (const Case c : {Case{kHiraTsu, 0x82C1}, Case{0x82C1, kHiraTsu}, Case{0x834A, 0x8395}, Case{0x8396, 0x8350},
                       Case{0x838F, 0x838E}, Case{kHiraKa, kHiraKa}}) {
    PutField({{kComposing, c.before}}, 1);
    Apply(100041);
    EXPECT_EQ(Code(0), c.after) << std::hex << c.before;
    EXPECT_EQ(Flags(0), kComposing);
  }
}

// 0x8140 is the two-byte space of Shift-JIS, inserted here with kana on.
TEST_F(TextEntryEditTest, ConvertWithoutCompositionInsertsASpace) {
  PutU8(kKanaOn, 1);
  Apply(kConvert);
  EXPECT_EQ(Code(0), 0x8140);
  EXPECT_EQ(S16(kCount), 1);
}

TEST_F(TextEntryEditTest, ConvertWithACompositionRunsTheConversionStep) {
  PutField({{kComposing, kHiraA}}, 1);
  // A nonzero request is planted beforehand so the test can show that the conversion step clears
  // it.
  PutU8(kConvertRequest, 4);
  Apply(100034);
  EXPECT_EQ(U8(kConvertRequest), 0);
  EXPECT_EQ(CountCalls(addr::Stub_Args3Ret0), 1u);
  EXPECT_EQ(U8(kConversionActive), 0);  // the dictionary has no candidates
  EXPECT_EQ(S16(kCount), 1);
}

TEST_F(TextEntryEditTest, CodesDuringAConversionSetTheirRequest) {
  // A conversion held open by a dictionary that keeps it: each code hands over its request.
  PutField({{kComposing, kHiraA}}, 1);
  // Requests in this test run from 1 to 6, so 0xFF can only mean that the dictionary stub was
  // never entered.
  uint8_t seen = 0xFF;
  Stub(addr::Stub_Args3Ret0, [&](vela::PPCContext& c, uint8_t*) {
    seen = U8(kConvertRequest);
    c.r3.u64 = 0;
  });
  struct Case {
    uint32_t code;
    uint16_t mode;
    uint8_t request;
  };
  // Shift turns the request of 100034 from 1 into 2. Backspace becomes request 6 here and must not
  // delete a cell, which the count check confirms.
  for (const Case c : {Case{100028, 0, 4}, Case{100029, 0, 3}, Case{100030, 0, 1}, Case{100031, 0, 2},
                       Case{100035, 0, 5}, Case{100034, 0, 1}, Case{100034, kShift, 2}, Case{100002, 0, 6}}) {
    // Both bytes are set again for every case, so no case depends on what the previous code left
    // behind.
    PutU8(kConversionActive, 1);
    PutU8(kCandidatesLoaded, 1);
    PutU16(kMode, c.mode);
    Apply(c.code);
    EXPECT_EQ(U8(kConvertRequest), c.request) << c.code;
    EXPECT_EQ(S16(kCount), 1);
  }
  EXPECT_EQ(seen, 0xFF);  // with candidates loaded the dictionary is not asked again
}

// With only fixed text, 100048 does nothing at all, while 100047 deletes like backspace. With a
// composition, both play the other sound.
TEST_F(TextEntryEditTest, PadConvertCodesAndTheirSounds) {
  PutField({{kFixedSingle, 'a'}}, 1);
  Apply(100048);
  EXPECT_TRUE(Calls().empty());
  Apply(100047);  // nothing to convert: back, then the cancel sound
  EXPECT_EQ(S16(kCount), 0);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::NativeSvc_PlaySound243}));
  ClearCalls();
  PutField({{kComposing, kHiraA}}, 1);
  Apply(100047);
  EXPECT_EQ(CountCalls(addr::Stub_Args3Ret0), 1u);
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound241), 1u);
  Apply(100048);
  // The calls were not cleared after the previous code, so this count includes its sound.
  EXPECT_EQ(CountCalls(addr::NativeSvc_PlaySound241), 2u);
}

// The mode number is 6 for hiragana with romaji, plus 1 for katakana and plus 2 for kana keys:
// katakana with kana keys gives 6+1+2 = 9. Codes 100042 and 100043 reach the same states as 100038
// and 100040.
TEST_F(TextEntryEditTest, KanaModeCodesNeedKanaAllowed) {
  Apply(100037);
  EXPECT_EQ(U8(kKanaOn), 0);
  PutU16(kAllowed, kAllowKana);
  struct Case {
    uint32_t code;
    uint8_t script, romaji;
    uint16_t bits;
  };
  for (const Case c : {Case{100037, 1, 1, 0x6}, Case{100038, 1, 0, 0x8}, Case{100039, 2, 1, 0x7},
                       Case{100040, 2, 0, 0x9}, Case{100042, 1, 0, 0x8}, Case{100043, 2, 0, 0x9}}) {
    Modes(0, 0, 0);
    Apply(c.code);
    EXPECT_EQ(U8(kKanaOn), 1);
    EXPECT_EQ(U8(kKanaScript), c.script) << c.code;
    EXPECT_EQ(U8(kKanaRomaji), c.romaji);
    EXPECT_EQ(U16(kMode) & 0xF, c.bits);
  }
}

// Bit 0x1000 of the permission word blocks the switch to small letters but not the one to
// capitals.
TEST_F(TextEntryEditTest, LetterCodesAndKanaOff) {
  PutU16(kAllowed, 0x1000);
  PutU16(kMode, 0x0051);
  Modes(1, 1, 0);
  Apply(100044);  // refused
  EXPECT_EQ(U16(kMode), 0x0051);
  Apply(100045);  // always taken
  EXPECT_EQ(U16(kMode) & kCapsLock, kCapsLock);
  EXPECT_EQ(U8(kKanaScript), 0);
  PutU16(kAllowed, 0);
  Apply(100044);
  EXPECT_EQ(U16(kMode) & kCapsLock, 0);
  // Kana off commits a composition first; refused where kana must stay on.
  PutField({{kComposing, kHiraA}}, 1);
  // Bit 0x0100 keeps kana on, so the first attempt is refused; clearing it lets the same code
  // commit the cell and switch kana off.
  PutU16(kAllowed, 0x0100);
  Apply(100052);
  EXPECT_EQ(U8(kKanaOn), 1);
  PutU16(kAllowed, 0);
  Apply(100052);
  EXPECT_EQ(U8(kKanaOn), 0);
  EXPECT_EQ(Flags(0), 0x52);
  Apply(100051);
  EXPECT_EQ(U8(kKanaOn), 0);
}

// Each state is entered directly and stepped both ways, so a wrong step cannot carry over into
// later ones.
TEST_F(TextEntryEditTest, ModeStepsCycleThroughSixStates) {
  struct State {
    uint8_t script, romaji;
    bool caps;
  };
  const State cycle[] = {{0, 0, false}, {1, 1, false}, {2, 1, false}, {1, 0, false}, {2, 0, false}, {0, 0, true}};
  PutU16(kAllowed, kAllowKana);
  for (int i = 0; i < 6; ++i) {
    for (const int dir : {1, -1}) {
      // Adding 6 before the remainder keeps the index from going negative: from state 0, stepping
      // back gives (0+6-1) % 6 = 5.
      const State from = cycle[i], to = cycle[(i + 6 + dir) % 6];
      Modes(1, from.script, from.romaji);
      PutU16(kMode, from.caps ? kCapsLock : 0);
      Apply(dir == 1 ? 100007 : 100008);
      EXPECT_EQ(U8(kKanaScript), to.script) << i << " " << dir;
      // The kana states keep Caps Lock as it was; the letter states set it.
      if (to.script != 0) EXPECT_EQ(U8(kKanaRomaji), to.romaji) << i << " " << dir;
      if (to.script == 0) EXPECT_EQ((U16(kMode) & kCapsLock) != 0, to.caps) << i << " " << dir;
    }
  }
  // Without kana the two letter states alternate.
  PutU16(kAllowed, 0);
  Modes(0, 0, 0);
  PutU16(kMode, 0);
  Apply(100007);
  EXPECT_EQ(U16(kMode) & kCapsLock, kCapsLock);
  Apply(100008);
  EXPECT_EQ(U16(kMode) & kCapsLock, 0);
  // Script 3 is outside the cycle's values of 0 to 2, and a step from it must leave memory alone.
  Modes(0, 3, 0);
  const auto before = Snapshot();
  Apply(100007);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

// Ignored codes return 0, the same as a normal edit, so only the memory comparison shows that they
// did nothing.
TEST_F(TextEntryEditTest, CharactersAndIgnoredCodes) {
  for (const uint32_t code : {100003u, 100005u, 100026u, 100053u, 0u}) {
    const auto before = Snapshot();
    EXPECT_EQ(Apply(code), 0);
    EXPECT_TRUE(before.ChangesOutside({kStack}).empty()) << code;
  }
  Apply('a');
  EXPECT_EQ(Code(0), 'a');
  Apply(100036);
  EXPECT_EQ(S16(kCount), 2);
  // A character while a conversion is active commits the composition first.
  PutField({{kComposing, kHiraA}}, 1);
  // Marking the conversion active makes the letter commit cell 0 first, turning 0x42 into 0x52,
  // and then land in cell 1.
  PutU8(kConversionActive, 1);
  Apply('b');
  EXPECT_EQ(Flags(0), 0x52);
  EXPECT_EQ(Code(1), 'b');
}

}  // namespace text_entry_edit_test
