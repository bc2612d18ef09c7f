// The text box's creation with text buffers of a capacity, its copy from a template, its layout area with the
// room taken off for the scroll bar and the bottom strip, and the placing of its frame parts.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/text_box/routines.h"
#include "guest/ui_scripts/text_box/text_box.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_box_create_detail {

using text_box::Box;

// The text box source file's tag texts, with the lines of the two buffers and of the copy's buffers.
constexpr uint32_t kCreateTagA = 0x8202924Cu;
constexpr uint32_t kCreateTagB = 0x82029268u;
constexpr uint32_t kSourceLine = 152, kDisplayLine = 153;
constexpr uint32_t kCopySourceLine = 258, kCopyDisplayLine = 259;
constexpr uint32_t kEmptyText = 0x8200354Bu;
constexpr uint32_t kDefaultType = 3;
constexpr uint32_t kDefaultCapacity = 255;
constexpr uint32_t kPlainTextId = 0xFFFFFFFFu;
constexpr uint32_t kCreateOne = 0x82000A30u;
constexpr uint32_t kCreateZero = 0x82000AA0u;
// The frame's offsets and margins.
constexpr uint32_t kFrameK1 = 0x82000CF4u, kFrameK2 = 0x82004B8Cu, kFrameK3 = 0x82000C3Cu, kFrameK4 = 0x820224F8u;
constexpr uint32_t kFrameParts[] = {Box::part0, Box::part1, Box::part2, Box::part3};

// The capacity is passed on unchanged as the allocation size, with no byte added for a terminator,
// so a text and its closing zero must share it. A failed allocation comes back as 0, and the
// callers test for that themselves.
uint32_t AllocBuffer(Caller& call, uint32_t capacity, uint32_t line) {
  return call(addr::Mem_AllocTagged, {capacity, GA(kCreateTagA), GA(kCreateTagB), line});
}

void StoreXYZ(uint8_t* base, uint32_t at, double x, double y, double z) {
  vela::StoreFloat(base, at, float(x));
  vela::StoreFloat(base, at + 4, float(y));
  vela::StoreFloat(base, at + 8, float(z));
}

}  // namespace text_box_create_detail

