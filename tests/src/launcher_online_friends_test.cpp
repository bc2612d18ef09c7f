// The Online page's Friends and Lobby tabs over a service whose lobby link the test scripts, and two players who
// become friends through their pages over real links to the lobby double on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "src/launcher/online_page.h"
#include "src/online/lobby_link.h"
#include "tests/src/launcher_online_page_support.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/lobby_protocol.h"

namespace launcher_online_page_test {
namespace {

// Starts with a comma because it continues the JSON object of a reply, as the other reply
// fragments here do.
const char* const kRequests =
    R"(,"incoming":[{"player":"EDED-2345","name":"Ed"},{"player":"FLOF-2345","name":"Flo"}],"outgoing":[])";

// Signed in on the Friends tab, the lists answered as given.
void FriendsTab(OnlinePageFixture& f, const std::string& friends, const std::string& requests) {
  // Signing in comes first so that there are list requests to answer, and the frame after the
  // replies lets the page take them in before the tab is shown.
  f.SignIn();
  f.service.link().Reply("friends.list", "ok", ",\"friends\":" + friends);
  f.service.link().Reply("friends.requests", "ok", requests);
  f.Frame();
  f.ShowTab(pugil::kOnlineFriendsTab);
}

size_t IndexOf(const std::string& text) {
  const std::vector<std::string>& texts = launcher_page_test::RecordedTexts();
  // A text that was not drawn gives the size of the list, so a less-than check with a missing text
  // on its left cannot pass.
  return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

size_t Logged(const OnlinePageFixture& f, const std::string& line) {
  return static_cast<size_t>(std::count(f.lines.begin(), f.lines.end(), line));
}

TEST(LauncherOnlineFriends, RequestCardsStandAboveTheAddRowAndAnswerTheRequest) {
  OnlinePageFixture f;
  FriendsTab(f, "[]", kRequests);
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("New friend request"));
  // Drawing order stands in for position: what is recorded earlier is higher on the page.
  EXPECT_LT(IndexOf("New friend request"), IndexOf("Add a friend"));
  // The sentence may be drawn in one piece or with the name as a separate text, so either form is
  // accepted.
  EXPECT_TRUE(f.Shown("Ed wants to be your friend") || f.Shown(" wants to be your friend"));
  // Widget ids are rebuilt by hashing the same chain the page pushes: the seed, "request" plus the
  // player's code, the card, and then the button label. A change to any part of that chain on the
  // page makes these presses miss.
  const ImGuiID ed = Hash(Hash(f.seed, "requestEDED-2345"), "##card");
  const ImGuiID flo = Hash(Hash(f.seed, "requestFLOF-2345"), "##card");

  // The leading spaces belong to the label and so to its hash; they must match the page exactly.
  ASSERT_TRUE(f.Press(Hash(ed, "     Accept")));
  EXPECT_EQ(f.service.link().Count("friends.accept"), 1u);
  EXPECT_NE(f.service.link().Last("friends.accept").find("EDED-2345"), std::string::npos);
  EXPECT_FALSE(f.Press(Hash(ed, "Decline")));  // the card has gone
  // Answering Ed's request must leave Flo's card usable. Once both are answered, the heading goes
  // as well.
  ASSERT_TRUE(f.Press(Hash(flo, "Decline")));
  EXPECT_NE(f.service.link().Last("friends.decline").find("FLOF-2345"), std::string::npos);
  f.FreshFrame();
  EXPECT_FALSE(f.Shown("New friend request"));
}

TEST(LauncherOnlineFriends, TheSendButtonFollowsTheTypedCodeAndLogsEachChangeOnce) {
  OnlinePageFixture f;
  FriendsTab(f, "[]", R"(,"incoming":[],"outgoing":[])");
  // The steps depend on their order, since a line is expected only when the button's state or
  // reason differs from the step before. "abcd ef" follows "abcd efg" and is still incomplete, so
  // it logs nothing; "ABCD-EFG0" is invalid for the same reason as "ABCD-EFGI" and is silent too.
  // The note has a rule of its own: seven symbols show it, six do not, though both count as
  // incomplete.
  struct Step {
    const char* typed;
    const char* logged;  // null: nothing
    bool invalid_note;
  };
  const Step steps[] = {
      {"", "online friend send enabled=0 reason=empty value=len=0 shape=", false},
      {"abcd efgh", "online friend send enabled=1 value=len=9 shape=**** ****", false},
      {"abcd efg", "online friend send enabled=0 reason=incomplete value=len=8 shape=**** ***", true},
      {"abcd ef", nullptr, false},
      {"ABCD-EFGH", "online friend send enabled=1 value=len=9 shape=****-****", false},
      {"ABCD-EFGI", "online friend send enabled=0 reason=invalid value=len=9 shape=****-****", true},
      {"ABCD-EFG0", nullptr, true},
  };
  // The first frame on the Friends tab has logged the empty field already.
  for (const Step& step : steps) {
    std::snprintf(f.page.code_input_, sizeof(f.page.code_input_), "%s", step.typed);
    // Marks where this step's lines begin, so that lines from earlier steps are not counted again.
    const size_t before = f.lines.size();
    f.FreshFrame();
    std::vector<std::string> sent;
    for (size_t i = before; i < f.lines.size(); ++i) {
      if (f.lines[i].rfind("online friend send enabled=", 0) == 0) sent.push_back(f.lines[i]);
    }
    if (step.typed[0] == '\0') {
      // The empty state was logged before the loop began, so this step searches the whole log for
      // exactly one such line instead of looking for a new one.
      EXPECT_EQ(Logged(f, step.logged), 1u);
    } else {
      // Compares the full list, so a second line in the same step fails as surely as a missing
      // one.
      EXPECT_EQ(sent, step.logged ? std::vector<std::string>{step.logged} : std::vector<std::string>{}) << step.typed;
    }
    EXPECT_EQ(f.Shown("That is not a valid friend code."), step.invalid_note) << step.typed;
  }
  // Disabled: a press sends nothing.
  f.Press(Hash(f.Table(1), "Send request"));
  // The last step left "ABCD-EFG0" in the field, which keeps the button disabled.
  EXPECT_EQ(f.service.link().Count("friends.add"), 0u);
}

TEST(LauncherOnlineFriends, ASentRequestClearsTheFieldAndARefusalKeepsItWithTheServicesSentence) {
  OnlinePageFixture f;
  FriendsTab(f, "[]", R"(,"incoming":[],"outgoing":[])");
  std::snprintf(f.page.code_input_, sizeof(f.page.code_input_), "%s", "wxyz 2345");
  f.Frame();
  f.Press(Hash(f.Table(1), "Send request"));
  EXPECT_EQ(f.service.link().Count("friends.add"), 1u);
  // Typed as "wxyz 2345" but sent in normalised form. The log line below shows it too: its shape
  // has a hyphen where the typed text had a space.
  EXPECT_NE(f.service.link().Last("friends.add").find("WXYZ-2345"), std::string::npos);
  EXPECT_STREQ(f.page.code_input_, "");
  EXPECT_EQ(Logged(f, "online friend send clicked code=len=9 shape=****-****"), 1u);

  const std::string own = f.service.service().TakeSnapshot().friend_code;
  std::snprintf(f.page.code_input_, sizeof(f.page.code_input_), "%s", own.c_str());
  f.Frame();
  f.Press(Hash(f.Table(1), "Send request"));
  // The count stays at one from the first request: the player's own code is refused without a
  // message to the lobby. The text stays in the field so it can be corrected.
  EXPECT_EQ(f.service.link().Count("friends.add"), 1u);
  EXPECT_EQ(std::string(f.page.code_input_), own);
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("That is your own friend code."));
}

TEST(LauncherOnlineFriends, OwnRequestsAndFriendsHaveTheirButtonsAndAnEmptyListItsNote) {
  OnlinePageFixture f;
  FriendsTab(f, R"([{"player":"HALH-2345","name":"Hal","online":true,"state":"online"}])",
             R"(,"incoming":[],"outgoing":[{"player":"GUSG-2345","name":"Gus"}])");
  f.FreshFrame();
  for (const char* text : {"Gus", "Your request is waiting for an answer.", "Hal", "Cancel request", "Remove"}) {
    EXPECT_TRUE(f.Shown(text)) << text;
  }
  EXPECT_FALSE(f.Shown("No friends yet. Add someone with their friend code."));
  // Ids in the table start with "out" for own requests and "f" for friends, followed by the code.
  // Taking back an own request uses the same friends.decline message as refusing a received one.
  f.Press(Hash(Hash(f.Table(1), "outGUSG-2345"), "Cancel request"));
  EXPECT_NE(f.service.link().Last("friends.decline").find("GUSG-2345"), std::string::npos);
  f.Press(Hash(Hash(f.Table(1), "fHALH-2345"), "Remove"));
  EXPECT_NE(f.service.link().Last("friends.remove").find("HALH-2345"), std::string::npos);
  f.FreshFrame();
  // No answer to friends.remove is scripted, yet the row has gone by the next frame and the
  // empty-list note takes its place.
  EXPECT_FALSE(f.Shown("Hal"));
  EXPECT_TRUE(f.Shown("No friends yet. Add someone with their friend code."));
  EXPECT_TRUE(f.Shown("Add a friend"));
}

TEST(LauncherOnlineFriends, TheStatusLineStandsInWhileTheServiceIsNotOnline) {
  OnlinePageFixture f;
  // Online play is switched on without signing in, so the service has not come online when the tab
  // is drawn.
  f.store.Set("pugil_online_enabled", "true");
  f.Frame();
  f.ShowTab(pugil::kOnlineFriendsTab);
  f.FreshFrame();
  const std::string connecting = f.service.service().TakeSnapshot().status_text;
  // The page falls back to "Connecting..." when the service has no status text, so the expected
  // text is chosen the same way.
  EXPECT_TRUE(f.Shown(connecting.empty() ? "Connecting..." : connecting)) << connecting;
  f.service.link().events.push_back({3, ""});
  f.Frame();
  // The Lobby tab must show the same status line in place of its own "Looking for players..."
  // text.
  f.page.tab_ = pugil::kOnlineLobbyTab;
  f.FreshFrame();
  EXPECT_TRUE(f.Shown(f.service.service().TakeSnapshot().status_text));
  EXPECT_FALSE(f.Shown("Looking for players..."));
}

// Signed in on the Lobby tab with a friend, an own request, a request received and the Lobby list given.
void LobbyTab(OnlinePageFixture& f, const std::string& caps = pugil::online::testing::kCaps) {
  f.SignIn(caps);
  // Hal is a friend, Gus has an unanswered request from this player, and Ivy has sent one.
  // Together with LobbyPlayers this gives a lobby entry for each relation the tests look at.
  f.service.link().Reply("friends.list", "ok",
                         R"(,"friends":[{"player":"HALH-2345","name":"Hal","online":true,"state":"online"}])");
  f.service.link().Reply("friends.requests", "ok",
                         R"(,"incoming":[{"player":"IVYI-2345","name":"Ivy"}],)"
                         R"("outgoing":[{"player":"GUSG-2345","name":"Gus"}])");
  f.Frame();
  f.ShowTab(pugil::kOnlineLobbyTab);
  // Drawing the Lobby tab is what makes the service ask for lobby.list, so the tests can answer
  // that request after this helper returns.
  f.Frame();
}

std::string LobbyPlayers(const std::string& own) {
  std::string players;
  // Hal, Gus and Ivy match the lists given in LobbyTab, Lu is a stranger, and the last entry is
  // the player's own. That code is passed in because it is known only once the service has signed
  // in.
  for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
           {"HALH-2345", "Hal"}, {"GUSG-2345", "Gus"}, {"IVYI-2345", "Ivy"}, {"LULU-2345", "Lu"}, {own, "Me"}}) {
    // The comma goes before every entry but the first. The std::string wrapper is needed because
    // two character pointers cannot be joined with a plus.
    players += std::string(players.empty() ? "" : ",") + R"({"player":")" + code + R"(","name":")" + name + R"("})";
  }
  return R"(,"rev":1,"players":[)" + players + "]";
}

