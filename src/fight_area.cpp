/*
 * Hooks guest routines so that the picture fills the widened screen. The entry templates bind an
 * image's addresses and its kept code answers to the hook functions, which test guest memory on
 * each call and then either change the registers, skip the replaced routine or draw extra geometry
 * around it. The two scope hooks share thread-local state with the view hook, which pans only
 * while both scopes are open. Quads travel from guest memory through the geometry builders into
 * the frame arena, and the replaced draw routine draws them from there. When a condition fails,
 * the replaced routine runs with its registers untouched.
 */
#include "src/fight_area.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/fight_area_geometry.h"
#include "src/guest_hooks.h"
#include "src/settings.h"

namespace pugil {

// A count and not a flag, because two hooked routines open this scope and one may run inside the
// other.
thread_local int32_t FightAreaSceneDepth = 0;
thread_local bool FightAreaViewScope = false;

namespace fight_area {

// Copies the bits with memcpy, since reading the integer through a float pointer would break the
// aliasing rules.
float LoadFloat(const uint8_t* base, uint32_t address) {
  const uint32_t bits = vela::Load32(base, address);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// An empty optional means that no words are known, and the check then passes. The lock covers both
// setting and comparing.
struct ExpectedCode {
  std::mutex lock;
  std::optional<std::vector<FightAreaCodeWords>> words[2][kFightAreaCodeChecks];  // [image][check]
};

// Built on first use, so it is ready whatever the order in which other statics are initialised.
ExpectedCode& Expected() {
  static ExpectedCode expected;
  return expected;
}

// The set_view address tells the two images apart; an image with another address shares slot 0
// with the base image.
int ImageIndex(const FightAreaImage& image) { return image.set_view == TitleUpdate023FightArea.set_view ? 1 : 0; }

// One answer per process, image and check, computed on first use.
template <const FightAreaImage& Image, FightAreaCodeCheck Check>
bool KeptAnswer(const uint8_t* base) {
  // The first caller's `base` and the words expected at that moment decide the answer for good.
  // Expected words set later do not reach an answer already kept.
  static const bool passed = FightAreaCodePasses(base, Image, Check);
  return passed;
}

// Turns the check known at run time into a template argument, so that each one has its own static.
// The image passed in is ignored: the answer is for the template's Image, and the parameter is
// there to fit FightAreaCodeAnswer.
template <const FightAreaImage& Image>
bool KeptCodes(const uint8_t* base, const FightAreaImage&, FightAreaCodeCheck check) {
  switch (check) {
    case FightAreaCodeCheckScene:
      return KeptAnswer<Image, FightAreaCodeCheckScene>(base);
    case FightAreaCodeCheckScreens:
      return KeptAnswer<Image, FightAreaCodeCheckScreens>(base);
    case FightAreaCodeCheckMenuQuads:
      return KeptAnswer<Image, FightAreaCodeCheckMenuQuads>(base);
    case FightAreaCodeCheckTexture:
      return KeptAnswer<Image, FightAreaCodeCheckTexture>(base);
  }
  // A value outside the enumeration counts as a failed check, which leaves the guest's own drawing
  // in place.
  return false;
}

constexpr uint32_t kTriangleStrip = 6;
constexpr uint32_t kQuadVertices = 4;
// The stride in guest memory. Reading and writing use six words at offsets 0 to 20, so FightVertex
// has to stay at 24 bytes.
constexpr uint32_t kVertexBytes = sizeof(FightVertex);

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Takes the vertex count from the array's size; with four vertices the last one starts at address
// + 72. The colour stays a raw word and is not converted through a float.
template <size_t N>
void ReadVertices(const uint8_t* base, uint32_t address, FightVertex (&out)[N]) {
  for (size_t i = 0; i < N; ++i) {
    const uint32_t at = address + kVertexBytes * uint32_t(i);
    out[i] = FightVertex{BitsFloat(vela::Load32(base, at)),      BitsFloat(vela::Load32(base, at + 4)),
                         BitsFloat(vela::Load32(base, at + 8)),  vela::Load32(base, at + 12),
                         BitsFloat(vela::Load32(base, at + 16)), BitsFloat(vela::Load32(base, at + 20))};
  }
}

// Takes a count instead of a fixed array, because edge pieces and mesh strips differ in length.
void WriteVertices(uint8_t* base, uint32_t address, const FightVertex* vertices, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const FightVertex& v = vertices[i];
    const uint32_t at = address + kVertexBytes * i;
    const uint32_t words[6] = {FloatBits(v.x), FloatBits(v.y), FloatBits(v.z), v.colour, FloatBits(v.u),
                               FloatBits(v.v)};
    for (uint32_t w = 0; w < 6; ++w) vela::Store32(base, at + 4 * w, words[w]);
  }
}

// Runs the routine the table holds at `address` now (the frame arena's routines).
void CallRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t address) {
  CallReplacedRoutine(vela::LookupFunction(base, address), address, ctx, base);
}

// One strip of extra geometry: reserved in the frame arena, written there and drawn by the draw routine's body.
void DrawExtraStrip(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, vela::PPCFunc* draw,
                    const FightVertex* vertices, uint32_t count) {
  // Four vertices take 96 bytes. The steps below overwrite r3, r4 and r5, so the callers put the
  // context back afterwards.
  const uint32_t bytes = kVertexBytes * count;
  ctx.r3.u64 = bytes;
  CallRoutine(ctx, base, image.frame_arena_alloc);
  // The reserve routine answers in r3. The address must be kept here, because r3 is needed again
  // for the size and then for the primitive type.
  const uint32_t at = ctx.r3.u32;
  WriteVertices(base, at, vertices, count);
  ctx.r3.u64 = bytes;
  CallRoutine(ctx, base, image.frame_arena_bump);
  // The same registers that FightAreaDrawHook reads: type, count, vertex address. `draw` is called
  // directly and not through the function table, so these strips do not enter the hook again.
  ctx.r3.u64 = kTriangleStrip;
  ctx.r4.u64 = count;
  ctx.r5.u64 = at;
  draw(ctx, base);
}

// The panel quad of Character Select and VS, continued to the widened screen by mirrored edge pieces drawn after it.
void DrawPanel(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
               vela::PPCFunc* replaced) {
  // Without a vertex address there is no quad to read.
  if (ctx.r5.u32 == 0) {
    replaced(ctx, base);
    return;
  }
  FightVertex quad[4];
  ReadVertices(base, ctx.r5.u32, quad);
  // Character Select and VS only. The flag and the code check come first, so the guest state is
  // not consulted when either says no.
  if (!(FightAreaFill && codes(base, image, FightAreaCodeCheckScreens) && WidescreenPresentation(base, image) &&
        !FightStaged(base, image) && SelectOrVs(base, image))) {
    replaced(ctx, base);
    return;
  }
  // The arena and draw calls run on the same context and may change the link register, so it is
  // kept for the return to the guest caller.
  const uint64_t lr = ctx.lr;
  ExtensionSet set{};
  // Works on the copy of the quad taken above. When no extension can be built, the panel alone is
  // drawn.
  const bool built = BuildEdgeExtensions(quad, LoadFloat(base, image.picture_scale), set);
  replaced(ctx, base);
  if (built) {
    // The registers as the panel's own draw left them. Restoring them after the extra strips lets
    // the caller see only the results of the draw it asked for.
    const vela::PPCContext drawn = ctx;
    for (uint64_t i = 0; i < set.count && i < 8; ++i) {
      DrawExtraStrip(ctx, base, image, replaced, set.pieces[i].vertices, kQuadVertices);
    }
    ctx = drawn;
  }
  ctx.lr = lr;
}

// The menu screens' full-screen background quad, replaced by a warped mesh over the widened screen when the
// bound texture is the background record's own.
void DrawBackground(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                    vela::PPCFunc* replaced) {
  WarpedBackground mesh{};
  if (ctx.r5.u32 == 0 || !FightAreaFill || !codes(base, image, FightAreaCodeCheckTexture)) {
    replaced(ctx, base);
    return;
  }
  FightVertex quad[4];
  ReadVertices(base, ctx.r5.u32, quad);
  const uint32_t record = vela::Load32(base, image.background_record);
  const uint32_t device = vela::Load32(base, image.render_device);
  // The order matters: the record and the device must be non-zero before their offsets are read.
  // The device must have the record's texture object bound.
  bool replace = InWidenedMenuScreen(base, image, codes) && record != 0 && device != 0 &&
                 vela::Load32(base, device + 0x3100) == record + 0x20;
  uint32_t size = 0;
  if (replace) {
    // The bound object alone is not enough: the fetch constant's own fields must match too, and
    // its size word must equal the one in the record.
    const uint32_t word0 = vela::Load32(base, device + 0x480);
    const uint32_t word5 = vela::Load32(base, device + 0x480 + 20);
    size = vela::Load32(base, device + 0x480 + 8);
    replace = (word0 & 3) == 2 && ((word5 >> 9) & 3) == 1 && size == vela::Load32(base, record + 0x44);
  }
  if (replace) {
    // Each dimension is stored less one in 13 bits: 1919 in the low bits and 1023 in the next ones
    // give 1920 by 1024, the one size BuildWarpedBackground accepts.
    const uint32_t width = (size & 0x1FFF) + 1;
    const uint32_t height = ((size >> 13) & 0x1FFF) + 1;
    replace = BuildWarpedBackground(quad, LoadFloat(base, image.picture_scale), width, height, mesh);
  }
  if (!replace) {
    replaced(ctx, base);
    return;
  }
  const uint64_t lr = ctx.lr;
  // The original quad is not drawn on this path, so the caller gets back the registers it came
  // with, not those of the last strip.
  const vela::PPCContext entry = ctx;
  for (int strip = 0; strip < kWarpStrips; ++strip) {
    DrawExtraStrip(ctx, base, image, replaced, mesh.strips[strip], kWarpStripVertices);
  }
  ctx = entry;
  ctx.lr = lr;
}

// Gives FightAreaViewHook the three-parameter form a guest hook has, with the image fixed at
// compile time.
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

// The image is a template parameter because its addresses are template arguments of GuestHook.
// Scope hooks A and B are one function placed on two routines.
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

// Replaces the whole list for this image and check; an empty optional makes the check pass again.
// To affect the hook entries it has to be called before they first ask for that check.
void SetFightAreaExpectedCode(const FightAreaImage& image, FightAreaCodeCheck check,
                              std::optional<std::vector<FightAreaCodeWords>> expected) {
  fight_area::ExpectedCode& all = fight_area::Expected();
  std::lock_guard<std::mutex> hold(all.lock);
  all.words[fight_area::ImageIndex(image)][check] = std::move(expected);
}

// Compares under the lock, so the list cannot be replaced halfway through. Word i of a run is
// expected at its address + 4 * i, and the first difference fails the check.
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

// A scale that is not a number passes the first test, since it does not equal 1.0; the geometry
// builders refuse it with their own range test.
bool WidescreenPresentation(const uint8_t* base, const FightAreaImage& image) {
  return !(fight_area::LoadFloat(base, image.picture_scale) == 1.0f) && vela::Load8(base, image.widescreen_byte) != 0 &&
         vela::Load32(base, image.widescreen_word) == 1;
}

bool FightStaged(const uint8_t* base, const FightAreaImage& image) { return vela::Load8(base, image.fight_byte) != 0; }

// The clamps in FightAreaViewHook would let a NaN through to the view's edges, so it is refused
// here.
bool CameraFinite(const uint8_t* base, const FightAreaImage& image) {
  return std::isfinite(fight_area::LoadFloat(base, image.camera_fraction));
}

// The pointer must be non-zero and a multiple of 64 KB before anything is read through it. The
// three halfwords at +0, +4 and +8 must then hold 2, 4, and either 4 or 18.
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

// SelectOrVs is excluded explicitly because the scene-mode test does not rule it out, and those
// screens have their own panel handling.
bool InWidenedMenuScreen(const uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes) {
  return FightAreaFill && codes(base, image, FightAreaCodeCheckScreens) && WidescreenPresentation(base, image) &&
         !FightStaged(base, image) && SceneMode(base, image) && !SelectOrVs(base, image);
}

void FightAreaSceneScope(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  ++FightAreaSceneDepth;
  replaced(ctx, base);
  --FightAreaSceneDepth;
}

// FightAreaViewHook pans only the views set while the replaced routine runs here, so a view set
// elsewhere in the scene keeps its edges.
void FightAreaViewSetUpScope(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  FightAreaViewScope = true;
  replaced(ctx, base);
  FightAreaViewScope = false;
}

// f1 and f2 hold the view's left and right edges. Both move by the same amount, so the view pans
// without changing its width.
void FightAreaViewHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                       vela::PPCFunc* replaced) {
  if (FightAreaSceneDepth > 0 && FightAreaViewScope && FightAreaFill && codes(base, image, FightAreaCodeCheckScene) &&
      WidescreenPresentation(base, image) && FightStaged(base, image) && CameraFinite(base, image)) {
    float t = fight_area::LoadFloat(base, image.camera_fraction);
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    // Runs from 16 at t = 0 through 0 at the middle to -16 at t = 1. A view from 0 to 640 becomes
    // 16 to 656 at t = 0 and -16 to 624 at t = 1.
    const float k = 16.0f - 32.0f * t;
    const float left = float(ctx.f1.f64);
    const float right = float(ctx.f2.f64);
    // Scales the shift to the view's own units: a view 2 units wide moves by at most 0.05.
    const float delta = (right - left) * k / 640.0f;
    ctx.f1.f64 = double(left + delta);
    ctx.f2.f64 = double(right + delta);
  }
  replaced(ctx, base);
}

