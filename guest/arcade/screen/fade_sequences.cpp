// The palette fade sequences: the task routine that hands a task record to delayed-call timer A and runs the
// first step, the one-phase sequences that step until their done masks say the fade is complete, and the
// two-phase starts that first switch the black overlay off or on and then hand over to their continuation.
//
// Between two steps the record's count (+4) runs down in the timer; a step that leaves the fade unfinished
// reloads it with the timer's delay.
#include <cstdint>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::sequence_detail {

using namespace arcade::screen;

constexpr uint32_t kCurrentTask = 0x83A2DA2Cu;    // long: the task record being run
// The table holds longs, so the sequence word is itself a multiple of two: a value of 6 gives byte
// offset 12, the fourth routine address.
constexpr uint32_t kSequenceTable = 0x83A2AA90u;  // routine addresses by sequence number x 2
// Within the record the count and the routine are longs, the sequence number is a word, and the
// steps left and the delay are single bytes.
constexpr uint32_t kRecordCount = 4, kRecordRoutine = 12, kRecordSequence = 24, kRecordSteps = 26,
                   kRecordDelay = 27;
constexpr uint32_t kRamDisplayControl = 0x4E;  // word
// Added to a 16-bit level word, these move only its top nibble, the level: 0x3123 + 0xF000 wraps
// to 0x2123, and 0x3123 + 0x1000 gives 0x4123.
constexpr uint16_t kDarker = 0xF000, kBrighter = 0x1000;
// A block done towards black has the mask 0xFFFFFFFF, which is -1, so four of them add up modulo
// 2^32 to -4. Towards full colour a done row's bit is cleared, so the finished sum is 0.
constexpr uint32_t kAllBlack = 0xFFFFFFFCu;  // the mask sum of four blocks done towards black

// How a one-phase sequence knows it is over: by block 3's own mask, by the sum of all four masks,
// or by the step count in the record. The sum is usable only with step routines that clear it and
// add four blocks on every step.
enum class Complete { kBlock3Black, kBlock3Full, kCounted, kSumBlack, kSumFull };
enum class Finish { kNothing, kOverlayOn, kOverlayOnAndClear, kOverlayOff };

// Describes a sequence that timer A re-enters for each step. Nothing is kept between calls except
// in guest memory: the record, the masks and the overlay flags.
struct OnePhase {
  uint32_t self;
  bool sets_effect;
  Complete complete;
  uint16_t step;
  uint32_t step_routine;  // 0: PaletteFade_StepBlock on `first_block`..3 of bank 0
  // Read only when `step_routine` is 0; the other sequences leave it at 0.
  uint32_t first_block;
  bool restarts_itself;  // the step writes this routine into the record again
  // With a timer delay of 0 the whole fade runs inside one call instead of going back to the timer
  // after each step.
  bool restep_without_delay;
  Finish finish;
};

// Describes a start routine that takes the first step itself and then puts `continuation`, a
// one-phase sequence, into the record for the later ones. Both must use the same step routine,
// because the continuation judges completion by the masks that first step left.
struct TwoPhase {
  uint32_t self;
  bool fades_in;
  uint32_t step_routine, continuation;
  bool clears_on_end;      // the fade-out start clears the video RAM before it ends
  bool resets_effect;      // the fade-in start sets the effect flag again between immediate steps
};

uint32_t Record(const uint8_t* base) { return vela::Load32(base, GA(kTimerARecord)); }
uint32_t Ram(uint8_t* base) { return Arc(base).A(5); }
uint32_t MaskSum(uint8_t* base) { return vela::Load32(base, Ram(base) + kRamMaskSum); }
// One word stands for the whole picture when a start checks whether there is anything to fade; its
// top nibble is the level, 0 for black and 15 for full.
uint16_t Block3FirstLevel(const uint8_t* base) { return vela::Load16(base, LevelBlock(base, kLevelBank0Blocks, 3)); }

void SetEffect(uint8_t* base) { vela::Store8(base, GA(kEffectActive), 1); }

// An unfinished step: D0 = 0 and the count reloaded.
void Reload(uint8_t* base) {
  Arc(base).SetDL(0, 0);
  // The delay is a byte widened to the long count, so a wait is at most 255.
  vela::Store32(base, Record(base) + kRecordCount, vela::Load8(base, GA(kTimerADelay)));
}

// Timer A is marked idle before the task ends. Callers return straight afterwards without a
// reload, so no further step is set up.
void End(Caller& call, uint8_t* base) {
  vela::Store8(base, GA(kTimerAActive), 0);
  call(addr::Task_EndCurrentThunk);
}