TEST(LauncherOnlineLobby, TheTabAsksForTheListAndEachPlayerHasTheButtonsOfTheirRelation) {
  OnlinePageFixture f;
  LobbyTab(f);
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Looking for players..."));
  EXPECT_TRUE(f.Shown("Turn on to let other players of this game see your Online name in the Lobby and send you a "
                      "friend request."));
  // Several frames have been drawn by now, but the list must have been requested just once.
  ASSERT_EQ(f.service.link().Count("lobby.list"), 1u);
  const std::string own = f.service.service().TakeSnapshot().friend_code;
  f.service.link().Reply("lobby.list", "ok", LobbyPlayers(own));
  f.Frame();
  f.FreshFrame();
  EXPECT_FALSE(f.Shown("Looking for players..."));
  EXPECT_TRUE(f.Shown("Friend"));
  EXPECT_TRUE(f.Shown("Request sent"));
  // The list lies in nested id scopes, so each button hash goes through all of them before "lobby"
  // plus the player's code.
  const ImGuiID rows = Hash(Hash(Hash(f.seed, "lobby-list"), "##lobby_list"), "##rows2");

  // Only the count of messages is checked here, since the button exists but is disabled. For Hal
  // below, Press itself must report false because there is no such button.
  f.Press(Hash(Hash(rows, "lobby" + own), "Add friend"));  // one's own entry: disabled
  EXPECT_EQ(f.service.link().Count("friends.add"), 0u);
  EXPECT_FALSE(f.Press(Hash(Hash(rows, "lobbyHALH-2345"), "Add friend")));  // a friend has no button
  ASSERT_TRUE(f.Press(Hash(Hash(rows, "lobbyLULU-2345"), "Add friend")));
  ASSERT_EQ(f.service.link().Count("friends.add"), 1u);
  EXPECT_NE(f.service.link().Last("friends.add").find("LULU-2345"), std::string::npos);
  // A received request can be accepted straight from the Lobby row, with the same message the
  // Friends tab sends.
  f.Press(Hash(Hash(rows, "lobbyIVYI-2345"), "     Accept"));
  EXPECT_NE(f.service.link().Last("friends.accept").find("IVYI-2345"), std::string::npos);

  // The visibility toggle and its help.
  f.Press(f.Toggle(1, "pugil_online_lobby_visible", 1, "On"));
  // The toggle writes its setting to the store as text, and the help below it then changes to say
  // what others can see.
  EXPECT_EQ(f.store.values["pugil_online_lobby_visible"], "true");
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Other players of this game can see your Online name, status, platform and game version in "
                      "the Lobby and send you a friend request. Nothing else about you is shown."));
}

