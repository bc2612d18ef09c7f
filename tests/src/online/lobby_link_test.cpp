/*
 * Drives the lobby link from the owner's side and checks the events it polls: 0 for connected, 1
 * for text, 2 for binary and 3 for the end with its reason. Some tests talk to a real server
 * double, others plug in a connector that returns a fake socket or none. Time-outs run on a clock
 * the test sets, while waits for threads use real time with a deadline. Since the link works on
 * threads of its own, tests send marker messages or hold sends to know where the worker is before
 * taking the next step.
 */
#include "src/online/lobby_link.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "src/online/service_address.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/manual_link_clock.h"
#include "tests/src/online/test_certificate.h"
#include "tests/support/temp_folder.h"

namespace pugil::online {
namespace lobby_link_test {

using testing::LobbyDouble;
using testing::LobbySocket;

using ManualClock = testing::ManualLinkClock;

// Polls until an event arrives or five real seconds pass.
bool NextEvent(LobbyChannel& link, ChannelEvent& event) {
  // This is real time even in tests with a manual clock, so a stuck link fails the test instead of
  // hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (link.Poll(event)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A double's side of the link that records what the client sent and answers "ping" with "pong" and a marker
// text, or stays silent.
struct Recorder {
  // Guards received, which the double's thread fills while the test thread counts.
  std::mutex mutex;
  std::vector<std::string> received;
  bool answer_ping = false;

  size_t Count(const std::string& text) {
    std::lock_guard lock(mutex);
    return static_cast<size_t>(std::count(received.begin(), received.end(), text));
  }
  // The count covers the whole recording, not what is new since the last call. A test that sends
  // "marker" repeatedly must therefore ask for 1, then 2, then 3.
  bool WaitFor(const std::string& text, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Count(text) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  LobbyDouble::Script Script() {
    return [this](LobbySocket& socket) {
      for (;;) {
        boost::beast::flat_buffer buffer;
        socket.read(buffer);
        const std::string text = boost::beast::buffers_to_string(buffer.data());
        // Decided under the lock but acted on after it, so the test can go on counting while the
        // replies are written.
        bool answer = false;
        {
          std::lock_guard lock(mutex);
          received.push_back(text);
          answer = answer_ping && text == "ping";
        }
        if (answer) {
          socket.text(true);
          // The link swallows "pong", so the test could not see it arrive. The "answered" text
          // sent right behind it does come out as an event, and its arrival shows that the pong
          // was taken in first.
          socket.write(boost::asio::buffer(std::string("pong")));
          socket.write(boost::asio::buffer(std::string("answered")));
        }
      }
    };
  }
};

// A link to a recording double, on a clock the test moves.
struct TimedLink {
  // The comma expression sets answer_ping before the double is built, since its server thread
  // reads the flag.
  explicit TimedLink(bool answer_ping) : lobby((recorder.answer_ping = answer_ping, recorder.Script())) {}
  // The order of these members matters. The recorder is built first and destroyed last because the
  // double's script points into it. The link is destroyed first, which disconnects the client; the
  // double runs this script on its accept thread, and its destructor could not join that thread
  // while the script was still blocked in a read.
  Recorder recorder;
  LobbyDouble lobby;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Taken before the link opens. The clock stands still until the test sets it, so the link's
  // starting times equal this value.
  int64_t start = clock->NowMs();
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink(lobby.address(), {{}, clock});

  // The connected event, then a message through the worker's loop: the worker has taken its starting times, so
  // the clock may move.
  bool Ready() {
    ChannelEvent event;
    if (!NextEvent(*link, event) || event.kind != 0) return false;
    link->SendText("ready");
    return recorder.WaitFor("ready", 1);
  }
};

// A socket that never carries anything: its receive blocks until it is shut down.
class IdleSocket final : public WebSocket {
 public:
  // Counts the send before blocking, so WaitForSend can return while the worker is still held in
  // here. Once the socket is shut down the held send wakes and reports failure.
  bool SendText(const std::string&) override {
    std::unique_lock lock(mutex_);
    ++sends_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !hold_sends_ || shut_; });
    return !shut_;
  }
  bool SendBinary(const void*, size_t) override { return !shut_; }
  bool Receive(std::string&, bool&) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return shut_; });
    return false;
  }
  // shut_ is not reset, and notify_all is needed because a held send and a receive may be waiting
  // on the same condition at once.
  void Shutdown() override {
    std::lock_guard lock(mutex_);
    shut_ = true;
    changed_.notify_all();
  }
  void HoldSends() {
    std::lock_guard lock(mutex_);
    hold_sends_ = true;
  }
  bool WaitForSend() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return sends_ > 0; });
  }
  bool shut() {
    std::lock_guard lock(mutex_);
    return shut_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool shut_ = false;
  bool hold_sends_ = false;
  int sends_ = 0;
};

