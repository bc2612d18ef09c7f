// A side's confirm of its fighter with a colour by its button, the hidden extra fighter reached by its code,
// the preview refresh and the confirm sound.
#include "guest/arcade/select/choice.h"
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace confirm_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

// Player fields.
constexpr uint32_t kConfirmCode = 0x80, kConfirmBlocked = 0x81, kCodeState = 0xA0, kCodeCount = 0xA1;
// The code window byte moves from 0 to armed by a code step, to open by a start confirm, and to
// closed when the extra fighter code has finished.
constexpr uint32_t kCodeWindow = 0xA2, kShownFighter = 0xA3, kShownColour = 0xA4;
constexpr uint32_t kConfirmButtons = 0x282, kByte284 = 0x284, kByStart = 0x285, kByte2A5 = 0x2A5, kByte2A6 = 0x2A6;
constexpr uint32_t kSideIndex = 0x381, kPadControlled = 0x382, kButtons = 0x390, kButtonsPrevious = 0x392;
constexpr uint32_t kFighter = 0x39D, kDemoPadControlled = 0x3AE, kColour = 0x3B1, kVersion = 0x3B6;
constexpr uint32_t kExtraFighter = 0x3C1;
constexpr uint16_t kAttackButtons = 0x0770;
// The extra fighter's colours 10 and 11 differ only in bit 0, so an exclusive or with 1 swaps
// them; keep them an even and odd pair.
constexpr uint8_t kStartColour = 6, kSecondRuleColour = 8, kExtraColour = 10, kExtraColourB = 11;
constexpr uint8_t kWindowArmed = 1, kWindowOpen = 2, kWindowClosed = 3, kWindowFrames = 30, kCodeFrames = 60;
constexpr uint8_t kExtraShown = 32, kOnlineShownLimit = 16;
constexpr uint32_t kExtraRule = 13;
// Work RAM fields read in mode 2.
constexpr uint32_t kSystemBits = 0x80, kSystemBitsPrevious = 0x81;
// Guest globals.
constexpr uint32_t kDisplayed = 0x83CA6C9Cu, kMarkers = 0x83CA6C88u, kOnlineStart = 0x83C133D4u;
constexpr uint32_t kCodeSessionLong = 0x83C24DB0u, kSideInput[2] = {0x83CD6300u, 0x83CD639Cu};
constexpr uint32_t kLastColour = 0x83C133ABu, kKeptA4 = 0x83C133D0u, kColourButtons = 0x83A2D178u;

// The attack buttons in the order they are looked at, with the colour each gives.
constexpr struct {
  // The first match wins, so the order settles presses of several buttons at once: 0x0120 gives
  // colour 1, not 3.
  uint16_t bit;
  uint8_t colour;
} kColourOfButton[] = {{0x010, 0}, {0x020, 1}, {0x040, 2}, {0x100, 3}, {0x200, 4}, {0x400, 5}};

bool SecondRules(const uint8_t* base) { return Global8(base, flow::kRuleSet) != 0; }
// Returns a plain global address for Global8 and SetGlobal8, with the side index cut to one bit.
uint32_t DisplayedByte(const uint8_t* base, uint32_t player) {
  return kDisplayed + (vela::Load8(base, player + kSideIndex) & 1);
}

// Under the second rule set the confirmed side plays the extra fighter when its displayed byte says so, and
// its art is set up.
void SecondRuleArt(Caller& call, uint8_t* base, uint32_t player) {
  // Under the first rule set nothing happens here; Select_ExtraFighterCode then does the art
  // set-up for the extra fighter itself.
  if (!SecondRules(base)) return;
  Arc arc(base);
  const uint32_t a6 = arc.A(6);
  arc.SetA(6, player);
  if (Global8(base, DisplayedByte(base, player)) == kExtraShown) {
    // The extra fighter is stored as fighter 0 plus its own flag, and both must be in place before
    // the art set-up runs. A6 holds the player for that call and is put back afterwards.
    vela::Store8(base, player + kFighter, 0);
    vela::Store8(base, player + kExtraFighter, 1);
  }
  call(addr::FighterArt_RunSetup);
  Arc(base).SetA(6, a6);
}

// The start bits of this frame: bit 4 for side 0, bit 5 for side 1.
uint8_t StartBits(uint8_t* base) {
  const uint8_t mode = flow::GameMode(base);
  if (mode == 2) {
    const WorkRam ram(base);
    // Bits set now but not in the previous byte, so a held start counts once.
    return uint8_t(~ram.U8(kSystemBitsPrevious) & ram.U8(kSystemBits));
  }
  // Side 0 is looked at first, and its request ends the search, so side 1's is taken only when
  // side 0 has none. Online, a requesting side whose displayed byte is 16 or more makes the whole
  // result 0 and sets no latch.
  for (unsigned side = 0; side < 2; ++side) {
    if ((Global32(base, kSideInput[side]) & 0x8000) == 0) continue;
    if (mode == flow::kOnlineMode && Global8(base, kDisplayed + side) >= kOnlineShownLimit) return 0;
    SetGlobal8(base, kOnlineStart + side, 1);
    return side ? 32 : 16;
  }
  return 0;
}

