// The breakable stage object: intact until a player's attack reaches it, then, after the hit pause, twenty
// debris objects and the broken picture. The state of its half of the stage tells the native stage drawing
// which art to show.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace stage_breakable_detail {

namespace em = effect_modules;
namespace f = effect_modules::field;

constexpr uint32_t kBreakState = 0x83E384D0u;   // two longs, one per stage half
constexpr uint32_t kIntactFrame = 0x83B573C4u, kBrokenFrame = 0x83B573C8u, kBoxTable = 0x83B573D0u;
constexpr uint32_t kDebrisKinds = 0x83A34CD0u;  // 16 bytes
constexpr uint32_t kSubStateRoutines = 0x83A34CE0u;
constexpr int16_t kHalfLine = 0x280;
constexpr uint8_t kDebrisType = 0x1C, kDebrisCount = 20;
constexpr uint16_t kDebrisDrop = 0x2D;

// Picks the long by X on each call: 640 or less gives the first, 641 and up the second. Init and
// WaitForHit therefore write the same long only while the object stays on one side of the line.
uint32_t HalfState(const uint8_t* base, uint32_t object) {
  return GA(kBreakState) + (em::SignedWord(base, object, f::kX) > kHalfLine ? 4u : 0u);
}

// `pointer` is the address of a long that holds the frame's address, so it is loaded once before
// it goes into A0.
void StartFrame(Caller& call, uint8_t* base, uint32_t pointer) {
  Arc(base).SetA(0, vela::Load32(base, GA(pointer)));
  call(addr::CurObj_StartFrame);
}

}  // namespace stage_breakable_detail

namespace sbd = stage_breakable_detail;

PPC_FUNC(Breakable_Init) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::Breakable_Init);
  const uint32_t object = Arc(base).A(6);
  vela::Store32(base, sbd::HalfState(base, object), 0);
  em::Advance(base, object, f::kState);
  em::SetByte(base, object, f::kFacing, em::Byte(base, object, f::kDirection));
  em::SetWord(base, object, f::kResult, 0);
  // The object gets the pointer held in the cell, not the address of the cell itself.
  vela::Store32(base, object + f::kBoxes, vela::Load32(base, GA(sbd::kBoxTable)));
  em::SetByte(base, object, f::kByte10, 0);
  sbd::StartFrame(call, base, sbd::kIntactFrame);
}

// Repeats until the result word turns negative, which counts as the hit. The half's state becomes
// 1 in that same step, before the hit pause has run out.
PPC_FUNC(Breakable_WaitForHit) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::Breakable_WaitForHit);
  const uint32_t object = Arc(base).A(6);
  call(addr::CurObj_TypeRoutine47);
  if (em::SignedWord(base, object, f::kResult) >= 0) return;
  em::Advance(base, object, f::kSubState);
  vela::Store32(base, sbd::HalfState(base, object), 1);
}

PPC_FUNC(Breakable_Shatter) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::Breakable_Shatter);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The hold byte is the hit pause: a value of 3 is counted to 0 over three calls, and the fourth
  // call shatters the object.
  const uint8_t pause = em::Byte(base, object, f::kHold);
  if (pause != 0) {
    em::SetByte(base, object, f::kHold, uint8_t(pause - 1));
    return;
  }
  em::Advance(base, object, f::kSubState);
  // D3.w starts at 19 and the loop ends when it goes negative, which makes 20 passes. The count
  // lives in the register, so the routines called inside the loop have to preserve D3.
  arc.SetDW(3, sbd::kDebrisCount - 1);
  for (;;) {
    call(addr::Obj_Alloc);
    // An exhausted pool only cuts the debris short; the sub-state has already advanced and the
    // broken picture still starts.
    if (arc.FR() == 0) break;
    const uint32_t debris = arc.A(4);
    em::SetByte(base, debris, f::kActive, 1);
    em::SetByte(base, debris, f::kType, sbd::kDebrisType);
    arc.SetDL(0, 0);
    call(addr::Arcade_RandomByte);
    // The low four bits index the 16 kinds: a random byte of 0x37 takes entry 7. The kind travels
    // in the strength field.
    em::SetByte(base, debris, f::kStrength, vela::Load8(base, GA(sbd::kDebrisKinds) + (arc.DB(0) & 0x0F)));
    em::SetWord(base, debris, f::kWord06, em::Word(base, object, f::kWord06));
    em::SetWord(base, debris, f::kX, em::Word(base, object, f::kX));
    em::SetWord(base, debris, f::kY, uint16_t(em::Word(base, object, f::kY) + sbd::kDebrisDrop));
    const uint16_t left = uint16_t(arc.DW(3) - 1);
    arc.SetDW(3, left);
    if (int16_t(left) < 0) break;
  }
  sbd::StartFrame(call, base, sbd::kBrokenFrame);
}

PPC_FUNC(Breakable_Run) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::Breakable_Run);
  Arc arc(base);
  arc.SetDB(0, em::Byte(base, arc.A(6), em::field::kSubState));
  // The sub-state's routine runs before the draw call, so a picture it starts is in place for this
  // step's dispatch.
  arcade::DispatchAt(call, base, sbd::kSubStateRoutines, arcade::WordSelectorOffset(arc));
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
