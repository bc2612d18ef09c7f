// The text box's creation, copy, layout area and frame on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/text_box/routines.h"
#include "tests/support/guest_fixture.h"

namespace text_box_create_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;

// The text box routines run here on boxes laid out by hand in guest memory, with the constructor,
// allocator, font, text and layout calls stubbed. The first fixture can make the box or a buffer
// allocation fail, which lets the tests follow creation and copying through success and failure.
// SetArea is checked for the room it takes from the text area. The second fixture adds sizes and
// scroll values for placing the background, track and thumb.
constexpr uint32_t kBox = 0x40000000u;
constexpr uint32_t kSourceBox = 0x40002000u;
constexpr uint32_t kBoxClass = 0x40004000u;
constexpr uint32_t kRelease = 0x82700000u;
constexpr uint32_t kHeap = 0x40100000u;

class TextBoxCreateTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_text_box);
    PutFloat(0x82000A30u, 1.0f);
    // The box's first word points to its class, and the release routine is the class word at
    // offset 16, which is how a failed creation reaches this stub.
    PutU32(kBoxClass + 16, kRelease);
    Stub(kRelease);
    Stub(addr::UITextBox_New, [this](vela::PPCContext& c, uint8_t*) {
      if (!new_works_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t box = boxes_++ == 0 ? kBox : kBox + 0x1000;
      PutU32(box, kBoxClass);
      // The argument, the box's kind, must be stored before r3 is overwritten with the result.
      PutU32(box + 440, c.r3.u32);
      // Each box gets its own value at 444, so a copy that took over the source's value would be
      // noticed.
      PutU32(box + 444, 0x40050000u + box % 0x10000);
      c.r3.u64 = box;
    });
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      if (allocs_left_ == 0) {
        c.r3.u64 = 0;
        return;
      }
      --allocs_left_;
      c.r3.u64 = heap_;
      // The block starts with nonzero bytes, so a zero first byte later proves that the routine
      // emptied the buffer.
      PutU32(heap_, 0xEEEEEEEEu);
      heap_ += 0x1000;
    });
    for (const uint32_t a : {addr::UITextBox_SetFont, addr::UITextBox_SetText, addr::Mem_FreeTagged,
                             addr::UITextBox_Layout, addr::UIElement_UpdateColor}) {
      Stub(a);
    }
    Stub(addr::UIGraphic_CloneBySubKind, [](vela::PPCContext& c, uint8_t*) {
      // A copied part lies 0x100 after its original, which lets a test recognise it. The address
      // 0x40060000 stands for a part whose copy fails.
      c.r3.u64 = c.r3.u32 == 0x40060000u ? 0 : c.r3.u32 + 0x100;
    });
  }
  bool new_works_ = true;
  int boxes_ = 0;
  int allocs_left_ = 100;
  uint32_t heap_ = kHeap;
};

TEST_F(TextBoxCreateTest, CreateMakesBuffersSetsTheFontAndAnEmptyText) {
  // The arguments are the buffer size, the font, a value passed on with the font, and the kind
  // that reaches the constructor.
  EXPECT_EQ(CallWith(addr::TextBox_Create, {64, 0x40070000u, 1, 5}), kBox);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UITextBox_New, addr::Mem_AllocTagged,
                                                     addr::Mem_AllocTagged, addr::UITextBox_SetFont,
                                                     addr::UITextBox_SetText}));
  EXPECT_EQ(Calls()[0].r3(), 5u);
  EXPECT_EQ(U32(kBox + 372), 64u);
  // Two separate buffers of the same size are made, at 380 and 384, and both start as empty
  // strings.
  EXPECT_EQ(U32(kBox + 380), kHeap);
  EXPECT_EQ(U32(kBox + 384), kHeap + 0x1000);
  EXPECT_EQ(U8(kHeap), 0u);
  EXPECT_EQ(U8(kHeap + 0x1000), 0u);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  EXPECT_EQ(allocs[0].r3(), 64u);
  // r[3] is a position in the recorded arguments and not register r3, which holds the size 64 in
  // the same call.
  EXPECT_EQ(uint32_t(allocs[0].r[3]), 152u);
  EXPECT_EQ(uint32_t(allocs[1].r[3]), 153u);
  const auto font = CallsTo(addr::UITextBox_SetFont)[0];
  EXPECT_EQ(font.r4(), 0x40070000u);
  EXPECT_EQ(font.r5(), 1u);
  const auto text = CallsTo(addr::UITextBox_SetText)[0];
  EXPECT_EQ(text.r3(), kBox);
  EXPECT_EQ(text.r4(), 0x8200354Bu);  // the empty text
  EXPECT_EQ(text.r5(), 1u);
}

