// Pad and keystroke polling into the per-player slots, pad connection words, vibration and the pad storage
// records.
#include <cmath>

#include "guest/console/crt_math/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/platform/input/input_common.h"
#include "guest/platform/input/routines.h"
#include "guest/platform/services/call_helpers.h"

namespace guest::pads_detail {

using namespace input;

// Turns raw pad and keystroke state into tagged values in the current record's player slots.
// Input_PollPads fills slots 0 to 17 for each of four pads, sending sticks through
// Input_ProcessStick and InputValue_PackStick, and also refreshes the connection words.
// Input_PollKeystroke fills slots 18 to 35 of player 0 only. Both write to whichever record is
// current, so the frame update must swap records before polling and merge afterwards. The reset
// routines clear the pad storage and stop the motors.
constexpr uint32_t kGetPadState = addr::Console_XInputGetState;
constexpr uint32_t kSetPadVibration = addr::Console_XInputSetState;
constexpr uint32_t kGetKeystroke = addr::Console_XInputGetKeystroke;
constexpr uint32_t kCrtAtan2 = addr::Console_atan2;

constexpr uint32_t kNotConnected = 1167;
constexpr uint32_t kQueueEmpty = 4306;
// Input_GetController hands this word back unchanged, and 0 stands for an absent pad.
constexpr uint32_t kConnected = 5;

// Button bits of the pad state for slots k = 0..13.
constexpr uint16_t kButtonBits[14] = {0x0008, 0x0004, 0x0001, 0x0002, 0x0010, 0x0020, 0x0040,
                                      0x0080, 0x0100, 0x0200, 0x1000, 0x2000, 0x4000, 0x8000};

// Keys and the keystroke slots (k of player 0) they set.
struct KeySlots {
  uint16_t key;
  uint8_t k[2];  // 0 = no second slot
};
// A key may set two slots, as 0x5814 does with 22 and 28, and two keys may share one: 0x5803 and
// 0x5878 both set 27.
constexpr KeySlots kKeySlots[] = {
    {0x5812, {19, 0}}, {0x5810, {20, 0}}, {0x5811, {21, 0}}, {0x5814, {22, 28}}, {0x5815, {23, 0}},
    {0x5800, {24, 0}}, {0x5801, {25, 0}}, {0x5802, {26, 0}}, {0x5803, {27, 0}}, {0x5876, {29, 0}},
    {0x00FA, {30, 0}}, {0x0013, {31, 0}}, {0x587A, {34, 0}}, {0x587B, {35, 0}}, {0x5878, {27, 0}},
    {0x5879, {26, 0}},
};
constexpr uint16_t kHeldKeyA = 0x5878;
constexpr uint16_t kHeldKeyB = 0x5879;
// A slot id, not a k: 0x108E - 0x1073 is 27 in player 0, the slot the table gives for key 0x5878.
// The id below resolves to 26 in the same way.
constexpr uint32_t kHeldSlotA = 0x108E;
constexpr uint32_t kHeldSlotB = 0x108D;
// Starts right after the 18 slots that the pad poll writes, and the range ends at the last of a
// player's 36 slots, so neither poll overwrites the other.
constexpr uint32_t kFirstKeystrokeK = 18;
constexpr uint32_t kLastKeystrokeK = 35;

constexpr uint16_t kKeyDown = 0x0001;
constexpr uint16_t kKeyUp = 0x0002;
constexpr uint16_t kKeyRepeat = 0x0004;
constexpr uint16_t kKeyValid = 0x8000;

// A pad's storage is two words followed by 2560 bytes at offset 8. The index is not checked here,
// so callers keep it below 4.
uint32_t PadStorage(uint32_t pad) { return GA(kPadStorage) + kPadStorageSize * pad; }

uint32_t ProcessStick(vela::PPCContext& ctx, uint8_t* base, int16_t x, int16_t y) {
  ctx.r3.s64 = x;
  ctx.r4.s64 = y;
  CallA(ctx, base, addr::Input_ProcessStick, addr::Input_PollPads);
  return ctx.r3.u32;
}

// Scales the trigger byte and clamps it between the zero and unit constants before it is packed as
// an analog value.
uint32_t Trigger(const uint8_t* base, uint8_t level) {
  const float t = float(level) * ConstFloat(base, kTriggerScale);
  return MakeAnalog(Clamp(t, ConstFloat(base, kZero), ConstFloat(base, kUnit)));
}

uint32_t Pack(vela::PPCContext& ctx, uint8_t* base, float angle, float magnitude) {
  ctx.f1.f64 = double(angle);
  ctx.f2.f64 = double(magnitude);
  CallA(ctx, base, addr::InputValue_PackStick, addr::Input_ProcessStick);
  return ctx.r3.u32;
}

}  // namespace guest::pads_detail

