#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "runtime/vela/cvar.h"
#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/input/keyboard_driver.h"
#include "runtime/vela/input/sdl_driver.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/runtime_flags.h"

namespace vela::input {

namespace {

constexpr uint32_t kUserCount = 4;

// --- The process-wide activity callback ---------------------------------------------------------------------------

using ActivityCallback = std::function<void(DeviceId, const GamepadReport&)>;

// A callback and the number of calls of it that are running. Every copy of the pointer is made and dropped under
// g_activity_mutex, so the count of owners is exact there.
struct ActivityHolder {
  ActivityCallback callback;
  int running = 0;
};

std::mutex g_activity_mutex;
std::condition_variable g_activity_done;
std::shared_ptr<ActivityHolder> g_activity;
thread_local const ActivityHolder* t_running_activity = nullptr;

void NotifyActivity(DeviceId id, const GamepadReport& report) {
  std::shared_ptr<ActivityHolder> holder;
  {
    std::lock_guard lock(g_activity_mutex);
    if (!g_activity) return;
    holder = g_activity;
    ++holder->running;
  }
  const ActivityHolder* outer = t_running_activity;
  t_running_activity = holder.get();
  holder->callback(id, report);
  t_running_activity = outer;

  // The setter that replaced this callback owns it and destroys it once it sees the call end; only a callback
  // that replaced itself is left to this thread, which destroys it outside the lock.
  std::shared_ptr<ActivityHolder> last;
  {
    std::lock_guard lock(g_activity_mutex);
    --holder->running;
    if (holder.use_count() == 1) {
      last = std::move(holder);
    } else {
      holder.reset();
    }
  }
  g_activity_done.notify_all();
}

// --- Keystrokes ----------------------------------------------------------------------------------------------

enum class Trigger : uint8_t { kNone, kLeft, kRight };

struct PadKey {
  uint16_t virtual_key;
  uint16_t button;  // 0 for the triggers
  Trigger trigger;
};

// The order in which the keys of one poll are queued.
constexpr PadKey kPadKeys[] = {
    {pad_key::kA, button::kA, Trigger::kNone},
    {pad_key::kB, button::kB, Trigger::kNone},
    {pad_key::kX, button::kX, Trigger::kNone},
    {pad_key::kY, button::kY, Trigger::kNone},
    {pad_key::kRightShoulder, button::kRightShoulder, Trigger::kNone},
    {pad_key::kLeftShoulder, button::kLeftShoulder, Trigger::kNone},
    {pad_key::kLeftTrigger, 0, Trigger::kLeft},
    {pad_key::kRightTrigger, 0, Trigger::kRight},
    {pad_key::kDpadUp, button::kDpadUp, Trigger::kNone},
    {pad_key::kDpadDown, button::kDpadDown, Trigger::kNone},
    {pad_key::kDpadLeft, button::kDpadLeft, Trigger::kNone},
    {pad_key::kDpadRight, button::kDpadRight, Trigger::kNone},
    {pad_key::kStart, button::kStart, Trigger::kNone},
    {pad_key::kBack, button::kBack, Trigger::kNone},
    {pad_key::kLeftThumbPress, button::kLeftThumb, Trigger::kNone},
    {pad_key::kRightThumbPress, button::kRightThumb, Trigger::kNone},
};
constexpr size_t kPadKeyCount = std::size(kPadKeys);

// The keys a report holds, bit i for kPadKeys[i].
uint32_t HeldKeys(const GamepadReport& report) {
  const uint16_t buttons = report.buttons;
  uint32_t held = 0;
  for (size_t i = 0; i < kPadKeyCount; ++i) {
    const PadKey& key = kPadKeys[i];
    bool down = false;
    switch (key.trigger) {
      case Trigger::kNone: down = (buttons & key.button) != 0; break;
      case Trigger::kLeft: down = report.left_trigger > kTriggerKeyThreshold; break;
      case Trigger::kRight: down = report.right_trigger > kTriggerKeyThreshold; break;
    }
    if (down) held |= uint32_t{1} << i;
  }
  return held;
}

struct QueuedKeystroke {
  uint16_t virtual_key;
  uint16_t flags;
  uint8_t user;
};

// --- Users ---------------------------------------------------------------------------------------------------

struct User {
  bool connected = false;
  DeviceId device = 0;
  size_t driver = 0;  // the driver that reported the device
  uint32_t packet_number = 0;
  GamepadReport report{};

