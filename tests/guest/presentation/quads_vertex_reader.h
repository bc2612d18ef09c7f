// The textured vertices the HD drawers leave in the frame arena, read back for comparison.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "runtime/vela/ppc/memory.h"

namespace quads_test {

// x, y, z, colour as stored (0xAABBGGRR), u, v.
struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
  bool operator==(const Vertex&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Vertex& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ", 0x" << std::hex << v.colour << std::dec << ", "
            << v.u << ", " << v.v << ")";
}

inline Vertex TexturedVertexAt(const uint8_t* base, uint32_t at) {
  return {vela::LoadFloat(base, at),      vela::LoadFloat(base, at + 4),  vela::LoadFloat(base, at + 8),
          vela::Load32(base, at + 12),    vela::LoadFloat(base, at + 16), vela::LoadFloat(base, at + 20)};
}

// The four vertices of one quad at `at`.
inline std::vector<Vertex> TexturedQuadAt(const uint8_t* base, uint32_t at) {
  std::vector<Vertex> out;
  for (uint32_t i = 0; i < 4; ++i) out.push_back(TexturedVertexAt(base, at + 24 * i));
  return out;
}

}  // namespace quads_test
