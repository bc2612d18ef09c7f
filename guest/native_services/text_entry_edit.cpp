// The text-entry window's edit codes: one input code applied to the field. Characters go to the insertion
// (the voicing marks change the character before the cursor instead); commands commit or cancel the
// composition, delete, move the cursor, start the conversion and change the input mode.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_edit {

using namespace native_services_text_entry;

// Full-size kana whose small form is the code minus 1.
constexpr uint16_t kSmallKana[] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82C2, 0x82E2, 0x82E4, 0x82E6, 0x82ED,
                                   0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x8363, 0x8384, 0x8386, 0x8388, 0x838F};
// Kana whose voiced form is the code plus 1; the last ten (ha to ho) have a semi-voiced form, plus 2.
constexpr uint16_t kVoicing[] = {0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82B3, 0x82B5, 0x82B7, 0x82B9, 0x82BB,
                                 0x82BD, 0x82BF, 0x82C2, 0x82C4, 0x82C6, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
                                 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
                                 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9};
// Index of 0x836E in kVoicing. The semi-voiced loop starts here, so the entries from this one on
// must be those with a plus 2 form; an entry added earlier in the table moves this number.
constexpr uint32_t kFirstSemiVoiced = 30;
// These pairs stand apart because their codes break the tables' rules: 0x8345 plus 1 is a small
// kana, not the voiced U, and 0x834A minus 1 is 0x8349, another full-size kana.
constexpr uint16_t kKatakanaU = 0x8345, kKatakanaVu = 0x8394;
constexpr uint16_t kKatakanaKa = 0x834A, kSmallKa = 0x8395, kKatakanaKe = 0x8350, kSmallKe = 0x8396;

// Conversion requests the codes make while a conversion is active.
constexpr uint8_t kRequestStart = 0, kRequestNext = 1, kRequestPrevious = 2, kRequestLeft = 3, kRequestRight = 4;
constexpr uint8_t kRequestConfirm = 5, kRequestBack = 6;

// Keeps no copy of the field: cursor, count, width and cells live in guest memory at base_. The
// guest routines it calls work on the same memory, so a value read before such a call may be stale
// after it.
class Editor {
 public:
  Editor(Caller& call, uint8_t* base) : call_(call), base_(base) {}

  int32_t Apply(uint32_t code);

 private:
  // The search covers the cells below the count and gives -1 when all are committed, so a result
  // of 0 or more means a composition is open.
  int32_t FirstUncommitted() { return int32_t(call_(addr::TextEntry_FindFirstChar)); }
  bool Converting() const { return Get8(base_, kConversionActive) != 0; }
  bool ConversionOrCandidates() const { return Converting() || Get8(base_, kCandidatesLoaded) != 0; }
  // Goes back in through the guest routine, which builds a second Editor on the same memory. The
  // result is dropped, which loses nothing as long as the code sent can only give 0; a commit is
  // therefore sent only with a composition open.
  void Again(uint32_t code) { call_(addr::TextEntry_ApplyCode, {code}); }
  void Convert(uint32_t argument) { call_(addr::TextEntry_ConvertKanji, {argument}); }
  // Rebuilds the mode bits from the kana-on, script and romaji bytes, so those must be stored
  // first. With kana-on at 0 it also commits an open composition.
  void UpdateModeBits() { call_(addr::TextEntry_ApplyMode); }
  int32_t Columns(int32_t i) const { return IsWide(CellFlags(base_, i)) ? 2 : 1; }

  void Character(uint32_t code);
  void ChangeBeforeCursor(uint32_t code);
  int32_t Commit();
  int32_t Cancel();
  void Backspace();
  void Delete();
  void RemoveCell(int32_t at);
  // While a conversion is active: the request for the conversion routine, then the convert key's step. The
  // step reads the request the code gave it (the convert key itself gives 1, or 2 with Shift).
  void HandOver(uint8_t request) {
    Set8(base_, kConvertRequest, request);
    Convert(0);
  }
  void ConvertKey();
  void SetKana(uint8_t script, uint8_t romaji);
  void ModeStep(bool forward);

  Caller& call_;
  uint8_t* base_;
};

