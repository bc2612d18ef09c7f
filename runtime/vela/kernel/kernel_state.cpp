/*
 * Holds the running title's module, input system and overlapped completions, and publishes one
 * kernel state through a global pointer. Deferred requests pass through a queue to a single worker
 * thread, which runs them and posts their results to guest memory. The queue has its own mutex, so
 * a slow request does not block the module and input getters. Destruction unpublishes the state,
 * drains the queue, joins the worker and only then closes the handles.
 */
#include "runtime/vela/kernel/kernel_state.h"

#include <atomic>
#include <utility>

#include "runtime/console/kernel/imports.h"
#include "runtime/vela/kernel/status.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/ppc/posted_word.h"

namespace vela::system {

namespace {

// Not an owning pointer: whoever sets it keeps the state alive, and the destructor clears it.
std::atomic<KernelState*> g_kernel_state{nullptr};

constexpr uint32_t kErrorIoPending = 997;

// Writes the outcome into an overlapped record; nothing without guest memory or a record.
void PostOverlapped(memory::Memory* memory, uint32_t overlapped, uint32_t result) {
  if (memory == nullptr || !memory->initialized() || overlapped == 0) return;
  uint8_t* base = memory->virtual_membase();
  Store32(base, overlapped + 24, result);
  Store32(base, overlapped + 4, 0);
  // The result word last: a guest that polls it finds the rest in place once it no longer reads pending.
  StoreRelease32(base, overlapped, result);
}

}  // namespace

UserModule::UserModule(std::string virtual_path, std::filesystem::path host_path, xex::XexHeader header)
    : virtual_path_(std::move(virtual_path)), host_path_(std::move(host_path)), header_(std::move(header)) {}

std::string UserModule::name() const { return host_path_.filename().string(); }

uint32_t UserModule::GetOptHeader(uint32_t key, std::span<const uint8_t>* out_data) const {
  auto data = header_.GetOptionalHeaderData(key);
  // A caller that only wants to know whether the key exists may pass null.
  if (out_data) *out_data = data ? *data : std::span<const uint8_t>();
  return data ? kStatusSuccess : kStatusNotFound;
}

KernelState::KernelState(memory::Memory* memory) : memory_(memory) {}

KernelState::~KernelState() {
  // A kernel state that goes away must not stay reachable.
  KernelState* self = this;
  // Clears the pointer only if it still names this state; a newer state that has taken its place
  // stays published.
  g_kernel_state.compare_exchange_strong(self, nullptr);
  {
    std::lock_guard lock(deferred_mutex_);
    // Set under the mutex so that the worker cannot check the flag, miss the change and then sleep
    // through the notification.
    deferred_stop_ = true;
  }
  deferred_cv_.notify_all();
  // The worker exists only once a deferred request has been made.
  if (deferred_worker_.joinable()) deferred_worker_.join();
  // The title's handles close with it, after the last completion that might still have used one.
  object_table()->Clear();
}

void KernelState::BroadcastNotification(uint32_t id, uint32_t data) {
  guest::console::BroadcastNotification(id, data);
}

void KernelState::CompleteOverlappedImmediate(uint32_t overlapped, uint32_t result) {
  PostOverlapped(memory_, overlapped, result);
}

void KernelState::CompleteOverlappedDeferred(std::function<uint32_t()> run, uint32_t overlapped,
                                             std::function<void()> before, std::function<void()> after) {
  if (overlapped != 0 && memory_ != nullptr && memory_->initialized()) {
    // Must come before the request is queued: otherwise the worker could post its result first and
    // this store would turn it back to pending for good.
    Store32(memory_->virtual_membase(), overlapped, kErrorIoPending);
  }
  {
    std::lock_guard lock(deferred_mutex_);
    deferred_.push_back({std::move(run), overlapped, std::move(before), std::move(after)});
    // Started on first use, under the lock, so two simultaneous requests cannot start two workers.
    if (!deferred_worker_.joinable()) deferred_worker_ = std::thread([this] { RunDeferredCompletions(); });
  }
  deferred_cv_.notify_one();
}

void KernelState::RunDeferredCompletions() {
  for (;;) {
    DeferredCompletion completion;
    {
      std::unique_lock lock(deferred_mutex_);
      // After a stop the wait no longer blocks, and the loop goes on until the queue is empty.
      deferred_cv_.wait(lock, [this] { return deferred_stop_ || !deferred_.empty(); });
      // Requests still queued at the end are completed all the same: their guests may be waiting on them.
      if (deferred_.empty()) return;
      // Moved out so that the callbacks run without the lock; they may queue further requests
      // themselves.
      completion = std::move(deferred_.front());
      deferred_.pop_front();
    }
    if (completion.before) completion.before();
    // Without a function to run, the request completes with result 0.
    const uint32_t result = completion.run ? completion.run() : 0;
    PostOverlapped(memory_, completion.overlapped, result);
    if (completion.after) completion.after();
  }
}

uint32_t KernelState::title_id() const {
  std::lock_guard lock(mutex_);
  return executable_module_ ? executable_module_->title_id() : 0;
}

std::shared_ptr<UserModule> KernelState::GetExecutableModule() const {
  std::lock_guard lock(mutex_);
  return executable_module_;
}

void KernelState::SetExecutableModule(std::shared_ptr<UserModule> module) {
  std::lock_guard lock(mutex_);
  executable_module_ = std::move(module);
}

std::shared_ptr<input::InputSystem> KernelState::input_system() const {
  std::lock_guard lock(mutex_);
  return input_system_;
}

void KernelState::SetInputSystem(std::shared_ptr<input::InputSystem> input_system) {
  std::shared_ptr<input::InputSystem> previous;
  {
    std::lock_guard lock(mutex_);
    // The old system is handed out of the locked scope, so if this was its last reference, its
    // destructor runs without the mutex and may call back into the kernel state.
    previous = std::exchange(input_system_, std::move(input_system));
  }
}

KernelState* kernel_state() { return g_kernel_state.load(); }

void SetKernelState(KernelState* state) { g_kernel_state.store(state); }

}  // namespace vela::system