// How a side may confirm this frame: not at all, by its start bit (the word +0x282 takes D1.w) or by an
// attack button.
enum class ConfirmPath { kNone, kStart, kButtons };

ConfirmPath ReleasePath(uint8_t* base, uint32_t p) {
  Arc arc(base);
  const uint8_t side = vela::Load8(base, p + kSideIndex);
  if (vela::Load8(base, p + kConfirmBlocked) != 0) return ConfirmPath::kNone;
  // StartBits must run before the latches are tested, because it sets them: an online request then
  // confirms in the same call. A set latch keeps giving the start path on later calls, as nothing
  // here clears it.
  const uint8_t start = StartBits(base);
  if (flow::GameMode(base) == flow::kOnlineMode &&
      ((Global8(base, kOnlineStart) != 0 && side == 0) || (Global8(base, kOnlineStart + 1) != 0 && side == 1))) {
    return ConfirmPath::kStart;  // D1.w as the caller left it
  }
  // D1 serves twice: its low byte selects this side's start bit, and CheckConfirm later stores its
  // word as the confirm buttons. Side 1 tests 32, so a result of 16 from side 0 leaves it on the
  // button path.
  arc.SetDW(1, side != 0 ? 32 : 16);
  return (start & arc.DB(1)) != 0 ? ConfirmPath::kStart : ConfirmPath::kButtons;
}

// The Title Update's choice step keeps no latch bytes: a side record's request bit confirms at once for the
// player of that side, in every cursor slot; the work RAM's start bits are read in every mode and, outside
// mode 2, tested against D1 as the caller left it; the confirm block holds only in mode 2, and only the attack
// buttons can confirm then.
ConfirmPath TitleUpdatePath(uint8_t* base, uint32_t p) {
  Arc arc(base);
  const WorkRam ram(base);
  const uint8_t side = vela::Load8(base, p + kSideIndex);
  const uint8_t start = uint8_t(~ram.U8(kSystemBitsPrevious) & ram.U8(kSystemBits));
  if (flow::GameMode(base) == 2) {
    // Unlike the release path, a blocked player still goes on to the attack buttons; only the
    // start bit is ignored.
    if (vela::Load8(base, p + kConfirmBlocked) != 0) return ConfirmPath::kButtons;
    arc.SetDW(1, side == 0 ? 16 : 32);
  } else if (((Global32(base, kSideInput[0]) & 0x8000) != 0 && side == 0) ||
             ((Global32(base, kSideInput[1]) & 0x8000) != 0 && side == 1)) {
    return ConfirmPath::kStart;
  }
  return (start & arc.DB(1)) != 0 ? ConfirmPath::kStart : ConfirmPath::kButtons;
}

// Works on the player in A4. False leaves the player's confirm fields untouched; true means
// colour, confirm buttons and the start flag have been written, with the remaining bytes reset at
// the end.
bool CheckConfirm(Caller& call, uint8_t* base, arcade::select::ChoiceRules rules) {
  Arc arc(base);
  const uint32_t p = arc.A(4);
  auto p8 = [&](uint32_t f) { return vela::Load8(base, p + f); };
  auto set8 = [&](uint32_t f, uint8_t v) { vela::Store8(base, p + f, v); };
  const ConfirmPath path =
      rules == arcade::select::ChoiceRules::TitleUpdate ? TitleUpdatePath(base, p) : ReleasePath(base, p);
  if (path == ConfirmPath::kNone) return false;
  if (path == ConfirmPath::kStart) {
    // Only a start confirm opens the code window, and only if the byte is non-zero. The count
    // restarts at 0 because the code steps use the same byte for their 60 frames.
    if (p8(kCodeWindow) != 0) {
      set8(kCodeWindow, kWindowOpen);
      set8(kCodeCount, 0);
    }
    set8(kByStart, 1);
    vela::Store16(base, p + kConfirmButtons, Arc(base).DW(1));
    set8(kColour, kStartColour);
    SecondRuleArt(call, base, p);
  } else {
    const uint16_t presses = uint16_t(~vela::Load16(base, p + kButtonsPrevious) & vela::Load16(base, p + kButtons));
    // This return comes before the art set-up, so a frame without a new attack press changes
    // nothing.
    if ((presses & kAttackButtons) == 0) return false;
    SecondRuleArt(call, base, p);
    const bool second = SecondRules(base);
    // The base colour belongs to button 0x010, whose table colour 0 is skipped in the loop below.
    // That button therefore gives 0 under the first rules and 8 under the second, while the others
    // give 1 to 5 under both.
    set8(kColour, second ? kSecondRuleColour : 0);
    for (const auto& b : kColourOfButton) {
      if ((presses & b.bit) == 0) continue;
      if (b.colour != 0) set8(kColour, b.colour);
      break;
    }
    // Colour 8 shares entry 0 of the button table. Entries are words, so colour 3 reads at offset
    // 6.
    const uint8_t index = second && p8(kColour) == kSecondRuleColour ? 0 : p8(kColour);
    vela::Store16(base, p + kConfirmButtons, vela::Load16(base, GA(kColourButtons) + 2u * index));
    set8(kByStart, 0);
  }
  set8(kByte284, 0);
  set8(kConfirmCode, 0x44);
  set8(kByte2A5, 0);
  set8(kByte2A6, 0);
  return true;
}

