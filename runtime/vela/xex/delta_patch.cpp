#include "runtime/vela/xex/delta_patch.h"

#include <fmt/format.h>

namespace vela::xex {

PatchReadResult ReadDeltaPatch(const XexHeader& patch_header, std::span<const uint8_t> file, const XexHeader& base,
                               std::string_view name) {
  auto fail = [&](std::string_view what) {
    PatchReadResult result;
    result.error = fmt::format("{}: {}", name, what);
    return result;
  };
  const auto data = patch_header.GetOptionalHeaderData(kKeyDeltaPatchDescriptor);
  if (!data) return fail("not a patch (it has no delta patch descriptor)");
  if (data->size() < kDeltaDescriptorSize) return fail("the delta patch descriptor is cut short");
  const uint8_t* d = data->data();
  DeltaPatch patch;
  patch.target_version = ReadBe32(d + 0x04);
  patch.source_version = ReadBe32(d + 0x08);
  patch.target_headers_size = ReadBe32(d + 0x30);
  patch.image_source_offset = ReadBe32(d + 0x40);
  patch.image_source_size = ReadBe32(d + 0x44);
  patch.image_target_offset = ReadBe32(d + 0x48);
  patch.target_image_size = patch_header.image_size;

  const uint32_t base_version = base.execution_info ? base.execution_info->version : 0;
  if (patch.source_version != base_version) {
    return fail(fmt::format("a patch for version word {:08X}, the executable is {:08X}", patch.source_version,
                            base_version));
  }
  if (patch_header.execution_info && patch_header.execution_info->version != patch.target_version) {
    return fail("the descriptor's target version is not the patch's own");
  }
  if (uint64_t(patch.image_source_offset) + patch.image_source_size > base.image_size) {
    return fail("the patch reads past the end of the executable's image");
  }
  if (patch.target_image_size == 0 || patch.image_target_offset > patch.target_image_size) {
    return fail("the patch's image does not fit");
  }

  if (patch_header.header_size > file.size()) return fail("the header runs past the end of the file");
  for (uint64_t at = patch_header.header_size; at < file.size();) {
    if (at + kPatchBlockHeaderSize > file.size()) return fail("a patch block is cut short");
    PatchBlock block;
    block.old_address = ReadBe32(&file[at]);
    block.new_address = ReadBe32(&file[at + 4]);
    block.size = ReadBe16(&file[at + 8]);
    block.data_size = ReadBe16(&file[at + 10]);
    block.data_offset = uint32_t(at + kPatchBlockHeaderSize);
    if (block.data_offset + uint64_t(block.data_size) > file.size()) return fail("a patch block runs past the file");
    if (uint64_t(block.new_address) + block.size > patch.target_image_size) {
      return fail(fmt::format("a patch block writes outside the image (0x{:X} + 0x{:X})", block.new_address,
                              block.size));
    }
    if (uint64_t(block.old_address) + block.size > base.image_size) {
      return fail(fmt::format("a patch block reads outside the executable's image (0x{:X} + 0x{:X})",
                              block.old_address, block.size));
    }
    patch.blocks.push_back(block);
    at = block.data_offset + uint64_t(block.data_size);
  }

  PatchReadResult result;
  result.patch = std::move(patch);
  return result;
}

}  // namespace vela::xex
