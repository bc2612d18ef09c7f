// The pointer tables of `LargeDataImage` and of `LargeDataPool`, the block pool behind it. The image holds
// 271 items end to end: the `BankHeader`, the directory of offset lists, 47 `ItemOffsetList`s, 219
// `AnimFrameRecord`s with a four-entry offset table among them, a four-byte word and the `OffsetCodeTable`;
// the pool holds 227 blocks end to end.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/group15/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::large_data_image {

namespace {

// The pool's table lies in front of this one: 227 entries of 4 bytes from 0x83B6648C end exactly
// at 0x83B66818. One more pool block would make the pool's filler run into entry 0 of the image's
// table.
constexpr uint32_t kImageTable = 0x83B66818u;
constexpr uint32_t kImage = 0x84BC2DC8u;
constexpr uint32_t kPoolTable = 0x83B6648Cu;
constexpr uint32_t kPool = 0x84BC6BF8u;

// Lengths of the `ItemOffsetList`s, items 2 to 48.
constexpr uint8_t kListLengths[47] = {8, 2, 6,  6,  8,  2,  10, 10, 6,  4,  4, 4, 4, 6, 6, 6,
                                      6, 6, 4,  12, 2,  2,  14, 2,  8,  16, 8, 8, 2, 2, 2, 56,
                                      14, 16, 6, 6, 12, 12, 12, 6, 24, 4,  2, 2, 4, 2, 2};

// The records' shapes, items 49 to 268 (262 is the offset table): a run of items of one shape, its number of
// frames and whether it ends in a continue address.
struct Shape {
  // 16 bits wide, because item numbers go past 255. Both ends are inclusive.
  uint16_t first, last;
  uint8_t frames;
  // Adds 4 bytes behind the frames. Without it the next item's bytes follow the last frame
  // directly.
  bool continues;
};
// The runs must cover every item from 49 to 268 except 262 once. A skipped item would keep length
// 0 and pull all later addresses down; an item named twice would take its length from the later
// run.
constexpr Shape kShapes[] = {
    {49, 49, 4, true},    {50, 50, 3, false},   {51, 51, 1, true},    {52, 54, 6, true},    {55, 55, 6, true},
    {56, 56, 6, true},    {57, 57, 8, true},    {58, 58, 5, false},   {59, 59, 1, true},    {60, 60, 5, true},
    {61, 62, 6, true},    {63, 63, 3, false},   {64, 64, 1, true},    {65, 65, 5, false},   {66, 66, 1, true},
    {67, 67, 5, false},   {68, 68, 1, true},    {69, 69, 4, true},    {70, 71, 6, true},    {72, 72, 1, false},
    {73, 73, 1, true},    {74, 74, 6, false},   {75, 75, 1, true},    {76, 76, 6, false},   {77, 77, 1, true},
    {78, 78, 4, false},   {79, 79, 1, true},    {80, 80, 4, false},   {81, 81, 1, true},    {82, 82, 6, false},
    {83, 83, 1, true},    {84, 84, 1, false},   {85, 85, 1, true},    {86, 86, 6, false},   {87, 87, 1, true},
    {88, 88, 6, false},   {89, 89, 1, true},    {90, 90, 3, false},   {91, 91, 1, true},    {92, 92, 6, false},
    {93, 93, 1, true},    {94, 94, 6, false},   {95, 95, 1, true},    {96, 96, 6, false},   {97, 97, 1, true},
    {98, 98, 8, false},   {99, 99, 1, true},    {100, 100, 13, false}, {101, 101, 1, true}, {102, 102, 3, false},
    {103, 103, 1, true},  {104, 104, 3, false}, {105, 105, 1, true},  {106, 106, 3, false}, {107, 107, 1, true},
    {108, 108, 7, false}, {109, 109, 1, true},  {110, 110, 7, false}, {111, 111, 1, true},  {112, 112, 7, false},
    {113, 113, 1, true},  {114, 114, 9, false}, {115, 115, 1, true},  {116, 116, 7, false}, {117, 117, 1, true},
    {118, 118, 7, false}, {119, 119, 1, true},  {120, 120, 7, false}, {121, 121, 1, true},  {122, 122, 4, false},
    {123, 123, 1, true},  {124, 124, 5, false}, {125, 125, 1, true},  {126, 126, 5, false}, {127, 127, 1, true},
    {128, 130, 5, true},  {131, 131, 4, false}, {132, 132, 1, true},  {133, 135, 5, true},  {136, 136, 4, false},
    {137, 137, 1, true},  {138, 138, 1, false}, {139, 139, 1, true},  {140, 166, 1, false}, {167, 167, 1, true},
    {168, 168, 1, true},  {169, 169, 7, false}, {170, 170, 2, false}, {171, 171, 1, true},  {172, 174, 6, true},
    {175, 175, 7, false}, {176, 176, 1, true},  {177, 177, 7, false}, {178, 178, 1, true},  {179, 179, 6, false},
    {180, 180, 1, true},  {181, 184, 1, false}, {185, 185, 1, true},  {186, 187, 1, false}, {188, 188, 1, true},
    {189, 191, 1, false}, {192, 192, 1, true},  {193, 196, 1, false}, {197, 197, 1, true},  {198, 198, 1, false},
    {199, 199, 1, true},  {200, 200, 2, false}, {201, 201, 1, true},  {202, 202, 3, false}, {203, 204, 1, true},
    {205, 205, 1, false}, {206, 206, 1, true},  {207, 207, 3, false}, {208, 209, 1, true},  {210, 210, 1, false},
    {211, 211, 1, true},  {212, 212, 2, false}, {213, 213, 1, true},  {214, 214, 2, false}, {215, 215, 1, true},
    {216, 216, 1, false}, {217, 217, 1, true},  {218, 218, 1, false}, {219, 224, 1, true},  {225, 225, 2, false},
    {226, 226, 1, true},  {227, 227, 2, false}, {228, 228, 1, true},  {229, 229, 1, false}, {230, 231, 1, true},
    {232, 232, 5, false}, {233, 233, 1, true},  {234, 234, 4, true},  {235, 235, 5, false}, {236, 236, 1, true},
    {237, 237, 2, true},  {238, 238, 12, false}, {239, 239, 6, true}, {240, 240, 12, false}, {241, 241, 6, true},
    {242, 242, 12, false}, {243, 243, 6, true}, {244, 246, 12, true}, {247, 247, 1, false}, {248, 248, 1, true},
    {249, 250, 1, false}, {251, 251, 1, true},  {252, 252, 1, false}, {253, 253, 1, true},  {254, 255, 1, false},
    {256, 256, 1, true},  {257, 257, 2, false}, {258, 258, 3, true},  {259, 259, 1, true},  {260, 260, 7, false},
    {261, 261, 1, true},  {263, 266, 1, true},  {267, 267, 4, true},  {268, 268, 1, true},
};

// Pool blocks that are not 12 bytes long.
struct PoolBlock {
  // A byte is enough for both fields: the last block is 226 and the longest length here is 108.
  uint8_t block;
  uint8_t length;
};
constexpr PoolBlock kLongerBlocks[] = {
    {37, 90},  {54, 26},  {72, 58},  {81, 26},  {100, 82}, {101, 70}, {102, 70}, {124, 30},
    {152, 28}, {166, 26}, {182, 26}, {187, 26}, {192, 88}, {204, 88}, {205, 88}, {206, 88},
    {207, 86}, {208, 88}, {209, 88}, {210, 88}, {211, 92}, {212, 92}, {213, 108}, {214, 90},
    {215, 74}, {216, 74}, {217, 74}, {218, 78}, {224, 108}, {225, 94}, {226, 94},
};

}  // namespace

