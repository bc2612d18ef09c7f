// The online service as the player-match hooks see it, with its answers set by the test.
#pragma once

#include <optional>
#include <vector>

#include "src/player_match_hook/player_match_service.h"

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
};

}  // namespace pugil::testing
