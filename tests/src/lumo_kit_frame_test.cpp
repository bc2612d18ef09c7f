#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "tests/src/lumo_kit_harness.h"
#include "tests/src/support/scoped_env.h"

namespace {

using lumo_test::Harness;
using lumo_test::LastItem;
using lumo_test::MemoryStore;
using lumo_test::NinePages;
using pugil::testing::ScopedEnv;

// Footer buttons of a 1280-wide window at s = 1: PLAY at x 1076, Quit at 840, Save at 958, 36 or 42 high around
// the footer's middle line 30 above the bottom.
ImVec2 PlayButton(float height = 720) { return ImVec2(1076 + 95, height - 30); }
ImVec2 QuitButton(float height = 720) { return ImVec2(840 + 54, height - 30); }
ImVec2 SaveButton(float height = 720) { return ImVec2(958 + 54, height - 30); }

// The nine pages with a Play page that holds one row and its Install Game button, which counts its presses.
lumo::LauncherConfig WithInstallButton(lumo::LauncherConfig config, int* installs) {
  config.pages[0].draw = [installs](lumo::Ui& ui) {
    ui.Row("Game package", nullptr);
    if (ImGui::Button("Install Game", ImVec2(-FLT_MIN, 0))) ++*installs;
    ui.EndRows();
  };
  return config;
}

// A panel of the launcher window by its identifier ("##sidebar", "##content"), not a window inside it.
ImGuiWindow* LauncherPanel(const char* id) {
  const std::string start = std::string("##lumo_launcher/") + id + "_";
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    const std::string name = window->Name;
    if (name.rfind(start, 0) == 0 && name.find('/', start.size()) == std::string::npos) return window;
  }
  return nullptr;
}

// The box around the corners of the glyphs a window drew from `from_y` down; Min beyond Max when there are none.
ImRect GlyphBox(const ImGuiWindow* window, float from_y = -FLT_MAX) {
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  ImRect box(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
  for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
    if ((v.uv.x != white.x || v.uv.y != white.y) && v.pos.y >= from_y) box.Add(v.pos);
  }
  return box;
}

TEST(LumoKitFrame, KeyHintsAndNoteLines) {
  const std::vector<lumo::KeyHint> hints = lumo::ParseKeyHints("Enter  Play        Esc  Quit        Ctrl+S  Save");
  ASSERT_EQ(hints.size(), 3u);
  EXPECT_EQ(hints[0].key, "Enter");
  EXPECT_EQ(hints[0].text, "Play");
  EXPECT_EQ(hints[1].key, "Esc");
  EXPECT_EQ(hints[2].key, "Ctrl+S");
  EXPECT_EQ(hints[2].text, "Save");

  const std::vector<lumo::KeyHint> odd = lumo::ParseKeyHints("Alt+F4  Quit   Just text   F1 Help");
  ASSERT_EQ(odd.size(), 3u);
  EXPECT_EQ(odd[0].key, "Alt+F4");
  EXPECT_EQ(odd[0].text, "Quit");
  EXPECT_EQ(odd[1].key, "");
  EXPECT_EQ(odd[1].text, "Just text");
  EXPECT_EQ(odd[2].key, "");
  EXPECT_EQ(odd[2].text, "F1 Help");
  EXPECT_TRUE(lumo::ParseKeyHints("").empty());
  // Four spaces end a hint as three do.
  EXPECT_EQ(lumo::ParseKeyHints("Alt+F4    Quit").size(), 2u);

  EXPECT_EQ(lumo::SplitSentences("Play applies the changes. Save keeps them without starting."),
            (std::vector<std::string_view>{"Play applies the changes.", "Save keeps them without starting."}));
  EXPECT_EQ(lumo::SplitSentences("Settings are saved when you press Play."),
            (std::vector<std::string_view>{"Settings are saved when you press Play."}));
  EXPECT_EQ(lumo::SplitSentences("v1.2 is out. "), (std::vector<std::string_view>{"v1.2 is out."}));
}

