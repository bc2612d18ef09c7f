// Drawing a graphic element: the quad's vertices, the choice of picture, the render states around the
// draw, and an attached engine object's picture with its corners mapped onto the rendered part.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/ui/elements/element_test_support.h"

namespace {

namespace addr = element_test::addr;
namespace el = guest::ui_elements;
using FloatList = std::vector<float>;

// Checks the vertices a graphic element builds and the calls made around its draw. The plain path
// packs the effective colour, picks a picture, builds a quad from the element's corners and hands
// it to the draw context; an attached object replaces that path with its own routine, which first
// recomputes the corners from the element's rectangle and the texture's ratios. Stubs supply the
// packed colour and both ratios, so expected vertices can be worked out by hand. The fixture
// empties the log after creating the element, and tests then compare complete call lists.
constexpr uint32_t kQuad = 0x4B000000u, kImage = 0x4B001000u, kSlot = 0x4B002000u, kObject = 0x4B003000u;
constexpr uint32_t kTexture = 0x4B004000u, kPicture = 0x4B005000u;

class GraphicDrawTest : public element_test::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Stub(addr::Color_PackVector, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = packed_; });
    // The ratio is returned as a double in f1, the floating-point return register, and not in r3.
    Stub(addr::Element_WidthRatio, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = u_ratio_; });
    Stub(addr::Element_HeightRatio, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = v_ratio_; });
    element_ = NewGraphic();
    // Recognisable corners.
    for (uint32_t i = 0; i < 8; ++i) PutFloat(element_ + el::kCorners + 4 * i, 0.0625f * float(i + 1));
  }
  // The quad the draw handed to the draw context, read from where it was built.
  uint32_t DrawnQuad() const { return CallsTo(addr::Screen_DrawQuadPass).at(0).r[3]; }
  // Supplies both parts the attached draw requires, so a test can vary one other condition alone.
  void Attach() {
    PutU32(element_ + el::kAttached, kObject);
    PutU32(kObject + el::kObjectTexture, kTexture);
    PutU32(kObject + el::kObjectPicture, kPicture);
  }

  uint32_t element_ = 0;
  uint32_t packed_ = 0x80FF0000u;
  double u_ratio_ = 0.5, v_ratio_ = 0.25;
};

TEST_F(GraphicDrawTest, BuildQuadLaysOutTheUnitSquareWithTheReorderedColour) {
  EXPECT_EQ(el::UIGraphic_BuildQuad(base(), element_, kQuad, 0x80FF0000u), 0);
  const float x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 1, 1};
  for (uint32_t i = 0; i < 4; ++i) {
    // A vertex takes 24 bytes: three position floats, the colour word at 12 and its corner pair at
    // 16.
    const uint32_t v = kQuad + 24 * i;
    EXPECT_EQ(Float(v), x[i]) << i;
    EXPECT_EQ(Float(v + 4), y[i]) << i;
    EXPECT_EQ(Float(v + 8), 1.0f) << i;
    // The lowest byte and the third one trade places, so 0x80FF0000 becomes 0x800000FF with its
    // top byte kept.
    EXPECT_EQ(U32(v + 12), 0x800000FFu) << i;
    EXPECT_EQ(U32(v + 16), U32(element_ + el::kCorners + 8 * i)) << i;
    EXPECT_EQ(U32(v + 20), U32(element_ + el::kCorners + 8 * i + 4)) << i;
  }
  // Four different bytes make each move visible: 0x22 and 0x44 swap, while 0x11 and 0x33 stay
  // where they are.
  el::UIGraphic_BuildQuad(base(), element_, kQuad, 0x11223344u);
  EXPECT_EQ(U32(kQuad + 12), 0x11443322u);
}

TEST_F(GraphicDrawTest, DrawPicksTheImageBeforeTheSlotAndDrawsUntexturedWithNeither) {
  struct Case {
    uint32_t image, slot, slot_word, drawn;
  };
  // The image is handed on directly, while the slot is the address of a word that holds the
  // picture. The second case sets both and the image wins. The last has a slot whose word is 0 and
  // ends like no slot at all, with picture 0.
  const Case cases[] = {{0, 0, 0, 0}, {kImage, kSlot, kPicture, kImage}, {0, kSlot, kPicture, kPicture},
                        {0, kSlot, 0, 0}};
  for (const Case& k : cases) {
    // DrawnQuad reads the first quad call in the log, so an old entry would make a later case
    // check the wrong call.
    ClearCalls();
    PutU32(element_ + el::kImage, k.image);
    PutU32(element_ + el::kImageSlot, k.slot);
    PutU32(kSlot, k.slot_word);
    guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
    EXPECT_EQ(el::UIGraphic_Draw(ctx(), call, base(), element_), 0);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_SetCullNone, addr::UIElement_ApplyRenderState,
                                                addr::Color_PackVector, addr::Screen_DrawQuadPass,
                                                addr::Render_SetCullDefault}));
    EXPECT_EQ(Calls()[1].r3(), element_);
    EXPECT_EQ(Calls()[2].r3(), element_ + el::kEffectiveColour);
    const auto draw = Calls()[3];
    EXPECT_EQ(draw.r3(), kDrawContext);
    EXPECT_EQ(draw.r4(), k.drawn);
    EXPECT_EQ(draw.r5(), element_ + el::kWorldMatrix);
    EXPECT_EQ(U32(DrawnQuad() + 12), 0x800000FFu);
    EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
  }
}

