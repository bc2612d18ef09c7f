// The content package reader and extractor on any file: a failed open leaves nothing usable; an accepted file
// table holds only safe names and its totals match its entries; extraction, into a writer that keeps files in
// memory, never names a path outside its folder, creates every folder before what goes in it, writes each file's
// whole size and reports progress that only grows up to the total.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/install/package_extractor.h"
#include "src/install/package_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace pugil;

// Whole path elements are compared, so a name like "..a" passes while a ".." element fails. The
// folder itself, an empty or "." relative path, does not count as inside.
bool StrictlyInside(const fs::path& path, const fs::path& folder) {
  const std::string relative = LexicalRelativePath(path, folder).string();
  if (relative.empty() || relative == ".") return false;
  for (const auto& element : fs::path(relative)) {
    if (element == "..") return false;
  }
  return true;
}

class MemoryWriter final : public FileWriter {
 public:
  explicit MemoryWriter(fs::path root) : root_(std::move(root)) {}

  std::unique_ptr<OutputFile> Create(const fs::path& path, std::error_code& ec) override {
    FUZZ_CHECK(StrictlyInside(path, root_));
    // A missing parent stops the run here, whereas CreateFolder reports it as an error the
    // extractor has to handle.
    FUZZ_CHECK(path.parent_path() == root_ || folders_.count(path.parent_path()) == 1);
    // A package can list one path as both folder and file; the clash is returned as an error, as a
    // disk would do.
    if (folders_.count(path) != 0) {
      ec = std::make_error_code(std::errc::is_a_directory);
      return nullptr;
    }
    ec.clear();
    // A second Create of the same path empties the earlier content. The File keeps a reference to
    // this string, which stays valid while other paths are added because map nodes do not move,
    // but the writer must outlive the File.
    std::string& bytes = files_[path];
    bytes.clear();
    return std::make_unique<File>(bytes);
  }

  std::error_code CreateFolder(const fs::path& path) override {
    FUZZ_CHECK(StrictlyInside(path, root_));
    if (path.parent_path() != root_ && folders_.count(path.parent_path()) == 0) {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    // A file already at this path blocks the folder, while creating an existing folder again
    // succeeds and changes nothing.
    if (files_.count(path) != 0) return std::make_error_code(std::errc::not_a_directory);
    folders_.insert(path);
    return {};
  }

  const std::map<fs::path, std::string>& files() const { return files_; }
  const std::set<fs::path>& folders() const { return folders_; }

 private:
  struct File final : OutputFile {
    explicit File(std::string& bytes) : bytes(bytes) {}
    std::error_code Write(const void* data, size_t size) override {
      bytes.append(static_cast<const char*>(data), size);
      return {};
    }
    std::error_code Close() override { return {}; }
    std::string& bytes;
  };

  fs::path root_;
  std::map<fs::path, std::string> files_;
  std::set<fs::path> folders_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& scratch = fuzz::ScratchFolder("package");
  const fs::path file = scratch / "p.pkg";
  fuzz::WriteBytes(file, data, size);

  StfsPackage package;
  StfsResult result = package.Open(file);
  if (!result.ok()) {
    FUZZ_CHECK(!result.message.empty());
    FUZZ_CHECK(!package.is_open());
    FUZZ_CHECK(!package.ReadFileTable().ok());
    MemoryWriter writer(scratch / "out");
    // Extraction from a package that did not open must fail before it touches the writer.
    FUZZ_CHECK(!ExtractStfsPackage(package, scratch / "out", {}, writer).ok());
    FUZZ_CHECK(writer.files().empty() && writer.folders().empty());
    return 0;
  }
  FUZZ_CHECK(result.message.empty());
  FUZZ_CHECK(package.file_size() == size);

  result = package.ReadFileTable();
  uint64_t total = 0;
  uint64_t count = 0;
  // The entries are checked even when reading the table failed, so a partly read table must hold
  // to the same rules; the totals are compared only after success.
  for (const StfsEntry& entry : package.entries()) {
    const std::vector<std::string> names = fuzz::Split(entry.path, '/');
    FUZZ_CHECK(names.size() <= 33);
    for (const std::string& name : names) FUZZ_CHECK(IsSafeStfsName(name));
    if (entry.folder) {
      FUZZ_CHECK(entry.size == 0 && entry.first_block == 0);
    } else {
      total += entry.size;
      ++count;
    }
  }
  if (!result.ok()) {
    FUZZ_CHECK(!result.message.empty());
    return 0;
  }
  FUZZ_CHECK(package.total_file_bytes() == total);
  FUZZ_CHECK(package.file_count() == count);

  const fs::path out = scratch / "out";
  MemoryWriter writer(out);
  uint64_t last_done = 0;
  bool first_call = true;
  const ExtractProgress progress = [&](uint64_t done, uint64_t reported_total) {
    FUZZ_CHECK(reported_total == total);
    FUZZ_CHECK(done <= total);
    // The first call must report 0 and each later one must be strictly higher: 0, 4096, 10000
    // passes for a total of 10000, but a repeated 4096 does not.
    FUZZ_CHECK(first_call ? done == 0 : done > last_done);
    first_call = false;
    last_done = done;
    return true;
  };
  result = ExtractStfsPackage(package, out, progress, writer);
  if (!result.ok()) {
    // Extraction may still fail on an accepted table, for instance on a file and folder clash, but
    // not as cancelled, since the progress callback always returns true.
    FUZZ_CHECK(result.status != StfsStatus::Cancelled && !result.message.empty());
    return 0;
  }
  // With a total of 0 this holds whether or not progress was called.
  FUZZ_CHECK(last_done == total);
  // The last entry of a path is what stays: each file holds the bytes of its entry's size.
  std::map<fs::path, uint64_t> sizes;
  for (const StfsEntry& entry : package.entries()) {
    if (entry.folder) {
      FUZZ_CHECK(writer.folders().count(out / entry.path) == 1);
    } else {
      sizes[out / entry.path] = entry.size;
    }
  }
  // Equal counts together with the lookup by path below make the match one to one: no file is
  // missing and none is extra. For two entries of one path with sizes 10 and then 4, one file of 4
  // bytes is expected.
  FUZZ_CHECK(sizes.size() == writer.files().size());
  for (const auto& [path, bytes] : writer.files()) FUZZ_CHECK(sizes.at(path) == bytes.size());
  return 0;
}
