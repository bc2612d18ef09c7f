// What the lobby link and the health check share under their blocking calls: one asynchronous step run to its
// end on the calling thread, the TCP (and TLS) connection within a time-out, and the platform HTTP layer's error
// numbers for network failures. Only the online transport's own sources include this.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "src/online/service_address.h"
#include "src/online/websocket.h"

namespace pugil::online::transport {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
namespace http = beast::http;
using tcp = net::ip::tcp;
using beast::error_code;

inline constexpr const char* kUserAgent = "PUGILPC";

// The platform HTTP layer's number for a failure of the network or TLS library.
inline uint32_t HttpErrorOf(const error_code& ec) {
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

// Runs one asynchronous step on the calling thread until it ends.
template <typename Begin>
inline error_code RunHere(net::io_context& io, Begin begin) {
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

// The Host header: the port is named only when it is not the scheme's own.
inline std::string HostHeader(const ServiceAddress& address) {
  if (address.port == (address.secure ? 443 : 80)) {
    return address.host;
  }
  return address.host + ":" + std::to_string(address.port);
}

// A TLS client context that checks certificates against the system's store, or against the named file.
inline std::shared_ptr<net::ssl::context> MakeTlsContext(const WebSocketTrust& trust) {
  auto tls = std::make_shared<net::ssl::context>(net::ssl::context::tls_client);
  tls->set_verify_mode(net::ssl::verify_peer);
  if (trust.ca_file.empty()) {
    tls->set_default_verify_paths();
  } else {
    tls->load_verify_file(trust.ca_file);
  }
  return tls;
}

// Resolves and connects within the time-out and, for a TLS stream, shakes hands naming the host (SNI) and
// checking that the certificate is valid for it.
template <typename Stream>
error_code ConnectTransport(net::io_context& io, Stream& stream, const ServiceAddress& address,
                            std::chrono::milliseconds timeout) {
  auto& tcp_stream = beast::get_lowest_layer(stream);
  tcp::resolver resolver(io);
  tcp::resolver::results_type endpoints;
  error_code ec = RunHere(io, [&](auto done) {
    resolver.async_resolve(address.host, std::to_string(address.port), [&, done](error_code e, auto results) {
      endpoints = results;
      done(e);
    });
  });
  if (ec) return ec;
  tcp_stream.expires_after(timeout);
  ec = RunHere(io, [&](auto done) {
    tcp_stream.async_connect(endpoints, [done](error_code e, const tcp::endpoint&) { done(e); });
  });
  if (ec) return ec;
  if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
    if (!SSL_set_tlsext_host_name(stream.native_handle(), address.host.c_str())) {
      return error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category());
    }
    stream.set_verify_callback(net::ssl::host_name_verification(address.host));
    tcp_stream.expires_after(timeout);
    ec = RunHere(io, [&](auto done) {
      stream.async_handshake(net::ssl::stream_base::client, [done](error_code e) { done(e); });
    });
  }
  return ec;
}

}  // namespace pugil::online::transport