  // Set while the game's motor speeds are not both zero: the device they went to, to stop it.
  bool vibrating = false;
  DeviceId vibration_device = 0;
  size_t vibration_driver = 0;

  uint32_t keys_held = 0;  // the keys of the record the game saw last, bits as HeldKeys
  std::array<uint64_t, kPadKeyCount> repeat_at{};
};

// A device whose motors the system has to stop.
struct MotorStop {
  size_t driver;
  DeviceId device;
};

const DeviceReading* FindDevice(const std::vector<DeviceReading>& devices, DeviceId id) {
  for (const DeviceReading& device : devices) {
    if (device.id == id) return &device;
  }
  return nullptr;
}

}  // namespace

void SetInputActivityCallback(ActivityCallback callback) {
  std::shared_ptr<ActivityHolder> next;
  if (callback) {
    next = std::make_shared<ActivityHolder>();
    next->callback = std::move(callback);
  }
  std::shared_ptr<ActivityHolder> previous;
  {
    std::unique_lock lock(g_activity_mutex);
    previous = std::exchange(g_activity, std::move(next));
    if (previous) {
      // A callback that replaces itself cannot wait for its own call.
      const int own = t_running_activity == previous.get() ? 1 : 0;
      g_activity_done.wait(lock, [&] { return previous->running <= own; });
      // Dropped under the lock, where every owner change happens; a reader still inside a self-replacing call
      // holds the last reference.
      if (previous.use_count() > 1) previous.reset();
    }
  }
  // `previous`, when still held, is the last owner: the callback is destroyed here, outside the lock.
}

struct InputSystem::State {
  std::vector<std::unique_ptr<InputDriver>> drivers;
  InputSystemOptions options;

  std::mutex poll_mutex;  // one pass at a time; the drivers are shut down under it
  bool shut_down = false;

  // Held for every call into the drivers, so that they never overlap; taken after poll_mutex and before
  // users_mutex.
  std::mutex drivers_mutex;
  bool drivers_down = false;

  std::mutex active_mutex;  // held while the active callback runs
  std::function<bool()> active;

  std::mutex users_mutex;
  std::array<User, kUserCount> users;
  std::array<std::optional<DeviceId>, kUserCount> pad_slots;
  std::vector<DeviceId> waiting;  // connected gamepads without a slot, in connection order
  std::deque<QueuedKeystroke> keystrokes;

  std::mutex reader_mutex;
  std::condition_variable wake;
  bool stop = false;
  bool shutdown_started = false;
  std::thread reader;

