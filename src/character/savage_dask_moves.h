// Savage Dask's moves, played on Dask: three of Dask's command checks and six of his special-move routines are
// taken away; the slide kick, the command kick and the super are recognised and driven on the host from his
// gameplay file's frames; his jumps get their own arcs and one attack decision is taken again.
// Threads: the guest thread of the arcade fight program only.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_animation_hook.h"

namespace pugil::character {

struct SavageDaskImage {
  const VezovAnimationImage* animation;
  uint32_t check_list;     // Dask's special-move check list
  uint32_t state_routine;  // Dask's special-move state routine
  uint32_t skipped_checks[3];
  uint32_t jump_motion[2];    // the two routines that load the jump's motion words
  uint32_t attack_decision;   // the player-core routine that decides an attack from the attack button
};
struct Base013SavageDask {
  static constexpr SavageDaskImage kImage = {&Base013VezovAnimation::kImage,
                                             0x8228E440u,
                                             0x8228E488u,
                                             {0x8228D890u, 0x8228D8F8u, 0x8228D960u},
                                             {0x821B41F8u, 0x8218BB30u},
                                             0x82195568u};
};
struct TitleUpdate023SavageDask {
  static constexpr SavageDaskImage kImage = {&TitleUpdate023VezovAnimation::kImage,
                                             0x8228ED10u,
                                             0x8228ED58u,
                                             {0x8228E160u, 0x8228E1C8u, 0x8228E230u},
                                             {0x821B4318u, 0x8218B998u},
                                             0x821953A0u};
};

// The record's two detectors (the slide kick's strength 0 to 2 or -1; whether a super motion fired).
int32_t DetectSavageDaskSpecial(ExtraFighterMoveState& record, uint8_t direction, uint16_t buttons_now,
                                uint16_t buttons_last);
bool DetectSavageDaskSuper(ExtraFighterMoveState& record, uint8_t direction, uint16_t buttons_now,
                           uint16_t buttons_last);

// Starts a host-driven move from the side's table entry (animation byte, sub-index); false when the table, the
// entry or its frame is missing.
bool SavageDaskStartMove(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, uint32_t player,
                         int32_t side, uint8_t mode, uint8_t animation, uint8_t sub_index);
// Sets the frame of the super's entry with `sub_index` when it exists.
void SavageDaskSetEntryFrame(uint8_t* base, const SavageDaskImage& image, uint32_t player, uint8_t sub_index);

void SavageDaskCommandHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                           vela::PPCFunc* replaced);
void SavageDaskStateHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, vela::PPCFunc* replaced);
// The one body of the three skipped command checks.
void SavageDaskSkipCheckHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                             vela::PPCFunc* replaced);
// The one body of both jump-motion hooks.
void SavageDaskJumpMotionHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                              vela::PPCFunc* replaced);
// Their places in Dask's file and in the common player routines.
inline constexpr auto SavageDaskSkipCheckHookA = &SavageDaskSkipCheckHook;  // the check on +0xE6
inline constexpr auto SavageDaskSkipCheckHookB = &SavageDaskSkipCheckHook;  // on +0xE8
inline constexpr auto SavageDaskSkipCheckHookC = &SavageDaskSkipCheckHook;  // on +0xEA
inline constexpr auto SavageDaskValueHookA = &SavageDaskJumpMotionHook;
inline constexpr auto SavageDaskValueHookB = &SavageDaskJumpMotionHook;
// Decides the attack again while it comes out as the two kinds he does not have, at most four times.
void SavageDaskValueHookC(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                          vela::PPCFunc* replaced);

void RegisterSavageDaskHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
