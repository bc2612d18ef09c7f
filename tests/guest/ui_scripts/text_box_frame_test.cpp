// The text box's per-frame methods on synthetic memory: the runs' clip test and classification, scrolling by
// held buttons, the update's matrices, parts and clip flags, and the render order of parts and runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "guest/ui_scripts/text_box/routines.h"
#include "tests/support/guest_fixture.h"

namespace text_box_frame_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;

// Runs the guest's text box routines by address against hand-written records in guest memory, then
// checks what they wrote and which routines they called, in order. The base fixture links one font
// and one run array to the box, and PutRun fills the runs; derived fixtures add held buttons for
// scrolling, and recorded transforms and part calls for the update. The routines hand data on
// through the runs: classification leaves a visible and a clip word, the update a matrix, and the
// run render reads all three. Stubs have to be in place before CallWith, because they answer the
// calls the tested routine makes.
constexpr uint32_t kBox = 0x40000000u;
constexpr uint32_t kRuns = 0x40001000u;
constexpr uint32_t kRunStore = 0x40010000u;
constexpr uint32_t kFontEntry = 0x40023000u;
constexpr uint32_t kFontObject = 0x40023100u;
constexpr uint32_t kFontClass = 0x40023200u;
constexpr uint32_t kRect = 0x40024000u;
constexpr uint32_t kText = 0x40025000u;
constexpr uint32_t kMeasure = 0x82700000u;
// The DynArray_At stub and RunAt both step by this, so run 1 starts at kRunStore + 464. If the two
// disagreed, a test would read its results from the wrong run.
constexpr uint32_t kRunSize = 464;

// Links the records the way the routines follow them: the box's word at 444 names the run array,
// and a font entry leads to its object, then to the class table, whose word at +8 is the measure
// routine.
class TextBoxFrameTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_text_box);
    PutU32(kBox + 444, kRuns);
    PutU32(kFontEntry, kFontObject);
    PutU32(kFontObject, kFontClass);
    PutU32(kFontClass + 8, kMeasure);
    // Width is 10 units per character times the scale in f1, and height is a flat 8, so "abc" at
    // scale 1 measures 30 by 8. The expected clip results rest on these numbers.
    Stub(kMeasure, [](vela::PPCContext& c, uint8_t* m) {
      vela::StoreFloat(m, c.r7.u32, float(10.0 * c.r6.u32 * c.f1.f64));
      vela::StoreFloat(m, c.r8.u32, 8.0f);
    });
    // Answers an address for any index, with no bounds check and no look at the array record, so a
    // test must put the right count at +436 before a routine walks the runs.
    Stub(addr::DynArray_At, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRunStore + kRunSize * c.r4.u32; });
  }
  uint32_t RunAt(uint32_t i) const { return kRunStore + kRunSize * i; }
  // Leaves the visible and clip words at 368 and 372 alone; a test that renders a run sets them
  // itself. Texts lie 64 bytes apart, so a longer one than 63 characters would run into the next
  // run's text.
  void PutRun(uint32_t i, float x, float y, const char* text) {
    const uint32_t run = RunAt(i);
    PutFloat(run + 128, x);
    PutFloat(run + 132, y);
    PutFloat(run + 144, 1.0f);
    PutU32(run + 376, kFontEntry);
    PutString(kText + 64 * i, text);
    PutU32(run + 388, kText + 64 * i);
  }
};

// The shifts are subtracted from the run's position: 130 - 100 puts a run at 30, inside, while 10
// - (-35) puts one at 45, where its 8 units of height pass the bottom at 50.
struct ClipCase {
  float x, y;
  const char* text;
  float shift_x, shift_y;
  uint32_t visible, clip;
};

