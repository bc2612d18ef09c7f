// The Title Update patch file (default.xexp): an XEX2 container whose optional header 0x000005FF, the delta patch
// descriptor, names the release it patches and the image it makes, and whose data after the header is a list of
// patch blocks.
//
// Descriptor (big-endian): +0x00 size, +0x04 target version, +0x08 source version, +0x0C source digest (20
// bytes), +0x20 source image key (16), +0x30 size of the target headers, +0x34/+0x38/+0x3C delta headers source
// offset, source size and target offset, +0x40/+0x44/+0x48 delta image source offset, source size and target
// offset; the first patch block follows at +0x4C.
// Patch block: old address, new address (32 bits each, offsets into the source and target images), the size it
// makes (16 bits), the size of its data (16 bits), then the data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/xex/xex.h"

namespace vela::xex {

inline constexpr uint32_t kDeltaDescriptorSize = 0x4C;
inline constexpr uint32_t kPatchBlockHeaderSize = 12;

struct PatchBlock {
  uint32_t old_address = 0;
  uint32_t new_address = 0;
  uint16_t size = 0;            // bytes of the target image it makes
  uint16_t data_size = 0;       // bytes of data after its header
  uint32_t data_offset = 0;     // where the data lies in the patch file
};

struct DeltaPatch {
  uint32_t target_version = 0;
  uint32_t source_version = 0;
  uint32_t target_headers_size = 0;
  uint32_t image_source_offset = 0;
  uint32_t image_source_size = 0;
  uint32_t image_target_offset = 0;
  uint32_t target_image_size = 0;  // the patch's own security info
  std::vector<PatchBlock> blocks;
};

struct PatchReadResult {
  std::optional<DeltaPatch> patch;
  std::string error;  // "<name>: <what is wrong>"; empty on success
};

// Reads a patch file whose header is `patch_header` for the release whose header is `base`: refused when it is a
// patch for another release, when it has no descriptor, or when a block reads outside the source image, writes
// outside the target image or runs past the file.
PatchReadResult ReadDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> file, const XexHeader& base,
                               std::string_view name);

}  // namespace vela::xex
