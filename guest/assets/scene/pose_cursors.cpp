// The key cursors of a pose: put back on each track's first key, and moved forward to the pose's current time
// converted to the 16-bit key positions that cover the animation's duration.
//
// The forward scan relies on each track ending in a key at or past every position it is asked for. A track
// of the game's data that has none would send the scan through memory for as long as no 16-bit word there is
// large enough; it stops after 65,536 keys, more than a track of distinct 16-bit positions can hold.
#include <cmath>
#include <cstdint>

#include "guest/assets/scene/routines.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_pose_cursors_detail {

constexpr uint32_t kLayout = 4, kTracks = 16, kAnimation = 20, kTime = 36, kCursors = 40;
constexpr uint32_t kDuration = 32, kTrackTable = 36, kTrackEntrySize = 8;
constexpr uint32_t kScale = 0x8200E1DCu, kRounding = 0x82000AD8u;
constexpr uint32_t kMaxKeysPerScan = 0x10000u;

struct KeyLayout {
  uint32_t size;
  uint32_t next_position;  // from the cursor: the next key's position
};
constexpr KeyLayout kLayouts[2] = {{16, 16 + 6}, {8, 8 + 0}};

// The time as a key position: time ÷ duration scaled, rounded half away from zero, clamped to 0..65535.
uint32_t KeyPosition(const uint8_t* base, uint32_t pose, uint32_t animation) {
  const double q = DivS(vela::LoadFloat(base, pose + kTime), vela::LoadFloat(base, animation + kDuration));
  const double p = MulS(vela::LoadFloat(base, GA(kScale)), q);
  const double rounding = std::copysign(double(vela::LoadFloat(base, GA(kRounding))), p);
  const int32_t whole = TruncToS32(AddS(p, rounding));
  return whole < 0 ? 0u : whole > 65535 ? 65535u : uint32_t(whole);
}

}  // namespace scene_pose_cursors_detail

PPC_FUNC(Pose_ResetKeyCursors) {
  using namespace scene_pose_cursors_detail;
  const uint32_t pose = ctx.r3.u32;
  const uint32_t animation = vela::Load32(base, pose + kAnimation);
  for (int32_t i = 0; i < vela::LoadS32(base, pose + kTracks); ++i) {
    const uint32_t table = animation + vela::Load32(base, animation + kTrackTable);
    const uint32_t first = vela::Load32(base, table + kTrackEntrySize * uint32_t(i));
    vela::Store32(base, pose + kCursors + 4 * uint32_t(i), animation + first);
  }
}

PPC_FUNC(Pose_SeekKeyCursors) {
  using namespace scene_pose_cursors_detail;
  const uint32_t pose = ctx.r3.u32;
  const uint32_t layout_code = vela::Load32(base, pose + kLayout);
  if (layout_code > 1) return;
  const KeyLayout layout = kLayouts[layout_code];
  const uint32_t animation = vela::Load32(base, pose + kAnimation);
  const uint32_t position = KeyPosition(base, pose, animation);
  for (int32_t i = 0; i < vela::LoadS32(base, pose + kTracks); ++i) {
    const uint32_t word = pose + kCursors + 4 * uint32_t(i);
    uint32_t cursor = vela::Load32(base, word);
    for (uint32_t steps = 0; steps < kMaxKeysPerScan && position > vela::Load16(base, cursor + layout.next_position);
         ++steps) {
      cursor += layout.size;
      vela::Store32(base, word, cursor);
    }
  }
}

}  // namespace guest
