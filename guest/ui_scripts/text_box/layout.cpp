// The text box's layout: the source text copied into the display buffer as NUL-separated segments, one run
// per segment, with colour and line-break markup, newlines and word wrap at spaces within the box's width.
#include <algorithm>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/text_box/routines.h"
#include "guest/ui_scripts/text_box/text_box.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_box_layout_detail {

using text_box::Box;
using text_box::Run;

constexpr uint32_t kRunClass = 0x820290C0u;
constexpr uint32_t kRunsFullFormat = 0x82029050u;
constexpr uint32_t kLayoutStoppedFormat = 0x82029148u;
constexpr uint32_t kLayoutZero = 0x82000AA0u, kLayoutOne = 0x82000A30u;
constexpr uint32_t kIdentityRows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
// Source characters and markup.
constexpr uint8_t kEscape = 1, kNewline = 10, kSpace = 32;
constexpr uint32_t kMarkupEntry = 12, kMarkupValue = 8;
constexpr uint32_t kMarkupColour = 0, kMarkupBreak = 3;
constexpr uint32_t kBoxColourValue = 0x01010101u;

uint32_t LayoutTextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// The state of one layout.
class Layout {
 public:
  Layout(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t box, uint32_t width_word)
      : call_(call), ctx_(ctx), base_(base), box_(box), width_word_(width_word), height_word_(width_word + 4) {}

  // Runs the layout; false when it stopped because no run was left.
  bool Run() {
    call_(addr::UITextBox_ClearRuns, {box_});
    vela::Store32(base_, box_ + Box::line_breaks, 0);
    zero_ = vela::LoadFloat(base_, GA(kLayoutZero));
    one_ = vela::LoadFloat(base_, GA(kLayoutOne));
    vela::StoreFloat(base_, box_ + Box::total_height, float(zero_));
    vela::StoreFloat(base_, box_ + Box::widest, float(zero_));
    w_ = h_ = segment_x_ = y_ = zero_;
    display_ = vela::Load32(base_, box_ + Box::display);
    write_ = segment_ = display_;
    // The display buffer still holds the last layout's text: the first segment starts empty, so that the
    // first run's measuring does not read (and break) what is left there.
    vela::Store8(base_, display_, 0);
    source_ = vela::Load32(base_, box_ + Box::source);
    markup_ = vela::Load32(base_, box_ + Box::markup);
    colour_ = BoxColour();
    const double left = vela::LoadFloat(base_, box_ + Box::rect), right = vela::LoadFloat(base_, box_ + Box::rect + 8);
    max_width_ = SubS(right, left);
    spacing_ = vela::LoadFloat(base_, box_ + Box::spacing);
    font_scale_ = vela::LoadFloat(base_, box_ + Box::font_scale);
    bool no_run = true;
    for (;;) {
      const uint8_t c = vela::Load8(base_, source_);
      if (c == 0) {
        if (vela::Load8(base_, segment_) != 0) {
          const int32_t count = vela::LoadS32(base_, box_ + Box::run_count);
          const uint32_t run = count > 0 ? call_(addr::UITextBox_GetRun, {box_, uint64_t(int64_t(count - 1))})
                                         : call_(addr::UITextBox_AddRun, {box_, segment_});
          if (run == 0) return false;
          Place(run, segment_x_);
          AddLine();
        }
        vela::Store8(base_, write_, 0);
        return true;
      }
      if (c == kEscape) {
        vela::Store8(base_, write_, 0);
        vela::Store8(base_, write_ + 1, 0);
        write_ += 1;
        segment_ = write_;
        if (!StartRun()) return false;
        no_run = false;
        continue;
      }
      if (no_run) {
        if (!StartRun()) return false;
        no_run = false;
        continue;
      }
      vela::Store8(base_, write_, c);
      write_ += 1;
      source_ += 1;
      vela::Store8(base_, write_, 0);
      if (!MeasureAndWrap()) return false;
    }
  }

 private:
  uint32_t BoxColour() { return call_(addr::Vec_Transform, {box_ + Box::colour}); }

