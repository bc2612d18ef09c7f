#include "runtime/vela/xex/image_loader.h"

#include "runtime/vela/xex/lzx.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace vela::xex {

namespace image_detail {

ImageResult ImageFailure(std::string_view name, ImageError kind, std::string_view what) {
  ImageResult result;
  result.error_kind = kind;
  result.error = fmt::format("{}: {}", name, what);
  return result;
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// AES-128 decryption without padding of whole 16-byte blocks; `iv` empty selects ECB, else CBC.
bool AesDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> in,
                uint8_t* out) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const EVP_CIPHER* cipher = iv.empty() ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
  if (EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data()) != 1) {
    return false;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  size_t done = 0;
  // EVP takes int lengths: feed large inputs in pieces.
  constexpr size_t kPiece = size_t(1) << 30;
  while (done < in.size()) {
    const size_t piece = std::min(kPiece, in.size() - done);
    int written = 0;
    if (EVP_DecryptUpdate(ctx.get(), out + done, &written, in.data() + done, int(piece)) != 1) return false;
    done += size_t(written);
    if (size_t(written) != piece) return false;
  }
  int tail = 0;
  return EVP_DecryptFinal_ex(ctx.get(), out + done, &tail) == 1;
}

}  // namespace image_detail

std::optional<std::vector<uint8_t>> ParseConsoleKey(std::string_view text) {
  std::vector<uint8_t> key;
  int high = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high < 0) {
      high = digit;
    } else {
      key.push_back(uint8_t(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0 || key.size() != 16) return std::nullopt;
  return key;
}

ImageError ReadStoredData(const XexHeader& header, std::span<const uint8_t> file, std::span<const uint8_t> console_key,
                          std::vector<uint8_t>& decrypted, std::span<const uint8_t>& stored, std::string& error) {
  if (header.header_size > file.size()) {
    error = "the header runs past the end of the file";
    return ImageError::kMalformed;
  }
  stored = file.subspan(header.header_size);
  if (!header.base_file_format || header.base_file_format->encryption_type == 0) return ImageError::kNone;
  if (header.base_file_format->encryption_type != 1) {
    error = fmt::format("encryption type {}", header.base_file_format->encryption_type);
    return ImageError::kUnsupported;
  }
  if (console_key.size() != 16) {
    error = "the image is encrypted and no console key is set (set xex_console_key to the key in hexadecimal)";
    return ImageError::kNeedsKey;
  }
  if (header.file_key.size() != 16) {
    error = "the security info has no image key";
    return ImageError::kMalformed;
  }
  uint8_t image_key[16];
  const uint8_t zero_iv[16] = {};
  decrypted.assign(stored.begin(), stored.end());
  const size_t whole = stored.size() & ~size_t(15);
  if (!image_detail::AesDecrypt(console_key, {}, header.file_key, image_key) ||
      !image_detail::AesDecrypt(image_key, zero_iv, stored.first(whole), decrypted.data())) {
    error = "the image could not be decrypted";
    return ImageError::kMalformed;
  }
  stored = decrypted;
  return ImageError::kNone;
}

ImageResult ExtractImage(const XexHeader& header, std::span<const uint8_t> file, std::string_view name,
                         std::span<const uint8_t> console_key) {
  using image_detail::ImageFailure;
  auto malformed = [&](std::string_view what) { return ImageFailure(name, ImageError::kMalformed, what); };

  if (header.header_size > file.size()) return malformed("the header runs past the end of the file");
  if (header.image_size == 0) return malformed("the image size is zero");
  if (uint64_t(header.load_address) + header.image_size > (uint64_t(1) << 32)) {
    return malformed(fmt::format("the image (0x{:08X} + 0x{:X}) runs past the guest address space",
                                 header.load_address, header.image_size));
  }
  if (!header.has_page_table) return malformed("the security info has no page table");
  uint64_t pages = 0;
  for (const PageDescriptor& page : header.pages) pages += page.page_count;
  if (pages * header.page_size() != header.image_size) {
    return malformed(fmt::format("the page table covers 0x{:X} bytes, the image is 0x{:X}",
                                 pages * header.page_size(), header.image_size));
  }

  const uint16_t compression = header.base_file_format ? header.base_file_format->compression_type : 0;
  if (compression > 2) {
    return ImageFailure(name, ImageError::kUnsupported, fmt::format("compression type {}", compression));
  }

  std::vector<uint8_t> decrypted;
  std::span<const uint8_t> stored;
  std::string why;
  if (const ImageError kind = ReadStoredData(header, file, console_key, decrypted, stored, why);
      kind != ImageError::kNone) {
    return ImageFailure(name, kind, why);
  }
  ImageResult result;
  if (compression == 0) {
    if (stored.size() < header.image_size) {
      return malformed(fmt::format("the image data holds 0x{:X} bytes, the image is 0x{:X}", stored.size(),
                                   header.image_size));
    }
    result.image.assign(stored.begin(), stored.begin() + header.image_size);
    return result;
  }

  const std::vector<uint8_t>& info = header.base_file_format->compression_info;
  if (compression == 2) {
    // Normal: the window size, then the first block's size and digest.
    if (info.size() < 8 + kBlockDigestSize) return malformed("the LZX compression info is cut short");
    const std::string error =
        DecodeLzxImage(stored, ReadBe32(&info[0]), ReadBe32(&info[4]),
                       std::span<const uint8_t>(info).subspan(8, kBlockDigestSize), header.image_size, result.image);
    if (!error.empty()) {
      result.image.clear();
      return malformed(error);
    }
    return result;
  }

  // Basic: (data size, zero size) blocks, all checked before the image is made.
  if (info.size() % 8 != 0) return malformed("the block table of the basic compression is cut short");
  uint64_t in = 0;
  uint64_t out = 0;
  for (size_t at = 0; at < info.size(); at += 8) {
    const uint64_t data_size = ReadBe32(&info[at]);
    const uint64_t zero_size = ReadBe32(&info[at + 4]);
    if (in + data_size > stored.size()) return malformed("a block of the basic compression runs past the file");
    if (out + data_size + zero_size > header.image_size) {
      return malformed("the blocks of the basic compression make more than the image size");
    }
    in += data_size;
    out += data_size + zero_size;
  }
  if (out != header.image_size) {
    return malformed(fmt::format("the blocks of the basic compression make 0x{:X} bytes, the image is 0x{:X}", out,
                                 header.image_size));
  }
  result.image.assign(header.image_size, 0);
  in = 0;
  out = 0;
  for (size_t at = 0; at < info.size(); at += 8) {
    const uint32_t data_size = ReadBe32(&info[at]);
    std::memcpy(result.image.data() + out, stored.data() + in, data_size);
    in += data_size;
    out += uint64_t(data_size) + ReadBe32(&info[at + 4]);
  }
  return result;
}

}  // namespace vela::xex