void Editor::Character(uint32_t code) {
  // Typing during a conversion accepts the conversion first, so the new character does not land
  // among cells still being converted. A voicing mark then acts on the cell before the cursor as
  // the commit left it.
  if (FirstUncommitted() >= 0 && Converting()) Again(kCodeCommit);
  if (code == kCodeVoicedMark || code == kCodeSemiVoicedMark) {
    ChangeBeforeCursor(code);
    return;
  }
  call_(addr::TextEntry_InsertChar, {code});
}

// The voicing marks and the small-kana toggle change the cell before the cursor; at the start of the field
// there is none, and nothing changes.
void Editor::ChangeBeforeCursor(uint32_t code) {
  const int32_t cursor = Get16(base_, kCursor);
  if (cursor <= 0) return;
  uint16_t x = CellCode(base_, cursor - 1);
  if (code == kCodeVoicedMark) {
    // No entry plus 1 is itself an entry, so the loop can run on after a match without changing
    // the code twice: 0x82A9 becomes 0x82AA and stays so.
    for (const uint16_t e : kVoicing) {
      if (x == e) x = uint16_t(x + 1);
    }
    if (x == kKatakanaU) x = kKatakanaVu;
  } else if (code == kCodeSemiVoicedMark) {
    // For example 0x82CD becomes 0x82CF, while 0x82A9 lies before the start index and is left
    // alone.
    for (uint32_t i = kFirstSemiVoiced; i < sizeof kVoicing / sizeof kVoicing[0]; ++i) {
      if (x == kVoicing[i]) x = uint16_t(x + 2);
    }
  } else {
    // Works both ways: 0x82A0 becomes 0x829F, and 0x829F becomes 0x82A0 again. The pairs do not
    // overlap, so a code just switched is not switched back by a later entry.
    for (const uint16_t e : kSmallKana) {
      if (x == e) {
        x = uint16_t(e - 1);
      } else if (x == e - 1) {
        x = e;
      }
    }
    if (x == kKatakanaKa) {
      x = kSmallKa;
    } else if (x == kSmallKa) {
      x = kKatakanaKa;
    }
    if (x == kKatakanaKe) {
      x = kSmallKe;
    } else if (x == kSmallKe) {
      x = kKatakanaKe;
    }
  }
  SetCellCode(base_, cursor - 1, x);
}

// With a composition open this only closes it and returns 0; it takes a further commit, with
// nothing open, to confirm the entry.
int32_t Editor::Commit() {
  if (FirstUncommitted() < 0) return kConfirmed;
  const auto fix = [this](int32_t i) {
    SetCellFlags(base_, i, uint8_t((CellFlags(base_, i) & kCellWidthBits) | kCellCommitted | kCellWritten));
  };
  int32_t cursor = Get16(base_, kCursor);
  for (int32_t i = 0; i < cursor; ++i) {
    const uint8_t flags = CellFlags(base_, i);
    if ((flags & kCellRomajiWide) != 0 && (flags & kCellSingle) != 0) {
      // Must be stored before fix runs, because fix reads the flags again to keep the width bits.
      // Stored afterwards, these older flags would wipe out the committed mark.
      SetCellFlags(base_, i, uint8_t((flags & ~kCellSingle) | kCellDouble));
    }
    fix(i);
  }
  if (ConversionOrCandidates()) {
    // The width still counts the reading, so the reading's columns are exchanged for those of the
    // converted text: width 10, reading 6 and converted 4 give 8. This has to come before the two
    // state bytes are cleared, since they decide whether it applies.
    Set16(base_, kWidth, Get16(base_, kWidth) - int8_t(Get8(base_, kReadingWidth)) +
                             int8_t(Get8(base_, kConvertedWidth)));
  }
  Set8(base_, kConversionActive, 0);
  Set8(base_, kCandidatesLoaded, 0);
  Set8(base_, kComposedBytes, 0);
  const int32_t count = Get16(base_, kCount);
  // The cells from the cursor to the end of the composition are committed too, and the cursor ends
  // up just behind them.
  while (cursor < count && !IsCommitted(CellFlags(base_, cursor))) {
    fix(cursor);
    ++cursor;
  }
  Set16(base_, kCursor, cursor);
  return 0;
}