  void Measure(uint32_t text, uint32_t count) {
    const uint32_t font = vela::Load32(base_, vela::Load32(base_, box_ + Box::font));
    ctx_.f1.f64 = font_scale_;
    call_.Virtual(font, text_box::kFontMeasureSlot, {text, 0, count, width_word_, height_word_});
    w_ = vela::LoadFloat(base_, width_word_);
    h_ = vela::LoadFloat(base_, height_word_);
  }

  // One line's height added to the total.
  void AddLine() {
    const double total = vela::LoadFloat(base_, box_ + Box::total_height);
    vela::StoreFloat(base_, box_ + Box::total_height, float(MaddS(spacing_, h_, total)));
  }

  // A line ended: the count, the total, the line's y and the widest line.
  void Break(double width) {
    vela::Store32(base_, box_ + Box::line_breaks, vela::Load32(base_, box_ + Box::line_breaks) + 1);
    AddLine();
    y_ = MaddS(spacing_, h_, y_);
    const double widest = vela::LoadFloat(base_, box_ + Box::widest);
    if (width > widest) vela::StoreFloat(base_, box_ + Box::widest, float(width));
  }

  void SetPosition(uint32_t run, double x) {
    vela::StoreFloat(base_, run + Run::position, float(x));
    vela::StoreFloat(base_, run + Run::position + 4, float(y_));
    vela::StoreFloat(base_, run + Run::position + 8, float(zero_));
  }

  void SetColour(uint32_t run) { call_(addr::ColorU32ToVec4, {run + Run::colour, colour_}); }

  // The run at (x, y, 0) with the box's scale, font and placement codes and the current colour.
  void Place(uint32_t run, double x) {
    SetPosition(run, x);
    vela::StoreFloat(base_, run + Run::scale, float(font_scale_));
    vela::StoreFloat(base_, run + Run::scale + 4, float(font_scale_));
    vela::StoreFloat(base_, run + Run::scale + 8, float(one_));
    vela::Store32(base_, run + Run::font, vela::Load32(base_, box_ + Box::font));
    vela::Store32(base_, run + Run::placement_a, vela::Load32(base_, box_ + Box::placement_a));
    vela::Store32(base_, run + Run::placement_b, vela::Load32(base_, box_ + Box::placement_b));
    SetColour(run);
  }

  // A new run at the segment start after the text before it on the line; the escapes at the source cursor
  // are applied to it.
  bool StartRun() {
    const uint32_t run = call_(addr::UITextBox_AddRun, {box_, segment_});
    if (run == 0) return false;
    segment_x_ = AddS(segment_x_, w_);
    Place(run, segment_x_);
    while (vela::Load8(base_, source_) == kEscape) {
      if (markup_ != 0) {
        const uint32_t entry = markup_;
        markup_ += kMarkupEntry;
        const uint32_t type = vela::Load32(base_, entry);
        if (type == kMarkupColour) {
          const uint32_t value = vela::Load32(base_, entry + kMarkupValue);
          colour_ = value == kBoxColourValue ? BoxColour() : value;
          SetColour(run);
        } else if (type == kMarkupBreak) {
          Break(AddS(segment_x_, w_));
          segment_x_ = zero_;
          SetPosition(run, zero_);
        }
      }
      source_ += 1;
    }
    return MeasureAndWrap();
  }

