// The value badge: a badge at a fixed place that shows a player's countdown value as an entry of its image
// list. When the value changes and the player's side is enabled, it plays the value's sound, sets the guest
// long that the presentation reads by the size of the value, and makes a short dip of its drawing word.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace badge_detail {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kTurn = 0x11, kDrawByte = 0x13;
// kLink holds a 16-bit address, kShown the value last taken up, and kDrawWord the dip, which runs
// from 0 to -16 and back.
inline constexpr uint32_t kDrawWord = 0x16, kShown = 0x1A, kSide = 0x21, kLink = 0x28;
inline constexpr uint32_t kCountdown = 0x388;  // of the linked player
// Work RAM (A5).
inline constexpr uint32_t kSideSelector = 0x54C, kEnabledSides = 0x4B6;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;

inline constexpr uint16_t kBadgeX = 0x110, kBadgeY = 0x90;
inline constexpr uint8_t kStartValue = 10, kTurnPoint = 0x10;
inline constexpr int16_t kDip = -16;
inline constexpr uint32_t kImageList = 0x83B45A24u;
inline constexpr uint32_t kSounds = 0x83A32F70u;  // ten values
inline constexpr uint32_t kPaceLong = 0x83A215A8u;
inline constexpr uint32_t kSoundD2 = 0x71010;
inline constexpr uint16_t kSoundD3 = 0xA0;

// The link is the low half of the player's address, so adding it to A5 gives that address back
// only while the low 16 bits of A5 are zero.
inline uint32_t Player(Arc& arc, uint8_t* base) { return arc.A(5) + vela::Load16(base, arc.A(6) + kLink); }

inline void StartImage(Caller& call, uint8_t* base, uint8_t entry) {
  Arc arc(base);
  arc.SetDB(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kImageList)));
  call(addr::CurObj_StartAnimationFromList);
}

inline void StepAndDraw(Caller& call) {
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

// Step 1 of the movement: a value that changed under way restarts the badge; true when it did.
inline bool RestartOnChange(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t player = Player(arc, base);
  arc.SetA(4, player);
  // Only the low byte of the countdown word is compared, because kShown is a byte.
  const uint8_t value = uint8_t(vela::Load16(base, player + kCountdown));
  if (value == vela::Load8(base, arc.A(6) + kShown)) return false;
  arc.SetDB(0, value);
  // Restart takes the new value in D0 and does its own animation step and drawing, so a caller
  // that gets true must return at once or the badge would be stepped twice.
  call(addr::ValueBadge_Restart);
  return true;
}

// The turn goes down by 2 modulo 32: from 0 it runs 0x1E, 0x1C and so on, reaches 0x10 on the
// eighth step, and needs eight more to come back to 0. That keeps pace with the drawing word,
// which also takes eight steps each way.
inline void TurnStep(uint8_t* base, uint32_t object) {
  vela::Store8(base, object + kTurn, uint8_t(vela::Load8(base, object + kTurn) - 2) & 0x1F);
}

inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::ValueBadge_RunState, {0x02, 0x83A32F60u, 4}},
    {addr::ValueBadge_RunSubState, {0x03, 0x83A32F84u, 3}},
};
}  // namespace badge_detail

PUGIL_OBJECT_DISPATCHER(badge_detail::kDispatchers, ValueBadge_RunState, 0)
PUGIL_OBJECT_DISPATCHER(badge_detail::kDispatchers, ValueBadge_RunSubState, 1)

PPC_FUNC(ValueBadge_Init) {
  using namespace badge_detail;
  Caller call(ctx, base, addr::ValueBadge_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + kState);
  vela::Store16(base, object + kX, kBadgeX);
  vela::Store16(base, object + kY, kBadgeY);
  vela::Store8(base, object + kDrawByte, 0xFF);
  vela::Store16(base, object + kDrawWord, 0);
  vela::Store8(base, object + kTurn, 0);
  const bool side2 = vela::Load8(base, ram + kSideSelector) != 0;
  vela::Store8(base, object + kSide, side2 ? 1 : 0);
  vela::Store16(base, object + kLink, uint16_t(ram + (side2 ? kPlayer2 : kPlayer1)));
  // With 10 as the shown value, a countdown that also stands at 10 causes no sound or dip in
  // Watch; the first different value does.
  vela::Store8(base, object + kShown, kStartValue);
  StartImage(call, base, kStartValue);
  call(addr::CurObj_StepAnimation);
}

