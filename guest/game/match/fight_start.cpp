// The start of an online fight: the state a previous fight or menu left reset, the arcade program seeded and
// set up for the match, the player objects' online fields, the users' presence, the net match's players and
// settings, and the arcade program's fight control installed as the mode handler.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/fight_start.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_fight_start_detail {

namespace m = game_match;

// The net-match parameters record, built in the frame.
constexpr uint32_t kParamsSize = 76, kPlayerTable = 36, kPlaceFlags = 68, kPlaces = 8;
// The ring of frames the net match keeps (+0x00); the net match allocates that many entries.
constexpr uint32_t kRingSize = 360;
// These two are copied into the parameters as raw words, with no conversion, while the three frame
// constants below are read as numbers and calculated with.
constexpr uint32_t kStepRate = 0x82004B14u, kRoundTrip = 0x82000AD8u;
constexpr uint32_t kFrameK1 = 0x82008E6Cu, kFrameK2 = 0x82008E70u, kFrameK3 = 0x82000A30u;
constexpr uint32_t kUserConnection = 0x83C31DD8u, kUserRecordSize = 100, kConnectionField = 0x60;

// The input delay the user's connection value selects: 0 and 1 keep their value, 3 gives 4 and every
// other value (4 included) gives 2.
uint32_t DelayFor(uint32_t connection) {
  switch (connection) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 4;
    default: return 2;
  }
}

// The words and bytes a fight start resets.
constexpr uint32_t kSessionSeed = 0x83C33938u;
// These words go to 0, while the side fighters below go to 0xFFFFFFFF, so the two lists can't be
// merged.
constexpr uint32_t kClearedWords[8] = {0x83E09DD0u, 0x83E09DCCu, 0x83E09DB8u, 0x83E09DB4u,
                                       0x83E09DC0u, 0x83E09DBCu, 0x83E09DC8u, 0x83E09DC4u};
constexpr uint32_t kListedSideBytes[2] = {0x83A37938u, 0x83A37939u};
// The first two are the words that the lobby's player-left event sets to 0 for positions 0 and 1.
constexpr uint32_t kSideFighters[3] = {0x83A21374u, 0x83A21378u, 0x83A21304u};
constexpr uint32_t kGameType = 0x83A2130Cu, kOnlineGameType = 10;
constexpr uint32_t kClearedBytesA[5] = {0x83E09DB0u, 0x83C1338Eu, 0x83C1338Fu, 0x83BEDB1Du, 0x83BEDB1Cu};
constexpr uint32_t kHeldVoices[2] = {0x83C2A6BCu, 0x83C2A6C0u};
constexpr uint32_t kSoundRecords = 0x83C2AEE8u, kSoundRecordSize = 28;
constexpr uint32_t kClearedBytesB[4] = {0x83C1A2E1u, 0x83C1A2E0u, 0x83C133A9u, 0x83C133A8u};
// A side's choice survives the reset unless it is the value 16, which becomes 0.
constexpr uint32_t kSideChoice[2] = {0x83CD628Cu, 0x83CD628Du};
constexpr uint8_t kNoChoice = 16;
constexpr uint32_t kFightStarting = 0x83E37F59u, kRuleOption = 0x83CA6C3Eu, kRuleOptionSet = 0x83CA2972u;
constexpr uint32_t kCellGridPointer = 0x83E09CC4u, kCellGridSize = 8192;
constexpr uint32_t kSceneTree = 0x847FAFB8u;
constexpr uint32_t kRoundSound = 52;
constexpr uint32_t kHalfWord = 0x83C132D0u, kSideMarks[2] = {0x83CD5219u, 0x83CD529Cu};
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kArcadeTask = 0x83C13D78u;
// The two player objects lie 0x400 bytes apart in the work RAM; the field offsets used below reach
// 0x3C5 and so stay inside their own object.
constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kPlayer0 = 0x700, kPlayer1 = 0xB00;
constexpr uint8_t kCounterWrap = 16;

// The net-match parameters of a player session: each place's player when it takes part on this machine.
void PlayerSessionPlaces(Caller& call, uint8_t* base, uint32_t record) {
  m::MatchCalls match(call);
  const uint32_t local = match.ActiveLocalPlayer(base);
  // This is compared with a place's parity, 0 or 1, so a local player found at place 2 or later,
  // or a negative result, matches no follower place.
  const int32_t local_place = int32_t(call(addr::SessionRef_FindAndCall, {GA(m::kSessionRefA), local}));
  for (uint32_t i = 0; i < kPlaces; ++i) {
    // The place is emptied first because the tests below may skip it; a place without a player
    // must read 0.
    vela::Store32(base, record + kPlayerTable + 4 * i, 0);
    const uint8_t flag = i < 2 ? 0 : 1;
    vela::Store8(base, record + kPlaceFlags + i, flag);
    const uint32_t entry = match.Indexed(i);
    if (!match.Valid(entry) || call(addr::LobbyPlayer_Byte56, {entry}) != 0) continue;
    // Places 0 and 1 take any valid entry that passed the test above. Places 2 to 7 take only
    // local players and those whose parity equals the local place: with the local player at place
    // 1, places 3, 5 and 7 are filled and 2, 4 and 6 stay 0 unless their player is local.
    if (flag == 0 || match.Local(entry) || int32_t(i % 2) == local_place) {
      vela::Store32(base, record + kPlayerTable + 4 * i, entry);
    }
  }
}

