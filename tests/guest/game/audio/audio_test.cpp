// The audio layer on synthetic sound records, with the console's audio library and the record routines of
// the sound records stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/audio/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the guest audio routines on sound and music records written straight into guest memory,
// then compares the calls they make and the bytes they change. AudioTest installs the routines,
// stubs the console library below them and fills the tables with neutral values. Its Run helper
// empties the call log, loads r3 and r4 and calls one routine, so Calls() afterwards tells of that
// run alone. The log holds stubbed calls, so a test that has to see one game routine call another
// stubs the inner one first. StartCueTest adds a record that is ready to play.
constexpr uint32_t kSounds = 0x83C2AEE8u, kMusic = 0x83C2A6E8u, kFlags = 0x83A37DB0u, kRecord = 28;
constexpr uint32_t kCurrentMusic = 0x83A37DA8u, kLoaded = 0x83C2A6E4u, kKeep = 0x83C2A6CCu;
constexpr uint32_t kAltMusic = 0x83A38784u, kSettingsUser = 0x83A38628u, kSettings = 0x83C31DD8u;
constexpr uint32_t kCreateOnStart = 0x83E09DB0u;
constexpr uint32_t kFormat = 0x40010000u, kData = 0x40020000u;

// The tests use these fields of the 28-byte record: +0 format pointer, +4 data pointer, +8 data
// size, +12 voice, byte +20 paused, byte +21 playing, +24 name hash. Record 4, for example, starts
// at 0x83C2AEE8 + 112 = 0x83C2AF58.
uint32_t Sound(uint32_t id) { return kSounds + kRecord * id; }
uint32_t Music(uint32_t id) { return kMusic + kRecord * id; }

class AudioTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_audio);
    for (uint32_t a : {addr::SoundVoice_Create, addr::SoundVoice_SetVolume, addr::SoundBank_Free,
                       addr::AudioLib_ReleaseVoice, addr::AudioLib_FlushVoice, addr::AudioLib_StartVoice,
                       addr::AudioLib_StopVoice, addr::AudioLib_ReleaseEngine, addr::AudioLib_Init})
      Stub(a);
    // The log keeps registers, not the memory they point to, so the 88-byte block is copied while
    // the call is running. The result is taken from submit_result_, which lets a test make the
    // submit fail.
    Stub(addr::AudioLib_SubmitBuffer, [this](vela::PPCContext& c, uint8_t* b) {
      submitted_ = Bytes(c.r4.u32, 88);
      (void)b;
      c.r3.u64 = submit_result_;
    });
    // A flag word of -1 marks an id without a sound. Although it has every category bit set, the
    // mask routines must skip it, so a test sees just the ids it fills in itself.
    for (uint32_t id = 0; id < 512; ++id) PutU32(kFlags + 4 * id, 0xFFFFFFFFu);
    PutU32(kCurrentMusic, 0xFFFFFFFFu);
    PutU32(kSettingsUser, 0xFFFFFFFFu);
    // Float constants which the routines read from fixed image addresses. The level tests rely on
    // 1.0 as the unscaled level and on the factor 0.75.
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8200B5CCu, 0.75f);
    PutFloat(0x82004B1Cu, 0.5f);
    ctx().r1.u64 = kStackTop;
  }
  // Clearing the log first is what lets the tests index Calls() from 0 after each run. Registers
  // other than r3 and r4 keep what the previous run left in them.
  void Run(uint32_t routine, uint32_t r3 = 0, uint32_t r4 = 0) {
    ClearCalls();
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    CallGuest(routine);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  std::vector<uint32_t> RecordsPassedTo(uint32_t routine) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(routine)) out.push_back(c.r3());
    return out;
  }
  // Fills in the flag word and the name hash of one id; a hash of 0 stands for a sound that was
  // never loaded. This member hides the free function of the same name, which is why the class and
  // its tests write ::Sound for a record's address.
  void Sound(uint32_t id, uint32_t flags, uint32_t hash) {
    PutU32(kFlags + 4 * id, flags);
    PutU32(::Sound(id) + 24, hash);
  }

  std::vector<uint8_t> submitted_;
  uint32_t submit_result_ = 0;
};

