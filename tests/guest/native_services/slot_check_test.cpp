// The slot checks: the passes through the slot table with the identity bytes, the success message, the
// first failure's notice and automatic retry, the repeated failure's question, and the confirm check's
// question and give-up path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace slot_check_test {

using namespace guest;
using pugil::testing::GuestTest;

// Guest addresses of what the checks keep between calls. The tests write them directly, so a test
// can begin in the middle of a sequence by setting kState or kSub. kCounter is a halfword and goes
// through U16 and PutU16.
constexpr uint32_t kRetried = 0x83C1A274u, kMessage = 0x83C1A278u, kChoice = 0x83C1A27Cu, kSub = 0x83C1A280u;
constexpr uint32_t kState = 0x83C1A284u, kCounter = 0x83CA2920u, kBlock = 0x83CA2998u;
constexpr uint32_t kIdentity = 0x83CA0A84u, kReference = 0x83CA0A8Cu, kFade = 0x83CA2980u;

// The stubs read their answers from the fixture's members at the time of the call, so a test
// steers the next Run by changing a member first.
class SlotCheckTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::SlotTable_ScanBusy, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::SlotTable_StateIs2, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ready_; });
    Stub(addr::SlotTable_LoadFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(assign_); });
    Stub(addr::SlotTable_SaveFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(update_); });
    Stub(addr::NativeObj_SetStateBytes, [this](vela::PPCContext& c, uint8_t*) { opened_.push_back(c.r3.u32); });
    Stub(addr::NativeObj_StartStateTask, [this](vela::PPCContext& c, uint8_t*) {
      // The 0x1000 mark separates windows opened with a choice from those opened by
      // NativeObj_SetStateBytes, since both go into opened_: 65 is recorded here as 0x1041, while
      // a plain 50 stays 50.
      opened_.push_back(c.r3.u32 | 0x1000);
      EXPECT_EQ(c.r4.u32, kChoice);
    });
    Stub(addr::NativeObj_SetStateByteF1, [this](vela::PPCContext& c, uint8_t*) { closed_.push_back(c.r3.u32); });
    // A window_ of -1 is handed over as the byte 0xFF. In these tests 0 lets the next window open
    // and -1 lets an open window take input.
    Stub(addr::NativeObj_GetStateByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint8_t(window_); });
    Stub(addr::NativeSvc_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::NativeSvc_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    Stub(addr::NativeSvc_ReadSideInput, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::NativeSvc_StepCursorWrap, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stepped_; });
    Stub(addr::NativeTask_FreeList);
    Stub(addr::Stub_Args1Ret0);
    PutBytes(kIdentity, {1, 2, 3, 4, 5, 6, 7, 8});
    // These equal kIdentity, so the identity comparison passes until a test changes a byte. The
    // six reference bytes follow directly, at 0x732 + 8 = 0x73A.
    PutBytes(kBlock + 0x732, {1, 2, 3, 4, 5, 6, 7, 8});
    PutBytes(kBlock + 0x73A, {9, 9, 9, 9, 9, 9});
  }
  // The result is read as signed because giving up is reported as -3 or -4.
  int32_t Run(uint32_t routine = addr::SlotCheck_Run) { return int32_t(CallWith(routine, {})); }
  uint32_t State() const { return U32(kState); }
  uint32_t Sub() const { return U32(kSub); }
  uint32_t ready_ = 1, confirm_ = 0, cancel_ = 0, stepped_ = 0;
  int32_t assign_ = 0, update_ = 0, window_ = 0;
  std::vector<uint32_t> opened_, closed_;
};

