// The background plane objects: the dispatcher family through the game's jump tables, the fixed objects'
// run order in both modes, the per-frame updates and their scroll words, plane 2 following the players in y
// within its limits, and the rising plane.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_planes_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::Targets;
using pugil::testing::fight_frame::FightFrameTest;
namespace addr = guest::addr;

// The plane objects sit 0x80 bytes apart and share one field layout, with x at +0x08 and y at
// +0x0C as 16.16 values, so the same offsets serve whichever object is in A6.
constexpr uint32_t kPlane1 = kArcadeWorkRam + 0xF00, kPlane2 = kArcadeWorkRam + 0xF80;
constexpr uint32_t kPlane3 = kArcadeWorkRam + 0x1000;
constexpr uint32_t kStage = kArcadeWorkRam + 0x480, kMode = kArcadeWorkRam + 0x496;
// kNoFollowY is a word and kCatch a byte. Guest memory is big-endian, so a byte of 1 at kNoFollowY
// + 1 makes the word 1.
constexpr uint32_t kNoFollowY = kArcadeWorkRam + 0x58E, kCatch = kArcadeWorkRam + 0x590;
constexpr uint32_t kLowY = kArcadeWorkRam + 0x48A, kHighY = kArcadeWorkRam + 0x48C;
constexpr uint32_t kRisen = kArcadeWorkRam + 0x4E1, kRiseAtOnce = kArcadeWorkRam + 0x542;
constexpr uint32_t kHandler = addr::BgPlane1_DrawStage;  // a handler the tables name, stubbed

class FightPlanesTest : public FightFrameTest {
 protected:
  // Stubbed routines are recorded in Calls() instead of running, which is why DebugOutputSink
  // appears in the expected call lists below.
  void SetUp() override {
    FightFrameTest::SetUp();
    Stub(addr::DebugOutputSink);
    Stub(kHandler);
  }
};

// Every routine runs with A6 on plane 1, even those named for planes 2 and 3, so the selecting
// byte has to come through A6. The copied direction bytes come from plane 2's own address.
TEST_F(FightPlanesTest, DispatchersCallTheirTablesEntry) {
  // The kinds differ in what happens before the jump. kClearing passes the byte in D0 with the
  // upper bits zero, kKeeping replaces just D0's low byte, kCopyX also copies plane 2's +0x24 into
  // the object, and kGatedCopyY copies +0x25 unless the word at kNoFollowY is set.
  enum Kind { kClearing, kKeeping, kCopyX, kGatedCopyY };
  const struct {
    const char* name;
    uint32_t routine, byte, table;
    Kind kind;
  } members[] = {
      {"plane 1 state", addr::BgPlane1_DispatchState, 0x02, 0x83A32188u, kClearing},
      {"plane 2 state", addr::BgPlane2_DispatchState, 0x02, 0x83A32180u, kClearing},
      {"plane 3 state", addr::BgPlane3_DispatchState, 0x02, 0x83A32178u, kClearing},
      {"plane 2 x mode", addr::BgPlane2_DispatchXMode, 0x2A, 0x83A320DCu, kClearing},
      {"plane 2 y mode", addr::BgPlane2_DispatchYMode, 0x2B, 0x83A3212Cu, kClearing},
      {"sub-state A", addr::BgPlane_DispatchSubStateA, 0x03, 0x83A320CCu, kKeeping},
      {"sub-state B", addr::BgPlane_DispatchSubStateB, 0x03, 0x83A320F4u, kKeeping},
      {"sub-state C", addr::BgPlane_DispatchSubStateC, 0x03, 0x83A32140u, kKeeping},
      {"step", addr::BgPlane_DispatchStep, 0x04, 0x83A32134u, kKeeping},
      {"plane 1 x mode", addr::BgPlane1_DispatchXMode, 0x2A, 0x83A320E4u, kCopyX},
      {"plane 3 x mode", addr::BgPlane3_DispatchXMode, 0x2A, 0x83A32104u, kCopyX},
      {"plane 1 y mode", addr::BgPlane1_DispatchYMode, 0x2B, 0x83A32150u, kGatedCopyY},
      {"plane 3 y mode", addr::BgPlane3_DispatchYMode, 0x2B, 0x83A3210Cu, kGatedCopyY},
  };
  for (const auto& m : members) {
    for (const bool gated : {false, true}) {
      if (gated && m.kind != kGatedCopyY) continue;
      SCOPED_TRACE(std::string(m.name) + (gated ? ", gated" : ""));
      ClearCalls();
      PutU32(m.table + 4, kHandler);  // entry 1 serves the byte value 2
      PutU8(kPlane1 + m.byte, 2);
      PutU8(kPlane2 + 0x24, 0x0C);
      PutU8(kPlane2 + 0x25, 8);
      PutU8(kPlane1 + 0x24, 0x55);
      PutU8(kPlane1 + 0x25, 0x55);
      PutU16(kNoFollowY, gated ? 1 : 0);
      arc().SetA(6, kPlane1);
      // Junk in the upper three bytes tells the two ways of loading apart: 2 arrives as 0x00000002
      // in a cleared register and as 0xABCDEF02 when just the low byte is replaced.
      arc().SetDL(0, 0xABCDEF77u);
      CallGuest(m.routine);
      if (gated) {
        // A set gate stops both the jump and the copy, but the sink call has already been made.
        EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::DebugOutputSink}));
        EXPECT_EQ(U8(kPlane1 + 0x25), 0x55);
        continue;
      }
      const auto calls = CallsTo(kHandler);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].a[6], kPlane1);
      EXPECT_EQ(calls[0].d[0], m.kind == kKeeping ? 0xABCDEF02u : 2u);
      EXPECT_EQ(U8(kPlane1 + 0x24), m.kind == kCopyX ? 0x0C : 0x55);
      EXPECT_EQ(U8(kPlane1 + 0x25), m.kind == kGatedCopyY ? 8 : 0x55);
    }
  }
}

