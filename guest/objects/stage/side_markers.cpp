// Side markers, object type 0x92: markers at fixed screen places that the fight control makes (one or two,
// symmetric about x 192). The root does nothing while the global hold byte is set; one variant routine draws
// the marker only while the player its +0x46 selects has one of two flag bytes set.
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

namespace objects_stage_side_markers_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Marker fields.
constexpr uint32_t kRoutine = 0x02, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
constexpr uint32_t kVariant = 0x21, kPlane = 0x25, kWatched = 0x46, kWord50 = 0x50;
constexpr uint8_t kMarkerType = 0x92, kScreenFixed = 0xFF;
constexpr uint16_t kLeftX = 80, kRightX = 304, kMarkerY = 96;

// Work RAM, players and globals.
constexpr uint32_t kChoice49D = 0x49D, kChoice4B1 = 0x4B1, kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint32_t kFlag382 = 0x382, kFlag3AE = 0x3AE;
constexpr uint8_t kSingleMarker = 8;
constexpr uint32_t kHold = 0x83A2127F, kInitWord = 0x83C19DE0;

// Game data.
constexpr uint32_t kAnimations = 0x83B56568, kVariantTable = 0x83A346B0, kVariants = 2;
constexpr uint32_t kRootTable = 0x83A346B8, kRoutines = 4;

// One marker at x; false when no object was free.
bool Make(Caller& call, uint8_t* base, Arc& arc, uint16_t x) {
  const uint32_t marker = objects::TakeObject(call, base, arc, kMarkerType, objects::TakenWhen::FR);
  if (marker == 0) return false;
  vela::Store8(base, marker + kVariant, 1);
  vela::Store16(base, marker + kX, x);
  vela::Store16(base, marker + kY, kMarkerY);
  return true;
}

}  // namespace objects_stage_side_markers_detail

PPC_FUNC(SpawnObjectType92Pair) {
  using namespace objects_stage_side_markers_detail;
  Caller call(ctx, base, addr::SpawnObjectType92Pair);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const bool single = vela::Load8(base, arc.A(5) + kChoice49D) == kSingleMarker;
  if (vela::Load8(base, arc.A(5) + kChoice4B1) != 0) {
    if (!single && !Make(call, base, arc, kLeftX)) return;
    Make(call, base, arc, kRightX);
  } else {
    if (!Make(call, base, arc, kLeftX)) return;
    if (!single) Make(call, base, arc, kRightX);
  }
}

PPC_FUNC(ObjType92_DisplayIfPlayerFlag) {
  using namespace objects_stage_side_markers_detail;
  Caller call(ctx, base, addr::ObjType92_DisplayIfPlayerFlag);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(5) + (Byte(base, arc, kWatched) != 0 ? kPlayer2 : kPlayer1);
  arc.SetA(0, player);
  if ((vela::Load8(base, player + kFlag382) | vela::Load8(base, player + kFlag3AE)) != 0) {
    call(addr::CurObj_DisplayStep22);
  }
}

// The variant's routine; a variant past the two entries takes the next table's.
PPC_FUNC(ObjType92_DispatchVariant) {
  using namespace objects_stage_side_markers_detail;
  Caller call(ctx, base, addr::ObjType92_DispatchVariant);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  objects::Dispatch(call, base, {kVariant, kVariantTable, kVariants, objects::IndexForm::Word, true});
}

PPC_FUNC(ObjType92_Init) {
  using namespace objects_stage_side_markers_detail;
  Caller call(ctx, base, addr::ObjType92_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kRoutine);
  vela::Store16(base, arc.A(6) + kWord50, vela::Load16(base, GA(kInitWord)));
  SetByte(base, arc, kAttribute, 6);
  SetByte(base, arc, kPlane, kScreenFixed);
  arc.SetDB(0, Byte(base, arc, kVariant));
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::ObjType92_DispatchVariant);
}

PPC_FUNC(ObjType92_Root) {
  using namespace objects_stage_side_markers_detail;
  Caller call(ctx, base, addr::ObjType92_Root);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, GA(kHold)) != 0) return;
  objects::Dispatch(call, base, {kRoutine, kRootTable, kRoutines});
}

}  // namespace guest
