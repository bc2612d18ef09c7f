// Texture layouts: the GPU's tiled layout and the CPU's linear one, the conversions between them level by
// level through a shared scratch block, and level and palette locks.
#include "guest/platform/texture/texture_common.h"

namespace guest {

namespace texture_tiling_detail {

using namespace texture;

// Lock record {pitch, address} and the level description of XG (+4 width, +8 height, +24 byte size).
struct LockRecord {
  // The order matches the two words a lock writes: pitch first, address four bytes after it.
  uint32_t pitch, address;
};

// `out` must name eight writable guest bytes. They are read back only after the call, so one `out`
// can serve level after level.
LockRecord LockLevel(vela::PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t level, uint32_t out,
                     uint32_t from) {
  ctx.r3.u64 = header;
  ctx.r4.u64 = level;
  ctx.r5.u64 = out;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = 0;
  CallA(ctx, base, xg::kLockLevel, from);
  return {vela::Load32(base, out), vela::Load32(base, out + 4)};
}

// One surface of a level: locked for its address (lock = true) or unlocked, then released.
uint32_t SurfaceStep(vela::PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t level, uint32_t out, bool lock,
                     bool* found, uint32_t from) {
  // The surface is fetched anew and released within the step, so nothing is held between a lock
  // and its unlock. `found` tells a missing surface apart from the 0 that an unlock returns.
  const uint32_t surface = Caller(ctx, base, from)(xg::kGetLevelSurface, {header, level});
  *found = surface != 0;
  if (surface == 0) return 0;
  uint32_t address = 0;
  // Only a lock writes through `out`; unlocking callers can therefore pass 0 for it.
  if (lock) {
    ctx.r3.u64 = surface;
    ctx.r4.u64 = out;
    ctx.r5.u64 = 0;
    ctx.r6.u64 = 0;
    CallA(ctx, base, xg::kLockSurface, from);
    address = vela::Load32(base, out + 4);
  } else {
    Caller(ctx, base, from)(xg::kUnlockSurface, {surface});
  }
  Caller(ctx, base, from)(xg::kRelease, {surface});
  return address;
}

// The conversion of every level between the record's memory and a temporary block (to_tiled: linear record
// into tiled form; otherwise the reverse), then the record is re-described in the new layout.
void Convert(vela::PPCContext& ctx, uint8_t* base, uint32_t record, bool to_tiled, uint32_t self) {
  // The 128 bytes hold the layout result at 0, two 8-byte lock records at 16 and 24, the level
  // description at 32 and the temporary header at 64.
  StackFrame<0x70> frame(ctx, base, 16 + 16 + 32 + 64);
  const uint32_t layout_out = frame.Local(0), lock_temp = frame.Local(16), lock_record = frame.Local(24);
  const uint32_t desc = frame.Local(32), temp = frame.Local(64);
  CallA(ctx, base, addr::TileScratch_Ensure, self);
  const uint32_t code = vela::Load8(base, record + kTexFormat);
  const uint32_t width = vela::Load16(base, record + kTexWidth), height = vela::Load16(base, record + kTexHeight);
  const uint32_t levels = vela::Load8(base, record + kTexLevels);
  const uint32_t tiled = to_tiled ? 1 : 0;
  // Format and layout are those of the target, so the temporary header describes the form being
  // converted to while the record's header still describes the old one.
  const uint32_t format = Caller(ctx, base, self)(addr::TextureFormat_ToD3DFormat, {code, tiled});
  const Layout layout = ComputeLayout(ctx, base, frame, layout_out, code, tiled, width, height, self);
  const uint32_t size =
      FillHeader(ctx, base, frame, width, height, levels, format, 0xFFFFFFFFu, layout.pitch, temp, self);
  uint32_t block = U32(base, kTileScratch);
  // The shared block serves when it is large enough. With a scratch size of 1000, a texture of
  // 1000 bytes uses it and one of 1001 gets its own block. A scratch size of 0 sends any positive
  // size to its own block.
  const bool own = vela::LoadS32(base, GA(kTileScratchSize)) < int32_t(size);
  if (own) block = PhysicalAlloc(ctx, base, size, self);
  SetHeaderAddress(ctx, base, temp, block, self);

  const uint32_t header = record + kTexHeader;
  const uint32_t storage_w = vela::Load16(base, record + kTexStorageWidth);
  const uint32_t storage_h = vela::Load16(base, record + kTexStorageHeight);
  for (uint32_t level = 0; level < levels; ++level) {
    const LockRecord t = LockLevel(ctx, base, temp, level, lock_temp, self);
    const LockRecord r = LockLevel(ctx, base, header, level, lock_record, self);
    // Of the two headers this picks the tiled one in either direction: the temporary when tiling,
    // the record's when untiling. The byte count copied below is thus the tiled level's.
    ctx.r3.u64 = to_tiled ? temp : header;
    ctx.r4.u64 = level;
    ctx.r5.u64 = desc;
    CallA(ctx, base, xg::kDescribeLevel, self);
    // Both sides must exceed 16. A 32 by 32 level is converted, while a 64 by 16 one keeps its
    // bytes in the record as they are.
    if (vela::Load32(base, desc + 4) > 16 && vela::Load32(base, desc + 8) > 16) {
      // The storage size goes in unshifted for every level, with the level number passed beside
      // it.
      ctx.r3.u64 = storage_w;
      ctx.r4.u64 = storage_h;
      ctx.r5.u64 = level;
      ctx.r6.u64 = format & 0x3Fu;
      ctx.r7.u64 = 0;
      // The destination is the temporary block in both directions and the record's memory is the
      // source. The two calls differ in where the pitch goes, and it is the linear side's pitch
      // each time: the source's when tiling, the destination's when untiling.
      ctx.r8.u64 = t.address;
      if (to_tiled) {
        ctx.r9.u64 = 0;
        ctx.r10.u64 = r.address;
        frame.Arg<0>(r.pitch);
        frame.Arg<1>(0);
        CallA(ctx, base, xg::kTileLevel, self);
      } else {
        ctx.r9.u64 = t.pitch;
        ctx.r10.u64 = 0;
        frame.Arg<0>(r.address);
        frame.Arg<1>(0);
        CallA(ctx, base, xg::kUntileLevel, self);
      }
      // The converted level is copied back over its source, so the record keeps its memory
      // address.
      ctx.r3.u64 = r.address;
      ctx.r4.u64 = t.address;
      ctx.r5.u64 = vela::Load32(base, desc + 24);
      CallA(ctx, base, callee::kMemcpy, self);
    }
    // Both locks were taken before the size test, so they are undone for skipped levels too.
    Caller(ctx, base, self)(xg::kUnlockLevel, {header, level});
    Caller(ctx, base, self)(xg::kUnlockLevel, {temp, level});
  }
  // A shared block stays allocated for the next conversion.
  if (own) PhysicalFree(ctx, base, block, self);
  // This must follow the loop, which needs the record's header in the old layout. Memory 0 makes
  // the callee look up the address itself.
  ctx.r3.u64 = record;
  ctx.r4.u64 = tiled;
  ctx.r5.u64 = 0;
  CallA(ctx, base, addr::Texture_SetLayout, self);
}

}  // namespace texture_tiling_detail

PPC_FUNC(Texture_IsTiled) {
  using namespace texture;
  ctx.r3.u64 = vela::Load8(base, ctx.r3.u32 + kTexTiled) & 1u;
}

// Allocates once: a block already present is kept, and a size of 0 or less leaves the word at 0.
PPC_FUNC(TileScratch_Ensure) {
  using namespace texture;
  if (U32(base, kTileScratch) != 0) return;
  const int32_t size = vela::LoadS32(base, GA(kTileScratchSize));
  if (size <= 0) return;
  Put32(base, kTileScratch, PhysicalAlloc(ctx, base, uint32_t(size), addr::TileScratch_Ensure));
}

// Texture_SetLayout(record r3, tiled r4 low byte, memory r5 or 0): re-describes the memory, converting nothing.
PPC_FUNC(Texture_SetLayout) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32, tiled = ctx.r4.u32 & 0xFFu;
  uint32_t memory = ctx.r5.u32;
  const uint32_t self = addr::Texture_SetLayout;
  StackFrame<0x70> frame(ctx, base, 32);
  if (memory == 0) {
    // With the layout byte cleared first, the lock converts nothing and only finds the address.
    vela::Store8(base, record + kTexTiled, 0);
    // The lock goes through the old header, so it has to come before the header is refilled below.
    // The address is still used after the unlock.
    memory = LockLevel0(ctx, base, record, frame.Local(16), 0, self);
    UnlockLevel0(ctx, base, record, 0, self);
  }
  const uint32_t code = vela::Load8(base, record + kTexFormat);
  const uint32_t width = vela::Load16(base, record + kTexWidth), height = vela::Load16(base, record + kTexHeight);
  const Layout layout = ComputeLayout(ctx, base, frame, frame.Local(0), code, tiled, width, height, self);
  const uint32_t format = Caller(ctx, base, self)(addr::TextureFormat_ToD3DFormat, {code, tiled});
  FillHeader(ctx, base, frame, width, height, vela::Load8(base, record + kTexLevels), format, 0xFFFFFFFFu,
             layout.pitch, record + kTexHeader, self);
  SetHeaderAddress(ctx, base, record + kTexHeader, memory, self);
  // Any nonzero request is stored as 1, because readers test bit 0: a request of 2 stored as it
  // stands would read as linear.
  vela::Store8(base, record + kTexTiled, tiled != 0 ? 1 : 0);
}

