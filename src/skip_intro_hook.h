// The skip-intro hook. It stands in the function table in place of the game's start-up presentation step (the
// logos before the title screen). With the flag pugil_skip_intro on, and while the presentation has not
// finished, it releases the presentation's resource and moves the step counter to its finished value; in every
// case it then runs the replaced step, which closes the presentation and goes on to the title screen.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace pugil {

// Where one game image keeps what the hook touches.
struct SkipIntroImage {
  const char* label;         // short name of the image in the log
  uint32_t hook_address;     // the start-up presentation step, which the hook replaces
  uint32_t step_counter;     // word: 0 before, 1 during, 2 or more after the presentation
  uint32_t finished_mark;    // byte: set by the step when the presentation has ended
  uint32_t resource;         // word: the reference-counted resource the presentation holds, 0 when none
  uint32_t get_count;        // RefCounted_GetCount
  uint32_t release;          // RefCounted_Release
};

inline constexpr SkipIntroImage kSkipIntroBase013 = {
    "base013", 0x823ECB08u, 0x83E381B0u, 0x83E37F66u, 0x83BE5AA4u, 0x82173990u, 0x82173948u};
inline constexpr SkipIntroImage kSkipIntroTu023 = {
    "tu023", 0x823ED1F8u, 0x83E386C8u, 0x83E3847Eu, 0x83BE5B24u, 0x821739B0u, 0x82173968u};

// The hook's work for `image`, then `replaced` (the step's translated body) with the same context and memory.
void BootLogoStep(vela::PPCContext& ctx, uint8_t* base, const SkipIntroImage& image, vela::PPCFunc* replaced);

// The hook entries of the two function tables, each in front of the game's boot-logo step.
PPC_FUNC(BootLogoStep_base013);
PPC_FUNC(BootLogoStep_tu023);

}  // namespace pugil
