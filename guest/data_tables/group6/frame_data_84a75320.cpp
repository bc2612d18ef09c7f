// The frame data blocks that the one-script animation set at 0x84A75258 names: 28 blocks (two of them inline
// copies of the shared pair), the same blocks from the same sources as the frame data pool at 0x84A74838.
// The set's own builder copies bytes that only the executable gives, so it stays a neighbour.
#include <cstdint>

#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace frame_data_84a75320_detail {

const data_tables::CopyRecord kBlocks[] = {
    {2, 0x820BCE48u},  {70, 0x820DF2B0u}, {70, 0x820CD108u}, {70, 0x820CD0C0u}, {70, 0x820CD078u}, {18, 0x820CD060u},
    {12, 0x820CD054u}, {12, 0x820CD048u}, {12, 0x820CCBD4u}, {12, 0x820CFC90u}, {12, 0x820CCBC8u}, {12, 0x820CFCA8u},
    {12, 0x820CFC9Cu}, {12, 0x820CD03Cu}, {12, 0x820CFC90u}, {12, 0x820CCBC8u}, {12, 0x820CFCA8u}, {2, 0x820BCE48u},
    {12, 0x820CD030u}, {12, 0x820CFC84u}, {12, 0x820DF2A4u}, {12, 0x820CFC78u}, {12, 0x820CCBBCu}, {12, 0x820DF298u},
    {14, 0x820CD020u}, {14, 0x820CFC68u}, {12, 0x820DF28Cu}, {12, 0x820CD014u},
};

const data_tables::SetPool kPool{addr::FrameData84A75320_Build, addr::FrameData84A75320_FillPointers, 0x83B42BFCu,
                                 0x84A75320u, kBlocks};

}  // namespace frame_data_84a75320_detail

PPC_FUNC(FrameData84A75320_FillPointers) {
  (void)ctx;
  data_tables::FillSetPool(base, frame_data_84a75320_detail::kPool);
}

PPC_FUNC(FrameData84A75320_Build) { data_tables::BuildSetPool(ctx, base, frame_data_84a75320_detail::kPool); }

}  // namespace guest
