// The side set-up at the start of the character select, and the join of a second player during the
// select or a fight: each side that takes part gets its fighter, its colour and its flags.
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace side_setup_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

// Player fields.
constexpr uint32_t kClashRule = 0x380, kSideIndex = 0x381, kPadControlled = 0x382, kFighter = 0x39D;
constexpr uint32_t kKeptFighter = 0x3A3, kResume = 0x3A9, kDemoPadControlled = 0x3AE, kColour = 0x3B1;
constexpr uint32_t kKeptColour = 0x3B2, kVersion = 0x3B6, kStreak = 0x3BC, kExtraFighter = 0x3C1;
constexpr uint32_t kStreakMark = 0x3C4, kChoiceDone = 0x3C5, kKeepOther = 0x3C6;
// Work RAM fields.
constexpr uint32_t kFrameCounter = 0x1C, kParticipants = 0x3A2, kMarkOn = 0x3F9, kMarkSide = 0x3FA;
constexpr uint32_t kStageNumber = 0x480, kStartPresses = 0x490, kByte503 = 0x503;
constexpr uint32_t kJoinWord = 0x5C64, kTimeUp = 0x5C66, kJoinedSides = 0x5C67, kConfirmBlock = 0x5C6B;
// Guest globals.
constexpr uint32_t kDisplayed = 0x83CA6C9Cu, kExtraChoice = 0x83C133A8u;
constexpr uint32_t kLobbyFighter = 0x83CD628Cu, kOverride = 0x83C133C4u;
constexpr uint32_t kSeedWord = 0x83BEA670u, kSeedText = 0x820064F4u, kSeedLine = 531;
// The defaults differ, so two sides that both start from them do not clash.
constexpr uint8_t kDefaultFighter[2] = {0, 4};
constexpr uint8_t kRegularColours = 8, kSecondRuleColour = 8, kExtraShown = 32, kExtraFighterId = 16;
constexpr uint16_t kMarkStage = 8;

// A side takes part if either flag is set, because Match_RunStartTask moves the live flag to the
// demonstration one during a demonstration. The result is the OR of the raw bytes, not a plain 0
// or 1.
uint8_t Taking(const WorkRam& ram, uint32_t p) {
  return uint8_t(ram.U8(p + kPadControlled) | ram.U8(p + kDemoPadControlled));
}
// Only colours 0 to 7 are carried over. Colour 8, which the second rule set hands out, falls back
// to 0.
uint8_t KeptColour(const WorkRam& ram, uint32_t p) {
  const uint8_t k = ram.U8(p + kKeptColour);
  return k >= kRegularColours ? 0 : k;
}
void StartSide(const WorkRam& ram, uint32_t p, uint8_t fighter, uint8_t colour) {
  ram.Set8(p + kFighter, fighter);
  ram.Set8(p + kColour, colour);
  ram.Set8(p + kVersion, 0);
  ram.Set8(p + kExtraFighter, 0);
}
bool MarkApplies(uint8_t* base, const WorkRam& ram) {
  return flow::GameMode(base) == 0 && ram.U16(kStageNumber) == kMarkStage;
}

