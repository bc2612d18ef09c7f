// The text-entry window's buffer: one character put at the caret under the field's limits and filters, the
// romaji letters before the caret turned into kana, and the text built from the cells (the visible part for
// display, or the whole text for the caller within its maximum length).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_buffer {

using namespace native_services_text_entry;

constexpr uint8_t kFlagsSingle = 0x51, kFlagsTwoByteSpace = 0x52, kFlagsComposing = 0x42;
// The romaji run can be as long as the 160 cells; the converter writes at most 80 bytes.
constexpr uint32_t kRomajiText = 0x00, kRomajiSize = 0xB0, kConvertedText = kRomajiSize, kConvertedSize = 80;
constexpr uint8_t kLoneN = 'n', kLoneCapitalN = 'N';

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(uint32_t c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool Refused(const uint8_t* base, uint32_t c) {
  const uint16_t mode = Mode(base);
  const int16_t width = Get16(base, kWidth);
  return Get8(base, kComposedBytes) >= kComposedBytesLimit || width > kWidthLimit ||
         ((mode & kModeShortField) != 0 && width > kShortFieldLimit) ||
         ((mode & kModeDigitsOnly) != 0 && !IsDigit(c)) ||
         ((mode & kModeAlphanumericOnly) != 0 && !IsLetterOrDigit(c));
}

void CopyCell(uint8_t* base, int32_t to, int32_t from) {
  vela::Store32(base, Cell(to), vela::Load32(base, Cell(from)));
}

float Advance(const uint8_t* base, uint8_t flags) {
  if (IsWide(flags)) return Constant(base, kDoubleAdvance);
  if ((flags & kCellSingle) != 0) return Constant(base, kSingleAdvance);
  return 0.0f;
}

// The display form's first visible cell: kept while the text before the caret fits the visible width.
int32_t ScrollFirstVisible(uint8_t* base, int32_t count, int32_t caret) {
  int32_t first = Get16(base, kFirstVisible);
  if (first > count - 2) first = count - 2 < 0 ? 0 : count - 2;
  const float visible = Constant(base, kVisibleWidth);
  float w = Constant(base, kWidthZero);
  for (int32_t j = first; j < caret - 1; ++j) w += Advance(base, CellFlags(base, j));
  while (w > visible) {
    w -= IsWide(CellFlags(base, first)) ? Constant(base, kDoubleAdvance) : Constant(base, kSingleAdvance);
    ++first;
  }
  Set16(base, kFirstVisible, first);
  return first;
}

}  // namespace native_services_text_entry_buffer

// r3 = character code: writes it at the caret (moving the rest up in insert mode). Result 1 when taken, 0
// when a limit or filter of the field refuses it.
PPC_FUNC(TextEntry_InsertChar) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_buffer;
  uint32_t c = ctx.r3.u32;
  if (Refused(base, c)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint16_t mode = Mode(base);
  const bool insert = (mode & kModeInsert) != 0;
  const int32_t count = Get16(base, kCount), caret = Get16(base, kCursor);
  if (insert) {
    for (int32_t i = count - 1; i >= caret; --i) {
      CopyCell(base, i + 1, i);
      SetCellFlags(base, i + 1, uint8_t(CellFlags(base, i + 1) | kCellWritten));
    }
  }
  int32_t width = Get16(base, kWidth);
  uint8_t flags;
  if (c == kCodeSpace && Get8(base, kKanaOn) != 0) {
    flags = kFlagsTwoByteSpace;
    c = kTwoByteSpace;
    width += 2;
  } else if ((mode & kModeTwoByte) == 0 || (mode & kModeRomaji) != 0) {
    flags = kFlagsSingle;
    width += 1;
    if ((mode & kModeRomaji) != 0 && c != kCodeSpace) {
      flags = uint8_t((flags & ~kCellCommitted) | kCellRomajiWide);
      vela::Store8(base, Cell(caret) + kCellRomaji, uint8_t(c));
      width += 1;
      c = TwoByteAt(base, vela::Load32(base, GA(kTwoByteForms) + 4 * (c - kFirstTwoByteForm)));
    }
  } else {
    flags = kFlagsComposing;
    width += 2;
  }
  SetCellFlags(base, caret, uint8_t(flags | kCellWritten));
  SetCellCode(base, caret, uint16_t(c));
  Set16(base, kWidth, width);
  if (insert || caret == count) Set16(base, kCount, count + 1);
  Set16(base, kCursor, caret + 1);
  ctx.r3.u64 = 1;
}

