// The folder a file benchmark works in: a new one under PUGIL_BENCH_DIR when it is set (a disk of the caller's
// choosing), under the system's temporary folder otherwise.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench_support {

inline std::filesystem::path MakeBenchFolder() {
  const char* base = std::getenv("PUGIL_BENCH_DIR");
  std::string pattern =
      ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "pugil-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace bench_support
