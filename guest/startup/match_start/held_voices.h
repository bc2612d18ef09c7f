// The voices the sound layer holds across a match start or an abort: both words name a sound id, 0 for none.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/startup/match_start/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::held_voices {

inline constexpr uint32_t kWords[] = {0x83C2A6BCu, 0x83C2A6C0u};
inline constexpr uint32_t kSoundRecords = 0x83C2AEE8u, kSoundRecordSize = 28;  // 512 records

// Releases each held voice's sound record; the words keep their values. An id past the sound table names the
// record its index gives, as the game does.
inline void Release(Caller& call, uint8_t* base) {
  for (const uint32_t held : kWords) {
    const uint32_t id = vela::Load32(base, GA(held));
    if (id != 0) call(addr::SoundVoice_Release, {GA(kSoundRecords) + kSoundRecordSize * id});
  }
}

}  // namespace guest::held_voices
