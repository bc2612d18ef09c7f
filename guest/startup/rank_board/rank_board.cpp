// The rank board: one page of eight rows of an online ranking, read asynchronously by the online layer.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/rank_board/paging.h"
#include "guest/startup/rank_board/rank_board.h"
#include "guest/startup/rank_board/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace rank_board_detail {

// Offsets into the board object follow from the sizes: eight rows of 48 bytes fill 0 to 383, so
// the row count sits at 384.
constexpr uint32_t kRows = 0, kRowSize = 48;
using board_paging::kPageRows;
constexpr uint32_t kRowCount = 384, kFirstRank = 388, kSelector = 392, kReadMode = 396;
constexpr uint32_t kOutstanding = 400, kViewOpened = 401, kTotalRows = 404, kSelectedRow = 408;
// Forty pointers of 4 bytes run from 412 to 571, directly before the text buffers at 572. The 40
// buffers of 21 bytes take 840 bytes, so the texts end at 1412.
constexpr uint32_t kTextPointers = 412, kTextsPerRow = 5, kTexts = 572, kTextSize = 21;
constexpr uint32_t kTextCount = kPageRows * kTextsPerRow, kTextBytes = kTextCount * kTextSize;
constexpr uint32_t kNoRow = 0xFFFFFFFFu;
// Repeats the offsets above as plain numbers for the shared paging helpers; a change to the layout
// has to be made in both places.
constexpr board_paging::PageLayout kPage = {48, 384, 404, 412, 5, 572, 40 * 21};

// The statistics view a selector reads (selector 1 to 4).
constexpr uint32_t kViewIds[] = {4, 2, 3, 1};
constexpr uint16_t kColumnIds[] = {1, 2};
// Three words: the view id, the number of columns and the address of the column ids.
constexpr uint32_t kSpecSize = 12;

// The read result: +12 the first 48-byte row.
constexpr uint32_t kResultRows = 12;

uint32_t Word(uint8_t* base, uint32_t a) { return vela::Load32(base, a); }
using board_paging::Zero;

// Hands over the address of the flag, not its value, because the helper also clears it.
void Abandon(Caller& call, uint8_t* base, uint32_t board) { board_paging::AbandonOutstanding(call, base, board + kOutstanding); }

// Asks again with the stored selector and read mode and the given first rank, the selection cleared.
void Repage(uint8_t* base, Caller& call, uint32_t board, uint32_t first_rank) {
  vela::Store32(base, board + kFirstRank, first_rank);
  // The selection belongs to the page being left, so it must not carry over to the new rows.
  if (Word(base, board + kSelectedRow) != kNoRow) vela::Store32(base, board + kSelectedRow, kNoRow);
  call(addr::RankBoard_Request, {board, Word(base, board + kSelector), first_rank, Word(base, board + kReadMode)});
}

}  // namespace rank_board_detail

// The comparison is signed, so a negative count stays below the page size; the result goes back
// zero-extended from 32 bits.
PPC_FUNC(Int_Min) {
  const int32_t a = int32_t(ctx.r3.u32), b = int32_t(ctx.r4.u32);
  ctx.r3.u64 = uint32_t(a < b ? a : b);
}

// The text pointers are set only here and RankBoard_Reset leaves them alone, so this has to run
// once before any text is formatted. The reset is asked to clear, since its other branch would
// read an outstanding flag that has no value yet.
PPC_FUNC(RankBoard_Construct) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  board_paging::PointTexts(base, board, kTextPointers, kTexts, kTextSize, kTextCount);
  call(addr::RankBoard_Reset, {board, 1});
}

// r3 = board, r4 = clear: an emptied board, or only the outstanding read abandoned.
PPC_FUNC(RankBoard_Reset) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  // Only the low byte of r4 decides. Without a clear, the rows, texts, selector and ranks stay as
  // they were.
  if (uint8_t(ctx.r4.u32) == 0) {
    Abandon(call, base, board);
    return;
  }
  Zero(base, board + kTexts, kTextBytes);
  Zero(base, board + kRows, kPageRows * kRowSize);
  for (const uint32_t at : {kRowCount, kSelector, kFirstRank, kReadMode, kTotalRows}) vela::Store32(base, board + at, 0);
  vela::Store8(base, board + kOutstanding, 0);
  vela::Store8(base, board + kViewOpened, 1);
  // Set apart from the zeroed words because 0 is a valid row; no selection is all ones.
  vela::Store32(base, board + kSelectedRow, kNoRow);
}

