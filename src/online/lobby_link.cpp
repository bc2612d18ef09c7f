/*
 * Runs a WebSocket connection to the lobby on background threads and gives its owner a channel to
 * poll. OpenLobbyLink starts a detached worker that connects and sends queued messages, while a
 * second thread receives; they meet the owner in Shared, under one mutex. Events have kind 0 for
 * connected, 1 for text, 2 for binary and 3 for the end with its reason. After the owner calls
 * Close, no end event is queued.
 */
#include "src/online/lobby_link.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "src/online/service_address.h"

namespace pugil::online {

namespace {

// A steady clock does not follow changes to the system time, so those cannot trigger or delay a
// ping or time-out.
class SteadyClock final : public LinkClock {
 public:
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int64_t ms) override {
    // A wait that ends early without a wake-up resumes for the rest of the time.
    wake.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
  }
};

struct OutgoingMessage {
  std::string data;
  bool binary = false;
};

// The link, the worker and the receive thread each hold a shared_ptr to this, so the detached
// worker can outlive the link. Every field is read and written with mutex held.
struct Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<OutgoingMessage> outgoing;
  // Counts queued binary messages, not bytes: SendBinary raises it and the worker lowers it on
  // taking one. Text is not counted.
  uint64_t pending_binary = 0;
  std::deque<ChannelEvent> incoming;
  uint64_t incoming_bytes = 0;
  std::shared_ptr<WebSocket> socket;
  bool closed = false;
  // Set with the closed event: what the receive thread takes after it is not told any more.
  bool ended = false;

  // Caller holds mutex.
  void Push(int32_t kind, std::string data) {
    incoming_bytes += data.size();
    incoming.push_back(ChannelEvent{kind, std::move(data)});
  }
  // Caller holds mutex. Messages wait for the owner's poll only up to a bound, so a flood cannot take the memory.
  bool Full(size_t size) const {
    return incoming.size() >= kLobbyMaxIncoming || incoming_bytes + size > kLobbyMaxIncomingBytes;
  }
};

class LobbyLink final : public LobbyChannel {
 public:
  explicit LobbyLink(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // Closing only signals the worker and does not join it.
  ~LobbyLink() override { Close(); }

  bool Poll(ChannelEvent& event) override {
    std::lock_guard lock(shared_->mutex);
    if (shared_->incoming.empty()) {
      return false;
    }
    event = std::move(shared_->incoming.front());
    shared_->incoming.pop_front();
    // The size is read from event because the queue's entry has been moved out; the sum must match
    // what Push added.
    shared_->incoming_bytes -= event.data.size();
    return true;
  }

  void SendText(const std::string& text) override {
    // Text is accepted before the connection exists and waits for the worker, whereas SendBinary
    // refuses until there is a socket.
    std::lock_guard lock(shared_->mutex);
    shared_->outgoing.push_back(OutgoingMessage{text, false});
    shared_->wake.notify_all();
  }

  bool SendBinary(const void* data, size_t size) override {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closed || !shared_->socket || shared_->pending_binary >= kLobbyMaxPendingBinary) {
      return false;
    }
    shared_->outgoing.push_back(OutgoingMessage{std::string(static_cast<const char*>(data), size), true});
    ++shared_->pending_binary;
    shared_->wake.notify_all();
    return true;
  }

  void Close() override {
    std::shared_ptr<WebSocket> socket;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->closed = true;
      // The copy keeps the socket alive if the worker drops its own reference, and lets Shutdown
      // run without the mutex, which the other threads need in order to finish.
      socket = shared_->socket;
    }
    shared_->wake.notify_all();
    if (socket) {
      socket->Shutdown();
    }
  }

 private:
  std::shared_ptr<Shared> shared_;
};

void ReceiveLoop(std::shared_ptr<WebSocket> socket, std::shared_ptr<Shared> shared, LinkClock& clock,
                 std::atomic<int64_t>& last_receive_ms, std::atomic<bool>& alive,
                 const std::function<void(const std::string&)>& log) {
  std::string message;
  bool binary = false;
  while (socket->Receive(message, binary)) {
    // Set before any filtering, so pongs and dropped messages also count as signs of life.
    last_receive_ms = clock.NowMs();
    if (!binary && message == "pong") {
      continue;  // the answer to the worker's keep-alive
    }
    std::unique_lock lock(shared->mutex);
    if (shared->ended) {
      break;
    }
    if (shared->Full(message.size())) {
      const std::string line = "lobby link dropped message kind=" + std::to_string(binary ? 2 : 1) +
                               " bytes=" + std::to_string(message.size()) +
                               " waiting=" + std::to_string(shared->incoming.size());
      // The log callback runs without the mutex, so a slow one does not hold up the owner or the
      // worker.
      lock.unlock();
      if (log) log(line);
      message.clear();
      continue;
    }
    shared->Push(binary ? 2 : 1, std::move(message));
    message.clear();
  }
  // The flag is cleared before the notification, which is sent under the mutex. The worker tests
  // alive with that mutex held, so the wake-up cannot fall between its test and its wait.
  alive = false;
  std::lock_guard lock(shared->mutex);
  shared->wake.notify_all();
}

