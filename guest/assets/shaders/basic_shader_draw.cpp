// The basic shader around the draw of one model part: the begin operation sets the device to the shader's
// colour transform, stage-0 texture and sampling, blend, depth, colour-write and cull settings through the
// render-state wrappers; the end operation puts the engine's defaults back (alpha blending, depth write on,
// all channels written, depth compare 3, the normal cull mode), leaving the stage-0 texture bound and, with
// the colour transform on, the begin operation's constants in place.
#include <bit>
#include <cstdint>

#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace basic_shader_draw_detail {

using namespace shaders;

// The blend wrapper of each blend kind; kind 0 (and any kind past the table) leaves the device's default.
constexpr uint32_t kBlendSetters[8] = {
    0,
    addr::Render_SetBlendAdditive,
    addr::Render_SetBlendSubtractive,
    addr::Render_SetBlendScreen,
    addr::Render_SetBlendMultiply,
    addr::Render_SetBlendMax,
    addr::Render_SetBlendMin,
    addr::Render_SetBlendOpaque,
};
// The device's compare function for each depth-compare kind; kind 5 (and any past the table) sets none.
constexpr int32_t kNoDepthFunc = -1;
constexpr int32_t kDepthFuncs[8] = {0, 7, 2, 5, 1, kNoDepthFunc, 4, 6};
constexpr uint32_t kDefaultDepthFunc = 3;
constexpr uint32_t kKeepDepthKind = 5;

// The stage-0 texture of the draw: the draw record's override, else the material's own.
uint32_t StageTexture(const uint8_t* base, uint32_t material, uint32_t draw) {
  const uint32_t override_texture = vela::Load32(base, draw + kDrawTexture);
  return override_texture != 0 ? override_texture : vela::Load32(base, material + kMaterialTexture0);
}

// The shader constants with the colour transform on: (D0 × M1 + N0) + M3, M2 × D1 + N0, the tint (or N0) and
// D1 × (N1.xyz-or-alpha as the game's control picks) + N0.
void WriteTransform(vela::PPCContext& ctx, uint8_t* base, Caller& call, uint32_t shader, uint32_t draw,
                    uint32_t temps) {
  const uint32_t alpha = vela::Load32(base, shader + basic::kAlpha);
  const VecBytes a = SplatLane0(alpha, vela::Load32(base, GA(kFloatFiller)));
  const Vec4 v =
      VecOfBytes(PermuteBytes(LoadVecBytes(base, GA(kNeutralMul)), a, LoadVecBytes(base, GA(kAlphaPermute))));
  const Vec4 n0 = LoadVec(base, GA(kNeutralAdd));
  Vec4 tint = n0;
  if (vela::Load8(base, shader + basic::kTint) != 0) {
    ctx.f1.f64 = double(vela::LoadFloat(base, shader + basic::kTintLevel));
    call(addr::Render_SetFloatState);
    tint = LoadVec(base, shader + basic::kTintColour);
  }
  const Vec4 d0 = LoadVec(base, draw + kDrawD0), d1 = LoadVec(base, draw + kDrawD1);
  const Vec4 m1 = LoadVec(base, shader + basic::kM1), m2 = LoadVec(base, shader + basic::kM2);
  const Vec4 m3 = LoadVec(base, shader + basic::kM3);
  StoreVec(base, temps + 0, vectors::Add(MulThenAdd(d0, m1, n0), m3));
  StoreVec(base, temps + 16, MulThenAdd(m2, d1, n0));
  StoreVec(base, temps + 32, tint);
  StoreVec(base, temps + 48, MulThenAdd(d1, v, n0));
  call(addr::Render_WriteStateBlock, {temps, temps + 16, temps + 32, temps + 48});
}

bool Off(const uint8_t* base, uint32_t address) { return vela::Load8(base, address) == 0; }

// The cull kind's call in either operation: kind 0 turns culling off (or back to the engine's word) when the
// defaults' switch allows, kind 1 sets the mode the defaults name; other kinds leave culling alone.
void Cull(const uint8_t* base, Caller& call, uint32_t shader, bool begin) {
  const uint32_t defaults = GA(kRenderDefaults);
  switch (vela::Load32(base, shader + basic::kCull)) {
    case 0:
      if (!Off(base, defaults + kDefaultsCullSwitch))
        call(begin ? addr::Render_SetCullNone : addr::Render_SetCullDefault);
      break;
    case 1:
      call(addr::Render_SetCullMode,
           {vela::Load32(base, defaults + (begin ? kDefaultsCullKind1 : kDefaultsCullRestore))});
      break;
    default:
      break;
  }
}

}  // namespace basic_shader_draw_detail