namespace guest {

PPC_FUNC(Input_GetController) {
  using namespace pads_detail;
  const uint32_t pad = ctx.r3.u32;
  // An index past the last pad gives 0, the same answer as an absent pad.
  ctx.r3.u64 = pad < 4 ? vela::Load32(base, GA(kPadConnectionTable) + 4 * pad) : 0;
}

PPC_FUNC(Input_SetVibration) {
  using namespace pads_detail;
  const uint32_t pad = ctx.r3.u32;
  // One single-precision product of the full double speed.
  const double speed = MulS(ctx.f1.f64, ConstFloat(base, kVibrationScale));
  // The product is truncated and cut to 16 bits, not clamped: 65535.9 gives 65535 but 65536 gives
  // 0, so the speed has to keep it in range.
  const uint16_t motor = uint16_t(uint64_t(TruncToS64(speed)) & 0xFFFFu);
  StackFrame<0x50> frame(ctx, base, 4 + platform::kFrameSpare);
  // Both motors get the same speed, as two adjacent 16-bit words.
  vela::Store16(base, frame.Local(0), motor);
  vela::Store16(base, frame.Local(2), motor);
  ctx.r3.u64 = pad;
  ctx.r4.u64 = frame.Local(0);
  CallA(ctx, base, kSetPadVibration, addr::Input_SetVibration);
}

// Packs the tag in the top three bits, the magnitude in the next 13 and the signed angle in the
// low 16. Magnitude 8191 with angle -16384 becomes 0x7FFFC000, which DecodeStick in the input
// layer takes apart again.
PPC_FUNC(InputValue_PackStick) {
  using namespace pads_detail;
  // Both arguments are used as the full doubles: one rounded product, and one fused multiply-add whose
  // offset is chosen by the sign of the double angle.
  const double angle = ctx.f1.f64;
  const double magnitude = ctx.f2.f64;
  int32_t mi = TruncToS32(MulS(magnitude, ConstFloat(base, kPackMagnitude)));
  // The magnitude must fit 13 bits, since a larger or negative number would spill into the tag.
  if (mi < 0) mi = 0;
  if (mi >= 8191) mi = 8191;
  const float offset = ConstFloat(base, angle >= 0.0 ? kStickCentre : kNegativeRounding);
  // The angle is not clamped; the mask below keeps its low 16 bits, so it wraps around.
  const int32_t ai = TruncToS32(MaddS(angle, ConstFloat(base, kPackAngle), offset));
  ctx.r3.u64 = kStickTag | (uint32_t(mi) << 16) | (uint32_t(ai) & 0xFFFFu);
}

PPC_FUNC(Input_ProcessStick) {
  using namespace pads_detail;
  const float centre = ConstFloat(base, kStickCentre);
  const float scale = ConstFloat(base, kStickScale);
  // The centred axes are single differences; their scaling is a double product (exact: two single factors).
  const double x = double(float(float(ctx.r3.s16) - centre)) * double(scale);
  const double y = double(float(float(ctx.r4.s16) - centre)) * double(scale);

  // atan2 takes y first and x second. Its result replaces y in f1, so the later steps use the
  // locals.
  ctx.f1.f64 = y;
  ctx.f2.f64 = x;
  CallA(ctx, base, kCrtAtan2, addr::Input_ProcessStick);
  const float angle = float(MulS(ctx.f1.f64, ConstFloat(base, kAngleScale)));

  // The length is divided by sqrt(w^2 + 1) with w the smaller axis, which squares off the circular range.
  const double w = std::fabs(x) > std::fabs(y) ? y : x;
  const double m = std::sqrt(w * w + 1.0);
  const double r = std::sqrt(x * x + y * y);
  // With scaled axes of 1 and 1, r and m are both the square root of 2 and q is 1, the same as for
  // axes of 1 and 0.
  const float q = float(DivS(r, m));
  const float zero = ConstFloat(base, kZero);
  const float dead_zone = ConstFloat(base, kDeadZone);
  // Inside the dead zone the angle is dropped along with the magnitude, yet the value keeps its
  // stick tag, so readers still see a centred stick.
  if (q < dead_zone) {
    ctx.r3.u64 = Pack(ctx, base, zero, zero);
    return;
  }
  // The difference is a double one, the product with the scale a single one.
  const float scaled = float(MulS(double(q) - double(dead_zone), ConstFloat(base, kMagnitudeScale)));
  // Subtracting the dead zone first makes the magnitude grow from zero at its edge instead of
  // jumping.
  const float magnitude = Clamp(scaled, zero, ConstFloat(base, kUnit));
  ctx.r3.u64 = Pack(ctx, base, angle, magnitude);
}

PPC_FUNC(Input_PollPads) {
  using namespace pads_detail;
  StackFrame<0x50> frame(ctx, base, 16 + platform::kFrameSpare);
  const uint32_t state = frame.Local(0);
  for (uint32_t pad = 0; pad < 4; ++pad) {
    // Cleared on each pass so that a read which leaves the state untouched gives released buttons,
    // not those of the pad before it.
    vela::GuestFill(base, state, 0, 16);
    ctx.r3.u64 = pad;
    ctx.r4.u64 = state;
    CallA(ctx, base, kGetPadState, addr::Input_PollPads);
    // Only the not-connected result marks a pad absent; any other result, errors included, counts
    // as connected.
    vela::Store32(base, GA(kPadConnectionTable) + 4 * pad, ctx.r3.u32 == kNotConnected ? 0 : kConnected);

    // The slots are written from the state record whatever the read reported.
    const uint32_t record = CurrentRecord(base);
    // The packet number takes the first four bytes of the state; then come the buttons, the two
    // trigger bytes and four signed stick axes.
    const uint16_t buttons = vela::Load16(base, state + 4);
    for (uint32_t k = 0; k < 14; ++k) {
      vela::Store32(base, PlayerSlot(record, pad, k), MakeDigital((buttons & kButtonBits[k]) != 0));
    }
    const int16_t lx = vela::LoadS16(base, state + 8);
    const int16_t ly = vela::LoadS16(base, state + 10);
    const int16_t rx = vela::LoadS16(base, state + 12);
    const int16_t ry = vela::LoadS16(base, state + 14);
    const uint8_t left_trigger = vela::Load8(base, state + 6);
    const uint8_t right_trigger = vela::Load8(base, state + 7);
    vela::Store32(base, PlayerSlot(record, pad, 14), ProcessStick(ctx, base, lx, ly));
    vela::Store32(base, PlayerSlot(record, pad, 15), ProcessStick(ctx, base, rx, ry));
    vela::Store32(base, PlayerSlot(record, pad, 16), Trigger(base, left_trigger));
    vela::Store32(base, PlayerSlot(record, pad, 17), Trigger(base, right_trigger));
  }
}

// Takes at most one keystroke per call and writes it to player 0, whichever user it came from.
PPC_FUNC(Input_PollKeystroke) {
  using namespace pads_detail;
  vela::Store32(base, GA(kKeystrokePollCount), vela::Load32(base, GA(kKeystrokePollCount)) + 1);
  const uint32_t record = CurrentRecord(base);
  for (uint32_t k = kFirstKeystrokeK; k <= kLastKeystrokeK; ++k) {
    // The record still holds values from an earlier frame, so these slots are put up before any
    // key is applied.
    vela::Store32(base, PlayerSlot(record, 0, k), kDigitalUp);
  }

  StackFrame<0x50> frame(ctx, base, 8 + platform::kFrameSpare);
  const uint32_t keystroke = frame.Local(0);
  vela::GuestFill(base, keystroke, 0, 8);
  ctx.r3.u64 = 255;  // any user
  ctx.r4.u64 = 4;
  ctx.r5.u64 = keystroke;
  CallA(ctx, base, kGetKeystroke, addr::Input_PollKeystroke);
  if (ctx.r3.u32 == kNotConnected || ctx.r3.u32 == kQueueEmpty) return;

  const uint32_t held = vela::Load32(base, GA(kKeystrokeHeldSlot));
  if (held != 0) SetSlot(base, record, held, kDigitalDown);

  const uint16_t key = vela::Load16(base, keystroke);
  const uint16_t flags = vela::Load16(base, keystroke + 4);
  // Without the valid flag the event changes nothing further.
  if (!(flags & kKeyValid)) return;
  // A repeat counts as down unless the up flag is also set. Flags 0x8005 pass through the second
  // test, while 0x8003 fails both and is handled as a release.
  const bool down = ((flags & kKeyDown) && !(flags & (kKeyUp | kKeyRepeat))) ||
                    ((flags & kKeyRepeat) && !(flags & kKeyUp));
  if (down) {
    // The scan does not stop at a match, so a key listed more than once would set the slots of
    // each entry.
    for (const KeySlots& entry : kKeySlots) {
      if (entry.key != key) continue;
      for (uint8_t k : entry.k) {
        if (k) vela::Store32(base, PlayerSlot(record, 0, k), kDigitalDown);
      }
    }
    // Remembers the slot so that later polls can put it down again. There is a single word, so
    // pressing the second held key replaces the first.
    if (key == kHeldKeyA) vela::Store32(base, GA(kKeystrokeHeldSlot), kHeldSlotA);
    if (key == kHeldKeyB) vela::Store32(base, GA(kKeystrokeHeldSlot), kHeldSlotB);
  } else if ((flags & kKeyUp) && (key == kHeldKeyA || key == kHeldKeyB)) {
    // A release of either held key clears the word, whichever of the two had set it.
    vela::Store32(base, GA(kKeystrokeHeldSlot), 0);
  }
}

PPC_FUNC(Input_ClearPadRecords) {
  using namespace pads_detail;
  for (uint32_t pad = 0; pad < 4; ++pad) {
    // Clears the second word and the data but leaves the first word alone, whereas Input_ResetPad
    // clears the first and leaves the second.
    vela::Store32(base, PadStorage(pad) + 4, 0);
    vela::GuestFill(base, PadStorage(pad) + 8, 0, kPadStorageBytes);
  }
}

PPC_FUNC(Input_ResetPad) {
  using namespace pads_detail;
  const uint32_t pad = ctx.r3.u32;
  // Guards the storage arithmetic below, which would otherwise write past the last pad's record.
  if (pad >= 4) return;
  vela::GuestFill(base, PadStorage(pad) + 8, 0, kPadStorageBytes);
  vela::Store32(base, PadStorage(pad), 0);
  ctx.r3.u64 = pad;
  // A speed of zero stops both motors.
  ctx.f1.f64 = double(ConstFloat(base, kZero));
  CallA(ctx, base, addr::Input_SetVibration, addr::Input_ResetPad);
}

PPC_FUNC(Input_ResetAllPads) {
  using namespace pads_detail;
  for (uint32_t pad = 0; pad < 4; ++pad) {
    // Loaded again on each pass, because the call is free to change r3.
    ctx.r3.u64 = pad;
    CallA(ctx, base, addr::Input_ResetPad, addr::Input_ResetAllPads);
  }
}

PPC_FUNC(Input_ResetAllPadsThunk) {
  using namespace pads_detail;
  CallA(ctx, base, addr::Input_ResetAllPads, addr::Input_ResetAllPadsThunk);
}

}  // namespace guest
