// Counting text: a UI text object's number that counts from a start value to an end value over a duration
// along an easing curve, re-setting the text every frame and broadcasting a message when the count ends.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/values/event_handlers.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace counting_text_detail {

// The counter fields of a UI text object.
struct Counter {
  // The word holds other bits besides kRunning, so restart, retarget and update change it by read,
  // mask and write.
  static constexpr uint32_t flags = 112;
  static constexpr uint32_t curve = 512;
  static constexpr uint32_t message = 516;
  static constexpr uint32_t duration = 520;
  static constexpr uint32_t from = 524;
  static constexpr uint32_t to = 528;
  static constexpr uint32_t text_id = 532;
  static constexpr uint32_t current = 536;
  static constexpr uint32_t elapsed = 540;
  // The update measures against this working copy, not against duration. UIText_RestartCounter
  // refreshes it.
  static constexpr uint32_t running_duration = 544;
};
constexpr uint32_t kRunning = 0x20000u;
// This is the guest address of the constant, not its value: Word copies its raw bits into a field,
// Constant reads it as a number to compare with.
constexpr uint32_t kZero = 0x82000AA0u;

// The fields a copy takes, in the order it takes them.
constexpr uint32_t kCopied[] = {Counter::curve, Counter::message, Counter::duration, Counter::running_duration,
                                Counter::current, Counter::from, Counter::to, Counter::elapsed, Counter::text_id,
                                Counter::flags};

uint32_t Field(const uint8_t* base, uint32_t text, uint32_t field) { return vela::Load32(base, text + field); }
void SetField(uint8_t* base, uint32_t text, uint32_t field, uint32_t v) { vela::Store32(base, text + field, v); }

}  // namespace counting_text_detail

// (text r3): the set-up of a new kind-1 text's counter, its value roll reset to the defaults with the running
// flag set.
PPC_FUNC(UIText_ResetValueRoll) { event_handlers::UIText_ResetValueRoll(base, ctx.r3.u32); }

PPC_FUNC(UIText_CopyCounter) {
  namespace d = counting_text_detail;
  // Raw words are copied, so a count caught halfway goes on from the same point in the
  // destination. The flags word is taken whole, which replaces the destination's other flag bits
  // as well as kRunning.
  for (const uint32_t field : d::kCopied) d::SetField(base, ctx.r3.u32, field, d::Field(base, ctx.r4.u32, field));
}

PPC_FUNC(UIText_RestartCounter) {
  namespace d = counting_text_detail;
  using C = d::Counter;
  Caller call(ctx, base, addr::UIText_RestartCounter);
  const uint32_t text = ctx.r3.u32;
  // A duration set since the last start takes effect here.
  d::SetField(base, text, C::running_duration, d::Field(base, text, C::duration));
  d::SetField(base, text, C::current, d::Field(base, text, C::from));
  d::SetField(base, text, C::elapsed, guest_values::Word(base, d::kZero));
  d::SetField(base, text, C::flags, d::Field(base, text, C::flags) | d::kRunning);
  // The start value goes out in f1 so that the text shows it at once, without waiting for the next
  // update. The caller's r4 is handed on unchanged.
  ctx.f1.f64 = guest_values::FloatAt(base, text + C::from);
  call.Tail(addr::UIText_SetTextById, {text, ctx.r4.u64, d::Field(base, text, C::text_id)});
}

PPC_FUNC(UIText_ApplyCounterValues) {
  Caller call(ctx, base, addr::UIText_ApplyCounterValues);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t text = ctx.r3.u32;
  call(addr::UIElement_UnpackVectors, {text});
  call(addr::UIText_RestartCounter, {text});
  ctx.r3.u64 = 0;
}

// Only the configured duration changes. A count under way keeps its running_duration until the
// next restart.
PPC_FUNC(UIText_SetCounterDuration) {
  guest_values::PutFloat(base, ctx.r3.u32 + counting_text_detail::Counter::duration, ctx.f1.f64);
}

// A running count uses the new start at its next interpolation; current itself is left alone here.
PPC_FUNC(UIText_SetCounterFrom) {
  guest_values::PutFloat(base, ctx.r3.u32 + counting_text_detail::Counter::from, ctx.f1.f64);
}

