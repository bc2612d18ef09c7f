#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/status.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/xex/delta_patch.h"
#include "runtime/vela/xex/lzx.h"
#include "runtime/vela/xex/xex.h"
#include "tests/runtime/lzx_delta_writer.h"
#include "tests/runtime/xex_builder.h"
#include "tests/support/temp_folder.h"

namespace xex_patch_test {

using pugil::testing::AesEncrypt;
using pugil::testing::LzxDeltaStored;
using pugil::testing::LzxDeltaVerbatim;
using pugil::testing::LzxPlain;
using pugil::testing::LzxStep;
using pugil::testing::MakeXexVersion;
using pugil::testing::PutBe16;
using pugil::testing::PutBe32;
using pugil::testing::XexBuilder;
using vela::xex::ImageError;

const uint32_t kRelease = MakeXexVersion(0, 0, 1, 3);
const uint32_t kUpdate = MakeXexVersion(0, 0, 2, 3);
constexpr uint32_t kTitle = 0x584109C2u;
constexpr uint32_t kImageSize = 0x4000;
constexpr uint32_t kLoadAddress = 0x82000000u;
constexpr uint32_t kEntry = 0x82001000u;
constexpr uint32_t kWindow = 0x20000;
const std::vector<uint8_t> kConsoleKey = {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78,
                                          0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
const std::vector<uint8_t> kPatchKey = {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
                                        0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F};

struct Block {
  uint32_t old_address;
  uint32_t new_address;
  uint16_t size;
  std::vector<uint8_t> data;  // none: zeros; one byte: a copy; more: LZX DELTA data
};

// The records as a list; `kinds_carry_data` false leaves out the byte of each copy, as the data size 1 of a copy
// is then a kind and no count.
std::vector<uint8_t> Blocks(const std::vector<Block>& blocks, bool kinds_carry_data = true) {
  std::vector<uint8_t> out;
  for (const Block& b : blocks) {
    std::vector<uint8_t> header(vela::xex::kPatchBlockHeaderSize);
    PutBe32(header, 0, b.old_address);
    PutBe32(header, 4, b.new_address);
    PutBe16(header, 8, b.size);
    PutBe16(header, 10, uint16_t(b.data.size()));
    out.insert(out.end(), header.begin(), header.end());
    if (kinds_carry_data || b.data.size() > 1) out.insert(out.end(), b.data.begin(), b.data.end());
  }
  return out;
}

// A record list as a chain of blocks: chunks of at most `chunk` bytes, `per_block` chunks to a block, each block
// led by the next one's size and digest; `info` (the compression info, the window first) gets the first block's.
std::vector<uint8_t> Chained(const std::vector<uint8_t>& list, size_t chunk, size_t per_block,
                             std::vector<uint8_t>& info) {
  std::vector<std::vector<uint8_t>> blocks;
  for (size_t at = 0; at < list.size();) {
    std::vector<uint8_t> block(vela::xex::kChainBlockHeaderSize);
    for (size_t n = 0; n < per_block && at < list.size(); ++n) {
      const size_t size = std::min(chunk, list.size() - at);
      block.push_back(uint8_t(size >> 8));
      block.push_back(uint8_t(size));
      block.insert(block.end(), list.begin() + long(at), list.begin() + long(at + size));
      at += size;
    }
    block.push_back(0);
    block.push_back(0);
    blocks.push_back(std::move(block));
  }
  info.resize(4 + 4 + vela::xex::kBlockDigestSize);
  XexBuilder::SealChain(blocks, info, 4);
  std::vector<uint8_t> out;
  for (const auto& block : blocks) out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Record lists as a chain of blocks in the direct layout: each block holds one list straight after its header,
// then the all-zero record that ends it and `padding` more zero bytes; `info` (the compression info, the window
// first) gets the first block's link.
std::vector<uint8_t> Direct(const std::vector<std::vector<uint8_t>>& lists, std::vector<uint8_t>& info,
                            size_t padding = 0) {
  std::vector<std::vector<uint8_t>> blocks;
  for (const auto& list : lists) {
    std::vector<uint8_t> block(vela::xex::kChainBlockHeaderSize);
    block.insert(block.end(), list.begin(), list.end());
    block.resize(block.size() + vela::xex::kPatchBlockHeaderSize + padding, 0);
    blocks.push_back(std::move(block));
  }
  info.resize(4 + 4 + vela::xex::kBlockDigestSize);
  XexBuilder::SealChain(blocks, info, 4);
  std::vector<uint8_t> out;
  for (const auto& block : blocks) out.insert(out.end(), block.begin(), block.end());
  return out;
}

// The release: an image whose every byte tells where it is, with an entry point.
std::vector<uint8_t> ReleaseImage() {
  std::vector<uint8_t> image(kImageSize);
  for (uint32_t i = 0; i < kImageSize; ++i) image[i] = uint8_t(i * 5 + (i >> 8) + 1);
  return image;
}
XexBuilder ReleaseBuilder() {
  return XexBuilder().ExecutionInfo(kRelease, kTitle).EntryPoint(kEntry).PlainImage(ReleaseImage());
}
std::vector<uint8_t> ReleaseFile(XexBuilder::Layout* layout = nullptr) { return ReleaseBuilder().Build(layout); }
vela::xex::XexHeader ReleaseHeader() { return *vela::xex::ParseHeader(ReleaseFile(), "default.xex").header; }

// The release's execution info with the update's version: the bytes the header block writes.
std::vector<uint8_t> UpdateExecutionInfo() {
  std::vector<uint8_t> info(vela::xex::kExecutionInfoSize);
  PutBe32(info, 0x04, kUpdate);
  PutBe32(info, 0x08, kUpdate);
  PutBe32(info, 0x0C, kTitle);
  info[0x12] = 1;
  info[0x13] = 1;
  return info;
}

// A patch and what it is to make, changed field by field by the refusal cases.
struct Patch {
  uint32_t source_version = kRelease;
  uint32_t window = kWindow;
  bool has_format = true;
  uint32_t target_image_size = kImageSize;
  std::vector<Block> header_blocks;
  std::vector<Block> blocks;
  int headers_size_change = 0;
  std::vector<uint8_t> info;  // the compression info after the window's word: none, or the first block's link

  std::vector<uint8_t> Descriptor(uint32_t headers_size) const {
    std::vector<uint8_t> body(vela::xex::kDeltaDescriptorSize - 4);
    PutBe32(body, 0x04 - 4, kUpdate);
    PutBe32(body, 0x08 - 4, source_version);
    PutBe32(body, 0x30 - 4, uint32_t(int(headers_size) + headers_size_change));
    PutBe32(body, 0x38 - 4, headers_size);  // the release's headers, whole
    PutBe32(body, 0x44 - 4, kImageSize);    // the release's image, whole
    const auto extra = Blocks(header_blocks);
    body.insert(body.end(), extra.begin(), extra.end());
    return XexBuilder::SizedData(body);
  }
  XexBuilder Builder(const std::vector<uint8_t>& data, uint16_t encryption = 0) const {
    XexBuilder::Layout layout;
    ReleaseFile(&layout);
    XexBuilder builder;
    builder.ExecutionInfo(kUpdate, kTitle)
        .Security(target_image_size, kLoadAddress)
        .Raw(vela::xex::kKeyDeltaPatchDescriptor, Descriptor(layout.header_size))
        .StoredData(data);
    if (has_format) {
      std::vector<uint8_t> format(4);
      PutBe32(format, 0, window);
      format.insert(format.end(), info.begin() + std::min<long>(4, long(info.size())), info.end());
      builder.BaseFileFormat(encryption, vela::xex::kCompressionDelta, format);
    }
    return builder;
  }
  std::vector<uint8_t> File() const { return Builder(Blocks(blocks)).Build(); }
  // The patch laid out as a chain of blocks whose copies carry no byte.
  std::vector<uint8_t> ChainedFile(size_t chunk = 0x100, size_t per_block = 2) {
    const auto data = Chained(Blocks(blocks, false), chunk, per_block, info);
    return Builder(data).Build();
  }
  // The patch laid out as a chain of blocks in the direct layout, `per_block` records to a block.
  std::vector<uint8_t> DirectFile(size_t per_block = 2, bool kinds_carry_data = false, size_t padding = 0) {
    std::vector<std::vector<uint8_t>> lists;
    for (size_t at = 0; at < blocks.size(); at += per_block) {
      const std::vector<Block> group(blocks.begin() + long(at),
                                     blocks.begin() + long(std::min(blocks.size(), at + per_block)));
      lists.push_back(Blocks(group, kinds_carry_data));
    }
    return Builder(Direct(lists, info, padding)).Build();
  }
};

// The verbatim block that keeps the release's bytes 4 to 60 of a 64-byte stretch (matches of 8 bytes at distance
// 64: the reference byte at the same place) and writes its own first and last four.
std::vector<LzxStep> KeepMiddleSteps() {
  std::vector<LzxStep> steps;
  for (uint8_t c : {'A', 'B', 'C', 'D'}) steps.push_back({0, 0, c});
  for (int i = 0; i < 7; ++i) steps.push_back({64, 8, 0});
  for (uint8_t c : {'W', 'X', 'Y', 'Z'}) steps.push_back({0, 0, c});
  return steps;
}

// The patch of the tests: header block for the version, then each kind of image block.
Patch UpdatePatch() {
  XexBuilder::Layout layout;
  ReleaseFile(&layout);
  const uint32_t info = layout.data_offsets.at(vela::xex::kKeyExecutionInfo);
  std::vector<uint8_t> fresh(0x200);
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = uint8_t(0xC0 ^ i);
  Patch patch;
  patch.header_blocks = {{info, info, uint16_t(vela::xex::kExecutionInfoSize), LzxDeltaStored(UpdateExecutionInfo())}};
  patch.blocks = {
      {0x3F00, 0x100, 0x80, {}},                                         // zeros
      {0x2000, 0x400, 0x100, {0}},                                       // a copy of the release's bytes
      {0x800, 0x800, 0x200, LzxDeltaStored(fresh)},                      // new bytes
      {0x3000, 0x1000, 0x40, LzxDeltaVerbatim(KeepMiddleSteps(), 17, pugil::testing::LzxSlotOf(64))},
  };
  return patch;
}

// What the patch makes of the release image.
std::vector<uint8_t> ImageB() {
  auto image = ReleaseImage();
  const auto release = ReleaseImage();
  std::fill(image.begin() + 0x100, image.begin() + 0x180, 0);
  std::copy(release.begin() + 0x2000, release.begin() + 0x2100, image.begin() + 0x400);
  for (size_t i = 0; i < 0x200; ++i) image[0x800 + i] = uint8_t(0xC0 ^ i);
  const std::string ends = "ABCDWXYZ";
  std::copy(ends.begin(), ends.begin() + 4, image.begin() + 0x1000);
  std::copy(release.begin() + 0x3004, release.begin() + 0x303C, image.begin() + 0x1004);
  std::copy(ends.begin() + 4, ends.end(), image.begin() + 0x103C);
  return image;
}

vela::xex::PatchApplyResult Apply(const std::vector<uint8_t>& file, const std::vector<uint8_t>& key = {}) {
  auto header = vela::xex::ParseHeader(file, "default.xexp");
  EXPECT_TRUE(header.header) << header.error;
  if (!header.header) return {};
  return vela::xex::ApplyDeltaPatch(*header.header, file, ReleaseHeader(), ReleaseImage(), "default.xexp", key);
}

// A patch the reader refuses as malformed, saying `says`.
void ExpectRefused(const std::vector<uint8_t>& file, const std::string& what, const std::string& says) {
  const auto result = Apply(file);
  EXPECT_FALSE(result.header) << what;
  EXPECT_EQ(result.error_kind, ImageError::kMalformed) << what << ": " << result.error;
  EXPECT_NE(result.error.find(says), std::string::npos) << what << ": " << result.error;
}

vela::xex::PatchReadResult Read(const std::vector<uint8_t>& file) {
  auto header = vela::xex::ParseHeader(file, "default.xexp");
  EXPECT_TRUE(header.header) << header.error;
  if (!header.header) return {};
  return vela::xex::ReadDeltaPatch(*header.header, file, ReleaseHeader(), "default.xexp");
}

Patch WithBlocks(std::vector<Block> blocks) {
  Patch patch = UpdatePatch();
  patch.blocks = std::move(blocks);
  return patch;
}

TEST(XexPatchTest, ThePatchOfTheReleaseGivesItsBlocks) {
  const auto result = Read(WithBlocks({{0x100, 0x200, 0x40, {1, 2, 3}}, {0, 0x3F00, 0x100, {}}}).File());
  ASSERT_TRUE(result.patch) << result.error;
  EXPECT_EQ(result.patch->source_version, kRelease);
  EXPECT_EQ(result.patch->target_version, kUpdate);
  EXPECT_EQ(result.patch->target_image_size, kImageSize);
  EXPECT_EQ(result.patch->window_size, kWindow);
  ASSERT_EQ(result.patch->header_blocks.size(), 1u);
  EXPECT_EQ(result.patch->header_blocks[0].size, vela::xex::kExecutionInfoSize);
  ASSERT_EQ(result.patch->blocks.size(), 2u);
  EXPECT_EQ(result.patch->blocks[0].old_address, 0x100u);
  EXPECT_EQ(result.patch->blocks[0].new_address, 0x200u);
  EXPECT_EQ(result.patch->blocks[0].size, 0x40u);
  EXPECT_EQ(result.patch->blocks[0].data_size, 3u);
  EXPECT_EQ(result.patch->blocks[1].new_address, 0x3F00u);
}

TEST(XexPatchTest, PatchesThatDoNotFitAreRefused) {
  const auto good = WithBlocks({{0x100, 0x200, 0x40, {1, 2, 3}}}).File();
  Patch other = UpdatePatch();
  other.source_version = MakeXexVersion(0, 0, 1, 2);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* says;
  };
  std::vector<Case> cases = {
      {"a patch for another release", other.File(),
       "a patch for another release (it patches 0.0.1.2, version word 00000102; the executable is 0.0.1.3)"},
      {"a block writing past the image", WithBlocks({{0, 0x3FF0, 0x20, {}}}).File(), "writes outside the image"},
      {"a block reading past the release", WithBlocks({{0x3FF0, 0, 0x20, {7}}}).File(), "reads outside"},
      {"a block whose data runs past the file", std::vector<uint8_t>(good.begin(), good.end() - 1),
       "runs past the file"},
      {"a block header cut short", std::vector<uint8_t>(good.begin(), good.end() - 3 - 6), "cut short"},
      {"no descriptor", XexBuilder().ExecutionInfo(kUpdate, 1).Build(), "no delta patch descriptor"},
  };
  for (const auto& c : cases) {
    const auto result = Read(c.file);
    EXPECT_FALSE(result.patch) << c.what;
    EXPECT_EQ(result.error.rfind("default.xexp: ", 0), 0u) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
    // Both readings of the records meet these faults alike: the reason is told once, naming no reading.
    EXPECT_EQ(result.error.find("read with"), std::string::npos) << c.what << ": " << result.error;
  }
}

TEST(XexPatchTest, ThePatchAppliedOntoTheReleaseGivesImageB) {
  const auto result = Apply(UpdatePatch().File());
  ASSERT_TRUE(result.header) << result.error;
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(result.image, ImageB());
  // The header is the patched one: the update's version, the release's other fields.
  ASSERT_TRUE(result.header->execution_info);
  EXPECT_EQ(result.header->execution_info->version, kUpdate);
  EXPECT_EQ(result.header->execution_info->title_id, kTitle);
  EXPECT_EQ(result.header->entry_point, kEntry);
  EXPECT_EQ(result.header->image_size, kImageSize);
  EXPECT_EQ(result.header->load_address, kLoadAddress);
  EXPECT_EQ(result.header->pages.size(), 1u);
}

TEST(XexPatchTest, LzxDeltaDataDecodesInTheWindowThePatchNames) {
  const int slot = pugil::testing::LzxSlotOf(64);
  struct Case {
    uint32_t window;
    int written_for_bits;
    bool decodes;
  };
  for (const Case& c : std::vector<Case>{{0x20000, 17, true}, {0x40000, 18, true}, {0x200000, 21, true},
                                         {0x20000, 18, false}, {0x40000, 17, false}}) {
    Patch patch = UpdatePatch();
    patch.window = c.window;
    patch.blocks = {{0x3000, 0x1000, 0x40, LzxDeltaVerbatim(KeepMiddleSteps(), c.written_for_bits, slot)}};
    const auto result = Apply(patch.File());
    auto expected = ReleaseImage();
    const auto image_b = ImageB();
    std::copy(image_b.begin() + 0x1000, image_b.begin() + 0x1040, expected.begin() + 0x1000);
    const bool made = result.header && result.image == expected;
    EXPECT_EQ(made, c.decodes) << "window 0x" << std::hex << c.window << ", data for 2^" << c.written_for_bits
                               << ": " << result.error;
  }
}

TEST(XexPatchTest, TheDeltaDecoderTakesBlocksOfMoreThanOneFrameAndMakesWhatTheBlockSays) {
  std::vector<uint8_t> fresh(0x9000);
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = uint8_t(i * 11 + (i >> 9));
  const std::vector<uint8_t> reference(0x100, 0x33);
  const auto data = LzxDeltaStored(fresh);
  std::vector<uint8_t> out;
  EXPECT_EQ(vela::xex::DecodeLzxDelta(data, reference, kWindow, 0x9000, out), "");
  EXPECT_EQ(out, fresh);
  EXPECT_TRUE(vela::xex::IsChunkedLzxDelta(data, 0x9000));
  EXPECT_FALSE(vela::xex::IsChunkedLzxDelta(data, 0x18000)) << "its two chunks end before a third frame";
  // A block makes what it says and no more, whatever its data holds after that.
  EXPECT_EQ(vela::xex::DecodeLzxDelta(data, reference, kWindow, 0x8000, out), "");
  EXPECT_EQ(out, std::vector<uint8_t>(fresh.begin(), fresh.begin() + 0x8000));
  EXPECT_NE(vela::xex::DecodeLzxDelta(data, reference, kWindow, 0xA000, out), "");
  EXPECT_TRUE(out.empty());
  EXPECT_NE(vela::xex::DecodeLzxDelta(data, reference, 0x30000, 0x9000, out).find("128 KiB to 32 MiB"),
            std::string::npos);
}

TEST(XexPatchTest, PatchesThatCannotBeAppliedGiveNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    ImageError kind;
    const char* says;
  };
  std::vector<Case> cases;
  {
    Patch p = UpdatePatch();
    p.source_version = MakeXexVersion(0, 0, 1, 2);
    cases.push_back({"another release", p.File(), ImageError::kUnsupported, "a patch for another release"});
  }
  cases.push_back({"a block outside the image", WithBlocks({{0, 0x3FC0, 0x80, {0}}}).File(), ImageError::kMalformed,
                   "writes outside the image"});
  {
    // The LZX data of the new bytes cut in half, its size with it: the stream ends inside the block.
    Patch p = UpdatePatch();
    p.blocks[2].data.resize(p.blocks[2].data.size() / 2);
    cases.push_back({"LZX data cut short", p.File(), ImageError::kMalformed, "0x800 + 0x200"});
  }
  {
    const auto file = UpdatePatch().File();
    cases.push_back({"the file cut inside a block", std::vector<uint8_t>(file.begin(), file.end() - 20),
                     ImageError::kMalformed, "runs past the file"});
  }
  {
    Patch p = UpdatePatch();
    p.window = 0x8000;
    cases.push_back({"a window the decoder does not take", p.File(), ImageError::kMalformed, "128 KiB to 32 MiB"});
  }
  {
    Patch p = UpdatePatch();
    p.has_format = false;
    cases.push_back({"no window", p.File(), ImageError::kMalformed, "no LZX window"});
  }
  {
    Patch p = UpdatePatch();
    p.header_blocks.clear();
    cases.push_back({"headers left at the release's version", p.File(), ImageError::kMalformed,
                     "not of the version the patch makes"});
  }
  {
    Patch p = UpdatePatch();
    p.header_blocks[0].new_address = 0xFFF0;
    cases.push_back({"a header block outside the headers", p.File(), ImageError::kMalformed,
                     "writes outside the headers"});
  }
  {
    Patch p = UpdatePatch();
    p.target_image_size = 0x8000;
    cases.push_back({"headers that give another image size", p.File(), ImageError::kMalformed,
                     "the patched headers give an image of 0x4000 bytes"});
  }
  for (const auto& c : cases) {
    const auto result = Apply(c.file);
    EXPECT_FALSE(result.header) << c.what;
    EXPECT_TRUE(result.image.empty()) << c.what;
    EXPECT_EQ(result.error_kind, c.kind) << c.what << ": " << result.error;
    EXPECT_EQ(result.error.rfind("default.xexp: ", 0), 0u) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
  }
}

TEST(XexPatchTest, AnEncryptedPatchNeedsTheConsoleKey) {
  const Patch patch = UpdatePatch();
  std::vector<uint8_t> data = Blocks(patch.blocks);
  data.resize((data.size() + 15) & ~size_t(15));  // zero padding to whole cipher blocks
  const auto file = patch.Builder(AesEncrypt(kPatchKey, true, data), 1)
                        .FileKey(AesEncrypt(kConsoleKey, false, kPatchKey))
                        .Build();
  const auto without = Apply(file);
  EXPECT_FALSE(without.header);
  EXPECT_EQ(without.error_kind, ImageError::kNeedsKey);
  EXPECT_NE(without.error.find("xex_console_key"), std::string::npos) << without.error;
  const auto with = Apply(file, kConsoleKey);
  ASSERT_TRUE(with.header) << with.error;
  EXPECT_EQ(with.image, ImageB());
}

// The record list in each layout: in the file after the header, in a chain of blocks straight after each
// block's header or in the chunks of a chain, with the byte after each copy or without; each gives image B, and
// the reader says which layout and reading it took. The direct layout's first record has the old address 0, as a
// zero fill may: its first two bytes are no chunk size that ends the block.
TEST(XexPatchTest, EachLayoutOfTheRecordListThatFitsOneReadingGivesImageB) {
  using vela::xex::RecordLayout;
  using vela::xex::RecordReading;
  const Patch patch = UpdatePatch();
  Patch from_zero = patch;
  from_zero.blocks[0].old_address = 0;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    RecordLayout layout;
    RecordReading reading;
  };
  std::vector<Case> cases;
  cases.push_back({"a list in the file, a byte after each copy", patch.File(), RecordLayout::kFlat,
                   RecordReading::kDataSizeIsAByteCount});
  cases.push_back({"a list in the file, copies without data", patch.Builder(Blocks(patch.blocks, false)).Build(),
                   RecordLayout::kFlat, RecordReading::kKindsCarryNoData});
  {
    Patch p = patch;
    p.info.assign(4 + 4 + vela::xex::kBlockDigestSize, 0);  // the first block's size 0: no chain
    cases.push_back({"a list in the file, the header giving no first block", p.Builder(Blocks(p.blocks)).Build(),
                     RecordLayout::kFlat, RecordReading::kDataSizeIsAByteCount});
  }
  {
    Patch p = patch;
    cases.push_back({"a chain, copies without data", p.ChainedFile(), RecordLayout::kChunks,
                     RecordReading::kKindsCarryNoData});
  }
  {
    Patch p = patch;
    cases.push_back({"a chain of one chunk to a block", p.ChainedFile(0x40, 1), RecordLayout::kChunks,
                     RecordReading::kKindsCarryNoData});
  }
  {
    Patch p = patch;
    const auto data = Chained(Blocks(p.blocks, true), 0x100, 2, p.info);
    cases.push_back({"a chain, a byte after each copy", p.Builder(data).Build(), RecordLayout::kChunks,
                     RecordReading::kDataSizeIsAByteCount});
  }
  {
    Patch p = from_zero;
    cases.push_back({"direct, one block", p.DirectFile(4), RecordLayout::kDirect, RecordReading::kKindsCarryNoData});
  }
  {
    Patch p = from_zero;
    cases.push_back({"direct, two records to a block, padded", p.DirectFile(2, false, 0x33), RecordLayout::kDirect,
                     RecordReading::kKindsCarryNoData});
  }
  {
    Patch p = from_zero;
    cases.push_back({"direct, three records to a block, a byte after each copy", p.DirectFile(3, true),
                     RecordLayout::kDirect, RecordReading::kDataSizeIsAByteCount});
  }
  {
    Patch p = patch;
    cases.push_back({"direct, the first old address not 0", p.DirectFile(3), RecordLayout::kDirect,
                     RecordReading::kKindsCarryNoData});
  }
  {
    // A copy last in its block: its byte reads as the zeros that end the block either way.
    Patch p = from_zero;
    cases.push_back({"direct, one record to a block, a byte after each copy", p.DirectFile(1, true),
                     RecordLayout::kDirect, RecordReading::kKindsCarryNoData});
  }
  for (const auto& c : cases) {
    const auto read = Read(c.file);
    ASSERT_TRUE(read.patch) << c.what << ": " << read.error;
    EXPECT_EQ(read.patch->layout, c.layout) << c.what;
    EXPECT_EQ(read.patch->reading, c.reading) << c.what;
    EXPECT_EQ(read.patch->blocks.size(), patch.blocks.size()) << c.what;
    const auto result = Apply(c.file);
    ASSERT_TRUE(result.header) << c.what << ": " << result.error;
    EXPECT_EQ(result.image, ImageB()) << c.what;
  }

