// The answers to the game's secure-network and QoS calls during a player match. Every peer the lobby service has
// paired gets a virtual address in 10.83.0.0/16 derived from its XUID; network address records (XNADDR) that the
// port hands to the guest carry the XUID and the marker "PGHD". These hooks map such records to their virtual
// address and back, report the connection state of the current lobby peer, publish the local QoS data while
// hosting and answer QoS lookups from the service's session list, return the online name as the user name, and
// log game-lobby values when they change. Whatever they cannot answer goes to the console routine they replace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/ppc/context.h"
#include "src/online/service_records.h"
#include "src/player_match_hook/player_match_service.h"

namespace pugil::player_match_net {

// What differs between the two images.
struct NetHookImage {
  const char* label;
  const char* hooks_name;       // qualified name of the hooks in the log's source location
  uint32_t active_user_word;    // guest word with the active user index
};
inline constexpr NetHookImage kNetHooksBase013 = {
    "base013", "(anonymous namespace)::NetHooks<struct pugil::Base013PlayerMatch>", 0x83A38770u};
inline constexpr NetHookImage kNetHooksTu023 = {
    "tu023", "(anonymous namespace)::NetHooks<struct pugil::TitleUpdate023PlayerMatch>", 0x83A387E8u};

struct LobbyPeerIdentity {
  uint32_t address = 0;  // host order
  uint64_t xuid = 0;
  uint32_t session_key = 0;
  bool host = false;
  bool valid = false;
};

bool NetHooksActive();
LobbyPeerIdentity CurrentLobbyIdentity();
// FNV-1a 32-bit of the session id; 0 becomes 1.
uint32_t LobbySessionKey(std::string_view session_id);
// Logs "player_match <key> value=<value>" when the value of the key changed (8 keys at most).
void LogChange(std::string_view key, int64_t value);
std::string Ipv4Text(uint32_t address);

struct QosAnswer {
  bool reachable = false;
  std::vector<uint8_t> data;
  uint16_t rtt_ms = 0;
};
// The bytes an XNQOS answer block for these answers takes.
uint32_t XnQosSize(const std::vector<QosAnswer>& answers);
// The XNQOS block at `destination`, which the guest sees at `guest_address`.
void WriteXnQos(uint8_t* destination, uint32_t guest_address, const std::vector<QosAnswer>& answers);

// The hooks, each with the console routine it replaces.
void XnAddrToInAddr(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void XNetReverseMapHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void XNetConnectStatusHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void XNetQosListenHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void QosLookup(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void LiveUserNameHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void GameLobbyInLobbyHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void GameLobbyPlayersHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void GameLobbyReadyHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void SetGameStarted(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);

}  // namespace pugil::player_match_net
