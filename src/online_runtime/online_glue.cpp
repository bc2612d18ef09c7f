/*
 * Connects the hooks in the guest's function table to the online service and the two match
 * runtimes. StartOnlineGlue registers the hooks, builds the runtimes, hands out the objects the
 * hooks call and then publishes the state through Glue(). From then on MatchRuntimeOf finds a
 * runtime by image and NetplayPresentPump drives both. MuxLink carries lobby datagrams between the
 * guest sockets and the process packet queue.
 */
#include "src/online_runtime/online_glue.h"

#include <memory>
#include <optional>
#include <utility>

#include "src/launcher/online_seams.h"
#include "src/netplay_hook/match_start.h"
#include "src/netplay_hook/netplay_hooks.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/online_runtime/online_runtime.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_net_hook/guest_sockets.h"

namespace pugil {

namespace {

netplay::NetplayImage NetplayImageOf(guest::Image image) {
  return image == guest::Image::TitleUpdate023 ? netplay::NetplayImage::TitleUpdate023
                                               : netplay::NetplayImage::Base013;
}

// The guest sockets' lobby link: what the game sends goes to the match's multiplexer, or waits for it while the
// lobby session exists; what arrives comes from the active multiplexer only.
class MuxLink final : public LobbyLink {
 public:
  bool Send(const LobbyDatagram& datagram) override {
    const netplay::GuestLobbyPacket packet{datagram.source_port, datagram.destination_port, datagram.payload};
    return netplay::ProcessLobbyPacketQueue().QueueLobbyPacket(packet, OnlineServiceInstance().LobbySessionInfo());
  }
  bool Receive(LobbyDatagram& datagram) override {
    netplay::GuestLobbyPacket packet;
    // With nothing to receive, the caller's datagram is left as it was.
    if (!netplay::ProcessLobbyPacketQueue().Receive(packet)) return false;
    datagram = {packet.first, packet.second, std::move(packet.payload)};
    return true;
  }
};

// match[0] is the Base013 runtime and match[1] the TitleUpdate023 one; MatchRuntimeOf relies on
// this order.
struct GlueState {
  std::unique_ptr<netplay::MatchRuntime> match[2];
  std::unique_ptr<player_match::OnlineServicePlayerMatch> player_match;
  MuxLink lobby_link;
};

// Doubles as the started flag: null until StartOnlineGlue has filled everything the state holds.
GlueState*& Glue() {
  static GlueState* state = nullptr;
  return state;
}

}  // namespace

void RegisterOnlineGlueHooks(uint8_t* base, guest::Image image) {
  online_menu::RegisterOnlineMenuHooks(base, image);
  player_match::RegisterPlayerMatchHooks(base, image);
  player_match_net::RegisterPlayerMatchNetHooks(base, image);
  player_match_lobby::RegisterPlayerMatchLobbyHooks(base, image);
  netplay::RegisterNetplayHooks(base, NetplayImageOf(image));
}

// The launcher receives a shared_ptr with an empty owner, which points at the service but never
// deletes it; the runtime state keeps ownership.
void StartOnlineGlue(uint8_t* base, guest::Image image) {
  RegisterOnlineGlueHooks(base, image);
  // A second call stops here, so the addresses already handed to the hooks and the launcher stay
  // valid.
  if (Glue()) return;
  // What the runtimes point into is made first, so that it outlives them at exit.
  netplay::ProcessLobbyPacketQueue();
  ProcessGameSocket();
  online::OnlineService& service = OnlineServiceInstance();
  static GlueState state;
  const bool tu023 = image == guest::Image::TitleUpdate023;
  // For the title update tu023 is true, so this environment gets false and match[1] gets true:
  // exactly one runtime may take up the developer flags.
  state.match[0] = std::make_unique<netplay::MatchRuntime>(netplay::FightRuntimeOf(netplay::NetplayImage::Base013),
                                                           netplay::Base013Netplay::kName,
                                                           OnlineMatchEnvironment("base013", !tu023));
  state.match[1] = std::make_unique<netplay::MatchRuntime>(
      netplay::FightRuntimeOf(netplay::NetplayImage::TitleUpdate023), netplay::TitleUpdate023Netplay::kName,
      OnlineMatchEnvironment("tu023", tu023));
  state.player_match = std::make_unique<player_match::OnlineServicePlayerMatch>(service);
  player_match::SetPlayerMatchService(state.player_match.get());
  player_match_net::SetGuestLobbyLink(&state.lobby_link);
  // The launcher reads the process's own service; it lives until exit.
  online::SetOnlineServiceHooks(online::HooksFor(std::shared_ptr<online::OnlineService>(
      std::shared_ptr<online::OnlineService>(), &service)));
  Glue() = &state;
}

netplay::MatchRuntime* MatchRuntimeOf(netplay::NetplayImage image) {
  GlueState* state = Glue();
  return state ? state->match[image == netplay::NetplayImage::TitleUpdate023 ? 1 : 0].get() : nullptr;
}

void NetplayPresentPump(uint8_t* base) {
  // The service steps first, so the matches below work with its state as of this present.
  PumpOnlineService();
  const uint64_t now = netplay::SteadyMillis();
  for (const netplay::NetplayImage image : {netplay::NetplayImage::Base013, netplay::NetplayImage::TitleUpdate023}) {
    if (netplay::MatchRuntime* match = MatchRuntimeOf(image)) match->Present(base, now);
  }
}

}  // namespace pugil
