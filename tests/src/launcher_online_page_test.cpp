// The Online page's rows, tabs and Settings tab, its per-frame apply step and the Connection test bookkeeping,
// over an online service whose lobby link the test scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/utf8.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_seams.h"
#include "src/online/connection_check.h"
#include "tests/src/launcher_online_page_support.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/lobby_protocol.h"

namespace launcher_online_page_test {
namespace {

using pugil::online::ConnectionReport;
using pugil::online::ConnectionTestRequest;

// A Connection test runner that holds its test until the test lets it finish.
struct HeldTest {
  std::mutex mutex;
  std::condition_variable released_cv;
  bool released = false;
  int runs = 0;
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    released_cv.notify_all();
  }
};

ConnectionReport SampleReport() {
  ConnectionReport report;
  report.summary = "Ready for online play";
  report.items = {{0, "Online service", "Reached"}, {1, "Router", "Not checked"}, {2, "UDP port", "Blocked"}};
  return report;
}

std::function<void(pugil::online::ServiceConfig&)> WithHeldTest(const std::shared_ptr<HeldTest>& held) {
  return [held](pugil::online::ServiceConfig& config) {
    config.run_connection_test = [held](const ConnectionTestRequest&) {
      std::unique_lock lock(held->mutex);
      ++held->runs;
      held->released_cv.wait(lock, [&] { return held->released; });
      return SampleReport();
    };
  };
}

// Frames until the service has collected the finished test, at most 5 s.
bool FramesUntilTestCollected(OnlinePageFixture& f) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    f.Frame();
    if (!f.service.service().TakeSnapshot().test_running) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(LauncherOnlinePage, RowsFollowOnlinePlayAndTheTab) {
  struct Case {
    bool online;
    int tab;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {false, 0, {"Online play"}, {"Settings", "Online name", "Connection test", "Add a friend", "Lobby"}},
      {true,
       0,
       {"Online play", "Settings", "Friends", "Lobby", "Online name", "Your friend code", "Connection test",
        "Ping display", "Secret characters", "Gorrath, Dark Tavor and Savage Dask are in an Online Match only when "
                                             "both players have them on. Turn them on in Gameplay."},
       {"Add a friend", "Show me in Lobby"}},
      {true, 1, {"Online play", "Add a friend"}, {"Online name", "New friend request", "Show me in Lobby"}},
      {true, 2, {"Online play", "Show me in Lobby", "Players in the Lobby"}, {"Online name", "Add a friend"}},
      {true, 7, {"Online play", "Settings"}, {"Online name", "Add a friend", "Show me in Lobby"}},
  };
  for (const Case& c : cases) {
    OnlinePageFixture f;
    if (c.online) f.SignIn();
    f.page.tab_ = c.tab;
    f.FreshFrame();
    for (const char* text : c.shown) EXPECT_TRUE(f.Shown(text)) << c.online << " tab " << c.tab << ": " << text;
    for (const char* text : c.hidden) EXPECT_FALSE(f.Shown(text)) << c.online << " tab " << c.tab << ": " << text;
  }
}

// A copy of the program that names no lobby service says so on the page, once (the page's description, in the header
// above, is not said again), and how to name one; its Online play switch shows Off and cannot be used, so no tab,
// no friend and no Connection test is offered and nothing is reached. The stored choice and the stored test stay
// as the player left them, for a start that names a service. Once a service is named none of that shows and the
// switch works.
TEST(LauncherOnlinePage, WithoutALobbyServiceThePageSaysSoOnceAndOnlinePlayStaysOff) {
  const char* description = "Add friends and see who is online. Play them from Multiplayer > Online Match.";
  for (const char* endpoint : {"", "ws://127.0.0.1:9/"}) {
    SCOPED_TRACE(endpoint);
    const bool named = *endpoint != '\0';
    launcher_page_test::ScopedLobbyEndpoint lobby(endpoint);
    for (const bool stored_on : {false, true}) {
      SCOPED_TRACE(stored_on);
      OnlinePageFixture f;
      if (stored_on && named) f.SignIn();
      if (stored_on && !named) {
        f.store.Set("pugil_online_enabled", "true");
        f.TestDone();
      }
      const size_t writes_before = f.store.writes.size();
      f.FreshFrame();
      EXPECT_EQ(f.Shown(pugil::kNoLobbyText), !named);
      EXPECT_EQ(f.Shown(pugil::kNameALobbyText), !named);
      EXPECT_EQ(f.Shown(pugil::kNoLobbyToggleHelp), !named);
      EXPECT_TRUE(f.Shown("Online play"));
      for (const std::string& text : launcher_page_test::RecordedTexts()) {
        EXPECT_EQ(text.find("Online play needs a lobby service"), std::string::npos) << text;
      }
      EXPECT_EQ(f.store.Get("pugil_online_enabled", "false"), stored_on ? "true" : "false");
      EXPECT_EQ(pugil::OnlinePlayOn(f.store), stored_on && named);
      EXPECT_EQ(pugil::ConnectionTestRequired(f.store, f.service.service()), stored_on && named);
      for (const char* text : {"Settings", "Friends", "Connection test"}) {
        EXPECT_EQ(f.Shown(text), stored_on && named) << text;
      }
      f.page.tab_ = pugil::kOnlineFriendsTab;
      f.FreshFrame();
      for (const char* text : {"Add a friend", "Send request"}) EXPECT_EQ(f.Shown(text), stored_on && named) << text;
      if (!named) {
        EXPECT_EQ(f.service.links(), 0u) << "nothing online is reached";
        // The switch cannot be used, either way.
        f.Press(f.Toggle(0, "pugil_online_enabled", 1, "On"));
        f.Press(f.Toggle(0, "pugil_online_enabled", 0, "Off"));
        EXPECT_EQ(f.store.Get("pugil_online_enabled", "false"), stored_on ? "true" : "false");
        EXPECT_EQ(f.service.links(), 0u);
        // Nothing the player did not change is written: the choice and the last test stay for a later start.
        EXPECT_EQ(f.store.writes.size(), writes_before);
        EXPECT_EQ(f.store.Get("pugil_online_connection_test", ""), stored_on ? pugil::UdpConfigurationText() : "");
        EXPECT_TRUE(f.persisted.empty());
      } else if (!stored_on) {
        ASSERT_TRUE(f.Press(f.Toggle(0, "pugil_online_enabled", 1, "On")));
        EXPECT_EQ(f.store.values["pugil_online_enabled"], "true");
      }
    }
    EXPECT_STREQ(pugil::OnlinePageDescription(description), named ? description : pugil::kNoLobbyDescription);
  }

  // A start without a service, then one that names it: the choice and the finished test are found as they were.
  OnlinePageFixture f;
  f.store.Set("pugil_online_enabled", "true");
  f.TestDone();
  {
    launcher_page_test::ScopedLobbyEndpoint none("");
    for (int frame = 0; frame < 3; ++frame) f.Frame();
  }
  launcher_page_test::ScopedLobbyEndpoint lobby;
  f.FreshFrame();
  EXPECT_TRUE(pugil::OnlinePlayOn(f.store));
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service())) << "the test done before still counts";
  EXPECT_TRUE(f.Shown("Run test"));
  EXPECT_GE(f.service.links(), 1u) << "online play reaches the service now";
}