int32_t Editor::Cancel() {
  const int32_t r = FirstUncommitted();
  if (r == -1) {
    call_(addr::NativeSvc_PlaySound243);
    return kCancelled;
  }
  Set16(base_, kCursor, r);
  const int32_t count = Get16(base_, kCount);
  int32_t n = 0, w = 0;
  // Counts the run of uncommitted cells and their columns before the shift below overwrites them.
  while (r + n < count && !IsCommitted(CellFlags(base_, r + n))) {
    w += Columns(r + n);
    ++n;
  }
  // With 5 cells and the composition in cells 1 and 2, r is 1 and n is 2: cells 3 and 4 move to 1
  // and 2, and the count becomes 3. The copy must go upwards, as source and destination can
  // overlap.
  for (int32_t i = r + n; i < count; ++i) vela::Store32(base_, Cell(i - n), vela::Load32(base_, Cell(i)));
  SetCellFlags(base_, count - 1, 0);
  Set16(base_, kCount, count - n);
  if (ConversionOrCandidates()) {
    // With a conversion or loaded candidates the columns to take off are the stored reading width,
    // not the sum w taken from the cells.
    Set16(base_, kWidth, Get16(base_, kWidth) - int8_t(Get8(base_, kReadingWidth)));
    Set8(base_, kConversionActive, 0);
    Set8(base_, kCandidatesLoaded, 0);
  } else {
    Set16(base_, kWidth, Get16(base_, kWidth) - w);
  }
  Set8(base_, kComposedBytes, 0);
  return 0;
}

// Cell `at` leaves the field: the cells after it move down by one and the last one is cleared.
void Editor::RemoveCell(int32_t at) {
  const int32_t count = Get16(base_, kCount);
  // The removed cell's width has to be read before the shift replaces its flags. The index must be
  // below the count; the cursor is left to the caller.
  Set16(base_, kWidth, Get16(base_, kWidth) - Columns(at));
  for (int32_t i = at + 1; i < count; ++i) vela::Store32(base_, Cell(i - 1), vela::Load32(base_, Cell(i)));
  SetCellFlags(base_, count - 1, 0);
  Set16(base_, kCount, count - 1);
}

void Editor::Backspace() {
  if (Converting()) {
    HandOver(kRequestBack);
    // Cleared only after the request, so the conversion routine still finds the conversion active
    // when it is called. No cell is removed here in this case.
    Set8(base_, kConversionActive, 0);
    Set8(base_, kCandidatesLoaded, 0);
    return;
  }
  const int32_t first = FirstUncommitted();
  // An open composition shields the text before it: if it starts at cell 3, a cursor at 3 deletes
  // nothing. With none open, the limit is the start of the field.
  const int32_t low = first < 0 ? 0 : first;
  const int32_t cursor = Get16(base_, kCursor);
  if (cursor > low) {
    RemoveCell(cursor - 1);
    Set16(base_, kCursor, cursor - 1);
  }
}

void Editor::Delete() {
  if (Converting()) return;
  const int32_t cursor = Get16(base_, kCursor);
  // During a composition, committed text behind it cannot be deleted.
  if (FirstUncommitted() >= 0 && IsCommitted(CellFlags(base_, cursor))) return;
  if (cursor < Get16(base_, kCount)) RemoveCell(cursor);
}

void Editor::ConvertKey() {
  if (Converting()) {
    Set8(base_, kConvertRequest, (Mode(base_) & kModeShift) != 0 ? kRequestPrevious : kRequestNext);
    Convert(0);
    return;
  }
  if (FirstUncommitted() >= 0) {
    Set8(base_, kConvertRequest, kRequestStart);
    Convert(0);
  } else {
    // With nothing to convert, the convert key types a space.
    call_(addr::TextEntry_InsertChar, {kCodeSpace});
  }
}

void Editor::SetKana(uint8_t script, uint8_t romaji) {
  if ((Allowed(base_) & kAllowKana) == 0) return;
  // Choosing a kana script also switches kana on, so ApplyMode does not commit here and an open
  // composition survives the change.
  Set8(base_, kKanaOn, 1);
  Set8(base_, kKanaScript, script);
  Set8(base_, kKanaRomaji, romaji);
  UpdateModeBits();
}

