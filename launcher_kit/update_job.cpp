/*
 * Writes and reads the text file that carries an update job from this program to the helper, with
 * the file, error and size-text functions both rely on. WriteUpdateJob has FormatUpdateJob check
 * and build the whole text before it opens the file, so an invalid job leaves an existing file
 * untouched. ParseUpdateJob goes the other way, over lines cut by SplitEndedLines, and refuses
 * what the writer would not produce. Both walk the same table of path fields, which keeps their
 * order in step.
 */
#include "launcher_kit/update_job.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>


namespace lumo::update {

namespace {

namespace fs = std::filesystem;

constexpr char kFormatLine[] = "format=1";

// Values are written without escaping, so a line break inside one would start a new line of the
// job.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string PathText(const fs::path& path) { return path.string(); }

// The job's paths in the file's order, with their keys.
struct PathField {
  const char* key;
  fs::path UpdateJob::*member;
};
// A row added, moved or renamed changes writer and reader together, but a helper built with
// another table refuses the file.
constexpr PathField kPathFields[] = {
    {"install_dir", &UpdateJob::installDir}, {"staging_dir", &UpdateJob::stagingDir},
    {"backup_dir", &UpdateJob::backupDir},   {"manifest", &UpdateJob::manifest},
    {"restart", &UpdateJob::restart},        {"log", &UpdateJob::log},
};

}  // namespace

std::optional<std::string> ReadFileUpTo(const fs::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than allowed is asked for, to tell a full file from one too large: with a limit
  // of 10, a file of 10 bytes passes and one of 11 is refused.
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end early sets the stream's fail bit for every file within the limit, so only
  // bad() counts as a read error.
  if (in.bad() || static_cast<size_t>(in.gcount()) > limit) return std::nullopt;
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The views point into the caller's text, which must outlive them. "a\nb\n" gives two lines and an
// empty text none, both true; "a\nb" returns false with "a" left in lines.
bool SplitEndedLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return true;
}

std::optional<std::string> FormatUpdateJob(const UpdateJob& job, std::string& error) {
  error.clear();
  std::string text = std::string(kFormatLine) + "\nparent_pid=" + std::to_string(job.parentPid) + "\n";
  for (const PathField& field : kPathFields) {
    const std::string value = PathText(job.*field.member);
    if (value.empty() || HasLineBreak(value)) {
      error = "The update job contains an invalid path.";
      return std::nullopt;
    }
    text += std::string(field.key) + "=" + value + "\n";
  }
  for (const std::string& argument : job.restartArguments) {
    // Unlike a path, an argument may be empty: it becomes the line "arg=", which the reader takes
    // back as an empty argument.
    if (HasLineBreak(argument)) {
      error = "The update job contains an invalid argument.";
      return std::nullopt;
    }
    text += "arg=" + argument + "\n";
  }
  return text;
}

bool IsDiskFullError(const std::error_code& error) {
  // The same number can mean something else in another category, so only those that carry errno
  // values are compared.
  if (error.category() != std::generic_category() && error.category() != std::system_category()) return false;
  // EFBIG: the file would pass the size this user may write.
  return error.value() == ENOSPC || error.value() == EDQUOT || error.value() == EFBIG;
}

std::string FormatByteCount(uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
  uint64_t unit = 1000;
  size_t index = 0;
  // Picks the largest unit of which there is at least one, stopping at TB: 6,300,000 bytes are
  // 6300 kB, so the unit moves on to MB.
  while (index + 1 < std::size(kUnits) && bytes / unit >= 1000) {
    unit *= 1000;
    ++index;
  }
  // Tenths of the unit, rounded up: the room told is never less than the room needed. Where that reaches a
  // thousand of the unit it is told in the next one (999,999 bytes: "1.0 MB").
  const auto rounded_tenths = [&] { return bytes / (unit / 10) + (bytes % (unit / 10) != 0 ? 1 : 0); };
  uint64_t tenths = rounded_tenths();
  if (tenths >= 10000 && index + 1 < std::size(kUnits)) {
    unit *= 1000;
    ++index;
    tenths = rounded_tenths();
  }
  // For 1,234 bytes the tenths are 12 and a remainder, so 13, which reads "1.3 kB".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[index];
}

std::string InstallationDiskFullMessage(uint64_t more) {
  return kInstallationDiskFullMessage + FormatByteCount(more) + ".";
}

bool WriteUpdateJob(const fs::path& file, const UpdateJob& job, std::string& error) {
  const std::optional<std::string> text = FormatUpdateJob(job, error);
  if (!text) return false;
  const auto fail = [&error](int number) {
    error = IsDiskFullError(std::error_code(number, std::generic_category())) ? kDiskFullMessage
                                                                              : "Cannot write the update job.";
    return false;
  };
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return fail(errno);
  // Cleared so that a short write which sets no error number is not reported with an older one;
  // number 0 then gives the general message.
  errno = 0;
  const bool written = std::fwrite(text->data(), 1, text->size(), out) == text->size() && std::fflush(out) == 0;
  int number = written ? 0 : errno;
  // The file is closed even after a failed write, and closing can itself report a write error. The
  // first error number is the one kept.
  if (std::fclose(out) != 0 && number == 0) number = errno;
  if (!written || number != 0) return fail(number);
  return true;
}

std::optional<UpdateJob> ParseUpdateJob(std::string_view text, std::string& error) {
  error.clear();
  std::vector<std::string_view> lines;
  if (!SplitEndedLines(text, lines)) {
    error = "The update job's last line is not ended.";
    return std::nullopt;
  }
  for (const std::string_view line : lines) {
    if (line.find('\r') != std::string_view::npos) {
      error = "The update job holds a carriage return.";
      return std::nullopt;
    }
  }
  if (lines.empty() || lines[0] != kFormatLine) {
    error = "The update job is not of format 1.";
    return std::nullopt;
  }
  // The value of the line with the expected key, or nothing.
  size_t next = 1;
  // Moves on only when the key matches, so a refused line stays next. The "=" must follow the key
  // directly: "manifest2=x" is no "manifest", while "log=" yields an empty value that the caller
  // has to judge.
  const auto take = [&](std::string_view key) -> std::optional<std::string_view> {
    if (next >= lines.size()) return std::nullopt;
    const std::string_view line = lines[next];
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') {
      return std::nullopt;
    }
    ++next;
    return line.substr(key.size() + 1);
  };