// r3 = board, r4 = selector, r5 = first rank, r6 = read mode. A selector outside 1 to 4 names no view:
// it is stored, but nothing is read.
PPC_FUNC(RankBoard_Request) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_Request);
  // The locals hold the 12-byte spec and, right behind it, two 16-bit column ids, hence the 4
  // extra bytes.
  StackFrame<0x60> frame(ctx, base, kSpecSize + 4);
  const uint32_t board = ctx.r3.u32, selector = ctx.r4.u32, first = ctx.r5.u32, mode = ctx.r6.u32;
  // Comes before the selector check, so a selector that names no view still ends the earlier read
  // and leaves nothing outstanding.
  Abandon(call, base, board);
  vela::Store32(base, board + kSelector, selector);
  vela::Store32(base, board + kFirstRank, first);
  vela::Store32(base, board + kReadMode, mode);
  if (selector < 1 || selector > 4) return;
  const uint32_t spec = frame.Local(0), columns = frame.Local(kSpecSize);
  // Selectors count from 1 and the table from 0: selector 1 reads view 4 and selector 4 reads view
  // 1.
  vela::Store32(base, spec, kViewIds[selector - 1]);
  vela::Store32(base, spec + 4, 2);
  vela::Store32(base, spec + 8, columns);
  for (uint32_t i = 0; i < 2; ++i) vela::Store16(base, columns + 2 * i, kColumnIds[i]);
  call(addr::Lobby_RequestStatsRead, {spec, 1, mode, first, kPageRows, 0});
  vela::Store8(base, board + kOutstanding, 1);
}

// Starts at rank 1, the first page. The old rows and total stay in the board until a read is
// filled in, and the selection is not touched here, unlike when paging.
PPC_FUNC(RankBoard_Open) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_Open);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32, selector = ctx.r4.u32, mode = ctx.r5.u32;
  vela::Store8(base, board + kViewOpened, 1);
  call(addr::RankBoard_Request, {board, selector, 1, mode});
}

// Returns 1 when another page was asked for, otherwise 0. With 20 rows in total the first rank
// goes 1, 9, 13: from 9 the next step would be 17, past the last page's start at 13, so 13 is
// taken, and from there the answer is 0.
PPC_FUNC(RankBoard_PageDown) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_PageDown);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  const int32_t next = board_paging::PageDownFirst(int32_t(Word(base, board + kTotalRows)),
                                                   int32_t(Word(base, board + kFirstRank)));
  if (next != 0) Repage(base, call, board, uint32_t(next));
  ctx.r3.u64 = next != 0 ? 1 : 0;
}

// Steps back eight ranks but not below 1. From 13 the first rank goes to 5 and then to 1, so the
// pages need not match those met on the way down; from 1 the answer is 0.
PPC_FUNC(RankBoard_PageUp) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_PageUp);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  const int32_t next = board_paging::PageUpFirst(int32_t(Word(base, board + kFirstRank)));
  if (next != 0) Repage(base, call, board, uint32_t(next));
  ctx.r3.u64 = next != 0 ? 1 : 0;
}

PPC_FUNC(RankBoard_VisibleRows) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_VisibleRows);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32;
  if (Word(base, board + kRowCount) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // Counts the ranks from the first one to the end, both included: a total of 5 with first rank 1
  // leaves 5, and 20 with first rank 13 leaves 8. Int_Min caps this at eight and its r3 is the
  // routine's result. The first rank is the last one requested, which can be ahead of the rows
  // held until the read is filled in.
  const uint32_t left = Word(base, board + kTotalRows) - Word(base, board + kFirstRank) + 1;
  call(addr::Int_Min, {kPageRows, left});
}

namespace rank_board {

uint32_t FillPage(Caller& call, uint8_t* base, uint32_t board, uint32_t view, bool keeps_clamped_count) {
  using namespace rank_board_detail;
  // Touches only the view: with 12 rows returned its count becomes 8. The board's own count is
  // capped by StoreReadCounts in either case.
  if (keeps_clamped_count && Word(base, view + 8) > kPageRows) vela::Store32(base, view + 8, kPageRows);
  const uint32_t count = board_paging::StoreReadCounts(base, board, view, kPage);
  const uint32_t rows = Word(base, view + kResultRows);
  // Rows from `count` up are not cleared; they keep their old bytes, and the row count is what
  // marks them as unused.
  for (uint32_t i = 0; i < count; ++i) {
    call(addr::StatsRow_Copy, {board, board + kRowSize * i, rows + kRowSize * i});
  }
  // Has to follow the copying and the stored count, because the texts are built from the board's
  // rows, not from the view.
  call(addr::RankBoard_FormatTexts, {board});
  return rows;
}

}  // namespace rank_board

// r3 = board, r4 = the completed read's statistics view.
PPC_FUNC(RankBoard_Fill) {
  Caller call(ctx, base, addr::RankBoard_Fill);
  StackFrame<0x60> frame(ctx, base);
  // Passes false, so a count above eight stays in the view as the read delivered it.
  rank_board::FillPage(call, base, ctx.r3.u32, ctx.r4.u32, false);
}

PPC_FUNC(RankBoard_FormatTexts) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_FormatTexts);
  StackFrame<0x60> frame(ctx, base);
  // Row i is given the five pointers from 412 + 20 * i: row 2 has those at 452, the first of which
  // addresses the buffer at 572 + 21 * 10 = 782.
  board_paging::FormatPage(call, base, ctx.r3.u32, kPage, addr::StatsRow_FormatTexts);
}

// r3 = board, r4 = row. A row past the page takes the id its number names after the rows, as the game does.
PPC_FUNC(RankBoard_ShowGamerCard) {
  using namespace rank_board_detail;
  Caller call(ctx, base, addr::RankBoard_ShowGamerCard);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t board = ctx.r3.u32, row = ctx.r4.u32;
  // The 64-bit id is the first field of a row.
  call(addr::Live_ShowGamerCard, {vela::Load64(base, board + kRowSize * row)});
}

}  // namespace guest
