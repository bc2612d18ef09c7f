// The lumo launcher kit: a full-window launcher drawn with Dear ImGui. The program describes its launcher in one
// LauncherConfig (title and header, sponsor, colours, fonts, settings store, pages, hooks) and moves it into a
// Launcher, which draws the whole window once per ImGui frame. Pages draw their bodies through the widget context
// Ui, whose setting rows read and write the settings store by key.
//
// Lengths are scaled pixels: the number times the UI scale s, which follows ImGui's font scaling. Every text the
// player sees passes through the process-wide translator (Tr) when it is drawn; ImGui identifiers ("##...") and
// settings keys never do. Everything here runs on the UI thread, inside the host's ImGui frame.
#pragma once

#include <imgui.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/kit_keys.h"

namespace lumo {

class Launcher;
class SettingsStore;
class Task;
class Ui;

// --- Translation and colours -------------------------------------------------------------------------------------

using Translator = const char* (*)(const char* text);

// Installs the text translator; null removes it.
void SetTranslator(Translator translator);
// The translator's text for `text`; the text itself without a translator, and null for null.
const char* Tr(const char* text);

// The translated label with an ImGui identity of its own ("label###id"): a control whose label changes (Install
// becoming Reinstall, a key's name after a rebind) keeps its identity, and with it the keyboard's focus.
std::string StableLabel(const char* label, const char* id);

// The colour with its alpha multiplied by `factor`, packed.
ImU32 ColorWithAlpha(const ImVec4& color, float factor);

struct Theme {
  ImVec4 background;
  ImVec4 panel;
  ImVec4 control;
  ImVec4 control_hovered;
  ImVec4 control_active;
  ImVec4 popup;
  ImVec4 accent;
  ImVec4 accent_hovered;
  ImVec4 on_accent;
  ImVec4 text;
  ImVec4 text_dim;
  ImVec4 separator;
  ImVec4 border;
  ImVec4 ok_fill;
  ImVec4 warning_fill;
  ImVec4 ok;
  ImVec4 warning;
};
constexpr int kThemeColorCount = 17;
static_assert(sizeof(Theme) == kThemeColorCount * sizeof(ImVec4), "the slots are read as one array");

Theme DefaultTheme();  // navy with a green accent
Theme OceanTheme();    // blue with an amber accent
Theme EmberTheme();    // charcoal with a red accent
// The base with a new accent; the hovered accent and the colour drawn on the accent follow from it.
Theme WithAccent(const Theme& base, const ImVec4& accent);

struct Fonts {
  ImFont* body = nullptr;
  ImFont* bold = nullptr;
  ImFont* heading = nullptr;
  float base_size = 18.0f;  // unscaled pixels
};

// Segoe UI regular, semibold and bold from the system's fonts folder, added to ImGui's atlas at `size`; missing
// files fall back to ImGui's default font. The body font becomes ImGui's default font.
Fonts LoadSystemFonts(float size);

// --- Configuration -------------------------------------------------------------------------------------------------

struct SubtitleSegment {
  std::string text;
  std::string url;  // empty: plain text
};

struct HeaderContext {
  ImDrawList* draw_list = nullptr;
  ImVec2 min;
  ImVec2 max;
  float time = 0.0f;
  float scale = 1.0f;
  const Theme* theme = nullptr;
};

struct PlayCheck {
  bool ok = true;
  std::string message;
  int page = -1;  // page to show, -1 for none
};

struct PromptButton {
  std::string label;
  bool primary = false;   // accent colours
  bool proceeds = false;  // continues towards starting the game; sits in the top row
  std::function<void()> action;
  // Drops what the player has (settings, a typed text): a question with such a button opens with the focus on a
  // button that keeps it, so that Enter, Enter destroys nothing.
  bool destructive = false;
};

struct Prompt {
  std::string title;
  std::vector<std::string> lines;  // one paragraph each
  std::string note;
  std::vector<PromptButton> buttons;
};

struct ChoiceOption {
  std::string value;  // stored in the settings
  std::string label;  // shown
};

struct InfoPair {
  std::string label;
  std::string value;
};

struct Page {
  std::string title;  // sidebar label, page heading and lookup key
  std::string description;
  std::function<void(Ui&)> draw;
  std::function<bool()> badge;          // true shows a dot on the sidebar entry
  std::function<ImTextureID(int)> icon;  // icon for a size in device pixels; 0 for none
};

struct LauncherConfig {
  std::string title;
  std::string subtitle = "PC PORT   \xC2\xB7   LAUNCHER";
  std::vector<SubtitleSegment> subtitle_segments;
  ImTextureID header_logo = 0;
  std::function<void(const HeaderContext&)> header_painter;
  bool header_left_glow = true;
  bool header_bottom_fade = true;
  ImVec4 subtitle_color = ImVec4(1, 1, 1, 1);
  bool has_subtitle_color = false;
  ImU32 title_shadow_color = 0x96000000;
  std::string sponsor_label;
  std::string sponsor_url;  // empty hides every sponsor element
  ImTextureID sponsor_icon = 0;
  Theme theme = DefaultTheme();
  Fonts fonts;
  SettingsStore* settings = nullptr;  // not owned; must outlive the launcher
  std::vector<Page> pages;
  int initial_page = 0;
  std::function<PlayCheck()> play_check;
  std::function<bool()> on_save;
  // After a save: a sentence to show instead of "Settings saved." (after a failed one, instead of "Could not save
  // the settings."), or empty for that text.
  std::function<std::string()> save_notice;
  std::function<void()> on_reset;
  std::function<void(std::string_view)> spare_hook;
  std::function<std::optional<Prompt>()> before_play;
  std::vector<std::string> tracked_keys;
  std::string key_hints = "Enter  Play        Esc  Quit        Ctrl+S  Save";
  std::string footer_note = "Settings are saved when you press Play.";
  bool save_on_play = true;
};

// --- Widgets -------------------------------------------------------------------------------------------------------

enum class StatusKind { Ok = 0, Warning = 1, Busy = 2 };

struct AchievementItem {
  ImTextureID icon = 0;
  std::string name;
  std::string description;
  std::string locked_description;  // shown instead of the description while locked, when not empty
  int points = 0;
  bool unlocked = false;
};

// The widget context a page draws with. The launcher owns exactly one and hands it to every page's draw.
class Ui {
 public:
  explicit Ui(Launcher& owner) : launcher(owner) {}
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // Row mechanics.
  void BeginRow();
  void DrawRowLabel(const char* label, const char* description, float label_size, const ImVec4* label_color);
  void Row(const char* label, const char* description);
  void RowLabel(const char* label, const char* description);
  void AccentRow(const char* label, const char* description);
  void RowControl();
  void EndRows();
  void DrawRowSeparators();
  void ResetRows();
  void ResetRowBounds();
  void MarkRowSeparator();
  // A line of text drawn in the page body, in the body's own coordinates (0 at its top however it is scrolled).
  struct TextLine {
    float top = 0.0f;
    float bottom = 0.0f;
  };
  // Notes the lines of the text item just drawn, when it was drawn in the page body; the page can keep its
  // scroll out of them (see `TextLines`).
  void NoteTextLines();
  // The lines of text noted in the page body so far in this frame.
  const std::vector<TextLine>& TextLines() const { return text_lines; }

