// The arcade program's file open, image directory, present-and-tick, volume scale, rounding and stubs, with
// the disk-file layer and the frame routines stubbed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/startup/arcade_file_service/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// kHandle is the second word of the block, while the one-byte flag lies in front of it and has to
// be checked separately.
constexpr uint32_t kBlock = 0x83E09DE8u, kFlag = 0x83E09DB2u, kHandle = 0x83E09DECu;

// The disk-file stubs read opens_ and size_ at the moment of the call, so a test sets them before
// it calls Open.
class ArcadeFileServiceTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_arcade_file_service);
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = opens_; });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = size_; });
    for (uint32_t a : {addr::HandleDiscReadError, addr::ScreenFrame_Render, addr::GameTick}) Stub(a);
    PutString(0x40000000u, "FIGHT.DAT");
    ctx().r1.u64 = kStackTop;
  }
  // Lists the called routines in order, for tests where the sequence matters and not just the
  // count.
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  // Clears the record first, so that element 0 of a call list belongs to this open.
  void Open() {
    ClearCalls();
    ctx().r3.u64 = 0x40000000u;
    CallGuest(addr::ArcadeSvc_OpenFile);
  }

  uint32_t opens_ = 1, size_ = 0;
};

TEST_F(ArcadeFileServiceTest, ASuccessfulOpenFillsTheStateBlock) {
  // A size of 0 is included because an empty file is still a successful open.
  for (uint32_t size : {0x1234u, 0u}) {
    SCOPED_TRACE(size);
    size_ = size;
    // The filler 0xEE tells a field that was set to zero from one that was left alone.
    for (uint32_t i = 0; i < 0x54; ++i) PutU8(kBlock + i, 0xEE);
    PutU8(kFlag, 0);
    const auto before = Snapshot();
    Open();
    EXPECT_EQ(ctx().r3.u32, kBlock);
    EXPECT_EQ(U8(kFlag), 1u);
    EXPECT_EQ(U32(kBlock), 0xEEEEEEEEu);  // the first word is kept
    // The handle word holds the address of the disk-file record, the same one passed to
    // DiskFile_Open and DiskFile_GetSize.
    EXPECT_EQ(U32(kHandle), 0x83C339C0u);
    // The size is stored in two neighbouring words, and both start out equal.
    EXPECT_EQ(U32(0x83E09DF4u), size);
    EXPECT_EQ(U32(0x83E09DF8u), size);
    for (uint32_t a = 0x83E09DFCu; a <= 0x83E09E0Cu; a += 4) EXPECT_EQ(U32(a), 0u) << std::hex << a;
    for (uint32_t a : {0x83E09E14u, 0x83E09E1Cu, 0x83E09E24u, 0x83E09E2Cu}) EXPECT_EQ(U32(a), 0u) << std::hex << a;
    for (uint32_t a : {0x83E09E30u, 0x83E09E38u, 0x83E09E3Au}) EXPECT_EQ(U16(a), 0u) << std::hex << a;
    // Compares the upper half of each word, which must still hold the filler.
    for (uint32_t a : {0x83E09DF0u, 0x83E09E10u, 0x83E09E18u, 0x83E09E20u, 0x83E09E28u, 0x83E09E34u}) {
      EXPECT_EQ(U32(a) >> 16, 0xEEEEu) << std::hex << a;  // words of the block it does not own
    }
    const auto open = CallsTo(addr::DiskFile_Open)[0];
    EXPECT_EQ(open.r3(), 0x83C339C0u);
    EXPECT_EQ(open.r4(), 0x40000000u);
    EXPECT_EQ(open.r5(), 0x82000A9Cu);
    EXPECT_EQ(CallsTo(addr::DiskFile_GetSize)[0].r3(), 0x83C339C0u);
    EXPECT_TRUE(CallsTo(addr::HandleDiscReadError).empty());
    const auto outside = before.ChangesOutside({{kBlock, 0x54}, {kFlag, 1}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
}

TEST_F(ArcadeFileServiceTest, AFailedOpenIsReportedAndStillAnswersTheStateBlock) {
  // Zero from DiskFile_Open means failure. The block is filled with recognisable values to show
  // what survives: the flag and the first word are cleared, while the handle and size keep their
  // old contents.
  opens_ = 0;
  PutU32(kBlock, 0x11111111u);
  PutU32(kHandle, 0x22222222u);
  PutU32(0x83E09DF4u, 0x33333333u);
  PutU8(kFlag, 1);
  Open();
  // r3 is the same as after success, so a caller cannot tell failure from the return value and has
  // to look at the flag or the block.
  EXPECT_EQ(ctx().r3.u32, kBlock);
  // GetSize is missing from the list: after a failed open there is nothing to measure.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::DiskFile_Open, addr::HandleDiscReadError}));
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r3(), 0x8200D094u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 1775u);
  EXPECT_EQ(U8(kFlag), 0u);
  EXPECT_EQ(U32(kBlock), 0u);
  EXPECT_EQ(U32(kHandle), 0x22222222u);
  EXPECT_EQ(U32(0x83E09DF4u), 0x33333333u);
}

TEST_F(ArcadeFileServiceTest, TheImageDirectoryIsStored) {
  ctx().r3.u64 = 0x45000000u;
  CallGuest(addr::ArcadeSvc_SetImageDirectory);
  EXPECT_EQ(U32(0x83E09DD8u), 0x45000000u);
  EXPECT_EQ(ctx().r3.u64, 0u);
}

TEST_F(ArcadeFileServiceTest, PresentAndTickCountsOnlyOnceStarted) {
  const struct {
    uint32_t before, after;
  } cases[] = {{0, 0}, {5, 6}, {0xFFFFFFFFu, 0}};
  for (const auto& c : cases) {
    PutU32(0x83E09F40u, c.before);
    ClearCalls();
    CallGuest(addr::ArcadeSvc_PresentAndTick);
    EXPECT_EQ(U32(0x83E09F40u), c.after);
    // Rendering precedes the tick, and both happen even while the counter stands still.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::ScreenFrame_Render, addr::GameTick}));
  }
}

TEST_F(ArcadeFileServiceTest, TheVolumeScaleTakesTheLowByteAsSigned) {
  PutFloat(0x82000CDCu, 64.0f);
  // The result is (signed low byte + 32) / 64, with no limits applied: 0x7F gives 159 / 64, and
  // 0x1FF80 keeps 0x80, that is -128, for -96 / 64 = -1.5. The divisor is read from guest memory,
  // where the line above put it.
  const struct {
    uint64_t r4;
    float expected;
  } cases[] = {{uint64_t(-32), 0.0f}, {0x7F, 159.0f / 64}, {0x1FF80, -96.0f / 64}, {0, 0.5f}, {0xFFFFFF01u, 33.0f / 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r4);
    ctx().r3.u64 = 0x1234;
    ctx().r4.u64 = c.r4;
    CallGuest(addr::ArcadeSvc_SetVolumeScale);
    EXPECT_EQ(Float(0x83E09E40u), c.expected);
    EXPECT_EQ(ctx().r3.u64, 0u);
  }
}

TEST_F(ArcadeFileServiceTest, RoundingAddsTheOffsetWithTheValuesSignAndSaturates) {
  PutFloat(0x82000AD8u, 0.5f);
  // The offset takes the sign of x and the sum is cut towards zero: 2.4 + 0.5 = 2.9 gives 2, and
  // -2.5 - 0.5 gives -3. The zeros use an offset of 1 because 0.5 would be cut to 0 with either
  // sign. Values too large stop at the 32-bit limits, and NaN gives the lowest one.
  const struct {
    double x;
    float k;
    uint32_t expected;
  } cases[] = {
      {2.4, 0.5f, 2},         {2.5, 0.5f, 3},           {-2.5, 0.5f, uint32_t(-3)},
      {-2.4, 0.5f, uint32_t(-2)}, {0.0, 1.0f, 1},       {-0.0, 1.0f, uint32_t(-1)},  // -0.0 takes the minus sign
      {3e9, 0.5f, 0x7FFFFFFFu}, {-3e9, 0.5f, 0x80000000u}, {std::numeric_limits<double>::quiet_NaN(), 0.5f, 0x80000000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    PutFloat(0x82000AD8u, c.k);
    ctx().f1.f64 = c.x;
    CallGuest(addr::ArcadeSvc_RoundToInt);
    EXPECT_EQ(ctx().r3.u32, c.expected);
  }
}

TEST_F(ArcadeFileServiceTest, TheStubsAnswerZeroAndWriteNothing) {
  for (uint32_t stub : {addr::Stub_Args4Ret0, addr::Stub_Args6Ret0}) {
    // r3 starts nonzero so that the zero afterwards must come from the routine itself.
    ctx().r3.u64 = 0x40000000u;
    ctx().r4.u64 = 0x40000010u;
    const auto before = Snapshot();
    CallGuest(stub);
    EXPECT_EQ(ctx().r3.u64, 0u);
    // Not even the stack is excepted.
    EXPECT_TRUE(before.Changes().empty());
  }
}

}  // namespace
