// The screen-set image whose objects exist as data and are made live in place by storing their class tables,
// and the set-up steps that have no known address of their own.
#pragma once

#include <cstdint>

namespace guest::value_tables {

// The image: its 48-byte records {array, count}, the element vector {data +16, count +28}, the embedded object.
inline constexpr uint32_t kImageRecords = 0, kImageRecordCount = 4, kImageElements = 16, kImageElementCount = 28,
                          kImageObject = 52, kRecordBytes = 48;
// An element's type word, and the class tables of the game image by type.
inline constexpr uint32_t kElementType = 8;
inline constexpr uint32_t kClassBaseElement = 0x82028EB8u, kClassType4 = 0x8202900Cu, kClassRecord48 = 0x82029028u;

// The class tables of a type-4 element and of a 48-byte record, stored at the object's first word.
void ScreenSetImage_InitType4(uint8_t* base, uint32_t object);
void ScreenSetImage_InitRecord48(uint8_t* base, uint32_t object);

}  // namespace guest::value_tables
