// The placement of an effect instance's emitters. It has no known address of its own: a helper of the
// emitter step and of the effect element.
#pragma once

#include <cstdint>

namespace guest::particle_fx {

// Moves every emitter of the instance to the position plus its definition's offset, keeping each emitter's
// bounding radius (lane w of its position).
void EffectInstance_SetPosition(uint8_t* base, uint32_t instance, uint32_t position);

}  // namespace guest::particle_fx