// The listed session: the local player and its opponent in the first two places.
void ListedSessionPlaces(Caller& call, uint8_t* base, uint32_t record) {
  m::MatchCalls match(call);
  vela::GuestFill(base, record + kPlayerTable, 0, 4 * kPlaces);
  vela::GuestFill(base, record + kPlaceFlags, 0, kPlaces);
  // Index 0 puts the local player first and the opponent second. Any other index, a negative one
  // included, swaps them, so the two stores never share a place.
  const int32_t place = m::SessionRef_LocalIndex(call, base);
  const uint32_t local = match.ActiveLocalPlayer(base);
  vela::Store32(base, record + kPlayerTable + (place != 0 ? 4 : 0), local);
  const uint32_t other = call(addr::LobbyPlayerRef_GetEntry, {GA(m::kSessionRefB), local});
  vela::Store32(base, record + kPlayerTable + (place != 0 ? 0 : 4), other);
}

// Runs before the arcade set-up routines, so they start from cleared state. The winner becomes
// 0xFFFFFFFF and not 0, which could be read as a side.
void ResetMatchState(Caller& call, uint8_t* base) {
  guest_values::SetWord(base, m::kMatchWinner, 0xFFFFFFFFu);
  for (const uint32_t word : kClearedWords) guest_values::SetWord(base, word, 0);
  if (m::Listed(base)) {
    for (const uint32_t b : kListedSideBytes) m::SetByte(base, b, 0xFF);
  }
  for (const uint32_t word : kSideFighters) guest_values::SetWord(base, word, 0xFFFFFFFFu);
  guest_values::SetWord(base, kGameType, kOnlineGameType);
  for (const uint32_t b : kClearedBytesA) m::SetByte(base, b, 0);
  const Arc arc(base);
  vela::Store8(base, arc.A(5) + 0x2E, 0);
  for (const uint32_t held : kHeldVoices) {
    // Id 0 means no voice is held. Any other id picks a 28-byte sound record, so id 3 releases the
    // record 84 bytes into the table.
    const uint32_t id = guest_values::Word(base, held);
    if (id != 0) call(addr::SoundVoice_Release, {GA(kSoundRecords) + kSoundRecordSize * id});
  }
  for (const uint32_t b : kClearedBytesB) m::SetByte(base, b, 0);
  for (const uint32_t b : kSideChoice) {
    if (guest_values::Byte(base, b) == kNoChoice) m::SetByte(base, b, 0);
  }
  m::SetByte(base, kFightStarting, 1);
}

