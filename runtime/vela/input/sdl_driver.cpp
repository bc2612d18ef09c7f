/*
 * Turns SDL's controller state into gamepad readings and game motor speeds into SDL rumble. Poll
 * does the regular work in order: refresh SDL, renew running rumbles, drop detached controllers,
 * open new ones, then append a reading for each open one. SetVibration stores the speeds that Poll
 * later renews. Both work on one list of open controllers without a lock, so calls must not
 * overlap. After Shutdown they do nothing.
 */
#include "runtime/vela/input/sdl_driver.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "runtime/vela/logging.h"

namespace vela::input {

namespace {

struct ButtonBit {
  SDL_GameControllerButton button;
  uint16_t bit;
};

// Buttons without an entry here, such as the guide button, are not reported.
constexpr ButtonBit kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, button::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, button::kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, button::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, button::kDpadRight},
    {SDL_CONTROLLER_BUTTON_START, button::kStart},
    {SDL_CONTROLLER_BUTTON_BACK, button::kBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, button::kLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, button::kRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, button::kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, button::kRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, button::kA},
    {SDL_CONTROLLER_BUTTON_B, button::kB},
    {SDL_CONTROLLER_BUTTON_X, button::kX},
    {SDL_CONTROLLER_BUTTON_Y, button::kY},
};

// SDL gives triggers 0..32767.
uint8_t Trigger(Sint16 value) { return uint8_t(std::clamp<int32_t>(value, 0, 32767) * 255 / 32767); }

// SDL's Y axes grow downwards; XInput's grow upwards.
int16_t FlipY(Sint16 value) { return int16_t(std::clamp<int32_t>(-int32_t(value), -32768, 32767)); }

// SDL runs a rumble for a set time, the console until the speeds change: the driver gives each rumble a while and
// renews it well before it runs out. A reader that stops polling lets the motors stop on their own.
constexpr Uint32 kRumbleDurationMs = 2000;
// Half the duration leaves a second of slack: a rumble sent at 5000 ms would end at 7000, and the
// first poll from 6000 on renews it.
constexpr Uint64 kRumbleRenewMs = 1000;

class SdlGamepadDriver final : public InputDriver {
 public:
  ~SdlGamepadDriver() override { Shutdown(); }

  void Poll(std::vector<DeviceReading>& devices) override {
    if (shut_down_) return;
    // Refreshes the state that the attachment checks, buttons and axes below are read from, so
    // polling does not rely on SDL's event loop running.
    SDL_GameControllerUpdate();
    const Uint64 now = SDL_GetTicks64();
    for (Open& open : open_) {
      if ((open.left != 0 || open.right != 0) && now - open.rumble_sent >= kRumbleRenewMs) Rumble(open, now);
    }

    // Controllers that went away.
    std::erase_if(open_, [](const Open& open) {
      // The predicate runs once per entry, so a detached controller is closed exactly once, just
      // before its entry goes.
      if (SDL_GameControllerGetAttached(open.controller)) return false;
      SDL_GameControllerClose(open.controller);
      return true;
    });
    // Controllers that appeared, in SDL's device order.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
      if (!SDL_IsGameController(index)) continue;
      // The index is only a position in SDL's current list and shifts as controllers come and go;
      // the instance id stays with the connection, so open controllers are matched by it. A
      // negative id means the lookup failed.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
      if (id < 0 || std::any_of(open_.begin(), open_.end(), [id](const Open& open) { return open.id == id; })) {
        continue;
      }
      // A controller that fails to open is not recorded, so the next poll tries it again.
      if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
        open_.push_back({id, controller});
        const char* name = SDL_GameControllerName(controller);
        LogInfo("input", "Controller connected: {}", name ? name : "(unnamed)");
      }
    }

    for (const Open& open : open_) {
      SDL_GameController* controller = open.controller;
      DeviceReading reading;
      // Instance 3 becomes 0x100000003. The unsigned cast keeps a sign extension out of the tag
      // bits.
      reading.id = kSdlDeviceTag | uint32_t(open.id);
      reading.kind = DeviceKind::kGamepad;
      uint16_t buttons = 0;
      for (const ButtonBit& entry : kButtons) {
        if (SDL_GameControllerGetButton(controller, entry.button)) buttons |= entry.bit;
      }
      GamepadReport& report = reading.report;
      report.buttons = buttons;
      // Integer division rounds down: 16384 gives 127, and only 32767 gives 255.
      report.left_trigger = Trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
      report.right_trigger = Trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
      report.thumb_lx = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
      // Fully up is -32768 in SDL; negated it would be 32768, which does not fit, so it is clamped
      // to 32767.
      report.thumb_ly = FlipY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
      report.thumb_rx = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
      report.thumb_ry = FlipY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
      devices.push_back(reading);
    }
  }

  void SetVibration(DeviceId id, uint16_t left, uint16_t right) override {
    // Clearing the low 32 bits leaves the tag, so ids of other drivers, such as the keyboard's,
    // are ignored.
    if (shut_down_ || (id & ~DeviceId{0xFFFFFFFF}) != kSdlDeviceTag) return;
    const SDL_JoystickID instance = SDL_JoystickID(uint32_t(id));
    for (Open& open : open_) {
      if (open.id != instance) continue;
      // Kept in the entry because Poll resends them when it renews the rumble; an instance that is
      // not open changes nothing.
      open.left = left;
      open.right = right;
      Rumble(open, SDL_GetTicks64());
    }
  }

  void Shutdown() override {
    if (shut_down_) return;
    shut_down_ = true;
    // Motors are stopped while the handle is still open, and handles are closed before the
    // subsystem that serves them is released.
    for (Open& open : open_) {
      if (open.left != 0 || open.right != 0) {
        open.left = open.right = 0;
        Rumble(open, 0);
      }
      SDL_GameControllerClose(open.controller);
    }
    open_.clear();
    // Gives back the reference that CreateSdlGamepadDriver took, which is why the driver is built
    // only after a successful start.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

 private:
  struct Open {
    SDL_JoystickID id;
    SDL_GameController* controller;
    uint16_t left = 0;  // the motor speeds the game set
    uint16_t right = 0;
    // SDL ticks of the last send; read only while a motor speed is nonzero.
    Uint64 rumble_sent = 0;
  };

  // A controller without motors answers -1; its speeds are kept all the same, they do no harm.
  static void Rumble(Open& open, Uint64 now) {
    const bool on = open.left != 0 || open.right != 0;
    SDL_GameControllerRumble(open.controller, open.left, open.right, on ? kRumbleDurationMs : 0);
    // Noted even when the call failed, so a controller without motors is tried again about once a
    // second and not on every poll.
    open.rumble_sent = now;
  }

  std::vector<Open> open_;
  bool shut_down_ = false;
};

std::atomic<bool> g_warned{false};

}  // namespace

std::unique_ptr<InputDriver> CreateSdlGamepadDriver() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    // The exchange lets only the first failure through, even if two threads fail at once.
    if (!g_warned.exchange(true)) {
      LogWarn("input", "Game controller support could not start (SDL: {}); going on with the keyboard only",
              SDL_GetError());
    }
    return nullptr;
  }
  return std::make_unique<SdlGamepadDriver>();
}

}  // namespace vela::input
