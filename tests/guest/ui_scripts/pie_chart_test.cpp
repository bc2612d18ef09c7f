// The pie chart element: creation, its definition reader and copy, the update that finds its track ready,
// the layout's matrices and colour, and the sectors it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "guest/ui_scripts/pie_chart/pie_chart.h"
#include "guest/ui_scripts/pie_chart/routines.h"
#include "tests/support/guest_fixture.h"

namespace pie_chart_test {

namespace addr = guest::addr;
namespace pc = guest::pie_chart;
using pugil::testing::StubCall;
using pugil::testing::Targets;

// Runs the pie chart element through creation, definition reading, cloning, update, layout and
// drawing on hand-laid guest memory. The chart's own routines are installed for real, and the
// engine calls around them are recorded stubs with simple answers, so the tests can check both
// call order and numbers traced by hand. Update marks the shown track ready and asks for layout,
// layout stores the slice total, matrices and tint, and draw turns key values into sectors. Shown
// writes the ready state and the total directly, so the drawing tests need no earlier update or
// layout.
constexpr uint32_t kE = 0x40000000u, kTracks = 0x40001000u, kDef = 0x40002000u, kOps = 0x40003000u;
constexpr uint32_t kInitOp = 0x82F00000u, kReadOp = 0x82F00004u;
constexpr uint32_t kDc = 0x40004000u, kTop = 0x40005000u, kClip = 0x40005100u;
constexpr uint32_t kArena = 0x40010000u, kImages = 0x40006000u;
constexpr uint32_t kZeroConst = 0x82000AA0u, kOneConst = 0x82000A30u;

class PieChartTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The real routines go in before the stubs, and a test may later replace one of them, as the
    // update test does with the layout.
    InstallTable(guest::routine_lists::ui_scripts_pie_chart);
    PutFloat(kZeroConst, 0.0f);
    PutFloat(kOneConst, 1.0f);
    // The unit rows and the zero vector (its position row), the initial tint.
    PutFloats(0x8200DB40u, {1, 0, 0, 0});
    PutFloats(0x8200DB50u, {0, 1, 0, 0});
    PutFloats(0x8200DB60u, {0, 0, 1, 0});
    PutFloats(0x8200DAF0u, {0, 0, 0, 1});
    PutFloats(0x8200DB00u, {1, 1, 1, 1});
    PutU32(0x8481899Cu, kDc);
    // A class table as the element uses it: the initialiser at +4 and the definition reader at
    // +40. The two addresses are stubs, so a call through the table shows up by its target.
    PutWords(kOps, {0, kInitOp});
    PutU32(kOps + 40, kReadOp);
    for (const uint32_t a : {kInitOp, kReadOp, addr::TrackHolder_InitFields, addr::DebugLogChannelPrint,
                             addr::Render_SetCullNone, addr::Render_SetCullDefault, addr::UIElement_Invalidate,
                             addr::Render_SetMatrixBVariant, addr::Render_BindTextureConstantsB0,
                             addr::Render_SetRenderTarget0, addr::Render_ClearRenderTarget0,
                             addr::FightAreaDrawHook, addr::UIDraw_SubmitLineStrip, addr::UIElement_UpdateBase,
                             addr::UIElement_ReadPointTracks, addr::UIElement_CopyLists}) {
      Stub(a);
    }
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* b) { Multiply(b, c.r3.u32, c.r4.u32, c.r5.u32); });
    Stub(addr::FrameArena_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = arena_;
      arena_ += (c.r3.u32 + 15) & ~15u;
    });
    // Angles in the test's unit: x = the angle, y = twice it.
    Stub(addr::AngleSinCos, [](vela::PPCContext& c, uint8_t* b) {
      vela::StoreFloat(b, c.r4.u32, float(c.f1.f64));
      vela::StoreFloat(b, c.r5.u32, float(2 * c.f1.f64));
    });
    // The three low bytes of this packed tint differ, so the exchange of red and blue is visible
    // in the vertices as 0xAA332211.
    Stub(addr::Vec_Transform, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xAA112233u; });
    // The key index in r4 picks the value without a bounds check, so values_ must hold at least as
    // many entries as the track's key count. Shown sets both from one list.
    Stub(addr::KeyTrack_KeyValueRevealed, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = values_[c.r4.u32]; });
    // Point i of a track has the y value i + 1.
    Stub(addr::PointTrack_Y, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.r4.u32 + 1.0; });
    PutFloat(pc::kSmallestTotal, 0.001f);
  }
  void PutFloats(uint32_t at, std::vector<float> v) {
    for (size_t i = 0; i < v.size(); ++i) PutFloat(at + 4 * uint32_t(i), v[i]);
  }
  std::vector<float> Floats(uint32_t at, uint32_t n) const {
    std::vector<float> v;
    for (uint32_t i = 0; i < n; ++i) v.push_back(Float(at + 4 * i));
    return v;
  }
  // The engine's affine product: the w lanes of a are not read, row 3 adds b's row 3.
  static void Multiply(uint8_t* b, uint32_t out, uint32_t x, uint32_t y) {
    // The product is gathered in a local array and stored at the end, so the output may be the
    // same matrix as either input.
    float r[16];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        // Leaving out the w lanes of x amounts to taking them as 0 in rows 0 to 2 and 1 in row 3,
        // which is where the translation of y comes in.
        float s = i == 3 ? vela::LoadFloat(b, y + 48 + 4 * j) : 0.0f;
        for (int k = 0; k < 3; ++k) s += vela::LoadFloat(b, x + 16 * i + 4 * k) * vela::LoadFloat(b, y + 16 * k + 4 * j);
        r[4 * i + j] = s;
      }
    }
    for (int i = 0; i < 16; ++i) vela::StoreFloat(b, out + 4 * i, r[i]);
  }
  // An element showing track 1 of two, with `keys` keys of the given values over a total of 10.
  void Shown(std::vector<double> values, uint32_t mode) {
    values_ = values;
    PutU32(kE, kOps);
    PutU32(kE + pc::kFlags, pc::kFlagDraws);
    PutU32(kE + pc::kPieFlags, pc::kReady);
    PutU32(kE + pc::kTrackCount, 2);
    PutU32(kE + pc::kTracks, kTracks);
    // Track records are 88 bytes apart, so the shown track is at kTracks + 88. Using index 1
    // instead of 0 exposes code that forgets the index.
    PutU32(kE + pc::kShownTrack, 1);
    PutU32(kE + pc::kDrawMode, mode);
    // All ones matches no key, so nothing is enlarged unless a test sets a highlight.
    PutU32(kE + pc::kHighlight, 0xFFFFFFFFu);
    PutFloat(kE + pc::kLineWidth, 2.5f);
    PutU32(kTracks + 88 + pc::kTrackKeys, uint32_t(values.size()));
    PutFloat(kTracks + 88 + pc::kTrackTotal, 10.0f);
    // A sector's size is its value divided by total times scale, here 10 * 0.5 = 5, so a key of
    // 2.5 gets size 0.5.
    PutFloat(0x8200D9C8u, 0.5f);   // value scale: the unit is 1 / 5
    // The number of inner rim points is the size times ten, cut to a whole number: 0.5 gives five
    // and 0.05 gives none.
    PutFloat(0x83A4F31Cu, 10.0f);  // ten arc points per unit of sector size
  }

  std::vector<double> values_;
  uint32_t arena_ = kArena;
};

