// The text box's per-frame methods: the update (relayout on demand, the runs' world matrices under the scroll
// transform, the parts' update, the runs' clip flags), scrolling by held controller buttons, the runs' clip
// test, and the render of the background part, the visible runs and the other parts.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/text_box/routines.h"
#include "guest/ui_scripts/text_box/text_box.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_box_frame_detail {

using text_box::Box;
using text_box::Run;

constexpr uint32_t kUIRootWord = 0x847FAF4Cu, kRootRelayout = 128;
constexpr uint32_t kSecondaryStringTable = 0x84817E68u;
constexpr uint32_t kDrawContextWord = 0x8481899Cu;
constexpr uint32_t kTextDrawStateWord = 0x848189C8u;
constexpr uint32_t kInputWord = 0x8480BD30u;
constexpr uint32_t kScrollSpeed = 0x8201FA54u;
constexpr uint32_t kClipCorner = 0x8200E2E0u;
constexpr uint32_t kTransformRows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u};
constexpr uint32_t kPositionRow = 0x8200DAF0u, kLaneMask = 0x8200DB80u;
constexpr uint32_t kNoCharacterLimit = 0x7FFFFFFFu;
constexpr uint32_t kBlendBit = 2;
constexpr uint32_t kParts[] = {Box::part0, Box::part1, Box::part2, Box::part3};
// Controller buttons: up, down, and the four queried after them.
constexpr uint32_t kUp[] = {0x2, 0x8000};
constexpr uint32_t kDown[] = {0x4, 0x10000};
constexpr uint32_t kOthers[] = {0x8, 0x20000, 0x10, 0x40000};

// Counts bytes up to the closing zero, not characters. The text must be a readable, terminated
// string.
uint32_t FrameTextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// A translation by (x, y, 0): the axis rows, and the position row with its masked lanes taken from (x, 0, 0,
// 0) and then its second lane set to y.
void BuildTranslation(uint8_t* base, uint32_t matrix, double x, double y) {
  for (uint32_t i = 0; i < 3; ++i) vela::GuestCopy(base, matrix + 16 * i, GA(kTransformRows[i]), 16);
  const uint32_t row = matrix + 48;
  const float lanes[4] = {float(x), 0.0f, 0.0f, 0.0f};
  // Each lane is merged bit by bit: set mask bits take the float's bits, clear ones keep those of
  // the constant row. That is why the float is handled as a raw 32-bit word here.
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t mask = vela::Load32(base, GA(kLaneMask) + 4 * i);
    uint32_t chosen;
    __builtin_memcpy(&chosen, &lanes[i], 4);
    const uint32_t other = vela::Load32(base, GA(kPositionRow) + 4 * i);
    vela::Store32(base, row + 4 * i, (chosen & mask) | (other & ~mask));
  }
  // This must follow the loop, which writes all four lanes and would overwrite an earlier y.
  vela::StoreFloat(base, row + 4, float(y));
}

// The box's clip rectangle in its content coordinates.
void BuildClip(uint8_t* base, uint32_t box, uint32_t rect) {
  vela::GuestCopy(base, rect, GA(kClipCorner), 8);
  vela::GuestCopy(base, rect + 8, box + Box::size, 8);
}

}  // namespace text_box_frame_detail

