// The combiner block: its parameters by identifier on a block given its defaults, and its defaults and preset
// fix-ups.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/render_blocks_fixture.h"

namespace {

using namespace render_blocks_test;

// SetUp has already run Fresh, so the block holds its defaults over a 0xCD fill: a byte that still
// reads 0xCD was not written by the defaults routine.
TEST_F(RenderBlocksCombinerTest, TheDefaultsFillEveryFieldButTheOwnerAndTheSpareBytes) {
  EXPECT_EQ(CallRoutine(rb::CombinerBlock_Size, {}), 3328u);
  EXPECT_EQ(U32(kBlock), kOwner);
  EXPECT_EQ(Words(kBlock + 4, 4), (std::vector<uint32_t>{0, 1, 1, 0}));
  // Samplers are 36-byte records and generators 52-byte ones. Sampler 5 and generator 3 hold their
  // own index, so a loop that wrote one constant into its records would show here.
  EXPECT_EQ(U32(kBlock + comb::kSamplers + 36 * 5 + 32), 5u);
  EXPECT_EQ(U32(kBlock + comb::kGenerators + 52 * 3 + 8), 3u);
  EXPECT_EQ(U32(kBlock + comb::kGenerators + 52 * 3 + 20), 8u);
  EXPECT_EQ(U8(kBlock + comb::kStages + 104 * 9), 0u);
  EXPECT_EQ(U32(kBlock + comb::kStages + 104 * 9 + 12), 7u);
  EXPECT_EQ(Words(kBlock + comb::kStages + 104 * 3 + 4, 5), (std::vector<uint32_t>{3, 3, 0, 0, 6}));
  EXPECT_EQ(Words(kBlock + comb::kStages + 40, 4), (std::vector<uint32_t>{15, 15, 15, 8}));
  EXPECT_EQ(Words(kBlock + comb::kStages + 104 * 15 + 76, 4), (std::vector<uint32_t>{7, 4, 0, 7}));
  // Offset 76 is the second unit: units start at 20 and are 56 bytes long. Within a unit two flag
  // and colour pairs take 16 bytes, then come two 20-byte control records at +16 and +36.
  EXPECT_EQ(Words(kBlock + 76 + 12, 1), (std::vector<uint32_t>{0xFFFFFFFFu}));
  EXPECT_EQ(Words(kBlock + 20 + 36 + 4, 4), (std::vector<uint32_t>{0, 1, 0, 2}));
  EXPECT_EQ(U8(kBlock + 20 + 36 + 1), 0x0Fu);
  EXPECT_EQ(Words(kBlock + comb::kVectors + 20 * 3, 5),
            (std::vector<uint32_t>{0, Bits(1.0f), Bits(1.0f), Bits(1.0f), Bits(1.0f)}));
  // Four rows of four: the first is the identity 0, 1, 2, 3; the others repeat 0, 1 or 2 three
  // times and keep 3 last.
  EXPECT_EQ(Words(kBlock + comb::kSelectors, 16),
            (std::vector<uint32_t>{0, 1, 2, 3, 0, 0, 0, 3, 1, 1, 1, 3, 2, 2, 2, 3}));
  EXPECT_EQ(Words(kBlock + 3280, 3), (std::vector<uint32_t>{Bits(1.0f), 7, 0}));
  EXPECT_EQ(Bytes(kBlock + 3292, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(Words(kBlock + 3296, 4), (std::vector<uint32_t>{0, 0, 4, 5}));
  EXPECT_EQ(Bytes(kBlock + 3312, 3), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(Words(kBlock + 3316, 2), (std::vector<uint32_t>{3, 2}));
  EXPECT_EQ(U8(kBlock + 3324), 0u);
  // Bytes that carry nothing keep what the allocator left, as do vector entries 4 to 6.
  std::vector<std::pair<uint32_t, uint32_t>> spare = {{3294, 2}, {3315, 1}, {3325, 3}, {916, 60}};
  // The gaps follow single-byte or two-byte fields that precede an aligned word. In unit 0 the
  // flag at 20 leaves 21 to 23 spare, and the control record at 36 uses two bytes and leaves 38
  // and 39.
  for (uint32_t u = 0; u < 2; ++u) {
    const uint32_t unit = 20 + 56 * u;
    spare.insert(spare.end(), {{unit + 1, 3}, {unit + 9, 3}, {unit + 16 + 2, 2}, {unit + 36 + 2, 2}});
  }
  for (uint32_t s = 0; s < 8; ++s) spare.insert(spare.end(), {{132 + 36 * s + 21, 3}, {132 + 36 * s + 29, 3}});
  for (uint32_t g = 0; g < 8; ++g) spare.insert(spare.end(), {{420 + 52 * g + 1, 1}, {420 + 52 * g + 6, 2},
                                                              {420 + 52 * g + 45, 3}});
  for (uint32_t t = 0; t < 16; ++t) {
    spare.insert(spare.end(), {{1040 + 104 * t + 1, 3}, {1040 + 104 * t + 57, 3}, {1040 + 104 * t + 93, 3},
                               {2768 + 32 * t + 26, 2}});
  }
  for (const auto& [offset, size] : spare) {
    EXPECT_EQ(Bytes(kBlock + offset, size), std::vector<uint8_t>(size, 0xCD)) << "+" << offset;
  }
  // Fresh fills 16 bytes past the block as well, so this catches a defaults routine that runs over
  // the end.
  EXPECT_EQ(U8(kBlock + comb::kSize), 0xCDu);
}

TEST_F(RenderBlocksCombinerTest, PresetsChangeTheCountsTheFirstRecordsAndTheirIndexSettings) {
  // The defaults leave both bytes at 1. Index 0 ends with both clear, 1 and 2 with just the byte
  // at 3292 clear, and from 3 up both are still 1. 0xFFFFFFFF behaves like 3, so an index compared
  // as signed would fail.
  const struct {
    uint32_t index;
    uint8_t switch_3312, flag_a;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 1}, {4, 1, 1}, {0xFFFFFFFFu, 1, 1}};
  for (const auto& c : cases) {
    Fresh();
    const auto before = Snapshot();
    Call(addr::CombinerBlock_ApplyPreset, {kBlock, c.index});
    EXPECT_EQ(Words(kBlock + 4, 4), (std::vector<uint32_t>{1, 1, 2, 0})) << c.index;
    EXPECT_EQ(U8(kBlock + 3312), c.switch_3312) << c.index;
    EXPECT_EQ(U8(kBlock + 3292), c.flag_a) << c.index;
    EXPECT_EQ(Bytes(kBlock + 20, 1), (std::vector<uint8_t>{0}));
    EXPECT_EQ(Bytes(kBlock + 28, 1), (std::vector<uint8_t>{0}));
    EXPECT_EQ(Bytes(kBlock + 36, 2), (std::vector<uint8_t>{1, 0x0F}));
    EXPECT_EQ(Words(kBlock + 40, 4), (std::vector<uint32_t>{1, 0, 2, 3}));
    EXPECT_EQ(U32(kBlock + 468), 0u);
    // Offsets from 1040 are stage 0 and from 1144 stage 1, 104 bytes on. The four words at +40 go
    // from the default 15, 15, 15, 8 to 15, 2, 10, 4 in stage 0.
    EXPECT_EQ(Words(kBlock + 1044, 3), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(Words(kBlock + 1080, 4), (std::vector<uint32_t>{15, 2, 10, 4}));
    EXPECT_EQ(Words(kBlock + 1116, 4), (std::vector<uint32_t>{7, 1, 5, 7}));
    EXPECT_EQ(U8(kBlock + 1144), 1u);
    EXPECT_EQ(Words(kBlock + 1148, 3), (std::vector<uint32_t>{0, 0, 7}));
    EXPECT_EQ(Words(kBlock + 1184, 4), (std::vector<uint32_t>{15, 8, 0, 15}));
    EXPECT_EQ(Words(kBlock + 1220, 4), (std::vector<uint32_t>{7, 4, 0, 7}));
    EXPECT_TRUE(before.ChangesOutside({{kBlock, comb::kSize}}).empty());
  }
}

TEST_F(RenderBlocksCombinerTest, ParametersStoreAndReadBackInTheirEncodings) {
  // With this scale 0.5 becomes 127.5 and is stored as 127, so the conversion truncates. Results
  // outside 0 to 255 are clamped, as the -1.0 and 100.0 cases show.
  PutFloat(rb::kColourScale, 255.0f);
  Set(59, 5);  // the constant
  EXPECT_EQ(Get(59), 1u);
  const struct {
    const char* what;
    int32_t id;
    uint32_t value;
    uint32_t offset, size;
    // Expected bytes are in guest order, most significant first. They may span several fields:
    // "limit 7" covers the byte at 3314, a spare 0xCD at 3315 and the word at 3316.
    std::vector<uint8_t> bytes;  // empty: the block does not change
  } cases[] = {
      {"channel count above its range", 60, 3, 0, 0, {}},
      {"channel count", 60, 2, 4, 4, {0, 0, 0, 2}},
      {"colour red", 65, Bits(0.5f), 24, 4, {127, 0, 0, 0}},
      {"colour red negative", 65, Bits(-1.0f), 24, 4, {0, 0, 0, 0}},
      {"colour red far above", 65, Bits(100.0f), 24, 4, {255, 0, 0, 0}},
      {"colour alpha of the second unit's second pair", 83, Bits(1.0f), 88, 4, {255, 255, 255, 255}},
      {"colour flag", 64, 5, 20, 1, {1}},
      {"control kind", 84 + 6 * 3 + 4, 2, 76 + 36 + 16, 4, {0, 0, 0, 3}},
      {"control kind unlisted", 84 + 6 * 3 + 4, 3, 0, 0, {}},
      {"sampler bias", 113, Bits(-1.0f), 152, 1, {0xF0}},
      {"sampler bias clamped", 113, Bits(-100.0f), 152, 1, {0x80}},
      {"sampler switch word", 110, 7, 140, 4, {0, 0, 0, 1}},
      {"generator none", 183, 0, 420, 12, {1, 0xCD, 0, 1, 0, 1, 0xCD, 0xCD, 0, 0, 0, 0}},
      {"generator index", 183, 4, 420, 12, {0, 0xCD, 0, 1, 0, 1, 0xCD, 0xCD, 0, 0, 0, 3}},
      {"generator thirds top", 196, 20, 468, 4, {0, 0, 0, 61}},
      {"generator thirds past the top", 196, 21, 0, 0, {}},
      {"generator rate", 194, 10, 460, 4, {0, 0, 0, 30}},
      {"generator bit pair", 186, 2, 432, 2, {0, 1}},
      {"generator bit pair too large", 186, 4, 0, 0, {}},
      {"stage clear", 356, 16, 1080, 4, {0, 0, 0, 0}},
      {"stage range", 347, 8, 0, 0, {}},
      {"stage argument", 346 + 4, 9, 1056, 4, {0, 0, 0, 17}},
      {"selector clear", 331, 4, 980, 4, {0, 0, 0, 0}},
      {"stage-indirect format", 778 + 9 * 2 + 3, 8, 2768 + 64 + 12, 4, {0, 0, 0, 10}},
      {"bit 1 set for 0", 181, 0, 3284, 4, {0, 0, 0, 7}},
      {"bit 1 cleared", 181, 1, 3284, 4, {0, 0, 0, 5}},
      {"bit 0 cleared by 2", 180, 2, 3284, 4, {0, 0, 0, 6}},
      {"bit 2 cleared", 182, 0, 3284, 4, {0, 0, 0, 3}},
      {"mode 3", 924, 3, 3292, 8, {1, 0, 0xCD, 0xCD, 0, 0, 0, 1}},
      {"mode 2", 924, 2, 3292, 8, {0, 1, 0xCD, 0xCD, 0, 0, 0, 0}},
      {"mode 4", 924, 4, 0, 0, {}},
      {"limit 7", 930, 7, 3314, 6, {0, 0xCD, 0, 0, 0, 7}},
      {"limit 8", 930, 8, 0, 0, {}},
      {"switch", 932, 9, 3324, 1, {1}},
      {"below the class", 58, 1, 0, 0, {}},
      {"above the class", 933, 1, 0, 0, {}},
      {"negative", -1, 1, 0, 0, {}},
  };
  // Some encodings are not plain stores. A bias of -1.0 times 16 is -16, stored as 0xF0, and
  // -100.0 clamps to -128, or 0x80. Generator index 4 is stored as 3 with the leading byte 0,
  // while index 0 sets that byte to 1 and the word to 0. The word at 3284 starts at 7; setting 181
  // to 1 clears bit 1 and leaves 5.
  for (const auto& c : cases) {
    Fresh();
    const auto before = Snapshot();
    Set(c.id, c.value);
    if (c.bytes.empty()) {
      EXPECT_TRUE(before.Changes().empty()) << c.what << ": " << pugil::testing::DescribeChanges(before.Changes());
      continue;
    }
    EXPECT_EQ(Bytes(kBlock + c.offset, c.size), c.bytes) << c.what;
    EXPECT_TRUE(before.ChangesOutside({{kBlock + c.offset, c.size}}).empty()) << c.what;
  }
  // Reading need not return the value that was set: flags come back as 0 or 1, and a rate set to
  // 10, stored as 30, reads 1.
  const struct {
    const char* what;
    int32_t set;
    uint32_t value, get;
  } reads[] = {{"colour flag", 64, 5, 1}, {"generator index", 183, 4, 4}, {"generator rate", 194, 10, 1},
               {"generator thirds", 196, 20, 20}, {"bit 1", 181, 0, 0}, {"mode", 924, 3, 3},
               {"mode 1", 924, 1, 1}, {"limit", 930, 7, 7}, {"sampler bias", 113, Bits(-1.0f), Bits(-1.0f)}};
  for (const auto& r : reads) {
    Fresh();
    Set(r.set, r.value);
    EXPECT_EQ(Get(r.set), r.get) << r.what;
  }
  Fresh();
  // From here values are planted straight into the block, since the setter would not store them. A
  // getter that maps codes back answers 0 for one it does not know.
  PutU32(kBlock + 468, 60);  // not a code the thirds list gives
  EXPECT_EQ(Get(196), 0u);
  PutBytes(kBlock + 3292, {1, 1});
  EXPECT_EQ(Get(924), 0u);
  PutU32(kBlock + 140, 2);  // a switch word reads 1 only for 1
  EXPECT_EQ(Get(110), 0u);
  PutU32(kBlock + 3304, 8);  // listed: above the range reads 0
  EXPECT_EQ(Get(925), 0u);
  PutU32(kBlock + 2704, 9);  // raw: read as stored
  EXPECT_EQ(Get(762), 9u);
  EXPECT_EQ(Get(58), 0u);
  EXPECT_EQ(Get(933), 0u);
}

TEST_F(RenderBlocksCombinerTest, EveryParameterSetToWhatItReadsLeavesTheBlockAsItWas) {
  // Scales whose products are exact, so a colour or bias read back converts to the same byte.
  PutFloat(rb::kColourScale, 256.0f);
  // Reading scales by 1/256, so the setter has to scale by 256 to return to the same byte: 128
  // reads as 0.5 and goes back to 128, where a scale of 255 would give 127. The block is not
  // refreshed between ids, as each pass should leave it unchanged.
  for (int32_t id = 0; id < 1000; ++id) {
    const uint32_t value = Get(id);
    // The class covers ids 59 to 932. Id 59 is left out of the zero check because it reads the
    // constant 1.
    if (id < 59 || id > 932) EXPECT_EQ(value, 0u) << id;
    const auto before = Bytes(kBlock, comb::kSize + 16);
    Set(id, value);
    EXPECT_EQ(Bytes(kBlock, comb::kSize + 16), before) << id;
  }
}

TEST_F(RenderBlocksCombinerTest, ThePassClassReachesTheOwnerWhenThereIsOne) {
  // Values 2 and 3 pass through and the others tried here become 1. 0x102 shows that the whole
  // word is compared: its low byte alone would give 2.
  const struct {
    uint32_t value;
    uint8_t owner_class;
  } cases[] = {{3, 3}, {2, 2}, {0, 1}, {5, 1}, {0x102, 1}};
  for (const auto& c : cases) {
    Fresh();
    // Clears two owner bytes at once: the class at +13 and the byte at +14 that the update sets to
    // 1.
    PutU16(kOwner + 13, 0);
    Set(923, c.value);
    // The block keeps the raw word even where the owner receives the fallback 1.
    EXPECT_EQ(U32(kBlock + comb::kPassClass), c.value);
    EXPECT_EQ(Bytes(kOwner + 13, 2), (std::vector<uint8_t>{c.owner_class, 1})) << c.value;
    // Cleared again so that the next check sees what the sync routine writes from the stored word,
    // not what the setter left.
    PutU16(kOwner + 13, 0);
    CallRoutine(rb::CombinerBlock_SyncOwner, {kBlock});
    EXPECT_EQ(Bytes(kOwner + 13, 2), (std::vector<uint8_t>{c.owner_class, 1})) << c.value;
  }
  // A preset has no owner: only the block changes.
  Fresh();
  // The block's first word is its owner's address; zero means no owner, and both routines must
  // then skip the owner's bytes.
  PutU32(kBlock, 0);
  const auto before = Snapshot();
  Set(923, 3);
  CallRoutine(rb::CombinerBlock_SyncOwner, {kBlock});
  EXPECT_TRUE(before.ChangesOutside({{kBlock + comb::kPassClass, 4}}).empty());
}

}  // namespace
