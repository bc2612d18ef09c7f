/*
 * Hands functions from any thread to one UI thread, which runs them in batches and calls the paint
 * hooks between batches. Posts go into one of two queues and wake the loop, which empties them
 * through RunPendingBatch until a quit or a closed queue ends it. mutex_ guards the queues and the
 * quit and closed flags, paint_mutex_ guards the hook list, and posted functions and hooks are
 * called with neither held, so they may call back into the context.
 */
#include "runtime/vela/ui/app_context.h"

#include <utility>

#include "runtime/vela/logging.h"

namespace vela::ui {

WindowedAppContext::WindowedAppContext() : ui_thread_id_(std::this_thread::get_id()) {}

WindowedAppContext::~WindowedAppContext() { CloseQueue(); }

// The closed check, the push and the wake-up share one lock, so once CloseQueue has returned no
// post can reach the virtual NotifyUILoopOfPendingFunctions of an object being destroyed. An
// override must not call methods that take mutex_, which is not recursive.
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
  // A derived context may already be shutting down once the queue is closed, so only pending_ is
  // signalled then.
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

bool WindowedAppContext::IsQueueClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool WindowedAppContext::HasPendingFunctions() const {
  std::lock_guard lock(mutex_);
  return !immediate_.empty() || !deferred_.empty();
}

// closed_ counts as work because a closed queue takes no more posts: a waiter that ignored it
// could sleep forever.
bool WindowedAppContext::HasWorkLocked() const {
  return quit_ || closed_ || !immediate_.empty() || !deferred_.empty();
}

void WindowedAppContext::WaitForPendingFunctions() {
  std::unique_lock lock(mutex_);
  pending_.wait(lock, [this] { return HasWorkLocked(); });
}

void WindowedAppContext::WaitForPendingFunctionsUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  pending_.wait_until(lock, deadline, [this] { return HasWorkLocked(); });
}

WindowedAppContext::PaintHookId WindowedAppContext::AddPaintHook(std::function<void()> hook) {
  // Ids start at 1, so 0 can stand for no hook, and passing it to RemovePaintHook matches nothing.
  if (!hook) {
    return 0;
  }
  std::lock_guard lock(paint_mutex_);
  PaintHookId id = next_paint_hook_id_++;
  paint_hooks_.push_back({id, std::move(hook)});
  return id;
}

void WindowedAppContext::RemovePaintHook(PaintHookId id) {
  std::function<void()> removed;  // destroyed outside the lock
  std::lock_guard lock(paint_mutex_);
  for (auto it = paint_hooks_.begin(); it != paint_hooks_.end(); ++it) {
    if (it->id == id) {
      removed = std::move(it->hook);
      paint_hooks_.erase(it);
      return;
    }
  }
}

bool WindowedAppContext::HasPaintHooks() const {
  std::lock_guard lock(paint_mutex_);
  return !paint_hooks_.empty();
}

void WindowedAppContext::RunPaintHooks() {
  if (!IsInUIThread()) {
    return;
  }
  // The ids are copied first because hooks can change the list while it is walked. With hooks 1, 2
  // and 3, if hook 1 removes 2 and adds 4, the lookup for 2 finds nothing, 3 still runs and 4
  // waits for the next paint.
  std::vector<PaintHookId> ids;
  {
    std::lock_guard lock(paint_mutex_);
    ids.reserve(paint_hooks_.size());
    for (const PaintHook& entry : paint_hooks_) {
      ids.push_back(entry.id);
    }
  }
  for (PaintHookId id : ids) {
    std::function<void()> hook;
    {
      std::lock_guard lock(paint_mutex_);
      for (const PaintHook& entry : paint_hooks_) {
        if (entry.id == id) {
          hook = entry.hook;  // a copy: the hook may remove itself while it runs
          break;
        }
      }
    }
    if (hook) {
      hook();
    }
  }
}

void WindowedAppContext::CloseAndTakeQueue(std::deque<std::function<void()>>& immediate,
                                           std::deque<std::function<void()>>& deferred) {
  std::lock_guard lock(mutex_);
  closed_ = true;
  immediate.swap(immediate_);
  deferred.swap(deferred_);
  pending_.notify_all();
}

void WindowedAppContext::CloseQueue() {
  std::deque<std::function<void()>> dropped_immediate;
  std::deque<std::function<void()>> dropped_deferred;
  CloseAndTakeQueue(dropped_immediate, dropped_deferred);
  // The dropped closures are destroyed here, outside the lock: their captures may post or take other locks.
}

std::size_t WindowedAppContext::RunPendingBatch(bool stop_at_quit) {
  std::deque<std::function<void()>> deferred;
  {
    std::lock_guard lock(mutex_);
    if (stop_at_quit && quit_) {
      return 0;
    }
    // Taking the deferred queue before anything runs fixes this batch's share. With A immediate
    // and D deferred, if A posts B immediate and E deferred, the order is A, B, D, the result is
    // 3, and E stays in deferred_ for the next batch.
    deferred.swap(deferred_);
  }
  // When a function throws, the deferred functions that have not run yet go back to the front of the queue, so
  // nothing posted is lost on the way out.
  struct Restore {
    WindowedAppContext* context;
    std::deque<std::function<void()>>* rest;
    // Also does its work when a quit ends the batch early: with D2 and D3 left and E posted
    // meanwhile, deferred_ becomes D2, D3, E.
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
    // Removed before the call, so a function that throws is not put back by Restore and run again.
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
  // Passing false lets functions left over after a quit still run.
  if (!is_final) {
    RunPendingBatch(false);
    return;
  }
  std::deque<std::function<void()>> immediate;
  std::deque<std::function<void()>> deferred;
  CloseAndTakeQueue(immediate, deferred);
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
    const bool painting = HasPaintHooks();
    if (painting) {
      WaitForPendingFunctionsUntil(std::chrono::steady_clock::now() + kPaintInterval);
    } else {
      WaitForPendingFunctions();
    }
    // Without paint hooks the wait ends only for work, a quit or a closed queue, so a turn that
    // finds nothing means closed. With hooks it may just be the paint interval running out, so the
    // closed flag is asked for as well.
    if (RunPendingBatch(true) == 0 && !HasQuitFromUIThread() && !HasPendingFunctions() &&
        (!painting || IsQueueClosed())) {
      // The queue was closed under the loop: nothing can ever arrive again.
      break;
    }
    if (!HasQuitFromUIThread()) {
      RunPaintHooks();
    }
  }
  return exit_code();
}

std::size_t HeadlessAppContext::PumpOnce() {
  if (!IsInUIThread()) {
    LogWarn("core", "HeadlessAppContext::PumpOnce called outside the UI thread; ignored");
    return 0;
  }
  std::size_t ran = RunPendingBatch(true);
  // A function in the batch may have quit, and then no further frame is painted.
  if (!HasQuitFromUIThread()) {
    RunPaintHooks();
  }
  return ran;
}

}  // namespace vela::ui
