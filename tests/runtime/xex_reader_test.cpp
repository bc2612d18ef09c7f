/*
 * Pins down how the XEX2 header reader treats good, cut, patched and randomly damaged headers, by
 * comparing fields, error kinds and exact messages. Each test builds its own bytes with
 * XexBuilder, and where it needs positions it has Build fill a Layout with the offsets of
 * directory entries and their data. Those offsets say where to cut the file or overwrite a
 * big-endian word before it goes to ParseHeader in memory, or to ReadHeaderFile through a
 * temporary folder. A result carries either a header or an error kind with a message that starts
 * with the file's name.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "runtime/vela/xex/xex.h"
#include "tests/runtime/xex_builder.h"
#include "tests/support/temp_folder.h"

namespace {

using pugil::testing::GetBe32;
using pugil::testing::MakeXexVersion;
using pugil::testing::PutBe32;
using pugil::testing::TempFolder;
using pugil::testing::XexBuilder;
using vela::xex::ReadError;

constexpr uint32_t kTitleId = 0x584109C2u;

// The shared good header, with five optional headers: execution info, entry point, image base, PE
// name and base file format. Module flags and security info are not directory entries, so tests
// that expect 5 entries depend on this list. Adjacent execution info fields hold different values,
// so reading one in place of its neighbour fails a test.
XexBuilder FullBuilder() {
  vela::xex::ExecutionInfo info;
  info.media_id = 0x11223344u;
  // The last two arguments fill the low bytes: (0, 0, 2, 3) must read back as 0x00000203.
  info.version = MakeXexVersion(0, 0, 2, 3);
  info.base_version = MakeXexVersion(0, 0, 1, 3);
  info.title_id = kTitleId;
  info.platform = 2;
  info.executable_type = 3;
  info.disc_number = 1;
  info.disc_count = 2;
  info.savegame_id = 0x55667788u;
  return XexBuilder()
      .ModuleFlags(0x00000001)
      .Security(0x02C10000u, 0x82000000u)
      .ExecutionInfo(info)
      .EntryPoint(0x8217A5B0u)
      .ImageBase(0x82000000u)
      .OriginalPeName("pugilon.pe")
      .BaseFileFormat(1, 2, {0x00, 0x00, 0x80, 0x00});
}

// The name passed here leads every error message, which is why the expected texts start with
// "default.xex: ".
vela::xex::ReadResult Parse(const std::vector<uint8_t>& file) { return vela::xex::ParseHeader(file, "default.xex"); }

// One word of a good header overwritten, and the error that must come of it.
struct PatchCase {
  // Label printed when the case fails; it has no effect on the check.
  const char* what;
  // Byte offset of the word in the file; the four bytes from here on must lie inside the good
  // header.
  uint32_t at;
  uint32_t value;
  // The message without its "default.xex: " prefix, which the helper adds.
  std::string error_tail;
};

// Runs each case on a fresh copy of the good bytes, so patches never add up and an error comes
// from one changed word alone. The EXPECT checks let later cases run after a failure.
void ExpectEachPatchMalformed(const std::vector<uint8_t>& good, std::span<const PatchCase> cases) {
  for (const auto& c : cases) {
    auto file = good;
    PutBe32(file, c.at, c.value);
    const auto result = Parse(file);
    EXPECT_FALSE(result.header) << c.what;
    EXPECT_EQ(result.error_kind, ReadError::kMalformed) << c.what;
    EXPECT_EQ(result.error, "default.xex: " + c.error_tail) << c.what;
  }
}

// The length comparison must come first: with a tail longer than the text, the unsigned
// subtraction would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(XexReaderTest, ReadsEveryFieldOfAGoodHeader) {
  XexBuilder::Layout layout;
  const auto file = FullBuilder().Build(&layout);
  const auto result = Parse(file);
  // ASSERT rather than EXPECT, because the header is dereferenced below and a failed parse must
  // end the test here, with the reader's message shown.
  ASSERT_TRUE(result.header) << result.error;
  EXPECT_EQ(result.error_kind, ReadError::kNone);
  EXPECT_TRUE(result.error.empty());
  const auto& h = *result.header;

  EXPECT_EQ(h.module_flags, 1u);
  EXPECT_EQ(h.header_size, layout.header_size);
  EXPECT_EQ(h.security_offset, layout.security_offset);
  // The built file ends where its header ends, so the bytes kept by the reader equal the whole
  // input. With image data behind the header they would be fewer.
  EXPECT_EQ(h.bytes, file);
  ASSERT_EQ(h.optional_headers.size(), 5u);

  ASSERT_TRUE(h.execution_info);
  EXPECT_EQ(h.execution_info->media_id, 0x11223344u);
  EXPECT_EQ(h.execution_info->version, 0x00000203u);
  EXPECT_EQ(h.execution_info->base_version, 0x00000103u);
  EXPECT_EQ(h.execution_info->title_id, kTitleId);
  EXPECT_EQ(h.execution_info->platform, 2);
  EXPECT_EQ(h.execution_info->executable_type, 3);
  EXPECT_EQ(h.execution_info->disc_number, 1);
  EXPECT_EQ(h.execution_info->disc_count, 2);
  EXPECT_EQ(h.execution_info->savegame_id, 0x55667788u);
  EXPECT_EQ(h.entry_point, 0x8217A5B0u);
  EXPECT_EQ(h.image_base_address, 0x82000000u);
  EXPECT_EQ(h.original_pe_name, "pugilon.pe");
  ASSERT_TRUE(h.base_file_format);
  EXPECT_EQ(h.base_file_format->encryption_type, 1);
  EXPECT_EQ(h.base_file_format->compression_type, 2);
  EXPECT_EQ(h.base_file_format->compression_info, (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x00}));
  EXPECT_EQ(h.image_size, 0x02C10000u);
  EXPECT_EQ(h.load_address, 0x82000000u);

  // Lookup by key: the execution info's bytes as in the file, its version the second big-endian word.
  auto exec = h.GetOptionalHeaderData(vela::xex::kKeyExecutionInfo);
  ASSERT_TRUE(exec);
  ASSERT_EQ(exec->size(), 24u);
  // Comparing pointers, not contents, shows that the lookup returns a view into the header's own
  // bytes; the view is usable only while the header lives.
  EXPECT_EQ(exec->data(), h.bytes.data() + layout.data_offsets[vela::xex::kKeyExecutionInfo]);
  // The first byte is widened to uint32_t before its shift by 24, since a byte of 0x80 or more
  // would not fit a signed int there. The bytes 00 00 02 03 give 0x203.
  EXPECT_EQ((uint32_t((*exec)[4]) << 24) | ((*exec)[5] << 16) | ((*exec)[6] << 8) | (*exec)[7], 0x00000203u);
  // An in-place key gives the 4 bytes of its value word in the directory.
  auto entry = h.GetOptionalHeaderData(vela::xex::kKeyEntryPoint);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->size(), 4u);
  // A directory entry is 8 bytes, key then value, so the value word starts 4 bytes in.
  EXPECT_EQ(entry->data(), h.bytes.data() + layout.entry_offsets[vela::xex::kKeyEntryPoint] + 4);
  ASSERT_NE(h.FindOptionalHeader(vela::xex::kKeyOriginalPeName), nullptr);
  // The size counts its own 4-byte word: 4 plus the 10 characters of the name leaves 2 further
  // bytes to reach 16.
  EXPECT_EQ(h.FindOptionalHeader(vela::xex::kKeyOriginalPeName)->data_size, 16u);
  // A key absent from the directory is not an error: one lookup gives an empty result, the other a
  // null pointer.
  EXPECT_FALSE(h.GetOptionalHeaderData(0x00030000u));
  EXPECT_EQ(h.FindOptionalHeader(0x00030000u), nullptr);
}

// An empty directory is valid. The fields fed by optional headers then stay unset rather than
// taking a default value.
TEST(XexReaderTest, AHeaderWithoutOptionalHeadersHasNoneOfThem) {
  const auto result = Parse(XexBuilder().Build());
  ASSERT_TRUE(result.header) << result.error;
  EXPECT_TRUE(result.header->optional_headers.empty());
  EXPECT_FALSE(result.header->execution_info);
  EXPECT_FALSE(result.header->entry_point);
  EXPECT_FALSE(result.header->image_base_address);
  EXPECT_FALSE(result.header->original_pe_name);
  EXPECT_FALSE(result.header->base_file_format);
}

TEST(XexReaderTest, WrongMagicIsNotAnXex2File) {
  // The magic is compared byte for byte: lower case fails, and so does "2XEX", the right bytes in
  // reverse order.
  for (const char* magic : {"XEX1", "xex2", "2XEX", "MZ\x90"}) {
    auto file = FullBuilder().Build();
    // Four bytes are copied in each case; for the three-character "MZ\x90" the fourth is the
    // string's terminating zero, so the copy stays inside the literal.
    std::copy(magic, magic + 4, file.begin());
    const auto result = Parse(file);
    EXPECT_FALSE(result.header) << magic;
    EXPECT_EQ(result.error_kind, ReadError::kNotXex2) << magic;
    EXPECT_EQ(result.error, "default.xex: not an XEX2 file") << magic;
  }
}

// Fixes the order of the checks: magic, fixed part, directory, then the data of the optional
// headers. A cut file also falls short of the header size it states, yet the message must name the
// part that is missing.
TEST(XexReaderTest, CutFilesGiveTheFirstPartThatIsMissing) {
  XexBuilder::Layout layout;
  const auto file = FullBuilder().Build(&layout);
  const uint32_t format = layout.data_offsets[vela::xex::kKeyBaseFileFormat];
  const uint32_t name = layout.data_offsets[vela::xex::kKeyOriginalPeName];
  const uint32_t exec = layout.data_offsets[vela::xex::kKeyExecutionInfo];
  struct Case {
    size_t length;
    ReadError kind;
    std::string error_tail;
  };
  // The fixed part is 0x18 bytes and five entries take 40, so the directory ends at 64 and a
  // length of 63 is one byte short. The cut at format + 2 splits a size word; name + 4 keeps the
  // size word but loses the name; exec + 23 lacks the last of 24 bytes.
  const Case cases[] = {
      {0, ReadError::kNotXex2, "not an XEX2 file"},
      {3, ReadError::kNotXex2, "not an XEX2 file"},
      {4, ReadError::kMalformed, "the XEX2 header is cut short (4 bytes; its fixed part alone takes 24)"},
      {0x17, ReadError::kMalformed, "the XEX2 header is cut short (23 bytes; its fixed part alone takes 24)"},
      {0x18, ReadError::kMalformed, "optional header directory (5 entries) lies past the end of the file"},
      {0x18 + 5 * 8 - 1, ReadError::kMalformed, "optional header directory (5 entries) lies past the end of the file"},
      {format + 2, ReadError::kMalformed, "optional header 0x000003FF lies past the end of the file"},
      {name + 4, ReadError::kMalformed, "optional header 0x000183FF lies past the end of the file"},
      {exec, ReadError::kMalformed, "optional header 0x00040006 lies past the end of the file"},
      {exec + 23, ReadError::kMalformed, "optional header 0x00040006 lies past the end of the file"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + c.length);
    const auto result = Parse(cut);
    EXPECT_FALSE(result.header) << c.length;
    EXPECT_EQ(result.error_kind, c.kind) << c.length;
    EXPECT_EQ(result.error, "default.xex: " + c.error_tail) << c.length;
  }
}

TEST(XexReaderTest, EveryCutOfTheHeaderIsAnError) {
  const auto file = FullBuilder().Build();
  // Stops before the full length, which is the one that parses. Below 4 bytes the magic is
  // incomplete, so the kind is kNotXex2; from 4 on the magic matches and the header counts as
  // malformed.
  for (size_t length = 0; length < file.size(); ++length) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + length);
    const auto result = Parse(cut);
    EXPECT_FALSE(result.header) << length;
    EXPECT_EQ(result.error_kind, length < 4 ? ReadError::kNotXex2 : ReadError::kMalformed) << length;
  }
}

TEST(XexReaderTest, OptionalHeadersThatDoNotFitAreRefused) {
  XexBuilder::Layout layout;
  const auto good = FullBuilder().Build(&layout);
  // Entry offsets point at the 8-byte directory entry, so + 4 patches the offset stored in it.
  // Data offsets point at the header's data, whose first word, for a sized header, is its size.
  const uint32_t exec_entry = layout.entry_offsets[vela::xex::kKeyExecutionInfo];
  const uint32_t name_entry = layout.entry_offsets[vela::xex::kKeyOriginalPeName];
  const uint32_t name_data = layout.data_offsets[vela::xex::kKeyOriginalPeName];
  const uint32_t size = uint32_t(good.size());
  // Execution info needs 24 bytes, so an offset 8 before the end is too late. 0xFFFFFFF0 + 24 is 8
  // in 32-bit arithmetic, which would look valid if the sum wrapped. 0x18 is where the directory
  // starts. At size - 1 not even the 4-byte size word fits, so it must be refused before it is
  // read.
  const PatchCase cases[] = {
      {"offset near the end", exec_entry + 4, size - 8, "optional header 0x00040006 lies past the end of the file"},
      {"offset at the end", exec_entry + 4, size, "optional header 0x00040006 lies past the end of the file"},
      {"offset that wraps in 32 bits", exec_entry + 4, 0xFFFFFFF0u,
       "optional header 0x00040006 lies past the end of the file"},
      {"offset into the directory", exec_entry + 4, 0x18,
       "optional header 0x00040006 at 0x18 overlaps the header directory"},
      {"size word past the end", name_data, 0xFFFFFFFFu, "optional header 0x000183FF lies past the end of the file"},
      {"size word below its own size", name_data, 2, "optional header 0x000183FF gives its size as 2 bytes"},
      {"offset of a sized header at the last byte", name_entry + 4, size - 1,
       "optional header 0x000183FF lies past the end of the file"},
  };
  ExpectEachPatchMalformed(good, cases);
}

TEST(XexReaderTest, DirectoryCountsThatWouldOverflowAreRefused) {
  const auto good = FullBuilder().Build();
  // 0x20000000 entries of 8 bytes wrap to 0 in 32-bit arithmetic; 0xFFFFFFFF wraps to 0xFFFFFFF8.
  for (uint32_t count : {0x20000000u, 0x20000001u, 0x1FFFFFFFu, 0xFFFFFFFFu, 0x10000u}) {
    auto file = good;
    PutBe32(file, 0x14, count);
    const auto result = Parse(file);
    EXPECT_FALSE(result.header) << count;
    EXPECT_EQ(result.error, "default.xex: optional header directory (" + std::to_string(count) +
                                " entries) lies past the end of the file")
        << count;
  }
}

TEST(XexReaderTest, HeaderSizeAndSecurityInfoAreChecked) {
  XexBuilder::Layout layout;
  const auto good = FullBuilder().Build(&layout);
  const uint32_t size = uint32_t(good.size());
  const uint32_t exec = layout.data_offsets[vela::xex::kKeyExecutionInfo];
  // Offset 0x08 holds the header size and 0x10 the security info offset. The directory runs from
  // 0x18 to 0x40, so a header size of 0x20 ends after its first entry, and security info at 0x20
  // lands on it. With exec + 8 the data is still in the file but beyond the stated header, hence
  // "outside the header" instead of "past the end of the file".
  const PatchCase cases[] = {
      {"header size past the end", 0x08, size + 0x100,
       "header size 0x" + fmt::format("{:X}", size + 0x100) + " lies past the end of the file (" +
           std::to_string(size) + " bytes)"},
      {"header size below the fixed header", 0x08, 0x10, "header size 0x10 is smaller than the fixed header"},
      {"header size far too large", 0x08, 0xFFFFFFFFu, "header size 0xFFFFFFFF is too large"},
      {"header ends inside the execution info", 0x08, exec + 8,
       "optional header 0x00040006 lies outside the header (0x" + fmt::format("{:X}", exec + 8) + " bytes)"},
      {"header ends inside the directory", 0x08, 0x20,
       "optional header directory (5 entries) lies outside the header (0x20 bytes)"},
      {"security info past the end", 0x10, size - 0x10, "security info lies past the end of the file"},
      {"security info offset that wraps", 0x10, 0xFFFFFF00u, "security info lies past the end of the file"},
      {"security info in the directory", 0x10, 0x20, "security info at 0x20 overlaps the header directory"},
  };
  ExpectEachPatchMalformed(good, cases);
}

TEST(XexReaderTest, ABaseFileFormatTooShortForItsTypesIsRefused) {
  // SizedData with no content is a lone size word that counts itself, hence 4 bytes. It fits the
  // file, so the bounds checks pass and the refusal comes from the missing encryption and
  // compression types.
  const auto file = XexBuilder().Raw(vela::xex::kKeyBaseFileFormat, XexBuilder::SizedData({})).Build();
  const auto result = Parse(file);
  EXPECT_FALSE(result.header);
  EXPECT_EQ(result.error, "default.xex: optional header 0x000003FF is too short (4 bytes)");
}

TEST(XexReaderTest, DamagedHeadersNeverReadOutsideTheFile) {
  // Random damage to a good header: whatever the reader accepts must keep every optional header inside it.
  const auto good = FullBuilder().Build();
  // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    auto file = good;
    const int flips = 1 + int(random() % 4);
    for (int i = 0; i < flips; ++i) {
      // Even rounds stay within the first 0x60 bytes, where the fixed part and the directory lie,
      // so that offsets, sizes and counts are hit often; odd rounds may hit any byte.
      const size_t at = random() % std::min<size_t>(file.size(), 0x60 + (round % 2) * file.size());
      file[at] = uint8_t(random());
    }
    // Every third round also cuts the file. The + 1 lets the full length come up as well as zero.
    if (round % 3 == 0) file.resize(random() % (file.size() + 1));
    const auto result = Parse(file);
    // Damage may leave a header readable, so both outcomes are accepted, but a refusal must give a
    // message.
    if (!result.header) {
      EXPECT_FALSE(result.error.empty());
      continue;
    }
    const auto& h = *result.header;
    // The kept bytes may be fewer than the input, never more; together with the range checks below
    // this ties each optional header to real file content.
    EXPECT_LE(h.bytes.size(), file.size());
    for (const auto& opt : h.optional_headers) {
      auto data = h.GetOptionalHeaderData(opt.key);
      ASSERT_TRUE(data);
      EXPECT_GE(data->data(), h.bytes.data());
      EXPECT_LE(data->data() + data->size(), h.bytes.data() + h.bytes.size());
    }
  }
}

TEST(XexReaderTest, ReadsOnlyTheHeaderPartOfAFileOnDisk) {
  TempFolder folder;
  XexBuilder::Layout layout;
  auto file = FullBuilder().Build(&layout);
  // The header size field still holds the old length, so the reader must stop there and leave the
  // 0x3000 added bytes out of its result.
  file.resize(file.size() + 0x3000, 0xAB);  // image data after the header
  ASSERT_TRUE(XexBuilder::WriteBytes(folder.path() / "default.xex", file));

  const auto result = vela::xex::ReadHeaderFile(folder.path() / "default.xex");
  ASSERT_TRUE(result.header) << result.error;
  EXPECT_EQ(result.header->bytes.size(), layout.header_size);
  EXPECT_EQ(result.header->execution_info->title_id, kTitleId);
  EXPECT_EQ(result.header->original_pe_name, "pugilon.pe");
}

TEST(XexReaderTest, FilesOnDiskThatCannotBeReadGiveTheirReason) {
  TempFolder folder;
  XexBuilder::Layout layout;
  const auto good = FullBuilder().Build(&layout);
  // Joining with an empty name adds the trailing separator, so base plus a file name is the full
  // path that starts the messages.
  const std::string base = (folder.path() / "").string();

  auto missing = vela::xex::ReadHeaderFile(folder.path() / "default.xex");
  EXPECT_EQ(missing.error_kind, ReadError::kNotFound);
  EXPECT_EQ(missing.error, base + "default.xex: file not found");

  std::filesystem::create_directory(folder.path() / "folder.xex");
  auto dir = vela::xex::ReadHeaderFile(folder.path() / "folder.xex");
  // A folder shares its error kind with a missing file; only the message tells them apart.
  EXPECT_EQ(dir.error_kind, ReadError::kNotFound);
  EXPECT_TRUE(EndsWith(dir.error, "folder.xex: is a folder, not a file")) << dir.error;

  // Keeps 4 of the 24 bytes of the execution info, so reading from disk must report the same
  // missing part as parsing from memory.
  const std::vector<uint8_t> cut(good.begin(), good.begin() + layout.data_offsets[vela::xex::kKeyExecutionInfo] + 4);
  ASSERT_TRUE(XexBuilder::WriteBytes(folder.path() / "cut.xex", cut));
  auto truncated = vela::xex::ReadHeaderFile(folder.path() / "cut.xex");
  EXPECT_EQ(truncated.error_kind, ReadError::kMalformed);
  EXPECT_EQ(truncated.error, base + "cut.xex: optional header 0x00040006 lies past the end of the file");

  // Six bytes with the right magic are a damaged XEX2 file, not a foreign one.
  ASSERT_TRUE(XexBuilder::WriteBytes(folder.path() / "short.xex", {'X', 'E', 'X', '2', 0, 0}));
  auto short_file = vela::xex::ReadHeaderFile(folder.path() / "short.xex");
  EXPECT_EQ(short_file.error_kind, ReadError::kMalformed);
  EXPECT_TRUE(EndsWith(short_file.error, "short.xex: the XEX2 header is cut short (6 bytes; its fixed part alone "
                                         "takes 24)"))
      << short_file.error;

  // These five bytes are also shorter than the fixed part, but the magic is checked first, so the
  // answer is kNotXex2 and not a header cut short.
  ASSERT_TRUE(XexBuilder::WriteBytes(folder.path() / "text.xex", {'h', 'e', 'l', 'l', 'o'}));
  auto text = vela::xex::ReadHeaderFile(folder.path() / "text.xex");
  EXPECT_EQ(text.error_kind, ReadError::kNotXex2);
  EXPECT_EQ(text.error, base + "text.xex: not an XEX2 file");
}

}  // namespace
