/*
 * Builds small executables with XexBuilder and checks two layers that read them. The XexImageTest
 * cases work on bytes alone: ParseHeader reads the header, then ExtractImage decrypts, unpacks and
 * checks the stored data, and a refusal must give an error kind, a message and an empty image. The
 * RuntimeImageTest cases write the same kind of file to a temporary folder and load it through a
 * Runtime, then look at guest memory, the function table, the log and the executable module.
 * Damage is made at offsets taken from XexBuilder::Layout, so the tests depend on the order in
 * which Build places things.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/status.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/xex/image_loader.h"
#include "runtime/vela/xex/xex.h"
#include "tests/runtime/xex_builder.h"
#include "tests/support/temp_folder.h"

namespace xex_image_test {

namespace fs = std::filesystem;
using pugil::testing::AesEncrypt;
using pugil::testing::PutBe32;
using pugil::testing::XexBuilder;
using vela::xex::ImageError;

constexpr uint32_t kLoadAddress = 0x82000000u;
constexpr uint32_t kThunk = 0x82170000u;         // a call thunk the function table names
constexpr uint32_t kLooseThunk = 0x82170010u;    // a call thunk no table names
constexpr uint32_t kDataSlot = 0x82100000u;      // a data import
// The code starts at offset 0x170000 and the image ends at 0x180000, so 0x10000 bytes are left for
// the two thunks.
constexpr uint32_t kImageSize = 0x00180000u;     // reaches past the first code address
// The key that wraps the image key. Tests store AesEncrypt(kConsoleKey, false, kImageKey) in the
// header, and encrypt the image data itself with kImageKey in CBC mode.
const std::vector<uint8_t> kConsoleKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                          0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
const std::vector<uint8_t> kImageKey = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                        0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

// An image whose every byte tells where it is, with a zero stretch the basic form can leave out.
std::vector<uint8_t> MakePlainImage(uint32_t size = 0x3000) {
  // The | 1 keeps every byte outside the stretch nonzero, so zeros there can only mean that
  // nothing was written. The size must be at least 0x1800, because the fill below runs up to that
  // offset whatever the size is.
  std::vector<uint8_t> image(size);
  for (uint32_t i = 0; i < size; ++i) image[i] = uint8_t((i * 7 + (i >> 8)) | 1);
  std::fill(image.begin() + 0x1000, image.begin() + 0x1800, 0);
  return image;
}

// The basic form of `image`: the data before the zero stretch, the stretch left out, then the rest.
std::vector<uint8_t> BasicBlocks() {
  // Two pairs of (bytes stored, zero bytes to add after them): 0x1000 + 0x800 + 0x1800 + 0 =
  // 0x3000, which is the default size of MakePlainImage. An image of another size needs other
  // pairs.
  std::vector<uint8_t> info(16);
  PutBe32(info, 0, 0x1000);
  PutBe32(info, 4, 0x800);
  PutBe32(info, 8, 0x1800);
  PutBe32(info, 12, 0);
  return info;
}
// For the default image this leaves 0x1000 + 0x1800 = 0x2800 bytes. That is a multiple of 16, so
// AesEncrypt, which adds no padding, can take it as it is.
std::vector<uint8_t> BasicStored(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> stored(image.begin(), image.begin() + 0x1000);
  stored.insert(stored.end(), image.begin() + 0x1800, image.end());
  return stored;
}

// Runs both steps on a file in memory. A header the reader refuses is turned into a kMalformed
// result with the reader's message, so callers check one kind of result whichever step said no. An
// empty key stands for no console key being set.
vela::xex::ImageResult Extract(const std::vector<uint8_t>& file, const std::vector<uint8_t>& key = {}) {
  auto read = vela::xex::ParseHeader(file, "default.xex");
  if (!read.header) {
    vela::xex::ImageResult failed;
    failed.error_kind = ImageError::kMalformed;
    failed.error = read.error;
    return failed;
  }
  return vela::xex::ExtractImage(*read.header, file, "default.xex", key);
}

TEST(XexImageTest, TheReaderGivesThePageTableTheImageKeyAndTheImports) {
  // Pages comes after PlainImage because PlainImage sets a page table of its own. The two entries
  // split the same three 4 KiB pages, 2 + 1, into two section kinds.
  const auto file = XexBuilder()
                        .PlainImage(MakePlainImage())
                        .Pages({{2, 1}, {1, 2}})
                        .FileKey(kImageKey)
                        .ImportLibraries({{"xboxkrnl.exe", {kDataSlot, kThunk}}, {"xam.xex", {kLooseThunk}}})
                        .Build();
  auto read = vela::xex::ParseHeader(file, "default.xex");
  ASSERT_TRUE(read.header) << read.error;
  const auto& h = *read.header;
  EXPECT_TRUE(h.has_page_table);
  ASSERT_EQ(h.pages.size(), 2u);
  EXPECT_EQ(h.pages[0].page_count, 2u);
  EXPECT_EQ(h.pages[0].info, 1u);
  EXPECT_EQ(h.pages[1].page_count, 1u);
  EXPECT_EQ(h.pages[1].info, 2u);
  EXPECT_EQ(h.page_size(), 0x1000u);
  // The reader hands over the key bytes as they lie in the header; unwrapping them with the
  // console key is left to the extraction.
  EXPECT_EQ(h.file_key, kImageKey);
  ASSERT_EQ(h.import_libraries.size(), 2u);
  EXPECT_EQ(h.import_libraries[0].name, "xboxkrnl.exe");
  EXPECT_EQ(h.import_libraries[0].records, (std::vector<uint32_t>{kDataSlot, kThunk}));
  EXPECT_EQ(h.import_libraries[1].name, "xam.xex");
  // XexBuilder writes 0x1000 plus the library's index as its id, so the second library has 0x1001.
  EXPECT_EQ(h.import_libraries[1].id, 0x1001u);
  EXPECT_EQ(h.import_libraries[1].records, (std::vector<uint32_t>{kLooseThunk}));
  ASSERT_TRUE(h.base_file_format);
  EXPECT_EQ(h.base_file_format->encryption_type, 0);
  EXPECT_EQ(h.base_file_format->compression_type, 0);
}

TEST(XexImageTest, BadPageTablesAndImportTablesAreRefusedByTheReader) {
  XexBuilder::Layout layout;
  const auto good = XexBuilder().PlainImage(MakePlainImage()).ImportLibraries({{"xam.xex", {kThunk}}}).Build(&layout);
  struct Case {
    const char* what;
    uint32_t offset;
    uint32_t value;
  };
  // Offset of the header's size word. The name table size follows at +4, the library count at +8
  // and the names at +12. "xam.xex" with its terminator takes 8 bytes, so the only library record
  // starts at +20.
  const uint32_t imports = layout.data_offsets[vela::xex::kKeyImportLibraries];
  // Each case overwrites one 32-bit word of a good file. At +0x24 of a library record that word
  // holds two 16-bit fields, the name index and the record count: 0x0000FFFF keeps name 0 and
  // claims 65535 records, 0x00050001 keeps one record and asks for name 5.
  const Case cases[] = {
      {"page count past the header", layout.security_offset + vela::xex::kSecurityPageCountOffset, 0x10000},
      {"name table past its end", imports + 4, 0x1000},
      {"library count past its end", imports + 8, 3},
      {"record count past the library", imports + 12 + 8 + 0x24, 0x0000FFFF},
      {"name index past the names", imports + 12 + 8 + 0x24, 0x00050001},
  };
  for (const auto& c : cases) {
    auto bad = good;
    PutBe32(bad, c.offset, c.value);
    auto read = vela::xex::ParseHeader(bad, "default.xex");
    EXPECT_FALSE(read.header) << c.what;
    EXPECT_EQ(read.error_kind, vela::xex::ReadError::kMalformed) << c.what;
    EXPECT_FALSE(read.error.empty()) << c.what;
  }
}

TEST(XexImageTest, EachStoredFormGivesThePlainImage) {
  const auto image = MakePlainImage();
  // ECB on a single 16-byte block: this is the wrapped form of the image key that an encrypted
  // file carries in its header.
  const auto encrypted_key = AesEncrypt(kConsoleKey, false, kImageKey);
  struct Case {
    const char* what;
    XexBuilder builder;
    std::vector<uint8_t> key;
  };
  // In each builder chain PlainImage has to come first. It sets the image size, the pages, an
  // uncompressed format and the stored data, and the later calls replace only what differs, so the
  // page table still describes the unpacked image.
  std::vector<Case> cases;
  cases.push_back({"plain", XexBuilder().PlainImage(image), {}});
  cases.push_back({"plain, a key set but not needed", XexBuilder().PlainImage(image), kConsoleKey});
  cases.push_back(
      {"basic", XexBuilder().PlainImage(image).BaseFileFormat(0, 1, BasicBlocks()).StoredData(BasicStored(image)), {}});
  cases.push_back({"encrypted",
                   XexBuilder().PlainImage(image).FileKey(encrypted_key).BaseFileFormat(1, 0).StoredData(
                       AesEncrypt(kImageKey, true, image)),
                   kConsoleKey});
  cases.push_back({"encrypted basic",
                   XexBuilder()
                       .PlainImage(image)
                       .FileKey(encrypted_key)
                       .BaseFileFormat(1, 1, BasicBlocks())
                       .StoredData(AesEncrypt(kImageKey, true, BasicStored(image))),
                   kConsoleKey});
  // The image is 0x3000 bytes and a frame holds up to 0x8000, so the chain is one block with one
  // short frame.
  cases.push_back({"lzx, one frame", XexBuilder().PlainImage(image).LzxImage(image, 0x8000), {}});
  for (const auto& c : cases) {
    const auto result = Extract(c.builder.Build(), c.key);
    EXPECT_EQ(result.error, "") << c.what;
    EXPECT_EQ(result.image, image) << c.what;
  }
}

TEST(XexImageTest, LzxImagesOfManyFramesAndBlocksDecode) {
  // 0x8000 + 0x8000 + 0x5000 bytes. With one, two or three frames to a block this gives chains of
  // three, two and one blocks.
  const auto image = MakePlainImage(0x15000);  // two whole frames and a part one
  for (size_t per_block : {size_t(1), size_t(2), size_t(3)}) {
    // The smallest window is shorter than the 0x15000 byte image and the other two are longer, so
    // decoding is tried both with and without running past the window's end.
    for (uint32_t window : {0x8000u, 0x20000u, 0x200000u}) {
      const auto result = Extract(XexBuilder().PlainImage(image).LzxImage(image, window, per_block).Build());
      EXPECT_EQ(result.error, "") << per_block << " " << window;
      EXPECT_EQ(result.image, image) << per_block << " " << window;
    }
  }
  // Encrypted too: the chain is read from the decrypted data.
  XexBuilder::Layout layout;
  const auto plain = XexBuilder().PlainImage(image).LzxImage(image, 0x10000).Build(&layout);
  // The window size, first block size and first digest are reused unchanged. The digests were made
  // over the unencrypted blocks, so encrypting the data afterwards leaves them valid.
  const auto lzx_info = vela::xex::ParseHeader(plain, "plain.xex").header->base_file_format->compression_info;
  std::vector<uint8_t> stored(plain.begin() + layout.header_size, plain.end());
  // CBC without padding takes only whole 16-byte blocks. The two chain blocks are 0x1003E and
  // 0x502C bytes, 0x1506A together, and grow to 0x15070 here; without this the last partial block
  // would be lost.
  stored.resize((stored.size() + 15) & ~size_t(15));
  const auto encrypted = XexBuilder()
                             .PlainImage(image)
                             .BaseFileFormat(1, 2, lzx_info)
                             .FileKey(AesEncrypt(kConsoleKey, false, kImageKey))
                             .StoredData(AesEncrypt(kImageKey, true, stored))
                             .Build();
  const auto result = Extract(encrypted, kConsoleKey);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.image, image);
}

TEST(XexImageTest, LzxDataThatDoesNotFitIsRefused) {
  const auto image = MakePlainImage(0x15000);
  auto longer = image;
  // The extra 0x8000 bytes make four frames where the declared image size has room for three, the
  // last of them short.
  longer.resize(image.size() + 0x8000, 0x11);
  const auto good = XexBuilder().PlainImage(image).LzxImage(image, 0x8000, 1).Build();
  XexBuilder::Layout layout;
  // Built a second time only for its layout; the same calls place everything at the same offsets
  // as in good.
  XexBuilder().PlainImage(image).LzxImage(image, 0x8000, 1).Build(&layout);
  // Skips the size word (4 bytes) and the encryption and compression types (2 bytes each). From
  // here on lie the window size at +0, the first block's size at +4 and its 20-byte digest at +8.
  const uint32_t info = layout.data_offsets[vela::xex::kKeyBaseFileFormat] + 8;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* says;
  };
  // The says text matters as much as the error kind: all these files are malformed, and only the
  // message shows that the intended check refused them.
  std::vector<Case> cases;
  cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 0x100), "ends early"});
  cases.push_back({"a frame short", XexBuilder().PlainImage(image).LzxImage(MakePlainImage(0x10000), 0x8000).Build(),
                   "ends early"});
  cases.push_back({"a frame too many", XexBuilder().PlainImage(image).LzxImage(longer, 0x8000).Build(),
                   "more than the image size"});
  {
    auto bad = good;
    // The window size lies in the header, outside every block of the chain, so no digest has to be
    // renewed after this change.
    PutBe32(bad, info, 0x9000);
    cases.push_back({"a window that is no power of two", bad, "window size"});
  }
  {
    auto bad = good;
    // A block begins with 24 bytes, the next block's size and digest, so 0x10 cannot even hold
    // those.
    PutBe32(bad, info + 4, 0x10);
    cases.push_back({"a first block smaller than its header", bad, "ends early"});
  }
  {
    auto bad = good;
    PutBe32(bad, layout.header_size + 24, 0xFFFF0000u);  // the first chunk's size past its block
    // The digest is made anew over the damaged block. Otherwise the digest check would refuse the
    // file first and the chunk size, now 0xFFFF in a block of 0x802C bytes, would never be looked
    // at.
    XexBuilder::Reseal(bad, layout.header_size, vela::xex::ReadBe32(&bad[info + 4]), info + 8);
    cases.push_back({"a chunk past its block", bad, "runs past its block"});
  }
  {
    auto bad = good;
    // The first word's high byte holds the translation bit and the block type: type 4 is no LZX block.
    bad[layout.header_size + 24 + 2 + 1] ^= 0x70;
    // The first word was 0x3008: a 0 bit, type 3 as 011, then the top twelve bits of the size
    // 0x008000. Words are little-endian, so the byte changed above is the second one, and it went
    // from 0x30 to 0x40, which reads as type 4.
    XexBuilder::Reseal(bad, layout.header_size, vela::xex::ReadBe32(&bad[info + 4]), info + 8);
    cases.push_back({"not LZX", bad, "LZX"});
  }
  for (const auto& c : cases) {
    const auto result = Extract(c.file);
    EXPECT_EQ(result.error_kind, ImageError::kMalformed) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
    EXPECT_TRUE(result.image.empty()) << c.what;
  }
}

// Each block of the chain is held to the digest its predecessor (or, for the first, the base file format) gives:
// a damaged byte anywhere in a block refuses the image and names that block, though LZX uncompressed blocks would
// decode it silently; an image decrypted with the wrong key fails on the first block.
TEST(XexImageTest, AnLzxImageWhoseBlockDoesNotMatchItsDigestIsRefusedNamingTheBlock) {
  const auto image = MakePlainImage(0x15000);  // three frames, one to a block
  XexBuilder::Layout layout;
  const auto good = XexBuilder().PlainImage(image).LzxImage(image, 0x8000, 1).Build(&layout);
  ASSERT_EQ(Extract(good).image, image);
  const uint32_t info = layout.data_offsets[vela::xex::kKeyBaseFileFormat] + 8;
  const uint32_t first = layout.header_size;
  const uint32_t second = first + vela::xex::ReadBe32(&good[info + 4]);
  // A block's first word is the size of the block after it, so the second block's length is read
  // from the first one.
  const uint32_t third = second + vela::xex::ReadBe32(&good[first]);
  struct Case {
    const char* what;
    size_t at;
    const char* says;
  };
  // A digest kept inside a block is itself covered by that block's own digest. Damage to the
  // second block's digest is therefore reported for block 0, where it is stored, and damage to the
  // third's for block 1. The last two bytes of the file are the zero chunk size that ends the
  // block, so size - 3 is the last byte of the image.
  const std::vector<Case> cases = {
      {"an image byte of the first block", first + 0x100, "block 0 of the chain"},
      {"an image byte of the second block", second + 0x4000, "block 1 of the chain"},
      {"an image byte of the last block", good.size() - 3, "block 2 of the chain"},
      {"the second block's digest in the first", first + 4, "block 0 of the chain"},
      {"the first block's digest in the header", info + 8 + 19, "block 0 of the chain"},
      {"the third block's digest in the second", second + 10, "block 1 of the chain"},
  };
  // Shows that the chain really has a third block for the cases that name it.
  ASSERT_LT(third, good.size());
  for (const auto& c : cases) {
    auto bad = good;
    bad[c.at] ^= 0x01;
    const auto result = Extract(bad);
    EXPECT_EQ(result.error_kind, ImageError::kMalformed) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find("does not match its digest"), std::string::npos) << c.what << ": " << result.error;
    EXPECT_TRUE(result.image.empty()) << c.what;
  }

  // Encrypted: right key, wrong key.
  std::vector<uint8_t> stored(good.begin() + first, good.end());
  // The three blocks take 0x802C + 0x802C + 0x502C = 0x15084 bytes and are padded to 0x15090. The
  // added zeros lie behind the last block's stated size, so its digest does not cover them.
  stored.resize((stored.size() + 15) & ~size_t(15));
  const auto encrypted = XexBuilder()
                             .PlainImage(image)
                             .BaseFileFormat(1, 2, vela::xex::ParseHeader(good, "x").header->base_file_format
                                                       ->compression_info)
                             .FileKey(AesEncrypt(kConsoleKey, false, kImageKey))
                             .StoredData(AesEncrypt(kImageKey, true, stored))
                             .Build();
  EXPECT_EQ(Extract(encrypted, kConsoleKey).image, image);
  auto wrong = kConsoleKey;
  // One changed bit unwraps a different image key, so the whole data decrypts to other bytes. The
  // first block's size and digest lie unencrypted in the header, which is why the failure can
  // still be put on block 0.
  wrong[15] ^= 0x80;
  const auto result = Extract(encrypted, wrong);
  EXPECT_EQ(result.error_kind, ImageError::kMalformed) << result.error;
  EXPECT_NE(result.error.find("block 0 of the chain"), std::string::npos) << result.error;
  EXPECT_TRUE(result.image.empty());
}

TEST(XexImageTest, AnEncryptedImageWithoutTheKeyIsRefusedNamingTheSetting) {
  const auto image = MakePlainImage();
  const auto file = XexBuilder()
                        .PlainImage(image)
                        .FileKey(AesEncrypt(kConsoleKey, false, kImageKey))
                        .BaseFileFormat(1, 0)
                        .StoredData(AesEncrypt(kImageKey, true, image))
                        .Build();
  const auto result = Extract(file);
  EXPECT_EQ(result.error_kind, ImageError::kNeedsKey);
  EXPECT_NE(result.error.find("encrypted"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("xex_console_key"), std::string::npos) << result.error;
  EXPECT_TRUE(result.image.empty());

  // A wrong key opens it into other bytes, never into the image.
  auto wrong = kConsoleKey;
  wrong[0] ^= 1;
  // The uncompressed form used here carries no chain of digests, so the test asks only that the
  // result differ from the image.
  EXPECT_NE(Extract(file, wrong).image, image);
}

TEST(XexImageTest, TheConsoleKeyIsThirtyTwoHexDigits) {
  // Upper and lower case digits may be mixed, and the next line shows that spaces between groups
  // are skipped.
  EXPECT_EQ(vela::xex::ParseConsoleKey("0123456789abcdef1032547698BADCFE"), kConsoleKey);
  EXPECT_EQ(vela::xex::ParseConsoleKey("01234567 89abcdef 10325476 98badcfe"), kConsoleKey);
  // In order: nothing, too few digits, two too many, the right length with a letter that is no hex
  // digit, and one digit too few.
  for (const char* bad : {"", "0123", "0123456789abcdef1032547698badcfe00", "0123456789abcdef1032547698badcfg",
                          "0123456789abcdef1032547698badcf"}) {
    EXPECT_FALSE(vela::xex::ParseConsoleKey(bad)) << bad;
  }
}

TEST(XexImageTest, ImagesThatDoNotAddUpAreRefused) {
  const auto image = MakePlainImage();
  // Each change spoils the sum of the good pairs, 0x3000. A zero run of 0x7FF gives 0x2FFF, one
  // byte short; a final run of 1 gives 0x3001, one too many; 0x1900 stored bytes ask for 0x2900
  // where the file holds 0x2800.
  auto short_blocks = BasicBlocks();
  PutBe32(short_blocks, 4, 0x7FF);
  auto long_blocks = BasicBlocks();
  PutBe32(long_blocks, 12, 1);
  auto past_file = BasicBlocks();
  PutBe32(past_file, 8, 0x1900);
  struct Case {
    const char* what;
    XexBuilder builder;
    ImageError kind;
  };
  std::vector<Case> cases;
  cases.push_back({"pages short of the image", XexBuilder().PlainImage(image).Pages({{2, 1}}), ImageError::kMalformed});
  cases.push_back({"pages past the image", XexBuilder().PlainImage(image).Pages({{3, 1}, {1, 1}}),
                   ImageError::kMalformed});
  // Clearing the flag changes the unit of the page table: the same three pages now stand for
  // 0x30000 bytes instead of 0x3000.
  cases.push_back({"64 KiB pages", XexBuilder().PlainImage(image).ImageFlags(0), ImageError::kMalformed});
  cases.push_back({"no page table", XexBuilder().PlainImage(image).Pages({}), ImageError::kMalformed});
  cases.push_back({"data cut short",
                   XexBuilder().PlainImage(image).StoredData(std::vector<uint8_t>(image.begin(), image.end() - 1)),
                   ImageError::kMalformed});
  cases.push_back({"basic blocks short of the image",
                   XexBuilder().PlainImage(image).BaseFileFormat(0, 1, short_blocks).StoredData(BasicStored(image)),
                   ImageError::kMalformed});
  cases.push_back({"basic blocks past the image",
                   XexBuilder().PlainImage(image).BaseFileFormat(0, 1, long_blocks).StoredData(BasicStored(image)),
                   ImageError::kMalformed});
  cases.push_back({"basic blocks past the file",
                   XexBuilder().PlainImage(image).BaseFileFormat(0, 1, past_file).StoredData(BasicStored(image)),
                   ImageError::kMalformed});
  // A form the extraction does not know is told apart from a broken file, so these two expect
  // kUnsupported.
  cases.push_back({"unknown compression", XexBuilder().PlainImage(image).BaseFileFormat(0, 7),
                   ImageError::kUnsupported});
  cases.push_back({"unknown encryption", XexBuilder().PlainImage(image).BaseFileFormat(2, 0),
                   ImageError::kUnsupported});
  for (const auto& c : cases) {
    // The key is given in every case, so a refusal cannot come from a missing key.
    const auto result = Extract(c.builder.Build(), kConsoleKey);
    EXPECT_EQ(result.error_kind, c.kind) << c.what << ": " << result.error;
    EXPECT_FALSE(result.error.empty()) << c.what;
    EXPECT_TRUE(result.image.empty()) << c.what;
  }
}

// --- The runtime places the image ------------------------------------------------------------------------------

int g_thunk_calls = 0;
// The host function that stands behind kThunk; the tests compare its address with what
// LookupFunction returns.
PPC_FUNC(ImportThunkStub) { ++g_thunk_calls; }

// Pairs of guest address and host function, closed by the zero entry. kLooseThunk is left out on
// purpose, so that one import stays unresolved.
const vela::FunctionTableEntry kTable[] = {
    {kThunk, &ImportThunkStub},
    {0, nullptr},
};

// What the runtime is told to expect. An executable must agree with its load address and image
// size, or loading ends with kStatusInvalidImageFormat. The code range starts at kThunk and runs
// to the end of the image, 0x10000 bytes.
vela::PPCImageInfo Description() {
  vela::PPCImageInfo image{};
  image.code_base = 0x82170000u;
  image.code_size = kImageSize - 0x170000u;
  image.image_base = kLoadAddress;
  image.image_size = kImageSize;
  image.function_table = kTable;
  return image;
}

// An image of the described size whose import records hold their words: the data slot (kind 0) and two thunks.
std::vector<uint8_t> DescribedImage() {
  auto image = MakePlainImage(kImageSize);
  // The top byte of a record word is the kind, the next one the library's index and the low 16
  // bits the import's number. 0x01010030 is thus a thunk of library 1, xam.xex, number 0x30, which
  // the log shows as #48.
  PutBe32(image, kDataSlot - kLoadAddress, 0x00000010u);
  PutBe32(image, kThunk - kLoadAddress, 0x01000020u);
  PutBe32(image, kLooseThunk - kLoadAddress, 0x01010030u);
  return image;
}

// Returned by value, so tests can chain further calls that replace single parts. The libraries
// must stay in this order, because the words in DescribedImage refer to them by index.
XexBuilder DescribedExecutable(const std::vector<uint8_t>& image) {
  return XexBuilder()
      .ExecutionInfo(0x103, 0x584109C2u)
      .EntryPoint(kThunk)
      .PlainImage(image)
      .ImportLibraries({{"xboxkrnl.exe", {kDataSlot, kThunk}}, {"xam.xex", {kLooseThunk}}});
}

// Gives each test a fresh runtime over its own temporary folder, already set up with
// Description(). Tests go through Load and GuestBytes and may load several files in a row into the
// same runtime.
class RuntimeImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::make_unique<vela::Runtime>(folder_.path(), fs::path("/tmp/user"), fs::path(), fs::path(),
                                               fs::path());
    const vela::PPCImageInfo description = Description();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a runtime
    // that was not set up.
    ASSERT_EQ(runtime_->Setup(&description, {}), vela::kStatusSuccess);
  }
  void TearDown() override {
    runtime_.reset();
    // The setting belongs to the process and not to the runtime, so a key left in it would reach
    // the tests that follow.
    vela::cvar::SetFlagByName("xex_console_key", "");
  }

  // Overwrites the file of an earlier call. It uses EXPECT_TRUE because the ASSERT macros cannot
  // be used in a function that returns a value.
  uint32_t Load(const std::vector<uint8_t>& file) {
    EXPECT_TRUE(XexBuilder::WriteBytes(folder_.path() / "default.xex", file));
    return runtime_->LoadXexImage("game:\\default.xex");
  }
  std::vector<uint8_t> GuestBytes(uint32_t address, size_t size) const {
    const uint8_t* base = runtime_->memory()->virtual_membase();
    // A guest address is an offset from the membase. The bytes are copied, so the result stays as
    // it was if guest memory changes later.
    return std::vector<uint8_t>(base + address, base + address + size);
  }

  pugil::testing::TempFolder folder_;
  std::unique_ptr<vela::Runtime> runtime_;
};

TEST_F(RuntimeImageTest, TheImageLiesAtItsLoadAddressWithItsImportsResolved) {
  const auto image = DescribedImage();
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  const uint32_t status = Load(DescribedExecutable(image).Build());
  // The sink is removed before the ASSERT below, which would otherwise leave the test early with
  // the sink still attached.
  vela::RemoveSink(sink);
  ASSERT_EQ(status, vela::kStatusSuccess);
  // The comparison covers the three import records too, so their words must still be in place
  // after the imports are resolved.
  EXPECT_EQ(GuestBytes(kLoadAddress, image.size()), image);

  uint8_t* base = runtime_->memory()->virtual_membase();
  EXPECT_EQ(vela::LookupFunction(base, kThunk), &ImportThunkStub);
  EXPECT_EQ(vela::LookupFunction(base, kLooseThunk), nullptr);  // its calls reach the unresolved-call path
  int loose = 0;
  int data = 0;
  for (const auto& line : sink->Lines()) {
    loose += line.text.find("xam.xex #48 at 0x82170010 (thunk)") != std::string::npos;
    data += line.text.find("xboxkrnl.exe #16 at 0x82100000 (data slot)") != std::string::npos;
    // 0x20 is number 32, the import at kThunk. The function table resolves it, so no line may
    // report it.
    EXPECT_EQ(line.text.find("xboxkrnl.exe #32"), std::string::npos) << line.text;
  }
  EXPECT_EQ(loose, 1);
  EXPECT_EQ(data, 1);

  auto module = runtime_->kernel_state()->GetExecutableModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->header().entry_point, kThunk);
  std::span<const uint8_t> exec;
  EXPECT_EQ(module->GetOptHeader(vela::xex::kKeyExecutionInfo, &exec), vela::kStatusSuccess);
  // The fields of the execution info end at 0x14 + 4 = 24 bytes.
  EXPECT_EQ(exec.size(), 24u);
}

TEST_F(RuntimeImageTest, AnEncryptedImageLoadsWithTheKeySettingAndIsRefusedWithout) {
  const auto image = DescribedImage();
  const auto file = DescribedExecutable(image)
                        .FileKey(AesEncrypt(kConsoleKey, false, kImageKey))
                        .BaseFileFormat(1, 0)
                        .StoredData(AesEncrypt(kImageKey, true, image))
                        .Build();
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  EXPECT_EQ(Load(file), vela::kStatusAccessDenied);
  // The image has no zero byte in this range, so zeros prove that the refused load wrote nothing
  // here.
  EXPECT_EQ(GuestBytes(kLoadAddress, 0x100), std::vector<uint8_t>(0x100, 0));
  // Set after Setup and after a refused load, so the setting has to be read anew on each load. The
  // digits spell kConsoleKey.
  ASSERT_TRUE(vela::cvar::SetFlagByName("xex_console_key", "0123456789ABCDEF1032547698BADCFE"));
  EXPECT_EQ(Load(file), vela::kStatusSuccess);
  vela::RemoveSink(sink);
  EXPECT_EQ(GuestBytes(kLoadAddress, image.size()), image);
  bool told = false;
  for (const auto& line : sink->Lines()) {
    told = told || line.text.find("xex_console_key") != std::string::npos;
    // The key itself is never written to the log.
    EXPECT_EQ(line.text.find("0123456789"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("0123456789ABCDEF"), std::string::npos) << line.text;
  }
  EXPECT_TRUE(told);
}

// A byte damaged inside an LZX uncompressed block would decode cleanly; the digest refuses it as corrupt and the
// log names the block.
TEST_F(RuntimeImageTest, AnLzxImageWithADamagedBlockIsRefusedAsCorruptNamingTheBlock) {
  const auto image = DescribedImage();
  const auto good = DescribedExecutable(image).LzxImage(image, 0x8000, 1).Build();
  auto damaged = good;
  // Behind the image data come only the two bytes that end the block, so this hits an image byte
  // in the last page.
  damaged[damaged.size() - 0x100] ^= 0x04;
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  EXPECT_EQ(Load(damaged), vela::kStatusFileCorruptError);
  vela::RemoveSink(sink);
  // The damaged byte belongs to this page, which must stay zero although the 47 blocks before it
  // are intact.
  EXPECT_EQ(GuestBytes(kLoadAddress + kImageSize - 0x1000, 0x1000), std::vector<uint8_t>(0x1000, 0));
  EXPECT_EQ(runtime_->kernel_state()->GetExecutableModule(), nullptr);
  // One frame to a block gives 0x180000 / 0x8000 = 48 blocks counted from 0, so the damaged one is
  // block 47.
  const std::string block = fmt::format("block {} of the chain", kImageSize / 0x8000 - 1);
  bool told = false;
  for (const auto& line : sink->Lines()) {
    told = told || (line.text.find("Cannot load game:\\default.xex") != std::string::npos &&
                    line.text.find(block) != std::string::npos);
  }
  EXPECT_TRUE(told) << block;
  // A refused load must not spoil the runtime: the intact file loads into the same one.
  EXPECT_EQ(Load(good), vela::kStatusSuccess);
  EXPECT_EQ(GuestBytes(kLoadAddress, image.size()), image);
}

TEST_F(RuntimeImageTest, BadExecutablesLeaveGuestMemoryAndTheModuleUntouched) {
  const auto image = DescribedImage();
  const auto good = DescribedExecutable(image).Build();
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t status;
  };
  // Two kinds of refusal are told apart. A file that contradicts itself or is damaged gives
  // kStatusFileCorruptError; one that is sound but does not match Description() gives
  // kStatusInvalidImageFormat.
  std::vector<Case> cases;
  cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 0x100), vela::kStatusFileCorruptError});
  cases.push_back({"another load address",
                   DescribedExecutable(image).Security(kImageSize, 0x82010000u).Build(),
                   vela::kStatusInvalidImageFormat});
  {
    auto smaller = MakePlainImage(kImageSize - 0x1000);
    cases.push_back({"another image size", DescribedExecutable(smaller).Build(), vela::kStatusInvalidImageFormat});
  }
  // 0x82180000 is the first address behind the image. The second ImportLibraries call replaces the
  // whole header set by DescribedExecutable, so this is the file's only import.
  cases.push_back({"an import outside the image",
                   DescribedExecutable(image).ImportLibraries({{"xam.xex", {kLoadAddress + kImageSize}}}).Build(),
                   vela::kStatusFileCorruptError});
  cases.push_back({"pages that do not add up", DescribedExecutable(image).Pages({{1, 1}}).Build(),
                   vela::kStatusFileCorruptError});
  {
    auto damaged = DescribedExecutable(image).LzxImage(image, 0x8000, 1).Build();
    // Hits the zero chunk size that ends the last block instead of an image byte; the digest
    // covers that too.
    damaged[damaged.size() - 2] ^= 0x40;
    cases.push_back({"an LZX block that does not match its digest", damaged, vela::kStatusFileCorruptError});
  }
  // All cases share one runtime, so anything a refused file left behind would also show in the
  // checks after it. The first and last pages of these images hold no zero bytes, which makes
  // zeros there a sign that nothing was copied.
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.file), c.status) << c.what;
    EXPECT_EQ(GuestBytes(kLoadAddress, 0x1000), std::vector<uint8_t>(0x1000, 0)) << c.what;
    EXPECT_EQ(GuestBytes(kLoadAddress + kImageSize - 0x1000, 0x1000), std::vector<uint8_t>(0x1000, 0)) << c.what;
    EXPECT_EQ(runtime_->kernel_state()->GetExecutableModule(), nullptr) << c.what;
  }
}

}  // namespace xex_image_test
