// Fragments (type 0x77): single fragments that burst from a hit with random offsets and velocities, and pairs
// that fly from a struck object, one for 20 steps and one until it lands and bounces; both blink out.
#include <cstdint>

#include "guest/arcade/player_helpers/landing.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_fragments_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x77;
constexpr uint32_t kKind = 0x46, kBlink = 0x80;  // kind: 0 single, 1 and 2 the pieces of a pair
constexpr uint32_t kStruckFacing = 0x54;         // of the object in A2
constexpr uint32_t kBurst = 4;
constexpr uint32_t kOffsetsX = 0x83A34AC0u, kOffsetsY = 0x83A34AB0u;
constexpr uint32_t kSingleVelocityX = 0x83A34AE0u, kSingleVelocityY = 0x83A34AD0u;
constexpr uint32_t kPairVelocityX = 0x83A34AF4u, kPairVelocityY = 0x83A34AF0u;
constexpr uint8_t kSingleFlight = 10, kPairFlight = 20, kSingleBlink = 15, kPairBlink = 25;
constexpr uint16_t kSingleGravity = 0x20, kPairGravity = 0x40, kBounce = 0x0300;

constexpr objects::StateTable kSingleRoutines{obj::kRoutine, 0x83A34B1Cu, 4};
constexpr objects::StateTable kSingleSteps{obj::kSub, 0x83A34AF8u, 3};
constexpr objects::StateTable kPairSteps{obj::kSub, 0x83A34B04u, 2};

// The facing of a fragment: the struck object's with bit 0 turned.
uint8_t Facing(const uint8_t* base, const Arc& arc) { return U8(base, arc.A(2) + kStruckFacing) ^ 1; }

// The new object in A4 made a fragment of `kind` at (x, y), facing away from the struck object.
void Place(uint8_t* base, const Arc& arc, uint8_t kind, uint16_t x, uint16_t y) {
  const uint32_t fragment = arc.A(4);
  Put8(base, fragment + obj::kActive, 1);
  Put8(base, fragment + obj::kType, kType);
  Put8(base, fragment + kKind, kind);
  Put16(base, fragment + obj::kX, x);
  Put16(base, fragment + obj::kY, y);
  Put8(base, fragment + obj::kFacing, Facing(base, arc));
}

// Every running step: the sub-state's routine, the animation, and a display on even blink counts.
void Running(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const objects::StateTable& steps) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, steps);
  call(addr::CurObj_StepAnimation);
  if ((U8(base, arc.A(6) + kBlink) & 1) == 0) call(addr::CurObj_CullAndDispatch);
}

// The blink starts with `count` steps to go.
void StartBlink(uint8_t* base, uint32_t fragment, uint8_t count) {
  Advance(base, fragment + obj::kSub);
  Put8(base, fragment + kBlink, count);
}

}  // namespace objects_fight_fragments_detail

// Two pieces at the struck object's place; the second is lost when the list runs out.
PPC_FUNC(SpawnFragmentPair) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::SpawnFragmentPair);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  for (const uint8_t kind : {1, 2}) {
    call(addr::Obj_Alloc);
    if (arc.FR() == 0) return;
    const uint32_t struck = arc.A(2);
    Place(base, arc, kind, U16(base, struck + obj::kX), U16(base, struck + obj::kY));
  }
}

// Up to four single fragments at the hit point.
PPC_FUNC(SpawnFragmentBurst) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::SpawnFragmentBurst);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  for (uint32_t n = 0; n < kBurst; ++n) {
    call(addr::Obj_Alloc);
    if (arc.FR() == 0) return;
    call(addr::Fragment_SetUpAtHitPoint);
  }
}

PPC_FUNC(Fragment_SetUpAtHitPoint) {
  using namespace objects_fight_fragments_detail;
  Arc arc(base);
  Place(base, arc, 0, U16(base, GA(kHitPointX)), U16(base, GA(kHitPointY)));
}

// Pairs go through their own dispatcher; single fragments through the routine table here.
PPC_FUNC(Fragment_Root) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::Fragment_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Test(arc, U8(base, arc.A(6) + kKind));
  if (U8(base, arc.A(6) + kKind) != 0) {
    call(addr::CurObj_DispatchByte2_4B0C);
    return;
  }
  objects::Dispatch(call, base, kSingleRoutines);
}

// A random offset and a random one of two animations. The animation list is the one in A0 as the runner
// leaves it, the type's root.
PPC_FUNC(FragmentSingle_Init) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::FragmentSingle_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t fragment = arc.A(6);
  Advance(base, fragment + obj::kRoutine);
  Put8(base, fragment + kBlink, 0);
  Put8(base, fragment + obj::kAttribute, 0);
  call(addr::Arcade_RandomByte);
  const uint16_t i = arc.DB(0) & 0x0E;
  arc.SetDW(0, i);
  Add16(base, fragment + obj::kX, DataS16(base, kOffsetsX + i));
  Add16(base, fragment + obj::kY, DataS16(base, kOffsetsY + i));
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, arc.DB(0) & 1);
  Put8(base, fragment + obj::kVariant, arc.DB(0));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(FragmentSingle_Run) {
  objects_fight_fragments_detail::Running(ctx, base, addr::FragmentSingle_Run,
                                          objects_fight_fragments_detail::kSingleSteps);
}

