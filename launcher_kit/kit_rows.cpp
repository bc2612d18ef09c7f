// Settings rows, buttons, key capture, text widgets and links of the launcher kit.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <imgui_internal.h>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/settings_store.h"

namespace lumo {

namespace {

using kit::IsEmpty;

const Theme& ThemeOf(const Ui& ui) { return ui.launcher.config.theme; }

ImFont* BoldOf(const Ui& ui) { return kit::BoldOf(ui.launcher.config.fonts); }

// The value shown for a key: the store's, or the default without a store.
std::string StoredValue(const Ui& ui, const char* key, const std::string& default_value) {
  const SettingsStore* store = LauncherUi_Settings(ui);
  return store ? store->Get(key, default_value) : default_value;
}

// Without a store the write is dropped silently. The rows below still return true after a change
// then, so a true result means the user chose something, not that it was kept.
void Store(const Ui& ui, const char* key, std::string value) {
  if (SettingsStore* store = LauncherUi_Settings(ui)) store->Set(key, std::move(value));
}

// Text wrapped at the window's edge in the theme's dim colour.
void DimWrappedText(const Theme& theme, const char* text) {
  // Zero as the wrap position means the right edge of the current work area. Inside a table cell
  // that is the cell's edge, so the same helper serves full-width paragraphs and value columns.
  ImGui::PushStyleColor(ImGuiCol_Text, theme.text_dim);
  ImGui::PushTextWrapPos(0.0f);
  kit::WrappedText(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// The index of the last option holding `value`, or -1.
int LastOptionWithValue(const std::vector<ChoiceOption>& options, const std::string& value) {
  // Running on to the end makes the last duplicate win: values a, b, a searched for a give 2.
  int found = -1;
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i].value == value) found = static_cast<int>(i);
  }
  return found;
}

}  // namespace

// ImGui hashes only what follows "###", so the visible text may be translated or change its state
// while the widget keeps its identity. "Browse" with id "button" becomes "Browse###button".
std::string StableLabel(const char* label, const char* id) {
  return std::string(Tr(label ? label : "")) + "###" + (id ? id : "");
}

// --- Row mechanics -------------------------------------------------------------------------------------------------

void Ui::BeginRow() {
  // The first row opens the table and later rows join it, until EndRows closes it. Callers never
  // open it themselves.
  if (!rows_open) {
    char id[32];
    // The counter gives each table of a page its own id. ResetRows starts it again at zero, so the
    // same sequence of rows gets the same ids in each pass.
    std::snprintf(id, sizeof(id), "##rows%d", rows_counter++);
    const float available = ImGui::GetContentRegionAvail().x;
    // In a narrow page the controls give the labels at least 40% of the width.
    const float control_width =
        std::min({360.0f * scale, std::max(280.0f * scale, 0.34f * available), 0.6f * available});
    // Read before BeginTable, which moves the cursor into the table. The separators need the outer
    // edges.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // On false no table may be used or ended. rows_open stays false, so the row's widgets go
    // straight into the window, and the next row tries again under a new id.
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingStretchProp, ImVec2(0, 0), 0.0f)) {
      row_top = ImGui::GetCursorPosY();
      return;
    }
    rows_open = true;
    row_separators.clear();
    row_left = cursor.x;
    row_right = cursor.x + available;
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("control", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize,
                            control_width);
  }
  ImGui::TableNextRow(0, 0.0f);
  ImGui::TableSetColumnIndex(0);
  // Lines go between rows, so the first row marks none. The line under the last row is added by
  // DrawRowSeparators.
  if (ImGui::TableGetRowIndex() > 0) MarkRowSeparator();
  // RowControl measures the height of the label block from here.
  row_top = ImGui::GetCursorPosY();
}

void Ui::DrawRowLabel(const char* label, const char* description, float label_size, const ImVec4* label_color) {
  const Theme& theme = ThemeOf(*this);
  if (!IsEmpty(label)) {
    kit::PushFont(BoldOf(*this), label_size);
    // ImGui adds the item spacing while it lays out the label, so this small gap separates the
    // label from its description and is gone again for later items.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 3.0f * scale));
    ImGui::PushStyleColor(ImGuiCol_Text, label_color ? *label_color : theme.text);
    // A label wider than its column wraps instead of running under the control.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - 8.0f * scale);
    kit::WrappedText(Tr(label));
    // Has to follow the text directly and come before PopFont: it reads the last item's rectangle
    // and the current font's line height.
    NoteTextLines();
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    kit::PopFont();
  }
  if (!IsEmpty(description)) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme.text_dim);
    kit::PushFont(nullptr, 15.0f);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - 16.0f * scale);
    kit::WrappedText(Tr(description));
    NoteTextLines();
    ImGui::PopTextWrapPos();
    kit::PopFont();
    ImGui::PopStyleColor();
  }
}

