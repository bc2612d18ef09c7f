#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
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

// --- Users ---------------------------------------------------------------------------------------------------

struct User {
  bool connected = false;
  DeviceId device = 0;
  uint32_t packet_number = 0;
  GamepadReport report{};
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

  std::mutex active_mutex;  // held while the active callback runs
  std::function<bool()> active;

  std::mutex users_mutex;
  std::array<User, kUserCount> users;
  std::array<std::optional<DeviceId>, kUserCount> pad_slots;
  std::vector<DeviceId> waiting;  // connected gamepads without a slot, in connection order

  std::mutex reader_mutex;
  std::condition_variable wake;
  bool stop = false;
  bool shutdown_started = false;
  std::thread reader;

  void AssignSlots(const std::vector<DeviceReading>& devices, bool active_now);
  void ReaderLoop(InputSystem* system);
};

void InputSystem::State::AssignSlots(const std::vector<DeviceReading>& devices, bool active_now) {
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
    for (const std::unique_ptr<InputDriver>& driver : state.drivers) driver->Shutdown();
  }
  {
    std::lock_guard lock(state.users_mutex);
    for (User& user : state.users) user.connected = false;
    state.pad_slots = {};
    state.waiting.clear();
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

void InputSystem::Poll() {
  State& state = *state_;
  std::lock_guard poll_lock(state.poll_mutex);
  if (state.shut_down) return;

  std::vector<DeviceReading> devices;
  for (const std::unique_ptr<InputDriver>& driver : state.drivers) {
    const size_t first = devices.size();
    driver->Poll(devices);
    // An id another driver (or this one) already reported keeps its first reading.
    for (size_t i = first; i < devices.size();) {
      const auto end = devices.begin() + ptrdiff_t(i);
      if (std::any_of(devices.begin(), end, [&](const DeviceReading& d) { return d.id == devices[i].id; })) {
        devices.erase(devices.begin() + ptrdiff_t(i));
      } else {
        ++i;
      }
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

  std::lock_guard users_lock(state.users_mutex);
  state.AssignSlots(devices, active_now);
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
