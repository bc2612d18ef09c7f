// What the screen objects share: the base addresses of the emulated video regions, which the arcade program
// keeps in guest longs (a region starts at its long with the low 8 bits cleared), their countdowns, sound
// requests and new objects.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::screens {

inline constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;  // palette lines of 16 colour words
inline constexpr uint32_t kCellRegion = 0x83E09D00u;    // cell layer, rows 0x200 bytes apart
inline constexpr uint32_t kGridArea = 0x83E09CC4u;

// Guest globals the screen objects read.
inline constexpr uint32_t kSelectPhaseFlag = 0x83CA2907u;  // non-zero once the fighter selection is over
inline constexpr uint32_t kGameModeByte = 0x83CA294Fu;
inline constexpr uint32_t kSideModeByte = 0x83CA0A92u;
inline constexpr uint32_t kSelectLayoutByte = 0x83CA290Eu;  // 0: the first layout of the select screen

inline uint8_t GlobalByte(uint8_t* base, uint32_t at) { return vela::Load8(base, GA(at)); }

// A countdown byte of an object: the byte is lowered by one with the counter flags set; true when it reached
// 0. A countdown started at 0 runs 256 steps.
inline bool CountDownByte(uint8_t* base, uint32_t at) {
  Arc arc(base);
  return objects::CountDown(arc, base, at, arcade::Size::Byte, objects::CountFlags::Counter) == 0;
}

// The same for a countdown word (65,536 steps from 0).
inline bool CountDownWord(uint8_t* base, uint32_t at) {
  Arc arc(base);
  return objects::CountDown(arc, base, at, arcade::Size::Word, objects::CountFlags::Counter) == 0;
}

inline uint32_t RegionBase(uint8_t* base, uint32_t region_long) {
  return vela::Load32(base, GA(region_long)) & 0xFFFFFF00u;
}

// A sound request as the arcade program makes it, with the registers saved around it: each register is
// given whole or as its low word.
using objects::SoundRegister;

inline void RequestSound(Caller& call, uint8_t* base, SoundRegister d1, SoundRegister d2, SoundRegister d3) {
  Arc arc(base);
  objects::RequestSound(call, arc, d1, d2, d3);
}

// A new pool object from `Obj_Alloc`, marked active, with its type: its address, or 0 when the pool is
// empty (A4 is then left as the allocator left it).
inline uint32_t Spawn(Caller& call, uint8_t* base, uint8_t type) {
  Arc arc(base);
  return objects::TakeObject(call, base, arc, type);
}

}  // namespace guest::screens