// Runs when just one side pressed start: J is that side and O the other. J gets its default or
// kept fighter, shifted in colour if it would look like O, and the press is then moved to
// kJoinedSides and used up.
void OneSideStarts(uint8_t* base, const WorkRam& ram) {
  const unsigned j = (ram.U8(kStartPresses) & 1) != 0 ? 0 : 1;
  const uint32_t J = SideOffset(j), O = SideOffset(1 - j);
  uint8_t fighter = kDefaultFighter[j], colour = 0;
  ram.Set8(O + kChoiceDone, 0);
  ram.Set8(J + kChoiceDone, 0);
  if (Taking(ram, O) != 0) {
    // J's choice flag is set only when the other side is already taking part; a lone player keeps
    // the 0 written above.
    ram.Set8(J + kChoiceDone, 1);
    if (flow::GameMode(base) == 0) {
      // A non-zero byte here ends O's streak; with 0 the streak goes on.
      if (ram.U8(O + kKeepOther) != 0) {
        ram.Set32(O + kStreak, 0);
        ram.Set8(O + kStreakMark, 0);
      }
      if (ram.U16(kStageNumber) == kMarkStage) {
        ram.Set8(kMarkOn, 1);
        ram.Set8(kMarkSide, ram.U8(J + kSideIndex));
      }
    }
  }
  if (ram.U8(J + kResume) != 0) {
    // The kept choice is used once: clearing the flag makes a later start fall back to the default
    // fighter.
    ram.Set8(J + kResume, 0);
    fighter = ram.U8(J + kKeptFighter);
    colour = KeptColour(ram, J);
  }
  // Applies only when O's clash byte is set. The same fighter in the same colour moves J to the
  // next of eight colours, so 2 becomes 3 and 7 wraps to 0.
  if (ram.U8(O + kClashRule) != 0 && ram.U8(O + kFighter) == fighter && ram.U8(O + kColour) == colour)
    colour = uint8_t((colour + 1) & 7);
  StartSide(ram, J, fighter, colour);
  ram.Set8(J + kPadControlled, 1);
  ram.Set8(kJoinedSides, ram.U8(kStartPresses));
  ram.Set8(kStartPresses, 0);
}

// Runs when both sides pressed start. If both have a kept choice, both are restored; otherwise one
// side takes its kept fighter and the other its default. The participation test must come before
// the pad flags are set at the end, or it would always be true.
void BothSidesStart(uint8_t* base, const WorkRam& ram) {
  ram.Set8(kSide1 + kStreak, 0);
  ram.Set8(kSide1 + kStreakMark, 0);
  ram.Set8(kSide2 + kStreak, 0);
  ram.Set8(kSide1 + kChoiceDone, 1);
  const bool both_take_part = (Taking(ram, kSide1) & Taking(ram, kSide2)) != 0;
  if (ram.U8(kSide1 + kResume) != 0 && ram.U8(kSide2 + kResume) != 0) {
    if (both_take_part && MarkApplies(base, ram)) {
      ram.Set8(kMarkOn, 1);
      ram.Set8(kMarkSide, 0);
    }
    ram.Set8(kJoinedSides, 1);
    ram.Set8(kStartPresses, 0);
    const uint8_t k0 = KeptColour(ram, kSide1), k1 = KeptColour(ram, kSide2);
    StartSide(ram, kSide1, ram.U8(kSide1 + kKeptFighter), k0);
    StartSide(ram, kSide2, ram.U8(kSide2 + kKeptFighter), k1);
    // Here it is side 2 that gives way, whatever the clash byte says: two kept colours of 7 leave
    // side 1 on 7 and side 2 on 0.
    if (ram.U8(kSide1 + kFighter) == ram.U8(kSide2 + kFighter) && k1 == k0)
      ram.Set8(kSide2 + kColour, uint8_t((k1 + 1) & 7));
  } else {
    // R is side 1 if it has a kept choice and side 2 otherwise, so side 2 also takes this role
    // when neither side has one. N is the side that starts from its default.
    const unsigned r = ram.U8(kSide1 + kResume) != 0 ? 0 : 1;
    const uint32_t R = SideOffset(r), N = SideOffset(1 - r);
    const uint8_t fighter = kDefaultFighter[1 - r];
    if (both_take_part && MarkApplies(base, ram)) {
      ram.Set8(kMarkOn, 1);
      ram.Set8(kMarkSide, ram.U8(N + kSideIndex));
    }
    ram.Set8(R + kFighter, ram.U8(R + kKeptFighter));
    ram.Set8(R + kColour, KeptColour(ram, R));
    // N takes colour 0 unless R already has the same fighter in colour 0, in which case it takes
    // 1.
    const uint8_t colour = fighter == ram.U8(R + kFighter) && ram.U8(R + kColour) == 0 ? 1 : 0;
    StartSide(ram, N, fighter, colour);
    // N's press is removed before the rest is recorded as joined: with presses 3 and N's index 1,
    // the bit is 2 and 1 remains.
    const uint8_t bit = uint8_t(1u << (ram.U8(N + kSideIndex) & 7));
    ram.Set8(kStartPresses, uint8_t(ram.U8(kStartPresses) & ~bit));
    ram.Set8(kJoinedSides, ram.U8(kStartPresses));
    ram.Set8(kStartPresses, 0);
  }
  ram.Set8(kSide1 + kPadControlled, 1);
  ram.Set8(kSide2 + kPadControlled, 1);
}

