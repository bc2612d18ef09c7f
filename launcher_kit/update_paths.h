// The updater's rules for paths that come from outside: names of entries in a downloaded update archive, files
// found in the staging folder and the required files of the configuration. Each must be a relative path that stays
// inside its folder, is legal on every file system the port ships to, and never touches the player's own data or
// the game's files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumo::update {

// Longest normalized path and longest segment, in bytes of UTF-8.
inline constexpr size_t kMaxRelativePathBytes = 1024;
inline constexpr size_t kMaxPathSegmentBytes = 255;

// Checks a relative path ('/' and '\' both separate) and writes its one normalized form: segments joined by '/',
// no leading or trailing '/', no "." segments, letter case kept. On failure returns false and, when a reason is
// asked for, writes a short reason ("path traversal", "reserved path name", ...). The output is always cleared
// first; after a failure it may hold the segments accepted so far.
bool NormalizeRelativePath(std::string_view text, std::string& normalized, std::string* reason = nullptr);

// A device name of the Windows file system (con, prn, aux, nul, com1-com9, lpt1-lpt9), with any extension and in
// any letter case.
bool IsReservedDeviceName(std::string_view segment);

// A normalized path that an update may never carry: the player's data and settings, logs and caches, the game's
// files and folders, and archives, dumps and temporary files, by any segment or by the final extension.
bool IsProtectedUpdatePath(std::string_view normalized);

// A path as the manifest and the update journal list it: well-formed UTF-8, already in its normalized form, and
// not protected.
bool IsStagedFilePath(std::string_view text);

// Whether path lies in base or is base, after both are made absolute with their existing parts resolved. Letter
// case is ignored element by element; false when either cannot be resolved.
bool IsPathWithin(const std::filesystem::path& path, const std::filesystem::path& base);

// The file-system path of a UTF-8 text. Throws std::invalid_argument for text that is not well-formed UTF-8:
// nothing is repaired or replaced.
std::filesystem::path Utf8ToPath(std::string_view text);

// An existing file that is neither a folder nor a symbolic link nor any other special file.
bool IsPlainFile(const std::filesystem::path& path);

}  // namespace lumo::update
