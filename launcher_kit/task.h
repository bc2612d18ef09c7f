// A background job of the launcher kit: one worker thread runs a task function while the user interface keeps
// drawing; the owner polls the state, the progress and the status text once per frame, may ask the job to stop,
// and collects the result message with Finish once the job has ended. An owner that must not wait for a job
// (one on the network) lets go of itself with LetGo: it is kept, reachable, until the job has ended, and goes then.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace lumo {

enum TaskState : int32_t {
  Idle = 0,
  Running = 1,
  Succeeded = 2,
  Failed = 3,
  Cancelled = 4,
};

class Task;

// Returns an empty text when the job succeeded, otherwise a sentence for the user.
using TaskFunction = std::function<std::string(Task&)>;

class Task {
 public:
  Task() = default;
  // Asks a running job to stop and waits until it has returned.
  ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Starts the function on a new worker thread. Refused (false, the function is dropped) while a job runs. A job
  // that ended but was never collected is joined and its result discarded. Throws std::system_error when the
  // thread cannot be created; the task is then Idle again.
  bool Start(std::string status_text, TaskFunction function);

  void SetStatus(std::string text);
  std::string Status() const;
  std::string StatusText() const { return Status(); }  // the launcher's name for it

  // done / total; -1.0 while the total is unknown (below 1). Not clamped.
  float Progress() const;

  // 0 while the task is Idle or Running (nothing changes). Otherwise joins the worker, hands out the result
  // message, makes the task Idle and returns the state it ended in (Succeeded, Failed or Cancelled).
  int Finish(std::string* result_message = nullptr);

  // Sets the cancel flag and waits for the worker. Owner thread only, like Start and Finish.
  void Cancel();

  // Hands over the object that holds this task (`owner` owns it) without waiting for the job. While a job runs,
  // the owner is kept in the process-wide list of owners let go of (LetGoOwnersHeld) until the job has ended, and
  // is destroyed then on the job's own thread; otherwise it is destroyed here at once. Owner thread only; nothing
  // may use the task or its owner afterwards. The job is not asked to stop: set cancel_requested first for that.
  void LetGo(std::shared_ptr<void> owner);

  // Read and written directly by the owner and by task functions.
  std::atomic<int32_t> state{Idle};
  std::atomic<bool> cancel_requested{false};
  std::atomic<int64_t> done{0};
  std::atomic<int64_t> total{0};

 private:
  void RunWorker(TaskFunction function);

  std::thread worker_;
  mutable std::mutex mutex_;
  std::string status_text_;
  std::string result_message_;
};

// How many owners let go of (Task::LetGo) wait for their job to end. Any thread.
size_t LetGoOwnersHeld();

}  // namespace lumo
