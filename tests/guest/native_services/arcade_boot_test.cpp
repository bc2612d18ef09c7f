// The arcade boot step and machine reset, the display mode codes, the initial video cells, the option
// transfer into work RAM and settings, the small service entries and the move remap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/native_services/native_services_test_support.h"
#include "tests/support/case_names.h"

namespace arcade_boot_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

using native_services_test::kWorkRam;
constexpr uint32_t kContinuation = 0x83C1A820u, kDisplayMode = 0x8480BA80u, kDevice = 0x83E5DA18u;
constexpr uint32_t kFirstStart = 0x83E37F57u, kFirstStartClears = 0x83A2130Cu, kSettings = 0x83CD5158u;
constexpr uint32_t kOption = 0x40200000u, kStackLow = GuestTest::kStackTop - 0x1000u;

class ArcadeBootTest : public native_services_test::NativeServicesTest {
 protected:
  void SetUp() override {
    NativeServicesTest::SetUp();
    // The callees are stubbed so that only the routine under test runs, while Calls() records the
    // order and the arguments in which it reached them.
    for (const uint32_t callee :
         {addr::SoundCmd_Request, addr::SoundCmd_SendFF05, addr::Arcade_ResetAll, addr::NativeSvc_EmptyStub,
          addr::ArcadeOptions_ApplyTable, addr::ArcadeRandom_Seed, addr::Game_ReturnToFrontEnd,
          addr::DiskFile_SetWaitCallback, addr::D3D_SetPresentInterval}) {
      Stub(callee);
    }
    // Address registers lie downwards from A0, four bytes each, so A5 is the cell 20 bytes below
    // it. The arcade routines reach their work RAM through this register, so it must be set before
    // any of them runs.
    PutU32(guest::kArcA0 - 4 * 5, kWorkRam);  // A5
    // A recognisable device pointer; the present interval setter must receive it in r3.
    PutU32(kDevice, 0x40800000u);
  }
};

// Zero and negative modes give 0x80000000, modes 1 and 2 give themselves, and 3 or more gives 4.
// The mode word keeps the mode as passed, so 9 is stored as 9 although its code is 4.
TEST_F(ArcadeBootTest, DisplayModeCodes) {
  const struct {
    int32_t mode;
    uint32_t code;
  } cases[] = {{-5, 0x80000000u}, {0, 0x80000000u}, {1, 1}, {2, 2}, {3, 4}, {9, 4}};
  for (const auto& c : cases) {
    // The mode is sign-extended to fill the 64-bit register, so -5 still arrives as a negative
    // number. Each pass finds exactly one recorded call, because Call starts from an empty record.
    Call(addr::Render_ApplyDisplayMode, {uint64_t(int64_t(c.mode))});
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::D3D_SetPresentInterval}) << c.mode;
    EXPECT_EQ(Calls()[0].r3(), 0x40800000u);
    EXPECT_EQ(Calls()[0].r4(), c.code) << c.mode;
    EXPECT_EQ(U32(kDisplayMode), uint32_t(c.mode));
  }
}

// In image B the mode word, the device word and the runtime's setter lie at the Title Update's places, and the
// display mode reaches the setter through the wrapper at its image B address.
TEST_F(ArcadeBootTest, DisplayModeCodesInImageB) {
  // The scope must stay open for the whole body, since the routines look up their image B
  // addresses while it is active.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  constexpr uint32_t kSetterB = 0x839A3D98u, kWrapperB = 0x823F4A68u, kModeB = 0x8480BFA0u;
  ASSERT_EQ(guest::addr_b::PresentInterval_Set, kWrapperB);
  // The two routines are installed by hand at their image B addresses; the fixture's SetUp had
  // already run before the scope was opened.
  Install(kWrapperB, &guest::PresentInterval_Set);
  Install(guest::addr_b::Render_ApplyDisplayMode, &guest::Render_ApplyDisplayMode);
  Stub(kSetterB);
  PutU32(0x83E5DF38u, 0x40900000u);
  const struct {
    int32_t mode;
    uint32_t code;
  } cases[] = {{-1, 0x80000000u}, {0, 0x80000000u}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {0x7FFFFFFF, 4}};
  // Each mode is sent twice, first straight into the wrapper and then through the display mode
  // routine. Both must end in the same setter with the same code, and the mode word is checked
  // after the second. CallWith is preceded by ClearCalls here so that each target list holds one
  // route only.
  for (const auto& c : cases) {
    ClearCalls();
    CallWith(kWrapperB, {uint64_t(int64_t(c.mode))});
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kSetterB}) << c.mode;
    EXPECT_EQ(Calls()[0].r3(), 0x40900000u);
    EXPECT_EQ(Calls()[0].r4(), c.code) << c.mode;
    ClearCalls();
    CallWith(guest::addr_b::Render_ApplyDisplayMode, {uint64_t(int64_t(c.mode))});
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kSetterB}) << c.mode;
    EXPECT_EQ(Calls()[0].r4(), c.code) << c.mode;
    EXPECT_EQ(U32(kModeB), uint32_t(c.mode));
  }
}

