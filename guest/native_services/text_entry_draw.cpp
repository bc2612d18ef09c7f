// The text-entry window's frame drawing: the field with its border, the pulsing caret, the highlight of the
// characters still being composed, and below them the on-screen key grid (pad input) or the input-mode bar
// (keyboard input), all drawn as the native screens' filled rectangles and sprites.
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "guest/native_services/text_entry_text.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_draw {

using namespace native_services_text_entry;

// Float constants (doubles where named so).
constexpr uint32_t kScale = 0x82000A30u, kDepthStep = 0x82004B84u;
constexpr uint32_t kBorderWidth = 0x82004EA4u, kBorderHeight = 0x82004B44u;
// kFieldHeight is also the sideways step between the first icons of the mode bar, so changing it
// moves those icons too.
constexpr uint32_t kFieldWidth = 0x82004EA0u, kFieldHeight = 0x82000CE0u;
// kCaretOffsetY serves twice in DrawCaret: as the caret's drop below the field position and as the
// caret's width.
constexpr uint32_t kCaretOffsetX = 0x82000C3Cu, kCaretOffsetY = 0x82000BFCu;
constexpr uint32_t kCaretDepthDouble = 0x82004E98u, kPhaseScaleDouble = 0x82004E90u, kPhaseDivisorDouble = 0x82004E88u;
constexpr uint32_t kAlphaScale = 0x82004E84u, kAlphaBase = 0x82000CE8u;
constexpr uint32_t kHighlightRaise = 0x82004E80u, kHighlightHeight = 0x82000AE0u;
// kHighlightHeight is also the margin, left and up, by which TextEntry_DrawModeBar shifts its
// background.
constexpr uint32_t kHighlightDepthDouble = 0x82004E78u, kUnderlineDepthDouble = 0x82004E70u;
constexpr uint32_t kUnderlineHeight = 0x82001A20u, kKeyCell = 0x82000AE8u;
constexpr uint32_t kGridPanelWidth = 0x82000CD8u, kGridPanelHeight = 0x82000CD4u;
constexpr uint32_t kBarWidth = 0x82003540u, kBarHeight = 0x82004B14u;
constexpr uint32_t kBarStepA = 0x82004E68u, kBarStepB = 0x82000C44u, kBarStepC = 0x82004BA8u;

// Colours.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kUnderlineColour = 0x8000FFFFu;
constexpr uint32_t kSelectedColour = 0x60FFFF00u, kModeKeyColour = 0x6000FF00u;

// Game data: key-cap sprites, mode-bar icons, the four key-cap overlay lists.
constexpr uint32_t kKeyCapSprites = 0x83A27BD8u, kBarIcons = 0x83A27CA8u, kSpriteSize = 12;
// Each list is a run of byte pairs, key number then sprite number, in rising order of key number.
constexpr uint32_t kOverlayKatakana = 0x83A27E24u, kOverlayHiragana = 0x83A27E34u;
constexpr uint32_t kOverlayLettersShifted = 0x83A27E44u, kOverlayLetters = 0x83A27E54u;

// 360 / 9 gives a pulse of 40 draws: 9, 18 and so on to 351, then 0.
constexpr int16_t kPhaseStep = 9, kPhaseTurn = 360;
constexpr uint32_t kLoweredKey = 70;
// Key numbers, used as indexes into the grid's key records when HighlightKey marks the active
// width and layout.
constexpr uint32_t kWidthKeyTwoByte = 0, kWidthKeySingle = 1;
constexpr uint32_t kLayoutKeyHiragana = 2, kLayoutKeyKatakana = 3, kLayoutKeyShifted = 4, kLayoutKeyLetters = 5;
constexpr uint32_t kIconSingle = 0, kIconDouble = 1, kIconRomaji = 2, kIconKanaKeys = 3, kIconHiragana = 4;
constexpr uint32_t kIconKatakana = 5, kIconCapsLock = 6, kIconLetters = 7, kIconBlank = 8;