TEST(LumoKitFrame, LayoutOfA1280By720Window) {
  Harness harness;
  MemoryStore store;
  lumo::LauncherConfig config;
  ImVec2 body_pos;
  ImVec2 body_size;
  lumo::HeaderContext header;
  config.header_painter = [&](const lumo::HeaderContext& context) { header = context; };
  config.pages.push_back({"Play", "Short.", [&](lumo::Ui&) {
                            body_pos = ImGui::GetWindowPos();
                            body_size = ImGui::GetWindowSize();
                          },
                          {}, {}});
  lumo::Launcher launcher(std::move(config));
  harness.Frame(launcher);
  // Header 0.145 x 720 = 104.4; sidebar 176 wide; panels 549.6 high from 110.4; body 18 in and 48 down.
  EXPECT_NEAR(header.max.y, 104.4f, 0.01f);
  EXPECT_EQ(header.max.x, 1280.0f);
  EXPECT_EQ(header.scale, 1.0f);
  EXPECT_EQ(header.theme, &launcher.config.theme);
  // (ImGui puts child windows on whole pixels.)
  EXPECT_NEAR(body_pos.x, 176 + 28 + 18, 1.0f);
  EXPECT_NEAR(body_pos.y, 110.4f + 48, 1.0f);
  EXPECT_NEAR(body_size.x, 1280 - 176 - 42 - 36, 1.0f);
  EXPECT_NEAR(body_size.y, 549.6f - 48 - 6, 1.0f);

  // A description too wide for the title line goes below it and pushes the body down by 21. (122 letters of the
  // test font at 15 are wider than the 949 beside "Play" and narrower than the 1026 of the panel below it.)
  const std::string one_line(122, 'd');
  const float one_line_width = ImGui::GetFont()->CalcTextSizeA(15, FLT_MAX, 0, one_line.c_str()).x;
  ASSERT_GT(one_line_width, 949.0f);
  ASSERT_LT(one_line_width, 1026.0f);
  launcher.config.pages[0].description = one_line;
  harness.Frame(launcher);
  EXPECT_NEAR(body_pos.y, 110.4f + 69, 1.0f);
}

// A page title too long for its sidebar entry (the narrowest sidebar, 168 wide below a 1120-wide window, or a long
// translation) ends inside the entry's box, and before the badge where one shows; a title that fits keeps its size.
TEST(LumoKitFrame, ALongPageTitleEndsInsideItsEntryAndBeforeItsBadge) {
  struct Case {
    float window_width;
    const char* title;
    bool badge;
    bool shrinks;
  };
  const Case cases[] = {
      {640, "Achievements", false, true},   {1024, "Achievements", false, true}, {1280, "Achievements", false, false},
      {640, "Bug Report", true, true},      {1280, "Bug Report", false, false},  {640, "Play", true, false},
      {1280, "Achievements and more", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.title << " at " << c.window_width << (c.badge ? " with its badge" : ""));
    Harness harness(c.window_width, 720);
    lumo::LauncherConfig config;
    const bool badge = c.badge;
    config.pages.push_back({c.title, "", [](lumo::Ui&) {}, [badge] { return badge; }, {}});
    lumo::Launcher launcher(std::move(config));
    harness.Frame(launcher);
    ImGuiWindow* sidebar = LauncherPanel("##sidebar");
    ASSERT_NE(sidebar, nullptr);
    const float sidebar_width = std::min(176.0f, std::max(168.0f, 0.15f * c.window_width));
    ASSERT_NEAR(sidebar->Size.x, sidebar_width, 0.5f);
    const float entry_right = sidebar->Pos.x + sidebar_width - 6;
    const float dot_left = entry_right - 18 - 4.5f;
    const ImRect glyphs = GlyphBox(sidebar);
    const float left = glyphs.Min.x;
    const float right = glyphs.Max.x;
    const float top = glyphs.Min.y;
    const float bottom = glyphs.Max.y;
    ASSERT_LT(left, right) << "no title drawn";
    EXPECT_NEAR(left, sidebar->Pos.x + 6 + 44, 2.0f) << "the title starts where it always does";
    EXPECT_LE(right, c.badge ? dot_left - 2 : entry_right - 4) << "the title runs under the box's edge or the badge";
    // The full-size title, measured (its glyphs span up to 3 less than its advance): a title that fits is drawn at
    // that size, a long one smaller.
    const float full = ImGui::GetFont()->CalcTextSizeA(17, FLT_MAX, 0, c.title).x;
    if (c.shrinks) {
      EXPECT_LT(right - left, full - 4);
    } else {
      EXPECT_GT(right - left, full - 4);
    }
    // Still centred on its entry: 6 below the sidebar's top, 42 high.
    EXPECT_NEAR((top + bottom) / 2, sidebar->Pos.y + 6 + 21, 3.0f);
  }
}

