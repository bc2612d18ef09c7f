// File F6's height test, file F13's placement at the opponent's hold point and its frame shift, and file
// F14's animation step with its frame sound, on synthetic player records and a synthetic hold-point table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace file_services_test {
namespace {

namespace addr = guest::addr;

// Tests four small services that act on the current object: a height test, a placement at the
// opponent's hold point, a one-time horizontal shift and an animation step that may play a sound.
// The fixture gives the player a frame record, whose byte +0x10 selects a hold point, and puts the
// opponent at x 0x100 and y 0x50. Position longs keep the whole pixels in the high word, so code
// that moves the player has to leave the low word alone. The animation step and the sound are
// stubs, which leaves the marker byte as each case sets it.
class FileServicesTest : public pugil::testing::PlayerTest {
 protected:
  static constexpr uint32_t kRecord = 0x40003000u, kTable = 0x40003100u, kFrame = 0x40003400u;

  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::SoundCmd_PlayObjectSound});
    PutU32(kPlayer + 0x1C, kFrame);
    // The record of hold-point tables; file F13's table at its long +0x30: a word per fighter id (the byte
    // offset of the fighter's points), then the points of fighter 2 (x, y and four unused bytes).
    PutU32(0x83B3D740u, kRecord);
    PutU32(kRecord + 0x30, kTable);
    PutU16(kTable + 2 * 2, 0x20);
    // A point takes 8 bytes with x and y as signed words: point 0 is (5, 3), point 1 is (-16, 16).
    // The filler words would spoil a position if a wrong stride were used.
    PutWords(kTable + 0x20, {0x00050003, 0xAAAAAAAA, 0xFFF00010, 0xBBBBBBBB});
    PutU8(kOpponent + 0x39D, 2);
    PutU32(kOpponent + 0x08, 0x01000000);
    PutU32(kOpponent + 0x0C, 0x00500000);
  }
};

TEST_F(FileServicesTest, TheHeightTestAnswersOffTheBandFrom40To87) {
  // Both ends of the band belong to it: 40 and 87 answer 0, 39 and 88 answer 1.
  const struct {
    uint16_t height;
    uint32_t answer;
  } cases[] = {{39, 1}, {40, 0}, {87, 0}, {88, 1}, {0, 1}, {0xFFFF, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    PutU16(kPlayer + 0x0C, c.height);
    // The old value fills the whole register, so the answer must be written as a full long and not
    // just as a low byte.
    arc().SetDL(0, 0x12345678);
    arc().SetFA(5);
    const auto before = Snapshot();
    Call(addr::CurObj_NearGroundTest);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    EXPECT_EQ(arc().FA(), 0);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FileServicesTest, TheThrowerStandsAtTheOpponentsHoldPoint) {
  // The player's position is the opponent's minus the point, with x mirrored for facing 1. Point 1
  // has x -16, so facing 0 ends at 0x100 + 16 and facing 1 at 0x100 - 16; y ignores the facing.
  const struct {
    uint8_t point, facing;
    uint16_t x, y;
  } cases[] = {{0, 0, 0x0100 - 5, 0x50 - 3}, {0, 1, 0x0100 + 5, 0x50 - 3}, {1, 0, 0x0100 + 16, 0x50 - 16},
               {1, 1, 0x0100 - 16, 0x50 - 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.point) << " facing " << int(c.facing));
    PutU8(kFrame + 0x10, c.point);
    PutU8(kPlayer + 0x12, c.facing);
    // The low words 0x1234 and 0x5678 must survive, which is why only two bytes of each position
    // may change.
    PutU32(kPlayer + 0x08, 0x00201234);
    PutU32(kPlayer + 0x0C, 0x00305678);
    const auto before = Snapshot();
    Call(addr::F13_AlignToOpponent);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U32(kPlayer + 0x08), (uint32_t(c.x) << 16) | 0x1234);
    EXPECT_EQ(U32(kPlayer + 0x0C), (uint32_t(c.y) << 16) | 0x5678);
    ExpectOnlyWrote(before, {{kPlayer + 0x08, 2}, {kPlayer + 0x0C, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FileServicesTest, TheFrameShiftMovesThePlayerOnceForward) {
  // The shift is an unsigned byte: 0x85 moves by 133 pixels and is not taken as a negative number.
  // Facing 1 adds it and facing 0 subtracts it.
  const struct {
    uint8_t shift, facing;
    uint16_t x;
  } cases[] = {{0, 1, 0x100}, {0x85, 1, 0x185}, {0x85, 0, 0x100 - 0x85}, {0xFF, 1, 0x1FF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.shift) << " facing " << int(c.facing));
    PutU8(kPlayer + 0x14, c.shift);
    // The neighbouring byte keeps its 7, so the shift has to be cleared as a byte, not as a word.
    PutU8(kPlayer + 0x15, 7);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, 0x100);
    Call(addr::F13_ApplyFrameShiftX);
    EXPECT_EQ(U16(kPlayer + 0x08), c.x);
    EXPECT_EQ(U8(kPlayer + 0x14), 0);
    EXPECT_EQ(U8(kPlayer + 0x15), 7);
  }
}

TEST_F(FileServicesTest, TheStepWithSoundPlaysOncePerMarkedFrame) {
  // The low seven bits decide: 0x80 alone is silent and stays, while 0x81 plays. After a sound the
  // whole byte becomes 0, top bit included, so the same mark cannot play twice.
  const struct {
    uint8_t image;
    bool sound;
    uint8_t image_after;
  } cases[] = {{0x00, false, 0x00}, {0x80, false, 0x80}, {0x01, true, 0}, {0x81, true, 0}, {0x7F, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.image));
    PutU8(kPlayer + 0x14, c.image);
    Call(addr::CurObj_StepAnimationWithSound);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation};
    if (c.sound) expected.push_back(addr::SoundCmd_PlayObjectSound);
    EXPECT_EQ(Called(), expected);
    // D1 is compared as a whole long, so both of its words are part of the request.
    if (c.sound) EXPECT_EQ(Calls()[1].d[1], 0x01270059u);
    EXPECT_EQ(U8(kPlayer + 0x14), c.image_after);
  }
}

}  // namespace
}  // namespace file_services_test
