// The script natives on an element's four vectors, position, scale, colour and rotation: set a whole vector from memory
// or from floats, add to it, set or read one lane. One engine for the family: each member is a vector, a lane and what
// it does; every write raises the element's transform or colour change bits.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kPosition = 128, kScale = 144, kColour = 160, kRotation = 176;
// The factor that turns a colour byte value into a colour lane.
constexpr uint32_t kColourByteScale = 0x8200E1FCu;

uint32_t ChangeBits(uint32_t vector) { return vector == kColour ? kColourChanged : kTransformChanged; }
void MarkChanged(uint8_t* base, uint32_t element, uint32_t vector) {
  vela::Store32(base, element + kElementFlags, vela::Load32(base, element + kElementFlags) | ChangeBits(vector));
}

// The whole vector from the 16 bytes at the source (its address rounded down to a multiple of 16); a null source is
// logged and changes nothing.
void CopyVectorFrom(Caller& call, uint8_t* base, uint32_t element, uint32_t vector, uint32_t source) {
  if (source == 0) {
    LogA(call, kUnplacedMessage);
    return;
  }
  const uint32_t from = source & ~15u;
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, element + vector + i, vela::Load32(base, from + i));
  MarkChanged(base, element, vector);
}

enum class Op { From, SetThree, SetFour, Add, SetLane, GetLane, SetBytes };

struct VectorNative {
  Op op;
  uint32_t vector;
  uint32_t lane = 0;
};

void RunVectorNative(vela::PPCContext& ctx, uint8_t* base, const VectorNative& native) {
  const uint32_t element = ctx.r3.u32;
  const uint32_t at = element + native.vector;
  const double floats[] = {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64};
  switch (native.op) {
    case Op::GetLane:
      ctx.f1.f64 = double(vela::LoadFloat(base, at + 4 * native.lane));
      return;
    case Op::SetLane:
      vela::StoreFloat(base, at + 4 * native.lane, float(floats[0]));
      MarkChanged(base, element, native.vector);
      return;
    case Op::Add:
      for (uint32_t i = 0; i < 3; ++i) {
        vela::StoreFloat(base, at + 4 * i, float(AddS(double(vela::LoadFloat(base, at + 4 * i)), floats[i])));
      }
      MarkChanged(base, element, native.vector);
      return;
    default:
      break;
  }
  // The setters of a whole vector go through the copy from memory, from a local vector for the float and byte forms;
  // the three-float forms keep the vector's fourth lane.
  const uint32_t source = native.op == Op::From ? ctx.r4.u32 : 0;
  const uint32_t bytes[] = {ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.u32};
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, kUnplacedRoutine);
  if (native.op == Op::From) {
    CopyVectorFrom(call, base, element, native.vector, source);
    return;
  }
  const uint32_t local = frame.Local(0);
  const double k = double(vela::LoadFloat(base, GA(kColourByteScale)));
  for (uint32_t i = 0; i < 4; ++i) {
    float lane;
    if (native.op == Op::SetBytes) {
      lane = float(MulS(double(float(bytes[i])), k));
    } else if (native.op == Op::SetThree && i == 3) {
      lane = vela::LoadFloat(base, at + 12);
    } else {
      lane = float(floats[i]);
    }
    vela::StoreFloat(base, local + 4 * i, lane);
  }
  CopyVectorFrom(call, base, element, native.vector, local);
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

#define VECTOR_NATIVE(Name, ...)                            \
  PPC_FUNC(Name) {                                          \
    static constexpr sn::VectorNative kNative{__VA_ARGS__}; \
    sn::RunVectorNative(ctx, base, kNative);                \
  }
