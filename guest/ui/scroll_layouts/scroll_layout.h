// The scroll layout record (kind 10, 0x2F0 bytes) and its two 96-byte axes.
#pragma once

#include <cstdint>

namespace guest::scroll_layout {

// The element fields the layout uses.
inline constexpr uint32_t kElementFlags = 0x70, kElementEnabled = 0x1;
inline constexpr uint32_t kFlagCurrentEntry = 0x00200000;

// The layout: the X axis (columns), the Y axis (rows), the base position, the entry array and current entry.
inline constexpr uint32_t kAxisX = 0x190, kAxisY = 0x1F0, kBasePosition = 0x260, kEntries = 0x28C,
                          kCurrentEntry = 0x290;
// An entry: its element.
inline constexpr uint32_t kEntryElement = 0x80;

// An axis: step vector, count, window length, window start, current index, flags.
inline constexpr uint32_t kStep = 0x00, kCount = 0x40, kWindowLength = 0x44, kWindowStart = 0x48, kCurrent = 0x4C,
                          kAxisFlags = 0x50;
inline constexpr uint32_t kAxisWraps = 0x1000;
inline constexpr uint32_t kAxisColumns = 0, kAxisRows = 1;

// The dynamic array: element count +0x0, slot bound +0x4.
inline constexpr uint32_t kArrayCount = 0x0, kArrayCapacity = 0x4;

// Game data: the vector added to every scale, and the message of a clamped axis count.
inline constexpr uint32_t kScaleBias = 0x8200DAF0u, kAxisCountClamped = 0x820276F0u;

}  // namespace guest::scroll_layout

namespace guest::scroll_layout {

// The element tree and the fields the child operations use.
inline constexpr uint32_t kFirstChild = 0x164, kNextSibling = 0x168, kKindWord = 0x14;
inline constexpr uint32_t kTextKind = 1, kElementVisible = 0x2;
inline constexpr uint32_t kSlotDraw = 5;
inline constexpr uint32_t kScrollAnimStart = 0x82000AA0u;
inline constexpr int32_t kEveryEntry = -1;

}  // namespace guest::scroll_layout

namespace guest::scroll_layout {

// Navigation: flag 0x100 reads the directions from button set A; the step value handed to the entries.
inline constexpr uint32_t kFlagButtonSetA = 0x100, kStepValue = 0x180;
inline constexpr uint32_t kUIInputPtr = 0x8480BD30u;
inline constexpr uint32_t kPadUp = 0x2, kStickUp = 0x8000, kPadDown = 0x4, kStickDown = 0x10000, kPadLeft = 0x8,
                          kStickLeft = 0x20000, kPadRight = 0x10, kStickRight = 0x40000, kPadAccept = 0x80;
inline constexpr uint32_t kMsgLeftEntry = 0xD5056A23u, kMsgEnteredEntry = 0x883FA8C4u, kMsgAccepted = 0x5D71762Du;

}  // namespace guest::scroll_layout
