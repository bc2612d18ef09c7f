// The text-entry window's two input paths: the keyboard handler (modifiers, lock keys, the Japanese input
// keys, key repeat, the new keys) and the on-screen keyboard worked with the pad (selection moves, the key
// press and the pad's edit and mode buttons).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_input {

using namespace native_services_text_entry;

// The keyboard report: modifier byte, reserved byte, six key codes, the address of the keyboard-kind byte.
constexpr uint32_t kReportModifiers = 0, kReportKeys = 2, kReportKindPointer = 8;
constexpr uint8_t kJapaneseKeyboard = 1;
constexpr uint8_t kLeftShift = 0x02, kRightShift = 0x20, kLeftAlt = 0x04, kRightAlt = 0x40;
constexpr uint8_t kKeyHankakuZenkaku = 0x35, kKeyCapsLock = 0x39, kKeyInsert = 0x49, kKeyKatakanaHiragana = 0x88;
constexpr uint32_t kKeyboardKeys = 0, kOnScreenKey = 1;

bool IsExactly(uint8_t modifiers, uint8_t a, uint8_t b) {
  return modifiers == a || modifiers == b || modifiers == (a | b);
}

void SetModeBit(uint8_t* base, uint16_t bit, bool on) {
  SetMode(base, on ? uint16_t(Mode(base) | bit) : uint16_t(Mode(base) & ~bit));
}

// Steps 1 to 6 of every scanned report: modifiers, the lock keys and the Japanese input keys.
void TakeModifiersAndLocks(Caller& call, uint8_t* base, uint32_t report) {
  const uint8_t modifiers = vela::Load8(base, report + kReportModifiers);
  SetModeBit(base, kModeShift, IsExactly(modifiers, kLeftShift, kRightShift) && (Mode(base) & kModeCaseLock) == 0);
  SetModeBit(base, kModeAlt, IsExactly(modifiers, kLeftAlt, kRightAlt));
  const uint8_t first = Get8(base, kNewKeys);
  const bool shift = (Mode(base) & kModeShift) != 0;
  if (first == kKeyCapsLock) {
    if (shift && (Mode(base) & kModeCaseLock) == 0) {
      SetMode(base, uint16_t(Mode(base) ^ kModeCapsLock));
    } else if (!shift && Get8(base, kKanaOn) != 0) {
      Set8(base, kKanaScript, kScriptLetters);
    }
  }
  if (first == kKeyInsert) SetMode(base, uint16_t(Mode(base) ^ kModeInsert));
  const uint32_t kind = vela::Load32(base, report + kReportKindPointer);
  if (vela::Load8(base, kind) == kJapaneseKeyboard && (Allowed(base) & kAllowKana) != 0) {
    if (first == kKeyHankakuZenkaku && (Allowed(base) & kAllowKanaAlwaysOn) == 0) {
      const uint8_t on = Get8(base, kKanaOn) == 0 ? 1 : 0;
      Set8(base, kKanaOn, on);
      Set8(base, kKanaRomaji, on);
      Set8(base, kKanaScript, on);
    }
    if (Get8(base, kKanaOn) != 0 && first == kKeyKatakanaHiragana) {
      if ((Mode(base) & kModeAlt) != 0) {
        Set8(base, kKanaRomaji, Get8(base, kKanaRomaji) == 0 ? 1 : 0);
      } else {
        Set8(base, kKanaScript, (Mode(base) & kModeShift) != 0 ? kScriptKatakana : kScriptHiragana);
      }
    }
  }
  SetMode(base, uint16_t(Mode(base) & Allowed(base)));
  call(addr::TextEntry_ApplyMode);
}

int32_t TypeKey(Caller& call, uint32_t key) {
  call(addr::TextEntry_UseKeyboard);
  const uint32_t code = call(addr::TextEntry_KeyToCode, {key, kKeyboardKeys});
  return int32_t(call(addr::TextEntry_ApplyCode, {code}));
}

int32_t Apply(Caller& call, uint32_t code) { return int32_t(call(addr::TextEntry_ApplyCode, {code})); }

// The pad's selection moves: up or down a row, left or right off the selected key, wrapping on the grid.
void MoveSelection(Caller& call, uint8_t* base, uint16_t buttons) {
  int32_t column = int8_t(Get8(base, kGridColumn)), row = int8_t(Get8(base, kGridRow));
  Set8(base, kGridPreviousColumn, uint32_t(column));
  Set8(base, kGridPreviousRow, uint32_t(row));
  if ((buttons & kPadUp) != 0) {
    row -= 1;
  } else if ((buttons & kPadDown) != 0) {
    row += 1;
  }
  const uint32_t key = GA(kGridKeys) + kGridKeySize * Get8(base, kGridSelected);
  if ((buttons & kPadLeft) != 0) {
    column = vela::Load8(base, key + kKeyColumn) - 1;
  } else if ((buttons & kPadRight) != 0) {
    column = vela::Load8(base, key + kKeyColumn) + vela::Load8(base, key + kKeyWidth);
  }
  column = (column + int32_t(kGridColumns)) % int32_t(kGridColumns);
  row = (row + int32_t(kGridRows)) % int32_t(kGridRows);
  Set8(base, kGridColumn, uint32_t(column));
  Set8(base, kGridRow, uint32_t(row));
  Set8(base, kGridPreviousSelected, Get8(base, kGridSelected));
  Set8(base, kGridSelected, call(addr::TextEntry_KeyAtCell, {uint32_t(column), uint32_t(row)}));
  call(addr::NativeSvc_PlayCursorSound);
}

