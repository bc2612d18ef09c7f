// The users' settings records: reset, commit, revert and save, and the option natives called as the scripts
// call them, on settings records that may hold anything a save gave back.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// The two tables are adjacent: four edit records of 100 bytes take 0x190 bytes, which is exactly
// the distance from kEdit to kApplied. So Applied(u) is also Edit(u + 4), which the tests with
// users past the table build on.
constexpr uint32_t kActiveUser = 0x83A38770u, kEdit = 0x83C31C48u, kApplied = 0x83C31DD8u, kBytes = 100;
constexpr uint32_t kBusy = 0x83C338F8u, kCommitted = 0x83A38618u, kAltMusic = 0x83A38784u;
constexpr uint32_t kMusicChanged = 0x83C275D8u, kDisplayMode = 0x83E37F68u, kFlag92 = 0x83A2127Du;
constexpr uint32_t kCurrentMusic = 0x83A37DA8u, kMusic = 0x83C2A6E8u;
constexpr uint32_t kSides = 0x83A37C08u, kKeptSides = 0x83E09DB0u;
constexpr uint32_t kRequest = 0x83C31F78u;
constexpr uint32_t kSaveRecords = 0x83C2E6F8u, kSaveBytes = 3140;
constexpr uint32_t kOptionB = 0x83CD512Du;

// Plain address arithmetic with no range check. A negative index passed as unsigned wraps to the
// record below the table: for -2 the result is kEdit - 200.
uint32_t Edit(uint32_t u) { return kEdit + kBytes * u; }
uint32_t Applied(uint32_t u) { return kApplied + kBytes * u; }

// Active user indexes other than -1 past the four users, with the records the console reaches at them: user 4's
// edit copy is user 0's applied copy and its save record follows user 3's; user -2's applied copy is user 2's
// edit copy and its save record lies two before user 0's.
struct UserPastTheTable {
  // The three addresses are written out and not computed with Edit and Applied, so they check the
  // routine's indexing independently. For user -2 the applied copy is at kApplied - 200, which is
  // kEdit + 200.
  int32_t user;
  uint32_t edit, applied, save;
};
constexpr UserPastTheTable kUsersPastTheTable[] = {
    {4, kApplied, kApplied + 4 * kBytes, kSaveRecords + 4 * kSaveBytes},
    {-2, kEdit - 2 * kBytes, kEdit + 2 * kBytes, kSaveRecords - 2 * kSaveBytes}};

// The active user is 1 and not 0, so a routine that ignored the user index would change the wrong
// record and be noticed.
class SettingsTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    // Sound, saving and the content thread are only recorded, so a test can check which of them
    // were asked for, in what order and with which registers.
    for (uint32_t a : {addr::SoundVoice_SetVolume, addr::SoundBank_LoadCommon, addr::UserSettings_Save,
                       addr::ContentThread_Start, addr::NativeSvc_RunWithRegs})
      Stub(a);
    // The routines load their float constants from guest memory, so the fixture has to put them
    // there. The values are exact in binary, which lets the tests compare products such as 0.5 x
    // 0.75 with plain equality.
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000E1Cu, 0.25f);
    PutFloat(0x82000E08u, 0.5f);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82004A4Cu, 0.25f);
    PutFloat(0x8200B5CCu, 0.75f);
    PutU32(0x83C1A828u, 0x11223344u);  // the video-mode byte is the word's first
    PutU32(kActiveUser, 1);
    // -1 means that no track is playing. A test that expects a volume call must set a track first.
    PutU32(kCurrentMusic, 0xFFFFFFFFu);
    // -1 in a side's word means that the side has no user.
    PutWords(kSides, {0xFFFFFFFFu, 0xFFFFFFFFu});
  }
  float FloatField(uint32_t record, uint32_t field) const { return Float(record + field); }
};