TEST_F(PieChartTest, CreateSetsUpTheElement) {
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kE; });
  PutU32(pc::kClass + 4, kInitOp);
  EXPECT_EQ(CallWith(addr::PieChartElement_Create, {}), kE);
  // The order matters: memory first, then the initialiser from the class table, then the track
  // holder's fields.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocTagged, kInitOp, addr::TrackHolder_InitFields}));
  EXPECT_EQ(Calls()[0].r3(), 576u);
  EXPECT_EQ(Calls()[0].r4(), 0x820294A0u);
  EXPECT_EQ(Calls()[0].r5(), 0x820294BCu);
  EXPECT_EQ(Calls()[0].r6(), 22u);
  EXPECT_EQ(Calls()[1].r3(), kE);
  EXPECT_EQ(U32(kE), pc::kClass);
  EXPECT_EQ(U32(kE + 20), 9u);
  EXPECT_EQ(U32(kE + 368), 1u);
  // Both matrices, at +400 and +464, start as the identity, made of the unit rows that SetUp
  // placed.
  EXPECT_EQ(Floats(kE + 400, 16), Floats(kE + 464, 16));
  EXPECT_EQ(Floats(kE + 400, 16), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Floats(kE + 528, 4), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(Float(kE + 556), 1.0f);

  ClearCalls();
  // When the allocation fails the result is 0 and one message is logged, with the same tag string
  // that was passed to the allocator.
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(CallWith(addr::PieChartElement_Create, {}), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x82028AD4u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 0x820294BCu);
}

