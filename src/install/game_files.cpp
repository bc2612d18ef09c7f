/*
 * Decides whether a game folder can run and with which image, and words the outcome for logs and
 * messages. CheckGameFiles works in a fixed order (letter case of the two executable names, the
 * executable, the data archive, the optional patch) and stops at the first obstacle. It is not
 * read-only: the letter-case step may rename files. FindExecutableMismatch goes through the
 * executable's tests one at a time to name the difference. The expected values live in one
 * process-wide record, and each reader takes its own copy under a mutex.
 */
#include "src/install/game_files.h"

#include <zlib.h>

#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "runtime/vela/xex/xex.h"
#include "src/localization/ui_text.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kXex = kGameExecutableFile;
constexpr const char* kXexp = kTitleUpdateFile;
constexpr const char* kFpg = kGameDataFile;
// These two caps bound what a damaged header can make ReadXexVersion allocate and loop over: 1 MiB
// and 64 entries.
constexpr uint32_t kMaxHeaderSize = 1048576;
constexpr uint32_t kMaxHeaderEntries = 64;

// Guards the object that Expected() returns. Expected() takes no lock itself, so its callers must
// hold this one first.
std::mutex g_expected_mutex;
ExpectedGameFiles& Expected() {
  static ExpectedGameFiles expected;
  return expected;
}

// A regular file (or folder) that is not a symbolic link; any error means "no".
bool IsPlain(const fs::path& p, fs::file_type type) {
  std::error_code ec;
  // symlink_status looks at the link itself while status follows it, so asking status alone would
  // let a link to a regular file pass as plain.
  const auto link = fs::symlink_status(p, ec);
  if (ec || fs::is_symlink(link)) return false;
  const auto st = fs::status(p, ec);
  return !ec && st.type() == type;
}

// Each byte is widened to 32 bits before its shift. The bytes 00 00 01 03 give 0x00000103.
uint32_t ReadBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Folds A to Z only, whatever the locale; other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The content test of the executable or the patch after its size matched: the CRC when the program knows
// it, the version of its header otherwise.
bool ContentMatches(const fs::path& file, uint64_t size, const std::optional<uint32_t>& crc,
                    const std::string& version, uint32_t& crc_out) {
  // With a known CRC-32 the header's version plays no part in the verdict.
  if (crc) return CheckFileSizeAndCrc32(file, size, *crc, crc_out);
  std::error_code ec;
  const auto actual = fs::file_size(file, ec);
  if (ec || actual != size) return false;
  // On this path the CRC-32 is only reported to the caller and decides nothing; it is 0 when the
  // file cannot be read.
  crc_out = FileCrc32(file).value_or(0);
  return ReadXexVersion(file) == version;
}

// An unreadable file and an empty one both give 0, so the result suits reports but cannot tell the
// two apart.
uint64_t FileSizeOrZero(const fs::path& file) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  return ec ? 0 : uint64_t(size);
}

}  // namespace

// The copy is made while the lock is held, so the caller can go on using it after another thread
// has set new values.
ExpectedGameFiles GetExpectedGameFiles() {
  std::lock_guard lock(g_expected_mutex);
  return Expected();
}

void SetExpectedGameFiles(const ExpectedGameFiles& expected) {
  std::lock_guard lock(g_expected_mutex);
  Expected() = expected;
}

// A fresh object brings back the defaults from the struct's member initialisers, which leave both
// CRC-32s and the title ID unset.
void ResetExpectedGameFiles() { SetExpectedGameFiles(ExpectedGameFiles{}); }

bool IsPlainFile(const fs::path& file) { return IsPlain(file, fs::file_type::regular); }

bool IsSupportedExecutable(const fs::path& file, uint32_t& crc_out) {
  const ExpectedGameFiles e = GetExpectedGameFiles();
  return ContentMatches(file, e.xex_size, e.xex_crc32, e.xex_version, crc_out);
}

bool IsSupportedTitleUpdate(const fs::path& file, uint32_t& crc_out) {
  const ExpectedGameFiles e = GetExpectedGameFiles();
  return ContentMatches(file, e.xexp_size, e.xexp_crc32, e.xexp_version, crc_out);
}

std::string FormatXexVersion(uint32_t version) {
  return fmt::format("{}.{}.{}.{}", version >> 28, (version >> 24) & 0xF, (version >> 8) & 0xFFFF, version & 0xFF);
}

