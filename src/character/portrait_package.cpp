// The port's portrait package "vezov_portraits.bin" (a file beside the program the player can replace) and the
// frame the extra fighters' cells take from Gorrath's.
#include <cstring>
#include <fstream>
#include <system_error>

#include "src/character/roster_cells_hook.h"

namespace pugil::character {

namespace portrait_package {

// Checked before the buffer is allocated, so an oversized file costs no memory.
constexpr size_t kPackageLimit = 1048576;
constexpr size_t kPackageHeader = 12;
constexpr size_t kEntryHeader = 12;
constexpr size_t kPortraitSide = 128;
// Each entry has this one size, 128 * 128 * 4 = 65536 bytes, which gives entries a fixed stride of
// 65548 with their header.
constexpr size_t kPortraitBytes = kPortraitSide * kPortraitSide * 4;
constexpr uint32_t kPackageMaxEntries = 16;
constexpr int32_t kFrame = 6;

RosterCellImage Failed(const char* step) {
  RosterCellImage image;
  image.error = step;
  return image;
}

// Puts the lowest byte first on any host: bytes 02 01 00 00 give 258. The caller must have checked
// that at + 3 lies inside the vector.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

}  // namespace portrait_package

RosterCellImage ReadPortraitPackage(const std::filesystem::path& path, uint32_t id) {
  using namespace portrait_package;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed("open file");
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > kPackageLimit) return Failed("read file");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return Failed("read file");
  if (bytes.size() < kPackageHeader || std::memcmp(bytes.data(), "PUGLUPT1", 8) != 0) return Failed("decode");
  const uint32_t count = Le32(bytes, 8);
  if (count > kPackageMaxEntries) return Failed("decode");
  if (bytes.size() < 24 || count == 0) return Failed("find entry");
  size_t at = kPackageHeader;
  // The walk stops at the first matching id, so a later duplicate is ignored. Entries passed on
  // the way must also be 128 by 128, because the step to the next one relies on that size.
  for (uint32_t i = 0; i < count; ++i) {
    // This bound covers the header and the pixels together, so the reads and the copy below stay
    // inside the buffer even when count promises more entries than the file holds.
    if (at + kEntryHeader + kPortraitBytes > bytes.size()) return Failed("find entry");
    if (Le32(bytes, at + 4) != kPortraitSide || Le32(bytes, at + 8) != kPortraitSide) return Failed("find entry");
    if (Le32(bytes, at) == id) {
      RosterCellImage image;
      image.width = int32_t(kPortraitSide);
      image.height = int32_t(kPortraitSide);
      image.pixels.assign(bytes.begin() + std::ptrdiff_t(at + kEntryHeader),
                          bytes.begin() + std::ptrdiff_t(at + kEntryHeader + kPortraitBytes));
      return image;
    }
    at += kEntryHeader + kPortraitBytes;
  }
  return Failed("find entry");
}

// Does nothing when either image has an error or their sizes differ; the portrait then keeps its
// own border.
void CopyPortraitFrame(RosterCellImage& destination, const RosterCellImage& source) {
  const int32_t w = int32_t(destination.width), h = int32_t(destination.height);
  if (destination.error || source.error || destination.width != source.width || destination.height != source.height ||
      w <= 0 || h <= 0) {
    return;
  }
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (destination.pixels.size() != bytes || source.pixels.size() != bytes) return;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // With a side of 128, rows and columns 0 to 5 and 122 to 127 are taken from the source. The
      // inner 116 by 116 pixels stay.
      if (y < portrait_package::kFrame || x < portrait_package::kFrame || x >= w - portrait_package::kFrame ||
          y >= h - portrait_package::kFrame) {
        std::memcpy(&destination.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4],
                    &source.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4], 4);
      }
    }
  }
}

}  // namespace pugil::character
