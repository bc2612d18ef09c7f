#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "tests/src/lumo_kit_harness.h"

namespace {

using lumo_test::Harness;
using lumo_test::LastItem;
using lumo_test::MemoryStore;

// The rectangle of segment `index` of `count` equal segments, from the rectangle of the last one (gap 6s, s = 1).
ImRect Segment(const ImRect& last, int index, int count) {
  const float shift = static_cast<float>(count - 1 - index) * (last.GetWidth() + 6.0f);
  return ImRect(ImVec2(last.Min.x - shift, last.Min.y), ImVec2(last.Max.x - shift, last.Max.y));
}

class LumoKitRows : public ::testing::Test {
 protected:
  LumoKitRows() : launcher_(lumo_test::OnePage(&store_, &draw_)) {}

  lumo::FrameResult Frame() { return harness_.Frame(launcher_); }
  lumo::FrameResult Click(const ImRect& rect) { return harness_.Click(launcher_, rect.GetCenter()); }

  Harness harness_;
  MemoryStore store_{"ja", "nein"};
  std::function<void(lumo::Ui&)> draw_;
  lumo::Launcher launcher_;
};

TEST_F(LumoKitRows, ToggleRowWritesTheStoresOwnWordsAndIgnoresTheSelectedSegment) {
  ImRect on;
  int changes = 0;
  draw_ = [&](lumo::Ui& ui) {
    if (ui.ToggleRow("Skip intro", "Skips the logos.", "pugil_skip_intro", false, "Off", "On")) ++changes;
    on = LastItem();
  };
  Frame();
  Click(on);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store_.writes, (std::vector<std::pair<std::string, std::string>>{{"pugil_skip_intro", "ja"}}));
  Click(on);  // already selected
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store_.writes.size(), 1u);
  Click(Segment(on, 0, 2));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(store_.values["pugil_skip_intro"], "nein");
  // Values spelt the usual ways read back too.
  store_.values["pugil_skip_intro"] = "true";
  Click(on);
  EXPECT_EQ(changes, 2);
}

TEST_F(LumoKitRows, ChoiceRowStoresTheOptionValueAndTheLastMatchingOptionIsSelected) {
  const std::vector<lumo::ChoiceOption> options = {{"none", "Off"}, {"fxaa", "FXAA"}, {"none", "None"}};
  ImRect last;
  int changes = 0;
  draw_ = [&](lumo::Ui& ui) {
    if (ui.ChoiceRow("Anti-aliasing", nullptr, "swap_post_effect", "none", options, 4)) ++changes;
    last = LastItem();
  };
  Frame();
  Click(last);  // the third option holds the current value: selected, so nothing is stored
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(store_.writes.empty());
  Click(Segment(last, 1, 3));
  EXPECT_EQ(store_.values["swap_post_effect"], "fxaa");
  Click(Segment(last, 0, 3));
  EXPECT_EQ(store_.values["swap_post_effect"], "none");
  EXPECT_EQ(changes, 2);
  // A stored value no option holds selects nothing: any segment stores a valid value.
  store_.values["swap_post_effect"] = "smaa";
  Click(last);
  EXPECT_EQ(store_.values["swap_post_effect"], "none");
}

TEST_F(LumoKitRows, ChoiceRowTurnsIntoAComboAboveTheSegmentLimit) {
  std::vector<lumo::ChoiceOption> options = {{"1", "1x"}, {"2", "2x"}, {"4", "4x"}, {"8", "8x"}};
  ImRect last;
  float column = 0.0f;
  int changes = 0;
  draw_ = [&](lumo::Ui& ui) {
    if (ui.ChoiceRow("Filtering", nullptr, "anisotropic_override", "2", options, 4)) ++changes;
    last = LastItem();
    column = ImGui::GetContentRegionAvail().x;
  };
  Frame();
  EXPECT_LT(last.GetWidth(), column / 3);  // four segments
  options.push_back({"16", "16x"});
  Frame();
  EXPECT_NEAR(last.GetWidth(), column, 1.0f);  // one combo over the whole column
  Click(last);
  ImGuiWindow* popup = lumo_test::Window("##Combo_00");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Active);
  Frame();  // the list takes its size once it has been laid out
  Frame();
  // The fifth entry of the list: items are one line (18 + 6) apart below the popup's padding.
  const float line = 18.0f + 6.0f;
  const ImVec2 fifth(popup->Pos.x + popup->Size.x / 2, popup->Pos.y + popup->WindowPadding.y + 4 * line + 9.0f);
  harness_.Click(launcher_, fifth);
  EXPECT_EQ(store_.values["anisotropic_override"], "16");
  EXPECT_EQ(changes, 1);
}

