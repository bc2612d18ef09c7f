// The option natives on the active user's live record, the music volume natives and the engine setting
// natives, called as the scripts call them and directly, with the music voice and the arcade program's
// settings pass stubbed.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/game/audio/routines.h"
#include "guest/game/options/routines.h"
#include "tests/guest/game/options/options_test_support.h"

namespace option_natives_test {

using namespace options_test_support;
namespace addr = guest::addr;

// These three settings are single bytes, so a setter keeps just the low byte of its argument or a
// 0 or 1 made from it.
constexpr uint32_t kChoice = 0x83CD512Cu, kValue = 0x83CD512Du, kSwitch = 0x83CD5140u;
// kRuleFlags is a pair of words, the high one first; the byte at kRuleSet selects which pair of
// constants they are compared with.
constexpr uint32_t kRuleSet = 0x83A3876Du, kRuleFlags = 0x83CA6C44u;

// The routines that the natives hand their work to are stubbed, so a test sees the call and its
// arguments but none of its effects. User 1 is the active user unless a test stores another.
// Script and Run start a new call list, so Calls() holds what the latest one did.
class OptionNativesTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    for (uint32_t a : {addr::SoundVoice_SetVolume, addr::NativeSvc_RunWithRegs, addr::UserOptions_ResetVolumes,
                       addr::UserOptions_ResetLevels, addr::OptionsNative_ToggleWord12, addr::Storage_StartOperation})
      Stub(a);
  }
};

// A step native from each value it can meet, on user 1's live record.
TEST_F(OptionNativesTest, StepNativesWrapAtTheEndsOfTheirRanges) {
  struct Case {
    uint32_t routine, field;
    int32_t from, to;
  };
  // The next steps add 1 and go to 0 once the signed result passes the top, so -5 becomes -4 and 9
  // becomes 0. The previous steps subtract 1 and go to the top once the result is below the
  // bottom, which is 1 for word 8 and 0 for words 4 and 96; 9 therefore just becomes 8. The
  // toggles turn any non-zero word into 0, whereas FlipWord92 computes 1 minus the word, so 5
  // gives -4.
  const Case cases[] = {
      {addr::OptionsNative_NextWord4, 4, 3, 4},     {addr::OptionsNative_NextWord4, 4, 4, 0},
      {addr::OptionsNative_NextWord4, 4, 9, 0},     {addr::OptionsNative_NextWord4, 4, -5, -4},
      {addr::OptionsNative_PrevWord4, 4, 1, 0},     {addr::OptionsNative_PrevWord4, 4, 0, 4},
      {addr::OptionsNative_PrevWord4, 4, 9, 8},     {addr::OptionsNative_PrevWord8, 8, 3, 2},
      {addr::OptionsNative_PrevWord8, 8, 1, 3},     {addr::OptionsNative_PrevWord8, 8, -3, 3},
      {addr::OptionsNative_ToggleWord84, 84, 0, 1}, {addr::OptionsNative_ToggleWord84, 84, 1, 0},
      {addr::OptionsNative_ToggleWord84, 84, 7, 0}, {addr::OptionsNative_NextWord96, 96, 2, 3},
      {addr::OptionsNative_NextWord96, 96, 3, 0},   {addr::OptionsNative_PrevWord96, 96, 1, 0},
      {addr::OptionsNative_PrevWord96, 96, 0, 3},   {addr::OptionsNative_FlipWord92, 92, 1, 0},
      {addr::OptionsNative_FlipWord92, 92, 0, 1},   {addr::OptionsNative_FlipWord92, 92, 5, -4},
      {addr::OptionsNative_ToggleWord40, 40, 0, 1}, {addr::OptionsNative_ToggleWord40, 40, 1, 0},
      {addr::OptionsNative_ToggleWord40, 40, 6, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "routine 0x" << k.routine << std::dec << " from " << k.from);
    PutU32(Live(1) + k.field, uint32_t(k.from));
    EXPECT_EQ(Script(k.routine, 213), kHeld);  // no result
    EXPECT_EQ(int32_t(U32(Live(1) + k.field)), k.to);
  }
}

