#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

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

}  // namespace
