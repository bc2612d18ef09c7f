// The scene object's per-frame update: its colour and transform passed on to its engine object, the object
// found by name once, started once, and drawn or marked undrawn; and the write of a vector into an engine
// object's record.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_object {
namespace {

namespace t = ui_tree;

// UISceneObject fields.
constexpr uint32_t kObject = 0x180, kObjectNameHash = 0x184, kFinalColour = 0x1D0;
// Its flags: transform changed, colour changed, start the object, object started; and the blend bit.
constexpr uint32_t kFlagTransform = 0x10u, kFlagColour = 0x20u, kFlagStart = 0x1000u, kFlagStarted = 0x2000u;
constexpr uint32_t kBlendBit = 2;
// The engine object: its record (a vector at +16) and the record its colour goes to (+80).
constexpr uint32_t kObjectRecord = 0x10, kRecordVector16 = 0x10, kObjectColourRecord = 0xC4, kColourTarget = 0x50;
constexpr uint32_t kStartSlot = 9, kStartArgument = 1, kDrawnState = 2;
// Game data: the zero vector, the active-slot table and the choice of draw routine.
constexpr uint32_t kZeroVector = 0x8200DAF0u, kActiveSlots = 0x83C1A8B8u, kDrawChoice = 0x8481A558u;
// The record flag bits the vector write raises, in order.
constexpr uint32_t kVectorFlags[] = {0x8000u, 0x8000000u, 0x4000u, 0x8000000u};

float Lane(const uint8_t* base, uint32_t v, uint32_t lane) { return vela::LoadFloat(base, v + 4 * lane); }

}  // namespace
}  // namespace scene_object

PPC_FUNC(SceneObject_SetRotation) {
  namespace so = scene_object;
  Caller call(ctx, base, addr::SceneObject_SetRotation);
  const KeepReturnAddress keep(ctx);
  const uint32_t object = ctx.r3.u32, vector = ctx.r4.u32;
  vela::GuestCopy(base, vela::Load32(base, object + so::kObjectRecord) + so::kRecordVector16, vector, 16);
  for (uint32_t bits : so::kVectorFlags) call(addr::UIObject_SetFlags, {object, bits});
}

PPC_FUNC(UISceneObject_Update) {
  namespace t = ui_tree;
  namespace so = scene_object;
  Caller call(ctx, base, addr::UISceneObject_Update);
  const KeepReturnAddress keep(ctx);
  const uint32_t e = ctx.r3.u32;
  call(addr::UIElement_UpdateCommon, {e}, {ctx.f1.f64});
  const uint32_t context = vela::Load32(base, GA(ui_draw::kDrawContextPtr));
  auto flags = [&] { return vela::Load32(base, e + t::kElementFlags); };
  if ((flags() & so::kFlagColour) != 0) {
    vela::GuestCopy(base, e + so::kFinalColour, e + t::kElementColour, 16);
    const uint32_t accumulated = call(addr::DrawContext_TopClip, {context});
    if (accumulated != 0) {
      float lanes[4];
      for (uint32_t lane = 0; lane < 4; ++lane) {
        lanes[lane] = VectorMadd(so::Lane(base, accumulated, lane), so::Lane(base, e + so::kFinalColour, lane),
                                 so::Lane(base, GA(so::kZeroVector), lane));
      }
      for (uint32_t lane = 0; lane < 4; ++lane) vela::StoreFloat(base, e + so::kFinalColour + 4 * lane, lanes[lane]);
    }
    const uint32_t object = vela::Load32(base, e + so::kObject);
    if (object != 0) {
      const uint32_t target = vela::Load32(base, object + so::kObjectColourRecord) + so::kColourTarget;
      vela::GuestCopy(base, target, e + so::kFinalColour, 16);
    }
  }
  if ((flags() & so::kFlagTransform) != 0) call(addr::UISceneObject_UpdateWorldMatrix, {e});
  const uint32_t name = vela::Load32(base, e + so::kObjectNameHash);
  if (name != 0 && vela::Load32(base, e + so::kObject) == 0) {
    const uint32_t found = call(addr::ActiveSlots_FindObjectByHash, {GA(so::kActiveSlots), name});
    vela::Store32(base, e + so::kObject, found);
    if (found == 0) {
      vela::Store32(base, e + so::kObjectNameHash, 0);
    } else {
      vela::Store32(base, e + t::kElementFlags, flags() | so::kFlagTransform);
    }
  }
  const uint32_t object = vela::Load32(base, e + so::kObject);
  if (object != 0 && (flags() & so::kFlagStart) != 0 && (flags() & so::kFlagStarted) == 0) {
    call.Virtual(object, so::kStartSlot, {so::kStartArgument});
    vela::Store32(base, e + t::kElementFlags, flags() | so::kFlagStarted);
  }
  const uint32_t blend = call(addr::DrawContext_TopBlendMode, {context});
  if ((flags() & blend & so::kBlendBit) != 0) {
    const bool first = vela::Load32(base, GA(so::kDrawChoice)) != 0;
    call(first ? addr::UISceneObject_DrawA : addr::UISceneObject_DrawB, {e});
  } else if (object != 0) {
    call(addr::Object_ClearStateFlags, {object, so::kDrawnState});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