// A description wider than the content panel itself (a narrow window, a long translation) wraps inside the panel,
// and the page body starts below its last line, as far below as it does below a single one.
TEST(LumoKitFrame, AWideDescriptionWrapsInsideTheContentPanel) {
  const std::string online = "Add friends and see who is online. Play them from Multiplayer > Online Match.";
  struct Case {
    float width;
    std::string description;
    int lines;
  };
  const Case cases[] = {
      {1280, online, 1}, {900, online, 1}, {720, online, 2}, {640, online, 2},
      {1280, online + " " + online + " " + online, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " wide, " << c.description.size() << " bytes");
    Harness harness(c.width, 720);
    lumo::LauncherConfig config;
    ImVec2 body_pos;
    config.pages.push_back({"Online", c.description, [&](lumo::Ui&) { body_pos = ImGui::GetWindowPos(); }, {}, {}});
    lumo::Launcher launcher(std::move(config));
    harness.Frame(launcher);
    ImGuiWindow* content = LauncherPanel("##content");  // the panel, not its page body inside it
    ASSERT_NE(content, nullptr);
    const float right = GlyphBox(content).Max.x;
    // The description's glyphs: those below the title's 12 + 30 (the title's own end above it).
    const ImRect description = GlyphBox(content, content->Pos.y + 44);
    const float top = description.Min.y;
    const float bottom = description.Max.y;
    EXPECT_LE(right, content->Pos.x + content->Size.x - 18 + 0.5f) << "text beyond the panel's inner edge";
    const float line = 15.0f;  // the test font's line at the description's size
    if (c.lines == 1 && top == FLT_MAX) {
      EXPECT_NEAR(body_pos.y, content->Pos.y + 48, 1.0f) << "on the title line";
      continue;
    }
    ASSERT_LT(top, bottom);
    EXPECT_EQ(static_cast<int>((bottom - top) / line) + 1, c.lines) << "lines of the description";
    EXPECT_NEAR(body_pos.y, content->Pos.y + 69 + (c.lines - 1) * line, 1.5f);
    EXPECT_GT(body_pos.y, bottom);
  }
}

TEST(LumoKitFrame, SmallWindowsKeepTheirMinimumHeaderAndPanel) {
  Harness harness(1280, 200);
  lumo::LauncherConfig config;
  lumo::HeaderContext header;
  float body_height = 0.0f;
  config.header_painter = [&](const lumo::HeaderContext& context) { header = context; };
  config.pages.push_back({"Play", "", [&](lumo::Ui&) { body_height = ImGui::GetWindowSize().y; }, {}, {}});
  lumo::Launcher launcher(std::move(config));
  harness.Frame(launcher);
  EXPECT_NEAR(header.max.y, 88.0f, 0.01f);
  EXPECT_NEAR(body_height, 100.0f - 48 - 6, 1.0f);
}

TEST(LumoKitFrame, SidebarEntriesShareTheHeightWithinTheirLimits) {
  struct Case {
    float window_height;
    float entry;  // 42 (the most) for a 500-high sidebar, 32 for 316; lower only where 32 would cut entries off
  };
  for (const Case c : {Case{662.0f, 42.0f}, Case{470.0f, 32.0f}, Case{454.0f, 30.0f}, Case{400.0f, 24.0f}}) {
    SCOPED_TRACE(c.window_height);
    Harness harness(1280, c.window_height);
    MemoryStore store;
    lumo::Launcher launcher(NinePages(&store));
    const float panel_top = std::max(88.0f, 0.145f * c.window_height) + 6;
    for (int page : {8, 5, 1}) {
      const float y = panel_top + 6 + static_cast<float>(page) * (c.entry + 2) + c.entry / 2;
      harness.Click(launcher, ImVec2(14 + 88, y));
      harness.Frame(launcher);
      EXPECT_EQ(launcher.current_page, page);
    }
  }
}

