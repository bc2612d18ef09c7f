// A player's gamer picture for the lobby screen, in two requests: 32 reads the picture key from the player's
// profile (the size first, then the read itself), 33 reads the picture with that key into a texture and, done,
// tells the game.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/live/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace gamer_pictures {

inline constexpr uint32_t kRequest = 0x847D4604u, kExtendedError = 0x847D462Cu, kCurrentUser = 0x847D49ACu,
                          kState = 0x847D4D28u;
inline constexpr uint32_t kPlayer = 0x847F6DECu, kProfile = 0x847F6DF0u, kTexture = 0x847F6DF4u;
inline constexpr uint32_t kReadId = 0x847F7ED0u, kProfileSize = 0x847F7ED8u, kSettingId = 0x847F7EDCu;
inline constexpr uint32_t kPictureKey = 0x4064000Fu;
// The states carry the numbers of their requests, which is how the completion table in
// dispatch.cpp finds them.
inline constexpr uint32_t kReadKey = 32, kReadPicture = 33, kPictureReady = 8;
// The Win32 codes ERROR_IO_PENDING and ERROR_INSUFFICIENT_BUFFER.
inline constexpr uint32_t kIoPending = 997, kInsufficientBuffer = 122;

inline uint32_t Word(const uint8_t* base, uint32_t a) { return vela::Load32(base, GA(a)); }
inline void SetWord(uint8_t* base, uint32_t a, uint32_t v) { vela::Store32(base, GA(a), v); }
// The first byte must be 0 to 7. Lobby_SetUpHost writes 0xFF there before it adds the host, and
// such a record fails this test.
inline bool ValidPlayer(const uint8_t* base, uint32_t player) { return player != 0 && vela::Load8(base, player) < 8; }

}  // namespace gamer_pictures

// Asks for the size with no buffer, allocates that much and starts the real read. State 32 is
// entered just when that read is pending.
PPC_FUNC(Lobby_CmdReadPictureKey) {
  Caller call(ctx, base, addr::Lobby_CmdReadPictureKey);
  namespace gp = gamer_pictures;
  StackFrame<0x60> frame(ctx, base);
  const uint32_t player = ctx.r3.u32;
  // Cleared first, so that an invalid player leaves 0 here and Lobby_CmdReadGamerPicture then
  // refuses to read.
  gp::SetWord(base, gp::kPlayer, 0);
  if (!gp::ValidPlayer(base, player)) return;
  const uint32_t user = gp::Word(base, gp::kCurrentUser);
  gp::SetWord(base, gp::kProfileSize, 0);
  gp::SetWord(base, gp::kPlayer, player);
  gp::SetWord(base, gp::kSettingId, gp::kPictureKey);
  const uint32_t record = call(addr::LocalUser_GetRecord, {user});
  const bool own = call(addr::LobbyPlayer_SameId, {player, record}) != 0;
  // The id, like the setting id, lies in fixed guest memory and not in the frame, because the read
  // can still be running after this routine has returned.
  if (!own) vela::Store64(base, GA(gp::kReadId), vela::Load64(base, player + 8));
  // The user's own profile, or the player's by id.
  const auto read = [&](uint32_t buffer, uint32_t overlapped) {
    if (own)
      return call(addr::XamUserReadProfileSettings,
                  {0, user, 1, GA(gp::kSettingId), GA(gp::kProfileSize), buffer, overlapped});
    // This call takes nine arguments. Eight go in registers, so the overlapped block goes on the
    // stack.
    frame.Arg<0>(overlapped);
    return call(addr::XamUserReadProfileSettingsByXuid,
                {0, user, 1, GA(gp::kReadId), 1, GA(gp::kSettingId), GA(gp::kProfileSize), buffer});
  };
  // With no buffer, "insufficient buffer" is the good answer and means the size has been filled
  // in. Anything else ends the request with the old profile buffer still in place.
  if (read(0, 0) != gp::kInsufficientBuffer) return;
  const uint32_t old = gp::Word(base, gp::kProfile);
  if (old != 0) call(addr::Console_free, {old});
  const uint32_t buffer = call(addr::Console_malloc, {gp::Word(base, gp::kProfileSize)});
  gp::SetWord(base, gp::kProfile, buffer);
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(gp::kRequest)});
  if (read(buffer, overlapped) == gp::kIoPending) gp::SetWord(base, gp::kState, gp::kReadKey);
}

// Needs the profile buffer left by request 32. That buffer is freed here if no read is started, or
// by Lobby_OnGamerPictureRead once the read is done.
PPC_FUNC(Lobby_CmdReadGamerPicture) {
  Caller call(ctx, base, addr::Lobby_CmdReadGamerPicture);
  namespace gp = gamer_pictures;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t texture = ctx.r3.u32, large = ctx.r4.u32, pitch = frame.Local(0);
  bool pending = false;
  const uint32_t profile = gp::Word(base, gp::kProfile);
  // The error word is checked because the key read may have failed, and the buffer would then hold
  // no usable key.
  if (gp::Word(base, gp::kExtendedError) == 0 && gp::ValidPlayer(base, gp::Word(base, gp::kPlayer)) && texture != 0 &&
      profile != 0) {
    gp::SetWord(base, gp::kTexture, texture);
    const uint32_t height = vela::Load16(base, texture + 6);
    // Texture_CreateFromDesc gets this address, and the pitch is loaded from it after the call for
    // the tile read.
    vela::Store32(base, pitch, 0);
    const uint32_t memory = call(addr::Texture_CreateFromDesc, {texture, 0, pitch, 0});
    const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(gp::kRequest)});
    // The key is passed as an address inside the profile buffer, so the buffer must stay allocated
    // while the read is pending.
    const uint32_t key = vela::Load32(base, profile + 4) + 24;  // the first setting's typed value
    // The second argument is the reverse of r4: 0 there passes 1, any other value passes 0.
    if (call(addr::XamReadTileToTexture,
             {key, large == 0 ? 1u : 0u, memory, vela::Load32(base, pitch), height, overlapped}) == gp::kIoPending) {
      gp::SetWord(base, gp::kState, gp::kReadPicture);
      pending = true;
    }
  }
  if (!pending && profile != 0) {
    call(addr::Console_free, {profile});
    gp::SetWord(base, gp::kProfile, 0);
  }
}

// Request 33 done: the filled texture is registered, the game hears which player's picture is ready, and the
// profile buffer goes.
PPC_FUNC(Lobby_OnGamerPictureRead) {
  Caller call(ctx, base, addr::Lobby_OnGamerPictureRead);
  namespace gp = gamer_pictures;
  call(addr::Texture_CreateRenderTarget, {gp::Word(base, gp::kTexture), 0, 0});
  call(addr::Lobby_PostEvent, {gp::kPictureReady, gp::Word(base, gp::kPlayer)});
  const uint32_t profile = gp::Word(base, gp::kProfile);
  if (profile != 0) {
    call(addr::Console_free, {profile});
    // Without the 0, the next Lobby_CmdReadPictureKey would free the same buffer a second time.
    gp::SetWord(base, gp::kProfile, 0);
  }
  gp::SetWord(base, gp::kState, 0);
}

}  // namespace guest