// Plane 2 runs before planes 1 and 3, whose mode dispatchers copy its direction bytes.
// FixedObject1080_Run comes between them and drops out when the mode byte is set.
TEST_F(FightPlanesTest, FixedObjectsRunOrder) {
  for (const uint32_t r : {addr::BgPlane1_DispatchState, addr::BgPlane2_DispatchState, addr::BgPlane3_DispatchState,
                           addr::FixedObject1080_Run}) {
    Stub(r);
  }
  for (const uint8_t mode : {0, 1}) {
    for (const uint16_t stage : {11, 12}) {
      SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(stage));
      ClearCalls();
      PutU8(kMode, mode);
      PutU16(kStage, stage);
      PutU16(kPlane2 + 0x0C, 0x1234);
      // This word takes plane 2's y in one of the four combinations, mode 0 with stage 12.
      // Clearing it on each pass keeps an earlier copy from showing up in a later check.
      PutU16(kPlane3 + 0xA6, 0);
      CallGuest(addr::Fight_RunFixedObjects);
      std::vector<uint32_t> expected{addr::DebugOutputSink, addr::BgPlane2_DispatchState};
      // Kept in step with the expected call list. The entries for DebugOutputSink and
      // FixedObject1080_Run hold the indexes in line and are not compared.
      std::vector<uint32_t> a6{0, kPlane2};
      if (mode == 0) {
        expected.push_back(addr::FixedObject1080_Run);
        a6.push_back(kPlane2);
      }
      expected.insert(expected.end(), {addr::BgPlane1_DispatchState, addr::BgPlane3_DispatchState});
      a6.insert(a6.end(), {kPlane1, kPlane3});
      EXPECT_EQ(Targets(Calls()), expected);
      // A wrong call count does not end the test, so both bounds are needed to keep the loop
      // inside the shorter list.
      for (size_t i = 1; i < Calls().size() && i < a6.size(); ++i) {
        if (Calls()[i].target != addr::FixedObject1080_Run) EXPECT_EQ(Calls()[i].a[6], a6[i]);
      }
      EXPECT_EQ(Calls()[0].d[0], 4u);
      EXPECT_EQ(U16(kPlane3 + 0xA6), mode == 0 && stage == 12 ? 0x1234 : 0);
    }
  }
}