void LobbyLinkWorker(std::shared_ptr<Shared> shared, std::string url, LobbyLinkOptions options) {
  LinkClock& clock = *options.clock;
  std::string error;
  std::shared_ptr<WebSocket> socket;
  ServiceAddress address;
  // An address that parses but may not carry the token is refused before any connection; one that
  // does not parse is left to connect.
  if (ParseServiceAddress(url, address, nullptr) && !AddressMayCarryToken(address)) {
    error = kPlainAddressRefused;
  } else {
    socket = options.connect(url, kLobbyConnectTimeoutMs, &error);
  }

  std::unique_lock lock(shared->mutex);
  if (!socket) {
    if (!shared->closed) {
      shared->Push(3, error.empty() ? std::string("unreachable") : error);
    }
    return;
  }
  // Close ran during the connection attempt and found no socket to shut down, so the worker does
  // it here.
  if (shared->closed) {
    lock.unlock();
    socket->Shutdown();
    return;
  }
  shared->socket = socket;
  // Queued before the receive thread starts, so the connected event comes ahead of any message.
  shared->Push(0, {});
  lock.unlock();

  std::atomic<bool> alive{true};
  std::atomic<int64_t> last_receive_ms{clock.NowMs()};
  // The thread borrows this function's locals by reference, so it must be joined before the
  // function returns.
  std::thread receiver(ReceiveLoop, socket, shared, std::ref(clock), std::ref(last_receive_ms), std::ref(alive),
                       std::cref(options.log));

  std::string reason = "closed";
  int64_t last_ping_ms = clock.NowMs();
  lock.lock();
  while (!shared->closed && alive) {
    while (!shared->outgoing.empty()) {
      OutgoingMessage message = std::move(shared->outgoing.front());
      shared->outgoing.pop_front();
      if (message.binary) {
        --shared->pending_binary;
      }
      // The message is already off the queue, so the owner can add more or close the link while
      // the send blocks.
      lock.unlock();
      const bool sent = message.binary ? socket->SendBinary(message.data.data(), message.data.size())
                                       : socket->SendText(message.data);
      lock.lock();
      if (!sent) {
        break;  // the receive thread notices a dead socket
      }
    }
    if (clock.NowMs() - last_ping_ms >= kLobbyPingIntervalMs) {
      lock.unlock();
      socket->SendText("ping");
      lock.lock();
      last_ping_ms = clock.NowMs();
    }
    if (clock.NowMs() - last_receive_ms >= kLobbySilenceLimitMs) {
      reason = "timeout";
      break;
    }
    // The lock was released during sends, so a notification may have come while nobody waited.
    // Testing again before sleeping keeps that work from sitting for a whole wait.
    if (shared->closed || !alive || !shared->outgoing.empty()) {
      continue;
    }
    clock.WaitFor(shared->wake, lock, kLobbyWorkerWaitMs);
  }
  // The end is told when it is found, a time-out 45 s after the last thing received: the close that follows
  // may wait for a service that no longer answers. The socket's shutdown is bounded; a connection that cannot
  // close cleanly is torn down, which ends the receive thread.
  if (!shared->closed) {
    shared->Push(3, std::move(reason));
    // Set under the same lock as the end event, so the receive thread can add nothing after it.
    shared->ended = true;
  }
  // From here SendBinary refuses; the local pointer still keeps the socket for the shutdown.
  shared->socket.reset();
  lock.unlock();

  // Shutdown must precede the join, since the receive thread may be blocked in Receive.
  socket->Shutdown();
  receiver.join();
}

}  // namespace

std::shared_ptr<LinkClock> SteadyLinkClock() { return std::make_shared<SteadyClock>(); }

std::unique_ptr<LobbyChannel> OpenLobbyLink(const std::string& url, LobbyLinkOptions options) {
  if (!options.connect) {
    options.connect = [](const std::string& address, uint32_t timeout_ms, std::string* error) {
      return ConnectWinHttpSocket(address, timeout_ms, error);
    };
  }
  // Both defaults must be in place before the thread starts, because the worker uses clock and
  // connect without testing them.
  if (!options.clock) {
    options.clock = SteadyLinkClock();
  }
  auto shared = std::make_shared<Shared>();
  auto link = std::make_unique<LobbyLink>(shared);
  // The call returns at once, and success or failure of the connection arrives later as an event.
  // The worker owns the moved options, which keeps the clock alive as long as it runs.
  std::thread(LobbyLinkWorker, std::move(shared), url, std::move(options)).detach();
  return link;
}

}  // namespace pugil::online