// A position triple in the routine's locals.
class Position {
 public:
  // Holds only the guest address of the triple, so the stack frame that owns the local must
  // outlive the object.
  Position(uint8_t* base, uint32_t at) : base_(base), at_(at) {}
  uint32_t at() const { return at_; }
  double x() const { return vela::LoadFloat(base_, at_); }
  double y() const { return vela::LoadFloat(base_, at_ + 4); }
  double z() const { return vela::LoadFloat(base_, at_ + 8); }
  // The arguments are worked out before the first store, so a caller may pass values derived from
  // x(), y() and z() of the same object.
  void Set(double x, double y, double z) {
    vela::StoreFloat(base_, at_, float(x));
    vela::StoreFloat(base_, at_ + 4, float(y));
    vela::StoreFloat(base_, at_ + 8, float(z));
  }
  void CopyFrom(uint32_t triple) { vela::GuestCopy(base_, at_, triple, 12); }

 private:
  uint8_t* base_;
  uint32_t at_;
};

// The position goes by guest address, so p must hold its final values before the call. Integers
// and floats travel in separate argument lists, with the colour as the fifth integer.
void FillRect(Caller& call, const Position& p, double width, double height, double scale, uint32_t colour) {
  call(addr::NativeDraw_FillRect, {p.at(), 0, 0, 0, colour}, {width, height, scale});
}

void Sprite(Caller& call, uint32_t sprite, const Position& p, double scale) {
  call(addr::NativeDraw_Sprite, {sprite, p.at()}, {scale});
}

double C(const uint8_t* base, uint32_t a) { return Constant(base, a); }
double D(const uint8_t* base, uint32_t a) { return DoubleConstant(base, a); }
// Rounds to single precision once, at the end of a sum done in double; rounding after each term
// could change the last bit of a depth.
double Single(double v) { return double(float(v)); }

// A cell that is not wide counts as a single one even without kCellSingle, unlike the Advance of
// the text buffer, which gives such a cell no width.
double Advance(const uint8_t* base, uint8_t flags) {
  return IsWide(flags) ? C(base, kDoubleAdvance) : C(base, kSingleAdvance);
}

// The border is drawn first, shifted by the text offsets and one depth step. The second Set takes
// the same amounts back, so the two must stay mirror images for the field to land on its own
// position.
void DrawFieldFrame(Caller& call, uint8_t* base, Position& p) {
  const double s = C(base, kScale);
  p.CopyFrom(GA(kFieldPosition));
  p.Set(SubS(p.x(), C(base, kTextOffsetX)), SubS(p.y(), C(base, kTextOffsetY)), AddS(p.z(), C(base, kDepthStep)));
  FillRect(call, p, C(base, kBorderWidth), C(base, kBorderHeight), s, kBlack);
  p.Set(AddS(p.x(), C(base, kTextOffsetX)), AddS(p.y(), C(base, kTextOffsetY)), SubS(p.z(), C(base, kDepthStep)));
  FillRect(call, p, C(base, kFieldWidth), C(base, kFieldHeight), s, kWhite);
}

