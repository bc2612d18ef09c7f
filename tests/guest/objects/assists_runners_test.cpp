// The runner pair on a synthetic summoner, camera, palette region and frame pointers: the first runner's
// countdown and entrance, the second's entrance and wait for the ready flag, the shared hop step and the
// close windows of the approach.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Tests two runners that enter beside a summoner, hop towards it and land once close. The first
// counts down the word +0x1A, enters and raises the ready flag; the second enters at once, but its
// approach stands still until that flag is up and its own 60-count delay has run out. Both find
// the summoner through the offset at object +0x28. Each approach call ends in one of two ways:
// move and CurObj_CullAndDispatch, or land and CurObj_CullAndDispatchThunk. The hop step is also
// tested alone, with its launch values passed in D1 and D2.
constexpr uint32_t kSummoner = kWorkRam + 0x700;
// A byte at a fixed address outside both objects, which is how the first runner's entrance
// releases the second.
constexpr uint32_t kReadyFlag = 0x83C19C42u;
constexpr uint32_t kPaletteRegion = 0x40100000u;
constexpr uint16_t kCamera = 0x0180;
constexpr uint32_t kFirstFrame = 0x40120000u, kSecondFrame = 0x40120100u, kSecondPalette = 0x40110000u;

class AssistsRunnersTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    // An offset from the work RAM base, which resolves to kSummoner.
    PutU16(kObject + 0x28, 0x0700);
    PutU16(kWorkRam + 0xF88, kCamera);
    PutU32(0x83E09CE8u, kPaletteRegion);
    PutU32(0x83B47A48u, kSecondPalette);
    PutU32(0x83C19CB0u, kFirstFrame);
    PutU32(0x83C19CACu, kSecondFrame);
    Stub(addr::Palette_MergeIntoA1KeepBit15, [this](vela::PPCContext&, uint8_t*) {
      merges_.push_back({arc().A(0), arc().A(1)});
    });
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { frames_.push_back(arc().A(0)); });
    // The direct dispatcher and its thunk are stubbed separately because the call list is what
    // tells a hop from a landing.
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch, addr::CurObj_CullAndDispatchThunk});
  }
  struct Merge {
    uint32_t from, to;
    bool operator==(const Merge&) const = default;
  };
  std::vector<Merge> merges_;
  std::vector<uint32_t> frames_;
};

TEST_F(AssistsRunnersTest, TheFirstRunnerEntersWhenItsCountdownRunsOutAndRaisesTheReadyFlag) {
  // With a count of 3 the first two calls just decrement, and the third reaches zero and enters in
  // the same call.
  PutU16(kObject + 0x1A, 3);
  // State 2 and substate 6 are seeded so that the change to 4 and the reset to 0 can both be seen.
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x03, 6);
  // A summoner 300 to the right of the camera is past the 144 limit, so the runner enters from the
  // left at camera - 32, which is 352.
  PutU16(kSummoner + 0x08, kCamera + 300);
  for (int frame = 1; frame <= 2; ++frame) {
    const auto before = Snapshot();
    Call(addr::RunnerAssist_WaitAndEnterA);
    EXPECT_TRUE(Called().empty());
    ExpectOnlyWrote(before, {{kObject + 0x1A, 2}, {guest::kArcFA, 4}, {guest::kArcFR, 4}});
  }
  // The flag must stay down through the whole countdown, or the second runner would start its
  // delay too early.
  EXPECT_EQ(U8(kReadyFlag), 0);
  Call(addr::RunnerAssist_WaitAndEnterA);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartFrame});
  EXPECT_EQ(frames_, std::vector<uint32_t>{kFirstFrame});
  EXPECT_EQ(U8(kReadyFlag), 1);
  EXPECT_EQ(Field8(0x02), 4);
  EXPECT_EQ(Field8(0x03), 0);
  EXPECT_EQ(Field16(0x08), kCamera - 32);
  EXPECT_EQ(Field16(0x3C), 704);
  EXPECT_EQ(Field16(0x40), 32);
  EXPECT_EQ(Field8(0x12), 1);
  EXPECT_EQ(Field16(0x0C), 56);
  EXPECT_EQ(Field16(0x3E), 128);
  EXPECT_EQ(Field16(0x42), 12);
}

