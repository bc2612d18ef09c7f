// The text-entry window the native screens and the fight presentation open for a short text: its records
// (state, text buffer, conversion fields, on-screen key grid), the game data they read, and the small helpers
// every routine of the window shares. There is one window; every field is a guest global.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::native_services_text_entry {

// TextEntryState.
inline constexpr uint32_t kRepeatInterval = 0x83BE9F90u, kHoldFrames = 0x83BE9F92u, kRepeatDelay = 0x83BE9F94u;
inline constexpr uint32_t kInputFlags = 0x83BE9F96u, kAllowedFlags = 0x83BE9F98u;
inline constexpr uint32_t kPreviousKeys = 0x83BE9F9Au, kNewKeys = 0x83BE9FA0u, kKeySlots = 6;
inline constexpr uint32_t kPadMode = 0x83BE9FA6u, kKanaOn = 0x83BE9FA7u, kKanaScript = 0x83BE9FA8u;
inline constexpr uint32_t kKanaRomaji = 0x83BE9FA9u, kStateByte1A = 0x83BE9FAAu;
inline constexpr uint32_t kFieldPosition = 0x83BE9FACu, kGridPosition = 0x83BE9FB8u, kBarPosition = 0x83BE9FC4u;
inline constexpr uint32_t kPositionsSize = 36;
inline constexpr uint32_t kPreviousPadMode = 0x83BEA4FCu, kAlternatePads = 0x83BEA4FDu;

// TextEntryParams, the 16-byte record an opener hands to the window.
inline constexpr uint32_t kParamMaxLength = 0x00, kParamRequested = 0x02, kParamPermitted = 0x04;
inline constexpr uint32_t kParamResultText = 0x08, kParamPreset = 0x0C, kParamsSize = 16;

// The opening values of the key repeat.
inline constexpr uint16_t kOpenRepeatInterval = 4, kOpenRepeatDelay = 20;
inline constexpr uint8_t kOpenStateByte1A = 4;

// TextEntryMode, the mode-flag halfword (InputFlags).
inline constexpr uint16_t kModeKatakana = 0x0001, kModeDirect = 0x0002, kModeRomaji = 0x0004;
inline constexpr uint16_t kModeTwoByte = 0x0008, kModeShift = 0x0010, kModeAlt = 0x0020, kModeCapsLock = 0x0040;
inline constexpr uint16_t kModeInsert = 0x0080, kModeShortField = 0x0200, kModeDigitsOnly = 0x0800;
inline constexpr uint16_t kModeCaseLock = 0x1000, kModeAlphanumericOnly = 0x2000;
inline constexpr uint16_t kModeBits = 0x000F;
// AllowedFlags bits of their own.
inline constexpr uint16_t kAllowRomajiBack = 0x0004, kAllowKana = 0x0008, kAllowKanaAlwaysOn = 0x0100;
inline constexpr uint16_t kAllowLettersKanaOff = 0x0400, kAllowNoLettersCode = 0x1000;

// KanaScript values.
inline constexpr uint8_t kScriptLetters = 0, kScriptHiragana = 1, kScriptKatakana = 2;

// TextEntryBuffer.
inline constexpr uint32_t kBuffer = 0x83BE9FD0u;
inline constexpr uint32_t kMaxLength = 0x83BE9FD0u, kCount = 0x83BE9FD2u, kCursor = 0x83BE9FD4u;
inline constexpr uint32_t kCursorSeen = 0x83BE9FD6u, kCaretPhase = 0x83BE9FD8u;
inline constexpr uint32_t kSingleBeforeCaret = 0x83BE9FDAu, kDoubleBeforeCaret = 0x83BE9FDBu;
inline constexpr uint32_t kFirstVisible = 0x83BE9FDCu, kWidth = 0x83BE9FDEu, kResultText = 0x83BE9FE0u;
inline constexpr uint32_t kCells = 0x83BE9FE4u, kCellSize = 4;
inline constexpr int16_t kCursorSeenOnOpen = 99;
inline constexpr uint32_t kClearedCellsWithoutText = 80;

// TextEntryCell (TextEntryChar): flags, the romaji letter, the 16-bit character code.
inline constexpr uint32_t kCellFlags = 0, kCellRomaji = 1, kCellCode = 2;
inline constexpr uint8_t kCellSingle = 0x01, kCellDouble = 0x02, kCellCommitted = 0x10, kCellRomajiWide = 0x20;
inline constexpr uint8_t kCellWritten = 0x40, kCellWidthBits = 0x0F;

