// The arcade program's game-start service that the game natives call after a training-dummy setting changes,
// and the per-frame control of the dummy: which player object is local (A6) and which is controlled (A4), the
// inputs the controlled one holds, its recovery, its refills and the combo counters. The control is one engine
// with a member per image (dummy_control.h).
#include <cstdint>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/dummy_control.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace dummy_control_detail {

// DummySettings, which game mode 2 knows as Mode2ControlRecord.
constexpr uint32_t kSettings = 0x83CD5128u;
// These fields are single bytes, except kCombo and kBestCombo, which are 16-bit words.
constexpr uint32_t kMode = 0x04, kRecovery = 0x05, kRecoveryCountdown = 0x0A, kHitCounter = 0x10;
constexpr uint32_t kRefillCountdown = 0x11, kCombo = 0x14, kBestCombo = 0x16, kMirroredFlag = 0x18;
constexpr uint8_t kModeSignIn = 0, kModeHoldFirst = 1, kModeHoldLast = 3, kModeAlternative = 4;
// The two hold values are modes inside the range 1 to 3, so mode 1 is handled like them but holds
// no button. kRecoveryEveryFrame is a value of the recovery byte, not a mode.
constexpr uint8_t kHoldDown = 2, kHoldBack = 3, kRecoveryEveryFrame = 2;
constexpr uint8_t kRecoveryFrames = 30, kRefillFrames = 60;
constexpr int16_t kBestComboLimit = 99;

// Globals: the local-side byte (Mode2MainSide), the flag word (Mode2FlagWord), the controller port of each
// side (PlayerPortTable) and the active user's port (ActiveUserIndex).
constexpr uint32_t kLocalSide = 0x83CA294Eu;
constexpr uint32_t kDummyFlags = 0x83CA6CA0u;
constexpr uint32_t kFlagMirrored = 0x01, kFlagRecovery = 0x02;
// One word for each side, four bytes apart, holding the user who has that side or kNoUser.
constexpr uint32_t kSignInWords = 0x83A37C08u, kSignedInUser = 0x83A38770u;
constexpr uint32_t kNoUser = 0xFFFFFFFFu;
constexpr uint32_t kRecoveryMoves = 0x83A37378u;
constexpr uint32_t kSceneTrees[] = {0x847FAFB8u, 0x83E37FD8u};

// ArcadePlayer fields.
constexpr uint32_t kState = 0x02, kRefill = 0x2C, kRefillPair = 0x2E, kFrame = 0x1C, kPose = 0x55;
constexpr uint32_t kGuardByte = 0x63, kComboByte = 0x1F4, kRule = 0x382, kButtons = 0x390, kStick = 0x3A4;
constexpr uint32_t kAltVersion = 0x3B6;
constexpr uint16_t kStateStand = 0x0208, kStateHit = 0x020E, kStateGuard = 0x0214;
constexpr uint8_t kHitPoseA = 6, kHitPoseB = 8;
constexpr uint16_t kRefillFull = 144;
constexpr uint16_t kButtonHoldA = 0x0004, kButtonHoldB = 0x0008;
// AnimFrame fields.
constexpr uint32_t kFrameFlag = 0x12, kFrameMove = 0x17;

// Work RAM fields of the game-start state.
struct WordValue {
  uint32_t at;
  uint16_t value;
};
// With the three longs below, these words set the 24 bytes from 0x00 to 0x17 of work RAM without a
// gap.
constexpr WordValue kStartWords[] = {{0x00, 2}, {0x02, 0}, {0x04, 4}, {0x06, 0}, {0x08, 16}, {0x0A, 0}};
constexpr uint32_t kStartLongs[] = {0x0C, 0x10, 0x14};
constexpr uint32_t kStartBytes[] = {0x50B, 0x2E};

uint32_t WorkRam(const uint8_t* base) { return guest_values::Word(base, arcade::work_ram::kBaseWord); }
uint32_t Player(const uint8_t* base, uint32_t side) {
  return WorkRam(base) + arcade::work_ram::kPlayerSide0 + side * arcade::work_ram::kPlayerSize;
}

