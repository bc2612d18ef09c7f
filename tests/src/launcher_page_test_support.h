// Headless launcher pages for their tests: one launcher with one page that draws a launcher page over a store in
// memory, remote activation of the page's buttons, segments and combo entries by their ImGui identities, and a
// translator that records the texts a page has translated.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "src/launcher/online_seams.h"
#include "src/launcher/page_context.h"
#include "tests/src/lumo_kit_harness.h"

namespace launcher_page_test {

using PageDraw = void (*)(pugil::LauncherPageContext&, lumo::Ui&);

// The texts RecordText was given, in order; a test clears them itself.
inline std::vector<std::string>& RecordedTexts() {
  static std::vector<std::string> texts;
  return texts;
}
// A translator for lumo::SetTranslator: keeps the text and returns it unchanged.
inline const char* RecordText(const char* text) {
  if (text) RecordedTexts().emplace_back(text);
  return text;
}
inline bool TextRecorded(std::string_view text) {
  const std::vector<std::string>& texts = RecordedTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A seed or a size of a randomized test from the environment, else `otherwise`.
inline uint32_t EnvNumber(const char* name, uint32_t otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

// Names a lobby service to the launcher (the online service hooks' endpoint) while it lives, as PUGIL_LOBBY does;
// the hooks are put back afterwards. Online play can only be on while one is named.
class ScopedLobbyEndpoint {
 public:
  explicit ScopedLobbyEndpoint(std::string endpoint = "ws://127.0.0.1:9/")
      : saved_(pugil::online::GetOnlineServiceHooks()) {
    pugil::online::OnlineServiceHooks hooks = saved_;
    hooks.lobby_endpoint = [endpoint = std::move(endpoint)] { return endpoint; };
    pugil::online::SetOnlineServiceHooks(hooks);
  }
  ~ScopedLobbyEndpoint() { pugil::online::SetOnlineServiceHooks(saved_); }
  ScopedLobbyEndpoint(const ScopedLobbyEndpoint&) = delete;
  ScopedLobbyEndpoint& operator=(const ScopedLobbyEndpoint&) = delete;

 private:
  pugil::online::OnlineServiceHooks saved_;
};

class PageHarness {
 public:
  // A tall display, so that every row of a page is on screen and can be pressed.
  explicit PageHarness(PageDraw draw, float height = 2400.0f)
      : harness_(1280.0f, height), launcher_(lumo_test::OnePage(&store, &body_)) {
    body_ = [this, draw](lumo::Ui& ui) {
      seed_ = ImGui::GetCurrentWindow()->IDStack.back();
      draw(context, ui);
      last_item = lumo_test::LastItem();
    };
  }

  void Frame() { harness_.Frame(launcher_); }
  lumo::FrameResult FrameResult() { return harness_.Frame(launcher_); }

  // The identity of an item in the page's row table number `table` (a new table follows every section).
  ImGuiID TableSeed(int table) const {
    EXPECT_NE(seed_, 0u) << "identities are known once the page has drawn a frame";
    const std::string name = "##rows" + std::to_string(table);
    return ImHashStr(name.c_str(), 0, seed_);
  }
  // Segment `index` labelled `label` of a segment group (a toggle's, a choice row's or Segmented's `id`).
  ImGuiID SegmentId(int table, const char* group, int index, const char* label) const {
    ImGuiID id = ImHashStr(group, 0, TableSeed(table));
    id = ImHashData(&index, sizeof(index), id);
    return ImHashStr(label, 0, id);
  }
  // A kit combo row's combo, or a page's own combo (its identity, pushed under `push` when not null).
  ImGuiID ComboId(int table, const char* push, const char* combo) const {
    ImGuiID id = TableSeed(table);
    if (push) id = ImHashStr(push, 0, id);
    return ImHashStr(combo, 0, id);
  }
  // Entry `index` labelled `label` of the open combo popup.
  static ImGuiID ComboEntryId(int index, const char* label) {
    ImGuiID id = ImHashData(&index, sizeof(index), ImHashStr("##Combo_00", 0, 0));
    return ImHashStr(label, 0, id);
  }

  // Presses the item in the next frame (and draws one more so the page has seen the result).
  void Press(ImGuiID id) {
    ImGui::ActivateItem(id);
    Frame();
    Frame();
  }
  // Opens a combo, then picks an entry of it.
  void Pick(ImGuiID combo, int index, const char* label) {
    Press(combo);
    Press(ComboEntryId(index, label));
  }
  bool ComboOpen() const {
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    return popup && popup->Active;
  }

  lumo::Launcher& launcher() { return launcher_; }
  // A mouse click (hover, press, release) at the centre of a rectangle.
  void Click(const ImRect& rect) { harness_.Click(launcher_, rect.GetCenter()); }

  ImRect last_item;  // the page's last item in the last frame

  lumo_test::Harness harness_;
  lumo_test::MemoryStore store{"on", "off"};
  pugil::LauncherPageContext context;

 private:
  std::function<void(lumo::Ui&)> body_;
  lumo::Launcher launcher_;
  ImGuiID seed_ = 0;
};

}  // namespace launcher_page_test