// Scroll x is the integer part of x, less 192 when the mode byte is clear: 0x200 - 0xC0 = 0x140.
// Scroll y adds the offset word at +0x2A: 0x10 + 3 = 0x13.
TEST_F(FightPlanesTest, Plane2UpdateWritesTheCameraScrollWords) {
  Stub(addr::BgPlane2_DispatchXMode);
  Stub(addr::BgPlane2_DispatchYMode);
  const struct {
    const char* name;
    uint8_t hold, mode;
    uint16_t scroll_x;
    bool modes_run;
  } cases[] = {
      {"mode clear: x less 192", 0, 0, 0x0140, true},
      {"mode set: x itself", 0, 1, 0x0200, true},
      {"hold: no mode handler, the words still written", 1, 0, 0x0140, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlane2 + 0x42, c.hold);
    PutU8(kMode, c.mode);
    PutU32(kPlane2 + 0x08, 0x02008000);
    PutU32(kPlane2 + 0x0C, 0x00100000);
    PutU16(kArcadeWorkRam + 0x2A, 3);
    // BgPlane_FollowPlayersY stores the movement it made in +0x32. The update zeroes both words
    // even on hold, so a held plane does not keep reporting an earlier movement.
    PutU16(kPlane2 + 0x30, 0x77);
    PutU16(kPlane2 + 0x32, 0x77);
    arc().SetA(6, kPlane2);
    CallGuest(addr::BgPlane2_Update);
    EXPECT_EQ(U16(kPlane2 + 0x30), 0);
    EXPECT_EQ(U16(kPlane2 + 0x32), 0);
    EXPECT_EQ(U16(kArcadeWorkRam + 0x34), c.scroll_x);
    EXPECT_EQ(U16(kArcadeWorkRam + 0x36), 0x13);
    EXPECT_EQ(Calls().size(), c.modes_run ? 2u : 0u);
  }
}

TEST_F(FightPlanesTest, Plane1And3Updates) {
  for (const uint32_t r : {addr::BgPlane1_DispatchXMode, addr::BgPlane1_DispatchYMode, addr::BgPlane3_DispatchXMode,
                           addr::BgPlane3_DispatchYMode}) {
    Stub(r);
  }
  PutU32(kPlane1 + 0x08, 0x00500000);
  // An integer y of -1 plus the offset 2 has to wrap to 1 in 16 bits.
  PutU32(kPlane1 + 0x0C, 0xFFFF0000);
  PutU16(kArcadeWorkRam + 0x28, 2);
  PutU16(kStage, 15);
  arc().SetA(6, kPlane1);
  CallGuest(addr::BgPlane1_Update);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::BgPlane1_DispatchXMode, addr::BgPlane1_DispatchYMode,
                                                    addr::DebugOutputSink}));
  EXPECT_EQ(U16(kArcadeWorkRam + 0x30), 0x50);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x32), 1);

  // Hold works the other way round from plane 2's: the mode dispatchers still run, but the scroll
  // words keep their old contents, here 0x7777.
  for (const uint8_t hold : {0, 1}) {
    SCOPED_TRACE(hold);
    ClearCalls();
    PutU16(kArcadeWorkRam + 0x38, 0x7777);
    PutU16(kArcadeWorkRam + 0x3A, 0x7777);
    PutU8(kPlane3 + 0x42, hold);
    PutU32(kPlane3 + 0x08, 0x00600000);
    PutU32(kPlane3 + 0x0C, 0x00080000);
    PutU16(kArcadeWorkRam + 0x2C, 0x10);
    arc().SetA(6, kPlane3);
    CallGuest(addr::BgPlane3_Update);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::BgPlane3_DispatchXMode, addr::BgPlane3_DispatchYMode}));
    EXPECT_EQ(U16(kArcadeWorkRam + 0x38), hold ? 0x7777 : 0x60);
    EXPECT_EQ(U16(kArcadeWorkRam + 0x3A), hold ? 0x7777 : 0x18);
  }
}

// Starting moves the sub-state byte on by 2, which is one table entry, so the next dispatch
// reaches the following handler. The byte pairs at +0x1E and +0x24 are cleared and x is written to
// the scroll word at once.
TEST_F(FightPlanesTest, Plane1Start) {
  PutBytes(kPlane1 + 0x1E, {1, 2});
  PutBytes(kPlane1 + 0x24, {3, 4});
  PutU8(kPlane1 + 0x03, 2);
  PutU32(kPlane1 + 0x08, 0x00400000);
  arc().SetA(6, kPlane1);
  CallGuest(addr::BgPlane1_Start);
  EXPECT_EQ(U8(kPlane1 + 0x03), 4);
  EXPECT_EQ(U16(kPlane1 + 0x1E), 0);
  EXPECT_EQ(U16(kPlane1 + 0x24), 0);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x30), 0x40);
  EXPECT_EQ(arc().DL(0), 0u);
}

