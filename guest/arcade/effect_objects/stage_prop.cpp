// The animated stage prop: it plays a fixed sequence of animations, rests for a random time and plays it
// again, and keeps a byte that says in which half of the screen it stands.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace stage_prop_detail {

namespace em = effect_modules;
namespace f = effect_modules::field;

constexpr uint32_t kSequenceIndex = 0xB0;   // word
// Rest reaches these with an even byte offset from 0 to 30, so the table must keep all 16 words.
constexpr uint32_t kRestTimes = 0x83A34D60u;  // 16 words
constexpr uint32_t kSequence = 0x83A34D80u;   // signed bytes, a negative one ends it
constexpr uint16_t kRightHalf = 0xC0;
constexpr uint8_t kInitByte10 = 4;

// X is compared unsigned: 191 gives 0 and 192 gives 1, while a negative X reads as a large number
// and also gives 1.
void SetScreenHalf(uint8_t* base, uint32_t prop) {
  em::SetByte(base, prop, f::kSideByte, em::Word(base, prop, f::kX) >= kRightHalf ? 1 : 0);
}

}  // namespace stage_prop_detail

namespace sprd = stage_prop_detail;

PPC_FUNC(StageProp_Init) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  (void)ctx;
  const uint32_t prop = Arc(base).A(6);
  em::Advance(base, prop, f::kState);
  // Run takes sub-state 0 as resting, so advancing it from 0 makes the prop play its sequence
  // first and rest afterwards.
  em::Advance(base, prop, f::kSubState);
  em::SetByte(base, prop, f::kByte10, sprd::kInitByte10);
  em::SetWord(base, prop, sprd::kSequenceIndex, 0);
  sprd::SetScreenHalf(base, prop);
}

// Ends the sequence: sub-state 0 sends Run to the countdown, and phase 0 makes Play begin with
// StartNext once the rest is over.
PPC_FUNC(StageProp_Rest) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::StageProp_Rest);
  Arc arc(base);
  const uint32_t prop = arc.A(6);
  em::SetByte(base, prop, f::kSubState, 0);
  em::SetByte(base, prop, f::kPhase, 0);
  call(addr::Arcade_RandomByte);
  // The mask keeps a word-aligned byte offset: a random 0x37 becomes 0x16, which is word 11 of the
  // table.
  const uint16_t offset = uint16_t(arc.DW(0) & 0x1E);
  arc.SetDW(0, offset);
  em::SetWord(base, prop, f::kTimer1A, vela::Load16(base, GA(sprd::kRestTimes) + offset));
  arc.SetDL(0, 0);
  // A0 is not loaded here, so entry 0 comes from whichever list the register already holds.
  em::StartFromHeldList(call, base, 0);
}

PPC_FUNC(StageProp_RestCountdown) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  (void)ctx;
  const uint32_t prop = Arc(base).A(6);
  // A time of 1 expires on the first call. A time of 0 would wrap to 0xFFFF and last 65536 calls,
  // so the table should hold no zero.
  const uint16_t left = uint16_t(em::Word(base, prop, f::kTimer1A) - 1);
  em::SetWord(base, prop, f::kTimer1A, left);
  if (left != 0) return;
  em::Advance(base, prop, f::kSubState);
  em::SetWord(base, prop, sprd::kSequenceIndex, 0);
}

// Starts the animation at the sequence index. With bytes 2, 5, 0xFF, indexes 0 and 1 start entries
// 2 and 5, and index 2 goes to Rest.
PPC_FUNC(StageProp_StartNext) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::StageProp_StartNext);
  Arc arc(base);
  const uint32_t prop = arc.A(6);
  // A nonzero phase sends the following Play calls to StepAnimation; Rest puts it back to 0 if the
  // sequence turns out to be over.
  em::Advance(base, prop, f::kPhase);
  const int32_t index = em::SignedWord(base, prop, sprd::kSequenceIndex);
  const uint8_t entry = vela::Load8(base, GA(sprd::kSequence) + uint32_t(index));
  arc.SetDB(0, entry);
  if (int8_t(entry) < 0) {
    call(addr::StageProp_Rest);
    return;
  }
  em::StartFromHeldList(call, base, entry);
  call(addr::CurObj_RunWhenPlayersIdle);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(StageProp_StepAnimation) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::StageProp_StepAnimation);
  const uint32_t prop = Arc(base).A(6);
  call(addr::CurObj_RunWhenPlayersIdle);
  // A negative image word marks the end of the animation. The index then moves on and the next
  // entry starts in the same step, leaving no idle step between animations.
  if (em::SignedWord(base, prop, f::kImage) < 0) {
    em::SetByte(base, prop, f::kPhase, 0);
    em::SetWord(base, prop, sprd::kSequenceIndex, uint16_t(em::Word(base, prop, sprd::kSequenceIndex) + 1));
    call(addr::StageProp_StartNext);
    return;
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// Phase 0 means no animation of the sequence is running yet.
PPC_FUNC(StageProp_Play) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::StageProp_Play);
  const bool start = em::Byte(base, Arc(base).A(6), em::field::kPhase) == 0;
  call(start ? addr::StageProp_StartNext : addr::StageProp_StepAnimation);
}

PPC_FUNC(StageProp_Run) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::StageProp_Run);
  const uint32_t prop = Arc(base).A(6);
  // Refreshed ahead of the sub-state routine, so the byte reflects X as it stood at the start of
  // the step.
  sprd::SetScreenHalf(base, prop);
  const bool resting = em::Byte(base, prop, em::field::kSubState) == 0;
  call(resting ? addr::StageProp_RestCountdown : addr::StageProp_Play);
}

}  // namespace guest