TEST_F(ArcadeBootTest, InitialCellsCopy1025PassesOfEightLongs) {
  PutU32(0x83E09CE8u, 0x40400012u);  // region 1, its low byte is not part of the address
  PutU32(0x83B3C90Cu, 0x40500000u);
  // 1025 passes of eight longs are 8200 longs, or 32800 bytes.
  const uint32_t longs = 1025 * 8;
  // One long more than the copy needs is written to the source, so that a pass too many would
  // leave a nonzero value just after the destination, where the test expects 0.
  for (uint32_t i = 0; i <= longs; ++i) PutU32(0x40500000u + 4 * i, 0x1000 + i);
  const auto before = Snapshot();
  Call(addr::VideoRam_LoadInitialCells);
  EXPECT_EQ(U32(0x40400400u), 0x1000u);
  EXPECT_EQ(U32(0x40400400u + 4 * (longs - 1)), 0x1000u + longs - 1);
  EXPECT_EQ(U32(0x40400400u + 4 * longs), 0u);
  // Both pointers end just past the last long copied, as post-increment addressing leaves them.
  EXPECT_EQ(arc().A(0), 0x40400400u + 4 * longs);
  EXPECT_EQ(arc().A(1), 0x40500000u + 4 * longs);
  // The loop counter runs down to -1, as a 68000 DBRA loop does: a count of 1024 gives 1025 passes
  // and leaves 0xFFFF in D1.w.
  EXPECT_EQ(arc().DW(1), 0xFFFFu);
  EXPECT_TRUE(before.ChangesOutside({{0x40400400u, 4 * longs}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize + 0x40}})
                  .empty());
}

TEST_F(ArcadeBootTest, BootRunsOncePassAndShowsThePopupOnTheFirstStart) {
  PutU32(kContinuation, addr::ArcadeBoot_Run);
  // Only the low half of this word becomes the random seed: 0xABCD1234 is passed on as 0x1234.
  PutU32(0x83C33938u, 0xABCD1234u);
  PutU16(kWorkRam + 0x00, 6);
  for (uint32_t i = 1; i < 10; ++i) PutU16(kWorkRam + 2 * i, 0x1111);
  // The cleared block is ten words, 0x14 bytes, so this word is the first one beyond it and has to
  // survive.
  PutU16(kWorkRam + 0x14, 0x2222);
  PutU8(kWorkRam + 0x39F, 1);
  PutU8(kWorkRam + 0x3C5, 1);
  PutU8(kFirstStartClears, 1);
  // A nonzero D0 shows that the boot step itself clears the register.
  PutU32(guest::kArcD0, 0x55);
  Call(addr::ArcadeBoot_Run);
  // The order is part of the check: seed, reset, wait callback, then the display mode and the
  // return to the front end, which belong to the first start only. The indexes into Calls() below
  // rely on it.
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::ArcadeRandom_Seed, addr::Arcade_ResetAll, addr::DiskFile_SetWaitCallback,
                                   addr::D3D_SetPresentInterval, addr::Game_ReturnToFrontEnd}));
  EXPECT_EQ(Calls()[0].r3(), 0x1234u);
  EXPECT_EQ(Calls()[2].r3(), 0u);
  // The first start selects display mode 1, whose code is also 1, so the mode word and the
  // setter's argument agree.
  EXPECT_EQ(Calls()[3].r4(), 1u);
  EXPECT_EQ(U32(kDisplayMode), 1u);
  // The step clears its own continuation, so it does not run again when the entry is next called.
  EXPECT_EQ(U32(kContinuation), 0u);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U16(kWorkRam + 2 * i), 0) << i;  // the counter's +2 is reset too
  EXPECT_EQ(U16(kWorkRam + 0x14), 0x2222);
  EXPECT_EQ(U8(kWorkRam + 0x39F), 0);
  EXPECT_EQ(U8(kWorkRam + 0x3C5), 0);
  EXPECT_EQ(U16(kWorkRam + 0x380), 2);
  EXPECT_EQ(U8(kWorkRam + 0x398), 1);
  EXPECT_EQ(U16(kWorkRam + 0x314), 500);
  EXPECT_EQ(U16(kWorkRam + 0x316), 500);
  EXPECT_EQ(U8(kFirstStartClears), 0);
  EXPECT_EQ(U32(guest::kArcD0), 0u);
}

