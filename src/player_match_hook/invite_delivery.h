// An invite the player accepted in the port's in-game invite prompt reaches the game as the console would hand
// it over: the invite is recorded, the local user who plays the match is chosen, and the console's
// invite-accepted notification is raised for that user. The game's invite calls are then answered from the
// lobby service: its invite-friends screen opens the port's invite picker, its question for the accepted invite
// gets the invite's session and host, and its join and decline steps advance the recorded invite.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/vela/ppc/context.h"
#include "src/online/service_records.h"
#include "src/player_match_hook/session_bookkeeping.h"

namespace pugil {

// The device that accepted: 1 a controller, 2 the keyboard, any other value the mouse.
inline constexpr int32_t kInviteDeviceController = 1;
inline constexpr int32_t kInviteDeviceKeyboard = 2;
inline constexpr int32_t kInviteDeviceMouse = 3;

// On the UI thread, once the service accepted the invite.
void DeliverAcceptedInvite(const online::SessionRecord& invite, int32_t device);
// The function that has the UI thread open the invite picker (it only posts that work).
void SetInviteUiOpener(std::function<void()> opener);

namespace player_match {

// The console's invite-accepted notification.
inline constexpr uint32_t kLiveInviteAccepted = 0x02000002u;

// The game's XamShowGameInviteUI wrapper: r3 user index.
void ShowGameInviteUi(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);
// The game's XInviteGetAcceptedInfo wrapper: r3 user index, r4 the 84-byte invite-information record.
void InviteAcceptedInfo(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                        vela::PPCFunc* replaced);
// The game's invite join and decline steps; their result passes through.
void InviteJoinNoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                        vela::PPCFunc* replaced);
void InviteDeclineNoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           vela::PPCFunc* replaced);

// Forgets the opener (tests).
void ResetInviteUiOpener();

}  // namespace player_match
}  // namespace pugil
