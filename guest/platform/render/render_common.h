// Shared pieces of the game's low-level renderer: the globals it keeps beside the Direct3D device, the runtime
// routines it calls, and small helpers for its calls. Its routines' stack frames are StackFrame<0x60> (two
// stack argument slots for their callees, locals from +0x60) unless they say otherwise.
#pragma once

#include <cstdint>

#include "guest/console/d3d/routines.h"
#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/memory/routines.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/targets/routines.h"
#include "guest/platform/texture/routines.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::render {

// Globals (image A addresses; every use goes through GA()).
inline constexpr uint32_t kRenderDevice = 0x83E5DA18u;
// Guest addresses of display targets. Slot 0 is the one that is presented and that the picture
// passes work on; a slot may hold 0.
inline constexpr uint32_t kDisplayObjectTable = 0x83E5DA00u;  // 4 words
// May hold 0, in which case Display_BeginFrame leaves the depth and stencil flags alone.
inline constexpr uint32_t kDisplayDepthObject = 0x83E5DA14u;
// Guest addresses of the two buffers that presenting alternates between; kFrontBufferIndex picks
// the word, at +0 or +4.
inline constexpr uint32_t kFrontBuffers = 0x83E5DA1Cu;  // 2 words
// Stays 0 or 1, as it is masked with 1 when it changes. It changes after the present, so during a
// frame it names the buffer about to be shown.
inline constexpr uint32_t kFrontBufferIndex = 0x83E5DA24u;
inline constexpr uint32_t kRefreshRate = 0x83E5DA28u;
inline constexpr uint32_t kAspectRatio = 0x83E5DA2Cu;
// The interlace pass runs only when this byte and kInterlacePassEnabled are both nonzero.
inline constexpr uint32_t kInterlaced = 0x83E5DA30u;       // byte
// Set by BeginTiling and cleared by Display_Present once tiling has ended. It both prevents a
// second tiled frame from being opened and selects how the frame is copied out.
inline constexpr uint32_t kTiledFrameOpen = 0x83E5DA31u;   // byte
inline constexpr uint32_t kDepthTestMirror = 0x83E5DA32u;  // byte
inline constexpr uint32_t kStencilMirror = 0x83E5DA33u;    // byte
inline constexpr uint32_t kMultisampleType = 0x83E5DA34u;
inline constexpr uint32_t kViewportX = 0x83E5DA38u;
inline constexpr uint32_t kViewportY = 0x83E5DA3Cu;
inline constexpr uint32_t kViewportWidth = 0x83E5DA40u;
inline constexpr uint32_t kViewportHeight = 0x83E5DA44u;
inline constexpr uint32_t kCurrentRenderResource = 0x83E5DA48u;
// Set to 1 at the start of each frame.
inline constexpr uint32_t kFrameWordA = 0x83E5DA4Cu;
// Nonzero makes Display_Present run the pillarbox pass before the interlace pass.
inline constexpr uint32_t kPillarbox = 0x83E5DA50u;           // byte
inline constexpr uint32_t kParamFlag = 0x83E5DA51u;           // byte
// Reset to 0 at the start of each frame.
inline constexpr uint32_t kFrameByteB = 0x83E5DA52u;          // byte
// Set by Display_BeginFrame and cleared at the end of Display_Present, which does nothing while it
// is 0.
inline constexpr uint32_t kFrameOpen = 0x83E5DA53u;           // byte
inline constexpr uint32_t kShaderPairOpen = 0x83E5DA58u;      // byte
inline constexpr uint32_t kVideoMode169 = 0x83E5DA11u;        // byte
inline constexpr uint32_t kWidescreen = 0x83E5DA12u;          // byte
// Eight stages of 12 bytes take 0x60 bytes and end exactly where kTextureStageTable starts, so
// there is no room for a ninth.
inline constexpr uint32_t kTextureFilterTable = 0x83E5D980u;  // 12 bytes per stage
// The eight words end at kDisplayObjectTable; a stage number of 8 or more would index into the
// display targets.
inline constexpr uint32_t kTextureStageTable = 0x83E5D9E0u;   // 8 words
// There are 0x80 bytes before kViewMatrixCache, which is room for two slots.
inline constexpr uint32_t kTextureMatrixCache = 0x83E5DA60u;  // 64 bytes per slot
// The view, world and projection caches have 64 bytes each before the next global, the size of one
// 4 by 4 float matrix.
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
// Goes up by one for each completed present and wraps at 32 bits. It lies directly in front of
// kFrameArenaBuffers.
inline constexpr uint32_t kPresentedFrames = 0x83E3D904u;
inline constexpr uint32_t kSavedMinFilter = 0x83E3D8F4u;
inline constexpr uint32_t kSavedMagFilter = 0x83E3D8F0u;
inline constexpr uint32_t kResourceA = 0x83E5E5E0u;
inline constexpr uint32_t kDefaultResource = 0x83E5E8A8u;
inline constexpr uint32_t kDefaultResourceLayer0Texture = 0x83E5E8F4u;
// Has room for four floats before the next global. Display_BeginFrame does not read it; it takes
// its colour from read-only data.
inline constexpr uint32_t kTiledClearColour = 0x83E5EA10u;
inline constexpr uint32_t kLightingOverrideFlag = 0x83E5EA20u;  // byte
// One packed 32-bit colour, handed to Render_Clear for the area beside the 4:3 picture.
inline constexpr uint32_t kPillarboxBorderColour = 0x83E5EA24u;
inline constexpr uint32_t kAllocCallbacksInUse = 0x83E5EE08u;
inline constexpr uint32_t kDefaultAllocCallbacks = 0x83A3AE58u;
inline constexpr uint32_t kBoundShaderCache = 0x83E5DB60u;
inline constexpr uint32_t kVertexFormatKeys = 0x83E5D920u;

