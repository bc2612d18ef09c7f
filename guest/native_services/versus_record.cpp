// The versus record (wins, losses and draws per fighter and side, total wins and win streaks; online matches
// keep a streak per side only) and the record screen, a step machine of the arcade program whose step index is
// the work RAM word +0x08.
#include <cstdint>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace versus_record_detail {

constexpr uint32_t kModeByte = 0x83CA294Fu;
constexpr uint8_t kModeLocal = 1, kModeOnline = 3;
constexpr uint32_t kOnlineStreak = 0x83CA6C68u;  // byte per side
// The two blocks are packed 0x83 bytes apart. Each holds four-byte fighter records from +0, the
// side's total wins at +0x80 and its streak at +0x82, the block's last byte.
constexpr uint32_t kSideBlocks[] = {0x83CD5198u, 0x83CD521Bu};
constexpr uint32_t kFighterRecord = 4, kWins = 0, kLosses = 1, kDraws = 2;
constexpr uint32_t kTotalWins = 0x80, kStreak = 0x82;
constexpr uint8_t kCounterLimit = 99;
constexpr int32_t kExtraFighter = 16;
constexpr uint32_t kShownRows = 17;

// The snapshot of the last recorded players: (snapshot offset, player field), player 1 at the offset, player 2
// one byte on.
constexpr uint32_t kSnapshot = 0x83C1A3E8u;
struct SnapshotField {
  uint32_t at, field;
};
// The pairs occupy bytes 0-1, 4-5, 8-9 and 12-13. The menu cursor lives at snapshot +2, in the gap
// after the first pair, so recording a result leaves it alone.
constexpr SnapshotField kSnapshotFields[] = {{0, 0x382}, {4, 0x3B1}, {8, 0x3C1}, {12, 0x3B6}};
// Must stay equal to the offset of the 0x3C1 entry above, because the record screen reads that
// pair back to choose the extra fighter's row.
constexpr uint32_t kSnapshotExtra = 8;

// ArcadePlayer fields.
constexpr uint32_t kPlayerFighter = 0x39D, kPlayerExtra = 0x3C1;

// The record screen.
constexpr uint32_t kCursor = 0x83C1A3EAu;
constexpr uint8_t kCursorChoices = 3;
constexpr uint32_t kMenuInput = 0x83C13428u;
constexpr uint32_t kInputNext = 0x1, kInputPrevious = 0x2, kInputConfirm = 0x80 | 0x200;
constexpr uint16_t kConfirmDelay = 30;
constexpr uint32_t kStepTable = 0x83A372F0u;
constexpr uint32_t kShownFighters = 0x83CD628Cu;  // signed byte per side
constexpr uint32_t kArtColourCleared = 0x83BE849Cu;
constexpr uint32_t kTextTitle = 15, kTextOnline = 18;
// Byte offsets into the text layer. The table moves 512 bytes per row, so side 1's seventeenth row
// starts at 3636 + 16 * 512 = 11828, and its total at 12852 sits two row steps below that.
constexpr uint32_t kTableOffsets[] = {3636, 3688};
constexpr uint32_t kTotalOffsets[] = {12852, 12928};
constexpr uint32_t kNameEntrySide2 = 32;
constexpr uint32_t kNumberFormat = 0x82003524u;
constexpr uint16_t kAttrNormal = 0x1E, kAttrHighlight = 0x1F, kAttrNumber = 0x1C, kAttrName = 0x1F;
constexpr uint32_t kCellBytes = 4, kCounterGap = 4, kRowEnd = 476;
constexpr uint32_t kNameTable = 0x83B64FE0u, kNameText = 3;
constexpr uint8_t kNameEnd = 0x7F;

