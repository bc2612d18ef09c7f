// One sound record's voice: creation from its wave format, pause, two-channel level and the release of
// what the record owns, with the console's audio library, the engine heap and physical memory stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/audio/routines.h"
#include "tests/support/guest_fixture.h"

namespace sound_records_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Checks the routines that work on one sound record: creating its voice from the wave format,
// pausing it, setting its level and freeing what it owns. The library stubs copy the blocks they
// are given, and the tests compare these byte by byte with what the format should produce. The
// voice word at +12 links the routines: creation fills it, pause and level do nothing while it is
// 0, and freeing clears it.
constexpr uint32_t kRecord = 0x83C2AEE8u + 28 * 7;
constexpr uint32_t kFormat = 0x40010000u, kData = 0x40020000u, kVoice = 0x00C0FFEEu;

class SoundRecordsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_audio);
    // Stores the voice through r4 whatever result is returned, as r4 points straight at the
    // record's voice word. A failing result therefore leaves a voice there which the routine has
    // to clear again.
    Stub(addr::AudioLib_CreateVoice, [this](vela::PPCContext& c, uint8_t*) {
      block_ = Bytes(c.r3.u32, 92);
      PutU32(c.r4.u32, created_voice_);
      c.r3.u64 = create_result_;
    });
    // Follows the pointers during the call and keeps only the two levels. Each channel entry is 8
    // bytes: the channel number in the first byte and the level as a float at +4.
    Stub(addr::AudioLib_SetVoiceVolume, [this](vela::PPCContext& c, uint8_t*) {
      // One output entry of index 0 whose channel map has two entries.
      const uint32_t description = c.r4.u32;
      EXPECT_EQ(U32(description), 1u);
      const uint32_t entry = U32(description + 4);
      EXPECT_EQ(U32(entry), 0u);
      const uint32_t map = U32(entry + 4);
      EXPECT_EQ(U8(map), 2u);
      const uint32_t channels = U32(map + 4);
      levels_ = {};
      for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(U8(channels + 8 * i), i);
        levels_.push_back(Float(channels + 8 * i + 4));
      }
    });
    for (uint32_t a : {addr::AudioLib_StopVoice, addr::AudioLib_ReleaseVoice, addr::Console_XPhysicalFree,
                       addr::Mem_Free})
      Stub(a);
    ctx().r1.u64 = kStackTop;
  }
  void Run(uint32_t routine, uint32_t r3, uint32_t r4 = 0) {
    ClearCalls();
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    CallGuest(routine);
  }
  // Writes the fields that the expected blocks are built from and leaves out the bytes a second
  // (+8) and the block size (+12). It also attaches the format and data to the record, without
  // which no voice is created.
  void PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    PutU16(kFormat, 1);
    PutU16(kFormat + 2, channels);
    PutU32(kFormat + 4, rate);
    PutU16(kFormat + 14, bits);
    PutU32(kRecord, kFormat);
    PutU32(kRecord + 4, kData);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  std::vector<uint8_t> block_;
  std::vector<float> levels_;
  uint32_t created_voice_ = kVoice, create_result_ = 0;
};

