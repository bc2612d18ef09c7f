/*
 * Checks how keyboard bindings are spelled, parsed, displayed and captured on the launcher's
 * controls page. The first tests call the functions for key names, chords and binding texts
 * directly; the fixture tests draw the page through a PageHarness and compare what reaches its
 * store. The fixture feeds keys to the kit from one shared set, PressedKeys, and takes its hooks
 * out again when it ends. A rebind needs a fixed order: a frame that draws the row, a press on its
 * button, a frame with the key down, then a frame with the set empty.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "src/launcher/controls_page.h"
#include "tests/src/launcher_page_test_support.h"

namespace {

using launcher_page_test::PageHarness;
using Writes = std::vector<std::pair<std::string, std::string>>;

TEST(LauncherControlsPage, KeyNames) {
  struct Case {
    lumo::Key key;
    const char* name;  // null: the key has no name
  };
  // These names are the words stored in bindings, and some differ from the enumerator: Enter is
  // "Return", Apostrophe is "Quote", Equal is "Plus". A modifier has no name of its own because it
  // can only stand in front of another key in a chord.
  const Case cases[] = {
      {lumo::Key_Tab, "Tab"},
      {lumo::Key_LeftArrow, "Left"},
      {lumo::Key_DownArrow, "Down"},
      {lumo::Key_PageUp, "PageUp"},
      {lumo::Key_Enter, "Return"},
      {lumo::Key_Escape, "Escape"},
      {lumo::Key_0, "0"},
      {lumo::Key_9, "9"},
      {lumo::Key_A, "A"},
      {lumo::Key_Z, "Z"},
      {lumo::Key_F1, "F1"},
      {lumo::Key_F24, "F24"},
      {lumo::Key_Apostrophe, "Quote"},
      {lumo::Key_Semicolon, "Semicolon"},
      {lumo::Key_Equal, "Plus"},
      {lumo::Key_LeftBracket, "LBracket"},
      {lumo::Key_GraveAccent, "Backtick"},
      {lumo::Key_PrintScreen, "PrintScreen"},
      {lumo::Key_Keypad0, "Numpad0"},
      {lumo::Key_Keypad9, "Numpad9"},
      {lumo::Key_KeypadDivide, "NumpadSlash"},
      {lumo::Key_KeypadMultiply, "NumpadStar"},
      {lumo::Key_KeypadSubtract, "NumpadMinus"},
      {lumo::Key_KeypadAdd, "NumpadPlus"},
      {lumo::Key_KeypadEnter, "NumpadEnter"},
      {lumo::Key_LeftCtrl, nullptr},
      {lumo::Key_RightShift, nullptr},
      {lumo::Key_LeftAlt, nullptr},
      {lumo::Key_RightSuper, nullptr},
      {lumo::Key_Menu, nullptr},
      {lumo::Key_KeypadDecimal, nullptr},
      {lumo::Key_KeypadEqual, nullptr},
      {lumo::Key_AppBack, nullptr},
      {lumo::Key_AppForward, nullptr},
      {lumo::Key_Oem102, nullptr},
      {lumo::Key_GamepadStart, nullptr},
      {lumo::Key_MouseLeft, nullptr},
      {lumo::Key_None, nullptr},
  };
  for (const Case& c : cases) {
    const char* name = pugil::KeyName(c.key);
    if (c.name) {
      // A missing name ends the whole test here, so the cases after it are not run.
      ASSERT_NE(name, nullptr) << c.name;
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr) << c.key << " is named " << name;
    }
  }
}

TEST(LauncherControlsPage, KeyNamesAreUniqueAndLeadBackToTheirKey) {
  std::set<std::string> seen;
  // Both ends of the range are included. Walking all of it catches a name given to two keys as
  // well as a name the reverse lookup does not know.
  for (int k = lumo::kFirstKeyboardKey; k <= lumo::kLastKeyboardKey; ++k) {
    const char* name = pugil::KeyName(static_cast<lumo::Key>(k));
    if (!name) continue;
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(pugil::KeyFromName(name), k) << name;
  }
  // The reverse lookup minds case and knows only the stored spelling, so neither "return" nor
  // "Enter" finds Key_Enter.
  EXPECT_EQ(pugil::KeyFromName("return"), lumo::Key_None);
  EXPECT_EQ(pugil::KeyFromName("Enter"), lumo::Key_None);
}

TEST(LauncherControlsPage, BindingValidity) {
  struct Case {
    const char* binding;
    bool valid;
  };
  // A binding is a comma-separated list of alternatives, each made of optional modifiers joined by
  // "+" and then one key name. Spaces around an alternative are ignored, but not inside a chord,
  // so " L , P " passes and "Shift +Up" fails. One bad alternative spoils the whole text: "L,F2"
  // is refused for F2, a reserved key. A modifier does not free a reserved key either, as
  // "Shift+Escape" shows.
  const Case cases[] = {
      {"Semicolon,Space", true},
      {" L , P ", true},
      {"Shift+Up", true},
      {"Shift+Ctrl+Alt+Up", true},
      {"Control+Up", true},
      {"Alt+F1,Numpad5", true},
      {"", false},
      {"L,,P", false},
      {"L,", false},
      {",L", false},
      {" , ", false},
      {"Shift+", false},
      {"+Up", false},
      {"Shift++Up", false},
      {"ctrl+Up", false},
      {"Shift +Up", false},
      {"Up+Shift", false},
      {"up", false},
      {"F11", false},
      {"Escape", false},
      {"Shift+Escape", false},
      {"L,F2", false},
      {"F5", true},
      {"Meta+Up", false},
      {"LeftCtrl", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pugil::IsValidKeyBinding(c.binding), c.valid) << "'" << c.binding << "'";
  // The defaults have to pass the same check, since they are what an unreadable stored text falls
  // back to and what a reset writes.
  for (const pugil::KeyBindingRow& row : pugil::KeyBindingTable) {
    EXPECT_TRUE(pugil::IsValidKeyBinding(row.binding)) << row.key;
  }
}

TEST(LauncherControlsPage, ButtonTextsAndChords) {
  EXPECT_EQ(pugil::BindingButtonText("Semicolon,Space"), "Semicolon or Space");
  EXPECT_EQ(pugil::BindingButtonText(" L , P "), "L or P");
  EXPECT_EQ(pugil::BindingButtonText("Shift+Up"), "Shift+Up");
  EXPECT_EQ(pugil::BindingButtonText(""), "None");
  // The flags come in the order shift, ctrl, alt, and the prefixes are written in that same order,
  // so one combination has one spelling.
  EXPECT_EQ(pugil::MakeKeyChord(lumo::Key_UpArrow, true, true, false), "Shift+Ctrl+Up");
  EXPECT_EQ(pugil::MakeKeyChord(lumo::Key_UpArrow, true, true, true), "Shift+Ctrl+Alt+Up");
  EXPECT_EQ(pugil::MakeKeyChord(lumo::Key_Equal, false, false, true), "Alt+Plus");
  EXPECT_EQ(pugil::MakeKeyChord(lumo::Key_KeypadEnter, false, false, false), "NumpadEnter");
}

// Keys pressed in the current frame, as the kit reads them.
std::set<int>& PressedKeys() {
  // One set serves the whole process, so the key source can reach it without holding on to a
  // fixture. It outlives each test and has to be emptied between them.
  static std::set<int> keys;
  return keys;
}

class LauncherControlsPageCapture : public ::testing::Test {
 protected:
  LauncherControlsPageCapture() {
    lumo::KeySource source;
    source.is_down = [](lumo::Key key) { return PressedKeys().count(key) > 0; };
    // A key counts as pressed in every frame while it is in the set, and the second argument is
    // ignored. A test that wants a single press must therefore clear the set after one frame.
    source.is_pressed = [](lumo::Key key, bool) { return PressedKeys().count(key) > 0; };
    lumo::SetKeySource(source);
    lumo::SetTranslator(&launcher_page_test::RecordText);
  }
  // The key source and the translator are set for the whole kit, not for this page, so leaving
  // them in place would carry them into later tests.
  ~LauncherControlsPageCapture() override {
    lumo::SetTranslator(nullptr);
    lumo::SetKeySource({});
    PressedKeys().clear();
  }

  // The binding button of a row, which has one identity whatever key it names; binding rows sit in the second row
  // table.
  ImGuiID BindingButton(const char* label) const {
    // The inner hash is the scope of the row's label within its table. ImHashStr starts over at
    // "###", so the text shown in front of it does not enter the id.
    return ImHashStr("###key", 0, ImHashStr(label, 0, page_.TableSeed(1)));
  }
  // Clicks the row's button, which shows `text`, then presses `key` with the given modifiers; the frame result of
  // the key frame.
  lumo::FrameResult Rebind(const char* label, const std::string& text, lumo::Key key, bool shift = false,
                           bool ctrl = false, bool alt = false) {
    // Texts recorded by earlier frames must go first, or the check below could find one that the
    // button no longer shows.
    launcher_page_test::RecordedTexts().clear();
    page_.Frame();
    EXPECT_TRUE(launcher_page_test::TextRecorded(text)) << label << " shows " << text;
    page_.Press(BindingButton(label));
    ImGuiIO& io = ImGui::GetIO();
    io.KeyShift = shift;
    io.KeyCtrl = ctrl;
    io.KeyAlt = alt;
    // The assignment replaces the set, so this key is the only one down. Modifiers travel
    // separately, through the io flags above.
    PressedKeys() = {key};
    const lumo::FrameResult result = page_.FrameResult();
    // The key and the modifiers are released before the next frame, so that frame cannot read them
    // as a second press.
    PressedKeys().clear();
    io.KeyShift = io.KeyCtrl = io.KeyAlt = false;
    page_.Frame();
    return result;
  }

  PageHarness page_{&pugil::DrawControlsPage};
};

TEST_F(LauncherControlsPageCapture, CapturedKeysBecomeTheRowsWholeBinding) {
  struct Case {
    const char* row;
    const char* key;
    const char* stored;  // null: nothing stored
    const char* shown;
    lumo::Key pressed;
    bool shift, ctrl, alt;
    const char* after;  // null: nothing written
  };
  // The captured chord replaces all alternatives at once. With " L , P " stored the button shows
  // "L or P", and Equal with alt held leaves the single write "Alt+Plus". "Shift+F11" counts as
  // unreadable because F11 is reserved.
  const Case cases[] = {
      {"A", "keybind_a", nullptr, "Semicolon or Space", lumo::Key_J, false, false, false, "J"},
      {"D-pad up", "keybind_dpad_up", nullptr, "Shift+Up", lumo::Key_UpArrow, true, true, false, "Shift+Ctrl+Up"},
      {"A", "keybind_a", " L , P ", "L or P", lumo::Key_Equal, false, false, true, "Alt+Plus"},
      // A stored text that cannot be read shows the default.
      {"A", "keybind_a", "L,,P", "Semicolon or Space", lumo::Key_KeypadEnter, false, false, false, "NumpadEnter"},
      {"B", "keybind_b", "Shift+F11", "Quote or Backspace", lumo::Key_Backslash, false, false, false, "Backslash"},
      // Keys without a name, and reserved keys, are refused.
      {"X", "keybind_x", nullptr, "L", lumo::Key_LeftShift, true, false, false, nullptr},
      {"X", "keybind_x", nullptr, "L", lumo::Key_F10, false, false, false, nullptr},
      {"X", "keybind_x", nullptr, "L", lumo::Key_KeypadDecimal, false, false, false, nullptr},
  };
  // The cases share one page, so the store, its write log and the status text are emptied before
  // each one.
  for (const Case& c : cases) {
    page_.store.values.clear();
    page_.store.writes.clear();
    page_.launcher().status_text.clear();
    if (c.stored) page_.store.values[c.key] = c.stored;
    page_.Frame();
    Rebind(c.row, c.shown, c.pressed, c.shift, c.ctrl, c.alt);
    if (c.after) {
      // Comparing the whole log also proves that no other key was written.
      EXPECT_EQ(page_.store.writes, (Writes{{c.key, c.after}})) << c.row << " " << c.shown;
      EXPECT_EQ(page_.launcher().status_text, "");
    } else {
      EXPECT_TRUE(page_.store.writes.empty()) << c.row << " " << c.pressed;
      EXPECT_EQ(page_.launcher().status_text, "That key cannot be used.");
    }
    if (c.stored) {
      // An unreadable text stays in the store until the row is bound anew.
      if (!c.after) EXPECT_EQ(page_.store.values[c.key], c.stored);
    }
  }
}

TEST_F(LauncherControlsPageCapture, CapturingEnterDoesNotStartTheGame) {
  page_.Frame();
  // The key frame's own result is checked, because that is the frame in which Enter could also act
  // as a launcher command. The new binding is "Return" alone, without the X that stood beside it.
  EXPECT_NE(Rebind("Menu / Start", "X or Return", lumo::Key_Enter), lumo::FrameResult::Play);
  EXPECT_EQ(page_.store.values["keybind_start"], "Return");
}

TEST_F(LauncherControlsPageCapture, WithTheKeyboardOffRowsCannotBeRebound) {
  // The page's last item is the last binding row's button; a mouse click on it starts a capture only while the
  // keyboard is on.
  for (const char* mode : {"on", "off"}) {
    page_.store.values["mnk_mode"] = mode;
    page_.store.writes.clear();
    page_.Frame();
    // last_item is known only after a frame has been drawn, and that frame must already use the
    // mode set above.
    page_.Click(page_.last_item);
    PressedKeys() = {lumo::Key_J};
    page_.Frame();
    PressedKeys().clear();
    page_.Frame();
    if (std::string(mode) == "on") {
      EXPECT_EQ(page_.store.writes, (Writes{{"keybind_start", "J"}}));
    } else {
      EXPECT_TRUE(page_.store.writes.empty());
    }
  }
}

TEST_F(LauncherControlsPageCapture, KeyboardToggleWritesMnkMode) {
  page_.Frame();
  page_.Press(page_.SegmentId(0, "mnk_mode", 0, "Off"));
  EXPECT_EQ(page_.store.writes, (Writes{{"mnk_mode", "off"}}));
}

TEST_F(LauncherControlsPageCapture, ConfirmedResetWritesEveryDefaultInTableOrder) {
  page_.store.values["keybind_a"] = "J";
  page_.store.values["mnk_mode"] = "off";
  page_.Frame();
  page_.Press(ImHashStr("###button", 0, ImHashStr("Keyboard defaults", 0, page_.TableSeed(0))));
  EXPECT_TRUE(page_.store.writes.empty()) << "the question comes first";
  // The button belongs to the confirmation window, whose id is hashed from seed 0 and not from a
  // row table.
  page_.Press(ImHashStr("Reset", 0, ImHashStr("##confirm", 0, 0)));
  Writes expected;
  for (const pugil::KeyBindingRow& row : pugil::KeyBindingTable) expected.emplace_back(row.key, row.binding);
  // Every row is written, also those already at their default: only keybind_a had been changed
  // here. The keyboard switch is not part of the reset and stays "off".
  EXPECT_EQ(page_.store.writes, expected);
  EXPECT_EQ(page_.store.values["mnk_mode"], "off");
  EXPECT_EQ(page_.launcher().status_text, "Keyboard controls reset to defaults.");
}

}  // namespace
