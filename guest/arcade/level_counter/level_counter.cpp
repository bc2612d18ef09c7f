// The match level counter: it rises with fight time, with the frames in which the counted side pressed a
// new button, with the grade of a ratio and with the events the special moves report, and falls by random
// amounts. Each change ends in the level update, which clamps the counter into its bounds.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/level_counter/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace level_counter_detail {

// Guest words of the last change, for other code to read.
constexpr uint32_t kLastBonus = 0x83C19FD0u, kLastFall = 0x83C19FBCu, kLastGrade = 0x83C19FC8u;
// The game's tables.
constexpr uint32_t kPressBonuses = 0x83A35758u, kFalls = 0x83A357C8u;

// Work RAM.
constexpr uint32_t kInputSide1 = 0x88, kInputSide1Before = 0x8A, kInputSide2 = 0x8C, kInputSide2Before = 0x8E;
constexpr uint32_t kMode = 0x397, kFreeze = 0x496, kCounter = 0x4BE, kFrames = 0x4C4, kPressFrames = 0x588;
constexpr uint32_t kDivisor = 0x594, kDividend = 0x596;
constexpr uint32_t kSide1Version = 0x700 + 0x382;  // the first player's version flag

constexpr uint8_t kModeWithoutCounter = 3;
constexpr uint16_t kFramesPerStep = 0xF0, kTimeStep = 3, kAttackButtons = 0x0770;
constexpr uint16_t kBonusCounts = 61, kBonusPast = 4, kFallOffsets = 0x3E;

struct Ram {
  uint8_t* base;
  uint32_t at;
  uint8_t U8(uint32_t field) const { return vela::Load8(base, at + field); }
  uint16_t U16(uint32_t field) const { return vela::Load16(base, at + field); }
  void Set16(uint32_t field, uint16_t v) const { vela::Store16(base, at + field, v); }
  void Add16(uint32_t field, uint16_t v) const { Set16(field, uint16_t(U16(field) + v)); }
};
Ram WorkRam(uint8_t* base) { return {base, Arc(base).A(5)}; }

// The routines run only outside mode 3 and with the freeze byte as each wants it; otherwise the debug sink.
bool Gate(Caller& call, uint8_t* base, bool frozen) {
  const Ram ram = WorkRam(base);
  if (ram.U8(kMode) != kModeWithoutCounter && (ram.U8(kFreeze) != 0) == frozen) return true;
  call(addr::DebugOutputSink);
  return false;
}

// The counter moved by `amount`, then the level update.
void Change(Caller& call, uint8_t* base, uint16_t amount) {
  WorkRam(base).Add16(kCounter, amount);
  call.Tail(addr::Match_UpdateLevelFromScore);
}

// The ratio's quotient by repeated subtraction: stops at the first subtraction that changes the sign.
uint8_t Quotient(uint16_t dividend, uint16_t divisor) {
  uint8_t q = 0;
  if (dividend == 0 || divisor == 0) return q;
  for (;;) {
    const uint16_t next = uint16_t(dividend - divisor);
    if ((int16_t(next) < 0) != (int16_t(dividend) < 0)) return q;
    dividend = next;
    ++q;
  }
}

uint16_t Grade(uint8_t q) {
  if (q <= 60) return 0;
  if (q <= 80) return 1;
  if (q <= 90) return 2;
  return 3;
}

}  // namespace level_counter_detail

PPC_FUNC(Match_LevelFrameTick) {
  namespace d = level_counter_detail;
  Caller call(ctx, base, addr::Match_LevelFrameTick);
  if (!d::Gate(call, base, false)) return;
  const d::Ram ram = d::WorkRam(base);
  ram.Add16(d::kFrames, 1);
  if (ram.U16(d::kFrames) >= d::kFramesPerStep) {
    ram.Set16(d::kFrames, 0);
    ram.Add16(d::kCounter, d::kTimeStep);
    call(addr::Match_UpdateLevelFromScore);
  }
  uint16_t presses = uint16_t(ram.U16(d::kInputSide1) & ~ram.U16(d::kInputSide1Before));
  if (ram.U8(d::kSide1Version) == 0) presses = uint16_t(ram.U16(d::kInputSide2) & ~ram.U16(d::kInputSide2Before));
  Arc(base).SetDW(0, presses);
  if ((presses & d::kAttackButtons) == 0) return;
  const uint16_t count = ram.U16(d::kPressFrames), next = uint16_t(count + 1);
  ram.Set16(d::kPressFrames, (int16_t(count) < 0) != (int16_t(next) < 0) ? 0xFFFF : next);
}

PPC_FUNC(Match_AddPressBonus) {
  namespace d = level_counter_detail;
  Caller call(ctx, base, addr::Match_AddPressBonus);
  if (!d::Gate(call, base, true)) return;
  const uint16_t count = d::WorkRam(base).U16(d::kPressFrames);
  const uint16_t bonus = count < d::kBonusCounts ? vela::Load8(base, GA(d::kPressBonuses) + count) : d::kBonusPast;
  Arc(base).SetDW(0, bonus);
  vela::Store16(base, GA(d::kLastBonus), bonus);
  d::Change(call, base, bonus);
}

PPC_FUNC(Match_SubRandomLevel) {
  namespace d = level_counter_detail;
  Caller call(ctx, base, addr::Match_SubRandomLevel);
  if (!d::Gate(call, base, true)) return;
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & d::kFallOffsets));
  const uint16_t fall = vela::Load16(base, GA(d::kFalls) + arc.DW(0));
  vela::Store16(base, GA(d::kLastFall), uint16_t(-fall));
  d::Change(call, base, uint16_t(-fall));
}

PPC_FUNC(Match_AddRatioGrade) {
  namespace d = level_counter_detail;
  Caller call(ctx, base, addr::Match_AddRatioGrade);
  if (!d::Gate(call, base, true)) return;
  const d::Ram ram = d::WorkRam(base);
  const uint16_t x = ram.U16(d::kDividend);
  const uint16_t hundred_x = uint16_t((x << 2) + (x << 6) + (x << 5));
  const uint16_t grade = d::Grade(d::Quotient(hundred_x, ram.U16(d::kDivisor)));
  Arc(base).SetDW(0, grade);
  vela::Store16(base, GA(d::kLastGrade), grade);
  d::Change(call, base, grade);
}

PPC_FUNC(Match_BumpEventCounter) {
  namespace d = level_counter_detail;
  Caller call(ctx, base, addr::Match_BumpEventCounter);
  if (!d::Gate(call, base, true)) return;
  d::Change(call, base, 1);
}

}  // namespace guest
