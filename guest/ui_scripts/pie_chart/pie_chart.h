// The pie chart element's record, its constants in the game's data, and its copy from a template, which has
// no guest address of its own (the element factory reaches it through the class table).
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::pie_chart {

// The element, 576 bytes.
inline constexpr uint32_t kSize = 576, kClass = 0x820277B4u, kKind = 9;
inline constexpr uint32_t kKindField = 20, kDepth = 24, kFlags = 112, kColour = 160, kLocalMatrix = 288;
inline constexpr uint32_t kSource = 364, kClassWord = 368, kHighlight = 372, kTrackCount = 376, kTracks = 380;
inline constexpr uint32_t kWorldMatrix = 400, kTextureMatrix = 464, kTint = 528, kShownTrack = 544;
inline constexpr uint32_t kPieFlags = 548, kDrawMode = 552, kLineWidth = 556, kNameHash = 560, kImages = 564;
inline constexpr uint32_t kFlagDraws = 0x2, kFlagLayoutStale = 0x10;
inline constexpr uint32_t kReady = 0x40000000u;
// The element's operations: initialise (+4) and read from a definition (+40).
inline constexpr uint32_t kOpInitialise = 1, kOpRead = 10;

// The 88-byte track records the element shows.
inline constexpr uint32_t kTrackSize = 88, kTrackKeys = 4, kTrackFlags = 8, kTrackTotal = 32;
inline constexpr uint32_t kTrackReveal = 60, kTrackRevealValue = 64;
inline constexpr uint32_t kTrackLoaded = 0x1, kTrackShown = 0x10;

// PointTrack_SumY(track): the sum of the track's y values over its points, from the zero constant, raised to
// the smallest total the game allows when it is not above it, stored at +32.
void PointTrack_SumY(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t track);
inline constexpr uint32_t kSmallestTotal = 0x8202478Cu;

// UIPieChart_Clone(template, definition) -> a new element copied from the template with its own handler
// lists and no tracks, the definition applied; 0 when no element can be made.
uint32_t UIPieChart_Clone(Caller& call, uint8_t* base, uint32_t template_element, uint32_t definition);

}  // namespace guest::pie_chart
