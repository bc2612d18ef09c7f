// The header of a console executable in the XEX2 format: the fixed fields, the optional header directory with
// the headers the loader uses, and the security info's image size and load address.
//
// Layout (every field big-endian):
//   0x00  "XEX2"
//   0x04  module flags
//   0x08  header size: where the PE data starts; everything below it is header
//   0x0C  reserved
//   0x10  security info offset
//   0x14  number of optional headers
//   0x18  the directory: one (key, value) pair of 32-bit words per optional header
// The low byte of a key says where its data lies: 0x00 and 0x01 mean the value word itself is the data; 0xFF
// means the value is an offset to data whose first word is its size in bytes; any other n means the value is an
// offset to n words of data.
//
// The reader checks every offset and size against the file before it reads, so a cut or damaged file gives an
// error text and never a read outside the buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vela::xex {

inline constexpr uint32_t kXex2Magic = 0x58455832u;  // "XEX2"
inline constexpr uint32_t kFixedHeaderSize = 0x18;
inline constexpr uint32_t kDirectoryEntrySize = 8;

// Optional header keys.
inline constexpr uint32_t kKeyBaseFileFormat = 0x000003FFu;
inline constexpr uint32_t kKeyEntryPoint = 0x00010100u;
inline constexpr uint32_t kKeyImageBaseAddress = 0x00010201u;
inline constexpr uint32_t kKeyOriginalPeName = 0x000183FFu;
inline constexpr uint32_t kKeyExecutionInfo = 0x00040006u;
inline constexpr uint32_t kKeyImportLibraries = 0x000103FFu;
inline constexpr uint32_t kKeyDeltaPatchDescriptor = 0x000005FFu;

// Offsets inside the security info.
inline constexpr uint32_t kSecurityImageSizeOffset = 0x004;
inline constexpr uint32_t kSecurityImageFlagsOffset = 0x10C;
inline constexpr uint32_t kSecurityLoadAddressOffset = 0x110;
inline constexpr uint32_t kSecurityFileKeyOffset = 0x150;
inline constexpr uint32_t kSecurityPageCountOffset = 0x180;
inline constexpr uint32_t kSecurityPagesOffset = 0x184;
inline constexpr uint32_t kPageDescriptorSize = 24;  // a word (page count << 4 | section info) and a digest
// Image flag: the image is described in 4 KiB pages instead of 64 KiB ones.
inline constexpr uint32_t kImageFlagSmallPages = 0x10000000u;
// The part of the security info the reader needs: up to and including the load address.
inline constexpr uint32_t kSecurityInfoMinSize = 0x114;

// A header larger than this is refused rather than read; real headers are a few kilobytes.
inline constexpr uint32_t kMaxHeaderSize = 64u << 20;

// Big-endian fields of the file.
inline uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t ReadBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// True when the key's data is the directory's value word itself.
inline constexpr bool IsInPlaceKey(uint32_t key) { return (key & 0xFFu) <= 0x01u; }

// One entry of the optional header directory as it lies in the file.
struct OptionalHeader {
  uint32_t key = 0;
  uint32_t value = 0;  // the data itself for in-place keys, else the offset of the data
  uint32_t data_offset = 0;  // where the data lies in the file (for in-place keys: the value word's own offset)
  uint32_t data_size = 0;
};

// Optional header 0x00040006, 24 bytes.
struct ExecutionInfo {
  uint32_t media_id = 0;
  uint32_t version = 0;       // 4 bits major, 4 bits minor, 16 bits build, 8 bits fix
  uint32_t base_version = 0;
  uint32_t title_id = 0;
  uint8_t platform = 0;
  uint8_t executable_type = 0;
  uint8_t disc_number = 0;
  uint8_t disc_count = 0;
  uint32_t savegame_id = 0;
};
inline constexpr uint32_t kExecutionInfoSize = 24;

// Optional header 0x000003FF: how the image data after the header is stored.
struct BaseFileFormat {
  uint16_t encryption_type = 0;  // 0 none, 1 normal
  uint16_t compression_type = 0;  // 0 none, 1 basic, 2 normal, 3 delta
  std::vector<uint8_t> compression_info;  // the bytes after the two types, as in the file
};

// One entry of the security info's page table: `page_count` pages of one section kind.
struct PageDescriptor {
  uint32_t page_count = 0;
  uint8_t info = 0;  // low 4 bits of the word: the section kind
};

// One library of optional header 0x000103FF: its name and the image addresses of its import records. Each record
// address holds a word (kind << 24 | library index << 16 | ordinal): kind 0 is a data slot, kind 1 a call thunk.
struct ImportLibrary {
  std::string name;
  uint32_t id = 0;
  uint32_t version = 0;
  uint32_t min_version = 0;
  std::vector<uint32_t> records;
};

struct XexHeader {
  uint32_t module_flags = 0;
  uint32_t header_size = 0;  // offset of the PE data
  uint32_t security_offset = 0;
  std::vector<OptionalHeader> optional_headers;  // in file order

  std::optional<ExecutionInfo> execution_info;
  std::optional<uint32_t> entry_point;
  std::optional<uint32_t> image_base_address;
  std::optional<std::string> original_pe_name;
  std::optional<BaseFileFormat> base_file_format;

  // From the security info.
  uint32_t image_size = 0;
  uint32_t load_address = 0;
  uint32_t image_flags = 0;
  std::vector<uint8_t> file_key;  // 16 bytes, the image key as stored (encrypted by the console key)
  bool has_page_table = false;    // false when the security info ends before its page table
  std::vector<PageDescriptor> pages;
  std::vector<ImportLibrary> import_libraries;

  uint32_t page_size() const { return (image_flags & kImageFlagSmallPages) ? 0x1000u : 0x10000u; }

  // The header bytes as they lie in the file (header_size bytes); the optional headers' data points into them.
  std::vector<uint8_t> bytes;

  // The first directory entry with the key, or null.
  const OptionalHeader* FindOptionalHeader(uint32_t key) const;
  // The data of the first optional header with the key, big-endian as in the file; none when absent.
  std::optional<std::span<const uint8_t>> GetOptionalHeaderData(uint32_t key) const;
};

enum class ReadError {
  kNone,
  kNotFound,    // no such file, or a folder
  kReadFailed,  // the file exists but could not be read
  kNotXex2,     // too short for the magic, or another magic
  kMalformed,   // truncated, or an offset or size that does not fit
};

struct ReadResult {
  std::optional<XexHeader> header;
  ReadError error_kind = ReadError::kNone;
  std::string error;  // "<name>: <what is wrong>"; empty on success
};

// Reads the header of a whole file held in memory. `name` starts the error text.
ReadResult ParseHeader(std::span<const uint8_t> file, std::string_view name);

// Reads the header of a file on disk; only the header part of the file is read.
ReadResult ReadHeaderFile(const std::filesystem::path& path);

}  // namespace vela::xex
