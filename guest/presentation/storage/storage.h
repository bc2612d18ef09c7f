// The storage units and save files of the game: the guest globals both halves share.
#pragma once

#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/presentation/storage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_storage {

// SlotTableState.
inline constexpr uint32_t kLastUnit = 0x83B84928u, kLastHadData = 0x83B8492Cu, kLastDone = 0x83B84930u,
                          kSpare = 0x83B84934u, kPhase = 0x83B84938u, kBusy = 0x83B8493Cu,
                          kPendingMask = 0x83B84940u, kTargetUnit = 0x83B84944u, kMountedUnit = 0x83B84948u;
inline constexpr uint32_t kStorageBusyFlag = 0x83CA6CAFu;

// The table of eight 44-byte unit records.
inline constexpr uint32_t kSlotTable = 0x83B84950u, kRecordSize = 44, kUnits = 8;
// The words run up to offset 35; the file information follows as a halfword at 36 and six bytes at
// 38, ending exactly at the record size of 44.
inline constexpr uint32_t kHandle = 0, kKind = 4, kStatus = 8, kCapacity = 12, kSecond = 16, kFile0State = 20,
                          kFile1State = 24, kFreeSpace = 28, kQuery1 = 32, kInfoWord = 36, kInfoBytes = 38;
inline constexpr uint32_t kKindMounted = 1, kKindAbsent = 2, kKindAttached = 18;
// Read as signed this is -65536, so it cannot be confused with 0 for success or with kRemoved.
inline constexpr uint32_t kNotProbed = 0xFFFF0000u;
inline constexpr int32_t kRemoved = -255, kFileAbsent = -251;
inline constexpr uint32_t kFileStateAbsent = 1, kFileStatePresent = 2;

// Game data.
inline constexpr uint32_t kIdlePattern = 0x83A20F20u, kWorkingPattern = 0x83A20FE0u;
// The spacing leaves room for eight display words (0x20 bytes) and then two 16-byte descriptors
// before kFileNeeds.
inline constexpr uint32_t kDisplayEntries = 0x83A21220u, kFileDescriptors = 0x83A21240u,
                          kDescriptorSize = 16, kFileNeeds = 0x83A21260u;
// Unpacked at eight bytes per pattern byte, the picture takes 0x600 bytes and ends just where
// kIdlePattern starts, so a larger kPatternBytes would overwrite the patterns.
inline constexpr uint32_t kUnitPicture = 0x83A20920u, kPatternBytes = 192;

// There is no range check, so callers keep the unit below kUnits. Unit 3 lies 132 bytes in, at
// 0x83B849D4 before GA is applied.
inline uint32_t Record(uint32_t unit) { return GA(kSlotTable) + kRecordSize * unit; }
inline uint32_t Descriptor(uint32_t file) { return GA(kFileDescriptors) + kDescriptorSize * file; }
using guest_values::SetWord;
using guest_values::SignedWord;
using guest_values::Word;

// The file information a storage service returns: bytes 10 to 17 of its record into a unit record's +36..+43.
inline void CopyFileInformation(uint8_t* base, uint32_t record, uint32_t information) {
  vela::Store16(base, record + kInfoWord, vela::Load16(base, information + 10));
  vela::GuestCopy(base, record + kInfoBytes, information + 12, 6);
}
// Zeroes the same eight bytes that CopyFileInformation fills, so a record never keeps details of a
// file that is gone.
inline void ClearFileInformation(uint8_t* base, uint32_t record) {
  vela::Store16(base, record + kInfoWord, 0);
  vela::GuestFill(base, record + kInfoBytes, 0, 6);
}

}  // namespace guest::presentation_storage