// Words come back as stored, not reduced to 0 or 1, which 0x1234 and 7 show.
TEST_F(OptionNativesTest, GettersAnswerTheActiveRecordsWords) {
  PutU32(Live(1) + 12, 1);
  PutU32(Live(1) + 40, 1);
  PutU32(Live(1) + 88, 0x1234);
  PutU32(Live(1) + 92, 7);
  EXPECT_EQ(Script(addr::OptionsNative_GetWord12, 59), 1u);
  EXPECT_EQ(Script(addr::OptionsNative_GetWord40, 19), 1u);
  EXPECT_EQ(Script(addr::OptionsNative_GetWord88, 59), 0x1234u);
  EXPECT_EQ(Script(addr::OptionsNative_GetWord92, 19), 7u);
  // Three different levels tell a getter that reads a neighbouring field apart from the right one.
  // They are exact in binary, so they can be compared without a tolerance.
  PutFloat(Live(1) + 32, 0.125f);
  PutFloat(Live(1) + 36, 0.375f);
  PutFloat(Live(1) + 44, 0.625f);
  EXPECT_EQ(ScriptFloatResult(addr::OptionsNative_GetLevel32, 31), 0.125f);
  EXPECT_EQ(ScriptFloatResult(addr::OptionsNative_GetMusicVolume, 31), 0.375f);
  EXPECT_EQ(ScriptFloatResult(addr::OptionsNative_GetLevel44, 31), 0.625f);
}

TEST_F(OptionNativesTest, WithoutAnActiveUserNoRecordChangesAndGettersAnswerTheirStatedValues) {
  PutU32(kActiveUser, 0xFFFFFFFFu);
  // The stack is left out of the comparison because running guest code may write its frames there.
  const auto before = Snapshot();
  for (uint32_t routine :
       {addr::OptionsNative_NextWord4, addr::OptionsNative_PrevWord4, addr::OptionsNative_PrevWord8,
        addr::OptionsNative_ToggleWord84, addr::OptionsNative_RaiseLevel44, addr::OptionsNative_RaiseLevel48,
        addr::OptionsNative_LowerLevel48, addr::OptionsNative_ResetLevels, addr::OptionsNative_CycleItemState}) {
    // The argument matters to CycleItemState alone, as its item; the other natives in the list
    // take none.
    Run(routine, {3});
    EXPECT_TRUE(Calls().empty());
  }
  Run(addr::OptionsNative_SetItemState, {3, 2});
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty()) << DescribeChanges(before.ChangesOutside({Stack()}));
  // User 0's record gets values that would answer 1 and state 2, so the zeros below show that a
  // missing user does not fall back to the first record.
  PutU32(Live(0) + 12, 1);
  PutU32(Live(0) + 16, 0xFFFFFFFFu);
  EXPECT_EQ(Script(addr::OptionsNative_GetWord12, 59), 0u);
  EXPECT_EQ(Script(addr::OptionsNative_GetItemState, 54, {0}), 0u);
  // A missing user is answered with -2, which a caller can tell apart from a level of 0.
  for (uint32_t routine :
       {addr::OptionsNative_GetLevel32, addr::OptionsNative_GetMusicVolume, addr::OptionsNative_GetLevel44})
    EXPECT_EQ(ScriptFloatResult(routine, 31), -2.0f);
}

// An active user index other than -1 is taken as it stands: user 4's live record is the first stored record,
// user -2's lies 200 bytes before the live records.
TEST_F(OptionNativesTest, AnActiveUserPastTheFourUsersReadsAndWritesTheRecordAtItsIndex) {
  struct Case {
    int32_t user;
    uint32_t record;
  };
  // The record address is the index times 100 bytes from kLive with no range check, and the stored
  // records begin right after the four live ones. Index 4 therefore gives kLive + 400, which is
  // Stored(0), and -2 gives kLive - 200.
  for (const Case& k : {Case{4, Stored(0)}, Case{-2, kLive - 2 * kRecordBytes}}) {
    SCOPED_TRACE(k.user);
    PutU32(kActiveUser, uint32_t(k.user));
    PutU32(k.record + 4, 3);
    PutU32(k.record + 88, 0x1234);
    const auto before = Snapshot();
    Run(addr::OptionsNative_NextWord4);
    EXPECT_EQ(U32(k.record + 4), 4u);
    // The step may change the four bytes of word 4 in that record and nothing else.
    EXPECT_TRUE(before.ChangesOutside({{k.record + 4, 4}, Stack()}).empty())
        << DescribeChanges(before.ChangesOutside({{k.record + 4, 4}, Stack()}));
    EXPECT_EQ(Script(addr::OptionsNative_GetWord88, 59), 0x1234u);
  }
}

