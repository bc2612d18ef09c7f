// The `AnimFrame` record of the fighters' data images and the shared animation image: 24 bytes, big-endian,
// no gap between fields, as the start-up builders write it and the arcade fight program reads it. Each member
// is the byte offset of its field.
#pragma once

#include <cstdint>

namespace guest::data_images {

struct AnimFrameLayout {
  static constexpr uint32_t duration = 0;        // 16-bit: frames the picture is held
  static constexpr uint32_t imageWord = 2;       // 16-bit: end bit 15, cue code 14..8, frame event 7..0
  static constexpr uint32_t blobAddress = 4;     // 32-bit: the frame's blob (sprite layout)
  static constexpr uint32_t boxIndex0 = 8;       // 8-bit signed: box of category 0
  static constexpr uint32_t boxIndex1 = 9;       // 8-bit signed: box of category 1
  static constexpr uint32_t boxIndex2 = 10;      // 8-bit signed: box of category 2
  static constexpr uint32_t spare11 = 11;        // 8-bit
  static constexpr uint32_t boxIndex3 = 12;      // 8-bit signed: box of category 3
  static constexpr uint32_t boxIndex4 = 13;      // 8-bit signed: box of category 4
  static constexpr uint32_t companionAnim = 14;  // 8-bit: the companion object's animation
  static constexpr uint32_t drawOrderKey = 15;   // 8-bit: draw order against the other objects
  static constexpr uint32_t holdPosition = 16;   // 8-bit: hold position against the opponent
  static constexpr uint32_t hitParam = 17;       // 8-bit: hit handling
  static constexpr uint32_t endStateFlag = 18;   // 8-bit flag
  static constexpr uint32_t flipBits = 19;       // 8-bit
  static constexpr uint32_t flipShift = 20;      // 8-bit
  static constexpr uint32_t overlayIndex = 21;   // 8-bit
  static constexpr uint32_t opponentFlag = 22;   // 8-bit flag
  static constexpr uint32_t actionCode = 23;     // 8-bit, tested for its sign: a cue to the move programs
  static constexpr uint32_t size = 24;
};

}  // namespace guest::data_images
