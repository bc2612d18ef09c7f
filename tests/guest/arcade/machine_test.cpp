// The arcade machine model: register views, each condition-flag rule against its stated results, the
// condition endings, the register save area and the routine-byte dispatch.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using guest::arcade::Size;
using pugil::testing::GuestTest;

constexpr uint32_t kSetD0True = guest::addr::Arcade_SetD0True, kClearD0 = guest::addr::Arcade_ClearD0;
constexpr uint32_t kSave = guest::addr::SaveArcadeRegisters, kRestore = guest::addr::RestoreArcadeRegisters;
constexpr uint32_t kDispatch = guest::addr::CurObj_DispatchByte22;
// The save area is five longs, 20 bytes. The routine table holds 32-bit routine addresses.
constexpr uint32_t kSaveArea = 0x83C19F18u, kRoutineTable = 0x83A354F4u;

class ArcadeMachineTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kSetD0True, &guest::Arcade_SetD0True);
    Install(kClearD0, &guest::Arcade_ClearD0);
    Install(kSave, &guest::SaveArcadeRegisters);
    Install(kRestore, &guest::RestoreArcadeRegisters);
    Install(kDispatch, &guest::CurObj_DispatchByte22);
  }
  // Puts the guest stack pointer r1 back at the top before each call, so no call depends on where
  // an earlier one left it.
  void Call(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
};

// Registers live in guest memory in big-endian order, so D0 at 0x83CD52CC has its low word at +2
// and its low byte at +3. A byte or word write must keep the bits above it.
TEST_F(ArcadeMachineTest, RegisterViewsChangeOnlyTheirOwnBits) {
  auto a = arc();
  a.SetDL(0, 0x11223344u);
  a.SetDB(0, 0xAA);
  EXPECT_EQ(a.DL(0), 0x112233AAu);
  a.SetDW(0, 0xBBCC);
  EXPECT_EQ(a.DL(0), 0x1122BBCCu);
  EXPECT_EQ(U8(0x83CD52CFu), 0xCCu);   // D0.b
  EXPECT_EQ(U16(0x83CD52CEu), 0xBBCCu);  // D0.w
  // D1 lies directly below D0, at 0x83CD52C8, so a write that is too wide would show up in D0.
  a.SetDB(1, 0x7F);
  EXPECT_EQ(U8(0x83CD52CBu), 0x7Fu);
  EXPECT_EQ(a.DL(0), 0x1122BBCCu);
  a.SetA(6, 0x82A00000u);
  EXPECT_EQ(U32(0x83CD52D8u), 0x82A00000u);
  a.SetA(5, 0x40000000u);
  EXPECT_EQ(U32(0x83CD52DCu), 0x40000000u);
}

// The result is cut to its size and sign-extended into FR, so byte 0x80 becomes -128. Equal and
// Minus then only look at zero and sign.
TEST_F(ArcadeMachineTest, ResultAndBitTestFlags) {
  const struct {
    const char* name;
    uint32_t value;
    Size size;
    int32_t fr;
    bool equal, minus;
  } cases[] = {
      {"byte 0x80", 0x80, Size::Byte, -128, false, true},
      {"byte 0x7F", 0x7F, Size::Byte, 127, false, false},
      {"byte of a long, upper bits ignored", 0x12345600u, Size::Byte, 0, true, false},
      {"word 0x8000", 0x8000, Size::Word, -32768, false, true},
      {"word 0x00FF", 0xFFFF00FFu, Size::Word, 255, false, false},
      {"long 0x80000000", 0x80000000u, Size::Long, INT32_MIN, false, true},
      {"long 0", 0, Size::Long, 0, true, false},
  };
  auto a = arc();
  for (const auto& c : cases) {
    // A nonzero start value shows that setting result flags really clears FA.
    a.SetFA(-7);
    guest::arcade::SetResultFlags(a, c.value, c.size);
    EXPECT_EQ(a.FR(), c.fr) << c.name;
    EXPECT_EQ(a.FA(), 0) << c.name;
    EXPECT_EQ(guest::arcade::Equal(a), c.equal) << c.name;
    EXPECT_EQ(guest::arcade::Minus(a), c.minus) << c.name;
  }
  // A bit test leaves the isolated bit in FR without sign extension: bit 7 of 0x81 gives 0x80, a
  // positive 128, and the clear bit 3 gives 0, which reads as equal.
  guest::arcade::SetBitTestFlags(a, 0x81, 0);
  EXPECT_EQ(a.FR(), 1);
  guest::arcade::SetBitTestFlags(a, 0x81, 7);
  EXPECT_EQ(a.FR(), 0x80);
  guest::arcade::SetBitTestFlags(a, 0x81, 3);
  EXPECT_TRUE(guest::arcade::Equal(a));
}

