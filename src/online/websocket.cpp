#include "src/online/websocket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "src/online/beast_transport.h"

namespace pugil::online {

namespace {

using namespace transport;

constexpr const char* kConnectStep = "connecting to the online service";

// One open WebSocket. Its stream lives on one network thread; the blocking calls hand their work to that thread
// and wait for it, each within a deadline. What an operation works on (the bytes to send, the buffer it reads
// into) is shared with the network thread, so that a caller that stops waiting frees nothing the operation
// still uses.
template <typename Stream>
class BeastSocket final : public WebSocket {
 public:
  template <typename... Args>
  BeastSocket(std::chrono::milliseconds send_timeout, std::unique_ptr<net::io_context> io,
              std::shared_ptr<net::ssl::context> tls, Args&&... args)
      : send_timeout_(send_timeout), io_(std::move(io)), tls_(std::move(tls)), ws_(std::forward<Args>(args)...) {}

  // The network thread is stopped and joined: an operation left unfinished is dropped with the stream.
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
    if (closed_) {
      return false;
    }
    struct Reading {
      beast::flat_buffer buffer;
      bool binary = false;
    };
    auto reading = std::make_shared<Reading>();
    // The stream's state is read on the network thread, where a close from another thread may also run.
    const error_code ec = Run(
        [this, reading](auto done) {
          ws_.async_read(reading->buffer, [this, reading, done](error_code e, size_t) {
            reading->binary = ws_.got_binary();
            done(e);
          });
        },
        kReceiveTimeout);
    if (ec) {
      return false;
    }
    binary = reading->binary;
    message = beast::buffers_to_string(reading->buffer.data());
    return true;
  }

  // Waits for no other call: a send that is under way when the close begins is ended by it, by the time the
  // close frame had to go out at the latest.
  void Shutdown() override {
    if (closed_.exchange(true) || !runner_.joinable()) {
      return;
    }
    // A close frame with status 1000, then the connection goes; a blocked Receive fails. A service that does
    // not answer the close frame in time has its connection torn down all the same.
    Run(
        [this](auto done) {
          ws_.async_close(ws::close_code::normal, [this, done](error_code e) {
            TearDownHere();
            done(e);
          });
        },
        std::chrono::milliseconds(kWebSocketCloseWaitMs));
    // The connection is gone (or given up): a Receive or a send still waiting returns now, even when the library
    // has not ended the operation it waits for.
    std::lock_guard lock(wait_mutex_);
    GiveUpLocked();
  }

 private:
  bool Send(const void* data, size_t size, bool binary) {
    std::lock_guard lock(send_guard_);  // sends go out one after another
    if (closed_) {
      return false;
    }
    auto bytes = std::make_shared<std::string>(static_cast<const char*>(data), size);
    return !Run(
        [this, bytes, binary](auto done) {
          // On the network thread, after any close begun before: nothing more is written once it has.
          if (closed_) {
            done(net::error::operation_aborted);
            return;
          }
          ws_.binary(binary);
          ws_.async_write(net::buffer(*bytes), [bytes, done](error_code e, size_t) { done(e); });
        },
        send_timeout_);
  }

  // Runs the start of an operation on the network thread and waits for its end. When the operation has not
  // ended by the deadline, the connection is torn down: that ends it (and every other operation on the
  // connection) at once with an error. That end is waited for a short while only; an operation that has not
  // ended by then is left to end on the network thread, and the socket gives the connection up. A connection
  // given up (by that, or by a Shutdown that has run) ends every call still waiting at once, whatever the
  // operations it started still do on the network thread: nothing of the connection keeps a caller.
  template <typename Begin>
  error_code Run(Begin begin, std::chrono::milliseconds deadline) {
    auto outcome = std::make_shared<Outcome>();
    {
      std::lock_guard lock(wait_mutex_);
      if (given_up_) {
        return net::error::operation_aborted;
      }
    }
    net::post(*io_, [this, begin = std::move(begin), outcome]() mutable {
      begin([this, outcome](error_code e) {
        {
          std::lock_guard lock(wait_mutex_);
          outcome->done = true;
          outcome->ec = e;
        }
        ended_.notify_all();
      });
    });
    std::unique_lock lock(wait_mutex_);
    const auto ended = [&] { return outcome->done || given_up_; };
    if (!ended_.wait_for(lock, deadline, ended)) {
      lock.unlock();
      net::post(*io_, [this] { TearDownHere(); });
      lock.lock();
      if (!ended_.wait_for(lock, std::chrono::milliseconds(kWebSocketTearDownWaitMs), ended)) {
        closed_ = true;
        GiveUpLocked();
      }
      return beast::error::timeout;
    }
    return outcome->done ? outcome->ec : net::error::operation_aborted;
  }

  // Caller holds wait_mutex_.
  void GiveUpLocked() {
    given_up_ = true;
    ended_.notify_all();
  }

  // On the network thread: the connection goes without any more words.
  void TearDownHere() {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
  }

  // The platform HTTP layer's receive time-out; sends wait as long as the connect did.
  static constexpr std::chrono::milliseconds kReceiveTimeout{75000};
  const std::chrono::milliseconds send_timeout_;
  std::unique_ptr<net::io_context> io_;
  std::shared_ptr<net::ssl::context> tls_;  // null for "ws://"; outlives the stream
  ws::stream<Stream> ws_;
  std::mutex send_guard_;
  std::atomic<bool> closed_{false};
  // What a waiting call waits on: its operation's end, or the connection given up.
  struct Outcome {
    bool done = false;
    error_code ec;
  };
  std::mutex wait_mutex_;
  std::condition_variable ended_;
  bool given_up_ = false;  // guarded by wait_mutex_
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work_;
  std::thread runner_;
};

struct ConnectResult {
  error_code ec;
  bool upgrade_declined = false;
  unsigned status = 0;
};

// Resolves, connects, (for TLS) shakes hands, and upgrades, all within the time-out.
template <typename Socket>
ConnectResult OpenStream(net::io_context& io, Socket& socket, const ServiceAddress& address,
                         std::chrono::milliseconds timeout) {
  ConnectResult out;
  auto& tcp_stream = beast::get_lowest_layer(socket.stream());
  out.ec = ConnectTransport(io, socket.stream().next_layer(), address, timeout);
  if (out.ec) return out;
  tcp_stream.expires_never();
  auto& stream = socket.stream();
  ws::stream_base::timeout timeouts = ws::stream_base::timeout::suggested(beast::role_type::client);
  timeouts.handshake_timeout = timeout;
  stream.set_option(timeouts);
  stream.set_option(ws::stream_base::decorator([](ws::request_type& request) {
    request.set(http::field::user_agent, kUserAgent);
  }));
  stream.read_message_max(kMaxWebSocketMessageBytes);
  const std::string host = HostHeader(address);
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
      return Open(std::make_unique<BeastSocket<beast::tcp_stream>>(timeout, std::move(io), nullptr, context),
                  context, address, timeout, error);
    }
    std::shared_ptr<net::ssl::context> tls = MakeTlsContext(trust);
    net::ssl::context& tls_context = *tls;
    return Open(std::make_unique<BeastSocket<beast::ssl_stream<beast::tcp_stream>>>(
                    timeout, std::move(io), std::move(tls), context, tls_context),
                context, address, timeout, error);
  } catch (const boost::system::system_error& failure) {
    SetError(error, DescribeWinHttpError(kConnectStep, HttpErrorOf(failure.code())));
    return nullptr;
  }
}

}  // namespace pugil::online
