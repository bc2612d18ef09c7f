/*
 * Keeps the cursor and title of the game window in step with the player's input and the guest's
 * frame rate, and runs registered functions at each guest present. One shared WindowHost holds the
 * state. Window and input events change its cursor fields and then apply them, while presents and
 * pad reports post their results to the UI thread. The installed flag gates cursor changes and
 * frame counting: InstallWindowHost sets it, and closing the window or uninstalling clears it. The
 * pump list has its own lock and works without an installed host.
 */
#include "src/window_host.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"
#include "src/aspect_ratio.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/window_host";

template <typename... Args>
void Log(spdlog::level::level_enum level, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::LogFrom("core", level, kSource, function, format, std::forward<Args>(args)...);
}

enum class InputSource : uint8_t { kMouse = 0, kKeyboard = 1, kGamepad = 2 };

// What the cursor decision rests on. The event handlers work out forced_shown from the other three
// fields; while it is set the cursor shows without asking the cursor_wanted predicate.
struct CursorState {
  InputSource last_input = InputSource::kMouse;
  bool modal_open = false;
  bool focused = true;
  bool forced_shown = true;
};

// Which controls of one pad were active in its last report, kept so that the next report can be
// tested for new presses.
struct PadActivity {
  uint16_t buttons = 0;
  bool left_trigger = false;
  bool right_trigger = false;
  bool lx = false;
  bool ly = false;
  bool rx = false;
  bool ry = false;
};

constexpr int kTriggerThreshold = 30;
constexpr int kStickDeadZone = 7849;

// The steady clock does not go back when the system time is changed, so elapsed times cannot turn
// negative.
int64_t SteadyNowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

bool FlagOn(const char* name) { return vela::cvar::ParseBool(vela::cvar::GetFlagByName(name)); }

// Open (in one of the window's shown states) and holding the focus.
bool WindowFocused(const vela::ui::Window& window) {
  const auto state = static_cast<uint32_t>(window.state());
  return state >= 1 && state <= 4 && window.HasFocus();
}

class WindowHost final : public vela::ui::WindowListener, public vela::ui::WindowInputListener {
 public:
  // --- Window listener ---
  void OnClosing(const vela::ui::UIEvent&) override;
  bool OnCloseRequested(const vela::ui::UIEvent&) override { return true; }
  void OnFocusGained(const vela::ui::UIEvent&) override;
  void OnFocusLost(const vela::ui::UIEvent&) override;
  // --- Input listener ---
  void OnKeyDown(vela::ui::KeyEvent& event) override;
  void OnMouseDown(vela::ui::MouseEvent& event) override { OnPointer(event); }
  void OnMouseMove(vela::ui::MouseEvent& event) override { OnPointer(event); }
  void OnMouseWheel(vela::ui::MouseEvent& event) override { OnPointer(event); }

  void OnPointer(const vela::ui::MouseEvent& event);
  bool EventIsOurs(const vela::ui::Window* target) const;
  void ShowCursorNow();
  // Stops hearing from the pads, gives the cursor back and counts as no longer installed.
  void LetGo();

  // Host references; null while not installed.
  vela::ui::Window* window = nullptr;
  vela::ui::WindowedAppContext* context = nullptr;  // guarded by stats_mutex for the present thread
  CursorWantedPredicate cursor_wanted;
  // Atomic because the present and pad paths test it while the UI thread may be changing it.
  std::atomic<bool> installed{false};
  CursorState cursor;
  std::unordered_map<uint64_t, PadActivity> pads;  // the pad-reading thread's, while the callback is registered

  // Frame statistics, with the counting state and the context reference.
  std::mutex stats_mutex;
  GuestFrameStats stats;
  bool clock_started = false;
  int64_t window_start_ns = 0;
  uint64_t frames_in_window = 0;
  uint64_t frames_since_start = 0;

  // Title state (UI thread).
  double display_fps = 0.0;
  bool fps_measured = false;
  std::string last_title;
};

// Made on first use and kept until the program ends, so the listener pointers given to the window
// do not dangle.
WindowHost& Host() {
  static WindowHost host;
  return host;
}

// Also turns events away while the window lacks the focus or no window is set; handlers that pass
// this test may use the window pointer.
bool WindowHost::EventIsOurs(const vela::ui::Window* target) const {
  return window && target == window && WindowFocused(*window);
}

// Shows the cursor without consulting the predicate, for the moments when it must be visible: lost
// focus and an open dialog.
void WindowHost::ShowCursorNow() {
  if (installed && window && window->cursor_visibility() != vela::ui::CursorVisibility::kVisible) {
    window->SetCursorVisibility(vela::ui::CursorVisibility::kVisible);
  }
}

