// The fight start native. Much of it works as the arcade program does: fields are cleared through D0 and
// the side test leaves its answer in D0, FR and FA.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/match_start/held_voices.h"
#include "guest/startup/match_start/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_start_detail {

constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kPresentation = 0x83A2130Cu, kAfterMatchStart = 10;
constexpr uint32_t kClearedCounters[] = {0x83E37F90u, 0x83E37F94u};
constexpr uint32_t kFightPresentation = 0x83E09DB0u;
constexpr uint32_t kResetWords[] = {0x83A21374u, 0x83A21378u, 0x83A21304u};
constexpr uint32_t kFirstUser = 0x83A38628u;
// One block per user: user 2's starts 200 bytes in, at 0x83C31EA0, and its sound word lies 0x28
// past that.
constexpr uint32_t kUserSettings = 0x83C31DD8u, kUserSettingsSize = 100, kUserCount = 4;
constexpr uint32_t kSettingsSoundWord = 0x28;
constexpr uint32_t kSoundOption = 0x83A38784u;
constexpr uint32_t kClearedBytes[] = {0x83C1338Eu, 0x83C1338Fu, 0x83C133A9u, 0x83C133A8u,
                                      0x83BEDB1Du, 0x83BEDB1Cu, 0x83E37F56u};
// Together these are the eight consecutive words from 0x83E09DB4 to 0x83E09DD0, right after the
// word that holds kFightPresentation's byte.
constexpr uint32_t kClearedWords[] = {0x83E09DD0u, 0x83E09DCCu, 0x83E09DC0u, 0x83E09DBCu,
                                      0x83E09DB8u, 0x83E09DB4u, 0x83E09DC8u, 0x83E09DC4u};
constexpr uint32_t kFrontEndLeft = 0x83E37F59u;
constexpr uint32_t kStreamBytes[] = {0x83C1A2E1u, 0x83C1A2E0u};
constexpr uint32_t kUiFrame = 0x847FAFB8u;
constexpr uint32_t kReplayFlag = 0x83CA6C3Eu, kReplayLatch = 0x83CA2972u;
constexpr uint32_t kMatchBlockWord = 0x83E09CC4u, kMatchBlockSize = 0x2000;
constexpr uint32_t kOwnerUser = 0x83A37C08u, kSecondUser = 0x83A37C0Cu, kActiveUser = 0x83A38770u;
constexpr uint32_t kKeepOwnerInMode2 = 0x83A3876Fu;
constexpr uint32_t kPresenceContext = 0x8001, kPresencePlaying = 5, kPresenceOnline = 2;
constexpr uint32_t kTrainingByte = 0x83CA0BBFu, kTrainingClear = 0x83CA2906u, kSidesFlag = 0x83CA0A92u;
constexpr uint32_t kPadSources[] = {0x83CD5176u, 0x83CD5177u}, kPadCopies[] = {0x83CA6C84u, 0x83CA6C85u};
constexpr uint32_t kSideCount = 0x83C9FFE7u, kMode2Clear = 0x83CA294Eu;
constexpr uint32_t kRuleSolo = 33;
constexpr uint32_t kSidesRunning = 0x83C19C28u;
constexpr uint32_t kDelayTimer = 0x83C132D0u;
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kFightTask = 0x83C13D78u;

// Work RAM fields.
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint32_t kSideMask = 0x3A2, kSoloField = 0x38C, kRoundBytes = 0x2E, kVersusFlag = 0x448;
constexpr uint32_t kRamClearedBytes[] = {0x3A9, 0x3AB, 0x3C9, 0x3AA, 0x398, 0x397, 0x39C};
constexpr uint32_t kRamSetOne = 0x3A3;
// Player record fields.
constexpr uint32_t kPlayerClearedBytes[] = {0x380, 0x3AF, 0x382, 0x3AE, 0x383, 0x3B1, 0x3B6,
                                            0x3C1, 0x3C4, 0x3C5, 0x39D, 0x3A9};
constexpr uint32_t kPlayerClearedWords[] = {0x384, 0x3BC};
// kControl, kControlByte and kActive are also among the fields ResetPlayer clears, so they can
// only be given their start values after it has run.
constexpr uint32_t kControl = 0x380, kControlByte = 0x384, kActive = 0x382, kSide = 0x381, kStateFF = 0x3A3;
constexpr uint32_t kOpponentLink = 0x39E;

void Byte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
void Word(uint8_t* base, uint32_t address, uint32_t v) { vela::Store32(base, GA(address), v); }
uint32_t WordAt(uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }

