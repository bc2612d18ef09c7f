// The native menus' shared helpers: the sides' menu input, confirm and cancel, the cursor steps with wrap
// and clamp and their click, the menu sounds, the sound-control requests and the text widening.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace menu_input_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// These helpers turn raw input words into menu actions. Buttons and directions of the chosen sides
// are merged, confirm tests them against a mask looked up for each side, and the cursor routines
// turn direction bits into a new position. The sound queue is stubbed at the bottom, so a sound
// can be followed from the action that caused it. Tests that only count clicks stub the cursor
// sound itself, one level higher.
constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};
constexpr uint32_t kSide1Buttons = 0x83CD6300u, kSide1Dirs = 0x83CD630Cu;
constexpr uint32_t kSide2Buttons = 0x83CD639Cu, kSide2Dirs = 0x83CD63A8u;
constexpr uint32_t kSharedDirs = 0x83CA2970u, kSharedButtons = 0x83CA2974u;

class MenuInputTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::SoundCmd_PlayQueued);
    // The argument picks the side and is read before the result overwrites the same register.
    Stub(addr::SideRecord_ValueByKind, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = masks_[c.r3.u32 & 1]; });
  }
  // Besides collecting the sound numbers from r4, this checks that the other three arguments are
  // zero on every queued sound.
  std::vector<uint32_t> Sounds() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayQueued)) {
      EXPECT_EQ(c.r3(), 0u);
      EXPECT_EQ(c.r5(), 0u);
      EXPECT_EQ(c.r6(), 0u);
      out.push_back(c.r4());
    }
    return out;
  }
  // The result is cast back to signed so that negative cursors compare correctly. Calls are
  // cleared first, so a click count belongs to this one step.
  int32_t Step(uint32_t routine, uint16_t input, int32_t cursor, int32_t last, uint32_t flags = 0) {
    ClearCalls();
    return int32_t(CallWith(routine, {input, uint32_t(cursor), uint32_t(last), flags}));
  }
  uint32_t masks_[2] = {0x0080, 0x0080};
};

TEST_F(MenuInputTest, EachMenuSoundQueuesItsSound) {
  const std::pair<uint32_t, uint32_t> sounds[] = {
      {addr::NativeSvc_PlaySound240, 240}, {addr::NativeSvc_PlaySound241, 241}, {addr::NativeSvc_PlaySound242, 242},
      {addr::NativeSvc_PlaySound243, 243}, {addr::NativeSvc_PlaySound244, 244}, {addr::NativeSvc_PlayMenuSoundF5, 245}};
  for (const auto& [routine, sound] : sounds) {
    ClearCalls();
    CallGuest(routine);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{sound});
    EXPECT_EQ(Calls().size(), 1u);
  }
}

TEST_F(MenuInputTest, TheSidesMenuInput) {
  // The upper half must be dropped, and so must the upper nibble of the direction words. Side 1
  // gives 0x0040 | 0x5 = 0x0045, side 2 gives 0x0100 | 0x8 = 0x0108, and the shared words add
  // 0x1000 | 0x2 = 0x1002.
  PutU32(kSide1Buttons, 0x00120040u);
  PutU16(kSide1Dirs, 0x0035);
  PutU32(kSide2Buttons, 0x00000100u);
  PutU16(kSide2Dirs, 0x0008);
  PutU16(kSharedButtons, 0x1000);
  PutU16(kSharedDirs, 0x00F2);
  struct Case {
    uint8_t mask;
    uint16_t sides, all;
  } cases[] = {{0, 0, 0x1002}, {1, 0x0045, 0x1047}, {2, 0x0108, 0x110A}, {3, 0x014D, 0x114F}, {4, 0, 0x1002}};
  // Mask bits 0 and 1 choose the sides. Mask 4 selects neither, so what remains is 0 for the plain
  // reader and the shared 0x1002 for the other.
  for (const Case& k : cases) {
    EXPECT_EQ(CallWith(addr::NativeSvc_ReadSideInput, {k.mask}), k.sides) << int(k.mask);
    EXPECT_EQ(CallWith(addr::NativeSvc_ReadInputAll, {k.mask}), k.all) << int(k.mask);
  }
  EXPECT_EQ(CallWith(addr::NativeSvc_TestSide0Buttons, {0xFFFF}), 0x0040u);
  // Direction bits are not part of this test: side 1 has bit 0 set in its directions, yet the
  // answer is 0.
  EXPECT_EQ(CallWith(addr::NativeSvc_TestSide0Buttons, {0x0003}), 0u);
}

