// The bracket record board: stored brackets, one 408-byte record per result row of the statistics read.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/bracket/routines.h"
#include "guest/startup/rank_board/paging.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace entry_table_detail {

using board_paging::kPageRows;
using board_paging::Zero;

// Board fields.
constexpr uint32_t kRecordSize = 408, kRecordBytes = kPageRows * kRecordSize;
// The eight records of 408 bytes fill bytes 0 to 3263, so these words start right behind them.
// kOutstanding is a single byte and needs Load8 and Store8.
constexpr uint32_t kRecordCount = 3264, kFirstRank = 3268, kViewId = 3272, kOutstanding = 3276;
constexpr uint32_t kViewOpened = 3277, kTotalRows = 3280, kSelected = 3284;
// Eight records with three texts make 24 pointers, 96 bytes from 3288 up to 3384, where the texts
// begin; 768 bytes over 24 texts leave 32 for each.
constexpr uint32_t kTextPointers = 3288, kTextsPerRecord = 3, kTexts = 3384, kTextBytes = 768;
// Record fields.
constexpr uint32_t kDate = 8, kPlayerIds = 16, kPlayerNames = 80, kPlayerCount = 208;
// Each node group is fifteen words, 60 bytes, so 212 leads to 272, 332 and 392; the 16-byte name
// then ends the record at 408.
constexpr uint32_t kWinners = 212, kValues1 = 272, kValues2 = 332, kOwnerName = 392;
constexpr uint32_t kNodes = 15, kNoWinner = 255, kPlayers = 8;
// Result rows, their columns and the read's view.
constexpr uint32_t kRowSize = 48, kRowRating = 16, kRowName = 24, kRowColumns = 44;
// The 31 columns are one for the player count, two for the winners, eight ids, two for each value
// group and sixteen for the names.
constexpr uint32_t kColumnSize = 24, kColumnValue = 16, kColumnCount = 31;
constexpr uint32_t kResultRows = 12;

constexpr uint32_t kDateFormat = 0x8200B8ACu, kNumberFormat = 0x8200B824u, kReadErrorText = 0x8200B8C4u;
constexpr uint32_t kFirstYear = 2007;
constexpr board_paging::PageLayout kPage = {kRecordSize, kRecordCount, kTotalRows, kTextPointers, kTextsPerRecord,
                                            kTexts, kTextBytes};

uint32_t Word(uint8_t* base, uint32_t a) { return vela::Load32(base, a); }
void Copy(uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) vela::Store8(base, to + i, vela::Load8(base, from + i));
}

// The selected record, kept on the page.
uint32_t Selected(uint8_t* base, uint32_t board) { return board + kRecordSize * (Word(base, board + kSelected) % kPageRows); }
// Word k of a node group; a node past the fifteen reads as no winner and no value.
uint32_t NodeWord(uint8_t* base, uint32_t record, uint32_t group, uint32_t node) {
  // The compare is unsigned, so a negative node number also counts as past the end and gets the
  // default.
  return node < kNodes ? Word(base, record + group + 4 * node) : (group == kWinners ? kNoWinner : 0);
}

// Fifteen words from the first fifteen bytes of two consecutive 64-bit column values.
void UnpackNodes(uint8_t* base, uint32_t to, uint32_t first_column) {
  for (uint32_t k = 0; k < kNodes; ++k) {
    // Nodes 0 to 7 come from the first column and 8 to 14 from the second, whose last byte is not
    // read. Node 10 is byte 2 of the second value, 24 + 16 + 2 = 42 bytes past first_column.
    const uint32_t column = first_column + kColumnSize * (k / 8);
    vela::Store32(base, to + 4 * k, vela::Load8(base, column + kColumnValue + k % 8));
  }
}

// Shared by opening and paging. EntryTable_Request reads the first three arguments and not the
// trailing 0.
void Request(Caller& call, uint32_t board, uint32_t view, uint32_t first) {
  call(addr::EntryTable_Request, {board, view, first, 0});
}

}  // namespace entry_table_detail

PPC_FUNC(EntryTable_Clear) {
  using namespace entry_table_detail;
  const uint32_t board = ctx.r3.u32;
  // The text pointers between kSelected and kTexts are left as they are, because FormatRow and
  // ReportReadError write through them.
  Zero(base, board + kTexts, kTextBytes);
  Zero(base, board, kRecordBytes);
  for (const uint32_t at : {kRecordCount, kViewId, kFirstRank, kTotalRows, kSelected}) vela::Store32(base, board + at, 0);
  vela::Store8(base, board + kOutstanding, 0);
  vela::Store8(base, board + kViewOpened, 1);
}

PPC_FUNC(EntryTable_Reset) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  // Only the low byte of r4 decides: non-zero wipes the board, zero gives up a read in flight and
  // leaves the records in place.
  if (uint8_t(ctx.r4.u32) != 0) {
    call(addr::EntryTable_Clear, {board});
  } else {
    board_paging::AbandonOutstanding(call, base, board + kOutstanding);
  }
}

