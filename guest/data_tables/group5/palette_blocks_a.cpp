// Palette block table A of the select, versus and fight set-up screens: two directories, each an offset
// record of 16 distances from the directory to one block of a pair, then 34 palette blocks of 202 bytes
// copied from the executable's read-only data. The directories are computed once, under a guard bit each.
#include <array>
#include <cstdint>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace palette_blocks_a_detail {

inline constexpr uint32_t PaletteBlockTableA = 0x83B3EE2Cu;
inline constexpr uint32_t kEntries = 36;
inline constexpr uint32_t kDirectory0 = 0x84A59060u;
inline constexpr uint32_t kDirectory1 = 0x84A59080u;
inline constexpr uint32_t kFirstBlock = 0x84A590A0u;
inline constexpr uint32_t kBlockSize = 202;
inline constexpr uint32_t kFirstSource = 0x820BAD08u;  // block 2; the sources descend by 208 bytes
inline constexpr uint32_t kSourceStep = 208;
inline constexpr uint32_t kDirectory1Record = 0x84A5AB74u;
inline constexpr uint32_t kDirectory0Record = 0x84A5AB94u;
inline constexpr uint32_t kGuardWord = 0x84A5ABB4u;
inline constexpr uint16_t kDirectoryValues = 16;

constexpr uint32_t Entry(uint32_t i) {
  return i == 0 ? kDirectory0 : (i == 1 ? kDirectory1 : kFirstBlock + kBlockSize * (i - 2));
}

const std::array<uint32_t, kEntries> kLabels = [] {
  std::array<uint32_t, kEntries> out{};
  for (uint32_t i = 0; i < kEntries; ++i) out[i] = Entry(i);
  return out;
}();

// Directory d: value j is the distance from entry d to entry 4 + d + 2j.
constexpr std::array<InitField, kDirectoryValues> DirectoryFields(uint16_t d) {
  std::array<InitField, kDirectoryValues> out{};
  for (uint16_t j = 0; j < kDirectoryValues; ++j) {
    out[j] = {InitField::kOffset, 0, uint16_t(2 * j), uint16_t(4 + d + 2 * j), d};
  }
  return out;
}
constexpr auto kDirectory0Fields = DirectoryFields(0);
constexpr auto kDirectory1Fields = DirectoryFields(1);

const std::array<InitItem, kEntries> kItems = [] {
  std::array<InitItem, kEntries> out{};
  out[0] = {InitItem::kComputed, kDirectory0, kDirectory0Record, 2 * kDirectoryValues, 0, kDirectory0Fields};
  out[1] = {InitItem::kComputed, kDirectory1, kDirectory1Record, 2 * kDirectoryValues, 1, kDirectory1Fields};
  for (uint32_t i = 2; i < kEntries; ++i) {
    out[i] = data_tables::CopyItem(Entry(i), kFirstSource - kSourceStep * (i - 2), kBlockSize);
  }
  return out;
}();

const uint32_t kTables[] = {PaletteBlockTableA};
const uint32_t kGuards[] = {kGuardWord};

}  // namespace palette_blocks_a_detail

PPC_FUNC(PaletteBlocksA_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, palette_blocks_a_detail::PaletteBlockTableA, palette_blocks_a_detail::kLabels);
}

PPC_FUNC(PaletteBlocksA_Build) {
  using namespace palette_blocks_a_detail;
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PaletteBlocksA_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::PaletteBlocksA_FillPointers,
                           .hook_calls = 1,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = kItems});
}

}  // namespace guest
