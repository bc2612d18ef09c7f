// The layered shader: a 3328-byte record of fixed-capacity arrays of small records and a tail of switches.
// It is created for a material (or as one of the five engine presets) and filled from a resource stream
// value by value: big-endian words, flag words stored as a byte 0 or 1, low bytes of words, halves, single
// bytes, with the second-kind records re-aligned to 4 bytes after their three single bytes.
//
// The stream's counts say how many records of four kinds follow. A count past its kind's capacity would
// carry the reads past the record's end, so it is taken as the capacity: that many records are read and the
// capacity is stored as the count. A zero or negative count reads none and is stored as read.
#include "guest/assets/shaders/layered_shader.h"

#include <cstdint>

#include "guest/assets/shaders/shader_blocks.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace layered_shader_detail {

using namespace shaders;
using namespace shaders::layered;

// How one stream value is read and where it goes.
enum class Op : uint8_t {
  kWord,      // 32-bit word -> 32-bit field
  kFlag,      // 32-bit word -> flag byte (nonzero gives 1)
  kLowByte,   // 32-bit word -> its least significant byte
  kHalf,      // 16-bit value -> 16-bit field
  kByte,      // byte -> byte field
  kByteFlag,  // byte -> flag byte
  kByteWord,  // byte -> 32-bit field, zero-extended
  kAlign4,    // the cursor up to a multiple of 4
};
struct Step {
  Op op;
  uint16_t offset;
};

constexpr Step W(uint16_t o) { return {Op::kWord, o}; }
constexpr Step F(uint16_t o) { return {Op::kFlag, o}; }

constexpr Step kR1[] = {W(4),  W(12), F(16), {Op::kLowByte, 17}, W(20), W(24), W(28), W(32), F(36),
                        {Op::kLowByte, 37}, W(40), W(44), W(48), W(52)};
constexpr Step kR2[] = {W(0),  W(4), W(8), W(12), W(16), W(24), {Op::kByte, 20}, {Op::kByteFlag, 28},
                        {Op::kByteWord, 32}, {Op::kAlign4, 0}};
constexpr Step kR3[] = {F(0),  {Op::kHalf, 2}, {Op::kHalf, 4}, W(8),  F(12), F(13), F(14), F(15), W(16),
                        W(20), W(24), W(28), W(32), W(36), W(40), F(44), W(48)};
constexpr Step kR45[] = {W(0), W(4), W(8), W(12), W(16)};
constexpr Step kR6[] = {W(0), W(4), W(8), W(12)};
constexpr Step kR7[] = {F(0),  W(4),  W(8),  W(12), W(16), W(20), W(24), W(28), W(32), W(36), W(40),
                        W(44), W(48), W(52), F(56), W(60), W(64), W(68), W(72), W(76), W(80), W(84),
                        W(88), F(92), W(96), W(100)};
constexpr Step kR9[] = {W(0), W(4), W(8), W(12), W(16), W(20), F(24), F(25), W(28)};
constexpr Step kTail[] = {W(3280), W(3284), W(3288), F(3292), F(3293), W(3296), W(3300), W(3304),
                          W(3308), F(3312), F(3313), F(3314), W(3316), W(3320), F(3324)};

struct Region {
  const Step* steps;
  uint32_t step_count;
  uint32_t first, stride;
};
template <size_t N>
constexpr Region RegionOf(const Step (&steps)[N], uint32_t first, uint32_t stride) {
  return {steps, uint32_t(N), first, stride};
}

// Reads values at the cursor (the word at `cursor_word`), advancing it after each, into the record; with no
// record (it could not be made) the values are only stepped over.
class StreamReader {
 public:
  StreamReader(uint8_t* base, uint32_t cursor_word, uint32_t record)
      : base_(base), cursor_word_(cursor_word), record_(record) {}