// Constants of the executable's read-only data.
inline constexpr uint32_t kK0 = 0x82000AA0u;  // zero
// Serves as the upper bound of the orthographic view, as the depth clear value and as the
// numerator of the interlace pass's texel steps.
inline constexpr uint32_t kK1 = 0x82000A30u;  // unit
// The lower x and y bound of the orthographic view.
inline constexpr uint32_t kK2 = 0x82000A2Cu;
inline constexpr uint32_t kK3 = 0x82000AE0u;
inline constexpr uint32_t kIdentityRow0 = 0x8200DB40u;
inline constexpr uint32_t kIdentityRow1 = 0x8200DB50u;
inline constexpr uint32_t kIdentityRow2 = 0x8200DB60u;
// Rows 0 to 2 are 16 bytes apart, but this one lies elsewhere, before row 0. The identity matrix
// therefore cannot be read as one 64-byte block from kIdentityRow0.
inline constexpr uint32_t kIdentityRow3 = 0x8200DAF0u;  // also the colour floor
inline constexpr uint32_t kColorCeiling = 0x8200DB00u;
inline constexpr uint32_t kRenderResourceVtable = 0x8200E2BCu;
inline constexpr uint32_t kResourceBaseVtable = 0x8200E27Cu;

// Direct3D runtime routines.
namespace d3d {
// These are guest addresses to be called through Caller, with the device as first argument, and
// not host function pointers.
inline constexpr uint32_t kCreateDevice = ::guest::addr::D3D_CreateDevice;
inline constexpr uint32_t kSetCullMode = ::guest::addr::D3D_SetCullMode;
inline constexpr uint32_t kSetFillMode = ::guest::addr::D3D_SetFillMode;
inline constexpr uint32_t kSetAlphaTestEnable = ::guest::addr::D3D_SetAlphaTestEnable;
inline constexpr uint32_t kSetAlphaBlendEnable = ::guest::addr::D3D_SetAlphaBlendEnable;
inline constexpr uint32_t kSetBlendOp = ::guest::addr::D3D_SetBlendOp;
inline constexpr uint32_t kSetSrcBlend = ::guest::addr::D3D_SetSrcBlend;
inline constexpr uint32_t kSetDestBlend = ::guest::addr::D3D_SetDestBlend;
inline constexpr uint32_t kSetAlphaRef = ::guest::addr::D3D_SetAlphaRef;
inline constexpr uint32_t kSetAlphaFunc = ::guest::addr::D3D_SetAlphaFunc;
inline constexpr uint32_t kSetZEnable = ::guest::addr::D3D_SetZEnable;
inline constexpr uint32_t kSetZWriteEnable = ::guest::addr::D3D_SetZWriteEnable;
inline constexpr uint32_t kSetZFunc = ::guest::addr::D3D_SetZFunc;
inline constexpr uint32_t kSetStencilEnable = ::guest::addr::D3D_SetStencilEnable;
inline constexpr uint32_t kSetTwoSidedStencil = ::guest::addr::D3D_SetTwoSidedStencil;
inline constexpr uint32_t kSetStencilFuncFront = ::guest::addr::D3D_SetStencilFuncFront;
inline constexpr uint32_t kSetStencilFailFront = ::guest::addr::D3D_SetStencilFailFront;
inline constexpr uint32_t kSetStencilZFailFront = ::guest::addr::D3D_SetStencilZFailFront;
inline constexpr uint32_t kSetStencilPassFront = ::guest::addr::D3D_SetStencilPassFront;
inline constexpr uint32_t kSetStencilFuncBack = ::guest::addr::D3D_SetStencilFuncBack;
inline constexpr uint32_t kSetStencilFailBack = ::guest::addr::D3D_SetStencilFailBack;
inline constexpr uint32_t kSetStencilZFailBack = ::guest::addr::D3D_SetStencilZFailBack;
inline constexpr uint32_t kSetStencilPassBack = ::guest::addr::D3D_SetStencilPassBack;
inline constexpr uint32_t kSetStencilRefFront = ::guest::addr::D3D_SetStencilRefFront;
inline constexpr uint32_t kSetStencilMaskFront = ::guest::addr::D3D_SetStencilMaskFront;
inline constexpr uint32_t kSetStencilRefBack = ::guest::addr::D3D_SetStencilRefBack;
inline constexpr uint32_t kSetStencilMaskBack = ::guest::addr::D3D_SetStencilMaskBack;
inline constexpr uint32_t kSetColorWriteEnable0 = ::guest::addr::D3D_SetColorWriteEnable0;
inline constexpr uint32_t kSetDeviceStateBitB = ::guest::addr::D3D_SetDeviceStateBitB;
inline constexpr uint32_t kSetDeviceStateBitA = ::guest::addr::D3D_SetDeviceStateBitA;
inline constexpr uint32_t kSetMinFilter = ::guest::addr::D3D_SetMinFilter;
inline constexpr uint32_t kSetMagFilter = ::guest::addr::D3D_SetMagFilter;
inline constexpr uint32_t kSetStreamSource = ::guest::addr::D3D_SetStreamSource;
inline constexpr uint32_t kSetIndices = ::guest::addr::D3D_SetIndices;
inline constexpr uint32_t kSetViewport = ::guest::addr::D3D_SetViewport;
inline constexpr uint32_t kSetDepthStencilSurface = ::guest::addr::D3D_SetDepthStencilSurface;
inline constexpr uint32_t kSetRenderTarget = ::guest::addr::D3D_SetRenderTarget;
inline constexpr uint32_t kCreateTexture = ::guest::addr::D3D_CreateTexture;
inline constexpr uint32_t kSetTexture = ::guest::addr::D3D_SetTexture;
inline constexpr uint32_t kSetVertexShaderConstantF = ::guest::addr::D3D_SetVertexShaderConstantF;
inline constexpr uint32_t kSetPixelShaderConstantF = ::guest::addr::D3D_SetPixelShaderConstantF;
inline constexpr uint32_t kClear = ::guest::addr::D3D_Clear;
inline constexpr uint32_t kPrePresent = ::guest::addr::D3D_PrePresent;
inline constexpr uint32_t kPresent = ::guest::addr::D3D_Present;
// Each kBeginTiling has to be matched by a kEndTiling, which also receives the front buffer;
// kTiledFrameOpen records that one is outstanding.
inline constexpr uint32_t kBeginTiling = ::guest::addr::D3D_BeginTiling;
inline constexpr uint32_t kEndTiling = ::guest::addr::D3D_EndTiling;
inline constexpr uint32_t kDrawPrimitiveUP = ::guest::addr::D3D_DrawPrimitiveUP;
inline constexpr uint32_t kDrawIndexedPrimitive = ::guest::addr::D3D_DrawIndexedPrimitive;
inline constexpr uint32_t kResolve = ::guest::addr::D3D_Resolve;
}  // namespace d3d

