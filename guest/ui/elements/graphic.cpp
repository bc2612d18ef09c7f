// The graphic element: a rectangle of a pixel size that shows a picture through a texture-coordinate
// rectangle. Its picture is an attached engine object's, an image set directly, or a named image slot of
// the user interface's asset table; its four corners' coordinates come from the rectangle.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/elements/elements.h"
#include "guest/ui/elements/routines.h"

namespace guest {

namespace graphic_detail {

constexpr uint32_t kTagSource = 0x820256E4u, kTagSite = 0x820256FCu, kLine = 39, kMsgNoMemory = 0x820256C0u;
// The float constants 0 and 1 and the four rows of the first world matrix and the first effective colour.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
constexpr uint32_t kMatrixRows[4] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kFirstColour = 0x8200DB00u;
// The class-table operations construction and destruction run.
constexpr uint32_t kConstructSlot = 4, kReleaseSlot = 44;
constexpr uint32_t kCloneThirdArgument = 0xFFFFF0FFu;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void SetWord(uint8_t* base, uint32_t record, uint32_t field, uint32_t v) { vela::Store32(base, record + field, v); }

// The 16 bytes a vector load at `from` reads, stored where a vector store at `to` writes them.
void CopyVector(uint8_t* base, uint32_t to, uint32_t from) {
  // A PowerPC vector load or store drops the low four bits of its address, so both addresses go
  // through VectorAddress before the plain copy; by that rule 0x1004 stands for the 16 bytes at
  // 0x1000.
  vela::GuestCopy(base, VectorAddress(to), VectorAddress(from), 16);
}

}  // namespace graphic_detail

namespace ui_elements {

// Frees the element's block. The release operation takes the element as its argument, so it has to
// run before Mem_FreeTagged; after this returns, the address must not be used again. The release
// is skipped when there is no slot or when the slot is empty.
int32_t UIGraphic_Destroy(Caller& call, uint8_t* base, uint32_t element) {
  namespace d = graphic_detail;
  // Two steps lead to a named image: the element holds the address of a slot, and the slot's first
  // word holds the image.
  const uint32_t slot = d::Word(base, element, kImageSlot);
  if (slot != 0 && vela::Load32(base, slot) != 0) {
    call.At(vela::Load32(base, d::Word(base, element, kClassTable) + d::kReleaseSlot), {element});
  }
  call(addr::Mem_FreeTagged, {element});
  return 0;
}

// Empties the slot, not the element's pointer to it, so the element stays tied to the same slot
// and anything else reading that slot sees it empty too. Width, height and corners keep their
// values.
int32_t UIGraphic_ClearImageSlot(uint8_t* base, uint32_t element) {
  const uint32_t slot = graphic_detail::Word(base, element, kImageSlot);
  if (slot != 0) vela::Store32(base, slot, 0);
  return 0;
}

uint32_t UIGraphic_GetAttachedObject(const uint8_t* base, uint32_t element) {
  return graphic_detail::Word(base, element, kAttached);
}

// Looks the name up in the asset table reached from the word at +16 of the user-interface root,
// which must already exist because it is read without a test. The image set through
// UIGraphic_SetImage is left in place, and UIGraphic_Draw still prefers it to this slot.
int32_t UIGraphic_SetImageByName(Caller& call, uint8_t* base, uint32_t element, uint32_t name, uint32_t extra) {
  namespace d = graphic_detail;
  const uint32_t root = guest_values::Word(base, kUIRootPtr);
  const uint32_t slot = call(addr::UIResource_FindOrCreate2, {vela::Load32(base, root + 16), name, extra});
  d::SetWord(base, element, kImageSlot, slot);
  // No slot at all (the asset table could make no entry) holds no image either.
  const uint32_t image = slot == 0 ? 0 : vela::Load32(base, slot);
  // With an empty slot the element keeps the size it had; with an image it takes the picture's own
  // pixel size, not that of the texture holding it.
  if (image != 0) {
    vela::StoreFloat(base, element + kWidth, float(vela::Load16(base, image + kPictureWidth)));
    vela::StoreFloat(base, element + kHeight, float(vela::Load16(base, image + kPictureHeight)));
  }
  call(addr::UIGraphic_RefreshUvs, {element});
  call(addr::UIElement_UpdateColor, {element});
  return 0;
}

// Takes v before u. For example, (0, 0.5, 1, 1) selects the right half of the picture and, for a
// directly set image, gives the corners (0.5, 0), (1, 0), (0.5, 1), (1, 1). The frame holds the
// rectangle while CopyVector moves it into the element.
int32_t UIGraphic_SetUvRect4(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element, float v_start,
                             float u_start, float v_end, float u_end) {
  const StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t rect = frame.Local(0);
  StoreVec(base, rect, Vec4{{v_start, u_start, v_end, u_end}});
  graphic_detail::CopyVector(base, element + kUvRect, rect);
  call(addr::UIGraphic_RefreshUvs, {element});
  return 0;
}

// Spreads a (vStart, uStart, vEnd, uEnd) rectangle over four (u, v) pairs. Their order must match
// the vertices of UIGraphic_BuildQuad, which run (0, 0), (1, 0), (0, 1), (1, 1). The words move as
// raw bits, and kUvRect is not written, so a caller can pass a mapped rectangle without losing the
// one that was set.
int32_t UIGraphic_SetCornerUvs(Caller& call, uint8_t* base, uint32_t element, uint32_t rect) {
  const uint32_t r = VectorAddress(rect);
  const uint32_t v_start = vela::Load32(base, r), u_start = vela::Load32(base, r + 4);
  const uint32_t v_end = vela::Load32(base, r + 8), u_end = vela::Load32(base, r + 12);
  const uint32_t corners[8] = {u_start, v_start, u_end, v_start, u_start, v_end, u_end, v_end};
  for (uint32_t i = 0; i < 8; ++i) vela::Store32(base, element + kCorners + 4 * i, corners[i]);
  call(addr::UIElement_UpdateColor, {element});
  return 0;
}

// Children go first, so a stale bit set during that call is still seen here. Both refreshes
// combine the element with the current top of the draw context's stacks, so the caller must have
// those stacks in the right state.
int32_t UIGraphic_Update(Caller& call, uint8_t* base, uint32_t element, double step) {
  call(addr::UIElement_DrawChildren, {element}, {step});
  const uint32_t flags = graphic_detail::Word(base, element, kFlags);
  if (flags & kFlagColourStale) call(addr::UIElement_UpdateColor, {element});
  // The flag word is loaded again because UIElement_UpdateColor writes it.
  if (graphic_detail::Word(base, element, kFlags) & kFlagMatrixStale) {
    call(addr::UIElement_UpdateWorldMatrix, {element});
  }
  return 0;
}

}  // namespace ui_elements

// Stores the pointer and nothing else: the corners stay as they are until UIGraphic_RefreshUvs or
// an attached draw computes them again. Zero detaches the object.
PPC_FUNC(UIGraphic_SetAttachedObject) {
  vela::Store32(base, ctx.r3.u32 + ui_elements::kAttached, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGraphic_GetScaledWidth) {
  namespace e = ui_elements;
  const float scale = vela::LoadFloat(base, ctx.r3.u32 + e::kScale);
  const float width = vela::LoadFloat(base, ctx.r3.u32 + e::kWidth);
  SetF(ctx.f1, ConsoleNaN(scale * width));
}

// Because it reads the corners and not kUvRect, the result is the mapped rectangle. With the whole
// picture set and an attached picture 640 wide in a 1024-wide texture, uEnd comes back as 0.625,
// not 1.
PPC_FUNC(UIGraphic_GetUvRect) {
  namespace e = ui_elements;
  const uint32_t element = ctx.r3.u32, out = ctx.r4.u32;
  if (out == 0) {
    ctx.r3.u64 = uint64_t(int64_t(-2));
    return;
  }
  // (vStart, uStart, vEnd, uEnd), read back from corners 0 and 3.
  const uint32_t words[4] = {vela::Load32(base, element + e::kCorners + 4), vela::Load32(base, element + e::kCorners),
                             vela::Load32(base, element + e::kCorners + 28),
                             vela::Load32(base, element + e::kCorners + 24)};
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, VectorAddress(out) + 4 * i, words[i]);
  ctx.r3.u64 = 0;
}

// The rectangle is given over the picture; an attached object's picture covers only part of its surface,
// so the rectangle is mapped onto that part. A direct or named image takes the rectangle unchanged.
PPC_FUNC(UIGraphic_RefreshUvs) {
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIGraphic_RefreshUvs);
  const StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t element = ctx.r3.u32;
  const uint32_t object = vela::Load32(base, element + e::kAttached);
  // No object and an object without a picture both end up as 0, which leaves the rectangle
  // unmapped.
  const uint32_t picture = object == 0 ? 0 : vela::Load32(base, object + e::kObjectPicture);
  uint32_t rect = element + e::kUvRect;
  if (picture != 0) {
    // The share of the texture the picture fills: 640 by 360 in 1024 by 512 gives wr = 0.625 and
    // hr = 0.703125. The texture sizes must not be 0.
    const float wr = ConsoleNaN(float(vela::Load16(base, picture + e::kPictureWidth)) /
                                float(vela::Load16(base, picture + e::kPictureTextureWidth)));
    const float hr = ConsoleNaN(float(vela::Load16(base, picture + e::kPictureHeight)) /
                                float(vela::Load16(base, picture + e::kPictureTextureHeight)));
    const Vec4 r = LoadVec(base, rect);
    // The scaled rectangle goes to the frame so that kUvRect stays unscaled. Written back to the
    // element, it would shrink again at the next refresh: 0.625 would become 0.390625.
    rect = frame.Local(0);
    StoreVec(base, rect, Vec4{{ConsoleNaN(r.e[0] * hr), ConsoleNaN(r.e[1] * wr), ConsoleNaN(r.e[2] * hr),
                               ConsoleNaN(r.e[3] * wr)}});
  }
  ctx.r3.u64 = uint64_t(e::UIGraphic_SetCornerUvs(call, base, element, rect));
}