// Does the costly work, the run matrices, the parts' layout and the clip flags, only while
// kMatrixChanged is set. A changed scroll or origin therefore has no effect on the runs until that
// bit is raised.
PPC_FUNC(UITextBox_Update) {
  using namespace text_box_frame_detail;
  Caller call(ctx, base, addr::UITextBox_Update);
  const StackFrame<0x50> frame(ctx, base, 64);
  const uint32_t matrix = frame.Local(0);
  const uint32_t box = ctx.r3.u32;
  // Kept in a local because f1 is a volatile register that any call may overwrite.
  const double elapsed = ctx.f1.f64;
  // The global points at this box's string table before the children and the layout run, and it is
  // not put back on return.
  vela::Store32(base, GA(kSecondaryStringTable), vela::Load32(base, box + Box::string_table));
  call(addr::UIElement_DrawChildren, {box}, {elapsed});
  const uint32_t root = vela::Load32(base, GA(kUIRootWord));
  if (vela::Load32(base, root + kRootRelayout) != 0 &&
      (vela::Load32(base, box + Box::flags) & Box::kRelayoutOnDemand) != 0) {
    call(addr::UITextBox_Layout, {box});
  }
  // Read after the relayout, so a bit raised there is handled in this same frame. The value is
  // kept because the pushes below and the later pop must follow the same decision, even if a
  // part's update changes the flags.
  const bool changed = (vela::Load32(base, box + Box::flags) & Box::kMatrixChanged) != 0;
  const uint32_t dc = vela::Load32(base, GA(kDrawContextWord));
  if (changed) {
    const double origin_x = vela::LoadFloat(base, box + Box::origin);
    const double origin_y = vela::LoadFloat(base, box + Box::origin + 4);
    // The runs move against the scroll offset: an origin of 20 and a scroll of 30 put them at -10.
    BuildTranslation(base, matrix, SubS(origin_x, vela::LoadFloat(base, box + Box::scroll_x)),
                     SubS(origin_y, vela::LoadFloat(base, box + Box::scroll_y)));
    call(addr::DrawContext_PushTransform, {dc, matrix});
    const uint32_t top = call(addr::DrawContext_TopTransform, {dc});
    for (int32_t i = 0; i < vela::LoadS32(base, box + Box::run_count); ++i) {
      const uint32_t run = call(addr::UITextBox_GetRun, {box, uint64_t(int64_t(i))});
      call(addr::UIElement_ComputeWorldMatrix, {run});
      // The product of the run's local matrix and the top transform becomes the world matrix that
      // UITextRun_Render later passes to the text drawing.
      call(addr::Matrix44_Multiply, {run + Run::world_matrix, run + Run::local_matrix, top});
    }
    call(addr::DrawContext_PopTransform, {dc});
    // The parts do not scroll with the text, so the scrolled transform is popped and one with the
    // origin alone takes its place. It stays pushed through the parts' update below.
    BuildTranslation(base, matrix, origin_x, origin_y);
    call(addr::DrawContext_PushTransform, {dc, matrix});
    call(addr::UITextBox_LayoutParts, {box});
  }
  // The bit survives only if the current blend mode and the box's flags both have it. A mode of 3
  // and flags of 6 give 3 & 6 & 2 = 2, while a mode of 1 gives 0 and no part is marked.
  const uint32_t shared =
      call(addr::DrawContext_TopBlendMode, {dc}) & vela::Load32(base, box + Box::flags) & kBlendBit;
  for (const uint32_t slot : kParts) {
    const uint32_t part = vela::Load32(base, box + slot);
    if (part == 0) continue;
    // Set again before each part, since the previous part's update may have changed f1.
    ctx.f1.f64 = elapsed;
    call.Virtual(part, text_box::kUpdateSlot);
    // Loaded after the virtual call, so that flag changes made by the part's own update are not
    // lost in the store.
    const uint32_t flags = vela::Load32(base, part + Box::flags);
    if ((flags & shared) != 0) vela::Store32(base, part + Box::flags, flags | Box::kBlendShared);
  }
  if (changed) {
    call(addr::DrawContext_PopTransform, {dc});
    call(addr::UITextBox_ClassifyRuns, {box});
    // Cleared last and from freshly loaded flags, so the other bits changed during this update are
    // kept.
    vela::Store32(base, box + Box::flags, vela::Load32(base, box + Box::flags) & ~Box::kMatrixChanged);
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UITextBox_Scroll) {
  using namespace text_box_frame_detail;
  Caller call(ctx, base, addr::UITextBox_Scroll);
  const uint32_t box = ctx.r3.u32;
  const double elapsed = ctx.f1.f64;
  const uint32_t input = vela::Load32(base, GA(kInputWord));
  const uint32_t flags = vela::Load32(base, box + Box::flags);
  const uint32_t query = (flags & Box::kSecondButtons) != 0 ? addr::UIObject_SelectSlotB : addr::UIObject_SelectSlotA;
  // Stops at the first button reported as held, so the masks after it in the list are not queried.
  const auto any = [&](const auto& masks) {
    for (const uint32_t mask : masks) {
      if (call(query, {input, mask}) != 0) return true;
    }
    return false;
  };
  const bool up = any(kUp);
  // Up wins when both directions are held, because down is not even queried then.
  const bool down = !up && any(kDown);
  any(kOthers);
  // Tested after the button queries, so a box that cannot scroll still makes them but keeps its
  // offset.
  if ((vela::Load32(base, box + Box::flags) & Box::kScrollable) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const double speed = vela::LoadFloat(base, GA(kScrollSpeed));
  const double offset = vela::LoadFloat(base, box + Box::scroll_y);
  const double lowest = vela::LoadFloat(base, box + Box::scroll_low);
  if (up && offset < 0.0) {
    double moved = NegMsubS(elapsed, speed, offset);
    if (moved > 0.0) moved = 0.0;
    vela::StoreFloat(base, box + Box::scroll_y, float(moved));
    call(addr::UITextBox_LayoutParts, {box});
  } else if (down && offset > lowest) {
    double moved = MaddS(elapsed, speed, offset);
    if (moved < lowest) moved = lowest;
    vela::StoreFloat(base, box + Box::scroll_y, float(moved));
    call(addr::UITextBox_LayoutParts, {box});
  }
  ctx.r3.u64 = 0;
}

// Measures the run's text and compares its rectangle, moved by the shift in f1 and f2, with the
// clip rectangle. A null rectangle reports the run as visible without clipping, and either output
// pointer may be null.
PPC_FUNC(UITextRun_ClipTest) {
  using namespace text_box_frame_detail;
  Caller call(ctx, base, addr::UITextRun_ClipTest);
  const StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t run = ctx.r3.u32, rect = ctx.r4.u32;
  const uint32_t visible_out = ctx.r5.u32, clip_out = ctx.r6.u32;
  // Both shifts are saved here because f1 is reused below to pass the scale to the font.
  const double shift_x = ctx.f1.f64, shift_y = ctx.f2.f64;
  uint32_t visible = 1, clip = 0;
  if (rect != 0) {
    const uint32_t width_word = frame.Local(0), height_word = frame.Local(4);
    const uint32_t text = vela::Load32(base, run + Run::text);
    // Two loads are needed: the run's field points to a word, and that word holds the font object.
    const uint32_t font = vela::Load32(base, vela::Load32(base, run + Run::font));
    ctx.f1.f64 = vela::LoadFloat(base, run + Run::scale);
    call.Virtual(font, text_box::kFontMeasureSlot, {text, 0, FrameTextLength(base, text), width_word, height_word});
    const double w = vela::LoadFloat(base, width_word), h = vela::LoadFloat(base, height_word);
    const double x = SubS(vela::LoadFloat(base, run + Run::position), shift_x);
    const double y = SubS(vela::LoadFloat(base, run + Run::position + 4), shift_y);
    const double left = vela::LoadFloat(base, rect), top = vela::LoadFloat(base, rect + 4);
    const double right = vela::LoadFloat(base, rect + 8), bottom = vela::LoadFloat(base, rect + 12);
    // The limits themselves count as inside, so a run that ends exactly on the right edge needs no
    // clipping.
    const auto outside = [](double v, double low, double high) { return v < low || v > high; };
    const bool a = outside(x, left, right), b = outside(AddS(x, w), left, right);
    const bool c = outside(y, top, bottom), d = outside(AddS(y, h), top, bottom);
    // In a rectangle from 0 to 100, a run at x 90 with width 20 starts inside and ends at 110, so
    // it is drawn clipped. One that fits across but lies at y 120 with height 20 has both its top
    // and bottom outside and is hidden.
    if (!a && !b && !c && !d) {
      visible = 1, clip = 0;
    } else if (a != b || c != d) {
      visible = 1, clip = 1;
    } else {
      visible = 0, clip = 0;
    }
  }
  if (visible_out != 0) vela::Store32(base, visible_out, visible);
  if (clip_out != 0) vela::Store32(base, clip_out, clip);
  ctx.r3.u64 = 0;
}

// Stores the clip test's two answers in each run, where UITextRun_Render reads them. They hold
// until the next call, so a later change of scroll needs a new pass.
PPC_FUNC(UITextBox_ClassifyRuns) {
  using namespace text_box_frame_detail;
  Caller call(ctx, base, addr::UITextBox_ClassifyRuns);
  const StackFrame<0x50> frame(ctx, base, 32);
  // The rectangle takes the first 16 bytes of the locals, and the two result words follow it at 16
  // and 20.
  const uint32_t rect = frame.Local(0), visible = frame.Local(16), clip = frame.Local(20);
  const uint32_t box = ctx.r3.u32;
  BuildClip(base, box, rect);
  for (int32_t i = 0; i < vela::LoadS32(base, box + Box::run_count); ++i) {
    const uint32_t run = call(addr::UITextBox_GetRun, {box, uint64_t(int64_t(i))});
    const double shift_x = vela::LoadFloat(base, box + Box::scroll_x);
    const double shift_y = vela::LoadFloat(base, box + Box::scroll_y);
    // The scroll offset serves as the shift: a run at y 250 in a box scrolled by 200 is tested at
    // 50.
    call(addr::UITextRun_ClipTest, {run, rect, visible, clip}, {shift_x, shift_y});
    vela::Store32(base, run + Run::visible, vela::Load32(base, visible));
    vela::Store32(base, run + Run::needs_clip, vela::Load32(base, clip));
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UITextRun_Render) {
  using namespace text_box_frame_detail;
  Caller call(ctx, base, addr::UITextRun_Render);
  const StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t colour = frame.Local(0);
  const uint32_t run = ctx.r3.u32, rect = ctx.r4.u32;
  // Comes before the visibility test, so it is done for hidden runs too.
  call(addr::UIElement_Invalidate, {run});
  if (vela::Load32(base, run + Run::visible) != 0) {
    // The result is put in guest memory because the drawing call takes the colour by address.
    vela::Store32(base, colour, call(addr::Vec_Transform, {run + Run::colour}));
    const uint32_t font = vela::Load32(base, vela::Load32(base, run + Run::font));
    call(addr::TextDraw_SetFont, {vela::Load32(base, GA(kTextDrawStateWord)), font});
    // The eight arguments below fill the argument registers r3 to r10, so the ninth, the clip
    // rectangle, goes on the stack. It is 0 for a run that lies wholly inside, which is then drawn
    // without clipping.
    frame.Arg<0>(vela::Load32(base, run + Run::needs_clip) != 0 && rect != 0 ? rect : 0);
    call(addr::TextDraw_DrawString,
         {vela::Load32(base, GA(kDrawContextWord)), vela::Load32(base, run + Run::text), run + Run::world_matrix,
          kNoCharacterLimit, colour, 1, vela::Load32(base, run + Run::placement_a),
          vela::Load32(base, run + Run::placement_b)});
  }
  ctx.r3.u64 = 0;
}

// Draws from back to front: the background, the runs, then the remaining parts over the text.
// Whether a run shows depends on the flags from the last UITextBox_ClassifyRuns, not on a test
// made here.
PPC_FUNC(UITextBox_Render) {
  using namespace text_box_frame_detail;
  Caller call(ctx, base, addr::UITextBox_Render);
  const StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t rect = frame.Local(0);
  const uint32_t box = ctx.r3.u32;
  BuildClip(base, box, rect);
  if (const uint32_t background = vela::Load32(base, box + Box::part0); background != 0) {
    call.Virtual(background, text_box::kRenderSlot);
  }
  for (int32_t i = 0; i < vela::LoadS32(base, box + Box::run_count); ++i) {
    call(addr::UITextRun_Render, {call(addr::UITextBox_GetRun, {box, uint64_t(int64_t(i))}), rect});
  }
  // The first part is left out because it was already drawn beneath the runs.
  for (const uint32_t slot : {Box::part1, Box::part2, Box::part3}) {
    const uint32_t part = vela::Load32(base, box + slot);
    if (part != 0) call.Virtual(part, text_box::kRenderSlot);
  }
  call(addr::Render_SetCullDefault);
  ctx.r3.u64 = 0;
}

}  // namespace guest
