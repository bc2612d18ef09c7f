// The native sound command processor on synthetic sound definitions and ring records: one record per call,
// the driver sequences, chains, retries, slot priorities, held voices and the control commands.
#include <gtest/gtest.h>

#include <cstdint>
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

constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
// The definitions are reached through the pointer, which has to be set before the processor runs.
constexpr uint32_t kDefinitions = 0x83CD2050u, kDefinitionPointer = 0x83CD50E8u;
constexpr uint32_t kCurrentVoice = 0x83C19F14u;
// Three arrays indexed by slot: priorities are bytes, while statuses and handles take four bytes
// each. Slot 4 has its priority at +4 and its status at +16.
constexpr uint32_t kSlotPriorities = 0x83CD5098u, kSlotStatus = 0x83CD50A8u, kSlotHandles = 0x83CD5058u;
// The class table has four bytes per command word, and the sound records take 28 bytes per sound.
constexpr uint32_t kClassTable = 0x83A37DB0u, kSoundRecords = 0x83C2AEE8u;
// Each holds the command word of a sound that is being held, or 0 for none.
constexpr uint32_t kHeld1 = 0x83C2A6C4u, kHeld2 = 0x83C2A6C8u, kHeld3 = 0x83C2A6BCu, kHeld4 = 0x83C2A6C0u;
constexpr uint32_t kPaused = 0x83CA6C8Fu, kFadeFlag = 0x83CA6C92u;
// Added to a definition's level: with 4 here, level 20 is sent as 24.
constexpr uint32_t kLevelOffsets = 0x83A351D8u;
constexpr uint32_t kVoiceHandle = 0x83C2B000u;  // what the synthetic start stores as the current voice

// One driver call reduced to its target and first three arguments, so that whole sequences can be
// compared in order.
struct DriverCall {
  uint32_t target, r3, r4, r5;
  bool operator==(const DriverCall&) const = default;
};
// Prints a call in hex, so that a failed comparison can be read.
std::ostream& operator<<(std::ostream& out, const DriverCall& c) {
  return out << std::hex << "{" << c.target << ": " << c.r3 << ", " << c.r4 << ", " << c.r5 << "}";
}

// The processor and the ring are real, while the driver services and the commands they lead to are
// stubs that answer 0. Tests push records, call Process, and read the calls and the read index.
class SoundProcessorTest : public pugil::testing::ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    Stub(addr::NetMatch_PresentationGate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    // Starting a sound stores the new voice's handle where r3 points. The commands after the start
    // in a sequence need it, so the stub has to write it too.
    Stub(addr::ArcadeSvc_PlaySound, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(uint32_t(c.r3.u64), kVoiceHandle);
      c.r3.u64 = 0;
    });
    for (uint32_t a : {addr::ArcadeSvc_SetMasterVolume, addr::ArcadeSvc_SetVolumeScale, addr::ArcadeSvc_SetSoundParam,
                       addr::Stub_Args1Ret0B, addr::SoundVoice_Release, addr::SoundCmd_StopMusic,
                       addr::SoundCmd_StartSound, addr::Sound_StartMusicFadeIn, addr::SoundCmd_FadeOutMusic,
                       addr::SoundCmd_UpdateStream, addr::SoundCmd_SetMusicPaused, addr::SoundCmdRing_Reset,
                       addr::Stub_ReturnZero, addr::Stub_Args1Ret0})
      Stub(a, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // The status query fills a block at r4. The word at +0x18 is the one that ends up as the
    // slot's status.
    Stub(addr::Stub_Args2Ret0, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(uint32_t(c.r4.u64) + 0x18, 0x00000001u);
      c.r3.u64 = 0;
    });
    PutU32(kDefinitionPointer, kDefinitions);
  }
  // Definition `id`: kind, sub-command, slot, level argument, priority, level, extra, chain.
  void Define(uint32_t id, uint8_t kind, uint8_t sub, uint16_t slot, uint16_t priority = 0, uint16_t level = 0,
              uint16_t extra = 0, uint16_t chain = 0, uint8_t level_arg = 0) {
    // A definition takes 16 bytes. The bytes at offsets 4, 10 and 11 are not written here.
    const uint32_t d = kDefinitions + 16 * id;
    PutU8(d, kind);
    PutU8(d + 1, sub);
    PutU16(d + 2, slot);
    PutU8(d + 5, level_arg);
    PutU16(d + 6, priority);
    PutU16(d + 8, level);
    PutU16(d + 12, extra);
    PutU16(d + 14, chain);
  }
  // Puts one record in the ring. The two halves of r5 and of r6 are separate values, as the
  // positioned start below shows.
  void Push(uint16_t first, uint16_t command, uint32_t r5 = 0, uint32_t r6 = 0) {
    ctx().r3.u64 = first;
    ctx().r4.u64 = command;
    ctx().r5.u64 = r5;
    ctx().r6.u64 = r6;
    CallGuest(addr::SoundCmd_Push);
  }
  void Process() { CallGuest(addr::SoundCmd_Process); }
  // Tells whether a record was consumed: the index goes up by one when it was, and stays when the
  // record is to be tried again.
  uint16_t ReadIndex() const { return U16(ring::kReadIndex); }
  // Keeps only the four driver services, in call order, so status queries and voice releases don't
  // disturb a comparison.
  std::vector<DriverCall> DriverCalls() const {
    std::vector<DriverCall> out;
    for (const auto& c : Calls()) {
      if (c.target == addr::ArcadeSvc_PlaySound || c.target == addr::ArcadeSvc_SetMasterVolume ||
          c.target == addr::ArcadeSvc_SetVolumeScale || c.target == addr::ArcadeSvc_SetSoundParam)
        out.push_back({c.target, c.r3(), c.r4(), c.r5()});
    }
    return out;
  }
};

