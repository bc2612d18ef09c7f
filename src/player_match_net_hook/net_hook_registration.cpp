// The secure-network, QoS, lobby and guest socket hooks in the running image's function table, each in front of
// the console or game routine that stood at its address. New hooks of this folder are placed in
// `NetHookSet::Place`, with their image A and image B addresses in the two address records.
#include "src/guest_hooks.h"
#include "src/online_runtime/online_glue.h"
#include "src/player_match_net_hook/guest_sockets.h"
#include "src/player_match_net_hook/net_hooks.h"

namespace pugil::player_match_net {

namespace {

// Addresses for the base image. NetHookSet reads these constants by name, so both records must
// define the same set; a missing name stops the build, but a wrong address does not.
struct Base013Hooks {
  static constexpr const NetHookImage& kImage = kNetHooksBase013;
  static constexpr uint32_t kXnAddrToInAddr = 0x839C1D48u;
  static constexpr uint32_t kInAddrToXnAddr = 0x839C1D60u;
  static constexpr uint32_t kConnectStatus = 0x839C1D78u;
  static constexpr uint32_t kQosListen = 0x839C1D88u;
  static constexpr uint32_t kQosLookup = 0x839C1DA8u;
  static constexpr uint32_t kUserName = 0x839C34C8u;
  static constexpr uint32_t kLobbyInLobby = 0x823C2200u;
  static constexpr uint32_t kLobbyPlayers = 0x823BDA08u;
  static constexpr uint32_t kLobbyReady = 0x823C7BB0u;
  static constexpr uint32_t kGameStarted = 0x823C7C28u;
  static constexpr uint32_t kSocket = 0x839C1EE8u;
  static constexpr uint32_t kClose = 0x839C1F00u;
  static constexpr uint32_t kIoctl = 0x839C1F10u;
  static constexpr uint32_t kBind = 0x839C1F28u;
  static constexpr uint32_t kConnect = 0x839C1F40u;
  static constexpr uint32_t kRecvFrom = 0x839C1F80u;
  static constexpr uint32_t kSendTo = 0x839C1FB8u;
  static constexpr uint32_t kLastError = 0x839C1FE0u;
};

// The distance to the base image differs from routine to routine, so no address can be derived
// from another: kSocket lies 0x760 higher than in the base image, kLobbyInLobby 0x5A8 higher and
// kLobbyPlayers 0x48 lower.
struct TitleUpdate023Hooks {
  static constexpr const NetHookImage& kImage = kNetHooksTu023;
  static constexpr uint32_t kXnAddrToInAddr = 0x839C24A8u;
  static constexpr uint32_t kInAddrToXnAddr = 0x839C24C0u;
  static constexpr uint32_t kConnectStatus = 0x839C24D8u;
  static constexpr uint32_t kQosListen = 0x839C24E8u;
  static constexpr uint32_t kQosLookup = 0x839C2508u;
  static constexpr uint32_t kUserName = 0x839C3C28u;
  static constexpr uint32_t kLobbyInLobby = 0x823C27A8u;
  static constexpr uint32_t kLobbyPlayers = 0x823BD9C0u;
  static constexpr uint32_t kLobbyReady = 0x823C81A8u;
  static constexpr uint32_t kGameStarted = 0x823C8220u;
  static constexpr uint32_t kSocket = 0x839C2648u;
  static constexpr uint32_t kClose = 0x839C2660u;
  static constexpr uint32_t kIoctl = 0x839C2670u;
  static constexpr uint32_t kBind = 0x839C2688u;
  static constexpr uint32_t kConnect = 0x839C26A0u;
  static constexpr uint32_t kRecvFrom = 0x839C26E0u;
  static constexpr uint32_t kSendTo = 0x839C2718u;
  static constexpr uint32_t kLastError = 0x839C2740u;
};

using NetHookBody = void (*)(vela::PPCContext&, uint8_t*, const NetHookImage&, vela::PPCFunc*);

template <class Image>
struct NetHookSet {
  // Hook and address are template arguments, so each pair gets its own GuestHook type, and a
  // function with any signature other than NetHookBody is rejected at compile time.
  template <NetHookBody Hook, uint32_t Address>
  static void Put(uint8_t* base) {
    GuestHook<&WithRecord<Image::kImage, Hook>, Address>::Place(base);
  }

  static void Place(uint8_t* base) {
    Put<&XnAddrToInAddr, Image::kXnAddrToInAddr>(base);
    Put<&XNetReverseMapHook, Image::kInAddrToXnAddr>(base);
    Put<&XNetConnectStatusHook, Image::kConnectStatus>(base);
    Put<&XNetQosListenHook, Image::kQosListen>(base);
    Put<&QosLookup, Image::kQosLookup>(base);
    Put<&LiveUserNameHook, Image::kUserName>(base);
    Put<&GameLobbyInLobbyHook, Image::kLobbyInLobby>(base);
    Put<&GameLobbyPlayersHook, Image::kLobbyPlayers>(base);
    Put<&GameLobbyReadyHook, Image::kLobbyReady>(base);
    Put<&SetGameStarted, Image::kGameStarted>(base);
    // The eight socket hooks from here on belong together. Socket hands out handles that only this
    // folder's table knows, so leaving out Close, for example, would pass 0x5D500001 to a console
    // routine that never issued it.
    Put<&Socket, Image::kSocket>(base);
    Put<&Close, Image::kClose>(base);
    Put<&SocketIoctlHook, Image::kIoctl>(base);
    Put<&Bind, Image::kBind>(base);
    Put<&Connect, Image::kConnect>(base);
    Put<&RecvFrom, Image::kRecvFrom>(base);
    Put<&SendTo, Image::kSendTo>(base);
    // Pairs with RecvFrom, whose would-block code is kept on the host side and reaches the game
    // only through this hook.
    Put<&SocketLastErrorHook, Image::kLastError>(base);
  }
};

}  // namespace

// Any image other than TitleUpdate023 gets the base addresses, so a further image needs its own
// record and its own branch here. Instantiating both sets also makes the compiler check both
// records in every build.
void RegisterPlayerMatchNetHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    NetHookSet<TitleUpdate023Hooks>::Place(base);
  } else {
    NetHookSet<Base013Hooks>::Place(base);
  }
}

}  // namespace pugil::player_match_net