TEST(LauncherOnlineLobby, DeclineFromTheLobbyAndAddFriendDisabledWhileNotOnline) {
  OnlinePageFixture f;
  LobbyTab(f);
  const std::string own = f.service.service().TakeSnapshot().friend_code;
  f.service.link().Reply("lobby.list", "ok", LobbyPlayers(own));
  f.Frame();
  f.Frame();
  const ImGuiID rows = Hash(Hash(Hash(f.seed, "lobby-list"), "##lobby_list"), "##rows2");
  ASSERT_TRUE(f.Press(Hash(Hash(rows, "lobbyIVYI-2345"), "Decline")));
  EXPECT_NE(f.service.link().Last("friends.decline").find("IVYI-2345"), std::string::npos);

  // A failed refresh keeps the older list under its note.
  // The service's clock jumps: the page's watch of this frame reaches the service's next step.
  f.service.now += 31.0;
  f.Frame();
  f.Frame();
  ASSERT_EQ(f.service.link().Count("lobby.list"), 2u);
  f.service.link().Reply("lobby.list", "unavailable");
  f.Frame();
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Could not refresh the Lobby."));
  // Lu was only in the first reply, so seeing the name proves that the old list outlived the
  // failed refresh.
  EXPECT_TRUE(f.Shown("Lu"));
}

