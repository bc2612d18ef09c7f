/*
 * Checks the display page's segments, its window size, monitor and aspect lists, and the functions
 * that label and fit window sizes. The function tests pass in made-up monitors; the page tests put
 * them into page.context before the first frame, draw the page through a PageHarness, press items
 * by id and compare store.writes, the ordered log of key and value pairs. An entry's id is built
 * from its label, so picking an entry also checks the text it shows. A frame has to be drawn
 * before anything can be pressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/launcher/display_page.h"
#include "tests/src/launcher_page_test_support.h"

namespace {

using launcher_page_test::PageHarness;
using pugil::MonitorInfo;
using pugil::WindowSize;
using Writes = std::vector<std::pair<std::string, std::string>>;

// Builds a display from its size in pixels and its scale. Window sizes are multiplied by the scale
// before they are compared with width and height.
MonitorInfo Monitor(int32_t width, int32_t height, float scale, bool primary) {
  MonitorInfo m;
  m.width = width;
  m.height = height;
  m.scale = scale;
  m.primary = primary;
  return m;
}

// Segment presses on a fresh page, each after the stored values given: what the page writes.
TEST(LauncherDisplayPage, SegmentsWriteTheirKeysWithTheStoresWords) {
  struct Case {
    const char* stored_key;
    const char* stored_value;
    const char* group;
    int index;
    const char* label;
    Writes writes;
  };
  const char* tearing = "d3d12_allow_variable_refresh_rate_and_tearing";
  // An empty list of writes means the pressed segment was already the current one, so those cases
  // show how the page reads the stored value. It accepts "true", "false" and "0" but writes only
  // "on" and "off". For VSync the sense is turned round: tearing "false" shows VSync On, and
  // pressing Off then writes tearing "on".
  const Case cases[] = {
      {nullptr, nullptr, "fullscreen", 1, "Borderless Fullscreen", {{"fullscreen", "on"}}},
      {"fullscreen", "true", "fullscreen", 0, "Windowed", {{"fullscreen", "off"}}},
      {nullptr, nullptr, "fullscreen", 0, "Windowed", {}},  // already current
      // VSync shows the inverse of the tearing key; unset is tearing on, so VSync Off.
      {nullptr, nullptr, "vsync", 1, "On", {{tearing, "off"}}},
      {nullptr, nullptr, "vsync", 0, "Off", {}},
      {tearing, "false", "vsync", 0, "Off", {{tearing, "on"}}},
      {tearing, "false", "vsync", 1, "On", {}},
      {nullptr, nullptr, "presentation", 1, "Stretch", {{"present_letterbox", "off"}}},
      {"present_letterbox", "0", "presentation", 0, "Letterbox", {{"present_letterbox", "on"}}},
      {nullptr, nullptr, "fight_area", 1, "Fill 16:9", {{"pugil_fight_area", "fill_16_9"}}},
      {"pugil_fight_area", "fill_16_9", "fight_area", 0, "Original", {{"pugil_fight_area", "original"}}},
      // Anything but exactly "fill_16_9" is Original.
      {"pugil_fight_area", "Fill_16_9", "fight_area", 0, "Original", {}},
      {"pugil_fight_area", "Fill_16_9", "fight_area", 1, "Fill 16:9", {{"pugil_fight_area", "fill_16_9"}}},
  };
  for (const Case& c : cases) {
    PageHarness page(&pugil::DrawDisplayPage);
    if (c.stored_key) page.store.values[c.stored_key] = c.stored_value;
    page.Frame();
    page.Press(page.SegmentId(0, c.group, c.index, c.label));
    EXPECT_EQ(page.store.writes, c.writes) << c.group << " " << c.label << " after " << (c.stored_value ? c.stored_value : "-");
  }
}

TEST(LauncherDisplayPage, WindowSizeLabels) {
  struct Case {
    float scale;
    int32_t width;
    int32_t height;
    const char* label;
  };
  // A zero or negative width or height makes the whole size "Default". The on-screen part appears
  // only when the scale is not 1; it is each side times the scale, rounded to the nearest pixel:
  // 853 x 1.25 = 1066.25 gives 1066, and 480 x 1.25 gives 600.
  const Case cases[] = {
      {1.0f, 0, 720, "Default"},
      {1.5f, 1280, -1, "Default"},
      {1.0f, 1280, 720, "1280 \xC3\x97 720"},
      {1.5f, 1280, 720, "1280 \xC3\x97 720   (1920 \xC3\x97 1080 on screen)"},
      {1.5f, 853, 480, "853 \xC3\x97 480   (1280 \xC3\x97 720 on screen)"},  // 1279.5 rounds away from zero
      {1.25f, 853, 480, "853 \xC3\x97 480   (1066 \xC3\x97 600 on screen)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pugil::WindowSizeLabel(c.scale, c.width, c.height), c.label) << c.width << "x" << c.height;
  }
}

TEST(LauncherDisplayPage, MonitorNames) {
  // Display numbers start at 1, so number 1 is the first element, while 0 and negative numbers
  // mean the default. A number past the end keeps its place in the text, so a stored choice still
  // reads sensibly when that display is unplugged.
  const std::vector<MonitorInfo> monitors = {Monitor(2560, 1440, 1.0f, true), Monitor(1920, 1080, 1.0f, false)};
  EXPECT_EQ(pugil::MonitorName(monitors, 0), "Default");
  EXPECT_EQ(pugil::MonitorName(monitors, -2), "Default");
  EXPECT_EQ(pugil::MonitorName(monitors, 1), "Display 1 (primary)   2560 \xC3\x97 1440");
  EXPECT_EQ(pugil::MonitorName(monitors, 2), "Display 2   1920 \xC3\x97 1080");
  EXPECT_EQ(pugil::MonitorName(monitors, 3), "Display 3 (not connected)");
  EXPECT_EQ(pugil::MonitorName({}, 1), "Display 1 (not connected)");
}

TEST(LauncherDisplayPage, RefitAfterAnAspectChange) {
  const MonitorInfo full_hd = Monitor(1920, 1080, 1.0f, true);
  const MonitorInfo small = Monitor(1600, 900, 1.0f, true);
  const MonitorInfo tiny = Monitor(800, 600, 1.0f, true);
  struct Case {
    int32_t aspect;
    WindowSize current;
    const MonitorInfo* monitor;
    WindowSize result;
  };
  // The steps are tried in order: a size that is already a preset of the new aspect stays, even on
  // a monitor too small for it; then the aspect's default is taken if it fits; then the widest
  // preset that fits; and if none fits, the current size stays. On the 1600 x 900 monitor the
  // default 1680 x 720 is too wide, which leaves 1260 x 540.
  const Case cases[] = {
      {2, {1280, 720}, &full_hd, {1680, 720}},  // the 21:9 default fits
      {2, {1280, 720}, &small, {1260, 540}},    // the widest 21:9 preset that fits
      {1, {1280, 800}, &tiny, {1280, 800}},     // already a 16:10 preset
      {1, {1280, 720}, &tiny, {1280, 720}},     // no 16:10 preset fits
      {3, {0, 0}, nullptr, {1920, 540}},        // without a monitor: the default
      {4, {1280, 720}, nullptr, {1024, 768}},
      {0, {1280, 1024}, &full_hd, {1280, 720}},
  };
  for (const Case& c : cases) {
    const WindowSize result = pugil::RefitWindowSize(c.aspect, c.current, c.monitor);
    EXPECT_EQ(result, c.result) << "aspect " << c.aspect << " from " << c.current.width << "x" << c.current.height
                                << " -> " << result.width << "x" << result.height;
  }
}

TEST(LauncherDisplayPage, PresetsFitStrictlyInsideTheScaledMonitor) {
  const MonitorInfo full_hd = Monitor(1920, 1080, 1.0f, true);
  const MonitorInfo scaled = Monitor(2560, 1440, 1.5f, true);
  EXPECT_TRUE(pugil::PresetFits({1600, 900, 0}, &full_hd));
  // A preset exactly as large as the monitor does not fit; both sides must be smaller.
  EXPECT_FALSE(pugil::PresetFits({1920, 1080, 0}, &full_hd));
  EXPECT_TRUE(pugil::PresetFits({1280, 720, 0}, &scaled));   // 1920 x 1080 on screen
  EXPECT_FALSE(pugil::PresetFits({1920, 1080, 0}, &scaled));  // 2880 wide on screen
  // With no monitor known there is nothing to compare with, so every preset passes.
  EXPECT_TRUE(pugil::PresetFits({2560, 1440, 0}, nullptr));
}

TEST(LauncherDisplayPage, WindowSizeComboOffersTheFittingPresetsOfTheAspect) {
  PageHarness page(&pugil::DrawDisplayPage);
  page.context.monitors = {Monitor(1920, 1080, 1.0f, true)};
  page.Frame();
  const ImGuiID combo = page.ComboId(0, nullptr, "##window_size");
  page.Pick(combo, 3, "1920 \xC3\x97 1080");  // does not fit: not offered
  EXPECT_TRUE(page.store.writes.empty());
  // Choosing an entry closes the list, so a list still open shows that the pick hit nothing. It
  // also lets the next press go straight to an entry without opening the list again.
  EXPECT_TRUE(page.ComboOpen());
  page.Press(PageHarness::ComboEntryId(1, "1280 \xC3\x97 720"));
  EXPECT_EQ(page.store.writes, (Writes{{"window_width", "1280"}, {"window_height", "720"}}));
  // A 21:9 preset is not offered while the aspect is 16:9.
  page.store.writes.clear();
  page.Pick(combo, 8, "1680 \xC3\x97 720");
  EXPECT_TRUE(page.store.writes.empty());
}

TEST(LauncherDisplayPage, WindowSizeLabelsCarryTheChosenMonitorsScale) {
  PageHarness page(&pugil::DrawDisplayPage);
  page.context.monitors = {Monitor(1920, 1080, 1.0f, true), Monitor(2560, 1440, 1.5f, false)};
  // The stored number counts from 1, so "2" is the monitor with scale 1.5. Its labels read 1440 x
  // 1.5 = 2160 and 900 x 1.5 = 1350; with the primary monitor's scale the label, and so the
  // entry's id, would differ and the pick would miss.
  page.store.values["monitor"] = "2";
  page.store.values["pugil_aspect_ratio"] = "16:10";
  page.Frame();
  page.Pick(page.ComboId(0, nullptr, "##window_size"), 6, "1440 \xC3\x97 900   (2160 \xC3\x97 1350 on screen)");
  EXPECT_EQ(page.store.writes, (Writes{{"window_width", "1440"}, {"window_height", "900"}}));
}

TEST(LauncherDisplayPage, WithoutMonitorsEveryPresetIsOfferedWithoutOnScreenSizes) {
  PageHarness page(&pugil::DrawDisplayPage);
  page.Frame();
  // The label has no on-screen part because there is no monitor to take a scale from.
  page.Pick(page.ComboId(0, nullptr, "##window_size"), 4, "2560 \xC3\x97 1440");
  EXPECT_EQ(page.store.writes, (Writes{{"window_width", "2560"}, {"window_height", "1440"}}));
}

// Enter in an open window-size or monitor list takes the entry under the focus ring and closes the list.
TEST(LauncherDisplayPage, EnterChoosesTheFocusedEntryOfTheSizeAndMonitorLists) {
  PageHarness page(&pugil::DrawDisplayPage);
  page.context.monitors = {Monitor(2560, 1440, 1.0f, true), Monitor(1920, 1080, 1.0f, false)};
  page.store.values["window_width"] = "2560";
  page.store.values["window_height"] = "1440";
  // ImGui acts on a focused item by keyboard only while this flag is set.
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  page.Frame();
  struct Case {
    const char* combo;
    ImGuiID entry;
    Writes writes;
  };
  const Case cases[] = {
      {"##window_size", PageHarness::ComboEntryId(1, "1280 \xC3\x97 720"),
       Writes{{"window_width", "1280"}, {"window_height", "720"}}},
      {"##monitor", PageHarness::ComboEntryId(2, "Display 2   1920 \xC3\x97 1080"), Writes{{"monitor", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    // Both cases run on the same page, so the first one's writes have to go before the second is
    // compared.
    page.store.writes.clear();
    page.Press(page.ComboId(0, nullptr, c.combo));
    ASSERT_TRUE(page.ComboOpen());
    // Puts the focus straight on the entry instead of walking there with arrow keys. ImGui names
    // combo popups by their depth, and "##Combo_00" is the outermost one.
    ImGui::SetFocusID(c.entry, ImGui::FindWindowByName("##Combo_00"));
    // ImGui ignores keyboard activation while the focus highlight is hidden, so it has to be shown
    // before the tap.
    GImGui->NavDisableHighlight = false;
    // Running shows that Enter was used up by the list and did not end the frame with another
    // result.
    EXPECT_EQ(page.harness_.Tap(page.launcher(), 13), lumo::FrameResult::Running);
    page.Frame();
    EXPECT_EQ(page.store.writes, c.writes);
    EXPECT_FALSE(page.ComboOpen());
  }
}

TEST(LauncherDisplayPage, MonitorComboWritesTheNumberAndLeavesTheSize) {
  PageHarness page(&pugil::DrawDisplayPage);
  page.context.monitors = {Monitor(2560, 1440, 1.0f, true), Monitor(1920, 1080, 1.0f, false)};
  page.store.values["window_width"] = "2560";
  page.store.values["window_height"] = "1440";
  page.Frame();
  const ImGuiID combo = page.ComboId(0, nullptr, "##monitor");
  page.Press(combo);
  page.Press(PageHarness::ComboEntryId(2, "Display 2   1920 \xC3\x97 1080"));
  EXPECT_FALSE(page.ComboOpen());
  // The stored 2560 x 1440 does not fit the 1920 x 1080 display just chosen, yet only the monitor
  // number is written. Refitting belongs to a change of aspect.
  EXPECT_EQ(page.store.writes, (Writes{{"monitor", "2"}}));
  page.store.writes.clear();
  page.Pick(combo, 2, "Display 2   1920 \xC3\x97 1080");  // the current one
  EXPECT_TRUE(page.store.writes.empty());
}

TEST(LauncherDisplayPage, AspectChangeRefitsTheWindowSizeToTheMonitor) {
  struct Case {
    int32_t monitor_width;
    int32_t monitor_height;
    const char* width;
    const char* height;
  };
  // Starting from 1280 x 720, the 21:9 default of 1680 x 720 fits the first monitor but is wider
  // than the second one's 1600, so that case ends at 1260 x 540. The aspect is written before the
  // two sizes.
  for (const Case& c : {Case{1920, 1080, "1680", "720"}, Case{1600, 900, "1260", "540"}}) {
    PageHarness page(&pugil::DrawDisplayPage);
    page.context.monitors = {Monitor(c.monitor_width, c.monitor_height, 1.0f, true)};
    page.store.values["window_width"] = "1280";
    page.store.values["window_height"] = "720";
    page.Frame();
    page.Pick(page.ComboId(0, "pugil_aspect_ratio", "##combo"), 2, "21:9 Ultrawide");
    EXPECT_EQ(page.store.writes, (Writes{{"pugil_aspect_ratio", "21:9"}, {"window_width", c.width},
                                         {"window_height", c.height}}))
        << c.monitor_width;
  }
  // A size that is already a preset of the new aspect stays.
  PageHarness page(&pugil::DrawDisplayPage);
  page.store.values["window_width"] = "1280";
  page.store.values["window_height"] = "800";
  page.Frame();
  page.Pick(page.ComboId(0, "pugil_aspect_ratio", "##combo"), 1, "16:10");
  // 1280 x 800 is already 16:10, so the size keys are not written again.
  EXPECT_EQ(page.store.writes, (Writes{{"pugil_aspect_ratio", "16:10"}}));
}

}  // namespace