// The flag is cleared last because the cursor step depends on it. A second call, as when
// uninstalling follows closing, therefore leaves the cursor alone. The window pointer stays set
// until UninstallWindowHost.
void WindowHost::LetGo() {
  vela::input::SetInputActivityCallback({});
  if (installed && window) {
    window->SetCursorVisibility(vela::ui::CursorVisibility::kVisible);
  }
  installed = false;
}

void WindowHost::OnClosing(const vela::ui::UIEvent&) {
  LetGo();  // the window is going
}

void WindowHost::OnFocusGained(const vela::ui::UIEvent&) {
  cursor.focused = true;
  // A player who last used the mouse gets the cursor back at once; after keyboard or pad input the
  // predicate decides.
  cursor.forced_shown = cursor.modal_open || cursor.last_input == InputSource::kMouse;
  SyncCursorVisibility();
}

void WindowHost::OnFocusLost(const vela::ui::UIEvent&) {
  // The last input source is left as it is, so that OnFocusGained can return to the earlier state.
  cursor.focused = false;
  cursor.forced_shown = true;
  ShowCursorNow();
}

void WindowHost::OnKeyDown(vela::ui::KeyEvent& event) {
  if (!EventIsOurs(event.window)) {
    return;
  }
  if (event.virtual_key == vela::ui::vk::kF11) {
    // Marked before the repeat test, so a held F11 switches the mode once and its repeats are
    // still consumed.
    event.handled = true;
    if (event.repeat) {
      return;
    }
    const bool fullscreen = !window->IsFullscreen();
    window->SetFullscreen(fullscreen);
    Log(spdlog::level::info, "virtual (anonymous namespace)::WindowHost::OnKeyDown", "Window mode: {}",
        fullscreen ? "borderless fullscreen" : "windowed");
    if (installed) {
      SyncCursorVisibility();
    }
    return;
  }
  // Held keys and typing in a dialog say nothing new about how the game is played, so they do not
  // hide the cursor.
  if (event.repeat || cursor.modal_open) {
    return;
  }
  cursor.last_input = InputSource::kKeyboard;
  cursor.forced_shown = !cursor.focused;
  SyncCursorVisibility();
}

void WindowHost::OnPointer(const vela::ui::MouseEvent& event) {
  if (!EventIsOurs(event.window)) {
    return;
  }
  // The mouse takes over only when neither a dialog nor the predicate already asks for the cursor.
  // If a keyboard player moves the mouse while the predicate is true, the last input stays the
  // keyboard, and the cursor hides again once the predicate turns false.
  if (!cursor.modal_open && (!cursor_wanted || !cursor_wanted())) {
    cursor.last_input = InputSource::kMouse;
    cursor.forced_shown = true;
  }
  SyncCursorVisibility();
}

// The gamepad notice on the UI thread.
void OnGamepadInput() {
  WindowHost& host = Host();
  // This call was posted from another thread, and the host may have been uninstalled before it
  // ran.
  if (!host.installed) {
    return;
  }
  host.cursor.last_input = InputSource::kGamepad;
  host.cursor.forced_shown = host.cursor.modal_open ? true : !host.cursor.focused;
  SyncCursorVisibility();
}

}  // namespace

// --- Installation -----------------------------------------------------------------------------------------------

void InstallWindowHost(vela::ui::Window* window, vela::ui::WindowedAppContext* context,
                       CursorWantedPredicate cursor_wanted) {
  WindowHost& host = Host();
  host.window = window;
  {
    std::lock_guard lock(host.stats_mutex);
    host.context = context;
  }
  host.cursor_wanted = std::move(cursor_wanted);
  host.cursor = CursorState{};
  // Read from the window itself, since the focus may have arrived before the listener was added.
  if (window) host.cursor.focused = WindowFocused(*window);
  host.pads.clear();
  UpdateWindowTitle();
  // Set before the listeners and the pad callback are added, because the pad handler and
  // SyncCursorVisibility return early while it is clear.
  host.installed = true;
  if (window) {
    window->AddListener(&host);
    window->AddInputListener(&host, 1000);
  }
  vela::input::SetInputActivityCallback(&OnControllerActivity);
  SyncCursorVisibility();
}

void UninstallWindowHost() {
  WindowHost& host = Host();
  // Must come before the pointers are cleared: it needs the window to show the cursor, and it
  // removes the pad callback before the pad map is emptied.
  host.LetGo();
  host.pads.clear();
  host.cursor_wanted = nullptr;
  {
    // Waits for a present that is inside CountGuestFrame, so the context is not taken away between
    // its test and its use there.
    std::lock_guard lock(host.stats_mutex);
    host.context = nullptr;
  }
  host.window = nullptr;
}

