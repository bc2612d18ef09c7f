// The input block test on its seven flags, and the return to the front end on synthetic game state with
// every callee stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/front_end/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Checks two routines that share the game mode byte: a read-only test that says whether input is
// blocked, and the reset that takes the game back to the front end. The first set of tests writes
// flag bytes and compares the returned register. The second builds a small chain of guest objects,
// replaces the callees with recording stubs, runs the reset and then checks the call order, the
// call arguments and the words left in memory. Most of the reset's conditional work hangs on one
// word, the mode handler, being nonzero.
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kOnlineBlock = 0x83E37F7Eu, kPadGone = 0x83C27BA0u, kScriptLock = 0x83E37F80u;
constexpr uint32_t kSystemUi = 0x83E37F7Fu, kRequest = 0x83E37F7Cu, kRelease = 0x83E37F7Du;
constexpr uint32_t kErrorLevel = 0x83E37F74u;

class InputBlockTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_front_end);
  }
  // Fills r3 with a junk value first, so a routine that forgot to set its result would be caught.
  // The full 64 bits are returned, so stray upper bits fail the comparison too.
  uint64_t Blocked() {
    ctx().r3.u64 = 0xDEADBEEFu;
    CallGuest(addr::Input_IsBlocked);
    return ctx().r3.u64;
  }
};

TEST_F(InputBlockTest, OfflineRulesInTheirOrder) {
  // Each nonzero reason blocks by itself, with one exception: a request together with a release
  // gives 0. The result is normalised to 1, as the lock value 7 shows. The error level is compared
  // as a signed number, so 1 and 0x7FFFFFFF block while -1 and INT32_MIN do not.
  const struct {
    uint8_t pad, lock, system, request, release;
    int32_t error;
    uint64_t expected;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0},  {1, 0, 0, 0, 0, 0, 1},  {0, 7, 0, 0, 0, 0, 1},   {0, 0, 1, 0, 0, 0, 1},
      {0, 0, 0, 1, 0, 0, 1},  {0, 0, 0, 1, 1, 0, 0},  {0, 0, 0, 0, 1, 0, 0},   {0, 0, 0, 0, 0, 1, 1},
      {0, 0, 0, 0, 0, -1, 0}, {0, 0, 0, 0, 0, 0x7FFFFFFF, 1}, {0, 0, 0, 0, 0, INT32_MIN, 0},
  };
  // Modes on both sides of 3 follow the offline rules, so the routine has to test for equality
  // with 3 and not for a range.
  for (uint8_t mode : {0, 2, 4}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << int(mode) << " " << int(c.pad) << int(c.lock) << int(c.system)
                                      << int(c.request) << int(c.release) << " " << c.error);
      PutU8(kGameMode, mode);
      PutU8(kPadGone, c.pad);
      PutU8(kScriptLock, c.lock);
      PutU8(kSystemUi, c.system);
      PutU8(kRequest, c.request);
      PutU8(kRelease, c.release);
      PutU32(kErrorLevel, uint32_t(c.error));
      PutU8(kOnlineBlock, 1);  // not consulted offline
      const auto before = Snapshot();
      EXPECT_EQ(Blocked(), c.expected);
      // The test may be called at any point in a frame because it only reads: no flag is consumed
      // by asking.
      EXPECT_TRUE(before.Changes().empty());
    }
  }
}

TEST_F(InputBlockTest, OnlineOnlyTheOnlineByteCounts) {
  PutU8(kGameMode, 3);
  // All these would block offline, so the result 0 for an online byte of 0 shows that they are
  // ignored here.
  for (uint32_t a : {kPadGone, kScriptLock, kSystemUi, kRequest}) PutU8(a, 1);
  PutU32(kErrorLevel, 5);
  for (uint8_t v : {0, 1, 0x80, 0xFF}) {
    PutU8(kOnlineBlock, v);
    // Online the byte comes back as it is, zero-extended: 0x80 gives 128, neither 1 nor a negative
    // number. Callers can rely on zero or nonzero, not on the value 1.
    EXPECT_EQ(Blocked(), v);
  }
}

// The return to the front end.
constexpr uint32_t kScreenObjectWord = 0x83C1A880u;
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kWorkRam = 0x40000000u, kGrid = 0x41000000u;

