// The reset sequence with its side assignment and the native front end's steps, restart and mode row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Drives the reset sequence and the front end one step at a time and reads the step variables
// between the calls. The loaders, service records, sounds and frame pump are stubs, so what
// remains is the order of steps, the timers and the bytes they leave. The front end's step byte
// picks a routine from a table; the notice passes from its start through a timed wait to a fade
// that is held for a while. The timers live in guest memory, so a test can wind them back to
// repeat a phase.
constexpr uint32_t kStepByte = 0x83C9FDEFu, kTimer = 0x83CA2920u, kLock = 0x83CA291Cu;

class FrontEndTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::NativeObj_Reset, addr::NetMatch_SetLatch, addr::ObjSystem_Reset, addr::Arcade_ClearVideoRam,
             addr::FramePump_Run, addr::ServiceRecord_Reset, addr::NativeSvc_ResetWindows, addr::ArcadeData_LoadFile,
             addr::ErrorPopup_Update, addr::NativeSvc_CallTranslated, addr::NativeSvc_StepRecord3328,
             addr::NativeObj_FloatUpdate, addr::ArcadeData_Initialize, addr::ServiceRecord_Update,
             addr::NativeObj_SetStateBytes, addr::NativeObj_StartTask, addr::ServiceRecord_Set, addr::SoundCmd_Play215,
             addr::SoundCmd_SendFF06With888, addr::FrontEnd_ClearBytes, addr::Task_SetContinuation});
    // The helper's answer is the only sign of a button press; press_ stays 0 until a test changes
    // it.
    Stub(addr::NativeSvc_CallSelectHelper, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = press_; });
    Stub(addr::NativeSvc_Forward1F28, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  }
  uint32_t press_ = 0;
};

TEST_F(FrontEndTest, TheResetRunsOneStepPerCall) {
  Stub(addr::FrontEnd_RunStep);
  PutU8(kRam + 0x39F, 1);
  Call(addr::Arcade_ResetSequence);
  EXPECT_EQ(U16(kRam + 0x08), 1u);
  EXPECT_EQ(U8(0x83CA6C9Fu), 1u);
  EXPECT_EQ(U8(kRam + 0x39F), 0u);
  EXPECT_EQ(CallsTo(addr::FramePump_Run).size(), 1u);
  // Step 1 is run twice by setting the step back. The word at +0x14 decides whether the front end
  // gets a step, but the sequence moves on to 2 either way.
  for (uint16_t front : {0, 1}) {
    PutU16(kRam + 0x08, 1);
    PutU16(kRam + 0x14, front);
    Call(addr::Arcade_ResetSequence);
    EXPECT_EQ(U16(kRam + 0x08), 2u);
    EXPECT_EQ(CallsTo(addr::FrontEnd_RunStep).size(), front ? 1u : 0u);
  }
  // Fills the ten words from +0x04 to +0x16 so that their clearing is visible. The step word at
  // +0x08 is among them, so the last step also returns the sequence to its start.
  for (uint32_t off = 0x04; off < 0x18; off += 2) PutU16(kRam + off, 0x0101);
  PutU16(kRam + 0x08, 2);
  PutU16(kPlayer + 0x39E, 0);
  PutU16(kOpponent + 0x39E, 0);
  Call(addr::Arcade_ResetSequence);
  for (uint32_t off = 0x04; off < 0x18; off += 2) EXPECT_EQ(U16(kRam + off), 0u) << off;
  // The side bytes are assigned here, 0 to the player and 1 to the opponent; other routines use
  // them as an index.
  EXPECT_EQ(U8(kPlayer + 0x381), 0u);
  EXPECT_EQ(U8(kOpponent + 0x381), 1u);
  EXPECT_EQ(U16(kPlayer + 0x39E), 0x0B00u);
  EXPECT_EQ(U16(kOpponent + 0x39E), 0x0700u);
  EXPECT_EQ(U8(kPlayer + 0x3A9), 1u);
  EXPECT_EQ(U8(kRam + 0x3A2), 3u);
  EXPECT_EQ(U8(kRam + 0x490), 3u);
  EXPECT_EQ(U8(0x83CA6C9Fu), 0u);
  EXPECT_EQ(CallsTo(addr::FramePump_Run).size(), 4u);
  EXPECT_EQ(CallsTo(addr::ArcadeData_LoadFile)[0].r3(), 0xFFFFFFFFu);
  EXPECT_EQ(Called().back(), addr::ErrorPopup_Update);
  EXPECT_EQ(arc().A(6), kOpponent);
  EXPECT_EQ(arc().A(0), kPlayer);
  // Other step values change nothing.
  PutU16(kRam + 0x08, 3);
  Call(addr::Arcade_ResetSequence);
  EXPECT_TRUE(Called().empty());
}