bool WindowHostInstalled() { return Host().installed; }

// Returns cursor, statistics and title to their starting values. Registered present pumps are
// kept.
void ResetWindowHostForTesting() {
  UninstallWindowHost();
  WindowHost& host = Host();
  host.cursor = CursorState{};
  {
    std::lock_guard lock(host.stats_mutex);
    host.stats = GuestFrameStats{};
    host.clock_started = false;
    host.window_start_ns = 0;
    host.frames_in_window = 0;
    host.frames_since_start = 0;
  }
  host.display_fps = 0.0;
  host.fps_measured = false;
  host.last_title.clear();
}

// --- Title ------------------------------------------------------------------------------------------------------

void UpdateWindowTitle() {
  WindowHost& host = Host();
  std::string title = "Pugilon";
  if (FlagOn("pugil_show_render_resolution")) {
    const std::string scale_text = vela::cvar::GetFlagByName("resolution_scale");
    long scale = std::strtol(scale_text.c_str(), nullptr, 10);
    // Missing or non-numeric text parses as 0 and so counts as scale 1, as in the start-up
    // diagnostics.
    if (scale < 2) scale = 1;
    const AspectRatioRow& row = AspectRatioRowById(ParseAspectRatio(vela::cvar::GetFlagByName("pugil_aspect_ratio")));
    const long height = 720 * scale;
    const long width = scale * long(AspectRatioGuestWidth(row));
    title += fmt::format(" | {}x{}", width, height);
  }
  if (host.fps_measured && FlagOn("pugil_show_fps")) {
    title += fmt::format(" | FPS: {:.2f}", host.display_fps);
  }
  // Called after each measurement, so an unchanged text is not sent to the window again.
  if (title != host.last_title) {
    host.last_title = title;
    if (host.window) {
      host.window->SetTitle(title);
    }
  }
}

// --- Cursor -----------------------------------------------------------------------------------------------------

void SyncCursorVisibility() {
  WindowHost& host = Host();
  if (!host.installed || !host.window) {
    return;
  }
  vela::ui::CursorVisibility wanted = vela::ui::CursorVisibility::kHidden;
  // Any one reason is enough to show the cursor; the predicate is asked only when nothing forces
  // it.
  if (host.cursor.forced_shown) {
    wanted = vela::ui::CursorVisibility::kVisible;
  } else if (host.cursor_wanted && host.cursor_wanted()) {
    wanted = vela::ui::CursorVisibility::kVisible;
  }
  if (host.window->cursor_visibility() != wanted) {
    host.window->SetCursorVisibility(wanted);
  }
}

void NotifyModalDialogOpened() {
  WindowHost& host = Host();
  if (!host.installed) {
    return;
  }
  host.cursor.modal_open = true;
  // The last input source is not touched, because NotifyModalDialogClosed uses it to decide
  // whether the cursor stays.
  host.cursor.forced_shown = true;
  host.ShowCursorNow();
}

void NotifyModalDialogClosed() {
  WindowHost& host = Host();
  if (!host.installed) {
    return;
  }
  host.cursor.modal_open = false;
  host.cursor.forced_shown = !host.cursor.focused || host.cursor.last_input == InputSource::kMouse;
  SyncCursorVisibility();
}

void CursorSync::OnDraw(ImGuiIO& io) {
  (void)io;
  // The predicate can change its answer without any input event, so the cursor is checked at each
  // draw as well.
  SyncCursorVisibility();
}

// --- Presents ---------------------------------------------------------------------------------------------------

GuestFrameStats ReadGuestFrameStats() {
  WindowHost& host = Host();
  std::lock_guard lock(host.stats_mutex);
  return host.stats;
}

void CountGuestFrame(int64_t now_ns) {
  WindowHost& host = Host();
  std::lock_guard lock(host.stats_mutex);
  // The first present only starts the clock. Later ones each close one interval, so the count
  // divided by the time is a true rate.
  if (!host.clock_started) {
    host.clock_started = true;
    host.window_start_ns = now_ns;
    return;
  }
  ++host.frames_in_window;
  ++host.frames_since_start;
  const double elapsed = double(now_ns - host.window_start_ns) / 1e9;
  if (elapsed < 1.0) {
    return;
  }
  // With 60 intervals in 1.002 s this gives about 59.88 frames per second and 16.7 ms per frame.
  // Dividing by the measured time and not by 1 keeps the overshoot out of the result.
  host.stats.frames_per_second = double(host.frames_in_window) / elapsed;
  host.stats.milliseconds_per_frame = 1000.0 * elapsed / double(host.frames_in_window);
  // The total leaves out the present that started the clock.
  host.stats.presented_frames = host.frames_since_start;
  host.window_start_ns = now_ns;
  host.frames_in_window = 0;
  if (host.context) {
    const double fps = host.stats.frames_per_second;
    // The rate is captured by value because the UI thread runs this later, when the statistics may
    // have moved on. The task does not take stats_mutex, which is held while it is posted.
    host.context->CallInUIThread([fps] {
      WindowHost& ui_host = Host();
      if (!ui_host.installed) {
        return;
      }
      ui_host.display_fps = fps;
      ui_host.fps_measured = true;
      UpdateWindowTitle();
    });
  }
}