TEST_F(SettingsTest, ResetGivesEveryUserTheDefaultsInBothCopies) {
  for (uint32_t u = 0; u < 4; ++u) {
    // The two copies get different fills so that their equality at the end must come from a copy.
    // This includes word +0: it is not given a default, yet the applied record must end up with
    // the edit copy's 0xABABABAB.
    PutBytes(Edit(u), std::vector<uint8_t>(kBytes, 0xAB));
    PutBytes(Applied(u), std::vector<uint8_t>(kBytes, 0xCD));
  }
  const auto before = Snapshot();
  Run(addr::UserSettings_ResetAllUsers);
  for (uint32_t u = 0; u < 4; ++u) {
    SCOPED_TRACE(u);
    const uint32_t e = Edit(u);
    EXPECT_EQ(U32(e + 0), 0xABABABABu);  // word +0 is not a default
    EXPECT_EQ(U32(e + 4), 3u);
    EXPECT_EQ(U32(e + 8), 2u);
    EXPECT_EQ(U32(e + 12), 0u);
    for (uint32_t f : {16u, 20u, 24u, 28u}) EXPECT_EQ(U32(e + f), 0xFFFFFFFFu);
    for (uint32_t f : {32u, 36u, 44u, 48u}) EXPECT_EQ(FloatField(e, f), 1.0f);
    EXPECT_EQ(U32(e + 40), 1u);  // no mode handler runs
    // The eight button words start at +52 and are not a permutation: the last two are both 6.
    const uint32_t buttons[] = {3, 4, 0, 1, 2, 5, 6, 6};
    for (uint32_t b = 0; b < 8; ++b) EXPECT_EQ(U32(e + 52 + 4 * b), buttons[b]);
    EXPECT_EQ(U32(e + 84), 0u);
    EXPECT_EQ(U32(e + 88), 0x11u);
    EXPECT_EQ(U32(e + 92), 1u);
    EXPECT_EQ(U32(e + 96), 2u);
    EXPECT_EQ(Bytes(Applied(u), kBytes), Bytes(e, kBytes));
  }
  // 800 bytes are both tables together, 2 x 4 x 100. Anything outside them and the stack must be
  // unchanged.
  EXPECT_TRUE(before.ChangesOutside({{kEdit, 800}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SettingsTest, TheVolumeResetSetsTheMusicSetOnlyOutsideAFight) {
  struct Case {
    uint32_t mode_handler, live_music_set;
  };
  // A mode handler of 0 means no fight, and the edit copy's music set goes from 7 to 1. With a
  // handler present it stays 7, while the two volumes are reset in both cases.
  for (const Case& k : {Case{0, 1}, Case{0x8223DEA8u, 7}}) {
    SCOPED_TRACE(k.mode_handler);
    PutU32(0x83C1A820u, k.mode_handler);
    PutU32(Edit(2) + 40, 7);
    PutU32(Applied(2) + 40, 7);
    const auto before = Snapshot();
    Run(addr::UserSettings_DefaultAudio, {2});
    EXPECT_EQ(U32(Edit(2) + 40), k.live_music_set);
    EXPECT_EQ(U32(Applied(2) + 40), 7u);  // the stored copy keeps its music set
    for (uint32_t copy : {Edit(2), Applied(2)}) {
      EXPECT_EQ(FloatField(copy, 32), 1.0f);
      EXPECT_EQ(FloatField(copy, 36), 1.0f);
    }
    // The allowed spans differ by one word: 12 bytes in the edit copy, which take in the music set
    // at +40, but only 8 in the applied copy.
    EXPECT_TRUE(before
                    .ChangesOutside({{Edit(2) + 32, 12}, {Applied(2) + 32, 8}, {kStackTop - kStackSize, kStackSize}})
                    .empty());
  }
}

// Run directly and not through a script name, so even the result cell has to stay as it was.
TEST_F(SettingsTest, TheToggleOfWord12ChangesNothingWithoutAnActiveUser) {
  PutU32(kActiveUser, 0xFFFFFFFFu);
  const auto before = Snapshot();
  Run(addr::UserSettings_ToggleOption12);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SettingsTest, OptionNativesStepTheActiveUsersEditCopy) {
  const uint32_t e = Edit(1);
  PutU32(e + 4, 7);
  EXPECT_EQ(Script(0x82009E14u), 7u);
  // Word +8 cycles through 1, 2 and 3, so 3 restarts at 1. The getter does not return it as it is
  // but gives 2 x v - 1: 1 reads as 1 and 3 reads as 5.
  PutU32(e + 8, 3);
  EXPECT_EQ(Script(0x82009D8Cu), kHeld);
  EXPECT_EQ(U32(e + 8), 1u);
  EXPECT_EQ(Script(0x82009DA4u), 1u);
  PutU32(e + 8, 2);
  Script(0x82009D8Cu);
  EXPECT_EQ(U32(e + 8), 3u);
  EXPECT_EQ(Script(0x82009D58u), 5u);  // the second name
  PutU32(e + 84, 0x84);
  EXPECT_EQ(Script(0x82009B64u), 0x84u);

  PutU32(e + 12, 1);
  Script(0x82009D20u);
  EXPECT_EQ(U32(e + 12), 0u);
  Script(0x82009D20u);
  EXPECT_EQ(U32(e + 12), 1u);

  Script(0x82009E64u);
  EXPECT_EQ(U32(e + 4), 3u);
  EXPECT_EQ(U32(e + 88), 0x11u);
  // Only the applied copy is given a value other than the default, so the check below shows that
  // this reset reaches both copies and not just the one being edited.
  PutU32(Applied(1) + 20, 5);
  Script(0x82009BE0u);
  EXPECT_EQ(U32(e + 20), 0xFFFFFFFFu);
  EXPECT_EQ(U32(Applied(1) + 20), 0xFFFFFFFFu);

  // A float argument in f1; the new level reaches both copies.
  EXPECT_EQ(ScriptFloat(0x82009CF0u, 0.625f), kHeld);
  EXPECT_EQ(FloatField(e, 32), 0.625f);
  EXPECT_EQ(FloatField(Applied(1), 32), 0.625f);

  // Each call lowers the level by 0.25 down to a floor of 0.5: 1.0 gives 0.75, then 0.5, and the
  // third call leaves 0.5 in place.
  PutFloat(e + 44, 1.0f);
  Script(0x82009C78u);
  EXPECT_EQ(FloatField(e, 44), 0.75f);
  Script(0x82009C78u);
  Script(0x82009C78u);  // 0.25 would be below the floor
  EXPECT_EQ(FloatField(e, 44), 0.5f);
  PutFloat(e + 48, 0.375f);
  // The result cell is an integer word, so a float result is compared by its bits.
  EXPECT_EQ(Script(0x82009C60u), std::bit_cast<uint32_t>(0.375f));
}

TEST_F(SettingsTest, DamagedOptionsFallBackAsTheStepsSay) {
  const uint32_t e = Edit(1);
  struct Case {
    uint32_t name, field, from, to;
  };
  // The rows follow one rule: add one, and if the signed result is above the top value, restart at
  // the lowest. For word +12, 7 becomes 8 and falls back to 0, while 0xFFFFFFFF reaches 0 by the
  // addition itself.
  const Case cases[] = {
      {0x82009D8Cu, 8, 100, 1},  // above the range starts again
      {0x82009D8Cu, 8, 0, 1},
      {0x82009D8Cu, 8, 0xFFFFFFF0u, 0xFFFFFFF1u},  // a negative word is not above the range
      {0x82009D20u, 12, 7, 0},
      {0x82009D20u, 12, 0xFFFFFFFFu, 0},
      {0x82009D20u, 12, 0x7FFFFFFFu, 0x80000000u},  // the word wraps as the console's does
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.name << " from " << k.from);
    PutU32(e + k.field, k.from);
    const auto before = Snapshot();
    Script(k.name);
    EXPECT_EQ(U32(e + k.field), k.to);
    // These natives take no arguments, so the call block is not written and only the result cell
    // is excused along with the field.
    EXPECT_TRUE(before.ChangesOutside({{e + k.field, 4}, {kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  }
  // In 32 bits, 2 x 0x80000000 is 0, and taking 1 away gives 0xFFFFFFFF.
  PutU32(e + 8, 0x80000000u);
  EXPECT_EQ(Script(0x82009DA4u), 0xFFFFFFFFu);  // 2 x v - 1 wraps
  // A level far below the floor is raised to 0.5 by the step, so one call repairs it.
  PutFloat(e + 44, -50.0f);
  Script(0x82009C78u);
  EXPECT_EQ(FloatField(e, 44), 0.5f);
}

TEST_F(SettingsTest, WithoutAnActiveUserTheNativesLeaveTheRecordsAlone) {
  PutU32(kActiveUser, 0xFFFFFFFFu);
  // With the fixture's 0.0 the float getter's answer would look like any zero. 0.125 shows that
  // the value comes from this constant when there is no user.
  PutFloat(0x82000AA0u, 0.125f);
  const auto before = Snapshot();
  // Without a user the getters still answer: 3 is the default of word +4, and the next two give 0.
  EXPECT_EQ(Script(0x82009E14u), 3u);
  EXPECT_EQ(Script(0x82009DA4u), 0u);
  EXPECT_EQ(Script(0x82009B64u), 0u);
  EXPECT_EQ(Script(0x82009C60u), std::bit_cast<uint32_t>(0.125f));
  for (uint32_t name : {0x82009D8Cu, 0x82009D20u, 0x82009E64u, 0x82009BE0u, 0x82009C78u}) Script(name);
  ScriptFloat(0x82009CF0u, 0.5f);
  // The first 8 bytes of the call block are excused because the float argument is written at +4.
  // The records are not in the list, so a setter that ignored the missing user would fail here.
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kBlock, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SettingsTest, ArcadeOptionBWrapsAndRestartsTheArcadeProgram) {
  struct Case {
    uint32_t name;
    uint8_t from, to;
  };
  // The first name steps up and the second down through 0, 1 and 2, so both ends of the range are
  // crossed. Each step must lead to exactly one service call.
  for (const Case& k :
       {Case{0x82009A58u, 2, 0}, Case{0x82009A58u, 0, 1}, Case{0x82009A3Cu, 0, 2}, Case{0x82009A3Cu, 2, 1}}) {
    PutU8(kOptionB, k.from);
    Script(k.name);
    EXPECT_EQ(U8(kOptionB), k.to);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeSvc_RunWithRegs}));
  }
  // The byte just before option B has a getter of its own; it is returned widened to a word.
  PutU8(0x83CD512Cu, 9);
  EXPECT_EQ(Script(0x82009AE4u), 9u);
}

// Gives user 1 an edit copy in which nearly every byte differs, so a field copied from the wrong
// offset does not match. The four levels are distinct too, which lets the tests tell which one
// went where.
class CommitTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    PutCounting(Edit(1), 0);
    PutFloat(Edit(1) + 32, 0.25f);
    PutFloat(Edit(1) + 36, 0.5f);
    PutFloat(Edit(1) + 44, 0.75f);
    PutFloat(Edit(1) + 48, 0.875f);
    // Music set 0 matches the alternative music byte a test starts with, so a first commit has no
    // reason to reload the sound bank.
    PutU32(Edit(1) + 40, 0);
    PutU32(Edit(1) + 88, 1);
    PutU32(Edit(1) + 92, 0);
  }
  // A record whose bytes count up from `first`.
  void PutCounting(uint32_t record, uint8_t first) {
    // With 100 bytes and the start values used here the count does not pass 0xFF: 0x80 ends at
    // 0xE3.
    std::vector<uint8_t> bytes(kBytes);
    for (uint32_t i = 0; i < kBytes; ++i) bytes[i] = uint8_t(first + i);
    PutBytes(record, bytes);
  }
};

TEST_F(CommitTest, CommitAppliesSavesAndReloadsTheMusicSetOnlyWhenItChanged) {
  PutU32(kCurrentMusic, 60);
  const auto before = Snapshot();
  EXPECT_EQ(Script(0x82009EC4u), kHeld);
  // The volume is applied before the record is saved, and no bank is loaded because the music set
  // did not change.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundVoice_SetVolume, addr::UserSettings_Save}));
  // Voice records are 28 bytes each and the track number is the index.
  EXPECT_EQ(Calls()[0].r3(), kMusic + 28 * 60);
  EXPECT_EQ(Calls()[0].f[0], 0.5);
  EXPECT_EQ(Calls()[0].f[1], 0.5);
  EXPECT_EQ(Calls()[1].r3(), 0x83C2E6F8u + 3140);
  EXPECT_EQ(Calls()[1].r4(), 0x82008EB8u);
  // The commit stamps 101 into word +0 of the applied copy and does not copy the edit copy's word,
  // so the comparison of the rest starts at +4.
  EXPECT_EQ(U32(Applied(1)), 101u);
  EXPECT_EQ(Bytes(Applied(1) + 4, kBytes - 4), Bytes(Edit(1) + 4, kBytes - 4));
  // The levels at +32, +36, +44 and +48 are packed into four consecutive words; the music set at
  // +40 lies between them and is left out.
  EXPECT_EQ(Float(kCommitted), 0.25f);
  EXPECT_EQ(Float(kCommitted + 4), 0.5f);
  EXPECT_EQ(Float(kCommitted + 8), 0.75f);
  EXPECT_EQ(Float(kCommitted + 12), 0.875f);
  EXPECT_EQ(U32(kDisplayMode), 1u);
  EXPECT_EQ(U8(kFlag92), 0);
  EXPECT_EQ(U8(kAltMusic), 0);
  EXPECT_EQ(U8(kBusy), 0);
  // The busy byte is not in this list, so the commit has to leave it as it found it: a busy byte
  // left set would block the next commit.
  EXPECT_TRUE(before
                  .ChangesOutside({{Applied(1), kBytes},
                                   {kCommitted, 16},
                                   {kDisplayMode, 4},
                                   {kCell, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());

  // Turning the alternative music on reloads the common set once and clears the changed byte.
  PutU32(Edit(1) + 40, 5);
  Script(0x82009EC4u);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::SoundVoice_SetVolume, addr::SoundBank_LoadCommon, addr::UserSettings_Save}));
  EXPECT_EQ(Calls()[0].f[0], 0.375);  // 0.5 x 0.75 for a track other than 52
  EXPECT_EQ(U8(kAltMusic), 1);
  EXPECT_EQ(U8(kMusicChanged), 0);
  // The second commit finds the byte already at 1, so nothing has changed and the bank is not
  // loaded again.
  Script(0x82009EC4u);
  EXPECT_EQ(CallsTo(addr::SoundBank_LoadCommon).size(), 0u);
}

TEST_F(CommitTest, TheMusicLevelFollowsTheTrackThatPlays) {
  struct Case {
    uint32_t alternative;
    int32_t track;
    double level;
  };
  // The level is 0.5 times a factor chosen by the track. Track 72 gives 0.5 in either mode; with
  // the alternative music track 52 gives 0.25 and another track 0.75; without it track 52 keeps
  // the full level.
  for (const Case& k :
       {Case{0, 72, 0.25}, Case{1, 72, 0.25}, Case{1, 52, 0.125}, Case{1, 3, 0.375}, Case{0, 52, 0.5}}) {
    SCOPED_TRACE(testing::Message() << "track " << k.track << " alternative " << k.alternative);
    PutU32(Edit(1) + 40, k.alternative);
    // Set to match the record so that the case starts with the music set already in force.
    PutU8(kAltMusic, uint8_t(k.alternative));
    PutU32(kCurrentMusic, uint32_t(k.track));
    Script(0x82009EC4u);
    const auto level = CallsTo(addr::SoundVoice_SetVolume);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].r3(), kMusic + 28 * uint32_t(k.track));
    EXPECT_EQ(level[0].f[0], k.level);
  }
  // With no track playing there is no voice to address, so the volume call has to be left out
  // entirely.
  PutU32(kCurrentMusic, 0xFFFFFFFFu);
  Script(0x82009EC4u);
  EXPECT_TRUE(CallsTo(addr::SoundVoice_SetVolume).empty());
}