PPC_FUNC(BasicShader_BeginDraw) {
  using namespace shaders;
  using namespace basic_shader_draw_detail;
  Caller call(ctx, base, addr::BasicShader_BeginDraw);
  StackFrame<0x50> frame(ctx, base, 64);
  const uint32_t shader = ctx.r3.u32, draw = ctx.r4.u32;
  const uint32_t temps = frame.Local(0);

  if (Off(base, shader + basic::kTransform)) {
    StoreVec(base, temps, LoadVec(base, draw + kDrawD1));
    call(addr::Render_WriteStateWord, {temps});
  } else {
    WriteTransform(ctx, base, call, shader, draw, temps);
  }

  const uint32_t material = vela::Load32(base, shader + basic::kOwner);
  const uint32_t texture = StageTexture(base, material, draw);
  if (texture != 0) {
    const uint32_t matrix = vela::Load32(base, material + kMaterialTextureMatrix0);
    if (matrix != 0) call(addr::Render_SetTextureMatrix0, {matrix});
    const bool u = !Off(base, shader + basic::kAddressU), v = !Off(base, shader + basic::kAddressV);
    if (!u || !v) call(addr::Render_SetTextureAddressMode0, {u ? 0u : 2u, v ? 0u : 2u});
    const bool s0 = !Off(base, shader + basic::kSampling0), s1 = !Off(base, shader + basic::kSampling1);
    if (!s0 || !s1) call(addr::Render_SetTextureFilter0, {s0 ? 0u : 1u, s1 ? 0u : 1u});
    call(addr::Render_BindTexture0, {texture + kTextureHeader});
  } else {
    call(addr::Render_UnbindTexture0);
  }

  const uint32_t blend = vela::Load32(base, shader + basic::kBlend);
  if (blend < 8 && kBlendSetters[blend] != 0) call(kBlendSetters[blend]);
  if (Off(base, shader + basic::kDepthWrite)) call(addr::Render_DisableDepthWrite);
  if (Off(base, shader + basic::kColourWrite)) call(addr::Render_SetColorWriteAlphaOnly);
  if (Off(base, shader + basic::kQuietSwitch)) call(addr::DebugOutputSink, {0});
  const uint32_t depth = vela::Load32(base, shader + basic::kDepthCompare);
  if (depth < 8 && kDepthFuncs[depth] != kNoDepthFunc) call(addr::Render_SetDepthFunc, {uint32_t(kDepthFuncs[depth])});
  Cull(base, call, shader, true);
}

PPC_FUNC(BasicShader_EndDraw) {
  using namespace shaders;
  using namespace basic_shader_draw_detail;
  Caller call(ctx, base, addr::BasicShader_EndDraw);
  const uint32_t shader = ctx.r3.u32, draw = ctx.r4.u32;

  if (Off(base, shader + basic::kTransform)) {
    const uint32_t n0 = GA(kNeutralAdd);
    call(addr::Render_WriteStateBlock, {n0, n0, n0, GA(kNeutralMul)});
  }

  const uint32_t material = vela::Load32(base, shader + basic::kOwner);
  if (StageTexture(base, material, draw) != 0) {
    if (vela::Load32(base, material + kMaterialTextureMatrix0) != 0) call(addr::Render_ResetTextureMatrix0);
    if (Off(base, shader + basic::kAddressU) || Off(base, shader + basic::kAddressV))
      call(addr::Render_SetTextureAddressMode0, {0, 0});
    if (Off(base, shader + basic::kSampling0) || Off(base, shader + basic::kSampling1))
      call(addr::Render_SetTextureFilter0, {1, 1});
  } else {
    call(addr::DebugOutputSink);
  }

  if (vela::Load32(base, shader + basic::kBlend) != 0) call(addr::Render_SetBlendAlpha);
  if (Off(base, shader + basic::kDepthWrite)) call(addr::Render_EnableDepthWrite);
  if (Off(base, shader + basic::kColourWrite)) call(addr::Render_SetColorWriteAll);
  if (Off(base, shader + basic::kQuietSwitch)) call(addr::DebugOutputSink, {1});
  if (vela::Load32(base, shader + basic::kDepthCompare) != kKeepDepthKind)
    call(addr::Render_SetDepthFunc, {kDefaultDepthFunc});
  Cull(base, call, shader, false);
}

// The entry routines the material type table holds for the two operations.
PPC_FUNC(BasicShader_BeginDrawThunk) { TailA(ctx, base, addr::BasicShader_BeginDraw); }
PPC_FUNC(BasicShader_EndDrawThunk) { TailA(ctx, base, addr::BasicShader_EndDraw); }

}  // namespace guest