// The arcade registers and work RAM after the set-up routines, and the two player objects' online fields.
void SetUpPlayers(uint8_t* base) {
  Arc arc(base);
  const uint32_t a5 = arc.A(5);
  // D0 is cleared here so that the word, byte and long read from it below are all 0; the stores of
  // w, b and d0 are clears.
  arc.SetDL(0, 0);
  const uint16_t w = arc.DW(0);
  const uint8_t b = arc.DB(0);
  // This also wipes the 10 that the fight start put at +0x00, so that value holds only while the
  // set-up routines run.
  for (const uint32_t off : {0x00u, 0x02u, 0x04u}) vela::Store16(base, a5 + off, w);
  for (uint32_t off = 0x06; off <= 0x16; off += 2) vela::Store16(base, a5 + off, w);
  for (const uint32_t off : {0x3A9u, 0x3ABu, 0x3C9u, 0x3AAu, 0x398u, 0x397u, 0x39Cu}) vela::Store8(base, a5 + off, b);
  vela::Store8(base, a5 + 0x3A3, 1);

  const uint32_t ram = guest_values::Word(base, kWorkRamBase);
  const uint32_t p0 = ram + kPlayer0, p1 = ram + kPlayer1;
  const uint32_t d0 = arc.DL(0);
  // The long at +0x384 is cleared before the sides' loop below writes its first byte; the other
  // order would lose the 4.
  vela::Store32(base, p0 + 0x384, d0);
  vela::Store32(base, p1 + 0x384, d0);
  for (const uint32_t off : {0x380u, 0x3AFu, 0x382u, 0x3AEu, 0x383u, 0x3B1u, 0x3B6u}) {
    vela::Store8(base, p0 + off, b);
    vela::Store8(base, p1 + off, b);
  }
  vela::Store8(base, p0 + 0x3C1, b);
  vela::Store32(base, p0 + 0x3BC, d0);
  vela::Store8(base, p0 + 0x3C4, b);
  vela::Store32(base, p1 + 0x3BC, d0);
  for (const uint32_t addr_byte : {p1 + 0x3C4, p1 + 0x3C1, p0 + 0x3C5, p1 + 0x3C5, p0 + 0x381}) {
    vela::Store8(base, addr_byte, b);
  }
  // The one field of this group where the objects differ: +0x381 is 0 for player 0 and 1 for
  // player 1.
  vela::Store8(base, p1 + 0x381, 1);
  // Each object gets the low 16 bits of the other's address as A0 holds it, which links the pair.
  // A0 is left on player 0.
  arc.SetA(0, p1);
  vela::Store16(base, p0 + 0x39E, uint16_t(arc.A(0)));
  arc.SetA(0, p0);
  vela::Store16(base, p1 + 0x39E, uint16_t(arc.A(0)));
  for (const uint32_t p : {p0, p1}) vela::Store8(base, p + 0x39D, 0);
  for (const uint32_t p : {p0, p1}) vela::Store8(base, p + 0x3A3, 0xFF);
  for (const uint32_t p : {p0, p1}) vela::Store8(base, p + 0x3A9, 0);
  // The mask is read again because the set-up routines ran after the fight start stored 3 in it.
  // Bit 0 stands for player 0 and bit 1 for player 1; a clear bit leaves that object's fields at
  // the zeros written above.
  const uint8_t sides = vela::Load8(base, a5 + 0x3A2);
  for (const uint32_t side : {0u, 1u}) {
    if ((sides & (1u << side)) == 0) continue;
    const uint32_t p = side == 0 ? p0 : p1;
    vela::Store8(base, p + 0x380, 2);
    vela::Store8(base, p + 0x384, 4);
    vela::Store8(base, p + 0x382, 1);
  }
  // From here on only registers and flags are set. D0 ends as 0 when the byte at +0x448 is 0, as 2
  // when it isn't and both sides' bits are set, and as 1 otherwise.
  arc.SetFA(0);
  arc.SetFR(int8_t(vela::Load8(base, a5 + 0x448)));
  if (arc.FR() != 0) {
    arc.SetDL(0, 1);
    const uint8_t mask = vela::Load8(base, a5 + 0x3A2);
    arc.SetFR(int8_t(uint8_t(mask - 3)));
    // This mirrors a subtraction of 3: a mask of 1 gives a result of -2 with a borrow (-1), and a
    // mask of 3 gives 0 without one and so D0 = 2.
    arc.SetFA(mask < 3 ? -1 : 0);
    if (arc.FR() == 0) arc.SetDL(0, 2);
  }
}

}  // namespace match_fight_start_detail

void match_fight_start::SetUpNetMatch(Caller& call, vela::PPCContext& ctx, uint8_t* base, const NetMatchSetUp& setup) {
  namespace d = match_fight_start_detail;
  namespace m = game_match;
  // The record is 76 bytes: settings up to +35, eight player words from +36 and eight flag bytes
  // from +68. It lives in this frame and is gone once the routine returns.
  StackFrame<0x60> frame(ctx, base, d::kParamsSize);
  const uint32_t record = frame.Local(0);
  vela::Store32(base, record + 0, d::kRingSize);
  vela::Store32(base, record + 4, guest_values::Word(base, d::kStepRate));
  vela::Store32(base, record + 8, 256);
  const uint32_t ahead =
      setup.ahead_threshold != 0 ? setup.ahead_threshold : (guest_values::Word(base, m::kConnectionWord) == 2 ? 4 : 2);
  vela::Store32(base, record + 12, ahead);
  vela::Store32(base, record + 16, 64);
  vela::Store32(base, record + 20, guest_values::Word(base, d::kRoundTrip));
  // The quotient is rounded to single precision before the product, and the product again after
  // it; keeping doubles throughout could change the last bit of the result.
  const float quotient = float(guest_values::Constant(base, d::kFrameK2) / guest_values::Constant(base, d::kFrameK3));
  vela::StoreFloat(base, record + 24, float(guest_values::Constant(base, d::kFrameK1) * double(quotient)));
  vela::Store8(base, record + 28, 1);
  vela::Store8(base, record + 29, 0);
  vela::Store8(base, record + 30, 1);
  const uint32_t first_user = guest_values::Word(base, m::kFirstUser);
  const uint32_t connection =
      guest_values::Word(base, d::kUserConnection + d::kUserRecordSize * first_user + d::kConnectionField);
  vela::Store32(base, record + 32, d::DelayFor(connection));
  // The session kind decides who fills the places, and both ways write all eight players and flags
  // before the net match begins.
  if (!m::Listed(base)) {
    d::PlayerSessionPlaces(call, base, record);
  } else {
    d::ListedSessionPlaces(call, base, record);
  }
  call(addr::NetMatch_Begin, {record, GACode(addr::Game_NetplayCallback), GACode(addr::NetMatch_SendPacket)});
}

