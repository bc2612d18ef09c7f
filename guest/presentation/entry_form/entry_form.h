// What the entry form shares: the two records of text fields, the double-byte text rules of the form's
// texts, and the C runtime's string routines the form uses, done here on guest memory and held to the
// extents of the buffers they are handed.
#pragma once

#include <cstdint>
#include <optional>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_entry_form {

// EntryFormRecord: 553 bytes, two of them; a record index past them names the bytes after them, as the game
// reads them. Each text field runs up to the next field.
inline constexpr uint32_t kRecords = 0x83C9F130u, kRecordSize = 553;
inline constexpr uint32_t kRecName = 0x000, kRecAddress = 0x080, kRecText100 = 0x100, kRecText140 = 0x140;
inline constexpr uint32_t kRecText180 = 0x180, kRecText18A = 0x18A, kRecText200 = 0x200;
inline constexpr uint32_t kRecNumber5 = 0x212, kRecNumber3 = 0x216, kRecYesNo = 0x220;
inline constexpr uint32_t kNameSize = 128, kAddressSize = 128, kText100Size = 64, kText140Size = 64;
inline constexpr uint32_t kText180Size = 10, kText18ASize = 118, kText200Size = 18;
inline constexpr uint32_t kNumber5Size = 4, kNumber3Size = 10;

inline uint32_t RecordAddress(uint32_t r) { return GA(kRecords) + kRecordSize * r; }

// The form task (a NativeTask) and its children: the bytes the form keeps in them.
inline constexpr uint32_t kTaskDrawFlag = 0x02, kTaskField = 0x03, kTaskState = 0x04, kTaskWrapperStep = 0x05;
inline constexpr uint32_t kTaskMode = 0x06, kTaskSubStep = 0x07, kTaskCursor = 0x10, kTaskParent = 0x14;
inline constexpr uint32_t kTaskHandler = 0x18, kTaskKindFlags = 0x1D, kTaskSprite = 0x1E;
inline constexpr uint32_t kTaskX = 0x20, kTaskY = 0x24, kTaskDepthBias = 0x28;
inline constexpr uint32_t kTaskAlpha = 0x50, kTaskRed = 0x54, kTaskGreen = 0x58, kTaskBlue = 0x5C;
inline constexpr uint32_t kTaskKind = 0x60, kTaskRecord = 0x61, kTaskCounter = 0x62, kTaskPulseStarted = 0x70;
inline constexpr uint32_t kTaskPage = 0x74, kTaskColumn = 0x75, kTaskRow = 0x76, kTaskIncomplete = 0x77;
inline constexpr uint32_t kTaskLeaveReason = 0x78, kTaskDialogShown = 0x79, kTaskDialogCursor = 0x7A;
inline constexpr uint32_t kTaskAnswer = 0x7B;
// The cursor child: its blink sub-state on action fields, and the dialog flag it last saw.
inline constexpr uint32_t kCursorBlinkStep = 0x05, kCursorBlinkPhase = 0x06, kCursorSeenDialog = 0x07;

// Fields 0 to 8 are texts, 9 the yes/no byte, 10 to 12 the actions.
inline constexpr uint32_t kTextFields = 9, kYesNoField = 9, kCheckedSwitchField = 10, kSwitchField = 11;
inline constexpr uint32_t kConfirmField = 12, kFirstActionField = 10;
inline constexpr uint8_t kNoField = 0xFF;

// The blink request other tasks' countdowns take (a signed frame count).
inline constexpr uint32_t kBlinkRequest = 0x83C9F0E2u;

inline uint8_t Byte(const uint8_t* base, uint32_t task, uint32_t field) { return vela::Load8(base, task + field); }
inline void SetByte(uint8_t* base, uint32_t task, uint32_t field, uint8_t v) { vela::Store8(base, task + field, v); }
inline void AddToByte(uint8_t* base, uint32_t task, uint32_t field, int v) {
  SetByte(base, task, field, uint8_t(Byte(base, task, field) + v));
}

// A byte whose high four bits are 8, 9 or 0xE starts a two-byte character; every other non-zero byte is a
// character of its own.
inline bool IsLeadByte(uint8_t c) {
  const uint8_t high = c >> 4;
  return high == 0x8 || high == 0x9 || high == 0xE;
}

