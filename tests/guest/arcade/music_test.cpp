// Music, the stream bank and the sound-system set-up on synthetic music records, with the game layer's sound
// services stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "guest/arcade/core/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the guest's music routines on made-up track records and checks both the memory they leave
// and the calls they make. The voice, cue, bank and formatting services are stubs that log their
// arguments, so a test reads the effect of a request from the call log. A track number leads
// through the track table to a 28-byte record. The current track, the stream bank and the stream
// handles are words in guest memory that outlast a call, so looping tests clear the log and reseed
// these words for each case.
constexpr uint32_t kRecords = 0x83C2A6E8u;
constexpr uint32_t kCurrentMusic = 0x83A37DA8u, kStreamBank = 0x83A351D0u, kTrackTable = 0x83A34FD0u;
constexpr uint32_t kNameSetOption = 0x83A38784u, kMusicState = 0x83CA6C96u;
constexpr uint32_t kFadeStep = 0x83C19F10u, kFadeCounter = 0x83C19F0Cu, kFadeDirection = 0x83C19F09u;
constexpr uint32_t kStreamA = 0x83CB1784u, kStreamB = 0x83C77868u;
constexpr uint32_t kVolumeTrack48 = 0x82000AD8u;

// The product is 32-bit and unsigned, so number 0xFFFFFFFF wraps to the record 28 bytes before the
// first one. The test of request 0x8F relies on that.
constexpr uint32_t Record(uint32_t n) { return kRecords + 28 * n; }

class MusicTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_core);
    for (uint32_t a : {addr::SoundVoice_Release, addr::SoundVoice_Drop, addr::SoundVoice_Create, addr::SoundVoice_Pause,
                       addr::SoundVoice_SetVolume, addr::Audio_StartCue, addr::SoundBank_Free, addr::SoundBank_LoadFile,
                       addr::FormatString, addr::Stub_Args1, addr::Stub_Args2, addr::Stub_Args1Ret0,
                       addr::Stub_Args3Ret0, addr::Stub_Bytes2Ret0, addr::Stub_ByteRet0, addr::DebugOutputSink,
                       addr::SoundCmdRing_Reset})
      Stub(a, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // These two answers are nonzero so that they can be recognised later: 0.75 in the volumes
    // passed to the voice, 0x66 in r4 of the stream update.
    Stub(addr::Music_GetVolume, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.75; });
    Stub(addr::Sound_LookupOptionValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x66; });
    ctx().r1.u64 = kStackTop;
    // All ones means that no stream bank is loaded. Any other number is a bank that starting a
    // different track would free.
    PutU32(kStreamBank, 0xFFFFFFFFu);
    for (uint32_t n = 0; n < 73; ++n) {
      // A nonzero entry is what makes a track playable. The 100 keeps a table value distinct from
      // its track number, so track 12 must show up as 112.
      PutU32(kTrackTable + 4 * n, 100 + n);
      PutU32(Record(n) + 0x18, 1000 + n);  // every record its own cue
    }
  }
  void Start(uint32_t n) {
    ctx().r3.u64 = n;
    CallGuest(addr::SoundCmd_StartSound);
  }
};

// Small numbers pass unchanged, while the two high ones are shifted down: 0x95 - 0x90 = 5 and 0xC1
// - 0x81 = 0x40.
TEST_F(MusicTest, StartMapsTheTrackNumberReleasesTheOldTrackAndStartsTheNew) {
  const struct {
    uint32_t requested, played;
  } cases[] = {{0xC1, 0x40}, {0x95, 5}, {0x12, 0x12}, {0x48, 0x48}};
  for (const auto& c : cases) {
    ClearCalls();
    // Start overwrites the current track, so track 3 is put back for each case. Its cue, 1003,
    // differs from the cue of every track played here, which is why exactly one release is due.
    PutU32(kCurrentMusic, 3);
    Start(c.requested);
    EXPECT_EQ(U32(kCurrentMusic), c.played) << c.requested;
    ASSERT_EQ(CallsTo(addr::SoundVoice_Release).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundVoice_Release)[0].r3(), Record(3));
    const auto create = CallsTo(addr::SoundVoice_Create);
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].r3(), Record(c.played));
    EXPECT_EQ(create[0].r4(), 1u);
    ASSERT_EQ(CallsTo(addr::Audio_StartCue).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Audio_StartCue)[0].r3(), Record(c.played));
  }
}

