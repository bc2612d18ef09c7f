/*
 * Runs the identity hooks against the fake online service, once for each of the two game images.
 * Call loads the guest registers, invokes a hook with Console as the function it may fall back on,
 * and returns r3, so 0x21 shows that the console's answer came through. Results that go to memory
 * are read back from kOut. SetUp signs Live in with no active user chosen; a case that changes
 * either has to set it itself.
 */
#include "src/player_match_hook/identity_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/vela/cvar.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace identity_hooks_test {
namespace {

namespace pm = pugil::player_match;

// The console's answer: a value no hook gives itself, and a mark in the record it fills.
int g_console_calls = 0;
// The mark goes 16 bytes into the record, so the result word at its start stays as the hook left
// it.
void Console(vela::PPCContext& ctx, uint8_t* base) {
  ++g_console_calls;
  if (ctx.r5.u32 != 0 && ctx.r5.u32 >= 0x40000000u) vela::Store32(base, ctx.r5.u32 + 16, 0xC0DE);
  ctx.r3.u64 = 0x21;
}

// Must be at least 0x40000000, or Console leaves no mark in the record.
constexpr uint32_t kOut = 0x40030000u;

class IdentityHooksTest : public pugil::testing::PlayerMatchGuestTest,
                          public ::testing::WithParamInterface<const pm::IdentityImage*> {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    // The name has 20 letters on purpose, more than the 15 the sign-in record can carry.
    service_.live = {true, "account-7", "ABCDEFGHIJKLMNOPQRST"};
    PutU32(image().active_user_word, 0xFFFFFFFFu);
    g_console_calls = 0;
  }
  void TearDown() override {
    PlayerMatchGuestTest::TearDown();
  }
  const pm::IdentityImage& image() const { return *GetParam(); }
  // Arguments left out are loaded as 0, so no register value from an earlier call reaches the
  // hook.
  template <typename Hook>
  uint32_t Call(Hook hook, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    ctx().r5.u64 = r5;
    hook(ctx(), base(), image(), &Console);
    return ctx().r3.u32;
  }
  void LiveOff() { service_.live.signed_in = false; }
};

TEST_P(IdentityHooksTest, SigninStateAnswersForTheActiveUser) {
  struct Case {
    const char* label;
    uint32_t active_word, user;
    bool live;
    uint32_t state;
  };
  // 2 is the hook's own answer. With no active user the hook assumes user 0, so user 1 is someone
  // else and goes to the console.
  const Case cases[] = {
      {"no active user counts as user 0", 0xFFFFFFFFu, 0, true, 2},
      {"another user", 0xFFFFFFFFu, 1, true, 0x21},
      {"active user 3", 3, 3, true, 2},
      {"Live inactive", 0, 0, false, 0x21},
  };
  for (const Case& c : cases) {
    PutU32(image().active_user_word, c.active_word);
    service_.live.signed_in = c.live;
    EXPECT_EQ(Call(pm::LiveSigninStateHook, c.user), c.state) << c.label;
    // The index is updated whoever answers: the last case turns it from 3 back to 0 although Live
    // is off. A word of 4 or more, such as 0xFFFFFFFF, is stored as 0.
    EXPECT_EQ(pm::LiveUserIndex().load(), c.active_word < 4 ? c.active_word : 0u) << c.label;
  }
}

TEST_P(IdentityHooksTest, EveryPrivilegeIsGrantedWhileLiveIsActive) {
  struct Case {
    uint32_t user;
    bool live;
    bool granted;
  };
  const Case cases[] = {{0, true, true}, {255, true, true}, {4, true, false}, {0, false, false}};
  for (const Case& c : cases) {
    // The cases share one result word, so a 1 left by the case before would hide a missing write.
    PutU32(kOut, 0);
    service_.live.signed_in = c.live;
    const uint32_t r3 = Call(pm::LivePrivilegeHook, c.user, 254, kOut);
    EXPECT_EQ(r3, c.granted ? 0u : 0x21u) << c.user;
    EXPECT_EQ(U32(kOut), c.granted ? 1u : 0u) << c.user;
  }
  EXPECT_EQ(Call(pm::LivePrivilegeHook, 0, 254, 0), 0x21u);  // no result pointer
}

TEST_P(IdentityHooksTest, SigninInfoCarriesTheVirtualXuidAndTheNameCutTo15Bytes) {
  // Filling the record first makes bytes that nobody writes visible, such as the word at offset
  // 20.
  PutBytes(kOut, std::vector<uint8_t>(40, 0xEE));
  EXPECT_EQ(Call(pm::LiveSigninInfoHook, 0, 0, kOut), 0u);
  EXPECT_EQ(U64(kOut), pm::VirtualXuid("account-7"));
  EXPECT_EQ(U32(kOut + 8), 1u);
  EXPECT_EQ(U32(kOut + 12), 2u);
  EXPECT_EQ(U32(kOut + 16), 0xC0DEu);  // the console's guest number stays
  EXPECT_EQ(U32(kOut + 20), 0xEEEEEEEEu);
  // The name field runs from 24 to 40. 15 letters leave its last byte for the terminator.
  EXPECT_EQ(String(kOut + 24), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(g_console_calls, 1);
  EXPECT_EQ(Call(pm::LiveSigninInfoHook, 0, 0, 0), 0x21u);
  EXPECT_EQ(Call(pm::LiveSigninInfoHook, 2, 0, kOut), 0x21u);
}

TEST_P(IdentityHooksTest, XuidAndTitleAddressAreTheVirtualOnes) {
  EXPECT_EQ(Call(pm::LiveXuidHook, 0, kOut), 0u);
  EXPECT_EQ(U64(kOut), pm::VirtualXuid("account-7"));
  EXPECT_EQ(Call(pm::LiveXuidHook, 1, kOut), 0x21u);
  EXPECT_EQ(Call(pm::LiveXuidHook, 0, 0), 0x21u);

  PutBytes(kOut, std::vector<uint8_t>(36, 0xEE));
  // The console's result is kept and one bit added: 0x21 | 0x80 is 0xA1. With Live off, below, the
  // bit is absent.
  EXPECT_EQ(Call(pm::LiveXnAddrHook, kOut), 0x21u | 0x80u);
  // Expected bytes start as 0 and guest bytes as 0xEE, so a byte the hook leaves unwritten shows
  // up as a difference.
  std::vector<uint8_t> expected(36);
  pm::WriteVirtualNetworkAddress(expected.data(), pm::VirtualXuid("account-7"));
  EXPECT_EQ(Bytes(kOut, 36), expected);
  LiveOff();
  EXPECT_EQ(Call(pm::LiveXnAddrHook, kOut), 0x21u);
}

// Guest addresses such as active_user_word come from the image, so the tests take it as their
// parameter.
const pm::IdentityImage* const kImages[] = {&pm::kIdentityBase013, &pm::kIdentityTu023};
INSTANTIATE_TEST_SUITE_P(BothImages, IdentityHooksTest, ::testing::ValuesIn(kImages),
                         ::pugil::testing::BothImagesName());

}  // namespace
}  // namespace identity_hooks_test