// Takes one fade step, either through a whole-bank routine that finds its own blocks or block by
// block up to block 3.
void Step(Caller& call, uint8_t* base, uint16_t step, uint32_t routine, uint32_t first_block = 0) {
  Arc arc(base);
  if (routine != 0) {
    arc.SetDW(2, step);
    call(routine);
    return;
  }
  // D2, A0 and A1 are loaded afresh for each block, so nothing depends on what the previous call
  // left in them. The done masks are consecutive longs, which puts block 3's at +12, where the
  // completion test reads it.
  for (uint32_t b = first_block; b < 4; ++b) {
    arc.SetDW(2, step);
    arc.SetA(0, LevelBlock(base, kLevelBank0Blocks, b));
    arc.SetA(1, Ram(base) + kRamDoneMasks + 4 * b);
    call(addr::PaletteFade_StepBlock);
  }
}

// Tests the masks as the previous step left them; it steps nothing itself. A counted sequence
// never completes here, since its end is decided after the step.
bool IsComplete(uint8_t* base, Complete complete) {
  switch (complete) {
    case Complete::kBlock3Black: return vela::Load32(base, Ram(base) + kRamDoneMasks + 12) == 0xFFFFFFFFu;
    case Complete::kBlock3Full: return vela::Load32(base, Ram(base) + kRamDoneMasks + 12) == 0;
    case Complete::kSumBlack: return MaskSum(base) == kAllBlack;
    case Complete::kSumFull: return MaskSum(base) == 0;
    case Complete::kCounted: return false;
  }
  return false;
}

// Settles the overlay flags once a fade is over. After a fade to black the overlay stays on and
// the low six bits of the display control word are cleared, for example 0x004E becomes 0x0040;
// after a fade to full colour it is switched off.
void FinishOverlay(Caller& call, uint8_t* base, Finish finish) {
  const uint32_t ram = Ram(base);
  if (finish == Finish::kNothing) return;
  vela::Store8(base, ram + kRamOverlayRunning, 0);
  if (finish == Finish::kOverlayOff) {
    vela::Store16(base, ram + kRamOverlayOn, 0);
    return;
  }
  vela::Store16(base, ram + kRamOverlayOn, 1);
  vela::Store16(base, ram + kRamDisplayControl, uint16_t(vela::Load16(base, ram + kRamDisplayControl) & 0xFFC0));
  if (finish == Finish::kOverlayOnAndClear) call(addr::Arcade_ClearVideoRamKeepPlayers);
}

// Completion is tested before stepping, so the step that finishes the fade still reloads the count
// and the end comes on the next call. If the masks already read as done on entry, the sequence
// ends without changing a colour.
void RunOnePhase(vela::PPCContext& ctx, uint8_t* base, const OnePhase& m) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, m.self);
  if (m.sets_effect) SetEffect(base);
  for (;;) {
    if (IsComplete(base, m.complete)) {
      FinishOverlay(call, base, m.finish);
      End(call, base);
      return;
    }
    Step(call, base, m.step, m.step_routine, m.first_block);
    if (m.complete == Complete::kCounted) {
      const uint32_t steps = Record(base) + kRecordSteps;
      // The count drops after the step, so 3 gives exactly three steps and the third ends the task
      // without a reload. A count of 0 wraps to 255 and gives 256 steps.
      const uint8_t left = uint8_t(vela::Load8(base, steps) - 1);
      vela::Store8(base, steps, left);
      if (left == 0) {
        End(call, base);
        return;
      }
    }
    if (m.restarts_itself) vela::Store32(base, Record(base) + kRecordRoutine, GA(m.self));
    if (m.restep_without_delay && vela::Load8(base, GA(kTimerADelay)) == 0) continue;
    Reload(base);
    return;
  }
}

