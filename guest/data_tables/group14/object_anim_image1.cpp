// `ObjectAnimImage1`: three animation records (six frames looping, two frames running on into the third, three
// frames looping) over the image's eight blocks, which the nested pair copies from the read-only data.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_anim_image1 {

namespace {

constexpr uint32_t kBlocksTable = 0x83B565F0u;
constexpr uint32_t kImageTable = 0x83B56610u;
constexpr uint32_t kGuardWord = 0x84AF44C8u;
constexpr uint8_t kImage = 0, kBlocks = 1;  // the builder's tables, in the order its fields name them

constexpr CopiedBlock kBlockCopies[8] = {
    {0x84AF4168u, 0x820DEA28u, 778}, {0x84AF4472u, 0x820DEA1Cu, 12}, {0x84AF447Eu, 0x820DEA04u, 12},
    {0x84AF448Au, 0x820DEA10u, 12},  {0x84AF4496u, 0x820DE9F8u, 12}, {0x84AF44A2u, 0x820DE9ECu, 12},
    {0x84AF44AEu, 0x820DE9E0u, 12},  {0x84AF44BAu, 0x820DE9D4u, 12},
};

// A frame after the first: its duration, image word and block.
struct Frame {
  uint16_t duration, image_word, block;
};

std::vector<InitField> Record(uint16_t first_block, const std::vector<Frame>& more, const uint8_t* pattern,
                              int continue_entry) {
  std::vector<InitField> f;
  AddAnimFrame(f, 0, true, 0, 0, first_block, kBlocks, pattern);
  uint16_t at = 24;
  for (const Frame& fr : more) {
    AddAnimFrame(f, at, false, fr.duration, fr.image_word, fr.block, kBlocks, pattern);
    at = uint16_t(at + 24);
  }
  if (continue_entry >= 0) f.push_back(BytesField(at, uint16_t(continue_entry), kImage));
  return f;
}

}  // namespace

const StartupUnit& BlocksUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ObjectAnimBlocks1_Build;
    u.frame = 0x80;
    u.filler = addr::ObjectAnimBlocks1_FillTable;
    for (const CopiedBlock& b : kBlockCopies) u.Fixed(b.address, b.source, b.size);
    return u;
  }();
  return unit;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ObjectAnimImage1_Build;
    u.frame = 0x70;
    u.filler = addr::ObjectAnimImage1_FillTable;
    u.hook_calls = 2;
    u.nested = addr::ObjectAnimBlocks1_Build;
    u.tables = {kImageTable, kBlocksTable};
    u.guard_words = {kGuardWord};
    u.Staged(0x84AF4058u, 0x83B566A0u, 148, 0,
             Record(1, {{4, 0, 2}, {4, 0, 1}, {4, 0, 3}, {4, 0, 4}, {4, 0x8000, 3}}, kFramePatternA, 0));
    u.Staged(0x84AF40ECu, 0x83B5666Cu, 48, 1, Record(5, {{5, 0, 6}}, kFramePatternB, -1));
    u.Staged(0x84AF411Cu, 0x83B56620u, 76, 2, Record(7, {{2, 0, 6}, {1, 0x8000, 7}}, kFramePatternB, 2));
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::object_anim_image1

namespace guest {

PPC_FUNC(ObjectAnimBlocks1_Build) {
  data_tables::RunStartupUnit(ctx, base, data_tables::object_anim_image1::BlocksUnit());
}

PPC_FUNC(ObjectAnimImage1_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_anim_image1::Unit()); }

}  // namespace guest
