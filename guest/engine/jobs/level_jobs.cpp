// The level and fade jobs: a level that rises, holds and falls (kinds 0 to 6, 10 to 13, 15, 16 and 20), a
// running phase (kind 7), an oscillator (kind 8) and a wrapped phase beside a level (kind 14). The handlers
// keep their values in the slot's job state; only the textured ramp releases its two texture records.
#include <initializer_list>

#include "guest/core/convert.h"
#include "guest/engine/jobs/job_queue.h"

namespace guest::jobs {

namespace level_detail {

// These offsets lie inside the slot's first 256 bytes, ahead of the handle at +256. Kinds reuse
// the same bytes for different fields, so an offset means something only together with its kind.
constexpr uint32_t kCycleRate = 0x820087C8u;
constexpr uint32_t kWavePeriod = 0x8201F170u;
constexpr uint32_t kTextureA = 48;
constexpr uint32_t kTextureB = 132;
constexpr uint32_t kTexturesHeld = 40;
constexpr uint32_t kRunningTime = 36;

// What a start handler copies from the parameter block: bytes at one offset (words, or a block that the
// game copies with memcpy), or a 16-byte vector.
struct Copy {
  // The offset serves both sides: a field sits at the same place in the parameter block and in the
  // slot.
  uint32_t offset;
  uint32_t bytes;  // 0: a vector
};
struct StartRules {
  std::initializer_list<Copy> copies;
  std::initializer_list<uint32_t> floors;  // fields set to C0
};

// Copies come first, then the floors. A kind with no copies, such as 7 or 10, never reads the
// parameter address, which may therefore be 0 for it.
void StartByRules(uint8_t* base, const StartArgs& a, const StartRules& rules) {
  for (const Copy& c : rules.copies) {
    if (c.bytes == 0) {
      CopyVector(base, a.slot + c.offset, a.params + c.offset);
    } else {
      vela::GuestCopy(base, a.slot + c.offset, a.params + c.offset, c.bytes);
    }
  }
  const float c0 = Constant(base, kC0);
  for (uint32_t offset : rules.floors) vela::StoreFloat(base, a.slot + offset, c0);
}

// A step handler's view of its slot and time budget. Each getter reads guest memory afresh, so a
// value needed after EndTurn must be fetched before it. The reference to the arguments limits a
// Turn to the handler call that made it.
struct Turn {
  uint8_t* base;
  const StepArgs& a;
  int32_t State() const { return vela::LoadS32(base, a.state_address); }
  void SetState(int32_t s) const { vela::Store32(base, a.state_address, uint32_t(s)); }
  double Time() const { return FloatAt(base, a.budget_address); }
  void EndTurn() const { vela::StoreFloat(base, a.budget_address, Constant(base, kC0)); }
  double Get(uint32_t offset) const { return FloatAt(base, a.slot + offset); }
  void Set(uint32_t offset, double v) const { PutFloat(base, a.slot + offset, v); }
};

// The integer part a phase wraps by: truncated toward zero, saturating.
double WholePart(double phase) { return double(float(TruncToS32(phase))); }

// The rules are variadic because the preprocessor would split the braced lists at their commas.
// Being static, they keep the lists' storage alive from one call to the next.
#define START_HANDLER(name, ...)                                                             \
  void name(Caller&, vela::PPCContext&, uint8_t* base, const StartArgs& a) {                 \
    static const StartRules rules __VA_ARGS__;                                               \
    StartByRules(base, a, rules);                                                            \
  }

// In each row the first list holds {offset, bytes} copies and the second the fields set to C0.
// RateFade_Start, for example, copies +0 to +11 and starts its level at +12 from C0; {16, 0}
// copies the vector at +16.
START_HANDLER(RateFade_Start, {{{0, 12}}, {12}})
START_HANDLER(TripleJob_Start, {{{0, 12}}, {12, 16}})
START_HANDLER(VecTimedFade_Start, {{{0, 0}, {16, 12}}, {32, 36}})
START_HANDLER(DualVecFade_Start, {{{0, 0}, {16, 0}, {32, 4}}, {48}})
START_HANDLER(ScalarJob_Start, {{}, {0}})
START_HANDLER(VecFade_Start, {{{0, 0}, {16, 8}}, {32, 36}})
START_HANDLER(Pulse_Start, {{{0, 20}}, {20}})
START_HANDLER(HeldPulse_Start, {{{0, 24}}, {24}})
START_HANDLER(Wave_Start, {{{0, 28}}, {28, 32}})
START_HANDLER(VecRamp_Start, {{{0, 8}, {16, 0}}, {32}})
START_HANDLER(Switch_Start, {{{0, 0}, {16, 0}}, {32}})

#undef START_HANDLER

void TexturedRamp_Start(Caller& call, vela::PPCContext& ctx, uint8_t* base, const StartArgs& a) {
  // The shared ramp start covers the parameters and the level at +32, but not the two fields set
  // below.
  VecRamp_Start(call, ctx, base, a);
  vela::StoreFloat(base, a.slot + kRunningTime, Constant(base, kC0));
  // Slots are handed out without being wiped, so a byte left by an earlier job could otherwise
  // make the finish release textures this job never held.
  vela::Store8(base, a.slot + kTexturesHeld, 0);
}

// The records are embedded in the slot, so this has to run before the slot goes back to the free
// list. The caller checks and clears the held byte.
void TexturedRamp_ReleaseTextures(Caller& call, uint32_t slot) {
  call(addr::Texture_FreeMemory, {slot + kTextureA});
  call(addr::Texture_FreeMemory, {slot + kTextureB});
}

// The running time grows while the level rises, holds and falls alike, so unlike the level it does
// not come back down.
void TexturedRampTime(Caller&, uint8_t* base, uint32_t slot, double t) {
  PutFloat(base, slot + kRunningTime, AddS(FloatAt(base, slot + kRunningTime), t));
}

// The first value of each rule set is the level's offset and must match a field that the kind's
// start handler sets to C0.
constexpr LevelRules kRateFade{12, Rise::kRate, Cap::kC1, Hold::kUntilCancelled};
constexpr LevelRules kDualVecFade{48, Rise::kTime, Cap::kC1, Hold::kUntilCancelled};
constexpr LevelRules kLevelFade{0, Rise::kTime, Cap::kC1, Hold::kUntilCancelled};
constexpr LevelRules kVecFade{32, Rise::kTime, Cap::kC1, Hold::kUntilCancelled, 36, true};
// Without a hold, state 2 turns into state 3 without using time, so the fall begins in the same
// frame as that change.
constexpr LevelRules kPulse{20, Rise::kPerDuration, Cap::kC1, Hold::kNone};
constexpr LevelRules kHeldPulse{24, Rise::kPerDuration, Cap::kC1, Hold::kUntilCancelled};
// The wave's level follows the held pulse's rules (durations at +0 and +4, held until cancelled).
constexpr LevelRules kWave{28, Rise::kPerDuration, Cap::kC1, Hold::kUntilCancelled};
// The level here counts elapsed time up to the rise time at +0. With a rise time of 2 and steps of
// 0.5 it reaches the cap in four steps, and falls back at the same pace.
constexpr LevelRules kVecRamp{32, Rise::kTime, Cap::kRiseTime, Hold::kUntilCancelled};
constexpr LevelRules kTexturedRamp{32, Rise::kTime, Cap::kRiseTime, Hold::kUntilCancelled, -1, false,
                                   &TexturedRampTime, true};
constexpr LevelRules kSwitch{32, Rise::kJump, Cap::kC1, Hold::kUntilCancelled};

#define LEVEL_STEP(name, rules)                                               \
  void name(Caller& call, vela::PPCContext&, uint8_t* base, const StepArgs& a) { \
    LevelMachineStep(call, base, a, rules);                                   \
  }

LEVEL_STEP(RateFade_Step, kRateFade)
LEVEL_STEP(DualVecFade_Step, kDualVecFade)
LEVEL_STEP(LevelFade_Step, kLevelFade)
LEVEL_STEP(VecFade_Step, kVecFade)
LEVEL_STEP(Pulse_Step, kPulse)
LEVEL_STEP(HeldPulse_Step, kHeldPulse)
LEVEL_STEP(VecRamp_Step, kVecRamp)
LEVEL_STEP(TexturedRamp_Step, kTexturedRamp)
LEVEL_STEP(Switch_Step, kSwitch)

#undef LEVEL_STEP

// The timed fade of kind 3 (duration D, hold H, phase P, level L at +4, +8, +12, +16) and kind 4 (at +20,
// +24, +32, +36, holding until cancelled when H is not above C0).
struct TimedFadeFields {
  uint32_t duration, hold, phase, level;
  // When false, a hold of zero divides a positive time by zero; the infinite phase ends the hold
  // in one step.
  bool hold_needs_time;
};

// One phase field serves three stages: it climbs with the level, restarts from C0 to measure the
// hold while the level stays at C1, then descends with the level. A step of 0.125 against a
// duration of 0.5 moves it by 0.25.
void TimedFadeStep(uint8_t* base, const StepArgs& a, const TimedFadeFields& f) {
  const Turn turn{base, a};
  const double c0 = Constant(base, kC0), c1 = Constant(base, kC1);
  const double t = turn.Time();
  switch (turn.State()) {
    case kStateSubmitted: {
      // The phase keeps what it has reached, so the fall starts from the current level. The budget
      // is untouched, so RunSlot calls again and the fall starts in the same frame.
      if (a.cancel) {
        turn.SetState(kStateFalling);
        return;
      }
      const double p = AddS(turn.Get(f.phase), DivS(t, turn.Get(f.duration)));
      turn.Set(f.phase, p);
      turn.Set(f.level, p);
      turn.EndTurn();
      // Written as a negation so that a phase that is not a number also ends the rise. Time beyond
      // the cap is dropped, not carried into the hold.
      if (!(p < c1)) {
        turn.Set(f.level, c1);
        turn.Set(f.phase, c0);
        turn.SetState(kStateHolding);
      }
      return;
    }
    case kStateHolding: {
      if (a.cancel) {
        // During the hold the phase measures hold progress, not height; without this reset the
        // level would jump to that progress when the fall starts.
        turn.Set(f.phase, c1);
        turn.Set(f.level, c1);
        turn.SetState(kStateFalling);
        return;
      }
      const double hold = turn.Get(f.hold);
      // With no usable hold time the job uses up its turn unchanged, frame after frame, until the
      // cancel flag is set.
      if (f.hold_needs_time && !(hold > c0)) {
        turn.EndTurn();
        return;
      }
      const double p = AddS(turn.Get(f.phase), DivS(t, hold));
      turn.Set(f.phase, p);
      turn.EndTurn();
      if (!(p < c1)) {
        // Drops the overshoot so that the fall starts exactly at C1.
        turn.Set(f.phase, c1);
        turn.SetState(kStateFalling);
      }
      return;
    }
    case kStateFalling: {
      const double p = SubS(turn.Get(f.phase), DivS(t, turn.Get(f.duration)));
      turn.Set(f.phase, p);
      turn.Set(f.level, p);
      turn.EndTurn();
      if (!(p > c0)) turn.SetState(kStateFinished);
      return;
    }
    default:
      return;
  }
}

void TimedFade_Step(Caller&, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  TimedFadeStep(base, a, {4, 8, 12, 16, false});
}
void VecTimedFade_Step(Caller&, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  TimedFadeStep(base, a, {20, 24, 32, 36, true});
}

// The running phases: kind 7's phase at +0 runs at the game's cycle rate; kind 8's phase at +12 runs at the
// frequency at +0 beside an envelope at +16. Both start holding at once, wrap the phase by its integer part
// while holding and, once cancelled, run it on unwrapped: kind 7 to the end of its cycle, kind 8 until its
// envelope has fallen to C0.
struct PhaseRules {
  uint32_t phase;
  bool rate_in_slot;      // the rate at +0, else the game's cycle rate
  int32_t envelope = -1;  // or -1
};

// The envelope moves by plain time and the phase by rate times time. Changes of state return
// before either moves and leave the budget whole, so a new job already runs its phase in its first
// frame, even if cancelled before it: it then passes through holding first.
void PhaseStep(uint8_t* base, const StepArgs& a, const PhaseRules& rules) {
  const Turn turn{base, a};
  const double t = turn.Time(), c0 = Constant(base, kC0), c1 = Constant(base, kC1);
  const double rate = rules.rate_in_slot ? turn.Get(0) : double(Constant(base, kCycleRate));
  const int32_t state = turn.State();
  if (state == kStateSubmitted) {
    turn.SetState(kStateHolding);
    return;
  }
  if (state == kStateHolding && a.cancel) {
    turn.SetState(kStateFalling);
    return;
  }
  if (state != kStateHolding && state != kStateFalling) return;
  const bool holding = state == kStateHolding;
  double envelope = 0;
  if (rules.envelope >= 0) {
    envelope = holding ? AddS(turn.Get(uint32_t(rules.envelope)), t) : SubS(turn.Get(uint32_t(rules.envelope)), t);
    // Only the rise is capped; the fall may drop below C0 on the step that ends the job.
    if (holding && !(envelope < c1)) envelope = c1;
    turn.Set(uint32_t(rules.envelope), envelope);
  }
  const double phase = MaddS(rate, t, turn.Get(rules.phase));
  // From a phase of 0.9, an advance of 0.2 wraps to 0.1 while holding. After a cancel it stays
  // 1.1, whose integer part tells the test below that the cycle is complete.
  turn.Set(rules.phase, holding ? SubS(phase, WholePart(phase)) : phase);
  turn.EndTurn();
  if (holding) return;
  const bool ended = rules.envelope >= 0 ? !(envelope > c0) : TruncToS32(phase) > 0;
  if (ended) turn.SetState(kStateFinished);
}

void Cycle_Step(Caller&, vela::PPCContext&, uint8_t* base, const StepArgs& a) { PhaseStep(base, a, {0, false}); }
void Oscillation_Step(Caller&, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  PhaseStep(base, a, {12, true, 16});
}

// Kind 14: the phase at +32 advances by the rate at +16 on every call, wrapped once by the game's period,
// before the level at +28 takes its step.
void Wave_Step(Caller& call, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  const Turn turn{base, a};
  // The time must be read before the level machine runs, since that may drop the budget to C0. A
  // call that only changes the level's state leaves the budget whole, so the phase advances again
  // in the frame's next call.
  double phase = MaddS(turn.Get(16), turn.Time(), turn.Get(32));
  const double period = Constant(base, kWavePeriod);
  // One subtraction per call: a phase of 2.5 periods becomes 1.5 and comes down further on later
  // calls.
  if (!(phase < period)) phase = SubS(phase, period);
  turn.Set(32, phase);
  LevelMachineStep(call, base, a, kWave);
}

}  // namespace level_detail

// Each call does the work of one state. Paths that let time pass drop the budget to C0, which ends
// the slot's turn; most bare state changes leave it, so RunSlot calls again with the same time.
void LevelMachineStep(Caller& call, uint8_t* base, const StepArgs& a, const LevelRules& rules) {
  using namespace level_detail;
  const Turn turn{base, a};
  const double c0 = Constant(base, kC0), c1 = Constant(base, kC1);
  const double t = turn.Time();
  const auto keep_copy = [&](double level) {
    if (rules.copy >= 0) turn.Set(uint32_t(rules.copy), level);
  };
  const auto pass_time = [&] {
    if (rules.on_time) rules.on_time(call, base, a.slot, t);
  };
  switch (turn.State()) {
    case kStateSubmitted: {
      // A cancelled rise falls from the level reached so far; cancel_sets_copy applies to the
      // holding state alone.
      if (a.cancel) {
        turn.SetState(kStateFalling);
        return;
      }
      // A jump bypasses the time hook, the cap rule and the copy, both here and in the fall.
      if (rules.rise == Rise::kJump) {
        turn.Set(rules.level, c1);
        turn.EndTurn();
        turn.SetState(kStateHolding);
        return;
      }
      pass_time();
      const double level = turn.Get(rules.level);
      double raised = 0;
      switch (rules.rise) {
        // A rate of 2 over a time of 0.25 lifts a level of 0.25 to 0.75.
        case Rise::kRate: raised = MaddS(turn.Get(8), t, level); break;
        case Rise::kPerDuration: raised = AddS(level, DivS(t, turn.Get(0))); break;
        default: raised = AddS(level, t); break;
      }
      turn.Set(rules.level, raised);
      turn.EndTurn();
      const double cap = rules.cap == Cap::kC1 ? c1 : turn.Get(0);
      // The negated test sends a level that is not a number to the cap as well.
      if (!(turn.Get(rules.level) < cap)) {
        turn.Set(rules.level, cap);
        turn.SetState(kStateHolding);
      }
      // Taken after the cap, so the copy does not show an overshoot.
      keep_copy(turn.Get(rules.level));
      return;
    }
    case kStateHolding:
      if (a.cancel) {
        turn.SetState(kStateFalling);
        // Ending the turn here puts the first falling step off to a later frame, so the job is at
        // C1 for the rest of this one.
        if (rules.cancel_sets_copy) {
          turn.Set(rules.level, c1);
          keep_copy(c1);
          turn.EndTurn();
        }
        return;
      }
      if (rules.hold == Hold::kNone) {
        turn.SetState(kStateFalling);
        return;
      }
      pass_time();
      turn.EndTurn();
      return;
    case kStateFalling: {
      if (rules.rise == Rise::kJump) {
        turn.EndTurn();
        turn.Set(rules.level, c0);
        turn.SetState(kStateFinished);
        return;
      }
      pass_time();
      const double level = turn.Get(rules.level);
      double lowered = 0;
      switch (rules.rise) {
        case Rise::kRate: lowered = MaddS(-turn.Get(8), t, level); break;
        case Rise::kPerDuration: lowered = SubS(level, DivS(t, turn.Get(4))); break;
        default: lowered = SubS(level, t); break;
      }
      turn.Set(rules.level, lowered);
      // Neither the level nor its copy is clamped to C0, so the last step can leave both slightly
      // below it.
      keep_copy(lowered);
      turn.EndTurn();
      if (lowered > c0) return;
      turn.SetState(kStateFinished);
      // RunSlot frees the slot as soon as it sees the finished state, so the textures have to go
      // within this step. Clearing the byte keeps them from being released twice.
      if (rules.releases_textures && vela::Load8(base, a.slot + kTexturesHeld) != 0) {
        TexturedRamp_ReleaseTextures(call, a.slot);
        vela::Store8(base, a.slot + kTexturesHeld, 0);
      }
      return;
    }
    default:
      return;
  }
}

// HandlersOf tests only the start pointer and moves on to the next family when it is null, so both
// pointers must be given together or not at all.
KindHandlers LevelKindHandlers(uint32_t kind) {
  using namespace level_detail;
  switch (kind) {
    // These three kinds differ only in their default parameter blocks.
    case 0: case 1: case 2: return {&RateFade_Start, &RateFade_Step};
    case 3: return {&TripleJob_Start, &TimedFade_Step};
    case 4: return {&VecTimedFade_Start, &VecTimedFade_Step};
    case 5: case 6: return {&DualVecFade_Start, &DualVecFade_Step};
    case 7: return {&ScalarJob_Start, &Cycle_Step};
    // Shares kind 3's start: the fields at +12 and +16 set to C0 are phase and level there, phase
    // and envelope here.
    case 8: return {&TripleJob_Start, &Oscillation_Step};
    case 10: return {&ScalarJob_Start, &LevelFade_Step};
    case 11: return {&VecFade_Start, &VecFade_Step};
    case 12: return {&Pulse_Start, &Pulse_Step};
    case 13: return {&HeldPulse_Start, &HeldPulse_Step};
    case 14: return {&Wave_Start, &Wave_Step};
    case 15: return {&VecRamp_Start, &VecRamp_Step};
    case 16: return {&TexturedRamp_Start, &TexturedRamp_Step};
    case 20: return {&Switch_Start, &Switch_Step};
    default: return {nullptr, nullptr};
  }
}

}  // namespace guest::jobs
