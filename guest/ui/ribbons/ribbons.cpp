// Ribbon trails: two vertices per point, set off to either side of the point by half the ribbon's width
// across the line of sight, drawn as one strip with the style's blend mode and texture.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/ribbons/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_ribbons {
namespace {

// UIRibbonTable: the owner records.
constexpr uint32_t kTableOwnerCount = 0xC, kTableOwners = 0x10, kOwnerSize = 112;
constexpr uint32_t kOwnerList = 0x68, kListHead = 0x14;
// A ribbon list link: the next link, and the ribbon record after the link.
constexpr uint32_t kLinkNext = 0x4, kLinkSize = 8;

// UIRibbon.
constexpr uint32_t kRibbonStyle = 0x0, kRibbonPointCount = 0x38, kRibbonFlags = 0x48, kRibbonVertices = 0x4C;
constexpr uint32_t kRibbonPoints = 0x50, kRibbonTexture = 0x28C;
constexpr uint32_t kFlagNoDepthTest = 0x20000000u;
constexpr uint32_t kPointSize = 16, kVertexSize = 24, kMinPoints = 3;
// UIRibbonStyle and its byte record.
constexpr uint32_t kStyleTexture = 0x28, kStyleBlendMode = 0x2C, kStyleHalfWidth = 0x54, kStyleBytes = 0x64;
constexpr uint32_t kBytesLines = 0x1, kBytesTextured = 0x3;
// The texture record's handle follows its first word.
constexpr uint32_t kTextureHandle = 4;

// The draw's states: the texture address modes along u and v, the primitive types.
constexpr uint32_t kAddressRepeat = 0, kAddressClamp = 2;
constexpr uint32_t kTriangleStrip = 6, kLineStrip = 3;

struct Vec {
  float x, y, z, w;
};
Vec Load(const uint8_t* base, uint32_t at) {
  return {vela::LoadFloat(base, at), vela::LoadFloat(base, at + 4), vela::LoadFloat(base, at + 8),
          vela::LoadFloat(base, at + 12)};
}
void Store(uint8_t* base, uint32_t at, const Vec& v) {
  vela::StoreFloat(base, at, v.x);
  vela::StoreFloat(base, at + 4, v.y);
  vela::StoreFloat(base, at + 8, v.z);
  vela::StoreFloat(base, at + 12, v.w);
}
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
void StorePosition(uint8_t* base, uint32_t at, float x, float y, float z) {
  vela::StoreFloat(base, at, x);
  vela::StoreFloat(base, at + 4, y);
  vela::StoreFloat(base, at + 8, z);
}

}  // namespace
}  // namespace ui_ribbons

PPC_FUNC(UIRibbon_BuildStrip) {
  namespace ur = ui_ribbons;
  Caller call(ctx, base, addr::UIRibbon_BuildStrip);
  const uint32_t ribbon = ctx.r3.u32;
  const uint32_t style = vela::Load32(base, ribbon + ur::kRibbonStyle);
  const float h = vela::LoadFloat(base, style + ur::kStyleHalfWidth);
  const StackFrame<0x60> frame(ctx, base, 4 * ur::kPointSize);
  const uint32_t eye_at = frame.Local(0), sight = frame.Local(16), direction = frame.Local(32), side = frame.Local(48);
  // The game hands the eye vector to an empty stub and reads it back unwritten: the eye is kept at the
  // origin of the points' space here.
  ur::Store(base, eye_at, {0, 0, 0, 0});
  call(addr::Stub_Args1Ret0, {eye_at});
  const ur::Vec eye = ur::Load(base, eye_at);
  const uint32_t points = ribbon + ur::kRibbonPoints;
  for (uint32_t i = 0; i < vela::Load32(base, ribbon + ur::kRibbonPointCount); ++i) {
    const ur::Vec p = ur::Load(base, points + ur::kPointSize * i);
    const ur::Vec d = i == 0 ? ur::Minus(ur::Load(base, points + ur::kPointSize), p)
                             : ur::Minus(p, ur::Load(base, points + ur::kPointSize * (i - 1)));
    ur::Store(base, sight, ur::Minus(p, eye));
    ur::Store(base, direction, d);
    call(addr::View_ComputeMatrices, {side, sight, direction});
    const ur::Vec s = ur::Load(base, side);
    const uint32_t vertices = vela::Load32(base, ribbon + ur::kRibbonVertices);
    const uint32_t first = vertices + 2 * ur::kVertexSize * i;
    ur::StorePosition(base, first, p.x + h * s.x, p.y + h * s.y, p.z + h * s.z);
    ur::StorePosition(base, first + ur::kVertexSize, p.x - h * s.x, p.y - h * s.y, p.z - h * s.z);
  }
}

