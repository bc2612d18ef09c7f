// The orbiting particle burst: an emitter that is never displayed releases six bursts of type 0x5B
// particles, each of which waits a random delay and then circles the screen point (0x60, 0x70) while it
// closes in on it, turning and closing at the speeds its emitter holds.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::orbit {

// Both objects use the offsets in these two lines, but the higher ones are reused: +0x90 is an
// extra closing speed in the emitter and a drawn value in the particle, so check which object a
// base address belongs to.
inline constexpr uint32_t kRoutine = 0x02, kX = 0x08, kY = 0x0C, kAngle = 0x11, kWait = 0x1A;
inline constexpr uint32_t kType = 0x20, kPlane = 0x25, kEmitterLink = 0x28;
// The emitter.
inline constexpr uint32_t kBursts = 0x86, kAccumulator = 0x88, kClosing = 0x8A, kTurning = 0x8E, kExtraClosing = 0x90;
// The particle.
inline constexpr uint32_t kOffsetX = 0x80, kOffsetY = 0x82, kDistance = 0x84, kRadius = 0x8C, kDrawn = 0x90;

// The burst size grows by 4 each time and the run ends at 24, giving the sizes 4, 8, 12, 16, 20
// and 24. The spawn loop also counts 0, so each burst asks for one particle more, 90 in total.
inline constexpr uint16_t kBurstSteps = 4, kBurstGrowth = 4, kLastBurst = 24;
inline constexpr uint16_t kTurnGrowth = 20, kTopTurning = 0x400, kTopClosing = 10;
inline constexpr uint32_t kAccumulatorGrowth = 0x4000;
inline constexpr uint8_t kParticleType = 0x5B, kScreenFixed = 0xFF;
inline constexpr uint16_t kStartDistance = 64;
inline constexpr int16_t kCentreX = 0x60, kCentreY = 0x70;

inline constexpr uint32_t kDelays = 0x83A3401Cu, kDrawnValues = 0x83A3402Cu, kRadii = 0x83A34040u;
inline constexpr uint32_t kDirections = 0x83B3E90Cu, kAnimations = 0x83B514E8u;

// Sets only the low word of D0; OrbitParticle_Wait clears the full register beforehand.
void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint16_t entry) {
  arc.SetDW(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

// A signed 16 x 16 product shifted right arithmetically.
int32_t Scaled(uint16_t a, uint16_t b, unsigned shift) { return (int32_t(int16_t(a)) * int16_t(b)) >> shift; }

}  // namespace objects::stage_props::orbit

PPC_FUNC(OrbitEmitter_Init) {
  using namespace objects::stage_props::orbit;
  Arc arc(base);
  const uint32_t emitter = arc.A(6);
  arcade::NextState(base, emitter + kRoutine);
  vela::Store16(base, emitter + kBursts, 0);
  // A wait of 1 runs out on the first call of OrbitEmitter_Run, so the first burst comes without
  // delay.
  vela::Store16(base, emitter + kWait, 1);
}

PPC_FUNC(SpawnObjectType5B) {
  using namespace objects::stage_props::orbit;
  Caller call(ctx, base, addr::SpawnObjectType5B);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(2, 0);
  call(addr::Obj_Alloc);
  // The equal condition after the allocation means that no object was available. The particle is
  // then skipped, and a burst can come out smaller than its count.
  if (arcade::Equal(arc)) return;
  const uint32_t particle = arc.A(4);
  vela::Store8(base, particle + 0x00, 1);
  vela::Store8(base, particle + kType, kParticleType);
  vela::Store8(base, particle + kPlane, kScreenFixed);
  // The particle reads its speeds through this link on every converging step, so the emitter must
  // keep its slot until its last particle has arrived.
  vela::Store32(base, particle + kEmitterLink, arc.A(6));
  vela::Store16(base, particle + kDistance, kStartDistance);
  call(addr::Arcade_RandomByte);
  vela::Store8(base, particle + kAngle, arc.DB(0));
  using objects::stage_props::TableWordByRandom;
  // The masks set how far each draw reaches: 0x3E covers 32 words of the radius table, while 0x0E
  // covers eight words of each of the other two.
  vela::Store16(base, particle + kRadius, TableWordByRandom(call, base, arc, kRadii, 0x3E));
  vela::Store16(base, particle + kDrawn, TableWordByRandom(call, base, arc, kDrawnValues, 0x0E));
  vela::Store16(base, particle + kWait, TableWordByRandom(call, base, arc, kDelays, 0x0E));
}

PPC_FUNC(OrbitEmitter_Run) {
  using namespace objects::stage_props::orbit;
  Caller call(ctx, base, addr::OrbitEmitter_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t emitter = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, emitter + kWait) == 0) {
    vela::Store16(base, emitter + kWait, kBurstSteps);
    const uint16_t bursts = uint16_t(vela::Load16(base, emitter + kBursts) + kBurstGrowth);
    vela::Store16(base, emitter + kBursts, bursts);
    // The loop keeps its own count, so a spawn that leaves D5 changed cannot stretch or cut the burst.
    for (int32_t left = int16_t(bursts); left >= 0; --left) {
      // The spawn routine sees the remaining count in D5, as in a counted loop that runs down to
      // 0. The 0xFFFF stored after the loop is the -1 on which such a loop ends.
      arc.SetDW(5, uint16_t(left));
      call(addr::SpawnObjectType5B);
    }
    arc.SetDW(5, 0xFFFF);
    // Only an exact match with 24 ends the emitter's run, so the growth must keep landing on that
    // value. The speeds below are still updated in this final call.
    if (bursts == kLastBurst) arcade::NextState(base, emitter + kRoutine);
  }
  uint16_t turning = uint16_t(vela::Load16(base, emitter + kTurning) + kTurnGrowth);
  // The cap is applied before the store, so particles never read more than 0x400. Growing by 20
  // from 0, the value gets there on the 52nd step.
  if (int16_t(uint16_t(turning - kTopTurning)) > 0) turning = kTopTurning;
  vela::Store16(base, emitter + kTurning, turning);
  vela::Store32(base, emitter + kAccumulator, vela::Load32(base, emitter + kAccumulator) + kAccumulatorGrowth);
  if (int16_t(uint16_t(vela::Load16(base, emitter + kClosing) - kTopClosing)) > 0) {
    vela::Store16(base, emitter + kClosing, kTopClosing);
  }
}