// Background grid and cursor cells.
constexpr uint32_t kGridBase = 0x83E09CC4u, kGridCursorAt = 16, kGridClearLongs = 16;
constexpr uint32_t kGridFlags = 0x83BE48D8u, kGridFlagLongs = 1024;
constexpr uint32_t kCursorCells = 0x83A372E8u;
constexpr uint16_t kCursorTile = 0xE000, kCursorSecond = 0x60D3, kCursorMark = 414, kCursorMarkLit = 430;
constexpr uint16_t kCursorFourth = 0x0012;
constexpr uint8_t kHighlightBit = 0x80;

// Palettes.
constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;
// source_word is the address of a word that holds the source pointer, not the source itself. to is
// a byte offset in the video region, and longs counts four-byte units.
struct PaletteCopy {
  uint32_t source_word, to, longs;
};
constexpr PaletteCopy kPalettes[] = {{0x83B3C91Cu, 0x240, 8}, {0x83B3C914u, 0x740, 48}};

// Work RAM fields.
constexpr uint32_t kTextLayerLong = 0xB0;  // the text layer's base address
// kConfirmed and kDelay are neighbouring 16-bit words, which lets one 32-bit store at 0x0C clear
// both.
constexpr uint32_t kStep = 0x08, kConfirmed = 0x0C, kDelay = 0x0E, kOnlineWord = 0x380, kChoiceByte = 0x667;
constexpr uint16_t kEnterStep = 14, kNextStep = 2;
// These offsets count from the object block at work RAM +0x1000, so kObjStep and kObjCount are
// different words from kStep and kConfirmed despite the equal numbers.
constexpr uint32_t kObjectBlock = 0x1000, kObjFlagA = 0x24, kObjFlagB = 0x25, kObjStep = 0x08, kObjCount = 0x0C;
constexpr uint16_t kObjStart = 32;
constexpr uint32_t kTaskPairA = 0x0C1C, kTaskPairB = 2;
constexpr uint32_t kColourSet = 0x49A;
constexpr uint16_t kRecordColours = 18;
struct WordValue {
  uint32_t at;
  uint16_t value;
};
constexpr WordValue kEnterWords[] = {{0x34, 0},     {0x36, 0},     {0x30, 0},     {0x32, 256},
                                     {0xF88, 0},    {0xF8C, 0},    {0x4E, 2497},  {0x54, 18000},
                                     {0x56, 0},     {0x318, 0xE000}};
constexpr uint32_t kEnterClearedBytes[] = {0x3A3, 0x39F};
constexpr uint32_t kPresentationScheme = 1;

uint32_t WorkRam(const uint8_t* base) { return guest_values::Word(base, arcade::work_ram::kBaseWord); }
uint32_t TextLayer(const uint8_t* base) { return vela::Load32(base, WorkRam(base) + kTextLayerLong); }

// Saturating count: 98 becomes 99 and 99 stays. The limit keeps a counter within the two
// characters that WriteNumber draws.
void Count(uint8_t* base, uint32_t at) {
  const uint8_t v = vela::Load8(base, at);
  if (v < kCounterLimit) vela::Store8(base, at, uint8_t(v + 1));
}

void AddStep(uint8_t* base, uint16_t by) {
  const uint32_t at = WorkRam(base) + kStep;
  vela::Store16(base, at, uint16_t(vela::Load16(base, at) + by));
}

// The two characters of a counter in the game's number format, each written as (first, second) words.
uint32_t WriteNumber(Caller& call, uint8_t* base, uint32_t buffer, uint32_t to, uint32_t value, uint16_t attribute) {
  // The text goes through a guest buffer supplied by the caller, and exactly two characters are
  // taken from it. The result is the address just past the second cell, to + 8, so that a caller
  // can carry on along the row.
  call(addr::FormatString, {buffer, GA(kNumberFormat), value});
  for (uint32_t i = 0; i < 2; ++i, to += kCellBytes) {
    vela::Store16(base, to, vela::Load8(base, buffer + i));
    vela::Store16(base, to + 2, attribute);
  }
  return to;
}

}  // namespace versus_record_detail