// Goes round the outer loop at most twice: a pass that finds the overlay flag in the wrong state
// for its direction flips it, and the next pass then takes the stepping branch. If the picture is
// already at its target level, the task ends instead.
void RunTwoPhase(vela::PPCContext& ctx, uint8_t* base, const TwoPhase& m) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, m.self);
  const uint32_t ram = Ram(base);
  // Replaces the routine in the record, so the timer's next call enters the continuation rather
  // than this start.
  const auto hand_over = [&] {
    Arc(base).SetDL(0, 0);
    vela::Store32(base, Record(base) + kRecordRoutine, GA(m.continuation));
    Reload(base);
  };
  for (;;) {
    SetEffect(base);
    const bool overlay_on = vela::Load16(base, ram + kRamOverlayOn) != 0;
    if (!m.fades_in) {
      if (!overlay_on) {
        vela::Store8(base, ram + kRamOverlayRunning, 1);
        Step(call, base, kDarker, m.step_routine);
        hand_over();
        return;
      }
      // Overlay on and level 0 means the picture is already black, so there is nothing to fade.
      // Any other level clears the flag and goes round again to step.
      if ((Block3FirstLevel(base) & 0xF000) == 0) {
        if (m.clears_on_end) call(addr::Arcade_ClearVideoRamKeepPlayers);
        End(call, base);
        return;
      }
      vela::Store16(base, ram + kRamOverlayOn, 0);
      continue;
    }
    // Sets bits 1 to 3 of the display control word, which the end of a fade to black clears,
    // before any colour is brightened.
    vela::Store16(base, ram + kRamDisplayControl, uint16_t(vela::Load16(base, ram + kRamDisplayControl) | 0x000E));
    if (overlay_on) {
      vela::Store8(base, ram + kRamOverlayRunning, 1);
      for (;;) {
        Step(call, base, kBrighter, m.step_routine);
        Arc(base).SetDL(0, 0);
        // With a delay the remaining steps belong to the continuation. With none, this loop steps
        // until the mask sum is 0 and does the closing work itself, as the continuation would have
        // done.
        if (vela::Load8(base, GA(kTimerADelay)) != 0) {
          hand_over();
          return;
        }
        if (m.resets_effect) SetEffect(base);
        if (MaskSum(base) == 0) break;
      }
      vela::Store8(base, ram + kRamOverlayRunning, 0);
      vela::Store16(base, ram + kRamOverlayOn, 0);
      End(call, base);
      return;
    }
    // Adding 0x1000 carries level 15 out of the word: 0xF000 becomes 0x0000, so only a full level
    // passes. Level 11, 0xB000, becomes 0xC000 and goes on to fade.
    if ((uint16_t(Block3FirstLevel(base) + 0x1000) & 0xF000) == 0) {
      End(call, base);
      return;
    }
    vela::Store16(base, ram + kRamOverlayOn, 1);
  }
}

using C = Complete;
using F = Finish;
// The four sequences on blocks 1 to 3 or 2 to 3 watch block 3 alone, the last block stepped, and
// leave the overlay flags as they are.
constexpr OnePhase kOutBlocks123{addr::PaletteFade_OutBlocks123, false, C::kBlock3Black, kDarker, 0, 1,
                                 false, false, F::kNothing};
constexpr OnePhase kInBlocks123{addr::PaletteFade_InBlocks123, false, C::kBlock3Full, kBrighter, 0, 1,
                                false, false, F::kNothing};
constexpr OnePhase kOutBlocks23{addr::PaletteFade_OutBlocks23, false, C::kBlock3Black, kDarker, 0, 2,
                                false, false, F::kNothing};
constexpr OnePhase kInBlocks23{addr::PaletteFade_InBlocks23, false, C::kBlock3Full, kBrighter, 0, 2,
                               false, false, F::kNothing};
// Its step routine handles a single block, so the mask sum could never reach the four-block value;
// the record's step count ends it instead.
constexpr OnePhase kOutBlock3Counted{addr::PaletteFade_OutBlock3Counted, true, C::kCounted, kDarker,
                                     addr::PaletteFade_StepBlock3, 0, false, false, F::kNothing};
// The skipped first row cannot block completion, because the step routine forces its mask bit to
// the done value before adding to the sum.
constexpr OnePhase kOutKeepFirstRow{addr::PaletteFade_OutKeepFirstRow, true, C::kSumBlack, kDarker,
                                    addr::PaletteFade_StepAllButFirstRow, 0, true, false, F::kOverlayOnAndClear};
constexpr OnePhase kOutBanked{addr::PaletteFade_OutBanked, true, C::kSumBlack, kDarker,
                              addr::PaletteFade_StepAllBanked, 0, false, false, F::kOverlayOn};
constexpr OnePhase kInBanked{addr::PaletteFade_InBanked, true, C::kSumFull, kBrighter,
                             addr::PaletteFade_StepAllBanked, 0, false, true, F::kOverlayOff};
constexpr OnePhase kOutKeepFirstRowB{addr::PaletteFade_OutKeepFirstRowB, true, C::kSumBlack, kDarker,
                                     addr::PaletteFade_StepAllButFirstRow, 0, false, false, F::kOverlayOn};
constexpr OnePhase kOutAll{addr::PaletteFade_OutAll, true, C::kSumBlack, kDarker, addr::PaletteFade_StepAll, 0,
                           false, false, F::kOverlayOn};
// This step routine treats a row as done at level 15 or when the next step would reach 12, so a
// row starting at level 0 is raised eleven times and rests at 11.
constexpr OnePhase kInAllB{addr::PaletteFade_InAllB, true, C::kSumFull, kBrighter, addr::PaletteFade_StepAllB, 0,
                           false, false, F::kOverlayOff};

// Clears the video RAM when the picture is already black, matching its continuation, which clears
// it at the end of a full fade.
constexpr TwoPhase kStartOutKeepFirstRow{addr::PaletteFade_StartOutKeepFirstRow, false,
                                         addr::PaletteFade_StepAllButFirstRow, addr::PaletteFade_OutKeepFirstRow,
                                         true, false};
