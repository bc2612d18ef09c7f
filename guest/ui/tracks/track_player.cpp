// The streamed-track player's records: its settings, the registration and reset of the current player, the
// entry and transition lookups; and the track clock over the tempo ramp. In this game no player is ever
// registered, so every routine that needs one does nothing (or answers 0) while the player word is 0.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/tracks/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace track_player_detail {

// Keeps the current player's record behind one global word and answers questions about its entries
// and its musical time. Registration fills the record, and a reset returns its slots, state and
// fixed tempo to their defaults. The clock routines take the stream position and measure the time
// to a beat or bar boundary, from the tempo ramp when it applies and from the fixed beat period
// otherwise. The remaining, pulse and nearest-beat values are built on those times. Floating-point
// answers travel in f1, so a routine has to save one before it makes the next call.
constexpr uint32_t kPlayerPtr = 0x848189CCu, kSettings = 0x848189D8u;
// TrackPlayer fields.
constexpr uint32_t kState = 0x04, kStartKind = 0x08, kCurrent = 0x0C, kSlot = 0x10, kSlotB = 0x18;
constexpr uint32_t kRequested = 0x1C, kTransition = 0x20, kNextSlot = 0x24, kCleared28 = 0x28;
constexpr uint32_t kEntryCount = 0x2C, kEntries = 0x30, kCleared34 = 0x34, kExtraEntries = 0x38;
constexpr uint32_t kDefaultValue = 0x80, kSortColumn = 0x84, kFirstColumn = 0x88, kFloat8C = 0x8C, kFloat90 = 0x90;
constexpr uint32_t kBeatPeriod = 0x98, kBeatsPerBar = 0x9C, kRampStart = 0xA0, kRampEnd = 0xA4, kFloatA8 = 0xA8;
constexpr uint32_t kFloatAC = 0xAC, kRampDuration = 0xB0;
constexpr uint32_t kNoSlot = uint32_t(-2);
// TrackEntry and TrackTransition.
constexpr uint32_t kEntrySize = 540, kEntryFlags = 388, kColumn1 = 392, kTransitions = 528, kTransitionCount = 532;
// The target is the guest address of an entry, not its id.
constexpr uint32_t kTransitionSize = 140, kTransitionTarget = 4;
constexpr uint32_t kFreshId = 0x64D48F7Fu;
// Constants of the game's data.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kHalf = 0x82000AD8u, kDouble = 0x82000AE0u;
constexpr uint32_t kBack = 0x82000A2Cu, kAngle = 0x8201F170u, kBarBeats = 0x82000BFCu, kSettingsFloat = 0x820224F8u;

uint32_t Player(const uint8_t* base) { return Word(base, kPlayerPtr); }
double F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
double Field(const uint8_t* base, uint32_t player, uint32_t field) { return vela::LoadFloat(base, player + field); }
// Rounds to single precision and widens again, because f1 holds a double while the clock's results
// are floats.
void Result(vela::PPCContext& ctx, double v) { ctx.f1.f64 = double(float(v)); }

// The tempo ramp applies when both of its beat lengths are positive.
bool Ramp(const uint8_t* base, uint32_t player) {
  // Both must be above zero because TimeToUnit divides by each to turn beat lengths into rates.
  return Field(base, player, kRampStart) > 0.0 && Field(base, player, kRampEnd) > 0.0;
}

// The stream position of the slot in use.
double Position(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t player) {
  call(addr::Float_GetConstantAA0, {vela::Load32(base, player + kSlot)});
  return double(float(ctx.f1.f64));
}

// Whole beats (or units) reached, rounded up, as the console converts them through an integer.
double CeilWhole(double v) { return double(float(TruncToS32(std::ceil(float(v))))); }