// r3 = board, r4 = view id, r5 = first rank: all 31 columns of eight rows.
PPC_FUNC(EntryTable_Request) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_Request);
  // The locals hold a 12-byte read spec followed by 31 column ids of two bytes, 74 bytes in all.
  StackFrame<0x60> frame(ctx, base, 12 + 2 * kColumnCount);
  const uint32_t board = ctx.r3.u32, view = ctx.r4.u32, first = ctx.r5.u32;
  // The board has one outstanding flag, so an earlier read is given up before its view and rank
  // are overwritten.
  board_paging::AbandonOutstanding(call, base, board + kOutstanding);
  vela::Store32(base, board + kViewId, view);
  vela::Store32(base, board + kFirstRank, first);
  const uint32_t spec = frame.Local(0), columns = frame.Local(12);
  vela::Store32(base, spec, view);
  vela::Store32(base, spec + 4, kColumnCount);
  vela::Store32(base, spec + 8, columns);
  // Ids run from 1 to 31 in order; UnpackRow relies on this when it takes column index n as id n +
  // 1.
  for (uint32_t i = 0; i < kColumnCount; ++i) vela::Store16(base, columns + 2 * i, uint16_t(i + 1));
  call(addr::Lobby_RequestStatsRead, {spec, 1, 0, first, kPageRows, 0});
  // ReportReadError ignores an error unless this byte is set.
  vela::Store8(base, board + kOutstanding, 1);
}

PPC_FUNC(EntryTable_Open) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_Open);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  vela::Store8(base, board + kViewOpened, 1);
  // Ranks count from 1, which leaves 0 free to mean "no page" in the two paging routines.
  Request(call, board, ctx.r4.u32, 1);
}

PPC_FUNC(EntryTable_PageDown) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_PageDown);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  const int32_t next = board_paging::PageDownFirst(int32_t(Word(base, board + kTotalRows)),
                                                   int32_t(Word(base, board + kFirstRank)));
  // A zero from PageDownFirst sends no request and returns 0 to the caller; otherwise the same
  // view is read again from the new rank.
  if (next != 0) Request(call, board, Word(base, board + kViewId), uint32_t(next));
  ctx.r3.u64 = next != 0 ? 1 : 0;
}

PPC_FUNC(EntryTable_PageUp) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_PageUp);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  const int32_t next = board_paging::PageUpFirst(int32_t(Word(base, board + kFirstRank)));
  if (next != 0) Request(call, board, Word(base, board + kViewId), uint32_t(next));
  ctx.r3.u64 = next != 0 ? 1 : 0;
}

// r3 = board, r4 = the completed read's view.
PPC_FUNC(EntryTable_Fill) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_Fill);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32, view = ctx.r4.u32;
  const uint32_t count = board_paging::StoreReadCounts(base, board, view, kPage);
  const uint32_t rows = Word(base, view + kResultRows);
  for (uint32_t i = 0; i < count; ++i) {
    // Row i goes to record i: for i = 2 the record is at board + 816 and the row at rows + 96.
    // UnpackRow uses just the second and third arguments.
    call(addr::EntryTable_UnpackRow, {board, board + kRecordSize * i, rows + kRowSize * i, i});
  }
  // The texts are built from the records, so this has to follow the loop.
  call(addr::EntryTable_FormatTexts, {board});
}

// r4 = record, r5 = result row; the row carries all 31 columns in id order.
PPC_FUNC(EntryTable_UnpackRow) {
  using namespace entry_table_detail;
  const uint32_t record = ctx.r4.u32, row = ctx.r5.u32;
  // The rating's eight bytes are kept unchanged; FormatRow takes the first six of them as the date
  // parts.
  vela::Store64(base, record + kDate, vela::Load64(base, row + kRowRating));
  Copy(base, record + kOwnerName, row + kRowName, 16);
  const uint32_t columns = Word(base, row + kRowColumns);
  auto column = [&](uint32_t n) { return columns + kColumnSize * n; };
  vela::Store32(base, record + kPlayerCount, Word(base, column(0) + kColumnValue));
  // This fills winners from columns 1 and 2, which is why the ids below start at column 3.
  UnpackNodes(base, record + kWinners, column(1));
  for (uint32_t p = 0; p < kPlayers; ++p) {
    vela::Store64(base, record + kPlayerIds + 8 * p, vela::Load64(base, column(3 + p) + kColumnValue));
  }
  UnpackNodes(base, record + kValues1, column(11));
  UnpackNodes(base, record + kValues2, column(13));
  // Sixteen columns of eight bytes are copied whole into the 128 bytes from 80 to 208, right up to
  // the player count.
  for (uint32_t i = 0; i < 16; ++i) {
    vela::Store64(base, record + kPlayerNames + 8 * i, vela::Load64(base, column(15 + i) + kColumnValue));
  }
}

