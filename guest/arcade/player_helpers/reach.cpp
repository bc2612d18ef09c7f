// The reach test of a throw or catch against the opponent, the catch that links the two players, its
// release, the held-state test and the held player's attempt to break free.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_reach_detail {

// Decides whether a player's catch reaches the opponent and keeps the records of the resulting
// hold. The reach test runs a list of refusals, then compares boxes, and on success either just
// answers or hands on to the catch. The catch links the players and resets the held player's break
// attempt, which the hold-break check then works on through the bytes at +0x2BC and +0x2BD. The
// release reads the outcome from +0x2BD to choose its event and clears the links. Both players are
// reached from A6, through an offset stored in the player, except in the release, which expects
// the opponent in A3.
constexpr uint32_t kWorkRamBase = 0x83E09CC0u;
constexpr uint32_t kLastTestSide = 0x83C19F95u;   // byte
constexpr uint32_t kTestMode = 0x83C19F93u;       // byte: non-zero tests only, zero catches on success
constexpr uint32_t kSavedA0 = 0x83C19FB4u;        // long
constexpr uint32_t kCatchCounters = 0x83E09DCCu;  // one long per side
constexpr uint32_t kHoldBreakMasks = 0x83B3D668u, kHoldBreakMasksSecond = 0x83B3D66Cu;  // longs

// Player fields.
constexpr uint32_t kActive = 0x00, kState = 0x03, kX = 0x08, kY = 0x0C, kFacing = 0x12, kAnimFrame = 0x1C;
constexpr uint32_t kVitality = 0x2C, kVitalitySecond = 0x2E, kHeldMark = 0x48, kBlocked = 0x49, kWord52 = 0x52;
// The link is 1 in the catching player, 0xFF in the caught one and 0 in both after the release.
constexpr uint32_t kLevel = 0x58, kCatchLink = 0x63;
constexpr uint32_t kBoxX = 0x64, kBoxY = 0x66, kBoxHalfWidth = 0x68, kBoxHalfHeight = 0x6A;
constexpr uint32_t kBodyHalfWidth = 0x6C, kBodyCentre = 0x6E;
constexpr uint32_t kCatchInHeld = 0x124, kSavedCatchInHeld = 0x144, kCatchInState20 = 0x12F;
constexpr uint32_t kBlock143 = 0x143, kBlock181 = 0x181, kBlock191 = 0x191, kBlock1A1 = 0x1A1, kBlock1BF = 0x1BF;
constexpr uint32_t kMove18B = 0x18B, kMove190 = 0x190, kMove195 = 0x195, kMove2A7 = 0x2A7, kMove2B0 = 0x2B0;
constexpr uint32_t kMove2B5 = 0x2B5, kCatchCount = 0x1B0, kMove1F0 = 0x1F0, kSavedMove1F0 = 0x1F1;
constexpr uint32_t kCatchMark291 = 0x291, kCatchMark292 = 0x292, kBodyXOffset = 0x2AA;
// Calls or attempts used up so far, the successful break, and a byte in the holder that rules a
// break out while it is set.
constexpr uint32_t kHoldBreakFrames = 0x2BC, kHoldBreak = 0x2BD, kHoldKept = 0x2BF;
constexpr uint32_t kInput = 0x390, kInputPrevious = 0x392;
constexpr uint32_t kSide = 0x381, kVersion = 0x382, kSecondVersion = 0x3B6, kOpponent = 0x39E;

// Work RAM.
constexpr uint32_t kSecondTables = 0x380, kVersionlessBlock = 0x3A1, kHoldingSides = 0x590;
constexpr uint32_t kHoldEndDelay = 0x592, kCaughtOnce = 0x5A0;

constexpr uint8_t kHeldState = 14, kState20 = 20, kHoldEndFrames = 28;
constexpr uint32_t kRuleNoCatchInState20 = 12;
constexpr int32_t kCatchReportCount = 10;
constexpr uint32_t kCatchReportEvent = 8;
constexpr uint32_t kEventBroke = 1, kEventReleased = 3;
// The spent value lies above the window, so storing it closes the window at once.
constexpr uint8_t kHoldBreakWindow = 14, kHoldBreakSpent = 16;
constexpr uint16_t kHorizontal = 0x0003, kBreakButtons = 0x0660;

// The player holds a 16-bit offset from the work RAM base, not a full guest address.
uint32_t Opponent(uint8_t* base, uint32_t player) {
  return vela::Load32(base, GA(kWorkRamBase)) + vela::Load16(base, player + kOpponent);
}

