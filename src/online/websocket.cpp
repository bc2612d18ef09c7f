#include "src/online/websocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "src/online/service_address.h"

namespace pugil::online {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
namespace http = beast::http;
using tcp = net::ip::tcp;
using beast::error_code;

constexpr const char* kConnectStep = "connecting to the online service";
constexpr const char* kUserAgent = "PUGILPC";

// The platform HTTP layer's number for a failure of the network or TLS library.
uint32_t HttpErrorOf(const error_code& ec) {
  if (ec == beast::error::timeout || ec == net::error::timed_out) return kHttpErrorTimeout;
  if (ec == net::error::host_not_found || ec == net::error::host_not_found_try_again ||
      ec == net::error::no_data) {
    return kHttpErrorNameNotResolved;
  }
  if (ec == net::error::connection_refused || ec == net::error::network_unreachable ||
      ec == net::error::host_unreachable) {
    return kHttpErrorCannotConnect;
  }
  if (ec == net::error::connection_reset || ec == net::error::eof || ec == net::error::broken_pipe ||
      ec == ws::error::closed || ec == http::error::end_of_stream) {
    return kHttpErrorConnectionReset;
  }
  if (ec.category() == net::error::get_ssl_category() || ec == net::ssl::error::stream_truncated) {
    return kHttpErrorSecureFailure;
  }
  return static_cast<uint32_t>(ec.value());
}

// One open WebSocket. Its stream lives on one network thread; the blocking calls hand their work to that thread
// and wait for it.
template <typename Stream>
class BeastSocket final : public WebSocket {
 public:
  template <typename... Args>
  BeastSocket(std::unique_ptr<net::io_context> io, std::shared_ptr<net::ssl::context> tls, Args&&... args)
      : io_(std::move(io)), tls_(std::move(tls)), ws_(std::forward<Args>(args)...) {}

  ~BeastSocket() override {
    Shutdown();
    if (runner_.joinable()) {
      work_.reset();
      io_->stop();
      runner_.join();
    }
  }

  ws::stream<Stream>& stream() { return ws_; }

  // Starts the network thread once the upgrade is done.
  void Start() {
    io_->restart();
    work_.emplace(net::make_work_guard(*io_));
    runner_ = std::thread([this] { io_->run(); });
  }

  bool SendText(const std::string& text) override { return Send(text.data(), text.size(), false); }
  bool SendBinary(const void* data, size_t size) override { return Send(data, size, true); }

  bool Receive(std::string& message, bool& binary) override {
    message.clear();
    binary = false;
    {
      std::lock_guard lock(guard_);
      if (closed_) {
        return false;
      }
    }
    beast::flat_buffer buffer;
    const error_code ec = Run([&](auto done) {
      ws_.async_read(buffer, [done](error_code e, size_t) { done(e); });
    });
    if (ec) {
      return false;
    }
    binary = ws_.got_binary();
    message = beast::buffers_to_string(buffer.data());
    return true;
  }

  void Shutdown() override {
    std::lock_guard lock(guard_);
    if (closed_) {
      return;
    }
    closed_ = true;
    if (!runner_.joinable()) {
      return;
    }
    // A close frame with status 1000, then the connection goes; a blocked Receive fails.
    Run([&](auto done) {
      ws_.async_close(ws::close_code::normal, [this, done](error_code e) {
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        done(e);
      });
    });
  }

 private:
  bool Send(const void* data, size_t size, bool binary) {
    std::lock_guard lock(guard_);  // sends go out one after another; Shutdown waits for a running one
    if (closed_) {
      return false;
    }
    return !Run([&](auto done) {
      ws_.binary(binary);
      ws_.async_write(net::buffer(data, size), [done](error_code e, size_t) { done(e); });
    });
  }

  // Runs the start of an operation on the network thread and waits for its end.
  template <typename Begin>
  error_code Run(Begin begin) {
    auto result = std::make_shared<std::promise<error_code>>();
    std::future<error_code> finished = result->get_future();
    net::post(*io_, [begin, result]() mutable {
      begin([result](error_code e) { result->set_value(e); });
    });
    return finished.get();
  }

