// What the units of this start-up group show their tests: the tables their fillers store and the blocks they
// copy, as the builders run them.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

inline constexpr uint32_t kElementListRecords = 155;
// `ElementListBase`: the word through which the game reaches record 0 of the element-list image.
inline constexpr uint32_t kElementListBase = 0x83E09E44u;

namespace element_list_image {
struct ElementBlock {
  uint32_t address;
  uint32_t source;
  uint32_t size;
};
const std::vector<ElementBlock>& Blocks();
uint32_t BlockOfRecord(uint32_t record);  // b(i)
const PointerTable& Pointers();
}  // namespace element_list_image

}  // namespace guest::data_tables
