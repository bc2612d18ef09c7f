// The slot screen's driver, its result and message steps, the cursor search and the empty-table start, on
// a synthetic work RAM with the slot table and the other sub-states stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/setup/routines.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// The status is a byte and the other three are words. The mask has one bit per slot, and the
// cursor is read as a signed number when it is passed on.
constexpr uint32_t kStatus = 0x83C19C02u, kTimer = 0x83C19C04u, kMask = 0x83C19C08u, kCursor = 0x83C19C0Cu;

// Runs the real set-up routines from the installed table, with the slot table, the input test and
// the sub-states replaced. The tests steer the replacements through scan_, result_ and cancel_.
class SlotScreenTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_setup);
    StubAll({addr::ObjSystem_Reset, addr::NativeSvc_ResetWindows, addr::FighterArt_ApplyState,
             addr::Fight_ApplyGlobal49A, addr::BackgroundPlanes_Update21, addr::Match_SumWord49A,
             addr::MenuSlot_PickSlot, addr::MenuSlot_ShowMessage, addr::MenuSlot_ConfirmFirst,
             addr::MenuSlot_ConfirmSecond, addr::MenuSlot_NoSlot, addr::SoundCmd_Send67});
    // These stubs read the members when they are called, so a test can change an answer between
    // two calls.
    Stub(addr::SlotTable_ScanBusy, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = scan_; });
    // Widened with its sign, so that -1 and -2 reach the caller as negative 64-bit register
    // values.
    Stub(addr::SlotTable_Assign, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(result_)); });
    Stub(addr::SlotTable_Update, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(result_)); });
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    // Nonzero means the screen is open. Without it the driver would leave for the set-up menu in
    // each test that runs it.
    PutU16(kRam + 0x10, 1);
  }
  // Returns the cursor the search leaves in memory, as the routine reports its result there.
  uint16_t Search(uint16_t mask, uint16_t cursor) {
    PutU16(kMask, mask);
    PutU16(kCursor, cursor);
    Call(addr::SlotScreen_NextListedSlot);
    return U16(kCursor);
  }
  uint32_t scan_ = 0;
  int32_t result_ = 0;
  uint32_t cancel_ = 0;
};

TEST_F(SlotScreenTest, AClosedScreenLeavesToTheSetUpMenu) {
  PutU16(kRam + 0x10, 0);
  PutU16(kRam + 0x14, 5);
  PutU16(kRam + 0x16, 7);
  Call(addr::SlotScreen_Run);
  EXPECT_EQ(U16(kRam + 0x08), 3u);
  EXPECT_EQ(U16(kRam + 0x14), 0u);
  EXPECT_EQ(U16(kRam + 0x16), 0u);
  const auto called = Called();
  // Only the first two calls are fixed. The backdrop reset makes further ones, which this test
  // leaves open.
  ASSERT_GE(called.size(), 3u);
  EXPECT_EQ(called[0], addr::ObjSystem_Reset);
  EXPECT_EQ(called[1], addr::NativeSvc_ResetWindows);
  EXPECT_EQ(U16(kRam + 0x4E), 0x12CFu);  // the backdrop reset ran
}

TEST_F(SlotScreenTest, TheDriverRunsTheSubStateWithTheSetUpRecord) {
  // Listed by sub-state number, so subs[s] is the routine expected for the value s at 0x14.
  const uint32_t subs[] = {addr::MenuSlot_PickSlot, addr::MenuSlot_ShowMessage, addr::MenuSlot_ConfirmFirst,
                           addr::MenuSlot_ConfirmSecond};
  scan_ = 0x22;
  for (uint16_t s = 0; s < 4; ++s) {
    PutU16(kRam + 0x14, s);
    Call(addr::SlotScreen_Run);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SlotTable_ScanBusy, subs[s]}));
    // Each sub-state gets the set-up record's address in r3, and the scan's result has by then
    // been stored as the mask.
    EXPECT_EQ(Calls()[1].r3(), 0x83CD5158u);
    EXPECT_EQ(U16(kMask), 0x22u);
  }
  // 6 has its own routine, while 7 is past the last sub-state, so only the scan runs. The values 4
  // and 5 are where the result and message tests below start.
  PutU16(kRam + 0x14, 6);
  Call(addr::SlotScreen_Run);
  EXPECT_EQ(Called().back(), addr::MenuSlot_NoSlot);
  PutU16(kRam + 0x14, 7);
  Call(addr::SlotScreen_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SlotTable_ScanBusy});
}

// A scan of -1 must not be stored as a mask, which would list every slot. The mask becomes 0, the
// status 12, and the pick sub-state runs in the same call in place of sub-state 3.
TEST_F(SlotScreenTest, AFailedScanForcesSubStateZero) {
  scan_ = 0xFFFFFFFFu;
  PutU16(kRam + 0x14, 3);
  Call(addr::SlotScreen_Run);
  EXPECT_EQ(U8(kStatus), 12u);
  EXPECT_EQ(U16(kRam + 0x14), 0u);
  EXPECT_EQ(U16(kMask), 0u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SlotTable_ScanBusy, addr::MenuSlot_PickSlot}));
}

