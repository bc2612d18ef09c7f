// Test-side builder of console content packages (read-only STFS layout), minimal XEX2 files and snapshots of
// folders. The builder keeps its own block mapping so that it checks the reader rather than repeating it.
#pragma once

#include "tests/src/support/temp_folder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace pugil::testing {

inline constexpr uint32_t kTestBlock = 4096;
inline constexpr uint16_t kRootFolder = 0xFFFF;

// Data block number → block position in the data area: a hash-table block precedes every 170 data blocks at the
// first level, every 170 * 170 at the second and every 170 * 170 * 170 at the third.
inline uint64_t PackageBlockPosition(uint64_t block) {
  uint64_t position = block + 1 + block / 170;  // level 0: one table per 170 data blocks
  if (block >= 170) position += 1 + block / 28900;
  if (block >= 28900) position += 1 + block / 4913000;
  return position;
}

struct PackageEntry {
  std::string name;
  bool folder = false;
  bool consecutive = true;
  uint32_t first_block = 0;
  uint16_t parent = kRootFolder;
  uint32_t size = 0;
  std::optional<uint8_t> raw_flags;  // written instead of the flags built from the fields above
};

class PackageBuilder {
 public:
  std::string magic = "CON ";
  uint32_t header_size = 0x971A;
  uint32_t content_type = 0x000D0000;
  uint32_t title_id = 0;
  uint8_t descriptor_size = 0x24;
  uint8_t block_flags = 0x01;
  uint32_t table_first_block = 0;
  uint16_t table_blocks = 1;
  std::array<uint8_t, 20> content_id{};
  std::u16string display_name;

  // Slot index = position in the file table; a default PackageEntry (empty name) is a free slot.
  std::vector<PackageEntry> entries;

  uint16_t AddFolder(const std::string& name, uint16_t parent = kRootFolder) {
    PackageEntry e;
    e.name = name;
    e.folder = true;
    e.parent = parent;
    return Add(e);
  }

  // Stores `content` in consecutive data blocks from `first_block` (by default the next unused block).
  uint16_t AddFile(const std::string& name, const std::string& content, uint16_t parent = kRootFolder,
                   std::optional<uint32_t> first_block = std::nullopt) {
    PackageEntry e;
    e.name = name;
    e.parent = parent;
    e.size = uint32_t(content.size());
    e.first_block = first_block.value_or(NextFreeBlock());
    PlaceData(e.first_block, content);
    return Add(e);
  }

  uint16_t Add(const PackageEntry& e) {
    entries.push_back(e);
    return uint16_t(entries.size() - 1);
  }

  void AddFreeSlot() { entries.emplace_back(); }

  // Puts bytes at data block `first_block` and the blocks after it, through the block mapping.
  void PlaceData(uint32_t first_block, const std::string& content) {
    data_[first_block] = content;
    const uint32_t blocks = uint32_t((content.size() + kTestBlock - 1) / kTestBlock);
    next_block_ = std::max(next_block_, first_block + blocks);
  }

  uint32_t NextFreeBlock() const { return std::max(next_block_, table_first_block + table_blocks); }

  uint64_t DataStart() const { return (uint64_t(header_size) + kTestBlock - 1) / kTestBlock * kTestBlock; }
  uint64_t BlockOffset(uint64_t block) const { return DataStart() + kTestBlock * PackageBlockPosition(block); }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> image(std::max<uint64_t>(DataStart(), 0x600), 0);
    std::copy_n(magic.begin(), std::min<size_t>(magic.size(), 4), image.begin());
    PutBE32(image, 0x340, header_size);
    PutBE32(image, 0x344, content_type);
    PutBE32(image, 0x360, title_id);
    std::copy(content_id.begin(), content_id.end(), image.begin() + 0x32C);
    image[0x379] = descriptor_size;
    image[0x37B] = block_flags;
    image[0x37C] = uint8_t(table_blocks);
    image[0x37D] = uint8_t(table_blocks >> 8);
    image[0x37E] = uint8_t(table_first_block);
    image[0x37F] = uint8_t(table_first_block >> 8);
    image[0x380] = uint8_t(table_first_block >> 16);
    for (size_t i = 0; i < display_name.size() && 0x411 + 2 * i + 1 < 0x511; ++i) {
      image[0x411 + 2 * i] = uint8_t(display_name[i] >> 8);
      image[0x411 + 2 * i + 1] = uint8_t(display_name[i]);
    }

