// The rank board's page fill, shared by both images' routines: the Title Update's also leaves the clamped row
// count in the read's view.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::rank_board {

// r3 = board, r4 = the completed read's view: the view's total and at most a page of its rows copied, the
// texts rebuilt. `keeps_clamped_count` stores the page's row count back into the view when it had more. Returns
// the address of the view's row array.
uint32_t FillPage(Caller& call, uint8_t* base, uint32_t board, uint32_t view, bool keeps_clamped_count);

}  // namespace guest::rank_board
