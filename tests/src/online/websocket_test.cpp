/*
 * Tests the WebSocket client against servers on this computer: echoed messages, refused upgrades,
 * TLS, framing and the size limit, and how blocked calls end. LobbyDouble runs a script on the
 * connection it accepts, while StoppedLobby sends "hello" and then stalls. Calls that may block
 * run in threads of their own and report through futures, so that the test can wait with a limit.
 * Once a socket has been shut down or has failed, its calls return false.
 */
#include "src/online/websocket.h"

#include <boost/beast/core.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tests/src/online/lobby_double.h"
#include "tests/src/online/test_certificate.h"
#include "tests/support/temp_folder.h"

namespace pugil::online {
namespace websocket_test {

using testing::LobbyDouble;
using testing::LobbySocket;

// Longer than the 5 s that the tests wait for a Shutdown to return, so this time-out cannot be
// what ends it.
constexpr uint32_t kTimeoutMs = 8000;

TEST(WebSocketTest, TextAndBinaryMessagesRoundTrip) {
  LobbyDouble lobby(testing::EchoScript);
  std::string error;
  std::unique_ptr<WebSocket> socket = ConnectWinHttpSocket(lobby.address(), kTimeoutMs, &error);
  ASSERT_TRUE(socket) << error;
  EXPECT_EQ(lobby.last_user_agent(), "PUGILPC");

  ASSERT_TRUE(socket->SendText(R"({"op":"hello","seq":1})"));
  std::string message;
  // Starts with the opposite of the expected value, so that the check shows Receive sets it.
  bool binary = true;
  ASSERT_TRUE(socket->Receive(message, binary));
  EXPECT_EQ(message, R"({"op":"hello","seq":1})");
  EXPECT_FALSE(binary);

  // The length is given because the first byte is zero; without it the string would be empty.
  const std::string bytes("\x00\x01\xff", 3);
  ASSERT_TRUE(socket->SendBinary(bytes.data(), bytes.size()));
  ASSERT_TRUE(socket->Receive(message, binary));
  EXPECT_EQ(message, bytes);
  EXPECT_TRUE(binary);

  socket->Shutdown();
  // A second Shutdown must do no harm. After it, sends of both kinds and Receive return false
  // instead of waiting.
  socket->Shutdown();
  EXPECT_FALSE(socket->SendText("late"));
  EXPECT_FALSE(socket->SendBinary("x", 1));
  EXPECT_FALSE(socket->Receive(message, binary));
}

TEST(WebSocketTest, RefusedUpgradesAndUnreachableServicesNameTheirFault) {
  struct Case {
    unsigned status;
    const char* text;
  };
  // 429 has a text of its own, other statuses share one that names the number. Even 200 is a
  // failure here, as an upgrade only succeeds with a switch of protocols.
  const Case cases[] = {
      {429, "the online service has too many connections from this address"},
      {200, "the online service answered HTTP 200 instead of a WebSocket"},
      {503, "the online service answered HTTP 503 instead of a WebSocket"},
  };
  for (const Case& c : cases) {
    LobbyDouble lobby(testing::EchoScript, c.status);
    std::string error;
    EXPECT_FALSE(ConnectWinHttpSocket(lobby.address(), kTimeoutMs, &error));
    EXPECT_EQ(error, c.text);
  }

  // Finds a port where nothing listens: a lobby takes one, its number is noted, and the lobby is
  // gone at the end of the block.
  uint16_t closed_port = 0;
  {
    LobbyDouble gone(testing::EchoScript);
    closed_port = gone.port();
  }
  std::string error;
  EXPECT_FALSE(ConnectWinHttpSocket("ws://127.0.0.1:" + std::to_string(closed_port) + "/", kTimeoutMs, &error));
  EXPECT_EQ(error, "the online service refused the connection or is not running");

  // Only the scheme is wrong here, and the text names that instead of a failed connection.
  EXPECT_FALSE(ConnectWinHttpSocket("http://127.0.0.1/", kTimeoutMs, &error));
  EXPECT_EQ(error, "the online service address must start with ws:// or wss://");
  // The caller may pass no error string; a failed connect must then still return an empty pointer.
  EXPECT_FALSE(ConnectWinHttpSocket("ws://127.0.0.1:1/", kTimeoutMs, nullptr));
}

TEST(WebSocketTest, TlsChecksTheCertificateAndTheHostName) {
  const testing::TestCertificate localhost = testing::MakeSelfSignedCertificate({"localhost"});
  pugil::testing::TempFolder folder;
  const std::string trusted = folder.File("trusted.pem");
  pugil::testing::TempFolder::Write(trusted, localhost.certificate_pem);
  LobbyDouble lobby(localhost.certificate_pem, localhost.key_pem);
  const std::string port = std::to_string(lobby.port());

  std::string error;
  // The last argument lists PEM files to trust for this connection. The certificate signed itself,
  // so it is accepted only through this list.
  std::unique_ptr<WebSocket> socket = ConnectWinHttpSocket("wss://localhost:" + port + "/", kTimeoutMs, &error, {trusted});
  ASSERT_TRUE(socket) << error;
  EXPECT_EQ(lobby.last_server_name(), "localhost");
  ASSERT_TRUE(socket->SendText("over tls"));
  std::string message;
  bool binary = true;
  ASSERT_TRUE(socket->Receive(message, binary));
  EXPECT_EQ(message, "over tls");
  socket.reset();

  // All three refusals share this text, so each case changes one thing: the first keeps the trust
  // and changes the name, the second keeps the name and drops the trust.
  const char* tls_refused = "the online service's TLS certificate was not accepted";
  // Trusted certificate, but not for this host name.
  EXPECT_FALSE(ConnectWinHttpSocket("wss://127.0.0.1:" + port + "/", kTimeoutMs, &error, {trusted}));
  EXPECT_EQ(error, tls_refused);
  // The system's store does not know the certificate.
  EXPECT_FALSE(ConnectWinHttpSocket("wss://localhost:" + port + "/", kTimeoutMs, &error));
  EXPECT_EQ(error, tls_refused);
  // A service that does not speak TLS at all.
  LobbyDouble plain(testing::EchoScript);
  EXPECT_FALSE(ConnectWinHttpSocket("wss://127.0.0.1:" + std::to_string(plain.port()) + "/", kTimeoutMs, &error));
  EXPECT_EQ(error, tls_refused);
}

TEST(WebSocketTest, CloseFrameFragmentsAndSizeLimit) {
  struct Case {
    const char* name;
    LobbyDouble::Script script;
    bool received;
    std::string expected;
  };
  // The scripts below refer to this string instead of copying it, so it has to outlive every lobby
  // that runs them.
  const std::string limit(kMaxWebSocketMessageBytes, 'a');
  const Case cases[] = {
      {"close frame", [](LobbySocket& s) { s.close(boost::beast::websocket::close_code::going_away); }, false, ""},
      {"three fragments",
       [](LobbySocket& s) {
         s.text(true);
         // false leaves the message open and true ends it, so these three frames must arrive as
         // the single message "one two three".
         s.write_some(false, boost::asio::buffer("one ", 4));
         s.write_some(false, boost::asio::buffer("two ", 4));
         s.write_some(true, boost::asio::buffer("three", 5));
         boost::beast::flat_buffer b;
         s.read(b);
       },
       true, "one two three"},
      {"exactly the limit",
       [&limit](LobbySocket& s) {
         s.write(boost::asio::buffer(limit));
         boost::beast::flat_buffer b;
         // The read waits for the client, so the script does not end while the message is still on
         // its way.
         s.read(b);
       },
       true, limit},
      {"one byte over the limit",
       [&limit](LobbySocket& s) {
         // One byte more than the limit must make Receive fail instead of returning a shortened
         // message.
         const std::string over = limit + "a";
         s.write(boost::asio::buffer(over));
         boost::beast::flat_buffer b;
         s.read(b);
       },
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LobbyDouble lobby(c.script);
    std::unique_ptr<WebSocket> socket = ConnectWinHttpSocket(lobby.address(), kTimeoutMs, nullptr);
    ASSERT_TRUE(socket);
    std::string message;
    bool binary = true;
    EXPECT_EQ(socket->Receive(message, binary), c.received);
    if (c.received) {
      EXPECT_EQ(message.size(), c.expected.size());
      // Compared inside EXPECT_TRUE, so that a mismatch does not print two messages of the full
      // size.
      EXPECT_TRUE(message == c.expected);
      EXPECT_FALSE(binary);
    }
  }
}

TEST(WebSocketTest, ShutdownWakesABlockedReceive) {
  LobbyDouble lobby(testing::EchoScript);
  std::unique_ptr<WebSocket> socket = ConnectWinHttpSocket(lobby.address(), kTimeoutMs, nullptr);
  ASSERT_TRUE(socket);
  // The echo script has nothing to send back before it is sent something, so this Receive blocks
  // until the Shutdown.
  auto received = std::async(std::launch::async, [&] {
    std::string message;
    bool binary = false;
    return socket->Receive(message, binary);
  });
  // Gives the thread time to get into Receive. A Shutdown that came first would also make it
  // return false, but would wake nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  socket->Shutdown();
  ASSERT_EQ(received.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(received.get());
}

TEST(WebSocketTest, AShutdownTearsDownASilentServiceWithinItsDeadline) {
  for (const bool mid_frame : {false, true}) {
    SCOPED_TRACE(mid_frame ? "stopped in the middle of a frame" : "stopped between messages");
    testing::StoppedLobby service(mid_frame);
    std::shared_ptr<WebSocket> socket = ConnectWinHttpSocket(service.address(), kTimeoutMs, nullptr);
    ASSERT_TRUE(socket);
    std::string message;
    bool binary = false;
    // Takes the greeting first, so the next Receive finds no whole message and has to wait.
    ASSERT_TRUE(socket->Receive(message, binary));
    ASSERT_EQ(message, "hello");
    // The promise is shared because the detached thread may outlive this test's body when an
    // assertion ends it early.
    auto received = std::make_shared<std::promise<bool>>();
    std::future<bool> receive_ended = received->get_future();
    // The threads keep the socket alive, so that a shutdown that never ends fails the test instead of hanging it.
    std::thread([socket, received] {
      std::string rest;
      bool rest_binary = false;
      received->set_value(socket->Receive(rest, rest_binary));
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto shut = std::make_shared<std::promise<void>>();
    std::future<void> shutdown_ended = shut->get_future();
    const auto started = std::chrono::steady_clock::now();
    std::thread([socket, shut] {
      socket->Shutdown();
      shut->set_value();
    }).detach();
    // Two limits apply: 5 s keeps a Shutdown that never returns from hanging the test, and the
    // check below holds it to the close wait plus 2500 ms.
    ASSERT_EQ(shutdown_ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LE(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(kWebSocketCloseWaitMs + 2500));
    ASSERT_EQ(receive_ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The Receive that was waiting reports failure, also when part of a frame had already come in.
    EXPECT_FALSE(receive_ended.get());
    EXPECT_TRUE(service.WaitForTearDown());
    EXPECT_GT(service.received(), 0u) << "the close frame went out first";
  }
}

TEST(WebSocketTest, AShutdownEndsASendToAServiceThatStoppedMidFrameWithinItsDeadline) {
  // The service stops in the middle of a frame and reads nothing more: a send fills the connection's buffers
  // and waits, a receive waits for the rest of the frame.
  testing::StoppedLobby service(true, false);
  std::shared_ptr<WebSocket> socket = ConnectWinHttpSocket(service.address(), kTimeoutMs, nullptr);
  ASSERT_TRUE(socket);
  std::string message;
  bool binary = false;
  ASSERT_TRUE(socket->Receive(message, binary));
  ASSERT_EQ(message, "hello");
  auto sent = std::make_shared<std::promise<void>>();
  std::future<void> sends_ended = sent->get_future();
  auto received = std::make_shared<std::promise<bool>>();
  std::future<bool> receive_ended = received->get_future();
  // The threads keep the socket alive, so that a call that never ends fails the test instead of hanging it.
  std::thread([socket, sent] {
    const std::string big(kMaxWebSocketMessageBytes, 'b');
    // 64 messages of the largest size are meant to be more than the connection's buffers hold. The
    // loop also ends at the first send that fails.
    for (int i = 0; i < 64 && socket->SendText(big); ++i) {
    }
    sent->set_value();
  }).detach();
  std::thread([socket, received] {
    std::string rest;
    bool rest_binary = false;
    received->set_value(socket->Receive(rest, rest_binary));
  }).detach();
  // Here the time-out is the wanted result: it proves that a send is stuck before Shutdown is
  // called.
  ASSERT_EQ(sends_ended.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "the sends went out: the service took them";
  auto shut = std::make_shared<std::promise<void>>();
  std::future<void> shutdown_ended = shut->get_future();
  const auto started = std::chrono::steady_clock::now();
  std::thread([socket, shut] {
    socket->Shutdown();
    shut->set_value();
  }).detach();
  ASSERT_EQ(shutdown_ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_LE(std::chrono::steady_clock::now() - started,
            std::chrono::milliseconds(kWebSocketCloseWaitMs + 2500));
  // Shutdown has to release both directions, the stuck send as well as the waiting receive.
  ASSERT_EQ(sends_ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  ASSERT_EQ(receive_ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(receive_ended.get());
  EXPECT_FALSE(socket->SendText("late"));
  // The service had stopped reading, so it takes that up again before it is asked whether the
  // connection came down.
  service.ReadOnwards();
  EXPECT_TRUE(service.WaitForTearDown());
}

TEST(WebSocketTest, ASendTheServiceNeverTakesEndsAtTheConnectTimeOut) {
  // The service reads nothing after the upgrade, so the connection's buffers fill up.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  LobbyDouble lobby(
      [stop](LobbySocket&) {
        while (!*stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      0, true);
  // Short, because the time-out given at connect also limits a send that makes no progress, and
  // the test has to wait for it.
  constexpr uint32_t kShortTimeoutMs = 300;
  std::shared_ptr<WebSocket> socket = ConnectWinHttpSocket(lobby.address(), kShortTimeoutMs, nullptr);
  ASSERT_TRUE(socket);
  auto sent = std::make_shared<std::promise<int>>();
  std::future<int> sends_ended = sent->get_future();
  // The thread keeps the socket alive, so that a send that never ends fails the test instead of hanging it.
  std::thread([socket, sent] {
    const std::string big(kMaxWebSocketMessageBytes, 'b');
    // Counts the sends that went through; reaching 64 would mean that none of them failed.
    int taken = 0;
    while (taken < 64 && socket->SendText(big)) ++taken;
    sent->set_value(taken);
  }).detach();
  // The outcome is kept and the script released before the ASSERT, which leaves the test on
  // failure; the script would otherwise loop on.
  const bool ended = sends_ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  *stop = true;
  ASSERT_TRUE(ended);
  EXPECT_LT(sends_ended.get(), 64);
  // The connection is gone: the other direction fails too.
  std::string message;
  bool binary = false;
  EXPECT_FALSE(socket->Receive(message, binary));
}

TEST(WebSocketTest, ConnectErrorTexts) {
  // Known codes have fixed texts, and only the time-out text among them repeats the action passed
  // in. A code without a text of its own, here 12345, gives the action followed by the number.
  const std::pair<uint32_t, const char*> cases[] = {
      {kHttpErrorTimeout, "connecting to the online service: timed out"},
      {kHttpErrorNameNotResolved, "the online service's host name does not resolve"},
      {kHttpErrorCannotConnect, "the online service refused the connection or is not running"},
      {kHttpErrorConnectionReset, "the connection to the online service was reset"},
      {kHttpErrorSecureFailure, "the online service's TLS certificate was not accepted"},
      {12345, "connecting to the online service failed (error 12345)"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(DescribeWinHttpError("connecting to the online service", code), text);
  }
}

}  // namespace websocket_test
}  // namespace pugil::online
