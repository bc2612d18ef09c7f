/*
 * Unpacks a downloaded ZIP into a staging folder, finds the folder inside it that holds the
 * program, and checks and lists the resulting tree. Extraction judges each entry's name, type and
 * declared size before writing it, then continues to the next entry. The later steps do not rely
 * on the archive: they read the tree from disk again and apply the same path rules. Failures go
 * through one helper that fills the caller's error text and returns false, and a tree walker
 * shared by checking and listing passes that result on.
 */
#include "launcher_kit/update_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "launcher_kit/update_paths.h"
#include "launcher_kit/utf8.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

constexpr char kCannotCreateStaging[] = "Cannot create the update staging folder.";
constexpr char kCannotReadDownload[] = "Cannot read the downloaded update.";
constexpr char kCannotReadStaging[] = "Cannot read the update staging folder.";
constexpr char kDamaged[] = "The update archive is damaged.";

// The file type a Unix archiver keeps in the upper half of an entry's external attributes: a symbolic link.
constexpr uint32_t kUnixTypeMask = 0xF0000000u;
constexpr uint32_t kUnixTypeLink = 0xA0000000u;
// The folder attribute of the lower half, as DOS and Windows archivers set it.
constexpr uint32_t kDosFolderAttribute = 0x10u;

// Returns false so that a caller can set the message and leave in a single return statement.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

// Changes only A to Z; the bytes of multi-byte UTF-8 characters pass through unaltered.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct ZipCloser {
  // Discarding closes the archive without writing anything back to its file.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The entry's bytes, exactly its declared size, written to target block by block; the library checks the CRC-32
// once the data has been read.
bool ExtractEntry(zip_t* archive, zip_uint64_t index, uint64_t size, const fs::path& target, bool& written) {
  // Tells the caller which side failed: it stays true when the archive data is at fault and turns
  // false when the target file could not be written.
  written = true;
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) return false;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return written = false;
  std::vector<char> block(65536);
  uint64_t done = 0;
  while (done < size) {
    // Asks for no more than the declared size still leaves: an entry of 100000 bytes is requested
    // as 65536 and then, after a full first block, 34464. The target therefore never grows past
    // the declared size.
    const zip_int64_t n = zip_fread(file.get(), block.data(), std::min<uint64_t>(block.size(), size - done));
    // Zero here means the data ended before the declared size, and a negative number is a read
    // error.
    if (n <= 0) return false;
    out.write(block.data(), static_cast<std::streamsize>(n));
    if (!out) return written = false;
    done += static_cast<uint64_t>(n);
  }
  char extra = 0;
  if (zip_fread(file.get(), &extra, 1) != 0) return false;  // longer than declared, or a bad checksum
  // release() hands the handle over first, so that the unique_ptr does not close it a second time.
  if (zip_fclose(file.release()) != 0) return false;
  // Closing flushes the stream's buffer, so a full disk may show only now; hence the test after
  // it.
  out.close();
  return written = !out.fail();
}

// The path of an entry below root as UTF-8 text, element by element. Throws for a name that is not UTF-8.
std::string RelativeUtf8(const fs::path& entry, const fs::path& root) {
  // Works on the path text alone and resolves no links.
  std::string text = entry.lexically_relative(root).generic_string();
  for (size_t i = 0; i < text.size();) {
    if (NextCodePoint(text, i) < 0) throw std::invalid_argument("A staged file name is not valid UTF-8 text.");
  }
  return text;
}

// Walks the tree under root without following links, calling visit(entry, status) for every entry; visit returns
// false to stop. False with `error` set when the walk itself fails.
template <typename Visit>
bool WalkTree(const fs::path& root, std::string& error, Visit visit) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec);
  if (ec) return Fail(error, kCannotReadStaging);
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return Fail(error, kCannotReadStaging);
    // The link's own status is read, so a symbolic link reaches visit as a link and not as the
    // file or folder it points to.
    const fs::file_status status = it->symlink_status(ec);
    if (ec) return Fail(error, kCannotReadStaging);
    // No message is set here: a visit that stops the walk has already filled the error text.
    if (!visit(it->path(), status)) return false;
  }
  // A failed increment turns the iterator into the end iterator and so leaves the loop. Without
  // this test a walk cut short would pass for a complete one.
  if (ec) return Fail(error, kCannotReadStaging);
  return true;
}

}  // namespace

