// The two versus set-up routines that begin by dropping the loaded sound sets, one engine each with a member
// per image: the sets are dropped when the loaded word has a bit of `test`, with the loaded word under `drop`.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::arcade {

struct FightSoundDrop {
  uint32_t test, drop;
};
inline constexpr FightSoundDrop kReleaseFightSounds{0x380, 0x380};
// The Title Update also drops the loaded set number and bit 0x10.
inline constexpr FightSoundDrop kTitleUpdateFightSounds{0x380, 0x39F};

// Each with the routine's own stack frame and calls, as the release routine makes them.
void PrepareFightA(vela::PPCContext& ctx, uint8_t* base, const FightSoundDrop& sounds);
void PrepareFightB(vela::PPCContext& ctx, uint8_t* base, const FightSoundDrop& sounds);

}  // namespace guest::arcade
