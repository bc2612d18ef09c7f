// The engine heap record and its block allocator, shared by the heap routines and their tests' model.
#pragma once

#include <cstdint>

namespace guest::engine_heap {

// EngineHeap record (916 bytes).
inline constexpr uint32_t kRecordSize = 916;
inline constexpr uint32_t kMaxFast = 0;
inline constexpr uint32_t kFastBins = 4;
inline constexpr uint32_t kTop = 48;
inline constexpr uint32_t kLastRemainder = 52;
inline constexpr uint32_t kBinMap = 824;
inline constexpr uint32_t kTrimThreshold = 840;
inline constexpr uint32_t kTopPad = 844;
inline constexpr uint32_t kMapThreshold = 848;
inline constexpr uint32_t kMapCountLimit = 856;
inline constexpr uint32_t kPageSize = 864;
inline constexpr uint32_t kBreakProperties = 868;
inline constexpr uint32_t kMappedBytes = 872;
inline constexpr uint32_t kBreakBytes = 876;
inline constexpr uint32_t kBreakBytesPeak = 880;
inline constexpr uint32_t kTotalBytesPeak = 888;
inline constexpr uint32_t kRegionStart = 892;
inline constexpr uint32_t kRegionLength = 896;
inline constexpr uint32_t kRegionEnd = 900;
inline constexpr uint32_t kRegionEndCopy = 904;
inline constexpr uint32_t kCurrentBreak = 908;
inline constexpr uint32_t kMarker = 912;

inline constexpr uint32_t kMarkerInit = 0x696E6974u;     // "init"
inline constexpr uint32_t kMarkerDestroyed = 0x646E6974u;  // "dnit"

// Max-fast word flags.
inline constexpr uint32_t kAnyChunks = 1;
inline constexpr uint32_t kFastChunks = 2;

// Chunk head flags.
inline constexpr uint32_t kPrevInUse = 1;
inline constexpr uint32_t kMapped = 2;

inline constexpr uint32_t kMinChunk = 16;
inline constexpr uint32_t kSmallLimit = 256;
inline constexpr uint32_t kConsolidateSize = 0x20000;
inline constexpr uint32_t kRefusedRequest = 0xFFFFFFDFu;
inline constexpr uint32_t kBreakFailed = 0xFFFFFFFFu;

// Shared by every heap: the bytes of all chunks released.
inline constexpr uint32_t kHeapFreedBytes = 0x847F9CC8u;

// Chunk size for a request of `bytes`.
constexpr uint32_t RequestToChunk(uint32_t bytes) { return (bytes + 19u) & ~15u; }

// Bin index 32..95 of a large chunk size.
constexpr uint32_t Heap_LargeBinIndex(uint32_t size) {
  const uint32_t x = size >> 8;
  if (x >= 0x10000u) return 95;
  uint32_t m = 0;
  while ((x >> (m + 1)) != 0) ++m;
  return 32 + 4 * m + ((size >> (m + 6)) & 3u);
}

}  // namespace guest::engine_heap
