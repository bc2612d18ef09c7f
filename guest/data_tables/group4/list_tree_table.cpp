// The list-tree table: a root offset table of 5 variants names three branch tables of 18 slots; each slot
// names a list table of 2 to 6 entries, and each list entry an item copied from the executable's read-only
// data. Nothing of the arcade program reads the table; it is built all the same, at its fixed place.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/data_tables/group4/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace list_tree_table_detail {

inline constexpr uint32_t kLabels = 0x83B416BCu;
inline constexpr uint32_t kImage = 0x84A628F0u;
inline constexpr uint32_t kObjects = 210;
inline constexpr uint32_t kGuardWords[2] = {0x84A633B4u, 0x84A63270u};

inline constexpr uint16_t kRoot = 0;
inline constexpr uint16_t kRootTargets[5] = {1, 76, 76, 143, 76};  // variants 1, 2 and 4 share branch 1
inline constexpr uint16_t kBranches[3] = {1, 76, 143};
inline constexpr uint32_t kSlots = 18;

// The list tables of each branch in slot order: the items their entries name (0 ends a list).
inline constexpr uint16_t kLists[3][kSlots][6] = {
    {{20, 21, 22}, {23, 24, 25}, {25, 26, 27}, {28, 29, 30, 31}, {32, 33, 34}, {34, 35, 36},
     {37, 38, 39}, {40, 41, 42}, {43, 44, 45}, {46, 47, 48}, {49, 50}, {51, 52, 53},
     {54, 55, 56, 57, 58}, {59, 60, 61, 62, 63}, {64, 65, 66, 67}, {68, 69, 70}, {71, 72, 72, 72, 72, 72},
     {73, 74, 75}},
    {{95, 96, 96}, {97, 98, 99}, {99, 100, 101}, {102, 103, 104}, {105, 106, 107}, {107, 108, 109},
     {110, 111, 112}, {113, 114, 115}, {116, 117, 118}, {119, 120, 121}, {122, 123}, {124, 125, 126},
     {127, 128, 129, 130}, {131, 132, 133}, {135, 136}, {137, 138, 139}, {140, 141, 141, 141, 141, 141},
     {142, 142, 142}},
    {{162, 163, 163}, {164, 165}, {166, 167, 168}, {169, 170, 171}, {172, 173, 174}, {174, 175, 176},
     {177, 178, 179}, {180, 181, 182}, {183, 184, 185}, {186, 187, 188}, {189, 190}, {191, 192, 193},
     {194, 195, 196, 197}, {198, 199, 200, 201}, {202, 203}, {204, 205, 206}, {207, 208, 208, 208, 208, 208},
     {209, 209, 209}},
};

// The items of each branch, in label order, and their lengths (item 134 is named by no entry).
struct ItemRun {
  uint16_t first;
  uint16_t count;
};
inline constexpr ItemRun kItemRuns[3] = {{20, 56}, {95, 48}, {162, 48}};
inline constexpr std::array<uint8_t, 152> kItemLengths = {
    8,  2,  8,  6,  10, 8,  6,  10, 10, 14, 8,  10, 6,  6,  6,  10, 8,  8,  12, 10, 8,  4,  6,  6,  6,  4,  // 20-45
    8,  6,  6,  6,  8,  6,  8,  4,  16, 4,  14, 4,  18, 14, 6,  6,  4,  8,  14, 4,  6,  8,  8,  6,  6,  8,  // 46-71
    4,  6,  8,  4,                                                                                          // 72-75
    18, 12, 16, 34, 28, 10, 6,  22, 30, 20, 10, 12, 20, 26, 18, 10, 24, 14, 10, 4,  10, 8,  6,  6,  8,  8,  // 95-120
    8,  16, 6,  8,  8,  4,  30, 6,  20, 4,  22, 14, 8,  6,  36, 16, 12, 10, 4,  14, 4,  4,                  // 121-142
    18, 10, 12, 32, 24, 10, 6,  22, 30, 20, 8,  14, 20, 30, 18, 10, 24, 14, 10, 4,  10, 8,  6,  6,  10, 10, // 162-187
    8,  14, 6,  8,  8,  4,  36, 6,  20, 4,  22, 16, 8,  6,  38, 16, 12, 10, 4,  18, 6,  4,                  // 188-209
};