// The rectangle spans 0 to 100 across and 0 to 50 down. A run at x 80 ends at 110 and one at y 45
// ends at 53, so both stay visible but need clipping. Hidden runs also get a clip word of 0, so
// that word has to be read together with the visible word.
TEST_F(TextBoxFrameTest, ClipTestClassifiesRunsAgainstTheRectangle) {
  PutWords(kRect, {0, 0, 0, 0});
  PutFloat(kRect + 8, 100.0f);
  PutFloat(kRect + 12, 50.0f);
  const ClipCase cases[] = {
      {10, 10, "abc", 0, 0, 1, 0},           // inside
      {80, 10, "abc", 0, 0, 1, 1},           // crosses the right edge
      {120, 10, "abc", 0, 0, 0, 0},          // beyond the right edge
      {-10, 10, "abcdefghijklmnopqrst", 0, 0, 0, 0},  // wider than the box on both sides
      {10, 45, "abc", 0, 0, 1, 1},           // crosses the bottom
      {10, 60, "abc", 0, 0, 0, 0},           // below
      {130, 10, "abc", 100, 0, 1, 0},        // inside once shifted
      {10, 10, "abc", 0, -35, 1, 1},         // shifted down across the bottom
      {10, 10, "abc", 0, -45, 0, 0},         // shifted below
  };
  for (const ClipCase& c : cases) {
    PutRun(0, c.x, c.y, c.text);
    // The shifts are floating-point arguments, which the integer list of CallWith does not carry,
    // so they are set in the context before the call.
    ctx().f1.f64 = c.shift_x;
    ctx().f2.f64 = c.shift_y;
    // Seven is neither of the valid answers, so an output the routine failed to write would not
    // pass for 0 or 1.
    PutWords(0x40026000u, {7, 7});
    EXPECT_EQ(CallWith(addr::UITextRun_ClipTest, {RunAt(0), kRect, 0x40026000u, 0x40026004u}), 0u);
    EXPECT_EQ(U32(0x40026000u), c.visible) << c.x << "," << c.y;
    EXPECT_EQ(U32(0x40026004u), c.clip) << c.x << "," << c.y;
  }
}

// A null rectangle means no clipping at all: the run at 500, 500 is visible and unclipped, and its
// text is not even measured.
TEST_F(TextBoxFrameTest, ClipTestWithoutARectangleDrawsWholeAndSkipsMissingOutputs) {
  PutRun(0, 500, 500, "abc");
  PutWords(0x40026000u, {7, 7});
  CallWith(addr::UITextRun_ClipTest, {RunAt(0), 0, 0x40026000u, 0x40026004u});
  EXPECT_EQ(U32(0x40026000u), 1u);
  EXPECT_EQ(U32(0x40026004u), 0u);
  EXPECT_TRUE(CallsTo(kMeasure).empty());
  // Outputs without an address are not written.
  CallWith(addr::UITextRun_ClipTest, {RunAt(0), kRect, 0, 0});
  EXPECT_EQ(U32(0), 0u);
}

// The classification builds its rectangle from the box's width and height at 144 and 148, and
// writes the results into each run at 368 and 372.
TEST_F(TextBoxFrameTest, ClassifyRunsUsesTheBoxSizeAndScroll) {
  PutFloat(0x8200E2E0u, 0.0f);
  PutFloat(0x8200E2E4u, 0.0f);
  PutFloat(kBox + 144, 100.0f);
  PutFloat(kBox + 148, 50.0f);
  // The scroll offset is zero or negative and is subtracted, so it pushes runs down here: 10 + 20
  // = 30 ends at 38, within 50, while 25 + 20 = 45 ends at 53.
  PutFloat(kBox + 456, -20.0f);
  PutU32(kBox + 436, 2);
  PutRun(0, 10, 10, "abc");   // at y 30 once scrolled: inside
  PutRun(1, 10, 25, "abc");   // at y 45: crosses the bottom
  EXPECT_EQ(CallWith(addr::UITextBox_ClassifyRuns, {kBox}), 0u);
  EXPECT_EQ(U32(RunAt(0) + 368), 1u);
  EXPECT_EQ(U32(RunAt(0) + 372), 0u);
  EXPECT_EQ(U32(RunAt(1) + 368), 1u);
  EXPECT_EQ(U32(RunAt(1) + 372), 1u);
}