// Places the caret by the character counts that TextEntry_EditBuffer leaves behind. Its display
// form counts from the first visible cell, so x follows the scrolled text; that form has to be
// built after a caret move and before this draw.
void DrawCaret(Caller& call, uint8_t* base, Position& p) {
  const int16_t cursor = Get16(base, kCursor);
  // A moved caret restarts the pulse, so it looks the same after each move. The step below still
  // runs in the same call, which makes the first phase drawn 9, not 0.
  if (cursor != Get16(base, kCursorSeen)) {
    Set16(base, kCursorSeen, cursor);
    Set16(base, kCaretPhase, 0);
  }
  const int16_t phase = int16_t((Get16(base, kCaretPhase) + kPhaseStep) % kPhaseTurn);
  Set16(base, kCaretPhase, phase);
  const uint32_t field = GA(kFieldPosition);
  const double fx = vela::LoadFloat(base, field), fy = vela::LoadFloat(base, field + 4);
  const double fz = vela::LoadFloat(base, field + 8);
  // The counts are bytes read as signed, which holds up to 127. With 3 single and 2 double
  // characters before the caret, x is the field's x plus the offset, 3 single advances and 2
  // double ones.
  const double single = double(int8_t(Get8(base, kSingleBeforeCaret)));
  const double twice = double(int8_t(Get8(base, kDoubleBeforeCaret)));
  double x = AddS(fx, C(base, kCaretOffsetX));
  x = AddS(x, MulS(single, C(base, kSingleAdvance)));
  x = AddS(x, MulS(twice, C(base, kDoubleAdvance)));
  p.Set(x, AddS(fy, C(base, kCaretOffsetY)), Single(fz - D(base, kTextDepthStep) - D(base, kCaretDepthDouble)));
  const double angle = double(phase) * D(base, kPhaseScaleDouble) / D(base, kPhaseDivisorDouble);
  // The angle is cut to a whole number before the call, and the result must be read from F1 before
  // another call replaces it.
  call(addr::ArcadeSvc_TrigOfAngleB, {uint32_t(int32_t(std::trunc(angle)))});
  const double v = AddS(MulS(C(base, kAlphaScale), call.F1()), C(base, kAlphaBase));
  // Converting a non-finite or too large double to int64_t is undefined, so such values become 0;
  // the bound lies just under 2^63.
  const int64_t alpha = std::isfinite(v) && std::fabs(v) < 9.2e18 ? int64_t(std::trunc(v)) : 0;
  // Only the low 8 bits become the top byte of the colour, over black: 0x80 gives 0x80000000, and
  // 256 would wrap to 0.
  FillRect(call, p, C(base, kCaretOffsetY), C(base, kDoubleAdvance), C(base, kScale),
           uint32_t(alpha & 0xFF) << 24);
}

// Measures the committed cells from the first visible one, then the first run of uncommitted cells
// after them, and marks that run. Later runs are not marked.
void DrawComposition(Caller& call, uint8_t* base, Position& p) {
  double before = C(base, kWidthZero), comp = C(base, kWidthZero);
  // Only the sign of the answer matters here; the scan itself starts at the first visible cell.
  if (int32_t(call(addr::TextEntry_FindFirstChar)) < 0) return;
  const int32_t count = Get16(base, kCount);
  int32_t i = Get16(base, kFirstVisible);
  for (; i < count && IsCommitted(CellFlags(base, i)); ++i) before = AddS(before, Advance(base, CellFlags(base, i)));
  if (i >= count) return;
  for (; i < count && !IsCommitted(CellFlags(base, i)); ++i) {
    comp = AddS(comp, Advance(base, CellFlags(base, i)));
    // Tested after the cell is added, so the cell that reaches the visible width is still covered.
    // TextEntry_EditBuffer stops its display text the same way, and the two should stay in step.
    if (AddS(before, comp) >= C(base, kVisibleWidth)) break;
  }
  if (comp == C(base, kWidthZero)) return;
  const uint32_t field = GA(kFieldPosition);
  const double fx = vela::LoadFloat(base, field), fy = vela::LoadFloat(base, field + 4);
  const double fz = vela::LoadFloat(base, field + 8);
  const double x = AddS(AddS(fx, C(base, kTextOffsetX)), before);
  const double y = SubS(AddS(fy, C(base, kTextOffsetY)), C(base, kHighlightRaise));
  const double s = C(base, kScale), width = MulS(s, comp);
  p.Set(x, y, Single(fz - D(base, kTextDepthStep) - D(base, kHighlightDepthDouble)));
  FillRect(call, p, width, C(base, kHighlightHeight), s, kBlack);
  // TextEntry_ConvertKanji sets this flag when it opens a conversion and clears it again when the
  // dictionary returns no candidates.
  if (Get8(base, kConversionActive) != 0) {
    p.Set(x, y, Single(fz - D(base, kTextDepthStep) + D(base, kUnderlineDepthDouble)));
    FillRect(call, p, width, C(base, kUnderlineHeight), s, kUnderlineColour);
  }
}

