/*
 * Tests the STUN client at two levels. Parsing, request building, the retransmission delays and
 * server lists are checked on bytes and text alone, using the RFC samples and messages that Answer
 * assembles, some of them then damaged. The query itself runs over real loopback sockets against a
 * responder thread that uses the same Answer helper and can stay silent or send a stray answer
 * first. Endpoints hold address and port in host order, so the socket helpers convert at the
 * border.
 */
#include "src/online/stun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pugil::online {
namespace stun_test {

using netplay::Endpoint;

constexpr uint32_t kLoopback = 0x7F000001;

// The transaction id of the sample messages of RFC 5769.
const StunTransactionId kSampleId = {0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86, 0xfa, 0x87, 0xdf, 0xae};

// RFC 5769 2.2, sample IPv4 response: SOFTWARE, XOR-MAPPED-ADDRESS 192.0.2.1:32853, MESSAGE-INTEGRITY,
// FINGERPRINT.
const std::vector<uint8_t> kSampleIpv4Response = {
    0x01, 0x01, 0x00, 0x3c, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86,
    0xfa, 0x87, 0xdf, 0xae, 0x80, 0x22, 0x00, 0x0b, 0x74, 0x65, 0x73, 0x74, 0x20, 0x76, 0x65, 0x63,
    0x74, 0x6f, 0x72, 0x20, 0x00, 0x20, 0x00, 0x08, 0x00, 0x01, 0xa1, 0x47, 0xe1, 0x12, 0xa6, 0x43,
    0x00, 0x08, 0x00, 0x14, 0x2b, 0x91, 0xf5, 0x99, 0xfd, 0x9e, 0x90, 0xc3, 0x8c, 0x74, 0x89, 0xf9,
    0x2a, 0xf9, 0xba, 0x53, 0xf0, 0x6b, 0xe7, 0xd7, 0x80, 0x28, 0x00, 0x04, 0xc0, 0x7d, 0x4c, 0x96,
};

// RFC 5769 2.3, sample IPv6 response: its only mapped address is of family 2.
const std::vector<uint8_t> kSampleIpv6Response = {
    0x01, 0x01, 0x00, 0x48, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86,
    0xfa, 0x87, 0xdf, 0xae, 0x80, 0x22, 0x00, 0x0b, 0x74, 0x65, 0x73, 0x74, 0x20, 0x76, 0x65, 0x63,
    0x74, 0x6f, 0x72, 0x20, 0x00, 0x20, 0x00, 0x14, 0x00, 0x02, 0xa1, 0x47, 0x01, 0x13, 0xa9, 0xfa,
    0xa5, 0xd3, 0xf1, 0x79, 0xbc, 0x25, 0xf4, 0xb5, 0xbe, 0xd2, 0xb9, 0xd9, 0x00, 0x08, 0x00, 0x14,
    0xa3, 0x82, 0x95, 0x4e, 0x4b, 0xe6, 0x7b, 0xf1, 0x17, 0x84, 0xc9, 0x7c, 0x82, 0x93, 0x2f, 0x7b,
    0xde, 0x0e, 0x4f, 0xbc, 0x80, 0x28, 0x00, 0x04, 0xc8, 0xfb, 0x0b, 0x4c,
};

// Writes the high byte first, the network order STUN uses; Put32 builds on it.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v >> 16));
  Put16(out, static_cast<uint16_t>(v));
}

struct Attribute {
  uint16_t type;
  std::vector<uint8_t> value;
};

// The value starts with a zero byte and the family, where 1 is IPv4, followed by the port and
// address: 8 bytes in all.
std::vector<uint8_t> AddressValue(uint8_t family, uint16_t port, uint32_t address) {
  std::vector<uint8_t> value = {0, family};
  Put16(value, port);
  Put32(value, address);
  return value;
}

// XOR with the cookie undoes itself, so the parser gets the original back by the same step. The
// port uses the cookie's upper 16 bits: 7001, 0x1B59, becomes 0x3A4B.
std::vector<uint8_t> XorAddressValue(uint16_t port, uint32_t address) {
  return AddressValue(1, port ^ 0x2112, address ^ 0x2112A442);
}