constexpr TwoPhase kStartOutBanked{addr::PaletteFade_StartOutBanked, false, addr::PaletteFade_StepAllBanked,
                                   addr::PaletteFade_OutBanked, false, false};
constexpr TwoPhase kStartInBanked{addr::PaletteFade_StartInBanked, true, addr::PaletteFade_StepAllBanked,
                                  addr::PaletteFade_InBanked, false, false};
constexpr TwoPhase kStartOutKeepFirstRowB{addr::PaletteFade_StartOutKeepFirstRowB, false,
                                          addr::PaletteFade_StepAllButFirstRow,
                                          addr::PaletteFade_OutKeepFirstRowB, false, false};
constexpr TwoPhase kStartOutAll{addr::PaletteFade_StartOutAll, false, addr::PaletteFade_StepAll,
                                addr::PaletteFade_OutAll, false, false};
constexpr TwoPhase kStartInAllB{addr::PaletteFade_StartInAllB, true, addr::PaletteFade_StepAllB,
                                addr::PaletteFade_InAllB, false, true};

}  // namespace arcade::screen::sequence_detail

// The current task record becomes timer A's record; its D0 word picks the sequence, whose first step runs now.
PPC_FUNC(PaletteFade_TaskStart) {
  using namespace arcade::screen::sequence_detail;
  Caller call(ctx, base, addr::PaletteFade_TaskStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Clearing the long first leaves the high word of D0 at zero when the sequence number is put
  // into the low word.
  arc.SetDL(0, 0);
  const uint32_t record = vela::Load32(base, GA(kCurrentTask));
  arc.SetA(6, record);
  // The record and the delay must be in place before the routine is called, because its first step
  // reads both through the timer's globals.
  vela::Store32(base, GA(kTimerARecord), record);
  vela::Store8(base, GA(kTimerADelay), vela::Load8(base, record + kRecordDelay));
  const uint16_t sequence = vela::Load16(base, record + kRecordSequence);
  arc.SetDW(0, sequence);
  const uint32_t routine = vela::Load32(base, GA(kSequenceTable) + 2u * sequence);
  // Stored before the call because a two-phase start overwrites this field with its continuation;
  // storing it afterwards would undo that. The active flag likewise comes first, so a sequence
  // that ends at once leaves it at 0.
  vela::Store32(base, record + kRecordRoutine, routine);
  vela::Store8(base, GA(kTimerAActive), 1);
  call.At(routine);
}

// Each wrapper passes only its descriptor, so the descriptor's `self` must name the same routine:
// it goes to the caller object and, for a sequence that restarts itself, into the record.
#define PUGIL_ONE_PHASE(name, member) \
  PPC_FUNC(name) { arcade::screen::sequence_detail::RunOnePhase(ctx, base, arcade::screen::sequence_detail::member); }
#define PUGIL_TWO_PHASE(name, member) \
  PPC_FUNC(name) { arcade::screen::sequence_detail::RunTwoPhase(ctx, base, arcade::screen::sequence_detail::member); }

PUGIL_ONE_PHASE(PaletteFade_OutBlocks123, kOutBlocks123)
PUGIL_ONE_PHASE(PaletteFade_InBlocks123, kInBlocks123)
PUGIL_ONE_PHASE(PaletteFade_OutBlocks23, kOutBlocks23)
PUGIL_ONE_PHASE(PaletteFade_InBlocks23, kInBlocks23)
PUGIL_ONE_PHASE(PaletteFade_OutBlock3Counted, kOutBlock3Counted)
PUGIL_ONE_PHASE(PaletteFade_OutKeepFirstRow, kOutKeepFirstRow)
PUGIL_ONE_PHASE(PaletteFade_OutBanked, kOutBanked)
PUGIL_ONE_PHASE(PaletteFade_InBanked, kInBanked)
PUGIL_ONE_PHASE(PaletteFade_OutKeepFirstRowB, kOutKeepFirstRowB)
PUGIL_ONE_PHASE(PaletteFade_OutAll, kOutAll)
PUGIL_ONE_PHASE(PaletteFade_InAllB, kInAllB)
PUGIL_TWO_PHASE(PaletteFade_StartOutKeepFirstRow, kStartOutKeepFirstRow)
PUGIL_TWO_PHASE(PaletteFade_StartOutBanked, kStartOutBanked)
PUGIL_TWO_PHASE(PaletteFade_StartInBanked, kStartInBanked)
PUGIL_TWO_PHASE(PaletteFade_StartOutKeepFirstRowB, kStartOutKeepFirstRowB)
PUGIL_TWO_PHASE(PaletteFade_StartOutAll, kStartOutAll)
PUGIL_TWO_PHASE(PaletteFade_StartInAllB, kStartInAllB)

#undef PUGIL_ONE_PHASE
#undef PUGIL_TWO_PHASE

}  // namespace guest
