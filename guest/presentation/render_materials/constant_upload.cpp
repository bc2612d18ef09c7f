// The constant uploads of the four render material classes: blocks of two or four registers through the
// Direct3D runtime, single registers straight into the device record's shadow with their dirty bit, and the
// boolean registers from the material's flags, in the order each class gives.
#include <bit>
#include <cstdint>

#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/render_materials/materials.h"

namespace guest {

namespace render_materials_upload_detail {

using namespace render_materials;

// Registers of the classes beyond the common ones.
constexpr uint32_t kVsSlotIntegers = 244, kPsSlotKinds = 20, kPsSlotVectors = 24, kSlotsUploaded = 4;

// Four floats, as the shader registers hold them.
struct Vec {
  uint32_t bits[4];
};

// One material's upload: it assembles each call's vectors in a buffer in the routine's frame.
class Upload {
 public:
  Upload(Caller& call, uint8_t* base, uint32_t material, uint32_t buffer)
      : call_(call), base_(base), material_(material), buffer_(buffer),
        device_(vela::Load32(base, GA(kRenderDevice))), zero_(vela::Load32(base, GA(kZero))) {}

  Vec Field(uint32_t offset) const {
    Vec v;
    for (uint32_t i = 0; i < 4; ++i) v.bits[i] = vela::Load32(base_, material_ + offset + 4 * i);
    return v;
  }
  uint32_t Zero() const { return zero_; }
  Vec FloatsOf(uint32_t x_bits, uint32_t y_bits) const { return Vec{{x_bits, y_bits, zero_, zero_}}; }
  uint32_t FloatOfInt(uint32_t offset) const {
    const float v = float(int32_t(vela::Load32(base_, material_ + offset)));
    return std::bit_cast<uint32_t>(v);
  }
  uint32_t Word(uint32_t offset) const { return vela::Load32(base_, material_ + offset); }
  uint8_t Byte(uint32_t offset) const { return vela::Load8(base_, material_ + offset); }

  // Booleans from register 0: 32-bit words of 1 or 0.
  void Bools(uint32_t routine, std::initializer_list<bool> values) {
    uint32_t n = 0;
    for (const bool v : values) vela::Store32(base_, buffer_ + 4 * n++, v ? 1u : 0u);
    call_(routine, {device_, 0, buffer_, n});
  }
  // A block of registers through the runtime.
  void Block(uint32_t routine, uint32_t first, std::initializer_list<Vec> vectors) {
    uint32_t n = 0;
    for (const Vec& v : vectors) Put(buffer_ + 16 * n++, v);
    call_(routine, {device_, first, buffer_, n, GroupMask(first, n)});
  }
  void VertexBlock(uint32_t first, std::initializer_list<Vec> vectors) {
    Block(addr::D3D_SetVertexShaderConstantF, first, vectors);
  }
  void PixelBlock(uint32_t first, std::initializer_list<Vec> vectors) {
    Block(addr::D3D_SetPixelShaderConstantF, first, vectors);
  }
  // One register into the shadow, then its group's dirty bit, even when the values are those already there.
  void Shadow(uint32_t constants, uint32_t dirty, uint32_t r, const Vec& v) {
    Put(device_ + constants + 16 * r, v);
    vela::Store64(base_, device_ + dirty, vela::Load64(base_, device_ + dirty) | GroupMask(r, 1));
  }
  void VertexShadow(uint32_t r, const Vec& v) { Shadow(kVertexConstants, kVertexDirty, r, v); }
  void PixelShadow(uint32_t r, const Vec& v) { Shadow(kPixelConstants, kPixelDirty, r, v); }

  // What most classes share.
  void StageRows() {
    VertexBlock(10, {Field(kStage0Rows), Field(kStage0Rows + 16)});
    VertexBlock(12, {Field(kStage1Rows), Field(kStage1Rows + 16)});
  }
  void SlotIntegers() {
    VertexBlock(kVsSlotIntegers, {SlotIntegers(0), SlotIntegers(1), SlotIntegers(2), SlotIntegers(3)});
  }
  void SlotKindsAndVectors() {
    PixelBlock(kPsSlotKinds, {SlotKind(0), SlotKind(1), SlotKind(2), SlotKind(3)});
    PixelBlock(kPsSlotVectors, {SlotVector(0), SlotVector(1), SlotVector(2), SlotVector(3)});
  }

