// Reader of Xbox 360 content packages (STFS), read-only block layout: identity fields and a validated entry list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pugil {

enum class StfsStatus : int32_t {
  Ok = 0,
  OpenFailed = 1,   // the path is not a readable file
  NotPackage = 2,   // no package header
  Unsupported = 3,  // a layout the reader does not handle
  Corrupt = 4,      // inconsistent or truncated package data
  Unsafe = 5,       // a name or path that must not be created on disk
  WriteFailed = 6,  // the extraction folder or an output file cannot be made or written
  Cancelled = 7,    // the progress callback asked to stop
};

// A status with a short lower-case English message naming the failed check; the message is empty for Ok.
struct StfsResult {
  StfsStatus status = StfsStatus::Ok;
  std::string message;

  bool ok() const { return status == StfsStatus::Ok; }
};

struct StfsEntry {
  std::string path;          // names from the package root down, joined with "/"; printable ASCII only
  uint32_t first_block = 0;  // 0 for a folder
  uint32_t size = 0;         // 0 for a folder
  bool folder = false;
};

inline constexpr uint32_t kStfsBlockSize = 4096;
inline constexpr uint32_t kStfsHeaderBytes = 1024;

// Position of data block `block` in the data area, counted in blocks: the read-only layout puts one hash-table
// block ahead of every 170 data blocks, at each of three levels.
uint64_t BackingBlock(uint64_t block);

class StfsPackage {
 public:
  StfsPackage() = default;
  StfsPackage(const StfsPackage&) = delete;
  StfsPackage& operator=(const StfsPackage&) = delete;

  // Opens the package and reads its header and display name. Starts from a cleared reader every time; after a
  // failure the reader holds no file, and every later call fails until an open succeeds.
  StfsResult Open(const std::filesystem::path& path);
  bool is_open() const { return stream_.is_open(); }
  // Checks the volume descriptor, reads the file table and builds the entry list and the totals.
  StfsResult ReadFileTable();

  uint32_t title_id() const { return title_id_; }
  uint32_t content_type() const { return content_type_; }
  const std::array<uint8_t, 20>& content_id() const { return content_id_; }
  const std::u16string& display_name() const { return display_name_; }
  uint64_t data_start() const { return data_start_; }
  uint64_t file_size() const { return file_size_; }
  uint64_t total_file_bytes() const { return total_file_bytes_; }
  uint64_t file_count() const { return file_count_; }
  const std::vector<StfsEntry>& entries() const { return entries_; }
  const std::array<uint8_t, kStfsHeaderBytes>& header() const { return header_; }
  // The package's own stream; the extractor reads the file data through it.
  std::ifstream& stream() { return stream_; }

 private:
  void Clear();
  StfsResult OpenFile(const std::filesystem::path& path);
  void ReadDisplayName();

  std::ifstream stream_;
  uint64_t file_size_ = 0;
  std::array<uint8_t, kStfsHeaderBytes> header_{};
  uint32_t title_id_ = 0;
  uint32_t content_type_ = 0;
  std::array<uint8_t, 20> content_id_{};
  std::u16string display_name_;
  uint64_t data_start_ = 0;
  uint64_t total_file_bytes_ = 0;
  uint64_t file_count_ = 0;
  std::vector<StfsEntry> entries_;
};

// Whether a package entry name may be created on disk: not empty, "." or "..", printable ASCII without
// \ / : * ? " < > |, not ending in a space or ".", and no reserved device name (CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1-9, LPT1-9, before the first "." and trailing spaces, in any letter case).
bool IsSafeStfsName(const std::string& name);

}  // namespace pugil