TEST(LumoKitFrame, SidebarAsksForIconsInDevicePixelsAndShowsBadges) {
  Harness harness;
  MemoryStore store;
  lumo::LauncherConfig config = NinePages(&store);
  std::vector<int> sizes;
  int badge_calls = 0;
  config.pages[4].icon = [&](int size) {
    sizes.push_back(size);
    return ImTextureID{};
  };
  config.pages[4].badge = [&] {
    ++badge_calls;
    return true;
  };
  lumo::Launcher launcher(std::move(config));
  harness.Frame(launcher);
  launcher.density_override = 2.0f;
  harness.Frame(launcher);
  EXPECT_EQ(sizes, (std::vector<int>{21, 42}));
  EXPECT_EQ(badge_calls, 2);
}

TEST(LumoKitFrame, InitialPageIsClampedAndPageLookups) {
  MemoryStore store;
  lumo::LauncherConfig config = NinePages(&store);
  config.initial_page = 40;
  lumo::Launcher launcher(std::move(config));
  EXPECT_EQ(launcher.current_page, 8);
  EXPECT_EQ(launcher.FindPage("Online"), 4);
  EXPECT_EQ(launcher.FindPage("online"), -1);
  launcher.SelectPage(9);
  EXPECT_EQ(launcher.pending_page, -1);
  launcher.SelectPage(2);
  EXPECT_EQ(launcher.pending_page, 2);

  lumo::LauncherConfig empty;
  empty.initial_page = -3;
  lumo::Launcher nothing(std::move(empty));
  EXPECT_EQ(nothing.current_page, 0);
  Harness harness;
  EXPECT_EQ(harness.Frame(nothing), lumo::FrameResult::Running);  // no pages: the frame still runs
}

TEST(LumoKitFrame, FooterButtons) {
  Harness harness;
  MemoryStore store;
  lumo::Launcher launcher(NinePages(&store));
  harness.Frame(launcher);
  EXPECT_EQ(harness.Click(launcher, SaveButton()), lumo::FrameResult::Running);
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(launcher.status_text, "Settings saved.");
  EXPECT_EQ(harness.Click(launcher, QuitButton()), lumo::FrameResult::Quit);
  EXPECT_EQ(harness.Click(launcher, PlayButton()), lumo::FrameResult::Play);
  EXPECT_EQ(store.saves, 2);  // save on play
}

TEST(LumoKitFrame, KeyboardShortcuts) {
  Harness harness;
  MemoryStore store;
  lumo::LauncherConfig config = NinePages(&store);
  ImRect field;
  ImRect button;
  config.pages[0].draw = [&](lumo::Ui& ui) {
    ui.TextRow("Name", nullptr, "name", "");
    field = LastItem();
    ui.ButtonRow("Hold", nullptr, "Hold", false);
    button = LastItem();
  };
  lumo::Launcher launcher(std::move(config));
  ImGuiIO& io = ImGui::GetIO();
  harness.Frame(launcher);
  EXPECT_EQ(harness.Tap(launcher, 27), lumo::FrameResult::Quit);
  EXPECT_EQ(harness.Tap(launcher, 13), lumo::FrameResult::Play);

  // Ctrl+S saves, with the left or the right Ctrl.
  for (int ctrl : {162, 163}) {
    io.KeysDown[ctrl] = true;
    harness.Tap(launcher, 'S');
    io.KeysDown[ctrl] = false;
  }
  EXPECT_EQ(store.saves, 3);

  // Alt+F4 quits, with the left or the right Alt; F4 alone does nothing.
  for (int alt : {164, 165}) {
    io.KeysDown[alt] = true;
    EXPECT_EQ(harness.Tap(launcher, 0x73), lumo::FrameResult::Quit) << alt;
    io.KeysDown[alt] = false;
  }
  EXPECT_EQ(harness.Tap(launcher, 0x73), lumo::FrameResult::Running);

  // While a text field is edited: Escape and Enter belong to it, Ctrl+S still saves.
  harness.Click(launcher, field.GetCenter());
  harness.Frame(launcher);
  io.KeysDown[162] = true;
  harness.Tap(launcher, 'S');
  io.KeysDown[162] = false;
  EXPECT_EQ(store.saves, 4);
  io.KeysDown[164] = true;
  EXPECT_EQ(harness.Tap(launcher, 0x73), lumo::FrameResult::Quit) << "Alt+F4 quits from a text field too";
  io.KeysDown[164] = false;
  harness.Click(launcher, field.GetCenter());
  harness.Frame(launcher);
  EXPECT_EQ(harness.Tap(launcher, 13), lumo::FrameResult::Running);
  harness.Click(launcher, field.GetCenter());
  harness.Frame(launcher);
  EXPECT_EQ(harness.Tap(launcher, 27), lumo::FrameResult::Running);

  // Enter does nothing while a widget is held down.
  io.MousePos = button.GetCenter();
  harness.Frame(launcher);
  io.MouseDown[0] = true;
  harness.Frame(launcher);
  EXPECT_EQ(harness.Tap(launcher, 13), lumo::FrameResult::Running);
  io.MouseDown[0] = false;
  harness.Frame(launcher);
  EXPECT_EQ(harness.Tap(launcher, 13), lumo::FrameResult::Play);
}