// A success answer with the given attributes, padded; length_delta bends the header's length.
std::vector<uint8_t> Answer(const StunTransactionId& id, const std::vector<Attribute>& attributes, int length_delta = 0) {
  // The body is built first because the header carries its length.
  std::vector<uint8_t> body;
  for (const Attribute& a : attributes) {
    Put16(body, a.type);
    // The attribute states its length without padding, while the header's length includes it: the
    // value "abc" is written with length 3, takes 4 bytes and adds 8 to the message length.
    Put16(body, static_cast<uint16_t>(a.value.size()));
    body.insert(body.end(), a.value.begin(), a.value.end());
    while (body.size() % 4 != 0) body.push_back(0);
  }
  std::vector<uint8_t> out;
  Put16(out, 0x0101);
  // The delta alters the stated length alone; the bytes that follow stay as they are.
  Put16(out, static_cast<uint16_t>(static_cast<int>(body.size()) + length_delta));
  Put32(out, 0x2112A442);
  out.insert(out.end(), id.begin(), id.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(StunTest, RfcSampleResponses) {
  Endpoint mapped;
  ASSERT_TRUE(ParseStunBindingResponse(kSampleIpv4Response.data(), kSampleIpv4Response.size(), kSampleId, mapped));
  // The sample holds the port as 0xA147, and 0xA147 ^ 0x2112 is 0x8055, which is 32853. The
  // address 0xE112A643 ^ 0x2112A442 gives 0xC0000201, 192.0.2.1.
  EXPECT_EQ(mapped, (Endpoint{0xC0000201, 32853}));

  StunTransactionId other = kSampleId;
  // A single changed bit in the last byte must be enough to reject the answer, so all 12 bytes of
  // the id have to be compared.
  other[11] ^= 1;
  EXPECT_FALSE(ParseStunBindingResponse(kSampleIpv4Response.data(), kSampleIpv4Response.size(), other, mapped));
  EXPECT_FALSE(ParseStunBindingResponse(kSampleIpv6Response.data(), kSampleIpv6Response.size(), kSampleId, mapped));
  // The header states 0x3C, 60 bytes after the 20 of the header, so the message needs 80 bytes and
  // 79 are too few.
  EXPECT_FALSE(ParseStunBindingResponse(kSampleIpv4Response.data(), kSampleIpv4Response.size() - 1, kSampleId, mapped));
}

TEST(StunTest, AnswerChecks) {
  const StunTransactionId id = kSampleId;
  // The two attributes carry different addresses and ports, so the result shows which of them was
  // used.
  const Attribute good_xor{0x0020, XorAddressValue(7001, 0xC6336401)};
  const Attribute good_plain{0x0001, AddressValue(1, 9999, 0x0A000001)};
  struct Case {
    const char* name;
    std::vector<uint8_t> datagram;
    bool accepted;
    Endpoint expected;
  };
  std::vector<uint8_t> request_type = Answer(id, {good_xor});
  request_type[1] = 0x01;
  request_type[0] = 0x00;
  std::vector<uint8_t> high_first_byte = Answer(id, {good_xor});
  // STUN messages have the top two bits of the first byte clear, so nothing above 0x3F can start
  // one.
  high_first_byte[0] = 0x41;
  std::vector<uint8_t> bad_cookie = Answer(id, {good_xor});
  bad_cookie[4] = 0x22;
  std::vector<uint8_t> overrun = Answer(id, {good_xor, {0x8022, {1, 2, 3, 4}}});
  // This is the low byte of that attribute's length, followed by its 4 value bytes: it now claims
  // 9 where 4 remain.
  overrun[overrun.size() - 5] = 9;  // the last attribute's length runs past the message
  // The XOR form wins in either order, and of two XOR forms the later one counts. An address or
  // port of zero is refused, as is a value shorter than 8 bytes. For the two length cases the body
  // is 12 bytes: a delta of -2 states 10, not a multiple of 4, and a delta of 4 states 16, more
  // than the datagram holds.
  const Case cases[] = {
      {"xor mapped", Answer(id, {good_xor}), true, {0xC6336401, 7001}},
      {"plain mapped", Answer(id, {good_plain}), true, {0x0A000001, 9999}},
      {"xor wins over plain", Answer(id, {good_xor, good_plain}), true, {0xC6336401, 7001}},
      {"plain before xor", Answer(id, {good_plain, good_xor}), true, {0xC6336401, 7001}},
      {"later replaces earlier", Answer(id, {good_xor, {0x0020, XorAddressValue(1, 0x7F000001)}}), true, {0x7F000001, 1}},
      {"unknown attributes skipped", Answer(id, {{0x8022, {'a', 'b', 'c'}}, good_xor}), true, {0xC6336401, 7001}},
      {"ipv6 only", Answer(id, {{0x0020, std::vector<uint8_t>(20, 0x02)}}), false, {}},
      {"short value", Answer(id, {{0x0020, {0, 1, 0, 1}}}), false, {}},
      {"zero address", Answer(id, {{0x0020, XorAddressValue(7001, 0)}}), false, {}},
      {"zero port", Answer(id, {{0x0001, AddressValue(1, 0, 0x0A000001)}}), false, {}},
      {"no attributes", Answer(id, {}), false, {}},
      {"no address attribute", Answer(id, {{0x8022, {1, 2, 3, 4}}}), false, {}},
      {"length not a multiple of 4", Answer(id, {good_xor}, -2), false, {}},
      {"length past datagram", Answer(id, {good_xor}, 4), false, {}},
      {"attribute overruns length", overrun, false, {}},
      {"request type", request_type, false, {}},
      {"first byte above 0x3f", high_first_byte, false, {}},
      {"bad cookie", bad_cookie, false, {}},
      {"shorter than a header", std::vector<uint8_t>(19, 0), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value that no accepted case expects: after a refusal it must still be there, because
    // the parser may not touch the output unless it succeeds.
    Endpoint mapped{1, 1};
    EXPECT_EQ(ParseStunBindingResponse(c.datagram.data(), c.datagram.size(), id, mapped), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(mapped, c.expected);
    } else {
      EXPECT_EQ(mapped, (Endpoint{1, 1}));
    }
  }
}

TEST(StunTest, RequestForm) {
  StunTransactionId id;
  // A drawn id differs from run to run, so only success is checked here; the bytes of the request
  // are compared using the fixed sample id.
  ASSERT_TRUE(DrawStunTransactionId(id));
  const auto request = BuildStunBindingRequest(kSampleId);
  const std::array<uint8_t, 20> expected = {0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7,
                                            0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86, 0xfa, 0x87, 0xdf, 0xae};
  EXPECT_EQ(request, expected);
}

TEST(StunTest, RetransmissionSchedule) {
  uint32_t at = 0;
  std::vector<uint32_t> times = {0};
  for (uint32_t sends = 1; sends <= 5; ++sends) {
    // The argument is the number of sends made so far. The delays are 250, 500, 1000, 2000 and
    // 2000 ms: they double until 2000 and stay there, which adds up to the times below.
    at += StunRetransmitDelayMs(sends);
    times.push_back(at);
  }
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 250, 750, 1750, 3750, 5750}));
}

