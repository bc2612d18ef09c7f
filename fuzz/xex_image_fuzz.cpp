// The executable image builder on any file: a refusal names the file, says why and gives no image; an accepted
// image has exactly the size the security info gives, and its page table covers it; an accepted LZX image's
// first block matches the digest its header gives.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/xex/image_loader.h"
#include "runtime/vela/xex/lzx.h"
#include "runtime/vela/xex/xex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const vela::xex::ReadResult read = vela::xex::ParseHeader(file, "default.xex");
  if (!read.header) return 0;
  const vela::xex::XexHeader& header = *read.header;
  // A few bytes of the basic form can describe gigabytes of zeros; such images are valid but too slow to fuzz.
  if (header.image_size > (64u << 20)) return 0;
  static const std::vector<uint8_t> kKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                            0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  const bool with_key = size > 0 && (data[size - 1] & 1);
  const vela::xex::ImageResult result =
      vela::xex::ExtractImage(header, file, "default.xex", with_key ? std::span<const uint8_t>(kKey) : std::span<const uint8_t>());
  if (!result.error.empty()) {
    FUZZ_CHECK(result.error_kind != vela::xex::ImageError::kNone);
    FUZZ_CHECK(result.error.rfind("default.xex: ", 0) == 0);
    FUZZ_CHECK(result.image.empty());
    return 0;
  }
  FUZZ_CHECK(result.image.size() == header.image_size);
  uint64_t pages = 0;
  for (const auto& page : header.pages) pages += page.page_count;
  FUZZ_CHECK(pages * header.page_size() == header.image_size);
  if (header.base_file_format && header.base_file_format->compression_type == 2 &&
      header.base_file_format->encryption_type == 0) {
    const std::vector<uint8_t>& info = header.base_file_format->compression_info;
    FUZZ_CHECK(info.size() >= 8 + vela::xex::kBlockDigestSize);
    const uint32_t first = vela::xex::ReadBe32(&info[4]);
    FUZZ_CHECK(header.header_size + uint64_t(first) <= size);
    FUZZ_CHECK(vela::xex::Sha1(file.subspan(header.header_size, first)) ==
               std::vector<uint8_t>(info.begin() + 8, info.begin() + 8 + vela::xex::kBlockDigestSize));
  }
  return 0;
}
