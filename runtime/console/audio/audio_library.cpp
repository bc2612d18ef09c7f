// The console's audio library as the game's audio layer uses it: the engine's start-up and release, and a
// voice's buffer submission, start, stop, flush and release. This host plays no console voices (the port's
// own audio system stands apart from them), so every call succeeds and changes nothing in guest memory.
#include "guest/console/audio/routines.h"

namespace guest {

// The engine's start-up entry: r3 = the 12-byte settings block, r4 = 0. r3 = 0 (success).
PPC_FUNC(AudioLib_Init) { ctx.r3.u64 = 0; }
// The release of the engine object the library holds; its result is not used.
PPC_FUNC(AudioLib_ReleaseEngine) { ctx.r3.u64 = 0; }
// r3 = voice: hands the voice back.
PPC_FUNC(AudioLib_ReleaseVoice) { ctx.r3.u64 = 0; }
// r3 = voice, r4 = buffer description, r5 = buffer count; a negative result would be a failure.
PPC_FUNC(AudioLib_SubmitBuffer) { ctx.r3.u64 = 0; }
// r3 = voice: drops the voice's queued data.
PPC_FUNC(AudioLib_FlushVoice) { ctx.r3.u64 = 0; }
// r3 = voice, r4 = flags.
PPC_FUNC(AudioLib_StartVoice) { ctx.r3.u64 = 0; }
// r3 = voice, r4 = flags: stops it, keeping its queued data.
PPC_FUNC(AudioLib_StopVoice) { ctx.r3.u64 = 0; }

}  // namespace guest
