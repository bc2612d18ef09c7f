// The start-up initialiser pair engine.
#include "guest/core/init_pair.h"

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// Stores label addresses in guest pointer tables and reads them back to assemble items whose bytes
// depend on them. The builder walks its items in order, has a computed item's staging bytes
// composed when its guard bit is clear, and copies staging or constant bytes to the destination.
// The pointer tables must be filled before the first build, because a set guard bit keeps later
// runs from composing again.
void InitPair_FillTable(uint8_t* base, uint32_t table, std::span<const uint32_t> labels) {
  const uint32_t at = GA(table);
  for (uint32_t i = 0; i < labels.size(); ++i) vela::Store32(base, at + 4 * i, GA(labels[i]));
}

namespace init_pair_detail {

uint32_t Label(uint8_t* base, const InitPair& pair, uint8_t table, uint16_t label) {
  return vela::Load32(base, GA(pair.tables[table]) + 4u * label);
}

void Compose(uint8_t* base, const InitPair& pair, const InitItem& item, uint32_t staging) {
  for (const InitField& field : item.fields) {
    const uint32_t at = staging + field.offset;
    switch (field.kind) {
      case InitField::kOffset:
        // The subtraction wraps, so a label 4 bytes below its base is stored as 0xFFFC.
        vela::Store16(base, at,
                      uint16_t(Label(base, pair, field.table, field.label) - Label(base, pair, field.table, field.base)));
        break;
      case InitField::kAddressWord:
        vela::Store32(base, at, Label(base, pair, field.table, field.label));
        break;
      case InitField::kAddressBytes: {
        const uint32_t value = Label(base, pair, field.table, field.label);
        // The shifts run 24, 16, 8, 0, so 0x82001234 is written as 82 00 12 34.
        for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, at + i, uint8_t(value >> (24 - 8 * i)));
        break;
      }
      case InitField::kConstant8:
        vela::Store8(base, at, uint8_t(field.label));
        break;
      case InitField::kConstant16:
        vela::Store16(base, at, field.label);
        break;
    }
  }
}

}  // namespace init_pair_detail

void InitPair_BuildItems(Caller& call, uint8_t* base, const InitPair& pair, std::span<const InitItem> items) {
  for (const InitItem& item : items) {
    if (item.kind == InitItem::kEmpty) continue;
    const uint32_t source = GA(item.source);
    if (item.kind == InitItem::kComputed) {
      // Guard 37, for example, is bit 5 (mask 0x20) of guard word 1.
      const uint32_t guard = GA(pair.guard_words[item.guard / 32]);
      const uint32_t bit = 1u << (item.guard % 32);
      const uint32_t word = vela::Load32(base, guard);
      if ((word & bit) == 0) {
        vela::Store32(base, guard, word | bit);
        init_pair_detail::Compose(base, pair, item, source);
      }
    }
    const uint32_t destination = GA(item.address);
    // A length of 0 also lands here and writes nothing, without a guest call.
    if (item.length < 6) {
      for (uint32_t i = 0; i < item.length; ++i) vela::Store8(base, destination + i, vela::Load8(base, source + i));
    } else {
      call(pair.memory_copy, {destination, source, item.length});
    }
  }
}

}  // namespace guest
