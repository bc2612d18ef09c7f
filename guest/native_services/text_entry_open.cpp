// The text-entry window's opening: the parameter record turned into modes, the window position, the initial
// text and the on-screen key grid; the mode bits that follow the three mode bytes; the key under a grid
// cell; the pad buttons that drive the window; the first character still being composed.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_open {

using namespace native_services_text_entry;

void SetModeBytes(uint8_t* base, uint16_t mode, uint16_t permitted) {
  if ((mode & kModeTwoByte) != 0 || (permitted & kAllowKanaAlwaysOn) != 0) {
    Set8(base, kKanaOn, 1);
    mode |= kModeTwoByte;
    Set8(base, kKanaScript, (permitted & kAllowLettersKanaOff) != 0 ? kScriptLetters : kScriptHiragana);
    Set8(base, kKanaRomaji, 1);
  } else {
    Set8(base, kKanaOn, 0);
    Set8(base, kKanaScript, (mode & kModeDirect) != 0 ? kScriptLetters : kScriptHiragana);
    Set8(base, kKanaRomaji, (mode & kModeRomaji) != 0 ? 1 : 0);
  }
  SetMode(base, mode);
}

void TakeKeyboardReport(uint8_t* base) {
  const uint32_t report = vela::Load32(base, GA(kKeyboardReportPointer));
  for (uint32_t i = 0; i < kKeySlots; ++i) {
    if (report == 0) {
      Set8(base, kPreviousKeys + i, 0);
      Set8(base, kPadMode, 1);
    } else {
      Set8(base, kPreviousKeys + i, vela::Load8(base, report + 2 + i));
      for (const uint32_t input : kSharedInputs) {
        if ((vela::Load16(base, GA(input)) & kConfirmButton) != 0) Set8(base, kPadMode, 0);
      }
    }
    Set8(base, kNewKeys + i, 0);
  }
}

// The initial text, cut at the last whole character that fits the maximum length.
void TakeInitialText(uint8_t* base, uint32_t text, int16_t maximum) {
  int32_t n = 0, k = 0;
  for (uint32_t at = text;; ++at) {
    const uint8_t b = vela::Load8(base, at);
    if (b == 0 || n >= maximum) break;
    if (IsLeadByte(b)) {
      const uint8_t t = vela::Load8(base, ++at);
      if (n > maximum - 2) break;
      SetCellFlags(base, k, kCellCommitted | kCellDouble);
      vela::Store8(base, Cell(k) + kCellRomaji, 0);
      SetCellCode(base, k, uint16_t(b << 8 | t));
      n += 2;
    } else {
      SetCellFlags(base, k, kCellCommitted | kCellSingle);
      vela::Store8(base, Cell(k) + kCellRomaji, 0);
      SetCellCode(base, k, b);
      n += 1;
    }
    ++k;
  }
  Set16(base, kCount, k);
  Set16(base, kCursor, k);
  Set16(base, kWidth, n);
}

}  // namespace native_services_text_entry_open

// r3 = a TextEntryParams. Opens the window: modes from the requested and permitted flags, the position of its
// preset, the keyboard report's keys as the previous ones, the initial text, the key grid. No result.
PPC_FUNC(TextEntry_Open) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_open;
  Caller call(ctx, base, addr::TextEntry_Open);
  const uint32_t params = ctx.r3.u32;
  Set8(base, kAlternatePads, 0);
  Set16(base, kRepeatInterval, kOpenRepeatInterval);
  Set16(base, kRepeatDelay, kOpenRepeatDelay);
  const uint16_t permitted = vela::Load16(base, params + kParamPermitted);
  vela::Store16(base, GA(kAllowedFlags), permitted);
  SetModeBytes(base, uint16_t(vela::Load16(base, params + kParamRequested) & permitted), permitted);
  const uint32_t preset = vela::Load8(base, params + kParamPreset);
  vela::GuestCopy(base, GA(kFieldPosition), GA(kWindowPositions) + kPositionsSize * preset, kPositionsSize);
  Set16(base, kHoldFrames, 0);
  Set8(base, kStateByte1A, kOpenStateByte1A);
  Set8(base, kPadMode, 1);
  Set8(base, kPreviousPadMode, 0);
  TakeKeyboardReport(base);

  const int16_t maximum = int16_t(vela::Load16(base, params + kParamMaxLength));
  const uint32_t text = vela::Load32(base, params + kParamResultText);
  Set16(base, kMaxLength, maximum);
  vela::Store32(base, GA(kResultText), text);
  Set16(base, kCount, 0);
  Set16(base, kCursor, 0);
  Set16(base, kFirstVisible, 0);
  Set16(base, kWidth, 0);
  Set16(base, kCursorSeen, kCursorSeenOnOpen);
  Set8(base, kDisplayText, 0);
  Set8(base, kConversionActive, 0);
  Set8(base, kCandidatesLoaded, 0);
  Set8(base, kComposedBytes, 0);
  if (text != 0 && vela::Load8(base, text) != 0) {
    TakeInitialText(base, text, maximum);
  } else {
    for (uint32_t i = 0; i < kClearedCellsWithoutText; ++i) {
      SetCellFlags(base, int32_t(i), 0);
      SetCellCode(base, int32_t(i), 0);
    }
  }
  call(addr::TextEntry_BuildKeyGrid);
  call(addr::Stub_ReturnZero);
  Set8(base, kWindowOpen, 1);
}

