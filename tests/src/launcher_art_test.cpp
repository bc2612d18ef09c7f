// The launcher's page icons, its images and its header painter.
#include <gtest/gtest.h>

#include <imgui.h>
#include <stb/stb_image_write.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/vela/ui/drawers.h"
#include "src/launcher/launcher_art.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

// Counts the pixels with an alpha above 128. Alpha is the fourth byte of each pixel, hence the
// start at 3 and the step of 4.
int OpaquePixels(const std::vector<uint8_t>& rgba) {
  int n = 0;
  for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 128 ? 1 : 0;
  return n;
}

TEST(LauncherArt, EveryPageHasAnIconThatFillsItsShareOfTheSquare) {
  std::set<std::string> names;
  for (int page = 0; page < kLauncherPageCount; ++page) {
    const LauncherPageEntry& entry = LauncherPageInfo(page);
    SCOPED_TRACE(entry.icon);
    // The set drops duplicates, so its size equals the page count at the end only if no two pages
    // share an icon.
    names.insert(entry.icon);
    ASSERT_FALSE(EmbeddedPageIcon(entry.icon).empty());
    const int size = 42;
    const std::vector<uint8_t> rgba = RasterizePageIcon(page, size);
    ASSERT_EQ(rgba.size(), size_t(size) * size * 4);
    EXPECT_GT(OpaquePixels(rgba), 20) << "something is drawn";
    // Outside the centred share of the square nothing is drawn.
    const int margin = int((1.0f - entry.share) * size / 2.0f) - 1;
    // The margin is one pixel smaller than the exact border, which leaves room for soft edges. A
    // share of 0.5 at 42 px gives 10 - 1 = 9, so columns and rows 9 to 32 may hold drawing. With a
    // share of 1 the margin is -1 and no pixel is checked.
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (x >= margin && x < size - margin && y >= margin && y < size - margin) continue;
        EXPECT_EQ(rgba[(size_t(y) * size + x) * 4 + 3], 0) << x << "," << y;
      }
    }
    // The drawing is white; the sidebar tints it.
    for (size_t i = 0; i < rgba.size(); i += 4) {
      // Only fully opaque pixels are compared, by their red byte; partly covered edge pixels are
      // left out.
      if (rgba[i + 3] == 255) EXPECT_EQ(rgba[i], 255);
    }
  }
  EXPECT_EQ(names.size(), size_t(kLauncherPageCount));
  EXPECT_EQ(RasterizePageIcon(9, 21), RasterizePageIcon(0, 21)) << "a page number beyond the table counts as Play";
  // Sizes of 0 and 1025 give an empty result, while 1024 is still drawn, so 1024 is the largest
  // size accepted.
  EXPECT_TRUE(RasterizePageIcon(0, 0).empty());
  EXPECT_TRUE(RasterizePageIcon(0, 1025).empty());
  EXPECT_EQ(RasterizePageIcon(0, 1024).size(), size_t(1024) * 1024 * 4);
  EXPECT_TRUE(EmbeddedPageIcon("missing.svg").empty());
}

TEST(LauncherArt, TheIconCacheMakesEachEntryOnceAndWarnsOncePerFailure) {
  std::unique_ptr<vela::ui::ImmediateDrawer> drawer = vela::ui::CreateMemoryImmediateDrawer();
  ::pugil::testing::LogLines log;
  PageIconCache cache(drawer.get());
  // An entry is keyed by page and size together: the same pair returns the same texture, and 42 px
  // makes another one.
  const ImTextureID first = cache.Texture(2, 21);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.Texture(2, 21), first);
  EXPECT_NE(cache.Texture(2, 42), first);
  // The texture ID is the drawer's own texture pointer, so it can be cast back to read its size
  // and pixels.
  const auto* texture = static_cast<const vela::ui::ImmediateTexture*>(first);
  EXPECT_EQ(texture->width(), 21u);
  EXPECT_EQ(vela::ui::MemoryTexturePixels(texture).size(), size_t(21) * 21 * 4);

  // 2000 px is over the size limit, so there is no picture to upload. The second request must
  // return null again without a second warning, which means the failure is remembered.
  EXPECT_EQ(cache.Texture(12, 2000), nullptr);
  EXPECT_EQ(cache.Texture(12, 2000), nullptr);
  EXPECT_EQ(log.Count("Launcher page icon unavailable: Play at 2000 px"), 1) << log.All();

  // Page 1 at 21 px is a valid request, so only the missing drawer can make it fail.
  PageIconCache without_drawer(nullptr);
  EXPECT_EQ(without_drawer.Texture(1, 21), nullptr);
  EXPECT_EQ(log.Count("Launcher page icon unavailable: Display at 21 px"), 1);
}

