// Shared pieces of the game's low-level renderer: the globals it keeps beside the Direct3D device, the runtime
// routines it calls, and small helpers for its calls. Its routines' stack frames are StackFrame<0x60> (two
// stack argument slots for their callees, locals from +0x60) unless they say otherwise.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "guest/console/routines.h"
#include "guest/engine/memory/routines.h"

namespace guest::render {

// Globals (image A addresses; every use goes through GA()).
inline constexpr uint32_t kRenderDevice = 0x83E5DA18u;
inline constexpr uint32_t kDisplayObjectTable = 0x83E5DA00u;  // 4 words
inline constexpr uint32_t kDisplayDepthObject = 0x83E5DA14u;
inline constexpr uint32_t kFrontBuffers = 0x83E5DA1Cu;  // 2 words
inline constexpr uint32_t kFrontBufferIndex = 0x83E5DA24u;
inline constexpr uint32_t kRefreshRate = 0x83E5DA28u;
inline constexpr uint32_t kAspectRatio = 0x83E5DA2Cu;
inline constexpr uint32_t kInterlaced = 0x83E5DA30u;       // byte
inline constexpr uint32_t kTiledFrameOpen = 0x83E5DA31u;   // byte
inline constexpr uint32_t kDepthTestMirror = 0x83E5DA32u;  // byte
inline constexpr uint32_t kStencilMirror = 0x83E5DA33u;    // byte
inline constexpr uint32_t kMultisampleType = 0x83E5DA34u;
inline constexpr uint32_t kViewportX = 0x83E5DA38u;
inline constexpr uint32_t kViewportY = 0x83E5DA3Cu;
inline constexpr uint32_t kViewportWidth = 0x83E5DA40u;
inline constexpr uint32_t kViewportHeight = 0x83E5DA44u;
inline constexpr uint32_t kCurrentRenderResource = 0x83E5DA48u;
inline constexpr uint32_t kFrameWordA = 0x83E5DA4Cu;
inline constexpr uint32_t kPillarbox = 0x83E5DA50u;           // byte
inline constexpr uint32_t kParamFlag = 0x83E5DA51u;           // byte
inline constexpr uint32_t kFrameByteB = 0x83E5DA52u;          // byte
inline constexpr uint32_t kFrameOpen = 0x83E5DA53u;           // byte
inline constexpr uint32_t kShaderPairOpen = 0x83E5DA58u;      // byte
inline constexpr uint32_t kVideoMode169 = 0x83E5DA11u;        // byte
inline constexpr uint32_t kWidescreen = 0x83E5DA12u;          // byte
inline constexpr uint32_t kTextureFilterTable = 0x83E5D980u;  // 12 bytes per stage
inline constexpr uint32_t kTextureStageTable = 0x83E5D9E0u;   // 8 words
inline constexpr uint32_t kTextureMatrixCache = 0x83E5DA60u;  // 64 bytes per slot
inline constexpr uint32_t kViewMatrixCache = 0x83E5DAE0u;
inline constexpr uint32_t kWorldMatrixCache = 0x83E5DB20u;
inline constexpr uint32_t kProjectionMatrixCache = 0x83E5D940u;
inline constexpr uint32_t kBackBufferWidth = 0x83A38B18u;
inline constexpr uint32_t kBackBufferHeight = 0x83A38B1Cu;
inline constexpr uint32_t kFrontBufferFormat = 0x83A38B20u;
inline constexpr uint32_t kColourTargetFormat = 0x83A38B24u;
inline constexpr uint32_t kDepthTargetFormat = 0x83A38B28u;
inline constexpr uint32_t kRingPrimarySize = 0x83A38B2Cu;
inline constexpr uint32_t kRingSecondarySize = 0x83A38B30u;
inline constexpr uint32_t kRingSegmentCount = 0x83A38B34u;
inline constexpr uint32_t kProjectionNear = 0x83A38B38u;
inline constexpr uint32_t kProjectionFar = 0x83A38B3Cu;
inline constexpr uint32_t kRenderCullMode = 0x83A38B44u;
inline constexpr uint32_t kLightingState = 0x83A38B58u;
inline constexpr uint32_t kInterlacePassEnabled = 0x83A38C68u;  // byte
inline constexpr uint32_t kFrameArenaLimit = 0x83E3D8F8u;
inline constexpr uint32_t kFrameArenaCursor = 0x83E3D8FCu;
inline constexpr uint32_t kFrameArenaIndex = 0x83E3D900u;
inline constexpr uint32_t kFrameArenaBuffers = 0x83E3D908u;
inline constexpr uint32_t kFrameArenaBufferSize = 0x10000u;
inline constexpr uint32_t kPresentedFrames = 0x83E3D904u;
inline constexpr uint32_t kSavedMinFilter = 0x83E3D8F4u;
inline constexpr uint32_t kSavedMagFilter = 0x83E3D8F0u;
inline constexpr uint32_t kResourceA = 0x83E5E5E0u;
inline constexpr uint32_t kDefaultResource = 0x83E5E8A8u;
inline constexpr uint32_t kDefaultResourceLayer0Texture = 0x83E5E8F4u;
inline constexpr uint32_t kTiledClearColour = 0x83E5EA10u;
inline constexpr uint32_t kLightingOverrideFlag = 0x83E5EA20u;  // byte
inline constexpr uint32_t kPillarboxBorderColour = 0x83E5EA24u;
inline constexpr uint32_t kAllocCallbacksInUse = 0x83E5EE08u;
inline constexpr uint32_t kDefaultAllocCallbacks = 0x83A3AE58u;
inline constexpr uint32_t kBoundShaderCache = 0x83E5DB60u;
inline constexpr uint32_t kVertexFormatKeys = 0x83E5D920u;

// Constants of the executable's read-only data.
inline constexpr uint32_t kK0 = 0x82000AA0u;  // zero
inline constexpr uint32_t kK1 = 0x82000A30u;  // unit
inline constexpr uint32_t kK2 = 0x82000A2Cu;
inline constexpr uint32_t kK3 = 0x82000AE0u;
inline constexpr uint32_t kIdentityRow0 = 0x8200DB40u;
inline constexpr uint32_t kIdentityRow1 = 0x8200DB50u;
inline constexpr uint32_t kIdentityRow2 = 0x8200DB60u;
inline constexpr uint32_t kIdentityRow3 = 0x8200DAF0u;  // also the colour floor
inline constexpr uint32_t kColorCeiling = 0x8200DB00u;
inline constexpr uint32_t kRenderResourceVtable = 0x8200E2BCu;
inline constexpr uint32_t kResourceBaseVtable = 0x8200E27Cu;

// Direct3D runtime routines.
namespace d3d {
inline constexpr uint32_t kCreateDevice = 0x839A19F8u;
inline constexpr uint32_t kSetCullMode = 0x839A1DC0u;
inline constexpr uint32_t kSetFillMode = 0x839A1DF0u;
inline constexpr uint32_t kSetAlphaTestEnable = 0x839A1E20u;
inline constexpr uint32_t kSetAlphaBlendEnable = 0x839A1E58u;
inline constexpr uint32_t kSetBlendOp = 0x839A1EE8u;
inline constexpr uint32_t kSetSrcBlend = 0x839A1F78u;
inline constexpr uint32_t kSetDestBlend = 0x839A2008u;
inline constexpr uint32_t kSetAlphaRef = 0x839A2280u;
inline constexpr uint32_t kSetAlphaFunc = 0x839A22E0u;
inline constexpr uint32_t kSetZEnable = 0x839A24E8u;
inline constexpr uint32_t kSetZWriteEnable = 0x839A2528u;
inline constexpr uint32_t kSetZFunc = 0x839A2558u;
inline constexpr uint32_t kSetStencilEnable = 0x839A2590u;
inline constexpr uint32_t kSetTwoSidedStencil = 0x839A25D0u;
inline constexpr uint32_t kSetStencilFuncFront = 0x839A2608u;
inline constexpr uint32_t kSetStencilFailFront = 0x839A2638u;
inline constexpr uint32_t kSetStencilZFailFront = 0x839A2670u;
inline constexpr uint32_t kSetStencilPassFront = 0x839A26A8u;
inline constexpr uint32_t kSetStencilFuncBack = 0x839A26D8u;
inline constexpr uint32_t kSetStencilFailBack = 0x839A2708u;
inline constexpr uint32_t kSetStencilZFailBack = 0x839A2740u;
inline constexpr uint32_t kSetStencilPassBack = 0x839A2778u;
inline constexpr uint32_t kSetStencilRefFront = 0x839A27A8u;
inline constexpr uint32_t kSetStencilMaskFront = 0x839A27C8u;
inline constexpr uint32_t kSetStencilRefBack = 0x839A2808u;
inline constexpr uint32_t kSetStencilMaskBack = 0x839A2828u;
inline constexpr uint32_t kSetColorWriteEnable0 = 0x839A2A80u;
inline constexpr uint32_t kSetDeviceStateBitB = 0x839A3340u;
inline constexpr uint32_t kSetDeviceStateBitA = 0x839A3378u;
inline constexpr uint32_t kSetMinFilter = 0x839A3668u;
inline constexpr uint32_t kSetMagFilter = 0x839A3810u;
inline constexpr uint32_t kSetStreamSource = 0x839A4188u;
inline constexpr uint32_t kSetIndices = 0x839A42A8u;
inline constexpr uint32_t kSetViewport = 0x839A48C0u;
inline constexpr uint32_t kSetDepthStencilSurface = 0x839A4D38u;
inline constexpr uint32_t kSetRenderTarget = 0x839A5010u;
inline constexpr uint32_t kCreateTexture = 0x839A6B08u;
inline constexpr uint32_t kSetTexture = 0x839A6E68u;
inline constexpr uint32_t kSetVertexShaderConstantF = 0x839A79B0u;
inline constexpr uint32_t kSetPixelShaderConstantF = 0x839A7A90u;
inline constexpr uint32_t kClear = 0x839A9850u;
inline constexpr uint32_t kPrePresent = 0x839AA130u;
inline constexpr uint32_t kPresent = 0x839AA138u;
inline constexpr uint32_t kBeginTiling = 0x839AA8B8u;
inline constexpr uint32_t kEndTiling = 0x839AAD48u;
inline constexpr uint32_t kDrawPrimitiveUP = 0x839AB698u;
inline constexpr uint32_t kDrawIndexedPrimitive = 0x839AB6E0u;
inline constexpr uint32_t kResolve = 0x839AC2B0u;
}  // namespace d3d

// Other routines of the game and of the console runtime that the renderer calls.
namespace callee {
inline constexpr uint32_t kMemset2 = 0x839C3A48u;
inline constexpr uint32_t kMemset = ::guest::addr::Console_memset;
inline constexpr uint32_t kMemcpy = ::guest::addr::Console_memcpy;
inline constexpr uint32_t kMemDeleteObject = ::guest::addr::Mem_DeleteObject;
inline constexpr uint32_t kTextureFreeMemory = 0x823F8C18u;
inline constexpr uint32_t kTextureTransformSetIdentity = 0x823F99C8u;
inline constexpr uint32_t kTextureTransformSetFromMatrix = 0x823F9A08u;
inline constexpr uint32_t kShadersCreateAll = 0x823FA0B0u;
inline constexpr uint32_t kSelectVertexShader = 0x823FA130u;
inline constexpr uint32_t kSelectPixelShader = 0x823FA3A0u;
inline constexpr uint32_t kSelectVertexDecl = 0x823FA420u;
inline constexpr uint32_t kSetVertexFormatKey = 0x823FA450u;
inline constexpr uint32_t kRenderTargetAcquireEdram = 0x823FAB40u;
inline constexpr uint32_t kRenderTargetCreate = 0x823FC2B0u;
inline constexpr uint32_t kVertexDeclCacheInit = 0x823FC4B0u;
inline constexpr uint32_t kEdramTileCount32 = 0x823FC548u;
inline constexpr uint32_t kDebugOutputSink = 0x8394B190u;
}  // namespace callee

// RenderTarget fields.
inline constexpr uint32_t kRtTextureFresh = 84;
inline constexpr uint32_t kRtBound = 32;
inline constexpr uint32_t kRtSurface = 36;
inline constexpr uint32_t kRtColourValid = 132;
inline constexpr uint32_t kRtDepthValid = 133;
inline constexpr uint32_t kRtStencilValid = 134;
inline constexpr uint32_t kRtClearColour = 136;
inline constexpr uint32_t kRtClearDepth = 140;
inline constexpr uint32_t kRtClearStencil = 144;
inline constexpr uint32_t kRtTilingFlags = 148;
inline constexpr uint32_t kRtTileCount = 152;
inline constexpr uint32_t kRtTileRects = 172;
inline constexpr uint32_t kRtTiled = 176;

// Device record fields the game writes itself.
inline constexpr uint32_t kDevVertexDirty = 0x000;
inline constexpr uint32_t kDevPixelDirty = 0x008;
inline constexpr uint32_t kDevFetchDirty = 0x018;
inline constexpr uint32_t kDevFetch = 0x480;
inline constexpr uint32_t kDevVertexConst = 0x780;
inline constexpr uint32_t kDevPixelConst = 0x1780;

inline uint8_t U8(const uint8_t* base, uint32_t a) { return vela::Load8(base, GA(a)); }
inline uint32_t U32(const uint8_t* base, uint32_t a) { return vela::Load32(base, GA(a)); }
inline float F32(const uint8_t* base, uint32_t a) { return vela::LoadFloat(base, GA(a)); }
inline void Put8(uint8_t* base, uint32_t a, uint8_t v) { vela::Store8(base, GA(a), v); }
inline void Put32(uint8_t* base, uint32_t a, uint32_t v) { vela::Store32(base, GA(a), v); }
inline void PutF32(uint8_t* base, uint32_t a, float v) { vela::StoreFloat(base, GA(a), v); }

inline uint32_t Device(const uint8_t* base) { return U32(base, kRenderDevice); }

// A call to the routine at an image A code address with the return address the caller gives.
inline void CallAt(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t return_address) {
  vela::Call(ctx, base, GA(target), return_address);
}

// A Direct3D runtime call with the device in r3; the caller has placed the other arguments.
inline void CallD3D(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t return_address) {
  ctx.r3.u64 = Device(base);
  CallAt(ctx, base, routine, return_address);
}

// A one-value Direct3D setter: device in r3, value in r4.
inline void SetD3D(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t value, uint32_t ret) {
  ctx.r4.u64 = value;
  CallD3D(ctx, base, routine, ret);
}

// Virtual slot n of a guest object: the routine at (its table) + 4n, called with the object in r3.
inline void CallSlot(vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t ret) {
  const uint32_t target = SlotTarget(base, object, slot);
  ctx.r3.u64 = object;
  vela::Call(ctx, base, target, ret);
}

// Writes four floats at a guest address.
inline void PutVec4(uint8_t* base, uint32_t address, float x, float y, float z, float w) {
  vela::StoreFloat(base, address, x);
  vela::StoreFloat(base, address + 4, y);
  vela::StoreFloat(base, address + 8, z);
  vela::StoreFloat(base, address + 12, w);
}

// Copies 16-byte units as vector loads and stores do: both addresses lose their low four bits.
inline void CopyAligned16(uint8_t* base, uint32_t dst, uint32_t src, uint32_t units) {
  for (uint32_t i = 0; i < units; ++i) {
    vela::GuestCopy(base, (dst & ~15u) + 16 * i, (src & ~15u) + 16 * i, 16);
  }
}

}  // namespace guest::render
