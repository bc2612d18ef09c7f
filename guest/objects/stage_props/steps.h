// Small steps the stage props share: a word countdown and sound requests from the arcade registers.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::stage_props {

// The word at `at` counts down by one with the counter flags; answers the new value.
inline uint16_t CountDownWord(uint8_t* base, Arc& arc, uint32_t at) {
  const uint16_t old_value = vela::Load16(base, at);
  const uint16_t value = uint16_t(old_value - 1);
  vela::Store16(base, at, value);
  arcade::SetCounterFlags(arc, old_value, value, arcade::Size::Word, false);
  return value;
}

// The step that enters an animation's last frame (bit 15 of the image word +0x14) moves the current object's
// routine byte on.
inline void NextStateAtLastFrame(uint8_t* base, Arc& arc) {
  const uint32_t object = arc.A(6);
  const uint8_t image = vela::Load8(base, object + 0x14);
  arcade::SetResultFlags(arc, image, arcade::Size::Byte);
  if ((image & 0x80) != 0) arcade::NextState(base, object + 0x02);
}

// Bit 0 of (work RAM logic-step counter +0x1C XOR the runner's slot counter D7.b): the alternate steps on
// which objects in neighbouring slots take turns.
inline bool SlotsTurn(const uint8_t* base, const Arc& arc) {
  return ((vela::Load8(base, arc.A(5) + 0x1C) ^ arc.DB(7)) & 1) != 0;
}

// A random draw, D0.w = its byte AND `mask`, and the word of `table` (image A data) at that byte offset.
inline uint16_t TableWordByRandom(Caller& call, uint8_t* base, Arc& arc, uint32_t table, uint8_t mask) {
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DB(0) & mask));
  return vela::Load16(base, GA(table) + arc.DW(0));
}

// Sound `sound` requested from the registers: D1 = the sound, D2 = position and option long, D3.w = option.
inline void RequestSound(Caller& call, Arc& arc, uint16_t sound, uint32_t position, uint16_t option) {
  arc.SetDW(1, sound);
  arc.SetDL(2, position);
  arc.SetDW(3, option);
  call(addr::SoundCmd_RequestFromRegisters);
}

// The same request with the registers it changes saved around it.
inline void RequestSoundSaved(Caller& call, Arc& arc, uint16_t sound, uint32_t position, uint16_t option) {
  call(addr::SaveArcadeRegisters);
  RequestSound(call, arc, sound, position, option);
  call(addr::RestoreArcadeRegisters);
}

}  // namespace guest::objects::stage_props
