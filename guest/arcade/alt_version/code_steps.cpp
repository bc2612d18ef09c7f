// The steps of a fighter's code sequence at character select: a newly pressed direction moves the step byte
// +0x90 on, a newly pressed closing button chooses the alternative version, its colour and its voice.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/alt_version/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace alt_version_detail {

constexpr uint32_t kStep = 0x90, kChosen = 0x2A5, kSide = 0x381, kInput = 0x390, kInputPrevious = 0x392;
constexpr uint32_t kFighter = 0x39D, kColour = 0x3B1, kVersion = 0x3B6;
constexpr uint32_t kVoices = 0x83A35C14u, kSoundRecords = 0x83C2AEE8u, kSavedA4 = 0x83C1A028u;
constexpr uint32_t kOnlineVoiceRule = 0x83A3876Eu, kLocalSide = 0x847D3A18u;
constexpr uint32_t kSoundRecordBytes = 28;
constexpr uint16_t kDirections = 0x000F, kClosingButtons = 0x0050, kColourButton = 0x0100;
constexpr uint8_t kColourA = 8, kColourB = 9;

// A step on a new press of `bit`, from a stick that held no direction the previous frame.
void StepOnNewPress(uint8_t* base, uint16_t held_mask, uint16_t bit, bool* pressed) {
  Arc arc(base);
  const uint32_t player = arc.A(4);
  arc.SetDW(0, uint16_t(vela::Load16(base, player + kInputPrevious) & held_mask));
  // D0.w and the flags keep the last test made; after the early return below they describe the
  // previous frame's held bits.
  arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
  *pressed = false;
  // One masked bit held last frame refuses the press: with mask 0x0050, 0x0010 before and 0x0050
  // now give no press, though 0x0040 is new.
  if (arc.DW(0) != 0) return;
  arc.SetDW(0, uint16_t(vela::Load16(base, player + kInput) & bit));
  arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
  *pressed = arc.DW(0) != 0;
}

// The family of direction steps: each member tests its own direction bit.
void Select_StepOnNewDirection(uint8_t* base, uint16_t bit) {
  bool pressed = false;
  StepOnNewPress(base, kDirections, bit, &pressed);
  const uint32_t player = Arc(base).A(4);
  // The step grows by 2 because the dispatcher doubles it to index 4-byte handler addresses: step
  // 2 reads offset 4, the second handler. A press without this member's bit leaves the step as it
  // was.
  if (pressed) vela::Store8(base, player + kStep, uint8_t(vela::Load8(base, player + kStep) + 2));
}

}  // namespace alt_version_detail

PPC_FUNC(Select_StepOnNewDir2) { alt_version_detail::Select_StepOnNewDirection(base, 0x0002); }
PPC_FUNC(Select_StepOnNewDir8) { alt_version_detail::Select_StepOnNewDirection(base, 0x0008); }
PPC_FUNC(Select_StepOnNewDir1) { alt_version_detail::Select_StepOnNewDirection(base, 0x0001); }
PPC_FUNC(Select_StepOnNewDir4) { alt_version_detail::Select_StepOnNewDirection(base, 0x0004); }

PPC_FUNC(Select_ConfirmAltVersion) {
  namespace d = alt_version_detail;
  Caller call(ctx, base, addr::Select_ConfirmAltVersion);
  bool pressed = false;
  d::StepOnNewPress(base, d::kClosingButtons, d::kClosingButtons, &pressed);
  if (!pressed) return;
  vela::Store8(base, Arc(base).A(4) + d::kStep, 0);
  call.Tail(addr::Select_ChooseAltVersion);
}

// A4 is the choosing player and A3 the other one. The chosen byte set here makes
// Select_RunAltVersionSequence return early for this player.
PPC_FUNC(Select_ChooseAltVersion) {
  namespace d = alt_version_detail;
  Caller call(ctx, base, addr::Select_ChooseAltVersion);
  Arc arc(base);
  const uint32_t player = arc.A(4), other = arc.A(3);
  vela::Store8(base, player + d::kVersion, 1);
  vela::Store8(base, player + d::kChosen, 1);
  // The colour button counts while it is held; unlike the closing buttons it needs no new press.
  arc.SetDW(0, uint16_t(vela::Load16(base, player + d::kInput) & d::kColourButton));
  arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
  const uint8_t mine = arc.DW(0) != 0 ? d::kColourB : d::kColourA;
  const uint8_t theirs_if_same = mine;
  uint8_t colour = mine;
  // Two alternative versions of one fighter must differ in colour: if the other player already has
  // 8 and this choice gives 8, it becomes 9, and the reverse.
  if (vela::Load8(base, other + d::kVersion) != 0 &&
      vela::Load8(base, other + d::kFighter) == vela::Load8(base, player + d::kFighter) &&
      vela::Load8(base, other + d::kColour) == theirs_if_same) {
    colour = mine == d::kColourB ? d::kColourA : d::kColourB;
  }
  vela::Store8(base, player + d::kColour, colour);
  // A4 is parked in guest memory across the sound calls and read back at the end, so the caller
  // gets its player again.
  vela::Store32(base, GA(d::kSavedA4), player);
  arc.SetDL(1, vela::Load8(base, player + d::kFighter));
  // The table holds 16-bit voice numbers, so fighter 3 reads offset 6; voice 5 then selects the
  // sound record at offset 140.
  arc.SetDW(1, vela::Load16(base, GA(d::kVoices) + 2u * arc.DW(1)));
  call(addr::SoundVoice_Create, {GA(d::kSoundRecords) + d::kSoundRecordBytes * arc.DW(1), 0});
  const uint8_t side = vela::Load8(base, player + d::kSide);
  bool play = true;
  // With the rule byte set and a match running, the voice plays only for the local side; otherwise
  // it plays for both.
  if (vela::Load8(base, GA(d::kOnlineVoiceRule)) != 0 && call(addr::NetMatch_IsRunning) != 0) {
    play = vela::Load32(base, GA(d::kLocalSide)) == (side == 0 ? 0u : 1u);
  }
  if (play) call(side == 0 ? addr::SoundCmd_PlayLeft : addr::SoundCmd_PlayRight);
  arc.SetA(4, vela::Load32(base, GA(d::kSavedA4)));
}

}  // namespace guest
