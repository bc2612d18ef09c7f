// The layouts of the material shaders' records as their routines see them, the game constants they read, and
// the two vector-unit operations the parameter setters and the draw set-up use on whole 16-byte vectors.
#pragma once

#include <bit>
#include <cstdint>

#include "guest/assets/vectors/lanes.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::shaders {

// Game constants (read where the game keeps them).
inline constexpr uint32_t kNeutralAdd = 0x8200DAF0u;  // N0
inline constexpr uint32_t kNeutralMul = 0x8200DB00u;  // N1
inline constexpr uint32_t kFloatUnit = 0x82000A30u;  // the alpha threshold, the effect shader's scalar
inline constexpr uint32_t kFloatFiller = 0x82000AA0u;
inline constexpr uint32_t kLaneSelectMask = 0x8200DB80u;
inline constexpr uint32_t kLanePermute1 = 0x8200DAD0u, kLanePermute2 = 0x8200DAC0u;
inline constexpr uint32_t kAlphaPermute = 0x8200DA70u;

// The material the shader belongs to.
inline constexpr uint32_t kMaterialSortClass = 13, kMaterialTintNeeded = 14;
inline constexpr uint32_t kMaterialTexture0 = 28, kMaterialTextureMatrix0 = 60;
inline constexpr uint32_t kMaterialName = 128;
inline constexpr uint32_t kTextureAlphaKind = 104, kTextureHeader = 4;

// BasicShader (112 bytes).
namespace basic {
inline constexpr uint32_t kSize = 112;
inline constexpr uint32_t kOwner = 0, kTransform = 4, kTint = 5;
inline constexpr uint32_t kM1 = 16, kM2 = 32, kM3 = 48, kTintColour = 64;
inline constexpr uint32_t kTintLevel = 80, kAlpha = 84, kSpare = 88, kBlend = 92;
inline constexpr uint32_t kDepthWrite = 96, kColourWrite = 97, kQuietSwitch = 98;
inline constexpr uint32_t kDepthCompare = 100, kCull = 104;
inline constexpr uint32_t kAddressU = 108, kAddressV = 109, kSampling0 = 110, kSampling1 = 111;
}  // namespace basic

// The per-draw record of the model drawing code.
inline constexpr uint32_t kDrawD0 = 0, kDrawD1 = 16, kDrawTexture = 72;

// ShaderRenderDefaults: filled at start-up, read by the basic shader's draw.
inline constexpr uint32_t kRenderDefaults = 0x83E5F3FCu;
inline constexpr uint32_t kDefaultsCullSwitch = 1, kDefaultsCullRestore = 4, kDefaultsCullKind1 = 8;

// The preset arrays, five record words each.
inline constexpr uint32_t kEffectPresets1 = 0x83E5FA60u, kEffectPresets2 = 0x83E5FA74u;
inline constexpr uint32_t kLayeredPresets = 0x83E5FA88u;
inline constexpr uint32_t kPresetCount = 5;

// The resource allocator's entries and the shaders' allocation.
inline constexpr uint32_t kAllocEntry = 0, kFreeEntry = 4;
inline constexpr uint32_t kShaderAlignment = 16, kShaderTag = 19;

// A vector as its 16 bytes in guest order.
struct VecBytes {
  uint8_t b[16];
};

inline VecBytes LoadVecBytes(const uint8_t* base, uint32_t address) {
  VecBytes v;
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 16; ++i) v.b[i] = vela::Load8(base, a + i);
  return v;
}
inline void StoreVecBytes(uint8_t* base, uint32_t address, const VecBytes& v) {
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 16; ++i) vela::Store8(base, a + i, v.b[i]);
}
// (value, filler, filler, filler) as four big-endian floats.
inline VecBytes SplatLane0(uint32_t value, uint32_t filler) {
  VecBytes v;
  for (uint32_t e = 0; e < 4; ++e) {
    const uint32_t bits = e == 0 ? value : filler;
    for (uint32_t j = 0; j < 4; ++j) v.b[4 * e + j] = uint8_t(bits >> (24 - 8 * j));
  }
  return v;
}

// The vector select: every bit whose mask bit is 1 comes from `b`, the others from `a`.
inline VecBytes SelectBits(const VecBytes& a, const VecBytes& b, const VecBytes& mask) {
  VecBytes out;
  for (uint32_t i = 0; i < 16; ++i) out.b[i] = uint8_t((a.b[i] & ~mask.b[i]) | (b.b[i] & mask.b[i]));
  return out;
}
// The vector permute of two vectors: result byte i is byte (control byte i AND 31) of a's 16 bytes then b's.
inline VecBytes PermuteBytes(const VecBytes& a, const VecBytes& b, const VecBytes& control) {
  VecBytes out;
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t k = control.b[i] & 31u;
    out.b[i] = k < 16 ? a.b[k] : b.b[k - 16];
  }
  return out;
}

// The four floats of a vector's bytes.
inline Vec4 VecOfBytes(const VecBytes& v) {
  Vec4 out;
  for (int i = 0; i < 4; ++i) {
    const uint32_t bits = uint32_t(v.b[4 * i]) << 24 | uint32_t(v.b[4 * i + 1]) << 16 |
                          uint32_t(v.b[4 * i + 2]) << 8 | v.b[4 * i + 3];
    out.e[i] = std::bit_cast<float>(bits);
  }
  return out;
}

// a × b + c on the vector unit, the product rounded before the sum.
inline Vec4 MulThenAdd(const Vec4& a, const Vec4& b, const Vec4& c) { return vectors::Add(vectors::Mul(a, b), c); }

}  // namespace guest::shaders

namespace guest::shaders::effect {

// EffectShader (320 bytes).
inline constexpr uint32_t kSize = 320;
inline constexpr uint32_t kVector0 = 0, kVector1 = 16, kVector2 = 32, kVector3 = 48, kVector4 = 64;
inline constexpr uint32_t kOwner = 80, kMode = 84, kSamplers = 88, kSamplerSize = 24, kSamplerCount = 8;
inline constexpr uint32_t kScalar = 280;
inline constexpr uint32_t kColourEquation = 284, kColourSource = 286, kColourDest = 288;
inline constexpr uint32_t kAlphaEquation = 290, kAlphaSource = 292, kAlphaDest = 294;
inline constexpr uint32_t kBlendConstant = 296, kWriteEnables = 300;
inline constexpr uint32_t kCullFace = 304, kDepthCompare = 306, kLogicOp = 308;
inline constexpr uint32_t kShaderByte = 310, kFlag311 = 311, kFlag312 = 312, kFlag313 = 313;

// EffectShaderSampler (24 bytes).
inline constexpr uint32_t kValueA = 0, kValueB = 2, kBorder = 4, kSamplerWord = 8;
inline constexpr uint32_t kAddressU = 10, kAddressV = 11, kAddressW = 12;
inline constexpr uint32_t kMinFilter = 16, kMagFilter = 17, kMipFilter = 18;
inline constexpr uint32_t kSamplerBytesFirst = 10, kSamplerBytesCount = 12;  // +10..+21

}  // namespace guest::shaders::effect
