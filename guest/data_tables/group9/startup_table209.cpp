// Start-up table 209's children: the filler of the root's 35 items (three offset headers among its records) and the copy builder of sixteen 18-byte blocks from sources 20 bytes apart.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table209 {

constexpr uint32_t kTable = 0x83B4652Cu;

const std::vector<uint32_t>& Entries() {
  static const std::vector<uint32_t> entries = [] {
    std::vector<uint32_t> e = {0x84A823A8u};
    for (uint32_t k = 0; k < 16; ++k) e.push_back(0x84A823C8u + 28u * k);
    e.push_back(0x84A82588u);
    for (uint32_t k = 0; k < 8; ++k) e.push_back(0x84A8259Au + 28u * k);
    e.push_back(0x84A8267Au);
    for (uint32_t k = 0; k < 8; ++k) e.push_back(0x84A8268Au + 52u * k);
    return e;
  }();
  return entries;
}

constexpr uint32_t kCopy2Start = 0x84A86468u;

const std::vector<RunBlock>& Copy2Blocks() {
  static const std::vector<RunBlock> blocks = [] {
    std::vector<RunBlock> b;
    for (uint32_t i = 0; i < 16; ++i) b.push_back({0x820CFDE0u - 20u * i, 18});
    return b;
  }();
  return blocks;
}

}  // namespace guest::data_tables::startup_table209

namespace guest {

namespace t209 = data_tables::startup_table209;

PPC_FUNC(StartupTable209_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t209::kTable, t209::Entries());
}

PPC_FUNC(StartupTable209_Copy2) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable209_Copy2, addr::StartupTable209_Copy2_Fill, t209::kCopy2Start, t209::Copy2Blocks()});
}

}  // namespace guest
