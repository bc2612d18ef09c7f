/*
 * Moves match datagrams between the network, the relay and their readers. The game socket tries
 * relayed payloads first, then its pending queue, then UDP, where the tap may consume a datagram
 * before the reader gets it. The multiplexer sits on any transport and sorts what it reads into a
 * lobby queue and a game queue, so a read of either kind also fills the other. Both layers guard
 * their state with a mutex that is not recursive and is held during calls to the layer below, the
 * tap and the relay sender. A relay is prepared first and activated later. Separate text helpers
 * turn typed addresses into host-order numbers.
 */
#include "src/netplay/transport.h"

#include "src/netplay/socket_address.h"
#include "src/netplay/wire_bytes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace pugil::netplay {

namespace {

// Larger than the biggest relay payload (1472) and the biggest lobby packet (12 + 1400), so
// neither is cut when read through it.
constexpr size_t kReadBuffer = 2048;

// Big-endian, matching the wire loads on the receiving side: 0x1234 goes out as 12 34.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v >> 16));
  Put16(out, static_cast<uint16_t>(v));
}

// Copies a datagram to a reader's buffer, cut to its capacity.
size_t CopyAtMost(const uint8_t* data, size_t size, uint8_t* buffer, size_t capacity) {
  // The rest of an oversized datagram is lost, since the callers have already taken it off its
  // queue or the socket.
  const size_t copied = std::min(capacity, size);
  std::copy_n(data, copied, buffer);
  return copied;
}

void NoteSize(std::vector<uint64_t>& sizes, size_t size) {
  if (sizes.size() < 4) {
    sizes.push_back(size);
  }
}

// Text of blanks alone is handled apart because there is no first character to count from.
// Otherwise the length is last - first + 1.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool StartsWithMappedPrefix(const std::string& text) {
  static constexpr char kPrefix[] = "::ffff:";
  if (text.size() < 7) {
    return false;
  }
  for (size_t i = 0; i < 7; ++i) {
    // Hex letters may come in either case. The cast matters because tolower is undefined for
    // negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != kPrefix[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

// --- UdpTransport ---

UdpTransport::~UdpTransport() { Close(); }

// The members are set only once every call has succeeded, so a failure leaves the transport
// closed, even if it was open before.
bool UdpTransport::Open(uint16_t port, bool loopback_only) {
  Close();
  const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (handle < 0) {
    return false;
  }
  sockaddr_in local = ToSockaddr({loopback_only ? 0x7F000001u : 0u, port});
  socklen_t length = sizeof(local);
  // Port 0 lets the system choose, so getsockname writes the real port back into local before it
  // is stored.
  if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
      getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    close(handle);
    return false;
  }
  handle_ = handle;
  bound_port_ = ntohs(local.sin_port);
  open_ = true;
  return true;
}

// Can be called repeatedly: Open and the destructor both rely on it doing nothing harmful when no
// socket is open.
void UdpTransport::Close() {
  if (open_) {
    close(handle_);
  }
  handle_ = -1;
  open_ = false;
  bound_port_ = 0;
}

bool UdpTransport::Send(const Endpoint& to, const uint8_t* data, size_t length) {
  if (length == 0 || !open_) {
    return false;
  }
  const sockaddr_in address = ToSockaddr(to);
  const ssize_t sent =
      sendto(handle_, data, length, 0, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  return sent >= 0 && static_cast<size_t>(sent) == length;
}

// Does not wait, because the socket is non-blocking. Every recvfrom failure reads as -1, just like
// an empty socket, and the source is written only when a datagram is returned. An empty datagram
// returns 0.
long UdpTransport::ReceiveOne(uint8_t* buffer, size_t capacity, Endpoint& from) {
  if (capacity == 0 || !open_) {
    return -1;
  }
  sockaddr_in source{};
  socklen_t length = sizeof(source);
  // MSG_TRUNC reports the datagram's real size, so one that did not fit is recognised and dropped.
  const ssize_t got =
      recvfrom(handle_, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&source), &length);
  if (got < 0) {
    return -1;
  }
  // With capacity 100 and a datagram of 150 bytes, got is 150 although only 100 bytes were stored.
  if (static_cast<size_t>(got) > capacity) {
    return -2;
  }
  from = FromSockaddr(source);
  return static_cast<long>(got);
}

