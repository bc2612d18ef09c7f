/*
 * Decodes pictures from two container formats into host memory. For the game archive, the entry's
 * name is hashed and looked up in the archive's table, its bytes are read and inflated if they
 * were packed, and the texture is decoded block by block. For an art archive, the whole file is
 * loaded and its entries are walked until the id matches. Sizes and counts taken from a file are
 * checked before they size a buffer or a copy, and a failed step returns an image that holds only
 * the step's name.
 */
#include "src/character/vezov_art_readers.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string_view>

namespace pugil::character {

namespace vezov_art_readers_detail {

constexpr std::string_view kBossEntry = "TEXTURES/PORTRAITS/GORRATH_SMALL.TEXTURE.X360";
constexpr uint32_t kEntryLimit = 1u << 20;
constexpr size_t kArtFileMax = 16u << 20;
// 45 bytes come before the blocks, then 32 x 32 blocks of 16 bytes: 16,429 bytes in all.
constexpr size_t kTextureBytes = 45 + 16 * 1024;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

DecodedImage Failure(const char* error) {
  DecodedImage image;
  image.error = error;
  return image;
}

bool ReadAt(std::ifstream& in, uint64_t offset, void* out, size_t size) {
  // An earlier read that ran into the end of the file leaves the stream failed, and a seek on a
  // failed stream does nothing, so the state is cleared first. A short read counts as failure.
  in.clear();
  in.seekg(std::streamoff(offset));
  if (!in) return false;
  in.read(static_cast<char*>(out), std::streamsize(size));
  return size_t(in.gcount()) == size;
}

}  // namespace vezov_art_readers_detail

void DecodeDxt5Block(const uint8_t* block, uint8_t* out, size_t pitch) {
  uint8_t b[16];
  // Swapping each byte pair gives the little-endian layout that the rest of the function reads.
  for (size_t i = 0; i < 16; i += 2) {
    b[i] = block[i + 1];
    b[i + 1] = block[i];
  }
  const uint32_t a0 = b[0], a1 = b[1];
  uint32_t alpha[8] = {a0, a1};
  // The order of the two end values picks the mode: a0 = 70, a1 = 0 gives six blends starting at
  // 60, while a0 = 0, a1 = 50 gives four blends starting at 10, plus fixed 0 and 255. Equal values
  // take the second mode.
  if (a0 > a1) {
    for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
  uint64_t alpha_bits = 0;
  // Bytes 2 to 7 form one 48-bit number, lowest byte first, so pixel i finds its 3-bit index at
  // bit 3 * i.
  for (int i = 7; i >= 2; --i) alpha_bits = alpha_bits << 8 | b[i];
  uint32_t colour[4][3];
  for (int e = 0; e < 2; ++e) {
    const uint32_t c = uint32_t(b[8 + 2 * e]) | uint32_t(b[9 + 2 * e]) << 8;
    const uint32_t r = c >> 11, g = (c >> 5) & 0x3F, bl = c & 0x1F;
    // Repeating the top bits in the low ones makes full scale reach 255: 31 * 8 + 31 / 4 = 255,
    // and for green 63 * 4 + 63 / 16 = 255.
    colour[e][0] = r * 8 + r / 4;
    colour[e][1] = g * 4 + g / 16;
    colour[e][2] = bl * 8 + bl / 4;
  }
  for (int ch = 0; ch < 3; ++ch) {
    colour[2][ch] = (2 * colour[0][ch] + colour[1][ch]) / 3;
    colour[3][ch] = (colour[0][ch] + 2 * colour[1][ch]) / 3;
  }
  const uint32_t colour_bits = uint32_t(b[12]) | uint32_t(b[13]) << 8 | uint32_t(b[14]) << 16 | uint32_t(b[15]) << 24;
  for (uint32_t i = 0; i < 16; ++i) {
    uint8_t* pixel = out + (i / 4) * pitch + (i % 4) * 4;
    const uint32_t* c = colour[(colour_bits >> (2 * i)) & 3];
    pixel[0] = uint8_t(c[0]);
    pixel[1] = uint8_t(c[1]);
    pixel[2] = uint8_t(c[2]);
    pixel[3] = uint8_t(alpha[(alpha_bits >> (3 * i)) & 7]);
  }
}

void DecodeArchiveTexture(const uint8_t* data, size_t size, DecodedImage& image) {
  namespace d = vezov_art_readers_detail;
  if (size < d::kTextureBytes || std::memcmp(data, "SG28XT03", 8) != 0) {
    image = d::Failure("decode");
    return;
  }
  image = DecodedImage{};
  image.width = 128;
  image.height = 128;
  image.pixels.assign(128 * 128 * 4, 0);
  for (size_t by = 0; by < 32; ++by) {
    for (size_t bx = 0; bx < 32; ++bx) {
      // An output row is 128 * 4 = 512 bytes. Block (by 1, bx 2) is read at 45 + 16 * 34 = 589 and
      // written at 2048 + 32 = 2080.
      DecodeDxt5Block(data + 45 + 16 * (32 * by + bx), image.pixels.data() + (4 * by) * 512 + 4 * bx * 4, 512);
    }
  }
}

DecodedImage ReadBossPortrait(const std::filesystem::path& archive) {
  namespace d = vezov_art_readers_detail;
  std::ifstream in(archive, std::ios::binary);
  if (!in) return d::Failure("open archive");
  const uint32_t hash =
      uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(d::kBossEntry.data()), uInt(d::kBossEntry.size())));
  uint8_t head[8];
  if (!d::ReadAt(in, 0, head, sizeof(head))) return d::Failure("find entry");
  const uint32_t count = d::Le32(head + 4);
  // The cap keeps the table of 16-byte records to 1 MiB at most.
  if (count == 0 || count > 65536) return d::Failure("find entry");
  std::vector<uint8_t> table(size_t(count) * 16);
  if (!d::ReadAt(in, 2048, table.data(), table.size())) return d::Failure("find entry");
  const uint8_t* entry = nullptr;
  for (uint32_t i = 0; i < count && entry == nullptr; ++i) {
    if (d::Le32(table.data() + 16 * i) == hash) entry = table.data() + 16 * i;
  }
  if (entry == nullptr) return d::Failure("find entry");
  // A record holds the name's hash, then offset, stored size and unpacked size.
  const uint32_t offset = d::Le32(entry + 4), stored = d::Le32(entry + 8), unpacked = d::Le32(entry + 12);
  if (stored > d::kEntryLimit || unpacked > d::kEntryLimit) return d::Failure("find entry");
  std::vector<uint8_t> bytes(stored);
  if (!d::ReadAt(in, offset, bytes.data(), bytes.size())) return d::Failure("read entry");
  // Equal sizes mark an entry stored without compression, which is used as read.
  if (stored != unpacked) {
    std::vector<uint8_t> inflated(unpacked);
    uLongf length = unpacked;
    if (uncompress(inflated.data(), &length, bytes.data(), uLong(bytes.size())) != Z_OK || length != unpacked) {
      return d::Failure("decompress");
    }
    bytes = std::move(inflated);
  }
  DecodedImage image;
  DecodeArchiveTexture(bytes.data(), bytes.size(), image);
  return image;
}

