/*
 * Turns the player's aspect ratio setting into a video mode: the setting's text picks a table row,
 * and that row's ratio gives the width for a fixed height of 720.
 */
#include "src/aspect_ratio.h"

#include <cmath>
#include <string>

#include "runtime/vela/cvar.h"

namespace pugil {

// AspectRatioRowById uses the id as an index, so a row's place has to equal its id.
const AspectRatioRow AspectRatioTable[kAspectRatioCount] = {
    {0, "16:9", "16:9 Original", 16.0 / 9.0},
    {1, "16:10", "16:10", 1.6},
    {2, "21:9", "21:9 Ultrawide", 7.0 / 3.0},
    {3, "32:9", "32:9 Super Ultrawide", 32.0 / 9.0},
    {4, "4:3", "4:3", 4.0 / 3.0},
    {5, "5:4", "5:4", 1.25},
};

int32_t ParseAspectRatio(std::string_view key) {
  for (const AspectRatioRow& row : AspectRatioTable) {
    if (row.key == key) return row.id;
  }
  return 0;
}

const AspectRatioRow& AspectRatioRowById(int32_t id) {
  return id >= 0 && id < kAspectRatioCount ? AspectRatioTable[id] : AspectRatioTable[0];
}

int32_t AspectRatioGuestWidth(const AspectRatioRow& row) {
  // 21:9 is stored as 7/3 and gives 1680; 16:10 gives 1152.
  return static_cast<int32_t>(std::lround(row.ratio * 720.0));
}

void ApplyAspectRatioVideoMode() {
  const AspectRatioRow& row = AspectRatioRowById(ParseAspectRatio(vela::cvar::GetFlagByName("pugil_aspect_ratio")));
  vela::cvar::SetFlagByName("video_mode_width", std::to_string(AspectRatioGuestWidth(row)));
  vela::cvar::SetFlagByName("video_mode_height", "720");
}

}  // namespace pugil
