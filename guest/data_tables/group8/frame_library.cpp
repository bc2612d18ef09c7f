// The frame library's layout and its copy builders' one shape.
#include "guest/data_tables/group8/frame_library.h"

#include <vector>

#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::frame_library {

const LibraryCopy kLibraryCopies[3] = {
    {addr::LibAnimSet1_CopyLibrary, addr::LibAnimSet1_FillLibraryTable, 0x83B44BCCu, 0x84A796C0u},
    {addr::LibAnimSet2_CopyLibrary, addr::LibAnimSet2_FillLibraryTable, 0x83B45004u, 0x84A7BF18u},
    {addr::LibAnimSet3_CopyLibrary, addr::LibAnimSet3_FillLibraryTable, 0x83B48B3Cu, 0x84A944D8u},
};

namespace {

const std::vector<uint32_t>& Offsets() {
  static const std::vector<uint32_t> offsets = [] {
    std::vector<uint32_t> o = data_tables::Packed(
        0, data_tables::ExpandRuns({{1, 256}, {3, 626}, {2, 190}, {1, 194}, {3, 142}, {1, 106}, {1, 38}, {1, 64},
                                    {1, 78}, {1, 86}, {1, 50}, {1, 34}, {1, 56}, {1, 18}, {1, 70}, {1, 58}, {1, 44},
                                    {1, 66}, {2, 12}, {1, 16}, {1, 18}, {1, 20}, {3, 22}, {1, 14}, {1, 12}, {1, 18},
                                    {3, 20}, {1, 18}, {1, 26}, {2, 42}, {4, 12}, {1, 682}, {1, 374}, {2, 12}, {1, 70},
                                    {3, 12}, {1, 2}, {12, 12}, {1, 182}, {3, 44}, {1, 94}, {1, 466}, {1, 2}, {6, 12},
                                    {36, 50}, {9, 12}, {1, 44}, {1, 16}, {1, 48}, {1, 32}, {1, 68}, {1, 54}, {1, 16}}));
    o.push_back(kSize);
    return o;
  }();
  return offsets;
}

}  // namespace

uint32_t BlockOffset(uint32_t k) { return Offsets()[k]; }

void CopyLibrary(vela::PPCContext& ctx, uint8_t* base, const LibraryCopy& copy, std::span<const uint32_t> templates) {
  std::vector<InitItem> blocks;
  blocks.reserve(kBlocks);
  for (uint32_t k = 0; k < kBlocks; ++k) {
    const uint32_t source = BlockSize(k) == 2 ? data_tables::kTwoByteItemSource : templates[k];
    blocks.push_back(data_tables::CopyItem(copy.pool + BlockOffset(k), source, BlockSize(k)));
  }
  data_tables::RunBuilder(ctx, base, {.builder = copy.builder, .frame = 0, .filler = copy.filler, .items = blocks});
}

}  // namespace guest::frame_library
