// The player-match hooks in the running image's function table, each in front of the console or game routine
// that stood at its address. New hooks of this folder are placed in `PlayerMatchHookSet::Place`, with their
// image A and image B addresses in the two address records.
#include "src/guest_hooks.h"
#include "src/online_runtime/online_glue.h"
#include "src/player_match_hook/identity_hooks.h"
#include "src/player_match_hook/invite_delivery.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/search_hook.h"
#include "src/player_match_hook/session_hooks.h"
#include "src/player_match_hook/signin_gate.h"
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
  static constexpr const SignInImage& kSignIn = kSignInBase013;
  static constexpr const SessionImage& kSession = kSessionBase013;
  static constexpr uint32_t kInviteUi = 0x839C3D70u;        // XamShowGameInviteUI
  static constexpr uint32_t kAcceptedInvite = 0x839C2E38u;  // XInviteGetAcceptedInfo
  static constexpr uint32_t kInviteJoin = 0x823C7AB0u;      // the game's invite join step
  static constexpr uint32_t kInviteDecline = 0x824206A8u;   // the game's invite decline step
  static constexpr uint32_t kSessionCreate = 0x839C23E0u;   // the XSession wrappers
  static constexpr uint32_t kSessionDelete = 0x839C2590u;
  static constexpr uint32_t kSessionJoinLocal = 0x839C2640u;
  static constexpr uint32_t kSessionJoinRemote = 0x839C26E8u;
  static constexpr uint32_t kSessionLeaveLocal = 0x839C2790u;
  static constexpr uint32_t kSessionLeaveRemote = 0x839C2838u;
  static constexpr uint32_t kSessionArbitration = 0x839C28E0u;
  static constexpr uint32_t kSessionStart = 0x839C29B8u;
  static constexpr uint32_t kSessionEnd = 0x839C2A50u;
  static constexpr uint32_t kSessionSearch = 0x839C2B00u;
  static constexpr uint32_t kSessionWriteStats = 0x839C2BE8u;
  static constexpr uint32_t kSessionMigrateHost = 0x839C2F68u;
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
  static constexpr const SignInImage& kSignIn = kSignInTu023;
  static constexpr const SessionImage& kSession = kSessionTu023;
  static constexpr uint32_t kInviteUi = 0x839C44D0u;
  static constexpr uint32_t kAcceptedInvite = 0x839C3598u;
  static constexpr uint32_t kInviteJoin = 0x823C80A8u;
  static constexpr uint32_t kInviteDecline = 0x82420E68u;
  static constexpr uint32_t kSessionCreate = 0x839C2B40u;
  static constexpr uint32_t kSessionDelete = 0x839C2CF0u;
  static constexpr uint32_t kSessionJoinLocal = 0x839C2DA0u;
  static constexpr uint32_t kSessionJoinRemote = 0x839C2E48u;
  static constexpr uint32_t kSessionLeaveLocal = 0x839C2EF0u;
  static constexpr uint32_t kSessionLeaveRemote = 0x839C2F98u;
  static constexpr uint32_t kSessionArbitration = 0x839C3040u;
  static constexpr uint32_t kSessionStart = 0x839C3118u;
  static constexpr uint32_t kSessionEnd = 0x839C31B0u;
  static constexpr uint32_t kSessionSearch = 0x839C3260u;
  static constexpr uint32_t kSessionWriteStats = 0x839C3348u;
  static constexpr uint32_t kSessionMigrateHost = 0x839C36C8u;
};

template <class Image>
struct PlayerMatchHookSet {
  using Body = vela::PPCFunc*;
  static void SetError(vela::PPCContext& ctx, uint8_t* base, Body replaced) {
    SetErrorHook(ctx, base, Image::kPlayerMatch, Image::kErrorPopup, replaced);
  }
  using SetErrorEntry = GuestHook<&SetError, Image::kSetError>;
  // The sign-in raises its own popup through the game's popup routine itself, past the popup hook.
  static void SignIn(vela::PPCContext& ctx, uint8_t* base, Body replaced) {
    RequestOnlineSignIn(ctx, base, Image::kPlayerMatch, Image::kSignIn, replaced, &SetErrorEntry::Replaced);
  }
  static void Create(vela::PPCContext& ctx, uint8_t* base, Body replaced) {
    SessionCreate(ctx, base, Image::kPlayerMatch, Image::kSession, replaced);
  }
  static void Arbitration(vela::PPCContext& ctx, uint8_t* base, Body replaced) {
    SessionArbitrationHook(ctx, base, Image::kPlayerMatch, Image::kSession, replaced);
  }
  static void WriteStats(vela::PPCContext& ctx, uint8_t* base, Body replaced) {
    SessionWriteStatsHook(ctx, base, Image::kPlayerMatch, Image::kSession, replaced);
  }

  static void Place(uint8_t* base) {
    GuestHook<&PadInputStateHook, Image::kPadInputState>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveSigninStateHook>, Image::kSigninState>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LivePrivilegeHook>, Image::kPrivilege>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveSigninInfoHook>, Image::kSigninInfo>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveXuidHook>, Image::kXuid>::Place(base);
    GuestHook<&WithRecord<Image::kIdentity, &LiveXnAddrHook>, Image::kXnAddr>::Place(base);
    SetErrorEntry::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SetInOnlineZoneHook>, Image::kOnlineZone>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsAfter>, Image::kOptionsDefaults>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsAfter>, Image::kPublicSlotsUp>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsAfter>, Image::kPublicSlotsDown>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &ForceSlotsBefore>, Image::kSessionSetup>::Place(base);
    // Invites, the online sign-in, the console sessions and the session search.
    GuestHook<&WithRecord<Image::kPlayerMatch, &ShowGameInviteUi>, Image::kInviteUi>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &InviteAcceptedInfo>, Image::kAcceptedInvite>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &InviteJoinNoteHook>, Image::kInviteJoin>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &InviteDeclineNoteHook>, Image::kInviteDecline>::Place(base);
    GuestHook<&SignIn, Image::kSignIn.hook_address>::Place(base);
    GuestHook<&Create, Image::kSessionCreate>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionDeleteHook>, Image::kSessionDelete>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionJoinLocalHook>, Image::kSessionJoinLocal>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionJoinRemoteHook>, Image::kSessionJoinRemote>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionLeaveLocalHook>, Image::kSessionLeaveLocal>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionLeaveRemoteHook>, Image::kSessionLeaveRemote>::Place(base);
    GuestHook<&Arbitration, Image::kSessionArbitration>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionStart>, Image::kSessionStart>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionEndHook>, Image::kSessionEnd>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionSearchEx>, Image::kSessionSearch>::Place(base);
    GuestHook<&WriteStats, Image::kSessionWriteStats>::Place(base);
    GuestHook<&WithRecord<Image::kPlayerMatch, &SessionMigrateHostHook>, Image::kSessionMigrateHost>::Place(base);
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
