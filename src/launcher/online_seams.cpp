/*
 * Carries out the incident calls over short lobby links and holds the process-wide incident
 * service and online hooks. Each network call builds its own IncidentSession, which connects,
 * signs in, sends one numbered request and polls until the matching reply, a lost link or the
 * deadline; its destructor closes the link. Failures travel as short error codes, which the calls
 * turn into outcomes or flags. The two process-wide slots share one mutex, and their getters hand
 * out copies, so nothing runs under the lock on a caller's behalf. The lobby endpoint is looked up
 * through those hooks first and the environment second.
 */
#include "src/launcher/online_seams.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "src/online/lobby_link.h"
#include "src/online/message_parser.h"
#include "src/online/online_service.h"
#include "src/online/requests.h"
#include "src/online/service_address.h"

namespace pugil::online {

namespace {

using Clock = std::chrono::steady_clock;

// Upper limit of one status request. With 35 tracked reports the first 30 in the caller's order
// are asked about and the other 5 are left out of the request.
constexpr size_t kMaxStatusReports = 30;

// One short connection to the lobby service; closed when it goes.
class IncidentSession {
 public:
  explicit IncidentSession(const IncidentServiceConfig& config) : config_(config) {}
  // Closing here covers every early return of the incident calls.
  ~IncidentSession() {
    if (channel_) channel_->Close();
  }

  // Blocks until the link reports itself open (event kind 0), reports its end (kind 3, with the
  // reason in its data when it has one) or the time runs out. The timeout must be positive: with 0
  // the deadline has passed before the first poll.
  bool Connect(std::string* error) {
    channel_ = config_.connector ? config_.connector(config_.endpoint) : OpenLobbyLink(config_.endpoint);
    if (!channel_) return Fail(error, "unreachable");
    // SignIn starts the same timeout afresh for its reply, so with 5000 ms connecting and signing
    // in can take about 10 seconds together.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(config_.sign_in_timeout_ms);
    for (;;) {
      if (Clock::now() >= deadline) return Fail(error, "timeout");
      ChannelEvent event;
      if (!channel_->Poll(event)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (event.kind == 0) return true;
      if (event.kind == 3) return Fail(error, event.data.empty() ? std::string("unreachable") : event.data);
    }
  }

  // The "ok" reply to the request; nothing, with the error, for anything else.
  std::optional<ServerMessage> Request(const std::function<std::string(int32_t)>& build, int32_t timeout_ms,
                                       std::string& error) {
    if (!channel_) {
      error = "link_lost";
      return std::nullopt;
    }
    const int32_t seq = next_seq_++;
    channel_->SendText(build(seq));
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      // Checked on every pass, so a steady stream of unrelated messages cannot stretch the wait
      // past the deadline.
      if (Clock::now() >= deadline) {
        error = "timeout";
        return std::nullopt;
      }
      ChannelEvent event;
      if (!channel_->Poll(event)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (event.kind == 3) {
        error = "link_lost";
        return std::nullopt;
      }
      if (event.kind != 1) continue;
      std::optional<ServerMessage> message = ParseServerMessage(event.data);
      // Anything that is not the reply to this very request is passed over, not taken as a
      // failure. The hello carries number 1 and the request after it number 2, so while 2 is
      // awaited a reply to 1 is ignored.
      if (!message || message->kind != MessageKind::Reply || message->re != seq) continue;
      if (message->code == "ok") return message;
      // A refusal hands on the service's own code; callers compare it or map it to an outcome.
      error = message->code;
      return std::nullopt;
    }
  }

  // The greeting of this link: the reply that signs it in, or nothing with the error. The service takes the
  // incident requests only on a link that signed in first. Presence stays off: the link only asks.
  std::optional<ServerMessage> SignIn(const Identity& identity, std::string& error) {
    HelloFields hello;
    hello.guest = config_.guest;
    hello.build = config_.build;
    hello.player = identity.friend_code;
    hello.token = identity.token;
    hello.name = SanitizeOnlineName(config_.player_name);
    hello.version = config_.version;
    hello.platform = config_.platform;
    hello.presence = false;
    return Request([&](int32_t seq) { return BuildHello(seq, hello); }, config_.sign_in_timeout_ms, error);
  }

  // Connect, then SignIn; nothing without a usable identity.
  std::optional<ServerMessage> ConnectAndSignIn(const Identity& identity, std::string& error) {
    // Tested before connecting, so an unusable identity opens no link and its own error is what
    // the caller sees.
    if (!identity.usable()) {
      error = identity.error;
      return std::nullopt;
    }
    if (!Connect(&error)) return std::nullopt;
    return SignIn(identity, error);
  }

 private:
  static bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
  }

