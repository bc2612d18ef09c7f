// Dark Tavor's moves, played on Tavor: one of Tavor's command checks sees the horizontal input mirrored; the
// teleport dash, the Doom Rush and the hop kick are recognised and driven on the host; one of Tavor's moves gets
// another move parameter; and the Doom Rush takes the hidden boss's reach boxes.
// Threads: the guest thread of the arcade fight program only.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_animation_hook.h"

namespace pugil::character {

struct DarkTavorImage {
  const VezovAnimationImage* animation;
  uint32_t mirrored_check;  // the fourth command check of Tavor's check list
  uint32_t check_list;      // Tavor's special-move check list
  uint32_t state_routine;   // Tavor's special-move state routine
  uint32_t guard_bytes;     // the routine of Tavor's file that keeps +0x180 and +0x182
  uint32_t reach_box_load;  // ReachBox_Load
  uint32_t boss_state;      // the hidden boss's special-move state routine for sub-states
};
struct Base013DarkTavor {
  static constexpr DarkTavorImage kImage = {&Base013VezovAnimation::kImage,
                                            0x82264F78u,
                                            0x82265228u,
                                            0x82265040u,
                                            0x8225E1F0u,
                                            0x821C1E70u,
                                            0x823146C0u};
};
struct TitleUpdate023DarkTavor {
  static constexpr DarkTavorImage kImage = {&TitleUpdate023VezovAnimation::kImage,
                                            0x822653E8u,
                                            0x82265698u,
                                            0x822654B0u,
                                            0x8225E228u,
                                            0x821C1F90u,
                                            0x82314600u};
};

// Updates the record's teleport detector with the direction code of `input` and the buttons; the move kind 0 to 3
// (forward punches, forward kicks, backward punches, backward kicks) when a motion is finished by three punches or
// three kicks changing together, else -1.
int32_t DetectTeleportCommand(ExtraFighterMoveState& record, uint16_t input, uint16_t buttons_now,
                              uint16_t buttons_last);
// Advances the Doom Rush button sequence on the newly set bits of the input word; true when it completes.
bool AdvanceDoomRushSequence(ExtraFighterMoveState& record, uint16_t input_now, uint16_t input_last);

// One frame of the hop kick and of the Doom Rush.
void DarkTavorHopKickStep(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side,
                          uint32_t player);
void DarkTavorDoomRushStep(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side,
                           uint32_t player);

void DarkTavorMoveHookA(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced);
void DarkTavorMoveHookB(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced);
void DarkTavorMoveHookC(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced);
void DarkTavorMoveHookD(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced);
void DarkTavorMoveHookE(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced);

void RegisterDarkTavorHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