// r3 is negative for a draw, 0 when side 1 won and positive when side 2 won. Online mode updates
// the two online streaks and returns before the snapshot and the side blocks; modes other than
// local and online record nothing.
PPC_FUNC(MatchStats_RecordResult) {
  namespace d = versus_record_detail;
  const int32_t result = ctx.r3.s32;
  const uint8_t mode = vela::Load8(base, GA(d::kModeByte));
  if (mode == d::kModeOnline) {
    const uint32_t s1 = GA(d::kOnlineStreak), s2 = s1 + 1;
    if (result < 0) {
      vela::Store8(base, s1, 0);
      vela::Store8(base, s2, 0);
    } else if (result == 0) {
      d::Count(base, s1);
      vela::Store8(base, s2, 0);
    } else {
      vela::Store8(base, s1, 0);
      d::Count(base, s2);
    }
    return;
  }
  if (mode != d::kModeLocal) return;
  const uint32_t ram = d::WorkRam(base);
  const uint32_t players[] = {ram + arcade::work_ram::kPlayerSide0, ram + arcade::work_ram::kPlayerSide1};
  for (const d::SnapshotField& f : d::kSnapshotFields) {
    for (uint32_t p = 0; p < 2; ++p) {
      vela::Store8(base, GA(d::kSnapshot + f.at) + p, vela::Load8(base, players[p] + f.field));
    }
  }
  uint32_t record[2], block[2];
  for (uint32_t p = 0; p < 2; ++p) {
    // A nonzero extra byte overrides the fighter number and selects row 16. Fighter 5 gives the
    // record at block + 20, with wins, losses and draws at +20, +21 and +22; the extra fighter's
    // starts at +64. Numbers 0 to 16 stay within the rows the screen shows.
    const int32_t fighter = vela::Load8(base, players[p] + d::kPlayerExtra) != 0
                                ? d::kExtraFighter
                                : int8_t(vela::Load8(base, players[p] + d::kPlayerFighter));
    block[p] = GA(d::kSideBlocks[p]);
    record[p] = block[p] + uint32_t(fighter) * d::kFighterRecord;
  }
  if (result == 0 || result > 0) {
    // w is the winner's index and l the loser's: result 0 gives w = 0 and l = 1, a positive result
    // the reverse. Wins and losses go to the fighter records, while the total and the streak
    // belong to the side whatever fighter was used.
    const uint32_t w = result == 0 ? 0 : 1, l = 1 - w;
    d::Count(base, record[w] + d::kWins);
    d::Count(base, block[w] + d::kTotalWins);
    d::Count(base, record[l] + d::kLosses);
    d::Count(base, block[w] + d::kStreak);
    vela::Store8(base, block[l] + d::kStreak, 0);
  } else {
    // A draw ends both streaks and adds nothing to either side's total wins.
    d::Count(base, record[0] + d::kDraws);
    d::Count(base, record[1] + d::kDraws);
    vela::Store8(base, block[0] + d::kStreak, 0);
    vela::Store8(base, block[1] + d::kStreak, 0);
  }
}

PPC_FUNC(RecordScreen_Dispatch) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::RecordScreen_Dispatch);
  StackFrame<0x60> frame(ctx, base);
  // The step word advances by 2 per table entry, and entries are four-byte routine addresses. A
  // step word of 14 selects entry 7, read 28 bytes into the table.
  const uint32_t step = vela::Load16(base, d::WorkRam(base) + d::kStep) / 2;
  call.At(guest_values::Word(base, d::kStepTable + 4 * step));
}

