/*
 * Checks how saved simulation states are compared, and how a difference is turned into text that
 * says where it lies. PatternState supplies repeatable bytes, and the tests flip chosen ones to
 * see which hash, offset or run reacts. Region hashes and masking ignore bytes past
 * kSavedStateBytes, while CompareStateBytes looks at everything up to its limit. The expected log
 * lines are written out in full, so a change of format fails here.
 */
#include "src/netplay/state_compare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pugil::netplay {
namespace state_compare_test {

std::string fmt_hex(uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Multiplying by 7 runs through all 256 byte values, and i >> 8 shifts each following block, so
// state[0] is 0 and state[256] is 1. A shorter state is a prefix of a longer one, which the
// MISMATCH line below depends on.
std::vector<uint8_t> PatternState(size_t size) {
  std::vector<uint8_t> state(size);
  for (size_t i = 0; i < size; ++i) state[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  return state;
}

// The cases sit on the region edges: 0xFFFF is the last arena byte and 0x10000 the first of
// globals. The last region has no upper end here, so 0x50000 - 0x39D44 gives host+0x162BC.
TEST(StateCompare, OffsetsAreNamedByRegion) {
  const std::vector<std::pair<size_t, std::string>> cases{
      {0xFFFF, "arena+0xFFFF"},    {0x10000, "globals+0x0"}, {0x39A00, "input_table+0x0"},
      {0x39C70, "input_ring+0x0"}, {0x39CB0, "rng+0x0"},     {0x39D43, "side_order+0xF"},
      {0x39D44, "host+0x0"},       {0x39D50, "host+0xC"},    {0x50000, "host+0x162BC"},
  };
  for (const auto& [offset, text] : cases) EXPECT_EQ(DescribeStateOffset(offset), text) << offset;
}

TEST(StateCompare, RegionHashesCoverTheGuestBlocksOnly) {
  std::vector<uint8_t> a = PatternState(kSavedStateBytes + 16);
  std::vector<uint8_t> b = a;
  // This byte lies past the guest blocks, so the region hashes must not notice it, but the
  // unlimited comparison must.
  b[kSavedStateBytes + 3] ^= 1;
  EXPECT_EQ(StateRegionHashes(a), StateRegionHashes(b));
  const StateComparison whole = CompareStateBytes(a, b, 0);
  EXPECT_FALSE(whole.equal);
  EXPECT_EQ(whole.first, kSavedStateBytes + 3);

  b = a;
  b[0x39CB0 + 5] ^= 1;  // the random state
  const StateRegionHashes ha(a), hb(b);
  // Exactly one hash may change. Index 4 is the rng region, counting from arena at 0.
  for (size_t i = 0; i < StateRegionHashes::kCount; ++i) EXPECT_EQ(ha.hashes[i] != hb.hashes[i], i == 4) << i;

  // A state too short to hold the regions gives default hashes and a fixed word, not a partial
  // result.
  EXPECT_EQ(StateRegionHashes(std::vector<uint8_t>(100)), StateRegionHashes());
  EXPECT_EQ(RegionHashSummary(std::vector<uint8_t>(100)), "unavailable");

  // "prev" is the folded FNV-1a 64 of the host state's 4 bytes.
  uint64_t h = kFnvOffsetBasis;
  for (size_t i = 0; i < 4; ++i) h = (h ^ a[kStateHostOffset + i]) * kFnvPrime;
  // Folding XORs the upper and lower 32 bits of the 64-bit hash.
  EXPECT_EQ(ha.hashes[6], static_cast<uint32_t>((h >> 32) ^ h));
  const std::string summary = RegionHashSummary(a);
  char prev[32];
  std::snprintf(prev, sizeof(prev), " prev=%08X", ha.hashes[6]);
  EXPECT_EQ(summary.substr(0, 6), "arena=");
  EXPECT_EQ(summary.size(), 32 + 7 * 9 + 6);  // the names, "=" and 8 digits each, 6 spaces
  EXPECT_NE(summary.find(" globals="), std::string::npos);
  EXPECT_EQ(summary.substr(summary.size() - 14), prev);
}

struct CompareCase {
  const char* name;
  std::vector<uint8_t> a, b;
  // Number of leading bytes to compare; 0 means no limit.
  size_t limit;
  bool equal;
  size_t first, differing;
};

// Bytes that only the longer state has count as differing, so 10 against 12 bytes gives first 10
// and differing 2. A limit of 3 covers indexes 0 to 2 and misses the change at 3. An equal result
// leaves both numbers at 0.
TEST(StateCompare, ByteComparison) {
  const std::vector<uint8_t> ten(10, 1), twelve(12, 1);
  std::vector<uint8_t> changed = ten;
  changed[3] = 9;
  changed[7] = 9;
  const std::vector<CompareCase> cases{
      {"longer without limit", ten, twelve, 0, false, 10, 2},
      {"longer within the limit", ten, twelve, 8, true, 0, 0},
      {"two differing bytes", ten, changed, 0, false, 3, 2},
      {"limit before the difference", ten, changed, 3, true, 0, 0},
      {"empty", {}, {}, 0, true, 0, 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StateComparison r = CompareStateBytes(c.a, c.b, c.limit);
    EXPECT_EQ(r.equal, c.equal);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.differing, c.differing);
  }
  const StateComparison limited = CompareStateBytes(ten, twelve, 8);
  // The hashes cover only the bytes within the limit, otherwise equal results could carry
  // different hashes.
  EXPECT_EQ(limited.hash_a, Fnv1a64(std::vector<uint8_t>(8, 1)));
  EXPECT_EQ(limited.hash_a, limited.hash_b);
  EXPECT_EQ(ComparisonLine(5, "roundtrip", limited), "netplay frame=5 roundtrip=match");
  // The first missing byte is at 0x10010, which is 0x10 into globals.
  StateComparison mismatch = CompareStateBytes(PatternState(0x10010), PatternState(0x10012), 0);
  EXPECT_EQ(ComparisonLine(9, "resim", mismatch),
            "netplay frame=9 resim=MISMATCH first=globals+0x10 bytes=2 hashA=" +
                fmt_hex(mismatch.hash_a) + " hashB=" + fmt_hex(mismatch.hash_b));
}

TEST(StateCompare, MaskingKeepsTheTenInputTableWordsAndDropsExtensions) {
  std::vector<uint8_t> a = PatternState(kSavedStateBytes + 40);
  std::vector<uint8_t> b = a;
  // The flipped range starts after the kept word at 0x14 and stops before the one at 0x9C.
  for (size_t i = 0x18; i < 0x9C; ++i) b[kStateInputTableOffset + i] ^= 0xFF;  // outside the kept words
  b[kSavedStateBytes + 1] ^= 1;
  const std::vector<uint8_t> ma = MaskStateForComparison(a), mb = MaskStateForComparison(b);
  EXPECT_EQ(ma.size(), kSavedStateBytes);
  EXPECT_EQ(ma, mb);
  for (const size_t word : {0x00, 0x08, 0x0C, 0x10, 0x14, 0x9C, 0xA4, 0xA8, 0xAC, 0xB0}) {
    EXPECT_EQ(ma[kStateInputTableOffset + word + 2], a[kStateInputTableOffset + word + 2]) << word;
  }
  EXPECT_EQ(ma[kStateInputTableOffset + 4], 0);
  EXPECT_EQ(ma[kStateInputTableOffset + 0x200], 0);
  b[kStateInputTableOffset + 0xA5] ^= 1;  // inside a kept word
  EXPECT_NE(MaskStateForComparison(b), ma);
  // A state shorter than the saved layout comes back unchanged.
  const std::vector<uint8_t> short_state = PatternState(300);
  EXPECT_EQ(MaskStateForComparison(short_state), short_state);
}

TEST(StateCompare, DiffRunsAbsorbShortEqualStretches) {
  std::vector<uint8_t> a(32, 0), b(32, 0);
  b[10] = b[13] = b[18] = 1;
  // With a gap of 4, the two equal bytes at 11 and 12 are absorbed, giving run 10+4. The four at
  // 14 to 17 are not fewer than 4, so 18 starts a new run.
  const DiffRunList runs = DiffRuns(a, b, 4, 8);
  EXPECT_EQ(runs.total, 2u);
  EXPECT_EQ(runs.runs, (std::vector<DiffRun>{{10, 4}, {18, 1}}));
  // The last argument caps the runs that are listed, not the total.
  const DiffRunList one = DiffRuns(a, b, 4, 1);
  EXPECT_EQ(one.total, 2u);
  EXPECT_EQ(one.runs.size(), 1u);
  // Offsets are printed on top of the base address, and the dots show that fewer runs are listed
  // than were counted.
  EXPECT_EQ(DiffRunsLine(7, "post", 0x83BE0000, {{{0x10, 2}}, 3}), "netplay frame=7 post runs=3 83BE0010+2 ...");
  EXPECT_EQ(DiffRunsLine(1, "x", 0, DiffRuns(a, a, 16, 256)), "netplay frame=1 x runs=0");
  // Only the common length is looked at: the 27 bytes that the longer state has left add nothing
  // to the run.
  EXPECT_EQ(DiffRuns(a, std::vector<uint8_t>(5, 1), 4, 8).runs, (std::vector<DiffRun>{{0, 5}}));
}

}  // namespace state_compare_test
}  // namespace pugil::netplay
