// The connection test's plain HTTP question to the lobby service: is it up?
#pragma once

#include <cstdint>
#include <string>

#include "src/online/websocket.h"

namespace pugil::online {

struct HealthReply {
  int32_t status = 0;
  std::string body;  // the start of the answer's body: reading stops once it holds more than 16,383 bytes
};

// One GET of path on the host and port of the lobby address ("wss://" uses TLS). True when an HTTP status came
// back, whatever its value; otherwise false with a user text in error (when given).
bool FetchServiceHealth(const std::string& address, const std::string& path, uint32_t timeout_ms, HealthReply& reply,
                        std::string* error, const WebSocketTrust& trust = {});

}  // namespace pugil::online