// Expects the new value in D0. It drops a dip in progress, goes back to sub-state 0 and shows the
// value's image directly. Since kShown then equals the value, Watch sees no change, so a value
// taken up this way gets neither its sound nor a new kPaceLong.
PPC_FUNC(ValueBadge_Restart) {
  using namespace badge_detail;
  Caller call(ctx, base, addr::ValueBadge_Restart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t value = arc.DB(0);
  vela::Store16(base, object + kDrawWord, 0);
  vela::Store8(base, object + kTurn, 0);
  vela::Store8(base, object + kSubState, 0);
  vela::Store8(base, object + kShown, value);
  StartImage(call, base, value);
  StepAndDraw(call);
}

PPC_FUNC(ValueBadge_PlaySound) {
  using namespace badge_detail;
  Caller call(ctx, base, addr::ValueBadge_PlaySound);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The registers are saved and left so for the caller.
  call(addr::SaveArcadeRegisters);
  // The value is a signed index of words: 3 reads the word at kSounds + 6.
  const int16_t value = arc.DWs(0);
  // A value past the sound table reads the next datum as its sound, as the arcade program does.
  arc.SetDW(1, vela::Load16(base, GA(kSounds) + 2u * uint32_t(int32_t(value))));
  arc.SetDL(2, kSoundD2);
  arc.SetDW(3, kSoundD3);
  call(addr::SoundCmd_RequestFromRegisters);
}

PPC_FUNC(ValueBadge_Watch) {
  using namespace badge_detail;
  Caller call(ctx, base, addr::ValueBadge_Watch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t player = Player(arc, base);
  arc.SetA(4, player);
  const uint16_t value = vela::Load16(base, player + kCountdown);
  // The side byte is the bit number in the enable mask, so side 0 tests 0x01 and side 1 tests
  // 0x02.
  const bool enabled = (vela::Load8(base, arc.A(5) + kEnabledSides) >> (vela::Load8(base, object + kSide) & 7)) & 1;
  // While the side is disabled kShown is left alone, so a change made in that time is noticed on
  // the first call after the side is enabled.
  if (!enabled || uint8_t(value) == vela::Load8(base, object + kShown)) {
    StepAndDraw(call);
    return;
  }
  const int16_t v = int16_t(value);
  // The steps are 30 from 7 up, 15 from 4 to 6 and 10 below that; a countdown of 5 stores 15. The
  // comparison is signed, so a negative word also stores 10.
  vela::Store32(base, GA(kPaceLong), v >= 7 ? 30u : v >= 4 ? 15u : 10u);
  // This must come before the call of Rise, whose first act is to compare the countdown with
  // kShown; with the old value still there it would restart the badge instead of moving it.
  vela::Store8(base, object + kShown, uint8_t(value));
  arc.SetDW(0, value);
  call(addr::ValueBadge_PlaySound);
  arcade::NextState(base, object + kSubState);
  // Rise is run directly, so the movement makes its first step in the same call that noticed the
  // change.
  call(addr::ValueBadge_Rise);
}

// First half of the dip: the drawing word falls by 2 a call, from 0 to -16 in eight calls. The old
// image stays up all this time, although kShown already holds the new value.
PPC_FUNC(ValueBadge_Rise) {
  using namespace badge_detail;
  Caller call(ctx, base, addr::ValueBadge_Rise);
  StackFrame<0x60> frame(ctx, base);
  if (RestartOnChange(call, base)) return;
  const uint32_t object = Arc(base).A(6);
  TurnStep(base, object);
  const uint16_t word = uint16_t(vela::Load16(base, object + kDrawWord) - 2);
  vela::Store16(base, object + kDrawWord, word);
  // At -16 the sum is 0, so the eighth call switches to the new image and hands over to the next
  // sub-state with word and turn set to their exact middle values.
  if (int16_t(uint16_t(word + 0x10)) <= 0) {
    arcade::NextState(base, object + kSubState);
    StartImage(call, base, vela::Load8(base, object + kShown));
    vela::Store8(base, object + kDrawByte, 0xFF);
    vela::Store16(base, object + kDrawWord, uint16_t(kDip));
    vela::Store8(base, object + kTurn, kTurnPoint);
  }
  StepAndDraw(call);
}

// Second half of the dip: the word climbs from -16 by 2 a call and reaches 0 on the eighth, where
// the sub-state returns to 0 and the badge can take up the next change.
PPC_FUNC(ValueBadge_Settle) {
  using namespace badge_detail;
  Caller call(ctx, base, addr::ValueBadge_Settle);
  StackFrame<0x60> frame(ctx, base);
  if (RestartOnChange(call, base)) return;
  const uint32_t object = Arc(base).A(6);
  TurnStep(base, object);
  const uint16_t word = uint16_t(vela::Load16(base, object + kDrawWord) + 2);
  vela::Store16(base, object + kDrawWord, word);
  if (int16_t(word) >= 0) {
    vela::Store16(base, object + kDrawWord, 0);
    vela::Store8(base, object + kSubState, 0);
    vela::Store8(base, object + kTurn, 0);
  }
  StepAndDraw(call);
}

}  // namespace guest