// The longest start of the text at `s` made of whole characters that is at most `limit` bytes long, and
// whether the text goes on past it (a character that would cross the limit). A lead byte right before the
// terminator is a character cut short: it counts two bytes against the limit, and the walk ends at the
// terminator, so nothing past the text is read.
struct WholeCharacters {
  uint32_t length;
  bool cut;
};
inline WholeCharacters MeasureWholeCharacters(const uint8_t* base, uint32_t s, int64_t limit) {
  uint32_t t = 0;
  for (;;) {
    const uint8_t c = vela::Load8(base, s + t);
    if (c == 0) return {t, false};
    const uint32_t l = IsLeadByte(c) ? 2 : 1;
    if (int64_t(t) + l > limit) return {t, true};
    if (l == 2 && vela::Load8(base, s + t + 1) == 0) return {t + 1, false};
    t += l;
  }
}

// The bytes before the text's terminator, or `extent` when none lies within it.
inline uint32_t BoundedLength(const uint8_t* base, uint32_t s, uint32_t extent) {
  for (uint32_t i = 0; i < extent; ++i) {
    if (vela::Load8(base, s + i) == 0) return i;
  }
  return extent;
}

// strchr: the first place of the character (as a byte) in the text, its terminator for 0, or 0 when the text
// has none. The walk stops at the top of the address space.
inline uint32_t FindChar(const uint8_t* base, uint32_t s, uint32_t ch) {
  const uint8_t c = uint8_t(ch);
  for (uint32_t p = s;; ++p) {
    const uint8_t b = vela::Load8(base, p);
    if (b == c) return p;
    if (b == 0 || p == UINT32_MAX) return 0;
  }
}

// strncmp: <0, 0 or >0 as the first `n` bytes of the two texts (up to a terminator) compare, bytes unsigned.
inline int CompareTexts(const uint8_t* base, uint32_t a, uint32_t b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t x = vela::Load8(base, a + i), y = vela::Load8(base, b + i);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

// strstr: the first place in `s` where `sought` begins, `s` itself for an empty `sought`, or 0.
inline uint32_t FindSubstring(const uint8_t* base, uint32_t s, uint32_t sought) {
  const uint32_t n = BoundedLength(base, sought, UINT32_MAX);
  for (uint32_t p = s;; ++p) {
    if (CompareTexts(base, p, sought, n) == 0) return p;
    if (vela::Load8(base, p) == 0 || p == UINT32_MAX) return 0;
  }
}

// sscanf with one decimal conversion, reading no more than the `extent` bytes of the text's field: the
// format's plain characters must match, a space matches any run of white space, "%%" a '%', and "%d" reads
// an optional sign and digits after white space (wrapping to 32 bits as the console's runtime does). The
// value of the first "%d", or nothing when the text does not convert. A format with any other conversion
// converts nothing.
inline std::optional<int32_t> ScanNumber(const uint8_t* base, uint32_t text, uint32_t extent, uint32_t format) {
  const uint32_t size = BoundedLength(base, text, extent);
  uint32_t i = 0;
  const auto at = [&](uint32_t k) -> uint8_t { return k < size ? vela::Load8(base, text + k) : 0; };
  const auto is_space = [](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (uint32_t f = format;; ++f) {
    const uint8_t fc = vela::Load8(base, f);
    if (fc == 0) return std::nullopt;
    if (is_space(fc)) {
      while (is_space(at(i))) ++i;
      continue;
    }
    if (fc != '%') {
      if (at(i) != fc) return std::nullopt;
      ++i;
      continue;
    }
    const uint8_t conversion = vela::Load8(base, ++f);
    if (conversion == '%') {
      while (is_space(at(i))) ++i;
      if (at(i) != '%') return std::nullopt;
      ++i;
      continue;
    }
    if (conversion != 'd') return std::nullopt;
    while (is_space(at(i))) ++i;
    const bool negative = at(i) == '-';
    if (at(i) == '-' || at(i) == '+') ++i;
    if (at(i) < '0' || at(i) > '9') return std::nullopt;
    uint32_t value = 0;
    for (; at(i) >= '0' && at(i) <= '9'; ++i) value = value * 10u + uint32_t(at(i) - '0');
    return int32_t(negative ? 0u - value : value);
  }
}

}  // namespace guest::presentation_entry_form