// A lobby address the program refuses is named as refused on the page, with the reason and never the address (a
// password before the host stays out of the page and of the log); online play stays off as without a service, so
// no Connection test can run, none is stored as done, and nothing is reached.
TEST(LauncherOnlinePage, ARefusedLobbyAddressIsSaidOnThePageAndNoTestRuns) {
  const char* description = "Add friends and see who is online. Play them from Multiplayer > Online Match.";
  struct Case {
    const char* endpoint;
    const char* reason;  // the end of the refusal; empty: the address is used
  };
  const Case cases[] = {
      {"ws://player:s3cret@127.0.0.1:9/", "user name or password before the host"},
      {"wss://player:s3cret@lobby.example.net", "user name or password before the host"},
      {"ws://player@127.0.0.1:9/", "user name or password before the host"},
      {"ws://lobby.example.net/", "must start with wss:// unless the service runs on this computer."},
      {"http://127.0.0.1:9/", "must start with ws:// or wss://."},
      {"ws://127.0.0.1:0/", "has an invalid port."},
      {"ws://127.0.0.1:9/path@x", ""},
      {"ws://127.0.0.1:9/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    const std::string refusal = pugil::online::LobbyAddressRefusal(c.endpoint);
    const bool refused = *c.reason != '\0';
    EXPECT_EQ(refusal.empty(), !refused) << refusal;
    if (refused) {
      EXPECT_EQ(refusal.rfind("The address in PUGIL_LOBBY is refused: ", 0), 0u) << refusal;
      EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    }
    EXPECT_EQ(refusal.find("s3cret"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("player"), std::string::npos) << refusal;
  }

  auto held = std::make_shared<HeldTest>();
  launcher_page_test::ScopedLobbyEndpoint lobby("ws://player:s3cret@127.0.0.1:9/");
  OnlinePageFixture f(WithHeldTest(held));
  f.store.Set("pugil_online_enabled", "true");
  f.FreshFrame();
  const std::string refusal = pugil::online::LobbyAddressRefusal("ws://player:s3cret@127.0.0.1:9/");
  EXPECT_TRUE(f.Shown(refusal));
  EXPECT_TRUE(f.Shown(pugil::kRefusedLobbyToggleHelp));
  EXPECT_FALSE(f.Shown("Connection test"));
  EXPECT_FALSE(f.Shown("Run test"));
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service()));
  EXPECT_STREQ(pugil::OnlinePageDescription(description), pugil::kRefusedLobbyDescription);
  // Even asked for directly, the service runs no test while online play is off.
  f.service.service().StartConnectionTest();
  f.Frame();
  held->Release();
  for (int frame = 0; frame < 5; ++frame) f.Frame();
  EXPECT_EQ(held->runs, 0);
  EXPECT_EQ(f.store.Get("pugil_online_connection_test", ""), "");
  EXPECT_TRUE(f.persisted.empty());
  EXPECT_EQ(f.service.links(), 0u);
  for (const std::string& line : f.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST(LauncherOnlinePage, OnlinePlayToggleWritesTheFlagAndTurningItOnShowsTheSettingsTab) {
  OnlinePageFixture f;
  f.Frame();
  f.Press(f.Toggle(0, "pugil_online_enabled", 1, "On"));
  EXPECT_EQ(f.store.values["pugil_online_enabled"], "true");
  EXPECT_TRUE(f.page.online_was_on_);
  for (int round = 0; round < 2; ++round) {
    f.ShowTab(pugil::kOnlineFriendsTab);
    f.Press(f.Toggle(0, "pugil_online_enabled", 0, "Off"));
    EXPECT_EQ(f.store.values["pugil_online_enabled"], "false");
    EXPECT_EQ(f.page.tab_, pugil::kOnlineFriendsTab);
    f.Press(f.Toggle(0, "pugil_online_enabled", 1, "On"));
    EXPECT_EQ(f.page.tab_, pugil::kOnlineSettingsTab) << round;
  }
}

TEST(LauncherOnlinePage, TabsKeepTheirIdentityWhileTheFriendsLabelCountsRequests) {
  EXPECT_EQ(pugil::OnlineTabLabel(0, 3), "Settings###tab");
  EXPECT_EQ(pugil::OnlineTabLabel(1, 0), "Friends###tab");
  EXPECT_EQ(pugil::OnlineTabLabel(1, 2), "Friends (2)###tab");
  EXPECT_EQ(pugil::OnlineTabLabel(2, 1), "Lobby###tab");

  OnlinePageFixture f;
  f.SignIn();
  f.service.link().Reply("friends.requests", "ok",
                         R"(,"incoming":[{"player":"ASKS-2222","name":"Ed"},{"player":"ASKS-3333","name":"Flo"}],)"
                         R"("outgoing":[])");
  f.Frame();
  EXPECT_TRUE(f.page.HasIncomingRequests());
  f.Press(f.Tab(pugil::kOnlineFriendsTab));
  EXPECT_EQ(f.page.tab_, pugil::kOnlineFriendsTab);
  f.Press(f.Tab(pugil::kOnlineLobbyTab));
  EXPECT_EQ(f.page.tab_, pugil::kOnlineLobbyTab);
}

TEST(LauncherOnlinePage, OnlineNameShowsSixteenCharactersTakesOnlyServiceCharactersAndNotesWhatOthersSee) {
  struct Case {
    const char* stored;
    const char* note;  // null: none
  };
  const Case cases[] = {{"Ann", nullptr}, {"Big!Boss", "Other players see BigBoss."}, {"a_b-C9", nullptr}};
  for (const Case& c : cases) {
    OnlinePageFixture f;
    f.SignIn();
    f.store.Set("pugil_online_name", c.stored);
    f.FreshFrame();
    EXPECT_EQ(f.Shown(c.note ? c.note : "Other players see "), c.note != nullptr) << c.stored;
    if (!c.note) {
      for (const std::string& text : launcher_page_test::RecordedTexts()) {
        EXPECT_EQ(text.rfind("Other players see ", 0), std::string::npos) << c.stored << ": " << text;
      }
    }
  }

  OnlinePageFixture f;
  f.SignIn();
  f.store.Set("pugil_online_name", "abcdefghijklmnopqrst");
  f.Frame();
  const ImGuiID field = Hash(Hash(f.Table(1), "pugil_online_name"), "##text");
  GImGui->NavInputSource = ImGuiInputSource_Keyboard;  // a text field takes a keyboard activation only
  f.Press(field);
  const ImGuiInputTextState* state = ImGui::GetInputTextState(field);
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->InitialTextA.Data, "abcdefghijklmnop");
  // A blank, an accented letter and "!" are refused; "x" gets in.
  for (const unsigned int c : {0x20u, 0xE9u, 0x21u, 0x78u}) ImGui::GetIO().AddInputCharacter(c);
  f.Frame();
  ASSERT_FALSE(f.store.writes.empty());
  const std::string written = f.store.writes.back().second;
  EXPECT_EQ(f.store.writes.back().first, "pugil_online_name");
  EXPECT_NE(written.find('x'), std::string::npos) << written;
  for (const char c : written) EXPECT_TRUE(pugil::OnlineNameCharAllowed(static_cast<unsigned char>(c))) << written;

  for (const char c : {'a', 'Z', '0', '9', '-', '_'}) EXPECT_TRUE(pugil::OnlineNameCharAllowed(static_cast<unsigned char>(c))) << c;
  for (const unsigned int c : {0x20u, 0x21u, 0x2Eu, 0x2Fu, 0x7Fu, 0xE9u, 0x4E2Du}) {
    EXPECT_FALSE(pugil::OnlineNameCharAllowed(c)) << c;
  }
}

// The online name keeps ASCII letters, digits, "-" and "_" only, and the row says so: its help names them, and
// characters the field leaves out are named in a note at once (each once, a blank as "blank"), until the field is
// entered again. "Łukasz Ørjan" becomes "ukaszrjan" with the note naming Ł, the blank and Ø.
TEST(LauncherOnlinePage, OnlineNameSaysWhichCharactersItKeepsAndWhichTypedOnesItLeftOut) {
  OnlinePageFixture f;
  f.SignIn();
  f.store.Set("pugil_online_name", "");
  f.FreshFrame();
  EXPECT_TRUE(f.Shown(pugil::kOnlineNameHelp));
  const ImGuiID field = Hash(Hash(f.Table(1), "pugil_online_name"), "##text");
  GImGui->NavInputSource = ImGuiInputSource_Keyboard;
  f.Press(field);
  ImGui::GetIO().AddInputCharactersUTF8("\xC5\x81ukasz \xC3\x98rjan");
  launcher_page_test::RecordedTexts().clear();
  f.Frame();
  EXPECT_EQ(f.store.Get("pugil_online_name", ""), "ukaszrjan");
  const std::string note = "Not kept: \xC5\x81, blank, \xC3\x98. ";
  EXPECT_TRUE(f.Shown("Not kept: ")) << "said in the frame the characters were typed";
  EXPECT_EQ(pugil::RefusedNameCharsText(f.page.name_refused_), "\xC5\x81, blank, \xC3\x98");
  EXPECT_TRUE(f.Shown(pugil::kOnlineNameKeptText));
  // The note stays while the player goes on, and after the field is left.
  ImGui::GetIO().AddInputCharactersUTF8("\xC5\x81x");
  f.Frame();
  EXPECT_EQ(pugil::RefusedNameCharsText(f.page.name_refused_), "\xC5\x81, blank, \xC3\x98");
  ImGui::ClearActiveID();  // the player moves on elsewhere
  f.FreshFrame();
  EXPECT_TRUE(f.Shown(pugil::kOnlineNameKeptText));
  // Entered again: a new start.
  GImGui->NavInputSource = ImGuiInputSource_Keyboard;
  f.Press(field);
  f.FreshFrame();
  EXPECT_FALSE(f.Shown(pugil::kOnlineNameKeptText));

  // Text in many scripts (seeded: PUGIL_NAME_SEED, PUGIL_NAME_CASES): what is kept is exactly the allowed ASCII,
  // and every other printable character typed is named once.
  const uint32_t seed = launcher_page_test::EnvNumber("PUGIL_NAME_SEED", 72);
  const int count = static_cast<int>(launcher_page_test::EnvNumber("PUGIL_NAME_CASES", 40));
  std::mt19937 random(seed);
  const std::vector<uint32_t> pool = {'a', 'Z', '7', '-', '_', ' ', '!', '.', 0xE9, 0x141, 0xD8, 0x3B1, 0x416,
                                      0x5D0, 0x627, 0x4E2D, 0x3042, 0xAC00, 0x1F600, 0x0E01, 0x7F, 0x09};
  for (int i = 0; i < count; ++i) {
    std::vector<uint32_t> typed;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) typed.push_back(pool[random() % pool.size()]);
    std::string kept;
    std::vector<uint32_t> expected_refused;
    for (uint32_t& c : typed) {
      // The toolkit's characters are 16 bits wide: one beyond reaches the field as U+FFFD.
      if (c > 0xFFFF) c = 0xFFFD;
      if (pugil::OnlineNameCharAllowed(c)) {
        if (kept.size() < 16) kept.push_back(static_cast<char>(c));
      } else {
        expected_refused.push_back(c);
      }
    }
    ImGui::ClearActiveID();
    f.store.Set("pugil_online_name", "");
    f.Frame();
    GImGui->NavInputSource = ImGuiInputSource_Keyboard;
    f.Press(field);
    for (const uint32_t c : typed) ImGui::GetIO().AddInputCharacter(c);
    f.Frame();
    SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(i));
    EXPECT_EQ(f.store.Get("pugil_online_name", ""), kept);
    // Each printable refused character once, in typing order.
    std::string listed;
    std::vector<uint32_t> named;
    for (const uint32_t c : expected_refused) {
      if (c < 0x20 || c == 0x7F || std::find(named.begin(), named.end(), c) != named.end()) continue;
      named.push_back(c);
      if (!listed.empty()) listed += ", ";
      if (c == ' ') {
        listed += "blank";
      } else {
        lumo::AppendUtf8(listed, c);
      }
    }
    EXPECT_EQ(pugil::RefusedNameCharsText(f.page.name_refused_), listed);
  }

  // A long paste of refused text names a short list.
  std::vector<uint32_t> many;
  for (uint32_t c = 0x3041; c < 0x3041 + 200; ++c) pugil::NoteRefusedNameChar(many, c);
  EXPECT_EQ(many.size(), pugil::kRefusedNameCharsNamed + 1);
  const std::string text = pugil::RefusedNameCharsText(many);
  EXPECT_EQ(text.size() - text.rfind(", and others"), std::string(", and others").size()) << text;
}