  // Setting rows; each returns true in the frame it wrote a new value.
  int Segmented(const char* id, const std::vector<std::string>& labels, int selected);
  bool ChoiceRow(const char* label, const char* description, const char* key, const std::string& default_value,
                 const std::vector<ChoiceOption>& options, int max_segments);
  bool ComboRow(const char* label, const char* description, const char* key, const std::string& default_value,
                const std::vector<ChoiceOption>& options);
  bool ToggleRow(const char* label, const char* description, const char* key, bool default_value,
                 const char* off_label, const char* on_label);
  bool IntSliderRow(const char* label, const char* description, const char* key, int default_value, int minimum,
                    int maximum, const char* format, int step);
  bool FloatSliderRow(const char* label, const char* description, const char* key, float default_value,
                      float minimum, float maximum, const char* format);
  bool TextRow(const char* label, const char* description, const char* key, const char* hint);
  void InfoRow(const char* label, const char* value);
  void InfoGrid(const std::vector<InfoPair>& pairs);

  // Buttons.
  bool AccentButton(const char* label, const ImVec2& size = ImVec2(0, 0));
  bool ButtonRow(const char* label, const char* description, const char* button_label, bool accent);
  // A row whose button asks `question` before it does anything; true in the frame the question was confirmed.
  // A destructive confirmation (the default) opens the question with the focus on the cancel button.
  bool ConfirmButtonRow(const char* label, const char* description, const char* button_label, const char* question,
                        const char* confirm_label, const char* cancel_label, bool destructive = true);
  // The question of a confirmation, as a modal popup named `popup_id` that the caller opens with ImGui::OpenPopup:
  // the question, then the confirm button (accent colours) and the cancel button on one line; Escape cancels.
  // When `destructive`, the focus starts on the cancel button. True in the frame the confirm button was chosen.
  bool ConfirmQuestion(const char* popup_id, const char* question, const char* confirm_label,
                       const char* cancel_label, bool destructive);
  void FolderRow(const char* label, const char* description, const char* button_label, const std::string& path);
  std::optional<Key> KeyCapture(const char* id, const char* current_key_name, float width);
  std::optional<Key> KeyCaptureRow(const char* label, const char* description, const char* current_key_name);