// Other routines of the game and of the console runtime that the renderer calls.
namespace callee {
inline constexpr uint32_t kMemset2 = ::guest::addr::Console_memset_2;
inline constexpr uint32_t kMemset = ::guest::addr::Console_memset;
inline constexpr uint32_t kMemcpy = ::guest::addr::Console_memcpy;
inline constexpr uint32_t kMemDeleteObject = ::guest::addr::Mem_DeleteObject;
inline constexpr uint32_t kTextureFreeMemory = ::guest::addr::Texture_FreeMemory;
inline constexpr uint32_t kTextureTransformSetIdentity = ::guest::addr::TextureTransform_SetIdentity;
inline constexpr uint32_t kTextureTransformSetFromMatrix = ::guest::addr::TextureTransform_SetFromMatrix;
inline constexpr uint32_t kShadersCreateAll = ::guest::addr::Shaders_CreateAll;
inline constexpr uint32_t kSelectVertexShader = ::guest::addr::Render_SelectVertexShader;
inline constexpr uint32_t kSelectPixelShader = ::guest::addr::Render_SelectPixelShader;
inline constexpr uint32_t kSelectVertexDecl = ::guest::addr::Render_SelectVertexDecl;
inline constexpr uint32_t kSetVertexFormatKey = ::guest::addr::Render_SetVertexFormatKey;
inline constexpr uint32_t kRenderTargetAcquireEdram = ::guest::addr::RenderTarget_AcquireEdram;
inline constexpr uint32_t kRenderTargetCreate = ::guest::addr::RenderTarget_Create;
inline constexpr uint32_t kVertexDeclCacheInit = ::guest::addr::VertexDeclCache_Init;
inline constexpr uint32_t kEdramTileCount32 = ::guest::addr::Edram_TileCount32;
inline constexpr uint32_t kDebugOutputSink = ::guest::addr::DebugOutputSink;
}  // namespace callee

