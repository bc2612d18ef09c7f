// The bonus tally's variant routines: two bonus lines that, once the total line is up, add their bonus into
// the running total in one step and ask the task system for one point task per unit of each digit, and the
// total line that shows the running total and ticks a sound while it changes.
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace tally_variant_detail {
inline constexpr uint32_t kValue = 0x80, kWork = 0x82;
// Shared globals.
inline constexpr uint32_t kAddingEnabled = 0x83C983D0u, kPending = 0x83C983D1u, kTotal = 0x83C983D4u;
inline constexpr uint8_t kBonusPending = 0x01, kPlayerBonusPending = 0x02;
// Work RAM (A5).
inline constexpr uint32_t kFrameCounter = 0x1C, kNoBonus = 0x393, kScoringSide = 0x54A, kBonusCounter = 0x580;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
// Players' fields.
inline constexpr uint32_t kBonusWord = 0x2C, kOpponentLink = 0x39E, kFighterId = 0x39D, kVersionFlag = 0x382;
inline constexpr uint32_t kExtraFighter = 0x3C1;
inline constexpr uint16_t kConvertedBelow = 144;
inline constexpr uint16_t kVersionBonus = 3, kExtraFighterBonus = 8;
inline constexpr uint32_t kBonusByFighter = 0x83A33858u;  // 16 fighters
inline constexpr uint32_t kConverted = 0x83C13310u;

// The text records: the count word and the trailing cell.
struct TextRecord {
  uint32_t count, trailing;
};
inline constexpr TextRecord kBonusText{0x83C98144u, 0x83C98154u}, kPlayerBonusText{0x83C7786Cu, 0x83C7787Cu};
inline constexpr TextRecord kTotalText{0x83C98410u, 0x83C98420u};
inline constexpr uint16_t kTrailingDigit = 0x8100, kTotalTrailing = 0x0100;

inline constexpr uint32_t kBonusFrame = 0x83B4C244u, kPlayerBonusFrame = 0x83B4C248u, kTotalFrame = 0x83B4C24Cu;

// One digit's point tasks: while the digit of the bonus at `shift` is non-zero, one task per unit.
struct Digit {
  unsigned shift;
  uint16_t unit;
  uint16_t task;
};
inline constexpr Digit kByteDigits[] = {{4, 0x10, 0x2008}, {0, 0x1, 0x2002}};
inline constexpr Digit kWordDigits[] = {{12, 0x1000, 0x2018}, {8, 0x100, 0x2012}, {4, 0x10, 0x2008}, {0, 0x1, 0x2002}};

inline uint16_t DigitCount(uint16_t value) { return uint16_t(3 + (value >= 0x10) + (value >= 0x100)); }

// The digits of `value` into a text record with its trailing cell.
inline void WriteText(Caller& call, uint8_t* base, const TextRecord& text, uint16_t value, uint16_t trailing) {
  Arc arc(base);
  arc.SetDW(0, value);
  arc.SetDL(2, DigitCount(value));
  vela::Store16(base, GA(text.count), arc.DW(2));
  vela::Store16(base, GA(text.trailing), trailing);
  arc.SetA(1, GA(text.trailing));
  call(addr::Tally_WriteDigits);
}

inline void SetPending(uint8_t* base, uint8_t bit, bool set) {
  const uint32_t at = GA(kPending);
  const uint8_t bits = vela::Load8(base, at);
  vela::Store8(base, at, set ? uint8_t(bits | bit) : uint8_t(bits & ~bit));
}

// The bonus at +0x82 (word) goes into the total and is asked for as point tasks; +0x80 is left to the caller.
template <size_t N>
void AddIntoTotal(Caller& call, uint8_t* base, const Digit (&digits)[N]) {
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arc.SetFX(0);
  call(addr::Arcade_AddDecimalWithExtend, {object + kWork + 1, GA(kTotal) + 1});
  call(addr::Arcade_AddDecimalWithExtend, {object + kWork, GA(kTotal)});
  uint16_t local = vela::Load16(base, object + kWork);
  for (const Digit& d : digits) {
    while (((local >> d.shift) & 0xF) != 0) {
      local = uint16_t(local - d.unit);
      arc.SetDL(1, 0);
      arc.SetDB(1, vela::Load8(base, ram + kScoringSide));
      arc.SetDW(0, d.task);
      call(addr::Task_Request);
    }
  }
}
}  // namespace tally_variant_detail