  // Text.
  void Section(const char* title);
  bool CollapsingSection(const char* title, bool open_by_default);
  void Paragraph(const char* text);
  void Note(const char* text);
  void Spacing(float units);
  void Link(const char* text, const std::string& url);

  // Cards.
  void StatusCard(StatusKind kind, const char* title, const char* detail, float progress);
  bool TaskProgress(Task& task);
  void SponsorCard(const char* text, const char* note);
  void AchievementSummary(int unlocked, int total, int points, int total_points);
  void AchievementCard(const AchievementItem& item, float width);
  void AchievementGrid(const std::vector<AchievementItem>& items, int max_columns);

  // Start-up and reset rows.
  bool StartupRow(const char* key);
  bool ResetSettingsRow();

  void ShowStatus(const std::string& message, double seconds);

  Launcher& launcher;
  float scale = 1.0f;        // s
  float pixel_scale = 1.0f;  // px
  bool rows_open = false;
  int rows_counter = 0;
  float row_top = 0.0f;
  float row_left = 0.0f;
  float row_right = 0.0f;
  std::vector<float> row_separators;
  std::vector<TextLine> text_lines;
  ImGuiID text_window = 0;  // the page body, where `text_lines` are noted
  std::string capture_id;  // empty while no key binding captures
  int capture_frame = 0;
  bool capture_shows_ring = false;  // the capture began with the binding's focus ring showing
};

const ImVec4* LauncherUi_Colors(const Ui& ui);  // kThemeColorCount colours in slot order
const Fonts& LauncherUi_Fonts(const Ui& ui);
SettingsStore* LauncherUi_Settings(const Ui& ui);

// Whether the launcher shows at start-up: forced, not skippable, Shift held, or the store's `key` (default on).
bool ShouldShowLauncher(const SettingsStore* store, std::string_view key, bool may_skip, bool force);

// Draws `text` at `pos`; with a url it is a link that opens it. Returns the text's width.
float DrawLink(ImDrawList* draw_list, const char* id, const ImVec2& pos, ImFont* font, float font_size, ImU32 color,
               const char* text, const std::string& url);
// The sponsor's pink pill button (no visible ImGui label; icon and label drawn centred). True when pressed.
bool DrawSponsorButton(const char* id, const std::string& label, const std::string& url, ImTextureID icon,
                       const ImVec2& pos, const ImVec2& size, ImFont* font, float font_size, float scale);
// Width of the sponsor button for a label width and font size.
float SponsorButtonWidth(bool has_icon, float label_width, float font_size, float scale);

// --- The launcher window --------------------------------------------------------------------------------------------

enum class FrameResult { Running = 0, Play = 1, Quit = 2 };

struct KeyHint {
  std::string_view key;
  std::string_view text;
};

// Hints are separated by runs of three or more spaces; a hint's key ends at its first run of two spaces.
std::vector<KeyHint> ParseKeyHints(std::string_view hints);
// A new line after every ". "; the period stays with its sentence.
std::vector<std::string_view> SplitSentences(std::string_view text);
// The footer status in at most two lines of `width` (the font at `size`), broken between words; a text that does
// not fit in two lines runs on in the second, which the footer cuts at the buttons.
std::vector<std::string_view> WrapFooterStatus(std::string_view text, ImFont* font, float size, float width);
// Draws the hints from (x0, cy); with no draw list only measures. Returns their width.
float DrawKeyHints(ImDrawList* draw_list, const std::vector<KeyHint>& hints, const Fonts& fonts, const Theme& theme,
                   const ImVec2& start, float scale);

class Launcher {
 public:
  explicit Launcher(LauncherConfig config);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // One frame; call once per ImGui frame between the host's NewFrame and Render.
  FrameResult Frame();
  void ShowStatus(const std::string& message, double seconds);
  void SelectPage(int index);
  int FindPage(std::string_view title) const;