// Seconds from the position to boundary x after the current unit of u beats.
double TimeToUnit(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t player, double x, double u) {
  const double p = Position(call, ctx, base, player);
  if (Ramp(base, player)) {
    const double one = F(base, kOne);
    // Beat lengths in seconds become rates in beats per second, the form the TempoRamp routines
    // take.
    const double r0 = DivS(one, Field(base, player, kRampStart)), r1 = DivS(one, Field(base, player, kRampEnd));
    const double c = Field(base, player, kRampDuration);
    call.FloatsOnly(addr::TempoRamp_BeatsAt, {r0, r1, c, p});
    // The beats so far, divided by the unit and rounded up, give the next boundary. At 10 beats
    // with a unit of 4 that is 2.5, rounded to 3, so x = 0 aims at beat 12 and x = 1 at beat 16.
    // The time of that beat less the position is the answer.
    const double n = CeilWhole(DivS(ctx.f1.f64, u));
    call.FloatsOnly(addr::TempoRamp_TimeOfBeat, {r0, r1, c, MulS(AddS(n, x), u)});
    return SubS(ctx.f1.f64, p);
  }
  // Reached when the ramp does not apply, so TrackClock_BeatPeriod answers with the fixed period
  // and doesn't call back into this helper.
  call(addr::TrackClock_BeatPeriod);
  const double length = MulS(ctx.f1.f64, u);
  const double m = double(float(std::fmod(p, length)));
  // With a unit 2 seconds long and the position at 5, the remainder is 1: x = 0 gives 1, x = 1
  // gives 3, and x = -1 gives -1, the time since the last boundary. Exactly on a boundary x = 0
  // gives a whole unit, where the ramp branch gives 0.
  return MaddS(length, x, SubS(length, m));
}

}  // namespace track_player_detail

namespace tpd = track_player_detail;

// Fills five words. In the block TrackPlayer_Register reads, the first becomes the flags of each
// extra entry and the second is their number, so these defaults ask for none.
PPC_FUNC(TrackPlayerSettings_Init) {
  const uint32_t s = ctx.r3.u32;
  vela::Store32(base, s, 2);
  vela::Store32(base, s + 4, 0);
  vela::Store32(base, s + 8, Word(base, tpd::kSettingsFloat));
  vela::Store32(base, s + 12, 0xFFFFFFFFu);
  vela::Store32(base, s + 16, 0xFF0000FFu);
}

// TrackPlayer_Register(player): the current player, idle, with the default tempo and its extra entries.
PPC_FUNC(TrackPlayer_Register) {
  const uint32_t p = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackPlayer_Register);
  // The entry table, its count and the default column value are not written below; they stay as
  // the caller left them in the record.
  SetWord(base, tpd::kPlayerPtr, p);
  for (uint32_t f : {tpd::kCleared34, tpd::kState, tpd::kStartKind, tpd::kCurrent, tpd::kRequested, tpd::kTransition,
                     tpd::kCleared28, tpd::kExtraEntries, tpd::kSortColumn, 0u}) {
    vela::Store32(base, p + f, 0);
  }
  // Copied as raw words, so the bits stay exact. Both ramp ends get the same length as the fixed
  // period, which makes the ramp a constant tempo until one of them changes.
  for (uint32_t f : {tpd::kBeatPeriod, tpd::kRampStart, tpd::kRampEnd}) vela::Store32(base, p + f, Word(base, tpd::kHalf));
  for (uint32_t f : {tpd::kBeatsPerBar, tpd::kFloatA8}) vela::Store32(base, p + f, Word(base, tpd::kBarBeats));
  for (uint32_t f : {tpd::kSlot, tpd::kSlotB, tpd::kNextSlot}) vela::Store32(base, p + f, tpd::kNoSlot);
  for (uint32_t f : {tpd::kFloatAC, tpd::kRampDuration, tpd::kFloat8C, tpd::kFloat90}) vela::StoreFloat(base, p + f, 0.0f);
  vela::Store32(base, p + tpd::kFirstColumn, 1);
  const uint32_t n = vela::Load32(base, GA(tpd::kSettings) + 4);
  if (n != 0) {
    const uint32_t table = call(addr::Mem_Alloc, {n * tpd::kEntrySize});
    vela::Store32(base, p + tpd::kExtraEntries, table);
    // A failed allocation leaves the table at 0 and registration still answers 0. The extra
    // entries are kept apart from the main table, which is the one TrackPlayer_EntryAt and
    // TrackPlayer_FindEntryById search.
    if (table != 0) {
      // Clears the whole table first, since the loop sets just three words of each entry.
      vela::GuestFill(base, table, 0, n * tpd::kEntrySize);
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = table + i * tpd::kEntrySize;
        vela::Store32(base, e, tpd::kFreshId);
        vela::Store32(base, e + tpd::kColumn1, UINT32_MAX);
        vela::Store32(base, e + tpd::kEntryFlags, vela::Load32(base, GA(tpd::kSettings)));
      }
    }
  }
  ctx.r3.u64 = 0;
}

