// The player sub-state dispatchers, the animate-or-act state and the move scene's view save and restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks how player routines choose the next routine from a byte in the player record, and how a
// move scene borrows the view and gives it back. The dispatch tests fill a guest table, set the
// key byte and look at which stub was called. The action test follows a chain of decisions in
// which each answer determines the next call. The view test runs save and restore as a pair,
// because restore depends on the values that save put aside.
constexpr uint32_t kRoutine = 0x82690000u;

class PlayerDispatchTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::CurObj_ResetByFrameFlag, addr::CurObj_StepAnimation, addr::Player_DispatchAttackBy148,
             addr::CurObj_DispatchByte127B, kRoutine});
    Answer(addr::Player_RandomChoice, 0);
    Answer(addr::Player_UpdateGuardState, 0);
    // The player routines take their record through A6, so it has to point at side 1 before any of
    // them runs.
    arc().SetA(6, kSide1);
  }
};

TEST_F(PlayerDispatchTest, DispatchersByAPlayerByte) {
  const struct {
    // room is the number of entries. Most tables lie back to back: 0x83A2CC88 plus 5 entries of 4
    // bytes is 0x83A2CC9C, where the next begins, so a key beyond the room would read another
    // dispatcher's entry.
    uint32_t routine, field, table, room;
  } cases[] = {
      {addr::Player_DispatchByte04A, 0x04, 0x83A2CC88u, 5}, {addr::Player_DispatchByte04B, 0x04, 0x83A2CC9Cu, 3},
      {addr::Player_DispatchByte04C, 0x04, 0x83A2CCA8u, 4}, {addr::Player_DispatchByte04D, 0x04, 0x83A2CCB8u, 6},
      {addr::Player_DispatchByte04E, 0x04, 0x83A2CCD0u, 3}, {addr::Player_DispatchByte04F, 0x04, 0x83A2CCDCu, 4},
      {addr::Player_DispatchByte04G, 0x04, 0x83A2CCECu, 5}, {addr::Player_DispatchByte187, 0x187, 0x83A2CD00u, 3},
      {addr::Player_DispatchByte04H, 0x04, 0x83A2CD40u, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    std::vector<uint32_t> table(c.room, 0);
    table.back() = kRoutine;
    PutWords(c.table, table);
    ClearCalls();
    // The pattern in the upper half shows that loading the key replaces only the low byte of D0.
    // With room 5 the key is 8, and the callee must see 0x12340008.
    arc().SetDL(0, 0x12340000u);
    PutU8(kSide1 + c.field, uint8_t(2 * (c.room - 1)));
    Run(c.routine);
    ASSERT_EQ(Count(kRoutine), 1u);
    EXPECT_EQ(CallsTo(kRoutine)[0].d[0], 0x12340000u | (2 * (c.room - 1)));
    // A key past the room, or a high byte left in D0.w, runs nothing.
    ClearCalls();
    PutU8(kSide1 + c.field, uint8_t(2 * c.room));
    Run(c.routine);
    // The key byte is 0 here, but the stale high byte makes the word 0x0100, which is far out of
    // range for every table.
    arc().SetDL(0, 0x00000100u);
    PutU8(kSide1 + c.field, 0);
    Run(c.routine);
    EXPECT_TRUE(Calls().empty());
    arc().SetDL(0, 0);
  }
}

TEST_F(PlayerDispatchTest, AnimateOrChooseAction) {
  const struct {
    const char* name;
    uint16_t image;
    int32_t chance, guard;
    std::vector<uint32_t> calls;
    // The image word decides first: the top bit ends the action and zero only animates. Otherwise
    // the random choice is asked, and only if it accepts is the sub-state cleared and the guard
    // state consulted.
    bool sub_cleared;
  } cases[] = {
      {"last frame ends the action", 0x8005, 1, 1, {addr::CurObj_ResetByFrameFlag}, false},
      {"no pose: only the animation", 0x0000, 1, 1, {addr::CurObj_StepAnimation}, false},
      {"chance declines", 0x0007, 0, 1, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}, false},
      {"chance accepts, a follow-up applies", 0x0007, 1, 1,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, true},
      {"chance accepts, the next action", 0x0007, 1, 0,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::Player_DispatchAttackBy148}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    Answer(addr::Player_RandomChoice, c.chance);
    Answer(addr::Player_UpdateGuardState, c.guard);
    PutU16(kSide1 + 0x14, c.image);
    PutU8(kSide1 + 0x04, 6);
    // 0xEE cannot be mistaken for the old 6 or the cleared 0. The stub samples the byte during the
    // guard call, proving that it was cleared before the call and not merely by the end.
    uint8_t sub_at_guard = 0xEE;
    Stub(addr::Player_UpdateGuardState, [&, g = c.guard](vela::PPCContext&, uint8_t*) {
      sub_at_guard = U8(kSide1 + 0x04);
      arc().SetFR(g);
      arc().SetDL(0, uint32_t(g));
    });
    Run(addr::Player_AnimateOrChooseAction);
    EXPECT_EQ(Targets(), c.calls);
    EXPECT_EQ(U8(kSide1 + 0x04), c.sub_cleared ? 0 : 6);
    if (c.sub_cleared) EXPECT_EQ(sub_at_guard, 0);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(PlayerDispatchTest, MoveSceneKeepsAndRestoresTheView) {
  constexpr uint32_t kVideo = 0x40A00000u;
  // The stored pointer has low bits set, while the checks use the bare base, so the routine must
  // drop those bits before adding 0xC02.
  PutU32(0x83E09CE8u, kVideo | 0x44);
  const uint32_t words[] = {0x38, 0x3A, 0x4E, 0x54, 0x56, 0x318};
  // Each word gets a value made from its own offset, such as 0x104E at 0x4E, so a restore that
  // mixed up two slots would be noticed.
  for (const uint32_t w : words) SetW(w, uint16_t(0x1000 + w));
  SetB(0xF80, 0x5A);
  PutU16(kVideo + 0xC02, 0x1234);
  SetB(0x2E, 7);
  SetB(0x701, 1);
  SetB(0xB01, 1);
  Run(addr::Fight_SaveAndOverrideView);
  const uint16_t scene[] = {0, 0x0500, 0x0E49, 0x6540, 0, 0x4000};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(W(words[i]), scene[i]);
  EXPECT_EQ(B(0x2E), 0xFF);
  EXPECT_EQ(B(0x701), 0);
  EXPECT_EQ(B(0xB01), 0);
  EXPECT_EQ(B(0x5A1), 1);
  EXPECT_EQ(B(0x1042), 1);
  EXPECT_EQ(B(0xF80), 0);
  EXPECT_EQ(U16(kVideo + 0xC02), 0xFBDE);
  Run(addr::Fight_RestoreView);
  for (const uint32_t w : words) EXPECT_EQ(W(w), uint16_t(0x1000 + w));
  EXPECT_EQ(B(0xF80), 0x5A);
  EXPECT_EQ(U16(kVideo + 0xC02), 0x1234);
  // This byte does not get its old 7 back; restore leaves it at 0.
  EXPECT_EQ(B(0x2E), 0);
  EXPECT_EQ(B(0x701), 1);
  EXPECT_EQ(B(0x5A1), 0);
  EXPECT_EQ(B(0x1042), 0);
  // A second save before the restore keeps the scene view.
  Run(addr::Fight_SaveAndOverrideView);
  // There is a single save area, so the second save overwrites the original view with the scene's
  // own values. One restore then brings back 0x0E49 and not 0x104E, so saves must not be nested.
  Run(addr::Fight_SaveAndOverrideView);
  Run(addr::Fight_RestoreView);
  EXPECT_EQ(W(0x4E), 0x0E49);
  EXPECT_EQ(U16(kVideo + 0xC02), 0xFBDE);
}

}  // namespace