TEST_F(SoundProcessorTest, AnEmptyRingOnlyRefreshesTheStatus) {
  const auto before = Snapshot();
  Process();
  // With no voices and no records nothing in memory may change, apart from the stack area that the
  // call itself uses.
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}})), "");
  // Handles are four bytes each, so +8 is slot 2.
  PutU32(kSlotHandles + 8, 0x1234u);  // slot 2 has a voice: its status comes from the query
  Process();
  const auto query = CallsTo(addr::Stub_Args2Ret0);
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].r3(), 0x1234u);
  EXPECT_EQ(U32(kSlotStatus + 8), 1u);
}

TEST_F(SoundProcessorTest, AFullSequenceStartsTheRecordsSoundAndAPositionedOneMovesItsPan) {
  Define(40, 0, 0, 3, 5, 20, 0x77, 0, 9);
  PutU32(kCurrentVoice, kVoiceHandle);  // a sound has started before
  PutU32(kLevelOffsets, 4);
  // The high half of r5 asks for the pan movement and the low half, 0x1F, is its start. In r6,
  // 0xFFE1 is -31 as a signed word.
  Push(1, 40, 0x0001001Fu, 0xFFE10003u);  // start at 31, offset -31, value 3
  Push(0, 40, 0x0000FFF0u, 0);
  Process();
  EXPECT_EQ(ReadIndex(), 1);
  // Level, pan and parameter go to the voice before the start, and the movement after it. The
  // movement's target is 31 - 31 = 0, and the value 3 arrives as 12.
  const std::vector<DriverCall> first = {
      {addr::ArcadeSvc_SetMasterVolume, kVoiceHandle, 24, 0},
      {addr::ArcadeSvc_SetVolumeScale, kVoiceHandle, 31, 0},
      {addr::ArcadeSvc_SetSoundParam, kVoiceHandle, 0x77, 0},
      {addr::ArcadeSvc_PlaySound, kCurrentVoice, 0, 40},
      {addr::ArcadeSvc_SetVolumeScale, kVoiceHandle, 0, 12},
  };
  EXPECT_EQ(DriverCalls(), first);
  // The slot takes over the priority of the sound just started, which later commands for the slot
  // are measured against.
  EXPECT_EQ(U8(kSlotPriorities + 3), 5);
  ClearCalls();
  Process();  // the second record on the next call
  EXPECT_EQ(ReadIndex(), 2);
  // One call fewer than before, as a plain request has no pan movement at the end.
  ASSERT_EQ(DriverCalls().size(), 4u);
  // 0xFFF0 in the low half of r5 is -16 as a signed word.
  EXPECT_EQ(DriverCalls()[1].r4, uint32_t(-16));  // a plain request's pan
  ClearCalls();
  Process();
  EXPECT_TRUE(DriverCalls().empty());
}

// The link in a definition names the next one to run, and 0xFFFF ends the chain. The whole chain
// belongs to one record, so the read index moves by one.
TEST_F(SoundProcessorTest, ChainsRunEveryDefinitionForOneRecordAndALoopEnds) {
  Define(10, 0, 0, 1, 0, 0, 0, 11);
  Define(11, 0, 0, 2, 0, 0, 0, 0xFFFF);
  Push(0, 10);
  Process();
  std::vector<uint32_t> started;
  for (const auto& c : DriverCalls())
    if (c.target == addr::ArcadeSvc_PlaySound) started.push_back(c.r5);
  EXPECT_EQ(started, (std::vector<uint32_t>{10, 10}));  // both start the record's own id
  EXPECT_EQ(ReadIndex(), 1);
  // A definition that chains to itself.
  Define(12, 0, 0, 1, 0, 0, 0, 12);
  Push(0, 12);
  ClearCalls();
  // The call has to return although the definition links to itself. How many times it runs before
  // that is left open.
  Process();
  EXPECT_EQ(ReadIndex(), 2);
  EXPECT_FALSE(DriverCalls().empty());
}

