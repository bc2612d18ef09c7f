// The kernel objects every other kind builds on: a kind code, a reference count, and a signalled state that host
// threads (and the guest threads the runtime runs on host threads) wait on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

namespace vela::system {

inline constexpr uint32_t kWaitSuccess = 0x00000000u;
inline constexpr uint32_t kWaitTimeout = 0x00000102u;
// The answer of a wait on an object that has no signalled state (a file, a notification listener).
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

class XObject {
 public:
  // The kind of an object, in the console kernel's numbering where callers rely on it (an event is 2).
  enum class Type : uint32_t {
    kEvent = 2,
    kThread = 3,
    kSemaphore = 4,
    kFile = 5,
    kNotifyListener = 6,
    kEnumerator = 7,
  };

  XObject(const XObject&) = delete;
  XObject& operator=(const XObject&) = delete;

  Type type() const { return type_; }

  void Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one deletes the object.
  void Release();

  // Blocks until the object is signalled. A timeout (in 100 ns units, negative meaning relative as the console
  // counts it) of null waits without end. Returns kWaitSuccess or kWaitTimeout; kWaitFailed at once for a kind
  // that is never signalled.
  uint32_t Wait(uint32_t wait_reason, uint32_t processor_mode, bool alertable, const int64_t* timeout);
  bool signalled() const;

 protected:
  // The creator holds the first reference.
  explicit XObject(Type type) : type_(type) {}
  virtual ~XObject() = default;

  // Signals the object and wakes every waiter.
  void Signal();
  void Unsignal();
  // Runs `change` under the object's lock, then wakes every waiter to look again; returns what `change` returned.
  // `change` may read and write the kind's own state and call SetSignalledLocked.
  template <typename Change>
  auto ChangeState(Change&& change) {
    if constexpr (std::is_void_v<decltype(change())>) {
      {
        std::lock_guard lock(mutex_);
        change();
      }
      signalled_cv_.notify_all();
    } else {
      auto result = [&] {
        std::lock_guard lock(mutex_);
        return change();
      }();
      signalled_cv_.notify_all();
      return result;
    }
  }
  // With the object's lock held.
  void SetSignalledLocked(bool signalled) { signalled_ = signalled; }
  // With the object's lock held, once a wait found the object signalled: what that wait takes from it (an
  // automatic event its signal, a semaphore one count). Of several waiters woken together, only those that still
  // find the object signalled end their wait.
  virtual void TakeSignalLocked() {}
  // False for a kind that no wait ends on.
  virtual bool Waitable() const { return true; }

 private:
  const Type type_;
  std::atomic<int32_t> refs_{1};
  mutable std::mutex mutex_;
  std::condition_variable signalled_cv_;
  bool signalled_ = false;
};

// A reference to a kernel object that is released when the holder goes; null holds nothing.
template <typename T>
class object_ref {
 public:
  object_ref() = default;
  // Takes over a reference the caller holds (a new object's first, or a lookup's).
  explicit object_ref(T* object) : object_(object) {}
  object_ref(const object_ref& other) : object_(other.object_) {
    if (object_) object_->Retain();
  }
  object_ref(object_ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // A reference to a more particular kind converts to one of a more general kind.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  object_ref(const object_ref<U>& other) : object_(other.get()) {
    if (object_) object_->Retain();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  object_ref(object_ref<U>&& other) noexcept : object_(other.release()) {}
  object_ref& operator=(object_ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~object_ref() {
    if (object_) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller, who must release it.
  T* release() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

}  // namespace vela::system