// In an open drop-down list Enter takes the entry under the focus ring and closes the list, as Space does; it
// does not start the game.
TEST_F(LumoKitRows, EnterChoosesTheFocusedEntryOfAnOpenList) {
  const std::vector<lumo::ChoiceOption> options = {{"1", "1x"}, {"2", "2x"}, {"4", "4x"}, {"8", "8x"}, {"16", "16x"}};
  ImRect combo;
  int changes = 0;
  draw_ = [&](lumo::Ui& ui) {
    if (ui.ComboRow("Filtering", nullptr, "anisotropic_override", "2", options)) ++changes;
    combo = LastItem();
  };
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  Frame();
  Click(combo);
  ImGuiWindow* popup = lumo_test::Window("##Combo_00");
  ASSERT_TRUE(popup && popup->Active);
  Frame();
  harness_.Tap(launcher_, 40);
  harness_.Tap(launcher_, 40);
  EXPECT_EQ(harness_.Tap(launcher_, 13), lumo::FrameResult::Running);
  Frame();
  EXPECT_FALSE(popup->Active) << "the list closed";
  const std::string chosen = store_.values["anisotropic_override"];
  EXPECT_TRUE(chosen == "4" || chosen == "8") << chosen;
  EXPECT_EQ(changes, 1);
}

