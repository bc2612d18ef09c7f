// The draw pass over an element tree: updates, pushes and pops in order, hidden and raised elements, and the
// inherited blend mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/ui/draw/draw_context.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_draw_pass_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
namespace ud = guest::ui_draw;
using Events = std::vector<std::string>;

// Runs the guest tree-drawing routines over elements laid out by hand in guest memory and checks
// the order of what they call. The class-table update and the draw-context pushes and pops are
// stubs that append a line to one event list, while each test links elements, sets their flag
// words and compares that list with the expected sequence. The stub for the top blend mode answers
// from a fixture field, so a test can choose what an element inherits.
constexpr uint32_t kElements = 0x40010000u, kStride = 0x200u, kContext = 0x40100000u;
constexpr uint32_t kTable = 0x40080000u, kUpdate = 0x82F00020u;
constexpr uint32_t E(uint32_t i) { return kElements + kStride * i; }

class DrawPassTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    PutU32(ud::kDrawContextPtr, kContext);
    PutU32(kTable + 4 * ut::kClassUpdateSlot, kUpdate);
    for (uint32_t i = 0; i < 8; ++i) {
      PutU32(E(i) + ut::kElementVtable, kTable);
      PutU32(E(i) + ut::kElementFlags, 0x1u);
    }
    Stub(kUpdate, [this](vela::PPCContext& c, uint8_t*) {
      events_.push_back("update " + Name(c.r3.u32));
      EXPECT_FLOAT_EQ(float(c.f1.f64), 0.5f);
      c.r3.u64 = 0;
    });
    Stub(addr::DrawContext_TopBlendMode, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kContext);
      // Read through `this` at call time, so a test that changes `top_` afterwards changes the
      // answer.
      c.r3.u64 = top_;
    });
    Record(addr::DrawContext_PushTransform, "push transform", ut::kElementLocalMatrix);
    Record(addr::DrawContext_PushClip, "push colour", ut::kElementColour);
    Stub(addr::DrawContext_PushBlendMode, [this](vela::PPCContext& c, uint8_t*) {
      events_.push_back("push blend " + std::to_string(c.r4.u32));
    });
    for (auto [a, what] : {std::pair{addr::DrawContext_PopTransform, "pop transform"},
                           std::pair{addr::DrawContext_PopClip, "pop colour"},
                           std::pair{addr::DrawContext_PopBlendMode, "pop blend"}}) {
      Stub(a, [this, w = std::string(what)](vela::PPCContext& c, uint8_t*) {
        EXPECT_EQ(c.r3.u32, kContext);
        events_.push_back(w);
      });
    }
  }
  // Turns an element address back into its index: E(2) is 0x40010400, and 0x400 / 0x200 gives "2".
  static std::string Name(uint32_t e) { return std::to_string((e - kElements) / kStride); }
  // The push routines receive the address of a field inside the element, so `field` is subtracted
  // before the element can be named. A push of the wrong field would give a wrong name or a failed
  // comparison.
  void Record(uint32_t at, const std::string& what, uint32_t field) {
    Stub(at, [this, what, field](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kContext);
      events_.push_back(what + " " + Name(c.r4.u32 - field));
    });
  }
  // Only the links leading to the listed children are written. The last child's sibling link is
  // left alone, so the list ends there only if that word already holds 0.
  void Children(uint32_t parent, std::initializer_list<uint32_t> children) {
    uint32_t link = E(parent) + ut::kElementFirstChild;
    for (uint32_t c : children) {
      PutU32(link, E(c));
      link = E(c) + ut::kElementNextSibling;
    }
  }
  // The default blend of 0 fits elements whose flags are 0x1: without bit 0x2 they push 0 although
  // `top_` is 3.
  Events Pushes(const std::string& n, uint32_t blend = 0) const {
    return {"push transform " + n, "push colour " + n, "push blend " + std::to_string(blend)};
  }
  Events events_;
  uint32_t top_ = 3;
};