TEST_F(SlotCheckTest, APassingCheckShowsItsMessageAndEnds) {
  // Set beforehand so that the clearing in state 0 can be seen.
  PutU32(kRetried, 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(State(), 1u);
  EXPECT_EQ(U32(kRetried), 0u);
  EXPECT_EQ(U32(kMessage), 34u);
  Run();
  EXPECT_EQ(State(), 2u);
  EXPECT_EQ(U32(0x83B73B84u), 1u);
  // An answer of -1 means still working: the state has to stay at 2 and ask again.
  assign_ = -1;
  Run();
  EXPECT_EQ(State(), 2u);
  assign_ = 0;
  Run();
  EXPECT_EQ(State(), 3u);
  EXPECT_EQ(Bytes(kReference, 6), std::vector<uint8_t>(6, 9));  // the differing reference bytes are taken
  EXPECT_EQ(CallsTo(addr::Stub_Args1Ret0)[0].r3(), kReference);
  Run();
  EXPECT_EQ(State(), 4u);
  Run();
  EXPECT_EQ(closed_, std::vector<uint32_t>{34});
  // The old message has been told to close but its window still answers 1, so the next one must
  // wait.
  window_ = 1;
  Run();
  EXPECT_TRUE(opened_.empty());
  window_ = 0;
  Run();
  EXPECT_EQ(opened_, std::vector<uint32_t>{50});
  EXPECT_EQ(U16(kCounter), 332);
  confirm_ = 1;
  int passes = 0;
  // The bound of 400 lies above the counter's 332, so a confirm that is not accepted ends in a
  // wrong count instead of an endless loop.
  while (Sub() == 2 && passes < 400) {
    Run();
    ++passes;
  }
  EXPECT_EQ(passes, 93);  // 331 down to 240 cannot be skipped
  EXPECT_EQ(U32(kFade + 4), 1u);
  EXPECT_EQ(Run(), 0);  // the fade runs
  // The check waits on this word, and the test ends the fade by clearing it.
  PutU32(kFade + 12, 0);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(CallsTo(addr::NativeTask_FreeList).size(), 1u);
}

TEST_F(SlotCheckTest, EqualReferenceBytesAreLeftAlone) {
  PutBytes(kReference, {9, 9, 9, 9, 9, 9});
  EXPECT_EQ(CallWith(addr::NativeSvc_Compare6, {kBlock + 0x73A}), 0u);
  // The last of the six bytes differs, which shows that the comparison runs over the full length.
  PutU8(kReference + 5, 8);
  EXPECT_EQ(CallWith(addr::NativeSvc_Compare6, {kBlock + 0x73A}), 1u);
}

TEST_F(SlotCheckTest, AFailureBeforeAnyAcknowledgedOneGivesTheNoticeAndRetries) {
  PutU32(kState, 2);
  PutU8(kBlock + 0x732 + 7, 0);  // one identity byte differs
  Run();
  EXPECT_EQ(State(), 99u);
  Run();
  EXPECT_EQ(U32(kChoice), 1u);
  Run();
  EXPECT_EQ(opened_, std::vector<uint32_t>{62});
  window_ = -1;
  Run();
  EXPECT_EQ(Sub(), 3u);
  Run();
  EXPECT_EQ(Sub(), 3u);
  confirm_ = 1;
  Run();
  EXPECT_EQ(U32(kRetried), 1u);
  EXPECT_EQ(closed_.back(), 62u);
  // The retry resumes at state 1. Going back to state 0 would clear kRetried, and the next failure
  // would give the notice again instead of the question.
  window_ = 0;
  Run();
  EXPECT_EQ(State(), 1u);
  EXPECT_EQ(U32(kChoice), 0u);
  // The next failure asks the retry question.
  ready_ = 0;
  Run();
  EXPECT_EQ(State(), 100u);
}

TEST_F(SlotCheckTest, TheRetryQuestionGivingUp) {
  PutU32(kState, 100);
  PutU32(kMessage, 34);
  Run();
  EXPECT_EQ(closed_, std::vector<uint32_t>{34});
  Run();
  EXPECT_EQ(opened_, std::vector<uint32_t>{0x1000 | 65});
  window_ = -1;
  Run();
  // The cursor answer becomes the choice: 0 gives up, and 1 retries in the next test.
  stepped_ = 0;
  confirm_ = 1;
  Run();
  EXPECT_EQ(U32(kChoice), 0u);
  EXPECT_EQ(U8(0x83C983D3u), 1);
  EXPECT_EQ(U16(kCounter), 16);
  for (int i = 0; i < 16; ++i) Run();
  EXPECT_EQ(Sub(), 5u);
  EXPECT_EQ(U32(kFade + 4), 1u);
  int32_t r = 0;
  // Just the last result is compared, so the exact length of the fade is left open.
  for (int i = 0; i < 10; ++i) r = Run();
  EXPECT_EQ(r, -3);
  EXPECT_EQ(Run(), -3);
}

TEST_F(SlotCheckTest, TheRetryQuestionRetrying) {
  PutU32(kState, 100);
  // Starts at the step that takes the answer, past the closing and opening of windows.
  PutU32(kSub, 3);
  stepped_ = 1;
  confirm_ = 1;
  Run();
  for (int i = 0; i < 16; ++i) Run();
  EXPECT_EQ(Sub(), 5u);
  EXPECT_EQ(U16(kCounter), 12);
  for (int i = 0; i < 12; ++i) Run();
  EXPECT_EQ(opened_.back(), 34u);
  EXPECT_EQ(U16(kCounter), 152);
  // From the answer to state 1 takes 1 + 16 + 12 + 152 = 181 runs.
  for (int i = 0; i < 152; ++i) Run();
  EXPECT_EQ(State(), 1u);
  EXPECT_EQ(U32(kRetried), 1u);
  EXPECT_EQ(U32(kChoice), 0u);
}

TEST_F(SlotCheckTest, AFailedUpdate) {
  PutU32(kState, 3);
  // A positive answer is a failure, unlike -1, and leads to 99 or 100 depending on kRetried.
  update_ = 7;
  Run();
  EXPECT_EQ(State(), 99u);
  PutU32(kState, 3);
  PutU32(kRetried, 1);
  Run();
  EXPECT_EQ(State(), 100u);
}

TEST_F(SlotCheckTest, TheConfirmCheckPasses) {
  const uint32_t c = addr::SlotCheck_Confirm;
  Run(c);
  EXPECT_EQ(opened_, std::vector<uint32_t>{0x1000 | 27});
  EXPECT_EQ(U32(kChoice), 1u);
  window_ = 1;
  Run(c);
  EXPECT_EQ(Sub(), 1u);
  // One run both leaves step 1 and takes the cursor's answer, so the choice drops from 1 to 0 at
  // once.
  window_ = -1;
  stepped_ = 0;
  Run(c);  // no confirm: cancel answers 0 here, so the cursor steps
  EXPECT_EQ(Sub(), 2u);
  EXPECT_EQ(U32(kChoice), 0u);
  confirm_ = 1;
  Run(c);
  EXPECT_EQ(Sub(), 3u);
  for (int i = 0; i < 16; ++i) Run(c);
  EXPECT_EQ(State(), 1u);
  Run(c);
  EXPECT_EQ(State(), 2u);
  Run(c);
  EXPECT_EQ(State(), 3u);
  assign_ = -1;
  EXPECT_EQ(Run(c), 0);
  EXPECT_EQ(State(), 3u);
  assign_ = 0;
  EXPECT_EQ(Run(c), 1);
}

TEST_F(SlotCheckTest, TheConfirmCheckDeclined) {
  PutU32(kSub, 2);
  // The cursor stub answers 0, so a choice of 1 can come from cancel alone. Cancel moves the
  // choice without answering the question.
  cancel_ = 1;
  Run(addr::SlotCheck_Confirm);
  EXPECT_EQ(U32(kChoice), 1u);
  confirm_ = 1;
  Run(addr::SlotCheck_Confirm);
  int32_t r = 0;
  for (int i = 0; i < 16; ++i) r = Run(addr::SlotCheck_Confirm);
  EXPECT_EQ(r, -3);
}

TEST_F(SlotCheckTest, TheConfirmCheckGivingUpAfterAFailure) {
  PutU32(kState, 3);
  assign_ = 3;
  Run(addr::SlotCheck_Confirm);
  EXPECT_EQ(State(), 99u);
  PutU32(kMessage, 27);
  window_ = -1;
  Run(addr::SlotCheck_Confirm);  // closes, then waits for the window
  EXPECT_EQ(closed_, std::vector<uint32_t>{27});
  EXPECT_EQ(Sub(), 1u);
  window_ = 0;
  Run(addr::SlotCheck_Confirm);
  EXPECT_EQ(opened_, std::vector<uint32_t>{0x1000 | 64});
  EXPECT_EQ(Sub(), 2u);
  window_ = -1;
  stepped_ = 0;
  confirm_ = 1;
  // With the window ready and confirm held, a single run goes from step 2 to step 4.
  Run(addr::SlotCheck_Confirm);
  EXPECT_EQ(Sub(), 4u);
  int32_t r = 0;
  for (int i = 0; i < 16; ++i) r = Run(addr::SlotCheck_Confirm);
  // This differs from the -3 of a declined question, so the caller can tell the two endings apart.
  EXPECT_EQ(r, -4);
  // Replays the last counted run with choice 1: the check goes back to state 2 and returns 0
  // instead of ending.
  PutU32(kSub, 4);
  PutU16(kCounter, 1);
  PutU32(kChoice, 1);
  EXPECT_EQ(Run(addr::SlotCheck_Confirm), 0);
  EXPECT_EQ(State(), 2u);
}

}  // namespace slot_check_test
