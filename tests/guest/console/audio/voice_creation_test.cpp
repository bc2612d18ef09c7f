// The audio library's voice creation gives each voice a token of its own and writes only the voice word; the
// output volume call writes nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/console/audio/routines.h"
#include "tests/support/guest_fixture.h"

namespace voice_creation_test {

class VoiceCreationTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_audio);
    ctx().r1.u64 = kStackTop;
  }
};

TEST_F(VoiceCreationTest, EachCreationWritesANewVoiceIntoTheGivenWord) {
  namespace addr = guest::addr;
  constexpr uint32_t kBlock = 0x40000000u, kVoices = 0x40001000u;
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::AudioLib_CreateVoice, {kBlock, kVoices}), 0u);
  EXPECT_EQ(CallWith(addr::AudioLib_CreateVoice, {kBlock, kVoices + 4}), 0u);
  EXPECT_NE(U32(kVoices), 0u);
  EXPECT_NE(U32(kVoices + 4), 0u);
  EXPECT_NE(U32(kVoices), U32(kVoices + 4));
  EXPECT_TRUE(before.ChangesOutside({{kVoices, 8}}).empty());
  const auto after = Snapshot();
  EXPECT_EQ(CallWith(addr::AudioLib_SetVoiceVolume, {U32(kVoices), kBlock}), 0u);
  EXPECT_TRUE(after.Changes().empty());
}

}  // namespace voice_creation_test
