/*
 * Checks how stored graphics settings become adapter choices and row options, and what the page's
 * rows store when they are used. Some tests call the choosing and option-building functions
 * directly with plain values; the others draw the real page through PageHarness over a store in
 * memory. There the adapters and stored values go in first, then a frame is drawn, because the
 * identities of the rows are known only after one. A fresh harness for each case keeps one case's
 * stored values out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/launcher/graphics_page.h"
#include "tests/src/launcher_page_test_support.h"

namespace {

using launcher_page_test::PageHarness;
using Writes = std::vector<std::pair<std::string, std::string>>;

const std::vector<pugil::GraphicsAdapterRow> kTwoAdapters = {{0, "Card A"}, {1, "Card B"}};

TEST(LauncherGraphicsPage, StoredAdapterValuesThatNameNoListedAdapterGiveTheFirst) {
  struct Case {
    const char* stored;
    uint32_t chosen;
  };
  // The indices 2 and 5 differ from the list positions 0 and 1, so returning a position instead of
  // an index would show. The fallback is therefore 2, the index of the first row, and not 0.
  const std::vector<pugil::GraphicsAdapterRow> listed = {{2, "Card A"}, {5, "Card B"}};
  // Only plain digits that name a listed index count: "5" gives 5, while "5x", "+5" and " 5" give
  // 2 although a lenient parser would read 5 from each. "99999999999" does not fit in 32 bits and
  // must not wrap round to some index.
  for (const Case& c : {Case{"5", 5}, Case{"2", 2}, Case{"", 2}, Case{"auto", 2}, Case{"5x", 2}, Case{"-5", 2},
                        Case{"3", 2}, Case{"+5", 2}, Case{" 5", 2}, Case{"-", 2}, Case{"99999999999", 2},
                        Case{"-0", 2}}) {
    EXPECT_EQ(pugil::ChooseGraphicsAdapter(c.stored, listed), c.chosen) << "'" << c.stored << "'";
  }
}

TEST(LauncherGraphicsPage, OpeningThePageLeavesAListedAdapterInTheStore) {
  struct Case {
    const char* stored;
    const char* after;
  };
  // A null `stored` leaves the key unset, which ends in "0" just as an unusable value does.
  for (const Case& c : {Case{"auto", "0"}, Case{"1", "1"}, Case{"12abc", "0"}, Case{"-1", "0"}, Case{"4", "0"},
                        Case{nullptr, "0"}}) {
    PageHarness page(&pugil::DrawGraphicsPage);
    page.context.adapters = kTwoAdapters;
    if (c.stored) page.store.values["pugil_graphics_adapter"] = c.stored;
    page.Frame();
    EXPECT_EQ(page.store.values["pugil_graphics_adapter"], c.after) << (c.stored ? c.stored : "unset");
  }
  // With no adapter the row is absent and the key keeps what it held.
  PageHarness page(&pugil::DrawGraphicsPage);
  page.store.values["pugil_graphics_adapter"] = "auto";
  page.Frame();
  EXPECT_EQ(page.store.values["pugil_graphics_adapter"], "auto");
  // The value alone could not tell an untouched key from one rewritten with the same "auto", so
  // the recorded writes are searched too.
  for (const auto& write : page.store.writes) EXPECT_NE(write.first, "pugil_graphics_adapter");
}

TEST(LauncherGraphicsPage, AdaptersOfTheSameNameCarryTheirIndex) {
  // The third index skips 2, so its value "3" shows that options store the adapter's index and not
  // its position. Only the repeated name gets a suffix.
  const std::vector<lumo::ChoiceOption> options =
      pugil::GraphicsAdapterOptions({{0, "GPU X"}, {1, "GPU X"}, {3, "GPU Y"}});
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].value, "0");
  EXPECT_EQ(options[0].label, "GPU X (0)");
  EXPECT_EQ(options[1].label, "GPU X (1)");
  EXPECT_EQ(options[2].value, "3");
  EXPECT_EQ(options[2].label, "GPU Y");
}

TEST(LauncherGraphicsPage, RenderResolutionLabelsFollowTheAspectRatio) {
  struct Case {
    int32_t aspect;
    int32_t width;
  };
  // The height stays 720 and the width follows the ratio: 720 * 21 / 9 = 1680 for aspect 2. Aspect
  // 6 gives the same width as aspect 0.
  for (const Case& c : {Case{0, 1280}, Case{1, 1152}, Case{2, 1680}, Case{3, 2560}, Case{4, 960}, Case{5, 900},
                        Case{6, 1280}}) {
    const std::vector<lumo::ChoiceOption> options = pugil::RenderResolutionOptions(c.aspect);
    ASSERT_EQ(options.size(), 4u);
    const std::string w = std::to_string(c.width);
    EXPECT_EQ(options[0].value, "1");
    EXPECT_EQ(options[0].label, "Original \xE2\x80\x94 " + w + "x720");
    EXPECT_EQ(options[1].value, "2");
    EXPECT_EQ(options[1].label,
              "2x \xE2\x80\x94 " + std::to_string(2 * c.width) + "x1440 \xE2\x80\x94 Recommended for 1440p");
    EXPECT_EQ(options[2].label, "3x \xE2\x80\x94 " + std::to_string(3 * c.width) + "x2160");
    EXPECT_EQ(options[3].value, "4");
    EXPECT_EQ(options[3].label, "4x \xE2\x80\x94 " + std::to_string(4 * c.width) + "x2880");
  }
}

// Widget actions on a fresh page (two adapters listed) and what they store.
TEST(LauncherGraphicsPage, RowsStoreTheirOptionValues) {
  // Exactly one of `combo_key` and `segment_key` is set in each case. An empty `writes` means that
  // picking the current option stores nothing.
  struct Case {
    const char* name;
    const char* stored_key;
    const char* stored_value;
    const char* combo_key;  // a combo row: open it and pick entry `index`
    const char* segment_key;  // a segment row: press segment `index`
    int index;
    const char* label;
    Writes writes;
  };
  const char* x2 = "2\xC3\x97";
  const char* x4 = "4\xC3\x97";
  // Labels must match the page's byte for byte, since they are hashed into the identity that gets
  // pressed. For "render 2x" the stored 21:9 makes the label 2 * 1680 = 3360 wide. For "filter
  // 16x" the stored value is "5", not the number in the label.
  const Case cases[] = {
      {"adapter", nullptr, nullptr, "pugil_graphics_adapter", nullptr, 1, "Card B",
       {{"pugil_graphics_adapter", "1"}}},
      {"render 2x", "pugil_aspect_ratio", "21:9", "resolution_scale", nullptr, 1,
       "2x \xE2\x80\x94 3360x1440 \xE2\x80\x94 Recommended for 1440p", {{"resolution_scale", "2"}}},
      {"render current", nullptr, nullptr, "resolution_scale", nullptr, 0, "Original \xE2\x80\x94 1280x720", {}},
      {"internal 75", nullptr, nullptr, "pugil_internal_render_scale", nullptr, 1, "75% Performance",
       {{"pugil_internal_render_scale", "75"}}},
      {"internal 50", nullptr, nullptr, "pugil_internal_render_scale", nullptr, 2, "50% Low-end",
       {{"pugil_internal_render_scale", "50"}}},
      {"fxaa extreme", nullptr, nullptr, nullptr, "swap_post_effect", 2, "FXAA Extreme",
       {{"swap_post_effect", "fxaa_extreme"}}},
      {"aa off is current", nullptr, nullptr, nullptr, "swap_post_effect", 0, "Off", {}},
      {"aa back off", "swap_post_effect", "fxaa", nullptr, "swap_post_effect", 0, "Off",
       {{"swap_post_effect", "none"}}},
      {"msaa 4x", nullptr, nullptr, nullptr, "pugil_msaa_compatibility", 1, "4\xC3\x97 MSAA (Compatibility)",
       {{"pugil_msaa_compatibility", "on"}}},
      {"msaa 2x", "pugil_msaa_compatibility", "true", nullptr, "pugil_msaa_compatibility", 0, "2\xC3\x97 MSAA",
       {{"pugil_msaa_compatibility", "off"}}},
      {"filter game", nullptr, nullptr, nullptr, "anisotropic_override", 0, "Game", {{"anisotropic_override", "-1"}}},
      {"filter 2x", nullptr, nullptr, nullptr, "anisotropic_override", 2, x2, {{"anisotropic_override", "2"}}},
      {"filter 4x is current", nullptr, nullptr, nullptr, "anisotropic_override", 3, x4, {}},
      {"filter 16x", nullptr, nullptr, nullptr, "anisotropic_override", 5, "16\xC3\x97",
       {{"anisotropic_override", "5"}}},
  };
  for (const Case& c : cases) {
    PageHarness page(&pugil::DrawGraphicsPage);
    page.context.adapters = kTwoAdapters;
    if (c.stored_key) page.store.values[c.stored_key] = c.stored_value;
    page.Frame();
    // Drops what the opening frame wrote, so that only the action's writes are compared.
    page.store.writes.clear();
    if (c.combo_key) page.Pick(page.ComboId(0, c.combo_key, "##combo"), c.index, c.label);
    if (c.segment_key) page.Press(page.SegmentId(0, c.segment_key, c.index, c.label));
    // The page writes the adapter back every frame: that key is judged by its final value.
    Writes writes;
    for (const auto& write : page.store.writes) {
      if (write.first != "pugil_graphics_adapter") writes.push_back(write);
    }
    if (std::string(c.name) == "adapter") {
      EXPECT_EQ(page.store.values["pugil_graphics_adapter"], "1");
      // How often the adapter was written depends on the number of frames drawn, so a single entry
      // with the final value stands in for all of those writes.
      writes.insert(writes.begin(), {"pugil_graphics_adapter", page.store.values["pugil_graphics_adapter"]});
    }
    EXPECT_EQ(writes, c.writes) << c.name;
  }
}

}  // namespace