// Leaves the cursor in the control column with the next item's width set, so the caller submits
// its control straight afterwards.
void Ui::Row(const char* label, const char* description) {
  BeginRow();
  // With a frame height of 33 at scale 1 the label moves down by (33 - 17) / 2 = 8. RowControl
  // then finds the label block shorter than a control and adds no shift of its own.
  if (IsEmpty(description)) {
    // A one-line label centres on a standard control.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (ImGui::GetFrameHeight() - 17.0f * scale) / 2.0f);
  }
  DrawRowLabel(label, description, 17.0f, nullptr);
  RowControl();
}

// Stays in the label column, so a caller can add more items under the label. RowControl must
// follow to move on to the control, and it counts those items in the height.
void Ui::RowLabel(const char* label, const char* description) {
  BeginRow();
  DrawRowLabel(label, description, 17.0f, nullptr);
}

void Ui::AccentRow(const char* label, const char* description) {
  BeginRow();
  DrawRowLabel(label, description, 19.0f, &ThemeOf(*this).accent);
  RowControl();
}

void Ui::RowControl() {
  if (rows_open) {
    // The height by which the label block exceeds one control, without the spacing ImGui left
    // after its last item. A block of 60 beside a control of 30 gives d = 30, and the control
    // moves down 15 to sit at the middle. It must be computed before the column changes, since
    // that moves the cursor.
    const float d =
        ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y - row_top - ImGui::GetFrameHeight();
    ImGui::TableSetColumnIndex(1);
    if (d > 0.0f) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + d / 2.0f);
  }
  // A tiny negative width means "up to the right edge". It applies to the next item only, and is
  // set even when no table is open.
  ImGui::SetNextItemWidth(-FLT_MIN);
}

// Does nothing when no table is open, so full-width widgets call it unconditionally before they
// draw.
void Ui::EndRows() {
  if (!rows_open) return;
  ImGui::EndTable();
  rows_open = false;
  // Has to come right after EndTable, while the table is still ImGui's last item.
  DrawRowSeparators();
}

void Ui::DrawRowSeparators() {
  // Adds the closing line at the bottom of the last item, which is why both callers here end their
  // table just before.
  row_separators.push_back(ImGui::GetItemRectMax().y);
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const float px = pixel_scale;
  // Rounds the line down to a whole number of 1/px steps, but at least one. Scale 1.5 with px 2
  // gives 3 steps, a thickness of 1.5; scale 0.5 with px 1 gives 0, raised to 1.
  const float thickness = std::max(1.0f, std::floor(scale * px)) / px;
  const ImU32 color = ImGui::ColorConvertFloat4ToU32(ThemeOf(*this).separator);
  for (float y : row_separators) {
    const float top = kit::Snap(y, px);
    draw_list->AddRectFilled(ImVec2(row_left, top), ImVec2(row_right, top + thickness), color);
  }
}

void Ui::ResetRows() {
  // Only clears the flag and ends no table, so it must run while no rows table is open. The
  // current window becomes the one whose text lines are noted.
  rows_open = false;
  rows_counter = 0;
  text_lines.clear();
  text_window = ImGui::GetCurrentWindow()->ID;
}

void Ui::NoteTextLines() {
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  // Text in another window, such as a popup, has its own scroll and position and would not fit the
  // list's coordinates.
  if (window->ID != text_window) return;
  // Subtracting this turns screen positions into content positions, which stay the same while the
  // window scrolls.
  const float origin = window->Pos.y - window->Scroll.y;
  const float line = ImGui::GetTextLineHeight();
  const float bottom = ImGui::GetItemRectMax().y - origin;
  // Cuts the last item's rectangle into lines. A height of 40 with lines of 16 gives tops 0, 16
  // and 32, the last ending at 40. The half unit keeps a rounding remainder from becoming a line
  // of its own, and a line height of zero would otherwise loop forever.
  for (float top = ImGui::GetItemRectMin().y - origin; line > 0.0f && top + 0.5f < bottom; top += line) {
    text_lines.push_back({top, std::min(top + line, bottom)});
  }
}