TEST_F(PieChartTest, SmallQueries) {
  EXPECT_EQ(CallWith(addr::PieChartElement_IsTexturedModeHash, {0x69DDDF02u}), 1u);
  // The whole hash is compared, so a value one higher is refused. The accepted one is the hash the
  // definition test gives to "filled".
  EXPECT_EQ(CallWith(addr::PieChartElement_IsTexturedModeHash, {0x69DDDF03u}), 0u);
  EXPECT_EQ(CallWith(addr::PieChartElement_GetTransform, {kE}), kE + 400);
}

// Children in document order; a name of the screen set's XML, the hash the test gives it.
TEST_F(PieChartTest, ReadDefinitionTakesItsChildren) {
  const std::map<std::string, uint32_t> hashes = {
      {"lineWidth", 0x1EB0D802u}, {"name", 0x3034BF99u}, {"mode", 0x3459EF53u}, {"filled", 0x69DDDF02u},
      {"other", 0x12345678u},     {"wedges", 0xABCDEF01u}};
  struct Child {
    std::string tag, text;
  };
  // The order is part of the test: the second lineWidth must win over the first, and "other" has a
  // known hash that the reader must pass over.
  const std::vector<Child> children = {{"lineWidth", "3"}, {"mode", "filled"}, {"other", "9"},
                                       {"name", "wedges"}, {"lineWidth", "7"}};
  for (size_t i = 0; i < children.size(); ++i) {
    // Each child takes 0x100 bytes: the tag node, its text node at +0x40 and its tag name at
    // +0x80. The text string starts 16 bytes before the pointer at text + 0x20, so it must stay
    // under 16 characters with its terminator.
    const uint32_t tag = kDef + 0x100 * uint32_t(i + 1), text = tag + 0x40, tname = tag + 0x80;
    PutString(tname, children[i].tag);
    PutU32(tag + 0x20, tname);
    PutU32(tag + 0x24, uint32_t(children[i].tag.size()));
    PutU32(tag + 0x18, text);
    PutString(text + 0x10, children[i].text);
    PutU32(text + 0x20, text + 0x10);
    PutU32(text + 0x24, uint32_t(children[i].text.size()));
  }
  Stub(addr::XmlNode_FirstChildElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 0x100; });
  // Siblings follow each other at steps of 0x100. With five children the last is at kDef + 0x500,
  // and the step to kDef + 0x600 ends the list with 0.
  Stub(addr::XmlNode_NextSiblingElement, [n = children.size()](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 + 0x100 < kDef + 0x100 * (n + 1) ? c.r3.u32 + 0x100 : 0;
  });
  Stub(addr::HashName, [this, hashes](vela::PPCContext& c, uint8_t*) {
    const auto it = hashes.find(String(c.r3.u32));
    c.r3.u64 = it == hashes.end() ? 0 : it->second;
  });
  Stub(addr::Text_ParseFloat, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::stod(String(c.r3.u32)); });
  CallWith(addr::UIPieChart_ReadDefinition, {kE, kDef});
  EXPECT_EQ(CallsTo(addr::UIElement_ReadPointTracks)[0].r4(), kDef);
  EXPECT_EQ(Float(kE + 556), 7.0f) << "the second line width stays";
  EXPECT_EQ(U32(kE + 552), 1u);
  // The text of the name child is stored as a hash, not as a string.
  EXPECT_EQ(U32(kE + 560), 0xABCDEF01u);

  // This is the second child, the mode. The text is stored with an explicit length, so that has to
  // change from 6 to 5 along with the characters. "lines" has no entry in the map and hashes to 0.
  PutString(kDef + 0x200 + 0x50, "lines");
  PutU32(kDef + 0x200 + 0x40 + 0x24, 5);
  CallWith(addr::UIPieChart_ReadDefinition, {kE, kDef});
  EXPECT_EQ(U32(kE + 552), 0u) << "any other mode name gives outlines";

  ClearCalls();
  // A null definition returns before anything else, so not even the base reader for point tracks
  // is called and the element keeps its values.
  const auto before = Snapshot();
  CallWith(addr::UIPieChart_ReadDefinition, {kE, 0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(PieChartTest, CreateFromXmlReadsThroughTheClassTable) {
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kE; });
  PutU32(pc::kClass + 4, kInitOp);
  // The element was just given pc::kClass as its table, so the reader has to be planted there and
  // not in kOps.
  PutU32(pc::kClass + 40, kReadOp);
  EXPECT_EQ(CallWith(addr::PieChartElement_CreateFromXml, {kDef}), kE);
  ASSERT_EQ(CallsTo(kReadOp).size(), 1u);
  EXPECT_EQ(CallsTo(kReadOp)[0].r3(), kE);
  EXPECT_EQ(CallsTo(kReadOp)[0].r4(), kDef);
}

