// The move parameters of rule set 0: 74 arrays in the pool at 0x84A63840.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/move_params.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace move_params_0_detail {

const data_tables::SetPool kPool{addr::MoveParams0_Build, addr::MoveParams0_FillPointers, move_params::MoveParamTable0,
                                 move_params::kPool0, move_params::kArrays0};

}  // namespace move_params_0_detail

PPC_FUNC(MoveParams0_FillPointers) {
  (void)ctx;
  data_tables::FillSetPool(base, move_params_0_detail::kPool);
}

// Arrays of 8 and 12 bytes go by the memory copy, the others a byte at a time.
PPC_FUNC(MoveParams0_Build) { data_tables::BuildSetPool(ctx, base, move_params_0_detail::kPool); }

}  // namespace guest
