// The game's error popup request, its store of its in-online-area flag and its player-match option routines. A
// popup the game shows is made answerable by the match input owner's controller, and connection errors are logged. Entering and leaving the
// online area advance the accepted-invite transition and cancel the own player match; the player-match options
// always offer two public slots and no private one.
#pragma once

#include "runtime/vela/ppc/context.h"
#include "src/player_match_hook/session_bookkeeping.h"

namespace pugil::player_match {

// Where one image keeps what the error popup hook touches.
struct ErrorPopupImage {
  uint32_t active_user_word;  // -1 for none
  uint32_t error_level;       // current level (signed); the current code is the word before it
  uint32_t ui_input_pointer;  // the UI input object, its controller mask at +8
};
inline constexpr ErrorPopupImage kErrorPopupBase013 = {0x83A38770u, 0x83E37F74u, 0x8480BD30u};
inline constexpr ErrorPopupImage kErrorPopupTu023 = {0x83A387E8u, 0x83E3848Cu, 0x8480C250u};

// The code of the last popup the game showed through the hook (0 none); the sign-in hook clears it before it runs
// the game's sign-in.
uint32_t LastPopupCode();
void ClearLastPopupCode();

// r3 error code, r4 level.
void SetErrorHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, const ErrorPopupImage& popup,
                  vela::PPCFunc* replaced);
void SetInOnlineZoneHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                         vela::PPCFunc* replaced);
// Hooks A to C run the game's routine and then force the slots; hook D forces them before its routine.
void ForceSlotsAfter(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);
void ForceSlotsBefore(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);

}  // namespace pugil::player_match