PPC_FUNC(RecordScreen_Enter) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::RecordScreen_Enter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::RecordScreen_CopyArtWord);
  vela::Store8(base, GA(d::kArtColourCleared), 0);
  // Moves the step word on by seven table entries, so the next dispatch leaves this routine and
  // the set-up runs once.
  d::AddStep(base, d::kEnterStep);
  vela::Store8(base, GA(d::kCursor), 0);
  call(addr::SoundCmd_SendFF00);
  call(addr::ObjSystem_Reset);
  const uint32_t ram = d::WorkRam(base);
  vela::Store16(base, ram + d::kColourSet, d::kRecordColours);
  call(addr::Fight_ApplyGlobal49A);
  call(addr::ColourBlocks_LoadSet49A);
  call(addr::ColourRam_SetFlagBits16);
  arc.SetDL(0, 0);
  for (const d::WordValue& w : d::kEnterWords) vela::Store16(base, ram + w.at, w.value);
  call(addr::FighterArt_ApplyState, {d::kPresentationScheme});
  for (const uint32_t at : d::kEnterClearedBytes) vela::Store8(base, ram + at, 0);
  call(addr::TextLayer_Clear);
  const uint32_t objects = ram + d::kObjectBlock;
  arc.SetA(6, objects);
  // The object block's own step and run count start here; RecordScreen_RunObjects later raises the
  // count by one per run.
  vela::Store16(base, objects + d::kObjStep, d::kObjStart);
  vela::Store16(base, objects + d::kObjCount, 0);
  call(addr::BackgroundPlanes_Update21);
  // Task_Request is given no argument list here; the two values are placed in the arcade registers
  // immediately before it, so keep these lines next to the call.
  arc.SetDW(0, 2);
  arc.SetDL(1, 2);
  call(addr::Task_Request);
}

PPC_FUNC(RecordScreen_StepResetCursor) {
  namespace d = versus_record_detail;
  d::AddStep(base, d::kNextStep);
  const uint8_t cursor = vela::Load8(base, GA(d::kCursor));
  // Only 0 and 1 survive this step; a cursor left on the third choice, 2, goes back to 0.
  if (cursor != 0 && cursor != 1) vela::Store8(base, GA(d::kCursor), 0);
}

PPC_FUNC(RecordScreen_StepClearTimer) {
  namespace d = versus_record_detail;
  d::AddStep(base, d::kNextStep);
  // The 32-bit store clears the confirmed word and the delay word after it, so RecordScreen_Menu
  // starts by reading input instead of counting down.
  vela::Store32(base, d::WorkRam(base) + d::kConfirmed, 0);
}

PPC_FUNC(RecordScreen_RunObjects) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::RecordScreen_RunObjects);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t objects = d::WorkRam(base) + d::kObjectBlock;
  Arc(base).SetA(6, objects);
  vela::Store8(base, objects + d::kObjFlagA, 0);
  vela::Store8(base, objects + d::kObjFlagB, 0);
  // The count is 16 bits wide and wraps from 65535 to 0.
  vela::Store16(base, objects + d::kObjCount, uint16_t(vela::Load16(base, objects + d::kObjCount) + 1));
  call(addr::Fight_UpdateBackgroundPlanes);
}

// r3 is the entry index. The table starts with 16-bit offsets measured from its own start, so
// index 5 reads the word at +10. An entry begins with a 16-bit byte offset into the text layer,
// its characters start at +3, and either 0 or 0x7F ends them.
PPC_FUNC(TextLayer_DrawEntry) {
  namespace d = versus_record_detail;
  const uint32_t index = ctx.r3.u32;
  const uint32_t table = guest_values::Word(base, d::kNameTable);
  const uint32_t entry = table + vela::Load16(base, table + 2 * index);
  uint32_t to = d::TextLayer(base) + vela::Load16(base, entry);
  for (uint32_t at = entry + d::kNameText;; ++at, to += d::kCellBytes) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0 || c == d::kNameEnd) break;
    vela::Store16(base, to, d::kAttrName);
    vela::Store16(base, to + 2, c);
  }
}