// Sources: going through the items in label order, each takes the next place below the one before it (a
// place being the item's length rounded up to 4 bytes), item 20 at the top. The items listed take no place
// of their own and share another item's.
inline constexpr uint32_t kFirstSource = 0x820BD874u;
struct SharedPlace {
  uint16_t item;
  uint16_t place_of;
};
inline constexpr SharedPlace kSharedPlaces[4] = {{110, 177}, {111, 178}, {188, 116}, {193, 142}};

struct Object {
  uint32_t length = 0;
  std::vector<uint16_t> targets;  // an offset table's entries; empty for an item
};

std::vector<Object> Objects() {
  std::vector<Object> objects(kObjects);
  objects[kRoot].targets.assign(std::begin(kRootTargets), std::end(kRootTargets));
  size_t i = 0;
  for (uint32_t b = 0; b < 3; ++b) {
    for (uint16_t s = 0; s < kSlots; ++s) {
      objects[kBranches[b]].targets.push_back(uint16_t(kBranches[b] + 1 + s));
      for (const uint16_t item : kLists[b][s]) {
        if (item != 0) objects[kBranches[b] + 1 + s].targets.push_back(item);
      }
    }
    for (uint16_t k = 0; k < kItemRuns[b].count; ++k) objects[kItemRuns[b].first + k].length = kItemLengths[i++];
  }
  for (Object& object : objects) {
    if (!object.targets.empty()) object.length = 2 * uint32_t(object.targets.size());
  }
  return objects;
}

// The labels its filler stores: the objects back to back from the image start.
std::vector<uint32_t> Labels(const std::vector<Object>& objects) {
  std::vector<uint32_t> labels;
  uint32_t at = kImage;
  for (const Object& object : objects) {
    labels.push_back(at);
    at += object.length;
  }
  return labels;
}

uint32_t Place(uint32_t length) { return (length + 3u) & ~3u; }

data_tables::ItemList Items() {
  const std::vector<Object> objects = Objects();
  const std::vector<uint32_t> labels = Labels(objects);
  // The item sources, and the scratch copies of the tables below the first guard word (the second guard
  // word takes the word below table 31's copy).
  std::vector<uint32_t> sources(kObjects, 0);
  uint32_t place = kFirstSource + Place(objects[kItemRuns[0].first].length);
  for (uint32_t k = 0; k < kObjects; ++k) {
    if (!objects[k].targets.empty()) continue;
    bool shared = false;
    for (const SharedPlace& s : kSharedPlaces) shared = shared || s.item == k;
    if (shared) continue;
    place -= Place(objects[k].length);
    sources[k] = place;
  }
  for (const SharedPlace& s : kSharedPlaces) sources[s.item] = sources[s.place_of];
  data_tables::ItemList items;
  uint32_t staging = kGuardWords[0];
  uint16_t t = 0;
  for (uint32_t k = 0; k < kObjects; ++k) {
    const Object& object = objects[k];
    if (object.targets.empty()) {
      items.Fixed(labels[k], sources[k], object.length);
      continue;
    }
    if (t == 32) staging -= 4;
    staging -= Place(object.length);
    items.Offsets(labels[k], staging, t++, uint16_t(k), object.targets);
  }
  return items;
}

}  // namespace list_tree_table_detail

PPC_FUNC(ListTreeTable_Build) {
  using namespace list_tree_table_detail;
  static const data_tables::ItemList items = Items();
  const uint32_t tables[1] = {kLabels};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::ListTreeTable_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::Pool84A628F0_FillPointers,
                           .hook_calls = 1,
                           .tables = tables,
                           .guard_words = kGuardWords,
                           .items = items.items()});
}

}  // namespace guest
