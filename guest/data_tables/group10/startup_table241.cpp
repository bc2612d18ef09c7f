// Start-up table 241: an animation list of nine looping sequences of the arcade program's 8-byte frames over
// the blocks of its three copy builders. One of the arcade program's handlers starts sequence 0 at one of its
// first eight frames, picked with `Arcade_RandomByte`.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table241 {

// Three copy builders lay out the picture blocks, and the root's unit adds a list and nine
// sequences whose frames name a block by table and entry number. `Unit()` turns the compact
// `Sequence` rows into frames, so a change to an animation belongs in those rows. A row's frame
// count also sets its size, and `kEntries` has to be kept in step with it by hand.
constexpr uint32_t kTable = 0x83B4F6D0u;
// A sequence takes 8 bytes a frame and 4 for its continue address: sequence 0 has twelve frames,
// so 100 bytes lead from 0x84AC6094 to 0x84AC60F8. The last entry is the list's own address again.
constexpr uint32_t kEntries[] = {0x84AC6080u, 0x84AC6094u, 0x84AC60F8u, 0x84AC6114u, 0x84AC6130u, 0x84AC614Cu,
                                 0x84AC6190u, 0x84AC61ACu, 0x84AC61C0u, 0x84AC61E4u, 0x84AC6080u};

constexpr uint32_t kCopy2Table = 0x83B4F670u;
constexpr uint32_t kCopy2Start = 0x84AC63A0u;
constexpr RunBlock kCopy2Blocks[] = {{0x820D72F0u, 70}, {0x820D72A8u, 70}, {0x820D7260u, 70}, {0x820D7218u, 70},
                                     {0x820D71D0u, 70}, {0x820D7188u, 70}, {0x820D7140u, 70}};

// The ten blocks and a second entry for block 0.
constexpr uint32_t kCopy3Table = 0x83B4F68Cu;
constexpr uint32_t kCopy3Start = 0x84AC62C0u;
// Entry 10 repeats block 0's address, and sequences 7 and 8 refer to their block by that number. A
// run worked out from the ten lengths would not give this entry, so the addresses are written out.
constexpr uint32_t kCopy3Entries[] = {0x84AC62C0u, 0x84AC62D2u, 0x84AC62E4u, 0x84AC62F6u, 0x84AC6310u, 0x84AC632Au,
                                      0x84AC633Cu, 0x84AC634Eu, 0x84AC6360u, 0x84AC637Eu, 0x84AC62C0u};
constexpr RunBlock kCopy3Blocks[] = {{0x820D7414u, 18}, {0x820D7400u, 18}, {0x820D73ECu, 18}, {0x820D73D0u, 26},
                                     {0x820D73B4u, 26}, {0x820D73A0u, 18}, {0x820D738Cu, 18}, {0x820D7378u, 18},
                                     {0x820D7358u, 30}, {0x820D7338u, 30}};

constexpr uint32_t kCopy4Table = 0x83B4F6B8u;
constexpr uint32_t kCopy4Start = 0x84AC6208u;
constexpr RunBlock kCopy4Blocks[] = {{0x820D74C8u, 30}, {0x820D74A8u, 30}, {0x820D7488u, 30},
                                     {0x820D7468u, 30}, {0x820D7448u, 30}, {0x820D7428u, 30}};

// The values are positions in the unit's `tables`, so the two orders must match; `kRoot` holds
// place 0 for `kTable`.
enum : uint8_t { kRoot, kCopy2, kCopy3, kCopy4 };

