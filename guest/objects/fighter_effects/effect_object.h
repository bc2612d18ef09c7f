// What the fighter effects share: a new pool object taken from `Obj_Alloc` (`TakeObject`), and the 16-bit links by which
// an effect finds the object that made it.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::fighter_effects {

// Fields of the pool object that every effect here uses.
namespace field {
inline constexpr uint32_t kActive = 0x00, kOnScreen = 0x01, kState = 0x02, kX = 0x08, kY = 0x0C;
inline constexpr uint32_t kFacing = 0x11, kFlip = 0x12, kPaletteOverride = 0x13, kPalette = 0x16;
inline constexpr uint32_t kCounter = 0x1A, kType = 0x20, kVariant = 0x21, kLink = 0x28;
}  // namespace field

// The work RAM's base (its low 16 bits are clear, so an object's link word is its offset in the work RAM).
inline constexpr uint32_t kWorkRamBaseWord = 0x83E09CC0u;

// `Obj_Alloc`, then the new object (A4) marked active and given its type; 0 when the pool was empty.
using objects::TakeObject;

inline uint8_t Byte(uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
inline uint16_t Word(uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
inline void SetWord(uint8_t* base, uint32_t at, uint16_t v) { vela::Store16(base, at, v); }
inline void AddWord(uint8_t* base, uint32_t at, uint16_t delta) { SetWord(base, at, uint16_t(Word(base, at) + delta)); }
inline void AddToState(uint8_t* base, uint32_t object) { arcade::NextState(base, object + field::kState); }

// A routine that makes an object of `type`: `body(call, arc, object)` sets it up when one was free.
template <typename Body>
void Spawn(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint8_t type, Body body) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = TakeObject(call, base, arc, type);
  if (object != 0) body(call, arc, object);
}

// A byte countdown: FA = the old value, FR = the new one, which is returned (the object acts at 0).
inline uint8_t CountDown(uint8_t* base, Arc& arc, uint32_t at) {
  return uint8_t(objects::CountDown(arc, base, at, arcade::Size::Byte, CountFlags::Subtract));
}

// The drawing's palette override: +0x13 set and the palette number in +0x16.
inline void OverridePalette(uint8_t* base, uint32_t object, uint16_t palette) {
  vela::Store8(base, object + field::kPaletteOverride, 1);
  SetWord(base, object + field::kPalette, palette);
}

// The object a link word names.
inline uint32_t Linked(uint8_t* base, uint32_t object) {
  return vela::Load32(base, GA(kWorkRamBaseWord)) + vela::Load16(base, object + field::kLink);
}

}  // namespace guest::objects::fighter_effects
