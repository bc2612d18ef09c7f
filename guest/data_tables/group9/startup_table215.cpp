// Start-up table 215: one looping frame record over the 202-byte block that its copy builder lays out.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table215 {

// The run ends 202 bytes on, at 0x84A915DA, two bytes below the guard word at 0x84A915DC.
constexpr uint32_t kStart = 0x84A91510u;
constexpr RunBlock kBlocks[] = {{0x820D2080u, 202}};

}  // namespace guest::data_tables::startup_table215

namespace guest {

PPC_FUNC(StartupTable215_Copy2) {
  data_tables::RunCopyBuilder(ctx, base,
                              {addr::StartupTable215_Copy2, addr::StartupTable215_Copy2_Fill,
                               data_tables::startup_table215::kStart, data_tables::startup_table215::kBlocks});
}

}  // namespace guest

namespace guest::data_tables::startup_table215 {

const StartupUnit& Unit() {
  // The lambda runs on the first call only; later calls return the same unit.
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable215;
    u.filler = addr::StartupTable215_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable215_Copy2};
    u.tables = {0x83B488C8u, 0x83B488C4u};
    u.guard_words = {0x84A915DCu};
    // Item 0 of the table at position 1 in u.tables, counted from zero.
    const SequenceFrame frame[] = {{0, 1}};
    // The record is stage 0 and its continue entry is also 0, which closes the loop on itself. One
    // frame of 24 bytes plus a four-byte link makes 28 bytes, ending at 0x84A9150C, just before
    // kStart.
    u.Staged(0x84A914F0u, 0x83B488CCu, FrameSequenceSize(1, true), 0, FrameSequence(frame, 0));
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table215

namespace guest {

PPC_FUNC(StartupTable215) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table215::Unit()); }

}  // namespace guest