TEST(LauncherOnlinePage, FriendCodeRowShowsTheCodeAndCopiesIt) {
  OnlinePageFixture f;
  f.store.Set("pugil_online_enabled", "true");
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Connecting..."));
  // The link closes: the service cannot be reached.
  f.service.link().events.push_back({3, ""});
  f.Frame();
  ASSERT_EQ(f.service.service().TakeSnapshot().status, 3);
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Not available right now"));
  EXPECT_FALSE(f.Shown("Copy"));

  OnlinePageFixture signed_in;
  signed_in.SignIn();
  const std::string code = signed_in.service.service().TakeSnapshot().friend_code;
  ASSERT_FALSE(code.empty());
  const ImGuiID copy = Hash(signed_in.Table(1), "Copy");
  signed_in.Press(copy);
  EXPECT_EQ(signed_in.copied, std::vector<std::string>{code});
  EXPECT_EQ(signed_in.launcher().status_text, "Friend code copied.");
  EXPECT_EQ(signed_in.lines.front(), "online friend copy clicked code " + pugil::MaskForLog(code));
  signed_in.copy_works = false;
  signed_in.Press(copy);
  EXPECT_EQ(signed_in.launcher().status_text, "Could not copy the friend code.");
}

TEST(LauncherOnlinePage, ConnectionTestRunsOnceWhileRequiredAndIsRecordedWhenItFinishes) {
  auto held = std::make_shared<HeldTest>();
  OnlinePageFixture f(WithHeldTest(held));
  f.SignIn();
  f.TestDone();
  f.FreshFrame();
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service()));
  // A plain row with "Run test" in the normal colours.
  EXPECT_TRUE(f.Shown("Run test"));
  EXPECT_FALSE(f.Shown("Connection test required"));
  ASSERT_TRUE(f.Press(f.TestButton()));
  ASSERT_TRUE(f.service.service().TakeSnapshot().test_running);

  // While it runs: the box, "Testing...", the firewall note; pressing does nothing.
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Testing..."));
  EXPECT_FALSE(f.Shown("Connection test required"));
  EXPECT_TRUE(f.Shown("If Windows asks whether to allow network access, choose Allow access so other players can "
                      "connect to you."));
  EXPECT_TRUE(pugil::ConnectionTestRequired(f.store, f.service.service()));
  EXPECT_TRUE(f.Press(f.TestButton())) << "the button of the box, under the identity it had in the row";

  held->Release();
  ASSERT_TRUE(FramesUntilTestCollected(f));
  f.FreshFrame();
  EXPECT_EQ(held->runs, 1);
  EXPECT_EQ(f.store.values["pugil_online_connection_test"], "udp 7001,7002");
  const std::vector<std::pair<std::string, std::string>> persisted = {
      {"pugil_online_connection_test", "udp 7001,7002"}};
  EXPECT_EQ(f.persisted, persisted);
  EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "online connection test completion saved udp 7001,7002"), 1);
  for (const char* text : {"Ready for online play", "Online service", "Router", "UDP port", "Run test"}) {
    EXPECT_TRUE(f.Shown(text)) << text;
  }
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service()));
}