// Takes the capacity, font name, type and run count in r3 to r6 and returns the new box in r3, or
// 0 on failure. A zero capacity is turned away before anything is allocated.
PPC_FUNC(TextBox_Create) {
  using namespace text_box_create_detail;
  Caller call(ctx, base, addr::TextBox_Create);
  const uint32_t capacity = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32, type = ctx.r5.u32, runs = ctx.r6.u32;
  if (capacity == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t box = call(addr::UITextBox_New, {runs});
  if (box == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, box + Box::capacity, capacity);
  const uint32_t source = AllocBuffer(call, capacity, kSourceLine);
  vela::Store32(base, box + Box::source, source);
  const uint32_t display = AllocBuffer(call, capacity, kDisplayLine);
  vela::Store32(base, box + Box::display, display);
  // Both pointers are stored in the box before this one test, so when just one allocation
  // succeeded the release through the box's own virtual slot can still find that buffer.
  if (source == 0 || display == 0) {
    call.Virtual(box, text_box::kReleaseSlot);
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::UITextBox_SetFont, {box, name, type});
  // The first bytes are zeroed before the text is set, so that both buffers already read as empty
  // strings when UITextBox_SetText gets the box.
  vela::Store8(base, source, 0);
  vela::Store8(base, display, 0);
  call(addr::UITextBox_SetText, {box, GA(kEmptyText), 1});
  ctx.r3.u64 = box;
}

// Builds a separate box first, then copies the template's whole record over it and puts back what
// the copy must own itself. A null template gives a default box instead, with capacity 255 and one
// run.
PPC_FUNC(TextBox_CreateCopy) {
  using namespace text_box_create_detail;
  Caller call(ctx, base, addr::TextBox_CreateCopy);
  const uint32_t source = ctx.r3.u32;
  if (source == 0) {
    call.Tail(addr::TextBox_Create, {kDefaultCapacity, 0, kDefaultType, 1});
    return;
  }
  const uint32_t capacity = vela::Load32(base, source + Box::capacity);
  const uint32_t runs = vela::Load32(base, source + Box::run_capacity);
  const uint32_t id = vela::Load32(base, source + Box::string_id);
  uint32_t box;
  // An id of 0xFFFFFFFF marks a box whose text lies in its own source buffer, so the text is
  // handed over from there. With any other id the new box is made from the id, and its capacity
  // may then differ from the template's.
  if (id == kPlainTextId) {
    box = call(addr::TextBox_Create, {capacity, 0, kDefaultType, runs});
    if (box == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    call(addr::UITextBox_SetText, {box, vela::Load32(base, source + Box::source), 1});
  } else {
    box = call(addr::UITextBox_NewForTextId, {id, 0, kDefaultType, runs});
    if (box == 0) {
      ctx.r3.u64 = 0;
      return;
    }
  }
  // The record copy below brings in the template's capacity, so the buffers must be at least that
  // large first. For example, a box made with 64 against a template of 255 has both buffers
  // replaced, while one made with 300 keeps its own.
  if (vela::LoadS32(base, box + Box::capacity) < int32_t(capacity)) {
    call(addr::Mem_FreeTagged, {vela::Load32(base, box + Box::source)});
    call(addr::Mem_FreeTagged, {vela::Load32(base, box + Box::display)});
    const uint32_t text = AllocBuffer(call, capacity, kCopySourceLine);
    // The new pointers overwrite the freed ones before the failure test, even when they are 0, so
    // the release never meets a buffer that has already been freed.
    vela::Store32(base, box + Box::source, text);
    const uint32_t display = AllocBuffer(call, capacity, kCopyDisplayLine);
    vela::Store32(base, box + Box::display, display);
    // A copy whose larger buffers cannot be had is given up whole, as a failed creation is.
    if (text == 0 || display == 0) {
      call.Virtual(box, text_box::kReleaseSlot);
      ctx.r3.u64 = 0;
      return;
    }
    vela::Store8(base, text, 0);
    vela::Store8(base, display, 0);
    vela::Store32(base, box + Box::capacity, capacity);
  }
  // The copy replaces these three pointers with the template's. Without saving and restoring them,
  // both boxes would use the same runs and buffers, and the new box's own would be lost.
  const uint32_t kept_runs = vela::Load32(base, box + Box::runs);
  const uint32_t kept_source = vela::Load32(base, box + Box::source);
  const uint32_t kept_display = vela::Load32(base, box + Box::display);
  vela::GuestCopy(base, box, source, Box::kSize);
  vela::Store32(base, box + Box::runs, kept_runs);
  vela::Store32(base, box + Box::source, kept_source);
  vela::Store32(base, box + Box::display, kept_display);
  // After the record copy the part slots still hold the template's parts, so each part present is
  // replaced by a clone. An empty slot was copied as 0 and needs nothing.
  for (const uint32_t slot : kFrameParts) {
    const uint32_t part = vela::Load32(base, source + slot);
    if (part != 0) vela::Store32(base, box + slot, call(addr::UIElement_CloneByKind, {part}));
  }
  call(addr::UITextBox_Layout, {box});
  ctx.r3.u64 = box;
}

// Copies four floats from the area into the box's rectangle, then takes the reserved room off the
// fourth and the third. A null area leaves the rectangle as it is and goes straight to the layout.
PPC_FUNC(TextBox_SetArea) {
  using namespace text_box_create_detail;
  Caller call(ctx, base, addr::TextBox_SetArea);
  const uint32_t box = ctx.r3.u32;
  const uint32_t area = ctx.r4.u32;
  if (area != 0) {
    vela::GuestCopy(base, box + Box::rect, area, 16);
    const double one = vela::LoadFloat(base, GA(kCreateOne));
    struct Rule {
      uint32_t flag, edge, room;
    };
    for (const Rule& rule : {Rule{Box::kBottomReserve, Box::rect + 12, Box::reserve},
                             Rule{Box::kScrollable, Box::rect + 8, Box::bar_width}}) {
      // The flags are loaded anew for each rule, because the first rule may have cleared its bit
      // and a store from an older value would bring it back.
      const uint32_t flags = vela::Load32(base, box + Box::flags);
      if ((flags & rule.flag) == 0) continue;
      const double edge = vela::LoadFloat(base, box + rule.edge);
      const double room = double(float(double(vela::LoadS32(base, box + rule.room))));
      // Where the room does not fit, the feature is switched off and the edge is left whole. With
      // the constant at 1, an edge of 100 and a room of 16 give 84, while an edge of 10 clears the
      // flag and stays 10.
      if (AddS(edge, one) < room) {
        vela::Store32(base, box + Box::flags, flags & ~rule.flag);
      } else {
        vela::StoreFloat(base, box + rule.edge, float(SubS(edge, room)));
      }
    }
  }
  // A box that has no source buffer yet takes the new area without being laid out.
  if (vela::Load32(base, box + Box::source) != 0) call(addr::UITextBox_Layout, {box});
  ctx.r3.u64 = 0;
}

// Reads the box's size, content height and scroll offset, so these must be up to date before the
// call. The fourth part is not placed here.
PPC_FUNC(TextBox_LayoutFrame) {
  using namespace text_box_create_detail;
  Caller call(ctx, base, addr::TextBox_LayoutFrame);
  const uint32_t box = ctx.r3.u32;
  const double k1 = vela::LoadFloat(base, GA(kFrameK1)), k2 = vela::LoadFloat(base, GA(kFrameK2));
  const double k3 = vela::LoadFloat(base, GA(kFrameK3)), k4 = vela::LoadFloat(base, GA(kFrameK4));
  const double zero = vela::LoadFloat(base, GA(kCreateZero)), one = vela::LoadFloat(base, GA(kCreateOne));
  const double w = vela::LoadFloat(base, box + Box::size), h = vela::LoadFloat(base, box + Box::size + 4);
  const double d = vela::LoadFloat(base, box + Box::size + 8);
  const double z = vela::LoadFloat(base, box + Box::position + 8);
  const double bar = double(float(double(vela::LoadS32(base, box + Box::bar_width))));
  const double content = vela::LoadFloat(base, box + Box::total_height);
  const double scroll = vela::LoadFloat(base, box + Box::scroll_y);
  const double tall = AddS(h, k3);
  // The track and the thumb share this left position. A width of 200 and a bar of 16 give 184,
  // plus the k1 margin.
  const double bar_x = AddS(SubS(w, bar), k1);
  // Parts are addressed with the box's own offsets for position, size and flags. The stale bit is
  // added to the bits already there, after the position and size are written.
  const auto placed = [&](uint32_t part) {
    call(addr::UIElement_ColorAt, {part});
    vela::Store32(base, part + Box::flags, vela::Load32(base, part + Box::flags) | Box::kMatrixStale);
  };
  if (const uint32_t background = vela::Load32(base, box + Box::part0); background != 0) {
    StoreXYZ(base, background + Box::position, k2, k2, AddS(z, k1));
    StoreXYZ(base, background + Box::size, AddS(w, k3), tall, d);
    placed(background);
  }
  if (const uint32_t track = vela::Load32(base, box + Box::part1); track != 0) {
    StoreXYZ(base, track + Box::position, bar_x, k2, SubS(z, k1));
    StoreXYZ(base, track + Box::size, bar, tall, d);
    placed(track);
  }
  if (const uint32_t thumb = vela::Load32(base, box + Box::part2); thumb != 0) {
    double most = SubS(content, h);
    if (most < zero) most = zero;
    // The ratio is the share of the content that fits in the box. A height of 100 and a content of
    // 400 give 0.25, so the thumb takes a quarter of the tall height.
    const double ratio = content > zero && content > h ? DivS(h, content) : one;
    vela::StoreFloat(base, box + Box::scroll_low, float(most));
    // With nothing to scroll (no room between the content and the box) the thumb stands at the top.
    const double offset = most == zero ? zero : MulS(MulS(DivS(scroll, most), SubS(one, ratio)), tall);
    StoreXYZ(base, thumb + Box::position, bar_x, offset, SubS(SubS(z, k1), k4));
    StoreXYZ(base, thumb + Box::size, bar, MulS(ratio, tall), d);
    placed(thumb);
    vela::Store32(base, box + Box::flags, vela::Load32(base, box + Box::flags) | Box::kMatrixStale);
  }
}

}  // namespace guest