TEST_F(SoundProcessorTest, ARecordTheDriverCannotDoYetStaysInTheRing) {
  Define(20, 8, 8, 0, 0, 30);  // a level command before any sound has started
  Define(21, 7, 7, 0);         // a driver sub-command that does not exist
  Push(0, 20);
  // Two tries leave the record where it is, as there is no voice to set a level on.
  Process();
  Process();
  EXPECT_EQ(ReadIndex(), 0);
  // With a voice present the same record succeeds, so it was kept and not lost.
  PutU32(kCurrentVoice, kVoiceHandle);
  Process();
  EXPECT_EQ(ReadIndex(), 1);
  Push(0, 21);
  for (int i = 0; i < 3; ++i) Process();
  EXPECT_EQ(ReadIndex(), 1);  // never done
}

TEST_F(SoundProcessorTest, APlayingSlotOfHigherPriorityDropsTheCommand) {
  Define(30, 1, 1, 4, 3);
  // Slot 4 is marked as playing with priority 5, above the 3 of the new sound.
  PutU32(kSlotStatus + 16, 1);
  PutU8(kSlotPriorities + 4, 5);
  Push(0, 30);
  Process();
  EXPECT_TRUE(DriverCalls().empty());
  EXPECT_EQ(ReadIndex(), 1);  // consumed all the same
  // A dropped command must not lower the priority of the sound that goes on playing.
  EXPECT_EQ(U8(kSlotPriorities + 4), 5);
  PutU8(kSlotPriorities + 4, 3);  // equal priority plays
  Push(0, 30);
  Process();
  ASSERT_EQ(DriverCalls().size(), 1u);
  EXPECT_EQ(DriverCalls()[0].target, addr::ArcadeSvc_PlaySound);
}

