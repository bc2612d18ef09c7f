/*
 * Feeds hand-built bytes to the readers that turn archives and texture chunks into pictures: the
 * DXT5 block decoder, the two archive formats and the CPU marker sheets. The helpers compose valid
 * input, and the tests then spoil one property at a time, such as a count, a size, a name or the
 * last byte. Failures come back as a short step name in DecodedImage::error, null on success, so a
 * test can tell which step refused the data. The marker sheets are kept in shared state, which
 * their fixture clears before and after a test.
 */
#include "src/character/vezov_art_readers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "src/character/cpu_marker_sheets.h"
#include "tests/src/support/temp_folder.h"

namespace character_vezov_art_readers_test {

namespace c = pugil::character;

// A block in the console's order: every 16-bit word's two bytes exchanged.
std::vector<uint8_t> ConsoleBlock(std::vector<uint8_t> standard) {
  for (size_t i = 0; i < 16; i += 2) std::swap(standard[i], standard[i + 1]);
  return standard;
}

// One colour (5:6:5) and one alpha over the whole block.
std::vector<uint8_t> SolidBlock(uint16_t colour, uint8_t alpha) {
  // Both endpoints are equal and the index bits are 0, so all sixteen pixels take the first
  // endpoint. The colour is stored low byte first before the exchange.
  return ConsoleBlock({alpha, alpha, 0, 0, 0, 0, 0, 0, uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour),
                       uint8_t(colour >> 8), 0, 0, 0, 0});
}

void Le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

TEST(VezovArtReaders, ADxt5BlockDecodesItsEndpointsAndInterpolations) {
  // Alpha indices 0, 1, 7 for pixels 0 to 2; colour indices 0, 1, 2, 3 for pixels 0 to 3.
  const uint32_t alpha_bits = 0 | 1u << 3 | 7u << 6;
  const std::vector<uint8_t> block =
      ConsoleBlock({255, 0, uint8_t(alpha_bits), uint8_t(alpha_bits >> 8), 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00,
                    0xE4, 0, 0, 0});
  // The block fills 4 rows of 16 bytes. The 100 bytes behind it keep 0xAA and show a write past
  // the end.
  std::vector<uint8_t> out(4 * 4 * 4 + 100, 0xAA);
  c::DecodeDxt5Block(block.data(), out.data(), 16);
  // With endpoints 255 and 0, alpha index 7 is (1 * 255 + 6 * 0) / 7 = 36. The colours are red and
  // blue; index 2 is two thirds red, 170 and 85, and index 3 the reverse. The byte 0xE4 holds the
  // indices 0, 1, 2, 3 from its low bits up.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 16),
            (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 0, 170, 0, 85, 36, 85, 0, 170, 255}));
  EXPECT_EQ(out[64], 0xAA) << "nothing past the block";
  // Equal alpha endpoints: the six-value mode, whose indices 6 and 7 are 0 and 255.
  const uint32_t six = 6 | 7u << 3 | 2u << 6;
  const std::vector<uint8_t> second =
      ConsoleBlock({100, 100, uint8_t(six), uint8_t(six >> 8), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  c::DecodeDxt5Block(second.data(), out.data(), 16);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[7], 255);
  EXPECT_EQ(out[11], 100);
}