// On a real window, by keyboard: Enter on "Run test" in the plain row starts the test; the button, "Testing..." in
// the highlighted box while it runs, keeps the focus ring, and so does "Run test" back in the plain row after the
// test finished. Enter and Space there run the test again: neither starts the game.
TEST(LauncherOnlinePageWindow, RunTestKeepsTheRingWhileTheTestRunsAndAfterItFinished) {
  if (auto why = lumo_test::KitWindow::Unavailable()) GTEST_SKIP() << *why;
  launcher_page_test::ScopedLobbyEndpoint lobby;
  auto held = std::make_shared<HeldTest>();
  ServiceHarness service(WithHeldTest(held));
  lumo_test::MemoryStore store{"true", "false"};
  pugil::OnlinePage page;
  page.service_ = [&service]() -> pugil::online::OnlineService& { return service.service(); };
  page.clock_ = [&service] { return service.now; };
  page.log_ = [](const std::string&) {};
  page.persist_setting_ = [](std::string_view, const std::string&) { return true; };
  ImGuiID seed = 0;
  std::function<void(lumo::Ui&)> body = [&](lumo::Ui& ui) {
    seed = ImGui::GetCurrentWindow()->IDStack.back();
    page.Apply(store);
    page.Draw(ui);
  };
  lumo_test::KitWindow w(lumo_test::OnePage(&store, &body));
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  store.Set("pugil_online_enabled", "true");
  store.Set("pugil_online_name", "Ann");
  w.Frame();
  service.link().Reply("hello", "ok", pugil::online::testing::kCaps);
  store.Set("pugil_online_connection_test", pugil::UdpConfigurationText());
  w.Frame();
  w.Frame();
  ASSERT_FALSE(pugil::ConnectionTestRequired(store, service.service())) << "a plain row";
  const ImGuiID button = Hash(pugil::online_page::ConnectionTestButtonScope(seed), "###button");
  ASSERT_TRUE(w.Reach(button, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN,
                               SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}));
  EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running);
  ASSERT_TRUE(service.service().TakeSnapshot().test_running);
  w.Frame();
  EXPECT_TRUE(w.FocusOn(button)) << "Testing... in the highlighted box";
  held->Release();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (service.service().TakeSnapshot().test_running && std::chrono::steady_clock::now() < deadline) {
    w.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  w.Frame();
  w.Frame();
  ASSERT_FALSE(pugil::ConnectionTestRequired(store, service.service())) << "the plain row again";
  EXPECT_TRUE(w.FocusOn(button)) << "Run test after the test finished";
  int runs = 1;
  for (const SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE}) {
    SCOPED_TRACE(SDL_GetKeyName(key));
    EXPECT_EQ(w.Tap(key), lumo::FrameResult::Running) << "nothing starts the game";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (service.service().TakeSnapshot().test_running && std::chrono::steady_clock::now() < until) {
      w.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    w.Frame();
    EXPECT_EQ(held->runs, ++runs) << "the key ran the test again";
    EXPECT_TRUE(w.FocusOn(button));
  }
}

