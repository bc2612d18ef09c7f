/*
 * Checks how a connection test request is filled in and how a job hands its result back.
 * StartConnectionTestJob and CollectConnectionTest meet in a shared TestState: the job stores a
 * report or an error text there, and collecting hands the outcome to the caller and drops the
 * caller's pointer. The job code takes the report type as a template argument, so a one-field
 * Report is enough. A promise holds the threaded runner back so that the state can be looked at
 * before the job ends.
 */
#include "src/online/connection_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace pugil::online {
namespace connection_test_test {

// Stands for the service's connection report.
struct Report {
  std::string verdict;
};

TEST(ConnectionTestRequest, DefaultsAndWhatTheServiceFillsIn) {
  const ConnectionTestRequest defaults;
  EXPECT_EQ(defaults.build, 1);
  EXPECT_EQ(defaults.stun_servers, "");
  EXPECT_TRUE(defaults.upnp);
  EXPECT_EQ(defaults.ports, (std::vector<uint16_t>{7001, 7002}));
  EXPECT_TRUE(defaults.upnp_mapper);

  ConnectionTestSource source;
  source.lobby_url = "ws://127.0.0.1:9/";
  source.identity.friend_code = "ABCD-EFGH";
  source.player_name = "Player-2";
  source.guest = "tu023";
  // Build, STUN list, UPnP flag and ports differ from the defaults checked above, so a field that
  // is not copied fails its check.
  source.build = 3;
  source.stun_servers = "127.0.0.1:3478";
  source.upnp = false;
  source.ports = {7101, 7102};
  const ConnectionTestRequest request = BuildConnectionTestRequest(source);
  EXPECT_EQ(request.lobby_url, "ws://127.0.0.1:9/");
  EXPECT_EQ(request.identity.friend_code, "ABCD-EFGH");
  EXPECT_EQ(request.player_name, "Player-2");
  EXPECT_EQ(request.guest, "tu023");
  EXPECT_EQ(request.build, 3);
  EXPECT_EQ(request.stun_servers, "127.0.0.1:3478");
  EXPECT_FALSE(request.upnp);
  EXPECT_EQ(request.ports, (std::vector<uint16_t>{7101, 7102}));
  EXPECT_TRUE(request.upnp_mapper);
}

TEST(ConnectionTestJob, KeepsTheReportOrWhatTheRunnerThrew) {
  struct Case {
    const char* name;
    ConnectionTestRunner<Report> runner;
    std::optional<std::string> verdict;
    std::string error;
  };
  // A return value, an exception with a text, and a thrown int, which has no text to pass on and
  // so ends as a fixed message.
  const Case cases[] = {
      {"report", [](const ConnectionTestRequest& r) { return Report{"ready " + r.guest}; }, "ready base013", ""},
      {"standard exception", [](const ConnectionTestRequest&) -> Report { throw std::runtime_error("no route"); },
       std::nullopt, "no route"},
      {"anything else", [](const ConnectionTestRequest&) -> Report { throw 7; }, std::nullopt, "unknown error"},
  };
  for (const Case& c : cases) {
    auto state = std::make_shared<TestState<Report>>();
    ConnectionTestRequest request;
    request.guest = "base013";
    StartConnectionTestJob<Report>(state, c.runner, request, true);
    {
      std::lock_guard lock(state->mutex);
      EXPECT_TRUE(state->done) << c.name;  // inline: done before the start returns
    }
    std::optional<Report> report;
    std::string error;
    ASSERT_TRUE(CollectConnectionTest(state, report, error)) << c.name;
    // Collecting a finished job clears the pointer, so the second collect below finds nothing and
    // returns false.
    EXPECT_FALSE(state) << c.name;
    EXPECT_EQ(report.has_value(), c.verdict.has_value()) << c.name;
    if (report) EXPECT_EQ(report->verdict, *c.verdict) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_FALSE(CollectConnectionTest(state, report, error)) << c.name;
  }
}

TEST(ConnectionTestJob, RunsOnItsOwnThreadAndOutlivesTheServicesPointer) {
  // Keeps the runner blocked until set_value. The first collect must therefore return false at
  // once; if it waited for the job, the test would hang.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto state = std::make_shared<TestState<Report>>();
  std::weak_ptr<TestState<Report>> watch = state;
  StartConnectionTestJob<Report>(
      state,
      [released](const ConnectionTestRequest&) {
        released.wait();
        return Report{"done"};
      },
      ConnectionTestRequest(), false);
  std::optional<Report> report;
  std::string error;
  EXPECT_FALSE(CollectConnectionTest(state, report, error));
  state.reset();  // the service lets go; the thread keeps its own share
  EXPECT_FALSE(watch.expired());
  release.set_value();
  // The thread gives up its share at some point after the runner returns, so the test polls, for
  // at least 5 s before it gives up.
  for (int i = 0; i < 5000 && !watch.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.expired());
}

}  // namespace connection_test_test
}  // namespace pugil::online