// Gives the reset a complete set of stubbed callees and a current screen that needs no switch. No
// mode is running, nobody is signed in and no lobby is started until a test says so.
class ReturnToFrontEndTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_front_end);
    // A predictable hash made from the name's address: a name at an address ending in 84FC hashes
    // to 0x100084FC. Tests can therefore tell which name was hashed without knowing its text.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x10000000u + (c.r3.u32 & 0xFFFF); });
    // The two getters keep their real effect, loading the words at byte offsets 36 and 48, because
    // the reset follows the pointers they return.
    Stub(addr::Record_GetWord36, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32 + 0x24); });
    Stub(addr::Record_GetWord48, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32 + 0x30); });
    // Bit n of the mask stands for user n, so 0b1010 reports users 1 and 3 as signed in.
    Stub(addr::Console_XamUserGetSigninState,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (signed_in_ >> c.r3.u32) & 1; });
    Stub(addr::Lobby_IsStarted, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lobby_; });
    for (uint32_t a : {addr::CallRegisteredHook, addr::EffectSystem_Clear, addr::UI_SetNamedElementScalar,
                       addr::SoundCmd_StartSound, addr::Sdk_SetUserContext, addr::SoundVoice_Release,
                       addr::Arcade_ClearVideoRam, addr::Console_memset, addr::ActiveUser_Set,
                       addr::GameSession_Leave}) {
      Stub(a);
    }
    // The screen object, its screen list and the current screen, whose name hash is at +0x30.
    PutU32(kScreenObjectWord, 0x42000000u);
    // The walk goes from 0x42000000 through offset 0x24 to 0x42000100, through the first word
    // there to 0x42000200, and then reads the hash at offset 0x30. A break anywhere in this chain
    // would make the screen comparison meaningless.
    PutU32(0x42000000u + 0x24, 0x42000100u);
    PutU32(0x42000100u, 0x42000200u);
    PutU32(0x42000200u + 0x30, 0x100084FCu);  // the hash of the screen that needs no switch
    PutU32(0x83E09CC0u, kWorkRam);
    PutU32(0x83E09CC4u, kGrid);
    ctx().r1.u64 = kStackTop;
  }
  // Forgets earlier calls but keeps guest memory, so a second run in the same test sees what the
  // first one stored.
  void Return() {
    ClearCalls();
    CallGuest(addr::Game_ReturnToFrontEnd);
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  uint32_t signed_in_ = 0;
  uint32_t lobby_ = 0;
};

