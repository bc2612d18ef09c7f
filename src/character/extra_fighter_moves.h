// What every fight-program hook of the extra fighters shares: the test that an object is a side's extra fighter,
// the per-side record of a host-driven move with its reset rule and ground tracking, the start test, the move
// start, the slide step, and calls into guest routines that leave the hook's caller its registers.
// Threads: the guest thread of the arcade fight program only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "runtime/vela/ppc/context.h"
#include "src/character/savage_dask_commands.h"
#include "src/character/vezov_player_tables.h"

namespace pugil::character {

// One side's host-driven move. Both records, side 0 then side 1, are the selection's 160-byte fight state.
struct ExtraFighterMoveState {
  uint8_t mode = 0;  // 0 idle; Dark Tavor 1 teleport dash, 2 Doom Rush, 3 hop kick; Savage Dask 4, 5, 6
  uint8_t phase = 0;
  uint8_t phase_counter = 0;
  uint8_t move_kind = 0;
  int32_t frame_count = 0;
  int32_t speed = 0;         // 1/256 pixel per frame
  int32_t deceleration = 0;  // taken off the speed each slide frame
  uint16_t stop_threshold = 0;
  uint8_t teleport_steps[10] = {};
  uint8_t teleport_timers[10] = {};
  uint8_t doom_rush_step = 0;
  uint8_t doom_rush_timer = 0;
  UppercutCommandState slide_detector = {};  // Savage Dask's slide kick
  SuperCommandState super_detector = {};
  int32_t vertical_speed = 0;
  int32_t ground_line = 0;
  // Ground tracking, kept by a reset.
  int32_t ground_anchor = 0;
  int32_t previous_y = 0;
  uint8_t steady_count = 0;
  uint8_t anchor_initialised = 0;
};
static_assert(sizeof(ExtraFighterMoveState) == 80);

// The record of side 0 or 1, inside the selection's fight state.
ExtraFighterMoveState& MoveStateOf(int32_t side);

// Clears every field from the mode to the ground line; the ground tracking stays.
void ClearMoveRecord(ExtraFighterMoveState& record);

// Where one image keeps what the shared helpers use.
struct ExtraFighterImage {
  uint32_t work_ram_pointer;
  uint32_t sound_push;         // SoundCmd_Push
  uint32_t start_super_move;   // Player_StartSuperMove
  uint32_t step_animation;     // CurObj_StepAnimation
  uint32_t move_towards;       // CurObj_MoveTowardsTarget
  uint32_t reset_by_frame;     // Player_ResetByFrameFlag
  uint32_t bump_event_counter; // Match_BumpEventCounter
};
inline constexpr ExtraFighterImage kExtraFighterBase013 = {0x83E09CC0u, 0x823782B0u, 0x82377AC0u, 0x82379AB0u,
                                                           0x82383400u, 0x82386E20u, 0x82391B10u};
inline constexpr ExtraFighterImage kExtraFighterTu023 = {0x83E0A1D8u, 0x82378380u, 0x82377B90u, 0x82379B80u,
                                                         0x823834D0u, 0x82386EF0u, 0x82391118u};

// The side (0 or 1) whose extra fighter `object` is for the fighter code (2 Dark Tavor, 4 Savage Dask), or -1.
int32_t ExtraFighterSide(const uint8_t* base, const ExtraFighterImage& image, uint8_t code, uint32_t object);

// Whether a host move may start for `player` now; the work RAM is the image's A5.
bool CanStartExtraMove(uint8_t* base, uint32_t player, bool full_meter, bool recovery);

// One frame of a decelerating slide of `position` (16.16); true when the slide has stopped (the speed and the
// deceleration are then 0).
bool StepSlide(ExtraFighterMoveState& record, int32_t& position, uint8_t boundary);

// Calls `target` with integer arguments from r3 on, then gives the caller its whole register file back; the
// result is the callee's r3.
uint64_t CallGuestPreserving(vela::PPCContext& ctx, uint8_t* base, uint32_t target,
                             std::initializer_list<uint64_t> arguments);

// Puts `player` into the special-move state with routine `routine` (14 for host-driven moves, whose velocity and
// acceleration words are cleared too), counts the event and bumps the match's event counter.
void StartHostMove(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image, uint32_t player,
                   uint8_t routine);

// Ends side `side`'s host move on `player`: the mode's own clean-up, then the record's reset.
void ResetMoveState(uint8_t* base, int32_t side, uint32_t player);

// Clears the player's velocity and acceleration words +0x3C to +0x42.
void ClearMotionWords(uint8_t* base, uint32_t player);

// The per-frame ground tracking of `player`'s y; nothing changes while the fight is frozen.
void TrackGround(uint8_t* base, ExtraFighterMoveState& record, uint32_t player);

// The start of a command-hook frame of side `side`'s player: the ground tracking, then the interrupted-move rule
// (a move whose player has left the special-move state is reset). True when the record is idle, so commands may
// be detected this frame.
bool BeginCommandFrame(uint8_t* base, int32_t side, uint32_t player);

// The opening of an extra fighter's command hook, with the side its side test gave. Without a side (negative)
// the replaced routine runs and the answer is false. On a side the fighter's entry table is copied to the player
// object (A6, given back in `player`) and its motion record patched with the two speeds; the answer is true.
bool OpenCommandHook(vela::PPCContext& ctx, uint8_t* base, int32_t side, vela::PPCFunc* replaced,
                     void (*copy_entry_table)(uint8_t*, uint32_t), TableCache cache, int16_t larger,
                     int16_t smaller, uint32_t& player);

// The kick command of both extra fighters: forward with the kick bit 9 newly pressed, and a move may start (no
// meter needed, not from a recovery state).
bool KickCommandReady(uint8_t* base, uint32_t player);

// One frame of the player's animation, and its move towards the target, called from host logic.
void StepHostAnimation(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image);
void MoveHostTowardsTarget(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image);
// The normal end of a host move: the record's reset, then the frame flag's reset.
void EndHostMove(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image, int32_t side, uint32_t player);
// Whether the player's current frame is the last of its sequence (+0x14 bit 15).
bool OnLastFrame(const uint8_t* base, uint32_t player);
// +1 when the player faces +x, else -1.
int32_t FacingSign(const uint8_t* base, uint32_t player);

// A move sound of side `side` (the side 0 id; side 1 plays it plus 214), unless frames are being re-simulated.
void PushMoveSound(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image, int32_t side,
                   uint32_t side0_id);

}  // namespace pugil::character
