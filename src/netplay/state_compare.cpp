/*
 * Finds where two saved game states part and words the answer for a log. One table of regions
 * drives both the per-region hashes and the naming of byte offsets, so a mismatch seen in either
 * can be traced to the same block. Comparison and run finding return plain structs, which the line
 * builders turn into text. Two peers' frame-zero states are to be masked before they are compared.
 * No function keeps anything between calls.
 */
#include "src/netplay/state_compare.h"

#include <fmt/format.h>

#include <algorithm>

namespace pugil::netplay {

namespace {

// The regions are contiguous: each starts where the one before it ends, as in 0x10000 + 0x29A00 =
// 0x39A00, and the last ends at 0x39D48, which is kSavedStateBytes. Resizing one moves every later
// offset and the matching constants in the header.
struct Region {
  size_t offset;
  size_t size;
  const char* offset_name;
};

// The guest regions in state order; the host state and what follows it are named apart.
constexpr std::array<Region, 7> kRegions{{
    {0, 0x10000, "arena"},
    {0x10000, 0x29A00, "globals"},
    {0x39A00, 624, "input_table"},
    {0x39C70, 64, "input_ring"},
    {0x39CB0, 132, "rng"},
    {0x39D34, 16, "side_order"},
    {0x39D44, 4, "host"},
}};

// The words of the input table that both peers hold alike at frame zero: the state, current, previous,
// pressed and released words of the two players' records.
constexpr std::array<size_t, 10> kKeptInputTableWords{0x00, 0x08, 0x0C, 0x10, 0x14, 0x9C, 0xA4, 0xA8, 0xAC, 0xB0};

}  // namespace

// Parallel to kRegions by index, though some labels differ: the region that offsets call host is
// hashed under prev.
const std::array<const char*, StateRegionHashes::kCount> kRegionHashNames{"arena", "globals", "table", "ring",
                                                                          "rng",   "side",    "prev"};

// Each byte is mixed in before the multiplication, the order that defines FNV-1a, and the product
// wraps modulo 2^64. An empty span yields the offset basis.
uint64_t Fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t h = kFnvOffsetBasis;
  for (const uint8_t b : bytes) {
    h ^= b;
    h *= kFnvPrime;
  }
  return h;
}

StateRegionHashes::StateRegionHashes(std::span<const uint8_t> state) {
  // The hashes keep their zero initialisers here, so two incomplete states compare equal.
  if (!IsCompleteState(state)) {
    return;
  }
  for (size_t i = 0; i < kCount; ++i) {
    hashes[i] = FoldHash(Fnv1a64(state.subspan(kRegions[i].offset, kRegions[i].size)));
  }
}

std::string RegionHashSummary(std::span<const uint8_t> state) {
  if (!IsCompleteState(state)) {
    return "unavailable";
  }
  const StateRegionHashes hashes(state);
  std::string text;
  for (size_t i = 0; i < StateRegionHashes::kCount; ++i) {
    text += fmt::format("{}{}={:08X}", i == 0 ? "" : " ", kRegionHashNames[i], hashes.hashes[i]);
  }
  return text;
}

std::string DescribeStateOffset(size_t offset) {
  for (const Region& region : kRegions) {
    // The last region has no upper end, so extension blocks are counted from it too: 0x39D48 gives
    // host+0x4, while 0x10010 gives globals+0x10.
    if (offset >= region.offset && (offset < region.offset + region.size || region.offset == kStateHostOffset)) {
      return fmt::format("{}+0x{:X}", region.offset_name, offset - region.offset);
    }
  }
  return fmt::format("host+0x{:X}", offset - kStateHostOffset);
}

StateComparison CompareStateBytes(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t limit) {
  StateComparison result;
  result.hash_a = Fnv1a64(limit == 0 ? a : a.first(std::min(a.size(), limit)));
  result.hash_b = Fnv1a64(limit == 0 ? b : b.first(std::min(b.size(), limit)));
  size_t n = std::min(a.size(), b.size());
  if (limit != 0) {
    n = std::min(n, limit);
  }
  bool found = false;
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      if (!found) {
        result.first = i;
        found = true;
      }
      ++result.differing;
    }
  }
  result.equal = !found;
  if (limit == 0 && a.size() != b.size()) {
    result.equal = false;
    if (!found) {
      // With 10 and 12 bytes that agree over the first 10, first becomes 10 and differing 2; an
      // earlier mismatch keeps its own position.
      result.first = n;
    }
    result.differing += std::max(a.size(), b.size()) - n;
  }
  return result;
}

std::string ComparisonLine(uint32_t frame, const std::string& label, const StateComparison& comparison) {
  std::string line =
      comparison.equal
          ? fmt::format("netplay frame={} {}=match", frame, label)
          : fmt::format("netplay frame={} {}=MISMATCH first={} bytes={} hashA={:016x} hashB={:016x}", frame, label,
                        DescribeStateOffset(comparison.first), comparison.differing, comparison.hash_a,
                        comparison.hash_b);
  if (line.size() > 199) {
    line.resize(199);
  }
  return line;
}

std::vector<uint8_t> MaskStateForComparison(std::span<const uint8_t> state) {
  // The masking below copies from fixed offsets, so a shorter state is returned as it is.
  if (!IsCompleteState(state)) {
    return std::vector<uint8_t>(state.begin(), state.end());
  }
  std::vector<uint8_t> masked(state.begin(), state.begin() + kSavedStateBytes);
  std::array<uint8_t, kStateInputTableBytes> table{};
  const uint8_t* source = state.data() + kStateInputTableOffset;
  for (const size_t word : kKeptInputTableWords) {
    std::copy_n(source + word, 4, table.begin() + word);
  }
  std::copy(table.begin(), table.end(), masked.begin() + kStateInputTableOffset);
  return masked;
}

DiffRunList DiffRuns(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t gap, size_t maximum) {
  DiffRunList list;
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    // The window moves on with each difference found. Differences at 5 and 8 with gap 4 give one
    // run at 5 of length 4; with gap 0 each differing byte is a run of its own.
    for (size_t k = i + 1; k < n && k < end + gap; ++k) {
      if (a[k] != b[k]) {
        end = k + 1;
      }
    }
    // Counted even past the maximum, which is how DiffRunsLine knows to end with dots.
    ++list.total;
    if (list.runs.size() < maximum) {
      list.runs.push_back({i, end - i});
    }
    i = end;
  }
  return list;
}

std::string DiffRunsLine(uint32_t frame, const std::string& label, uint32_t base, const DiffRunList& runs) {
  std::string line = fmt::format("netplay frame={} {} runs={}", frame, label, runs.total);
  for (const DiffRun& run : runs.runs) {
    line += fmt::format(" {:08X}+{}", static_cast<uint32_t>(base + run.offset), run.length);
  }
  if (runs.runs.size() < runs.total) {
    line += " ...";
  }
  return line;
}

}  // namespace pugil::netplay
