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
  static constexpr uint32_t kSize = 560;
  static constexpr uint32_t flags = 112;        // element flags
  static constexpr uint32_t position = 128;     // x, y, z
  static constexpr uint32_t size = 144;         // width, height, depth
  static constexpr uint32_t colour = 160;       // default text colour, four floats
  static constexpr uint32_t origin = 336;       // content origin x, y
  static constexpr uint32_t string_table = 368; // the secondary string table of the box's texts
  static constexpr uint32_t lookback = 388;     // s32, characters the word wrap searches back for a space
  static constexpr uint32_t spacing = 392;      // line spacing factor
  static constexpr uint32_t font_scale = 404;
  static constexpr uint32_t rect = 416;         // left, top, right, bottom
  static constexpr uint32_t run_capacity = 440; // s32
  static constexpr uint32_t scroll_x = 448;
  static constexpr uint32_t scroll_y = 456;     // vertical scroll offset, never above 0
  static constexpr uint32_t scroll_low = 460;   // lowest vertical scroll offset
  static constexpr uint32_t line_breaks = 464;  // s32
  static constexpr uint32_t total_height = 468;
  static constexpr uint32_t widest = 472;
  static constexpr uint32_t bar_width = 476;    // s32
  static constexpr uint32_t reserve = 480;      // s32, bottom reserve height
  static constexpr uint32_t part3 = 492;
  // Element flags.
  static constexpr uint32_t kMatrixStale = 0x08;
  static constexpr uint32_t kMatrixChanged = 0x10;
  static constexpr uint32_t kSecondButtons = 0x100;
  static constexpr uint32_t kBlendShared = 0x800;
  static constexpr uint32_t kRelayoutOnDemand = 0x2000;
  static constexpr uint32_t kScrollable = 0x10000;
  static constexpr uint32_t kBottomReserve = 0x20000;
};

// A run of the text box: an element constructed in place in the box's run array.
struct Run {
  static constexpr uint32_t kSize = 464;
  static constexpr uint32_t position = 128;
  static constexpr uint32_t scale = 144;
  static constexpr uint32_t colour = 160;
  static constexpr uint32_t local_matrix = 288;
  static constexpr uint32_t visible = 368;
  static constexpr uint32_t needs_clip = 372;
  static constexpr uint32_t font = 376;
  static constexpr uint32_t placement_a = 380;
  static constexpr uint32_t placement_b = 384;
  static constexpr uint32_t text = 388;
  static constexpr uint32_t world_matrix = 400;
};

// The element method slots the box calls: the base initialiser, release, per-frame update and render; and the
// font object's measuring slot.
inline constexpr uint32_t kInitSlot = 1, kReleaseSlot = 4, kUpdateSlot = 5, kRenderSlot = 6;
inline constexpr uint32_t kFontMeasureSlot = 2;

}  // namespace guest::text_box
