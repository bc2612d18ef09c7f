#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/task.h"

namespace {

using lumo::Task;

// Waits (bounded) until the task's job has ended.
void WaitUntilEnded(const Task& task) {
  for (int i = 0; i < 5000 && task.state.load() == lumo::Running; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(task.state.load(), lumo::Running);
}

TEST(LumoTask, NewTaskIsIdleAndEmpty) {
  Task task;
  EXPECT_EQ(task.state.load(), lumo::Idle);
  EXPECT_FALSE(task.cancel_requested.load());
  EXPECT_EQ(task.Status(), "");
  EXPECT_EQ(task.Progress(), -1.0f);
  std::string message = "untouched";
  EXPECT_EQ(task.Finish(&message), 0);
  EXPECT_EQ(message, "untouched");
}

TEST(LumoTask, ProgressIsDoneOverTotalOrMinusOneWhenUnknown) {
  struct Case {
    int64_t done, total;
    float expected;
  };
  for (const Case& c : {Case{50, 200, 0.25f}, Case{10, 0, -1.0f}, Case{10, -1, -1.0f}, Case{300, 200, 1.5f},
                        Case{0, 1, 0.0f}}) {
    SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
    Task task;
    task.done = c.done;
    task.total = c.total;
    EXPECT_FLOAT_EQ(task.Progress(), c.expected);
  }
}

TEST(LumoTask, ResultOfTheFunctionDecidesTheFinalState) {
  struct Case {
    const char* name;
    lumo::TaskFunction function;
    int state;
    std::string message;
  };
  const Case cases[] = {
      {"empty message", [](Task&) { return std::string(); }, lumo::Succeeded, ""},
      {"message", [](Task&) { return std::string("The disk is full."); }, lumo::Failed, "The disk is full."},
      {"standard exception", [](Task&) -> std::string { throw std::runtime_error("bad package"); }, lumo::Failed,
       "bad package"},
      {"other exception", [](Task&) -> std::string { throw 42; }, lumo::Failed, "Unexpected error"},
      {"empty function", lumo::TaskFunction(), lumo::Failed, std::bad_function_call().what()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task task;
    ASSERT_TRUE(task.Start("Working", c.function));
    WaitUntilEnded(task);
    EXPECT_EQ(task.state.load(), c.state);
    std::string message = "x";
    EXPECT_EQ(task.Finish(&message), c.state);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(task.state.load(), lumo::Idle);
    EXPECT_EQ(task.Finish(&message), 0);  // collected once only
  }
}

TEST(LumoTask, StatusAndProgressAreVisibleWhileTheJobRuns) {
  Task task;
  std::atomic<bool> release{false};
  std::atomic<bool> reported{false};
  ASSERT_TRUE(task.Start("Preparing", [&](Task& t) {
    t.SetStatus("Copying");
    t.done = 3;
    t.total = 4;
    reported = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string();
  }));
  while (!reported) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(task.state.load(), lumo::Running);
  EXPECT_EQ(task.Status(), "Copying");
  EXPECT_FLOAT_EQ(task.Progress(), 0.75f);
  EXPECT_EQ(task.Finish(), 0);  // still running: nothing changes
  EXPECT_EQ(task.state.load(), lumo::Running);
  release = true;
  WaitUntilEnded(task);
  EXPECT_EQ(task.Finish(), lumo::Succeeded);
}

TEST(LumoTask, StartResetsTheCountersAndTheStatus) {
  Task task;
  task.done = 7;
  task.total = 9;
  task.cancel_requested = true;
  std::atomic<bool> release{false};
  ASSERT_TRUE(task.Start("Reading the package", [&](Task&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string();
  }));
  EXPECT_EQ(task.Status(), "Reading the package");
  EXPECT_EQ(task.done.load(), 0);
  EXPECT_EQ(task.total.load(), 0);
  EXPECT_FALSE(task.cancel_requested.load());
  release = true;
  WaitUntilEnded(task);
  EXPECT_EQ(task.Finish(), lumo::Succeeded);
}

TEST(LumoTask, SecondStartWhileRunningIsRefusedAndNeverRuns) {
  Task task;
  std::atomic<bool> release{false};
  std::atomic<bool> second_ran{false};
  ASSERT_TRUE(task.Start("first", [&](Task&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string();
  }));
  EXPECT_FALSE(task.Start("second", [&](Task&) {
    second_ran = true;
    return std::string();
  }));
  EXPECT_EQ(task.Status(), "first");
  release = true;
  WaitUntilEnded(task);
  EXPECT_EQ(task.Finish(), lumo::Succeeded);
  EXPECT_FALSE(second_ran.load());
}

TEST(LumoTask, StartOverAnUncollectedResultDiscardsIt) {
  Task task;
  ASSERT_TRUE(task.Start("first", [](Task&) { return std::string("first failed"); }));
  WaitUntilEnded(task);
  ASSERT_TRUE(task.Start("second", [](Task&) { return std::string(); }));
  WaitUntilEnded(task);
  std::string message = "x";
  EXPECT_EQ(task.Finish(&message), lumo::Succeeded);
  EXPECT_EQ(message, "");
}

TEST(LumoTask, CancelledJobEndsCancelledAndKeepsItsMessage) {
  Task task;
  std::atomic<bool> started{false};
  ASSERT_TRUE(task.Start("Downloading", [&](Task& t) {
    started = true;
    while (!t.cancel_requested) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string("Cancelled.");
  }));
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  task.cancel_requested = true;  // what the owner's Cancel button does
  WaitUntilEnded(task);
  EXPECT_EQ(task.state.load(), lumo::Cancelled);
  std::string message;
  EXPECT_EQ(task.Finish(&message), lumo::Cancelled);
  EXPECT_EQ(message, "Cancelled.");
}

TEST(LumoTask, CancelledJobWithEmptyMessageIsStillCancelled) {
  Task task;
  ASSERT_TRUE(task.Start("Copying", [](Task& t) {
    while (!t.cancel_requested) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string();
  }));
  task.Cancel();  // waits for the worker
  EXPECT_EQ(task.state.load(), lumo::Cancelled);
  EXPECT_EQ(task.Finish(), lumo::Cancelled);  // no pointer: the message is dropped
  EXPECT_EQ(task.state.load(), lumo::Idle);
}

TEST(LumoTask, DestroyingARunningTaskCancelsAndWaitsForTheJob) {
  std::atomic<bool> job_returned{false};
  {
    Task task;
    ASSERT_TRUE(task.Start("Installing", [&](Task& t) {
      while (!t.cancel_requested) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      job_returned = true;
      return std::string();
    }));
  }
  EXPECT_TRUE(job_returned.load());
}

// Waits (bounded) until the condition holds; true when it does.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// What the tests see of an owner let go of: its job and its end, shared with the test so it outlives the owner.
struct LetGoRecord {
  int kind = 0;                   // the randomized test's kind of job
  std::atomic<bool> open{false};  // the job may return
  std::atomic<bool> job_returned{false};
  std::atomic<int> destroyed{0};
  std::atomic<int> state_when_destroyed{-1};
  std::atomic<bool> returned_when_destroyed{false};
  std::mutex mutex;
  std::thread::id job_thread;
  std::thread::id destroyed_on;
};

// An object that holds a task, as the launcher's update controller does.
struct TaskOwner {
  explicit TaskOwner(std::shared_ptr<LetGoRecord> record_in) : record(std::move(record_in)) {}
  ~TaskOwner() {
    record->state_when_destroyed = task.state.load();
    record->returned_when_destroyed = record->job_returned.load();
    {
      std::lock_guard lock(record->mutex);
      record->destroyed_on = std::this_thread::get_id();
    }
    ++record->destroyed;
  }
  std::shared_ptr<LetGoRecord> record;
  Task task;
};

// A job that waits until its record is opened. Every test opens its records on every path; the bound (longer than
// any run of the tests) only keeps a broken test from leaving the job behind for ever.
std::string WaitForOpen(Task&, LetGoRecord& record) {
  {
    std::lock_guard lock(record.mutex);
    record.job_thread = std::this_thread::get_id();
  }
  WaitUntil([&] { return record.open.load(); }, std::chrono::seconds(600));
  record.job_returned = true;
  return std::string();
}

// Owners let go of by tests that ran before have ended (none of them waits long).
void ExpectNoOwnerHeld() { ASSERT_TRUE(WaitUntil([] { return lumo::LetGoOwnersHeld() == 0; })); }

TEST(LumoTask, AnOwnerLetGoOfWhileItsJobRunsIsHeldUntilTheJobEndsThenGoesOnTheJobsThread) {
  ExpectNoOwnerHeld();
  auto record = std::make_shared<LetGoRecord>();
  auto owner = std::make_unique<TaskOwner>(record);
  ASSERT_TRUE(owner->task.Start("Checking", [record](Task& t) { return WaitForOpen(t, *record); }));
  Task& task = owner->task;
  task.LetGo(std::move(owner));  // returns at once: nothing waits for the job
  EXPECT_EQ(lumo::LetGoOwnersHeld(), 1u);
  EXPECT_EQ(record->destroyed.load(), 0) << "the owner is kept while its job runs";
  record->open = true;
  ASSERT_TRUE(WaitUntil([&] { return record->destroyed.load() != 0; }));
  EXPECT_EQ(record->destroyed.load(), 1);
  EXPECT_TRUE(record->returned_when_destroyed.load());
  EXPECT_EQ(record->state_when_destroyed.load(), lumo::Succeeded);
  {
    std::lock_guard lock(record->mutex);
    EXPECT_EQ(record->destroyed_on, record->job_thread) << "the job's own thread ends the owner: nothing joins it";
  }
  EXPECT_EQ(lumo::LetGoOwnersHeld(), 0u);
}

TEST(LumoTask, AnOwnerLetGoOfWithNoJobRunningGoesAtOnce) {
  ExpectNoOwnerHeld();
  struct Case {
    const char* name;
    bool start;
    bool collect;
  };
  for (const Case& c : {Case{"never started", false, false}, Case{"ended, not collected", true, false},
                        Case{"ended and collected", true, true}}) {
    SCOPED_TRACE(c.name);
    auto record = std::make_shared<LetGoRecord>();
    record->open = true;
    auto owner = std::make_unique<TaskOwner>(record);
    Task& task = owner->task;
    if (c.start) {
      ASSERT_TRUE(task.Start("Checking", [record](Task& t) { return WaitForOpen(t, *record); }));
      WaitUntilEnded(task);
      if (c.collect) EXPECT_EQ(task.Finish(), lumo::Succeeded);
    }
    task.LetGo(std::move(owner));
    EXPECT_EQ(record->destroyed.load(), 1);
    EXPECT_NE(record->state_when_destroyed.load(), lumo::Running);
    std::lock_guard lock(record->mutex);
    EXPECT_EQ(record->destroyed_on, std::this_thread::get_id());
    EXPECT_EQ(lumo::LetGoOwnersHeld(), 0u);
  }
}

// What the job function holds has gone before its end can be seen: an owner that goes right after frees nothing
// that the function still uses.
TEST(LumoTask, WhatTheJobHoldsGoesBeforeItsEndIsPublished) {
  // Captured by the function; tells in what state the task was when it went.
  struct Watch {
    const Task* task;
    std::shared_ptr<std::atomic<int>> state_seen;
    ~Watch() { *state_seen = task->state.load(); }
  };
  auto seen = std::make_shared<std::atomic<int>>(-1);
  Task task;
  std::shared_ptr<Watch> watch(new Watch{&task, seen});
  ASSERT_TRUE(task.Start("Working", [watch = std::move(watch)](Task&) { return std::string("7"); }));
  WaitUntilEnded(task);
  EXPECT_EQ(seen->load(), lumo::Running);
  std::string message;
  EXPECT_EQ(task.Finish(&message), lumo::Failed);
  EXPECT_EQ(message, "7");
}

std::uint32_t EnvNumber(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

// Owners let go of from several threads at random moments of their jobs: some jobs end at once, some after a
// while, some when asked to stop, some only when the test opens them. Every owner goes exactly once, never before
// its job returned, and none is held once every job has ended. PUGIL_LET_GO_SEED picks the run and
// PUGIL_LET_GO_ROUNDS its length.
TEST(LumoTask, OwnersLetGoOfAtRandomMomentsEachGoOnceAfterTheirJobReturned) {
  ExpectNoOwnerHeld();
  const std::uint32_t seed = EnvNumber("PUGIL_LET_GO_SEED", 8301);
  const std::uint32_t rounds = EnvNumber("PUGIL_LET_GO_ROUNDS", 60);
  SCOPED_TRACE("PUGIL_LET_GO_SEED=" + std::to_string(seed));
  constexpr int kThreads = 4;
  std::vector<std::vector<std::shared_ptr<LetGoRecord>>> records(kThreads);
  std::vector<std::thread> owners;
  for (int t = 0; t < kThreads; ++t) {
    owners.emplace_back([&, t] {
      std::mt19937 random(seed * 31u + static_cast<std::uint32_t>(t));
      for (std::uint32_t i = 0; i < rounds; ++i) {
        auto record = std::make_shared<LetGoRecord>();
        records[t].push_back(record);
        const int kind = static_cast<int>(random() % 4);
        record->kind = kind;
        const auto pause = std::chrono::microseconds(random() % 1500);
        if (kind != 3) record->open = true;
        auto owner = std::make_unique<TaskOwner>(record);
        Task& task = owner->task;
        const bool started = task.Start("Working", [record, kind, pause](Task& running) {
          if (kind == 1) std::this_thread::sleep_for(pause);
          if (kind == 2) WaitUntil([&] { return running.cancel_requested.load(); });
          return WaitForOpen(running, *record);
        });
        EXPECT_TRUE(started);
        if (!started) continue;
        if (random() % 2) std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
        if (kind == 2 || random() % 3 == 0) task.cancel_requested = true;
        task.LetGo(std::move(owner));
      }
    });
  }
  for (std::thread& thread : owners) thread.join();
  // The jobs that wait for the test have not returned: their owners are all still held.
  size_t waiting = 0;
  for (auto& list : records) {
    for (auto& record : list) {
      if (record->kind != 3) continue;
      ++waiting;
      EXPECT_EQ(record->destroyed.load(), 0);
    }
  }
  EXPECT_GE(lumo::LetGoOwnersHeld(), waiting);
  for (auto& list : records) {
    for (auto& record : list) record->open = true;
  }
  ASSERT_TRUE(WaitUntil([] { return lumo::LetGoOwnersHeld() == 0; }, std::chrono::seconds(60)));
  int checked = 0;
  for (auto& list : records) {
    for (auto& record : list) {
      SCOPED_TRACE("owner " + std::to_string(checked++));
      ASSERT_TRUE(WaitUntil([&] { return record->destroyed.load() != 0; }));
      EXPECT_EQ(record->destroyed.load(), 1);
      EXPECT_TRUE(record->returned_when_destroyed.load());
      EXPECT_NE(record->state_when_destroyed.load(), lumo::Running);
    }
  }
}

}  // namespace