TEST(LauncherOnlinePage, RunTestRunsTheConnectionTestAgainstTheLobbyServiceAndShowsItsReport) {
  pugil::online::testing::LobbyProtocol protocol;
  pugil::online::testing::LobbyDouble lobby(protocol.Script(), 0, true);
  lobby.SetHealth(200, R"({"service":"pugil-lobby","protocol":3})");
  // The service's own test, on this computer only: no UDP port of the game, no UPnP, no STUN.
  OnlinePageFixture f([&](pugil::online::ServiceConfig& config) {
    config.run_connection_test = [url = lobby.address()](const ConnectionTestRequest& given) {
      ConnectionTestRequest request = given;
      request.lobby_url = url;
      request.ports = {};
      request.upnp = false;
      request.stun_servers = "";
      request.local_address = [] { return 0xC0A80105u; };
      return pugil::online::RunConnectionTest(request);
    };
  });
  f.SignIn();
  ASSERT_TRUE(f.Press(f.TestButton()));
  ASSERT_TRUE(FramesUntilTestCollected(f));
  const pugil::online::Snapshot snapshot = f.service.service().TakeSnapshot();
  ASSERT_TRUE(snapshot.test_report.has_value());
  EXPECT_EQ(snapshot.tests_completed, 1);
  EXPECT_EQ(protocol.ops(), std::vector<std::string>{"hello"});
  f.FreshFrame();
  EXPECT_TRUE(f.Shown(snapshot.test_report->summary));
  for (const pugil::online::ConnectionReportItem& item : snapshot.test_report->items) {
    EXPECT_TRUE(f.Shown(item.title)) << item.title;
  }
  EXPECT_EQ(f.store.values["pugil_online_connection_test"], "udp 7001,7002");
  EXPECT_FALSE(f.Shown("Connection test required"));  // done for this configuration: a plain row again
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service()));
}