TEST_F(LumoKitRows, IntSliderSnapsToItsStep) {
  struct Case {
    int step;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {{5, "12", "10"}, {5, "13", "15"}, {5, "99", "100"}, {1, "13", "13"}, {25, "90", "90"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ImRect slider;
    draw_ = [&](lumo::Ui& ui) {
      ui.IntSliderRow("Volume", nullptr, "volume", 50, c.step == 25 ? 15 : 0, 100, "%d", c.step);
      slider = LastItem();
    };
    Frame();
    // Ctrl+click turns the slider into a text field; the typed value applies as it is typed.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    Click(slider);
    io.KeyCtrl = false;
    for (const char* p = c.typed; *p; ++p) {
      io.AddInputCharacter(static_cast<unsigned>(*p));
      Frame();
    }
    harness_.Tap(launcher_, 13);
    EXPECT_EQ(store_.values["volume"], c.stored);
  }
}

TEST_F(LumoKitRows, TextRowStoresEveryKeystroke) {
  ImRect field;
  draw_ = [&](lumo::Ui& ui) {
    ui.TextRow("Peer Address", nullptr, "pugil_netplay_peer_address", "127.0.0.1");
    field = LastItem();
  };
  store_.values["pugil_netplay_peer_address"] = std::string(3000, 'x');
  Frame();
  Click(field);
  harness_.Tap(launcher_, 35);  // End
  harness_.Tap(launcher_, 8);   // Backspace
  // A stored text beyond 2,047 bytes is shown cut, and stored cut once it is edited.
  EXPECT_EQ(store_.values["pugil_netplay_peer_address"], std::string(2046, 'x'));
  harness_.Tap(launcher_, 27);  // leave the field
  store_.values.clear();
  store_.writes.clear();
  Frame();
  Click(field);
  for (char c : std::string("10.0")) {
    ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    Frame();
  }
  std::vector<std::string> stored;
  for (const auto& write : store_.writes) stored.push_back(write.second);
  EXPECT_EQ(stored, (std::vector<std::string>{"1", "10", "10.", "10.0"}));
}

// A text field reached with the arrow keys takes what is typed from the first character on, in place of the text
// it held (selected when the keyboard opens it, as after Enter); Space opens it and types nothing, so the text stays
// until a character is typed. While open it is drawn in the pressed colour with an accent border.
TEST(LumoKitTextField, AFieldWithTheKeyboardsFocusTakesWhatIsTyped) {
  struct Case {
    const char* name;
    const char* stored;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"letters first", "", "abc", "abc"},
      {"a word, a space, a word", "", "def ghi", "def ghi"},
      {"in place of the stored text", "Player 1", "Bob Lee", "Bob Lee"},
      {"Space opens the field and keeps its text", "Bob Lee", " ", "Bob Lee"},
      {"Space, then a letter in place of the text", "Bob Lee", " x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness;
    MemoryStore store{"on", "off"};
    std::function<void(lumo::Ui&)> draw;
    lumo::Launcher launcher(lumo_test::OnePage(&store, &draw));
    ImGuiID id = 0;
    ImRect field;
    draw = [&](lumo::Ui& ui) {
      ui.TextRow("Player name", nullptr, "name", "Player");
      id = ImGui::GetItemID();
      field = LastItem();
    };
    store.values["name"] = c.stored;
    harness.Frame(launcher);
    ASSERT_TRUE(harness.Reach(launcher, id, {40, 39, 40, 39}));  // Down shows the focus, Right enters the page
    // Whether a colour is drawn inside the field (its frame, border and text), in any window's draw list.
    const auto drawn_in_field = [&](const ImVec4& colour) {
      const ImU32 packed = ImGui::ColorConvertFloat4ToU32(colour);
      for (ImGuiWindow* window : GImGui->Windows) {
        if (!window->Active) continue;
        for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
          if (v.col == packed && field.Contains(v.pos)) return true;
        }
      }
      return false;
    };
    const lumo::Theme& theme = launcher.config.theme;
    EXPECT_FALSE(drawn_in_field(theme.control_active)) << "a focused field that is not open looks as at rest";
    EXPECT_FALSE(drawn_in_field(theme.accent));
    EXPECT_NE(ImGui::GetActiveID(), id) << "focused, not open yet";
    harness.Type(launcher, c.typed);
    EXPECT_EQ(store.values["name"], c.expected);
    EXPECT_EQ(ImGui::GetActiveID(), id);
    EXPECT_TRUE(drawn_in_field(theme.control_active)) << "the open field's frame";
    EXPECT_TRUE(drawn_in_field(theme.accent)) << "the open field's border";
  }
}

TEST_F(LumoKitRows, KeyCaptureTakesTheNextNewKeyAndEscapeCancels) {
  ImRect button;
  std::vector<lumo::Key> captured;
  draw_ = [&](lumo::Ui& ui) {
    if (auto key = ui.KeyCaptureRow("Light Punch", nullptr, "J")) captured.push_back(*key);
    button = LastItem();
  };
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  Frame();
  // Press and release the button; a key pressed in the frame the capture starts does not count.
  io.MousePos = button.GetCenter();
  Frame();
  io.MouseDown[0] = true;
  Frame();
  io.MouseDown[0] = false;
  io.KeysDown[116] = true;  // F5
  Frame();
  EXPECT_EQ(launcher_.ui.capture_id, "Light Punch");
  EXPECT_EQ(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
  Frame();  // F5 still held: not new
  EXPECT_TRUE(captured.empty());
  io.KeysDown[116] = false;
  io.KeysDown[117] = true;  // F6
  Frame();
  io.KeysDown[117] = false;
  EXPECT_EQ(captured, std::vector<lumo::Key>{lumo::Key_F6});
  EXPECT_TRUE(launcher_.ui.capture_id.empty());
  Frame();
  EXPECT_NE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);

  // Escape ends the capture with no key, and does not quit the launcher.
  Click(button);
  EXPECT_EQ(launcher_.ui.capture_id, "Light Punch");
  EXPECT_EQ(harness_.Tap(launcher_, 27), lumo::FrameResult::Running);
  EXPECT_TRUE(launcher_.ui.capture_id.empty());
  EXPECT_EQ(captured.size(), 1u);

  // A second click on the capturing button cancels too.
  Click(button);
  Click(button);
  EXPECT_TRUE(launcher_.ui.capture_id.empty());

  // Enter binds like any key and does not start the game.
  Click(button);
  EXPECT_EQ(harness_.Tap(launcher_, 13), lumo::FrameResult::Running);
  EXPECT_EQ(captured.back(), lumo::Key_Enter);
}

TEST(LumoKitRowsPages, KeyCaptureIsDroppedWhenThePageChanges) {
  Harness harness;
  MemoryStore store;
  ImRect button;
  lumo::LauncherConfig config;
  config.settings = &store;
  config.pages.push_back({"Controls", "", [&](lumo::Ui& ui) {
                            ui.KeyCaptureRow("Jump", nullptr, "");
                            button = LastItem();
                          },
                          {}, {}});
  config.pages.push_back({"About", "", {}, {}, {}});
  lumo::Launcher launcher(std::move(config));
  harness.Frame(launcher);
  harness.Click(launcher, button.GetCenter());
  ASSERT_EQ(launcher.ui.capture_id, "Jump");
  launcher.SelectPage(1);
  harness.Frame(launcher);
  EXPECT_EQ(launcher.current_page, 1);
  EXPECT_TRUE(launcher.ui.capture_id.empty());
}

TEST_F(LumoKitRows, RowsShareOneTableWithALineBetweenRowsAndUnderTheLast) {
  std::vector<float> row_tops;
  std::vector<float> separators;
  int tables = 0;
  float table_bottom = 0.0f;
  float last_line_top = 0.0f, last_line_bottom = 0.0f;
  draw_ = [&](lumo::Ui& ui) {
    row_tops.clear();
    for (const char* label : {"One", "Two", "Three"}) {
      ui.Row(label, nullptr);
      row_tops.push_back(ImGui::GetCursorScreenPos().y);
      ImGui::Button(label, ImVec2(-FLT_MIN, 0));
    }
    ui.EndRows();
    separators = ui.row_separators;
    table_bottom = ImGui::GetItemRectMax().y;
    tables = ui.rows_counter;
    // The last thing drawn is the last line: a filled rectangle's four corners.
    const ImDrawList* list = ImGui::GetWindowDrawList();
    last_line_top = FLT_MAX;
    last_line_bottom = -FLT_MAX;
    for (int i = list->VtxBuffer.Size - 4; i >= 0 && i < list->VtxBuffer.Size; ++i) {
      last_line_top = std::min(last_line_top, list->VtxBuffer[i].pos.y);
      last_line_bottom = std::max(last_line_bottom, list->VtxBuffer[i].pos.y);
    }
  };
  Frame();
  EXPECT_EQ(tables, 1);
  ASSERT_EQ(separators.size(), 3u);
  EXPECT_LT(separators[0], row_tops[1]);
  EXPECT_GT(separators[0], row_tops[0]);
  EXPECT_LT(separators[1], row_tops[2]);
  EXPECT_GT(separators[2], row_tops[2]);
  EXPECT_EQ(separators[2], table_bottom);
  // Each line starts at its place and runs down from it.
  EXPECT_NEAR(last_line_top, separators[2], 0.5f);
  EXPECT_GT(last_line_bottom, last_line_top);
}

// A row's label comes first; its description goes below it, so the description is the last line drawn.
TEST_F(LumoKitRows, ARowLabelPutsItsDescriptionUnderTheLabel) {
  float label_only = 0.0f, with_description = 0.0f;
  draw_ = [&](lumo::Ui& ui) {
    ui.RowLabel("A", nullptr);
    label_only = ImGui::GetItemRectSize().x;
    ui.RowLabel("A", "A description much wider than its label");
    with_description = ImGui::GetItemRectSize().x;
    ui.EndRows();
  };
  Frame();
  EXPECT_GT(label_only, 0.0f);
  EXPECT_GT(with_description, 4.0f * label_only) << "the last line is the description, not the label";
}

TEST_F(LumoKitRows, NoteStaysInTheTableAndParagraphStartsANewOne) {
  struct Seen {
    bool open_after_note = false;
    int tables_with_note = 0;
    int tables_with_paragraph = 0;
  } seen;
  draw_ = [&](lumo::Ui& ui) {
    ui.Row("A", nullptr);
    ui.Note("Small print.");
    seen.open_after_note = ui.rows_open;
    ui.Row("B", nullptr);
    ui.EndRows();
    seen.tables_with_note = ui.rows_counter;
    ui.ResetRows();
    ui.Row("A", nullptr);
    ui.Paragraph("A paragraph.");
    ui.Row("B", nullptr);
    ui.EndRows();
    seen.tables_with_paragraph = ui.rows_counter;
  };
  Frame();
  EXPECT_TRUE(seen.open_after_note);
  EXPECT_EQ(seen.tables_with_note, 1);
  EXPECT_EQ(seen.tables_with_paragraph, 2);
}

TEST_F(LumoKitRows, InfoGridPutsTwoPairsOnALine) {
  std::vector<float> separators;
  float start = 0.0f;
  float end = 0.0f;
  // The grid's four columns, and the glyphs it drew: labels in the text colour, values in the dim one.
  float columns[4][2] = {};
  std::vector<ImVec2> labels;
  std::vector<ImVec2> values;
  draw_ = [&](lumo::Ui& ui) {
    start = ImGui::GetCursorScreenPos().y;
    const ImDrawList* list = ImGui::GetWindowDrawList();
    const int first = list->VtxBuffer.Size;
    const int table = ui.rows_counter;
    const ImU32 label_colour = ImGui::GetColorU32(ImGuiCol_Text);
    ui.InfoGrid({{"Version", "0.4.0"}, {"Image", "tu023"}, {"Log", "003.log"}});
    end = ImGui::GetCursorScreenPos().y;
    separators = ui.row_separators;
    const ImU32 value_colour = ImGui::ColorConvertFloat4ToU32(launcher_.config.theme.text_dim);
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
      const ImDrawVert& v = list->VtxBuffer[i];
      if (v.col == label_colour) labels.push_back(v.pos);
      if (v.col == value_colour) values.push_back(v.pos);
    }
    const std::string id = "##rows" + std::to_string(table);
    if (const ImGuiTable* grid = ImGui::TableFindByID(ImGui::GetID(id.c_str()))) {
      for (int c = 0; c < 4 && c < grid->ColumnsCount; ++c) {
        columns[c][0] = grid->Columns[c].MinX;
        columns[c][1] = grid->Columns[c].MaxX;
      }
    }
  };
  Frame();
  ASSERT_EQ(separators.size(), 2u);  // one line between the two rows and one under the grid
  EXPECT_GT(separators[0], start);
  EXPECT_LT(separators[0], separators[1]);
  EXPECT_LE(separators[1], end);
  // Labels land in the first and third columns, values in the second and fourth; the first line fills all four.
  ASSERT_LT(columns[0][0], columns[3][1]) << "the grid's table was not found";
  const auto count_in = [&](const std::vector<ImVec2>& glyphs, int column, bool first_line) {
    return std::count_if(glyphs.begin(), glyphs.end(), [&](const ImVec2& p) {
      return p.x >= columns[column][0] - 0.5f && p.x <= columns[column][1] + 0.5f &&
             (!first_line || p.y < separators[0]);
    });
  };
  ASSERT_FALSE(labels.empty());
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(count_in(labels, 0, false) + count_in(labels, 2, false), static_cast<long>(labels.size()));
  EXPECT_EQ(count_in(values, 1, false) + count_in(values, 3, false), static_cast<long>(values.size()));
  for (int column = 0; column < 4; ++column) {
    EXPECT_GT(count_in(column % 2 == 0 ? labels : values, column, true), 0) << "nothing drawn in column " << column;
  }
}

