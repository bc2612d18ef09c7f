// The start-up table builders of the third and fourth groups over any read-only data of the executable: the
// input lies at the start of the read-only range the builders copy from (the rest zero), and a set of
// builders runs twice on it.
// Properties: every item a builder copies holds its source's bytes whatever they are; the pointer tables, the
// offset records and the staged pointers do not depend on the bytes; nothing outside the builders' tables,
// pools and records is written (every other page is closed); a second run leaves the same bytes.
#include <cstdint>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/startup_tables.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/group6/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr startup_tables::Space kSpace{0x820B9000u, 0x28000u, 0x83B3E000u, 0x8000u, 0x84A58000u, 0x22000u};

void Prepare(uint8_t*) {
  startup_tables::Open(kSpace);
  InstallRoutines(guest::routine_lists::data_tables_group5);
  InstallRoutines(guest::routine_lists::data_tables_group6);
  Place({{addr::DataInitHookPoint, &startup_tables::HookPoint}, {addr::Console_memcpy, &startup_tables::MemoryCopy}});
}

constexpr uint32_t kBuilders[] = {addr::CellLists_Build,          addr::PaletteBlocksA_Build,
                                  addr::VideoBlock_Build,         addr::MoveParams0_Build,
                                  addr::MoveParams1_Build,        addr::Pool84A633B8_Build,
                                  addr::ObjAnimSet84A73980_Build, addr::ObjAnimSet84A73B78_Build,
                                  addr::ObjAnimSet84A75558_Build, addr::ObjAnimSet84A760D8_Build,
                                  addr::ObjAnimSet84A78DA0_Build};

using startup_tables::Same;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  startup_tables::RunTwice(base, kSpace, kBuilders, data, size, [base] {
    // Copies hold their sources: the cell lists, palette blocks, video block, move parameters and records.
    FUZZ_CHECK(Same(base, 0x84A58E50u, 0x820B9138u, 256) && Same(base, 0x84A59050u, 0x820B9028u, 16));
    for (uint32_t i = 2; i < 36; ++i) {
      FUZZ_CHECK(Same(base, 0x84A590A0u + 202 * (i - 2), 0x820BAD08u - 208 * (i - 2), 202));
    }
    FUZZ_CHECK(Same(base, 0x84A5CAC8u, 0x820BCBC0u, 576));
    FUZZ_CHECK(Same(base, 0x84A63840u, 0x820BDC48u, 12) && Same(base, 0x84A638F4u, 0x820BDC6Cu, 8));
    FUZZ_CHECK(Same(base, 0x84A63438u, 0x820BDA04u, 8) && Same(base, 0x84A635ACu, 0x820BD87Cu, 12));
    FUZZ_CHECK(Same(base, 0x84A76AD8u, 0x820CDBC0u, 202) && Same(base, 0x84A75E58u, 0x820CD2C0u, 182));
    // Tables, offset records and staged pointers are the same for any bytes.
    FUZZ_CHECK(vela::Load32(base, 0x83B3EE2Cu + 4 * 35) == 0x84A5AAAAu);
    FUZZ_CHECK(vela::Load16(base, 0x84A59060u) == 0x01D4u && vela::Load16(base, 0x84A59080u + 30) == 0x1A2Au);
    FUZZ_CHECK(vela::Load16(base, 0x84A633F8u + 16) == 0x00ACu);
    FUZZ_CHECK(vela::Load16(base, 0x84A76228u + 10) == 0x0198u);
    FUZZ_CHECK(vela::Load32(base, 0x84A73A10u) == 0x84A73AD6u && vela::Load32(base, 0x84A73A10u + 20) == 0x84A739ECu);
    FUZZ_CHECK(vela::Load32(base, 0x84A74E54u) == 0xFFFFFFFFu);
  });
  return 0;
}
