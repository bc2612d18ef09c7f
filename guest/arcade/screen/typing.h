// What the typed texts and captions share: the current task record they read their numbers and delays from,
// and the pacing between two typed characters, which waits whole frames in the frame pump.
#pragma once

#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::screen {

inline constexpr uint32_t kCurrentTaskWord = 0x83A2DA2Cu;
inline constexpr uint32_t kTypedTextToggle = 0x83C13318u;  // byte: the alternate wait of fast typed texts
inline constexpr uint32_t kCaptionToggle = 0x83C13320u;    // byte: the same for the typed captions
inline constexpr uint32_t kRamFastText = 0x39F;            // work RAM byte: typed-text delays shifted right by 2
inline constexpr uint32_t kRamTypingDone = 0x39E;          // work RAM byte cleared when a typed text ends

inline uint32_t CurrentTask(const uint8_t* base) { return vela::Load32(base, GA(kCurrentTaskWord)); }

// The wait after one typed character. `delay` is the task's delay byte; in fast mode it is shifted right by
// 2 as a signed byte, and a delay that shifts to 0 waits one frame after every second character (the toggle
// byte says which). `refresh` asks for the sprite refresh before each wait.
inline void PaceCharacter(Caller& call, uint8_t* base, uint8_t delay, uint32_t toggle, bool refresh) {
  if (delay == 0) return;
  Arc arc(base);
  uint8_t wait = delay;
  if (vela::Load8(base, arc.A(5) + kRamFastText) != 0) wait = uint8_t(int8_t(wait) >> 2);
  if (wait == 0) {
    if (vela::Load8(base, GA(toggle)) == 0) {
      vela::Store8(base, GA(toggle), 1);
      return;
    }
    wait = 1;
  }
  if (refresh) call(addr::Arcade_RequestTimer31A);
  arc.SetDW(0, wait);
  call(addr::Arcade_RunFramePump);
  vela::Store8(base, GA(toggle), 0);
}

inline void ResetToggle(uint8_t* base, uint32_t toggle) { vela::Store8(base, GA(toggle), 0); }

}  // namespace guest::arcade::screen
