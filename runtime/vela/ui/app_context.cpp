#include "runtime/vela/ui/app_context.h"

#include <utility>

#include "runtime/vela/logging.h"

namespace vela::ui {

WindowedAppContext::WindowedAppContext() : ui_thread_id_(std::this_thread::get_id()) {}

WindowedAppContext::~WindowedAppContext() { CloseQueue(); }

bool WindowedAppContext::Post(std::function<void()> function, bool deferred) {
  if (!function) {
    return false;
  }
  std::lock_guard lock(mutex_);
  if (closed_) {
    return false;
  }
  (deferred ? deferred_ : immediate_).push_back(std::move(function));
  pending_.notify_all();
  NotifyUILoopOfPendingFunctions();
  return true;
}

bool WindowedAppContext::CallInUIThread(std::function<void()> function) { return Post(std::move(function), false); }

bool WindowedAppContext::CallInUIThreadDeferred(std::function<void()> function) {
  return Post(std::move(function), true);
}

void WindowedAppContext::QuitFromUIThread(int exit_code) {
  if (!IsInUIThread()) {
    CallInUIThread([this, exit_code] { QuitFromUIThread(exit_code); });
    return;
  }
  std::lock_guard lock(mutex_);
  if (quit_) {
    return;
  }
  quit_ = true;
  exit_code_ = exit_code;
  pending_.notify_all();
  if (!closed_) {
    NotifyUILoopOfPendingFunctions();
  }
}

bool WindowedAppContext::HasQuitFromUIThread() const {
  std::lock_guard lock(mutex_);
  return quit_;
}

int WindowedAppContext::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

bool WindowedAppContext::HasPendingFunctions() const {
  std::lock_guard lock(mutex_);
  return !immediate_.empty() || !deferred_.empty();
}

void WindowedAppContext::WaitForPendingFunctions() {
  std::unique_lock lock(mutex_);
  pending_.wait(lock, [this] { return quit_ || closed_ || !immediate_.empty() || !deferred_.empty(); });
}

void WindowedAppContext::CloseQueue() {
  std::deque<std::function<void()>> dropped_immediate;
  std::deque<std::function<void()>> dropped_deferred;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped_immediate.swap(immediate_);
    dropped_deferred.swap(deferred_);
    pending_.notify_all();
  }
  // The dropped closures are destroyed here, outside the lock: their captures may post or take other locks.
}

std::size_t WindowedAppContext::RunPendingBatch(bool stop_at_quit) {
  std::deque<std::function<void()>> deferred;
  {
    std::lock_guard lock(mutex_);
    if (stop_at_quit && quit_) {
      return 0;
    }
    deferred.swap(deferred_);
  }
  // When a function throws, the deferred functions that have not run yet go back to the front of the queue, so
  // nothing posted is lost on the way out.
  struct Restore {
    WindowedAppContext* context;
    std::deque<std::function<void()>>* rest;
    ~Restore() {
      if (rest->empty()) {
        return;
      }
      std::lock_guard lock(context->mutex_);
      if (context->closed_) {
        return;
      }
      context->deferred_.insert(context->deferred_.begin(), std::make_move_iterator(rest->begin()),
                                std::make_move_iterator(rest->end()));
      rest->clear();
    }
  } restore{this, &deferred};

  std::size_t ran = 0;
  for (;;) {
    std::function<void()> function;
    {
      std::lock_guard lock(mutex_);
      if (stop_at_quit && quit_) {
        return ran;
      }
      if (immediate_.empty()) {
        break;
      }
      function = std::move(immediate_.front());
      immediate_.pop_front();
    }
    function();
    ++ran;
  }
  while (!deferred.empty()) {
    if (stop_at_quit && HasQuitFromUIThread()) {
      return ran;
    }
    std::function<void()> function = std::move(deferred.front());
    deferred.pop_front();
    function();
    ++ran;
  }
  return ran;
}

void WindowedAppContext::ExecutePendingFunctionsFromUIThread(bool is_final) {
  if (!IsInUIThread()) {
    LogWarn("core", "ExecutePendingFunctionsFromUIThread called outside the UI thread; ignored");
    return;
  }
  if (!is_final) {
    RunPendingBatch(false);
    return;
  }
  std::deque<std::function<void()>> immediate;
  std::deque<std::function<void()>> deferred;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    immediate.swap(immediate_);
    deferred.swap(deferred_);
    pending_.notify_all();
  }
  for (auto& function : immediate) {
    function();
  }
  for (auto& function : deferred) {
    function();
  }
}

HeadlessAppContext::HeadlessAppContext() = default;

HeadlessAppContext::~HeadlessAppContext() { CloseQueue(); }

int HeadlessAppContext::RunMainMessageLoop() {
  if (!IsInUIThread()) {
    LogError("core", "RunMainMessageLoop called outside the UI thread");
    return 1;
  }
  while (!HasQuitFromUIThread()) {
    WaitForPendingFunctions();
    if (RunPendingBatch(true) == 0 && !HasQuitFromUIThread() && !HasPendingFunctions()) {
      // The queue was closed under the loop: nothing can ever arrive again.
      break;
    }
  }
  return exit_code();
}

std::size_t HeadlessAppContext::PumpOnce() {
  if (!IsInUIThread()) {
    LogWarn("core", "HeadlessAppContext::PumpOnce called outside the UI thread; ignored");
    return 0;
  }
  return RunPendingBatch(true);
}

}  // namespace vela::ui