// Returns an empty string for every failure, so callers compare or print the result without a
// separate error path.
std::string ReadXexVersion(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  uint8_t head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof(head))) return {};
  if (head[0] != 'X' || head[1] != 'E' || head[2] != 'X' || head[3] != '2') return {};
  const uint32_t header_size = ReadBE32(head + 8);
  const uint32_t count = ReadBE32(head + 20);
  if (header_size > kMaxHeaderSize || count > kMaxHeaderEntries) return {};
  // The entry table has to fit in the header, because the loop below reads entries without a
  // further check: 64 entries need 24 + 8 * 64 = 536 bytes. The sum is made in 64 bits and cannot
  // wrap.
  if (24ull + 8ull * count > header_size) return {};
  std::vector<uint8_t> header(header_size);
  // Reading starts again at the file's beginning so that the offsets held in the entries index the
  // buffer directly.
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header_size))) return {};
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = header.data() + 24 + 8 * i;
    const uint32_t key = ReadBE32(entry);
    const uint32_t value = ReadBE32(entry + 4);
    if (key != 0x00040006u && key != 0x000005FFu) continue;
    // The version is the second word of the block at this offset, so 8 bytes must remain.
    // Subtracting avoids the wrap that value + 8 could suffer: with a header of 4096 bytes the
    // largest offset accepted is 4088, and bytes 4092 to 4095 are read.
    if (header_size < 8 || value > header_size - 8) continue;
    return FormatXexVersion(ReadBE32(header.data() + value + 4));
  }
  return {};
}

std::optional<uint32_t> FileCrc32(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> buffer(1048576);
  // Called with a null buffer, zlib's crc32 returns its starting value, which is also the result
  // for an empty file.
  uLong crc = crc32(0L, Z_NULL, 0);
  while (in) {
    in.read(buffer.data(), std::streamsize(buffer.size()));
    const auto got = in.gcount();
    // The last read usually comes up short and sets the fail bit, yet its bytes still count, hence
    // the test of the byte count and not of the stream. A file of 2500000 bytes comes in as
    // 1048576, 1048576 and 402848.
    if (got > 0) crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(got));
  }
  return uint32_t(crc);
}

bool CheckFileSizeAndCrc32(const fs::path& file, uint64_t size, uint32_t expected_crc, uint32_t& crc_out) {
  std::error_code ec;
  const auto actual = fs::file_size(file, ec);
  // The cheap size test comes first and spares reading a large file that cannot match. The CRC
  // output stays untouched when it fails.
  if (ec || actual != size) return false;
  const uint32_t crc = FileCrc32(file).value_or(0);
  crc_out = crc;
  return crc == expected_crc;
}

// Gives the one file whose name differs only in letter case the exact spelling. Returns false when
// the name is ambiguous or a rename fails; a missing file is no failure, since presence is tested
// elsewhere.
bool FixFileNameCase(const fs::path& folder, const std::string& name) {
  int matches = 0;
  fs::path last;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (!ec) {
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (EqualIgnoringAsciiCase(it->path().filename().string(), name)) {
        ++matches;
        last = it->path();
      }
    }
  }
  if (matches == 0) return true;
  if (matches > 1) return false;
  if (last.filename().string() == name) return true;
  // The rename goes through a third name because a file system that ignores case can treat the two
  // spellings as the same file, and a direct rename might then change nothing.
  const fs::path detour = folder / (name + ".rename");
  fs::rename(last, detour, ec);
  if (ec) return false;
  fs::rename(detour, folder / name, ec);
  return !ec;
}

GameFilesStatus CheckGameFiles(const fs::path& folder) {
  GameFilesStatus status;
  if (folder.empty()) return status;
  const ExpectedGameFiles expected = GetExpectedGameFiles();
  if (IsPlain(folder, fs::file_type::directory)) {
    // This must come before the lookups below, which use the exact names and would miss
    // "Default.XEX" where case matters.
    if (!FixFileNameCase(folder, kXex) || !FixFileNameCase(folder, kXexp)) {
      status.state = ExecutableWrong;
      return status;
    }
  }
  const fs::path xex = folder / kXex;
  const fs::path xexp = folder / kXexp;
  if (!IsPlain(xex, fs::file_type::regular)) {
    // A supported patch without the executable gets its own state; with any other patch the state
    // stays PackageIncomplete.
    if (IsPlain(xexp, fs::file_type::regular) && IsSupportedTitleUpdate(xexp, status.xexp_crc32)) {
      status.state = TitleUpdateOnly;
      status.xexp_version = ReadXexVersion(xexp);
      status.xexp_size = FileSizeOrZero(xexp);
    }
    return status;
  }
  // The failing state is set before the test, so the early return reports it with the version and
  // size already filled in.
  status.state = ExecutableWrong;
  status.xex_version = ReadXexVersion(xex);
  status.xex_size = FileSizeOrZero(xex);
  if (!IsSupportedExecutable(xex, status.xex_crc32)) {
    return status;
  }
  const fs::path fpg = folder / kFpg;
  std::error_code ec;
  // The size call runs before the error code is read, which the order of the operands guarantees.
  if (!IsPlain(fpg, fs::file_type::regular) || fs::file_size(fpg, ec) != expected.fpg_size || ec) {
    status.state = PackageIncomplete;
    return status;
  }
  if (!IsPlain(xexp, fs::file_type::regular)) {
    status.state = Ready;
    status.image = 0;
    return status;
  }
  // A patch that is present but not supported blocks the start; the check does not fall back to
  // image 0.
  status.state = UnsupportedTitleUpdate;
  status.xexp_version = ReadXexVersion(xexp);
  status.xexp_size = FileSizeOrZero(xexp);
  if (IsSupportedTitleUpdate(xexp, status.xexp_crc32)) {
    status.state = Ready;
    status.image = 1;
  }
  return status;
}

