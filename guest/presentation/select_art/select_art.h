// The guest globals of the select and versus screens' art: the six art slot words, the art command ring and
// the block the resets clear, and the data files' name table.
#pragma once

#include <cstdint>

namespace guest::presentation_select_art {

// Data file names, one 32-bit guest address per file number.
inline constexpr uint32_t kFileNameTable = 0x83A22048u;

// The art slot words (16-bit signed: the selection last loaded, -1 for none). Slots 3 and 4 are the ones the
// art loading thread fills; the others only ever hold -1 once a request has run.
inline constexpr uint32_t kArtSlots[6] = {0x83BE9530u, 0x83BE9532u, 0x83BE9534u,
                                          0x83BE9538u, 0x83BE953Au, 0x83BE953Cu};
inline constexpr uint16_t kNoSelection = 0xFFFF;

// The art command ring: 128 entries of 8 bytes (+0 op, +2 value, +4 guest address), its write index and
// its push count.
inline constexpr uint32_t kRing = 0x83BE9620u, kRingEntries = 128, kRingEntrySize = 8;
inline constexpr uint32_t kRingIndex = 0x83BE9A53u, kRingCount = 0x83BE9A54u;
inline constexpr uint16_t kOpLoad = 0, kOpMark = 0xFFFE;

// The block's open file handle, closed by the resets.
inline constexpr uint32_t kOpenHandle = 0x83BE9A38u;

// The status record of the status callback (+0 status, +4 a second word).
inline constexpr uint32_t kStatusRecord = 0x83CD6278u;
inline constexpr int32_t kStatusReported = -23;

}  // namespace guest::presentation_select_art