// Used when nobody pressed start. Only sides under pad control are reset, and the others keep
// their fields and their displayed byte.
void ResetPlayerSides(uint8_t* base, const WorkRam& ram) {
  const bool second_rules = Global8(base, flow::kRuleSet) != 0;
  for (unsigned side = 0; side < 2; ++side) {
    const uint32_t p = SideOffset(side);
    if (ram.U8(p + kPadControlled) == 0) continue;
    StartSide(ram, p, kDefaultFighter[side], second_rules ? kSecondRuleColour : 0);
    ram.Set8(p + kStreak, 0);
    ram.Set8(p + kStreakMark, 0);
    SetGlobal8(base, kDisplayed + side, ram.U8(p + kFighter));
  }
  // When both sides are under pad control, only side 2 gets the choice flag.
  if (ram.U8(kSide2 + kPadControlled) != 0 && ram.U8(kSide1 + kPadControlled) != 0) ram.Set8(kSide2 + kChoiceDone, 1);
}

}  // namespace side_setup_detail

PPC_FUNC(Select_SetUpSides) {
  using namespace side_setup_detail;
  Caller call(ctx, base, addr::Select_SetUpSides);
  StackFrame<0x60> frame(ctx, base);
  // Advanced before any return, so every path through this routine moves the sub-stage on.
  WorkRam(base).Set8(kSelectSubStage, uint8_t(WorkRam(base).U8(kSelectSubStage) + 2));
  if (flow::GameMode(base) == flow::kOnlineMode) {
    // The seed word is signed and is widened to 64 bits before the call. The frame counter is
    // zeroed in the same step, so online play begins with both set anew.
    const int16_t seed = int16_t(vela::Load16(base, GA(kSeedWord)));
    call(addr::ArcadeRandom_Seed, {uint64_t(int64_t(seed)), GA(kSeedText), kSeedLine});
    WorkRam(base).Set16(kFrameCounter, 0);
  }
  const uint8_t presses = WorkRam(base).U8(kStartPresses);
  // ResetPlayerSides writes the displayed bytes itself, so this path can leave before the code
  // that copies them below.
  if (presses == 0) {
    const WorkRam ram(base);
    ResetPlayerSides(base, ram);
    if (ram.U8(kParticipants) == 3) {
      ram.Set8(kByte503, 1);
      Arc(base).SetDL(1, 0);
      call(addr::Arcade_NoOpB);
      Arc(base).SetDL(1, 1);
      call(addr::Arcade_NoOpB);
    }
    return;
  }
  if (flow::GameMode(base) == 0) {
    // A side already under pad control that did not press start gets its own patch, 10 for side 1
    // and 11 for side 2. This must precede the start routines, which clear the presses and set pad
    // flags.
    if ((presses & 1) == 0 && WorkRam(base).U8(kSide1 + kPadControlled) != 0) call(addr::FighterArt_PatchSelect, {10});
    if ((presses & 2) == 0 && WorkRam(base).U8(kSide2 + kPadControlled) != 0) call(addr::FighterArt_PatchSelect, {11});
  }
  const WorkRam ram(base);
  if (presses != 3) OneSideStarts(base, ram); else BothSidesStart(base, ram);
  SetGlobal8(base, kDisplayed, ram.U8(kSide1 + kFighter));
  SetGlobal8(base, kDisplayed + 1, ram.U8(kSide2 + kFighter));
  // Under the second rule set a non-zero extra choice replaces only the displayed number with 32;
  // the player's fighter field stays as set.
  if (Global8(base, flow::kRuleSet) != 0) {
    if (Global8(base, kExtraChoice) != 0) SetGlobal8(base, kDisplayed, kExtraShown);
    if (Global8(base, kExtraChoice + 1) != 0) SetGlobal8(base, kDisplayed + 1, kExtraShown);
  }
}

