// The event figure and the plain animated prop on a synthetic object, and the props' state dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "tests/guest/objects/props_fixture.h"

namespace {

using namespace props_test;

constexpr uint32_t kLayers = 0x83A32F14u;
// Each of these addresses holds a pointer to the animation data, and the routines hand over the
// pointer they find there. The two data addresses differ, so a start shows which list was used.
constexpr uint32_t kIdleList = 0x83B44968u, kReactionList = 0x83B4496Cu;
constexpr uint32_t kIdleData = 0x40050000u, kReactionData = 0x40051000u;
// The event is a byte in work RAM, outside the object, so the figure only reads it; a write there
// would fail the object check.
constexpr uint32_t kSceneEvent = kRam + 0x593;

// Lays the layer bytes and both animation lists for the event figure. The layers rise by 2 from
// 0x20, so a variant v below 8 is expected to give 0x20 + 2 * v.
class PropsFigureTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    for (uint32_t v = 0; v < 8; ++v) PutU8(kLayers + v, uint8_t(0x20 + 2 * v));
    PutU8(kLayers + 8, 0xEE);  // the datum after the table
    PutU32(kIdleList, kIdleData);
    PutU32(kReactionList, kReactionData);
  }
  // Filters the recorded calls of the latest Call down to sound requests, leaving out the register
  // saving around them.
  std::vector<pugil::testing::StubCall> Sounds() const { return CallsTo(addr::SoundCmd_RequestFromRegisters); }
};

TEST_F(PropsFigureTest, TheStartTakesTheVariantsLayerAndStartsItsIdleAnimation) {
  const struct {
    uint8_t variant, layer;
  } cases[] = {{0, 0x20}, {2, 0x24}, {7, 0x2E}, {8, 0xEE}, {0xFF, 0x5B}};  // past the table: the data after it
  // The variant is an unsigned byte without a limit, so 0xFF reads 255 bytes past the start; a
  // signed index would read the byte before the table.
  PutU8(kLayers + 0xFF, 0x5B);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x10, 0x77);
    PutU8(kObject + 0x21, c.variant);
    const auto before = Snapshot();
    Call(addr::EventFigure_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), c.layer);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromListEx});
    EXPECT_EQ(Calls()[0].a[0], kIdleData);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.variant);
    ExpectOnlyObjectWrote(before);
  }
}

// A reaction needs three things: a variant of 0 to 3, sub-state 0 and a nonzero event byte. It
// sets the sub-state to 2 and starts the reaction list in place of that frame's animation step.
// Variant 2 is missing from the rows because it also makes sounds, which would change the call
// lists.
TEST_F(PropsFigureTest, TheEventSwitchesVariantsZeroToThreeOnceToTheirReaction) {
  const struct {
    uint8_t variant, sub_state, event;
    bool reacts;
  } cases[] = {
      {0, 0, 1, true}, {3, 0, 0x80, true}, {1, 0, 0, false},
      {4, 0, 1, false}, {0xFF, 0, 1, false},  // variants of 4 and above never react
      {1, 2, 1, false},                        // already reacting: no second start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << int(c.sub_state) << " " << int(c.event));
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x03, c.sub_state);
    PutU8(kSceneEvent, c.event);
    const auto before = Snapshot();
    Call(addr::EventFigure_Animate);
    if (c.reacts) {
      EXPECT_EQ(U8(kObject + 0x03), 2);
      ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromListEx});
      EXPECT_EQ(Calls()[0].a[0], kReactionData);
      EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.variant);
    } else {
      EXPECT_EQ(U8(kObject + 0x03), c.sub_state);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
    }
    ExpectOnlyObjectWrote(before);
  }
}

