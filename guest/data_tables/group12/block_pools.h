// The `BlockPool_Build` family: four members that copy one set of 131 blocks into pools of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/data_tables/group12/seventh_group.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables::seventh {

inline constexpr uint32_t kBlockPoolItems = 131;
inline constexpr uint32_t kBlockPoolBytes = 8792;
inline constexpr uint32_t kBlockPoolFrame = 640;
// The 2-byte block that items 53 and 72 both copy.
inline constexpr uint32_t kBlockPoolPairSource = 0x820BCE48u;

// One member (image A addresses).
struct BlockPoolMember {
  uint32_t builder;
  uint32_t filler;
  uint32_t pool;
  uint32_t table;
};

// The members of `DataTables7_Init03`, `DataTables7_Init04`, `DataTables7_Init05` and `DataTables7_Init07`.
extern const BlockPoolMember kBlockPoolMembers[4];

// The 131 blocks in item order.
const std::vector<Block>& BlockPoolBlocks();

// `BlockPool_FillPointers`: stores the 131 item addresses of the member's pool into its table.
void BlockPool_FillPointers(uint8_t* base, const BlockPoolMember& member);
// `BlockPool_Build`: its 640-byte frame, its filler, then the 131 copies in item order.
void BlockPool_Build(vela::PPCContext& ctx, uint8_t* base, const BlockPoolMember& member);

}  // namespace guest::data_tables::seventh
