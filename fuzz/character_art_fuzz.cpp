// The extra fighters' picture readers on any bytes: the art archive, the archive texture and the select-screen
// texture chunks that become the CPU marker sheets; what one accepts holds to its format's limits.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/character/cpu_marker_sheets.h"
#include "src/character/ending_screen_patch.h"
#include "src/character/vezov_art_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace c = pugil::character;
  for (uint32_t id : {0u, 2u}) {
    const c::DecodedImage image = c::ParseArtArchive(data, size, id);
    if (image.error == nullptr) {
      FUZZ_CHECK(image.width >= 1 && image.width <= 2048 && image.height >= 1 && image.height <= 2048);
      FUZZ_CHECK(image.pixels.size() == size_t(4) * image.width * image.height);
    } else {
      FUZZ_CHECK(image.pixels.empty() && image.width == 0);
    }
  }
  c::DecodedImage texture;
  c::DecodeArchiveTexture(data, size, texture);
  FUZZ_CHECK(texture.error != nullptr || texture.pixels.size() == 65536);

  for (const c::CpuMarkerSource& source : c::kCpuMarkerSources) {
    pugil::SpriteImage sheet;
    if (c::BuildCpuMarkerSheet(data, size, source, sheet)) {
      FUZZ_CHECK(sheet.width >= 96 && sheet.height >= source.label_end);
      FUZZ_CHECK(sheet.pixels.size() == size_t(sheet.width) * sheet.height);
    } else {
      FUZZ_CHECK(sheet.pixels.empty());
    }
  }
  c::CaptureCpuMarkerTexture(data, size);
  std::vector<uint8_t> pictures;
  if (c::ParseVezovEndingFile(data, size, pictures)) FUZZ_CHECK(pictures.size() == 4 * c::kEndingPictureBytes);
  return 0;
}
