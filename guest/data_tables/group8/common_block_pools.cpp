// Block pools A and B of the trees of calls 216 and 219: members of the common block set's family, each
// copying the 99 blocks into a pool of its own after its filler has stored their addresses.
#include "guest/core/call.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/group8/routines.h"

namespace guest {

namespace {

using data_tables::object_data::CommonSetCopy;

constexpr CommonSetCopy kPoolA{addr::BlockPoolA_CopyBlocks, addr::BlockPoolA_FillBlockTable, 0x83B488E8u, 0x84A91698u};
constexpr CommonSetCopy kPoolB{addr::BlockPoolB_CopyBlocks, addr::BlockPoolB_FillBlockTable, 0x83B4907Cu, 0x84A967C8u};

}  // namespace

PPC_FUNC(BlockPoolA_FillBlockTable) { (void)ctx; data_tables::object_data::CommonSetCopy_Fill(base, kPoolA); }
PPC_FUNC(BlockPoolA_CopyBlocks) { data_tables::object_data::CommonSetCopy_Build(ctx, base, kPoolA); }
PPC_FUNC(BlockPoolB_FillBlockTable) { (void)ctx; data_tables::object_data::CommonSetCopy_Fill(base, kPoolB); }
PPC_FUNC(BlockPoolB_CopyBlocks) { data_tables::object_data::CommonSetCopy_Build(ctx, base, kPoolB); }

}  // namespace guest
