#include "tests/src/online/lobby_double.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace pugil::online::testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

LobbyDouble::LobbyDouble(Script script, unsigned refuse_status)
    : acceptor_(io_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)),
      script_(std::move(script)),
      refuse_status_(refuse_status) {
  port_ = acceptor_.local_endpoint().port();
  thread_ = std::thread([this] { Serve(); });
}

LobbyDouble::~LobbyDouble() {
  stop_ = true;
  // Wakes the blocked accept.
  beast::error_code ignored;
  net::io_context io;
  tcp::socket wake(io);
  wake.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), ignored);
  thread_.join();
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
    ++connections_;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(socket, buffer, request, ec);
    if (ec) {
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      user_agent_ = std::string(request[http::field::user_agent]);
    }
    if (refuse_status_ != 0) {
      http::response<http::string_body> response{static_cast<http::status>(refuse_status_), request.version()};
      response.body() = "no";
      response.prepare_payload();
      http::write(socket, response, ec);
      continue;
    }
    LobbySocket ws(std::move(socket));
    ws.read_message_max(64 * 1024 * 1024);
    ws.accept(request, ec);
    if (ec) {
      continue;
    }
    try {
      script_(ws);
    } catch (const beast::system_error&) {
      // The client went away; the next connection gets a fresh run of the script.
    }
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

}  // namespace pugil::online::testing
