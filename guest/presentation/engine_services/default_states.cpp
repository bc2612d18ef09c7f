// The render state every run starts from: depth, blending, alpha test, culling, stencil, lights and fog,
// identity matrices, the view, texture stage 0 and the device bindings, all through the render-state
// wrappers.
#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/engine_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_engine_services {

// Vector A (lighting block, light vectors and colours, fog colour), vector B (c14) and vector F (light
// factors), each copied to the stack and passed by address.
constexpr uint32_t kVectorA = 0x8200DAF0u, kVectorB = 0x8200DB00u, kVectorF = 0x8200DB40u;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kViewBound = 0x82000A2Cu, kViewFar = 0x82000E98u;

constexpr uint32_t kDepthLessEqual = 3, kMatrixSlots = 8, kLights = 4;  // light 3 is the ambient colour
constexpr uint32_t kAlphaGreaterEqual = 6, kAlphaReference = 8, kCullMode = 2;
constexpr uint32_t kFrontFace = 0, kBackFace = 1, kStencilFunc = 7;

using guest_values::Constant;

void CopyVector(uint8_t* base, uint32_t to, uint32_t from) {
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, to + i, vela::Load32(base, GA(from) + i));
}

void SetStencilFace(Caller& call, uint32_t face) {
  call(addr::Render_SetStencilFunc, {face, kStencilFunc, 0, S(-1)});
  call(addr::Render_SetStencilMask, {face, S(-1)});
  call(addr::Render_SetStencilOps, {face, 0, 0, 0});
}

}  // namespace presentation_engine_services

PPC_FUNC(Render_SetDefaultStates) {
  using namespace presentation_engine_services;
  Caller call(ctx, base, addr::Render_SetDefaultStates);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t a = frame.Local(0), b = frame.Local(16), f = frame.Local(32);
  CopyVector(base, a, kVectorA);
  CopyVector(base, b, kVectorB);
  CopyVector(base, f, kVectorF);
  const double zero = Constant(base, kZero), one = Constant(base, kOne);

  call(addr::Render_SetDepthFunc, {kDepthLessEqual});
  call(addr::Render_WriteStateBlock, {a, a, a, b});
  call(addr::Render_WriteStateWord, {b});
  for (uint32_t slot = 0; slot < kMatrixSlots; ++slot) call(addr::Render_ResetMatrixPaletteEntry, {slot});
  call(addr::Render_ResetWorldMatrix);
  call(addr::Render_ResetViewMatrix);
  const double bound = Constant(base, kViewBound);
  call.FloatsOnly(addr::Render_SetOrthoProjection, {bound, one, bound, one, one, Constant(base, kViewFar)});
  for (uint32_t light = 0; light < kLights; ++light) {
    call(addr::Render_SetLight, {light, a, a}, {zero, zero});
    call(addr::Render_SetLightColor, {light, a});
    call(addr::Render_SetLightParams, {light, f});
    call(addr::DebugOutputSink, {light});
    call(addr::Render_ClearLightColor, {light});
  }
  call(addr::Render_ResetTextureMatrix0);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_SetTextureAddressMode0, {0, 0});
  ctx.r5.u64 = a;  // the fog colour; start and end in f1 and f2
  call.FloatsOnly(addr::Render_SetFog, {zero, one});
  call(addr::Render_EnableAlphaTest);
  call(addr::Render_EnableDepthTest);
  call(addr::Render_EnableAlphaBlend);
  call(addr::Render_SetCullDefault);
  call(addr::Render_SetStateFloatPair);
  call(addr::Render_UnbindTexture0);
  call(addr::Render_SetAlphaTestFunc, {kAlphaGreaterEqual, kAlphaReference});
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_EnableDepthWrite);
  call(addr::Render_SetCullMode, {kCullMode});
  call(addr::DebugOutputSink, {1});
  call(addr::Render_SetWireframe, {0});
  call.FloatsOnly(addr::Render_SetFloatState, {zero});
  call(addr::Render_SetColorWriteAll);
  call(addr::DebugOutputSink);
  call(addr::DebugOutputSink);
  call(addr::Render_DisableStencil);
  SetStencilFace(call, kFrontFace);
  SetStencilFace(call, kBackFace);
  call(addr::Render_ResetStageBindings);
}

}  // namespace guest
