// Start-up table 229's children: the filler of the root's eight-item table and the nine-block copy builder
// with its filler. The root and the 131-item pair it calls third are built with the object-data units.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table229 {

constexpr uint32_t kTable = 0x83B4C9B8u;
constexpr uint32_t kEntries[] = {0x84AAF240u, 0x84AAF25Cu, 0x84AAF278u, 0x84AAF294u,
                                 0x84AAF2AEu, 0x84AAF5F6u, 0x84AAF612u, 0x84AAF62Eu};
constexpr uint32_t kCopy2Table = 0x83B4C788u;
constexpr uint32_t kCopy2Start = 0x84AB18A0u;
constexpr RunBlock kCopy2Blocks[] = {{0x820DDF00u, 234}, {0x820D4344u, 30}, {0x820CEA18u, 80},
                                     {0x820DDEB0u, 80},  {0x820DDE68u, 72}, {0x820DDE48u, 26},
                                     {0x820DE538u, 26},  {0x820DDE3Cu, 12}, {0x820D4310u, 50}};

}  // namespace guest::data_tables::startup_table229

namespace guest {

namespace t229 = data_tables::startup_table229;

PPC_FUNC(StartupTable229_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t229::kCopy2Table, t229::kCopy2Start, t229::kCopy2Blocks);
}

PPC_FUNC(StartupTable229_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t229::kTable, t229::kEntries);
}

PPC_FUNC(StartupTable229_Copy2) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable229_Copy2, addr::StartupTable229_Copy2_Fill, t229::kCopy2Start, t229::kCopy2Blocks});
}

}  // namespace guest
