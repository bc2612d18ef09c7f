// The console Direct3D runtime stand-in routines. Each one keeps the device record's shadow up to date and logs
// the call; none of them draws. Arguments follow the console calling convention, r3 the device record.
#include <algorithm>

#include "guest/console/d3d/routines.h"
#include "guest/core/image.h"
#include "runtime/console/d3d/device.h"
#include "runtime/console/d3d/stand_in.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace d3d_runtime_detail {

using vela::d3d::Call;
using vela::d3d::Op;
using vela::d3d::RenderState;
namespace rec = vela::d3d::rec;

using d3d_stand_in::Begin;
using d3d_stand_in::SetWord;
using d3d_stand_in::StackArg;

// The kernel's swap call, reached at the end of a present through its import thunk.
inline uint32_t VdSwapThunk() { return ActiveImage() == Image::Base013 ? addr::VdSwap : addr_b::VdSwap; }

void SetState(vela::PPCContext& ctx, uint8_t* base, RenderState state, uint32_t routine) {
  Call call = Begin(Op::kSetRenderState, routine, ctx);
  const uint32_t device = ctx.r3.u32;
  call.state = uint32_t(state);
  call.old_value = vela::d3d::ReadRenderState(base, device, state);
  call.value = ctx.r4.u32;
  vela::d3d::WriteRenderState(base, device, state, call.value);
  vela::d3d::Log().Append(std::move(call));
}

void OrMask(uint8_t* base, uint32_t address, uint64_t bits) {
  vela::Store64(base, address, vela::Load64(base, address) | bits);
}

void SetConstants(vela::PPCContext& ctx, uint8_t* base, Op op, uint32_t routine, uint32_t shadow, uint32_t dirty) {
  Call call = Begin(op, routine, ctx);
  const uint32_t device = ctx.r3.u32;
  const uint32_t first = ctx.r4.u32;
  const uint32_t data = ctx.r5.u32;
  uint32_t count = ctx.r6.u32;
  call.mask = ctx.r7.u64;
  // The record holds 256 registers; a request past the end is cut there.
  count = first >= 256 ? 0 : std::min<uint32_t>(count, 256 - first);
  call.data.resize(size_t(count) * 16);
  vela::GuestRead(base, data, call.data.data(), count * 16);
  vela::GuestWrite(base, device + shadow + first * 16, call.data.data(), count * 16);
  OrMask(base, device + dirty, call.mask);
  vela::d3d::Log().Append(std::move(call));
}

void SetFilter(vela::PPCContext& ctx, uint8_t* base, vela::d3d::SamplerState which, uint32_t routine, uint32_t shift) {
  Call call = Begin(Op::kSetSamplerState, routine, ctx);
  const uint32_t device = ctx.r3.u32;
  const uint32_t stage = ctx.r4.u32;
  call.state = uint32_t(which);
  call.value = ctx.r5.u32;
  if (stage < 32) {
    const uint32_t word = device + rec::kFetchConstants + rec::kFetchStride * stage + 12;
    const uint32_t old = vela::Load32(base, word);
    call.old_value = (old >> shift) & 3u;
    vela::Store32(base, word, (old & ~(3u << shift)) | ((call.value & 3u) << shift));
    OrMask(base, device + rec::kFetchDirty, 0x80000000u >> stage);
  }
  vela::d3d::Log().Append(std::move(call));
}

// A device flag (r4 nonzero sets, zero clears): one bit of a record word.
void SetStateBit(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t offset, uint32_t bit,
                 uint32_t which) {
  Call call = Begin(Op::kSetDeviceStateBit, routine, ctx);
  const uint32_t word = ctx.r3.u32 + offset;
  const uint32_t old = vela::Load32(base, word);
  call.state = which;
  call.old_value = (old >> bit) & 1u;
  call.value = ctx.r4.u32 != 0;
  vela::Store32(base, word, (old & ~(1u << bit)) | (call.value << bit));
  vela::d3d::Log().Append(std::move(call));
}

}  // namespace d3d_runtime_detail

// CreateDevice(adapter r3, type r4, window r5, flags r6, presentation parameters r7, out word r8) -> r3 result.
// The record is taken from the stand-in's arena; a configured negative result makes creation fail.
PPC_FUNC(D3D_CreateDevice) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kCreateDevice, addr::D3D_CreateDevice, ctx);
  call.data.resize(124);
  vela::GuestRead(base, ctx.r7.u32, call.data.data(), 124);
  auto& log = vela::d3d::Log();
  int32_t result = log.create_device_result;
  if (result >= 0) {
    const uint32_t device = vela::d3d::NewDevice(base);
    if (device == 0) {
      result = int32_t(0x8007000Eu);  // out of memory
    } else {
      vela::Store32(base, ctx.r8.u32, device);
      call.value = device;
    }
  }
  log.Append(std::move(call));
  ctx.r3.s64 = result;
}

