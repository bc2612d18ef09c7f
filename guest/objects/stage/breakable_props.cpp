// Breakable stage props: struck props record their state in the two break words that the fight frame reads
// (the left half's word, which props A and B use, and the right half's). Prop B shatters into two pieces of
// type 0x1C a few steps after its hit; the side prop spawns one object of type 0x18 when struck and gives its
// slot back to list 5C6.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_break_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Prop fields.
constexpr uint32_t kActive = 0x00, kRoutine = 0x02, kSub = 0x03, kPlaneRow = 0x06, kX = 0x08, kY = 0x0C;
constexpr uint32_t kGivenFacing = 0x11, kFacing = 0x12, kType = 0x20, kVariant = 0x21, kHit = 0x2C;
constexpr uint32_t kData = 0x34, kPieceFlag = 0x46, kDelay = 0x47;

// The break words and the fight's frame counter.
constexpr uint32_t kBreakWords = 0x83E384D0, kFrameCounter = 0x83E37F78;
// Values from 2 up are not a further state code but the frame number of the shattering, so 0 and 1
// have to stay reserved for the two earlier states.
constexpr uint32_t kIntact = 0, kStruck = 1, kLeastShattered = 2;
constexpr int16_t kMiddleX = 640;

// Game data.
constexpr uint32_t kFrameA = 0x83B572DC, kListB = 0x83B572D8, kDataB = 0x83B572EC;
// kEntries is read as sixteen bytes, one for each value of a random number's low four bits.
constexpr uint32_t kSideFrame = 0x83B57374, kSideData = 0x83B57378, kEntries = 0x83A34B54;
constexpr uint32_t kRunTable = 0x83A34B74, kRunStates = 2;

constexpr uint8_t kPieceType = 0x1C, kSideSpawnType = 0x18;

// The two words lie four bytes apart. The signed comparison puts an x of exactly 640, or a
// negative one, on the left; 641 is the first on the right. The side is worked out from the
// present x on each call, so a prop must stay in its half between its init and its hit to use the
// same word.
uint32_t SideWord(uint8_t* base, const Arc& arc) {
  const bool right = int16_t(vela::Load16(base, arc.A(6) + kX)) > kMiddleX;
  return GA(kBreakWords) + (right ? 4 : 0);
}
// The top bit of the hit word is the mark: 0x8000 counts as struck, 0x7FFF does not.
bool Struck(uint8_t* base, const Arc& arc) { return int16_t(vela::Load16(base, arc.A(6) + kHit)) < 0; }

// One piece of the shattered prop B, placed from the prop.
bool SpawnPiece(Caller& call, uint8_t* base, Arc& arc, uint8_t variant, uint16_t rise) {
  const uint32_t piece = objects::TakeObject(call, base, arc, kPieceType, objects::TakenWhen::FR), prop = arc.A(6);
  if (piece == 0) return false;
  vela::Store8(base, piece + kVariant, variant);
  vela::Store8(base, piece + kPieceFlag, 0);
  vela::Store8(base, piece + kGivenFacing, vela::Load8(base, prop + kGivenFacing));
  for (uint32_t field : {kPlaneRow, kX, kY}) vela::Store16(base, piece + field, vela::Load16(base, prop + field));
  // Both pieces start 16 to the lower-x side of the prop and differ only in y: from a prop at x
  // 100, y 50, a rise of 40 gives 84, 90 and a rise of 0 gives 84, 50.
  vela::Store16(base, piece + kX, uint16_t(vela::Load16(base, piece + kX) - 16));
  vela::Store16(base, piece + kY, uint16_t(vela::Load16(base, piece + kY) + rise));
  return true;
}

}  // namespace objects_stage_break_detail

