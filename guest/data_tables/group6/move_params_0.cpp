// The move parameters of rule set 0: 74 arrays in the pool at 0x84A63840.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/move_params.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(MoveParams0_FillPointers) {
  (void)ctx;
  static const std::vector<uint32_t> labels = data_tables::CopyPoolLabels(move_params::kPool0, move_params::kArrays0);
  InitPair_FillTable(base, move_params::MoveParamTable0, labels);
}

// Arrays of 8 and 12 bytes go by the memory copy, the others a byte at a time.
PPC_FUNC(MoveParams0_Build) {
  static const std::vector<InitItem> items = data_tables::CopyPoolItems(move_params::kPool0, move_params::kArrays0);
  data_tables::RunCopyPool(ctx, base, addr::MoveParams0_Build, addr::MoveParams0_FillPointers, items);
}

}  // namespace guest