  // A list both readings fit (a copy, then zeros: its byte or padding) is read with copies carrying no data.
  std::vector<uint8_t> both = Blocks({{0x2000, 0x400, 0x100, {}}});
  PutBe16(both, 10, 1);
  both.resize(both.size() + 12, 0);
  const auto read = Read(patch.Builder(both).Build());
  ASSERT_TRUE(read.patch) << read.error;
  EXPECT_EQ(read.patch->reading, RecordReading::kKindsCarryNoData);
  ASSERT_EQ(read.patch->blocks.size(), 1u);
  EXPECT_EQ(read.patch->blocks[0].data_bytes, 0u);
}

// Each block of a chained patch is held to its digest: damage in any block, or a wrong key, refuses the patch
// naming the block.
TEST(XexPatchTest, AChainedPatchWhoseBlockDoesNotMatchItsDigestIsRefused) {
  Patch patch = UpdatePatch();
  const auto good = patch.ChainedFile(0x100, 1);
  const uint32_t header_size = vela::xex::ParseHeader(good, "x").header->header_size;
  const uint32_t first = vela::xex::ReadBe32(&patch.info[4]);
  const uint32_t second = vela::xex::ReadBe32(&good[header_size]);
  ASSERT_GT(good.size(), header_size + first + second);
  struct Case {
    const char* what;
    size_t at;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a byte of the first block", header_size + 0x30, "block 0 of the chain"},
      {"a byte of the second block", header_size + first + 0x30, "block 1 of the chain"},
      {"the last block's digest", header_size + first + 4, "block 1 of the chain"},
  };
  for (const Case& c : cases) {
    auto bad = good;
    bad[c.at] ^= 0x08;
    const auto result = Apply(bad);
    EXPECT_FALSE(result.header) << c.what;
    EXPECT_EQ(result.error_kind, ImageError::kMalformed) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find("does not match its digest"), std::string::npos) << c.what << ": " << result.error;
  }

  // Encrypted: the chain is read from the decrypted data; a wrong key fails the first block.
  std::vector<uint8_t> data(good.begin() + header_size, good.end());
  data.resize((data.size() + 15) & ~size_t(15));
  const auto file = patch.Builder(AesEncrypt(kPatchKey, true, data), 1)
                        .FileKey(AesEncrypt(kConsoleKey, false, kPatchKey))
                        .Build();
  const auto with = Apply(file, kConsoleKey);
  ASSERT_TRUE(with.header) << with.error;
  EXPECT_EQ(with.image, ImageB());
  auto wrong = kConsoleKey;
  wrong[3] ^= 0x10;
  const auto without = Apply(file, wrong);
  EXPECT_FALSE(without.header);
  EXPECT_EQ(without.error_kind, ImageError::kMalformed);
  EXPECT_NE(without.error.find("block 0 of the chain"), std::string::npos) << without.error;
}

