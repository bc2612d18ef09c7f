// The per-frame control of the second player in game mode 2, one engine with a member per image: the images
// differ in which controller mode 0 refuses before it asks for the user's sign-in, and in how modes 0 and 4
// clear the mode's flag word.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::dummy_control {

// The controller that may not take the partner side in mode 0, whatever join input it shows.
enum class RefusedController : uint8_t {
  kActiveUser,    // the active user's controller
  kMainSidePort,  // the controller the main player's side already has
};

struct PartnerRule {
  RefusedController refused;
  bool clear_flag_word;  // modes 0 and 4 set the whole flag word to 0; otherwise they clear its bit 1 only
};
inline constexpr PartnerRule kReleasePartner{RefusedController::kActiveUser, false};
inline constexpr PartnerRule kTitleUpdatePartner{RefusedController::kMainSidePort, true};

// No arguments; leaves A6 on the main player and A4 on the partner. The routine's own stack frame and calls,
// as the release routine makes them.
void Update(vela::PPCContext& ctx, uint8_t* base, const PartnerRule& rule);

}  // namespace guest::dummy_control
