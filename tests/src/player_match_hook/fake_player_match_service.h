// The online service as the player-match hooks see it, with its answers set by the test, and the fixture that
// installs it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_hook/session_bookkeeping.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class FakePlayerMatchService final : public player_match::PlayerMatchService {
 public:
  online::LiveIdentityInfo live{true, "code-1", "LocalPlayer"};
  std::optional<online::LobbySessionIdentity> lobby;
  std::optional<online::FailedMatch> failed;
  std::vector<online::SessionRecord> sessions;
  std::vector<std::vector<uint8_t>> qos_published;
  bool active_match = false;
  int leaves = 0;
  int cancels = 0;
  int search_stops = 0;
  uint32_t invite_generation = 0;
  std::vector<std::vector<online::SessionRule>> hosted;
  std::vector<std::string> joins;
  bool join_accepted = true;
  std::function<void()> on_join;
  online::PlayerMatchSearchState search{1, false};
  int searches = 0;
  // The deferred search completion polls these from the kernel's worker thread.
  std::atomic<bool> search_pending{false};
  std::atomic<int32_t> current_search{1};
  int32_t guest_wait = 0;
  std::vector<bool> guest_waits_completed;

  online::LiveIdentityInfo LiveIdentity() override { return live; }
  std::optional<online::LobbySessionIdentity> LobbySessionInfo() override { return lobby; }
  std::optional<online::FailedMatch> FailedLobbySession() override { return failed; }
  std::vector<online::SessionRecord> SessionList() override { return sessions; }
  void SetQosData(const std::vector<uint8_t>& data) override { qos_published.push_back(data); }
  bool HasActiveMatch() override { return active_match; }
  void LeaveMatch() override {
    ++leaves;
    active_match = false;
  }
  void CancelPlayerMatch() override { ++cancels; }
  void StopPlayerMatchSearch() override { ++search_stops; }
  uint32_t InviteGeneration() override { return invite_generation; }
  void HostPlayerMatch(const std::vector<online::SessionRule>& rules) override { hosted.push_back(rules); }
  bool JoinPlayerMatch(const std::string& session) override {
    joins.push_back(session);
    if (on_join) on_join();
    return join_accepted;
  }
  online::PlayerMatchSearchState SendPlayerMatchSearch() override {
    ++searches;
    return search;
  }
  bool SearchPending(int32_t generation) override { return search_pending && generation == current_search; }
  bool SearchCurrent(int32_t generation) override { return generation == current_search; }
  int32_t GuestWaitBegin() override { return guest_wait; }
  void GuestWaitComplete(bool connected) override { guest_waits_completed.push_back(connected); }
};

// Guest memory with online play on and the fake service installed for the hooks.
class PlayerMatchGuestTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "true"));
    player_match::SetPlayerMatchService(&service_);
  }
  void TearDown() override {
    player_match::SetPlayerMatchService(nullptr);
    vela::cvar::ResetToDefault("pugil_online_enabled");
    GuestTest::TearDown();
  }
  FakePlayerMatchService service_;
  LogLines log_;
};

// The same with a kernel state, for the hooks that complete overlapped requests and raise notifications, and
// with the invite transition, the match input owner and the online-zone flag started over.
class PlayerMatchKernelTest : public PlayerMatchGuestTest {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    StartOver();
    kernel_ = std::make_unique<vela::system::KernelState>(&TestMemory());
    vela::system::SetKernelState(kernel_.get());
  }
  void TearDown() override {
    vela::system::SetKernelState(nullptr);
    kernel_.reset();  // waits for the completions still running
    StartOver();
    PlayerMatchGuestTest::TearDown();
  }
  std::unique_ptr<vela::system::KernelState> kernel_;

 private:
  static void StartOver() {
    player_match::ResetInviteTransition();
    player_match::ResetMatchInput();
    player_match::SetInOnlineZone(false);
  }
};

}  // namespace pugil::testing
