/*
 * Judges relative paths by their text alone, then offers a few checks that ask the disk.
 * NormalizeRelativePath accepts or refuses a path segment by segment; IsProtectedUpdatePath
 * expects its output and compares a lower-cased copy with the name and extension tables.
 * IsStagedFilePath chains a UTF-8 check, normalization and protection, so text it accepts can go
 * to Utf8ToPath without a throw. IsPathWithin and IsPlainFile look at the file system, so their
 * answers hold only for the moment of the call.
 */
#include "launcher_kit/update_paths.h"

#include <array>
#include <stdexcept>
#include <system_error>

#include "launcher_kit/utf8.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAsciiCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Returns false so that a check can refuse and give its reason in one statement; a null reason is
// skipped.
bool Fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

// The game's console title identifier in eight lower-case hexadecimal digits, as the console names the game's
// content folder. The program does not carry the identifier (packages are recognised by their content), so no
// such folder name is known to protect.
constexpr std::string_view kGameTitleFolder = "";

// The last one is the update helper's own recovery folder, with its journal and backups.
constexpr std::array<std::string_view, 21> kProtectedSegments = {
    "user_data", "user_data.migrating", "settings.toml", "settings.toml.bak", "settings.toml.invalid",
    "save",      "saves",               "savegames.dat", "logs",              "cache",
    "screenshot", "screenshots",        "game-install-temp", "game-install-backup", "game",
    "content",   "dlc",                 "default.xex",   "default.xexp",      "zido_x360.fpg",
    "lumo-update-recovery"};

// Entries need the leading dot and lower case, as they are compared with the lower-cased end of a
// path from its last dot.
constexpr std::array<std::string_view, 21> kProtectedExtensions = {
    ".7z",  ".gz",   ".xex",  ".xsh",  ".fpg",  ".sav",     ".log",     ".dmp", ".pdb", ".ilk", ".obj",
    ".bak", ".tmp",  ".zip",  ".rar",  ".tar",  ".xexp",    ".xpso",    ".part", ".invalid", ".appimage"};

// Matches whole segments that the caller has lower-cased: "saves" is protected, "saves2" is not.
bool IsProtectedSegment(std::string_view segment) {
  for (std::string_view name : kProtectedSegments) {
    if (segment == name) return true;
  }
  return !kGameTitleFolder.empty() && segment == kGameTitleFolder;
}

}  // namespace

bool IsReservedDeviceName(std::string_view segment) {
  // Windows reserves these names with an extension too, so the cut is at the first dot:
  // "COM1.tar.gz" gives "com1". Without a dot, find returns npos and the whole segment is taken.
  const std::string stem = LowerAsciiCopy(segment.substr(0, segment.find('.')));
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

bool NormalizeRelativePath(std::string_view text, std::string& normalized, std::string* reason) {
  normalized.clear();
  if (text.empty()) return Fail(reason, "empty path");
  if (text[0] == '\\' || text[0] == '/') return Fail(reason, "absolute path");
  if (text.size() >= 2 && text[1] == ':') return Fail(reason, "drive-qualified path");

  std::string path(text);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // Something is left: the first byte is no separator.
  while (path.back() == '/') path.pop_back();
  // Measured before "." segments are dropped, so a path can be refused although its normalized
  // form would fit.
  if (path.size() > kMaxRelativePathBytes) return Fail(reason, "path too long");

  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const bool last = slash == std::string::npos;
    const std::string_view segment =
        std::string_view(path).substr(start, last ? std::string::npos : slash - start);
    if (segment == ".") {
      // A "." is dropped inside a path ("a/./b" becomes "a/b") but refused at the end, so success
      // always leaves at least one segment in normalized.
      if (last) return Fail(reason, "empty path segment");
    } else {
      if (segment == "..") return Fail(reason, "path traversal");
      if (segment.empty()) return Fail(reason, "empty path segment");
      if (segment.size() > kMaxPathSegmentBytes) return Fail(reason, "path segment too long");
      for (char c : segment) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\"*:<>?|").find(c) != std::string_view::npos) {
          return Fail(reason, "invalid character in path");
        }
      }
      // Windows drops trailing dots and spaces, so "saves." would open "saves" there while not
      // matching the protected name.
      if (segment.back() == '.' || segment.back() == ' ') return Fail(reason, "invalid path segment ending");
      if (IsReservedDeviceName(segment)) return Fail(reason, "reserved path name");
      if (!normalized.empty()) normalized += '/';
      normalized += segment;
    }
    if (last) return true;
    start = slash + 1;
  }
}

bool IsProtectedUpdatePath(std::string_view normalized) {
  const std::string path = LowerAsciiCopy(normalized);
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    if (IsProtectedSegment(std::string_view(path).substr(start, slash == std::string::npos ? slash : slash - start))) {
      return true;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const size_t dot = path.rfind('.');
  const size_t last_slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "v1.bak/readme" has no extension, while
  // "a.tar.gz" is judged by ".gz".
  if (dot == std::string::npos || (last_slash != std::string::npos && dot < last_slash)) return false;
  const std::string_view extension = std::string_view(path).substr(dot);
  for (std::string_view protected_extension : kProtectedExtensions) {
    if (extension == protected_extension) return true;
  }
  return false;
}

bool IsStagedFilePath(std::string_view text) {
  // Normalization looks at single bytes and would let malformed UTF-8 through, so the encoding is
  // checked first.
  for (size_t i = 0; i < text.size();) {
    if (NextCodePoint(text, i) < 0) return false;
  }
  std::string normalized;
  // The comparison refuses text that normalization would have changed, such as "a\b", "./a" or
  // "a/", so one file cannot be listed under two spellings.
  return NormalizeRelativePath(text, normalized) && normalized == text && !IsProtectedUpdatePath(normalized);
}

bool IsPathWithin(const fs::path& path, const fs::path& base) {
  std::error_code ec;
  // The weak form resolves links in the part that exists and accepts a missing rest, so a target
  // can be checked before it is created.
  const fs::path canonical_base = fs::weakly_canonical(fs::absolute(base, ec), ec);
  if (ec || canonical_base.empty()) return false;
  const fs::path canonical_path = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec || canonical_path.empty()) return false;
  // This host's file systems tell letter case apart, so "/games/Port" and "/games/port" are two folders and the
  // elements compare exactly. A trailing separator leaves an empty last element, which matches anything.
  auto it = canonical_path.begin();
  for (const fs::path& element : canonical_base) {
    if (element.empty()) continue;
    if (it == canonical_path.end()) return false;
    // Comparing whole elements keeps "/games/port2" out of "/games/port", which a plain string
    // prefix would let in.
    if (*it != element) return false;
    ++it;
  }
  return true;
}

fs::path Utf8ToPath(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (NextCodePoint(text, i) < 0) throw std::invalid_argument("The path is not valid UTF-8 text.");
  }
  // The char8_t string makes the path constructor read the bytes as UTF-8, whatever the platform's
  // narrow encoding.
  return fs::path(std::u8string(text.begin(), text.end()));
}

bool IsPlainFile(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow a link, so a link to a regular file is refused.
  const fs::file_status status = fs::symlink_status(path, ec);
  return !ec && status.type() == fs::file_type::regular;
}

}  // namespace lumo::update
