// Headless Dear ImGui for the launcher kit's tests: a context with a built font atlas, frames of 1/60 s, key codes
// as the window's virtual keys, mouse and key input between frames, a settings store in memory, and launchers of
// one page or of the program's nine pages.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/settings_store.h"
#include "tests/src/lumo_memory_store.h"

namespace lumo_test {

class Harness {
 public:
  explicit Harness(float width = 1280.0f, float height = 720.0f) {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    const int keys[][2] = {{ImGuiKey_Tab, 9},        {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39},
                           {ImGuiKey_UpArrow, 38},   {ImGuiKey_DownArrow, 40}, {ImGuiKey_PageUp, 33},
                           {ImGuiKey_PageDown, 34},  {ImGuiKey_Home, 36},      {ImGuiKey_End, 35},
                           {ImGuiKey_Insert, 45},    {ImGuiKey_Delete, 46},    {ImGuiKey_Backspace, 8},
                           {ImGuiKey_Space, 32},     {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},
                           {ImGuiKey_KeyPadEnter, 13}, {ImGuiKey_A, 65},       {ImGuiKey_C, 67},
                           {ImGuiKey_V, 86},         {ImGuiKey_X, 88},         {ImGuiKey_Y, 89},
                           {ImGuiKey_Z, 90}};
    for (const auto& key : keys) io.KeyMap[key[0]] = key[1];
  }
  ~Harness() { ImGui::DestroyContext(context_); }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // One frame around `body`.
  void Run(const std::function<void()>& body) {
    ImGui::NewFrame();
    body();
    ImGui::Render();
  }
  lumo::FrameResult Frame(lumo::Launcher& launcher) {
    lumo::FrameResult result = lumo::FrameResult::Running;
    Run([&] { result = launcher.Frame(); });
    return result;
  }
  // Hover, press and release at `point` over three frames; the first answer other than Running.
  lumo::FrameResult Click(lumo::Launcher& launcher, ImVec2 point) {
    ImGuiIO& io = ImGui::GetIO();
    lumo::FrameResult answer = lumo::FrameResult::Running;
    auto keep = [&](lumo::FrameResult r) {
      if (answer == lumo::FrameResult::Running) answer = r;
    };
    io.MousePos = point;
    keep(Frame(launcher));
    io.MouseDown[0] = true;
    keep(Frame(launcher));
    io.MouseDown[0] = false;
    keep(Frame(launcher));
    return answer;
  }
  // A key held for one frame, then released in the next.
  lumo::FrameResult Tap(lumo::Launcher& launcher, int virtual_key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[virtual_key] = true;
    lumo::FrameResult first = Frame(launcher);
    io.KeysDown[virtual_key] = false;
    lumo::FrameResult second = Frame(launcher);
    return first != lumo::FrameResult::Running ? first : second;
  }
  // Typing as a keyboard does: each character comes with its key down, and the key is up again in the next frame
  // (Space is the one key of the characters that ImGui's navigation reads here).
  void Type(lumo::Launcher& launcher, std::string_view text) {
    ImGuiIO& io = ImGui::GetIO();
    for (const char c : text) {
      if (c == ' ') io.KeysDown[32] = true;
      io.AddInputCharacter(static_cast<unsigned char>(c));
      Frame(launcher);
      io.KeysDown[32] = false;
      Frame(launcher);
    }
  }
  // Arrow keys (virtual-key codes) with keyboard navigation on, until the focus is on `id`; false when the keys
  // run out first.
  bool Reach(lumo::Launcher& launcher, ImGuiID id, std::initializer_list<int> keys) {
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (const int key : keys) {
      if (GImGui->NavId == id && !GImGui->NavDisableHighlight) return true;
      Tap(launcher, key);
    }
    return GImGui->NavId == id && !GImGui->NavDisableHighlight;
  }

 private:
  ImGuiContext* context_ = nullptr;
};

inline ImVec2 Centre(const ImRect& rect) { return rect.GetCenter(); }

// A launcher with one page whose body is `draw` (reassignable by the test) and the given store.
inline lumo::LauncherConfig OnePage(lumo::SettingsStore* store, std::function<void(lumo::Ui&)>* draw) {
  lumo::LauncherConfig config;
  config.title = "TEST";
  config.settings = store;
  config.pages.push_back({"Page", "", [draw](lumo::Ui& ui) {
                            if (*draw) (*draw)(ui);
                          },
                          {}, {}});
  return config;
}

// A launcher with the program's nine pages, all without a body, and the given store.
inline lumo::LauncherConfig NinePages(lumo::SettingsStore* store) {
  lumo::LauncherConfig config;
  config.title = "PUGILON";
  config.settings = store;
  for (const char* title :
       {"Play", "Display", "Graphics", "Gameplay", "Online", "Achievements", "Controls", "Bug Report", "About"}) {
    config.pages.push_back({title, "", {}, {}, {}});
  }
  return config;
}

// A window by name (popups are named by their identifier), or null.
inline ImGuiWindow* Window(const char* name) { return ImGui::FindWindowByName(name); }

// The rectangle of the last item drawn.
inline ImRect LastItem() { return ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }

}  // namespace lumo_test
