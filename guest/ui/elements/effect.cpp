// The effect element: one particle-effect instance of the user interface's effect manager, named by the
// hash of its effect's name, placed every frame where the element is: a point of the user interface's 3D
// space in the root's frame, or a point of the screen carried along the view ray through it.
#include "guest/assets/vectors/lanes.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/presentation/effects/instance_helpers.h"
#include "guest/ui/elements/elements.h"
#include "guest/ui/elements/routines.h"

namespace guest {

namespace ui_effect_detail {

constexpr uint32_t kTagSource = 0x82025860u, kTagSite = 0x82025884u, kLine = 39, kConstructSlot = 4;
// The view sizes View_SelectTarget publishes (the height of the first pair corrected), and the eight view
// corners: near (0,0), (1,0), (1,1), (0,1), then far in the same order.
constexpr uint32_t kViewWidth = 0x83A4EFF0u, kViewHeight = 0x83A4EFF4u, kRawViewHeight = 0x848189C0u;
constexpr uint32_t kFrustumCorners = 0x8481A4D0u;
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000AA0u, kXFactor = 0x82000A2Cu, kHeightFactor = 0x82000AD8u;
constexpr uint32_t kZeroVector = 0x8200DAF0u, kPlaceMask = 0x8200DB80u, kPositionMask = 0x8200DBB0u;
// The root's frame: origin and the three axes.
constexpr uint32_t kRootOrigin = 32, kRootAxisX = 64, kRootAxisY = 80, kRootAxisZ = 96;

// Lane by lane a x s + c, as the vector unit's multiply-add does with a splatted scalar.
Vec4 MaddSplat(const Vec4& a, float s, const Vec4& c) {
  Vec4 out;
  for (int i = 0; i < 4; ++i) out.e[i] = VectorMadd(a.e[i], s, c.e[i]);
  return out;
}

// The place handed to the effect system: the bits the game's mask selects come from the zero vector.
Vec4 InstancePosition(const uint8_t* base, const Vec4& place) {
  return vectors::Select(place, vectors::ConstantVec(base, kZeroVector), vectors::ConstantVec(base, kPositionMask));
}

uint32_t Manager() { return GA(ui_elements::kUIEffectManager); }

// The point between four corners at the weights of (u, v): (c N1 + b N0) a + (c N2 + b N3) v.
Vec4 Between(const uint8_t* base, uint32_t first, float a, float b, float c, float v) {
  const auto corner = [&](uint32_t k) { return LoadVec(base, first + 16 * k); };
  const Vec4 top = MaddSplat(corner(1), c, vectors::Mul(corner(0), vectors::Splat(b)));
  const Vec4 bottom = MaddSplat(corner(2), c, vectors::Mul(corner(3), vectors::Splat(b)));
  return MaddSplat(top, a, vectors::Mul(bottom, vectors::Splat(v)));
}

}  // namespace ui_effect_detail

namespace ui_elements {

int32_t UIEffect_StopEffect(Caller& call, uint8_t* base, uint32_t element, uint32_t hard) {
  namespace d = ui_effect_detail;
  const uint32_t instance = vela::Load32(base, element + kInstance);
  if (instance == 0) return 0;
  call(hard == 0 ? addr::EmitterGroup_Stop : addr::EffectSystem_ReleaseInstance, {d::Manager(), instance});
  return 0;
}

int32_t UIEffect_SetEffectName(Caller& call, uint8_t* base, uint32_t element, uint32_t name) {
  vela::Store32(base, element + kEffectKey, call(addr::HashName, {name}));
  if (vela::Load32(base, element + kInstance) != 0) UIEffect_StopEffect(call, base, element, 1);
  return 0;
}

int32_t UIEffect_ClearEffect(Caller& call, uint8_t* base, uint32_t element) {
  UIEffect_StopEffect(call, base, element, 1);
  vela::Store32(base, element + kEffectKey, kNoEffect);
  return 0;
}

int32_t UIEffect_Update(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element, double step) {
  call(addr::UIElement_DrawChildren, {element}, {step});
  if (vela::Load32(base, element + kInstance) != 0) UIEffect_Place(ctx, call, base, element);
  return 0;
}

int32_t UIEffect_Restart(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element) {
  namespace d = ui_effect_detail;
  const StackFrame<0x50> frame(ctx, base, 16);
  if (vela::Load32(base, element + kInstance) != 0) UIEffect_StopEffect(call, base, element, 0);
  UIEffect_Place(ctx, call, base, element);
  const uint32_t q = frame.Local(0);
  StoreVec(base, q, d::InstancePosition(base, LoadVec(base, element + kEffectPlace)));
  call(addr::EffectSystem_SpawnByName,
       {d::Manager(), vela::Load32(base, element + kEffectKey), q, element + kInstance});
  return 0;
}

int32_t UIEffect_Place(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element) {
  namespace d = ui_effect_detail;
  namespace gv = guest_values;
  const StackFrame<0x50> frame(ctx, base, 48);
  const Vec4 position = LoadVec(base, element + kPosition);
  const float x = position.e[0], z = position.e[2];
  float y = position.e[1];
  const bool in_world = (vela::Load32(base, element + kFlags) & kFlagInWorld) != 0;
  const uint32_t root = gv::Word(base, kUIRootPtr);
  if ((in_world || root != 0) && call(addr::Options_DisplayAdjustActive) != 0) {
    const int32_t diff = WrapSub(gv::SignedWord(base, d::kViewHeight), gv::SignedWord(base, d::kRawViewHeight));
    y = float(MaddS(double(float(diff)), gv::Constant(base, d::kHeightFactor), double(y)));
  }
  Vec4 place;
  if (in_world) {
    place = d::MaddSplat(LoadVec(base, root + d::kRootAxisX), x, LoadVec(base, root + d::kRootOrigin));
    place = d::MaddSplat(LoadVec(base, root + d::kRootAxisY), y, place);
    place = d::MaddSplat(LoadVec(base, root + d::kRootAxisZ), z, place);
  } else {
    const float w = float(gv::SignedWord(base, d::kViewWidth)), h = float(gv::SignedWord(base, d::kViewHeight));
    const float v = ConsoleNaN(y / h), u = ConsoleNaN(x / w);
    const float one = vela::LoadFloat(base, GA(d::kOne));
    const float a = ConsoleNaN(one - v), b = ConsoleNaN(one - u), c = ConsoleNaN(one - b);
    const Vec4 near = d::Between(base, GA(d::kFrustumCorners), a, b, c, v);
    const Vec4 far = d::Between(base, GA(d::kFrustumCorners) + 64, a, b, c, v);
    const uint32_t ray = frame.Local(0), dir = frame.Local(16);
    StoreVec(base, ray, vectors::Sub(far, near));
    call(addr::Vec3Normalize, {dir, ray});
    place = d::MaddSplat(LoadVec(base, dir), z, near);
  }
  StoreVec(base, element + kEffectPlace, place);
  const uint32_t instance = vela::Load32(base, element + kInstance);
  if (instance == 0) return 0;
  const float zero = vela::LoadFloat(base, GA(d::kZero));
  const Vec4 scaled{{ConsoleNaN(vela::LoadFloat(base, GA(d::kXFactor)) * place.e[0]), zero, zero, zero}};
  const Vec4 kept = vectors::Select(place, scaled, vectors::ConstantVec(base, d::kPlaceMask));
  StoreVec(base, element + kEffectPlace, kept);
  const uint32_t q = frame.Local(32);
  StoreVec(base, q, d::InstancePosition(base, kept));
  particle_fx::EffectInstance_SetPosition(base, instance, q);
  return 0;
}

}  // namespace ui_elements

PPC_FUNC(UIEffect_Create) {
  namespace d = ui_effect_detail;
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIEffect_Create);
  const KeepReturnAddress keep(ctx);
  // A refused allocation gives 0; the game's debug report of it has no effect.
  const uint32_t element = call(addr::Mem_AllocTagged, {e::kEffectSize, GA(d::kTagSource), GA(d::kTagSite), d::kLine});
  if (element == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t table = GA(e::kEffectClass);
  vela::Store32(base, element + e::kClassTable, table);
  call.At(vela::Load32(base, table + d::kConstructSlot), {element});
  vela::Store32(base, element + e::kObjectType, e::kElementObjectType);
  vela::Store32(base, element + e::kKind, 3);
  vela::Store32(base, element + e::kEffectKey, e::kNoEffect);
  vela::Store32(base, element + e::kInstance, 0);
  ctx.r3.u64 = element;
}

PPC_FUNC(UIEffect_Clone) {
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIEffect_Clone);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = call(addr::UIEffect_Create);
  // A copy that could not be made is no copy: nothing is written to address 0.
  if (copy != 0) {
    call(addr::Console_memcpy, {copy, source, e::kEffectSize});
    call(addr::UIElement_SetText, {copy, source});
  }
  ctx.r3.u64 = copy;
}

}  // namespace guest