// Write callback for stb_image_write; the context is the string that collects the PNG. It appends,
// so data arriving in several pieces stays whole.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), size_t(size));
}

TEST(LauncherArt, ImagesLoadWithTransparentPixelsMadeWhiteWhenAsked) {
  ::pugil::testing::TempFolder folder;
  // 2 x 1: an opaque red pixel and a fully transparent black one.
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 0, 0};
  std::string png;
  // The last argument is the row stride in bytes: 2 pixels of 4 bytes are 8.
  ASSERT_TRUE(stbi_write_png_to_func(&AppendBytes, &png, 2, 1, 4, pixels, 8));
  const std::filesystem::path file = folder.path() / "heart.png";
  ::pugil::testing::TempFolder::Write(file.string(), png);

  std::unique_ptr<vela::ui::ImmediateDrawer> drawer = vela::ui::CreateMemoryImmediateDrawer();
  auto plain = LoadLauncherImageFile(drawer.get(), file, "heart.png", false);
  auto whitened = LoadLauncherImageFile(drawer.get(), file, "heart.png", true);
  ASSERT_TRUE(plain && whitened);
  const auto p = vela::ui::MemoryTexturePixels(plain.get());
  const auto w = vela::ui::MemoryTexturePixels(whitened.get());
  ASSERT_EQ(w.size(), 8u);
  // Only the colour of the transparent pixel changes, and its alpha stays 0. White there keeps
  // linear filtering from mixing black into the edges of the visible part.
  EXPECT_EQ(std::vector<uint8_t>(w.begin(), w.end()), (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 255, 0}));
  // Byte 4 is the red of the second pixel: without the flag it stays black.
  EXPECT_EQ(p[4], 0);

  ::pugil::testing::LogLines log;
  // Each failure returns null and logs a message of its own, with the display name passed in and
  // not the full path.
  EXPECT_EQ(LoadLauncherImageFile(drawer.get(), folder.path() / "none.png", "none.png", false), nullptr);
  EXPECT_TRUE(log.Has("Launcher image not found: none.png"));
  ::pugil::testing::TempFolder::Write((folder.path() / "bad.png").string(), "not a picture");
  EXPECT_EQ(LoadLauncherImageFile(drawer.get(), folder.path() / "bad.png", "bad.png", false), nullptr);
  EXPECT_TRUE(log.Has("Launcher image could not be decoded: bad.png"));
  // The file is the one that loaded above, so the null drawer is the only cause left.
  EXPECT_EQ(LoadLauncherImageFile(nullptr, file, "heart.png", false), nullptr);
  EXPECT_TRUE(log.Has("Launcher image unavailable without an immediate drawer: heart.png"));
}

