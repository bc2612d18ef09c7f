/*
 * Tests the kit's downloads against a local HTTPS server, from the checks on the request text to
 * the file stored on disk. The first two tests need no network; the LumoDownload fixture starts
 * one server for all its tests, clears its request log before each and trusts its certificate
 * authority through options_. A download returns an empty string on success and otherwise the
 * message for the user, so most tests compare that message, the body and the requests the server
 * saw. Redirects get special attention, because the kit treats them differently once
 * is_url_allowed is set.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/http_download.h"
#include "launcher_kit/task.h"
#include "tests/src/support/https_test_server.h"
#include "tests/src/support/temp_folder.h"

namespace {

using pugil::testing::HttpsTestServer;
using pugil::testing::TempFolder;

// Shared by several causes: a closed port, a silent peer, a certificate that does not check out,
// and too many redirects when no address check is set.
constexpr char kUnreachable[] = "Could not reach the server. Check your internet connection and try again.";

// A TCP listener on 127.0.0.1 that never answers: it tells whether anyone connected.
class SilentListener {
 public:
  // The port is left at 0, so the system picks a free one and getsockname() reads it back. After
  // listen() the system completes connections by itself, so a client can connect although accept()
  // is never called.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int port() const { return port_; }
  // A waiting connection makes the listening socket readable, and the timeout of 0 makes this a
  // look without waiting. As nothing accepts the connection, looking does not use it up.
  bool SomeoneConnected() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // The socket is bound just to have the system choose a port number; it never listens, and
  // closing it releases the port.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST(LumoDownloadRequest, RequestTextIsCheckedBeforeAnyNetworkUse) {
  struct Case {
    const char* name;
    std::string url;
    lumo::DownloadOptions options;
    std::string message;
  };
  lumo::DownloadOptions bad_name;
  bad_name.headers = {{"X Token", "1"}};
  lumo::DownloadOptions empty_name;
  empty_name.headers = {{"", "1"}};
  lumo::DownloadOptions value_lf;
  // A line feed would end this header and turn the rest of the value into a header of its own.
  value_lf.headers = {{"Accept", "a\nHost: evil"}};
  lumo::DownloadOptions value_nul;
  // The length of 3 is needed: built from the literal alone, the string would end at the zero byte
  // and hold just "a".
  value_nul.headers = {{"Accept", std::string("a\0b", 3)}};
  lumo::DownloadOptions agent_cr;
  agent_cr.user_agent = "Agent\r";
  lumo::DownloadOptions no_agent;
  no_agent.user_agent = "";
  // The first row is wrong in two ways, header name and address, and expects the header message,
  // so the headers are checked first. The ftp and file rows get a message of their own because
  // they are well-formed addresses with a scheme that is not accepted.
  const Case cases[] = {
      {"header name with a space", "not a url", bad_name, "The request headers are not valid."},
      {"empty header name", "https://127.0.0.1/", empty_name, "The request headers are not valid."},
      {"header value with a line feed", "https://127.0.0.1/", value_lf, "The request headers are not valid."},
      {"header value with a zero byte", "https://127.0.0.1/", value_nul, "The request headers are not valid."},
      {"user agent with a carriage return", "https://127.0.0.1/", agent_cr, "The request headers are not valid."},
      {"empty address", "", {}, "Not a valid web address."},
      {"empty user agent", "https://127.0.0.1/", no_agent, "Not a valid web address."},
      {"no address at all", "not a url", {}, "Not a valid web address."},
      {"ftp", "ftp://127.0.0.1/file", {}, "Only web addresses can be downloaded."},
      {"file", "file:///etc/passwd", {}, "Only web addresses can be downloaded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with old contents to show that the body is emptied even when the request is turned
    // down at once.
    std::string body = "stale";
    EXPECT_EQ(lumo::DownloadToString(c.url, body, nullptr, c.options), c.message);
    EXPECT_EQ(body, "");
  }
}

TEST(LumoDownloadRequest, NextRedirectAddressFollowsTheKitsRules) {
  struct Case {
    const char* current;
    const char* location;
    const char* next;  // nullptr: no next address
  };
  // "//c.example/z" takes just the scheme from the current address, while "/z?q=1" keeps scheme,
  // host and port and replaces the path and query. A bare "z" and an upper-case scheme give no
  // next address. An http target is returned like any other, so this function alone does not keep
  // a download on https.
  const Case cases[] = {
      {"https://a.example:8443/x/y?q", "https://b.example/z", "https://b.example/z"},
      {"https://a.example/x", "http://b.example/z", "http://b.example/z"},
      {"https://a.example:8443/x/y", "//c.example/z", "https://c.example/z"},
      {"https://a.example:8443/x/y", "/z?q=1", "https://a.example:8443/z?q=1"},
      {"https://a.example", "/z", "https://a.example/z"},
      {"https://a.example/x/y", "z", nullptr},
      {"https://a.example/x/y", "HTTPS://b.example/", nullptr},
      {"a.example/x", "/z", nullptr},
      {"", "/z", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " + " + c.location);
    const auto next = lumo::NextRedirectAddress(c.current, c.location);
    if (c.next) {
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(*next, c.next);
    } else {
      EXPECT_FALSE(next.has_value());
    }
  }
}

class LumoDownload : public ::testing::Test {
 protected:
  // The start error is kept instead of checked here, so that SetUp() can report it in each test.
  static void SetUpTestSuite() {
    server_ = new HttpsTestServer();
    start_error_ = new std::string(server_->Start());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete start_error_;
    server_ = nullptr;
  }
  // If the server did not start, the failed ASSERT keeps the test body from running. The request
  // log is shared by the whole suite, so it has to be cleared before a test can count requests.
  void SetUp() override {
    ASSERT_EQ(*start_error_, "");
    server_->ClearRequests();
    options_.ca_file = server_->ca_file();
  }

  // Only this server, over https.
  void CheckAddresses() {
    const std::string allowed = server_->Url("/");
    // The prefix ends in a slash after the port, so another port that merely begins with the same
    // digits does not match. Setting this callback also switches the kit to its stricter redirect
    // handling, which the tests named Checked rely on. The prefix is captured by value and stays
    // valid after this method returns.
    options_.is_url_allowed = [allowed](const std::string& url) { return url.rfind(allowed, 0) == 0; };
  }
  std::string Get(const std::string& path, lumo::Task* task = nullptr) {
    return lumo::DownloadToString(server_->Url(path), body_, task, options_);
  }
  // Builds a path that makes the server answer with the given status and Location. The target is
  // escaped so that a "?" or "&" in it stays part of the "to" value.
  std::string Location(const std::string& to, int status = 302) {
    return "/redirect?status=" + std::to_string(status) + "&to=" + Escape(to);
  }
  static std::string Escape(const std::string& text) {
    std::string out;
    // The unsigned type matters: isalnum() is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes. "/" becomes "%2F", which with its terminator fills the four
    // bytes of hex.
    for (unsigned char c : text) {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
  }

  static HttpsTestServer* server_;
  static std::string* start_error_;
  lumo::DownloadOptions options_;
  std::string body_;
};

HttpsTestServer* LumoDownload::server_ = nullptr;
std::string* LumoDownload::start_error_ = nullptr;

TEST_F(LumoDownload, FetchesTheBodyWithProgress) {
  lumo::Task task;
  EXPECT_EQ(Get("/ok", &task), "");
  EXPECT_EQ(body_, "hello");
  EXPECT_EQ(task.done.load(), 5);
  EXPECT_EQ(task.total.load(), 5);

  // The caller's expected size takes precedence over the length the server declares: 5 of 20 bytes
  // give 0.25.
  options_.expected_bytes = 20;
  EXPECT_EQ(Get("/ok", &task), "");
  EXPECT_EQ(task.total.load(), 20);
  EXPECT_FLOAT_EQ(task.Progress(), 0.25f);
}

TEST_F(LumoDownload, BodyWithoutLengthLeavesTheTotalUnknown) {
  lumo::Task task;
  EXPECT_EQ(Get("/nolength?n=300", &task), "");
  EXPECT_EQ(body_, std::string(300, 'n'));
  // With no declared length and no expected size the total stays -1, and Progress() says unknown
  // even though the body is complete.
  EXPECT_EQ(task.total.load(), -1);
  EXPECT_EQ(task.Progress(), -1.0f);
}

TEST_F(LumoDownload, SendsTheUserAgentAndHeadersInOrder) {
  options_.user_agent = "Pugilon-Test/2";
  options_.headers = {{"Accept", "application/json"}, {"X-Pugil", "yes"}};
  EXPECT_EQ(Get("/echo"), "");
  EXPECT_NE(body_.find("user-agent: Pugilon-Test/2\n"), std::string::npos) << body_;
  const size_t accept = body_.find("accept: application/json\n");
  const size_t custom = body_.find("x-pugil: yes\n");
  ASSERT_NE(accept, std::string::npos) << body_;
  ASSERT_NE(custom, std::string::npos) << body_;
  // Both positions are known to be valid by now, so this compares the order in which the headers
  // were sent.
  EXPECT_LT(accept, custom);
  EXPECT_EQ(body_.find("accept-encoding"), std::string::npos);  // the body is never decoded, so never asked so
}

TEST_F(LumoDownload, CheckedRedirectsAreFollowedUpToFiveTimes) {
  CheckAddresses();
  // Five redirects and the final page make six requests. With /hop/6 the sixth answer is one more
  // redirect, which is refused before a seventh request goes out.
  EXPECT_EQ(Get("/hop/5"), "");
  EXPECT_EQ(body_, "arrived");
  EXPECT_EQ(server_->Requests().size(), 6u);

  server_->ClearRequests();
  EXPECT_EQ(Get("/hop/6"), "The server redirected too many times.");
  EXPECT_EQ(server_->Requests().size(), 6u);  // no seventh request
}

TEST_F(LumoDownload, CheckedRedirectLocationForms) {
  CheckAddresses();
  const std::string port = std::to_string(server_->port());
  struct Case {
    std::string location;
    std::string message;
  };
  // The accepted forms are a full address, one starting with "//" and a path starting with "/".
  // The others fail although a browser would resolve "ok", because the address check needs a next
  // address built by the kit's own rules.
  const Case cases[] = {
      {server_->Url("/ok"), ""},
      {"//127.0.0.1:" + port + "/ok", ""},
      {"/ok", ""},
      {"ok", "The server sent an invalid redirect."},
      {"HTTPS://127.0.0.1:" + port + "/ok", "The server sent an invalid redirect."},
      {"", "The server sent an invalid redirect."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(Get(Location(c.location)), c.message);
    EXPECT_EQ(body_, c.message.empty() ? "hello" : "");
  }
  EXPECT_EQ(Get("/redirect?status=301"), "The server sent an invalid redirect.");  // no Location at all
  // Together with the default 302 used above, these show that the other redirect codes are
  // followed too.
  for (int status : {303, 307, 308}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(Get(Location("/ok", status)), "");
  }
}

TEST_F(LumoDownload, CheckedRedirectToAForeignHostIsRefusedWithoutARequest) {
  CheckAddresses();
  // localhost reaches the same server, so a request there would show up in its log.
  const std::string foreign = "https://localhost:" + std::to_string(server_->port()) + "/ok";
  EXPECT_EQ(Get(Location(foreign)), "The download address is not allowed.");
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("/redirect", 0), 0u);

  server_->ClearRequests();
  // The check applies to the first address as well, not just to redirect targets, and it comes
  // before any request.
  EXPECT_EQ(lumo::DownloadToString(foreign, body_, nullptr, options_), "The download address is not allowed.");
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(LumoDownload, RedirectToPlainHttpIsNeverFollowed) {
  SilentListener plain;
  const std::string target = "http://127.0.0.1:" + std::to_string(plain.port()) + "/ok";
  // Without a check: the redirect answer stands.
  EXPECT_EQ(Get(Location(target)), "The server answered 302.");
  // With a check that allows only this https server.
  CheckAddresses();
  EXPECT_EQ(Get(Location(target)), "The download address is not allowed.");
  // Covers both downloads above: a connection made by either would still be waiting in the
  // listener's queue.
  EXPECT_FALSE(plain.SomeoneConnected());
}

TEST_F(LumoDownload, UncheckedRedirectsAreFollowed) {
  EXPECT_EQ(Get("/hop/3"), "");
  EXPECT_EQ(body_, "arrived");
  EXPECT_EQ(Get(Location("ok")), "");  // a relative Location, resolved as a browser would
  EXPECT_EQ(body_, "hello");
  // Too many hops are an error here too, but without the address check the message is the general
  // one, not the one about redirects.
  EXPECT_EQ(Get("/hop/11"), kUnreachable);
  EXPECT_EQ(Get("/redirect?status=302"), "The server answered 302.");  // no Location: nothing to follow
}

TEST_F(LumoDownload, OtherStatusesAreReportedWithoutTheirBody) {
  EXPECT_EQ(Get("/status/404"), "The server answered 404.");
  EXPECT_EQ(body_, "");
  EXPECT_EQ(Get("/status/500"), "The server answered 500.");
  CheckAddresses();
  // 304 is in the 3xx range but is not treated as a redirect, even with a Location. 204 counts as
  // a failure too, although it is in the 2xx range.
  EXPECT_EQ(Get(Location("/ok", 304)), "The server answered 304.");
  EXPECT_EQ(Get("/status/204"), "The server answered 204.");
}

TEST_F(LumoDownload, TruncatedBodyIsAnInterruptedDownload) {
  lumo::Task task;
  EXPECT_EQ(Get("/truncated", &task), "The download was interrupted.");
  // The part received before the break may remain in the body, so a caller must look at the
  // message before using it. The next line checks that whatever did arrive is unaltered.
  EXPECT_LE(body_.size(), 500u);
  EXPECT_EQ(body_, std::string(body_.size(), 't'));
}

TEST_F(LumoDownload, BodyLongerThanDeclared) {
  // Bytes beyond the declared Content-Length are not part of the answer.
  EXPECT_EQ(Get("/longer"), "");
  EXPECT_EQ(body_, std::string(10, 'l'));
  // A body beyond the caller's limit stops the download.
  options_.max_bytes = 100;
  EXPECT_EQ(Get("/bytes?n=100"), "");
  EXPECT_EQ(body_.size(), 100u);
  EXPECT_EQ(Get("/bytes?n=101"), "The server sent more data than expected.");
  EXPECT_LE(body_.size(), 100u);
  EXPECT_EQ(Get("/nolength?n=5000"), "The server sent more data than expected.");
}

TEST_F(LumoDownload, SlowBodyPastTheDurationLimitStops) {
  // Six blocks 100 ms apart take far longer than 150 ms, though no single wait is long, so it is
  // the limit on the whole download that ends it. The body is left with whole blocks of 100 bytes.
  options_.max_duration_ms = 150;
  EXPECT_EQ(Get("/slow?blocks=6&delay_ms=100"), "The server took too long to answer.");
  EXPECT_LT(body_.size(), 600u);
  EXPECT_EQ(body_.size() % 100, 0u);
}

TEST_F(LumoDownload, StalledBodyEndsThroughTheReceiveTimeout) {
  options_.receive_timeout_ms = 1000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/slow?blocks=1&delay_ms=4000"), "The download was interrupted.");
  // The server would go on after 4000 ms, so ending before 3900 ms shows that the receive timeout
  // stopped the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
}

TEST_F(LumoDownload, CancelStopsBetweenBlocks) {
  lumo::Task task;
  // Set before the start, the flag stops the download before any of the body is stored.
  task.cancel_requested = true;
  EXPECT_EQ(Get("/bytes?n=10", &task), "Cancelled.");
  EXPECT_EQ(body_, "");

  // On a running task: the owner's Cancel button, then the task ends Cancelled with the message. The body would
  // take more than an hour, so only the cancel can end it however late this thread gets to press it.
  lumo::Task running;
  const std::string url = server_->Url("/slow?blocks=100000&delay_ms=50");
  const lumo::DownloadOptions options = options_;
  // The task runs this on another thread, so address and options are captured as copies and
  // nothing of the fixture is shared with it.
  ASSERT_TRUE(running.Start("Downloading", [url, options](lumo::Task& t) {
    std::string body;
    return lumo::DownloadToString(url, body, &t, options);
  }));
  while (running.done.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // At this point done is above 0, so the cancel arrives while the body is being received and not
  // during the connection.
  running.cancel_requested = true;
  while (running.state.load() == lumo::Running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string message;
  // The message returned by the download becomes the task's message, and the cancel flag makes the
  // end state Cancelled instead of a failure.
  EXPECT_EQ(running.Finish(&message), lumo::Cancelled);
  EXPECT_EQ(message, "Cancelled.");
}

TEST_F(LumoDownload, UnreachableServers) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lumo::DownloadToString("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/", body_, nullptr,
                                   options_),
            kUnreachable);
  // A peer that accepts the connection and then says nothing.
  SilentListener silent;
  // The system accepts the TCP connection on the listener's behalf, so the client gets stuck in
  // the TLS handshake. The time limit checked below therefore has to cover that step too.
  options_.connect_timeout_ms = 300;
  EXPECT_EQ(lumo::DownloadToString("https://127.0.0.1:" + std::to_string(silent.port()) + "/", body_, nullptr,
                                   options_),
            kUnreachable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(LumoDownload, ServerMustProveItsIdentity) {
  // Without the test authority the certificate is not trusted.
  options_.ca_file.clear();
  EXPECT_EQ(Get("/ok"), kUnreachable);
  // An empty request log shows that the client gave up during the handshake, before it sent a path
  // or any headers.
  EXPECT_TRUE(server_->Requests().empty());
  // The certificate names 127.0.0.1 only.
  options_.ca_file = server_->ca_file();
  EXPECT_EQ(lumo::DownloadToString("https://localhost:" + std::to_string(server_->port()) + "/ok", body_, nullptr,
                                   options_),
            kUnreachable);
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(LumoDownload, DownloadToFileStoresTheBodyThroughAPartFile) {
  TempFolder temp;
  const std::string destination = temp.File("package.zip");
  TempFolder::Write(destination, "old");
  EXPECT_EQ(lumo::DownloadToFile(nullptr, server_->Url("/ok"), destination, options_), "");
  EXPECT_EQ(TempFolder::Read(destination), "hello");

  // A failed download must not touch the file stored by the earlier one, so the destination still
  // reads "hello".
  EXPECT_EQ(lumo::DownloadToFile(nullptr, server_->Url("/status/404"), destination, options_),
            "The server answered 404.");
  EXPECT_EQ(TempFolder::Read(destination), "hello");

  const std::string nowhere = temp.File("missing/package.zip");
  // The message names the destination and not the ".part" file, and the missing folder is not
  // created along the way.
  EXPECT_EQ(lumo::DownloadToFile(nullptr, server_->Url("/ok"), nowhere, options_), "Cannot write " + nowhere + ".");
  EXPECT_FALSE(std::filesystem::exists(temp.File("missing")));
  EXPECT_FALSE(std::filesystem::exists(destination + ".part"));
}

}  // namespace
