// The graphic element: construction, cloning and destruction, its picture sources, the texture rectangle and
// its corners, and the per-frame update.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/guest/ui/elements/element_test_support.h"

namespace {

namespace addr = element_test::addr;
namespace el = guest::ui_elements;
using Floats4 = std::vector<float>;

// Runs the graphic element's routines on elements laid out in emulated guest memory, then checks
// the fields they wrote and the calls they made to other routines. The parts meet in the corner
// floats: the stored texture rectangle, scaled by the picture of an attached object if there is
// one, becomes four coordinate pairs whenever the corners are refreshed. Creation, cloning and
// destruction are judged mainly by the order and arguments of the recorded calls, so a test that
// makes several calls clears the record or counts on from it. Stubs take the place of a callee
// where a test has to choose its result.
constexpr uint32_t kPicture = 0x4A000000u, kObject = 0x4A001000u, kSlot = 0x4A002000u, kRect = 0x4A003000u;
constexpr uint32_t kName = 0x4A004000u;

class GraphicTest : public element_test::ElementTest {
 protected:
  Floats4 Corners(uint32_t e) const { return Floats(e + el::kCorners, 8); }
  // The first pair is the part of the surface that the picture covers, the second the size of the
  // whole surface; sizes and texture scaling below depend on keeping the two apart.
  void PutPicture(uint32_t p, uint16_t w, uint16_t h, uint16_t tw, uint16_t th) {
    PutU16(p + 4, w);
    PutU16(p + 6, h);
    PutU16(p + 8, tw);
    PutU16(p + 10, th);
  }
};

TEST_F(GraphicTest, CreateGivesTheDefaultElement) {
  // Create reads these constants from guest memory, so they must be in place before the call. The
  // first three vectors come back as the leading rows of the world matrix.
  PutVec(0x8200DB40u, 1, 0, 0, 0);
  PutVec(0x8200DB50u, 0, 1, 0, 0);
  PutVec(0x8200DB60u, 0, 0, 1, 0);
  PutVec(0x8200DB00u, 1, 1, 1, 1);
  const uint32_t e = Call(guest::UIGraphic_Create, {32, 32, 0xFFFFF0FFu});
  ASSERT_NE(e, 0u);
  EXPECT_EQ(U32(e + el::kClassTable), el::kGraphicClass);
  EXPECT_EQ(Float(e + el::kWidth), 32.0f);
  EXPECT_EQ(Float(e + el::kHeight), 32.0f);
  EXPECT_EQ(U32(e + el::kKind), 0u);
  EXPECT_EQ(U32(e + el::kObjectType), 3u);
  EXPECT_EQ(U32(e + el::kImage), 0u);
  EXPECT_EQ(U32(e + el::kImageSlot), 0u);
  EXPECT_EQ(U32(e + el::kAttached), 0u);
  EXPECT_EQ(Floats(e + el::kWorldMatrix, 16), (Floats4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Floats(e + el::kUvRect, 4), (Floats4{0, 0, 1, 1}));
  EXPECT_EQ(Corners(e), (Floats4{0, 0, 1, 0, 0, 1, 1, 1}));
  // The allocation with its tag, the class's construction, then the colour refresh of the corner setter.
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::Mem_AllocTagged, kConstruct, addr::DrawContext_TopColor}));
  // 544 bytes is the full size of an element, the same length that a clone copies.
  EXPECT_EQ(Calls()[0].r3(), 544u);
  EXPECT_EQ(Calls()[0].r4(), 0x820256E4u);
  EXPECT_EQ(Calls()[0].r5(), 0x820256FCu);
  EXPECT_EQ(Calls()[0].r6(), 39u);
  EXPECT_EQ(Calls()[1].r3(), e);
  // The refresh copied the own colour over the first effective colour.
  EXPECT_EQ(Bytes(e + el::kEffectiveColour, 16), Bytes(e + el::kColour, 16));
  // r1 is the guest stack pointer; a frame opened by the routine and not closed again would leave
  // it lower.
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
}