// Leaves the side bars out by returning without calling the replaced routine.
void FightAreaLayoutHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image,
                         FightAreaCodeAnswer codes, vela::PPCFunc* replaced) {
  if (FightAreaFill && WidescreenPresentation(base, image)) {
    const bool screens = !FightStaged(base, image) && (SceneMode(base, image) || SelectOrVs(base, image)) &&
                         codes(base, image, FightAreaCodeCheckScreens);
    // The same state and code check as the pan in FightAreaViewHook, so a fight keeps its bars
    // when the view may not be panned.
    const bool fight = FightStaged(base, image) && CameraFinite(base, image) &&
                       codes(base, image, FightAreaCodeCheckScene);
    if (screens || fight) return;
  }
  replaced(ctx, base);
}

void FightAreaDrawHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                       vela::PPCFunc* replaced) {
  // The link register holds the return address, which tells which guest call asked for this draw.
  const uint32_t site = uint32_t(ctx.lr);
  const bool quad = ctx.r3.u32 == fight_area::kTriangleStrip && ctx.r4.u32 == fight_area::kQuadVertices;
  const bool menuQuad = site == image.menu_quad_returns[0] || site == image.menu_quad_returns[1];
  // Returning here drops the quad altogether.
  if (menuQuad && quad && ctx.r5.u32 != 0 && FightAreaFill && codes(base, image, FightAreaCodeCheckMenuQuads) &&
      InWidenedMenuScreen(base, image, codes)) {
    return;
  }
  // The panel and background paths read exactly four vertices, so a draw of another shape from the
  // same place goes on unchanged.
  if (site == image.panel_return && quad) {
    fight_area::DrawPanel(ctx, base, image, codes, replaced);
    return;
  }
  if (site == image.background_return && quad) {
    fight_area::DrawBackground(ctx, base, image, codes, replaced);
    return;
  }
  replaced(ctx, base);
}

// Any value other than TitleUpdate023 gets the base image's addresses.
void RegisterFightAreaHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    fight_area::PlaceAll<TitleUpdate023FightArea>(base);
  } else {
    fight_area::PlaceAll<Base013FightArea>(base);
  }
}

}  // namespace pugil
