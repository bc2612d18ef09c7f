// The kernel objects every other kind builds on: a kind code, a reference count, and a signalled state that host
// threads (and the guest threads the runtime runs on host threads) wait on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vela::system {

inline constexpr uint32_t kWaitSuccess = 0x00000000u;
inline constexpr uint32_t kWaitTimeout = 0x00000102u;

class XObject {
 public:
  // The kind of an object, in the console kernel's numbering where callers rely on it (an event is 2).
  enum class Type : uint32_t {
    kEvent = 2,
    kThread = 3,
  };

  XObject(const XObject&) = delete;
  XObject& operator=(const XObject&) = delete;

  Type type() const { return type_; }

  void Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one deletes the object.
  void Release();

  // Blocks until the object is signalled. A timeout (in 100 ns units, negative meaning relative as the console
  // counts it) of null waits without end. Returns kWaitSuccess or kWaitTimeout.
  uint32_t Wait(uint32_t wait_reason, uint32_t processor_mode, bool alertable, const int64_t* timeout);
  bool signalled() const;

 protected:
  // The creator holds the first reference.
  explicit XObject(Type type) : type_(type) {}
  virtual ~XObject() = default;
  // Signals the object and wakes every waiter.
  void Signal();
  void Unsignal();
  // True for an object whose signal is taken by the one wait it ends.
  virtual bool WaitTakesSignal() const { return false; }

 private:
  const Type type_;
  std::atomic<int32_t> refs_{1};
  mutable std::mutex mutex_;
  std::condition_variable signalled_cv_;
  bool signalled_ = false;
};

}  // namespace vela::system