// Conversion fields beside the buffer.
inline constexpr uint32_t kReadingWidth = 0x83BEA264u, kConversionActive = 0x83BEA265u;
inline constexpr uint32_t kCandidatesLoaded = 0x83BEA266u, kConvertedWidth = 0x83BEA267u;
inline constexpr uint32_t kCandidateCount = 0x83BEA268u, kCurrentCandidate = 0x83BEA26Cu;
inline constexpr uint32_t kReading = 0x83BEA270u, kDictionaryResult = 0x83BEA310u, kDictionaryWork = 0x83BEA3B0u;
inline constexpr uint32_t kCompositionFirst = 0x83BEA450u, kCompositionAfter = 0x83BEA452u;
inline constexpr uint32_t kCompositionEntries = 0x83BEA454u, kConvertRequest = 0x83BEA456u;
inline constexpr uint32_t kComposedBytes = 0x83BEA457u, kDisplayText = 0x83BEA458u;

// The field's limits (the insertion's refusals).
inline constexpr uint8_t kComposedBytesLimit = 36;
inline constexpr int16_t kWidthLimit = 156, kShortFieldLimit = 15;

// TextEntryKeyGrid (the on-screen keyboard's selection and key records).
inline constexpr uint32_t kGridColumn = 0x83BE9EA8u, kGridRow = 0x83BE9EA9u;
inline constexpr uint32_t kGridPreviousColumn = 0x83BE9EAAu, kGridPreviousRow = 0x83BE9EABu;
inline constexpr uint32_t kGridSelected = 0x83BE9EACu, kGridPreviousSelected = 0x83BE9EADu;
inline constexpr uint32_t kGridPressed = 0x83BE9EAEu, kGridPressFrames = 0x83BE9EAFu;
inline constexpr uint32_t kGridKeys = 0x83BE9EB2u, kGridKeySize = 3;
inline constexpr uint32_t kKeyColumn = 0, kKeyRow = 1, kKeyWidth = 2;
inline constexpr uint32_t kKeys = 74, kGridColumns = 15, kGridRows = 6;
inline constexpr uint8_t kNoPressedKey = 99, kPressFrames = 10;

// Other globals: the window-open byte, the keyboard report pointer, the shared menu input halfwords, the
// per-side input records, the game-mode byte and the two pad-mask bytes.
inline constexpr uint32_t kWindowOpen = 0x83C98F1Fu, kKeyboardReportPointer = 0x83CD6918u;
inline constexpr uint32_t kSharedInputs[3] = {0x83CA2974u, 0x83CA2978u, 0x83CA297Cu};
inline constexpr uint16_t kConfirmButton = 0x0080;
inline constexpr uint32_t kSideRecords[2] = {0x83CD62F0u, 0x83CD638Cu};
inline constexpr uint32_t kSideButtons = 0x10, kSideButtonWord = 0x1C;
inline constexpr uint16_t kPadButtonMask = 0x03FF;
inline constexpr uint32_t kGameMode = 0x83CA294Fu, kGameModePadMask = 0x83CA085Eu, kAlternatePadMask = 0x83C9FFE7u;
inline constexpr uint8_t kGameModeUsingMask = 3;
inline constexpr uint32_t kBothPads = 3;

// Game data: window positions, wide keys, the cell map.
inline constexpr uint32_t kWindowPositions = 0x83A27D18u, kWideKeys = 0x83A27DA8u, kCellMap = 0x83A27DC8u;
inline constexpr uint32_t kWideKeyNumber = 0, kWideKeyColumn = 1, kWideKeyWidth = 2, kWideKeySize = 3;

// The character tables of the key mapping.
inline constexpr uint32_t kScanWords = 0x83A25CE8u, kScanWordsShift = 0x83A25F28u;
inline constexpr uint32_t kScanWordsCaps = 0x83A26168u, kScanWordsShiftCaps = 0x83A263A8u;
inline constexpr uint32_t kScanTwoByte = 0x83A265E8u, kScanTwoByteShiftStep = 0x240, kScanTwoByteCapsStep = 0x480;
inline constexpr uint32_t kScanKana = 0x83A26EE8u, kScanKanaOneOf = 0x83A27128u;
inline constexpr uint32_t kKeyWords = 0x83A27368u, kKeyWordsShifted = 0x83A27490u;
inline constexpr uint32_t kKeyTwoByte = 0x83A275B8u, kKeyTwoByteShifted = 0x83A276E0u;
inline constexpr uint32_t kKeyKana = 0x83A27808u, kTwoByteForms = 0x83A27A58u;
inline constexpr uint32_t kScanCodes = 144;
inline constexpr uint32_t kFirstTwoByteForm = 0x20;

