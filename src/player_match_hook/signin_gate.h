// The game's online sign-in request before its online menus, answered from the port's Live state: with Live the
// local users are refreshed and the game's own sign-in runs; without it (and online play on) the player sees the
// "ONLINE UNAVAILABLE" popup and the request is refused. Repeats of the game tick's invite confirmation are
// answered once per accepted invite, and going online from the menus picks the local user who plays the match.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "src/player_match_hook/session_bookkeeping.h"

namespace pugil::player_match {

// Where one image keeps what the sign-in hook reads, writes and calls.
struct SignInImage {
  uint32_t hook_address;         // the game's sign-in request, which the hook replaces
  uint32_t confirm_gate_return;  // return address of the game tick's invite-confirmation call
  uint32_t active_user_word;     // -1 for none
  uint32_t popup_message;        // 512 bytes, the 128-byte title right after
  uint32_t popup_title;
  uint32_t local_users_refresh;  // the game's refresh of the local users' sign-in state
};
inline constexpr SignInImage kSignInBase013 = {0x823C6DF8u, 0x823EC49Cu, 0x83A38770u,
                                               0x83E37CD0u, 0x83E37ED0u, 0x8242B7E8u};
inline constexpr SignInImage kSignInTu023 = {0x823C73F0u, 0x823ECB8Cu, 0x83A387E8u,
                                             0x83E381E8u, 0x83E383E8u, 0x8242BF48u};

inline constexpr uint32_t kPopupMessageBytes = 512;
inline constexpr uint32_t kPopupTitleBytes = 128;

// r3 1 = for an online match; r3 nonzero = online play may go on. `replaced` is the game's sign-in request and
// `error_popup` the game's own error popup routine (its body: the popup raised here is not the game's).
void RequestOnlineSignIn(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                         const SignInImage& signin, vela::PPCFunc* replaced, vela::PPCFunc* error_popup);

// The result the last request from the confirmation call site returned (tests reset it).
uint32_t LastGateResult();
void ResetLastGateResult();

// At most `limit` bytes of a UTF-8 text, never ending inside a character.
size_t Utf8CutLength(const char* text, size_t limit);

}  // namespace pugil::player_match