TEST_F(ArcadeBootTest, LaterStartsKeepTheDisplayAndShowNoPopup) {
  PutU32(kContinuation, addr::ArcadeBoot_Run);
  // A nonzero first-start byte skips the last two calls of the previous test. The byte at
  // kFirstStartClears then keeps its 1, and the mode word stays 0.
  PutU8(kFirstStart, 1);
  PutU8(kFirstStartClears, 1);
  Call(addr::ArcadeBoot_Run);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::ArcadeRandom_Seed, addr::Arcade_ResetAll, addr::DiskFile_SetWaitCallback}));
  EXPECT_EQ(U8(kFirstStartClears), 1);
  EXPECT_EQ(U32(kDisplayMode), 0u);
}

TEST_F(ArcadeBootTest, AnotherContinuationRunsNothing) {
  // The routine compares the continuation with its own address. With another one waiting it makes
  // no call and changes nothing outside its stack area.
  PutU32(kContinuation, 0x82100000u);
  const auto before = Snapshot();
  Call(addr::ArcadeBoot_Run);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
}

TEST_F(ArcadeBootTest, OptionsGoIntoWorkRamAndSettings) {
  // Each option byte holds 0x80 plus its own offset, so a copied byte tells where it came from:
  // 0x9E can only be from +0x1E. The last one is 0xC3, so no value wraps or repeats.
  for (uint32_t i = 0; i < 0x44; ++i) PutU8(kOption + i, uint8_t(0x80 + i));
  PutU32(guest::kArcA0, kOption);
  // These four bytes have no source among the options; they are filled with 0xEE because the
  // transfer must clear them.
  for (const uint32_t at : {0x3FBu, 0x3FCu, 0x391u, 0x392u}) PutU8(kWorkRam + at, 0xEE);
  Call(addr::ArcadeOptions_ApplyToWorkRam);
  const struct {
    uint32_t to, from;
  } ram[] = {{0x45A, 0x1E}, {0x385, 0x20}, {0x38F, 0x23}, {0x3F3, 0x25}, {0x390, 0x22},
             {0x3F6, 0x26}, {0x38C, 0x24}, {0x3F4, 0x1F}};
  for (const auto& m : ram) EXPECT_EQ(U8(kWorkRam + m.to), 0x80 + m.from) << std::hex << m.to;
  for (const uint32_t at : {0x3FBu, 0x3FCu, 0x391u, 0x392u}) EXPECT_EQ(U8(kWorkRam + at), 0) << std::hex << at;
  // D0.b is left holding the last byte moved, the one from +0x1F, which is 0x9F.
  EXPECT_EQ(arc().DB(0), 0x80 + 0x1F);
  // The two longs at +0x30 and +0x34 are each stored twice, making two identical pairs at +0 and
  // +8 of the settings.
  EXPECT_EQ(U32(kSettings + 0x00), U32(kOption + 0x30));
  EXPECT_EQ(U32(kSettings + 0x08), U32(kOption + 0x30));
  EXPECT_EQ(U32(kSettings + 0x04), U32(kOption + 0x34));
  EXPECT_EQ(U32(kSettings + 0x0C), U32(kOption + 0x34));
  const struct {
    uint32_t to, from;
  } set[] = {{0x10, 0x20}, {0x13, 0x1E}, {0x26, 0x23}, {0x12, 0x21}, {0x14, 0x38}};
  for (const auto& m : set) EXPECT_EQ(U8(kSettings + m.to), 0x80 + m.from) << std::hex << m.to;
  // The work RAM transfer must not apply the option table; that call belongs to the settings
  // transfer run next.
  EXPECT_TRUE(Calls().empty());

  Call(addr::ArcadeOptions_ApplyToSettings);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ArcadeOptions_ApplyTable});
  const struct {
    uint32_t to, from;
  } later[] = {{0x15, 0x39}, {0x1F, 0x3A}, {0x1E, 0x3A}, {0x20, 0x3B}, {0x21, 0x3C},
               {0x23, 0x3D}, {0x22, 0x3D}, {0x27, 0x3E}, {0x28, 0x3F}, {0x29, 0x40}};
  // The bytes at +0x3A and +0x3D each fill two neighbouring settings, so these ten targets have
  // only eight sources.
  for (const auto& m : later) EXPECT_EQ(U8(kSettings + m.to), 0x80 + m.from) << std::hex << m.to;
}

