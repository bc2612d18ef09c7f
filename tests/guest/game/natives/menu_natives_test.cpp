// The sign-in requirement, the message box, the region, scene and music natives and the side readiness test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"

namespace menu_natives_test {

using namespace game_natives_test;
namespace addr = guest::addr;

// Each user has an options record of 100 bytes starting at kOptions, so user 2's begins at
// kOptions + 200.
constexpr uint32_t kActiveUser = 0x83A38770u, kOptions = 0x83C31DD8u;
constexpr uint32_t kText = 0x41500000u, kButtonText = 0x41510000u, kTitleText = 0x41520000u;

// Adds nothing to the base; it gives these tests a suite of their own and serves as the base of
// the button fixture.
class MenuNativesTest : public NativesTest {};

TEST_F(MenuNativesTest, TheSignInRequirementAnswersForTheUserItAsksAbout) {
  struct Case {
    const char* what;
    uint32_t flag, user, active, state, loaded, busy;
    uint32_t answer, asked;
    bool panel, load;
  };
  // A non-zero flag asks about the active user and zero asks about the user passed in: the last
  // case passes user 0 but asks about 3. Only 101 in the options word counts as loaded, so both 0
  // and 7 start a load. The answer then depends on whether the storage is busy afterwards: busy
  // means the load is under way and gives 1, idle gives 0.
  const Case cases[] = {
      {"no active user", 1, 0, 0xFFFFFFFFu, 2, 101, 0, 0, 0, false, false},
      {"the active user, signed out", 1, 3, 1, 0, 101, 0, 0, 1, true, false},
      {"a user loaded", 0, 2, 1, 1, 101, 0, 1, 2, false, false},
      {"a user still loading", 0, 2, 1, 2, 0, 1, 1, 2, false, true},
      {"a user whose load did not start", 1, 0, 3, 2, 7, 0, 0, 3, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU32(kActiveUser, k.active);
    // All four records get the same word, so the setup holds whichever user the case ends up
    // asking about.
    for (uint32_t u = 0; u < 4; ++u) PutU32(kOptions + 100 * u, k.loaded);
    PutU32(0x83C31F78u + 44, 0);
    Stub(addr::Console_XamUserGetSigninState, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.state; });
    Stub(addr::XamShowSigninUI);
    Stub(addr::Options_BeginLoad);
    // The sleep is stubbed so that the wait after starting a load costs no time; only its argument
    // is checked.
    Stub(addr::Console_Sleep);
    Stub(addr::OptionStorage_IsBusy, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.busy; });
    EXPECT_EQ(Script(0x8200AF8Cu, {k.flag, k.user}), k.answer);
    const auto state = CallsTo(addr::Console_XamUserGetSigninState);
    // With no active user the native must return before making any call, even the sign-in query.
    // The loop moves on here because the checks below expect exactly one query.
    if (k.active == 0xFFFFFFFFu && k.flag != 0) {
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].r3(), k.asked);
    const auto panel = CallsTo(addr::XamShowSigninUI);
    ASSERT_EQ(panel.size(), k.panel ? 1u : 0u);
    if (k.panel) {
      EXPECT_EQ(panel[0].r3(), 1u);
      EXPECT_EQ(panel[0].r4(), 0u);
    }
    EXPECT_EQ(CallsTo(addr::Options_BeginLoad).size(), k.load ? 1u : 0u);
    ASSERT_EQ(CallsTo(addr::Console_Sleep).size(), k.load ? 1u : 0u);
    if (k.load) {
      EXPECT_EQ(CallsTo(addr::Console_Sleep)[0].r3(), 100u);
      EXPECT_EQ(CallsTo(addr::OptionStorage_IsBusy)[0].r3(), 0x83C31F78u);
    }
  }
}

