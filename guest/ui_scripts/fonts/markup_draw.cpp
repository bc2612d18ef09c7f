// The paged font's drawing of text with markup control bytes: font switches, alignment modes, tabs and line
// breaks cut the text into runs, each measured, placed by the alignment and drawn; the bounds of what was
// drawn go to a static quad.
#include <algorithm>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/fonts/fonts.h"
#include "guest/ui_scripts/fonts/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace markup_draw_detail {

using fonts::Definition;
using fonts::Font;

constexpr uint32_t kBounds = 0x8484BC10u, kBoundsGuard = 0x8484BC50u;
constexpr uint32_t kHalf = 0x82000AD8u, kModeTwo = 0x8200E1E4u, kModeFour = 0x8200D9C8u, kModeEight = 0x82004B1Cu;
constexpr uint32_t kMarkupZero = 0x82000AA0u;
constexpr uint32_t kTabReference = 0x82005318u;
constexpr uint32_t kMarkupLaneMask = 0x8200DB80u;
// Address of two more bytes for the control set, read from the guest's image at each draw.
constexpr uint32_t kControlSetExtra = 0x82028EF9u;
constexpr uint32_t kMarkupUIRoot = 0x847FAF4Cu, kRootFonts = 136, kFontOwner = 52;
constexpr uint32_t kNoOwnerFormat = 0x82028ECCu, kNoFontFormat = 0x82028E64u;
constexpr uint32_t kPagedType = 1;
constexpr uint8_t kGroupBreak = 0x01, kFontSwitch = 0x02, kAlign = 0x03, kTab = 0x04, kHalfLine = 0x05;
constexpr uint8_t kLineFeed = 0x0A;
// A font switch or alignment byte is followed by four operand bytes, read as one 32-bit id.
constexpr uint32_t kOperand = 4;

// The alignment ids and the modes they select.
struct AlignId {
  // An id that is not in the table leaves the current mode as it was.
  uint32_t id, mode;
};
constexpr AlignId kAlignIds[] = {{0x4CF20ADCu, 3}, {0xCAAB42DFu, 4}, {0x8AAA622Fu, 5}, {0xB0082CA2u, 6},
                                 {0x4EFDDBA5u, 7}, {0xBF210E50u, 8}, {0x439EB7A4u, 9}};

// One pass over one text. Run copies the arguments out of the registers and Runs cuts the text at
// control bytes, while Control changes the definition, mode, line or tab count that the next run
// is placed with. The tab count and the line-start flag get their first values from the member
// initialisers and not from Run, so each draw needs a new object.
class MarkupDraw {
 public:
  MarkupDraw(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t draw_text, uint32_t set,
             uint32_t width_word)
      : call_(call), ctx_(ctx), base_(base), draw_text_(draw_text), set_(set), width_word_(width_word) {}

  uint32_t Run() {
    const uint32_t guard = vela::Load32(base_, GA(kBoundsGuard));
    // Bit 0 of the guard is set on the first draw; its other bits are kept.
    if ((guard & 1) == 0) vela::Store32(base_, GA(kBoundsGuard), guard | 1);
    // The arguments are read before anything is drawn, because the drawing puts its own values
    // into f1 to f4 of the same context.
    font_ = ctx_.r3.u32;
    uint32_t text = ctx_.r4.u32;
    // The width goes through single precision, so 16777217 becomes 16777216.
    box_width_ = double(float(double(ctx_.r5.u32)));
    colours_ = ctx_.r6.u32;
    colour_count_ = ctx_.r7.s32;
    const int32_t horizontal = ctx_.r8.s32;
    vertical_ = ctx_.r9.s32;
    scale_ = ctx_.f1.f64;
    kh_ = vela::LoadFloat(base_, GA(kHalf));
    kc_ = vela::LoadFloat(base_, GA(kModeTwo));
    ka_ = vela::LoadFloat(base_, GA(kModeFour));
    kb_ = vela::LoadFloat(base_, GA(kModeEight));
    zero_ = vela::LoadFloat(base_, GA(kMarkupZero));
    start_definition_ = vela::Load32(base_, font_ + Font::record);
    SetDefinition(start_definition_);
    // The argument selects only modes 0, 1 and 2; the others are reached through an alignment byte
    // in the text.
    mode_ = horizontal == 1 ? 2 : horizontal == 2 ? 0 : 1;
    // Left, right and top start at the origin and only widen from there. A null text therefore
    // gives a quad with every corner at the origin.
    line_y_ = pen_ = left_ = right_ = top_ = bottom_ = zero_;
    colour_at_ = colours_;
    colour_left_ = colour_count_;
    if (text != 0) Runs(text);
    WriteBounds();
    vela::Store32(base_, font_ + Font::record, start_definition_);
    return GA(kBounds);
  }