  // Held by reference: the config must outlive the session.
  const IncidentServiceConfig& config_;
  std::unique_ptr<LobbyChannel> channel_;
  int32_t next_seq_ = 1;
};

// Keeps no state between calls: each one works on its own session and result, so calls on several
// threads share nothing in this object.
class LobbyIncidentService final : public IncidentService {
 public:
  Identity LoadOrCreateIdentity(const std::filesystem::path& user_data_folder) override {
    // The qualified name picks the free function; without it the method would call itself.
    return online::LoadOrCreateIdentity(user_data_folder);
  }

  BugReportReceipt FileBugReport(const IncidentServiceConfig& config, const Identity& identity,
                                 const BugReportPackage& package) override {
    const auto log = [&config](const std::string& line) {
      if (config.log) config.log(line);
    };
    BugReportReceipt receipt;
    // Identity, connection and sign-in are taken one by one here instead of through
    // ConnectAndSignIn, because each failure gets a different outcome: Failed, Unreachable, or the
    // one mapped from the error code.
    if (!identity.usable()) {
      log("Bug report: no online identity (" + identity.error + ")");
      receipt.outcome = BugReportOutcome::Failed;
      return receipt;
    }
    IncidentSession session(config);
    std::string error;
    if (!session.Connect(&error)) {
      log("Bug report: no connection (" + error + ")");
      receipt.outcome = BugReportOutcome::Unreachable;
      return receipt;
    }
    const std::optional<ServerMessage> greeted = session.SignIn(identity, error);
    if (!greeted) {
      log("Bug report: sign-in refused (" + error + ")");
      receipt.outcome = OutcomeFromServiceCode(error);
      return receipt;
    }
    // The greeting reply announces what the service takes. Missing capabilities count as no
    // reports, and the check comes before the report's content is sent.
    if (!greeted->capabilities || !greeted->capabilities->bug_reports) {
      log("Bug report: the service takes no reports");
      receipt.outcome = BugReportOutcome::ServiceWithoutReports;
      return receipt;
    }
    const std::vector<std::pair<std::string, std::string>> fields = IncidentRequestFields(package);
    const std::optional<ServerMessage> filed = session.Request(
        [&](int32_t seq) { return BuildIncidentFile(seq, fields); }, config.request_timeout_ms, error);
    if (!filed) {
      log("Bug report: not accepted (" + error + ")");
      receipt.outcome = OutcomeFromServiceCode(error);
      // The request was written to a signed-in link: without its answer nobody here knows whether it arrived.
      receipt.answer_lost = error == "timeout" || error == "link_lost";
      return receipt;
    }
    if (!IsReportTicket(filed->ticket)) {
      receipt.outcome = BugReportOutcome::Failed;
      return receipt;
    }
    log("Bug report: sent as " + filed->ticket);
    receipt.outcome = BugReportOutcome::Sent;
    receipt.ticket = filed->ticket;
    // A receipt that does not pass the check is left blank; the report still counts as sent under
    // its ticket.
    receipt.receipt = IsReportReceipt(filed->receipt) ? filed->receipt : std::string();
    receipt.submitted_at = filed->submitted_at;
    return receipt;
  }