// A header that names a chain is read as a chain or refused. A first block that does not match its digest is
// refused even where the data, read as a list from the end of the header, would make image B (a chain of one
// block: its header is zeros, two zero fills of nothing); so is a first block's size without its digest, and a
// base file format that ends inside the window or the first block's size.
TEST(XexPatchTest, AChainWhoseFirstBlockDoesNotMatchIsRefusedAndNotReadAsAList) {
  Patch patch = UpdatePatch();
  patch.blocks[0].old_address = 0;
  // The chain of one block whose digest is right loads; its data, read as a list, would make image B as well.
  const auto good = patch.DirectFile(4);
  const auto loaded = Apply(good);
  ASSERT_TRUE(loaded.header) << loaded.error;
  EXPECT_EQ(loaded.image, ImageB());
  const uint32_t header_size = vela::xex::ParseHeader(good, "x").header->header_size;
  std::vector<uint8_t> no_chain(good.begin() + header_size, good.end());
  Patch flat = patch;
  flat.info.clear();
  const auto as_list = Apply(flat.Builder(no_chain).Build());
  ASSERT_TRUE(as_list.header) << as_list.error;
  EXPECT_EQ(as_list.image, ImageB());

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* says;
  };
  std::vector<Case> cases;
  {
    // The digest the header gives, wrong.
    Patch p = patch;
    const auto data = Direct({Blocks(p.blocks, false)}, p.info);
    p.info[8] ^= 0x01;
    cases.push_back(
        {"a wrong first digest", p.Builder(data).Build(),
         "the patch data: block 0 of the chain (0x420 bytes at 0x0 of the data) does not match its digest"});
  }
  {
    Patch p = patch;
    const auto data = Direct({Blocks(p.blocks, false)}, p.info);
    p.info.resize(8 + 12);
    cases.push_back({"a first block's size without its digest", p.Builder(data).Build(), "without its digest"});
  }
  for (const uint32_t cut : {2u, 6u}) {
    // The format's size says it ends inside the window or inside the first block's size: neither says the data
    // is a flat list.
    Patch p = patch;
    const auto data = Direct({Blocks(p.blocks, false)}, p.info);
    p.has_format = false;
    std::vector<uint8_t> format(16);  // its size, the two types, then the compression info and padding
    PutBe32(format, 0, 8 + cut);
    PutBe16(format, 6, vela::xex::kCompressionDelta);
    PutBe32(format, 8, p.window);
    std::copy(p.info.begin() + 4, p.info.begin() + 8, format.begin() + 12);
    std::fill(format.begin() + 8 + cut, format.end(), 0);
    cases.push_back({cut == 2 ? "a window cut short" : "a first block's size cut short",
                     p.Builder(data).Raw(vela::xex::kKeyBaseFileFormat, format).Build(),
                     "the base file format ends inside a field"});
  }
  for (const auto& c : cases) ExpectRefused(c.file, c.what, c.says);
}

