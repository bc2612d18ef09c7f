// Controller input for the launcher and the port's modal dialogs: once per frame the connected game controllers
// (up to four) are read, merged into one virtual controller and handed to the dialog's ImGui IO as gamepad key
// events: Start, Back, the face buttons, the D-pad and the left stick, which is what ImGui navigation needs.
// The controllers come through a PadSource; the system's source reads SDL's game controllers.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>

namespace pugil {

class GamepadNavFeed;

inline constexpr int kGamepadSlots = 4;

// One dialog's controller state; zero-initialised with the dialog.
struct GamepadNavState {
  uint8_t connected[kGamepadSlots] = {0, 0, 0, 0};  // 1 when the last read of the slot found a controller
  double next_probe_time = 0.0;                     // ImGui time at which empty slots are tried again
};

// The ten buttons navigation uses (Xbox layout: A bottom, B right, X left, Y top).
struct PadButtons {
  bool start = false;
  bool back = false;
  bool a = false;
  bool b = false;
  bool x = false;
  bool y = false;
  bool dpad_left = false;
  bool dpad_right = false;
  bool dpad_up = false;
  bool dpad_down = false;
};
// The buttons in the order above, for code that treats them alike.
inline constexpr bool PadButtons::*kPadButtonFields[10] = {
    &PadButtons::start,     &PadButtons::back,       &PadButtons::a,       &PadButtons::b,
    &PadButtons::x,         &PadButtons::y,          &PadButtons::dpad_left, &PadButtons::dpad_right,
    &PadButtons::dpad_up,   &PadButtons::dpad_down,
};

// The merged controllers of one poll.
struct GamepadSnapshot : PadButtons {
  // The left stick's four directions, each in [0, 1].
  float left = 0.0f;
  float right = 0.0f;
  float up = 0.0f;
  float down = 0.0f;
};

// One controller as read: its buttons and the left stick as signed 16-bit values with Y positive up.
struct PadReading : PadButtons {
  int16_t stick_x = 0;
  int16_t stick_y = 0;
};

class PadSource {
 public:
  virtual ~PadSource() = default;
  // Called once at the start of every poll.
  virtual void Update() {}
  // The controller in `slot` (0 to 3); false when there is none.
  virtual bool Read(int slot, PadReading& reading) = 0;
  // Whether a window of this program has the input focus.
  virtual bool InForeground() = 0;
};

// The system's controllers through SDL's game controllers, set up once for the process on first use; null when
// SDL's game-controller support cannot be started (the dialogs then get no controller input).
PadSource* SystemPadSource();

// The left stick's dead zone and the span beyond it.
inline constexpr int32_t kStickDeadZone = 7849;
inline constexpr int32_t kStickSpan = 32767 - kStickDeadZone;
// A stick axis beyond the dead zone as a direction amount: (value - dead zone) / span, clamped to [0, 1]. Pass
// the axis negated for the opposite direction (as a 32-bit value, so -32768 stays exact).
float StickAmount(int32_t value);

// Reads the controllers (pads of the XInput layout, as SDL reports them) into `snapshot`: connected slots every
// call, empty slots at most once a second.
void PollXInputPads(GamepadNavState& state, GamepadSnapshot& snapshot, PadSource* source, double now);

// Polls and queues this frame's gamepad keys on the IO (all released while another program is in front).
void FeedGamepadNavigation(GamepadNavState& state, ImGuiIO& io, PadSource* source);
void FeedGamepadNavigation(GamepadNavState& state, ImGuiIO& io);
// Releases every gamepad key this feed drives and resets the state, so the next feed probes every slot at once.
void ReleaseGamepadNavigation(GamepadNavState& state, ImGuiIO& io);

// A feed for the port's modal dialogs (SetGamepadNavFactory) over the system's controllers.
std::unique_ptr<GamepadNavFeed> MakeGamepadNavFeed();

}  // namespace pugil
