// Calls a routine makes through the function table, by guest address.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// Calls the routine at a code address of the running image (read from guest memory or chosen per image)
// from the routine at image A address `from`; the return address is the slot after `from`'s own address.
inline void CallResolved(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t from) {
  vela::Call(ctx, base, target, CodeAddressInImage(from) + 4);
}

// The same for a target given as an image A code address.
inline void CallA(vela::PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t from) {
  CallResolved(ctx, base, GA(target), from);
}

// Continues in the routine at an image A code address as a tail branch: lr keeps the caller's return address.
inline void TailA(vela::PPCContext& ctx, uint8_t* base, uint32_t target) {
  vela::Call(ctx, base, GA(target), uint32_t(ctx.lr));
}

// The routine in virtual slot `slot` of a guest object: the word at (its table) + 4 x slot, an address of the
// running image.
inline uint32_t SlotTarget(const uint8_t* base, uint32_t object, uint32_t slot) {
  return vela::Load32(base, vela::Load32(base, object) + 4 * slot);
}

}  // namespace guest
