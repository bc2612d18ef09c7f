// The combiner block's defaults and the fix-up that makes the five preset blocks out of blocks that have just
// received them.
#include <cstdint>
#include <initializer_list>

#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {
namespace render_blocks {

namespace combiner_block_detail {

using namespace combiner;

// The address moves on 4 bytes per value, so a list fills adjacent word fields in order; a byte
// field between them needs its own store.
void Words(uint8_t* base, uint32_t at, std::initializer_list<uint32_t> words) {
  for (const uint32_t w : words) {
    vela::Store32(base, at, w);
    at += 4;
  }
}

// Writes the stored form directly instead of going through Set, so coded fields take codes rather
// than parameter values, and neither range checks nor SyncOwner run.
void Defaults(uint8_t* base, uint32_t block) {
  const uint32_t one = vela::Load32(base, GA(kOne));
  Words(base, block + kChannelCount, {0, 1, 1, 0});
  for (uint32_t u = 0; u < kUnitCount; ++u) {
    const uint32_t unit = block + kUnits + kUnitSize * u;
    vela::Store8(base, unit + kPairFlag0, 1);
    vela::Store32(base, unit + kPairColour0, 0x00000000u);
    vela::Store8(base, unit + kPairFlag1, 1);
    vela::Store32(base, unit + kPairColour1, 0xFFFFFFFFu);
    for (const uint32_t control : {unit + kControl0, unit + kControl1}) {
      vela::Store8(base, control, 0);
      vela::Store8(base, control + 1, 0x0F);
      // The closing 2 is a kControlKind code, which Get reads back as value 0.
      Words(base, control + 4, {0, 1, 0, 2});
    }
  }
  for (uint32_t s = 0; s < kSamplerCount; ++s) {
    const uint32_t sampler = block + kSamplers + kSamplerSize * s;
    // The first two words are kSwapOneTwo codes: a stored 1 reads back as 2.
    Words(base, sampler, {1, 1, 1, 1, 0});
    vela::Store8(base, sampler + 20, 0);
    vela::Store32(base, sampler + 24, 0);
    vela::Store8(base, sampler + 28, 0);
    vela::Store32(base, sampler + 32, s);
  }
  for (uint32_t g = 0; g < kGeneratorCount8; ++g) {
    const uint32_t generator = block + kGenerators + kGeneratorSize * g;
    vela::Store8(base, generator, 0);
    vela::Store16(base, generator + 2, 1);
    vela::Store16(base, generator + 4, 1);
    // Byte 0 is clear, so the g at +8 reads back as g + 1. For g = 2 the word at +20 is 7. The 60
    // at +40 is the kRate code of value 2.
    Words(base, generator + 8, {g, 0, 0, 5 + g, 0, 0, 3, 5, 60});
    vela::Store8(base, generator + 44, 0);
    vela::Store32(base, generator + 48, 61);
  }
  for (uint32_t e = 0; e < 4; ++e) {
    Words(base, block + kVectors + kVectorSize * e, {e < 2 ? 1u : 0u, one, one, one, one});
  }
  // Four rows of four: the first is the identity, the others repeat 0, 1 or 2 three times and keep
  // 3 last.
  Words(base, block + kSelectors, {0, 1, 2, 3, 0, 0, 0, 3, 1, 1, 1, 3, 2, 2, 2, 3});
  for (uint32_t t = 0; t < kStageCount16; ++t) {
    const uint32_t stage = block + kStages + kStageSize * t;
    const bool first = t == 0, low = t < 8;
    vela::Store8(base, stage, low ? 1 : 0);
    // Stage 3 starts 3, 3, 0 and stage 9 starts 0, 0, 7: the two index fields accept at most 7, so
    // later stages fall back to 0.
    Words(base, stage + 4, {first || !low ? 0 : t, first || !low ? 0 : t, low ? 0u : 7u, 0, 6, 0, 0, 0, 0});
    if (first) {
      Words(base, stage + 40, {15, 15, 15, 8});
    } else {
      Words(base, stage + 40, {0, 12, 8, 15});
    }
    vela::Store8(base, stage + 56, 1);
    Words(base, stage + 60, {0, 0, 0, 0});
    if (first) {
      Words(base, stage + 76, {7, 7, 7, 4});
    } else {
      Words(base, stage + 76, {7, 4, 0, 7});
    }
    vela::Store8(base, stage + 92, 1);
    Words(base, stage + 96, {0, 0});
  }
  for (uint32_t i = 0; i < kIndirectCount4; ++i) Words(base, block + kIndirects + kIndirectSize * i, {0, 0, 0, 0});
  for (uint32_t n = 0; n < kStageCount16; ++n) {
    const uint32_t record = block + kStageIndirects + kStageIndirectSize * n;
    Words(base, record, {0, 0, 0, 0, 0, 0});
    vela::Store8(base, record + 24, 0);
    vela::Store8(base, record + 25, 0);
    vela::Store32(base, record + 28, 0);
  }
  vela::Store32(base, block + kFloatSetting, one);
  // All three bits are set, yet parameter 181 reads 0 because bit 1 is inverted.
  Words(base, block + kBitWord, {7, 0});
  vela::Store8(base, block + kModeFlagA, 1);
  vela::Store8(base, block + kModeFlagB, 0);
  Words(base, block + kModeWord, {0, 0, 4, 5});
  vela::Store8(base, block + 3312, 1);
  vela::Store8(base, block + 3313, 1);
  vela::Store8(base, block + 3314, 1);
  // Limit 3 agrees with the 1 at 3314, which Set turns to 0 for limit 7.
  Words(base, block + 3316, {3, 2});
  vela::Store8(base, block + 3324, 0);
}

// Overwrites selected fields and leaves the rest as received, so the block must be filled first.
void Preset(uint8_t* base, uint32_t block, uint32_t index) {
  Words(base, block + kChannelCount, {1, 1, 2});
  vela::Store8(base, block + 20, 0);
  vela::Store8(base, block + 28, 0);
  vela::Store8(base, block + 36, 1);
  vela::Store8(base, block + 37, 0x0F);
  Words(base, block + 40, {1, 0, 2, 3});
  vela::Store32(base, block + 468, 0);
  vela::Store8(base, block + 1040, 0);
  Words(base, block + 1044, {0, 0, 0});
  Words(base, block + 1080, {15, 2, 10, 4});
  Words(base, block + 1116, {7, 1, 5, 7});
  // A second stage record starts here, 104 bytes after the one at 1040; its inputs again lie at
  // +40 and +76.
  vela::Store8(base, block + 1144, 1);
  Words(base, block + 1148, {0, 0, 7});
  Words(base, block + 1184, {15, 8, 0, 15});
  Words(base, block + 1220, {7, 4, 0, 7});
  if (index == 0) vela::Store8(base, block + 3312, 0);
  // Presets 0 to 2 clear the flag and 3 sets it; preset 4 keeps the received value.
  if (index <= 2) vela::Store8(base, block + kModeFlagA, 0);
  if (index == 3) vela::Store8(base, block + kModeFlagA, 1);
}

}  // namespace combiner_block_detail

}  // namespace render_blocks

PPC_FUNC(CombinerBlock_InitDefaults) {
  render_blocks::combiner_block_detail::Defaults(base, ctx.r3.u32);
}

// The index is read unsigned, so a negative one matches none of the per-preset cases and gets just
// the common changes.
PPC_FUNC(CombinerBlock_ApplyPreset) {
  render_blocks::combiner_block_detail::Preset(base, ctx.r3.u32, ctx.r4.u32);
}

}  // namespace guest