// The sub-state carries the sequence: the first call sets 2 and starts the reaction, the second
// sees 2, requests the sound and sets 4, and from then on the figure just steps its animation.
// Setting 4 is what keeps the sound from repeating while the event byte stays set.
TEST_F(PropsFigureTest, VariantTwoCallsOutOnTheFrameAfterItsReactionAndOnlyOnce) {
  PutU8(kObject + 0x21, 2);
  // A positive image would allow a random draw while idle. It is laid so that the zero draws
  // checked at the end are due to the sub-state and not to the image.
  PutU16(kObject + 0x14, 5);
  PutU8(kSceneEvent, 1);
  Call(addr::EventFigure_Animate);  // the reaction starts
  EXPECT_TRUE(Sounds().empty());
  Call(addr::EventFigure_Animate);
  EXPECT_EQ(U8(kObject + 0x03), 4);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                             addr::RestoreArcadeRegisters, addr::CurObj_StepAnimationEx}));
  const auto sound = Calls()[1];
  EXPECT_EQ(sound.d[1] & 0xFFFF, 0x19Bu);
  EXPECT_EQ(sound.d[2], 0x1400u);
  EXPECT_EQ(sound.d[3], 3u);
  for (int frame = 0; frame < 5; ++frame) {
    Call(addr::EventFigure_Animate);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});  // no random calls either
  }
  EXPECT_EQ(draws_, 0);
}

// The random byte is cut to its low five bits, and the result is a bit number tested against a
// mask. Bits 6, 10, 12 and 23 are set, so a draw succeeds 4 times in 32, and 0x26 counts as 6.
TEST_F(PropsFigureTest, WhileIdleVariantTwoCallsOutOnFourBitsOfThirtyTwo) {
  const struct {
    uint8_t random;
    bool calls;
  } cases[] = {{6, true}, {10, true}, {12, true}, {23, true}, {0x26, true},  // masked to 6
               {0, false}, {7, false}, {22, false}, {0x1F, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    PutU8(kObject + 0x21, 2);
    PutU16(kObject + 0x14, 0x0123);
    Random({c.random});
    const auto before = Snapshot();
    Call(addr::EventFigure_Sounds);
    EXPECT_EQ(arc().DB(0), c.random & 0x1F);
    if (c.calls) {
      ASSERT_EQ(Sounds().size(), 1u);
      EXPECT_EQ(Sounds()[0].d[1] & 0xFFFF, 0x19Cu);
      EXPECT_EQ(Sounds()[0].d[2], 0x1000u);
      EXPECT_EQ(Sounds()[0].d[3], 0u);
      // Clearing the image word also stops further draws, since an image of 0 does not draw. The
      // figure can call again once the animation puts a new positive image there.
      EXPECT_EQ(U16(kObject + 0x14), 0);  // at most one call per shown image
    } else {
      EXPECT_TRUE(Sounds().empty());
      // Without a call D3 still holds the mask: 0x801440 is bits 23, 12, 10 and 6. With a call it
      // is overwritten by the sound's argument.
      EXPECT_EQ(arc().DL(3), 0x801440u);
      EXPECT_EQ(U16(kObject + 0x14), 0x0123);
    }
    ExpectOnlyObjectWrote(before);
  }
}

// The image counts as a signed word, so 0x8000 and 0xFFFF are refused like 0. The variant is
// compared as a whole byte: 0x82 shares its low bits with 2 and still does not draw.
TEST_F(PropsFigureTest, OnlyVariantTwoWithAPositiveImageDrawsForACall) {
  const struct {
    uint8_t variant;
    uint16_t image;
  } cases[] = {{2, 0}, {2, 0x8000}, {2, 0xFFFF}, {0, 5}, {3, 5}, {0x82, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << c.image);
    PutU8(kObject + 0x21, c.variant);
    PutU16(kObject + 0x14, c.image);
    // 6 is a value that would bring a call, so a wrong draw would show up in the call list as well
    // as in the counter.
    Random({6});
    draws_ = 0;
    const auto before = Snapshot();
    Call(addr::EventFigure_Sounds);
    EXPECT_EQ(draws_, 0);
    EXPECT_TRUE(Called().empty());
    ExpectOnlyObjectWrote(before);
  }
}

// The layer is fixed at 6 and replaces the 0x40 laid before, whatever the variant. The call list
// holds the animation start alone, so the first step is left to a later state.
TEST_F(PropsFigureTest, ThePlainPropStartsItsVariantsAnimationWithoutStepping) {
  constexpr uint32_t kList = 0x83B44FC0u, kData = 0x40052000u;
  PutU32(kList, kData);
  PutU8(kObject + 0x21, 3);
  PutU8(kObject + 0x10, 0x40);
  const auto before = Snapshot();
  Call(addr::PlainProp_Init);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x10), 6);
  ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
  EXPECT_EQ(Calls()[0].a[0], kData);
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 3u);
  ExpectOnlyObjectWrote(before);
}

