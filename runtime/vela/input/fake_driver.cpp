/*
 * Keeps a scripted device list that tests edit and Poll copies out, and records the calls made on
 * the driver. One mutex guards all of the state, and the getters return copies taken under it.
 * Once Shutdown has run, further Poll, AttachWindow and SetVibration calls are counted but still
 * carried out.
 */
#include "runtime/vela/input/fake_driver.h"

#include <algorithm>
#include <chrono>

namespace vela::input {

void FakeInputDriver::Connect(DeviceId id, DeviceKind kind) {
  std::lock_guard lock(mutex_);
  if (std::any_of(devices_.begin(), devices_.end(), [id](const DeviceReading& d) { return d.id == id; })) return;
  // Appending keeps connection order, which Poll passes on as the driver interface requires.
  devices_.push_back({id, kind, GamepadReport{}});
}

void FakeInputDriver::Disconnect(DeviceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(devices_, [id](const DeviceReading& d) { return d.id == id; });
}

void FakeInputDriver::SetReport(DeviceId id, const GamepadReport& report) {
  std::lock_guard lock(mutex_);
  for (DeviceReading& device : devices_) {
    if (device.id == id) device.report = report;
  }
}

uint64_t FakeInputDriver::polls() const {
  std::lock_guard lock(mutex_);
  return polls_;
}

bool FakeInputDriver::WaitForPolls(uint64_t count, uint32_t timeout_ms) const {
  std::unique_lock lock(mutex_);
  // The count is a total, so one already reached returns at once. After SetReport, if polls()
  // gives 7, waiting for 8 ensures a poll has copied the new report, though its caller may not
  // have processed it yet.
  return polled_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return polls_ >= count; });
}

ui::Window* FakeInputDriver::attached_window() const {
  std::lock_guard lock(mutex_);
  return window_;
}

int FakeInputDriver::shutdowns() const {
  std::lock_guard lock(mutex_);
  return shutdowns_;
}

std::vector<FakeInputDriver::VibrationCall> FakeInputDriver::vibration_calls() const {
  std::lock_guard lock(mutex_);
  return vibration_calls_;
}

int FakeInputDriver::calls_after_shutdown() const {
  std::lock_guard lock(mutex_);
  return calls_after_shutdown_;
}

void FakeInputDriver::Poll(std::vector<DeviceReading>& devices) {
  {
    std::lock_guard lock(mutex_);
    if (shutdowns_ > 0) ++calls_after_shutdown_;
    devices.insert(devices.end(), devices_.begin(), devices_.end());
    ++polls_;
  }
  // Notifies after the lock is released, so a woken waiter need not block on it.
  polled_.notify_all();
}

void FakeInputDriver::AttachWindow(ui::Window* window) {
  std::lock_guard lock(mutex_);
  if (shutdowns_ > 0) ++calls_after_shutdown_;
  window_ = window;
}

void FakeInputDriver::SetVibration(DeviceId id, uint16_t left, uint16_t right) {
  std::lock_guard lock(mutex_);
  if (shutdowns_ > 0) ++calls_after_shutdown_;
  vibration_calls_.push_back({id, left, right});
}

void FakeInputDriver::Shutdown() {
  std::lock_guard lock(mutex_);
  // Also the mark that the other driver calls test, and it counts repeated shutdowns.
  ++shutdowns_;
  window_ = nullptr;
  devices_.clear();
}

}  // namespace vela::input