PPC_FUNC(BreakProp_InitFrame) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakProp_InitFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kRoutine);
  vela::Store32(base, GA(kBreakWords), kIntact);
  vela::Store32(base, arc.A(6) + kData, 0);
  // kFrameA is the address of a pointer, so A0 receives the long stored there, not the constant
  // itself.
  arc.SetA(0, vela::Load32(base, GA(kFrameA)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(BreakProp_InitAnimated) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakProp_InitAnimated);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kRoutine);
  vela::Store32(base, GA(kBreakWords), kIntact);
  SetByte(base, arc, kFacing, Byte(base, arc, kGivenFacing));
  // With the word cleared, the prop starts as not struck whatever its slot held before.
  vela::Store16(base, arc.A(6) + kHit, 0);
  vela::Store32(base, arc.A(6) + kData, vela::Load32(base, GA(kDataB)));
  call(addr::Arcade_RandomByte);
  // The random byte's low four bits choose the list entry, so 0xA7 reads byte 7 of kEntries. The
  // result replaces the random byte in D0 and goes with the list in A0 to the call below.
  arc.SetDB(0, vela::Load8(base, GA(kEntries) + (arc.DB(0) & 0x0F)));
  arc.SetA(0, vela::Load32(base, GA(kListB)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(BreakPropB_Run) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakPropB_Run);
  StackFrame<0x60> frame(ctx, base);
  objects::Dispatch(call, base, {kSub, kRunTable, kRunStates});
  // Runs after either sub-step, including the one that shatters the prop.
  call(addr::CurObj_Cull576AndDispatch);
}

PPC_FUNC(BreakProp_WaitForHit) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakProp_WaitForHit);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_TypeRoutine47);
  arc.SetFA(0);
  if (!Struck(base, arc)) return;
  Advance(base, arc, kSub);
  // The word stays at 1 while the delay runs, until BreakProp_Shatter replaces it.
  vela::Store32(base, GA(kBreakWords), kStruck);
}

PPC_FUNC(BreakProp_Shatter) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakProp_Shatter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  const uint8_t delay = Byte(base, arc, kDelay);
  // A delay of 3 returns on three calls and shatters on the fourth; a delay of 0 shatters at once.
  if (delay != 0) {
    SetByte(base, arc, kDelay, uint8_t(delay - 1));
    return;
  }
  Advance(base, arc, kRoutine);
  const uint32_t frame_number = vela::Load32(base, GA(kFrameCounter));
  // Counter values 0 and 1 are raised to 2, as they would otherwise read as intact or struck; 500
  // is stored as 500.
  vela::Store32(base, GA(kBreakWords), frame_number < kLeastShattered ? kLeastShattered : frame_number);
  // The state and the break word are already set, so a failed allocation costs only pieces. If the
  // first piece finds no object, the second is not tried.
  if (!SpawnPiece(call, base, arc, 5, 40)) return;
  SpawnPiece(call, base, arc, 6, 0);
}

PPC_FUNC(BreakableSideProp_Init) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakableSideProp_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  vela::Store32(base, SideWord(base, arc), kIntact);
  Advance(base, arc, kRoutine);
  vela::Store32(base, arc.A(6) + kData, vela::Load32(base, GA(kSideData)));
  arc.SetA(0, vela::Load32(base, GA(kSideFrame)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(BreakableSideProp_WaitForHit) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakableSideProp_WaitForHit);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_TypeRoutine47);
  arc.SetFA(0);
  if (Struck(base, arc)) {
    Advance(base, arc, kRoutine);
    // Written before the allocation, so the hit is recorded even when no object is free.
    vela::Store32(base, SideWord(base, arc), kStruck);
    call(addr::Obj_Alloc);
    if (arc.FR() != 0) {
      vela::Store8(base, arc.A(4) + kActive, 1);
      vela::Store8(base, arc.A(4) + kType, kSideSpawnType);
      vela::Store8(base, arc.A(4) + kVariant, Byte(base, arc, kVariant));
    }
  }
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(BreakableSideProp_Release) {
  using namespace objects_stage_break_detail;
  Caller call(ctx, base, addr::BreakableSideProp_Release);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Obj_FreeToList5C6);
}

}  // namespace guest
