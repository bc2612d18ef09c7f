/*
 * Reads the controllers in up to four slots, folds them into one GamepadSnapshot and queues that
 * on an ImGui IO. FeedGamepadNavigation drives the path: PollXInputPads asks the PadSource for the
 * slots that are due, Merge combines their readings, and two key tables turn the snapshot into
 * events. The GamepadNavState remembers which slots were connected and when empty ones are tried
 * again, so a caller has to pass the same state from frame to frame. Each SystemNavFeed owns its
 * own state, while the SDL source behind it is shared by the whole process.
 */
#include "src/launcher/controller_input.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "runtime/vela/ui/imgui_shim.h"
#include "src/modal_dialog.h"

namespace pugil {

namespace {

namespace shim = vela::ui::imgui_shim;

// SDL's game controllers, each kept open in the slot that first found it.
class SdlPadSource final : public PadSource {
 public:
  void Update() override { SDL_GameControllerUpdate(); }

  bool Read(int slot, PadReading& reading) override {
    // A reference into the array, so closing or opening a controller below changes the slot
    // itself.
    SDL_GameController*& controller = slots_[slot];
    // A detached controller is closed and its slot emptied first, so the same call can already
    // open a replacement.
    if (controller && !SDL_GameControllerGetAttached(controller)) {
      SDL_GameControllerClose(controller);
      controller = nullptr;
    }
    if (!controller) controller = OpenUnclaimed();
    if (!controller) return false;
    const auto button = [controller](SDL_GameControllerButton b) {
      return SDL_GameControllerGetButton(controller, b) != 0;
    };
    reading.start = button(SDL_CONTROLLER_BUTTON_START);
    reading.back = button(SDL_CONTROLLER_BUTTON_BACK);
    reading.a = button(SDL_CONTROLLER_BUTTON_A);
    reading.b = button(SDL_CONTROLLER_BUTTON_B);
    reading.x = button(SDL_CONTROLLER_BUTTON_X);
    reading.y = button(SDL_CONTROLLER_BUTTON_Y);
    reading.dpad_left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    reading.dpad_right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    reading.dpad_up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    reading.dpad_down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    reading.stick_x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's Y axis grows downwards.
    const int32_t y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    // The lowest axis value, -32768, negates to 32768, which int16_t cannot hold, so it becomes
    // 32767.
    reading.stick_y = static_cast<int16_t>(std::clamp(-y, -32768, 32767));
    return true;
  }

  bool InForeground() override { return SDL_GetKeyboardFocus() != nullptr; }

 private:
  // The first connected game controller that no slot holds yet, opened.
  SDL_GameController* OpenUnclaimed() {
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
      if (!SDL_IsGameController(device)) continue;
      // Device indices shift as controllers come and go, but an instance ID stays with its
      // connected controller, so claims are compared by ID.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
      bool claimed = false;
      for (SDL_GameController* held : slots_) {
        if (held && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(held)) == id) claimed = true;
      }
      if (claimed) continue;
      // A controller that fails to open is passed over and the next device is tried.
      if (SDL_GameController* opened = SDL_GameControllerOpen(device)) return opened;
    }
    return nullptr;
  }

  SDL_GameController* slots_[kGamepadSlots] = {nullptr, nullptr, nullptr, nullptr};
};

// A button counts when it is down on at least one controller, and each stick direction takes the
// strongest push. Two sticks pushed opposite ways therefore leave both left and right above zero.
void Merge(const PadReading& reading, GamepadSnapshot& snapshot) {
  for (bool PadButtons::*field : kPadButtonFields) snapshot.*field |= reading.*field;
  const int32_t x = reading.stick_x;
  const int32_t y = reading.stick_y;
  snapshot.left = std::max(snapshot.left, StickAmount(-x));
  snapshot.right = std::max(snapshot.right, StickAmount(x));
  snapshot.up = std::max(snapshot.up, StickAmount(y));
  snapshot.down = std::max(snapshot.down, StickAmount(-y));
}