// The current entry, the requested entry and the ramp fields are left alone; a caller that wants
// the current entry forgotten must clear it itself.
PPC_FUNC(TrackPlayer_Reset) {
  const uint32_t p = tpd::Player(base);
  ctx.r3.u64 = 0;
  if (p == 0) return;
  vela::Store32(base, p + tpd::kBeatPeriod, Word(base, tpd::kHalf));
  vela::Store32(base, p + tpd::kBeatsPerBar, Word(base, tpd::kBarBeats));
  for (uint32_t f : {tpd::kNextSlot, tpd::kSlotB, tpd::kSlot}) vela::Store32(base, p + f, tpd::kNoSlot);
  for (uint32_t f : {tpd::kTransition, tpd::kState, tpd::kStartKind, tpd::kCleared28}) vela::Store32(base, p + f, 0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackPlayer_Reset);
  call(addr::DebugOutputSink);
  // Set again because the call above may have changed r3.
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackPlayer_EntryAt) {
  const int32_t i = int32_t(ctx.r3.u32);
  const uint32_t p = tpd::Player(base);
  ctx.r3.u64 = 0;
  // The index is compared as signed, so 0xFFFFFFFF counts as -1 and is refused; a refused index
  // answers 0.
  if (p == 0 || i < 0 || i >= int32_t(vela::Load32(base, p + tpd::kEntryCount))) return;
  ctx.r3.u64 = vela::Load32(base, p + tpd::kEntries) + tpd::kEntrySize * uint32_t(i);
}

PPC_FUNC(TrackPlayer_FindEntryById) {
  const uint32_t id = ctx.r3.u32, p = tpd::Player(base);
  ctx.r3.u64 = 0;
  if (p == 0) return;
  const int32_t count = int32_t(vela::Load32(base, p + tpd::kEntryCount));
  const uint32_t table = vela::Load32(base, p + tpd::kEntries);
  // The id is the first word of an entry. With duplicate ids the first in table order wins, and an
  // unknown id leaves the 0 set above.
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t e = table + tpd::kEntrySize * uint32_t(i);
    if (vela::Load32(base, e) == id) {
      ctx.r3.u64 = e;
      return;
    }
  }
}

PPC_FUNC(TrackEntry_FindTransition) {
  const uint32_t e = ctx.r3.u32, target = ctx.r4.u32;
  // Read without a null check, so the caller must pass a real entry. The first transition whose
  // target matches is returned, or 0.
  const uint32_t count = vela::Load32(base, e + tpd::kTransitionCount);
  const uint32_t table = vela::Load32(base, e + tpd::kTransitions);
  ctx.r3.u64 = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t t = table + tpd::kTransitionSize * i;
    if (vela::Load32(base, t + tpd::kTransitionTarget) == target) {
      ctx.r3.u64 = t;
      return;
    }
  }
}

PPC_FUNC(TrackEntry_ColumnValue) {
  const uint32_t e = ctx.r3.u32;
  const int32_t c = int32_t(ctx.r4.u32);
  if (e == 0) {
    const uint32_t p = tpd::Player(base);
    ctx.r3.u64 = p != 0 ? vela::Load32(base, p + tpd::kDefaultValue) : 0;
    return;
  }
  // Columns 2 to 7 are words at 388 + 4 * c: column 2 is at 396, column 7 at 416. Other numbers
  // give 0xFFFFFFFF, column 1 included, although that word exists at 392. Without an entry the
  // player's default is given whatever the column.
  ctx.r3.u64 = c >= 2 && c <= 7 ? vela::Load32(base, e + tpd::kEntryFlags + 4 * uint32_t(c)) : 0xFFFFFFFFu;
}

