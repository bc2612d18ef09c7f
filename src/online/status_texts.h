// The texts and flags of the rows that show friends, Lobby players and invitable friends, made from a copy of the
// online service's state. Pure functions: the pages call them once per row and frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/online/online_service.h"
#include "src/online/service_records.h"

namespace pugil::online {

struct InvitePickerRow {
  std::string player;
  std::string name;
  std::string status;
  bool invitable = false;
};

struct LobbyRow {
  std::string label;
  bool version_mismatch = false;
  int32_t relation = 0;  // 0 none, 1 friend, 2 request sent, 3 request received
  bool can_add = false;
};

struct FriendListRow {
  std::string text;
  bool version_mismatch = false;
};

// One row of the secret-character table: character 0 the hidden boss, 1 Dark Tavor, 2 Savage Dask.
struct SecretCharacterRow {
  uint8_t character = 0;
  std::string name;
  std::string status;
  bool active = false;  // in force for the current match
};

// The id upper-cased, except that "base013" reads "Base013".
std::string ImageLabel(const std::string& image);
// Invitable friends first, each group in list order.
std::vector<InvitePickerRow> InvitePickerRows(const std::vector<OnlinePlayerRecord>& friends);
LobbyRow LobbyPlayerRow(const Snapshot& snapshot, const PublicLobbyPlayer& entry);
// The line shown in place of the Lobby list; empty when the list itself is shown.
std::string LobbyStatusText(const Snapshot& snapshot);
// The three characters in order; settings are the player's current choices (only their enabled flags are read).
std::vector<SecretCharacterRow> SecretCharacterRows(const Snapshot& snapshot, const SecretCapabilities& settings);
FriendListRow FriendRow(const Snapshot& snapshot, const OnlinePlayerRecord& friend_record);

}  // namespace pugil::online
