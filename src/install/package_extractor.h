// Writes the folders and files of a content package into a folder, never outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "src/install/package_reader.h"

namespace pugil {

// (bytes done, bytes total) → true to go on. Bytes done counts the file bytes written so far by this extraction.
using ExtractProgress = std::function<bool(uint64_t done, uint64_t total)>;

// One file being written. The file is closed when the object ends, if Close was not called.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of the bytes or reports the system's error.
  virtual std::error_code Write(const void* data, size_t size) = 0;
  virtual std::error_code Close() = 0;
};

// Where extracted and copied files go. Files on disk by default; tests put a full disk in its place.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Creates the file, or truncates an existing one, for writing. A link at the last element is not followed.
  virtual std::unique_ptr<OutputFile> Create(const std::filesystem::path& path, std::error_code& ec) = 0;
  // Creates one folder whose parent exists; a folder already there is fine. A link there is neither followed nor
  // accepted: the error is too_many_symbolic_link_levels. Anything else already there gives not_a_directory.
  virtual std::error_code CreateFolder(const std::filesystem::path& path);
};

FileWriter& DiskFileWriter();

// Extracts every entry of `package` (its file table read) into `folder`, creating missing folders. The first
// failure ends the extraction; what was written before it stays on disk. Nothing is written through a link
// below the folder, whatever the folder already holds: an entry whose path passes through one is refused.
StfsResult ExtractStfsPackage(StfsPackage& package, const std::filesystem::path& folder,
                              const ExtractProgress& progress, FileWriter& writer = DiskFileWriter());

// The relative path from `base` to `path`, from the text alone ("/" and "\" both separate, drive letters,
// server and device prefixes understood); empty when there is none. The result's elements are joined with this
// system's separator.
std::filesystem::path LexicalRelativePath(const std::filesystem::path& path, const std::filesystem::path& base);

}  // namespace pugil