// A code-entry state: the cursor rests on the watched fighter for 60 frames in a row.
struct CodeStep {
  // A step watching a single fighter names it twice; the step with two accepts either. `arms`
  // marks the step whose completion also arms the code window.
  uint32_t self;
  uint8_t fighter, second_fighter;
  bool arms;
};
constexpr CodeStep kCodeFighter3{addr::Select_CodeStepFighter3, 3, 3, false};
constexpr CodeStep kCodeFighter12{addr::Select_CodeStepFighter12, 12, 12, false};
constexpr CodeStep kCodeFighter0Or4{addr::Select_CodeStepFighter0Or4, 0, 4, true};

// Counts calls in a row with a watched fighter under the cursor. The 60th adds 2 to the code state
// and clears the count; any other fighter clears the count but keeps the state. Moving between
// fighters 0 and 4 does not break the run, as both match the same step.
void RunCodeStep(uint8_t* base, const CodeStep& step) {
  const uint32_t p = Arc(base).A(4);
  const uint8_t fighter = vela::Load8(base, p + kFighter);
  if (fighter == step.fighter || fighter == step.second_fighter) {
    const uint8_t count = uint8_t(vela::Load8(base, p + kCodeCount) + 1);
    vela::Store8(base, p + kCodeCount, count);
    // This return keeps the count for the next call; falling through would reset it.
    if (count != kCodeFrames) return;
    vela::Store8(base, p + kCodeState, uint8_t(vela::Load8(base, p + kCodeState) + 2));
    if (step.arms) vela::Store8(base, p + kCodeWindow, kWindowArmed);
  }
  vela::Store8(base, p + kCodeCount, 0);
}

}  // namespace confirm_detail

void arcade::select::RunChoiceStep(Caller& call, uint8_t* base, ChoiceRules rules) {
  const bool confirmed = confirm_detail::CheckConfirm(call, base, rules);
  Arc arc(base);
  // The result is written last, after the calls inside the check, so they cannot overwrite it.
  arcade::ReturnCondition(arc, 0, confirmed);
}

PPC_FUNC(Select_CheckConfirm) {
  Caller call(ctx, base, addr::Select_CheckConfirm);
  StackFrame<0x60> frame(ctx, base);
  arcade::select::RunChoiceStep(call, base, arcade::select::ChoiceRules::Release);
}

