// One HTTP(S) GET on libcurl. TLS peers are always verified (certificate chain and host name). Redirects are
// never followed here: the caller sees each answer's status and Location and decides. Only http and https are
// spoken, on the first request and on any other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugil::os {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::string user_agent;
  int32_t connect_timeout_ms = 15000;  // name resolution, connection and TLS handshake
  int32_t receive_timeout_ms = 30000;  // longest wait for the answer or for more of the body
  std::string ca_file;                 // PEM file of trusted authorities; empty: the system's store
};

struct HttpResponseHead {
  int status = 0;
  int64_t content_length = -1;  // -1 when the answer declared none
  std::string location;         // the Location header as sent (trimmed), empty when absent
  std::string redirect_url;     // the absolute address libcurl makes of the Location, empty when none
};

struct HttpHandlers {
  // Called once the answer's status and headers are in; false: the body is not read.
  std::function<bool(const HttpResponseHead&)> on_head;
  // Called for each block of the body as it arrives; false: stop reading.
  std::function<bool(std::string_view)> on_data;
};

enum class HttpOutcome {
  kComplete,           // the answer was read to its end
  kStopped,            // a handler asked to stop
  kBadUrl,             // the address cannot be read
  kUnsupportedScheme,  // neither http nor https
  kCannotStart,        // no transfer could be set up
  kUnreachable,        // no answer: name, connection, TLS, send or receive failed or timed out
  kInterrupted,        // the body failed part way (connection lost, shorter than declared, timed out)
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::kCannotStart;
  std::string detail;  // libcurl's explanation of a failure, for logs
};

// Runs on the calling thread and blocks until the answer is complete or the transfer ends.
HttpResult HttpGet(const HttpRequest& request, const HttpHandlers& handlers);

}  // namespace pugil::os