// A mask with none of the bits 0x3E0 is compared with the class of each loaded sound, except that
// 0x10 picks by that bit. Masks with category bits also pick sounds that are not loaded. Create
// and drop must select the same ids, so both are checked against one list.
TEST_F(AudioTest, CategoryMasksSelectTheSoundsTheirRuleNames) {
  Sound(0, 0x3, 0x11);     // class 3
  Sound(1, 0x13, 0x12);    // fighter sound of class 3
  Sound(2, 0x3, 0);        // class 3, never loaded
  Sound(3, 0x1403, 0x14);  // class 3 with bits above 0x3FF
  Sound(4, 0x20, 0);       // category 0x20, not loaded
  Sound(5, 0x83, 0x16);    // category 0x80, set 3
  Sound(6, 0x204, 0x17);   // numbered category, set 4
  Sound(7, 0x203, 0x18);   // numbered category, set 3
  Sound(8, 0, 0x19);       // no flags
  Sound(9, 0x10, 0x1A);    // fighter sound of class 0
  struct Case {
    uint32_t mask;
    std::vector<uint32_t> ids;
  };
  // For mask 0x3, sound 3 matches because 0x1403 & 0x3FF is 3, and sound 1 because 0x13 without
  // bit 0x10 is 3. Sound 2 has the right class but a hash of 0, and sound 5 fails because 0x83
  // still has its category bit. Under 0x283 the set number decides: sound 6 (0x204) has set 4 and
  // stays out, while the unloaded sound 2 comes in.
  const Case cases[] = {
      {0x3, {0, 1, 3}},  // bit 0x10 and the bits above 0x3FF do not count
      {0x10, {1, 9}},
      {0x0, {8, 9}},
      {0x20, {4}},
      {0x283, {0, 1, 2, 3, 5, 7}},  // bit 0x80, or a numbered bit with set number 3 (loaded or not)
      {0x203, {0, 1, 2, 3, 5, 7}},
      {0x200, {9}},  // set number 0 with bit 0x10 or 0x200
      {0x160, {4}},
  };
  Stub(addr::SoundVoice_Drop);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << k.mask);
    // Bit 0x1000 lies outside the tested masks and must survive both routines, which shows that
    // they change single bits and do not overwrite the word.
    PutU32(kLoaded, 0x1000);
    Run(addr::Sound_CreateVoicesForMask, k.mask);
    std::vector<uint32_t> want;
    for (uint32_t id : k.ids) want.push_back(::Sound(id));
    EXPECT_EQ(RecordsPassedTo(addr::SoundVoice_Create), want);
    for (const auto& c : Calls()) EXPECT_EQ(c.r4(), 0u);
    // Only masks with a bit of 0x3E0 are noted as loaded: 0x20 gives 0x1020, while 0x3 leaves
    // 0x1000.
    EXPECT_EQ(U32(kLoaded), (k.mask & 0x3E0) != 0 ? 0x1000 | k.mask : 0x1000u);

    // Runs on the word that the creation left, so the clearing is visible: 0x1283 goes back to
    // 0x1000 for mask 0x283.
    Run(addr::Sound_DropVoicesForMask, k.mask);
    EXPECT_EQ(RecordsPassedTo(addr::SoundVoice_Drop), want);
    EXPECT_EQ(U32(kLoaded), (k.mask & 0x3E0) != 0 ? 0x1000 & ~k.mask : 0x1000u);
  }
}

TEST_F(AudioTest, DroppingFighterSoundsSparesTheKeptClasses) {
  Sound(1, 0x13, 0x12);
  Sound(9, 0x10, 0x1A);
  // One keep byte per class, here for class 3. Sound 1 has flags 0x13, so class 3, and is spared;
  // sound 9 has flags 0x10, so class 0, and is dropped. Creation does not look at these bytes and
  // takes both.
  PutU8(kKeep + 3, 1);
  Stub(addr::SoundVoice_Drop);
  Run(addr::Sound_DropVoicesForMask, 0x10);
  EXPECT_EQ(RecordsPassedTo(addr::SoundVoice_Drop), (std::vector<uint32_t>{::Sound(9)}));
  Run(addr::Sound_CreateVoicesForMask, 0x10);
  EXPECT_EQ(RecordsPassedTo(addr::SoundVoice_Create), (std::vector<uint32_t>{::Sound(1), ::Sound(9)}));
}