    std::vector<uint8_t> table(size_t(table_blocks) * kTestBlock, 0);
    for (size_t i = 0; i < entries.size() && (i + 1) * 64 <= table.size(); ++i) {
      const PackageEntry& e = entries[i];
      if (e.name.empty() && !e.raw_flags) continue;
      uint8_t* p = table.data() + i * 64;
      std::copy_n(e.name.begin(), std::min<size_t>(e.name.size(), 40), p);
      p[0x28] = e.raw_flags ? *e.raw_flags
                            : uint8_t((e.name.size() & 0x3F) | (e.consecutive ? 0x40 : 0) | (e.folder ? 0x80 : 0));
      p[0x2F] = uint8_t(e.first_block);
      p[0x30] = uint8_t(e.first_block >> 8);
      p[0x31] = uint8_t(e.first_block >> 16);
      p[0x32] = uint8_t(e.parent >> 8);
      p[0x33] = uint8_t(e.parent);
      p[0x34] = uint8_t(e.size >> 24);
      p[0x35] = uint8_t(e.size >> 16);
      p[0x36] = uint8_t(e.size >> 8);
      p[0x37] = uint8_t(e.size);
    }
    for (uint32_t b = 0; b < table_blocks; ++b) {
      Put(image, BlockOffset(uint64_t(table_first_block) + b), table.data() + size_t(b) * kTestBlock, kTestBlock);
    }
    for (const auto& [first, content] : data_) {
      for (size_t done = 0, b = first; done < content.size(); done += kTestBlock, ++b) {
        const size_t n = std::min<size_t>(kTestBlock, content.size() - done);
        Put(image, BlockOffset(b), reinterpret_cast<const uint8_t*>(content.data()) + done, n);
      }
    }
    return image;
  }

  void Write(const std::filesystem::path& path) const { WriteFile(path, Build()); }

 private:
  static void PutBE32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    image[at] = uint8_t(v >> 24);
    image[at + 1] = uint8_t(v >> 16);
    image[at + 2] = uint8_t(v >> 8);
    image[at + 3] = uint8_t(v);
  }

  static void Put(std::vector<uint8_t>& image, uint64_t at, const uint8_t* bytes, size_t n) {
    if (image.size() < at + n) image.resize(at + n, 0);
    std::copy_n(bytes, n, image.begin() + std::ptrdiff_t(at));
  }

  std::map<uint32_t, std::string> data_;
  uint32_t next_block_ = 0;
};

// A minimal XEX2 file of `total_size` bytes: the 24-byte header, one optional-header entry (`key`: 0x00040006
// for an executable, 0x000005FF for a patch) and the record it points at, whose second word is `version`.
inline std::string MakeXex(uint32_t key, uint32_t version, size_t total_size, char fill = 'x') {
  std::string bytes(std::max<size_t>(total_size, 40), fill);
  auto put = [&](size_t at, uint32_t v) {
    bytes[at] = char(v >> 24);
    bytes[at + 1] = char(v >> 16);
    bytes[at + 2] = char(v >> 8);
    bytes[at + 3] = char(v);
  };
  bytes.replace(0, 4, "XEX2");
  put(4, 0);
  put(8, 40);  // header size
  put(12, 0);
  put(16, 0);
  put(20, 1);  // one optional-header entry
  put(24, key);
  put(28, 32);  // record offset
  put(32, 0);
  put(36, version);
  return bytes;
}

// Every file and folder below `root` by relative path: "<dir>" for a folder, else the file's size and a hash of
// its bytes (short enough to read when two snapshots differ).
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string rel = std::filesystem::relative(it->path(), root).string();
    if (it->is_directory()) {
      out[rel] = "<dir>";
    } else {
      const std::string bytes = ReadFile(it->path());
      out[rel] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
    }
  }
  return out;
}

}  // namespace pugil::testing
