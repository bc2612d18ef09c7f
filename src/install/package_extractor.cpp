/*
 * Unpacks an opened package, whose file table the caller has already read, into a folder. Each
 * entry's path is compared with the folder as text, then its folders are made one element at a
 * time through the FileWriter, and its data goes in runs of consecutive blocks from the package's
 * single stream through one shared buffer into an OutputFile. The first failure returns a status
 * and message, and the file open at that moment is closed by its destructor.
 */
#include "src/install/package_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace pugil {

namespace fs = std::filesystem;

namespace {

// A run never passes a multiple of 170 data blocks, where the next hash-table block lies.
constexpr uint32_t kRunBlocks = 170;

// Owns the descriptor. The destructor drops any error from closing, so a caller that must know the
// data was accepted has to call Close.
class DiskFile final : public OutputFile {
 public:
  explicit DiskFile(int fd) : fd_(fd) {}
  ~DiskFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::error_code Write(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    // The system may take fewer bytes than asked, so the pointer and count advance by what was
    // accepted until nothing is left.
    while (size > 0) {
      const ssize_t n = ::write(fd_, p, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return {errno, std::generic_category()};
      }
      // A write that takes nothing and reports no error would repeat forever, so it ends as a full
      // disk.
      if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
      p += n;
      size -= size_t(n);
    }
    return {};
  }

  std::error_code Close() override {
    const int fd = fd_;
    // Cleared before closing, so that the destructor cannot close the same number again after the
    // system has given it to another file.
    fd_ = -1;
    // On Linux an interrupted close has already released the descriptor, so EINTR counts as
    // success and is not retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return {errno, std::generic_category()};
    return {};
  }

 private:
  int fd_;
};

class DiskWriter final : public FileWriter {
 public:
  std::unique_ptr<OutputFile> Create(const fs::path& path, std::error_code& ec) override {
    // O_NOFOLLOW makes the open fail when the last element is a link, instead of truncating what
    // it points to. Links in earlier elements are still followed, which is why the folders are
    // checked separately.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      ec = {errno, std::generic_category()};
      return nullptr;
    }
    ec.clear();
    return std::make_unique<DiskFile>(fd);
  }
};

StfsResult Fail(StfsStatus status, std::string message) { return {status, std::move(message)}; }

// --- Lexical paths -----------------------------------------------------------------------------------------

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool BeginsWithDrive(const std::string& s) { return s.size() >= 2 && IsLetter(s[0]) && s[1] == ':'; }

struct Element {
  enum Kind { RootName, RootDirectory, Name } kind;
  std::string text;

  bool operator==(const Element& other) const { return kind == other.kind && text == other.text; }
};

// A path split by text alone. Here `absolute` means a drive with a root directory, or a server or
// device prefix; "/home/x" has a root directory but is not absolute in this sense.
struct LexicalPath {
  std::vector<Element> elements;
  std::string root_name;
  bool has_root_directory = false;
  bool absolute = false;
  bool drive_inside = false;  // an element after the root begins with a drive
};

// Gives the elements in order: "C:/a//b/" becomes the root name "C:", the root directory "\", "a",
// "b" and an empty name for the trailing separator. Repeated separators count as one.
LexicalPath ParseLexical(const std::string& s) {
  LexicalPath out;
  const size_t n = s.size();
  size_t i = 0;
  bool drive = false;
  bool server_or_prefix = false;
  if (n >= 2 && IsLetter(s[0]) && s[1] == ':') {
    drive = true;
    i = 2;
  } else if (n >= 4 && IsSeparator(s[0]) && IsSeparator(s[1]) && (s[2] == '?' || s[2] == '.') && IsSeparator(s[3])) {
    server_or_prefix = true;
    // Stops before the fourth character, so that this separator is parsed as the root directory.
    i = 3;
  } else if (n >= 4 && IsSeparator(s[0]) && s[1] == '?' && s[2] == '?' && IsSeparator(s[3])) {
    server_or_prefix = true;
    i = 3;
  } else if (n >= 3 && IsSeparator(s[0]) && IsSeparator(s[1]) && !IsSeparator(s[2])) {
    server_or_prefix = true;
    // The root name runs up to the next separator: in "\\server\share" it is "\\server", and
    // "share" is an ordinary element.
    i = 2;
    while (i < n && !IsSeparator(s[i])) ++i;
  }
  if (i > 0) {
    out.root_name = s.substr(0, i);
    // One spelling of the separators lets "//server" and "\\server" compare as equal roots.
    for (char& c : out.root_name) {
      if (c == '/') c = '\\';
    }
    out.elements.push_back({Element::RootName, out.root_name});
  }
  if (i < n && IsSeparator(s[i])) {
    out.has_root_directory = true;
    out.elements.push_back({Element::RootDirectory, "\\"});
    while (i < n && IsSeparator(s[i])) ++i;
  }
  while (i < n) {
    size_t j = i;
    while (j < n && !IsSeparator(s[j])) ++j;
    std::string name = s.substr(i, j - i);
    if (BeginsWithDrive(name)) out.drive_inside = true;
    out.elements.push_back({Element::Name, std::move(name)});
    if (j == n) break;
    while (j < n && IsSeparator(s[j])) ++j;
    if (j == n) {
      out.elements.push_back({Element::Name, std::string()});  // a trailing separator
      break;
    }
    i = j;
  }
  out.absolute = (drive && out.has_root_directory) || server_or_prefix;
  return out;
}

