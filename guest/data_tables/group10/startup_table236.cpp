// Start-up table 236: a looping two-frame sequence, six frame records, an animation list of four of them and
// the eight blocks their frames show, which the root copies itself.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table236 {

constexpr uint32_t kTable = 0x83B4DC90u;
constexpr uint32_t kEntries[] = {0x84ABB2F0u, 0x84ABB324u, 0x84ABB340u, 0x84ABB35Cu, 0x84ABB364u, 0x84ABB380u,
                                 0x84ABB39Cu, 0x84ABB3B8u, 0x84ABB3D4u, 0x84ABB3EEu, 0x84ABB408u, 0x84ABB422u,
                                 0x84ABB43Cu, 0x84ABB448u, 0x84ABB456u, 0x84ABB474u};
constexpr RunBlock kBlocks[] = {{0x820D54C8u, 26}, {0x820D54ACu, 26}, {0x820D5490u, 26}, {0x820D5474u, 26},
                                {0x820D5468u, 12}, {0x820D5458u, 14}, {0x820D5438u, 30}, {0x820D5428u, 16}};

// A frame record in `slot` over item `item`, continuing with itself (item `self`).
void Record(StartupUnit& u, uint16_t self, uint32_t slot, uint16_t item) {
  const SequenceFrame frame[] = {{item}};
  u.Staged(kEntries[self], slot, FrameSequenceSize(1, true), self, FrameSequence(frame, self));
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable236;
    u.filler = addr::StartupTable236_Fill1;
    u.hook_calls = 2;
    u.tables = {kTable};
    u.guard_words = {0x84ABB48Cu};
    const SequenceFrame loop[] = {{12}, {13, 0, 0x00078000u}};
    u.Staged(kEntries[0], 0x83B4DD78u, FrameSequenceSize(2, true), 0, FrameSequence(loop, 0));
    Record(u, 1, 0x83B4DD5Cu, 14);
    Record(u, 2, 0x83B4DD40u, 15);
    u.Staged(kEntries[3], 0x84ABB484u, 8, 3, OffsetTable({4, 5, 6, 7}, 3));
    Record(u, 4, 0x83B4DD24u, 8);
    Record(u, 5, 0x83B4DD08u, 9);
    Record(u, 6, 0x83B4DCECu, 10);
    Record(u, 7, 0x83B4DCD0u, 11);
    for (uint32_t k = 0; k < 8; ++k) u.Fixed(kEntries[8 + k], kBlocks[k].source, kBlocks[k].length);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table236

namespace guest {

PPC_FUNC(StartupTable236_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table236::kTable, data_tables::startup_table236::kEntries);
}

PPC_FUNC(StartupTable236) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table236::Unit()); }

}  // namespace guest
