// The motion step the stage props share: the common accelerate-and-move step, mirrored in x for an object
// whose facing byte is 0 (velocity and acceleration x are negated for the move and negated back after it, so
// between steps they keep their sign).
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::stage_props {

inline void MoveMirroredByFacing(Caller& call, uint8_t* base, Arc& arc) {
  constexpr uint32_t kFacing = 0x12, kVelocityX = 0x3C, kAccelX = 0x40;
  const uint32_t object = arc.A(6);
  const auto negate = [&](uint32_t at) { vela::Store16(base, at, uint16_t(-vela::Load16(base, at))); };
  const uint8_t facing = vela::Load8(base, object + kFacing);
  arcade::SetResultFlags(arc, facing, arcade::Size::Byte);
  if (facing != 0) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  negate(object + kVelocityX);
  negate(object + kAccelX);
  call(addr::CurObj_AccelerateAndMove);
  negate(object + kVelocityX);
  negate(object + kAccelX);
}

}  // namespace guest::objects::stage_props