  bool MeasureAndWrap() {
    const uint32_t n = LayoutTextLength(base_, segment_);
    Measure(segment_, n);
    const int32_t last = int32_t(n) - 1;
    int32_t at = -1;
    bool inside = false;
    if (AddS(segment_x_, w_) > max_width_) {
      const int32_t limit = std::max(WrapSub(last, vela::LoadS32(base_, box_ + Box::lookback)), 0);
      for (int32_t k = last - 1; k >= limit; --k) {
        if (vela::Load8(base_, segment_ + uint32_t(k)) != kSpace) continue;
        Measure(segment_, uint32_t(k));
        if (!(AddS(segment_x_, w_) > max_width_)) {
          at = k;
          break;
        }
      }
      inside = at < 0;
    } else if (last >= 0 && vela::Load8(base_, segment_ + uint32_t(last)) == kNewline) {
      at = last;
    } else {
      return true;
    }
    uint32_t next;
    if (inside) {
      // No space within the lookback fits: the line breaks before the segment's last character, which
      // begins the next line. A NUL goes in before it when the display buffer keeps room for that byte and
      // for the rest of the source text; otherwise, or when the character already stands alone at the
      // line's start, the line stays as it is.
      const uint64_t capacity = vela::Load32(base_, box_ + Box::capacity);
      const uint64_t needed = uint64_t(write_ - display_) + 2 + LayoutTextLength(base_, source_);
      if (last < 0 || (last == 0 && !(segment_x_ > zero_)) || needed > capacity) return true;
      for (uint32_t p = write_;; --p) {
        vela::Store8(base_, p + 1, vela::Load8(base_, p));
        if (p == segment_ + uint32_t(last)) break;
      }
      vela::Store8(base_, segment_ + uint32_t(last), 0);
      write_ += 1;
      Measure(segment_, uint32_t(last));
      next = segment_ + uint32_t(last) + 1;
    } else {
      vela::Store8(base_, segment_ + uint32_t(at), 0);
      next = segment_ + uint32_t(at) + 1;
    }
    segment_ = next;
    segment_x_ = zero_;
    Break(w_);
    const uint32_t run = call_(addr::UITextBox_AddRun, {box_, segment_});
    if (run == 0) return false;
    Place(run, zero_);
    return true;
  }

  Caller& call_;
  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint32_t box_, width_word_, height_word_;
  uint32_t display_ = 0, write_ = 0, segment_ = 0, source_ = 0, markup_ = 0, colour_ = 0;
  double w_ = 0, h_ = 0, segment_x_ = 0, y_ = 0, max_width_ = 0, spacing_ = 0, font_scale_ = 0;
  double zero_ = 0, one_ = 0;
};

}  // namespace text_box_layout_detail

PPC_FUNC(UITextBox_AddRun) {
  using namespace text_box_layout_detail;
  Caller call(ctx, base, addr::UITextBox_AddRun);
  const uint32_t box = ctx.r3.u32;
  const uint32_t text = ctx.r4.u32;
  const int32_t n = vela::LoadS32(base, box + Box::run_count);
  if (WrapAdd(n, 1) >= vela::LoadS32(base, box + Box::run_capacity)) {
    call(addr::DebugLogChannelPrint, {GA(kRunsFullFormat)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t run = call(addr::UITextBox_GetRun, {box, uint64_t(int64_t(n))});
  if (run == 0) {  // the run array has no element there: nothing is built in place
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, run, GA(kRunClass));
  call.Virtual(run, text_box::kInitSlot);
  const uint32_t zero = vela::Load32(base, GA(kLayoutZero)), one = vela::Load32(base, GA(kLayoutOne));
  for (uint32_t lane = 0; lane < 3; ++lane) {
    vela::Store32(base, run + Run::position + 4 * lane, zero);
    vela::Store32(base, run + Run::scale + 4 * lane, one);
  }
  vela::GuestCopy(base, run + Run::colour, box + Box::colour, 16);
  vela::Store32(base, run + Run::visible, 1);
  vela::Store32(base, run + Run::needs_clip, 0);
  vela::Store32(base, run + Run::font, vela::Load32(base, box + Box::font));
  vela::Store32(base, run + Run::placement_a, vela::Load32(base, box + Box::placement_a));
  vela::Store32(base, run + Run::placement_b, vela::Load32(base, box + Box::placement_b));
  vela::Store32(base, run + Run::text, text);
  for (uint32_t i = 0; i < 4; ++i) vela::GuestCopy(base, run + Run::world_matrix + 16 * i, GA(kIdentityRows[i]), 16);
  vela::Store32(base, box + Box::run_count, uint32_t(n + 1));
  ctx.r3.u64 = run;
}

PPC_FUNC(UITextBox_Layout) {
  using namespace text_box_layout_detail;
  Caller call(ctx, base, addr::UITextBox_Layout);
  const StackFrame<0x50> frame(ctx, base, 16);
  Layout layout(call, ctx, base, ctx.r3.u32, frame.Local(0));
  if (!layout.Run()) call(addr::DebugLogChannelPrint, {GA(kLayoutStoppedFormat)});
  ctx.r3.u64 = 0;
}

}  // namespace guest