// Every dispatcher of the props: a state inside the table's room runs the routine its entry names, one past
// it the routine the data after the table names; the culling dispatcher then draws in either case.
TEST_F(PropsFigureTest, EachDispatcherRunsTheNamedEntryAndReadsOnPastItsRoom) {
  constexpr uint32_t kRoutine = 0x82F40000u;  // synthetic state routines, 4 bytes apart
  for (const auto& d : guest::objects::props::kPropDispatchers) {
    SCOPED_TRACE(testing::Message() << std::hex << d.self);
    std::vector<uint32_t> after;
    if (d.after == guest::objects::After::Cull) after.push_back(addr::CurObj_CullAndDispatch);
    // The entries get distinct stub addresses, so the recorded call names the entry that was
    // taken. The loop runs one past the room to cover the long behind the table too.
    for (uint32_t e = 0; e <= d.table.room; ++e) {
      PutU32(d.table.address + 4 * e, kRoutine + 4 * e);
      Stub(kRoutine + 4 * e);
    }
    // A variant dispatcher doubles its byte: one entry per value, not per even value.
    const uint32_t step = d.table.doubled ? 1 : 2;
    for (uint32_t e = 0; e < d.table.room; ++e) {
      PutU8(kObject + d.table.byte, uint8_t(step * e));
      Call(d.self);
      std::vector<uint32_t> expected{kRoutine + 4 * e};
      // The cull call has to follow the state routine, as it acts on what that routine left in the
      // object.
      expected.insert(expected.end(), after.begin(), after.end());
      EXPECT_EQ(Called(), expected) << e;
    }
    // Two bytes are tried: the first one past the room, and 0xFE, where the width and sign of the
    // index decide which long is read.
    for (uint8_t past : {uint8_t(step * d.table.room), uint8_t(0xFE)}) {
      // D0.w = the byte (high byte clear): 0xFE indexes upward, and the word there is the data's.
      const uint16_t d0 = uint16_t(d.table.doubled ? 2 * past : past);
      // For an undoubled 0xFE the Word form gives 2 * 254 = 508 bytes upward, while the last form
      // extends the low byte to -2 and gives -4, the long just before the table.
      const int32_t offset = d.table.form == guest::objects::IndexForm::WordStep4 ? int16_t(d0)
                             : d.table.form == guest::objects::IndexForm::Word    ? 2 * int16_t(d0)
                                                                                   : 2 * int8_t(d0 & 0xFF);
      // The routine at +0x400 lies apart from those of the table, so reaching it proves that the
      // computed offset was used.
      PutU32(d.table.address + uint32_t(offset), kRoutine + 0x400);
      Stub(kRoutine + 0x400);
      PutU8(kObject + d.table.byte, past);
      arc().SetDL(0, 0);
      Call(d.self);
      std::vector<uint32_t> expected{kRoutine + 0x400};
      expected.insert(expected.end(), after.begin(), after.end());
      EXPECT_EQ(Called(), expected) << int(past);
    }
    // The next dispatcher may index by another byte, and a value left here could then reach it as
    // stray object state.
    PutU8(kObject + d.table.byte, 0);
  }
}

}  // namespace
