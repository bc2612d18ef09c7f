// The console audio library's source-voice creation and a voice's output volume, as the game's sound
// records use them. This host plays no console voices, so a created voice is only a token the record keeps
// until it hands it back: each creation gives a new non-zero one.
#include <atomic>
#include <cstdint>

#include "guest/console/audio/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace console_voice_creation_detail {
std::atomic<uint32_t> next_voice{1};
}  // namespace console_voice_creation_detail

// r3 = the voice-creation block, r4 = the word that receives the voice. r3 = 0 (success).
PPC_FUNC(AudioLib_CreateVoice) {
  uint32_t voice = console_voice_creation_detail::next_voice.fetch_add(1);
  if (voice == 0) voice = console_voice_creation_detail::next_voice.fetch_add(1);
  vela::Store32(base, ctx.r4.u32, voice);
  ctx.r3.u64 = 0;
}

// r3 = voice, r4 = the output-volume description. r3 = 0 (success).
PPC_FUNC(AudioLib_SetVoiceVolume) { ctx.r3.u64 = 0; }

}  // namespace guest
