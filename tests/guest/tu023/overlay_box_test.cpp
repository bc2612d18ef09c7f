// The Title Update's start-up overlay box in image B on a synthetic record: the box from the display and the
// row height at the Title Update's places, the float constant and text block of image B, and the new flag
// byte at +0x58 cleared last with nothing written past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "guest/core/image.h"
#include "guest/startup/memory_use/routines.h"
#include "guest/tu023/interface/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
namespace addr = guest::addr;

// Image B addresses of the box record, of the text block handed to MemSections_Init and of the
// float copied into the box.
constexpr uint32_t kBoxB = 0x83E38980u, kTextBlockB = 0x83E38780u, kFloatB = 0x82059EB4u;

// Runs the routine with image B selected and its callees stubbed, so that what lands in the record
// comes from the routine itself or from the patterns the stubs write.
class OverlayBoxTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The image has to be selected before the stubs below, because B() translates each release
    // address for the image in force at the time of the call.
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_interface_image_b);
    // Writes four recognisable words, C0C0C0C0 to C0C0C0C3, at the destination in r3, so the check
    // at +0x30 can tell that the vector arrived.
    Stub(B(addr::Vec_StoreVector), [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 4; ++i) vela::Store32(b, c.r3.u32 + 4 * i, 0xC0C0C0C0u + i);
    });
    // This one really copies its 16 bytes; a stub that did nothing could lose the pattern on its
    // way to the record.
    Stub(B(addr::Vec4Copy), [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, 16); });
    Stub(B(addr::SetGameGlobal847D2D88));
    Stub(B(addr::MemSections_Init));
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  static uint32_t B(uint32_t release) { return guest::CodeAddressInImage(release); }
  std::unique_ptr<ImageScope> scope_;
};

// Width is display / 4, height is 26 * row, and each corner is (display - box) / 2. For 1280x720
// with row 20 that gives 320, 520, (1280 - 320) / 2 = 480 and (720 - 520) / 2 = 100.
TEST_F(OverlayBoxTest, BoxIsAQuarterOfTheDisplayWideAnd26RowsHighCentred) {
  const struct {
    int32_t width, height, row;
    int32_t box_w, box_h, left, top;
  } cases[] = {
      {1280, 720, 20, 320, 520, 480, 100},
      {1366, 768, 20, 341, 520, 512, 124},  // 1366 / 4 and 1025 / 2 round toward zero
      {-6, 0, 1, -1, 26, -2, -13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    ClearCalls();
    // Sign-extended to 64 bits, so a negative width fills the whole register.
    Stub(B(addr::Display_GetModeWordA), [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(c.width)); });
    Stub(B(addr::Display_GetModeWordB), [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(c.height)); });
    Stub(B(addr::GetGameGlobal83E5EE14), [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint32_t(c.row); });
    // A non-zero fill makes each expected zero below prove a write, and leaves +0x59 to +0x5F as a
    // guard area.
    for (uint32_t i = 0; i < 0x60; ++i) PutU8(kBoxB + i, 0x5A);
    PutFloat(kFloatB, 0.25f);
    ctx().r1.u64 = kStackTop;
    CallWith(guest::addr_b::OverlayBox_Init, {kBoxB});

    EXPECT_EQ(int32_t(U32(kBoxB + 0x20)), c.box_w);
    EXPECT_EQ(int32_t(U32(kBoxB + 0x24)), c.box_h);
    EXPECT_EQ(int32_t(U32(kBoxB + 0x18)), c.left);
    EXPECT_EQ(int32_t(U32(kBoxB + 0x1C)), c.top);
    for (uint32_t at : {0x00u, 0x04u, 0x2Cu, 0x54u}) EXPECT_EQ(U32(kBoxB + at), 0u) << at;
    EXPECT_EQ(U32(kBoxB + 0x28), 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kBoxB + 0x30 + 4 * i), 0xC0C0C0C0u + i);
    for (uint32_t at : {0x44u, 0x48u, 0x4Cu}) EXPECT_EQ(Float(kBoxB + at), 0.25f) << at;
    EXPECT_EQ(U32(kBoxB + 0x50), 2u);
    EXPECT_EQ(U8(kBoxB + 0x58), 0);
    for (uint32_t at = 0x59; at < 0x60; ++at) EXPECT_EQ(U8(kBoxB + at), 0x5A) << at;
    ASSERT_EQ(CallsTo(B(addr::MemSections_Init)).size(), 1u);
    EXPECT_EQ(CallsTo(B(addr::MemSections_Init))[0].r3(), kTextBlockB);
  }
}

// The counterpart in image A: the release routine runs on its own record and must leave the byte
// at +0x58 alone.
TEST_F(OverlayBoxTest, TheReleasePanelLeavesByte58AsItWasInImageA) {
  // Overrides the image B scope from SetUp until the test body ends, which is before TearDown
  // releases the outer one.
  ImageScope release(guest::Image::Base013);
  InstallTable(guest::routine_lists::startup_memory_use);
  for (uint32_t a : {addr::Vec_StoreVector, addr::Vec4Copy, addr::SetGameGlobal847D2D88, addr::MemSections_Init,
                     addr::Display_GetModeWordA, addr::Display_GetModeWordB, addr::GetGameGlobal83E5EE14}) {
    Stub(a);
  }
  constexpr uint32_t kBoxA = 0x83E38460u;
  PutU8(kBoxA + 0x58, 0x5A);
  ctx().r1.u64 = kStackTop;
  CallWith(addr::MemPanel_Init, {kBoxA});
  EXPECT_EQ(U8(kBoxA + 0x58), 0x5A);
  // Shows that the routine did run, so the untouched byte above is not the result of a call that
  // did nothing.
  EXPECT_EQ(U32(kBoxA + 0x50), 2u);
}

}  // namespace
