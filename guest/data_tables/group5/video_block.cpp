// The video block of the screen code: eighteen 32-byte cells in one block copy, published through a
// one-entry pointer table.
#include <cstdint>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace video_block_detail {

inline constexpr uint32_t VideoBlockPointer = 0x83B3EF4Cu;
inline constexpr uint32_t kBlock = 0x84A5CAC8u;
inline constexpr uint32_t kBlockSize = 576;  // 18 cells of 32 bytes

const uint32_t kEntries[] = {kBlock};
const uint32_t kTables[] = {VideoBlockPointer};
const InitItem kItems[] = {data_tables::CopyItem(kBlock, 0x820BCBC0u, kBlockSize)};

}  // namespace video_block_detail

PPC_FUNC(VideoBlock_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, video_block_detail::VideoBlockPointer, video_block_detail::kEntries);
}

PPC_FUNC(VideoBlock_Build) {
  using namespace video_block_detail;
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::VideoBlock_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::VideoBlock_FillPointers,
                           .hook_calls = 1,
                           .tables = kTables,
                           .items = kItems});
}

}  // namespace guest