bool ExtractUpdateArchive(const fs::path& archive_path, const fs::path& staging, const UpdateArchiveLimits& limits,
                          std::string& error) {
  error.clear();
  std::error_code ec;
  fs::create_directories(staging, ec);
  // The status call overwrites ec, which is why it is tested again at the end. An existing folder
  // is accepted, and what it already holds is not removed.
  if (ec || !fs::is_directory(fs::status(staging, ec)) || ec) return Fail(error, kCannotCreateStaging);

  // The archive is read from its file where it lies, never held in memory whole.
  const uintmax_t archive_size = fs::file_size(archive_path, ec);
  if (ec) return Fail(error, kCannotReadDownload);
  if (archive_size > limits.maxArchiveBytes) return Fail(error, "The downloaded update is too large.");
  std::unique_ptr<zip_t, ZipCloser> archive;
  // An empty file is no archive, though the library would open it as one without entries.
  if (archive_size > 0) {
    int zip_error = 0;
    // ZIP_CHECKCONS makes the library compare the archive's headers with each other on opening and
    // refuse it when they disagree.
    archive.reset(zip_open(archive_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zip_error));
  }
  if (!archive) return Fail(error, "The downloaded update is not a valid ZIP archive.");

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return Fail(error, kDamaged);
  if (static_cast<uint64_t>(count) > limits.maxEntries) return Fail(error, "The update archive holds too many files.");

  std::unordered_set<std::string> seen;
  uint64_t total = 0;
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    uint8_t system = 0;
    uint32_t attributes = 0;
    // The raw flag gives the name's bytes as the archive stores them, without conversion by the
    // library, so the path rules below judge the stored bytes.
    if (zip_stat_index(archive.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 ||
        zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes) != 0) {
      return Fail(error, kDamaged);
    }
    const char* raw_name = (stat.valid & ZIP_STAT_NAME) ? stat.name : nullptr;
    if (!raw_name || !*raw_name) return Fail(error, "The update archive holds an entry without a name.");
    const std::string name(raw_name);
    // Either sign is enough, since some archivers mark a folder by the trailing slash and others
    // by the attribute.
    const bool folder = name.back() == '/' || (attributes & kDosFolderAttribute) != 0;

    std::string normalized;
    std::string reason;
    if (!NormalizeRelativePath(name, normalized, &reason)) {
      return Fail(error, "The update archive contains an unsafe path (" + reason + ").");
    }
    if (IsProtectedUpdatePath(normalized)) {
      return Fail(error, "The update archive contains a protected path: " + normalized + ".");
    }
    // Names that differ only in ASCII case count as the same, so "Data/a.txt" and "data/A.txt" are
    // refused together; on a file system that ignores case the second would overwrite the first.
    // Folder entries are recorded too, because this comes before they are skipped.
    if (!seen.insert(LowerAscii(normalized)).second) {
      return Fail(error, "The update archive contains the same path twice: " + normalized + ".");
    }
    if (folder) continue;  // folders come into being with the files inside them

    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    const bool method_ok = (stat.valid & ZIP_STAT_COMP_METHOD) &&
                           (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
    // An entry without a recorded size is refused as well, because the limit below and
    // ExtractEntry both depend on that size.
    if (encrypted || !method_ok || !(stat.valid & ZIP_STAT_SIZE)) {
      return Fail(error, "The update archive uses an unsupported entry.");
    }
    // Tested whatever system the entry names, unlike the run permission further down, which counts
    // only for Unix entries.
    if ((attributes & kUnixTypeMask) == kUnixTypeLink) {
      return Fail(error, "The update archive contains a symbolic link: " + normalized + ".");
    }
    const uint64_t size = stat.size;
    // Written as a subtraction so that the sum cannot overflow; the first test keeps the
    // subtraction from going below zero. With a limit of 100 and 70 already unpacked, an entry of
    // 40 is refused because 70 is more than 60.
    if (size > limits.maxUnpackedBytes || total > limits.maxUnpackedBytes - size) {
      return Fail(error, "The update archive is too large when unpacked.");
    }
    const fs::path target = staging / Utf8ToPath(normalized);
    // Checks the joined path once more, in addition to the rules applied to the name alone, before
    // a folder or file is created for it.
    if (!IsPathWithin(target, staging)) {
      return Fail(error, "The update archive contains a path outside the staging folder.");
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Fail(error, kCannotCreateStaging);
    bool written = true;
    if (!ExtractEntry(archive.get(), index, size, target, written)) {
      return Fail(error, written ? std::string(kDamaged) : "Cannot write the update file " + normalized + ".");
    }
    // A program keeps the rights to run that the archive gives it (only a Unix archiver records them).
    const uint32_t mode = attributes >> 16;
    if (system == ZIP_OPSYS_UNIX && (mode & 0111u) != 0) {
      // Only the three execute bits are taken over and added to what the new file has: a mode of
      // 0755 contributes 0111, while its read and write bits and any set-user-ID bit are ignored.
      fs::permissions(target, static_cast<fs::perms>(mode & 0111u), fs::perm_options::add, ec);
      if (ec) return Fail(error, "Cannot write the update file " + normalized + ".");
    }
    // Counts the declared size, which equals the bytes written because ExtractEntry fails on data
    // that is shorter or longer.
    total += size;
  }
  return true;
}

// Stops at the first path that breaks the path rules or is not a plain file, without telling which
// one it was.
bool HasRequiredFiles(const std::vector<std::string>& required, const fs::path& folder) {
  for (const std::string& path : required) {
    std::string normalized;
    if (!NormalizeRelativePath(path, normalized)) return false;
    if (!IsPlainFile(folder / Utf8ToPath(normalized))) return false;
  }
  return true;
}

bool FindUpdateRoot(const fs::path& staging, const std::vector<std::string>& required, fs::path& root,
                    std::string& error) {
  error.clear();
  // The staging folder itself takes precedence, so a wrapping folder is looked for only when
  // required files are missing here.
  if (required.empty() || HasRequiredFiles(required, staging)) {
    root = staging;
    return true;
  }
  std::error_code ec;
  std::vector<fs::path> folders;
  size_t others = 0;
  bool failed = false;
  fs::directory_iterator it(staging, ec);
  failed = static_cast<bool>(ec);
  for (; !failed && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) {
      failed = true;
      break;
    }
    // Judged without following links, so a link to a folder counts among the others and rules out
    // the wrapped layout.
    if (status.type() == fs::file_type::directory) {
      folders.push_back(it->path());
    } else {
      ++others;
    }
  }
  // A failed increment ends the loop early, so the error has to be picked up here.
  if (ec) failed = true;
  // A single stray file beside the folder is enough to refuse: one folder "app" alone is accepted,
  // "app" next to "readme.txt" is not.
  if (!failed && others == 0 && folders.size() == 1 && HasRequiredFiles(required, folders.front())) {
    root = folders.front();
    return true;
  }
  // front() exists here because an empty list has already returned at the top.
  return Fail(error, "The update does not contain " + required.front() + ".");
}

