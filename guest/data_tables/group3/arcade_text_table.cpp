// The arcade program's 8-bit text table: 278 text records after an offset table of 278 entries. Text numbers
// 260 to 269 name records that lie among those of numbers 143 to 189, where their record numbers put them.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/group3/text_tables.h"

namespace guest {

namespace arcade_text_table_detail {

inline constexpr std::array<uint16_t, 278> kLengths = {
    23, 19, 20, 21, 19, 23, 24, 27, 27, 20, 19, 18, 24, 18, 23, 21, 22, 22, 19, 18,  // 1-20
    26, 15, 23, 17, 18, 22, 14, 20, 19, 20, 25, 23, 28, 24, 19, 21, 13, 22, 26, 25,  // 21-40
    14, 14, 20, 24, 24, 27, 30, 21, 27, 32, 27, 22, 22, 23, 25, 12, 17, 20, 19, 19,  // 41-60
    19, 20, 23, 18, 20, 23, 26, 25, 27, 22, 33, 19, 14, 20, 27, 27, 22, 27, 24, 25,  // 61-80
    25, 27, 21, 19, 23, 12, 30, 22, 23, 27, 18, 27, 24, 26, 25, 24, 28, 23, 24, 24,  // 81-100
    21, 26, 22, 25, 20, 22, 21, 23, 23, 24, 21, 28, 23, 44, 24, 24, 26, 22, 16, 24,  // 101-120
    12, 28, 28, 25, 20, 25, 23, 24, 26, 24, 24, 21, 23, 26, 17, 24, 26, 36, 38, 31,  // 121-140
    34, 39, 26, 28, 36, 31, 34, 30, 38, 27, 24, 41, 58, 44, 22, 44, 49, 51, 49, 21,  // 141-160
    74, 27, 27, 29, 13, 28, 26, 26, 28, 20, 26, 28, 28, 31, 55, 51, 43, 44, 54, 47,  // 161-180
    25, 30, 31, 21, 23, 25, 23, 24, 31, 30, 18, 25, 25, 26, 20, 33, 26, 26, 24, 29,  // 181-200
    56, 25, 47, 51, 43, 27, 43, 29, 61, 21, 51, 51, 60, 59, 33, 27, 53, 59, 45, 27,  // 201-220
    44, 41, 47, 47, 28, 55, 17, 50, 29, 57, 50, 47, 23, 31, 51, 24, 44, 56, 19, 40,  // 221-240
    23, 51, 51, 29, 37, 31, 32, 54, 54, 28, 65, 34, 58, 20, 45, 55, 59, 74, 65, 50,  // 241-260
    54, 46, 22, 60, 71, 27, 54, 47, 42, 58, 73, 56, 55, 67, 75, 45, 73, 24,          // 261-278
};

// Runs of text numbers and the record that the first of them names.
struct Run {
  uint16_t first_number;
  uint16_t count;
  uint16_t first_record;
};
inline constexpr Run kRuns[] = {
    {0, 143, 1},    {143, 4, 145},  {147, 14, 150}, {161, 2, 165}, {163, 1, 168}, {164, 2, 170}, {166, 13, 173},
    {179, 1, 187},  {180, 6, 189},  {186, 4, 196},  {190, 70, 201}, {260, 1, 144}, {261, 1, 149}, {262, 1, 164},
    {263, 1, 167},  {264, 1, 169},  {265, 1, 172},  {266, 1, 186},  {267, 1, 188}, {268, 1, 195}, {269, 1, 200},
    {270, 8, 271},
};

// The sources lie in the reverse of record order, each on a 4-byte boundary: going up from record 278, the
// source of record k - 1 starts where record k's ends, rounded up to 4 bytes, and 4 bytes further for the
// records that follow a gap.
inline constexpr uint32_t kLastSource = 0x820AAFC8u;
inline constexpr uint16_t kGapsBelow[] = {252, 259, 272, 275, 276};

constexpr text_tables::TextTableMember kMember{
    addr::ArcadeTextTable_Build, 0x83B3DEC4u, 0x84A48918u, 0x84A48B44u, kLengths, 0x84A4AD30u, 0x84A4AF5Cu, 1};

std::vector<uint16_t> Targets() {
  std::vector<uint16_t> targets;
  for (const Run& run : kRuns) {
    for (uint16_t i = 0; i < run.count; ++i) targets.push_back(uint16_t(run.first_record + i));
  }
  return targets;
}

std::vector<uint32_t> Sources() {
  std::vector<uint32_t> sources(kLengths.size());
  uint32_t source = kLastSource;
  for (size_t k = kLengths.size(); k >= 1; --k) {
    sources[k - 1] = source;
    source += (kLengths[k - 1] + 3u) & ~3u;
    for (const uint16_t gap : kGapsBelow) source += k == gap ? 4 : 0;
  }
  return sources;
}

}  // namespace arcade_text_table_detail

PPC_FUNC(MessageTable278_InitPointers) {
  (void)ctx;
  text_tables::FillLabels(base, arcade_text_table_detail::kMember);
}

PPC_FUNC(ArcadeTextTable_Build) {
  using namespace arcade_text_table_detail;
  static const data_tables::ItemList items = text_tables::Items(kMember, Targets(), Sources());
  text_tables::Build(ctx, base, kMember, addr::MessageTable278_InitPointers, items);
}

}  // namespace guest