 private:
  void SetDefinition(uint32_t definition) {
    definition_ = definition;
    // The height byte is signed: 0xF0 is read as -16.
    height_ = int8_t(vela::Load8(base_, definition + Definition::design_height));
  }

  int32_t Measure(uint32_t text) {
    // The call is given two adjacent result words; only the first, the width, is used here.
    call_(addr::FontDefinition_Measure, {definition_, text, width_word_, width_word_ + 4});
    return vela::LoadS32(base_, width_word_);
  }

  // The colour cursor moves by entries; it stops at the array's last entry, so that the drawing always has
  // one to take.
  void AdvanceColours(uint32_t entries) {
    if (colour_left_ <= 0) return;
    // With 5 entries left of 5, a step of 3 leaves the cursor at entry 3 with 2 left, and a step
    // of 5 puts it on entry 4 with 1 left. A count that starts above zero thus never falls below
    // 1.
    if (int64_t(entries) >= int64_t(colour_left_)) {
      colour_at_ = colours_ + 4 * uint32_t(colour_count_ - 1);
      colour_left_ = 1;
      return;
    }
    colour_at_ += 4 * entries;
    colour_left_ -= int32_t(entries);
  }

  // The control byte at c; false when the text ends inside its operand.
  bool Control(uint32_t c, uint32_t& text) {
    const uint8_t byte = vela::Load8(base_, c);
    if (byte == kFontSwitch || byte == kAlign) {
      for (uint32_t i = 1; i <= kOperand; ++i) {
        // The bytes are tested one by one so that nothing past the terminator is read; an operand
        // therefore can't contain a zero byte.
        if (vela::Load8(base_, c + i) == 0) return false;
      }
      const uint32_t id = vela::Load32(base_, c + 1);
      if (byte == kFontSwitch) {
        SwitchFont(id);
      } else {
        for (const AlignId& a : kAlignIds) {
          if (a.id == id) mode_ = a.mode;
        }
        // Set even for an unknown id: the next run is placed afresh by LineStart.
        line_start_ = true;
      }
      text = c + 1 + kOperand;
      AdvanceColours(1 + kOperand);
      return true;
    }
    if (byte == kTab) {
      // Tabs only add up here; the next run that is drawn uses them, even if a line break comes in
      // between.
      ++tabs_;
    } else if (byte == kHalfLine) {
      // The halving is done in integers, so a height of 15 moves the line by 7.
      line_y_ = AddS(line_y_, double(float(double(height_ / 2))));
      line_start_ = true;
    } else if (byte == kLineFeed) {
      line_y_ = AddS(line_y_, double(height_));
      line_start_ = true;
    }
    // A group break, or any other byte without a case above, is just stepped over, together with
    // its colour entry.
    text = c + 1;
    AdvanceColours(1);
    return true;
  }

  void SwitchFont(uint32_t id) {
    const uint32_t root = vela::Load32(base_, GA(kMarkupUIRoot));
    const uint32_t fonts = root != 0 ? vela::Load32(base_, root + kRootFonts) : 0;
    const uint32_t owner = fonts != 0 ? vela::Load32(base_, fonts + kFontOwner) : 0;
    // Without an owner the current definition stays in use, whereas an id that isn't found goes
    // back to the starting font.
    if (owner == 0) {
      call_(addr::DebugLogPrintA, {GA(kNoOwnerFormat)});
      return;
    }
    const uint32_t entry = call_(addr::UIFont_Lookup, {owner, id, kPagedType});
    uint32_t font = entry != 0 ? vela::Load32(base_, entry) : 0;
    if (font == 0) {
      call_(addr::DebugLogChannelPrint, {GA(kNoFontFormat), id});
      font = font_;
    }
    SetDefinition(font == font_ ? start_definition_ : vela::Load32(base_, font + Font::record));
  }