// The index is not checked, so k must be a valid key number.
uint32_t KeyRecord(uint32_t k) { return GA(kGridKeys) + kGridKeySize * k; }

// Column and row count in cells: column 3, row 2 lands at gx + 3 * cell * scale and gy + 2 * cell
// * scale.
void PlaceOnKey(uint8_t* base, Position& p, uint32_t k, double gx, double gy, double z) {
  const double cell = C(base, kKeyCell), s = C(base, kScale);
  const double column = double(vela::Load8(base, KeyRecord(k) + kKeyColumn));
  const double row = double(vela::Load8(base, KeyRecord(k) + kKeyRow));
  p.Set(AddS(MulS(MulS(column, cell), s), gx), AddS(MulS(MulS(row, cell), s), gy), z);
}

// Key widths are stored in cells, so a key of width 2 gets a rectangle two cells wide. p is left
// on the key afterwards.
void HighlightKey(Caller& call, uint8_t* base, Position& p, uint32_t k, double gx, double gy, double z,
                  uint32_t colour) {
  PlaceOnKey(base, p, k, gx, gy, z);
  const double width = MulS(double(vela::Load8(base, KeyRecord(k) + kKeyWidth)), C(base, kKeyCell));
  FillRect(call, p, width, C(base, kKeyCell), C(base, kScale), colour);
}

}  // namespace native_services_text_entry_draw

// No arguments: the field, caret and composition highlight, then the key grid in pad mode or the mode bar.
PPC_FUNC(TextEntry_DrawWindow) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_draw;
  Caller call(ctx, base, addr::TextEntry_DrawWindow);
  StackFrame<0x60> frame(ctx, base, 0x10);
  Position p(base, frame.Local(0));
  // Skipping the frame leaves p unset, which is fine because DrawCaret and DrawComposition each
  // set the whole triple before using it.
  if ((Mode(base) & kModeShortField) == 0) DrawFieldFrame(call, base, p);
  DrawCaret(call, base, p);
  DrawComposition(call, base, p);
  call(Get8(base, kPadMode) != 0 ? addr::TextEntry_DrawKeyGrid : addr::TextEntry_DrawModeBar);
}

// No arguments: the grid panel, the key caps of the current layout and the selected, width and layout keys.
PPC_FUNC(TextEntry_DrawKeyGrid) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_draw;
  Caller call(ctx, base, addr::TextEntry_DrawKeyGrid);
  StackFrame<0x60> frame(ctx, base, 0x10);
  Position p(base, frame.Local(0));
  const double s = C(base, kScale);
  const uint32_t grid = GA(kGridPosition);
  const double gx = vela::LoadFloat(base, grid), gy = vela::LoadFloat(base, grid + 4);
  const double gz = vela::LoadFloat(base, grid + 8);
  const double inset = MulS(C(base, kTextOffsetX), s);
  p.Set(SubS(gx, inset), SubS(gy, inset), AddS(gz, C(base, kDepthStep)));
  FillRect(call, p, C(base, kGridPanelWidth), C(base, kGridPanelHeight), s, kBlack);

  const uint16_t mode = Mode(base);
  // SoftKeyboard_KeyCode uses the same test, so the shifted caps show when the keys yield shifted
  // characters.
  const bool shifted = OneOfShiftAndCaps(mode);
  uint32_t list;
  // With kModeDirect clear, TextEntry_KeyToCode tries kana first, hence the kana caps here.
  if ((mode & kModeDirect) == 0) {
    list = (mode & kModeKatakana) != 0 ? kOverlayKatakana : kOverlayHiragana;
  } else {
    list = shifted ? kOverlayLettersShifted : kOverlayLetters;
  }
  uint32_t pair = GA(list);
  const double cell = MulS(C(base, kKeyCell), s);
  for (uint32_t k = 0; k < kKeys; ++k) {
    // The list is walked in step with the keys and moves on only at a match. For keys 2 and 5, k =
    // 2 draws the first pair and k = 5 the second; a pair out of order or repeating a key would
    // block those after it.
    if (vela::Load8(base, pair) != k) continue;
    PlaceOnKey(base, p, k, gx, gy, gz);
    // The cell is already scaled here, so this moves the cap down by exactly one grid row.
    if (k == kLoweredKey) p.Set(p.x(), AddS(p.y(), cell), p.z());
    Sprite(call, GA(kKeyCapSprites) + kSpriteSize * vela::Load8(base, pair + 1), p, s);
    pair += 2;
  }

  // The panel lies one depth step above gz, the caps at gz and the highlights one step below it,
  // which keeps the three layers apart.
  const double z = SubS(gz, C(base, kDepthStep));
  HighlightKey(call, base, p, Get8(base, kGridSelected), gx, gy, z, kSelectedColour);
  HighlightKey(call, base, p, (mode & kModeTwoByte) != 0 ? kWidthKeyTwoByte : kWidthKeySingle, gx, gy, z,
               kModeKeyColour);
  uint32_t layout;
  // Mirrors the choice of overlay list above; a new layout needs a branch in both places, or the
  // marked key and the caps disagree.
  if ((mode & kModeDirect) == 0) {
    layout = (mode & kModeKatakana) != 0 ? kLayoutKeyKatakana : kLayoutKeyHiragana;
  } else {
    layout = shifted ? kLayoutKeyShifted : kLayoutKeyLetters;
  }
  HighlightKey(call, base, p, layout, gx, gy, z, kModeKeyColour);
}

