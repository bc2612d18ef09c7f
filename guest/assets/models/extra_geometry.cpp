// A model's extra geometry: two arrays of three-float vectors of one length, an array of words, one of pairs
// and one of triples of 16-bit values, in one block behind a 48-byte header. The record comes from the game's
// files: counts with bit 31 set, or arrays that run past the model record, leave the record unread.
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::models {

namespace extra_geometry_detail {

inline constexpr uint32_t kType = 79, kHeaderSize = 48;

// Each array: the bytes an entry takes in the block and in the stream, and how many 16-bit or 32-bit items
// of the stream fill the start of an entry.
struct Array {
  uint32_t block_entry, stream_entry, items, item_size;
};
constexpr Array kArrays[] = {
    {16, 12, 3, 4},  // first vectors
    {16, 12, 3, 4},  // second vectors
    {4, 4, 1, 4},    // words
    {6, 4, 2, 2},    // pairs
    {8, 6, 3, 2},    // triples
};
// The header's words: each array's address, and where its count stands (the two vector arrays share one).
constexpr uint32_t kAddressWords[] = {4, 8, 16, 24, 32};
constexpr uint32_t kCountWords[] = {12, 12, 20, 28, 36};
constexpr uint32_t kCountOf[] = {0, 0, 1, 2, 3};

}  // namespace extra_geometry_detail

uint32_t ExtraGeometry_Read(Caller& call, uint8_t* base, uint32_t cursor_word, uint32_t label, uint32_t end) {
  using namespace extra_geometry_detail;
  uint32_t cursor = vela::Load32(base, cursor_word);
  if (cursor > end || end - cursor < 16) return 0;
  uint32_t counts[4];
  for (uint32_t i = 0; i < 4; ++i) counts[i] = vela::Load32(base, cursor + 4 * i);
  uint64_t block_size = kHeaderSize, stream_size = 16;
  for (uint32_t a = 0; a < 5; ++a) {
    const uint32_t n = counts[kCountOf[a]];
    if ((n & 0x80000000u) != 0) return 0;  // a negative count: a malformed record
    block_size += uint64_t(n) * kArrays[a].block_entry;
    stream_size += uint64_t(n) * kArrays[a].stream_entry;
  }
  if (block_size > 0x7FFFFFFFu || stream_size > uint64_t(end - cursor)) return 0;
  cursor += 16;
  const uint32_t record = Allocate(call, base, uint32_t(block_size), 22, label);
  if (record == 0) return 0;
  vela::Store32(base, record, kType);
  uint32_t array = record + kHeaderSize;
  for (uint32_t a = 0; a < 5; ++a) {
    const Array& form = kArrays[a];
    const uint32_t n = counts[kCountOf[a]];
    vela::Store32(base, record + kAddressWords[a], array);
    vela::Store32(base, record + kCountWords[a], n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t entry = array + form.block_entry * i;
      for (uint32_t item = 0; item < form.items; ++item) {
        if (form.item_size == 4) {
          vela::Store32(base, entry + 4 * item, vela::Load32(base, cursor));
        } else {
          vela::Store16(base, entry + 2 * item, vela::Load16(base, cursor));
        }
        cursor += form.item_size;
      }
    }
    array += form.block_entry * n;
  }
  vela::Store32(base, cursor_word, AlignUp(cursor, 4));
  return record;
}

}  // namespace guest::models
