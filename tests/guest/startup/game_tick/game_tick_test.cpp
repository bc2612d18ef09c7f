// The game tick on synthetic game state, with the display, render, pad, lobby and invite routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/game_tick/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs one game tick at a time and checks its parts in turn: opening and clearing the frame,
// copying the active user's screen scale, updating pads and lobby, and passing the invite gate.
// The gate's state lives in three guest bytes. The busy byte keeps a tick started from inside the
// flow out of the gate, the done byte lets the flow finish once per started lobby, and the seen
// byte is handed to the flow. The callees are stubs whose answers come from the fixture's fields,
// so a test sets those and the guest bytes before it ticks.
constexpr uint32_t kBusy = 0x83E381AEu, kSeen = 0x83E381ADu, kDone = 0x83E381ACu, kRecording = 0x83A38785u;

class GameTickTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_game_tick);
    for (uint32_t a : {addr::Display_BeginFrame, addr::Render_SetViewport, addr::Render_Clear,
                       addr::FightAreaView_Setup, addr::GamePads_Read, addr::GameLobby_Update,
                       addr::PlayerPads_Assign}) {
      Stub(a);
    }
    // A nonzero answer means that a frame is already open, and the tick then skips the begin call.
    Stub(addr::Display_GetModeFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = frame_open_; });
    Stub(addr::DisplayObject0_CallSlot1, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1280; });
    Stub(addr::DisplayObject0_CallSlot2, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 720; });
    Stub(addr::Lobby_IsStarted, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lobby_; });
    Stub(addr::InviteConfirmGate_Update, [this](vela::PPCContext& c, uint8_t* b) {
      // The flow waits with the idle frame, which ticks again from inside the gate.
      if (nested_) {
        // Cleared before the inner call, so that a gate entered a second time would be counted
        // once and not recurse without end.
        nested_ = false;
        vela::Call(c, b, addr::GameTick, kTestReturn);
      }
      c.r3.u64 = flow_result_;
    });
    // The tick loads its float arguments from constants in guest memory, so they have to be seeded
    // or the calls would receive zeros.
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000EA0u, 640.0f);
    PutFloat(0x82000E9Cu, 480.0f);
    PutFloat(0x820084A4u, 1.0f / 60);
    // All ones is -1, meaning no active user, so a tick copies no screen scale unless a test picks
    // a user.
    PutU32(0x83A38770u, 0xFFFFFFFFu);
    ctx().r1.u64 = kStackTop;
  }
  void Tick() {
    ClearCalls();
    CallGuest(addr::GameTick);
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  // A zero flow result stands for a flow that is still busy; any test that wants the gate to latch
  // needs it nonzero.
  uint32_t frame_open_ = 0, lobby_ = 0, flow_result_ = 1;
  bool nested_ = false;
};

TEST_F(GameTickTest, OpensClearsAndSetsUpTheFrameInOrder) {
  Tick();
  // The height, from slot 2, is fetched before the width, from slot 1, although the viewport call
  // takes the width first.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Display_GetModeFlag, addr::Display_BeginFrame,
                                             addr::DisplayObject0_CallSlot2, addr::DisplayObject0_CallSlot1,
                                             addr::Render_SetViewport, addr::Render_Clear, addr::FightAreaView_Setup,
                                             addr::GamePads_Read, addr::GameLobby_Update, addr::Lobby_IsStarted}));
  const auto viewport = CallsTo(addr::Render_SetViewport)[0];
  EXPECT_EQ(viewport.r3(), 0u);
  EXPECT_EQ(viewport.r4(), 0u);
  EXPECT_EQ(viewport.r5(), 1280u);
  EXPECT_EQ(viewport.r6(), 720u);
  const auto clear = CallsTo(addr::Render_Clear)[0];
  EXPECT_EQ(clear.r3(), 5u);
  EXPECT_EQ(clear.r4(), 0xFF000000u);
  EXPECT_EQ(clear.r5(), 0u);
  EXPECT_EQ(clear.f[0], 1.0);
  const auto view = CallsTo(addr::FightAreaView_Setup)[0];
  EXPECT_EQ(view.f[0], 640.0);
  EXPECT_EQ(view.f[1], 480.0);
  const auto lobby = CallsTo(addr::GameLobby_Update)[0];
  EXPECT_EQ(lobby.r4(), 0u);
  // Float registers hold doubles, so the single-precision constant arrives widened. Comparing with
  // 1.0 / 60 would fail because the rounding differs.
  EXPECT_EQ(lobby.f[0], double(1.0f / 60));

  frame_open_ = 1;  // a frame already open: no second begin, the rest still runs
  Tick();
  EXPECT_TRUE(CallsTo(addr::Display_BeginFrame).empty());
  EXPECT_EQ(CallsTo(addr::Render_Clear).size(), 1u);
}