PPC_FUNC(EntryTable_FormatTexts) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_FormatTexts);
  StackFrame<0x60> frame(ctx, base);
  board_paging::FormatPage(call, base, ctx.r3.u32, kPage, addr::EntryTable_FormatRow);
}

// r4 = the record's three text pointers, r5 = record: the date, the player count and the owner's name.
PPC_FUNC(EntryTable_FormatRow) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_FormatRow);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t texts = ctx.r4.u32, record = ctx.r5.u32;
  uint64_t date[6];
  for (uint32_t i = 0; i < 6; ++i) date[i] = vela::Load8(base, record + kDate + i);
  // Only the year is stored relative to a base: a first byte of 3 prints as 2010. The other five
  // bytes are printed as stored.
  date[0] += kFirstYear;
  call(addr::FormatString, {Word(base, texts), GA(kDateFormat), date[0], date[1], date[2], date[3], date[4], date[5]});
  call(addr::FormatString, {Word(base, texts + 4), GA(kNumberFormat), Word(base, record + kPlayerCount)});
  // The name is 16 bytes and may fill them; the text buffer has 32.
  const uint32_t to = Word(base, texts + 8);
  uint32_t i = 0;
  for (; i < 16 && vela::Load8(base, record + kOwnerName + i) != 0; ++i) {
    vela::Store8(base, to + i, vela::Load8(base, record + kOwnerName + i));
  }
  // When all 16 bytes are in use the loop stops at i = 16 and the terminator goes to byte 16 of
  // the text.
  vela::Store8(base, to + i, 0);
}

PPC_FUNC(EntryTable_ReportReadError) {
  using namespace entry_table_detail;
  Caller call(ctx, base, addr::EntryTable_ReportReadError);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  // With no read pending the board stays untouched, so a stray error cannot wipe results already
  // shown.
  if (vela::Load8(base, board + kOutstanding) == 0) return;
  vela::Store8(base, board + kOutstanding, 0);
  Zero(base, board + kTexts, kTextBytes);
  // The view id and first rank are kept; the record bytes stay too, but a count of 0 leaves none
  // of them valid.
  for (const uint32_t at : {kRecordCount, kTotalRows, kSelected}) vela::Store32(base, board + at, 0);
  // Written after the texts are zeroed, or it would be erased too. The slot is the first record's
  // second text, normally its player count.
  call(addr::FormatString, {Word(base, board + kTextPointers + 4), GA(kReadErrorText)});
}

PPC_FUNC(EntryTable_SelPlayerCount) {
  using namespace entry_table_detail;
  ctx.r3.u64 = Word(base, Selected(base, ctx.r3.u32) + kPlayerCount);
}

PPC_FUNC(EntryTable_SelNodeHasWinner) {
  using namespace entry_table_detail;
  // A node past the fifteen reads as kNoWinner and so gives 0.
  ctx.r3.u64 = NodeWord(base, Selected(base, ctx.r3.u32), kWinners, ctx.r4.u32) != kNoWinner ? 1 : 0;
}

// The 64-bit id of the node's winner, 0 for none (or for a winner number past the eight players).
PPC_FUNC(EntryTable_SelNodeWinnerId) {
  using namespace entry_table_detail;
  const uint32_t record = Selected(base, ctx.r3.u32);
  const uint32_t winner = NodeWord(base, record, kWinners, ctx.r4.u32);
  // kNoWinner is 255 and fails this test as well, so it needs no case of its own. Winner 3 reads
  // the id at record + 16 + 24.
  ctx.r3.u64 = winner < kPlayers ? vela::Load64(base, record + kPlayerIds + 8 * winner) : 0;
}

// For the final, the value of whichever of its two nodes below its winner came from.
PPC_FUNC(EntryTable_SelNodeValue1) {
  using namespace entry_table_detail;
  const uint32_t record = Selected(base, ctx.r3.u32), node = ctx.r4.u32;
  if (node != 0) {
    ctx.r3.u64 = NodeWord(base, record, kValues1, node);
    return;
  }
  // Node 0 is the final and nodes 1 and 2 feed it. If node 0 holds winner 5 and node 1 holds 2,
  // the value is taken from node 2, at kValues1 + 8.
  const bool from_first = Word(base, record + kWinners) == Word(base, record + kWinners + 4);
  ctx.r3.u64 = Word(base, record + kValues1 + (from_first ? 4 : 8));
}

PPC_FUNC(EntryTable_SelNodeValue2) {
  using namespace entry_table_detail;
  // Unlike SelNodeValue1, node 0 has no special case here and returns its own stored word.
  ctx.r3.u64 = NodeWord(base, Selected(base, ctx.r3.u32), kValues2, ctx.r4.u32);
}

}  // namespace guest
