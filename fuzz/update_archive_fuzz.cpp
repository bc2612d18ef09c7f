// The update archive's extraction, root search, staging check and listing on any file, and the path rules on any
// text: nothing is ever written outside the staging folder, no link is made, a staging tree that passes the check
// lists only normalized, unprotected paths, and a normalized path normalizes to itself.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/update_archive.h"
#include "launcher_kit/update_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace lumo::update;

void CheckPathRules(std::string_view text) {
  std::string normalized;
  std::string reason;
  if (NormalizeRelativePath(text, normalized, &reason)) {
    FUZZ_CHECK(reason.empty() && !normalized.empty() && normalized.size() <= kMaxRelativePathBytes);
    FUZZ_CHECK(normalized.front() != '/' && normalized.back() != '/');
    FUZZ_CHECK(normalized.find('\\') == std::string::npos && normalized.find("//") == std::string::npos);
    for (const std::string& segment : pugil::fuzz::Split(normalized, '/')) {
      FUZZ_CHECK(!segment.empty() && segment != "." && segment != ".." && segment.size() <= kMaxPathSegmentBytes);
      FUZZ_CHECK(!IsReservedDeviceName(segment));
    }
    std::string again;
    FUZZ_CHECK(NormalizeRelativePath(normalized, again) && again == normalized);
  } else {
    FUZZ_CHECK(!reason.empty());
  }
}

// Every entry under the folder is a plain file or a folder.
void CheckTree(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_type type = entry.symlink_status().type();
    FUZZ_CHECK(type == fs::file_type::regular || type == fs::file_type::directory);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPathRules(std::string_view(reinterpret_cast<const char*>(data), size));

  const fs::path& scratch = pugil::fuzz::ScratchFolder("update_archive");
  const fs::path archive = scratch / "update.zip";
  const fs::path work = scratch / "work";
  const fs::path staging = work / "staging";
  fs::remove_all(work);
  fs::create_directories(work);
  pugil::fuzz::WriteBytes(archive, data, size);

  std::string error;
  bool extracted = false;
  try {
    extracted = ExtractUpdateArchive(archive, staging, {1 << 20, 64, 1 << 20}, error);
  } catch (const std::invalid_argument&) {
    return 0;  // an entry name that is not UTF-8 ends the extraction, as the download task reports
  }
  FUZZ_CHECK(extracted == error.empty());
  // Nothing beside the staging folder in the workspace.
  for (const auto& entry : fs::directory_iterator(work)) FUZZ_CHECK(entry.path() == staging);
  CheckTree(staging);
  if (!extracted) return 0;

  const std::vector<std::string> required = {"pugil_hd_port"};
  fs::path root;
  if (!FindUpdateRoot(staging, required, root, error)) return 0;
  FUZZ_CHECK(root == staging || root.parent_path() == staging);
  if (!VerifyStagingFolder(root, required, error)) return 0;
  const std::vector<std::string> files = ListStagedFiles(root, error);
  FUZZ_CHECK(error.empty() && !files.empty());
  for (size_t i = 0; i < files.size(); ++i) {
    std::string normalized;
    FUZZ_CHECK(NormalizeRelativePath(files[i], normalized) && normalized == files[i]);
    FUZZ_CHECK(!IsProtectedUpdatePath(files[i]));
    FUZZ_CHECK(i == 0 || files[i - 1] < files[i]);
  }
  return 0;
}