PPC_FUNC(UIRibbon_Draw) {
  namespace ur = ui_ribbons;
  Caller call(ctx, base, addr::UIRibbon_Draw);
  const uint32_t ribbon = ctx.r3.u32;
  const uint32_t n = vela::Load32(base, ribbon + ur::kRibbonPointCount);
  if (n < ur::kMinPoints) return;
  call(addr::UIRibbon_BuildStrip, {ribbon});
  const uint32_t style = vela::Load32(base, ribbon + ur::kRibbonStyle);
  const uint32_t bytes = vela::Load32(base, style + ur::kStyleBytes);
  call(addr::Render_SetBlendMode, {vela::Load32(base, style + ur::kStyleBlendMode)});
  call(addr::Render_SetCullNone);
  call(addr::Render_SetTextureAddressMode0, {ur::kAddressRepeat, ur::kAddressClamp});
  uint32_t texture = vela::Load32(base, ribbon + ur::kRibbonTexture);
  if (texture == 0) texture = vela::Load32(base, style + ur::kStyleTexture);
  if (vela::Load8(base, bytes + ur::kBytesTextured) == 0) texture = 0;
  if (texture != 0) {
    call(addr::Render_BindTexture0, {texture + ur::kTextureHandle});
  } else {
    call(addr::Render_UnbindTexture0);
  }
  call(addr::Render_DisableDepthWrite);
  const bool no_depth = (vela::Load32(base, ribbon + ur::kRibbonFlags) & ur::kFlagNoDepthTest) != 0;
  if (no_depth) call(addr::Render_DisableDepthTest);
  const uint32_t type = vela::Load8(base, bytes + ur::kBytesLines) != 0 ? ur::kLineStrip : ur::kTriangleStrip;
  call(addr::Render_DrawTexturedPrimitives, {type, 2 * n, vela::Load32(base, ribbon + ur::kRibbonVertices)});
  if (no_depth) call(addr::Render_EnableDepthTest);
  call(addr::Render_EnableDepthWrite);
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_SetCullDefault);
  call(addr::Render_SetTextureAddressMode0, {ur::kAddressRepeat, ur::kAddressRepeat});
}

PPC_FUNC(UIRibbon_DrawAll) {
  namespace ur = ui_ribbons;
  Caller call(ctx, base, addr::UIRibbon_DrawAll);
  const uint32_t table = ctx.r3.u32;
  for (int32_t i = 0; i < int32_t(vela::Load32(base, table + ur::kTableOwnerCount)); ++i) {
    const uint32_t owner = vela::Load32(base, table + ur::kTableOwners) + ur::kOwnerSize * uint32_t(i);
    const uint32_t list = vela::Load32(base, owner + ur::kOwnerList);
    for (uint32_t link = vela::Load32(base, list + ur::kListHead); link != 0;) {
      const uint32_t next = vela::Load32(base, link + ur::kLinkNext);
      call(addr::UIRibbon_Draw, {link + ur::kLinkSize});
      link = next;
    }
  }
}

}  // namespace guest
