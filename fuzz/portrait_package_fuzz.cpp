// The portrait package reader on any file.
//
// Properties: a read either names the step that failed or gives a 128 by 128 picture with all its pixel bytes;
// the frame copy between two such pictures keeps the destination's size.
#include <cstdint>
#include <fstream>

#include "fuzz/support/fuzz_check.h"
#include "src/character/roster_cells_hook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = pugil::fuzz::ScratchFolder("portrait_package") / "vezov_portraits.bin";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  for (uint32_t id = 0; id < 2; ++id) {
    pugil::character::RosterCellImage read = pugil::character::ReadPortraitPackage(file, id);
    if (read.error != nullptr) {
      FUZZ_CHECK(read.pixels.empty());
      continue;
    }
    FUZZ_CHECK(read.width == 128 && read.height == 128);
    FUZZ_CHECK(read.pixels.size() == 128u * 128u * 4u);
    const pugil::character::RosterCellImage frame = read;
    pugil::character::CopyPortraitFrame(read, frame);
    FUZZ_CHECK(read.pixels.size() == 128u * 128u * 4u);
  }
  return 0;
}
