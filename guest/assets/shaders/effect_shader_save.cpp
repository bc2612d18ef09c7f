// The effect shader's 304-byte stream form, written by the save operation: every 16-bit, 32-bit and float
// value through the stream-writer routines the game's data names (so one saver serves whatever those write
// to), the raw byte runs stored at the stream's cursor directly. The form is the mode, the five vectors
// (vectors 1 and 2 without their w), then an image of the record from +88 to +313 in which each sampler's
// two spare bytes and the two bytes after +313 are written as 0.
#include <cstdint>

#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_shader_save_detail {

using namespace shaders::effect;

// The stream-writer table: the 16-bit, 32-bit and float writers (r3 stream, r4 value or f1 value).
constexpr uint32_t kStreamWriters = 0x83B738F8u;
constexpr uint32_t kWrite16 = 0, kWrite32 = 4, kWriteFloat = 8;

class Writer {
 public:
  Writer(vela::PPCContext& ctx, uint8_t* base, Caller& call, uint32_t stream)
      : ctx_(ctx), base_(base), call_(call), stream_(stream) {}

  void U16(uint32_t v) { call_.At(Routine(kWrite16), {stream_, v & 0xFFFFu}); }
  void U32(uint32_t v) { call_.At(Routine(kWrite32), {stream_, v}); }
  void Float(float v) {
    ctx_.f1.f64 = double(v);
    call_.At(Routine(kWriteFloat), {stream_});
  }
  // Bytes stored at the cursor one by one, the cursor advanced after each.
  void Bytes(uint32_t from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t cursor = vela::Load32(base_, stream_);
      vela::Store8(base_, cursor, vela::Load8(base_, from + i));
      vela::Store32(base_, stream_, cursor + 1);
    }
  }

 private:
  uint32_t Routine(uint32_t slot) const { return vela::Load32(base_, GA(kStreamWriters) + slot); }

  vela::PPCContext& ctx_;
  uint8_t* base_;
  Caller& call_;
  uint32_t stream_;
};

}  // namespace effect_shader_save_detail

PPC_FUNC(Stream_WriteVec4) {
  using namespace effect_shader_save_detail;
  Caller call(ctx, base, addr::Stream_WriteVec4);
  const uint32_t source = ctx.r3.u32, stream = ctx.r4.u32;
  Writer out(ctx, base, call, stream);
  for (uint32_t lane = 0; lane < 4; ++lane) out.Float(vela::LoadFloat(base, source + 4 * lane));
}

PPC_FUNC(EffectShader_Save) {
  using namespace effect_shader_save_detail;
  Caller call(ctx, base, addr::EffectShader_Save);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t r = ctx.r3.u32, stream = ctx.r4.u32;
  const uint32_t copy = frame.Local(0);
  Writer out(ctx, base, call, stream);

  out.U32(vela::Load32(base, r + kMode));
  call(addr::Stream_WriteVec4, {r + kVector0, stream});
  for (const uint32_t v : {kVector1, kVector2}) {
    StoreVec(base, copy, LoadVec(base, r + v));
    call(addr::Stream_WriteVec3, {copy, stream});
  }
  call(addr::Stream_WriteVec4, {r + kVector3, stream});
  call(addr::Stream_WriteVec4, {r + kVector4, stream});

  for (uint32_t k = 0; k < kSamplerCount; ++k) {
    const uint32_t s = r + kSamplers + kSamplerSize * k;
    out.U16(vela::Load16(base, s + kValueA));
    out.U16(vela::Load16(base, s + kValueB));
    out.U32(vela::Load32(base, s + kBorder));
    out.U16(vela::Load16(base, s + kSamplerWord));
    out.Bytes(s + kSamplerBytesFirst, kSamplerBytesCount);
    out.U16(0);
  }

  out.Float(vela::LoadFloat(base, r + kScalar));
  for (uint32_t f = kColourEquation; f <= kAlphaDest; f += 2) out.U16(vela::Load16(base, r + f));
  out.U32(vela::Load32(base, r + kBlendConstant));
  out.U32(vela::Load32(base, r + kWriteEnables));
  for (const uint32_t f : {kCullFace, kDepthCompare, kLogicOp}) out.U16(vela::Load16(base, r + f));
  out.Bytes(r + kShaderByte, 4);
  out.U16(0);
}

}  // namespace guest
