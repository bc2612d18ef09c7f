// Start-up table 206: a one-animation list (a 4-byte offset header and one frame record over item 70 of the
// tree's 131-item run) and two blocks of the root's own.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table206 {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable206;
    u.filler = addr::StartupTable206_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable206_Copy2};
    u.tables = {0x83B45210u, 0x83B45004u};
    u.guard_words = {0x84A7E174u};
    std::vector<InitField> header = OffsetTable({1}, 0);
    header.push_back(HalfField(2, 0));
    u.Staged(0x84A7BD08u, 0x84A7E170u, 4, 0, std::move(header));
    const SequenceFrame frame[] = {{70, 1}};
    u.Staged(0x84A7BD0Cu, 0x83B45220u, FrameSequenceSize(1, true), 1, FrameSequence(frame, 1));
    u.Fixed(0x84A7BD28u, 0x820CF720u, 326);
    u.Fixed(0x84A7BE6Eu, 0x820CF678u, 166);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table206

namespace guest {

PPC_FUNC(StartupTable206) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table206::Unit()); }

}  // namespace guest