TEST_F(MenuInputTest, ConfirmWithEachSidesMask) {
  // Button 0x0200 confirms for side 1 only once its mask holds that bit, and widening side 1's
  // mask does nothing for side 2. The shared buttons count only for the last variant, and still
  // have to match a mask: 0x0080 does, 0x0040 does not.
  struct Case {
    uint32_t side1, side2;
    uint32_t mask1;
    uint16_t shared;
    uint32_t confirm, any;
  } cases[] = {
      {0x0080, 0, 0x0080, 0, 1, 1},      {0x0200, 0, 0x0080, 0, 0, 0},      {0x0200, 0, 0x0280, 0, 1, 1},
      {0, 0x0080, 0x0080, 0, 1, 1},      {0, 0x0200, 0x0280, 0, 0, 0},      {0, 0, 0x0080, 0x0080, 0, 1},
      {0x0080, 0x0080, 0x0080, 0, 1, 1}, {0x0040, 0, 0x0080, 0x0040, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.side1 << " " << k.side2 << " " << k.mask1 << " " << k.shared);
    PutU32(kSide1Buttons, k.side1);
    PutU32(kSide2Buttons, k.side2);
    PutU16(kSharedButtons, k.shared);
    masks_[0] = k.mask1;
    ClearCalls();
    EXPECT_EQ(CallWith(addr::NativeSvc_ConfirmPressed, {}), k.confirm);
    EXPECT_EQ(Sounds(), k.confirm ? std::vector<uint32_t>{241} : std::vector<uint32_t>{});
    // Both masks are looked up even when side 1 has already confirmed.
    EXPECT_EQ(CallsTo(addr::SideRecord_ValueByKind).size(), 2u);
    ClearCalls();
    EXPECT_EQ(CallWith(addr::NativeSvc_ConfirmPressedSilent, {}), k.confirm);
    EXPECT_TRUE(Sounds().empty());
    ClearCalls();
    EXPECT_EQ(CallWith(addr::NativeSvc_ConfirmPressedAny, {}), k.any);
    EXPECT_EQ(Sounds(), k.any ? std::vector<uint32_t>{241} : std::vector<uint32_t>{});
  }
}

TEST_F(MenuInputTest, CancelAnswersYesWithItsSound) {
  // No input is set up before this call, and the answer is still 1.
  EXPECT_EQ(CallWith(addr::NativeSvc_CancelPressed, {}), 1u);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{243});
}

// In the flags, bit 0 selects clamping instead of wrapping. A click is expected exactly when the
// cursor moves.
struct StepCase {
  uint16_t input;
  int32_t cursor, last;
  uint32_t flags;
  int32_t result;
  bool click;
};

TEST_F(MenuInputTest, TheCursorStepsOfBothDirectionPairs) {
  Stub(addr::NativeSvc_PlaySound240);
  // Written for the 1/2 pair; the 4/8 pair is the same with the bits shifted up by two.
  const StepCase cases[] = {
      {2, 3, 5, 0, 2, true},   {1, 3, 5, 0, 4, true},  {2, 0, 5, 0, 5, true},    {2, 0, 5, 1, 0, false},
      {1, 5, 5, 0, 0, true},   {1, 5, 5, 1, 5, false}, {3, 3, 5, 0, 3, false},   {0, 3, 5, 0, 3, false},
      {2, 0, 5, 2, 5, true},   {1, 5, 5, 3, 5, false}, {0xFFF2, 3, 5, 0, 2, true}, {1, -4, 5, 1, -3, true},
  };
  for (const StepCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.input << " " << k.cursor << " " << k.flags);
    EXPECT_EQ(Step(addr::NativeSvc_StepCursor12, k.input, k.cursor, k.last, k.flags), k.result);
    EXPECT_EQ(CallsTo(addr::NativeSvc_PlaySound240).size(), k.click ? 1u : 0u);
    // Only the two direction bits move, and the upper bits stay: 0xFFF2 becomes 0xFFF8.
    const uint16_t shifted = uint16_t((k.input & 0xFFF0) | ((k.input & 0x3) << 2));
    EXPECT_EQ(Step(addr::NativeSvc_StepByInput48, shifted, k.cursor, k.last, k.flags), k.result);
    EXPECT_EQ(CallsTo(addr::NativeSvc_PlaySound240).size(), k.click ? 1u : 0u);
  }
}