PPC_FUNC(D3D_SetCullMode) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kCullMode, addr::D3D_SetCullMode);
}
PPC_FUNC(D3D_SetFillMode) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kFillMode, addr::D3D_SetFillMode);
}
PPC_FUNC(D3D_SetAlphaTestEnable) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kAlphaTestEnable, addr::D3D_SetAlphaTestEnable);
}
PPC_FUNC(D3D_SetAlphaBlendEnable) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kAlphaBlendEnable, addr::D3D_SetAlphaBlendEnable);
}
PPC_FUNC(D3D_SetBlendOp) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kBlendOp, addr::D3D_SetBlendOp);
}
PPC_FUNC(D3D_SetSrcBlend) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kSrcBlend, addr::D3D_SetSrcBlend);
}
PPC_FUNC(D3D_SetDestBlend) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kDestBlend, addr::D3D_SetDestBlend);
}
// The reference is given as an integer; the runtime keeps it as given.
PPC_FUNC(D3D_SetAlphaRef) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kAlphaRef, addr::D3D_SetAlphaRef);
}
PPC_FUNC(D3D_SetAlphaFunc) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kAlphaFunc, addr::D3D_SetAlphaFunc);
}
PPC_FUNC(D3D_SetZEnable) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kZEnable, addr::D3D_SetZEnable);
}
PPC_FUNC(D3D_SetZWriteEnable) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kZWriteEnable, addr::D3D_SetZWriteEnable);
}
PPC_FUNC(D3D_SetZFunc) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kZFunc, addr::D3D_SetZFunc);
}
PPC_FUNC(D3D_SetStencilEnable) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilEnable, addr::D3D_SetStencilEnable);
}
PPC_FUNC(D3D_SetTwoSidedStencil) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kTwoSidedStencil, addr::D3D_SetTwoSidedStencil);
}
PPC_FUNC(D3D_SetStencilFuncFront) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilFuncFront, addr::D3D_SetStencilFuncFront);
}
PPC_FUNC(D3D_SetStencilFailFront) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilFailFront, addr::D3D_SetStencilFailFront);
}
PPC_FUNC(D3D_SetStencilZFailFront) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilZFailFront, addr::D3D_SetStencilZFailFront);
}
PPC_FUNC(D3D_SetStencilPassFront) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilPassFront, addr::D3D_SetStencilPassFront);
}
PPC_FUNC(D3D_SetStencilFuncBack) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilFuncBack, addr::D3D_SetStencilFuncBack);
}
PPC_FUNC(D3D_SetStencilFailBack) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilFailBack, addr::D3D_SetStencilFailBack);
}
PPC_FUNC(D3D_SetStencilZFailBack) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilZFailBack, addr::D3D_SetStencilZFailBack);
}
PPC_FUNC(D3D_SetStencilPassBack) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilPassBack, addr::D3D_SetStencilPassBack);
}
PPC_FUNC(D3D_SetStencilRefFront) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilRefFront, addr::D3D_SetStencilRefFront);
}
PPC_FUNC(D3D_SetStencilMaskFront) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilMaskFront, addr::D3D_SetStencilMaskFront);
}
PPC_FUNC(D3D_SetStencilRefBack) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilRefBack, addr::D3D_SetStencilRefBack);
}
PPC_FUNC(D3D_SetStencilMaskBack) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kStencilMaskBack, addr::D3D_SetStencilMaskBack);
}
PPC_FUNC(D3D_SetColorWriteEnable0) {
  using namespace d3d_runtime_detail;
  SetState(ctx, base, RenderState::kColorWriteEnable0, addr::D3D_SetColorWriteEnable0);
}

// Two device flags (r4 nonzero sets, zero clears): word +0x29C0 bit 0 here, word +0x2948 bit 21 below.
PPC_FUNC(D3D_SetDeviceStateBitB) {
  using namespace d3d_runtime_detail;
  SetStateBit(ctx, base, addr::D3D_SetDeviceStateBitB, rec::kStateWordB, 0, 1);
}
PPC_FUNC(D3D_SetDeviceStateBitA) {
  using namespace d3d_runtime_detail;
  SetStateBit(ctx, base, addr::D3D_SetDeviceStateBitA, rec::kStateWordA, 21, 0);
}