// Setting the same image again does no work. Unlike UIGraphic_SetImageByName this leaves width and
// height alone, and an image of 0 makes drawing fall back to the named slot.
PPC_FUNC(UIGraphic_SetImage) {
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIGraphic_SetImage);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32, image = ctx.r4.u32;
  if (vela::Load32(base, element + e::kImage) != image) {
    vela::Store32(base, element + e::kImage, image);
    call(addr::UIGraphic_RefreshUvs, {element});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGraphic_SetUvRect) {
  Caller call(ctx, base, addr::UIGraphic_SetUvRect);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32;
  graphic_detail::CopyVector(base, element + ui_elements::kUvRect, ctx.r4.u32);
  call(addr::UIGraphic_RefreshUvs, {element});
  ctx.r3.u64 = 0;
}

// Returns the new element in r3, or 0 when the allocation fails. Width and height arrive as signed
// whole numbers and are kept as floats.
PPC_FUNC(UIGraphic_Create) {
  namespace d = graphic_detail;
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIGraphic_Create);
  const KeepReturnAddress keep(ctx);
  const int32_t width = int32_t(ctx.r3.u32), height = int32_t(ctx.r4.u32);
  const uint32_t element = call(addr::Mem_AllocTagged, {e::kGraphicSize, GA(d::kTagSource), GA(d::kTagSite), d::kLine});
  if (element == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kMsgNoMemory)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t table = GA(e::kGraphicClass);
  vela::Store32(base, element + e::kClassTable, table);
  // The construct operation is found through the class table stored just above, and it runs before
  // the remaining fields are written so that the values below stand over its own.
  call.At(vela::Load32(base, table + d::kConstructSlot), {element});
  vela::StoreFloat(base, element + e::kHeight, float(height));
  vela::StoreFloat(base, element + e::kWidth, float(width));
  vela::Store32(base, element + e::kKind, 0);
  vela::Store32(base, element + e::kObjectType, e::kElementObjectType);
  // Four rows of 16 bytes fill +448 to +511, ending right where the effective colour begins at
  // +512.
  for (uint32_t row = 0; row < 4; ++row) {
    d::CopyVector(base, element + e::kWorldMatrix + 16 * row, GA(d::kMatrixRows[row]));
  }
  d::CopyVector(base, element + e::kEffectiveColour, GA(d::kFirstColour));
  vela::Store32(base, element + e::kImage, 0);
  vela::Store32(base, element + e::kImageSlot, 0);
  // This must be 0 before the rectangle is set, since UIGraphic_RefreshUvs follows a non-zero
  // value here as an object address.
  vela::Store32(base, element + e::kAttached, 0);
  const float zero = vela::LoadFloat(base, GA(d::kZero)), one = vela::LoadFloat(base, GA(d::kOne));
  e::UIGraphic_SetUvRect4(ctx, call, base, element, zero, zero, one, one);
  ctx.r3.u64 = element;
}

// Creates a fresh element and then overwrites its whole block with the source's, so the copy
// shares the source's image, slot and attached object by address.
PPC_FUNC(UIGraphic_Clone) {
  namespace d = graphic_detail;
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIGraphic_Clone);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  // Truncation affects creation alone: a width of 200.7 is passed as 200, and the block copy then
  // brings back 200.7.
  const int32_t width = TruncToS32(double(vela::LoadFloat(base, source + e::kWidth)));
  const int32_t height = TruncToS32(double(vela::LoadFloat(base, source + e::kHeight)));
  const uint32_t copy = call(addr::UIGraphic_Create, {S(width), S(height), d::kCloneThirdArgument});
  // A copy that could not be made is no copy: nothing is written to address 0.
  if (copy != 0) {
    call(addr::Console_memcpy, {copy, source, e::kGraphicSize});
    // Has to follow the block copy, which would overwrite whatever this call stores in the
    // element.
    call(addr::UIElement_SetText, {copy, source});
  }
  ctx.r3.u64 = copy;
}

}  // namespace guest
