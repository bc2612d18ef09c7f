/*
 * Checks the texts and flags that the friend list, invite picker, public lobby and secret
 * character rows derive from a Snapshot. The tables put several conditions in one case, because
 * much of what they fix is precedence: which reason is shown when more than one applies. The rows
 * are computed from the values passed in, so each case builds its own snapshot or changes a few
 * fields of a shared one.
 */
#include "src/online/status_texts.h"

#include <gtest/gtest.h>

namespace pugil::online {
namespace status_texts_test {

// The name repeats the player code, and compatible is true unless a case turns it off.
OnlinePlayerRecord Friend(const std::string& player, bool online, PresenceState state, bool compatible = true) {
  OnlinePlayerRecord record;
  record.player = player;
  record.name = player;
  record.online = online;
  record.state = state;
  record.compatible = compatible;
  return record;
}

TEST(StatusTextsTest, ImageLabelsAreUpperCaseButForTheBaseImage) {
  // Only the spelling "base013" gets the mixed case; "BASE013" stays in capitals like any other
  // label.
  EXPECT_EQ(ImageLabel("base013"), "Base013");
  EXPECT_EQ(ImageLabel("BASE013"), "BASE013");
  EXPECT_EQ(ImageLabel("tu023"), "TU023");
  EXPECT_EQ(ImageLabel(""), "");
}

TEST(StatusTextsTest, ThePickerListsInvitableFriendsFirstInTheirOrder) {
  // C and E can be invited, and each of the others has its own obstacle: A is offline, B is still
  // connecting and D has another game version.
  const std::vector<OnlinePlayerRecord> friends = {
      Friend("A", false, PresenceState::Unknown, false), Friend("B", true, PresenceState::Connecting),
      Friend("C", true, PresenceState::Online),          Friend("D", true, PresenceState::InGame, false),
      Friend("E", true, PresenceState::PlayerMatch),
  };
  const std::vector<InvitePickerRow> rows = InvitePickerRows(friends);
  struct Expected {
    const char* player;
    const char* status;
    bool invitable;
  };
  // Both groups keep the order of the friends list: C, E, then A, B, D. A is incompatible as well,
  // but being offline is the reason shown; D is in game, but there the version is the reason
  // shown. B's connecting state reads "In game" here.
  const Expected expected[] = {
      {"C", "Online", true},        {"E", "Online Match", true}, {"A", "Offline", false},
      {"B", "In game", false},      {"D", "Game versions do not match", false},
  };
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].player, expected[i].player) << i;
    EXPECT_EQ(rows[i].status, expected[i].status) << i;
    EXPECT_EQ(rows[i].invitable, expected[i].invitable) << i;
  }
}

TEST(StatusTextsTest, LobbyRowsKnowWhoIsAFriendAndWhoMayBeAdded) {
  Snapshot snapshot;
  snapshot.status = 2;
  snapshot.friend_code = "SELF-2222";
  snapshot.friends = {Friend("FRND-2222", true, PresenceState::Online)};
  // FRND-2222 is both a friend and the target of a request, and the friendship must win: relation
  // 1, not 2.
  snapshot.outgoing_requests = {{"FRND-2222", "x"}, {"SENT-2222", "y"}};
  snapshot.incoming_requests = {{"RECV-2222", "z"}};
  struct Case {
    const char* player;
    int32_t relation;
    bool can_add;
  };
  // Relation 1 is a friend, 2 a request sent, 3 a request received and 0 none of these. The
  // player's own code also has relation 0, so can_add must exclude it separately from a
  // stranger's.
  for (const Case& c : {Case{"FRND-2222", 1, false}, Case{"SENT-2222", 2, false}, Case{"RECV-2222", 3, false},
                        Case{"SELF-2222", 0, false}, Case{"NEWP-2222", 0, true}}) {
    PublicLobbyPlayer entry;
    entry.player = c.player;
    entry.name = "N";
    const LobbyRow row = LobbyPlayerRow(snapshot, entry);
    EXPECT_EQ(row.relation, c.relation) << c.player;
    EXPECT_EQ(row.can_add, c.can_add) << c.player;
  }
  // The same stranger could be added at status 2; at status 1 the row is still built, but without
  // the offer to add.
  snapshot.status = 1;
  PublicLobbyPlayer entry;
  entry.player = "NEWP-2222";
  entry.state = PresenceState::InGame;
  entry.platform = "Windows";
  entry.version = "0.4.0";
  entry.guest = "tu023";
  const LobbyRow row = LobbyPlayerRow(snapshot, entry);
  EXPECT_FALSE(row.can_add);
  EXPECT_TRUE(row.version_mismatch);
  EXPECT_EQ(row.label, "In game \u00b7 Windows \u00b7 v0.4.0 \u00b7 TU023");
}

TEST(StatusTextsTest, TheLobbyLineSaysWhyNoListIsShown) {
  struct Case {
    bool available, failed, loaded, players;
    const char* text;
  };
  // A missing lobby is reported before anything else, and a failure comes before the wait for the
  // first list. In the last case the failure flag is set too, but there are players to show, so
  // the line stays empty.
  const Case cases[] = {
      {false, false, false, false, "The online service does not have the public Lobby yet."},
      {true, true, false, false, "Cannot read the Lobby right now."},
      {true, false, false, false, "Looking for players..."},
      {true, false, true, false, "No players are in the Lobby right now."},
      {true, true, true, true, ""},
  };
  for (const Case& c : cases) {
    Snapshot snapshot;
    snapshot.lobby_available = c.available;
    snapshot.lobby_failed = c.failed;
    snapshot.lobby_loaded = c.loaded;
    // One default entry is enough, since the text depends on whether the list is empty.
    if (c.players) snapshot.lobby_players.resize(1);
    EXPECT_EQ(LobbyStatusText(snapshot), c.text);
  }
}

