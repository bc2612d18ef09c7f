// The point list of a trail: sections of points laid down along a particle's path, the oldest dropped at the
// trail's limit, each point with its u and v coordinates, colour and alpha; and the trail given back when its
// particle dies. The point helpers have no known address of their own: they are helpers of the emitter step.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::particle_fx {

// TrailPoint fields.
inline constexpr uint32_t kPointColour = 0, kPointPosition = 4, kPointV = 20, kPointAlpha = 24;
// A trail holds at most this many points.
inline constexpr int32_t kTrailPointLimit = 64;
inline constexpr uint32_t kTrailWidth = 12, kTrailBackward = 0x40;
inline constexpr uint32_t kDefSectionInterval = 80;
inline constexpr uint32_t kTemplateSuspended = 5, kTemplateWrap = 12;

// Lays down a new section of n points (or moves the newest) at the n positions (16 bytes apart).
void Trail_AddPoint(Caller& call, uint8_t* base, uint32_t trail, uint32_t positions, uint32_t n, uint32_t colour,
                    double width);
// Gives the point back to the trail's point pool; 1, so that a walk over the pool goes on.
uint32_t Trail_UnlinkPoint(Caller& call, uint32_t point, uint32_t pool);

}  // namespace guest::particle_fx
