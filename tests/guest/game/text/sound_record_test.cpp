// The sound records' constructor on a synthetic record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace sound_record_test {

using namespace game_text_test;

// Fills a record with a known byte, runs the constructor and checks exactly which bytes were
// zeroed, that the record's address comes back and that no call was recorded.
class SoundRecordConstructTest : public TextTest {};

TEST_F(SoundRecordConstructTest, ClearsTheDataVoiceCueAndPlayingStateAndKeepsTheRest) {
  constexpr uint32_t kRecord = 0x83C2AEE8u + 28 * 3;
  // Four guard bytes on either side of the 28-byte record make 36, so want[4 + k] is record byte
  // k.
  PutBytes(kRecord - 4, std::vector<uint8_t>(36, 0xCD));
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::SoundRecord_Construct, {kRecord}), kRecord);
  std::vector<uint8_t> want(36, 0xCD);
  for (uint32_t k = 4; k < 8; ++k) want[4 + k] = 0;
  for (uint32_t k = 12; k < 16; ++k) want[4 + k] = 0;
  want[4 + 20] = want[4 + 21] = 0;
  for (uint32_t k = 24; k < 28; ++k) want[4 + k] = 0;
  EXPECT_EQ(Bytes(kRecord - 4, 36), want);
  EXPECT_TRUE(before.ChangesOutside({{kRecord, 28}}).empty());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace sound_record_test
