// The audio library stand-in: every call the game's audio layer makes succeeds and writes nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/console/audio/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

class AudioLibraryTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_audio);
    // Guest calls find their stack through r1, so it gets a valid address before a routine runs.
    ctx().r1.u64 = kStackTop;
  }
};

TEST_F(AudioLibraryTest, EveryCallSucceedsAndWritesNothing) {
  namespace addr = guest::addr;
  PutWords(0x40000000u, {1, 2, 3});
  // Taken after the words are placed, so the test's own writes don't count as changes.
  const auto before = Snapshot();
  for (uint32_t routine :
       {addr::AudioLib_Init, addr::AudioLib_ReleaseEngine, addr::AudioLib_ReleaseVoice, addr::AudioLib_SubmitBuffer,
        addr::AudioLib_FlushVoice, addr::AudioLib_StartVoice, addr::AudioLib_StopVoice}) {
    // Set again on each pass: the call before left 0 in r3, and a routine that never touched r3
    // would then pass the zero check.
    ctx().r3.u64 = 0x40000000u;
    ctx().r4.u64 = 0x40000000u;
    ctx().r5.u64 = 1;
    CallGuest(routine);
    EXPECT_EQ(ctx().r3.u64, 0u) << std::hex << routine;
  }
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace
