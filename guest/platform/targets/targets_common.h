// Shared pieces of the render-target code: the RenderTarget object's fields, its class tables and the
// EDRAM tile table.
#pragma once

#include <array>
#include <cstdint>

#include "guest/platform/render/routines.h"
#include "guest/platform/targets/routines.h"
#include "guest/platform/texture/texture_common.h"

namespace guest::targets {

using namespace guest::texture;

inline constexpr uint32_t kRenderTargetBaseVtable = 0x8201B01Cu;
inline constexpr uint32_t kTexturedRenderTargetVtable = 0x8201B03Cu;
inline constexpr uint32_t kRenderTargetVtable = 0x8201B05Cu;
inline constexpr uint32_t kRenderTargetSize = 180;
inline constexpr uint32_t kEdramTileTable = 0x83A38E38u;
inline constexpr int32_t kEdramTiles = 2048;

// RenderTarget fields (those shared with the binding code are in render_common.h).
inline constexpr uint32_t kRtTexture = 4;
inline constexpr uint32_t kRtMultisample = 8;
inline constexpr uint32_t kRtFormat = 12;
inline constexpr uint32_t kRtWidth = 16;
inline constexpr uint32_t kRtHeight = 20;
inline constexpr uint32_t kRtEdramWord = 64;  // surface header +28: base tile in bits 0..11
inline constexpr uint32_t kRtTextureWidth = 88;
inline constexpr uint32_t kRtTextureHeight = 92;
inline constexpr uint32_t kRtSurfaceWidth = 96;
inline constexpr uint32_t kRtSurfaceHeight = 100;
inline constexpr uint32_t kRtFirstTile = 104;
inline constexpr uint32_t kRtTileNeed = 108;
inline constexpr uint32_t kRtEdramHeld = 112;
inline constexpr uint32_t kRtTileWidth = 156;
inline constexpr uint32_t kRtTileHeight = 160;
inline constexpr uint32_t kRtTiledTextureWidth = 164;
inline constexpr uint32_t kRtTiledTextureHeight = 168;
inline constexpr uint32_t kRtZeroTexture = 177;

// The EDRAM tile size in pixels for a multisample type (any other type counts as none).
struct TileSize {
  uint32_t width, height;
};
inline TileSize EdramTileSize(uint32_t multisample) {
  if (multisample == 1) return {80, 8};
  if (multisample == 2) return {40, 8};
  return {80, 16};
}

// A virtual slot's integer result.
inline uint32_t AskSlot(vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t ret) {
  CallSlot(ctx, base, object, slot, ret);
  return ctx.r3.u32;
}

// Slot 5 with argument 0: the target's texture record, resolved first when stale.
inline uint32_t TargetTexture(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t ret) {
  ctx.r4.u64 = 0;
  return AskSlot(ctx, base, target, 5, ret);
}

inline void BindTargets(vela::PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t depth, uint32_t ret) {
  ctx.r3.u64 = colour;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = depth;
  CallAt(ctx, base, addr::Render_BindTargets, ret);
}

// The 64-bit dirty-group mask for constant registers first..first+count-1 (bit 63 = registers 0..3).
inline uint64_t GroupMask(uint32_t first, uint32_t count) {
  uint64_t mask = 0;
  for (uint32_t g = first / 4; count != 0 && g <= (first + count - 1) / 4 && g < 64; ++g) mask |= 1ull << (63 - g);
  return mask;
}

// A float4 register written straight into the device's shadow: vertex (pixel = false) or pixel registers.
inline void ShadowRegister(uint8_t* base, bool pixel, uint32_t n, float x, float y, float z, float w) {
  const uint32_t device = Device(base);
  PutVec4(base, device + (pixel ? kDevPixelConst : kDevVertexConst) + 16 * n, x, y, z, w);
  const uint32_t dirty = device + (pixel ? kDevPixelDirty : kDevVertexDirty);
  vela::Store64(base, dirty, vela::Load64(base, dirty) | GroupMask(n, 1));
}

}  // namespace guest::targets
