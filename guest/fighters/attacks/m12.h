// Module 12: the attack program of fighter 13. Two of its routines stand at addresses of their own (the
// air-dive check the player core calls, the fall to the landing that file F7 calls); the game reaches the
// rest only through its jump tables, whose entries are the executable's data, and they are routines of the
// area, called with the calls of the routine that runs them.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/fighters/attacks/frame.h"

namespace guest::m12 {

namespace field = attacks::field;
using fighters::Selector;
using fighters::SwitchTable;

// The module's 30 jump tables, in the order of the game's data; the offset is twice the index byte.
inline constexpr SwitchTable kStepsA{field::kSubState, 0x83A2C43Cu, 3, Selector::Byte};
inline constexpr SwitchTable kStepsB{field::kSubState, 0x83A2C448u, 6, Selector::Byte};
inline constexpr SwitchTable kStepsC{field::kSubState, 0x83A2C460u, 6, Selector::Byte};
inline constexpr SwitchTable kStepsD{field::kSubState, 0x83A2C478u, 8, Selector::Byte};
inline constexpr SwitchTable kStepsE{field::kSubState, 0x83A2C498u, 8, Selector::Byte};
inline constexpr SwitchTable kDispatchBySubSubA{field::kStep, 0x83A2C4B8u, 5, Selector::Byte};
inline constexpr SwitchTable kDispatchBySubSubB{field::kStep, 0x83A2C4CCu, 3, Selector::Byte};
inline constexpr SwitchTable kStepsF{field::kSubState, 0x83A2C4D8u, 10, Selector::Byte};
inline constexpr SwitchTable kStepsG{field::kSubState, 0x83A2C500u, 5, Selector::Byte};
inline constexpr SwitchTable kStepsH{field::kSubState, 0x83A2C514u, 4, Selector::Byte};
inline constexpr SwitchTable kStepsI{field::kSubState, 0x83A2C524u, 4, Selector::Byte};
inline constexpr SwitchTable kStepsJ{field::kSubState, 0x83A2C534u, 6, Selector::Byte};
inline constexpr SwitchTable kDispatchByStrengthA{field::kStrength, 0x83A2C54Cu, 3, Selector::Byte};
inline constexpr SwitchTable kDispatchByStrengthB{field::kStrength, 0x83A2C558u, 3, Selector::Byte};
inline constexpr SwitchTable kStepsK{field::kSubState, 0x83A2C564u, 7, Selector::Byte};
inline constexpr SwitchTable kDispatchByKindA{field::kKind, 0x83A2C580u, 2, Selector::Byte};
inline constexpr SwitchTable kDispatchByKindB{field::kKind, 0x83A2C588u, 2, Selector::Byte};
inline constexpr SwitchTable kDispatchSpecialKind{field::kKind, 0x83A2C590u, 5, Selector::Byte};
inline constexpr SwitchTable kDispatchByPosture{field::kPosture, 0x83A2C5A4u, 3, Selector::Byte};
inline constexpr SwitchTable kDispatchByStrengthC{field::kStrength, 0x83A2C5E8u, 3, Selector::Byte};
inline constexpr SwitchTable kStepsL{field::kSubState, 0x83A2C5F4u, 2, Selector::Byte};
inline constexpr SwitchTable kStepsM{field::kSubState, 0x83A2C5FCu, 2, Selector::Byte};
inline constexpr SwitchTable kStepsN{field::kSubState, 0x83A2C604u, 2, Selector::Byte};
inline constexpr SwitchTable kStepsO{field::kSubState, 0x83A2C60Cu, 2, Selector::Byte};
// D0 cleared before the switch; D0 and FR cleared after it.
inline constexpr SwitchTable kDispatchByKindNoResult{field::kKind, 0x83A2C620u, 2, Selector::Byte, true};
inline constexpr SwitchTable kStepsP{field::kSubState, 0x83A2C628u, 5, Selector::Byte};
inline constexpr SwitchTable kStepsQ{field::kSubState, 0x83A2C664u, 14, Selector::Byte};
inline constexpr SwitchTable kStepsR{field::kSubState, 0x83A2C69Cu, 6, Selector::Byte};
inline constexpr SwitchTable kStepsS{field::kSubState, 0x83A2C6B4u, 5, Selector::Byte};
inline constexpr SwitchTable kStepsT{field::kSubState, 0x83A2C6C8u, 8, Selector::Byte};

// The data tables of the module's moves.
inline constexpr uint32_t kLeapLaunches = 0x83A2C5B0u;       // by strength x 4: vx, dx, vy, dy (facing 1)
inline constexpr uint32_t kSlamLaunches = 0x83A2C5C8u;       // by strength x 4: vx, dx, vy, dy
inline constexpr uint32_t kSlamHitValues = 0x83A2C5E0u;      // words by strength
inline constexpr uint32_t kSlamApexFalls = 0x83A2C614u;      // by strength x 2: vy, dy
inline constexpr uint32_t kPunchHold = 0x83A2C63Cu, kKickHold = 0x83A2C650u;  // 20-byte hold records

using Routine = void(Caller& call, uint8_t* base);

// Attack state, selection, chain step, generic steps and the switches.
Routine M12_AttackState, M12_DispatchByPosture, M12_ChainStep, M12_StepUntilEndClearAir, M12_StepThenEndAir;
Routine M12_StepsA, M12_StepsB, M12_StepsC, M12_StepsD, M12_StepsE, M12_DispatchBySubSubA, M12_DispatchBySubSubB;
Routine M12_StepsF, M12_StepsG, M12_StepsH, M12_StepsI, M12_StepsJ, M12_DispatchByStrengthA, M12_DispatchByStrengthB;
Routine M12_StepsK, M12_DispatchByKindA, M12_DispatchByKindB, M12_DispatchSpecialKind, M12_DispatchByStrengthC;
Routine M12_StepsL, M12_StepsM, M12_StepsN, M12_StepsO, M12_DispatchByKindNoResult, M12_StepsP, M12_StepsQ;
Routine M12_StepsR, M12_StepsS, M12_StepsT;
// Normal attacks, jump attacks and hold throws.
Routine M12_PunchLight, M12_PunchMedium, M12_PunchHeavy, M12_KickLight, M12_KickMedium, M12_KickHeavy;
Routine M12_CloseEntry, M12_JumpPunchLight, M12_JumpPunchMedium, M12_JumpPunchHeavy, M12_JumpKick;
Routine M12_HoldThrowStart, M12_HoldThrowStep;
// Throw slams.
Routine M12_SuperThrowStart, M12_SuperFlashWait, M12_ThrowStart, M12_GrabOnEvent, M12_SlamLaunchA, M12_SlamApexA;
Routine M12_SlamDropA, M12_SlamLaunchB, M12_SlamApexB, M12_SlamDropB, M12_SlamImpactA, M12_SlamImpactB;
Routine M12_SlamImpactByStrength, M12_ReleaseA, M12_ReleaseB;
// Diving air attack and leaping attack.
Routine M12_DiveStart, M12_DiveFlight, M12_DiveRebound, M12_FallToLandingState, M12_DiveSlide;
Routine M12_LeapStart, M12_LeapLaunch, M12_LeapGlide, M12_LeapDrop;

}  // namespace guest::m12