// Release stops and empties the voice but keeps it for the next start, while drop hands it back
// and clears the pointer. Without a voice, release still clears the paused and playing marks.
TEST_F(AudioTest, DropAndReleaseTouchOnlyARecordWithAVoice) {
  const uint32_t r = ::Sound(4);
  PutU8(r + 20, 1);
  PutU8(r + 21, 1);
  Run(addr::SoundVoice_Release, r);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(r + 20), 0);
  EXPECT_EQ(U8(r + 21), 0);
  Run(addr::SoundVoice_Drop, r);
  EXPECT_TRUE(Calls().empty());

  PutU32(r + 12, 0x40500000u);
  PutU8(r + 21, 1);
  Run(addr::SoundVoice_Release, r);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_StopVoice, addr::AudioLib_FlushVoice}));
  EXPECT_EQ(Calls()[0].r3(), 0x40500000u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[1].r3(), 0x40500000u);
  EXPECT_EQ(U32(r + 12), 0x40500000u);  // the voice stays
  EXPECT_EQ(U8(r + 21), 0);

  const auto before = Snapshot();
  Run(addr::SoundVoice_Drop, r);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_ReleaseVoice}));
  EXPECT_EQ(Calls()[0].r3(), 0x40500000u);
  EXPECT_EQ(U32(r + 12), 0u);
  // The voice word may change and nothing else in the record. The stack range is excepted because
  // the routine may use its own frame there.
  EXPECT_TRUE(before.ChangesOutside({{r + 12, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

class StartCueTest : public AudioTest {
 protected:
  // The base set-up has to come first, as it installs the routines and stubs. The record then gets
  // all that a start needs: a format with tag 1 (PCM), data, a size and a voice.
  void SetUp() override {
    AudioTest::SetUp();
    record_ = ::Sound(7);
    PutU32(record_ + 0, kFormat);
    PutU32(record_ + 4, kData);
    PutU32(record_ + 8, 0x1234);
    PutU32(record_ + 12, 0x40500000u);
    PutU16(kFormat, 1);
  }
  uint32_t record_ = 0;
};

// The paused mark is looked at before anything else: no release and no submit, since pausing stops
// a voice without flushing what it has queued. The mark then moves from paused to playing.
TEST_F(StartCueTest, APausedRecordIsOnlyStartedAgain) {
  PutU8(record_ + 20, 1);
  Run(addr::Audio_StartCue, record_);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_StartVoice}));
  EXPECT_EQ(Calls()[0].r3(), 0x40500000u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(U8(record_ + 20), 0);
  EXPECT_EQ(U8(record_ + 21), 1);
}

TEST_F(StartCueTest, APlayingPcmRecordIsStoppedAndQueuedFromTheStart) {
  PutU8(record_ + 21, 1);
  // With the real release in place, the log shows the stop and flush it makes instead of the
  // release itself. The flush has to precede the submit, or the old buffer would still be queued
  // ahead of the new one.
  Install(addr::SoundVoice_Release, guest::SoundVoice_Release);
  const auto before = Snapshot();
  Run(addr::Audio_StartCue, record_);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_StopVoice, addr::AudioLib_FlushVoice,
                                              addr::AudioLib_SubmitBuffer, addr::AudioLib_StartVoice}));
  const auto submit = CallsTo(addr::AudioLib_SubmitBuffer)[0];
  EXPECT_EQ(submit.r3(), 0x40500000u);
  EXPECT_EQ(submit.r5(), 1u);
  std::vector<uint8_t> want(88, 0);
  // Big-endian words: the data pointer 0x40020000 at byte 0 and the size 0x1234 at byte 4. For PCM
  // the rest of the block must be zero, so leftover stack contents would show up here.
  want[0] = 0x40, want[1] = 0x02, want[6] = 0x12, want[7] = 0x34;
  EXPECT_EQ(submitted_, want);
  EXPECT_EQ(U8(record_ + 20), 0);
  EXPECT_EQ(U8(record_ + 21), 1);
  EXPECT_TRUE(before.ChangesOutside({{record_ + 20, 2}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// The stream count is read at +8 of the format and the loop count at +10; 20-byte stream entries
// follow from +12. Each one becomes a 12-byte entry of the submitted block, also starting at byte
// 12.
TEST_F(StartCueTest, AnXmaRecordDescribesEachStreamsLoop) {
  PutU16(kFormat, 0x165);
  PutU16(kFormat + 8, 2);
  PutU8(kFormat + 10, 3);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t s = kFormat + 12 + 20 * i;
    PutU32(s + 8, 0x100 + i);
    PutU32(s + 12, 0x200 + i);
    PutU8(s + 16, uint8_t(0xA5 + i));
  }
  Run(addr::Audio_StartCue, record_);
  std::vector<uint8_t> want(88, 0);
  want[0] = 0x40, want[1] = 0x02, want[6] = 0x12, want[7] = 0x34, want[11] = 3;
  // The byte at +16 of a stream is split into its two halves, one byte each: 0xA5 becomes 0x0A,
  // 0x05 and the second stream's 0xA6 becomes 0x0A, 0x06. The loop bounds 0x100 and 0x200 are
  // copied as whole words.
  const uint8_t streams[2][12] = {{0, 0, 1, 0, 0, 0, 2, 0, 0xA, 0x5, 0, 0}, {0, 0, 1, 1, 0, 0, 2, 1, 0xA, 0x6, 0, 0}};
  for (uint32_t i = 0; i < 2; ++i)
    for (uint32_t k = 0; k < 12; ++k) want[12 + 12 * i + k] = streams[i][k];
  EXPECT_EQ(submitted_, want);
}

// Release comes first in each case, even when the start then gives up. The playing mark is set
// only after a successful submit, and 0x80000000 counts as a failure because it is negative as a
// signed result.
TEST_F(StartCueTest, MissingDataVoiceOrAFailedSubmitLeaveTheRecordStopped) {
  struct Case {
    const char* name;
    uint32_t format, data, voice;
    uint8_t create_on_start;
    uint32_t submit;
    std::vector<uint32_t> calls;
    uint8_t playing;
  };
  const std::vector<Case> cases = {
      {"no format", 0, kData, 0x40500000u, 0, 0, {addr::SoundVoice_Release}, 0},
      {"no data", kFormat, 0, 0x40500000u, 0, 0, {addr::SoundVoice_Release}, 0},
      {"no voice", kFormat, kData, 0, 0, 0, {addr::SoundVoice_Release}, 0},
      {"no voice, created on start but failing",
       kFormat,
       kData,
       0,
       1,
       0,
       {addr::SoundVoice_Release, addr::SoundVoice_Create},
       0},
      {"failed submit",
       kFormat,
       kData,
       0x40500000u,
       0,
       0x80000000u,
       {addr::SoundVoice_Release, addr::AudioLib_SubmitBuffer},
       0},
      {"a voice is there: no creation",
       kFormat,
       kData,
       0x40500000u,
       1,
       0,
       {addr::SoundVoice_Release, addr::AudioLib_SubmitBuffer, addr::AudioLib_StartVoice},
       1},
  };
  // The stubbed release shows up in the log but clears no marks, so the loop resets the playing
  // byte itself. The stubbed creation stores no voice either, which is how the case of a failing
  // creation comes about.
  Stub(addr::SoundVoice_Release);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PutU32(record_ + 0, k.format);
    PutU32(record_ + 4, k.data);
    PutU32(record_ + 12, k.voice);
    PutU8(record_ + 21, 0);
    PutU8(kCreateOnStart, k.create_on_start);
    submit_result_ = k.submit;
    Run(addr::Audio_StartCue, record_);
    EXPECT_EQ(Targets(), k.calls);
    EXPECT_EQ(U8(record_ + 21), k.playing);
  }
}

TEST_F(AudioTest, PlayCueFindsTheMusicTrackOrTheFirstSoundWithTheHash) {
  Stub(addr::Audio_StartCue);
  Stub(addr::Audio_GetMusicVolume, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.25; });
  Stub(addr::Audio_GetEffectsVolume, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.5; });
  // Two ids share one hash, so the test can tell that the lowest id wins.
  Sound(3, 0x20, 0xABCD0001u);
  Sound(9, 0x20, 0xABCD0001u);
  PutU32(Music(55) + 24, 0x9000ABCDu);
  PutU32(kCurrentMusic, 55);

  // For the music track both channels get the music level as it is, 0.25, with no further gain.
  // The current track number stays 55.
  Run(addr::Audio_PlayCue, 0x9000ABCDu);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::Audio_GetMusicVolume, addr::SoundVoice_SetVolume, addr::Audio_StartCue}));
  EXPECT_EQ(Calls()[1].r3(), Music(55));
  EXPECT_EQ(Calls()[1].f[0], 0.25);
  EXPECT_EQ(Calls()[1].f[1], 0.25);
  EXPECT_EQ(Calls()[2].r3(), Music(55));
  EXPECT_EQ(U32(kCurrentMusic), 55u);

  Run(addr::Audio_PlayCue, 0xABCD0001u, 0);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::Audio_GetEffectsVolume, addr::SoundVoice_SetVolume, addr::Audio_StartCue}));
  EXPECT_EQ(Calls()[1].r3(), ::Sound(3));
  EXPECT_EQ(Calls()[1].f[0], 0.25);  // gain 0.5 x level 0.5
  EXPECT_EQ(Calls()[2].r3(), ::Sound(3));

  Run(addr::Audio_PlayCue, 0xABCD0001u, 0x100);  // only the low byte is the flag
  EXPECT_EQ(Calls()[0].target, addr::Audio_GetEffectsVolume);
  // With the flag set, the effects level is not asked for and both channels get the bare gain of
  // 0.5.
  Run(addr::Audio_PlayCue, 0xABCD0001u, 1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::SoundVoice_SetVolume, addr::Audio_StartCue}));
  EXPECT_EQ(Calls()[0].f[0], 0.5);
  EXPECT_EQ(Calls()[0].f[1], 0.5);

  const auto before = Snapshot();
  // A hash that no record has returns 0 and leaves memory as it was, apart from the stack.
  Run(addr::Audio_PlayCue, 0x5555u);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());

  // Must stay last, since the stub replaces the routine tested above. The 0x99 in r4 must not get
  // through: the call by id passes a flag of 0 and hands back the inner result.
  Stub(addr::Audio_PlayCue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Run(addr::Audio_PlayCueById, 0x77, 0x99);
  EXPECT_EQ(ctx().r3.u32, 1u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x77u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
}

// User -1 or a settings record that is not present gives level 1.0. The alternative music mark
// scales only the music level, and not for tracks 52 and 72 or when no track is set (-1).
TEST_F(AudioTest, LevelsFollowTheSettingsUserAndTheAlternativeMusic) {
  struct Case {
    int32_t user;
    uint32_t present;
    uint8_t alternative;
    int32_t music;
    float effects, music_level;
  };
  const Case cases[] = {
      {-1, 101, 0, 5, 1.0f, 1.0f},  {2, 0, 0, 5, 1.0f, 1.0f},       // a record not present gives the unscaled level
      {2, 101, 0, 5, 0.5f, 0.25f},  {2, 101, 1, 5, 0.5f, 0.1875f},  // 0.75 x 0.25
      {2, 101, 1, 52, 0.5f, 0.25f}, {2, 101, 1, 72, 0.5f, 0.25f},
      {-1, 0, 1, -1, 1.0f, 1.0f},   {-1, 0, 1, 60, 1.0f, 0.75f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "user " << k.user << " music " << k.music);
    PutU32(kSettingsUser, uint32_t(k.user));
    PutU32(kSettings + 200, k.present);
    // The effects level is at +32 and the music level at +36 of the record that user 2 selects.
    // The values used are exact in binary, so the products can be compared for equality.
    PutFloat(kSettings + 200 + 32, 0.5f);
    PutFloat(kSettings + 200 + 36, 0.25f);
    PutU8(kAltMusic, k.alternative);
    PutU32(kCurrentMusic, uint32_t(k.music));
    Run(addr::Audio_GetEffectsVolume);
    EXPECT_EQ(ctx().f1.f64, double(k.effects));
    Run(addr::Audio_GetMusicVolume);
    EXPECT_EQ(ctx().f1.f64, double(k.music_level));
  }
}

TEST_F(AudioTest, StartUpAndShutDownCallTheEngine) {
  Run(addr::Audio_Init);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_Init}));
  const uint32_t block = Calls()[0].r3();
  EXPECT_EQ(Calls()[0].r4(), 0u);
  // The stub made no copy, so the block is read from guest memory before another routine runs and
  // can overwrite it.
  EXPECT_EQ(Bytes(block, 12), (std::vector<uint8_t>{0, 0, 48, 0, 0x82, 0x14, 0xD4, 0xE8, 0, 0, 0, 0}));

  Run(addr::Audio_Shutdown);
  // One free for each of the 512 ids, loaded or not, in rising order, and then the engine. The
  // engine goes last because the voices released by the frees belong to it.
  ASSERT_EQ(Calls().size(), 513u);
  for (uint32_t id = 0; id < 512; ++id) {
    EXPECT_EQ(Calls()[id].target, addr::SoundBank_Free);
    EXPECT_EQ(Calls()[id].r3(), ::Sound(id));
  }
  EXPECT_EQ(Calls()[512].target, addr::AudioLib_ReleaseEngine);
}

TEST_F(AudioTest, FindLastCharIsTheRuntimesStrrchr) {
  constexpr uint32_t kName = 0x40030000u;
  PutString(kName, "sound\\voice\\hit.wav");
  Run(addr::Str_FindLastChar, kName, '\\');
  // The name is 19 characters long with backslashes at 5 and 11, so the last one is at +11. The
  // terminator counts as part of the string and is found at +19.
  EXPECT_EQ(ctx().r3.u32, kName + 11);
  Run(addr::Str_FindLastChar, kName, 'z');
  EXPECT_EQ(ctx().r3.u32, 0u);
  Run(addr::Str_FindLastChar, kName, 0x100);  // only the low byte: the terminator
  EXPECT_EQ(ctx().r3.u32, kName + 19);
}

}  // namespace