TEST(VezovArtReaders, AnArchiveTextureNeedsItsMagicAndAllItsBlocks) {
  // The pixels of a 128 x 128 texture take 32 * 32 blocks of 16 bytes, 16384, behind a header of
  // 45. The least size is thus 16429, and this entry is one byte short.
  std::vector<uint8_t> entry(16428, 0);
  std::memcpy(entry.data(), "SG28XT03", 8);
  c::DecodedImage image;
  c::DecodeArchiveTexture(entry.data(), entry.size(), image);
  EXPECT_STREQ(image.error, "decode");
  EXPECT_TRUE(image.pixels.empty());
  // Seven bytes more than needed: a longer entry is accepted.
  entry.resize(16429 + 7);
  const std::vector<uint8_t> red = SolidBlock(0xF800, 255);
  // A row holds 32 blocks, so index 33 is the second block of the second row and its first pixel
  // is (4, 4). Pixel (3, 3) still belongs to the zeroed block 0 and stays transparent.
  std::memcpy(entry.data() + 45 + 16 * 33, red.data(), 16);  // block (1, 1)
  c::DecodeArchiveTexture(entry.data(), entry.size(), image);
  ASSERT_EQ(image.error, nullptr);
  EXPECT_EQ(image.width, 128u);
  EXPECT_EQ(image.pixels.size(), 65536u);
  EXPECT_EQ(image.pixels[4 * (4 * 128 + 4)], 255);
  EXPECT_EQ(image.pixels[4 * (4 * 128 + 4) + 3], 255);
  EXPECT_EQ(image.pixels[4 * (3 * 128 + 3) + 3], 0);
}

class BossPortraitTest : public ::testing::Test {
 protected:
  // An archive with one entry under `hash` holding `stored` bytes that unpack to `unpacked`.
  std::string Archive(uint32_t count, uint32_t hash, const std::vector<uint8_t>& stored, uint32_t unpacked) {
    // The header is the magic and the count, the entry table starts at 2048 and the data at 4096.
    // The count and the unpacked size are written as given, so a test can make them disagree with
    // the content.
    std::vector<uint8_t> bytes = {'P', 'A', 'K', '0'};
    Le32(bytes, count);
    bytes.resize(2048, 0);
    Le32(bytes, hash);
    Le32(bytes, 4096);
    Le32(bytes, uint32_t(stored.size()));
    Le32(bytes, unpacked);
    bytes.resize(4096, 0);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    // Each call overwrites the same file in the test's folder, so a returned path has to be read
    // before the next archive is made.
    const auto path = folder_.path() / "zido_x360.fpg";
    pugil::testing::WriteFile(path, bytes);
    return path.string();
  }
  static uint32_t BossHash() {
    const char* name = "TEXTURES/PORTRAITS/GORRATH_SMALL.TEXTURE.X360";
    // Entries are found by the CRC-32 of the upper-case path, without its terminating zero.
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))));
  }
  static std::vector<uint8_t> Texture() {
    std::vector<uint8_t> entry(16429, 0);
    std::memcpy(entry.data(), "SG28XT03", 8);
    return entry;
  }
  pugil::testing::TempFolder folder_;
};

TEST_F(BossPortraitTest, TheStoredOrPackedEntryIsDecodedAndEachFailureNamesItsStep) {
  const std::vector<uint8_t> texture = Texture();
  // Equal stored and unpacked sizes mean the entry is taken as it is; different sizes send it
  // through zlib first.
  EXPECT_EQ(c::ReadBossPortrait(Archive(1, BossHash(), texture, uint32_t(texture.size()))).error, nullptr);
  std::vector<uint8_t> packed(compressBound(uLong(texture.size())));
  uLongf length = uLongf(packed.size());
  ASSERT_EQ(compress(packed.data(), &length, texture.data(), uLong(texture.size())), Z_OK);
  packed.resize(length);
  const c::DecodedImage image = c::ReadBossPortrait(Archive(1, BossHash(), packed, uint32_t(texture.size())));
  EXPECT_EQ(image.error, nullptr);
  EXPECT_EQ(image.height, 128u);
  struct Case {
    uint32_t count, hash;
    std::vector<uint8_t> stored;
    uint32_t unpacked;
    const char* error;
  };
  // The entry with 65537 files does hold the right hash in its first slot, so it is the count that
  // is refused, and likewise the unpacked size one above 1 MiB. The packed data unpacks to one
  // byte less than promised and fails in zlib's step. The 100 bytes have equal sizes, skip
  // unpacking and fail at the decoder for want of the magic.
  const std::vector<Case> cases = {
      {0, BossHash(), texture, uint32_t(texture.size()), "find entry"},
      {65537, BossHash(), texture, uint32_t(texture.size()), "find entry"},
      {1, BossHash() + 1, texture, uint32_t(texture.size()), "find entry"},
      {1, BossHash(), packed, uint32_t(texture.size()) + 1, "decompress"},
      {1, BossHash(), std::vector<uint8_t>(100, 1), 100, "decode"},
      {1, BossHash(), texture, (1u << 20) + 1, "find entry"},
  };
  for (const Case& test : cases) {
    EXPECT_STREQ(c::ReadBossPortrait(Archive(test.count, test.hash, test.stored, test.unpacked)).error, test.error)
        << test.count << " " << test.unpacked;
  }
  EXPECT_STREQ(c::ReadBossPortrait(folder_.path() / "missing.fpg").error, "open archive");
}