uint8_t U8(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
uint16_t U16(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load16(base, object + field); }
void Put8(uint8_t* base, uint32_t object, uint32_t field, uint8_t v) { vela::Store8(base, object + field, v); }

// Knocked out, or the two vitality words disagree.
bool OutOfPlay(uint8_t* base, uint32_t object) {
  // The sign decides, so a vitality of 0 still counts as in play if the second word agrees.
  const uint16_t vitality = U16(base, object, kVitality);
  return int16_t(vitality) < 0 || vitality != U16(base, object, kVitalitySecond);
}

// The tests of the reach test before the boxes: true when the catch cannot happen at all.
bool Refused(Caller& call, uint8_t* base, uint32_t player, uint32_t opponent, uint8_t mode) {
  if (U8(base, player, kBlock191) != 0) return true;
  // This work RAM byte stops only players whose version byte is 0.
  if (U8(base, player, kVersion) == 0 && vela::Load8(base, Arc(base).A(5) + kVersionlessBlock) != 0) return true;
  if (U8(base, player, kBlocked) != 0 || OutOfPlay(base, player)) return true;
  // A3 is set once the player's own tests have passed, so the earlier refusals leave it unchanged.
  Arc(base).SetA(3, opponent);
  if (U8(base, opponent, kBlocked) != 0 || OutOfPlay(base, opponent)) return true;
  if (U8(base, opponent, kActive) == 0) return true;
  const uint8_t state = U8(base, opponent, kState);
  if (state == kState20) {
    // A set rule bit forbids catches in state 20 altogether; with it clear, the opponent's own
    // byte must still allow one.
    if (call(addr::RuleFlags_TestBit, {kRuleNoCatchInState20}) != 0) return true;
    if (U8(base, opponent, kCatchInState20) == 0) return true;
  }
  // An opponent already in the held state can be caught again only while +0x124 is set, and the
  // catch itself clears that byte.
  if (U8(base, opponent, kCatchInHeld) == 0 && state == kHeldState) return true;
  // A non-zero mode passes over this block byte.
  if (mode == 0 && U8(base, opponent, kBlock181) != 0) return true;
  if (U8(base, opponent, kBlock143) != 0) return true;
  const uint32_t frame = vela::Load32(base, opponent + kAnimFrame);
  Arc(base).SetA(2, frame);
  // A frame whose bytes 8, 9 and 10 are all 0 cannot be caught.
  if ((vela::Load8(base, frame + 8) | vela::Load8(base, frame + 9) | vela::Load8(base, frame + 10)) == 0) return true;
  return U8(base, opponent, kBlock1BF) != 0 || U8(base, opponent, kBlock1A1) != 0;
}

// The two overlap tests, each one unsigned comparison of distance + reach with twice the reach.
bool BoxesMeet(uint8_t* base, uint32_t player, uint32_t opponent) {
  Arc arc(base);
  uint16_t centre = U16(base, player, kBoxX);
  // The box offset is mirrored by facing before the player's X is added: an offset of 30 at X 200
  // gives a centre of 230, or 170 with the facing byte set.
  if (U8(base, player, kFacing) != 0) centre = uint16_t(-centre);
  centre = uint16_t(centre + U16(base, player, kX));
  uint16_t target = U16(base, opponent, kX);
  if (U8(base, opponent, kMove2A7) != 0) {
    uint16_t offset = U16(base, opponent, kBodyXOffset);
    // The opponent's body offset has the opposite sign rule to the box offset above: it is negated
    // when the facing byte is 0.
    if (U8(base, opponent, kFacing) == 0) offset = uint16_t(-offset);
    target = uint16_t(offset + U16(base, opponent, kX));
  }
  arc.SetDW(0, target);
  uint16_t reach = uint16_t(U16(base, player, kBoxHalfWidth) + U16(base, opponent, kBodyHalfWidth));
  // With centre 200, target 230 and reach 40 the sum is 10, within 0 to 80, so the spans meet.
  // With centre 100 and target 150 it is -10, which wraps to 65526 and fails. Touching edges count
  // as meeting.
  const uint16_t apart = uint16_t(centre - target + reach);
  reach = uint16_t(reach + reach);
  arc.SetDW(5, apart);
  arc.SetDW(4, reach);
  if (apart > reach) return false;
  const uint16_t box_y = uint16_t(U16(base, player, kY) + U16(base, player, kBoxY));
  const uint16_t body_y = uint16_t(U16(base, opponent, kY) + U16(base, opponent, kBodyCentre));
  // Vertically only the box has a size; the opponent's body counts as a single point. A half
  // height of 20 thus accepts differences from -20 to 20.
  uint16_t height = U16(base, player, kBoxHalfHeight);
  const uint16_t above = uint16_t(box_y - body_y + height);
  height = uint16_t(height + height);
  arc.SetDW(3, body_y);
  arc.SetDW(6, above);
  arc.SetDW(4, height);
  return above <= height;
}

}  // namespace player_reach_detail

