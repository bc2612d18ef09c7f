// Where the shared animation image, its address tables, its templates and its guard words lie (image A).
#pragma once

#include <cstdint>

#include "guest/data_tables/anim_frame.h"

namespace guest::shared_image_layout {

// `SharedAnimImage`: 23,090 bytes, item 0 first; the items follow each other without a gap.
inline constexpr uint32_t kSharedAnimImage = 0x84855A08u;
inline constexpr uint32_t kSharedAnimImageSize = 23090;
// `SharedImage_ItemTable` (the record table, `SharedImageRecordTable`): 120 longs, the address of item k.
inline constexpr uint32_t kSharedImage_ItemTable = 0x83A4F5A0u;
inline constexpr uint32_t kSharedImageRecordTable = kSharedImage_ItemTable;
// `SharedImage_PartTable` (the blob table, `SharedImageBlobTable`): 131 longs, the address of part j, which
// lies in `SharedImage_Parts` (3,216 bytes, the parts back to back).
inline constexpr uint32_t kSharedImage_PartTable = 0x83A4F394u;
inline constexpr uint32_t kSharedImageBlobTable = kSharedImage_PartTable;
inline constexpr uint32_t kSharedImage_Parts = 0x8485B440u;
inline constexpr uint32_t kSharedImage_PartsSize = 3216;
inline constexpr uint32_t kParts = 131;
inline constexpr uint32_t kItems = 120;
// An `AnimFrame` record is 24 bytes; an `AnimList` is a run of 16-bit offsets closed by 0x0000.
inline constexpr uint32_t kAnimFrameSize = data_images::AnimFrameLayout::size;
inline constexpr uint32_t kAnimLists[13] = {0, 7, 11, 20, 27, 40, 55, 64, 71, 74, 77, 90, 105};
inline constexpr uint32_t kFrameBytes = 576;         // the routine's stack frame
inline constexpr uint32_t kCopyWords = 80;           // first frame word holding a copy's destination
inline constexpr uint32_t kByteCopiedItem = 71;      // the one item copied a byte at a time
inline constexpr uint32_t kGuardWords[4] = {0x8485C178u, 0x8485C138u, 0x8485C118u, 0x8485C0E0u};

// Where each item's template lies: frame items in the executable's initialised data, lists in BSS.
inline constexpr uint32_t kTemplates[kItems] = {
    0x8485C170u, 0x83A551F4u, 0x83A55190u, 0x83A55174u, 0x83A55110u, 0x83A550F4u, 0x83A55090u, 0x8485C168u,
    0x83A54F08u, 0x83A54D80u, 0x83A54BF8u, 0x8485C154u, 0x83A54920u, 0x83A54588u, 0x83A54130u, 0x83A54038u,
    0x83A53DF0u, 0x83A53B30u, 0x83A537E0u, 0x83A536E8u, 0x8485C14Cu, 0x83A53688u, 0x83A53620u, 0x83A535C0u,
    0x83A53558u, 0x83A534F8u, 0x83A53490u, 0x8485C13Cu, 0x83A53474u, 0x83A53308u, 0x83A532ECu, 0x83A53180u,
    0x83A53164u, 0x83A52FF8u, 0x83A52FDCu, 0x83A52E70u, 0x83A52E54u, 0x83A52CE8u, 0x83A52CCCu, 0x83A52B60u,
    0x8485C128u, 0x83A52B18u, 0x83A529F0u, 0x83A529A8u, 0x83A52880u, 0x83A52838u, 0x83A52710u, 0x83A52500u,
    0x83A524E0u, 0x83A52498u, 0x83A52370u, 0x83A52328u, 0x83A52200u, 0x83A521B8u, 0x83A52090u, 0x8485C11Cu,
    0x83A52074u, 0x83A51E90u, 0x83A51E74u, 0x83A51C90u, 0x83A51C74u, 0x83A51A90u, 0x83A519E8u, 0x83A519C8u,
    0x8485C110u, 0x83A51968u, 0x83A518D0u, 0x83A51870u, 0x83A517D8u, 0x83A51778u, 0x83A516E0u, 0x8485C10Cu,
    0x83A51698u, 0x83A51570u, 0x8485C104u, 0x83A51118u, 0x83A51020u, 0x8485C0F4u, 0x83A51004u, 0x83A50FA0u,
    0x83A50F84u, 0x83A50F20u, 0x83A50F04u, 0x83A50EA0u, 0x83A50E84u, 0x83A50E20u, 0x83A50E04u, 0x83A50DA0u,
    0x83A50D84u, 0x83A50D20u, 0x8485C0E4u, 0x83A50CD8u, 0x83A50BB0u, 0x83A50B68u, 0x83A50A40u, 0x83A509F8u,
    0x83A508D0u, 0x83A506C0u, 0x83A506A0u, 0x83A50658u, 0x83A50530u, 0x83A504E8u, 0x83A503C0u, 0x83A50378u,
    0x83A50250u, 0x8485C0D0u, 0x83A50208u, 0x83A500E0u, 0x83A50098u, 0x83A4FF70u, 0x83A4FF28u, 0x83A4FE00u,
    0x83A4FBF0u, 0x83A4FBD0u, 0x83A4FB88u, 0x83A4FA60u, 0x83A4FA18u, 0x83A4F8F0u, 0x83A4F8A8u, 0x83A4F780u};

}  // namespace guest::shared_image_layout
