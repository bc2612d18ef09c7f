// The launcher's Online page in a headless launcher, over an online service whose lobby links the test scripts
// (tests/src/online/service_fixture.h): the settings in memory, the page's clock, log and clipboard writer in the
// test's hands, the texts the page translated recorded, and the identities of its widgets for pressing them.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_page_widgets.h"
#include "src/online/online_service.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_harness.h"
#include "tests/src/online/service_fixture.h"

namespace launcher_online_page_test {

using pugil::online::testing::ServiceHarness;

inline ImGuiID Hash(ImGuiID seed, const std::string& text) { return ImHashStr(text.c_str(), 0, seed); }
inline ImGuiID Hash(ImGuiID seed, int number) { return ImHashData(&number, sizeof(number), seed); }

class OnlinePageFixture {
 public:
  // A tall display by default, so that every row is on screen and can be pressed.
  explicit OnlinePageFixture(const std::function<void(pugil::online::ServiceConfig&)>& adjust = nullptr,
                             float height = 2400.0f)
      : lobby_(pugil::online::GetOnlineServiceHooks().lobby_endpoint
                   ? nullptr
                   : std::make_unique<launcher_page_test::ScopedLobbyEndpoint>()),
        service(adjust),
        harness_(1280.0f, height),
        launcher_(lumo_test::OnePage(&store, &body_)) {
    page.service_ = [this]() -> pugil::online::OnlineService& { return service.service(); };
    page.clock_ = [this] { return service.now; };
    page.log_ = [this](const std::string& line) { lines.push_back(line); };
    page.copier_ = [this](const std::string& code, const pugil::FriendLog&) {
      copied.push_back(code);
      return copy_works;
    };
    page.persist_setting_ = [this](std::string_view key, const std::string& value) {
      persisted.emplace_back(std::string(key), value);
      return persist_works;
    };
    body_ = [this](lumo::Ui& ui) {
      seed = ImGui::GetCurrentWindow()->IDStack.back();
      page.Draw(ui);
    };
    lumo::SetTranslator(&launcher_page_test::RecordText);
  }
  ~OnlinePageFixture() { lumo::SetTranslator(nullptr); }
  OnlinePageFixture(const OnlinePageFixture&) = delete;
  OnlinePageFixture& operator=(const OnlinePageFixture&) = delete;

  // One launcher frame as the launcher dialog runs it: the apply step, then the page.
  void Frame() {
    notices = page.Apply(store);
    harness_.Frame(launcher_);
  }
  // A frame with the translated texts of that frame alone.
  void FreshFrame() {
    launcher_page_test::RecordedTexts().clear();
    Frame();
  }
  // Presses the item in the next frame and draws one more; false when no item of that identity was drawn (a
  // disabled one takes the press and does nothing).
  bool Press(ImGuiID id) {
    GImGui->LastActiveId = 0;
    ImGui::ActivateItem(id);
    Frame();
    Frame();
    return GImGui->LastActiveId == id;
  }
  static bool Shown(const std::string& text) { return launcher_page_test::TextRecorded(text); }

  // Online play on, signed in to the scripted lobby link with the given capabilities.
  void SignIn(const std::string& caps = pugil::online::testing::kCaps) {
    store.Set("pugil_online_enabled", "true");
    store.Set("pugil_online_name", "Ann");
    Frame();
    service.link().Reply("hello", "ok", caps);
    Frame();
  }
  // The stored Connection test result is the current one: no test is needed.
  void TestDone() { store.Set("pugil_online_connection_test", pugil::UdpConfigurationText()); }
  void ShowTab(int tab) {
    page.tab_ = tab;
    Frame();
  }

  lumo::Launcher& launcher() { return launcher_; }
  // The vertical scroll of the window the page draws in.
  float PageScroll() const {
    for (ImGuiWindow* window : GImGui->Windows) {
      if (window->ID == seed) return window->Scroll.y;
    }
    return -1.0f;
  }

  ImGuiID Table(int n) const { return Hash(seed, "##rows" + std::to_string(n)); }
  // The Connection test button, in the highlighted box and in the plain row alike: one identity whichever label
  // it shows and wherever it stands.
  ImGuiID TestButton() const { return Hash(pugil::online_page::ConnectionTestButtonScope(seed), "###button"); }
  ImGuiID Tab(int tab) const { return Hash(Hash(seed, tab), "###tab"); }
  // Segment `index` of a toggle row of `table`.
  ImGuiID Segment(ImGuiID table, const char* key, int index, const char* label) const {
    return Hash(Hash(Hash(table, key), index), label);
  }
  ImGuiID Toggle(int table, const char* key, int index, const char* label) const {
    return Segment(Table(table), key, index, label);
  }

  // A lobby service is named unless the test named its own (or none) through the hooks before.
  std::unique_ptr<launcher_page_test::ScopedLobbyEndpoint> lobby_;
  ServiceHarness service;
  lumo_test::Harness harness_;
  lumo_test::MemoryStore store{"true", "false"};
  pugil::OnlinePage page;
  std::vector<std::string> lines;
  std::vector<std::string> copied;
  bool copy_works = true;
  std::vector<std::pair<std::string, std::string>> persisted;
  bool persist_works = true;
  std::vector<std::string> notices;
  ImGuiID seed = 0;

 private:
  std::function<void(lumo::Ui&)> body_;
  lumo::Launcher launcher_;
};

}  // namespace launcher_online_page_test