// One sequence: its slot, the table and entries of its frames' blocks, and the durations of frames 1 onward.
struct Sequence {
  uint32_t slot;
  uint8_t table;
  std::vector<uint16_t> blocks;
  // Holds one value fewer than `blocks`; a shorter vector would be read past its end when the
  // frames are built.
  std::vector<uint16_t> durations;
};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    // The parentheses in the first row matter: they make eleven durations of 16, where braces
    // would make the two values 11 and 16.
    const Sequence sequences[9] = {
        {0x83B4F810u, kCopy2, {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}, std::vector<uint16_t>(11, 16)},
        {0x83B4F7F4u, kCopy4, {0, 1, 2}, {7, 8}},
        {0x83B4F7D8u, kCopy4, {3, 4, 5}, {8, 9}},
        {0x83B4F7BCu, kCopy3, {0, 1, 2}, {6, 8}},
        {0x83B4F778u, kCopy3, {3, 4, 3, 4, 3, 4, 3, 4}, {8, 3, 10, 8, 5, 7, 4}},
        {0x83B4F758u, kCopy3, {5, 6, 7}, {4, 8}},
        {0x83B4F744u, kCopy3, {8, 9}, {2}},
        {0x83B4F720u, kCopy3, {10, 10, 10, 10}, {8, 8, 8}},
        {0x83B4F6FCu, kCopy3, {10, 10, 10, 10}, {8, 8, 8}}};
    StartupUnit u;
    u.builder = addr::StartupTable241;
    u.filler = addr::StartupTable241_Fill1;
    u.hook_calls = 1;
    u.children = {addr::StartupTable241_Copy2, addr::StartupTable241_Copy3, addr::StartupTable241_Copy4};
    u.tables = {kTable, kCopy2Table, kCopy3Table, kCopy4Table};
    u.guard_words = {0x84AC65A0u};
    // Item 10 has the same address as item 0, so the tenth offset comes out as 0 and closes the
    // list without a separate zero field.
    u.Staged(kEntries[0], 0x84AC658Cu, 20, 0, OffsetTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0));
    for (uint16_t j = 0; j < 9; ++j) {
      const Sequence& s = sequences[j];
      std::vector<SequenceFrame> frames;
      for (size_t i = 0; i < s.blocks.size(); ++i) {
        const uint32_t image_word = i + 1 == s.blocks.size() ? 0x8000u : 0u;
        // The duration goes in the upper half and the image word in the lower. Sequence 6 has two
        // frames and the duration 2, so its first word is 0 and its second 0x00028000. Because
        // frame 0 skips the image word, a one-frame sequence would lose the 0x8000 of its last
        // frame.
        frames.push_back({s.blocks[i], s.table, i == 0 ? 0u : uint32_t(s.durations[i - 1]) << 16 | image_word});
      }
      // The continue item is the sequence's own number, which makes it loop to its first frame.
      u.Staged(kEntries[1 + j], s.slot, ShortFrameSequenceSize(uint32_t(frames.size())), uint16_t(1 + j),
               ShortFrameSequence(frames, uint16_t(1 + j)));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table241

namespace guest {

namespace t241 = data_tables::startup_table241;

PPC_FUNC(StartupTable241_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t241::kCopy2Table, t241::kCopy2Start, t241::kCopy2Blocks);
}

PPC_FUNC(StartupTable241_Copy3_Fill) {
  (void)ctx;
  // Stores eleven pointers, while the matching builder copies ten blocks, since the extra pointer
  // shares block 0's bytes.
  InitPair_FillTable(base, t241::kCopy3Table, t241::kCopy3Entries);
}

PPC_FUNC(StartupTable241_Copy4_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t241::kCopy4Table, t241::kCopy4Start, t241::kCopy4Blocks);
}

PPC_FUNC(StartupTable241_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t241::kTable, t241::kEntries);
}

PPC_FUNC(StartupTable241_Copy2) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable241_Copy2, addr::StartupTable241_Copy2_Fill, t241::kCopy2Start, t241::kCopy2Blocks});
}

PPC_FUNC(StartupTable241_Copy3) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable241_Copy3, addr::StartupTable241_Copy3_Fill, t241::kCopy3Start, t241::kCopy3Blocks});
}

PPC_FUNC(StartupTable241_Copy4) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable241_Copy4, addr::StartupTable241_Copy4_Fill, t241::kCopy4Start, t241::kCopy4Blocks});
}

PPC_FUNC(StartupTable241) { data_tables::RunStartupUnit(ctx, base, t241::Unit()); }

}  // namespace guest
