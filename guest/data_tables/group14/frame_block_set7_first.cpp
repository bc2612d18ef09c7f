// The first image of frame block set 7: nine blocks copied from the read-only data end to end. It lies after
// the set's second image in memory although its builder runs first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::frame_block_set7 {

namespace {

constexpr CopiedBlock kFirstBlocks[9] = {
    {0x84AF88B0u, 0x820D366Cu, 58}, {0x84AF88EAu, 0x820D365Cu, 14}, {0x84AF88F8u, 0x820D364Cu, 16},
    {0x84AF8908u, 0x820CCBA8u, 20}, {0x84AF891Cu, 0x820D363Cu, 14}, {0x84AF892Au, 0x820CCB98u, 14},
    {0x84AF8938u, 0x820DF27Cu, 14}, {0x84AF8946u, 0x820D3628u, 18}, {0x84AF8958u, 0x820DF26Cu, 14},
};

}  // namespace

const StartupUnit& FirstUnit() {
  static const StartupUnit unit =
      CopyingUnit(addr::FrameBlockSet7_BuildFirst, 0x80, addr::FrameBlockSet7_FillFirstTable, kFirstBlocks);
  return unit;
}

}  // namespace guest::data_tables::frame_block_set7

namespace guest {

PPC_FUNC(FrameBlockSet7_BuildFirst) {
  data_tables::RunStartupUnit(ctx, base, data_tables::frame_block_set7::FirstUnit());
}

}  // namespace guest
