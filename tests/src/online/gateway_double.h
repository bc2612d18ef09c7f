// A home router on 127.0.0.1 for the UPnP probe's tests: answers SSDP searches with the LOCATION lines it is given
// and serves HTTP requests (one per connection) through a handler, keeping every request it saw.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "src/netplay/endpoint.h"

namespace pugil::online::testing_support {

using netplay::Endpoint;

inline constexpr uint32_t kLoopback = 0x7F000001;

// The port stays zero, so the system picks a free one and several doubles can run side by side.
// PortOf tells which it was.
inline int OpenLoopback(int type) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(kLoopback);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
  return fd;
}

inline uint16_t PortOf(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof(local);
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

// One thread serves both sockets in turn, so a slow HTTP client also holds up the answers to
// searches. Tests set the answers and read the records from their own thread, with mutex_ between
// the two.
class GatewayDouble {
 public:
  using Handler = std::function<std::string(const std::string& request)>;

  GatewayDouble() : udp_(OpenLoopback(SOCK_DGRAM)), tcp_(OpenLoopback(SOCK_STREAM)) {
    listen(tcp_, 8);
    // Started in the body, not in the initializer list: mutex_ and the lists are declared after
    // thread_ and must exist before Run uses them.
    thread_ = std::thread([this] { Run(); });
  }
  // The sockets are closed after the join, so the thread cannot poll a descriptor that is closed
  // or already reused.
  ~GatewayDouble() {
    stop_ = true;
    thread_.join();
    close(udp_);
    close(tcp_);
  }

  Endpoint ssdp() const { return {kLoopback, PortOf(udp_)}; }
  uint16_t http_port() const { return PortOf(tcp_); }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(http_port()); }

  // Each entry goes into the answer as a whole header line, so it needs its own header name. An
  // empty list means searches are recorded but not answered.
  void Answer(std::vector<std::string> locations) {
    std::lock_guard lock(mutex_);
    locations_ = std::move(locations);
  }
  void Serve(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  std::vector<std::string> searches() {
    std::lock_guard lock(mutex_);
    return searches_;
  }
  // The searches once at least `count` have arrived (the double reads them on its own thread), or what has
  // arrived within two seconds.
  std::vector<std::string> searches(size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      std::vector<std::string> got = searches();
      if (got.size() >= count || std::chrono::steady_clock::now() >= until) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd fds[2] = {{udp_, POLLIN, 0}, {tcp_, POLLIN, 0}};
      // The 20 ms limit lets an idle thread notice stop_ without any traffic to wake it.
      if (poll(fds, 2, 20) <= 0) continue;
      if (fds[0].revents & POLLIN) OnSearch();
      if (fds[1].revents & POLLIN) OnConnection();
    }
  }
  void OnSearch() {
    char buffer[2048];
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const ssize_t got = recvfrom(udp_, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got <= 0) return;
    std::lock_guard lock(mutex_);
    searches_.emplace_back(buffer, static_cast<size_t>(got));
    // One answer per device to each whole search (its first datagram).
    if (searches_.back().find("InternetGatewayDevice:1") == std::string::npos) return;
    for (const std::string& location : locations_) {
      const std::string answer = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n" + location + "\r\nST: x\r\n\r\n";
      // Sent from the socket that took the search, so the sender's address equals ssdp().
      sendto(udp_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }
  void OnConnection() {
    const int client = accept(tcp_, nullptr, nullptr);
    if (client < 0) return;
    std::string request;
    char buffer[4096];
    for (;;) {
      const size_t headers = request.find("\r\n\r\n");
      if (headers != std::string::npos) {
        const size_t at = request.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", which is matched with exactly this spelling.
        // Without the header the body counts as empty.
        const size_t body = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
        // The 4 is the blank line's "\r\n\r\n". With headers ending at offset 100 and a body of
        // 20, the request is whole at 124 bytes.
        if (request.size() >= headers + 4 + body) break;
      }
      pollfd p{client, POLLIN, 0};
      // Two seconds of silence end the reading; what has arrived is still recorded and handed to
      // the handler.
      if (poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    Handler handler;
    {
      // The request is stored before the answer goes out, so a client holding its answer finds the
      // request in requests(). The handler is copied and runs after the lock is released, so it
      // may call Serve or searches() itself without a deadlock.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      handler = handler_;
    }
    const std::string answer = handler ? handler(request) : std::string();
    // MSG_NOSIGNAL turns a client that has hung up into a failed send instead of a SIGPIPE that
    // ends the test program. An empty answer closes the connection without a reply.
    if (!answer.empty()) send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(client);
  }

  int udp_;
  int tcp_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards the four members below, which the tests and the thread share.
  std::mutex mutex_;
  std::vector<std::string> locations_;
  Handler handler_;
  std::vector<std::string> searches_;
  std::vector<std::string> requests_;
};

inline std::string Http(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

}  // namespace pugil::online::testing_support
