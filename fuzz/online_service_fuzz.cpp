// The online service on any run of lobby events and player actions: it never crashes, and what it shows stays
// consistent. The input is lines: "!c" the link connects, "!x" it closes, "#..." a binary relay frame, "@..." an
// action of the player or the game (first letter: h host, c cancel, s search, j join, l leave, n netplay link,
// a add friend, i accept invite, d decline invite, v invite), anything else one text message of the service.
// Every line is half a second after the one before.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "src/online/online_service.h"

namespace online = pugil::online;

namespace {

// Shared by the input loop, which pushes events, and the Channel the service owns, which pops them
// in order. Shared ownership keeps it valid for the loop even after the service drops its channel.
struct Link {
  std::deque<online::ChannelEvent> events;
  bool closed = false;
};

class Channel final : public online::LobbyChannel {
 public:
  explicit Channel(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  bool Poll(online::ChannelEvent& event) override {
    if (link_->events.empty()) return false;
    event = link_->events.front();
    link_->events.pop_front();
    return true;
  }
  void SendText(const std::string&) override {}
  // After a close, binary sends fail, while Poll still hands out the events left in the queue.
  bool SendBinary(const void*, size_t) override { return !link_->closed; }
  void Close() override { link_->closed = true; }

 private:
  std::shared_ptr<Link> link_;
};

class Socket final : public online::MatchSocket {
 public:
  bool IsOpen() override { return true; }
  uint16_t BoundPort() override { return 7001; }
  void PumpReceive() override {}
  std::string RelayError() override { return ""; }
  pugil::netplay::RelayStats Counters() override { return {}; }
  void ResetRelay() override {}
  void ResetStats() override {}
  void PrepareRelay(uint32_t, pugil::netplay::RelaySendFunction) override {}
  void ActivateRelay() override {}
  void DeliverRelayed(const std::string&) override {}
  void ResetPunch() override { steps = 0; }
  // The answer depends only on the number of calls since the last ResetPunch: call 1 reports 0 for
  // both discovery and punch, call 2 turns discovery to 2, and call 5 turns punch to 2. The
  // selected candidate is filled in from the first call.
  online::PunchProgress StepPunch(const std::vector<pugil::netplay::Endpoint>*, uint16_t, uint64_t) override {
    ++steps;
    online::PunchProgress progress;
    progress.discovery = steps > 1 ? 2 : 0;
    progress.public_endpoint = {0xCB007105, 40000};
    progress.punch = steps > 4 ? 2 : 0;
    progress.selected = online::Candidate{1, 0xCB007106, 40001};
    return progress;
  }
  std::vector<online::Candidate> PeerCandidates(const online::MatchPeerInfo& peer,
                                                    const std::vector<std::string>&,
                                                    const pugil::netplay::Endpoint&) override {
    // The peer's port picks the case: an odd one such as 7001 gives one loopback candidate, an
    // even one such as 7000 gives none.
    if (peer.port % 2 == 0) return {};
    return {online::Candidate{0, 0x7F000001, peer.port}};
  }
  void BeginPunch(uint64_t, uint8_t, const std::vector<online::Candidate>&, uint64_t) override {}
  std::optional<online::Candidate> DirectCandidate() override { return std::nullopt; }

 private:
  int steps = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Link> link;
  Socket socket;
  online::ServiceConfig config;
  config.lobby_url = "ws://127.0.0.1:1/";
  config.image = "base013";
  config.build = 3;
  config.resolve_identity = [] {
    online::Identity identity;
    identity.token = std::string(64, 'a');
    identity.friend_code = "ABCD-EFGH";
    return identity;
  };
  // Each open replaces the link, so later input lines reach the newest channel and an older
  // channel keeps its own queue. The lambda holds a reference to the local, which therefore has to
  // be declared before the service and outlive it.
  config.open_channel = [&link](const std::string&) -> std::unique_ptr<online::LobbyChannel> {
    link = std::make_shared<Link>();
    return std::make_unique<Channel>(link);
  };
  // An odd input size runs the service with the match socket, an even one with none.
  config.udp = (size % 2) ? &socket : nullptr;
  config.stun_inline = true;
  config.relay_enabled = true;
  config.telemetry_enabled = true;
  online::OnlineService service(std::move(config));
  service.ApplySettings(online::OnlineSettings{true, "Ann", true});
  double now = 0;
  size_t start = 0;
  // The comparison includes the end of the input, so empty input still makes one pass and a final
  // newline yields one more, empty line.
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string line(input.substr(start, end - start));
    start = end + 1;
    // The pump comes before the line is applied: an event queued below can be seen by the next
    // pump at the earliest, while an action calls the service at once.
    service.Pump(now);
    const std::string rest = line.size() > 2 ? line.substr(2) : "";
    // Connect and close need the whole line to match, so "!cx" goes on as text. While no channel
    // was ever opened, event lines are dropped but actions still run.
    if (line == "!c" && link) {
      link->events.push_back({0, ""});
    } else if (line == "!x" && link) {
      link->events.push_back({3, rest});
    } else if (!line.empty() && line[0] == '#' && link) {
      link->events.push_back({2, line.substr(1)});
    } else if (line.size() >= 2 && line[0] == '@') {
      switch (line[1]) {
        case 'h': service.CreatePlayerMatch({{rest, 1}}); break;
        case 'c': service.CancelPlayerMatch(); break;
        case 's': service.SearchPlayerMatches(); break;
        case 'j': service.JoinPlayerMatch(rest); break;
        case 'l': service.LeaveMatch(); break;
        // The low two bits of the first character give a value of 0 to 3: '2' (0x32) gives 2 and
        // '7' (0x37) gives 3.
        case 'n': service.SetNetplayLink(rest.empty() ? 0 : uint32_t(rest[0] & 3), 20); break;
        case 'a': service.AddFriend(rest); break;
        case 'i': service.AcceptInvite(rest); break;
        case 'd': service.DeclineInvite(rest); break;
        case 'v': service.SendInvite(rest); break;
        default: break;
      }
    } else if (link) {
      link->events.push_back({1, line});
    }
    now += 0.5;
    const online::Snapshot snapshot = service.TakeSnapshot();
    FUZZ_CHECK(snapshot.match.has_value() == service.LobbySessionInfo().has_value());
    FUZZ_CHECK(snapshot.match_active == snapshot.match.has_value());
    FUZZ_CHECK(snapshot.effective_secret <= 7);
    FUZZ_CHECK(snapshot.match || snapshot.effective_secret == 0);
    // This holds in one direction only: a match may be shown while ActiveMatch is still false.
    FUZZ_CHECK(snapshot.match || !service.ActiveMatch());
    FUZZ_CHECK(snapshot.status >= 0 && snapshot.status <= 4);
  }
  // Gives the last line's event a pump and jumps the clock far ahead: after three lines now is
  // 1.5, so this pump runs at 101.5.
  service.Pump(now + 100);
  return 0;
}
