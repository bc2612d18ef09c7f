// The text box element's record: the fields its setters and layout use.
#pragma once

#include <cstdint>

namespace guest::text_box {

struct Box {
  static constexpr uint32_t capacity = 372;     // bytes of each text buffer
  static constexpr uint32_t string_id = 376;    // s32, -1 for plain text
  static constexpr uint32_t source = 380;       // source text buffer
  static constexpr uint32_t display = 384;      // display buffer
  static constexpr uint32_t markup = 396;       // markup list of the text, 0 for none
  static constexpr uint32_t part0 = 432;        // decoration part drawn below the text
  static constexpr uint32_t part1 = 484;
  static constexpr uint32_t part2 = 488;
  static constexpr uint32_t placement_a = 408;  // copied into every run, passed to the text draw
  static constexpr uint32_t placement_b = 412;
  static constexpr uint32_t font = 400;         // font manager entry + 204; its word +0 is the font object
  static constexpr uint32_t run_count = 436;    // s32
  static constexpr uint32_t runs = 444;         // dynamic array of runs
};

}  // namespace guest::text_box
