// How the HD drawers fill the vertices they draw: a block taken from the frame arena in its two steps, and a
// vertex written field by field through the vector and vertex helpers (position built in a temporary and
// copied, then texture coordinates and colour), each a call through the function table.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/presentation/quads/routines.h"

namespace guest::presentation_vertices {

// n bytes of the frame arena: room made, then the cursor moved past them.
inline uint32_t TakeArena(Caller& call, uint32_t bytes) {
  const uint32_t at = call(addr::FrameArena_AllocB, {bytes});
  call(addr::FrameArena_Bump, {bytes});
  return at;
}

// The position (x, y, z) of a vertex, built in the 16-byte temporary and copied into the vertex.
inline void PutPosition(Caller& call, uint32_t vertex, uint32_t temp, double x, double y, double z) {
  call(addr::Vec3Set, {temp}, {x, y, z});
  call(addr::Vec3Copy, {vertex, temp});
}

// A whole textured vertex: position, texture coordinates (u, v) and colour 0xAARRGGBB.
inline void PutTextured(Caller& call, uint32_t vertex, uint32_t temp, double x, double y, double z, double u,
                        double v, uint32_t colour) {
  PutPosition(call, vertex, temp, x, y, z);
  call(addr::Vertex_SetTexCoord, {vertex}, {u, v});
  call(addr::Vertex_SetColor, {vertex, colour});
}

inline constexpr uint32_t kTriangleStrip = 6;
inline constexpr uint32_t kTexturedVertexSize = 24;

}  // namespace guest::presentation_vertices