TEST_F(MenuInputTest, TheOtherPairMovesNothing) {
  Stub(addr::NativeSvc_PlaySound240);
  EXPECT_EQ(Step(addr::NativeSvc_StepCursor12, 8, 3, 5), 3);
  EXPECT_EQ(Step(addr::NativeSvc_StepByInput48, 1, 3, 5), 3);
  EXPECT_TRUE(CallsTo(addr::NativeSvc_PlaySound240).empty());
}

TEST_F(MenuInputTest, TheClickIsTheCursorSound) {
  // The cursor sound is not stubbed in this test, so the click runs through to the queue.
  Step(addr::NativeSvc_StepCursor12, 1, 0, 5);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::SoundCmd_PlayQueued});
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{240});
}

TEST_F(MenuInputTest, TheWrappersPassTheirFlags) {
  Stub(addr::NativeSvc_PlaySound240);
  // The last argument is deliberately the opposite of what each wrapper stands for, except in the
  // final line's plain step. The wrapper's own choice must win: 0 stays at 0 here, and the next
  // line wraps to 5 despite flag 1.
  EXPECT_EQ(Step(addr::NativeSvc_StepByInput12Clamped, 2, 0, 5, 0), 0);
  EXPECT_EQ(Step(addr::NativeSvc_StepCursorWrap, 8, 0, 5, 1), 5);
  EXPECT_EQ(Step(addr::NativeSvc_StepCursorClamp, 4, 5, 5, 0), 5);
  EXPECT_EQ(Step(addr::NativeSvc_StepCursorClamp, 4, 2, 5, 0), 3);
}

TEST_F(MenuInputTest, TheSoundControlRequestsKeepD0) {
  Stub(addr::SoundCmd_SendFF06);
  Stub(addr::SoundCmd_SendFF07);
  for (const auto& [routine, command] : {std::pair{addr::NativeSvc_SoundControlFF06, addr::SoundCmd_SendFF06},
                                         std::pair{addr::NativeSvc_SoundControlFF07, addr::SoundCmd_SendFF07}}) {
    // The command has to see 0x888 in D0, and the caller must get its own full 32-bit value back
    // afterwards.
    arc().SetDL(0, 0x12345678u);
    ClearCalls();
    CallGuest(routine);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, command);
    EXPECT_EQ(Calls()[0].d[0], 0x00000888u);
    EXPECT_EQ(arc().DL(0), 0x12345678u);
  }
}

class WideTextTest : public MenuInputTest {
 protected:
  static constexpr uint32_t kSource = 0x40000000u, kOut = 0x40001000u, kGlyphs = 0x40002000u;
  void SetUp() override {
    MenuInputTest::SetUp();
    // The table holds one pointer per character from 0x20 to 0x7F. For 'A', 0x41, the entry is at
    // offset 4 * 0x21 = 0x84 and points to the pair 0x82, 0x41, so the second output byte shows
    // which character was looked up.
    for (uint32_t c = 0x20; c < 0x80; ++c) {
      PutU32(0x83A36A50u + 4 * (c - 0x20), kGlyphs + 2 * c);
      PutBytes(kGlyphs + 2 * c, {0x82, uint8_t(c)});
    }
    // The fill makes the closing zero visible and shows that nothing follows it.
    for (uint32_t i = 0; i < 16; ++i) PutU8(kOut + i, 0xEE);
  }
};

TEST_F(WideTextTest, ThreeLettersBecomeSixBytesAndAZero) {
  PutString(kSource, "ABC");
  const auto snapshot = Snapshot();
  CallWith(addr::NativeSvc_ToDoubleByteText, {kSource, kOut});
  EXPECT_EQ(Bytes(kOut, 8), (std::vector<uint8_t>{0x82, 'A', 0x82, 'B', 0x82, 'C', 0, 0xEE}));
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kOut, 7}}).empty());
}

TEST_F(WideTextTest, AnEmptyTextIsJustTheZero) {
  PutString(kSource, "");
  CallWith(addr::NativeSvc_ToDoubleByteText, {kSource, kOut});
  EXPECT_EQ(Bytes(kOut, 2), (std::vector<uint8_t>{0, 0xEE}));
}

TEST_F(WideTextTest, TwoByteCharactersOfTheSourceAreSkipped) {
  // The second byte of the pair 0x83, 0x41 equals 'A'. It must be skipped with its lead byte, or a
  // second 'A' would appear before the space.
  PutBytes(kSource, {'A', 0x83, 0x41, ' ', 0});
  CallWith(addr::NativeSvc_ToDoubleByteText, {kSource, kOut});
  EXPECT_EQ(Bytes(kOut, 6), (std::vector<uint8_t>{0x82, 'A', 0x82, ' ', 0, 0xEE}));
}

}  // namespace menu_input_test
