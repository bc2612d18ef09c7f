#include "src/online/online_service.h"

#include <boost/beast/core.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <deque>
#include <filesystem>
#include <thread>

#include "src/online/service_address.h"
#include "src/online/service_texts.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/manual_link_clock.h"
#include "tests/src/online/service_fixture.h"

namespace pugil::online {
namespace online_service_test {

using testing::LobbyDouble;
using testing::LobbySocket;
using testing::LogLines;

const std::string kToken(64, 'a');

Identity TestIdentity() { return IdentityFromToken(kToken); }

// The owner's side of a link, scripted in the test: each text sent may queue answers.
class FakeChannel final : public LobbyChannel {
 public:
  using Responder = std::function<void(const std::string& text, std::deque<ChannelEvent>& events)>;
  FakeChannel(std::deque<ChannelEvent> events, Responder responder)
      : events_(std::move(events)), responder_(std::move(responder)) {}
  bool Poll(ChannelEvent& event) override {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
  }
  void SendText(const std::string& text) override {
    if (responder_) responder_(text, events_);
  }
  bool SendBinary(const void*, size_t) override { return false; }
  void Close() override {}
  void Push(ChannelEvent event) { events_.push_back(std::move(event)); }

 private:
  std::deque<ChannelEvent> events_;
  Responder responder_;
};

struct Opens {
  int count = 0;
  std::function<std::unique_ptr<FakeChannel>()> make;
  std::function<std::unique_ptr<LobbyChannel>(const std::string&)> Factory() {
    return [this](const std::string&) -> std::unique_ptr<LobbyChannel> {
      ++count;
      return make();
    };
  }
};

// Answers the hello with the given code, and every other request with "ok".
FakeChannel::Responder AnswerHello(const std::string& code) {
  return [code](const std::string& text, std::deque<ChannelEvent>& events) {
    const size_t at = text.find("\"seq\":");
    const std::string seq = text.substr(at + 6, text.find(',', at) - at - 6);
    const bool hello = text.rfind(R"({"op":"hello")", 0) == 0;
    events.push_back({1, R"({"re":)" + seq + R"(,"code":")" + (hello ? code : "ok") + R"("})"});
  };
}

ServiceConfig TestConfig(LogLines& log, std::string url) {
  ServiceConfig config;
  config.lobby_url = std::move(url);
  config.image = "base013";
  config.build = 3;
  config.version = "0.4.0";
  config.platform = "Windows";
  config.resolve_identity = TestIdentity;
  config.log = log.Sink();
  return config;
}

ServiceConfig FakeConfig(Opens& opens, LogLines& log, std::string url = "ws://127.0.0.1:1/") {
  ServiceConfig config = TestConfig(log, std::move(url));
  config.open_channel = opens.Factory();
  return config;
}

void Enable(OnlineService& service, const std::string& name = "Ann") {
  service.ApplySettings(OnlineSettings{true, name, false});
}

TEST(OnlineServiceTest, SignsInToTheLobbyDoubleWithTheTokenOnlyOnTheWire) {
  std::mutex mutex;
  std::string hello;
  LobbyDouble lobby([&](LobbySocket& socket) {
    for (;;) {
      boost::beast::flat_buffer buffer;
      socket.read(buffer);
      const std::string text = boost::beast::buffers_to_string(buffer.data());
      std::string reply;
      if (text.rfind(R"({"op":"hello","seq":1,)", 0) == 0) {
        {
          std::lock_guard lock(mutex);
          hello = text;
        }
        reply = R"({"re":1,"code":"ok","friend_code":"","capabilities":{"protocol_version":3,"worker_build":"",)"
                R"("relay_supported":true}})";
      } else if (text.rfind(R"({"op":"friends.list","seq":2)", 0) == 0) {
        reply = R"({"re":2,"code":"ok","friends":[]})";
      } else {
        continue;
      }
      socket.text(true);
      socket.write(boost::asio::buffer(reply));
    }
  });
  LogLines log;
  ServiceConfig config = TestConfig(log, lobby.address());
  config.open_channel = [](const std::string& url) { return OpenLobbyLink(url); };
  OnlineService service(std::move(config));
  Enable(service);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  double now = 0;
  while (!log.Has("online friends count=0") && std::chrono::steady_clock::now() < deadline) {
    service.Pump(now);
    now += 0.001;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const Snapshot snapshot = service.TakeSnapshot();
  EXPECT_EQ(snapshot.status, 2);
  EXPECT_EQ(snapshot.status_text, "Online");
  EXPECT_EQ(snapshot.friend_code, TestIdentity().friend_code);
  EXPECT_TRUE(log.Has("online friends count=0"));
  EXPECT_TRUE(log.Has("online signed in name=Ann code=" + TestIdentity().friend_code));
  EXPECT_TRUE(log.Has("online service capabilities protocol=3 worker_build=- public_endpoints=false "
                      "relay_supported=true"));
  {
    std::lock_guard lock(mutex);
    EXPECT_NE(hello.find(kToken), std::string::npos);
  }
  std::lock_guard lock(log.mutex);
  for (const std::string& line : log.lines) {
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  }
}

TEST(OnlineServiceTest, AServiceThatStopsInTheMiddleOfAFrameIsLeftAndSignedInToAgain) {
  std::atomic<int> connections{0};
  std::atomic<bool> first_torn_down{false};
  LobbyDouble lobby(
      [&](LobbySocket& socket) {
        const bool first = ++connections == 1;
        for (;;) {
          boost::beast::flat_buffer buffer;
          socket.read(buffer);
          const std::string text = boost::beast::buffers_to_string(buffer.data());
          // The reply names the request's sequence: the digits after "seq":.
          const size_t at = text.find(R"("seq":)");
          const std::string seq =
              at == std::string::npos ? "0" : text.substr(at + 6, text.find_first_of(",}", at) - at - 6);
          socket.text(true);
          if (text.rfind(R"({"op":"hello",)", 0) == 0) {
            socket.write(boost::asio::buffer(
                R"({"re":)" + seq + R"(,"code":"ok","friend_code":"","capabilities":{"protocol_version":3,)"
                R"("worker_build":"","relay_supported":true}})"));
          } else if (text.rfind(R"({"op":"friends.list",)", 0) == 0) {
            socket.write(boost::asio::buffer(R"({"re":)" + seq + R"(,"code":"ok","friends":[]})"));
            if (first) break;
          }
        }
        // The first connection stops after the header and 2 of the 100 bytes of a frame, and stays open.
        const uint8_t part[] = {0x81, 100, '{', '"'};
        boost::asio::write(socket.next_layer(), boost::asio::buffer(part));
        uint8_t bytes[256];
        boost::beast::error_code ec;
        while (!ec) socket.next_layer().read_some(boost::asio::buffer(bytes), ec);
        first_torn_down = true;
      },
      0, true);
  LogLines log;
  ServiceConfig config = TestConfig(log, lobby.address());
  auto clock = std::make_shared<testing::ManualLinkClock>();
  config.open_channel = [clock](const std::string& url) { return OpenLobbyLink(url, {{}, clock}); };
  OnlineService service(std::move(config));
  Enable(service);
  double now = 0;
  const auto pump_until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      service.Pump(now);
      now += 0.001;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  ASSERT_TRUE(pump_until([&] { return log.Has("online friends count=0"); }));
  EXPECT_EQ(service.TakeSnapshot().status_text, "Online");
  // 45 s of the link's clock after the last reply: the link is left, torn down, and a new one signs in.
  clock->Set(clock->NowMs() + kLobbySilenceLimitMs);
  ASSERT_TRUE(pump_until([&] { return log.Has("online worker disconnected reason=timeout"); }));
  EXPECT_EQ(service.TakeSnapshot().status_text, "Reconnecting");
  EXPECT_TRUE(pump_until([&] { return first_torn_down.load(); }));
  now += 1.0;  // the first pause before a new attempt
  ASSERT_TRUE(pump_until([&] { return connections == 2 && service.TakeSnapshot().status_text == "Online"; }));
  EXPECT_TRUE(log.Has("online signed in (reconnected) name=Ann code=" + TestIdentity().friend_code));
}

// The threads and open descriptors of this process.
struct ProcessCounts {
  size_t threads = 0;
  size_t descriptors = 0;
};
ProcessCounts CountProcess() {
  ProcessCounts counts;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
    ++counts.threads;
  }
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    ++counts.descriptors;
  }
  return counts;
}

// A lobby service on a thread of its own that signs each connection in and then stops in the middle of a frame:
// it reads nothing more and keeps the connection open. Its side holds one thread and, for each connection, one
// descriptor.
class SignInThenStall {
 public:
  SignInThenStall() : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~SignInThenStall() {
    boost::system::error_code ignored;
    stop_ = true;
    // A connection of its own wakes the accept.
    boost::asio::ip::tcp::socket waker(io_);
    waker.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
  }
  std::string address() const { return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/"; }
  size_t stalled() const { return stalled_; }

 private:
  void Serve() {
    for (;;) {
      boost::system::error_code ec;
      boost::asio::ip::tcp::socket socket(io_);
      acceptor_.accept(socket, ec);
      if (ec || stop_) return;
      auto ws = std::make_unique<LobbySocket>(std::move(socket));
      ws->accept(ec);
      for (bool listed = false; !ec && !listed;) {
        boost::beast::flat_buffer buffer;
        ws->read(buffer, ec);
        if (ec) break;
        const std::string text = boost::beast::buffers_to_string(buffer.data());
        const size_t at = text.find(R"("seq":)");
        const std::string seq =
            at == std::string::npos ? "0" : text.substr(at + 6, text.find_first_of(",}", at) - at - 6);
        ws->text(true);
        if (text.rfind(R"({"op":"hello",)", 0) == 0) {
          ws->write(boost::asio::buffer(
                        R"({"re":)" + seq + R"(,"code":"ok","friend_code":"","capabilities":{"protocol_version":3,)"
                        R"("worker_build":"","relay_supported":true}})"),
                    ec);
        } else if (text.rfind(R"({"op":"friends.list",)", 0) == 0) {
          ws->write(boost::asio::buffer(R"({"re":)" + seq + R"(,"code":"ok","friends":[]})"), ec);
          listed = true;
        }
      }
      // The header and 2 of the 100 bytes of a frame.
      const uint8_t part[] = {0x81, 100, '{', '"'};
      boost::asio::write(ws->next_layer(), boost::asio::buffer(part), ec);
      kept_.push_back(std::move(ws));
      ++stalled_;
    }
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<std::unique_ptr<LobbySocket>> kept_;
  std::atomic<size_t> stalled_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Switching online off, or destroying the service, while the lobby service has stopped in the middle of a frame
// leaves nothing of the links behind: each link's receive thread is woken, however often online is switched off
// and on again.
TEST(OnlineServiceTest, NothingOfTheLinksToAServiceThatStoppedMidFrameOutlivesTheService) {
  SignInThenStall lobby;
  const ProcessCounts before = CountProcess();
  constexpr size_t kRounds = 3;
  {
    LogLines log;
    ServiceConfig config = TestConfig(log, lobby.address());
    config.open_channel = [](const std::string& url) { return OpenLobbyLink(url); };
    OnlineService service(std::move(config));
    double now = 0;
    for (size_t round = 1; round <= kRounds; ++round) {
      Enable(service);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while ((lobby.stalled() < round || service.TakeSnapshot().status != 2) &&
             std::chrono::steady_clock::now() < deadline) {
        service.Pump(now);
        now += 0.001;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_EQ(lobby.stalled(), round);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      service.ApplySettings(OnlineSettings{false, "Ann", false});
      service.Pump(now);
    }
  }
  ProcessCounts allowed = before;
  allowed.descriptors += kRounds;  // the service's ends of the connections
  ProcessCounts now;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    now = CountProcess();
    if (now.threads <= allowed.threads && now.descriptors <= allowed.descriptors) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_LE(now.threads, allowed.threads);
  EXPECT_LE(now.descriptors, allowed.descriptors) << kRounds << " of them the service's";
}

TEST(OnlineServiceTest, LostLinksAreRetriedAfterADoublingPauseOfAtMostTwentySeconds) {
  Opens opens;
  opens.make = [] { return std::make_unique<FakeChannel>(std::deque<ChannelEvent>{{3, ""}}, nullptr); };
  LogLines log;
  OnlineService service(FakeConfig(opens, log));
  Enable(service);
  // Each attempt fails at once: the next comes 1, 2, 4, 8, 16, 20, 20 s later.
  const double attempts[] = {0, 1, 3, 7, 15, 31, 51, 71};
  int expected = 0;
  for (double at : attempts) {
    service.Pump(at - 0.01);
    EXPECT_EQ(opens.count, expected) << at;
    service.Pump(at);
    EXPECT_EQ(opens.count, ++expected) << at;
  }
  EXPECT_TRUE(log.Has("online worker disconnected reason=closed"));
  EXPECT_EQ(service.TakeSnapshot().status, 3);
  EXPECT_EQ(service.TakeSnapshot().status_text, "Unable to reach online service.");
}

TEST(OnlineServiceTest, ARefusedSignInWaitsAMinuteOnlyForATerminalCode) {
  struct Case {
    const char* code;
    int32_t status;
    double next_attempt;
  };
  const Case cases[] = {
      {"unauthorized", 4, 60}, {"proto", 4, 60}, {"bad_game", 4, 60}, {"bad_guest", 4, 60},
      {"busy", 3, 1},          {"limit", 3, 1},
  };
  for (const Case& c : cases) {
    Opens opens;
    opens.make = [&] {
      return std::make_unique<FakeChannel>(std::deque<ChannelEvent>{{0, ""}}, AnswerHello(c.code));
    };
    LogLines log;
    OnlineService service(FakeConfig(opens, log));
    Enable(service);
    service.Pump(0);
    EXPECT_TRUE(log.Has(std::string("online sign-in refused code=") + c.code)) << c.code;
    const Snapshot snapshot = service.TakeSnapshot();
    EXPECT_EQ(snapshot.status, c.status) << c.code;
    EXPECT_EQ(snapshot.status_text, ServiceErrorText(c.code)) << c.code;
    service.Pump(c.next_attempt - 0.01);
    EXPECT_EQ(opens.count, 1) << c.code;
    service.Pump(c.next_attempt);
    EXPECT_EQ(opens.count, 2) << c.code;
  }
}

TEST(OnlineServiceTest, ALinkThatNeverSignsInIsDroppedAfterFifteenSeconds) {
  Opens opens;
  opens.make = [] { return std::make_unique<FakeChannel>(std::deque<ChannelEvent>{{0, ""}}, nullptr); };
  LogLines log;
  OnlineService service(FakeConfig(opens, log));
  Enable(service);
  service.Pump(0);
  EXPECT_EQ(service.TakeSnapshot().status, 1);
  EXPECT_EQ(service.TakeSnapshot().status_text, "Connecting");
  service.Pump(15);
  EXPECT_FALSE(log.Has("online worker disconnected reason=timeout"));
  service.Pump(15.5);
  EXPECT_TRUE(log.Has("online worker disconnected reason=timeout"));
  service.Pump(16.4);
  EXPECT_EQ(opens.count, 1);
  service.Pump(16.5);
  EXPECT_EQ(opens.count, 2);
}

TEST(OnlineServiceTest, ASignedInLinkLostReconnectsAndSaysSo) {
  Opens opens;
  FakeChannel* last = nullptr;
  opens.make = [&] {
    auto channel = std::make_unique<FakeChannel>(std::deque<ChannelEvent>{{0, ""}}, AnswerHello("ok"));
    last = channel.get();
    return channel;
  };
  LogLines log;
  OnlineService service(FakeConfig(opens, log));
  Enable(service, "Bea");
  service.Pump(0);
  const std::string code = TestIdentity().friend_code;
  EXPECT_TRUE(log.Has("online signed in name=Bea code=" + code));
  EXPECT_EQ(service.TakeSnapshot().status, 2);

  last->Push({3, "timeout"});
  service.Pump(5);
  Snapshot snapshot = service.TakeSnapshot();
  EXPECT_EQ(snapshot.status, 1);
  EXPECT_EQ(snapshot.status_text, "Reconnecting");
  EXPECT_EQ(snapshot.notice, "Connection lost. Reconnecting...");
  EXPECT_EQ(service.TakeNotices(), std::vector<std::string>{"Connection lost. Reconnecting..."});
  EXPECT_FALSE(log.Has("online signed in (reconnected) name=Bea code=" + code));
  service.Pump(6);
  EXPECT_EQ(opens.count, 2);
  EXPECT_TRUE(log.Has("online signed in (reconnected) name=Bea code=" + code));
  EXPECT_EQ(service.TakeSnapshot().status, 2);

  // Signing in again starts the pause over from one second.
  last->Push({3, "closed"});
  service.Pump(10);
  service.Pump(10.99);
  EXPECT_EQ(opens.count, 2);
  service.Pump(11);
  EXPECT_EQ(opens.count, 3);
}

TEST(OnlineServiceTest, AnAddressThatMayNotCarryTheTokenIsNeverOpened) {
  struct Case {
    const char* url;
    bool opened;
    std::string text;
  };
  const Case cases[] = {
      {"ws://lobby.example/", false, kPlainAddressRefused},
      {"ws://192.168.1.2:8080/", false, kPlainAddressRefused},
      {"", false, "the online service address must start with ws:// or wss://"},
      {"wss://lobby.example/", true, "Connecting"},
      {"ws://localhost:8080/", true, "Connecting"},
  };
  for (const Case& c : cases) {
    Opens opens;
    opens.make = [] { return std::make_unique<FakeChannel>(std::deque<ChannelEvent>{}, nullptr); };
    LogLines log;
    OnlineService service(FakeConfig(opens, log, c.url));
    Enable(service);
    service.Pump(0);
    EXPECT_EQ(opens.count, c.opened ? 1 : 0) << c.url;
    EXPECT_EQ(service.TakeSnapshot().status, c.opened ? 1 : 3) << c.url;
    EXPECT_EQ(service.TakeSnapshot().status_text, c.text) << c.url;
  }
}

TEST(OnlineServiceTest, AnUnusableIdentityIsResolvedOnceAndRetriedEveryMinute) {
  Opens opens;
  opens.make = [] { return std::make_unique<FakeChannel>(std::deque<ChannelEvent>{}, nullptr); };
  LogLines log;
  ServiceConfig config = FakeConfig(opens, log);
  int resolved = 0;
  config.resolve_identity = [&] {
    ++resolved;
    Identity identity;
    identity.error = "no folder";
    return identity;
  };
  OnlineService service(std::move(config));
  Enable(service);
  for (double at : {0.0, 59.0, 60.0, 120.0}) {
    service.Pump(at);
  }
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(opens.count, 0);
  EXPECT_TRUE(log.Has("online identity unavailable no folder"));
  EXPECT_EQ(service.TakeSnapshot().status, 4);
  EXPECT_EQ(service.TakeSnapshot().status_text, "Online identity is unavailable.");
}

}  // namespace online_service_test
}  // namespace pugil::online
