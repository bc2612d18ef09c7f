// The placement of an effect instance's emitters, and the sub-effect a particle starts at a fraction of its
// life. Neither has a known address of its own: they are helpers of the emitter step and of the effect element.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::particle_fx {

// Moves every emitter of the instance to the position plus its definition's offset, keeping each emitter's
// bounding radius (lane w of its position).
void EffectInstance_SetPosition(uint8_t* base, uint32_t instance, uint32_t position);

// Starts the particle's life-fraction sub-effect once its elapsed life passes the definition's fraction;
// 1 when it tried in this call, else 0.
uint32_t Particle_SpawnLifeEffect(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t emitter,
                                  uint32_t particle, uint32_t manager);

}  // namespace guest::particle_fx
