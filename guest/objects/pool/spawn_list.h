// A scene spawn list: a count word (entries minus one; negative for an empty list) and 12-byte entries, each
// naming an allocator kind and the bytes and words the new object starts with.
//
// Each entry's allocator is the routine that the allocator table names at kind x 2: it sees A1 on the entry's
// second byte and answers FR non-zero with A4 = the new record, or FR = 0 when its free list is empty (the
// entry is then passed over). The walk keeps its own cursor and count, so an allocator that leaves A1 or D7
// changed cannot make it read outside the list. The kind is not bounded: one past the table's room takes
// its allocator out of the data after it, as the arcade program does.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::pool {

inline constexpr uint32_t kSpawnAllocatorTable = 0x83A35514u;
inline constexpr uint32_t kSpawnEntrySize = 12;
// The entry's bytes 1 to 5 and words at 6, 8 and 10, in the order they are copied, and where they go.
inline constexpr uint32_t kSpawnEntryBytes[] = {0x21, 0x20, 0x11, 0x25, 0x46};
inline constexpr uint32_t kSpawnEntryWords[] = {0x06, 0x08, 0x0C};

// Walks the list at `list`; on return A1 is just past the last entry read and D7.w = 0xFFFF (or the
// negative count of an empty list), D1 = the last kind x 2. The count word is tested into the flags, or,
// with `test_count` false (the stage's own walk), FA is only cleared.
inline void SpawnFromList(Caller& call, uint8_t* base, uint32_t list, bool test_count = true) {
  Arc arc(base);
  const uint16_t count = vela::Load16(base, list);
  arc.SetDW(7, count);
  if (test_count) {
    arcade::SetResultFlags(arc, count, arcade::Size::Word);
  } else {
    arc.SetFA(0);
  }
  uint32_t entry = list + 2;
  arc.SetA(1, entry);
  for (int32_t left = int16_t(count); left >= 0; --left) {
    arc.SetDW(7, uint16_t(left));
    arc.SetDL(1, 0);
    arc.SetDB(1, vela::Load8(base, entry));
    arc.SetDW(1, uint16_t(arc.DW(1) << 1));
    arc.SetA(1, entry + 1);
    const uint32_t offset = arc.DW(1);
    arc.SetA(0, vela::Load32(base, GA(kSpawnAllocatorTable) + offset));
    call.At(arc.A(0));
    if (arc.FR() != 0) {
      const uint32_t object = arc.A(4);
      vela::Store8(base, object, 1);
      uint32_t at = entry + 1;
      for (uint32_t field : kSpawnEntryBytes) vela::Store8(base, object + field, vela::Load8(base, at++));
      for (uint32_t field : kSpawnEntryWords) {
        vela::Store16(base, object + field, vela::Load16(base, at));
        at += 2;
      }
    }
    entry += kSpawnEntrySize;
    arc.SetA(1, entry);
  }
  arc.SetDW(7, uint16_t(int16_t(count) < 0 ? count : 0xFFFF));
}

}  // namespace guest::objects::pool
