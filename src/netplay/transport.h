// The datagram transports of an online match. Every peer-to-peer datagram goes through one small stack that shares
// the `Transport` interface: a plain UDP socket (`UdpTransport`), the process-wide game socket on top of it
// (`OnlineGameSocket`: a tap sees arrivals first, arrivals nobody reads wait in a queue, and one destination can be
// carried by the lobby service's relay), and the multiplexer that separates the tunnelled guest lobby traffic from
// the game's own datagrams (`LobbyMux`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"

namespace pugil::netplay {

// In relay mode the game socket names the far side of the relay by this endpoint, both ways.
inline constexpr Endpoint kRelayPeerEndpoint{0x7F000002, 1};

class Transport {
 public:
  virtual ~Transport() = default;
  // True when the whole datagram was handed to the network.
  virtual bool Send(const Endpoint& to, const uint8_t* data, size_t length) = 0;
  // One datagram (at most capacity bytes) and its source; 0 when none is waiting.
  virtual size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) = 0;
};

// Sees every datagram the game socket receives before anyone else; true when it consumed it. The reply transport
// is the socket's own UDP transport, so an answer never goes through the relay.
class DatagramTap {
 public:
  virtual ~DatagramTap() = default;
  virtual bool OnDatagram(const Endpoint& from, const uint8_t* data, size_t length, Transport& reply) = 0;
};

// One non-blocking IPv4 UDP socket.
class UdpTransport : public Transport {
 public:
  UdpTransport() = default;
  ~UdpTransport() override;
  UdpTransport(const UdpTransport&) = delete;
  UdpTransport& operator=(const UdpTransport&) = delete;

  // (Re)opens the socket on port (0: any free port), on 127.0.0.1 only when loopback_only is set.
  bool Open(uint16_t port, bool loopback_only);
  void Close();
  bool IsOpen() const { return open_; }
  uint16_t BoundPort() const { return bound_port_; }

  bool Send(const Endpoint& to, const uint8_t* data, size_t length) override;
  // A datagram longer than the buffer is dropped and reads as 0, as nothing waiting does.
  size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override;

  // One datagram: its length, or -1 when nothing is waiting. A datagram longer than capacity is dropped and
  // reads as -2, so that a reader can go on to the next one.
  long ReceiveOne(uint8_t* buffer, size_t capacity, Endpoint& from);

 private:
  int handle_ = -1;
  bool open_ = false;
  uint16_t bound_port_ = 0;
};

struct RelayStats {
  uint64_t direct_sent = 0;
  uint64_t received = 0;  // direct and pending-queue reads
  uint64_t relay_frames_sent = 0;
  uint64_t relay_bytes_sent = 0;
  uint64_t relay_frames_received = 0;
  uint64_t relay_bytes_received = 0;
  uint64_t relay_frames_dropped = 0;
  std::vector<uint64_t> first_sent_sizes;      // the payload sizes of the first 4 relay frames sent
  std::vector<uint64_t> first_received_sizes;  // and of the first 4 received
};

// The relay frame: "PR", version 1, kind 1, match id, sequence number, payload length, payload (1 to 1472 bytes).
inline constexpr size_t kRelayHeaderBytes = 14;
inline constexpr size_t kRelayMaxPayload = 1472;

// Takes over one complete relay frame; false when the lobby link did not accept it. Called with the game socket's
// mutex held: it must not call back into the socket.
using RelaySendFunction = std::function<bool(std::vector<uint8_t>&& frame)>;

// The game socket: one for the process, shared by the netplay session, the network hooks and the online service.
class OnlineGameSocket : public Transport {
 public:
  static constexpr size_t kPendingLimit = 64;
  static constexpr size_t kRelayedLimit = 256;

  OnlineGameSocket() = default;
  OnlineGameSocket(const OnlineGameSocket&) = delete;
  OnlineGameSocket& operator=(const OnlineGameSocket&) = delete;

  // True at once when already open; else the first port of the list that opens.
  bool OpenOnFirstPort(const std::vector<uint16_t>& ports, bool loopback_only);
  bool IsOpen();
  uint16_t BoundPort();
  // The tap is not owned; null removes it.
  void SetTap(DatagramTap* tap);

