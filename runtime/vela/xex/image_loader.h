// The image of a console executable: the bytes after the header, decrypted and decompressed as the base file
// format says, checked against the security info's image size and page table.
//
// Base file format (optional header 0x000003FF): a size word, the encryption type (16 bits: 0 none, 1 normal),
// the compression type (16 bits: 0 none, 1 basic, 2 normal), then the compression's own data. The basic form
// lists blocks of (data size, zero size) words: each block is that many bytes of the file followed by that many
// zero bytes of the image. The normal form is LZX (lzx.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/xex/xex.h"

namespace vela::xex {

enum class ImageError {
  kNone,
  kMalformed,    // a size, an offset or a table that does not fit, or data that ends early
  kUnsupported,  // a form this loader does not read
  kNeedsKey,     // an encrypted image and no console key set
};

struct ImageResult {
  std::vector<uint8_t> image;  // image_size bytes, as they lie at the load address
  ImageError error_kind = ImageError::kNone;
  std::string error;  // "<name>: <what is wrong>"; empty on success
};

// The console key as 16 bytes from its hexadecimal text (32 digits, blanks ignored); none for any other text.
std::optional<std::vector<uint8_t>> ParseConsoleKey(std::string_view text);

// The bytes after the header of `file` (the whole executable) as the image is built from them: `stored` views
// the file, or `decrypted` when the base file format says they are encrypted (AES-128 in CBC mode with the image
// key, itself the security info's key decrypted with `console_key`). On failure `error` says why.
ImageError ReadStoredData(const XexHeader& header, std::span<const uint8_t> file, std::span<const uint8_t> console_key,
                          std::vector<uint8_t>& decrypted, std::span<const uint8_t>& stored, std::string& error);

// Builds the image of `file` (the whole executable) whose header is `header`. `console_key` is needed only for an
// encrypted image; it is 16 bytes or empty.
ImageResult ExtractImage(const XexHeader& header, std::span<const uint8_t> file, std::string_view name,
                         std::span<const uint8_t> console_key);

}  // namespace vela::xex