// Changes only the given bit: clearing kFlagRecovery in a word of 3 leaves 1, the mirrored flag.
void SetFlag(uint8_t* base, uint32_t flag, bool on) {
  const uint32_t word = guest_values::Word(base, kDummyFlags);
  guest_values::SetWord(base, kDummyFlags, on ? word | flag : word & ~flag);
}
void OrButtons(uint8_t* base, uint32_t player, uint16_t bits) {
  vela::Store16(base, player + kButtons, uint16_t(vela::Load16(base, player + kButtons) | bits));
}
// The two values must be compared before either is written. If they were equal, both become 144;
// if they differed, say 100 and 120, the first becomes 144 and its pair 0.
void Refill(uint8_t* base, uint32_t player) {
  const bool same = vela::Load16(base, player + kRefill) == vela::Load16(base, player + kRefillPair);
  vela::Store16(base, player + kRefillPair, same ? kRefillFull : 0);
  vela::Store16(base, player + kRefill, kRefillFull);
}

}  // namespace dummy_control_detail

// Takes the settings in r3 and the controlled player from A4. It only adds buttons, so the caller
// clears them first, as Update does.
PPC_FUNC(DummyControl_HoldInput) {
  namespace d = dummy_control_detail;
  const uint32_t settings = ctx.r3.u32, controlled = Arc(base).A(4);
  const uint8_t mode = vela::Load8(base, settings + d::kMode);
  if (mode == d::kHoldDown) d::OrButtons(base, controlled, d::kButtonHoldA);
  if (mode == d::kHoldBack) d::OrButtons(base, controlled, d::kButtonHoldB);
}

PPC_FUNC(DummyControl_UpdateRecovery) {
  namespace d = dummy_control_detail;
  Arc arc(base);
  const uint32_t settings = ctx.r3.u32, controlled = arc.A(4);
  // Cleared first, so that the flag is off when recovery is 0 and is otherwise decided afresh on
  // each call.
  d::SetFlag(base, d::kFlagRecovery, false);
  const uint8_t recovery = vela::Load8(base, settings + d::kRecovery);
  if (recovery == 0) return;
  const uint8_t countdown = vela::Load8(base, settings + d::kRecoveryCountdown);
  if (countdown != 0) {
    vela::Store8(base, settings + d::kRecoveryCountdown, uint8_t(countdown - 1));
    d::SetFlag(base, d::kFlagRecovery, true);
  }
  if (recovery == d::kRecoveryEveryFrame) d::SetFlag(base, d::kFlagRecovery, true);
  const uint16_t state = vela::Load16(base, controlled + d::kState);
  // Comes after the decrement, so a hit or a running combo restarts the count at 30. Once these
  // stop, the flag stays on for 30 more calls, while the countdown reads 30 down to 1.
  if (vela::Load8(base, controlled + d::kComboByte) != 0 || state == d::kStateHit) {
    vela::Store8(base, settings + d::kRecoveryCountdown, d::kRecoveryFrames);
  }
  const uint8_t pose = vela::Load8(base, controlled + d::kPose);
  if (!(state == d::kStateStand || (state == d::kStateHit && (pose == d::kHitPoseA || pose == d::kHitPoseB)))) return;
  // Drops what DummyControl_HoldInput pressed earlier in the same update. From here the buttons
  // depend on the local player's current frame.
  vela::Store16(base, controlled + d::kButtons, 0);
  const uint32_t frame = vela::Load32(base, arc.A(6) + d::kFrame);
  arc.SetA(0, frame);
  const uint8_t move = vela::Load8(base, frame + d::kFrameMove);
  // A move byte with its top bit set ends here with no button held. The rest index the table with
  // 0 to 127.
  if (move & 0x80) return;
  if (vela::Load8(base, frame + d::kFrameFlag) != 0) d::OrButtons(base, controlled, d::kButtonHoldA);
  if (vela::Load8(base, GA(d::kRecoveryMoves) + (move & 0x7F)) != 0) d::OrButtons(base, controlled, d::kButtonHoldA);
}

