/*
 * Draws the achievements page from data read out of the game files and kept between frames. Each
 * LauncherPageContext address has its own cache entry, which DrawAchievementsPage fills through a
 * factory on the first frame with the files ready and again after a language change. The totals,
 * progress bar and cards are recomputed each frame from the cached records.
 * ReleaseLauncherAchievements has to run before the context goes away, as a later context at the
 * same address would find the old entry.
 */
#include "src/launcher/achievements_page.h"

#include <imgui.h>

#include <cfloat>
#include <cstdio>
#include <map>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/settings_store.h"
#include "runtime/vela/ui/drawers.h"
#include "src/settings.h"

namespace pugil {

namespace {

const ImVec4 kAchievementColor(1.0f, 0.52f, 0.08f, 1.0f);

std::map<const LauncherPageContext*, std::unique_ptr<LauncherAchievements>>& Cache() {
  static std::map<const LauncherPageContext*, std::unique_ptr<LauncherAchievements>> cache;
  return cache;
}

}  // namespace

std::vector<lumo::AchievementItem> MakeAchievementItems(const LauncherAchievements& achievements) {
  std::vector<lumo::AchievementItem> items;
  items.reserve(achievements.records.size());
  for (const AchievementRecord& record : achievements.records) {
    lumo::AchievementItem item;
    // The icon needs both the runtime and the icon cache; without either, the card keeps its
    // default icon and the texts still show.
    if (achievements.runtime && achievements.icons) {
      item.icon = reinterpret_cast<ImTextureID>(achievements.icons->GetIcon(record.info));
    }
    item.name = record.info.name;
    item.description = record.info.description;
    item.locked_description = record.info.locked_description;
    item.points = static_cast<int>(record.info.gamerscore);
    item.unlocked = record.unlocked;
    items.push_back(std::move(item));
  }
  return items;
}

void DrawAchievements(lumo::Ui& ui, bool files_ready, int32_t language, std::unique_ptr<LauncherAchievements>& cached,
                      const AchievementsFactory& make) {
  if (!files_ready) {
    ui.Paragraph("Install the game to see its achievements.");
    return;
  }
  // Names and descriptions were read for one language, so another language id needs a new object.
  if (cached && cached->language != language) cached.reset();
  if (!cached && make) cached = make(language);
  // An object with ok false stays cached, so a failed read is not repeated on every frame.
  if (!cached || !cached->ok) {
    ui.Paragraph("The achievements could not be read from the game files.");
    return;
  }
  const AchievementTotals totals = SummarizeAchievements(cached->records);
  char count[128];
  std::snprintf(count, sizeof(count), lumo::Tr("%d / %d unlocked"), static_cast<int>(totals.unlocked),
                static_cast<int>(totals.total));
  char points[64];
  std::snprintf(points, sizeof(points), "%dG / %dG", static_cast<int>(totals.unlocked_gamerscore),
                static_cast<int>(totals.total_gamerscore));
  const lumo::Fonts& fonts = lumo::LauncherUi_Fonts(ui);
  lumo::kit::PushFont(fonts.bold ? fonts.bold : fonts.heading, 17.0f);
  ImGui::TextUnformatted(count);
  ImGui::SameLine();
  ImGui::TextColored(kAchievementColor, "%s", points);
  lumo::kit::PopFont();
  // No achievements gives 0 instead of a division by zero; 3 of 12 gives 0.25.
  const float fraction =
      totals.total < 1 ? 0.0f : static_cast<float>(totals.unlocked) / static_cast<float>(totals.total);
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, kAchievementColor);
  ImGui::ProgressBar(fraction, ImVec2(-FLT_MIN, 6.0f * ui.scale), "");
  ImGui::PopStyleColor();
  ui.Spacing(8.0f);
  ui.AchievementGrid(MakeAchievementItems(*cached), 1);
}

void DrawAchievementsPage(LauncherPageContext& page, lumo::Ui& ui) {
  const std::string code = page.settings ? page.settings->Get("pugil_language", "en-US") : std::string("en-US");
  const int32_t language = FindLanguage(code).console_language;
  std::unique_ptr<LauncherAchievements>& cached = Cache()[&page];
  DrawAchievements(ui, page.game_files_ready, language, cached, [&page](int32_t id) {
    return std::make_unique<LauncherAchievements>(page.game_folder, page.user_data_folder, id, page.immediate_drawer);
  });
}

void ReleaseLauncherAchievements(const LauncherPageContext& page) { Cache().erase(&page); }

}  // namespace pugil
