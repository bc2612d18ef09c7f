// The text-entry window on synthetic guest memory: its records, the game tables it reads (laid out by each
// test), and every callee outside the window stubbed with the recording stubs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace text_entry_fixture {

namespace addr = guest::addr;

// The end address is exclusive: the last byte, at 0x83BEA4FD, is kAlternatePads.
inline constexpr uint32_t kState = 0x83BE9F90u, kStateEnd = 0x83BEA4FEu;
inline constexpr uint32_t kRepeatInterval = 0x83BE9F90u, kHoldFrames = 0x83BE9F92u, kRepeatDelay = 0x83BE9F94u;
// The previous and new key lists are six bytes each and adjacent, and the new keys end exactly
// where kPadMode begins.
inline constexpr uint32_t kMode = 0x83BE9F96u, kAllowed = 0x83BE9F98u, kPreviousKeys = 0x83BE9F9Au;
inline constexpr uint32_t kNewKeys = 0x83BE9FA0u, kPadMode = 0x83BE9FA6u, kKanaOn = 0x83BE9FA7u;
inline constexpr uint32_t kKanaScript = 0x83BE9FA8u, kKanaRomaji = 0x83BE9FA9u, kStateByte1A = 0x83BE9FAAu;
inline constexpr uint32_t kFieldPosition = 0x83BE9FACu, kGridPosition = 0x83BE9FB8u, kBarPosition = 0x83BE9FC4u;
inline constexpr uint32_t kMaxLength = 0x83BE9FD0u, kCount = 0x83BE9FD2u, kCursor = 0x83BE9FD4u;
inline constexpr uint32_t kCursorSeen = 0x83BE9FD6u, kCaretPhase = 0x83BE9FD8u;
inline constexpr uint32_t kSingleBefore = 0x83BE9FDAu, kDoubleBefore = 0x83BE9FDBu, kFirstVisible = 0x83BE9FDCu;
// Cells take four bytes each, so 0x280 bytes, or 160 cells, fit before kReadingWidth.
inline constexpr uint32_t kWidth = 0x83BE9FDEu, kResultText = 0x83BE9FE0u, kCells = 0x83BE9FE4u;
inline constexpr uint32_t kReadingWidth = 0x83BEA264u, kConversionActive = 0x83BEA265u;
inline constexpr uint32_t kCandidatesLoaded = 0x83BEA266u, kConvertedWidth = 0x83BEA267u;
inline constexpr uint32_t kCandidateCount = 0x83BEA268u, kReading = 0x83BEA270u;
inline constexpr uint32_t kCompositionFirst = 0x83BEA450u, kCompositionAfter = 0x83BEA452u;
inline constexpr uint32_t kCompositionEntries = 0x83BEA454u, kConvertRequest = 0x83BEA456u;
inline constexpr uint32_t kComposedBytes = 0x83BEA457u, kDisplayText = 0x83BEA458u;
inline constexpr uint32_t kPreviousPadMode = 0x83BEA4FCu, kAlternatePads = 0x83BEA4FDu;
inline constexpr uint32_t kGrid = 0x83BE9EA8u, kGridSelected = 0x83BE9EACu, kGridPressed = 0x83BE9EAEu;
// The 74 key records take three bytes each, 222 in all, so the grid ends at 0x83BE9F90, exactly
// where kState begins. A write past the last key would change the repeat interval.
inline constexpr uint32_t kGridPressFrames = 0x83BE9EAFu, kGridKeys = 0x83BE9EB2u, kGridEnd = 0x83BE9EB2u + 74 * 3;
inline constexpr uint32_t kWindowOpen = 0x83C98F1Fu, kReportPointer = 0x83CD6918u;
// The tests place a side's pad buttons 0x10 bytes into its record.
inline constexpr uint32_t kSide0 = 0x83CD62F0u, kSide1 = 0x83CD638Cu;
inline constexpr uint32_t kGameMode = 0x83CA294Fu, kGameModeMask = 0x83CA085Eu, kAlternateMask = 0x83C9FFE7u;
inline constexpr uint32_t kSharedInput0 = 0x83CA2974u;

