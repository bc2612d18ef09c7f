// The text-entry window's key mapping: keyboard codes and on-screen key numbers turned into character codes
// through the game's tables, by the current mode, with the hiragana-to-katakana shift; and the character
// count of a Shift-JIS text.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_codes {

using namespace native_services_text_entry;

// The hiragana runs of Shift-JIS and what katakana mode adds to them.
constexpr uint32_t kHiraganaFirst = 0x829F, kHiraganaMiddle = 0x82DD, kHiraganaLast = 0x82F1;
constexpr uint32_t kKatakanaStep = 0xA1, kKatakanaStepAfterGap = 0xA2;

uint32_t Entry(const uint8_t* base, uint32_t table, uint32_t index) {
  return vela::Load32(base, GA(table) + 4 * index);
}

// An entry holding the address of a character: its code, or the no-code value for an empty entry.
uint32_t CharacterOf(const uint8_t* base, uint32_t entry) {
  return entry == 0 ? kNoCode : TwoByteAt(base, entry);
}

uint32_t KatakanaOf(uint32_t c) {
  if (c >= kHiraganaFirst && c <= kHiraganaMiddle) return c + kKatakanaStep;
  if (c > kHiraganaMiddle && c <= kHiraganaLast) return c + kKatakanaStepAfterGap;
  return c;
}

}  // namespace native_services_text_entry_codes

// r3 = input byte, r4 = 0 for a keyboard code, else an on-screen key number: its character code in the
// current mode.
PPC_FUNC(TextEntry_KeyToCode) {
  using namespace native_services_text_entry;
  Caller call(ctx, base, addr::TextEntry_KeyToCode);
  const uint32_t x = uint8_t(ctx.r3.u32);
  const bool on_screen = ctx.r4.u32 != 0;
  const uint16_t mode = Mode(base);
  const uint32_t direct = on_screen ? addr::SoftKeyboard_KeyCode : addr::TextEntry_MapScanCode;
  if ((mode & kModeDirect) != 0) {
    ctx.r3.u64 = call(direct, {x});
    return;
  }
  uint32_t c = call(on_screen ? addr::TextEntry_MapKanaKey : addr::TextEntry_MapKanaScanCode, {x});
  if (c == kNoCode) {
    ctx.r3.u64 = call(direct, {x});
    return;
  }
  if ((Mode(base) & kModeKatakana) != 0) c = native_services_text_entry_codes::KatakanaOf(c);
  ctx.r3.u64 = c;
}

// r3 = keyboard code: its character from the two-byte tables in double-width mode, else from the word
// tables chosen by Shift, Caps Lock and the shifted-table flag. A code past the tables (the report is the
// keyboard's) has no character.
PPC_FUNC(TextEntry_MapScanCode) {
  using namespace native_services_text_entry;
  using native_services_text_entry_codes::Entry;
  const uint32_t x = uint8_t(ctx.r3.u32);
  if (x >= kScanCodes) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint16_t mode = Mode(base);
  const bool shift = (mode & kModeShift) != 0, caps = (mode & kModeCapsLock) != 0;
  if ((mode & kModeTwoByte) != 0) {
    const uint32_t table = kScanTwoByte + (shift ? kScanTwoByteShiftStep : 0) + (caps ? kScanTwoByteCapsStep : 0);
    const uint32_t entry = Entry(base, table, x);
    if (entry != 0) {
      ctx.r3.u64 = TwoByteAt(base, entry);
      return;
    }
  }
  uint32_t table = kScanWords;
  if (shift && caps) {
    table = kScanWordsShiftCaps;
  } else if (caps) {
    table = kScanWordsCaps;
  } else if (shift || (mode & kModeCaseLock) != 0) {
    table = kScanWordsShift;
  }
  ctx.r3.u64 = Entry(base, table, x);
}

// r3 = on-screen key number: its character in the letter modes, the two-byte one first in double-width mode.
PPC_FUNC(SoftKeyboard_KeyCode) {
  using namespace native_services_text_entry;
  using native_services_text_entry_codes::Entry;
  const uint32_t k = uint8_t(ctx.r3.u32);
  const uint16_t mode = Mode(base);
  const bool shifted = OneOfShiftAndCaps(mode);
  if ((mode & kModeTwoByte) != 0) {
    const uint32_t entry = Entry(base, shifted ? kKeyTwoByteShifted : kKeyTwoByte, k);
    if (entry != 0) {
      ctx.r3.u64 = TwoByteAt(base, entry);
      return;
    }
  }
  ctx.r3.u64 = Entry(base, shifted ? kKeyWordsShifted : kKeyWords, k);
}

// r3 = keyboard code: its kana, Shift and Caps Lock cancelling out, or the no-code value.
PPC_FUNC(TextEntry_MapKanaScanCode) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_codes;
  const uint32_t x = uint8_t(ctx.r3.u32);
  if (x >= kScanCodes) {
    ctx.r3.u64 = kNoCode;
    return;
  }
  const uint32_t table = OneOfShiftAndCaps(Mode(base)) ? kScanKanaOneOf : kScanKana;
  ctx.r3.u64 = CharacterOf(base, Entry(base, table, x));
}

// r3 = on-screen key number: its kana, or the no-code value.
PPC_FUNC(TextEntry_MapKanaKey) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_codes;
  ctx.r3.u64 = CharacterOf(base, Entry(base, kKeyKana, uint8_t(ctx.r3.u32)));
}

// r3 = a zero-terminated Shift-JIS text: the number of its characters.
PPC_FUNC(Sjis_CountChars) {
  using namespace native_services_text_entry;
  uint32_t s = ctx.r3.u32, n = 0;
  for (uint8_t b; (b = vela::Load8(base, s)) != 0; ++n) s += IsLeadByte(b) ? 2 : 1;
  ctx.r3.u64 = n;
}

}  // namespace guest