TEST_F(FrontEndTest, TheSumTenth) {
  // The result is the sum plus 5, divided by 10 and cut toward zero. A sum of 14 gives 19 / 10 = 1
  // and 15 gives 20 / 10 = 2, while -6 gives -1 / 10 = 0, where rounding to the nearest would give
  // -1.
  const struct {
    std::vector<uint32_t> values;
    int32_t result;
  } cases[] = {{{1, 2, 3, 4, 5}, 2}, {{0xFFFFFFFAu, 0, 0, 0, 0}, 0}, {{14, 0, 0, 0, 0}, 1}, {{15, 0, 0, 0, 0}, 2}};
  for (const auto& c : cases) {
    PutWords(0x83CA0BA8u, c.values);
    Call(addr::Arcade_StoreSumTenth);
    // The same result is stored in three longs.
    for (uint32_t at : {0x83CA0BA4u, 0x83CA0BA0u, 0x83CA0B9Cu}) EXPECT_EQ(int32_t(U32(at)), c.result);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::NativeSvc_CallTranslated});
  }
}

TEST_F(FrontEndTest, TheNoticeSteps) {
  Call(addr::FrontEnd_StepStartNotice);
  EXPECT_EQ(U8(kStepByte), 1u);
  EXPECT_EQ(U16(kTimer), 600u);
  EXPECT_EQ(U16(kLock), 60u);
  EXPECT_EQ(CallsTo(addr::NativeObj_SetStateBytes)[0].r3(), 43u);
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r5(), 0u);

  // Without presses the fade-out starts on call 659.
  int calls = 0;
  // The limit of 1000 calls ends the loop if the step never advances.
  while (U8(kStepByte) == 1 && calls < 1000) {
    Call(addr::FrontEnd_StepWaitNotice);
    ++calls;
  }
  // The count fits a timer that starts on the call ending the lock: calls 60 to 659 are its 600
  // counts.
  EXPECT_EQ(calls, 659);
  EXPECT_EQ(U16(kTimer), 70u);
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r5(), 1u);

  // A press counts only once the lock is over.
  PutU8(kStepByte, 1);
  PutU16(kLock, 60);
  PutU16(kTimer, 600);
  press_ = 1;
  // For 59 calls the press is held down without effect. The 60th call ends the lock and accepts
  // the press at once.
  for (int i = 1; i < 60; ++i) Call(addr::FrontEnd_StepWaitNotice);
  EXPECT_EQ(U8(kStepByte), 1u);
  Call(addr::FrontEnd_StepWaitNotice);
  EXPECT_EQ(U8(kStepByte), 2u);

  // The fade is held for the 70 counts loaded when the wait ended: 69 calls change nothing, and
  // the next one advances.
  for (int i = 1; i < 70; ++i) Call(addr::FrontEnd_StepHoldFade);
  EXPECT_EQ(U8(kStepByte), 2u);
  PutU8(0x83C9FF2Au, 1);
  PutU8(0x83C9F0DEu, 1);
  Call(addr::FrontEnd_StepHoldFade);
  EXPECT_EQ(U8(kStepByte), 3u);
  EXPECT_EQ(U8(0x83C9F0DEu), 0u);
}

TEST_F(FrontEndTest, TheStepAndTheRestart) {
  // Step byte 1 selects the second long of the step table, so only that routine needs a stub.
  PutWords(0x83A28240u, {0x82F00100u, 0x82F00104u});
  Stub(0x82F00104u);
  PutU8(kStepByte, 1);
  Call(addr::FrontEnd_RunStep);
  EXPECT_EQ(Called().front(), 0x82F00104u);
  EXPECT_EQ(Called().back(), addr::ServiceRecord_Update);
  EXPECT_EQ(U8(0x83CA6CB2u), 1u);

  PutU8(0x83CA085Eu, 2);
  for (uint32_t i = 0; i < 8; ++i) PutU8(0x83CD5158u + 8 + i, uint8_t(0xA0 + i));  // row 1
  PutU8(0x83CD516Eu, 1);
  // r3 chooses between a light and a full restart. The light one makes a single translated call;
  // the full one loads two files, sets the task's continuation and copies the mode row.
  for (uint32_t full : {0u, 1u}) {
    SCOPED_TRACE(full);
    ctx().r3.u64 = full;
    Call(addr::FrontEnd_Restart);
    EXPECT_EQ(U8(kRam + 0x3A2), 2u);
    EXPECT_EQ(U8(0x83C9FF1Eu), 1u);
    EXPECT_EQ(CallsTo(addr::ArcadeData_LoadFile).size(), full ? 2u : 0u);
    EXPECT_EQ(CallsTo(addr::Task_SetContinuation).size(), full ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::NativeSvc_CallTranslated).size(), full ? 0u : 1u);
    if (full) {
      // The eight bytes must arrive in order, unchanged from the row filled above.
      EXPECT_EQ(Bytes(0x83CA6D2Cu, 8), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
      EXPECT_EQ(U8(0x83CA6D35u), 1u);  // 2 AND 1 is 0
      EXPECT_EQ(Bytes(0x83CA07D2u, 6), (std::vector<uint8_t>{1, 2, 0, 0, 2, 1}));
    }
  }
}

}  // namespace
