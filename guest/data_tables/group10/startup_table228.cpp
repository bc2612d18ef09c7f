// Start-up table 228: an offset header over six video-memory write lists, an animation list of 26 one-frame
// animations, a merge block, the six write lists and 26 frame records over blocks 16 to 41 of the tree's
// 99-block image. The arcade program hands the write list that the header's word i locates to
// `VideoRam_WriteFromList`, and the animation list, with an animation number in D0 of `ArcadeRegisters`, to
// `CurObj_StartAnimationFromList`.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table228 {

constexpr uint32_t kTable = 0x83B4C424u;
constexpr uint32_t kBlockTable = 0x83B4C298u;
constexpr uint32_t kRecords = 26;

const std::vector<uint32_t>& Entries() {
  static const std::vector<uint32_t> entries = [] {
    std::vector<uint32_t> e = {0x84AAC328u, 0x84AAC338u, 0x84AAC36Cu, 0x84AAC3ACu, 0x84AAC3BAu,
                               0x84AAC3C2u, 0x84AAC3D2u, 0x84AAC3E6u, 0x84AAC3FAu};
    for (uint32_t j = 0; j < kRecords; ++j) e.push_back(0x84AAC41Cu + 28u * j);
    return e;
  }();
  return entries;
}

// The merge block and the six write lists, from descending read-only sources.
constexpr RunBlock kFixedBlocks[] = {{0x820D42D0u, 64}, {0x820D42BCu, 14}, {0x820D42B4u, 8}, {0x820D42A4u, 16},
                                     {0x820D4290u, 20}, {0x820D427Cu, 20}, {0x820D4258u, 34}};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    const std::vector<uint32_t>& e = Entries();
    StartupUnit u;
    u.builder = addr::StartupTable228;
    u.filler = addr::StartupTable228_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable228_Copy2};
    u.tables = {kTable, kBlockTable};
    u.guard_words = {0x84AAF23Cu};
    // The header's first word is the executable's own; words 1 to 6 locate the write lists.
    std::vector<InitField> header;
    for (uint16_t k = 1; k <= 6; ++k) header.push_back(OffsetField(uint16_t(2 * k), uint16_t(k + 2), 0));
    header.push_back(HalfField(14, 0));
    u.Staged(e[0], 0x84AAF22Cu, 16, 0, std::move(header));
    std::vector<uint16_t> frames;
    for (uint16_t j = 0; j < kRecords; ++j) frames.push_back(uint16_t(9 + j));
    u.Staged(e[1], 0x84AAF1F8u, 52, 1, OffsetTable(frames, 1));
    for (uint32_t k = 0; k < 7; ++k) u.Fixed(e[2 + k], kFixedBlocks[k].source, kFixedBlocks[k].length);
    for (uint16_t j = 0; j < kRecords; ++j) {
      const SequenceFrame frame[] = {{uint16_t(16 + j), 1}};
      u.Staged(e[9 + j], 0x83B4C76Cu - 28u * j, FrameSequenceSize(1, true), uint16_t(2 + j),
               FrameSequence(frame, uint16_t(9 + j)));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table228

namespace guest {

PPC_FUNC(StartupTable228_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table228::kTable, data_tables::startup_table228::Entries());
}

PPC_FUNC(StartupTable228) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table228::Unit()); }

}  // namespace guest
