// The font definition file's preparation once it is read whole: its 16-bit fields turned from the file's
// little-endian order into the guest's, and its page words cleared before the pages are loaded.
#include <cstdint>

#include "guest/ui_scripts/fonts/fonts.h"
#include "guest/ui_scripts/fonts/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace font_definition_detail {

void Swap16(uint8_t* base, uint32_t address) {
  vela::Store16(base, address, __builtin_bswap16(vela::Load16(base, address)));
}

}  // namespace font_definition_detail

// (definition r3): the P page words from +140 are 0 (P = byte +3; none for P = 0).
PPC_FUNC(FontDefinition_ClearPageSlots) {
  using fonts::Definition;
  const uint32_t definition = ctx.r3.u32;
  const uint32_t pages = vela::Load8(base, definition + Definition::page_count);
  for (uint32_t i = 0; i < pages; ++i) vela::Store32(base, definition + Definition::page_words + 4 * i, 0);
}

// (definition r3): the glyph and kerning counts, the 64 glyph buckets, the four 16-bit fields of every glyph
// record and the three of every kerning pair turned into the guest's order, in place. The counts are turned
// first, so the records are found by the counts as the guest reads them.
PPC_FUNC(FontDefinition_SwapFields) {
  using font_definition_detail::Swap16;
  using fonts::Definition;
  const uint32_t definition = ctx.r3.u32;
  Swap16(base, definition + Definition::glyph_count);
  Swap16(base, definition + Definition::pair_count);
  for (uint32_t b = 0; b < Definition::kBuckets; ++b) Swap16(base, definition + Definition::buckets + 2 * b);
  const uint32_t pages = vela::Load8(base, definition + Definition::page_count);
  const uint32_t glyphs = vela::Load16(base, definition + Definition::glyph_count);
  const uint32_t pairs = vela::Load16(base, definition + Definition::pair_count);
  const uint32_t first_glyph = definition + Definition::page_words + 4 * pages;
  for (uint32_t g = 0; g < glyphs; ++g) {
    const uint32_t glyph = first_glyph + Definition::kGlyphSize * g;
    for (const uint32_t field : {0u, 2u, 4u, 6u}) Swap16(base, glyph + field);
  }
  const uint32_t first_pair = first_glyph + Definition::kGlyphSize * glyphs;
  for (uint32_t k = 0; k < pairs; ++k) {
    const uint32_t pair = first_pair + Definition::kPairSize * k;
    for (const uint32_t field : {0u, 2u, 4u}) Swap16(base, pair + field);
  }
}

}  // namespace guest