// Every byte of each block is read: a block that holds bytes its layout does not account for (after the chunk
// size 0, after the all-zero record, or a record past the block's end) is refused, its digest right.
TEST(XexPatchTest, ABlockWithBytesNoLayoutAccountsForIsRefused) {
  const Patch patch = UpdatePatch();
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> blocks;  // each block's bytes after its header
    const char* says;
  };
  const std::vector<uint8_t> list = Blocks(patch.blocks, false);
  std::vector<Case> cases;
  {
    // Chunks: the list in one chunk, its end, then a byte.
    std::vector<uint8_t> body = {uint8_t(list.size() >> 8), uint8_t(list.size())};
    body.insert(body.end(), list.begin(), list.end());
    body.insert(body.end(), {0, 0, 0, 0, 0x5A, 0});
    cases.push_back({"a byte after the last chunk", {body}, "block 0 of the chain holds bytes after its last chunk"});
  }
  {
    // Chunks: the second block's chunks end, then the rest of the list stands bare.
    std::vector<uint8_t> first = {0, 12};
    first.insert(first.end(), list.begin(), list.begin() + 12);
    first.insert(first.end(), {0, 0});
    std::vector<uint8_t> second = {0, 12};
    second.insert(second.end(), list.begin() + 12, list.begin() + 24);
    second.insert(second.end(), {0, 0});
    second.insert(second.end(), list.begin() + 24, list.end());
    cases.push_back({"records after a block's last chunk", {first, second},
                     "block 1 of the chain holds bytes after its last chunk"});
  }
  {
    // Direct: the list, the all-zero record, then a record more.
    std::vector<uint8_t> body = list;
    body.resize(body.size() + 12, 0);
    body.insert(body.end(), list.begin(), list.begin() + 12);
    cases.push_back({"a record after the all-zero record", {body},
                     "block 0 of the chain holds bytes after the all-zero record that ends its list"});
  }
  {
    // Direct: the last record's data reaches past its block, into the next.
    std::vector<uint8_t> first(list.begin(), list.end() - 4);
    std::vector<uint8_t> second(list.end() - 4, list.end());
    cases.push_back({"a record across two blocks", {first, second}, "a patch block runs past its block of the chain"});
  }
  for (const auto& c : cases) {
    std::vector<std::vector<uint8_t>> blocks;
    for (const auto& body : c.blocks) {
      std::vector<uint8_t> block(vela::xex::kChainBlockHeaderSize);
      block.insert(block.end(), body.begin(), body.end());
      blocks.push_back(std::move(block));
    }
    Patch p = patch;
    p.info.resize(4 + 4 + vela::xex::kBlockDigestSize);
    XexBuilder::SealChain(blocks, p.info, 4);
    std::vector<uint8_t> data;
    for (const auto& block : blocks) data.insert(data.end(), block.begin(), block.end());
    ExpectRefused(p.Builder(data).Build(), c.what, c.says);
  }
}

