// What the fuzz targets share: a failed property stops the run with a message, as a crash does, so libFuzzer
// keeps the input that broke it; and a scratch folder of the process's own for readers that take a path.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace pugil::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition)                                           \
  do {                                                                  \
    if (!(condition)) ::pugil::fuzz::Fail(__FILE__, __LINE__, #condition); \
  } while (false)

// A folder under the memory-backed shared folder when there is one (files made, synced and renamed there
// cost no disk work, which would bound a run), else under the system's temporary folder; one per process, made
// empty when it is first asked for and removed when the process ends normally.
inline const std::filesystem::path& ScratchFolder(std::string_view target) {
  static const std::filesystem::path folder = [&] {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path root =
        std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    std::filesystem::path p = root / ("pugil-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
  }();
  static const bool removed_at_exit = [] {
    return std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }) == 0;
  }();
  (void)removed_at_exit;
  return folder;
}

// The pieces of the text between the separators, empty ones included.
inline std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

inline void WriteBytes(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  FUZZ_CHECK(out.good());
}

}  // namespace pugil::fuzz