TEST_F(LumoKitRows, ConfirmButtonRowConfirmsOnlyWithItsConfirmButton) {
  ImRect button;
  int confirmations = 0;
  draw_ = [&](lumo::Ui& ui) {
    if (ui.ConfirmButtonRow("Keyboard defaults", nullptr, "Reset to defaults", "Put every key back to its default?",
                            "Reset", "Cancel")) {
      ++confirmations;
    }
    button = LastItem();
  };
  Frame();
  Click(button);
  Frame();
  ImGuiWindow* popup = lumo_test::Window("##confirm");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Active);
  // Escape closes the question (and does not quit the launcher).
  EXPECT_EQ(harness_.Tap(launcher_, 27), lumo::FrameResult::Running);
  Frame();
  EXPECT_FALSE(popup->Active);
  EXPECT_EQ(confirmations, 0);
  // Cancel closes it too.
  Click(button);
  Frame();
  const float y = popup->Pos.y + popup->Size.y - 20.0f - 17.0f;
  Click(ImRect(ImVec2(popup->Pos.x + 24 + 150 + 8, y), ImVec2(popup->Pos.x + 24 + 300 + 8, y)));
  Frame();
  EXPECT_FALSE(popup->Active);
  EXPECT_EQ(confirmations, 0);
  // Confirm.
  Click(button);
  Frame();
  Click(ImRect(ImVec2(popup->Pos.x + 24, y), ImVec2(popup->Pos.x + 24 + 150, y)));
  Frame();
  EXPECT_FALSE(popup->Active);
  EXPECT_EQ(confirmations, 1);
}

