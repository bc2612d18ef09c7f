// The fields of the versus flow's side marker (type 0x2E) that its select states and its flight share.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::screens::side_marker {

inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kVariant = 0x21;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00, kTakesPart = 0x382;
inline constexpr uint32_t kAnimationList = 0x83B46594u;  // a long of the game data; entry = variant

// The marker's animation started again from its variant's entry.
inline void RestartAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + kVariant));
  arc.SetA(0, vela::Load32(base, GA(kAnimationList)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace guest::screens::side_marker