// Seals a chain as SealChain does, then gives its last block's digest field `last_digest` and seals the blocks
// before it again, so that every block matches the digest given for it.
void SealWithLastDigest(std::vector<std::vector<uint8_t>>& blocks, std::vector<uint8_t>& info,
                        const std::vector<uint8_t>& last_digest) {
  info.resize(4 + 4 + vela::xex::kBlockDigestSize);
  XexBuilder::SealChain(blocks, info, 4);
  std::copy(last_digest.begin(), last_digest.end(), blocks.back().begin() + 4);
  for (size_t b = blocks.size() - 1; b-- > 0;) {
    const auto digest = XexBuilder::Sha1(blocks[b + 1]);
    std::copy(digest.begin(), digest.end(), blocks[b].begin() + 4);
  }
  const auto first = XexBuilder::Sha1(blocks.front());
  std::copy(first.begin(), first.end(), info.begin() + 8);
}

// A flat list whose first two records carry no data, its first record's old address 0, under a header that names
// the whole list as the first block with its right digest.
std::vector<uint8_t> FlatListNamedAsAChainOfOneBlock() {
  Patch patch = UpdatePatch();
  patch.blocks.insert(patch.blocks.begin(), {{0, 0x200, 0x10, {}}, {0x2000, 0x300, 0x20, {0}}});
  const std::vector<uint8_t> list = Blocks(patch.blocks, false);
  patch.info.assign(4 + 4 + vela::xex::kBlockDigestSize, 0);
  PutBe32(patch.info, 4, uint32_t(list.size()));
  const auto digest = XexBuilder::Sha1(list);
  std::copy(digest.begin(), digest.end(), patch.info.begin() + 8);
  return patch.Builder(list).Build();
}

// A chain's bodies (each block's bytes after its header) sealed into blocks whose last one's digest field holds
// `last_digest`, every block matching the digest given for it; `patch` gets the first block's link.
std::vector<uint8_t> SealedChain(Patch& patch, const std::vector<std::vector<uint8_t>>& bodies,
                                 const std::vector<uint8_t>& last_digest) {
  std::vector<std::vector<uint8_t>> blocks;
  for (const auto& body : bodies) {
    std::vector<uint8_t> block(vela::xex::kChainBlockHeaderSize);
    block.insert(block.end(), body.begin(), body.end());
    blocks.push_back(std::move(block));
  }
  SealWithLastDigest(blocks, patch.info, last_digest);
  std::vector<uint8_t> data;
  for (const auto& block : blocks) data.insert(data.end(), block.begin(), block.end());
  return data;
}
std::vector<uint8_t> SealedChainFile(Patch patch, const std::vector<std::vector<uint8_t>>& bodies,
                                     const std::vector<uint8_t>& last_digest) {
  const auto data = SealedChain(patch, bodies, last_digest);
  return patch.Builder(data).Build();
}

// One block's body in the chunked layout: the bytes as one chunk, then the chunk size 0.
std::vector<uint8_t> OneChunk(const uint8_t* from, const uint8_t* to) {
  std::vector<uint8_t> body = {uint8_t((to - from) >> 8), uint8_t(to - from)};
  body.insert(body.end(), from, to);
  body.insert(body.end(), {0, 0});
  return body;
}

constexpr const char* kFieldNotZeros = "names no next block, yet its next block's digest is not zeros";

// The last block of a chain names no next block, so its digest field vouches for nothing, and a builder may leave
// anything there: a chain loads as image B whatever the field holds, and the reader notes a field that is not
// zeros, naming the block. Only where the bytes read as a flat list too (a chain of one block whose header, read
// as records, is two records of no data) does such a field leave two readings, and the patch is refused: the
// flat list whose first two records would otherwise be taken for a block's header and dropped, and one direct
// block whose field reads so.
TEST(XexPatchTest, ALastBlocksDigestFieldIsPassedOverUnlessTheBytesReadAsAListToo) {
  {
    const auto result = Apply(FlatListNamedAsAChainOfOneBlock());
    EXPECT_FALSE(result.header) << "records 1 and 2 were dropped";
    EXPECT_EQ(result.error_kind, ImageError::kMalformed);
    EXPECT_EQ(result.error, "default.xexp: the patch data: block 0 of the chain names no next block, yet its next "
                            "block's digest is not zeros, and the data reads as a record list without a chain as "
                            "well");
  }
  Patch patch = UpdatePatch();
  patch.blocks[0].old_address = 0;
  const std::vector<uint8_t> list = Blocks(patch.blocks, false);
  const size_t half = 2 * vela::xex::kPatchBlockHeaderSize + 1;  // after the zero fill and the copy
  std::vector<uint8_t> direct_first(list.begin(), list.begin() + 2 * vela::xex::kPatchBlockHeaderSize);
  direct_first.resize(direct_first.size() + vela::xex::kPatchBlockHeaderSize, 0);
  std::vector<uint8_t> direct_second(list.begin() + 2 * vela::xex::kPatchBlockHeaderSize, list.end());
  direct_second.resize(direct_second.size() + vela::xex::kPatchBlockHeaderSize, 0);
  std::vector<uint8_t> direct_one = list;
  direct_one.resize(direct_one.size() + vela::xex::kPatchBlockHeaderSize, 0);
  const std::vector<uint8_t> zeros(vela::xex::kBlockDigestSize, 0);
  // Read as two records: a zero fill and a copy, both of nothing at 0.
  std::vector<uint8_t> reads_as_records(vela::xex::kBlockDigestSize, 0);
  reads_as_records[19] = 0x01;
  // Read as records: a zero fill writing outside the image.
  const std::vector<uint8_t> garbage(vela::xex::kBlockDigestSize, 0xFF);
  enum Outcome { kLoads, kLoadsNoted, kRefused };
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> bodies;
    const std::vector<uint8_t>& field;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"one direct block, zeros", {direct_one}, zeros, kLoads},
      {"one direct block, a field that reads as records", {direct_one}, reads_as_records, kRefused},
      {"one direct block, a field that reads as no record", {direct_one}, garbage, kLoadsNoted},
      {"one block of chunks, zeros", {OneChunk(&*list.begin(), &*list.end())}, zeros, kLoads},
      {"one block of chunks, garbage", {OneChunk(&*list.begin(), &*list.end())}, garbage, kLoadsNoted},
      {"two direct blocks, zeros", {direct_first, direct_second}, zeros, kLoads},
      {"two direct blocks, a field that reads as records", {direct_first, direct_second}, reads_as_records,
       kLoadsNoted},
      {"two direct blocks, garbage", {direct_first, direct_second}, garbage, kLoadsNoted},
      {"two blocks of chunks, zeros",
       {OneChunk(&list[0], &list[half]), OneChunk(&list[half], &*list.end())}, zeros, kLoads},
      {"two blocks of chunks, a field that reads as records",
       {OneChunk(&list[0], &list[half]), OneChunk(&list[half], &*list.end())}, reads_as_records, kLoadsNoted},
      {"two blocks of chunks, garbage",
       {OneChunk(&list[0], &list[half]), OneChunk(&list[half], &*list.end())}, garbage, kLoadsNoted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = Apply(SealedChainFile(patch, c.bodies, c.field));
    if (c.outcome == kRefused) {
      EXPECT_FALSE(result.header);
      EXPECT_EQ(result.error_kind, ImageError::kMalformed);
      EXPECT_NE(result.error.find(fmt::format("block {} of the chain {}", c.bodies.size() - 1, kFieldNotZeros)),
                std::string::npos)
          << result.error;
      continue;
    }
    ASSERT_TRUE(result.header) << result.error;
    EXPECT_EQ(result.image, ImageB());
    EXPECT_EQ(result.header->execution_info->version, kUpdate);
    if (c.outcome == kLoads) {
      EXPECT_TRUE(result.notes.empty());
    } else {
      EXPECT_EQ(result.notes, std::vector<std::string>{fmt::format("default.xexp: the patch data: block {} of the "
                                                                   "chain {}; that digest is ignored",
                                                                   c.bodies.size() - 1, kFieldNotZeros)});
    }
  }
}

