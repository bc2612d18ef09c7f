// The reach-box loader: copies one reach-box record of the current player's fighter into the player before a
// throw or another close-range move tests the opponent. Each rule set has its own table; rule set 0 keeps a
// third one for players whose two version bytes are both set.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "guest/core/arc.h"

namespace guest {

namespace arcade_reach_box_detail {

// Table start pointers.
constexpr uint32_t kTableRuleSet1 = 0x83B3D864u, kTableRuleSet0 = 0x83B3D824u, kTableBothVersions = 0x83B3D7E4u;
// Player fields.
constexpr uint32_t kFighterId = 0x39D, kVersion = 0x382, kAltVersion = 0x3B6, kLoadedBox = 0x64;
constexpr uint32_t kRecordWords = 4;

}  // namespace arcade_reach_box_detail

// A6 = player, D0.b = record number (signed): the record's four words at +0x64..+0x6B; A1 just past it.
PPC_FUNC(ReachBox_Load) {
  using namespace arcade_reach_box_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  uint32_t table = 0;
  if (vela::Load8(base, GA(arcade::rule_flags::kRuleSetByte)) != 0) {
    table = vela::Load32(base, GA(kTableRuleSet1));
  } else {
    table = vela::Load32(base, GA(kTableRuleSet0));
    arc.SetFA(0);
    arc.SetFR(int8_t(vela::Load8(base, player + kVersion)));
    if (arc.FR() != 0) {
      arc.SetFR(int8_t(vela::Load8(base, player + kAltVersion)));
      if (arc.FR() != 0) table = vela::Load32(base, GA(kTableBothVersions));
    }
  }
  const uint16_t id2 = uint16_t(2u * vela::Load8(base, player + kFighterId));
  arc.SetDL(1, id2);
  table += uint32_t(int32_t(int16_t(vela::Load16(base, table + id2))));
  const uint16_t offset = uint16_t(uint32_t(int32_t(arc.DBs(0))) << 3);
  arc.SetDW(0, offset);
  uint32_t at = table + uint32_t(int32_t(int16_t(offset)));
  for (uint32_t w = 0; w < kRecordWords; ++w, at += 2)
    vela::Store16(base, player + kLoadedBox + 2 * w, vela::Load16(base, at));
  arc.SetA(1, at);
}

}  // namespace guest
