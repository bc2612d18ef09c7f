/*
 * Builds the display rows for friends, Lobby players, invitations and secret characters by reading
 * a Snapshot or friend list without changing it. PresenceText supplies the common presence line;
 * Lobby rows add the guest to it, and the friend row replaces it with link details when that
 * friend is the current opponent. Fixed words are localized, while names, ids and numbers are
 * inserted as they are.
 */
#include "src/online/status_texts.h"

#include <algorithm>
#include <cctype>

#include "src/localization/ui_text.h"
#include "src/online/service_texts.h"

namespace pugil::online {

namespace {

const char* kSeparator = " \u00b7 ";

// Works for any list whose entries have a player field, so friends and both request lists share
// it.
bool HasCode(const auto& list, const std::string& code) {
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.player == code; });
}

}  // namespace

std::string ImageLabel(const std::string& image) {
  if (image == "base013") {
    return "Base013";
  }
  std::string label = image;
  for (char& c : label) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return label;
}

std::vector<InvitePickerRow> InvitePickerRows(const std::vector<OnlinePlayerRecord>& friends) {
  std::vector<InvitePickerRow> rows;
  for (const OnlinePlayerRecord& record : friends) {
    InvitePickerRow row;
    row.player = record.player;
    row.name = record.name;
    // A player who is connecting or fighting cannot be invited, and both states read "In game".
    // PlayerMatch does not count as busy, so such a friend stays invitable.
    const bool busy = record.state == PresenceState::Connecting || record.state == PresenceState::InGame;
    if (!record.online) {
      row.status = LocalizeUiText("Offline");
    } else if (!record.compatible) {
      row.status = LocalizeUiText("Game versions do not match");
    } else {
      row.status = LocalizeUiText(record.state == PresenceState::PlayerMatch ? "Online Match"
                                  : busy                                      ? "In game"
                                                                              : "Online");
    }
    row.invitable = record.online && !busy && record.compatible;
    rows.push_back(std::move(row));
  }
  // The partition must be stable to keep list order inside each group: offline A, online B,
  // fighting C, online D becomes B, D, A, C.
  std::stable_partition(rows.begin(), rows.end(), [](const InvitePickerRow& row) { return row.invitable; });
  return rows;
}

LobbyRow LobbyPlayerRow(const Snapshot& snapshot, const PublicLobbyPlayer& entry) {
  // The Lobby entry is repacked as a friend record so that both lists share one wording. It has no
  // online flag of its own, so being listed counts as online.
  OnlinePlayerRecord shown;
  shown.player = entry.player;
  shown.name = entry.name;
  shown.online = true;
  shown.state = entry.state;
  shown.platform = entry.platform;
  shown.version = entry.version;
  LobbyRow row;
  row.label = FriendPresenceText(shown);
  if (!entry.guest.empty()) {
    row.label += LocalizeUiText(kSeparator);
    row.label += ImageLabel(entry.guest);
  }
  row.version_mismatch = !entry.compatible;
  // The first match wins, so a player who is a friend and also has a request pending counts as a
  // friend.
  row.relation = HasCode(snapshot.friends, entry.player)             ? 1
                 : HasCode(snapshot.outgoing_requests, entry.player) ? 2
                 : HasCode(snapshot.incoming_requests, entry.player) ? 3
                                                                     : 0;
  // The comparison with friend_code keeps the player from being offered their own entry.
  row.can_add = row.relation == 0 && entry.player != snapshot.friend_code && snapshot.status == 2;
  return row;
}

std::string LobbyStatusText(const Snapshot& snapshot) {
  if (!snapshot.lobby_available) {
    return LocalizeUiText("The online service does not have the public Lobby yet.");
  }
  // A failure matters only until a list has loaded once; after that the loaded list stays on show
  // even if a later read fails.
  if (snapshot.lobby_failed && !snapshot.lobby_loaded) {
    return LocalizeUiText("Cannot read the Lobby right now.");
  }
  if (!snapshot.lobby_loaded) {
    return LocalizeUiText("Looking for players...");
  }
  if (snapshot.lobby_players.empty()) {
    return LocalizeUiText("No players are in the Lobby right now.");
  }
  return "";
}

