// The fight area widened to 16:9: from the launcher's choice through the port's flag to the side-bar and view
// hooks, on synthetic guest memory.
#include "src/fight_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "runtime/vela/cvar.h"
#include "src/fight_area_geometry.h"
#include "src/settings.h"
#include "tests/support/guest_fixture.h"

namespace host_fight_area_test {

namespace {

using pugil::FightAreaImage;

// The low 16 bits are zero, which the hook asks of a work RAM pointer.
// SideBarsStayOutsideTheWidenedCases adds 0x100 to break that rule.
constexpr uint32_t kWorkRam = 0x40100000u;

// Replaced is a plain function without captures, so what it sees goes into these globals. The
// helpers clear g_calls or g_draws before a hook runs, otherwise counts from an earlier call would
// add up.
int g_calls = 0;
double g_left = 0.0, g_right = 0.0;
struct Draw {
  uint32_t count, vertices;
};
std::vector<Draw> g_draws;
// Takes the place of the guest function behind a hook and records the arguments that arrive: the
// view's range in f1 and f2, a draw's count and vertex address in r4 and r5. A hook that drops the
// call shows as zero calls, one that adds geometry as several.
void Replaced(vela::PPCContext& ctx, uint8_t*) {
  ++g_calls;
  g_left = ctx.f1.f64;
  g_right = ctx.f2.f64;
  g_draws.push_back({ctx.r4.u32, ctx.r5.u32});
  ctx.lr = 0x82000004u;  // a callee leaves lr changed
}
// These two answer the guest code check without looking at memory, so a test can choose its
// outcome. The real comparison is covered by CodeCheckComparesTheExpectedWords.
bool AllPass(const uint8_t*, const FightAreaImage&, pugil::FightAreaCodeCheck) { return true; }
bool NonePass(const uint8_t*, const FightAreaImage&, pugil::FightAreaCodeCheck) { return false; }

// The parameter is one image's table of guest addresses, so the same test body runs against both
// images. SetUp leaves the widened state on (fill_16_9, scale 0.75), and a test then takes away
// the one condition it is about.
class FightAreaTest : public pugil::testing::GuestTest, public ::testing::WithParamInterface<const FightAreaImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_calls = 0;
    g_draws.clear();
    Choose("fill_16_9");
    Widescreen(0.75f);
  }
  void TearDown() override {
    // Resetting the flag is not followed by ApplyDerivedPlayerSettings here, so the derived
    // FightAreaFill is cleared by hand. The flag tests also expect to find the default value
    // again.
    vela::cvar::ResetToDefault("pugil_fight_area");
    pugil::FightAreaFill = false;
    pugil::SetFightAreaExpectedCode(image(), pugil::FightAreaCodeCheckScene, std::nullopt);
    g_draws.clear();
    GuestTest::TearDown();
  }
  const FightAreaImage& image() const { return *GetParam(); }
  // Setting the flag is the first half. ApplyDerivedPlayerSettings then carries the text over into
  // FightAreaFill, as the launcher's choice would be.
  void Choose(const char* value) {
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_fight_area", value));
    pugil::ApplyDerivedPlayerSettings();
  }
  // Copies the float's bit pattern into an integer and stores it with PutU32, so it gets the byte
  // order of any other guest word.
  void PutFloat(uint32_t address, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(address, bits);
  }
  // A scale of 0.75 is 4:3 divided by 16:9. A picture 640 units wide then sits in 640 / 0.75 =
  // 853.33 units, which leaves 106.67 on either side. Both widescreen switches stay on for a scale
  // of 1 as well, so that case tests the scale alone.
  void Widescreen(float scale) {
    PutFloat(image().picture_scale, scale);
    PutU8(image().widescreen_byte, 1);
    PutU32(image().widescreen_word, 1);
  }
  void Fight(float camera) {
    PutU8(image().fight_byte, 1);
    PutFloat(image().camera_fraction, camera);
  }
  // Leaves the fight and writes the three 16-bit words that name the arcade screen. With d = 4 the
  // hooks see a widened screen, with 5 another one. scene_byte and scene_mode are not touched, so
  // values a test put there earlier stay in force.
  void SelectScreen(uint32_t workRam = kWorkRam, uint16_t d = 4) {
    PutU8(image().fight_byte, 0);
    PutU32(image().work_ram_pointer, workRam);
    PutU16(workRam, 2);
    PutU16(workRam + 4, 4);
    PutU16(workRam + 8, d);
  }
  // The hook leaves the bars out by not calling the replaced function, so exactly one call means
  // they were drawn.
  bool SideBarsDrawn(pugil::FightAreaCodeAnswer codes = &AllPass) {
    g_calls = 0;
    pugil::FightAreaLayoutHook(ctx(), base(), image(), codes, &Replaced);
    return g_calls == 1;
  }
  // The view's horizontal range after the hook, set up from inside the fight scene.
  double PannedLeft(bool inScene = true, bool inView = true) {
    // The guest asks for the range 0 to 640. The two scope globals are set directly instead of
    // through the scope functions, so a test can switch them one by one, and they are put back
    // because they outlive the call.
    ctx().f1.f64 = 0.0;
    ctx().f2.f64 = 640.0;
    pugil::FightAreaSceneDepth = inScene ? 1 : 0;
    pugil::FightAreaViewScope = inView;
    pugil::FightAreaViewHook(ctx(), base(), image(), &AllPass, &Replaced);
    pugil::FightAreaSceneDepth = 0;
    pugil::FightAreaViewScope = false;
    // Panning moves both ends by the same amount. A changed width would stretch the picture.
    EXPECT_EQ(g_right - g_left, 640.0);
    return g_left;
  }
};