 private:
  static_assert(kSlotsUploaded == 4);
  Vec SlotIntegers(uint32_t k) const {
    const uint32_t slot = Slot(material_, k) - material_;
    return FloatsOf(FloatOfInt(slot + kSlotFirst), FloatOfInt(slot + kSlotSecond));
  }
  Vec SlotKind(uint32_t k) const { return FloatsOf(FloatOfInt(Slot(material_, k) - material_ + kSlotKind), zero_); }
  Vec SlotVector(uint32_t k) const { return Field(Slot(material_, k) - material_ + kSlotVector); }
  void Put(uint32_t at, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) vela::Store32(base_, at + 4 * i, v.bits[i]);
  }

  Caller& call_;
  uint8_t* base_;
  uint32_t material_, buffer_, device_, zero_;
};

// The frame every upload keeps: four vectors for a block, or the booleans.
constexpr uint32_t kBufferSize = 64;

// Every class's upload: the empty debug sink with the material first, then the class's own steps.
template <typename Steps>
void UploadConstants(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Steps steps) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base, kBufferSize);
  const uint32_t material = ctx.r3.u32;
  call(addr::DebugOutputSink, {material});
  Upload up(call, base, material, frame.Local(0));
  steps(up);
}

}  // namespace render_materials_upload_detail

PPC_FUNC(RenderMaterial9_UploadConstants) {
  using namespace render_materials_upload_detail;
  UploadConstants(ctx, base, addr::RenderMaterial9_UploadConstants, [&](Upload& up) {
    up.Bools(addr::D3D_SetVertexShaderConstantB, {up.Byte(kFlag) != 0});
    up.SlotIntegers();
    up.StageRows();
    up.VertexShadow(248, up.Field(280));
    up.PixelShadow(29, up.Field(264));
    up.SlotKindsAndVectors();
  });
}

PPC_FUNC(RenderMaterial10_UploadConstants) {
  using namespace render_materials_upload_detail;
  UploadConstants(ctx, base, addr::RenderMaterial10_UploadConstants, [&](Upload& up) {
    up.Bools(addr::D3D_SetVertexShaderConstantB, {up.Byte(kFlag) != 0});
    up.SlotIntegers();
    up.VertexShadow(250, up.FloatsOf(up.Word(284), up.Zero()));
    up.StageRows();
    up.VertexShadow(248, up.Field(216));
    up.VertexShadow(249, up.Field(200));
    up.Bools(addr::D3D_SetPixelShaderConstantB,
             {up.Byte(280) != 0, up.Byte(281) != 0, up.Byte(282) != 0, up.Byte(283) != 0});
    up.PixelShadow(35, up.Field(232));
    up.PixelShadow(37, up.Field(248));
    up.PixelShadow(38, up.Field(264));
    up.SlotKindsAndVectors();
  });
}

PPC_FUNC(RenderMaterial11_UploadConstants) {
  using namespace render_materials_upload_detail;
  // No booleans and no slot vectors: those registers keep what the previous draw left.
  UploadConstants(ctx, base, addr::RenderMaterial11_UploadConstants, [&](Upload& up) {
    up.StageRows();
    up.VertexShadow(249, up.Field(248));
    up.VertexShadow(250, up.Field(280));
    up.PixelShadow(31, up.Field(232));
    up.PixelShadow(33, up.Field(264));
  });
}

PPC_FUNC(RenderMaterial12_UploadConstants) {
  using namespace render_materials_upload_detail;
  UploadConstants(ctx, base, addr::RenderMaterial12_UploadConstants, [&](Upload& up) {
    up.Bools(addr::D3D_SetVertexShaderConstantB, {up.Byte(kFlag) != 0, up.Word(200) != 0, up.Word(232) != 0});
    up.SlotIntegers();
    up.StageRows();
    up.VertexShadow(249, up.FloatsOf(up.FloatOfInt(272), up.FloatOfInt(276)));
    up.VertexShadow(250, up.Field(284));
    up.Bools(addr::D3D_SetPixelShaderConstantB, {up.Byte(356) != 0, up.Byte(357) != 0});
    up.PixelShadow(19, up.FloatsOf(up.FloatOfInt(348), up.Zero()));
    up.PixelShadow(34, up.Field(300));
    up.PixelShadow(35, up.Field(316));
    up.PixelShadow(36, up.Field(332));
    up.SlotKindsAndVectors();
    up.PixelShadow(32, up.FloatsOf(up.FloatOfInt(264), up.Word(280)));
  });
}

}  // namespace guest