bool HasLongPathPrefix(const std::string& s) {
  return s.size() >= 6 && s.compare(0, 4, "\\\\?\\") == 0 && IsLetter(s[4]) && s[5] == ':';
}

// Creates `relative` (elements joined with this system's separator) below `folder`, one element at a time
// through the writer, so that no element may be a link.
std::error_code CreateFoldersBelow(FileWriter& writer, const fs::path& folder, const std::string& relative) {
  fs::path current = folder;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = start;
    while (end < relative.size() && !IsSeparator(relative[end])) ++end;
    if (end > start) {
      current /= relative.substr(start, end - start);
      if (const std::error_code ec = writer.CreateFolder(current)) return ec;
    }
    start = end + 1;
  }
  return {};
}

bool IsLinkError(const std::error_code& ec) { return ec == std::errc::too_many_symbolic_link_levels; }

// The first element of a relative path as LexicalRelativePath builds it.
std::string FirstElement(const std::string& relative) {
  size_t end = 0;
  while (end < relative.size() && !IsSeparator(relative[end])) ++end;
  return relative.substr(0, end);
}

}  // namespace

// Tries to create first and looks only after a failure, so there is no gap between a check and the
// creation. lstat sees a link itself, so even a link to a folder is refused.
std::error_code FileWriter::CreateFolder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  // Kept because lstat may overwrite errno before the original error is returned.
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    if (S_ISDIR(st.st_mode)) return {};
    return std::make_error_code(std::errc::not_a_directory);
  }
  return {error, std::generic_category()};
}

FileWriter& DiskFileWriter() {
  static DiskWriter writer;
  return writer;
}

// Skips the common leading elements, climbs out of what is left of the base, then appends the rest
// of the path. From base "/g/t", "/g/t/a/b" gives "a/b" and "/g/x" gives "../x".
fs::path LexicalRelativePath(const fs::path& path, const fs::path& base) {
  std::string p = path.string();
  std::string b = base.string();
  // Left in place, the prefix would become the root and "C:" a name after it, which sets
  // drive_inside and yields no result.
  if (HasLongPathPrefix(p) && HasLongPathPrefix(b)) {
    p.erase(0, 4);
    b.erase(0, 4);
  }
  const LexicalPath lp = ParseLexical(p);
  const LexicalPath lb = ParseLexical(b);
  if (lp.root_name != lb.root_name || lp.absolute != lb.absolute) return {};
  if (!lp.has_root_directory && lb.has_root_directory) return {};
  if (lp.drive_inside || lb.drive_inside) return {};

  size_t i = 0;
  while (i < lp.elements.size() && i < lb.elements.size() && lp.elements[i] == lb.elements[i]) ++i;
  if (i == lp.elements.size() && i == lb.elements.size()) return ".";

  // Levels to climb from the base: a name adds one, ".." takes one away, and "." or a trailing
  // separator adds nothing. A remainder of "b/../c" therefore counts 1.
  long long count = 0;
  for (size_t k = i; k < lb.elements.size(); ++k) {
    const Element& e = lb.elements[k];
    if (e.kind != Element::Name) continue;
    if (e.text == "..") {
      --count;
    } else if (!e.text.empty() && e.text != ".") {
      ++count;
    }
  }
  // The base climbs above the common part, and the text alone cannot tell the name of the folder
  // to go back into.
  if (count < 0) return {};
  if (count == 0 && (i == lp.elements.size() || lp.elements[i].text.empty())) return ".";

  std::string result;
  const char separator = fs::path::preferred_separator;
  for (long long k = 0; k < count; ++k) {
    if (!result.empty()) result += separator;
    result += "..";
  }
  for (size_t k = i; k < lp.elements.size(); ++k) {
    if (!result.empty()) result += separator;
    result += lp.elements[k].text;
  }
  return result;
}

