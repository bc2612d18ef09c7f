// Host readers of full-colour pictures outside the game's own asset loading: the hidden boss's small portrait
// straight from the game's asset archive, and one picture of an extra fighter's art archive. Neither caches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pugil::character {

// A decoded picture: red, green, blue, alpha per pixel, rows from the top. On failure `error` names the failed
// step and the picture is empty.
struct DecodedImage {
  const char* error = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};
using RosterCellImage = DecodedImage;

// "TEXTURES/PORTRAITS/GORRATH_SMALL.TEXTURE.X360" from the archive: 128 x 128, or "open archive", "find entry",
// "read entry", "decompress" or "decode".
DecodedImage ReadBossPortrait(const std::filesystem::path& archive);
// Picture `id` of a "PUGLDTA1" art archive, or "open file", "read file", "decode" or "find entry".
DecodedImage ReadArtArchiveImage(const std::filesystem::path& file, uint32_t id);
inline DecodedImage ReadArchiveTextureImage(const std::filesystem::path& archive) { return ReadBossPortrait(archive); }
inline DecodedImage ReadFighterAssetImage(const std::filesystem::path& file, uint32_t id) {
  return ReadArtArchiveImage(file, id);
}

// The 128 x 128 texture of an archive entry, or "decode".
void DecodeArchiveTexture(const uint8_t* data, size_t size, DecodedImage& image);
// One console DXT5 block (its 16-bit words byte-swapped) into 4 x 4 pixels at `out`, rows `pitch` bytes apart.
void DecodeDxt5Block(const uint8_t* block, uint8_t* out, size_t pitch);
// The same blocks read from the art archive's entries and the picture bytes they hold (for the readers' tests).
DecodedImage ParseArtArchive(const uint8_t* data, size_t size, uint32_t id);

}  // namespace pugil::character
