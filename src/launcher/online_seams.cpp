#include "src/launcher/online_seams.h"

#include <cstdlib>
#include <mutex>

#include "src/launcher/bug_reports.h"

namespace pugil::online {

namespace {

// Reaches nothing: a send finds no connection and a check no answer.
class NoIncidentService final : public IncidentService {
 public:
  Identity LoadOrCreateIdentity(const std::filesystem::path&) override {
    Identity identity;
    identity.message = "the online service is not available in this build";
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

bool IsFriendCodeSymbol(char c) { return (c >= '2' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O'); }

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

std::string LobbyEndpoint() {
  const OnlineServiceHooks hooks = GetOnlineServiceHooks();
  if (hooks.lobby_endpoint) return hooks.lobby_endpoint();
  const char* value = std::getenv("PUGIL_LOBBY");
  return value && *value ? std::string(value) : std::string();
}

std::string NormalizeFriendCode(std::string_view text) {
  std::string symbols;
  for (char c : text) {
    if (c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!IsFriendCodeSymbol(c) || symbols.size() == 8) return {};
    symbols.push_back(c);
  }
  if (symbols.size() != 8) return {};
  return symbols.substr(0, 4) + "-" + symbols.substr(4);
}

std::string SanitizeOnlineName(std::string_view text) {
  std::string kept;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) continue;
    kept.push_back(c);
    if (kept.size() == 16) break;
  }
  return kept.empty() ? std::string("Player") : kept;
}

}  // namespace pugil::online
