// The game's lobby layer as the port sees it: its network print lines become rate-limited log lines, its lobby
// packets, leave requests and player inserts are logged with a one-line description of the lobby, its wait for
// the lobby to connect is answered from the lobby service's view of the match set-up, and the end of that wait
// is reported to the service. The lobby transport identity names the tunnel the fight runtime opens for the
// game's lobby packets.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/vela/ppc/context.h"
#include "src/online/online_service.h"
#include "src/player_match_net_hook/net_hooks.h"

namespace pugil::player_match_lobby {

struct LeaveCaller {
  const char* reason;
  uint32_t call;  // the guest address of the call that reached the leave-on-error routine
};

// Where one image keeps what the lobby hooks read.
struct LobbyImage {
  const char* label;
  const char* hooks_name;  // qualified name of the hooks in the log's source location
  uint32_t print_buffer;   // the network print routine's line, NUL-terminated
  uint32_t state_word;     // the lobby operation, 0 to 36
  uint32_t slot_words;     // four words: public and private slots, then their counts
  uint32_t player_count;
  uint32_t wait_result;    // byte
  LeaveCaller leave_callers[8];
};

inline constexpr LobbyImage kLobbyBase013 = {
    "base013",
    "(anonymous namespace)::LobbyHooks<struct (anonymous namespace)::Base013>",
    0x847F88B8u,
    0x847D4D28u,
    0x847D8DA0u,
    0x847D90D8u,
    0x847F73E9u,
    {{"leave_local_failed", 0x824273A4u},
     {"leave_remote_failed", 0x824273F4u},
     {"authoritative_list_mismatch", 0x824281C4u},
     {"authoritative_list_empty_lobby", 0x824281E4u},
     {"remote_xnaddr_not_mapped", 0x824284ACu},
     {"player_set_without_remote_players", 0x82428EB0u},
     {"player_change_rejected", 0x82428F48u},
     {"player_set_count_mismatch_or_empty_lobby", 0x82428F5Cu}}};
inline constexpr LobbyImage kLobbyTu023 = {
    "tu023",
    "(anonymous namespace)::LobbyHooks<struct (anonymous namespace)::TitleUpdate023>",
    0x847F8DD8u,
    0x847D5248u,
    0x847D92C0u,
    0x847D95F8u,
    0x847F7909u,
    {{"leave_local_failed", 0x82427B04u},
     {"leave_remote_failed", 0x82427B54u},
     {"authoritative_list_mismatch", 0x82428924u},
     {"authoritative_list_empty_lobby", 0x82428944u},
     {"remote_xnaddr_not_mapped", 0x82428C0Cu},
     {"player_set_without_remote_players", 0x82429610u},
     {"player_change_rejected", 0x824296A8u},
     {"player_set_count_mismatch_or_empty_lobby", 0x824296BCu}}};

// The lobby state word waits for the player list here; only then is the connection wait answered.
inline constexpr uint32_t kWaitForPlayerList = 6;
inline constexpr uint32_t kLoggedLobbyPackets = 16;

// "players=P public=w2/w0 private=w3/w1 op=NAME".
std::string DescribeLobby(const LobbyImage& image, const uint8_t* base);
// The names of the lobby operations and of the lobby packet types.
const char* LobbyOperationName(uint32_t state);
const char* LobbyPacketTypeName(uint8_t type);
// The reason of a leave-on-error call ("other" for an unknown caller).
const char* LeaveReason(const LobbyImage& image, uint32_t call);

// The game's network lines: a repeated line is counted instead of logged, and at most 40 lines a second reach
// the log; `emit` gets each line to write, under the log's own lock.
class NetLog {
 public:
  void Print(std::string_view text, double now, const std::function<void(const std::string&)>& emit);
  void Reset();

 private:
  std::mutex mutex_;
  std::string last_;
  uint32_t repeats_ = 0;
  double window_start_ = -1e9;
  uint32_t window_lines_ = 0;
  uint32_t dropped_ = 0;
};
// The hooks' log (tests start it over).
void ResetNetLog();

// The tunnel identity of the service's lobby session: valid with a session id and a peer account.
player_match_net::LobbyPeerIdentity LobbyTransportIdentity(const std::optional<online::LobbySessionIdentity>& session);

// The hooks, each with the game routine it replaces.
void NetPrintf(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced);
void LobbyFatalError(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced);
void LobbyPacket(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced);
void PlayerInsert(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced);
void LobbyWaitConnectedHook(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image,
                            vela::PPCFunc* replaced);
void LobbyWaitResultHook(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced);

}  // namespace pugil::player_match_lobby