// No arguments: the mode bar's background and its icons for width, script or Caps Lock, and romaji.
PPC_FUNC(TextEntry_DrawModeBar) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_draw;
  Caller call(ctx, base, addr::TextEntry_DrawModeBar);
  StackFrame<0x60> frame(ctx, base, 0x10);
  Position p(base, frame.Local(0));
  const double s = C(base, kScale);
  p.CopyFrom(GA(kBarPosition));
  const double bx = p.x(), by = p.y(), bz = p.z();
  p.Set(SubS(bx, C(base, kHighlightHeight)), SubS(by, C(base, kHighlightHeight)), AddS(bz, C(base, kDepthStep)));
  FillRect(call, p, C(base, kBarWidth), C(base, kBarHeight), s, kBlack);
  // The background moved p to its own corner, so the bar position is loaded afresh for the icons.
  p.CopyFrom(GA(kBarPosition));
  const auto icon = [&](uint32_t n) { Sprite(call, GA(kBarIcons) + kSpriteSize * n, p, s); };
  // Drawing an icon does not move p; each step is added to the last, so the order of the advance
  // calls fixes the places.
  const auto advance = [&](uint32_t step) { p.Set(AddS(p.x(), C(base, step)), p.y(), p.z()); };
  const bool wide = Get8(base, kKanaOn) != 0;
  icon(wide ? kIconDouble : kIconSingle);
  advance(kFieldHeight);
  const uint8_t script = Get8(base, kKanaScript);
  if (script == kScriptHiragana) {
    icon(kIconHiragana);
  } else if (script == kScriptKatakana) {
    icon(kIconKatakana);
  } else {
    // A script that is neither hiragana nor katakana means letters, the only case where Caps Lock
    // shows on the bar.
    icon((Mode(base) & kModeCapsLock) != 0 ? kIconCapsLock : kIconLetters);
  }
  if (!wide) {
    // The steps add up: the second blank sits at A + B from the script icon and the third at A + B
    // + C.
    for (const uint32_t step : {kBarStepA, kBarStepB, kBarStepC}) {
      advance(step);
      icon(kIconBlank);
    }
  } else {
    advance(kFieldHeight);
    icon(Get8(base, kKanaRomaji) == 0 ? kIconKanaKeys : kIconRomaji);
  }
}

}  // namespace guest
