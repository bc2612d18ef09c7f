#include "runtime/vela/xex/delta_patch.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/vela/xex/lzx.h"

namespace vela::xex {

namespace delta_patch_detail {

PatchBlock ReadBlock(std::span<const uint8_t> file, uint64_t at) {
  PatchBlock block;
  block.old_address = ReadBe32(&file[at]);
  block.new_address = ReadBe32(&file[at + 4]);
  block.size = ReadBe16(&file[at + 8]);
  block.data_size = ReadBe16(&file[at + 10]);
  block.data_offset = uint32_t(at + kPatchBlockHeaderSize);
  return block;
}

// A version word as the four numbers of its fields: 4 bits, 4 bits, 16 bits, 8 bits ("0.0.1.3").
std::string VersionText(uint32_t word) {
  return fmt::format("{}.{}.{}.{}", word >> 28, (word >> 24) & 0xFu, (word >> 8) & 0xFFFFu, word & 0xFFu);
}

// Why the block does not fit the `what` ("headers" or "image") it reads from and writes to; empty when it fits.
std::string CheckBlock(const PatchBlock& block, uint64_t data_end, uint64_t source_size, uint64_t target_size,
                       std::string_view what) {
  if (uint64_t(block.data_offset) + block.data_size > data_end) return "a patch block runs past the file";
  if (uint64_t(block.new_address) + block.size > target_size) {
    return fmt::format("a patch block writes outside the {} (0x{:X} + 0x{:X})", what, block.new_address, block.size);
  }
  if (block.reads_source() && uint64_t(block.old_address) + block.size > source_size) {
    return fmt::format("a patch block reads outside the executable's {} (0x{:X} + 0x{:X})", what, block.old_address,
                       block.size);
  }
  return {};
}

// Writes each block into `target`: zeros, a copy of the source bytes, or LZX DELTA data decoded against them.
std::string ApplyBlocks(const std::vector<PatchBlock>& blocks, std::span<const uint8_t> file,
                        std::span<const uint8_t> source, uint32_t window_size, std::vector<uint8_t>& target) {
  std::vector<uint8_t> decoded;
  for (const PatchBlock& block : blocks) {
    // The reader checked every range; these guards keep a hand-made patch from reaching outside too.
    if (uint64_t(block.new_address) + block.size > target.size() ||
        uint64_t(block.data_offset) + block.data_size > file.size() ||
        (block.reads_source() && uint64_t(block.old_address) + block.size > source.size())) {
      return "a patch block does not fit";
    }
    const auto to = target.begin() + long(block.new_address);
    if (block.data_size == 0) {
      std::fill_n(to, block.size, 0);
      continue;
    }
    const std::span<const uint8_t> reference = source.subspan(block.old_address, block.size);
    if (block.data_size == 1) {
      std::copy(reference.begin(), reference.end(), to);
      continue;
    }
    if (window_size == 0) return "the patch holds LZX data and its base file format gives no LZX window";
    const std::string error = DecodeLzxDelta(file.subspan(block.data_offset, block.data_size), reference,
                                             window_size, block.size, decoded);
    if (!error.empty()) {
      return fmt::format("the patch block making 0x{:X} + 0x{:X}: {}", block.new_address, block.size, error);
    }
    std::copy(decoded.begin(), decoded.end(), to);
  }
  return {};
}

// Starts a target of `size` zero bytes with `count` bytes of `source` from `from` copied to `to`.
std::vector<uint8_t> StartTarget(uint32_t size, std::span<const uint8_t> source, uint32_t from, uint32_t count,
                                 uint32_t to) {
  std::vector<uint8_t> target(size, 0);
  std::copy_n(source.begin() + from, count, target.begin() + to);
  return target;
}

}  // namespace delta_patch_detail

PatchReadResult ReadDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> file, const XexHeader& base,
                               std::string_view name) {
  using delta_patch_detail::CheckBlock;
  using delta_patch_detail::ReadBlock;
  auto fail = [&](std::string_view what, ImageError kind = ImageError::kMalformed) {
    PatchReadResult result;
    result.error_kind = kind;
    result.error = fmt::format("{}: {}", name, what);
    return result;
  };
  const OptionalHeader* entry = patch_header.FindOptionalHeader(kKeyDeltaPatchDescriptor);
  const auto data = patch_header.GetOptionalHeaderData(kKeyDeltaPatchDescriptor);
  if (!entry || !data) return fail("not a patch (it has no delta patch descriptor)", ImageError::kUnsupported);
  if (data->size() < kDeltaDescriptorSize) return fail("the delta patch descriptor is cut short");
  const uint8_t* d = data->data();
  DeltaPatch patch;
  patch.target_version = ReadBe32(d + 0x04);
  patch.source_version = ReadBe32(d + 0x08);
  patch.target_headers_size = ReadBe32(d + 0x30);
  patch.headers_source_offset = ReadBe32(d + 0x34);
  patch.headers_source_size = ReadBe32(d + 0x38);
  patch.headers_target_offset = ReadBe32(d + 0x3C);
  patch.image_source_offset = ReadBe32(d + 0x40);
  patch.image_source_size = ReadBe32(d + 0x44);
  patch.image_target_offset = ReadBe32(d + 0x48);
  patch.target_image_size = patch_header.image_size;
  if (const auto& format = patch_header.base_file_format) {
    if (format->compression_type != kCompressionDelta) {
      return fail(fmt::format("not a delta patch (compression type {})", format->compression_type),
                  ImageError::kUnsupported);
    }
    if (format->compression_info.size() >= 4) patch.window_size = ReadBe32(format->compression_info.data());
  }

  const uint32_t base_version = base.execution_info ? base.execution_info->version : 0;
  if (patch.source_version != base_version) {
    return fail(fmt::format("a patch for another release (it patches {}, version word {:08X}; the executable is {})",
                            delta_patch_detail::VersionText(patch.source_version), patch.source_version,
                            delta_patch_detail::VersionText(base_version)),
                ImageError::kUnsupported);
  }
  if (patch_header.execution_info && patch_header.execution_info->version != patch.target_version) {
    return fail("the descriptor's target version is not the patch's own");
  }

  // The headers: their stretch, then the blocks that follow the descriptor's fixed part.
  if (patch.target_headers_size < kFixedHeaderSize || patch.target_headers_size > kMaxHeaderSize) {
    return fail(fmt::format("the patched headers' size 0x{:X} does not fit", patch.target_headers_size));
  }
  if (uint64_t(patch.headers_source_offset) + patch.headers_source_size > base.bytes.size() ||
      uint64_t(patch.headers_target_offset) + patch.headers_source_size > patch.target_headers_size) {
    return fail("the patch copies headers that do not fit");
  }
  const uint64_t descriptor_end = uint64_t(entry->data_offset) + data->size();
  if (descriptor_end > file.size()) return fail("the delta patch descriptor lies past the end of the file");
  for (uint64_t at = entry->data_offset + kDeltaDescriptorSize; at + kPatchBlockHeaderSize <= descriptor_end;) {
    const PatchBlock block = ReadBlock(file, at);
    if (const std::string why = CheckBlock(block, descriptor_end, base.bytes.size(), patch.target_headers_size,
                                           "headers");
        !why.empty()) {
      return fail(why);
    }
    patch.header_blocks.push_back(block);
    at = block.data_offset + uint64_t(block.data_size);
  }

  // The image: its stretch, then the blocks of the data after the header.
  if (uint64_t(patch.image_source_offset) + patch.image_source_size > base.image_size) {
    return fail("the patch reads past the end of the executable's image");
  }
  if (patch.target_image_size == 0 ||
      uint64_t(patch.image_target_offset) + patch.image_source_size > patch.target_image_size) {
    return fail("the patch's image does not fit");
  }
  if (patch_header.header_size > file.size()) return fail("the header runs past the end of the file");
  for (uint64_t at = patch_header.header_size; at < file.size();) {
    if (at + kPatchBlockHeaderSize > file.size()) {
      // Zero bytes fewer than a block header are the padding of the data; anything else is a cut block.
      if (std::all_of(file.begin() + long(at), file.end(), [](uint8_t b) { return b == 0; })) break;
      return fail("a patch block is cut short");
    }
    const PatchBlock block = ReadBlock(file, at);
    if (const std::string why = CheckBlock(block, file.size(), base.image_size, patch.target_image_size, "image");
        !why.empty()) {
      return fail(why);
    }
    patch.blocks.push_back(block);
    at = block.data_offset + uint64_t(block.data_size);
  }

  PatchReadResult result;
  result.patch = std::move(patch);
  return result;
}

