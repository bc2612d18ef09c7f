// Debris pieces (type 0x76): thrown in bursts from a point of a struck object or from the last hit, each with
// a random offset, a motion record of its row and a life; shown solidly for a while, then on every other step.
#include <algorithm>
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_debris_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x76;
constexpr uint32_t kLife = obj::kCountdown, kSolid = obj::kCountdown + 1;
constexpr uint32_t kExtraDraw = 0x80, kAnimationEntry = 0x81, kMotionRow = 0x82;
constexpr uint32_t kBurstX = 0xA0, kBurstY = 0xA2;  // of the struck object in A2
constexpr uint32_t kLives = 0x83A34968u, kOffsets = 0x83A34948u, kMotions = 0x83A34888u;
constexpr uint32_t kMotionRowBytes = 64, kMotionRecord = 8;  // three rows
constexpr uint16_t kSmallBurst = 3;

// The word at `table` + (a new random byte AND 0x1E).
int16_t RandomWord(Caller& call, const uint8_t* base, Arc& arc, uint32_t table) {
  call(addr::Arcade_RandomByte);
  return DataS16(base, table + (arc.DB(0) & 0x1E));
}

// Three pieces at the hit point with draw flag `draw`.
void SmallBurst(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint8_t draw) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Put16(base, arc.A(2) + kBurstX, 0);
  arc.SetDW(4, kSmallBurst);
  arc.SetDB(2, draw);
  arc.SetDB(5, 0);
  arc.SetDB(3, 0);
  call(addr::SpawnDebrisBurst);
}

}  // namespace objects_fight_debris_detail

// One piece at the hit point: D0 = FR = 1 and A4 = the piece, or 0 when no object was free.
PPC_FUNC(SpawnObjectType76) {
  using namespace objects_fight_debris_detail;
  Caller call(ctx, base, addr::SpawnObjectType76);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t piece = Take(call, base, arc, addr::Obj_Alloc, kType);
  if (piece == 0) {
    arc.SetDL(0, 0);
    arc.SetFR(0);
    return;
  }
  Put16(base, piece + obj::kX, U16(base, GA(kHitPointX)));
  Put16(base, piece + obj::kY, U16(base, GA(kHitPointY)));
  arc.SetFA(0);
  arc.SetDL(0, 1);
  arc.SetFR(1);
}

// D4.w pieces with draw flag D2.b, animation entry D5.b and motion row D3.b, at the struck object's burst
// point when it has one; the burst stops at the first piece that finds no object.
PPC_FUNC(SpawnDebrisBurst) {
  using namespace objects_fight_debris_detail;
  Caller call(ctx, base, addr::SpawnDebrisBurst);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDW(4, uint16_t(arc.DW(4) - 1));
  do {
    call(addr::SpawnObjectType76);
    if (arc.FR() == 0) return;
    const uint32_t piece = arc.A(4), struck = arc.A(2);
    Put8(base, piece + kAnimationEntry, arc.DB(5));
    Put8(base, piece + kMotionRow, arc.DB(3));
    Put8(base, piece + kExtraDraw, arc.DB(2));
    Test(arc, S16(base, struck + kBurstX));
    if (U16(base, struck + kBurstX) != 0) {
      Put16(base, piece + obj::kX, U16(base, struck + kBurstX));
      Put16(base, piece + obj::kY, U16(base, struck + kBurstY));
    }
    arc.SetDW(4, uint16_t(arc.DW(4) - 1));
  } while (arc.DWs(4) >= 0);
}

PPC_FUNC(SpawnSmallDebrisBurst) { objects_fight_debris_detail::SmallBurst(ctx, base, addr::SpawnSmallDebrisBurst, 0); }
PPC_FUNC(SpawnSmallDebrisBurstB) {
  objects_fight_debris_detail::SmallBurst(ctx, base, addr::SpawnSmallDebrisBurstB, 1);
}

// Four random draws: the life word, the x and y offsets, the motion record of the piece's row.
PPC_FUNC(ObjType76_Init) {
  using namespace objects_fight_debris_detail;
  Caller call(ctx, base, addr::ObjType76_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t piece = arc.A(6);
  Advance(base, piece + obj::kRoutine);
  Put16(base, piece + kLife, uint16_t(RandomWord(call, base, arc, kLives)));
  Add16(base, piece + obj::kX, RandomWord(call, base, arc, kOffsets));
  Add16(base, piece + obj::kY, RandomWord(call, base, arc, kOffsets));
  // The bursts name rows 0 to 2; a row past them reads the data after the table.
  const uint32_t row = U8(base, piece + kMotionRow);
  uint32_t record = kMotions + kMotionRowBytes * row;
  call(addr::Arcade_RandomByte);
  record += kMotionRecord * (arc.DB(0) & 7);
  arc.SetA(0, GA(record));
  Put16(base, piece + obj::kVelocityX, uint16_t(DataS16(base, record + 0)));
  Put16(base, piece + obj::kAccelerationX, uint16_t(DataS16(base, record + 2)));
  Put16(base, piece + obj::kVelocityY, uint16_t(DataS16(base, record + 4)));
  Put16(base, piece + obj::kAccelerationY, uint16_t(DataS16(base, record + 6)));
  call(addr::ObjType76_StartAnimation);
}

// Animation entry +0x81 of the list in A0, which the set-up leaves at the piece's motion record; a negative
// draw flag draws once more first.
PPC_FUNC(ObjType76_StartAnimation) {
  using namespace objects_fight_debris_detail;
  Caller call(ctx, base, addr::ObjType76_StartAnimation);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t piece = arc.A(6);
  Test(arc, int8_t(U8(base, piece + kExtraDraw)));
  if (int8_t(U8(base, piece + kExtraDraw)) < 0) {
    call(addr::ObjType76_StartAnimationAfterDraw);
    return;
  }
  arc.SetDB(0, U8(base, piece + kAnimationEntry));
  call(addr::CurObj_StartAnimationFromList);
}

// The draw only moves the random sequence on.
PPC_FUNC(ObjType76_StartAnimationAfterDraw) {
  using namespace objects_fight_debris_detail;
  Caller call(ctx, base, addr::ObjType76_StartAnimationAfterDraw);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, U8(base, arc.A(6) + kAnimationEntry));
  call(addr::CurObj_StartAnimationFromList);
}

// Flies until its life runs out; solid for its first steps, then drawn while the life left is even.
PPC_FUNC(ObjType76_Fly) {
  using namespace objects_fight_debris_detail;
  Caller call(ctx, base, addr::ObjType76_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t piece = arc.A(6);
  call(addr::CurObj_AccelerateAndMove);
  const uint8_t life = uint8_t(U8(base, piece + kLife) - 1);
  Put8(base, piece + kLife, life);
  if (life == 0) Advance(base, piece + obj::kRoutine);
  call(addr::CurObj_StepAnimation);
  arc.SetFA(0);
  const uint8_t solid = U8(base, piece + kSolid);
  if (solid != 0) {
    Put8(base, piece + kSolid, solid - 1);
    call(addr::CurObj_CullAndDispatch);
  } else if ((life & 1) == 0) {
    call(addr::CurObj_CullAndDispatch);
  }
}

}  // namespace guest
