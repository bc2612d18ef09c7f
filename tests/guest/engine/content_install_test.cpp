// The content-install request: the device selector for the player, then the install from the run loop.
#include <gtest/gtest.h>

#include <string>

#include "guest/console/kernel/routines.h"
#include "guest/engine/storage/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

// Covers the two halves of a content install. The begin routine stores the user and the path and
// opens the device selector; the completion routine later installs from that path onto the chosen
// device. The halves share their state through guest globals, so the completion needs a begin
// before it. Both system calls are stubbed and answer with whatever the test puts in selector_ and
// install_.
constexpr uint32_t kUserIndex = 0x8481A2B8u;
constexpr uint32_t kDeviceId = 0x8481A2BCu;
constexpr uint32_t kOverlapped = 0x8481A2C0u;
constexpr uint32_t kDone = 0x8481A2E5u;
// The buffer is 128 bytes and ends exactly where the completion word begins, so a longer path
// would overwrite the registered completion.
constexpr uint32_t kPath = 0x8481A2E8u;
constexpr uint32_t kCompletion = 0x8481A368u;
constexpr uint32_t kResult = 0x83A4F0A4u;
constexpr uint32_t kNormalizePath = 0x823F27F0u;
constexpr uint32_t kSource = 0x83000000u;

class ContentInstallTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::engine_storage);
    // Copies up to and including the terminator without any bound, so the caller has to check the
    // length first.
    Stub(kNormalizePath, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0;; ++i) {
        uint8_t ch = vela::Load8(b, c.r4.u32 + i);
        vela::Store8(b, c.r3.u32 + i, ch == '/' ? '\\' : ch);
        if (ch == 0) break;
      }
    });
    // The answer is read at call time, so a test can change it after the set-up.
    Stub(guest::addr::XamShowDeviceSelectorUI, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = selector_; });
    Stub(guest::addr::XamContentInstall, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = install_; });
    PutString(kSource, "game:/dlc/pack1.bin");
  }
  void Begin(uint32_t user = 2) {
    ctx().r3.u64 = kSource;
    ctx().r4.u64 = user;
    CallGuest(guest::addr::ContentInstall_Begin);
  }
  uint32_t selector_ = 997;
  uint32_t install_ = 0;
};

TEST_F(ContentInstallTest, APendingSelectorKeepsThePathAndRegistersTheCompletion) {
  // Starts at 1 so that the check below shows the flag being cleared.
  PutU8(kDone, 1);
  for (uint32_t i = 0; i < 5; ++i) PutU32(kOverlapped + 4 * i, 0xEEEEEEEEu);
  PutU32(kOverlapped + 24, 0x77u);
  auto snap = Snapshot();
  Begin();
  EXPECT_EQ(U8(kDone), 0u);
  EXPECT_EQ(U32(kResult), 997u);
  EXPECT_EQ(U32(kCompletion), guest::addr::ContentInstall_Complete);
  EXPECT_EQ(String(kPath), "game:\\dlc\\pack1.bin");
  EXPECT_EQ(U32(kUserIndex), 2u);
  EXPECT_EQ(U32(kOverlapped), 0u) << "the record's first five words cleared";
  EXPECT_EQ(U32(kOverlapped + 24), 0x77u) << "its extended error is the system's to write";
  const auto sel = CallsTo(guest::addr::XamShowDeviceSelectorUI);
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].r3(), 2u);
  EXPECT_EQ(sel[0].r4(), 1u);
  EXPECT_EQ(sel[0].r5(), 0u);
  EXPECT_EQ(sel[0].r6(), 15u);
  // Indexes count from r3, so these are the fifth and sixth arguments, r7 and r8.
  EXPECT_EQ(uint32_t(sel[0].r[4]), kDeviceId);
  EXPECT_EQ(uint32_t(sel[0].r[5]), kOverlapped);
  // The user index, the device id and the record's first five words lie together: 8 + 20 bytes.
  // The extended error at offset 24 falls outside the range.
  EXPECT_TRUE(snap.ChangesOutside({{kUserIndex, 8 + 20},
                                   {kDone, 1},
                                   {kPath, 128},
                                   {kCompletion, 4},
                                   {kResult, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

TEST_F(ContentInstallTest, ASelectorThatEndsAtOnceFinishesTheRequest) {
  // Any answer but 997 means that no completion will follow, so the begin routine itself stores
  // the result and sets the done flag.
  selector_ = 1223;
  Begin();
  EXPECT_EQ(U8(kDone), 1u);
  EXPECT_EQ(U32(kResult), 1223u);
  EXPECT_EQ(U32(kCompletion), 0u);
  EXPECT_TRUE(CallsTo(kNormalizePath).empty()) << "no path kept";
}

TEST_F(ContentInstallTest, ThePathThatDoesNotFitIsRefused) {
  // With its terminator this takes 129 bytes, one more than the buffer; the request ends with 206
  // before the selector opens.
  PutString(kSource, std::string(128, 'p'));
  Begin();
  EXPECT_EQ(U8(kDone), 1u);
  EXPECT_EQ(U32(kResult), 206u);
  EXPECT_TRUE(CallsTo(guest::addr::XamShowDeviceSelectorUI).empty());
  EXPECT_EQ(U8(kPath), 0u);
  PutString(kSource, std::string(127, 'p'));
  Begin();
  EXPECT_EQ(String(kPath), std::string(127, 'p')) << "127 characters and the end fit";
}

TEST_F(ContentInstallTest, TheCompletionInstallsOntoTheChosenDevice) {
  Begin(3);
  // Plays the selector's part: the device id is the word whose address it was given.
  PutU32(kDeviceId, 5);
  struct Case {
    uint32_t answer;
    uint8_t done;
  };
  // A failed install sets the done flag at once, while a zero answer leaves it clear.
  for (const Case c : {Case{0, 0}, Case{1234, 1}}) {
    install_ = c.answer;
    PutU8(kDone, 0);
    CallGuest(guest::addr::ContentInstall_Complete);
    EXPECT_EQ(U32(kResult), c.answer);
    EXPECT_EQ(U8(kDone), c.done) << "an install that ended well leaves it to the run loop";
  }
  const auto install = CallsTo(guest::addr::XamContentInstall);
  ASSERT_EQ(install.size(), 2u);
  EXPECT_EQ(install[0].r3(), 3u);
  EXPECT_EQ(install[0].r4(), 5u);
  EXPECT_EQ(install[0].r5(), kPath);
  EXPECT_EQ(install[0].r6(), 0u) << "no overlapped record: it completes before it returns";
}

}  // namespace
