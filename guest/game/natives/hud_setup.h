// The HUD native's set-up of both sides' texts and of the HUD element table, shared with the Title Update's
// native, which repairs the screen stack first.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::game_natives {

// `call` is the native's own, made in its stack frame.
void SetUpHud(Caller& call, uint8_t* base);

}  // namespace guest::game_natives