// No arguments: the romaji letters just before the caret become kana through the converter of the current
// script; a lone n waits for the next letter, and a converter that reports failure leaves them as they are.
PPC_FUNC(TextEntry_ConvertRomaji) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_buffer;
  Caller call(ctx, base, addr::TextEntry_ConvertRomaji);
  const int32_t count = Get16(base, kCount);
  if (count == 0 || (Mode(base) & kModeRomaji) == 0) return;
  const int32_t caret = Get16(base, kCursor);
  int32_t n = 0;
  while (caret - 1 - n >= 0 && (CellFlags(base, caret - 1 - n) & kCellRomajiWide) != 0) ++n;
  if (n == 0) return;
  StackFrame<0x60> frame(ctx, base, kRomajiSize + kConvertedSize);
  const uint32_t romaji = frame.Local(kRomajiText), out = frame.Local(kConvertedText);
  for (int32_t k = 0; k < n; ++k) {
    vela::Store8(base, romaji + uint32_t(k), vela::Load8(base, Cell(caret - n + k) + kCellRomaji));
  }
  vela::Store8(base, romaji + uint32_t(n), 0);
  if (n == 1) {
    const uint8_t letter = vela::Load8(base, romaji);
    if (letter == kLoneN || letter == kLoneCapitalN) return;
  }
  // Both scripts' converters are the same empty routine of the start-up services: it answers 0 and writes
  // nothing. An output left empty converts nothing, so the letters stay as they are.
  vela::Store8(base, out, 0);
  if (call(addr::Stub_Args2Ret0, {romaji, out}) != 0 || vela::Load8(base, out) == 0) return;
  int32_t k = 0;
  for (uint32_t at = out; vela::Load8(base, at) != 0; at += 2, ++k) {
    SetCellFlags(base, caret - n + k, kFlagsComposing);
    SetCellCode(base, caret - n + k, uint16_t(TwoByteAt(base, at)));
  }
  const int32_t d = n - k, b = 2 * n - 2 * k;
  if (caret < count && d > 0) {
    for (int32_t i = caret; i < count; ++i) {
      SetCellCode(base, i - d, CellCode(base, i));
      SetCellFlags(base, i - d, uint8_t(CellFlags(base, i) | kCellWritten));
    }
  }
  for (int32_t i = count - d; i < count && d > 0; ++i) SetCellFlags(base, i, 0);
  Set16(base, kCount, count - d);
  Set16(base, kCursor, caret - d);
  Set16(base, kWidth, Get16(base, kWidth) - b);
}

// r3 = the buffer record, r4 = the output text, r5 = 1 for the display form, 0 for the final form. Builds the
// zero-terminated text: the display form from the first visible cell while it fits the visible width (single
// characters masked in a short field), the final form whole characters within the maximum length.
PPC_FUNC(TextEntry_EditBuffer) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_buffer;
  Caller call(ctx, base, addr::TextEntry_EditBuffer);
  const uint32_t out = ctx.r4.u32;
  const bool display = ctx.r5.u32 != 0;
  call(addr::TextEntry_ConvertRomaji);
  Set8(base, kDoubleBeforeCaret, 0);
  Set8(base, kSingleBeforeCaret, 0);
  const int32_t count = Get16(base, kCount), caret = Get16(base, kCursor);
  const int32_t maximum = Get16(base, kMaxLength);
  const uint16_t mode = Mode(base);
  uint32_t to = out;
  if (count != 0) {
    int32_t i = display ? ScrollFirstVisible(base, count, caret) : 0;
    const float visible = Constant(base, kVisibleWidth);
    float w = Constant(base, kWidthZero);
    int32_t bytes = 0;
    for (; i < count; ++i) {
      const uint8_t flags = CellFlags(base, i);
      const uint16_t code = CellCode(base, i);
      if (IsWide(flags)) {
        if (!display && bytes > maximum - 2) break;
        vela::Store8(base, to++, uint8_t(code >> 8));
        vela::Store8(base, to++, uint8_t(code));
        bytes += 2;
        if (i < caret) Set8(base, kDoubleBeforeCaret, Get8(base, kDoubleBeforeCaret) + 1);
        w += Constant(base, kDoubleAdvance);
      } else if ((flags & kCellSingle) != 0) {
        if (!display && bytes > maximum - 1) break;
        vela::Store8(base, to++, display && (mode & kModeShortField) != 0 ? uint8_t('*') : uint8_t(code));
        bytes += 1;
        if (i < caret) Set8(base, kSingleBeforeCaret, Get8(base, kSingleBeforeCaret) + 1);
        w += Constant(base, kSingleAdvance);
      }
      if (display && w >= visible) break;
    }
  }
  vela::Store8(base, to, 0);
}

}  // namespace guest
