// What every reader and record of this folder shares: the bounds of a record of the game's files and the
// copy of a record's name.
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::models {

Record Record::At(const uint8_t* base, uint32_t start) {
  const uint32_t size = vela::Load32(base, start);
  // A size that runs past the top of the address space holds only what lies below it.
  const uint32_t end = size > 0xFFFFFFFFu - start ? 0xFFFFFFFFu : start + size;
  return Record{start, end};
}

uint32_t Record::StringEnd(const uint8_t* base, uint32_t address) const {
  if (address < start) return 0;
  for (uint32_t at = address; at < end; ++at) {
    if (vela::Load8(base, at) == 0) return at;
  }
  return 0;
}

NamedRecord OpenRecord(uint8_t* base, uint32_t cursor_word, uint32_t header) {
  NamedRecord out;
  const uint32_t start = vela::Load32(base, cursor_word);
  out.record = Record::At(base, start);
  out.name = start + header;
  vela::Store32(base, cursor_word, out.name);
  out.name_end = out.record.Holds(start, header) ? out.record.StringEnd(base, out.name) : 0;
  return out;
}

uint32_t CopyName(uint8_t* base, uint32_t to, uint32_t from) {
  uint32_t n = 0;
  for (;; ++n) {
    const uint8_t c = vela::Load8(base, from + n);
    vela::Store8(base, to + n, c);
    if (c == 0) return n;
  }
}

}  // namespace guest::models
