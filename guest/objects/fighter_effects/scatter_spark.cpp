// The scattered spark: a short effect placed at a random one of four offsets, with a palette chosen by its
// variant, its look byte and its owner's side, that plays one animation to its end frame.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scatter_spark_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// ScatterSpark_Init sets the palette, shifts the position already in the object and starts the
// animation; ScatterSpark_Animate then runs each step until the frame's image word turns negative.
// For variants 0 to 2 the frames themselves switch the palette override through their low image
// byte, while higher variants keep what the init gave them. The variant also serves as the
// animation list entry.
constexpr uint32_t kImage = 0x14, kImageLow = 0x15, kLook = 0x46, kDrawOverride = 0x50;
constexpr uint32_t kOwnerSide = 0x381;
constexpr uint8_t kOverriddenVariants = 3;
constexpr uint16_t kOwnPalette = 0x0B, kSide1Palette = 0x0E, kDarkPalette = 0x0F;
constexpr uint32_t kDimmed = 0x5A1;  // work RAM
constexpr uint16_t kDimmedDrawing = 0xE000;
constexpr uint32_t kOffsets = 0x83A3363Cu, kAnimations = 0x83B49A74u;

}  // namespace scatter_spark_detail

PPC_FUNC(ScatterSpark_Init) {
  using namespace scatter_spark_detail;
  Caller call(ctx, base, addr::ScatterSpark_Init);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  vela::Store8(base, object + kPaletteOverride, 0);
  const uint8_t variant = fx::Byte(base, object + kVariant), look = fx::Byte(base, object + kLook);
  if (variant < kOverriddenVariants) {
    fx::OverridePalette(base, object, kOwnPalette);
    if (look == 0 && fx::Byte(base, fx::Linked(base, object) + kOwnerSide) != 0) {
      vela::Store16(base, object + kPalette, kSide1Palette);
    }
  }
  call(addr::Arcade_RandomByte);
  // The mask leaves 0, 4, 8 or 12, the byte offset of a four-byte pair: a random 0x37 gives 4, so
  // dx is read at 4 and dy at 6.
  arc.SetDW(0, arc.DW(0) & 0x000C);
  const uint32_t pair = GA(kOffsets) + arc.DW(0);
  for (const uint32_t at : {kX, kY}) {
    const uint16_t delta = vela::Load16(base, pair + (at == kX ? 0 : 2));
    vela::Store16(base, object + at, uint16_t(vela::Load16(base, object + at) + delta));
  }
  // This comes after the other palette choices because a look of 0x80 or more wins over them,
  // whatever the variant.
  if (int8_t(look) < 0) fx::OverridePalette(base, object, kDarkPalette);
  arc.SetDB(0, variant);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(ScatterSpark_Animate) {
  using namespace scatter_spark_detail;
  Caller call(ctx, base, addr::ScatterSpark_Animate);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  call(addr::CurObj_StepAnimation);
  // On the end frame the state moves on and the spark is not drawn.
  if (int16_t(vela::Load16(base, object + kImage)) < 0) {
    fx::AddToState(base, object);
    return;
  }
  if (fx::Byte(base, object + kVariant) < kOverriddenVariants) {
    vela::Store8(base, object + kPaletteOverride, fx::Byte(base, object + kImageLow));
  }
  const bool dimmed = fx::Byte(base, arc.A(5) + kDimmed) != 0;
  // Written for both outcomes and before the drawing call, so the override goes away as soon as
  // the flag does.
  vela::Store16(base, object + kDrawOverride, dimmed ? kDimmedDrawing : 0);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