TEST(StatusTextsTest, TheOpponentsRowShowsTheMatch) {
  struct Case {
    bool lost;
    bool path;
    NetplayLink link;
    std::optional<uint32_t> rtt;
    const char* text;
  };
  // A lost opponent outranks everything, then a path not yet chosen, which also hides the guest
  // label. The round trip is shown at link 2 and 3 when it is known; at link 0 the 7 ms are left
  // out, and at link 1 the 48 ms.
  const Case cases[] = {
      {true, true, 2, 48, "Reconnecting"},
      {false, false, 2, 48, "Connecting"},
      {false, true, 1, 48, "Connecting \u00b7 TU023"},
      {false, true, 2, 48, "Connected \u00b7 TU023 \u00b7 48 ms"},
      {false, true, 2, std::nullopt, "Connected \u00b7 TU023"},
      {false, true, 3, 7, "In game \u00b7 TU023 \u00b7 7 ms"},
      {false, true, 0, 7, "Connected \u00b7 TU023"},
  };
  // Marked incompatible on purpose: the row of the current opponent must not show a version
  // mismatch, while the same record outside a match must.
  const OnlinePlayerRecord opponent = Friend("OPPO-2222", true, PresenceState::InGame, false);
  for (const Case& c : cases) {
    Snapshot snapshot;
    snapshot.match = MatchSummary{};
    snapshot.match->peer_player = "OPPO-2222";
    snapshot.match->peer_guest = "tu023";
    snapshot.match->peer_lost = c.lost;
    snapshot.match->path_chosen = c.path;
    snapshot.match->link = static_cast<int32_t>(c.link);
    snapshot.match->link_detail = static_cast<int32_t>(c.rtt.value_or(0));
    // The flag tells a measured time from none, because link_detail is 0 when no time is known.
    snapshot.match->link_flag = c.rtt.has_value();
    const FriendListRow row = FriendRow(snapshot, opponent);
    EXPECT_EQ(row.text, c.text);
    EXPECT_FALSE(row.version_mismatch);
  }
  const FriendListRow other = FriendRow(Snapshot{}, opponent);
  EXPECT_EQ(other.text, "In game");
  EXPECT_TRUE(other.version_mismatch);
  // An offline friend is not marked, even with an incompatible version.
  EXPECT_FALSE(FriendRow(Snapshot{}, Friend("X", false, PresenceState::Unknown, false)).version_mismatch);
}

TEST(StatusTextsTest, SecretCharacterRowsSayWhatKeepsEachCharacterOut) {
  SecretCapabilities settings;
  settings.enabled = {true, false, true};
  // Without a match the rows follow the local settings alone: true, false, true gives "Enabled
  // locally" for the first and "Off" for the second, and the first is not active.
  std::vector<SecretCharacterRow> rows = SecretCharacterRows(Snapshot{}, settings);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Gorrath");
  EXPECT_EQ(rows[0].status, "Enabled locally");
  EXPECT_EQ(rows[1].status, "Off");
  EXPECT_EQ(rows[2].name, "Savage Dask");
  EXPECT_FALSE(rows[0].active);

  struct Case {
    bool service;
    bool local_on;
    bool peer_known;
    bool peer_supports;
    bool peer_enabled;
    bool lost;
    bool effective;
    const char* status;
    bool active;
  };
  // The checks run in order: service, own setting, whether the opponent's state is known, the
  // opponent's support, the opponent's setting. The first obstacle gives the text, so the second
  // case names the service although the local setting is off too. "Available" alone does not make
  // a row active; that takes the bit in effective_secret. In the last case the opponent is lost
  // and the settings, which enable this character, count instead of own_secret.
  const Case cases[] = {
      {false, true, true, true, true, false, false, "Unsupported by the service", false},
      {false, false, true, true, true, false, false, "Disabled locally", false},
      {true, true, false, false, false, false, false, "Waiting for opponent", false},
      {true, true, true, false, false, false, false, "Unsupported by opponent", false},
      {true, true, true, true, false, false, false, "Disabled by opponent", false},
      {true, true, true, true, true, false, true, "Available", true},
      {true, true, true, true, true, false, false, "Available", false},
      {true, false, true, true, true, true, false, "Waiting for opponent", false},  // enabled in the settings
  };
  for (const Case& c : cases) {
    Snapshot snapshot;
    snapshot.match = MatchSummary{};
    snapshot.match->peer_lost = c.lost;
    snapshot.secret_service = c.service;
    snapshot.own_secret.supports[0] = true;
    snapshot.own_secret.enabled[0] = c.local_on;
    // Otherwise peer_secret stays an empty optional, which is how an opponent whose state has not
    // arrived is told from one that supports nothing.
    if (c.peer_known) {
      snapshot.peer_secret = PeerSecretState{};
      snapshot.peer_secret->peer_supports[0] = c.peer_supports;
      snapshot.peer_secret->peer_enabled[0] = c.peer_enabled;
    }
    // Bit 0 stands for the character at index 0, the one row this loop reads.
    snapshot.effective_secret = c.effective ? 1 : 0;
    const SecretCharacterRow row = SecretCharacterRows(snapshot, settings)[0];
    EXPECT_EQ(row.status, c.status) << (&c - cases);
    EXPECT_EQ(row.active, c.active) << (&c - cases);
  }
}

}  // namespace status_texts_test
}  // namespace pugil::online