// In the question, Enter takes the button with the keyboard's focus: Cancel first, as the question destroys, and
// the confirm button after Left.
TEST(LumoKitConfirm, EnterTakesTheFocusedButtonOfTheQuestion) {
  for (const bool to_cancel : {false, true}) {
    SCOPED_TRACE(to_cancel ? "Cancel" : "Reset");
    Harness harness;
    MemoryStore store{"on", "off"};
    std::function<void(lumo::Ui&)> draw;
    lumo::Launcher launcher(lumo_test::OnePage(&store, &draw));
    ImRect button;
    int confirmations = 0;
    draw = [&](lumo::Ui& ui) {
      if (ui.ConfirmButtonRow("Keyboard defaults", nullptr, "Reset to defaults", "Put every key back?", "Reset",
                              "Cancel")) {
        ++confirmations;
      }
      button = LastItem();
    };
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    harness.Frame(launcher);
    harness.Click(launcher, button.GetCenter());
    harness.Frame(launcher);
    ImGuiWindow* popup = lumo_test::Window("##confirm");
    ASSERT_TRUE(popup && popup->Active);
    harness.Tap(launcher, 39);  // the ring shows on Cancel
    if (!to_cancel) harness.Tap(launcher, 37);
    EXPECT_EQ(harness.Tap(launcher, 13), lumo::FrameResult::Running);
    harness.Frame(launcher);
    EXPECT_FALSE(popup->Active);
    EXPECT_EQ(confirmations, to_cancel ? 0 : 1);
  }
}

