// `PaletteBanksB`: 16 palette banks of 1,280 bytes and the 128-byte block read for palette numbers 10 and up.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Gathers 16 read-only banks and one shorter block into one run of guest memory and publishes the
// 17 addresses through a pointer table. The sizes here and the destinations in `Unit` describe the
// same layout and must agree.
const PointerTable& PaletteBanksBPointers() {
  static const PointerTable table{0x83B3D3FCu, Packed(0x84A35518u, {0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x80})};
  return table;
}

void PaletteBanksB_InitPointers(uint8_t* base) { FillPointers(base, PaletteBanksBPointers()); }

namespace palette_banks_b {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::PaletteBanksB_Init;
    u.frame = 0xA0;
    u.host_filler = &PaletteBanksB_InitPointers;
    u.hook_calls = 1;
    // Entry s is the source of bank s. The list equals that of `PaletteBanksA` except for banks 5,
    // 6, 11 and 14, so a changed source block can affect both pools.
    constexpr uint32_t kSources[16] = {0x820A1D18u, 0x8209EB18u, 0x8209E618u, 0x820A1818u, 0x8209E118u, 0x820A1318u,
                                          0x820A0E18u, 0x820A0918u, 0x820A0418u, 0x8209D218u, 0x8209FF18u, 0x8209FA18u,
                                          0x8209C818u, 0x8209F518u, 0x8209F018u, 0x8209BE18u};
    for (uint32_t s = 0; s < 16; ++s) u.Fixed(0x84A35518u + 0x500u * s, kSources[s], 0x500);
    // Item 16 follows the last bank directly: 0x84A35518 + 16 * 0x500 = 0x84A3A518.
    u.Fixed(0x84A3A518u, 0x82132B00u, 0x80);
    return u;
  }();
  return unit;
}

}  // namespace palette_banks_b

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(PaletteBanksB_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::palette_banks_b::Unit()); }

}  // namespace guest
