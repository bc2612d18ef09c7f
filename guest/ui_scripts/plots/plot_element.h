// The plot element's record: an element with key tracks whose series plot the tracks' keys.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest::plots {

namespace plot {
inline constexpr uint32_t kClass = 0x82027860u, kKind = 9, kSize = 1088;
inline constexpr uint32_t kKindField = 20, kBaseWord368 = 368;
inline constexpr uint32_t kWorldMatrix = 400, kPlotMatrix = 464, kTextureMatrix = 528, kColour = 592;
inline constexpr uint32_t kSeries = 624, kSeriesCount = 16, kSeriesSize = 24;
inline constexpr uint32_t kPlotFlags = 1008, kSetting1012 = 1012, kVector1024 = 1024, kDrawMode = 1040;
inline constexpr uint32_t kLineWidth = 1044, kImageName = 1048, kImage = 1052, kLargestPoint = 1056;
inline constexpr uint32_t kSmallestPoint = 1060, kSetting1064 = 1064, kSetting1068 = 1068, kNameHash = 1072;
inline constexpr uint32_t kPointImages = 1076;
inline constexpr uint32_t kFlagStretch = 0x1, kFlagValid = 0x2;
inline constexpr uint32_t kBaseFlags = 112, kBaseFlagDrawn = 0x2, kBaseFlagLayout = 0x10;
inline constexpr uint32_t kTrackCount = 376, kBandFirst = 608, kBandLast = 612;
// Class-table slots: initialise (+4) and read (+40).
inline constexpr uint32_t kOpInitialise = 1, kOpRead = 10;
}  // namespace plot

// KeyTrack, 88 bytes each in the array at element +380.
namespace track {
inline constexpr uint32_t kElementTrackArray = 380, kSize = 88;
inline constexpr uint32_t kFlagReady = 0x1;
inline constexpr uint32_t kKeyCount = 4, kFlags = 8, kTimeFrom = 20, kTimeTo = 24, kValueFrom = 28, kValueTo = 32;
inline constexpr uint32_t kTimeReveal = 60, kValueReveal = 64, kScrollU = 76, kScrollV = 80;
inline constexpr uint32_t kFlagScrollU = 0x200, kFlagScrollV = 0x400;
inline constexpr uint32_t kFlagTimeReveal = 0x80, kFlagValueReveal = 0x100;
}  // namespace track

namespace series {
inline constexpr uint32_t kPresent = 0, kXTrack = 4, kYTrack = 8, kSizeTrack = 12, kImageTrack = 16;
inline constexpr uint32_t kPointCount = 20;
}  // namespace series

// A colour 0xAARRGGBB as the vertices take it, 0xAABBGGRR.
inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16); }

}  // namespace guest::plots

#include "guest/core/call.h"

namespace guest::plots {

// The chart's fields of the layout and the passes.
namespace chart {
inline constexpr uint32_t kDepth = 24, kColour = 160, kLocalMatrix = 288, kSource = 364, kTracks = 380;
inline constexpr uint32_t kXMin = 608, kXMax = 612, kYMin = 616, kYMax = 620;
inline constexpr uint32_t kFlagAbsolute = 0x1;
inline constexpr uint32_t kStaleBits = 0x30;
inline constexpr uint32_t kStackedMode = 3;
}  // namespace chart

// UIChart_Clone(template, definition) -> a new chart copied from the template with its own handler lists,
// no tracks and no texture name of its own (the template's name stays the template's), the definition
// applied through the chart's class table; 0 when no chart can be made.
uint32_t UIChart_Clone(Caller& call, uint8_t* base, uint32_t template_chart, uint32_t definition);

}  // namespace guest::plots
