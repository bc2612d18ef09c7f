// Small game files for the tests of the game-file checks: the sizes the checks expect of them, and a release
// executable, its archive and a Title Update written into a folder.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "src/install/game_files.h"
#include "tests/runtime/xex_builder.h"
#include "tests/src/support/temp_folder.h"

namespace pugil::testing {

// A console executable header as the version reader sees it: magic, a 48-byte header, one optional-header entry
// (`key`: 0x00040006 for an executable, 0x000005FF for a patch) pointing at a record whose second word is the
// version; padded to `size` bytes.
inline std::vector<uint8_t> XexBytes(uint32_t key, uint32_t version, size_t size) {
  std::vector<uint8_t> b(std::max<size_t>(size, 48), 0);
  b[0] = 'X';
  b[1] = 'E';
  b[2] = 'X';
  b[3] = '2';
  PutBe32(b, 8, 48);   // header size
  PutBe32(b, 20, 1);   // one entry
  PutBe32(b, 24, key);
  PutBe32(b, 28, 32);  // record at 32
  PutBe32(b, 36, version);
  b.resize(size);
  return b;
}

// What the checks expect while these files are used: a 64-byte executable, a 100-byte archive, an 80-byte patch.
inline ExpectedGameFiles SmallGameFiles() {
  ExpectedGameFiles small;
  small.xex_size = 64;
  small.fpg_size = 100;
  small.xexp_size = 80;
  return small;
}

// The release executable (0.0.1.3) and its archive.
inline void PutSmallGame(const std::filesystem::path& folder) {
  WriteFile(folder / "default.xex", XexBytes(0x00040006, 0x00000103, 64));
  WriteFile(folder / "zido_x360.fpg", std::vector<uint8_t>(100, 7));
}

// A Title Update file, by default the supported one (to 0.0.2.3).
inline void PutSmallTitleUpdate(const std::filesystem::path& folder, uint32_t version = 0x00000203, size_t size = 80) {
  WriteFile(folder / "default.xexp", XexBytes(0x000005FF, version, size));
}

}  // namespace pugil::testing