void Ui::ResetRowBounds() {
  // Sets up the separator state from the cursor without opening a table; MarkRowSeparator and
  // DrawRowSeparators then work on it as they do for rows.
  row_separators.clear();
  row_left = ImGui::GetCursorScreenPos().x;
  row_right = row_left + ImGui::GetContentRegionAvail().x;
}

void Ui::MarkRowSeparator() {
  // The cursor sits below the cell's top padding; taking the padding off gives the boundary
  // between the two rows. The padding in force must therefore be the table's own.
  row_separators.push_back(ImGui::GetCursorScreenPos().y - ImGui::GetStyle().CellPadding.y);
}

// --- Setting rows --------------------------------------------------------------------------------------------------

int Ui::Segmented(const char* id, const std::vector<std::string>& labels, int selected) {
  // The result is the index of a newly clicked segment, or -1 for no change. Leaving early on an
  // empty list also avoids dividing by zero below.
  if (labels.empty()) return -1;
  ImGui::PushID(id);
  const float gap = 6.0f * scale;
  const int n = static_cast<int>(labels.size());
  // Equal widths after the gaps: 312 units for three segments with gaps of 6 give (312 - 12) / 3 =
  // 100.
  const float w = (ImGui::GetContentRegionAvail().x - static_cast<float>(n - 1) * gap) / static_cast<float>(n);
  std::vector<const char*> shown(labels.size());
  std::vector<float> widths(labels.size());
  float sum = 0.0f;
  float widest = 0.0f;
  for (int i = 0; i < n; ++i) {
    shown[i] = Tr(labels[i].c_str());
    widths[i] = ImGui::CalcTextSize(shown[i], nullptr, true).x;
    sum += widths[i];
    widest = std::max(widest, widths[i]);
  }
  const float needed = 2.0f * ImGui::GetStyle().FramePadding.x + widest;
  // Used when the widest label does not fit an equal share. Texts of 120, 40 and 50 with w = 100
  // average 70, so each gets 30 extra: 150, 70 and 80, again 300 in total. If the average exceeds
  // w, extra is 0 and the segments run past the available width.
  const float extra = std::max(0.0f, w - sum / static_cast<float>(n));
  int result = -1;
  for (int i = 0; i < n; ++i) {
    if (i > 0) ImGui::SameLine(0.0f, gap);
    kit::AccentColors accent(ThemeOf(*this), i == selected);
    // The index keeps segments with equal labels apart.
    ImGui::PushID(i);
    const float width = w >= needed ? w : widths[i] + extra;
    if (ImGui::Button(shown[i], ImVec2(width, 0.0f)) && i != selected) result = i;
    ImGui::PopID();
  }
  ImGui::PopID();
  return result;
}

bool Ui::ChoiceRow(const char* label, const char* description, const char* key, const std::string& default_value,
                   const std::vector<ChoiceOption>& options, int max_segments) {
  // Decided before Row is called, because ComboRow begins the row itself.
  if (static_cast<int>(options.size()) > max_segments) {
    return ComboRow(label, description, key, default_value, options);
  }
  Row(label, description);
  // A stored value that matches no option gives -1: no segment is highlighted, and a click on any
  // of them counts as a change.
  const int selected = LastOptionWithValue(options, StoredValue(*this, key, default_value));
  std::vector<std::string> labels;
  labels.reserve(options.size());
  for (const ChoiceOption& option : options) labels.push_back(option.label);
  const int clicked = Segmented(key, labels, selected);
  if (clicked < 0) return false;
  // The labels were built in the order of the options, so the clicked index fits both lists.
  Store(*this, key, options[clicked].value);
  return true;
}