TEST_P(FightAreaTest, SideBarsFollowTheLaunchersChoice) {
  Fight(0.5f);
  EXPECT_FALSE(SideBarsDrawn());
  SelectScreen();
  EXPECT_FALSE(SideBarsDrawn());
  Choose("original");
  EXPECT_FALSE(pugil::FightAreaFill);
  EXPECT_TRUE(SideBarsDrawn());
  Fight(0.5f);
  EXPECT_TRUE(SideBarsDrawn());
}

// Starts each time from a state that would lose its bars and spoils one condition, so the bars
// must come back. The last case goes the other way: scene mode 9 widens the picture although the
// arcade words still name screen 5.
TEST_P(FightAreaTest, SideBarsStayOutsideTheWidenedCases) {
  Fight(std::nanf(""));
  EXPECT_TRUE(SideBarsDrawn()) << "a camera that is not finite";
  Fight(0.5f);
  EXPECT_TRUE(SideBarsDrawn(&NonePass)) << "unexpected guest code";
  Widescreen(1.0f);
  EXPECT_TRUE(SideBarsDrawn()) << "a picture scale of 1";
  Widescreen(0.75f);
  // The screen words are written at the shifted address too, so the pointer's alignment is the
  // sole reason for the refusal.
  SelectScreen(kWorkRam + 0x100);
  EXPECT_TRUE(SideBarsDrawn()) << "a work RAM pointer that is not a multiple of 0x10000";
  SelectScreen(kWorkRam, 5);
  EXPECT_TRUE(SideBarsDrawn()) << "another arcade screen";
  PutU8(image().scene_byte, 1);
  PutU32(image().scene_mode, 9);
  EXPECT_FALSE(SideBarsDrawn()) << "a menu screen of scene mode 9";
}

// The cases fit left = 16 - 32 * camera with the camera held between 0 and 1: 0.5 gives 0, 1 gives
// -16, and -3 counts as 0 and gives 16. NaN and infinity leave the range where it was.
TEST_P(FightAreaTest, ViewPansWithTheCamera) {
  struct Case {
    float camera;
    double left;
  };
  for (const Case& c : {Case{0.0f, 16.0}, Case{0.5f, 0.0}, Case{1.0f, -16.0}, Case{-3.0f, 16.0}, Case{7.0f, -16.0},
                        Case{std::nanf(""), 0.0}, Case{INFINITY, 0.0}}) {
    Fight(c.camera);
    EXPECT_DOUBLE_EQ(PannedLeft(), c.left) << c.camera;
  }
  // Camera 0 would pan by 16, so a left edge of 0 proves that the hook left the range alone. Both
  // the fight scene and its view set-up must be active for a pan.
  Fight(0.0f);
  EXPECT_EQ(PannedLeft(true, false), 0.0);
  EXPECT_EQ(PannedLeft(false, true), 0.0);
  Choose("original");
  EXPECT_EQ(PannedLeft(), 0.0);
}

