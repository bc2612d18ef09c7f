// Reading the art and pose lists whole through the disk-file layer, and the comment and keyword rules they
// share.
#include "guest/presentation/art/art_text.h"

#include <cstdint>

#include "guest/core/image.h"
#include "guest/presentation/art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_art {

namespace art_text_detail {
constexpr uint32_t kReadMode = 0x82000A9Cu, kSourceName = 0x82000A84u;
}  // namespace art_text_detail

uint32_t ReadArtText(Caller& call, uint8_t* base, uint32_t record, uint32_t name, uint32_t open_line,
                     uint32_t read_line, uint32_t& size) {
  using namespace art_text_detail;
  size = 0;
  if (call(addr::DiskFile_Open, {record, name, GA(kReadMode)}) == 0) {
    call(addr::HandleDiscReadError, {GA(kSourceName), open_line});
    return 0;
  }
  size = call(addr::DiskFile_GetSize, {record});
  // A size with no room for the terminator, or a refused block, reads nothing: both count as a read failure.
  // An empty file has no bytes to read, so its missing read is no failure.
  const uint32_t buffer = size == 0xFFFFFFFFu ? 0 : call(addr::Mem_Alloc, {size + 1});
  if (buffer == 0 || (size != 0 && call(addr::DiskFile_Read, {record, buffer, size}) == 0)) {
    call(addr::HandleDiscReadError, {GA(kSourceName), read_line});
    // Online the report returns: the block and the file are given back rather than left behind.
    if (buffer != 0) call(addr::Mem_Free, {buffer});
    call(addr::DiskFile_Close, {record});
    return 0;
  }
  call(addr::DiskFile_Close, {record});
  vela::Store8(base, buffer + size, 0);
  return buffer;
}

void BlankComments(uint8_t* base, uint32_t text, uint32_t size, uint8_t fill) {
  for (uint32_t k = 0; k < size; ++k) {
    if (vela::Load8(base, text + k) != '/' || vela::Load8(base, text + k + 1) != '/') continue;
    for (; vela::Load8(base, text + k) != 0 && vela::Load8(base, text + k) != '\n'; ++k) {
      vela::Store8(base, text + k, fill);
    }
  }
}

bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (;; ++a, ++b) {
    const uint8_t ca = vela::Load8(base, a);
    if (ca != vela::Load8(base, b)) return false;
    if (ca == 0) return true;
  }
}

}  // namespace guest::presentation_art
