// What the script-driven player's routines share: the player in A6, its opponent through its word +0x39E,
// and the yes/no answer in D0 and FR.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::player_script {

// The current player (A6) and its fields.
class Player {
 public:
  explicit Player(uint8_t* base) : base_(base), at_(Arc(base).A(6)) {}
  Player(uint8_t* base, uint32_t at) : base_(base), at_(at) {}
  uint32_t at() const { return at_; }
  uint8_t U8(uint32_t f) const { return vela::Load8(base_, at_ + f); }
  int8_t S8(uint32_t f) const { return int8_t(U8(f)); }
  uint16_t U16(uint32_t f) const { return vela::Load16(base_, at_ + f); }
  int16_t S16(uint32_t f) const { return int16_t(U16(f)); }
  uint32_t U32(uint32_t f) const { return vela::Load32(base_, at_ + f); }
  void Set8(uint32_t f, uint8_t v) const { vela::Store8(base_, at_ + f, v); }
  void Set16(uint32_t f, uint16_t v) const { vela::Store16(base_, at_ + f, v); }
  void Set32(uint32_t f, uint32_t v) const { vela::Store32(base_, at_ + f, v); }
  // The opponent, through the player's work-RAM offset of it.
  Player Opponent() const { return Player(base_, work_ram::Opponent(base_, work_ram::Base(base_), at_)); }

 private:
  uint8_t* base_;
  uint32_t at_;
};

// A yes/no answer: D0 = FR = 1 or 0, FA = 0.
inline bool Answer(uint8_t* base, bool yes) {
  Arc arc(base);
  ReturnCondition(arc, 0, yes);
  return yes;
}

// A 16-bit window test: v taken as unsigned is at most n.
inline bool Within(int32_t v, int32_t n) { return uint16_t(v) <= uint16_t(n); }

}  // namespace guest::arcade::player_script