// The local player is refilled on each call, the controlled one only when the countdown runs out.
// The hit counter is nonzero while such a refill is pending.
PPC_FUNC(DummyControl_UpdateGuard) {
  namespace d = dummy_control_detail;
  Arc arc(base);
  const uint32_t settings = ctx.r3.u32, local = arc.A(6), controlled = arc.A(4);
  d::Refill(base, local);
  const uint8_t refill_countdown = vela::Load8(base, settings + d::kRefillCountdown);
  if (refill_countdown != 0) {
    vela::Store8(base, settings + d::kRefillCountdown, uint8_t(refill_countdown - 1));
    // Acts on the step from 1 to 0 only; a countdown already at 0 means that nothing is pending.
    if (refill_countdown == 1) {
      vela::Store8(base, settings + d::kHitCounter, 0);
      d::Refill(base, controlled);
    }
  }
  const uint16_t state = vela::Load16(base, controlled + d::kState);
  // While a refill is pending, being hit, guarding or a guard byte with its top bit set puts the
  // countdown back to 60, so the refill comes 60 calls after the last of these.
  if (vela::Load8(base, settings + d::kHitCounter) != 0) {
    if (state == d::kStateHit) vela::Store8(base, settings + d::kRefillCountdown, d::kRefillFrames);
    if (state == d::kStateGuard) vela::Store8(base, settings + d::kRefillCountdown, d::kRefillFrames);
    if (int8_t(vela::Load8(base, controlled + d::kGuardByte)) < 0) {
      vela::Store8(base, settings + d::kRefillCountdown, d::kRefillFrames);
    }
  }
  const uint8_t hits = vela::Load8(base, settings + d::kHitCounter);
  // The first loss seen starts the wait. A refill made above in this same call has already
  // restored 144, so it does not start a new one.
  if (hits == 0 && vela::Load16(base, controlled + d::kRefill) != d::kRefillFull) {
    vela::Store8(base, settings + d::kHitCounter, uint8_t(hits + 1));
    vela::Store8(base, settings + d::kRefillCountdown, d::kRefillFrames);
  }
  const uint8_t combo_byte = vela::Load8(base, controlled + d::kComboByte);
  // A combo byte of 0 leaves the last count in the settings. The byte is signed, so it reaches 127
  // at most, and a value such as 120 is recorded as a best of 99.
  if (combo_byte != 0) {
    const int16_t combo = int8_t(combo_byte);
    vela::Store16(base, settings + d::kCombo, uint16_t(combo));
    if (int16_t(vela::Load16(base, settings + d::kBestCombo)) < combo) {
      vela::Store16(base, settings + d::kBestCombo, uint16_t(combo >= 100 ? d::kBestComboLimit : combo));
    }
  }
}

PPC_FUNC(NativeSvc_PrepareVersusRules) {
  namespace d = dummy_control_detail;
  for (uint32_t side = 0; side < 2; ++side) vela::Store8(base, d::Player(base, side) + d::kRule, 1);
  if (vela::Load8(base, GA(d::kSettings + d::kMode)) != d::kModeAlternative) return;
  // Picks the side opposite the local one, which is the player Update controls.
  const uint32_t player = d::Player(base, vela::Load8(base, GA(d::kLocalSide)) != 0 ? 0 : 1);
  if (vela::Load8(base, player + d::kAltVersion) == 0) vela::Store8(base, player + d::kRule, 0);
}

PPC_FUNC(NativeSvc_RunWithRegs) {
  namespace d = dummy_control_detail;
  Caller call(ctx, base, addr::NativeSvc_RunWithRegs);
  StackFrame<0x60> frame(ctx, base);
  call(addr::NativeSvc_PrepareVersusRules);
  const uint32_t ram = d::WorkRam(base);
  for (const d::WordValue& w : d::kStartWords) vela::Store16(base, ram + w.at, w.value);
  for (const uint32_t at : d::kStartLongs) vela::Store32(base, ram + at, 0);
  for (const uint32_t at : d::kStartBytes) vela::Store8(base, ram + at, 0);
  for (const uint32_t tree : d::kSceneTrees) call(addr::EffectSystem_Clear, {GA(tree)});
}