VECTOR_NATIVE(UIElement_SetPositionFrom, sn::Op::From, sn::kPosition)
VECTOR_NATIVE(UIElement_SetPosition, sn::Op::SetThree, sn::kPosition)
VECTOR_NATIVE(UIElement_MovePosition, sn::Op::Add, sn::kPosition)
VECTOR_NATIVE(UIElement_SetPositionX, sn::Op::SetLane, sn::kPosition, 0)
VECTOR_NATIVE(UIElement_SetPositionY, sn::Op::SetLane, sn::kPosition, 1)
VECTOR_NATIVE(UIElement_SetPositionZ, sn::Op::SetLane, sn::kPosition, 2)
VECTOR_NATIVE(UIElement_GetPositionX, sn::Op::GetLane, sn::kPosition, 0)
VECTOR_NATIVE(UIElement_GetPositionY, sn::Op::GetLane, sn::kPosition, 1)
VECTOR_NATIVE(UIElement_GetPositionZ, sn::Op::GetLane, sn::kPosition, 2)
VECTOR_NATIVE(UIElement_SetScaleFrom, sn::Op::From, sn::kScale)
VECTOR_NATIVE(UIElement_SetScale, sn::Op::SetThree, sn::kScale)
VECTOR_NATIVE(UIElement_MoveScale, sn::Op::Add, sn::kScale)
VECTOR_NATIVE(UIElement_SetScaleX, sn::Op::SetLane, sn::kScale, 0)
VECTOR_NATIVE(UIElement_SetScaleY, sn::Op::SetLane, sn::kScale, 1)
VECTOR_NATIVE(UIElement_SetScaleZ, sn::Op::SetLane, sn::kScale, 2)
VECTOR_NATIVE(UIElement_SetRotationFrom, sn::Op::From, sn::kRotation)
VECTOR_NATIVE(UIElement_SetRotation, sn::Op::SetThree, sn::kRotation)
VECTOR_NATIVE(UIElement_SetColorFrom, sn::Op::From, sn::kColour)
// The native the scripts know as UIElement_SetColor: the quads' colour routine already holds that name.
VECTOR_NATIVE(UIElementNative_SetColor, sn::Op::SetFour, sn::kColour)
VECTOR_NATIVE(UIElement_SetColorBytes, sn::Op::SetBytes, sn::kColour)
VECTOR_NATIVE(UIElement_SetColorR, sn::Op::SetLane, sn::kColour, 0)
VECTOR_NATIVE(UIElement_SetColorG, sn::Op::SetLane, sn::kColour, 1)
VECTOR_NATIVE(UIElement_SetColorB, sn::Op::SetLane, sn::kColour, 2)
VECTOR_NATIVE(UIElement_SetColorA, sn::Op::SetLane, sn::kColour, 3)
VECTOR_NATIVE(UIElement_GetColorR, sn::Op::GetLane, sn::kColour, 0)
VECTOR_NATIVE(UIElement_GetColorG, sn::Op::GetLane, sn::kColour, 1)
VECTOR_NATIVE(UIElement_GetColorB, sn::Op::GetLane, sn::kColour, 2)
VECTOR_NATIVE(UIElement_GetColorA, sn::Op::GetLane, sn::kColour, 3)
#undef VECTOR_NATIVE

PPC_FUNC(UIElement_GetPositionAddress) { ctx.r3.u64 = ctx.r3.u32 + sn::kPosition; }

namespace screen_natives {

namespace {

// The element's whole vector set to (value, c, c, c), c being the game's zero, and its change bits raised; a missing
// element is logged and nothing changes.
void SetScalarVector(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t vector) {
  const uint32_t element = ctx.r3.u32;
  const float value = float(ctx.f1.f64);
  if (element == 0) {
    StackFrame<0x60> frame(ctx, base);
    Caller call(ctx, base, self);
    LogA(call, kUnplacedMessage);
    return;
  }
  const uint32_t rest = vela::Load32(base, GA(kZeroFloat));
  vela::StoreFloat(base, element + vector, value);
  for (uint32_t i = 4; i < 16; i += 4) vela::Store32(base, element + vector + i, rest);
  MarkChanged(base, element, vector);
}

}  // namespace

}  // namespace screen_natives

// UIElement_SetScalarVector(element, value): the colour becomes (value, c, c, c); the colour's change bit.
PPC_FUNC(UIElement_SetScalarVector) {
  sn::SetScalarVector(ctx, base, addr::UIElement_SetScalarVector, sn::kColour);
}

// UIElement_SetScalarVector80(element, value): the same on the position vector, which raises the transform's bits.
PPC_FUNC(UIElement_SetScalarVector80) {
  sn::SetScalarVector(ctx, base, addr::UIElement_SetScalarVector80, sn::kPosition);
}

}  // namespace guest
