// Writes small XEX2 executables for tests: the fixed fields, a directory of chosen optional headers, a security
// info with its page table, the headers' data, and the stored image data after the header (none unless given).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <openssl/evp.h>

#include "runtime/vela/xex/xex.h"

namespace pugil::testing {

// The version word of the execution info: 4 bits major, 4 bits minor, 16 bits build, 8 bits fix.
inline uint32_t MakeXexVersion(uint32_t major, uint32_t minor, uint32_t build, uint32_t fix) {
  return ((major & 0xFu) << 28) | ((minor & 0xFu) << 24) | ((build & 0xFFFFu) << 8) | (fix & 0xFFu);
}

inline void PutBe16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes.at(at) = uint8_t(value >> 8);
  bytes.at(at + 1) = uint8_t(value);
}
inline void PutBe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (24 - 8 * i));
}
inline uint32_t GetBe32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t(bytes.at(at)) << 24) | (uint32_t(bytes.at(at + 1)) << 16) | (uint32_t(bytes.at(at + 2)) << 8) |
         uint32_t(bytes.at(at + 3));
}

// AES-128 encryption without padding (of whole 16-byte blocks); `cbc` false selects ECB, true CBC with a zero iv.
inline std::vector<uint8_t> AesEncrypt(const std::vector<uint8_t>& key, bool cbc, const std::vector<uint8_t>& data) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const uint8_t iv[16] = {};
  EVP_EncryptInit_ex(ctx, cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb(), nullptr, key.data(), cbc ? iv : nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<uint8_t> out(data.size() + 16);
  int written = 0;
  int tail = 0;
  EVP_EncryptUpdate(ctx, out.data(), &written, data.data(), int(data.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + written, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(size_t(written + tail));
  return out;
}

class XexBuilder {
 public:
  static constexpr uint32_t kSecurityInfoSize = 0x184;  // through the page descriptor count

  // Where Build put things, for tests that cut or damage the file.
  struct Layout {
    uint32_t directory_offset = vela::xex::kFixedHeaderSize;
    uint32_t security_offset = 0;
    uint32_t header_size = 0;
    std::map<uint32_t, uint32_t> entry_offsets;  // key -> offset of its directory entry
    std::map<uint32_t, uint32_t> data_offsets;   // key -> offset of its data (in-place keys: the value word)
  };

  XexBuilder& ModuleFlags(uint32_t flags) {
    module_flags_ = flags;
    return *this;
  }
  XexBuilder& Security(uint32_t image_size, uint32_t load_address) {
    image_size_ = image_size;
    load_address_ = load_address;
    return *this;
  }
  XexBuilder& ImageFlags(uint32_t flags) {
    image_flags_ = flags;
    return *this;
  }
  XexBuilder& FileKey(const std::vector<uint8_t>& key) {
    file_key_ = key;
    file_key_.resize(16);
    return *this;
  }
  // Page table entries as (page count, section kind); by default none.
  XexBuilder& Pages(std::vector<std::pair<uint32_t, uint8_t>> pages) {
    pages_ = std::move(pages);
    return *this;
  }
  // The bytes after the header as they are to lie in the file.
  XexBuilder& StoredData(std::vector<uint8_t> data) {
    stored_ = std::move(data);
    return *this;
  }
  // A plain (unencrypted, uncompressed) image of whole 4 KiB pages: its size, 4 KiB pages and one page entry.
  XexBuilder& PlainImage(const std::vector<uint8_t>& image) {
    Security(uint32_t(image.size()), load_address_);
    ImageFlags(vela::xex::kImageFlagSmallPages);
    Pages({{uint32_t(image.size() / 0x1000), 1}});
    BaseFileFormat(0, 0);
    return StoredData(image);
  }
  // An all-zero image of `image_size` bytes at `load_address` in 64 KiB pages, stored in the basic form as one
  // block of zeros, so that the file stays small.
  XexBuilder& ZeroImage(uint32_t image_size, uint32_t load_address) {
    Security(image_size, load_address);
    ImageFlags(0);
    Pages({{image_size / 0x10000, 1}});
    std::vector<uint8_t> block(8);
    PutBe32(block, 4, image_size);
    BaseFileFormat(0, 1, block);
    return StoredData({});
  }
  // The normal (LZX) form of `image`, written as LZX uncompressed blocks, one per 32 KiB frame, `frames_per_block`
  // frames to a block of the chain: sets the base file format and the stored data.
  XexBuilder& LzxImage(const std::vector<uint8_t>& image, uint32_t window_size, size_t frames_per_block = 2) {
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at < image.size(); at += 0x8000) {
      frames.push_back(LzxStoredFrame(image, at, std::min<size_t>(0x8000, image.size() - at), at == 0));
    }
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t first = 0; first < frames.size(); first += frames_per_block) {
      std::vector<uint8_t> block(24);
      for (size_t f = first; f < std::min(frames.size(), first + frames_per_block); ++f) {
        block.push_back(uint8_t(frames[f].size() >> 8));
        block.push_back(uint8_t(frames[f].size()));
        block.insert(block.end(), frames[f].begin(), frames[f].end());
      }
      block.push_back(0);
      block.push_back(0);
      blocks.push_back(std::move(block));
    }
    std::vector<uint8_t> info(28);
    PutBe32(info, 0, window_size);
    SealChain(blocks, info, 4);
    std::vector<uint8_t> stored;
    for (const auto& block : blocks) stored.insert(stored.end(), block.begin(), block.end());
    BaseFileFormat(0, 2, info);
    return StoredData(stored);
  }

  // Fills in the chain's links from the last block to the first: each block's first 24 bytes get the next block's
  // size and digest, and `head` at `at` the first block's.
  static void SealChain(std::vector<std::vector<uint8_t>>& blocks, std::vector<uint8_t>& head, size_t at) {
    std::vector<uint8_t> next_digest(20);
    uint32_t next_size = 0;
    for (size_t b = blocks.size(); b-- > 0;) {
      PutBe32(blocks[b], 0, next_size);
      std::copy(next_digest.begin(), next_digest.end(), blocks[b].begin() + 4);
      next_size = uint32_t(blocks[b].size());
      next_digest = Sha1(blocks[b]);
    }
    PutBe32(head, at, next_size);
    std::copy(next_digest.begin(), next_digest.end(), head.begin() + long(at) + 4);
  }
  // Writes at `digest_at` of `file` the true digest of its `size` bytes at `block`: after a test damages a block on
  // purpose, so that the damage reaches the decoder.
  static void Reseal(std::vector<uint8_t>& file, size_t block, size_t size, size_t digest_at) {
    const auto digest = Sha1(std::vector<uint8_t>(file.begin() + long(block), file.begin() + long(block + size)));
    std::copy(digest.begin(), digest.end(), file.begin() + long(digest_at));
  }

  static std::vector<uint8_t> Sha1(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> digest(20);
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return digest;
  }

  // One frame of LZX data holding an uncompressed block: on the first frame the translation bit (off), then the
  // block type 3 and the 24-bit size, padding to a 16-bit boundary, the three repeat offsets and the bytes. Bits
  // go into 16-bit little-endian words, high bit first.
  static std::vector<uint8_t> LzxStoredFrame(const std::vector<uint8_t>& image, size_t at, size_t size, bool first) {
    std::vector<uint8_t> out;
    uint32_t word = 0;
    int bits = 0;
    auto put = [&](uint32_t value, int count) {
      for (int i = count - 1; i >= 0; --i) {
        word = (word << 1) | ((value >> i) & 1u);
        if (++bits == 16) {
          out.push_back(uint8_t(word));
          out.push_back(uint8_t(word >> 8));
          word = 0;
          bits = 0;
        }
      }
    };
    if (first) put(0, 1);
    put(3, 3);
    put(uint32_t(size), 24);
    put(0, 16 - bits);  // 1 to 16 bits of padding
    for (int r = 0; r < 3; ++r) {
      for (int b = 0; b < 4; ++b) out.push_back(b == 0 ? 1 : 0);
    }
    out.insert(out.end(), image.begin() + long(at), image.begin() + long(at + size));
    if (size & 1) out.push_back(0);
    return out;
  }

  // Optional header 0x000103FF: each library's name and record addresses.
  XexBuilder& ImportLibraries(const std::vector<std::pair<std::string, std::vector<uint32_t>>>& libraries) {
    std::vector<uint8_t> names;
    for (const auto& library : libraries) {
      names.insert(names.end(), library.first.begin(), library.first.end());
      names.push_back(0);
    }
    names.resize((names.size() + 3) & ~size_t(3));
    std::vector<uint8_t> body(8);
    PutBe32(body, 0, uint32_t(names.size()));
    PutBe32(body, 4, uint32_t(libraries.size()));
    body.insert(body.end(), names.begin(), names.end());
    for (size_t i = 0; i < libraries.size(); ++i) {
      std::vector<uint8_t> lib(0x28 + 4 * libraries[i].second.size());
      PutBe32(lib, 0, uint32_t(lib.size()));
      PutBe32(lib, 0x18, 0x1000u + uint32_t(i));
      PutBe32(lib, 0x1C, 0x20000000u);
      PutBe32(lib, 0x20, 0x20000000u);
      PutBe16(lib, 0x24, uint16_t(i));
      PutBe16(lib, 0x26, uint16_t(libraries[i].second.size()));
      for (size_t r = 0; r < libraries[i].second.size(); ++r) PutBe32(lib, 0x28 + 4 * r, libraries[i].second[r]);
      body.insert(body.end(), lib.begin(), lib.end());
    }
    return Raw(vela::xex::kKeyImportLibraries, SizedData(body));
  }

  // An optional header whose value sits in the directory (key low byte 0x00 or 0x01).
  XexBuilder& InPlace(uint32_t key, uint32_t value) {
    uint8_t word[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return Raw(key, std::vector<uint8_t>(word, word + 4));
  }
  // Any optional header with its data as it is to lie in the file. For keys with low byte 0xFF the data must
  // start with its size word (SizedData makes one); for other keys it is cut or padded to the key's size.
  XexBuilder& Raw(uint32_t key, std::vector<uint8_t> data) {
    headers_[key] = std::move(data);
    return *this;
  }
  XexBuilder& Remove(uint32_t key) {
    headers_.erase(key);
    return *this;
  }

  XexBuilder& ExecutionInfo(const vela::xex::ExecutionInfo& info) {
    std::vector<uint8_t> data(vela::xex::kExecutionInfoSize);
    PutBe32(data, 0x00, info.media_id);
    PutBe32(data, 0x04, info.version);
    PutBe32(data, 0x08, info.base_version);
    PutBe32(data, 0x0C, info.title_id);
    data[0x10] = info.platform;
    data[0x11] = info.executable_type;
    data[0x12] = info.disc_number;
    data[0x13] = info.disc_count;
    PutBe32(data, 0x14, info.savegame_id);
    return Raw(vela::xex::kKeyExecutionInfo, std::move(data));
  }
  XexBuilder& ExecutionInfo(uint32_t version, uint32_t title_id) {
    vela::xex::ExecutionInfo info;
    info.version = version;
    info.base_version = version;
    info.title_id = title_id;
    info.disc_number = 1;
    info.disc_count = 1;
    return ExecutionInfo(info);
  }
  XexBuilder& EntryPoint(uint32_t address) { return InPlace(vela::xex::kKeyEntryPoint, address); }
  XexBuilder& ImageBase(uint32_t address) { return InPlace(vela::xex::kKeyImageBaseAddress, address); }
  XexBuilder& OriginalPeName(const std::string& name) {
    std::vector<uint8_t> text(name.begin(), name.end());
    text.push_back(0);
    return Raw(vela::xex::kKeyOriginalPeName, SizedData(text));
  }
  XexBuilder& BaseFileFormat(uint16_t encryption_type, uint16_t compression_type,
                             const std::vector<uint8_t>& compression_info = {}) {
    std::vector<uint8_t> body(4 + compression_info.size());
    PutBe16(body, 0, encryption_type);
    PutBe16(body, 2, compression_type);
    std::copy(compression_info.begin(), compression_info.end(), body.begin() + 4);
    return Raw(vela::xex::kKeyBaseFileFormat, SizedData(body));
  }

  // Data of a key with low byte 0xFF: a size word (itself included) and the body, padded to whole words.
  static std::vector<uint8_t> SizedData(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> data(4 + ((body.size() + 3) & ~size_t(3)));
    PutBe32(data, 0, uint32_t(data.size()));
    std::copy(body.begin(), body.end(), data.begin() + 4);
    return data;
  }

  // The header alone: the file ends where the PE data would start.
  std::vector<uint8_t> Build(Layout* layout_out = nullptr) const {
    Layout layout;
    const uint32_t count = uint32_t(headers_.size());
    const uint32_t directory_end = vela::xex::kFixedHeaderSize + count * vela::xex::kDirectoryEntrySize;
    layout.security_offset = Align(directory_end, 8);
    const uint32_t security_size = kSecurityInfoSize + uint32_t(pages_.size()) * vela::xex::kPageDescriptorSize;
    uint32_t end = layout.security_offset + security_size;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> placed;  // offset, data
    for (const auto& [key, data] : headers_) {
      if (vela::xex::IsInPlaceKey(key)) continue;
      std::vector<uint8_t> bytes = data;
      if ((key & 0xFFu) != 0xFFu) bytes.resize((key & 0xFFu) * 4);
      end = Align(end, 4);
      layout.data_offsets[key] = end;
      placed.emplace_back(end, bytes);
      end += uint32_t(bytes.size());
    }
    layout.header_size = Align(end, 16);

    std::vector<uint8_t> file(layout.header_size);
    file.insert(file.end(), stored_.begin(), stored_.end());
    PutBe32(file, 0x00, vela::xex::kXex2Magic);
    PutBe32(file, 0x04, module_flags_);
    PutBe32(file, 0x08, layout.header_size);
    PutBe32(file, 0x10, layout.security_offset);
    PutBe32(file, 0x14, count);
    uint32_t entry = vela::xex::kFixedHeaderSize;
    for (const auto& [key, data] : headers_) {
      layout.entry_offsets[key] = entry;
      PutBe32(file, entry, key);
      if (vela::xex::IsInPlaceKey(key)) {
        std::vector<uint8_t> word = data;
        word.resize(4);
        std::copy(word.begin(), word.end(), file.begin() + entry + 4);
        layout.data_offsets[key] = entry + 4;
      } else {
        PutBe32(file, entry + 4, layout.data_offsets[key]);
      }
      entry += vela::xex::kDirectoryEntrySize;
    }
    PutBe32(file, layout.security_offset, security_size);
    PutBe32(file, layout.security_offset + vela::xex::kSecurityImageFlagsOffset, image_flags_);
    std::copy(file_key_.begin(), file_key_.end(), file.begin() + layout.security_offset + vela::xex::kSecurityFileKeyOffset);
    PutBe32(file, layout.security_offset + vela::xex::kSecurityPageCountOffset, uint32_t(pages_.size()));
    for (size_t i = 0; i < pages_.size(); ++i) {
      PutBe32(file, layout.security_offset + vela::xex::kSecurityPagesOffset + i * vela::xex::kPageDescriptorSize,
              (pages_[i].first << 4) | (pages_[i].second & 0xFu));
    }
    PutBe32(file, layout.security_offset + vela::xex::kSecurityImageSizeOffset, image_size_);
    PutBe32(file, layout.security_offset + vela::xex::kSecurityLoadAddressOffset, load_address_);
    for (const auto& [offset, bytes] : placed) std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
    if (layout_out) *layout_out = layout;
    return file;
  }

  bool WriteTo(const std::filesystem::path& path) const { return WriteBytes(path, Build()); }

  static bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
  }

 private:
  static uint32_t Align(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

  uint32_t module_flags_ = 0x00000001;  // a title module
  uint32_t image_size_ = 0x00010000;
  uint32_t load_address_ = 0x82000000;
  uint32_t image_flags_ = 0;
  std::vector<uint8_t> file_key_ = std::vector<uint8_t>(16);
  std::vector<std::pair<uint32_t, uint8_t>> pages_;
  std::vector<uint8_t> stored_;
  std::map<uint32_t, std::vector<uint8_t>> headers_;  // sorted by key, as the directory is
};

}  // namespace pugil::testing