// Any non-zero state counts, so a user signed in only locally passes as well as one signed in
// online.
bool SignedIn(Caller& call, uint32_t user) { return call(addr::Console_XamUserGetSigninState, {user}) != 0; }
void Presence(Caller& call, uint32_t user, uint32_t value) {
  call(addr::Sdk_SetUserContext, {user, kPresenceContext, value});
}
// Every signed-in user 0..3 but the ones named is shown as playing online.
void OthersOnline(Caller& call, uint32_t first, uint32_t second) {
  // The two exclusions may be the same user, which is how a mode with one local player leaves out
  // a single index.
  for (uint32_t user = 0; user < kUserCount; ++user) {
    if (user != first && user != second && SignedIn(call, user)) Presence(call, user, kPresenceOnline);
  }
}
void CopyPadBytes(uint8_t* base) {
  for (int i = 0; i < 2; ++i) Byte(base, kPadCopies[i], vela::Load8(base, GA(kPadSources[i])));
}

// Expects the owner word to be settled already, since it is read once at the top. Modes 0 to 2
// store the side mask in work RAM, where bit 0 stands for player 1 and bit 1 for player 2; the
// caller reads it back to hand out control.
void SetPresenceAndSides(Caller& call, uint8_t* base, uint8_t mode, uint32_t ram) {
  const uint32_t owner = WordAt(base, kOwnerUser), active = WordAt(base, kActiveUser);
  switch (mode) {
    case 0:
      if (SignedIn(call, active)) Presence(call, active, kPresencePlaying);
      // In mode 0 the caller has just copied the active user into the owner word, so leaving out
      // the owner also leaves out the user shown as playing.
      OthersOnline(call, owner, owner);
      if (vela::Load8(base, GA(kTrainingByte)) != 0) Byte(base, kTrainingClear, 0);
      vela::Store8(base, ram + kSideMask, 1);
      CopyPadBytes(base);
      // This comes after the training test above because it clears the byte which that test reads.
      if (call(addr::RuleFlags_TestBit, {kRuleSolo}) != 0) {
        Byte(base, kSidesFlag, 1);
        Byte(base, kTrainingClear, 0);
        Byte(base, kTrainingByte, 0);
        vela::Store8(base, ram + kSideMask, 1);
        Byte(base, kSidesFlag, vela::Load8(base, ram + kSideMask));
        vela::Store8(base, ram + kSoloField, 0);
      }
      break;
    case 1: {
      const uint32_t second = WordAt(base, kSecondUser);
      if (SignedIn(call, owner)) Presence(call, owner, kPresencePlaying);
      if (SignedIn(call, second)) Presence(call, second, kPresencePlaying);
      OthersOnline(call, owner, second);
      vela::Store8(base, ram + kSideMask, 3);
      Byte(base, kSideCount, 3);
      CopyPadBytes(base);
      break;
    }
    case 2:
      if (SignedIn(call, active)) Presence(call, active, kPresencePlaying);
      OthersOnline(call, owner, owner);
      vela::Store8(base, ram + kSideMask, 1);
      Byte(base, kSideCount, 1);
      Byte(base, kMode2Clear, 0);
      call(addr::NativeSvc_ClearRenderWord);
      break;
    default:  // online: the online set-up has decided the sides
      break;
  }
}

// Clears come first, then the values that are not zero. The opponent link keeps only the low 16
// bits of the other record's address: 0x12348B00 would be stored as 0x8B00.
void ResetPlayer(uint8_t* base, uint32_t player, uint8_t side, uint32_t opponent) {
  for (const uint32_t at : kPlayerClearedWords) vela::Store32(base, player + at, 0);
  for (const uint32_t at : kPlayerClearedBytes) vela::Store8(base, player + at, 0);
  vela::Store8(base, player + kStateFF, 0xFF);
  vela::Store8(base, player + kSide, side);
  vela::Store16(base, player + kOpponentLink, uint16_t(opponent));
}

}  // namespace match_start_detail

