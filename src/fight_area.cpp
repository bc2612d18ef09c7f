#include "src/fight_area.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "runtime/vela/ppc/memory.h"
#include "src/guest_hooks.h"
#include "src/settings.h"

namespace pugil {

thread_local int32_t FightAreaSceneDepth = 0;
thread_local bool FightAreaViewScope = false;

namespace fight_area {

float LoadFloat(const uint8_t* base, uint32_t address) {
  const uint32_t bits = vela::Load32(base, address);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct ExpectedCode {
  std::mutex lock;
  std::optional<std::vector<FightAreaCodeWords>> words[2][3];  // [image][check]
};

ExpectedCode& Expected() {
  static ExpectedCode expected;
  return expected;
}

int ImageIndex(const FightAreaImage& image) { return image.set_view == TitleUpdate023FightArea.set_view ? 1 : 0; }

// One answer per process, image and check, computed on first use.
template <const FightAreaImage& Image, FightAreaCodeCheck Check>
bool KeptAnswer(const uint8_t* base) {
  static const bool passed = FightAreaCodePasses(base, Image, Check);
  return passed;
}

template <const FightAreaImage& Image>
bool KeptCodes(const uint8_t* base, const FightAreaImage&, FightAreaCodeCheck check) {
  switch (check) {
    case FightAreaCodeCheckScene:
      return KeptAnswer<Image, FightAreaCodeCheckScene>(base);
    case FightAreaCodeCheckScreens:
      return KeptAnswer<Image, FightAreaCodeCheckScreens>(base);
    case FightAreaCodeCheckMenuQuads:
      return KeptAnswer<Image, FightAreaCodeCheckMenuQuads>(base);
  }
  return false;
}

template <const FightAreaImage& Image>
void ViewEntry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  FightAreaViewHook(ctx, base, Image, &KeptCodes<Image>, replaced);
}

template <const FightAreaImage& Image>
void LayoutEntry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  FightAreaLayoutHook(ctx, base, Image, &KeptCodes<Image>, replaced);
}

template <const FightAreaImage& Image>
void DrawEntry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  FightAreaDrawHook(ctx, base, Image, &KeptCodes<Image>, replaced);
}

template <const FightAreaImage& Image>
void PlaceAll(uint8_t* base) {
  GuestHook<&DrawEntry<Image>, Image.draw_primitive>::Place(base);
  GuestHook<FightAreaScopeHookA, Image.draw_layers>::Place(base);
  GuestHook<FightAreaScopeHookB, Image.scene_run>::Place(base);
  GuestHook<FightAreaScopeHookC, Image.set_up_view>::Place(base);
  GuestHook<&ViewEntry<Image>, Image.set_view>::Place(base);
  GuestHook<&LayoutEntry<Image>, Image.side_bars>::Place(base);
}

}  // namespace fight_area

void SetFightAreaExpectedCode(const FightAreaImage& image, FightAreaCodeCheck check,
                              std::optional<std::vector<FightAreaCodeWords>> expected) {
  fight_area::ExpectedCode& all = fight_area::Expected();
  std::lock_guard<std::mutex> hold(all.lock);
  all.words[fight_area::ImageIndex(image)][check] = std::move(expected);
}

bool FightAreaCodePasses(const uint8_t* base, const FightAreaImage& image, FightAreaCodeCheck check) {
  fight_area::ExpectedCode& all = fight_area::Expected();
  std::lock_guard<std::mutex> hold(all.lock);
  const auto& expected = all.words[fight_area::ImageIndex(image)][check];
  if (!expected) return true;
  for (const FightAreaCodeWords& run : *expected) {
    for (size_t i = 0; i < run.words.size(); ++i) {
      if (vela::Load32(base, run.address + 4 * uint32_t(i)) != run.words[i]) return false;
    }
  }
  return true;
}

