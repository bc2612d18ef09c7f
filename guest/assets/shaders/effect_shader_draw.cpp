// The effect shader's begin-draw pass: three colour vectors from the shader and the caller's draw record,
// the render mode's global render material filled by its set-up routine and made the current material, the
// owner material's first two stage matrices handed to it, and depth writing turned off when the draw asks.
// The set-up of the base render material (render modes 0 and above 10) is here too: its colour constants
// and texture slot 0 with stage 0's sampling.
#include <bit>
#include <cstdint>

#include "guest/assets/shaders/render_material_records.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_shader_draw_detail {

using namespace shaders;
using namespace shaders::effect;
namespace rm = shaders::render_material;

// The caller's draw record: the multipliers of the shader colour and of vector 1, and the no-depth byte.
constexpr uint32_t kDrawP0 = 0, kDrawP1 = 16, kDrawNoDepthWrite = 64;

// How one render mode sets up its material: the routine, the material, whether it gets VC in place of VA,
// and whether it takes the four switches of render material 10.
struct ModeSetup {
  uint32_t routine;
  uint32_t material;
  bool colour_twice;
  bool switches;
};

ModeSetup SetupOf(uint32_t mode) {
  if (mode - 1u >= 10u) return {addr::EffectShader_SetupBaseMaterial, rm::kBaseMaterial, false, false};
  if (mode == 8) return {addr::EffectShader_SetupMaterial11, rm::kMaterial11, true, false};
  if (mode == 9) return {addr::EffectShader_SetupMaterial9, rm::kMaterial9, true, false};
  return {addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, true};
}

// The base material's texture slot 0 and stage 0's sampling from the shader's first sampler record.
void SetupStage0(uint8_t* base, Caller& call, uint32_t shader, uint32_t g) {
  const uint32_t owner = vela::Load32(base, shader + kOwner);
  const uint32_t texture = vela::Load32(base, owner + kMaterialTexture0);
  const uint32_t slot = g + rm::SlotAt(0);
  if (texture == 0) {
    vela::Store32(base, slot + rm::kSlotTexture, 0);
    vela::Store32(base, slot + rm::kSlotKind, 0);
    return;
  }
  vela::Store32(base, slot + rm::kSlotTexture, texture + kTextureHeader);
  vela::Store32(base, slot + rm::kSlotFirst, 0);
  vela::Store32(base, slot + rm::kSlotKind, 2);
  vela::Store32(base, slot + rm::kSlotSecond, rm::kDefaultSecond);
  const uint32_t sampler = shader + kSamplers;
  const uint32_t mip = call(addr::FilterCode_ToDevice, {vela::Load8(base, sampler + kMipFilter)});
  const uint32_t mag = call(addr::FilterCode_ToDevice, {vela::Load8(base, sampler + kMagFilter)});
  const uint32_t min = call(addr::FilterCode_ToDevice, {vela::Load8(base, sampler + kMinFilter)});
  call(addr::Render_SetTextureFilterEx, {0, min, mag, mip});
  const uint32_t v = call(addr::AddressCode_ToDevice, {vela::Load8(base, sampler + kAddressV)});
  const uint32_t u = call(addr::AddressCode_ToDevice, {vela::Load8(base, sampler + kAddressU)});
  call(addr::Render_SetTextureAddressMode, {0, u, v});
}

VecBytes BytesOfVec(const Vec4& v) {
  VecBytes out;
  for (uint32_t e = 0; e < 4; ++e) {
    const uint32_t bits = std::bit_cast<uint32_t>(v.e[e]);
    for (uint32_t j = 0; j < 4; ++j) out.b[4 * e + j] = uint8_t(bits >> (24 - 8 * j));
  }
  return out;
}

void CopyWords(uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) vela::Store32(base, to + 4 * i, vela::Load32(base, from + 4 * i));
}

}  // namespace effect_shader_draw_detail

PPC_FUNC(EffectShader_SetupBaseMaterial) {
  using namespace effect_shader_draw_detail;
  Caller call(ctx, base, addr::EffectShader_SetupBaseMaterial);
  const uint32_t shader = ctx.r3.u32, vc = ctx.r5.u32, va = ctx.r6.u32, vb = ctx.r7.u32;
  const uint32_t g = GA(rm::kBaseMaterial);
  CopyWords(base, g + 300, va, 3);
  const uint32_t zero = vela::Load32(base, GA(rm::kZero));
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, g + 316 + 4 * i, zero);
  CopyWords(base, g + 332, vc, 3);
  CopyWords(base, g + 284, vb, 4);
  vela::Store8(base, g + 353, 1);
  vela::Store8(base, g + rm::kFlagByte, 0);
  vela::Store8(base, g + 352, 1);
  vela::Store32(base, g + 348, 1);
  SetupStage0(base, call, shader, g);
}

PPC_FUNC(EffectShader_BeginDraw) {
  using namespace effect_shader_draw_detail;
  Caller call(ctx, base, addr::EffectShader_BeginDraw);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t shader = ctx.r3.u32, draw = ctx.r4.u32;
  const uint32_t vc = frame.Local(0), va = frame.Local(16), vb = frame.Local(32);

  const Vec4 k = LoadVec(base, GA(kNeutralAdd));
  const Vec4 s0 = LoadVec(base, shader + kVector0), s1 = LoadVec(base, shader + kVector1);
  const Vec4 s2 = LoadVec(base, shader + kVector2);
  const Vec4 p0 = LoadVec(base, draw + kDrawP0), p1 = LoadVec(base, draw + kDrawP1);
  // Vector 0 turned by one element, then laid over D by the game's permute control.
  const Vec4 turned{{s0.e[3], s0.e[0], s0.e[1], s0.e[2]}};
  const Vec4 u = VecOfBytes(PermuteBytes(LoadVecBytes(base, GA(kNeutralMul)), BytesOfVec(turned),
                                         LoadVecBytes(base, GA(kAlphaPermute))));
  StoreVec(base, va, MulThenAdd(s1, p1, k));
  StoreVec(base, vb, MulThenAdd(p1, u, k));
  StoreVec(base, vc, vectors::Add(s2, MulThenAdd(s0, p0, k)));

  const uint32_t mode = vela::Load32(base, shader + kMode);
  const ModeSetup setup = SetupOf(mode);
  const uint32_t second = setup.colour_twice ? vc : va;
  if (setup.switches) {
    // Modes 1 to 7 take their switches from the mode's bits; mode 10 has them all off.
    const bool bits = mode <= 7;
    frame.Arg<0>(bits ? (mode >> 1) & 1u : 0u);
    call(setup.routine, {shader, draw, vc, second, vb, bits ? 1u : 0u, bits ? mode & 1u : 0u,
                         bits ? (mode >> 2) & 1u : 0u});
  } else {
    call(setup.routine, {shader, draw, vc, second, vb});
  }

  const uint32_t material = GA(setup.material);
  call(addr::Render_SetCurrentRenderResource, {material});
  const uint32_t owner = vela::Load32(base, shader + kOwner);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t matrix = vela::Load32(base, owner + kMaterialTextureMatrix0 + 4 * i);
    if (matrix != 0)
      call.Virtual(material, rm::kSetStageMatrixSlot, {i, matrix});
    else
      call.Virtual(material, rm::kClearStageMatrixSlot, {i, 0});
  }
  if (vela::Load8(base, draw + kDrawNoDepthWrite) != 0) call(addr::Render_DisableDepthWrite);
}

}  // namespace guest
