// The two frame-extras pools that the animation set at 0x84A77568 names: X0 to X21 at 0x84A77808 and Y0 to Y3
// at 0x84A77980, copied from the executable's read-only data. The set's own builder copies bytes that only
// the executable gives, so it stays a neighbour.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace frame_extras_84a77808_detail {

using data_tables::CopyRecord;

// Runs of equal records whose sources descend by `step`.
std::vector<CopyRecord> Runs(std::initializer_list<std::array<uint32_t, 4>> runs) {
  std::vector<CopyRecord> out;
  for (const auto& [count, size, source, step] : runs) {
    for (uint32_t i = 0; i < count; ++i) out.push_back({uint16_t(size), source - step * i});
  }
  return out;
}

const data_tables::CopyPool& PoolX() {
  static const data_tables::CopyPool pool(
      0x83B43C68u, 0x84A77808u,
      Runs({{7, 12, 0x820CE600u, 12}, {3, 24, 0x820CE5A0u, 24}, {4, 10, 0x820CE564u, 12}, {8, 22, 0x820CE528u, 24}}));
  return pool;
}

const data_tables::CopyPool& PoolY() {
  static const data_tables::CopyPool pool(0x83B43C58u, 0x84A77980u, Runs({{4, 102, 0x820CE418u, 104}}));
  return pool;
}

}  // namespace frame_extras_84a77808_detail

namespace d77808 = frame_extras_84a77808_detail;

PPC_FUNC(FrameExtras84A77980_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, d77808::PoolY().table, d77808::PoolY().labels);
}

PPC_FUNC(FrameExtras84A77808_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, d77808::PoolX().table, d77808::PoolX().labels);
}

PPC_FUNC(FrameExtras84A77980_Build) {
  data_tables::RunCopyPool(ctx, base, addr::FrameExtras84A77980_Build, addr::FrameExtras84A77980_FillPointers,
                           d77808::PoolY().items);
}

PPC_FUNC(FrameExtras84A77808_Build) {
  data_tables::RunCopyPool(ctx, base, addr::FrameExtras84A77808_Build, addr::FrameExtras84A77808_FillPointers,
                           d77808::PoolX().items);
}

}  // namespace guest