// TempoRamp_BeatsAt(a, b, c, t): the beats of a rate going linearly from a to b over c seconds, after t.
PPC_FUNC(TempoRamp_BeatsAt) {
  const double a = ctx.f1.f64, b = ctx.f2.f64, c = ctx.f3.f64, t = ctx.f4.f64;
  // Time at or before 0 runs at the starting rate, so it gives zero or negative beats.
  if (!(t > 0.0) || a == b) return tpd::Result(ctx, MulS(a, t));
  if (!(c > 0.0)) return tpd::Result(ctx, MulS(b, t));
  if (t > c) {
    // Past the ramp, the average rate covers its whole length and the end rate covers the rest.
    // From 2 to 4 over 10 seconds, 12 seconds give 3 * 10 + 2 * 4 = 38, taking kHalf as 0.5.
    const double half = MulS(tpd::F(base, tpd::kHalf), AddS(a, b));
    return tpd::Result(ctx, MaddS(half, c, MulS(SubS(t, c), b)));
  }
  // Within the ramp the average rate so far is a + (b - a) * t / 2c, taking kDouble as 2. From 2
  // to 4 over 10 seconds, t = 5 gives q = 0.25 and 5 * 2.5 = 12.5 beats.
  const double q = DivS(t, MulS(tpd::F(base, tpd::kDouble), c));
  tpd::Result(ctx, MulS(t, MaddS(q, SubS(b, a), a)));
}

// TempoRamp_TimeOfBeat(a, b, c, n): the time at which n beats are reached.
PPC_FUNC(TempoRamp_TimeOfBeat) {
  const double a = ctx.f1.f64, b = ctx.f2.f64, c = ctx.f3.f64, n = ctx.f4.f64;
  if (!(n > 0.0) || a == b) return tpd::Result(ctx, DivS(n, a));
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TempoRamp_TimeOfBeat);
  // The beats in the whole ramp decide whether the wanted beat lies inside it or after it, where
  // the end rate holds.
  call.FloatsOnly(addr::TempoRamp_BeatsAt, {a, b, c, c});
  const double whole = ctx.f1.f64;
  const double after = AddS(c, DivS(SubS(n, whole), b));
  if (n > whole) return tpd::Result(ctx, after);
  // Solves a * t + g * t * t / 2 = n for t, the inverse of TempoRamp_BeatsAt. From 2 to 4 over 10
  // seconds, n = 12.5 gives g = 0.2, q = 4 + 5 = 9 and t = (3 - 2) / 0.2 = 5. Equal rates were
  // handled above, so g is not 0 through them. A negative q has no real root and falls back to the
  // time computed for beats after the ramp.
  const double g = DivS(SubS(b, a), c);
  const double q = MaddS(a, a, MulS(tpd::F(base, tpd::kDouble), MulS(g, n)));
  tpd::Result(ctx, q >= 0.0 ? DivS(SubS(double(float(std::sqrt(q))), a), g) : after);
}

PPC_FUNC(TrackClock_TimeToBeat) {
  const double x = ctx.f1.f64;
  const uint32_t p = tpd::Player(base);
  if (p == 0) return tpd::Result(ctx, 0.0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackClock_TimeToBeat);
  tpd::Result(ctx, tpd::TimeToUnit(call, ctx, base, p, x, tpd::F(base, tpd::kOne)));
}

PPC_FUNC(TrackClock_TimeToUnit) {
  const double x = ctx.f1.f64, u = ctx.f2.f64;
  const uint32_t p = tpd::Player(base);
  if (p == 0) return tpd::Result(ctx, 0.0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackClock_TimeToUnit);
  tpd::Result(ctx, tpd::TimeToUnit(call, ctx, base, p, x, u));
}

PPC_FUNC(TrackClock_TimeToBar) {
  const double x = ctx.f1.f64;
  const uint32_t p = tpd::Player(base);
  if (p == 0) return tpd::Result(ctx, 0.0);
  Caller call(ctx, base, addr::TrackClock_TimeToBar);
  // A bar is a unit of beats-per-bar beats, passed on in f2 with x in f1.
  ctx.f2.f64 = tpd::Field(base, p, tpd::kBeatsPerBar);
  ctx.f1.f64 = x;
  call.Tail(addr::TrackClock_TimeToUnit);
}

