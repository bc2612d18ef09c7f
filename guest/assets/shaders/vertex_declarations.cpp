// Vertex declarations from the engine's vertex-format records: each present slot of the sixteen (position,
// blend weight, normal, two colours, fog, point size, blend indices, six texture coordinates, tangent,
// binormal) becomes one element of the console runtime's declaration list, in slot order, closed by the end
// element. And the shader render defaults the basic shader's draw reads.
#include <cstdint>

#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace vertex_declarations_detail {

constexpr uint32_t kSlots = 16;
constexpr uint32_t kSlotCount = 20, kSlotOffset = 52;  // bytes per slot in the format record
constexpr uint32_t kElementSize = 12;

struct Usage {
  uint8_t usage, index;
};
constexpr Usage kUsages[kSlots] = {
    {0, 0},  {1, 0}, {3, 0}, {10, 0}, {10, 1}, {11, 0}, {4, 0}, {2, 0},
    {5, 0},  {5, 1}, {5, 2}, {5, 3},  {5, 4},  {5, 5},  {6, 0}, {7, 0},
};

void PutElement(uint8_t* base, uint32_t at, uint16_t stream, uint16_t offset, uint32_t type) {
  vela::Store16(base, at + 0, stream);
  vela::Store16(base, at + 2, offset);
  vela::Store32(base, at + 4, type);
  vela::Store8(base, at + 8, 0);  // method
}

}  // namespace vertex_declarations_detail

PPC_FUNC(VertexDecl_UsageForSlot) {
  using namespace vertex_declarations_detail;
  const uint32_t slot = ctx.r3.u32;
  if (slot >= kSlots) return;
  vela::Store8(base, ctx.r4.u32, kUsages[slot].usage);
  vela::Store8(base, ctx.r5.u32, kUsages[slot].index);
}

PPC_FUNC(VertexDecl_CreateFromFormat) {
  using namespace vertex_declarations_detail;
  Caller call(ctx, base, addr::VertexDecl_CreateFromFormat);
  const uint32_t format = ctx.r3.u32, result = ctx.r4.u32;
  if (format == 0) return;
  uint32_t present = 0;
  for (uint32_t s = 0; s < kSlots; ++s) present += vela::Load8(base, format + kSlotCount + s) != 0 ? 1 : 0;
  if (present == 0) return;
  const uint32_t list = call(addr::Mem_AllocAligned16B, {(present + 1) * kElementSize});
  if (list == 0) return;  // no room for the list: no declaration, the result word as it was
  uint32_t element = list;
  for (uint32_t s = 0; s < kSlots; ++s) {
    if (vela::Load8(base, format + kSlotCount + s) == 0) continue;
    const uint32_t type = call(addr::VertexFormat_ElementType, {format, s});
    PutElement(base, element, 0, vela::Load8(base, format + kSlotOffset + s), type);
    call(addr::VertexDecl_UsageForSlot, {s, element + 9, element + 10});
    element += kElementSize;
  }
  PutElement(base, element, 0xFF, 0, 0xFFFFFFFFu);
  vela::Store8(base, element + 9, 0);
  vela::Store8(base, element + 10, 0);
  vela::Store32(base, result, call(addr::D3D_CreateVertexDeclaration, {list}));
  call(addr::Mem_DeleteObjectB, {list});
}

PPC_FUNC(ShaderRenderDefaults_Init) {
  using namespace shaders;
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record, 0);
  vela::Store8(base, record + kDefaultsCullSwitch, 1);
  vela::Store32(base, record + kDefaultsCullRestore, 2);
  vela::Store32(base, record + kDefaultsCullKind1, 6);
}

}  // namespace guest