namespace {

struct PumpEntry {
  uint64_t id;
  PresentPumpFunction function;
};
using PumpList = std::vector<PumpEntry>;

// Function-local statics exist from their first use, so a pump can be added while other files are
// still initialising their globals.
std::mutex& PumpMutex() {
  static std::mutex mutex;
  return mutex;
}
// Replaced, never changed in place: a present runs the list it took without holding the lock.
std::shared_ptr<const PumpList>& Pumps() {
  static std::shared_ptr<const PumpList> pumps = std::make_shared<const PumpList>();
  return pumps;
}
// Starts at 1 because 0 is the answer for a refused, empty function. Ids are not handed out again
// after a removal.
uint64_t next_pump_id = 1;

}  // namespace

uint64_t AddPresentPump(PresentPumpFunction function) {
  if (!function) {
    return 0;
  }
  std::lock_guard lock(PumpMutex());
  auto list = std::make_shared<PumpList>(*Pumps());
  const uint64_t id = next_pump_id++;
  list->push_back({id, std::move(function)});
  Pumps() = std::move(list);
  return id;
}

// An unknown id leaves the same entries in place. A present that has already taken the old list
// may still call the removed function, so whatever that function uses must outlive that present.
void RemovePresentPump(uint64_t id) {
  std::shared_ptr<const PumpList> old;  // released outside the lock
  // Declared after "old" and so destroyed before it: a pump's captured objects can be destroyed
  // without this non-recursive mutex being held.
  std::lock_guard lock(PumpMutex());
  auto list = std::make_shared<PumpList>();
  for (const PumpEntry& entry : *Pumps()) {
    if (entry.id != id) list->push_back(entry);
  }
  old = std::move(Pumps());
  Pumps() = std::move(list);
}

void PerPresentPump(uint8_t* guest_base) {
  std::shared_ptr<const PumpList> pumps;
  {
    std::lock_guard lock(PumpMutex());
    pumps = Pumps();
  }
  // Runs in the order of adding. As the lock is free here, a pump may add or remove pumps itself;
  // the change takes effect at the next present.
  for (const PumpEntry& entry : *pumps) {
    entry.function(guest_base);
  }
}

void OnGuestPresent(uint8_t* guest_base) {
  // Only the counting depends on the installed host; the pumps run at every present.
  if (Host().installed) {
    CountGuestFrame(SteadyNowNs());
  }
  PerPresentPump(guest_base);
}

// --- Pads -------------------------------------------------------------------------------------------------------

void OnControllerActivity(uint64_t device_id, const XInputGamepad& report) {
  WindowHost& host = Host();
  if (!host.installed) {
    return;
  }
  // An unknown device starts with an entry that has nothing active, so a button already held in
  // its first report counts as a new press.
  PadActivity& entry = host.pads[device_id];
  PadActivity now;
  now.buttons = report.buttons.get();
  now.left_trigger = report.left_trigger >= kTriggerThreshold;
  now.right_trigger = report.right_trigger >= kTriggerThreshold;
  // Widened to int because the magnitude of -32768 does not fit in 16 bits.
  auto outside = [](int16_t value) { return std::abs(int(value)) >= kStickDeadZone; };
  now.lx = outside(report.thumb_lx.get());
  now.ly = outside(report.thumb_ly.get());
  now.rx = outside(report.thumb_rx.get());
  now.ry = outside(report.thumb_ry.get());
  // Only a change from inactive to active counts: buttons going from 0x0001 to 0x0003 leave
  // 0x0002, while a release or an unchanged hold leaves 0. A stick resting outside the dead zone
  // thus does not keep claiming the cursor.
  const bool rising = (now.buttons & ~entry.buttons) != 0 || (now.left_trigger && !entry.left_trigger) ||
                      (now.right_trigger && !entry.right_trigger) || (now.lx && !entry.lx) || (now.ly && !entry.ly) ||
                      (now.rx && !entry.rx) || (now.ry && !entry.ry);
  // Stored even without a new press, so that a release is remembered and the next press counts
  // again.
  entry = now;
  if (rising && host.context) {
    host.context->CallInUIThread([] { OnGamepadInput(); });
  }
}

}  // namespace pugil
