// The stage block's code maps: blend equations and factors between the indices of its parameters and the
// OpenGL numbers it stores, and a texture stage's stored filter and address codes to the device's values.
#include <cstdint>

#include "guest/assets/render_blocks/render_blocks.h"

namespace guest {
namespace render_blocks {

namespace {

constexpr uint16_t kEquations[] = {0x8006, 0x8007, 0x8008, 0x800A, 0x800B, 0xF005, 0xF006, 0xF007};
constexpr uint16_t kPairedFactors[] = {0x0000, 0x0001, 0x0300, 0x0301, 0x0306, 0x0307, 0x0302, 0x0303,
                                       0x0304, 0x0305, 0x0308, 0x8001, 0x8002, 0x8003, 0x8004};
constexpr uint16_t kNaturalFactors[] = {0x0000, 0x0001, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305,
                                        0x0306, 0x0307, 0x0308, 0x8001, 0x8002, 0x8003, 0x8004};
// Stored address codes 1 to 8 as device clamp codes.
constexpr uint8_t kAddressCodes[] = {0, 1, 2, 6, 2, 3, 7, 3};

template <size_t N>
uint32_t FromIndex(const uint16_t (&table)[N], uint32_t index, uint32_t otherwise) {
  return index < N ? table[index] : otherwise;
}

// A code not in the table reads back as index 0.
template <size_t N>
uint32_t ToIndex(const uint16_t (&table)[N], uint32_t code) {
  for (uint32_t i = 0; i < N; ++i) {
    if (table[i] == (code & 0xFFFFu)) return i;
  }
  return 0;
}

}  // namespace

uint32_t BlendEquation_FromIndex(uint32_t index) { return FromIndex(kEquations, index, 0x8006); }
uint32_t BlendEquation_ToIndex(uint32_t code) { return ToIndex(kEquations, code); }
uint32_t BlendFactor_FromIndexPaired(uint32_t index) { return FromIndex(kPairedFactors, index, 0); }
uint32_t BlendFactor_ToIndexPaired(uint32_t code) { return ToIndex(kPairedFactors, code); }
uint32_t BlendFactor_ToIndexNatural(uint32_t code) { return ToIndex(kNaturalFactors, code); }
uint32_t BlendFactor_FromIndexNatural(uint32_t index) { return FromIndex(kNaturalFactors, index, 0); }

}  // namespace render_blocks

PPC_FUNC(TexFilter_FromStored) { ctx.r3.u64 = (ctx.r3.u32 & 0xFFu) == 1 ? 0 : 1; }

PPC_FUNC(TexAddress_FromStored) {
  const uint32_t i = (ctx.r3.u32 & 0xFFu) - 1;
  ctx.r3.u64 = i < 8 ? render_blocks::kAddressCodes[i] : 0;
}

}  // namespace guest
