// The net-match set-up of an online fight, one engine with a member per image: the images differ only in the
// ahead threshold they pass.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::match_fight_start {

struct NetMatchSetUp {
  // The ahead threshold of the parameters (+0x0C): 0 takes 4 when the session's connection word is 2 and 2
  // otherwise; any other value is passed as it is.
  uint32_t ahead_threshold;
};
inline constexpr NetMatchSetUp kReleaseNetMatchSetUp{0};

// No arguments: builds the net-match parameters in the frame and starts the net match with them.
void SetUpNetMatch(Caller& call, vela::PPCContext& ctx, uint8_t* base, const NetMatchSetUp& setup);

}  // namespace guest::match_fight_start
