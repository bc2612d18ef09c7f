// The launcher's look: its page table (titles, icons, descriptions), its three fonts, the header art and sponsor
// icon from the program's assets folder, the header's painter and the sidebar's page icons, which are SVG
// documents held in the program and rasterised for the pixel size the sidebar asks for.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher_kit/launcher_kit.h"

namespace vela::ui {
class ImGuiDrawer;
class ImmediateDrawer;
class ImmediateTexture;
}  // namespace vela::ui

namespace pugil {

// --- Pages ----------------------------------------------------------------------------------------------------------

enum class LauncherPage : int32_t {
  Play = 0,
  Display = 1,
  Graphics = 2,
  Gameplay = 3,
  Online = 4,
  Achievements = 5,
  Controls = 6,
  BugReport = 7,
  About = 8,
};
inline constexpr int kLauncherPageCount = 9;

struct LauncherPageEntry {
  const char* title;
  const char* icon;  // file name of the embedded SVG document
  float share;       // part of the icon's square the drawing fills
  const char* description;
};
// The entry of a page; a number outside 0 to 8 gives the Play page's.
const LauncherPageEntry& LauncherPageInfo(int page);

// --- Fonts ----------------------------------------------------------------------------------------------------------

struct LauncherFontState {
  float scale = 1.0f;  // the pixel density the fonts were rasterised for
  float size = 18.0f;  // every launcher font is loaded at this size
  ImFont* regular = nullptr;
  ImFont* semibold = nullptr;
  ImFont* bold = nullptr;
};
// Process-wide; UI thread only.
LauncherFontState& LauncherFonts();
// The font when the current ImGui context's atlas holds it, else null: the state outlives an atlas that is
// cleared or a context that is destroyed, and its pointers then point at freed fonts.
ImFont* LauncherFontIfLoaded(ImFont* font);

// Adds the regular, semibold and bold fonts to the atlas, rasterised for `scale` (0 or below counts as 1). The
// application calls it from its font callback, with the window's display scale.
void LoadLauncherFonts(ImFontAtlas* atlas, float scale);
// The font from the file, or null when the path is empty or the file is not there.
ImFont* AddFontIfPresent(ImFontAtlas* atlas, const ImFontConfig& config, const std::filesystem::path& file);
// Rasterises the fonts again for a new scale (no change below 0.001): the drawer rebuilds its atlas, which runs
// the application's font callback.
void RescaleLauncherFonts(vela::ui::ImGuiDrawer* imgui_drawer, vela::ui::ImmediateDrawer* immediate_drawer,
                          float scale);

// --- Images ---------------------------------------------------------------------------------------------------------

// "assets/launcher/<name>" beside the program, decoded into a texture; null (with a warning) when there is no
// drawer, no file or no picture. With `white_transparent`, fully transparent pixels become white so that
// filtering at the drawing's edges blends towards white.
std::unique_ptr<vela::ui::ImmediateTexture> LoadLauncherImage(vela::ui::ImmediateDrawer* drawer,
                                                              const std::string& name, bool white_transparent);
std::unique_ptr<vela::ui::ImmediateTexture> LoadLauncherImageFile(vela::ui::ImmediateDrawer* drawer,
                                                                  const std::filesystem::path& file,
                                                                  const std::string& name, bool white_transparent);

// The header's background: a four-corner gradient and, with a texture, the art at the header's right end keeping
// its aspect ratio (width / height).
std::function<void(const lumo::HeaderContext&)> LauncherHeader(ImTextureID texture, float aspect);

// --- Page icons -----------------------------------------------------------------------------------------------------

// The embedded SVG document of that file name; empty when there is none.
std::string_view EmbeddedPageIcon(std::string_view name);
// size x size RGBA pixels (straight alpha) of the page's icon, its drawing scaled so that its larger side spans
// share x size and centred; empty for a size outside 1 to 1024 or a document that cannot be drawn.
std::vector<uint8_t> RasterizePageIcon(int page, int size);

// The textures of the page icons by page and pixel size. An entry is made once, also when it failed (it is then
// null, and the failure was logged once).
class PageIconCache {
 public:
  explicit PageIconCache(vela::ui::ImmediateDrawer* drawer) : drawer_(drawer) {}
  ~PageIconCache();
  PageIconCache(const PageIconCache&) = delete;
  PageIconCache& operator=(const PageIconCache&) = delete;

  // The texture id for the page at the size; 0 for none.
  ImTextureID Texture(int page, int size);

 private:
  vela::ui::ImmediateDrawer* drawer_;
  std::map<std::pair<int, int>, std::unique_ptr<vela::ui::ImmediateTexture>> entries_;
};

}  // namespace pugil