// RenderTarget fields.
inline constexpr uint32_t kRtTextureFresh = 84;
// Byte offsets from the guest address of a target, used with vela::Load and vela::Store directly,
// not through GA().
inline constexpr uint32_t kRtBound = 32;
inline constexpr uint32_t kRtSurface = 36;
// The three valid flags are adjacent single bytes, so they need byte stores; a wider store would
// change its neighbours.
inline constexpr uint32_t kRtColourValid = 132;
inline constexpr uint32_t kRtDepthValid = 133;
inline constexpr uint32_t kRtStencilValid = 134;
inline constexpr uint32_t kRtClearColour = 136;
inline constexpr uint32_t kRtClearDepth = 140;
inline constexpr uint32_t kRtClearStencil = 144;
// BeginTiling passes this word, the tile count and the tile rectangles to the runtime unchanged.
inline constexpr uint32_t kRtTilingFlags = 148;
inline constexpr uint32_t kRtTileCount = 152;
// A single word, with kRtTiled right behind it, so it refers to the rectangles and does not
// contain them.
inline constexpr uint32_t kRtTileRects = 172;
// A byte; nonzero means the target is drawn through kBeginTiling and kEndTiling.
inline constexpr uint32_t kRtTiled = 176;

// Device record fields the game writes itself.
inline constexpr uint32_t kDevVertexDirty = 0x000;
// The dirty masks are 64 bits wide, with one bit for each group of four constant registers.
inline constexpr uint32_t kDevPixelDirty = 0x008;
inline constexpr uint32_t kDevFetchDirty = 0x018;
inline constexpr uint32_t kDevFetch = 0x480;
// Registers take 16 bytes each, so the 0x1000 bytes up to kDevPixelConst hold 256 of them. Vertex
// register 256 would already be pixel register 0.
inline constexpr uint32_t kDevVertexConst = 0x780;
inline constexpr uint32_t kDevPixelConst = 0x1780;

