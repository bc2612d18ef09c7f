// The animation data formats of the arcade program's pool objects that the start-up builders produce and the
// object system's animation routines read: the 8-byte `AnimFrameEx` frame, the `FrameExtras` record it
// points to, the `AnimOffsetList` that selects a script, and the object fields the routines use. The 24-byte
// `AnimFrame` is in anim_frame.h. All values are big-endian; each member is a byte offset or a size.
#pragma once

#include <cstdint>

namespace guest::data_images {

// `AnimFrameEx`: the frame of the objects that run the Ex routines.
struct AnimFrameExLayout {
  static constexpr uint32_t duration = 0;        // 16-bit: loaded into the object's frame timer
  static constexpr uint32_t imageWord = 2;       // 16-bit: loaded into the object's image word
  static constexpr uint32_t frameExtras = 4;     // 32-bit: the frame's `FrameExtras` record
  static constexpr uint32_t size = 8;
};

// Bit 15 of a frame's image word: the frame is its script's last, and the 32-bit continue address follows it.
inline constexpr uint16_t kAnimLastFrame = 0x8000;
// A looping script's continue address, behind its last frame.
inline constexpr uint32_t kAnimContinueSize = 4;

// `AnimOffsetList`: signed 16-bit entries, each a script's address minus the list's own.
struct AnimOffsetList {
  static constexpr uint32_t kEntrySize = 2;
};

// `FrameExtras`: three leading 16-bit words read when the frame starts, then the data of the frame-extras
// routine that the object's bytes select.
struct FrameExtras {
  static constexpr uint32_t word0 = 0;  // into D3.w
  static constexpr uint32_t word1 = 2;  // into D4.w
  static constexpr uint32_t word2 = 4;  // into D0.w; with the object's +0x10 it chooses the jump table
  static constexpr uint32_t data = 6;
};

// The fields of a pool object (`ArcadeObject`) that the animation routines use.
namespace ArcadeObject {
inline constexpr uint32_t kExtrasSelect = 0x10;   // byte: with word2, chooses the frame-extras jump table
inline constexpr uint32_t kImageWord = 0x14;      // 16-bit
inline constexpr uint32_t kFrameTimer = 0x18;     // 16-bit
inline constexpr uint32_t kCurrentFrame = 0x1C;   // 32-bit
inline constexpr uint32_t kVariant = 0x21;        // byte: many handlers index their list with it
inline constexpr uint32_t kExtrasRoutine = 0x25;  // byte: the jump table entry (a multiple of 2)
}  // namespace ArcadeObject

}  // namespace guest::data_images
