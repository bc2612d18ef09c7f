/*
 * Supplies the launcher's page table, fonts, header picture and sidebar icons. Fonts live in one
 * shared state: loading bakes them at the display scale and shrinks them back when drawn, and a
 * change of scale reattaches the ImGui drawer so that the atlas is rebuilt. Pictures are read from
 * a folder beside the executable and decoded into textures, whereas icons are SVG text compiled
 * into the program, rasterised through librsvg and cairo and cached by page and size. A missing
 * picture or icon gives a null texture and a logged warning, so callers must accept null.
 */
#include "src/launcher/launcher_art.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>

#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/drawers.h"
#include "src/platform.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/launcher";

template <typename... Args>
void Warn(const char* function, fmt::format_string<Args...> format, Args&&... args) {
  vela::LogFrom("core", spdlog::level::warn, kSource, function, format, std::forward<Args>(args)...);
}

// The page number is the row index, so the order matters. The second field has to match a name in
// kIcons, and the number is the share of the icon square that the drawing's longer side fills.
const LauncherPageEntry kPages[kLauncherPageCount] = {
    {"Play", "play.svg", 0.84f, "Check the game files and start playing."},
    {"Display", "display.svg", 0.90f, "Window, monitor and how the picture fits your screen."},
    {"Graphics", "graphics.svg", 0.84f, "Graphics card, render resolution, anti-aliasing and texture filtering."},
    {"Gameplay", "gameplay.svg", 0.92f, "Language, and what the window shows while you play."},
    {"Online", "online.svg", 0.90f,
     "Add friends and see who is online. Play them from Multiplayer > Online Match."},
    {"Achievements", "trophies.svg", 0.86f, "Your achievements on this PC."},
    {"Controls", "controls.svg", 0.94f, "Controller and keyboard."},
    {"Bug Report", "bug-report.svg", 0.90f, "Report a problem and send it with one game log."},
    {"About", "about.svg", 0.88f, "About this port, and where your files and settings live."},
};

// The page icons: white line drawings on a 24-pixel square; the sidebar tints them.
#define PUGIL_ICON_OPEN                                                                                     \
  "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' fill='none' "       \
  "stroke='#ffffff' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>"

struct EmbeddedIcon {
  std::string_view name;
  std::string_view svg;
};

// play.svg opens its own svg element because its triangle is filled, not stroked like the line
// drawings the macro sets up.
const EmbeddedIcon kIcons[] = {
    {"about.svg", PUGIL_ICON_OPEN
     "<circle cx='12' cy='12' r='10'/><path d='M12 11v6'/>"
     "<circle cx='12' cy='7.5' r='1.3' fill='#ffffff' stroke='none'/></svg>"},
    {"bug-report.svg", PUGIL_ICON_OPEN
     "<path d='M9 7.5a3 3 0 0 1 6 0'/><rect x='7' y='8' width='10' height='13' rx='5'/><path d='M12 12v8'/>"
     "<path d='M3 13h4M17 13h4M4 7l3 2.5M20 7l-3 2.5M4 20l3-2.5M20 20l-3-2.5'/></svg>"},
    {"controls.svg", PUGIL_ICON_OPEN
     "<rect x='1' y='5' width='22' height='14' rx='2.5'/>"
     "<path d='M5 9h1M9 9h1M13 9h1M17 9h1M5 12.5h1M9 12.5h1M13 12.5h1M17 12.5h1M7 16h10'/></svg>"},
    {"display.svg", PUGIL_ICON_OPEN
     "<rect x='1.5' y='3' width='21' height='14' rx='2'/><path d='M12 17v4M7.5 21h9'/></svg>"},
    {"gameplay.svg", PUGIL_ICON_OPEN
     "<path d='M6.5 6.5h11a5 5 0 0 1 4.9 6l-1 4.4a2.6 2.6 0 0 1-4.5 1.1L14.6 15H9.4l-2.3 3a2.6 2.6 0 0 "
     "1-4.5-1.1l-1-4.4a5 5 0 0 1 4.9-6z'/><path d='M8 9.5v4M6 11.5h4'/>"
     "<circle cx='15.5' cy='10.5' r='1.1' fill='#ffffff' stroke='none'/>"
     "<circle cx='18' cy='12.5' r='1.1' fill='#ffffff' stroke='none'/></svg>"},
    {"graphics.svg", PUGIL_ICON_OPEN
     "<rect x='1.5' y='5' width='21' height='12' rx='2'/><circle cx='15' cy='11' r='3.2'/>"
     "<path d='M5 8.5v5M8 8.5v5M5 17v3M9 17v3M13 17v3'/></svg>"},
    {"online.svg", PUGIL_ICON_OPEN
     "<circle cx='12' cy='12' r='10'/><ellipse cx='12' cy='12' rx='4.2' ry='10'/>"
     "<path d='M2.5 9h19M2.5 15h19'/></svg>"},
    {"play.svg",
     "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
     "<path d='M6 3.2v17.6a1 1 0 0 0 1.5.9l14-8.8a1 1 0 0 0 0-1.7l-14-8.8A1 1 0 0 0 6 3.2z' fill='#ffffff'/>"
     "</svg>"},
    {"trophies.svg", PUGIL_ICON_OPEN
     "<path d='M7 3h10v6.5a5 5 0 0 1-10 0z'/><path d='M7 5H3.5v1.5A4 4 0 0 0 7 10.4M17 5h3.5v1.5a4 4 0 0 1-3.5 "
     "3.9'/><path d='M12 14.5V18M7.5 21h9M9.5 18h5'/></svg>"},
};