inline constexpr uint32_t kPositions = 0x83A27D18u, kWideKeys = 0x83A27DA8u, kCellMap = 0x83A27DC8u;
inline constexpr uint32_t kScanWords = 0x83A25CE8u, kScanWordsShift = 0x83A25F28u, kScanWordsCaps = 0x83A26168u;
inline constexpr uint32_t kScanWordsShiftCaps = 0x83A263A8u, kScanTwoByte = 0x83A265E8u;
inline constexpr uint32_t kScanKana = 0x83A26EE8u, kScanKanaOneOf = 0x83A27128u;
// Tables of key entries hold 74 four-byte words: 0x83A27368 plus 296 bytes is 0x83A27490, the
// start of the shifted table.
inline constexpr uint32_t kKeyWords = 0x83A27368u, kKeyWordsShifted = 0x83A27490u, kKeyTwoByte = 0x83A275B8u;
inline constexpr uint32_t kKeyTwoByteShifted = 0x83A276E0u, kKeyKana = 0x83A27808u, kTwoByteForms = 0x83A27A58u;
inline constexpr uint32_t kSingleAdvance = 0x82000A28u, kDoubleAdvance = 0x82000C14u;
inline constexpr uint32_t kVisibleWidth = 0x82004E6Cu, kWidthZero = 0x82000AA0u;

// Where the tests keep the characters the tables point to, and a keyboard report with its kind byte.
inline constexpr uint32_t kCharacters = 0x83A40000u, kReport = 0x40001000u, kKindByte = 0x40001100u;
// The parameter record and the result text lie apart from the report, so filling one does not
// disturb another.
inline constexpr uint32_t kParams = 0x40002000u, kResult = 0x40003000u;

// Input codes.
inline constexpr uint32_t kCommit = 100000, kCancel = 100001, kBackspace = 100002, kConvert = 100004;
inline constexpr uint32_t kDelete = 100025, kRight = 100028, kLeft = 100029, kNoCode = 100053;

// Cell flags.
inline constexpr uint8_t kFixedSingle = 0x11, kFixedDouble = 0x12, kComposing = 0x42, kRomaji = 0x61;

// Kana codes.
inline constexpr uint16_t kHiraA = 0x82A0, kHiraKa = 0x82A9, kHiraGa = 0x82AA, kHiraTsu = 0x82C2;
inline constexpr uint16_t kHiraHa = 0x82CD, kHiraPa = 0x82CF, kKataU = 0x8345, kKataVu = 0x8394;

