// Module 9's routines that no list places: the dispatch stubs and steps of its step tables whose entries
// the game's data fixes, run by their callers on the caller's own frame.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/fighters/attacks/frame.h"

namespace guest::m9 {

// Dispatch stubs: a state byte of the player into D0.b (the byte alone picks the entry) and the entry of the
// stub's table, run as `fighters::DispatchState(call, base, M9_StepsA)`.
void M9_StepsWithFreezeCopy(Caller& call, uint8_t* base);  // the hit stop copied to +0x8A first
using fighters::Selector;
using fighters::SwitchTable;
inline constexpr uint32_t kStepsKey = attacks::field::kSubState, kSubIndexKey = attacks::field::kSubIndex;
inline constexpr SwitchTable M9_StepsA{kStepsKey, 0x83A2BDCCu, 5, Selector::Byte};
inline constexpr SwitchTable M9_StepsB{kStepsKey, 0x83A2BE04u, 2, Selector::Byte};
inline constexpr SwitchTable M9_StepsC{kStepsKey, 0x83A2BE24u, 9, Selector::Byte};
inline constexpr SwitchTable M9_StepsD{kStepsKey, 0x83A2BE78u, 3, Selector::Byte};
inline constexpr SwitchTable M9_StepsE{kStepsKey, 0x83A2BE9Cu, 4, Selector::Byte};
inline constexpr SwitchTable M9_StepsF{kStepsKey, 0x83A2BEF4u, 2, Selector::Byte};
inline constexpr SwitchTable M9_StepsG{kStepsKey, 0x83A2C064u, 3, Selector::Byte};
inline constexpr SwitchTable M9_StepsH{kStepsKey, 0x83A2C070u, 3, Selector::Byte};
// The sub-index counts 0, 1, 2...: every value has its own entry.
inline constexpr SwitchTable M9_DispatchBySubIndexA{kSubIndexKey, 0x83A2C040u, 5, Selector::ByteTimesFour};
inline constexpr SwitchTable M9_DispatchBySubIndexB{kSubIndexKey, 0x83A2C098u, 7, Selector::ByteTimesFour};

// Common per-frame steps.
void M9_StepUntilCodeClear(Caller& call, uint8_t* base);
void M9_StepUntilImageWord(Caller& call, uint8_t* base);

// Strikes and throw attempts.
void M9_AirAttackEntry(Caller& call, uint8_t* base);
void M9_ThrowOrMediumEntry(Caller& call, uint8_t* base);
void M9_ThrowOrHeavyEntry(Caller& call, uint8_t* base);
void M9_Strike68Entry(Caller& call, uint8_t* base);
void M9_Strike72Entry(Caller& call, uint8_t* base);

// Projectile, lunge, hop, dash and rush.
void M9_ProjectileStep(Caller& call, uint8_t* base);
void M9_LungeEntry(Caller& call, uint8_t* base);
void M9_LungeStep(Caller& call, uint8_t* base);
void M9_HopLaunchStep(Caller& call, uint8_t* base);
void M9_AirStepUntilLanding(Caller& call, uint8_t* base);
void M9_DashEntry(Caller& call, uint8_t* base);
void M9_DashStepA(Caller& call, uint8_t* base);
void M9_DashStepB(Caller& call, uint8_t* base);
bool M9_DashStopTest(uint8_t* base);  // D1 = FR = the answer, FA = 0
void M9_DashBrakeStart(Caller& call, uint8_t* base);
void M9_RushEntry(Caller& call, uint8_t* base);
void M9_RushStep(Caller& call, uint8_t* base);
void M9_BrakeUntilEnd(Caller& call, uint8_t* base);

// The super's entry, flash wait, brake phase and step to the next segment.
void M9_SuperEntry(Caller& call, uint8_t* base);
void M9_SuperFlashWait(Caller& call, uint8_t* base);
void M9_SuperBrakeStep(Caller& call, uint8_t* base);
void M9_SuperNextSegment(Caller& call, uint8_t* base);

}  // namespace guest::m9