TEST_F(MenuNativesTest, TheMessageBoxShowsTheConvertedTextWithTheGamesTitleAndButton) {
  PutString(kText, "Hi!");
  // The stubs form a traceable chain from name to text. The button's name address 0x82008ED4 is
  // hashed to 0x82009ED4, its id is 0x9ED4 and its text lies at 0x42009ED4. The conversion
  // recognises that address and answers kButtonText; any other text becomes the title.
  Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0x1000u; });
  Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xFFFFu; });
  Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x42000000u + c.r3.u32; });
  Stub(addr::Text_ToWide, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == 0x42000000u + ((0x82008ED4u ^ 0x1000u) & 0xFFFFu) ? kButtonText : kTitleText;
  });
  std::vector<uint16_t> shown;
  uint32_t overlapped = 0;
  // The text and the stack argument are read while the call runs, because both live in guest
  // memory that may change before the recorded registers are examined. Eight arguments travel in
  // r3 to r10, so the ninth, the overlapped block, is taken from the caller's stack at r1 + 0x54.
  Stub(addr::XamShowMessageBoxUI, [&](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t i = 0; i < 4; ++i) shown.push_back(vela::Load16(m, c.r5.u32 + 2 * i));
    overlapped = vela::Load32(m, c.r1.u32 + 0x54);
    c.r3.u64 = 0x3E5;
  });
  Stub(addr::Mem_Free);
  // Filling the 28 bytes with 0xCC proves that the routine clears the whole overlapped block. It
  // ends at 0x83C27A3B, directly before the word that keeps the title pointer.
  for (uint32_t i = 0; i < 28; ++i) PutU8(0x83C27A20u + i, 0xCC);
  // The routine is called directly, without the script marshaller, so its argument has to be put
  // in r3 by hand.
  ctx().r3.u64 = kText;
  CallGuest(addr::MessageBox_ShowText);
  const auto box = CallsTo(addr::XamShowMessageBoxUI);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0].r3(), 255u);
  EXPECT_EQ(box[0].r4(), kTitleText);
  EXPECT_EQ(shown, (std::vector<uint16_t>{'H', 'i', '!', 0}));
  // The r array starts at r3, so r[3] to r[7] are registers r6 to r10: button count, button list,
  // focused button, flags and result address.
  EXPECT_EQ(uint32_t(box[0].r[3]), 1u);
  EXPECT_EQ(uint32_t(box[0].r[4]), 0x83C27A40u);
  EXPECT_EQ(uint32_t(box[0].r[5]), 0u);
  EXPECT_EQ(uint32_t(box[0].r[6]), 1u);
  EXPECT_EQ(uint32_t(box[0].r[7]), 0x83C27A18u);
  EXPECT_EQ(overlapped, 0x83C27A20u);
  // The button list has one entry, and the word passed as the list must itself hold the pointer to
  // the button text.
  EXPECT_EQ(U32(0x83C27A40u), kButtonText);
  EXPECT_EQ(U32(0x83C27A3Cu), kTitleText);
  for (uint32_t i = 0; i < 28; ++i) EXPECT_EQ(U8(0x83C27A20u + i), 0u) << i;
  const auto freed = CallsTo(addr::Mem_Free);
  // The two converted strings belong to the routine, which must release both, the button before
  // the title.
  ASSERT_EQ(freed.size(), 2u);
  EXPECT_EQ(freed[0].r3(), kButtonText);
  EXPECT_EQ(freed[1].r3(), kTitleText);
}

TEST_F(MenuNativesTest, ALongTextIsCutAtTheBoxBuffer) {
  std::string longText(300, 'x');
  PutString(kText, longText.c_str());
  Stub(addr::HashName);
  Stub(addr::StringTable_FindId);
  Stub(addr::StringTable_GetText);
  Stub(addr::Text_ToWide);
  Stub(addr::Mem_Free);
  uint32_t units = 0;
  // Counting stops at the first zero unit, so the test also depends on the cut text being
  // terminated. Of 300 characters 255 remain, followed by the zero.
  Stub(addr::XamShowMessageBoxUI, [&](vela::PPCContext& c, uint8_t* m) {
    while (vela::Load16(m, c.r5.u32 + 2 * units) != 0) ++units;
  });
  ctx().r3.u64 = kText;
  CallGuest(addr::MessageBox_ShowText);
  EXPECT_EQ(units, 255u);
}

