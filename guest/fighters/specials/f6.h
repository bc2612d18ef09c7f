// Fighter file F6's host routines that the file frame's press-repeat family needs: the attack animation
// start by the attack row and button, and the file's press-repeat attack routine.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::fighters::specials::f6 {

// The file's fields of the player record (offsets from A6).
namespace field {
inline constexpr uint32_t kRepeatAllowed = 0x9F, kRepeatThreshold = 0xA0, kNearSubIndex = 0xA2;
inline constexpr uint32_t kFarSubIndex = 0xA3, kRepeatButton = 0xA4;
}  // namespace field

inline constexpr uint32_t kAttackAnimations = 0x83A2F43Cu;  // words by attack row x 2 + button kind

void F6_PickAnimation(Caller& call, uint8_t* base);
void F6_PressRepeat(Caller& call, uint8_t* base);

}  // namespace guest::fighters::specials::f6