// The count is passed apart from the entries, so a test can claim more or fewer pictures than
// there are.
std::vector<uint8_t> ArtArchive(const std::vector<std::array<uint32_t, 3>>& entries, uint32_t count_field) {
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), "PUGLDTA1", 8);
  Le32(bytes, count_field);
  for (const auto& [id, width, height] : entries) {
    Le32(bytes, id);
    Le32(bytes, width);
    Le32(bytes, height);
    // The pixels are filled with the id, so the bytes of a result show which picture they came
    // from. The size_t factor makes the whole product 64-bit on a 64-bit build.
    bytes.insert(bytes.end(), size_t(4) * width * height, uint8_t(id));
  }
  return bytes;
}

TEST(VezovArtReaders, AnArtArchiveGivesTheFirstPictureWithTheIdAndRefusesWhatItCannotWalk) {
  // Id 2 appears twice with different widths; a width of 2 and 8 bytes show that the first one was
  // taken.
  const std::vector<uint8_t> twice = ArtArchive({{1, 1, 1}, {2, 2, 1}, {2, 1, 1}}, 3);
  c::DecodedImage image = c::ParseArtArchive(twice.data(), twice.size(), 2);
  ASSERT_EQ(image.error, nullptr);
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(8, 2));
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> cut = twice;
  cut.resize(cut.size() - 1);
  // The wanted picture last, its pixels ending exactly where the archive does; then one byte short of them.
  const std::vector<uint8_t> last = ArtArchive({{1, 1, 1}, {2, 2, 1}}, 2);
  image = c::ParseArtArchive(last.data(), last.size(), 2);
  ASSERT_EQ(image.error, nullptr);
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(8, 2));
  std::vector<uint8_t> last_cut = last;
  last_cut.pop_back();
  // A picture with a width of 0 or 2049 ends the walk, so the good picture with id 2 behind it is
  // not reached. Seventeen entries are refused before the walk starts, as is a wrong magic, while
  // a count of 0 merely finds nothing.
  const std::vector<Case> cases = {
      {ArtArchive({{1, 0, 1}, {2, 1, 1}}, 2), "find entry"},
      {ArtArchive({}, 17), "decode"},
      {ArtArchive({{1, 1, 1}}, 0), "find entry"},
      {ArtArchive({{1, 1, 1}}, 1), "find entry"},
      {ArtArchive({{1, 2049, 1}, {2, 1, 1}}, 2), "find entry"},
      {std::vector<uint8_t>(12, 'P'), "decode"},
      {cut, nullptr},  // the second picture is whole
      {last_cut, "find entry"},
  };
  for (const Case& test : cases) {
    // Whether there is an error is compared first, since a string comparison is no use for the
    // case that expects null.
    EXPECT_EQ(c::ParseArtArchive(test.bytes.data(), test.bytes.size(), 2).error == nullptr, test.error == nullptr);
    if (test.error != nullptr) EXPECT_STREQ(c::ParseArtArchive(test.bytes.data(), test.bytes.size(), 2).error, test.error);
  }
  pugil::testing::TempFolder folder;
  EXPECT_STREQ(c::ReadArtArchiveImage(folder.path() / "none.bin", 2).error, "open file");
  // An empty file opens but gives no bytes, so it fails one step later than a missing one.
  pugil::testing::WriteFile(folder.path() / "empty.bin", std::string_view());
  EXPECT_STREQ(c::ReadArtArchiveImage(folder.path() / "empty.bin", 2).error, "read file");
  pugil::testing::WriteFile(folder.path() / "art.bin", twice);
  EXPECT_EQ(c::ReadArtArchiveImage(folder.path() / "art.bin", 2).width, 2u);
}

