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

}  // namespace guest::board_paging
