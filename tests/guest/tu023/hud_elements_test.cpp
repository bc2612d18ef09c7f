// The Title Update's HUD native in image B: the screen-stack repair in front (the screen named at 0x820087CC
// popped with everything above it and the other screen pushed, only while it is on the stack), then both
// sides' set-up, the move texts unless the game mode is 5, and the element table at the Title Update's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/game/natives/routines.h"
#include "guest/tu023/interface/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// In the second test the table is one word for the stack object followed by 27 element words.
// kRoot and kStack are made-up object addresses that the stubs hand out.
constexpr uint32_t kTableB = 0x83C278E0u, kModeWord = 0x83A2130Cu, kRoot = 0x40100000u, kStack = 0x40200000u;
constexpr uint32_t kRemovedId = 0x1111u, kPushedId = 0x2222u;

// Each callee is a stub that records its call, so the tests judge the routine by the order of its
// calls, their r3 and the words it writes.
class HudElementsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The scope comes before the stubs because B() is given no image and so depends on the one in
    // force.
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_interface_image_b);
    // A name address other than these two hashes to 0, so a wrong name shows up as a wrong id in
    // the stack calls.
    Stub(B(addr::HashName), [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == 0x820087CCu ? kRemovedId : c.r3.u32 == 0x82009810u ? kPushedId : 0;
    });
    Stub(B(addr::ScreenStack_Contains), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = on_stack_ ? 1 : 0; });
    Stub(B(addr::GetGameGlobal847FAF4C), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRoot; });
    // Only kRoot leads to kStack, so finding kStack in the table proves that the global's result
    // was passed on.
    Stub(B(addr::UIObject_GetField136), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kRoot ? kStack : 0; });
    // Every other hash is found, at an address made from it.
    Stub(B(addr::UIObject_FindChild), [](vela::PPCContext& c, uint8_t*) {
      // The low 20 bits of the hash are kept: 0x37B529F2 is found at 0x500529F2. The one hash that
      // is not found gives 0.
      c.r3.u64 = c.r4.u32 == 0x4E06090Eu ? 0 : 0x50000000u | (c.r4.u32 & 0xFFFFFu);
    });
    for (uint32_t a : {addr::ScreenStack_PopUntil, addr::ScreenStack_PopTop, addr::ScreenStack_PushById,
                       addr::Hud_SetupSide, addr::MoveName_SetKeys, addr::MoveList_PrepareTexts,
                       addr::MoveList_SetTexts, addr::HudNative_UpdateFightHud}) {
      Stub(B(a));
    }
  }
  void TearDown() override {
    // Left to the destructor, the scope would outlive the base class's TearDown.
    scope_.reset();
    GuestTest::TearDown();
  }
  static uint32_t B(uint32_t release) { return guest::CodeAddressInImage(release); }
  void Run() {
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallGuest(addr_b::HudElements_Init);
  }
  // The element lookups are left out, so the expected lists hold just the steps around them, in
  // call order.
  std::vector<uint32_t> Seen() const {
    std::vector<uint32_t> out;
    for (uint32_t t : Targets(Calls())) {
      if (t != B(addr::UIObject_FindChild)) out.push_back(t);
    }
    return out;
  }
  bool on_stack_ = false;
  std::unique_ptr<ImageScope> scope_;
};

TEST_F(HudElementsTest, TheScreenIsReplacedOnlyWhileItIsOnTheStack) {
  // These calls follow in both runs, whether or not the screen was replaced; the two Hud_SetupSide
  // entries are the two sides.
  const std::vector<uint32_t> rest = {B(addr::Hud_SetupSide),        B(addr::Hud_SetupSide),
                                      B(addr::MoveName_SetKeys),     B(addr::MoveList_PrepareTexts),
                                      B(addr::MoveList_SetTexts),    B(addr::GetGameGlobal847FAF4C),
                                      B(addr::UIObject_GetField136), B(addr::HudNative_UpdateFightHud)};
  PutU32(kModeWord, 1);
  on_stack_ = true;
  Run();
  // HashName appears twice, for the removed name and then for the pushed one. PopUntil and PopTop
  // both come before the push.
  std::vector<uint32_t> expected = {B(addr::HashName), B(addr::ScreenStack_Contains), B(addr::ScreenStack_PopUntil),
                                    B(addr::ScreenStack_PopTop), B(addr::HashName), B(addr::ScreenStack_PushById)};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Seen(), expected);
  EXPECT_EQ(CallsTo(B(addr::ScreenStack_Contains))[0].r3(), kRemovedId);
  EXPECT_EQ(CallsTo(B(addr::ScreenStack_PopUntil))[0].r3(), kRemovedId);
  EXPECT_EQ(CallsTo(B(addr::ScreenStack_PushById))[0].r3(), kPushedId);

  on_stack_ = false;
  Run();
  // With the screen absent, the second name is not even hashed.
  expected = {B(addr::HashName), B(addr::ScreenStack_Contains)};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Seen(), expected);
}

TEST_F(HudElementsTest, TheTableIsFilledAtTheTitleUpdatesPlaceEvenWithoutMoveTexts) {
  PutU32(kModeWord, 5);
  // The filler is not zero, so the element that is not found must have its 0 written.
  for (uint32_t i = 0; i < 28; ++i) PutU32(kTableB + 4 * i, 0xDEADBEEFu);
  Run();
  EXPECT_TRUE(CallsTo(B(addr::MoveList_PrepareTexts)).empty());
  EXPECT_TRUE(CallsTo(B(addr::MoveList_SetTexts)).empty());
  EXPECT_EQ(U32(kTableB), kStack);
  const uint32_t hashes[] = {0x37B529F2, 0xD7E46F0F, 0x74068F03, 0xD5B6EC08, 0x4CBFBDB2, 0x3BB88D24, 0xA5DC1887,
                             0x4E06090E, 0x4D7E2243, 0xAEA86EEB, 0x37A13F51, 0x40A60FC7, 0xDEC29A64, 0x9800AF13,
                             0x72867271, 0x7C4316B7, 0x6D3E7CCE, 0xE384CFDA, 0xF2F9A5A3, 0x71273689, 0x9A108D8A,
                             0xA2852EC7, 0xE4B1F321, 0x3B6748C6, 0x4B18BEEB, 0x360C5D3D, 0x56AECEBE};
  // Element i lies one word further on, after the stack object: i = 7, the missing hash, is
  // checked at kTableB + 32.
  for (uint32_t i = 0; i < 27; ++i) {
    const uint32_t want = hashes[i] == 0x4E06090Eu ? 0 : 0x50000000u | (hashes[i] & 0xFFFFFu);
    EXPECT_EQ(U32(kTableB + 4 + 4 * i), want) << i;
  }
  for (const auto& c : CallsTo(B(addr::UIObject_FindChild))) EXPECT_EQ(c.r3(), kStack);
  // The HUD update has to be the last call, after all the element lookups.
  EXPECT_EQ(Calls().back().target, B(addr::HudNative_UpdateFightHud));
}

}  // namespace