// A failed Connection test's report is shown as the service gave it. Without a lobby service no test can run (the
// switch stays Off), so none is offered and none runs, whatever the settings held.
TEST(LauncherOnlinePage, AFailedTestShowsItsReportAndWithoutALobbyServiceNoTestRuns) {
  const std::string summary = "Not ready: cannot reach the online service";
  for (const char* endpoint : {"", "ws://127.0.0.1:9/"}) {
    SCOPED_TRACE(endpoint);
    const bool named = *endpoint != '\0';
    launcher_page_test::ScopedLobbyEndpoint lobby(endpoint);
    int runs = 0;
    OnlinePageFixture f([&](pugil::online::ServiceConfig& config) {
      config.run_connection_test = [&](const ConnectionTestRequest&) {
        ++runs;
        ConnectionReport report;
        report.summary = summary;
        report.items = {{2, "Online service", "Cannot reach the online service. Check your internet connection."}, {1, "Direct connections", "Not checked."}};
        return report;
      };
    });
    if (!named) {
      f.store.Set("pugil_online_enabled", "true");
      f.FreshFrame();
      EXPECT_FALSE(f.Shown("Run test"));
      f.service.service().StartConnectionTest();  // the service is off: nothing
      f.FreshFrame();
      EXPECT_FALSE(f.service.service().TakeSnapshot().test_running);
      EXPECT_EQ(runs, 0);
      continue;
    }
    f.SignIn();
    ASSERT_TRUE(f.Press(f.TestButton()));
    ASSERT_TRUE(FramesUntilTestCollected(f));
    f.FreshFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.Shown(summary));
    EXPECT_TRUE(f.Shown("Online service"));
    EXPECT_TRUE(f.Shown("Direct connections"));
  }
}