// Input codes: characters below 100000, commands from 100000 on.
inline constexpr uint32_t kNoCode = 100053;
inline constexpr uint32_t kCodeCommit = 100000, kCodeCancel = 100001, kCodeBackspace = 100002;
inline constexpr uint32_t kCodeConvert = 100004, kCodeModeForward = 100007, kCodeModeBackward = 100008;
inline constexpr uint32_t kCodeConvertNext = 100012, kCodeConvertPrevious = 100013, kCodeDelete = 100025;
inline constexpr uint32_t kCodeRight = 100028, kCodeLeft = 100029, kCodeConvert30 = 100030;
inline constexpr uint32_t kCodeConvert31 = 100031, kCodeConvertKey = 100034, kCodeConfirmComposition = 100035;
inline constexpr uint32_t kCodeCharacter36 = 100036, kCodeHiraganaRomaji = 100037, kCodeHiraganaKana = 100038;
inline constexpr uint32_t kCodeKatakanaRomaji = 100039, kCodeKatakanaKana = 100040, kCodeSmallKana = 100041;
inline constexpr uint32_t kCodeHiraganaKana42 = 100042, kCodeKatakanaKana43 = 100043;
inline constexpr uint32_t kCodeLettersCapsOff = 100044, kCodeLettersCapsOn = 100045, kCodeCommit46 = 100046;
inline constexpr uint32_t kCodeConvertOrBack = 100047, kCodePadConvert = 100048, kCodeCommit49 = 100049;
inline constexpr uint32_t kCodeCharacter50 = 100050, kCodeKanaOn = 100051, kCodeKanaOff = 100052;
inline constexpr uint32_t kCodeSpace = 0x20, kTwoByteSpace = 0x8140;
inline constexpr uint32_t kCodeVoicedMark = 0x814A, kCodeSemiVoicedMark = 0x814B;
inline constexpr int32_t kConfirmed = 1, kCancelled = -1;

// The pad's buttons as the window reads them.
inline constexpr uint16_t kPadRight = 0x0001, kPadLeft = 0x0002, kPadDown = 0x0004, kPadUp = 0x0008;
inline constexpr uint16_t kPadMoves = 0x000F, kPadConvert = 0x0010, kPadCommit = 0x0020, kPadKana = 0x0040;
inline constexpr uint16_t kPadPress = 0x0080, kPadConvertOrBack = 0x0100, kPadNextMode = 0x0200;

// The float constants of the widths.
inline constexpr uint32_t kSingleAdvance = 0x82000A28u, kDoubleAdvance = 0x82000C14u;
inline constexpr uint32_t kVisibleWidth = 0x82004E6Cu, kWidthZero = 0x82000AA0u;

// A byte whose high four bits are 8, 9 or 0xE leads a two-byte character.
inline bool IsLeadByte(uint8_t b) {
  const uint8_t high = b >> 4;
  return high == 0x8 || high == 0x9 || high == 0xE;
}

inline uint32_t Cell(int32_t i) { return GA(kCells) + kCellSize * uint32_t(i); }
inline uint8_t CellFlags(const uint8_t* base, int32_t i) { return vela::Load8(base, Cell(i) + kCellFlags); }
inline void SetCellFlags(uint8_t* base, int32_t i, uint8_t f) { vela::Store8(base, Cell(i) + kCellFlags, f); }
inline uint16_t CellCode(const uint8_t* base, int32_t i) { return vela::Load16(base, Cell(i) + kCellCode); }
inline void SetCellCode(uint8_t* base, int32_t i, uint16_t c) { vela::Store16(base, Cell(i) + kCellCode, c); }
inline bool IsWide(uint8_t flags) { return (flags & (kCellDouble | kCellRomajiWide)) != 0; }
inline bool IsCommitted(uint8_t flags) { return (flags & kCellCommitted) != 0; }

inline int16_t Get16(const uint8_t* base, uint32_t a) { return int16_t(vela::Load16(base, GA(a))); }
inline void Set16(uint8_t* base, uint32_t a, int32_t v) { vela::Store16(base, GA(a), uint16_t(v)); }
inline uint8_t Get8(const uint8_t* base, uint32_t a) { return vela::Load8(base, GA(a)); }
inline void Set8(uint8_t* base, uint32_t a, uint32_t v) { vela::Store8(base, GA(a), uint8_t(v)); }
inline uint16_t Mode(const uint8_t* base) { return vela::Load16(base, GA(kInputFlags)); }
inline void SetMode(uint8_t* base, uint16_t m) { vela::Store16(base, GA(kInputFlags), m); }
inline uint16_t Allowed(const uint8_t* base) { return vela::Load16(base, GA(kAllowedFlags)); }
inline float Constant(const uint8_t* base, uint32_t a) { return vela::LoadFloat(base, GA(a)); }
inline double DoubleConstant(const uint8_t* base, uint32_t a) { return vela::LoadDouble(base, GA(a)); }

// The first cell below the count that is not committed, or the count when every cell is.
inline int32_t FirstUncommittedCell(const uint8_t* base) {
  const int32_t count = Get16(base, kCount);
  int32_t i = 0;
  while (i < count && IsCommitted(CellFlags(base, i))) ++i;
  return i;
}

// Exactly one of Shift and Caps Lock is on.
inline bool OneOfShiftAndCaps(uint16_t mode) {
  return ((mode & kModeShift) != 0) != ((mode & kModeCapsLock) != 0);
}

// The two bytes at `address` as one Shift-JIS code, lead byte first.
inline uint32_t TwoByteAt(const uint8_t* base, uint32_t address) { return vela::Load16(base, address); }

}  // namespace guest::native_services_text_entry