StfsResult ExtractStfsPackage(StfsPackage& package, const fs::path& folder_arg, const ExtractProgress& progress,
                              FileWriter& writer) {
  std::error_code ec;
  fs::path folder = fs::absolute(folder_arg, ec);
  if (ec || folder.empty()) {
    if (!ec) ec = std::make_error_code(std::errc::invalid_argument);
    return Fail(StfsStatus::WriteFailed, "invalid extraction folder: " + ec.message());
  }
  folder = folder.lexically_normal();

  if (!package.is_open()) return Fail(StfsStatus::OpenFailed, "no package is open");

  const uint64_t total = package.total_file_bytes();
  // Asked before anything is created, so a cancellation here leaves the disk untouched.
  if (progress && !progress(0, total)) return Fail(StfsStatus::Cancelled, {});

  std::vector<char> buffer(size_t(kRunBlocks) * kStfsBlockSize, 0);
  uint64_t done = 0;
  std::ifstream& in = package.stream();
  const uint64_t file_size = package.file_size();
  const uint64_t data_start = package.data_start();

  for (const StfsEntry& entry : package.entries()) {
    const fs::path target = folder / entry.path;
    const std::string relative = LexicalRelativePath(target, folder).string();
    // An absolute entry path replaces the folder when joined: "/etc/x" against "/g/t" gives
    // "../../etc/x" and is refused here.
    if (relative.empty() || relative == "." || FirstElement(relative) == "..") {
      return Fail(StfsStatus::Unsafe, "entry leaves the extraction folder: " + entry.path);
    }

    // The folder itself may be reached through links; below it every element is created or checked one by one.
    const size_t last = relative.find_last_of("/\\");
    const std::string folders = entry.folder ? relative : (last == std::string::npos ? "" : relative.substr(0, last));
    fs::create_directories(folder, ec);
    if (!ec) ec = CreateFoldersBelow(writer, folder, folders);
    // Tested before the general error, so that a link is reported as an unsafe entry and not as a
    // failed write.
    if (IsLinkError(ec)) return Fail(StfsStatus::Unsafe, "entry leaves the extraction folder: " + entry.path);
    if (entry.folder) {
      if (ec) return Fail(StfsStatus::WriteFailed, "cannot create " + entry.path + ": " + ec.message());
      continue;
    }
    if (ec) return Fail(StfsStatus::WriteFailed, "cannot create folder for " + entry.path + ": " + ec.message());
    std::unique_ptr<OutputFile> out = writer.Create(target, ec);
    if (!out) return Fail(StfsStatus::WriteFailed, "cannot create " + entry.path);

    uint64_t block = entry.first_block;
    uint64_t remaining = entry.size;
    // An empty file skips the loop, so its first block is never looked at and an empty file is
    // left on disk.
    while (remaining != 0) {
      const uint64_t blocks_left = (remaining + kStfsBlockSize - 1) / kStfsBlockSize;
      // With 20 blocks left at block 165, the run is 170 - 165 = 5 blocks; the next starts at
      // block 170 and takes the other 15.
      const uint64_t run = std::min<uint64_t>(kRunBlocks - block % kRunBlocks, blocks_left);
      const uint64_t length = std::min<uint64_t>(remaining, run * kStfsBlockSize);
      const uint64_t backing = BackingBlock(block);
      const uint64_t offset = data_start + uint64_t(kStfsBlockSize) * backing;
      // The run is read in one piece, so its last block must lie exactly run - 1 blocks after its
      // first in the package. Testing the offset first keeps file_size - offset from wrapping
      // below zero.
      if (BackingBlock(block + run - 1) != backing + run - 1 || offset > file_size || length > file_size - offset) {
        return Fail(StfsStatus::Corrupt, "cannot read " + entry.path);
      }
      // An earlier read that met the end of the file leaves error bits set, and reads would fail
      // until they are cleared.
      in.clear();
      in.seekg(std::streamoff(offset));
      in.read(buffer.data(), std::streamsize(length));
      if (in.gcount() != std::streamsize(length)) return Fail(StfsStatus::Corrupt, "cannot read " + entry.path);
      if (out->Write(buffer.data(), size_t(length))) return Fail(StfsStatus::WriteFailed, "cannot write " + entry.path);
      remaining -= length;
      done += length;
      block += run;
      if (progress && !progress(done, total)) return Fail(StfsStatus::Cancelled, {});
    }
    // Some systems report a write error only at closing, so the entry counts as done only after
    // this.
    if (out->Close()) return Fail(StfsStatus::WriteFailed, "cannot finish " + entry.path);
  }
  return {};
}

}  // namespace pugil