// A chain of the patch's records cut at random places into blocks of either layout, its last block's digest field
// zeros, one byte set or every byte random: it makes image B whatever the field holds, with a note exactly when
// the field is not zeros, and a chain of one block is refused exactly when its data also reads as a flat list
// (the same bytes under a base file format naming no chain). PUGIL_PATCH_CHAIN_SEED and PUGIL_PATCH_CHAIN_CASES
// set the seed and the number of chains.
TEST(XexPatchTest, AChainLoadsTheSameWhateverItsLastBlocksDigestFieldHolds) {
  const char* seed_text = std::getenv("PUGIL_PATCH_CHAIN_SEED");
  const char* cases_text = std::getenv("PUGIL_PATCH_CHAIN_CASES");
  const uint32_t seed = seed_text ? uint32_t(std::strtoul(seed_text, nullptr, 10)) : 71u;
  const uint32_t cases = cases_text ? uint32_t(std::strtoul(cases_text, nullptr, 10)) : 150u;
  std::mt19937 rng(seed);
  auto below = [&](size_t n) { return size_t(rng() % n); };
  const size_t records = UpdatePatch().blocks.size();
  uint32_t refused = 0, noted = 0, one_block = 0;
  for (uint32_t n = 0; n < cases; ++n) {
    Patch patch = UpdatePatch();
    // The zero fill's old address is read by nothing: any word.
    patch.blocks[0].old_address = below(2) ? 0 : uint32_t(rng());
    const std::vector<uint8_t> list = Blocks(patch.blocks, false);
    std::vector<std::vector<uint8_t>> bodies;
    const bool direct = below(2) != 0;
    if (direct) {
      // Whole records to a block, each block's list ended by the all-zero record and some zeros.
      for (size_t at = 0; at < records;) {
        const size_t take = 1 + below(records - at);
        const std::vector<Block> group(patch.blocks.begin() + long(at), patch.blocks.begin() + long(at + take));
        std::vector<uint8_t> body = Blocks(group, false);
        body.resize(body.size() + vela::xex::kPatchBlockHeaderSize + below(3) * 4, 0);
        bodies.push_back(std::move(body));
        at += take;
      }
    } else {
      // Chunks cut anywhere, one or more to a block.
      std::vector<uint8_t> body;
      for (size_t at = 0; at < list.size();) {
        const size_t take = 1 + below(list.size() - at);
        const std::vector<uint8_t> chunk = OneChunk(&list[at], &list[at] + take);
        body.insert(body.end(), chunk.begin(), chunk.end() - 2);
        at += take;
        if (at == list.size() || below(2)) {
          body.insert(body.end(), {0, 0});
          bodies.push_back(std::move(body));
          body.clear();
        }
      }
    }
    std::vector<uint8_t> field(vela::xex::kBlockDigestSize, 0);
    switch (below(3)) {
      case 0: break;
      case 1: field[below(field.size())] = uint8_t(1 + below(255)); break;
      default: for (uint8_t& b : field) b = uint8_t(rng()); break;
    }
    const bool zeros = std::all_of(field.begin(), field.end(), [](uint8_t b) { return b == 0; });
    const auto data = SealedChain(patch, bodies, field);
    const auto file = patch.Builder(data).Build();
    SCOPED_TRACE(fmt::format("seed {} chain {}: {} blocks {}, field {:02X}", seed, n, bodies.size(),
                             direct ? "direct" : "of chunks", fmt::join(field, "")));
    const auto result = Apply(file);
    bool reads_as_a_list = false;
    if (bodies.size() == 1) {
      ++one_block;
      Patch flat = patch;
      flat.info.clear();  // the base file format ends after the window: the flat layout
      reads_as_a_list = Read(flat.Builder(data).Build()).patch.has_value();
    }
    if (!zeros && reads_as_a_list) {
      ++refused;
      EXPECT_FALSE(result.header);
      EXPECT_NE(result.error.find(kFieldNotZeros), std::string::npos) << result.error;
      continue;
    }
    ASSERT_TRUE(result.header) << result.error;
    EXPECT_EQ(result.image, ImageB());
    EXPECT_EQ(result.notes.size(), zeros ? 0u : 1u);
    noted += !zeros;
    if (!zeros && !result.notes.empty()) {
      EXPECT_NE(result.notes[0].find(fmt::format("block {} of the chain {}", bodies.size() - 1, kFieldNotZeros)),
                std::string::npos)
          << result.notes[0];
    }
  }
  std::cout << "[ chains  ] seed " << seed << ": " << cases << " chains, " << one_block << " of one block, "
            << noted << " noted, " << refused << " refused\n";
}

// A record that writes outside the new image or reads outside the release is told as that in every layout, not
// as the nonsense another reading of the same bytes makes of the list.
TEST(XexPatchTest, ARecordOutsideTheImagesIsToldSoInEachLayout) {
  struct Bad {
    Block block;
    const char* says;
  };
  const std::vector<Bad> bad = {
      {{0, 0x3FF0, 0x20, {}}, "a patch block writes outside the image (0x3FF0 + 0x20)"},
      {{0x3FF0, 0x100, 0x20, {0}}, "a patch block reads outside the executable's image (0x3FF0 + 0x20)"},
      {{0x3F00, 0x3F00, 0x200, LzxDeltaStored(std::vector<uint8_t>(0x200, 7))},
       "a patch block writes outside the image (0x3F00 + 0x200)"},
  };
  for (const Bad& b : bad) {
    Patch patch = UpdatePatch();
    patch.blocks.insert(patch.blocks.begin() + 2, b.block);  // after the zero fill and the copy
    struct Layout {
      const char* what;
      std::vector<uint8_t> file;
    };
    std::vector<Layout> layouts;
    layouts.push_back({"a list in the file, a byte after each copy", patch.File()});
    layouts.push_back({"a list in the file, copies without data", patch.Builder(Blocks(patch.blocks, false)).Build()});
    {
      Patch p = patch;
      layouts.push_back({"chunks", p.ChainedFile()});
    }
    {
      Patch p = patch;
      p.blocks[0].old_address = 0;
      layouts.push_back({"direct", p.DirectFile(3)});
    }
    {
      Patch p = patch;
      layouts.push_back({"direct, a byte after each copy", p.DirectFile(5, true)});
    }
    for (const auto& l : layouts) ExpectRefused(l.file, l.what, b.says);
  }
}