  // Runs the callable with the raw UDP transport under the socket's mutex (an empty callable throws
  // std::bad_function_call).
  void WithTransport(const std::function<void(Transport&)>& run);
  // Moves waiting datagrams into the pending queue, letting the tap see each first.
  void PumpReceive();

  void PrepareRelay(uint32_t match_id, RelaySendFunction send);
  void ResetRelay();
  // Switches sends to kRelayPeerEndpoint onto the relay; false (nothing changes) while no relay is prepared.
  bool ActivateRelay();
  bool RelayActive();
  // A relay frame the lobby link received.
  bool DeliverRelayed(const uint8_t* frame, size_t length);
  std::string LastError();
  RelayStats Stats();
  void ResetStats();

  bool Send(const Endpoint& to, const uint8_t* data, size_t length) override;
  size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override;

 private:
  // The first datagram the tap does not consume: its length, or -1 when nothing is waiting.
  long ReadUntapped(uint8_t* buffer, size_t capacity, Endpoint& from);

  struct Pending {
    Endpoint from;
    std::vector<uint8_t> bytes;
  };

  std::mutex mutex_;
  UdpTransport udp_;
  DatagramTap* tap_ = nullptr;
  std::deque<Pending> pending_;
  uint32_t relay_match_ = 0;
  bool relay_active_ = false;
  RelaySendFunction relay_send_;
  uint32_t relay_sequence_ = 0;
  std::deque<std::vector<uint8_t>> relayed_;
  std::string relay_error_;
  RelayStats stats_;
};

// Clears the relay mode of the game socket: no relay match, inactive, no sender, nothing relayed, no error.
void MatchTransportState_Reset(OnlineGameSocket& socket);

// Builds one relay frame; empty when the payload is empty or longer than kRelayMaxPayload.
std::vector<uint8_t> BuildRelayFrame(uint32_t match_id, uint32_t sequence, const uint8_t* payload, size_t length);

// A tunnelled guest lobby datagram.
struct LobbyDatagram {
  uint16_t source_port = 0;
  uint16_t destination_port = 0;
  std::vector<uint8_t> payload;
};

inline constexpr size_t kLobbyHeaderBytes = 12;
inline constexpr size_t kLobbyMaxPayload = 1400;

// Separates the "PGLB" datagrams of the guest lobby tunnel from the game's datagrams. The tunnel peer is the one
// the session was set up with: lobby datagrams from any other sender are dropped, and the peer never changes
// because of what arrives.
class LobbyMux : public Transport {
 public:
  static constexpr size_t kQueueLimit = 256;

  explicit LobbyMux(Transport& lower) : lower_(lower) {}

  // A new tag discards the lobby datagrams still queued for the old one.
  void SetTunnel(uint32_t tag, const Endpoint& peer);
  bool SendLobby(const LobbyDatagram& datagram);
  bool ReceiveLobby(LobbyDatagram& datagram);

  bool Send(const Endpoint& to, const uint8_t* data, size_t length) override;
  size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override;

  uint32_t LobbySent();
  uint32_t LobbyReceived();
  uint32_t LobbyDropped();
  Endpoint TunnelPeer();

 private:
  struct GameDatagram {
    Endpoint from;
    std::vector<uint8_t> bytes;
  };
  void Pump();

  Transport& lower_;
  std::mutex mutex_;
  uint32_t tag_ = 0;
  Endpoint peer_;
  std::deque<LobbyDatagram> lobby_;
  std::deque<GameDatagram> game_;
  uint32_t sent_ = 0;
  uint32_t received_ = 0;
  uint32_t dropped_ = 0;
};

// The forms ParseIpv4Address tells apart.
enum Ipv4TextForm : int {
  kIpv4Empty = 0,
  kIpv4Plain = 1,       // also inside brackets
  kIpv4Mapped = 2,      // "::ffff:" and the dotted address
  kIpv4WithPort = 3,    // the dotted address, a colon and a port
  kIpv4OtherIpv6 = 4,   // an IPv6 address that is not IPv4-mapped
  kIpv4NotAddress = 5,
};

// Trims spaces and tabs; address is 0 unless the form is 1, 2 or 3.
int ParseIpv4Address(const std::string& text, uint32_t& address);
// "localhost", or four decimal fields of 1 to 3 digits, each at most 255, and nothing else.
bool ParseDottedQuad(const std::string& text, uint32_t& address);

}  // namespace pugil::netplay
