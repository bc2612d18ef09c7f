/*
 * Runs a loopback server whose accept thread takes one connection at a time and gives it a TLS
 * echo, a plain HTTP answer, a refusal or a script. In concurrent mode the script moves to a
 * session thread, so the accept loop is free again at once. What the connections leave behind for
 * the test to read, and the health answer the test sets, are shared under one mutex. Shutting down
 * depends on order: stop the accept loop first, then the sessions. The stopped service at the end
 * is built on the concurrent mode.
 */
#include "tests/src/online/lobby_double.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <sys/socket.h>

#include <chrono>

namespace pugil::online::testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

LobbyDouble::LobbyDouble(Script script, unsigned refuse_status, bool concurrent)
    : acceptor_(io_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)),
      script_(std::move(script)),
      refuse_status_(refuse_status),
      concurrent_(concurrent) {
  // Port 0 let the system choose, so the real port is read back here. The acceptor is already
  // listening, so a client may connect before the thread reaches its accept.
  port_ = acceptor_.local_endpoint().port();
  thread_ = std::thread([this] { Serve(); });
}

LobbyDouble::LobbyDouble(const std::string& certificate_pem, const std::string& key_pem)
    : acceptor_(io_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)),
      script_(EchoScript),
      refuse_status_(0),
      tls_(std::make_unique<net::ssl::context>(net::ssl::context::tls_server)) {
  // The certificate and key are in place before the thread starts, because the first handshake may
  // follow immediately.
  tls_->use_certificate_chain(net::buffer(certificate_pem));
  tls_->use_private_key(net::buffer(key_pem), net::ssl::context::pem);
  port_ = acceptor_.local_endpoint().port();
  thread_ = std::thread([this] { Serve(); });
}

void LobbyDouble::SetHealth(unsigned status, std::string body) {
  std::lock_guard lock(mutex_);
  health_status_ = status;
  health_body_ = std::move(body);
}

std::string LobbyDouble::last_http_target() const {
  std::lock_guard lock(mutex_);
  return http_target_;
}

std::string LobbyDouble::last_server_name() const {
  std::lock_guard lock(mutex_);
  return server_name_;
}

void LobbyDouble::ServeTls(tcp::socket socket) {
  beast::websocket::stream<beast::ssl_stream<tcp::socket>> ws(std::move(socket), *tls_);
  beast::error_code ec;
  ws.next_layer().handshake(net::ssl::stream_base::server, ec);
  {
    // The name is stored before the handshake result is looked at, so a client that rejects the
    // certificate still leaves the name it asked for.
    std::lock_guard lock(mutex_);
    const char* name = SSL_get_servername(ws.next_layer().native_handle(), TLSEXT_NAMETYPE_host_name);
    server_name_ = name != nullptr ? name : "";
  }
  if (ec) return;
  ws.accept(ec);
  if (ec) return;
  for (;;) {
    beast::flat_buffer buffer;
    ws.read(buffer, ec);
    if (ec) return;
    // Answers in the kind of frame that came in, text or binary.
    ws.binary(ws.got_binary());
    ws.write(buffer.data(), ec);
    if (ec) return;
  }
}

// stop_ is set before the wake-up connection, so the accept it completes sees the flag. Joining
// the accept thread first means sessions_ can no longer grow while it is walked. A script or TLS
// echo running on the accept thread itself holds up that join until its client goes away, so such
// clients must end first.
LobbyDouble::~LobbyDouble() {
  stop_ = true;
  // Wakes the blocked accept.
  beast::error_code ignored;
  net::io_context io;
  tcp::socket wake(io);
  wake.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), ignored);
  thread_.join();
  {
    // Scripts blocked in a read return once their connection is shut down.
    std::lock_guard lock(mutex_);
    for (const int handle : session_handles_) {
      ::shutdown(handle, SHUT_RDWR);
    }
  }
  for (std::thread& session : sessions_) {
    session.join();
  }
}

// The read and write overloads without an error code throw when the connection ends. On a session
// thread an escaping exception would terminate the process.
void LobbyDouble::RunScript(LobbySocket& ws) {
  try {
    script_(ws);
  } catch (const beast::system_error&) {
    // The client went away; the next connection gets a fresh run of the script.
  }
}

std::string LobbyDouble::address() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string LobbyDouble::last_user_agent() const {
  std::lock_guard lock(mutex_);
  return user_agent_;
}