// The word at 0x12 chooses between assigning and updating, and the result then chooses the
// message: 0 gives 4 or 6, and a result other than 0 and -1 gives 5 or 7.
TEST_F(SlotScreenTest, TheResultBecomesAMessage) {
  const struct {
    uint16_t assign;
    int32_t result;
    uint8_t message;
  } cases[] = {{1, 0, 4}, {1, 3, 5}, {0, 0, 6}, {0, -2, 7}};
  // As a signed word this is -2, which is what the slot table must receive in r4.
  PutU16(kCursor, 0xFFFE);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.message));
    PutU16(kRam + 0x12, c.assign);
    PutU16(kRam + 0x14, 4);
    result_ = c.result;
    Call(addr::SlotScreen_StoreResult);
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.assign ? addr::SlotTable_Assign : addr::SlotTable_Update});
    EXPECT_EQ(Calls()[0].r3(), 0u);
    EXPECT_EQ(Calls()[0].r[1], uint64_t(int64_t(-2)));
    EXPECT_EQ(U16(kRam + 0x14), 5u);
    EXPECT_EQ(U16(kTimer), 300u);
    EXPECT_EQ(U16(kRam + 0x16), c.message);
    EXPECT_EQ(U8(kStatus), c.message);
  }
  // A result of -1 means not finished: the sub-state stays at 4, no message is queued, and only
  // the status changes, to 8 when assigning or 9 when updating.
  result_ = -1;
  PutU16(kRam + 0x14, 4);
  for (uint16_t assign : {1, 0}) {
    PutU16(kRam + 0x12, assign);
    Call(addr::SlotScreen_StoreResult);
    EXPECT_EQ(U8(kStatus), assign ? 8u : 9u);
    EXPECT_EQ(U16(kRam + 0x14), 4u);
  }
}

TEST_F(SlotScreenTest, AMessageLastsItsFramesUnlessAButtonEndsIt) {
  PutU16(kRam + 0x14, 5);
  PutU16(kRam + 0x16, 6);
  PutU16(kTimer, 300);
  int frames = 0;
  // The limit of 400 makes a message that never ends fail the count below instead of hanging the
  // test.
  while (U16(kRam + 0x14) == 5 && frames < 400) {
    Call(addr::SlotScreen_WaitMessage);
    ++frames;
  }
  EXPECT_EQ(frames, 300);
  EXPECT_EQ(U8(kStatus), 0u);
  EXPECT_EQ(U16(kRam + 0x16), 0u);
  // Confirm ends it at once with its sound; cancel too.
  PutU16(kRam + 0x14, 5);
  PutU16(kRam + 0x16, 6);
  PutU16(kTimer, 300);
  // Bit 0x80 of this input word is the confirm button.
  PutU32(0x83CD62F0u + 0x10, 0x80);
  Call(addr::SlotScreen_WaitMessage);
  EXPECT_EQ(U16(kRam + 0x14), 0u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_Send67});
  // Released again, so that the next ending can come only from cancel.
  PutU32(0x83CD62F0u + 0x10, 0);
  PutU16(kRam + 0x14, 5);
  PutU16(kRam + 0x16, 6);
  cancel_ = 1;
  Call(addr::SlotScreen_WaitMessage);
  EXPECT_EQ(U16(kRam + 0x14), 0u);
  EXPECT_EQ(Called().back(), addr::Menu_CancelPressed);
}

TEST_F(SlotScreenTest, MessageOneIsFollowedByMessageThirteen) {
  PutU16(kRam + 0x14, 5);
  PutU16(kRam + 0x16, 1);
  // One frame is left, so message 1 runs out in this call. The status still shows 1, while message
  // 13 is queued with a fresh 300 frames and the sub-state stays at 5.
  PutU16(kTimer, 1);
  Call(addr::SlotScreen_WaitMessage);
  EXPECT_EQ(U8(kStatus), 1u);
  EXPECT_EQ(U16(kRam + 0x16), 13u);
  EXPECT_EQ(U16(kTimer), 300u);
  EXPECT_EQ(U16(kRam + 0x14), 5u);
  Call(addr::SlotScreen_WaitMessage);
  EXPECT_EQ(U8(kStatus), 13u);
}

// The search first goes in steps of two, wrapping at 8, so it stays among slots of the same
// parity. It then tries the other parity's neighbour and at last passes over the slots one by one.
TEST_F(SlotScreenTest, TheCursorSearch) {
  // 0x22 has bits 1 and 5 set, so from slot 1 the step to 3 finds nothing listed and the next one
  // stops at 5.
  EXPECT_EQ(Search(0x22, 1), 5u);  // 1 -> 3 -> 5
  EXPECT_EQ(Search(0x02, 1), 1u);  // only its own slot: the last pass finds it
  EXPECT_EQ(Search(0x00, 4), 7u);  // an empty mask
  EXPECT_EQ(Search(0x01, 6), 0u);  // 6 -> 0
  EXPECT_EQ(Search(0x02, 0), 1u);  // the even steps miss slot 1; the flip finds it
  EXPECT_EQ(Search(0x08, 0), 3u);  // the even steps and the flip miss slot 3; the last pass finds it
}

// The routine answers in r3: 0 with nothing changed while a slot is listed, or 1 after setting
// sub-state 1 and message 2.
TEST_F(SlotScreenTest, TheEmptyTablePathStartsOnlyWithAnEmptyMask) {
  PutU16(kMask, 4);
  Call(addr::SlotScreen_BeginIfEmpty);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U16(kRam + 0x14), 0u);
  PutU16(kMask, 0);
  Call(addr::SlotScreen_BeginIfEmpty);
  EXPECT_EQ(ctx().r3.u64, 1u);
  EXPECT_EQ(U16(kRam + 0x14), 1u);
  EXPECT_EQ(U16(kRam + 0x16), 2u);
  EXPECT_EQ(U8(kStatus), 2u);
}

}  // namespace