// SetPresentInterval(device r3, code r4): keeps the presentation-interval code in the record; the device's next
// present waits by it (VerticalBlanksPerPresent).
PPC_FUNC(D3D_SetPresentInterval) {
  using namespace d3d_runtime_detail;
  SetWord(ctx, base, Op::kSetPresentInterval, addr::D3D_SetPresentInterval, rec::kPresentInterval);
}

// SetSamplerState(stage r4, filter r5): the 2-bit filter field of the stage's fetch constant.
PPC_FUNC(D3D_SetMinFilter) {
  using namespace d3d_runtime_detail;
  SetFilter(ctx, base, vela::d3d::SamplerState::kMinFilter, addr::D3D_SetMinFilter, rec::kFetchMinFilter);
}
PPC_FUNC(D3D_SetMagFilter) {
  using namespace d3d_runtime_detail;
  SetFilter(ctx, base, vela::d3d::SamplerState::kMagFilter, addr::D3D_SetMagFilter, rec::kFetchMagFilter);
}

// SetStreamSource(stream r4, buffer r5, offset r6, stride r7, r8). Only stream 0 is kept.
PPC_FUNC(D3D_SetStreamSource) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kSetStreamSource, addr::D3D_SetStreamSource, ctx);
  if (ctx.r4.u32 == 0) {
    const uint32_t at = ctx.r3.u32 + rec::kStreamSource;
    vela::Store32(base, at, ctx.r5.u32);
    vela::Store32(base, at + 4, ctx.r6.u32);
    vela::Store32(base, at + 8, ctx.r7.u32);
  }
  vela::d3d::Log().Append(std::move(call));
}

PPC_FUNC(D3D_SetIndices) {
  using namespace d3d_runtime_detail;
  SetWord(ctx, base, Op::kSetIndices, addr::D3D_SetIndices, rec::kIndices);
}

// SetViewport(record r4): x, y, width, height, min z, max z.
PPC_FUNC(D3D_SetViewport) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kSetViewport, addr::D3D_SetViewport, ctx);
  call.data.resize(24);
  vela::GuestRead(base, ctx.r4.u32, call.data.data(), 24);
  vela::GuestWrite(base, ctx.r3.u32 + rec::kViewport, call.data.data(), 24);
  vela::d3d::Log().Append(std::move(call));
}

PPC_FUNC(D3D_SetDepthStencilSurface) {
  using namespace d3d_runtime_detail;
  SetWord(ctx, base, Op::kSetDepthStencilSurface, addr::D3D_SetDepthStencilSurface, rec::kDepthStencil);
}

// SetRenderTarget(index r4, surface r5).
PPC_FUNC(D3D_SetRenderTarget) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kSetRenderTarget, addr::D3D_SetRenderTarget, ctx);
  call.state = ctx.r4.u32;
  call.value = ctx.r5.u32;
  if (ctx.r4.u32 < 4) {
    const uint32_t at = ctx.r3.u32 + rec::kRenderTargets + 4 * ctx.r4.u32;
    call.old_value = vela::Load32(base, at);
    vela::Store32(base, at, ctx.r5.u32);
  }
  vela::d3d::Log().Append(std::move(call));
}

// CreateTexture(width r3, height r4, levels r5, r6, r7, format r8, r9, r10) -> r3 texture header or 0.
PPC_FUNC(D3D_CreateTexture) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kCreateTexture, addr::D3D_CreateTexture, ctx);
  const uint32_t header = vela::d3d::Log().Allocate(base, 0x40);
  call.value = header;
  vela::d3d::Log().Append(std::move(call));
  ctx.r3.u64 = header;
}

// SetTexture(stage r4, header r5 or 0, dirty bit r6).
PPC_FUNC(D3D_SetTexture) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kSetTexture, addr::D3D_SetTexture, ctx);
  const uint32_t device = ctx.r3.u32;
  call.state = ctx.r4.u32;
  call.value = ctx.r5.u32;
  if (ctx.r4.u32 < 32) {
    const uint32_t at = device + rec::kTextures + 4 * ctx.r4.u32;
    call.old_value = vela::Load32(base, at);
    vela::Store32(base, at, ctx.r5.u32);
  }
  OrMask(base, device + rec::kFetchDirty, ctx.r6.u32);
  vela::d3d::Log().Append(std::move(call));
}

