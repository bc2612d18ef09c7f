// The sound command ring and its request routines on a synthetic work RAM: the record layout and index wrap,
// the rollback gate, the mute rule, the stereo position of an object and every request routine's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/sound_ring.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
namespace wr = guest::arcade::work_ram;
namespace ring = guest::arcade::sound_ring;
namespace addr = guest::addr;

// Runs the guest's sound routines through CallGuest and reads back what they leave in guest
// memory. A test loads PPC registers through Push, or the arcade data and address registers
// through arc(), calls a routine and decodes the ring with At and WriteIndex. SetUp stubs the
// rollback gate, the mode flag and the music and memory-section calls, so direct music requests
// show up in CallsTo and not as ring entries. Ring index, object bytes and registers persist
// between calls, so the table loops set what a case depends on first.
constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
constexpr uint32_t kObject = kRam + 0x700;
constexpr uint32_t kSideVariantWord = 0x83C19F2Cu;
constexpr uint32_t kSaveArea = 0x83C19F18u;
constexpr uint32_t kMemSections = 0x83E38260u;
// Holds one 16-bit music number per stage; a frozen fight reads from a row that starts 26 bytes
// lower.
constexpr uint32_t kStageMusicTable = 0x83A352E0u;

// The 12 bytes of a 16-byte ring slot that a push fills, held in slot order so that one comparison
// checks them all.
struct Record {
  uint16_t first, command, r5_low, r5_high, r6_high, r6_low;
  bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
  return out << std::hex << "{" << r.first << ", " << r.command << ", " << r.r5_low << ", " << r.r5_high << ", "
             << r.r6_high << ", " << r.r6_low << "}";
}

class SoundRequestsTest : public pugil::testing::ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    // The lambda reads gate_ at call time, so a test can change it after SetUp. The default 1 lets
    // requests through.
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    for (uint32_t a : {addr::MemTracker_SetCategory, addr::MemSections_Leave, addr::SoundCmd_StartSound,
                       addr::SoundCmd_StopMusic, addr::DebugOutputSink})
      Stub(a);
    Stub(addr::Match_IsModeFlagA82, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(mode_flag_fr_); });
    // The object routines take side, facing and position from the object in A6, except the A2
    // variant, which reads the side from A2.
    arc().SetA(6, kObject);
  }
  Record At(uint32_t i) const {
    const uint32_t r = ring::kRecords + 16 * i;
    return {U16(r), U16(r + 2), U16(r + 4), U16(r + 6), U16(r + 8), U16(r + 10)};
  }
  uint16_t WriteIndex() const { return U16(ring::kWriteIndex); }
  void Push(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6, uint32_t routine = addr::SoundCmd_Push) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    ctx().r5.u64 = r5;
    ctx().r6.u64 = r6;
    CallGuest(routine);
  }
  // The object stands `dx` pixels right of the camera.
  void PlaceObject(int16_t dx) {
    PutU16(kRam + wr::kCameraX, 1000);
    PutU16(kObject + wr::object::kX, uint16_t(1000 + dx));
  }
  uint64_t gate_ = 1;
  int32_t mode_flag_fr_ = 0;
};