TEST_F(TextBoxCreateTest, CreateFailures) {
  // A size of 0 is refused before a box is made.
  EXPECT_EQ(CallWith(addr::TextBox_Create, {0, 0, 0, 1}), 0u);
  EXPECT_TRUE(Calls().empty());
  new_works_ = false;
  EXPECT_EQ(CallWith(addr::TextBox_Create, {64, 0, 0, 1}), 0u);
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
  new_works_ = true;
  // The first buffer succeeds and the second fails. The box already exists by then, so it must be
  // released through its class, and the font is never set.
  allocs_left_ = 1;
  ClearCalls();
  EXPECT_EQ(CallWith(addr::TextBox_Create, {64, 0, 0, 1}), 0u);
  EXPECT_EQ(CallsTo(kRelease).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::UITextBox_SetFont).empty());
}

TEST_F(TextBoxCreateTest, CopyOfNothingIsADefaultBox) {
  // A null source still gives a box, with size 255, kind 1 and no font.
  EXPECT_EQ(CallWith(addr::TextBox_CreateCopy, {0}), kBox);
  EXPECT_EQ(U32(kBox + 372), 255u);
  EXPECT_EQ(U32(kBox + 440), 1u);
  const auto font = CallsTo(addr::UITextBox_SetFont)[0];
  EXPECT_EQ(font.r4(), 0u);
  EXPECT_EQ(font.r5(), 3u);
}

TEST_F(TextBoxCreateTest, CopyRepeatsThePlainSourceWithItsOwnBuffersAndParts) {
  // Each word gets a value of its own, so one copied from the wrong offset would show.
  for (uint32_t i = 0; i < 560; i += 4) PutU32(kSourceBox + i, 0x01000000u + i);
  PutU32(kSourceBox + 372, 80);
  // 0xFFFFFFFF at 376 means the box has no text id, so the copy goes through the ordinary creation
  // and then sets the source's text.
  PutU32(kSourceBox + 376, 0xFFFFFFFFu);
  PutU32(kSourceBox + 380, 0x40080000u);
  PutU32(kSourceBox + 440, 4);
  PutU32(kSourceBox + 432, 0x40061000u);  // background
  PutU32(kSourceBox + 484, 0);            // no track
  PutU32(kSourceBox + 488, 0x40060000u);  // a thumb whose copy fails
  PutU32(kSourceBox + 492, 0x40062000u);
  const uint32_t box = CallWith(addr::TextBox_CreateCopy, {kSourceBox});
  ASSERT_EQ(box, kBox);
  EXPECT_EQ(CallsTo(addr::UITextBox_New)[0].r3(), 4u);
  const auto texts = CallsTo(addr::UITextBox_SetText);
  ASSERT_EQ(texts.size(), 2u);  // the creation's empty text, then the source's
  EXPECT_EQ(texts[1].r4(), 0x40080000u);
  for (uint32_t i = 0; i < 560; i += 4) {
    // These words must differ from the source: the two buffers, the box's own value at 444 and the
    // three parts that were present. Sharing a buffer would let a change in one box show in the
    // other. Offset 484 is compared as usual because a missing part is 0 in both.
    if (i == 380 || i == 384 || i == 444 || i == 432 || i == 488 || i == 492) continue;
    EXPECT_EQ(U32(box + i), U32(kSourceBox + i)) << i;
  }
  EXPECT_EQ(U32(box + 380), kHeap);
  EXPECT_EQ(U32(box + 384), kHeap + 0x1000);
  EXPECT_EQ(U32(box + 444), 0x40050000u);
  EXPECT_EQ(U32(box + 432), 0x40061100u);
  EXPECT_EQ(U32(box + 484), 0u);
  // A part that cannot be copied becomes null, and the copy as a whole still succeeds.
  EXPECT_EQ(U32(box + 488), 0u);
  EXPECT_EQ(U32(box + 492), 0x40062100u);
  ASSERT_EQ(CallsTo(addr::UITextBox_Layout).size(), 1u);
  // Layout must come last, once the text, the copied fields and the parts are in place.
  EXPECT_EQ(Calls().back().target, addr::UITextBox_Layout);
}

