// The lobby link's WebSocket: whole text and binary messages over "ws://" or "wss://" (TLS with certificate and
// host-name checks), behind a blocking interface that one writer thread and one reader thread share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pugil::online {

// The largest message Receive delivers: 4,194,304 bytes; one byte more fails the receive.
inline constexpr size_t kMaxWebSocketMessageBytes = 4 * 1024 * 1024;
// How long Shutdown waits for the service's answer to its close frame before it tears the connection down.
inline constexpr uint32_t kWebSocketCloseWaitMs = 1000;
// How long a call waits, after it tore the connection down at its deadline, for its operation to end; one that
// has not is left to end on the socket's network thread, and the call returns.
inline constexpr uint32_t kWebSocketTearDownWaitMs = 250;

class WebSocket {
 public:
  virtual ~WebSocket() = default;
  virtual bool SendText(const std::string& text) = 0;
  virtual bool SendBinary(const void* data, size_t size) = 0;
  // Blocks until one whole message has arrived; false when the socket is closed, the peer sent a close frame,
  // the receive failed or the message grew too large.
  virtual bool Receive(std::string& message, bool& binary) = 0;
  // Closes the socket; wakes a blocked Receive and ends a send under way. Any thread, any number of times; it
  // returns within the close's deadline and the tear-down's wait, whatever the service does.
  virtual void Shutdown() = 0;
};

// Where the certificates of a "wss://" service are checked against: the system's store unless a file of trusted
// certificates (PEM) is named.
struct WebSocketTrust {
  std::string ca_file;
};

// Parses the address, connects within timeout_ms, upgrades and returns the open socket; null with a user text in
// error (when given) on any failure.
std::unique_ptr<WebSocket> ConnectWinHttpSocket(const std::string& address, uint32_t timeout_ms, std::string* error,
                                                const WebSocketTrust& trust = {});

// The user text of a failed step, by the error number of the platform's HTTP layer.
inline constexpr uint32_t kHttpErrorTimeout = 12002;
inline constexpr uint32_t kHttpErrorNameNotResolved = 12007;
inline constexpr uint32_t kHttpErrorCannotConnect = 12029;
inline constexpr uint32_t kHttpErrorConnectionReset = 12030;
inline constexpr uint32_t kHttpErrorSecureFailure = 12175;
std::string DescribeWinHttpError(const char* step, uint32_t code);

}  // namespace pugil::online
