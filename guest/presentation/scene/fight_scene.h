// The fight scene's drawing, which both images run: the Title Update draws the arcade screen image only
// while the fight scene flag is set.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::presentation_scene {

enum class ScreenDrawGate {
  Always,        // whenever the HD sprite switches do not replace it
  InFightScene,  // the same, and only while the fight scene flag is set
};

// One fight scene frame; `vertices` is room for the black mask's ten 16-byte vertices on the caller's stack.
void DrawFightScene(Caller& call, uint8_t* base, uint32_t vertices, ScreenDrawGate gate);

}  // namespace guest::presentation_scene