  StatusCheck FetchReportStatuses(const IncidentServiceConfig& config, const Identity& identity,
                                  const std::vector<TrackedReport>& reports) override {
    StatusCheck result;
    std::vector<IncidentTicket> asked;
    for (const TrackedReport& report : reports) {
      if (asked.size() == kMaxStatusReports) break;
      asked.push_back({report.ticket, report.receipt});
    }
    // With nothing to ask, no link is opened and the result stays unanswered.
    if (asked.empty()) return result;
    IncidentSession session(config);
    std::string error;
    // A sign-in that does not come about leaves the statuses unknown, as a lost link does.
    const std::optional<ServerMessage> greeted = session.ConnectAndSignIn(identity, error);
    if (!greeted) return result;
    // Signing in already counts as an answer; the request below takes it back only when its reply
    // is lost. After "bad_request" the result is therefore answered but not supported, and after
    // another refusal code it is answered and supported with no statuses.
    result.answered = true;
    if (!greeted->capabilities || !greeted->capabilities->bug_reports) {
      result.supported = false;
      return result;
    }
    const std::optional<ServerMessage> reply = session.Request(
        [&](int32_t seq) { return BuildIncidentStatus(seq, asked); }, config.request_timeout_ms, error);
    if (!reply) {
      if (error == "link_lost" || error == "timeout") result.answered = false;
      if (error == "bad_request") result.supported = false;
      return result;
    }
    if (reply->reports) result.statuses = *reply->reports;
    return result;
  }

  SentReportRead FetchSentReport(const IncidentServiceConfig& config, const Identity& identity,
                                 const TrackedReport& report) override {
    SentReportRead result;
    IncidentSession session(config);
    std::string error;
    if (!session.ConnectAndSignIn(identity, error)) return result;
    const IncidentTicket ticket{report.ticket, report.receipt};
    const std::optional<ServerMessage> reply = session.Request(
        [&](int32_t seq) { return BuildIncidentRead(seq, ticket); }, config.request_timeout_ms, error);
    if (!reply) {
      // "not_found" is a definite answer: ok is true and the fields stay empty, which tells a
      // report that is gone from a read that failed, where ok is false.
      result.ok = error == "not_found";
      return result;
    }
    result.ok = true;
    if (reply->report) result.fields = SentReportFields(*reply->report);
    return result;
  }
};

// One mutex guards both slots below. The slots hand out bare references, so they may be touched
// only while it is held. As function-local statics all three are built at first use, which lets
// other static initialisers call the setters.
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

std::shared_ptr<IncidentService> MakeLobbyIncidentService() { return std::make_shared<LobbyIncidentService>(); }

// The default is made on first demand and under the lock, so threads that ask at the same time get
// the same instance. The returned pointer shares ownership: a service replaced during a call lives
// until that call's caller lets go of it.
std::shared_ptr<IncidentService> GetIncidentService() {
  std::lock_guard lock(SeamMutex());
  if (!ServiceSlot()) ServiceSlot() = MakeLobbyIncidentService();
  return ServiceSlot();
}

void SetOnlineServiceHooks(OnlineServiceHooks hooks) {
  std::lock_guard lock(SeamMutex());
  HooksSlot() = std::move(hooks);
}

// Returns a copy so that callers run the hooks after the lock is released. A hook may then call
// back into these functions without waiting on a mutex its own thread holds.
OnlineServiceHooks GetOnlineServiceHooks() {
  std::lock_guard lock(SeamMutex());
  return HooksSlot();
}

// Each function captures the shared pointer, so installed hooks keep the service alive until they
// are replaced. A null service gives a set with all members empty.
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

// An empty refusal text means the address is accepted. The endpoint is read once, so both tests
// judge the same value.
bool LobbyServiceUsable() {
  const std::string endpoint = LobbyEndpoint();
  return !endpoint.empty() && LobbyAddressRefusal(endpoint).empty();
}

std::string LobbyEndpoint() {
  const OnlineServiceHooks hooks = GetOnlineServiceHooks();
  // A hook that is set decides alone: even when it returns an empty string, the environment is not
  // consulted.
  if (hooks.lobby_endpoint) return hooks.lobby_endpoint();
  const char* value = std::getenv("PUGIL_LOBBY");
  return value && *value ? std::string(value) : std::string();
}

}  // namespace pugil::online