Events Join(std::initializer_list<Events> parts) {
  Events out;
  for (const Events& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(DrawPassTest, EveryElementDrawsUnderItsAncestorsAndTheStacksBalance) {
  Children(0, {1, 3});
  Children(1, {2});
  PutU32(kContext + ud::kTransformDepth, 5);
  PutU32(kContext + ud::kBlendDepth, 6);
  PutU32(kContext + ud::kColourDepth, 7);
  const Events pops = {"pop transform", "pop colour", "pop blend"};
  EXPECT_EQ(Call(guest::UIElement_DrawTree, {E(0)}, {0.5}), 0u);
  // The root is neither updated nor pushed. Element 2 is drawn between the pushes and pops of its
  // parent 1, hence two sets of pops in a row before sibling 3 starts.
  EXPECT_EQ(events_, Join({{"update 1"}, Pushes("1"), {"update 2"}, Pushes("2"), pops, pops, {"update 3"}, Pushes("3"), pops}));
  // The transform and blend stacks start from 0; the colour stack is left as it was.
  EXPECT_EQ(U32(kContext + ud::kTransformDepth), 0u);
  EXPECT_EQ(U32(kContext + ud::kBlendDepth), 0u);
  EXPECT_EQ(U32(kContext + ud::kColourDepth), 7u);
}

TEST_F(DrawPassTest, AHiddenElementIsNotUpdatedNorDescendedButStillPushesAndPops) {
  Children(0, {1});
  Children(1, {2});
  PutU32(E(1) + ut::kElementFlags, 0x0u);
  Call(guest::UIElement_DrawTree, {E(0)}, {0.5});
  // Element 2 is visible itself but leaves no event, because its hidden parent is not descended.
  EXPECT_EQ(events_, Join({Pushes("1"), {"pop transform", "pop colour", "pop blend"}}));
}

TEST_F(DrawPassTest, AHiddenOrRaisedRootDrawsNothing) {
  Children(0, {1});
  // 0x0 is hidden; 0x1001 is visible with the raised bit 0x1000. The transform depth is reset in
  // both cases even though nothing is drawn.
  for (uint32_t flags : {0x0u, 0x1001u}) {
    events_.clear();
    PutU32(E(0) + ut::kElementFlags, flags);
    PutU32(kContext + ud::kTransformDepth, 5);
    Call(guest::UIElement_DrawTree, {E(0)}, {0.5});
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(U32(kContext + ud::kTransformDepth), 0u);
  }
}

struct BlendCase {
  uint32_t flags;
  uint32_t top;
  uint32_t pushed;
  bool marked;
};

TEST_F(DrawPassTest, TheBlendBitIsInheritedOnlyWhenBothHaveIt) {
  // The pushed value is the bit 0x2 common to the flags and the top mode: 0x3 with 3 gives 2,
  // while 0x3 with 1, or 0x1 with 3, gives 0. Flag 0x800 records that the bit was inherited.
  const BlendCase cases[] = {{0x3u, 3, 2, true}, {0x3u, 1, 0, false}, {0x3u, 0, 0, false},
                             {0x3u, 2, 2, true}, {0x1u, 3, 0, false}};
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + "/" + std::to_string(c.top));
    events_.clear();
    top_ = c.top;
    PutU32(E(1) + ut::kElementFlags, c.flags);
    // DrawBegin takes the address of the time step, whereas DrawTree takes it as a float argument.
    PutFloat(0x40070000u, 0.5f);
    Call(guest::UIElement_DrawBegin, {E(1), 0x40070000u});
    EXPECT_EQ(events_.back(), "push blend " + std::to_string(c.pushed));
    EXPECT_EQ((U32(E(1) + ut::kElementFlags) & 0x800u) != 0, c.marked);
  }
}

TEST_F(DrawPassTest, BeginAnswersAndRaisedFlag) {
  PutFloat(0x40070000u, 0.5f);
  EXPECT_EQ(int32_t(Call(guest::UIElement_DrawBegin, {0, 0x40070000u})), -2);
  EXPECT_TRUE(events_.empty());
  // A non-zero answer from the update comes back as the result of DrawBegin.
  Stub(kUpdate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 9; });
  EXPECT_EQ(Call(guest::UIElement_DrawBegin, {E(1), 0x40070000u}), 9u);
  PutU32(E(1) + ut::kElementFlags, 0);
  EXPECT_EQ(int32_t(Call(guest::UIElement_DrawBegin, {E(1), 0x40070000u})), -7);
  EXPECT_EQ(Call(guest::UIElement_DrawEnd, {E(1), 0x40070000u}), 0u);
  PutU32(E(1) + ut::kElementFlags, 0x1000u);
  EXPECT_EQ(Call(guest::UIElement_IsRaised, {E(1)}), 1u);
  // Every one of the low 16 bits except 0x1000 is set, so only that bit can decide the answer.
  PutU32(E(1) + ut::kElementFlags, 0xEFFFu);
  EXPECT_EQ(Call(guest::UIElement_IsRaised, {E(1)}), 0u);
}

}  // namespace tree_draw_pass_test
