// Start-up table 243's children: the filler of the root's animation list and fourteen sequences, and the
// copy builder of the 24 blocks those sequences show. The root is a neighbour.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table243 {

constexpr uint32_t kTable = 0x83B4F928u;
constexpr uint32_t kEntries[] = {0x84AC65A8u, 0x84AC65C4u, 0x84AC65E8u, 0x84AC660Cu, 0x84AC6630u,
                                 0x84AC6654u, 0x84AC6678u, 0x84AC66CCu, 0x84AC66F0u, 0x84AC6734u,
                                 0x84AC6778u, 0x84AC6864u, 0x84AC68C8u, 0x84AC690Cu, 0x84AC6950u};

// Six runs of equal lengths from descending sources.
constexpr uint32_t kCopy2Table = 0x83B4F874u;
constexpr uint32_t kCopy2Start = 0x84AC6B00u;
constexpr RunBlock kCopy2Blocks[] = {
    {0x820D7B00u, 118}, {0x820D7A88u, 118}, {0x820D7A10u, 118}, {0x820D79C0u, 76}, {0x820D7970u, 76}, {0x820D7920u, 76},
    {0x820D78E8u, 54},  {0x820D78B0u, 54},  {0x820D7878u, 54},  {0x820D7840u, 54}, {0x820D7808u, 54}, {0x820D77D0u, 54},
    {0x820D7798u, 54},  {0x820D7760u, 54},  {0x820D7708u, 86},  {0x820D76B0u, 86}, {0x820D7658u, 86}, {0x820D75F8u, 90},
    {0x820D7598u, 90},  {0x820D7538u, 90},  {0x820D7524u, 18},  {0x820D7510u, 18}, {0x820D74FCu, 18}, {0x820D74E8u, 18}};

}  // namespace guest::data_tables::startup_table243

namespace guest {

namespace t243 = data_tables::startup_table243;

PPC_FUNC(StartupTable243_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t243::kCopy2Table, t243::kCopy2Start, t243::kCopy2Blocks);
}

PPC_FUNC(StartupTable243_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t243::kTable, t243::kEntries);
}

PPC_FUNC(StartupTable243_Copy2) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable243_Copy2, addr::StartupTable243_Copy2_Fill, t243::kCopy2Start, t243::kCopy2Blocks});
}

}  // namespace guest