// Takes the player in A4 and the opponent in A3. Under the second rules the displayed byte alone
// selects the extra fighter; under the first, the three buttons 0x0070 must be held together while
// the window is open. The early returns leave the window as it is, so the code can be tried again
// next frame.
PPC_FUNC(Select_ExtraFighterCode) {
  using namespace confirm_detail;
  Caller call(ctx, base, addr::Select_ExtraFighterCode);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t p = arc.A(4), other = arc.A(3);
  auto p8 = [&](uint32_t f) { return vela::Load8(base, p + f); };
  auto set8 = [&](uint32_t f, uint8_t v) { vela::Store8(base, p + f, v); };
  const bool second = SecondRules(base);
  if (flow::GameMode(base) == flow::kOnlineMode && !second && Global32(base, kCodeSessionLong) == 0) return;
  bool selected = false;
  uint8_t marker = 0;
  if (second) {
    if (Global8(base, DisplayedByte(base, p)) != kExtraShown) return;
    marker = 0xFF;
    selected = true;
  } else {
    if ((p8(kFighter) != 0 && p8(kFighter) != 4) || p8(kCodeWindow) != kWindowOpen) return;
    set8(kCodeCount, uint8_t(p8(kCodeCount) + 1));
    // Counts 1 to 29 test the buttons. Count 30 skips the test and falls through with nothing
    // selected, which closes the window.
    if (p8(kCodeCount) != kWindowFrames) {
      const uint16_t held = vela::Load16(base, p + kButtons);
      if ((held & 0x0070) != 0x0070) return;
      arc.SetDW(0, held);
      selected = true;
    }
  }
  if (selected) {
    SetGlobal8(base, kMarkers + (p8(kSideIndex) & 1), marker);
    // Reads held buttons, not new presses: any of 0x0700 gives colour 11, otherwise 10.
    set8(kColour, (vela::Load16(base, p + kButtons) & 0x0700) != 0 ? kExtraColourB : kExtraColour);
    set8(kExtraFighter, 1);
    set8(kFighter, 0);
    set8(kVersion, 0);
    // Under the second rules the confirm has already run the art set-up through SecondRuleArt.
    if (!second) {
      const uint32_t a6 = arc.A(6);
      arc.SetA(6, p);
      call(addr::FighterArt_RunSetup);
      Arc(base).SetA(6, a6);
    }
    const bool other_takes_part =
        (vela::Load8(base, other + kPadControlled) | vela::Load8(base, other + kDemoPadControlled)) != 0;
    if (other_takes_part && vela::Load8(base, other + kExtraFighter) != 0) {
      // When both sides have the extra fighter, rule 13 turns colour 10 into 11 without looking at
      // the opponent's colour. Without the rule only equal colours are changed, 10 to 11 or 11 to
      // 10.
      if (call(addr::RuleFlags_TestBit, {kExtraRule}) != 0) {
        if (p8(kColour) == kExtraColour) {
          set8(kColour, kExtraColourB);
          SetGlobal8(base, DisplayedByte(base, p), kExtraShown);
        }
      } else if (vela::Load8(base, other + kColour) == p8(kColour)) {
        set8(kColour, p8(kColour) ^ 1);
      }
    }
  }
  // Reached both after a selection and after the window runs out; sides 0 and 1 pass 2 and 3.
  call(addr::FighterArt_PatchSelect, {p8(kSideIndex) + 2u});
  set8(kCodeWindow, kWindowClosed);
}

// Jumps straight to state 10 with the window armed, with no fighter check or 60-frame wait.
PPC_FUNC(Select_CodeStepArm) {
  using namespace confirm_detail;
  const uint32_t p = Arc(base).A(4);
  vela::Store8(base, p + kCodeState, 10);
  vela::Store8(base, p + kCodeCount, 0);
  vela::Store8(base, p + kCodeWindow, kWindowArmed);
}

PPC_FUNC(Select_CodeStepFighter3) { confirm_detail::RunCodeStep(base, confirm_detail::kCodeFighter3); }
PPC_FUNC(Select_CodeStepFighter12) { confirm_detail::RunCodeStep(base, confirm_detail::kCodeFighter12); }
PPC_FUNC(Select_CodeStepFighter0Or4) { confirm_detail::RunCodeStep(base, confirm_detail::kCodeFighter0Or4); }

PPC_FUNC(Select_RefreshPreview) {
  using namespace confirm_detail;
  Caller call(ctx, base, addr::Select_RefreshPreview);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t p = Arc(base).A(4);
  Arc(base).SetDW(0, vela::Load8(base, p + kSideIndex) == 0 ? 23 : 24);
  call(addr::Grid_SelectSourceShifted);
  // A4 is read again after the call, and the rest works on the player it holds now, not on the
  // earlier one.
  const uint32_t q = Arc(base).A(4);
  // The last colour is stored even when the preview is unchanged and the routine returns below.
  SetGlobal8(base, kLastColour, vela::Load8(base, q + kColour));
  if (vela::Load8(base, q + kFighter) == vela::Load8(base, q + kShownFighter) &&
      vela::Load8(base, q + kColour) == vela::Load8(base, q + kShownColour))
    return;
  // The shown pair is updated before drawing, so later calls return early until the fighter or
  // colour changes.
  vela::Store8(base, q + kShownFighter, vela::Load8(base, q + kFighter));
  vela::Store8(base, q + kShownColour, vela::Load8(base, q + kColour));
  Arc(base).SetDB(0, vela::Load8(base, q + kSideIndex));
  call(addr::NamePlate_DrawBySide);
}

PPC_FUNC(Select_PlayConfirmSound) {
  using namespace confirm_detail;
  Caller call(ctx, base, addr::Select_PlayConfirmSound);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t p = Arc(base).A(4);
  // The player address waits in a global while the sound routine runs, and A4 is restored from it,
  // so callers can go on using A4.
  SetGlobal32(base, kKeptA4, p);
  Arc(base).SetDW(1, 0x43);
  call(vela::Load8(base, p + kSideIndex) != 0 ? addr::SoundCmd_PlayRight : addr::SoundCmd_PlayLeft);
  Arc(base).SetA(4, Global32(base, kKeptA4));
}

}  // namespace guest
