/*
 * Checks what the launcher kit's widgets rest on: translation, theme colours, the ImGui style and
 * scale during a frame, the decision to show the launcher, key codes and system fonts. Tests that
 * need a running ImGui create a Harness first and look at the launcher from inside a page's draw
 * function or after a frame. The translator and the desktop are process-wide, so a test that
 * replaces one sets it back to null before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "launcher_kit/kit_keys.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "src/localization/ui_text.h"
#include "os/dialogs.h"
#include "tests/src/lumo_kit_harness.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace {

using lumo_test::Harness;
using lumo_test::MemoryStore;

// The tolerance absorbs rounding in computed colours such as 46 / 255, yet is far finer than one
// 8-bit colour step of about 0.0039.
void ExpectColor(const ImVec4& actual, const ImVec4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}

// Static because a translator is a plain function pointer and cannot carry a set of its own. It
// lives as long as the process, so a test has to clear it before recording.
std::set<std::string>& AskedTexts() {
  static std::set<std::string> texts;
  return texts;
}

// Records the text as it was before translation and then really translates it, so the checks can
// use the English texts whatever the translation returns.
const char* RecordingTranslator(const char* text) {
  AskedTexts().insert(text);
  return pugil::LocalizeUiText(text);
}

// Installs a translator until the end of the block, also when a failed ASSERT leaves the test
// early. It puts back null and not the former translator, so scopes must not be nested.
class TranslatorScope {
 public:
  explicit TranslatorScope(lumo::Translator translator) { lumo::SetTranslator(translator); }
  ~TranslatorScope() { lumo::SetTranslator(nullptr); }
};

TEST(LumoKitContext, TrWithoutTranslatorKeepsTheTextAndNull) {
  lumo::SetTranslator(nullptr);
  const char* text = "Show this launcher";
  // Compares pointers, not contents: without a translator Tr hands back the very text it was
  // given.
  EXPECT_EQ(lumo::Tr(text), text);
  EXPECT_EQ(lumo::Tr(nullptr), nullptr);
  TranslatorScope scope(&pugil::LocalizeUiText);
  // Compares contents this time, since a translator is free to return another pointer.
  EXPECT_STREQ(lumo::Tr(text), "Show this launcher");
  EXPECT_EQ(lumo::Tr(nullptr), nullptr);
}

TEST(LumoKitContext, FramesAskTheTranslatorForPlayerTextsOnlyNeverForIdentifiersOrKeys) {
  Harness harness;
  MemoryStore store;
  AskedTexts().clear();
  TranslatorScope scope(&RecordingTranslator);
  lumo::LauncherConfig config;
  config.title = "PUGILON";
  config.settings = &store;
  config.pages.push_back({"Gameplay", "Language, and what the window shows while you play.",
                          [](lumo::Ui& ui) {
                            ui.ToggleRow("Skip intro", "Skips the studio logos.", "pugil_skip_intro", false, "Off",
                                         "On");
                            // Each option pairs the stored value with the label the player sees.
                            // They differ only in case, such as "host" and "Host", and the
                            // case-sensitive set can therefore tell whether a value was translated
                            // by mistake.
                            ui.ChoiceRow("Netplay Test", nullptr, "pugil_netplay_role", "off",
                                         {{"off", "Off"}, {"host", "Host"}, {"join", "Join"}}, 4);
                            ui.StartupRow("pugil_launcher");
                          },
                          {}, {}});
  lumo::Launcher launcher(std::move(config));
  harness.Frame(launcher);
  // Besides the page's own texts, the list holds those the launcher supplies itself, such as
  // "Quit", "Save" and the key hints, which this config does not set.
  for (const char* text : {"Gameplay", "Language, and what the window shows while you play.", "Skip intro",
                           "Skips the studio logos.", "Off", "On", "Netplay Test", "Host", "Join", "Show this launcher",
                           "At startup", "Quit", "Save", "PLAY", "Settings are saved when you press Play.",
                           "Enter  Play        Esc  Quit        Ctrl+S  Save", "PC PORT   \xC2\xB7   LAUNCHER"}) {
    EXPECT_EQ(AskedTexts().count(text), 1u) << text;
  }
  for (const std::string& asked : AskedTexts()) {
    // rfind with position 0 matches only at the start of the text. ImGui hides everything from
    // "##" on in a label, so such a text is an identifier and must not reach the translator.
    EXPECT_NE(asked.rfind("##", 0), 0u) << asked;
  }
  // The title, keys and stored values are never translated.
  for (const char* text : {"PUGILON", "pugil_skip_intro", "pugil_netplay_role", "pugil_launcher", "host", "join"}) {
    EXPECT_EQ(AskedTexts().count(text), 0u) << text;
  }
}

TEST(LumoKitContext, BuiltInThemesCarryTheirTables) {
  struct Case {
    const char* name;
    lumo::Theme theme;
    // Index of a colour counted from Theme::background, so accent is 6 and warning is 16.
    int slot;
    ImVec4 color;
  };
  const Case cases[] = {
      {"default background", lumo::DefaultTheme(), 0, {0.027f, 0.039f, 0.086f, 1}},
      {"default popup", lumo::DefaultTheme(), 5, {0.075f, 0.11f, 0.212f, 0.99f}},
      {"default accent", lumo::DefaultTheme(), 6, {0.545f, 0.835f, 0.314f, 1}},
      {"default on accent", lumo::DefaultTheme(), 8, {0.035f, 0.09f, 0.031f, 1}},
      {"default separator", lumo::DefaultTheme(), 11, {46 / 255.0f, 59 / 255.0f, 84 / 255.0f, 1}},
      {"default border", lumo::DefaultTheme(), 12, {58 / 255.0f, 74 / 255.0f, 102 / 255.0f, 1}},
      {"default warning", lumo::DefaultTheme(), 16, {1, 0.7f, 0.3f, 1}},
      {"ocean panel", lumo::OceanTheme(), 1, {0.07f, 0.17f, 0.32f, 1}},
      {"ocean popup", lumo::OceanTheme(), 5, {0.08f, 0.19f, 0.36f, 0.98f}},
      {"ocean accent hovered", lumo::OceanTheme(), 7, {1, 0.62f, 0.2f, 1}},
      {"ocean ok fill", lumo::OceanTheme(), 13, {0.11f, 0.431f, 0.282f, 1}},
      {"ocean separator", lumo::OceanTheme(), 11, {46 / 255.0f, 59 / 255.0f, 84 / 255.0f, 1}},
      {"ember control active", lumo::EmberTheme(), 4, {0.255f, 0.204f, 0.208f, 1}},
      {"ember on accent", lumo::EmberTheme(), 8, {1, 1, 1, 1}},
      {"ember warning fill", lumo::EmberTheme(), 14, {0.52f, 0.3f, 0.08f, 1}},
      {"ember ok", lumo::EmberTheme(), 15, {0.55f, 0.95f, 0.7f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reads the theme's colours as one run of ImVec4 that starts at background. A colour added or
    // moved within Theme shifts the ones after it, and the slots above must follow.
    ExpectColor((&c.theme.background)[c.slot], c.color);
  }
  // A config that sets no theme starts with the default one.
  lumo::LauncherConfig config;
  ExpectColor(config.theme.accent, lumo::DefaultTheme().accent);
}

TEST(LumoKitContext, WithAccentDerivesHoverAndOnAccentFromTheLuminance) {
  const lumo::Theme orange = lumo::WithAccent(lumo::DefaultTheme(), ImVec4(1.0f, 0.52f, 0.08f, 1.0f));
  ExpectColor(orange.accent, ImVec4(1.0f, 0.52f, 0.08f, 1.0f));
  // Hovering moves each channel 18% of the way to 1: 0.52 + 0.18 * 0.48 = 0.6064 and 0.08 + 0.18 *
  // 0.92 = 0.2456.
  ExpectColor(orange.accent_hovered, ImVec4(1.0f, 0.6064f, 0.2456f, 1.0f));
  // On a bright accent the text is the accent itself at 12%: 0.52 * 0.12 = 0.0624. The alpha stays
  // 1.
  ExpectColor(orange.on_accent, ImVec4(0.12f, 0.0624f, 0.0096f, 1.0f));
  // Colours that do not depend on the accent keep the values of the theme passed in.
  ExpectColor(orange.panel, lumo::DefaultTheme().panel);

  const lumo::Theme dark = lumo::WithAccent(lumo::OceanTheme(), ImVec4(0.2f, 0.3f, 0.8f, 0.5f));
  // This blue is too dark for dark text, so the text on it is white, and opaque although the
  // accent's alpha is 0.5.
  ExpectColor(dark.on_accent, ImVec4(1, 1, 1, 1));
  // The alpha moves towards 1 like the other channels: 0.5 + 0.18 * 0.5 = 0.59.
  ExpectColor(dark.accent_hovered, ImVec4(0.344f, 0.426f, 0.836f, 0.59f));
}

// Needs no Harness, as converting a colour uses no ImGui context. Both sides are packed to 8 bits
// a channel and can be compared exactly.
TEST(LumoKitContext, ColorWithAlphaScalesOnlyTheAlpha) {
  EXPECT_EQ(lumo::ColorWithAlpha(ImVec4(1, 0, 0, 1), 0.5f), ImGui::ColorConvertFloat4ToU32(ImVec4(1, 0, 0, 0.5f)));
  EXPECT_EQ(lumo::ColorWithAlpha(ImVec4(0, 1, 0, 0.5f), 0.0f), ImGui::ColorConvertFloat4ToU32(ImVec4(0, 1, 0, 0)));
}

TEST(LumoKitContext, LauncherStyleFollowsTheThemeOnlyDuringItsFrame) {
  Harness harness;
  MemoryStore store;
  std::function<void(lumo::Ui&)> draw;
  lumo::LauncherConfig config = lumo_test::OnePage(&store, &draw);
  config.theme = lumo::EmberTheme();
  lumo::Launcher launcher(std::move(config));
  // The host's own style, read before the launcher draws, to be compared once the frame is over.
  const ImVec4 host_button = ImGui::GetStyle().Colors[ImGuiCol_Button];
  const ImVec2 host_padding = ImGui::GetStyle().FramePadding;
  // The checks below run inside the page's draw function; without this flag the test would pass if
  // the page were never drawn.
  bool checked = false;
  draw = [&](lumo::Ui& ui) {
    const lumo::Theme& theme = launcher.config.theme;
    struct Slot {
      ImGuiCol col;
      ImVec4 color;
    };
    // Most slots take a theme colour as it is. The popup background is made opaque whatever alpha
    // the theme gives it, and selected text gets the accent at an alpha of 0.35.
    const Slot slots[] = {{ImGuiCol_Text, theme.text},
                          {ImGuiCol_TextDisabled, theme.text_dim},
                          {ImGuiCol_PopupBg, ImVec4(theme.popup.x, theme.popup.y, theme.popup.z, 1.0f)},
                          {ImGuiCol_Button, theme.control},
                          {ImGuiCol_HeaderHovered, theme.control_hovered},
                          {ImGuiCol_ScrollbarGrabActive, theme.control_active},
                          {ImGuiCol_CheckMark, theme.accent},
                          // The focus ring shows on accent-coloured controls too.
                          {ImGuiCol_NavHighlight, theme.text},
                          {ImGuiCol_SliderGrabActive, theme.accent_hovered},
                          {ImGuiCol_TableBorderStrong, theme.border},
                          {ImGuiCol_TableRowBg, ImVec4(0, 0, 0, 0)},
                          {ImGuiCol_TextSelectedBg, ImVec4(theme.accent.x, theme.accent.y, theme.accent.z, 0.35f)},
                          {ImGuiCol_ModalWindowDimBg, ImVec4(0, 0, 0, 0.6f)}};
    for (const Slot& slot : slots) {
      SCOPED_TRACE(slot.col);
      ExpectColor(ImGui::GetStyle().Colors[slot.col], slot.color);
    }
    // Frames are 34s high whatever the base font size.
    EXPECT_NEAR(ImGui::GetFrameHeight(), 34.0f * ui.scale, 0.01f);
    // The same slot numbers as in the theme table test: 6 is the accent and 16 the warning colour.
    ExpectColor(lumo::LauncherUi_Colors(ui)[6], theme.accent);
    ExpectColor(lumo::LauncherUi_Colors(ui)[16], theme.warning);
    EXPECT_EQ(lumo::LauncherUi_Settings(ui), &store);
    EXPECT_EQ(lumo::LauncherUi_Fonts(ui).base_size, 18.0f);
    checked = true;
  };
  harness.Frame(launcher);
  EXPECT_TRUE(checked);
  ExpectColor(ImGui::GetStyle().Colors[ImGuiCol_Button], host_button);
  EXPECT_EQ(ImGui::GetStyle().FramePadding.y, host_padding.y);
}

TEST(LumoKitContext, ScaleFollowsImGuiFontScaling) {
  Harness harness;
  std::function<void(lumo::Ui&)> draw;
  lumo::LauncherConfig config = lumo_test::OnePage(nullptr, &draw);
  config.fonts.base_size = 0.0f;  // becomes 16
  lumo::Launcher launcher(std::move(config));
  EXPECT_EQ(launcher.config.fonts.base_size, 16.0f);
  // Both are set after the launcher was built, so the frame itself has to pick them up. The font
  // scale drives the layout, giving frames of 34 * 1.5 = 51, while the framebuffer scale only ends
  // up in pixel_density.
  ImGui::GetIO().FontGlobalScale = 1.5f;
  ImGui::GetIO().DisplayFramebufferScale = ImVec2(2.0f, 2.0f);
  float seen_scale = 0.0f;
  float seen_frame = 0.0f;
  draw = [&](lumo::Ui& ui) {
    seen_scale = ui.scale;
    seen_frame = ImGui::GetFrameHeight();
  };
  harness.Frame(launcher);
  EXPECT_NEAR(launcher.ui_scale, 1.5f, 1e-4f);
  EXPECT_NEAR(seen_scale, 1.5f, 1e-4f);
  EXPECT_NEAR(seen_frame, 51.0f, 0.01f);
  EXPECT_EQ(launcher.pixel_density, 2.0f);
  // An override takes the place of the framebuffer's 2.0.
  launcher.density_override = 1.25f;
  harness.Frame(launcher);
  EXPECT_EQ(launcher.ui.pixel_scale, 1.25f);
  // An override below 1 ends as a density of 1, neither 0.5 nor the framebuffer's 2.
  launcher.density_override = 0.5f;
  harness.Frame(launcher);
  EXPECT_EQ(launcher.pixel_density, 1.0f);
}

TEST(LumoKitContext, ShouldShowLauncherDecisions) {
  // Supplies the state of the Shift key, so the result does not depend on the real keyboard.
  pugil::os::RecordingDesktop desktop;
  lumo::SetDesktopForTesting(&desktop);
  MemoryStore store;
  EXPECT_TRUE(lumo::ShouldShowLauncher(&store, "pugil_launcher", true, false));  // nothing stored: shown
  store.values["pugil_launcher"] = "off";
  // The one combination here that skips the launcher: "off" is stored, skipping is allowed,
  // nothing forces the launcher and Shift is up. The cases around it change one of these at a
  // time.
  EXPECT_FALSE(lumo::ShouldShowLauncher(&store, "pugil_launcher", true, false));
  EXPECT_TRUE(lumo::ShouldShowLauncher(&store, "pugil_launcher", true, true));   // forced
  EXPECT_TRUE(lumo::ShouldShowLauncher(&store, "pugil_launcher", false, false));  // may not skip
  desktop.shift_held = true;
  EXPECT_TRUE(lumo::ShouldShowLauncher(&store, "pugil_launcher", true, false));
  desktop.shift_held = false;
  store.values["pugil_launcher"] = "on";
  EXPECT_TRUE(lumo::ShouldShowLauncher(&store, "pugil_launcher", true, false));
  lumo::SetDesktopForTesting(nullptr);
}

// The codes are Windows virtual-key codes. Ranges are checked at their ends, such as F1 at 112 and
// F24 at 112 + 23 = 135. Left and right modifiers have separate codes, both Enter keys share 13,
// and a key the mapping does not cover gives 0.
TEST(LumoKitContext, VirtualKeyCodesOfImGuiKeys) {
  struct Case {
    lumo::Key key;
    int code;
  };
  const Case cases[] = {
      {lumo::Key_Tab, 9},          {lumo::Key_LeftArrow, 37},     {lumo::Key_RightArrow, 39},
      {lumo::Key_UpArrow, 38},     {lumo::Key_DownArrow, 40},     {lumo::Key_PageUp, 33},
      {lumo::Key_PageDown, 34},    {lumo::Key_Home, 36},          {lumo::Key_End, 35},
      {lumo::Key_Insert, 45},      {lumo::Key_Delete, 46},        {lumo::Key_Backspace, 8},
      {lumo::Key_Space, 32},       {lumo::Key_Enter, 13},         {lumo::Key_KeypadEnter, 13},
      {lumo::Key_Escape, 27},      {lumo::Key_LeftCtrl, 162},     {lumo::Key_LeftShift, 160},
      {lumo::Key_LeftAlt, 164},    {lumo::Key_LeftSuper, 91},     {lumo::Key_RightCtrl, 163},
      {lumo::Key_RightShift, 161}, {lumo::Key_RightAlt, 165},     {lumo::Key_RightSuper, 92},
      {lumo::Key_Menu, 93},        {lumo::Key_0, 48},             {lumo::Key_9, 57},
      {lumo::Key_A, 65},           {lumo::Key_Z, 90},             {lumo::Key_F1, 112},
      {lumo::Key_F24, 135},        {lumo::Key_Apostrophe, 222},   {lumo::Key_Comma, 188},
      {lumo::Key_Minus, 189},      {lumo::Key_Period, 190},       {lumo::Key_Slash, 191},
      {lumo::Key_Semicolon, 186},  {lumo::Key_Equal, 187},        {lumo::Key_LeftBracket, 219},
      {lumo::Key_Backslash, 220},  {lumo::Key_RightBracket, 221}, {lumo::Key_GraveAccent, 192},
      {lumo::Key_CapsLock, 20},    {lumo::Key_Keypad0, 96},       {lumo::Key_Keypad9, 105},
      {lumo::Key_KeypadDecimal, 110}, {lumo::Key_KeypadDivide, 111}, {lumo::Key_KeypadMultiply, 106},
      {lumo::Key_KeypadSubtract, 109}, {lumo::Key_KeypadAdd, 107}, {lumo::Key_ScrollLock, 0},
      {lumo::Key_NumLock, 0},      {lumo::Key_PrintScreen, 0},    {lumo::Key_Pause, 0},
      {lumo::Key_KeypadEqual, 0},  {lumo::Key_GamepadStart, 0},   {lumo::Key_MouseLeft, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lumo::ImGuiKeyToVirtualKey(c.key), c.code) << c.key;
  }
}

TEST(LumoKitContext, DefaultKeySourceReadsVirtualKeysAndNavigationInputs) {
  Harness harness;
  ImGuiIO& io = ImGui::GetIO();
  // KeysDown is indexed by virtual-key code here: F1 is 112, so F5 is 116.
  io.KeysDown[116] = true;  // F5
  io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
  harness.Run([] {
    EXPECT_TRUE(lumo::IsKeyDown(lumo::Key_F5));
    EXPECT_TRUE(lumo::IsKeyPressed(lumo::Key_F5, false));
    EXPECT_FALSE(lumo::IsKeyDown(lumo::Key_F6));
    // The lower face button is read from ImGui's Activate navigation input. There is no such input
    // for Start, so the default source reports it as up.
    EXPECT_TRUE(lumo::IsKeyDown(lumo::Key_GamepadFaceDown));
    EXPECT_FALSE(lumo::IsKeyDown(lumo::Key_GamepadStart));
  });
  // ImGui clears the navigation inputs at the end of a frame but leaves KeysDown alone, so the
  // button has to be set again to count as still held.
  io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
  harness.Run([] {
    EXPECT_TRUE(lumo::IsKeyDown(lumo::Key_F5));
    // Held since the previous frame and asked for without repeat, a key is down but no longer
    // newly pressed.
    EXPECT_FALSE(lumo::IsKeyPressed(lumo::Key_F5, false));
    EXPECT_FALSE(lumo::IsKeyPressed(lumo::Key_GamepadFaceDown, false));
  });
}

TEST(LumoKitContext, LoadSystemFontsFallsBackToImGuisDefaultFont) {
  Harness harness;
  pugil::testing::TempFolder temp;
  // Points the font search at a folder that does not exist, so no system font is found even on
  // Windows.
  pugil::testing::ScopedEnv windir("WINDIR", (temp.path() / "Windows").string());
  lumo::Fonts fonts = lumo::LoadSystemFonts(17.0f);
  EXPECT_NE(fonts.body, nullptr);
  // Without font files of their own, bold and heading share the body font instead of being null.
  EXPECT_EQ(fonts.bold, fonts.body);
  EXPECT_EQ(fonts.heading, fonts.body);
  EXPECT_EQ(fonts.base_size, 17.0f);
  EXPECT_EQ(ImGui::GetIO().FontDefault, fonts.body);

  // With only the bold file present the heading is the body and the bold font its own.
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Needs a real font file to copy; on a machine without this one the rest of the test is skipped.
  if (std::filesystem::exists(dejavu)) {
    // On Linux a backslash is an ordinary character in a file name, so this creates a single file
    // directly in the temp folder. Its full path equals WINDIR followed by "\Fonts\seguisb.ttf".
    std::filesystem::copy_file(dejavu, temp.path() / "Windows\\Fonts\\seguisb.ttf");
    lumo::Fonts mixed = lumo::LoadSystemFonts(17.0f);
    EXPECT_NE(mixed.bold, mixed.body);
    EXPECT_EQ(mixed.heading, mixed.body);
    float bold_size = 0.0f;
    // The atlas keeps the size requested for each added font, and DstFont tells which font the
    // entry belongs to. If no entry matches, bold_size stays 0 and the check fails.
    for (const ImFontConfig& added : ImGui::GetIO().Fonts->ConfigData) {
      if (added.DstFont == mixed.bold) bold_size = added.SizePixels;
    }
    EXPECT_FLOAT_EQ(bold_size, 17.0f);
  }
}

}  // namespace
