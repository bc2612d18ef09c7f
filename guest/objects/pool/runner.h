// The engine of the object runners: one walk over a fixed array of records in work RAM that calls, for every
// active record, the routine its type byte names in the array's type table.
//
// Each record runs with A6 = the record and D7.w = the slots still to come after it. A type routine must
// give both back unchanged; the walk keeps its own slot number, so a routine that breaks that rule cannot
// send it outside its array or make it run for ever. A type byte past the table's room (the entries up to
// the next datum of the game's data) takes its code address out of that datum, as the arcade program does.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::pool {

// Which registers a runner clears before it calls a type routine.
enum class Clear : uint8_t {
  D0ToD6,  // D0 to D6 = 0
  D0,      // D0 = 0; D1 to D6 keep what the previous routine left
  Nothing  // D0 keeps the table offset (type x 4)
};

struct TypeTable {
  uint32_t address;  // image A
  uint32_t room;     // 4-byte entries up to the next datum (the layout's; the walk does not stop there)
};

inline constexpr uint32_t kActive = 0x00, kType = 0x20;

inline void RunRecords(Caller& call, uint8_t* base, const arcade::work_ram::Pool& pool, const TypeTable& table,
                       Clear clear) {
  Arc arc(base);
  const uint32_t first = arcade::work_ram::Base(base) + pool.first;
  for (uint32_t slot = 0; slot < pool.records; ++slot) {
    const uint32_t record = first + slot * pool.size;
    arc.SetA(6, record);
    arc.SetDW(7, uint16_t(pool.records - 1 - slot));
    const uint8_t active = vela::Load8(base, record + kActive);
    arcade::SetResultFlags(arc, active, arcade::Size::Byte);
    if (active == 0) continue;
    arc.SetDL(0, 0);
    arc.SetDB(0, vela::Load8(base, record + kType));
    arc.SetDW(0, uint16_t(arc.DW(0) << 2));
    const uint32_t offset = arc.DW(0);  // at most 0x3FC: a type of 0x80 or above is never negative
    arc.SetA(0, vela::Load32(base, GA(table.address) + offset));
    if (clear == Clear::D0ToD6) {
      for (int n = 0; n <= 6; ++n) arc.SetDL(n, 0);
    } else if (clear == Clear::D0) {
      arc.SetDL(0, 0);
    }
    call.At(arc.A(0));
  }
  arc.SetA(6, first + pool.records * pool.size);
  arc.SetDW(7, 0xFFFF);
}

}  // namespace guest::objects::pool
