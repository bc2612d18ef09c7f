// The screen-fixed caption objects: three types that show a fixed frame at x 288. Types 1 and 2 go straight
// into their shown state for variant 0, or first run a short sequence of countdowns for other variants.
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

namespace objects::stage_props::captions {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
inline constexpr uint32_t kShade = 0x13, kFadeWord = 0x16, kHold = 0x1A, kVariant = 0x21, kPlane = 0x25;
inline constexpr uint16_t kCaptionX = 288, kLowY = 176, kHighY = 96;
inline constexpr uint16_t kFadeStart = 192, kFadeStep = 24, kCaption1Hold = 184, kCaption2Hold = 1;

// The frame fields are addresses of longs in the guest image, and the frame pointer is read from
// there when the caption is placed.
struct Caption {
  uint8_t attribute;
  uint16_t y;
  uint32_t frame_plain, frame_other;  // the longs holding the frames of variant 0 and of the others
};
inline constexpr Caption kCaption1{0, kLowY, 0x83B5504Cu, 0x83B55048u};
inline constexpr Caption kCaption2{4, kHighY, 0x83B552B8u, 0x83B552B4u};
// Both frame fields are the same, so the choice of frame has no effect for this type.
inline constexpr Caption kCaption3{6, kLowY, 0x83B55D60u, 0x83B55D60u};

// The fields every caption's set-up places, and A0 on its frame. With `advance_routine` (variant 0 of types 1
// and 2, and type 3) the routine byte moves on; otherwise the sub-state does.
void Place(uint8_t* base, Arc& arc, const Caption& caption, bool plain, bool advance_routine) {
  const uint32_t object = arc.A(6);
  // Only one of the two state bytes advances. Leaving the routine byte alone keeps the object in
  // its set-up routine while the sub-state selects the countdown steps.
  if (advance_routine) {
    arcade::NextState(base, object + kRoutine);
  } else {
    arcade::NextState(base, object + kSubState);
  }
  vela::Store8(base, object + kAttribute, caption.attribute);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store16(base, object + kX, kCaptionX);
  vela::Store16(base, object + kY, caption.y);
  // The set-up handlers call CurObj_StartFrame after this, with A0 holding the frame.
  arc.SetA(0, vela::Load32(base, GA(plain ? caption.frame_plain : caption.frame_other)));
}

// Also leaves the result flags set from the variant byte, besides returning the answer.
bool PlainVariant(uint8_t* base, Arc& arc) {
  const uint8_t variant = vela::Load8(base, arc.A(6) + kVariant);
  arcade::SetResultFlags(arc, variant, arcade::Size::Byte);
  return variant == 0;
}

}  // namespace objects::stage_props::captions

// Ends the timed path of type 1. The shown state is entered at sub-state 0 here, whereas
// Caption1_Init enters it at 2 for variant 0.
PPC_FUNC(Caption1_HoldTimer) {
  using namespace objects::stage_props::captions;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kHold) != 0) return;
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kSubState, 0);
}

PPC_FUNC(Caption1_CountWord16) {
  using namespace objects::stage_props::captions;
  Caller call(ctx, base, addr::Caption1_CountWord16);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // From 192 in steps of 24 the word reaches 0 on the eighth call: 168, 144 and so on down to 24,
  // then 0.
  const uint16_t fade = uint16_t(vela::Load16(base, object + kFadeWord) - kFadeStep);
  vela::Store16(base, object + kFadeWord, fade);
  arcade::SetResultFlags(arc, fade, arcade::Size::Word);
  // Only an exact 0 ends the count, so the start value must stay a multiple of the step; otherwise
  // the word would pass zero and wrap.
  if (fade == 0) {
    vela::Store8(base, object + kShade, 0);
    arcade::NextState(base, object + kSubState);
  }
  // Runs on the last step of the count as well, after the shade has been cleared.
  call(addr::CurObj_StepAndDisplay);
}

PPC_FUNC(Caption1_Init) {
  using namespace objects::stage_props::captions;
  Caller call(ctx, base, addr::Caption1_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const bool plain = PlainVariant(base, arc);
  // The same answer picks both the frame and the state byte to advance: variant 0 moves the
  // routine on at once, the others move only the sub-state.
  Place(base, arc, kCaption1, plain, plain);
  if (plain) {
    vela::Store8(base, object + kSubState, 2);
    call(addr::CurObj_StartFrame);
    // Dispatched in the same call, so variant 0 does not lose a step between set-up and its shown
    // state.
    call(addr::CurObj_DispatchByte3_4608);
    return;
  }
  vela::Store8(base, object + kShade, 0xFF);
  vela::Store16(base, object + kFadeWord, kFadeStart);
  // Set here but not touched by Caption1_CountWord16, so the hold of 184 is still whole when
  // Caption1_HoldTimer starts on it.
  vela::Store16(base, object + kHold, kCaption1Hold);
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(Caption2_HoldTimer) {
  using namespace objects::stage_props::captions;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Unlike type 1, the sub-state is not reset here, so the routine that follows starts with the
  // value that set-up left.
  if (objects::stage_props::CountDownWord(base, arc, object + kHold) == 0) arcade::NextState(base, object + kRoutine);
}

PPC_FUNC(Caption2_Init) {
  using namespace objects::stage_props::captions;
  Caller call(ctx, base, addr::Caption2_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const bool plain = PlainVariant(base, arc);
  Place(base, arc, kCaption2, plain, plain);
  if (plain) {
    vela::Store8(base, object + kSubState, 2);
    call(addr::CurObj_StartFrame);
    call(addr::CurObj_StepAndDisplay);
    return;
  }
  // The shortest wait: a hold of 1 runs out the first time Caption2_HoldTimer counts it. Type 2
  // has no fade, so the shade and fade word are left alone.
  vela::Store16(base, object + kHold, kCaption2Hold);
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(Caption3_Init) {
  using namespace objects::stage_props::captions;
  Caller call(ctx, base, addr::Caption3_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The variant byte is not read for this type: it takes the direct path and advances the routine
  // byte every time.
  Place(base, arc, kCaption3, true, true);
  call(addr::CurObj_StartFrame);
  call(addr::CurObj_DisplayStep22);
}

}  // namespace guest