// Random velocities, the x one turned for facing 0; no move in this step.
PPC_FUNC(FragmentSingle_Launch) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::FragmentSingle_Launch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t fragment = arc.A(6);
  Advance(base, fragment + obj::kSub);
  call(addr::Arcade_RandomByte);
  Put16(base, fragment + obj::kVelocityX, uint16_t(DataS16(base, kSingleVelocityX + (arc.DB(0) & 0x0E))));
  call(addr::Arcade_RandomByte);
  Put16(base, fragment + obj::kVelocityY, uint16_t(DataS16(base, kSingleVelocityY + (arc.DB(0) & 0x0E))));
  Put16(base, fragment + obj::kAccelerationX, 0);
  if (U8(base, fragment + obj::kFacing) == 0) {
    Put16(base, fragment + obj::kVelocityX, -U16(base, fragment + obj::kVelocityX));
  }
  Put16(base, fragment + obj::kAccelerationY, kSingleGravity);
  Put8(base, fragment + obj::kCountdown, kSingleFlight);
}

PPC_FUNC(FragmentSingle_Flight) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::FragmentSingle_Flight);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t fragment = arc.A(6);
  const uint8_t left = uint8_t(U8(base, fragment + obj::kCountdown) - 1);
  Put8(base, fragment + obj::kCountdown, left);
  if (left == 0) StartBlink(base, fragment, kSingleBlink);
  call(addr::CurObj_AccelerateAndMove);
}

// Both kinds end here: the fragment moves on while the count runs down, shown only on even counts.
PPC_FUNC(Fragment_BlinkOut) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::Fragment_BlinkOut);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t fragment = arc.A(6);
  const uint8_t count = uint8_t(U8(base, fragment + kBlink) - 1);
  Put8(base, fragment + kBlink, count);
  if (int8_t(count) < 0) {
    Advance(base, fragment + obj::kRoutine);
    Put8(base, fragment + obj::kSub, 0);
  }
  call(addr::CurObj_AccelerateAndMove);
}

// The piece's fixed velocity, its x turned for a non-zero facing; animation entry 2 or 3 of the type's list.
PPC_FUNC(FragmentPair_Init) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::FragmentPair_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t piece = arc.A(6);
  Advance(base, piece + obj::kRoutine);
  Put8(base, piece + kBlink, 0);
  Put8(base, piece + obj::kCountdown, kPairFlight);
  Put8(base, piece + obj::kAttribute, 0);
  // The velocity words at twice D0.w once its low byte is the kind less one: pieces 1 and 2 take the two
  // entries, and the upper byte left in D0 and any other kind move the read as they would in the game.
  const uint8_t kind = U8(base, piece + kKind);
  arc.SetDB(0, uint8_t(kind - 1));
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  const uint16_t index = arc.DW(0);
  int16_t vx = DataS16(base, kPairVelocityX + index);
  if (U8(base, piece + obj::kFacing) != 0) vx = int16_t(-vx);
  Put16(base, piece + obj::kVelocityX, uint16_t(vx));
  Put16(base, piece + obj::kVelocityY, uint16_t(DataS16(base, kPairVelocityY + index)));
  Put16(base, piece + obj::kAccelerationY, kPairGravity);
  Put16(base, piece + obj::kAccelerationX, 0);
  arc.SetDB(0, uint8_t(kind + 1));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(FragmentPair_Run) {
  objects_fight_fragments_detail::Running(ctx, base, addr::FragmentPair_Run, objects_fight_fragments_detail::kPairSteps);
}

// Piece 1 flies its 20 steps; piece 2 falls until it lands and bounces up once.
PPC_FUNC(FragmentPair_Flight) {
  using namespace objects_fight_fragments_detail;
  Caller call(ctx, base, addr::FragmentPair_Flight);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t piece = arc.A(6);
  if (U8(base, piece + kKind) == 1) {
    const uint8_t left = uint8_t(U8(base, piece + obj::kCountdown) - 1);
    Put8(base, piece + obj::kCountdown, left);
    if (left == 0) StartBlink(base, piece, kPairBlink);
  } else if (arcade::FallingAndLanded(call, base, arcade::LandingAnswer::D0)) {
    StartBlink(base, piece, kPairBlink);
    Put16(base, piece + obj::kVelocityY, kBounce);
  }
  call(addr::CurObj_AccelerateAndMove);
}

}  // namespace guest
