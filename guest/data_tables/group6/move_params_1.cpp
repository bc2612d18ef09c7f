// The move parameters of rule set 1: 44 arrays in the pool at 0x84A638D8.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/move_params.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(MoveParams1_FillPointers) {
  (void)ctx;
  static const std::vector<uint32_t> labels = data_tables::CopyPoolLabels(move_params::kPool1, move_params::Arrays1());
  InitPair_FillTable(base, move_params::MoveParamTable1, labels);
}

PPC_FUNC(MoveParams1_Build) {
  static const std::vector<InitItem> items = data_tables::CopyPoolItems(move_params::kPool1, move_params::Arrays1());
  data_tables::RunCopyPool(ctx, base, addr::MoveParams1_Build, addr::MoveParams1_FillPointers, items);
}

}  // namespace guest