TEST_F(CommitTest, ABusyCommitOrNoActiveUserDoesNothing) {
  // A commit that finds the byte set returns at once and leaves it set: the byte is not in the
  // list of allowed changes.
  PutU8(kBusy, 1);
  auto before = Snapshot();
  Script(0x82009EC4u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  PutU8(kBusy, 0);
  PutU32(kActiveUser, 0xFFFFFFFFu);
  before = Snapshot();
  Script(0x82009EC4u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(kBusy), 0);
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kBusy, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
  // The revert is compared with the snapshot taken before the commit, so one check covers both
  // natives when there is no user.
  Script(0x82009EB4u);
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kBusy, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// An active user other than -1 is taken as it stands.
TEST_F(CommitTest, CommitForAUserPastTheFourUsersWorksOnTheRecordsAtItsIndex) {
  for (const UserPastTheTable& k : kUsersPastTheTable) {
    SCOPED_TRACE(k.user);
    // For -2 the word is 0xFFFFFFFE. It differs from 0xFFFFFFFF, the one value that stands for no
    // user, so the commit must go on.
    PutU32(kActiveUser, uint32_t(k.user));
    PutCounting(k.edit, 0x80);
    PutFloat(k.edit + 32, 0.125f);
    PutFloat(k.edit + 36, 0.5f);
    PutFloat(k.edit + 44, 0.375f);
    PutFloat(k.edit + 48, 0.625f);
    PutU32(k.edit + 40, 1);
    PutU32(k.edit + 88, 9);
    PutU32(k.edit + 92, 2);
    // These bytes are put back for each user: the first pass leaves both at 1, and the second
    // would then see no change of music set and load no bank.
    PutU8(kAltMusic, 0);
    PutU8(kFlag92, 0);
    PutU32(kCurrentMusic, 60);
    // Kept before the call because it serves twice: the applied copy must match it from +4 on, and
    // the edit copy must still equal it afterwards.
    const std::vector<uint8_t> laid = Bytes(k.edit, kBytes);
    const auto before = Snapshot();
    EXPECT_EQ(Script(0x82009EC4u), kHeld);
    ASSERT_EQ(Targets(Calls()),
              (std::vector<uint32_t>{addr::SoundVoice_SetVolume, addr::SoundBank_LoadCommon, addr::UserSettings_Save}));
    EXPECT_EQ(Calls()[0].r3(), kMusic + 28 * 60);
    EXPECT_EQ(Calls()[0].f[0], 0.375);  // 0.5 x the factor of a track other than 52 with the alternative music
    EXPECT_EQ(Calls()[0].f[1], 0.375);
    EXPECT_EQ(Calls()[2].r3(), k.save);
    EXPECT_EQ(Calls()[2].r4(), 0x82008EB8u);
    EXPECT_EQ(U32(k.applied), 101u);
    EXPECT_EQ(Bytes(k.applied + 4, kBytes - 4), std::vector<uint8_t>(laid.begin() + 4, laid.end()));
    EXPECT_EQ(Bytes(k.edit, kBytes), laid);
    EXPECT_EQ(Float(kCommitted), 0.125f);
    EXPECT_EQ(Float(kCommitted + 4), 0.5f);
    EXPECT_EQ(Float(kCommitted + 8), 0.375f);
    EXPECT_EQ(Float(kCommitted + 12), 0.625f);
    EXPECT_EQ(U32(kDisplayMode), 9u);
    // The byte holds only whether word +92 is set: 2 in the record becomes 1.
    EXPECT_EQ(U8(kFlag92), 1);
    EXPECT_EQ(U8(kAltMusic), 1);
    EXPECT_EQ(U8(kMusicChanged), 0);
    EXPECT_EQ(U8(kBusy), 0);
    // The edit copy is missing from the list on purpose. For user -2 the applied record is user
    // 2's edit copy, so that record does change.
    const auto changes = before.ChangesOutside({{k.applied, kBytes},
                                                {kCommitted, 16},
                                                {kDisplayMode, 4},
                                                {kFlag92, 1},
                                                {kAltMusic, 1},
                                                {kCell, 4},
                                                {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(CommitTest, RevertRestoresTheCommittedLevelsAndThrowsTheEditsAway) {
  // The applied copy is made almost empty, so the levels found in it afterwards can only have come
  // from the committed words.
  PutBytes(Applied(1), std::vector<uint8_t>(kBytes, 0));
  PutU32(Applied(1), 101);
  PutU32(Applied(1) + 40, 1);
  PutU32(Applied(1) + 88, 0);
  PutU32(Applied(1) + 92, 3);
  PutFloat(kCommitted, 0.1f);
  PutFloat(kCommitted + 4, 0.5f);
  PutFloat(kCommitted + 8, 0.3f);
  PutFloat(kCommitted + 12, 0.4f);
  PutU32(kCurrentMusic, 52);
  PutU32(kDisplayMode, 7);
  Script(0x82009EB4u);
  // A revert neither saves nor loads a bank, even though it turns the alternative music on here.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundVoice_SetVolume}));
  EXPECT_EQ(Calls()[0].f[0], 0.125);  // 0.5 x the factor of track 52 with the alternative music
  EXPECT_EQ(Float(Applied(1) + 32), 0.1f);
  EXPECT_EQ(Float(Applied(1) + 48), 0.4f);
  // This equality depends on the order: the committed levels go into the applied copy first, and
  // the whole record is then copied over the edits. The other way round the edit copy would miss
  // the levels.
  EXPECT_EQ(Bytes(Edit(1), kBytes), Bytes(Applied(1), kBytes));
  EXPECT_EQ(U32(kDisplayMode), 0u);
  EXPECT_EQ(U8(kFlag92), 1);
  EXPECT_EQ(U8(kAltMusic), 1);
}

// Revert takes an active user other than -1 as it stands too.
TEST_F(CommitTest, RevertForAUserPastTheFourUsersWorksOnTheRecordsAtItsIndex) {
  for (const UserPastTheTable& k : kUsersPastTheTable) {
    SCOPED_TRACE(k.user);
    PutU32(kActiveUser, uint32_t(k.user));
    PutCounting(k.applied, 0x40);
    PutU32(k.applied + 40, 1);
    PutU32(k.applied + 88, 5);
    PutU32(k.applied + 92, 0);
    PutFloat(kCommitted, 0.1f);
    PutFloat(kCommitted + 4, 0.5f);
    PutFloat(kCommitted + 8, 0.3f);
    PutFloat(kCommitted + 12, 0.4f);
    PutU32(kCurrentMusic, 52);
    // Both bytes start opposite to what the record asks for, 0 against 1 and 1 against 0, so each
    // has to be written for the checks to hold.
    PutU8(kAltMusic, 0);
    PutU8(kFlag92, 1);
    PutU32(kDisplayMode, 7);
    const auto before = Snapshot();
    EXPECT_EQ(Script(0x82009EB4u), kHeld);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundVoice_SetVolume}));
    EXPECT_EQ(Calls()[0].r3(), kMusic + 28 * 52);
    EXPECT_EQ(Calls()[0].f[0], 0.125);  // 0.5 x the factor of track 52 with the alternative music
    EXPECT_EQ(Calls()[0].f[1], 0.125);
    EXPECT_EQ(Float(k.applied + 32), 0.1f);
    EXPECT_EQ(Float(k.applied + 36), 0.5f);
    EXPECT_EQ(Float(k.applied + 44), 0.3f);
    EXPECT_EQ(Float(k.applied + 48), 0.4f);
    EXPECT_EQ(Bytes(k.edit, kBytes), Bytes(k.applied, kBytes));
    EXPECT_EQ(U32(kDisplayMode), 5u);
    EXPECT_EQ(U8(kFlag92), 0);
    EXPECT_EQ(U8(kAltMusic), 1);
    // In the applied copy only two pairs of levels may change, at +32 and at +44. The music set at
    // +40 lies between them and must be left alone, hence two spans and not one.
    const auto changes = before.ChangesOutside({{k.applied + 32, 8},
                                                {k.applied + 44, 8},
                                                {k.edit, kBytes},
                                                {kDisplayMode, 4},
                                                {kFlag92, 1},
                                                {kAltMusic, 1},
                                                {kCell, 4},
                                                {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(SettingsTest, RevertSidesRestoresTheSidesEditCopiesAndReleasesThem) {
  // Side 0 belongs to user 2 and side 1 to nobody. The applied table is indexed by side here and
  // the edit table by user, so the fills tell the two apart: user 2's edit copy must receive 0x22
  // from record 0, not 0x55 from record 2.
  PutWords(kSides, {2, 0xFFFFFFFFu});
  PutBytes(Applied(0), std::vector<uint8_t>(kBytes, 0x22));  // side 0's working copy
  PutBytes(Applied(2), std::vector<uint8_t>(kBytes, 0x55));
  PutBytes(Edit(2), std::vector<uint8_t>(kBytes, 0x99));
  PutBytes(Edit(0), std::vector<uint8_t>(kBytes, 0x99));
  PutU8(kKeptSides, 1);
  const auto before = Snapshot();
  Run(addr::UserSettings_RevertSides);
  EXPECT_EQ(Bytes(Edit(2), kBytes), std::vector<uint8_t>(kBytes, 0x22));
  // Side 1 has no user, so nothing is restored for it and the other edit copy keeps its 0x99.
  EXPECT_EQ(Bytes(Edit(0), kBytes), std::vector<uint8_t>(kBytes, 0x99));
  EXPECT_TRUE(before.ChangesOutside({{Edit(2), kBytes}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(U32(kSides), 2u);
  // With the keep byte set the sides stayed assigned; once it is cleared the same call also sets
  // both side words to -1.
  PutU8(kKeptSides, 0);
  Run(addr::UserSettings_RevertSides);
  EXPECT_EQ(U32(kSides), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSides + 4), 0xFFFFFFFFu);
}

TEST_F(SettingsTest, TheAsynchronousSaveStartsOnlyForAnIdleRequestWithAUser) {
  // The word at +40 is the user and the one at +44 the busy state. Each blocking condition is
  // tried with the other one satisfied, so the two refusals are shown separately.
  PutU32(kRequest + 40, 3);
  PutU32(kRequest + 44, 1);
  Run(addr::UserSettings_SaveAsync);
  EXPECT_TRUE(Calls().empty());
  PutU32(kRequest + 44, 0);
  PutU32(kRequest + 40, 0xFFFFFFFFu);
  Run(addr::UserSettings_SaveAsync);
  EXPECT_TRUE(Calls().empty());
  PutU32(kRequest + 40, 3);
  Run(addr::UserSettings_SaveAsync);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ContentThread_Start}));
  EXPECT_EQ(Calls()[0].r3(), kRequest);
  EXPECT_EQ(Calls()[0].r4(), 0x82008EB8u);
  // The thread is handed the applied record of user 3 and its size, so edits that were not
  // committed are not part of what it is given.
  EXPECT_EQ(Calls()[0].r5(), Applied(3));
  EXPECT_EQ(Calls()[0].r6(), 100u);
}

}  // namespace
