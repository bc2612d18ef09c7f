// The effect shader: the 320-byte record of three of the five shader types (colour and parameter vectors, a
// render mode, eight texture-sampler records and the blend, write-mask, cull, depth and logic-operation
// state), its constructor and creator, the load operation of the material type table, and the engine's preset arrays:
// two of five effect shaders (index 0 of each writes no colour) and the five layered shader presets, freed at
// shut-down without a destructor. The entry routines at the end only continue in their routines.
#include <cstdint>

#include "guest/assets/shaders/shader_blocks.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_shader_detail {

using namespace shaders;
using namespace shaders::effect;

constexpr uint32_t kStreamFormSize = 304;

// A sampler record's construction values, +0 to +21 (+22 and +23 are not written).
void ConstructSampler(uint8_t* base, uint32_t s) {
  vela::Store16(base, s + kValueA, 0);
  vela::Store16(base, s + kValueB, 0x0C00);
  vela::Store32(base, s + kBorder, 0);
  vela::Store16(base, s + kSamplerWord, 0);
  constexpr uint8_t kBytes[kSamplerBytesCount] = {1, 1, 3, 0, 0, 0, 2, 2, 2, 1, 7, 0};
  for (uint32_t i = 0; i < kSamplerBytesCount; ++i) vela::Store8(base, s + kSamplerBytesFirst + i, kBytes[i]);
}

}  // namespace effect_shader_detail

PPC_FUNC(EffectShader_GetSize) { ctx.r3.u64 = shaders::effect::kSize; }

PPC_FUNC(EffectShader_Construct) {
  using namespace shaders;
  using namespace shaders::effect;
  using namespace effect_shader_detail;
  const uint32_t r = ctx.r3.u32;
  vela::Store32(base, r + kMode, 0);
  const Vec4 one = LoadVec(base, GA(kNeutralMul)), add = LoadVec(base, GA(kNeutralAdd));
  StoreVec(base, r + kVector0, one);
  StoreVec(base, r + kVector1, one);
  StoreVec(base, r + kVector2, add);
  StoreVec(base, r + kVector3, one);
  StoreVec(base, r + kVector4, one);
  for (uint32_t k = 0; k < kSamplerCount; ++k) ConstructSampler(base, r + kSamplers + kSamplerSize * k);
  const uint16_t blend[6] = {0x8006, 0x0302, 0x0303, 0x8006, 1, 0};
  for (uint32_t i = 0; i < 6; ++i) vela::Store16(base, r + kColourEquation + 2 * i, blend[i]);
  vela::Store32(base, r + kBlendConstant, 0);
  vela::Store32(base, r + kWriteEnables, 0x01010101u);
  vela::Store16(base, r + kCullFace, 0x0405);
  vela::Store16(base, r + kDepthCompare, 0x0203);
  vela::Store16(base, r + kLogicOp, 0);
  vela::Store8(base, r + kShaderByte, 0);
  vela::Store8(base, r + kFlag311, 1);
  vela::Store8(base, r + kFlag312, 0);
  vela::Store8(base, r + kFlag313, 1);
  vela::Store32(base, r + kScalar, vela::Load32(base, GA(kFloatUnit)));
}

PPC_FUNC(EffectShader_Create) {
  Caller call(ctx, base, addr::EffectShader_Create);
  ctx.r3.u64 = shaders::CreateShaderBlock(base, call, shaders::effect::kSize, ctx.r3.u32, shaders::effect::kOwner,
                                          addr::EffectShader_Construct);
}

PPC_FUNC(EffectShader_Load) {
  using namespace effect_shader_detail;
  Caller call(ctx, base, addr::EffectShader_Load);
  const uint32_t owner = ctx.r3.u32, stream = ctx.r4.u32;
  const uint32_t record = call(addr::EffectShader_Create, {owner});
  if (record != 0) {
    call(addr::EffectShader_Read, {record, stream});
  } else {
    // No record could be made: the stream is still stepped past the shader's form, so that whatever reads
    // on after it stays in step.
    vela::Store32(base, stream, vela::Load32(base, stream) + kStreamFormSize);
  }
  ctx.r3.u64 = record;
}

PPC_FUNC(EffectShader_PreparePreset) {
  using namespace shaders::effect;
  const uint32_t record = ctx.r3.u32, index = ctx.r4.u32;
  if (index != 0) return;
  vela::Store32(base, record + kWriteEnables, 0);
  vela::Store8(base, record + kFlag313, 0);
}

PPC_FUNC(EffectShader_CreatePresets1) {
  Caller call(ctx, base, addr::EffectShader_CreatePresets1);
  shaders::CreatePresetArray(base, call, addr::EffectShader_Create, shaders::kEffectPresets1,
                                          addr::EffectShader_PreparePreset);
}

PPC_FUNC(EffectShader_CreatePresets2) {
  Caller call(ctx, base, addr::EffectShader_CreatePresets2);
  shaders::CreatePresetArray(base, call, addr::EffectShader_Create, shaders::kEffectPresets2,
                                          addr::EffectShader_PreparePreset);
}

PPC_FUNC(EffectShader_FreePresets1) {
  Caller call(ctx, base, addr::EffectShader_FreePresets1);
  shaders::FreePresetArray(base, call, shaders::kEffectPresets1);
}

PPC_FUNC(EffectShader_FreePresets2) {
  Caller call(ctx, base, addr::EffectShader_FreePresets2);
  shaders::FreePresetArray(base, call, shaders::kEffectPresets2);
}

PPC_FUNC(LayeredShader_FreePresets) {
  Caller call(ctx, base, addr::LayeredShader_FreePresets);
  shaders::FreePresetArray(base, call, shaders::kLayeredPresets);
}

// The engine's start-up step for the shaders: the render defaults, then the layered presets and the two
// effect preset arrays (the second first); shut-down frees them in the order of the arrays.
PPC_FUNC(ShaderPresets_Start) {
  Caller call(ctx, base, addr::ShaderPresets_Start);
  call(addr::ShaderRenderDefaults_Init, {GA(shaders::kRenderDefaults)});
  call(addr::LayeredShader_CreatePresets);
  call(addr::EffectShader_CreatePresets2);
  call(addr::EffectShader_CreatePresets1);
}

PPC_FUNC(ShaderPresets_Stop) {
  Caller call(ctx, base, addr::ShaderPresets_Stop);
  call(addr::EffectShader_FreePresets1);
  call(addr::EffectShader_FreePresets2);
  call(addr::LayeredShader_FreePresets);
}

// The entry routines the material type table holds.
PPC_FUNC(EffectShader_BeginDrawThunk) { TailA(ctx, base, addr::EffectShader_BeginDraw); }
PPC_FUNC(EffectShader_SetParamThunk1) { TailA(ctx, base, addr::EffectShader_SetParam1); }
PPC_FUNC(EffectShader_SetParamThunk2) { TailA(ctx, base, addr::EffectShader_SetParam2); }
PPC_FUNC(EffectShader_SaveThunk) { TailA(ctx, base, addr::EffectShader_Save); }
PPC_FUNC(EffectShader_SetParamThunk3) { TailA(ctx, base, addr::EffectShader_SetParam3); }
PPC_FUNC(EffectShader_GetParamThunk1) { TailA(ctx, base, addr::EffectShader_GetParam1); }
PPC_FUNC(EffectShader_GetParamThunk2) { TailA(ctx, base, addr::EffectShader_GetParam2); }
PPC_FUNC(EffectShader_GetParamThunk3) { TailA(ctx, base, addr::EffectShader_GetParam); }

}  // namespace guest
