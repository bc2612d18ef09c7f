// The Title Update patch reader on any file, against a release of version 0.0.1.3: a refusal names the file and
// gives no patch; every block of an accepted patch reads inside the release's image, writes inside the patch's
// image and has its data inside the file.
#include <cstdint>
#include <span>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/xex/delta_patch.h"
#include "runtime/vela/xex/xex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const vela::xex::ReadResult read = vela::xex::ParseHeader(file, "default.xexp");
  if (!read.header) return 0;
  vela::xex::XexHeader base;
  base.execution_info = vela::xex::ExecutionInfo{};
  base.execution_info->version = 0x00000103u;
  base.image_size = 0x4000;
  const vela::xex::PatchReadResult result = vela::xex::ReadDeltaPatch(*read.header, file, base, "default.xexp");
  if (!result.patch) {
    FUZZ_CHECK(result.error.rfind("default.xexp: ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(result.error.empty());
  FUZZ_CHECK(result.patch->source_version == 0x00000103u);
  for (const auto& block : result.patch->blocks) {
    FUZZ_CHECK(uint64_t(block.old_address) + block.size <= base.image_size);
    FUZZ_CHECK(uint64_t(block.new_address) + block.size <= result.patch->target_image_size);
    FUZZ_CHECK(uint64_t(block.data_offset) + block.data_size <= size);
  }
  return 0;
}