// The target comes from the players' heights above 40, is capped at 16, and is approached by at
// most 2 a call. The limits apply after the step: from 5 with target 0 the step leads to 3, the
// lower limit 4 stops it, and the recorded movement is -1, not -2.
TEST_F(FightPlanesTest, FollowPlayersY) {
  const struct {
    const char* name;
    uint16_t y1, y2;
    uint8_t lifted1, lifted2;
    uint16_t plane_y, low, high;
    // The movement left after the limits, as a signed word, so 0xFFFE is -2. The direction byte is
    // 8 when y fell and 0 when it rose or stayed.
    uint16_t y_after, moved;
    uint8_t direction;
  } cases[] = {
      {"up to 2 a frame towards the target", 0xA8, 0x28, 0, 0, 0, 0, 0x20, 2, 2, 0},
      {"a step of 1", 0x30, 0x28, 0, 0, 0, 0, 0x20, 1, 1, 0},
      {"the target is capped at 16", 0x120, 0x28, 0, 0, 0x0F, 0, 0x20, 0x10, 1, 0},
      {"both on the ground: target 0", 0x28, 0x28, 0, 0, 0x10, 0, 0x20, 0x0E, 0xFFFE, 8},
      {"lifted players count with y 40", 0x90, 0x90, 1, 1, 0x10, 0, 0x20, 0x0E, 0xFFFE, 8},
      {"at the upper limit: no move", 0xA8, 0xA8, 0, 0, 0x10, 0, 0x10, 0x10, 0, 0},
      {"a step past the upper limit stops there", 0xA8, 0x28, 0, 0, 0x08, 0, 0x08, 0x08, 0, 0},
      {"down to the lower limit", 0x28, 0x28, 0, 0, 1, 0, 0x20, 0, 0xFFFF, 8},
      {"a step past the lower limit stops there", 0x28, 0x28, 0, 0, 5, 4, 0x20, 4, 0xFFFF, 8},
      {"below 40 wraps to a far target", 0x20, 0x20, 0, 0, 0, 0, 0x30, 2, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kArcadeWorkRam + 0x70C, c.y1);
    PutU16(kArcadeWorkRam + 0xB0C, c.y2);
    PutU8(kArcadeWorkRam + 0x863, c.lifted1);
    PutU8(kArcadeWorkRam + 0xC63, c.lifted2);
    // The fraction 0x8000 has to survive, because the routine steps and limits the integer word
    // alone.
    PutU32(kPlane2 + 0x0C, uint32_t(c.plane_y) << 16 | 0x8000);
    PutU16(kLowY, c.low);
    PutU16(kHighY, c.high);
    PutU16(kPlane2 + 0x32, 0x7777);
    PutU8(kPlane2 + 0x25, 0x55);
    arc().SetA(6, kPlane2);
    CallGuest(addr::BgPlane_FollowPlayersY);
    EXPECT_EQ(U16(kPlane2 + 0x0C), c.y_after);
    EXPECT_EQ(U16(kPlane2 + 0x0E), 0x8000);
    EXPECT_EQ(U16(kPlane2 + 0x32), c.moved);
    EXPECT_EQ(U8(kPlane2 + 0x25), c.direction);
  }
}

TEST_F(FightPlanesTest, FollowPlayersYGates) {
  // Each flag is tried alone: plane 3's hold byte, kCatch, and the low byte of the kNoFollowY
  // word.
  for (const uint32_t gate : {kPlane3 + 0x42, kCatch, kNoFollowY + 1}) {
    SCOPED_TRACE(gate);
    ClearCalls();
    PutU8(kPlane3 + 0x42, 0);
    PutU8(kCatch, 0);
    PutU16(kNoFollowY, 0);
    PutU8(gate, 1);
    // Player 1 is high and the plane is below its upper limit, so there is a movement for the gate
    // to prevent.
    PutU16(kArcadeWorkRam + 0x70C, 0xA8);
    PutU16(kHighY, 0x20);
    PutU32(kPlane2 + 0x0C, 0);
    arc().SetA(6, kPlane2);
    const auto snap = Snapshot();
    CallGuest(addr::BgPlane_FollowPlayersY);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::DebugOutputSink}));
    EXPECT_TRUE(snap.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}}).empty());
  }
}