TEST_F(LumoKitRows, ButtonFolderAndLinkRows) {
  pugil::os::RecordingDesktop desktop;
  lumo::SetDesktopForTesting(&desktop);
  ImRect button;
  ImRect folder;
  ImRect link;
  float cursor_before = 0.0f;
  float cursor_after = 0.0f;
  int clicks = 0;
  draw_ = [&](lumo::Ui& ui) {
    if (ui.ButtonRow("Check now", nullptr, "Check", true)) ++clicks;
    button = LastItem();
    ui.FolderRow("Logs", nullptr, "Open", "/data/logs");
    folder = LastItem();
    ui.EndRows();
    ui.Link("Project page", "https://example.org/pugilon");
    link = LastItem();
    ImGui::NewLine();
    cursor_before = ImGui::GetCursorScreenPos().y;
    ui.Link("Plain", "");
    cursor_after = ImGui::GetCursorScreenPos().y;
  };
  Frame();
  Click(button);
  EXPECT_EQ(clicks, 1);
  Click(folder);
  Click(link);
  EXPECT_EQ(desktop.opened, (std::vector<std::string>{"/data/logs", "https://example.org/pugilon"}));
  EXPECT_EQ(cursor_before, cursor_after);  // a link without a target takes no layout space
  lumo::SetDesktopForTesting(nullptr);
}

TEST_F(LumoKitRows, ResetSettingsRowResetsRunsTheHookAndTellsTheFooter) {
  int resets = 0;
  launcher_.config.on_reset = [&] { ++resets; };
  ImRect button;
  draw_ = [&](lumo::Ui& ui) {
    ui.ResetSettingsRow();
    button = LastItem();
  };
  store_.values["pugil_language"] = "pt-BR";
  Frame();
  Click(button);
  Frame();
  ImGuiWindow* popup = lumo_test::Window("##confirm");
  ASSERT_NE(popup, nullptr);
  const float y = popup->Pos.y + popup->Size.y - 20.0f - 17.0f;
  Click(ImRect(ImVec2(popup->Pos.x + 24, y), ImVec2(popup->Pos.x + 24 + 150, y)));
  EXPECT_EQ(store_.resets, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(store_.saves, 0);  // a reset is not saved by itself
  EXPECT_EQ(launcher_.status_text, "Settings reset to defaults.");
  EXPECT_NEAR(launcher_.status_until - ImGui::GetTime(), 4.0, 0.1);
}

TEST_F(LumoKitRows, StartupRowIsTheShowThisLauncherToggle) {
  ImRect on;
  draw_ = [&](lumo::Ui& ui) {
    ui.StartupRow("pugil_launcher");
    on = LastItem();
  };
  Frame();
  Click(Segment(on, 0, 2));
  EXPECT_EQ(store_.values["pugil_launcher"], "nein");
  EXPECT_FALSE(lumo::ShouldShowLauncher(&store_, "pugil_launcher", true, false));
  Click(on);
  EXPECT_EQ(store_.values["pugil_launcher"], "ja");
}

}  // namespace
