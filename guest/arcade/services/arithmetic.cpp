// Packed-decimal addition with the extend flag, and the select screen's opponent id word.
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/flow/state.h"
#include "guest/arcade/services/routines.h"

namespace guest {

namespace arithmetic_detail {

using arcade::flow::Global8;

constexpr uint32_t kGameModeByte = 0x397, kDemoPlay = 0x398, kStageNumber = 0x480, kProgress = 0x482;
constexpr uint32_t kFinalRule = 0x3CC, kFreeze = 0x496, kAlternativeFinal = 0x501, kMatchCounter = 0x508;
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
constexpr uint32_t kPadControlled = 0x382, kScore = 0x398, kDemoPadControlled = 0x3AE, kAlternativeFinalSet = 0x3C4;
constexpr uint32_t kModeByte = 0x83CA294Fu, kOptionA92 = 0x83CA0A92u, kOptionBBF = 0x83CA0BBFu, kOption906 = 0x83CA2906u;

// 0x42 gives 42. Digits above 9 are not refused: 0x9F gives 90 + 15 = 105.
uint32_t FromDecimal(uint8_t v) { return 10u * (v >> 4) + (v & 15u); }

bool SubstituteId16(const uint8_t* base) {
  const uint32_t ram = arcade::work_ram::Base(base);
  auto b = [&](uint32_t offset) { return vela::Load8(base, ram + offset); };
  auto w = [&](uint32_t offset) { return int16_t(vela::Load16(base, ram + offset)); };
  // Any of these rules the substitute out before an option is looked at. The stage word must be
  // exactly 8.
  if (b(kDemoPlay) != 0 || Global8(base, kModeByte) != 0 || b(kFreeze) != 0 || b(kGameModeByte) == 3 ||
      w(kStageNumber) != 8)
    return false;
  // The options are tried in order and the first one set decides alone. The match counter and the
  // score count only when all of them and kFinalRule are 0.
  if (Global8(base, kOptionA92) != 0) return w(kProgress) >= 16;
  if (Global8(base, kOptionBBF) != 0) return true;
  if (Global8(base, kOption906) != 0) return false;
  const uint32_t player = b(kSide2 + kDemoPadControlled) != 0 || b(kSide2 + kPadControlled) != 0 ? kSide2 : kSide1;
  if (b(kFinalRule) != 0) return b(player + kAlternativeFinalSet) != 0 && b(kAlternativeFinal) != 0;
  return w(kMatchCounter) < 1501 || int32_t(vela::Load32(base, ram + player + kScore)) >= 0x01200000;
}

}  // namespace arithmetic_detail

// Adds one byte, two digits, at r3 into the byte at r4. Longer numbers go from the lowest byte up,
// with the extend flag carrying between calls: 0x58 + 0x67 + 1 is 126, which stores 0x26 and sets
// the flag.
PPC_FUNC(Arcade_AddDecimalWithExtend) {
  using namespace arithmetic_detail;
  Arc arc(base);
  const uint32_t source = ctx.r3.u32, destination = ctx.r4.u32;
  uint32_t sum = FromDecimal(vela::Load8(base, source)) + (arc.FX() & 1) + FromDecimal(vela::Load8(base, destination));
  const bool carry = sum >= 100;
  if (carry) sum -= 100;
  arc.SetFX(carry ? 1 : 0);
  arc.SetFA(carry ? 1 : 0);
  // Taken after the hundred is removed, so 50 + 50 counts as zero although it carries.
  arc.SetFR(sum != 0 ? 1 : 0);
  // Digits above 9 can carry the sum past 99 once more; the byte keeps the two digits it can hold.
  vela::Store8(base, destination, uint8_t(16 * (sum / 10) + sum % 10));
}

PPC_FUNC(Match_SetSpecialId480) {
  Arc arc(base);
  const arcade::flow::WorkRam ram(base);
  // While this byte is set, SubstituteId16 answers false.
  ram.Set8(arithmetic_detail::kFreeze, 1);
  // Only the low byte of D0 is kept: 0x0110 is stored as 0x0010.
  arc.SetDW(0, arc.DW(0) & 0x00FF);
  ram.Set16(arithmetic_detail::kStageNumber, arc.DW(0));
}

PPC_FUNC(Match_TestSubstituteId16) { ctx.r3.u64 = arithmetic_detail::SubstituteId16(base) ? 1 : 0; }

}  // namespace guest