TEST(StunTest, ServerLists) {
  // "off" counts after trimming but only in lower case; "OFF" is taken as a host name. A port that
  // is missing, 0 or too large becomes 3478, while "12x" keeps its leading digits and gives 12.
  // Entries without a host are dropped, and duplicates stay.
  const std::pair<const char*, std::vector<StunServer>> cases[] = {
      {" off ", {}},
      {"\toff", {}},
      {"", {}},
      {"OFF", {{"OFF", 3478}}},
      {"a.example:3478, b.example:19302", {{"a.example", 3478}, {"b.example", 19302}}},
      {"a.example:0,a.example:99999,a.example:,a.example:12x", {{"a.example", 3478}, {"a.example", 3478},
                                                               {"a.example", 3478}, {"a.example", 12}}},
      {":3478, ,,127.0.0.1", {{"127.0.0.1", 3478}}},
      {"h:1,h:1", {{"h", 1}, {"h", 1}}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseStunServers(text), expected) << text;
  }
  EXPECT_EQ(TrimBlanks(" \t x y \t"), "x y");
  EXPECT_EQ(TrimBlanks(" \t "), "");
}

// A UDP socket bound to an ephemeral port of 127.0.0.1.
class LoopbackSocket {
 public:
  // The zeroed address leaves the port at 0, so bind picks a free one; getsockname is what reveals
  // it.
  LoopbackSocket() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackSocket() { close(fd_); }
  // The object owns the descriptor, and a copy would close it a second time.
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  int fd() const { return fd_; }
  Endpoint endpoint() const { return {kLoopback, port_}; }

