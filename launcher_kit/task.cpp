#include "launcher_kit/task.h"

#include <exception>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace lumo {

namespace {

// The owners let go of while their job ran, each with the task it holds. An entry goes when its job has ended.
struct LetGoOwners {
  std::mutex mutex;
  std::vector<std::pair<const Task*, std::shared_ptr<void>>> held;
};

// Never destroyed: a job let go of may still end while the process exits, and what it holds stays reachable.
LetGoOwners& Owners() {
  static LetGoOwners* const owners = new LetGoOwners();
  return *owners;
}

// On a job's thread once its end is published: the owner of a task let go of goes now, and the task with it.
void ReleaseLetGoOwner(const Task* task) {
  std::shared_ptr<void> owner;
  {
    LetGoOwners& owners = Owners();
    std::lock_guard<std::mutex> lock(owners.mutex);
    for (auto entry = owners.held.begin(); entry != owners.held.end(); ++entry) {
      if (entry->first != task) continue;
      owner = std::move(entry->second);
      owners.held.erase(entry);
      break;
    }
  }
  owner.reset();  // outside the lock: the owner's destructor may let go of another task
}

}  // namespace

size_t LetGoOwnersHeld() {
  LetGoOwners& owners = Owners();
  std::lock_guard<std::mutex> lock(owners.mutex);
  return owners.held.size();
}

Task::~Task() { Cancel(); }

void Task::LetGo(std::shared_ptr<void> owner) {
  {
    LetGoOwners& owners = Owners();
    std::lock_guard<std::mutex> lock(owners.mutex);
    // The job publishes its end before it looks for its owner under this lock: one that still runs here finds it.
    if (state.load() == Running && worker_.joinable()) {
      worker_.detach();  // the job's thread destroys the task (with its owner): nothing joins it
      owners.held.emplace_back(this, std::move(owner));
      return;
    }
  }
  owner.reset();  // an ended job's worker is joined here, at once
}

bool Task::Start(std::string status_text, TaskFunction function) {
  if (state.load() == Running) return false;
  // A job that ended without being collected: its result is dropped.
  if (worker_.joinable()) worker_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status_text_ = std::move(status_text);
    result_message_.clear();
  }
  cancel_requested.exchange(false);
  done.exchange(0);
  total.exchange(0);
  state.exchange(Running);
  try {
    worker_ = std::thread(&Task::RunWorker, this, std::move(function));
  } catch (...) {
    // Nothing runs, so the task must not stay Running: a later Start would be refused for ever.
    state.exchange(Idle);
    throw;
  }
  return true;
}

void Task::RunWorker(TaskFunction function) {
  std::string message;
  try {
    message = function(*this);  // an empty function throws std::bad_function_call here
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unexpected error";
  }
  // What the job holds goes before its end is published: the owner may go right after that.
  function = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_message_ = std::move(message);
  }
  // The message is in place before the final state is published.
  int32_t final_state;
  if (cancel_requested.load()) {
    final_state = Cancelled;
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    final_state = result_message_.empty() ? Succeeded : Failed;
  }
  state.exchange(final_state);
  // Nothing of this task is touched from here on: once let go of, it goes with its owner.
  ReleaseLetGoOwner(this);
}

void Task::SetStatus(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_text_ = std::move(text);
}

std::string Task::Status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_text_;
}

float Task::Progress() const {
  const int64_t t = total.load();
  if (t < 1) return -1.0f;
  return static_cast<float>(static_cast<double>(done.load()) / static_cast<double>(t));
}

int Task::Finish(std::string* result_message) {
  const int32_t found = state.load();
  if (found < Succeeded) return 0;
  if (worker_.joinable()) worker_.join();
  if (result_message) {
    std::lock_guard<std::mutex> lock(mutex_);
    *result_message = result_message_;
  }
  state.exchange(Idle);
  return found;
}

void Task::Cancel() {
  cancel_requested.exchange(true);
  if (worker_.joinable()) worker_.join();
}

}  // namespace lumo
