// The window host: the game window's title (frame rate, render size), the mouse cursor rule, the F11 window-mode
// key, the count of the game's presents and the per-present pump that other parts of the port hang work on.
//
// Threads: installation, the listeners, the title and the cursor belong to the UI thread. OnGuestPresent runs on
// whichever guest thread presents; OnControllerActivity on the thread that reads the pads; ReadGuestFrameStats
// and the pump registry on any thread.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/vela/input/input.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/ui/drawers.h"

namespace vela::ui {
class Window;
class WindowedAppContext;
}  // namespace vela::ui

namespace pugil {

// The frame rate of the game's presents, measured over windows of at least one second.
struct GuestFrameStats {
  double frames_per_second = 0.0;
  double milliseconds_per_frame = 0.0;
  uint64_t presented_frames = 0;  // frames since the clock started, as of the last measurement; 0: none yet
};

// The three values of one measurement, together.
GuestFrameStats ReadGuestFrameStats();

// Answers whether the interface wants the mouse pointer right now (the ImGui layer's WantCaptureMouse).
using CursorWantedPredicate = std::function<bool()>;

// UI thread, once the window and the ImGui layer exist: takes over the title, the cursor and F11, and starts
// counting presents. The window and the context must outlive the installation.
void InstallWindowHost(vela::ui::Window* window, vela::ui::WindowedAppContext* context,
                       CursorWantedPredicate cursor_wanted);
// UI thread, at shutdown: shows the cursor and lets go of the window and the context.
void UninstallWindowHost();
bool WindowHostInstalled();
// Uninstalls and forgets the measurements, the title and the pad states (tests start from a fresh host).
void ResetWindowHostForTesting();

// Rebuilds the title ("Pugilon", the render size, the frame rate) and sets it when it changed.
void UpdateWindowTitle();
// A modal dialog opened or closed (from its constructor and destructor): the cursor is forced visible while one
// is open.
void NotifyModalDialogOpened();
void NotifyModalDialogClosed();
// Shows or hides the cursor as the current input and the predicate want it.
void SyncCursorVisibility();

// --- Presents ---------------------------------------------------------------------------------------------------

// The host side of one guest present, called by the present hook once the frame has gone to the runtime: counts
// the frame (while installed) and runs the per-present pump (always). `guest_base` is the guest memory base.
void OnGuestPresent(uint8_t* guest_base);
// The counting step of OnGuestPresent with the steady clock's reading (nanoseconds) given.
void CountGuestFrame(int64_t now_ns);

// The per-present pump: work that runs on the presenting guest thread after every present (online play's
// transports and the round-trip figures). Functions run in the order they were added; they must be short.
using PresentPumpFunction = std::function<void(uint8_t* guest_base)>;
uint64_t AddPresentPump(PresentPumpFunction function);
void RemovePresentPump(uint64_t id);
void PerPresentPump(uint8_t* guest_base);

// --- Pads -------------------------------------------------------------------------------------------------------

// One pad report as the runtime's input system passes it: the console's gamepad record, big-endian.
using XInputGamepad = vela::input::GamepadReport;

// The input-activity callback: a pad that was newly pressed or moved makes the gamepad the last input (which hides
// the cursor unless a modal dialog is open).
void OnControllerActivity(uint64_t device_id, const XInputGamepad& report);

// An invisible dialog that brings the cursor in line with the predicate once per UI frame.
class CursorSync final : public vela::ui::ImGuiDialog {
 public:
  explicit CursorSync(vela::ui::ImGuiDrawer* drawer) : vela::ui::ImGuiDialog(drawer) {}
  void OnDraw(ImGuiIO& io) override;
};

}  // namespace pugil