TEST_F(MenuNativesTest, RegionSceneAndMusicNatives) {
  // 0x1FF contains all the bits of 0xFF and must still answer 0, so the region is compared as a
  // whole and not masked.
  for (uint32_t region : {0xFFu, 0x1u, 0x1FFu}) {
    Stub(addr::XGetGameRegion, [region](vela::PPCContext& c, uint8_t*) { c.r3.u64 = region; });
    EXPECT_EQ(Script(0x82009824u), region == 0xFF ? 1u : 0u) << region;
  }
  Stub(addr::SceneTree_SyncWithUIThread);
  Script(0x82009838u);
  ASSERT_EQ(CallsTo(addr::SceneTree_SyncWithUIThread).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SceneTree_SyncWithUIThread)[0].r3(), 0x847FAFB8u);
  struct Case {
    int32_t choice;
    uint32_t bank;
  };
  // The choice is clamped to 0 or 1 before it selects a bank: 5 acts as 1 and gives 38, -3 acts as
  // 0 and gives 62.
  for (const Case& k : {Case{1, 38}, Case{0, 62}, Case{5, 38}, Case{-3, 62}}) {
    Stub(addr::Arcade_ClampInt, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t(c.r3.s32 < c.r4.s32 ? c.r4.s32 : c.r3.s32 > c.r5.s32 ? c.r5.s32 : c.r3.s32);
    });
    Stub(addr::SoundBank_SwitchStream);
    Stub(addr::SoundCmd_StartSound);
    Script(0x8200AB38u, {uint32_t(k.choice)});
    // The order is part of the check: the stream is switched to the bank before the sound with the
    // same number is started.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Arcade_ClampInt, addr::SoundBank_SwitchStream,
                                                       addr::SoundCmd_StartSound}));
    EXPECT_EQ(CallsTo(addr::SoundBank_SwitchStream)[0].r3(), k.bank) << k.choice;
    EXPECT_EQ(CallsTo(addr::SoundCmd_StartSound)[0].r3(), k.bank) << k.choice;
  }
}

// The bank reload loads the bank and plays its track 60.
TEST_F(MenuNativesTest, TheBankReloadLoadsTheBankThenPlaysItsTrack) {
  Stub(addr::SoundBank_LoadBank52);
  Stub(addr::SoundCmd_StartSound);
  EXPECT_EQ(Script(0x8200AB6Cu), kHeld);
  // Loading has to come first, since the track that is started afterwards belongs to the bank
  // being loaded.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundBank_LoadBank52, addr::SoundCmd_StartSound}));
  EXPECT_EQ(CallsTo(addr::SoundCmd_StartSound)[0].r3(), 60u);
}

// The button tests: held back by the input hold byte (the active user's test only), the application object's
// menu-input bit and the UI input object's enable word; otherwise the pads asked, each press taken once.
class ButtonNativesTest : public MenuNativesTest {
 protected:
  static constexpr uint32_t kAppObject = 0x41700000u, kHolder = 0x41700100u, kInput = 0x41700200u;
  static constexpr uint32_t kButton = 0x41800010u;
  // Builds the pointer chain the button tests follow: the application object leads through offset
  // 36 to the holder, whose word at 40 carries the menu-input bit. The input object's enable word
  // is set to 1, so a test starts with input let through and switches off just what it examines.
  void SetUp() override {
    MenuNativesTest::SetUp();
    PutU32(0x83C1A880u, kAppObject);
    PutU32(kAppObject + 36, kHolder);
    PutU32(0x8480BD30u, kInput);
    PutU32(kInput + 116, 1);
  }
  // Users are numbered from 0, and -1 stands for a side or an active user that is absent.
  void Users(int32_t side0, int32_t side1, int32_t active) {
    PutU32(0x83A37C08u, uint32_t(side0));
    PutU32(0x83A37C0Cu, uint32_t(side1));
    PutU32(kActiveUser, uint32_t(active));
  }
  // The pad test answers the pad asked when it is one of the pressing pads (0 asks all four: the first).
  void Pressed(std::vector<uint32_t> pads) {
    // The pads are captured by value because the stub outlives this call and its parameter.
    Stub(addr::Input_IsButtonDownForPort, [pads](vela::PPCContext& c, uint8_t*) {
      uint32_t answer = 0;
      for (uint32_t p : pads) {
        if (c.r4.u32 == p || (c.r4.u32 == 0 && answer == 0)) answer = p;
      }
      c.r3.u64 = answer;
    });
  }
  // Lists the ports in the order they were asked, and checks on the way that each query was for
  // kButton.
  std::vector<uint32_t> PortsAsked() {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Input_IsButtonDownForPort)) {
      EXPECT_EQ(c.r3(), kButton);
      out.push_back(c.r4());
    }
    return out;
  }
};

