// The combiner block's stream form: the counts, then only the records they put in use, each item through the
// game's stream writers except the single bytes, which the writer stores itself.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/assets/shaders/layered_shader.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {
namespace render_blocks {

namespace combiner_stream_detail {

using namespace combiner;

// The stream: the game's appenders for 16-bit, 32-bit and float items, and single bytes stored here.
class Stream {
 public:
  Stream(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t cursor)
      : call_(call), ctx_(ctx), base_(base), cursor_(cursor) {}
  void U16(uint32_t v) { call_.At(Writer(0), {cursor_, v & 0xFFFFu}); }
  void U32(uint32_t v) { call_.At(Writer(1), {cursor_, v}); }
  // The float as the floating-point register holds it after a single load: widened exactly, a NaN keeping its
  // payload (the host's conversion would quiet a signalling one).
  void F32(uint32_t bits) {
    if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) {
      ctx_.f1.u64 = (uint64_t(bits >> 31) << 63) | (0x7FFull << 52) | (uint64_t(bits & 0x007FFFFFu) << 29);
    } else {
      ctx_.f1.f64 = double(std::bit_cast<float>(bits));
    }
    call_.At(Writer(2), {cursor_});
  }
  void B8(uint8_t v) {
    const uint32_t at = vela::Load32(base_, cursor_);
    vela::Store8(base_, at, v);
    vela::Store32(base_, cursor_, at + 1);
  }
  // Field helpers of the layout.
  void Word(uint32_t at) { U32(vela::Load32(base_, at)); }
  void Words(uint32_t at, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Word(at + 4 * i);
  }
  void Flag(uint32_t at) { U32(vela::Load8(base_, at) != 0 ? 1 : 0); }
  void Float(uint32_t at) { F32(vela::Load32(base_, at)); }

 private:
  // Each entry's address is read from the table at the time of the call.
  uint32_t Writer(uint32_t entry) { return vela::Load32(base_, GA(kStreamWriters) + 4 * entry); }
  Caller& call_;
  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint32_t cursor_;
};

void Write(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t cursor) {
  Stream s(call, ctx, base, cursor);
  // Counts above the records the block has are held to them, as the reader holds them; stages and indirect
  // records go in pairs.
  const auto counts = shaders::layered::LimitCounts(
      int32_t(vela::Load32(base, block + kChannelCount)), int32_t(vela::Load32(base, block + kGeneratorCount)),
      int32_t(vela::Load32(base, block + kStageCount)), int32_t(vela::Load32(base, block + kIndirectCount)));
  for (const int32_t count : counts.stored) s.U32(uint32_t(count));
  const uint32_t channels = counts.r1, generators = counts.r3, e12 = counts.r7, e16 = counts.r8;
  for (uint32_t u = 0; u < channels; ++u) {
    const uint32_t unit = block + kUnits + kUnitSize * u;
    s.Word(unit + kPairColour0);
    s.Word(unit + kPairColour1);
    for (const uint32_t control : {unit + kControl0, unit + kControl1}) {
      s.Flag(control);
      s.U32(vela::Load8(base, control + 1));
      s.Words(control + 4, 4);
    }
  }
  for (uint32_t i = 0; i < kSamplerCount; ++i) {
    const uint32_t sampler = block + kSamplers + kSamplerSize * i;
    s.Words(sampler, 5);
    s.Word(sampler + 24);
    s.B8(vela::Load8(base, sampler + 20));
    s.B8(vela::Load8(base, sampler + 28) != 0 ? 1 : 0);
    s.B8(vela::Load8(base, sampler + 35));
    s.B8(0);
  }
  for (uint32_t g = 0; g < generators; ++g) {
    const uint32_t generator = block + kGenerators + kGeneratorSize * g;
    s.Flag(generator);
    s.U16(vela::Load16(base, generator + 2));
    s.U16(vela::Load16(base, generator + 4));
    s.Word(generator + 8);
    for (uint32_t b = 12; b < 16; ++b) s.Flag(generator + b);
    s.Words(generator + 16, 7);
    s.Flag(generator + 44);
    s.Word(generator + 48);
  }
  for (uint32_t e = 0; e < kVectorCount; ++e) {
    const uint32_t entry = block + kVectors + kVectorSize * e;
    s.Word(entry);
    for (uint32_t i = 0; i < 4; ++i) s.Float(entry + 4 + 4 * i);
  }
  s.Words(block + kSelectors, kSelectorCount);
  for (uint32_t t = 0; t < e12; ++t) {
    const uint32_t stage = block + kStages + kStageSize * t;
    s.Flag(stage);
    s.Words(stage + 4, 13);
    s.Flag(stage + 56);
    s.Words(stage + 60, 8);
    s.Flag(stage + 92);
    s.Words(stage + 96, 2);
  }
  for (uint32_t i = 0; i < e16; ++i) s.Words(block + kIndirects + kIndirectSize * i, 4);
  for (uint32_t n = 0; n < e12; ++n) {
    const uint32_t record = block + kStageIndirects + kStageIndirectSize * n;
    s.Words(record, 6);
    s.Flag(record + 24);
    s.Flag(record + 25);
    s.Word(record + 28);
  }
  s.Float(block + kFloatSetting);
  s.Words(block + kBitWord, 2);
  s.Flag(block + kModeFlagA);
  s.Flag(block + kModeFlagB);
  s.Words(block + kModeWord, 4);
  s.Flag(block + 3312);
  s.Flag(block + 3313);
  s.Flag(block + 3314);
  s.Words(block + 3316, 2);
  s.Flag(block + 3324);
}

}  // namespace combiner_stream_detail

}  // namespace render_blocks

PPC_FUNC(CombinerBlock_Write) {
  Caller call(ctx, base, addr::CombinerBlock_Write);
  render_blocks::combiner_stream_detail::Write(call, ctx, base, ctx.r3.u32, ctx.r4.u32);
}

}  // namespace guest