TEST_F(SoundRecordsTest, PcmVoicesGetTheirSampleTypeFromTheSampleWidth) {
  struct Case {
    uint16_t bits;
    bool created;
    uint8_t type;
  };
  // Widths other than 8 and 16 end before the library is called, and the voice word stays 0.
  for (const Case& k : {Case{16, true, 1}, Case{8, true, 2}, Case{24, false, 0}, Case{4, false, 0}}) {
    SCOPED_TRACE(k.bits);
    PcmFormat(2, 44100, k.bits);
    // The previous case may have left a voice, and creation does nothing for a record that already
    // has one.
    PutU32(kRecord + 12, 0);
    block_.clear();
    const auto before = Snapshot();
    Run(addr::SoundVoice_Create, kRecord, 0x101);
    if (!k.created) {
      EXPECT_TRUE(Calls().empty());
      EXPECT_EQ(U32(kRecord + 12), 0u);
      continue;
    }
    ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_CreateVoice}));
    EXPECT_EQ(Calls()[0].r4(), kRecord + 12);
    std::vector<uint8_t> want(92, 0);
    want[0] = k.type;
    want[4] = 2;
    // The rate is a big-endian word at byte 8: 44100 is 0x0000AC44.
    want[8] = 0x00, want[9] = 0x00, want[10] = 0xAC, want[11] = 0x44;
    want[56] = 0x01;  // the flag's low byte
    want[59] = 1;
    EXPECT_EQ(block_, want);
    EXPECT_EQ(U32(kRecord + 12), kVoice);
    EXPECT_TRUE(before.ChangesOutside({{kRecord + 12, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  }
}

// XMA uses type 4 and puts the stream count, not the channels, at byte 4. The rate and the channel
// count, 6, come from +4 and +17 of the first stream entry, which starts at +12 of the format.
TEST_F(SoundRecordsTest, XmaVoicesDescribeTheirStream) {
  PutU16(kFormat, 0x165);
  PutU16(kFormat + 8, 1);
  PutU32(kFormat + 12 + 4, 48000);
  PutU8(kFormat + 12 + 17, 6);
  PutU32(kRecord, kFormat);
  PutU32(kRecord + 4, kData);
  Run(addr::SoundVoice_Create, kRecord, 1);
  std::vector<uint8_t> want(92, 0);
  want[0] = 4;
  want[4] = 1;
  want[8] = 0x00, want[9] = 0x00, want[10] = 0xBB, want[11] = 0x80;
  want[12] = 6;
  want[56] = 1;
  want[59] = 1;
  EXPECT_EQ(block_, want);
}

// Unlike a PCM width that does not fit, an unknown format tag does not stop the creation: the
// library is asked with a block of 92 zero bytes.
TEST_F(SoundRecordsTest, AnUnknownFormatStillAsksForAVoice) {
  PutU16(kFormat, 2);
  PutU32(kRecord, kFormat);
  PutU32(kRecord + 4, kData);
  Run(addr::SoundVoice_Create, kRecord, 0);
  EXPECT_EQ(block_, std::vector<uint8_t>(92, 0));
}

TEST_F(SoundRecordsTest, NoVoiceWithoutDataOrWhenOneExistsOrWhenCreationFails) {
  PcmFormat(1, 22050, 16);
  PutU32(kRecord + 4, 0);
  Run(addr::SoundVoice_Create, kRecord);
  EXPECT_TRUE(Calls().empty());

  PutU32(kRecord + 4, kData);
  PutU32(kRecord, 0);  // data without a format
  Run(addr::SoundVoice_Create, kRecord);
  EXPECT_TRUE(Calls().empty());
  PutU32(kRecord, kFormat);

  PutU32(kRecord + 12, 0x1234);
  Run(addr::SoundVoice_Create, kRecord);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kRecord + 12), 0x1234u);

  PutU32(kRecord + 12, 0);
  // The stub has already written kVoice into the record by the time it reports this failure, so
  // the 0 expected below shows that the routine cleared it.
  create_result_ = 0x80004005u;
  Run(addr::SoundVoice_Create, kRecord);
  EXPECT_EQ(U32(kRecord + 12), 0u);
  create_result_ = 0;
  // Success without a voice also leaves the word at 0, so a later call is free to try again.
  created_voice_ = 0;
  Run(addr::SoundVoice_Create, kRecord);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_CreateVoice}));
  EXPECT_EQ(U32(kRecord + 12), 0u);
}

TEST_F(SoundRecordsTest, PauseStopsTheVoiceAndMarksTheRecord) {
  // Without a voice the record is not marked as paused either; otherwise a later start would take
  // the short way and resume a voice that is not there.
  Run(addr::SoundVoice_Pause, kRecord);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(kRecord + 20), 0u);
  PutU32(kRecord + 12, kVoice);
  const auto before = Snapshot();
  Run(addr::SoundVoice_Pause, kRecord);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_StopVoice}));
  EXPECT_EQ(Calls()[0].r3(), kVoice);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(U8(kRecord + 20), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kRecord + 20, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SoundRecordsTest, VolumeSetsBothChannelsOfTheVoice) {
  ClearCalls();
  ctx().r3.u64 = kRecord;
  ctx().f1.f64 = 0.25;
  ctx().f2.f64 = 0.75;
  CallGuest(addr::SoundVoice_SetVolume);
  EXPECT_TRUE(Calls().empty());  // no voice
  PutU32(kRecord + 12, kVoice);
  // Only r3 is loaded again. The levels in f1 and f2 still hold from the first call, which
  // returned early.
  ctx().r3.u64 = kRecord;
  CallGuest(addr::SoundVoice_SetVolume);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_SetVoiceVolume}));
  EXPECT_EQ(Calls()[0].r3(), kVoice);
  EXPECT_EQ(levels_, (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(SoundRecordsTest, FreeingReleasesWhatTheRecordOwnsAndKeepsItsName) {
  PutWords(kRecord, {kFormat, kData, 0x100, kVoice, 0});
  PutU8(kRecord + 20, 1);
  PutU8(kRecord + 21, 1);
  PutU32(kRecord + 24, 0xABCD);
  const auto before = Snapshot();
  Run(addr::SoundBank_Free, kRecord);
  // The voice goes first, because it may still be playing from the data that is freed next.
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::AudioLib_ReleaseVoice, addr::Console_XPhysicalFree, addr::Mem_Free}));
  EXPECT_EQ(Calls()[0].r3(), kVoice);
  EXPECT_EQ(Calls()[1].r3(), kData);
  EXPECT_EQ(Calls()[2].r3(), kFormat);
  // Format, data, voice and the paused byte are cleared. The size 0x100, the playing byte at +21
  // and the name hash stay as they were.
  EXPECT_EQ(Bytes(kRecord, 28), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xAB, 0xCD}));
  EXPECT_TRUE(before.ChangesOutside({{kRecord, 28}, {kStackTop - kStackSize, kStackSize}}).empty());

  // Freeing a record that owns nothing makes no calls but still clears the paused mark, so it can
  // be repeated at will.
  PutU8(kRecord + 20, 1);
  Run(addr::SoundBank_Free, kRecord);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(kRecord + 20), 0u);
}

}  // namespace sound_records_test