// Tests the player in A6 against the opponent, with the mode in D6.b, and answers 0 in D0 when the
// catch is refused or out of reach.
PPC_FUNC(ReachBox_TestOpponent) {
  namespace d = player_reach_detail;
  Caller call(ctx, base, addr::ReachBox_TestOpponent);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // Read before the box test, which overwrites D6 with the vertical distance.
  const uint8_t mode = arc.DB(6);
  // Stored ahead of the tests, so it is updated even when the catch is refused.
  vela::Store8(base, GA(d::kLastTestSide), d::U8(base, player, d::kSide));
  arc.SetFA(0);
  const uint32_t opponent = d::Opponent(base, player);
  if (d::Refused(call, base, player, opponent, mode) || !d::BoxesMeet(base, player, opponent)) {
    call.Tail(addr::Arcade_ClearD0);
    return;
  }
  // With the test mode byte at 0, a successful test also carries out the catch, so the caller gets
  // its answer from there.
  call.Tail(vela::Load8(base, GA(d::kTestMode)) != 0 ? addr::Arcade_SetD0True : addr::Opponent_ClearOnCatch);
}

// Carries out the catch by the player in A6: counts it, links both players, clears the opponent's
// move bytes and answers 1 in D0.
PPC_FUNC(Opponent_ClearOnCatch) {
  namespace d = player_reach_detail;
  Caller call(ctx, base, addr::Opponent_ClearOnCatch);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint32_t opponent = d::Opponent(base, player);
  arc.SetA(3, opponent);
  const uint8_t side = d::U8(base, player, d::kSide);
  if (call(addr::NetMatch_PresentationGate) != 0) {
    const uint32_t counter = GA(d::kCatchCounters) + 4u * side;
    const uint32_t count = vela::Load32(base, counter) + 1;
    vela::Store32(base, counter, count);
    // Each side has its own counter, and the report is sent for the tenth catch and again for
    // every one after it.
    if (int32_t(count) >= d::kCatchReportCount) call(addr::PlayerEvent_ReportSide, {side, d::kCatchReportEvent});
  }
  const uint32_t ram = arc.A(5);
  // Read before the byte is set, so the two marks below go to the catcher only if it was still 0.
  const uint8_t caught_before = vela::Load8(base, ram + d::kCaughtOnce);
  arc.SetDB(0, caught_before);
  vela::Store8(base, ram + d::kCaughtOnce, 1);
  if (caught_before == 0) {
    d::Put8(base, player, d::kCatchMark291, 2);
    d::Put8(base, player, d::kCatchMark292, 0);
  }
  d::Put8(base, opponent, d::kMove190, 0);
  vela::Store16(base, opponent + d::kWord52, 0);
  d::Put8(base, player, d::kCatchLink, 1);
  d::Put8(base, opponent, d::kCatchLink, 0xFF);
  // Both break bytes must start at 0, or the hold-break check would return at once, with its
  // window closed or a break already recorded.
  d::Put8(base, opponent, d::kHoldBreakFrames, 0);
  d::Put8(base, opponent, d::kHoldBreak, 0);
  d::Put8(base, player, d::kMove18B, 0);
  for (const uint32_t field : {d::kMove18B, d::kMove195, d::kMove2B0, d::kMove2A7}) d::Put8(base, opponent, field, 0);
  vela::Store16(base, player + d::kCatchCount, uint16_t(d::U16(base, player, d::kCatchCount) + 1));
  // These two copies must be taken before the loop below clears their sources.
  d::Put8(base, opponent, d::kSavedCatchInHeld, d::U8(base, opponent, d::kCatchInHeld));
  d::Put8(base, opponent, d::kSavedMove1F0, d::U8(base, opponent, d::kMove1F0));
  for (const uint32_t field : {d::kCatchInHeld, d::kMove1F0, d::kMove2B5}) d::Put8(base, opponent, field, 0);
  const uint8_t holding = vela::Load8(base, ram + d::kHoldingSides);
  // Side 0 sets bit 0 and side 1 sets bit 1. The flags come from the old value, so they show
  // whether the bit was already set.
  const uint8_t bit = uint8_t(1u << (side & 7u));
  arcade::SetBitTestFlags(arc, holding, side & 7u);
  vela::Store8(base, ram + d::kHoldingSides, uint8_t(holding | bit));
  // Keeps A0 the same for the caller, whatever the two calls do to it.
  vela::Store32(base, GA(d::kSavedA0), arc.A(0));
  call(addr::Match_RaiseScoreBy2);
  call(addr::SoundCmd_StopHeldVoice);
  arc.SetA(0, vela::Load32(base, GA(d::kSavedA0)));
  arcade::ReturnAnswer(arc, 0, 1);
}