  uint64_t NowMs() const;
  void AssignSlots(const std::vector<DeviceReading>& devices, const std::vector<size_t>& owners, bool active_now,
                   std::vector<MotorStop>& stops);
  void QueueKeystrokes(uint64_t now_ms);
  void PushKeystroke(uint16_t virtual_key, uint16_t flags, uint32_t user);
  void StopMotors(const std::vector<MotorStop>& stops);
  void ReaderLoop(InputSystem* system);
};

uint64_t InputSystem::State::NowMs() const {
  if (options.clock_ms) return options.clock_ms();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void InputSystem::State::AssignSlots(const std::vector<DeviceReading>& devices, const std::vector<size_t>& owners,
                                     bool active_now, std::vector<MotorStop>& stops) {
  const auto present = [&](DeviceId id) {
    const DeviceReading* device = FindDevice(devices, id);
    return device && device->kind == DeviceKind::kGamepad;
  };
  for (std::optional<DeviceId>& slot : pad_slots) {
    if (slot && !present(*slot)) slot.reset();
  }
  std::erase_if(waiting, [&](DeviceId id) { return !present(id); });
  for (const DeviceReading& device : devices) {
    if (device.kind != DeviceKind::kGamepad) continue;
    const bool seated = std::find(pad_slots.begin(), pad_slots.end(), device.id) != pad_slots.end();
    if (!seated && std::find(waiting.begin(), waiting.end(), device.id) == waiting.end()) {
      waiting.push_back(device.id);
    }
  }
  for (std::optional<DeviceId>& slot : pad_slots) {
    if (!slot && !waiting.empty()) {
      slot = waiting.front();
      waiting.erase(waiting.begin());
    }
  }

  const DeviceReading* keyboard = nullptr;
  for (const DeviceReading& device : devices) {
    if (device.kind == DeviceKind::kKeyboard) {
      keyboard = &device;
      break;
    }
  }

  for (uint32_t index = 0; index < kUserCount; ++index) {
    const DeviceReading* device = nullptr;
    if (pad_slots[index]) {
      device = FindDevice(devices, *pad_slots[index]);
    } else if (keyboard) {
      device = keyboard;
      keyboard = nullptr;  // the first slot no gamepad holds
    }
    User& user = users[index];
    // Motor speeds belong to the device they were set on: a device that leaves the slot stops.
    if (user.vibrating && (!device || device->id != user.vibration_device)) {
      stops.push_back({user.vibration_driver, user.vibration_device});
      user.vibrating = false;
    }
    if (!device) {
      user.connected = false;
      continue;
    }
    const GamepadReport shown = active_now ? device->report : GamepadReport{};
    if (!user.connected || user.device != device->id || !(user.report == shown)) {
      user.report = shown;
      ++user.packet_number;
    }
    user.connected = true;
    user.device = device->id;
    user.driver = owners[size_t(device - devices.data())];
  }
}

void InputSystem::State::PushKeystroke(uint16_t virtual_key, uint16_t flags, uint32_t user) {
  if (keystrokes.size() >= kKeystrokeQueueSize) keystrokes.pop_front();
  keystrokes.push_back({virtual_key, uint16_t(flags | keystroke_flag::kValid), uint8_t(user)});
}

// The edges of the records the game sees now; a user that lost its device lets go of what it held.
void InputSystem::State::QueueKeystrokes(uint64_t now_ms) {
  for (uint32_t index = 0; index < kUserCount; ++index) {
    User& user = users[index];
    const uint32_t held = user.connected ? HeldKeys(user.report) : 0;
    const uint32_t released = user.keys_held & ~held;
    const uint32_t pressed = held & ~user.keys_held;
    const uint32_t kept = held & user.keys_held;
    for (size_t i = 0; i < kPadKeyCount; ++i) {
      if (released & (uint32_t{1} << i)) PushKeystroke(kPadKeys[i].virtual_key, keystroke_flag::kKeyUp, index);
    }
    for (size_t i = 0; i < kPadKeyCount; ++i) {
      if (!(pressed & (uint32_t{1} << i))) continue;
      PushKeystroke(kPadKeys[i].virtual_key, keystroke_flag::kKeyDown, index);
      user.repeat_at[i] = now_ms + kKeyRepeatDelayMs;
    }
    for (size_t i = 0; i < kPadKeyCount; ++i) {
      if (!(kept & (uint32_t{1} << i)) || now_ms < user.repeat_at[i]) continue;
      PushKeystroke(kPadKeys[i].virtual_key, keystroke_flag::kKeyDown | keystroke_flag::kRepeat, index);
      // One repeat per poll: a reader that fell behind does not catch up with a burst.
      user.repeat_at[i] += kKeyRepeatIntervalMs;
      if (user.repeat_at[i] <= now_ms) user.repeat_at[i] = now_ms + kKeyRepeatIntervalMs;
    }
    user.keys_held = held;
  }
}

// Under drivers_mutex. A device that was given new speeds in another slot since the stop was decided keeps them.
void InputSystem::State::StopMotors(const std::vector<MotorStop>& stops) {
  if (drivers_down) return;
  for (const MotorStop& stop : stops) {
    {
      std::lock_guard lock(users_mutex);
      if (std::any_of(users.begin(), users.end(),
                      [&](const User& user) { return user.vibrating && user.vibration_device == stop.device; })) {
        continue;
      }
    }
    drivers[stop.driver]->SetVibration(stop.device, 0, 0);
  }
}

void InputSystem::State::ReaderLoop(InputSystem* system) {
  const auto interval = std::chrono::milliseconds(options.poll_interval_ms);
  std::unique_lock lock(reader_mutex);
  while (!stop) {
    lock.unlock();
    system->Poll();
    lock.lock();
    wake.wait_for(lock, interval, [&] { return stop; });
  }
}

InputSystem::InputSystem(std::vector<std::unique_ptr<InputDriver>> drivers, InputSystemOptions options)
    : state_(std::make_unique<State>()) {
  state_->drivers = std::move(drivers);
  std::erase(state_->drivers, nullptr);
  state_->options = options;
  if (options.start_reader && !state_->drivers.empty()) {
    state_->reader = std::thread([this] { state_->ReaderLoop(this); });
  }
}

InputSystem::~InputSystem() { Shutdown(); }

void InputSystem::AttachWindow(ui::Window* window) {
  std::lock_guard lock(state_->poll_mutex);
  if (state_->shut_down) return;
  std::lock_guard drivers_lock(state_->drivers_mutex);
  for (const std::unique_ptr<InputDriver>& driver : state_->drivers) driver->AttachWindow(window);
}

void InputSystem::SetActiveCallback(std::function<bool()> callback) {
  std::function<bool()> previous;
  {
    std::lock_guard lock(state_->active_mutex);
    previous = std::exchange(state_->active, std::move(callback));
  }
}

void InputSystem::Shutdown() {
  State& state = *state_;
  {
    std::lock_guard lock(state.reader_mutex);
    if (state.shutdown_started) return;
    state.shutdown_started = true;
    state.stop = true;
  }
  state.wake.notify_all();
  if (state.reader.joinable()) state.reader.join();
  {
    std::lock_guard lock(state.poll_mutex);
    state.shut_down = true;
    std::lock_guard drivers_lock(state.drivers_mutex);
    std::vector<MotorStop> stops;
    {
      std::lock_guard users_lock(state.users_mutex);
      for (User& user : state.users) {
        if (user.vibrating) stops.push_back({user.vibration_driver, user.vibration_device});
        user.vibrating = false;
      }
    }
    state.StopMotors(stops);
    state.drivers_down = true;
    for (const std::unique_ptr<InputDriver>& driver : state.drivers) driver->Shutdown();
  }
  {
    std::lock_guard lock(state.users_mutex);
    for (User& user : state.users) {
      user.connected = false;
      user.keys_held = 0;
    }
    state.pad_slots = {};
    state.waiting.clear();
    state.keystrokes.clear();
  }
  std::function<bool()> active;
  {
    std::lock_guard lock(state.active_mutex);
    active = std::move(state.active);
    state.active = nullptr;
  }
}

uint32_t InputSystem::GetState(uint32_t user, void* x_input_state) {
  if (user >= kUserCount) return kErrorDeviceNotConnected;
  if (!x_input_state) return kErrorInvalidParameter;
  XInputState record;
  {
    std::lock_guard lock(state_->users_mutex);
    const User& seat = state_->users[user];
    if (!seat.connected) return kErrorDeviceNotConnected;
    record.packet_number = seat.packet_number;
    record.gamepad = seat.report;
  }
  std::memcpy(x_input_state, &record, sizeof(record));
  return kErrorSuccess;
}

uint32_t InputSystem::SetVibration(uint32_t user, uint16_t left, uint16_t right) {
  if (user >= kUserCount) return kErrorDeviceNotConnected;
  State& state = *state_;
  // The device is looked up and given the speeds under the drivers' lock, so a poll that moves it out of the slot
  // sees the speeds and stops it afterwards.
  std::lock_guard drivers_lock(state.drivers_mutex);
  if (state.drivers_down) return kErrorDeviceNotConnected;
  DeviceId device;
  size_t driver;
  {
    std::lock_guard lock(state.users_mutex);
    User& seat = state.users[user];
    if (!seat.connected) return kErrorDeviceNotConnected;
    device = seat.device;
    driver = seat.driver;
    seat.vibrating = left != 0 || right != 0;
    seat.vibration_device = device;
    seat.vibration_driver = driver;
  }
  state.drivers[driver]->SetVibration(device, left, right);
  return kErrorSuccess;
}

uint32_t InputSystem::GetKeystroke(uint32_t user, void* x_input_keystroke) {
  if (user != kAnyUser && user >= kUserCount) return kErrorDeviceNotConnected;
  if (!x_input_keystroke) return kErrorInvalidParameter;
  QueuedKeystroke key;
  {
    std::lock_guard lock(state_->users_mutex);
    if (user != kAnyUser && !state_->users[user].connected) return kErrorDeviceNotConnected;
    std::deque<QueuedKeystroke>& queue = state_->keystrokes;
    const auto found = std::find_if(queue.begin(), queue.end(),
                                    [&](const QueuedKeystroke& k) { return user == kAnyUser || k.user == user; });
    if (found == queue.end()) return kErrorEmpty;
    key = *found;
    queue.erase(found);
  }
  XInputKeystroke record;
  record.virtual_key = key.virtual_key;
  record.unicode = 0;
  record.flags = key.flags;
  record.user_index = key.user;
  record.hid_code = 0;
  std::memcpy(x_input_keystroke, &record, sizeof(record));
  return kErrorSuccess;
}

void InputSystem::Poll() {
  State& state = *state_;
  std::lock_guard poll_lock(state.poll_mutex);
  if (state.shut_down) return;

  std::vector<DeviceReading> devices;
  std::vector<size_t> owners;  // the index of the driver of each reading
  {
    std::lock_guard drivers_lock(state.drivers_mutex);
    for (size_t index = 0; index < state.drivers.size(); ++index) {
      const size_t first = devices.size();
      state.drivers[index]->Poll(devices);
      // An id another driver (or this one) already reported keeps its first reading.
      for (size_t i = first; i < devices.size();) {
        const auto end = devices.begin() + ptrdiff_t(i);
        if (std::any_of(devices.begin(), end, [&](const DeviceReading& d) { return d.id == devices[i].id; })) {
          devices.erase(devices.begin() + ptrdiff_t(i));
        } else {
          ++i;
        }
      }
      owners.resize(devices.size(), index);
    }
  }

  for (const DeviceReading& device : devices) {
    if (device.kind == DeviceKind::kGamepad) NotifyActivity(device.id, device.report);
  }

  bool active_now = true;
  {
    std::lock_guard lock(state.active_mutex);
    if (state.active) active_now = state.active();
  }

  const uint64_t now_ms = state.NowMs();
  std::vector<MotorStop> stops;
  {
    std::lock_guard users_lock(state.users_mutex);
    state.AssignSlots(devices, owners, active_now, stops);
    state.QueueKeystrokes(now_ms);
  }
  if (!stops.empty()) {
    std::lock_guard drivers_lock(state.drivers_mutex);
    state.StopMotors(stops);
  }
}

std::shared_ptr<InputSystem> CreateDefaultInputSystem(bool headless) {
  std::vector<std::unique_ptr<InputDriver>> drivers;
  if (!headless) {
    std::unique_ptr<InputDriver> gamepads = CreateSdlGamepadDriver();
    const bool have_gamepads = gamepads != nullptr;
    if (gamepads) drivers.push_back(std::move(gamepads));
    (void)RuntimeFlagNames();  // mnk_mode and the bindings are read by name: keep their definitions linked in
    const bool keyboard = cvar::ParseBool(cvar::GetFlagByName("mnk_mode"));
    if (keyboard) drivers.push_back(std::make_unique<KeyboardDriver>(KeyboardLayoutFromFlags()));
    LogInfo("input", "Input: game controllers {}, keyboard {}", have_gamepads ? "on" : "off", keyboard ? "on" : "off");
  }
  return std::make_shared<InputSystem>(std::move(drivers));
}

}  // namespace vela::input
