// The effect shader's parameters by number (933 to 1166): the reader that gives every field of the record as
// a 32-bit value (a float as its bits, fixed-point sampler values and colour bytes scaled to floats, the
// GL-style render-state codes back as the small indices the setters take), and the setters' code tables that
// turn those indices into the codes the record stores.
#include <bit>
#include <cstdint>

#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_shader_params_detail {

using namespace shaders::effect;

constexpr uint32_t kFixedScale = 0x82001A1Cu;  // C1: the samplers' fixed-point values
constexpr uint32_t kByteScale = 0x8200E1FCu;   // C2: colour bytes

constexpr uint32_t kFirst = 933, kVectorsFirst = 935, kSamplersFirst = 953, kStateFirst = 1145, kLast = 1166;

constexpr uint16_t kCullCodes[4] = {0, 0x0404, 0x0405, 0x0408};

// A stored factor code as the index of the reader's effect type's order.
using FactorIndex = uint32_t (*)(uint32_t code);

uint32_t Scaled(const uint8_t* base, int32_t value, uint32_t scale_at) {
  const double product = MulS(double(value), double(vela::LoadFloat(base, GA(scale_at))));
  return std::bit_cast<uint32_t>(float(product));
}

uint32_t Bit(uint8_t byte, uint32_t bit) { return (byte >> bit) & 1u; }

// Selector s (0..23) of the sampler record at `s_at`.
uint32_t SamplerParam(const uint8_t* base, uint32_t s_at, uint32_t s) {
  auto byte = [&](uint32_t offset) { return vela::Load8(base, s_at + offset); };
  const uint32_t b = vela::Load16(base, s_at + kValueB);
  switch (s) {
    case 0: return Scaled(base, int32_t(vela::Load16(base, s_at + kValueA)), kFixedScale);
    case 1: return Scaled(base, int32_t(b), kFixedScale);
    case 2: return Scaled(base, (byte(kSamplerWord) >> 4) == 0 ? int32_t(b) : int32_t(b | 0xFFFFF000u), kFixedScale);
    case 3: case 4: case 5: return uint32_t(byte(kAddressU + (s - 3))) - 1u;
    case 6: case 7: case 8: return Scaled(base, byte(kBorder + 1 + (s - 6)), kByteScale);
    case 9: return Scaled(base, byte(kBorder), kByteScale);
    case 10: return byte(13);
    case 11: return byte(14);
    case 12: case 13: case 14: return Bit(byte(15), s - 12);
    case 15: { const uint8_t f = byte(kMinFilter); return f == 2 ? 1 : f == 7 ? 2 : 0; }
    case 16: { const uint8_t f = byte(kMagFilter); return f == 2 ? 1 : f == 4 ? 2 : 0; }
    case 17: return byte(kMipFilter) == 2 ? 1 : 0;
    case 18: return uint32_t(byte(19)) - 1u;
    case 19: return byte(20);
    default: return Bit(byte(21), s - 20);
  }
}

// Numbers 1145..1166, with the factor decode of the reader's effect type.
uint32_t StateParam(const uint8_t* base, uint32_t r, uint32_t n, FactorIndex factor) {
  auto byte = [&](uint32_t offset) { return vela::Load8(base, r + offset); };
  auto half = [&](uint32_t offset) { return uint32_t(vela::Load16(base, r + offset)); };
  switch (n) {
    case 1145: return vela::Load32(base, r + kScalar);
    case 1146: return byte(kShaderByte);
    case 1147: return render_blocks::BlendEquation_ToIndex(half(kColourEquation));
    case 1148: return factor(half(kColourSource));
    case 1149: return factor(half(kColourDest));
    case 1150: return render_blocks::BlendEquation_ToIndex(half(kAlphaEquation));
    case 1151: return factor(half(kAlphaSource));
    case 1152: return factor(half(kAlphaDest));
    case 1153: case 1154: case 1155: return Scaled(base, byte(kBlendConstant + 1 + (n - 1153)), kByteScale);
    case 1156: return Scaled(base, byte(kBlendConstant), kByteScale);
    case 1157: { const uint32_t code = half(kLogicOp); return code == 0 ? 0 : code - 0x14FFu; }
    case 1158: return half(kDepthCompare) - 0x0200u;
    case 1159: case 1160: case 1161: return Bit(byte(kWriteEnables + 1 + (n - 1159)), 0);
    case 1162: return Bit(byte(kWriteEnables), 0);
    case 1163: return byte(kFlag311) != 0 ? 1 : 0;
    case 1165: return byte(kFlag312) != 0 ? 1 : 0;
    case 1166: return byte(kFlag313) != 0 ? 1 : 0;
    default: return 0;  // 1164, the cull face: no stored code reads back as anything but 0
  }
}

uint32_t GetParam(const uint8_t* base, uint32_t r, uint32_t n, FactorIndex factor) {
  if (n < kFirst || n > kLast) return 0;
  if (n == kFirst) return 1;
  if (n == kFirst + 1) return vela::Load32(base, r + kMode);
  if (n < kSamplersFirst) {
    // Vector 0 x..w, vectors 1 and 2 x..z, vectors 3 and 4 x..w.
    constexpr uint32_t kVectorFields[18] = {0, 4, 8, 12, 16, 20, 24, 32, 36, 40, 48, 52, 56, 60, 64, 68, 72, 76};
    return vela::Load32(base, r + kVectorFields[n - kVectorsFirst]);
  }
  if (n < kStateFirst) {
    const uint32_t k = (n - kSamplersFirst) / kSamplerSize, s = (n - kSamplersFirst) % kSamplerSize;
    return SamplerParam(base, r + kSamplers + kSamplerSize * k, s);
  }
  return StateParam(base, r, n, factor);
}

}  // namespace effect_shader_params_detail

PPC_FUNC(EffectShader_GetParam) {
  using namespace effect_shader_params_detail;
  ctx.r3.u64 = GetParam(base, ctx.r3.u32, ctx.r4.u32, render_blocks::BlendFactor_ToIndexPaired);
}

// The readers of the other two effect types: the first decodes factors as this one does, the second with
// the exact inverse of BlendFactor_ToCode, the order its setter uses.
PPC_FUNC(EffectShader_GetParam1) {
  using namespace effect_shader_params_detail;
  ctx.r3.u64 = GetParam(base, ctx.r3.u32, ctx.r4.u32, render_blocks::BlendFactor_ToIndexPaired);
}

PPC_FUNC(EffectShader_GetParam2) {
  using namespace effect_shader_params_detail;
  ctx.r3.u64 = GetParam(base, ctx.r3.u32, ctx.r4.u32, render_blocks::BlendFactor_ToIndexNatural);
}

PPC_FUNC(BlendEquation_ToCode) { ctx.r3.u64 = render_blocks::BlendEquation_FromIndex(ctx.r3.u32); }

PPC_FUNC(BlendFactor_ToCode) { ctx.r3.u64 = render_blocks::BlendFactor_FromIndexNatural(ctx.r3.u32); }

PPC_FUNC(CullFace_ToCode) {
  using namespace effect_shader_params_detail;
  const uint32_t i = ctx.r3.u32;
  ctx.r3.u64 = i < 4 ? kCullCodes[i] : 0x0405u;
}

}  // namespace guest