PPC_FUNC(RecordScreen_DrawCounterTable) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::RecordScreen_DrawCounterTable);
  StackFrame<0x60> frame(ctx, base, 16);
  // The block and highlight are copied out before the first call, because calls made through
  // Caller pass their own arguments in these same registers.
  const uint32_t block = ctx.r3.u32, highlight = ctx.r5.u32;
  uint32_t to = d::TextLayer(base) + ctx.r4.u32;
  for (uint32_t g = 0; g < d::kShownRows; ++g) {
    // The highlight is the row of the fighter shown for this side. A value outside 0 to 16 matches
    // no row and leaves the whole table in the normal attribute.
    const uint16_t attribute = g == highlight ? d::kAttrHighlight : d::kAttrNormal;
    for (const uint32_t counter : {d::kWins, d::kLosses, d::kDraws}) {
      const uint32_t value = vela::Load8(base, block + g * d::kFighterRecord + counter);
      to = d::WriteNumber(call, base, frame.Local(0), to, value, attribute) + d::kCounterGap;
    }
    // Each counter takes 8 bytes of cells and a 4-byte gap, so three use 36. Adding 476 makes 512,
    // which puts the next row directly below this one.
    to += d::kRowEnd;
  }
}

// r3 is the value, of which only the low byte is used, and r4 the byte offset into the text layer.
PPC_FUNC(TextLayer_DrawNumber) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::TextLayer_DrawNumber);
  StackFrame<0x60> frame(ctx, base, 16);
  d::WriteNumber(call, base, frame.Local(0), d::TextLayer(base) + ctx.r4.u32, ctx.r3.u32 & 0xFF, d::kAttrNumber);
}

PPC_FUNC(RecordScreen_LoadPalettes) {
  namespace d = versus_record_detail;
  // The region address is rounded down to a multiple of 256 before the offsets are added. The
  // copies then fill 32 bytes from 0x240 and 192 bytes from 0x740, the second ending just before
  // 0x800.
  const uint32_t region = guest_values::Word(base, d::kVideoRegion1) & 0xFFFFFF00u;
  for (const d::PaletteCopy& p : d::kPalettes) {
    vela::GuestCopy(base, region + p.to, guest_values::Word(base, p.source_word), 4 * p.longs);
  }
}

// The low seven bits of r3 are the choice and bit 7 asks for the lit mark. 0x82 takes the cell
// word at +4 for choice 2 and writes mark 430, where plain 2 writes 414.
PPC_FUNC(RecordScreen_DrawCursor) {
  namespace d = versus_record_detail;
  const uint8_t value = uint8_t(ctx.r3.u32);
  const uint32_t c = value & 0x7F;
  const uint32_t to = guest_values::Word(base, d::kGridBase) + d::kGridCursorAt;
  vela::Store16(base, to, uint16_t(vela::Load16(base, GA(d::kCursorCells) + 2 * c) | d::kCursorTile));
  vela::Store16(base, to + 2, d::kCursorSecond);
  vela::Store16(base, to + 4, (value & d::kHighlightBit) ? d::kCursorMarkLit : d::kCursorMark);
  vela::Store16(base, to + 6, d::kCursorFourth);
}

PPC_FUNC(BackgroundGrid_Clear) {
  namespace d = versus_record_detail;
  // The 64 zeroed bytes include the eight that RecordScreen_DrawCursor writes, so the cursor is
  // gone until it is drawn again. The flag longs are set to 1, not 0.
  vela::GuestFill(base, guest_values::Word(base, d::kGridBase) + d::kGridCursorAt, 0, 4 * d::kGridClearLongs);
  for (uint32_t i = 0; i < d::kGridFlagLongs; ++i) vela::Store32(base, GA(d::kGridFlags) + 4 * i, 1);
}