// A texture chunk of the game: name, then width x height pixels of DXT5 blocks, `block` choosing each.
template <class Block>
std::vector<uint8_t> Chunk(const std::string& name, uint16_t width, uint16_t height, Block block) {
  std::vector<uint8_t> bytes(20, 0);
  std::memcpy(bytes.data(), "SG28XT03", 8);
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(0);
  // The dimensions follow the name's terminator, rounded up to a multiple of 4. The name
  // 1p_selector_red ends at 36 and stays there; 1p_selector_white ends at 38 and moves to 40.
  const size_t h = ((bytes.size() - 1) & ~size_t(3)) + 4;
  bytes.resize(h + 13, 0);
  // Width and height are stored high byte first, unlike the little-endian archive fields above.
  // The blocks begin 13 bytes after the aligned position.
  bytes[h + 4] = uint8_t(width >> 8), bytes[h + 5] = uint8_t(width);
  bytes[h + 6] = uint8_t(height >> 8), bytes[h + 7] = uint8_t(height);
  // Blocks run row by row, left to right. Sizes should be multiples of 4, as the division drops a
  // partial block.
  for (uint32_t by = 0; by < height / 4u; ++by) {
    for (uint32_t bx = 0; bx < width / 4u; ++bx) {
      const std::vector<uint8_t> b = block(bx, by);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
  }
  return bytes;
}

class CpuMarkerSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { c::CpuMarkerSheets() = {}; }
  void TearDown() override { c::CpuMarkerSheets() = {}; }
  static uint8_t Index(const pugil::SpriteImage& sheet, uint32_t x, uint32_t y) {
    return sheet.pixels[size_t(y) * sheet.width + x];
  }
};

TEST_F(CpuMarkerSheetTest, OnlyTheFourNamesExactlyRebuildTheirSheets) {
  const auto white = [](uint32_t, uint32_t) { return SolidBlock(0xFFFF, 255); };
  // One name has a letter too many and two differ from a known name in the case of the P, so
  // neither a prefix match nor a match that ignores case would pass.
  for (const std::string& name : {std::string("1p_selector_whiteX"), std::string("1P_selector_red"),
                                  std::string("2p_bracket_gray")}) {
    const std::vector<uint8_t> chunk = Chunk(name, 96, 56, white);
    c::CaptureCpuMarkerTexture(chunk.data(), chunk.size());
  }
  EXPECT_EQ(c::CpuMarkerSheets().built, (std::array<bool, 4>{}));
  const std::vector<uint8_t> red = Chunk("1p_selector_red", 96, 56, white);
  c::CaptureCpuMarkerTexture(red.data(), red.size());
  EXPECT_EQ(c::CpuMarkerSheets().built, (std::array<bool, 4>{false, true, false, false}));
  // Too narrow: the flag follows the last build, and the sheet stays.
  const std::vector<uint8_t> narrow = Chunk("1p_selector_red", 92, 56, white);
  c::CaptureCpuMarkerTexture(narrow.data(), narrow.size());
  EXPECT_FALSE(c::CpuMarkerSheets().built[1]);
  EXPECT_EQ(c::CpuMarkerSheets().sheets[1].width, 96u);
  // Cut short, or a bracket shorter than its label rows.
  std::vector<uint8_t> cut = red;
  cut.pop_back();
  pugil::SpriteImage sheet;
  EXPECT_FALSE(c::BuildCpuMarkerSheet(cut.data(), cut.size(), c::kCpuMarkerSources[1], sheet));
  const std::vector<uint8_t> gray = Chunk("2P_bracket_gray", 96, 212, white);
  // The label of a bracket reaches down to row 215, so a texture of 212 rows cannot hold it.
  EXPECT_FALSE(c::BuildCpuMarkerSheet(gray.data(), gray.size(), c::kCpuMarkerSources[2], sheet));
  // Both failed builds left the caller's sheet untouched.
  EXPECT_EQ(sheet.width, 0u);
}