bool Ui::ComboRow(const char* label, const char* description, const char* key, const std::string& default_value,
                  const std::vector<ChoiceOption>& options) {
  Row(label, description);
  const std::string current = StoredValue(*this, key, default_value);
  const int selected = LastOptionWithValue(options, current);
  // A value that no option holds is shown as it stands instead of leaving the box blank.
  const std::string& preview = selected >= 0 ? options[selected].label : current;
  bool changed = false;
  ImGui::PushID(key);
  ImGui::SetNextItemWidth(-FLT_MIN);
  if (ImGui::BeginCombo("##combo", Tr(preview.c_str()), ImGuiComboFlags_HeightLarge)) {
    for (size_t i = 0; i < options.size(); ++i) {
      const bool is_current = options[i].value == current;
      ImGui::PushID(static_cast<int>(i));
      const bool chosen = ImGui::Selectable(Tr(options[i].label.c_str()), is_current) || kit::EnterChoosesFocusedEntry();
      // Choosing the current value again writes nothing and reports no change.
      if (chosen && !is_current) {
        Store(*this, key, options[i].value);
        changed = true;
      }
      // The list opens with keyboard focus on the current entry.
      if (is_current) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
  return changed;
}

bool Ui::ToggleRow(const char* label, const char* description, const char* key, bool default_value,
                   const char* off_label, const char* on_label) {
  Row(label, description);
  const SettingsStore* store = LauncherUi_Settings(*this);
  const bool on = store ? store->GetBool(key, default_value) : default_value;
  // Segment 0 is off and segment 1 is on; the test for clicked == 1 below relies on that order.
  const int clicked = Segmented(key, {off_label ? off_label : "", on_label ? on_label : ""}, on ? 1 : 0);
  if (clicked < 0) return false;
  if (SettingsStore* writable = LauncherUi_Settings(*this)) {
    // The store supplies its own words for true and false, so none are spelled out here.
    writable->Set(key, clicked == 1 ? writable->true_word() : writable->false_word());
  }
  return true;
}

bool Ui::IntSliderRow(const char* label, const char* description, const char* key, int default_value, int minimum,
                      int maximum, const char* format, int step) {
  Row(label, description);
  const SettingsStore* store = LauncherUi_Settings(*this);
  int value = store ? store->GetInt(key, default_value) : default_value;
  ImGui::PushID(key);
  ImGui::SetNextItemWidth(-FLT_MIN);
  // AlwaysClamp also holds a number typed into the slider within the range.
  const bool changed = ImGui::SliderInt("##slider", &value, minimum, maximum, format, ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopID();
  // Showing the row writes nothing, so an untouched key keeps following its default.
  if (!changed) return false;
  if (step >= 2) {
    // Snap to the nearest multiple of the step above the minimum.
    const int t = (value - minimum) + step / 2;
    // With minimum 10 and step 20, a value of 47 gives t = 47 and r = 40, so 50 is stored. With
    // maximum 85, a value of 85 would snap to 90 and is brought back to 85, so the maximum stays
    // reachable even off the grid.
    const int r = t - (t % step);
    value = r < 0 ? minimum : minimum + r;
    if (value > maximum) value = maximum;
  }
  Store(*this, key, std::to_string(value));
  return true;
}

bool Ui::FloatSliderRow(const char* label, const char* description, const char* key, float default_value,
                        float minimum, float maximum, const char* format) {
  Row(label, description);
  const SettingsStore* store = LauncherUi_Settings(*this);
  float value = store ? store->GetFloat(key, default_value) : default_value;
  ImGui::PushID(key);
  ImGui::SetNextItemWidth(-FLT_MIN);
  const bool changed =
      ImGui::SliderFloat("##slider", &value, minimum, maximum, format, ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopID();
  if (!changed) return false;
  if (SettingsStore* writable = LauncherUi_Settings(*this)) writable->SetFloat(key, value, 2);
  return true;
}

bool Ui::TextRow(const char* label, const char* description, const char* key, const char* hint) {
  Row(label, description);
  char buffer[2048];
  const std::string value = StoredValue(*this, key, std::string());
  // The field holds at most 2047 bytes plus the terminator that InputText needs.
  const size_t length = std::min(value.size(), sizeof(buffer) - 1);
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  ImGui::PushID(key);
  ImGui::SetNextItemWidth(-FLT_MIN);
  // The result must be handed to EndTextField after the input, and both calls use the input's own
  // id.
  const bool open = kit::BeginTextField("##text", scale);
  const bool changed = ImGui::InputTextWithHint("##text", Tr(hint ? hint : ""), buffer, sizeof(buffer), 0);
  kit::EndTextField(open);
  ImGui::PopID();
  // Each edit is stored at once, not when the field is left.
  if (changed) Store(*this, key, buffer);
  return changed;
}

void Ui::InfoRow(const char* label, const char* value) {
  Row(label, nullptr);
  // The label is centred on a control's height; the value text is too, so the two share a line.
  ImGui::AlignTextToFramePadding();
  DimWrappedText(ThemeOf(*this), Tr(value ? value : ""));
}

void Ui::InfoGrid(const std::vector<InfoPair>& pairs) {
  // The grid has four columns and cannot join an open rows table, so that one is closed first.
  EndRows();
  // Pushed before BeginTable and kept until after EndTable, since the table and MarkRowSeparator
  // both read it. The early return has to pop it too.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0.0f, 5.0f * scale));
  char id[32];
  std::snprintf(id, sizeof(id), "##rows%d", rows_counter++);
  // Column weights: the widest label and value on each side of the line.
  ImFont* bold = BoldOf(*this);
  float weights[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t k = 0; k < pairs.size(); ++k) {
    // Even pairs fill columns 0 and 1, odd pairs columns 2 and 3: k = 3 gives side 2.
    const int side = static_cast<int>(k % 2) * 2;
    // Measured in the bold font and size the label is drawn with below, so the weights match what
    // appears.
    const float label_width = bold->CalcTextSizeA(17.0f * scale, FLT_MAX, 0.0f, Tr(pairs[k].label.c_str())).x;
    const float value_width = ImGui::CalcTextSize(Tr(pairs[k].value.c_str())).x;
    weights[side] = std::max(weights[side], label_width);
    weights[side + 1] = std::max(weights[side + 1], value_width);
  }
  const ImVec2 cursor = ImGui::GetCursorScreenPos();
  const float available = ImGui::GetContentRegionAvail().x;
  if (!ImGui::BeginTable(id, 4, ImGuiTableFlags_SizingStretchProp, ImVec2(0, 0), 0.0f)) {
    ImGui::PopStyleVar();
    return;
  }
  row_separators.clear();
  row_left = cursor.x;
  row_right = cursor.x + available;
  for (int c = 0; c < 4; ++c) {
    static const char* const kNames[4] = {"label1", "value1", "label2", "value2"};
    ImGui::TableSetupColumn(kNames[c], ImGuiTableColumnFlags_WidthStretch, weights[c]);
  }
  const Theme& theme = ThemeOf(*this);
  for (size_t k = 0; k < pairs.size(); ++k) {
    const int column = static_cast<int>(k % 2) * 2;
    // Only a left pair starts a row. With an odd count the last row's right half stays empty.
    if (column == 0) {
      ImGui::TableNextRow(0, 0.0f);
      ImGui::TableSetColumnIndex(0);
      if (k > 0) MarkRowSeparator();
    }
    ImGui::TableSetColumnIndex(column);
    kit::PushFont(bold, 17.0f);
    ImGui::TextUnformatted(Tr(pairs[k].label.c_str()));
    kit::PopFont();
    ImGui::TableSetColumnIndex(column + 1);
    DimWrappedText(theme, Tr(pairs[k].value.c_str()));
  }
  ImGui::EndTable();
  ImGui::PopStyleVar();
  DrawRowSeparators();
}

// --- Buttons ---------------------------------------------------------------------------------------------------------

bool Ui::AccentButton(const char* label, const ImVec2& size) {
  kit::AccentColors accent(ThemeOf(*this), true);
  return ImGui::Button(Tr(label), size);
}

bool Ui::ButtonRow(const char* label, const char* description, const char* button_label, bool accent) {
  Row(label, description);
  // The buttons share the id "button", so the row's label tells them apart. Rows with equal labels
  // in one id scope would clash.
  ImGui::PushID(label ? label : "");
  kit::AccentColors colors(ThemeOf(*this), accent);
  const bool clicked = ImGui::Button(StableLabel(button_label, "button").c_str(), ImVec2(-FLT_MIN, 0.0f));
  ImGui::PopID();
  return clicked;
}

bool Ui::ConfirmButtonRow(const char* label, const char* description, const char* button_label,
                          const char* question, const char* confirm_label, const char* cancel_label,
                          bool destructive) {
  Row(label, description);
  ImGui::PushID(label ? label : "");
  if (ImGui::Button(StableLabel(button_label, "button").c_str(), ImVec2(-FLT_MIN, 0.0f))) {
    ImGui::OpenPopup("##confirm");
  }
  // Runs every frame, not just on the click, and inside the same PushID as OpenPopup: ImGui finds
  // the popup by an id that includes that scope.
  const bool confirmed = ConfirmQuestion("##confirm", question, confirm_label, cancel_label, destructive);
  ImGui::PopID();
  return confirmed;
}

bool Ui::ConfirmQuestion(const char* popup_id, const char* question, const char* confirm_label,
                         const char* cancel_label, bool destructive) {
  // Window padding is read when the popup begins, so it is popped right after, before the early
  // return and before any content.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24.0f * scale, 20.0f * scale));
  const bool open = ImGui::BeginPopupModal(
      popup_id, nullptr,
      ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar();
  if (!open) return false;
  kit::PushFont(BoldOf(*this), 0.0f);
  ImGui::TextUnformatted(Tr(question));
  kit::PopFont();
  // Makes the question at least 320 units wide and leaves a small gap above the buttons.
  ImGui::Dummy(ImVec2(320.0f * scale, 6.0f * scale));
  bool confirmed = false;
  {
    kit::AccentColors accent(ThemeOf(*this), true);
    confirmed = ImGui::Button(Tr(confirm_label), ImVec2(150.0f * scale, 0.0f));
    // The call stands left of the || so it runs even on a mouse click. It takes no argument and is
    // asked once per button, so it must stay right behind its button.
    confirmed = kit::EnterPressesFocusedButton() || confirmed;
  }
  ImGui::SameLine();
  const bool cancel_pressed = ImGui::Button(Tr(cancel_label), ImVec2(150.0f * scale, 0.0f));
  // A question that destroys opens on the choice that keeps: Enter at once cancels.
  if (destructive) ImGui::SetItemDefaultFocus();
  const bool cancelled =
      cancel_pressed || kit::EnterPressesFocusedButton() || lumo::IsKeyPressed(Key_Escape, false);
  // Either answer closes the question. If both arrive in one frame, the return value still says
  // confirmed.
  if (confirmed || cancelled) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return confirmed;
}

void Ui::FolderRow(const char* label, const char* description, const char* button_label, const std::string& path) {
  Row(label, description);
  ImGui::PushID(label ? label : "");
  if (ImGui::Button(StableLabel(button_label, "button").c_str(), ImVec2(-FLT_MIN, 0.0f))) ShowInFolder(path);
  ImGui::PopID();
}

std::optional<Key> Ui::KeyCapture(const char* id, const char* current_key_name, float width) {
  // An empty capture_id means that no capture is running, so the id passed in must not be empty.
  // Because one string holds the state, starting a capture on another binding ends the previous
  // one.
  const std::string identifier = id ? id : "";
  ImGui::PushID(identifier.c_str());
  std::optional<Key> result;
  const ImVec2 size(width, ImGui::GetFrameHeight());
  if (capture_id != identifier) {
    const char* name = IsEmpty(current_key_name) ? "(none)" : current_key_name;
    // Both states use the id "key", so ImGui sees one button whose text changes.
    const std::string shown = StableLabel(name, "key");
    if (ImGui::Button(shown.c_str(), size)) {
      capture_id = identifier;
      // Keys count only from a later frame, so the key press that started the capture is not taken
      // as the new binding.
      capture_frame = ImGui::GetFrameCount();
      capture_shows_ring = kit::FocusRingShownOnLastItem();
    }
  } else {
    bool pressed = false;
    {
      kit::AccentColors accent(ThemeOf(*this), true);
      const std::string shown = StableLabel("Press a key...  (Esc cancels)", "key");
      pressed = ImGui::Button(shown.c_str(), size);
    }
    // Pressing the button again ends the capture without a result.
    if (pressed) {
      capture_id.clear();
    } else if (ImGui::GetFrameCount() > capture_frame) {
      // Tested before the key range, so Escape cancels and can never be captured here.
      if (lumo::IsKeyPressed(Key_Escape, false)) {
        capture_id.clear();
      } else {
        // If several keys go down in one frame, the lowest in the range wins.
        for (int k = kFirstKeyboardKey; k <= kLastKeyboardKey; ++k) {
          if (lumo::IsKeyPressed(static_cast<Key>(k), false)) {
            result = static_cast<Key>(k);
            capture_id.clear();
            break;
          }
        }
      }
    }
    // A capture begun from the keyboard ends with the focus ring on the binding, where it was: keyboard
    // navigation, off while the keys went to the capture, hid it.
    if (capture_id.empty() && capture_shows_ring) kit::ShowFocusRing();
  }
  ImGui::PopID();
  return result;
}

std::optional<Key> Ui::KeyCaptureRow(const char* label, const char* description, const char* current_key_name) {
  Row(label, description);
  // The untranslated label doubles as the capture's id, so it has to differ between bindings.
  return KeyCapture(label, current_key_name, -FLT_MIN);
}

// --- Text ------------------------------------------------------------------------------------------------------------

void Ui::Section(const char* title) {
  EndRows();
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 10.0f * scale);
  kit::PushFont(BoldOf(*this), 19.0f);
  ImGui::TextUnformatted(Tr(title));
  NoteTextLines();
  kit::PopFont();
}

bool Ui::CollapsingSection(const char* title, bool open_by_default) {
  // The caller draws the contents only on true. A collapsing header needs no closing call in
  // either case.
  EndRows();
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 10.0f * scale);
  kit::PushFont(BoldOf(*this), 19.0f);
  // The untranslated title keeps the header's open state when the language changes.
  const std::string shown = std::string(Tr(title)) + "###" + (title ? title : "");
  const bool open =
      ImGui::CollapsingHeader(shown.c_str(), open_by_default ? ImGuiTreeNodeFlags_DefaultOpen : 0);
  kit::PopFont();
  return open;
}

void Ui::Paragraph(const char* text) {
  // Ends the rows to use the full width, whereas Note leaves them open and can sit inside a cell.
  EndRows();
  DimWrappedText(ThemeOf(*this), Tr(text ? text : ""));
  NoteTextLines();
}

void Ui::Note(const char* text) {
  kit::PushFont(nullptr, 15.0f);
  DimWrappedText(ThemeOf(*this), Tr(text ? text : ""));
  NoteTextLines();
  kit::PopFont();
}

void Ui::Spacing(float units) {
  EndRows();
  ImGui::Dummy(ImVec2(0.0f, units * scale));
}

void Ui::Link(const char* text, const std::string& url) {
  const char* shown = Tr(text ? text : "");
  // The untranslated text is the id, so the link stays the same item when the language changes.
  DrawLink(ImGui::GetWindowDrawList(), text ? text : "", ImGui::GetCursorScreenPos(), ImGui::GetFont(),
           15.0f * scale, ImGui::ColorConvertFloat4ToU32(ThemeOf(*this).text_dim), shown, url);
}

float DrawLink(ImDrawList* draw_list, const char* id, const ImVec2& pos, ImFont* font, float font_size, ImU32 color,
               const char* text, const std::string& url) {
  if (!font) font = ImGui::GetFont();
  if (!text) text = "";
  // Measured in the font and size given, which need not be ImGui's current ones.
  const ImVec2 size = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text);
  bool hovered = false;
  // ImGui does not accept an invisible button of zero size. Without a url or visible text no item
  // is submitted and the cursor stays put, leaving plain text.
  if (!url.empty() && size.x > 0.0f && size.y > 0.0f) {
    ImGui::PushID(id ? id : "");
    ImGui::SetCursorScreenPos(pos);
    if (ImGui::InvisibleButton("##link", size)) OpenWithShell(url);
    // Must follow the button directly, as it asks about the last item.
    hovered = ImGui::IsItemHovered();
    kit::FocusRing(3.0f);
    if (hovered) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      // The "%s" keeps percent signs in the url from being read as format codes.
      ImGui::SetTooltip("%s", url.c_str());
    }
    ImGui::PopID();
  }
  // Painted straight into the draw list, so the text takes no layout space itself; only the button
  // does.
  draw_list->AddText(font, font_size, pos, color, text);
  if (!url.empty() && !hovered) {
    // The underline disappears on hover. Its thickness is 6% of the text height but at least 1: a
    // height of 20 gives 1.2, a height of 15 gives 1.
    const float t = std::max(1.0f, 0.06f * size.y);
    draw_list->AddLine(ImVec2(pos.x, pos.y + size.y - t), ImVec2(pos.x + size.x, pos.y + size.y - t), color, t);
  }
  // The width lets a caller place something after the link.
  return size.x;
}

}  // namespace lumo
