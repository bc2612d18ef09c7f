// The labels of the image that holds the arcade program's message, sprite-text and tile-picture tables: the
// message offset table and the 63 messages (each followed by a room of 3 bytes a line and 2 more that nothing
// writes), the sprite-text offset table and its 16 texts, the tile-picture offset table and its 43 pictures.
// The arcade program finds the three tables through labels 0, 64 and 81.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/group3/text_tables.h"

namespace guest {

namespace arcade_text_tables_detail {

inline constexpr uint32_t kLabels = text_tables::GridTextTablePointers;
inline constexpr uint32_t kMessageTable = 0x84A44DB8u;  // 64 entries
inline constexpr uint32_t kSpriteTextTable = 0x84A465E2u;  // 16 entries
inline constexpr uint32_t kTileImageTable = 0x84A466E6u;   // 45 entries

struct Message {
  uint16_t length;
  uint8_t lines;
};
inline constexpr std::array<Message, 63> kMessages = {{
    {141, 5}, {141, 5}, {127, 5}, {133, 5}, {129, 5}, {132, 5}, {358, 9}, {389, 10}, {547, 13}, {484, 11},
    {437, 10}, {437, 10}, {13, 1}, {12, 1}, {18, 1}, {17, 1}, {24, 1}, {17, 1}, {24, 1}, {17, 1},
    {24, 1}, {17, 1}, {32, 1}, {32, 1}, {60, 2}, {60, 2}, {29, 1}, {61, 2}, {29, 1}, {61, 2},
    {12, 1}, {18, 1}, {20, 1}, {26, 1}, {20, 1}, {20, 1}, {26, 1}, {20, 1}, {20, 1}, {26, 1},
    {20, 1}, {20, 1}, {26, 1}, {20, 1}, {20, 1}, {13, 1}, {13, 1}, {19, 1}, {19, 1}, {19, 1},
    {19, 1}, {117, 4}, {114, 4}, {114, 4}, {106, 4}, {102, 4}, {105, 4}, {18, 1}, {18, 1}, {136, 3},
    {117, 4}, {27, 1}, {27, 1},
}};
inline constexpr std::array<uint16_t, 16> kSpriteTexts = {10, 10, 10, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 66};
inline constexpr std::array<uint16_t, 43> kTileImages = {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 50, 58, 22, 22, 14,
                                                         14, 14, 12, 50, 58, 58, 26, 26, 14, 14, 32, 24, 32, 24, 24,
                                                         26, 24, 24, 24, 24, 32, 24, 32, 24, 26, 26, 14, 14};

std::vector<uint32_t> Labels() {
  std::vector<uint32_t> labels = {kMessageTable};
  uint32_t at = kMessageTable + 128;
  for (const Message& m : kMessages) {
    labels.push_back(at);
    at += m.length + 3u * m.lines + 2u;
  }
  labels.push_back(kSpriteTextTable);
  at = kSpriteTextTable + 32;
  for (const uint16_t length : kSpriteTexts) {
    labels.push_back(at);
    at += length;
  }
  labels.push_back(kTileImageTable);
  at = kTileImageTable + 90;
  for (const uint16_t length : kTileImages) {
    labels.push_back(at);
    at += length;
  }
  return labels;
}

}  // namespace arcade_text_tables_detail

PPC_FUNC(GridTextTables_InitPointers) {
  (void)ctx;
  InitPair_FillTable(base, arcade_text_tables_detail::kLabels, arcade_text_tables_detail::Labels());
}

}  // namespace guest
