// The game mode, versus menu command, profile difficulty and fight set-up natives, called as the scripts call
// them.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/console/live/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"

namespace versus_setup_natives_test {

using namespace game_natives_test;
namespace addr = guest::addr;

// The user index in kActiveUser is the one the profile read must pass on.
constexpr uint32_t kGameMode = 0x83CA294Fu, kActiveUser = 0x83A38770u;
// kSetting, kWorkArea and kWorkRam are places these tests choose. The natives reach them through
// pointer words, so a test has to store the address in the matching word first.
constexpr uint32_t kProfileSize = 0x83C275F8u, kProfileResult = 0x83C27600u, kSetting = 0x41400000u;
constexpr uint32_t kWorkAreaWord = 0x83CD52DCu, kWorkArea = 0x41410000u;
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRam = 0x41420000u;

class VersusSetupNativesTest : public NativesTest {};

TEST_F(VersusSetupNativesTest, TheModeIsStoredUpToThreeAndAnsweredSignExtended) {
  struct Case {
    uint32_t arg;
    uint8_t before, after;
  };
  // The limit is a signed compare. 4 and 0x7FFFFFFF are above 3 and leave the old 1 in place, but
  // 0xFFFFFFFE is -2, passes, and its low byte 0xFE is stored.
  const Case cases[] = {{0, 9, 0}, {3, 0, 3}, {4, 1, 1}, {0x7FFFFFFFu, 1, 1}, {0xFFFFFFFEu, 1, 0xFE}};
  for (const Case& k : cases) {
    PutU8(kGameMode, k.before);
    Script(0x8200ADF4u, {k.arg});
    EXPECT_EQ(U8(kGameMode), k.after) << k.arg;
  }
  // 0x83 has its top bit set, so a zero-extended answer would be 0x83 and not 0xFFFFFF83.
  PutU8(kGameMode, 0x83);
  EXPECT_EQ(Script(0x8200ADE8u), 0xFFFFFF83u);
}

// The difficulty from the profile: the setting's value 0, 1, 2 as 1, 0, 2; anything else 1.
TEST_F(VersusSetupNativesTest, TheProfileDifficultyComesFromTheGamerSetting) {
  struct Case {
    const char* what;
    uint32_t size, address;
    uint8_t type;
    uint32_t value, answer, reads;
  };
  // A size of 0 costs a second read, because the first one only fetches the size; with 16 already
  // stored one read is enough. The last two cases hold value 1, which would answer 0 if the type
  // or the missing address were ignored.
  const Case cases[] = {
      {"value 0", 0, kSetting, 1, 0, 1, 2},        {"value 1", 16, kSetting, 1, 1, 0, 1},
      {"value 2", 16, kSetting, 1, 2, 2, 1},       {"value 3", 16, kSetting, 1, 3, 1, 1},
      {"not an integer", 16, kSetting, 2, 1, 1, 1}, {"no setting", 16, 0, 1, 1, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU32(kActiveUser, 2);
    PutU32(kProfileSize, k.size);
    PutU32(kProfileResult + 4, k.address);
    PutU8(kSetting + 24, k.type);
    PutU32(kSetting + 32, k.value);
    // r7 points at the size word, so the stub's 16 lands in kProfileSize as the size a real read
    // would report.
    Stub(addr::XamUserReadProfileSettings, [](vela::PPCContext& c, uint8_t* m) {
      vela::Store32(m, c.r7.u32, 16);
      c.r3.u64 = 0;
    });
    EXPECT_EQ(Script(0x8200AD5Cu), k.answer);
    const auto reads = CallsTo(addr::XamUserReadProfileSettings);
    ASSERT_EQ(reads.size(), k.reads);
    // Element i of r is register r3 + i, so r[3] is r6, the pointer to the setting id, and r[6] is
    // r9.
    for (const auto& r : reads) {
      EXPECT_EQ(r.r3(), 0u);
      EXPECT_EQ(r.r4(), 2u);
      EXPECT_EQ(r.r5(), 1u);
      EXPECT_EQ(U32(uint32_t(r.r[3])), 0x10040015u);
      EXPECT_EQ(uint32_t(r.r[4]), kProfileSize);
      EXPECT_EQ(uint32_t(r.r[5]), kProfileResult);
      EXPECT_EQ(uint32_t(r.r[6]), 0u);
    }
  }
}

TEST_F(VersusSetupNativesTest, TheMenuCommandReadsTheProfileAndGoesToTheArcadeProgram) {
  PutU32(kWorkAreaWord, kWorkArea);
  // A size that is already known keeps the profile read to a single call.
  PutU32(kProfileSize, 16);
  Stub(addr::XamUserReadProfileSettings);
  // The argument is wider than a byte, and both destinations keep its low byte 0x07.
  Script(0x8200AD78u, {0x1207u});
  EXPECT_EQ(CallsTo(addr::XamUserReadProfileSettings).size(), 1u);
  EXPECT_EQ(U8(kWorkArea + 0x385), 0x07u);
  EXPECT_EQ(U8(0x83CD5168u), 0x07u);
}

TEST_F(VersusSetupNativesTest, TheFightSetUpFillsBothPlayerObjectsAndResetsTheRound) {
  PutU32(kWorkAreaWord, kWorkArea);
  PutU32(kWorkRamWord, kWorkRam);
  // The fighter words are copied whole to 0x83A21374 and 0x83A21378, while the player objects get
  // a split form: 16 becomes byte 0 at +0x39D with 1 at +0x3C1, and 0x105 becomes byte 0x05 with 0
  // there.
  PutU32(0x83C133A0u, 16);  // side 1 plays the last fighter
  PutU32(0x83C1339Cu, 0x105);
  PutU8(0x83C13398u, 0x11);
  PutU8(0x83C13396u, 0x12);
  PutU8(0x83C13392u, 0x13);
  PutU8(0x83C13397u, 0x21);
  PutU8(0x83C13393u, 0x22);
  PutU8(0x83C13391u, 0x23);
  // These three bytes start with values the set-up must replace, so the zeros expected below can
  // only come from its own stores.
  PutU8(kWorkRam + 0x700 + 0x39D, 0x55);
  PutU8(kWorkRam + 0xB00 + 0x3C1, 1);
  PutU8(kWorkRam + 0x700 + 0x39C, 9);
  for (uint32_t w : {0x83E09DB8u, 0x83E09DC0u, 0x83E09DC8u, 0x83E09DD0u}) PutU32(w, 0xAAAAAAAAu);
  // The 0xEE fill makes the cleared fields visible and shows that the store at +0x2E leaves its
  // neighbour +0x2F alone.
  for (uint32_t i = 0; i < 0x560; ++i) PutU8(kWorkArea + i, 0xEE);
  for (uint32_t s : {addr::SoundCmd_ReleaseHeldVoices, addr::SoundCmd_StopMusic, addr::Match_ResetRoundState}) Stub(s);
  Script(0x8200AE00u);
  const uint32_t p1 = kWorkRam + 0x700, p2 = kWorkRam + 0xB00;
  EXPECT_EQ(U8(p1 + 0x3C1), 1u);
  EXPECT_EQ(U8(p1 + 0x39D), 0u);
  EXPECT_EQ(U8(p1 + 0x382), 0x11u);
  EXPECT_EQ(U8(p1 + 0x3B6), 0x12u);
  EXPECT_EQ(U8(p1 + 0x3B1), 0x13u);
  EXPECT_EQ(U8(p1 + 0x39C), 0u);
  EXPECT_EQ(U32(0x83A21374u), 16u);
  EXPECT_EQ(U8(p2 + 0x3C1), 0u);
  EXPECT_EQ(U8(p2 + 0x39D), 0x05u);
  EXPECT_EQ(U8(p2 + 0x382), 0x21u);
  EXPECT_EQ(U8(p2 + 0x3B6), 0x22u);
  EXPECT_EQ(U8(p2 + 0x3B1), 0x23u);
  EXPECT_EQ(U32(0x83A21378u), 0x105u);
  for (uint32_t w : {0x83E09DB8u, 0x83E09DC0u, 0x83E09DC8u, 0x83E09DD0u}) EXPECT_EQ(U32(w), 0u);
  // Six halfwords fill the first 12 bytes, and the three zero words after them end at byte 24.
  const uint16_t halves[] = {0x0200, 0, 0x0400, 0, 0x1000, 0};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(U16(kWorkArea + 2 * i), halves[i]) << i;
  for (uint32_t at : {12u, 16u, 20u}) EXPECT_EQ(U32(kWorkArea + at), 0u);
  EXPECT_EQ(U8(kWorkArea + 0x50B), 0u);
  EXPECT_EQ(U16(kWorkArea + 0x542), 0u);
  EXPECT_EQ(U8(kWorkArea + 0x2E), 0u);
  EXPECT_EQ(U8(kWorkArea + 0x557), 0u);
  EXPECT_EQ(U8(kWorkArea + 0x2F), 0xEEu);
  // The voices are released before the music stops, and the round is reset last.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundCmd_ReleaseHeldVoices, addr::SoundCmd_StopMusic,
                                                     addr::Match_ResetRoundState}));
}

}  // namespace versus_setup_natives_test