  std::unique_ptr<net::io_context> io_;
  std::shared_ptr<net::ssl::context> tls_;  // null for "ws://"; outlives the stream
  ws::stream<Stream> ws_;
  std::mutex guard_;
  bool closed_ = false;
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work_;
  std::thread runner_;
};

struct ConnectResult {
  error_code ec;
  bool upgrade_declined = false;
  unsigned status = 0;
};

// Runs one asynchronous step on the calling thread until it ends.
template <typename Begin>
error_code RunHere(net::io_context& io, Begin begin) {
  error_code result;
  bool finished = false;
  begin([&](error_code e) {
    result = e;
    finished = true;
  });
  io.restart();
  while (!finished && io.run_one() > 0) {
  }
  return result;
}

// Resolves, connects, (for TLS) shakes hands, and upgrades, all within the time-out.
template <typename Socket>
ConnectResult OpenStream(net::io_context& io, Socket& socket, const ServiceAddress& address,
                         std::chrono::milliseconds timeout) {
  ConnectResult out;
  auto& tcp_stream = beast::get_lowest_layer(socket.stream());
  tcp::resolver resolver(io);
  tcp::resolver::results_type endpoints;
  out.ec = RunHere(io, [&](auto done) {
    resolver.async_resolve(address.host, std::to_string(address.port), [&, done](error_code e, auto results) {
      endpoints = results;
      done(e);
    });
  });
  if (out.ec) return out;
  tcp_stream.expires_after(timeout);
  out.ec = RunHere(io, [&](auto done) {
    tcp_stream.async_connect(endpoints, [done](error_code e, const tcp::endpoint&) { done(e); });
  });
  if (out.ec) return out;
  if constexpr (!std::is_same_v<std::remove_reference_t<decltype(socket.stream().next_layer())>, beast::tcp_stream>) {
    auto& tls = socket.stream().next_layer();
    // SNI names the host; the certificate must be valid for it.
    if (!SSL_set_tlsext_host_name(tls.native_handle(), address.host.c_str())) {
      out.ec = error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category());
      return out;
    }
    tls.set_verify_callback(net::ssl::host_name_verification(address.host));
    tcp_stream.expires_after(timeout);
    out.ec = RunHere(io, [&](auto done) {
      tls.async_handshake(net::ssl::stream_base::client, [done](error_code e) { done(e); });
    });
    if (out.ec) return out;
  }
  tcp_stream.expires_never();
  auto& stream = socket.stream();
  ws::stream_base::timeout timeouts = ws::stream_base::timeout::suggested(beast::role_type::client);
  timeouts.handshake_timeout = timeout;
  stream.set_option(timeouts);
  stream.set_option(ws::stream_base::decorator([](ws::request_type& request) {
    request.set(http::field::user_agent, kUserAgent);
  }));
  stream.read_message_max(kMaxWebSocketMessageBytes);
  std::string host = address.host;
  if (address.port != (address.secure ? 443 : 80)) {
    host += ":" + std::to_string(address.port);
  }
  ws::response_type response;
  out.ec = RunHere(io, [&](auto done) {
    stream.async_handshake(response, host, address.path, [done](error_code e) { done(e); });
  });
  if (out.ec == ws::error::upgrade_declined || (out.ec && response.result_int() != 0 && response.result_int() != 101)) {
    out.upgrade_declined = true;
    out.status = response.result_int();
  }
  return out;
}

std::string DescribeConnectFailure(const ConnectResult& result) {
  if (result.upgrade_declined) {
    if (result.status == 429) {
      return "the online service has too many connections from this address";
    }
    return "the online service answered HTTP " + std::to_string(result.status) + " instead of a WebSocket";
  }
  return DescribeWinHttpError(kConnectStep, HttpErrorOf(result.ec));
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) {
    *error = std::move(text);
  }
}

template <typename Socket>
std::unique_ptr<WebSocket> Open(std::unique_ptr<Socket> socket, net::io_context& io, const ServiceAddress& address,
                                std::chrono::milliseconds timeout, std::string* error) {
  const ConnectResult result = OpenStream(io, *socket, address, timeout);
  if (result.ec) {
    SetError(error, DescribeConnectFailure(result));
    return nullptr;
  }
  socket->Start();
  return socket;
}

}  // namespace

std::string DescribeWinHttpError(const char* step, uint32_t code) {
  switch (code) {
    case kHttpErrorTimeout: return std::string(step) + ": timed out";
    case kHttpErrorNameNotResolved: return "the online service's host name does not resolve";
    case kHttpErrorCannotConnect: return "the online service refused the connection or is not running";
    case kHttpErrorConnectionReset: return "the connection to the online service was reset";
    case kHttpErrorSecureFailure: return "the online service's TLS certificate was not accepted";
    default: return std::string(step) + " failed (error " + std::to_string(code) + ")";
  }
}

std::unique_ptr<WebSocket> ConnectWinHttpSocket(const std::string& address_text, uint32_t timeout_ms,
                                                std::string* error, const WebSocketTrust& trust) {
  ServiceAddress address;
  if (!ParseServiceAddress(address_text, address, error)) {
    return nullptr;
  }
  const std::chrono::milliseconds timeout(timeout_ms);
  auto io = std::make_unique<net::io_context>(1);
  net::io_context& context = *io;
  try {
    if (!address.secure) {
      return Open(std::make_unique<BeastSocket<beast::tcp_stream>>(std::move(io), nullptr, context), context,
                  address, timeout, error);
    }
    auto tls = std::make_shared<net::ssl::context>(net::ssl::context::tls_client);
    tls->set_verify_mode(net::ssl::verify_peer);
    if (trust.ca_file.empty()) {
      tls->set_default_verify_paths();
    } else {
      tls->load_verify_file(trust.ca_file);
    }
    net::ssl::context& tls_context = *tls;
    return Open(std::make_unique<BeastSocket<beast::ssl_stream<beast::tcp_stream>>>(std::move(io), std::move(tls),
                                                                                    context, tls_context),
                context, address, timeout, error);
  } catch (const boost::system::system_error& failure) {
    SetError(error, DescribeWinHttpError(kConnectStep, HttpErrorOf(failure.code())));
    return nullptr;
  }
}

}  // namespace pugil::online