TEST_F(OptionNativesTest, ItemStatesComeFromTheTwoSets) {
  const uint32_t r = Live(1);
  // Item 3 in set A only, item 4 in set B only, item 35 in both, item 63 in set B, the rest in neither.
  PutWords(r + 16, {1u << 3, 1u << 3});
  // Each set is 64 bits in two words, the low items first: set A at +16 and +20, set B at +24 and
  // +28. Item 35 is bit 3 of the high word and item 63 is its bit 31.
  PutWords(r + 24, {1u << 4, (1u << 3) | (1u << 31)});
  struct Case {
    uint32_t item, state;
  };
  // A bit in set A means state 2 whatever set B holds, which is why item 35 answers 2. A bit in
  // set B alone means 1, and neither means 0. Items are compared unsigned, so 64 and 0xFFFFFFFF
  // are both past the end and answer 0.
  for (const Case& k : {Case{3, 2}, Case{4, 1}, Case{5, 0}, Case{35, 2}, Case{63, 1}, Case{64, 0}, Case{0xFFFFFFFFu, 0}}) {
    SCOPED_TRACE(k.item);
    EXPECT_EQ(Script(addr::OptionsNative_GetItemState, 54, {k.item}), k.state);
  }
}

TEST_F(OptionNativesTest, SettingAnItemStateWritesItsTwoBits) {
  struct Case {
    uint32_t item, state;
    uint32_t a_low, a_high, b_low, b_high;
  };
  // State 0 clears the item's bit in both sets, state 1 leaves it in set B alone and state 2 in
  // set A alone. Item 2 is bit 2, so a cleared word reads 0xFFFFFFFB; item 40 is bit 8 of the high
  // word, which gives 0xFFFFFEFF.
  const Case cases[] = {
      {2, 0, 0xFFFFFFFBu, 0xFFFFFFFFu, 0xFFFFFFFBu, 0xFFFFFFFFu},
      {2, 1, 0xFFFFFFFBu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {2, 2, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFBu, 0xFFFFFFFFu},
      {40, 0, 0xFFFFFFFFu, 0xFFFFFEFFu, 0xFFFFFFFFu, 0xFFFFFEFFu},
      {2, 3, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},   // no such state
      {64, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},  // no such item
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "item " << k.item << " state " << k.state);
    // Starting from all ones shows that the other items' bits survive the write.
    PutWords(Live(1) + 16, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    EXPECT_EQ(Script(addr::OptionsNative_SetItemState, 201, {k.item, k.state}), kHeld);
    EXPECT_EQ(U32(Live(1) + 16), k.a_low);
    EXPECT_EQ(U32(Live(1) + 20), k.a_high);
    EXPECT_EQ(U32(Live(1) + 24), k.b_low);
    EXPECT_EQ(U32(Live(1) + 28), k.b_high);
  }
}

TEST_F(OptionNativesTest, CyclingAnItemThreeTimesBringsItBack) {
  // Item 33 is bit 1 of the high words. With both bits set it reads as state 2, so the first cycle
  // wraps to 0.
  PutWords(Live(1) + 16, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});  // state 2 with both bits
  const uint32_t expected[] = {0, 1, 2};
  for (uint32_t state : expected) {
    Script(addr::OptionsNative_CycleItemState, 197, {33});
    EXPECT_EQ(Script(addr::OptionsNative_GetItemState, 54, {33}), state);
  }
  EXPECT_EQ(U32(Live(1) + 20), 0xFFFFFFFFu);
  EXPECT_EQ(U32(Live(1) + 28), 0xFFFFFFFDu);  // state 2 now has set B's bit clear
  // An item past the end must not be cycled; from state 0, a step to state 1 would have left a bit
  // in set B.
  PutWords(Live(1) + 16, {0, 0, 0, 0});
  Run(addr::OptionsNative_CycleItemState, {64});
  EXPECT_EQ(Bytes(Live(1) + 16, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(OptionNativesTest, LevelStepsStopAtTheirBounds) {
  struct Case {
    uint32_t routine, field;
    float from, to;
  };
  // A step is 0.25 and the result is then clamped: 0.875 would reach 1.125 and stops at 1, and
  // 0.625 would reach 0.375 and stops at 0.5. Values already outside, such as 3 or -4, are brought
  // to the nearest bound by the same clamp.
  const Case cases[] = {
      {addr::OptionsNative_RaiseLevel44, 44, 0.5f, 0.75f},  {addr::OptionsNative_RaiseLevel44, 44, 0.875f, 1.0f},
      {addr::OptionsNative_RaiseLevel44, 44, 1.0f, 1.0f},   {addr::OptionsNative_RaiseLevel48, 48, 0.75f, 1.0f},
      {addr::OptionsNative_RaiseLevel48, 48, 3.0f, 1.0f},   {addr::OptionsNative_LowerLevel48, 48, 1.0f, 0.75f},
      {addr::OptionsNative_LowerLevel48, 48, 0.625f, 0.5f}, {addr::OptionsNative_LowerLevel48, 48, 0.5f, 0.5f},
      {addr::OptionsNative_LowerLevel48, 48, -4.0f, 0.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "routine 0x" << k.routine << std::dec << " from " << k.from);
    PutFloat(Live(1) + k.field, k.from);
    Script(k.routine, 213);
    EXPECT_EQ(Float(Live(1) + k.field), k.to);
  }
}

TEST_F(OptionNativesTest, ResetLevelsAndTheSecondToggleRunTheirRoutinesForTheActiveUser) {
  // User 2 differs from the fixture's user 1, so r3 shows that the active user is read when the
  // native runs.
  PutU32(kActiveUser, 2);
  Script(addr::OptionsNative_ResetLevels, 213);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UserOptions_ResetLevels}));
  EXPECT_EQ(Calls()[0].r3(), 2u);
  // The second toggle does no work of its own here; it passes control to ToggleWord12, which is
  // stubbed.
  Script(addr::OptionsNative_ToggleWord12B, 213);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::OptionsNative_ToggleWord12}));
}

