// The paging rules and the read bookkeeping that the online boards share: a page of eight rows read by rank,
// one read outstanding at a time.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/startup/rank_board/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::board_paging {

inline constexpr uint32_t kPageRows = 8;

// The first rank of the next page down, or 0 when there is none: a view of eight rows or fewer has one page,
// and the last page starts at total - 7.
inline int32_t PageDownFirst(int32_t total, int32_t first) {
  if (total < 9) return 0;
  const int32_t last = total - 7;
  if (first >= last) return 0;
  return first + 8 < last ? first + 8 : last;
}

// The first rank of the page up, or 0 when the page is the first.
inline int32_t PageUpFirst(int32_t first) {
  if (first < 2) return 0;
  return first - 8 < 1 ? 1 : first - 8;
}

// A read still outstanding is abandoned before another is asked for.
inline void AbandonOutstanding(Caller& call, uint8_t* base, uint32_t outstanding) {
  if (vela::Load8(base, outstanding) == 0) return;
  call(addr::Lobby_AbandonRequest);
  vela::Store8(base, outstanding, 0);
}

inline void Zero(uint8_t* base, uint32_t at, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) vela::Store8(base, at + i, 0);
}

// Where a board keeps its page: the rows, their count, the view's total and the rows' texts.
struct PageLayout {
  uint32_t row_size, count, total;
  uint32_t text_pointers, texts_per_row, texts, text_bytes;
};

// Each text pointer addresses its own buffer of `size` bytes.
inline void PointTexts(uint8_t* base, uint32_t object, uint32_t pointers, uint32_t texts, uint32_t size,
                       uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) vela::Store32(base, object + pointers + 4 * i, object + texts + size * i);
}

// The read's view (+4 total rows, +8 rows returned): the board keeps the total and at most a page of rows;
// returns that row count.
inline uint32_t StoreReadCounts(uint8_t* base, uint32_t board, uint32_t view, const PageLayout& page) {
  vela::Store32(base, board + page.total, vela::Load32(base, view + 4));
  const uint32_t returned = vela::Load32(base, view + 8);
  const uint32_t count = returned > kPageRows ? kPageRows : returned;
  vela::Store32(base, board + page.count, count);
  return count;
}

// Clears the texts and has `formatter` (board, the row's text pointers, the row) write those of every row.
inline void FormatPage(Caller& call, uint8_t* base, uint32_t board, const PageLayout& page, uint32_t formatter) {
  Zero(base, board + page.texts, page.text_bytes);
  const uint32_t count = vela::Load32(base, board + page.count);
  for (uint32_t i = 0; i < count && i < kPageRows; ++i) {
    call(formatter, {board, board + page.text_pointers + 4 * page.texts_per_row * i, board + page.row_size * i});
  }
}

}  // namespace guest::board_paging
