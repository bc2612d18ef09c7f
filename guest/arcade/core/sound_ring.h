// The sound command ring: 256 records of 16 bytes that the arcade program and its native services write and
// the native sound command processor reads, one record per call.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::sound_ring {

inline constexpr uint32_t kRecords = 0x83CD4058u;
inline constexpr uint32_t kRecordSize = 16, kRecordCount = 256;
inline constexpr uint32_t kWriteIndex = 0x83CD4050u;  // w
inline constexpr uint32_t kReadIndex = 0x83CD204Cu;   // w, the processor's

// Record fields.
inline constexpr uint32_t kFirst = 0, kCommand = 2, kR5Low = 4, kR5High = 6, kR6High = 8, kR6Low = 10;

// The record at index `i`; an index word that holds more than 255 still names a record of the ring.
inline uint32_t Record(uint32_t i) { return GA(kRecords) + kRecordSize * (i & (kRecordCount - 1)); }

// Appends a record at the write index and moves the index on, wrapping at 256; +12..+15 are left as they were.
inline void Append(uint8_t* base, uint32_t first, uint32_t command, uint32_t r5, uint32_t r6) {
  const uint16_t i = vela::Load16(base, GA(kWriteIndex));
  const uint32_t record = Record(i);
  vela::Store16(base, record + kFirst, uint16_t(first));
  vela::Store16(base, record + kCommand, uint16_t(command));
  vela::Store16(base, record + kR5Low, uint16_t(r5));
  vela::Store16(base, record + kR5High, uint16_t(r5 >> 16));
  vela::Store16(base, record + kR6High, uint16_t(r6 >> 16));
  vela::Store16(base, record + kR6Low, uint16_t(r6));
  vela::Store16(base, GA(kWriteIndex), uint16_t((i + 1u) & 0xFFu));
}

}  // namespace guest::arcade::sound_ring
