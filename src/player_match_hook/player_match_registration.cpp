// The player-match hooks in the running image's function table, each in front of the console or game routine
// that stood at its address. New hooks of this folder are placed in `PlayerMatchHookSet::Place`, with their
// image A and image B addresses in the two address records.
#include "src/guest_hooks.h"
#include "src/online_runtime/online_glue.h"
#include "src/player_match_hook/identity_hooks.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/zone_slot_hooks.h"

namespace pugil::player_match {

namespace {

struct Base013Hooks {
  static constexpr const IdentityImage& kIdentity = kIdentityBase013;
  static constexpr const PlayerMatchImage& kPlayerMatch = kPlayerMatchBase013;
  static constexpr const ErrorPopupImage& kErrorPopup = kErrorPopupBase013;
  static constexpr uint32_t kPadInputState = 0x839C5180u;  // the XInputGetState wrapper
  static constexpr uint32_t kSigninState = 0x839C34D0u;    // XamUserGetSigninState
  static constexpr uint32_t kPrivilege = 0x839C34E0u;      // XamUserCheckPrivilege
  static constexpr uint32_t kSigninInfo = 0x839C3D98u;     // XamUserGetSigninInfo
  static constexpr uint32_t kXuid = 0x839C38A0u;           // XamUserGetXUID
  static constexpr uint32_t kXnAddr = 0x839C1E18u;         // XNetGetTitleXnAddr
  static constexpr uint32_t kSetError = 0x823EAEE8u;       // the error popup request
  static constexpr uint32_t kOnlineZone = 0x823C6AD8u;     // the store of the in-online-area flag
  static constexpr uint32_t kOptionsDefaults = 0x823C8958u;
  static constexpr uint32_t kPublicSlotsUp = 0x823CCA10u;
  static constexpr uint32_t kPublicSlotsDown = 0x823CCB00u;
  static constexpr uint32_t kSessionSetup = 0x823BD588u;
};

struct TitleUpdate023Hooks {
  static constexpr const IdentityImage& kIdentity = kIdentityTu023;
  static constexpr const PlayerMatchImage& kPlayerMatch = kPlayerMatchTu023;
  static constexpr const ErrorPopupImage& kErrorPopup = kErrorPopupTu023;
  static constexpr uint32_t kPadInputState = 0x839C58E0u;
  static constexpr uint32_t kSigninState = 0x839C3C30u;
  static constexpr uint32_t kPrivilege = 0x839C3C40u;
  static constexpr uint32_t kSigninInfo = 0x839C44F8u;
  static constexpr uint32_t kXuid = 0x839C4000u;
  static constexpr uint32_t kXnAddr = 0x839C2578u;
  static constexpr uint32_t kSetError = 0x823EB5D8u;
  static constexpr uint32_t kOnlineZone = 0x823C7100u;
  static constexpr uint32_t kOptionsDefaults = 0x823C8F50u;
  static constexpr uint32_t kPublicSlotsUp = 0x823CCFF0u;
  static constexpr uint32_t kPublicSlotsDown = 0x823CD0E0u;
  static constexpr uint32_t kSessionSetup = 0x823BD540u;
};

template <class Image>
struct PlayerMatchHookSet {
  using Body = vela::PPCFunc*;
  static void SetError(vela::PPCContext& ctx, uint8_t* base, Body replaced) {
    SetErrorHook(ctx, base, Image::kPlayerMatch, Image::kErrorPopup, replaced);
  }

  static void Place(uint8_t* base) {
    GuestHook<&PadInputStateHook, Image::kPadInputState>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveSigninStateHook>, Image::kSigninState>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LivePrivilegeHook>, Image::kPrivilege>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveSigninInfoHook>, Image::kSigninInfo>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveXuidHook>, Image::kXuid>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveXnAddrHook>, Image::kXnAddr>::Place(base);
    GuestHook<&SetError, Image::kSetError>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SetInOnlineZoneHook>, Image::kOnlineZone>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsAfter>, Image::kOptionsDefaults>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsAfter>, Image::kPublicSlotsUp>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsAfter>, Image::kPublicSlotsDown>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsBefore>, Image::kSessionSetup>::Place(base);
  }
};

}  // namespace

void RegisterPlayerMatchHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    PlayerMatchHookSet<TitleUpdate023Hooks>::Place(base);
  } else {
    PlayerMatchHookSet<Base013Hooks>::Place(base);
  }
}

}  // namespace pugil::player_match