// SetVertexShaderConstantF / SetPixelShaderConstantF(first r4, data r5, count r6, dirty-group mask r7).
PPC_FUNC(D3D_SetVertexShaderConstantF) {
  using namespace d3d_runtime_detail;
  SetConstants(ctx, base, Op::kSetVertexShaderConstantF, addr::D3D_SetVertexShaderConstantF, rec::kVertexConstants,
               rec::kVertexConstDirty);
}
PPC_FUNC(D3D_SetPixelShaderConstantF) {
  using namespace d3d_runtime_detail;
  SetConstants(ctx, base, Op::kSetPixelShaderConstantF, addr::D3D_SetPixelShaderConstantF, rec::kPixelConstants,
               rec::kPixelConstDirty);
}

// Clear(rect count r4, rects r5, flags r6, colour r7, depth f1, stencil r9, r10).
PPC_FUNC(D3D_Clear) {
  using namespace d3d_runtime_detail;
  (void)base;
  vela::d3d::Log().Append(Begin(Op::kClear, addr::D3D_Clear, ctx));
}

PPC_FUNC(D3D_PrePresent) {
  using namespace d3d_runtime_detail;
  (void)base;
  vela::d3d::Log().Append(Begin(Op::kPrePresent, addr::D3D_PrePresent, ctx));
}

// Present(front-buffer texture r4, r5): ends in the kernel's swap call when something stands at its thunk.
PPC_FUNC(D3D_Present) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kPresent, addr::D3D_Present, ctx);
  const uint32_t device = ctx.r3.u32;
  const uint32_t texture = ctx.r4.u32;
  vela::Store32(base, device + rec::kLastPresented, texture);
  vela::Store32(base, device + rec::kPresentCount, vela::Load32(base, device + rec::kPresentCount) + 1);
  vela::d3d::Log().Append(std::move(call));
  const uint32_t thunk = VdSwapThunk();
  if (vela::LookupFunction(base, thunk)) {
    const uint64_t lr = ctx.lr;
    ctx.r3.u64 = 0;
    ctx.r4.u64 = texture;
    ctx.r5.u64 = ctx.r6.u64 = ctx.r7.u64 = ctx.r8.u64 = ctx.r9.u64 = ctx.r10.u64 = 0;
    vela::Call(ctx, base, thunk, addr::D3D_Present + 4);
    ctx.lr = lr;
  }
}

// BeginTiling(flags r4, tile count r5, rectangles r6, clear colour r7, depth f1, stencil r9).
PPC_FUNC(D3D_BeginTiling) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kBeginTiling, addr::D3D_BeginTiling, ctx);
  if (ctx.r7.u32) {
    call.data.resize(16);
    vela::GuestRead(base, ctx.r7.u32, call.data.data(), 16);
  }
  vela::Store32(base, ctx.r3.u32 + rec::kTilingOpen, 1);
  vela::d3d::Log().Append(std::move(call));
}

// EndTiling(r4, r5, destination texture r6, r7, f1, r9, r10): ends the tiled frame and resolves into r6.
PPC_FUNC(D3D_EndTiling) {
  using namespace d3d_runtime_detail;
  vela::Store32(base, ctx.r3.u32 + rec::kTilingOpen, 0);
  vela::d3d::Log().Append(Begin(Op::kEndTiling, addr::D3D_EndTiling, ctx));
}

// DrawPrimitiveUP(type r4, vertex count r5, vertices r6, stride r7).
PPC_FUNC(D3D_DrawPrimitiveUP) {
  using namespace d3d_runtime_detail;
  (void)base;
  vela::d3d::Log().Append(Begin(Op::kDrawPrimitiveUP, addr::D3D_DrawPrimitiveUP, ctx));
}

// DrawIndexedPrimitive(type r4, r5, r6, index count r7).
PPC_FUNC(D3D_DrawIndexedPrimitive) {
  using namespace d3d_runtime_detail;
  (void)base;
  vela::d3d::Log().Append(Begin(Op::kDrawIndexedPrimitive, addr::D3D_DrawIndexedPrimitive, ctx));
}

// Resolve(r4, r5, destination texture r6, r7..r10, f1, and two words the caller passes at r1+0x54, r1+0x5C).
PPC_FUNC(D3D_Resolve) {
  using namespace d3d_runtime_detail;
  Call call = Begin(Op::kResolve, addr::D3D_Resolve, ctx);
  call.stack[0] = StackArg(base, ctx, 0);
  call.stack[1] = StackArg(base, ctx, 1);
  vela::d3d::Log().Append(std::move(call));
}

}  // namespace guest