// Handles a join while the other side is already there. It follows the same course as
// OneSideStarts, but ends both streaks, always sets the choice flag and restarts the select timer.
// With no press waiting it changes nothing.
PPC_FUNC(Select_JoinChallenger) {
  using namespace side_setup_detail;
  Caller call(ctx, base, addr::Select_JoinChallenger);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  if (ram.U8(kStartPresses) == 0) return;
  ram.Set8(kConfirmBlock, 4);
  const unsigned j = (ram.U8(kStartPresses) & 1) != 0 ? 0 : 1;
  const uint32_t J = SideOffset(j), O = SideOffset(1 - j);
  uint8_t fighter = kDefaultFighter[j], colour = 0;
  for (const uint32_t p : {J, O}) {
    ram.Set32(p + kStreak, 0);
    ram.Set8(p + kStreakMark, 0);
  }
  if (ram.U8(J + kResume) != 0) {
    ram.Set8(J + kResume, 0);
    fighter = ram.U8(J + kKeptFighter);
    colour = ram.U8(J + kKeptColour);
  }
  // The check comes after the kept choice is restored, so it compares the final pair: fighter 4 in
  // colour 2 against the same gives the joining side colour 3.
  if (ram.U8(O + kFighter) == fighter && ram.U8(O + kColour) == colour) colour = uint8_t((colour + 1) & 7);
  StartSide(ram, J, fighter, colour);
  ram.Set8(J + kPadControlled, 1);
  ram.Set8(J + kChoiceDone, 1);
  // With the press consumed, a second call returns at the top, so one press joins one side once.
  ram.Set8(kStartPresses, 0);
  ram.Set8(kTimeUp, 0);
  // This word covers the two bytes that the screen entry uses for frames and seconds, so one write
  // restarts the whole time limit.
  ram.Set16(kJoinWord, 0x253C);
  // The side index names one of the two displayed bytes.
  const unsigned side = ram.U8(J + kSideIndex) & 1;
  SetGlobal8(base, kDisplayed + side, ram.U8(J + kFighter));
  // In mode 2 the lobby's fighter replaces the one chosen above, and either number of the extra
  // fighter, 16 or 32, becomes 0. This path returns without playing the join sounds.
  if (flow::GameMode(base) == 2) {
    uint8_t lobby = Global8(base, kLobbyFighter + side);
    if (lobby == kExtraFighterId || lobby == kExtraShown) lobby = 0;
    SetGlobal8(base, kDisplayed + side, lobby);
    ram.Set8(J + kFighter, lobby);
    // The override changes only the displayed byte here, while in Select_Begin it also goes into
    // the player's fighter field.
    if (const uint8_t override = Global8(base, kOverride + side); override != 0)
      SetGlobal8(base, kDisplayed + side, override);
    return;
  }
  Arc(base).SetDW(1, 0x38);
  call(ram.U8(J + kSideIndex) != 0 ? addr::SoundCmd_PlayRight : addr::SoundCmd_PlayLeft);
  Arc(base).SetDW(0, 0xD3);
  call(addr::SoundCmd_PlayVoice5000);
}

}  // namespace guest
