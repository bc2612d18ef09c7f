/*
 * Builds paletted sprite sheets from the game's marker textures, with the label replaced by the
 * letters CPU. A chunk is matched by the name inside it and decoded from DXT5; its label area is
 * sampled for two colours, cleared and repainted with letters made of rectangles. The picture is
 * then reduced to at most 256 palette entries. CaptureCpuMarkerTexture keeps each result and its
 * success mark in the process-wide set.
 */
#include "src/character/cpu_marker_sheets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/character/vezov_art_readers.h"

namespace pugil::character {

namespace cpu_marker_detail {

constexpr uint32_t kLabelLeft = 33;
constexpr uint32_t kLabelRight = 95;  // exclusive
// A letter is 18 columns wide, so the last one's fill ends at 78 + 18 = 96, the least width
// BuildCpuMarkerSheet accepts.
constexpr uint32_t kLetterLeft[3] = {34, 56, 78};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // red, green, blue, alpha
  uint8_t* At(uint32_t x, uint32_t y) { return pixels.data() + 4 * (size_t(y) * width + x); }
  // Overwrites a half-open rectangle, alpha included, without blending; parts outside the picture
  // are clipped.
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Rgba& c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, int32_t(width));
    y1 = std::min(y1, int32_t(height));
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        uint8_t* p = At(uint32_t(x), uint32_t(y));
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    }
  }
};

struct Bar {
  int32_t x0, x1, y0, y1;
};

// The texture name of a chunk: the bytes from offset 20 to the first zero byte; false without one.
bool ChunkName(const uint8_t* chunk, size_t size, std::string_view& name, size_t& end) {
  if (size < 21 || std::memcmp(chunk, "SG28XT03", 8) != 0) return false;
  const void* zero = std::memchr(chunk + 20, 0, size - 20);
  if (zero == nullptr) return false;
  // `end` is the offset of the zero byte itself, from which the caller finds the header. `name`
  // points into the chunk and is valid only as long as it.
  end = size_t(static_cast<const uint8_t*>(zero) - chunk);
  name = std::string_view(reinterpret_cast<const char*>(chunk + 20), end - 20);
  return !name.empty();
}

// Ignores alpha; the result runs from 0 to 765.
uint32_t Distance(const Rgba& a, const Rgba& b) {
  return uint32_t(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
}

// The label's fill and outline colours: its most frequent opaque colour, and the most frequent one far from it.
void LabelColours(Picture& picture, const CpuMarkerSource& source, Rgba& fill, Rgba& outline) {
  std::map<uint32_t, uint32_t> counts;
  for (uint32_t y = source.label_first; y < source.label_end; ++y) {
    for (uint32_t x = kLabelLeft; x < kLabelRight; ++x) {
      const uint8_t* p = picture.At(x, y);
      if (p[3] >= 200) ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
    }
  }
  fill = outline = Rgba{};
  if (counts.empty()) return;
  std::vector<std::pair<uint32_t, uint32_t>> order;  // count, key
  for (const auto& [key, count] : counts) order.push_back({count, key});
  // Equal counts are ordered by the larger colour key, which keeps the choice repeatable.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a > b; });
  const auto colour = [](uint32_t key) { return Rgba{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key), 255}; };
  fill = outline = colour(order[0].second);
  for (const auto& pair : order) {
    // Passes over shades near the fill: against white, DFDFDF is 96 away and skipped, DEDEDE is 99
    // away and taken. If none is far enough, the outline stays equal to the fill.
    if (Distance(colour(pair.second), fill) > 96) {
      outline = colour(pair.second);
      break;
    }
  }
}

void PaintLetters(Picture& picture, const CpuMarkerSource& source, const Rgba& fill, const Rgba& outline) {
  const int32_t e = int32_t(source.label_end - source.label_first);
  const int32_t h = e - 2;
  const int32_t m = (e - 2) / 2;
  // For a label 24 rows high, h is 22 and m is 11: counted from `top`, the bottom bars cover rows
  // 15 to 21 and the P's middle bar rows 8 to 13.
  const std::vector<Bar> letters[3] = {
      {{0, 7, 0, h}, {0, 18, 0, 7}, {0, 18, e - 9, h}},
      {{0, 7, 0, h}, {0, 18, 0, 7}, {11, 18, 0, m + 3}, {0, 18, m - 3, m + 3}},
      {{0, 7, 0, h}, {11, 18, 0, h}, {0, 18, e - 9, h}},
  };
  const int32_t top = int32_t(source.label_first) + 1;
  // All outlines are painted first, one pixel larger on each side, and the fills over them;
  // otherwise a bar's outline would cut through the bar it joins.
  for (int grow : {1, 0}) {
    for (int letter = 0; letter < 3; ++letter) {
      const int32_t left = int32_t(kLetterLeft[letter]);
      for (const Bar& bar : letters[letter]) {
        picture.Fill(left + bar.x0 - grow, top + bar.y0 - grow, left + bar.x1 + grow, top + bar.y1 + grow,
                     grow != 0 ? outline : fill);
      }
    }
  }
}