void LobbyDouble::Serve() {
  while (!stop_) {
    beast::error_code ec;
    tcp::socket socket(io_);
    acceptor_.accept(socket, ec);
    if (ec || stop_) {
      continue;
    }
    // Counted before any handshake or request, so refused and plain HTTP connections count too.
    ++connections_;
    if (tls_) {
      ServeTls(std::move(socket));
      continue;
    }
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    // The request is read by hand so that its headers can be inspected before choosing an answer;
    // the WebSocket accept below is then given this request instead of reading one.
    http::read(socket, buffer, request, ec);
    if (ec) {
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      user_agent_ = std::string(request[http::field::user_agent]);
    }
    if (!beast::websocket::is_upgrade(request)) {
      http::response<http::string_body> response;
      {
        std::lock_guard lock(mutex_);
        http_target_ = std::string(request.target());
        response = http::response<http::string_body>{static_cast<http::status>(health_status_), request.version()};
        response.body() = health_body_;
      }
      response.prepare_payload();
      http::write(socket, response, ec);
      continue;
    }
    if (refuse_status_ != 0) {
      http::response<http::string_body> response{static_cast<http::status>(refuse_status_), request.version()};
      response.body() = "no";
      response.prepare_payload();
      http::write(socket, response, ec);
      continue;
    }
    if (concurrent_) {
      {
        std::lock_guard lock(mutex_);
        // Recorded on the accept thread before the session starts, so once that thread is joined
        // the destructor finds the handle of any session still running.
        session_handles_.push_back(socket.native_handle());
      }
      sessions_.emplace_back([this, socket = std::move(socket), request = std::move(request)]() mutable {
        // Each connection has an io_context of its own, run by this thread alone: a script may run
        // asynchronous reads and writes on it while other threads only post to it.
        net::io_context session_io;
        tcp::socket own(session_io);
        beast::error_code assign_error;
        // The descriptor is released from the shared io_context and adopted by the session's own,
        // which moves the connection without closing it.
        own.assign(tcp::v4(), socket.release(), assign_error);
        LobbySocket ws(std::move(own));
        ws.read_message_max(64 * 1024 * 1024);
        beast::error_code accept_error;
        ws.accept(request, accept_error);
        if (!accept_error) {
          RunScript(ws);
        }
        // Forgotten while still open, so that the destructor never shuts down a number reused since.
        std::lock_guard lock(mutex_);
        std::erase(session_handles_, ws.next_layer().native_handle());
      });
      continue;
    }
    LobbySocket ws(std::move(socket));
    ws.read_message_max(64 * 1024 * 1024);
    ws.accept(request, ec);
    if (ec) {
      continue;
    }
    RunScript(ws);
  }
}

void EchoScript(LobbySocket& socket) {
  for (;;) {
    beast::flat_buffer buffer;
    socket.read(buffer);
    socket.binary(socket.got_binary());
    socket.write(buffer.data());
  }
}

// The script captures this and uses the flags, which are declared before lobby_ and so outlive its
// threads.
StoppedLobby::StoppedLobby(bool mid_frame, bool reads)
    : lobby_(
          [this, mid_frame, reads](LobbySocket& socket) {
            socket.text(true);
            socket.write(net::buffer(std::string("hello")));
            if (mid_frame) {
              // 0x03E8 is the announced 1,000 and ten bytes follow, so the client's receive is
              // left waiting for 990 more.
              const uint8_t part[] = {0x81, 0x7E, 0x03, 0xE8, 'p', 'a', 'r', 't', ' ', 'o', 'f', ' ', 'i', 't'};
              net::write(socket.next_layer(), net::buffer(part));
            }
            while (!reads && !read_onwards_) {
              if (released_) return;
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            uint8_t bytes[256];
            beast::error_code ec;
            for (;;) {
              // Reads beneath the WebSocket layer, so a close frame is counted as bytes and gets
              // no answer. The count therefore includes frame headers, not just message text.
              const size_t n = socket.next_layer().read_some(net::buffer(bytes), ec);
              if (ec) break;
              received_ += n;
            }
            torn_down_ = true;
          },
          0, true) {}

// Set before lobby_ is destroyed, so a script still waiting for ReadOnwards returns and its thread
// can be joined.
StoppedLobby::~StoppedLobby() { released_ = true; }

bool StoppedLobby::WaitForTearDown() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!torn_down_ && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return torn_down_;
}

}  // namespace pugil::online::testing
