// The engine's two random generators: the shared MT19937 state, and the caller-owned additive lagged
// Fibonacci generator (v(t) = v(t-31) + v(t-8)) with its shared index tables.
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"

namespace guest::random_detail {

// Produces pseudo-random words from two independent generators whose state lives in guest memory.
// The first has a single state: seeding fills its 624 words and marks them as used up, so the next
// draw regenerates the block and then serves one word per call. The second works on a 128-byte
// record passed in by the caller, 31 words plus the current index at offset 124, which has to be
// seeded before it is stepped.
constexpr uint32_t kState = 0x83E38D40;  // mt[0..623]
constexpr uint32_t kSeedWord = 0x83E39700;
constexpr uint32_t kIndex = 0x83A388C0;
constexpr uint32_t kMag01 = 0x83A388C4;
constexpr int32_t kN = 624;
constexpr int32_t kM = 397;
constexpr int32_t kUnseeded = 625;

constexpr uint32_t kNextIndex = 0x83A388D0;
constexpr uint32_t kLagIndex = 0x83A38950;
constexpr uint32_t kCrcTable = 0x8200DBE0;
constexpr uint32_t kAdditiveWords = 31;
constexpr uint32_t kAdditiveLag = 24;
constexpr uint32_t kAdditiveSalt = 0xBA53BA11u;

uint32_t Mt(uint8_t* base, int32_t k) { return vela::Load32(base, GA(kState) + 4u * uint32_t(k)); }
void SetMt(uint8_t* base, int32_t k, uint32_t v) { vela::Store32(base, GA(kState) + 4u * uint32_t(k), v); }

uint32_t Twist(uint8_t* base, uint32_t upper, uint32_t lower, uint32_t far) {
  const uint32_t y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
  return far ^ (y >> 1) ^ vela::Load32(base, GA(kMag01) + 4u * (y & 1u));
}

// Works in place and in ascending order: up to word 226 the partner 397 places on is still old,
// after that it is one already renewed in this pass, and the last word uses the new word 0.
void Regenerate(uint8_t* base) {
  int32_t k = 0;
  for (; k < kN - kM; ++k) SetMt(base, k, Twist(base, Mt(base, k), Mt(base, k + 1), Mt(base, k + kM)));
  for (; k < kN - 1; ++k) SetMt(base, k, Twist(base, Mt(base, k), Mt(base, k + 1), Mt(base, k + kM - kN)));
  SetMt(base, kN - 1, Twist(base, Mt(base, kN - 1), Mt(base, 0), Mt(base, kM - 1)));
}

// One step of the additive generator on the state at `state`; returns the value produced.
uint32_t AdditiveStep(uint8_t* base, uint32_t state) {
  // Slot i holds the previous value, so the next slot holds the oldest, v(t-31). For i = 10 that
  // is slot 11, and the lag slot is (10 + 24) % 31 = 3, seven behind slot 10: v(t-8).
  const int32_t i = vela::LoadS32(base, state + 124);
  const int32_t n = vela::LoadS32(base, GA(kNextIndex) + 4u * uint32_t(i));
  const int32_t m = vela::LoadS32(base, GA(kLagIndex) + 4u * uint32_t(i));
  vela::Store32(base, state + 124, uint32_t(n));
  const uint32_t value = vela::Load32(base, state + 4u * uint32_t(n)) + vela::Load32(base, state + 4u * uint32_t(m));
  vela::Store32(base, state + 4u * uint32_t(n), value);
  return value;
}

}  // namespace guest::random_detail

namespace guest {

PPC_FUNC(Random_Seed) {
  using namespace random_detail;
  uint32_t s = ctx.r3.u32;
  if (s != 0) {
    vela::Store32(base, GA(kSeedWord), s);
  } else {
    s = vela::Load32(base, GA(kSeedWord));
    if (s == 0) {
      CallA(ctx, base, addr::Time_Seconds, addr::Random_Seed);
      s = ctx.r3.u32;
    }
  }
  for (int32_t i = 0; i < kN; ++i) {
    // Each state word joins the upper halves of two successive congruential values: seed 1 has
    // upper half 0, the step gives 69070 (0x10DCE), and word 0 becomes 0x00000001.
    uint32_t word = s & 0xFFFF0000u;
    s = 69069u * s + 1u;
    vela::Store32(base, GA(kSeedWord), s);
    word |= s >> 16;
    SetMt(base, i, word);
    s = 69069u * s + 1u;
  }
  // A later call with seed 0 carries on from this word, and takes the clock only if it is 0.
  vela::Store32(base, GA(kSeedWord), s + 1u);
  vela::Store32(base, GA(kIndex), uint32_t(kN));
}

PPC_FUNC(Random_Next) {
  using namespace random_detail;
  int32_t index = vela::LoadS32(base, GA(kIndex));
  if (index >= kN) {
    if (index == kUnseeded) {
      ctx.r3.u64 = 0;
      CallA(ctx, base, addr::Random_Seed, addr::Random_Next);
    }
    Regenerate(base);
    index = 0;
  }
  uint32_t y = Mt(base, index);
  vela::Store32(base, GA(kIndex), uint32_t(index + 1));
  y ^= y >> 11;
  // The shift leaves the low seven bits zero, so the low 0x7F of the mask has no effect.
  y ^= (y << 7) & 0x9D2C56FFu;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  ctx.r3.u64 = y;
}

PPC_FUNC(AdditiveRandom_Seed) {
  using namespace random_detail;
  const uint32_t state = ctx.r3.u32;
  const uint32_t seed = ctx.r4.u32;
  // The -1 marks tables not built yet; building sets entry 0 to 1, so it happens once.
  if (vela::LoadS32(base, GA(kNextIndex)) == -1) {
    for (uint32_t i = 0; i < kAdditiveWords; ++i) {
      vela::Store32(base, GA(kNextIndex) + 4u * i, (i + 1) % kAdditiveWords);
      vela::Store32(base, GA(kLagIndex) + 4u * i, (i + kAdditiveLag) % kAdditiveWords);
    }
  }
  const uint32_t f = seed ^ kAdditiveSalt;
  // Folds the four bytes into a starting entry: seed 0 gives 0xBA ^ 0x53 ^ 0xBA ^ 0x11 = 0x42.
  const uint32_t b = (f ^ (f >> 8) ^ (f >> 16) ^ (f >> 24)) & 0xFFu;
  for (uint32_t k = 0; k < kAdditiveWords; ++k) {
    vela::Store32(base, state + 4 * k, vela::Load32(base, GA(kCrcTable) + 4u * ((b + k) & 0xFFu)));
  }
  vela::Store32(base, state, vela::Load32(base, state) ^ f);
  for (uint32_t k = 1; k < kAdditiveWords; ++k) {
    vela::Store32(base, state + 4 * k, vela::Load32(base, state + 4 * k) ^ vela::Load32(base, state + 4 * (k - 1)));
  }
  vela::Store32(base, state + 124, 0);
  // One full round rewrites each of the 31 words once and brings the index back to 0.
  for (uint32_t k = 0; k < kAdditiveWords; ++k) AdditiveStep(base, state);
}

}  // namespace guest
