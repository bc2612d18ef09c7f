// Start-up table 218: an animation list of eight animations over ten frame sequences, whose frames show items
// 45 to 69 of the tree's 131-item run.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table218 {

// The values match positions in u.tables, so kItems, which is 1, stands for the second address
// there.
enum : uint8_t { kRoot, kItems };

struct Sequence {
  uint32_t slot;
  std::vector<SequenceFrame> frames;
  uint16_t continue_entry;  // kNoContinue: the next sequence follows directly
};

// Duration goes in the high half and image in the low: Word(8, 0x8000) gives 0x00088000. The cast
// comes before the shift so that a large duration cannot overflow a signed int.
constexpr uint32_t Word(uint16_t duration, uint16_t image) { return uint32_t(duration) << 16 | image; }

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    // Array index 0 holds sequence 1, because stage 0 is the list header. Continue entries use the
    // stage numbers: sequence 4 goes back to 3, which runs on into 4 again.
    const Sequence sequences[10] = {
        {0x83B49060u, {{45, kItems}}, 1},
        {0x83B49044u, {{46, kItems}}, 2},
        {0x83B4902Cu, {{50, kItems}}, kNoContinue},
        {0x83B48F98u,
         {{49, kItems},
          {48, kItems, Word(10, 0)},
          {47, kItems, Word(8, 0)},
          {48, kItems, Word(10, 0)},
          {49, kItems, Word(8, 0)},
          {50, kItems, Word(8, 0x8000)}},
         3},
        {0x83B48F7Cu, {{53, kItems}}, kNoContinue},
        {0x83B48F18u, {{51, kItems}, {52, kItems, Word(14, 0)}, {51, kItems, Word(14, 0)}, {53, kItems, Word(14, 0x8000)}}, 5},
        {0x83B48EB0u, {{54, kItems}, {55, kItems, Word(9, 0)}, {56, kItems, Word(9, 0)}, {57, kItems, Word(9, 0x8000)}}, 7},
        {0x83B48E48u, {{58, kItems}, {59, kItems, Word(9, 0)}, {60, kItems, Word(9, 0)}, {61, kItems, Word(9, 0x8000)}}, 8},
        {0x83B48DE0u, {{62, kItems}, {63, kItems, Word(9, 0)}, {64, kItems, Word(9, 0)}, {65, kItems, Word(9, 0x8000)}}, 9},
        {0x83B48D78u, {{66, kItems}, {67, kItems, Word(9, 0)}, {68, kItems, Word(9, 0)}, {69, kItems, Word(9, 0x8000)}}, 10}};
    StartupUnit u;
    u.builder = addr::StartupTable218;
    u.filler = addr::StartupTable218_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable218_Copy2};
    u.tables = {0x83B48D48u, 0x83B48B3Cu};
    u.guard_words = {0x84A96744u};
    // Sequences 4 and 6 have no entry: they follow sequences 3 and 5, which do not continue.
    std::vector<InitField> header = OffsetTable({1, 2, 3, 5, 7, 8, 9, 10}, 0);
    // Eight two-byte offsets fill bytes 0 to 15, so the closing zero sits at 16 and the header
    // takes 18 bytes.
    header.push_back(HalfField(16, 0));
    u.Staged(0x84A941D0u, 0x84A96730u, 18, 0, std::move(header));
    // The first byte after the header: 0x84A941D0 plus 18.
    uint32_t at = 0x84A941E2u;
    for (uint16_t s = 1; s <= 10; ++s) {
      const Sequence& q = sequences[s - 1];
      // A frame takes 24 bytes and a continue link four more: sequence 4 needs 6 * 24 + 4 = 148,
      // sequence 3 only 24.
      const uint32_t size = FrameSequenceSize(uint32_t(q.frames.size()), q.continue_entry != kNoContinue);
      // The slots descend in memory while the staged places ascend, so only the staged order puts
      // sequence 4 right behind 3 and 6 behind 5. Reordering the array would break both run-ons.
      u.Staged(at, q.slot, size, s, FrameSequence(q.frames, q.continue_entry));
      at += size;
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table218

namespace guest {

PPC_FUNC(StartupTable218) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table218::Unit()); }

}  // namespace guest