PPC_FUNC(UIText_RetargetCounter) {
  namespace d = counting_text_detail;
  using C = d::Counter;
  const uint32_t text = ctx.r3.u32;
  // The new count starts from the number reached so far, so the display does not jump: at 40 on
  // the way to 50, a retarget to 100 counts from 40 to 100. running_duration is not refreshed, so
  // the new stretch gets the whole of the time already in force.
  d::SetField(base, text, C::from, d::Field(base, text, C::current));
  guest_values::PutFloat(base, text + C::to, ctx.f1.f64);
  d::SetField(base, text, C::flags, d::Field(base, text, C::flags) | d::kRunning);
  d::SetField(base, text, C::elapsed, guest_values::Word(base, d::kZero));
}

// The text is not redrawn here; the id is read the next time the counter sets the text.
PPC_FUNC(UIText_SetCounterTextId) {
  counting_text_detail::SetField(base, ctx.r3.u32, counting_text_detail::Counter::text_id, ctx.r4.u32);
}

PPC_FUNC(UIText_RestartCounterEntry) { TailA(ctx, base, addr::UIText_RestartCounter); }

PPC_FUNC(UIText_SetCounterRemainingEntry) { TailA(ctx, base, addr::UIText_SetCounterRemaining); }

PPC_FUNC(UIText_UpdateCounter) {
  namespace d = counting_text_detail;
  using C = d::Counter;
  Caller call(ctx, base, addr::UIText_UpdateCounter);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t text = ctx.r3.u32;
  // Kept in a local because f1 is reused by the calls below, and UIText_Update needs the frame
  // time at the end.
  const double dt = ctx.f1.f64;
  if ((d::Field(base, text, C::flags) & d::kRunning) != 0) {
    const double e = AddS(guest_values::FloatAt(base, text + C::elapsed), dt);
    guest_values::PutFloat(base, text + C::elapsed, e);
    const double duration = guest_values::FloatAt(base, text + C::running_duration);
    // The duration must be above zero, which also keeps the division below from dividing by zero;
    // otherwise the count ends at once. With a duration of 2.0, an elapsed 0.5 gives the ratio
    // 0.25, and exactly 2.0 still interpolates with ratio 1. The count ends on the first frame
    // past 2.0.
    if (!(e > duration) && duration > guest_values::Constant(base, d::kZero)) {
      // The call below is given only its float arguments, so the curve is put in r6 by hand first.
      ctx.r6.u64 = d::Field(base, text, C::curve);
      call.FloatsOnly(addr::Ease_Interpolate, {guest_values::FloatAt(base, text + C::from),
                                               guest_values::FloatAt(base, text + C::to), DivS(e, duration)});
      guest_values::PutFloat(base, text + C::current, call.F1());
    } else {
      // The end value is copied as it stands, so the final number does not depend on the curve or
      // on rounding.
      d::SetField(base, text, C::current, d::Field(base, text, C::to));
      // Cleared before the broadcast, so that a restart made while the message is handled would
      // keep its running flag.
      d::SetField(base, text, C::flags, d::Field(base, text, C::flags) & ~d::kRunning);
      call(addr::ScreenStack_Broadcast, {d::Field(base, text, C::message)});
    }
    ctx.r3.u64 = text;
    ctx.r5.u64 = d::Field(base, text, C::text_id);
    // Read back from the field, so both branches share this step and the last frame shows the end
    // value.
    ctx.f1.f64 = guest_values::FloatAt(base, text + C::current);
    call(addr::UIText_SetTextById);
  }
  // Runs whether or not the counter is running, after the counter has set its text.
  call(addr::UIText_Update, {text}, {dt});
}

PPC_FUNC(UIText_SetCounterCurve) {
  Caller call(ctx, base, addr::UIText_SetCounterCurve);
  StackFrame<0x60> frame(ctx, base);
  // Saved before the call, whose result replaces r3. The field stores the kind looked up from the
  // hash, not the hash.
  const uint32_t text = ctx.r3.u32;
  const uint32_t kind = call(addr::Ease_KindFromHash, {ctx.r4.u32});
  counting_text_detail::SetField(base, text, counting_text_detail::Counter::curve, kind);
}

}  // namespace guest
