// The native menu's edit screen: entry with its block copy and fade, the first phase's results, the wait
// for the fade and the window, and the edit phase finishing or cancelled (the block put back).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace menu_edit_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// One call of the edit screen is one frame, and a step byte carries its place between frames.
// Entry saves the block and runs the first phase in the same frame; an answer then leads out or on
// to a step that prepares the edit phase. That phase waits until a fade count has run down and a
// window is no longer busy. The stubs stand for both phases and the window, so each test chooses
// the answers and when the wait ends.
constexpr uint32_t kStep = 0x83CA07CEu, kCardStep = 0x83CA07D2u, kLoopState = 0x83CA07D7u;
constexpr uint32_t kBlock = 0x83CA2998u, kSaved = 0x83C9E948u, kBlockSize = 1876;
constexpr uint32_t kFade = 0x83CA2980u, kWindowBusy = 0x83BE9AF0u;

class EditScreenTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::NativeTask_FreeList);
    Stub(addr::NativeObj_StartTask);
    // The window becomes busy when its state is set and stays so until a test clears the byte,
    // which lets a test decide how long the wait lasts.
    Stub(addr::NativeObj_SetStateBytes, [this](vela::PPCContext&, uint8_t*) { PutU8(kWindowBusy, 1); });
    Stub(addr::NativeObj_GetStateByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U8(kWindowBusy); });
    // The answer is read at call time, so a test can change it between frames.
    Stub(addr::NativeMenu_ShowFirstPhase, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(first_); });
    // Every seventh byte is overwritten before the answer is given, so each run of the phase
    // leaves a visible edit, even one that then reports a cancel.
    Stub(addr::NativeMenu_RunEditPhase, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < kBlockSize; i += 7) PutU8(kBlock + i, 0xAA);
      c.r3.u64 = uint32_t(edit_);
    });
    for (uint32_t i = 0; i < kBlockSize; ++i) PutU8(kBlock + i, uint8_t(i * 13));
    for (const uint32_t w : {0x83CA28FCu, 0x83CA28FEu, 0x83CA2900u}) PutU16(w, 0x1111);
    for (uint32_t i = 0; i < 4; ++i) PutU32(0x83C1A278u + 4 * i, 0x2222);
  }
  void Frame() { CallGuest(addr::NativeMenu_RunEditScreen); }
  // Steps the fade down as the menu loop would between frames.
  void FadeStep() { CallGuest(addr::ServiceRecord_Update); }
  // For the first phase 1 goes on and 2 leaves. For the edit phase 0 continues, 1 finishes, and -3
  // is the cancel used here.
  int32_t first_ = 0, edit_ = 0;
};

TEST_F(EditScreenTest, LeavingFromTheFirstPhase) {
  const auto block = Bytes(kBlock, kBlockSize);
  PutU8(kCardStep, 1);
  first_ = 2;
  Frame();
  EXPECT_EQ(U8(kStep), 0);
  EXPECT_EQ(U8(kCardStep), 0);
  EXPECT_EQ(Bytes(kBlock, kBlockSize), block);
  // The copy is taken on entry, before the first phase answers, so it exists even when the player
  // leaves at once.
  EXPECT_EQ(Bytes(kSaved, kBlockSize), block);
  for (const uint32_t w : {0x83CA28FCu, 0x83CA28FEu, 0x83CA2900u}) EXPECT_EQ(U16(w), 0);
  EXPECT_EQ(U32(kFade), 1u);
  EXPECT_EQ(U32(kFade + 8), 0xFF000000u);
  // The count of 10 is what each FadeStep lowers by one.
  EXPECT_EQ(U32(kFade + 12), 10u);
  EXPECT_EQ(U32(kFade + 4), 0u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeTask_FreeList, addr::NativeMenu_ShowFirstPhase}));
}

TEST_F(EditScreenTest, TheFirstPhaseStaysUntilItAnswers) {
  // Values other than 1 and 2 keep the screen at step 1, including a negative one.
  for (const int32_t r : {0, 3, -1}) {
    first_ = r;
    Frame();
    EXPECT_EQ(U8(kStep), 1) << r;
  }
  first_ = 1;
  Frame();
  EXPECT_EQ(U8(kStep), 2);
  // The answer only moves the step; the edit phase must not start in the same frame.
  EXPECT_TRUE(CallsTo(addr::NativeMenu_RunEditPhase).empty());
}