TEST_F(ButtonNativesTest, TheActiveUsersButtonIsAskedOfTheActiveUsersPad) {
  struct Case {
    const char* what;
    uint8_t hold;
    uint32_t flags, enabled;
    int32_t active;
    std::vector<uint32_t> pressed;
    uint32_t answer;
    std::vector<uint32_t> asked;
  };
  // The port is the user number plus one, so user 2 is asked on port 3, and no active user, -1,
  // becomes port 0, which asks all pads. The answer is the pressing port. 0xF7 sets every low bit
  // except 0x8, which shows that only that bit holds input back.
  const Case cases[] = {
      {"user 2 presses on pad 3", 0, 0, 1, 2, {3}, 3, {3}},
      {"another pad presses", 0, 0, 1, 2, {1}, 0, {3}},
      {"no active user: any pad", 0, 0, 1, -1, {4}, 4, {0}},
      {"the input hold byte", 1, 0, 1, 2, {3}, 0, {}},
      {"menu input held off", 0, 0x8, 1, 2, {3}, 0, {}},
      {"other holder bits", 0, 0xF7, 1, 2, {3}, 3, {3}},
      {"UI input disabled", 0, 0, 0, 2, {3}, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU8(0x83E38488u, k.hold);
    PutU32(kHolder + 40, k.flags);
    PutU32(kInput + 116, k.enabled);
    Users(-1, -1, k.active);
    Pressed(k.pressed);
    EXPECT_EQ(Script(0x8200B040u, {kButton, 77}), k.answer);
    EXPECT_EQ(PortsAsked(), k.asked);
  }
}

TEST_F(ButtonNativesTest, AnyPlayersButtonAsksSideZeroThenSideOneThenTheActiveUser) {
  struct Case {
    const char* what;
    int32_t side0, side1, active;
    std::vector<uint32_t> pressed;
    uint32_t answer;
    std::vector<uint32_t> asked;
  };
  // Unlike the active user's test, this one answers 1 and not the port, and an absent user is
  // skipped instead of becoming port 0. Asking stops at the first press: with users 0 and 1 and
  // pad 2 pressed, ports 1 and 2 are asked and the active user is not reached.
  const Case cases[] = {
      {"users 0 and 1 play, pad 2 presses", 0, 1, 0, {2}, 1, {1, 2}},
      {"side 0's pad presses first", 0, 1, 0, {1, 2}, 1, {1}},
      {"only the active user's pad", 0, 1, 3, {4}, 1, {1, 2, 4}},
      {"nobody presses", 0, 1, 3, {}, 0, {1, 2, 4}},
      {"computer sides and no active user", -1, -1, -1, {1}, 0, {}},
      {"side 1 only", -1, 2, -1, {3}, 1, {3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Users(k.side0, k.side1, k.active);
    Pressed(k.pressed);
    EXPECT_EQ(Script(0x8200B02Cu, {kButton, 5}), k.answer);
    EXPECT_EQ(PortsAsked(), k.asked);
  }
}

TEST_F(ButtonNativesTest, AnyPlayersButtonIgnoresTheHoldByteButNotTheMenuInput) {
  Users(0, 1, 0);
  Pressed({1});
  PutU8(0x83E38488u, 1);
  // The hold byte is set, yet the press is still reported. This also shows that the setup works,
  // so the zeros that follow come from the switches changed in between.
  EXPECT_EQ(Script(0x8200B02Cu, {kButton, 0}), 1u);
  PutU32(kHolder + 40, 0x8);
  EXPECT_EQ(Script(0x8200B02Cu, {kButton, 0}), 0u);
  EXPECT_TRUE(PortsAsked().empty());
  // The menu-input bit is cleared again so that the next refusal can only come from the enable
  // word.
  PutU32(kHolder + 40, 0);
  PutU32(kInput + 116, 0);
  const auto before = Snapshot();
  EXPECT_EQ(Script(0x8200B02Cu, {kButton, 0}), 0u);
  EXPECT_TRUE(PortsAsked().empty());
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// Whether a side of the running fight still waits: online either side, in a local versus of the second rule
// set each side played by a person.
TEST_F(MenuNativesTest, ASideIsNotReadyOnlyWhileARunningFightWaitsForIt) {
  constexpr uint32_t kWorkRam = 0x41600000u, kArea = 0x41610000u;
  struct Case {
    const char* what;
    uint32_t handler, state;
    uint8_t hold, mode, rules, demo, people, ready0, ready1;
    uint32_t answer;
  };
  // Mode 3 is the online case, where either side's missing ready byte counts. In mode 0 the people
  // byte is a mask, 1 for side 0 and 2 for side 1, and only a masked side is waited for: with
  // people 1, side 1 unready still answers 0. State 2 is the running fight; any other state, the
  // hold byte or a missing handler gives 0 first.
  const Case cases[] = {
      {"online, side 1 waits", 1, 2, 0, 3, 0, 0, 0, 1, 0, 1},
      {"online, both ready", 1, 2, 0, 3, 0, 0, 0, 1, 1, 0},
      {"no mode handler", 0, 2, 0, 3, 0, 0, 0, 0, 0, 0},
      {"not fighting", 1, 3, 0, 3, 0, 0, 0, 0, 0, 0},
      {"held", 1, 2, 1, 3, 0, 0, 0, 0, 0, 0},
      {"local versus, a person on side 0 waits", 1, 2, 0, 0, 1, 0, 1, 0, 1, 1},
      {"local versus, the computer's side waits", 1, 2, 0, 0, 1, 0, 1, 1, 0, 0},
      {"local versus, a person on side 1 waits", 1, 2, 0, 0, 1, 0, 2, 1, 0, 1},
      {"local versus, first rule set", 1, 2, 0, 0, 0, 0, 3, 0, 0, 0},
      {"local versus in the demonstration", 1, 2, 0, 0, 1, 1, 3, 0, 0, 0},
      {"a two-player versus", 1, 2, 0, 1, 1, 0, 3, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU32(0x83C1A820u, k.handler);
    PutU32(0x83A2130Cu, k.state);
    PutU8(0x83A2D05Au, k.hold);
    PutU8(0x83CA294Fu, k.mode);
    PutU8(0x83A3876Du, k.rules);
    // The demonstration and people bytes are reached through pointer words, so each pointer is
    // stored along with the byte behind it.
    PutU32(0x83E09CC0u, kWorkRam);
    PutU8(kWorkRam + 0x5C66, k.demo);
    PutU32(0x83CD52DCu, kArea);
    PutU8(kArea + 0x3A2, k.people);
    PutU8(0x83C1A2E0u, k.ready0);
    PutU8(0x83C1A2E1u, k.ready1);
    EXPECT_EQ(Run(addr::Match_IsSideNotReady), k.answer);
  }
}

}  // namespace menu_natives_test
