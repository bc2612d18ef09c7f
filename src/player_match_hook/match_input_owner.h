// The local user (0 to 3) who plays the online match: the rollback runtime packs that user's input and the game's
// error popups accept that user's controller. The choice is made by the accepted-invite delivery and the online
// sign-in; this record keeps it, and watches the game's controller polls to learn which user was active last.
// User 0 is the keyboard's user; pads count from user 1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "runtime/vela/ppc/context.h"

namespace pugil {

// The owner user as stored (also after a release); -1 before any owner.
int32_t MatchInputOwnerUser();
// The active owner when below 4, else `fallback` when below 4, else 0.
int32_t MatchInputUser(uint32_t fallback);
// Releases the owner (nothing when none is active).
void EndMatchInput(std::string_view reason);

namespace player_match {

struct MatchInputOwner {
  int32_t user = 0;
  const char* source = "";
};
void SetMatchInputOwner(const MatchInputOwner& owner);
// The accepted-invite delivery notes when it chose the owner (seconds of the steady clock).
void SetMatchInputOwnerChosenTime(double seconds);

struct MatchInputActivity {
  int32_t owner_user = -1;
  const char* owner_source = nullptr;
  bool owner_active = false;
  double owner_chosen_time = -1.0;
  int32_t last_input_user = -1;
  int32_t last_pad_user = -1;
};
MatchInputActivity CurrentMatchInput();
// Runs `choose` on the record under the input-owner lock, where it may also change the record (the chosen
// time); its answer is the owner to set, which the caller sets after the lock is released.
std::optional<MatchInputOwner> ChooseMatchInputOwner(
    const std::function<std::optional<MatchInputOwner>(MatchInputActivity&)>& choose);
// Back to the initial record (tests).
void ResetMatchInput();

// The game's XInputGetState wrapper: r3 user index, r4 the controller state record; the console answers.
void PadInputStateHook(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced);

}  // namespace player_match
}  // namespace pugil