// Scrolling reads buttons through one of two query routines; both answer here from the same set of
// held masks, so what differs between tests is which one was asked and in what order.
class TextBoxScrollTest : public TextBoxFrameTest {
 protected:
  void SetUp() override {
    TextBoxFrameTest::SetUp();
    PutU32(0x8480BD30u, 0x40030000u);
    // With the 0.5 passed as time in Scroll, one call moves the offset by 100 * 0.5 = 50.
    PutFloat(0x8201FA54u, -100.0f);  // the game's speed is negative: up moves the offset towards 0
    for (const uint32_t query : {addr::UIObject_SelectSlotA, addr::UIObject_SelectSlotB}) {
      Stub(query, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = held_.count(c.r4.u32) != 0; });
    }
    Stub(addr::TextBox_LayoutFrame);
    PutFloat(kBox + 460, -200.0f);
  }
  // Sets up one frame and returns the offset it leaves. The call record is cleared first, so
  // CallsTo and Masks afterwards describe the latest frame alone.
  float Scroll(uint32_t flags, float offset, std::set<uint32_t> held) {
    held_ = std::move(held);
    PutU32(kBox + 112, flags);
    PutFloat(kBox + 456, offset);
    ClearCalls();
    ctx().f1.f64 = 0.5;
    EXPECT_EQ(CallWith(addr::UITextBox_Scroll, {kBox}), 0u);
    return Float(kBox + 456);
  }
  // Lists the button masks in the order they were asked. It takes any recorded call other than
  // TextBox_LayoutFrame for a query, so a further stub called while scrolling would have to be
  // left out here too.
  std::vector<uint32_t> Masks() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) {
      if (c.target != addr::TextBox_LayoutFrame) out.push_back(c.r4());
    }
    return out;
  }
  std::set<uint32_t> held_;
};

// Each direction has two masks, 0x2 or 0x8000 for up and 0x4 or 0x10000 for down. From -10 a step
// up would give 40 and is held at 0; from -190 a step down would give -240 and is held at the -200
// stored at 460.
TEST_F(TextBoxScrollTest, HeldButtonsMoveTheOffsetWithinItsRange) {
  constexpr uint32_t kScrollable = 0x10000;
  EXPECT_EQ(Scroll(kScrollable, -100, {0x2}), -50.0f);
  EXPECT_EQ(CallsTo(addr::TextBox_LayoutFrame).size(), 1u);
  EXPECT_EQ(Scroll(kScrollable, -10, {0x8000}), 0.0f);  // clamped at the top
  EXPECT_EQ(Scroll(kScrollable, -100, {0x4}), -150.0f);
  EXPECT_EQ(Scroll(kScrollable, -190, {0x10000}), -200.0f);  // clamped at the lowest offset
  // Once 0x2 answers, neither 0x8000 nor the two down masks are asked, which is why the last
  // frame's list goes straight on to 0x8.
  EXPECT_EQ(Scroll(kScrollable, -100, {0x2, 0x4}), -50.0f);  // up wins
  EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x2, 0x8, 0x20000, 0x10, 0x40000}));
}

