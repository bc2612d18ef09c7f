// What the player-match hooks ask of the online service, and the change log of their repeated answers. The
// online runtime installs the service; each call takes the service's own lock, and no hook holds a lock of its
// own across one.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/online/online_service.h"
#include "src/online/service_records.h"

namespace pugil::player_match {

class PlayerMatchService {
 public:
  virtual ~PlayerMatchService() = default;
  virtual online::LiveIdentityInfo LiveIdentity() = 0;
  virtual std::optional<online::LobbySessionIdentity> LobbySessionInfo() = 0;
  virtual std::optional<online::FailedMatch> FailedLobbySession() = 0;
  virtual std::vector<online::SessionRecord> SessionList() = 0;
  virtual void SetQosData(const std::vector<uint8_t>& data) = 0;
  virtual bool HasActiveMatch() = 0;
  virtual void LeaveMatch() = 0;
  virtual void CancelPlayerMatch() = 0;
  virtual void StopPlayerMatchSearch() = 0;
  virtual uint32_t InviteGeneration() = 0;
  virtual void HostPlayerMatch(const std::vector<online::SessionRule>& rules) = 0;
  virtual bool JoinPlayerMatch(const std::string& session) = 0;
  virtual online::PlayerMatchSearchState SendPlayerMatchSearch() = 0;
  virtual bool SearchPending(int32_t generation) = 0;
  virtual bool SearchCurrent(int32_t generation) = 0;
  virtual int32_t GuestWaitBegin() = 0;
  virtual void GuestWaitComplete(bool connected) = 0;
};

// The online runtime's service seen through the hooks' interface.
class OnlineServicePlayerMatch final : public PlayerMatchService {
 public:
  explicit OnlineServicePlayerMatch(online::OnlineService& service) : service_(service) {}
  online::LiveIdentityInfo LiveIdentity() override { return service_.LiveIdentity(); }
  std::optional<online::LobbySessionIdentity> LobbySessionInfo() override { return service_.LobbySessionInfo(); }
  std::optional<online::FailedMatch> FailedLobbySession() override { return service_.FailedLobbySession(); }
  std::vector<online::SessionRecord> SessionList() override { return service_.SessionList(); }
  void SetQosData(const std::vector<uint8_t>& data) override { service_.SetQosData(data); }
  bool HasActiveMatch() override { return service_.ActiveMatch().has_value(); }
  void LeaveMatch() override { service_.LeaveMatch(); }
  void CancelPlayerMatch() override { service_.CancelPlayerMatch(); }
  void StopPlayerMatchSearch() override { service_.StopPlayerMatchSearch(); }
  uint32_t InviteGeneration() override { return service_.InviteGeneration(); }
  void HostPlayerMatch(const std::vector<online::SessionRule>& rules) override { service_.CreatePlayerMatch(rules); }
  bool JoinPlayerMatch(const std::string& session) override { return service_.JoinPlayerMatch(session); }
  online::PlayerMatchSearchState SendPlayerMatchSearch() override { return service_.SearchPlayerMatches(); }
  bool SearchPending(int32_t generation) override { return service_.SearchPending(generation); }
  bool SearchCurrent(int32_t generation) override { return service_.SearchCurrent(generation); }
  int32_t GuestWaitBegin() override { return service_.GuestWaitBegin(); }
  void GuestWaitComplete(bool connected) override { service_.GuestWaitComplete(connected); }

 private:
  online::OnlineService& service_;
};

// The service the hooks answer from; null (none) leaves every hook to the console's routine.
void SetPlayerMatchService(PlayerMatchService* service);
PlayerMatchService* CurrentPlayerMatchService();

// The flag pugil_online_enabled, read at each call.
bool OnlineEnabled();
// Whether the installed service has an active match (none without a service).
bool ServiceHasActiveMatch();

// Remembers the last logged value of a bounded number of keys: Note is true when the value of `key` changed (or
// the key is new and a slot is free), and the caller then logs it. A key that finds no free slot is never logged.
template <size_t kSlots>
class ChangeLog {
 public:
  bool Note(std::string_view key, int64_t value) {
    std::lock_guard lock(mutex_);
    for (Slot& slot : slots_) {
      if (slot.used && slot.key == key) {
        if (slot.value == value) return false;
        slot.value = value;
        return true;
      }
    }
    for (Slot& slot : slots_) {
      if (!slot.used) {
        slot = {true, std::string(key), value};
        return true;
      }
    }
    return false;
  }

 private:
  struct Slot {
    bool used = false;
    std::string key;
    int64_t value = 0;
  };
  std::mutex mutex_;
  std::array<Slot, kSlots> slots_;
};

}  // namespace pugil::player_match