// Hands a socket the test owns to the link.
class BorrowedSocket final : public WebSocket {
 public:
  // The link owns and destroys this wrapper, while the shared pointer keeps the inner socket alive
  // so that the test can still ask whether it was shut down.
  explicit BorrowedSocket(std::shared_ptr<IdleSocket> socket) : socket_(std::move(socket)) {}
  bool SendText(const std::string& text) override { return socket_->SendText(text); }
  bool SendBinary(const void* data, size_t size) override { return socket_->SendBinary(data, size); }
  bool Receive(std::string& message, bool& binary) override { return socket_->Receive(message, binary); }
  void Shutdown() override { socket_->Shutdown(); }

 private:
  std::shared_ptr<IdleSocket> socket_;
};

// The texts are queued before the connected event is polled, yet that event must come out first,
// followed by the echoes in sending order. Of the six texts five return: the exact "pong" is taken
// for a keep-alive answer, while a change of case or an added space makes it an ordinary message.
TEST(LobbyLinkTest, QueuedMessagesGoOutAfterConnectingAndOnlyTheExactPongIsDropped) {
  LobbyDouble lobby(testing::EchoScript);
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink(lobby.address());
  const char* sent[] = {"first", "pong", "PONG", "pong ", " pong", "last"};
  for (const char* text : sent) {
    link->SendText(text);
  }
  ChannelEvent event;
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.kind, 0);
  EXPECT_EQ(event.data, "");
  for (const char* expected : {"first", "PONG", "pong ", " pong", "last"}) {
    ASSERT_TRUE(NextEvent(*link, event)) << expected;
    EXPECT_EQ(event.kind, 1);
    EXPECT_EQ(event.data, expected);
  }
  // The explicit length keeps the leading zero byte, which would otherwise end the string and
  // leave it empty. It also shows that binary data is passed on by size.
  const std::string bytes("\x00pong", 5);
  ASSERT_TRUE(link->SendBinary(bytes.data(), bytes.size()));
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.kind, 2);
  EXPECT_EQ(event.data, bytes);

  // Closing twice must be harmless. Afterwards sends are refused and no closed event is queued,
  // since the owner asked for the end.
  link->Close();
  link->Close();
  EXPECT_FALSE(link->SendBinary("x", 1));
  EXPECT_FALSE(link->Poll(event));
}

TEST(LobbyLinkTest, ALinkThatCannotConnectEndsWithOneClosedEventNamingWhy) {
  struct Case {
    const char* url;
    bool connector_called;
    std::string connector_error;
    std::string reason;
  };
  // An empty connector error is reported as "unreachable", while a text it supplies is passed on
  // unchanged. The last two cases use a plain address that is not loopback and must be refused
  // before the connector is called; the same host with wss reaches it.
  const Case cases[] = {
      {"ws://127.0.0.1:9/", true, "", "unreachable"},
      {"ws://localhost:9/", true, "the online service refused the connection", "the online service refused the connection"},
      {"wss://lobby.example/", true, "", "unreachable"},
      {"ws://lobby.example/", false, "", kPlainAddressRefused},
      {"ws://10.0.0.1:80/", false, "", kPlainAddressRefused},
  };
  for (const Case& c : cases) {
    // Atomic because the connector runs on the link's worker, not on the test's thread.
    std::atomic<bool> called{false};
    LobbyLinkOptions options;
    options.connect = [&](const std::string& url, uint32_t timeout_ms, std::string* error) {
      called = true;
      EXPECT_EQ(url, c.url);
      EXPECT_EQ(timeout_ms, kLobbyConnectTimeoutMs);
      *error = c.connector_error;
      return std::unique_ptr<WebSocket>();
    };
    std::unique_ptr<LobbyChannel> link = OpenLobbyLink(c.url, options);
    ChannelEvent event;
    ASSERT_TRUE(NextEvent(*link, event)) << c.url;
    EXPECT_EQ(event.kind, 3) << c.url;
    EXPECT_EQ(event.data, c.reason) << c.url;
    EXPECT_EQ(called, c.connector_called) << c.url;
    // Leaves time for a second closed event to appear, if the link were to queue one.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(link->Poll(event)) << c.url;
  }
}