// The frame is laid out again only when the offset really changes, so pushing against either end
// costs no TextBox_LayoutFrame call.
TEST_F(TextBoxScrollTest, AtAnEndOrNotScrollableNothingMoves) {
  EXPECT_EQ(Scroll(0x10000, 0, {0x2}), 0.0f);
  EXPECT_TRUE(CallsTo(addr::TextBox_LayoutFrame).empty());
  EXPECT_EQ(Scroll(0x10000, -200, {0x4}), -200.0f);
  EXPECT_TRUE(CallsTo(addr::TextBox_LayoutFrame).empty());
  // Without flag 0x10000 in the box the held button is still found, but the offset stays. That
  // flag is unrelated to the button mask of the same value, which is missing from the list below
  // because 0x4 answered first.
  EXPECT_EQ(Scroll(0, -100, {0x4}), -100.0f);
  EXPECT_TRUE(CallsTo(addr::TextBox_LayoutFrame).empty());
  // The queries still run, up first, then down, then the other four until one answers.
  EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x2, 0x8000, 0x4, 0x8, 0x20000, 0x10, 0x40000}));
  for (const auto& c : Calls()) EXPECT_EQ(c.r3(), 0x40030000u);
}

// Flag 0x100 in the box's word at 112 switches the queries to the other routine. Five calls are
// 0x2, which answers at once, and the four masks asked after the directions.
TEST_F(TextBoxScrollTest, SecondButtonFlagQueriesTheSecondArray) {
  Scroll(0x10100, -100, {0x2});
  EXPECT_EQ(CallsTo(addr::UIObject_SelectSlotA).size(), 0u);
  EXPECT_EQ(CallsTo(addr::UIObject_SelectSlotB).size(), 5u);
  EXPECT_EQ(Float(kBox + 456), -50.0f);
}

// Replaces the routines the update calls by stubs, so the tests see the order of calls and the
// arguments rather than real matrices. Two of the part slots are filled, 432 and 488.
class TextBoxUpdateTest : public TextBoxFrameTest {
 protected:
  void SetUp() override {
    TextBoxFrameTest::SetUp();
    PutU32(0x847FAF4Cu, 0x40040000u);
    PutU32(0x8481899Cu, 0x40041000u);
    PutU32(kBox + 368, 0x4444u);
    // The runs' translation is this origin less the offsets at 448 and 456: 30 - 5 = 25 across and
    // 40 - (-10) = 50 down. The parts use 30, 40 unscrolled.
    PutFloat(kBox + 336, 30.0f);
    PutFloat(kBox + 340, 40.0f);
    PutFloat(kBox + 448, 5.0f);
    PutFloat(kBox + 456, -10.0f);
    PutU32(kBox + 436, 2);
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});
    PutFloat(0x8200DAFCu, 1.0f);
    for (const uint32_t a : {addr::UIElement_Update, addr::UITextBox_Layout, addr::DrawContext_PopTransform,
                             addr::UIElement_ComputeWorldMatrix, addr::Matrix44_Multiply,
                             addr::TextBox_LayoutFrame, addr::UITextBox_ClassifyRuns}) {
      Stub(a);
    }
    // Copies the translation row during the call, because the matrix behind r4 may be overwritten
    // once the update goes on.
    Stub(addr::DrawContext_PushTransform, [this](vela::PPCContext& c, uint8_t*) {
      pushed_.push_back({Float(c.r4.u32 + 48), Float(c.r4.u32 + 52), Float(c.r4.u32 + 56), Float(c.r4.u32 + 60)});
    });
    Stub(addr::DrawContext_TopTransform, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40042000u; });
    Stub(addr::DrawContext_TopBlendMode, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x3; });
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t part = 0x40050000u + 0x1000 * i;
      // Both parts share one class table, whose word at +20 is their update routine, so that
      // routine is recorded twice when both are reached.
      PutU32(part, 0x40060000u);
      PutU32(part + 112, i == 0 ? 0x2u : 0x1u);
    }
    PutU32(0x40060000u + 20, 0x82700200u);
    Stub(0x82700200u, [this](vela::PPCContext& c, uint8_t*) { part_times_.push_back(c.f1.f64); });
    PutU32(kBox + 432, 0x40050000u);
    PutU32(kBox + 488, 0x40051000u);
  }
  void Update(uint32_t flags) {
    PutU32(kBox + 112, flags);
    ctx().f1.f64 = 0.25;
    EXPECT_EQ(CallWith(addr::UITextBox_Update, {kBox}), 0u);
  }
  std::vector<std::vector<float>> pushed_;
  std::vector<double> part_times_;
};

