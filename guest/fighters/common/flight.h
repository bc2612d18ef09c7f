// What the flights of a hit player share: the wall freeze, the contact byte, the stop at a wall, and the
// push of the opponent along the per-frame byte stream while the player presses against the wall on the
// side it travels toward.
#pragma once

#include <cstdint>

#include "guest/fighters/common/player.h"

namespace guest::fighters {

inline constexpr uint8_t kWallFreezeFrames = 12;

// The wall freeze: true while it holds the player still this frame. With `moves_at_zero` the frame in
// which the countdown reaches 0 moves again.
inline bool FreezeHolds(Arc& arc, const Player& p, bool moves_at_zero) {
  arc.SetFA(0);
  const uint8_t freeze = p.U8(field::kFreezeCountdown);
  if (freeze == 0) return false;
  p.Set8(field::kImpactTaken, 1);
  p.Set8(field::kFreezeCountdown, uint8_t(freeze - 1));
  return !moves_at_zero || freeze - 1 != 0;
}

// D6.b = the wall contact byte, the block contact byte when that is 0.
inline uint8_t Contact(Arc& arc, const Player& p) {
  arc.SetDB(6, p.U8(field::kWallContact));
  if (arc.DB(6) == 0) arc.SetDB(6, p.U8(field::kBlockContact));
  return arc.DB(6);
}

// A wall met: the freeze starts, the horizontal motion stops, and so does a rise.
inline void StopAtWall(const Player& p) {
  p.Set8(field::kFreezeCountdown, kWallFreezeFrames);
  p.Set16(field::kVelocityX, 0);
  if (p.S16(field::kVelocityY) >= 0) p.Set16(field::kVelocityY, 0);
}

// The next byte of the push stream (which stays on its negative end byte) pushes the opponent when the
// contact byte in D6 is the side of travel: 1 toward negative x, 2 toward positive x (negated).
inline void PushAlongStream(uint8_t* base, Arc& arc, const Player& p) {
  uint32_t stream = vela::Load32(base, p.at() + field::kPushStream);
  arc.SetDB(1, vela::Load8(base, stream));
  stream += 1;
  arc.SetDW(1, uint16_t(int16_t(arc.DBs(1))));
  arc.SetFA(0);
  if (arc.DWs(1) < 0) {
    arc.SetDL(1, 0);
    stream -= 1;
  }
  arc.SetA(0, stream);
  p.Set32(field::kPushStream, stream);
  if (p.U8(field::kNoPush) != 0) return;
  arc.SetDL(0, 1);
  arc.SetFA(0);
  if (p.S16(field::kTravel) >= 0) {
    arc.SetDW(1, uint16_t(-arc.DW(1)));
    arc.SetDL(0, 2);
  }
  arcade::SetCompareFlags(arc, arc.DB(6), arc.DB(0), arcade::Size::Byte, false);
  if (!arcade::Equal(arc)) return;
  const uint32_t opponent = p.Opponent();
  vela::Store16(base, opponent + field::kX, uint16_t(vela::Load16(base, opponent + field::kX) + arc.DW(1)));
}

}  // namespace guest::fighters