TEST_F(MusicTest, TrackVolumeAndTheCasesThatChangeNothing) {
  // Track 0x48 has a level of its own in guest memory, multiplied by the stubbed volume: 0.5 *
  // 0.75 = 0.375. These values are exact in binary, so comparing for equality works.
  PutFloat(kVolumeTrack48, 0.5f);
  PutU32(kCurrentMusic, 3);
  Start(0x48);
  EXPECT_EQ(CallsTo(addr::SoundVoice_SetVolume).at(0).f[0], 0.375);
  EXPECT_EQ(CallsTo(addr::SoundVoice_SetVolume).at(0).f[1], 0.375);
  // A track with no table entry does nothing, wherever its number points.
  PutU32(kTrackTable + 4 * 7, 0);
  // Three ways to reach a zero entry: 7 was just cleared, 0x7F lies past the 73 filled entries,
  // and 0x8F maps to index -1, the long before the table.
  for (uint32_t n : {7u, 0x7Fu, 0x8Fu}) {
    ClearCalls();
    const auto before = Snapshot();
    Start(n);
    EXPECT_TRUE(Calls().empty()) << n;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}})), "");
  }
  // The same cue restarts the current track without a release.
  ClearCalls();
  PutU32(kCurrentMusic, 3);
  // Record 9 gets track 3's cue, 1000 + 3. Tracks are compared by cue and not by number, so 3
  // stays current and its record is the one restarted.
  PutU32(Record(9) + 0x18, 1003);
  Start(9);
  EXPECT_TRUE(CallsTo(addr::SoundVoice_Release).empty());
  EXPECT_EQ(U32(kCurrentMusic), 3u);
  EXPECT_EQ(CallsTo(addr::Audio_StartCue).at(0).r3(), Record(3));
}

// A track number past the 73 music records (or 0x8F, which maps to -1) is not tested against them: with a
// table entry there it plays the record its number names, as the game does.
TEST_F(MusicTest, ATrackPastTheMusicRecordsPlaysTheRecordItsNumberNames) {
  // The two entries carry on the fixture's 100 + n pattern at n = 80 and n = -1. Left at zero,
  // they would make both requests do nothing.
  PutU32(kTrackTable + 4 * 0x50, 180);
  PutU32(kTrackTable - 4, 99);
  for (const auto& c : {std::pair<uint32_t, uint32_t>{0x50, 0x50}, {0x8F, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.first);
    ClearCalls();
    PutU32(kCurrentMusic, 3);
    Start(c.first);
    EXPECT_EQ(U32(kCurrentMusic), c.second);
    ASSERT_EQ(CallsTo(addr::SoundVoice_Create).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundVoice_Create)[0].r3(), Record(c.second));
  }
}

// A bank is dropped and freed only when one is loaded and it belongs to another track. Bank 6 goes
// when track 4 starts, bank 4 stays. After the free the word returns to all ones, so the next
// start finds nothing to free.
TEST_F(MusicTest, AnotherTrackFreesTheStreamBank) {
  const struct {
    uint32_t bank, track;
    bool freed;
  } cases[] = {{0xFFFFFFFFu, 4, false}, {4, 4, false}, {6, 4, true}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(kStreamBank, c.bank);
    Start(c.track);
    EXPECT_EQ(CallsTo(addr::SoundBank_Free).size(), c.freed ? 1u : 0u);
    if (c.freed) {
      EXPECT_EQ(CallsTo(addr::SoundBank_Free)[0].r3(), Record(c.bank));
      EXPECT_EQ(CallsTo(addr::SoundVoice_Drop)[0].r3(), Record(c.bank));
    }
    EXPECT_EQ(U32(kStreamBank), c.freed ? 0xFFFFFFFFu : c.bank);
  }
}

