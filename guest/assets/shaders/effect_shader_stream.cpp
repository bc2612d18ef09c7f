// The effect shader's 304-byte stream form: the mode, the five vectors (vectors 1 and 2 without their w),
// then an image of the record from +88 to +313 in which each sampler's two spare bytes and the two bytes
// after +313 stand as 0. The save operation writes every 16-bit, 32-bit and float value through the
// stream-writer routines the game's data names (so one saver serves whatever those write to) and stores the
// byte runs at the stream's cursor directly; the reader takes the same form back with big-endian loads,
// vectors 1 and 2 getting their w from the game's reference vector through the lane mask, and leaves the
// spare bytes of the record as they were. Both walk one table of the form's fields.
#include <cstdint>

#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_shader_stream_detail {

using namespace shaders;
using namespace shaders::effect;

// The stream-writer table: the 16-bit, 32-bit and float writers (r3 stream, r4 value or f1 value).
constexpr uint32_t kStreamWriters = 0x83B738F8u;
constexpr uint32_t kWrite16 = 0, kWrite32 = 4, kWriteFloat = 8;
// Vectors 1 and 2 read back take their w from here, through the lane mask.
constexpr uint32_t kLaneMask = 0x8200DBB0u;

enum class Kind : uint8_t { kU16, kU32, kFloat, kVec4, kVec3, kBytes, kZero16 };
struct Field {
  Kind kind;
  uint16_t offset;  // in the record
  uint8_t count = 0;  // bytes of a byte run
};

constexpr uint32_t kSamplerFields = 6;
constexpr Field kSamplerForm[kSamplerFields] = {
    {Kind::kU16, kValueA}, {Kind::kU16, kValueB}, {Kind::kU32, kBorder}, {Kind::kU16, kSamplerWord},
    {Kind::kBytes, kSamplerBytesFirst, kSamplerBytesCount}, {Kind::kZero16, 0},
};
constexpr Field kHeadForm[] = {
    {Kind::kU32, kMode}, {Kind::kVec4, kVector0}, {Kind::kVec3, kVector1},
    {Kind::kVec3, kVector2}, {Kind::kVec4, kVector3}, {Kind::kVec4, kVector4},
};
constexpr Field kTailForm[] = {
    {Kind::kFloat, kScalar},         {Kind::kU16, kColourEquation}, {Kind::kU16, kColourSource},
    {Kind::kU16, kColourDest},       {Kind::kU16, kAlphaEquation},  {Kind::kU16, kAlphaSource},
    {Kind::kU16, kAlphaDest},        {Kind::kU32, kBlendConstant},  {Kind::kU32, kWriteEnables},
    {Kind::kU16, kCullFace},         {Kind::kU16, kDepthCompare},   {Kind::kU16, kLogicOp},
    {Kind::kBytes, kShaderByte, 4},  {Kind::kZero16, 0},
};

// Walks the form's fields in order: the head, the eight samplers, the tail.
template <typename Visit>
void EachField(uint32_t record, Visit visit) {
  for (const Field& f : kHeadForm) visit(f, record + f.offset);
  for (uint32_t k = 0; k < kSamplerCount; ++k)
    for (const Field& f : kSamplerForm) visit(f, record + kSamplers + kSamplerSize * k + f.offset);
  for (const Field& f : kTailForm) visit(f, record + f.offset);
}

// The stream: its first word is the cursor, advanced by each value's width.
class Cursor {
 public:
  Cursor(uint8_t* base, uint32_t stream) : base_(base), stream_(stream) {}
  uint32_t Take(uint32_t width) {
    const uint32_t at = vela::Load32(base_, stream_);
    vela::Store32(base_, stream_, at + width);
    return at;
  }

 private:
  uint8_t* base_;
  uint32_t stream_;
};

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
  // Bytes stored at the cursor one by one.
  void Bytes(uint32_t from, uint32_t count) {
    Cursor cursor(base_, stream_);
    for (uint32_t i = 0; i < count; ++i) vela::Store8(base_, cursor.Take(1), vela::Load8(base_, from + i));
  }

 private:
  uint32_t Routine(uint32_t slot) const { return vela::Load32(base_, GA(kStreamWriters) + slot); }

  vela::PPCContext& ctx_;
  uint8_t* base_;
  Caller& call_;
  uint32_t stream_;
};

}  // namespace effect_shader_stream_detail

PPC_FUNC(Stream_WriteVec4) {
  using namespace effect_shader_stream_detail;
  Caller call(ctx, base, addr::Stream_WriteVec4);
  const uint32_t source = ctx.r3.u32, stream = ctx.r4.u32;
  Writer out(ctx, base, call, stream);
  for (uint32_t lane = 0; lane < 4; ++lane) out.Float(vela::LoadFloat(base, source + 4 * lane));
}

PPC_FUNC(EffectShader_Save) {
  using namespace effect_shader_stream_detail;
  Caller call(ctx, base, addr::EffectShader_Save);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t record = ctx.r3.u32, stream = ctx.r4.u32;
  const uint32_t copy = frame.Local(0);
  Writer out(ctx, base, call, stream);
  EachField(record, [&](const Field& f, uint32_t at) {
    switch (f.kind) {
      case Kind::kU16: out.U16(vela::Load16(base, at)); break;
      case Kind::kU32: out.U32(vela::Load32(base, at)); break;
      case Kind::kFloat: out.Float(vela::LoadFloat(base, at)); break;
      case Kind::kVec4: call(addr::Stream_WriteVec4, {at, stream}); break;
      case Kind::kVec3:
        // The three-lane writer gets an aligned copy of the vector.
        StoreVec(base, copy, LoadVec(base, at));
        call(addr::Stream_WriteVec3, {copy, stream});
        break;
      case Kind::kBytes: out.Bytes(at, f.count); break;
      case Kind::kZero16: out.U16(0); break;
    }
  });
}

PPC_FUNC(EffectShader_Read) {
  using namespace effect_shader_stream_detail;
  const uint32_t record = ctx.r3.u32, stream = ctx.r4.u32;
  Cursor in(base, stream);
  EachField(record, [&](const Field& f, uint32_t at) {
    switch (f.kind) {
      case Kind::kU16: vela::Store16(base, at, vela::Load16(base, in.Take(2))); break;
      case Kind::kU32:
      case Kind::kFloat: vela::Store32(base, at, vela::Load32(base, in.Take(4))); break;
      case Kind::kVec4: {
        const uint32_t from = in.Take(16);
        for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, at + i, vela::Load32(base, from + i));
        break;
      }
      case Kind::kVec3: {
        const uint32_t from = in.Take(12);
        VecBytes v;
        for (uint32_t i = 0; i < 12; ++i) v.b[i] = vela::Load8(base, from + i);
        for (uint32_t i = 12; i < 16; ++i) v.b[i] = 0;
        StoreVecBytes(base, at, SelectBits(v, LoadVecBytes(base, GA(kNeutralAdd)), LoadVecBytes(base, GA(kLaneMask))));
        break;
      }
      case Kind::kBytes: {
        const uint32_t from = in.Take(f.count);
        for (uint32_t i = 0; i < f.count; ++i) vela::Store8(base, at + i, vela::Load8(base, from + i));
        break;
      }
      case Kind::kZero16: in.Take(2); break;
    }
  });
}

}  // namespace guest