PPC_FUNC(OrbitParticle_Wait) {
  using namespace objects::stage_props::orbit;
  Caller call(ctx, base, addr::OrbitParticle_Wait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t particle = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, particle + kWait) != 0) return;
  arcade::NextState(base, particle + kRoutine);
  // StartEntry replaces just the low word, so the upper half is cleared here for entry 0.
  arc.SetDL(0, 0);
  StartEntry(call, base, arc, 0);
}

PPC_FUNC(OrbitParticle_PickFrame) {
  using namespace objects::stage_props::orbit;
  Caller call(ctx, base, addr::OrbitParticle_PickFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Bits 4 and 5 of the distance choose the entry: 54 gives 3, 44 gives 2, 24 gives 1 and anything
  // below 16 gives 0. A full 64 also gives 0, because the mask drops its bit 6.
  StartEntry(call, base, arc, uint16_t((vela::Load16(base, arc.A(6) + kDistance) >> 4) & 3));
}

PPC_FUNC(OrbitParticle_Place) {
  using namespace objects::stage_props::orbit;
  Arc arc(base);
  const uint32_t particle = arc.A(6);
  // Dropping bit 0 of the angle leaves 128 directions of two words each, four bytes apart. Angle 5
  // becomes 4 and reads at byte 8, the third pair.
  const uint32_t direction = vela::Load32(base, GA(kDirections)) + 2u * (vela::Load8(base, particle + kAngle) & 0xFE);
  arc.SetA(0, vela::Load32(base, GA(kDirections)));
  const uint16_t radius = vela::Load16(base, particle + kRadius);
  const uint16_t distance = vela::Load16(base, particle + kDistance);
  const uint16_t offset_x = uint16_t(Scaled(vela::Load16(base, direction), radius, 8));
  const uint16_t offset_y = uint16_t(Scaled(vela::Load16(base, direction + 2), radius, 8));
  vela::Store16(base, particle + kOffsetX, offset_x);
  vela::Store16(base, particle + kOffsetY, offset_y);
  // A distance of 128 would leave the offset at full size, so the starting 64 places the particle
  // at half of it. With an x offset of 100 and distance 64, dx is 50 and x becomes 146.
  const int32_t dx = Scaled(offset_x, distance, 7), dy = Scaled(offset_y, distance, 7);
  vela::Store16(base, particle + kX, uint16_t(kCentreX + dx));
  vela::Store16(base, particle + kY, uint16_t(kCentreY + dy));
  arc.SetDL(0, uint32_t(dy));
}

PPC_FUNC(OrbitParticle_Converge) {
  using namespace objects::stage_props::orbit;
  Caller call(ctx, base, addr::OrbitParticle_Converge);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t particle = arc.A(6);
  const uint32_t emitter = vela::Load32(base, particle + kEmitterLink);
  arc.SetA(4, emitter);
  // This byte load takes the high byte of the turning word, so its low byte acts as a fraction. At
  // the top of 0x400 the angle moves by 4 each step, and it wraps at 256 like a full circle.
  vela::Store8(base, particle + kAngle,
               uint8_t(vela::Load8(base, particle + kAngle) + vela::Load8(base, emitter + kTurning)));
  const uint16_t distance = uint16_t(vela::Load16(base, particle + kDistance) - vela::Load16(base, emitter + kClosing) -
                                     vela::Load16(base, emitter + kExtraClosing));
  arc.SetDW(0, distance);
  vela::Store16(base, particle + kDistance, distance);
  arcade::SetResultFlags(arc, distance, arcade::Size::Word);
  // The distance is set to 0 before the particle is placed, so the last position is exactly the
  // centre and never a point on the far side.
  if (int16_t(distance) < 0) {
    arcade::NextState(base, particle + kRoutine);
    vela::Store16(base, particle + kDistance, 0);
  }
  call(addr::OrbitParticle_Place);
  // The particle has already moved by this point. On a call where its slot has no turn, only the
  // frame choice and the final dispatch are left out.
  if (!objects::stage_props::SlotsTurn(base, arc)) return;
  call(addr::OrbitParticle_PickFrame);
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
