// The entries of the reach check (catching or only reporting), of the version-rule check with its mode
// byte, and the opponent's state routine run once more at once for a player with the version byte.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_checks_detail {

constexpr uint32_t kRuleMode = 0x83C19F92u, kReportOnly = 0x83C19F93u, kSavedA6 = 0x83C19FA4u;
constexpr uint32_t kStateRoutines = 0x83A356D8u;
constexpr uint32_t kState = 0x03, kByte181 = 0x181, kBlock2BE = 0x2BE;
constexpr uint32_t kSide = 0x381, kVersion = 0x382, kOpponent = 0x39E;
constexpr uint32_t kSideNumber = 0x3F0;  // work RAM
constexpr uint32_t kRuleCheckAnyway = 9;
constexpr uint8_t kHeldState = 14;
constexpr uint16_t kSteppedStates = 0xFFF4;  // clear bits: the halved states that are stepped (0, 1 and 3)

void SetByte(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, GA(at), v); }

// The reach test of record D0.b: the record loaded, D6 the test's mode.
void ReachCheck(Caller& call, uint8_t* base, uint32_t mode) {
  call(addr::ReachBox_Load);
  Arc(base).SetDL(6, mode);
  call.Tail(addr::ReachBox_TestOpponent);
}

}  // namespace player_checks_detail

PPC_FUNC(Player_ReachCheckMode1) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_ReachCheckMode1);
  d::SetByte(base, d::kReportOnly, 0);
  d::ReachCheck(call, base, 1);
}

PPC_FUNC(Player_ReachCheck) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_ReachCheck);
  d::ReachCheck(call, base, 0);
}

PPC_FUNC(Player_ReachCheckIfAllowed) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_ReachCheckIfAllowed);
  const uint32_t player = Arc(base).A(6);
  if (call(addr::RuleFlags_TestBit, {d::kRuleCheckAnyway}) != 0 || vela::Load8(base, player + d::kBlock2BE) == 0) {
    d::SetByte(base, d::kReportOnly, 1);
    call.Tail(addr::Player_ReachCheck);
    return;
  }
  call.Tail(addr::Arcade_ClearD0);
}

// Refused outright without the version byte, and with +0x181 set (which in the held state also marks +0x169
// through its own routine); otherwise the check chain answers.
PPC_FUNC(Player_VersionRuleCheck) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_VersionRuleCheck);
  Arc arc(base);
  arc.SetFA(0);
  const uint32_t player = arc.A(6);
  if (vela::Load8(base, player + d::kVersion) == 0) {
    call.Tail(addr::Arcade_SetD1True);
    return;
  }
  if (vela::Load8(base, player + d::kByte181) == 0) {
    call.Tail(addr::Player_VersionRuleChain);
    return;
  }
  call.Tail(vela::Load8(base, player + d::kState) == d::kHeldState ? addr::Player_Set169AndD1One
                                                                    : addr::Arcade_SetD1True);
}

PPC_FUNC(Player_VersionRuleCheckEntry) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_VersionRuleCheckEntry);
  d::SetByte(base, d::kRuleMode, 0);
  call.Tail(addr::Player_VersionRuleCheck);
}

PPC_FUNC(Player_VersionRuleCheckMarked) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_VersionRuleCheckMarked);
  d::SetByte(base, d::kRuleMode, 1);
  call.Tail(addr::Player_VersionRuleCheck);
}

PPC_FUNC(Player_VersionRuleCheckB) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Player_VersionRuleCheckB);
  Arc arc(base);
  d::SetByte(base, d::kRuleMode, 0);
  arc.SetFA(0);
  call.Tail(vela::Load8(base, arc.A(6) + d::kVersion) != 0 ? addr::Player_VersionRuleChain : addr::Arcade_SetD1True);
}

PPC_FUNC(Opponent_StepStateEarly) {
  namespace d = player_checks_detail;
  Caller call(ctx, base, addr::Opponent_StepStateEarly);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t side_number = uint8_t(vela::Load8(base, player + d::kSide) + 1);
  arc.SetDB(0, side_number);
  arcade::SetCompareFlags(arc, side_number, vela::Load8(base, arc.A(5) + d::kSideNumber), arcade::Size::Byte, true);
  if (arcade::Equal(arc)) return;
  const uint32_t opponent = arc.A(5) + vela::Load16(base, player + d::kOpponent);
  arc.SetA(0, opponent);
  if (vela::Load8(base, player + d::kVersion) == 0) return;
  const uint8_t half_state = uint8_t(vela::Load8(base, opponent + d::kState) >> 1);
  arc.SetDL(0, half_state);
  arc.SetDW(1, d::kSteppedStates);
  arcade::SetBitTestFlags(arc, arc.DL(1), half_state);
  if (!arcade::Equal(arc)) return;
  vela::Store32(base, GA(d::kSavedA6), player);
  arc.SetA(6, opponent);
  call(addr::Player_TestGuard);
  if (arc.FR() != 0) {
    arc.SetDL(0, vela::Load8(base, opponent + d::kState));
    call.At(vela::Load32(base, GA(d::kStateRoutines) + uint32_t(int32_t(arc.DBs(0)) * 2)));
  }
  arc.SetA(6, vela::Load32(base, GA(d::kSavedA6)));
}

}  // namespace guest
