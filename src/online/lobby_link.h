// The lobby link: the online service client's one WebSocket to the lobby service, owned by a worker thread and a
// receive thread, seen by its owner as a pair of queues that never block.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "src/online/websocket.h"

namespace pugil::online {

// kind 0 connected (no data), 1 text message, 2 binary message, 3 closed (data: the reason).
struct ChannelEvent {
  int32_t kind = 0;
  std::string data;
};

class LobbyChannel {
 public:
  virtual ~LobbyChannel() = default;
  // Takes the oldest event; false when none waits.
  virtual bool Poll(ChannelEvent& event) = 0;
  // Queues a text message whatever the link's state; it is sent once the link is connected.
  virtual void SendText(const std::string& text) = 0;
  // Queues a binary message; false when the link is closed, not connected, or 512 binary messages already wait.
  virtual bool SendBinary(const void* data, size_t size) = 0;
  // Ends the link without a closed event. Any number of times.
  virtual void Close() = 0;
};

inline constexpr uint32_t kLobbyConnectTimeoutMs = 8000;
inline constexpr int64_t kLobbyPingIntervalMs = 20000;
// More than 45 s without receiving anything ("pong" included) ends the link with "timeout".
inline constexpr int64_t kLobbySilenceLimitMs = 45001;
inline constexpr int64_t kLobbyWorkerWaitMs = 250;
inline constexpr uint64_t kLobbyMaxPendingBinary = 512;
// Received messages waiting for the owner's poll, by count and by bytes; more are dropped with a log line.
inline constexpr size_t kLobbyMaxIncoming = 4096;
inline constexpr uint64_t kLobbyMaxIncomingBytes = 16 * 1024 * 1024;

// The monotonic clock of the link's threads, in whole milliseconds.
class LinkClock {
 public:
  virtual ~LinkClock() = default;
  virtual int64_t NowMs() = 0;
  // Waits on wake, with lock held on entry and exit, until it is woken or ms milliseconds of this clock passed.
  virtual void WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int64_t ms) = 0;
};

// The steady clock of the machine.
std::shared_ptr<LinkClock> SteadyLinkClock();

using WebSocketConnector =
    std::function<std::unique_ptr<WebSocket>(const std::string& url, uint32_t timeout_ms, std::string* error)>;

struct LobbyLinkOptions {
  WebSocketConnector connect;        // ConnectWinHttpSocket when empty
  std::shared_ptr<LinkClock> clock;  // the steady clock when empty
  // Where the link says that it dropped a message because too many waited for the owner; may be empty.
  std::function<void(const std::string&)> log;
};

// Starts the link's worker thread and returns at once. The link carries the identity token, so an address that
// may not carry it ends the link with a closed event naming why, before anything is sent.
std::unique_ptr<LobbyChannel> OpenLobbyLink(const std::string& url, LobbyLinkOptions options = {});

}  // namespace pugil::online