// These accessors take image A addresses and apply GA() themselves. An address that was itself
// loaded from guest memory, such as a display target, must go to vela::Load or vela::Store without
// it.
inline uint8_t U8(const uint8_t* base, uint32_t a) { return vela::Load8(base, GA(a)); }
inline uint32_t U32(const uint8_t* base, uint32_t a) { return vela::Load32(base, GA(a)); }
inline float F32(const uint8_t* base, uint32_t a) { return vela::LoadFloat(base, GA(a)); }
inline void Put8(uint8_t* base, uint32_t a, uint8_t v) { vela::Store8(base, GA(a), v); }
inline void Put32(uint8_t* base, uint32_t a, uint32_t v) { vela::Store32(base, GA(a), v); }
inline void PutF32(uint8_t* base, uint32_t a, float v) { vela::StoreFloat(base, GA(a), v); }

// Returns the device's guest address as stored in the global, read afresh on each call.
inline uint32_t Device(const uint8_t* base) { return U32(base, kRenderDevice); }


// Slot 5 with argument 0: a render target's texture record, resolved first when stale.
inline uint32_t TargetTexture(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t from) {
  // The virtual call supplies the target as the object, so only the extra argument is set here.
  // The target must not be 0, since its method table is read.
  ctx.r4.u64 = 0;
  return Caller(ctx, base, from).Virtual(target, 5);
}

// Render_BindTargets with display slot 0: the colour and depth targets, either may be 0.
inline void BindTargets(vela::PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t depth, uint32_t from) {
  // Passing 0 for both unbinds the targets, as the picture passes do before binding the real pair.
  ctx.r3.u64 = colour;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = depth;
  CallA(ctx, base, addr::Render_BindTargets, from);
}

// Render_Clear of the buffers in `flags`: colour to `colour`, depth to K1, stencil to 0.
inline void ClearTargets(vela::PPCContext& ctx, uint8_t* base, uint32_t flags, uint32_t colour, uint32_t from) {
  // Bit 0 of the flags selects colour; 7 selects all three buffers. The colour is a packed word
  // here, unlike the four floats that BeginTiling takes.
  ctx.r3.u64 = flags;
  ctx.r4.u64 = colour;
  ctx.r5.u64 = 0;
  SetF(ctx.f1, F32(base, kK1));
  CallA(ctx, base, addr::Render_Clear, from);
}

// Opens a tiled frame over a tiled colour target, its tiles cleared to the four floats at `clear_colour`.
inline void BeginTiling(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t clear_colour, uint32_t from) {
  // The caller checks first that the target is tiled and that no tiled frame is open; nothing is
  // tested here.
  ctx.r4.u64 = vela::Load32(base, target + kRtTilingFlags);
  ctx.r5.u64 = vela::Load32(base, target + kRtTileCount);
  ctx.r6.u64 = vela::Load32(base, target + kRtTileRects);
  ctx.r7.u64 = clear_colour;
  SetF(ctx.f1, F32(base, kK1));
  // Register r8 is skipped on purpose: in the PowerPC calling convention the floating-point
  // argument in f1 uses up that integer position, so the next integer argument is in r9.
  ctx.r9.u64 = 0;
  Caller(ctx, base, from)(d3d::kBeginTiling, {Device(base)});
  // This flag is what later makes Display_Present end the tiling instead of resolving the target.
  Put8(base, kTiledFrameOpen, 1);
}

