// The aspect ratios the player can choose for the game, and the video mode each one gives the game.
#pragma once

#include <cstdint>
#include <string_view>

namespace pugil {

struct AspectRatioRow {
  int32_t id;
  std::string_view key;    // the value of the flag pugil_aspect_ratio
  std::string_view label;  // the text the launcher and the logs show
  double ratio;            // width / height
};

inline constexpr int32_t kAspectRatioCount = 6;
extern const AspectRatioRow AspectRatioTable[kAspectRatioCount];

// The row id whose key equals the text exactly (case-sensitive, no trimming); any other text gives 0 (16:9).
int32_t ParseAspectRatio(std::string_view key);
// The row of an id; ids outside the table give the 16:9 row.
const AspectRatioRow& AspectRatioRowById(int32_t id);
// The game's render width for a row at a height of 720: ratio x 720, rounded half away from zero.
int32_t AspectRatioGuestWidth(const AspectRatioRow& row);

// Sets video_mode_width and video_mode_height from pugil_aspect_ratio.
void ApplyAspectRatioVideoMode();

}  // namespace pugil
