// The toolbox that compares rollback saved states: the state's layout as named regions, per-region hashes,
// byte comparison, runs of differing bytes, and the fixed log lines that report them. A saved state is 236,872
// bytes of guest blocks in a fixed order, optionally followed by extension blocks of the host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pugil::netplay {

// Offsets of the regions of a saved state; the host state's 4 bytes end the guest part.
inline constexpr size_t kStateArenaOffset = 0;
inline constexpr size_t kStateGlobalsOffset = 0x10000;
inline constexpr size_t kStateInputTableOffset = 0x39A00;
inline constexpr size_t kStateInputTableBytes = 624;
inline constexpr size_t kStateHostOffset = 0x39D44;
inline constexpr size_t kSavedStateBytes = 236872;

inline constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t Fnv1a64(std::span<const uint8_t> bytes);
// The 64-bit hash folded to 32 bits: the low half of (h >> 32) ^ h.
inline uint32_t FoldHash(uint64_t h) { return static_cast<uint32_t>((h >> 32) ^ h); }

// A complete state holds at least every guest block.
inline bool IsCompleteState(std::span<const uint8_t> state) { return state.size() >= kSavedStateBytes; }

// The seven region hashes in the order arena, globals, table, ring, rng, side, prev; all 0 for a state that is
// not complete. Extension blocks are not hashed.
struct StateRegionHashes {
  static constexpr size_t kCount = 7;
  StateRegionHashes() = default;
  explicit StateRegionHashes(std::span<const uint8_t> state);
  std::array<uint32_t, kCount> hashes{};
  friend bool operator==(const StateRegionHashes&, const StateRegionHashes&) = default;
};

// The names the region hashes go by in log lines, in order.
extern const std::array<const char*, StateRegionHashes::kCount> kRegionHashNames;

struct StateComparison {
  bool equal = true;
  size_t first = 0;
  size_t differing = 0;
  uint64_t hash_a = 0;
  uint64_t hash_b = 0;
};

struct DiffRun {
  size_t offset = 0;
  size_t length = 0;
  friend bool operator==(const DiffRun&, const DiffRun&) = default;
};

struct DiffRunList {
  std::vector<DiffRun> runs;
  size_t total = 0;
};

// "arena=XXXXXXXX globals=..." or "unavailable" for a state that is not complete.
std::string RegionHashSummary(std::span<const uint8_t> state);
// The region and the offset inside it, "globals+0x10"; from the host state on "host+0x..".
std::string DescribeStateOffset(size_t offset);
// limit 0 compares everything, and then a difference in length makes the states unequal.
StateComparison CompareStateBytes(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t limit);
std::string ComparisonLine(uint32_t frame, const std::string& label, const StateComparison& comparison);
// A copy for comparing two peers' frame-zero states: only the guest blocks, and of the input table only the ten
// words that both peers hold alike.
std::vector<uint8_t> MaskStateForComparison(std::span<const uint8_t> state);
// Runs of differing bytes over the common length; equal stretches shorter than gap are absorbed into a run.
DiffRunList DiffRuns(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t gap, size_t maximum);
std::string DiffRunsLine(uint32_t frame, const std::string& label, uint32_t base, const DiffRunList& runs);

}  // namespace pugil::netplay
