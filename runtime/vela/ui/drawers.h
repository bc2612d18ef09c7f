// The drawers the window's presenter draws through, and the base of the runtime's ImGui dialogs. They have
// no body yet on this host: without a graphics system the shell makes none of them.
#pragma once

namespace vela::ui {

class ImmediateDrawer {
 public:
  virtual ~ImmediateDrawer() = default;
};

class ImGuiDrawer {
 public:
  virtual ~ImGuiDrawer() = default;
};

class ImGuiDialog {
 public:
  virtual ~ImGuiDialog() = default;
};

}  // namespace vela::ui