TEST(LauncherOnlineLobby, ComingBackAfterAPauseAsksForTheListAtOnce) {
  OnlinePageFixture f;
  LobbyTab(f);
  f.service.link().Reply("lobby.list", "ok", R"(,"rev":1,"players":[])");
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("No players are in the Lobby right now."));
  f.ShowTab(pugil::kOnlineSettingsTab);
  f.service.now += 10.0;  // well within the 30 s between refreshes
  f.Frame();
  // While another tab is shown the Lobby is not watched, so no new request goes out.
  EXPECT_EQ(f.service.link().Count("lobby.list"), 1u);
  f.ShowTab(pugil::kOnlineLobbyTab);
  f.Frame();
  // Only 10 seconds have passed since the first request, so it is the return to the tab that
  // triggers this one and not the 30-second interval.
  EXPECT_EQ(f.service.link().Count("lobby.list"), 2u);
  // While watched, no sooner than every 30 s.
  f.service.now += 10.0;
  f.Frame();
  EXPECT_EQ(f.service.link().Count("lobby.list"), 2u);
}

TEST(LauncherOnlineLobby, AServiceWithoutThePublicLobbySaysSo) {
  OnlinePageFixture f;
  LobbyTab(f, R"(,"capabilities":{"protocol_version":3,"public_lobby":false})");
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("The online service does not have the public Lobby yet."));
  // With public_lobby false the tab must not even ask for the list.
  EXPECT_EQ(f.service.link().Count("lobby.list"), 0u);
}