TEST_F(TextBoxCreateTest, CopyOfATextIdBoxGrowsSmallerBuffers) {
  // The source needs 300 bytes, but the box made for text id 42 comes with 100, so its buffers are
  // too small for the copy.
  PutU32(kSourceBox + 372, 300);
  PutU32(kSourceBox + 376, 42);
  PutU32(kSourceBox + 440, 2);
  Stub(addr::UITextBox_NewForTextId, [this](vela::PPCContext& c, uint8_t*) {
    PutU32(kBox + 372, 100);
    PutU32(kBox + 376, c.r3.u32);
    // Known addresses outside the test heap show that exactly these two buffers are freed.
    PutU32(kBox + 380, 0x40090000u);
    PutU32(kBox + 384, 0x40091000u);
    PutU32(kBox + 444, 0x40050000u);
    c.r3.u64 = kBox;
  });
  EXPECT_EQ(CallWith(addr::TextBox_CreateCopy, {kSourceBox}), kBox);
  const auto made = CallsTo(addr::UITextBox_NewForTextId)[0];
  EXPECT_EQ(made.r3(), 42u);
  EXPECT_EQ(made.r5(), 3u);
  EXPECT_EQ(made.r6(), 2u);
  const auto frees = CallsTo(addr::Mem_FreeTagged);
  ASSERT_EQ(frees.size(), 2u);
  EXPECT_EQ(frees[0].r3(), 0x40090000u);
  EXPECT_EQ(frees[1].r3(), 0x40091000u);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(allocs.size(), 2u);
  EXPECT_EQ(allocs[0].r3(), 300u);
  EXPECT_EQ(uint32_t(allocs[0].r[3]), 258u);
  EXPECT_EQ(uint32_t(allocs[1].r[3]), 259u);
  // The recorded size must change together with the buffers, or later writes would go by the old
  // limit of 100.
  EXPECT_EQ(U32(kBox + 372), 300u);
  EXPECT_EQ(U32(kBox + 376), 42u);
  EXPECT_EQ(U32(kBox + 380), kHeap);
  EXPECT_EQ(U8(kHeap), 0u);
}

// One row of SetArea: flags and edges before the call, then what the box must hold after it. Flag
// 0x10000 asks for the bar at the right, 0x20000 for the strip at the bottom.
struct AreaCase {
  uint32_t flags;
  float right, bottom;
  uint32_t flags_after;
  float right_after, bottom_after;
};

