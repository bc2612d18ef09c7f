// Names shared by the background plane routines: the three plane objects in the fixed area of the work RAM,
// their fields, and the work RAM scroll words and limits they keep.
#pragma once

#include <cstdint>

namespace guest::arcade::fight_frame::plane {

// The plane objects (work RAM offsets) and the fixed object after them.
inline constexpr uint32_t kPlane1 = 0xF00, kPlane2 = 0xF80, kPlane3 = 0x1000, kFixedObject = 0x1080;

// Plane object fields.
inline constexpr uint32_t kActive = 0x00, kState = 0x02, kSubState = 0x03, kStep = 0x04;
inline constexpr uint32_t kX = 0x08, kY = 0x0C;  // l, 16.16; the words are the pixels
inline constexpr uint32_t kEdgeX = 0x1E, kEdgeY = 0x1F;
inline constexpr uint32_t kDirectionX = 0x24, kDirectionY = 0x25;
inline constexpr uint32_t kModeX = 0x2A, kModeY = 0x2B;
inline constexpr uint32_t kMoveX = 0x30, kMoveY = 0x32;  // w
inline constexpr uint32_t kHold = 0x42;
inline constexpr uint32_t kRiseVelocity = 0x70, kRiseAcceleration = 0x72;  // w
inline constexpr uint32_t kRiseCountdown = 0x78;
inline constexpr uint32_t kStage12Y = 0xA6;  // w, plane 3

inline constexpr uint8_t kTowardsHigherX = 4, kTowardsLowerX = 0x0C;
inline constexpr uint8_t kTowardsHigherY = 0, kTowardsLowerY = 8;

// Work RAM.
inline constexpr uint32_t kOffsetY1 = 0x28, kOffsetY2 = 0x2A, kOffsetY3 = 0x2C;
inline constexpr uint32_t kScroll1X = 0x30, kScroll1Y = 0x32, kScroll2X = 0x34, kScroll2Y = 0x36;
inline constexpr uint32_t kScroll3X = 0x38, kScroll3Y = 0x3A;
inline constexpr uint32_t kStage = 0x480;
inline constexpr uint32_t kCameraLowX = 0x486, kCameraHighX = 0x488;  // w
inline constexpr uint32_t kLowY = 0x48A, kHighY = 0x48C;              // w, plane 2's y limits
inline constexpr uint32_t kMode = 0x496;
inline constexpr uint32_t kRisen = 0x4E1;
inline constexpr uint32_t kStageStarted = 0x541;
inline constexpr uint32_t kRiseAtOnce = 0x542;  // w
inline constexpr uint32_t kNoFollowY = 0x58E;   // w
inline constexpr uint32_t kCatchInProgress = 0x590;
inline constexpr uint32_t kFollowXMove = 0x6D2;  // w
inline constexpr uint32_t kCameraX = kPlane2 + kX, kCameraY = kPlane2 + kY;
inline constexpr uint32_t kCameraDirectionX = kPlane2 + kDirectionX, kCameraDirectionY = kPlane2 + kDirectionY;
inline constexpr uint32_t kCameraMoveY = kPlane2 + kMoveY;
inline constexpr uint32_t kFollowOffsetA = kFixedObject + 0x14, kFollowOffsetB = kFixedObject + 0x18;  // w

inline constexpr uint16_t kStageWideY = 12, kStageScroll1Note = 15;

}  // namespace guest::arcade::fight_frame::plane
