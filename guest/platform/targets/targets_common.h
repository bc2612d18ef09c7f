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

}  // namespace guest::targets