TEST(LobbyLinkTest, ARealRefusedConnectionGivesTheSocketsReason) {
  std::string port;
  {
    // Borrows a free port and gives it up again when the double is destroyed, so nothing listens
    // there when the link connects.
    LobbyDouble closed_soon(testing::EchoScript);
    port = std::to_string(closed_soon.port());
  }
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink("ws://127.0.0.1:" + port + "/");
  ChannelEvent event;
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.kind, 3);
  // The wording comes from the real socket, so the test asks for some reason other than the
  // "closed" of an ordinary end.
  EXPECT_FALSE(event.data.empty());
  EXPECT_NE(event.data, "closed");
}

TEST(LobbyLinkTest, TheServiceClosingTheSocketEndsTheLinkWithClosed) {
  LobbyDouble lobby([](LobbySocket& socket) { socket.close(boost::beast::websocket::close_code::normal); });
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink(lobby.address());
  ChannelEvent event;
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.kind, 0);
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.kind, 3);
  EXPECT_EQ(event.data, "closed");
  EXPECT_FALSE(link->SendBinary("x", 1));
}

// Walks the clock to one millisecond before each limit and then onto it, which pins the comparison
// as "at least" and not "more than". The recorder stays silent, so no receipt moves the silence
// limit forward.
TEST(LobbyLinkTest, PingsEveryTwentySecondsAndASilentServiceIsDeadAfterFortyFiveSeconds) {
  TimedLink timed(false);
  Recorder& recorder = timed.recorder;
  ManualClock* clock = timed.clock.get();
  const int64_t start = timed.start;
  LobbyChannel* link = timed.link.get();
  ASSERT_TRUE(timed.Ready());
  ChannelEvent event;

  // The marker's arrival shows that the worker went through its loop at this time. Without it, a
  // missing ping could just mean that the worker had not looked at the clock yet.
  clock->Set(start + kLobbyPingIntervalMs - 1);
  link->SendText("marker");
  ASSERT_TRUE(recorder.WaitFor("marker", 1));
  EXPECT_EQ(recorder.Count("ping"), 0u);
  clock->Set(start + kLobbyPingIntervalMs);
  ASSERT_TRUE(recorder.WaitFor("ping", 1));
  // A marker sent after the ping shows the worker has taken the ping's time before the clock moves on.
  link->SendText("marker");
  ASSERT_TRUE(recorder.WaitFor("marker", 2));
  // The second ping is due one interval after the first, which was sent at start plus one
  // interval.
  clock->Set(start + 2 * kLobbyPingIntervalMs);
  ASSERT_TRUE(recorder.WaitFor("ping", 2));
  link->SendText("marker");
  ASSERT_TRUE(recorder.WaitFor("marker", 3));

  clock->Set(start + kLobbySilenceLimitMs - 1);
  link->SendText("marker");
  ASSERT_TRUE(recorder.WaitFor("marker", 4));
  EXPECT_FALSE(link->Poll(event));
  clock->Set(start + kLobbySilenceLimitMs);
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.kind, 3);
  EXPECT_EQ(event.data, "timeout");
}

