// `PaletteBanksA`: 16 palette banks of 1,280 bytes.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Gathers 16 scattered read-only banks into one run of guest memory and publishes each bank's
// address through a pointer table. The pool address and the bank size of 0x500 are used both here
// and in `Unit`, and the two must agree.
const PointerTable& PaletteBanksAPointers() {
  static const PointerTable table{0x83B3D3BCu, Packed(0x84A30518u, std::vector<uint32_t>(16, 0x500))};
  return table;
}

void PaletteBanksA_InitPointers(uint8_t* base) { FillPointers(base, PaletteBanksAPointers()); }

namespace palette_banks_a {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::PaletteBanksA_Init;
    u.frame = 0xA0;
    u.host_filler = &PaletteBanksA_InitPointers;
    u.hook_calls = 1;
    // Entry s is the source of bank s. The sources follow no regular step, so they are listed one
    // by one, while the destinations are computed.
    constexpr uint32_t kSources[16] = {0x820A1D18u, 0x8209EB18u, 0x8209E618u, 0x820A1818u, 0x8209E118u, 0x8209DC18u,
                                          0x8209D718u, 0x820A0918u, 0x820A0418u, 0x8209D218u, 0x8209FF18u, 0x8209CD18u,
                                          0x8209C818u, 0x8209F518u, 0x8209C318u, 0x8209BE18u};
    // Bank 15 lands at 0x84A30518 + 0x4B00 = 0x84A35018, and the pool ends 0x500 bytes later.
    for (uint32_t s = 0; s < 16; ++s) u.Fixed(0x84A30518u + 0x500u * s, kSources[s], 0x500);
    return u;
  }();
  return unit;
}

}  // namespace palette_banks_a

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(PaletteBanksA_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::palette_banks_a::Unit()); }

}  // namespace guest
