// The random-signal jobs: a level capped by its rise time (as the vector ramp's), and beside it a signal that
// a generator advances in ticks of game time from the game's shared random generator: a random word redrawn
// at an interval (kind 17), a value wandering between random targets (kind 18) and a flicker rebuilt from two
// chance-and-amplitude pairs (kind 19).
#include <cmath>

#include "guest/core/convert.h"
#include "guest/engine/jobs/job_queue.h"

namespace guest::jobs {

namespace random_detail {

constexpr uint32_t kFractionScale = 0x8201ED14u;  // K
constexpr uint32_t kTargetScale = 0x8201ED20u;    // G1
constexpr uint32_t kTargetAmplitude = 0x82005328u;  // G2
constexpr uint32_t kJitterScale = 0x8201ED18u;      // G3
constexpr uint32_t kGlideRetention = 0x82004B1Cu;   // G4
constexpr uint32_t kGlidePull = 0x8200D9C8u;        // G5
constexpr uint32_t kArrival = 0x82000E1Cu;          // G6
constexpr uint32_t kJitterCentre = 0x82000AD8u;     // G7
constexpr uint32_t kInitialWander = 0x82000A2Cu;

// Wander modes.
constexpr uint32_t kChoosing = 0;
constexpr uint32_t kGliding = 1;
constexpr uint32_t kJittering = 3;

double RandomAsFloat(Caller& call) { return double(float(RandomWord(call))); }
double Fraction(Caller& call, uint8_t* base) { return MulS(Constant(base, kFractionScale), RandomAsFloat(call)); }

// The catch-up of a timer by whole intervals. An interval that does not lower the timer (one at or below
// zero, or not a number) would never end the loop: the timer then keeps what it has.
double CatchUp(double timer, double interval) {
  while (!(interval > timer)) {
    const double next = SubS(timer, interval);
    if (!(next < timer)) break;
    timer = next;
  }
  return timer;
}

struct Fields {
  uint8_t* base;
  uint32_t slot;
  double Get(uint32_t offset) const { return FloatAt(base, slot + offset); }
  void Set(uint32_t offset, double v) const { PutFloat(base, slot + offset, v); }
  uint32_t Word(uint32_t offset) const { return vela::Load32(base, slot + offset); }
  void SetWord(uint32_t offset, uint32_t v) const { vela::Store32(base, slot + offset, v); }
};

// Adds the time to the timer; true when the interval is not above it (an interval has passed).
bool IntervalPassed(const Fields& f, uint32_t timer_offset, uint32_t interval_offset, double t, double* timer) {
  *timer = AddS(f.Get(timer_offset), t);
  f.Set(timer_offset, *timer);
  return !(f.Get(interval_offset) > *timer);
}

// Kind 17: interval +12, timer +20, random word +24.
void RandomPick_Advance(Caller& call, uint8_t* base, uint32_t slot, double t) {
  const Fields f{base, slot};
  double timer = 0;
  if (!IntervalPassed(f, 20, 12, t, &timer)) return;
  const double interval = f.Get(12);
  f.SetWord(24, RandomWord(call));
  f.Set(20, CatchUp(timer, interval));
}

// Kind 19: interval +4, chances and amplitudes +8..+20, timer +28, value +32.
void Flicker_Advance(Caller& call, uint8_t* base, uint32_t slot, double t) {
  const Fields f{base, slot};
  double timer = 0;
  if (!IntervalPassed(f, 28, 4, t, &timer)) return;
  const double interval = f.Get(4);
  double value = Constant(base, kC0);
  if (!(Fraction(call, base) > f.Get(8))) value = MulS(Fraction(call, base), f.Get(12));
  if (!(Fraction(call, base) > f.Get(16))) value = MaddS(f.Get(20), Fraction(call, base), value);
  f.Set(32, value);
  f.Set(28, CatchUp(timer, interval));
}

// Kind 18: jitter amount +8, tick length T +12, timer +20, mode +24, target or countdown +28, value v +32,
// second value A +36, second target B +40.
void Wander_Advance(Caller& call, uint8_t* base, uint32_t slot, double t) {
  const Fields f{base, slot};
  double timer = 0;
  if (!IntervalPassed(f, 20, 12, t, &timer)) return;
  const double tick = f.Get(12);
  const double c0 = Constant(base, kC0), c1 = Constant(base, kC1);
  const double pull = Constant(base, kGlidePull);
  for (;;) {
    uint32_t mode = f.Word(24);
    if (mode == kGliding) {
      const double target = f.Get(28);
      const double v = MaddS(f.Get(32), Constant(base, kGlideRetention), MulS(target, pull));
      f.Set(32, v);
      if (std::fabs(SubS(v, target)) < Constant(base, kArrival)) {
        f.Set(32, target);
        mode = kChoosing;
      }
    } else if (mode == kJittering) {
      const double r = Fraction(call, base);
      const double countdown = SubS(f.Get(28), tick);
      f.Set(28, countdown);
      const double push = MulS(SubS(r, Constant(base, kJitterCentre)), f.Get(8));
      f.Set(32, MaddS(push, tick, f.Get(32)));
      if (!(countdown > c0)) mode = kChoosing;
    }
    if (mode == kChoosing) {
      const uint32_t r = RandomWord(call);
      if ((r & 2u) == 0) {
        mode = kGliding;
        const double r2 = RandomAsFloat(call);
        f.Set(28, MulS(MaddS(r2, Constant(base, kTargetScale), -c1), Constant(base, kTargetAmplitude)));
      } else {
        mode = kJittering;
        f.Set(28, MulS(RandomAsFloat(call), Constant(base, kJitterScale)));
      }
    }
    f.SetWord(24, mode);
    const double a = f.Get(36), b = f.Get(40);
    const double d = std::fabs(SubS(a, b));
    const double s = MulS(tick, pull);
    const double next = SubS(timer, tick);
    f.Set(20, next);
    if (d > s) {
      f.Set(36, a > b ? SubS(a, s) : AddS(a, s));
    } else {
      f.Set(36, b);
      f.Set(40, Fraction(call, base));
    }
    // A tick that does not lower the timer (a length at or below zero) ends the catch-up.
    if (tick > next || !(next < timer)) return;
    timer = next;
  }
}

constexpr LevelRules kRandomPickLevel{16, Rise::kTime, Cap::kRiseTime, Hold::kUntilCancelled, -1, false,
                                      &RandomPick_Advance};
constexpr LevelRules kWanderLevel{16, Rise::kTime, Cap::kRiseTime, Hold::kUntilCancelled, -1, false,
                                  &Wander_Advance};
constexpr LevelRules kFlickerLevel{24, Rise::kTime, Cap::kRiseTime, Hold::kUntilCancelled, -1, false,
                                   &Flicker_Advance};

void RandomPick_Start(Caller&, vela::PPCContext&, uint8_t* base, const StartArgs& a) {
  vela::GuestCopy(base, a.slot, a.params, 16);
  const float c0 = Constant(base, kC0);
  vela::StoreFloat(base, a.slot + 16, c0);
  vela::StoreFloat(base, a.slot + 20, c0);
  vela::Store32(base, a.slot + 24, 0);
}

void Wander_Start(Caller& call, vela::PPCContext& ctx, uint8_t* base, const StartArgs& a) {
  RandomPick_Start(call, ctx, base, a);
  vela::StoreFloat(base, a.slot + 32, Constant(base, kInitialWander));
  vela::Store32(base, a.slot + 40, vela::Load32(base, a.params + 4));
}

// The level (+24) and the timer (+28) keep what the slot last held.
void Flicker_Start(Caller&, vela::PPCContext&, uint8_t* base, const StartArgs& a) {
  vela::GuestCopy(base, a.slot, a.params, 24);
  vela::StoreFloat(base, a.slot + 32, Constant(base, kC0));
}

void RandomPick_Step(Caller& call, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  LevelMachineStep(call, base, a, kRandomPickLevel);
}
void Wander_Step(Caller& call, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  LevelMachineStep(call, base, a, kWanderLevel);
}
void Flicker_Step(Caller& call, vela::PPCContext&, uint8_t* base, const StepArgs& a) {
  LevelMachineStep(call, base, a, kFlickerLevel);
}

}  // namespace random_detail

uint32_t RandomWord(Caller& call) { return call(addr::Random_Next); }

KindHandlers RandomKindHandlers(uint32_t kind) {
  using namespace random_detail;
  switch (kind) {
    case 17: return {&RandomPick_Start, &RandomPick_Step};
    case 18: return {&Wander_Start, &Wander_Step};
    case 19: return {&Flicker_Start, &Flicker_Step};
    default: return {nullptr, nullptr};
  }
}

}  // namespace guest::jobs
