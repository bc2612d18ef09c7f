// Dispatch through a state table of the game's data: a selector outside the table calls whatever the data
// around it holds, as the arcade program does. And the routines that only forward.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest::arcade {

struct StateTable {
  uint32_t address;  // image A
  uint32_t entries;  // 4-byte code addresses as far as the next table bounds them; 0 when not known
};

// The routine at table + `offset` (a selector times 2, signed), wherever that lies.
inline void DispatchInTable(Caller& call, uint8_t* base, StateTable table, int32_t offset) {
  DispatchAt(call, base, table.address, offset);
}

// A routine whose whole body is one call of another, in a frame of its own.
inline void Forward(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t target) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  call(target);
}

}  // namespace guest::arcade
