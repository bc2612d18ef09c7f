// The readers of datagrams that reach the game socket from the network: the hole-punch and STUN packets the
// rendezvous consumes, the relay frames the lobby link hands over, the guest lobby tunnel's packets, and the IPv4
// texts the service sends for the peer.
//
// The first byte chooses: 0 a datagram for the rendezvous (punching with token 1 as the host, STUN running
// towards one server), 1 a relay frame for match 1, 2 a datagram for the lobby tunnel (tag 1), anything else an
// address text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/netplay/transport.h"
#include "src/online/rendezvous.h"

namespace netplay = pugil::netplay;
namespace online = pugil::online;

namespace {

class NullTransport : public netplay::Transport {
 public:
  bool Send(const netplay::Endpoint&, const uint8_t*, size_t length) override {
    FUZZ_CHECK(length == online::kPunchPacketBytes || length == online::kStunRequestBytes);
    return true;
  }
  size_t Receive(uint8_t*, size_t, netplay::Endpoint&) override { return 0; }
};

class OneDatagram : public netplay::Transport {
 public:
  OneDatagram(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  bool Send(const netplay::Endpoint&, const uint8_t*, size_t length) override {
    FUZZ_CHECK(length <= netplay::kLobbyHeaderBytes + netplay::kLobbyMaxPayload);
    return true;
  }
  size_t Receive(uint8_t* buffer, size_t capacity, netplay::Endpoint& from) override {
    if (done_ || bytes_.empty()) return 0;
    done_ = true;
    const size_t n = std::min(capacity, bytes_.size());
    std::copy_n(bytes_.begin(), n, buffer);
    from = {0x7F000001, 7001};
    return n;
  }

 private:
  std::vector<uint8_t> bytes_;
  bool done_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t left = size - 1;
  if (data[0] == 0) {
    NullTransport transport;
    online::Rendezvous rendezvous;
    const netplay::Endpoint peer{0x7F000001, 7001};
    rendezvous.StartStun({{0x7F000001, 3478}}, 7001, 0, transport);
    rendezvous.BeginPunch(1, 1, {{0, peer.address, peer.port}}, 0, transport);
    rendezvous.OnDatagram(peer, rest, left, transport);
    rendezvous.OnDatagram({0x0A000001, 1}, rest, left, transport);
    // Only the named peer can be selected, and only by an answer of the match's token from the other role.
    if (rendezvous.punch_state() == online::kPunchSelected) {
      FUZZ_CHECK(rendezvous.selected().endpoint() == peer);
      FUZZ_CHECK(left == online::kPunchPacketBytes && rest[4] == 2 && rest[5] != 1);
    }
    FUZZ_CHECK(rendezvous.heard().size() <= 1);
    if (rendezvous.stun_state() == online::kStunMapped) {
      FUZZ_CHECK(rendezvous.mapped_endpoint().address != 0 && rendezvous.mapped_endpoint().port != 0);
    }
  } else if (data[0] == 1) {
    netplay::OnlineGameSocket socket;
    socket.PrepareRelay(1, [](std::vector<uint8_t>&&) { return true; });
    socket.ActivateRelay();
    if (socket.DeliverRelayed(rest, left)) {
      uint8_t buffer[2048];
      netplay::Endpoint from;
      const size_t got = socket.Receive(buffer, sizeof(buffer), from);
      FUZZ_CHECK(got + netplay::kRelayHeaderBytes == left);
      FUZZ_CHECK(from == netplay::kRelayPeerEndpoint);
    }
  } else if (data[0] == 2) {
    OneDatagram lower(rest, left);
    netplay::LobbyMux mux(lower);
    mux.SetTunnel(1, {0x7F000001, 7001});
    netplay::LobbyDatagram lobby;
    if (mux.ReceiveLobby(lobby)) {
      FUZZ_CHECK(lobby.payload.size() + netplay::kLobbyHeaderBytes == left);
      FUZZ_CHECK(mux.SendLobby(lobby));
    }
    FUZZ_CHECK(mux.TunnelPeer() == (netplay::Endpoint{0x7F000001, 7001}));
  } else {
    const std::string text(reinterpret_cast<const char*>(rest), left);
    uint32_t address = 1;
    const int form = netplay::ParseIpv4Address(text, address);
    FUZZ_CHECK(form >= netplay::kIpv4Empty && form <= netplay::kIpv4NotAddress);
    if (form < netplay::kIpv4Plain || form > netplay::kIpv4WithPort) FUZZ_CHECK(address == 0);
  }
  return 0;
}
