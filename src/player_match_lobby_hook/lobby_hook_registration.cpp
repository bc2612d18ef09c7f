// The lobby hooks in the running image's function table, each in front of the game's lobby routine that stood
// at its address. New hooks of this folder are placed in `LobbyHookSet::Place`, with their image A and image B
// addresses in the two address records.
#include "src/guest_hooks.h"
#include "src/online_runtime/online_glue.h"
#include "src/player_match_lobby_hook/lobby_hooks.h"

namespace pugil::player_match_lobby {

namespace {

struct Base013Hooks {
  static constexpr const LobbyImage& kImage = kLobbyBase013;
  static constexpr uint32_t kNetPrint = 0x8242AD00u;           // the network print routine
  static constexpr uint32_t kLeaveOnError = 0x82426B28u;       // the lobby leave-on-error routine
  static constexpr uint32_t kPacketHandler = 0x82428C20u;      // the lobby packet handler
  static constexpr uint32_t kInsertRemotePlayer = 0x824246D0u;
  static constexpr uint32_t kWaitConnected = 0x8241E8E8u;      // the lobby connection wait
  static constexpr uint32_t kWaitResult = 0x824282C8u;
};

struct TitleUpdate023Hooks {
  static constexpr const LobbyImage& kImage = kLobbyTu023;
  static constexpr uint32_t kNetPrint = 0x8242B460u;
  static constexpr uint32_t kLeaveOnError = 0x82427288u;
  static constexpr uint32_t kPacketHandler = 0x82429380u;
  static constexpr uint32_t kInsertRemotePlayer = 0x82424E30u;
  static constexpr uint32_t kWaitConnected = 0x8241F0A8u;
  static constexpr uint32_t kWaitResult = 0x82428A28u;
};

template <class Image>
struct LobbyHookSet {
  static void Place(uint8_t* base) {
    GuestHook<&WithRecord<Image::kImage, &NetPrintf>, Image::kNetPrint>::Place(base);
    GuestHook<&WithRecord<Image::kImage, &LobbyFatalError>, Image::kLeaveOnError>::Place(base);
    GuestHook<&WithRecord<Image::kImage, &LobbyPacket>, Image::kPacketHandler>::Place(base);
    GuestHook<&WithRecord<Image::kImage, &PlayerInsert>, Image::kInsertRemotePlayer>::Place(base);
    GuestHook<&WithRecord<Image::kImage, &LobbyWaitConnectedHook>, Image::kWaitConnected>::Place(base);
    GuestHook<&WithRecord<Image::kImage, &LobbyWaitResultHook>, Image::kWaitResult>::Place(base);
  }
};

}  // namespace

void RegisterPlayerMatchLobbyHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    LobbyHookSet<TitleUpdate023Hooks>::Place(base);
  } else {
    LobbyHookSet<Base013Hooks>::Place(base);
  }
}

}  // namespace pugil::player_match_lobby
