// Texture creation: the record's size, format and palette fields, its mip count and layout, the Direct3D
// headers of the texels and the palette, and their physical memory; and the release of that memory.
#include "guest/platform/texture/texture_common.h"

namespace guest {

namespace texture_memory_detail {

using namespace texture;

// Halvings that bring n down to 1 (the ceiling of log2 n); 0 below 2.
uint32_t Halvings(uint32_t n) {
  uint32_t k = 0;
  while (k < 32 && (1u << k) < n) ++k;
  return k;
}

uint32_t LevelCount(uint32_t flags, uint32_t width, uint32_t height) {
  if ((flags & 4u) == 0) return 1;
  const int32_t levels = int32_t(std::min(Halvings(width), Halvings(height))) + 1 - 5;
  return levels < 1 ? 1u : uint32_t(levels);
}

// Fills the record's fields and allocates; `allocate` runs the allocation step.
template <typename Allocate>
void InitRecord(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Allocate allocate) {
  const uint32_t record = ctx.r3.u32, width = ctx.r4.u32, height = ctx.r5.u32;
  const uint8_t format = uint8_t(ctx.r6.u32), palette_format = uint8_t(ctx.r7.u32), flags = uint8_t(ctx.r8.u32);
  vela::Store8(base, record + kTexFormat, format);
  vela::Store8(base, record + kTexCreateFlags, flags);
  vela::Store8(base, record + kTexState, 0);
  vela::Store8(base, record + kTexBits, uint8_t(Caller(ctx, base, self)(addr::TextureFormat_BitsPerTexel, {format})));
  vela::Store8(base, record + kTexPaletteFormat, palette_format);
  const uint32_t groups = Caller(ctx, base, self)(addr::TextureFormat_PaletteEntries, {format}) / 8;
  vela::Store8(base, record + kTexPaletteGroups, uint8_t(groups));
  const uint32_t bits = groups != 0 ? Caller(ctx, base, self)(addr::PaletteFormat_EntryBits, {palette_format}) : 0;
  vela::Store8(base, record + kTexPaletteBits, uint8_t(bits));
  vela::Store16(base, record + kTexWidth, uint16_t(width));
  vela::Store16(base, record + kTexHeight, uint16_t(height));
  allocate(record);
  vela::Store8(base, record + kTexState, vela::Load8(base, record + kTexState) | 1u);
}

// Level 0 of a header: finds its memory through a surface lock and frees it.
void FreeHeaderMemory(vela::PPCContext& ctx, uint8_t* base, const StackFrame<0x70>& frame, uint32_t header,
                      uint32_t from) {
  const uint32_t surface = Caller(ctx, base, from)(xg::kGetLevelSurface, {header, 0});
  if (surface == 0) return;
  const uint32_t lock = frame.Local(0);
  ctx.r3.u64 = surface;
  ctx.r4.u64 = lock;
  ctx.r5.u64 = 0;
  ctx.r6.u64 = 0;
  CallA(ctx, base, xg::kLockSurface, from);
  PhysicalFree(ctx, base, vela::Load32(base, lock + 4), from);
  Caller(ctx, base, from)(xg::kUnlockSurface, {surface});
  Caller(ctx, base, from)(xg::kRelease, {surface});
}

}  // namespace texture_memory_detail

// Texture_Init(record r3, width r4, height r5, format r6, palette format r7, flags r8, r9 ignored).
PPC_FUNC(Texture_Init) {
  using namespace texture;
  const uint32_t self = addr::Texture_Init;
  texture_memory_detail::InitRecord(ctx, base, self, [&](uint32_t record) {
    ctx.r3.u64 = record;
    ctx.r4.u64 = 0;
    CallA(ctx, base, addr::Texture_Allocate, self);
  });
}

// Texture_InitWithMemory: as Texture_Init, with r10 the texel memory (0 = allocate).
PPC_FUNC(Texture_InitWithMemory) {
  using namespace texture;
  const uint32_t self = addr::Texture_InitWithMemory;
  const uint32_t memory = ctx.r10.u32;
  texture_memory_detail::InitRecord(ctx, base, self, [&](uint32_t record) {
    ctx.r3.u64 = record;
    ctx.r4.u64 = 0;
    ctx.r5.u64 = memory;
    CallA(ctx, base, addr::Texture_AllocateWithMemory, self);
  });
}

PPC_FUNC(Texture_Allocate) {
  using namespace texture;
  ctx.r5.u64 = 0;
  TailA(ctx, base, addr::Texture_AllocateWithMemory);
}

// Texture_AllocateWithMemory(record r3, r4 ignored, memory r5 or 0).
PPC_FUNC(Texture_AllocateWithMemory) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32;
  uint32_t memory = ctx.r5.u32;
  const uint32_t self = addr::Texture_AllocateWithMemory;
  StackFrame<0x70> frame(ctx, base, 16);
  const uint32_t width = vela::Load16(base, record + kTexWidth), height = vela::Load16(base, record + kTexHeight);
  const uint32_t flags = vela::Load8(base, record + kTexCreateFlags), format = vela::Load8(base, record + kTexFormat);
  vela::Store16(base, record + kTexStorageWidth, uint16_t(width));
  vela::Store16(base, record + kTexStorageHeight, uint16_t(height));
  const uint32_t levels = texture_memory_detail::LevelCount(flags, width, height);
  vela::Store8(base, record + kTexLevels, uint8_t(levels));
  const uint32_t tiled = (flags & 1u) ? 0 : 1;
  vela::Store8(base, record + kTexTiled, uint8_t(tiled));

