// The tossed piece: a player's piece that flies off under acceleration, is drawn steadily and then blinks,
// and at the end of its life writes its side's colour block back, leaves its owner's slot words and returns
// its record to free list 6D8; with the two dispatchers that head this stretch of the program.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace tossed_piece_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;
using objects::Dispatcher;
using objects::IndexForm;

// Fly uses two values of the sub-state: 0 while the piece is drawn steadily and 2 while it blinks.
// Launch does not write it, so it has to be 0 already for the steady phase to run.
constexpr uint32_t kSubState = 0x03, kLayer = 0x10, kSteady = 0x1B, kPlane = 0x25;
constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelerationX = 0x40, kAccelerationY = 0x42;
constexpr uint32_t kOwnerSide = 0x381;
constexpr uint8_t kLife = 0x3E, kSteadySteps = 12, kLayerValue = 6;
constexpr uint16_t kSide1Palette = 2, kSide2Palette = 0x11;
constexpr uint16_t kSpeedX = 0x0200, kSpeedY = 0x0100, kDragX = 0x0002, kGravity = 0x000C;
constexpr uint32_t kSoundPair = 0x01940193u;
constexpr uint16_t kSoundParameter = 0x0090;
// Work RAM.
constexpr uint32_t kStepCounter = 0x1C, kRoundStartByte = 0x3A5;
// Guest data.
constexpr uint32_t kStartFrame = 0x83C19CC0u, kColourBlock = 0x83B3EC24u, kPaletteRegion = 0x83E09CE8u;
// At 32 bytes a line, palette 2 starts at 2 x 32 = 0x40 and palette 0x11 at 17 x 32 = 0x220. These
// offsets must change together with the two palette numbers, or the restore writes a line the
// piece did not use.
constexpr uint32_t kSide1Line = 0x40, kSide2Line = 0x220;

// The macros below pick rows by position, so moving a row means renumbering them. Entries are four
// bytes and the tables adjoin: 0x38B4 + 2 x 4 = 0x38BC, and 0x38BC + 4 x 4 = 0x38CC.
constexpr Dispatcher kHeadDispatchers[] = {
    {addr::CurObj_DispatchByte2_38B4, {0x02, 0x83A338B4u, 2}},
    {addr::CurObj_DispatchByte2_38BC, {0x02, 0x83A338BCu, 4}},
    // One entry: a variant past it takes its routine from the next table.
    {addr::CurObj_DispatchVariant_38CC, {kVariant, 0x83A338CCu, 1, IndexForm::Word, true, true}},
};

using fx::SetWord;

}  // namespace tossed_piece_detail

PUGIL_OBJECT_DISPATCHER(tossed_piece_detail::kHeadDispatchers, CurObj_DispatchByte2_38B4, 0)
PUGIL_OBJECT_DISPATCHER(tossed_piece_detail::kHeadDispatchers, CurObj_DispatchByte2_38BC, 1)
PUGIL_OBJECT_DISPATCHER(tossed_piece_detail::kHeadDispatchers, CurObj_DispatchVariant_38CC, 2)

PPC_FUNC(TossedPiece_Launch) {
  using namespace tossed_piece_detail;
  Caller call(ctx, base, addr::TossedPiece_Launch);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  vela::Store8(base, object + kLayer, kLayerValue);
  vela::Store8(base, object + kPlane, 0);
  vela::Store8(base, object + kCounter, kLife);
  vela::Store8(base, object + kSteady, kSteadySteps);
  const uint32_t owner = fx::Linked(base, object);
  arc.SetA(0, owner);
  fx::OverridePalette(base, object, fx::Byte(base, owner + kOwnerSide) != 0 ? kSide2Palette : kSide1Palette);
  const bool flipped = fx::Byte(base, object + kFlip) != 0;
  // A flipped piece gets both horizontal values negated, 0x0200 to 0xFE00 here and 2 to 0xFFFE
  // below, so its path mirrors the unflipped one. The vertical values are the same either way.
  SetWord(base, object + kVelocityX, flipped ? uint16_t(-kSpeedX) : kSpeedX);
  SetWord(base, object + kVelocityY, kSpeedY);
  SetWord(base, object + kAccelerationY, kGravity);
  SetWord(base, object + kAccelerationX, flipped ? uint16_t(-kDragX) : kDragX);
  arc.SetA(0, vela::Load32(base, GA(kStartFrame)));
  call(addr::CurObj_StartFrame);
  arc.SetDL(1, kSoundPair);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_PlayFacingSideCh1);
}

PPC_FUNC(TossedPiece_Fly) {
  using namespace tossed_piece_detail;
  Caller call(ctx, base, addr::TossedPiece_Fly);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store8(base, object + kOnScreen, 0);
  call(addr::CurObj_AccelerateAndMove);
  // The life count is tested before any drawing, so the step that ends it moves the piece but does
  // not draw it. The sub-state may be 2 by then and is put back to 0 for the next state.
  if (fx::CountDown(base, arc, object + kCounter) == 0) {
    fx::AddToState(base, object);
    vela::Store8(base, object + kSubState, 0);
    return;
  }
  if (fx::Byte(base, object + kSubState) == 0) {
    // The step on which the steady count reaches zero does not return: it sets sub-state 2 and
    // takes the blink test at once.
    if (fx::CountDown(base, arc, object + kSteady) != 0) {
      call(addr::CurObj_CullAndDispatch);
      return;
    }
    vela::Store8(base, object + kSubState, 2);
  }
  // The blink draws on odd values of a counter in work RAM, not in the object, so pieces blinking
  // together share one phase. Movement has already been done, so undrawn steps do not slow the
  // flight.
  if ((fx::Byte(base, arc.A(5) + kStepCounter) & 1) != 0) call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(TossedPiece_RestorePalette) {
  using namespace tossed_piece_detail;
  Caller call(ctx, base, addr::TossedPiece_RestorePalette);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  const uint32_t owner = fx::Linked(base, object);
  const uint32_t region = vela::Load32(base, GA(kPaletteRegion)) & 0xFFFFFF00u;
  arc.SetA(1, region + (fx::Byte(base, owner + kOwnerSide) != 0 ? kSide2Line : kSide1Line));
  // Both sides load the same source block; only the destination line in A1 depends on the owner's
  // side byte.
  arc.SetA(0, vela::Load32(base, GA(kColourBlock)));
  call(addr::Arcade_CopyLongs8);
}

PPC_FUNC(TossedPiece_Release) {
  using namespace tossed_piece_detail;
  Caller call(ctx, base, addr::TossedPiece_Release);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store8(base, arc.A(5) + kRoundStartByte, 0);
  vela::Store8(base, object + kOnScreen, 0);
  // The slot call needs the owner in A0 and comes before the record is freed; in the other order a
  // slot could still name a record already open to reuse.
  arc.SetA(0, fx::Linked(base, object));
  call(addr::Obj_ClearRefsInSlots2C4);
  call(addr::Obj_FreeToList6D8);
}

}  // namespace guest
