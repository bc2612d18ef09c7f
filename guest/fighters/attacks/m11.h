// Module 11: the attack program of the fighter of special-move file F13. The game reaches its routines
// only through its jump tables (the per-fighter attack-state table, the posture, kind and step tables of
// the module), whose entries are the executable's data; they are routines of the area, called with the
// calls of the routine that runs them.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/fighters/attacks/frame.h"

namespace guest::m11 {

// The module's eight jump tables, in the order of the game's data.
// The offset is formed from the whole of D0.w, as the module's switches do.
namespace field = attacks::field;
inline constexpr fighters::SwitchTable kDispatchByPosture{field::kPosture, 0x83A2C2DCu, 3};
inline constexpr fighters::SwitchTable kStepsA{field::kSubState, 0x83A2C2E8u, 6};
inline constexpr fighters::SwitchTable kStepsB{field::kSubState, 0x83A2C300u, 4};
inline constexpr fighters::SwitchTable kDispatchSpecialKind{field::kKind, 0x83A2C310u, 8};
inline constexpr fighters::SwitchTable kStepsC{field::kSubState, 0x83A2C3ECu, 3};
inline constexpr fighters::SwitchTable kStepsD{field::kSubState, 0x83A2C3F8u, 2};
inline constexpr fighters::SwitchTable kInnerSteps{field::kStep, 0x83A2C400u, 4};
inline constexpr fighters::SwitchTable kStepsE{field::kSubState, 0x83A2C410u, 4};

// The data tables of the module's moves.
inline constexpr uint32_t kGrabHeightGaps = 0x83A2C330u;   // 16 words by the opponent's fighter id
inline constexpr uint32_t kLeapLaunches = 0x83A2C350u;     // launch records by strength
inline constexpr uint32_t kSlideDecelerations = 0x83A2C368u;
inline constexpr uint32_t kSlideDashLaunches = 0x83A2C370u;
inline constexpr uint32_t kSlideDashSlides = 0x83A2C388u, kSlideDashSlidesRuleSet = 0x83A2C394u;
inline constexpr uint32_t kDustIntervals = 0x83A2C3A0u, kDustVariants = 0x83A2C3A8u;
inline constexpr uint32_t kArcLaunches = 0x83A2C3B8u;
inline constexpr uint32_t kGlideCounts = 0x83A2C3D0u, kDiveLaunches = 0x83A2C3D4u;
inline constexpr uint32_t kDiveFalls = 0x83A2C420u, kDiveDecelerations = 0x83A2C42Cu;
inline constexpr uint32_t kAfterDiveSpeeds = 0x83A2C434u;

using Routine = void(Caller& call, uint8_t* base);

// Attack state, dispatch and chain step.
Routine M11_AttackState, M11_SpecialRouteFrame, M11_DispatchByPosture, M11_DispatchSpecialKind;
Routine M11_StepsA, M11_StepsB, M11_StepsC, M11_StepsD, M11_StepsE, M11_InnerSteps, M11_ChainStep;
// Ground attacks and standing throws.
Routine M11_StandPunchLightEntry, M11_StandPunchLightRestart, M11_StandKickLightEntry, M11_StandKickLightRestart;
Routine M11_StandKickLightFar, M11_StandPunchMediumEntry, M11_StandPunchHeavyEntry, M11_StandKickMediumEntry;
Routine M11_StandKickHeavyEntry, M11_StrengthAttackEntry, M11_PunchThrowStart, M11_KickThrowStart;
Routine M11_PunchThrowStep;
// Jump attacks and air throws.
Routine M11_AirAttackEntry, M11_AirThrowCheck, M11_AirPunchThrowStart, M11_AirPunchThrowCarry;
Routine M11_AirKickThrowStart, M11_AirKickThrowSlam, M11_FallToLanding, M11_ThrowEnd;
// Air grab and held-opponent steps.
Routine M11_AirGrabEntry, M11_AirGrabStep, M11_AirGrabHeightTest, M11_AirGrabCatch;
Routine M11_HoldThenJump, M11_HoldThenJumpInner, M11_JumpThrowRelease, M11_AirStepToLanding;
// Leap, slide and slide dash.
Routine M11_LeapLaunch, M11_LeapHoldMark2, M11_LeapStepAir, M11_LiftOnMark, M11_SlideStart, M11_SlideStep;
Routine M11_SlideDashEntry, M11_SlideDashLaunch, M11_SlideDashAir, M11_SlideDashSlide, M11_SpawnDustPuff;
// Arc attack, dive attack and flight recoil.
Routine M11_ArcAttackEntry, M11_ArcAttackLaunch, M11_ArcAttackFlight, M11_DiveAttackEntry;
Routine M11_DiveAttackLaunch, M11_DiveAttackGlide, M11_DiveAttackFall, M11_FlightRecoil;
// Super move.
Routine M11_SuperEntry, M11_SuperWaitFlash, M11_SuperLaunch, M11_SuperFlight, M11_SuperFlipCounter;
Routine M11_SuperSlide, M11_TakeOff;

}  // namespace guest::m11