size_t UdpTransport::Receive(uint8_t* buffer, size_t capacity, Endpoint& from) {
  const long got = ReceiveOne(buffer, capacity, from);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

// --- OnlineGameSocket ---

bool OnlineGameSocket::OpenOnFirstPort(const std::vector<uint16_t>& ports, bool loopback_only) {
  std::lock_guard lock(mutex_);
  if (udp_.IsOpen()) {
    return true;
  }
  for (const uint16_t port : ports) {
    if (udp_.Open(port, loopback_only)) {
      return true;
    }
  }
  return false;
}

bool OnlineGameSocket::IsOpen() {
  std::lock_guard lock(mutex_);
  return udp_.IsOpen();
}

uint16_t OnlineGameSocket::BoundPort() {
  std::lock_guard lock(mutex_);
  return udp_.BoundPort();
}

void OnlineGameSocket::SetTap(DatagramTap* tap) {
  std::lock_guard lock(mutex_);
  tap_ = tap;
}

void OnlineGameSocket::WithTransport(const std::function<void(Transport&)>& run) {
  std::lock_guard lock(mutex_);
  run(udp_);
}

// The caller must hold mutex_. The tap therefore runs under the lock and must answer through the
// transport it is handed; calling back into this socket would deadlock.
long OnlineGameSocket::ReadUntapped(uint8_t* buffer, size_t capacity, Endpoint& from) {
  while (udp_.IsOpen()) {
    const long got = udp_.ReceiveOne(buffer, capacity, from);
    if (got == -1) {
      break;
    }
    if (got < 0) {
      continue;  // too long for the buffer: dropped
    }
    if (tap_ != nullptr && tap_->OnDatagram(from, buffer, static_cast<size_t>(got), udp_)) {
      continue;
    }
    return got;
  }
  return -1;
}

void OnlineGameSocket::PumpReceive() {
  std::lock_guard lock(mutex_);
  uint8_t buffer[kReadBuffer];
  Endpoint from;
  for (long got; (got = ReadUntapped(buffer, sizeof(buffer), from)) >= 0;) {
    // The oldest entry gives way, so with 64 waiting the 65th arrival pushes out the first.
    if (pending_.size() >= kPendingLimit) {
      pending_.pop_front();
    }
    pending_.push_back({from, std::vector<uint8_t>(buffer, buffer + got)});
  }
}

// Installs the sender but leaves sends on UDP until ActivateRelay. Frames for this match are
// already queued in between, and Receive hands them out once the relay is active. A match id of 0
// means that no relay is prepared.
void OnlineGameSocket::PrepareRelay(uint32_t match_id, RelaySendFunction send) {
  std::lock_guard lock(mutex_);
  relay_match_ = match_id;
  relay_send_ = std::move(send);
  relay_active_ = false;
  // Send increments before use, so the first frame of a match carries sequence number 1.
  relay_sequence_ = 0;
  relayed_.clear();
  relay_error_.clear();
}

// Statistics and the pending UDP queue survive a reset; only ResetStats clears the former.
void OnlineGameSocket::ResetRelay() {
  std::lock_guard lock(mutex_);
  relay_match_ = 0;
  relay_active_ = false;
  relay_send_ = nullptr;
  relayed_.clear();
  relay_error_.clear();
}

void MatchTransportState_Reset(OnlineGameSocket& socket) { socket.ResetRelay(); }

bool OnlineGameSocket::ActivateRelay() {
  std::lock_guard lock(mutex_);
  if (relay_match_ == 0) {
    return false;
  }
  relay_active_ = true;
  return true;
}

bool OnlineGameSocket::RelayActive() {
  std::lock_guard lock(mutex_);
  return relay_active_;
}

// The fields sit at offset 4 (match id), 8 (sequence) and 12 (payload length), with the payload
// from 14 on. A 100-byte payload makes a 114-byte frame.
std::vector<uint8_t> BuildRelayFrame(uint32_t match_id, uint32_t sequence, const uint8_t* payload, size_t length) {
  std::vector<uint8_t> frame;
  if (length == 0 || length > kRelayMaxPayload) {
    return frame;
  }
  frame.reserve(kRelayHeaderBytes + length);
  frame.push_back('P');
  frame.push_back('R');
  frame.push_back(1);  // version
  frame.push_back(1);  // kind: datagram
  Put32(frame, match_id);
  Put32(frame, sequence);
  Put16(frame, static_cast<uint16_t>(length));
  frame.insert(frame.end(), payload, payload + length);
  return frame;
}

bool OnlineGameSocket::DeliverRelayed(const uint8_t* frame, size_t length) {
  std::lock_guard lock(mutex_);
  // The order of the tests matters: the null and minimum length checks come before any header byte
  // is read. The stated payload length must also match the frame exactly, so trailing bytes make
  // it invalid.
  const bool valid = frame != nullptr && length >= kRelayHeaderBytes &&
                     length <= kRelayHeaderBytes + kRelayMaxPayload && frame[0] == 'P' && frame[1] == 'R' &&
                     frame[2] == 1 && frame[3] == 1 && wire::Load16(frame + 12) >= 1 &&
                     wire::Load16(frame + 12) <= kRelayMaxPayload && length == kRelayHeaderBytes + wire::Load16(frame + 12);
  if (!valid || relay_match_ == 0 || wire::Load32(frame + 4) != relay_match_ || !relay_error_.empty()) {
    ++stats_.relay_frames_dropped;
    return false;
  }
  // A full queue ends the relay instead of losing single datagrams: the 257th waiting frame sets
  // the error and empties the queue. From then on sends to the relay peer fail and frames are
  // dropped until PrepareRelay or ResetRelay clears the error.
  if (relayed_.size() >= kRelayedLimit) {
    relay_error_ = "receive_overflow";
    relayed_.clear();
    return false;
  }
  const size_t payload = length - kRelayHeaderBytes;
  ++stats_.relay_frames_received;
  stats_.relay_bytes_received += payload;
  NoteSize(stats_.first_received_sizes, payload);
  relayed_.emplace_back(frame + kRelayHeaderBytes, frame + length);
  return true;
}

std::string OnlineGameSocket::LastError() {
  std::lock_guard lock(mutex_);
  return relay_error_;
}

// Returns a copy made under the lock, so the counters in it belong together.
RelayStats OnlineGameSocket::Stats() {
  std::lock_guard lock(mutex_);
  return stats_;
}

void OnlineGameSocket::ResetStats() {
  std::lock_guard lock(mutex_);
  stats_ = RelayStats();
}

bool OnlineGameSocket::Send(const Endpoint& to, const uint8_t* data, size_t length) {
  std::lock_guard lock(mutex_);
  // Only this one destination is diverted; other endpoints still go out over UDP while the relay
  // is active.
  if (relay_active_ && to == kRelayPeerEndpoint) {
    if (!relay_error_.empty() || !relay_send_) {
      return false;
    }
    ++relay_sequence_;
    std::vector<uint8_t> frame = BuildRelayFrame(relay_match_, relay_sequence_, data, length);
    if (frame.empty()) {
      return false;
    }
    const bool accepted = relay_send_(std::move(frame));
    if (accepted) {
      ++stats_.relay_frames_sent;
      // Counts payload bytes without the 14-byte header, as the receiving side does.
      stats_.relay_bytes_sent += length;
      NoteSize(stats_.first_sent_sizes, length);
    } else {
      // One refusal blocks all later relay sends, because the error is tested before anything is
      // framed.
      relay_error_ = "send_refused";
    }
    return accepted;
  }
  if (!udp_.Send(to, data, length)) {
    return false;
  }
  ++stats_.direct_sent;
  return true;
}

size_t OnlineGameSocket::Receive(uint8_t* buffer, size_t capacity, Endpoint& from) {
  std::lock_guard lock(mutex_);
  // Not added to received: DeliverRelayed counted this payload when it arrived.
  if (relay_active_ && !relayed_.empty()) {
    const std::vector<uint8_t> payload = std::move(relayed_.front());
    relayed_.pop_front();
    const size_t size = CopyAtMost(payload.data(), payload.size(), buffer, capacity);
    from = kRelayPeerEndpoint;
    return size;
  }
  // Queued datagrams were taken from the socket earlier, so they go before a fresh read to keep
  // the order of arrival.
  if (!pending_.empty()) {
    const Pending entry = std::move(pending_.front());
    pending_.pop_front();
    const size_t size = CopyAtMost(entry.bytes.data(), entry.bytes.size(), buffer, capacity);
    from = entry.from;
    ++stats_.received;
    return size;
  }
  if (capacity == 0) {
    return 0;
  }
  // Reading into a full-size buffer lets the tap see the whole datagram and keeps one that exceeds
  // the caller's capacity from being dropped; it is cut afterwards instead.
  uint8_t scratch[kReadBuffer];
  Endpoint source;
  const long got = ReadUntapped(scratch, sizeof(scratch), source);
  if (got < 0) {
    return 0;
  }
  const size_t copied = CopyAtMost(scratch, static_cast<size_t>(got), buffer, capacity);
  from = source;
  ++stats_.received;
  return copied;
}

// --- LobbyMux ---

void LobbyMux::SetTunnel(uint32_t tag, const Endpoint& peer) {
  std::lock_guard lock(mutex_);
  if (tag != tag_) {
    lobby_.clear();
  }
  tag_ = tag;
  peer_ = peer;
}

bool LobbyMux::SendLobby(const LobbyDatagram& datagram) {
  std::lock_guard lock(mutex_);
  // Tag 0 or peer port 0 means that no tunnel is set up, and nothing is sent.
  if (tag_ == 0 || peer_.port == 0 || datagram.payload.size() > kLobbyMaxPayload) {
    return false;
  }
  std::vector<uint8_t> packet = {'P', 'G', 'L', 'B'};
  packet.reserve(kLobbyHeaderBytes + datagram.payload.size());
  // After the four magic bytes come the tag at offset 4, the source port at 8 and the destination
  // port at 10, 12 header bytes in all; Pump reads them back from the same places.
  Put32(packet, tag_);
  Put16(packet, datagram.source_port);
  Put16(packet, datagram.destination_port);
  packet.insert(packet.end(), datagram.payload.begin(), datagram.payload.end());
  const bool sent = lower_.Send(peer_, packet.data(), packet.size());
  if (sent) {
    ++sent_;
  }
  return sent;
}

// The caller must hold mutex_. Drains the lower transport until it returns 0, so each datagram
// ends up in one of the two queues or is discarded.
void LobbyMux::Pump() {
  uint8_t buffer[kReadBuffer];
  for (;;) {
    Endpoint from;
    const size_t got = lower_.Receive(buffer, sizeof(buffer), from);
    if (got == 0) {
      return;
    }
    // The size is part of the test, so a datagram with the magic bytes but more than 1412 bytes is
    // treated as game traffic.
    const bool lobby = got >= kLobbyHeaderBytes && got <= kLobbyHeaderBytes + kLobbyMaxPayload &&
                       buffer[0] == 'P' && buffer[1] == 'G' && buffer[2] == 'L' && buffer[3] == 'B';
    if (lobby) {
      // Only the peer the tunnel was opened with may speak on it; its endpoint is never taken from a datagram.
      if (tag_ != 0 && wire::Load32(buffer + 4) == tag_ && from == peer_ && lobby_.size() < kQueueLimit) {
        lobby_.push_back({wire::Load16(buffer + 8), wire::Load16(buffer + 10),
                          std::vector<uint8_t>(buffer + kLobbyHeaderBytes, buffer + got)});
        ++received_;
      } else {
        // Covers a wrong or unset tag, a foreign sender and a full queue. Such datagrams are not
        // passed on to the game.
        ++dropped_;
      }
      continue;
    }
    // When the queue is full the new datagram is discarded without being counted; unlike in
    // PumpReceive, the older ones stay.
    if (game_.size() < kQueueLimit) {
      game_.push_back({from, std::vector<uint8_t>(buffer, buffer + got)});
    }
  }
}

bool LobbyMux::ReceiveLobby(LobbyDatagram& datagram) {
  std::lock_guard lock(mutex_);
  // Game datagrams found on the way stay in game_ for a later Receive.
  Pump();
  if (lobby_.empty()) {
    return false;
  }
  datagram = std::move(lobby_.front());
  lobby_.pop_front();
  return true;
}

bool LobbyMux::Send(const Endpoint& to, const uint8_t* data, size_t length) {
  std::lock_guard lock(mutex_);
  return lower_.Send(to, data, length);
}

size_t LobbyMux::Receive(uint8_t* buffer, size_t capacity, Endpoint& from) {
  std::lock_guard lock(mutex_);
  Pump();
  if (game_.empty()) {
    return 0;
  }
  const GameDatagram entry = std::move(game_.front());
  game_.pop_front();
  const size_t size = CopyAtMost(entry.bytes.data(), entry.bytes.size(), buffer, capacity);
  from = entry.from;
  return size;
}

uint32_t LobbyMux::LobbySent() {
  std::lock_guard lock(mutex_);
  return sent_;
}

uint32_t LobbyMux::LobbyReceived() {
  std::lock_guard lock(mutex_);
  return received_;
}

uint32_t LobbyMux::LobbyDropped() {
  std::lock_guard lock(mutex_);
  return dropped_;
}

Endpoint LobbyMux::TunnelPeer() {
  std::lock_guard lock(mutex_);
  return peer_;
}

// --- text ---

bool ParseDottedQuad(const std::string& text, uint32_t& address) {
  // The address is in host byte order, and it is written only on success, here and at the end.
  if (text == "localhost") {
    address = 0x7F000001;
    return true;
  }
  uint32_t value = 0;
  size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    if (field > 0) {
      if (at >= text.size() || text[at] != '.') {
        return false;
      }
      ++at;
    }
    size_t digits = 0;
    uint32_t number = 0;
    // Stops after three digits, so a fourth one fails as a missing dot or, in the last field, as
    // leftover text. Leading zeros stay decimal: 010 is 10.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
      number = number * 10 + static_cast<uint32_t>(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || number > 255) {
      return false;
    }
    value = (value << 8) | number;
  }
  if (at != text.size()) {
    return false;
  }
  address = value;
  return true;
}