ExecutableMismatch FindExecutableMismatch(const fs::path& folder) {
  const ExpectedGameFiles expected = GetExpectedGameFiles();
  const fs::path xex = folder / kXex;
  int xex_names = 0;
  int xexp_names = 0;
  std::error_code ec;
  // Counts every spelling of each name, so "default.xex" beside "Default.xex" gives 2 where the
  // file system allows both.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (EqualIgnoringAsciiCase(name, kXex)) ++xex_names;
    if (EqualIgnoringAsciiCase(name, kXexp)) ++xexp_names;
  }
  if (!IsPlain(xex, fs::file_type::regular) || xex_names > 1 || xexp_names > 1) {
    return {ExecutableDifference::Names, fmt::format("{} or {} is there more than once, in other letter cases", kXex,
                                                     kXexp)};
  }
  const uint64_t size = fs::file_size(xex, ec);
  if (ec) return {ExecutableDifference::Size, fmt::format("the size of {} cannot be read: {}", kXex, ec.message())};
  if (size != expected.xex_size) {
    return {ExecutableDifference::Size,
            fmt::format("{} is {} bytes, the supported release has {}", kXex, size, expected.xex_size)};
  }
  const std::string version = ReadXexVersion(xex);
  if (version != expected.xex_version) {
    return {ExecutableDifference::Version,
            fmt::format("{} is version {}, the supported release is {}", kXex, version.empty() ? "unknown" : version,
                        expected.xex_version)};
  }
  // Reached only when size and version agree, so a difference here means other content under the
  // same version.
  if (expected.xex_crc32) {
    const uint32_t crc = FileCrc32(xex).value_or(0);
    if (crc != *expected.xex_crc32) {
      return {ExecutableDifference::Checksum,
              fmt::format("{} has CRC32 {:08X}, the supported release has {:08X}", kXex, crc, *expected.xex_crc32)};
    }
  }
  return {};
}

uint32_t GameTitleId(const fs::path& game_folder) {
  // A configured ID wins without the file being opened.
  if (const std::optional<uint32_t> expected = GetExpectedGameFiles().title_id) return *expected;
  const vela::xex::ReadResult read = vela::xex::ReadHeaderFile(game_folder / kXex);
  if (read.header && read.header->execution_info) return read.header->execution_info->title_id;
  return 0;
}

std::string FormatCrc32Suffix(uint32_t crc) { return crc ? fmt::format(", CRC32 {:08X}", crc) : std::string(); }

std::string DescribeGameFiles(const GameFilesStatus& status) {
  if (status.state == TitleUpdateOnly) {
    std::string line = "Game files: Title Update installed, game package missing (default.xexp";
    if (!status.xexp_version.empty()) line += " to " + status.xexp_version;
    return line + FormatCrc32Suffix(status.xexp_crc32) + ")";
  }
  // PackageIncomplete matches none of the tests below and keeps this word.
  const char* what = "missing";
  if (status.state == Ready) what = "valid";
  if (status.state == ExecutableWrong) what = "unsupported version";
  if (status.state == UnsupportedTitleUpdate) what = "unsupported Title Update";
  std::string line = fmt::format("Game files: {} (default.xex", what);
  if (!status.xex_version.empty()) line += " " + status.xex_version;
  line += FormatCrc32Suffix(status.xex_crc32);
  // The patch is mentioned only where it decided the result: it was refused, or image 1 was
  // chosen.
  if (status.state == UnsupportedTitleUpdate || (status.state == Ready && status.image == 1)) {
    line += "; default.xexp";
    if (!status.xexp_version.empty()) line += " to " + status.xexp_version;
    line += FormatCrc32Suffix(status.xexp_crc32);
  }
  if (status.state == ExecutableWrong || status.state == UnsupportedTitleUpdate) {
    // The supported files are known by version; their CRC-32 is shown only where the program carries it.
    const ExpectedGameFiles expected = GetExpectedGameFiles();
    line += "; expected default.xex " + expected.xex_version;
    if (expected.xex_crc32) line += fmt::format(" CRC32 {:08X}", *expected.xex_crc32);
    line += ", optional default.xexp to " + expected.xexp_version;
    if (expected.xexp_crc32) line += fmt::format(" CRC32 {:08X}", *expected.xexp_crc32);
  }
  return line + ")";
}

std::string DescribeVersionMismatch(int32_t image_index, const std::string& version) {
  std::string text = LocalizeUiTextString("The game executable loaded as version ");
  text += version.empty() ? LocalizeUiTextString("unknown") : version;
  text += LocalizeUiTextString(", but the installed game files call for version ");
  text += GameVersionOfImage(image_index);
  text += LocalizeUiTextString(". Reinstall the game package from the launcher's Play page.");
  return text;
}

}  // namespace pugil
