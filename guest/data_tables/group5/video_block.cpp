// The video block of the screen code: eighteen 32-byte cells in one block copy, published through a
// one-entry pointer table.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_builder.h"

namespace guest {

namespace video_block_detail {

inline constexpr uint32_t VideoBlockPointer = 0x83B3EF4Cu;
inline constexpr uint32_t kBlock = 0x84A5CAC8u;
inline constexpr uint32_t kBlockSize = 576;  // 18 cells of 32 bytes

const uint32_t kEntries[] = {kBlock};
const uint32_t kTables[] = {VideoBlockPointer};
const InitItem kItems[] = {startup_tables::Copy(kBlock, 0x820BCBC0u, kBlockSize)};

}  // namespace video_block_detail

PPC_FUNC(VideoBlock_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, video_block_detail::VideoBlockPointer, video_block_detail::kEntries);
}

PPC_FUNC(VideoBlock_Build) {
  using namespace video_block_detail;
  Caller call(ctx, base, addr::VideoBlock_Build);
  const startup_tables::BuilderFrame frame(ctx, base);
  call(addr::VideoBlock_FillPointers);
  call(addr::DataInitHookPoint);
  const InitPair pair{addr::VideoBlock_Build, addr::Console_memcpy, kTables, {}};
  InitPair_BuildItems(call, base, pair, kItems);
}

}  // namespace guest