TEST_F(MusicTest, StopAndPauseWithAndWithoutStreams) {
  PutU32(kCurrentMusic, 2);
  PutU32(kStreamA, 0x1111);
  PutU8(kMusicState, 1);
  CallGuest(addr::SoundCmd_StopMusic);
  EXPECT_EQ(CallsTo(addr::SoundVoice_Release).at(0).r3(), Record(2));
  EXPECT_EQ(CallsTo(addr::SoundVoice_Drop).at(0).r3(), Record(2));
  EXPECT_EQ(CallsTo(addr::Stub_Args1).size(), 2u);
  EXPECT_EQ(U32(kStreamA), 0u);
  EXPECT_EQ(U8(kMusicState), 0);

  // The record's voice is paused or restarted in each case, but the state byte moves only when a
  // stream exists: to 2 on pause, to 1 on resume. Without a stream the seeded 9 must survive.
  const struct {
    uint8_t flag;
    uint32_t stream;
    uint32_t callee;
    uint8_t state;
  } cases[] = {{1, 0, addr::SoundVoice_Pause, 9}, {0, 0, addr::Audio_StartCue, 9},
               {1, 0x2222, addr::SoundVoice_Pause, 2}, {0, 0x2222, addr::Audio_StartCue, 1}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(kStreamA, c.stream);
    PutU8(kMusicState, 9);
    ctx().r3.u64 = 0x100u | c.flag;  // only the byte counts
    CallGuest(addr::SoundCmd_SetMusicPaused);
    ASSERT_EQ(CallsTo(c.callee).size(), 1u);
    EXPECT_EQ(CallsTo(c.callee)[0].r3(), Record(2));
    EXPECT_EQ(U8(kMusicState), c.state);
    EXPECT_EQ(CallsTo(addr::Stub_Args2).size(), c.stream ? 1u : 0u);
    if (c.flag == 0) EXPECT_EQ(CallsTo(addr::SoundVoice_SetVolume).at(0).f[0], 0.75);
  }
}

// The step is 0x10000 divided by the length, rounded down: 0x10000 / 2000 = 32. Length 0 gives the
// whole 0x10000 instead of a division by zero. A fade starts only from state 1; the row in state 2
// must leave the step, the counter and the direction at their seeded zeros.
TEST_F(MusicTest, FadeOutSteps) {
  const struct {
    uint16_t length;
    uint8_t state_before;
    uint32_t step;
    int32_t counter;
    uint8_t state_after;
  } cases[] = {
      {64, 1, 1024, 0, 4},      {0xFFFF, 1, 1, -999, 4}, {3, 1, 21845, 0, 4},
      {2000, 1, 32, -31, 4},    {64, 2, 0, 0, 2},        {0, 1, 0x10000, 0, 4},
  };
  for (const auto& c : cases) {
    PutU8(kMusicState, c.state_before);
    PutU32(kFadeStep, 0);
    PutU32(kFadeCounter, 0);
    PutU8(kFadeDirection, 0);
    ctx().r3.u64 = c.length;
    CallGuest(addr::SoundCmd_FadeOutMusic);
    EXPECT_EQ(U8(kMusicState), c.state_after) << c.length;
    EXPECT_EQ(U32(kFadeStep), c.step) << c.length;
    EXPECT_EQ(int32_t(U32(kFadeCounter)), c.counter) << c.length;
    EXPECT_EQ(U8(kFadeDirection), c.state_before == 1 ? 255 : 0) << c.length;
  }
}

TEST_F(MusicTest, StreamUpdateOnlyWithAStream) {
  CallGuest(addr::SoundCmd_UpdateStream);
  EXPECT_TRUE(CallsTo(addr::Stub_Args2).empty());
  PutU32(kStreamA, 0x3333);
  CallGuest(addr::SoundCmd_UpdateStream);
  ASSERT_EQ(CallsTo(addr::Stub_Args2).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Stub_Args2)[0].r3(), 0x3333u);
  EXPECT_EQ(CallsTo(addr::Stub_Args2)[0].r4(), 0x66u);
}

