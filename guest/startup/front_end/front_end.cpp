// Whether the game may react to the players' input this frame, and the return to the front end that
// abandons a fight, an online match or the start-up presentation.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/front_end/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace front_end_detail {

constexpr uint32_t kGameMode = 0x83CA294Fu;  // byte; 3 = online match
constexpr uint8_t kOnlineMatch = 3;
// The only byte that counts in an online match. GameTick, while a mode handler is set, and the
// catch-up step both clear it in that mode.
constexpr uint32_t kOnlineBlock = 0x83E37F7Eu;
constexpr uint32_t kPadGone = 0x83C27BA0u;
constexpr uint32_t kScriptLock = 0x83E37F80u;
constexpr uint32_t kSystemUi = 0x83E37F7Fu;
// The request blocks only while the release byte is 0. RunFightFrame clears the release byte on an
// unblocked drawn step.
constexpr uint32_t kBlockRequest = 0x83E37F7Cu, kBlockRelease = 0x83E37F7Du;
constexpr uint32_t kErrorLevel = 0x83E37F74u;  // signed word

// The return to the front end.
constexpr uint32_t kHashGuard = 0x83E3813Cu, kNoSwitchHash = 0x83E38138u;
constexpr uint32_t kNoSwitchName = 0x820084FCu, kEventName = 0x8200D4B0u;
constexpr uint32_t kScreenObjectWord = 0x83C1A880u;
constexpr uint32_t kSwitchRequest = 0x83C27564u;
constexpr uint32_t kLeftByte = 0x83A3876Fu;
constexpr uint32_t kUiFrame = 0x847FAFB8u, kGameFrame = 0x83E37FD8u;
constexpr uint32_t kReturnSound = 0x48;
constexpr uint32_t kUiActive = 0x83E37F57u, kUiByte59 = 0x83E37F59u;
constexpr uint32_t kDelayTimerA = 0x83C132D2u, kDelayTimerB = 0x83C13314u;
constexpr uint32_t kFightPresentation = 0x83E09DB0u;
constexpr uint32_t kSideRoutines[] = {0x83C19C28u, 0x83C19C29u};
constexpr uint32_t kGameScreen = 0x83A2130Cu, kErrorScreen = 10;
constexpr uint32_t kRichPresence = 0x8001, kPresenceValue = 4;
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kHeldVoices[] = {0x83C2A6BCu, 0x83C2A6C0u};
constexpr uint32_t kSoundRecords = 0x83C2AEE8u, kSoundRecordSize = 28;
constexpr uint32_t kModeBytes[] = {0x83C133A9u, 0x83C133A8u};
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRamByte2E = 0x2E;
constexpr uint32_t kGridBaseWord = 0x83E09CC4u, kGridBytes = 0x2000;
constexpr uint32_t kSidePads[] = {0x83A37C08u, 0x83A37C0Cu};
constexpr uint32_t kInviteRecording = 0x83A38785u;

}  // namespace front_end_detail

// Returns the answer in r3. In an online match that is the byte itself, not reduced to 0 or 1, so
// callers should test it against zero. Offline, one cause is enough to block. The error level is
// signed and blocks only above 0.
PPC_FUNC(Input_IsBlocked) {
  using namespace front_end_detail;
  const auto byte = [&](uint32_t a) { return vela::Load8(base, GA(a)); };
  if (byte(kGameMode) == kOnlineMatch) {
    ctx.r3.u64 = byte(kOnlineBlock);
    return;
  }
  const bool blocked = byte(kPadGone) != 0 || byte(kScriptLock) != 0 || byte(kSystemUi) != 0 ||
                       (byte(kBlockRequest) != 0 && byte(kBlockRelease) == 0) ||
                       vela::LoadS32(base, GA(kErrorLevel)) > 0;
  ctx.r3.u64 = blocked ? 1 : 0;
}