// r5 = 0x0001FFE1 is stored low half first as 0xFFE1, 0x0001, while r6 = 0x001F0005 is stored high
// half first as 0x001F, 0x0005. Of r3 and r4 only the low halves are kept. Starting at 255 fills
// the last slot and makes the index step to 0.
TEST_F(SoundRequestsTest, PushStoresTheHalvesInTheirOrderAndWrapsTheIndex) {
  PutU16(ring::kWriteIndex, 255);
  PutU32(0x83CD5048u + 12, 0xCAFEBABEu);
  const auto before = Snapshot();
  Push(0x12340001u, 0xABCD0107u, 0x0001FFE1u, 0x001F0005u);
  EXPECT_EQ(At(255), (Record{0x0001, 0x0107, 0xFFE1, 0x0001, 0x001F, 0x0005}));
  EXPECT_EQ(U32(0x83CD5048u + 12), 0xCAFEBABEu);  // +12..+15 are not written
  EXPECT_EQ(WriteIndex(), 0);
  // Besides the slot's first 12 bytes and the index, only the arcade registers and the stack used
  // by the call may differ; a stray write elsewhere is listed in the failure.
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{0x83CD5048u, 12},
                                                   {ring::kWriteIndex, 2},
                                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                   {kStackTop - 0x1000, 0x1000}})),
            "");
  Push(0, 5, 0, 0);
  EXPECT_EQ(At(0).command, 5);
  EXPECT_EQ(WriteIndex(), 1);
  EXPECT_EQ(U16(ring::kReadIndex), 0);  // the writer never looks at the reader
}

// The low byte of the index picks the slot: 0x1234 & 0xFF = 0x34. The stored index is reduced too,
// becoming 0x35 and not 0x1235.
TEST_F(SoundRequestsTest, AnIndexWordPastTheRingStillWritesInsideIt) {
  PutU16(ring::kWriteIndex, 0x1234);
  const auto before = Snapshot();
  Push(0, 9, 0, 0);
  EXPECT_EQ(At(0x34).command, 9);
  EXPECT_EQ(WriteIndex(), 0x35);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{ring::kRecords, 16 * 256},
                                                   {ring::kWriteIndex, 2},
                                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                   {kStackTop - 0x1000, 0x1000}})),
            "");
}

TEST_F(SoundRequestsTest, RollbackReSimulationWritesNothing) {
  gate_ = 0x100;  // only the low byte of the answer counts
  for (uint32_t routine : {addr::SoundCmd_Push, addr::SoundCmd_PlayQueued}) {
    ClearCalls();
    const auto before = Snapshot();
    // 0x0512 would start music directly and 7 would append a record, so both paths of the queued
    // routine are shown to stop at the gate.
    Push(0, 0x0512, 0, 0, routine);
    Push(0, 7, 0, 0, routine);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - 0x1000, 0x1000}})),
              "");
    EXPECT_TRUE(CallsTo(addr::SoundCmd_StartSound).empty());
    EXPECT_TRUE(CallsTo(addr::MemTracker_SetCategory).empty());
  }
}

// A request is dropped when the demo byte is set and both other bytes are 0; either of those alone
// lets it through again.
TEST_F(SoundRequestsTest, MuteRuleDropsOnlyDemoPlayWithoutTheOverrides) {
  const struct {
    uint8_t mute38f, super3c9, demo398;
    bool pushed;
  } cases[] = {
      {0, 0, 0, true}, {0, 0, 1, false}, {1, 0, 1, true}, {0, 1, 1, true},
      {1, 1, 1, true}, {1, 0, 0, true},  {0, 1, 0, true},
  };
  for (const auto& c : cases) {
    PutU8(kRam + wr::global::kSoundMute, c.mute38f);
    PutU8(kRam + wr::global::kSuperMoveTest, c.super3c9);
    PutU8(kRam + wr::global::kDemoPlay, c.demo398);
    PutU16(ring::kWriteIndex, 0);
    Push(0, 100, 0, 0, addr::SoundCmd_Request);
    EXPECT_EQ(WriteIndex(), c.pushed ? 1 : 0) << int(c.mute38f) << int(c.super3c9) << int(c.demo398);
  }
  // In demo play the strength sound is dropped while the control senders still push.
  PutU8(kRam + wr::global::kSoundMute, 0);
  PutU8(kRam + wr::global::kSuperMoveTest, 0);
  PutU8(kRam + wr::global::kDemoPlay, 1);
  PutU16(ring::kWriteIndex, 0);
  CallGuest(addr::SoundCmd_PlayStrengthSound);
  EXPECT_EQ(WriteIndex(), 0);
  CallGuest(addr::SoundCmd_SendFF05);
  CallGuest(addr::SoundCmd_Send64);
  EXPECT_EQ(WriteIndex(), 2);
}