PPC_FUNC(Texture_Tile) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32;
  // Tiling texels that are already tiled would scramble them, so a repeated call does nothing.
  if (vela::Load8(base, record + kTexTiled) & 1u) return;
  texture_tiling_detail::Convert(ctx, base, record, true, addr::Texture_Tile);
}

PPC_FUNC(Texture_Untile) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32;
  if ((vela::Load8(base, record + kTexTiled) & 1u) == 0) return;
  texture_tiling_detail::Convert(ctx, base, record, false, addr::Texture_Untile);
}

// Texture_LockLevel(record r3, level r4, &pitch r5, flags r6) -> r3 the level's texels or 0.
PPC_FUNC(Texture_LockLevel) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32, level = ctx.r4.u32, pitch_word = ctx.r5.u32, flags = ctx.r6.u32;
  const uint32_t self = addr::Texture_LockLevel;
  StackFrame<0x70> frame(ctx, base, 32);
  if (vela::Load8(base, record + kTexTiled) != 0) {
    // Without flag 4 the texels are converted and kept. With it the whole texture is only
    // relabelled linear, so its old texels stay in tiled order and make sense again only once
    // overwritten.
    if ((flags & 4u) == 0) {
      Caller(ctx, base, self)(addr::Texture_Untile, {record});
    } else {
      ctx.r3.u64 = record;
      ctx.r4.u64 = 0;
      ctx.r5.u64 = 0;
      CallA(ctx, base, addr::Texture_SetLayout, self);
    }
  }
  bool found = false;
  const uint32_t address = texture_tiling_detail::SurfaceStep(ctx, base, record + kTexHeader, level, frame.Local(16),
                                                              true, &found, self);
  // One bit serves the whole texture, with no count per level: unlocking any level clears it.
  vela::Store8(base, record + kTexState, vela::Load8(base, record + kTexState) | 2u);
  uint32_t w = vela::Load16(base, record + kTexStorageWidth), h = vela::Load16(base, record + kTexStorageHeight);
  // Each side halves down to no less than 1: storage of 64 by 16 at level 5 gives 2 by 1.
  for (uint32_t k = 0; k < level; ++k) {
    w = std::max<uint32_t>(1, w >> 1);
    h = std::max<uint32_t>(1, h >> 1);
  }
  const Layout layout =
      ComputeLayout(ctx, base, frame, frame.Local(0), vela::Load8(base, record + kTexFormat), 0, w, h, self);
  // The caller gets the pitch computed for the linear layout, not the one the surface lock wrote.
  vela::Store32(base, pitch_word, layout.pitch);
  ctx.r3.u64 = address;
}