TEST_F(OptionNativesTest, StorageNativesAskTheStorageObject) {
  EXPECT_EQ(Script(addr::StorageNative_IsBusy, 59), 0u);
  // Any non-zero word at +44 counts as busy, and the answer is reduced to 1.
  PutU32(kStorage + 44, 0x1234);
  EXPECT_EQ(Script(addr::StorageNative_IsBusy, 59), 1u);
  // Starting an operation also records the active user in the storage's word +40, which the
  // completions later read to find whose record they handle.
  PutU32(kActiveUser, 3);
  Script(addr::StorageNative_Start, 197, {1});
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Storage_StartOperation}));
  EXPECT_EQ(Calls()[0].r3(), kStorage);
  EXPECT_EQ(Calls()[0].r4(), 1u);
  EXPECT_EQ(U32(kStorage + 40), 3u);
  Run(addr::OptionStorage_SetUser, {kStorage, 0});
  EXPECT_EQ(U32(kStorage + 40), 0u);
  EXPECT_EQ(Run(addr::OptionStorage_IsBusy, {kStorage - 4}), 0u);  // its word +44 is the storage's +40
  // Seen from kStorage - 4, the user index just stored is the busy word, so 2 answers 1 where 0
  // answered 0. This shows that both routines use the object they are given and not a fixed
  // address.
  Run(addr::OptionStorage_SetUser, {kStorage, 2});
  EXPECT_EQ(Run(addr::OptionStorage_IsBusy, {kStorage - 4}), 1u);
}

// The music volume: the voice of the current track gets the volume scaled by the track's factor.
TEST_F(OptionNativesTest, MusicVolumeIsScaledForTheTrackThatPlays) {
  struct Case {
    int32_t track;
    uint8_t set;
    float level;
  };
  // With a volume of 0.5 the expected levels give the factors: bank 72 halves it to 0.25, bank 52
  // takes a quarter, 0.125, and the general factor is 0.75, which gives 0.375. Bank 72 is tested
  // before the set, the others after it.
  const Case cases[] = {
      {72, 0, 0.25f},    // bank 72 has its own factor whatever the set
      {72, 1, 0.25f},    //
      {52, 0, 0.5f},     // the first set plays the volume as it is
      {52, 1, 0.125f},   // the second set: bank 52's factor
      {60, 1, 0.375f},   // and the general factor for other tracks
      {60, 0, 0.5f},     //
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "track " << k.track << " set " << int(k.set));
    PutU32(kCurrentMusic, uint32_t(k.track));
    PutU8(kMusicSet, k.set);
    Script(addr::MusicNative_SetVolume, 166, {std::bit_cast<uint32_t>(0.5f)});
    // The record keeps the unscaled volume. Scaling affects only what the voice is given, so the
    // factor is not applied again when the volume is read back.
    EXPECT_EQ(Float(Live(1) + 36), 0.5f);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundVoice_SetVolume}));
    EXPECT_EQ(Calls()[0].r3(), MusicRecord(uint32_t(k.track)));
    // Both float arguments carry the same scaled level.
    EXPECT_EQ(Calls()[0].f[0], double(k.level));
    EXPECT_EQ(Calls()[0].f[1], double(k.level));
  }
}

