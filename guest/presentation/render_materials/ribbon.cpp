// Ribbon strips: a band between two rails, each a curve shaped by its control vertices, written into the frame
// arena by one of four rail writers and drawn as one triangle strip whose vertices alternate between the rails.
#include <cstdint>

#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/presentation/render_materials/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace render_materials_ribbon_detail {

// RibbonVertex: x, y, z, colour (alpha, red, green, blue from the top byte), u, v. The two rails' vertices are
// interleaved: rail A's at +48 x i, rail B's 24 bytes after.
constexpr uint32_t kX = 0, kColour = 12, kU = 16, kV = 20;
constexpr uint32_t kPairStride = 48, kRailB = 24;
constexpr uint32_t kTriangleStrip = 6;

// The weight tables of the game's data: a row is four floats.
constexpr uint32_t kWeights3 = 0x82156F00u, kWeights4 = 0x82156D70u, kWeightsN = 0x82156AE0u;
constexpr uint32_t kRowSize = 16;
// The table of five control vertices and more: rows 0 to 16 the first two spans, 17 to 32 the last two, 33 to
// 40 each span between.
constexpr uint32_t kFirstRows = 17, kLastRow0 = 17, kLastRows = 16, kMiddleRow0 = 33, kSpanRows = 8;
constexpr int32_t kMostMiddleSpans = 59;  // 64 control vertices
constexpr uint32_t kMostControls = 64;

uint32_t Control(uint32_t rail, uint32_t i) { return rail + kPairStride * i; }

// One rail writer's work: the control vertices' colours unpacked once into its frame, then each output vertex
// blended from a window of consecutive control vertices and one weight row.
class Rail {
 public:
  Rail(Caller& call, uint8_t* base, uint32_t out, uint32_t rail, uint32_t controls, uint32_t scratch)
      : call_(call), base_(base), out_(out), rail_(rail), scratch_(scratch) {
    for (uint32_t i = 0; i < controls; ++i) {
      call_(addr::ColorU32ToVec4, {Colour(i), vela::Load32(base, Control(rail, i) + kColour)});
    }
  }

  // Output vertex k from control vertices first .. first + count - 1 and the weight row at `row`: the first
  // term a product, each later one a fused multiply-add; positions and colours four lanes wide.
  void Blend(uint32_t k, uint32_t first, uint32_t count, uint32_t row) {
    Vec4 position{}, colour{};
    float u = 0, v = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const float w = vela::LoadFloat(base_, row + 4 * i);
      const uint32_t c = Control(rail_, first + i);
      const Vec4 p{{vela::LoadFloat(base_, c + kX), vela::LoadFloat(base_, c + kX + 4),
                    vela::LoadFloat(base_, c + kX + 8), 0.0f}};
      const Vec4 shade = LoadVec(base_, Colour(first + i));
      const float cu = vela::LoadFloat(base_, c + kU), cv = vela::LoadFloat(base_, c + kV);
      for (int lane = 0; lane < 4; ++lane) {
        position.e[lane] = i == 0 ? VectorOp(w, p.e[lane], Times) : VectorMadd(w, p.e[lane], position.e[lane]);
        colour.e[lane] = i == 0 ? VectorOp(w, shade.e[lane], Times) : VectorMadd(w, shade.e[lane], colour.e[lane]);
      }
      u = i == 0 ? float(MulS(w, cu)) : float(MaddS(w, cu, u));
      v = i == 0 ? float(MulS(w, cv)) : float(MaddS(w, cv, v));
    }
    Store(k, position, colour, u, v);
  }

  // Output vertex k a copy of control vertex k, its colour through the same unpacking and packing.
  void Copy(uint32_t k) {
    const uint32_t c = Control(rail_, k);
    const Vec4 p{{vela::LoadFloat(base_, c + kX), vela::LoadFloat(base_, c + kX + 4),
                  vela::LoadFloat(base_, c + kX + 8), 0.0f}};
    Store(k, p, LoadVec(base_, Colour(k)), vela::LoadFloat(base_, c + kU), vela::LoadFloat(base_, c + kV));
  }

 private:
  static float Times(float a, float b) { return a * b; }
  uint32_t Colour(uint32_t i) const { return scratch_ + 16 + 16 * i; }

  void Store(uint32_t k, const Vec4& position, const Vec4& colour, float u, float v) {
    StoreVec(base_, scratch_, colour);
    // The packer answers alpha, blue, green, red from the top byte; the vertex keeps alpha, red, green, blue.
    const uint32_t packed = call_(addr::Color_PackVector, {scratch_});
    const uint32_t argb = (packed & 0xFF00FF00u) | ((packed >> 16) & 0xFFu) | ((packed & 0xFFu) << 16);
    const uint32_t at = out_ + kPairStride * k;
    for (uint32_t i = 0; i < 3; ++i) vela::StoreFloat(base_, at + kX + 4 * i, position.e[i]);
    vela::Store32(base_, at + kColour, argb);
    vela::StoreFloat(base_, at + kU, u);
    vela::StoreFloat(base_, at + kV, v);
  }

  Caller& call_;
  uint8_t* base_;
  uint32_t out_, rail_, scratch_;
};