// Enter uses the control that shows the focus ring, as Space does: it switches a page, presses a button, opens a
// closed list, opens a text field for typing; it plays from PLAY, and where no control shows the ring.
TEST(LumoKitFrame, EnterUsesTheFocusedControlAndPlaysOnlyFromPlayOrWithoutAFocus) {
  enum class Target { PageEntry, Field, Button, List, Play, Save, None };
  struct Case {
    const char* name;
    Target target;
    lumo::FrameResult answer;
  };
  const Case cases[] = {
      {"a page entry switches the page", Target::PageEntry, lumo::FrameResult::Running},
      {"a text field opens for typing", Target::Field, lumo::FrameResult::Running},
      {"a button is pressed", Target::Button, lumo::FrameResult::Running},
      {"a closed list opens", Target::List, lumo::FrameResult::Running},
      {"PLAY plays", Target::Play, lumo::FrameResult::Play},
      {"Save saves", Target::Save, lumo::FrameResult::Running},
      {"nothing shows the focus: Enter plays", Target::None, lumo::FrameResult::Play},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness;
    MemoryStore store;
    lumo::LauncherConfig config = NinePages(&store);
    ImGuiID field = 0, button = 0, list = 0;
    int presses = 0;
    config.pages[0].draw = [&](lumo::Ui& ui) {
      ui.TextRow("Name", nullptr, "name", "");
      field = ImGui::GetItemID();
      if (ui.ButtonRow("Check", nullptr, "Check", false)) ++presses;
      button = ImGui::GetItemID();
      ui.ComboRow("Filtering", nullptr, "filtering", "2", {{"1", "1x"}, {"2", "2x"}, {"4", "4x"}});
      list = ImGui::GetItemID();
    };
    lumo::Launcher launcher(std::move(config));
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    harness.Frame(launcher);
    ImGuiWindow* main = lumo_test::Window("##lumo_launcher");
    ASSERT_NE(main, nullptr);
    const ImGuiID play = main->GetID("##play");
    const ImGuiID save = main->GetID("Save");
    // Down shows the focus on the open page's entry, Right enters the page; Down past the last entry of the page
    // list reaches the footer's buttons, Right goes along them to PLAY, Left back to Save.
    switch (c.target) {
      case Target::PageEntry:
        harness.Tap(launcher, 40);
        harness.Tap(launcher, 40);  // the second entry
        ASSERT_TRUE(io.NavVisible);
        break;
      case Target::Field: ASSERT_TRUE(harness.Reach(launcher, field, {40, 39, 40, 39})); break;
      case Target::Button: ASSERT_TRUE(harness.Reach(launcher, button, {40, 39, 40, 40, 40})); break;
      case Target::List: ASSERT_TRUE(harness.Reach(launcher, list, {40, 39, 40, 40, 40, 40})); break;
      case Target::Play:
        ASSERT_TRUE(harness.Reach(launcher, play, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 39, 39}));
        break;
      case Target::Save:
        ASSERT_TRUE(harness.Reach(launcher, save, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 39, 39, 37}));
        break;
      case Target::None: ASSERT_FALSE(io.NavVisible); break;
    }
    EXPECT_EQ(harness.Tap(launcher, 13), c.answer);
    harness.Frame(launcher);
    EXPECT_EQ(launcher.current_page, c.target == Target::PageEntry ? 1 : 0);
    EXPECT_EQ(ImGui::GetActiveID() == field, c.target == Target::Field) << "the field is open";
    EXPECT_EQ(presses, c.target == Target::Button ? 1 : 0);
    EXPECT_EQ(lumo_test::Window("##Combo_00") && lumo_test::Window("##Combo_00")->Active, c.target == Target::List);
    EXPECT_EQ(store.saves, c.target == Target::Save || c.answer == lumo::FrameResult::Play ? 1 : 0);
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  }
}