TEST_F(MusicTest, ResetAndInit) {
  // Each seed differs from the value expected after the set-up: nonzero where zero is due, and
  // zero at 0x83CD5170 where 1 is due. A store that was skipped would therefore show.
  for (uint32_t i = 0; i < 8; ++i) {
    PutU32(0x83CD5058u + 4 * i, 5);
    PutU32(0x83CD5078u + 4 * i, 5);
  }
  for (uint32_t b : {0x83CA6C8Fu, 0x83CA6C8Au, 0x83CA6C8Bu, 0x83CA6C8Eu, 0x83C19F08u, 0x83CA6C93u}) PutU8(b, 9);
  PutU32(kFadeCounter, 77);
  // Both handles start at 1 and must end at the zero answered by Stub_Args3Ret0, which proves that
  // the creation result is stored.
  PutU32(kStreamA, 1);
  PutU32(kStreamB, 1);
  PutU8(0x83CD5170u, 0);
  PutU32(0x83C19F00u, 1);
  CallGuest(addr::SoundSystem_Init);
  EXPECT_EQ(CallsTo(addr::SoundCmdRing_Reset).size(), 1u);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(U32(0x83CD5058u + 4 * i), 0u);
    EXPECT_EQ(U32(0x83CD5078u + 4 * i), 0u);
  }
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(U32(0x83CD50E8u + 4 * i), 0x83CD2050u);
  for (uint32_t b : {0x83CA6C8Fu, 0x83CA6C8Au, 0x83CA6C8Bu, 0x83CA6C8Eu, 0x83C19F08u, 0x83CA6C93u}) EXPECT_EQ(U8(b), 0);
  EXPECT_EQ(U32(kFadeCounter), 0u);
  EXPECT_EQ(U32(kStreamA), 0u);  // the platform creates no streams
  EXPECT_EQ(U32(kStreamB), 0u);
  EXPECT_EQ(U8(0x83CD5170u), 1);
  EXPECT_EQ(U32(0x83C19F00u), 0u);
  const auto create = CallsTo(addr::Stub_Args3Ret0);
  ASSERT_EQ(create.size(), 2u);
  EXPECT_EQ(create[0].r4(), 0x83CB1788u);
  EXPECT_EQ(create[1].r4(), 0x83C77880u);
  EXPECT_EQ(create[0].r5(), 0x208C4u);
  EXPECT_EQ(CallsTo(addr::Stub_Args2).at(0).r3(), addr::Stub_Args2);  // the callback registration
  // The flag of the stream routine.
  for (uint32_t flag : {0u, 1u}) {
    ClearCalls();
    ctx().r3.u64 = flag;
    CallGuest(addr::Native_SetFlag19F00);
    // The stored word is the inverse of the argument, while the stub receives the argument as
    // given.
    EXPECT_EQ(U32(0x83C19F00u), flag ? 0u : 1u);
    EXPECT_EQ(CallsTo(addr::Stub_Args1Ret0).at(0).r3(), flag);
  }
}

TEST_F(MusicTest, StreamBankSwitchFormatsTheNameByTheOption) {
  const struct {
    uint8_t option;
    uint32_t format;
  } cases[] = {{0, 0x82007634u}, {1, 0x82007644u}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kNameSetOption, c.option);
    // Bank 9 counts as loaded, so switching to 12 has to free record 9 first.
    PutU32(kStreamBank, 9);
    ctx().r3.u64 = 12;
    CallGuest(addr::SoundBank_SwitchStream);
    EXPECT_EQ(CallsTo(addr::SoundBank_Free).at(0).r3(), Record(9));
    const auto format = CallsTo(addr::FormatString);
    ASSERT_EQ(format.size(), 1u);
    EXPECT_EQ(format[0].r4(), c.format);
    EXPECT_EQ(format[0].r5(), 112u);
    const auto load = CallsTo(addr::SoundBank_LoadFile);
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].r3(), Record(12));
    // The formatter's first argument is the buffer it writes to, so the loader must be given the
    // same pointer as its file name.
    EXPECT_EQ(load[0].r4(), format[0].r3());
    EXPECT_EQ(load[0].r5(), 52u);
    EXPECT_EQ(load[0].r6(), 112u);
    EXPECT_EQ(U32(kStreamBank), 12u);
  }
  ClearCalls();
  // This is entry 60 of the track table: 0x83A34FD0 + 4 * 60 = 0x83A350C0. Replacing the fixture's
  // 160 with 0x55 shows that the loader's argument is read from the table at the time of the call.
  PutU32(0x83A350C0u, 0x55);
  CallGuest(addr::SoundBank_LoadBank60);
  EXPECT_EQ(CallsTo(addr::SoundBank_LoadFile).at(0).r3(), Record(60));
  EXPECT_EQ(CallsTo(addr::SoundBank_LoadFile).at(0).r6(), 0x55u);
}

}  // namespace