namespace dummy_control {

// Mode 0 lets a controller showing a join input take the partner side when the partner side has none, the
// controller is not the one the rule refuses and the user on it signs in.
void Update(vela::PPCContext& ctx, uint8_t* base, const PartnerRule& rule) {
  namespace d = dummy_control_detail;
  Caller call(ctx, base, addr::DummyControl_Update);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const bool player_one_local = vela::Load8(base, GA(d::kLocalSide)) == 0;
  const uint32_t local = d::Player(base, player_one_local ? 0 : 1);
  const uint32_t controlled = d::Player(base, player_one_local ? 1 : 0);
  // The helpers called below read the two players from A6 and A4, so both must be set before those
  // calls.
  arc.SetA(6, local);
  arc.SetA(4, controlled);
  vela::Store8(base, controlled + d::kRule, 1);
  const uint32_t settings = GA(d::kSettings);
  const auto clear_flags = [&] {
    if (rule.clear_flag_word) {
      guest_values::SetWord(base, d::kDummyFlags, 0);
    } else {
      d::SetFlag(base, d::kFlagRecovery, false);
    }
  };
  const uint8_t mode = vela::Load8(base, settings + d::kMode);
  if (mode == d::kModeSignIn) {
    clear_flags();
    // The index is the partner's side here and the local side on the next line: with side 0 local,
    // the partner's word is the second one.
    const uint32_t sign_in = d::kSignInWords + 4 * (player_one_local ? 1 : 0);
    const uint32_t local_sign_in = d::kSignInWords + 4 * (player_one_local ? 0 : 1);
    if (guest_values::Word(base, sign_in) == d::kNoUser) {
      const uint32_t user = call(addr::Input_FindUserPressingAny);
      const uint32_t refused = guest_values::Word(
          base, rule.refused == RefusedController::kActiveUser ? d::kSignedInUser : local_sign_in);
      // The sign-in request is tested last, so it is made only for a controller that was found and
      // is not refused. The side is taken only if the request returns nonzero.
      if (user != refused && user != d::kNoUser && call(addr::Live_RequireSignIn, {0, user}) != 0) {
        guest_values::SetWord(base, sign_in, user);
      }
    }
  } else if (mode >= d::kModeHoldFirst && mode <= d::kModeHoldLast) {
    // The order matters: the inputs are cleared, the held button is added, and the recovery step
    // may then replace it.
    vela::Store16(base, controlled + d::kButtons, 0);
    vela::Store16(base, controlled + d::kStick, 0);
    call(addr::DummyControl_HoldInput, {settings});
    call(addr::DummyControl_UpdateRecovery, {settings});
  } else if (mode == d::kModeAlternative) {
    const uint8_t f = vela::Load8(base, controlled + d::kAltVersion) != 0 ? 1 : 0;
    // With the alternative version byte set, the mode falls back to 0, so the next call takes the
    // sign-in branch. Otherwise the mode stays 4 and the rule byte becomes 0.
    if (f == 1) vela::Store8(base, settings + d::kMode, 0);
    vela::Store8(base, controlled + d::kRule, f);
    clear_flags();
  }
  // Set after the mode branches, because a rule that clears the whole flag word would otherwise
  // wipe this bit.
  d::SetFlag(base, d::kFlagMirrored, vela::Load8(base, settings + d::kMirroredFlag) != 0);
  call(addr::DummyControl_UpdateGuard, {settings});
}

}  // namespace dummy_control

PPC_FUNC(DummyControl_Update) { dummy_control::Update(ctx, base, dummy_control::kReleasePartner); }

}  // namespace guest