// The state a screen-filling pass begins with: no depth test, alpha test or blending, identity view and world,
// and an orthographic view of K2..K1 by K2..K1 by K0..K1; `from` is the routine that calls them.
inline void BeginScreenPass(vela::PPCContext& ctx, uint8_t* base, uint32_t from) {
  // Both matrices are reset because the quad's corners are already given in the projection's own
  // units; a leftover view or world matrix would move the quad off the screen edges.
  for (uint32_t routine : {addr::Render_DisableDepthTest, addr::Render_DisableAlphaTest, addr::Render_DisableAlphaBlend,
                           addr::Render_ResetViewMatrix, addr::Render_ResetWorldMatrix}) {
    CallA(ctx, base, routine, from);
  }
  const float k = F32(base, kK2), u = F32(base, kK1), o = F32(base, kK0);
  // The six bounds go in as low and high pairs for x, y and depth, so swapping two neighbours
  // would mirror the picture.
  SetF(ctx.f1, k);
  SetF(ctx.f2, u);
  SetF(ctx.f3, k);
  SetF(ctx.f4, u);
  SetF(ctx.f5, o);
  SetF(ctx.f6, u);
  CallA(ctx, base, addr::Render_SetOrthoProjection, from);
}

// Render_DrawQuadsUP of 24-byte vertices through vertex shader 1 and the given pixel shader.
inline void DrawQuads(vela::PPCContext& ctx, uint8_t* base, uint32_t quads, uint32_t vertices, uint32_t pixel_shader,
                      uint32_t from) {
  // The vertex memory must hold quads * 4 * 24 bytes, which is 96 for a single quad. The caller
  // selects the vertex declaration beforehand, as this sets only the stride and the shaders.
  ctx.r3.u64 = quads;
  ctx.r4.u64 = vertices;
  ctx.r5.u64 = 24;
  ctx.r6.u64 = 1;
  ctx.r7.u64 = pixel_shader;
  CallA(ctx, base, addr::Render_DrawQuadsUP, from);
}

// Writes four floats at a guest address.
inline void PutVec4(uint8_t* base, uint32_t address, float x, float y, float z, float w) {
  vela::StoreFloat(base, address, x);
  vela::StoreFloat(base, address + 4, y);
  vela::StoreFloat(base, address + 8, z);
  vela::StoreFloat(base, address + 12, w);
}

// The 64-bit dirty-group mask for constant registers first..first+count-1 (bit 63 = registers 0..3).
inline uint64_t GroupMask(uint32_t first, uint32_t count) {
  // Registers 6 to 9 (first 6, count 4) lie in groups 1 and 2, so bits 62 and 61 are set. Register
  // 0 alone gives bit 63.
  uint64_t mask = 0;
  // A count of 0 must be caught first, because first + count - 1 would wrap round when first is 0
  // too. The limit of 64 groups keeps the shift in range, so registers from 256 on add no bits.
  for (uint32_t g = first / 4; count != 0 && g <= (first + count - 1) / 4 && g < 64; ++g) mask |= 1ull << (63 - g);
  return mask;
}

// A float4 register written straight into the device's shadow: vertex (pixel = false) or pixel registers, its
// group marked dirty.
inline void ShadowRegister(uint8_t* base, bool pixel, uint32_t n, float x, float y, float z, float w) {
  // Register n must be below 256: beyond that GroupMask yields nothing and the address leaves the
  // register bank.
  const uint32_t device = Device(base);
  // Pixel register 3, for example, is written at device + 0x1780 + 0x30 = device + 0x17B0.
  PutVec4(base, device + (pixel ? kDevPixelConst : kDevVertexConst) + 16 * n, x, y, z, w);
  const uint32_t dirty = device + (pixel ? kDevPixelDirty : kDevVertexDirty);
  // Combined with the old mask, so groups that other writes have marked stay marked. Without the
  // bit the new value would sit in the shadow with nothing to show that it changed.
  vela::Store64(base, dirty, vela::Load64(base, dirty) | GroupMask(n, 1));
}

// Copies 16-byte units as vector loads and stores do: both addresses lose their low four bits.
inline void CopyAligned16(uint8_t* base, uint32_t dst, uint32_t src, uint32_t units) {
  // The count is in units of 16 bytes, so 2 copies 32 bytes and 0 copies nothing. A destination of
  // 0x1007 is written from 0x1000. Units are copied in rising order, so if the destination lies 16
  // bytes above the source, the first unit is repeated throughout.
  for (uint32_t i = 0; i < units; ++i) {
    vela::GuestCopy(base, VectorAddress(dst) + 16 * i, VectorAddress(src) + 16 * i, 16);
  }
}

}  // namespace guest::render