// Both variants deliver "hello" at the start time, so the limit counts from there. The unfinished
// frame that follows in the second must not count as a receipt or hold up the time-out.
TEST(LobbyLinkTest, AServiceThatStopsIsTimedOutFromTheLastReceiptAndTornDown) {
  for (const bool mid_frame : {false, true}) {
    SCOPED_TRACE(mid_frame ? "stopped in the middle of a frame" : "stopped after its reply");
    testing::StoppedLobby service(mid_frame);
    auto clock = std::make_shared<ManualClock>();
    const int64_t start = clock->NowMs();
    std::unique_ptr<LobbyChannel> link = OpenLobbyLink(service.address(), {{}, clock});
    ChannelEvent event;
    ASSERT_TRUE(NextEvent(*link, event));
    ASSERT_EQ(event.kind, 0);
    ASSERT_TRUE(NextEvent(*link, event));
    ASSERT_EQ(event.data, "hello");  // received at the start time: the clock stands still
    clock->Set(start + kLobbyPingIntervalMs);
    clock->Set(start + kLobbySilenceLimitMs - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(link->Poll(event));
    clock->Set(start + kLobbySilenceLimitMs);
    // The time-out is told at once, not after the close frame has waited for an answer that never comes.
    const auto told = std::chrono::steady_clock::now();
    ASSERT_TRUE(NextEvent(*link, event));
    EXPECT_LT(std::chrono::steady_clock::now() - told, std::chrono::milliseconds(500));
    EXPECT_EQ(event.kind, 3);
    EXPECT_EQ(event.data, "timeout");
    EXPECT_TRUE(service.WaitForTearDown());
    EXPECT_GT(service.received(), 0u) << "the ping and the close frame went out";
    // Tearing the connection down also ends the receive, which must not add a second closed event
    // after the "timeout".
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(link->Poll(event));
  }
}

TEST(LobbyLinkTest, ALinkToAServiceThatStoppedMidFrameClosesAndGoesWithinTheSocketsDeadline) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    // The service stops in the middle of a frame and reads nothing more, so the worker's sends fill the
    // connection and wait, and the receive thread waits for the rest of the frame.
    testing::StoppedLobby service(true, false);
    std::unique_ptr<LobbyChannel> link = OpenLobbyLink(service.address());
    ChannelEvent event;
    ASSERT_TRUE(NextEvent(*link, event));
    ASSERT_EQ(event.kind, 0);
    ASSERT_TRUE(NextEvent(*link, event));
    ASSERT_EQ(event.data, "hello");
    // Far more than the connection can buffer while nobody reads, so the worker ends up blocked
    // inside a send.
    for (int i = 0; i < 8; ++i) link->SendText(std::string(kMaxWebSocketMessageBytes, 'q'));
    // Gives the worker time to reach that blocked send before the owner ends the link.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The owner's call runs on a thread of its own, so that one that never returns fails the test instead of
    // hanging it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    // Shared ownership covers both variants. When destroying, the thread's copy is the last, so
    // its reset runs the link's destructor there; when closing, owner keeps the link alive for the
    // checks at the end.
    std::shared_ptr<LobbyChannel> owner(std::move(link));
    std::shared_ptr<LobbyChannel> call = owner;
    if (destroy) owner.reset();  // the thread holds the last share
    const auto started = std::chrono::steady_clock::now();
    std::thread([call = std::move(call), done, destroy]() mutable {
      if (destroy) {
        call.reset();
      } else {
        call->Close();
      }
      done->set_value();
    }).detach();
    ASSERT_EQ(returned.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The allowed time is the socket's own close wait plus 2.5 seconds of slack for slow machines.
    EXPECT_LE(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(kWebSocketCloseWaitMs + 2500));
    // Until now the service has not been reading. It first has to drain what the client managed to
    // send before it can see the connection's end.
    service.ReadOnwards();
    EXPECT_TRUE(service.WaitForTearDown());
    if (!destroy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(owner->Poll(event)) << "a closed link tells no end";
      EXPECT_FALSE(owner->SendBinary("x", 1));
    }
  }
}