TEST_F(EditScreenTest, TheEditPhaseWaitsForTheFadeAndTheWindow) {
  PutU8(kStep, 2);
  Frame();
  EXPECT_EQ(U8(kStep), 3);
  EXPECT_EQ(U16(0x83CA2920u), 0x0082);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x83C1A278u + 4 * i), 0u);
  EXPECT_EQ(CallsTo(addr::NativeObj_SetStateBytes)[0].r3(), 0x22u);
  EXPECT_EQ(CallsTo(addr::NativeObj_StartTask).size(), 1u);
  int frames = 0;
  // The limit of 30 makes a wait that does not end fail the test instead of hanging it.
  while (CallsTo(addr::NativeMenu_RunEditPhase).empty() && frames < 30) {
    FadeStep();
    ++frames;
    // The fade is over after ten steps, so from then on the busy window alone holds the phase back
    // until frame 12.
    if (frames == 12) PutU8(kWindowBusy, 0);
    Frame();
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(U8(kStep), 4);
}

TEST_F(EditScreenTest, TheEditPhaseStartsAfterTheTenthFrame) {
  PutU8(kStep, 2);
  Frame();
  // With the window free from the start, only the fade's count of 10 delays the phase.
  PutU8(kWindowBusy, 0);
  int frames = 0;
  while (CallsTo(addr::NativeMenu_RunEditPhase).empty() && frames < 30) {
    FadeStep();
    ++frames;
    Frame();
  }
  EXPECT_EQ(frames, 10);
}

TEST_F(EditScreenTest, AFinishedEditKeepsItsChanges) {
  Frame();  // entry: the copy is taken
  // Jumping straight to step 4 skips the waits, which have their own tests.
  PutU8(kStep, 4);
  PutU8(kCardStep, 1);
  edit_ = 0;
  Frame();
  EXPECT_EQ(U8(kStep), 4);
  edit_ = 1;
  Frame();
  EXPECT_EQ(U8(kStep), 0);
  EXPECT_EQ(U8(kCardStep), 0);
  EXPECT_EQ(U8(kBlock), 0xAA);
}

TEST_F(EditScreenTest, ACancelledEditPutsTheBlockBack) {
  const auto block = Bytes(kBlock, kBlockSize);
  first_ = 1;
  Frame();
  PutU8(kStep, 4);
  edit_ = -3;
  Frame();
  // The stub scribbled on the block in this very frame, so equality proves that the restore runs
  // after the edit phase has answered.
  EXPECT_EQ(Bytes(kBlock, kBlockSize), block);
  EXPECT_EQ(U8(kLoopState), 2);
  // A cancel keeps the step, unlike a finished edit, which returns it to 0. Leaving is signalled
  // through the loop state instead.
  EXPECT_EQ(U8(kStep), 4);
}

TEST_F(EditScreenTest, StepsFromFiveOnDoNothing) {
  PutU8(kStep, 5);
  const auto snapshot = Snapshot();
  Frame();
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(EditScreenTest, TheBlockHelpers) {
  CallGuest(addr::NativeMenu_BackupBlock);
  EXPECT_EQ(Bytes(kSaved, kBlockSize), Bytes(kBlock, kBlockSize));
  EXPECT_EQ(U8(kSaved + kBlockSize), 0);
  // Changing the copy alone shows that the restore reads from the saved area and writes to the
  // block.
  PutU8(kSaved + 5, 0x99);
  CallGuest(addr::NativeMenu_RestoreBlock);
  EXPECT_EQ(U8(kBlock + 5), 0x99);
  CallGuest(addr::NativeMenu_ClearWords278);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x83C1A278u + 4 * i), 0u);
  CallGuest(addr::TextCard_SetStateByte2);
  EXPECT_EQ(U8(kLoopState), 2);
}

}  // namespace menu_edit_test