TEST_F(GraphicTest, CreateTakesSignedSizes) {
  // Arguments travel in 64-bit registers, so -3 is sign-extended first. Read as an unsigned word,
  // the same argument would give a width of 4294967293.
  const uint32_t e = Call(guest::UIGraphic_Create, {uint64_t(int64_t(-3)), 7, 0});
  EXPECT_EQ(Float(e + el::kWidth), -3.0f);
  EXPECT_EQ(Float(e + el::kHeight), 7.0f);
}

TEST_F(GraphicTest, RefusedCreateGivesZeroAndItsMessage) {
  Refuse(1);
  EXPECT_EQ(Call(guest::UIGraphic_Create, {32, 32, 0}), 0u);
  // kConstruct is absent from the list: without memory nothing may be constructed, and the message
  // is the only call that follows.
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::Mem_AllocTagged, addr::DebugLogChannelPrint}));
  EXPECT_EQ(Calls()[1].r3(), 0x820256C0u);
}

TEST_F(GraphicTest, UvRectSetsTheCornersAndReadsBack) {
  const uint32_t e = NewGraphic();
  // The el:: routines are called directly with C++ arguments and need a Caller, while the guest::
  // ones go through Call, which takes their arguments as register values.
  guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
  el::UIGraphic_SetUvRect4(ctx(), call, base(), e, 0.25f, 0.5f, 0.75f, 1.0f);
  // A rectangle (a, b, c, d) becomes the pairs (b, a), (d, a), (b, c), (d, c), so its first and
  // third values land in the second place of each pair. Four different numbers make a swapped axis
  // visible.
  EXPECT_EQ(Corners(e), (Floats4{0.5f, 0.25f, 1.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f}));
  EXPECT_EQ(Call(guest::UIGraphic_GetUvRect, {e, kRect}), 0u);
  EXPECT_EQ(Floats(kRect, 4), (Floats4{0.25f, 0.5f, 0.75f, 1.0f}));
  // A null destination must be refused with -2 before anything is written, which the empty list of
  // changes shows.
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIGraphic_GetUvRect, {e, 0}), uint32_t(-2));
  EXPECT_TRUE(before.Changes().empty());
  PutVec(kRect, 0.0f, 0.125f, 0.5f, 0.625f);
  EXPECT_EQ(Call(guest::UIGraphic_SetUvRect, {e, kRect}), 0u);
  EXPECT_EQ(Floats(e + el::kUvRect, 4), (Floats4{0.0f, 0.125f, 0.5f, 0.625f}));
  EXPECT_EQ(Corners(e), (Floats4{0.125f, 0.0f, 0.625f, 0.0f, 0.125f, 0.5f, 0.625f, 0.5f}));
}

TEST_F(GraphicTest, AnAttachedPictureMapsTheRectangleOntoItsPartOfTheSurface) {
  const uint32_t e = NewGraphic();
  // The scale is the covered part over the whole surface: 100 / 128 and 50 / 64 both give 0.78125,
  // which then multiplies the corner coordinates of 1.
  PutPicture(kPicture, 100, 50, 128, 64);
  PutU32(kObject + el::kObjectPicture, kPicture);
  EXPECT_EQ(Call(guest::UIGraphic_SetAttachedObject, {e, kObject}), 0u);
  EXPECT_EQ(el::UIGraphic_GetAttachedObject(base(), e), kObject);
  EXPECT_EQ(Call(guest::UIGraphic_RefreshUvs, {e}), 0u);
  EXPECT_EQ(Corners(e), (Floats4{0, 0, 0.78125f, 0, 0, 0.78125f, 0.78125f, 0.78125f}));
  // The rectangle itself stays as it was given.
  EXPECT_EQ(Floats(e + el::kUvRect, 4), (Floats4{0, 0, 1, 1}));
  // A direct image maps the rectangle unchanged.
  Call(guest::UIGraphic_SetAttachedObject, {e, 0});
  // The corners are worked out afresh from the stored rectangle, so the earlier factor of 0.78125
  // leaves no trace once the object is detached.
  Call(guest::UIGraphic_RefreshUvs, {e});
  EXPECT_EQ(Corners(e), (Floats4{0, 0, 1, 0, 0, 1, 1, 1}));
}

