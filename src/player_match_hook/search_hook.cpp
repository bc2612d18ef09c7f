#include "src/player_match_hook/search_hook.h"

#include <thread>
#include <vector>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match {
namespace {

constexpr const char* kSource = "src/player_match_hook";
constexpr uint32_t kIoPending = 997;
constexpr double kThrottleInterval = 1.0;
// The 9th to 11th arguments: the low words of the stack slots from r1 + 0x50.
constexpr uint32_t kSizeArgument = 0x54;
constexpr uint32_t kResultsArgument = 0x5C;
constexpr uint32_t kOverlappedArgument = 0x64;

SearchLogThrottle& Throttle() {
  static SearchLogThrottle throttle;
  return throttle;
}

uint32_t WriteSessions(uint8_t* base, uint32_t size_address, uint32_t results_address, uint32_t max_results,
                       const std::vector<online::SessionRecord>& sessions) {
  const uint32_t size = vela::Load32(base, size_address);
  return WriteSearchResults(vela::GuestPtr(base, results_address), results_address, size, max_results, sessions);
}

}  // namespace

std::function<uint32_t()> CompleteSearchWhenAnswered(const PlayerMatchImage& image, uint8_t* base,
                                                     int32_t search, uint32_t size_address,
                                                     uint32_t results_address, uint32_t max_results,
                                                     std::chrono::milliseconds limit) {
  const char* hooks_name = image.hooks_name;
  return [hooks_name, base, search, size_address, results_address, max_results, limit]() -> uint32_t {
    const auto start = std::chrono::steady_clock::now();
    PlayerMatchService* service = CurrentPlayerMatchService();
    while (service != nullptr && service->SearchPending(search)) {
      if (std::chrono::steady_clock::now() - start >= limit) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<online::SessionRecord> sessions;
    // A search the service replaced or ended delivers nothing.
    if (service != nullptr && service->SearchCurrent(search)) sessions = service->SessionList();
    const uint32_t written = WriteSessions(base, size_address, results_address, max_results, sessions);
    HookLog(kSource, hooks_name, "CompleteSearchWhenAnswered", __LINE__,
            "player_match search results={} written_to_guest={} deferred=true", written, written);
    return 0;
  };
}

std::optional<uint32_t> SearchLogThrottle::Note(uint32_t written, double now) {
  std::lock_guard lock(mutex_);
  ++calls_since_;
  if (int64_t(written) == last_written_ && now - last_time_ < kThrottleInterval) return std::nullopt;
  last_written_ = written;
  last_time_ = now;
  const uint32_t calls = calls_since_;
  calls_since_ = 0;
  return calls;
}

void SearchLogThrottle::Reset() {
  std::lock_guard lock(mutex_);
  last_time_ = -1e9;
  last_written_ = -1;
  calls_since_ = 0;
}

void ResetSearchLogThrottle() { Throttle().Reset(); }

void SessionSearchEx(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  const uint32_t procedure = ctx.r3.u32;
  const uint32_t user = ctx.r4.u32;
  const uint32_t max_results = ctx.r5.u32;
  const uint16_t properties = uint16_t(ctx.r7.u32);
  const uint16_t contexts = uint16_t(ctx.r8.u32);
  const uint32_t stack = ctx.r1.u32;
  const uint32_t size_address = vela::Load32(base, stack + kSizeArgument);
  const uint32_t results_address = vela::Load32(base, stack + kResultsArgument);
  const uint32_t overlapped = vela::Load32(base, stack + kOverlappedArgument);

  const bool live = CurrentLive().active;
  PlayerMatchService* service = CurrentPlayerMatchService();
  online::PlayerMatchSearchState search;
  if (live && service != nullptr) search = service->SendPlayerMatchSearch();

  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (search.pending && overlapped != 0 && size_address != 0 && results_address != 0 && max_results != 0 &&
      kernel != nullptr &&
      vela::Load32(base, size_address) >= 8 + uint64_t(kSearchBufferResultSize) * max_results) {
    kernel->CompleteOverlappedDeferred(
        CompleteSearchWhenAnswered(image, base, search.generation, size_address, results_address, max_results),
        overlapped, {}, {});
    ctx.r3.u64 = kIoPending;
    return;
  }

  replaced(ctx, base);
  if (!live || service == nullptr || size_address == 0 || results_address == 0 ||
      ctx.r3.u32 == kInsufficientBuffer) {
    return;
  }
  const uint32_t written = WriteSessions(base, size_address, results_address, max_results, service->SessionList());
  const std::optional<uint32_t> calls = Throttle().Note(written, SteadySeconds());
  if (!calls) return;
  HookLog(kSource, image.hooks_name, "SessionSearchEx", __LINE__,
          "XSessionSearchEx procedure={} user={} max={} properties={} contexts={} calls={}", procedure, user,
          max_results, properties, contexts, *calls);
  HookLog(kSource, image.hooks_name, "SessionSearchEx", __LINE__,
          "player_match search results={} written_to_guest={}", written, written);
}

}  // namespace pugil::player_match
