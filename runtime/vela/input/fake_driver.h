// A driver whose devices a test scripts: it connects and disconnects devices and sets their reports from any
// thread, and sees what the input system asked of the driver (its motor speeds included).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime/vela/input/driver.h"

namespace vela::input {

class FakeInputDriver final : public InputDriver {
 public:
  struct VibrationCall {
    DeviceId id = 0;
    uint16_t left = 0;
    uint16_t right = 0;
    bool operator==(const VibrationCall&) const = default;
  };

  // Adds a device after those already connected (with a neutral report); a connected id is left as it is.
  void Connect(DeviceId id, DeviceKind kind = DeviceKind::kGamepad);
  void Disconnect(DeviceId id);
  // The report of a connected device; ignored for others.
  void SetReport(DeviceId id, const GamepadReport& report);

  uint64_t polls() const;
  // Waits until Poll has run at least `count` times in all; false when `timeout_ms` passed first.
  bool WaitForPolls(uint64_t count, uint32_t timeout_ms) const;
  ui::Window* attached_window() const;
  int shutdowns() const;
  // Every SetVibration the driver was given, in order, for whatever id.
  std::vector<VibrationCall> vibration_calls() const;
  // Driver calls that came after Shutdown (which the input system never makes).
  int calls_after_shutdown() const;

  void Poll(std::vector<DeviceReading>& devices) override;
  void AttachWindow(ui::Window* window) override;
  void SetVibration(DeviceId id, uint16_t left, uint16_t right) override;
  void Shutdown() override;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable polled_;
  std::vector<DeviceReading> devices_;
  uint64_t polls_ = 0;
  ui::Window* window_ = nullptr;
  int shutdowns_ = 0;
  std::vector<VibrationCall> vibration_calls_;
  int calls_after_shutdown_ = 0;
};

}  // namespace vela::input