TEST_F(AssistsRunnersTest, BothRunnersEnterFromTheRightWhenTheSummonerStandsNearTheLeft) {
  const struct {
    uint32_t routine;
    uint16_t speed;
    uint32_t frame;
  } runners[] = {{addr::RunnerAssist_WaitAndEnterA, 704, kFirstFrame}, {addr::RunnerAssist_EnterB, 656, kSecondFrame}};
  // Distances 0 to 144 mean entry from the right; 145 and -1 mean entry from the left. The limit
  // is the same for both runners.
  const struct {
    int16_t summoner_from_camera;
    bool from_right;
  } sides[] = {{144, true}, {0, true}, {145, false}, {-1, false}};
  for (const auto& r : runners) {
    for (const auto& s : sides) {
      SCOPED_TRACE(testing::Message() << "speed " << r.speed << " summoner at camera + " << s.summoner_from_camera);
      // Lets the first runner's countdown end on this very call, so both routines enter at once
      // and can share the checks.
      PutU16(kObject + 0x1A, 1);
      PutU16(kSummoner + 0x08, uint16_t(kCamera + s.summoner_from_camera));
      Call(r.routine);
      EXPECT_EQ(Field16(0x08), s.from_right ? kCamera + 416 : kCamera - 32);
      // The cast gives the 16-bit form of the negative speed: -704 is stored as 0xFD40 and -656 as
      // 0xFD70.
      EXPECT_EQ(Field16(0x3C), s.from_right ? uint16_t(-r.speed) : r.speed);
      EXPECT_EQ(Field16(0x40), s.from_right ? 0xFFE0 : 32);
      EXPECT_EQ(Field8(0x12), s.from_right ? 0 : 1);
      // The frames pile up over all rows, so only the last one belongs to this call.
      EXPECT_EQ(frames_.back(), r.frame);
    }
  }
}

TEST_F(AssistsRunnersTest, TheSecondRunnerLoadsItsPaletteAndWaitsForTheFlagAndSixtyFrames) {
  PutU8(kObject + 0x02, 0);
  PutU16(kSummoner + 0x08, kCamera + 300);
  const auto before = Snapshot();
  Call(addr::RunnerAssist_EnterB);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Palette_MergeIntoA1KeepBit15, addr::CurObj_StartFrame}));
  EXPECT_EQ(merges_, (std::vector<Merge>{{kSecondPalette, kPaletteRegion + 0x3A0}}));
  EXPECT_EQ(Field8(0x02), 2);
  // This runner keeps its delay in a single byte, while the first runner uses the whole word at
  // the same offset.
  EXPECT_EQ(Field8(0x1A), 60);
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x08, 2}, {kObject + 0x0C, 2}, {kObject + 0x12, 1},
                           {kObject + 0x1A, 1}, {kObject + 0x3C, 8}, {guest::ArcDAddress(1), 8},
                           {guest::ArcAAddress(3), 16}});

  PutU16(kObject + 0x08, 0x0100);
  PutU16(kSummoner + 0x08, 0x0400);  // far away: the approach hops on
  // The flag is tested before the delay is touched, so repeated calls without it must leave the 60
  // whole.
  for (int call = 0; call < 5; ++call) {
    Call(addr::RunnerAssist_ApproachB);
    EXPECT_TRUE(Called().empty());  // no flag: the delay does not count
  }
  EXPECT_EQ(Field8(0x1A), 60);
  PutU8(kReadyFlag, 1);
  // All 60 counting calls return without moving, even the one that brings the delay to zero; the
  // hop starts on call 61.
  for (int call = 1; call <= 60; ++call) {
    Call(addr::RunnerAssist_ApproachB);
    EXPECT_TRUE(Called().empty());
  }
  EXPECT_EQ(Field8(0x1A), 0);
  Call(addr::RunnerAssist_ApproachB);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch}));
}

