// Objects whose look is chosen by their variant: five state dispatchers, a second way into the first of them,
// and two start states that take the animation entry of the variant, set the layer and, for some variants,
// write a tile list into video memory or scatter the x position at random.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace variant_animated_detail {
inline constexpr uint32_t kState = 0x02, kX = 0x08, kLayer = 0x10, kDirection = 0x11, kFacing = 0x12;
inline constexpr uint32_t kVariant = 0x21, kCreatorLayer = 0x46;
inline constexpr uint8_t kScatterVariant = 5;
// Game data: the tile list of variant 0, a layer per variant, the x scatter offsets, the animation lists.
inline constexpr uint32_t kTiles = 0x83A336D0u, kLayers = 0x83A336E0u;
inline constexpr uint32_t kScatter = 0x83A336F8u;
inline constexpr uint16_t kScatterMask = 0x1E;
inline constexpr uint32_t kTileAnimations = 0x83B4ABF4u, kScatterAnimations = 0x83B4AD6Cu;
}  // namespace variant_animated_detail

using objects::props::kPropDispatchers;

PUGIL_OBJECT_DISPATCHER(kPropDispatchers, VariantAnim_Dispatch1, 15)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, VariantAnim_Dispatch2, 16)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, VariantAnim_Dispatch3, 17)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, VariantAnim_DispatchByVariant, 18)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, ScatterAnim_Dispatch, 19)

PPC_FUNC(VariantAnim_Dispatch1Thunk) {
  objects::CallOnly<0x60>(ctx, base, addr::VariantAnim_Dispatch1Thunk, addr::VariantAnim_Dispatch1);
}

PPC_FUNC(VariantAnim_StartWithTiles) {
  using namespace variant_animated_detail;
  objects::props::RunTiledStart(ctx, base, {addr::VariantAnim_StartWithTiles, kLayers, kTiles, kTileAnimations});
}

PPC_FUNC(ScatterAnim_Start) {
  using namespace variant_animated_detail;
  Caller call(ctx, base, addr::ScatterAnim_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kFacing, vela::Load8(base, object + kDirection));
  vela::Store8(base, object + kLayer, vela::Load8(base, object + kCreatorLayer));
  const uint8_t variant = vela::Load8(base, object + kVariant);
  if (variant == kScatterVariant) {
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & kScatterMask));
    vela::Store16(base, object + kX,
                  uint16_t(vela::Load16(base, object + kX) + vela::Load16(base, GA(kScatter) + arc.DW(0))));
  }
  objects::props::StartEntry(call, arc, base, kScatterAnimations, variant);
}

}  // namespace guest