bool VerifyStagingFolder(const fs::path& root, const std::vector<std::string>& required, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!fs::is_directory(fs::status(root, ec)) || ec) return Fail(error, "The update staging folder is missing.");

  uint64_t files = 0;
  uint64_t total = 0;
  const bool walked = WalkTree(root, error, [&](const fs::path& path, const fs::file_status& status) {
    switch (status.type()) {
      case fs::file_type::directory:
        return true;
      case fs::file_type::regular: {
        std::string normalized;
        std::string reason;
        if (!NormalizeRelativePath(RelativeUtf8(path, root), normalized, &reason)) {
          return Fail(error, "The update staging folder contains an unsafe path (" + reason + ").");
        }
        if (IsProtectedUpdatePath(normalized)) {
          return Fail(error, "The update staging folder contains a protected path: " + normalized + ".");
        }
        std::error_code size_ec;
        const uintmax_t size = fs::file_size(path, size_ec);
        if (size_ec) return Fail(error, kCannotReadStaging);
        // Same overflow-free form as in ExtractUpdateArchive, but with the fixed cap and the sizes
        // found on disk.
        if (size > kMaxStagedBytes || total > kMaxStagedBytes - size) {
          return Fail(error, "The update staging folder is too large.");
        }
        total += size;
        ++files;
        return true;
      }
      case fs::file_type::symlink:
        return Fail(error, "The update staging folder contains a symbolic link.");
      default:
        return Fail(error, "The update staging folder contains an unsupported file.");
    }
  });
  if (!walked) return false;
  // Folders do not count, so a tree of empty folders is refused here.
  if (files == 0) return Fail(error, "The update archive is empty.");

  for (const std::string& path : required) {
    std::string normalized;
    if (!NormalizeRelativePath(path, normalized)) {
      return Fail(error, "The updater requires an invalid file: " + path + ".");
    }
    const fs::path target = root / Utf8ToPath(normalized);
    // Required names come from the caller and not from the walk, so they pass the same containment
    // test before the file is looked up.
    if (!IsPathWithin(target, root) || !IsPlainFile(target)) {
      return Fail(error, "The update is missing " + normalized + ".");
    }
  }
  return true;
}

std::vector<std::string> ListStagedFiles(const fs::path& root, std::string& error) {
  error.clear();
  std::vector<std::string> list;
  const bool walked = WalkTree(root, error, [&](const fs::path& path, const fs::file_status& status) {
    // Links and special files are skipped here without an error; VerifyStagingFolder is the
    // function that refuses them.
    if (status.type() != fs::file_type::regular) return true;
    std::string normalized;
    if (!NormalizeRelativePath(RelativeUtf8(path, root), normalized) || IsProtectedUpdatePath(normalized)) {
      return Fail(error, "The update staging folder contains an unsafe path.");
    }
    list.push_back(std::move(normalized));
    return true;
  });
  // Drops the names gathered before the failure, so a partial list is never returned. An empty
  // tree also gives an empty list, and only the error text tells the two apart.
  if (!walked) return {};
  // Directory iteration has no defined order; sorting makes the list the same for the same files.
  // Bytes are compared, so "B.txt" comes before "a.txt".
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace lumo::update
