// The game's questions to the console about who is signed in, whether that user may play online, the user's XUID
// and name and the console's network address, answered from the lobby service's identity while Live is active:
// the active user is signed in to Live with a virtual XUID derived from the service account and a virtual network
// address derived from that XUID. Without Live, for another user or with a null pointer the console answers.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace pugil::player_match {

struct IdentityImage {
  const char* label;
  uint32_t active_user_word;  // the game's active local user, -1 for none
};
inline constexpr IdentityImage kIdentityBase013 = {"base013", 0x83A38770u};
inline constexpr IdentityImage kIdentityTu023 = {"tu023", 0x83A387E8u};

// The user the game plays as: the active-user word when it is below 4, else 0.
uint32_t LiveUser(const uint8_t* base, const IdentityImage& image);
// The Live user last seen by the sign-in state hook (read by the match input owner and the invite delivery).
std::atomic<uint32_t>& LiveUserIndex();

void LiveSigninStateHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced);
void LivePrivilegeHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced);
void LiveSigninInfoHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced);
void LiveXuidHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced);
void LiveXnAddrHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced);

}  // namespace pugil::player_match
