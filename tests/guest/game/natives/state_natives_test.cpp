// The small state natives, called as the scripts call them, through the registry and the marshaller.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// Calls natives by the address of their script name through Script, or by guest address through
// Run, and checks both the value handed back and what changed in guest memory. A test first puts
// known words into the globals, then takes a Snapshot, so that its own writes do not count as
// changes. ChangesOutside gets the ranges a call may touch, and an empty result proves that
// nothing else was written. Calls() covers the latest run only, so it has to be read before the
// next one.
constexpr uint32_t kActiveUser = 0x83A38770u, kEdit = 0x83C31C48u, kDisplayMode = 0x83E37F68u;

class StateNativesTest : public NativesTest {
 protected:
  // Filled by the stub while the popup call is running. The guest byte is back to 0 once the
  // native returns, so a check made afterwards could not see that it had been 1.
  uint8_t showing_ = 0;
};

TEST_F(StateNativesTest, GettersReturnTheirWordAndSettersStoreTheArgument) {
  struct Case {
    uint32_t name, global;
  };
  const Case getters[] = {
      {0x8200AEF4u, 0x83C27564u}, {0x8200B098u, 0x83E37F74u}, {0x8200ABF4u, 0x83C24DACu}, {0x8200A808u, 0x83A3862Cu},
      {0x8200A720u, 0x83A38630u}, {0x8200A5A4u, 0x83A38640u}, {0x8200A574u, 0x83A38644u}, {0x8200A398u, 0x83A38658u},
      {0x8200A1FCu, 0x83A3865Cu}, {0x8200A310u, 0x83A3866Cu}, {0x8200A2BCu, 0x83A38674u}, {0x8200AAB4u, 0x83C24DA4u},
  };
  for (const Case& k : getters) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name);
    // The low half of the value repeats the low half of the address, so 0x83C27564 holds
    // 0xFEDC7564. No two getters share a value, and one that reads another's word fails.
    PutU32(k.global, 0xFEDC0000u + (k.global & 0xFFFF));
    const auto before = Snapshot();
    EXPECT_EQ(Script(k.name), 0xFEDC0000u + (k.global & 0xFFFF));
    EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  }
  const Case setters[] = {{0x8200B0C8u, 0x83C27560u}, {0x8200B0D8u, 0x83C2755Cu}, {0x8200ABACu, 0x83C275E0u}};
  for (const Case& k : setters) {
    SCOPED_TRACE(testing::Message() << std::hex << "name 0x" << k.name);
    const auto before = Snapshot();
    // The argument has its top bit set, so a setter that narrowed or masked it would fail the
    // check of the stored word.
    EXPECT_EQ(Script(k.name, {0x80000007u}), kHeld);  // no result: the cell keeps its value
    EXPECT_EQ(U32(k.global), 0x80000007u);
    EXPECT_TRUE(
        before.ChangesOutside({{kCell, 4}, {k.global, 4}, {kBlock, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
  }
  // The two getters and the title buffer that the registrar has no names for, called directly.
  PutU32(0x83C27560u, 11);
  // Differs from the 11 in the other word, so getters that were swapped would be caught.
  PutU32(0x83C2755Cu, 12);
  EXPECT_EQ(Run(addr::ScriptVar_GetA), 11u);
  EXPECT_EQ(Run(addr::ScriptVar_GetB), 12u);
  EXPECT_EQ(Run(addr::ErrorNative_GetTitleBuffer), 0x83E37ED0u);
}

TEST_F(StateNativesTest, TheMessageBufferIsTheSameAddressWhateverItHolds) {
  EXPECT_EQ(Script(0x8200B070u), 0x83E37CD0u);
  PutString(0x83E37CD0u, "a message");
  EXPECT_EQ(Script(0x8200B070u), 0x83E37CD0u);
}

TEST_F(StateNativesTest, OnlineZoneNormalisesAndToggleAndClearStoreTheirRule) {
  for (uint32_t arg : {7u, 1u, 0x100u, 0u}) {
    // Neither 0 nor 1, so both results prove that the byte was written. The argument 0x100 has a
    // zero low byte: storing just that byte would give 0 where 1 is expected.
    PutU8(0x83E37F5Au, 0x55);
    Script(0x8200B054u, {arg});
    EXPECT_EQ(U8(0x83E37F5Au), arg != 0 ? 1 : 0) << arg;
  }
  // Zero becomes 1 and the other values become 0. The cases 2 and 5 rule out flipping the low bit,
  // which would give 3 and 4.
  for (const auto& [from, to] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 0}, {2, 0}, {5, 0}}) {
    PutU32(0x83A38650u, from);
    EXPECT_EQ(Script(0x8200A510u), kHeld);
    EXPECT_EQ(U32(0x83A38650u), to) << from;
  }
  PutU8(0x83E37F80u, 9);
  Script(0x8200AEE4u);
  EXPECT_EQ(U8(0x83E37F80u), 0);
}

TEST_F(StateNativesTest, SettingsWordsOfTheActiveUser) {
  PutU32(kActiveUser, 2);
  // User 2's settings start 200 bytes in, at 100 bytes a user, and 0x60 is the last word of those
  // 100 bytes.
  PutU32(kEdit + 200 + 0x60, 0x1234);
  EXPECT_EQ(Script(0x8200AE10u), 0x1234u);
  PutU32(kEdit + 200 + 0x58, 0);
  PutU32(kDisplayMode, 0);
  for (uint32_t name : {0x82009860u, 0x8200984Cu}) {  // either name
    Script(name);
    EXPECT_EQ(U32(kEdit + 200 + 0x58), 1u);
    // The toggle writes the new value to the user's settings and to the display mode word, and the
    // two have to stay equal.
    EXPECT_EQ(U32(kDisplayMode), 1u);
    Script(name);
    EXPECT_EQ(U32(kEdit + 200 + 0x58), 0u);
    EXPECT_EQ(U32(kDisplayMode), 0u);
  }
  // A stored 7 counts as on, so the toggle gives 0 and not 6.
  PutU32(kEdit + 200 + 0x58, 7);
  Script(0x82009860u);
  EXPECT_EQ(U32(kEdit + 200 + 0x58), 0u);

  // Without an active user both leave everything alone; the getter gives 0.
  PutU32(kActiveUser, 0xFFFFFFFFu);
  const auto before = Snapshot();
  EXPECT_EQ(Script(0x8200AE10u), 0u);
  Script(0x82009860u);
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(StateNativesTest, SettingThePopupFlagShowsThePopupAndClearsTheInputBlock) {
  // Reads the byte at the moment of the call, which proves that it is raised before the popup is
  // shown and lowered after.
  Stub(addr::ErrorPopup_Show, [this](vela::PPCContext&, uint8_t*) { showing_ = U8(0x83C275D9u); });
  PutU8(0x83E37F80u, 1);
  ctx().r3.u64 = 3;
  Run(addr::ErrorNative_SetPopupFlag, {3});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ErrorPopup_Show}));
  EXPECT_EQ(showing_, 1);
  EXPECT_EQ(U8(0x83C275D9u), 0);
  EXPECT_EQ(U32(0x83C27564u), 3u);
  EXPECT_EQ(U8(0x83E37F80u), 0);
  // Set again, so that the zero flag is shown to clear this byte too, though it shows no popup.
  PutU8(0x83E37F80u, 1);
  Run(addr::ErrorNative_SetPopupFlag, {0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(0x83C27564u), 0u);
  EXPECT_EQ(U8(0x83E37F80u), 0);
}

// The first argument is the address of the word, not its value. With 0x00010100 stored, the mask
// 0x100 hits and gives 1 rather than the masked 0x100. The mask 0x0E00FF lies around the two set
// bits and gives 0, as does an empty mask.
TEST_F(StateNativesTest, FlagsTestMask) {
  PutU32(0x40800000u, 0x00010100u);
  EXPECT_EQ(Run(addr::Flags_TestMask, {0x40800000u, 0x100}), 1u);
  EXPECT_EQ(Run(addr::Flags_TestMask, {0x40800000u, 0x0E00FF}), 0u);
  EXPECT_EQ(Run(addr::Flags_TestMask, {0x40800000u, 0}), 0u);
}

}  // namespace
