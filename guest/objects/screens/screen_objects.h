// What the screen objects share: the base addresses of the emulated video regions, which the arcade program
// keeps in guest longs (a region starts at its long with the low 8 bits cleared), and the shape of a routine
// that only calls another one and returns.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::screens {

inline constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;  // palette lines of 16 colour words
inline constexpr uint32_t kCellRegion = 0x83E09D00u;    // cell layer, rows 0x200 bytes apart
inline constexpr uint32_t kGridArea = 0x83E09CC4u;

// Guest globals the screen objects read.
inline constexpr uint32_t kSelectPhaseFlag = 0x83CA2907u;  // non-zero once the fighter selection is over
inline constexpr uint32_t kGameModeByte = 0x83CA294Fu;
inline constexpr uint32_t kSideModeByte = 0x83CA0A92u;

inline uint8_t GlobalByte(uint8_t* base, uint32_t at) { return vela::Load8(base, GA(at)); }

inline uint32_t RegionBase(uint8_t* base, uint32_t region_long) {
  return vela::Load32(base, GA(region_long)) & 0xFFFFFF00u;
}

// The routine `self` calls `target` with the registers as it received them, and returns.
inline void CallAndReturn(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t target) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  call(target);
}

}  // namespace guest::screens
