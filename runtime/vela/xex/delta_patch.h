// The Title Update patch file (default.xexp): an XEX2 container whose optional header 0x000005FF, the delta patch
// descriptor, names the release it patches and the executable it makes, and whose data after the header is a list
// of patch blocks that make the new image from the release's.
//
// Descriptor (big-endian): +0x00 size, +0x04 target version, +0x08 source version, +0x0C source digest (20
// bytes), +0x20 source image key (16), +0x30 size of the target headers, +0x34/+0x38/+0x3C delta headers source
// offset, source size and target offset, +0x40/+0x44/+0x48 delta image source offset, source size and target
// offset; the patch blocks of the headers follow from +0x4C to the descriptor's end.
// Patch block: old address, new address (32 bits each: offsets into the release's and the new headers or image),
// the size it makes (16 bits), the size of its data (16 bits), then the data. A data size of 0 makes zeros, 1
// copies the bytes at the old address, and any other is LZX DELTA data decoded against the bytes at the old
// address (as many as the block makes), with the window the patch's base file format gives (delta compression,
// type 3: its first word).
//
// Applying: the new headers start as zeros with the release's headers' stretch copied in, the new image likewise
// with the release image's stretch; then each block writes its bytes. A block reads only the release's bytes,
// never what another block wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/xex/image_loader.h"
#include "runtime/vela/xex/xex.h"

namespace vela::xex {

inline constexpr uint32_t kDeltaDescriptorSize = 0x4C;
inline constexpr uint32_t kPatchBlockHeaderSize = 12;
inline constexpr uint16_t kCompressionDelta = 3;

struct PatchBlock {
  uint32_t old_address = 0;
  uint32_t new_address = 0;
  uint16_t size = 0;            // bytes of the target it makes
  uint16_t data_size = 0;       // bytes of data after its header: 0 zeros, 1 a copy, more LZX DELTA data
  uint32_t data_offset = 0;     // where the data lies in the patch file

  bool reads_source() const { return data_size != 0; }
};

struct DeltaPatch {
  uint32_t target_version = 0;
  uint32_t source_version = 0;
  uint32_t target_headers_size = 0;
  uint32_t headers_source_offset = 0;
  uint32_t headers_source_size = 0;
  uint32_t headers_target_offset = 0;
  uint32_t image_source_offset = 0;
  uint32_t image_source_size = 0;
  uint32_t image_target_offset = 0;
  uint32_t target_image_size = 0;  // the patch's own security info
  uint32_t window_size = 0;        // of its LZX DELTA data; 0 when its base file format gives none
  std::vector<PatchBlock> header_blocks;
  std::vector<PatchBlock> blocks;
};

struct PatchReadResult {
  std::optional<DeltaPatch> patch;
  ImageError error_kind = ImageError::kNone;  // kUnsupported: not a delta patch, or one for another release
  std::string error;  // "<name>: <what is wrong>"; empty on success
};

// Reads a patch file whose header is `patch_header` (its data after the header plain, as `file` holds it) for the
// release whose header is `base`: refused when it is a patch for another release, when it has no descriptor, or
// when a stretch or a block reads outside the release's headers or image, writes outside the new ones or runs
// past the file.
PatchReadResult ReadDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> file, const XexHeader& base,
                               std::string_view name);

struct PatchApplyResult {
  std::optional<XexHeader> header;  // the new executable's header, read from the patched headers
  std::vector<uint8_t> image;       // its image, header->image_size bytes
  ImageError error_kind = ImageError::kNone;
  std::string error;  // "<name>: <what is wrong>"; empty on success
};

// Applies the patch file `patch_file` (the whole file, its header `patch_header`; its data decrypted with
// `console_key` when it is encrypted) onto the release whose header is `base` and whose image is `base_image`.
// Nothing is returned but the error when any part of it fails.
PatchApplyResult ApplyDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> patch_file,
                                 const XexHeader& base, std::span<const uint8_t> base_image, std::string_view name,
                                 std::span<const uint8_t> console_key);

}  // namespace vela::xex