// Resets the globals, settles owner and sides for the mode, runs the prepare routines, then sets
// up the work RAM and both player records, and finally names the fight loop as the task's
// continuation. The order matters, as later steps overwrite fields that earlier ones may have
// touched.
PPC_FUNC(Match_StartFight) {
  using namespace match_start_detail;
  Caller call(ctx, base, addr::Match_StartFight);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);

  for (const uint32_t w : kClearedCounters) Word(base, w, 0);
  Word(base, kPresentation, kAfterMatchStart);
  // The netplay callback's command 3 tests this same byte and sends no match status while it is 0.
  Byte(base, kFightPresentation, 0);
  for (const uint32_t w : kResetWords) Word(base, w, 0xFFFFFFFFu);

  // A first-user index past the four settings blocks reads the block its index names, as the game does.
  const uint32_t first_user = WordAt(base, kFirstUser);
  const uint32_t settings = GA(kUserSettings) + kUserSettingsSize * first_user;
  // A whole word is compared with a zero-extended byte, so a settings word above 255 always counts
  // as different and loads the bank.
  if (vela::Load32(base, settings + kSettingsSoundWord) != vela::Load8(base, GA(kSoundOption))) {
    call(addr::SoundBank_LoadCommon);
  }
  call(addr::UI_SetNamedElementScalar);
  for (const uint32_t b : kClearedBytes) Byte(base, b, 0);
  for (const uint32_t w : kClearedWords) Word(base, w, 0);
  held_voices::Release(call, base);

  const uint32_t ram = arc.A(5);
  vela::Store8(base, ram + kRoundBytes, 0);
  Byte(base, kFrontEndLeft, 1);
  for (const uint32_t b : kStreamBytes) Byte(base, b, 0);
  call(addr::StreamThread_StartOnce);
  call(addr::EffectSystem_Clear, {GA(kUiFrame)});
  // The latch is only ever set here; with the flag at 0 it keeps its earlier value.
  if (vela::Load8(base, GA(kReplayFlag)) != 0) Byte(base, kReplayLatch, 1);
  call(addr::Console_memset, {WordAt(base, kMatchBlockWord), 0, kMatchBlockSize});

  const uint8_t mode = vela::Load8(base, GA(kGameMode));
  const bool keeps_owner = mode == 1 || (mode == 2 && vela::Load8(base, GA(kKeepOwnerInMode2)) == 0);
  // An owner word of 0xFFFFFFFF reads as -1 and is replaced in every mode. With owner 2 and active
  // user 0, mode 1 keeps 2, while mode 0 changes it to 0.
  if (int32_t(WordAt(base, kOwnerUser)) < 0 || !keeps_owner) Word(base, kOwnerUser, WordAt(base, kActiveUser));
  SetPresenceAndSides(call, base, mode, ram);

  call(addr::TaskQueue_Reset);
  call(addr::Arcade_RunNativeRoutine);
  // The clears below run after these three calls, so whatever they leave in the cleared fields is
  // lost.
  call(addr::Match_PrepareRound);
  call(addr::Match_PrepareFightA);
  call(addr::Match_PrepareFightB);

  arc.SetDL(0, 0);
  for (uint32_t at = 0; at < 0x18; at += 2) vela::Store16(base, ram + at, 0);
  // The side mask at 0x3A2 is not in this list and must stay out of it, because it is read again
  // below.
  for (const uint32_t at : kRamClearedBytes) vela::Store8(base, ram + at, 0);
  vela::Store8(base, ram + kRamSetOne, 1);

  const uint32_t p1 = ram + kPlayer1, p2 = ram + kPlayer2;
  ResetPlayer(base, p1, 0, p2);
  ResetPlayer(base, p2, 1, p1);
  arc.SetA(0, p1);

  // Read from work RAM and not worked out from the mode, so an online match uses the sides already
  // decided there.
  const uint8_t mask = vela::Load8(base, ram + kSideMask);
  // Mask 1 gives control to player 1 alone and leaves player 2 with the zeros from ResetPlayer;
  // mask 3 gives it to both.
  for (const auto& [bit, player] : {std::pair{1u, p1}, std::pair{2u, p2}}) {
    arc.SetFR(int32_t(mask & bit));
    if ((mask & bit) == 0) continue;
    vela::Store8(base, player + kControl, 2);
    vela::Store8(base, player + kControlByte, 4);
    vela::Store8(base, player + kActive, 1);
  }

  arc.SetFA(0);
  arc.SetFR(int8_t(vela::Load8(base, ram + kVersusFlag)));
  // With the flag at 0, D0, FR and FA all stay 0. Otherwise mask 3 gives D0 = 2, FR = 0, FA = 0,
  // and mask 1 gives D0 = 1, FR = -2, FA = -1.
  if (arc.FR() != 0) {
    arc.SetDL(0, 1);
    const int32_t side_mask = int8_t(mask);
    arc.SetFA(side_mask);
    arc.SetFR(int8_t(uint8_t(mask - 3)));
    // The unsigned comparison detects a borrow in mask - 3: for mask 1, -2 reads as 0xFFFFFFFE,
    // which is above 1.
    arc.SetFA(uint32_t(arc.FR()) > uint32_t(side_mask) ? -1 : 0);
    if (arc.FR() == 0) arc.SetDL(0, 2);
  }

  if (mode == 0) {
    // Both words were cleared near the start, but many routines have run since; this makes them 0
    // when the side routines begin.
    Word(base, 0x83E09DB8u, 0);
    Word(base, 0x83E09DB4u, 0);
    call(addr::Fight_RunSideRoutines);
  } else {
    // The netplay logic step calls Fight_RunSideRoutines while this byte is non-zero, so 0 keeps
    // it from doing so.
    Byte(base, kSidesRunning, 0);
  }
  // The halfword covers 0x83C132D0 and 0x83C132D1 only; the timer byte the netplay step tests, at
  // 0x83C132D2, is untouched.
  vela::Store16(base, GA(kDelayTimer), 0xFF00);
  call(addr::NetMatch_SetLatch);
  Word(base, kCurrentTask, GA(kFightTask));
  // Passes the loop's guest address; the loop is not called directly from here.
  call(addr::Task_SetContinuation, {GA(addr::FightControl_Loop)});
}

}  // namespace guest
