// The shared layout of the 506 frame blocks of table sets 2 to 5 and 7, told by the member's table and pool.
#include "guest/data_tables/group8/frame_block_tables.h"

#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace frame_block_tables {

const FrameBlockSet kFrameBlockSets[5] = {
    {2, addr::FrameBlockSet2_FillTable, 0x83B4523Cu, 0x84A7E2C8u},
    {3, addr::FrameBlockSet3_FillTable, 0x83B45D44u, 0x84A82830u},
    {4, addr::FrameBlockSet4_FillTable, 0x83B469F8u, 0x84A86B38u},
    {5, addr::FrameBlockSet5_FillTable, 0x83B47F60u, 0x84A8D8A8u},
    {7, addr::FrameBlockSet7_FillTable, 0x83B49EB8u, 0x84A9D708u},
};

const FrameBlockSet& SetOf(uint32_t set) {
  for (const FrameBlockSet& s : kFrameBlockSets) {
    if (s.set == set) return s;
  }
  return kFrameBlockSets[0];
}

namespace {

// The block lengths in table order: set 1's slice (entries 0 to 251), then the slices of sets 6, 3, 4, 8 and
// 11, 5, 7, 14, 9, 15, 16, 13, 10, 2, 17 and 12.
const std::vector<uint32_t>& Offsets() {
  static const std::vector<uint32_t> offsets = [] {
    std::vector<uint32_t> o = startup_unit::Packed(
        0, {{2},     {34, 4},  {42, 8},  {34, 4}, {42, 8},  {26, 2},  {34, 10}, {38, 8}, {42},    {34, 92}, {42},
            {34, 3}, {42, 3},  {34, 4},  {38},    {34},     {42},     {34, 3},  {42, 3}, {34},    {26},     {38},
            {42},    {34, 2},  {38},     {42, 4}, {34},     {42},     {50},     {38},    {42},    {50},     {34},
            {38, 2}, {34, 2},  {42},     {34},    {50},     {46},     {42, 2},  {38},    {42, 2}, {46},     {34},
            {42},    {30},     {38},     {42, 2}, {34},     {30},     {38},     {42},    {46},    {42},     {38},
            {42},    {34},     {26},     {42},    {26},     {42},     {50},     {34},    {42},    {50},     {26},
            {50},    {42, 2},  {34},     {42, 2}, {34},     {38, 2},  {34},     {42, 4}, {26, 2}, {42},     {34},
            {42},    {34},     {50},     {42, 2}, {38},     {26},     {42, 4},  {46},    {50},    {42},     {46},
            {42},    {46},     {42},     {34, 2}, {18, 17}, {26, 2},  {14},     {18, 2}, {26},    {14},     {18, 2},
            {22, 2}, {36},     {42},     {40},    {12, 4},  {14, 4},  {18},     {14},    {18},    {14},     {34, 16},
            {32},    {20},     {12, 18}, {18},    {12, 8},  {40},     {42, 2},  {40},    {46},    {40, 2},  {46},
            {44, 2}, {42},     {46},     {18, 5}, {14, 2},  {2},      {14},     {16, 3}, {14},    {16, 4},  {14, 4},
            {16},    {14},     {16},     {14, 2}, {12, 2},  {14, 2},  {16, 4},  {12, 2}, {14, 2}, {16, 4},  {14, 2},
            {18, 3}, {12, 16}, {22},     {18},    {14, 2},  {22},     {18},     {14, 2}, {94},    {122},    {202},
            {12, 2}, {26, 6},  {12, 6},  {26, 6}, {2},      {12, 14}, {38},     {24},    {38},    {2},      {104},
            {90},    {106},    {104},    {102},   {104, 2}, {96},     {104, 2}, {12, 7}, {28},    {32, 2},  {24, 2},
            {34},    {50},     {28},     {38},    {20},     {22},     {32},     {20},    {24},    {36},     {18},
            {28},    {18},     {26},     {18, 2}, {36},     {38},     {26}});
    o.push_back(kPoolSize);
    return o;
  }();
  return offsets;
}

}  // namespace

uint32_t BlockOffset(uint32_t k) { return Offsets()[k]; }

}  // namespace frame_block_tables

}  // namespace guest