TEST(LauncherArt, HeaderArtSitsAtTheRightEndKeepingItsAspect) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the test
  io.DisplaySize = ImVec2(1280, 720);
  io.DeltaTime = 1.0f / 60.0f;
  unsigned char* atlas = nullptr;
  int aw = 0;
  int ah = 0;
  // Fetching the pixels builds the font atlas, which ImGui needs before NewFrame when no renderer
  // backend does it.
  io.Fonts->GetTexDataAsRGBA32(&atlas, &aw, &ah);
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetForegroundDrawList();
  // The address of a local serves as a texture ID that nothing else in the draw list uses; no
  // renderer ever reads it.
  int marker = 0;
  const ImTextureID art = &marker;
  lumo::HeaderContext header;
  header.draw_list = list;
  header.min = ImVec2(100, 10);
  header.max = ImVec2(1100, 100);
  LauncherHeader(art, 1600.0f / 180.0f)(header);
  // The image's quad: the last four vertices, drawn with the art's texture.
  ASSERT_FALSE(list->CmdBuffer.empty());
  bool found = false;
  for (const ImDrawCmd& cmd : list->CmdBuffer) found = found || cmd.TextureId == art;
  EXPECT_TRUE(found);
  ASSERT_GE(list->VtxBuffer.Size, 4);
  // ImGui writes an image's corners clockwise from the top left, so quad[0] and quad[2] are
  // opposite corners. Taking the last four vertices relies on the image being the last thing the
  // painter draws.
  const ImDrawVert* quad = &list->VtxBuffer[list->VtxBuffer.Size - 4];
  EXPECT_NEAR(quad[0].pos.x, 1100.0f - 800.0f, 0.01f) << "90 px high at 1600:180 is 800 px wide";
  EXPECT_NEAR(quad[2].pos.x, 1100.0f, 0.01f);
  EXPECT_NEAR(quad[0].pos.y, 10.0f, 0.01f);
  EXPECT_NEAR(quad[2].pos.y, 100.0f, 0.01f);
  ImGui::Render();
  ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace pugil

namespace {

// The launcher's font state outlives the atlas it was loaded into (a context destroyed, an atlas rebuilt for a new
// scale): only fonts the current atlas holds are handed to the kit.
TEST(LauncherArt, OnlyFontsOfTheCurrentAtlasAreUsed) {
  EXPECT_EQ(pugil::LauncherFontIfLoaded(nullptr), nullptr);
  // This font stays alive throughout the test but belongs to an atlas no context uses, so it is
  // refused both without a context and with one.
  ImFontAtlas elsewhere;
  ImFont* stale = elsewhere.AddFontDefault();
  EXPECT_EQ(pugil::LauncherFontIfLoaded(stale), nullptr);  // no context at all

  ImGuiContext* context = ImGui::CreateContext();
  ImFont* current = ImGui::GetIO().Fonts->AddFontDefault();
  EXPECT_EQ(pugil::LauncherFontIfLoaded(current), current);
  EXPECT_EQ(pugil::LauncherFontIfLoaded(stale), nullptr);
  ImGui::GetIO().Fonts->Clear();
  // Clear has freed the font, so the pointer dangles here. The check may only compare it with the
  // fonts the atlas lists and must not read through it.
  EXPECT_EQ(pugil::LauncherFontIfLoaded(current), nullptr);
  ImGui::DestroyContext(context);
}

// What a player types shows as typed: the launcher's fonts carry the letters of Latin-1 and Latin Extended-A,
// the general punctuation and the euro sign (where the system's font file is there to load).
TEST(LauncherArt, TheFontsCarryTheLettersAPlayerTypes) {
  // LauncherFonts gives access to shared state that loading overwrites. The old value is put back
  // before either exit, so no later test finds pointers into the destroyed context.
  const pugil::LauncherFontState saved = pugil::LauncherFonts();
  ImGuiContext* context = ImGui::CreateContext();
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  pugil::LoadLauncherFonts(atlas, 1.0f);
  const pugil::LauncherFontState fonts = pugil::LauncherFonts();
  pugil::LauncherFonts() = saved;  // the fonts go with this context
  // The skip returns from the test at once, so the context has to be destroyed first.
  if (!fonts.regular) {
    ImGui::DestroyContext(context);
    GTEST_SKIP() << "no launcher font file on this system";
  }
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // The glyphs can be looked up only after the atlas is built, and asking for its pixels does
  // that.
  atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
  // Samples from each promised range: A, é, Ł, ř, ş, the em dash and the euro sign.
  for (const unsigned int c : {0x41u, 0xE9u, 0x0141u, 0x0159u, 0x015Fu, 0x2014u, 0x20ACu}) {
    // The plain lookup would return the replacement glyph for a missing letter and hide the gap;
    // this one returns null.
    EXPECT_NE(fonts.regular->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << c;
  }
  ImGui::DestroyContext(context);
}

}  // namespace
