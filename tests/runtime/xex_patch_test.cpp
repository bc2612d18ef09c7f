#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/vela/xex/delta_patch.h"
#include "runtime/vela/xex/xex.h"
#include "tests/runtime/xex_builder.h"

namespace xex_patch_test {

using pugil::testing::MakeXexVersion;
using pugil::testing::PutBe16;
using pugil::testing::PutBe32;
using pugil::testing::XexBuilder;

const uint32_t kRelease = MakeXexVersion(0, 0, 1, 3);
const uint32_t kUpdate = MakeXexVersion(0, 0, 2, 3);
constexpr uint32_t kImageSize = 0x4000;

struct Block {
  uint32_t old_address;
  uint32_t new_address;
  uint16_t size;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> Descriptor(uint32_t source_version, uint32_t target_version) {
  std::vector<uint8_t> body(vela::xex::kDeltaDescriptorSize - 4);
  PutBe32(body, 0x04 - 4, target_version);
  PutBe32(body, 0x08 - 4, source_version);
  PutBe32(body, 0x44 - 4, kImageSize);  // the whole source image
  return XexBuilder::SizedData(body);
}

std::vector<uint8_t> PatchFile(const std::vector<Block>& blocks, uint32_t source_version = kRelease) {
  std::vector<uint8_t> stored;
  for (const Block& b : blocks) {
    std::vector<uint8_t> header(vela::xex::kPatchBlockHeaderSize);
    PutBe32(header, 0, b.old_address);
    PutBe32(header, 4, b.new_address);
    PutBe16(header, 8, b.size);
    PutBe16(header, 10, uint16_t(b.data.size()));
    stored.insert(stored.end(), header.begin(), header.end());
    stored.insert(stored.end(), b.data.begin(), b.data.end());
  }
  return XexBuilder()
      .ExecutionInfo(kUpdate, 0x584109C2u)
      .Security(kImageSize, 0x82000000u)
      .Raw(vela::xex::kKeyDeltaPatchDescriptor, Descriptor(source_version, kUpdate))
      .StoredData(stored)
      .Build();
}

vela::xex::XexHeader Release() {
  const auto file = XexBuilder().ExecutionInfo(kRelease, 0x584109C2u).Security(kImageSize, 0x82000000u).Build();
  return *vela::xex::ParseHeader(file, "default.xex").header;
}

vela::xex::PatchReadResult Read(const std::vector<uint8_t>& file) {
  auto header = vela::xex::ParseHeader(file, "default.xexp");
  EXPECT_TRUE(header.header) << header.error;
  if (!header.header) return {};
  return vela::xex::ReadDeltaPatch(*header.header, file, Release(), "default.xexp");
}

TEST(XexPatchTest, ThePatchOfTheReleaseGivesItsBlocks) {
  const auto result = Read(PatchFile({{0x100, 0x200, 0x40, {1, 2, 3}}, {0, 0x3F00, 0x100, {}}}));
  ASSERT_TRUE(result.patch) << result.error;
  EXPECT_EQ(result.patch->source_version, kRelease);
  EXPECT_EQ(result.patch->target_version, kUpdate);
  EXPECT_EQ(result.patch->target_image_size, kImageSize);
  ASSERT_EQ(result.patch->blocks.size(), 2u);
  EXPECT_EQ(result.patch->blocks[0].old_address, 0x100u);
  EXPECT_EQ(result.patch->blocks[0].new_address, 0x200u);
  EXPECT_EQ(result.patch->blocks[0].size, 0x40u);
  EXPECT_EQ(result.patch->blocks[0].data_size, 3u);
  EXPECT_EQ(result.patch->blocks[1].new_address, 0x3F00u);
}

TEST(XexPatchTest, PatchesThatDoNotFitAreRefused) {
  const auto good = PatchFile({{0x100, 0x200, 0x40, {1, 2, 3}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* says;
  };
  std::vector<Case> cases = {
      {"a patch for another release", PatchFile({}, MakeXexVersion(0, 0, 1, 2)), "a patch for version word 00000102"},
      {"a block writing past the image", PatchFile({{0, 0x3FF0, 0x20, {}}}), "writes outside the image"},
      {"a block reading past the release", PatchFile({{0x3FF0, 0, 0x20, {}}}), "reads outside"},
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
  }
}

}  // namespace xex_patch_test