// FR gets the difference cut to the operand size and then sign-extended: byte 0x80 minus 1 is
// 0x7F, so 127. Less and greater follow the sign of that value, so here 0x80 ranks above 1. The
// borrow is separate and compares the operands unsigned.
TEST_F(ArcadeMachineTest, CompareFlags) {
  const struct {
    const char* name;
    uint32_t destination, source;
    Size size;
    int32_t fr;
    int32_t borrow;
    bool less, greater;
  } cases[] = {
      {"byte 0 with 1", 0x00, 1, Size::Byte, -1, -1, true, false},
      {"byte 0x80 with 1: the truncated difference", 0x80, 1, Size::Byte, 127, 0, false, true},
      {"byte equal", 0x45, 0x45, Size::Byte, 0, 0, false, false},
      {"byte 5 with 3", 5, 3, Size::Byte, 2, 0, false, true},
      {"byte 3 with 5", 3, 5, Size::Byte, -2, -1, true, false},
      {"word 0x7FFF with 0xFFFF", 0x7FFF, 0xFFFF, Size::Word, -32768, -1, true, false},
      {"word 0x1000 with 0x0FFF", 0x1000, 0x0FFF, Size::Word, 1, 0, false, true},
      {"long 0 with 0x80000000", 0, 0x80000000u, Size::Long, INT32_MIN, -1, true, false},
      {"long -1 with 1", 0xFFFFFFFFu, 1, Size::Long, -2, 0, true, false},
  };
  auto a = arc();
  for (const auto& c : cases) {
    guest::arcade::SetCompareFlags(a, c.destination, c.source, c.size, false);
    EXPECT_EQ(a.FR(), c.fr) << c.name;
    EXPECT_EQ(a.FA(), guest::arcade::SignExtend(c.destination, c.size)) << c.name;  // the destination, untested carry
    // With the last argument true, FA holds the borrow instead: -1 if the destination is below the
    // source as unsigned values, else 0. CarrySet is only meaningful after this form.
    guest::arcade::SetCompareFlags(a, c.destination, c.source, c.size, true);
    EXPECT_EQ(a.FR(), c.fr) << c.name;
    EXPECT_EQ(a.FA(), c.borrow) << c.name;
    EXPECT_EQ(guest::arcade::CarrySet(a), c.borrow != 0) << c.name;
    EXPECT_EQ(guest::arcade::Minus(a), c.less) << c.name;
    EXPECT_EQ(guest::arcade::Greater(a), c.greater) << c.name;
  }
}

// FR gets the new value and FA the old one XOR the new one, both sign-extended. FA is therefore
// negative exactly when the sign bit changed, and that becomes the extend flag: 0x7F to 0x80 gives
// 127 ^ -128 = -1, so 1, while 5 to 4 gives 1, so 0.
TEST_F(ArcadeMachineTest, CounterAndExtendFlags) {
  const struct {
    const char* name;
    uint32_t old_value, new_value;
    Size size;
    int32_t fr, fa;
    uint32_t fx;
  } cases[] = {
      {"byte timer 1 to 0", 1, 0, Size::Byte, 0, 1, 0},
      {"byte timer 0 to 0xFF", 0, 0xFF, Size::Byte, -1, -1, 1},
      {"byte 0x7F to 0x80", 0x7F, 0x80, Size::Byte, -128, 127 ^ -128, 1},
      {"byte 5 to 4", 5, 4, Size::Byte, 4, 1, 0},
      {"word 0 to 0xFFFF", 0, 0xFFFF, Size::Word, -1, -1, 1},
      {"long 1 to 2", 1, 2, Size::Long, 2, 3, 0},
  };
  auto a = arc();
  for (const auto& c : cases) {
    // 7 is neither 0 nor 1, so an unwanted write to the extend flag cannot pass unseen.
    a.SetFX(7);
    guest::arcade::SetCounterFlags(a, c.old_value, c.new_value, c.size, false);
    EXPECT_EQ(a.FR(), c.fr) << c.name;
    EXPECT_EQ(a.FA(), c.fa) << c.name;
    EXPECT_EQ(a.FX(), 7u) << c.name;  // kept unless the carry is kept
    guest::arcade::SetCounterFlags(a, c.old_value, c.new_value, c.size, true);
    EXPECT_EQ(a.FX(), c.fx) << c.name;
    EXPECT_EQ(guest::arcade::ExtendSet(a), c.fx != 0) << c.name;
  }
}

