// zlib's one-shot calls on guest memory: r3 destination, r4 address of the destination's length word (its
// room on entry, the bytes written on return), r5 source, r6 source length, r7 the level of compress2. r3 =
// zlib's result code.
#include <zlib.h>

#include <vector>

#include "guest/console/zlib/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::console_zlib {
namespace {

template <typename Op>
void OneShot(vela::PPCContext& ctx, uint8_t* base, Op op) {
  const uint32_t destination = ctx.r3.u32, length_word = ctx.r4.u32, source = ctx.r5.u32, source_size = ctx.r6.u32;
  std::vector<uint8_t> in(source_size);
  if (source_size) vela::GuestRead(base, source, in.data(), source_size);
  std::vector<uint8_t> out(vela::Load32(base, length_word));
  uLongf produced = out.size();
  const int result = op(out.empty() ? nullptr : out.data(), &produced, in.empty() ? nullptr : in.data(), uLong(in.size()));
  if (produced > out.size()) produced = out.size();
  if (produced) vela::GuestWrite(base, destination, out.data(), uint32_t(produced));
  vela::Store32(base, length_word, uint32_t(produced));
  ctx.r3.u64 = uint64_t(int64_t(result));
}

}  // namespace
}  // namespace guest::console_zlib

namespace guest {

PPC_FUNC(Zlib_uncompress) {
  console_zlib::OneShot(ctx, base, [](Bytef* d, uLongf* n, const Bytef* s, uLong m) { return ::uncompress(d, n, s, m); });
}

PPC_FUNC(Zlib_compress2) {
  const int level = ctx.r7.s32;
  console_zlib::OneShot(ctx, base, [level](Bytef* d, uLongf* n, const Bytef* s, uLong m) {
    return ::compress2(d, n, s, m, level);
  });
}

}  // namespace guest