// With no change signalled the update skips layout, matrices and classification, but still passes
// the time on to the base update and to each attached part. The blend mode answered is 0x3, yet
// only the part holding 0x2 gains 0x800; the one holding 0x1 stays as it was.
TEST_F(TextBoxUpdateTest, UnchangedMatrixKeepsTheRunsAndUpdatesTheParts) {
  Update(0x2);
  EXPECT_EQ(U32(0x84817E68u), 0x4444u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_Update, addr::DrawContext_TopBlendMode,
                                                     0x82700200u, 0x82700200u}));
  EXPECT_EQ(Calls()[0].f[0], 0.25);
  EXPECT_EQ(part_times_, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(U32(0x40050000u + 112), 0x802u);  // shares the blend bit
  EXPECT_EQ(U32(0x40051000u + 112), 0x1u);
}

// The order matters: layout makes the runs before they are placed, their transform is popped
// before the parts' one is pushed, and classification comes last. The top transform is fetched
// once and used for both runs.
TEST_F(TextBoxUpdateTest, ChangedMatrixPlacesRunsUnderTheScrollAndClassifiesThem) {
  PutU32(0x40040000u + 128, 1);
  Update(0x10 | 0x2000);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::UIElement_Update, addr::UITextBox_Layout, addr::DrawContext_PushTransform,
                                   addr::DrawContext_TopTransform, addr::DynArray_At,
                                   addr::UIElement_ComputeWorldMatrix, addr::Matrix44_Multiply, addr::DynArray_At,
                                   addr::UIElement_ComputeWorldMatrix,
                                   addr::Matrix44_Multiply, addr::DrawContext_PopTransform,
                                   addr::DrawContext_PushTransform, addr::TextBox_LayoutFrame,
                                   addr::DrawContext_TopBlendMode, 0x82700200u, 0x82700200u,
                                   addr::DrawContext_PopTransform, addr::UITextBox_ClassifyRuns}));
  // The scroll translation, then the content origin alone; the position row keeps its fourth lane.
  EXPECT_EQ(pushed_, (std::vector<std::vector<float>>{{25, 50, 0, 1}, {30, 40, 0, 1}}));
  const auto products = CallsTo(addr::Matrix44_Multiply);
  // The matrix at 400 is the one the run render later passes to DrawText, so this product decides
  // where the run appears.
  EXPECT_EQ(products[1].r3(), RunAt(1) + 400);
  EXPECT_EQ(products[1].r4(), RunAt(1) + 288);
  EXPECT_EQ(products[1].r5(), 0x40042000u);
  // Flag 0x10 is cleared while 0x2000 stays; if 0x10 were left set, the signal would carry over
  // into the next frame.
  EXPECT_EQ(U32(kBox + 112), 0x2000u);  // the change is consumed
}

