// Vertex declaration cache entries: the element counts, types, offsets and sizes a 16-byte vertex format key
// describes, and the reset of the cache during device set-up.
#include "guest/platform/targets/targets_common.h"

namespace guest {

namespace vertex_decl_cache_detail {

// Expands a 16-byte vertex format key into a cache entry, and resets the cache and two default
// keys. The key's first 64-bit word holds sixteen 4-bit component counts, the second sixteen 4-bit
// types; VertexDeclCache_BuildEntry walks both in step, places the elements one after another and
// records offsets, sizes and the stride. Guest tables supply size and alignment.
constexpr uint32_t kElementSizes = 0x8201B0D8u;       // 5 bytes per type, by component count
constexpr uint32_t kElementAlignments = 0x8201B120u;  // 1 byte per type
constexpr uint32_t kVertexDeclCache = 0x83E5EB20u;
constexpr uint32_t kVertexDeclCacheOrder = 0x83E5EDE0u;
constexpr uint32_t kDefaultKeyA = 0x83E5EDE8u;
constexpr uint32_t kDefaultKeyB = 0x83E5EDF8u;

}  // namespace vertex_decl_cache_detail

// VertexDeclCache_BuildEntry(entry r3, key r4).
PPC_FUNC(VertexDeclCache_BuildEntry) {
  using namespace targets;
  namespace V = vertex_decl_cache_detail;
  const uint32_t e = ctx.r3.u32, key = ctx.r4.u32;
  const uint64_t a = vela::Load64(base, key), b = vela::Load64(base, key + 8);
  vela::Store64(base, e, a);
  vela::Store64(base, e + 8, b);
  uint32_t offset = 0, mask = 0, largest = 1;
  for (uint32_t i = 0; i < 16; ++i) {
    // A first word of 0x4003 means 3 components in element 0 and 4 in element 3, which gives mask
    // 9.
    const uint32_t c = uint32_t(a >> (4 * i)) & 0xFu, t = uint32_t(b >> (4 * i)) & 0xFu;
    if (c == 0) {
      vela::Store8(base, e + 20 + i, 0);
      vela::Store8(base, e + 36 + i, 0);
      vela::Store8(base, e + 52 + i, uint8_t(offset));
      vela::Store8(base, e + 68 + i, 0);
      continue;
    }
    vela::Store8(base, e + 20 + i, uint8_t(c));
    vela::Store8(base, e + 36 + i, uint8_t(t));
    mask |= 1u << i;
    const uint32_t align = vela::Load8(base, GA(V::kElementAlignments) + t);
    if (align > largest) largest = align;
    // Rounds up by mask, so alignments must be powers of two: offset 13 with alignment 4 becomes
    // 16.
    offset = (offset + align - 1) & (0u - align);
    vela::Store8(base, e + 52 + i, uint8_t(offset));
    // Five bytes per type fit counts 0 to 4; a larger count would read the next type's row.
    const uint32_t size = vela::Load8(base, GA(V::kElementSizes) + 5 * t + c);
    vela::Store8(base, e + 68 + i, uint8_t(size));
    offset += size;
  }
  vela::Store16(base, e + 16, uint16_t(mask));
  vela::Store8(base, e + 19, uint8_t(largest));
  // 30 bytes with alignment 4 give a stride of 32; it is kept in one byte, so it must stay below
  // 256.
  vela::Store8(base, e + 18, uint8_t((offset + largest - 1) & ((0u - largest) & 0xFFu)));
}

PPC_FUNC(VertexDeclCache_Init) {
  using namespace targets;
  namespace V = vertex_decl_cache_detail;
  vela::Store64(base, GA(V::kDefaultKeyA), 0x0000000200004003ull);
  vela::Store64(base, GA(V::kDefaultKeyA) + 8, 0x0000000A0000400Aull);
  vela::Store64(base, GA(V::kDefaultKeyB), 0x0000000000004003ull);
  vela::Store64(base, GA(V::kDefaultKeyB) + 8, 0x000000000000400Aull);
  vela::GuestFill(base, GA(V::kVertexDeclCache), 0, 704);
  for (uint32_t i = 0; i < 8; ++i) vela::Store8(base, GA(V::kVertexDeclCacheOrder) + i, uint8_t(i));
}

}  // namespace guest