// Forward runs through letters, hiragana romaji, katakana romaji, hiragana kana, katakana kana,
// letters with Caps Lock and back to letters; backward is the same ring reversed. Where kana is
// not permitted, the two letter modes alternate. The step is sent as an input code, so that code's
// own permission check still applies.
void Editor::ModeStep(bool forward) {
  const uint8_t script = Get8(base_, kKanaScript);
  const bool caps = (Mode(base_) & kModeCapsLock) != 0, romaji = Get8(base_, kKanaRomaji) != 0;
  const bool kana = (Allowed(base_) & kAllowKana) != 0;
  uint32_t code;
  if (script == kScriptLetters && !caps) {
    code = forward ? (kana ? kCodeHiraganaRomaji : kCodeLettersCapsOn) : kCodeLettersCapsOn;
  } else if (script == kScriptLetters) {
    code = forward ? kCodeLettersCapsOff : (kana ? kCodeKatakanaKana : kCodeLettersCapsOff);
  } else if (script == kScriptHiragana && romaji) {
    code = forward ? kCodeKatakanaRomaji : kCodeLettersCapsOff;
  } else if (script == kScriptKatakana && romaji) {
    code = forward ? kCodeHiraganaKana : kCodeHiraganaRomaji;
  } else if (script == kScriptHiragana) {
    code = forward ? kCodeKatakanaKana : kCodeKatakanaRomaji;
  } else if (script == kScriptKatakana) {
    code = forward ? kCodeLettersCapsOn : kCodeHiraganaKana;
  } else {
    return;
  }
  Again(code);
}

