// Host side of the console kernel stand-in: the handle table and its objects (semaphores, events, files,
// threads), the calling thread's last error, the guest memory that allocations come from, the host folder
// that stands for "game:", and the controller and sign-in state the system reports.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vela::memory {
class Memory;
}

namespace guest::console {

// Win32-style codes the system API layer reports.
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorTooManyPosts = 298;
inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitTimeout = 0x102;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// A kernel object a handle can name. Waitable objects override Wait.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waits up to `timeout_ms` (kInfinite: no limit); kWaitObject0 when signalled, kWaitTimeout otherwise.
  virtual uint32_t Wait(uint32_t /*timeout_ms*/) { return kWaitFailed; }
};

// Signalled state with a condition variable; subclasses say what signalled means and what a wait takes.
class WaitableObject : public KernelObject {
 public:
  uint32_t Wait(uint32_t timeout_ms) override;

 protected:
  virtual bool IsSignalledLocked() const = 0;
  virtual void AcquireLocked() {}
  std::mutex mutex_;
  std::condition_variable cv_;
};

class Semaphore : public WaitableObject {
 public:
  Semaphore(int32_t initial, int32_t maximum) : count_(initial), maximum_(maximum) {}
  // False when the release would pass the maximum.
  bool Release(int32_t count, int32_t* previous);

 private:
  bool IsSignalledLocked() const override { return count_ > 0; }
  void AcquireLocked() override { --count_; }
  int32_t count_;
  int32_t maximum_;
};

class Event : public WaitableObject {
 public:
  Event(bool manual_reset, bool signalled) : manual_(manual_reset), signalled_(signalled) {}
  void Set();
  void Reset();

 private:
  bool IsSignalledLocked() const override { return signalled_; }
  void AcquireLocked() override {
    if (!manual_) signalled_ = false;
  }
  bool manual_;
  bool signalled_;
};

// A guest thread: signalled when its routine has returned.
class Thread : public WaitableObject {
 public:
  void Finish(uint32_t exit_code);
  uint32_t exit_code() const { return exit_code_; }

 private:
  bool IsSignalledLocked() const override { return done_; }
  bool done_ = false;
  uint32_t exit_code_ = 0;
};

// An open host file.
class File : public KernelObject {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() override;
  int fd() const { return fd_; }
  uint64_t position = 0;  // for reads and writes without an overlapped record

 private:
  int fd_;
};

// The handle table. Handles are never 0 or 0xFFFFFFFF.
uint32_t AddObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupObject(uint32_t handle);
template <typename T>
std::shared_ptr<T> LookupAs(uint32_t handle) {
  return std::dynamic_pointer_cast<T>(LookupObject(handle));
}
bool CloseObject(uint32_t handle);

// The calling thread's last error.
void SetLastError(uint32_t code);
uint32_t GetLastError();

// Guest memory that heap blocks, thread stacks and physical allocations come from. Without one, every
// allocation fails.
void AttachMemory(vela::memory::Memory* memory);
vela::memory::Memory* AttachedMemory();

// The host folder that stands for the "game:" device.
void SetGameFolder(const std::filesystem::path& folder);
std::filesystem::path GameFolder();
// The host path for a guest path on the "game:" device, found letter-case-blind segment by segment. Segments
// that are missing keep their spelling (for files about to be created). Returns 0, or the error to report:
// any other device, a parent segment or an empty name is refused.
uint32_t ResolveGuestPath(const std::string& guest_path, std::filesystem::path* host_path);

// The performance counter (50 MHz, like the console's time base); tests may put their own clock in place.
uint64_t PerformanceFrequency();
uint64_t PerformanceCounter();
void SetPerformanceCounterSource(std::function<uint64_t()> source);

// Sign-in state of users 0..3 (0 = not signed in, 1 = signed in locally). User 0 starts signed in.
void SetSigninState(uint32_t user, uint32_t state);
uint32_t SigninState(uint32_t user);

// Controller state the system reports for pads 0..3.
struct PadState {
  bool connected = false;
  uint16_t buttons = 0;
  uint8_t left_trigger = 0;
  uint8_t right_trigger = 0;
  int16_t left_x = 0, left_y = 0, right_x = 0, right_y = 0;
};
void SetPadState(uint32_t pad, const PadState& state);
PadState GetPadState(uint32_t pad, uint32_t* packet);
struct Vibration {
  uint16_t left = 0;
  uint16_t right = 0;
};
void SetVibration(uint32_t pad, Vibration vibration);
Vibration LastVibration(uint32_t pad);
struct Keystroke {
  uint16_t virtual_key = 0;
  uint16_t unicode = 0;
  uint16_t flags = 0;
  uint8_t user = 0;
  uint8_t hid_code = 0;
};
void PushKeystroke(const Keystroke& keystroke);
bool PopKeystroke(Keystroke* keystroke);

// Back to the starting state: every handle closed, queues emptied, settings at their defaults.
void ResetKernel();

}  // namespace guest::console
