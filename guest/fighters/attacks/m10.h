// Module 10's routines that no list places: its attack-state routine, the dispatchers and the entries and
// steps of its tables whose entries the game's data fixes, run by their callers on the caller's own frame.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/fighters/attacks/frame.h"

namespace guest::m10 {

// The attack state and its dispatch.
void M10_AttackState(Caller& call, uint8_t* base);
void M10_DispatchByPosture(Caller& call, uint8_t* base);
void M10_DispatchSpecialKind(Caller& call, uint8_t* base);
// Dispatch stubs: a state byte of the player into D0.b (the byte alone picks the entry) and the entry of the
// stub's table, run as `fighters::DispatchState(call, base, M10_StepsA)`.
using fighters::Selector;
using fighters::SwitchTable;
inline constexpr uint32_t kStepsKey = attacks::field::kSubState, kInnerKey = attacks::field::kStep;
inline constexpr uint32_t kStepKeyC7 = 0xC7;
inline constexpr SwitchTable M10_StepsA{kStepsKey, 0x83A2C0D4u, 6, Selector::Byte};
inline constexpr SwitchTable M10_DispatchByteC7{kStepKeyC7, 0x83A2C0ECu, 2, Selector::Byte};
inline constexpr SwitchTable M10_InnerStepsA{kInnerKey, 0x83A2C118u, 2, Selector::Byte};
inline constexpr SwitchTable M10_StepsB{kStepsKey, 0x83A2C180u, 2, Selector::Byte};
inline constexpr SwitchTable M10_StepsC{kStepsKey, 0x83A2C188u, 2, Selector::Byte};
inline constexpr SwitchTable M10_InnerStepsB{kInnerKey, 0x83A2C1A8u, 2, Selector::Byte};
inline constexpr SwitchTable M10_StepsD{kStepsKey, 0x83A2C1D8u, 4, Selector::Byte};
inline constexpr SwitchTable M10_InnerStepsC{kInnerKey, 0x83A2C208u, 5, Selector::Byte};
inline constexpr SwitchTable M10_StepsE{kStepsKey, 0x83A2C280u, 4, Selector::Byte};

// Strikes, slide, air throw and the aimed leap's grab.
void M10_StrikeByStrengthEntry(Caller& call, uint8_t* base);
void M10_SlideEntry(Caller& call, uint8_t* base);
void M10_AirThrowEntry(Caller& call, uint8_t* base);
void M10_SoundMarkStep(Caller& call, uint8_t* base);
void M10_AimedLeapFlight(Caller& call, uint8_t* base);
void M10_AirGrabStart(Caller& call, uint8_t* base);

// Leaps, hops and landings.
void M10_LeapLaunch(Caller& call, uint8_t* base);
void M10_HopFlight(Caller& call, uint8_t* base);
void M10_FlyUntilLanding(Caller& call, uint8_t* base);
void M10_FlyHoldingOnMarks(Caller& call, uint8_t* base);
void M10_TurnaroundLeap(Caller& call, uint8_t* base);

}  // namespace guest::m10