TEST_F(TextBoxCreateTest, SetAreaTakesRoomForTheBarAndTheBottomStrip) {
  // The bar and the strip each take 20. The text buffer at 380 must not be null, or no layout call
  // would follow.
  PutU32(kBox + 476, 20);
  PutU32(kBox + 480, 20);
  PutU32(kBox + 380, 0x40080000u);
  const AreaCase cases[] = {
      {0x10000, 600, 400, 0x10000, 580, 400},
      {0x10000, 10, 400, 0, 10, 400},
      {0x20000, 600, 18.5f, 0, 600, 18.5f},
      {0x20000, 600, 19.0f, 0x20000, 600, -1.0f},
      {0x30001, 600, 400, 0x30001, 580, 380},
      {0, 600, 400, 0, 600, 400},
  };
  const uint32_t area = 0x40030000u;
  for (const AreaCase& c : cases) {
    PutFloat(area, 5);
    PutFloat(area + 4, 6);
    PutFloat(area + 8, c.right);
    PutFloat(area + 12, c.bottom);
    PutU32(kBox + 112, c.flags);
    ClearCalls();
    const auto before = Snapshot();
    EXPECT_EQ(CallWith(addr::TextBox_SetArea, {kBox, area}), 0u);
    // SetArea may write only the flags and the four floats of the area at 416, apart from its
    // stack.
    const auto outside = before.ChangesOutside({{kBox + 112, 4}, {kBox + 416, 16}, {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
    EXPECT_EQ(U32(kBox + 112), c.flags_after);
    EXPECT_EQ(Float(kBox + 416), 5.0f);
    EXPECT_EQ(Float(kBox + 420), 6.0f);
    EXPECT_EQ(Float(kBox + 424), c.right_after);
    EXPECT_EQ(Float(kBox + 428), c.bottom_after);
    EXPECT_EQ(CallsTo(addr::UITextBox_Layout).size(), 1u);
  }
}

TEST_F(TextBoxCreateTest, SetAreaWithoutAnAreaOnlyLaysOut) {
  PutU32(kBox + 112, 0x10000);
  PutFloat(kBox + 424, 7.0f);
  PutU32(kBox + 380, 0x40080000u);
  // With a null area nothing is subtracted, although the bar's flag is set. Otherwise repeated
  // calls would shrink the width each time.
  CallWith(addr::TextBox_SetArea, {kBox, 0});
  EXPECT_EQ(U32(kBox + 112), 0x10000u);
  EXPECT_EQ(Float(kBox + 424), 7.0f);
  EXPECT_EQ(CallsTo(addr::UITextBox_Layout).size(), 1u);
  // Without a text buffer there is nothing to lay out, so even the layout call is left out.
  PutU32(kBox + 380, 0);
  ClearCalls();
  CallWith(addr::TextBox_SetArea, {kBox, 0});
  EXPECT_TRUE(Calls().empty());
}

// Adds a box of 200 by 300 at depth 10, with content 900 high that is scrolled by 300 and a bar 20
// wide.
class TextBoxFrameLayoutTest : public TextBoxCreateTest {
 protected:
  void SetUp() override {
    TextBoxCreateTest::SetUp();
    PutFloat(0x82000CF4u, 1.0f);   // K1
    PutFloat(0x82004B8Cu, -2.0f);  // K2
    PutFloat(0x82000C3Cu, 4.0f);   // K3
    PutFloat(0x820224F8u, 0.5f);   // K4
    PutFloat(kBox + 144, 200.0f);
    PutFloat(kBox + 148, 300.0f);
    PutFloat(kBox + 152, 1.0f);
    PutFloat(kBox + 136, 10.0f);
    PutU32(kBox + 476, 20);
    PutFloat(kBox + 468, 900.0f);
    PutFloat(kBox + 456, 300.0f);
  }
  std::vector<float> Vec3(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8)}; }
};

TEST_F(TextBoxFrameLayoutTest, PartsArePlacedAroundTheBox) {
  const uint32_t background = 0x40031000u, track = 0x40032000u, thumb = 0x40033000u;
  PutU32(kBox + 432, background);
  PutU32(kBox + 484, track);
  PutU32(kBox + 488, thumb);
  const auto before = Snapshot();
  // Only the flags, position and size of each part may change, plus the box's own flags and its
  // lowest offset at 460.
  CallWith(addr::TextBox_LayoutFrame, {kBox});
  const auto outside = before.ChangesOutside({{background + 112, 4}, {background + 128, 28}, {track + 112, 4},
                                              {track + 128, 28}, {thumb + 112, 4}, {thumb + 128, 28},
                                              {kBox + 112, 4}, {kBox + 460, 4}, {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  // The background reaches 2 beyond the box on every side: it starts at -2, and its size is 200 +
  // 4 by 300 + 4.
  EXPECT_EQ(Vec3(background + 128), (std::vector<float>{-2, -2, 11}));
  EXPECT_EQ(Vec3(background + 144), (std::vector<float>{204, 304, 1}));
  // The track is 20 wide and as high as the background. It ends at 201, just inside the
  // background's right edge at 202.
  EXPECT_EQ(Vec3(track + 128), (std::vector<float>{181, -2, 9}));
  EXPECT_EQ(Vec3(track + 144), (std::vector<float>{20, 304, 1}));
  // The lowest offset is the content height less the visible height: 900 - 300 = 600.
  EXPECT_EQ(Float(kBox + 460), 600.0f);
  // The thumb covers a third of the track, 300 of 900, which leaves two thirds of 304 to move in.
  // Scrolled by 300 of 600 it stands halfway, at about 101.3.
  EXPECT_FLOAT_EQ(Float(thumb + 132), 0.5f * (2.0f / 3.0f) * 304.0f);
  EXPECT_EQ(Float(thumb + 128), 181.0f);
  // The depths differ so the parts do not coincide: background 11, box 10, track 9, thumb 8.5.
  EXPECT_EQ(Float(thumb + 136), 8.5f);
  EXPECT_FLOAT_EQ(Float(thumb + 148), 304.0f / 3.0f);
  for (const uint32_t part : {background, track, thumb}) EXPECT_EQ(U32(part + 112), 0x8u);
  EXPECT_EQ(U32(kBox + 112), 0x8u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_UpdateColor, addr::UIElement_UpdateColor,
                                                     addr::UIElement_UpdateColor}));
}

TEST_F(TextBoxFrameLayoutTest, ThumbOfContentThatFitsStandsAtTheTop) {
  const uint32_t thumb = 0x40033000u;
  PutU32(kBox + 488, thumb);
  // Content of 100 in a box of 300 leaves nothing to scroll. The offset must become 0 and not
  // -200, and the thumb fills the whole 304.
  PutFloat(kBox + 468, 100.0f);
  PutFloat(kBox + 456, 0.0f);
  CallWith(addr::TextBox_LayoutFrame, {kBox});
  EXPECT_EQ(Float(kBox + 460), 0.0f);
  EXPECT_EQ(Float(thumb + 132), 0.0f);
  EXPECT_EQ(Float(thumb + 148), 304.0f);
}

TEST_F(TextBoxFrameLayoutTest, WithoutAThumbTheLowestOffsetStays) {
  // The lowest offset is worked out along with the thumb, so without one the old value remains.
  // With no parts at all, no flags are set and no colours updated.
  PutFloat(kBox + 460, 123.0f);
  CallWith(addr::TextBox_LayoutFrame, {kBox});
  EXPECT_EQ(Float(kBox + 460), 123.0f);
  EXPECT_EQ(U32(kBox + 112), 0u);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace text_box_create_test
