// An HTTPS test server on 127.0.0.1 for the updater's tests, answering each path with a fixed response, and a
// temporary folder that stands in for the system's while it lives.
#pragma once

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/src/support/https_test_server.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil::testing {

namespace asio = boost::asio;

// An HTTPS server on 127.0.0.1 that answers each path with a fixed response. Its certificate, made at start, is
// its own authority; clients trust it through their CA file, never by switching verification off.
class ReleaseServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;
    std::shared_ptr<std::atomic<bool>> hold;  // while set, the answer waits
    // While set, the answer waits after the first half of its body.
    std::shared_ptr<std::atomic<bool>> pause_halfway;
  };

  ~ReleaseServer() {
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string Start() {
    if (!MakeTestCertificate(ca_file(), folder_.File("key.pem"))) {
      return "openssl could not make the test certificate";
    }
    boost::system::error_code ec;
    ssl_.use_certificate_chain_file(ca_file(), ec);
    if (!ec) ssl_.use_private_key_file(folder_.File("key.pem"), asio::ssl::context::pem, ec);
    if (ec) return "the test certificate could not be loaded: " + ec.message();
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return "the test server could not listen: " + ec.message();
    port_ = acceptor_.local_endpoint().port();
    AcceptNext();
    thread_ = std::thread([this] { io_.run(); });
    return std::string();
  }

  void Set(const std::string& path, Response response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(response);
  }
  std::string authority() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return "https://" + authority() + path; }
  std::string ca_file() const { return folder_.File("cert.pem"); }
  // The request heads received so far, in order.
  std::vector<std::string> Heads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heads_;
  }

 private:
  void AcceptNext() {
    acceptor_.async_accept([this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
      if (ec) return;
      Serve(std::move(socket));
      AcceptNext();
    });
  }

  void Serve(asio::ip::tcp::socket socket) {
    asio::ssl::stream<asio::ip::tcp::socket> stream(std::move(socket), ssl_);
    boost::system::error_code ec;
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;
    asio::streambuf buffer;
    asio::read_until(stream, buffer, "\r\n\r\n", ec);
    if (ec) return;
    const std::string head(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
    const size_t first = head.find(' ');
    const std::string path = head.substr(first + 1, head.find(' ', first + 1) - first - 1);
    Response response{404, "missing", {}, nullptr};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      heads_.push_back(head);
      if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
    }
    while (response.hold && response.hold->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\nContent-Length: " +
                      std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
    for (const std::string& line : response.headers) out += line + "\r\n";
    out += "\r\n";
    const size_t half = response.pause_halfway ? response.body.size() / 2 : response.body.size();
    out.append(response.body, 0, half);
    asio::write(stream, asio::buffer(out), ec);
    while (!ec && response.pause_halfway && response.pause_halfway->load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ec && half < response.body.size()) asio::write(stream, asio::buffer(response.body.data() + half, response.body.size() - half), ec);
    stream.shutdown(ec);
  }

  TempFolder folder_;
  asio::io_context io_;
  asio::ssl::context ssl_{asio::ssl::context::tls_server};
  asio::ip::tcp::acceptor acceptor_{io_};
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::vector<std::string> heads_;
};

// Points the system's temporary folder at a folder of the test's own while it lives.
class ScopedTempDir {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  ScopedEnv tmpdir_{"TMPDIR", folder_.path().string()};
};

}  // namespace pugil::testing
