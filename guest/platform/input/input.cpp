// Controller input by action slots: two records (this frame's and the previous one), a merge table that
// fills the global slots from the per-player slots, and the queries the game asks.
#include <cmath>

#include "guest/console/crt_math/routines.h"
#include "guest/platform/input/input_common.h"
#include "guest/platform/input/routines.h"
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"

namespace guest::input_detail {

using namespace input;

// Keeps two records of tagged input values and answers button and stick queries from them. Each
// frame update swaps the records, has the pads and keystrokes polled into the per-player slots of
// the new current record, then clears its global slots and rebuilds them through the merge table.
// Edge queries compare the same slot in both records, so they depend on exactly one swap per
// frame. Input_Init has to run first, because it gives the two record words their distinct
// addresses.
constexpr uint32_t kCrtSin = addr::Console_sin;
constexpr uint32_t kCrtCos = addr::Console_cos;

// Merges two values by tag. Two digitals are ORed on bit 0, so 0x20000000 with 0x20000001 gives
// 0x20000001. If an analog is involved, the larger level wins and the result is analog. Where
// either side is a stick or b is empty, a stays as it is, so the first stick merged into a slot
// keeps it.
uint32_t Combine(const uint8_t* base, uint32_t a, uint32_t b) {
  const uint32_t ta = Tag(a);
  const uint32_t tb = Tag(b);
  // An empty slot takes b whole, so the first source merged into a cleared slot also decides its
  // type.
  if (ta == kTagNone) return b;
  if (ta == kTagDigital && tb == kTagDigital) return kDigitalUp | ((a | b) & 1u);
  const bool a_level = ta == kTagDigital || ta == kTagAnalog;
  const bool b_level = tb == kTagDigital || tb == kTagAnalog;
  if (!a_level || !b_level) return a;
  const float zero = ConstFloat(base, kZero);
  const float unit = ConstFloat(base, kUnit);
  // Puts a digital value on the analog scale, zero or unit, so that the two kinds can be compared.
  auto level = [&](uint32_t v) { return Tag(v) == kTagDigital ? ((v & 1u) ? unit : zero) : AnalogLevel(v); };
  const float x = level(a);
  const float y = level(b);
  return MakeAnalog(Clamp(x > y ? x : y, zero, unit));
}

// An analog value counts as down at any level above the zero constant, with no further threshold.
// Sticks and empty slots are not down.
bool IsDown(const uint8_t* base, uint32_t value) {
  switch (Tag(value)) {
    case kTagDigital: return (value & 1u) != 0;
    case kTagAnalog: return AnalogLevel(value) > ConstFloat(base, kZero);
    default: return false;
  }
}

// Each entry is two 16-bit ids, source then destination. The destination's present value is the
// first operand, so several entries can accumulate into one slot, and a later entry may read what
// an earlier one merged. Ids that name no slot read as 0 and are not written. A zero or negative
// count does nothing.
void ApplyMergeTable(uint8_t* base, uint32_t table, int32_t count) {
  const uint32_t record = CurrentRecord(base);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = table + 4u * uint32_t(i);
    const uint32_t source = vela::Load16(base, entry);
    const uint32_t destination = vela::Load16(base, entry + 2);
    SetSlot(base, record, destination,
            Combine(base, GetSlot(base, record, destination), GetSlot(base, record, source)));
  }
}

// The stick fields of a value: magnitude 0..8191 and the signed 16-bit angle.
struct Stick {
  float magnitude;
  float angle;
};
// The cast to int16_t restores the sign of the angle: 0x7FFFC000 decodes to magnitude 8191 and
// angle -16384.
Stick DecodeStick(uint32_t value) {
  return {float((value >> 16) & 0x1FFFu), float(int16_t(value & 0xFFFFu))};
}

double CallMath(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, double x, uint32_t from) {
  ctx.f1.f64 = x;
  CallA(ctx, base, routine, from);
  return ctx.f1.f64;
}

}  // namespace guest::input_detail