// No track playing (-1): the level still goes to the record at that index, the one before the first track's.
TEST_F(OptionNativesTest, MusicVolumeWithoutATrackGoesToTheRecordBeforeTheFirst) {
  struct Case {
    uint8_t set;
    float level;
  };
  // Track -1 matches neither bank 52 nor bank 72, so the second set uses the general factor: 0.5
  // times 0.75 is 0.375.
  for (const Case& k : {Case{0, 0.5f}, Case{1, 0.375f}}) {
    SCOPED_TRACE(int(k.set));
    PutU32(kCurrentMusic, 0xFFFFFFFFu);
    PutU8(kMusicSet, k.set);
    Script(addr::MusicNative_SetVolume, 166, {std::bit_cast<uint32_t>(0.5f)});
    EXPECT_EQ(Float(Live(1) + 36), 0.5f);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundVoice_SetVolume}));
    // Music records are 28 bytes apart, so index -1 is 28 bytes before the first.
    EXPECT_EQ(Calls()[0].r3(), kMusicRecords - 28);
    EXPECT_EQ(Calls()[0].f[0], double(k.level));
    EXPECT_EQ(Calls()[0].f[1], double(k.level));
  }
  // The track is still -1 and the set still 1 from the last case. The reset routine is stubbed and
  // the record still holds 0.5, so the 0.75 sent to the voice comes from a default level of 1 and
  // not from the record.
  Script(addr::MusicNative_ResetVolumes, 213);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UserOptions_ResetVolumes, addr::SoundVoice_SetVolume}));
  EXPECT_EQ(Calls()[1].r3(), kMusicRecords - 28);
  EXPECT_EQ(Calls()[1].f[0], 0.75);  // the level default at the general factor
}

TEST_F(OptionNativesTest, MusicVolumeWithoutAUserChangesNothingButTheResetStillSetsTheVoice) {
  PutU32(kActiveUser, 0xFFFFFFFFu);
  PutU32(kCurrentMusic, 72);
  // A value in user 0's record shows that the volume is not written there when no user is active.
  PutFloat(Live(0) + 36, 0.125f);
  Script(addr::MusicNative_SetVolume, 166, {std::bit_cast<uint32_t>(0.5f)});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Float(Live(0) + 36), 0.125f);
  // Without a user the record reset is skipped, but the voice is still set.
  Script(addr::MusicNative_ResetVolumes, 213);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SoundVoice_SetVolume}));
  EXPECT_EQ(Calls()[0].f[0], 0.5);  // the level default at bank 72's factor

  // With a user, the record is reset first and the voice is set after it.
  PutU32(kActiveUser, 2);
  Script(addr::MusicNative_ResetVolumes, 213);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UserOptions_ResetVolumes, addr::SoundVoice_SetVolume}));
  EXPECT_EQ(Calls()[0].r3(), 2u);
}

