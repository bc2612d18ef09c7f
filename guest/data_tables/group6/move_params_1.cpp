// The move parameters of rule set 1: 44 arrays in the pool at 0x84A638D8.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/move_params.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace move_params_1_detail {

const std::vector<data_tables::CopyRecord> kArrays1 = move_params::Arrays1();
const data_tables::SetPool kPool{addr::MoveParams1_Build, addr::MoveParams1_FillPointers, move_params::MoveParamTable1,
                                 move_params::kPool1, kArrays1};

}  // namespace move_params_1_detail

PPC_FUNC(MoveParams1_FillPointers) {
  (void)ctx;
  data_tables::FillSetPool(base, move_params_1_detail::kPool);
}

PPC_FUNC(MoveParams1_Build) { data_tables::BuildSetPool(ctx, base, move_params_1_detail::kPool); }

}  // namespace guest