 private:
  int fd_;
  uint16_t port_ = 0;
};

// Answers Binding requests on loopback; first with a stranger's transaction id when asked, then truly.
class StunResponder {
 public:
  explicit StunResponder(bool answer, bool stray_first = false) : answer_(answer), stray_first_(stray_first) {
    // Run uses the socket, flags and counter, so thread_ is declared last and started once all of
    // them exist.
    thread_ = std::thread([this] { Run(); });
  }
  ~StunResponder() {
    // The thread must be joined before the socket it reads from is closed. It sees the flag after
    // at most one 20 ms poll without traffic, since poll returns by itself.
    stop_ = true;
    thread_.join();
  }
  Endpoint endpoint() const { return socket_.endpoint(); }
  int requests() const { return requests_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd readable{socket_.fd(), POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      uint8_t buffer[1500];
      sockaddr_in from{};
      socklen_t length = sizeof(from);
      const ssize_t got = recvfrom(socket_.fd(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got != 20) continue;
      // Counted before the check for silence, so a responder that does not answer still shows how
      // many requests reached it.
      ++requests_;
      if (!answer_) continue;
      StunTransactionId id;
      // The transaction id fills bytes 8 to 19 of the request and must be returned unchanged for
      // the client to accept the answer.
      std::copy(buffer + 8, buffer + 20, id.begin());
      const Attribute mapped{0x0020, XorAddressValue(ntohs(from.sin_port), ntohl(from.sin_addr.s_addr))};
      if (stray_first_) {
        StunTransactionId stray = id;
        stray[0] ^= 0xFF;
        const std::vector<uint8_t> wrong = Answer(stray, {{0x0020, XorAddressValue(1, 0x01020304)}});
        sendto(socket_.fd(), wrong.data(), wrong.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
      }
      const std::vector<uint8_t> answer = Answer(id, {mapped});
      sendto(socket_.fd(), answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  LoopbackSocket socket_;
  bool answer_;
  bool stray_first_;
  // Atomic because the test's thread writes the flag and reads the counter while Run is working.
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

TEST(StunTest, QueryFindsTheSocketsEndpointOnLoopback) {
  for (const bool stray_first : {false, true}) {
    StunResponder responder(true, stray_first);
    LoopbackSocket client;
    Endpoint mapped;
    ASSERT_TRUE(StunBindingQuery(client.fd(), responder.endpoint(), 2000, mapped));
    // No address translation lies between the two loopback sockets, so the mapped endpoint has to
    // be the client's own. The second round also shows that the query keeps waiting after the
    // stray answer.
    EXPECT_EQ(mapped, client.endpoint());
  }
}

TEST(StunTest, QueryRetransmitsUntilTheDeadline) {
  // Receives and counts but does not answer, so the query has nothing to end it before its
  // deadline.
  StunResponder silent(false);
  LoopbackSocket client;
  Endpoint mapped;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(StunBindingQuery(client.fd(), silent.endpoint(), 1000, mapped));
  // The query counts whole milliseconds, so it may end up to one millisecond before the test's own clock says.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(999));
  // Sends at 0, 250 and 750 ms fit in 1000 ms; the fourth would go at 1750 ms. The responder may count the last
  // one a little later, and a loaded machine may wake the query too late for the third: at least one
  // retransmission, never the fourth send.
  for (int waited = 0; silent.requests() < 3 && waited < 1000; waited += 10) {
    // The responder counts on its own thread and may lag behind the query, so wait up to about a
    // second for the third request before judging the number.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(silent.requests(), 2);
  EXPECT_LE(silent.requests(), 3);
}

}  // namespace stun_test
}  // namespace pugil::online