TEST_P(FightAreaTest, ScopesMarkTheFightScenesViewSetUp) {
  bool sawScope = false;
  // The lambdas are passed as plain functions and cannot capture, so they reach the local result
  // through a static pointer. It is assigned anew on each run because sawScope has a new address
  // for the second image.
  static bool* seen = nullptr;
  seen = &sawScope;
  pugil::FightAreaSceneScope(ctx(), base(), [](vela::PPCContext& c, uint8_t* b) {
    pugil::FightAreaViewSetUpScope(c, b, [](vela::PPCContext&, uint8_t*) {
      *seen = pugil::FightAreaSceneDepth == 1 && pugil::FightAreaViewScope;
    });
  });
  EXPECT_TRUE(sawScope);
  EXPECT_EQ(pugil::FightAreaSceneDepth, 0);
  EXPECT_FALSE(pugil::FightAreaViewScope);
}

TEST_P(FightAreaTest, CodeCheckComparesTheExpectedWords) {
  // Before the test sets words of its own, the check passes on the fixture's memory. Later one
  // differing word out of two is enough to fail it.
  EXPECT_TRUE(pugil::FightAreaCodePasses(base(), image(), pugil::FightAreaCodeCheckScene));
  PutU32(image().side_bars, 0x7C0802A6u);
  PutU32(image().side_bars + 4, 0x9421FFA0u);
  pugil::SetFightAreaExpectedCode(image(), pugil::FightAreaCodeCheckScene,
                                  std::vector<pugil::FightAreaCodeWords>{{image().side_bars, {0x7C0802A6u, 0x9421FFA0u}}});
  EXPECT_TRUE(pugil::FightAreaCodePasses(base(), image(), pugil::FightAreaCodeCheckScene));
  PutU32(image().side_bars + 4, 0x60000000u);
  EXPECT_FALSE(pugil::FightAreaCodePasses(base(), image(), pugil::FightAreaCodeCheckScene));
}

TEST_P(FightAreaTest, MenuQuadsAreDroppedInTheWidenedMenuScreens) {
  PutU8(image().scene_byte, 1);
  PutU32(image().scene_mode, 2);
  const auto drawn = [&](uint32_t site, uint32_t count, pugil::FightAreaCodeAnswer codes = &AllPass) {
    g_calls = 0;
    // The draw routine is shared, so the hook recognises a caller by the return address in lr. The
    // two menu_quad_returns are the sites whose quads are dropped.
    ctx().lr = site;
    ctx().r3.u64 = 6;
    ctx().r4.u64 = count;
    ctx().r5.u64 = 0x40008000u;
    pugil::FightAreaDrawHook(ctx(), base(), image(), codes, &Replaced);
    return g_calls == 1;
  };
  EXPECT_FALSE(drawn(image().menu_quad_returns[0], 4));
  EXPECT_FALSE(drawn(image().menu_quad_returns[1], 4));
  EXPECT_TRUE(drawn(image().menu_quad_returns[0], 3)) << "not a quad";
  EXPECT_TRUE(drawn(0x82170010u, 4)) << "another call site";
  EXPECT_TRUE(drawn(image().menu_quad_returns[0], 4, &NonePass)) << "unexpected guest code";
  // scene_mode is still 2 from the start of the test, so this shows that Character Select takes
  // precedence over the menu scene.
  SelectScreen();
  PutU8(image().scene_byte, 1);
  EXPECT_TRUE(drawn(image().menu_quad_returns[0], 4)) << "Character Select";
  // Takes the Character Select words away again, which leaves the launcher's choice as the reason
  // why the quad is drawn.
  SelectScreen(kWorkRam, 0);
  Choose("original");
  EXPECT_TRUE(drawn(image().menu_quad_returns[0], 4));
}

// The label becomes part of the test name, so it must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothImages, FightAreaTest,
                         ::testing::Values(&pugil::Base013FightArea, &pugil::TitleUpdate023FightArea),
                         [](const auto& info) { return std::string(info.param->label); });


// The areas lie far enough apart not to overlap. The largest use of the arena, the warped mesh,
// takes 35 * 1728 = 60480 bytes and ends well before kRecord.
constexpr uint32_t kQuad = 0x40008000u, kArena = 0x40200000u, kRecord = 0x40300000u, kDevice = 0x40310000u;

