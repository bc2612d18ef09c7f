// The twin-block image: a pair of pointers to two copies of one 38-byte block of the read-only data, a
// two-entry offset table and two 24-byte `BlockRefRecord`s (one frame each, no continue address) that point
// at the blocks.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::twin_block_image {

namespace {

constexpr uint32_t kTable = 0x83B65D64u;
constexpr uint32_t kBlockSource = 0x82143488u;
constexpr uint32_t kGuardWord = 0x84BB9B94u;

}  // namespace

const PointerTable& Pointers() {
  static const PointerTable table{kTable, {0x84BB9AD0u, 0x84BB9AD8u, 0x84BB9ADCu, 0x84BB9AF4u, 0x84BB9B0Cu, 0x84BB9B32u}};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::TwinBlockImage_Build;
    u.filler = addr::TwinBlockImage_FillTable;
    u.hook_calls = 1;
    u.tables = {kTable};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    u.Staged(at[0], 0x84BB9B8Cu, 8, 0, {WordField(0, 4), WordField(4, 5)});
    // Four bytes: copied a byte at a time.
    u.Staged(at[1], 0x84BB9B88u, 4, 1, {OffsetField(0, 2, 1), OffsetField(2, 3, 1)});
    std::vector<InitField> record1, record2;
    AddAnimFrame(record1, 0, true, 0, 0, 4, 0, nullptr);
    AddAnimFrame(record2, 0, true, 0, 0, 5, 0, nullptr);
    u.Staged(at[2], 0x84BB9B70u, 24, 2, std::move(record1));
    u.Staged(at[3], 0x84BB9B58u, 24, 3, std::move(record2));
    u.Fixed(at[4], kBlockSource, 38);
    u.Fixed(at[5], kBlockSource, 38);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::twin_block_image

namespace guest {

PPC_FUNC(TwinBlockImage_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::twin_block_image::Pointers());
}

PPC_FUNC(TwinBlockImage_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::twin_block_image::Unit()); }

}  // namespace guest