// The threads and open descriptors of this process.
struct ProcessCounts {
  size_t threads = 0;
  size_t descriptors = 0;
};
// Counts the entries Linux lists for this process. The iterator over the descriptor folder holds a
// descriptor itself and is counted too, in the earlier and the later count alike, so it cancels
// out in a comparison. An error ends the loop with what was counted so far.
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
// Waits up to ten real seconds for the process to hold no more threads and descriptors than `before`.
bool WaitForCountsAtMost(const ProcessCounts& before, ProcessCounts& now) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Counts before checking the deadline, so there is at least one count, and the last one stays in
  // now for the failure message.
  for (;;) {
    now = CountProcess();
    if (now.threads <= before.threads && now.descriptors <= before.descriptors) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The service's end of one connection: its upgrade done over plain TCP or TLS, then "hello" and the first 10 of
// the 1,000 bytes of a text frame, and nothing more; it reads nothing and stays open.
class StalledEnd {
 public:
  // The virtual destructor lets one vector own plain and TLS ends alike.
  virtual ~StalledEnd() = default;
};
template <typename Next>
class StalledEndOver final : public StalledEnd {
 public:
  // Takes a socket for a plain end, or a socket and a TLS context for a secure one, in the form
  // the stream beneath expects.
  template <typename... Args>
  explicit StalledEndOver(Args&&... args) : ws_(std::forward<Args>(args)...) {}
  boost::beast::websocket::stream<Next>& ws() { return ws_; }
  void Stall() {
    ws_.text(true);
    ws_.write(boost::asio::buffer(std::string("hello")));
    const uint8_t part[] = {0x81, 0x7E, 0x03, 0xE8, 'p', 'a', 'r', 't', ' ', 'o', 'f', ' ', 'i', 't'};
    // Written to the layer under the WebSocket, which would otherwise frame the bytes as a
    // complete message. Over TLS they are still encrypted on the way.
    boost::asio::write(ws_.next_layer(), boost::asio::buffer(part));
  }

 private:
  boost::beast::websocket::stream<Next> ws_;
};

// A service that stopped in the middle of a frame and reads nothing more: closing or destroying the link wakes its
// receive thread, so nothing of the link (its threads, its descriptors) stays behind, however often a link is
// opened and ended. The service is served on this thread, so that its side holds only the connections, which
// stay open: their ends are not what ends the links.
TEST(LobbyLinkTest, NothingOfALinkToAServiceThatStoppedMidFrameOutlivesItsEnd) {
  namespace net = boost::asio;
  // The name must match the host in the wss address below, and the file written next makes the
  // client trust this certificate.
  const testing::TestCertificate localhost = testing::MakeSelfSignedCertificate({"localhost"});
  pugil::testing::TempFolder folder;
  const std::string trusted = folder.File("trusted.pem");
  pugil::testing::TempFolder::Write(trusted, localhost.certificate_pem);
  net::ssl::context tls(net::ssl::context::tls_server);
  tls.use_certificate_chain(net::buffer(localhost.certificate_pem));
  tls.use_private_key(net::buffer(localhost.key_pem), net::ssl::context::pem);
  for (const bool secure : {false, true}) {
    for (const bool destroy : {false, true}) {
      SCOPED_TRACE(std::string(secure ? "wss, " : "ws, ") + (destroy ? "destroyed" : "closed"));
      net::io_context io;
      net::ip::tcp::acceptor acceptor(io, net::ip::tcp::endpoint(net::ip::address_v4::loopback(), 0));
      const std::string address = std::string(secure ? "wss://localhost:" : "ws://127.0.0.1:") +
                                  std::to_string(acceptor.local_endpoint().port()) + "/";
      LobbyLinkOptions options;
      options.connect = [trusted](const std::string& url, uint32_t timeout_ms, std::string* error) {
        return ConnectWinHttpSocket(url, timeout_ms, error, {trusted});
      };
      // Declared outside the rounds so that the ends stay open until after the counts are
      // compared. Closing one earlier would end the link's receive from outside and hide a thread
      // left behind.
      std::vector<std::unique_ptr<StalledEnd>> stalled;  // the service's ends, kept open
      // Taken once the acceptor and its io_context exist, so their descriptors are part of the
      // baseline.
      const ProcessCounts before = CountProcess();
      constexpr int kRounds = 2;
      for (int round = 0; round < kRounds; ++round) {
        // Connecting happens on the link's worker, which leaves this thread free to play the
        // service's half of the upgrade below.
        std::unique_ptr<LobbyChannel> link = OpenLobbyLink(address, options);
        if (secure) {
          auto end = std::make_unique<StalledEndOver<boost::beast::ssl_stream<net::ip::tcp::socket>>>(
              acceptor.accept(), tls);
          end->ws().next_layer().handshake(net::ssl::stream_base::server);
          end->ws().accept();
          end->Stall();
          stalled.push_back(std::move(end));
        } else {
          auto end = std::make_unique<StalledEndOver<net::ip::tcp::socket>>(acceptor.accept());
          end->ws().accept();
          end->Stall();
          stalled.push_back(std::move(end));
        }
        ChannelEvent event;
        ASSERT_TRUE(NextEvent(*link, event));
        ASSERT_EQ(event.kind, 0);
        ASSERT_TRUE(NextEvent(*link, event));
        ASSERT_EQ(event.data, "hello");
        // The receive thread now waits for the rest of the frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (destroy) {
          link.reset();
        } else {
          link->Close();
        }
      }
      // With two rounds the process may hold two more descriptors than before but no more threads.
      // One thread left behind per link would show as two too many.
      ProcessCounts allowed = before;
      allowed.descriptors += kRounds;  // the service's ends of the connections
      ProcessCounts after;
      // Waits instead of counting once, because the link's threads may finish shortly after the
      // close or the destructor has returned.
      EXPECT_TRUE(WaitForCountsAtMost(allowed, after))
          << "threads " << before.threads << " before, " << after.threads << " after; descriptors "
          << before.descriptors << " before, " << after.descriptors << " after (" << kRounds
          << " of them the service's)";
    }
  }
}

