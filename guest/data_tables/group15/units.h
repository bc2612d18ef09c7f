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

inline constexpr uint32_t kLargeDataItems = 271;
inline constexpr uint32_t kLargeDataPoolBlocks = 227;

namespace large_data_image {
std::vector<uint32_t> ItemLengths();  // items 0 to 270 of `LargeDataImage`
std::vector<uint32_t> PoolLengths();  // blocks 0 to 226 of `LargeDataPool`
const PointerTable& ImagePointers();
const PointerTable& PoolPointers();
}  // namespace large_data_image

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
