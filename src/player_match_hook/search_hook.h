// The game's player-match search (XSessionSearchEx) answered from the lobby service's search: every session the
// service lists becomes one console search result. A first asynchronous call of a search that the service has
// not answered yet is left pending with the kernel, which completes it once the answer is in (7 s at most);
// every other call runs the console's wrapper and then gets the service's current list written over its buffer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "runtime/vela/ppc/context.h"
#include "src/player_match_hook/session_bookkeeping.h"

namespace pugil::player_match {

// The size of one result the console's wrapper and the deferred path demand room for.
inline constexpr uint32_t kSearchBufferResultSize = 1326;
inline constexpr uint32_t kInsufficientBuffer = 122;

// The completion of a deferred search, bound to the search's generation and the guest's size word, results
// buffer and maximum: it waits while the service still awaits that search's answer (checking every 10 ms, for
// `limit` at most), writes the sessions of the search if it is still the service's current one (none
// otherwise) and returns 0, the result of the guest's request.
std::function<uint32_t()> CompleteSearchWhenAnswered(const PlayerMatchImage& image, uint8_t* base,
                                                     int32_t search, uint32_t size_address,
                                                     uint32_t results_address, uint32_t max_results,
                                                     std::chrono::milliseconds limit = std::chrono::seconds(7));

// Folds repeated answers into one log line: a line is due unless the number written equals the last logged
// one and less than a second has passed since it; the due line counts the calls since the last one.
class SearchLogThrottle {
 public:
  std::optional<uint32_t> Note(uint32_t written, double now);
  void Reset();

 private:
  std::mutex mutex_;
  double last_time_ = -1e9;
  int64_t last_written_ = -1;
  uint32_t calls_since_ = 0;
};

// r3 procedure, r4 user, r5 maximum results, r7 property and r8 context counts; the results-size pointer, the
// results buffer and the overlapped record are the 9th to 11th arguments on the caller's stack.
void SessionSearchEx(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);
// The hook's throttle starts over (tests).
void ResetSearchLogThrottle();

}  // namespace pugil::player_match
