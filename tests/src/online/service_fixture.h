// An online service driven by hand in tests: every link it opens is a scripted channel whose sent messages the test
// reads and whose events the test queues, and the game socket is a fake whose hole punch the test steers (the
// establishment over a real game socket is tested on loopback apart from the service). Time is
// the test's own: nothing waits.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/online/online_service.h"

namespace pugil::online::testing {

struct LogLines {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::function<void(const std::string&)> Sink();
  bool Has(const std::string& line);
  // Lines that begin with the prefix.
  size_t Count(const std::string& prefix);
  void Clear();
};

// One link the service opened: what it sent and what it is given.
struct Link {
  std::deque<ChannelEvent> events;
  std::vector<std::string> sent;
  std::vector<std::string> binary;
  bool closed = false;

  // The sequence number of the last request of that op, or -1.
  int32_t SeqOf(const std::string& op) const;
  size_t Count(const std::string& op) const;
  // The last request of that op, or empty.
  std::string Last(const std::string& op) const;
  // Queues the reply to the last request of that op: members follow the code and begin with a comma.
  void Reply(const std::string& op, const std::string& code = "ok", const std::string& members = "");
  void Event(const std::string& json) { events.push_back({1, json}); }
};

class ScriptedChannel final : public LobbyChannel {
 public:
  explicit ScriptedChannel(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  bool Poll(ChannelEvent& event) override;
  void SendText(const std::string& text) override { link_->sent.push_back(text); }
  bool SendBinary(const void* data, size_t size) override;
  void Close() override { link_->closed = true; }

 private:
  std::shared_ptr<Link> link_;
};

// The game socket, its relay and its hole punch as the test wants them to behave.
class FakeMatchSocket final : public MatchSocket {
 public:
  bool IsOpen() override { return open; }
  uint16_t BoundPort() override { return bound_port; }
  void PumpReceive() override { ++receives; }
  std::string RelayError() override { return relay_error; }
  netplay::RelayStats Counters() override { return counters; }
  void ResetRelay() override;
  void ResetStats() override { ++stats_resets; }
  void PrepareRelay(uint32_t relay_match, netplay::RelaySendFunction send) override;
  void ActivateRelay() override { relay_active = relay_match != 0; }
  void DeliverRelayed(const std::string& frame) override { delivered.push_back(frame); }
  void ResetPunch() override { ++punch_resets; }
  PunchProgress StepPunch(const std::vector<netplay::Endpoint>* stun_servers, uint16_t port, uint64_t now_ms) override;
  std::vector<Candidate> PeerCandidates(const MatchPeerInfo& peer, const std::vector<std::string>& lan,
                                            const netplay::Endpoint& own_public) override;
  void BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& candidates,
                  uint64_t now_ms) override;
  std::optional<Candidate> DirectCandidate() override { return direct; }

  bool open = true;
  uint16_t bound_port = 7001;
  int receives = 0;
  std::string relay_error;
  netplay::RelayStats counters;
  int relay_resets = 0;
  int stats_resets = 0;
  uint32_t relay_match = 0;
  netplay::RelaySendFunction sender;
  bool relay_active = false;
  std::vector<std::string> delivered;
  int punch_resets = 0;
  PunchProgress progress;  // what every step reports
  std::optional<std::vector<netplay::Endpoint>> stun_given;
  std::vector<Candidate> candidates;  // what Candidates answers
  struct Begin {
    uint64_t token;
    uint8_t role;
    std::vector<Candidate> candidates;
    uint64_t now_ms;
  };
  std::vector<Begin> begins;
  std::optional<Candidate> direct;
  // The punch confirms its first candidate as soon as it begins.
  bool confirm_punch = false;
};

inline const std::string kCaps =
    R"(,"capabilities":{"protocol_version":3,"worker_build":"w1","public_endpoints":true,"relay_supported":true,)"
    R"("fight_telemetry":true,"secret_characters":true,"public_lobby":true})";

// A match description as the service sends it, flat in the message.
std::string MatchJson(const std::string& role, uint32_t relay_token = 0, const std::string& extra = "");

class ServiceHarness {
 public:
  // Changes the configuration before the service is made.
  explicit ServiceHarness(const std::function<void(ServiceConfig&)>& adjust = nullptr, bool with_socket = false);

  OnlineService& service() { return *service_; }
  Link& link() { return *links_.back(); }
  size_t links() const { return links_.size(); }
  void Pump(double at);
  // Turns Online play on, connects and answers the hello with the capabilities given.
  void SignIn(double at = 0, const std::string& caps = kCaps);
  // Queues the event and pumps at the same time again.
  void Deliver(const std::string& json);
  // A match started by the service's event, pumped.
  void StartMatch(const std::string& role, uint32_t relay_token = 0, const std::string& extra = "");

  LogLines log;
  FakeMatchSocket socket;
  double now = 0;

 private:
  std::vector<std::shared_ptr<Link>> links_;
  std::unique_ptr<OnlineService> service_;
};

}  // namespace pugil::online::testing
