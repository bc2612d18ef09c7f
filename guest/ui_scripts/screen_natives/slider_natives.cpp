// The script natives on slider elements (kind 4): the value, the position, the range and the further setting, each with
// float and integer forms. One engine for the family: every member checks the element and then calls one slider routine
// of the engine core.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kSliderKind = 4;

// What a member does: set through a routine (with the float or integer argument, and the immediate flag of a value
// change), or get through a routine (as a float or truncated to an integer).
enum class SliderOp { SetFloat, SetInt, GetFloat, GetInt };

struct SliderNative {
  SliderOp op;
  uint32_t routine;
  int32_t immediate = -1;  // the value setters' flag; -1 for the field setters, which take none
};

void RunSliderNative(vela::PPCContext& ctx, uint8_t* base, const SliderNative& native) {
  const uint32_t element = ctx.r3.u32;
  const bool getter = native.op == SliderOp::GetFloat || native.op == SliderOp::GetInt;
  // The float argument, or the integer one rounded to single precision.
  const double value = native.op == SliderOp::SetInt ? double(float(double(ctx.r4.s32))) : double(float(ctx.f1.f64));
  const auto none = [&] {
    if (native.op == SliderOp::GetFloat) ctx.f1.f64 = double(vela::LoadFloat(base, GA(kZeroFloat)));
    if (native.op == SliderOp::GetInt) ctx.r3.u64 = 0;
  };
  if (element == 0) {
    none();
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  if (vela::Load32(base, element + kElementKind) != kSliderKind) {
    LogChannel(call, kUnplacedMessage, element + kElementName);
    none();
    return;
  }
  if (getter) {
    call(native.routine, {element});
    if (native.op == SliderOp::GetInt) ctx.r3.s64 = TruncToS32(double(float(ctx.f1.f64)));
    return;
  }
  if (native.immediate < 0) {
    call(native.routine, {element}, {value});
  } else {
    // The float takes the second argument's place, so the flag is the third integer argument.
    call(native.routine, {element, 0, uint32_t(native.immediate)}, {value});
  }
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

#define SLIDER_NATIVE(Name, ...)                            \
  PPC_FUNC(Name) {                                          \
    static constexpr sn::SliderNative kNative{__VA_ARGS__}; \
    sn::RunSliderNative(ctx, base, kNative);                \
  }
SLIDER_NATIVE(UISliderNative_SetValue, sn::SliderOp::SetFloat, addr::UISlider_SetValue, 0)
SLIDER_NATIVE(UISliderNative_SetValueNow, sn::SliderOp::SetFloat, addr::UISlider_SetValue, 1)
SLIDER_NATIVE(UISliderNative_SetValueInt, sn::SliderOp::SetInt, addr::UISlider_SetValue, 0)
SLIDER_NATIVE(UISliderNative_SetValueIntNow, sn::SliderOp::SetInt, addr::UISlider_SetValue, 1)
SLIDER_NATIVE(UISliderNative_GetValue, sn::SliderOp::GetFloat, addr::UISlider_GetValue)
SLIDER_NATIVE(UISliderNative_GetPosition, sn::SliderOp::GetFloat, addr::UISlider_GetPosition)
SLIDER_NATIVE(UISliderNative_SetMin, sn::SliderOp::SetFloat, addr::SetFloatAt384)
SLIDER_NATIVE(UISliderNative_SetMinInt, sn::SliderOp::SetInt, addr::SetFloatAt384)
SLIDER_NATIVE(UISliderNative_GetMin, sn::SliderOp::GetFloat, addr::GetFloatAt384)
SLIDER_NATIVE(UISliderNative_GetMinInt, sn::SliderOp::GetInt, addr::GetFloatAt384)
SLIDER_NATIVE(UISliderNative_SetMax, sn::SliderOp::SetFloat, addr::SetFloatAt388)
SLIDER_NATIVE(UISliderNative_SetMaxInt, sn::SliderOp::SetInt, addr::SetFloatAt388)
SLIDER_NATIVE(UISliderNative_GetMax, sn::SliderOp::GetFloat, addr::GetFloatAt388)
SLIDER_NATIVE(UISliderNative_GetMaxInt, sn::SliderOp::GetInt, addr::GetFloatAt388)
SLIDER_NATIVE(UISliderNative_SetExtra, sn::SliderOp::SetFloat, addr::SetFloatAt392)
SLIDER_NATIVE(UISliderNative_SetExtraInt, sn::SliderOp::SetInt, addr::SetFloatAt392)
SLIDER_NATIVE(UISliderNative_GetExtra, sn::SliderOp::GetFloat, addr::GetFloatAt392)
SLIDER_NATIVE(UISliderNative_GetExtraInt, sn::SliderOp::GetInt, addr::GetFloatAt392)
#undef SLIDER_NATIVE

}  // namespace guest