// The draw routine's extra geometry: the frame arena hands out room from kArena on.
class FightAreaDrawTest : public FightAreaTest {
 protected:
  void SetUp() override {
    FightAreaTest::SetUp();
    cursor_ = kArena;
    // Allocation hands out the cursor without moving it, and the bump call moves it by the bytes
    // in r3. The cursor therefore shows how much was really reserved, and a hook that backs out
    // before the bump leaves it at kArena.
    Stub(image().frame_arena_alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cursor_; });
    Stub(image().frame_arena_bump, [this](vela::PPCContext& c, uint8_t*) { cursor_ += c.r3.u32; });
  }
  void PutQuad(float minX, float maxX, float minY, float maxY) {
    const float xs[4] = {minX, minX, maxX, maxX}, ys[4] = {minY, maxY, minY, maxY};
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    // A vertex takes 24 bytes: x, y, z, colour, u, v. Vertices 0 and 1 are the left edge, 2 and 3
    // the right edge. The index in the colour's low byte tells which vertex a copied one came
    // from.
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t at = kQuad + 24 * i;
      PutFloat(at, xs[i]);
      PutFloat(at + 4, ys[i]);
      PutFloat(at + 8, 0.0f);
      PutU32(at + 12, 0xFF000000u + i);
      PutFloat(at + 16, us[i]);
      PutFloat(at + 20, vs[i]);
    }
  }
  // One draw from `site`; the draws that reached the draw routine's body.
  std::vector<Draw> DrawFrom(uint32_t site, pugil::FightAreaCodeAnswer codes = &AllPass, uint32_t count = 4,
                             uint32_t vertices = kQuad) {
    g_draws.clear();
    ctx().lr = site;
    ctx().r3.u64 = 6;
    ctx().r4.u64 = count;
    ctx().r5.u64 = vertices;
    pugil::FightAreaDrawHook(ctx(), base(), image(), codes, &Replaced);
    // Replaced overwrites lr on each call, so a hook that draws more than once has to put the
    // caller's return address back.
    if (g_draws.size() > 1) EXPECT_EQ(uint32_t(ctx().lr), site) << "lr as on entry after the extra geometry";
    return g_draws;
  }
  float VertexX(uint32_t vertices, uint32_t i) {
    const uint32_t bits = U32(vertices + 24 * i);
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }
  // The menu screens' background: the record's texture bound on stage 0 with a two-dimensional fetch constant.
  void MenuBackground(uint32_t width, uint32_t height) {
    // Writes the whole background state again on each call, so a test can spoil one word, check,
    // and call this to repair it. The arcade screen words are not part of it.
    PutU8(image().scene_byte, 1);
    PutU32(image().scene_mode, 2);
    PutU32(image().background_record, kRecord);
    PutU32(image().render_device, kDevice);
    PutU32(kDevice + 0x3100, kRecord + 0x20);
    // Width minus one sits in the low 13 bits and height minus one above them: 1920 by 1024 gives
    // 0x77F | 0x7FE000 = 0x7FE77F. The same word goes into the fetch constant and the record, and
    // the hook wants them to agree.
    const uint32_t size = (width - 1) | ((height - 1) << 13);
    PutU32(kDevice + 0x480, 2);
    PutU32(kDevice + 0x480 + 8, size);
    PutU32(kDevice + 0x480 + 20, 1u << 9);
    PutU32(kRecord + 0x44, size);
  }

  uint32_t cursor_ = kArena;
};

// The pieces fill the room beside the 640-wide panel, from -106.67 to 0 and from 640 to 746.67.
// Each is a quad of 4 * 24 = 96 bytes, so the second starts at kArena + 96, and its vertex 2 lies
// on the outer right edge.
TEST_P(FightAreaDrawTest, ThePanelGetsMirroredEdgePiecesAfterItsOwnQuad) {
  SelectScreen();
  PutQuad(0, 640, 0, 480);
  const std::vector<Draw> draws = DrawFrom(image().panel_return);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].vertices, kQuad) << "the game's own quad first";
  EXPECT_EQ(draws[1].count, 4u);
  EXPECT_EQ(draws[1].vertices, kArena);
  EXPECT_EQ(draws[2].vertices, kArena + 96);
  EXPECT_EQ(cursor_, kArena + 2 * 96);
  EXPECT_NEAR(VertexX(kArena, 0), -106.66667f, 1e-3) << "the left piece, written in guest order";
  EXPECT_NEAR(VertexX(kArena + 96, 2), 746.66667f, 1e-3);
  EXPECT_EQ(U32(kArena + 12), 0xFF000000u);
}