TEST_F(CpuMarkerSheetTest, TheLettersTakeTheLabelsMainColourWithAFarColourAsOutline) {
  // White everywhere, a few dark gray blocks inside the label.
  const uint16_t gray = uint16_t(8 << 11 | 16 << 5 | 8);
  const std::vector<uint8_t> chunk = Chunk("1p_selector_white", 96, 56, [gray](uint32_t bx, uint32_t by) {
    // Block column 10 in the first three rows covers pixels 40 to 43 across and 0 to 11 down. That
    // is a small share of the label, so white remains its main colour and gray becomes the far
    // one.
    return (bx == 10 && by < 3) ? SolidBlock(gray, 255) : SolidBlock(0xFFFF, 255);
  });
  pugil::SpriteImage sheet;
  ASSERT_TRUE(c::BuildCpuMarkerSheet(chunk.data(), chunk.size(), c::kCpuMarkerSources[0], sheet));
  ASSERT_TRUE(sheet.has_palette);
  const uint8_t white = Index(sheet, 0, 0);
  // Index 0 is kept for transparent pixels, so the first colour gets 1 and its palette entry
  // starts at byte 4.
  EXPECT_EQ(white, 1);
  EXPECT_EQ(std::vector<uint8_t>(sheet.palette.begin() + 4, sheet.palette.begin() + 8),
            (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(Index(sheet, 34, 1), white) << "the C's first bar";
  EXPECT_EQ(Index(sheet, 34, 54), white) << "its last row";
  // One pixel to the left of the letter, as the row below its last one is checked further down:
  // the outline surrounds the letters by a pixel.
  const uint8_t outline = Index(sheet, 33, 1);
  EXPECT_NE(outline, white);
  EXPECT_EQ(std::vector<uint8_t>(sheet.palette.begin() + 4 * outline, sheet.palette.begin() + 4 * outline + 4),
            (std::vector<uint8_t>{255, 66, 65, 66})) << "alpha, blue, green, red";
  EXPECT_EQ(Index(sheet, 34, 55), outline);
  EXPECT_EQ(Index(sheet, 50, 30), 0) << "the erased label";
  EXPECT_EQ(Index(sheet, 95, 30), white) << "outside the label";
}

TEST_F(CpuMarkerSheetTest, ALabelWithoutOpaquePixelsGetsInvisibleLetters) {
  const std::vector<uint8_t> chunk =
      Chunk("2P_bracket_yellow", 96, 216, [](uint32_t, uint32_t by) { return SolidBlock(0xFFFF, by < 30 ? 255 : 0); });
  pugil::SpriteImage sheet;
  ASSERT_TRUE(c::BuildCpuMarkerSheet(chunk.data(), chunk.size(), c::kCpuMarkerSources[3], sheet));
  for (uint32_t y = 158; y < 216; ++y) {
    for (uint32_t x = 33; x < 95; ++x) ASSERT_EQ(Index(sheet, x, y), 0) << x << "," << y;
  }
  // The opaque part above the label is still converted as usual.
  EXPECT_EQ(Index(sheet, 0, 0), 1);
}

}  // namespace character_vezov_art_readers_test