// Texture_UnlockLevel(record r3, level r4, flags r5): flag 2 returns the texture to the tiled layout unless it
// was made to stay linear.
PPC_FUNC(Texture_UnlockLevel) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32, level = ctx.r4.u32;
  uint32_t flags = ctx.r5.u32;
  const uint32_t self = addr::Texture_UnlockLevel;
  bool found = false;
  texture_tiling_detail::SurfaceStep(ctx, base, record + kTexHeader, level, 0, false, &found, self);
  vela::Store8(base, record + kTexState, vela::Load8(base, record + kTexState) & ~2u);
  if (vela::Load8(base, record + kTexCreateFlags) & 1u) flags &= ~2u;
  // Tiling comes after the unlock and converts the whole texture, not just this level.
  if (flags & 2u) Caller(ctx, base, self)(addr::Texture_Tile, {record});
}

// The palette has its own header, named by a word of the record, and is locked as level 0 of it
// with no layout conversion. A texture without palette groups gives 0, and that word is not read.
PPC_FUNC(Texture_LockPalette) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32;
  uint32_t address = 0;
  if (vela::Load8(base, record + kTexPaletteGroups) != 0) {
    StackFrame<0x70> frame(ctx, base, 16);
    bool found = false;
    address = texture_tiling_detail::SurfaceStep(ctx, base, vela::Load32(base, record + kTexPaletteHeader), 0,
                                                 frame.Local(0), true, &found, addr::Texture_LockPalette);
    if (found) vela::Store8(base, record + kTexState, vela::Load8(base, record + kTexState) | 4u);
  }
  ctx.r3.u64 = address;
}

PPC_FUNC(Texture_UnlockPalette) {
  using namespace texture;
  const uint32_t record = ctx.r3.u32;
  if (vela::Load8(base, record + kTexPaletteGroups) == 0) return;
  bool found = false;
  texture_tiling_detail::SurfaceStep(ctx, base, vela::Load32(base, record + kTexPaletteHeader), 0, 0, false, &found,
                                     addr::Texture_UnlockPalette);
  // The bit is cleared under the same condition that set it, a surface having been found.
  if (found) vela::Store8(base, record + kTexState, vela::Load8(base, record + kTexState) & ~4u);
}

}  // namespace guest