bool WidescreenPresentation(const uint8_t* base, const FightAreaImage& image) {
  return !(fight_area::LoadFloat(base, image.picture_scale) == 1.0f) && vela::Load8(base, image.widescreen_byte) != 0 &&
         vela::Load32(base, image.widescreen_word) == 1;
}

bool FightStaged(const uint8_t* base, const FightAreaImage& image) { return vela::Load8(base, image.fight_byte) != 0; }

bool CameraFinite(const uint8_t* base, const FightAreaImage& image) {
  return std::isfinite(fight_area::LoadFloat(base, image.camera_fraction));
}

bool SelectOrVs(const uint8_t* base, const FightAreaImage& image) {
  const uint32_t workRam = vela::Load32(base, image.work_ram_pointer);
  if (workRam == 0 || (workRam & 0xFFFFu) != 0) return false;
  const bool a = vela::Load16(base, workRam) == 2 && vela::Load16(base, workRam + 4) == 4;
  const uint16_t d = vela::Load16(base, workRam + 8);
  return a && (d == 4 || d == 18);
}

bool SceneMode(const uint8_t* base, const FightAreaImage& image) {
  const uint32_t mode = vela::Load32(base, image.scene_mode);
  return vela::Load8(base, image.scene_byte) != 0 && (mode == 2 || mode == 9);
}

bool InWidenedMenuScreen(const uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes) {
  return FightAreaFill && codes(base, image, FightAreaCodeCheckScreens) && WidescreenPresentation(base, image) &&
         !FightStaged(base, image) && SceneMode(base, image) && !SelectOrVs(base, image);
}

void FightAreaSceneScope(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  ++FightAreaSceneDepth;
  replaced(ctx, base);
  --FightAreaSceneDepth;
}

void FightAreaViewSetUpScope(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  FightAreaViewScope = true;
  replaced(ctx, base);
  FightAreaViewScope = false;
}

void FightAreaViewHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                       vela::PPCFunc* replaced) {
  if (FightAreaSceneDepth > 0 && FightAreaViewScope && FightAreaFill && codes(base, image, FightAreaCodeCheckScene) &&
      WidescreenPresentation(base, image) && FightStaged(base, image) && CameraFinite(base, image)) {
    float t = fight_area::LoadFloat(base, image.camera_fraction);
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float k = 16.0f - 32.0f * t;
    const float left = float(ctx.f1.f64);
    const float right = float(ctx.f2.f64);
    const float delta = (right - left) * k / 640.0f;
    ctx.f1.f64 = double(left + delta);
    ctx.f2.f64 = double(right + delta);
  }
  replaced(ctx, base);
}

void FightAreaLayoutHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image,
                         FightAreaCodeAnswer codes, vela::PPCFunc* replaced) {
  if (FightAreaFill && WidescreenPresentation(base, image)) {
    const bool screens = !FightStaged(base, image) && (SceneMode(base, image) || SelectOrVs(base, image)) &&
                         codes(base, image, FightAreaCodeCheckScreens);
    const bool fight = FightStaged(base, image) && CameraFinite(base, image) &&
                       codes(base, image, FightAreaCodeCheckScene);
    if (screens || fight) return;
  }
  replaced(ctx, base);
}

void FightAreaDrawHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                       vela::PPCFunc* replaced) {
  const uint32_t site = uint32_t(ctx.lr);
  const bool menuQuad = site == image.menu_quad_returns[0] || site == image.menu_quad_returns[1];
  if (menuQuad && ctx.r3.u32 == 6 && ctx.r4.u32 == 4 && ctx.r5.u32 != 0 && FightAreaFill &&
      codes(base, image, FightAreaCodeCheckMenuQuads) && InWidenedMenuScreen(base, image, codes)) {
    return;
  }
  replaced(ctx, base);
}

void RegisterFightAreaHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    fight_area::PlaceAll<TitleUpdate023FightArea>(base);
  } else {
    fight_area::PlaceAll<Base013FightArea>(base);
  }
}

}  // namespace pugil