TEST_F(AssistsRunnersTest, TheApproachLandsInsideTheCloseWindowForTheFacings) {
  PutU8(kReadyFlag, 1);
  const uint16_t summoner_x = 0x0300;
  // The test is own x - summoner x + offset within 0 to limit, both ends included. As limit is
  // twice offset, the window is symmetric: 48 and 96 accept distances from -48 to 48. Opposite
  // facings get the wider window for both runners.
  const struct {
    uint32_t routine;
    uint16_t offset, limit;
    uint8_t own_facing, summoner_facing;
  } windows[] = {
      {addr::RunnerAssist_ApproachA, 48, 96, 1, 1},   {addr::RunnerAssist_ApproachA, 120, 240, 1, 0},
      {addr::RunnerAssist_ApproachB, 88, 176, 0, 0},  {addr::RunnerAssist_ApproachB, 160, 320, 0, 1},
  };
  for (const auto& w : windows) {
    const struct {
      int own_from_summoner;
      // The offsets are promoted to int before the minus sign applies, so -w.offset is a true
      // negative number and not a wrapped 16-bit one.
      bool lands;
    } cases[] = {{-w.offset, true}, {-w.offset - 1, false}, {w.limit - w.offset, true}, {w.limit - w.offset + 1, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "window " << w.offset << " own at summoner + " << c.own_from_summoner);
      PutU16(kSummoner + 0x08, summoner_x);
      PutU8(kSummoner + 0x12, w.summoner_facing);
      PutU8(kObject + 0x12, w.own_facing);
      PutU16(kObject + 0x08, uint16_t(summoner_x + c.own_from_summoner));
      PutU16(kObject + 0x0C, 100);
      PutU8(kObject + 0x03, 0);
      // Together with the raised flag this puts the second runner past its wait, so each call goes
      // straight to the distance test.
      PutU8(kObject + 0x1A, 0);
      Call(w.routine);
      if (c.lands) {
        EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullAndDispatchThunk});
        EXPECT_EQ(Field8(0x03), 2);
        EXPECT_EQ(Field16(0x0C), 56);
      } else {
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch}));
        EXPECT_EQ(Field8(0x03), 0);
      }
    }
  }
}

TEST_F(AssistsRunnersTest, TheHopStepRelaunchesOnAndBelowTheGroundLine) {
  // Heights of 56 and less relaunch. 0x8000 does not, although it is negative as a signed word, so
  // the height is compared unsigned.
  const struct {
    uint16_t y;
    uint8_t facing;
    bool relaunch;
  } cases[] = {{56, 1, true}, {55, 0, true}, {0, 1, true}, {57, 1, false}, {0x8000, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    PutU16(kObject + 0x0C, c.y);
    PutU8(kObject + 0x12, c.facing);
    PutWords(kObject + 0x3C, {0x11112222u, 0x33334444u});
    // The hop step takes the runner's speed in D1 and the word for +0x40 in D2, both positive; it
    // negates them itself for facing 0.
    arc().SetDW(1, 656);
    arc().SetDW(2, 32);
    const auto before = Snapshot();
    Call(addr::RunnerAssist_HopStep);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
    if (c.relaunch) {
      EXPECT_EQ(Field16(0x3C), c.facing ? 656 : uint16_t(-656));
      EXPECT_EQ(Field16(0x40), c.facing ? 32 : 0xFFE0);
      EXPECT_EQ(Field16(0x3E), 128);
      EXPECT_EQ(Field16(0x42), 12);
    } else {
      EXPECT_EQ(U32(kObject + 0x3C), 0x11112222u);
    }
    // No register is in the list, so D1 and D2 must still hold the caller's values even after a
    // launch to the left.
    ExpectOnlyWrote(before, {{kObject + 0x3C, 8}});
  }
}

}  // namespace