TEST(LauncherOnlinePage, ReportMarksByStatus) {
  const struct {
    int32_t status;
    const char* text;
    int slot;
  } cases[] = {{0, "OK", 15}, {1, "--", 10}, {2, "!!", 16}, {7, "!!", 16}, {-1, "!!", 16}};
  for (const auto& c : cases) {
    const pugil::ReportMark mark = pugil::ConnectionReportMark(c.status);
    EXPECT_STREQ(mark.text, c.text) << c.status;
    EXPECT_EQ(mark.theme_slot, c.slot) << c.status;
  }
}

TEST(LauncherOnlinePage, ARequiredTestIsAnAccentBoxThatAHighlightPulsesFocusesAndScrollsIntoView) {
  OnlinePageFixture f(nullptr, 420.0f);
  f.SignIn();
  f.FreshFrame();
  EXPECT_TRUE(f.Shown("Connection test required"));
  EXPECT_TRUE(f.Shown("Run test"));

  f.page.tab_ = pugil::kOnlineLobbyTab;
  f.page.ShowConnectionTest();
  EXPECT_EQ(f.page.tab_, pugil::kOnlineSettingsTab);
  f.Frame();
  EXPECT_FALSE(f.page.highlight_requested_);
  EXPECT_GE(f.page.highlight_started_, 0.0);
  f.Frame();
  EXPECT_EQ(GImGui->NavId, f.TestButton());
  EXPECT_GT(f.PageScroll(), 0.0f);
  // Three pulses within 2.5 s, then idle.
  for (int frame = 0; frame < 140; ++frame) f.Frame();
  EXPECT_GE(f.page.highlight_started_, 0.0);
  for (int frame = 0; frame < 20; ++frame) f.Frame();
  EXPECT_EQ(f.page.highlight_started_, -1.0);

  // Without a test to run a request is dropped in the same frame.
  f.TestDone();
  f.page.ShowConnectionTest();
  f.Frame();
  EXPECT_FALSE(f.page.highlight_requested_);
  EXPECT_EQ(f.page.highlight_started_, -1.0);
}

