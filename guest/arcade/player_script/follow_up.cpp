// The follow-up action of a script-driven player's move that may end early: its code in +0x127, and the
// dispatch that starts it.
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace follow_up_detail {

using namespace arcade::player_script;

constexpr uint32_t kFrame = 0x1C, kFrameCrouching = 0x12, kFollowUp = 0x127, kCrouchRequest = 0x212;
constexpr uint32_t kJumpRequest = 0x213, kCrouchAlong = 0x216;
constexpr uint32_t kFollowUps = 0x83A251A4u;
// These codes are the selectors that CurObj_DispatchByte127B uses on the table at kFollowUps, so a
// change here must match that table.
constexpr uint8_t kRoundDecided = 2, kTurn = 4, kCrouch = 6, kJump = 8, kStandUp = 0x0A;

bool Asks(Caller& call, uint8_t* base, uint32_t test) {
  call(test);
  return Arc(base).FR() != 0;
}

bool Yes(Caller& call) {
  call(addr::Arcade_SetD0True);
  return true;
}

bool No(Caller& call) {
  call(addr::Arcade_ClearD0);
  return false;
}

bool FrameCrouching(uint8_t* base, uint32_t player) {
  return vela::Load8(base, vela::Load32(base, player + kFrame) + kFrameCrouching) != 0;
}

}  // namespace follow_up_detail

// Each code is written to +0x127 before its test, so a yes leaves the right code behind and the
// order of the tests is their priority. After a no the field still holds the last code tried, so
// it means something only together with a true answer.
PPC_FUNC(Player_UpdateGuardState) {
  using namespace follow_up_detail;
  Caller call(ctx, base, addr::Player_UpdateGuardState);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc(base).SetA(0, me.U32(kFrame));
  // A crouching frame has its own order of tests, and its answer is passed on unchanged.
  if (FrameCrouching(base, me.at())) {
    call(addr::Player_SelectCrouchingFollowUp);
    return;
  }
  me.Set8(kFollowUp, kRoundDecided);
  if (Asks(call, base, addr::Arcade_TestFlag584)) return (void)Yes(call);
  me.Set8(kFollowUp, kTurn);
  if (Asks(call, base, addr::Player_CompareFacingToOpponentSide)) return (void)Yes(call);
  me.Set8(kFollowUp, kCrouch);
  if (Asks(call, base, addr::Cpu_TestFlag212)) return (void)Yes(call);
  // This must stay ahead of the jump code: +0x127 still holds the crouch code, which is what a yes
  // from here has to leave.
  if (me.U8(kCrouchAlong) != 0) {
    const Player opponent = me.Opponent();
    Arc(base).SetA(0, opponent.U32(kFrame));
    if (FrameCrouching(base, opponent.at())) {
      call(addr::Player_SetCrouchRequest);
      return;
    }
  }
  me.Set8(kFollowUp, kJump);
  if (Asks(call, base, addr::Cpu_TestFlag213)) return (void)Yes(call);
  No(call);
}

// Only the decided-round test can end the choice here; otherwise the tail overwrites the turn code
// and gives the answer.
PPC_FUNC(Player_SelectCrouchingFollowUp) {
  using namespace follow_up_detail;
  Caller call(ctx, base, addr::Player_SelectCrouchingFollowUp);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kFollowUp, kRoundDecided);
  if (Asks(call, base, addr::Arcade_TestFlag584)) return (void)Yes(call);
  // The program compares the facing here but goes on whatever it finds; the tail sets the code.
  me.Set8(kFollowUp, kTurn);
  call(addr::Player_CompareFacingToOpponentSide);
  call(addr::Player_SelectCrouchingFollowUpTail);
}

// A jump request wins over standing up, and standing up needs only that the crouch request is
// clear. With the crouch request set and +0x216 zero the answer is no, although +0x127 then holds
// the stand-up code.
PPC_FUNC(Player_SelectCrouchingFollowUpTail) {
  using namespace follow_up_detail;
  Caller call(ctx, base, addr::Player_SelectCrouchingFollowUpTail);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kFollowUp, kJump);
  if (me.U8(kJumpRequest) != 0) return (void)Yes(call);
  me.Set8(kFollowUp, kStandUp);
  if (me.U8(kCrouchRequest) == 0) return (void)Yes(call);
  if (me.U8(kCrouchAlong) == 0) return (void)No(call);
  // The program takes the opponent's record but then reads the player's own frame, a crouching one here.
  Arc(base).SetA(0, me.Opponent().at());
  if (!FrameCrouching(base, me.at())) {
    call(addr::Player_SetCrouchRequest);
    return;
  }
  No(call);
}

// Raises the request and answers yes but leaves +0x127 alone, so the caller must have written the
// code it wants.
PPC_FUNC(Player_SetCrouchRequest) {
  using namespace follow_up_detail;
  Caller call(ctx, base, addr::Player_SetCrouchRequest);
  StackFrame<0x60> frame(ctx, base);
  Player(base).Set8(kCrouchRequest, 1);
  Yes(call);
}

PPC_FUNC(CurObj_DispatchByte127B) {
  using namespace follow_up_detail;
  Caller call(ctx, base, addr::CurObj_DispatchByte127B);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The whole of D0 is cleared before its low byte is set, so leftover upper bits cannot reach the
  // selector.
  arc.SetDL(0, 0);
  arc.SetDB(0, Player(base).U8(kFollowUp));
  arcade::DispatchAt(call, base, kFollowUps, arcade::WordSelectorOffset(arc));
}

}  // namespace guest
