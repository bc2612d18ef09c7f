// `FighterWordTables`: five tables of 17 words; tables 1 to 4 start as copies of one block and are rewritten
// from the per-fighter pools' headers by the last start-up initialiser.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace fighter_word_tables {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::FighterWordTables_Init;
    u.frame = 0x70;
    u.filler = addr::Labels_BlockRun5;
    u.Fixed(0x84A2FAE8u, 0x8209BD60u, 68);
    for (uint32_t k = 1; k < 5; ++k) u.Fixed(0x84A2FAE8u + 0x44u * k, 0x8209BD18u, 68);
    return u;
  }();
  return unit;
}

}  // namespace fighter_word_tables

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(FighterWordTables_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::fighter_word_tables::Unit()); }

}  // namespace guest
