#include "src/launcher/online_seams.h"

#include <cstdlib>
#include <mutex>

#include "src/launcher/bug_reports.h"
#include "src/online/online_service.h"

namespace pugil::online {

namespace {

// Reaches nothing: a send finds no connection and a check no answer.
class NoIncidentService final : public IncidentService {
 public:
  Identity LoadOrCreateIdentity(const std::filesystem::path&) override {
    Identity identity;
    identity.error = "the online service is not available in this build";
    return identity;
  }
  BugReportReceipt FileBugReport(const IncidentServiceConfig& config, const Identity&,
                                 const BugReportPackage&) override {
    if (config.log) config.log("Bug report: no connection (the online service is not available)");
    BugReportReceipt receipt;
    receipt.status = 3;
    return receipt;
  }
  StatusCheck FetchReportStatuses(const IncidentServiceConfig&, const std::vector<TrackedReport>&) override {
    return {};
  }
  SentReportRead FetchSentReport(const IncidentServiceConfig&, const TrackedReport&) override { return {}; }
};

std::mutex& SeamMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<IncidentService>& ServiceSlot() {
  static std::shared_ptr<IncidentService> service;
  return service;
}
OnlineServiceHooks& HooksSlot() {
  static OnlineServiceHooks hooks;
  return hooks;
}

}  // namespace

void SetIncidentService(std::shared_ptr<IncidentService> service) {
  std::lock_guard lock(SeamMutex());
  ServiceSlot() = std::move(service);
}

std::shared_ptr<IncidentService> GetIncidentService() {
  std::lock_guard lock(SeamMutex());
  if (!ServiceSlot()) ServiceSlot() = std::make_shared<NoIncidentService>();
  return ServiceSlot();
}

void SetOnlineServiceHooks(OnlineServiceHooks hooks) {
  std::lock_guard lock(SeamMutex());
  HooksSlot() = std::move(hooks);
}

OnlineServiceHooks GetOnlineServiceHooks() {
  std::lock_guard lock(SeamMutex());
  return HooksSlot();
}

OnlineServiceHooks HooksFor(std::shared_ptr<OnlineService> service) {
  OnlineServiceHooks hooks;
  if (!service) return hooks;
  hooks.has_incoming_friend_requests = [service] { return !service->TakeSnapshot().incoming_requests.empty(); };
  hooks.own_friend_code = [service] { return service->TakeSnapshot().friend_code; };
  hooks.takes_bug_reports = [service]() -> std::optional<bool> {
    const ServiceCapabilities caps = service->Capabilities();
    if (!caps.known) return std::nullopt;
    return caps.bug_reports;
  };
  return hooks;
}

std::string LobbyEndpoint() {
  const OnlineServiceHooks hooks = GetOnlineServiceHooks();
  if (hooks.lobby_endpoint) return hooks.lobby_endpoint();
  const char* value = std::getenv("PUGIL_LOBBY");
  return value && *value ? std::string(value) : std::string();
}

}  // namespace pugil::online