TEST_F(GraphicTest, SettingTheSameImageTwiceRefreshesOnlyOnce) {
  const uint32_t e = NewGraphic(10, 20);
  // With the refresh stubbed, its calls can be counted: setting an equal image returns early,
  // while going from kPicture to 0 counts as a change and refreshes again.
  Stub(addr::UIGraphic_RefreshUvs);
  EXPECT_EQ(Call(guest::UIGraphic_SetImage, {e, kPicture}), 0u);
  EXPECT_EQ(Call(guest::UIGraphic_SetImage, {e, kPicture}), 0u);
  EXPECT_EQ(U32(e + el::kImage), kPicture);
  ASSERT_EQ(CallsTo(addr::UIGraphic_RefreshUvs).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGraphic_RefreshUvs)[0].r3(), e);
  EXPECT_EQ(Float(e + el::kWidth), 10.0f);  // the size stays
  Call(guest::UIGraphic_SetImage, {e, 0});
  EXPECT_EQ(CallsTo(addr::UIGraphic_RefreshUvs).size(), 2u);
}

TEST_F(GraphicTest, NamedImageBindsTheSlotAndTakesTheSizeOnlyWhenLoaded) {
  const uint32_t e = NewGraphic(10, 20);
  uint32_t slot_word = 0;
  // The slot is a word in guest memory that holds the picture's address, or zero while nothing is
  // loaded. The lambda refers to slot_word, so changing that variable later makes the next lookup
  // find a loaded picture.
  Stub(addr::UIResource_FindOrCreate2, [&](vela::PPCContext& c, uint8_t*) {
    PutU32(kSlot, slot_word);
    c.r3.u64 = kSlot;
  });
  guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
  EXPECT_EQ(el::UIGraphic_SetImageByName(call, base(), e, kName, 7), 0);
  const auto lookups = CallsTo(addr::UIResource_FindOrCreate2);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].r3(), kAssetTable);
  EXPECT_EQ(lookups[0].r4(), kName);
  EXPECT_EQ(lookups[0].r5(), 7u);
  EXPECT_EQ(U32(e + el::kImageSlot), kSlot);
  EXPECT_EQ(Float(e + el::kWidth), 10.0f);
  EXPECT_EQ(Float(e + el::kHeight), 20.0f);
  PutPicture(kPicture, 64, 48, 64, 64);
  slot_word = kPicture;
  el::UIGraphic_SetImageByName(call, base(), e, kName, 0);
  // The size comes from the covered part, 64 by 48, and not from the 64 by 64 surface.
  EXPECT_EQ(Float(e + el::kWidth), 64.0f);
  EXPECT_EQ(Float(e + el::kHeight), 48.0f);
  EXPECT_EQ(U32(e + el::kImage), 0u);  // the direct image is not touched
  // Clearing the slot empties it for every element bound to the name.
  el::UIGraphic_ClearImageSlot(base(), e);
  EXPECT_EQ(U32(kSlot), 0u);
}

TEST_F(GraphicTest, CloneIsMadeAtTheTruncatedSizeAndThenTakesEveryField) {
  const uint32_t s = NewGraphic();
  // Fractions show which step sets the final size: the new element is made with whole numbers, and
  // the copy of all 544 bytes then brings 10.7 and -2.5 back exactly.
  PutFloat(s + el::kWidth, 10.7f);
  PutFloat(s + el::kHeight, -2.5f);
  PutU32(s + el::kAttached, kObject);
  const uint32_t c = Call(guest::UIGraphic_Clone, {s});
  ASSERT_NE(c, 0u);
  const auto creates = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(creates.size(), 1u);
  const auto copies = CallsTo(addr::Console_memcpy);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].r3(), c);
  EXPECT_EQ(copies[0].r4(), s);
  EXPECT_EQ(copies[0].r5(), 544u);
  const auto lists = CallsTo(addr::UIElement_SetText);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].r3(), c);
  EXPECT_EQ(lists[0].r4(), s);
  EXPECT_EQ(Bytes(c, 544), Bytes(s, 544));
}