// No arguments: lays the 74 keys out on the 15-column grid, wide keys taking their column and width from the
// wide-key table; the selection starts on key 0 with no key shown pressed.
PPC_FUNC(TextEntry_BuildKeyGrid) {
  using namespace native_services_text_entry;
  uint32_t x = 0, y = 0, source = GA(kWideKeys);
  for (uint32_t k = 0; k < kKeys; ++k) {
    const uint32_t key = GA(kGridKeys) + kGridKeySize * k;
    if (vela::Load8(base, source + kWideKeyNumber) == k) {
      const uint8_t width = vela::Load8(base, source + kWideKeyWidth);
      vela::Store8(base, key + kKeyColumn, vela::Load8(base, source + kWideKeyColumn));
      vela::Store8(base, key + kKeyRow, uint8_t(y));
      vela::Store8(base, key + kKeyWidth, width);
      x += width;
      source += kWideKeySize;
    } else {
      vela::Store8(base, key + kKeyColumn, uint8_t(x));
      vela::Store8(base, key + kKeyRow, uint8_t(y));
      vela::Store8(base, key + kKeyWidth, 1);
      x += 1;
    }
    if (x > kGridColumns - 1) {
      x = 0;
      y += 1;
    }
  }
  for (const uint32_t field : {kGridColumn, kGridRow, kGridPreviousColumn, kGridPreviousRow, kGridSelected,
                               kGridPreviousSelected}) {
    Set8(base, field, 0);
  }
  Set8(base, kGridPressed, kNoPressedKey);
  Set8(base, kGridPressFrames, 0);
}

// r3 = column, r4 = row: the key number the cell map gives that cell.
PPC_FUNC(TextEntry_KeyAtCell) {
  using namespace native_services_text_entry;
  const uint32_t column = uint8_t(ctx.r3.u32), row = uint8_t(ctx.r4.u32);
  ctx.r3.u64 = vela::Load8(base, GA(kCellMap) + kGridColumns * row + column);
}

// No arguments: the mode bits 0x000F from the width, kana and romaji mode bytes. Leaving width mode while a
// composition is open commits it.
PPC_FUNC(TextEntry_ApplyMode) {
  using namespace native_services_text_entry;
  Caller call(ctx, base, addr::TextEntry_ApplyMode);
  const uint8_t width = Get8(base, kKanaOn), script = Get8(base, kKanaScript), romaji = Get8(base, kKanaRomaji);
  uint16_t bits = kModeDirect;
  if (width != 0) {
    if (script == kScriptLetters) {
      bits = kModeTwoByte | kModeDirect;
    } else if (script == kScriptHiragana) {
      bits = romaji == 0 ? kModeTwoByte : uint16_t(kModeRomaji | kModeDirect);
    } else {
      bits = romaji == 0 ? uint16_t(kModeTwoByte | kModeKatakana)
                         : uint16_t(kModeRomaji | kModeDirect | kModeKatakana);
    }
  }
  SetMode(base, uint16_t((Mode(base) & ~kModeBits) | bits));
  if (width == 0 && int32_t(call(addr::TextEntry_FindFirstChar)) >= 0) call(addr::TextEntry_ApplyCode, {kCodeCommit});
}

// r3 = pad mask (bit 0 side 0, bit 1 side 1): the OR of the selected sides' button words, low 16 bits.
PPC_FUNC(TextEntry_ReadPadButtons) {
  using namespace native_services_text_entry;
  uint32_t mask = ctx.r3.u32;
  if (Get8(base, kGameMode) == kGameModeUsingMask) mask = Get8(base, kGameModePadMask);
  if (Get8(base, kAlternatePads) != 0) mask = Get8(base, kAlternatePadMask);
  uint32_t result = 0;
  for (uint32_t side = 0; side < 2; ++side) {
    if ((mask & (1u << side)) == 0) continue;
    const uint32_t record = GA(kSideRecords[side]);
    result |= vela::Load32(base, record + kSideButtons) | (vela::Load16(base, record + kSideButtonWord) & kPadButtonMask);
  }
  ctx.r3.u64 = result & 0xFFFF;
}

// No arguments: the index of the first cell below the count that is not committed, or -1.
PPC_FUNC(TextEntry_FindFirstChar) {
  using namespace native_services_text_entry;
  const int32_t i = FirstUncommittedCell(base);
  ctx.r3.u64 = uint64_t(int64_t(i == Get16(base, kCount) ? -1 : i));
}

}  // namespace guest
