// How the online service starts the player's connection test: the request it hands the test runner, and the
// detached thread that runs the test and leaves its result where the service's worker collects it. The runner
// and its report are the service's own; they enter here as a callable and a type.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "src/online/connection_report.h"
#include "src/online/identity.h"
#include "src/online/upnp.h"

namespace pugil::online {

// This port names no public STUN servers of its own: the list is empty unless PUGIL_STUN names some.
inline constexpr const char* kDefaultStunServers = "";

struct ConnectionTestRequest {
  std::string lobby_url;
  Identity identity;
  std::string player_name;  // as the service signs in, with "-2" for a second instance
  std::string guest;
  int32_t build = 1;
  std::string stun_servers = kDefaultStunServers;
  bool upnp = true;
  std::vector<uint16_t> ports = {7001, 7002};
  std::function<net::upnp::Status(uint16_t port)> upnp_mapper = [](uint16_t port) {
    return net::upnp::ProbePortMapping(port);
  };
  // This PC's address towards the internet, to tell whether STUN saw it unchanged; LocalIpv4Address when empty.
  std::function<uint32_t()> local_address;
};

// What the service's configuration gives the request.
struct ConnectionTestSource {
  std::string lobby_url;
  Identity identity;
  std::string player_name;
  std::string guest;
  int32_t build = 1;
  std::string stun_servers;
  bool upnp = true;
  std::vector<uint16_t> ports = {7001, 7002};
};

ConnectionTestRequest BuildConnectionTestRequest(const ConnectionTestSource& source);

// The player's connection test: the identity, the lobby service's health and a sign-in on a link of its own, a UDP
// port, the public endpoint by STUN and a UPnP mapping, each with its own time-out. Blocks for seconds; it shares
// nothing with the running service and keeps nothing between runs.
ConnectionReport RunConnectionTest(const ConnectionTestRequest& request);

// "7001 or 7002"; "7001, 7002 or 7003"; one port alone; nothing for none.
std::string FormatUdpPortList(const std::vector<uint16_t>& ports);

// Shared between the service and the test's thread; guarded by its mutex.
template <typename Report>
struct TestState {
  std::mutex mutex;
  bool done = false;
  std::optional<Report> report;  // absent when the runner failed
  std::string error;             // the failure's text
};

template <typename Report>
using ConnectionTestRunner = std::function<Report(const ConnectionTestRequest&)>;

// The test thread's own share: runs the test once, keeps its report or the text of what it threw, then is dropped.
template <typename Report>
struct ConnectionTestJob {
  std::shared_ptr<TestState<Report>> state;
  ConnectionTestRunner<Report> runner;
  ConnectionTestRequest request;

  void Run() {
    std::optional<Report> report;
    std::string error;
    try {
      report = runner(request);
    } catch (const std::exception& failure) {
      error = failure.what();
    } catch (...) {
      error = "unknown error";
    }
    std::lock_guard lock(state->mutex);
    state->report = std::move(report);
    state->error = std::move(error);
    state->done = true;
  }
};

// Runs the job at once with run_inline, else on a new detached thread (a thread that cannot be created throws
// std::system_error from here).
template <typename Report>
void StartConnectionTestJob(std::shared_ptr<TestState<Report>> state, ConnectionTestRunner<Report> runner,
                            ConnectionTestRequest request, bool run_inline) {
  auto job = std::make_unique<ConnectionTestJob<Report>>(
      ConnectionTestJob<Report>{std::move(state), std::move(runner), std::move(request)});
  if (run_inline) {
    job->Run();
    return;
  }
  std::thread([job = std::move(job)] { job->Run(); }).detach();
}

// The worker's collection: when the test is done, its report (or its error) is taken and the state released.
template <typename Report>
bool CollectConnectionTest(std::shared_ptr<TestState<Report>>& state, std::optional<Report>& report,
                           std::string& error) {
  if (!state) {
    return false;
  }
  {
    std::lock_guard lock(state->mutex);
    if (!state->done) {
      return false;
    }
    report = std::move(state->report);
    error = std::move(state->error);
  }
  state.reset();
  return true;
}

}  // namespace pugil::online
