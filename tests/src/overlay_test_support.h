// Helpers for the tests of the window host and the in-game overlays: flags that exist for one test, a headless
// window with an ImGui drawer, and the shell's routing of keys to the binds.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "runtime/vela/cvar.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/window.h"
#include "src/window_host.h"

namespace pugil::testing {

// Sets a flag for the test's lifetime. A flag that the program does not register here is registered as a text flag
// for the test and removed again; a registered one gets its old value back.
class ScopedFlag {
 public:
  ScopedFlag(std::string name, std::string value) : name_(std::move(name)) {
    if (vela::cvar::GetFlagInfo(name_)) {
      old_ = vela::cvar::GetFlagByName(name_);
    } else {
      value_ = std::make_shared<std::string>();
      auto storage = value_;
      vela::cvar::FlagEntry entry;
      entry.name = name_;
      entry.value_type = vela::cvar::kFlagString;
      entry.parse = [storage](const std::string& text) {
        *storage = text;
        return true;
      };
      entry.format = [storage] { return *storage; };
      registered_ = vela::cvar::RegisterFlag(std::move(entry)).has_value();
    }
    Set(value);
  }
  ~ScopedFlag() {
    if (registered_) {
      vela::cvar::UnregisterFlag(name_);
    } else if (old_) {
      vela::cvar::SetFlagByName(name_, *old_);
    }
  }
  void Set(const std::string& value) { vela::cvar::SetFlagByName(name_, value); }
  std::string Get() const { return vela::cvar::GetFlagByName(name_); }

 private:
  std::string name_;
  std::shared_ptr<std::string> value_;
  std::optional<std::string> old_;
  bool registered_ = false;
};

// A headless window (open, focused) on a headless context, with a fresh window host around each test.
class HostFixtureBase {
 protected:
  HostFixtureBase() : window_(&context_, "game", 1280, 720) {
    ResetWindowHostForTesting();
    window_.Open();
  }
  ~HostFixtureBase() { ResetWindowHostForTesting(); }

  std::unique_ptr<vela::ui::ImGuiDrawer> MakeDrawer() {
    return std::make_unique<vela::ui::ImGuiDrawer>(&window_, 64);
  }

  vela::ui::HeadlessAppContext context_;
  vela::ui::HeadlessWindow window_;
};

// The shell's key routing: every key the window's other listeners leave goes to the binds.
struct BindRouter final : vela::ui::WindowInputListener {
  void OnKeyDown(vela::ui::KeyEvent& event) override { vela::ui::ProcessKeyEvent(event); }
};

// Drawn after the overlay in the same frame: what the overlay put on the foreground draw list.
class DrawProbe final : public vela::ui::ImGuiDialog {
 public:
  using vela::ui::ImGuiDialog::ImGuiDialog;
  void OnDraw(ImGuiIO& io) override {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    vertices = list->VtxBuffer.Size;
    font_size = ImGui::GetFontSize();
    display_width = io.DisplaySize.x;
    min = ImVec2(1e9f, 1e9f);
    max = ImVec2(-1e9f, -1e9f);
    for (const ImDrawVert& v : list->VtxBuffer) {
      min = ImVec2(std::min(min.x, v.pos.x), std::min(min.y, v.pos.y));
      max = ImVec2(std::max(max.x, v.pos.x), std::max(max.y, v.pos.y));
    }
  }
  int vertices = 0;
  float font_size = 0.0f;
  float display_width = 0.0f;
  ImVec2 min;
  ImVec2 max;
};

}  // namespace pugil::testing