namespace guest {

// A null table selects the built-in one together with its own count, and the passed count is
// ignored. Only the address is stored, so a caller's table must stay in place while frames are
// merged from it.
PPC_FUNC(Input_SetMergeTable) {
  using namespace input_detail;
  uint32_t table = ctx.r3.u32;
  uint32_t count = ctx.r4.u32;
  if (table == 0) {
    table = GA(kDefaultMergeTable);
    count = kDefaultMergeCount;
  }
  vela::Store32(base, GA(kMergeTableWord), table);
  vela::Store32(base, GA(kMergeCountWord), count);
}

// Makes the previous value equal to the current one, so Input_WasPressed and Input_WasReleased
// both answer false for this id until the slot changes again. Input_WasButtonDown sees the copied
// value too.
PPC_FUNC(Input_ConsumeEdge) {
  using namespace input_detail;
  const uint32_t id = ctx.r3.u32;
  SetSlot(base, PreviousRecord(base), id, GetSlot(base, CurrentRecord(base), id));
}

PPC_FUNC(InputValue_Combine) {
  using namespace input_detail;
  ctx.r3.u64 = Combine(base, ctx.r3.u32, ctx.r4.u32);
}

PPC_FUNC(Input_ApplyMergeTable) {
  using namespace input_detail;
  ApplyMergeTable(base, ctx.r3.u32, ctx.r4.s32);
}

PPC_FUNC(Input_ApplyMerge) {
  using namespace input_detail;
  ApplyMergeTable(base, vela::Load32(base, GA(kMergeTableWord)), vela::LoadS32(base, GA(kMergeCountWord)));
}

PPC_FUNC(Input_ReadButtonState) {
  using namespace input_detail;
  ctx.r3.u64 = IsDown(base, GetSlot(base, CurrentRecord(base), ctx.r3.u32));
}

PPC_FUNC(Input_WasButtonDown) {
  using namespace input_detail;
  ctx.r3.u64 = IsDown(base, GetSlot(base, PreviousRecord(base), ctx.r3.u32));
}

PPC_FUNC(Input_WasPressed) {
  using namespace input_detail;
  const uint32_t id = ctx.r3.u32;
  ctx.r3.u64 = IsDown(base, GetSlot(base, CurrentRecord(base), id)) &&
               !IsDown(base, GetSlot(base, PreviousRecord(base), id));
}

PPC_FUNC(Input_WasReleased) {
  using namespace input_detail;
  const uint32_t id = ctx.r3.u32;
  ctx.r3.u64 = IsDown(base, GetSlot(base, PreviousRecord(base), id)) &&
               !IsDown(base, GetSlot(base, CurrentRecord(base), id));
}

PPC_FUNC(Input_GetStickPolar) {
  using namespace input_detail;
  const uint32_t value = GetSlot(base, CurrentRecord(base), ctx.r3.u32);
  const uint32_t angle_out = ctx.r4.u32;
  const uint32_t magnitude_out = ctx.r5.u32;
  // A slot that holds no stick still writes both outputs, so callers never read stale floats.
  if (Tag(value) != kTagStick) {
    vela::StoreFloat(base, angle_out, ConstFloat(base, kZero));
    vela::StoreFloat(base, magnitude_out, ConstFloat(base, kZero));
    return;
  }
  const Stick s = DecodeStick(value);
  vela::StoreFloat(base, angle_out, s.angle * ConstFloat(base, kStickAngleScale));
  vela::StoreFloat(base, magnitude_out, s.magnitude * ConstFloat(base, kStickMagnitudeScale));
}

PPC_FUNC(Input_GetStickXY) {
  using namespace input_detail;
  const uint32_t value = GetSlot(base, CurrentRecord(base), ctx.r3.u32);
  const uint32_t x_out = ctx.r4.u32;
  const uint32_t y_out = ctx.r5.u32;
  if (Tag(value) != kTagStick) {
    vela::StoreFloat(base, x_out, ConstFloat(base, kZero));
    vela::StoreFloat(base, y_out, ConstFloat(base, kZero));
    return;
  }
  const Stick s = DecodeStick(value);
  // The packed angle is scaled first and then converted to radians for the cosine and sine.
  const float theta = (s.angle * ConstFloat(base, kStickAngleScale)) * ConstFloat(base, kStickRadians);
  const double scale = double(ConstFloat(base, kStickMagnitudeScale));
  const double c = CallMath(ctx, base, kCrtCos, double(theta), addr::Input_GetStickXY);
  const double sn = CallMath(ctx, base, kCrtSin, double(theta), addr::Input_GetStickXY);
  vela::StoreFloat(base, x_out, float(c * double(s.magnitude) * scale));
  vela::StoreFloat(base, y_out, float(sn * double(s.magnitude) * scale));
}

PPC_FUNC(InputSlots_Get) {
  using namespace input_detail;
  ctx.r3.u64 = GetSlot(base, ctx.r3.u32, ctx.r4.u32);
}

PPC_FUNC(InputSlots_Set) {
  using namespace input_detail;
  SetSlot(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

PPC_FUNC(Input_FrameUpdate) {
  using namespace input_detail;
  constexpr uint32_t from = addr::Input_FrameUpdate;
  // Held in a local because the next store overwrites the word it came from.
  const uint32_t previous = PreviousRecord(base);
  vela::Store32(base, GA(kPreviousRecordWord), CurrentRecord(base));
  vela::Store32(base, CurrentRecordWord(), previous);
  CallA(ctx, base, addr::Input_PollPads, from);
  CallA(ctx, base, addr::Input_PollKeystroke, from);
  // Clears only the first 1024 bytes, leaving the freshly polled player slots that follow. Without
  // this the merge would combine into values left from two frames ago, and a released button would
  // stay down.
  vela::GuestFill(base, CurrentRecord(base), 0, 4 * kGlobalSlots);
  CallA(ctx, base, addr::Input_ApplyMerge, from);
}

PPC_FUNC(Input_Init) {
  using namespace input_detail;
  constexpr uint32_t from = addr::Input_Init;
  ctx.r3.u64 = GA(addr::Input_FrameUpdate);
  CallA(ctx, base, addr::FrameCallbacks_Add, from);
  // One fill covers both records, because record B starts 2100 bytes after record A.
  vela::GuestFill(base, GA(kRecordA), 0, 2 * kRecordSize);
  vela::GuestFill(base, GA(kPadConnectionTable), 0, 16);
  // The two words must start on different records: the frame update only exchanges them, so equal
  // addresses would stay equal and hide every edge.
  vela::Store32(base, GA(kPreviousRecordWord), GA(kRecordA));
  vela::Store32(base, CurrentRecordWord(), GA(kRecordB));
  CallA(ctx, base, addr::Input_ClearPadRecords, from);
}

PPC_FUNC(Input_Shutdown) {
  using namespace input_detail;
  // The callback goes first, so that no frame update is registered when the pads are reset.
  ctx.r3.u64 = GA(addr::Input_FrameUpdate);
  CallA(ctx, base, addr::FrameCallbacks_Remove, addr::Input_Shutdown);
  CallA(ctx, base, addr::Input_ResetAllPads, addr::Input_Shutdown);
}

}  // namespace guest