PatchApplyResult ApplyDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> patch_file,
                                 const XexHeader& base, std::span<const uint8_t> base_image, std::string_view name,
                                 std::span<const uint8_t> console_key) {
  using delta_patch_detail::ApplyBlocks;
  using delta_patch_detail::StartTarget;
  auto fail = [&](ImageError kind, std::string_view what) {
    PatchApplyResult result;
    result.error_kind = kind;
    result.error = fmt::format("{}: {}", name, what);
    return result;
  };
  if (base_image.size() != base.image_size) return fail(ImageError::kMalformed, "the executable's image is not whole");

  // The patch with its data after the header plain.
  std::vector<uint8_t> decrypted;
  std::span<const uint8_t> stored;
  std::string why;
  if (const ImageError kind = ReadStoredData(patch_header, patch_file, console_key, decrypted, stored, why);
      kind != ImageError::kNone) {
    return fail(kind, why);
  }
  std::vector<uint8_t> plain_file;
  std::span<const uint8_t> file = patch_file;
  if (!decrypted.empty()) {
    plain_file.assign(patch_file.begin(), patch_file.begin() + patch_header.header_size);
    plain_file.insert(plain_file.end(), decrypted.begin(), decrypted.end());
    file = plain_file;
  }
  PatchReadResult read = ReadDeltaPatch(patch_header, file, base, name);
  if (!read.patch) {
    PatchApplyResult result;
    result.error_kind = read.error_kind;
    result.error = std::move(read.error);
    return result;
  }
  const DeltaPatch& patch = *read.patch;

  std::vector<uint8_t> headers = StartTarget(patch.target_headers_size, base.bytes, patch.headers_source_offset,
                                             patch.headers_source_size, patch.headers_target_offset);
  if (std::string error = ApplyBlocks(patch.header_blocks, file, base.bytes, patch.window_size, headers);
      !error.empty()) {
    return fail(ImageError::kMalformed, fmt::format("the headers: {}", error));
  }
  ReadResult patched = ParseHeader(headers, name);
  if (!patched.header) {
    return fail(ImageError::kMalformed, fmt::format("the patched headers cannot be read ({})", patched.error));
  }
  const XexHeader& header = *patched.header;
  if (!header.execution_info || header.execution_info->version != patch.target_version) {
    return fail(ImageError::kMalformed, "the patched headers are not of the version the patch makes");
  }
  if (uint64_t(header.load_address) + header.image_size > (uint64_t(1) << 32)) {
    return fail(ImageError::kMalformed, fmt::format("the patched image (0x{:08X} + 0x{:X}) runs past the guest "
                                                    "address space",
                                                    header.load_address, header.image_size));
  }
  if (header.image_size != patch.target_image_size) {
    return fail(ImageError::kMalformed, fmt::format("the patched headers give an image of 0x{:X} bytes, the patch "
                                                    "makes 0x{:X}",
                                                    header.image_size, patch.target_image_size));
  }

  std::vector<uint8_t> image = StartTarget(patch.target_image_size, base_image, patch.image_source_offset,
                                           patch.image_source_size, patch.image_target_offset);
  if (std::string error = ApplyBlocks(patch.blocks, file, base_image, patch.window_size, image); !error.empty()) {
    return fail(ImageError::kMalformed, error);
  }

  PatchApplyResult result;
  result.header = std::move(patched.header);
  result.image = std::move(image);
  return result;
}

}  // namespace vela::xex