TEST_F(ArcadeMachineTest, ConditionEndings) {
  const struct {
    uint32_t routine;
    uint32_t d0;
    int32_t fr;
  } cases[] = {{kSetD0True, 1, 1}, {kClearD0, 0, 0}};
  for (const auto& c : cases) {
    // All ones in D0 show that the endings replace the whole long and not just its low byte.
    arc().SetDL(0, 0xFFFFFFFFu);
    arc().SetFA(-1);
    arc().SetFR(-5);
    arc().SetDL(1, 0x1234u);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(arc().DL(0), c.d0);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(arc().DL(1), 0x1234u);
    // The last range is D0. The first two longs take the changes to FR and FA, and nothing else in
    // guest memory may differ.
    const auto outside = before.ChangesOutside({{0x83CD52A0u, 4}, {0x83CD52A8u, 4}, {0x83CD52CCu, 4}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  // A following not-equal test passes after SetD0True and fails after ClearD0.
  Call(kSetD0True);
  EXPECT_FALSE(guest::arcade::Equal(arc()));
  Call(kClearD0);
  EXPECT_TRUE(guest::arcade::Equal(arc()));
}

// There is one fixed save area and no stack of sets, so a nested save overwrites the outer one. A
// routine that saves must not call another that saves before it has restored.
TEST_F(ArcadeMachineTest, SaveAndRestoreKeepOneRegisterSet) {
  auto a = arc();
  const auto set = [&](uint32_t k) {
    a.SetA(4, 0xA4000000u + k);
    a.SetDL(5, 0xD5000000u + k);
    a.SetDL(3, 0xD3000000u + k);
    a.SetDL(2, 0xD2000000u + k);
    a.SetDL(1, 0xD1000000u + k);
  };
  // Set before the first save and checked after the restore: neither routine may disturb the
  // condition state.
  a.SetFR(-3);
  a.SetFA(9);
  set(1);
  const auto before = Snapshot();
  Call(kSave);
  // Registers are guest memory too, so this also proves that saving leaves them unchanged.
  EXPECT_TRUE(before.ChangesOutside({{kSaveArea, 20}}).empty());
  EXPECT_EQ(U32(kSaveArea + 0x00), 0xA4000001u);
  EXPECT_EQ(U32(kSaveArea + 0x04), 0xD5000001u);
  EXPECT_EQ(U32(kSaveArea + 0x08), 0xD3000001u);
  EXPECT_EQ(U32(kSaveArea + 0x0C), 0xD2000001u);
  EXPECT_EQ(U32(kSaveArea + 0x10), 0xD1000001u);
  set(2);
  Call(kSave);  // a second save keeps only the second set
  set(3);
  // D0 and D4 are not in the saved set, so they must keep these values through the restore. A
  // caller can thus return a result in D0.
  a.SetDL(0, 0xD0D0D0D0u);
  a.SetDL(4, 0xD4D4D4D4u);
  Call(kRestore);
  EXPECT_EQ(a.A(4), 0xA4000002u);
  EXPECT_EQ(a.DL(5), 0xD5000002u);
  EXPECT_EQ(a.DL(3), 0xD3000002u);
  EXPECT_EQ(a.DL(2), 0xD2000002u);
  EXPECT_EQ(a.DL(1), 0xD1000002u);
  EXPECT_EQ(a.DL(0), 0xD0D0D0D0u);
  EXPECT_EQ(a.DL(4), 0xD4D4D4D4u);
  EXPECT_EQ(a.FR(), -3);
  EXPECT_EQ(a.FA(), 9);
}

// The selector goes up by 2 per entry while the entries are 4 bytes wide, so the table offset is
// twice the selector: byte 4 reads offset 8, the third routine.
TEST_F(ArcadeMachineTest, RoutineByteSelectsItsTableEntry) {
  constexpr uint32_t kObject = 0x40001000u;
  // The synthetic table names neighbours of the area, stubbed here.
  const uint32_t routines[] = {guest::addr::SoundCmd_StartSound, guest::addr::SoundCmd_StopMusic,
                               guest::addr::DebugOutputSink};
  PutWords(kRoutineTable, {routines[0], routines[1], routines[2]});
  // The stubs record the call, so the log shows which entry was taken.
  for (uint32_t r : routines) Stub(r);
  const struct {
    uint8_t routine_byte;
    uint32_t target;
  } cases[] = {{0, routines[0]}, {2, routines[1]}, {4, routines[2]}};
  for (const auto& c : cases) {
    ClearCalls();
    arc().SetA(6, kObject);
    arc().SetDL(0, 0xFFFFFFFFu);  // cleared before the byte goes in
    PutU8(kObject + 0x22, c.routine_byte);
    Call(kDispatch);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.target);
    EXPECT_EQ(Calls()[0].d[0], c.routine_byte);  // the callee sees D0 = the selector
  }
  // A word selector with upper bits left in D0.w indexes by the whole word.
  arc().SetDL(0, 0x0102u);
  // The word form doubles all of D0.w, 0x0102 to 0x204. The byte form sees only the low 0x02 and
  // gives 4.
  EXPECT_EQ(guest::arcade::WordSelectorOffset(arc()), 0x204);
  EXPECT_EQ(guest::arcade::ByteSelectorOffset(arc()), 4);
  // The byte selector is signed: 0xFE is -2, so the offset is -4, in front of the table.
  arc().SetDB(0, 0xFE);
  EXPECT_EQ(guest::arcade::ByteSelectorOffset(arc()), -4);
}

}  // namespace