  void Runs(uint32_t text) {
    for (;;) {
      uint32_t c = Text_FindAnyOf(base_, text, set_);
      // A control byte right at the start has no run before it, so it is handled without measuring
      // or drawing.
      if (c != 0 && c == text) {
        if (vela::Load8(base_, c) == kGroupBreak) {
          text = c + 1;
          AdvanceColours(1);
        } else if (!Control(c, text)) {
          return;
        }
        continue;
      }
      // Nothing is left after the last control byte: the text ends without another run.
      if (c == 0 && vela::Load8(base_, text) == 0) return;
      const uint8_t ended_by = c != 0 ? vela::Load8(base_, c) : 0;
      // The zero ends the run for the measuring and the drawing; the byte is kept in ended_by
      // until both are done.
      if (c != 0) vela::Store8(base_, c, 0);
      // The measuring.
      int32_t tab_reference = 0;
      if (tabs_ != 0) tab_reference = Measure(GA(kTabReference));
      const int32_t advance = Measure(text);
      int32_t group = advance;
      // A line is placed by the width of its whole group: stretches of 30 and 20 give group 50,
      // while advance stays 30 for this run alone.
      if (ended_by == kGroupBreak) group = WrapAdd(group, GroupWidth(c + 1));
      // Each tab is worth eight widths of the reference text: 2 tabs with a reference of 5 give
      // 80.
      const double t = double(float(double(WrapMul(WrapMul(tabs_, 8), tab_reference))));
      double a = double(float(double(advance)));
      double w = double(float(double(group)));
      const double h = double(height_);
      const double v = vertical_ == 1 ? MulS(-h, kh_) : vertical_ == 2 ? -h : zero_;
      // The placing.
      double tab_offset;
      if (line_start_) {
        line_start_ = false;
        // At a line start the tabs count as part of the width, so no separate offset is added to x
        // below.
        w = AddS(w, t);
        a = AddS(a, t);
        tab_offset = zero_;
        pen_ = LineStart(w, t);
      } else {
        tab_offset = t;
      }
      const double x = AddS(tab_offset, pen_), y = AddS(line_y_, v);
      // The drawing and the bounds.
      if (colours_ != 0 && colour_left_ > 0) {
        ctx_.f1.f64 = x;
        ctx_.f2.f64 = y;
        ctx_.f3.f64 = scale_;
        ctx_.f4.f64 = scale_;
        call_.At(draw_text_, {definition_, text, colour_at_, uint64_t(int64_t(colour_left_))});
      }
      left_ = std::min(left_, x);
      top_ = std::min(top_, y);
      pen_ = mode_ == 0 ? SubS(pen_, AddS(tab_offset, a)) : AddS(x, a);
      right_ = std::max(right_, pen_);
      // Bottom is set and not widened: it follows the latest run.
      bottom_ = AddS(AddS(line_y_, v), h);
      tabs_ = 0;
      if (c == 0) return;
      const uint32_t n = c - text;
      // The byte must be back before Control, which reads it from the text to choose its case.
      vela::Store8(base_, c, ended_by);
      // There is one colour entry per text byte: for a run of 3, 3 are skipped here and the
      // control byte's own in Control.
      AdvanceColours(n);
      if (!Control(c, text)) return;
    }
  }

  // The widths of the stretches that follow a group break, up to the stretch that ends at another control byte or
  // at the end of the text; each stretch's end is 0 while it is measured.
  int32_t GroupWidth(uint32_t stretch) {
    int32_t sum = 0;
    for (;;) {
      const uint32_t end = Text_FindAnyOf(base_, stretch, set_);
      const uint8_t byte = end != 0 ? vela::Load8(base_, end) : 0;
      if (end != 0) vela::Store8(base_, end, 0);
      // The current definition fits every stretch, because a font switch ends the group. Runs
      // comes to these stretches again later and measures each for its own advance.
      sum = WrapAdd(sum, Measure(stretch));
      if (end == 0) return sum;
      vela::Store8(base_, end, byte);
      if (byte != kGroupBreak) return sum;
      stretch = end + 1;
    }
  }