TEST_F(PieChartTest, CloneCopiesTheTemplateWithoutTracks) {
  constexpr uint32_t kTemplate = 0x40020000u, kCopy = 0x40030000u;
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
  // The copy has to be real here, because the checks below read fields that reach the new element
  // through it.
  Stub(addr::Console_memcpy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, c.r5.u32); });
  PutU32(kTemplate, kOps);
  PutU32(kTemplate + pc::kImages, 0x4444u);
  // A track array is planted in the template so that the clearing can be seen: left in the copy,
  // this pointer would make two elements hold the same array.
  PutU32(kTemplate + pc::kTracks, kTracks);
  PutU32(kTemplate + pc::kTrackCount, 2);
  PutU32(pc::kClass + 4, kInitOp);
  guest::Caller call(ctx(), base(), addr::PieChartElement_Create);
  EXPECT_EQ(pc::UIPieChart_Clone(call, base(), kTemplate, kDef), kCopy);
  EXPECT_EQ(CallsTo(addr::UIElement_CopyLists)[0].r3(), kCopy);
  EXPECT_EQ(CallsTo(addr::UIElement_CopyLists)[0].r4(), kTemplate);
  EXPECT_EQ(U32(kCopy + pc::kSource), kTemplate);
  EXPECT_EQ(U32(kCopy + pc::kTracks), 0u);
  EXPECT_EQ(U32(kCopy + pc::kTrackCount), 0u);
  EXPECT_EQ(U32(kCopy + pc::kImages), 0x4444u) << "the texture list is shared";
  // The reader is planted at kOps + 40 and not in pc::kClass, so this call came through the
  // template's own class table. It receives the new element's definition.
  ASSERT_EQ(CallsTo(kReadOp).size(), 1u);
  EXPECT_EQ(CallsTo(kReadOp)[0].r4(), kDef);

  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(pc::UIPieChart_Clone(call, base(), kTemplate, kDef), 0u);
}

// The sum of the y values, from zero; a total at or below the smallest allowed becomes that smallest.
TEST_F(PieChartTest, SliceTotal) {
  // Three points have the y values 1, 2 and 3, which makes 6. With -1 for each the sum is -3 and
  // is raised to 0.001, which keeps the total positive for the division by it when drawing.
  PutU32(kTracks + 4, 3);
  guest::Caller call(ctx(), base(), addr::UIPieChart_Layout);
  pc::PointTrack_SumY(call, ctx(), base(), kTracks);
  EXPECT_EQ(Float(kTracks + pc::kTrackTotal), 6.0f);
  Stub(addr::PointTrack_Y, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = -1.0; });
  pc::PointTrack_SumY(call, ctx(), base(), kTracks);
  EXPECT_EQ(Float(kTracks + pc::kTrackTotal), 0.001f);
  PutU32(kTracks + 4, 0);
  pc::PointTrack_SumY(call, ctx(), base(), kTracks);
  EXPECT_EQ(Float(kTracks + pc::kTrackTotal), 0.001f) << "no points: zero, raised";
}