// Called both when a session opens and at each fight's start, so the parameters follow the players
// present at that moment.
PPC_FUNC(OnlineFight_SetUpNetMatch) {
  Caller call(ctx, base, addr::OnlineFight_SetUpNetMatch);
  match_fight_start::SetUpNetMatch(call, ctx, base, match_fight_start::kReleaseNetMatchSetUp);
}

// The order matters: the seed and resets come first, then the arcade routines, then the player
// fields those routines may have touched, and last the net match and the handler that runs the
// fight.
PPC_FUNC(OnlineNative_StartFight) {
  namespace d = match_fight_start_detail;
  namespace m = game_match;
  Caller call(ctx, base, addr::OnlineNative_StartFight);
  StackFrame<0x60> frame(ctx, base);
  m::MatchCalls match(call);
  call(addr::OnlineMatch_SetLocalRole);
  call(addr::Lobby_GetSessionWord, {GA(d::kSessionSeed)});
  // The seed comes from the session's word and not from a local source, so machines that hold the
  // same word draw the same random numbers.
  call(addr::ArcadeRandom_Seed, {guest_values::Word(base, d::kSessionSeed)});
  d::ResetMatchState(call, base);
  call(addr::ThreadLocal_FlagGate);
  call(addr::SceneTree_SyncWithUIThread, {GA(d::kSceneTree)});
  if (guest_values::Byte(base, d::kRuleOption) != 0) m::SetByte(base, d::kRuleOptionSet, 1);
  vela::GuestFill(base, guest_values::Word(base, d::kCellGridPointer), 0, d::kCellGridSize);
  // A negative word means no user is set for the side; a user already set is kept.
  if (guest_values::SignedWord(base, m::kSideUser0) < 0) {
    guest_values::SetWord(base, m::kSideUser0, m::ActiveUser(base));
  }
  m::SetByte(base, m::kGameMode, uint8_t(m::kOnlineMode));
  const uint32_t a5 = Arc(base).A(5);
  // Both sides' bits are set before the routines run, and SetUpPlayers tests the same byte
  // afterwards.
  vela::Store8(base, a5 + 0x3A2, 3);
  vela::Store16(base, a5 + 0x00, 10);
  vela::Store16(base, a5 + 0x08, 0);
  for (const uint32_t routine : {addr::RuleFlags_Select, addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine,
                                 addr::Match_PrepareRound, addr::Match_PrepareFightA, addr::Match_PrepareFightB}) {
    call(routine);
  }
  call(addr::SoundCmd_StartSound, {d::kRoundSound});
  // Must follow the routines above, as it overwrites arcade fields and player objects they work
  // on.
  d::SetUpPlayers(base);
  // The counter runs from 0 to 15: a stored 15 becomes 16 and is put back to 0.
  uint8_t counter = uint8_t(guest_values::Byte(base, m::kMatchCounter) + 1);
  if (int8_t(counter) >= int8_t(d::kCounterWrap)) counter = 0;
  m::SetByte(base, m::kMatchCounter, counter);
  vela::Store16(base, GA(d::kHalfWord), 0x00FF);
  // The active user is shown as in a session and the other signed-in users of the four as signed
  // in; a sign-in state of 0 gets no presence.
  const uint32_t active = m::ActiveUser(base);
  if (call(addr::XamUserGetSigninState, {active}) != 0) match.Presence(active, m::kPresenceInSession);
  for (uint32_t u = 0; u < 4; ++u) {
    if (u == active) continue;
    if (call(addr::XamUserGetSigninState, {u}) != 0) match.Presence(u, m::kPresenceSignedIn);
  }
  for (const uint32_t b : d::kSideMarks) m::SetByte(base, b, 16);
  guest_values::SetWord(base, d::kCurrentTask, GA(d::kArcadeTask));
  call(addr::OnlineFight_SetUpNetMatch);
  // Installed last, so the fight control first runs with the net match already begun.
  call(addr::Task_SetContinuation, {GACode(addr::FightControl_Run)});
}

}  // namespace guest
