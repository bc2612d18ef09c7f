// The registered HD sprite frames: 6,000 records of 32 bytes, each on the chain of its hash bucket (image
// word + frame word, modulo 512), newest first, linked through +28.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/presentation/art_tables/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_sprite_frames {

constexpr uint32_t kHash = 0x83B84AB0u, kBuckets = 512;
constexpr uint32_t kImageWord = 8, kFrameWord = 10, kNext = 28;
// No chain holds more frames than the table has; a longer walk has met a loop in damaged links.
constexpr uint32_t kMostFrames = 6000;

uint32_t Bucket(uint16_t image, uint16_t frame) { return (uint32_t(image) + uint32_t(frame)) & (kBuckets - 1); }

}  // namespace presentation_sprite_frames

// r3 = a frame whose image and frame words are set: it becomes the head of its bucket's chain.
PPC_FUNC(SpriteFrame_Link) {
  using namespace presentation_sprite_frames;
  const uint32_t frame = ctx.r3.u32;
  const uint32_t head = GA(kHash) + 4 * Bucket(vela::Load16(base, frame + kImageWord), vela::Load16(base, frame + kFrameWord));
  vela::Store32(base, frame + kNext, vela::Load32(base, head));
  vela::Store32(base, head, frame);
}

// r3 = image word: every chained frame of that image is freed (image word 0) and unlinked; the others keep
// their places and order. A chain that runs longer than the frame table is left where the walk stops.
PPC_FUNC(SpriteFrames_PurgeImage) {
  using namespace presentation_sprite_frames;
  const uint16_t image = uint16_t(ctx.r3.u32);
  const uint32_t hash = GA(kHash);
  for (uint32_t b = 0; b < kBuckets; ++b) {
    uint32_t link = hash + 4 * b;  // the word that points at the current frame
    uint32_t frame = vela::Load32(base, link);
    for (uint32_t steps = 0; frame != 0 && steps < kMostFrames; ++steps) {
      const uint32_t next = vela::Load32(base, frame + kNext);
      if (vela::Load16(base, frame + kImageWord) == image) {
        vela::Store16(base, frame + kImageWord, 0);
        vela::Store32(base, link, next);
      } else {
        link = frame + kNext;
      }
      frame = next;
    }
  }
}

}  // namespace guest