DecodedImage ParseArtArchive(const uint8_t* data, size_t size, uint32_t id) {
  namespace d = vezov_art_readers_detail;
  if (size < 12 || std::memcmp(data, "PUGLDTA1", 8) != 0) return d::Failure("decode");
  const uint32_t count = d::Le32(data + 8);
  if (count > 16) return d::Failure("decode");
  if (size < 24 || count == 0) return d::Failure("find entry");
  size_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    // `at` never passes `size`, because each entry is checked in full before it is stepped over;
    // the unsigned subtractions here therefore cannot wrap.
    if (size - at < 12) return d::Failure("find entry");
    const uint32_t entry_id = d::Le32(data + at), width = d::Le32(data + at + 4), height = d::Le32(data + at + 8);
    if (width < 1 || width > 2048 || height < 1 || height > 2048) return d::Failure("find entry");
    const size_t bytes = size_t(4) * width * height;
    if (size - at - 12 < bytes) return d::Failure("find entry");
    if (entry_id == id) {
      DecodedImage image;
      image.width = width;
      image.height = height;
      image.pixels.assign(data + at + 12, data + at + 12 + bytes);
      return image;
    }
    at += 12 + bytes;
  }
  return d::Failure("find entry");
}

DecodedImage ReadArtArchiveImage(const std::filesystem::path& file, uint32_t id) {
  namespace d = vezov_art_readers_detail;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return d::Failure("open file");
  const std::streamoff size = in.tellg();
  // A failed tellg gives -1, which the lower bound also catches.
  if (size < 1 || size_t(size) > d::kArtFileMax) return d::Failure("read file");
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (!d::ReadAt(in, 0, data.data(), data.size())) return d::Failure("read file");
  return ParseArtArchive(data.data(), data.size(), id);
}

}  // namespace pugil::character