// The mode button: letters, hiragana, katakana, letters with Caps Lock, and round again.
int32_t NextMode(Caller& call, uint8_t* base) {
  const uint8_t script = Get8(base, kKanaScript);
  int32_t result = 0;
  if (script == kScriptLetters && (Mode(base) & kModeCapsLock) == 0) {
    result = Apply(call, (Allowed(base) & kAllowKana) != 0 ? kCodeHiraganaKana42 : kCodeLettersCapsOn);
  } else if (script == kScriptLetters) {
    result = Apply(call, kCodeLettersCapsOff);
  } else if (script == kScriptHiragana) {
    result = Apply(call, kCodeKatakanaKana43);
  } else if (script == kScriptKatakana) {
    result = Apply(call, kCodeLettersCapsOn);
  }
  call(addr::NativeSvc_PlaySound241);
  return result;
}

}  // namespace native_services_text_entry_input

// r3 = the keyboard report: modifiers, lock and Japanese input keys, then the held key's repeat and the new
// keys, each turned into an input code and applied until one ends the entry. Result: the last applied
// code's result (0 when none was applied).
PPC_FUNC(TextEntry_HandleKeyboard) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_input;
  Caller call(ctx, base, addr::TextEntry_HandleKeyboard);
  const uint32_t report = ctx.r3.u32;
  TakeModifiersAndLocks(call, base, report);
  int32_t result = 0;
  const uint8_t first = vela::Load8(base, report + kReportKeys);
  const int16_t hold = Get16(base, kHoldFrames), interval = Get16(base, kRepeatInterval);
  // The opening sets the interval to 4; a zero interval repeats nothing.
  if (first == Get8(base, kPreviousKeys) && first != 0 && hold >= Get16(base, kRepeatDelay) && interval != 0 &&
      hold % interval == 0) {
    result = TypeKey(call, first);
  }
  for (uint32_t i = 0; i < kKeySlots && result == 0; ++i) {
    const uint8_t key = Get8(base, kNewKeys + i);
    if (key != 0) result = TypeKey(call, key);
  }
  ctx.r3.u64 = uint64_t(int64_t(result));
}

// No arguments: the keyboard takes the entry back from the on-screen keyboard, with romaji input again where
// the entry allows it.
PPC_FUNC(TextEntry_UseKeyboard) {
  using namespace native_services_text_entry;
  Caller call(ctx, base, addr::TextEntry_UseKeyboard);
  Set8(base, kPadMode, 0);
  if (Get8(base, kPreviousPadMode) != 0 && (Allowed(base) & kAllowRomajiBack) != 0) {
    Set8(base, kKanaRomaji, 1);
    call(addr::TextEntry_ApplyMode);
  }
}

// No arguments: one pad frame of the on-screen keyboard: the selection moves, then the first button pressed
// among press, commit, convert or back, convert, next mode and kana on/off. Result: that code's result, or 0.
PPC_FUNC(SoftKeyboard_HandlePad) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_input;
  Caller call(ctx, base, addr::SoftKeyboard_HandlePad);
  int32_t result = 0;
  const uint16_t buttons = uint16_t(call(addr::TextEntry_ReadPadButtons, {kBothPads}));
  if ((buttons & kPadMoves) != 0) MoveSelection(call, base, buttons);
  if ((Mode(base) & kModeRomaji) != 0) {
    SetMode(base, uint16_t(Mode(base) & ~kModeRomaji));
    Set8(base, kKanaRomaji, 0);
    call(addr::TextEntry_ApplyMode);
  }
  const uint8_t frames = Get8(base, kGridPressFrames);
  if (frames != 0) {
    Set8(base, kGridPressFrames, frames - 1);
    if (frames - 1 == 0) Set8(base, kGridPressed, kNoPressedKey);
  }
  if ((buttons & kPadPress) != 0) {
    const uint8_t key = Get8(base, kGridSelected);
    Set8(base, kGridPressed, key);
    Set8(base, kGridPressFrames, kPressFrames);
    result = Apply(call, call(addr::TextEntry_KeyToCode, {key, kOnScreenKey}));
    call(result != 0 ? addr::NativeSvc_PlaySound242 : addr::NativeSvc_PlaySound241);
  } else if ((buttons & kPadCommit) != 0) {
    result = Apply(call, kCodeCommit);
    call(result != 0 ? addr::NativeSvc_PlaySound245 : addr::NativeSvc_PlaySound241);
  } else if ((buttons & kPadConvertOrBack) != 0) {
    result = Apply(call, kCodeConvertOrBack);
  } else if ((buttons & kPadConvert) != 0) {
    result = Apply(call, kCodePadConvert);
  } else if ((buttons & kPadNextMode) != 0) {
    result = NextMode(call, base);
  } else if ((buttons & kPadKana) != 0) {
    result = Apply(call, Get8(base, kKanaOn) != 0 ? kCodeKanaOff : kCodeKanaOn);
    call(addr::NativeSvc_PlaySound241);
  }
  ctx.r3.u64 = uint64_t(int64_t(result));
}

}  // namespace guest
