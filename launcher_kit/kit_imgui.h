// Drawing helpers of the launcher kit over the ImGui this host builds with (1.86): a font push with a size, the
// moving bar of a progress bar whose amount is unknown, glyph metrics for optical centring, and the fonts and
// colours the widgets fall back on.
#pragma once

#include <imgui.h>

#include <string>
#include <string_view>

#include "launcher_kit/launcher_kit.h"

namespace lumo::kit {

// Pushes `font` (null: the current font) at `size` unscaled pixels (0 keeps the current size); ImGui's global
// font scale applies on top, as for any font. Pops must pair with pushes.
void PushFont(ImFont* font, float size);
void PopFont();

// ImGui's progress bar; a negative fraction draws a segment that moves with -fraction (pass minus the time).
void ProgressBar(float fraction, const ImVec2& size, const char* overlay);

// Y0 + Y1 of the glyph "H" of `font` at `size` (the font size when the glyph is missing): text drawn at
// y = mid - result / 2 has its capital letters centred on mid.
float CapitalCentre(ImFont* font, float size);

// The keyboard and gamepad focus of the last item, drawn as ImGui draws it around its own widgets (a ring in the
// navigation colour just outside the item), for items the kit paints itself over an invisible button. Nothing
// when the item is not focused or the navigation cursor is hidden.
void FocusRing(float rounding);

// A text field that the keyboard reaches: call BeginTextField right before the ImGui text input named `label`
// (under the same identifier scope) and EndTextField with its answer right after it.
// - Characters typed while the field has the keyboard's focus (its focus ring showing) and is not open yet open it
//   and go into it: the first characters are not lost. They replace the text of a one-line field (opened from the
//   keyboard, its text is selected, as after Enter) and follow the text of a box of several lines (`several_lines`,
//   for ImGui's multi-line input).
// - Space, the key that uses the focused control, opens the field and types nothing: the field keeps its text
//   until a character is typed. A Space typed while the field is open goes into it.
// - While the field is open it is drawn open: the pressed frame colour with a border in the accent colour
//   (CheckMark), thick max(1, round(2 * scale)).
// Returns whether the field is drawn open.
bool BeginTextField(const char* label, float scale, bool several_lines = false);
void EndTextField(bool open);

// At the start of a frame, before any control is drawn: Enter or keypad Enter pressed in this frame while a control
// has the keyboard's focus with its focus ring showing, and no control is in use, uses that control as Space does
// (presses a button, opens a list, switches a toggle or a page, chooses an entry of an open list); ImGui itself
// gives Enter only to text fields, sliders and numbers, which it opens for typing. Returns whether it did.
bool EnterUsesFocusedControl();

// Right after a button of a question (a modal popup): true when Enter or keypad Enter was pressed in this frame
// while the button has the keyboard's focus with its focus ring showing, so that Enter chooses as Space does. With
// the ring hidden (the mouse was used last) Enter shows it on the focused button and chooses nothing yet.
bool EnterPressesFocusedButton();
// Right after an entry of an open drop-down list (a Selectable in a combo): the same for Enter on the entry, which
// then also closes the list, as choosing it with Space or the mouse does.
bool EnterChoosesFocusedEntry();

// True when a control has the keyboard's focus with its ring showing, yet that control was drawn neither in the
// last frame nor so far in this one: it is gone (or took another identity), so its ring shows nowhere and Enter
// or Space on it would use nothing. Ask after the controls that may hold the focus were drawn.
bool FocusedControlGone();

// Whether the last item has the keyboard's focus with its ring showing; ShowFocusRing shows the ring of the focused
// control again after something hid it.
bool FocusRingShownOnLastItem();
void ShowFocusRing();

// Pixel snapping: floor(v * px) / px.
float Snap(float v, float px);

// True for null and for "".
inline bool IsEmpty(const char* text) { return !text || !*text; }

// The colour packed.
inline ImU32 U32(const ImVec4& color) { return ImGui::ColorConvertFloat4ToU32(color); }

// The bold font, else the heading font, else the body font, else the current one.
ImFont* BoldOf(const Fonts& fonts);
// The body font, else the current one.
ImFont* BodyOf(const Fonts& fonts);

// Buttons drawn with the accent colours of the theme (Button accent, hovered and active accent_hovered, text
// on_accent) between these calls.
struct AccentColors {
  AccentColors(const Theme& theme, bool active);
  ~AccentColors();
  AccentColors(const AccentColors&) = delete;
  AccentColors& operator=(const AccentColors&) = delete;
  bool pushed;
};

// Wrapped text that breaks its lines only at blanks, and never between words that must stay together
// (vela::KeepsTogether: "28.7 kB", "2× MSAA"); ImGui's own wrap would also break after "." and ",", inside a
// figure ("0.0.|2.3"). A piece wider than a whole line is cut as ImGui cuts it. Line breaks of the text are kept.
// BreakLines gives `text` with its line breaks put in for lines at most `width` pixels wide in `font` at `size`;
// a text that fits comes back as it is.
std::string BreakLines(const ImFont* font, float size, std::string_view text, float width);
// As ImGui::TextUnformatted under the current text wrap position (none pushed: no wrap), with BreakLines' breaks.
void WrappedText(std::string_view text);
// As ImGui::TextWrapped: wraps at the window's edge when no wrap position is pushed.
void TextWrapped(std::string_view text);

}  // namespace lumo::kit
