// The variant-animated stage props: the third video-list prop of the tile-loading family, the jitter prop,
// whose cued frames last a random 0 to 3 steps longer so that props of one kind drift out of step, and the
// variant-list prop, whose set-up and run are both chosen by variant. None of them moves or frees itself.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/tile_sprites.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::variant_props {

inline constexpr uint32_t kRoutine = 0x02, kAttribute = 0x10, kCue = 0x15, kFrameTimer = 0x18, kVariant = 0x21;
inline constexpr uint32_t kReactionFlag = 0x593;  // work RAM: the stage reaction flag

inline constexpr TileSpriteType kVideoListPropC{0x83A33DBCu, 0x83A33DB4u, 8, 0x83B4F5ACu};

inline constexpr uint32_t kJitterAnimations = 0x83B4F6D0u, kJitterStartFrames = 0x83B4F6D4u;
inline constexpr uint32_t kVariantListAnimations = 0x83B50E48u;
inline constexpr uint16_t kStartFrameMask = 0x0038;  // one of eight 8-byte frames
inline constexpr uint16_t kCueStretchMask = 0x0003;  // 0 to 3 more steps

inline constexpr Dispatcher kByVariant[] = {
    {addr::JitterProp_SetupByVariant, {kVariant, 0x83A33DFCu, 10, IndexForm::Word, true}},
    {addr::VariantListProp_SetupByVariant, {kVariant, 0x83A33F0Cu, 5, IndexForm::Word, true}},
    {addr::VariantListProp_RunByVariant, {kVariant, 0x83A33F20u, 5, IndexForm::Word, true}},
};

// Routine byte +0x02 moves on (after the attribute 1 when `attribute1`) and the variant's entry of the list
// whose address stands at `list` starts.
void StartVariantAnimation(Caller& call, uint8_t* base, uint32_t list, bool attribute1) {
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  if (attribute1) vela::Store8(base, object + kAttribute, 1);
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  arc.SetA(0, vela::Load32(base, GA(list)));
  call(addr::CurObj_StartAnimationFromListEx);
}

}  // namespace objects::stage_props::variant_props

PUGIL_TILE_SPRITE_SETUP(VideoListPropC_Setup, objects::stage_props::variant_props::kVideoListPropC)

PUGIL_OBJECT_DISPATCHER(objects::stage_props::variant_props::kByVariant, JitterProp_SetupByVariant, 0)
PUGIL_OBJECT_DISPATCHER(objects::stage_props::variant_props::kByVariant, VariantListProp_SetupByVariant, 1)
PUGIL_OBJECT_DISPATCHER(objects::stage_props::variant_props::kByVariant, VariantListProp_RunByVariant, 2)

#define PUGIL_VARIANT_ANIMATION_SETUP(name, list, attribute1)                               \
  PPC_FUNC(name) {                                                                          \
    Caller call(ctx, base, addr::name);                                                     \
    StackFrame<0x60> frame(ctx, base);                                                      \
    objects::stage_props::variant_props::StartVariantAnimation(call, base, list, attribute1); \
  }

PUGIL_VARIANT_ANIMATION_SETUP(JitterProp_SetupList, objects::stage_props::variant_props::kJitterAnimations, false)
PUGIL_VARIANT_ANIMATION_SETUP(JitterProp_SetupListAttr1, objects::stage_props::variant_props::kJitterAnimations,
                              true)
PUGIL_VARIANT_ANIMATION_SETUP(VariantListProp_Setup, objects::stage_props::variant_props::kVariantListAnimations,
                              false)
PUGIL_VARIANT_ANIMATION_SETUP(VariantListProp_SetupAttr1,
                              objects::stage_props::variant_props::kVariantListAnimations, true)

#undef PUGIL_VARIANT_ANIMATION_SETUP

PPC_FUNC(JitterProp_SetupRandomFrame) {
  using namespace objects::stage_props::variant_props;
  Caller call(ctx, base, addr::JitterProp_SetupRandomFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 1);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & kStartFrameMask));
  arc.SetA(0, vela::Load32(base, GA(kJitterStartFrames)) + arc.DW(0));
  call(addr::CurObj_StartFrameEx);
}

// While the reaction flag is clear the prop restarts its first frame every step and stays in its set-up.
PPC_FUNC(JitterProp_WaitReactionFlag) {
  using namespace objects::stage_props::variant_props;
  Caller call(ctx, base, addr::JitterProp_WaitReactionFlag);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t flag = vela::Load8(base, arc.A(5) + kReactionFlag);
  arcade::SetResultFlags(arc, flag, arcade::Size::Byte);
  if (flag != 0) arcade::NextState(base, object + kRoutine);
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  arc.SetA(0, vela::Load32(base, GA(kJitterAnimations)));
  call(addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(JitterProp_Run) {
  using namespace objects::stage_props::variant_props;
  Caller call(ctx, base, addr::JitterProp_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t cue = vela::Load8(base, object + kCue);
  arcade::SetResultFlags(arc, cue, arcade::Size::Byte);
  if (cue != 0) {
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & kCueStretchMask));
    vela::Store16(base, object + kFrameTimer, uint16_t(vela::Load16(base, object + kFrameTimer) + arc.DW(0)));
    vela::Store8(base, object + kCue, 0);
  }
  call(addr::CurObj_StepAnimationEx);
}

}  // namespace guest
