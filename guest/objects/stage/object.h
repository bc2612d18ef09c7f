// What the stage objects' handlers share: byte access to the current object (A6), the sound request
// through the registers and the animation start from a chosen animation set.
#pragma once

#include <cstdint>
#include <optional>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects_stage {

inline uint8_t Byte(uint8_t* base, const Arc& arc, uint32_t field) { return vela::Load8(base, arc.A(6) + field); }
inline void SetByte(uint8_t* base, const Arc& arc, uint32_t field, uint8_t v) {
  vela::Store8(base, arc.A(6) + field, v);
}
// A state byte moved on to the next state.
inline void Advance(uint8_t* base, const Arc& arc, uint32_t field) {
  arcade::NextState(base, arc.A(6) + field);
}

// A sound through the registers, saved before and restored after: D1.w the sound, D2 the position and
// option long, D3.w the option word (left as it is when not given; the request reads it only with a sweep).
inline void RequestSound(Caller& call, Arc& arc, uint32_t sound, uint32_t position,
                         std::optional<uint32_t> option = std::nullopt) {
  std::optional<objects::SoundRegister> d3;
  if (option) d3 = objects::SoundRegister{*option};
  objects::RequestSound(call, arc, {sound}, {position}, d3);
}

// Animation `animation` (an even byte offset), entry `entry`, of animation set `set` on the current object.
inline void StartAnimationOfSet(Caller& call, Arc& arc, uint8_t set, uint16_t animation, uint16_t entry) {
  arc.SetDB(6, set);
  arc.SetDW(1, animation);
  arc.SetDW(0, entry);
  call(addr::Player_SetAnimationAlt);
}

}  // namespace guest::objects_stage