// Same order as the sticks array in FeedGamepadNavigation: left, right, up, down.
constexpr shim::Key kStickKeys[4] = {shim::Key_GamepadLStickLeft, shim::Key_GamepadLStickRight,
                                     shim::Key_GamepadLStickUp, shim::Key_GamepadLStickDown};
// Paired by index with kPadButtonFields, so a change of order here needs the same change there.
constexpr shim::Key kButtonKeys[10] = {
    shim::Key_GamepadStart,     shim::Key_GamepadBack,      shim::Key_GamepadFaceDown, shim::Key_GamepadFaceRight,
    shim::Key_GamepadFaceLeft,  shim::Key_GamepadFaceUp,    shim::Key_GamepadDpadLeft, shim::Key_GamepadDpadRight,
    shim::Key_GamepadDpadUp,    shim::Key_GamepadDpadDown,
};

class SystemNavFeed final : public GamepadNavFeed {
 public:
  void Feed(ImGuiIO& io) override { FeedGamepadNavigation(state_, io); }
  void Release(ImGuiIO& io) override { ReleaseGamepadNavigation(state_, io); }

 private:
  GamepadNavState state_;
};

}  // namespace

PadSource* SystemPadSource() {
  static std::once_flag once;
  static SdlPadSource* source = nullptr;
  // Only one attempt is made: if SDL fails to start, source stays null for later calls too.
  std::call_once(once, [] {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) source = new SdlPadSource();  // kept for the process
  });
  return source;
}

// The span is 24918, so 7849 gives 0, 20308 gives 0.5 and 32767 gives 1. A negated -32768 comes
// out just above 1 and is clamped.
float StickAmount(int32_t value) {
  const float amount = static_cast<float>(value - kStickDeadZone) / static_cast<float>(kStickSpan);
  return std::clamp(amount, 0.0f, 1.0f);
}

void PollXInputPads(GamepadNavState& state, GamepadSnapshot& snapshot, PadSource* source, double now) {
  // The old due time is kept for the slot test below. With next_probe_time 5.0 and now 5.2, the
  // next probe moves to 6.2, yet this call still tries every slot.
  const double due = state.next_probe_time;
  if (now >= due) state.next_probe_time = now + 1.0;
  if (source) source->Update();
  for (int slot = 0; slot < kGamepadSlots; ++slot) {
    if (now < due && !state.connected[slot]) continue;
    PadReading reading;
    if (!source || !source->Read(slot, reading)) {
      state.connected[slot] = 0;
      continue;
    }
    state.connected[slot] = 1;
    Merge(reading, snapshot);
  }
}

void FeedGamepadNavigation(GamepadNavState& state, ImGuiIO& io, PadSource* source) {
  GamepadSnapshot snapshot;
  // Without an ImGui context the time is 0.0, which still counts as due for a fresh state.
  PollXInputPads(state, snapshot, source, ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0);
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  // With another program in front the controllers are still read, so the slots stay current, but nothing counts.
  if (!source || !source->InForeground()) snapshot = GamepadSnapshot{};
  for (int i = 0; i < 10; ++i) shim::AddKeyEvent(io, kButtonKeys[i], snapshot.*kPadButtonFields[i]);
  const float sticks[4] = {snapshot.left, snapshot.right, snapshot.up, snapshot.down};
  // A direction counts as pressed above 0.1, which is a raw axis value of about 10341.
  for (int i = 0; i < 4; ++i) shim::AddKeyAnalogEvent(io, kStickKeys[i], sticks[i] > 0.1f, sticks[i]);
}

void FeedGamepadNavigation(GamepadNavState& state, ImGuiIO& io) {
  FeedGamepadNavigation(state, io, SystemPadSource());
}

void ReleaseGamepadNavigation(GamepadNavState& state, ImGuiIO& io) {
  for (shim::Key key : kButtonKeys) shim::AddKeyEvent(io, key, false);
  for (shim::Key key : kStickKeys) shim::AddKeyAnalogEvent(io, key, false, 0.0f);
  // Only this feed's state is cleared; the shared source keeps its controllers open.
  state = GamepadNavState{};
}

std::unique_ptr<GamepadNavFeed> MakeGamepadNavFeed() { return std::make_unique<SystemNavFeed>(); }

}  // namespace pugil