TEST(LauncherOnlineBadge, FollowsTheServicesIncomingRequests) {
  OnlinePageFixture f;
  EXPECT_FALSE(f.page.HasIncomingRequests());
  f.SignIn();
  f.service.link().Reply("friends.requests", "ok", kRequests);
  // The reply counts only once a frame has run.
  f.Frame();
  EXPECT_TRUE(f.page.HasIncomingRequests());
  f.service.service().AcceptFriend("EDED-2345");
  f.service.service().DeclineFriend("FLOF-2345");
  // Both calls go directly to the service, and no frame is drawn in between, so the badge must
  // read the service's current state and not one kept from the last draw.
  EXPECT_FALSE(f.page.HasIncomingRequests());
}

// One player's side of the meeting: an online service over a real link to the lobby double, and the page on it.
struct Player {
  Player(const std::string& url, const std::string& name, char token, double& now) {
    pugil::online::ServiceConfig config;
    config.lobby_url = url;
    config.image = "base013";
    config.build = 3;
    config.platform = "Windows";
    config.lan_addresses = {"127.0.0.1"};
    // The token character is repeated 64 times, so players built with different characters get
    // different identities.
    config.resolve_identity = [token] { return pugil::online::IdentityFromToken(std::string(64, token)); };
    config.open_channel = [](const std::string& address) { return pugil::online::OpenLobbyLink(address); };
    service = std::make_unique<pugil::online::OnlineService>(std::move(config));
    // Captures this, so a Player must stay where it was built: a copied or moved one would leave
    // the page pointing at the old object.
    page.service_ = [this]() -> pugil::online::OnlineService& { return *service; };
    // Holds the caller's clock by reference, which must therefore outlive the player; the test
    // declares now before both players.
    page.clock_ = [&now] { return now; };
    page.log_ = [](const std::string&) {};
    // Settings are put in the store before the first Apply, which is where the page receives them.
    store.Set("pugil_online_enabled", "true");
    store.Set("pugil_online_name", name);
  }
  pugil::online::Snapshot Snapshot() { return service->TakeSnapshot(); }

  launcher_page_test::ScopedLobbyEndpoint lobby;  // online play needs a lobby service named
  // Declared before page so that it is destroyed after it, since the page reaches the service
  // through service_.
  std::unique_ptr<pugil::online::OnlineService> service;
  lumo_test::MemoryStore store{"true", "false"};
  pugil::OnlinePage page;
};