TEST(LobbyLinkTest, PongAnswersKeepTheLinkAlive) {
  TimedLink timed(true);
  ManualClock* clock = timed.clock.get();
  const int64_t start = timed.start;
  LobbyChannel* link = timed.link.get();
  ASSERT_TRUE(timed.Ready());
  ChannelEvent event;
  // Time moves on by one ping interval per round, and each answer restarts the silence limit.
  // "answered" proves that the pong before it was received; the marker then proves that the worker
  // has noted the ping's time, so the next step of the clock is measured from there.
  for (int round = 1; round <= 4; ++round) {
    clock->Set(start + round * kLobbyPingIntervalMs);
    ASSERT_TRUE(NextEvent(*link, event)) << round;
    EXPECT_EQ(event.kind, 1) << round;
    EXPECT_EQ(event.data, "answered") << round;
    link->SendText("marker");
    ASSERT_TRUE(timed.recorder.WaitFor("marker", static_cast<size_t>(round)));
  }
  // The pongs themselves must not have surfaced as events.
  EXPECT_FALSE(link->Poll(event));
}

TEST(LobbyLinkTest, ClosingWhileConnectingGivesNoEventAndShutsTheLateSocketDown) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto socket = std::make_shared<IdleSocket>();
  LobbyLinkOptions options;
  // Blocks the worker inside the connector until the test lets go, and then hands over a working
  // socket although the link has been closed meanwhile.
  options.connect = [&, released](const std::string&, uint32_t, std::string*) -> std::unique_ptr<WebSocket> {
    released.wait();
    auto late = std::make_unique<BorrowedSocket>(socket);
    return late;
  };
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink("ws://127.0.0.1:1/", options);
  ChannelEvent event;
  EXPECT_FALSE(link->Poll(event));
  EXPECT_FALSE(link->SendBinary("x", 1));
  // Must come before the release: the case under test is a connector that succeeds after the
  // close. The link then has to shut down the socket it no longer wants and report no connected
  // event.
  link->Close();
  release.set_value();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!socket->shut() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(socket->shut());
  EXPECT_FALSE(link->Poll(event));
  link.reset();  // returns at once; the worker has already ended
}

