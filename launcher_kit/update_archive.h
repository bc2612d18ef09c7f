// Turning a downloaded update archive into a staged update: unpacking the ZIP file into the staging folder under
// size and count limits and the updater's path rules, finding the folder that holds the new program files,
// checking that folder again file by file, and listing its files for the manifest. Every operation clears the
// error text it is given and fills it with one sentence for the player on failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lumo::update {

struct UpdateArchiveLimits {
  uint64_t maxUnpackedBytes = 0;  // sum of the uncompressed sizes of the file entries
  uint64_t maxEntries = 0;        // entries of the central directory, folders included
  uint64_t maxArchiveBytes = 0;   // size of the archive file itself
};

// The staging check's own cap on the total size of the staged files.
inline constexpr uint64_t kMaxStagedBytes = 1073741824;

// Unpacks every file entry of the archive into the staging folder (created when missing). Only stored and
// deflated entries are taken; folder entries create nothing, links and unsafe or protected names are refused.
// Files written before a failure stay.
bool ExtractUpdateArchive(const std::filesystem::path& archive, const std::filesystem::path& staging,
                          const UpdateArchiveLimits& limits, std::string& error);

// Every required path names a plain file in the folder; true for an empty list.
bool HasRequiredFiles(const std::vector<std::string>& required, const std::filesystem::path& folder);

// The folder that holds the update: the staging folder itself, or its one sub-folder when the archive wrapped
// everything in a single top-level folder.
bool FindUpdateRoot(const std::filesystem::path& staging, const std::vector<std::string>& required,
                    std::filesystem::path& root, std::string& error);

// Accepts the tree under root only when it holds nothing but folders and plain files with safe, unprotected
// names, within kMaxStagedBytes, at least one file and every required file.
bool VerifyStagingFolder(const std::filesystem::path& root, const std::vector<std::string>& required,
                         std::string& error);

// The normalized relative paths of root's files in ascending byte order; empty on failure.
std::vector<std::string> ListStagedFiles(const std::filesystem::path& root, std::string& error);

}  // namespace lumo::update
