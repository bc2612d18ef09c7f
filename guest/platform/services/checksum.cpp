// CRC-32 over guest bytes, the case-folded name hash built on it, and the game's sprintf-style formatter.
#include "guest/console/crt_format/routines.h"
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"

namespace guest::checksum_detail {

constexpr uint32_t kCrcTable = 0x8200DBE0;
constexpr uint32_t kCrtVsprintf = addr::Console_vsprintf;
constexpr uint32_t kHashBufferSize = 1024;

// The C locale's toupper: only 'a'..'z' change.
uint8_t ToUpper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c; }

}  // namespace guest::checksum_detail

namespace guest {

PPC_FUNC(Crc32) {
  using namespace checksum_detail;
  const uint32_t crc = ctx.r3.u32;
  const uint32_t data = ctx.r4.u32;
  const int32_t count = ctx.r5.s32;
  if (data == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (count <= 0) {
    ctx.r3.u64 = crc;
    return;
  }
  const uint32_t table = GA(kCrcTable);
  uint32_t c = ~crc;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t b = vela::Load8(base, data + uint32_t(i));
    c = vela::Load32(base, table + 4u * ((c ^ b) & 0xFFu)) ^ (c >> 8);
  }
  ctx.r3.u64 = ~c;
}

PPC_FUNC(HashStringNoCase) {
  using namespace checksum_detail;
  const uint32_t text = ctx.r3.u32;
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t n = 0;
  while (n < kHashBufferSize && vela::Load8(base, text + n) != 0) ++n;
  if (n >= kHashBufferSize) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x50> frame(ctx, base, kHashBufferSize + platform::kFrameSpare);
  for (uint32_t i = 0; i < n; ++i) vela::Store8(base, frame.Local(i), ToUpper(vela::Load8(base, text + i)));
  vela::Store8(base, frame.Local(n), 0);
  ctx.r3.u64 = 0;
  ctx.r4.u64 = frame.Local(0);
  ctx.r5.u64 = n;
  CallA(ctx, base, addr::Crc32, addr::HashStringNoCase);
}

// The variable arguments are handed on the console's way: the register arguments r5..r10 are stored in their
// slots of the caller's argument area (8 bytes each, at r1 + 0x10 + 8 x argument number), where the stack
// arguments already follow them, and the argument list is the address of the first variable slot.
PPC_FUNC(FormatString) {
  using namespace checksum_detail;
  const uint32_t sp = ctx.r1.u32;
  for (int r = 5; r <= 10; ++r) vela::Store64(base, sp + 0x10 + 8u * uint32_t(r - 3), ctx.gpr(r).u64);
  ctx.r5.u64 = sp + 0x10 + 8u * 2u;
  CallA(ctx, base, kCrtVsprintf, addr::FormatString);
}

}  // namespace guest
