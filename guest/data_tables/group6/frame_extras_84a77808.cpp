// The two frame-extras pools that the animation set at 0x84A77568 names: X0 to X21 at 0x84A77808 and Y0 to Y3
// at 0x84A77980, copied from the executable's read-only data. The set's own builder copies bytes that only
// the executable gives, so it stays a neighbour.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace frame_extras_84a77808_detail {

using data_tables::CopyRecord;

const std::vector<CopyRecord> kX = data_tables::DescendingRecords(
    {{7, 12, 0x820CE600u, 12}, {3, 24, 0x820CE5A0u, 24}, {4, 10, 0x820CE564u, 12}, {8, 22, 0x820CE528u, 24}});
const std::vector<CopyRecord> kY = data_tables::DescendingRecords({{4, 102, 0x820CE418u, 104}});

const data_tables::SetPool kPoolX{addr::FrameExtras84A77808_Build, addr::FrameExtras84A77808_FillPointers, 0x83B43C68u,
                                  0x84A77808u, kX};
const data_tables::SetPool kPoolY{addr::FrameExtras84A77980_Build, addr::FrameExtras84A77980_FillPointers, 0x83B43C58u,
                                  0x84A77980u, kY};

}  // namespace frame_extras_84a77808_detail

namespace d77808 = frame_extras_84a77808_detail;

PPC_FUNC(FrameExtras84A77980_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d77808::kPoolY); }
PPC_FUNC(FrameExtras84A77808_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d77808::kPoolX); }
PPC_FUNC(FrameExtras84A77980_Build) { data_tables::BuildSetPool(ctx, base, d77808::kPoolY); }
PPC_FUNC(FrameExtras84A77808_Build) { data_tables::BuildSetPool(ctx, base, d77808::kPoolX); }

}  // namespace guest