// The expected values fit floor(dx / 6) - 32, held to -31..31. 160 gives 26 - 32 = -6 (0xFFFA),
// 191 gives 31 - 32 = -1 and 198 gives 33 - 32 = 1, so the centre spans 192 to 197 pixels right of
// the camera's x.
TEST_F(SoundRequestsTest, ObjectPanFromTheCameraDistance) {
  const struct {
    int16_t dx;
    uint16_t pan;
  } cases[] = {
      {-500, 0xFFE1}, {-192, 0xFFE1}, {0, 0xFFE1}, {6, 0xFFE1}, {12, 0xFFE2}, {160, 0xFFFA},
      {191, 0xFFFF},  {192, 0x0000}, {197, 0x0000},  {198, 0x0001}, {372, 0x001E}, {378, 0x001F}, {575, 0x001F}, {5000, 0x001F},
  };
  for (const auto& c : cases) {
    PlaceObject(c.dx);
    PutU32(wr::kBaseWord, kRam);
    arc().SetA(5, 0);  // the routine takes the base from the pointer, not from A5
    CallGuest(addr::SoundCmd_ObjectPan);
    // The whole 64-bit register is compared, so a negative pan must come back zero-extended from
    // 16 bits: -31 is 0xFFE1.
    EXPECT_EQ(ctx().r3.u64, c.pan) << c.dx;
  }
}