// The frame of a writer: the packed colour's vector, then one unpacked colour per control vertex.
constexpr uint32_t kScratch = 16 + 16 * kMostControls;

// The writers of three and four control vertices: a fixed table, all of its rows over all control vertices.
struct FixedWriter {
  uint32_t self;
  uint32_t controls, outputs, table;
};
constexpr FixedWriter kWriter3{addr::RibbonStrip_WriteRail3, 3, 17, kWeights3};
constexpr FixedWriter kWriter4{addr::RibbonStrip_WriteRail4, 4, 25, kWeights4};

void WriteFixed(vela::PPCContext& ctx, uint8_t* base, const FixedWriter& writer) {
  Caller call(ctx, base, writer.self);
  StackFrame<0x60> frame(ctx, base, kScratch);
  Rail rail(call, base, ctx.r3.u32, ctx.r4.u32, writer.controls, frame.Local(0));
  const uint32_t table = GA(writer.table);
  for (uint32_t k = 0; k < writer.outputs; ++k) rail.Blend(k, 0, writer.controls, table + kRowSize * k);
}

}  // namespace render_materials_ribbon_detail

PPC_FUNC(RibbonStrip_WriteRail2) {
  using namespace render_materials_ribbon_detail;
  Caller call(ctx, base, addr::RibbonStrip_WriteRail2);
  StackFrame<0x60> frame(ctx, base, kScratch);
  Rail rail(call, base, ctx.r3.u32, ctx.r4.u32, 2, frame.Local(0));
  rail.Copy(0);
  rail.Copy(1);
}

PPC_FUNC(RibbonStrip_WriteRail3) {
  using namespace render_materials_ribbon_detail;
  WriteFixed(ctx, base, kWriter3);
}

PPC_FUNC(RibbonStrip_WriteRail4) {
  using namespace render_materials_ribbon_detail;
  WriteFixed(ctx, base, kWriter4);
}

PPC_FUNC(RibbonStrip_WriteRailN) {
  using namespace render_materials_ribbon_detail;
  Caller call(ctx, base, addr::RibbonStrip_WriteRailN);
  StackFrame<0x60> frame(ctx, base, kScratch);
  // The number of middle spans, 0 to 59 from the drawing routine; anything else is held to that range, so the
  // writer never reads past 64 control vertices nor writes past 505 output vertices.
  int32_t spans = int32_t(ctx.r5.u32);
  spans = spans < 0 ? 0 : spans > kMostMiddleSpans ? kMostMiddleSpans : spans;
  const uint32_t m = uint32_t(spans), controls = m + 5;
  Rail rail(call, base, ctx.r3.u32, ctx.r4.u32, controls, frame.Local(0));
  const uint32_t table = GA(kWeightsN);
  uint32_t k = 0;
  for (uint32_t r = 0; r < kFirstRows; ++r) rail.Blend(k++, 0, 4, table + kRowSize * r);
  for (uint32_t j = 0; j < m; ++j) {
    for (uint32_t r = 0; r < kSpanRows; ++r) rail.Blend(k++, j + 1, 4, table + kRowSize * (kMiddleRow0 + r));
  }
  for (uint32_t r = 0; r < kLastRows; ++r) rail.Blend(k++, controls - 4, 4, table + kRowSize * (kLastRow0 + r));
}

PPC_FUNC(RibbonStrip_Draw) {
  using namespace render_materials_ribbon_detail;
  const uint32_t controls = ctx.r3.u32;
  const int32_t n = int32_t(ctx.r4.u32);
  // Fewer than two control vertices: back at once, before the frame is made.
  if (n < 2) return;
  Caller call(ctx, base, addr::RibbonStrip_Draw);
  StackFrame<0x60> frame(ctx, base);
  uint32_t writer = addr::RibbonStrip_WriteRailN, outputs = 0, m = 0;
  switch (n) {
    case 2:
      writer = addr::RibbonStrip_WriteRail2;
      outputs = 2;
      break;
    case 3:
      writer = addr::RibbonStrip_WriteRail3;
      outputs = 17;
      break;
    case 4:
      writer = addr::RibbonStrip_WriteRail4;
      outputs = 25;
      break;
    default:
      // Past 64 control vertices only the first 64 of each rail are used.
      m = n > int32_t(kMostControls) ? uint32_t(kMostMiddleSpans) : uint32_t(n - 5);
      outputs = kSpanRows * m + kFirstRows + kLastRows;
      break;
  }
  const uint32_t strip = call(addr::FrameArena_Alloc, {kPairStride * outputs});
  call(writer, {strip, controls, m});
  call(writer, {strip + kRailB, controls + kRailB, m});
  call(addr::Render_DrawTexturedPrimitives, {kTriangleStrip, 2 * outputs, strip});
}

}  // namespace guest