  // Saves the store (and runs on_save) and tells the outcome in the footer.
  bool Save();
  // True when the game may start now.
  bool TryPlay();
  void ShowPrompt(Prompt prompt);
  bool HasUnsavedChanges() const;
  // A tracked setting differs from its value when the launcher opened or was last saved.
  bool TrackedSettingChanged(std::string_view key) const;
  // A tracked setting counts as unchanged at the value it holds now: the program changed it by a rule of its own,
  // not the player, and Quit does not ask about it.
  void TakeAsUnchanged(std::string_view key);
  void InvokeHook(std::string_view argument);
  // PLAY takes the keyboard's focus when it is next drawn (and no question is open then), its ring showing when a
  // ring showed where the focus was: what ended (an install) tells the player to press Play.
  void FocusPlay();

  LauncherConfig config;
  Ui ui;
  float ui_scale = 1.0f;
  float pixel_density = 1.0f;
  float density_override = 0.0f;
  int current_page = 0;
  int pending_page = -1;
  bool play_requested = false;
  bool quit_requested = false;
  std::string status_text;
  double status_until = 0.0;
  bool nav_saved = false;
  int saved_nav_flags = 0;
  std::optional<Prompt> prompt;
  bool prompt_pending_open = false;
  bool prompt_confirmed = false;
  std::vector<std::string> tracked_values;
  int autoplay_frames = -1;

 private:
  void DrawHeader(const ImVec2& pos, float width, float height);
  void DrawSidebar(const ImVec2& size);
  void DrawContent(const ImVec2& size);
  void DrawFooter(const ImVec2& pos, float width, float height);
  // The ring that came to a control of the page body out of view scrolls it into view (called in the body).
  void BringTheRingIntoView();
  void DrawPlayButton(const ImVec2& size, bool ready);
  void HandleShortcuts();
  void DrawPrompt();
  void DrawPanelFrame(const ImVec2& size);
  bool SaveQuietly();

  // Shortcuts stay off for the rest of a frame in which a key capture or a popup was active at its start, so the
  // Escape or Enter that ends them does not also quit or play.
  bool capture_at_frame_start_ = false;
  bool popup_at_frame_start_ = false;
  // Right (arrow, d-pad or stick) was asked for in the page list: the page's first control takes the focus.
  bool focus_page_body_ = false;
  // A direction was pressed while nothing had the focus, or the focused control is gone: the open page's entry
  // takes the focus, and shows it.
  bool focus_current_entry_ = false;
  // The focused control found gone at the end of the last frame, 0 for none.
  ImGuiID gone_control_ = 0;
  // FocusPlay was asked for, and whether the ring shows there.
  bool focus_play_ = false;
  bool focus_play_ring_ = false;
  // The ImGui identities of the open page's scrolling body and of PLAY, as last drawn.
  ImGuiID page_body_window_ = 0;
  ImGuiID play_id_ = 0;
  // The control of the page body whose ring was last brought into view (0 while no ring shows): a ring that comes
  // to a control is brought into view once, and a later wheel scroll away from it is left alone.
  ImGuiID ring_brought_into_view_ = 0;
};

}  // namespace lumo