int32_t Editor::Apply(uint32_t code) {
  const auto uncommitted = [this] { return FirstUncommitted() >= 0; };
  switch (code) {
    case 0:
      return 0;
    case kCodeCommit:
    case kCodeCommit46:
    case kCodeCommit49:
      return Commit();
    case kCodeCancel:
      return Cancel();
    case kCodeBackspace:
      Backspace();
      return 0;
    case kCodeConvert:
    case kCodeConvertKey:
      ConvertKey();
      return 0;
    case kCodeModeForward:
    case kCodeModeBackward:
      ModeStep(code == kCodeModeForward);
      return 0;
    // This code and the next pass the step as the argument, storing no request and not checking
    // for an active conversion.
    case kCodeConvertNext:
      Convert(1);
      return 0;
    case kCodeConvertPrevious:
      Convert(2);
      return 0;
    case kCodeDelete:
      Delete();
      return 0;
    case kCodeRight:
      if (Converting()) {
        HandOver(kRequestRight);
      } else {
        const int32_t cursor = Get16(base_, kCursor);
        if (cursor < Get16(base_, kCount)) Set16(base_, kCursor, cursor + 1);
        const int32_t now = Get16(base_, kCursor);
        // While composing, the cursor may stand just behind the composition but no further: with
        // cells 2 and 3 open and cell 4 committed, a move from 4 to 5 is taken back to 4. The
        // uncommitted test comes first because it guarantees a cell, which keeps now - 1 from
        // being negative.
        if (uncommitted() && IsCommitted(CellFlags(base_, now - 1))) Set16(base_, kCursor, now - 1);
      }
      return 0;
    case kCodeLeft:
      if (Converting()) {
        HandOver(kRequestLeft);
      } else {
        const int32_t cursor = Get16(base_, kCursor);
        if (cursor > 0) Set16(base_, kCursor, cursor - 1);
        const int32_t r = FirstUncommitted();
        // Holds the cursor at the start of the composition: if that is cell 3, a move from 3 to 2
        // is put back to 3.
        if (r >= 0 && Get16(base_, kCursor) < r) Set16(base_, kCursor, r);
      }
      return 0;
    case kCodeConvert30:
    case kCodeConvert31:
      if (Converting()) {
        HandOver(code == kCodeConvert30 ? kRequestNext : kRequestPrevious);
      } else {
        ConvertKey();
      }
      return 0;
    case kCodeConfirmComposition:
      // Unlike the commit codes, this one does nothing when no composition is open, so it cannot
      // confirm the entry.
      if (uncommitted()) {
        if (Converting()) {
          HandOver(kRequestConfirm);
        } else {
          Again(kCodeCommit);
        }
      }
      return 0;
    case kCodeHiraganaRomaji:
      SetKana(kScriptHiragana, 1);
      return 0;
    case kCodeHiraganaKana:
    case kCodeHiraganaKana42:
      SetKana(kScriptHiragana, 0);
      return 0;
    case kCodeKatakanaRomaji:
      SetKana(kScriptKatakana, 1);
      return 0;
    case kCodeKatakanaKana:
    case kCodeKatakanaKana43:
      SetKana(kScriptKatakana, 0);
      return 0;
    case kCodeSmallKana:
      ChangeBeforeCursor(code);
      return 0;
    case kCodeLettersCapsOff:
      // A set bit forbids here, unlike kAllowKana, where a set bit permits.
      if ((Allowed(base_) & kAllowNoLettersCode) != 0) return 0;
      SetMode(base_, uint16_t((Mode(base_) & ~(kModeKatakana | kModeShift | kModeCapsLock)) | kModeDirect));
      // kKanaOn is left as it is; while it is set, ApplyMode gives two-byte letters rather than
      // plain direct input.
      Set8(base_, kKanaScript, kScriptLetters);
      UpdateModeBits();
      return 0;
    case kCodeLettersCapsOn:
      SetMode(base_, uint16_t((Mode(base_) & ~(kModeKatakana | kModeShift | kModeCapsLock)) | kModeDirect |
                              kModeCapsLock));
      Set8(base_, kKanaScript, kScriptLetters);
      UpdateModeBits();
      return 0;
    case kCodeConvertOrBack:
      if (Converting()) {
        HandOver(kRequestPrevious);
        call_(addr::NativeSvc_PlaySound241);
      } else if (uncommitted()) {
        Set8(base_, kConvertRequest, kRequestStart);
        Again(kCodeConvert);
        call_(addr::NativeSvc_PlaySound241);
      } else {
        // Reached only with no composition open, so the backspace takes committed text.
        Again(kCodeBackspace);
        call_(addr::NativeSvc_PlaySound243);
      }
      return 0;
    // Differs from the code above in asking for the next candidate, and in doing nothing, without
    // a sound, when there is nothing to convert.
    case kCodePadConvert:
      if (Converting()) {
        HandOver(kRequestNext);
        call_(addr::NativeSvc_PlaySound241);
      } else if (uncommitted()) {
        Set8(base_, kConvertRequest, kRequestStart);
        Again(kCodeConvert);
        call_(addr::NativeSvc_PlaySound241);
      }
      return 0;
    case kCodeKanaOn:
      if ((Allowed(base_) & kAllowKana) == 0) return 0;
      // Script and romaji keep their values. As switching kana off sets the script to letters,
      // switching it on again gives two-byte letters until a script is chosen.
      Set8(base_, kKanaOn, 1);
      UpdateModeBits();
      return 0;
    case kCodeKanaOff:
      if ((Allowed(base_) & kAllowKanaAlwaysOn) != 0) return 0;
      // Commits while the old mode still holds; otherwise ApplyMode would do it below, after the
      // mode bits have changed.
      if (uncommitted()) Again(kCodeCommit);
      Set8(base_, kKanaOn, 0);
      Set8(base_, kKanaScript, kScriptLetters);
      UpdateModeBits();
      return 0;
    default:
      break;
  }
  // Character codes lie below the commands and above kNoCode, with two more inside the command
  // range. kNoCode and command numbers without a case change nothing. The voicing marks have no
  // case either, so this test is their only way to Character.
  if (code < kCodeCommit || code == kCodeCharacter36 || code == kCodeCharacter50 || code > kNoCode) Character(code);
  return 0;
}

}  // namespace native_services_text_entry_edit

// r3 = input code: applies it to the field. Result 1 when a commit finds nothing left to commit (the entry is
// confirmed), -1 when a cancel finds nothing to cancel (the entry is abandoned), else 0.
PPC_FUNC(TextEntry_ApplyCode) {
  Caller call(ctx, base, addr::TextEntry_ApplyCode);
  native_services_text_entry_edit::Editor editor(call, base);
  ctx.r3.u64 = uint64_t(int64_t(editor.Apply(ctx.r3.u32)));
}

}  // namespace guest