// Derived fixtures must run this SetUp before adding their own table entries. After that a test
// writes records, calls a routine by address and inspects memory and the recorded calls.
class TextEntryTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::native_services);
    for (const uint32_t a : {addr::NativeDraw_FillRect, addr::NativeDraw_Sprite, addr::ArcadeFloatTable_Get,
                             addr::GlyphText_QueueString, addr::NativeSvc_PlaySound241, addr::NativeSvc_PlaySound243,
                             addr::NativeSvc_PlayCursorSound, addr::NativeSvc_PlaySound245,
                             addr::NativeSvc_PlaySound244, addr::NativeSvc_PlaySound242}) {
      Stub(a);
    }
    // These callees must yield a definite 0 in r3, because the window reads their result; a
    // dictionary answer of 0 leaves it without candidates.
    for (const uint32_t a : {addr::Stub_Args3Ret0, addr::Stub_Args2Ret0, addr::Stub_ReturnZero}) {
      Stub(a, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    }
    // A floating-point result is returned in f1, and a constant 1.0 keeps animated drawing the
    // same in every run.
    Stub(addr::ArcadeSvc_TrigOfAngleB, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 1.0; });
    // Wide characters advance twice as far as single ones, so 200 units hold 20 single or 10 wide
    // characters.
    PutFloat(kSingleAdvance, 10.0f);
    PutFloat(kDoubleAdvance, 20.0f);
    PutFloat(kVisibleWidth, 200.0f);
    PutFloat(kWidthZero, 0.0f);
  }

  // Follows the PowerPC convention: integer arguments go into r3 upward and the result comes back
  // in r3. The stack pointer is reset for every call, so the routine's stack use stays below
  // kStackTop. Arguments beyond r10 would need the stack, which this does not fill.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  int32_t Signed(uint32_t routine, std::vector<uint64_t> args = {}) { return int32_t(Call(routine, args)); }

  // A cell is a flag byte, a romaji byte and a 16-bit character code; cell 2 starts at 0x83BE9FEC.
  static uint32_t Cell(int i) { return kCells + 4 * uint32_t(i); }
  void PutCell(int i, uint8_t flags, uint16_t code, uint8_t romaji = 0) {
    PutU8(Cell(i), flags);
    PutU8(Cell(i) + 1, romaji);
    PutU16(Cell(i) + 2, code);
  }
  uint8_t Flags(int i) const { return U8(Cell(i)); }
  uint16_t Code(int i) const { return U16(Cell(i) + 2); }
  int16_t S16(uint32_t a) const { return int16_t(U16(a)); }

  // A field of cells: count, cursor and width (single cells count 1, wide ones 2).
  void PutField(const std::vector<std::pair<uint8_t, uint16_t>>& cells, int cursor) {
    int width = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      PutCell(int(i), cells[i].first, cells[i].second);
      width += (cells[i].first & 0x22) != 0 ? 2 : 1;
    }
    PutU16(kCount, uint16_t(cells.size()));
    PutU16(kCursor, uint16_t(cursor));
    PutU16(kWidth, uint16_t(width));
  }

  // A two-byte character placed for the tables to point to; returns its address.
  uint32_t PutCharacter(uint16_t code) {
    const uint32_t at = kCharacters + 2 * next_character_++;
    PutU16(at, code);
    return at;
  }
  // The index counts four-byte entries, not bytes. The value may be a character or code itself, or
  // an address from PutCharacter, depending on the table.
  void PutEntry(uint32_t table, uint32_t index, uint32_t value) { PutU32(table + 4 * index, value); }

  // A keyboard report: modifiers, six keys, and the kind byte it points to.
  void PutReport(uint8_t modifiers, std::vector<uint8_t> keys, uint8_t kind = 1) {
    PutU8(kReport, modifiers);
    PutU8(kReport + 1, 0);
    for (uint32_t i = 0; i < 6; ++i) PutU8(kReport + 2 + i, i < keys.size() ? keys[i] : 0);
    PutU32(kReport + 8, kKindByte);
    PutU8(kKindByte, kind);
  }

  // An on-screen keyboard of single keys: key = row * 15 + column, the cells past key 73 naming key 73.
  void PutSingleKeyGrid() {
    for (uint8_t k = 0; k < 74; ++k) PutBytes(kGridKeys + 3u * k, {uint8_t(k % 15), uint8_t(k / 15), 1});
    for (uint32_t cell = 0; cell < 90; ++cell) PutU8(kCellMap + cell, uint8_t(cell < 74 ? cell : 73));
  }

  std::vector<uint32_t> Targets() const { return pugil::testing::Targets(Calls()); }
  size_t CountCalls(uint32_t a) const { return CallsTo(a).size(); }

  // Guest memory any routine of the window may write besides the window's records: its stack.
  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};
  static constexpr std::pair<uint32_t, uint32_t> kStateRange{kState, kStateEnd - kState};
  static constexpr std::pair<uint32_t, uint32_t> kGridRange{kGrid, kGridEnd - kGrid};

 private:
  uint32_t next_character_ = 0;
};

}  // namespace text_entry_fixture
