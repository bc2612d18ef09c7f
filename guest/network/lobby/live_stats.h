// The completion of a leaderboard read: the results, one record per view, handed to the game as lobby event 10.
// One engine for both images; a member record says how large the event record is and whether the view
// around the user is checked against the read's extended error for each view.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::live_stats {

struct ReadCompletion {
  // Bytes of the event record kept on the stack.
  uint32_t event_size;
  // The view around the user: the partial answer ends the read with the failure event before its view is
  // handed on, and "no more items" sets the event's last byte (+28), which is cleared for every view.
  bool checks_around_user;
};

// The release image's completion: a 28-byte record, no check of the view around the user.
inline constexpr ReadCompletion kReleaseCompletion{28, false};

// Runs the completion with the caller of the routine that holds it (its own frame is made here).
void CompleteRead(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ReadCompletion& member);

}  // namespace guest::live_stats