  // The pen's x for a new line. The width w already holds the tabs, so t is needed only where the
  // line isn't shifted by its width. In mode 9 a box of 200 and a width of 60 start the line at
  // 140.
  double LineStart(double w, double t) const {
    switch (mode_) {
      case 0: return -w;
      case 2: return MulS(w, kc_);
      case 4: return SubS(MulS(box_width_, ka_), MulS(w, kh_));
      case 5: return SubS(MulS(box_width_, kh_), w);
      case 6: return SubS(MulS(box_width_, kh_), MulS(w, kh_));
      case 7: return MulS(box_width_, kh_);
      case 8: return SubS(MulS(box_width_, kb_), MulS(w, kh_));
      case 9: return SubS(box_width_, w);
      default: return t;  // modes 1 and 3
    }
  }

  void WriteBounds() {
    // The corners go left-top, right-top, left-bottom, right-bottom.
    const double xs[4] = {left_, right_, left_, right_};
    const double ys[4] = {top_, top_, bottom_, bottom_};
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t vertex = GA(kBounds) + 16 * k;
      const float lanes[4] = {float(xs[k]), float(zero_), float(zero_), float(zero_)};
      for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t mask = vela::Load32(base_, GA(kMarkupLaneMask) + 4 * i);
        uint32_t chosen;
        __builtin_memcpy(&chosen, &lanes[i], 4);
        const uint32_t old = vela::Load32(base_, vertex + 4 * i);
        // Bits outside the lane's mask keep what the quad held before.
        vela::Store32(base_, vertex + 4 * i, (chosen & mask) | (old & ~mask));
      }
      // The y goes in last, since the masked store above also writes this word.
      vela::StoreFloat(base_, vertex + 4, float(ys[k]));
    }
  }

  Caller& call_;
  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint32_t draw_text_, set_, width_word_;
  uint32_t font_ = 0, start_definition_ = 0, definition_ = 0, colours_ = 0, colour_at_ = 0;
  int32_t colour_count_ = 0, colour_left_ = 0, vertical_ = 0, height_ = 0, tabs_ = 0;
  uint32_t mode_ = 1;
  bool line_start_ = true;
  double box_width_ = 0, scale_ = 0, kh_ = 0, kc_ = 0, ka_ = 0, kb_ = 0, zero_ = 0;
  double line_y_ = 0, pen_ = 0, left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace markup_draw_detail

// The terminator is tested before the set, so it never counts as a match; with an empty set the
// answer is 0. The earliest place in the text wins, whatever the order of the set.
uint32_t Text_FindAnyOf(const uint8_t* base, uint32_t text, uint32_t set) {
  for (uint32_t at = text;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0) return 0;
    for (uint32_t s = set;; ++s) {
      const uint8_t b = vela::Load8(base, s);
      if (b == 0) break;
      if (b == c) return at;
    }
  }
}

uint32_t PagedFont_DrawMarkup(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t draw_text) {
  using namespace markup_draw_detail;
  const StackFrame<0x50> frame(ctx, base, 32);
  // The control set takes the first 8 bytes of the frame's locals and the two result words of the
  // measuring start at 16, so they don't overlap.
  const uint32_t set = frame.Local(0), width_word = frame.Local(16);
  // A line feed cuts the text only if it is one of the two bytes loaded here. The closing zero
  // ends the set for Text_FindAnyOf.
  const uint8_t bytes[8] = {kFontSwitch, kAlign, kGroupBreak, kTab, kHalfLine,
                            vela::Load8(base, GA(kControlSetExtra)), vela::Load8(base, GA(kControlSetExtra) + 1), 0};
  for (uint32_t i = 0; i < 8; ++i) vela::Store8(base, set + i, bytes[i]);
  MarkupDraw draw(call, ctx, base, draw_text, set, width_word);
  return draw.Run();
}

}  // namespace guest