void Quantise(Picture& picture, SpriteImage& sheet) {
  std::vector<Rgba> palette = {Rgba{}};
  std::unordered_map<uint32_t, uint8_t> seen;
  sheet.pixels.assign(size_t(picture.width) * picture.height, 0);
  for (size_t i = 0; i < sheet.pixels.size(); ++i) {
    const uint8_t* p = picture.pixels.data() + 4 * i;
    if (p[3] < 16) continue;
    // Near-equal colours share the entry of the first one met: (200, 100, 50, 255) and (203, 103,
    // 51, 240) have the same key.
    const uint32_t key = uint32_t(p[3] / 16) << 24 | uint32_t(p[0] / 4) << 16 | uint32_t(p[1] / 4) << 8 | p[2] / 4;
    if (const auto found = seen.find(key); found != seen.end()) {
      sheet.pixels[i] = found->second;
    } else if (palette.size() < 256) {
      const uint8_t index = uint8_t(palette.size());
      palette.push_back({p[0], p[1], p[2], p[3]});
      seen.emplace(key, index);
      sheet.pixels[i] = index;
    } else {
      // With the palette full, the nearest entry is taken, alpha included. The search starts at 1
      // so that a visible pixel doesn't get the transparent entry 0.
      uint32_t best = 1, best_distance = 0xFFFFFFFFu;
      for (uint32_t j = 1; j < 256; ++j) {
        const Rgba& c = palette[j];
        const uint32_t distance = Distance(c, {p[0], p[1], p[2], 0}) + uint32_t(std::abs(c.a - p[3]));
        if (distance < best_distance) {
          best = j;
          best_distance = distance;
        }
      }
      sheet.pixels[i] = uint8_t(best);
    }
  }
  sheet.has_palette = true;
  sheet.palette.fill(0);
  for (size_t j = 0; j < palette.size(); ++j) {
    sheet.palette[4 * j] = palette[j].a;
    sheet.palette[4 * j + 1] = palette[j].b;
    sheet.palette[4 * j + 2] = palette[j].g;
    sheet.palette[4 * j + 3] = palette[j].r;
  }
}

}  // namespace cpu_marker_detail

CpuMarkerSheetSet& CpuMarkerSheets() {
  static CpuMarkerSheetSet sheets;
  return sheets;
}

bool BuildCpuMarkerSheet(const uint8_t* chunk, size_t size, const CpuMarkerSource& source, SpriteImage& sheet) {
  namespace d = cpu_marker_detail;
  std::string_view name;
  size_t end = 0;
  if (!d::ChunkName(chunk, size, name, end) || name != source.texture_name) return false;
  // The header starts at the first multiple of four after the zero byte: a zero at 24 or 25 gives
  // 28.
  const size_t h = (end & ~size_t(3)) + 4;
  if (size < h + 13) return false;
  const uint32_t width = uint32_t(chunk[h + 4]) << 8 | chunk[h + 5];
  const uint32_t height = uint32_t(chunk[h + 6]) << 8 | chunk[h + 7];
  if (width == 0 || height == 0 || width % 4 != 0 || height % 4 != 0) return false;
  // DXT5 packs 4 x 4 pixels into 16 bytes, one byte a pixel, so 128 x 64 needs 8192. The size
  // check above keeps the subtraction from wrapping.
  if (size - (h + 13) < size_t(width) * height) return false;
  if (width < 96 || height < source.label_end) return false;
  d::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * height * 4, 0);
  const uint8_t* blocks = chunk + h + 13;
  for (uint32_t by = 0; by < height / 4; ++by) {
    for (uint32_t bx = 0; bx < width / 4; ++bx) {
      DecodeDxt5Block(blocks + 16 * (size_t(by) * (width / 4) + bx), picture.At(4 * bx, 4 * by), size_t(width) * 4);
    }
  }
  d::Rgba fill, outline;
  // The colours have to be read before the label is cleared below.
  d::LabelColours(picture, source, fill, outline);
  picture.Fill(int32_t(d::kLabelLeft), int32_t(source.label_first), int32_t(d::kLabelRight), int32_t(source.label_end),
               d::Rgba{});
  d::PaintLetters(picture, source, fill, outline);
  SpriteImage built;
  built.width = width;
  built.height = height;
  d::Quantise(picture, built);
  sheet = std::move(built);
  return true;
}

void CaptureCpuMarkerTexture(const uint8_t* chunk, size_t size) {
  std::string_view name;
  size_t end = 0;
  if (chunk == nullptr || !cpu_marker_detail::ChunkName(chunk, size, name, end)) return;
  for (size_t sheet = 0; sheet < kCpuMarkerSources.size(); ++sheet) {
    if (name != kCpuMarkerSources[sheet].texture_name) continue;
    CpuMarkerSheetSet& sheets = CpuMarkerSheets();
    // A refused chunk leaves the sheet as it was and sets only the mark to false; an accepted one
    // replaces an earlier sheet.
    sheets.built[sheet] = BuildCpuMarkerSheet(chunk, size, kCpuMarkerSources[sheet], sheets.sheets[sheet]);
    return;
  }
}

}  // namespace pugil::character
