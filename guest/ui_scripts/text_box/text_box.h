// The text box element's record: the fields its setters and layout use.
#pragma once

#include <cstdint>

namespace guest::text_box {

struct Box {
  static constexpr uint32_t placement_a = 408;  // copied into every run, passed to the text draw
  static constexpr uint32_t placement_b = 412;
  static constexpr uint32_t font = 400;         // font manager entry + 204; its word +0 is the font object
  static constexpr uint32_t run_count = 436;    // s32
  static constexpr uint32_t runs = 444;         // dynamic array of runs
};

}  // namespace guest::text_box