// The sound entry passes 215 as the second argument and zero in the other three. The other two
// entries simply reach their one callee.
TEST_F(ArcadeBootTest, ServiceEntries) {
  Call(addr::NativeSvc_PlaySound215);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::SoundCmd_Request});
  EXPECT_EQ(Calls()[0].r3(), 0u);
  EXPECT_EQ(Calls()[0].r4(), 215u);
  EXPECT_EQ(Calls()[0].r5(), 0u);
  EXPECT_EQ(Calls()[0].r6(), 0u);
  Call(addr::NativeSvc_CallTranslated);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::SoundCmd_SendFF05});
  Call(addr::NativeSvc_Call1EB8);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::NativeSvc_EmptyStub});
}

// The inputs are the word at +0x380, the bytes at +0x49C and +0x49D, and the D1.w value going in;
// the result is the D1.w expected afterwards.
struct RemapCase {
  uint16_t off;
  uint8_t a, b;
  uint16_t d1, result;
};
// GoogleTest finds this by argument-dependent lookup when it prints a case. The bytes are cast to
// int because a stream would write a uint8_t as a character.
void PrintTo(const RemapCase& c, std::ostream* os) {
  *os << "offset " << c.off << " a " << int(c.a) << " b " << int(c.b) << " d1 " << c.d1;
}

class RemapTest : public ArcadeBootTest, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(RemapTest, RemapsD1) {
  const RemapCase& c = GetParam();
  PutU16(kWorkRam + 0x380, c.off);
  PutU8(kWorkRam + 0x49C, c.a);
  PutU8(kWorkRam + 0x49D, c.b);
  // D1 is the cell four bytes below D0. Its upper half is filled with 0xAAAA because the remap may
  // change only the low word.
  PutU32(guest::kArcD0 - 4, 0xAAAA0000u | c.d1);
  Call(addr::NativeSvc_RemapD1);
  EXPECT_EQ(arc().DW(1), c.result);
  EXPECT_EQ(arc().DL(1) >> 16, 0xAAAAu);
}

// With the offset word at 0, a = 8 turns 46 into 42, but not when b is 12 or 5. With a = 5 and b
// at 12 or 5, 93 and 94 go up by 24, to 117 and 118. The remaining cases change one input at a
// time, such as offset 1, b = 7, D1 = 95 or a = 6, and must leave D1 as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemapTest,
    ::testing::Values(RemapCase{1, 8, 0, 46, 46}, RemapCase{0, 8, 0, 46, 42}, RemapCase{0, 8, 12, 46, 46},
                      RemapCase{0, 8, 5, 46, 46}, RemapCase{0, 8, 0, 47, 47}, RemapCase{0, 5, 12, 94, 118},
                      RemapCase{0, 5, 5, 93, 117}, RemapCase{0, 5, 7, 94, 94}, RemapCase{0, 5, 12, 95, 95},
                      RemapCase{0, 6, 12, 94, 94}), ::pugil::testing::CaseName());

TEST_F(ArcadeBootTest, RemapLeavesTheLastComparisonInTheFlags) {
  PutU8(kWorkRam + 0x49C, 5);
  PutU8(kWorkRam + 0x49D, 12);
  PutU32(guest::kArcD0 - 4, 93);
  Call(addr::NativeSvc_RemapD1);
  EXPECT_EQ(arc().FR(), 0);  // D1 compared equal with 93
  EXPECT_EQ(arc().FA(), 0);
  // With a = 3 the last comparison made is a against 5, so the flag result is 3 - 5 = -2, and FA
  // is -1 for the negative outcome. D1 plays no part this time.
  PutU8(kWorkRam + 0x49C, 3);
  Call(addr::NativeSvc_RemapD1);
  EXPECT_EQ(arc().FR(), 3 - 5);
  EXPECT_EQ(arc().FA(), -1);
}

}  // namespace arcade_boot_test
