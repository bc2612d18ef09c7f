// The size scaling of an emitter definition: its size key's three values scaled by the game's size factor,
// and the bounding-radius margin, the largest scaled size plus the length of the size jitter extent.
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "guest/presentation/effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_emitter_sizes {

constexpr uint32_t kSizeJitter = 144, kSizeValues[] = {272, 288, 304}, kRadiusMargin = 468;
constexpr uint32_t kSizeFactor = 0x820258B0u, kAddend = 0x8200DAF0u, kOnes = 0x8200DB00u, kHalves = 0x8200DB20u;

float Mul(float a, float b) { return VectorOp(a, b, [](float x, float y) { return x * y; }); }
float Plus(float a, float b) { return VectorOp(a, b, [](float x, float y) { return x + y; }); }

// The length of lanes x, y and z as the vector unit takes it: the reciprocal square root estimate, then one
// Newton-Raphson step on the square root. A sum equal to the addend gives the addend.
float Length(const uint8_t* base, const Vec4& v) {
  const float a = vela::LoadFloat(base, GA(kAddend)), c1 = vela::LoadFloat(base, GA(kOnes));
  const float c2 = vela::LoadFloat(base, GA(kHalves));
  const float d = Plus(Plus(Plus(Mul(v.e[0], v.e[0]), Mul(v.e[1], v.e[1])), Mul(v.e[2], v.e[2])), a);
  if (d == a) return a;
  const float r = FlushDenormal(1.0f / std::sqrt(d));
  const float s = VectorMadd(d, r, a), h = VectorMadd(s, c2, a);
  const float e = VectorMadd(-r, s, c1);
  return VectorMadd(e, h, s);
}

// The larger of two lengths; an unordered pair gives the second.
float Larger(float first, float second) { return first > second ? first : second; }

}  // namespace effects_emitter_sizes

PPC_FUNC(EmitterDef_ScaleSizes) {
  namespace es = effects_emitter_sizes;
  const uint32_t def = ctx.r3.u32;
  const float k = vela::LoadFloat(base, GA(es::kSizeFactor));
  const Vec4 addend = LoadVec(base, GA(es::kAddend));
  float lengths[3];
  for (int i = 0; i < 3; ++i) {
    Vec4 v = LoadVec(base, def + es::kSizeValues[i]);
    for (int lane = 0; lane < 4; ++lane) v.e[lane] = VectorMadd(v.e[lane], k, addend.e[lane]);
    StoreVec(base, def + es::kSizeValues[i], v);
    lengths[i] = es::Length(base, v);
  }
  const float m = es::Larger(es::Larger(lengths[0], lengths[1]), lengths[2]);
  const float j = es::Length(base, LoadVec(base, def + es::kSizeJitter));
  vela::StoreFloat(base, def + es::kRadiusMargin, ConsoleNaN(m + j));
}

}  // namespace guest
