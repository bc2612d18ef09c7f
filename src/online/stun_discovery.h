// The name lookup of the STUN servers for a match's endpoint discovery. The servers are resolved once, on a
// thread of their own, and the service keeps the first non-empty result for its whole life.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"

namespace pugil::online {

using StunResolver = std::function<std::vector<netplay::Endpoint>(const std::string& list)>;

// What one lookup shares between the service and its thread.
struct StunLookup {
  std::mutex mutex;
  bool done = false;
  std::vector<netplay::Endpoint> servers;  // in list order
};

// The thread's own share: run once, then dropped.
struct StunLookupJob {
  std::shared_ptr<StunLookup> lookup;
  StunResolver resolver;
  std::string list;

  void Run();
};

// The default resolver: the list's entries in order, dotted addresses as they are, names through the system's
// lookup (IPv4 only); entries that resolve to nothing are left out, repeats stay.
std::vector<netplay::Endpoint> ResolveStunServers(const std::string& list);

// The lookup state the service keeps: the lookup in flight and the cached servers.
struct StunDiscovery {
  std::shared_ptr<StunLookup> in_flight;
  std::optional<std::vector<netplay::Endpoint>> cached;  // set once, by the first lookup that found a server

  // At match start: starts a lookup unless servers are cached or one is in flight. With run_inline the job runs on
  // the calling thread, else on a detached thread. An empty resolver means ResolveStunServers.
  void Start(const StunResolver& resolver, const std::string& list, bool run_inline);
  // Every step while discovering: the servers to hand to the STUN exchange, or nothing while the lookup runs.
  std::optional<std::vector<netplay::Endpoint>> Take();
};

}  // namespace pugil::online