// The connector is still blocked when the inner scope destroys the link. A destructor that waited
// for the worker would hang there, since the gate opens after the scope.
TEST(LobbyLinkTest, DestroyingALinkThatIsStillConnectingDoesNotWait) {
  auto released = std::make_shared<std::promise<void>>();
  std::shared_future<void> gate = released->get_future().share();
  LobbyLinkOptions options;
  // Captures the gate by value, so the worker keeps it valid for as long as it holds the
  // connector.
  options.connect = [gate](const std::string&, uint32_t, std::string*) -> std::unique_ptr<WebSocket> {
    gate.wait();
    return nullptr;
  };
  {
    std::unique_ptr<LobbyChannel> link = OpenLobbyLink("ws://127.0.0.1:1/", options);
  }
  released->set_value();
  // The worker finishes on its own and frees its record; a leak or a late touch shows under the sanitizers.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(LobbyLinkTest, AtMost512BinaryMessagesWaitWhileTextStillQueues) {
  auto socket = std::make_shared<IdleSocket>();
  // Set before the link opens, so that the first text already blocks.
  socket->HoldSends();
  LobbyLinkOptions options;
  options.connect = [socket](const std::string&, uint32_t, std::string*) -> std::unique_ptr<WebSocket> {
    return std::make_unique<BorrowedSocket>(socket);
  };
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink("ws://127.0.0.1:1/", options);
  ChannelEvent event;
  ASSERT_TRUE(NextEvent(*link, event));
  ASSERT_EQ(event.kind, 0);
  link->SendText("holds the worker in its send");
  // From here the worker is stuck in its send and takes nothing more from the queue. Without this
  // wait it could remove messages during the loop, and the refusal would not fall exactly on the
  // first one past the limit.
  ASSERT_TRUE(socket->WaitForSend());
  for (uint64_t i = 0; i < kLobbyMaxPendingBinary; ++i) {
    ASSERT_TRUE(link->SendBinary("b", 1)) << i;
  }
  EXPECT_FALSE(link->SendBinary("b", 1));
  link->SendText("text is not limited");
  // Shutting the socket down is what releases the held send, so closing also works with the queue
  // full.
  link->Close();
  EXPECT_FALSE(link->SendBinary("b", 1));
}

TEST(LobbyLinkTest, MessagesThatFindTheQueueFullAreDroppedWithALogLine) {
  // Four more than the queue holds, so with the connected event taking a place five are dropped.
  constexpr size_t kSent = kLobbyMaxIncoming + 4;
  LobbyDouble lobby([](LobbySocket& socket) {
    socket.text(true);
    for (size_t i = 0; i < kSent; ++i) {
      socket.write(boost::asio::buffer(std::string("m")));
    }
    boost::beast::flat_buffer buffer;
    // Waits for the "more" that the test sends after emptying the queue. The read after "last"
    // then keeps the connection open until the client leaves.
    socket.read(buffer);
    socket.write(boost::asio::buffer(std::string("last")));
    socket.read(buffer);
  });
  // The log callback runs on the link's side, so the lines need a lock. Both variables are
  // declared before the link and therefore outlive it.
  std::mutex mutex;
  std::vector<std::string> lines;
  LobbyLinkOptions options;
  options.log = [&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
  std::unique_ptr<LobbyChannel> link = OpenLobbyLink(lobby.address(), options);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Nothing is polled while waiting, because taking an event would free a place and change the
  // number of drops.
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (lines.size() == kSent - kLobbyMaxIncoming + 1 || std::chrono::steady_clock::now() > deadline) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  {
    std::lock_guard lock(mutex);
    // The connected event holds one place of the queue.
    ASSERT_EQ(lines.size(), kSent - kLobbyMaxIncoming + 1);
    EXPECT_EQ(lines.front(), "lobby link dropped message kind=1 bytes=1 waiting=4096");
  }
  ChannelEvent event;
  size_t texts = 0;
  while (link->Poll(event)) {
    texts += event.kind == 1 ? 1 : 0;
  }
  // The connected event plus these texts fill the queue exactly: 1 + 4,095 gives the 4,096 in the
  // log line.
  EXPECT_EQ(texts, kLobbyMaxIncoming - 1);
  // Once the queue is drained the link accepts messages again, so dropping has not ended it.
  link->SendText("more");
  ASSERT_TRUE(NextEvent(*link, event));
  EXPECT_EQ(event.data, "last");
}

}  // namespace lobby_link_test
}  // namespace pugil::online
