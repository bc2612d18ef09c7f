// The game's own wait for the other player, answered from the UDP set-up of the match so that the game waits
// exactly as long as the port's deadlines allow, and its result reported back into the log with a reason.
#include <algorithm>

#include "src/online/establishment.h"

namespace pugil::online {

namespace {

constexpr double kEstablishmentBudget = 15.0;
constexpr double kReadyGrace = 10.0;
constexpr double kFailureMemory = 30.0;

}  // namespace

int32_t MatchEstablishment::GuestWaitBegin(bool online_enabled, double now) const {
  if (!online_enabled || config_.socket == nullptr) {
    return 0;
  }
  if (match_) {
    if (IsHost()) {
      return 0;  // the host keeps the game's own wait
    }
    switch (choice_.establishment_state) {
      case kEstablishmentBegun:
      case kEstablishmentReady: {
        double deadline = choice_.establishment_begin + kEstablishmentBudget;
        if (choice_.establishment_state == kEstablishmentReady) {
          deadline = std::min(deadline, choice_.establishment_ready_at + kReadyGrace);
        }
        return now >= deadline ? 2 : 1;
      }
      case kEstablishmentFailed:
        return 2;
      default:
        return 1;
    }
  }
  return failed_.present && now - failed_.failed_at <= kFailureMemory ? 2 : 0;
}

void MatchEstablishment::GuestWaitComplete(bool connected, double now) {
  if (config_.socket == nullptr || guest_wait_reported_ || (!match_ && !failed_.present)) {
    return;
  }
  guest_wait_reported_ = true;
  const int32_t elapsed = choice_.establishment_state == kEstablishmentNone
                              ? 0
                              : MsSince(choice_.establishment_begin, now);
  if (connected) {
    host_.Log("guest wait complete result=connected elapsed_ms=" + std::to_string(elapsed));
    return;
  }
  std::string reason;
  int32_t failed_elapsed = elapsed;
  if (match_) {
    reason = !choice_.failure_reason.empty()                        ? choice_.failure_reason
             : choice_.establishment_state == kEstablishmentReady ? "handshake_timeout"
                                                                   : "establishment_timeout";
  } else {
    reason = failed_.reason;
    failed_elapsed = failed_.elapsed_ms;
  }
  host_.Log("guest wait complete result=failed reason=" + (reason.empty() ? std::string("unknown") : reason) +
            " elapsed_ms=" + std::to_string(failed_elapsed));
}

}  // namespace pugil::online
