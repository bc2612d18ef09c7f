/*
 * Drives an OnlineService by hand: the harness configures it so that each link opened through its
 * default configuration is a Link shared by the harness and a ScriptedChannel. Text from the
 * service collects in the link's sent list, and what a test queues in events reaches the service
 * when it polls the channel. A reply finds its request by the sequence number read back out of the
 * sent text, so the request must have gone out before the reply is queued. The fake socket records
 * what it is asked and answers from fields the test sets.
 */
#include "tests/src/online/service_fixture.h"

#include <algorithm>

namespace pugil::online::testing {

namespace {

const std::string kToken(64, 'a');

// Matches when op is the first member and another follows it, because the pattern ends in a comma.
// A message made of the op alone does not match.
bool IsOp(const std::string& text, const std::string& op) {
  return text.rfind("{\"op\":\"" + op + "\",", 0) == 0;
}

int32_t SeqIn(const std::string& text) {
  // Takes the first "seq" in the text; stoi stops at the first character after the digits, so
  // "seq":12,"x" gives 12.
  const size_t at = text.find("\"seq\":");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 6));
}

}  // namespace

std::function<void(const std::string&)> LogLines::Sink() {
  // The function captures a pointer to this object, which must therefore outlive the holder of the
  // sink. ServiceHarness declares log before service_, so the service is destroyed first.
  return [this](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
}

bool LogLines::Has(const std::string& line) {
  std::lock_guard lock(mutex);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t LogLines::Count(const std::string& prefix) {
  std::lock_guard lock(mutex);
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

void LogLines::Clear() {
  std::lock_guard lock(mutex);
  lines.clear();
}

int32_t Link::SeqOf(const std::string& op) const {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (IsOp(*it, op)) return SeqIn(*it);
  }
  return -1;
}

size_t Link::Count(const std::string& op) const {
  return static_cast<size_t>(
      std::count_if(sent.begin(), sent.end(), [&](const std::string& text) { return IsOp(text, op); }));
}

std::string Link::Last(const std::string& op) const {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (IsOp(*it, op)) return *it;
  }
  return "";
}

void Link::Reply(const std::string& op, const std::string& code, const std::string& members) {
  // If that op was never sent, SeqOf gives -1 and the reply answers request -1.
  events.push_back({1, "{\"re\":" + std::to_string(SeqOf(op)) + ",\"code\":\"" + code + "\"" + members + "}"});
}

bool ScriptedChannel::Poll(ChannelEvent& event) {
  if (link_->events.empty()) return false;
  event = std::move(link_->events.front());
  link_->events.pop_front();
  return true;
}

bool ScriptedChannel::SendBinary(const void* data, size_t size) {
  if (link_->closed) return false;
  link_->binary.emplace_back(static_cast<const char*>(data), size);
  return true;
}

void FakeMatchSocket::ResetRelay() {
  ++relay_resets;
  // With the match back at 0, ActivateRelay leaves the relay inactive until PrepareRelay gives it
  // a nonzero match.
  relay_match = 0;
  sender = nullptr;
  relay_active = false;
}

void FakeMatchSocket::PrepareRelay(uint32_t match, netplay::RelaySendFunction send) {
  relay_match = match;
  sender = std::move(send);
}

PunchProgress FakeMatchSocket::StepPunch(const std::vector<netplay::Endpoint>* stun_servers, uint16_t, uint64_t) {
  // A null list keeps what was stored, so an empty optional means that no list was ever given,
  // while an empty list is stored as such.
  if (stun_servers) stun_given = *stun_servers;
  return progress;
}

std::vector<Candidate> FakeMatchSocket::PeerCandidates(const MatchPeerInfo&, const std::vector<std::string>&,
                                                           const netplay::Endpoint&) {
  return candidates;
}

void FakeMatchSocket::BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& list,
                                 uint64_t now_ms) {
  begins.push_back({token, role, list, now_ms});
  if (confirm_punch && !list.empty()) {
    progress.punch = 2;
    progress.selected = list.front();
    direct = list.front();
  }
}

std::string MatchJson(const std::string& role, uint32_t relay_token, const std::string& extra) {
  return R"("match":"M1","session":"S1","role":")" + role +
         R"(","guest":"base013","build":3,"peer":{"player":"PEER00001","name":"Bo"},"relay_token":)" +
         std::to_string(relay_token) + extra;
}

ServiceHarness::ServiceHarness(const std::function<void(ServiceConfig&)>& adjust, bool with_socket) {
  ServiceConfig config;
  config.lobby_url = "ws://127.0.0.1:1/";
  config.image = "base013";
  config.build = 3;
  config.version = "0.4.0";
  config.platform = "Windows";
  config.lan_addresses = {"127.0.0.1", "192.168.1.20"};
  config.resolve_identity = [] { return IdentityFromToken(kToken); };
  config.log = log.Sink();
  config.open_channel = [this](const std::string&) -> std::unique_ptr<LobbyChannel> {
    // Earlier links stay in the list and link() returns the newest, so a test can count
    // reconnections. The event of kind 0 is queued before the service holds the channel and is the
    // first one it polls.
    links_.push_back(std::make_shared<Link>());
    links_.back()->events.push_back({0, ""});
    return std::make_unique<ScriptedChannel>(links_.back());
  };
  config.stun_inline = true;
  config.relay_enabled = true;
  config.telemetry_enabled = true;
  if (with_socket) config.udp = &socket;
  // Runs after the defaults are set, so a test can replace any of them, the socket included.
  if (adjust) adjust(config);
  service_ = std::make_unique<OnlineService>(std::move(config));
}

void ServiceHarness::Pump(double at) {
  now = at;
  service_->Pump(at);
}

void ServiceHarness::SignIn(double at, const std::string& caps) {
  service_->ApplySettings(OnlineSettings{true, "Ann", false});
  // This pump must make the service open its link and send the hello; Reply needs both. The second
  // pump hands the reply over.
  Pump(at);
  link().Reply("hello", "ok", caps);
  Pump(at);
}

void ServiceHarness::Deliver(const std::string& json) {
  link().Event(json);
  Pump(now);
}

void ServiceHarness::StartMatch(const std::string& role, uint32_t relay_token, const std::string& extra) {
  Deliver("{\"ev\":\"match.created\"," + MatchJson(role, relay_token, extra) + "}");
}

}  // namespace pugil::online::testing
