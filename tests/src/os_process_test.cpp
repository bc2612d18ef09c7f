#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "os/process.h"

namespace {

TEST(OsProcess, ArgumentsReachTheProgramUntouched) {
  const std::string tricky = "a b \"c\" 'd' $(echo e) `f` ; g | h > i";
  const auto result = pugil::os::RunProcess({"printf", "%s|", tricky, "second"}, true);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, tricky + "|second|");
}

TEST(OsProcess, ExitCodesAndMissingPrograms) {
  EXPECT_EQ(pugil::os::RunProcess({"false"}, false).exit_code, 1);
  const auto missing = pugil::os::RunProcess({"pugil-no-such-program"}, true);
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(pugil::os::RunProcess({}, true).started);
  EXPECT_FALSE(pugil::os::StartDetachedProcess({"pugil-no-such-program"}));
  EXPECT_TRUE(pugil::os::StartDetachedProcess({"true"}));
}

TEST(OsProcess, ADetachedProcessReportsItsExitStatus) {
  std::promise<int> exited;
  auto status = exited.get_future();
  ASSERT_TRUE(pugil::os::StartDetachedProcess({"sh", "-c", "exit 3"}, [&](int code) { exited.set_value(code); }));
  ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(status.get(), 3);
  bool called = false;
  EXPECT_FALSE(pugil::os::StartDetachedProcess({"pugil-no-such-program"}, [&](int) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(OsProcess, ChildProcessIsEndedByItsOwner) {
  pugil::os::ChildProcess child;
  ASSERT_TRUE(child.Start({"sleep", "30"}));
  EXPECT_TRUE(child.Alive());
  const auto start = std::chrono::steady_clock::now();
  child.Terminate();
  EXPECT_FALSE(child.Alive());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  ASSERT_TRUE(child.Start({"true"}));
  for (int i = 0; i < 500 && child.Alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(child.Alive());
}

}  // namespace
