// A WebSocket server on 127.0.0.1 (an ephemeral port) that plays the lobby service's side of the link in tests.
// Each connection is handled by a script: it may refuse the upgrade with an HTTP status, or run on the accepted
// WebSocket.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/websocket.hpp>

#include <mutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pugil::online::testing {

using LobbySocket = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;

class LobbyDouble {
 public:
  using Script = std::function<void(LobbySocket& socket)>;

  // refuse_status 0 accepts the upgrade and runs the script; any other status answers the upgrade with it.
  // concurrent runs each connection's script on a thread of its own, with an io_context of its own that the
  // script may run, so that several clients talk at once.
  explicit LobbyDouble(Script script, unsigned refuse_status = 0, bool concurrent = false);
  // A "wss://" double: TLS with the given certificate and key (PEM), then the echo script.
  LobbyDouble(const std::string& certificate_pem, const std::string& key_pem);
  ~LobbyDouble();
  LobbyDouble(const LobbyDouble&) = delete;
  LobbyDouble& operator=(const LobbyDouble&) = delete;

  uint16_t port() const { return port_; }
  // "ws://127.0.0.1:<port>/"
  std::string address() const;
  int connections() const { return connections_; }
  std::string last_user_agent() const;
  // The answer to plain HTTP requests (the health check): status and body.
  void SetHealth(unsigned status, std::string body);
  // The target of the last plain HTTP request.
  std::string last_http_target() const;
  // The host name the last TLS client named (SNI).
  std::string last_server_name() const;

 private:
  void Serve();
  void ServeTls(boost::asio::ip::tcp::socket socket);
  void RunScript(LobbySocket& ws);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Script script_;
  unsigned refuse_status_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::string user_agent_;
  std::string server_name_;
  unsigned health_status_ = 200;
  std::string health_body_ = "{}";
  std::string http_target_;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  bool concurrent_ = false;
  std::vector<std::thread> sessions_;
  std::vector<int> session_handles_;  // guarded by mutex_
  std::thread thread_;
};

// Scripts: answer every message with the same message, until the client closes.
void EchoScript(LobbySocket& socket);

// A service that stops: after its text message "hello" it writes nothing more, answers no close frame and keeps
// the connection open until the client tears it down. mid_frame: it stops in the middle of a frame, after the
// header and 10 of the 1,000 bytes it announced. reads: it reads whatever comes meanwhile; otherwise it reads
// nothing at all until ReadOnwards, so that what the client sends fills the connection's buffers.
class StoppedLobby {
 public:
  explicit StoppedLobby(bool mid_frame, bool reads = true);
  ~StoppedLobby();
  StoppedLobby(const StoppedLobby&) = delete;
  StoppedLobby& operator=(const StoppedLobby&) = delete;
  std::string address() const { return lobby_.address(); }
  // A service that does not read starts reading from here on (what waits, then the client's end).
  void ReadOnwards() { read_onwards_ = true; }
  // Waits up to five real seconds for the client to tear the connection down.
  bool WaitForTearDown() const;
  // The bytes the client sent after the service stopped.
  size_t received() const { return received_; }

 private:
  std::atomic<size_t> received_{0};
  std::atomic<bool> torn_down_{false};
  std::atomic<bool> read_onwards_{false};
  std::atomic<bool> released_{false};
  LobbyDouble lobby_;
};

}  // namespace pugil::online::testing
