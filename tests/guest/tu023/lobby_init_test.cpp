// The Title Update's start-up of the online lobby, on synthetic memory in image B: the Title Update's event
// handler handed to the lobby layer, the slot records' textures and buffers at the 616-byte stride from +0x1C0,
// the sides' records, the 56-byte per-view records, the local slot record marked not loaded, the online-ready
// byte, and the user contexts of the signed-in users.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "guest/core/image.h"
#include "guest/tu023/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kSlotRecordsB = 0x83C23DC8u, kSideRecordsB = 0x83C23690u, kLocalCopyB = 0x83C23B60u,
                   kViewRecordsB = 0x83C31B80u, kOnlineReadyB = 0x83C25134u;
constexpr uint32_t kEventHandlerB = 0x823C49E8u;
constexpr uint32_t kTaskListB = 0x823BCD60u, kSocketsB = 0x824186E0u, kManagerB = 0x82423058u,
                   kHandlerB = 0x8241EC20u, kOptionsB = 0x824209D8u, kPumpB = 0x82420A60u,
                   kLayerObjectB = 0x823BD108u, kTextureB = 0x823FE638u, kAllocB = 0x8242E368u,
                   kSigninB = 0x839C3C30u, kContextB = 0x839C3B88u;

class LobbyInitTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_lobby_image_b);
    for (const uint32_t a : {kTaskListB, kSocketsB, kManagerB, kHandlerB, kOptionsB, kPumpB, kLayerObjectB,
                             kContextB}) {
      Stub(a);
    }
    Stub(kTextureB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x61000000u + 0x100 * textures_++; });
    Stub(kAllocB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x62000000u + 16 * blocks_++; });
    Stub(kSigninB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (signed_in_ >> c.r3.u32) & 1; });
    // Everything the start-up clears starts dirty.
    vela::GuestFill(base(), kSideRecordsB, 0xEE, 2 * 616 + 616 + 8 * 616);
    vela::GuestFill(base(), kViewRecordsB, 0xEE, 4 * 56);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  void Run() { CallGuest(guest::addr_b::GameLobby_Init); }

  uint32_t textures_ = 0, blocks_ = 0, signed_in_ = 0;

 private:
  std::unique_ptr<ImageScope> scope_;
};

TEST_F(LobbyInitTest, TheRecordsAreSetUpAtTheTitleUpdatesStrides) {
  Run();
  uint32_t block = 0;
  for (uint32_t s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    const uint32_t record = kSlotRecordsB + 616 * s;
    EXPECT_EQ(U32(record + 4), 0x61000000u + 0x100 * s);
    for (uint32_t j = 0; j < 34; ++j) EXPECT_EQ(U32(record + 0x1C0 + 4 * j), 0x62000000u + 16 * block++);
    // The field before the pointers is the Title Update's own and is not set here.
    EXPECT_EQ(U32(record + 0x1BC), 0xEEEEEEEEu);
  }
  EXPECT_EQ(U8(kLocalCopyB + 1), 0u);
  EXPECT_EQ(U8(kLocalCopyB), 0xEEu);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const uint32_t record = kSideRecordsB + 616 * i;
    EXPECT_EQ(U32(record + 4), 0u);
    for (uint32_t j = 0; j < 34; ++j) EXPECT_EQ(U32(record + 0x1C0 + 4 * j), 0x62000000u + 16 * block++);
  }
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(U32(kViewRecordsB + 56 * v), 0u);
    EXPECT_EQ(U32(kViewRecordsB + 56 * v + 4), 0xEEEEEEEEu);
  }
  EXPECT_EQ(textures_, 8u);
  EXPECT_EQ(CallsTo(kLayerObjectB).size(), 1u);
  EXPECT_EQ(U8(kOnlineReadyB), 1u);
}

// The lobby layer gets the Title Update's own event handler, which stands in image B's table.
TEST_F(LobbyInitTest, TheTitleUpdatesEventHandlerIsRegistered) {
  Run();
  const auto handlers = CallsTo(kHandlerB);
  ASSERT_EQ(handlers.size(), 1u);
  EXPECT_EQ(handlers[0].r[0], kEventHandlerB);
  EXPECT_EQ(kEventHandlerB, guest::addr_b::GameLobby_HandleEvent);
  EXPECT_NE(vela::LookupFunction(base(), kEventHandlerB), nullptr);
  EXPECT_EQ(guest::ImageBCodeMisses(), 0u);
}

// Only the signed-in users get the user context.
TEST_F(LobbyInitTest, SignedInUsersGetTheirContext) {
  for (const uint32_t mask : {0u, 0b1010u, 0b1111u}) {
    SCOPED_TRACE(mask);
    ClearCalls();
    signed_in_ = mask;
    Run();
    const auto contexts = CallsTo(kContextB);
    uint32_t expected = 0;
    for (uint32_t u = 0; u < 4; ++u) {
      if (((mask >> u) & 1) == 0) continue;
      ASSERT_LT(expected, contexts.size());
      EXPECT_EQ(contexts[expected].r[0], u);
      EXPECT_EQ(contexts[expected].r[1], 0x8001u);
      EXPECT_EQ(contexts[expected].r[2], 2u);
      ++expected;
    }
    EXPECT_EQ(contexts.size(), expected);
  }
}

}  // namespace