// TrackClock_BeatPeriod(): the beat's length now; with a ramp that has no positive beat lengths (the two
// would measure each other without end) the fixed period stands.
PPC_FUNC(TrackClock_BeatPeriod) {
  const uint32_t p = tpd::Player(base);
  if (p == 0) return tpd::Result(ctx, 0.0);
  if (!(tpd::Field(base, p, tpd::kRampDuration) > 0.0) || !tpd::Ramp(base, p)) {
    return tpd::Result(ctx, tpd::Field(base, p, tpd::kBeatPeriod));
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackClock_BeatPeriod);
  // The length is the time to the next beat less the time to the one before: 0.3 and -0.2 give
  // 0.5.
  call.FloatsOnly(addr::TrackClock_TimeToBeat, {0.0});
  const double next = ctx.f1.f64;
  call.FloatsOnly(addr::TrackClock_TimeToBeat, {tpd::F(base, tpd::kBack)});
  tpd::Result(ctx, SubS(next, ctx.f1.f64));
}

namespace track_player_detail {

// The time back to the boundary that started the current beat (or bar) and on to the next one.
void Around(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t time_to, double* back, double* next) {
  call.FloatsOnly(time_to, {F(base, kBack)});
  *back = ctx.f1.f64;
  call.FloatsOnly(time_to, {0.0});
  *next = ctx.f1.f64;
}

void Remaining(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t time_to) {
  if (Player(base) == 0) return Result(ctx, 0.0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  double back = 0, next = 0;
  Around(call, ctx, base, time_to, &back, &next);
  // The share of the unit still to come: 0.5 seconds back and 1.5 ahead give 1.5 / 2 = 0.75. It
  // falls towards 0 as the next boundary nears.
  Result(ctx, DivS(next, AddS(std::fabs(back), next)));
}

void Pulse(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool bar) {
  const uint32_t p = Player(base);
  if (p == 0) return Result(ctx, 0.0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  const double position = Position(call, ctx, base, p);
  double length = 0;
  if (bar) {
    // The bar's length uses the fixed beat period even under a ramp, while the beat's length below
    // follows the ramp.
    length = MulS(Field(base, p, kBeatPeriod), Field(base, p, kBeatsPerBar));
  } else {
    call(addr::TrackClock_BeatPeriod);
    length = ctx.f1.f64;
  }
  const double angle = MulS(F(base, kAngle), DivS(position, length));
  // With kHalf as 0.5 and kOne as 1, the cosine's range of -1 to 1 becomes 0 to 1. At position 0
  // the pulse is at its peak of 1.
  Result(ctx, MulS(F(base, kHalf), AddS(double(float(std::cos(angle))), F(base, kOne))));
}

}  // namespace track_player_detail

PPC_FUNC(TrackClock_NearestBeatDistance) {
  if (tpd::Player(base) == 0) return tpd::Result(ctx, 0.0);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackClock_NearestBeatDistance);
  double back = 0, next = 0;
  tpd::Around(call, ctx, base, addr::TrackClock_TimeToBeat, &back, &next);
  const double a = std::fabs(back);
  // The result has no sign, so it doesn't tell which side the beat is on: 0.1 back and 0.4 ahead
  // give 0.1.
  tpd::Result(ctx, next <= a ? next : a);
}

PPC_FUNC(TrackClock_BeatRemaining) {
  tpd::Remaining(ctx, base, addr::TrackClock_BeatRemaining, addr::TrackClock_TimeToBeat);
}
PPC_FUNC(TrackClock_BarRemaining) {
  tpd::Remaining(ctx, base, addr::TrackClock_BarRemaining, addr::TrackClock_TimeToBar);
}
PPC_FUNC(TrackClock_BarPulse) { tpd::Pulse(ctx, base, addr::TrackClock_BarPulse, true); }
PPC_FUNC(TrackClock_BeatPulse) { tpd::Pulse(ctx, base, addr::TrackClock_BeatPulse, false); }

}  // namespace guest