// Comparing whole records pins down how each routine widens its values. The fixed left pan -31 is
// sign-extended, filling r5's upper half with 0xFFFF, while the side routines send 0xFFE1 with 0
// above it.
TEST_F(SoundRequestsTest, EachRequestRoutineWritesItsRecord) {
  const struct {
    const char* name;
    uint32_t routine;
    std::function<void()> setup;
    Record record;
  } cases[] = {
      {"FF00", addr::SoundCmd_SendFF00, nullptr, {0, 0xFF00, 0, 0, 0, 0}},
      {"FF01", addr::SoundCmd_SendFF01, nullptr, {0, 0xFF01, 0, 0, 0, 0}},
      {"FF05", addr::SoundCmd_SendFF05, nullptr, {0, 0xFF05, 0, 0, 0, 0}},
      {"FF06", addr::SoundCmd_SendFF06, [this] { arc().SetDL(0, 0xAAAA0040u); }, {0x40, 0xFF06, 0, 0, 0, 0}},
      {"FF07", addr::SoundCmd_SendFF07, [this] { arc().SetDL(0, 0x0020); }, {0x20, 0xFF07, 0, 0, 0, 0}},
      {"FF13", addr::SoundCmd_SendFF13, [this] { arc().SetDL(0, 0x0003); }, {0x03, 0xFF13, 0, 0, 0, 0}},
      {"64", addr::SoundCmd_Send64, nullptr, {0, 64, 0, 0, 0, 0}},
      {"65", addr::SoundCmd_Send65, nullptr, {0, 65, 0, 0, 0, 0}},
      {"66", addr::SoundCmd_Send66, nullptr, {0, 66, 0, 0, 0, 0}},
      {"67", addr::SoundCmd_Send67, nullptr, {0, 67, 0, 0, 0, 0}},
      {"69", addr::SoundCmd_Send69, nullptr, {0, 69, 0, 0, 0, 0}},
      {"left", addr::SoundCmd_PlayLeft, [this] { arc().SetDL(1, 0x11110123u); },
       {0, 0x0123, 0xFFE1, 0xFFFF, 0, 0}},
      {"side from the right", addr::SoundCmd_PlaySide,
       [this] {
         // A zero low byte in D0 puts pan 31 in r5 and -31 in r6's upper half; a 1 exchanges the
         // two. D3 travels in r6's lower half.
         arc().SetDL(1, 0x0042);
         arc().SetDL(0, 0x0100);  // only D0.b counts
         arc().SetDL(3, 0x0005);
       },
       {1, 0x0042, 31, 0, 0xFFE1, 0x0005}},
      {"side from the left", addr::SoundCmd_PlaySide,
       [this] {
         arc().SetDL(1, 0x0042);
         arc().SetDL(0, 1);
         arc().SetDL(3, 0x0007);
       },
       {1, 0x0042, 0xFFE1, 0, 0x001F, 0x0007}},
      {"side with a negative value", addr::SoundCmd_PlaySide,
       [this] {
         arc().SetDL(0, 1);
         // D3 is sign-extended and merged over the pan: 0x001F0000 | 0xFFFFFFFE = 0xFFFFFFFE, so a
         // negative value turns the pan half into 0xFFFF.
         arc().SetDL(3, 0xFFFE);
       },
       {1, 0, 0xFFE1, 0, 0xFFFF, 0xFFFE}},
      {"side variant, second side", addr::SoundCmd_PlaySideVariant,
       [this] {
         // D1 carries two commands, the upper half for side 1 and the lower for side 0, so 0x00C9
         // is sent here.
         PutU8(kObject + wr::player::kSideIndex, 1);
         arc().SetDL(1, 0x00C900CAu);
         arc().SetDL(0, 0);
       },
       {1, 0x00C9, 31, 0, 0xFFE1, 0}},
      {"side variant A2, first side", addr::SoundCmd_PlaySideVariantA2,
       [this] {
         arc().SetA(2, kRam + 0xB00);
         PutU8(kObject + wr::player::kSideIndex, 1);  // A6's side is not the one read
         arc().SetDL(1, 0x00C900CAu);
         arc().SetDL(0, 0);
       },
       {1, 0x00CA, 31, 0, 0xFFE1, 0}},
      {"on the facing side", addr::SoundCmd_PlayOnFacingSide,
       [this] {
         PutU8(kObject + wr::object::kFacing, 1);
         arc().SetDL(1, 0x0010);
       },
       {1, 0x0010, 0xFFE1, 0, 0x001F, 0}},
      {"facing side, channel 1, second side facing", addr::SoundCmd_PlayFacingSideCh1,
       [this] {
         // Side picks the command and facing picks the pan, independently of each other; r5 stays
         // 0 and r6 alone carries the pan.
         PutU8(kObject + wr::player::kSideIndex, 1);
         PutU8(kObject + wr::object::kFacing, 1);
         arc().SetDL(1, 0x00C900CAu);
         arc().SetDL(3, 3);
       },
       {1, 0x00C9, 0, 0, 0x001F, 3}},
      {"facing side, channel 1, first side", addr::SoundCmd_PlayFacingSideCh1,
       [this] { arc().SetDL(1, 0x00C900CAu); }, {1, 0x00CA, 0, 0, 0xFFE1, 0}},
      {"at the object", addr::SoundCmd_PlayAtObject,
       [this] {
         PlaceObject(160);
         // Here the upper half of r5 comes from this word and not from the sign of the pan.
         PutU32(kSideVariantWord, 0x00010000u);
         arc().SetDL(1, 0x0055);
       },
       {0, 0x0055, 0xFFFA, 0x0001, 0, 0}},
      {"strength, second side", addr::SoundCmd_PlayStrengthSound,
       [this] {
         // The same pan of -6 is sign-extended here, so r5's upper half is 0xFFFF.
         PlaceObject(160);
         PutU8(kObject + wr::player::kSideIndex, 1);
         arc().SetDL(0, 7);
       },
       {0, 261, 0xFFFA, 0xFFFF, 0, 0}},
      {"strength, first side", addr::SoundCmd_PlayStrengthSound,
       [this] {
         PlaceObject(300);
         arc().SetDL(0, 0x0101);
       },
       {0, 71, 18, 0, 0, 0}},
      {"music", addr::SoundCmd_PlayVoice5000, [this] { arc().SetDL(0, 0x0012); }, {0, 0x5012, 0, 0, 0, 0}},
      {"from registers, mode 3", addr::SoundCmd_RequestFromRegisters,
       [this] {
         arc().SetDL(1, 0x0077);
         // The upper half of D2 selects the mode; the two bytes below it are signed. The cases fit
         // r5 = high byte * 2 - 32, here 0x10 * 2 - 32 = 0, and r6's upper half = low byte * 2,
         // here 5 * 2 = 10.
         arc().SetDL(2, 0x00031005u);
         arc().SetDL(3, 2);
       },
       {1, 0x0077, 0, 0, 0x000A, 0x0002}},
      {"from registers, mode 4", addr::SoundCmd_RequestFromRegisters,
       [this] {
         // Mode 4 negates the doubled low byte: 3 gives -6 (0xFFFA), and 0xFF, read as -1, gives 2
         // in the next case. The high byte 0 gives -32 in r5.
         arc().SetDL(2, 0x00040003u);
         arc().SetDL(3, 1);
       },
       {1, 0, 0xFFE0, 0xFFFF, 0xFFFA, 0x0001}},
      {"from registers, mode 4, moving back", addr::SoundCmd_RequestFromRegisters,
       [this] { arc().SetDL(2, 0x000420FFu); }, {1, 0, 0x0020, 0, 0x0002, 0}},
      {"from registers, other mode", addr::SoundCmd_RequestFromRegisters,
       [this] {
         // The high byte 0xF0 is -16, so r5 = -16 * 2 - 32 = -64 (0xFFC0). In this mode the low
         // byte and D3 do not reach the record.
         arc().SetDL(2, 0x0002F005u);
         arc().SetDL(3, 9);
       },
       {0, 0, 0xFFC0, 0xFFFF, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at 7 shows that the record lands at the stored index and that the index moves by
    // exactly one.
    PutU16(ring::kWriteIndex, 7);
    PutU8(kObject + wr::player::kSideIndex, 0);
    PutU8(kObject + wr::object::kFacing, 0);
    PutU32(kSideVariantWord, 0);
    for (int n = 0; n < 8; ++n) arc().SetDL(n, 0);
    if (c.setup) c.setup();
    CallGuest(c.routine);
    EXPECT_EQ(WriteIndex(), 8);
    EXPECT_EQ(At(7), c.record);
  }
}

// For side 1 the command must come from D1's upper half, so the routine exchanges the halves for
// the request. The save area at +0x10 holds the caller's value, which is back in D1 on return.
TEST_F(SoundRequestsTest, SideVariantsKeepTheCallersRegistersAndObjectSoundsGoThroughTheVariantRoutine) {
  arc().SetDL(1, 0x00C900CAu);
  arc().SetDL(2, 0x22222222u);
  arc().SetDL(3, 0x33333333u);
  arc().SetDL(5, 0x55555555u);
  arc().SetA(4, 0x44444444u);
  PutU8(kObject + wr::player::kSideIndex, 1);
  CallGuest(addr::SoundCmd_PlaySideVariant);
  EXPECT_EQ(At(0).command, 0x00C9);
  EXPECT_EQ(arc().DL(1), 0x00C900CAu);  // swapped for the request, restored after it
  EXPECT_EQ(arc().DL(3), 0x33333333u);
  EXPECT_EQ(U32(kSaveArea + 0x10), 0x00C900CAu);
  // The common sound passes its pair to the variant routine and keeps D1; the object sound passes the caller's.
  Stub(addr::SoundCmd_PlayAtObjectVariant);
  arc().SetDL(1, 0x12345678u);
  CallGuest(addr::SoundCmd_PlayCommonSound);
  EXPECT_EQ(arc().DL(1), 0x12345678u);
  CallGuest(addr::SoundCmd_PlayObjectSound);
  const auto calls = CallsTo(addr::SoundCmd_PlayAtObjectVariant);
  ASSERT_EQ(calls.size(), 2u);
  // The stub records the D registers as they were at the call, so the pair stays visible although
  // D1 is restored afterwards.
  EXPECT_EQ(calls[0].d[1], 0x01190051u);
  EXPECT_EQ(calls[1].d[1], 0x12345678u);
}

// 0x5000 is combined with the table entry: stage 2 reads 3 and sends 0x5003. Of these cases only
// stage 8 asks for the mode flag; an answer of 0 gives 0x50D5, while 1 falls back to the table's
// 9.
TEST_F(SoundRequestsTest, StageMusicComesFromTheTableOrTheBossRule) {
  PutWords(kStageMusicTable, {0x00010002u, 0x00030004u, 0x00050006u, 0x00070008u, 0x0009000Au});
  PutU16(kStageMusicTable - 26 + 2 * 3, 0x0033);  // stage 3 of a frozen fight, 13 entries earlier
  const struct {
    const char* name;
    uint16_t stage;
    uint8_t freeze;
    int32_t mode_flag_fr;
    uint16_t command;
    bool asks;
  } cases[] = {
      {"stage 2", 2, 0, 0, 0x5003, false},
      {"stage 8, boss", 8, 0, 0, 0x50D5, true},
      {"stage 8, flag says otherwise", 8, 0, 1, 0x5009, true},
      {"stage 3 frozen", 3, 1, 0, 0x5033, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU16(ring::kWriteIndex, 0);
    PutU16(kRam + wr::global::kStage, c.stage);
    PutU8(kRam + wr::global::kFreeze, c.freeze);
    mode_flag_fr_ = c.mode_flag_fr;
    CallGuest(addr::SoundCmd_PlayStageMusic);
    EXPECT_EQ(At(0).command, c.command);
    EXPECT_EQ(CallsTo(addr::Match_IsModeFlagA82).size(), c.asks ? 1u : 0u);
  }
}

// 0x0512 is split, its low byte 0x12 becoming the argument of the start routine, and the three
// 0xFF commands stop the music. The other two commands are appended to the ring.
TEST_F(SoundRequestsTest, QueuedRequestsStartAndStopMusicDirectlyOrAppendOutsideTheSoundSection) {
  const struct {
    uint16_t command;
    uint32_t direct;  // the music routine called, or 0 for a record
  } cases[] = {
      {0x0512, addr::SoundCmd_StartSound}, {0xFF05, addr::SoundCmd_StopMusic}, {0xFF10, addr::SoundCmd_StopMusic},
      {0xFF11, addr::SoundCmd_StopMusic},  {0x5012, 0},                        {0x0100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ClearCalls();
    PutU16(ring::kWriteIndex, 0);
    Push(2, c.command, 0x00010003u, 0x00040005u, addr::SoundCmd_PlayQueued);
    const auto enter = CallsTo(addr::MemTracker_SetCategory);
    // Category 6 is entered on both paths, but only the append path leaves it again.
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].r3(), kMemSections);
    EXPECT_EQ(enter[0].r4(), 6u);
    if (c.direct != 0) {
      EXPECT_EQ(WriteIndex(), 0);
      EXPECT_TRUE(CallsTo(addr::MemSections_Leave).empty());  // the sound section stays current
      ASSERT_EQ(CallsTo(c.direct).size(), 1u);
      if (c.direct == addr::SoundCmd_StartSound) EXPECT_EQ(CallsTo(c.direct)[0].r3(), 0x12u);
    } else {
      EXPECT_EQ(CallsTo(addr::MemSections_Leave).size(), 1u);
      EXPECT_EQ(At(0), (Record{2, c.command, 0x0003, 0x0001, 0x0004, 0x0005}));
      EXPECT_EQ(CallsTo(addr::NetMatch_PresentationGate).size(), 1u);  // one gate call
    }
  }
}

}  // namespace