// The part at 432 is drawn first and so lies behind the text; those at 488 and 492 follow the runs
// and lie over it. Culling is reset at the end.
TEST_F(TextBoxFrameTest, RenderDrawsBackgroundRunsThenParts) {
  PutFloat(kBox + 144, 100.0f);
  PutFloat(kBox + 148, 50.0f);
  PutU32(kBox + 436, 2);
  std::vector<uint32_t> order;
  const uint32_t parts[] = {432, 484, 488, 492};
  for (uint32_t i = 0; i < 4; ++i) {
    // Each part gets a class table of its own with a different routine at +24, so the recorded
    // target tells which part was drawn.
    const uint32_t part = 0x40050000u + 0x1000 * i, table = 0x40060000u + 0x100 * i;
    PutU32(part, table);
    PutU32(table + 24, 0x82700300u + 4 * i);
    Stub(0x82700300u + 4 * i);
    // The part for 484 is built but not attached, which shows that an empty slot is passed over.
    if (i != 1) PutU32(kBox + parts[i], part);
  }
  Stub(addr::UITextRun_Render);
  Stub(addr::Render_SetCullDefault);
  EXPECT_EQ(CallWith(addr::UITextBox_Render, {kBox}), 0u);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{0x82700300u, addr::DynArray_At, addr::UITextRun_Render, addr::DynArray_At,
                                   addr::UITextRun_Render, 0x82700308u,
                                   0x8270030Cu, addr::Render_SetCullDefault}));
  const auto runs = CallsTo(addr::UITextRun_Render);
  EXPECT_EQ(runs[1].r3(), RunAt(1));
  // Each run is handed a rectangle with the box's width and height at +8 and +12, which it uses if
  // its clip word is set.
  EXPECT_EQ(Float(runs[1].r4() + 8), 100.0f);
  EXPECT_EQ(Float(runs[1].r4() + 12), 50.0f);
}

// A hidden run stops after the render state is applied, before any font or text call. A visible
// one sets its font and draws once, with the rectangle passed on only when the clip word asks for
// it.
TEST_F(TextBoxFrameTest, RunRenderDrawsVisibleRunsClippedWhenAsked) {
  PutU32(0x848189C8u, 0x40070000u);
  PutU32(0x8481899Cu, 0x40071000u);
  Stub(addr::UIElement_ApplyRenderState);
  Stub(addr::Color_PackVector, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFF336699u; });
  Stub(addr::TextRenderer_SetFont);
  uint32_t ninth = 0, colour = 0;
  // Eight integer arguments travel in r3 to r10, so the ninth, the clip rectangle, is read from
  // the caller's stack. Both it and the colour behind r7 are fetched during the call, while that
  // memory still holds them.
  Stub(addr::TextRenderer_DrawText, [&](vela::PPCContext& c, uint8_t* m) {
    ninth = vela::Load32(m, c.r1.u32 + 0x54);
    colour = vela::Load32(m, c.r7.u32);
  });
  PutRun(0, 0, 0, "abc");
  PutU32(RunAt(0) + 380, 1);
  PutU32(RunAt(0) + 384, 2);
  PutU32(RunAt(0) + 368, 0);
  CallWith(addr::UITextRun_Render, {RunAt(0), kRect});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_ApplyRenderState}));
  // The last case asks for clipping but has no rectangle to give, so the text is drawn with a null
  // one, just like an unclipped run.
  for (const auto& [clip, rect, expected] : {std::tuple{0u, kRect, 0u}, {1u, kRect, kRect}, {1u, 0u, 0u}}) {
    ClearCalls();
    PutU32(RunAt(0) + 368, 1);
    PutU32(RunAt(0) + 372, clip);
    EXPECT_EQ(CallWith(addr::UITextRun_Render, {RunAt(0), rect}), 0u);
    const auto draws = CallsTo(addr::TextRenderer_DrawText);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].r3(), 0x40071000u);
    EXPECT_EQ(draws[0].r4(), kText);
    EXPECT_EQ(draws[0].r5(), RunAt(0) + 400);
    EXPECT_EQ(draws[0].r6(), 0x7FFFFFFFu);
    EXPECT_EQ(uint32_t(draws[0].r[5]), 1u);
    EXPECT_EQ(uint32_t(draws[0].r[6]), 1u);
    EXPECT_EQ(uint32_t(draws[0].r[7]), 2u);
    EXPECT_EQ(ninth, expected);
    EXPECT_EQ(colour, 0xFF336699u);
    const auto fonts = CallsTo(addr::TextRenderer_SetFont);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].r3(), 0x40070000u);
    // The run stores a font entry, but the renderer wants the object, so the entry's first word is
    // what has to arrive here.
    EXPECT_EQ(fonts[0].r4(), kFontObject);
  }
}

}  // namespace text_box_frame_test
