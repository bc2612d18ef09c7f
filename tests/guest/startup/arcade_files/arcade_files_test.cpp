// The arcade file and sound services with the disk-file layer, the disc-error handling and the sound layer
// stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/arcade_files/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// ArcadeSvc_ReadFile decides by the kOpenFile word, which holds the record's address while a file
// is open and 0 otherwise.
constexpr uint32_t kOpenFile = 0x83E09DECu, kOpenFlag = 0x83E09DB2u, kRecord = 0x83C339C0u;
constexpr uint32_t kMaster = 0x83A386E8u, kBalance = 0x83E09E40u, kOut = 0x40000000u;

// The stubs replace the layers below, so the tests see which calls the services make and with what
// arguments. read_ is the byte count the next DiskFile_Read reports.
class ArcadeFilesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_arcade_files);
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = read_; });
    Stub(addr::DiskFile_GetSize, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1234; });
    Stub(addr::DiskFile_Close);
    Stub(addr::HandleDiscReadError);
    Stub(addr::Profile_VolumeFactor, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.5; });
    Stub(addr::SoundVoice_SetVolume);
    Stub(addr::Audio_StartCue);
    // The routines take these constants from guest memory, so they have to be in place before any
    // volume test.
    PutFloat(0x82000E98u, 200.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
  }
  // Places the arguments in r3 and upwards and returns the low half of r3. Clearing the calls
  // first makes the later counts apply to this call alone.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Sets the word and the flag together, the pair that CloseFile has to clear.
  void Open() {
    PutU32(kOpenFile, kRecord);
    PutU8(kOpenFlag, 1);
  }
  uint32_t read_ = 16;
};

TEST_F(ArcadeFilesTest, ReadingAnOpenFile) {
  // Reading nothing is the failure, even when nothing was asked for. A short read of 3 out of 16
  // still answers 0, so the caller does not learn the real count. Without an open file the error
  // code comes back, but no disc error is reported.
  const struct {
    const char* name;
    bool open;
    uint32_t read, count, result;
    bool error;
  } cases[] = {
      {"read", true, 16, 16, 0, false},
      {"short read still succeeds", true, 3, 16, 0, false},
      {"nothing read", true, 0, 16, 0x0B000001u, true},
      {"nothing read, nothing asked", true, 0, 0, 0x0B000001u, true},
      {"no file open", false, 16, 16, 0x0B000001u, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(kOpenFile, c.open ? kRecord : 0);
    read_ = c.read;
    EXPECT_EQ(Call(addr::ArcadeSvc_ReadFile, {0, c.count, 0x40100000u}), c.result);
    EXPECT_EQ(CallsTo(addr::DiskFile_Read).size(), c.open ? 1u : 0u);
    if (c.open) {
      EXPECT_EQ(CallsTo(addr::DiskFile_Read)[0].r3(), kRecord);
      // The order changes on the way down: the service takes the count before the buffer,
      // DiskFile_Read the buffer before the length.
      EXPECT_EQ(CallsTo(addr::DiskFile_Read)[0].r4(), 0x40100000u);
      EXPECT_EQ(CallsTo(addr::DiskFile_Read)[0].r5(), c.count);
    }
    ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), c.error ? 1u : 0u);
    if (c.error) {
      EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r3(), 0x8200D094u);
      EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 1800u);
    }
  }
}

TEST_F(ArcadeFilesTest, SizeAndClose) {
  PutU32(kOut, 0xAAAAAAAAu);
  // GetFileSize answers 1 for success and 0 without a file, the reverse of ReadFile, where 0 is
  // success. On failure the output word is left as it was.
  EXPECT_EQ(Call(addr::ArcadeSvc_GetFileSize, {0, kOut}), 0u);
  EXPECT_EQ(U32(kOut), 0xAAAAAAAAu);
  const auto before = Snapshot();
  // Closing with nothing open must be harmless: no call goes out, and nothing but stack memory
  // changes.
  Call(addr::ArcadeSvc_CloseFile, {0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
  Open();
  EXPECT_EQ(Call(addr::ArcadeSvc_GetFileSize, {0, kOut}), 1u);
  EXPECT_EQ(U32(kOut), 0x1234u);
  Call(addr::ArcadeSvc_CloseFile, {0});
  ASSERT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DiskFile_Close)[0].r3(), kRecord);
  // Clearing the word is what makes a following read or size request see no open file.
  EXPECT_EQ(U32(kOpenFile), 0u);
  EXPECT_EQ(U8(kOpenFlag), 0u);
}