TEST_F(PieChartTest, UpdateFindsTheTrackReadyOnce) {
  Shown({1}, 0);
  PutU32(kE + pc::kPieFlags, 0);
  PutU32(kE + pc::kFlags, 0);
  PutU32(kTracks + 88 + 8, pc::kTrackLoaded);
  // The two reveal values start away from zero, so their reset on the first ready update can be
  // told from values that were zero already.
  PutFloat(kTracks + 88 + 60, 0.7f);
  PutFloat(kTracks + 88 + 64, 0.8f);
  Stub(addr::PieChartElement_Layout);
  EXPECT_EQ(CallWith(addr::PieChartElement_Update, {kE}), 0u);
  EXPECT_EQ(U32(kE + pc::kPieFlags), pc::kReady);
  EXPECT_EQ(U32(kTracks + 88 + 8), pc::kTrackLoaded | pc::kTrackShown);
  EXPECT_EQ(Float(kTracks + 88 + 60), 0.0f);
  EXPECT_EQ(Float(kTracks + 88 + 64), 0.0f);
  // The base update runs before the layout, which is requested because the track has just become
  // ready, although the stale flag was not set.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_UpdateBase, addr::PieChartElement_Layout}));

  // Still valid: the reveal runs on and no layout is asked for.
  ClearCalls();
  PutFloat(kTracks + 88 + 60, 0.3f);
  PutU32(kE + pc::kFlags, 0);
  CallWith(addr::PieChartElement_Update, {kE});
  EXPECT_EQ(Float(kTracks + 88 + 60), 0.3f);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_UpdateBase}));

  // An index past the tracks, a missing array or a track not ready: not valid.
  for (const auto& [index, array, flags] : {std::tuple{2u, kTracks, 1u}, std::tuple{1u, 0u, 1u},
                                            std::tuple{0xFFFFFFFFu, kTracks, 1u}, std::tuple{1u, kTracks, 0u}}) {
    ClearCalls();
    PutU32(kE + pc::kShownTrack, index);
    PutU32(kE + pc::kTracks, array);
    PutU32(kTracks + 88 + 8, flags);
    // A second bit is set beside the ready bit to show that losing the track clears the ready bit
    // and leaves the other. The stale flag is set too, yet no layout follows while there is no
    // valid track.
    PutU32(kE + pc::kPieFlags, pc::kReady | 1);
    PutU32(kE + pc::kFlags, pc::kFlagLayoutStale);
    CallWith(addr::PieChartElement_Update, {kE});
    EXPECT_EQ(U32(kE + pc::kPieFlags), 1u) << index;
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_UpdateBase})) << index;
  }
}

TEST_F(PieChartTest, LayoutPlacesTheUnitCircle) {
  Shown({1}, 0);
  // This is the k of the matrices below: half a unit as both scale and offset takes coordinates
  // from -1..1 to 0..1.
  PutFloat(0x8200DB20u, 0.5f);
  PutFloats(kE + pc::kLocalMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
  PutFloats(kE + pc::kColour, {0.5f, 1, 1, 0.25f});
  PutU32(kE + pc::kFlags, pc::kFlagLayoutStale | pc::kFlagDraws);
  // A null answer means that there is no enclosing transform and no clip, so the element's own
  // matrix and colour are used unchanged.
  Stub(addr::DrawContext_TopTransform, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::DrawContext_TopClip, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  CallWith(addr::UIPieChart_Layout, {kE});
  EXPECT_EQ(CallsTo(addr::PointTrack_Y).size(), 1u);
  EXPECT_EQ(CallsTo(addr::PointTrack_Y)[0].r3(), kTracks + 88);
  // The layout replaces the 10 that Shown stored by the sum over the track's single point.
  EXPECT_EQ(Float(kTracks + 88 + pc::kTrackTotal), 1.0f) << "the slice total of the shown track";
  EXPECT_EQ(Floats(kE + pc::kTextureMatrix, 16),
            (std::vector<float>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1}));
  // (1, 0) maps to (1, 0.5) and (-1, 0) to (0, 0.5): x' = k·x + k, y' = k.
  const auto w = Floats(kE + pc::kWorldMatrix, 16);
  EXPECT_EQ(w[0] * 1 + w[12], 1.0f);
  EXPECT_EQ(w[1] * 1 + w[13], 0.5f);
  EXPECT_EQ(w[0] * -1 + w[12], 0.0f);
  // The depth is the z translation of the combined matrix, 3 from the local matrix alone. Under
  // the top transform below it becomes 3 * 1 + 1 = 4.
  EXPECT_EQ(Float(kE + pc::kDepth), 3.0f);
  EXPECT_EQ(Floats(kE + pc::kTint, 4), (std::vector<float>{0.5f, 1, 1, 0.25f})) << "no clip: the colour itself";
  // Layout clears the stale bit and keeps the others. Called directly it still recomputes without
  // that bit, as the second half relies on.
  EXPECT_EQ(U32(kE + pc::kFlags), pc::kFlagDraws);

  // With a top transform and a clip colour.
  PutFloats(kTop, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 10, 20, 1, 1});
  PutFloats(kClip, {0.5f, 0.5f, 1, 1});
  Stub(addr::DrawContext_TopTransform, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTop; });
  Stub(addr::DrawContext_TopClip, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kClip; });
  CallWith(addr::UIPieChart_Layout, {kE});
  const auto w2 = Floats(kE + pc::kWorldMatrix, 16);
  // The rim point (1, 0) first maps to (1, 0.5) as above, and the top transform then doubles it
  // and adds (10, 20), giving (12, 21).
  EXPECT_EQ(w2[0] * 1 + w2[12], 12.0f);
  EXPECT_EQ(w2[1] * 1 + w2[13], 21.0f);
  EXPECT_EQ(Float(kE + pc::kDepth), 4.0f);
  // Red is 0.5 * 0.5 and alpha is 0.25 * 1 + 1 = 1.25, so the tint is not limited to 1.
  EXPECT_EQ(Floats(kE + pc::kTint, 4), (std::vector<float>{0.25f, 0.5f, 1, 1.25f})) << "times the clip, plus Z";
}

