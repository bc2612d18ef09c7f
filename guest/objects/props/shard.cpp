// The shards a breaking object throws out: each takes a launch velocity and a floor, falls, bounces on its
// floor with a fresh random upward speed and is drawn on every other frame; after 80 frames it moves on to
// the next state its routine table names.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace shard_detail {

inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kMarked = 0x05, kX = 0x08, kY = 0x0C;
inline constexpr uint32_t kLayer = 0x10, kDirection = 0x11, kFacing = 0x12, kShade = 0x13, kShadeWord = 0x16;
inline constexpr uint32_t kLife = 0x1A, kVariant = 0x21, kVelocityX = 0x3C, kVelocityY = 0x3E;
inline constexpr uint32_t kAccelerationX = 0x40, kAccelerationY = 0x42, kFast = 0x46;
inline constexpr uint32_t kCleared = 0x80, kFixedLaunch = 0x81, kFloor = 0x82;
inline constexpr uint32_t kFrameCounter = 0x1C;  // work RAM byte

inline constexpr uint8_t kFixedVariants = 5, kLayerChosen = 6;
inline constexpr uint16_t kLayerOdds = 0x9249;
inline constexpr uint16_t kGravity = 0x40, kLifeFrames = 80, kFloorRaise = 0x28;

// Game data: the animation list and the eight-entry random word tables, indexed by random & 0x0E.
inline constexpr uint32_t kAnimations = 0x83B45C20u;
inline constexpr uint32_t kRandomVelocityX = 0x83A32FE0u, kRandomVelocityY = 0x83A32FD0u;
inline constexpr uint32_t kRandomOffsetX = 0x83A32FC0u, kRandomOffsetY = 0x83A32FB0u;
inline constexpr uint32_t kRandomFloor = 0x83A32FA0u, kRandomBounce = 0x83A32FF0u;
inline constexpr uint32_t kFlightSubStates{0x83A33000u};

// The fixed launch of variants 5 and above: (x, y) by variant 5 or not, and by the fast flag.
struct Launch {
  uint16_t x, y;
};
inline constexpr Launch kFixedLaunches[2][2] = {{{0x200, 0x400}, {0x300, 0x580}},   // slow: others, 5
                                                {{0x300, 0x500}, {0x400, 0x680}}};  // fast: others, 5

// One entry of a random word table: D0.w = the random byte & 0x0E, the word at that offset.
uint16_t RandomWord(Caller& call, Arc& arc, uint8_t* base, uint32_t table) {
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x0E));
  return vela::Load16(base, GA(table) + arc.DW(0));
}

void AddToWord(uint8_t* base, uint32_t at, uint16_t value) {
  vela::Store16(base, at, uint16_t(vela::Load16(base, at) + value));
}

}  // namespace shard_detail

PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, Shard_RunState, 4)
PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, CurObj_DispatchByte2_3008, 5)

PPC_FUNC(Shard_Init) {
  using namespace shard_detail;
  Caller call(ctx, base, addr::Shard_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  if (vela::Load8(base, object + kMarked) != 0) {
    vela::Store8(base, object + kShade, 1);
    vela::Store16(base, object + kShadeWord, 0x1E);
  }
  const uint8_t variant = vela::Load8(base, object + kVariant);
  if (variant == 5 || variant == 6) {
    vela::Store8(base, object + kShade, 1);
    vela::Store16(base, object + kShadeWord, 0x1B);
  }
  vela::Store8(base, object + kCleared, 0);
  vela::Store8(base, object + kFixedLaunch, 0);
  if (variant >= kFixedVariants) {
    vela::Store8(base, object + kFixedLaunch, 1);
    if (vela::Load8(base, object + kFast) != 0) vela::Store8(base, object + kLayer, kLayerChosen);
  } else {
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & 0x0F));
    if ((kLayerOdds >> arc.DW(0) & 1) != 0) vela::Store8(base, object + kLayer, kLayerChosen);
  }
  objects::props::StartEntry(call, arc, base, kAnimations, variant);
}

PPC_FUNC(Shard_Launch) {
  using namespace shard_detail;
  Caller call(ctx, base, addr::Shard_Launch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  if (vela::Load8(base, object + kFixedLaunch) != 0) {
    const bool fast = vela::Load8(base, object + kFast) != 0;
    const bool five = vela::Load8(base, object + kVariant) == 5;
    vela::Store16(base, object + kVelocityX, kFixedLaunches[fast][five].x);
    vela::Store16(base, object + kVelocityY, kFixedLaunches[fast][five].y);
  } else {
    vela::Store16(base, object + kVelocityX, RandomWord(call, arc, base, kRandomVelocityX));
    vela::Store16(base, object + kVelocityY, RandomWord(call, arc, base, kRandomVelocityY));
    AddToWord(base, object + kX, RandomWord(call, arc, base, kRandomOffsetX));
    AddToWord(base, object + kY, RandomWord(call, arc, base, kRandomOffsetY));
  }
  vela::Store16(base, object + kFloor, uint16_t(RandomWord(call, arc, base, kRandomFloor) + kFloorRaise));
  if (vela::Load8(base, object + kDirection) == 0) {
    vela::Store16(base, object + kVelocityX, uint16_t(-vela::Load16(base, object + kVelocityX)));
    vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) ^ 1));
  }
  vela::Store16(base, object + kAccelerationX, 0);
  vela::Store16(base, object + kAccelerationY, kGravity);
  vela::Store16(base, object + kLife, kLifeFrames);
}

PPC_FUNC(Shard_Fly) {
  using namespace shard_detail;
  Caller call(ctx, base, addr::Shard_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::props::CountDown(arc, base, object + kLife, arcade::Size::Word)) {
    arcade::NextState(base, object + kState);
    vela::Store8(base, object + kSubState, 0);
  }
  call(addr::CurObj_AccelerateAndMove);
  if (int16_t(vela::Load16(base, object + kVelocityY)) >= 0) return;
  const uint16_t floor = vela::Load16(base, object + kFloor);
  if (vela::Load16(base, object + kY) > floor) return;
  vela::Store16(base, object + kVelocityY, RandomWord(call, arc, base, kRandomBounce));
  vela::Store16(base, object + kY, floor);
}

PPC_FUNC(Shard_Main) {
  using namespace shard_detail;
  Caller call(ctx, base, addr::Shard_Main);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, {kSubState, kFlightSubStates, 2});
  // The frame counter plus the slot counter: neighbouring slots are drawn on alternate frames.
  arc.SetDB(0, uint8_t(vela::Load8(base, arc.A(5) + kFrameCounter) + arc.DB(7)));
  if ((arc.DW(0) & 1) == 0) call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