// The velocity at +0x70 is 8.8 fixed point and gains the word at +0x72 before use. First call:
// 0xF0 + 0x10 = 0x100, so y goes from 0x17F to 0x180 and kRisen is set. Second call: 0x110 carries
// y from 0x1FF past 0x200, which ends the rise.
TEST_F(FightPlanesTest, RiseToTheTopAndFinish) {
  for (const uint32_t r : {addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
                           addr::SoundCmd_RequestFromRegisters, addr::SpawnObjectType36Once}) {
    Stub(r);
  }
  PutU32(kPlane1 + 0x0C, 0x017F0000);
  PutU16(kPlane1 + 0x70, 0x00F0);
  PutU16(kPlane1 + 0x72, 0x0010);
  PutU8(kPlane1 + 0x04, 2);
  PutU8(kPlane1 + 0x2B, 6);
  PutU16(kPlane2 + 0x0C, 0x0022);
  arc().SetA(6, kPlane1);
  CallGuest(addr::BgPlane_Rise);  // velocity 0x100: one pixel
  EXPECT_EQ(U16(kPlane1 + 0x70), 0x0100);
  EXPECT_EQ(U32(kPlane1 + 0x0C), 0x01800000u);
  EXPECT_EQ(U8(kRisen), 1);
  EXPECT_TRUE(Calls().empty());
  PutU8(kRisen, 0x33);  // set once: never written again
  PutU32(kPlane1 + 0x0C, 0x01FF0000);
  // A6 is not set again, so this call relies on the first one leaving it on plane 1.
  CallGuest(addr::BgPlane_Rise);
  EXPECT_EQ(U8(kRisen), 0x33);
  // The sound request takes its arguments in D1 to D3, so it is made between saving and restoring
  // the registers.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                                    addr::RestoreArcadeRegisters, addr::SpawnObjectType36Once}));
  const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
  EXPECT_EQ(sound.d[1] & 0xFFFF, 0x196u);
  EXPECT_EQ(sound.d[3] & 0xFFFF, 0x78u);
  EXPECT_EQ(sound.d[2], 0x00071010u);
  // Finishing puts the step back to 0, selects y mode 2 and takes over plane 2's y;
  // BgPlane_WaitForRise ends in the same state.
  EXPECT_EQ(U8(kPlane1 + 0x04), 0);
  EXPECT_EQ(U8(kPlane1 + 0x2B), 2);
  EXPECT_EQ(U16(kPlane1 + 0x0C), 0x0022);
}

// The velocity has to be sign-extended: 0xFF80 is minus half a pixel, so 0x40 becomes 0x3F.8. Read
// as unsigned it would carry y up to 0x13F.8.
TEST_F(FightPlanesTest, RiseWithANegativeVelocity) {
  PutU32(kPlane1 + 0x0C, 0x00400000);
  PutU16(kPlane1 + 0x70, 0);
  PutU16(kPlane1 + 0x72, 0xFF80);
  arc().SetA(6, kPlane1);
  CallGuest(addr::BgPlane_Rise);
  EXPECT_EQ(U32(kPlane1 + 0x0C), 0x003F8000u);
  EXPECT_EQ(U8(kRisen), 0);
}

// Either flag is enough to finish. With both clear the step goes from 2 to 4, the next entry for
// BgPlane_DispatchStep, and +0x78 is loaded with 30.
TEST_F(FightPlanesTest, WaitForRise) {
  const struct {
    const char* name;
    uint16_t at_once;
    uint8_t risen;
    bool finished;
  } cases[] = {
      {"waits", 0, 0, false},
      {"+0x542 finishes at once", 1, 0, true},
      {"+0x4E1 finishes at once", 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kRiseAtOnce, c.at_once);
    PutU8(kRisen, c.risen);
    PutU8(kPlane1 + 0x04, 2);
    PutU8(kPlane1 + 0x78, 0);
    PutU8(kPlane1 + 0x2B, 6);
    PutU16(kPlane1 + 0x0C, 0x99);
    PutU16(kPlane2 + 0x0C, 0x22);
    arc().SetA(6, kPlane1);
    CallGuest(addr::BgPlane_WaitForRise);
    EXPECT_EQ(U8(kPlane1 + 0x04), c.finished ? 0 : 4);
    EXPECT_EQ(U8(kPlane1 + 0x78), c.finished ? 0 : 30);
    EXPECT_EQ(U8(kPlane1 + 0x2B), c.finished ? 2 : 6);
    EXPECT_EQ(U16(kPlane1 + 0x0C), c.finished ? 0x22 : 0x99);
  }
}

}  // namespace fight_frame_planes_test
