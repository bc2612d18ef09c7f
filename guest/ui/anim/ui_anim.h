// UIAnim: the animation record of the screen elements (definitions and instances share the layout).
#pragma once

#include <cstdint>

namespace guest::ui_anim {

inline constexpr uint32_t kTracks = 0x08;       // five key arrays (or 0)
inline constexpr uint32_t kEventLists = 0x1C;   // three event arrays (or 0)
inline constexpr uint32_t kFlags = 0x28;
inline constexpr uint32_t kTotalTime = 0x2C;    // float
inline constexpr uint32_t kTime = 0x30;         // float
inline constexpr uint32_t kRate = 0x34;         // float
inline constexpr uint32_t kCopiedWord = 0x38;
inline constexpr uint32_t kTrackCount = 5, kEventListCount = 3;

// The flag word: while stopped the step does not advance the animation.
inline constexpr uint32_t kFlagAtEnd = 0x1u, kFlagStopped = 0x2u;

// A key array keeps the value type of its keys in this byte.
inline constexpr uint32_t kKeyArrayValueType = 0x1C;
// UIAnim_TrackValueType: one byte per key-track index.
inline constexpr uint32_t kTrackValueTypes = 0x8483387Cu;

inline constexpr int32_t kBadIndex = -1, kNoArray = -2;

}  // namespace guest::ui_anim