// Stops no running code itself: it rewrites the state that the frame routines read, so the change
// shows when they next test it. The fight is torn down only if a mode handler is set, so the call
// also works from the start-up presentation.
PPC_FUNC(Game_ReturnToFrontEnd) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::Game_ReturnToFrontEnd);
  StackFrame<0x60> frame(ctx, base);
  const auto word = [&](uint32_t a) { return vela::Load32(base, a); };
  const auto put8 = [&](uint32_t a, uint8_t v) { vela::Store8(base, GA(a), v); };
  const auto put32 = [&](uint32_t a, uint32_t v) { vela::Store32(base, GA(a), v); };

  // Bit 0 of the guard lets the name be hashed once; later calls reuse the stored hash.
  if ((word(GA(kHashGuard)) & 1) == 0) {
    put32(kHashGuard, word(GA(kHashGuard)) | 1);
    put32(kNoSwitchHash, call(addr::HashName, {GA(kNoSwitchName)}));
  }
  const uint32_t screens = call(addr::Record_GetWord36, {word(GA(kScreenObjectWord))});
  const uint32_t current = call(addr::Record_GetWord48, {word(screens)});
  // Requests no switch when the current screen already carries this hash.
  if (current != word(GA(kNoSwitchHash))) put32(kSwitchRequest, 1);
  put8(kLeftByte, 1);
  call(addr::CallRegisteredHook, {call(addr::HashName, {GA(kEventName)}), 0, 0});
  call(addr::EffectSystem_Clear, {GA(kUiFrame)});
  call(addr::EffectSystem_Clear, {GA(kGameFrame)});
  call(addr::UI_SetNamedElementScalar);
  call(addr::SoundCmd_StartSound, {kReturnSound});

  put8(kUiActive, 1);
  put8(kUiByte59, 0);
  put8(kDelayTimerA, 0);
  put8(kDelayTimerB, 0);
  // With this byte at 0, FightAreaView_Setup uses the plain projection and leaves the blocked
  // input element alone.
  put8(kFightPresentation, 0);
  for (uint32_t a : kSideRoutines) put8(a, 0);
  put32(kGameScreen, kErrorScreen);

  for (uint32_t user = 0; user < 4; ++user) {
    // A state of 0 means that nobody is signed in at this index, so there is no user to set the
    // presence for.
    if (call(addr::Console_XamUserGetSigninState, {user}) != 0) {
      call(addr::Sdk_SetUserContext, {user, kRichPresence, kPresenceValue});
    }
  }

  if (word(GA(kModeHandler)) != 0) {
    for (uint32_t held : kHeldVoices) {
      // The word is an index into the sound records and 0 means no voice. Index 3 gives the record
      // 3 * 28 = 84 bytes into the table.
      const uint32_t record = word(GA(held));
      if (record != 0) call(addr::SoundVoice_Release, {GA(kSoundRecords) + kSoundRecordSize * record});
    }
    // RunFightFrame draws the fight scene only while this word is not 0.
    put32(kModeHandler, 0);
    put8(kModeBytes[0], 0);
    // Copies the byte cleared just above, so both end at 0.
    put8(kModeBytes[1], vela::Load8(base, GA(kModeBytes[0])));
    vela::Store8(base, word(GA(kWorkRamWord)) + kWorkRamByte2E, 0);
    call(addr::Arcade_ClearVideoRam);
    const uint32_t grid = word(GA(kGridBaseWord));
    // Leaves arcade register A0 at the start of the grid, whose 0x2000 bytes are then zeroed.
    Arc(base).SetA(0, grid);
    call(addr::Console_memset, {grid, 0, kGridBytes});
  }

  // From here on Input_IsBlocked uses its offline tests again.
  put8(kGameMode, 0);
  call(addr::ActiveUser_Set, {0});
  // All bits set is -1 as a signed word.
  for (uint32_t a : kSidePads) put32(a, 0xFFFFFFFFu);
  // GameTick reads this byte too; at 0 it leaves its recording branch and can run the invite gate.
  put8(kInviteRecording, 0);
  // A started lobby keeps its session; the session is left only when there is none.
  if (call(addr::Lobby_IsStarted) == 0) call(addr::GameSession_Leave);
}

}  // namespace guest