#undef PUGIL_ICON_OPEN

}  // namespace

const LauncherPageEntry& LauncherPageInfo(int page) {
  // Both -1 and kLauncherPageCount fall back to row 0, so the table is not read out of bounds.
  return kPages[page >= 0 && page < kLauncherPageCount ? page : 0];
}

// --- Fonts ----------------------------------------------------------------------------------------------------------

LauncherFontState& LauncherFonts() {
  static LauncherFontState state;
  return state;
}

ImFont* LauncherFontIfLoaded(ImFont* font) {
  if (!font || !ImGui::GetCurrentContext()) return nullptr;
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // Only the pointer is compared, without reading through it, so a font left over from a rebuilt
  // atlas is refused instead of used.
  return atlas && atlas->Fonts.contains(font) ? font : nullptr;
}

ImFont* AddFontIfPresent(ImFontAtlas* atlas, const ImFontConfig& config, const std::filesystem::path& file) {
  if (!atlas || file.empty()) return nullptr;
  std::error_code ec;
  // The error_code overload reports a failed lookup instead of throwing. Checking first also keeps
  // ImGui from asserting on a file that is not there.
  if (!std::filesystem::is_regular_file(file, ec) || ec) return nullptr;
  // Latin-1 and Latin Extended-A (the letters of the other European languages a player types into a name or a
  // report), the general punctuation block (dashes, quotes, the ellipsis, bullets) and the euro sign.
  static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20AC, 0x20AC, 0};
  LauncherFontState& state = LauncherFonts();
  ImFontConfig copy = config;
  // ImGui keeps the pointer to the ranges until the atlas is built, which is why kRanges is
  // static. The list is pairs of first and last character, ended by 0.
  return atlas->AddFontFromFileTTF(file.string().c_str(), state.size * state.scale, &copy, kRanges);
}

void LoadLauncherFonts(ImFontAtlas* atlas, float scale) {
  LauncherFontState& state = LauncherFonts();
  // Set before the fonts are added, because AddFontIfPresent reads it from the shared state. Zero
  // or a negative scale counts as 1, which also keeps the division below valid.
  state.scale = scale > 0.0f ? scale : 1.0f;
  // Cleared first, so a font whose file is missing stays null and no pointer from an earlier load
  // remains.
  state.regular = state.semibold = state.bold = nullptr;
  if (!atlas) return;
  // This ImGui rasterises a font at one size: the fonts are baked at size x scale pixels and drawn at their
  // logical size, which gives sharp glyphs on a dense display.
  ImFontConfig config;
  const UiFonts files = UiFontPaths();
  state.regular = AddFontIfPresent(atlas, config, files.regular);
  state.semibold = AddFontIfPresent(atlas, config, files.semibold);
  state.bold = AddFontIfPresent(atlas, config, files.bold);
  for (ImFont* font : {state.regular, state.semibold, state.bold}) {
    // At scale 2 the glyphs are baked at twice the logical size and drawn at half of that, so text
    // keeps its logical size.
    if (font) font->Scale = 1.0f / state.scale;
  }
}

void RescaleLauncherFonts(vela::ui::ImGuiDrawer* imgui_drawer, vela::ui::ImmediateDrawer* immediate_drawer,
                          float scale) {
  LauncherFontState& state = LauncherFonts();
  if (!imgui_drawer || !immediate_drawer || !state.regular) return;
  const float wanted = scale > 0.0f ? scale : 1.0f;
  // Tiny differences do not trigger a rebuild of the atlas: 1.5 against 1.5004 is left alone.
  if (std::abs(wanted - state.scale) < 0.001f) return;
  state.scale = wanted;
  // Attaching the drawer again builds the atlas anew; the font callback loads the fonts at the new scale.
  imgui_drawer->SetImmediateDrawer(nullptr);
  imgui_drawer->SetImmediateDrawer(immediate_drawer);
}

// --- Images ---------------------------------------------------------------------------------------------------------

