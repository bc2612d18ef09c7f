// The extra image of frame block set 5: nine blocks copied from the read-only data end to end, the same nine
// blocks, in the same order, as the block set of the native layers.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::frame_block_set5 {

namespace {

constexpr CopiedBlock kExtraBlocks[9] = {
    {0x84AEBD48u, 0x820DDF00u, 234}, {0x84AEBE32u, 0x820D4344u, 30}, {0x84AEBE50u, 0x820CEA18u, 80},
    {0x84AEBEA0u, 0x820DDEB0u, 80},  {0x84AEBEF0u, 0x820DDE68u, 72}, {0x84AEBF38u, 0x820DDE48u, 26},
    {0x84AEBF52u, 0x820DE538u, 26},  {0x84AEBF6Cu, 0x820DDE3Cu, 12}, {0x84AEBF78u, 0x820D4310u, 50},
};

}  // namespace

const StartupUnit& ExtraUnit() {
  static const StartupUnit unit =
      CopyingUnit(addr::FrameBlockSet5_BuildExtra, 0x80, addr::FrameBlockSet5_FillExtraTable, kExtraBlocks);
  return unit;
}

}  // namespace guest::data_tables::frame_block_set5

namespace guest {

PPC_FUNC(FrameBlockSet5_BuildExtra) {
  data_tables::RunStartupUnit(ctx, base, data_tables::frame_block_set5::ExtraUnit());
}

}  // namespace guest
