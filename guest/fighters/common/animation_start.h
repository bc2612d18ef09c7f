// The body every animation starter shares: the directory of one entry of the animation table, the list of
// animation D1.w in it, the frame of sub-index D0.b in that list, made the current frame of A6.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/core/image.h"
#include "guest/fighters/common/player.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::fighters {

inline constexpr uint32_t kAnimationTable = 0x83BEDDC0u;

// `entry` is the byte offset of the selector's long in the animation table (selector x 4, signed).
inline void StartAnimationAt(uint8_t* base, int32_t entry) {
  constexpr uint32_t kFrameDuration = 0x00, kFrameImage = 0x02;
  Arc arc(base);
  const Player p(base);
  arc.SetA(0, GA(kAnimationTable));
  uint32_t at = vela::Load32(base, arc.A(0) + uint32_t(entry));
  at += uint32_t(int32_t(int16_t(vela::Load16(base, at + uint32_t(int32_t(arc.DWs(1)))))));
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
  arc.SetDB(0, uint8_t(arc.DB(0) + arc.DB(0)));
  arc.SetDW(0, vela::Load16(base, at + uint32_t(int32_t(arc.DWs(0)))));
  at += uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(0, at);
  p.Set32(arcade::work_ram::object::kFrame, at);
  p.Set16(arcade::work_ram::object::kFramesLeft, vela::Load16(base, at + kFrameDuration));
  p.Set16(arcade::work_ram::object::kImage, vela::Load16(base, at + kFrameImage));
}

// The facing entry: the sub-index the facing bytes give, then the selector's starter.
inline void StartFacing(Caller& call, uint8_t* base, uint32_t starter) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(field::kDirection));
  arc.SetDB(2, p.U8(field::kFacing));
  arc.SetDB(0, uint8_t(arc.DB(0) ^ arc.DB(2)));
  call(starter);
}

// The first entry: D0 cleared, then the selector's starter.
inline void StartFirst(Caller& call, uint8_t* base, uint32_t starter) {
  Arc(base).SetDL(0, 0);
  call(starter);
}

}  // namespace guest::fighters
