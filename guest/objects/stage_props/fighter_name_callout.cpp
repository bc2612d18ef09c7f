// The fighter name callout: an object with no picture that speaks a fighter's name and, after a pause, a
// second call. Its root machine keeps it alive until the fight raises the callout's end byte; a second machine
// at +0x80 makes the two calls, held while the voice hold bit of work RAM is set.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace fighter_callout {

inline constexpr uint32_t kRoutine = 0x02, kCycle = 0x1A, kFrame = 0x1C, kFighter = 0x21;
inline constexpr uint32_t kVoiceState = 0x80, kPause = 0x82;
inline constexpr uint8_t kCycleSteps = 4;
inline constexpr uint32_t kNoAnimation = 0xDEADBEEFu;

// Work RAM.
inline constexpr uint32_t kSecondVoiceSet = 0x380, kMode = 0x480, kVoiceHold = 0x584, kEnd = 0x59C;

// Voice tables of the game's data, one entry per fighter id 0 to 15.
inline constexpr uint32_t kFirstVoices = 0x83A33BACu, kFirstPauses = 0x83A33BCCu;
inline constexpr uint32_t kSecondSetVoices = 0x83A33B7Cu, kSecondSetPauses = 0x83A33B9Cu;

inline constexpr objects::StateTable kVoiceTable{kVoiceState, 0x83A33BDCu, 3};

// The ids with bit 4 set (16 and above) share one voice and their own pauses.
inline constexpr uint8_t kSharedGroupBit = 0x10, kSharedFighterB = 17;
inline constexpr uint16_t kSharedFirstVoice = 174, kSharedSecondVoice = 175, kSharedSecondVoiceB = 176;
inline constexpr uint16_t kSecondVoice = 484;
inline constexpr uint8_t kSharedPause = 24, kSharedPauseLong = 40;
inline constexpr uint16_t kLongPauseMode = 2;

// Every call is made at the centre of the stereo field with no sweep.
inline constexpr uint32_t kSoundPosition = 0x00071010u;
inline constexpr uint16_t kSoundOption = 0x00A0;

void RequestVoice(Caller& call, Arc& arc, uint16_t sound) {
  arc.SetDL(1, 0);
  objects::stage_props::RequestSound(call, arc, sound, kSoundPosition, kSoundOption);
}

}  // namespace fighter_callout

PPC_FUNC(FighterCallout_FirstCall) {
  using namespace fighter_callout;
  Caller call(ctx, base, addr::FighterCallout_FirstCall);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + kVoiceState);
  const uint8_t fighter = vela::Load8(base, object + kFighter);
  arc.SetDL(1, fighter);
  uint16_t sound;
  uint8_t pause;
  // An id past the tables (bit 4 clear but 32 or above) reads the neighbouring data.
  if ((fighter & kSharedGroupBit) != 0) {
    pause = vela::Load16(base, ram + kMode) == kLongPauseMode ? kSharedPauseLong : kSharedPause;
    sound = kSharedFirstVoice;
  } else {
    const bool second_set = vela::Load16(base, ram + kSecondVoiceSet) != 0;
    pause = vela::Load8(base, GA(second_set ? kSecondSetPauses : kFirstPauses) + fighter);
    sound = vela::Load16(base, GA(second_set ? kSecondSetVoices : kFirstVoices) + 2u * fighter);
  }
  vela::Store8(base, object + kPause, pause);
  RequestVoice(call, arc, sound);
}

PPC_FUNC(FighterCallout_SecondCall) {
  using namespace fighter_callout;
  Caller call(ctx, base, addr::FighterCallout_SecondCall);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t pause = uint8_t(vela::Load8(base, object + kPause) - 1);
  vela::Store8(base, object + kPause, pause);
  arcade::SetResultFlags(arc, pause, arcade::Size::Byte);
  if (pause != 0) return;
  arcade::NextState(base, object + kVoiceState);
  const uint8_t fighter = vela::Load8(base, object + kFighter);
  const uint16_t sound = fighter == kSharedFighterB                ? kSharedSecondVoiceB
                         : (fighter & kSharedGroupBit) != 0        ? kSharedSecondVoice
                                                                   : kSecondVoice;
  RequestVoice(call, arc, sound);
}

PPC_FUNC(FighterCallout_VoiceStep) {
  using namespace fighter_callout;
  Caller call(ctx, base, addr::FighterCallout_VoiceStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t hold = vela::Load8(base, arc.A(5) + kVoiceHold);
  arcade::SetResultFlags(arc, hold, arcade::Size::Byte);
  if ((hold & 0x80) != 0) return;
  objects::Dispatch(call, base, kVoiceTable);
}

PPC_FUNC(FighterCallout_Setup) {
  using namespace fighter_callout;
  Caller call(ctx, base, addr::FighterCallout_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kVoiceState, 0);
  call(addr::FighterCallout_VoiceStep);
  vela::Store8(base, object + kCycle, kCycleSteps);
  vela::Store32(base, object + kFrame, kNoAnimation);
}

PPC_FUNC(FighterCallout_Run) {
  using namespace fighter_callout;
  Caller call(ctx, base, addr::FighterCallout_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  call(addr::FighterCallout_VoiceStep);
  const uint8_t cycle = uint8_t(vela::Load8(base, object + kCycle) - 1);
  vela::Store8(base, object + kCycle, cycle == 0 ? kCycleSteps : cycle);
  const uint8_t end = vela::Load8(base, arc.A(5) + kEnd);
  arcade::SetResultFlags(arc, end, arcade::Size::Byte);
  if (end != 0) call(addr::Obj_Free);
}

}  // namespace guest
