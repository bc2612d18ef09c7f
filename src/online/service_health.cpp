#include "src/online/service_health.h"

#include <limits>

#include "src/online/beast_transport.h"

namespace pugil::online {

namespace {

using namespace transport;

constexpr const char* kHealthStep = "contacting the online service";
constexpr size_t kBodyReadBytes = 2048;
// The loop tests this before a read, so the body can end above it: from 16,383 bytes one more full
// read gives 18,431.
constexpr size_t kBodyKeepBytes = 16383;

template <typename Stream>
bool Fetch(net::io_context& io, Stream& stream, const ServiceAddress& address, const std::string& path,
           std::chrono::milliseconds timeout, HealthReply& reply, std::string* error) {
  auto fail = [error](const error_code& ec) {
    if (error != nullptr) {
      *error = DescribeWinHttpError(kHealthStep, HttpErrorOf(ec));
    }
    return false;
  };
  error_code ec = ConnectTransport(io, stream, address, timeout);
  if (ec) return fail(ec);

  http::request<http::empty_body> request{http::verb::get, path, 11};
  request.set(http::field::host, HostHeader(address));
  request.set(http::field::user_agent, kUserAgent);
  // The timeout belongs to the TCP stream, which lies beneath the TLS layer when there is one.
  auto& tcp_stream = beast::get_lowest_layer(stream);
  tcp_stream.expires_after(timeout);
  ec = RunHere(io, [&](auto done) { http::async_write(stream, request, [done](error_code e, size_t) { done(e); }); });
  if (ec) return fail(ec);

  beast::flat_buffer buffer;
  http::response_parser<http::buffer_body> parser;
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());  // only the start of the body is kept
  // The timer starts afresh before each step, so the timeout limits a single step and the whole
  // call may take longer.
  tcp_stream.expires_after(timeout);
  ec = RunHere(io, [&](auto done) {
    http::async_read_header(stream, buffer, parser, [done](error_code e, size_t) { done(e); });
  });
  if (ec) return fail(ec);
  reply.status = static_cast<int32_t>(parser.get().result_int());
  reply.body.clear();

  // The body in reads of up to 2,048 bytes until it holds more than 16,383; a read error ends it quietly.
  char piece[kBodyReadBytes];
  while (reply.body.size() <= kBodyKeepBytes && !parser.is_done()) {
    parser.get().body().data = piece;
    parser.get().body().size = sizeof(piece);
    tcp_stream.expires_after(timeout);
    ec = RunHere(io, [&](auto done) {
      http::async_read_some(stream, buffer, parser, [done](error_code e, size_t) { done(e); });
    });
    // need_buffer only says that piece is full and more is to come, so it does not end the loop.
    if (ec && ec != http::error::need_buffer) {
      break;
    }
    // After a read, size holds the space left in piece: 548 left of 2,048 means that 1,500 bytes
    // came in.
    const size_t got = sizeof(piece) - parser.get().body().size;
    if (got == 0 && ec != http::error::need_buffer) {
      break;
    }
    reply.body.append(piece, got);
  }
  // The reply is already complete, so a failed shutdown does not change the result.
  error_code ignored;
  tcp_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return true;
}

}  // namespace

bool FetchServiceHealth(const std::string& address_text, const std::string& path, uint32_t timeout_ms,
                        HealthReply& reply, std::string* error, const WebSocketTrust& trust) {
  ServiceAddress address;
  if (!ParseServiceAddress(address_text, address, error)) {
    return false;
  }
  const std::chrono::milliseconds timeout(timeout_ms);
  // Declared outside the try block so that it outlives the streams built on it.
  net::io_context io(1);
  try {
    if (!address.secure) {
      beast::tcp_stream stream(io);
      return Fetch(io, stream, address, path, timeout, reply, error);
    }
    std::shared_ptr<net::ssl::context> tls = MakeTlsContext(trust);
    beast::ssl_stream<beast::tcp_stream> stream(io, *tls);
    return Fetch(io, stream, address, path, timeout, reply, error);
  } catch (const boost::system::system_error& failure) {
    if (error != nullptr) {
      *error = DescribeWinHttpError(kHealthStep, HttpErrorOf(failure.code()));
    }
    return false;
  }
}

}  // namespace pugil::online