// A long footer status (the notice about a kept settings backup) takes two lines instead of being cut off
// mid-sentence; a short one stays on one.
TEST(LumoKitFrame, ALongStatusWrapsIntoTwoLinesBetweenWords) {
  Harness harness;
  harness.Run([] {
    ImFont* font = ImGui::GetFont();
    const std::string notice =
        "Settings saved. settings.toml was not valid TOML: the old file was kept as settings.toml.bak, and the lines "
        "that could not be read were turned into comments.";
    const float full = font->CalcTextSizeA(15.0f, FLT_MAX, 0.0f, notice.c_str()).x;
    const float width = full * 0.6f;
    const std::vector<std::string_view> lines = lumo::WrapFooterStatus(notice, font, 15.0f, width);
    ASSERT_EQ(lines.size(), 2u);
    for (std::string_view line : lines) {
      EXPECT_LE(font->CalcTextSizeA(15.0f, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x, width) << line;
      EXPECT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
    }
    EXPECT_EQ(std::string(lines[0]) + " " + std::string(lines[1]), notice);
    EXPECT_EQ(lumo::WrapFooterStatus("Settings saved.", font, 15.0f, width),
              std::vector<std::string_view>{"Settings saved."});
  });
}

TEST(LumoKitFrame, GamepadStartPlaysThroughTheHostsKeySource) {
  static bool start_down = false;
  static bool start_pressed = false;
  lumo::KeySource source;
  source.is_down = [](lumo::Key key) { return key == lumo::Key_GamepadStart && start_down; };
  source.is_pressed = [](lumo::Key key, bool) { return key == lumo::Key_GamepadStart && start_pressed; };
  lumo::SetKeySource(source);
  Harness harness;
  MemoryStore store;
  lumo::Launcher launcher(NinePages(&store));
  EXPECT_EQ(harness.Frame(launcher), lumo::FrameResult::Running);
  start_down = start_pressed = true;
  EXPECT_EQ(harness.Frame(launcher), lumo::FrameResult::Play);
  start_pressed = false;
  EXPECT_EQ(harness.Frame(launcher), lumo::FrameResult::Running);
  lumo::SetKeySource({});
  start_down = false;
}

TEST(LumoKitFrame, AutoplayFromTheEnvironment) {
  struct Case {
    const char* value;
    int frames;
  };
  const Case cases[] = {{nullptr, -1}, {"", -1}, {"0", -1}, {"007", -1}, {"1", 120},
                        {"300", 300},  {" 5", 5}, {"-9", 120}, {"yes", 120}, {"2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnv env("LUMO_LAUNCHER_AUTOPLAY", c.value ? std::optional<std::string>(c.value) : std::nullopt);
    lumo::Launcher launcher{lumo::LauncherConfig{}};
    EXPECT_EQ(launcher.autoplay_frames, c.frames);
  }
  ScopedEnv env("LUMO_LAUNCHER_AUTOPLAY", "2");
  Harness harness;
  MemoryStore store;
  lumo::Launcher launcher(NinePages(&store));
  EXPECT_EQ(harness.Frame(launcher), lumo::FrameResult::Running);
  EXPECT_EQ(harness.Frame(launcher), lumo::FrameResult::Play);
  EXPECT_EQ(harness.Frame(launcher), lumo::FrameResult::Running);
}

TEST(LumoKitFrame, StatusShowsForItsTime) {
  Harness harness;
  MemoryStore store;
  lumo::Launcher launcher(NinePages(&store));
  harness.Frame(launcher);
  launcher.ShowStatus("Friend code copied.", 4.0);
  EXPECT_EQ(launcher.status_text, "Friend code copied.");
  EXPECT_NEAR(launcher.status_until - ImGui::GetTime(), 4.0, 1e-6);
  launcher.ui.ShowStatus("Keyboard controls reset to defaults.", 1.0);
  EXPECT_EQ(launcher.status_text, "Keyboard controls reset to defaults.");
}

TEST(LumoKitFrame, DestroyingDuringAKeyCaptureGivesKeyboardNavigationBack) {
  Harness harness;
  MemoryStore store;
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  {
    lumo::LauncherConfig config = NinePages(&store);
    config.pages[0].draw = [](lumo::Ui& ui) { ui.capture_id = "Jump"; };
    lumo::Launcher launcher(std::move(config));
    harness.Frame(launcher);
    EXPECT_EQ(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
  }
  EXPECT_NE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
}

// The keyboard reaches every control in reading order: the page list first, then the page, then the footer.
TEST(LumoKitFrame, TheKeyboardReachesThePageListThePageAndTheFooterInReadingOrder) {
  Harness harness;
  MemoryStore store;
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  int installs = 0;
  lumo::Launcher launcher(WithInstallButton(NinePages(&store), &installs));
  harness.Frame(launcher);
  const int down = 40, right = 39, space = 32;

  // The first arrow shows the focus where it starts, on the open page's entry; the next one moves on from it.
  EXPECT_EQ(harness.Tap(launcher, down), lumo::FrameResult::Running);
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_NE(g.NavWindow, nullptr);
  EXPECT_NE(std::string(g.NavWindow->Name).find("##sidebar"), std::string::npos) << g.NavWindow->Name;
  EXPECT_FALSE(g.NavDisableHighlight) << "the focus shows";
  harness.Tap(launcher, space);
  harness.Frame(launcher);
  EXPECT_EQ(launcher.current_page, 0) << "Space on the open page's entry keeps it";
  harness.Tap(launcher, down);
  harness.Tap(launcher, space);
  harness.Frame(launcher);
  EXPECT_EQ(launcher.current_page, 1) << "Space on the next entry opens its page";

  // Back on the Play page, Right goes from the page list into the page, to its first control, from any entry.
  launcher.SelectPage(0);
  harness.Frame(launcher);
  harness.Tap(launcher, 38);  // Up to the Play entry, at the height of the page's title
  harness.Tap(launcher, right);
  harness.Tap(launcher, space);
  harness.Frame(launcher);
  EXPECT_EQ(installs, 1) << "the page's button is reached with the keyboard";
  EXPECT_EQ(launcher.current_page, 0);

  // Down from the page's last control reaches the footer; Space there does not quit unless Quit is focused.
  EXPECT_NE(harness.Tap(launcher, down), lumo::FrameResult::Quit);
}

// PLAY shows the keyboard's focus as every control does: its ring lies just outside the button, where PLAY's own
// glow and pulse are drawn, and it is drawn over them at every moment of the pulse.
TEST(LumoKitFrame, PlayShowsTheFocusRingOverItsGlow) {
  Harness harness;
  MemoryStore store;
  lumo::Launcher launcher(NinePages(&store));
  harness.Frame(launcher);
  ImGuiWindow* window = lumo_test::Window("##lumo_launcher");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(harness.Reach(launcher, window->GetID("##play"), {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 39, 39}));
  // PLAY of a 1280 x 720 window; ImGui's ring is 2 pixels wide, 3 to 5 pixels outside the item.
  const ImRect play(ImVec2(1076, 720 - 30 - 21), ImVec2(1266, 720 - 30 + 21));
  ImRect outer = play;
  outer.Expand(6.0f);
  ImRect inner = play;
  inner.Expand(2.0f);
  const ImU32 ring = ImGui::ColorConvertFloat4ToU32(launcher.config.theme.text) & IM_COL32(255, 255, 255, 0);
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = 0.1f;  // 25 frames cover the pulse's whole period
  for (int frame = 0; frame < 25; ++frame) {
    harness.Frame(launcher);
    int ring_vertices = 0;
    int covering = 0;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
      if (!outer.Contains(v.pos) || inner.Contains(v.pos)) continue;
      if ((v.col & IM_COL32(255, 255, 255, 0)) == ring) {
        ++ring_vertices;
      } else if (ring_vertices > 0) {
        ++covering;
      }
    }
    EXPECT_GT(ring_vertices, 0) << "frame " << frame;
    EXPECT_EQ(covering, 0) << "frame " << frame << ": drawn over the ring";
  }
  io.DeltaTime = 1.0f / 60.0f;
  io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
}

// In a narrow window the footer's hints and note give way: nothing but the buttons' own labels is drawn over
// Quit and Save.
TEST(LumoKitFrame, NothingOfTheFooterTextLiesUnderQuitAndSaveInANarrowWindow) {
  for (const ImVec2 size : {ImVec2(640, 400), ImVec2(900, 600), ImVec2(1280, 720)}) {
    SCOPED_TRACE(size.x);
    Harness harness(size.x, size.y);
    MemoryStore store;
    lumo::LauncherConfig config = NinePages(&store);
    config.key_hints = "Enter  Play        Alt+F4  Quit        Ctrl+S  Save";
    config.footer_note = "Play applies the changes. Save keeps them without starting.";
    lumo::Launcher launcher(std::move(config));
    harness.Frame(launcher);
    harness.Frame(launcher);
    const float play_x = 14 + (size.x - 28) - 190;
    const float quit_x = play_x - 2 * 108 - 2 * 10;
    const ImRect buttons(ImVec2(quit_x, size.y - 30 - 18), ImVec2(quit_x + 2 * 108 + 10, size.y - 30 + 18));
    ImGuiWindow* window = lumo_test::Window("##lumo_launcher");
    ASSERT_NE(window, nullptr);
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    int glyph_corners = 0;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
      const bool glyph = v.uv.x != white.x || v.uv.y != white.y;
      if (glyph && buttons.Contains(v.pos)) ++glyph_corners;
    }
    EXPECT_EQ(glyph_corners, 8 * 4) << "the four letters of Quit and of Save, four corners each";
  }
}

// A narrow page keeps at least 40% of its width for the labels, beside a control that takes the rest.
TEST(LumoKitFrame, ANarrowPageKeepsRoomForItsLabels) {
  for (const float width : {640.0f, 1280.0f}) {
    SCOPED_TRACE(width);
    Harness harness(width, 720);
    MemoryStore store;
    std::function<void(lumo::Ui&)> draw;
    ImRect button;
    float left = 0;
    float available = 0;
    draw = [&](lumo::Ui& ui) {
      left = ImGui::GetCursorScreenPos().x;
      available = ImGui::GetContentRegionAvail().x;
      ui.Row("Game package", nullptr);
      ImGui::Button("Install Game", ImVec2(-FLT_MIN, 0));
      button = LastItem();
      ui.EndRows();
    };
    lumo::Launcher launcher(lumo_test::OnePage(&store, &draw));
    harness.Frame(launcher);
    harness.Frame(launcher);
    EXPECT_GE(button.Min.x - left, 0.4f * available - 1.0f);
    EXPECT_LE(button.GetWidth(), 360.0f);
  }
}

// The gamepad walks the same way: the first d-pad press shows the focus, Right enters the page, A presses.
TEST(LumoKitFrame, TheGamepadReachesThePagesControlsToo) {
  Harness harness;
  MemoryStore store;
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  int installs = 0;
  lumo::Launcher launcher(WithInstallButton(NinePages(&store), &installs));
  harness.Frame(launcher);
  // One press: held for a frame, then released for a frame.
  const auto press = [&](ImGuiNavInput input) {
    io.NavInputs[input] = 1.0f;
    harness.Frame(launcher);
    io.NavInputs[input] = 0.0f;
    harness.Frame(launcher);
  };
  press(ImGuiNavInput_DpadDown);
  EXPECT_FALSE(ImGui::GetCurrentContext()->NavDisableHighlight) << "the first press shows the focus";
  press(ImGuiNavInput_DpadRight);
  press(ImGuiNavInput_Activate);
  EXPECT_EQ(installs, 1);
  EXPECT_EQ(launcher.current_page, 0);
  io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
}

}  // namespace