// First picks the part of the text that may be an address, judging by brackets and the number of
// colons, then tries it as a dotted address and after that as a mapped one.
int ParseIpv4Address(const std::string& text, uint32_t& address) {
  address = 0;
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    return kIpv4Empty;
  }
  std::string candidate;
  int form = kIpv4Plain;
  if (trimmed[0] == '[') {
    const size_t close = trimmed.find(']');
    if (close == std::string::npos) {
      return kIpv4NotAddress;
    }
    candidate = trimmed.substr(1, close - 1);
    if (candidate.empty()) {
      return kIpv4Empty;
    }
  } else {
    const size_t colons = static_cast<size_t>(std::count(trimmed.begin(), trimmed.end(), ':'));
    if (colons == 0) {
      candidate = trimmed;
    } else if (colons == 1) {
      candidate = trimmed.substr(0, trimmed.find(':'));
      form = kIpv4WithPort;
    } else {
      if (!StartsWithMappedPrefix(trimmed)) {
        return kIpv4OtherIpv6;
      }
      candidate = trimmed;
    }
  }
  uint32_t parsed = 0;
  if (ParseDottedQuad(candidate, parsed)) {
    address = parsed;
    return form;
  }
  if (candidate.size() > 6 && StartsWithMappedPrefix(candidate) && ParseDottedQuad(candidate.substr(7), parsed)) {
    address = parsed;
    return kIpv4Mapped;
  }
  // Two colons are enough to call the rest IPv6, so [::1] is kIpv4OtherIpv6 while a misspelt host
  // name is kIpv4NotAddress.
  return std::count(candidate.begin(), candidate.end(), ':') >= 2 ? kIpv4OtherIpv6 : kIpv4NotAddress;
}

}  // namespace pugil::netplay