TEST_F(ReturnToFrontEndTest, WithAModeRunningEveryStepRunsInOrder) {
  PutU32(kModeHandler, 0x82200000u);
  // The index of the voice to release. Records are 28 bytes apart, so index 3 gives 0x83C2AEE8 +
  // 84 = 0x83C2AF3C.
  PutU32(0x83C2A6BCu, 3);
  PutU32(0x83C2A6C0u, 0);
  PutU8(kGameMode, 3);
  PutU8(0x83A38785u, 1);
  // A nonzero marker in every byte the reset has to clear; without it the later checks for 0 would
  // pass on untouched memory.
  for (uint32_t a : {0x83E37F59u, 0x83C132D2u, 0x83C13314u, 0x83E09DB0u, 0x83C19C28u, 0x83C19C29u, 0x83C133A9u,
                     0x83C133A8u, kWorkRam + 0x2E}) {
    PutU8(a, 0x77);
  }
  signed_in_ = 0b1010;  // users 1 and 3
  lobby_ = 0;
  Return();

  // The sign-in state is asked for users 0 to 3 in turn, and the context is set right after each
  // user who is signed in. That is why a context call follows the second and the fourth query.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{
                          addr::HashName, addr::Record_GetWord36, addr::Record_GetWord48, addr::HashName,
                          addr::CallRegisteredHook, addr::EffectSystem_Clear, addr::EffectSystem_Clear,
                          addr::UI_SetNamedElementScalar, addr::SoundCmd_StartSound,
                          addr::Console_XamUserGetSigninState, addr::Console_XamUserGetSigninState,
                          addr::Sdk_SetUserContext, addr::Console_XamUserGetSigninState,
                          addr::Console_XamUserGetSigninState, addr::Sdk_SetUserContext, addr::SoundVoice_Release,
                          addr::Arcade_ClearVideoRam, addr::Console_memset, addr::ActiveUser_Set,
                          addr::Lobby_IsStarted, addr::GameSession_Leave}));
  EXPECT_EQ(U32(0x83E38138u), 0x100084FCu);
  // Bit 0 records that the hash stored just before it has been computed; later runs look at this
  // bit and not at the hash.
  EXPECT_EQ(U32(0x83E3813Cu) & 1, 1u);
  EXPECT_EQ(U32(0x83C27564u), 0u);  // the current screen needs no switch
  EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r3(), 0x1000D4B0u);
  EXPECT_EQ(CallsTo(addr::EffectSystem_Clear)[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(CallsTo(addr::EffectSystem_Clear)[1].r3(), 0x83E37FD8u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_StartSound)[0].r3(), 0x48u);
  const auto contexts = CallsTo(addr::Sdk_SetUserContext);
  EXPECT_EQ(contexts[0].r3(), 1u);
  EXPECT_EQ(contexts[1].r3(), 3u);
  EXPECT_EQ(contexts[0].r4(), 0x8001u);
  EXPECT_EQ(contexts[0].r5(), 4u);
  EXPECT_EQ(CallsTo(addr::SoundVoice_Release)[0].r3(), 0x83C2AEE8u + 28 * 3);
  // The fill address is the pointer held at 0x83E09CC4, not a fixed one, so it must be valid
  // whenever a mode is running.
  const auto fill = CallsTo(addr::Console_memset)[0];
  EXPECT_EQ(fill.r3(), kGrid);
  EXPECT_EQ(fill.r4(), 0u);
  EXPECT_EQ(fill.r5(), 0x2000u);
  EXPECT_EQ(fill.a[0], kGrid);
  EXPECT_EQ(CallsTo(addr::ActiveUser_Set)[0].r3(), 0u);

  EXPECT_EQ(U8(0x83A3876Fu), 1u);
  EXPECT_EQ(U8(0x83E37F57u), 1u);
  for (uint32_t a : {0x83E37F59u, 0x83C132D2u, 0x83C13314u, 0x83E09DB0u, 0x83C19C28u, 0x83C19C29u, 0x83C133A9u,
                     0x83C133A8u, kWorkRam + 0x2E, kGameMode, 0x83A38785u}) {
    EXPECT_EQ(U8(a), 0u) << std::hex << a;
  }
  EXPECT_EQ(U32(0x83A2130Cu), 10u);
  EXPECT_EQ(U32(kModeHandler), 0u);
  EXPECT_EQ(U32(0x83A37C08u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83A37C0Cu), 0xFFFFFFFFu);
}

TEST_F(ReturnToFrontEndTest, WithoutAModeTheVoicesVideoMemoryAndGridAreLeftAlone) {
  // The voice index stays valid here, so the missing release can only come from the mode handler
  // being 0.
  PutU32(0x83C2A6BCu, 3);
  PutU8(kWorkRam + 0x2E, 0x77);
  PutU8(0x83C133A9u, 0x77);
  lobby_ = 1;  // a started lobby: the session is kept
  PutU32(0x42000200u + 0x30, 0x12345678u);  // a screen that needs a switch
  Return();
  EXPECT_TRUE(CallsTo(addr::SoundVoice_Release).empty());
  EXPECT_TRUE(CallsTo(addr::Arcade_ClearVideoRam).empty());
  EXPECT_TRUE(CallsTo(addr::Console_memset).empty());
  EXPECT_TRUE(CallsTo(addr::GameSession_Leave).empty());
  EXPECT_TRUE(CallsTo(addr::Sdk_SetUserContext).empty());  // nobody signed in
  EXPECT_EQ(U8(kWorkRam + 0x2E), 0x77u);
  EXPECT_EQ(U8(0x83C133A9u), 0x77u);
  EXPECT_EQ(U32(0x83C27564u), 1u);
  EXPECT_EQ(U32(0x83A2130Cu), 10u);
  EXPECT_EQ(U8(0x83E37F57u), 1u);
}

TEST_F(ReturnToFrontEndTest, TheNoSwitchNameIsHashedOnlyOnce) {
  Return();
  // The first run hashes two names: the one of the screen that needs no switch, which is then
  // kept, and the event name, which is hashed on each run.
  EXPECT_EQ(CallsTo(addr::HashName).size(), 2u);
  // Replacing the kept hash shows that it is used again and not recomputed: the current screen's
  // 0x100084FC no longer matches it, so the second run asks for a switch.
  PutU32(0x83E38138u, 0x0BADF00Du);
  Return();
  EXPECT_EQ(CallsTo(addr::HashName).size(), 1u);  // only the event name
  EXPECT_EQ(U32(0x83E38138u), 0x0BADF00Du);
  EXPECT_EQ(U32(0x83C27564u), 1u);
}

}  // namespace