TEST(LauncherOnlinePage, ApplyHandsTheSettingsOverAndKeepsInfiniteTimeOff) {
  OnlinePageFixture f;
  f.store.Set("pugil_infinite_time", "true");
  f.Frame();
  EXPECT_EQ(f.store.values["pugil_infinite_time"], "true");  // online play is off
  EXPECT_TRUE(f.notices.empty());

  f.store.Set("pugil_online_enabled", "true");
  f.store.Set("pugil_online_name", "Ann Lee");
  f.Frame();
  EXPECT_EQ(f.store.values["pugil_infinite_time"], "false");
  EXPECT_EQ(f.notices, std::vector<std::string>{"Infinite Time was turned off because Online play is on."});
  EXPECT_EQ(f.service.links(), 1u);  // the settings reached the service, which connects
  EXPECT_FALSE(f.service.link().sent.empty());
  f.Frame();
  EXPECT_TRUE(f.notices.empty());

  // A notice of the service in the same frame comes last, so it is the one shown.
  f.service.link().Reply("hello", "ok", pugil::online::testing::kCaps);
  f.Frame();
  f.store.Set("pugil_infinite_time", "true");
  f.service.link().Event(R"({"ev":"friend.request","player":"ASKS-2222","name":"Ed"})");
  f.Frame();
  const std::vector<std::string> both = {"Infinite Time was turned off because Online play is on.",
                                         "Ed wants to be your friend."};
  EXPECT_EQ(f.notices, both);
}

TEST(LauncherOnlinePage, TurningOnlinePlayOffForgetsTheStoredTest) {
  OnlinePageFixture f;
  f.TestDone();
  f.Frame();
  EXPECT_EQ(f.store.values["pugil_online_connection_test"], "");
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service()));
  f.store.Set("pugil_online_enabled", "true");
  f.Frame();
  EXPECT_TRUE(pugil::ConnectionTestRequired(f.store, f.service.service()));
  f.store.Set("pugil_online_connection_test", "udp 7001,7003");
  EXPECT_TRUE(pugil::ConnectionTestRequired(f.store, f.service.service()));
  f.TestDone();
  EXPECT_FALSE(pugil::ConnectionTestRequired(f.store, f.service.service()));
}

TEST(LauncherOnlinePage, AFinishedTestIsRecordedOnlyWithOnlinePlayOnAndLoggedOnlyWhenSaved) {
  struct Case {
    bool online_at_end;
    bool persist_works;
    const char* stored;
    bool logged;
  };
  const Case cases[] = {{true, true, "udp 7001,7002", true}, {true, false, "udp 7001,7002", false},
                        {false, true, "", false}};
  for (const Case& c : cases) {
    auto held = std::make_shared<HeldTest>();
    OnlinePageFixture f(WithHeldTest(held));
    f.persist_works = c.persist_works;
    f.SignIn();
    f.service.service().StartConnectionTest();
    if (!c.online_at_end) {
      // Online play goes off while the test runs: the service drops the test, and nothing is recorded.
      f.store.Set("pugil_online_enabled", "false");
      f.Frame();
    }
    held->Release();
    if (c.online_at_end) {
      ASSERT_TRUE(FramesUntilTestCollected(f));
      EXPECT_EQ(f.page.seen_test_completions_, 1);
    }
    EXPECT_EQ(f.store.Get("pugil_online_connection_test", ""), c.stored) << c.online_at_end << c.persist_works;
    EXPECT_EQ(f.persisted.size(), c.online_at_end ? 1u : 0u);
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "online connection test completion saved udp 7001,7002"),
              c.logged ? 1 : 0);
  }
}

TEST(LauncherOnlinePage, UdpConfigurationTextNamesBothGamePorts) {
  EXPECT_EQ(pugil::UdpConfigurationText(), "udp 7001,7002");
  EXPECT_EQ(pugil::UdpConfigurationText(7005, 7006), "udp 7005,7006");
}

}  // namespace
}  // namespace launcher_online_page_test
