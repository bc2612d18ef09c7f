// What the launcher's Online and Bug Report pages need from the online service client: the process-wide service's
// state (friend requests, lobby endpoint, capabilities), the friend-code and online-name rules, and the three
// incident calls with the online identity. The state comes from the running OnlineService through the hooks that
// HooksFor makes; the incident calls go through a replaceable IncidentService, whose default reaches nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/online/identity.h"
#include "src/online/online_names.h"
#include "src/online/service_address.h"
#include "src/reports/sent_reports.h"

namespace pugil {

namespace online {

class LobbyChannel;
class OnlineService;

struct IncidentServiceConfig {
  std::string endpoint;
  std::string guest;
  int32_t build = 0;
  std::string version;
  std::string platform;
  std::string player_name;
  std::function<std::unique_ptr<LobbyChannel>(const std::string& endpoint)> connector;
  int32_t sign_in_timeout_ms = 0;
  int32_t request_timeout_ms = 0;
  std::function<void(const std::string&)> log;
};

// One status check. answered: false when nothing was asked, no usable identity signed in, no connection could be
// made, the sign-in was refused, or the request failed with "link_lost" or "timeout". supported: false when the
// service refused the request with "bad_request" or signed in saying it takes no reports. It tells about the
// statuses only: whether a report can be sent is the filing's own answer.
struct StatusCheck {
  bool answered = false;
  bool supported = true;
  std::vector<ReportStatusRecord> statuses;
};

struct SentReportRead {
  bool ok = false;
  std::optional<std::vector<BugReportField>> fields;  // none when the service no longer holds the report
};

// The incident calls. They block until their exchange ends and are called only on the bug-report page's worker
// threads, so an implementation must be safe to call from several threads at once. Each signs in with the identity
// it is given before its one request, as the service takes requests only from a signed-in link.
class IncidentService {
 public:
  virtual ~IncidentService() = default;
  virtual Identity LoadOrCreateIdentity(const std::filesystem::path& user_data_folder) = 0;
  virtual BugReportReceipt FileBugReport(const IncidentServiceConfig& config, const Identity& identity,
                                         const BugReportPackage& package) = 0;
  virtual StatusCheck FetchReportStatuses(const IncidentServiceConfig& config, const Identity& identity,
                                          const std::vector<TrackedReport>& reports) = 0;
  virtual SentReportRead FetchSentReport(const IncidentServiceConfig& config, const Identity& identity,
                                         const TrackedReport& report) = 0;
};

// The incident calls over a short lobby link of their own (the config's connector, OpenLobbyLink when empty): a
// sign-in, then one request. They never use or disturb the online service's own link.
std::shared_ptr<IncidentService> MakeLobbyIncidentService();

// The process-wide incident service; null puts the default back, MakeLobbyIncidentService's. Without a lobby
// endpoint it reaches nothing: a send finds no connection (Unreachable) and a check no answer.
void SetIncidentService(std::shared_ptr<IncidentService> service);
std::shared_ptr<IncidentService> GetIncidentService();

// What the launcher reads of the process-wide online service. Each member may be empty.
struct OnlineServiceHooks {
  std::function<bool()> has_incoming_friend_requests;
  std::function<std::string()> own_friend_code;
  // Empty until the service has reported its capabilities; then whether it takes bug reports.
  std::function<std::optional<bool>()> takes_bug_reports;
  std::function<std::string()> lobby_endpoint;
};
void SetOnlineServiceHooks(OnlineServiceHooks hooks);
OnlineServiceHooks GetOnlineServiceHooks();
// The hooks that read the service's own state copies: friend requests waiting for an answer, the friend code it
// signed in with, and whether it takes bug reports once it has announced its capabilities. The lobby endpoint
// stays the environment's, the address the service itself was given. Reading them contacts nothing.
OnlineServiceHooks HooksFor(std::shared_ptr<OnlineService> service);

// The lobby endpoint: the hook's when set, else the environment's PUGIL_LOBBY when not empty, else empty.
std::string LobbyEndpoint();

// A lobby service is named and its address can be used (LobbyAddressRefusal): online play can be on.
bool LobbyServiceUsable();

}  // namespace online
}  // namespace pugil