TEST_P(FightAreaDrawTest, ThePanelStaysAsItIsOutsideTheWidenedSelectAndVs) {
  PutQuad(0, 640, 0, 480);
  SelectScreen();
  EXPECT_EQ(DrawFrom(image().panel_return, &NonePass).size(), 1u) << "unexpected guest code";
  EXPECT_EQ(DrawFrom(image().panel_return, &AllPass, 3).size(), 1u) << "not a quad";
  EXPECT_EQ(DrawFrom(image().panel_return, &AllPass, 4, 0).size(), 1u) << "no vertices";
  Widescreen(1.0f);
  EXPECT_EQ(DrawFrom(image().panel_return).size(), 1u) << "a picture scale of 1";
  Widescreen(0.75f);
  SelectScreen(kWorkRam, 5);
  EXPECT_EQ(DrawFrom(image().panel_return).size(), 1u) << "another arcade screen";
  SelectScreen();
  // This quad already reaches past the widened picture's left edge at -106.67, so there is no gap
  // left to fill.
  PutQuad(-110, 640, 0, 480);
  EXPECT_EQ(DrawFrom(image().panel_return).size(), 1u) << "the builder finds no pieces";
  PutQuad(0, 640, 0, 480);
  Choose("original");
  EXPECT_EQ(DrawFrom(image().panel_return).size(), 1u);
  EXPECT_EQ(cursor_, kArena) << "nothing reserved";
}

TEST_P(FightAreaDrawTest, TheMenuBackgroundBecomesTheWarpedMesh) {
  MenuBackground(1920, 1024);
  PutQuad(0, 640, 0, 480);
  const std::vector<Draw> draws = DrawFrom(image().background_return);
  ASSERT_EQ(draws.size(), size_t(pugil::kWarpStrips)) << "the game's own quad is not drawn";
  for (size_t i = 0; i < draws.size(); ++i) {
    // A strip of 72 vertices takes 72 * 24 = 1728 bytes, and the strips follow one another in the
    // arena without gaps.
    EXPECT_EQ(draws[i].count, 72u);
    EXPECT_EQ(draws[i].vertices, kArena + 1728 * uint32_t(i));
  }
  EXPECT_EQ(cursor_, kArena + 35 * 1728);
}

TEST_P(FightAreaDrawTest, TheMenuBackgroundStaysWithAnotherTexture) {
  PutQuad(0, 640, 0, 480);
  // Staying means a single draw with the game's own vertices. The count alone would not show that
  // the quad was left in place.
  const auto stays = [&](const char* why, pugil::FightAreaCodeAnswer codes = &AllPass) {
    const std::vector<Draw> draws = DrawFrom(image().background_return, codes);
    ASSERT_EQ(draws.size(), 1u) << why;
    EXPECT_EQ(draws[0].vertices, kQuad) << why;
  };
  MenuBackground(1280, 720);
  stays("another texture size");
  MenuBackground(1920, 1024);
  stays("unexpected guest code", &NonePass);
  PutU32(kDevice + 0x3100, kRecord + 0x24);
  stays("another texture bound");
  MenuBackground(1920, 1024);
  PutU32(kDevice + 0x480, 3);
  stays("the fetch constant is not a texture's");
  MenuBackground(1920, 1024);
  PutU32(kDevice + 0x480 + 20, 2u << 9);
  stays("not two-dimensional");
  MenuBackground(1920, 1024);
  // The bound texture still reports 1920 by 1024 here, so this is the comparison with the record
  // and not the size test from the first case.
  PutU32(kRecord + 0x44, 0);
  stays("the record's size differs");
  MenuBackground(1920, 1024);
  PutU32(image().background_record, 0);
  stays("no background record");
  MenuBackground(1920, 1024);
  SelectScreen();
  stays("Character Select");
  MenuBackground(1920, 1024);
  SelectScreen(kWorkRam, 0);
  Choose("original");
  stays("original");
  EXPECT_EQ(cursor_, kArena);
}

// A derived fixture is a suite of its own for TEST_P, so the instantiation above does not cover
// it.
INSTANTIATE_TEST_SUITE_P(BothImages, FightAreaDrawTest,
                         ::testing::Values(&pugil::Base013FightArea, &pugil::TitleUpdate023FightArea),
                         [](const auto& info) { return std::string(info.param->label); });

}  // namespace

}  // namespace host_fight_area_test