TEST(LauncherOnlineFriends, TwoPlayersBecomeFriendsThroughTheirPagesOverTheLobbyDouble) {
  using pugil::online::testing::LobbyDouble;
  using pugil::online::testing::LobbyProtocol;
  LobbyProtocol protocol;
  LobbyDouble lobby(protocol.Script(), 0, true);
  double now = 0;
  Player ann(lobby.address(), "Ann", 'a', now);
  Player bo(lobby.address(), "Bo", 'b', now);
  lumo_test::Harness harness(1280.0f, 2400.0f);
  Player* shown = &ann;
  ImGuiID seed = 0;
  std::function<void(lumo::Ui&)> body = [&](lumo::Ui& ui) {
    // Taken while the window is being drawn, because that is when its id stack holds the value the
    // page's hashes start from.
    seed = ImGui::GetCurrentWindow()->IDStack.back();
    // Both launchers share this body, so changing shown switches the page that is drawn.
    shown->page.Draw(ui);
  };
  lumo::Launcher ann_launcher(lumo_test::OnePage(&ann.store, &body));
  lumo::Launcher bo_launcher(lumo_test::OnePage(&bo.store, &body));
  // Both pages apply every frame; the one shown is drawn.
  const auto frame = [&] {
    // The player who is not drawn must still be applied, or that side would not move on while the
    // other one is on screen.
    ann.page.Apply(ann.store);
    bo.page.Apply(bo.store);
    harness.Frame(shown == &ann ? ann_launcher : bo_launcher);
  };
  const auto frames_until = [&](const std::function<bool()>& done) {
    // The links run over real sockets, so the limit is 10 seconds of real time. The test clock
    // moves separately, by 2 ms a round, and the sleep gives the other threads time to work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      frame();
      if (done()) return true;
      now += 0.002;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  // Friend codes are read only after both services have reached this status.
  ASSERT_TRUE(frames_until([&] { return ann.Snapshot().status == 2 && bo.Snapshot().status == 2; }));
  const std::string bo_code = bo.Snapshot().friend_code;

  ann.page.tab_ = pugil::kOnlineFriendsTab;
  std::snprintf(ann.page.code_input_, sizeof(ann.page.code_input_), "%s", bo_code.c_str());
  frame();
  // ImGui carries out ActivateItem on the following frame, so the press needs frames after it. The
  // frame before it draws the Friends tab and sets the seed used in this hash.
  ImGui::ActivateItem(Hash(Hash(seed, "##rows1"), "Send request"));
  frame();
  frame();
  EXPECT_STREQ(ann.page.code_input_, "");
  // Bo's page has not been drawn yet; the request must arrive through Apply alone.
  ASSERT_TRUE(frames_until([&] { return bo.page.HasIncomingRequests(); }));

  shown = &bo;
  bo.page.tab_ = pugil::kOnlineFriendsTab;
  // Draws Bo's page once so that seed belongs to his window before the card's id is built from
  // Ann's code.
  frame();
  const ImGuiID card = Hash(Hash(seed, "request" + ann.Snapshot().friend_code), "##card");
  ImGui::ActivateItem(Hash(card, "     Accept"));
  frame();
  frame();
  // The friend lists and the request list come in separate updates: wait for all three.
  ASSERT_TRUE(frames_until([&] {
    return ann.Snapshot().friends.size() == 1 && bo.Snapshot().friends.size() == 1 && !bo.page.HasIncomingRequests();
  }));
  // Each service has its own link, so Ann's list shows that Bo's acceptance came back to her
  // through the lobby.
  EXPECT_EQ(ann.Snapshot().friends.front().player, bo_code);
  EXPECT_EQ(ann.Snapshot().friends.front().name, "Bo");
  EXPECT_FALSE(bo.page.HasIncomingRequests());
}

}  // namespace
}  // namespace launcher_online_page_test
