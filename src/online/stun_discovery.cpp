/*
 * Runs the STUN name lookup away from the caller and hands the result over through a shared
 * StunLookup. Start creates the lookup, the job fills it in, and Take polls it and moves a useful
 * result into the cache. Only the StunLookup is guarded by a mutex; in_flight and cached are not.
 */
#include "src/online/stun_discovery.h"

#include <thread>

#include "src/online/ipv4.h"
#include "src/online/stun.h"

namespace pugil::online {

void StunLookupJob::Run() {
  // Resolving happens before the lock is taken, so Take never waits for a slow lookup.
  std::vector<netplay::Endpoint> servers = resolver ? resolver(list) : ResolveStunServers(list);
  std::lock_guard lock(lookup->mutex);
  lookup->servers = std::move(servers);
  lookup->done = true;
}

std::vector<netplay::Endpoint> ResolveStunServers(const std::string& list) {
  std::vector<netplay::Endpoint> endpoints;
  for (const StunServer& server : ParseStunServers(list)) {
    const uint32_t address = ResolveIpv4(server.host);
    if (address != 0) {
      endpoints.push_back({address, server.port});
    }
  }
  return endpoints;
}

void StunDiscovery::Start(const StunResolver& resolver, const std::string& list, bool run_inline) {
  if (cached || in_flight) {
    return;
  }
  in_flight = std::make_shared<StunLookup>();
  // The job holds its own copies and a share of the lookup, so the detached thread can outlive the
  // caller's arguments and the StunDiscovery.
  auto job = std::make_unique<StunLookupJob>(StunLookupJob{in_flight, resolver, list});
  if (run_inline) {
    job->Run();
    return;
  }
  std::thread([job = std::move(job)] { job->Run(); }).detach();
}

std::optional<std::vector<netplay::Endpoint>> StunDiscovery::Take() {
  if (in_flight) {
    std::vector<netplay::Endpoint> servers;
    {
      std::lock_guard lock(in_flight->mutex);
      if (!in_flight->done) {
        return std::nullopt;
      }
      servers = in_flight->servers;
    }
    // Released after the lock's scope, since this may destroy the mutex. An empty result is not
    // cached, so the next Start tries again.
    in_flight.reset();
    if (!cached && !servers.empty()) {
      cached = servers;
    }
    if (!cached) {
      return servers;
    }
  }
  if (cached) {
    return cached;
  }
  return std::vector<netplay::Endpoint>();
}

}  // namespace pugil::online
