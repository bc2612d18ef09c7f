// Savage Dask's command inputs, recognised on the host: three-step uppercut motions, whose punch gives the
// strength, and the longer super motions. Each side keeps its own detector state.
#pragma once

#include <cstdint>

namespace pugil {

struct UppercutCommandState {
  uint8_t progress[5];
  uint8_t timer[5];
};
static_assert(sizeof(UppercutCommandState) == 10);

struct SuperCommandState {
  uint8_t progress[4];
  uint8_t timer[4];
};
static_assert(sizeof(SuperCommandState) == 8);

// direction: the low 4 bits of the stick byte; buttons: the player's button words this frame and the one before.
// The strength 0, 1 or 2 of the punch that completes an uppercut motion, else -1.
int32_t UppercutCommandDetector(UppercutCommandState& state, uint8_t direction, uint16_t buttons_now,
                                uint16_t buttons_before);
// True when a newly pressed punch completes a super motion.
bool SuperCommandDetector(SuperCommandState& state, uint8_t direction, uint16_t buttons_now,
                          uint16_t buttons_before);

}  // namespace pugil