// Control words skip the definitions and reach a service directly. Each case starts from an empty
// ring at index 0, so a consumed record shows as index 1.
TEST_F(SoundProcessorTest, ControlCommands) {
  constexpr uint32_t kAny = 0xFFFFFFFFu;
  const struct {
    uint16_t command;
    uint16_t first, r5;
    uint32_t callee;  // the service the command reaches
    uint32_t r3;  // kAny: no argument
    bool advances;
  } cases[] = {
      {0xFF05, 0, 0, addr::SoundCmd_StopMusic, kAny, true},
      {0xFF07, 40, 0, addr::Sound_StartMusicFadeIn, 40, true},
      {0xFF06, 64, 1, addr::SoundCmd_FadeOutMusic, 64, true},
      {0xFF12, 0, 0, addr::SoundCmd_UpdateStream, kAny, true},
      {0x5023, 0, 0, addr::SoundCmd_StartSound, 0x23, true},
      {0xFF11, 0, 0, addr::SoundCmd_SetMusicPaused, 0, true},
      {0xFF10, 0, 0, addr::SoundCmd_SetMusicPaused, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ClearCalls();
    PutU16(ring::kReadIndex, 0);
    PutU16(ring::kWriteIndex, 0);
    // A value that neither fade command stores, so both the 1 and the 0 checked below are real
    // writes.
    PutU8(kFadeFlag, 7);
    Push(c.first, c.command, c.r5);
    Process();
    const auto calls = CallsTo(c.callee);
    ASSERT_EQ(calls.size(), 1u);
    if (c.r3 != kAny) EXPECT_EQ(calls[0].r3(), c.r3);
    EXPECT_EQ(ReadIndex(), c.advances ? 1 : 0);
    if (c.command == 0xFF06) EXPECT_EQ(U8(kFadeFlag), 1);
    if (c.command == 0xFF07) EXPECT_EQ(U8(kFadeFlag), 0);
    if (c.command == 0xFF10) {
      EXPECT_EQ(U8(kPaused), 1);
      EXPECT_EQ(CallsTo(addr::SoundCmdRing_Reset).size(), 1u);
    }
    if (c.command == 0xFF11) EXPECT_EQ(U8(kPaused), 0);
    EXPECT_TRUE(DriverCalls().empty());
  }
  // 0xFF13 and the other control words do nothing but advance.
  PutU16(ring::kReadIndex, 0);
  PutU16(ring::kWriteIndex, 0);
  // 0xFF13 is sent by the sound menu when a level changes, but here it has no effect beyond being
  // consumed.
  for (uint16_t command : {0xFF13, 0xFF7F}) {
    ClearCalls();
    const uint16_t read = ReadIndex();
    Push(0, command);
    Process();
    EXPECT_EQ(ReadIndex(), read + 1);
    EXPECT_TRUE(DriverCalls().empty());
  }
}

TEST_F(SoundProcessorTest, HeldVoicesByClass) {
  for (uint32_t id : {100u, 101u, 102u, 103u, 104u, 105u}) Define(id, 0, 0, 0);
  // The class decides which variable holds the sound. For class 15 it depends on the id as well:
  // 100 is even and goes to held 1, 101 is odd and goes to held 2.
  PutU32(kClassTable + 4 * 100, 15);
  PutU32(kClassTable + 4 * 101, 15);
  PutU32(kClassTable + 4 * 102, 3);
  PutU32(kClassTable + 4 * 103, 0x480);
  PutU32(kClassTable + 4 * 104, 0x480);
  PutU32(kClassTable + 4 * 105, 0x812);
  // Each sound is processed before the next is pushed, so the order of replacement is fixed: 102
  // replaces 100, 104 replaces 103 and 105 replaces 101.
  for (uint16_t id : {100, 101, 102, 103, 104, 105}) {
    Push(0, id);
    Process();
  }
  EXPECT_EQ(U32(kHeld1), 102u);  // even class 15 first, then class 3
  EXPECT_EQ(U32(kHeld2), 105u);  // odd class 15 first, then bit 0x800
  EXPECT_EQ(U32(kHeld3), 104u);  // overwritten without a release
  const auto released = CallsTo(addr::SoundVoice_Release);
  // Three sounds were replaced but only two released, as held 3 gives up 103 without a release.
  ASSERT_EQ(released.size(), 2u);
  // A voice is released through its sound record, found at 28 bytes times the sound's number.
  EXPECT_EQ(released[0].r3(), kSoundRecords + 28 * 100);
  EXPECT_EQ(released[1].r3(), kSoundRecords + 28 * 101);
  // 0x01B0 releases held 3.
  ClearCalls();
  Push(0, 0x01B0);
  Process();
  ASSERT_EQ(CallsTo(addr::SoundVoice_Release).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundVoice_Release)[0].r3(), kSoundRecords + 28 * 104);
  EXPECT_EQ(U32(kHeld3), 0u);
  // A command word past the 512 sounds plays its low nine bits' definition, and the whole word indexes the
  // class table: the class past the table (0 here) holds it in held 1.
  ClearCalls();
  // The command word is 614, and 614 & 0x1FF is 102, so the definition of sound 102 is used while
  // the class is read from entry 614.
  PutU32(kClassTable + 4 * (0x0200 + 102), 0);
  Push(0, 0x0200 + 102);
  Process();
  EXPECT_EQ(U32(kHeld1), 0x0200u + 102);
  const auto start = CallsTo(addr::ArcadeSvc_PlaySound);
  ASSERT_EQ(start.size(), 1u);
  // The start also gets the whole word 614, not the 102 that selected the definition.
  EXPECT_EQ(start[0].r5(), 0x0200u + 102);
}

TEST_F(SoundProcessorTest, ReleasingHeldVoices) {
  PutU32(kHeld1, 1);
  PutU32(kHeld2, 2);
  PutU32(kHeld3, 3);
  PutU32(kHeld4, 4);
  // 0xFF00 clears all four variables, but the sounds in held 1 and held 2 are forgotten without a
  // release.
  Push(0, 0xFF00);
  Process();
  for (uint32_t held : {kHeld1, kHeld2, kHeld3, kHeld4}) EXPECT_EQ(U32(held), 0u);
  const auto released = CallsTo(addr::SoundVoice_Release);
  ASSERT_EQ(released.size(), 2u);  // only held 3 and 4 hand their voices back
  EXPECT_EQ(released[0].r3(), kSoundRecords + 28 * 3);
  EXPECT_EQ(released[1].r3(), kSoundRecords + 28 * 4);
  // The held voice of an object's side.
  const struct {
    uint8_t side;
    uint32_t held;
  } cases[] = {{0, kHeld2}, {1, kHeld1}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(kHeld1, 7);
    PutU32(kHeld2, 8);
    // The routine takes its object from A6 and reads the side from it.
    arc().SetA(6, kRam + 0x700);
    PutU8(kRam + 0x700 + wr::player::kSideIndex, c.side);
    CallGuest(addr::SoundCmd_StopHeldVoice);
    EXPECT_EQ(U32(c.held), 0u);
    // The other side's sound must survive, so the variable that was not named keeps its 7 or 8.
    EXPECT_EQ(U32(c.held == kHeld1 ? kHeld2 : kHeld1), c.held == kHeld1 ? 8u : 7u);
    ASSERT_EQ(CallsTo(addr::SoundVoice_Release).size(), 1u);
  }
}

}  // namespace
