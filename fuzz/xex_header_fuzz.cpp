// The XEX2 header reader on any file: a refusal names the file and says why and gives no header; an accepted
// header lies inside the file, and every optional header's data lies inside the header bytes.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/xex/xex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vela::xex;
  const ReadResult result = ParseHeader(std::span<const uint8_t>(data, size), "default.xex");
  if (!result.header) {
    FUZZ_CHECK(result.error_kind != ReadError::kNone);
    FUZZ_CHECK(result.error.rfind("default.xex: ", 0) == 0 && result.error.size() > 13);
    return 0;
  }
  FUZZ_CHECK(result.error_kind == ReadError::kNone && result.error.empty());
  const XexHeader& h = *result.header;
  FUZZ_CHECK(h.header_size <= size && h.header_size <= kMaxHeaderSize);
  FUZZ_CHECK(h.bytes.size() == h.header_size);
  FUZZ_CHECK(std::equal(h.bytes.begin(), h.bytes.end(), data));
  FUZZ_CHECK(uint64_t(kFixedHeaderSize) + uint64_t(kDirectoryEntrySize) * h.optional_headers.size() <= h.header_size);
  FUZZ_CHECK(uint64_t(h.security_offset) + kSecurityInfoMinSize <= size);
  for (const OptionalHeader& o : h.optional_headers) {
    FUZZ_CHECK(uint64_t(o.data_offset) + o.data_size <= h.header_size);
    const auto found = h.GetOptionalHeaderData(o.key);
    FUZZ_CHECK(found.has_value());
    FUZZ_CHECK(found->data() >= h.bytes.data() && found->data() + found->size() <= h.bytes.data() + h.bytes.size());
  }
  if (h.original_pe_name) FUZZ_CHECK(h.original_pe_name->find('\0') == std::string::npos);
  return 0;
}