// Builds the length of each item in order, and every address in the image follows from the sum of
// the lengths before it. Item 2 lies at +110 (16 + 94), and the 47 lists add 366 bytes, so the
// first record, item 49, lies at +476. Changing one length moves everything behind it.
std::vector<uint32_t> ItemLengths() {
  // Zero marks an item not yet given a length; the steps below must replace all of them.
  std::vector<uint32_t> lengths(kLargeDataItems, 0);
  lengths[0] = 16;
  // Two bytes for each of the 47 offset lists.
  lengths[1] = 94;
  for (uint32_t k = 2; k <= 48; ++k) lengths[k] = kListLengths[k - 2];
  for (const Shape& s : kShapes) {
    // A frame is 24 bytes, its data ending at +23. Item 49 has four frames and a continue address,
    // 4 * 24 + 4 = 100 bytes; item 50 has three frames and none, 72 bytes.
    for (uint32_t k = s.first; k <= s.last; ++k) lengths[k] = 24u * s.frames + (s.continues ? 4u : 0u);
  }
  // Not a record, so no run in `kShapes` covers it and its length is set by hand, as for the two
  // items behind the records.
  lengths[262] = 10;
  lengths[269] = 4;
  lengths[270] = 390;
  return lengths;
}

// Starts with 12 bytes for every block and then overwrites the exceptions. Blocks 0 to 36 take 444
// bytes, so block 37 starts at 0x84BC6DB4, and its 90 bytes put block 38 at +534.
std::vector<uint32_t> PoolLengths() {
  std::vector<uint32_t> lengths(kLargeDataPoolBlocks, 12);
  for (const PoolBlock& b : kLongerBlocks) lengths[b.block] = b.length;
  return lengths;
}

// The lengths are worked out once, on the first call; later calls return the same table.
const PointerTable& ImagePointers() {
  static const PointerTable table{kImageTable, Packed(kImage, ItemLengths())};
  return table;
}

// Built once like the image's table, but from its own base, so a changed image length does not
// move the pool.
const PointerTable& PoolPointers() {
  static const PointerTable table{kPoolTable, Packed(kPool, PoolLengths())};
  return table;
}

}  // namespace guest::data_tables::large_data_image

namespace guest {

// Takes nothing from the guest registers in `ctx`; the table's address and entries come from
// `PoolPointers`.
PPC_FUNC(LargeDataPool_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::large_data_image::PoolPointers());
}

// Separate from the pool's filler: each writes its own table and neither calls the other.
PPC_FUNC(LargeDataImage_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::large_data_image::ImagePointers());
}

}  // namespace guest
