// The seventh start-up group's initialisers over any read-only data of the executable: the input lies at the
// start of the read-only range they copy from (the rest zero), and every initialiser runs twice on it.
// Properties: every copied block holds its source's bytes whatever they are; the pointer tables, offset lists
// and embedded pointers do not depend on the bytes; nothing outside the group's tables, records and pools is
// written (every other page is closed); a second run leaves the same bytes.
#include <cstdint>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/startup_tables.h"
#include "guest/data_tables/group12/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr startup_tables::Space kSpace{0x820BC000u, 0x23000u, 0x83B50000u, 0x5000u, 0x84AC8000u, 0x17000u};

void Prepare(uint8_t*) {
  startup_tables::Open(kSpace);
  InstallRoutines(guest::routine_lists::data_tables_group12);
  // The per-fighter table builders stand in by doing nothing: the frames then take whatever their tables hold.
  Place({{addr::DataInitHookPoint, &startup_tables::HookPoint},
         {addr::Console_memcpy, &startup_tables::MemoryCopy},
         {addr::FrameDataSet12_Build, &startup_tables::HookPoint},
         {addr::FrameDataSet13_Build, &startup_tables::HookPoint}});
}

constexpr uint32_t kInitialisers[] = {addr::DataTables7_Init01, addr::DataTables7_Init02, addr::DataTables7_Init03,
                                      addr::DataTables7_Init04, addr::DataTables7_Init05, addr::DataTables7_Init06,
                                      addr::DataTables7_Init07, addr::DataTables7_Init08, addr::DataTables7_Init09,
                                      addr::DataTables7_Init10, addr::DataTables7_Init11, addr::DataTables7_Init12,
                                      addr::DataTables7_Init13, addr::DataTables7_Init14};

using startup_tables::Same;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  startup_tables::RunTwice(base, kSpace, kInitialisers, data, size, [base] {
    // Copies hold their sources.
    FUZZ_CHECK(Same(base, 0x84AC85A8u, 0x820D8238u, 318) && Same(base, 0x84AC859Au, 0x820D8378u, 14));
    FUZZ_CHECK(Same(base, 0x84AC8B78u, 0x820D83C0u, 512));
    FUZZ_CHECK(Same(base, 0x84AC8F18u, 0x820D9250u, 256) && Same(base, 0x84AD0120u + 0x1588, 0x820BCE48u, 2));
    FUZZ_CHECK(Same(base, 0x84ACB4F8u, 0x84AC8F18u, 8792) && Same(base, 0x84AD0120u, 0x84AC8F18u, 8792));
    FUZZ_CHECK(Same(base, 0x84ACB480u, 0x820D9350u, 118) && Same(base, 0x84ACFF32u, 0x820D602Cu, 54));
    FUZZ_CHECK(Same(base, 0x84AD9068u + 46, 0x820DC6A8u, 774) && Same(base, 0x84AD9068u, 0x820BCE48u, 2));
    // Tables, lists and embedded pointers are the same for any bytes.
    FUZZ_CHECK(vela::Load32(base, 0x83B51114u) == 0x84ACB160u);
    FUZZ_CHECK(vela::Load16(base, 0x84AC8D78u + 6) == 0x0184u && vela::Load16(base, 0x84ACB180u) == 0x0058u);
    FUZZ_CHECK(vela::Load32(base, 0x84AC8562u) == 0x84AC8522u);
    FUZZ_CHECK(vela::Load32(base, 0x84ACD97Au + 168) == 0x84ACD89Eu);
    FUZZ_CHECK(vela::Load32(base, 0x84AD906Au + 40) == 0x84AD9069u);
    FUZZ_CHECK(Same(base, 0x84AD2550u, 0x820D9DC4u, 10) && Same(base, 0x84AD2AB8u, 0x820D9FE0u, 258));
    FUZZ_CHECK(Same(base, 0x84AD3CD8u, 0x820DAC30u, 318) && Same(base, 0x84ADE624u, 0x820DCE50u, 52));
    FUZZ_CHECK(vela::Load32(base, 0x84AD2542u + 8) == 0x84AD2542u && vela::Load16(base, 0x84AD26E8u) == 0x0018u);
    FUZZ_CHECK(vela::Load16(base, 0x84AD2DE0u + 42) == 0x0338u && vela::Load32(base, 0x84ADE174u + 24) == 0x84ADE174u);
    FUZZ_CHECK(vela::Load32(base, 0x84AD53D8u + 24) == 0x84AD53D8u && vela::Load16(base, 0x84AD9FC0u) == 0x0134u);
  });
  return 0;
}
