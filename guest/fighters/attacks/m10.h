// Module 10's routines that no list places: its attack-state routine, the dispatchers and the entries and
// steps of its tables whose entries the game's data fixes, run by their callers on the caller's own frame.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::m10 {

// The attack state and its dispatch.
void M10_AttackState(Caller& call, uint8_t* base);
void M10_DispatchByPosture(Caller& call, uint8_t* base);
void M10_DispatchSpecialKind(Caller& call, uint8_t* base);
void M10_StepsA(Caller& call, uint8_t* base);
void M10_StepsB(Caller& call, uint8_t* base);
void M10_StepsC(Caller& call, uint8_t* base);
void M10_StepsD(Caller& call, uint8_t* base);
void M10_StepsE(Caller& call, uint8_t* base);
void M10_DispatchByteC7(Caller& call, uint8_t* base);
void M10_InnerStepsA(Caller& call, uint8_t* base);
void M10_InnerStepsB(Caller& call, uint8_t* base);
void M10_InnerStepsC(Caller& call, uint8_t* base);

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
