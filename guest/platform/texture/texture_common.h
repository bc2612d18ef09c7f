// Shared pieces of the texture code: the texture record's fields, the runtime and XG routines it calls, and the
// calls it makes. Frames whose callees take up to four stack words (the twelve-argument header set-up) are
// StackFrame<0x70>: the words at +0x54, +0x5C, +0x64 and +0x6C (StackFrame::Arg), locals from +0x70 on.
#pragma once

#include <algorithm>
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/texture/routines.h"

namespace guest::texture {

using namespace guest::render;

// TextureRecord fields.
inline constexpr uint32_t kTexWidth = 0;          // u16
inline constexpr uint32_t kTexHeight = 2;         // u16
inline constexpr uint32_t kTexStorageWidth = 4;   // u16
inline constexpr uint32_t kTexStorageHeight = 6;  // u16
inline constexpr uint32_t kTexCreateFlags = 8;    // byte: 1 keep linear, 4 mip chain, 8 zero memory
inline constexpr uint32_t kTexFormat = 9;
inline constexpr uint32_t kTexBits = 10;
inline constexpr uint32_t kTexState = 11;  // byte: 1 allocated, 2 level locked, 4 palette locked
inline constexpr uint32_t kTexPaletteFormat = 12;
inline constexpr uint32_t kTexPaletteGroups = 13;
inline constexpr uint32_t kTexPaletteBits = 14;
inline constexpr uint32_t kTexLevels = 15;
inline constexpr uint32_t kTexTiled = 16;
inline constexpr uint32_t kTexLinearSize = 20;
inline constexpr uint32_t kTexPaletteSize = 24;
inline constexpr uint32_t kTexHeader = 28;
inline constexpr uint32_t kTexPaletteHeader = 80;
inline constexpr uint32_t kTexRecordSize = 84;

// Other globals.
inline constexpr uint32_t kTileScratch = 0x83E5EAFCu;
inline constexpr uint32_t kTileScratchSize = 0x83A38C70u;  // signed

// Direct3D runtime, XG and system routines.
namespace xg {
inline constexpr uint32_t kUnlockLevel = addr::D3D_UnlockTextureLevel;
inline constexpr uint32_t kUnlockSurface = addr::D3D_UnlockSurface;
inline constexpr uint32_t kGetLevelSurface = addr::D3D_GetLevelSurface;
inline constexpr uint32_t kLockLevel = addr::D3D_LockTextureLevel;
inline constexpr uint32_t kLockSurface = addr::D3D_LockSurface;
inline constexpr uint32_t kSetVertexShaderConstantB = addr::D3D_SetVertexShaderConstantB;
inline constexpr uint32_t kSetPixelShaderConstantB = addr::D3D_SetPixelShaderConstantB;
inline constexpr uint32_t kSetPixelShader = addr::D3D_SetPixelShader;
inline constexpr uint32_t kSetVertexShader = addr::D3D_SetVertexShader;
inline constexpr uint32_t kSetVertexDeclaration = addr::D3D_SetVertexDeclaration;
inline constexpr uint32_t kCreateVertexDeclaration = addr::D3D_CreateVertexDeclaration;
inline constexpr uint32_t kCreatePixelShader = addr::D3D_CreatePixelShader;
inline constexpr uint32_t kCreateVertexShader = addr::D3D_CreateVertexShader;
inline constexpr uint32_t kRelease = addr::D3D_Release;
inline constexpr uint32_t kBindShaderToDeclaration = addr::D3D_BindShaderToDeclaration;
inline constexpr uint32_t kDescribeLevel = addr::XG_DescribeLevel;
inline constexpr uint32_t kFillSurfaceHeader = addr::XG_FillSurfaceHeader;
inline constexpr uint32_t kFillTextureHeader = addr::XG_FillTextureHeader;
inline constexpr uint32_t kSetTextureAddress = addr::XG_SetTextureAddress;
inline constexpr uint32_t kTileLevel = addr::XG_TileLevel;
inline constexpr uint32_t kUntileLevel = addr::XG_UntileLevel;
inline constexpr uint32_t kPhysicalAlloc = addr::Console_XPhysicalAlloc;
inline constexpr uint32_t kPhysicalFree = addr::Console_XPhysicalFree;
}  // namespace xg

// Engine routines.
inline constexpr uint32_t kMemAllocAligned16 = ::guest::addr::Mem_AllocAligned16;
inline constexpr uint32_t kMemAllocAligned16B = ::guest::addr::Mem_AllocAligned16B;
inline constexpr uint32_t kAtExit = ::guest::addr::atexit;
inline constexpr uint32_t kDeclFromCacheEntry = ::guest::addr::VertexDecl_CreateFromCacheEntry;

// Physical memory through the system API: size bytes, any address, default alignment, read-write combined.
inline uint32_t PhysicalAlloc(vela::PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t from) {
  ctx.r3.u64 = size;
  ctx.r4.u64 = 0xFFFFFFFFu;
  ctx.r5.u64 = 0;
  ctx.r6.u64 = 0x404;
  CallA(ctx, base, xg::kPhysicalAlloc, from);
  return ctx.r3.u32;
}

inline void PhysicalFree(vela::PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t from) {
  ctx.r3.u64 = address;
  CallA(ctx, base, xg::kPhysicalFree, from);
}

// Header set-up through XG: the byte size of all levels; the header is filled when `header` is not 0.
inline uint32_t FillHeader(vela::PPCContext& ctx, uint8_t* base, const StackFrame<0x70>& frame, uint32_t width,
                           uint32_t height, uint32_t levels, uint32_t format, uint32_t mip_offset, uint32_t pitch,
                           uint32_t header, uint32_t from) {
  ctx.r3.u64 = width;
  ctx.r4.u64 = height;
  ctx.r5.u64 = levels;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = format;
  ctx.r8.u64 = 0;
  ctx.r9.u64 = 0;
  ctx.r10.u64 = mip_offset;
  frame.Arg<0>(pitch);
  frame.Arg<1>(header);
  frame.Arg<2>(0);
  frame.Arg<3>(0);
  CallA(ctx, base, xg::kFillTextureHeader, from);
  return ctx.r3.u32;
}

inline void SetHeaderAddress(vela::PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t address, uint32_t from) {
  ctx.r3.u64 = header;
  ctx.r4.u64 = address;
  CallA(ctx, base, xg::kSetTextureAddress, from);
}



// Texture_LockLevel of level 0: the texels' address (0 when none), the pitch into `pitch_word`.
inline uint32_t LockLevel0(vela::PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t pitch_word, uint32_t flags,
                           uint32_t from) {
  ctx.r3.u64 = record;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = pitch_word;
  ctx.r6.u64 = flags;
  CallA(ctx, base, addr::Texture_LockLevel, from);
  return ctx.r3.u32;
}

inline void UnlockLevel0(vela::PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t flags, uint32_t from) {
  ctx.r3.u64 = record;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = flags;
  CallA(ctx, base, addr::Texture_UnlockLevel, from);
}

// Texture_ComputeLayout (kind 5) with its four outputs in the 16-byte block `out` of the caller's frame.
struct Layout {
  uint32_t size, pitch, width, height;
};
inline Layout ComputeLayout(vela::PPCContext& ctx, uint8_t* base, const StackFrame<0x70>& frame, uint32_t out,
                            uint32_t format, uint32_t tiled, uint32_t width, uint32_t height, uint32_t from) {
  ctx.r3.u64 = 5;
  ctx.r4.u64 = format;
  ctx.r5.u64 = tiled;
  ctx.r6.u64 = width;
  ctx.r7.u64 = height;
  ctx.r8.u64 = out;
  ctx.r9.u64 = out + 4;
  ctx.r10.u64 = out + 8;
  frame.Arg<0>(out + 12);
  CallA(ctx, base, addr::Texture_ComputeLayout, from);
  return {vela::Load32(base, out), vela::Load32(base, out + 4), vela::Load32(base, out + 8),
          vela::Load32(base, out + 12)};
}

// The scale pair of a texture record: picture size over storage size, in single precision (0 / 0 is the
// console's NaN).
inline float ScaleU(const uint8_t* base, uint32_t record) {
  return ConsoleNaN(float(vela::Load16(base, record + kTexWidth)) /
                    float(vela::Load16(base, record + kTexStorageWidth)));
}
inline float ScaleV(const uint8_t* base, uint32_t record) {
  return ConsoleNaN(float(vela::Load16(base, record + kTexHeight)) /
                    float(vela::Load16(base, record + kTexStorageHeight)));
}

}  // namespace guest::texture