// Mode 0: sizes 0.5 (five inner points), a negative value (no size, the angle stays) and 0.05 (none).
TEST_F(PieChartTest, OutlinesInTableColours) {
  Shown({2.5, -4, 0.25}, 0);
  PutWords(0x83A4F320u, {0xFF102030u, 0xFF405060u, 0xFF708090u});
  CallWith(addr::PieChartElement_Draw, {kE});
  const auto strips = CallsTo(addr::UIDraw_SubmitLineStrip);
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(strips[0].r3(), kDc);
  // The outline closes on itself: centre, start, the five inner points, end, centre. That makes
  // nine vertices of 16 bytes, a position of three floats followed by the colour.
  EXPECT_EQ(strips[0].r5(), 5u + 4u);
  EXPECT_EQ(strips[1].r5(), 4u);
  EXPECT_EQ(strips[2].r5(), 4u) << "no inner points: the start and end rim points only";
  EXPECT_EQ(strips[0].f[0], 2.5);
  const uint32_t v = strips[0].r4();
  EXPECT_EQ(Floats(v, 3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(U32(v + 12), 0xFF302010u) << "red and blue exchanged";
  EXPECT_EQ(Floats(v + 16, 2), (std::vector<float>{0, 0})) << "the rim from angle 0";
  // Five inner points cut the sector into six equal steps, so the first one lies at 0.5 / 6. The
  // stubbed sine gives the angle itself as x.
  EXPECT_FLOAT_EQ(Float(v + 16 * 2), 0.5f / 6);
  EXPECT_EQ(Float(v + 16 * 7), 0.5f) << "the end angle";
  EXPECT_EQ(Float(v + 16 * 7 + 4), 1.0f);
  EXPECT_EQ(Floats(v + 16 * 8, 3), (std::vector<float>{0, 0, 0})) << "the centre again";
  EXPECT_EQ(U32(strips[1].r4() + 12), 0xFF605040u);
  // Start and end coincide at 0.5, so the sector is still submitted but has no width, and the
  // third one begins at 0.5 and ends at 0.55.
  EXPECT_EQ(Float(strips[1].r4() + 16), 0.5f) << "a negative key starts where the last ended";
  EXPECT_EQ(Float(strips[1].r4() + 32), 0.5f);
  EXPECT_EQ(Float(strips[2].r4() + 32), 0.55f);
  const auto t = Targets(Calls());
  // Culling is switched off before the first sector and put back after the last, so what is drawn
  // later finds the default state.
  EXPECT_EQ(t.front(), addr::Render_SetCullNone);
  EXPECT_EQ(t.back(), addr::Render_SetCullDefault);
  EXPECT_TRUE(CallsTo(addr::FightAreaDrawHook).empty());
}

// Mode 1: fans with the list's images by key index modulo the list, the highlighted key enlarged.
TEST_F(PieChartTest, TexturedFans) {
  // Each value gives the size 0.25 / 5 = 0.05, too small for inner points, so every fan has three
  // vertices. They are 24 bytes long, with the texture coordinates at +16.
  Shown({0.25, 0.25, 0.25, 0.25, 0.25}, 1);
  PutU32(kE + pc::kImages, kImages);
  PutU32(kE + pc::kHighlight, 4);
  PutFloat(0x820294D0u, 2.0f);
  PutFloats(kE + pc::kWorldMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
  // Entry 2 is left null. The five keys take entries 0, 1, 2, 0 and 1, so four of them bind a
  // texture and key 2 takes the clearing call instead.
  Stub(addr::UIEngine_GetTableEntry, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r4.u32 == 2 ? 0 : 0x40007000u + 0x100 * c.r4.u32;
  });
  CallWith(addr::PieChartElement_Draw, {kE});
  const auto fans = CallsTo(addr::FightAreaDrawHook);
  ASSERT_EQ(fans.size(), 5u);
  EXPECT_EQ(fans[0].r3(), 5u);
  EXPECT_EQ(fans[0].r4(), 3u) << "no inner points: centre, start and end";
  const uint32_t v = fans[1].r5();
  EXPECT_EQ(U32(v + 12), 0xAA332211u) << "the packed tint, red and blue exchanged";
  EXPECT_EQ(Floats(v + 16, 2), (std::vector<float>{0, 0}));
  EXPECT_EQ(Floats(v + 24 + 16, 2), Floats(v + 24, 2)) << "texture coordinates are the rim position";
  const auto entries = CallsTo(addr::UIEngine_GetTableEntry);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[4].r4(), 1u) << "key 4 of a 3-entry list takes entry 1";
  const auto bound = CallsTo(addr::Render_SetRenderTarget0);
  ASSERT_EQ(bound.size(), 4u);
  // The texture is passed as the address 4 bytes into the entry: key 4 takes entry 1 at
  // 0x40007100.
  EXPECT_EQ(bound[3].r3(), 0x40007100u + 4);
  EXPECT_EQ(CallsTo(addr::Render_ClearRenderTarget0).size(), 1u) << "entry 2 is missing";
  // The world matrix at the start, the enlarged one around key 4 only, then the world matrix again.
  const auto matrices = CallsTo(addr::Render_SetMatrixBVariant);
  ASSERT_EQ(matrices.size(), 3u);
  EXPECT_EQ(matrices[0].r3(), kE + 400);
  EXPECT_NE(matrices[1].r3(), kE + 400);
  EXPECT_EQ(Floats(matrices[1].r3(), 16),
            (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})) << "the scaled axes, position kept";
  EXPECT_EQ(matrices[2].r3(), kE + 400);
  const auto constants = CallsTo(addr::Render_BindTextureConstantsB0);
  ASSERT_EQ(constants.size(), 3u);
  EXPECT_EQ(constants[0].r3(), kE + 464);
  // While the highlighted key is drawn, the enlarged matrix also replaces the texture matrix. Both
  // must be put back afterwards, or later sectors would be drawn with the enlargement.
  EXPECT_EQ(constants[1].r3(), matrices[1].r3());
  EXPECT_EQ(constants[2].r3(), kE + 464);
  EXPECT_TRUE(CallsTo(addr::UIDraw_SubmitLineStrip).empty());
}

TEST_F(PieChartTest, OtherModesAndHiddenElementsDrawNothing) {
  Shown({1}, 2);
  CallWith(addr::PieChartElement_Draw, {kE});
  EXPECT_TRUE(CallsTo(addr::FightAreaDrawHook).empty());
  EXPECT_TRUE(CallsTo(addr::UIDraw_SubmitLineStrip).empty());
  // An unknown mode still sets and restores the culling but submits no sectors.
  EXPECT_EQ(Targets(Calls()).back(), addr::Render_SetCullDefault);
  // Drawing needs both the element's draw flag and the ready bit. With either one missing it
  // returns before the first render call.
  for (const auto& [flags, pie] : {std::pair{0u, pc::kReady}, std::pair{pc::kFlagDraws, 0u}}) {
    ClearCalls();
    PutU32(kE + pc::kFlags, flags);
    PutU32(kE + pc::kPieFlags, pie);
    CallWith(addr::PieChartElement_Draw, {kE});
    EXPECT_TRUE(Calls().empty());
  }
}

}  // namespace pie_chart_test
