// The sound records' element constructor, which the start-up initialisers run over the cue and sound tables.
#include <cstdint>

#include "guest/game/text/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_sound_record_detail {
// A record's data pointer, voice and cue id, and its paused and playing bytes; the format pointer (+0), the
// data size (+8) and the load id (+16) are left as they are.
constexpr uint32_t kData = 4, kVoice = 12, kCueId = 24, kPaused = 20, kPlaying = 21;
}  // namespace game_sound_record_detail

PPC_FUNC(SoundRecord_Construct) {
  namespace d = game_sound_record_detail;
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + d::kData, 0);
  vela::Store32(base, record + d::kVoice, 0);
  vela::Store32(base, record + d::kCueId, 0);
  vela::Store8(base, record + d::kPaused, 0);
  vela::Store8(base, record + d::kPlaying, 0);
}

}  // namespace guest
