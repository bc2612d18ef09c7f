// The BCD additions of scores and bonuses: eight digits in a big-endian long, added byte by byte from the
// lowest with the decimal carry in F2.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::bcd_detail {

constexpr uint32_t kScoreEntries = 0x83A2AC38u;  // BCD longs
constexpr uint32_t kBonusValues = 0x83A2ACB8u;   // 16 BCD longs
constexpr uint32_t kBonusSum = 0x83C13310u;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint32_t kPlayerScores = 0x382, kPlayerPoints = 0x154;
constexpr uint32_t kPointsCap = 0x09999999u;  // the displays show seven digits

// destination += source over four bytes, lowest first, from a clear carry, through the one-byte decimal
// adder.
void AddLongs(Caller& call, uint8_t* base, uint32_t destination, uint32_t source) {
  Arc(base).SetFX(0);
  for (uint32_t k = 4; k-- > 0;) call(addr::Arcade_AddDecimalWithExtend, {source + k, destination + k});
}

}  // namespace arcade::screen::bcd_detail

// A0 = the destination long, A1 = the source long; a carry out of the top byte is lost.
PPC_FUNC(BcdNumber_Add4) {
  using namespace arcade::screen::bcd_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BcdNumber_Add4);
  Arc arc(base);
  AddLongs(call, base, arc.A(0), arc.A(1));
}

// D0.w = the bit set: the sum of the bonus values whose bits are set, into the result long.
PPC_FUNC(BcdTable_SumBits) {
  using namespace arcade::screen::bcd_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BcdTable_SumBits);
  Arc arc(base);
  arc.SetDL(1, 0);
  vela::Store32(base, GA(kBonusSum), 0);
  arc.SetA(0, GA(kBonusSum));
  uint32_t value = GA(kBonusValues);
  for (int i = 0; i < 16; ++i, value += 4) {
    const uint16_t bits = arc.DW(0);
    arc.SetDW(0, uint16_t(bits >> 1));
    arc.SetDW(2, uint16_t(15 - i));
    arc.SetA(1, value);
    if ((bits & 1) != 0) call(addr::BcdNumber_Add4);
  }
  arc.SetA(1, value);
  arc.SetDW(2, 0xFFFF);
}

// D0.w = 2 x the score entry, D1.b = the side: the entry is added to the side's points, capped at seven nines.
PPC_FUNC(Score_Add) {
  using namespace arcade::screen::bcd_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Score_Add);
  Arc arc(base);
  const uint32_t entry = GA(kScoreEntries) + uint32_t(2 * int32_t(arc.DWs(0)));
  arc.SetA(0, entry);
  const uint32_t player = arc.A(5) + (arc.DB(1) != 0 ? kPlayer2 : kPlayer1);
  arc.SetA(3, player);
  if (vela::Load8(base, player + kPlayerScores) == 0) return;
  const uint32_t points = player + kPlayerPoints;
  arc.SetA(1, points);
  AddLongs(call, base, points, entry);
  if (vela::Load32(base, points) >= kPointsCap) vela::Store32(base, points, kPointsCap);
}

}  // namespace guest