  UpdateJob job;
  const std::optional<std::string_view> pid = take("parent_pid");
  std::from_chars_result read{};
  // Reading stops at the first character that is no digit, so "12x" leaves read.ptr short of the
  // end, and 4294967296 is out of range for 32 bits. "0" passes the check below, "007" does not.
  if (pid && !pid->empty()) read = std::from_chars(pid->data(), pid->data() + pid->size(), job.parentPid);
  // In decimal as the writer puts it: no sign, no leading zero.
  if (!pid || pid->empty() || read.ec != std::errc() || read.ptr != pid->data() + pid->size() ||
      (pid->size() > 1 && (*pid)[0] == '0')) {
    error = "The update job has no valid parent_pid.";
    return std::nullopt;
  }
  for (const PathField& field : kPathFields) {
    const std::optional<std::string_view> value = take(field.key);
    if (!value || value->empty()) {
      error = "The update job has no valid " + std::string(field.key) + ".";
      return std::nullopt;
    }
    job.*field.member = fs::path(std::string(*value));
  }
  // Only arguments may follow the paths, so a field repeated after "log=" ends here as an unknown
  // line.
  while (next < lines.size()) {
    const std::optional<std::string_view> argument = take("arg");
    if (!argument) {
      error = "The update job has an unknown line.";
      return std::nullopt;
    }
    job.restartArguments.emplace_back(*argument);
  }
  return job;
}

}  // namespace lumo::update