TEST_F(ArcadeFilesTest, MasterVolumeIsKeptWithinItsBounds) {
  // The volume is (signed low byte + 100) / 200, held between 0 and 1: -128 gives -0.14 and ends
  // at 0, 127 gives 1.135 and ends at 1. 0x1FF keeps 0xFF, that is -1, for 99 / 200 = 0.495.
  const struct {
    int32_t step;
    float volume;
  } cases[] = {{-100, 0.0f}, {0, 0.5f}, {-128, 0.0f}, {100, 1.0f}, {127, 1.0f}, {0x1FF, 0.495f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(Call(addr::ArcadeSvc_SetMasterVolume, {0x40000000u, uint32_t(c.step), 0}), 0u);
    EXPECT_FLOAT_EQ(Float(kMaster), c.volume);
  }
}

TEST_F(ArcadeFilesTest, SoundParamIsSignExtended) {
  // The bit above the low 16 is dropped, and the rest, -2, fills the whole word.
  EXPECT_EQ(Call(addr::ArcadeSvc_SetSoundParam, {0, 0x1FFFE, 0}), 0u);
  EXPECT_EQ(U32(0x83E09E3Cu), 0xFFFFFFFEu);
}

TEST_F(ArcadeFilesTest, PlaySoundSplitsTheVolumeByTheBalance) {
  // The two volumes are master * (1 - balance) * factor and master * balance * factor, with 0.5 as
  // the stubbed factor. A balance of 0.25 gives 0.8 * 0.75 * 0.5 = 0.3 and 0.8 * 0.25 * 0.5 = 0.1.
  const struct {
    float balance;
    double first, second;
  } cases[] = {{0.25f, 0.8 * 0.75 * 0.5, 0.8 * 0.25 * 0.5}, {1.0f, 0.0, 0.4}, {0.0f, 0.4, 0.0}};
  PutFloat(kMaster, 0.8f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    PutFloat(kBalance, c.balance);
    EXPECT_EQ(Call(addr::ArcadeSvc_PlaySound, {kOut, 0, 0x10005, 0}), 0u);
    // Just the low 16 bits of the id count: 0x10005 means sound 5, 140 bytes into the table of
    // 28-byte records.
    const uint32_t record = 0x83C2AEE8u + 28 * 5;
    ASSERT_EQ(CallsTo(addr::SoundVoice_SetVolume).size(), 1u);
    const auto volume = CallsTo(addr::SoundVoice_SetVolume)[0];
    EXPECT_EQ(volume.r3(), record);
    EXPECT_NEAR(volume.f[0], c.first, 1e-6);
    EXPECT_NEAR(volume.f[1], c.second, 1e-6);
    // The first volume must already be rounded to single precision when it is passed.
    EXPECT_EQ(double(float(volume.f[0])), volume.f[0]);
    EXPECT_EQ(CallsTo(addr::Audio_StartCue)[0].r3(), record);
    // The caller receives the record's address as its handle to the sound.
    EXPECT_EQ(U32(kOut), record);
  }
  // An id outside the 512 records (signed 16-bit) names the record its index gives, around the table.
  for (const uint32_t id : {512u, 0xFFFFu}) {
    PutU32(kOut, 0xAAAAAAAAu);
    Call(addr::ArcadeSvc_PlaySound, {kOut, 0, id, 0});
    // 0xFFFF is -1 as a signed 16-bit id, so the address lies 28 bytes before the table; 512 lands
    // just past its end.
    const uint32_t record = 0x83C2AEE8u + uint32_t(28 * int32_t(int16_t(id)));
    ASSERT_EQ(CallsTo(addr::Audio_StartCue).size(), 1u) << id;
    EXPECT_EQ(CallsTo(addr::Audio_StartCue)[0].r3(), record);
    EXPECT_EQ(U32(kOut), record);
  }
}

}  // namespace