// Lets the held player in A6 try to break free, recording success as 1 at +0x2BD. With the version
// byte set, the player's input decides during 14 calls; without it, a single random draw does.
PPC_FUNC(Player_CheckHoldBreak) {
  namespace d = player_reach_detail;
  Caller call(ctx, base, addr::Player_CheckHoldBreak);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arc.SetFA(0);
  const bool version = d::U8(base, player, d::kVersion) != 0;
  // With both version bytes set, no attempt is made.
  if (version && d::U8(base, player, d::kSecondVersion) != 0) return;
  const uint32_t opponent = d::Opponent(base, player);
  arc.SetA(0, opponent);
  if (d::U8(base, opponent, d::kHoldKept) != 0) return;
  const uint8_t frames = d::U8(base, player, d::kHoldBreakFrames);
  if (frames >= d::kHoldBreakWindow || d::U8(base, player, d::kHoldBreak) != 0) return;
  uint32_t test = 0;
  if (version) {
    // Counted before the input is read, so a call without any press also uses up part of the
    // window.
    d::Put8(base, player, d::kHoldBreakFrames, uint8_t(frames + 1));
    const uint16_t input = d::U16(base, player, d::kInput);
    // Buttons count only when newly pressed, while the direction may simply be held. Input 0x0022
    // after 0x0002 leaves 0x0020 as pressed, and the held 0x0002 supplies the direction, so the
    // break succeeds; if the button was already down, it does not.
    const uint16_t pressed = uint16_t(input & ~d::U16(base, player, d::kInputPrevious));
    arc.SetDW(0, pressed);
    arc.SetDW(2, uint16_t(input & d::kHorizontal));
    if (arc.DW(2) == 0) return;
    arc.SetDW(0, uint16_t(pressed & d::kBreakButtons));
    test = arc.DW(0);
  } else {
    // Closes the window on the first call, so there is one draw for each hold until a new catch
    // resets the byte.
    d::Put8(base, player, d::kHoldBreakFrames, d::kHoldBreakSpent);
    // Level times 4 is the byte offset of a 32-bit mask, so level 3 reads at 12.
    const uint16_t column = uint16_t(d::U16(base, player, d::kLevel) << 2);
    arc.SetDW(0, column);
    const bool second = vela::Load16(base, arc.A(5) + d::kSecondTables) != 0;
    const uint32_t masks = vela::Load32(base, GA(second ? d::kHoldBreakMasksSecond : d::kHoldBreakMasks));
    arc.SetA(0, masks);
    arc.SetDL(2, vela::Load32(base, masks + column));
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & 0x001F));
    // The random number from 0 to 31 picks one bit of the mask, so a mask with 8 bits set succeeds
    // for 8 of the 32 values.
    test = arc.DL(2) & (1u << arc.DB(0));
  }
  arc.SetFR(int32_t(test));
  if (test != 0) d::Put8(base, player, d::kHoldBreak, 1);
}

// Answers in D0 whether the opponent is in state 14 with the byte at +0x48 set; the state alone is
// not enough.
PPC_FUNC(Opponent_TestState) {
  namespace d = player_reach_detail;
  Arc arc(base);
  const uint32_t opponent = d::Opponent(base, arc.A(6));
  arc.SetA(0, opponent);
  const bool held = d::U8(base, opponent, d::kState) == d::kHeldState && d::U8(base, opponent, d::kHeldMark) != 0;
  arcade::ReturnCondition(arc, 0, held);
}

// Ends the hold between the player in A6 and the opponent in A3; the caller must have set both
// registers.
PPC_FUNC(Catch_Release) {
  namespace d = player_reach_detail;
  Caller call(ctx, base, addr::Catch_Release);
  Arc arc(base);
  const uint32_t player = arc.A(6), opponent = arc.A(3);
  // No event is raised for an opponent whose vitality is below 0, but the rest of the release
  // still runs.
  if (int16_t(d::U16(base, opponent, d::kVitality)) >= 0) {
    const uint32_t event = d::U8(base, opponent, d::kHoldBreak) != 0 ? d::kEventBroke : d::kEventReleased;
    call(addr::EventFlag_Raise, {d::U8(base, opponent, d::kSide), event});
  }
  const uint32_t ram = arc.A(5);
  vela::Store8(base, ram + d::kHoldEndDelay, d::kHoldEndFrames);
  // While this is 0, the reach test refuses the opponent in state 20.
  d::Put8(base, opponent, d::kCatchInState20, 0);
  d::Put8(base, player, d::kHoldKept, 0);
  // Clears the bits of both sides, not just that of this player.
  vela::Store8(base, ram + d::kHoldingSides, 0);
  d::Put8(base, player, d::kCatchLink, 0);
  d::Put8(base, opponent, d::kCatchLink, 0);
  d::Put8(base, opponent, d::kMove18B, 0);
}

}  // namespace guest