  const Layout linear = ComputeLayout(ctx, base, frame, frame.Local(0), format, 0, width, height, self);
  const uint32_t linear_format = Caller(ctx, base, self)(addr::TextureFormat_ToD3DFormat, {format, 0});
  const uint32_t size = FillHeader(ctx, base, frame, width, linear.height, levels, linear_format, 0xFFFFFFFFu,
                                   linear.pitch, 0, self);
  vela::Store32(base, record + kTexLinearSize, size);
  const uint32_t layout_format = Caller(ctx, base, self)(addr::TextureFormat_ToD3DFormat, {format, tiled});
  FillHeader(ctx, base, frame, width, height, levels, layout_format, 0xFFFFFFFFu, linear.pitch, record + kTexHeader,
             self);
  if (memory == 0) {
    memory = PhysicalAlloc(ctx, base, size, self);
    // A failed allocation is kept as the address; it is not cleared through.
    if ((flags & 8u) && memory != 0) {
      ctx.r3.u64 = memory;
      ctx.r4.u64 = 0;
      ctx.r5.u64 = size;
      CallA(ctx, base, callee::kMemset, self);
    }
  }
  SetHeaderAddress(ctx, base, record + kTexHeader, memory, self);
  vela::Store32(base, record + kTexPaletteHeader, 0);
  vela::Store32(base, record + kTexPaletteSize, 0);

  if (vela::Load8(base, record + kTexPaletteGroups) != 0) {
    const uint32_t header = Caller(ctx, base, self)(kMemAllocAligned16, {52});
    vela::Store32(base, record + kTexPaletteHeader, header);
    const uint32_t palette_format = Caller(ctx, base, self)(addr::TextureFormat_ToD3DFormat, {3, 0});
    const uint32_t palette_size = FillHeader(ctx, base, frame, 256, 1, 1, palette_format, 0, 0, header, self);
    vela::Store32(base, record + kTexPaletteSize, palette_size);
    const uint32_t palette_memory = PhysicalAlloc(ctx, base, palette_size, self);
    SetHeaderAddress(ctx, base, header, palette_memory, self);
  }
}

// Texture_FreeMemory(record r3): the texels, then the palette's memory and its header.
PPC_FUNC(Texture_FreeMemory) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32;
  const uint32_t self = addr::Texture_FreeMemory;
  StackFrame<0x70> frame(ctx, base, 16);
  texture_memory_detail::FreeHeaderMemory(ctx, base, frame, record + kTexHeader, self);
  const uint32_t palette = vela::Load32(base, record + kTexPaletteHeader);
  if (palette != 0) {
    texture_memory_detail::FreeHeaderMemory(ctx, base, frame, palette, self);
    Caller(ctx, base, self)(callee::kMemDeleteObject, {palette});
    vela::Store32(base, record + kTexPaletteHeader, 0);
  }
  vela::Store8(base, record + kTexState, vela::Load8(base, record + kTexState) & ~1u);
}

}  // namespace guest