// Outside a match a row shows just the local setting. In a match the checks run from the near side
// to the far side, lost opponent, own choice, service, then opponent, and the first obstacle found
// becomes the status.
std::vector<SecretCharacterRow> SecretCharacterRows(const Snapshot& snapshot, const SecretCapabilities& settings) {
  static constexpr const char* kNames[] = {"Gorrath", "Dark Tavor", "Savage Dask"};
  const bool in_match = snapshot.match.has_value();
  const bool peer_lost = in_match && snapshot.match->peer_lost;
  std::vector<SecretCharacterRow> rows;
  for (uint8_t i = 0; i < 3; ++i) {
    SecretCharacterRow row;
    row.character = i;
    row.name = LocalizeUiText(kNames[i]);
    const char* status = nullptr;
    if (!in_match) {
      status = settings.enabled[i] ? "Enabled locally" : "Off";
    } else {
      const bool locally_on = snapshot.own_secret.supports[i] && snapshot.own_secret.enabled[i];
      const std::optional<PeerSecretState>& peer = snapshot.peer_secret;
      if (peer_lost && settings.enabled[i]) {
        status = "Waiting for opponent";
      } else if (!(locally_on && snapshot.secret_service)) {
        // This branch is reached when either condition fails, so a character that is on locally
        // can only be here because the service lacks support.
        status = locally_on ? "Unsupported by the service" : "Disabled locally";
      } else if (!peer) {
        status = "Waiting for opponent";
      } else if (!peer->peer_supports[i]) {
        status = "Unsupported by opponent";
      } else if (!peer->peer_enabled[i]) {
        status = "Disabled by opponent";
      } else {
        status = "Available";
        // Bit i stands for character i: an effective_secret of 5 marks rows 0 and 2 active.
        // Characters with any other status stay inactive whatever their bit says.
        row.active = (snapshot.effective_secret >> i & 1u) != 0;
      }
    }
    row.status = LocalizeUiText(status);
    rows.push_back(std::move(row));
  }
  return rows;
}

FriendListRow FriendRow(const Snapshot& snapshot, const OnlinePlayerRecord& friend_record) {
  FriendListRow row;
  row.text = FriendPresenceText(friend_record);
  row.version_mismatch = friend_record.online && !friend_record.compatible;
  if (!snapshot.match || snapshot.match->peer_player != friend_record.player) {
    return row;
  }
  const MatchSummary& match = *snapshot.match;
  // For the current opponent the link state takes over the row, so the mismatch mark from the
  // friend record is cleared.
  row.version_mismatch = false;
  const std::string image = ImageLabel(match.peer_guest);
  const std::string separator = LocalizeUiText(kSeparator);
  if (match.peer_lost) {
    row.text = LocalizeUiText("Reconnecting");
  } else if (!match.path_chosen) {
    row.text = LocalizeUiText("Connecting");
  } else {
    // The fight runtime reports the round-trip time with the link, when it knows one.
    const std::string ping =
        match.link_flag ? separator + std::to_string(match.link_detail) + LocalizeUiText(" ms") : std::string();
    // Link 2 with a detail of 48, the flag set and guest "base013" reads "Connected · Base013 · 48
    // ms". Link 1 and unlisted values leave the time out.
    switch (match.link) {
      case 1: row.text = LocalizeUiText("Connecting") + separator + image; break;
      case 2: row.text = LocalizeUiText("Connected") + separator + image + ping; break;
      case 3: row.text = LocalizeUiText("In game") + separator + image + ping; break;
      default: row.text = LocalizeUiText("Connected") + separator + image; break;
    }
  }
  return row;
}

}  // namespace pugil::online
