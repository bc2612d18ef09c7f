// Scene object starters and the half-scroll follower: the initialisers that start the animation the variant
// byte selects, the follower that keeps its height moving with half of the vertical scroll, the plain
// animate-and-display step, and the state dispatcher whose table names them.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_starters {

using objects::scene::Record;

constexpr uint32_t kAttributeTable = 0x83A32A24u;  // +0x10 per variant
constexpr uint32_t kFlagTable = 0x83A32A14u;       // +0x5A per variant
constexpr uint32_t kAnimListEx = 0x83B41E40u;      // long: offset list, one entry per variant
constexpr uint32_t kFrameList = 0x83B420F8u;       // long: offset list, one entry per variant

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte2_2A04, {objects::field::kRoutine, 0x83A32A04u, 4, objects::IndexForm::Word}},
};

}  // namespace objects_scene_starters

PUGIL_OBJECT_DISPATCHER(objects_scene_starters::kDispatchers, CurObj_DispatchByte2_2A04, 0)

PPC_FUNC(Prop_StartVariantAnimEx) {
  using namespace objects_scene_starters;
  Caller call(ctx, base, addr::Prop_StartVariantAnimEx);
  objects::scene::AdvanceAndStartVariantEntry(call, base, kAnimListEx, addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(Prop_StartVariantFrameWithAttrs) {
  using namespace objects_scene_starters;
  Caller call(ctx, base, addr::Prop_StartVariantFrameWithAttrs);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  arc.SetDB(0, self.B(objects::field::kVariant));
  const int32_t index = arc.DWs(0);
  // The two attribute tables hold 16 variants each; an index past them (or a negative one) reads the bytes
  // around them, as the arcade program does.
  self.SetB(0x10, vela::Load8(base, GA(kAttributeTable) + uint32_t(index)));
  self.SetB(0x5A, vela::Load8(base, GA(kFlagTable) + uint32_t(index)));
  const uint16_t doubled = uint16_t(arc.DW(0) << 1);
  arc.SetDW(0, doubled);
  const uint32_t list = vela::Load32(base, GA(kFrameList));
  const uint16_t offset = vela::Load16(base, list + uint32_t(int32_t(int16_t(doubled))));
  arc.SetDW(1, offset);
  objects::scene::StartFrame(call, arc, list + uint32_t(int32_t(int16_t(offset))));
}

PPC_FUNC(Prop_FollowScrollHalfY) {
  Caller call(ctx, base, addr::Prop_FollowScrollHalfY);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    self.AddB(objects::field::kSubState, 2);
    self.SetB(0x5A, 1);
    self.SetW(0x3E, self.W(0x0C));
  }
  const uint16_t scroll = objects::scene::WorkRam(base).W(objects::scene::wram::kCameraY);
  arc.SetDW(0, scroll);
  self.SetW(0x0C, uint16_t(self.W(0x3E) + scroll));
  const uint16_t half = uint16_t(scroll >> 1);
  arc.SetDW(0, half);
  self.SetW(0x0C, uint16_t(self.W(0x0C) - half));
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(Prop_StepAndCull) {
  Caller call(ctx, base, addr::Prop_StepAndCull);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