TEST_F(GameTickTest, TheActiveUsersScreenScaleIsCopiedForAnyUserButNone) {
  // -1 is no user; any other index copies between the records it names, past the four as the game does.
  for (uint32_t u = 0; u < 4; ++u) {
    PutU32(0x83C31C48u + 100 * u + 0x2C, 0x100 + u);
    PutU32(0x83C31C48u + 100 * u + 0x30, 0x200 + u);
  }
  PutU32(0x83C31C48u + 400 + 0x2C, 0x104);  // user 4's source words (the active table's first record)
  PutU32(0x83C31C48u + 400 + 0x30, 0x204);
  for (int32_t user : {-1, 2, 4}) {
    SCOPED_TRACE(user);
    PutU32(0x83A38770u, uint32_t(user));
    const auto before = Snapshot();
    Tick();
    if (user == -1) {
      // The routine's own stack frame is left out of the comparison, since it may be written on
      // every call.
      const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
      EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
      continue;
    }
    const uint32_t to = 0x83C31DD8u + 100 * uint32_t(user) + 0x2C;
    EXPECT_EQ(U32(to), 0x100u + uint32_t(user));
    EXPECT_EQ(U32(to + 4), 0x200u + uint32_t(user));
    EXPECT_TRUE(before.ChangesOutside({{to, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(GameTickTest, TheSidesPadsDependOnTheModeHandlerAndTheGameMode) {
  // Without a mode handler neither action happens, whatever the mode. With one, mode 3 clears the
  // two bytes and mode 0 assigns the pads, never both. The marker 9 makes an unwanted clear
  // visible.
  const struct {
    uint32_t handler;
    uint8_t mode;
    bool assigned, cleared;
  } cases[] = {{0, 0, false, false}, {0, 3, false, false}, {0x82200000u, 0, true, false}, {0x82200000u, 3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.handler << " " << int(c.mode));
    PutU32(0x83C1A820u, c.handler);
    PutU8(0x83CA294Fu, c.mode);
    PutU8(0x83E37F7Eu, 9);
    PutU8(0x83CA6D65u, 9);
    Tick();
    EXPECT_EQ(CallsTo(addr::PlayerPads_Assign).size(), c.assigned ? 1u : 0u);
    EXPECT_EQ(U8(0x83E37F7Eu), c.cleared ? 0u : 9u);
    EXPECT_EQ(U8(0x83CA6D65u), c.cleared ? 0u : 9u);
  }
}

TEST_F(GameTickTest, TheInviteGateRunsTheFlowOncePerStartedLobby) {
  // Recording is tested first: it makes the seen byte follow the lobby state and leaves the done
  // byte alone, even with no lobby. Otherwise a missing lobby clears done, which allows the flow
  // to run again for the next one. Only a started lobby with done at 0 reaches the flow.
  const struct {
    uint8_t recording, done, seen;
    uint32_t lobby, result;
    bool flow;
    uint8_t seen_after, done_after;
  } cases[] = {
      {1, 0, 0, 1, 1, false, 1, 0},  // recording: only the lobby state is kept
      {1, 1, 1, 0, 1, false, 0, 1},
      {0, 1, 5, 0, 1, false, 5, 0},  // no lobby: the latch clears
      {0, 1, 5, 1, 1, false, 5, 1},  // already done for this lobby
      {0, 0, 5, 1, 1, true, 0, 1},   // the flow ran
      {0, 0, 5, 1, 0, true, 5, 0},   // the flow was busy: tried again next frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.recording) << int(c.done) << int(c.seen) << c.lobby << c.result);
    PutU8(kRecording, c.recording);
    PutU8(kDone, c.done);
    PutU8(kSeen, c.seen);
    lobby_ = c.lobby;
    flow_result_ = c.result;
    Tick();
    const auto flows = CallsTo(addr::InviteConfirmGate_Update);
    ASSERT_EQ(flows.size(), c.flow ? 1u : 0u);
    // The flow gets the seen byte as it stood before the tick. The byte is cleared only after the
    // flow reports success, so a busy flow gets the same value on the next try.
    if (c.flow) EXPECT_EQ(flows[0].r3(), c.seen);
    EXPECT_EQ(U8(kSeen), c.seen_after);
    EXPECT_EQ(U8(kDone), c.done_after);
    // The busy byte must be 0 again on every way out, or later ticks would be shut out of the
    // gate.
    EXPECT_EQ(U8(kBusy), 0u);
  }
}

TEST_F(GameTickTest, ANestedTickInsideTheFlowLeavesTheGateAlone) {
  lobby_ = 1;
  nested_ = true;
  flow_result_ = 1;
  PutU8(kSeen, 7);
  Tick();
  // The nested tick opened its own frame but did not enter the gate.
  EXPECT_EQ(CallsTo(addr::Render_Clear).size(), 2u);
  EXPECT_EQ(CallsTo(addr::InviteConfirmGate_Update).size(), 1u);
  // A single lobby query for two ticks shows that the inner one turned back at the busy byte,
  // before it looked at any other state.
  EXPECT_EQ(CallsTo(addr::Lobby_IsStarted).size(), 1u);
  // The outer tick still completes after the inner one: the seen byte goes from 7 to 0 and done is
  // set.
  EXPECT_EQ(U8(kSeen), 0u);
  EXPECT_EQ(U8(kDone), 1u);
  EXPECT_EQ(U8(kBusy), 0u);
}

}  // namespace