PPC_FUNC(RecordScreen_Draw) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::RecordScreen_Draw);
  StackFrame<0x60> frame(ctx, base);
  d::AddStep(base, d::kNextStep);
  call(addr::RecordScreen_DrawText, {d::kTextTitle});
  if (vela::Load16(base, d::WorkRam(base) + d::kOnlineWord) != 0) call(addr::RecordScreen_DrawText, {d::kTextOnline});
  call(addr::RecordScreen_LoadPalettes);
  int32_t shown[2];
  for (uint32_t p = 0; p < 2; ++p) {
    // This follows the same rule as the recording, so the highlighted row is the extra fighter's
    // when the snapshot byte is set. The snapshot changes only with a local result, while the
    // ordinary fighter number comes from a separate byte per side.
    shown[p] = vela::Load8(base, GA(d::kSnapshot + d::kSnapshotExtra) + p) != 0
                   ? d::kExtraFighter
                   : int8_t(vela::Load8(base, GA(d::kShownFighters) + p));
  }
  call(addr::TextLayer_DrawEntry, {uint32_t(shown[0])});
  // Side 2 has its own run of name entries 32 further on: fighter 5 uses entry 5 for side 1 and
  // entry 37 for side 2.
  call(addr::TextLayer_DrawEntry, {uint32_t(shown[1] + int32_t(d::kNameEntrySide2))});
  for (uint32_t p = 0; p < 2; ++p) {
    call(addr::RecordScreen_DrawCounterTable, {GA(d::kSideBlocks[p]), d::kTableOffsets[p], uint32_t(shown[p])});
  }
  for (uint32_t p = 0; p < 2; ++p) {
    call(addr::TextLayer_DrawNumber, {vela::Load8(base, GA(d::kSideBlocks[p]) + d::kTotalWins), d::kTotalOffsets[p]});
  }
  call(addr::RecordScreen_WriteGrid);
}

// Runs in two phases, chosen by the confirmed word. Until a choice is confirmed it reads input and
// moves the cursor; afterwards it ignores input, draws the cursor lit and counts the delay down.
// Both phases finish by running the objects.
PPC_FUNC(RecordScreen_Menu) {
  namespace d = versus_record_detail;
  Caller call(ctx, base, addr::RecordScreen_Menu);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = d::WorkRam(base), cursor_at = GA(d::kCursor);
  if (vela::Load16(base, ram + d::kConfirmed) != 0) {
    // Confirming stores 30, and the countdown starts on the following run: the first leaves 29 and
    // the thirtieth reaches 0.
    const uint16_t delay = uint16_t(vela::Load16(base, ram + d::kDelay) - 1);
    vela::Store16(base, ram + d::kDelay, delay);
    if (delay == 0) {
      // The step has to move on at zero, since another run in this phase would take the delay from
      // 0 to 65535 and begin a long count.
      d::AddStep(base, d::kNextStep);
      vela::Store8(base, ram + d::kChoiceByte, 1);
      arc.SetDW(0, uint16_t(d::kTaskPairA));
      arc.SetDW(1, uint16_t(d::kTaskPairB));
      call(addr::TaskQueue_Push);
    }
    call(addr::RecordScreen_DrawCursor, {uint32_t(vela::Load8(base, cursor_at)) | d::kHighlightBit});
  } else {
    const uint32_t input = guest_values::Word(base, d::kMenuInput);
    if (input & (d::kInputNext | d::kInputPrevious)) {
      call(addr::SoundCmd_Send66);
      // If both directions are set, next wins. The sum is kept signed so that going back from 0
      // gives -1, which wraps to 2; going on from 2 gives 3, which wraps to 0.
      int32_t cursor = vela::Load8(base, cursor_at) + ((input & d::kInputNext) ? 1 : -1);
      if (cursor < 0) cursor = d::kCursorChoices - 1;
      if (cursor >= d::kCursorChoices) cursor = 0;
      vela::Store8(base, cursor_at, uint8_t(cursor));
    }
    // Tested after the move, so a direction and a confirm in the same input word confirm the new
    // position. Either of the two confirm bits is enough.
    if (input & d::kInputConfirm) {
      vela::Store16(base, ram + d::kConfirmed, 1);
      vela::Store16(base, ram + d::kDelay, d::kConfirmDelay);
      call(addr::SoundCmd_Send67);
    }
    call(addr::RecordScreen_DrawCursor, {vela::Load8(base, cursor_at)});
  }
  call(addr::RecordScreen_RunObjects);
}

}  // namespace guest
