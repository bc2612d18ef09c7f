// The frame library's layout and its copy builders' one shape.
#include "guest/data_tables/group8/frame_library.h"

#include <vector>

#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest::frame_library {

const LibraryCopy kLibraryCopies[3] = {
    {addr::LibAnimSet1_CopyLibrary, addr::LibAnimSet1_FillLibraryTable, 0x83B44BCCu, 0x84A796C0u},
    {addr::LibAnimSet2_CopyLibrary, addr::LibAnimSet2_FillLibraryTable, 0x83B45004u, 0x84A7BF18u},
    {addr::LibAnimSet3_CopyLibrary, addr::LibAnimSet3_FillLibraryTable, 0x83B48B3Cu, 0x84A944D8u},
};

namespace {

const std::vector<uint32_t>& Offsets() {
  static const std::vector<uint32_t> offsets = [] {
    std::vector<uint32_t> o = startup_unit::Packed(
        0, {{256},    {626, 3}, {190, 2}, {194}, {142, 3}, {106}, {38},    {64},    {78},    {86},  {50},
            {34},     {56},     {18},     {70},  {58},     {44},  {66},    {12, 2}, {16},    {18},  {20},
            {22, 3},  {14},     {12},     {18},  {20, 3},  {18},  {26},    {42, 2}, {12, 4}, {682}, {374},
            {12, 2},  {70},     {12, 3},  {2},   {12, 12}, {182}, {44, 3}, {94},    {466},   {2},   {12, 6},
            {50, 36}, {12, 9},  {44},     {16},  {48},     {32},  {68},    {54},    {16}});
    o.push_back(kSize);
    return o;
  }();
  return offsets;
}

}  // namespace

uint32_t BlockOffset(uint32_t k) { return Offsets()[k]; }

void CopyLibrary(vela::PPCContext& ctx, uint8_t* base, const LibraryCopy& copy, std::span<const uint32_t> templates) {
  startup_unit::BlockPool pool{copy.builder, copy.filler, {}, {}, {}};
  for (uint32_t k = 0; k < kBlocks; ++k) {
    pool.blocks.push_back(copy.pool + BlockOffset(k));
    pool.sizes.push_back(uint16_t(BlockSize(k)));
    pool.sources.push_back(BlockSize(k) == 2 ? startup_unit::kTwoByteBlock : templates[k]);
  }
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

}  // namespace guest::frame_library
