/*
 * Draws the Graphics page and builds the option lists its rows offer from the adapters, the aspect
 * ratio and the setting tables. The stored adapter text is parsed strictly and replaced with a
 * listed adapter before its row is drawn, while the remaining rows bind a settings key to a
 * default. The resolution labels are worked out from the aspect ratio in the store, so they follow
 * a change of that setting.
 */
#include "src/launcher/graphics_page.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher_kit/settings_store.h"
#include "src/aspect_ratio.h"
#include "src/launcher/page_context.h"
#include "src/localization/ui_text.h"
#include "src/settings.h"

namespace pugil {

namespace {

// N is deduced from the array, so a table can grow without a change here.
template <size_t N>
std::vector<lumo::ChoiceOption> Options(const SettingChoice (&choices)[N]) {
  std::vector<lumo::ChoiceOption> options;
  for (const SettingChoice& choice : choices) options.push_back({std::string(choice.value), std::string(choice.label)});
  return options;
}

constexpr const char* kAdapterHelp = "Selects which GPU renders the game and restarts the game window.";
constexpr const char* kResolutionHelp =
    "Draws the game at a multiple of its own picture, then scales it to the window. Higher is sharper and costs "
    "more GPU time. Window size is separate.";
constexpr const char* kInternalHelp =
    "Renders the game internally at a lower resolution, then scales it to the selected render resolution. Lower "
    "values improve GPU performance but reduce image sharpness.";
constexpr const char* kAntiAliasingHelp =
    "Smooths jagged edges after the frame is drawn. Extreme is softer but cleaner.";
// The bytes C3 97 are the UTF-8 multiplication sign. A hex escape runs on through any hex digits
// that follow, so the space after it matters.
constexpr const char* kMultisamplingHelp =
    "Any parts of the scene the game draws with multisampling cannot be turned off. 2\xC3\x97 MSAA is fastest; try "
    "4\xC3\x97 only if the 2\xC3\x97 parts show graphics problems.";
constexpr const char* kFilteringHelp =
    "Anisotropic filtering keeps textures sharp at oblique angles. Game leaves it to the game.";

// A whole decimal 32-bit number with an optional leading '-'.
bool ParseWholeInt(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (text.size() == 1 && text[0] == '-') return false;
  if (text[0] == '+') return false;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  // Both tests are needed: "2x" parses as 2 but stops before the end, and "2147483648" reaches the
  // end but is out of range.
  return error == std::errc() && ptr == end;
}

}  // namespace

uint32_t ChooseGraphicsAdapter(std::string_view stored, const std::vector<GraphicsAdapterRow>& adapters) {
  int32_t value = 0;
  // Negative values are refused before the cast, where -1 would turn into 4294967295.
  if (ParseWholeInt(stored, value) && value >= 0) {
    for (const GraphicsAdapterRow& adapter : adapters) {
      if (adapter.index == static_cast<uint32_t>(value)) return adapter.index;
    }
  }
  return adapters.front().index;
}

std::vector<lumo::ChoiceOption> GraphicsAdapterOptions(const std::vector<GraphicsAdapterRow>& adapters) {
  std::vector<lumo::ChoiceOption> options;
  options.reserve(adapters.size());
  for (const GraphicsAdapterRow& adapter : adapters) {
    int same_name = 0;
    // The count includes the adapter itself, so 1 means a unique name; two cards of one name at 0
    // and 1 become "Name (0)" and "Name (1)".
    for (const GraphicsAdapterRow& other : adapters) same_name += other.name == adapter.name ? 1 : 0;
    std::string label = adapter.name;
    if (same_name > 1) label += " (" + std::to_string(adapter.index) + ")";
    options.push_back({std::to_string(adapter.index), std::move(label)});
  }
  return options;
}

std::vector<lumo::ChoiceOption> RenderResolutionOptions(int32_t aspect) {
  const int32_t width = AspectRatioGuestWidth(AspectRatioRowById(aspect));
  std::vector<lumo::ChoiceOption> options;
  for (int32_t i = 1; i <= 4; ++i) {
    std::string label = i == 1 ? std::string(LocalizeUiText("Original")) : std::to_string(i) + "x";
    label += " \xE2\x80\x94 ";
    // Scales multiply a picture 720 lines high: scale 2 is 1440 lines and scale 3 is 2160.
    label += std::to_string(i * width) + "x" + std::to_string(i * 720);
    // The dash and spaces belong to the text being looked up, so editing them here changes what
    // LocalizeUiText is asked for.
    if (i == 2) label += LocalizeUiText(" \xE2\x80\x94 Recommended for 1440p");
    options.push_back({std::to_string(i), std::move(label)});
  }
  return options;
}

const char* GraphicsPageDescription(const char* with_cards, const std::vector<GraphicsAdapterRow>& adapters) {
  return adapters.empty() ? kGraphicsNoCardsDescription : with_cards;
}

void DrawGraphicsPage(LauncherPageContext& page, lumo::Ui& ui) {
  lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
  if (!store) return;

  if (!page.adapters.empty()) {
    // Opening the page always leaves a listed adapter in the store.
    const std::string chosen =
        std::to_string(ChooseGraphicsAdapter(store->Get("pugil_graphics_adapter", ""), page.adapters));
    // Written each time the page is drawn: with adapters 0 and 1 listed in that order, a stored
    // "7" becomes "0".
    store->Set("pugil_graphics_adapter", chosen);
    ui.ComboRow("Graphics card", kAdapterHelp, "pugil_graphics_adapter", chosen,
                GraphicsAdapterOptions(page.adapters));
  }

  ui.ComboRow("Render resolution", kResolutionHelp, "resolution_scale", "1",
              RenderResolutionOptions(ParseAspectRatio(store->Get("pugil_aspect_ratio", "16:9"))));

  ui.ComboRow("Internal render resolution", kInternalHelp, "pugil_internal_render_scale", "100",
              Options(InternalRenderScaleChoices));

  ui.ChoiceRow("Anti-aliasing", kAntiAliasingHelp, "swap_post_effect", "none",
               Options(PostEffectChoices), 4);

  // A two-way choice kept as a bool: false is 2x MSAA, true is the 4x compatibility setting.
  ui.ToggleRow("Multisampling", kMultisamplingHelp, "pugil_msaa_compatibility", false, "2\xC3\x97 MSAA",
               "4\xC3\x97 MSAA (Compatibility)");

  ui.ChoiceRow("Texture filtering", kFilteringHelp, "anisotropic_override", "3",
               Options(TextureFilteringChoices), 6);
}

}  // namespace pugil