TEST_F(GraphicTest, CloneConvertsTheSizeAsTheConsoleDoes) {
  struct Case {
    float width;
    int32_t made;
  };
  // The conversion drops the fraction towards zero, so -3.9 gives -3. Values beyond the 32-bit
  // range stop at its ends, and a NaN gives the lowest integer. A plain C++ cast is undefined for
  // the last three cases, so it can't replace the conversion.
  const Case cases[] = {{10.7f, 10}, {-3.9f, -3}, {3e9f, 0x7FFFFFFF}, {-3e9f, int32_t(0x80000000)},
                        {std::numeric_limits<float>::quiet_NaN(), int32_t(0x80000000)}};
  for (const Case& k : cases) {
    const uint32_t s = NewGraphic();
    PutFloat(s + el::kWidth, k.width);
    uint32_t made = 0;
    // The width handed to Create can only be seen here, because a finished clone overwrites it
    // with the source's float. Returning zero also exercises the path where no element is made.
    Stub(addr::UIGraphic_Create, [&](vela::PPCContext& c, uint8_t*) {
      made = c.r3.u32;
      c.r3.u64 = 0;
    });
    // A copy that cannot be made copies nothing.
    EXPECT_EQ(Call(guest::UIGraphic_Clone, {s}), 0u);
    EXPECT_EQ(int32_t(made), k.made) << k.width;
    EXPECT_TRUE(CallsTo(addr::Console_memcpy).empty());
    // Installs the element routines again over the stub, whose lambda refers to a variable that
    // ends with this iteration.
    InstallTable(guest::routine_lists::ui_elements);
  }
}

TEST_F(GraphicTest, DestroyReleasesTheSlotsImageOnlyWhenThereIsOne) {
  const uint32_t e = NewGraphic();
  guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
  // Three states are tried in turn: no slot, a slot whose word is zero, and a slot holding a
  // picture. Only the last leads to a release, so both the slot and its content have to be tested.
  EXPECT_EQ(el::UIGraphic_Destroy(call, base(), e), 0);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Mem_FreeTagged});
  ClearCalls();
  PutU32(e + el::kImageSlot, kSlot);
  EXPECT_EQ(el::UIGraphic_Destroy(call, base(), e), 0);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Mem_FreeTagged});
  ClearCalls();
  PutU32(kSlot, kPicture);
  el::UIGraphic_Destroy(call, base(), e);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{kRelease, addr::Mem_FreeTagged}));
  // The release is given the element itself, so it has to run before the element's memory is
  // freed.
  EXPECT_EQ(Calls()[0].r3(), e);
  EXPECT_EQ(Calls()[1].r3(), e);
}

TEST_F(GraphicTest, ScaledWidthIsTheWidthTimesTheHorizontalScale) {
  const uint32_t e = NewGraphic(40, 10);
  PutFloat(e + el::kScale, 1.5f);
  Call(guest::UIGraphic_GetScaledWidth, {e});
  EXPECT_EQ(ctx().f1.f64, 60.0);
}

TEST_F(GraphicTest, UpdateRunsTheCommonUpdateAndTheStaleRefreshes) {
  struct Case {
    uint32_t flags;
    std::vector<uint32_t> calls;
  };
  // Bit 0x20 asks for the colour refresh and bit 0x10 for the transform refresh. The common update
  // comes first in every case, and colour goes before transform when both are set.
  const Case cases[] = {
      {0x00, {addr::UIElement_DrawChildren}},
      {0x20, {addr::UIElement_DrawChildren, addr::DrawContext_TopColor}},
      {0x10, {addr::UIElement_DrawChildren, addr::DrawContext_TopTransform}},
      {0x30, {addr::UIElement_DrawChildren, addr::DrawContext_TopColor, addr::DrawContext_TopTransform}},
  };
  for (const Case& k : cases) {
    const uint32_t e = NewGraphic();
    PutU32(e + el::kFlags, k.flags);
    guest::Caller call(ctx(), base(), addr::UIGraphic_Create);
    EXPECT_EQ(el::UIGraphic_Update(call, base(), e, 0.25), 0);
    EXPECT_EQ(Targets(), k.calls) << k.flags;
    EXPECT_EQ(Calls()[0].r3(), e);
    EXPECT_EQ(Calls()[0].f[0], 0.25);
    // The bits are cleared once served; left set, they would repeat the refresh on every update.
    EXPECT_EQ(U32(e + el::kFlags), 0u);
  }
}

}  // namespace