TEST_F(GraphicDrawTest, TheResourcePassFollowsWhenItsFlagIsSet) {
  PutU32(element_ + el::kFlags, 0x200);
  guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
  el::UIGraphic_Draw(ctx(), call, base(), element_);
  // The stencil reset and the full-screen pass come after the quad but before the cull mode is
  // restored, so the pass still runs with culling off.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_SetCullNone, addr::UIElement_ApplyRenderState,
                                              addr::Color_PackVector, addr::Screen_DrawQuadPass,
                                              addr::DrawContext_ResetStencil, addr::Screen_DrawFullScreenPass,
                                              addr::Render_SetCullDefault}));
  EXPECT_EQ(Calls()[4].r3(), kDrawContext);
  EXPECT_EQ(Calls()[5].r3(), kDrawContext);
}

TEST_F(GraphicDrawTest, AnAttachedObjectIsDrawnInsteadOfTheQuadAndThePassStillRuns) {
  PutU32(element_ + el::kAttached, kObject);  // no texture: the object draws nothing
  PutU32(element_ + el::kFlags, 0x200);
  // Replaces the installed routine, so only what Draw does around it is tested. Its -2 must not
  // end the draw early, or the full-screen pass and the cull reset would be skipped.
  Stub(addr::UIGraphic_DrawAttachedObject, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-2); });
  guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
  el::UIGraphic_Draw(ctx(), call, base(), element_);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_SetCullNone, addr::UIElement_ApplyRenderState,
                                              addr::UIGraphic_DrawAttachedObject, addr::DrawContext_ResetStencil,
                                              addr::Screen_DrawFullScreenPass, addr::Render_SetCullDefault}));
}

TEST_F(GraphicDrawTest, AnAttachedObjectWithoutItsPartsDrawsNothing) {
  struct Case {
    uint32_t object, texture, picture;
  };
  const Case cases[] = {{0, 0, 0}, {kObject, 0, kPicture}, {kObject, kTexture, 0}};
  for (const Case& k : cases) {
    PutU32(element_ + el::kAttached, k.object);
    PutU32(kObject + el::kObjectTexture, k.texture);
    PutU32(kObject + el::kObjectPicture, k.picture);
    ClearCalls();
    // Taken after the case's own writes, so a difference can come only from the routine. Outside
    // its stack nothing may change, which means the corners keep their old values too.
    const auto before = Snapshot();
    // -2 reports a missing object, texture or picture, whereas a hidden object returns 0.
    EXPECT_EQ(Call(guest::UIGraphic_DrawAttachedObject, {element_}), uint32_t(-2));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
  }
}

TEST_F(GraphicDrawTest, AHiddenObjectDrawsNothing) {
  Attach();
  // Both parts are present, so the flag alone stops the draw, even before the first render-state
  // call.
  PutU32(kObject + el::kObjectFlags, 0x20);
  EXPECT_EQ(Call(guest::UIGraphic_DrawAttachedObject, {element_}), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GraphicDrawTest, AttachedObjectCornersCoverTheRenderedPart) {
  struct Case {
    FloatList rect, corners;
  };
  // The rectangle holds the start u and v, then the end u and v. With ratios 0.5 and 0.25 the
  // second case keeps its start at (0.5, 0.5) and moves its end to (1 x 0.5, 1 x 0.25) = (0.5,
  // 0.25), so v runs backwards.
  const Case cases[] = {
      {{0, 0, 1, 1}, {0, 0, 0.5f, 0, 0, 0.25f, 0.5f, 0.25f}},
      // Only the end edges are scaled.
      {{0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 0.25f}},
  };
  Attach();
  for (const Case& k : cases) {
    ClearCalls();
    PutVec(element_ + el::kUvRect, k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
    EXPECT_EQ(Call(guest::UIGraphic_DrawAttachedObject, {element_}), 0u);
    EXPECT_EQ(Floats(element_ + el::kCorners, 8), k.corners);
    // Both ratios are fetched before the quad is drawn, and the default 2D state is set again
    // after it.
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_SetDefault2DState, addr::Element_WidthRatio,
                                                addr::Element_HeightRatio, addr::DrawContext_TopColor,
                                                addr::Color_PackVector, addr::Screen_DrawQuadPass,
                                                addr::Render_SetDefault2DState}));
    EXPECT_EQ(Calls()[0].r3(), kDrawContext);
    EXPECT_EQ(Calls()[1].r3(), kTexture);
    EXPECT_EQ(Calls()[2].r3(), kTexture);
    const auto draw = Calls()[5];
    EXPECT_EQ(draw.r3(), kDrawContext);
    EXPECT_EQ(draw.r4(), kPicture);
    EXPECT_EQ(draw.r5(), element_ + el::kWorldMatrix);
    // The last vertex must carry the new corner pair, so the quad has to be built after the
    // corners are recomputed.
    EXPECT_EQ(Float(DrawnQuad() + 24 * 3 + 16), k.corners[6]);
    EXPECT_EQ(Float(DrawnQuad() + 24 * 3 + 20), k.corners[7]);
    EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
  }
}

}  // namespace