std::unique_ptr<vela::ui::ImmediateTexture> LoadLauncherImageFile(vela::ui::ImmediateDrawer* drawer,
                                                                  const std::filesystem::path& file,
                                                                  const std::string& name, bool white_transparent) {
  const char* fn = "pugil::LoadLauncherImage";
  if (!drawer) {
    Warn(fn, "Launcher image unavailable without an immediate drawer: {}", name);
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Warn(fn, "Launcher image not found: {}", name);
    return nullptr;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<vela::ui::DecodedImage> image = vela::ui::DecodeImageRGBA(bytes);
  if (!image || image->width < 1 || image->height < 1 || image->rgba.empty()) {
    Warn(fn, "Launcher image could not be decoded: {}", name);
    return nullptr;
  }
  if (white_transparent) {
    // Texture filtering mixes in the colour of neighbouring pixels even where alpha is 0, so black
    // there would darken the picture's edges. Pixels with alpha 1 or more keep their colour.
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
      if (image->rgba[i + 3] == 0) image->rgba[i] = image->rgba[i + 1] = image->rgba[i + 2] = 255;
    }
  }
  return drawer->CreateTexture(image->width, image->height, image->rgba);
}

std::unique_ptr<vela::ui::ImmediateTexture> LoadLauncherImage(vela::ui::ImmediateDrawer* drawer,
                                                              const std::string& name, bool white_transparent) {
  return LoadLauncherImageFile(drawer, vela::filesystem::GetExecutableFolder() / "assets" / "launcher" / name, name,
                               white_transparent);
}

// The returned function copies the texture handle and aspect but does not own the texture, which
// must outlive its use.
std::function<void(const lumo::HeaderContext&)> LauncherHeader(ImTextureID texture, float aspect) {
  return [texture, aspect](const lumo::HeaderContext& header) {
    if (!header.draw_list) return;
    header.draw_list->AddRectFilledMultiColor(header.min, header.max, 0xFF0A0E18, 0xFF082860, 0xFF08142C,
                                              0xFF0C080A);
    if (texture) {
      // Keeps the full header height and aligns the picture right: a header 100 high ending at x
      // 800 with aspect 3 starts the picture at 500.
      const float left = header.max.x - (header.max.y - header.min.y) * aspect;
      header.draw_list->AddImage(texture, ImVec2(left, header.min.y), header.max, ImVec2(0, 0), ImVec2(1, 1));
    }
  };
}

// --- Page icons -----------------------------------------------------------------------------------------------------

std::string_view EmbeddedPageIcon(std::string_view name) {
  for (const EmbeddedIcon& icon : kIcons) {
    if (icon.name == name) return icon.svg;
  }
  return {};
}

std::vector<uint8_t> RasterizePageIcon(int page, int size) {
  const LauncherPageEntry& entry = LauncherPageInfo(page);
  const std::string_view svg = EmbeddedPageIcon(entry.icon);
  if (svg.empty() || size < 1 || size > 1024) return {};

  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), gsize(svg.size()), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return {};
  }
  rsvg_handle_set_dpi(handle, 96.0);
  gdouble width = 0;
  gdouble height = 0;
  std::vector<uint8_t> rgba;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // The longer side fills the entry's share of the square and the rest is split into equal
    // margins. Play at 48 pixels: 0.84 * 48 / 24 = 1.68, so the 24-pixel drawing is 40.32 wide
    // with 3.84 on either side.
    const double fit = double(entry.share) * size / std::max(width, height);
    RsvgRectangle viewport{(size - width * fit) / 2.0, (size - height * fit) / 2.0, width * fit, height * fit};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so a flush has to come before its pixels are read directly.
    cairo_surface_flush(surface);
    if (drawn) {
      // Cairo's pixels are premultiplied native-endian ARGB words.
      const unsigned char* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      // Sized only after a successful render, so a failed one returns an empty vector.
      rgba.resize(size_t(size) * size * 4);
      for (int y = 0; y < size; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < size; ++x) {
          const uint32_t argb = row[x];
          const uint32_t a = argb >> 24;
          uint8_t* out = &rgba[(size_t(y) * size + x) * 4];
          for (int c = 0; c < 3; ++c) {
            // Shifts of 16, 8 and 0 take red, green and blue in turn.
            const uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
            // Undoes the premultiplication, with a / 2 added to round to nearest: colour 64 at
            // alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero, so it gives
            // black.
            out[c] = a ? uint8_t(std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a)) : 0;
          }
          out[3] = uint8_t(a);
        }
      }
    }
    cairo_surface_destroy(surface);
  }
  if (error) g_error_free(error);
  g_object_unref(handle);
  return rgba;
}

PageIconCache::~PageIconCache() = default;

ImTextureID PageIconCache::Texture(int page, int size) {
  const auto key = std::make_pair(page, size);
  auto found = entries_.find(key);
  if (found != entries_.end()) return static_cast<ImTextureID>(found->second.get());
  // The slot is made before drawing, so a failure stays cached as null: the next call with the
  // same page and size returns null at once, without another attempt or warning.
  auto& entry = entries_[key];
  const std::vector<uint8_t> pixels = RasterizePageIcon(page, size);
  if (!pixels.empty() && drawer_) entry = drawer_->CreateTexture(uint32_t(size), uint32_t(size), pixels);
  if (!entry) {
    Warn("pugil::(anonymous namespace)::LauncherDialog::PageIconTexture", "Launcher page icon unavailable: {} at {} px",
         LauncherPageInfo(page).title, size);
  }
  return static_cast<ImTextureID>(entry.get());
}

}  // namespace pugil