PPC_FUNC(TallyBonus_Start) {
  using namespace tally_variant_detail;
  Caller call(ctx, base, addr::TallyBonus_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (vela::Load8(base, ram + kNoBonus) == 0) {
    const uint8_t value = vela::Load8(base, ram + kBonusCounter);
    vela::Store8(base, object + kValue, value);
    if (value != 0) WriteText(call, base, kBonusText, value, kTrailingDigit);
  }
  SetPending(base, kBonusPending, true);
  arc.SetA(0, vela::Load32(base, GA(kBonusFrame)));
}

PPC_FUNC(TallyPlayerBonus_Start) {
  using namespace tally_variant_detail;
  Caller call(ctx, base, addr::TallyPlayerBonus_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  const uint32_t player = ram + (vela::Load8(base, ram + kScoringSide) != 0 ? kPlayer2 : kPlayer1);
  arc.SetA(1, player);
  const uint16_t bonus = vela::Load16(base, player + kBonusWord);
  if (bonus != 0) {
    uint16_t value = 0;
    if (bonus < kConvertedBelow) {
      arc.SetDW(0, bonus);
      call(addr::BcdTable_SumBits);
      value = uint16_t(vela::Load32(base, GA(kConverted)));
    } else {
      screens::RequestSound(call, base, {0xB1}, {0x00071020}, {0x0C10, false});
      const uint32_t opponent = ram + vela::Load16(base, player + kOpponentLink);
      arc.SetA(2, opponent);
      if (vela::Load8(base, opponent + kVersionFlag) != 0) {
        value = kVersionBonus;
      } else {
        // A fighter id past the table's 16 words reads the next datum, as the arcade program does.
        const int32_t id = int8_t(vela::Load8(base, opponent + kFighterId));
        value = vela::Load16(base, GA(kBonusByFighter) + 2u * uint32_t(id));
        if (vela::Load8(base, opponent + kExtraFighter) != 0) value = kExtraFighterBonus;
      }
    }
    vela::Store16(base, object + kValue, value);
    WriteText(call, base, kPlayerBonusText, value, kTrailingDigit);
  }
  SetPending(base, kPlayerBonusPending, true);
  arc.SetA(0, vela::Load32(base, GA(kPlayerBonusFrame)));
}

PPC_FUNC(TallyTotal_Start) {
  using namespace tally_variant_detail;
  Arc arc(base);
  vela::Store16(base, arc.A(6) + kValue, vela::Load16(base, GA(kTotal)));
  arc.SetA(0, vela::Load32(base, GA(kTotalFrame)));
}

PPC_FUNC(TallyBonus_Add) {
  using namespace tally_variant_detail;
  Caller call(ctx, base, addr::TallyBonus_Add);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  if (screens::GlobalByte(base, kAddingEnabled) == 0) return;
  const uint8_t value = vela::Load8(base, object + kValue);
  if (value == 0) {
    SetPending(base, kBonusPending, false);
    return;
  }
  vela::Store16(base, object + kWork, value);
  vela::Store8(base, object + kValue, 0);
  AddIntoTotal(call, base, kByteDigits);
}

PPC_FUNC(TallyPlayerBonus_Add) {
  using namespace tally_variant_detail;
  Caller call(ctx, base, addr::TallyPlayerBonus_Add);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  if (screens::GlobalByte(base, kAddingEnabled) == 0) return;
  const uint16_t value = vela::Load16(base, object + kValue);
  if (value == 0) {
    SetPending(base, kPlayerBonusPending, false);
    return;
  }
  vela::Store16(base, object + kWork, value);
  vela::Store16(base, object + kValue, 0);
  AddIntoTotal(call, base, kWordDigits);
}

PPC_FUNC(TallyTotal_Show) {
  using namespace tally_variant_detail;
  Caller call(ctx, base, addr::TallyTotal_Show);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  vela::Store8(base, GA(kAddingEnabled), 1);
  const uint16_t total = vela::Load16(base, GA(kTotal));
  arc.SetDW(0, total);
  if (total != 0) {
    WriteText(call, base, kTotalText, total, kTotalTrailing);
    if ((vela::Load8(base, ram + kFrameCounter) & 3) == 0 && total != vela::Load16(base, object + kValue)) {
      vela::Store16(base, object + kValue, total);
      screens::RequestSound(call, base, {0x44}, {0x00001000}, {0});
    }
  }
  arc.SetA(0, vela::Load32(base, GA(kTotalFrame)));
  call(addr::CurObj_StartFrame);
}

}  // namespace guest
