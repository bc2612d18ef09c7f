// The windowed application context: owns the UI thread's message loop and the queue of functions that any thread
// can hand to the UI thread.
//
// Ordering of posted functions. The loop works in batches; each turn of the loop first handles the platform's
// events (window, keyboard, mouse) and then runs one batch:
//   1. the functions posted with CallInUIThread, in the order they were posted. Functions posted with
//      CallInUIThread while the batch runs (by a running function or by another thread) run in the same batch;
//   2. then the functions posted with CallInUIThreadDeferred before the batch began, in the order they were
//      posted.
// A deferred function therefore never runs inside the batch (or the frame drawn in that turn of the loop) that
// posted it: it runs after everything that was already due, in the next turn. Use the deferred form for work that
// must not happen inside the current frame (opening a dialog from a dialog's draw callback) and for per-frame
// polling; a function that keeps re-posting itself with CallInUIThread starves the loop.
//
// Painting. Paint hooks (AddPaintHook) run once per turn of the loop, after the batch, in the order they were
// added; that is where windows draw their frame. While a paint hook is registered the loop does not sleep
// longer than the paint interval (one sixtieth of a second), so frames keep coming without events.
//
// Quitting. QuitFromUIThread ends RunMainMessageLoop as soon as the function (or event handler) that asked
// returns; whatever is still queued waits for ExecutePendingFunctionsFromUIThread. A quit asked before the loop
// starts makes the loop return at once. The first quit's exit code is the one the loop returns.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vela::ui {

class WindowedAppContext {
 public:
  WindowedAppContext(const WindowedAppContext&) = delete;
  WindowedAppContext& operator=(const WindowedAppContext&) = delete;
  virtual ~WindowedAppContext();

  // Prepares the platform for windows and the loop. False when that is impossible; the context is then unusable.
  virtual bool Initialize() = 0;
  // Runs the message loop on the UI thread until QuitFromUIThread; returns the exit code.
  virtual int RunMainMessageLoop() = 0;

  // True on the thread that constructed the context.
  bool IsInUIThread() const { return std::this_thread::get_id() == ui_thread_id_; }

  // From any thread: runs the function later on the UI thread (see the ordering above). False, and the function
  // is dropped, once the queue has been closed by a final ExecutePendingFunctionsFromUIThread or the destructor.
  bool CallInUIThread(std::function<void()> function);
  bool CallInUIThreadDeferred(std::function<void()> function);

  // Ends the message loop with the exit code. Meant for the UI thread; from another thread the request is posted
  // to the UI thread with CallInUIThread.
  void QuitFromUIThread(int exit_code = 0);
  bool HasQuitFromUIThread() const;

  // UI thread only: runs one batch of the queued functions (immediate ones, then the deferred ones). With
  // is_final the queue is closed first, so that everything queued runs once and later posts are refused; the
  // context is then being torn down. Does nothing when called from another thread.
  void ExecutePendingFunctionsFromUIThread(bool is_final = false);

  // Paint hooks (see the top of this file). Meant for the UI thread; a hook may add or remove hooks, itself
  // included: a hook removed during a paint is not called after its removal, one added runs from the next paint.
  using PaintHookId = uint64_t;
  static constexpr std::chrono::microseconds kPaintInterval{16667};
  PaintHookId AddPaintHook(std::function<void()> hook);
  void RemovePaintHook(PaintHookId id);
  bool HasPaintHooks() const;
  // Runs every paint hook once (the loop's draw step). UI thread only.
  void RunPaintHooks();

 protected:
  // The constructing thread becomes the UI thread.
  WindowedAppContext();

  // Wakes a loop that waits for platform events. Called with the queue lock held, from any thread, whenever a
  // function is posted or a quit is asked. A loop that waits with WaitForPendingFunctions needs nothing here.
  virtual void NotifyUILoopOfPendingFunctions() {}

  // One batch as described above. With stop_at_quit the batch stops right after a function that quit the loop.
  // Returns the number of functions run.
  std::size_t RunPendingBatch(bool stop_at_quit);
  bool HasPendingFunctions() const;
  // Blocks until a function is queued, a quit was asked or the queue was closed.
  void WaitForPendingFunctions();
  // As WaitForPendingFunctions, but returns at the deadline at the latest.
  void WaitForPendingFunctionsUntil(std::chrono::steady_clock::time_point deadline);
  int exit_code() const;
  bool IsQueueClosed() const;
  // Refuses further posts and stops the wake-ups; derived destructors call it first.
  void CloseQueue();

 private:
  bool Post(std::function<void()> function, bool deferred);
  // With the queue lock held: a function is queued, a quit was asked or the queue was closed.
  bool HasWorkLocked() const;
  // Closes the queue and hands over everything still queued.
  void CloseAndTakeQueue(std::deque<std::function<void()>>& immediate, std::deque<std::function<void()>>& deferred);

  const std::thread::id ui_thread_id_;
  mutable std::mutex mutex_;
  std::condition_variable pending_;
  std::deque<std::function<void()>> immediate_;
  std::deque<std::function<void()>> deferred_;
  bool closed_ = false;
  bool quit_ = false;
  int exit_code_ = 0;

  struct PaintHook {
    PaintHookId id;
    std::function<void()> hook;
  };
  mutable std::mutex paint_mutex_;
  std::vector<PaintHook> paint_hooks_;
  PaintHookId next_paint_hook_id_ = 1;
};

// The context of the real program: SDL2 video and events. Other threads wake the loop with a custom SDL event;
// SDL_QUIT (the desktop or a signal asking the program to end) closes every open window and ends the loop with
// exit code 0.
class SDLWindowedAppContext final : public WindowedAppContext {
 public:
  SDLWindowedAppContext();
  ~SDLWindowedAppContext() override;

  bool Initialize() override;
  int RunMainMessageLoop() override;

  bool initialized() const { return initialized_; }

 protected:
  void NotifyUILoopOfPendingFunctions() override;

 private:
  // Handles one SDL event (passed as a pointer to keep SDL out of this header).
  void HandleEvent(const void* sdl_event);
  // SDL came up on `fallback`, a driver that draws nowhere: opens the display that DISPLAY or WAYLAND_DISPLAY names,
  // trying again for a few seconds, and says why when it cannot (or that no display is named). True when SDL runs on
  // a driver that shows the window.
  bool OpenNamedDisplay(const std::string& fallback);

  std::atomic<bool> initialized_{false};
  uint32_t wake_event_type_ = 0;
  std::atomic<bool> wake_pending_{false};  // one wake event in SDL's queue is enough
};

// A context without a platform, for tests and tools: a deterministic queue. PumpOnce runs one batch and then the
// paint hooks; the loop waits for posts (at most one paint interval while paint hooks exist) and runs batches and
// paints until QuitFromUIThread.
class HeadlessAppContext final : public WindowedAppContext {
 public:
  HeadlessAppContext();
  ~HeadlessAppContext() override;

  bool Initialize() override { return true; }
  int RunMainMessageLoop() override;

  // One turn of the loop without waiting (the batch, then the paint hooks); returns the number of functions run.
  // UI thread only.
  std::size_t PumpOnce();

  // A platform that cannot open windows: the windows made for this context from now on fail to open.
  void set_windows_fail_to_open(bool fail) { windows_fail_to_open_ = fail; }
  bool windows_fail_to_open() const { return windows_fail_to_open_; }

 private:
  bool windows_fail_to_open_ = false;
};

}  // namespace vela::ui