// Bytes that fit both the direct layout and chunks are read as the direct layout: a zero fill whose old address
// (which a zero fill does not read) has the high half 0x20 reads, as chunks, as one chunk of 0x20 bytes holding a
// zero fill of nothing.
TEST(XexPatchTest, BytesThatFitBothChainLayoutsAreReadAsTheDirectOne) {
  Patch patch = UpdatePatch();
  patch.blocks = {{0x00200000u, 0, 0x80, {}}};
  const auto file = patch.DirectFile(1, false, 12);
  // The chunks' reading of the same bytes fits as well.
  const uint32_t header_size = vela::xex::ParseHeader(file, "x").header->header_size;
  const std::vector<uint8_t> block(file.begin() + header_size, file.end());
  std::vector<std::span<const uint8_t>> chunks;
  ASSERT_EQ(vela::xex::ReadBlockChain(block, uint32_t(block.size()), std::span<const uint8_t>(patch.info).subspan(8),
                                      chunks),
            "");
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].size(), 0x20u);

  const auto read = Read(file);
  ASSERT_TRUE(read.patch) << read.error;
  EXPECT_EQ(read.patch->layout, vela::xex::RecordLayout::kDirect);
  ASSERT_EQ(read.patch->blocks.size(), 1u);
  EXPECT_EQ(read.patch->blocks[0].size, 0x80u);
  const auto result = Apply(file);
  ASSERT_TRUE(result.header) << result.error;
  auto expected = ReleaseImage();
  std::fill_n(expected.begin(), 0x80, 0);
  EXPECT_EQ(result.image, expected);
}

// A patch that grows the image may take a reference in the grown part: there the release reads as zeros. A
// reference past the new image is refused.
TEST(XexPatchTest, AReferenceInThePartThePatchGrowsReadsAsZeros) {
  constexpr uint32_t kGrown = 0x8000;
  XexBuilder::Layout layout;
  ReleaseFile(&layout);
  const uint32_t security = layout.security_offset;
  Patch patch = UpdatePatch();
  patch.target_image_size = kGrown;
  std::vector<uint8_t> size_word(4);
  PutBe32(size_word, 0, kGrown);
  std::vector<uint8_t> page_word(4);
  PutBe32(page_word, 0, (kGrown / 0x1000) << 4 | 1);
  patch.header_blocks.push_back({security + vela::xex::kSecurityImageSizeOffset,
                                 security + vela::xex::kSecurityImageSizeOffset, 4, LzxDeltaStored(size_word)});
  patch.header_blocks.push_back(
      {security + vela::xex::kSecurityPagesOffset, security + vela::xex::kSecurityPagesOffset, 4,
       LzxDeltaStored(page_word)});
  const int slot = pugil::testing::LzxSlotOf(64);
  patch.blocks = {
      {kImageSize - 0x20, 0x5000, 0x40, LzxDeltaVerbatim(KeepMiddleSteps(), 17, slot)},  // half release, half grown
      {kImageSize + 0x100, 0x100, 0x10, {0}},                                            // a copy of grown bytes
  };
  const auto result = Apply(patch.File());
  ASSERT_TRUE(result.header) << result.error;
  ASSERT_EQ(result.header->image_size, kGrown);
  const auto release = ReleaseImage();
  std::vector<uint8_t> expected(kGrown, 0);
  std::copy(release.begin(), release.end(), expected.begin());
  std::fill_n(expected.begin() + 0x100, 0x10, 0);
  std::vector<uint8_t> reference(release.end() - 0x20, release.end());
  reference.resize(0x40, 0);
  const std::string ends = "ABCDWXYZ";
  std::copy(ends.begin(), ends.begin() + 4, expected.begin() + 0x5000);
  std::copy(reference.begin() + 4, reference.begin() + 0x3C, expected.begin() + 0x5004);
  std::copy(ends.begin() + 4, ends.end(), expected.begin() + 0x503C);
  EXPECT_EQ(result.image, expected);

  patch.blocks = {{kGrown - 0x10, 0, 0x20, {0}}};
  const auto past = Apply(patch.File());
  EXPECT_FALSE(past.header);
  EXPECT_EQ(past.error_kind, ImageError::kMalformed);
  EXPECT_NE(past.error.find("reads outside the executable's image (0x7FF0 + 0x20)"), std::string::npos) << past.error;
}

// A record's LZX data as a plain stream in the window the patch gives, 32 KiB to 2 MiB, its matches reaching into
// the reference before it; data written for another window does not make the record's bytes.
TEST(XexPatchTest, PlainLzxRecordsDecodeWithTheirReferenceInTheWindowThePatchGives) {
  const int slot = pugil::testing::LzxSlotOf(64);
  auto expected = ReleaseImage();
  const auto image_b = ImageB();
  std::copy(image_b.begin() + 0x1000, image_b.begin() + 0x1040, expected.begin() + 0x1000);
  struct Case {
    uint32_t window;
    int written_for_bits;
    bool decodes;
  };
  for (const Case& c : std::vector<Case>{{0x8000, 15, true}, {0x10000, 16, true}, {0x20000, 17, true},
                                         {0x200000, 21, true}, {0x8000, 17, false}, {0x20000, 15, false}}) {
    Patch patch = UpdatePatch();
    patch.window = c.window;
    patch.header_blocks[0].data = LzxPlain(patch.header_blocks[0].data);
    patch.blocks = {{0x3000, 0x1000, 0x40, LzxPlain(LzxDeltaVerbatim(KeepMiddleSteps(), c.written_for_bits, slot))}};
    const auto result = Apply(patch.ChainedFile());
    const bool made = result.header && result.image == expected;
    EXPECT_EQ(made, c.decodes) << "window 0x" << std::hex << c.window << ", data for 2^" << c.written_for_bits
                               << ": " << result.error;
  }

  // Records of two frames and of one odd size; the patch's whole image.
  std::vector<uint8_t> fresh(0x9001);
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = uint8_t(i * 13 + (i >> 7));
  const std::vector<uint8_t> reference(0x9001, 0x5A);
  std::vector<uint8_t> out;
  EXPECT_EQ(vela::xex::DecodeLzxWithReference(LzxPlain(LzxDeltaStored(fresh)), reference, 0x8000, 0x9001, out), "");
  EXPECT_EQ(out, fresh);
  EXPECT_NE(vela::xex::DecodeLzxWithReference(LzxPlain(LzxDeltaStored(fresh)), reference, 0x8000, 0x9002, out), "");
  EXPECT_TRUE(out.empty());
  EXPECT_NE(vela::xex::DecodeLzxWithReference(LzxPlain(LzxDeltaStored(fresh)), reference, 0x6000, 0x9001, out)
                .find("32 KiB to 2 MiB"),
            std::string::npos);
  auto translated = LzxPlain(LzxDeltaStored(fresh));
  translated[1] |= 0x80;  // the stream's first bit: call translation
  EXPECT_NE(vela::xex::DecodeLzxWithReference(translated, reference, 0x8000, 0x9001, out).find("call translation"),
            std::string::npos);
  Patch patch = UpdatePatch();  // its verbatim record is written for the window of 128 KiB it gives
  for (auto* list : {&patch.header_blocks, &patch.blocks}) {
    for (Block& block : *list) {
      if (block.data.size() > 1) block.data = LzxPlain(block.data);
    }
  }
  const auto result = Apply(patch.ChainedFile());
  ASSERT_TRUE(result.header) << result.error;
  EXPECT_EQ(result.image, ImageB());
}

class RuntimePatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::make_unique<vela::Runtime>(folder_.path(), std::filesystem::path("/tmp/user"),
                                               std::filesystem::path(), std::filesystem::path(),
                                               std::filesystem::path());
    ASSERT_EQ(runtime_->Setup(nullptr, {}), vela::kStatusSuccess);
    ASSERT_TRUE(XexBuilder::WriteBytes(folder_ / "default.xex", ReleaseFile()));
  }

  uint32_t Load(const std::vector<uint8_t>& patch) {
    EXPECT_TRUE(XexBuilder::WriteBytes(folder_ / "default.xexp", patch));
    return runtime_->LoadXexImage("game:\\default.xex");
  }
  std::vector<uint8_t> GuestImage() const {
    const uint8_t* base = runtime_->memory()->virtual_membase() + kLoadAddress;
    return std::vector<uint8_t>(base, base + kImageSize);
  }

  pugil::testing::TempFolder folder_;
  std::unique_ptr<vela::Runtime> runtime_;
};

TEST_F(RuntimePatchTest, TheTitleUpdateBesideTheExecutableIsLoadedAsImageB) {
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  const uint32_t status = Load(UpdatePatch().File());
  vela::RemoveSink(sink);
  ASSERT_EQ(status, vela::kStatusSuccess);
  EXPECT_EQ(GuestImage(), ImageB());
  auto module = runtime_->kernel_state()->GetExecutableModule();
  ASSERT_NE(module, nullptr);
  std::span<const uint8_t> info;
  ASSERT_EQ(module->GetOptHeader(vela::xex::kKeyExecutionInfo, &info), vela::kStatusSuccess);
  ASSERT_GE(info.size(), 8u);
  EXPECT_EQ(vela::xex::ReadBe32(info.data() + 4), kUpdate);
  bool told = false;
  for (const auto& line : sink->Lines()) told = told || line.text.find("Applied the Title Update") != std::string::npos;
  EXPECT_TRUE(told);
}

// A chained patch with a damaged byte in its last block.
std::vector<uint8_t> DamagedChain() {
  auto file = UpdatePatch().ChainedFile(0x100, 1);
  file[file.size() - 3] ^= 0x01;
  return file;
}

// The patch laid out as a chain of blocks, copies without data, plain LZX in a 32 KiB window, loads as image B;
// the same patch with a damaged block is refused as corrupt, and the log names the block.
TEST_F(RuntimePatchTest, AChainedTitleUpdateLoadsAsImageBAndADamagedOneIsRefusedNamingTheBlock) {
  Patch patch = UpdatePatch();
  patch.window = 0x8000;
  for (auto* list : {&patch.header_blocks, &patch.blocks}) {
    for (Block& block : *list) {
      if (block.data.size() > 1) block.data = LzxPlain(block.data);
    }
  }
  const int slot = pugil::testing::LzxSlotOf(64);
  patch.blocks[3].data = LzxPlain(LzxDeltaVerbatim(KeepMiddleSteps(), 15, slot));
  const auto file = patch.ChainedFile(0x80, 2);
  ASSERT_EQ(Load(file), vela::kStatusSuccess);
  EXPECT_EQ(GuestImage(), ImageB());

  SetUp();
  auto damaged = file;
  damaged[damaged.size() - 3] ^= 0x20;
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  EXPECT_EQ(Load(damaged), vela::kStatusFileCorruptError);
  vela::RemoveSink(sink);
  EXPECT_EQ(GuestImage(), std::vector<uint8_t>(kImageSize, 0));
  EXPECT_EQ(runtime_->kernel_state()->GetExecutableModule(), nullptr);
  bool told = false;
  for (const auto& line : sink->Lines()) {
    told = told || (line.text.find("the Title Update") != std::string::npos &&
                    line.text.find("of the chain") != std::string::npos &&
                    line.text.find("does not match its digest") != std::string::npos);
  }
  EXPECT_TRUE(told);
}

// The patch laid out as a chain whose blocks hold their records straight after their headers, the first record
// a zero fill from the old address 0, loads as image B.
TEST_F(RuntimePatchTest, ADirectChainTitleUpdateLoadsAsImageB) {
  Patch patch = UpdatePatch();
  patch.blocks[0].old_address = 0;
  ASSERT_EQ(Load(patch.DirectFile(2, false, 8)), vela::kStatusSuccess);
  EXPECT_EQ(GuestImage(), ImageB());
}

// A chain of two direct blocks whose last block's digest field holds garbage loads as image B, and the log says
// which block's field was passed over.
TEST_F(RuntimePatchTest, AChainWhoseLastBlockNamesADigestLoadsAsImageBAndTheLogSaysSo) {
  Patch patch = UpdatePatch();
  std::vector<std::vector<uint8_t>> bodies;
  for (size_t at = 0; at < patch.blocks.size(); at += 2) {
    std::vector<uint8_t> body = Blocks({patch.blocks[at], patch.blocks[at + 1]}, false);
    body.resize(body.size() + vela::xex::kPatchBlockHeaderSize, 0);
    bodies.push_back(std::move(body));
  }
  std::vector<uint8_t> garbage(vela::xex::kBlockDigestSize);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(0x9E ^ (i * 37));
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  const uint32_t status = Load(SealedChainFile(patch, bodies, garbage));
  vela::RemoveSink(sink);
  ASSERT_EQ(status, vela::kStatusSuccess);
  EXPECT_EQ(GuestImage(), ImageB());
  const std::string told = "default.xexp: the patch data: block 1 of the chain names no next block, yet its next "
                           "block's digest is not zeros; that digest is ignored";
  size_t lines = 0;
  for (const auto& line : sink->Lines()) {
    lines += line.text.rfind("The Title Update ", 0) == 0 && line.text.size() > told.size() &&
             line.text.compare(line.text.size() - told.size(), told.size(), told) == 0;
  }
  EXPECT_EQ(lines, 1u);
}

// A chain of one block in the direct layout whose first digest is wrong.
std::vector<uint8_t> WrongFirstDigest() {
  Patch patch = UpdatePatch();
  patch.blocks[0].old_address = 0;
  const auto data = Direct({Blocks(patch.blocks, false)}, patch.info);
  patch.info[9] ^= 0x40;
  return patch.Builder(data).Build();
}

TEST_F(RuntimePatchTest, APatchThatCannotBeAppliedLeavesGuestMemoryAndTheModuleUntouched) {
  Patch other = UpdatePatch();
  other.source_version = MakeXexVersion(0, 0, 1, 2);
  const auto good = UpdatePatch().File();
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t status;
  };
  const std::vector<Case> cases = {
      {"another release", other.File(), vela::kStatusInvalidImageFormat},
      {"a block outside the image", WithBlocks({{0, 0x3FC0, 0x80, {}}}).File(), vela::kStatusFileCorruptError},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 20), vela::kStatusFileCorruptError},
      {"not an executable container", std::vector<uint8_t>(64, 0x20), vela::kStatusInvalidImageFormat},
      {"a chain block that does not match its digest", DamagedChain(), vela::kStatusFileCorruptError},
      {"a first block that does not match its digest", WrongFirstDigest(), vela::kStatusFileCorruptError},
      {"a flat list named as a chain of one block", FlatListNamedAsAChainOfOneBlock(), vela::kStatusFileCorruptError},
  };
  for (const auto& c : cases) {
    auto sink = std::make_shared<vela::LogCaptureSink>();
    sink->set_pattern("%v");
    vela::AddSink(sink);
    EXPECT_EQ(Load(c.file), c.status) << c.what;
    vela::RemoveSink(sink);
    EXPECT_EQ(GuestImage(), std::vector<uint8_t>(kImageSize, 0)) << c.what;
    EXPECT_EQ(runtime_->kernel_state()->GetExecutableModule(), nullptr) << c.what;
    bool told = false;
    for (const auto& line : sink->Lines()) {
      told = told || line.text.find("Cannot load game:\\default.xex: the Title Update") != std::string::npos;
    }
    EXPECT_TRUE(told) << c.what;
  }
}

}  // namespace xex_patch_test