  uint32_t Take(uint32_t width) {
    const uint32_t at = vela::Load32(base_, cursor_word_);
    const uint32_t v = width == 4 ? vela::Load32(base_, at) : width == 2 ? vela::Load16(base_, at) : vela::Load8(base_, at);
    vela::Store32(base_, cursor_word_, at + width);
    return v;
  }
  void Run(const Step& s, uint32_t at) {
    switch (s.op) {
      case Op::kWord: Put32(at + s.offset, Take(4)); break;
      case Op::kFlag: Put8(at + s.offset, Take(4) != 0); break;
      case Op::kLowByte: Put8(at + s.offset, uint8_t(Take(4))); break;
      case Op::kHalf: Put16(at + s.offset, uint16_t(Take(2))); break;
      case Op::kByte: Put8(at + s.offset, uint8_t(Take(1))); break;
      case Op::kByteFlag: Put8(at + s.offset, Take(1) != 0); break;
      case Op::kByteWord: Put32(at + s.offset, Take(1)); break;
      case Op::kAlign4: {
        const uint32_t cursor = vela::Load32(base_, cursor_word_);
        vela::Store32(base_, cursor_word_, (cursor + 3u) & ~3u);
        break;
      }
    }
  }
  void Records(const Region& r, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
      for (uint32_t k = 0; k < r.step_count; ++k) Run(r.steps[k], r.first + r.stride * i);
  }

 private:
  void Put32(uint32_t offset, uint32_t v) { if (record_) vela::Store32(base_, record_ + offset, v); }
  void Put16(uint32_t offset, uint16_t v) { if (record_) vela::Store16(base_, record_ + offset, v); }
  void Put8(uint32_t offset, uint8_t v) { if (record_) vela::Store8(base_, record_ + offset, v); }

  uint8_t* base_;
  uint32_t cursor_word_, record_;
};

}  // namespace layered_shader_detail

namespace shaders::layered {

StreamCounts LimitCounts(int32_t r1, int32_t r3, int32_t r7, int32_t r8) {
  auto stored = [](int32_t count, int32_t capacity) { return count > capacity ? capacity : count; };
  auto read = [](int32_t count, bool even) -> uint32_t {
    if (count <= 0) return 0;
    return even ? (uint32_t(count) + 1u) & ~1u : uint32_t(count);
  };
  StreamCounts c;
  c.stored[0] = stored(r1, int32_t(kR1Capacity));
  c.stored[1] = stored(r3, int32_t(kR3Capacity));
  c.stored[2] = stored(r7, int32_t(kR7Capacity));
  c.stored[3] = stored(r8, int32_t(kR8Capacity));
  c.r1 = read(c.stored[0], false);
  c.r3 = read(c.stored[1], false);
  c.r7 = read(c.stored[2], true);
  c.r8 = read(c.stored[3], true);
  return c;
}

}  // namespace shaders::layered

PPC_FUNC(LayeredShader_Create) {
  using namespace layered_shader_detail;
  Caller call(ctx, base, addr::LayeredShader_Create);
  ctx.r3.u64 = CreateShaderBlock(base, call, kSize, ctx.r3.u32, kOwner, addr::LayeredShader_Construct);
}

PPC_FUNC(LayeredShader_Load) {
  using namespace layered_shader_detail;
  Caller call(ctx, base, addr::LayeredShader_Load);
  const uint32_t owner = ctx.r3.u32, cursor_word = ctx.r4.u32;
  const uint32_t record = call(addr::LayeredShader_Create, {owner});
  StreamReader in(base, cursor_word, record);
  int32_t header[4];
  for (int32_t& h : header) h = int32_t(in.Take(4));
  const StreamCounts counts = LimitCounts(header[0], header[1], header[2], header[3]);
  if (record != 0)
    for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, record + kCounts + 4 * i, uint32_t(counts.stored[i]));
  in.Records(RegionOf(kR1, kR1First, 56), counts.r1);
  in.Records(RegionOf(kR2, 132, 36), 8);
  in.Records(RegionOf(kR3, kR3First, 52), counts.r3);
  in.Records(RegionOf(kR45, 836, 20), 3);
  in.Records(RegionOf(kR45, 896, 20), 4);
  in.Records(RegionOf(kR6, 976, 16), 4);
  in.Records(RegionOf(kR7, kR7First, 104), counts.r7);
  in.Records(RegionOf(kR6, kR8First, 16), counts.r8);
  in.Records(RegionOf(kR9, kR9First, 32), counts.r7);
  in.Records(RegionOf(kTail, 0, 0), 1);
  ctx.r3.u64 = record;
}

PPC_FUNC(LayeredShader_CreatePresets) {
  Caller call(ctx, base, addr::LayeredShader_CreatePresets);
  shaders::CreatePresetArray(base, call, addr::LayeredShader_Create, shaders::kLayeredPresets,
                             addr::LayeredShader_InitPreset);
}

PPC_FUNC(LayeredShader_SaveThunk) { TailA(ctx, base, addr::LayeredShader_Save); }

}  // namespace guest