TEST_F(OptionNativesTest, EngineSettingNativesChangeTheirByteThenApplyIt) {
  struct Case {
    uint32_t routine, signature, address;
    uint8_t from;
    uint32_t argument;
    uint8_t to;
  };
  // The choice steps run from 0 to 4, and a 5 also goes to 0 on the next step. SetChoice does not
  // apply that range: it stores the low byte of 0x105, which is 5. Both switch natives leave 0 or
  // 1, so a toggle from 9 gives 0 and an argument of 7 gives 1. SetValue keeps the low byte of
  // 0x1FE.
  const Case cases[] = {
      {addr::EngineNative_NextChoice, 213, kChoice, 3, 0, 4},
      {addr::EngineNative_NextChoice, 213, kChoice, 4, 0, 0},
      {addr::EngineNative_NextChoice, 213, kChoice, 5, 0, 0},
      {addr::EngineNative_PrevChoice, 213, kChoice, 0, 0, 4},
      {addr::EngineNative_PrevChoice, 213, kChoice, 2, 0, 1},
      {addr::EngineNative_SetChoice, 197, kChoice, 0, 0x105, 5},
      {addr::EngineNative_ToggleSwitch, 213, kSwitch, 0, 0, 1},
      {addr::EngineNative_ToggleSwitch, 213, kSwitch, 1, 0, 0},
      {addr::EngineNative_ToggleSwitch, 213, kSwitch, 9, 0, 0},
      {addr::EngineNative_SetSwitch, 197, kSwitch, 0, 7, 1},
      {addr::EngineNative_SetSwitch, 197, kSwitch, 1, 0, 0},
      {addr::EngineNative_SetValue, 197, kValue, 0, 0x1FE, 0xFE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "routine 0x" << k.routine << std::dec << " from " << int(k.from));
    PutU8(k.address, k.from);
    Script(k.routine, k.signature, {k.argument});
    EXPECT_EQ(U8(k.address), k.to);
    // A change is followed by exactly one call to apply it, even when the setter stores a value
    // outside the steps' range.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeSvc_RunWithRegs}));
  }
  PutU8(kChoice, 5);  // a value the setter stored outside the steps' range
  Script(addr::EngineNative_NextChoice, 213);
  EXPECT_EQ(U8(kChoice), 0u);
  PutU8(kSwitch, 1);
  PutU8(kValue, 2);
  EXPECT_EQ(Script(addr::EngineNative_GetSwitch, 59), 1u);
  EXPECT_EQ(Script(addr::EngineNative_GetValue, 59), 2u);
  // Reading a setting applies nothing.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(OptionNativesTest, TheRuleCheckComparesWithTheSelectedSetsMask) {
  struct Case {
    uint8_t rule_set;
    uint32_t high, low, answer;
  };
  // A rule set of 0 selects one pair of constants and any other value the second pair, so 7
  // behaves as 1. Both words must match exactly: the last two cases differ from a matching pair in
  // one bit, once in the low word and once in the high word, and answer 0.
  const Case cases[] = {
      {1, 0xE7F83E00u, 0x84320040u, 1}, {7, 0xE7F83E00u, 0x84320040u, 1}, {0, 0xE4000180u, 0xD640FFBFu, 1},
      {0, 0xE7F83E00u, 0x84320040u, 0}, {1, 0xE7F83E00u, 0x84320041u, 0}, {0, 0xE4000181u, 0xD640FFBFu, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "rule set " << int(k.rule_set) << std::hex << " 0x" << k.high << " 0x" << k.low);
    PutU8(kRuleSet, k.rule_set);
    PutWords(kRuleFlags, {k.high, k.low});
    // The argument is the same in all the cases, so the differing answers come from the rule set
    // and the two flag words.
    EXPECT_EQ(Script(addr::RulesNative_AreBuiltIn, 13, {0x77}), k.answer);
  }
}

TEST_F(OptionNativesTest, StepNativesWriteOnlyTheirField) {
  // The three natives run one after another on user 2, and the comparison then allows just the
  // four bytes that each of them owns.
  PutU32(kActiveUser, 2);
  const auto before = Snapshot();
  Run(addr::OptionsNative_NextWord4);
  Run(addr::OptionsNative_RaiseLevel44);
  Run(addr::OptionsNative_FlipWord92);
  EXPECT_TRUE(
      before.ChangesOutside({{Live(2) + 4, 4}, {Live(2) + 44, 4}, {Live(2) + 92, 4}, Stack()}).empty());
}

// The sound native of the audio layer, called as the scripts call it: the cue id of argument 1 is played and
// the player's answer is the native's result.
TEST_F(OptionNativesTest, TheCueNativePlaysItsArgumentsCue) {
  // The cue native belongs to the audio layer's routine list, so that list is installed for this
  // test.
  InstallTable(guest::routine_lists::game_audio);
  // The stub's answer of 1 has to come back as the native's own result.
  Stub(addr::Audio_PlayCue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  EXPECT_EQ(Script(addr::Audio_PlayCueById, 12, {0xC0DE1234u}), 1u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Audio_PlayCue}));
  EXPECT_EQ(Calls()[0].r3(), 0xC0DE1234u);
  // The native supplies a second argument of 0 itself.
  EXPECT_EQ(Calls()[0].r4(), 0u);
}

}  // namespace option_natives_test
